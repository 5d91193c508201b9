#pragma once
// Query parameters: the ":name" places of an SQL text and their values.

#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ole/Variant.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TObject {
public:
    explicit TParam(TParams* Owner = nullptr, const String& Name = String(),
                    TFieldType DataType = ftUnknown, TParamType ParamType = ptUnknown);

    String Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptUnknown;
    bool Bound = false;

    const Variant& GetValue() const { return FValue; }
    // Sets the value; an unknown data type is taken from the value's kind.
    void SetValue(const Variant& Value);
    bool IsNull() const;
    void Clear();

    String GetAsString() const;
    void SetAsString(const String& Value);
    int GetAsInteger() const;
    void SetAsInteger(int Value);
    double GetAsFloat() const;
    void SetAsFloat(double Value);
    double GetAsCurrency() const { return GetAsFloat(); }
    void SetAsCurrency(double Value);
    TDateTime GetAsDateTime() const;
    void SetAsDateTime(TDateTime Value);
    void SetAsDate(TDateTime Value);
    void SetAsTime(TDateTime Value);
    bool GetAsBoolean() const;
    void SetAsBoolean(bool Value);
    void SetAsMemo(const String& Value);
    void SetAsBlob(const String& Value);
    // Takes a field's value, and its type when the parameter has none.
    void AssignField(TField* Field);
    void AssignFieldValue(TField* Field, const Variant& Value);
    void Assign(const TParam& Source);
    TParams* GetCollection() const { return FOwner; }

private:
    friend class TParams;
    TParams* FOwner;
    Variant FValue;
};

class TParams : public TObject {
public:
    explicit TParams(TObject* Owner = nullptr) : FOwner(Owner) {}
    ~TParams() override;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    TParam* CreateParam(TFieldType DataType, const String& Name, TParamType ParamType);
    TParam* AddParam(std::unique_ptr<TParam> Param);
    void RemoveParam(TParam* Param);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TParam* Items(int Index) const;
    TParam* operator[](int Index) const { return Items(Index); }
    // Names are compared without regard to case.
    TParam* FindParam(const String& Name) const;
    TParam* ParamByName(const String& Name) const;   // raises "Parameter '%s' not found"
    bool IsEqual(const TParams& Other) const;
    void Assign(const TParams& Source);
    // Values of parameters of the same names are copied from Source.
    void AssignValues(const TParams& Source);
    // ';'-separated names of the parameters, in order.
    String GetParamNames() const;
    Variant GetParamValues(const String& ParamName) const;
    void SetParamValues(const String& ParamName, const Variant& Value);
    // Scans SQL for ":name" places (quoted texts and "::" skipped; a name may be
    // written in double quotes). With DoCreate the collection is rebuilt with one
    // parameter per distinct name. Answers the text with each place replaced by "?".
    String ParseSQL(const String& SQL, bool DoCreate);
    TObject* GetOwner() const { return FOwner; }

private:
    TObject* FOwner;
    std::vector<std::unique_ptr<TParam>> FItems;
};

#pragma once
// Field and index definitions: what a dataset's storage holds, apart from the
// field objects that give access to it.

#include <memory>
#include <vector>

#include "platform/db/DB.h"

class TComponent;

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = Set<TFieldAttribute>;

class TFieldDef : public TObject {
public:
    TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size,
              bool Required, int FieldNo);

    String Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    TFieldAttributes Attributes;
    bool InternalCalcField = false;

    // 1-based position among the definitions (the field number of its field).
    int GetFieldNo() const { return FFieldNo; }
    int GetIndex() const;
    bool GetRequired() const { return Attributes.Contains(faRequired); }
    void SetRequired(bool Value);
    TFieldDefs* GetCollection() const { return FOwner; }

    // The field class the definition makes (TIntegerField for ftInteger, ...).
    // Raises the unknown-type error for types without one.
    TField* CreateField(TComponent* Owner, const String& FieldName = String());

private:
    friend class TFieldDefs;
    TFieldDefs* FOwner;
    int FFieldNo;
};

class TFieldDefs : public TObject {
public:
    explicit TFieldDefs(TDataSet* DataSet);
    ~TFieldDefs() override;

    TFieldDef* Add(const String& Name, TFieldType DataType, int Size = 0, bool Required = false);
    TFieldDef* AddFieldDef();
    void Clear();
    void Delete(int Index);
    int Count() const { return static_cast<int>(FItems.size()); }
    TFieldDef* Items(int Index) const;
    TFieldDef* operator[](int Index) const { return Items(Index); }
    // Names are compared without regard to case.
    int IndexOf(const String& Name) const;
    TFieldDef* Find(const String& Name) const;   // raises "Field '%s' not found"
    bool HasDef(const String& Name) const { return IndexOf(Name) >= 0; }
    // Re-reads the definitions from the dataset when they are stale.
    void Update();
    bool Updated = false;
    TDataSet* GetDataSet() const { return FDataSet; }
    void Assign(const TFieldDefs& Source);

private:
    void Renumber();
    TDataSet* FDataSet;
    std::vector<std::unique_ptr<TFieldDef>> FItems;
};

enum TIndexOption {
    ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained
};
using TIndexOptions = Set<TIndexOption>;

class TIndexDef : public TObject {
public:
    TIndexDef(TIndexDefs* Owner, const String& Name, const String& Fields, TIndexOptions Options);

    String Name;
    String Fields;           // ';'-separated
    String DescFields;       // fields sorted in descending order
    String CaseInsFields;    // fields compared without case
    String Expression;       // for ixExpression
    String Source;
    TIndexOptions Options;
    int GroupingLevel = 0;

    TIndexDefs* GetCollection() const { return FOwner; }
    void Assign(const TIndexDef& Source);

private:
    TIndexDefs* FOwner;
};

class TIndexDefs : public TObject {
public:
    explicit TIndexDefs(TDataSet* DataSet);
    ~TIndexDefs() override;

    TIndexDef* Add(const String& Name, const String& Fields, TIndexOptions Options);
    TIndexDef* AddIndexDef();
    void Clear();
    void Delete(int Index);
    int Count() const { return static_cast<int>(FItems.size()); }
    TIndexDef* Items(int Index) const;
    TIndexDef* operator[](int Index) const { return Items(Index); }
    int IndexOf(const String& Name) const;
    TIndexDef* Find(const String& Name) const;              // raises "Index '%s' not found"
    // The first index whose leading fields are Fields (names compared without
    // case); raises "No index for fields '%s'" when there is none.
    TIndexDef* FindIndexForFields(const String& Fields) const;
    // As FindIndexForFields but answers nullptr; with CaseInsensitive only
    // indexes with ixCaseInsensitive count, otherwise only those without it.
    TIndexDef* GetIndexForFields(const String& Fields, bool CaseInsensitive) const;
    // Asks the dataset to bring its storage's indexes in line (UpdateIndexDefs).
    void Update();
    bool Updated = false;
    TDataSet* GetDataSet() const { return FDataSet; }
    void Assign(const TIndexDefs& Source);

private:
    TDataSet* FDataSet;
    std::vector<std::unique_ptr<TIndexDef>> FItems;
};

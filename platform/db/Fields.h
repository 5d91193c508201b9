#pragma once
// Field objects: typed access to one column of a dataset's current record,
// with display and edit texts, validation and change events.

#include <functional>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/db/DB.h"
#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/ole/Variant.h"

class TStream;
struct TFieldValueRef;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;

class TField : public TComponent {
public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    // ---- binding -------------------------------------------------------------
    TDataSet* GetDataSet() const { return FDataSet; }
    // Adds the field to the dataset's Fields (removing it from the old one).
    // Refused while either dataset is open.
    void SetDataSet(TDataSet* Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TFieldKind FieldKind = fkData;
    TFieldType GetDataType() const { return FDataType; }
    int GetSize() const { return FSize; }
    void SetSize(int Value);
    // 1-based number of the field's definition; 0 for fields without one.
    int GetFieldNo() const { return FFieldNo; }
    // Position in the dataset's Fields.
    int GetIndex() const;
    void SetIndex(int Value);
    // Offset of the field in the calculated-field area (calculated and lookup fields).
    int GetOffset() const { return FOffset; }
    // Bytes the native value takes when stored with a fixed size.
    virtual int GetDataSize() const;
    bool GetCalculated() const { return FieldKind == fkCalculated; }
    bool GetLookup() const { return FieldKind == fkLookup; }
    virtual bool IsBlob() const { return false; }
    // Whether a typed character may stand in the field's text: any one for
    // most fields, only those a number is written with for numeric ones.
    virtual bool IsValidChar(char32_t InputChar);

    // ---- presentation --------------------------------------------------------
    String GetDisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const String& Value);
    String GetDisplayName() const { return GetDisplayLabel(); }
    int GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }
    void SetDisplayWidth(int Value);
    String GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool Required = false;
    String DefaultExpression;
    String Origin;
    String ConstraintErrorMessage;

    // ---- lookup fields ---------------------------------------------------------
    String KeyFields;           // this dataset's fields holding the key
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    String LookupKeyFields;
    String LookupResultField;
    // With LookupCache the key and result pairs of LookupDataSet are read
    // once, and a lookup answers from them instead of searching the lookup
    // dataset for every record. RefreshLookupList reads them again (after
    // the lookup dataset changed); it is read on first use otherwise.
    bool LookupCache = false;
    void RefreshLookupList();
    // The cached result for Key (one value, or an array for several key
    // fields); Null when no pair has that key.
    Variant LookupValueOfKey(const Variant& Key);

    // ---- value ---------------------------------------------------------------
    virtual String GetAsString();
    virtual void SetAsString(const String& Value);
    virtual int GetAsInteger();
    virtual void SetAsInteger(int Value);
    virtual double GetAsFloat();
    virtual void SetAsFloat(double Value);
    virtual double GetAsCurrency() { return GetAsFloat(); }
    virtual void SetAsCurrency(double Value) { SetAsFloat(Value); }
    virtual TDateTime GetAsDateTime();
    virtual void SetAsDateTime(TDateTime Value);
    virtual bool GetAsBoolean();
    virtual void SetAsBoolean(bool Value);
    Variant GetAsVariant();
    void SetAsVariant(const Variant& Value);
    Variant GetValue() { return GetAsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }
    // The value before the current edit (from the stored record) and the value
    // being written.
    Variant GetOldValue();
    Variant GetNewValue();
    Variant GetCurValue();
    virtual bool IsNull();
    virtual void Clear();

    // ---- texts ---------------------------------------------------------------
    // The text shown to the user (OnGetText, else the display format).
    String GetDisplayText();
    // The text offered for editing (OnGetText with DisplayText False, else the edit format).
    String GetText();
    // Assigns an edited text (OnSetText, else the field's own parsing).
    void SetText(const String& Value);

    // ---- behaviour -----------------------------------------------------------
    // A data field that is not read-only in a dataset that can be modified.
    virtual bool CanModify();
    void FocusControl();
    // Runs OnValidate for a value about to be stored; while it runs, reading the
    // field answers the new value.
    void Validate(const TValueBuffer* Buffer);
    // Fires OnChange (the dataset calls it after a stored value changed).
    virtual void Change();

    // Raw access to the native value (see TValueBuffer); GetData answers
    // False for a null value.
    bool GetData(TValueBuffer& Buffer);
    bool HasData();
    void SetData(const TValueBuffer* Buffer);

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    void SetDataType(TFieldType Value) { FDataType = Value; }
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The display or edit text of the value; the default is AsString.
    virtual void GetFieldText(String& Text, bool DisplayText);
    virtual void SetFieldText(const String& Text) { SetAsString(Text); }
    virtual Variant GetVariantValue();
    virtual void SetVariantValue(const Variant& Value);
    virtual int GetDefaultWidth() const { return 10; }
    // Raises "Cannot access field '%s' as type %s".
    [[noreturn]] void AccessError(const String& TypeName);
    void PropertyChanged(bool LayoutAffected);
    // Value with the validation override applied; False when null.
    bool ReadNative(TValueBuffer& Buffer);
    // The value straight from the dataset's storage when it offers it
    // (TDataSet::PeekFieldValue); false when it must be read through
    // ReadNative (while validating, without a dataset, or not offered).
    // Defined inline in platform/db's own files.
    inline bool PeekValue(TFieldValueRef& Value);

private:
    friend class TDataSet;
    friend class TFields;
    TDataSet* FDataSet = nullptr;
    TDataSet* FLookupDataSet = nullptr;
    std::vector<std::pair<Variant, Variant>> FLookupList;
    bool FLookupListRead = false;
    String FFieldName;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    int FFieldNo = 0;
    int FOffset = 0;
    int FCalcIndex = -1;    // slot among the calculated and lookup fields
    String FDisplayLabel;
    int FDisplayWidth = 0;
    String FEditMask;
    TAlignment FAlignment = taLeftJustify;
    bool FVisible = true;
    bool FReadOnly = false;
    const TValueBuffer* FValidating = nullptr;
    bool FValidatingNull = false;
};

// ---- text ------------------------------------------------------------------
class TStringField : public TField {
public:
    explicit TStringField(TComponent* AOwner);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    int GetAsInteger() override;
    double GetAsFloat() override;
    TDateTime GetAsDateTime() override;
    bool GetAsBoolean() override;
    void SetAsInteger(int Value) override { SetAsString(IntToStrValue(Value)); }
    void SetAsFloat(double Value) override;
    void SetAsDateTime(TDateTime Value) override;
    void SetAsBoolean(bool Value) override;
    int GetDataSize() const override { return GetSize() * 4 + 1; }
    bool FixedChar = false;
    // Passes texts through the dataset's Translate when stored and read.
    bool Transliterate = true;

protected:
    int GetDefaultWidth() const override { return GetSize() > 0 ? GetSize() : 10; }
    Variant GetVariantValue() override { return Variant(GetAsString()); }
    void SetVariantValue(const Variant& Value) override { SetAsString(Value.AsString()); }

private:
    static String IntToStrValue(int Value);
    // GetAsString's way through the native buffer, when the dataset hands
    // over no text.
    String ReadStoredString();
};

class TWideStringField : public TStringField {
public:
    explicit TWideStringField(TComponent* AOwner);
};

class TGuidField : public TStringField {
public:
    explicit TGuidField(TComponent* AOwner);
};

// ---- numbers ---------------------------------------------------------------
class TNumericField : public TField {
public:
    explicit TNumericField(TComponent* AOwner);
    // Digits and the signs.
    bool IsValidChar(char32_t InputChar) override;

protected:
    // The display format for a shown text, else the edit format when there
    // is one.
    String TextFormat(bool DisplayText) const;
    // A text given to a floating or decimal field: empty clears, anything
    // but a number is refused.
    void SetFloatText(const String& Value);
    // The value as the dataset hands it over when it offers it as Kind,
    // else read from the record as T; False for a null.
    template <typename T>
    bool ReadScalar(int Kind, T& Value);
    template <typename T>
    [[gnu::noinline]] bool ReadStoredScalar(T& Value);

public:
    String GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    String GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value);

private:
    String FDisplayFormat;
    String FEditFormat;
};

class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(TComponent* AOwner);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override;
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    int GetDataSize() const override;
    int64_t MinValue = 0;   // both 0: the type's own range
    int64_t MaxValue = 0;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override;
    void CheckRange(int64_t Value);
    bool ReadInteger(int64_t& Value);
    bool ReadStoredInteger(int64_t& Value);
    int64_t FMinRange;
    int64_t FMaxRange;
};

class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
public:
    explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
public:
    explicit TAutoIncField(TComponent* AOwner);
};

// Whole numbers of 64 bits.
class TLargeintField : public TNumericField {
public:
    explicit TLargeintField(TComponent* AOwner);
    int64_t GetAsLargeInt();
    void SetAsLargeInt(int64_t Value);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    // A value beyond the 32-bit range is refused, not cut.
    int GetAsInteger() override;
    void SetAsInteger(int Value) override { SetAsLargeInt(Value); }
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    int GetDataSize() const override { return 8; }
    int64_t MinValue = 0;   // both 0: no range check
    int64_t MaxValue = 0;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override { return 15; }

private:
    bool ReadLargeInt(int64_t& Value);
    void CheckRange(int64_t Value);
};

class TFloatField : public TNumericField {
public:
    explicit TFloatField(TComponent* AOwner);
    // Digits, the signs, the decimal separator and the exponent's letter.
    bool IsValidChar(char32_t InputChar) override;
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override { SetAsFloat(Value); }
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    int GetDataSize() const override { return 8; }
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    double MinValue = 0;   // both 0: no range check
    double MaxValue = 0;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    bool ReadFloat(double& Value);

private:
    bool FCurrency = false;
    int FPrecision = 15;
};

class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent* AOwner);
};

// ---- exact decimals ---------------------------------------------------------
// Money-like decimals: values are currency amounts, kept to four places.
// Size is the number of places after the point (4 by default), Precision the
// number of digits in all (0: as many as an amount has).
class TBCDField : public TNumericField {
public:
    explicit TBCDField(TComponent* AOwner);
    // Digits, the signs and the decimal separator.
    bool IsValidChar(char32_t InputChar) override;
    Currency GetAsBCDCurrency();
    void SetAsBCDCurrency(Currency Value);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override;
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    double GetAsCurrency() override { return GetAsFloat(); }
    void SetAsCurrency(double Value) override { SetAsFloat(Value); }
    int GetDataSize() const override { return 8; }
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    Currency MinValue;   // both 0: no range check
    Currency MaxValue;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override { return FPrecision > 0 ? FPrecision + 2 : 10; }

private:
    bool ReadAmount(Currency& Value);
    bool FCurrency = false;
    int FPrecision = 0;
};

// Decimals of up to 64 digits, kept exactly. Size is the number of places
// after the point (a longer value is refused), Precision the number of
// digits in all (0: no limit but the type's).
class TFMTBCDField : public TNumericField {
public:
    explicit TFMTBCDField(TComponent* AOwner);
    // Digits, the signs and the decimal separator.
    bool IsValidChar(char32_t InputChar) override;
    TBcd GetAsBCD();
    void SetAsBCD(const TBcd& Value);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override;
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    int GetDataSize() const override { return static_cast<int>(sizeof(TBcd)); }
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override { return FPrecision > 0 ? FPrecision + 2 : 20; }

private:
    bool ReadBcd(TBcd& Value);
    bool FCurrency = false;
    int FPrecision = 0;
};

// ---- Boolean ---------------------------------------------------------------
class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* AOwner);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    bool GetAsBoolean() override;
    void SetAsBoolean(bool Value) override;
    int GetDataSize() const override { return 2; }
    // "True;False" by default: the texts shown for the two values.
    String GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const String& Value);

protected:
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override;

private:
    String FDisplayValues = "True;False";
    String FTrueText = "True";
    String FFalseText = "False";
};

// ---- dates and times ---------------------------------------------------------
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* AOwner);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    TDateTime GetAsDateTime() override;
    void SetAsDateTime(TDateTime Value) override;
    double GetAsFloat() override { return GetAsDateTime(); }
    void SetAsFloat(double Value) override { SetAsDateTime(Value); }
    int GetDataSize() const override;
    String GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override;
    bool ReadDateTime(TDateTime& Value);

private:
    String FDisplayFormat;
};

class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* AOwner);
};

// A database's time stamp: date and time as separate parts.
class TSQLTimeStampField : public TField {
public:
    explicit TSQLTimeStampField(TComponent* AOwner);
    TSQLTimeStamp GetAsSQLTimeStamp();
    void SetAsSQLTimeStamp(const TSQLTimeStamp& Value);
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    TDateTime GetAsDateTime() override;
    void SetAsDateTime(TDateTime Value) override;
    double GetAsFloat() override { return GetAsDateTime(); }
    void SetAsFloat(double Value) override { SetAsDateTime(Value); }
    int GetDataSize() const override { return 8; }
    String GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    int GetDefaultWidth() const override { return 20; }

private:
    bool ReadTimeStamp(TDateTime& Value);
    String FDisplayFormat;
};

// A value summarised over the dataset's records (a sum, a count, ...), which
// the dataset computes and hands to the field; the user never edits it.
class TAggregateField : public TField {
public:
    explicit TAggregateField(TComponent* AOwner);
    String GetAsString() override;
    int GetAsInteger() override;
    double GetAsFloat() override;
    double GetAsCurrency() override { return GetAsFloat(); }
    TDateTime GetAsDateTime() override;
    bool IsNull() override;
    bool CanModify() override { return false; }
    // The dataset's result; Null while there is none.
    void SetAggregateValue(const Variant& Value);
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    String GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    String Expression;
    bool Active = false;
    int GroupingLevel = 0;
    String IndexName;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override { return FValue; }

private:
    Variant FValue;
    bool FCurrency = false;
    int FPrecision = 15;
    String FDisplayFormat;
};

// ---- binary and large values -------------------------------------------------
class TBinaryField : public TField {
public:
    explicit TBinaryField(TComponent* AOwner);
    String GetAsString() override;
    void SetAsString(const String& Value) override;

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
};

class TBytesField : public TBinaryField {
public:
    explicit TBytesField(TComponent* AOwner);
    int GetDataSize() const override { return GetSize(); }
};

class TVarBytesField : public TBytesField {
public:
    explicit TVarBytesField(TComponent* AOwner);
};

class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* AOwner);
    bool IsBlob() const override { return true; }
    String GetAsString() override;
    void SetAsString(const String& Value) override;
    bool IsNull() override;
    void Clear() override;
    int GetDataSize() const override { return 0; }
    int GetBlobSize();
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    TFieldType BlobType() const { return GetDataType(); }

protected:
    void GetFieldText(String& Text, bool DisplayText) override;
    Variant GetVariantValue() override;
    void SetVariantValue(const Variant& Value) override;
    // The bracketed word shown instead of the content: "BLOB", "MEMO", "GRAPHIC".
    virtual String PlaceholderWord() const { return "BLOB"; }

private:
    bool FModified = false;
};

class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* AOwner);

protected:
    Variant GetVariantValue() override;
    String PlaceholderWord() const override { return "MEMO"; }
};

class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(TComponent* AOwner);

protected:
    String PlaceholderWord() const override { return "GRAPHIC"; }
};

// The field class that holds values of a type; nullptr for types without one.
using TFieldFactory = TField* (*)(TComponent* Owner);
TFieldFactory DefaultFieldFactory(TFieldType Type);

#pragma once
// Field routines of the dataset-bound data layer: key values over one or
// several fields, ';'-separated field-name lists, the field name used in
// filter texts, and whether a field may be edited or must keep its text.

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/ClassRefs.h"
#include "platform/db/ValueBuffer.h"
#include "platform/ole/Variant.h"
#include "ui/data/cxFilter.h"

class TDataSet;
class TField;
struct TFieldValueRef;
class TcxValueType;
class TStringList;

// True when the field's dataset has every key field (KeyFields) and each may
// be modified; EDatabaseError for a key field the dataset lacks.
bool KeyFieldsCanModify(TField* AField);
// A name that is no identifier goes in brackets.
void QuoteFieldName(String& AName);
// The name a filter text uses: the Origin (unless ignored), else the quoted name.
String GetFilterFieldName(TField* AField, bool AIgnoreOrigin);
bool SameFieldName(const String& AName1, const String& AName2);
bool IsMultipleFieldNames(const String& AFieldNames);
int FieldNameCount(const String& AFieldNames);
void SplitFieldNames(const String& AFieldNames, TStringList* AList);
// The names of a ';'-separated list, blanks left out.
std::vector<String> SplitFieldNameList(const String& AFieldNames);
// None: Null; one field: its value; several: an array [0..n-1] of their values.
void GetFieldListValue(TDataSet* ADataSet, const std::vector<TField*>& AFields, Variant& AValue);
// Several fields take the elements of an array; anything else raises the variant error.
void SetFieldListValue(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValue);
// Equal keys of one or several fields (arrays element by element); an empty
// or null key equals nothing.
bool SameKeyValues(const Variant& A, const Variant& B);
void GetFieldVariant(TField* AField, Variant& AValue);
// GetFieldVariant for one field, record after record: what kind of field it
// is is found out once, not at every record.
class TcxFieldVariantReader {
public:
    explicit TcxFieldVariantReader(TField* AField);
    void Read(Variant& AValue) const;
    TField* GetField() const { return FField; }
    // A plain text field, whose value is its text.
    bool IsText() const { return FKind == fvkText; }
    // The text Read would give as a value, False for Null (text fields only);
    // the stored bytes pass through a buffer kept from one record to the next.
    bool ReadText(String& AText);
    // A plain field of 32-bit whole numbers, whose value is the number.
    bool IsInteger() const { return FKind == fvkInteger; }
    // The number Read would give as a value, False for Null (such fields only).
    bool ReadInteger(int32_t& AValue);
    // A plain field of doubles, whose value is the number.
    bool IsFloat() const { return FKind == fvkFloat; }
    // The number Read would give as a value, False for Null (such fields only).
    bool ReadFloat(double& AValue);

private:
    enum TKind { fvkAggregate, fvkWideString, fvkText, fvkInteger, fvkFloat, fvkOther };
    // The value as the dataset holds it in the row at hand, when it offers
    // it; a load reads every value of every record, and the native buffer
    // costs more than the value.
    bool Peek(TFieldValueRef& AValue) const;
    TField* FField;
    TKind FKind;
    TValueBuffer FScratch;
    String FScratchText;
};
void SetFieldVariant(TField* AField, const Variant& AValue);
bool CanEditField(TField* AField, bool AAnyKind);
bool FieldNeedsStoredText(TField* AField, bool ADefault);
// The field's display text made from a value of it, for a field whose
// display text is its number put through its display format and nothing
// else; empty for any other field. AValueType is the value type its values
// are kept as, which must hold the number the field reads.
std::function<String(const Variant&)> FieldDisplayTextMaker(TField* AField, const TcxValueType* AValueType);
bool IsPlainCurrencyField(TField* AField);

// Null tests as an SQL engine reads them.
class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
public:
    using TcxFilterNullOperator::TcxFilterNullOperator;
    void GetKeyword(String& AText) override { AText = "IS"; }
};

class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
public:
    using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
    void GetKeyword(String& AText) override { AText = "IS NOT"; }
};

// True for a dataset whose filter text an SQL engine reads: one that says so
// (PSIsSQLBased), or a query by its class name.
bool cxDataSetFiltersBySQL(TDataSet* ADataSet);
// The null and not-null operators become their SQL forms for such datasets;
// every other operator class stays.
void cxPrepareSQLNullOperatorClass(TDataSet* ADataSet, TcxFilterOperatorClass& AOperatorClass);

// ---- adapters by dataset class ----------------------------------------------------------

// What the data layer needs to do differently for one class of datasets (and
// its descendants), kept apart from the dataset classes themselves.
class TcxDBAdapterItem : public TObject {
public:
    explicit TcxDBAdapterItem(TClass ADataSetClass) : DataSetClass(ADataSetClass) {}
    TClass DataSetClass;
};

// The maker of an adapter of one class; compared to tell adapter classes apart.
using TcxDBAdapterItemClass = TcxDBAdapterItem* (*)(TClass ADataSetClass);

template <typename T>
TcxDBAdapterItem* cxCreateDBAdapter(TClass ADataSetClass)
{
    return new T(ADataSetClass);
}

// Adapters ordered so that those of descendant classes follow those of their
// ancestors: a search from the end finds the most specific one.
class TcxDBAdapterList : public TObject {
public:
    ~TcxDBAdapterList() override;
    // True with the index of the adapter for ADataSetClass or its nearest
    // ancestor; False with the index before which an adapter for ADataSetClass
    // belongs (-1 when it belongs at the end).
    virtual bool FindAdapter(TClass ADataSetClass, int& AIndex);
    virtual void RegisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AAdapterClass);
    // Frees every adapter made for exactly ADataSetClass by exactly AAdapterClass.
    virtual void UnregisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AAdapterClass);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TcxDBAdapterItem* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).Adapter.get(); }
    // The adapter for the dataset's class; nullptr for no dataset or none.
    TcxDBAdapterItem* FindDataSetAdapter(TDataSet* ADataSet);

private:
    struct TEntry {
        std::unique_ptr<TcxDBAdapterItem> Adapter;
        TcxDBAdapterItemClass AdapterClass;
    };
    std::vector<TEntry> FItems;
};

// A new list holding one adapter of AAdapterClass for every dataset.
std::unique_ptr<TcxDBAdapterList> cxMakeDataSetAdapterList(TcxDBAdapterItemClass AAdapterClass);

// The class reference of a dataset: its own, or, for a class that declares
// none, the most general one of a dataset, so that it is served as any dataset.
TClass cxDataSetClassOf(TDataSet* ADataSet);

// Turns the null tests of a filter into their SQL forms for datasets whose
// filter text an SQL engine reads.
class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
public:
    using TcxDBAdapterItem::TcxDBAdapterItem;
    virtual void PrepareOperatorClass(TObject* AItem, TDataSet* ADataSet, TcxFilterOperatorClass& AOperatorClass);
};

// The filter operator adapters; made on first use with the one for every dataset.
TcxDBAdapterList* FilterOperatorAdapters();
TcxDBFilterOperatorAdapter* GetFilterOperatorAdapter(TDataSet* ADataSet);

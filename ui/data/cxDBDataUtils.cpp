/*
 * Helpers between dataset fields and the data controller: they split field name lists, move field
 * values to and from variants, decide how a field is edited and shown, and choose adapters by
 * dataset class. Values of several fields travel as one variant array, and SameKeyValues compares
 * such keys. TcxFieldVariantReader settles the kind of a field once, so that reading many records
 * need not ask again. The adapter list keeps ancestor classes before their descendants and is
 * searched from its end, so the closest class wins. The filter operator adapter at the end uses
 * that list to swap null tests for their SQL forms.
 */
#include "ui/data/cxDBDataUtils.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "platform/classes/Classes.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxVariants.h"

namespace {

// The names of a list: each up to the next ';', trimmed; an empty name
// between two ';' counts, a final ';' adds none.
std::vector<String> FieldNames(const String& AFieldNames)
{
    std::vector<String> names;
    // Positions count from 1, and ExtractFieldNameItem moves pos past the name and its ';'.
    // "A;;B;" gives "A", an empty name and "B".
    int pos = 1;
    while (pos <= static_cast<int>(AFieldNames.size())) {
        String name;
        ExtractFieldNameItem(AFieldNames, pos, name);
        names.push_back(name);
    }
    return names;
}

bool IsBinaryKind(TFieldType AType)
{
    // Memos and nested kinds count here along with the raw byte kinds. CanEditField and
    // FieldNeedsStoredText both rest on this list.
    switch (AType) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray:
    case ftReference: case ftDataSet:
        return true;
    default:
        return false;
    }
}

}  // namespace

// True only if KeyFields names at least one field and all of them can be modified; one read-only
// key field is enough to refuse.
bool KeyFieldsCanModify(TField* AField)
{
    TDataSet* dataSet = AField->GetDataSet();
    if (!dataSet) return false;
    std::vector<TField*> fields;
    dataSet->GetFieldList(fields, AField->KeyFields);
    if (fields.empty()) return false;
    for (TField* f : fields)
        if (!f->CanModify()) return false;
    return true;
}

void QuoteFieldName(String& AName)
{
    // "OrderDate" stays as it is, while "Order Date" becomes "[Order Date]".
    if (!IsValidIdent(AName)) AName = "[" + AName + "]";
}

String GetFilterFieldName(TField* AField, bool AIgnoreOrigin)
{
    if (!AField) return String();
    // A given Origin is returned untouched, without brackets; only the field's own name goes
    // through QuoteFieldName.
    if (!AIgnoreOrigin && !AField->Origin.empty()) return AField->Origin;
    String name = AField->GetFieldName();
    QuoteFieldName(name);
    return name;
}

bool SameFieldName(const String& AName1, const String& AName2) { return AnsiUpperCase(AName1) == AnsiUpperCase(AName2); }

bool IsMultipleFieldNames(const String& AFieldNames)
{
    int pos = 1;
    String name;
    ExtractFieldNameItem(AFieldNames, pos, name);
    // Something must be left after the first name. For "A;B" pos is 3 of 3 characters, so true;
    // for "A;" pos is 3 of 2, so false.
    return pos <= static_cast<int>(AFieldNames.size());
}

int FieldNameCount(const String& AFieldNames) { return static_cast<int>(FieldNames(AFieldNames).size()); }

void SplitFieldNames(const String& AFieldNames, TStringList* AList)
{
    AList->Clear();
    for (const String& name : FieldNames(AFieldNames)) AList->Add(name);
}

void GetFieldListValue(TDataSet*, const std::vector<TField*>& AFields, Variant& AValue)
{
    // The shape depends on the number of fields: Null for none, the bare value for one, and an
    // array from 0 for more, so three fields give elements 0 to 2. SetFieldListValue expects the
    // same shapes.
    if (AFields.empty()) {
        AValue = Null();
    } else if (AFields.size() == 1) {
        AValue = AFields[0]->GetAsVariant();
    } else {
        AValue = VarArrayCreate({0, static_cast<int>(AFields.size()) - 1}, varVariant);
        for (size_t i = 0; i < AFields.size(); ++i) AValue.PutElement(static_cast<int>(i), AFields[i]->GetAsVariant());
    }
}

void SetFieldListValue(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValue)
{
    if (AFields.empty()) return;
    if (AFields.size() == 1) {
        AFields[0]->SetAsVariant(AValue);
        return;
    }
    // Checked before the first field is set, so a value that is no array changes none of them. The
    // elements are taken by field position, from 0.
    if (!VarIsArray(AValue)) throw EVariantError("Invalid variant operation");
    for (size_t i = 0; i < AFields.size(); ++i) AFields[i]->SetAsVariant(AValue[static_cast<int>(i)]);
}

void GetFieldVariant(TField* AField, Variant& AValue) { TcxFieldVariantReader(AField).Read(AValue); }

// AField must not be null. The text, integer and float kinds ask for the exact class, so a
// descendant with its own way of reading becomes fvkOther. The data type is tested as well,
// because the buffer is later read as a 32-bit integer or a double, which only fits ftInteger and
// ftFloat.
TcxFieldVariantReader::TcxFieldVariantReader(TField* AField)
    : FField(AField),
      FKind(AField->FieldKind == fkAggregate                     ? fvkAggregate
            : dynamic_cast<TWideStringField*>(AField) != nullptr ? fvkWideString
            : typeid(*AField) == typeid(TStringField)            ? fvkText
            : typeid(*AField) == typeid(TIntegerField) && AField->GetDataType() == ftInteger ? fvkInteger
            : typeid(*AField) == typeid(TFloatField) && AField->GetDataType() == ftFloat     ? fvkFloat
                                                                 : fvkOther)
{
}

bool TcxFieldVariantReader::Peek(TFieldValueRef& AValue) const
{
    // Only while browsing: a field being validated (in an edit) reads the
    // value about to be stored, which the dataset's row does not hold yet.
    TDataSet* ds = FField->GetDataSet();
    return ds && ds->GetState() == dsBrowse && ds->PeekFieldValue(FField, AValue);
}

// Returns false for a null field and then leaves AValue alone, as ReadFloat and ReadText do with
// theirs. Meant for a field of the fvkInteger kind, since the buffer is read as 32 bits.
bool TcxFieldVariantReader::ReadInteger(int32_t& AValue)
{
    // As the field's AsInteger reads a 32-bit value.
    TFieldValueRef peek;
    if (Peek(peek) && (peek.Kind == TFieldValueRef::fvInteger || peek.Kind == TFieldValueRef::fvNull)) {
        if (peek.Kind == TFieldValueRef::fvNull) return false;
        AValue = static_cast<int32_t>(peek.Integer);
        return true;
    }
    // Reached when the dataset cannot be peeked or hands over another kind of value. FScratch is
    // kept between calls, so its storage can serve the next record.
    if (!FField->GetData(FScratch)) return false;
    AValue = ValueBufferAs<int32_t>(FScratch);
    return true;
}

bool TcxFieldVariantReader::ReadFloat(double& AValue)
{
    // As the field's AsFloat reads it.
    TFieldValueRef peek;
    if (Peek(peek) && (peek.Kind == TFieldValueRef::fvFloat || peek.Kind == TFieldValueRef::fvNull)) {
        if (peek.Kind == TFieldValueRef::fvNull) return false;
        AValue = peek.Float;
        return true;
    }
    if (!FField->GetData(FScratch)) return false;
    AValue = ValueBufferAs<double>(FScratch);
    return true;
}

bool TcxFieldVariantReader::ReadText(String& AText)
{
    // As the field's AsString reads it, without a new buffer per record. A
    // dataset that hands its texts over keeps them unchanged by Translate.
    TFieldValueRef peek;
    if (Peek(peek) && (peek.Kind == TFieldValueRef::fvText || peek.Kind == TFieldValueRef::fvNull)) {
        if (peek.Kind == TFieldValueRef::fvNull) return false;
        AText.assign(peek.Text);
        return true;
    }
    // The cast is unchecked: only a field of the fvkText kind may come here.
    auto* field = static_cast<TStringField*>(FField);
    if (!field->GetData(FScratch)) return false;
    if (field->Transliterate && field->GetDataSet()) {
        // Translate takes a string, so the raw bytes are copied first into a text that is reused
        // in the same way.
        FScratchText.assign(FScratch.begin(), FScratch.end());
        String out;
        field->GetDataSet()->Translate(FScratchText, out, false);
        AText = std::move(out);
    } else {
        AText = ValueBufferText(FScratch);
    }
    return true;
}

// Works for all kinds and uses no scratch buffer. The text, integer and float kinds matter to
// callers of the typed readers; here they take the same path as fvkOther.
void TcxFieldVariantReader::Read(Variant& AValue) const
{
    switch (FKind) {
    case fvkAggregate:
        AValue = FField->GetValue();
        break;
    case fvkWideString:
        if (FField->IsNull())
            AValue = Null();
        else
            AValue = VarFromOleStr(FField->GetAsString());
        break;
    case fvkText:
    case fvkInteger:
    case fvkFloat:
    case fvkOther:
        // The field's value is Null for a null field.
        AValue = FField->GetAsVariant();
        break;
    }
}

void SetFieldVariant(TField* AField, const Variant& AValue)
{
    // A double given to a date field is taken as a date-time number. Target() is asked so that a
    // variant referring to another is judged by the value it refers to.
    if (dynamic_cast<TDateTimeField*>(AField) && AValue.Target().VarType() == varDouble)
        AField->SetAsDateTime(AValue.AsDouble());
    else
        AField->SetAsVariant(AValue);
}

bool CanEditField(TField* AField, bool AAnyKind)
{
    if (!AField->CanModify()) return false;
    if (AAnyKind) return true;
    // Binary kinds can be edited only when the field has an OnSetText handler to turn the text
    // into a value, unless AAnyKind lifts the limit.
    return !IsBinaryKind(AField->GetDataType()) || static_cast<bool>(AField->OnSetText);
}

bool FieldNeedsStoredText(TField* AField, bool ADefault)
{
    // The order of the tests matters: a text handler or edit mask decides before the kind is
    // looked at, and binary and boolean fields then follow ADefault.
    if (AField->OnGetText || !AField->GetEditMask().empty()) return true;
    if (IsBinaryKind(AField->GetDataType()) || AField->GetDataType() == ftBoolean) return ADefault;
    if (AField->FieldKind == fkAggregate) return false;
    if (auto* numeric = dynamic_cast<TNumericField*>(AField)) {
        if (!numeric->GetDisplayFormat().empty() || !numeric->GetEditFormat().empty()) return true;
        auto* f = dynamic_cast<TFloatField*>(AField);
        // A numeric field without formats needs stored text only if it is a float field marked as
        // currency; an integer field gives false here.
        return f && f->GetCurrency();
    }
    if (auto* date = dynamic_cast<TDateTimeField*>(AField)) return !date->GetDisplayFormat().empty();
    return false;
}

std::function<String(const Variant&)> FieldDisplayTextMaker(TField* AField, const TcxValueType* AValueType)
{
    // An empty function tells the caller that the text can't be made from the value alone.
    // Handlers, masks and fields that are not plain data all end here.
    if (AField->OnGetText || !AField->GetEditMask().empty() || AField->FieldKind != fkData) return {};
    auto* numeric = dynamic_cast<TNumericField*>(AField);
    if (!numeric || numeric->GetDisplayFormat().empty()) return {};
    // The fields whose text is FormatFloat of the number they read, kept as
    // the value types that hold that number as it is.
    const bool fits =
        (dynamic_cast<TFloatField*>(AField) && AValueType == cxValueTypeClass<TcxFloatValueType>()) ||
        (dynamic_cast<TIntegerField*>(AField) &&
         (AValueType == cxValueTypeClass<TcxIntegerValueType>() || AValueType == cxValueTypeClass<TcxSmallintValueType>() ||
          AValueType == cxValueTypeClass<TcxWordValueType>())) ||
        (dynamic_cast<TLargeintField*>(AField) && AValueType == cxValueTypeClass<TcxLargeIntValueType>());
    if (!fits) return {};
    // The format is copied into the function, so the function doesn't depend on the field living
    // on, and a later change of the display format does not reach it.
    return [format = numeric->GetDisplayFormat()](const Variant& AValue) { return FormatFloat(format, AValue.AsDouble()); };
}

bool IsPlainCurrencyField(TField* AField)
{
    auto* f = dynamic_cast<TFloatField*>(AField);
    return f && f->GetCurrency() && f->GetDisplayFormat().empty() && !AField->OnGetText;
}

bool cxDataSetFiltersBySQL(TDataSet* ADataSet)
{
    if (!ADataSet) return false;
    // A dataset that does not report itself as SQL based still counts if its class name contains
    // "query" in any case, such as TMyQuery.
    return ADataSet->PSIsSQLBased() || AnsiUpperCase(ADataSet->ClassName()).find("QUERY") != String::npos;
}

void cxPrepareSQLNullOperatorClass(TDataSet* ADataSet, TcxFilterOperatorClass& AOperatorClass)
{
    if (!AOperatorClass || !cxDataSetFiltersBySQL(ADataSet)) return;
    // Operator classes are known by what they make: ask a probe.
    std::unique_ptr<TcxFilterOperator> probe(AOperatorClass(nullptr));
    // The replacement is written back through the reference; operators that are not null tests
    // keep their class.
    if (dynamic_cast<TcxFilterNotNullOperator*>(probe.get()))
        AOperatorClass = cxCreateFilterOperator<TcxFilterSQLNotNullOperator>;
    else if (dynamic_cast<TcxFilterNullOperator*>(probe.get()))
        AOperatorClass = cxCreateFilterOperator<TcxFilterSQLNullOperator>;
}

std::vector<String> SplitFieldNameList(const String& AFieldNames)
{
    std::vector<String> names;
    int pos = 1;
    while (pos <= static_cast<int>(AFieldNames.size())) {
        String name;
        ExtractFieldNameItem(AFieldNames, pos, name);
        // Unlike FieldNames, empty names are dropped: "A;;B" gives two names here and three there.
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

bool SameKeyValues(const Variant& A, const Variant& B)
{
    if (VarIsArray(A) != VarIsArray(B)) return false;
    // A null or empty value matches nothing, not even another null. This holds inside arrays too,
    // so the key (1, Null) is not the same as another (1, Null).
    if (!VarIsArray(A)) return !VarIsNull(A) && !VarIsEmpty(A) && VariantsEqual(A, B);
    const int low = VarArrayLowBound(A, 1);
    const int high = VarArrayHighBound(A, 1);
    // Both bounds must agree, so keys with different numbers of fields are unequal before any
    // element is compared.
    if (low != VarArrayLowBound(B, 1) || high != VarArrayHighBound(B, 1)) return false;
    for (int i = low; i <= high; ++i)
        if (!SameKeyValues(A[i], B[i])) return false;
    return true;
}

// ---- adapters by dataset class ----------------------------------------------------------

TcxDBAdapterList::~TcxDBAdapterList() { Clear(); }

void TcxDBAdapterList::Clear() { FItems.clear(); }

// On true AIndex is the closest adapter. On false it is the first entry of a descendant class, or
// -1 if there is none, which RegisterAdapter uses as the place to insert.
bool TcxDBAdapterList::FindAdapter(TClass ADataSetClass, int& AIndex)
{
    AIndex = -1;
    if (!ADataSetClass) return false;
    for (int i = Count() - 1; i >= 0; --i) {
        TClass own = FItems[static_cast<size_t>(i)].Adapter->DataSetClass;
        if (ADataSetClass->InheritsFrom(own)) {
            AIndex = i;
            return true;
        }
        // An adapter of a descendant class: one for ADataSetClass goes before it.
        if (own && own->InheritsFrom(ADataSetClass)) AIndex = i;
    }
    return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AAdapterClass)
{
    // Made before the list is touched, so a failure here leaves the list as it was.
    std::unique_ptr<TcxDBAdapterItem> adapter(AAdapterClass(ADataSetClass));
    int index = -1;
    const bool found = FindAdapter(ADataSetClass, index);
    // A new entry goes right after its closest ancestor. With TDataSet and a class C in the list,
    // adding B, an ancestor of C, finds TDataSet at 0 and inserts at 1, giving TDataSet, B, C. A
    // second adapter for the same class lands behind the first and, being met earlier in the
    // search, takes its place.
    const size_t at = found ? static_cast<size_t>(index) + 1 : index >= 0 ? static_cast<size_t>(index) : FItems.size();
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), TEntry{std::move(adapter), AAdapterClass});
}

void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AAdapterClass)
{
    // Both the dataset class and the adapter class must match, so another adapter for the same
    // dataset class stays and is found again. The removed adapters are destroyed, and pointers to
    // them must not be used afterwards.
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                                [&](const TEntry& e) {
                                    return e.Adapter->DataSetClass == ADataSetClass && e.AdapterClass == AAdapterClass;
                                }),
                 FItems.end());
}

TClass cxDataSetClassOf(TDataSet* ADataSet)
{
    if (!ADataSet) return nullptr;
    try {
        return ADataSet->ClassType();
    } catch (const EInvalidOperation&) {
        // A dataset whose class can't be told counts as a plain TDataSet and so still finds an
        // adapter registered for that class.
        return ClassOf<TDataSet>();
    }
}

TcxDBAdapterItem* TcxDBAdapterList::FindDataSetAdapter(TDataSet* ADataSet)
{
    int index;
    if (!ADataSet || !FindAdapter(cxDataSetClassOf(ADataSet), index)) return nullptr;
    // The list keeps ownership; the caller must not free the adapter.
    return Items(index);
}

void TcxDBFilterOperatorAdapter::PrepareOperatorClass(TObject*, TDataSet* ADataSet, TcxFilterOperatorClass& AOperatorClass)
{
    cxPrepareSQLNullOperatorClass(ADataSet, AOperatorClass);
}

std::unique_ptr<TcxDBAdapterList> cxMakeDataSetAdapterList(TcxDBAdapterItemClass AAdapterClass)
{
    auto list = std::make_unique<TcxDBAdapterList>();
    // The entry for TDataSet serves as the fallback for dataset classes without a closer adapter.
    list->RegisterAdapter(ClassOf<TDataSet>(), AAdapterClass);
    return list;
}

TcxDBAdapterList* FilterOperatorAdapters()
{
    // Made on the first call and shared by all later ones, so adapters registered here apply to
    // the whole program.
    static const std::unique_ptr<TcxDBAdapterList> list =
        cxMakeDataSetAdapterList(cxCreateDBAdapter<TcxDBFilterOperatorAdapter>);
    return list.get();
}

TcxDBFilterOperatorAdapter* GetFilterOperatorAdapter(TDataSet* ADataSet)
{
    // Null when there is no dataset, or when the adapter found is not a filter operator adapter,
    // so callers have to test the result.
    return dynamic_cast<TcxDBFilterOperatorAdapter*>(FilterOperatorAdapters()->FindDataSetAdapter(ADataSet));
}

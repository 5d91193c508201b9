/*
 * Holds what fields of different types share: membership in a dataset, properties, raw value
 * access, validation, lookup lists and texts. Reads go through ReadNative to the dataset's
 * GetFieldData and writes through SetData to its SetFieldData, where a null buffer stands for a
 * null value. While Validate runs, reads are answered from the value under check instead. Setters
 * that touch the structure refuse an open dataset, while the display setters report to an open one
 * through PropertyChanged.
 */
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/ValueBuffer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

namespace {
// States in which SetData lets a value through. Key, filter and calculation states count as well
// as edit and insert; a browsing dataset falls to the default, so SetData raises SNotEditing.
bool IsWriteState(TDataSetState State)
{
    switch (State) {
    case dsEdit: case dsInsert: case dsSetKey: case dsCalcFields: case dsFilter:
    case dsNewValue: case dsInternalCalc:
        return true;
    default:
        return false;
    }
}
}  // namespace

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField()
{
    // Ends the registration made in SetLookupDataSet, so the lookup dataset does not later notify
    // a field that is gone.
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    if (FDataSet) {
        TDataSet* ds = FDataSet;
        // A field that goes while its dataset is open would leave the record
        // layout pointing at nothing: the dataset closes first.
        if (ds->GetActive() && !ds->GetComponentState().Contains(csDestroying)) {
            // An exception that left a destructor would end the program, so a failing Close is
            // swallowed and the field still leaves the list.
            try {
                ds->Close();
            } catch (...) {
            }
        }
        ds->FFields->Remove(this);
    }
}

// Both the old and the new dataset must be closed. Every check comes before the first change, so a
// refused move leaves the field where it was. A null Value only detaches it, and a field without a
// name skips the duplicate check.
void TField::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet) return;
    if (FDataSet && FDataSet->GetActive()) DatabaseError(SDataSetOpen, FDataSet);
    if (Value && Value->GetActive()) DatabaseError(SDataSetOpen, Value);
    if (Value) {
        TField* other = Value->FindField(FFieldName);
        if (!FFieldName.empty() && other) DatabaseErrorFmt(SDuplicateFieldName, {FFieldName}, Value);
    }
    if (FDataSet) FDataSet->FFields->Remove(this);
    if (Value) Value->FFields->Add(this);
}

void TField::SetFieldName(const String& Value)
{
    if (Value == FFieldName) return;
    if (FDataSet) {
        TField* other = FDataSet->FindField(Value);
        // The search may find this very field under the new name, which is no duplicate.
        if (other && other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
    }
    FFieldName = Value;
    PropertyChanged(true);
}

// No PropertyChanged is needed here: the dataset is closed or absent at this point, and only an
// open one is notified.
void TField::SetSize(int Value)
{
    if (FDataSet && FDataSet->GetActive()) DatabaseError(SDataSetOpen, FDataSet);
    if (Value < 0) DatabaseError(SInvalidFieldSize);
    FSize = Value;
}

int TField::GetIndex() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

void TField::SetIndex(int Value)
{
    if (!FDataSet) return;
    FDataSet->FFields->SetFieldIndex(this, Value);
    PropertyChanged(true);
}

int TField::GetDataSize() const { return 0; }

void TField::SetDisplayLabel(const String& Value)
{
    // A label equal to the field name is stored as empty, meaning no label of its own. For a field
    // named Qty, setting "Qty" stores an empty string and "Quantity" is stored as given.
    FDisplayLabel = Value == FFieldName ? String() : Value;
    PropertyChanged(true);
}

void TField::SetDisplayWidth(int Value)
{
    FDisplayWidth = Value;
    PropertyChanged(true);
}

void TField::SetEditMask(const String& Value)
{
    FEditMask = Value;
    PropertyChanged(false);
}

void TField::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    PropertyChanged(false);
}

void TField::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    PropertyChanged(true);
}

void TField::SetReadOnly(bool Value)
{
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    PropertyChanged(true);
}

// The cached list belongs to the old lookup dataset, so it is dropped and read again at the next
// lookup. FreeNotification makes the new dataset report its end to Notification.
void TField::SetLookupDataSet(TDataSet* Value)
{
    if (FDataSet && FDataSet->GetActive()) DatabaseError(SDataSetOpen, FDataSet);
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    FLookupList.clear();
    FLookupListRead = false;
    if (Value) Value->FreeNotification(this);
}

// Walks the whole lookup dataset and caches key and result pairs. Without an open lookup dataset
// it returns with FLookupListRead still false, so a later lookup tries again.
void TField::RefreshLookupList()
{
    FLookupList.clear();
    FLookupListRead = false;
    TDataSet* lookup = FLookupDataSet;
    if (!lookup || !lookup->GetActive()) return;
    TField* result = lookup->FieldByName(LookupResultField);
    lookup->DisableControls();
    TBookmark mark = lookup->GetBookmark();
    {
        // The walk moves the lookup dataset's cursor, so its position and its controls are
        // restored even when a read raises. An empty bookmark means there is no position to return
        // to.
        auto restore = guard::on_exit([&] {
            if (!mark.empty()) lookup->GotoBookmark(mark);
            lookup->FreeBookmark(mark);
            lookup->EnableControls();
        });
        // A list read in part is no list: the next lookup reads it again.
        auto forget = guard::on_failure([&] { FLookupList.clear(); });
        lookup->First();
        while (!lookup->GetEOF()) {
            FLookupList.emplace_back(lookup->GetFieldValues(LookupKeyFields), result->GetValue());
            lookup->Next();
        }
    }
    // Set only after a complete walk; an exception above leaves it false.
    FLookupListRead = true;
}

namespace {
// Keys of several fields are arrays, which have no order of their own:
// they match when every element does.
bool SameKey(const Variant& A, const Variant& B)
{
    const bool arrayA = VarIsArray(A), arrayB = VarIsArray(B);
    // Nulls are settled before ==: two nulls match, while a null and a 5 do not.
    if (!arrayA && !arrayB) return (VarIsNull(A) && VarIsNull(B)) || (!VarIsNull(A) && !VarIsNull(B) && A == B);
    if (arrayA != arrayB) return false;
    // The bounds must agree, not just the lengths: an array over 0..1 never matches one over 1..2.
    // With equal bounds, (1, A) and (1, B) fail at the second element.
    const int low = VarArrayLowBound(A, 1), high = VarArrayHighBound(A, 1);
    if (VarArrayLowBound(B, 1) != low || VarArrayHighBound(B, 1) != high) return false;
    for (int i = low; i <= high; ++i)
        if (!SameKey(VarArrayGet(A, {i}), VarArrayGet(B, {i}))) return false;
    return true;
}
}  // namespace

// Searches the cached list from the start, so the first of several equal keys wins, and a key
// without a match gives Null. Once the list is read, changes in the lookup data show only after
// RefreshLookupList or SetLookupDataSet.
Variant TField::LookupValueOfKey(const Variant& Key)
{
    if (!FLookupListRead) RefreshLookupList();
    for (const auto& [key, value] : FLookupList)
        if (SameKey(key, Key)) return value;
    return Null();
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Without this the pointer would outlive the dataset, and the destructor would call into a
    // freed object.
    if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

void TField::PropertyChanged(bool LayoutAffected)
{
    if (FDataSet && FDataSet->GetActive())
        FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

// ---- raw values -------------------------------------------------------------

bool TField::ReadNative(TValueBuffer& Buffer)
{
    // Lets an OnValidate handler read the proposed value through the field's normal accessors. The
    // separate flag is needed because a null FValidating alone cannot tell "validating a null"
    // from "not validating".
    if (FValidating || FValidatingNull) {
        if (FValidatingNull) return false;
        Buffer = *FValidating;
        return true;
    }
    if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    Buffer.clear();
    return FDataSet->GetFieldData(this, &Buffer);
}

bool TField::GetData(TValueBuffer& Buffer) { return ReadNative(Buffer); }

// Asks only whether there is a value: the null buffer tells GetFieldData that no copy is wanted.
// The order of the tests matches ReadNative, so IsNull also speaks of the value under check.
bool TField::HasData()
{
    if (FValidating) return true;
    if (FValidatingNull) return false;
    if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    return FDataSet->GetFieldData(this, nullptr);
}

void TField::SetData(const TValueBuffer* Buffer)
{
    if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    if (!IsWriteState(FDataSet->GetState())) DatabaseError(SNotEditing, FDataSet);
    FDataSet->SetFieldData(this, Buffer);
}

// Makes the proposed value visible to reads while the handler runs. The previous pair is saved
// rather than reset, so a nested validation gives the outer one its value back, also when the
// handler raises. The buffer is not copied and must live until the handler returns.
void TField::Validate(const TValueBuffer* Buffer)
{
    if (!OnValidate) return;
    const TValueBuffer* oldValue = FValidating;
    bool oldNull = FValidatingNull;
    FValidating = Buffer;
    FValidatingNull = Buffer == nullptr;
    auto restore = guard::on_exit([&] {
        FValidating = oldValue;
        FValidatingNull = oldNull;
    });
    OnValidate(this);
}

void TField::Change()
{
    if (OnChange) OnChange(this);
}

bool TField::IsNull() { return !HasData(); }

void TField::Clear() { SetData(nullptr); }

bool TField::IsValidChar(char32_t) { return true; }

bool TField::CanModify()
{
    if (FReadOnly || !FDataSet) return false;
    // A lookup field can be modified only if all its key fields can: with keys A and B, a
    // read-only B makes the answer False. Missing key names or an unknown key field also give
    // False.
    if (FieldKind == fkLookup) {
        std::vector<TField*> keys;
        try {
            FDataSet->GetFieldList(keys, KeyFields);
        } catch (const EDatabaseError&) {
            return false;
        }
        if (keys.empty()) return false;
        for (TField* k : keys)
            if (!k->CanModify()) return false;
        return true;
    }
    if (FieldKind != fkData && FieldKind != fkInternalCalc) return false;
    return FDataSet->GetCanModify();
}

void TField::FocusControl()
{
    if (!FDataSet || !FDataSet->GetActive()) return;
    // Listeners receive the address of this local pointer, so they may change it during the call
    // but must not keep it.
    TField* field = this;
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

// ---- typed access: the base refuses what a field type does not support -------

void TField::AccessError(const String& TypeName)
{
    DatabaseErrorFmt(SFieldAccessError, {GetDisplayName(), TypeName});
}

// AccessError raises and does not return, which is why the getters below need no return statement.
String TField::GetAsString() { AccessError("String"); }
void TField::SetAsString(const String&) { AccessError("String"); }
int TField::GetAsInteger() { AccessError("Integer"); }
void TField::SetAsInteger(int) { AccessError("Integer"); }
double TField::GetAsFloat() { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
TDateTime TField::GetAsDateTime() { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
bool TField::GetAsBoolean() { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
Variant TField::GetVariantValue() { AccessError("Variant"); }
void TField::SetVariantValue(const Variant&) { AccessError("Variant"); }

Variant TField::GetAsVariant()
{
    // Null is answered here, so GetVariantValue is called only when there is a value.
    if (IsNull()) return Null();
    return GetVariantValue();
}

void TField::SetAsVariant(const Variant& Value)
{
    // An unassigned variant clears the field just as Null does.
    if (VarIsNull(Value) || VarIsEmpty(Value)) Clear();
    else SetVariantValue(Value);
}

namespace {
// Reads the field while the dataset is switched to a temporary state, which decides the version of
// the value it delivers. The guard puts the old state back even if the read raises; otherwise the
// dataset would stay in the wrong state.
Variant ValueInState(TField* Field, TDataSetState State)
{
    TDataSet* ds = Field->GetDataSet();
    if (!ds) DatabaseErrorFmt(SDataSetMissing, {Field->GetDisplayName()});
    TDataSetState old = ds->SetTempState(State);
    auto restore = guard::on_exit([&] { ds->RestoreState(old); });
    return Field->GetAsVariant();
}
}  // namespace

Variant TField::GetOldValue() { return ValueInState(this, dsOldValue); }
Variant TField::GetNewValue() { return ValueInState(this, dsNewValue); }
Variant TField::GetCurValue() { return ValueInState(this, dsCurValue); }

// ---- texts ------------------------------------------------------------------

void TField::GetFieldText(String& Text, bool) { Text = GetAsString(); }

// The flag True asks for the text to show, False in GetText for the text to edit. An OnGetText
// handler replaces GetFieldText entirely and starts from an empty text, so a handler that sets
// nothing yields an empty string.
String TField::GetDisplayText()
{
    String text;
    if (OnGetText) OnGetText(this, text, true);
    else GetFieldText(text, true);
    return text;
}

String TField::GetText()
{
    String text;
    if (OnGetText) OnGetText(this, text, false);
    else GetFieldText(text, false);
    return text;
}

void TField::SetText(const String& Value)
{
    // The handler takes the place of SetFieldText, so storing the value is then its own task.
    if (OnSetText) OnSetText(this, Value);
    else SetFieldText(Value);
}

// The dataset-bound lookup editor: list source, key and list fields, the
// binding to a dataset lookup field, the circular-link check and grid mode's
// dataset searches with their cache of key texts.

#include "ui/editors/value/cxDBLookupEdit.h"

#include "platform/db/DB.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"
#include "ui/foundation/cxClasses.h"

namespace {

const char* const DBLookupDefinedByField = "Property already defined by lookup field";
const char* const DBLookupCircularLink = "Circular datalinks are not allowed";

// Counts the fields in a semicolon-separated list by its separators: "ID" gives 1 and
// "Company;Code" gives 2. Blank entries are counted too, so "ID;" also gives 2.
int DBLookupKeyFieldCount(const String& Names)
{
    // Without this test an empty list would count as one field.
    if (Names.empty()) return 0;
    int Count = 1;
    for (char C : Names)
        if (C == ';') ++Count;
    return Count;
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------------

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner)
{
}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties()
{
    // Makes any Changed raised during teardown take its short path, so bindings and columns are
    // not worked out again for an object that is going away.
    FChanging = true;
    SetLookupField(nullptr);
}

// No editor class exists at this level; a descendant that is used with an editor supplies its own.
TcxCustomEditClass TcxCustomDBLookupEditProperties::GetEditClass() const { return nullptr; }

TcxCustomTextEditProperties::TLookupDataClass TcxCustomDBLookupEditProperties::GetLookupDataClass()
{
    // A factory is returned, not a class reference. The lambda captures nothing, so it does not
    // depend on this object's lifetime, and each call creates a new object for the given editor.
    return [](TcxCustomTextEdit* Owner) -> TcxCustomTextEditLookupData* {
        return new TcxCustomDBLookupEditLookupData(Owner);
    };
}

void TcxCustomDBLookupEditProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomLookupEditProperties::Assign(Source);
    auto* Src = dynamic_cast<TcxCustomDBLookupEditProperties*>(Source);
    // Key names are copied only from settings of this family, and only while no lookup field
    // defines them here; otherwise SetKeyFieldNames would raise in the middle of the assignment.
    if (Src && !IsDefinedByLookupField()) SetKeyFieldNames(Src->GetKeyFieldNames());
}

void TcxCustomDBLookupEditProperties::Changed()
{
    // The steps below can call Changed again, for instance when a new binding sets the key fields.
    // The nested call only passes the notice to the base class, which stops the recursion.
    if (FChanging) {
        TcxCustomLookupEditProperties::Changed();
        return;
    }
    FChanging = true;
    auto Done = guard::on_exit([this] { FChanging = false; });
    // The remembered texts depend on the list source, key fields and display column, any of which
    // may just have changed.
    if (FDisplayTextCache) FDisplayTextCache->Clear();
    if (TcxDBDataController* Controller = GetDBDataController())
        Controller->GetDataModeController()->SetGridMode(GetGridMode());
    // This must come before the result column check, which reads the FLookupField that is set
    // here.
    CheckLookupField();
    CheckResultFieldColumn();
    TcxCustomLookupEditProperties::Changed();
}

void TcxCustomDBLookupEditProperties::RaiseIfDefinedByLookupField()
{
    // FSyncing is the exception that lets SetLookupField use the public setters to copy the
    // field's own definition into the settings.
    if (IsDefinedByLookupField() && !FSyncing) DatabaseError(DBLookupDefinedByField);
}

String TcxCustomDBLookupEditProperties::GetKeyFieldNames()
{
    TcxDBDataController* Controller = GetDBDataController();
    return Controller ? Controller->GetKeyFieldNames() : String();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value)
{
    RaiseIfDefinedByLookupField();
    TcxDBDataController* Controller = GetDBDataController();
    // An unchanged value ends here, so setting the same key names again neither clears the text
    // cache nor sends a notice.
    if (!Controller || Controller->GetKeyFieldNames() == Value) return;
    Controller->SetKeyFieldNames(Value);
    Changed();
}

// Rebuilds the list from the columns each time: columns Name and City give "Name;City", and no
// columns give an empty string.
String TcxCustomDBLookupEditProperties::GetListFieldNames()
{
    String Names;
    for (int i = 0; i < GetLookupGridColumnCount(); ++i) {
        if (i > 0) Names += ";";
        Names += GetListColumnFieldName(i);
    }
    return Names;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const String& Value)
{
    const String Old = GetListFieldNames();
    BeginListColumnsUpdate();
    auto Done = guard::on_exit([this] { EndListColumnsUpdate(); });
    SetListColumnFieldNames(Value);
    // The new list may lack the lookup field's result field, so its column is put back while the
    // grid is still held in update.
    CheckResultFieldColumn();
    SetDisplayColumnIndex(FDisplayColumnIndex);
    // Pulls an index that is still past the end back to the last column: with index 2 and one
    // column left it becomes 0. With no columns the index is left alone.
    if (FDisplayColumnIndex >= GetLookupGridColumnCount() && GetLookupGridColumnCount() > 0)
        FDisplayColumnIndex = GetLookupGridColumnCount() - 1;
    // Compares the finished list, including a result column that was put back, so a request that
    // ends in the same columns sends no notice.
    if (GetListFieldNames() != Old) Changed();
}

int TcxCustomDBLookupEditProperties::GetListFieldIndex()
{
    // While bound, the display column is found by field name, so it stays right when columns are
    // reordered; the stored index is used only without a binding.
    if (IsBoundToLookupField()) return IndexOfListColumnField(FLookupField->LookupResultField);
    return FDisplayColumnIndex;
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(int Value)
{
    RaiseIfDefinedByLookupField();
    SetDisplayColumnIndex(Value);
}

TDataSource* TcxCustomDBLookupEditProperties::GetListSource()
{
    // The controller may be attached to the internal source at this point. That source is not
    // reported as the list source, since the lookup field supplies it.
    if (IsDefinedByLookupField()) return nullptr;
    TcxDBDataController* Controller = GetDBDataController();
    return Controller ? Controller->GetDataSource() : nullptr;
}

void TcxCustomDBLookupEditProperties::SetListSource(TDataSource* Value)
{
    RaiseIfDefinedByLookupField();
    // Checked before the controller is touched, so a refused source leaves the previous one in
    // place.
    if (Value) CheckCircularLink(Value);
    TcxDBDataController* Controller = GetDBDataController();
    if (!Controller) return;
    Controller->SetDataSource(Value);
    Changed();
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value)
{
    if (GetGridMode() == Value) return;
    // The cache is created or dropped before Changed, because GetDisplayText chooses its search
    // path by whether the cache exists.
    if (Value) FDisplayTextCache = std::make_unique<TcxLookupList>();
    else FDisplayTextCache.reset();
    Changed();
}

TField* TcxCustomDBLookupEditProperties::GetEditedField()
{
    // The edited field is known only through a dataset-bound defaults provider; with no provider,
    // or one of another kind, the result is null.
    IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider();
    auto* DBProvider = Provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(Provider->GetInstance()) : nullptr;
    return DBProvider ? DBProvider->GetField() : nullptr;
}

bool TcxCustomDBLookupEditProperties::IsBoundToLookupField()
{
    TField* Field = FLookupField;
    // A field already being destroyed counts as unbound, so its lookup definition is no longer
    // read.
    return Field && Field->GetLookup() && !Field->GetComponentState().Contains(csDestroying);
}

void TcxCustomDBLookupEditProperties::CheckCircularLink(TDataSource* Source)
{
    TField* Field = GetEditedField();
    TDataSet* Listed = Source ? Source->GetDataSet() : nullptr;
    if (!Field || !Listed) return;
    // Walk from the edited dataset up its masters; meeting the listed one
    // would make the list follow the very records it edits.
    TDataSet* D = Field->GetDataSet();
    // The limit ends the walk when the masters form a loop that does not contain the listed
    // dataset.
    for (int Guard = 0; D && Guard < 1000; ++Guard) {
        // The first pass compares the edited dataset itself, so listing it is refused too. When
        // Orders is edited and its master is Customers, listing Customers raises on the second
        // pass.
        if (D == Listed) DatabaseError(DBLookupCircularLink);
        TDataSource* Master = D->GetDataSource();
        D = Master ? Master->GetDataSet() : nullptr;
    }
}

void TcxCustomDBLookupEditProperties::CheckLookupField()
{
    TField* Field = GetEditedField();
    // Passing null for an ordinary or dying field also removes an earlier binding, so this one
    // call both binds and unbinds.
    SetLookupField(Field && Field->GetLookup() && !Field->GetComponentState().Contains(csDestroying) ? Field
                                                                                                     : nullptr);
    if (TcxDBDataController* Controller = GetDBDataController()) CheckCircularLink(Controller->GetDataSource());
}

void TcxCustomDBLookupEditProperties::SetLookupField(TField* Value)
{
    // Changed comes here on each full pass. Leaving early for the same field keeps the columns and
    // keys from being reset each time.
    if (FLookupField == Value) return;
    FLookupField = Value;
    if (!Value) {
        FNotificator.reset();
        // Only the internal source is detached; a list source set from outside stays. The
        // controller has to let go before the source is freed below, or it would keep a dangling
        // pointer.
        if (TcxDBDataController* Controller = GetDBDataController())
            if (Controller->GetDataSource() == FLookupSource.get()) Controller->SetDataSource(nullptr);
        FLookupSource.reset();
        return;
    }
    FRetiredNotificator.reset();
    if (!FLookupSource) FLookupSource = std::make_unique<TDataSource>(nullptr);
    // A new notificator replaces the old one at each binding, so the previously bound field is no
    // longer watched.
    FNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
    FNotificator->OnFreeNotification = [this](TComponent*) { LookupFieldFreed(); };
    FNotificator->AddSender(Value);
    // The dataset is set first, so the controller finds it in place when it receives the source.
    FLookupSource->SetDataSet(Value->GetLookupDataSet());
    TcxDBDataController* Controller = GetDBDataController();
    if (!Controller) return;
    // FLookupField is already set, so without this flag the setters below would raise the error
    // for properties defined by a lookup field.
    FSyncing = true;
    auto Done = guard::on_exit([this] { FSyncing = false; });
    Controller->SetDataSource(FLookupSource.get());
    // Columns chosen earlier are kept if one of them shows the result field; otherwise the list is
    // reduced to that field.
    if (IndexOfListColumnField(Value->LookupResultField) < 0) SetListFieldNames(Value->LookupResultField);
    SetKeyFieldNames(Value->LookupKeyFields);
    SetListFieldIndex(0);
}

void TcxCustomDBLookupEditProperties::CheckResultFieldColumn()
{
    if (IsBoundToLookupField() && !FLookupField->LookupResultField.empty())
        AddListColumnForField(FLookupField->LookupResultField);
}

void TcxCustomDBLookupEditProperties::LookupFieldFreed()
{
    // The field is going: it no longer binds the settings.
    // Its notificator is still telling: it is freed with the next binding.
    FRetiredNotificator = std::move(FNotificator);
    // FNotificator was emptied by the move, so the reset inside this call cannot destroy the
    // notificator whose callback is running.
    SetLookupField(nullptr);
    // Looks for a binding again, since the edited field may by now be another one; a field marked
    // as being destroyed is turned down.
    CheckLookupField();
}

TDataSet* TcxCustomDBLookupEditProperties::GetListDataSet()
{
    TcxDBDataController* Controller = GetDBDataController();
    return Controller ? Controller->GetDataSet() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetDisplayField()
{
    const int Column = GetDisplayColumnIndex();
    return Column >= 0 ? GetListColumnField(Column) : nullptr;
}

// True when key and text are the same thing: the list style is lsEditList, there is a single key
// field, and the display column shows that very field. With key "Code" and display field "Code",
// the typed text can serve as the value.
bool TcxCustomDBLookupEditProperties::IsEditValueDisplayText()
{
    if (GetDropDownListStyle() != lsEditList) return false;
    const String Keys = GetKeyFieldNames();
    if (DBLookupKeyFieldCount(Keys) != 1 || !GetListDataSet()) return false;
    TField* Display = GetDisplayField();
    return Display && Display == GetListDataSet()->FindField(Keys);
}

bool TcxCustomDBLookupEditProperties::IsIncrementalFilteringActive()
{
    // Grid mode turns filtering off whatever the inherited setting says; FindByText searches the
    // dataset there.
    return !GetGridMode() && TcxCustomLookupEditProperties::IsIncrementalFilteringActive();
}

void TcxCustomDBLookupEditProperties::LockDataChanges()
{
    TcxCustomLookupEditProperties::LockDataChanges();
    TcxDBDataController* Controller = GetDBDataController();
    if (Controller && Controller->IsGridMode()) {
        // Counts the locate brackets opened here, so that unlocking can close the same number even
        // if grid mode is switched off in between.
        ++FGridModeLockCount;
        Controller->GetProvider()->BeginLocate();
    }
}

void TcxCustomDBLookupEditProperties::UnlockDataChanges()
{
    TcxDBDataController* Controller = GetDBDataController();
    // Tests the count, not the current mode, and closes the bracket before the base lock, the
    // reverse of the order in LockDataChanges.
    if (FGridModeLockCount > 0 && Controller) {
        Controller->GetProvider()->EndLocate();
        --FGridModeLockCount;
    }
    TcxCustomLookupEditProperties::UnlockDataChanges();
}

// Outside grid mode the inherited search is used. In grid mode the dataset itself is searched, and
// the result is the controller's focused record index, or -1 when nothing matches.
int TcxCustomDBLookupEditProperties::FindByText(int ColumnIndex, const String& Text, bool PartialCompare)
{
    TcxDBDataController* Controller = GetDBDataController();
    if (!Controller || !Controller->IsGridMode())
        return TcxCustomLookupEditProperties::FindByText(ColumnIndex, Text, PartialCompare);
    TDataSet* DataSet = GetListDataSet();
    TField* Field = GetListColumnField(ColumnIndex);
    if (!DataSet || !DataSet->GetActive() || !Field) return -1;
    bool Found = false;
    // The search moves the dataset's cursor, so it runs under the lock; the inner block releases
    // the lock before the result is read.
    LockDataChanges();
    {
        auto Unlock = guard::on_exit([this] { UnlockDataChanges(); });
        try {
            TLocateOptions Options{loCaseInsensitive};
            // With a partial comparison "Sm" finds "Smith"; without it the whole text must match.
            // Case is ignored both ways.
            if (PartialCompare) Options.Include(loPartialKey);
            Found = DataSet->Locate(Field->GetFieldName(), Variant(Text), Options);
        } catch (const EVariantError&) {
        } catch (const EDatabaseError&) {
        }
    }
    if (!Found) return -1;
    // Brings the controller's window to the record the dataset now stands on; the focused index
    // read next would otherwise not be tied to the match.
    Controller->DBProvider()->WindowFollowsDataSet();
    return Controller->GetFocusedRecordIndex();
}

String TcxCustomDBLookupEditProperties::GetDisplayText(const Variant& Key)
{
    TcxDBDataController* Controller = GetDBDataController();
    const int Column = GetDisplayColumnIndex();
    if (!Controller || Column < 0) return String();
    if (FDisplayTextCache) {
        int Index = 0;
        // On a miss, Index is the position later handed to Insert, so the code in between must not
        // alter the cached list.
        if (FDisplayTextCache->Find(Key, Index)) return FDisplayTextCache->GetItem(Index).DisplayText;
        String Text;
        TDataSet* DataSet = GetListDataSet();
        TField* Display = GetDisplayField();
        // A null or empty key skips the dataset search and is stored with an empty text.
        if (DataSet && DataSet->GetActive() && Display && !VarIsNull(Key) && !VarIsEmpty(Key)) {
            LockDataChanges();
            auto Unlock = guard::on_exit([this] { UnlockDataChanges(); });
            try {
                // The text is read at once, while the dataset still stands on the located record
                // and the lock is held. A conversion or dataset error leaves it empty.
                if (DataSet->Locate(GetKeyFieldNames(), Key, TLocateOptions())) Text = Display->GetDisplayText();
            } catch (const EVariantError&) {
            } catch (const EDatabaseError&) {
            }
        }
        // A key that names no record is remembered too: it is not asked again.
        FDisplayTextCache->Insert(Index, Key, Text);
        return Text;
    }
    int Record = -1;
    try {
        // Without the cache the key is looked up among the controller's records. A key that cannot
        // be compared counts as not found and gives an empty text.
        Record = Controller->FindRecordIndexByKey(Key);
    } catch (const EVariantError&) {
        Record = -1;
    }
    return Record < 0 ? String() : Controller->GetDisplayText(Record, GetColumnItemIndex(Column));
}

Variant TcxCustomDBLookupEditProperties::GetNullKey()
{
    const int Count = DBLookupKeyFieldCount(GetKeyFieldNames());
    // A compound key needs one null per field: "Company;Code" gives an array of two nulls, while
    // one field or none gives a plain Null.
    if (Count < 2) return Null();
    return VarArrayOf(std::vector<Variant>(static_cast<size_t>(Count), Null()));
}

TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment()
{
    TField* Display = GetDisplayField();
    return Display ? Display->GetAlignment() : TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

int TcxCustomDBLookupEditProperties::GetDefaultMaxLength()
{
    TField* Display = GetDisplayField();
    // The limit follows the list field whose text is shown, not the key field that holds the
    // value.
    return Display ? Display->GetSize() : TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

bool TcxCustomDBLookupEditProperties::IsValidChar(char32_t Key)
{
    TField* Display = GetDisplayField();
    // The display field decides which characters may be typed, so a numeric list field can turn
    // letters away.
    return Display ? Display->IsValidChar(Key) : TcxCustomLookupEditProperties::IsValidChar(Key);
}

// ---- lookup data ------------------------------------------------------------------------------

TcxCustomDBLookupEditProperties* TcxCustomDBLookupEditLookupData::DBProperties()
{
    return static_cast<TcxCustomDBLookupEditProperties*>(Properties());
}

void TcxCustomDBLookupEditLookupData::SetCurrentKeyByRecordIndex(int RecordIndex)
{
    TcxDBDataController* Controller = DBProperties()->GetDBDataController();
    // A negative index means that no record is chosen, and it stores Null as the current key.
    StoreKey(RecordIndex < 0 || !Controller ? Null() : Controller->GetRecordKey(RecordIndex));
}

void TcxCustomDBLookupEditLookupData::SyncGridWithCurrentKey()
{
    TcxCustomDBLookupEditProperties* P = DBProperties();
    TcxDBDataController* Controller = P->GetDBDataController();
    if (!Controller) return;
    // Locating moves the grid's record, so data changes are held back until the guard releases
    // them.
    P->LockDataChanges();
    auto Unlock = guard::on_exit([P] { P->UnlockDataChanges(); });
    try {
        // Conversion and dataset errors are swallowed: a key that the list cannot search for ends
        // the synchronisation without disturbing the editor.
        Controller->LocateByKey(GetCurrentKey());
    } catch (const EVariantError&) {
    } catch (const EDatabaseError&) {
    }
}

// ---- the editor -------------------------------------------------------------------------------

TcxCustomDBLookupEditProperties* TcxCustomDBLookupEdit::GetActiveProperties()
{
    return static_cast<TcxCustomDBLookupEditProperties*>(TcxCustomLookupEdit::GetActiveProperties());
}

// Index is a record index in the controller; a negative one, or a missing controller, gives Null.
Variant TcxCustomDBLookupEdit::ItemIndexToLookupKey(int Index)
{
    TcxDBDataController* Controller = GetActiveProperties()->GetDBDataController();
    return Index < 0 || !Controller ? Null() : Controller->GetRecordKey(Index);
}

// Works in the opposite direction to ItemIndexToLookupKey: it takes a key value and returns the
// record index, or -1 when there is no controller or the value cannot be compared with the keys.
// Other exceptions reach the caller.
int TcxCustomDBLookupEdit::EditValueToLookupKey(const Variant& Value)
{
    TcxDBDataController* Controller = GetActiveProperties()->GetDBDataController();
    if (!Controller) return -1;
    try {
        return Controller->FindRecordIndexByKey(Value);
    } catch (const EVariantError&) {
        return -1;
    }
}

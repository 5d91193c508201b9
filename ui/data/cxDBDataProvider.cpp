// The dataset-bound provider and its data link: edits go through the
// dataset, and what the dataset does by itself comes back to the controller.

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDataUtils.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxVariants.h"

namespace {

// Every dataset-bound provider, in order of creation: providers of one
// dataset coordinate their reloads through it. Never freed: a provider kept
// by an object that outlives this function's statics (freed at exit after
// them) still takes itself off the list.
std::vector<TcxDBDataProvider*>& Providers()
{
    static auto* list = new std::vector<TcxDBDataProvider*>;
    return *list;
}

bool IsEditingState(TDataSet* ADataSet)
{
    if (!ADataSet) return false;
    TDataSetState state = ADataSet->GetState();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

}  // namespace

// ---- fields ----------------------------------------------------------------------------

TcxDBDataField::~TcxDBDataField()
{
    // Leaves the list while still whole: the controller and the field that
    // takes its definition over see its dataset field and sub-fields.
    if (GetOwnerList()) GetOwnerList()->FieldRemoving(this);
}

bool TcxDBDataField::IsLookup() const { return GetTField() && GetTField()->GetLookup(); }

bool TcxDBDataField::CanModify(TcxEditValueSource ASource) const
{
    // The fields of several names are edited one by one, not through their sum.
    if (IsMultiName()) return false;
    TField* field = GetTField();
    if (!field) return TcxCustomDataField::CanModify(ASource);
    // A lookup field is changed through its key fields only.
    const std::vector<TcxDBDataField*>& keys = GetKeySubFields();
    if (IsLookup())
        return ASource == evsKey && !keys.empty() &&
               std::all_of(keys.begin(), keys.end(), [](const TcxDBDataField* f) { return f->CanModify(evsValue); });
    return CanEditField(field, ASource == evsValue) || static_cast<bool>(field->OnSetText);
}

bool TcxDBDataField::IsUnbound() const { return !GetInternal() && FieldName.empty() && !GetTField() && GetDefinition(); }

void TcxDBDataField::TakeOverDefinition(TcxCustomDataField* ASource)
{
    TcxCustomDataField::TakeOverDefinition(ASource);
    auto* source = dynamic_cast<TcxDBDataField*>(ASource);
    if (!source) return;
    BoundField = source->BoundField;
    source->BoundField = nullptr;
    OwnKeySubFields.swap(source->OwnKeySubFields);
    source->OwnKeySubFields.clear();
    for (TcxDBDataField* key : OwnKeySubFields) key->KeyParent = this;
}

// ---- provider -------------------------------------------------------------------------

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* AController)
    : TcxCustomDataProvider(AController), FDataLink(std::make_unique<TcxDBDataLink>(this))
{
    Providers().push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider()
{
    auto& list = Providers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    for (TcxDBDataProvider* p : list) p->FListeners.erase(std::remove(p->FListeners.begin(), p->FListeners.end(), this), p->FListeners.end());
    FDataLink->SetDataSource(nullptr);
}

TcxDBDataController* TcxDBDataProvider::DBController() const { return static_cast<TcxDBDataController*>(FController); }

void TcxDBDataProvider::SetDataSource(TDataSource* AValue)
{
    if (FDataLink->GetDataSource() == AValue) return;
    FDataLink->SetDataSource(AValue);
    if (!AValue) FController->ActiveChanged(false);
    DBController()->DataSourceChanged();
}

bool TcxDBDataProvider::IsGridMode() const
{
    TDataSet* ds = GetDataSet();
    // A grouped view needs every record, and a pattern shows none.
    return DBController()->GetDataModeController()->GetGridMode() && !(ds && ds->IsUniDirectional()) &&
           !NeedsAllRecords && !FController->IsPattern();
}

bool TcxDBDataProvider::IsDataSetBrowsable() const
{
    TDataSet* ds = GetDataSet();
    return ds && ds->GetState() != dsInactive;
}

bool TcxDBDataProvider::IsActive() const
{
    TDataSet* ds = GetDataSet();
    return ds && ds->GetActive();
}

bool TcxDBDataProvider::IsSyncMode() const
{
    if (!IsActive() || !DBController()->GetDataModeController()->GetSyncMode()) return false;
    // A grid-mode clone in SQL mode follows the query only while the query
    // holds its master's rows; the cursor is another clone's otherwise.
    return !DBController()->IsGridModeSQLDetail() || IsDataSetCurrent();
}

bool TcxDBDataProvider::IsDataSetCurrent() const
{
    TcxDBDataController* c = DBController();
    if (!c->GetDataModeController()->DetailInSQLMode || !c->IsKeyedClone()) return true;
    return !(c->IsGridMode() && FDetachedWindow) && c->IsDetailQueryCurrent();
}

bool TcxDBDataProvider::CanRecreateFields() const
{
    TDataSet* ds = GetDataSet();
    return ds && ds->GetFieldCount() > 0;
}

bool TcxDBDataProvider::IsBOF() const { return !GetDataSet() || GetDataSet()->GetBOF() || !FDataLink->GetActive(); }
bool TcxDBDataProvider::IsEOF() const { return !GetDataSet() || GetDataSet()->GetEOF() || !FDataLink->GetActive(); }

bool TcxDBDataProvider::IsEditing() const
{
    if (IsUnboundEditing()) return TcxCustomDataProvider::IsEditing();
    return IsEditingState(GetDataSet());
}

bool TcxDBDataProvider::IsInserting() const
{
    if (IsUnboundEditing()) return TcxCustomDataProvider::IsInserting();
    return GetDataSet() && GetDataSet()->GetState() == dsInsert;
}

bool TcxDBDataProvider::IsModified() const { return RecordModified || IsDataSetModified(); }

bool TcxDBDataProvider::IsDataSetModified() const
{
    TDataSet* ds = GetDataSet();
    if (!ds || !ds->GetModified()) return false;
    if (AssignedFields.empty()) return true;
    // Values the controller filled in itself do not make a new row worth
    // keeping; a value that differs from them does.
    for (int i = 0; i < ds->GetFieldCount(); ++i) {
        TField* field = ds->Fields(i);
        auto it = std::find_if(AssignedFields.begin(), AssignedFields.end(),
                               [field](const auto& a) { return a.first == field; });
        Variant value;
        GetFieldVariant(field, value);
        if (it == AssignedFields.end()) {
            if (!VarIsNull(value)) return true;
        } else if (!VariantsEqual(value, it->second)) {
            return true;
        }
    }
    return false;
}

bool TcxDBDataProvider::CanModify()
{
    TDataSet* ds = GetDataSet();
    return IsActive() && ds->GetCanModify() && IsSyncMode();
}

bool TcxDBDataProvider::CanDelete() { return CanModify() && !GetDataSet()->IsEmpty(); }

void TcxDBDataProvider::SyncBeforeGridStep()
{
    if (IsGridMode()) DBController()->SyncDetailDataSet();
}

void TcxDBDataProvider::First()
{
    TcxCustomDataProvider::First();
    SyncBeforeGridStep();
    if (GetDataSet()) GetDataSet()->First();
}

void TcxDBDataProvider::Next()
{
    SyncBeforeGridStep();
    if (GetDataSet()) GetDataSet()->Next();
}

void TcxDBDataProvider::Prior()
{
    SyncBeforeGridStep();
    if (GetDataSet()) GetDataSet()->Prior();
}

void TcxDBDataProvider::Last()
{
    SyncBeforeGridStep();
    if (GetDataSet()) GetDataSet()->Last();
}

void TcxDBDataProvider::MoveBy(int ADistance)
{
    SyncBeforeGridStep();
    if (GetDataSet()) GetDataSet()->MoveBy(ADistance);
}

void TcxDBDataProvider::Scroll(int ADistance)
{
    TDataSet* ds = GetDataSet();
    if (!IsGridMode() || ADistance == 0 || !IsActive()) return;
    SyncBeforeGridStep();
    if (!IsActive()) return;
    // A page up starts from the window's first row, a page down from its last.
    const int active = FDataLink->GetActiveRecord();
    ds->MoveBy(ADistance < 0 ? ADistance - active : ADistance + FDataLink->GetRecordCount() - active - 1);
}

// ---- grid mode ----------------------------------------------------------------------------

int TcxDBDataProvider::GetGridModeBufferCount() const
{
    const int count = DBController()->GetDataModeController()->GetGridModeBufferCount();
    return count != 0 ? count : DBController()->GetDefaultGridModeBufferCount();
}

void TcxDBDataProvider::LoadGridModeBuffer()
{
    if (!FDataLink->GetActive() || !IsGridMode()) return;
    FDataLink->SetBufferCount(GetGridModeBufferCount());
    TcxDataStorage* storage = FController->GetStorage();
    storage->SetRecordCount(0);
    storage->SetRecordCount(FDataLink->GetRecordCount());
    CurrentRecord = FDataLink->GetActiveRecord();
}

void TcxDBDataProvider::UpdateGridModeBuffer()
{
    if (!FDataLink->GetActive() || !IsGridMode()) return;
    FDataLink->SetBufferCount(GetGridModeBufferCount());
    CurrentRecord = FDataLink->GetActiveRecord();
    // The same number of rows: only the values under them changed.
    if (FController->GetRecordCount() == FDataLink->GetRecordCount() && !InInsert) {
        if (!IsInserting()) FController->DataChanged(ckRecord, -1, -1);
        FController->UpdateFocusing();
    } else {
        FController->DataChanged(ckTotal, -1, -1);
    }
}

namespace {

// Reads from buffer row ARow of the link's window, the current row afterwards.
template <typename F>
auto ReadBufferRow(TDataLink* ALink, int ARow, F ARead)
{
    const int active = ALink->GetActiveRecord();
    ALink->SetActiveRecord(ARow);
    auto restore = guard::on_exit([&] { ALink->SetActiveRecord(active); });
    return ARead();
}

}  // namespace

// ---- a window kept while another clone has the query ----------------------------------------

void TcxDBDataProvider::DetachWindow()
{
    TDataSet* ds = GetDataSet();
    if (FDetachedWindow || !ds || !FDataLink->GetActive()) return;
    auto copy = std::make_unique<TDetachedWindow>();
    std::vector<TField*> columns;
    TcxCustomDataFieldList* fields = FController->GetFields();
    for (int i = 0; i < fields->Count(); ++i) {
        auto* field = dynamic_cast<TcxDBDataField*>(fields->Fields(i));
        TField* f = field ? field->GetTField() : nullptr;
        if (!f || std::find(columns.begin(), columns.end(), f) != columns.end()) continue;
        columns.push_back(f);
        copy->Names.push_back(AnsiUpperCase(f->GetFieldName()));
    }
    const int rows = IsGridMode() ? std::min(FDataLink->GetRecordCount(), FController->GetRecordCount()) : 0;
    for (int row = 0; row < rows; ++row)
        ReadBufferRow(FDataLink.get(), row, [&] {
            std::vector<Variant> values(columns.size());
            std::vector<String> texts(columns.size());
            for (size_t i = 0; i < columns.size(); ++i) {
                GetFieldVariant(columns[i], values[i]);
                texts[i] = columns[i]->GetDisplayText();
            }
            copy->Values.push_back(std::move(values));
            copy->Texts.push_back(std::move(texts));
            copy->Bookmarks.push_back(ds->GetBookmarkStr());
            return 0;
        });
    copy->ActiveRow = FDataLink->GetActiveRecord();
    const int recNo = rows > 0 && ds->IsSequenced() ? ds->GetRecNo() : -1;
    copy->FirstRecNo = recNo > 0 ? recNo - copy->ActiveRow : -1;
    FDetachedWindow = std::move(copy);
}

void TcxDBDataProvider::ReattachWindow()
{
    std::unique_ptr<TDetachedWindow> copy = std::move(FDetachedWindow);
    TDataSet* ds = GetDataSet();
    if (!copy || !ds || !ds->GetActive() || ds->IsEmpty() || copy->FirstRecNo < 1 || copy->Values.empty()) return;
    const int rows = static_cast<int>(copy->Values.size());
    // To the row that ended the window, which the window then ends with, and
    // back to the row that was current: the rows stand where they stood, so a
    // record index of the copy is the same record of the query. The views on
    // the dataset take this for a part of opening it again.
    InDetailFirst = true;
    auto done = guard::on_exit([&] { InDetailFirst = false; });
    ds->First();
    ds->MoveBy(copy->FirstRecNo - 1 + rows - 1);
    ds->MoveBy(copy->ActiveRow - (rows - 1));
}

bool TcxDBDataProvider::FindDetachedCell(int ARecordIndex, TcxDBDataField* AField, size_t& ARow,
                                         size_t& AColumn) const
{
    if (ARecordIndex < 0 || static_cast<size_t>(ARecordIndex) >= FDetachedWindow->Values.size()) return false;
    TField* field = AField->GetTField();
    if (!field) return false;
    const auto& names = FDetachedWindow->Names;
    auto it = std::find(names.begin(), names.end(), AnsiUpperCase(field->GetFieldName()));
    if (it == names.end()) return false;
    ARow = static_cast<size_t>(ARecordIndex);
    AColumn = static_cast<size_t>(it - names.begin());
    return true;
}

Variant TcxDBDataProvider::GetGridModeValue(int ARecordIndex, TcxDBDataField* AField)
{
    if (FDetachedWindow) {
        size_t row, column;
        return FindDetachedCell(ARecordIndex, AField, row, column) ? FDetachedWindow->Values[row][column] : Null();
    }
    Variant value;
    auto read = [&] {
        GetFieldVariant(AField->GetTField(), value);
        return 0;
    };
    if (ARecordIndex >= 0 && ARecordIndex < FDataLink->GetRecordCount())
        ReadBufferRow(FDataLink.get(), ARecordIndex, read);
    else if (IsInserting() || IncrementalSearching)
        read();
    else
        value = Null();
    return value;
}

String TcxDBDataProvider::GetGridModeDisplayText(int ARecordIndex, TcxDBDataField* AField)
{
    if (FDetachedWindow) {
        size_t row, column;
        return FindDetachedCell(ARecordIndex, AField, row, column) ? FDetachedWindow->Texts[row][column] : String();
    }
    TField* field = AField->GetTField();
    if (ARecordIndex >= 0 && ARecordIndex < FDataLink->GetRecordCount())
        return ReadBufferRow(FDataLink.get(), ARecordIndex, [&] { return field->GetDisplayText(); });
    if (IsInserting() || IncrementalSearching) return field->GetDisplayText();
    return String();
}

TBookmarkStr TcxDBDataProvider::GetBufferRowBookmark(int ARow)
{
    TDataSet* ds = GetDataSet();
    if (FDetachedWindow)
        return ARow >= 0 && static_cast<size_t>(ARow) < FDetachedWindow->Bookmarks.size()
                   ? FDetachedWindow->Bookmarks[static_cast<size_t>(ARow)]
                   : TBookmarkStr();
    if (!ds || ARow < 0 || ARow >= FDataLink->GetRecordCount()) return TBookmarkStr();
    return ReadBufferRow(FDataLink.get(), ARow, [&] { return ds->GetBookmarkStr(); });
}

bool TcxDBDataProvider::SearchDataSet(const String& AText, bool AForward, bool ANext)
{
    TDataSet* ds = GetDataSet();
    TcxCustomDataController* c = FController;
    auto* field = static_cast<TcxDBDataField*>(c->SearchField);
    if (IsEditing() || !ds || !ds->GetActive() || ds->IsEmpty() || !field || !field->GetTField()) return false;
    auto matches = [&] {
        IncrementalSearching = true;
        auto done = guard::on_exit([&] { IncrementalSearching = false; });
        return DataCompareText(GetGridModeDisplayText(-1, field), AText, true);
    };
    if (!ANext && matches()) {
        c->UpdateFocusing();
        return true;
    }
    bool found = false;
    {
        LockNotifications();
        auto unlock = guard::on_exit([&] { UnlockNotifications(); });
        SaveDataSetPosition();
        const TBookmarkStr start = FSavedBookmark;
        auto step = [&] {
            if (AForward)
                ds->Next();
            else
                ds->Prior();
        };
        // A first search goes round once, back to where it started; a search
        // for the next match ends at the last record in its direction.
        bool wrapped = false;
        step();
        for (;;) {
            if (AForward ? ds->GetEOF() : ds->GetBOF()) {
                if (ANext || wrapped) break;
                wrapped = true;
                if (AForward)
                    ds->First();
                else
                    ds->Last();
            }
            if (wrapped && ds->GetBookmarkStr() == start) break;
            if (matches()) {
                found = true;
                break;
            }
            step();
        }
        if (!found) RestoreDataSetPosition();
    }
    // The cursor walked while the notifications were held, and the window
    // with it (also when it went back): the rows and the focus follow now.
    FDataLink->DataSetChanged();
    if (found) c->AddChange(cfLayout);
    return found;
}

// ---- smart refresh ------------------------------------------------------------------------

bool TcxDBDataProvider::SyncAfterPost()
{
    TcxDBDataController* c = DBController();
    int record = UpdatingRecord;
    const bool inserting = UpdatingInserting;
    const Variant keyBefore = UpdatingKeyBefore;
    UpdatingRecord = cxNullEditingRecordIndex;
    UpdatingInserting = false;
    UpdatingKeyBefore = Variant();
    TDataSet* ds = GetDataSet();
    if (record < 0 || record >= c->GetRecordCount() || !ds || ds->IsEmpty()) return false;
    c->BeginUpdate();
    auto done = guard::on_exit([&] { c->EndUpdate(); });
    const Variant key = c->GetRecordKey(record);
    const Variant dataSetKey = c->GetDataSetKeyValue();
    std::vector<TField*> keyFields;
    c->GetKeyTFields(keyFields);
    // A key the database fills in on post (an autoincrement) is the new
    // record's own, as long as no other stored record has it.
    const bool assignedKey = inserting && VarIsNull(key) && keyFields.size() == 1 &&
                             keyFields[0]->GetDataType() == ftAutoInc && c->FindRecordIndexByKey(dataSetKey) < 0;
    // A cancelled edit of the key leaves the dataset on the key the record
    // had: the record is still there, only the typed key was never posted.
    const bool keyGivenUp = !inserting && !VarIsEmpty(keyBefore) && SameVariants(keyBefore, dataSetKey) &&
                            c->FindRecordIndexByKey(dataSetKey) < 0;
    if (SameVariants(key, dataSetKey) || assignedKey || keyGivenUp) {
        c->RereadRecord(record);
    } else {
        // The dataset moved off the record (it left the dataset, or a new
        // row was given up): the stored record goes.
        const int holder = c->FindRecordIndexByKey(key);
        if (holder < 0 || holder == record) c->DeleteRecord(record);
        c->UpdateFocusing();
    }
    return true;
}

void TcxDBDataProvider::SaveDataSetPosition()
{
    TDataSet* ds = GetDataSet();
    FSavedBookmark = ds && ds->GetActive() && !ds->IsEmpty() ? ds->GetBookmarkStr() : TBookmarkStr();
}

void TcxDBDataProvider::RestoreDataSetPosition()
{
    TDataSet* ds = GetDataSet();
    if (!ds || FSavedBookmark.empty()) return;
    // Going back is best effort: a record that went away meanwhile, or a
    // dataset that cannot go back from its end, leaves the cursor on the
    // first record rather than past the last.
    try {
        if (ds->BookmarkValid(TBookmark(FSavedBookmark.begin(), FSavedBookmark.end()))) ds->SetBookmarkStr(FSavedBookmark);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        if (ds->GetEOF()) ds->First();
    }
}

void TcxDBDataProvider::LockNotifications()
{
    TDataSet* ds = GetDataSet();
    // A pending edit is posted, not thrown away; when it cannot be posted the
    // lock is refused and the edit stays.
    if (ds && ds->GetActive() && IsEditingState(ds)) ds->Post();
    TcxCustomDataProvider::LockNotifications();
    if (ds) ds->DisableControls();
}

void TcxDBDataProvider::UnlockNotifications()
{
    if (TDataSet* ds = GetDataSet()) ds->EnableControls();
    TcxCustomDataProvider::UnlockNotifications();
    if (NotifyLockCount == 0) NotifyListeners();
}

std::vector<TcxDBDataProvider*> TcxDBDataProvider::OtherProviders() const
{
    std::vector<TcxDBDataProvider*> others;
    for (TcxDBDataProvider* p : Providers())
        if (p != this && GetDataSet() && p->GetDataSet() == GetDataSet()) others.push_back(p);
    return others;
}

bool TcxDBDataProvider::IsDetailFirstRunning() const
{
    if (InDetailFirst) return true;
    for (TcxDBDataProvider* p : OtherProviders())
        if (p->InDetailFirst) return true;
    return false;
}

bool TcxDBDataProvider::DeferToLockedProvider()
{
    for (TcxDBDataProvider* p : Providers()) {
        if (p == this || p->GetDataSet() != GetDataSet() || p->NotifyLockCount == 0) continue;
        // A provider reading the records moves the cursor and puts it back:
        // nothing changed for the others.
        if (p->ReadingWalk) return true;
        if (std::find(p->FListeners.begin(), p->FListeners.end(), this) == p->FListeners.end())
            p->FListeners.push_back(this);
        return true;
    }
    return false;
}

void TcxDBDataProvider::NotifyListeners()
{
    std::vector<TcxDBDataProvider*> listeners;
    listeners.swap(FListeners);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->FDataLink->DataSetChanged();
}

void TcxDBDataProvider::MirrorInsert()
{
    InMirror = true;
    auto done = guard::on_exit([&] { InMirror = false; });
    // The dataset does not tell an append from an insert at the last row:
    // a new row at the end, or with the cursor on the last record, is appended.
    const bool atEnd = GetDataSet()->GetEOF() || CurrentRecord >= FController->GetRecordCount() - 1;
    RunInsert(InInsert ? InsertAppend : atEnd);
}

void TcxDBDataProvider::RunDataSetInsert(bool AAppend)
{
    TDataSet* ds = GetDataSet();
    if (IsEditingState(ds)) {
        FController->CheckBrowseMode();
        if (IsEditingState(ds)) FDataLink->UpdateRecord();
    }
    // A detail's new row goes into the query of its own master row.
    DBController()->SyncDetailDataSet();
    InInsert = true;
    InsertAppend = AAppend;
    auto done = guard::on_exit([&] { InInsert = false; });
    if (AAppend)
        ds->Append();
    else
        ds->Insert();
    if (ds->GetState() == dsInsert && !InsertMode) MirrorInsert();
}

void TcxDBDataProvider::Insert()
{
    if (IsUnboundEditing()) {
        TcxCustomDataProvider::Insert();
        return;
    }
    RunDataSetInsert(false);
}

void TcxDBDataProvider::Append()
{
    if (IsUnboundEditing()) {
        TcxCustomDataProvider::Append();
        return;
    }
    RunDataSetInsert(true);
}

void TcxDBDataProvider::Edit()
{
    if (IsUnboundEditing()) {
        TcxCustomDataProvider::Edit();
        return;
    }
    // A clone in SQL mode whose master's rows are not in the query has none
    // of its own under the cursor: the row there is another clone's.
    if (DBController()->IsDetailOutOfSync()) return;
    GetDataSet()->Edit();
}

void TcxDBDataProvider::Post()
{
    if (IsUnboundEditing()) {
        TcxCustomDataProvider::Post();
        return;
    }
    // A new row that holds nothing of the user's is not kept.
    if (IsInserting() && !IsModified()) {
        Cancel();
        return;
    }
    GetDataSet()->CheckBrowseMode();
    if (ReloadPending) {
        ReloadPending = false;
        FController->DataChanged(ckTotal, -1, -1);
    }
}

void TcxDBDataProvider::Cancel()
{
    if (IsUnboundEditing()) {
        TcxCustomDataProvider::Cancel();
        return;
    }
    FController->DoBeforeCancel();
    GetDataSet()->Cancel();
    FController->DoAfterCancel();
}

void TcxDBDataProvider::PostEditingData()
{
    FDataLink->UpdateRecord();
    ResetChanging();
}

bool TcxDBDataProvider::CanInitEditing(int ARecordIndex)
{
    if (IsUnboundEditing()) return TcxCustomDataProvider::CanInitEditing(ARecordIndex);
    InCanInitEditing = true;
    auto done = guard::on_exit([&] { InCanInitEditing = false; });
    TcxCustomDataController* c = FController;
    if (c->GetUseNewItemRowForEditing() && c->IsNewItemRowFocused() && !IsInserting()) {
        c->Insert();
    } else {
        if (ARecordIndex >= 0 && !IsEditingState(GetDataSet())) c->CanFocusRecord(ARecordIndex);
        // Focusing a record brings its clone's query back; without one the
        // row under the cursor may be another clone's. (A new row of its own
        // insert is its own.)
        if (!InsertMode && DBController()->IsDetailOutOfSync()) return false;
        if (!FDataLink->Edit()) return false;
    }
    SetChanging();
    return true;
}

Variant TcxDBDataProvider::GetEditValue(int ARecordIndex, TcxCustomDataField* AField, TcxEditValueSource ASource)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    TField* f = field->GetTField();
    if (!f) return TcxCustomDataProvider::GetEditValue(ARecordIndex, AField, ASource);
    if (ASource == evsText) return !f->IsNull() || f->OnGetText ? Variant(f->GetText()) : Null();
    if (ASource == evsKey && field->IsLookup()) {
        Variant key;
        GetFieldListValue(GetDataSet(), LookupKeyTFields(field), key);
        return key;
    }
    Variant value;
    GetFieldVariant(f, value);
    return value;
}

bool TcxDBDataProvider::SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                     TcxEditValueSource ASource)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    TField* f = field->GetTField();
    if (!f) {
        if (field->IsUnbound()) return TcxCustomDataProvider::SetEditValue(ARecordIndex, AField, AValue, ASource);
        return false;
    }
    if (ASource == evsKey && field->IsLookup())
        SetFieldListValue(GetDataSet(), LookupKeyTFields(field), AValue);
    else if (ASource == evsText || f->OnSetText)
        f->SetText(VarToStr(AValue));
    else
        SetFieldVariant(f, AValue);
    return true;
}

void TcxDBDataProvider::AssignItemValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    TField* f = field->GetTField();
    if (!f) {
        TcxCustomDataProvider::AssignItemValue(ARecordIndex, AField, AValue);
        return;
    }
    // A lookup field takes the value as its key, in its key fields.
    std::vector<TField*> fields{f};
    if (field->IsLookup() && !field->GetKeySubFields().empty()) {
        fields = LookupKeyTFields(field);
        SetFieldListValue(GetDataSet(), fields, AValue);
    } else {
        SetFieldVariant(f, AValue);
    }
    for (TField* assigned : fields) {
        Variant stored;
        GetFieldVariant(assigned, stored);
        AssignedFields.emplace_back(assigned, stored);
    }
}

std::vector<TField*> TcxDBDataProvider::LookupKeyTFields(TcxDBDataField* AField) const
{
    std::vector<TField*> fields;
    TDataSet* ds = GetDataSet();
    for (const String& name : SplitFieldNameList(AField->GetTField()->KeyFields))
        if (TField* f = ds ? ds->FindField(name) : nullptr) fields.push_back(f);
    return fields;
}

void TcxDBDataProvider::InitInsertingRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues)
{
    AssignedFields.clear();
    TcxCustomDataProvider::InitInsertingRecord(ARecordIndex, AGroupValues);
    // A new row of a detail belongs to its master record.
    if (FController->GetOptions().Contains(dcoAssignMasterDetailKeys)) DBController()->AssignMasterKeys(AssignedFields);
    DBController()->RereadEditingRecord();
}

void TcxDBDataProvider::DeleteFocused()
{
    TDataSet* ds = GetDataSet();
    const int record = FController->GetFocusedRecordIndex();
    if (!ds || record < 0) return;
    DBController()->GotoDataSetRecord(record);
    ds->Delete();
}

void TcxDBDataProvider::DeleteSelection()
{
    TDataSet* ds = GetDataSet();
    TcxDBDataController* c = DBController();
    if (!IsGridMode() || !ds || c->IsSingleSelect()) {
        TcxCustomDataProvider::DeleteSelection();
        return;
    }
    // The selected records are bookmarks, most of them outside the window.
    TcxDBDataSelection* selection = c->DBSelection();
    std::vector<TBookmarkStr> marks;
    for (int i = 0; i < selection->BookmarkCount(); ++i) marks.push_back(selection->Bookmarks(i));
    ds->DisableControls();
    auto enable = guard::on_exit([&] { ds->EnableControls(); });
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (BookmarkValid(*it)) ds->DeleteRecordAt(TBookmark(it->begin(), it->end()));
}

bool TcxDBDataProvider::BookmarkValid(const TBookmarkStr& ABookmark) const
{
    TDataSet* ds = GetDataSet();
    return ds && ds->GetActive() && !ABookmark.empty() && ds->BookmarkValid(TBookmark(ABookmark.begin(), ABookmark.end()));
}

int TcxDBDataProvider::CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const
{
    TDataSet* ds = GetDataSet();
    if (!FDataLink->GetActive() || !ds) return -1;
    return ds->CompareBookmarks(TBookmark(ABookmark1.begin(), ABookmark1.end()),
                                TBookmark(ABookmark2.begin(), ABookmark2.end()));
}

void TcxDBDataProvider::DeleteRecords(const std::vector<int>& AList)
{
    TDataSet* ds = GetDataSet();
    if (!ds || AList.empty()) return;
    TcxDBDataController* c = DBController();
    std::vector<Variant> keys;
    if (c->IsKeyNavigation())
        for (int record : AList) keys.push_back(c->GetRecordKey(record));
    ds->DisableControls();
    auto enable = guard::on_exit([&] { ds->EnableControls(); });
    if (!keys.empty()) {
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            if (ds->Locate(c->GetKeyFieldNames(), *it, TLocateOptions())) ds->Delete();
        return;
    }
    if (IsGridMode()) {
        // Every delete moves the window: the rows are named by their
        // bookmarks before the first one goes.
        std::vector<TBookmarkStr> marks;
        for (int record : AList) marks.push_back(GetBufferRowBookmark(record));
        for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
            const TBookmark mark(it->begin(), it->end());
            if (!it->empty() && ds->BookmarkValid(mark)) ds->DeleteRecordAt(mark);
        }
        return;
    }
    // Without keys the records are found by position, from the last one up,
    // so that the positions of the ones still to go do not move.
    for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
        c->GotoDataSetRecord(*it);
        ds->Delete();
    }
}

// ---- data link ------------------------------------------------------------------------

void TcxDBDataLink::DataEvent(TDataEvent Event, intptr_t Info)
{
    // Rows may have come, gone or changed their keys with any news but a
    // move; the news that a walk is over, from a provider that only read
    // the records and put the cursor back, changes nothing.
    bool walked = false;
    if (Event == deDataSetChange)
        for (TcxDBDataProvider* p : Providers())
            walked = walked || (p->GetDataSet() == GetDataSet() && p->ReadingWalk);
    if (Event != deDataSetScroll && !walked) FProvider->DBController()->DetailRowsChanged();
    TDataLink::DataEvent(Event, Info);
}

void TcxDBDataLink::ActiveChanged()
{
    FProvider->DBController()->DetailRowsChanged();
    // A detail opening the shared dataset again for its master row: the
    // dataset is the same one, only its rows are another master's.
    if (FProvider->IsDetailFirstRunning()) return;
    FProvider->FController->ActiveChanged(GetActive());
    FProvider->ClearEditing();
    FProvider->DBController()->NoteActiveChanged();
}

void TcxDBDataLink::DataSetChanged()
{
    TcxDBDataProvider* p = FProvider;
    if (p->NotifyLockCount > 0 || p->InDataSetEvent || p->IsDetailFirstRunning()) return;
    if (p->DeferToLockedProvider()) return;
    if (p->DBController()->IsDetailOutOfSync()) return;
    // A locate moves the cursor and resyncs the dataset, its own included:
    // nothing changed but the position.
    for (TcxDBDataProvider* other : Providers())
        if (other->GetDataSet() == p->GetDataSet() && other->LocateDepth > 0) {
            DataSetScrolled(0);
            return;
        }
    p->InDataSetEvent = true;
    auto done = guard::on_exit([&] { p->InDataSetEvent = false; });
    TDataSet* ds = GetDataSet();
    TcxCustomDataController* c = p->FController;
    if (p->IsGridMode()) {
        c->BeginUpdate();
        auto end = guard::on_exit([&] { c->EndUpdate(); });
        p->UpdateGridModeBuffer();
        // Records deleted meanwhile leave the selection.
        if (TcxDBDataSelection* selection = p->DBController()->DBSelection();
            c->GetMultiSelect() && selection->DropInvalidBookmarks())
            selection->Changed();
        c->CheckBookmarkValid(-1);
        if (ds->GetState() == dsInsert && !p->InsertMode && !p->InMirror && p->IsSyncMode()) p->MirrorInsert();
        return;
    }
    if (!IsEditingState(ds)) {
        p->AssignedFields.clear();
        if (c->IsSmartRefresh() && p->SyncAfterPost())
            c->DataScrolled(0);
        else
            c->DataChanged(ckTotal, -1, -1);
    } else if (ds->GetState() == dsInsert && !p->InsertMode && !p->InMirror && p->IsSyncMode() &&
               p->FController->GetDetailMode() == dmNone) {
        // The views of a detail share its dataset: a new row belongs to the
        // one that made it, and reaches the others once posted.
        p->MirrorInsert();
    }
}

void TcxDBDataLink::DataSetScrolled(int ADistance)
{
    TcxDBDataProvider* p = FProvider;
    if (p->NotifyLockCount > 0 || p->LocateDepth > 0 || p->InDataSetEvent || p->IsDetailFirstRunning()) return;
    p->FController->DataScrolled(ADistance);
}

void TcxDBDataLink::EditingChanged()
{
    TcxDBDataProvider* p = FProvider;
    if (!p->IsSyncMode() || p->IsDetailFirstRunning() || p->DBController()->IsDetailOutOfSync()) return;
    TDataSet* ds = GetDataSet();
    if (GetActive() && IsEditingState(ds)) {
        if (ds->GetState() == dsEdit && p->EditedRecord == cxNullEditingRecordIndex) p->RunEdit();
    } else {
        if (p->EditedRecord != cxNullEditingRecordIndex && p->DBController()->IsSmartRefresh()) {
            p->UpdatingRecord = p->EditedRecord;
            p->UpdatingInserting = p->InsertMode;
            TcxCustomDataController* c = p->GetController();
            if (p->InsertMode && p->EditedRecord < 0 && p->EditedRecord == c->GetNewItemRecordIndex()) {
                // The row typed into the new-item row becomes a record of its
                // own now: the new-item row's buffer goes with the editing.
                c->BeginUpdate();
                auto done = guard::on_exit([&] { c->EndUpdate(); });
                p->UpdatingRecord = c->AppendRecord();
                c->AssignRecord(p->EditedRecord, p->UpdatingRecord);
            }
            p->UpdatingKeyBefore = p->SavedCopy != 0 ? p->DBController()->GetRecordKey(p->SavedCopy) : Variant();
        }
        p->ClearEditing();
        p->AssignedFields.clear();
    }
}

void TcxDBDataLink::LayoutChanged()
{
    if (FProvider->IsDetailFirstRunning()) return;
    // The rows of a kept window are not the dataset's now: only the fields
    // are bound anew, and the rows are read when the query is its own again.
    if (FProvider->IsWindowDetached()) {
        if (FProvider->NotifyLockCount == 0) FProvider->DBController()->UpdateFields();
        return;
    }
    if (GetDataSet() && GetDataSet()->GetState() == dsInsert) {
        DataSetChanged();
        return;
    }
    if (FProvider->NotifyLockCount == 0) FProvider->FController->LayoutChanged(3);
}

void TcxDBDataLink::RecordChanged(TField*)
{
    if (FProvider->IsDetailFirstRunning() || FProvider->DBController()->IsDetailOutOfSync()) return;
    if (FProvider->IsEditing()) FProvider->DBController()->RereadEditingRecord();
    FProvider->ResetChanging();
}

void TcxDBDataLink::UpdateData()
{
    FProvider->UpdateData();
    FProvider->ResetChanging();
}

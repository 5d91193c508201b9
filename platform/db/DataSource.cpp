/*
 * Carries a dataset's state and change events to the controls and detail datasets attached to it.
 * A data source mirrors the dataset's state, or dsInactive when disabled or unconnected, and
 * passes events on to its links while it is active. A link turns that state into its own active
 * and editing flags and keeps a window of rows over the dataset's buffers. Master links use the
 * events to tell a detail dataset that its master values changed, and field links tie one field to
 * one control. Requests to edit go the other way, from link to source to dataset, and their result
 * returns as a state event.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

using namespace DBConsts;

namespace {
bool IsEditState(TDataSetState State) { return State == dsEdit || State == dsInsert || State == dsSetKey; }
}  // namespace

// ---- TDataSource ------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    Destroying();
    // Handlers are dropped before the dataset is detached, so the state change this causes still
    // reaches the links but no longer the owner's events.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSet(nullptr);
    while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet) return;
    if (Value && Value->IsLinkedTo(this)) DatabaseError(SCircularDataLink, this);
    // From one dataset straight to another the links see the first close,
    // while they still stand on it, and the second open: a link that only
    // heard a state it already had would go on showing the first.
    if (FDataSet && Value) SetState(dsInactive);
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FreeNotification(FDataSet);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool Value)
{
    // A disabled source reports dsInactive, so its links close although the dataset stays open.
    // Enabling it again picks up whatever state the dataset has by then.
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit()
{
    if (AutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet)
{
    TDataSource* source = this;
    // Follows source, dataset, that dataset's own source, and so on. If this source stands on M
    // and M's source stands on D, IsLinkedTo(D) is true at the second step. The limit of 1000 ends
    // the walk in a loop that doesn't contain DataSet.
    for (int guard = 0; source && guard < 1000; ++guard) {
        TDataSet* ds = source->FDataSet;
        if (!ds) break;
        if (ds == DataSet) return true;
        source = ds->GetDataSource();
    }
    return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) {
        // The dataset forgets its sources as it goes.
        FDataSet = nullptr;
        UpdateState();
    }
}

void TDataSource::AddDataLink(TDataLink* DataLink)
{
    FDataLinks.push_back(DataLink);
    DataLink->FDataSource = this;
    if (FDataSet && FDataSet->GetActive()) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink)
{
    auto it = std::find(FDataLinks.begin(), FDataLinks.end(), DataLink);
    if (it != FDataLinks.end()) FDataLinks.erase(it);
    DataLink->FDataSource = nullptr;
    if (FDataSet && FDataSet->GetActive()) FDataSet->UpdateBufferCount();
}

void TDataSource::SetState(TDataSetState Value)
{
    if (FState == Value) return;
    TDataSetState prior = FState;
    // Stored before the links are told, because they read it back through GetState in their
    // UpdateState.
    FState = Value;
    NotifyDataLinks(deUpdateState, 0);
    if (GetComponentState().Contains(csDestroying)) return;
    if (OnStateChange) OnStateChange(this);
    if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::UpdateState()
{
    SetState(FDataSet && FEnabled ? FDataSet->GetState() : dsInactive);
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, intptr_t Info, bool LinkType)
{
    // Walks a copy, since a link may attach or detach links while it handles the event and so
    // change FDataLinks under the loop.
    std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links) {
        if (link->FVisualControl != LinkType) continue;
        // A link may leave the source while an earlier one is told.
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) == FDataLinks.end()) continue;
        link->DataEvent(Event, Info);
    }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info)
{
    // Controls first, then the detail datasets.
    NotifyLinkTypes(Event, Info, true);
    NotifyLinkTypes(Event, Info, false);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info)
{
    // Handled ahead of the inactive test below, as this event is what brings the source out of
    // dsInactive.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive) return;
    NotifyDataLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
        break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---- TDataLink ------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    // The flags are reset directly and the link removed without SetDataSource: derived parts are
    // already destroyed here, so no change callbacks should run, and a fixed source must not
    // raise.
    FActive = false;
    FEditing = false;
    FDataSourceFixed = false;
    if (FDataSource) FDataSource->RemoveDataLink(this);
}

TDataSet* TDataLink::GetDataSet() const { return FDataSource ? FDataSource->GetDataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* Value)
{
    // The checks come before any change, so a refused move leaves the link on its old source. A
    // link that serves a detail dataset refuses a source whose chain leads back to that dataset.
    if (Value == FDataSource) return;
    if (FDataSourceFixed) DatabaseError("Operation not allowed: the data source of this link is fixed");
    if (Value && GetDetailDataSet() && Value->IsLinkedTo(GetDetailDataSet()))
        DatabaseError(SCircularDataLink, Value);
    // Moved to a source over another dataset, the link closes on the one it
    // leaves before it opens on the new one.
    if (FActive && FDataSource && Value && Value->GetDataSet() != FDataSource->GetDataSet()) SetActive(false);
    if (FDataSource) FDataSource->RemoveDataLink(this);
    if (Value) Value->AddDataLink(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool Value)
{
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    // Active goes first: a field link looks up its field in ActiveChanged, and EditingChanged then
    // needs that field to tell whether it can be modified.
    SetActive(FDataSource && FDataSource->GetState() != dsInactive);
    SetEditing(FDataSource && IsEditState(FDataSource->GetState()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
    if (FActive == Value) return;
    FActive = Value;
    if (Value) UpdateRange();
    else FFirstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    FEditing = Value;
    EditingChanged();
}

void TDataLink::UpdateRange()
{
    TDataSet* ds = GetDataSet();
    if (!ds) return;
    // Slides the window as little as possible. With 10 records, 4 rows, first 2 and active 7, 7 -
    // 2 is 5, which is too far, so first becomes 7 - 4 + 1 = 4 and rows 4 to 7 show. The maxFirst
    // limit, here 6, avoids blank rows at the end while earlier records could fill them.
    int active = ds->FActiveRecord;
    int first = FFirstRecord;
    if (first > active) first = active;
    if (active - first >= FBufferCount) first = active - FBufferCount + 1;
    int maxFirst = std::max(0, ds->FRecordCount - FBufferCount);
    if (first > maxFirst) first = maxFirst;
    if (first < 0) first = 0;
    FFirstRecord = first;
}

int TDataLink::GetActiveRecord() const
{
    TDataSet* ds = GetDataSet();
    if (!ds || ds->GetState() == dsSetKey) return 0;
    return ds->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value)
{
    TDataSet* ds = GetDataSet();
    if (ds && ds->GetState() != dsSetKey) ds->SetActiveRecordIndex(Value + FFirstRecord);
}

void TDataLink::SetBufferCount(int Value)
{
    if (Value < 1) Value = 1;
    if (FBufferCount == Value) return;
    FBufferCount = Value;
    if (FActive) {
        // Fitted once for the new size and again after the dataset has adjusted its buffers, which
        // may move the active record or change the count.
        UpdateRange();
        GetDataSet()->UpdateBufferCount();
        UpdateRange();
    }
}

int TDataLink::GetRecordCount() const
{
    TDataSet* ds = GetDataSet();
    if (!ds) return 0;
    if (ds->GetState() == dsSetKey) return 1;
    return std::max(0, std::min(ds->FRecordCount - FFirstRecord, FBufferCount));
}

bool TDataLink::GetBOF() const { return GetDataSet() && GetDataSet()->GetBOF(); }
bool TDataLink::GetEOF() const { return GetDataSet() && GetDataSet()->GetEOF(); }

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource) FDataSource->Edit();
    // The dataset's state event has updated FEditing by now, so this tells whether editing really
    // began. It stays false when AutoEdit is off and nothing was being edited.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While set, DataEvent ignores field and record changes, so a control writing its value isn't
    // reloaded halfway by the event its own write causes. The guard clears it on an exception too.
    FUpdating = true;
    auto done = guard::on_exit([&] { FUpdating = false; });
    UpdateData();
}

int TDataLink::MoveBy(int Distance)
{
    TDataSet* ds = GetDataSet();
    return ds ? ds->MoveBy(Distance) : 0;
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info)
{
    switch (Event) {
    case deUpdateState:
        UpdateState();
        break;
    case deFieldChange:
    case deRecordChange:
        if (FActive && !FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
        if (!FActive) break;
        // The dataset's buffers moved by Info rows; the window follows its
        // records, then slides just enough to keep the current one in view.
        if (Event == deDataSetScroll) FFirstRecord += static_cast<int>(Info);
        // Taken after the shift by Info, so the difference is how far the window moved over the
        // records. With 10 records, 4 rows, first 4, active 7 and Info -1, first becomes 3,
        // UpdateRange returns it to 4, and DataSetScrolled gets 1.
        int before = FFirstRecord;
        UpdateRange();
        if (Event == deDataSetScroll) DataSetScrolled(FFirstRecord - before);
        else if (Event == deLayoutChange) LayoutChanged();
        else DataSetChanged();
        break;
    }
    case deUpdateRecord:
        if (FActive) UpdateRecord();
        break;
    case deCheckBrowseMode:
        if (FActive) CheckBrowseMode();
        break;
    case deFocusControl:
        if (FActive) FocusControl(reinterpret_cast<TField**>(Info));
        break;
    default:
        break;
    }
}

// ---- TMasterDataLink ----------------------------------------------------------------------

TMasterDataLink::TMasterDataLink(TDataSet* DataSet) : FDataSet(DataSet) {}

TMasterDataLink::~TMasterDataLink()
{
    OnMasterChange = nullptr;
    OnMasterDisable = nullptr;
}

void TMasterDataLink::SetFieldNames(const String& Value)
{
    if (FFieldNames == Value) return;
    FFieldNames = Value;
    ActiveChanged();
}

void TMasterDataLink::ActiveChanged()
{
    FFields.clear();
    if (GetActive()) {
        // A name that can't be resolved must not leave a partial field list, which RecordChanged
        // would take as a working link.
        auto undo = guard::on_failure([&] { FFields.clear(); });
        GetDataSet()->GetFieldList(FFields, FFieldNames);
    }
    if (!FDataSet || !FDataSet->GetActive() || FDataSet->GetComponentState().Contains(csDestroying)) return;
    if (GetActive() && !FFields.empty()) {
        if (OnMasterChange) OnMasterChange(this);
    } else if (OnMasterDisable) {
        OnMasterDisable(this);
    }
}

void TMasterDataLink::CheckBrowseMode()
{
    // Post and Delete on the master send this event before they touch storage, so the detail posts
    // or cancels its open change while the master still stands on its record.
    if (FDataSet && FDataSet->GetActive()) FDataSet->CheckBrowseMode();
}

void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field)
{
    if (FFields.empty() || !OnMasterChange) return;
    // A null field means the whole record changed. A change to a field outside the master list
    // leaves the detail alone.
    if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
    OnMasterChange(this);
}

// ---- TFieldDataLink -------------------------------------------------------------------------

TFieldDataLink::TFieldDataLink() { FVisualControl = true; }

void TFieldDataLink::SetFieldName(const String& Value)
{
    if (FFieldName == Value) return;
    FFieldName = Value;
    UpdateField();
}

void TFieldDataLink::SetField(TField* Value)
{
    if (FField == Value) return;
    FField = Value;
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLink::UpdateField()
{
    if (GetActive() && !FFieldName.empty()) {
        // Without this reset SetField would return early when the lookup gives the same field
        // again, and the control would not reload. It also leaves no old field behind if the
        // lookup raises.
        FField = nullptr;
        SetField(GetDataSet()->FieldByName(FFieldName));
    } else {
        SetField(nullptr);
    }
}

bool TFieldDataLink::GetCanModify() { return !GetReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit()
{
    if (GetCanModify()) TDataLink::Edit();
    return FEditing;
}

void TFieldDataLink::SetEditingState(bool Value)
{
    if (FEditing == Value) return;
    FEditing = Value;
    FModified = false;
    if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange) OnActiveChange(this);
}

// The dataset being in an edit state isn't enough: a field that can't be modified keeps its
// control out of editing.
void TFieldDataLink::EditingChanged() { SetEditingState(TDataLink::GetEditing() && GetCanModify()); }

void TFieldDataLink::FocusControl(TField** Field)
{
    // Setting the pointer to null marks the request as taken, so links told later fail the *Field
    // test and don't claim it as well.
    if (Field && *Field && *Field == FField && Control) *Field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field)
{
    if (Field && Field != FField) return;
    if (OnDataChange) OnDataChange(this);
    // Cleared after the handler, because loading the new value into the control may itself mark
    // the link as modified.
    FModified = false;
}

void TFieldDataLink::UpdateData()
{
    if (!FModified) return;
    if (FField && OnUpdateData) OnUpdateData(this);
    // Reached only if the handler succeeds; when it raises, the input stays marked as modified and
    // is offered again at the next update.
    FModified = false;
}

/*
 * Links the rows of a table view to the data controller, which holds the state they act on. The
 * view data picks a class for each row: group, master or plain data. Key presses and expand or
 * collapse requests end as changes to the controller's groups or detail relations, and focus moves
 * step from a master row into its active detail view. A change of expansion can rebuild the rows,
 * so the master row code takes the view or view data and the record index into locals before it
 * asks for one.
 */
#include "ui/grid/cxGridRows.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableController.h"

// Gives null for a null view and for a view that is not a table view, so callers can pass on a
// detail lookup unchecked and test only this result.
TcxCustomGridTableViewData* DetailTableViewData(TcxCustomGridView* AView)
{
    auto* view = dynamic_cast<TcxCustomGridTableView*>(AView);
    return view ? view->GetTableViewData() : nullptr;
}

namespace {

// The first (forward) or last (backward) row of a detail view that can take
// the focus, or nil.
TcxCustomGridRecord* FocusableDetailRow(TcxCustomGridTableViewData* AViewData, bool AForward)
{
    const int count = AViewData->RowRecordCount();
    for (int n = 0; n < count; ++n) {
        // With three rows, forward visits 0, 1, 2 and backward 2, 1, 0.
        TcxCustomGridRecord* record = AViewData->GetRowRecord(AForward ? n : count - 1 - n);
        if (record->GetCanFocus()) return record;
    }
    return nullptr;
}

}  // namespace

// ---- the common row --------------------------------------------------------------------

TcxGridTableView* TcxCustomGridRow::GetGridView() const { return static_cast<TcxGridTableView*>(TcxCustomGridRecord::GetGridView()); }
// An unchecked cast: rows of this class must belong to a TcxGridViewData.
TcxGridViewData* TcxCustomGridRow::GetViewData() const { return static_cast<TcxGridViewData*>(TcxCustomGridRecord::GetViewData()); }

// Every row of a table keeps the same kind of cache item (the cache makes them).
TClass TcxCustomGridRow::GetViewInfoCacheItemClass() { return nullptr; }
// The fallback for a row class that names no look of its own; data, master and group rows override
// it.
TClass TcxCustomGridRow::GetViewInfoClass() { return ClassOf<TcxGridDataRowViewInfo>(); }

void TcxCustomGridRow::KeyDown(WORD& Key, TShiftState Shift)
{
    // The inherited handling shares the Key reference: if it sets Key to 0, the switch below does
    // nothing more.
    TcxCustomGridRecord::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
        // Key is cleared only when the row really collapses. Left on a collapsed row leaves Key
        // set, so the caller can still act on it.
        if (GetExpandable() && GetExpanded()) {
            SetExpanded(false);
            Key = 0;
        }
        break;
    case VK_RIGHT:
        if (GetExpandable() && !GetExpanded()) {
            SetExpanded(true);
            Key = 0;
        }
        break;
    case VK_MULTIPLY:
        if (GetExpandable()) {
            // The '*' character that follows is not typed into the grid.
            SetExpandKeyPressed(true);
            // Runs without a test of GetExpanded, so a row that is already open still gets its
            // nested levels opened.
            Expand(true);
            Key = 0;
        }
        break;
    default: break;
    }
}

// ---- data rows and their details -------------------------------------------------------

TClass TcxGridDataRow::GetViewInfoClass()
{
    // The choice rests on the record's flag, as TcxGridNewItemRow has no override of its own.
    return IsNewItemRow() ? ClassOf<TcxGridNewItemRowViewInfo>() : ClassOf<TcxGridDataRowViewInfo>();
}

int TcxGridDataRow::DetailGridViewCount() { return GetDataController()->GetRelations()->GetCount(); }

TcxCustomGridView* TcxGridDataRow::DetailGridViews(int AIndex)
{
    // Null also when the link object is not a grid view.
    return dynamic_cast<TcxCustomGridView*>(GetDataController()->GetDetailLinkObject(GetDataRecordIndex(), AIndex));
}

bool TcxGridDataRow::DetailGridViewExists(int AIndex)
{
    return GetDataController()->HasDetailLinkObject(GetDataRecordIndex(), AIndex);
}

int TcxGridDataRow::GetActiveDetailIndex()
{
    TcxCustomDataController* data = GetDataController();
    int index = data->GetDetailActiveRelationIndex(GetDataRecordIndex());
    if (index == -1) return index;
    TcxGridTableView* view = GetGridView();
    TcxGridLevel* level = view->GetLevel();
    // The relation index doubles as the index among all items of the level, hidden ones included.
    // An index past the end does not count as hidden and is returned as it is.
    const bool hidden = level && index < level->GetCount() && !level->GetItem(index)->GetVisible();
    // While the view is being destroyed the stored index is returned untouched, with nothing
    // written back to the data.
    if (!view->IsBeingDestroyedNow() && hidden) {
        // Put right quietly: asking is no change the view has to show.
        view->BeginUpdate();
        auto done = guard::on_exit([&] { view->CancelUpdate(); });
        index = view->GetDefaultActiveDetailIndex();
        SetActiveDetailIndex(index);
    }
    return index;
}

void TcxGridDataRow::SetActiveDetailIndex(int Value)
{
    TcxCustomDataController* data = GetDataController();
    const int recordIndex = GetDataRecordIndex();
    // Read straight from the data: GetActiveDetailIndex would call back into this method when the
    // active level is hidden.
    const int previous = data->GetDetailActiveRelationIndex(recordIndex);
    if (previous == Value) return;
    data->ChangeDetailActiveRelationIndex(recordIndex, Value);
    // The data keeps its active relation on a shown level: the tab that
    // became active is the one it kept, and none did when it kept the old one.
    const int current = data->GetDetailActiveRelationIndex(recordIndex);
    TcxGridLevel* level = GetGridView()->GetLevel();
    TcxCustomGrid* grid = GetGridView()->GetGrid();
    // Going from 0 to 2, the tab event names item 2 if the data took it, item 1 if the data
    // settled there, and is not sent if the data stayed at 0.
    if (current != previous && grid && level && current >= 0 && current < level->GetCount())
        grid->ActiveTabChanged(level->GetItem(current));
}

TcxGridLevel* TcxGridDataRow::ActiveDetailLevel()
{
    const int index = GetActiveDetailIndex();
    TcxGridLevel* level = GetGridView()->GetLevel();
    return index >= 0 && level && index < level->GetCount() ? level->GetItem(index) : nullptr;
}

TcxCustomGridView* TcxGridDataRow::ActiveDetailGridView()
{
    const int index = GetActiveDetailIndex();
    // This can make the detail view; ask ActiveDetailGridViewExists to test for one without making
    // it.
    return index == -1 ? nullptr : DetailGridViews(index);
}

bool TcxGridDataRow::ActiveDetailGridViewExists()
{
    // Comes first because the lookups below need the record index of a valid row.
    if (!IsValid()) return false;
    const int index = GetActiveDetailIndex();
    return index != -1 && DetailGridViewExists(index);
}

// ---- master rows -----------------------------------------------------------------------

bool TcxGridMasterDataRow::GetHasChildren()
{
    TcxGridLevel* level = GetGridView()->GetLevel();
    if (!level) return false;
    TcxCustomDataRelationList* relations = GetDataController()->GetRelations();
    for (int i = 0; i < level->GetVisibleCount(); ++i) {
        TcxCustomDataRelation* relation = level->GetVisibleItem(i)->GetDataRelation();
        if (!relation) continue;
        // The position is looked up because i counts visible levels only: with the first of three
        // levels hidden, i = 0 is the second level, whose relation may be at index 1.
        if (GetDataController()->GetDetailHasChildren(GetDataRecordIndex(), relations->IndexOf(relation))) return true;
    }
    return false;
}

bool TcxGridMasterDataRow::GetExpandable()
{
    // GetExpanded keeps an open row expandable after its last detail record is gone, so that it
    // can still be collapsed.
    return GetGridView()->GetOptionsView()->GetExpandButtonsForEmptyDetails() || GetHasChildren() || GetExpanded();
}

bool TcxGridMasterDataRow::GetExpanded() { return GetDataController()->GetDetailExpanding(GetDataRecordIndex()); }

TClass TcxGridMasterDataRow::GetViewInfoCacheItemClass() { return TcxCustomGridRow::GetViewInfoCacheItemClass(); }
TClass TcxGridMasterDataRow::GetViewInfoClass() { return ClassOf<TcxGridMasterDataRowViewInfo>(); }

void TcxGridMasterDataRow::DoCollapse(bool ARecurse)
{
    TcxGridTableView* view = GetGridView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    const int recordIndex = GetDataRecordIndex();
    // Existence is asked first because DetailGridViews would make a missing detail only to
    // collapse it.
    if (ARecurse && GetExpanded())
        for (int i = 0; i < DetailGridViewCount(); ++i)
            if (DetailGridViewExists(i))
                if (TcxCustomGridTableViewData* detail = DetailTableViewData(DetailGridViews(i))) detail->Collapse(ARecurse);
    // Collapsing the details may have rebuilt the rows: only the index is safe.
    view->GetDataController()->ChangeDetailExpanding(recordIndex, false);
}

void TcxGridMasterDataRow::DoExpand(bool ARecurse)
{
    TcxCustomGridTableViewData* viewData = TcxCustomGridRecord::GetViewData();
    const int recordIndex = GetDataRecordIndex();
    // When the controller returns false, the details are left alone even with ARecurse set.
    if (!GetDataController()->ChangeDetailExpanding(recordIndex, true)) return;
    // The expansion rebuilt the rows: this object may be gone from the list.
    TcxCustomGridRecord* current = viewData->GetRecordByRecordIndex(recordIndex);
    if (current == this) {
        // Unlike DoCollapse, this makes the details that do not exist yet, since each relation's
        // view is fetched without an existence test.
        if (ARecurse && GetExpanded())
            for (int i = 0; i < DetailGridViewCount(); ++i)
                if (TcxCustomGridTableViewData* detail = DetailTableViewData(DetailGridViews(i))) detail->Expand(ARecurse);
    } else if (auto* master = dynamic_cast<TcxGridMasterDataRow*>(current)) {
        // Another object now stands for the record and takes over the request. If the record has
        // no row any more, or one that is not a master row, the expansion ends here.
        master->DoExpand(ARecurse);
    }
}

TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild()
{
    if (!GetExpanded()) return nullptr;
    TcxCustomGridTableViewData* detail = DetailTableViewData(ActiveDetailGridView());
    if (!detail) return nullptr;
    // The new item row counts as the first child, ahead of the data rows and without a GetCanFocus
    // test.
    if (detail->HasNewItemRecord()) return detail->GetNewItemRecord();
    return FocusableDetailRow(detail, true);
}

TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool ARecurse)
{
    if (!GetExpanded()) return nullptr;
    TcxCustomGridTableViewData* detail = DetailTableViewData(ActiveDetailGridView());
    if (!detail) return nullptr;
    TcxCustomGridRecord* record = FocusableDetailRow(detail, false);
    // Seen from the end, the new item row comes last, so it is taken only when no data row can
    // have the focus.
    if (!record) return detail->HasNewItemRecord() ? detail->GetNewItemRecord() : nullptr;
    // Goes down through expanded rows to the innermost last one; a row with no focusable child of
    // its own is itself the answer.
    if (ARecurse)
        if (TcxCustomGridRecord* deeper = record->GetLastFocusableChild(true)) return deeper;
    return record;
}

void TcxGridMasterDataRow::KeyDown(WORD& Key, TShiftState Shift)
{
    // Returns before any inherited handling and leaves Key set for the caller. The multiply key
    // still goes through and expands the row.
    if (Key == VK_LEFT || Key == VK_RIGHT) return;
    TcxGridDataRow::KeyDown(Key, Shift);
}

bool TcxGridMasterDataRow::GetExpandOnDblClick()
{
    return GetExpandable() && GetGridView()->GetOptionsBehavior()->GetExpandMasterRowOnDblClick();
}

// ---- group rows ------------------------------------------------------------------------

TClass TcxGridGroupRow::GetViewInfoClass() { return ClassOf<TcxGridGroupRowViewInfo>(); }

bool TcxGridGroupRow::GetExpandable()
{
    // With groups always expanded this is false, which also makes KeyDown ignore Left, Right and
    // multiply on the row.
    return !GetDataController()->GetOptions().Contains(dcoGroupsAlwaysExpanded);
}

void TcxGridGroupRow::DoCollapse(bool ARecurse)
{
    // A recursive call goes through even on a collapsed row, because groups nested in it may still
    // be marked expanded.
    if (ARecurse || GetExpanded()) GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), false, ARecurse);
}

void TcxGridGroupRow::DoExpand(bool ARecurse)
{
    // The mirror case: an expanded row may still hold collapsed groups, so recursion skips the
    // state test.
    if (ARecurse || !GetExpanded()) GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), true, ARecurse);
}

TcxGridColumn* TcxGridGroupRow::GroupedColumn() { return GetGridView()->GetGroupedColumn(GetRowLevel()); }

void TcxGridGroupRow::GetDisplayCaption(String& AText)
{
    TcxGridColumn* column = GroupedColumn();
    const String caption = column ? column->GetCaption() : String();
    // Caption "City", value "Oslo" and summary "Count=3" give "City : Oslo Count=3". Without a
    // grouped column the text starts with " : ".
    AText = Format("%s : %s", {caption, GetDisplayText(-1)});
    const String summary = GetDataController()->GetSummary()->GetGroupSummaryDisplayText(GetIndex());
    if (!summary.empty()) AText += " " + summary;
}

// ---- view data -------------------------------------------------------------------------

TcxGridTableView* TcxGridViewData::GetGridView() const { return static_cast<TcxGridTableView*>(GetTableView()); }

TClass TcxGridViewData::GetRecordClass(const TcxRowInfo& ARowInfo)
{
    // With two grouping levels, rows of level 0 and 1 are group rows and those of level 2 are data
    // rows. This test must precede IsMaster, or group rows of a master view would become master
    // rows.
    if (ARowInfo.Level < GetDataController()->GetGroups()->GetLevelCount()) return ClassOf<TcxGridGroupRow>();
    if (GetGridView()->IsMaster()) return ClassOf<TcxGridMasterDataRow>();
    return ClassOf<TcxGridDataRow>();
}

// Used in master views too, and as the class does not derive from TcxGridMasterDataRow, the new
// item row has none of the master row's expansion.
TClass TcxGridViewData::GetNewItemRecordClass() { return ClassOf<TcxGridNewItemRow>(); }

bool TcxGridViewData::HasNewItemRecord() { return GetGridView()->GetOptionsView()->GetNewItemRow(); }

void TcxGridViewData::Collapse(bool ARecurse)
{
    if (!ARecurse) {
        TcxCustomGridTableViewData::Collapse(ARecurse);
        return;
    }
    // Groups and details change inside one update; the guard ends it on every way out, exceptions
    // included.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    GetDataController()->GetGroups()->FullCollapse();
    GetDataController()->CollapseDetails();
}

void TcxGridViewData::Expand(bool ARecurse)
{
    // Groups open in full even when ARecurse is false; the flag matters only to the inherited
    // call.
    GetDataController()->GetGroups()->FullExpand();
    TcxCustomGridTableViewData::Expand(ARecurse);
}

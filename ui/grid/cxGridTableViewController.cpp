/*
 * Drives a table of columns on top of the general record controller: focus, scrolling, sorting by
 * header clicks, and the selection of rows and cells. Most methods call the base class and add
 * what columns, the new item row and master rows need. The horizontal position changes through
 * SetLeftPos, which clamps it and then shifts or lays out the view. The selected columns are one
 * list for the whole view, kept apart from the selected rows, and a column anchor marks where a
 * Shift range starts. View infos can be absent or remade by a layout, so they are fetched on use
 * and tested for nil.
 */
#include "ui/grid/cxGridTableViewController.h"

#include <algorithm>
#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridDetailsSite.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridMasterRowViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableCustomization.h"
#include "ui/grid/cxGridTableLayout.h"

TcxGridTableController::TcxGridTableController(TcxCustomGridView* AGridView) : TcxCustomGridTableController(AGridView) {}

TcxGridTableController::~TcxGridTableController() = default;

// The cast is unchecked, so the view must still be a full table view. Code that may run during the
// view's destruction casts dynamically instead, as HasNewItemRow does.
TcxGridTableView* TcxGridTableController::GetGridTableView() const
{
    return static_cast<TcxGridTableView*>(GetGridView());
}

// Returns nil when there is no view info or it is of another kind; callers test for that before
// using it.
TcxGridTableViewInfo* TcxGridTableController::GetGridTableViewInfo() const
{
    return dynamic_cast<TcxGridTableViewInfo*>(GetViewInfo());
}

TcxGridColumn* TcxGridTableController::GetFocusedColumn() const { return static_cast<TcxGridColumn*>(GetFocusedItem()); }

bool TcxGridTableController::HasNewItemRow() const
{
    // Asked also while the view is being destroyed, when it is a table view
    // of no particular kind any more.
    auto* view = dynamic_cast<TcxGridTableView*>(GetGridView());
    TcxCustomGridTableViewData* viewData = view ? view->GetTableViewData() : nullptr;
    // The option alone is not enough: the record must exist too. Callers rely on this and use
    // GetNewItemRecord without a test of their own once the answer is true.
    return view && view->GetOptionsView()->GetNewItemRow() && viewData && viewData->GetNewItemRecord();
}

bool TcxGridTableController::IsNewItemRowFocused() const
{
    return HasNewItemRow() && GetDataController()->IsNewItemRowFocused();
}

// Without a view info the rectangle is empty, so a page scroll by its width moves nothing.
TRect TcxGridTableController::GetScrollableArea() const
{
    TRect R{};
    if (TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo()) viewInfo->GetScrollableAreaBounds(R);
    return R;
}

// ---- virtual operations ----------------------------------------------------------------

bool TcxGridTableController::IsColumnWidthKept(TcxGridColumn* AColumn)
{
    auto* forced = static_cast<TcxGridColumn*>(ForcingWidthItem);
    if (!forced) return false;
    if (AColumn == forced) return true;
    // Columns before the forced one keep their widths, so the change falls on those after it. With
    // the forced column at visible index 2 of 5, columns 0, 1 and 2 are kept and 3 and 4 are not.
    // When the forced column is the last there is nothing after it to give way, so it alone is
    // kept.
    return !forced->IsLast() && AColumn->GetVisibleIndex() < forced->GetVisibleIndex();
}

void TcxGridTableController::RequestLayoutChange() { GetGridView()->RequestLayoutChange(); }

// Whether the last row's details run past the bottom with the rows scrolled
// to the end: the view then scrolls one row further, so the last row can
// come to the top and show its details.
bool TcxGridTableController::IsLastMasterRowDetailsCut(bool AForScrollBar)
{
    TcxGridTableView* view = GetGridTableView();
    if (!view->IsMaster()) return false;
    TcxCustomGridTableViewData* rows = view->GetTableViewData();
    const int rowCount = rows->RowRecordCount();
    if (rowCount == 0) return false;
    const int shown = GetVisibleRecordCount();
    // When asked for the scroll range, a view showing one record or none gets no extra row. When
    // asked for the scroll bar itself the test goes on, and a lone row passes the next check too.
    if (!AForScrollBar && shown <= 1) return false;
    // The base count is called by its class name because this class's GetScrollBarRecordCount
    // calls this method, and a virtual call would recurse without end. With a base count of 10 and
    // 4 rows shown, the end is position 6.
    const bool atEnd = GetScrollBarPos() == TcxCustomGridTableController::GetScrollBarRecordCount() - shown;
    if (!atEnd && !(AForScrollBar && rowCount == 1)) return false;
    auto* row = dynamic_cast<TcxGridMasterDataRow*>(rows->GetRowRecord(rowCount - 1));
    if (!row || !row->GetExpanded() || !row->ActiveDetailGridViewExists()) return false;
    TcxCustomGridView* detail = row->ActiveDetailGridView();
    // A detail that can do without its own vertical scroll bar has nothing cut off, so no extra
    // row is needed.
    if (!detail || !detail->GetController() || detail->GetController()->CanHideScrollBar(sbVertical)) return false;
    auto* rowViewInfo = dynamic_cast<TcxGridMasterDataRowViewInfo*>(row->GetViewInfo());
    if (!rowViewInfo) return false;
    // A details site at the level's maximum height is as tall as it may get, so scrolling one row
    // further would not show more of it.
    return rowViewInfo->DetailsSiteViewInfo->GetHeight() != view->GetLevel()->GetMaxDetailHeight();
}

bool TcxGridTableController::CanUpdateCellSelection(TcxGridColumn* APrevFocusedColumn)
{
    return IsCellMultiSelect() && APrevFocusedColumn != GetFocusedColumn();
}

// The key itself does not matter, only Shift: with it the columns from the anchor to the focused
// one are selected, without it the focused cell alone, which also becomes the new anchor.
void TcxGridTableController::DoCellSelectionByKey(WORD, TShiftState Shift)
{
    if (Shift.Contains(ssShift)) SelectColumnsFromAnchor();
    else SelectFocusedCell();
}

bool TcxGridTableController::IsCellMultiSelect()
{
    auto* view = dynamic_cast<TcxGridTableView*>(GetGridView());
    return view && view->GetOptionsSelection()->GetCellMultiSelect();
}

// ---- focus and the new item row --------------------------------------------------------

void TcxGridTableController::ViewUnfocused()
{
    if (IsNewItemRowFocused()) GetGridTableView()->GetTableViewData()->GetNewItemRecord()->SetFocused(false);
    TcxCustomGridTableController::ViewUnfocused();
}

// The base knows the ordinary rows. When it has none focused, the new item record is the answer if
// it is selected, so callers may receive a record that is not among the rows.
TcxCustomGridRecord* TcxGridTableController::GetFocusedRecord()
{
    TcxCustomGridRecord* record = TcxCustomGridTableController::GetFocusedRecord();
    if (record || !HasNewItemRow()) return record;
    TcxCustomGridRecord* newItem = GetGridTableView()->GetTableViewData()->GetNewItemRecord();
    return newItem->GetSelected() ? newItem : nullptr;
}

void TcxGridTableController::ChangeFocusedRecord(TcxCustomGridRecord* ARecord)
{
    TcxCustomGridRecord* focused = GetFocusedRecord();
    if (ARecord != focused && HasNewItemRow()) {
        TcxCustomGridRecord* newItem = GetGridTableView()->GetTableViewData()->GetNewItemRecord();
        if (ARecord == newItem) {
            // Focusing the new-item row is all the base would do with it,
            // and it may apply a change held back for it (a row just posted)
            // that makes the view's records anew, this one among them.
            newItem->SetSelected(true);
            return;
        }
        // The new item record is deselected here only when the focus goes to no record at all.
        // When it moves to an ordinary row, the base call below handles the change.
        if (focused == newItem && !ARecord) newItem->SetSelected(false);
    }
    TcxCustomGridTableController::ChangeFocusedRecord(ARecord);
}

// Moves the focus up to the new item row when nothing lies before the focused record. False means
// the focus was left alone, and the caller goes on with its usual handling of the key.
bool TcxGridTableController::FocusNewItemRowFromTop()
{
    if (!HasNewItemRow() || IsNewItemRowFocused()) return false;
    bool before;
    if (GetDataController()->IsGridMode()) {
        // In grid mode the loaded records are just a window on the dataset, so the first loaded
        // one need not be the first of all; the data controller is asked instead of the record
        // list.
        before = !GetDataController()->IsBOF();
    } else {
        bool cycled = false;
        before = FindNextRecord(GetFocusedRecordIndex(), false, false, cycled) != -1;
    }
    if (before) return false;
    GetGridTableView()->GetTableViewData()->GetNewItemRecord()->SetFocused(true);
    return true;
}

// Goes to the top row now in view, not to record 0, so a scrolled grid stays where it is.
bool TcxGridTableController::LeaveNewItemRowDown()
{
    if (!IsNewItemRowFocused() || GetTopRecordIndex() == -1) return false;
    SetFocusedRecordIndex(GetTopRecordIndex());
    // Moving the focus can be refused, for example by a record that may not take it, so success is
    // read back from the state. On false the key handling continues.
    return GetFocusedRecordIndex() == GetTopRecordIndex() && !GetDataController()->IsNewItemRowFocused();
}

// With a new item row in place records are added there, so appending in the ordinary way is turned
// off.
bool TcxGridTableController::CanAppend() { return TcxCustomGridTableController::CanAppend() && !HasNewItemRow(); }

bool TcxGridTableController::CanDelete(bool ACheckOptions)
{
    return TcxCustomGridTableController::CanDelete(ACheckOptions) && !IsNewItemRowFocused();
}

void TcxGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem)
{
    // The first column to take the focus becomes the anchor. Without one, SelectColumnRange would
    // start a Shift range at the first visible column.
    if (!ColumnSelectionAnchor) ColumnSelectionAnchor = GetFocusedColumn();
    TcxCustomGridTableController::FocusedItemChanged(APrevFocusedItem);
}

void TcxGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord)
{
    // The new item row stands above the rows and never scrolls; only the
    // master row holding this view is brought into sight.
    if (ARecord && ARecord->IsNewItemRecord()) {
        GetTableView()->MakeMasterGridRecordVisible();
        return;
    }
    TcxCustomGridTableController::MakeRecordVisible(ARecord);
}

void TcxGridTableController::MakeItemVisible(TcxCustomGridTableItem* AItem)
{
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    if (!AItem || AItem->GetVisibleIndex() == -1 || !viewInfo || !viewInfo->GetHeaderViewInfo()) return;
    // The header may have been laid out before this column was shown, so its index can lie past
    // the cells that exist; the same is tested again in bounds below.
    if (AItem->GetVisibleIndex() >= viewInfo->GetHeaderViewInfo()->Count()) return;
    MakeFocusedRecordVisible();
    // Bringing the row (or the columns) into view lays the grid out again,
    // and the header's view info with it: it is asked for anew each time.
    auto bounds = [&](TRect& R) {
        TcxGridTableViewInfo* now = GetGridTableViewInfo();
        TcxGridHeaderViewInfo* header = now ? now->GetHeaderViewInfo() : nullptr;
        if (!header || AItem->GetVisibleIndex() >= header->Count()) return false;
        R = header->GetItem(AItem->GetVisibleIndex())->Bounds;
        return true;
    };
    const TRect C = GetScrollableArea();
    TRect R;
    if (!bounds(R)) return;
    // A column at least as wide as the area cannot fit, so its left edge is lined up with the
    // area's and the right part stays cut.
    if (R.Width() >= C.Width()) {
        SetLeftPos(FLeftPos + R.left - C.left);
        return;
    }
    if (R.right > C.right) {
        // With an area from 0 to 300 and a column from 400 to 500, the position grows by 200 and
        // the column then ends at 300.
        SetLeftPos(FLeftPos + R.right - C.right);
        // The bounds are read again because the move has shifted the header cells; the left edge
        // must be compared where it stands now.
        if (!bounds(R)) return;
    }
    if (R.left < C.left) SetLeftPos(FLeftPos - (C.left - R.left));
}

// ---- the horizontal position -----------------------------------------------------------

void TcxGridTableController::CheckLeftPos(int& Value)
{
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    const int room = viewInfo ? viewInfo->GetDataWidth() - viewInfo->GetClientBounds().Width() : 0;
    Value = std::clamp(Value, 0, std::max(room, 0));
}

void TcxGridTableController::SetLeftPos(int Value)
{
    // Clamping comes before the comparison, so a further scroll at either end changes nothing.
    // That also keeps RefreshTopRecordIndex, which passes the current position back in, from
    // asking for another layout when nothing moved.
    CheckLeftPos(Value);
    if (Value == FLeftPos) return;
    const int old = FLeftPos;
    FLeftPos = Value;
    TcxGridTableView* view = GetGridTableView();
    // The contents move against the position: going from 100 to 130 shifts them by -30. FLeftPos
    // is already set by now, so a layout or a shift reads the new value.
    if (view->CanScrollByPixels()) view->Offset(0, old - Value, 0);
    else RequestLayoutChange();
    view->DoLeftPosChanged();
}

void TcxGridTableController::RefreshTopRecordIndex()
{
    TcxCustomGridTableController::RefreshTopRecordIndex();
    // A layout change may have narrowed the columns.
    SetLeftPos(FLeftPos);
}

// Directions are 1 left, 2 right, 3 up and 4 down, the same numbers that CanDragScroll and
// GetDragScrollDirection use. Others, 0 among them, do nothing.
void TcxGridTableController::DoScrollStep(int ADirection)
{
    switch (ADirection) {
    case 1: SetLeftPos(FLeftPos - HorzScrollStep); break;
    case 2: SetLeftPos(FLeftPos + HorzScrollStep); break;
    case 3: ScrollRecords(false, 1); break;
    case 4: ScrollRecords(true, 1); break;
    default: break;
    }
}

bool TcxGridTableController::CanDragScroll(int ADirection)
{
    switch (ADirection) {
    case 1: return FLeftPos > 0;
    case 2: {
        // A step is tried on a copy and clamped; any difference left means there is room. With a
        // limit of 700 and a step of 20, position 690 gives 700 and can scroll, while 700 stays
        // 700 and cannot. Direction 4 tests the top record the same way.
        int next = FLeftPos + HorzScrollStep;
        CheckLeftPos(next);
        return next != FLeftPos;
    }
    case 3: return GetTopRecordIndex() > 0;
    case 4: {
        int next = GetTopRecordIndex() + 1;
        CheckTopRecordIndex(next);
        return next != GetTopRecordIndex();
    }
    default: return false;
    }
}

// ---- scroll bars -----------------------------------------------------------------------

void TcxGridTableController::SetScrollBarsParameters()
{
    TcxControl* control = GetSite();
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    if (!control || !viewInfo) return;
    const bool navigator = GetGridTableView()->GetOptionsView()->GetNavigator();
    // The range ends at the data width less one because the page is part of it: with 1000 of data
    // and a page of 300 the last thumb position is 700, the limit CheckLeftPos sets. The vertical
    // bar counts records instead of pixels.
    control->SetScrollBarInfo(sbHorizontal, 0, viewInfo->GetDataWidth() - 1, HorzScrollStep,
                              viewInfo->GetClientBounds().Width(), FLeftPos, true, !navigator);
    control->SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, GetVisibleRecordCount(),
                              GetScrollBarPos(), true, true);
}

// A last row with its details cut keeps the bar in place. For the vertical bar the test also
// accepts a lone row, which the scroll range leaves out.
bool TcxGridTableController::CanHideScrollBar(TScrollBarKind AKind)
{
    return TcxCustomGridTableController::CanHideScrollBar(AKind) &&
           !(GetGridTableView()->IsMaster() && IsLastMasterRowDetailsCut(AKind == sbVertical));
}

// Must agree with GetScrollBarRecordCount, which adds one record under the same test. With 10
// rows, 4 shown and the top at 6, the top may go to 7 and the bar counts 11.
int TcxGridTableController::GetMaxTopRecordIndex()
{
    if (IsLastMasterRowDetailsCut(false)) return GetTopRecordIndex() + 1;
    return TcxCustomGridTableController::GetMaxTopRecordIndex();
}

int TcxGridTableController::GetScrollBarRecordCount()
{
    return TcxCustomGridTableController::GetScrollBarRecordCount() + (IsLastMasterRowDetailsCut(false) ? 1 : 0);
}

void TcxGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos)
{
    if (TcxCustomGridTableViewData* records = GetTableView()->GetTableViewData()) records->ReleaseHiddenRecords();
    if (AScrollBarKind == sbHorizontal) {
        switch (AScrollCode) {
        case scLineUp: DoScrollStep(1); break;
        case scLineDown: DoScrollStep(2); break;
        case scPageUp: SetLeftPos(FLeftPos - GetScrollableArea().Width()); break;
        case scPageDown: SetLeftPos(FLeftPos + GetScrollableArea().Width()); break;
        case scTrack: SetLeftPos(AScrollPos); break;
        default: break;
        }
        // The position actually reached is handed back, so a thumb dragged past the limit returns
        // to it: 900 asked with a limit of 700 gives 700.
        AScrollPos = FLeftPos;
        return;
    }
    const bool gridMode = GetDataController()->IsGridMode();
    switch (AScrollCode) {
    case scLineUp: DoScrollStep(3); break;
    case scLineDown: DoScrollStep(4); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    // In grid mode the dataset's window moves only when the thumb is let go.
    case scPosition:
        if (gridMode) SetScrollBarPos(AScrollPos);
        break;
    case scTrack:
        if (!gridMode) SetScrollBarPos(AScrollPos);
        break;
    default: break;
    }
    AScrollPos = GetScrollBarPos();
}

// ---- paging ----------------------------------------------------------------------------

void TcxGridTableController::ScrollPageDown()
{
    if (GetTopRecordIndex() == -1) return;
    // The last row shown becomes the first of the next page, which keeps one row in common: top 10
    // with 5 shown goes to 14. At least one row is moved, or a view showing a single record would
    // stay put.
    SetTopRecordIndexChecked(GetTopRecordIndex() + std::max(1, GetVisibleRecordCount() - 1));
}

void TcxGridTableController::ScrollPageUp()
{
    const int top = GetTopRecordIndex();
    if (top == -1) return;
    const bool gridMode = GetDataController()->IsGridMode();
    const int shown = GetVisibleRecordCount();
    int count;
    if (top > 0) {
        count = GetPageRecordCount(top, false);
        // The page upward ran into the first loaded record before it was full, which in grid mode
        // need not be the first of the dataset, so a full page is taken. With top 2, a count of 3
        // and 5 shown, the target below becomes 2 - 5 + 1 = -2, before the loaded window.
        if (gridMode && count == top + 1 && count < shown) count = shown;
    } else if (gridMode) {
        // The top is already the first loaded record, but in grid mode there may be earlier ones
        // in the dataset. Outside grid mode there is nothing above and the method ends.
        count = shown;
    } else {
        return;
    }
    // The count includes the present top, so top 10 with a count of 5 goes to 6 and row 10 stays
    // as the last one. A count of 1 or less would not move at all, so a single row is stepped
    // instead.
    if (count <= 1) SetTopRecordIndexChecked(top - 1);
    else if (gridMode) SetTopRecordIndexChecked(top - count + 1);
    else ChangeTopRecordIndex(top - count + 1);
}

// ---- keys ------------------------------------------------------------------------------

void TcxGridTableController::KeyDown(WORD& Key, TShiftState Shift)
{
    // The focused column is noted before the base handles the key, since that can move the focus.
    // Only a change of column updates the cells here; keys that change the row go through
    // DoKeySelection.
    TcxGridColumn* prevFocused = GetFocusedColumn();
    TcxCustomGridTableController::KeyDown(Key, Shift);
    if (CanUpdateCellSelection(prevFocused)) DoCellSelectionByKey(Key, Shift);
}

void TcxGridTableController::DoKeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_PRIOR:
        // Page Up on the first row reaches the new item row and stops there.
        if (FocusNewItemRowFromTop() || IsNewItemRowFocused()) return;
        break;
    case VK_NEXT:
        if (LeaveNewItemRowDown()) return;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right first try to move to the next cell. When there is none to go to, the
        // second switch below scrolls the columns one step.
        if (FocusNextCell(Key == VK_RIGHT, true, true)) return;
        break;
    default: break;
    }
    TcxCustomGridTableController::DoKeyDown(Key, Shift);
    const bool cells = GetGridTableView()->GetOptionsSelection()->GetCellSelect();
    // The record is looked up when this is called, after the base has handled the key, so it
    // reflects a focus moved in between. Ctrl turns Home and End from cells to rows.
    auto onCells = [&] {
        TcxCustomGridRecord* record = GetFocusedRecord();
        return !Shift.Contains(ssCtrl) && record && record->GetHasCells() && cells;
    };
    // With Shift the focus stays in this view rather than going into or out
    // of details.
    const bool acrossDetails = !Shift.Contains(ssShift);
    switch (Key) {
    case VK_HOME:
        // Starting from -1, a forward search finds the first item and a backward one, as End uses,
        // the last. In grid mode the first record may not be loaded, so the data controller is
        // told to go there.
        if (onCells()) FocusNextItem(-1, true, false, false);
        else if (GetDataController()->IsGridMode()) GetDataController()->GotoFirst();
        else FocusNextRecord(-1, true, false, false, false);
        break;
    case VK_END:
        if (onCells()) FocusNextItem(-1, false, true, false);
        else if (GetDataController()->IsGridMode()) GetDataController()->GotoLast();
        else FocusNextRecord(-1, false, true, false, false);
        break;
    case VK_LEFT: DoScrollStep(1); break;
    case VK_RIGHT: DoScrollStep(2); break;
    case VK_UP:
        if (FocusNewItemRowFromTop()) break;
        FocusNextRecord(GetFocusedRecordIndex(), false, false, acrossDetails, acrossDetails);
        // Painting at once lets each row show as it is reached while the key is held down.
        if (TcxGridSite* site = GetSite()) site->Update();
        break;
    case VK_DOWN:
        if (LeaveNewItemRowDown()) break;
        FocusNextRecord(GetFocusedRecordIndex(), true, false, acrossDetails, acrossDetails);
        if (TcxGridSite* site = GetSite()) site->Update();
        break;
    default: break;
    }
}

bool TcxGridTableController::IsKeyChangingSelection(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged)
{
    if (TcxCustomGridTableController::IsKeyChangingSelection(AKey, AShift, AFocusedRecordChanged)) return true;
    switch (AKey) {
    case VK_UP:
    case VK_DOWN: return true;
    case VK_HOME:
    case VK_END: {
        TcxCustomGridRecord* record = GetFocusedRecord();
        // Home and End count as changing rows only when the focused record has no cells to move
        // over. Otherwise a move between columns is picked up in KeyDown.
        return !(GetGridTableView()->GetOptionsSelection()->GetCellSelect() && record && record->GetHasCells());
    }
    default: return false;
    }
}

void TcxGridTableController::DoKeySelection(WORD& AKey, TShiftState AShift)
{
    // With cells selected in blocks there is no toggling of single rows: Shift extends from the
    // anchor, and any other key leaves just the focused record selected.
    if (!IsCellMultiSelect()) {
        TcxCustomGridTableController::DoKeySelection(AKey, AShift);
        return;
    }
    if (AShift.Contains(ssShift)) SelectFromAnchor(true);
    else SelectFocusedRecord(true);
}

// ---- the mouse -------------------------------------------------------------------------

void TcxGridTableController::SetHeaderPressedColumn(TcxGridColumn* Value)
{
    if (Value == FHeaderPressedColumn) return;
    // On release the new value is nil, so the column let go is the one to repaint.
    TcxGridColumn* involved = Value ? Value : FHeaderPressedColumn;
    FHeaderPressedColumn = Value;
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    // During a calculation the cells' bounds are still being worked out, so no repaint is asked
    // for.
    if (!viewInfo || viewInfo->IsCalculating()) return;
    InvalidateHeader(involved);
}

void TcxGridTableController::InvalidateHeader(TcxGridColumn* AColumn)
{
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    if (!AColumn || !viewInfo) return;
    if (TcxGridHeaderViewInfo* header = viewInfo->GetHeaderViewInfo())
        if (TcxGridColumnHeaderViewInfo* cell = header->FindItem(AColumn)) GetGridView()->RequestRepaint(cell->Bounds);
    // A grouped column can have a second header in the group-by box, which must be repainted as
    // well.
    if (AColumn->GetGroupIndex() != -1)
        if (TcxGridGroupByBoxViewInfo* box = viewInfo->GetGroupByBoxViewInfo())
            if (TcxGridColumnHeaderViewInfo* cell = box->FindItem(AColumn)) GetGridView()->RequestRepaint(cell->Bounds);
}

void TcxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
    // The column is kept in a local because the next line clears it. A drag that has ended by now
    // cleared it already through EndDragAndDrop, so that release does not sort.
    TcxGridColumn* pressed = FHeaderPressedColumn;
    SetHeaderPressedColumn(nullptr);
    TcxControl* site = GetSite();
    // Letting the button go outside the pressed area gives the click up.
    if (pressed && site && site->IsMouseInPressedArea(X, Y)) SortByHeaderClick(pressed, Shift);
}

void TcxGridTableController::DoCancelMode()
{
    TcxCustomGridTableController::DoCancelMode();
    SetHeaderPressedColumn(nullptr);
}

void TcxGridTableController::EndDragAndDrop(bool Accepted)
{
    SetHeaderPressedColumn(nullptr);
    TcxCustomGridTableController::EndDragAndDrop(Accepted);
}

void TcxGridTableController::SortByHeaderClick(TcxGridColumn* AColumn, TShiftState AShift)
{
    if (!AColumn->CanSort()) return;
    TcxGridTableView* view = GetGridTableView();
    const bool groupBySorting = view->GetOptionsCustomize()->GetGroupBySorting();
    ShowHourglassCursor();
    view->BeginUpdate();
    // Runs on every way out, exceptions included. The update ends first, since the focused
    // record's place is known only after the rows have been sorted anew.
    auto done = guard::on_exit([&] {
        view->EndUpdate();
        HideHourglassCursor();
        MakeFocusedRecordVisible();
        if (TcxControl* site = GetSite()) site->DesignerModified();
    });
    TcxCustomDataController* data = GetDataController();
    auto firstSortedThatGroups = [&]() -> TcxGridColumn* {
        for (int i = 0; i < view->GetSortedItemCount(); ++i)
            if (auto* column = static_cast<TcxGridColumn*>(view->GetSortedItem(i)); column && column->CanGroup())
                return column;
        return nullptr;
    };
    if (AShift.Contains(ssCtrl)) {
        // Ctrl takes the column out of the sorting. When sorting also groups, a column at the
        // first group level is ungrouped and shown again, and the next sorted column that can
        // group takes its place.
        if (groupBySorting && AColumn->GetGroupIndex() == 0 && AColumn->CanGroup()) {
            AColumn->SetGroupIndex(-1);
            AColumn->SetVisible(true);
        }
        AColumn->SetSortOrder(soNone);
        if (groupBySorting)
            if (TcxGridColumn* next = firstSortedThatGroups()) next->SetGroupIndex(0);
        return;
    }
    // The order is read before ClearSorting can reset it. Otherwise a second plain click on an
    // ascending column would find it unsorted and make it ascending again instead of descending.
    const TcxDataSortOrder order = AColumn->GetSortOrder();
    // A plain click replaces the sorting so far. With Shift the column is added to it, and a click
    // on a grouped column only turns its order round, leaving the groups alone.
    if (!AShift.Contains(ssShift) && AColumn->GetGroupIndex() == -1) {
        if (groupBySorting && AColumn->CanGroup()) UngroupColumns();
        data->ClearSorting(true);
    }
    AColumn->SetSortOrder(order == soAscending ? soDescending : soAscending);
    // The first sorted column becomes the group when no other is grouped. After a plain click that
    // is the column clicked; one added with Shift as the second has sort index 1 and stays
    // ungrouped.
    if (groupBySorting && AColumn->GetSortIndex() == 0 && view->GetGroupedColumnCount() == 0 && AColumn->CanGroup())
        AColumn->SetGroupIndex(0);
}

void TcxGridTableController::UngroupColumns()
{
    TcxGridTableView* view = GetGridTableView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    std::vector<TcxGridColumn*> grouped;
    view->GetGroupedColumns(grouped);
    // The columns are made visible while the list of grouped ones is at hand; once the grouping is
    // cleared they could no longer be told apart.
    for (TcxGridColumn* column : grouped) column->SetVisible(true);
    GetDataController()->GetGroups()->ClearGrouping();
}

// ---- selection -------------------------------------------------------------------------

bool TcxGridTableController::CanPostponeRecordSelection()
{
    return TcxCustomGridTableController::CanPostponeRecordSelection() && !IsCellMultiSelect();
}

bool TcxGridTableController::IsMultiSelectClick(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    if (!TcxCustomGridTableController::IsMultiSelectClick(AHitTest, AShift)) return false;
    if (!IsCellMultiSelect() || AShift.Contains(ssLeft)) return true;
    // A right click on a picked cell opens a menu for the cells picked: it
    // must not reduce them to the one clicked.
    auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest);
    if (!cellHit || !cellHit->Item) return true;
    TcxCustomGridRecord* record = cellHit->GetHitRecord();
    return !(record && GetGridTableView()->DrawDataCellSelected(record, cellHit->Item, nullptr, false));
}

void TcxGridTableController::DoMouseNormalSelection(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridTableController::DoMouseNormalSelection(AHitTest);
    // A click on the row indicator stands for the whole row, so all columns join the selection
    // after the base has selected the record.
    if (IsCellMultiSelect() && dynamic_cast<TcxGridRowIndicatorHitTest*>(AHitTest)) SelectAllColumns();
}

void TcxGridTableController::DoMouseRangeSelection(bool AClearSelection, TObject* AData)
{
    TcxCustomGridTableController::DoMouseRangeSelection(AClearSelection, AData);
    if (!IsCellMultiSelect()) return;
    if (dynamic_cast<TcxGridRowIndicatorHitTest*>(AData)) SelectAllColumns();
    else SelectColumnsFromAnchor();
}

void TcxGridTableController::DoNormalSelection()
{
    TcxGridTableView* view = GetGridTableView();
    bool changed = false;
    {
        view->BeginUpdate();
        auto done = guard::on_exit([&] { view->EndUpdate(); });
        TcxCustomGridTableController::DoNormalSelection();
        if (IsCellMultiSelect()) {
            TcxGridColumn* focused = GetFocusedColumn();
            // When the focused column is already the only one selected nothing is touched, and no
            // change of columns is reported.
            if (!(FColumnSelection.size() == 1 && FColumnSelection.front() == focused)) {
                ClearColumnSelection();
                if (focused) {
                    focused->SetSelected(true);
                    ColumnSelectionAnchor = focused;
                }
                changed = true;
            }
        }
    }
    // Reported after the update has ended, so a handler finds the view settled. The flag covers
    // the columns alone.
    if (changed) view->DoSelectionChanged();
}

void TcxGridTableController::AddSelectedColumn(TcxGridColumn* AColumn)
{
    // A column may stand in the list just once: DoNormalSelection takes a size of one to mean one
    // selected column.
    assert(std::find(FColumnSelection.begin(), FColumnSelection.end(), AColumn) == FColumnSelection.end());
    FColumnSelection.push_back(AColumn);
    RequestLayoutChange();
}

void TcxGridTableController::RemoveSelectedColumn(TcxGridColumn* AColumn)
{
    std::erase(FColumnSelection, AColumn);
    // A column merely deselected stays the anchor: each Shift move clears the selection and
    // selects a new range, which must start from the same column. Only one that has left its view
    // is dropped, since the pointer must not outlive it here.
    if (ColumnSelectionAnchor == AColumn && AColumn->GetTableView() == nullptr) ColumnSelectionAnchor = nullptr;
    RequestLayoutChange();
}

void TcxGridTableController::ClearColumnSelection()
{
    if (FColumnSelection.empty()) return;
    TcxGridTableView* view = GetGridTableView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    // Each column leaves the list as its flag clears.
    while (!FColumnSelection.empty()) FColumnSelection.back()->SetSelected(false);
}

void TcxGridTableController::SelectColumnRange(TcxGridColumn* AFromColumn, TcxGridColumn* AToColumn)
{
    TcxGridTableView* view = GetGridTableView();
    {
        view->BeginUpdate();
        auto done = guard::on_exit([&] { view->EndUpdate(); });
        std::vector<TcxCustomGridTableItem*> columns;
        view->GetVisibleItemsList(columns);
        // An end that is nil or not visible falls back to its default, the first column for the
        // start and the last for the end, so two nil ends cover every visible column.
        auto position = [&](TcxGridColumn* AColumn, int ADefault) {
            auto it = std::find(columns.begin(), columns.end(), AColumn);
            return AColumn && it != columns.end() ? static_cast<int>(it - columns.begin()) : ADefault;
        };
        int from = position(AFromColumn, 0);
        int to = position(AToColumn, static_cast<int>(columns.size()) - 1);
        // The anchor may lie right of the focus: anchor 3 and focus 1 select columns 1 to 3.
        if (from > to) std::swap(from, to);
        // Both positions are already plain numbers here, so clearing the old selection cannot
        // disturb the new range.
        ClearColumnSelection();
        for (int i = from; i <= to; ++i) static_cast<TcxGridColumn*>(columns[static_cast<size_t>(i)])->SetSelected(true);
    }
    view->DoSelectionChanged();
}

void TcxGridTableController::SelectColumnsFromAnchor() { SelectColumnRange(ColumnSelectionAnchor, GetFocusedColumn()); }

void TcxGridTableController::SelectFocusedCell()
{
    DoNormalSelection();
    // The row anchor follows the focused record, while DoNormalSelection sets the column anchor; a
    // later Shift range thus starts from this cell in both directions.
    SetSelectionAnchor(GetFocusedRecordIndex());
}

void TcxGridTableController::ClearSelection()
{
    ClearColumnSelection();
    TcxCustomGridTableController::ClearSelection();
}

void TcxGridTableController::SelectAll()
{
    TcxGridTableView* view = GetGridTableView();
    // One update spans both steps, so rows and columns are laid out together.
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    TcxCustomGridTableController::SelectAll();
    SelectAllColumns();
}

// ---- pull focusing and drag scrolling --------------------------------------------------

void TcxGridTableController::DoPullFocusingScrolling(int ADirection)
{
    // Left and right move the focus by a cell; the base then gets every direction, and up and down
    // are left to it.
    if (ADirection == 1 || ADirection == 2) FocusNextCell(ADirection == 2, true, false);
    TcxCustomGridTableController::DoPullFocusingScrolling(ADirection);
}

bool TcxGridTableController::GetPullFocusingScrollingDirection(int X, int Y, int& ADirection)
{
    if (TcxCustomGridTableController::GetPullFocusingScrollingDirection(X, Y, ADirection)) return true;
    const TRect area = GetRecordsAreaBounds();
    // The right edge is not part of the area: with bounds from 20 to 320, X = 19 gives 1, X = 320
    // gives 2, and 319 is still inside.
    if (X < area.left) ADirection = 1;
    else if (X >= area.right) ADirection = 2;
    else return false;
    return true;
}

bool TcxGridTableController::SupportsPullFocusing()
{
    return TcxCustomGridTableController::SupportsPullFocusing() || IsCellMultiSelect();
}

int TcxGridTableController::GetDragScrollDirection(int X, int Y)
{
    const TRect records = GetRecordsAreaBounds();
    const TPoint P{X, Y};
    // The top and bottom bands are tested first, so in a corner of the records area vertical
    // scrolling wins over sideways. A point outside both areas, or inside but away from the edges,
    // gives 0.
    if (PtInRect(&records, P)) {
        if (Y < records.top + DragScrollBand) return 3;
        if (Y >= records.bottom - DragScrollBand) return 4;
    }
    const TRect area = GetScrollableArea();
    if (PtInRect(&area, P)) {
        if (X < area.left + DragScrollBand) return 1;
        if (X >= area.right - DragScrollBand) return 2;
    }
    return 0;
}

// Considers the sides only, unlike GetDragScrollDirection. Outside the bands the direction is set
// to 0, for which DoScrollStep does nothing.
void TcxGridTableController::UpdateDragScrollDirection(const TPoint& P)
{
    const TRect area = GetScrollableArea();
    int direction = 0;
    if (PtInRect(&area, P)) {
        if (P.x < area.left + DragScrollBand) direction = 1;
        else if (P.x >= area.right - DragScrollBand) direction = 2;
    }
    SetDragScrollDirection(direction);
}

// ---- the customization form ------------------------------------------------------------

TClass TcxGridTableController::GetColumnHeaderMovingObjectClass() { return ClassOf<TcxGridColumnHeaderMovingObject>(); }

TcxGridCustomizationFormClass TcxGridTableController::GetCustomizationFormClass()
{
    return &NewGridCustomizationForm<TcxGridTableCustomizationForm>;
}

TcxGridPopupClass TcxGridTableController::GetItemsCustomizationPopupClass()
{
    return [](TcxCustomGridView* AGridView) -> TcxCustomGridPopup* { return new TcxGridColumnsCustomizationPopup(AGridView); };
}

void TcxGridTableController::CheckCustomizationFormBounds(TRect& R)
{
    TcxCustomGridTableController::CheckCustomizationFormBounds(R);
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    TcxControl* site = GetSite();
    if (!viewInfo || !site || !viewInfo->GetHeaderViewInfo()) return;
    const TPoint bottom = site->ClientToScreen(TPoint{0, viewInfo->GetHeaderViewInfo()->Bounds.bottom});
    if (R.top < bottom.y) R = RectOffset(R, 0, bottom.y - R.top);
}

TcxCustomGridDragOpenInfo* TcxGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest)
{
    // The base answers first. Failing that, a details tab under a master row gives a new object
    // naming the tab's level and the row; a tab whose row is of another kind gives nil.
    if (TcxCustomGridDragOpenInfo* info = TcxCustomGridTableController::GetDragOpenInfo(AHitTest)) return info;
    auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
    auto* row = tab ? dynamic_cast<TcxGridMasterDataRow*>(tab->MasterRow) : nullptr;
    return row ? new TcxGridDragOpenInfoMasterDataRowTab(tab->Level, row) : nullptr;
}

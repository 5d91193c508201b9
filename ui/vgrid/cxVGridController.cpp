// Steering the grid: the focused row and editor, keys that move between
// rows and editors or expand rows, the mouse (expanding, focusing, tracking
// rows while the button is held), sizing of rows and columns, and the hit
// test those decisions are taken from.

#include "ui/vgrid/cxVGridController.h"

#include <algorithm>
#include <cassert>

#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "ui/vgrid/cxVGridCustomizing.h"
#include "ui/vgrid/cxVGridScroller.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- navigation ---------------------------------------------------------------------------------

TcxvgCellNavigator::TcxvgCellNavigator(TObject* AController) : TcxCustomCellNavigator(AController)
{
    DownOnTab = true;
    DownOnEnter = true;
}

TcxvgCustomViewInfo* TcxvgCellNavigator::ViewInfo()
{
    return static_cast<TcxvgCustomViewInfo*>(FController->GetEditingControl()->GetViewInfo());
}

int TcxvgCellNavigator::GetEditorCount(int RowIndex)
{
    TcxCustomRow* Row = ViewInfo()->GetVisibleRow(RowIndex);
    return Row ? Row->GetEditContainerCount() : 0;
}

// Cells of a row are numbered across its records: all editors of record 0, then those of record 1,
// and so on. With 3 editors and 4 records there are 12 cells, and cell 7 is editor 1 (7 % 3) of
// record 2 (7 / 3).
int TcxvgCellNavigator::GetCount(int RowIndex)
{
    return GetEditorCount(RowIndex) * GetDataController()->GetRowCount();
}

TcxCustomInplaceEditContainer* TcxvgCellNavigator::GetCellContainer(int RowIndex, int CellIndex)
{
    // The zero test on the editor count below must come before the modulo at the end, since a row
    // without editors would divide by zero there.
    const int E = GetEditorCount(RowIndex);
    // Cells past the last record are none: a search along a row ends there.
    if (RowIndex < 0 || RowIndex >= FRowCount || E == 0 || CellIndex < 0 || CellIndex >= GetCount(RowIndex))
        return nullptr;
    return ViewInfo()->GetVisibleRow(RowIndex)->GetEditContainer(CellIndex % E);
}

// A cell counts as a stop when its container takes the focus and, for an editor with multi-editor
// options, when its tab stop is on. Editors with other options have no such switch here and pass
// on focus alone.
bool TcxvgCellNavigator::CanFocusCell(int RowIndex, int CellIndex)
{
    TcxCustomInplaceEditContainer* Item = GetCellContainer(RowIndex, CellIndex);
    if (!Item || !Item->CanFocus()) return false;
    auto* Options = dynamic_cast<TcxMultiEditorRowPropertiesOptions*>(Item->GetOptions());
    return !Options || Options->GetTabStop();
}

// Looks for the next stop among the editors of the same row and returns its cell number, or -1 at
// the row's end. The record is the focused one, not the one in CellIndex. With 3 editors, record 2
// focused and CellIndex 7, a step of 1 starts at editor 2 and returns 2 + 3 * 2 = 8.
int TcxvgCellNavigator::FindCellInRow(int RowIndex, int CellIndex, int Step)
{
    const int E = GetEditorCount(RowIndex);
    if (CellIndex < 0 || E == 0) return -1;
    const int R = std::max(0, FController->GetFocusedRecordIndex());
    for (int C = CellIndex % E + Step; C >= 0 && C < E; C += Step)
        if (CanFocusCell(RowIndex, C + E * R)) return C + E * R;
    return -1;
}

// Turns the controller's focus, kept as a row and an editor index within it, into the row and cell
// numbers the navigator counts in. Editor 1 of a 3-editor row at record 2 becomes cell 7. No
// focused row gives row -1, and a negative record is counted as record 0.
void TcxvgCellNavigator::Init(int& RowIndex, int& CellIndex, int& RowCount)
{
    RowCount = ViewInfo()->VisibleRowCount();
    auto* C = static_cast<TcxvgController*>(FController);
    RowIndex = C->GetFocusedRow() ? C->GetFocusedRow()->VisibleIndex : -1;
    const int Record = std::max(0, FController->GetFocusedRecordIndex());
    // The factor is at least 1, so a row without editors still counts one cell per record.
    CellIndex = C->CellIndex < 0 ? -1 : Record * std::max(1, GetEditorCount(RowIndex)) + C->CellIndex;
}

// Tries the other editors of the current row first, if KeyDown asked for that, and then walks to
// the next row that takes the focus and is a tab stop. When no such row exists both references
// stay unchanged, so the focus does not move.
void TcxvgCellNavigator::CalcNextRow(bool Forward, int& RowIndex, int& CellIndex)
{
    const int Step = Forward ? 1 : -1;
    auto* Controller = static_cast<TcxvgController*>(FController);
    if (Controller->MultiEditorNavigation) {
        const int Found = FindCellInRow(RowIndex, CellIndex, Step);
        if (Found >= 0) {
            CellIndex = Found;
            return;
        }
    }
    TcxvgCustomViewInfo* VI = ViewInfo();
    int R = RowIndex + Step;
    // Rows are tested here rather than after the move, so a run of rows that cannot be focused is
    // passed over in one step.
    while (R >= 0 && R < FRowCount && !(VI->GetVisibleRow(R)->CanFocus() && VI->GetVisibleRow(R)->GetOptions()->TabStop))
        R += Step;
    if (R < 0 || R >= FRowCount) return;
    RowIndex = R;
    const int E = GetEditorCount(R);
    const int Record = FController->GetFocusedRecordIndex();
    // Without editors or a focused record there is no cell to choose; the row still changes and
    // the cell number is left alone.
    if (E == 0 || Record < 0) return;
    int C = E * Record;
    const bool FirstEditor = E < 2 || Controller->MultiEditorNavigation || Forward;
    // Moving back by a key other than those of multi-editor navigation enters a row at its far
    // end. For 3 editors at record 2 the search starts at cell 6 + 2 = 8 and goes down to 6; going
    // forward it runs from 6 to 8. Either way it stays within the one record.
    if (!FirstEditor) C += E - 1;
    const int CStep = FirstEditor ? 1 : -1;
    // One pass over the row's editors: a row whose focusable editors are all
    // no tab stops keeps the cell as it was.
    for (int Tried = 0; Tried < E; ++Tried, C += CStep)
        if (CanFocusCell(R, C)) {
            CellIndex = C;
            return;
        }
}

// Writes the navigator's choice back to the controller. Only the editor part of CellIndex is used
// (cell 7 of a 3-editor row gives editor 1); the record part is dropped, so the focused record
// stays as it is.
void TcxvgCellNavigator::SetFocusCell(int RowIndex, int CellIndex, TShiftState)
{
    TcxCustomRow* Row = ViewInfo()->GetVisibleRow(RowIndex);
    if (!Row) return;
    const int E = GetEditorCount(RowIndex);
    auto* C = static_cast<TcxvgController*>(FController);
    // A grid with data but no focused record gets its first record, so that the cell about to be
    // focused belongs to a record.
    if (FController->GetFocusedRecordIndex() < 0 && GetDataController()->GetRowCount() > 0)
        FController->SetFocusedRecordIndex(0);
    C->FocusRowAndCell(Row, E > 0 ? CellIndex % E : 0);
}

// ---- hit test -------------------------------------------------------------------------------------

TcxCustomVerticalGrid* TcxvgHitTest::GetGrid() const
{
    return static_cast<TcxCustomVerticalGrid*>(GetControl());
}

// Rebuilds the whole answer for FHitPoint. Everything from the last point is cleared first,
// because the steps below only set what they find. The item found is gathered in FNewHitItem and
// handed over once at the end, so a miss hands over null.
void TcxvgHitTest::DoCalculate()
{
    HitRow = nullptr;
    FNewHitItem = nullptr;
    HitBandIndex = HitCellIndex = -1;
    for (int Flag = 2; Flag < 64; ++Flag) SetHitState(Flag, false);
    TRect Client;
    GetGrid()->GetClientBounds(Client);
    // This is worked out before the customization form is asked, so it can be true for a point
    // over the form's lists as well. Readers that tell the two apart must test the form's state
    // first.
    HitInControl = RectContainsPoint(Client, FHitPoint);
    if (!CheckCustomizingForm() && HitInControl)
        if (TcxvgCustomViewInfo* ViewInfo = GetGrid()->GetVgViewInfo()) CalcBandsHitTest(ViewInfo);
    SetHitTestItem(FNewHitItem);
}

bool TcxvgHitTest::CheckCustomizingForm()
{
    // The window of hidden rows may lie over the grid; over its lists only
    // it counts.
    TcxVerticalGridCustomizing* Customizing = GetGrid()->GetCustomizing();
    if (!Customizing || !Customizing->GetVisible()) return false;
    // The form is asked in screen coordinates, while the hit point is in those of the grid.
    if (!Customizing->PtInListBoxes(GetGrid()->ClientToScreen(FHitPoint))) return false;
    SetHitState(vghcCustomizationForm, true);
    return true;
}

// Tests the sizing edges and the band, then goes on to the rows whatever was found. A point can
// therefore carry a sizing state together with a caption or value state, which is why CanMoving
// rules sizing out explicitly.
void TcxvgHitTest::CalcBandsHitTest(TcxvgCustomViewInfo* ViewInfo)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    const bool BandSizing = Grid->CanBandSizing();
    const bool HeaderSizing = (Grid->GetOptionsBehavior()->HeaderSizing || Grid->IsDesigning()) && ViewInfo->ShowHeaders;
    const TRect& Client = ViewInfo->ClientRect;
    for (int I = 0; I < ViewInfo->ViewRects.BandRects.GetCount(); ++I) {
        const TRect Band = ViewInfo->ViewRects.BandRects.GetRect(I);
        // Header and value widths are sized at the first band only. The strip for the header spans
        // the full client height and is 2 pixels wider than the divider, which makes it easier to
        // grab: with the band at 0, a header of 100 and a divider of 1 it runs from 100 to 103.
        if (I == 0 && HeaderSizing) {
            const int X = Band.left + ViewInfo->ViewHeaderWidth;
            if (RectContainsPoint(TRect{X, Client.top, X + ViewInfo->DividerWidth + 2, Client.bottom}, FHitPoint))
                SetHitState(vghcHeaderSizing, true);
        }
        if (I == 0 && BandSizing && RectContainsPoint(ViewInfo->GetBandSizingRect(Band), FHitPoint))
            SetHitState(vghcBandSizing, true);
        if (RectContainsPoint(Band, FHitPoint)) {
            HitBandIndex = I;
            break;
        }
    }
    CalcRowsHitTest(ViewInfo);
}

// Asks the rows in order and stops at the first that claims the point; the empty state is set only
// when none does.
void TcxvgHitTest::CalcRowsHitTest(TcxvgCustomViewInfo* ViewInfo)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    for (TcxCustomRowViewInfo* Row : ViewInfo->RowsViewInfo) {
        const TRect& R = Row->RowRect;
        // The grip reaches one pixel to each side of the row's bottom edge, cut off at the client
        // area: for a bottom of 40 it runs from 39 to 41. It is tested before the row's inside and
        // returns at once, so row sizing never comes with a caption or value state.
        if (Grid->GetOptionsBehavior()->RowSizing && Row->Row->GetOptions()->CanResized &&
            RectContainsPoint(TRect{R.left, R.bottom - 1, R.right, std::min(R.bottom + 1, ViewInfo->ClientRect.bottom)},
                              FHitPoint)) {
            HitRow = Row->Row;
            SetHitState(vghcRowSizing, true);
            return;
        }
        if (CalcRowHitTest(Row)) return;
    }
    SetHitState(vghcEmpty, true);
}

bool TcxvgHitTest::CalcRowHitTest(TcxCustomRowViewInfo* RowViewInfo)
{
    TRect R = RowViewInfo->RowRect;
    // The line drawn below a row counts as part of it; without this a point on the line would be
    // reported as empty space.
    R.bottom += RowViewInfo->ViewInfo->HorzLineWidth;
    if (!RectContainsPoint(R, FHitPoint)) return false;
    HitRow = RowViewInfo->Row;
    if (!CalcHeaderHitTest(RowViewInfo->HeaderInfo.get()) && RectContainsPoint(RowViewInfo->ValuesRect, FHitPoint))
        CalcValuesHitTest(RowViewInfo);
    // The row is hit even when neither header nor values contain the point, so HitRow can be set
    // with no state for a part of the row.
    return true;
}

// Returns true for any point inside the header, which keeps the caller from looking at the values.
// The button is asked before the captions and so wins where they overlap; what is left of the
// header outside the caption area is the indent.
bool TcxvgHitTest::CalcHeaderHitTest(TcxCustomRowHeaderInfo* HeaderInfo)
{
    if (!RectContainsPoint(HeaderInfo->HeaderRect, FHitPoint)) return false;
    if (RectContainsPoint(HeaderInfo->ButtonRect, FHitPoint)) {
        SetHitState(vghcButton, true);
        return true;
    }
    if (RectContainsPoint(HeaderInfo->HeaderCellsRect, FHitPoint)) {
        for (size_t I = 0; I < HeaderInfo->CaptionsInfo.size(); ++I) {
            TcxRowCaptionInfo* Caption = HeaderInfo->CaptionsInfo[I].get();
            if (RectContainsPoint(Caption->ImageRect, FHitPoint)) {
                HitCellIndex = static_cast<int>(I);
                SetHitState(vghcImage, true);
            } else if (RectContainsPoint(Caption->CaptionRect, FHitPoint)) {
                // Only the caption text becomes the hit item. An image gives its cell index and
                // state, but no item.
                FNewHitItem = Caption;
                HitCellIndex = static_cast<int>(I);
                SetHitState(vghcCaption, true);
            }
        }
        return true;
    }
    SetHitState(vghcIndent, true);
    return true;
}

void TcxvgHitTest::CalcValuesHitTest(TcxCustomRowViewInfo* RowViewInfo)
{
    if (!RowViewInfo->ValuesInfo) return;
    auto* C = static_cast<TcxvgController*>(FController);
    for (int I = 0; I < RowViewInfo->ValuesInfo->GetCount(); ++I) {
        TcxRowValueInfo* Cell = RowViewInfo->ValuesInfo->GetItem(I);
        if (!RectContainsPoint(Cell->ClipRect, FHitPoint)) continue;
        SetHitState(vghcValue, true);
        // While something is being sized the value state is still set, but no cell is reported, so
        // the pointer passing over cells does not make them the hit item.
        if (C->GetResizeKind() == vgrkNone) {
            FNewHitItem = Cell;
            HitCellIndex = Cell->CellIndex;
        }
        return;
    }
}

// Vertical is an output: true for a row's height, false for a header or value width, and also
// false when nothing can be sized. Row sizing wins when several states are set.
bool TcxvgHitTest::CanSizing(bool& Vertical)
{
    Vertical = HasHitState(vghcRowSizing);
    return Vertical || HasHitState(vghcBandSizing) || HasHitState(vghcHeaderSizing);
}

// A row can be picked up only by its caption, with automatic drag mode and its Moving option on. A
// point that also lies on a sizing edge sizes instead.
bool TcxvgHitTest::CanMoving()
{
    return GetGrid()->GetDragMode() == dmAutomatic && HitRow && HitRow->GetOptions()->Moving &&
           HasHitState(vghcCaption) && !CanSizing();
}

bool TcxvgHitTest::HitAtRowHeaderPart() const
{
    return HasHitState(vghcCaption) || HasHitState(vghcIndent) || HasHitState(vghcImage) || HasHitState(vghcButton);
}

TCursor TcxvgHitTest::GetCurrentCursor()
{
    const TCursor Base = TcxCustomHitTestController::GetCurrentCursor();
    TcxCustomVerticalGrid* Grid = GetGrid();
    // A drag of another kind, such as one not derived from the sizing object, keeps its own cursor
    // while it passes over an edge. During sizing itself the split cursor stays.
    const bool OtherDrag = Grid->GetDragAndDropState() != dndNone && Grid->DragAndDropObjectClass &&
                           !Grid->DragAndDropObjectClass->InheritsFrom(ClassOf<TcxSizingDragAndDropObject>());
    bool Vertical = false;
    if (Base == crDefault && !OtherDrag && CanSizing(Vertical)) return Vertical ? crVSplit : crHSplit;
    return Base;
}

// ---- the controller: focus --------------------------------------------------------------------------

TcxvgController::TcxvgController(TObject* AControl) : TcxCustomControlController(AControl)
{
    FScroller = std::make_unique<TcxvgScroller>(static_cast<TcxCustomVerticalGrid*>(GetEditingControl()));
}

TcxvgController::~TcxvgController()
{
    // The timer's handler holds a pointer to this controller, so the timer goes first.
    StopScrollTimer();
    FScroller.reset();
}

TcxCustomVerticalGrid* TcxvgController::GetGrid() const
{
    return static_cast<TcxCustomVerticalGrid*>(GetEditingControl());
}

TcxvgCustomViewInfo* TcxvgController::GetVgViewInfo() const
{
    return static_cast<TcxvgCustomViewInfo*>(GetEditingControl()->GetViewInfo());
}

TcxvgHitTest* TcxvgController::GetVgHitTest() const
{
    return static_cast<TcxvgHitTest*>(GetHitTestController());
}

// Finds the drawn cell for an editor at the focused record. Record, cell index and container must
// all match, since one row shows a value for each record and editor. Null means the row has no
// view info or values, or that none of its values match.
TcxEditCellViewInfo* TcxvgController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item)
{
    auto* Cell = dynamic_cast<TcxCellEdit*>(Item);
    if (!Cell || CellIndex < 0 || !Cell->GetRow()) return nullptr;
    TcxCustomRowViewInfo* RowViewInfo = Cell->GetRow()->GetViewInfoIfAny();
    if (!RowViewInfo || !RowViewInfo->ValuesInfo) return nullptr;
    const int Record = GetFocusedRecordIndex();
    for (int I = 0; I < RowViewInfo->ValuesInfo->GetCount(); ++I) {
        TcxRowValueInfo* Value = RowViewInfo->ValuesInfo->GetItem(I);
        if (Value->RecordIndex == Record && Value->CellIndex == Cell->CellIndex && Value->GetEditContainer() == Item)
            return Value;
    }
    return nullptr;
}

bool TcxvgController::GetImmediateEditor()
{
    TcxvgOptionsBehavior* B = GetGrid()->GetOptionsBehavior();
    return B->GetImmediateEditor() || B->GetDerivedAlwaysShowEditor();
}

// Main entry for focusing a row and one of its editors. An index out of range becomes 0, and an
// editor that cannot take the focus is replaced by the first in the row that can. A null row
// clears the focus; a row that cannot be focused, or a grid being designed, leaves everything as
// it was.
void TcxvgController::FocusRowAndCell(TcxCustomRow* Row, int ACellIndex)
{
    if (GetGrid()->IsDesigning() || (Row && !Row->CanFocus())) return;
    const int N = Row ? Row->GetEditContainerCount() : 0;
    if (ACellIndex < 0 || ACellIndex >= N) ACellIndex = 0;
    if (N > 0 && !Row->GetEditContainer(ACellIndex)->CanFocus()) {
        ACellIndex = 0;
        for (int I = 0; I < N; ++I)
            if (Row->GetEditContainer(I)->CanFocus()) {
                ACellIndex = I;
                break;
            }
    }
    if (Row == FFocusedRow && ACellIndex == CellIndex) return;
    TcxCustomInplaceEditContainer* Item = Row ? Row->GetEditContainer(ACellIndex) : nullptr;
    {
        // While this flag is set FocusedItemChanged still posts the running edit but does not set
        // row and cell itself; that is done once, below. The flag must be down again before that
        // call, because MakeFocusedItemVisible and RefreshFocusedRow do nothing while it is up.
        FSettingRow = true;
        auto Unlock = guard::on_exit([this] {
            FSettingRow = false;
            AllowCheckEdit = true;
        });
        if (Item != FFocusedItem) SetFocusedItem(Item);
    }
    // The editor kept the focus (a value its checks refused).
    if (FFocusedItem != Item) return;
    SetFocusedRowAndCell(Row, ACellIndex);
}

// Stores row and cell, redraws, scrolls and notifies, in that order. The two are changed together
// to keep the asserted rule: no row means cell -1, a row means a cell from 0 up to its last
// editor.
void TcxvgController::SetFocusedRowAndCell(TcxCustomRow* Row, int ACellIndex)
{
    TcxCustomRow* OldRow = FFocusedRow;
    const int OldCell = CellIndex;
    // Code run during the change may delete the old row. The link's Ref is then null, and the old
    // row is passed on only through that check.
    TcxObjectLink* Link = AddObjectLink(OldRow);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    if (Row != FFocusedRow) {
        FFocusedRow = Row;
        CellIndex = Row ? ACellIndex : -1;
        if (TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo()) ViewInfo->InvalidateRows(Row, Link->Ref ? OldRow : nullptr);
    } else if (ACellIndex != CellIndex) {
        CellIndex = Row ? ACellIndex : -1;
        RefreshFocusedRow();
    }
    // With no row focused no cell is; a focused row's cell is one of its
    // cells, or the first place of a row without any.
    assert(FFocusedRow ? CellIndex >= 0 && CellIndex < std::max(1, FFocusedRow->GetEditContainerCount()) : CellIndex == -1);
    MakeFocusedItemVisible();
    if (FFocusedRow != OldRow || CellIndex != OldCell) GetGrid()->DoItemChanged(Link->Ref ? OldRow : nullptr, OldCell);
    // With the grid locked no editor is opened and ForceShowEditor keeps its value.
    if (GetGrid()->IsLocked()) return;
    AllowCheckEdit = true;
    // Enter sets this flag in KeyDown when it moves to the next cell. It is cleared before the
    // editor opens, so it serves one move only.
    if (ForceShowEditor) {
        ForceShowEditor = false;
        GetEditingController()->ShowEdit(nullptr);
    } else {
        ApplyAlwaysShowEditor();
    }
}

// Follows a change of the focused item: ends the incremental search, posts the edit of the
// previous item and brings row and cell in line with the new one. An item that is no cell editor
// leaves row and cell as they are.
void TcxvgController::FocusedItemChanged(TcxCustomInplaceEditContainer* Prev)
{
    if (GetGrid()->GetComponentState().Contains(csLoading) || GetGrid()->IsBeingDestroyed()) return;
    DoCancelIncSearch();
    if (Prev) PostEditing();
    AllowCheckEdit = false;
    if (FSettingRow) return;
    if (auto* Cell = dynamic_cast<TcxCellEdit*>(FFocusedItem))
        SetFocusedRowAndCell(Cell->GetRow(), Cell->CellIndex);
    else
        SetFocusedRowAndCell(FFocusedRow, CellIndex);
}

void TcxvgController::PostEditing()
{
    const TcxDataControllerEditState State = GetDataController()->GetEditState();
    if (State.Contains(esEdit) || State.Contains(esChanging)) GetDataController()->Post();
}

void TcxvgController::MakeFocusedItemVisible()
{
    if (FSettingRow || !FFocusedRow) return;
    FScroller->MakeRecordVisible(GetFocusedRecordIndex());
    MakeRowVisible(FFocusedRow);
}

void TcxvgController::MakeFocusedRecordVisible()
{
    FScroller->MakeRecordVisible(GetFocusedRecordIndex());
}

// Brings a row into view in three steps: show and expand its parents, bring the layout up to date,
// then scroll. Only the parents are changed; the row's own visible setting is left alone.
void TcxvgController::MakeRowVisible(TcxCustomRow* Row)
{
    if (!Row) return;
    TcxCustomVerticalGrid* Grid = GetGrid();
    if (!Grid->IsRowVisible(Row)) {
        Grid->BeginUpdate();
        // This guard ends with the block, so the update is closed before the view info is looked
        // at below.
        auto End = guard::on_exit([Grid] { Grid->EndUpdate(); });
        for (TcxCustomRow* P = Row->GetParent(); P; P = P->GetParent()) {
            P->SetVisible(true);
            P->SetExpanded(true);
        }
    }
    // The shown rows must be current before the scroller looks at them.
    TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo();
    if (ViewInfo && (ViewInfo->VisibleRowCount() < 0 || ViewInfo->IsStale() || Row->VisibleIndex < 0))
        Grid->LayoutChanged();
    FScroller->MakeRowVisible(Row);
}

void TcxvgController::RefreshFocusedRow()
{
    if (FSettingRow || !FFocusedRow || FFocusedRow->GetComponentState().Contains(csDestroying) || !FFocusedRow->GetVisible()) return;
    if (TcxCustomRowViewInfo* R = FFocusedRow->GetViewInfoIfAny()) R->Recalculate();
}

// Used after a row is collapsed. If the focused row went out of sight, the focus climbs to the
// nearest parent still shown. Should that parent refuse the focus, the grid is left with no
// focused row; the climb does not go on.
void TcxvgController::FocusVisibleAncestor()
{
    TcxCustomRow* R = FFocusedRow;
    while (R && !GetGrid()->IsRowVisible(R)) R = R->GetParent();
    if (R == FFocusedRow) return;
    if (R && !R->CanFocus()) R = nullptr;
    FocusRow(R);
}

// Drops the pointers without going through SetFocusedItem, so no posting, scrolling or
// notification happens on the way. The timer stops first because its tick reads the focused row.
void TcxvgController::ClearViewInfoReferences()
{
    StopScrollTimer();
    FTrackingEnabled = false;
    TcxCustomControlController::ClearViewInfoReferences();
    GetEditingController()->SetEditingItem(nullptr);
    FFocusedItem = nullptr;
    FFocusedRow = nullptr;
}

// Lets go of a row that is being deleted. Drag and sizing pointers are cleared for any row; the
// focus goes only if it is on this row, or if the focused item is one of its cells.
void TcxvgController::RowDestroying(TcxCustomRow* Row)
{
    if (DragRow == Row) DragRow = nullptr;
    if (FSizingRow == Row) FSizingRow = nullptr;
    if (FFocusedRow != Row && !(FFocusedItem && dynamic_cast<TcxCellEdit*>(FFocusedItem) &&
                                static_cast<TcxCellEdit*>(FFocusedItem)->GetRow() == Row))
        return;
    GetEditingController()->HideEdit(false);
    // The cell goes to -1 together with the row, which is the rule SetFocusedRowAndCell asserts.
    CellIndex = -1;
    ClearViewInfoReferences();
}

void TcxvgController::LayoutStyleChanged()
{
    if (TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo()) ViewInfo->LayoutStyleChanged();
}

void TcxvgController::SetScrollBarsParameters()
{
    if (GetGrid()->HandleAllocated()) FScroller->SetScrollBarInfo();
}

void TcxvgController::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos)
{
    FScroller->Scroll(Kind == sbVertical, Code, Pos);
}

// ---- keyboard -----------------------------------------------------------------------------------

bool TcxvgController::CanExpandByKey()
{
    return GetGrid()->GetOptionsView()->GetShowButtons() && FFocusedRow &&
           FFocusedRow->GetOptions()->GetShowExpandButton();
}

// Tells whether Left or Right still has an editor to go to in a multi-editor row. In a row of 3
// with cell 1 focused, Right looks at cell 2 and Left at cell 0; other rows give false.
bool TcxvgController::FindCellInDirection(bool Forward)
{
    auto* Multi = dynamic_cast<TcxCustomMultiEditorRow*>(FFocusedRow);
    if (!Multi || Multi->GetEditContainerCount() == 0) return false;
    const int Step = Forward ? 1 : -1;
    for (int I = CellIndex + Step; I >= 0 && I < Multi->GetEditContainerCount(); I += Step) {
        TcxCustomInplaceEditContainer* Item = Multi->GetEditContainer(I);
        if (Item->CanFocus() && Item->CanTabStop()) return true;
    }
    return false;
}

// Both navigation flags are set anew on each key and before the base handler, so that CalcNextRow
// and the opening of the editor see the values for this key.
void TcxvgController::KeyDown(WORD& Key, TShiftState Shift)
{
    ForceShowEditor = Key == VK_RETURN && GetGoToNextCellOnEnter();
    auto* Multi = dynamic_cast<TcxCustomMultiEditorRow*>(FFocusedRow);
    MultiEditorNavigation = Multi && Multi->GetEditContainerCount() > 0 &&
                            (ForceShowEditor || (Key == VK_TAB && GetGoToNextCellOnTab()));
    // Left and Right move between editors as long as there is one in that direction; only at the
    // end of the row do they collapse or expand it.
    if ((Key == VK_LEFT || Key == VK_RIGHT) && CanExpandByKey() && !FindCellInDirection(Key == VK_RIGHT)) {
        FFocusedRow->SetExpanded(Key == VK_RIGHT);
        GetNavigator()->SuppressNextKeyPress = true;
        Key = 0;
        return;
    }
    TcxCustomControlController::KeyDown(Key, Shift);
    // Key is read again after the base handler; if that set it to 0, none of the cases apply.
    switch (Key) {
    case VK_MULTIPLY:
        if (CanExpandByKey()) {
            FFocusedRow->Expand(true);
            GetNavigator()->SuppressNextKeyPress = true;
            Key = 0;
        }
        break;
    case VK_ADD:
    case VK_SUBTRACT:
        if (CanExpandByKey()) {
            FFocusedRow->SetExpanded(Key == VK_ADD);
            GetNavigator()->SuppressNextKeyPress = true;
            Key = 0;
        }
        break;
    default: break;
    }
}

// During editing the plain numpad keys are left to the base class's decision; with Ctrl held they
// are claimed for expanding and collapsing.
bool TcxvgController::IsKeyForController(WORD Key, TShiftState Shift)
{
    if (TcxCustomControlController::IsKeyForController(Key, Shift)) return true;
    return IsEditing() && Shift.Contains(ssCtrl) && (Key == VK_MULTIPLY || Key == VK_ADD || Key == VK_SUBTRACT);
}

void TcxvgController::MoveByPage(bool Down, TShiftState Shift)
{
    TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo();
    // Without rows the clamp below would get an upper bound of -1 under its lower bound of 0,
    // which std::clamp does not allow.
    if (!ViewInfo || ViewInfo->VisibleRowCount() == 0) return;
    TcxCustomRow* Target;
    if (Shift.Contains(ssCtrl)) {
        Target = Down ? GetGrid()->LastVisibleRow() : GetGrid()->FirstVisibleRow();
    } else {
        const int Page = FScroller->GetPageRowCount();
        const int From = FFocusedRow ? FFocusedRow->VisibleIndex : 0;
        // A page past either end stops at the first or last row: from row 8 of 10 with a page of
        // 4, Down asks for 12 and gets 9.
        Target = ViewInfo->GetVisibleRow(std::clamp(From + (Down ? Page : -Page), 0, ViewInfo->VisibleRowCount() - 1));
    }
    FocusRow(Target);
    // FocusRow does nothing when the target is already focused, so the scroll is asked for here
    // too; it brings back a row that was scrolled out of view.
    MakeFocusedItemVisible();
}

// ---- mouse ------------------------------------------------------------------------------------------

void TcxvgController::BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomControlController::BeforeMouseDown(Button, Shift, X, Y);
    DragRow = nullptr;
}

void TcxvgController::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    // A press that starts sizing closes the editor and skips the base handling, so it does not
    // move the focus.
    if (Grid->GetDragAndDropState() != dndNone && GetVgHitTest()->CanSizing()) {
        GetEditingController()->HideEdit(true);
        return;
    }
    const int Top = FScroller->GetTopVisibleRowIndex();
    // The base handler can lead to the grid being destroyed; the link tells so, and nothing of the
    // grid is touched after that.
    TcxObjectLink* Link = AddObjectLink(Grid);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    TcxCustomControlController::HandleMouseDown(Button, Shift, X, Y);
    if (!Link->Ref) return;
    // If focusing scrolled the rows, the pointer is now over another row than the one pressed.
    // Neither tracking nor dragging may start from such a press, hence this flag here and in
    // CanDrag.
    FWasScroll = Top != FScroller->GetTopVisibleRowIndex();
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->HitTestAt(X, Y, Hit->GetShift());
    TcxEditCellViewInfo* Cell = Hit->GetEditCellViewInfo();
    const bool HotTrackPoint = Cell && Cell->EditViewInfo && Cell->EditViewInfo->IsHotTrackPoint(Point(X, Y));
    // Tracking needs manual drag mode while CanMoving needs the automatic one, so a held button
    // either moves the focus along the rows or may drag a row, not both.
    FTrackingEnabled = Button == mbLeft && Grid->GetDragMode() == dmManual && !FWasScroll &&
                       !Hit->HasHitState(vghcEmpty) && !Hit->HasHitState(vghcButton) &&
                       Grid->GetOptionsBehavior()->RowTracking && !HotTrackPoint;
    if (Hit->CanMoving() && !FTrackingEnabled) DragRow = Hit->HitRow;
}

void TcxvgController::MouseDown(TMouseButton, TShiftState Shift, int X, int Y)
{
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->HitTestAt(X, Y, Shift);
    TcxCustomRow* Row = Hit->HitRow;
    if (!Row) return;
    bool Toggle = Row->GetOptions()->GetShowExpandButton() &&
                  (Hit->HasHitState(vghcButton) ||
                   (Shift.Contains(ssDouble) && Hit->HasHitState(vghcCaption) && Row->HasVisibleChildren()));
    // A value whose editor takes the focus is not focused from here; the other parts of the row
    // are handled by the block below.
    const bool OnFocusableValue = Hit->HasHitState(vghcValue) && Hit->GetEditCellViewInfo() &&
                                  Hit->GetEditCellViewInfo()->GetEditContainer()->CanFocus();
    if (FResizeKind == vgrkNone && Row->CanFocus() && !OnFocusableValue) {
        // A click on a part without a cell, such as the indent, keeps the current cell if the row
        // is already focused and otherwise takes cell 0.
        const int Cell = Hit->HitCellIndex >= 0 ? Hit->HitCellIndex : (Row == FFocusedRow ? CellIndex : 0);
        FocusRowAndCell(Row, Cell);
        // Focusing runs handlers that may have deleted the row.
        if (Toggle) Toggle = GetGrid()->GetRows()->IndexOf(Row) >= 0;
    }
    if (!Toggle) return;
    Row->SetExpanded(!Row->GetExpanded());
    if (Row->GetExpanded()) {
        // The rows that just appeared need a layout before the scroller can bring them into view.
        GetGrid()->LayoutChanged();
        FScroller->MakeExpandedRowVisible(Row);
    } else {
        FocusVisibleAncestor();
    }
}

// With tracking on, the focus follows the pointer. Beside the rows the one at the same height is
// taken; above or below the grid a timer takes over and moves the focus until the pointer is back
// on a row or the button is released.
void TcxvgController::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    if (!FTrackingEnabled || Grid->GetDragAndDropState() != dndNone || Grid->Dragging() || Grid->IsLocked()) return;
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->HitTestAt(X, Y, Shift);
    TcxCustomRow* Target = nullptr;
    if (!Hit->HitRow) {
        for (TcxCustomRowViewInfo* R : GetVgViewInfo()->RowsViewInfo)
            if (RectContainsXY(R->RowRect, X, Y) ||
                (Y >= R->RowRect.top && Y < R->RowRect.bottom && R->Row->CanFocus())) {
                Target = R->Row;
                break;
            }
    } else if (Hit->HitRow->CanFocus()) {
        Target = Hit->HitRow;
    }
    if (Target) {
        StopScrollTimer();
        // The cell index may be -1 here; FocusRowAndCell makes it 0.
        FocusRowAndCell(Target, Hit->HitCellIndex);
        return;
    }
    TRect Client;
    Grid->GetClientBounds(Client);
    if (Y <= Client.top) {
        FScrollDown = false;
        StartScrollTimer();
    } else if (Y > Client.bottom) {
        FScrollDown = true;
        StartScrollTimer();
    }
}

void TcxvgController::StartScrollTimer()
{
    // Mouse moves come in repeatedly outside the grid; a running timer is kept, and only the
    // direction set by the caller changes.
    if (FScrollTimer) return;
    FScrollTimer = std::make_unique<TTimer>(nullptr);
    FScrollTimer->SetInterval(5);
    FScrollTimer->SetOnTimer([this](TObject* Sender) { ScrollTimerTick(Sender); });
}

void TcxvgController::StopScrollTimer()
{
    FScrollTimer.reset();
}

void TcxvgController::ScrollTimerTick(TObject*)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    TcxCustomRow* Next = FScrollDown ? Grid->NextVisibleRow(FFocusedRow) : Grid->PrevVisibleRow(FFocusedRow);
    if (Next) FocusRow(Next);
}

void TcxvgController::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    StopScrollTimer();
    FTrackingEnabled = false;
    TcxCustomControlController::HandleMouseUp(Button, Shift, X, Y);
}

void TcxvgController::CancelMouseOperations()
{
    StopScrollTimer();
    FTrackingEnabled = false;
    TcxCustomControlController::CancelMouseOperations();
}

TCursor TcxvgController::GetCursor(int X, int Y)
{
    TcxvgHitTest* Hit = GetVgHitTest();
    // The last hit test is reused while the point is the same, which saves a search through the
    // rows. In design mode it is not renewed here at all.
    if (!GetGrid()->IsDesigning() && (Hit->GetHitPoint().x != X || Hit->GetHitPoint().y != Y))
        Hit->HitTestAt(X, Y, TShiftState());
    const TCursor C = Hit->GetCurrentCursor();
    return C != crDefault ? C : TcxCustomControlController::GetCursor(X, Y);
}

// ---- sizing -------------------------------------------------------------------------------------

bool TcxvgController::StartDragAndDrop(const TPoint& P)
{
    GetVgHitTest()->RecalculateAt(P);
    return GetVgHitTest()->CanSizing();
}

// Relies on the hit test made in StartDragAndDrop: the states choose what is sized, and
// StartSizing takes the row from the same result. Null means nothing to size, with the resize kind
// already reset.
TClass TcxvgController::GetDragAndDropObjectClass()
{
    FResizeKind = vgrkNone;
    bool Vertical = false;
    TcxvgHitTest* Hit = GetVgHitTest();
    if (!Hit->CanSizing(Vertical)) return nullptr;
    StartSizing(Vertical ? vgrkRowHeight : (Hit->HasHitState(vghcHeaderSizing) ? vgrkHeaderWidth : vgrkValueWidth));
    DragItem = this;
    return ClassOf<TcxSizingDragAndDropObject>();
}

// Records what is sized and its starting size, to which SetSizeDelta adds. Called with vgrkNone it
// ends sizing and forgets the row.
void TcxvgController::StartSizing(TcxvgResizeKind Kind)
{
    FResizeKind = Kind;
    TcxvgOptionsView* O = GetGrid()->GetOptionsView();
    switch (Kind) {
    case vgrkRowHeight: {
        FSizingRow = GetVgHitTest()->HitRow;
        TcxCustomRowViewInfo* R = FSizingRow ? FSizingRow->GetViewInfoIfAny() : nullptr;
        FSizingValue = R ? R->CalculatedHeight : 0;
        break;
    }
    case vgrkHeaderWidth: FSizingValue = O->GetRowHeaderWidth(); break;
    case vgrkValueWidth: FSizingValue = O->GetValueWidth(); break;
    default: FSizingRow = nullptr; break;
    }
}

bool TcxvgController::CanSizing(bool)
{
    POINT Cursor{};
    GetCursorPos(&Cursor);
    const TPoint P = GetGrid()->ScreenToClient(TPoint{Cursor.x, Cursor.y});
    GetVgHitTest()->RecalculateAt(P);
    return GetVgHitTest()->CanSizing();
}

void TcxvgController::GetSizingBoundsRect(bool, TRect& R)
{
    R = GetVgViewInfo()->ClipRect;
    R.bottom -= 1;
}

void TcxvgController::SetSizeDelta(bool, int Delta)
{
    // The sum is kept without a limit and only the height applied is held at the minimum. With a
    // minimum of 16 and a row of 20, a delta of -10 gives 10 and shows 16; a further +3 gives 13
    // and still shows 16, so the edge waits until the pointer has come back to it.
    FSizingValue += Delta;
    TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo();
    switch (FResizeKind) {
    case vgrkRowHeight:
        if (FSizingRow) FSizingRow->SetHeight(std::max(FSizingValue, ViewInfo->RowMinHeight));
        break;
    case vgrkHeaderWidth: ViewInfo->ChangeRowHeaderWidth(FSizingValue); break;
    case vgrkValueWidth: ViewInfo->ChangeValueWidth(FSizingValue); break;
    default: break;
    }
    GetGrid()->DesignerModified();
}

void TcxvgController::EndDragAndDrop(bool Accepted)
{
    // The base class finishes first, while the resize kind and row are still set.
    TcxCustomControlController::EndDragAndDrop(Accepted);
    StartSizing(vgrkNone);
}

// ---- moving rows ----------------------------------------------------------------------------------

bool TcxvgController::IsRowDragging() const
{
    return GetGrid()->GetDragMode() == dmAutomatic && DragRow;
}

bool TcxvgController::CanDrag(int X, int Y)
{
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->RecalculateAt(TPoint{X, Y});
    // A value being changed in its editor is not interrupted by a drag.
    if (Hit->HasHitState(vghcValue) && GetDataController()->GetEditState().Contains(esChanging)) return false;
    return !FWasScroll && Hit->CanMoving();
}

void TcxvgController::StartDrag(TDragObject*& DragObject)
{
    TcxCustomControlController::StartDrag(DragObject);
    FAutoScrolling = std::make_unique<TcxControllerAutoScrollingObject>(this);
    TRect Client;
    GetGrid()->GetClientBounds(Client);
    FAutoScrolling->SetBoundsParams(Client, false, 1, true);
    POINT Cursor{};
    GetCursorPos(&Cursor);
    GetVgHitTest()->RecalculateAt(GetGrid()->ScreenToClient(TPoint{Cursor.x, Cursor.y}));
    TcxVerticalGridCustomizing* Customizing = GetGrid()->GetCustomizing();
    const bool FormShown = Customizing && Customizing->GetVisible();
    // Remembered from the start, since the pointer will be elsewhere at the drop: HideDraggedRow
    // does nothing for a row that came from the form.
    FDragFromCustomizationForm = FormShown && GetVgHitTest()->HasHitState(vghcCustomizationForm);
    if (FormShown && DragRow) {
        if (dynamic_cast<TcxCategoryRow*>(DragRow))
            Customizing->ShowCategoriesPage();
        else
            Customizing->ShowRowsPage();
    }
}

void TcxvgController::DragOver(TObject* Source, int X, int Y, bool& Accept)
{
    TcxCustomControlController::DragOver(Source, X, Y, Accept);
    if (!IsRowDragging()) return;
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->RecalculateAt(TPoint{X, Y});
    // A row may be dropped on empty space or on the header part of another row, but not on itself
    // or on a row below it in the tree.
    Accept = Hit->HasHitState(vghcEmpty) || (Hit->HitAtRowHeaderPart() && Hit->HitRow && Hit->HitRow != DragRow &&
                                             !DragRow->IsParentOf(Hit->HitRow));
}

void TcxvgController::DragDrop(TObject*, int X, int Y)
{
    if (!IsRowDragging()) return;
    TcxvgHitTest* Hit = GetVgHitTest();
    Hit->RecalculateAt(TPoint{X, Y});
    TcxCustomRow* Target = Hit->HitRow;
    const bool Empty = Hit->HasHitState(vghcEmpty);
    if (!Target && !Empty) {
        // Neither a row nor empty space was hit. HideDraggedRow checks whether that was the
        // customization form.
        HideDraggedRow();
        return;
    }
    // What the drag over accepted is asked again: a row dropped onto itself
    // or below itself would close the tree into a ring.
    if (Target && (Target == DragRow || DragRow->IsParentOf(Target))) return;
    TcxCustomVerticalGrid* Grid = GetGrid();
    TcxCustomRow* Row = DragRow;
    Grid->BeginUpdate();
    auto End = guard::on_exit([Grid] { Grid->EndUpdate(); });
    // A drop on a caption makes the row a child of the target; on other parts of the target it
    // becomes a sibling at the target's place. GetDragCursor shows a different cursor for the two.
    if (Target && Hit->HasHitState(vghcCaption)) {
        Row->SetParent(Target);
        Row->SetIndex(Target->GetIndex());
    } else if (Target) {
        Row->SetParent(Target->GetParent());
        Row->SetIndex(Target->GetIndex());
    } else {
        TcxCustomRow* Root = Grid->GetRootRow();
        Row->SetParent(Root);
        // Count is read after the row has joined the root, so the last place is Count - 1: a row
        // added to 4 others goes to index 4.
        Row->SetIndex(Root->Count() - 1);
    }
    // A row dragged out of the customization form was hidden until now.
    Row->SetVisible(true);
}

void TcxvgController::HideDraggedRow()
{
    // The customization form is where hidden rows go; without it shown a
    // row dropped outside the rows stays where it was.
    if (FDragFromCustomizationForm || !GetVgHitTest()->HasHitState(vghcCustomizationForm) ||
        !DragRow->GetOptions()->CanMovedToCustomizationForm)
        return;
    TcxCustomVerticalGrid* Grid = GetGrid();
    {
        Grid->BeginUpdate();
        auto End = guard::on_exit([Grid] { Grid->EndUpdate(); });
        HideRow(DragRow);
        Grid->SetFocusedRow(nullptr);
    }
    Grid->GetCustomizing()->Refresh();
}

// Empties the subtree from the first child on. The caller's loop ends because each call takes its
// row away from that parent. For a movable row A with children B (not movable) and C, B moves up
// beside A and stays shown, then C and finally A are hidden.
void TcxvgController::HideRow(TcxCustomRow* Row)
{
    // Rows that may not go to the form stay shown, one level higher; every
    // other row of the subtree goes hidden to the top level.
    const bool Movable = Row->GetOptions()->CanMovedToCustomizationForm;
    // This has to happen before the children are handled: a child that must stay shown is moved to
    // this row's parent, which should be the new one.
    if (!Movable) {
        TcxCustomRow* Parent = Row->GetParent();
        Row->SetParent(Parent ? Parent->GetParent() : nullptr);
    }
    while (Row->Count() > 0) HideRow(Row->GetRow(0));
    if (!Movable) return;
    Row->SetVisible(false);
    Row->SetParent(nullptr);
}

void TcxvgController::EndDrag(TObject* Target, int X, int Y)
{
    // The scrolling object lives from StartDrag to here, so code that uses it during a drag tests
    // it for null.
    FAutoScrolling.reset();
    FTrackingEnabled = false;
    TcxCustomControlController::EndDrag(Target, X, Y);
}

// ---- the drag picture ------------------------------------------------------------------------------

void TcxvgDragImageHelper::DragAndDrop(const TPoint& P)
{
    TcxDragImageHelper::DragAndDrop(P);
    auto* Grid = static_cast<TcxCustomVerticalGrid*>(FDragControl);
    const TPoint Client = Grid->ScreenToClient(P);
    TcxvgController* C = Grid->GetVgController();
    // The cursor chosen at the end is read from this hit test, so it must be renewed first. P is
    // in screen coordinates and is converted above.
    C->GetVgHitTest()->HitTestAt(Client.x, Client.y, TShiftState());
    // Over the form's lists the grid underneath must not scroll.
    if (C->GetAutoScrollingObject() && !C->GetVgHitTest()->HasHitState(vghcCustomizationForm))
        C->GetAutoScrollingObject()->Check(Client);
    Grid->DragCursor = GetDragCursor();
}

// The order matters. HitInControl is also true over captions and empty space, and can be true
// under the form's lists, so it is asked last and stands for the remaining parts of the grid.
TCursor TcxvgDragImageHelper::GetDragCursor()
{
    TcxvgHitTest* Hit = static_cast<TcxCustomVerticalGrid*>(FDragControl)->GetVgController()->GetVgHitTest();
    if (Hit->HasHitState(vghcCustomizationForm)) return crDrag;
    if (Hit->HasHitState(vghcCaption)) return crcxInspectorAddChild;
    if (Hit->HasHitState(vghcEmpty)) return crcxInspectorAdd;
    if (Hit->HitInControl) return crcxInspectorInsert;
    return crcxInspectorNoDrag;
}

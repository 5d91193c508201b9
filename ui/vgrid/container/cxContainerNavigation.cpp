// Finding the element under the mouse, and moving the focus between cells by
// keys over the grid of rows and cells a descendant describes.

#include "platform/rtl/ScopeGuard.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// ---- hit test -------------------------------------------------------------------------------

TcxCustomHitTestController::TcxCustomHitTestController(TObject* AController)
    : FController(static_cast<TcxCustomControlController*>(AController))
{
}

TcxEditingControl* TcxCustomHitTestController::GetControl() const
{
    return FController->GetEditingControl();
}

void TcxCustomHitTestController::SetHitState(int Bit, bool Value)
{
    // The one is shifted as a 64-bit value, so bits above 31 work as well.
    const uint64_t Mask = uint64_t{1} << Bit;
    FHitState = Value ? FHitState | Mask : FHitState & ~Mask;
}

void TcxCustomHitTestController::ClearState()
{
    // Bit 0 marks a mouse event in progress and must survive: HitTestAt sets it before
    // RecalculateAt clears the rest, and SetHitTestItem still needs it.
    FHitState &= 1;
}

void TcxCustomHitTestController::RecalculateAt(const TPoint& P)
{
    ClearState();
    TcxEditingControl* Control = GetControl();
    // While the control is locked the previous hit point and item stay, with just the flags
    // cleared.
    if (Control->IsLocked()) return;
    FHitPoint = P;
    TcxCustomControlViewInfo* ViewInfo = Control->GetViewInfo();
    // Cell rectangles of a dirty view info are out of date, so they are calculated before the
    // search.
    if (ViewInfo->GetState(cvis_IsDirty)) ViewInfo->Calculate();
    DoCalculate();
}

void TcxCustomHitTestController::HitTestAt(int X, int Y, TShiftState Shift)
{
    FShift = Shift;
    SetHitState(0, true);
    // The guard drops the mouse mark even if the calculation throws; otherwise later
    // recalculations would pass for mouse events.
    auto Clear = guard::on_exit([this] { SetHitState(0, false); });
    RecalculateAt(Point(X, Y));
}

// The first visible cell whose clip rectangle holds the point wins, so the order of cells decides
// where they overlap. No match sets the item to null.
void TcxCustomHitTestController::DoCalculate()
{
    TcxCustomControlViewInfo* ViewInfo = GetControl()->GetViewInfo();
    for (int I = 0; I < ViewInfo->GetCellCount(); ++I) {
        TcxEditCellViewInfo* Cell = ViewInfo->GetCell(I);
        if (Cell->Visible && RectContainsPoint(Cell->ClipRect, FHitPoint)) {
            SetHitTestItem(Cell);
            return;
        }
    }
    SetHitTestItem(nullptr);
}

void TcxCustomHitTestController::SetHitTestItem(TObject* Item)
{
    TObject* Prev = FHitTestItem;
    FHitTestItem = Item;
    if (IsMouseEvent()) {
        TcxHotTrackController* HotTrack = FController->GetHotTrackController();
        HotTrack->ShowHintFlag = GetControl()->GetOptions()->GetOptionsBehavior()->GetCellHints();
        // Called even when the item is unchanged, since the point may have moved within the same
        // cell.
        HotTrack->SetHotElement(Item, FHitPoint);
    }
    if (Item != Prev) HitTestItemChanged(Prev);
}

bool TcxCustomHitTestController::HitAtEditCell()
{
    return dynamic_cast<TcxEditCellViewInfo*>(FHitTestItem) != nullptr;
}

TcxEditCellViewInfo* TcxCustomHitTestController::GetEditCellViewInfo()
{
    return dynamic_cast<TcxEditCellViewInfo*>(FHitTestItem);
}

// Keeps the hit test and the hot-track controller from holding a pointer to a freed item. The
// field is cleared directly because SetHitTestItem would hand the dying item to
// HitTestItemChanged.
void TcxCustomHitTestController::ViewInfoItemDestroying(TObject* Item)
{
    if (Item != FHitTestItem) return;
    FHitTestItem = nullptr;
    ClearState();
    FController->GetHotTrackController()->ItemDestroying(Item);
}

bool TcxCustomHitTestController::GetDesignHitTest(int X, int Y, TShiftState Shift)
{
    HitTestAt(X, Y, Shift);
    return false;
}

// ---- cell navigation ----------------------------------------------------------------------------

TcxCustomCellNavigator::TcxCustomCellNavigator(TObject* AController)
    : FController(static_cast<TcxCustomControlController*>(AController))
{
}

TcxCustomDataController* TcxCustomCellNavigator::GetDataController()
{
    return FController->GetDataController();
}

// Searches from the given position, that cell included, and writes the indices back on success. A
// null result has two meanings: with unchanged indices nothing was found, with new ones the target
// is an empty row that may take the focus.
TcxCustomInplaceEditContainer* TcxCustomCellNavigator::FindNextCell(bool Forward, bool ChangeRow, int& CellIndex,
                                                                    int& RowIndex)
{
    const int Step = Forward ? 1 : -1;
    int Row = RowIndex, Cell = CellIndex;
    const int StartRow = RowIndex, StartCell = CellIndex;
    bool Cycled = false;
    for (;;) {
        // A cell qualifies when its item can take the focus and is a tab stop.
        for (TcxCustomInplaceEditContainer* Item = GetCellContainer(Row, Cell); Item;
             Cell += Step, Item = GetCellContainer(Row, Cell)) {
            if (Item->CanFocus() && Item->CanTabStop()) {
                RowIndex = Row;
                CellIndex = Cell;
                return Item;
            }
        }
        // Past the row's end: back to where the search began in this row.
        Cell = Row == StartRow ? StartCell : Cell;
        // When the caller has already changed the row, or cycling is off, the search stays within
        // this one row.
        if (Cycled || !FController->GetFocusCellOnCycle() || ChangeRow) break;
        const int PrevRow = Row;
        CalcNextRow(Forward, Row, Cell);
        // CalcNextRow leaving the row as it was means there is no further row in this direction.
        if (Row == PrevRow) break;
        if (GetCount(Row) == 0 && MayFocusedEmptyRow(Row)) {
            RowIndex = Row;
            CellIndex = 0;
            return nullptr;
        }
        // The new row is entered from its near end: cell 0 going forward, or cell 4 of a row of
        // five going back.
        Cell = Forward ? 0 : GetCount(Row) - 1;
        // One move to the next row: the search never runs round the rows.
        Cycled = true;
    }
    RowIndex = StartRow;
    CellIndex = StartCell;
    return nullptr;
}

// Steps one cell or one row, then lets FindNextCell skip cells that cannot take the focus. From
// cell 0 with cell 1 not focusable, a step right starts at 1 and lands on 2; if 2 does not qualify
// either, the focus stays on 0.
void TcxCustomCellNavigator::SelectCell(bool Forward, bool ChangeRow, TShiftState Shift)
{
    int FocusedRow = 0, FocusedCell = 0;
    Init(FocusedRow, FocusedCell, FRowCount);
    int Row = FocusedRow, Cell = FocusedCell;
    if (ChangeRow)
        CalcNextRow(Forward, Row, Cell);
    else
        Cell += Forward ? 1 : -1;
    TcxCustomInplaceEditContainer* Found = FindNextCell(Forward, ChangeRow, Cell, Row);
    // With no qualifying cell ahead the focus stays where it is: a step onto
    // a cell that may not take the focus would land on it regardless.
    if (!Found && !(GetCount(Row) == 0 && MayFocusedEmptyRow(Row)) && !ChangeRow) {
        Row = FocusedRow;
        Cell = FocusedCell;
    }
    // A change of row can give an index the new row does not have; the move is then dropped,
    // unless the row is empty and may be focused as such.
    if (Cell < 0 || Cell >= GetCount(Row)) {
        if (!(GetCount(Row) == 0 && MayFocusedEmptyRow(Row))) {
            Row = FocusedRow;
            Cell = FocusedCell;
        }
    }
    if (Row != FocusedRow || Cell != FocusedCell) SetFocusCell(Row, Cell, Shift);
}

void TcxCustomCellNavigator::KeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
        SelectCell(Key == VK_RIGHT, false, Shift);
        // A zeroed key counts as handled, so the controller's KeyDown finds nothing left to act
        // on.
        Key = 0;
        break;
    case VK_UP:
    case VK_DOWN:
        SelectCell(Key == VK_DOWN, true, Shift);
        Key = 0;
        break;
    case VK_TAB:
        SelectCell(!Shift.Contains(ssShift), DownOnTab, Shift);
        Key = 0;
        break;
    case VK_RETURN:
    case VK_F2: {
        TcxCustomInplaceEditContainer* Item = FController->GetFocusedItem();
        if (Item && Shift.Empty()) {
            Item->SetEditing(true);
            // The key is used up when editing really began; otherwise Enter remains for the
            // controller, which may move to the next cell.
            if (Item->GetEditing()) Key = 0;
        }
        break;
    }
    default: break;
    }
}

void TcxCustomCellNavigator::KeyPress(char32_t& Key)
{
    if (SuppressNextKeyPress) {
        // The flag works once: it lets a single character pass without opening the editor, then
        // resets itself.
        SuppressNextKeyPress = false;
        return;
    }
    DoKeyPress(Key);
}

void TcxCustomCellNavigator::DoKeyPress(char32_t& Key)
{
    // Characters from 32 up open the editor, as do three control codes; Enter (13) and Escape (27)
    // do not.
    const bool Opens = Key == 8 || Key == 22 || Key == 24 || Key >= 32;
    TcxCustomInplaceEditContainer* Item = FController->GetFocusedItem();
    if (!Opens || !Item) return;
    // The character goes along with the call so that the keystroke that opens the editor is not
    // lost; it is then zeroed as handled.
    FController->GetEditingController()->ShowEditByKey(Item, Key);
    Key = 0;
}

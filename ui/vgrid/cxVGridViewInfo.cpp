// The grid's layout of shown rows, its painting, the focused row and editor,
// and key navigation between rows and editors.

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/vgrid/container/cxVGridUtils.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- value cells ------------------------------------------------------------------------------

void TcxRowValueInfo::Calculate()
{
    TcxEditCellViewInfo::Calculate();
    FocusRect = IsFocused() ? DisplayRect : TRect{};
}

bool TcxRowValueInfo::IsFocused()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    TcxCustomControlController* C = Item ? Item->GetController() : nullptr;
    auto* Grid = Row ? Row->GetVerticalGrid() : nullptr;
    return C && Grid && C->GetFocusedItem() == Item && C->GetFocusedCellViewInfo(Item) == this &&
           C->GetDataController()->GetFocusedRowIndex() == RecordIndex && Grid->GetFocusedRow() == Row;
}

TcxEditButtonTransparency TcxRowValueInfo::GetButtonTransparency()
{
    return TcxEditCellViewInfo::GetButtonTransparency();
}

void TcxRowValueInfo::GetDisplayValue(Variant& Value)
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    if (RecordIndex < 0 || RecordIndex >= Item->GetDataController()->GetRowCount()) {
        Value = Variant();
        return;
    }
    Item->GetDisplayValue(Properties, RecordIndex, Value);
}

// ---- layout -------------------------------------------------------------------------------------

TcxvgCustomViewInfo::TcxvgCustomViewInfo(TObject* AControl) : TcxCustomControlViewInfo(AControl)
{
    CreatePainter();
}

TcxvgCustomViewInfo::~TcxvgCustomViewInfo()
{
    for (auto& Pair : FCells) RemoveEditCellViewInfo(Pair.second);
    FCells.clear();
}

TcxCustomVerticalGrid* TcxvgCustomViewInfo::GetGrid() const
{
    return static_cast<TcxCustomVerticalGrid*>(FControl);
}

int TcxvgCustomViewInfo::GetDefaultEditHeight()
{
    return GetScreenCanvas()->FontHeight(FControl->GetFont()) + 4;
}

void TcxvgCustomViewInfo::RebuildShownRows()
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    for (TcxCustomRow* Row : FShownRows) Row->VisibleIndex = -1;
    FShownRows.clear();
    TcxVerticalGridRows* Rows = Grid->GetRows();
    if (!Rows) return;
    for (int I = 0; I < Rows->Count(); ++I) {
        TcxCustomRow* Row = Rows->Items(I);
        Row->VisibleIndex = -1;
        if (Grid->IsRowVisible(Row)) {
            Row->VisibleIndex = static_cast<int>(FShownRows.size());
            FShownRows.push_back(Row);
        }
    }
}

TcxCustomRow* TcxvgCustomViewInfo::GetVisibleRow(int Index) const
{
    return Index >= 0 && Index < VisibleRowCount() ? FShownRows[static_cast<size_t>(Index)] : nullptr;
}

const TcxvgRowPlace* TcxvgCustomViewInfo::FindPlace(const TcxCustomRow* Row) const
{
    for (const TcxvgRowPlace& P : FDrawnRows)
        if (P.Row == Row) return &P;
    return nullptr;
}

TcxRowValueInfo* TcxvgCustomViewInfo::GetValueCell(TcxCustomInplaceEditContainer* Item) const
{
    auto It = FCells.find(Item);
    return It == FCells.end() ? nullptr : It->second;
}

void TcxvgCustomViewInfo::ForgetItem(TcxCustomInplaceEditContainer* Item)
{
    auto It = FCells.find(Item);
    if (It == FCells.end()) return;
    RemoveEditCellViewInfo(It->second);
    FCells.erase(It);
}

TcxRowValueInfo* TcxvgCustomViewInfo::NeedValueCell(TcxCustomRow* Row, int CellIndex)
{
    TcxCustomInplaceEditContainer* Item = Row->GetEditContainer(CellIndex);
    if (!Item || Item->GetEditingControl() != FControl) return nullptr;
    TcxRowValueInfo*& Cell = FCells[Item];
    if (!Cell) Cell = static_cast<TcxRowValueInfo*>(AddEditCellViewInfo(ClassOf<TcxRowValueInfo>(), Item));
    Cell->Row = Row;
    Cell->CellIndex = CellIndex;
    Cell->RecordIndex = 0;
    return Cell;
}

void TcxvgCustomViewInfo::PlaceValueCells(TcxvgRowPlace& Place)
{
    const int Count = Place.Row->GetEditContainerCount();
    if (Count == 0) return;
    auto* Multi = dynamic_cast<TcxCustomMultiEditorRow*>(Place.Row);
    if (!Multi) {
        if (TcxRowValueInfo* Cell = NeedValueCell(Place.Row, 0)) Cell->SetBounds(Place.ValuesRect, ClientRect);
        return;
    }
    // The editors share the values area by their widths.
    TRectScaler Scaler;
    TcxMultiEditorRowProperties* P = Multi->GetProperties();
    for (int I = 0; I < Count; ++I) {
        TcxCollectionItemEditorRowProperties* Editor = P->GetEditors()->GetItem(I);
        Scaler.AddEntryEx(Editor ? Editor->GetWidth() : 50, GetGrid()->GetOptionsView()->GetRowHeaderMinWidth(),
                          I + 1 < Count ? 1 : 0);
    }
    if (P->GetFixed())
        Scaler.CalculateFixed(Place.ValuesRect);
    else
        Scaler.CalculateScaled(Place.ValuesRect);
    const TcxRectList& Rects = Scaler.GetScaledRects();
    for (int I = 0; I < Count; ++I) {
        TcxRowValueInfo* Cell = NeedValueCell(Place.Row, I);
        if (!Cell) continue;
        Cell->SetBounds(I < Rects.GetCount() ? Rects.GetRect(I) : TRect{}, ClientRect);
    }
}

void TcxvgCustomViewInfo::CalculateCells()
{
    RebuildShownRows();
    FDrawnRows.clear();
    for (auto& Pair : FCells) Pair.second->SetBounds(TRect{}, ClientRect);
    TcxvgOptionsView* O = GetGrid()->GetOptionsView();
    HeaderWidth = O->GetShowHeaders() ? std::min(O->GetRowHeaderWidth(), RectWidth(ClientRect)) : 0;
    TopRowIndex = std::clamp(TopRowIndex, 0, std::max(0, VisibleRowCount() - 1));
    int Y = ClientRect.top;
    for (int I = TopRowIndex; I < VisibleRowCount() && Y < ClientRect.bottom; ++I) {
        TcxvgRowPlace Place;
        Place.Row = FShownRows[static_cast<size_t>(I)];
        const int H = Place.Row->GetRealHeight();
        Place.RowRect = TRect{ClientRect.left, Y, ClientRect.right, Y + H};
        // A category spans the whole row; other rows split at the divider.
        const int Divider = Place.Row->IsCategory() ? ClientRect.right : ClientRect.left + HeaderWidth;
        Place.HeaderRect = TRect{ClientRect.left, Y, Divider, Y + H - 1};
        Place.ValuesRect = Place.Row->IsCategory() ? TRect{} : TRect{Divider + 1, Y, ClientRect.right, Y + H - 1};
        PlaceValueCells(Place);
        FDrawnRows.push_back(Place);
        Y += H;
    }
    TcxCustomControlViewInfo::CalculateCells();
}

void TcxvgCustomViewInfo::UpdateSelectionParams()
{
    TcxCustomControlViewInfo::UpdateSelectionParams();
    if (FControl->HandleAllocated()) FControl->Invalidate();
}

// ---- painting -----------------------------------------------------------------------------------

void TcxvgPainter::DrawRowHeader(const TcxvgRowPlace& Place)
{
    TcxCustomVerticalGrid* Grid = static_cast<TcxCustomVerticalGrid*>(GetControl());
    TcxCanvas* Canvas = GetCanvas();
    const bool Focused = Grid->GetFocusedRow() == Place.Row;
    TcxCustomControlViewInfo* ViewInfo = GetViewInfo();
    const TColor Back = Focused ? ViewInfo->SelectionParams.Color : GetLFPainter()->DefaultHeaderColor();
    const TColor Text = Focused ? ViewInfo->SelectionParams.TextColor : GetLFPainter()->DefaultHeaderTextColor();
    Canvas->SetBrushColor(Back);
    Canvas->FillRect(Place.HeaderRect);
    auto* Caption = dynamic_cast<TcxCaptionRowProperties*>(Place.Row->GetPropertiesObject());
    String Title = Caption ? Caption->GetCaption() : String();
    if (auto* Multi = dynamic_cast<TcxCustomMultiEditorRow*>(Place.Row)) {
        TcxEditorPropertiesCollection* Editors = Multi->GetProperties()->GetEditors();
        for (int I = 0; I < Editors->GetCount(); ++I)
            if (Editors->GetItem(I)) Title += (I ? " | " : "") + Editors->GetItem(I)->GetCaption();
    }
    Canvas->GetFont()->Assign(Place.Row->IsCategory() ? Grid->GetCategoryFont() : Grid->GetFont());
    Canvas->GetFont()->SetColor(Text);
    const int Indent = 14 * (Place.Row->Level() + 1);
    TRect TextRect = Place.HeaderRect;
    TextRect.left += Indent;
    Canvas->DrawText(Title, TextRect, ctfAlignLeft | ctfAlignVCenter | ctfSingleLine | ctfEndEllipsis);
}

void TcxvgPainter::DoPaint()
{
    TcxCustomControlPainter::DoPaint();
    auto* ViewInfo = static_cast<TcxvgCustomViewInfo*>(GetViewInfo());
    TcxCustomVerticalGrid* Grid = ViewInfo->GetGrid();
    const TColor Line = Grid->GetOptionsView()->GetGridLineColor();
    TcxCanvas* Canvas = GetCanvas();
    for (const TcxvgRowPlace& Place : ViewInfo->GetDrawnRows()) {
        DrawRowHeader(Place);
        for (int I = 0; I < Place.Row->GetEditContainerCount(); ++I)
            if (TcxRowValueInfo* Cell = ViewInfo->GetValueCell(Place.Row->GetEditContainer(I))) DrawEditCell(Cell);
        Canvas->SetBrushColor(Line);
        Canvas->FillRect(TRect{Place.RowRect.left, Place.RowRect.bottom - 1, Place.RowRect.right, Place.RowRect.bottom});
        if (!Place.Row->IsCategory())
            Canvas->FillRect(TRect{Place.HeaderRect.right, Place.RowRect.top, Place.HeaderRect.right + 1,
                                   Place.RowRect.bottom});
    }
}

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

int TcxvgCellNavigator::GetCount(int RowIndex)
{
    return GetEditorCount(RowIndex) * GetDataController()->GetRowCount();
}

TcxCustomInplaceEditContainer* TcxvgCellNavigator::GetCellContainer(int RowIndex, int CellIndex)
{
    const int E = GetEditorCount(RowIndex);
    // Cells past the last record are none: a search along a row ends there.
    if (RowIndex < 0 || RowIndex >= FRowCount || E == 0 || CellIndex < 0 || CellIndex >= GetCount(RowIndex))
        return nullptr;
    return ViewInfo()->GetVisibleRow(RowIndex)->GetEditContainer(CellIndex % E);
}

bool TcxvgCellNavigator::CanFocusCell(int RowIndex, int CellIndex)
{
    TcxCustomInplaceEditContainer* Item = GetCellContainer(RowIndex, CellIndex);
    if (!Item || !Item->CanFocus()) return false;
    auto* Options = dynamic_cast<TcxMultiEditorRowPropertiesOptions*>(Item->GetOptions());
    return !Options || Options->GetTabStop();
}

void TcxvgCellNavigator::Init(int& RowIndex, int& CellIndex, int& RowCount)
{
    RowCount = ViewInfo()->VisibleRowCount();
    auto* C = static_cast<TcxvgController*>(FController);
    RowIndex = C->GetFocusedRow() ? C->GetFocusedRow()->VisibleIndex : -1;
    const int Record = std::max(0, FController->GetFocusedRecordIndex());
    CellIndex = C->CellIndex < 0 ? -1 : Record * std::max(1, GetEditorCount(RowIndex)) + C->CellIndex;
}

void TcxvgCellNavigator::CalcNextRow(bool Forward, int& RowIndex, int& CellIndex)
{
    const int Step = Forward ? 1 : -1;
    TcxvgCustomViewInfo* VI = ViewInfo();
    int R = RowIndex + Step;
    while (R >= 0 && R < FRowCount && !(VI->GetVisibleRow(R)->CanFocus() && VI->GetVisibleRow(R)->GetOptions()->TabStop))
        R += Step;
    if (R < 0 || R >= FRowCount) return;
    RowIndex = R;
    const int E = GetEditorCount(R);
    const int Record = FController->GetFocusedRecordIndex();
    if (E == 0 || Record < 0) return;
    int C = E * Record;
    if (E >= 2 && !Forward) C += E - 1;
    const int CStep = E < 2 || Forward ? 1 : -1;
    // One pass over the row's editors: a row whose focusable editors are all
    // no tab stops keeps the cell as it was.
    for (int Tried = 0; Tried < E; ++Tried, C += CStep)
        if (CanFocusCell(R, C)) {
            CellIndex = C;
            return;
        }
}

void TcxvgCellNavigator::SetFocusCell(int RowIndex, int CellIndex, TShiftState)
{
    TcxCustomRow* Row = ViewInfo()->GetVisibleRow(RowIndex);
    if (!Row) return;
    const int E = GetEditorCount(RowIndex);
    auto* C = static_cast<TcxvgController*>(FController);
    if (FController->GetFocusedRecordIndex() < 0 && GetDataController()->GetRowCount() > 0)
        FController->SetFocusedRecordIndex(0);
    C->FocusRowAndCell(Row, E > 0 ? CellIndex % E : 0);
}

// ---- the controller -----------------------------------------------------------------------------

TcxCustomVerticalGrid* TcxvgController::GetGrid() const
{
    return static_cast<TcxCustomVerticalGrid*>(GetEditingControl());
}

TcxEditCellViewInfo* TcxvgController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item)
{
    if (!Item) return nullptr;
    auto* ViewInfo = static_cast<TcxvgCustomViewInfo*>(GetEditingControl()->GetViewInfo());
    TcxRowValueInfo* Cell = ViewInfo ? ViewInfo->GetValueCell(Item) : nullptr;
    return Cell && Cell->Visible ? Cell : nullptr;
}

bool TcxvgController::GetImmediateEditor()
{
    TcxvgOptionsBehavior* B = GetGrid()->GetOptionsBehavior();
    return B->GetImmediateEditor() || B->GetDerivedAlwaysShowEditor();
}

void TcxvgController::FocusRowAndCell(TcxCustomRow* Row, int ACellIndex)
{
    TcxCustomRow* OldRow = FFocusedRow;
    const int OldCell = CellIndex;
    if (Row && !Row->CanFocus()) return;
    TcxCustomInplaceEditContainer* Item = Row ? Row->GetEditContainer(ACellIndex) : nullptr;
    if (Item && !Item->CanFocus()) Item = nullptr;
    FSettingRow = true;
    {
        auto Done = guard::on_exit([this] { FSettingRow = false; });
        SetFocusedItem(Item);
    }
    if (FFocusedItem != Item) return;   // the editor kept the focus (a refused value)
    FFocusedRow = Row;
    CellIndex = Item ? ACellIndex : (Row ? 0 : -1);
    if (FFocusedRow != OldRow || CellIndex != OldCell) {
        GetEditingControl()->Invalidate();
        TcxObjectLink* Link = AddObjectLink(OldRow);
        auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
        GetGrid()->DoItemChanged(Link->Ref ? OldRow : nullptr, OldCell);
    }
}

void TcxvgController::FocusedItemChanged(TcxCustomInplaceEditContainer* Prev)
{
    TcxCustomControlController::FocusedItemChanged(Prev);
    if (FSettingRow || !FFocusedItem) return;
    auto* Cell = dynamic_cast<TcxCellEdit*>(FFocusedItem);
    if (Cell) {
        TcxCustomRow* OldRow = FFocusedRow;
        const int OldCell = CellIndex;
        FFocusedRow = Cell->GetRow();
        CellIndex = Cell->CellIndex;
        if (OldRow != FFocusedRow || OldCell != CellIndex) GetGrid()->DoItemChanged(OldRow, OldCell);
    }
}

void TcxvgController::MakeRowVisible(TcxCustomRow* Row)
{
    auto* VI = static_cast<TcxvgCustomViewInfo*>(GetEditingControl()->GetViewInfo());
    if (!Row || !VI || Row->VisibleIndex < 0) return;
    if (Row->VisibleIndex < VI->TopRowIndex) {
        VI->TopRowIndex = Row->VisibleIndex;
        GetEditingControl()->LayoutChanged();
        return;
    }
    const TcxvgRowPlace* Place = VI->FindPlace(Row);
    while (VI->TopRowIndex < Row->VisibleIndex && (!Place || Place->RowRect.bottom > VI->ClientRect.bottom)) {
        ++VI->TopRowIndex;
        GetEditingControl()->LayoutChanged();
        Place = VI->FindPlace(Row);
    }
}

void TcxvgController::MakeFocusedItemVisible()
{
    MakeRowVisible(FFocusedRow);
}

void TcxvgController::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    auto* VI = static_cast<TcxvgCustomViewInfo*>(GetEditingControl()->GetViewInfo());
    // A press on a header focuses its row and closes any editor.
    for (const TcxvgRowPlace& Place : VI->GetDrawnRows())
        if (RectContainsXY(Place.HeaderRect, X, Y) && Button != mbMiddle) {
            TcxCustomRow* Row = Place.Row;
            if (Row->IsCategory() && Shift.Contains(ssDouble)) Row->SetExpanded(!Row->GetExpanded());
            else FocusRow(Row);
            return;
        }
    TcxCustomControlController::HandleMouseDown(Button, Shift, X, Y);
}

void TcxvgController::ClearViewInfoReferences()
{
    TcxCustomControlController::ClearViewInfoReferences();
}

void TcxvgController::RowDestroying(TcxCustomRow* Row)
{
    if (FFocusedRow != Row && !(FFocusedItem && dynamic_cast<TcxCellEdit*>(FFocusedItem) &&
                                static_cast<TcxCellEdit*>(FFocusedItem)->GetRow() == Row))
        return;
    GetEditingController()->HideEdit(false);
    FFocusedItem = nullptr;
    FFocusedRow = nullptr;
    CellIndex = -1;
    ClearViewInfoReferences();
}

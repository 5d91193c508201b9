// The customization window of the vertical grid and its lists of hidden rows.

#include "ui/vgrid/cxVGridCustomizing.h"

#include <algorithm>

#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/ResStrings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SysMenu.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxComponentNames.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace {

// The window's texts are looked up through GetLocalizedResString while its controls are being
// made, so a window that is already open keeps the captions it was built with.
const TResStringRec cxSvgCustomizeCaption("cxSvgCustomizeCaption");
const TResStringRec cxSvgCustomizeRowsCaption("cxSvgCustomizeRowsCaption");
const TResStringRec cxSvgCustomizeCategoriesCaption("cxSvgCustomizeCategoriesCaption");
const TResStringRec cxSvgCustomizeNewCategory("cxSvgCustomizeNewCategory");
const TResStringRec cxSvgCustomizeDeleteCategory("cxSvgCustomizeDeleteCategory");

// The row owns the header info through its view info, and the lists keep the bare pointer as their
// item object. A row that is deleted must therefore leave the list too, or the item would point at
// freed memory.
TcxCustomRowHeaderInfo* HeaderOfRow(TcxCustomRow* Row) { return Row->GetViewInfo()->HeaderInfo.get(); }

}  // namespace

// ---- the lists --------------------------------------------------------------------------------

TcxVerticalGridItemsCustomizeListBox::TcxVerticalGridItemsCustomizeListBox(TComponent* AOwner, bool AIsCategoryList,
                                                                           TcxCustomVerticalGrid* AGrid)
    : TcxCustomizeListBox(AOwner), FIsCategoryList(AIsCategoryList), FGrid(AGrid)
{
    // FCanvas wraps the list's own canvas. The device context that CNDrawItem puts into that
    // canvas is thus the one the grid's painter draws on in DrawItem.
    FCanvas = std::make_unique<TcxCanvas>(GetCanvas());
    // The items have empty texts, so the list has to draw them itself. The fixed style gives every
    // item one height, which InitControls sets to the line height of the window.
    SetStyle(lbOwnerDrawFixed);
    DoubleBuffered = true;
}

// Defined here because the header only forward-declares TcxCanvas, and the unique_ptr needs the
// complete type to delete it.
TcxVerticalGridItemsCustomizeListBox::~TcxVerticalGridItemsCustomizeListBox() = default;

TcxCustomRow* TcxVerticalGridItemsCustomizeListBox::RowOfItem(int Index)
{
    if (Index < 0 || Index >= GetItems()->GetCount()) return nullptr;
    // The cast is unchecked and relies on RefreshItems, which stores nothing but header infos as
    // item objects.
    auto* Header = static_cast<TcxCustomRowHeaderInfo*>(GetItems()->GetObject(Index));
    return Header ? Header->Row : nullptr;
}

TcxCustomRow* TcxVerticalGridItemsCustomizeListBox::GetDragRow() const
{
    // The dragged row is kept by the grid's controller, so the two lists and the grid agree on it
    // whichever of them started the drag.
    return FGrid->GetVgController() ? FGrid->GetVgController()->DragRow : nullptr;
}

// Rebuilds the list from the grid's rows instead of patching it, which also drops pointers to rows
// that are gone. The selection is lost in this unless a press on an item is still held.
void TcxVerticalGridItemsCustomizeListBox::RefreshItems()
{
    // Read before Clear, which takes the selection away.
    const int Selected = GetItemIndex();
    GetItems()->Clear();
    GetItems()->BeginUpdate();
    {
        // The guard ends the update even when adding an item throws; otherwise the list would stay
        // locked against repainting.
        auto End = guard::on_exit([this] { GetItems()->EndUpdate(); });
        TcxVerticalGridRows* Rows = FGrid->GetRows();
        for (int I = 0; I < Rows->Count(); ++I) {
            TcxCustomRow* Row = Rows->Items(I);
            const bool IsCategory = dynamic_cast<TcxCategoryRow*>(Row) != nullptr;
            // A row is listed when its kind matches this list, it is hidden, and its options let
            // it appear here. A hidden category thus goes to the category list alone, and a
            // visible row to neither list.
            if (IsCategory == FIsCategoryList && !Row->GetVisible() && Row->GetOptions()->GetShowInCustomizationForm())
                GetItems()->AddObject(String(), HeaderOfRow(Row));
        }
    }
    if (FDragging) SetItemIndex(Selected);
    TControl::Invalidate();
}

// Lays the row's header out for the given rectangle. The result is written into the row's own
// header info and not into the list, so it has to be calculated again before each use, as DrawItem
// and StartDragRow both do.
void TcxVerticalGridItemsCustomizeListBox::CalculateItem(const TRect& R, TcxCustomRowHeaderInfo* HeaderInfo)
{
    TcxCustomRowViewInfo* RowViewInfo = HeaderInfo->Row->GetViewInfo();
    // The row's view info is tied to the grid's before Calc runs, because a hidden row may not
    // have been through the grid's own layout.
    RowViewInfo->ViewInfo = FGrid->GetVgViewInfo();
    HeaderInfo->Calc(R, FGrid->GetVgViewInfo(), false, nullptr);
}

void TcxVerticalGridItemsCustomizeListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TcxvgPainter* Painter = FGrid->GetVgPainter();
    auto* Header = static_cast<TcxCustomRowHeaderInfo*>(GetItems()->GetObject(Index));
    if (!Painter || !Header) return;
    TcxCanvas* Saved = Painter->GetCanvas();
    // The painter is shared with the grid. Its canvas is put back on every way out, an exception
    // included, or the grid would go on drawing into this list.
    auto Restore = guard::on_exit([&] { Painter->SetCanvas(Saved); });
    Painter->SetCanvas(FCanvas.get());
    CalculateItem(Rect, Header);
    Painter->DrawRowHeaderImage(Header);
    // Selection is shown by inverting the finished header, so this has to come after the painter's
    // work.
    if (State.Contains(odSelected)) FCanvas->InvertRect(Rect);
}

void TcxVerticalGridItemsCustomizeListBox::CNDrawItem(TMessage& Message)
{
    // Items are drawn only as part of the list's own painting.
    if (!FPainting) return;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    TCanvas* C = GetCanvas();
    const bool Had = C->HandleAllocated();
    // The canvas borrows the device context that Windows supplies for this one item. A canvas that
    // had no handle before gives it up again when the method ends.
    C->SetHandle(dis->hDC);
    auto Release = guard::on_exit([&] {
        if (!Had) C->SetHandle(nullptr);
    });
    C->SetFont(GetFont());
    C->SetBrush(GetBrush());
    const int Index = static_cast<int>(dis->itemID);
    // Windows sends an itemID of -1, which becomes a negative Index here, when there is no item to
    // draw, as in an empty list. The rectangle is then just filled with the background.
    if (Index < 0)
        C->FillRect(dis->rcItem);
    else
        DrawItem(Index, dis->rcItem, TOwnerDrawState::FromInt(dis->itemState & 0xFFFF));
    Message.Result = 1;
}

void TcxVerticalGridItemsCustomizeListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: {
        // CNDrawItem draws only while this flag is set. The guard clears it even if painting
        // throws, so that later draw requests from outside a paint are still ignored.
        FPainting = true;
        auto Done = guard::on_exit([this] { FPainting = false; });
        TcxCustomizeListBox::Dispatch(Message);
        return;
    }
    case WM_CANCELMODE:
        // The inherited handling runs first and the press is forgotten after it. With
        // FDragItemIndex at -1, further mouse moves can't start a drag from the cancelled press.
        TcxCustomizeListBox::Dispatch(Message);
        FDragging = false;
        SetItemIndex(-1);
        FDragItemIndex = -1;
        TControl::Invalidate();
        return;
    default: TcxCustomizeListBox::Dispatch(Message);
    }
}

void TcxVerticalGridItemsCustomizeListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomizeListBox::MouseDown(Button, Shift, X, Y);
    // Only a left press on an existing item arms a drag. A press on the empty space below the
    // items leaves FDragItemIndex at -1.
    if (Button != mbLeft || ItemAtPos(TPoint{X, Y}, true) < 0) return;
    FDragging = true;
    // Read after the inherited MouseDown, so that it is the item selected by this press and not
    // the earlier one.
    FDragItemIndex = GetItemIndex();
    FMouseDownPos = TPoint{X, Y};
    // Selection changes drawn outside WM_PAINT are skipped by CNDrawItem, so the list has to be
    // repainted as a whole for the new selection to show.
    TControl::Invalidate();
}

void TcxVerticalGridItemsCustomizeListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomizeListBox::MouseMove(Shift, X, Y);
    // A press turns into a drag once the mouse has left the threshold around the point of the
    // press, so a slightly shaky click still only selects.
    if (FDragItemIndex >= 0 && !IsWithinDragThreshold(FMouseDownPos, X, Y)) BeginDragAndDrop();
}

void TcxVerticalGridItemsCustomizeListBox::BeginDragAndDrop()
{
    if (FDragItemIndex < 0) return;
    StartDragRow();
    // Cleared after StartDragRow, which still needs the index. From then on MouseMove doesn't
    // start the same drag a second time.
    FDragItemIndex = -1;
}

void TcxVerticalGridItemsCustomizeListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomizeListBox::MouseUp(Button, Shift, X, Y);
    FDragging = false;
    FDragItemIndex = -1;
    TControl::Invalidate();
    // StartDragRow may have hidden the grid's editor, so the controller gets the chance to show it
    // again if the grid keeps it open.
    if (FGrid->GetController()) FGrid->GetController()->ApplyAlwaysShowEditor();
}

// Hands the drag over to the grid: the row is recorded as the controller's DragRow and the grid,
// not the list, becomes the drag source. CanDropDragRow depends on both.
void TcxVerticalGridItemsCustomizeListBox::StartDragRow()
{
    TcxCustomRow* Row = RowOfItem(FDragItemIndex);
    if (!Row) return;
    FGrid->GetController()->GetEditingController()->HideEdit(false);
    // The picture keeps the point where the item was gripped.
    TRect R = ItemRect(FDragItemIndex);
    // Moves the rectangle so that the grip point becomes its origin. An item at left 0, top 34
    // that was gripped at (20, 40) ends up at left -20, top -6.
    OffsetRect(&R, -FMouseDownPos.x, -FMouseDownPos.y);
    CalculateItem(R, HeaderOfRow(Row));
    // Set before BeginDrag, so that the row is already known when the first drag-over asks for it.
    FGrid->GetVgController()->DragRow = Row;
    FGrid->BeginDrag(true, -1);
}

bool TcxVerticalGridItemsCustomizeListBox::CanDropDragRow(TObject* Source) const
{
    TcxCustomRow* Row = GetDragRow();
    // Accepts drags that come from this list's own grid, carry a row, and carry one whose options
    // allow it to be moved here. Rows of another grid are refused.
    return Source == FGrid && Row && Row->GetOptions()->CanMovedToCustomizationForm;
}

void TcxVerticalGridItemsCustomizeListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxCustomizeListBox::DragOver(Source, X, Y, State, Accept);
    // Replaces whatever answer the inherited DragOver gave. DragDrop makes the same test again
    // before it acts.
    Accept = CanDropDragRow(Source);
}

void TcxVerticalGridItemsCustomizeListBox::DragDrop(TObject* Source, int X, int Y)
{
    if (!CanDropDragRow(Source)) return;
    // The grid hides the row: its hit test finds the point over this list.
    const TPoint P = FGrid->ScreenToClient(ClientToScreen(TPoint{X, Y}));
    FGrid->GetController()->DragDrop(Source, P.x, P.y);
}

// ---- the customizing object -------------------------------------------------------------------

TcxVerticalGridCustomizing::TcxVerticalGridCustomizing(TPersistent* AGrid)
    : TcxOwnedInterfacedPersistent(AGrid), FGrid(static_cast<TcxCustomVerticalGrid*>(AGrid))
{
}

// Hiding destroys the window and its controls, which have no owner that would free them.
TcxVerticalGridCustomizing::~TcxVerticalGridCustomizing() { SetVisible(false); }

void TcxVerticalGridCustomizing::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TcxVerticalGridCustomizing*>(Source)) {
        // The row count comes first because CreateForm reads it for the window's height when
        // SetVisible opens the window.
        SetRowCount(Other->GetRowCount());
        SetVisible(Other->GetVisible());
        return;
    }
    TcxOwnedInterfacedPersistent::Assign(Source);
}

void TcxVerticalGridCustomizing::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    // With no rows there is nothing to customize. The request is dropped without an error and
    // GetVisible stays false.
    if (Value && FGrid->GetRows()->Count() == 0) return;
    // Set before the window is made or destroyed, so handlers that run meanwhile, such as
    // FormShow, already see the new state.
    FVisible = Value;
    if (!Value) {
        DestroyForm();
        return;
    }
    try {
        CreateControls();
    } catch (...) {
        // A window that could not be made whole is not shown half-made: what
        // was made goes, and the grid gets its drag mode back.
        FVisible = false;
        DestroyForm();
        throw;
    }
}

void TcxVerticalGridCustomizing::GetFormMetrics(int& WidthInDigits, int& LineSpacing)
{
    WidthInDigits = 31;
    LineSpacing = 4;
}

void TcxVerticalGridCustomizing::CreateControls()
{
    if (FForm) return;
    FSavedDragMode = FGrid->GetDragMode();
    // Automatic mode lets rows be dragged from the grid while the window is open. The earlier mode
    // is saved just before, and DestroyForm puts it back.
    FGrid->SetDragMode(dmAutomatic);
    CreateForm();
    // The controls are made without an owner and joined together later by InitControls.
    // DestroyForm is what frees them.
    FCategoryListBox = new TcxVerticalGridItemsCustomizeListBox(nullptr, true, FGrid);
    FCategoryListBox->OnClick = [this](TObject* Sender) { UpdateButtons(Sender); };
    FRowListBox = new TcxVerticalGridItemsCustomizeListBox(nullptr, false, FGrid);
    FPageControl = new TPageControl(nullptr);
    FRowsSheet = new TTabSheet(nullptr);
    FRowsSheet->SetCaption(GetLocalizedResString(&cxSvgCustomizeRowsCaption));
    FRowsSheet->SetTabVisible(true);
    FCategoriesSheet = new TTabSheet(nullptr);
    FCategoriesSheet->SetCaption(GetLocalizedResString(&cxSvgCustomizeCategoriesCaption));
    FCategoriesSheet->SetTabVisible(true);
    CreateButtonsPanel();
    InitControls();
}

void TcxVerticalGridCustomizing::CreateForm()
{
    FForm = new TForm(nullptr);
    FForm->SetVisible(false);
    FForm->SetCaption(GetLocalizedResString(&cxSvgCustomizeCaption));
    FForm->SetBorderStyle(bsSizeToolWin);
    FForm->BorderIcons = TBorderIcons{biSystemMenu};
    FForm->SetFormStyle(fsStayOnTop);
    FForm->GetFont()->Assign(FGrid->GetFont());
    int WidthInDigits = 0, LineSpacing = 0;
    GetFormMetrics(WidthInDigits, LineSpacing);
    FForm->SetClientWidth(WidthInDigits * TextWidthWithFont(FForm->GetFont(), "0"));
    FLineHeight = TextHeightWithFont(FForm->GetFont(), "Wg") + LineSpacing;
    // Leaves one line more than the row count. With 10 rows, a text height of 13 and a spacing of
    // 4, a line is 17 high and the client area 11 * 17 = 187.
    FForm->SetClientHeight((FRowCount + 1) * FLineHeight);
    // The starting width is also the smallest width the user can size the window to.
    FForm->GetConstraints()->SetMinWidth(FForm->GetWidth());
    FForm->SetColor(clBtnFace);
    FForm->OnShow = [this](TObject* Sender) { FormShow(Sender); };
    FForm->OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // A tool window only moves, sizes and closes.
    if (HMENU Menu = GetSystemMenu(FForm->GetHandle(), false)) {
        // The higher position goes first, since deleting an entry moves up those behind it. Both
        // deletions by position come before those by command for the same reason.
        DeleteMenu(Menu, 7, MF_BYPOSITION);
        DeleteMenu(Menu, 5, MF_BYPOSITION);
        DeleteMenu(Menu, SC_MAXIMIZE, MF_BYCOMMAND);
        DeleteMenu(Menu, SC_MINIMIZE, MF_BYCOMMAND);
        DeleteMenu(Menu, SC_RESTORE, MF_BYCOMMAND);
    }
}

void TcxVerticalGridCustomizing::CreateButtonsPanel()
{
    FButtonsPanel = new TPanel(nullptr);
    FButtonsPanel->SetAlign(alBottom);
    FButtonsPanel->SetHeight(35);
    FButtonsPanel->SetBevelOuter(bvNone);
    FButtonsPanel->SetVisible(ShowCategoryButtons);
    FButtonsPanel->SetParent(FCategoriesSheet);
    auto MakeButton = [this](const TResStringRec& Caption, int Left, int TabOrder, bool Enabled,
                             void (TcxVerticalGridCustomizing::*Click)(TObject*)) {
        auto* Button = new TcxButton(nullptr);
        // The buttons are 75 wide: the first runs from 7 to 82, and the second starts at 90, which
        // leaves a gap of 8.
        Button->SetBounds(Left, 7, 75, 25);
        Button->GetLookAndFeel()->SetMasterLookAndFeel(FGrid->GetLookAndFeel());
        Button->SetCaption(GetLocalizedResString(&Caption));
        Button->SetTabOrder(TabOrder);
        Button->SetEnabled(Enabled);
        // The member pointer is bound to this object, so the buttons must not outlive it.
        Button->OnClick = [this, Click](TObject* Sender) { (this->*Click)(Sender); };
        Button->SetParent(FButtonsPanel);
        return Button;
    };
    // The delete button starts disabled and is switched by UpdateButtons, whereas a new category
    // can be made at any time.
    FNewButton = MakeButton(cxSvgCustomizeNewCategory, 7, 0, true, &TcxVerticalGridCustomizing::NewCategoryClick);
    FDeleteButton =
        MakeButton(cxSvgCustomizeDeleteCategory, 90, 1, false, &TcxVerticalGridCustomizing::DeleteCategoryClick);
}

void TcxVerticalGridCustomizing::SetControlParent(TControl* Control, TWinControl* Parent)
{
    Control->SetParent(Parent);
    Control->SetAlign(alClient);
    Control->SetParentFont(true);
    Control->SetParentColor(true);
}

void TcxVerticalGridCustomizing::InitControls()
{
    // Joined from the outside in: the page control gets its form first, then each sheet its page
    // control and each list its sheet.
    SetControlParent(FPageControl, FForm);
    FRowsSheet->SetPageControl(FPageControl);
    SetControlParent(FRowListBox, FRowsSheet);
    FCategoriesSheet->SetPageControl(FPageControl);
    SetControlParent(FCategoryListBox, FCategoriesSheet);
    // One row header per line of the window.
    FRowListBox->SetItemHeight(FLineHeight);
    FCategoryListBox->SetItemHeight(FLineHeight);
    ShowForm();
}

void TcxVerticalGridCustomizing::ShowForm()
{
    if (FLastPosition.x == -10000 || FLastPosition.y == -10000) {
        // Beside the grid's right edge, pulled back inside the desktop.
        const TPoint Corner = FGrid->ClientToScreen(TPoint{FGrid->GetWidth(), 0});
        const TRect Desktop = Screen->GetDesktopRect();
        // Right and bottom are limited first, left and top last, so a window larger than the
        // desktop still shows its top left corner. On a desktop from 0 to 1920, a grid edge at
        // 1800 and a window 220 wide give a left of 1700.
        int Left = std::min(Corner.x, static_cast<int>(Desktop.right) - FForm->GetWidth());
        int Top = std::min(Corner.y, static_cast<int>(Desktop.bottom) - FForm->GetHeight());
        Left = std::max(Left, static_cast<int>(Desktop.left));
        Top = std::max(Top, static_cast<int>(Desktop.top));
        FForm->SetBounds(Left, Top, FForm->GetWidth(), FForm->GetHeight());
    } else {
        FForm->SetBounds(FLastPosition.x, FLastPosition.y, FForm->GetWidth(), FForm->GetHeight());
    }
    // The lists are filled once they have parents and before the window shows, so it doesn't
    // appear empty first.
    RefillList(FRowListBox, FLastRowIndex);
    RefillList(FCategoryListBox, FLastCategoryIndex);
    UpdateButtons();
    FForm->Show();
}

void TcxVerticalGridCustomizing::RefillList(TcxVerticalGridItemsCustomizeListBox* List, int LastIndex)
{
    List->RefreshItems();
    // The index is checked against the new contents, because the list may have become shorter.
    // Index 0 on an empty list selects nothing.
    if (LastIndex >= 0 && LastIndex < List->GetItems()->GetCount()) List->SetItemIndex(LastIndex);
}

void TcxVerticalGridCustomizing::DestroyForm()
{
    if (!FForm) return;
    FLastPosition = TPoint{FForm->GetLeft(), FForm->GetTop()};
    // Children stand before their parents: buttons before their panel, lists before their sheets,
    // sheets before the page control. A parent is thus already empty when it is deleted.
    TControl* Parts[] = {FNewButton,   FDeleteButton,    FButtonsPanel, FRowListBox,
                         FCategoryListBox, FCategoriesSheet, FRowsSheet,    FPageControl};
    for (TControl* Part : Parts) {
        // Parts not made yet: making the window stopped before them.
        if (!Part) continue;
        Part->SetParent(nullptr);
        delete Part;
    }
    // The public getters hand these pointers out, and the other methods test them to see whether
    // the window exists, so none may be left dangling.
    FNewButton = FDeleteButton = nullptr;
    FButtonsPanel = nullptr;
    FRowListBox = FCategoryListBox = nullptr;
    FCategoriesSheet = FRowsSheet = nullptr;
    FPageControl = nullptr;
    FLastCategoryIndex = FLastRowIndex = -1;
    // In a grid that is being destroyed the form is deleted at once and the drag mode is left
    // alone. Otherwise Release puts the deletion off, because this can run inside the form's own
    // OnClose.
    if (FGrid->GetComponentState().Contains(csDestroying)) {
        delete FForm;
    } else {
        FGrid->SetDragMode(FSavedDragMode);
        FForm->Release();
    }
    FForm = nullptr;
}

bool TcxVerticalGridCustomizing::PtInListBoxes(const TPoint& P)
{
    if (!FVisible) return false;
    for (TcxVerticalGridItemsCustomizeListBox* List : {FRowListBox, FCategoryListBox}) {
        // HandleAllocated is asked first, so that a mere hit test doesn't create a window handle.
        // The list on the page that isn't active is not visible and is skipped.
        if (!List || !List->HandleAllocated() || !IsWindowVisible(List->GetHandle())) continue;
        if (RectContainsPoint(List->GetClientRect(), List->ScreenToClient(P))) return true;
    }
    return false;
}

void TcxVerticalGridCustomizing::ShowCategoriesPage()
{
    if (FVisible && FCategoryListBox && FCategoryListBox->GetParent() == FCategoriesSheet)
        FPageControl->SetActivePage(FCategoriesSheet);
}

void TcxVerticalGridCustomizing::ShowRowsPage()
{
    if (FVisible && FRowListBox && FRowListBox->GetParent() == FRowsSheet) FPageControl->SetActivePage(FRowsSheet);
}

void TcxVerticalGridCustomizing::RefreshLists()
{
    // A list without a parent is still being put together or taken apart, so a refresh that
    // arrives then passes it by.
    if (FRowListBox && FRowListBox->GetParent()) FRowListBox->RefreshItems();
    if (FCategoryListBox && FCategoryListBox->GetParent()) {
        FCategoryListBox->RefreshItems();
        // Refilling normally clears the selection, and the delete button has to follow it.
        UpdateButtons();
    }
}

void TcxVerticalGridCustomizing::UpdateButtons(TObject*)
{
    if (FDeleteButton && FCategoryListBox) FDeleteButton->SetEnabled(FCategoryListBox->GetItemIndex() >= 0);
}

void TcxVerticalGridCustomizing::Invalidate()
{
    for (TControl* Part : {static_cast<TControl*>(FRowListBox), static_cast<TControl*>(FCategoryListBox),
                           static_cast<TControl*>(FPageControl)})
        if (Part) Part->Invalidate();
}

void TcxVerticalGridCustomizing::FormShow(TObject*) { FGrid->DoCustomizationFormVisibleChanged(); }

void TcxVerticalGridCustomizing::FormClose(TObject*, TCloseAction&)
{
    // The position is stored for the next opening, where ShowForm uses it in place of the spot
    // beside the grid.
    FLastPosition = TPoint{FForm->GetLeft(), FForm->GetTop()};
    SetVisible(false);
    FGrid->DoCustomizationFormVisibleChanged();
}

void TcxVerticalGridCustomizing::NewCategoryClick(TObject*) { CreateCategoryRow(); }

void TcxVerticalGridCustomizing::CreateCategoryRow()
{
    String Caption;
    // A cancelled dialog leaves the grid untouched, as the row is made only after this point.
    if (!ShowCreateCategoryDialog(FForm, Caption, FGrid->GetLookAndFeel())) return;
    {
        FGrid->BeginUpdate();
        // The rows are refreshed before the update ends, so that the grid's layout after EndUpdate
        // already works with the new row. The guard keeps BeginUpdate paired if a step throws.
        auto End = guard::on_exit([this] {
            FGrid->GetRows()->Refresh();
            FGrid->EndUpdate();
        });
        auto* Row = FGrid->Add<TcxCategoryRow>();
        // A new category starts hidden, which is what places it in the category list of this
        // window and not in the grid.
        Row->SetVisible(false);
        Row->GetProperties()->SetCaption(Caption);
        Row->SetName(CreateUniqueName(FGrid->GetOwner(), FGrid, Row, "RuntimeCreatedRow", "Tcx"));
    }
    // Done outside the block, once the grid's update has ended and its rows are up to date.
    Refresh();
}

void TcxVerticalGridCustomizing::DeleteCategoryClick(TObject*)
{
    const int Index = FCategoryListBox ? FCategoryListBox->GetItemIndex() : -1;
    if (Index < 0) return;
    // The row is looked up through the item, so it has to be fetched before the item is deleted.
    TcxCustomRow* Row = FCategoryListBox->RowOfItem(Index);
    // The item goes before the row, so the list never holds a header info whose row has been
    // freed, not even if it repaints while the row is being deleted.
    FCategoryListBox->GetItems()->Delete(Index);
    delete Row;
    Refresh();
}

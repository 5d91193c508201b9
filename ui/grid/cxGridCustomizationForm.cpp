/*
 * Shows a grid view's hidden items in a floating window and lets them be dragged between that
 * window and the view. The form builds a page control, and the table variant puts a list box of
 * items on one of its pages. A press and a move in that list hand a drag to the view's site, whose
 * moving object looks the list up again through the controller to find and paint the entry. While
 * shown, the form polls the view by timer, hiding itself or ending customization as needed.
 * Initialize has to run after construction, before the controls are used.
 */
#include "ui/grid/cxGridCustomizationForm.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/pages/cxPC.h"

namespace {

// How often the form looks whether its view is still on the screen.
constexpr UINT kVisibilityCheckInterval = 100;

// Null when the view belongs to no grid; callers then leave the control's own look and feel in
// place.
TcxLookAndFeel* GridLookAndFeel(TcxCustomGridView* AGridView)
{
    TcxCustomGrid* grid = AGridView->GetGrid();
    return grid ? grid->GetLookAndFeel() : nullptr;
}

}  // namespace

// ---- the form ------------------------------------------------------------------------------

TcxCustomGridCustomizationForm::TcxCustomGridCustomizationForm(TcxCustomGridController* AController)
    : TForm(nullptr), FController(AController)
{
    SetCaption(GetLocalizedString(scxGridCustomizationFormCaption));
    SetBorderStyle(bsSizeToolWin);
    // The grid's font is taken over here because CalculateOffset later measures its text height.
    if (TcxCustomGrid* grid = GridView()->GetGrid()) GetFont()->Assign(grid->GetFont());
}

TcxCustomGridCustomizationForm::~TcxCustomGridCustomizationForm()
{
    // The form is marked as being destroyed before the controller is called, and the timer goes
    // first because its callback uses this object. Telling the controller here also ends
    // customization when the user closes the window.
    Destroying();
    FVisibilityTimer.reset();
    FController->SetCustomization(false);
}

// Kept out of the constructor because derived forms supply their own CreateControls and
// CreatePages, which a base constructor could not reach. The offset comes first, since
// GetContentBounds insets by it.
void TcxCustomGridCustomizationForm::Initialize()
{
    CalculateOffset();
    CreateControls();
}

TcxCustomGridView* TcxCustomGridCustomizationForm::GridView() const { return FController->GetGridView(); }

void TcxCustomGridCustomizationForm::CalculateOffset()
{
    GetCanvas()->SetFont(GetFont());
    // The margin follows the font by integer division: a text height of 13 gives 13 / 6 = 2, and a
    // height under 6 gives no margin.
    FOffset = GetCanvas()->TextHeight("Qq") / 6;
}

void TcxCustomGridCustomizationForm::CreateControls()
{
    FPageControl = new TcxPageControl(this);
    FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    TRect R;
    GetPageControlBounds(R);
    FPageControl->SetBoundsRect(R);
    FPageControl->SetFocusable(false);
    FPageControl->SetHotTrack(true);
    if (TcxLookAndFeel* lookAndFeel = GridLookAndFeel(GridView()))
        FPageControl->GetLookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    FPageControl->SetParent(this);
    // Pages come last, as CreatePage attaches each new sheet to FPageControl.
    CreatePages();
}

void TcxCustomGridCustomizationForm::GetContentBounds(TRect& R)
{
    R = GetClientRect();
    // Negative amounts shrink the rectangle on every side: a 200 by 300 client area with an offset
    // of 2 becomes (2, 2, 198, 298).
    InflateRect(&R, -FOffset, -FOffset);
}

TcxTabSheet* TcxCustomGridCustomizationForm::CreatePage(const String& ACaption, bool ATabVisible)
{
    // The page control is the owner, so the sheet is freed with it and callers must not delete the
    // result.
    auto* page = new TcxTabSheet(FPageControl);
    page->SetCaption(ACaption);
    page->SetTabVisible(ATabVisible);
    page->SetPageControl(FPageControl);
    return page;
}

void TcxCustomGridCustomizationForm::ActivatePage(TcxTabSheet* APage)
{
    // Null pages and pages with a hidden tab are ignored, so callers need not test for either.
    if (APage && APage->GetTabVisible()) FPageControl->SetActivePage(APage);
}

void TcxCustomGridCustomizationForm::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // It floats over the grid and goes with the site's window.
    Params.Style |= WS_POPUP;
    // With WS_POPUP this handle names an owner, not a parent, so the form is not clipped to the
    // site. Without a site window the base class's choice stands.
    if (TcxGridSite* site = FController->GetSite(); site && site->HandleAllocated())
        Params.WndParent = site->GetHandle();
}

void TcxCustomGridCustomizationForm::DoShow()
{
    TForm::DoShow();
    // A repeated show reuses the timer; after DoClose has dropped it, a new one is made.
    if (!FVisibilityTimer) {
        FVisibilityTimer = std::make_unique<TcxTimer>(nullptr);
        FVisibilityTimer->SetInterval(kVisibilityCheckInterval);
        FVisibilityTimer->SetOnTimer([this](TObject*) { CheckVisibility(); });
    }
    FVisibilityTimer->SetEnabled(true);
}

void TcxCustomGridCustomizationForm::DoClose(TCloseAction& Action)
{
    FVisibilityTimer.reset();
    TForm::DoClose(Action);
    // Set after the base call so that it overrides whatever action was chosen there; the form is
    // freed, and its destructor then switches customization off.
    Action = caFree;
}

// Runs on each timer tick with three outcomes: hide while the main form is minimized, end
// customization when the view is off the screen, or show the form again. The minimized case is
// tested first and returns, so minimizing does not end customization.
void TcxCustomGridCustomizationForm::CheckVisibility()
{
    TCustomForm* mainForm = Application->GetMainForm();
    if (mainForm && mainForm->HandleAllocated() && IsIconic(mainForm->GetHandle())) {
        if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
        return;
    }
    TcxGridSite* site = FController->GetSite();
    // IsWindowVisible also fails when a parent window is hidden, so a grid on a page that gets
    // hidden ends customization too.
    if (!GridView()->IsVisible() || !site || !site->HandleAllocated() || !IsWindowVisible(site->GetHandle())) {
        // Frees the form: nothing of it may be touched after this.
        FController->SetCustomization(false);
        return;
    }
    if (HandleAllocated() && !IsWindowVisible(GetHandle())) {
        // Shown without activation so that the focus stays where the user has it.
        ShowWindow(GetHandle(), SW_SHOWNOACTIVATE);
        SetVisible(true);
    }
}

// ---- the items list ------------------------------------------------------------------------

namespace {

// Passed to the TcxListBox constructor as the factory for the inner list; the static casts between
// the outer and inner list boxes rely on it.
TcxInnerListBox* NewItemsInnerListBox(TComponent* AOwner) { return new TcxCustomGridItemsInnerListBox(AOwner); }

}  // namespace

TcxCustomGridItemsInnerListBox::TcxCustomGridItemsInnerListBox(TComponent* AOwner) : TcxInnerListBox(AOwner)
{
    // Sorting means an entry's index is not the item's index in the view: items Zip and Age become
    // entries 1 and 0. Items are therefore found through the object stored with each entry.
    Sorted = true;
    SetStyle(lbOwnerDrawFixed);
}

TcxCustomGridItemsListBox* TcxCustomGridItemsInnerListBox::GetItemsListBox() const
{
    return static_cast<TcxCustomGridItemsListBox*>(GetListBox());
}

void TcxCustomGridItemsInnerListBox::CreateWnd()
{
    TcxInnerListBox::CreateWnd();
    // UpdateItemHeight does nothing without a window handle, so the height is set here, each time
    // the window is created.
    if (TcxCustomGridItemsListBox* list = GetItemsListBox()) list->UpdateItemHeight();
}

void TcxCustomGridItemsInnerListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    // Escape during a drag cancels it, and the key is zeroed so that it is not handled further. At
    // other times it takes the normal path.
    if (Key == VK_ESCAPE) {
        TcxGridSite* site = GetItemsListBox()->GridView()->GetSite();
        if (site && site->GetDragAndDropState() == dndDragging) {
            site->FinishDragAndDrop(false);
            Key = 0;
            return;
        }
    }
    TcxInnerListBox::KeyDown(Key, Shift);
}

void TcxCustomGridItemsInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxInnerListBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // Only remembers the press; MouseMove decides whether it becomes a drag. A press below the
    // last entry yields -1, which means no drag is pending.
    DragItemIndex = ItemAtPos(TPoint{X, Y}, true);
    DragStartPoint = TPoint{X, Y};
}

void TcxCustomGridItemsInnerListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxInnerListBox::MouseMove(Shift, X, Y);
    if (DragItemIndex == -1) return;
    // Leaving the threshold or reaching another entry is enough by itself. A press on the bottom
    // edge of entry 2 that moves one pixel into entry 3 already starts the drag.
    if (IsWithinDragThreshold(DragStartPoint, X, Y) && ItemAtPos(TPoint{X, Y}, true) == DragItemIndex) return;
    StartDragging();
}

void TcxCustomGridItemsInnerListBox::StartDragging()
{
    const int index = DragItemIndex;
    // Cleared before anything else so that further mouse moves cannot start the drag again, even
    // when one of the checks below gives up.
    DragItemIndex = -1;
    SetItemIndex(index);
    TcxCustomGridItemsListBox* list = GetItemsListBox();
    TcxCustomGridView* view = list->GridView();
    TcxGridSite* site = view->GetSite();
    TcxCustomGridHitTest* hitTest = list->GetDragHitTest();
    if (!site || !hitTest || !hitTest->DragAndDropObjectClass()) return;
    // The class has to be set before the site is asked for its drag object, which is then expected
    // to be of the matching kind.
    site->DragAndDropObjectClass = hitTest->DragAndDropObjectClass();
    auto* drag = dynamic_cast<TcxCustomGridDragAndDropObject*>(site->GetDragAndDropObject());
    if (!drag) return;
    // Converts the press point, not the current position, from list to site coordinates. With the
    // list's origin at screen (500, 300) and the site's at (100, 100), a press at (10, 20) becomes
    // (410, 220).
    const TPoint start = site->ScreenToClient(ClientToScreen(DragStartPoint));
    drag->Init(start, hitTest);
    site->BeginDragAndDrop();
}

void TcxCustomGridItemsInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DragItemIndex = -1;
    TcxInnerListBox::MouseUp(Button, Shift, X, Y);
}

void TcxCustomGridItemsInnerListBox::WndProc(TMessage& Message)
{
    // Windows sends this when a mouse operation is called off; the button release may then never
    // arrive, so the pending drag is dropped here.
    if (Message.Msg == WM_CANCELMODE) DragItemIndex = -1;
    TcxInnerListBox::WndProc(Message);
}

TcxCustomGridItemsListBox::TcxCustomGridItemsListBox(TcxCustomGridCustomizationForm* AForm)
    : TcxListBox(AForm, &NewItemsInnerListBox), FForm(AForm)
{
    GetStyle()->SetBorderStyle(cbsNone);
    GetStyle()->SetHotTrack(false);
    GetStyle()->SetTransparentBorder(false);
    GetStyleFocused()->SetBorderStyle(cbsNone);
    GetStyleHot()->SetBorderStyle(cbsNone);
    if (TcxLookAndFeel* lookAndFeel = GridLookAndFeel(GridView()))
        GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    SetParentFont(true);
    // A painter whose headers have a wide border frames the list itself.
    const bool framed = GridView()->GetLookAndFeelPainter()->HeaderBorderWidth() > 1;
    // A header border width of 2 gives the list a single frame, a width of 1 gives none.
    GetInnerListBox()->SetBorderStyle(framed ? bsSingle : bsNone);
}

TcxCustomGridItemsInnerListBox* TcxCustomGridItemsListBox::GetItemsInnerListBox() const
{
    return static_cast<TcxCustomGridItemsInnerListBox*>(GetInnerListBox());
}

void TcxCustomGridItemsListBox::UpdateItemHeight()
{
    if (GetInnerListBox()->HandleAllocated()) SetItemHeight(CalculateItemHeight());
}

void TcxCustomGridItemsListBox::RefreshItems() { UpdateItemHeight(); }

bool TcxCustomGridItemsListBox::DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& R, TOwnerDrawState AState)
{
    const bool focused = AState.Contains(odFocused);
    // PaintItem also draws the drag image, so the focus rectangle is added here and stays out of
    // that image.
    PaintItem(ACanvas, R, AIndex, focused);
    if (focused) ACanvas->DrawFocusRect(R);
    return true;
}

void TcxCustomGridItemsListBox::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)
{
    TcxListBox::LookAndFeelChanged(Sender, AChangedValues);
    UpdateItemHeight();
}

TcxCustomGridTableView* TcxCustomGridTableItemsListBox::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GridView());
}

TcxCustomGridTableItem* TcxCustomGridTableItemsListBox::GetItem(int AIndex) const
{
    // The cast holds because RefreshItemsList stores the table item beside each caption.
    return static_cast<TcxCustomGridTableItem*>(GetItems()->GetObject(AIndex));
}

void TcxCustomGridTableItemsListBox::RefreshItemsList()
{
    TStrings* strings = GetItems();
    strings->BeginUpdate();
    // Pairs with BeginUpdate on every way out, including an exception while a caption is fetched.
    auto done = guard::on_exit([&] { strings->EndUpdate(); });
    strings->Clear();
    TcxCustomGridTableView* view = GetTableView();
    for (int i = 0; i < view->GetItemCount(); ++i) {
        TcxCustomGridTableItem* item = view->GetItem(i);
        // Lists what the user could bring back: items that may be moved, are not marked hidden,
        // and are not visible now. An item with Visible and Hidden both false is listed if it may
        // be moved.
        if (!item->IsMovingAllowed() || item->GetHidden() || item->GetVisible()) continue;
        String caption;
        item->GetCustomizationCaption(caption);
        strings->AddObject(caption, item);
    }
}

// ---- the table view's form -------------------------------------------------------------------

bool TcxCustomGridTableCustomizationForm::GetItemsPageVisible()
{
    auto* view = static_cast<TcxCustomGridTableView*>(GridView());
    return view->GetOptionsCustomize()->GetItemMoving();
}

void TcxCustomGridTableCustomizationForm::CreatePages()
{
    String caption;
    GetItemsPageCaption(caption);
    // The page is created even when item moving is off, with only its tab hidden, so the list box
    // still has a parent.
    FItemsPage = CreatePage(caption, GetItemsPageVisible());
}

void TcxCustomGridTableCustomizationForm::CreateControls()
{
    // The base call creates the pages, and FItemsPage must exist before the list box is placed on
    // it.
    TcxCustomGridCustomizationForm::CreateControls();
    FItemsListBox = GetItemsListBoxClass()(this);
    FItemsListBox->SetAlign(alClient);
    FItemsListBox->SetParent(FItemsPage);
    FItemsListBox->RefreshItems();
}

void TcxCustomGridTableCustomizationForm::RefreshData()
{
    if (FItemsListBox) FItemsListBox->RefreshItems();
}

// ---- moving a table item -------------------------------------------------------------------

void TcxCustomGridTableMovingObject::DragAndDrop(const TPoint& P, bool& Accepted)
{
    TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
    static_cast<TcxCustomGridTableController*>(GetController())->UpdateDragScrollDirection(P);
}

TcxCustomGridTableItemMovingObject::~TcxCustomGridTableItemMovingObject() = default;

TObject* TcxCustomGridTableItemMovingObject::GetCustomizationList()
{
    // Null when no customization form is open or it is of another kind; the callers' dynamic casts
    // pass that null on to their own checks.
    auto* form = dynamic_cast<TcxCustomGridTableCustomizationForm*>(GetController()->GetCustomizationForm());
    return form ? form->GetItemsListBox() : nullptr;
}

namespace {

// The entry of the items list that shows Item, -1 when none does.
int EntryOf(TcxCustomGridTableItemsListBox* List, TObject* Item)
{
    for (int i = 0; i < List->GetCount(); ++i)
        if (List->GetItem(i) == Item) return i;
    return -1;
}

}  // namespace

// For an item dragged from the form, returns its list entry in site coordinates, or an empty
// rectangle if the entry or a window is missing. With the list at (400, 200) in the site, entry
// (0, 36, 120, 54) becomes (400, 236, 520, 254).
void TcxCustomGridTableItemMovingObject::GetSourceBounds(TRect& R)
{
    if (!IsFromCustomization()) {
        TcxCustomGridTableMovingObject::GetSourceBounds(R);
        return;
    }
    R = TRect{};
    auto* list = dynamic_cast<TcxCustomGridTableItemsListBox*>(GetCustomizationList());
    TcxGridSite* site = GetSite();
    if (!list || !site) return;
    const int entry = EntryOf(list, FSourceItem);
    TcxCustomGridItemsInnerListBox* inner = list->GetItemsInnerListBox();
    if (entry < 0 || !inner || !inner->HandleAllocated()) return;
    const TRect item = inner->ItemRect(entry);
    const TPoint topLeft = site->ScreenToClient(inner->ClientToScreen(TPoint{item.left, item.top}));
    R = RectOffset(item, topLeft.x - item.left, topLeft.y - item.top);
}

void TcxCustomGridTableItemMovingObject::InitDragImage()
{
    if (!IsFromCustomization()) {
        TcxCustomGridTableMovingObject::InitDragImage();
        return;
    }
    TRect source;
    GetSourceBounds(source);
    TBitmap* image = GetDragImage();
    image->SetWidth(std::max<int>(0, source.Width()));
    image->SetHeight(std::max<int>(0, source.Height()));
    // An empty source rectangle gives a bitmap of size zero, which cannot be painted.
    if (image->GetEmpty()) return;
    PaintCustomizationItem(GetDragImageCanvas(), TRect{0, 0, source.Width(), source.Height()}, FSourceItem);
}

void TcxCustomGridTableItemMovingObject::PaintCustomizationItem(TcxCanvas* ACanvas, const TRect& R, TObject* AItem)
{
    auto* list = dynamic_cast<TcxCustomGridTableItemsListBox*>(GetCustomizationList());
    if (!list) return;
    const int entry = EntryOf(list, AItem);
    if (entry < 0) return;
    // The canvas belongs to the drag image, so the list's font has to be selected for the entry to
    // look as it does in the list.
    ACanvas->SetFont(list->GetFont());
    list->PaintItem(ACanvas, R, entry, false);
}

void TcxCustomGridTableItemMovingObject::CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                                             TcxGridItemContainerZone*& AZone)
{
    // Only the customization form is recognized as a target here. Any zone returned through AZone
    // passes to SetDestZone, which takes ownership.
    AContainerKind = dynamic_cast<TcxGridCustomizationFormHitTest*>(AHitTest) ? cxGridItemContainerCustomizationForm
                                                                               : cxGridItemContainerNone;
    AZone = nullptr;
}

void TcxCustomGridTableItemMovingObject::CheckDestParams()
{
    // Dropping a view item on the form removes it from the view, so the target is withdrawn when
    // removal is not allowed. Items that came from the form are exempt.
    if (DestItemContainerKind == cxGridItemContainerCustomizationForm && !IsFromCustomization() && !CanRemove())
        SetDestItemContainerKind(cxGridItemContainerNone);
}

void TcxCustomGridTableItemMovingObject::SetDestItemContainerKind(int Value)
{
    if (DestItemContainerKind == Value) return;
    SetDirty(true);
    DestItemContainerKind = Value;
}

void TcxCustomGridTableItemMovingObject::SetDestZone(TcxGridItemContainerZone* Value)
{
    // Ownership is taken at once, so a zone equal to the current one is freed on return and the
    // old one kept. Two null zones also count as equal; only a real change marks the object dirty.
    std::unique_ptr<TcxGridItemContainerZone> zone(Value);
    if (DestZone ? DestZone->IsEqual(zone.get()) : !zone) return;
    SetDirty(true);
    DestZone = std::move(zone);
}

void TcxCustomGridTableItemMovingObject::BeginDragAndDrop()
{
    // Brings the items page to the front for the drag; ActivatePage leaves things alone if its tab
    // is hidden.
    if (auto* form = dynamic_cast<TcxCustomGridTableCustomizationForm*>(GetController()->GetCustomizationForm()))
        form->ActivatePage(form->GetItemsPage());
    static_cast<TcxCustomGridTableController*>(GetController())->SetMovingItem(FSourceItem);
    TcxCustomGridTableMovingObject::BeginDragAndDrop();
}

void TcxCustomGridTableItemMovingObject::DragAndDrop(const TPoint& P, bool& Accepted)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(P);
    int kind = cxGridItemContainerNone;
    TcxGridItemContainerZone* zone = nullptr;
    CalculateDestParams(hitTest, kind, zone);
    SetDestItemContainerKind(kind);
    SetDestZone(zone);
    // Saved before CheckDestParams can withdraw the target. For a view item that cannot be
    // removed, held over the form, this keeps the form as the kind while DestItemContainerKind
    // becomes none and Accepted is false.
    PrevDestItemContainerKind = DestItemContainerKind;
    CheckDestParams();
    Accepted = DestItemContainerKind != cxGridItemContainerNone;
    TcxCustomGridTableMovingObject::DragAndDrop(P, Accepted);
}

void TcxCustomGridTableItemMovingObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxCustomGridTableMovingObject::BeforeEndDragAndDrop(Accepted);
    // Undoes the SetMovingItem of BeginDragAndDrop, whether or not the drop was accepted, and only
    // after the base class has finished its part.
    static_cast<TcxCustomGridTableController*>(GetController())->SetMovingItem(nullptr);
}

/*
 * Runs a grid view on screen: it finds what lies under a point, passes mouse and focus on, shows
 * hints, paints, lays out, and caches the view's items by index. A mouse event goes from the
 * controller to the view info, which answers with a hit test, and on to the cell named there.
 * Painting is framed by the controller, which takes drag feedback away first and puts it back
 * last, while the painter fills the background its content left over. Layout goes through
 * MainCalculate, which needs the site that Initialize makes. Hit tests are shared objects, one for
 * each class, so a result holds until that class is asked for again.
 */
#include "ui/grid/cxGridViewParts.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "platform/controls/Forms.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDragAndDrop.h"

// ---- hit tests -----------------------------------------------------------------------

TcxCustomGridHitTest* TcxCustomGridHitTest::Instance(TClass AClass, const TPoint& P)
{
    // The object still carries the previous answer, so it is wiped before use: a ViewInfo left
    // standing would send a mouse event to a cell that is not under P.
    TcxCustomGridHitTest* hitTest = GridHitTests()->GetHitTest(AClass);
    hitTest->Pos = P;
    hitTest->ViewInfo = nullptr;
    // InitHitTest fills this in again; until then the hit test names no view, which BelongsToView
    // takes as the controller's own.
    if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest)) viewHitTest->GridView = nullptr;
    return hitTest;
}

TGridHitTests::~TGridHitTests()
{
    for (TcxCustomGridHitTest* item : FItems) delete item;
}

TcxCustomGridHitTest* TGridHitTests::FindHitTest(TClass AClass) const
{
    // The class must match exactly; a hit test of a derived class does not stand in for its base.
    for (TcxCustomGridHitTest* item : FItems)
        if (item->ClassType() == AClass) return item;
    return nullptr;
}

// Made on first request and owned by the list, so callers never delete the result.
TcxCustomGridHitTest* TGridHitTests::GetHitTest(TClass AClass)
{
    if (TcxCustomGridHitTest* found = FindHitTest(AClass)) return found;
    auto* made = CreateAs<TcxCustomGridHitTest>(AClass);
    FItems.push_back(made);
    return made;
}

// ---- controller ----------------------------------------------------------------------

namespace {

// The drag the site runs for its view, if it runs one.
TcxCustomGridDragAndDropObject* RunningGridDrag(TcxGridSite* ASite)
{
    // A drag of another kind, started by something else on the site, gives null through the cast
    // and is left alone.
    if (!ASite || ASite->GetDragAndDropState() != dndDragging) return nullptr;
    return dynamic_cast<TcxCustomGridDragAndDropObject*>(ASite->GetDragAndDropObject());
}

}  // namespace

// The hint goes first: HideHint stops the timer and the mouse tracking, both of which hold this
// controller, and still needs the window that is deleted next.
TcxCustomGridController::~TcxCustomGridController()
{
    HideHint();
    delete FHintWindow;
    // A form left open would reach back to a controller that is gone; the
    // view going tells nobody about it.
    if (FCustomizationForm && !FCustomizationForm->GetComponentState().Contains(csDestroying)) {
        // Both fields are reset before the delete, so whatever runs while the form goes finds
        // customization already over.
        TForm* form = FCustomizationForm;
        FCustomizationForm = nullptr;
        FCustomization = false;
        delete form;
    }
}

void TcxCustomGridController::MouseLeave() { HideHint(); }

// Tells whether P still belongs to the shown hint. The cell decides if there is one, then the hint
// area, and with an empty area the whole client area of the site.
bool TcxCustomGridController::PtInCaller(const TPoint& P)
{
    if (FHintCellViewInfo) return FHintCellViewInfo->HasHintPoint(P);
    TRect area = FHintAreaBounds;
    if (IsRectEmpty(&area))
        if (TcxGridSite* site = GetSite()) area = site->GetClientRect();
    return PtInRect(&area, P);
}

void TcxCustomGridController::AfterPaint()
{
    if (TcxCustomGridDragAndDropObject* drag = RunningGridDrag(GetSite())) drag->ShowFeedback();
}

// Feedback drawn on the site has to go before the content under it is repainted; AfterPaint
// restores it.
void TcxCustomGridController::BeforePaint()
{
    if (TcxCustomGridDragAndDropObject* drag = RunningGridDrag(GetSite())) drag->HideFeedback();
}

// Refuses only a hit test that names another view; one that names none passes.
bool TcxCustomGridController::BelongsToView(TcxCustomGridHitTest* AHitTest)
{
    auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
    return !viewHitTest || !viewHitTest->GridView || viewHitTest->GridView == GetGridView();
}

// The flag is up for the whole of DoViewFocused and drops even when that throws.
void TcxCustomGridController::ViewFocused(bool AMakeMasterFocused)
{
    FIsFocusingView = true;
    auto done = guard::on_exit([this] { FIsFocusingView = false; });
    DoViewFocused(AMakeMasterFocused);
}

bool TcxCustomGridController::GetDesignHitTest(TcxCustomGridHitTest* AHitTest)
{
    return AHitTest && AHitTest->DragAndDropObjectClass() != nullptr;
}

// BeforeKillFocus runs even for a view without a site. A site leaves the tab order at once, but
// its parent only if the view is hidden and nothing focused would go with it.
void TcxCustomGridController::ViewUnfocused()
{
    BeforeKillFocus();
    TcxGridSite* site = GetSite();
    if (!site) return;
    site->SetTabStop(false);
    if (!GetGridView()->IsVisible() && GetViewInfo()->CanRemoveSiteFromParent()) site->SetParent(nullptr);
}

void TcxCustomGridController::DoViewFocused(bool AMakeMasterFocused)
{
    TcxCustomGridView* view = GetGridView();
    TcxGridSite* site = GetSite();
    if (site) site->SetTabStop(view->GetTabStop() && view->CanFocus());
    // Has to come before the focus is passed on: it gives the site its parent, which the test
    // below asks for.
    GetViewInfo()->UpdateSiteVisibility(true);
    TcxCustomGrid* grid = GetControl();
    // The grid's own window passes the focus on to the view: keys are the site's.
    if (grid && (grid->GetIsFocused() || grid->Focused()) && site && site->GetParent() && site->CanFocus())
        site->SetFocus();
    // The master learns which of its details has the focus; callers that come from the master can
    // leave this out.
    if (AMakeMasterFocused)
        if (TcxCustomGridView* master = view->GetMasterGridView()) master->GetController()->DetailFocused(view);
}

// Puts a form 180 wide and 300 high into the bottom right corner of the site. With that corner at
// 1000, 800 on the screen, R runs from 820, 500 to 1000, 800 before CheckCustomizationFormBounds
// gets it.
TRect TcxCustomGridController::GetCustomizationFormBounds()
{
    TcxGridSite* site = GetSite();
    const TRect client = site->GetClientRect();
    const TPoint P = site->ClientToScreen(TPoint{client.right, client.bottom});
    TRect R = MakeRect(P.x - 180, P.y - 300, P.x, P.y);
    CheckCustomizationFormBounds(R);
    return R;
}

// Brings the form in line with FCustomization, which SetCustomization has already changed. Without
// a form class customization is on with no form, and listeners and view are told all the same.
void TcxCustomGridController::CustomizationChanged()
{
    if (FCustomization) {
        if (TcxGridCustomizationFormClass formClass = GetCustomizationFormClass()) {
            FCustomizationForm = formClass(this);
            FCustomizationForm->SetBoundsRect(GetCustomizationFormBounds());
            FCustomizationForm->Show();
        }
    } else if (TForm* form = FCustomizationForm) {
        // The field is emptied before the delete, so a call coming back from the closing form
        // finds nothing to close. A form already being destroyed is just let go.
        FCustomizationForm = nullptr;
        if (!form->GetComponentState().Contains(csDestroying)) delete form;
    }
    if (TcxCustomGrid* grid = GetControl()) grid->NotifyListeners(4, GetGridView());
    GetGridView()->DoCustomization();
}

void TcxCustomGridController::SetCustomization(bool Value)
{
    if (FCustomization == Value) return;
    // Switching on needs the site's window, since the form is placed by its screen position.
    // Switching off has no such condition.
    if (Value && (GetGridView()->IsPattern() || !GetSite() || !GetSite()->HandleAllocated())) return;
    FCustomization = Value;
    CustomizationChanged();
}

void TcxCustomGridController::ControlFocusChanged() { GetViewInfo()->ControlFocusChanged(); }

TCursor TcxCustomGridController::GetCursor(int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    return BelongsToView(hitTest) ? hitTest->Cursor() : crDefault;
}

// Returns true once a drag class is found under P; a hit in another view or on something that
// cannot be dragged leaves the site as it was.
bool TcxCustomGridController::StartDragAndDrop(const TPoint& P)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(P);
    if (!BelongsToView(hitTest)) return false;
    TClass dragClass = hitTest->DragAndDropObjectClass();
    if (!dragClass) return false;
    HideHint();
    TcxGridSite* site = GetSite();
    // Set before the drag object is asked for, so the object belongs to this class. One that is
    // not a grid drag gets no Init.
    site->DragAndDropObjectClass = dragClass;
    if (auto* drag = dynamic_cast<TcxCustomGridDragAndDropObject*>(site->GetDragAndDropObject())) drag->Init(P, hitTest);
    return true;
}

bool TcxCustomGridController::CanShowHint()
{
    TcxGridSite* site = GetSite();
    if (!site || !site->HandleAllocated() || !IsWindowVisible(site->GetHandle())) return false;
    if (TCustomForm* form = site->GetParentForm()) {
        auto* asForm = dynamic_cast<TForm*>(form);
        // An MDI frame need not be the active form itself; for it an active application is enough.
        const bool frameForm = asForm && asForm->GetFormStyle() == fsMDIForm && Application->GetActive();
        if (!form->GetActive() && !frameForm) return false;
    }
    // The topmost window at the mouse must be the site's own, so a window lying over it, even a
    // child, keeps the hint away.
    return WindowFromPoint(GetCursorScreenPos()) == site->GetHandle();
}

const THintWindowClass& TcxCustomGridController::GetHintWindowClass() { return HintWindowClass; }

void TcxCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Kept before the cell gets the press, so the cell's handler can already read it.
    FIsDblClickPress = Shift.Contains(ssDouble);
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    if (hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, Button, Shift);
}

void TcxCustomGridController::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    // A cell holding the mouse keeps tracking it off its bounds.
    auto* captured = dynamic_cast<TcxCustomGridCellViewInfo*>(GetSite()->GetMouseCaptureObject());
    // The captured cell still receives the hit test of the real point, which may name another cell
    // or none.
    if (TcxCustomGridCellViewInfo* cell = captured ? captured : hitTest->ViewInfo) cell->MouseMove(hitTest, Shift);
}

// The cell that holds the capture gets the release too, wherever the button comes up; otherwise it
// would never learn that the press has ended.
void TcxCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    auto* captured = dynamic_cast<TcxCustomGridCellViewInfo*>(GetSite()->GetMouseCaptureObject());
    if (TcxCustomGridCellViewInfo* cell = captured ? captured : hitTest->ViewInfo) cell->MouseUp(hitTest, Button, Shift);
}

// A detail leaves the key to its master's controller; a top view has nobody to ask and returns
// false.
bool TcxCustomGridController::ProcessAccelerator(char32_t AChar)
{
    TcxCustomGridView* master = GetGridView()->IsDetail() ? GetGridView()->GetMasterGridView() : nullptr;
    return master && master->GetController()->ProcessDetailAccelerator(GetGridView(), AChar);
}

void TcxCustomGridController::WndProc(TMessage& Message)
{
    // Taken: the form neither presses another control nor opens its menu.
    if (Message.Msg == CN_SYSCHAR && ProcessAccelerator(static_cast<char32_t>(Message.WParam))) {
        Message.Msg = 0;
        Message.Result = 1;
    }
}

// Shows AText over ATextRect, given in the site's client coordinates. AHintArea and ACell say
// where the mouse may go while the hint stays, and a null AFont keeps the window's present font.
void TcxCustomGridController::ShowHint(const TRect& AHintArea, const TRect& ATextRect,
                                       TcxCustomGridViewCellViewInfo* ACell, TFont* AFont, bool AIsMultiLine,
                                       const String& AText)
{
    if (!CanShowHint()) return;
    const THintWindowClass& hintClass = GetHintWindowClass();
    // A window of the right class is used again; a change of hint class replaces it.
    if (FHintWindow && hintClass.IsClassOf(FHintWindow)) {
        const bool shown = FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->GetHandle());
        // The same text at the same place is already on screen, and showing it again would only
        // make it flicker.
        if (shown && FHintWindow->GetText() == AText && FHintTextRect == ATextRect) return;
        EndMouseTracking(this);
    } else {
        delete FHintWindow;
        // Made without an owner, so it lives until it is replaced above or the destructor deletes
        // it.
        FHintWindow = hintClass.Create(nullptr);
        FHintWindow->SetColor(Application->HintColor);
    }
    FHintTextRect = ATextRect;
    // The font must be in place before CalcHintRect measures the text with it.
    if (AFont) FHintWindow->GetFont()->Assign(AFont);

    // Several lines wrap at the width of the cell's text; a single line gets a width so large that
    // it does not wrap.
    TRect R = FHintWindow->CalcHintRect(AIsMultiLine ? ATextRect.Width() : 107374182, AText);
    R.right -= 6;
    R.bottom -= 2;
    const TPoint textOrigin = GetSite()->ClientToScreen(TPoint{ATextRect.left, ATextRect.top});
    R = RectOffset(R, textOrigin.x, textOrigin.y);
    // The hint's frame and text indent sit outside the text: the text then
    // lands on the cell's own.
    // The frame is measured on a window of the hint's size (an empty one
    // has none).
    FHintWindow->SetBoundsRect(R);
    // GetWindowRect needs a real window, and on the first hint there is none yet.
    FHintWindow->HandleNeeded();
    RECT window{};
    GetWindowRect(FHintWindow->GetHandle(), &window);
    const TPoint clientOrigin = FHintWindow->ClientToScreen(TPoint{0, 0});
    // With the window's edge at 200 and its client area starting at 201, frameX is 1 + 2 = 3, and
    // R grows by 3 to the left and to the right.
    const int frameX = clientOrigin.x - window.left + 2;
    const int frameY = clientOrigin.y - window.top + 2;
    R = RectInflate(R, frameX, frameY);
    // Done after the frame is added, so that the frame counts too when the hint is kept on the
    // screen.
    FitRectToWorkArea(R, TPoint{R.left, R.top});
    R.bottom -= 4;

    FHintWindow->ActivateHint(R, AText);
    // Area and cell are stored before tracking starts, so PtInCaller answers for this hint and not
    // for the one before.
    FHintAreaBounds = AHintArea;
    FHintCellViewInfo = ACell;
    BeginMouseTracking(GetSite(), AHintArea, this);
    // Tracking follows the mouse; the timer notices what happens without it, such as the form
    // losing activation or another window covering the site.
    if (!FHintCheckerTimer) {
        FHintCheckerTimer = std::make_unique<TcxTimer>(nullptr);
        FHintCheckerTimer->SetInterval(100);
        FHintCheckerTimer->SetOnTimer([this](TObject* Sender) { HintCheckerTimerHandler(Sender); });
    }
}

void TcxCustomGridController::HintCheckerTimerHandler(TObject*)
{
    if (!CanShowHint()) HideHint();
}

// Also called when no hint is up, as on leaving the site or starting a drag. The window is hidden
// and not deleted, so the next ShowHint can use it again.
void TcxCustomGridController::HideHint()
{
    FHintCheckerTimer.reset();
    EndMouseTracking(this);
    FHintCellViewInfo = nullptr;
    FHintAreaBounds = TRect{};
    if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->GetHandle(), SW_HIDE);
}

// ---- painter -------------------------------------------------------------------------

TcxCustomGridPainter::~TcxCustomGridPainter() = default;

// During Paint this is the canvas passed in; at other times the site's active one, or null for a
// view without a site.
TcxCanvas* TcxCustomGridPainter::GetCanvas() const
{
    if (FCanvas) return FCanvas;
    TcxCustomGridViewInfo* viewInfo = GetPaintedViewInfo();
    return viewInfo ? viewInfo->GetCanvas() : nullptr;
}

TcxCustomGridViewInfo* TcxCustomGridPainter::GetPaintedViewInfo() const
{
    return FViewInfo ? FViewInfo : GetViewInfo();
}

// Fills what is left of FBackgroundRegion after the content took its parts out, so it belongs
// between BeforePaint and the region's reset in AfterPaint.
void TcxCustomGridPainter::DrawBackground()
{
    TcxCanvas* canvas = GetCanvas();
    TcxCustomGridViewInfo* viewInfo = GetPaintedViewInfo();
    if (TBitmap* bitmap = viewInfo->GetBackgroundBitmap()) {
        std::unique_ptr<TcxRegion> saved(canvas->CurrentClipRegion());
        // The canvas is handed a copy: release() gives the region away, while FBackgroundRegion
        // remains the painter's and is freed in AfterPaint.
        auto area = std::make_unique<TcxRegion>();
        area->CombineWith(FBackgroundRegion.get(), rcmSet, false);
        canvas->SetClipRegion(area.release(), rcmIntersect);
        canvas->FillRect(viewInfo->GetClientBounds(), bitmap);
        canvas->SetClipRegion(saved.release(), rcmSet);
        return;
    }
    canvas->SetBrushColor(viewInfo->GetBackgroundColor());
    // A plain colour fills the region directly, so the clipping need not be changed and restored
    // as for a bitmap.
    FillRgn(canvas->GetHandle(), FBackgroundRegion->GetHandle(), canvas->GetBrush()->GetHandle());
}

// The background starts as the whole client area and shrinks as the content excludes its own. The
// clip region is saved because the content may change it.
void TcxCustomGridPainter::BeforePaint()
{
    FBeforePaintClipRegion.reset(GetCanvas()->CurrentClipRegion());
    FBackgroundRegion = std::make_unique<TcxRegion>(GetPaintedViewInfo()->GetClientBounds());
}

void TcxCustomGridPainter::AfterPaint()
{
    // The background comes after the content, so places the content covers are not painted twice,
    // which would flicker.
    DrawBackground();
    FBackgroundRegion.reset();
    GetCanvas()->SetClipRegion(FBeforePaintClipRegion.release(), rcmSet);
}

void TcxCustomGridPainter::DrawFocusRect(const TRect& R, bool AHideFocusRect)
{
    TcxCanvas* canvas = GetCanvas();
    TcxCustomGrid* grid = GetControl();
    if (grid && grid->HasFocusWithin()) {
        canvas->DrawFocusRect(R);
        return;
    }
    // Without the focus a thin inverted frame marks the place, unless the caller wants it hidden.
    if (AHideFocusRect || R.Width() <= 0 || R.Height() <= 0) return;
    // The four strips must not overlap, since inverting a pixel twice restores it. For 0, 0, 10, 4
    // the top takes row 0, the bottom row 3, and the sides rows 1 and 2 at columns 0 and 9. A
    // height of 1 leaves just the top, a width of 1 just the left side.
    canvas->InvertRect(MakeRect(R.left, R.top, R.right, R.top + 1));
    if (R.Height() > 1) canvas->InvertRect(MakeRect(R.left, R.bottom - 1, R.right, R.bottom));
    if (R.Height() > 2) {
        canvas->InvertRect(MakeRect(R.left, R.top + 1, R.left + 1, R.bottom - 1));
        if (R.Width() > 1) canvas->InvertRect(MakeRect(R.right - 1, R.top + 1, R.right, R.bottom - 1));
    }
}

void TcxCustomGridPainter::Paint(TcxCanvas* ACanvas, TcxCustomGridViewInfo* AViewInfo)
{
    // Canvas and view info are set first because the steps below reach them through GetCanvas and
    // GetPaintedViewInfo. The guard drops both afterwards, as they belong to the caller.
    FCanvas = ACanvas;
    FViewInfo = AViewInfo;
    auto done = guard::on_exit([this] {
        FCanvas = nullptr;
        FViewInfo = nullptr;
    });
    GetController()->BeforePaint();
    BeforePaint();
    PaintContent();
    AfterPaint();
    GetController()->AfterPaint();
}

// Content calls this for what it has painted itself. Outside a paint there is no region and
// nothing happens.
void TcxCustomGridPainter::ExcludeFromBackground(const TRect& R)
{
    if (FBackgroundRegion) FBackgroundRegion->CombineWith(new TcxRegion(R), rcmSubtract);
}

void TcxCustomGridPainter::IncludeInBackground(const TRect& R)
{
    // An empty or reversed rectangle has no area to give back and is ignored.
    if (FBackgroundRegion && R.left < R.right && R.top < R.bottom)
        FBackgroundRegion->CombineWith(new TcxRegion(R), rcmAdd);
}

void TcxCustomGridPainter::Invalidate()
{
    if (TcxGridSite* site = GetSite()) site->Invalidate();
}

void TcxCustomGridPainter::InvalidateRect(const TRect& R)
{
    if (TcxGridSite* site = GetSite()) site->InvalidateRect(R, false);
}

void TcxCustomGridPainter::InvalidateRegion(TcxRegion* ARegion)
{
    if (TcxGridSite* site = GetSite()) site->InvalidateRegion(ARegion, false);
}

// ---- view info -----------------------------------------------------------------------

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* AGridView) : TcxGridViewHandler(AGridView) {}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo()
{
    DestroyViewInfos(false);
    if (FOwnsSite) delete FSite;
}

// Must run before MainCalculate or Recalculate, which use FSite without a test, and must not run
// before CalculateAsStandIn, which brings its own site.
void TcxCustomGridViewInfo::Initialize()
{
    FSite = CreateSite();
    CreateViewInfos();
}

void TcxCustomGridViewInfo::RecreateViewInfos()
{
    // Bounds assigned for the old view infos say nothing about the new ones, so GetClientBounds
    // calculates again until new ones are assigned.
    FClientBoundsAssigned = false;
    DestroyViewInfos(true);
    CreateViewInfos();
}

TcxGridSite* TcxCustomGridViewInfo::CreateSite() { return new TcxGridSite(this); }

// Taking a site from its parent takes along the sites inside it. So the answer is no if the focus
// is within this site or the focused view's site lies somewhere below it. A view without a grid or
// one being destroyed may always let go.
bool TcxCustomGridViewInfo::CanRemoveSiteFromParent()
{
    TcxCustomGrid* grid = GetControl();
    if (!grid || GetGridView()->IsBeingDestroyedNow()) return true;
    if (!SiteRemovable || (FSite && FSite->HasFocusWithin())) return false;
    TcxCustomGridView* focused = grid->GetFocusedView();
    if (!focused || !focused->GetSite()) return true;
    for (TWinControl* p = focused->GetSite(); p; p = p->GetParent())
        if (p == FSite) return false;
    return true;
}

// A detail counts as internal when any master above it does, not just when it is marked itself.
bool TcxCustomGridViewInfo::IsInternalUseUpTheChain()
{
    for (TcxCustomGridView* view = GetGridView(); view; view = view->GetMasterGridView())
        if (view->GetViewInfo() && view->GetViewInfo()->GetIsInternalUse()) return true;
    return false;
}

void TcxCustomGridViewInfo::AfterCalculating()
{
    // An internal view info may work on another's site, whose scroll bars must not follow its
    // calculation.
    if (FSite && !IsInternalUseUpTheChain()) FSite->RefreshScrollBars();
}

void TcxCustomGridViewInfo::GetHeight(const TRect&, int& AHeight, bool&)
{
    if (FSite && FSite->GetHScrollBarVisible()) AHeight += GetSystemMetrics(SM_CYHSCROLL);
}

void TcxCustomGridViewInfo::GetWidth(int AMaxWidth, int& AWidth)
{
    if (FSite && FSite->GetVScrollBarVisible()) AWidth += GetSystemMetrics(SM_CXVSCROLL);
    // Capped after the scroll bar is added: a width of 190 plus a bar of 17 under a maximum of 200
    // gives 200.
    AWidth = std::min(AWidth, AMaxWidth);
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::DoGetHitTest(const TPoint& P)
{
    TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance<TcxGridViewNoneHitTest>(P);
    // Instance has just cleared the view, so it is entered afterwards.
    InitHitTest(hitTest);
    return hitTest;
}

TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap()
{
    TcxCustomGridBackgroundBitmaps* bitmaps = GetGridView()->GetBackgroundBitmaps();
    return bitmaps ? bitmaps->GetBitmap(0) : nullptr;
}

TColor TcxCustomGridViewInfo::GetBackgroundColor()
{
    TcxViewParams params;
    GetGridView()->GetStyles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, params);
    return params.Color;
}

// False while measuring or standing in; UpdateSiteVisibility then leaves the real site where it
// is.
bool TcxCustomGridViewInfo::IsRealCalculation() { return !IsInternalUseUpTheChain() && !IsCalculatingSize; }

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest)) viewHitTest->GridView = GetGridView();
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool AVisible)
{
    if (!FSite || !IsRealCalculation()) return;
    FIsUpdatingSite = true;
    auto done = guard::on_exit([this] { FIsUpdatingSite = false; });
    if (AVisible && GetGridView()->IsVisible()) {
        // A parked site is brought back from its far left position before it is shown in its
        // parent.
        if (FSite->IsParked()) FSite->SetLeft(0);
        FSite->SetParent(GetParentControl());
    } else if (CanRemoveSiteFromParent()) {
        FSite->SetParent(nullptr);
    } else {
        // A site holding the focus keeps its parent, out of sight.
        FSite->SetLeft(30000);
    }
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& P)
{
    TForm* form = GetController()->GetCustomizationForm();
    if (form && FSite && FSite->HandleAllocated()) {
        // The form is a window of its own with bounds on the screen, so P is converted before
        // comparing. Where the form covers the site, it wins over the cells beneath.
        const TPoint screen = FSite->ClientToScreen(P);
        const TRect formBounds = form->GetBoundsRect();
        if (PtInRect(&formBounds, screen)) {
            TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance<TcxGridCustomizationFormHitTest>(P);
            InitHitTest(hitTest);
            return hitTest;
        }
    }
    return DoGetHitTest(P);
}

TcxCanvas* TcxCustomGridViewInfo::GetCanvas() const { return FSite ? FSite->GetActiveCanvas() : nullptr; }

TRect TcxCustomGridViewInfo::GetClientBounds()
{
    if (FClientBoundsAssigned) return FAssignedClientBounds;
    TRect R;
    GetClientBoundsCalculated(R);
    return R;
}

// Takes precedence over the calculated bounds until RecreateViewInfos drops it.
void TcxCustomGridViewInfo::AssignClientBounds(const TRect& R)
{
    FAssignedClientBounds = R;
    FClientBoundsAssigned = true;
}

// A detail's site sits inside its master's, which is why CanRemoveSiteFromParent climbs the
// parents.
TWinControl* TcxCustomGridViewInfo::GetParentControl() const
{
    if (TcxCustomGridView* master = GetGridView()->GetMasterGridView()) return master->GetSite();
    return GetControl();
}

void TcxCustomGridViewInfo::UpdateMousePos()
{
    // A parked site reports no mouse: the last position stands.
    if (FSite && FSite->IsParked()) return;
    // A site without a window, or one being designed, gets a point far outside, so no cell can be
    // under the mouse.
    if (FSite && FSite->HandleAllocated() && !FSite->IsDesigning()) FMousePos = FSite->ScreenToClient(GetCursorScreenPos());
    else FMousePos = TPoint{INT_MAX, INT_MAX};
}

int TcxCustomGridViewInfo::GetFontHeight(TFont* AFont)
{
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(AFont);
    // "Q" reaches up and "q" hangs down, so the height has room for both. The canvas keeps AFont
    // afterwards.
    return canvas->TextHeight("Qq");
}

bool TcxCustomGridViewInfo::IsProcessingCell(TcxCustomGridCellViewInfo* ACell) const
{
    return std::find(FProcessingCells.begin(), FProcessingCells.end(), ACell) != FProcessingCells.end();
}

void TcxCustomGridViewInfo::RemoveProcessingCell(TcxCustomGridCellViewInfo* ACell, bool AAll)
{
    // A cell may be in the list more than once. From A, B, A a single removal leaves B, A, and
    // AAll leaves B; a cell not in the list changes nothing.
    if (AAll) {
        std::erase(FProcessingCells, ACell);
        return;
    }
    auto it = std::find(FProcessingCells.begin(), FProcessingCells.end(), ACell);
    if (it != FProcessingCells.end()) FProcessingCells.erase(it);
}

void TcxCustomGridViewInfo::MainCalculate(const TRect& ABounds)
{
    // Setting the site's bounds below can ask for a calculation again; that inner call ends here.
    if (FIsCalculating) return;
    BeforeCalculating();
    FIsCalculating = true;
    auto done = guard::on_exit([this] {
        // Cleared before the two calls that follow, so a calculation they ask for, say after
        // scroll bars appear, is not turned away.
        FIsCalculating = false;
        AfterCalculating();
        UpdateSiteVisibility(true);
    });
    // The site takes its new bounds first, because the client area is then read from it.
    FSite->SetBoundsRect(ABounds);
    TRect client;
    FSite->GetClientBounds(client);
    FClientBounds = client;
    Calculate();
}

void TcxCustomGridViewInfo::Recalculate() { MainCalculate(FSite->GetBoundsRect()); }

// Calculates with the site and client bounds of AShown, leaving the shown site unmoved. That is
// why it does not go through MainCalculate, which would set the site's bounds.
void TcxCustomGridViewInfo::CalculateAsStandIn(TcxCustomGridViewInfo* AShown)
{
    assert(!FSite);
    FSite = AShown->FSite;
    FOwnsSite = false;
    // Set before anything is calculated, so that real calculation, scroll bars and site visibility
    // are all ruled out.
    IsInternalUse = true;
    CreateViewInfos();
    FClientBounds = AShown->FClientBounds;
    BeforeCalculating();
    FIsCalculating = true;
    auto done = guard::on_exit([this] { FIsCalculating = false; });
    Calculate();
}

// ---- view info cache -----------------------------------------------------------------

void TcxCustomGridViewInfoCache::UnassignValues(bool AKeepMaster)
{
    // Letting go of values can lead back here; the inner call has nothing to add.
    if (FIsUnassigningValues) return;
    FIsUnassigningValues = true;
    auto done = guard::on_exit([this] { FIsUnassigningValues = false; });
    // By place: an item may make another while it lets go of its values.
    for (size_t i = 0; i < FMadeIndexes.size(); ++i) FItems[static_cast<size_t>(FMadeIndexes[i])]->UnassignValues(AKeepMaster);
    // With AKeepMaster the change stays within this view, and the masters keep their row heights.
    if (AKeepMaster) return;
    // A detail's new size changes the height of the master row that shows it.
    for (TcxCustomGridView* view = GetGridView(); view->IsDetail(); view = view->GetMasterGridView()) {
        TcxCustomGridView* master = view->GetMasterGridView();
        if (!master) break;
        // The master's cache is kept by row, its detail knows its master by record.
        TcxCustomDataController* masterData = master->GetDataController();
        // The record may be gone from the master's data by now, so it is checked against the
        // record count before being turned into a row. An index of -1 means no row to update, and
        // the walk goes on to the next master.
        const int recordIndex = view->GetDataController()->GetMasterRecordIndex();
        const int index = recordIndex < 0 || recordIndex >= masterData->GetRecordCount()
                              ? -1
                              : masterData->GetRowIndexByRecordIndex(recordIndex, false);
        TcxCustomGridViewInfoCache* masterCache = master->GetViewInfoCache();
        if (index != -1 && masterCache && index < masterCache->Count())
            if (TcxCustomGridViewInfoCacheItem* item = masterCache->GetItem(index)) item->UnassignValues(false);
    }
}

// Makes the item when it is first asked for; at() throws for an index outside the count.
// FMadeIndexes notes the filled slots, so the walks above and below need not pass over every row.
TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::Items(int Index)
{
    auto& slot = FItems.at(static_cast<size_t>(Index));
    if (!slot) {
        slot.reset(CreateItem(Index));
        FMadeIndexes.push_back(Index);
    }
    return slot.get();
}

void TcxCustomGridViewInfoCache::ReleaseItems(const std::function<bool(int)>& AKeep)
{
    // Freeing is worth its walk over the held items only once they have
    // grown well past what was kept.
    if (FIsUnassigningValues || HeldItemCount() <= 2 * FKeptItems + 64) return;
    std::vector<int> kept;
    kept.reserve(FMadeIndexes.size());
    for (int index : FMadeIndexes) {
        std::unique_ptr<TcxCustomGridViewInfoCacheItem>& item = FItems[static_cast<size_t>(index)];
        // An item that holds placed sizes stays even if AKeep would give it up.
        if (AKeep(index) || item->HoldsPlacedSizes()) kept.push_back(index);
        else item.reset();
    }
    // The list must name exactly the slots that still have an item, since UnassignValues uses them
    // without a test.
    FMadeIndexes = std::move(kept);
    FKeptItems = HeldItemCount();
}

void TcxCustomGridViewInfoCache::SetCount(int Value)
{
    // Items belong to an index, and a new count may put other rows there, so none is carried over,
    // even when the count stays the same. A negative count becomes 0.
    Clear();
    FItems.resize(static_cast<size_t>(std::max(0, Value)));
}

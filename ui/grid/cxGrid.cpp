/*
 * Runs a grid control that owns its views and a tree of levels and hands layout, painting and
 * input to a view info, a painter and a controller. Layout, size, data and repaint requests travel
 * as change objects. AddChange runs one at once or queues it while BeginUpdate holds the lock; the
 * last EndUpdate thins the queue, first of duplicates and then of absorbed changes, and runs the
 * rest. A size change can turn into a layout or climb to the master view, so one request may add
 * others. The active level and the focused view follow each other, and the destructor takes
 * everything apart in a fixed order.
 */
#include "ui/grid/cxGrid.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <unordered_map>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxComponentNames.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridDetailsSite.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTable.h"

// ---- changes ----------------------------------------------------------------------------

size_t TcxCustomGridChange::GetSameKey() { return std::hash<const void*>()(ClassType()); }

// The cast is reached only after the base test has agreed; it relies on that test to rule out a
// change of another class.
bool TcxCustomGridViewChange::IsSameAs(TcxCustomGridChange* AChange)
{
    return TcxCustomGridChange::IsSameAs(AChange) && static_cast<TcxCustomGridViewChange*>(AChange)->GridView == GridView;
}

// Must agree with IsSameAs: changes that are the same need equal keys, because ProcessChangeQueue
// looks for duplicates only within one key. Different changes may share a key.
size_t TcxCustomGridViewChange::GetSameKey()
{
    return MixKey(TcxCustomGridChange::GetSameKey(), std::hash<const void*>()(GridView));
}

namespace {

// A view can be laid out when it has a site, is shown or is a pattern, and
// stands on a grid.
bool CanLayOut(TcxCustomGridView* AView) { return AView->GetSite() && AView->CanCalculate(); }

}  // namespace

// Without a view the whole grid is laid out and its sites repainted; with one, that view alone,
// provided it can be laid out and its site has a non-empty area. DoLayoutChanged follows in either
// case, even when nothing was calculated.
void TcxGridLayoutChange::Execute()
{
    if (!GridView) {
        Grid->GetViewInfo()->Calculate();
        Grid->GetGridPainter()->Invalidate(true);
    } else if (CanLayOut(GridView)) {
        TcxGridSite* site = GridView->GetSite();
        const TRect bounds = site->GetBoundsRect();
        if (!RectIsEmpty(bounds)) {
            GridView->GetViewInfo()->MainCalculate(bounds);
            GridView->GetPainter()->Invalidate();
        }
    }
    if (Grid) Grid->DoLayoutChanged(GridView);
}

// A layout gives way to one of the whole grid or of a master of its view, not the other way round:
// a master's layout is not absorbed by that of its detail.
bool TcxGridLayoutChange::IsAbsorbedBy(TcxCustomGridChange* AChange)
{
    if (auto* layout = dynamic_cast<TcxGridLayoutChange*>(AChange)) {
        // Without this test a whole-grid layout would count as absorbed by itself.
        if (layout == this) return false;
        return !layout->GridView || (GridView && GridView->HasAsMaster(layout->GridView));
    }
    // A size change of the same view is enough here, while a layout of the same view is not taken
    // by the branch above.
    if (auto* size = dynamic_cast<TcxGridSizeChange*>(AChange))
        return !size->GridView || size->GridView == GridView || (GridView && GridView->HasAsMaster(size->GridView));
    return false;
}

// Passes the change outward until something is laid out. A whole-grid change goes to the active
// view, or becomes a grid layout when there is none. A view's change drops its cached values and
// then ends as a layout of the view, a layout of the grid, or a size change of the master, which
// goes through the same steps.
void TcxGridSizeChange::Execute()
{
    if (!GridView) {
        if (TcxCustomGridView* active = Grid->GetActiveView()) active->RequestSizeChange(false, KeepMasterCache);
        else Grid->LayoutChanged();
        return;
    }
    if (!CanLayOut(GridView)) return;
    // Must come before the requests below, which may run at once and would otherwise measure with
    // the old values.
    if (TcxCustomGridViewInfoCache* cache = GridView->GetViewInfoCache()) cache->UnassignValues(KeepMasterCache);
    // Both flags are needed to stop at this view; ViewOnly with KeepMasterCache false still goes
    // on to the master.
    if (ViewOnly && KeepMasterCache) {
        GridView->RequestLayoutChange(true);
        return;
    }
    TcxCustomGridView* master = GridView->GetMasterGridView();
    // The outermost view: a pattern lays out itself, an ordinary view the whole grid.
    if (!master) {
        if (GridView->IsPattern()) GridView->RequestLayoutChange(true);
        else if (Grid) Grid->LayoutChanged();
        return;
    }
    if (GridView->IsPattern()) return;
    // A clone inside a master row: the row's height follows the clone's size.
    if (!master->AddViewChange(new TcxGridSizeChange(master, KeepMasterCache, false)))
        GridView->RequestLayoutChange(true);
}

// A view-only change gives way to another size change of the same view with the same cache flag,
// whether or not that one is view-only. A change that is not view-only gives way to no size
// change, as it would lose its climb to the master. A data change of the view absorbs both kinds.
bool TcxGridSizeChange::IsAbsorbedBy(TcxCustomGridChange* AChange)
{
    if (auto* size = dynamic_cast<TcxGridSizeChange*>(AChange))
        return size != this && ViewOnly && size->GridView == GridView && size->KeepMasterCache == KeepMasterCache;
    if (auto* data = dynamic_cast<TcxGridDataChange*>(AChange)) return data->GridView == GridView;
    return false;
}

bool TcxGridSizeChange::IsSameAs(TcxCustomGridChange* AChange)
{
    if (!TcxCustomGridViewChange::IsSameAs(AChange)) return false;
    auto* size = static_cast<TcxGridSizeChange*>(AChange);
    return size->KeepMasterCache == KeepMasterCache && size->ViewOnly == ViewOnly;
}

TcxGridViewChange::TcxGridViewChange(TcxCustomGridView* AGridView) : TcxCustomGridViewChange(AGridView) {}

TcxGridViewChange::TcxGridViewChange(TcxCustomGridView* AGridView, const TRect& R)
    : TcxCustomGridViewChange(AGridView), DirtyRect(R)
{
}

// Fills a region of its own from ARegion, for the change may wait in the queue. A null region
// leaves the change as the constructor without an area makes it.
TcxGridViewChange::TcxGridViewChange(TcxCustomGridView* AGridView, TcxRegion* ARegion)
    : TcxCustomGridViewChange(AGridView)
{
    if (ARegion) {
        DirtyRegion = std::make_unique<TcxRegion>();
        DirtyRegion->CombineWith(ARegion, rcmSet, false);
    }
}

TcxGridViewChange::~TcxGridViewChange() = default;

// A non-empty rectangle wins, then a region, then the whole view. An empty rectangle therefore
// repaints everything, not nothing: one from (5, 5) to (5, 20) has no width and ends in
// Invalidate.
void TcxGridViewChange::Execute()
{
    TcxCustomGridPainter* painter = GridView->GetPainter();
    if (!RectIsEmpty(DirtyRect)) painter->InvalidateRect(DirtyRect);
    else if (DirtyRegion) painter->InvalidateRegion(DirtyRegion.get());
    else painter->Invalidate();
}

// Only a layout or size change of the very same view counts; a whole-grid change carries a null
// view and does not match.
bool TcxGridViewChange::IsAbsorbedBy(TcxCustomGridChange* AChange)
{
    auto* layout = dynamic_cast<TcxGridLayoutChange*>(AChange);
    if (layout) return layout->GridView == GridView;
    auto* size = dynamic_cast<TcxGridSizeChange*>(AChange);
    return size && size->GridView == GridView;
}

size_t TcxGridViewChange::GetSameKey()
{
    // Regions are told apart by IsSameAs alone.
    size_t key = TcxCustomGridViewChange::GetSameKey();
    if (DirtyRegion) return key;
    // With the coordinates in the key, a batch of many different rectangles spreads over many keys
    // and the search for duplicates stays short.
    for (int value : {DirtyRect.left, DirtyRect.top, DirtyRect.right, DirtyRect.bottom}) key = MixKey(key, static_cast<size_t>(value));
    return key;
}

bool TcxGridViewChange::IsSameAs(TcxCustomGridChange* AChange)
{
    if (!TcxCustomGridViewChange::IsSameAs(AChange)) return false;
    auto* other = static_cast<TcxGridViewChange*>(AChange);
    // A change with a region and one without are not the same, even if they cover the same area.
    if (!DirtyRegion && !other->DirtyRegion) return DirtyRect == other->DirtyRect;
    return DirtyRegion && other->DirtyRegion && DirtyRegion->SameAs(other->DirtyRegion.get());
}

void TcxGridControlFocusChange::Execute()
{
    // Asked when the change runs, not when it was added, since the view's state may differ by
    // then.
    if (GridView->CanCalculate()) GridView->GetController()->ControlFocusChanged();
}

void TcxGridDataChange::Execute()
{
    // A table view rebuilds its records for the new rows as well.
    if (auto* table = dynamic_cast<TcxCustomGridTableView*>(GridView)) {
        table->RecordCountChanged();
        return;
    }
    // Other views have only their cache resized to the data controller's row count.
    if (TcxCustomGridViewInfoCache* cache = GridView->GetViewInfoCache())
        cache->SetCount(GridView->GetDataController()->GetRowCount());
}

// ---- controller ------------------------------------------------------------------------

TcxGridController::TcxGridController(TcxCustomGrid* AGrid) : TcxCustomGridHandler(AGrid) {}

// The timer's handler holds a plain pointer to this controller, so the timer must not outlive it.
TcxGridController::~TcxGridController() { StopDragOpen(); }

void TcxGridController::CancelMouseOperations()
{
    if (TcxCustomGridView* view = Grid->GetActiveView()) view->GetController()->DoCancelMode();
}

// Each view is told through a change, so during an update the news can wait for its end.
void TcxGridController::FocusChanged()
{
    for (int i = 0; i < Grid->GetViewCount(); ++i) Grid->AddChange(new TcxGridControlFocusChange(Grid->GetView(i)));
}

// The caller owns the result. Null, for anything but a tab, makes DragOver stop the wait.
TcxCustomGridDragOpenInfo* TcxGridController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest)
{
    if (auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest)) return new TcxGridDragOpenInfoTab(tab->Level);
    return nullptr;
}

// Leaving the grid is treated like being over no tab: info stays null and a running wait is
// dropped. The accept flag is left as it was.
void TcxGridController::DragOver(TObject*, int X, int Y, TDragState State, bool&)
{
    if (!Grid->GetDragOpening()) return;
    TcxCustomGridHitTest* hitTest = Grid->GetViewInfo()->GetHitTest(X, Y);
    TcxCustomGridDragOpenInfo* info = State != dsDragLeave ? GetDragOpenInfo(hitTest) : nullptr;
    if (info) StartDragOpen(info);
    else StopDragOpen();
}

void TcxGridController::EndDrag(TObject*, int, int) { StopDragOpen(); }

// Takes ownership of AInfo. DragOver calls this again while the mouse moves, so for the same
// target the new info is freed and the timer left alone; restarting it would keep a tab from
// opening under a moving mouse.
void TcxGridController::StartDragOpen(TcxCustomGridDragOpenInfo* AInfo)
{
    std::unique_ptr<TcxCustomGridDragOpenInfo> info(AInfo);
    if (FDragOpenInfo && FDragOpenInfo->Matches(info.get())) return;   // the wait goes on
    FDragOpenInfo = std::move(info);
    if (FDragOpenTimer) {
        // Off and on again gives the new target a full wait instead of the rest of the old one.
        FDragOpenTimer->SetEnabled(false);
        FDragOpenTimer->SetEnabled(true);
    } else {
        FDragOpenTimer = std::make_unique<TcxTimer>(nullptr);
        // Read only when a timer is made, so a new wait time counts from the next drag-open. A
        // value of 0 or less becomes 1.
        FDragOpenTimer->SetInterval(static_cast<UINT>(std::max(1, Grid->GetDragOpeningWaitTime())));
        FDragOpenTimer->SetOnTimer([this](TObject* Sender) { DragOpenTimerHandler(Sender); });
    }
}

void TcxGridController::StopDragOpen()
{
    FDragOpenTimer.reset();
    FDragOpenInfo.reset();
}

void TcxGridController::DragOpenTimerHandler(TObject*)
{
    // One shot: it is off before Perform, which may take a while.
    FDragOpenTimer->SetEnabled(false);
    // Both go whatever Perform does. The timer goes from inside its own
    // handler: nothing of it is touched once the handler returns.
    std::unique_ptr<TcxCustomGridDragOpenInfo> info = std::move(FDragOpenInfo);
    // With both fields empty, a StopDragOpen or StartDragOpen reached from Perform cannot free
    // what is still in use here.
    std::unique_ptr<TcxTimer> timer = std::move(FDragOpenTimer);
    info->Perform();
}

// The menu key, or F10 with Shift and no other modifier, sends kind 3 with the value 1 as data;
// MouseUp sends the same kind with null. The 1 is a marker that tells keyboard from mouse and must
// not be dereferenced.
void TcxGridController::KeyDown(WORD& Key, TShiftState Shift)
{
    if (Key == VK_APPS || (Key == VK_F10 && Shift == TShiftState{ssShift})) Grid->NotifyListeners(3, reinterpret_cast<TObject*>(1));
}

void TcxGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomGridHitTest* hitTest = Grid->GetViewInfo()->GetHitTest(X, Y);
    // Clicks elsewhere in the grid are ignored here; a tab hit is passed to the view info that was
    // hit.
    if (hitTest->ViewInfo && dynamic_cast<TcxGridDetailsSiteTabHitTest*>(hitTest))
        hitTest->ViewInfo->MouseDown(hitTest, Button, Shift);
}

void TcxGridController::MouseMove(TShiftState, int, int) {}

void TcxGridController::MouseUp(TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbRight) Grid->NotifyListeners(3, nullptr);
}

bool TcxGridDragOpenInfoTab::Matches(TcxCustomGridDragOpenInfo* AInfo)
{
    return TcxCustomGridDragOpenInfo::Matches(AInfo) && static_cast<TcxGridDragOpenInfoTab*>(AInfo)->TabLevel == TabLevel;
}

void TcxGridDragOpenInfoTab::Perform() { TabLevel->SetActive(true); }

// ---- painter ---------------------------------------------------------------------------

void TcxGridPainter::PaintDetailsSite()
{
    // The site's view info exists only once CreateViewInfos has run, so there may be no tabs to
    // paint yet.
    TcxGridTopDetailsSiteViewInfo* site = Grid->GetViewInfo()->GetDetailsSiteViewInfo();
    if (site && site->GetVisible()) site->Paint(Grid->GetCxCanvas());
}

void TcxGridPainter::PaintBackground()
{
    TcxCanvas* canvas = Grid->GetCxCanvas();
    canvas->SetBrushColor(Grid->GetViewInfo()->GetBackgroundColor());
    canvas->FillRect(Grid->GetViewInfo()->GetClientBounds());
}

namespace {

// Goes down through the visible levels below the view's own, so details at any depth are
// refreshed. A level without a view is skipped together with what lies below it.
void InvalidateView(TcxCustomGridView* AView, bool ARelayout)
{
    AView->RefreshViews(ARelayout);
    if (TcxGridLevel* level = AView->GetLevel())
        for (int i = 0; i < level->GetVisibleCount(); ++i)
            if (TcxCustomGridView* detail = level->GetVisibleItem(i)->GetGridView()) InvalidateView(detail, ARelayout);
}

}  // namespace

// The walk from the active view covers the views on display. With AIncludeSites, each site that is
// a child control of the grid is repainted too, whichever view it belongs to.
void TcxGridPainter::Invalidate(bool AIncludeSites)
{
    if (Grid->IsBeingDestroyed()) return;
    Grid->Invalidate();
    if (TcxCustomGridView* view = Grid->GetActiveView()) InvalidateView(view, false);
    if (!AIncludeSites) return;
    for (int i = 0; i < Grid->GetControlCount(); ++i)
        if (auto* site = dynamic_cast<TcxGridSite*>(Grid->GetControl(i))) site->Invalidate();
}

void TcxGridPainter::InvalidateRect(const TRect& R) { Grid->InvalidateRect(R, false); }

void TcxGridPainter::Paint()
{
    PaintDetailsSite();
    PaintBackground();
}

// ---- view info -------------------------------------------------------------------------

TcxGridViewInfo::TcxGridViewInfo(TcxCustomGrid* AGrid) : TcxCustomGridHandler(AGrid) {}

TcxGridViewInfo::~TcxGridViewInfo() = default;

void TcxGridViewInfo::CreateViewInfos() { FDetailsSiteViewInfo.reset(CreateDetailsSiteViewInfo()); }

void TcxGridViewInfo::DestroyViewInfos() { FDetailsSiteViewInfo.reset(); }

TcxGridTopDetailsSiteViewInfo* TcxGridViewInfo::CreateDetailsSiteViewInfo()
{
    return new TcxGridTopDetailsSiteViewInfo(Grid->GetRootLevel());
}

// Frees the previous details site object, so a pointer to it must not be kept across a layout.
void TcxGridViewInfo::Calculate()
{
    // The tabs are rebuilt on every layout: levels may have come and gone.
    DestroyViewInfos();
    CreateViewInfos();
    const TRect client = GetClientBounds();
    FDetailsSiteViewInfo->Calculate(client.left, client.top);
}

// Callers such as MouseDown use the result without a null test, so a miss, or a call before the
// first layout, comes back as a TcxGridNoneHitTest.
TcxCustomGridHitTest* TcxGridViewInfo::GetHitTest(int X, int Y)
{
    if (FDetailsSiteViewInfo)
        if (TcxCustomGridHitTest* hitTest = FDetailsSiteViewInfo->GetHitTest(Point(X, Y))) return hitTest;
    return TcxCustomGridHitTest::Instance<TcxGridNoneHitTest>(Point(X, Y));
}

TRect TcxGridViewInfo::GetClientBounds() const
{
    TRect R;
    Grid->GetClientBounds(R);
    return R;
}

TColor TcxGridViewInfo::GetBackgroundColor() const { return Grid->GetColor(); }

// ---- the grid: life --------------------------------------------------------------------

TcxCustomGrid::TcxCustomGrid(TComponent* AOwner) : TcxControl(AOwner)
{
    // What a grid stores in a form stream beside its views and levels.
    static const bool published = [] {
        using G = TcxCustomGrid;
        // The static initialiser runs this registration once, with the first grid built, not for
        // each grid.
        PublishBool<G>("DragOpening", &G::GetDragOpening, &G::SetDragOpening, true);
        PublishOrd<G>("DragOpeningWaitTime", &G::GetDragOpeningWaitTime, &G::SetDragOpeningWaitTime, 800);
        PublishObject<G>("RootLevelOptions", &G::GetRootLevelOptions);
        PublishObject<G>("RootLevelStyles", &G::GetRootLevelStyles);
        PublishBool<G>("TabStop", &G::GetGridTabStop, &G::SetGridTabStop, true);
        static const TEnumNames borderNames = {"cxcbsNone", "cxcbsDefault"};
        PublishEnum<G>("BorderStyle", &G::GetBorderStyle, &G::SetBorderStyle, cxcbsDefault, borderNames);
        PublishObject<G>("LookAndFeel", &G::GetLookAndFeel);
        PublishField<G>("BorderWidth", &TWinControl::BorderWidth, 0);
        PublishField<G>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
        // A grid paints from its styles: no colour or hints of its own. It
        // shows no caption and takes no docked windows; its bevels it keeps.
        UnpublishControlProps<G>({"Color", "Hint", "ParentColor", "ParentShowHint", "ShowHint"});
        UnpublishWindowExtras<G>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth"});
        return true;
    }();
    (void)published;
    SetBorderStyle(cxcbsDefault);
    ControlStyle += csDisplayDragImage;
    FRootLevel.reset(CreateAs<TcxGridLevel>(GetRootLevelClass()));
    FRootLevel->GetOptions()->SetDetailFrameWidth(0);
    FRootLevel->GetOptions()->SetDetailTabsPosition(dtpNone);
    // The handlers come before the root level is attached and the size is set: a size change can
    // run at once and calls on the view info and the painter.
    CreateHandlers();
    FRootLevel->SetGrid(this);
    SetWidth(250);
    SetHeight(200);
}

TcxCustomGrid::~TcxCustomGrid()
{
    // From here on ProcessChange frees changes without running them, so whatever the teardown sets
    // off is discarded.
    FDestroyingGrid = true;
    Destroying();
    // The sites are hidden while the levels, views and handlers needed for it still exist.
    for (int i = 0; i < FRootLevel->GetVisibleCount(); ++i)
        if (TcxCustomGridView* view = FRootLevel->GetVisibleItem(i)->GetGridView())
            if (view->GetViewInfo() && view->IsVisible()) view->GetViewInfo()->UpdateSiteVisibility(false);
    DestroyHandlers();
    // The levels go before the views. The loop below relies on each deleted view leaving FViews by
    // way of RemoveView; a view that stayed in the list would be deleted again.
    FRootLevel.reset();
    while (!FViews.empty()) delete FViews.back();
    // Last, because RemoveView still goes through the queue while the views are deleted.
    for (TcxCustomGridChange* change : FChangeQueue) delete change;
    FChangeQueue.clear();
}

void TcxCustomGrid::CreateHandlers()
{
    FController.reset(CreateAs<TcxGridController>(GetControllerClass(), this));
    FPainter.reset(CreateAs<TcxGridPainter>(GetPainterClass(), this));
    FViewInfo.reset(CreateAs<TcxGridViewInfo>(GetViewInfoClass(), this));
    FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
}

// Undoes CreateHandlers in reverse order.
void TcxCustomGrid::DestroyHandlers()
{
    FNavigatorNotifier.reset();
    FViewInfo.reset();
    FPainter.reset();
    FController.reset();
}

TClass TcxCustomGrid::GetControllerClass() { return ClassOf<TcxGridController>(); }
TClass TcxCustomGrid::GetRootLevelClass() { return ClassOf<TcxGridLevel>(); }
TClass TcxCustomGrid::GetPainterClass() { return ClassOf<TcxGridPainter>(); }
TClass TcxCustomGrid::GetViewInfoClass() { return ClassOf<TcxGridViewInfo>(); }

void TcxCustomGrid::ActiveTabChanged(TcxGridLevel* ALevel)
{
    if (OnActiveTabChanged) OnActiveTabChanged(this, ALevel);
}

void TcxCustomGrid::DoLayoutChanged(TcxCustomGridView* AGridView)
{
    if (OnLayoutChanged) OnLayoutChanged(this, AGridView);
}

void TcxCustomGrid::FocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView)
{
    if (IsBeingDestroyed()) return;
    // The navigator is refreshed first, then listeners are told, then the event fires, so an event
    // handler finds the others up to date.
    FNavigatorNotifier->RefreshNavigatorButtons();
    NotifyListeners(0, nullptr);
    if (OnFocusedViewChanged) OnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

void TcxCustomGrid::LayoutChanged()
{
    // Nothing is laid out while the form is being read; Loaded makes up for it with one layout at
    // the end.
    if (IsComponentLoading(this)) return;
    AddChange(new TcxGridLayoutChange(nullptr));
}

void TcxCustomGrid::SizeChanged()
{
    if (IsComponentLoading(this)) return;
    AddChange(new TcxGridSizeChange(nullptr, false, false));
}

void TcxCustomGrid::Loaded()
{
    TcxControl::Loaded();
    BeginUpdate();
    // Runs on every way out, an exception included, so the lock cannot stay raised and hold the
    // queue back for good.
    auto done = guard::on_exit([this] { EndUpdate(); });
    LayoutChanged();
}

// ---- the change queue ------------------------------------------------------------------

void TcxCustomGrid::BeginUpdate() { ++FUpdateLockCount; }

// Calls nest: after two BeginUpdate calls only the second EndUpdate runs the queue. One without a
// matching BeginUpdate is ignored, so the count stays at 0 or above.
void TcxCustomGrid::EndUpdate()
{
    if (FUpdateLockCount == 0) return;
    if (--FUpdateLockCount == 0) ProcessChangeQueue();
}

// Only the outermost call throws the queue away. An inner one just lowers the count, and the outer
// EndUpdate still runs what was queued, including changes added inside the cancelled part.
void TcxCustomGrid::CancelUpdate()
{
    if (FUpdateLockCount == 0) return;
    if (--FUpdateLockCount > 0) return;
    std::vector<TcxCustomGridChange*> queue;
    // The queue is emptied before anything is freed, so code reached from a destructor finds no
    // dying change in it.
    queue.swap(FChangeQueue);
    for (TcxCustomGridChange* change : queue) delete change;
}

// Takes ownership of AChange, which is either queued or run and freed here. A change whose
// CanQueue is false runs at once, even under a lock.
void TcxCustomGrid::AddChange(TcxCustomGridChange* AChange)
{
    if (AChange->CanQueue() && FUpdateLockCount > 0) {
        FChangeQueue.push_back(AChange);
        return;
    }
    // What runs now would leave queued changes of its view pointing at what
    // it frees (a data change frees every record): those go first, unrun.
    if (!FChangeQueue.empty()) DropChangesAbsorbedBy(AChange);
    ProcessChange(AChange);
}

// Narrower than the passes in ProcessChangeQueue: the views must be equal. A master's layout that
// runs now leaves a queued layout of its detail in place. A change that has no view field drops
// nothing.
void TcxCustomGrid::DropChangesAbsorbedBy(TcxCustomGridChange* AChange)
{
    auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(AChange);
    if (!viewChange) return;
    std::vector<TcxCustomGridChange*> kept;
    kept.reserve(FChangeQueue.size());
    for (TcxCustomGridChange* queued : FChangeQueue) {
        auto* queuedView = dynamic_cast<TcxCustomGridViewChange*>(queued);
        if (queuedView && queuedView->GridView == viewChange->GridView && queued->IsAbsorbedBy(AChange)) delete queued;
        else kept.push_back(queued);
    }
    FChangeQueue.swap(kept);
}

// A queued change holds a plain pointer to its view, so all changes of a view that leaves must go,
// whatever their kind. Whole-grid changes have a null view and stay.
void TcxCustomGrid::DropChangesOfView(TcxCustomGridView* AView)
{
    std::vector<TcxCustomGridChange*> kept;
    for (TcxCustomGridChange* queued : FChangeQueue) {
        auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(queued);
        if (viewChange && viewChange->GridView == AView) delete queued;
        else kept.push_back(queued);
    }
    FChangeQueue.swap(kept);
}

void TcxCustomGrid::ProcessChange(TcxCustomGridChange* AChange)
{
    // Owned from the first line, so the change is freed whether it is refused, runs or throws.
    std::unique_ptr<TcxCustomGridChange> owned(AChange);
    if (IsBeingDestroyed() || FDestroyingGrid) return;
    // Set just before Execute, which needs it to reach the view info, the painter and the events.
    owned->Grid = this;
    owned->Execute();
}

void TcxCustomGrid::ProcessChangeQueue()
{
    // Three passes over the batch, each linear in it: a batch of a change
    // for every record of a large view must not cost the square of it.
    std::vector<TcxCustomGridChange*> work;
    {
        // The batch is taken out whole. Changes added while it runs do not join it: AddChange runs
        // them at once, or queues them if the lock was raised again.
        std::vector<TcxCustomGridChange*> queue;
        queue.swap(FChangeQueue);
        work.reserve(queue.size());
        // A duplicate of a kept change goes; only changes of the same key
        // can be duplicates.
        std::unordered_multimap<size_t, TcxCustomGridChange*> kept;
        kept.reserve(queue.size());
        for (TcxCustomGridChange* change : queue) {
            const size_t key = change->GetSameKey();
            bool duplicate = false;
            // Of equal changes the first stays in its place: A, B, A becomes A, B. A change that
            // may not be dropped is kept and can still make a later one a duplicate.
            if (change->MayDropDuplicate()) {
                const auto [from, to] = kept.equal_range(key);
                for (auto it = from; it != to && !duplicate; ++it) duplicate = it->second->IsSameAs(change);
            }
            if (duplicate) {
                delete change;
                continue;
            }
            work.push_back(change);
            kept.emplace(key, change);
        }
    }
    // The few changes that can absorb others, by their place in the batch.
    std::vector<size_t> absorbers;
    // Filled in ascending order, which the binary search below needs.
    for (size_t i = 0; i < work.size(); ++i)
        if (work[i]->CanAbsorb()) absorbers.push_back(i);
    // Take a repaint of view V, a layout of V and a repaint of V with another rectangle, at places
    // 0, 1 and 2. The forward pass drops 0 because of 1 but finds nothing after 2; the backward
    // pass then drops 2 because of 1. Only the layout runs.
    std::vector<bool> gone(work.size(), false);
    // Forward: a change absorbed by a later one goes. A change goes only
    // when it is looked at, so every later one is still there then.
    for (size_t i = 0; i < work.size(); ++i)
        for (auto a = std::upper_bound(absorbers.begin(), absorbers.end(), i); a != absorbers.end(); ++a)
            if (work[i]->IsAbsorbedBy(work[*a])) {
                gone[i] = true;
                break;
            }
    // Backward: a change absorbed by an earlier one that the forward pass
    // kept goes.
    for (size_t i = work.size(); i-- > 0;) {
        if (gone[i]) continue;
        // The test on the absorber keeps two changes that absorb each other from both going. Of
        // two whole-grid layouts the first goes in the forward pass, and being gone it cannot take
        // the second with it here.
        for (auto a = absorbers.begin(); a != absorbers.end() && *a < i; ++a)
            if (!gone[*a] && work[i]->IsAbsorbedBy(work[*a])) {
                gone[i] = true;
                break;
            }
    }
    // Freed only now: the passes compare against changes that go.
    size_t survivors = 0;
    // Survivors move to the front in their old order, so they run in the order they were added.
    for (size_t i = 0; i < work.size(); ++i) {
        if (gone[i]) delete work[i];
        else work[survivors++] = work[i];
    }
    work.resize(survivors);
    // Every survivor runs and is freed even when one before it raised; the
    // first error then goes on to the caller.
    std::exception_ptr first;
    for (TcxCustomGridChange* change : work) {
        try {
            ProcessChange(change);
        } catch (...) {
            // Later errors are dropped; only the first reaches the caller.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// ---- levels and views ------------------------------------------------------------------

TcxCustomGridView* TcxCustomGrid::GetActiveView() const { return FActiveLevel ? FActiveLevel->GetGridView() : nullptr; }

TcxGridLevelOptions* TcxCustomGrid::GetRootLevelOptions() const { return FRootLevel->GetOptions(); }

TcxGridLevelStyles* TcxCustomGrid::GetRootLevelStyles() const { return FRootLevel->GetStyles(); }

TcxCustomGridView* TcxCustomGrid::CreateView(TClass AClass) { return TcxCustomGridView::CreateForGrid(AClass, this); }

void TcxCustomGrid::SetActiveLevel(TcxGridLevel* ALevel)
{
    if (ALevel && ALevel == FActiveLevel) return;
    // Null asks for a choice: the first visible level, or none when there is no such level or the
    // grid is being destroyed. The choice may be the level already active, hence the second
    // comparison.
    if (!ALevel) {
        if (!IsBeingDestroyed() && FRootLevel && FRootLevel->GetVisibleCount() > 0) ALevel = FRootLevel->GetVisibleItem(0);
        if (ALevel == FActiveLevel) return;
    }
    FActiveLevel = ALevel;
    // The field is set before this call, because the size change may run at once and asks for the
    // active view.
    SizeChanged();
    if (!IsComponentLoading(this) && FActiveLevel) ActiveTabChanged(FActiveLevel);
    // Comes last, as SetFocusedView reads FActiveLevel. If the new view cannot take the focus, the
    // old one keeps it.
    SetFocusedView(FActiveLevel ? FActiveLevel->GetGridView() : nullptr);
}

namespace {

bool CanFocusView(TcxCustomGridView* AView) { return AView->CanFocus(); }

}  // namespace

// A view that cannot take the focus is refused and nothing changes. Null while the active level
// has a view, or a view being destroyed, is replaced: by the nearest master of the old view that
// is not being destroyed, else by the first such view among the root's levels. Null remains when
// neither exists. During the grid's own destruction nothing is replaced.
void TcxCustomGrid::SetFocusedView(TcxCustomGridView* AView)
{
    if (AView && !CanFocusView(AView)) return;
    if (AView == FFocusedView) return;
    TcxCustomGridView* prev = FFocusedView;
    if (!IsBeingDestroyed() &&
        ((!AView && FActiveLevel && FActiveLevel->GetGridView()) || (AView && AView->IsBeingDestroyedNow()))) {
        AView = nullptr;
        for (TcxCustomGridView* master = prev ? prev->GetMasterGridView() : nullptr; master;
             master = master->GetMasterGridView())
            if (!master->IsBeingDestroyedNow()) {
                AView = master;
                break;
            }
        // Looks through all the root's levels, hidden ones too.
        if (!AView)
            for (int i = 0; i < FRootLevel->GetCount(); ++i) {
                TcxCustomGridView* view = FRootLevel->GetItem(i)->GetGridView();
                if (view && !view->IsBeingDestroyedNow()) {
                    AView = view;
                    break;
                }
            }
    }
    // Set before the old view is told, so code reached from its FocusChanged already sees the new
    // view.
    FFocusedView = AView;
    if (prev) {
        // Noted beforehand, since the old view may lose the keyboard focus in FocusChanged. If it
        // was inside the grid and no longer is, the grid takes it itself.
        const bool hadFocusWithin = HasFocusWithin();
        try {
            prev->FocusChanged(false);
        } catch (...) {
            // The old view did not let go, so it becomes the focused view again before the error
            // goes on.
            SetFocusedView(prev);
            throw;
        }
        if (hadFocusWithin && !HasFocusWithin() && HandleAllocated() && CanFocus()) SetFocus();
    }
    if (FFocusedView) {
        FFocusedView->FocusChanged(true);
        // If this leads back here through SetActiveLevel, the comparison with FFocusedView at the
        // top ends the round.
        if (TcxGridLevel* level = FFocusedView->GetLevel()) level->SetActive(true);
    } else if (HasFocusWithin() && CanFocusInForm()) {
        SetFocus();
    }
    // Reports the view that really has the focus now, which may not be the one asked for.
    FocusedViewChanged(prev, FFocusedView);
}

// For a focused view that can no longer hold the focus. The active view is preferred; otherwise
// null lets SetFocusedView search for a replacement.
void TcxCustomGrid::CheckFocusedView()
{
    if (!FFocusedView || FFocusedView->CanFocus()) return;
    TcxCustomGridView* active = GetActiveView();
    if (active && active->CanFocus()) SetFocusedView(active);
    else SetFocusedView(nullptr);
}

void TcxCustomGrid::AddChildComponent(TcxControlChildComponent* AComponent)
{
    TcxControl::AddChildComponent(AComponent);
    if (auto* view = dynamic_cast<TcxCustomGridView*>(AComponent)) AddView(view);
}

// Mirrors AddChildComponent, so the view leaves the grid's lists before the base forgets it. The
// cast succeeds only while the component is still a view, so a dying view must be removed no later
// than in the destructor of its view class.
void TcxCustomGrid::RemoveChildComponent(TcxControlChildComponent* AComponent)
{
    if (auto* view = dynamic_cast<TcxCustomGridView*>(AComponent)) RemoveView(view);
    TcxControl::RemoveChildComponent(AComponent);
}

void TcxCustomGrid::AddView(TcxCustomGridView* AView)
{
    if (std::find(FViews.begin(), FViews.end(), AView) != FViews.end()) return;
    FViews.push_back(AView);
    AView->GetDataController()->SetMasterRelation(nullptr, true);
}

void TcxCustomGrid::RemoveView(TcxCustomGridView* AView)
{
    std::erase(FViews, AView);
    DropChangesOfView(AView);
    // Cleared directly, because SetFocusedView would call FocusChanged on the view that is
    // leaving.
    if (FFocusedView == AView) FFocusedView = nullptr;
}

// ---- focus -----------------------------------------------------------------------------

void TcxCustomGrid::SetGridTabStop(bool Value)
{
    FTabStop = Value;
    if (FFocusedView) FFocusedView->SetTabStop(Value);
}

// Adds to the base's answer the case where the form's active control lies inside the grid and has
// the focus. A TcxControl is asked in turn about its own contents; another kind of control counts
// at once.
bool TcxCustomGrid::HasFocusWithin()
{
    if (TcxControl::HasFocusWithin()) return true;
    TCustomForm* form = GetParentForm();
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    if (!active || active == this || !ContainsControl(active) || !active->Focused()) return false;
    auto* cx = dynamic_cast<TcxControl*>(active);
    return !cx || cx->HasFocusWithin();
}

void TcxCustomGrid::FocusChanged()
{
    TcxControl::FocusChanged();
    if (IsBeingDestroyed()) return;
    // Focus that lands on the grid itself is passed on to the focused view.
    if (Focused() && FFocusedView) FFocusedView->FocusChanged(true);
}

// FIsFocused stands for the grid and everything in it. Turning it off is refused while the focus
// is still within, as when it moves from the grid to a control inside it.
void TcxCustomGrid::SetFocused(bool Value)
{
    if (IsBeingDestroyed()) return;
    if ((Value && !FIsFocused) || (!Value && !HasFocusWithin())) {
        FIsFocused = Value;
        FController->FocusChanged();
    }
}

// ---- notifications -----------------------------------------------------------------------

void TcxCustomGrid::AddListener(TcxCustomGridNotification* AListener)
{
    // A listener added twice is still told once.
    if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TcxCustomGrid::RemoveListener(TcxCustomGridNotification* AListener) { std::erase(FListeners, AListener); }

bool TcxCustomGrid::NotifyListeners(int AKind, TObject* AData)
{
    // Kind 3, which the controller sends for the right button and the menu keys, is not passed on
    // at design time.
    if (AKind == 3 && IsDesigning()) return false;
    bool handled = false;
    // Walks a copy, so a listener may add or remove others. One removed during the round is still
    // told, so it has to stay alive until the round ends. The handled flag passes from one
    // listener to the next.
    for (TcxCustomGridNotification* listener : std::vector<TcxCustomGridNotification*>(FListeners))
        if (listener->NotificationKinds().Contains(AKind)) listener->Notify(AKind, AData, handled);
    return handled;
}

// ---- the navigator -------------------------------------------------------------------------

IcxNavigator* TcxCustomGrid::FocusedNavigator() const { return dynamic_cast<IcxNavigator*>(FFocusedView); }

// The cast gives null both without a focused view and for a view that is no navigator. The
// questions here then answer false, IsBof and IsEof included, and the actions do nothing.
bool TcxCustomGrid::CanDelete() { return FocusedNavigator() && FocusedNavigator()->CanDelete(); }
bool TcxCustomGrid::CanEdit() { return FocusedNavigator() && FocusedNavigator()->CanEdit(); }
bool TcxCustomGrid::CanInsert() { return FocusedNavigator() && FocusedNavigator()->CanInsert(); }
bool TcxCustomGrid::IsActive() { return FocusedNavigator() && FocusedNavigator()->IsActive(); }
bool TcxCustomGrid::IsBof() { return FocusedNavigator() && FocusedNavigator()->IsBof(); }
bool TcxCustomGrid::IsBookmarkAvailable() { return FocusedNavigator() && FocusedNavigator()->IsBookmarkAvailable(); }
bool TcxCustomGrid::IsEditing() { return FocusedNavigator() && FocusedNavigator()->IsEditing(); }
bool TcxCustomGrid::IsEof() { return FocusedNavigator() && FocusedNavigator()->IsEof(); }

void TcxCustomGrid::ClearBookmark()
{
    if (IcxNavigator* navigator = FocusedNavigator()) navigator->ClearBookmark();
}

void TcxCustomGrid::DoAction(int ButtonIndex)
{
    if (IcxNavigator* navigator = FocusedNavigator()) navigator->DoAction(ButtonIndex);
}

// ---- the control base ------------------------------------------------------------------------

void TcxCustomGrid::Paint()
{
    TcxControl::Paint();
    FPainter->Paint();
}

TCursor TcxCustomGrid::GetCursorAt(int X, int Y)
{
    // crDefault from the controller means it has no wish of its own, and the base decides.
    const TCursor cursor = FController->GetCursor(X, Y);
    return cursor != crDefault ? cursor : TcxControl::GetCursorAt(X, Y);
}

void TcxCustomGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Values)
{
    TcxControl::LookAndFeelChanged(Sender, Values);
    // Walks a copy, as a view's reaction might change the list. One size change for the whole grid
    // follows when all have been told.
    for (TcxCustomGridView* view : std::vector<TcxCustomGridView*>(FViews)) view->LookAndFeelChanged();
    SizeChanged();
}

void TcxCustomGrid::BoundsChanged()
{
    // The root level is missing early in the constructor and after its release in the destructor;
    // there is nothing to size then.
    if (FRootLevel) SizeChanged();
    TcxControl::BoundsChanged();
}

TClass TcxCustomGrid::GetDragAndDropObjectClass()
{
    TClass own = FController ? FController->GetDragAndDropObjectClass() : nullptr;
    return own ? own : TcxControl::GetDragAndDropObjectClass();
}

void TcxCustomGrid::CancelMouseOperations()
{
    TcxControl::CancelMouseOperations();
    if (FController) FController->CancelMouseOperations();
}

void TcxCustomGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    // The base goes first and may alter Key, which is passed by reference; the controller sees the
    // altered value.
    TcxControl::KeyDown(Key, Shift);
    FController->KeyDown(Key, Shift);
}

void TcxCustomGrid::KeyUp(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyUp(Key, Shift);
    FController->KeyUp(Key, Shift);
}

void TcxCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    FController->MouseMove(Shift, X, Y);
}

void TcxCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseUp(Button, Shift, X, Y);
    FController->MouseUp(Button, Shift, X, Y);
}

void TcxCustomGrid::DragAndDrop(const TPoint& P, bool& Accepted) { TcxControl::DragAndDrop(P, Accepted); }

void TcxCustomGrid::EndDragAndDrop(bool Accepted) { TcxControl::EndDragAndDrop(Accepted); }

void TcxCustomGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxControl::DragOver(Source, X, Y, State, Accept);
    FController->DragOver(Source, X, Y, State, Accept);
}

void TcxCustomGrid::DoStartDrag(TDragObject*& DragObject)
{
    TcxControl::DoStartDrag(DragObject);
    FController->StartDrag(DragObject);
}

void TcxCustomGrid::DoEndDrag(TObject* Target, int X, int Y)
{
    // Controller first, unlike the other handlers: the drag-open wait is stopped before the base's
    // part runs.
    FController->EndDrag(Target, X, Y);
    TcxControl::DoEndDrag(Target, X, Y);
}

void TcxCustomGrid::Dispatch(TMessage& Message)
{
    // Asks each view to post its unfinished edit and goes no further.
    if (Message.Msg == CM_POSTEDITS) {
        for (int i = 0; i < GetViewCount(); ++i) GetView(i)->GetController()->PostPendingEdit();
        return;
    }
    if (Message.Msg == CM_DIALOGCHAR) {
        TcxGridTopDetailsSiteViewInfo* site = FViewInfo->GetDetailsSiteViewInfo();
        if (site && site->ProcessDialogChar(static_cast<wchar_t>(Message.WParam))) {
            // Says that a tab took the character. One that no tab takes goes on to the base.
            Message.Result = 1;
            return;
        }
    }
    TcxControl::Dispatch(Message);
}

// Views come before levels, an order SetChildOrder counts on. Components whose owner is not Root
// are left out.
void TcxCustomGrid::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TcxControl::GetChildren(Proc, Root);
    for (TcxCustomGridView* view : FViews)
        if (view->GetOwner() == Root) Proc(view);
    for (int i = 0; i < FRootLevel->GetCount(); ++i)
        if (FRootLevel->GetItem(i)->GetOwner() == Root) Proc(FRootLevel->GetItem(i));
}

void TcxCustomGrid::SetChildOrder(TComponent* Child, int Order)
{
    // Levels follow the views in the stream, so the view count is taken off: with two views, a
    // level with order 2 gets place 0 in the root level. The order of views is not changed here.
    if (dynamic_cast<TcxGridLevel*>(Child)) FRootLevel->SetChildOrder(Child, Order - GetViewCount());
}

void TcxCustomGrid::SetName(const String& NewName)
{
    // Read before the base replaces it, as RenameSubComponents needs both names.
    const String oldName = GetName();
    TcxControl::SetName(NewName);
    if (oldName.empty() || !GetOwner()) return;
    std::vector<TComponent*> subs(FViews.begin(), FViews.end());
    // Every named level of the tree, parents before their children.
    std::function<void(TcxGridLevel*)> collect = [&](TcxGridLevel* ALevel) {
        for (int i = 0; i < ALevel->GetCount(); ++i) {
            TcxGridLevel* child = ALevel->GetItem(i);
            // An unnamed level is left out, but its children are still visited.
            if (!child->GetName().empty()) subs.push_back(child);
            collect(child);
        }
    };
    collect(FRootLevel.get());
    // The callback finds components by their place in subs, so the list must not change during the
    // call.
    RenameSubComponents(
        this, GetOwner(), NewName, [&subs](TComponent*, int Index) { return subs[static_cast<size_t>(Index)]; },
        static_cast<int>(subs.size()), oldName);
}

// ---- start and end ---------------------------------------------------------------------------

void StartGrid()
{
    // StopGrid undoes these steps in reverse order, so a step added here needs its counterpart at
    // the mirrored place there.
    StartGridCommon();
    StartGridViews();
    StartGridTableView();
    StartGridDBTableView();
}

void StopGrid()
{
    StopGridDBTableView();
    StopGridTableView();
    StopGridViews();
    StopGridCommon();
}

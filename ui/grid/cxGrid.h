#pragma once
// The grid control: the window a data window places on its form. It owns a
// tree of levels whose views show themselves in their own site windows; the
// grid paints only the tab row of its top levels and its background. Every
// change of a view or level passes through the grid as a change object,
// which runs at once or, inside an update bracket, waits in a queue that
// drops duplicates and requests made needless by others.

#include <exception>
#include <memory>
#include <vector>

#include "ui/editors/text/cxNavigator.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCustomGrid;
class TcxGridLevel;
class TcxGridLevelOptions;
class TcxGridLevelStyles;
class TcxGridTopDetailsSiteViewInfo;
class TcxRegion;
class TcxTimer;

// ---- changes ----------------------------------------------------------------------------

class TcxCustomGridChange : public TObject {
    LORVANE_CLASS(TcxCustomGridChange, TObject)
public:
    TcxCustomGridChange() = default;
    virtual void Execute() = 0;
    // Running AChange makes this one needless.
    virtual bool IsAbsorbedBy(TcxCustomGridChange*) { return false; }
    virtual bool MayDropDuplicate() { return true; }
    virtual bool IsSameAs(TcxCustomGridChange* AChange) { return ClassType() == AChange->ClassType(); }
    virtual bool CanQueue() { return true; }
    // False: no change is ever absorbed by this one, so the queue need not
    // ask. A class that absorbs others keeps True.
    virtual bool CanAbsorb() { return true; }
    // Equal for any two changes IsSameAs pairs: the queue looks for a
    // duplicate only among the changes of the same key. A class that
    // compares more fields may mix them in; the class alone is always right.
    virtual size_t GetSameKey();
    // AKey with one more field mixed in.
    static size_t MixKey(size_t AKey, size_t AValue) { return AKey ^ (AValue + 0x9e3779b97f4a7c15ull + (AKey << 6) + (AKey >> 2)); }

    // Set just before the change runs; nil when it runs without a grid.
    TcxCustomGrid* Grid = nullptr;
};

class TcxCustomGridViewChange : public TcxCustomGridChange {
    LORVANE_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)
public:
    // nil: the grid as a whole.
    explicit TcxCustomGridViewChange(TcxCustomGridView* AGridView) : GridView(AGridView) {}
    bool IsSameAs(TcxCustomGridChange* AChange) override;
    size_t GetSameKey() override;
    TcxCustomGridView* GridView;
};

class TcxGridLayoutChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)
public:
    using TcxCustomGridViewChange::TcxCustomGridViewChange;
    void Execute() override;
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override;
};

class TcxGridSizeChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)
public:
    TcxGridSizeChange(TcxCustomGridView* AGridView, bool AKeepMasterCache = false, bool AViewOnly = false)
        : TcxCustomGridViewChange(AGridView), KeepMasterCache(AKeepMasterCache), ViewOnly(AViewOnly) {}
    void Execute() override;
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override;
    bool IsSameAs(TcxCustomGridChange* AChange) override;
    bool KeepMasterCache;
    bool ViewOnly;
};

// A repaint of a view's site: of a rectangle, a region, or all of it.
class TcxGridViewChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridViewChange, TcxCustomGridViewChange)
public:
    explicit TcxGridViewChange(TcxCustomGridView* AGridView);
    TcxGridViewChange(TcxCustomGridView* AGridView, const TRect& R);
    TcxGridViewChange(TcxCustomGridView* AGridView, TcxRegion* ARegion);
    ~TcxGridViewChange() override;
    void Execute() override;
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override;
    bool IsSameAs(TcxCustomGridChange* AChange) override;
    bool CanAbsorb() override { return false; }
    size_t GetSameKey() override;
    TRect DirtyRect{};
    std::unique_ptr<TcxRegion> DirtyRegion;
};

// The grid window gained or lost the focus: each view's controller hears it.
class TcxGridControlFocusChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridControlFocusChange, TcxCustomGridViewChange)
public:
    using TcxCustomGridViewChange::TcxCustomGridViewChange;
    void Execute() override;
    bool CanAbsorb() override { return false; }
};

// The records of a view changed. It never waits: before it runs, the queued
// changes of its view that it makes needless (size changes, and record
// changes whose records it frees) are dropped unrun.
class TcxGridDataChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
public:
    using TcxCustomGridViewChange::TcxCustomGridViewChange;
    void Execute() override;
    bool CanQueue() override { return false; }
};

// ---- the grid's own handlers ---------------------------------------------------------

class TcxCustomGridHandler : public TObject {
    LORVANE_CLASS(TcxCustomGridHandler, TObject)
public:
    // Made through a class reference with the grid they serve.
    using TCreateArg = TcxCustomGrid*;
    explicit TcxCustomGridHandler(TcxCustomGrid* AGrid) : Grid(AGrid) {}
    TcxCustomGrid* Grid;
};

// What an external drag held over a place for a while opens.
class TcxCustomGridDragOpenInfo : public TObject {
    LORVANE_CLASS(TcxCustomGridDragOpenInfo, TObject)
public:
    virtual bool Matches(TcxCustomGridDragOpenInfo* AInfo) { return ClassType() == AInfo->ClassType(); }
    virtual void Perform() = 0;
};

class TcxGridDragOpenInfoTab : public TcxCustomGridDragOpenInfo {
    LORVANE_CLASS(TcxGridDragOpenInfoTab, TcxCustomGridDragOpenInfo)
public:
    explicit TcxGridDragOpenInfoTab(TcxGridLevel* ALevel) : TabLevel(ALevel) {}
    bool Matches(TcxCustomGridDragOpenInfo* AInfo) override;
    void Perform() override;
    TcxGridLevel* TabLevel;
};

class TcxGridController : public TcxCustomGridHandler {
    LORVANE_CLASS(TcxGridController, TcxCustomGridHandler)
public:
    explicit TcxGridController(TcxCustomGrid* AGrid);
    ~TcxGridController() override;
    virtual void CancelMouseOperations();
    virtual void FocusChanged();
    virtual TCursor GetCursor(int, int) { return crDefault; }
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void EndDrag(TObject* Target, int X, int Y);
    virtual void StartDrag(TDragObject*&) {}
    virtual TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
    virtual TClass GetDragAndDropObjectClass() { return nullptr; }

    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD&, TShiftState) {}
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    TcxCustomGridDragOpenInfo* GetPendingDragOpenInfo() const { return FDragOpenInfo.get(); }
    TcxTimer* GetDragOpenTimer() const { return FDragOpenTimer.get(); }
    // Waits (taking AInfo) to open what a drag rests on; the wait goes on
    // when the same thing is waited for already.
    void StartDragOpen(TcxCustomGridDragOpenInfo* AInfo);
    void StopDragOpen();

private:
    void DragOpenTimerHandler(TObject* Sender);

    std::unique_ptr<TcxCustomGridDragOpenInfo> FDragOpenInfo;
    std::unique_ptr<TcxTimer> FDragOpenTimer;
};

class TcxGridPainter : public TcxCustomGridHandler {
    LORVANE_CLASS(TcxGridPainter, TcxCustomGridHandler)
public:
    using TcxCustomGridHandler::TcxCustomGridHandler;
    virtual void PaintDetailsSite();
    virtual void PaintBackground();
    // Repaints the grid and every view shown, each clone of a pattern too;
    // with AIncludeSites every site window is invalidated as well.
    virtual void Invalidate(bool AIncludeSites = false);
    virtual void InvalidateRect(const TRect& R);
    virtual void Paint();
};

class TcxGridViewInfo : public TcxCustomGridHandler {
    LORVANE_CLASS(TcxGridViewInfo, TcxCustomGridHandler)
public:
    explicit TcxGridViewInfo(TcxCustomGrid* AGrid);
    ~TcxGridViewInfo() override;
    virtual void CreateViewInfos();
    virtual void DestroyViewInfos();
    virtual TcxGridTopDetailsSiteViewInfo* CreateDetailsSiteViewInfo();
    virtual void Calculate();
    virtual TcxCustomGridHitTest* GetHitTest(int X, int Y);

    TRect GetClientBounds() const;
    TColor GetBackgroundColor() const;
    TcxGridTopDetailsSiteViewInfo* GetDetailsSiteViewInfo() const { return FDetailsSiteViewInfo.get(); }

private:
    std::unique_ptr<TcxGridTopDetailsSiteViewInfo> FDetailsSiteViewInfo;
};

// ---- the grid ----------------------------------------------------------------------------

using TcxGridActiveTabChangedEvent = std::function<void(TcxCustomGrid* Sender, TcxGridLevel* ALevel)>;
using TcxGridFocusedViewChangedEvent =
    std::function<void(TcxCustomGrid* Sender, TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView)>;
using TcxGridLayoutChangedEvent = std::function<void(TcxCustomGrid* Sender, TcxCustomGridView* AGridView)>;

// Hears what the grid reports: kinds 0 .. 7 (focused view, focused record,
// record count, context popup, customization form, key at a site).
class TcxCustomGridNotification {
public:
    virtual ~TcxCustomGridNotification() = default;
    virtual Set<int> NotificationKinds() = 0;
    virtual void Notify(int AKind, TObject* AData, bool& AHandled) = 0;
};

class TcxCustomGrid : public TcxControl, public IcxNavigator {
    LORVANE_CLASS(TcxCustomGrid, TcxControl)
public:
    explicit TcxCustomGrid(TComponent* AOwner);
    ~TcxCustomGrid() override;

    // ---- virtual operations, in their order ----
    virtual void CreateHandlers();
    virtual void DestroyHandlers();
    virtual void ActiveTabChanged(TcxGridLevel* ALevel);
    virtual void DoLayoutChanged(TcxCustomGridView* AGridView);
    virtual void FocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView);
    virtual TClass GetControllerClass();
    virtual TClass GetRootLevelClass();
    virtual TClass GetPainterClass();
    virtual TClass GetViewInfoClass();
    virtual void LayoutChanged();
    virtual void SizeChanged();

    // ---- the change queue ----
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();
    int GetUpdateLockCount() const { return FUpdateLockCount; }
    bool IsLocked() const { return FUpdateLockCount > 0; }
    // Takes ownership; runs it now or queues it.
    void AddChange(TcxCustomGridChange* AChange);
    int GetChangeQueueCount() const { return static_cast<int>(FChangeQueue.size()); }

    // ---- levels and views ----
    TcxGridLevel* GetRootLevel() const { return FRootLevel.get(); }
    TcxGridLevel* GetActiveLevel() const { return FActiveLevel; }
    void SetActiveLevel(TcxGridLevel* ALevel);
    TcxCustomGridView* GetActiveView() const;
    TcxCustomGridView* GetFocusedView() const { return FFocusedView; }
    void SetFocusedView(TcxCustomGridView* AView);
    void CheckFocusedView();
    int GetViewCount() const { return static_cast<int>(FViews.size()); }
    TcxCustomGridView* GetView(int Index) const { return FViews.at(static_cast<size_t>(Index)); }
    // A new view of AClass on this grid, owned by the grid's owner.
    TcxCustomGridView* CreateView(TClass AClass);
    TcxGridLevelOptions* GetRootLevelOptions() const;
    TcxGridLevelStyles* GetRootLevelStyles() const;

    // ---- settings ----
    bool GetDragOpening() const { return FDragOpening; }
    void SetDragOpening(bool Value) { FDragOpening = Value; }
    int GetDragOpeningWaitTime() const { return FDragOpeningWaitTime; }
    void SetDragOpeningWaitTime(int Value) { FDragOpeningWaitTime = Value < 0 ? 0 : Value; }
    bool GetGridTabStop() const { return FTabStop; }
    void SetGridTabStop(bool Value);
    bool GetIsFocused() const { return FIsFocused; }
    void SetFocused(bool Value);

    // ---- parts ----
    TcxGridController* GetController() const { return FController.get(); }
    TcxGridPainter* GetGridPainter() const { return FPainter.get(); }
    TcxGridViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    TcxNavigatorControlNotifier* GetNavigatorNotifier() const { return FNavigatorNotifier.get(); }

    // ---- notifications ----
    void AddListener(TcxCustomGridNotification* AListener);
    void RemoveListener(TcxCustomGridNotification* AListener);
    // AHandled comes back True when a listener handled it.
    bool NotifyListeners(int AKind, TObject* AData);

    // ---- IcxNavigator: the focused view answers ----
    bool CanDelete() override;
    bool CanEdit() override;
    bool CanInsert() override;
    bool IsActive() override;
    bool IsBof() override;
    bool IsBookmarkAvailable() override;
    bool IsEditing() override;
    bool IsEof() override;
    void ClearBookmark() override;
    void DoAction(int ButtonIndex) override;
    TcxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
    bool IsActionSupported() override { return true; }

    // ---- the control base ----
    TCursor GetCursorAt(int X, int Y) override;
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) override;
    void BoundsChanged() override;
    TClass GetDragAndDropObjectClass() override;
    void CancelMouseOperations() override;
    bool HasFocusWithin() override;
    void FocusChanged() override;
    void AddChildComponent(TcxControlChildComponent* AComponent) override;
    void RemoveChildComponent(TcxControlChildComponent* AComponent) override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void EndDragAndDrop(bool Accepted) override;
    void SetName(const String& NewName) override;
    // A form stream lists the views before the top levels: a top level read
    // at place Order takes place Order - GetViewCount() among them.
    void SetChildOrder(TComponent* Child, int Order) override;
    // The views that Root owns, then the top levels it owns: a reader makes
    // every view before a level names one.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Loaded() override;

    TcxGridActiveTabChangedEvent OnActiveTabChanged;
    TcxGridFocusedViewChangedEvent OnFocusedViewChanged;
    TcxGridLayoutChangedEvent OnLayoutChanged;

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TcxGridController;
    void ProcessChange(TcxCustomGridChange* AChange);
    void ProcessChangeQueue();
    void DropChangesAbsorbedBy(TcxCustomGridChange* AChange);
    void DropChangesOfView(TcxCustomGridView* AView);
    void AddView(TcxCustomGridView* AView);
    void RemoveView(TcxCustomGridView* AView);
    IcxNavigator* FocusedNavigator() const;

    TcxGridLevel* FActiveLevel = nullptr;
    std::vector<TcxCustomGridChange*> FChangeQueue;
    std::unique_ptr<TcxGridController> FController;
    bool FDragOpening = true;
    int FDragOpeningWaitTime = 800;
    TcxCustomGridView* FFocusedView = nullptr;
    bool FIsFocused = false;
    std::unique_ptr<TcxGridLevel> FRootLevel;
    std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
    std::vector<TcxCustomGridNotification*> FListeners;
    std::unique_ptr<TcxGridPainter> FPainter;
    bool FTabStop = true;
    int FUpdateLockCount = 0;
    std::unique_ptr<TcxGridViewInfo> FViewInfo;
    std::vector<TcxCustomGridView*> FViews;
    bool FDestroyingGrid = false;
};

class TcxGrid : public TcxCustomGrid {
    LORVANE_CLASS(TcxGrid, TcxCustomGrid)
public:
    using TcxCustomGrid::TcxCustomGrid;
};

// The grid's process-wide parts: cursors, the hit-test pool and the view
// registry; stopped in reverse.
void StartGrid();
void StopGrid();

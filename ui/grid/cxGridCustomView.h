#pragma once
// The base of every grid view: a component that streams under its grid,
// stands on a level, and splits its work among companions it makes through
// class factories (data controller, input controller, painter, view data,
// view info and its cache, options and styles). Every setting it changes
// becomes a change request the grid queues; a view on a detail level is the
// pattern of the clones shown inside master rows, and the two stay alike.

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxStoredObject.h"
#include "ui/foundation/cxStyles.h"

class TcxCustomDataController;
class TcxUpdateControlInfo;
class TcxCustomGrid;
class TcxCustomGridView;
class TcxGridLevel;
class TcxGridSite;
class TcxCustomGridController;
class TcxCustomGridPainter;
class TcxCustomGridViewData;
class TcxCustomGridViewInfo;
class TcxCustomGridViewInfoCache;
class TcxCustomGridChange;

enum TcxGridViewChangeKind { vcProperty = 0, vcLayout = 1, vcSize = 2 };

// ---- companions ----------------------------------------------------------------------

// Base of the objects a view is made of: each knows its view and reaches the
// other companions through it.
class TcxGridViewHandler : public TcxInterfacedPersistent {
    LORVANE_CLASS(TcxGridViewHandler, TcxInterfacedPersistent)
public:
    using TCreateArg = TcxCustomGridView*;
    explicit TcxGridViewHandler(TcxCustomGridView* AGridView);

    TcxCustomGridView* GetGridView() const { return FGridView; }
    TcxLookAndFeelPainterClass GetLookAndFeelPainter() const;
    TcxCustomGrid* GetControl() const;
    TcxCustomGridController* GetController() const;
    TcxCustomDataController* GetDataController() const;
    TcxCustomGridPainter* GetPainter() const;
    TcxGridSite* GetSite() const;
    TcxCustomGridViewData* GetViewData() const;
    TcxCustomGridViewInfo* GetViewInfo() const;
    void BeginUpdate();
    void EndUpdate();

private:
    TcxCustomGridView* FGridView;
};

// ---- options -------------------------------------------------------------------------

class TcxCustomGridOptions : public TcxInterfacedPersistent {
    LORVANE_CLASS(TcxCustomGridOptions, TcxInterfacedPersistent)
public:
    using TCreateArg = TcxCustomGridView*;
    explicit TcxCustomGridOptions(TcxCustomGridView* AGridView);
    ~TcxCustomGridOptions() override;
    // From another options object nothing is copied here; anything else is
    // refused as the class library refuses it.
    void Assign(TPersistent* Source) override;

    virtual void Changed(TcxGridViewChangeKind AChangeKind);
    virtual TcxCustomGridView* GetGridView() const { return FGridView; }
    virtual void Notification(TComponent*, TOperation) {}

private:
    TcxCustomGridView* FGridView;
};

class TcxCustomGridOptionsBehavior : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridOptionsBehavior, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;
    // A clone answers its pattern's: clones are put off or not as one.
    bool GetPostponedSynchronization() const;
    void SetPostponedSynchronization(bool Value) { FPostponedSynchronization = Value; }

private:
    bool FPostponedSynchronization = true;
};

class TcxCustomGridOptionsData : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridOptionsData, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
};

class TcxCustomGridOptionsSelection : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
};

class TcxCustomGridOptionsView : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;
    // The site's scroll bars.
    TScrollStyle GetScrollBars() const;
    void SetScrollBars(TScrollStyle Value);
};

// The view's own background pictures by index, made on first use.
class TcxCustomGridBackgroundBitmaps : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    ~TcxCustomGridBackgroundBitmaps() override;
    void Assign(TPersistent* Source) override;

    TBitmap* GetValue(int Index);
    void SetValue(int Index, TBitmap* Value);
    // Whether the picture at Index was made and is not empty (without
    // making it).
    bool HasValue(int Index) const;
    TBitmap* GetBackground() { return GetValue(0); }
    void SetBackground(TBitmap* Value) { SetValue(0, Value); }

    virtual int GetBitmapStyleIndex(int Index) const { return Index == 0 ? 0 : -1; }
    virtual TBitmap* GetStyleBitmap(int Index) const;
    // The own picture when it is not empty, else the style slot's.
    virtual TBitmap* GetBitmap(int Index);

private:
    std::vector<std::unique_ptr<TBitmap>> FItems;
};

// ---- styles --------------------------------------------------------------------------

class TcxCustomGridStyles : public TcxStyles {
    LORVANE_CLASS(TcxCustomGridStyles, TcxStyles)
public:
    using TcxStyles::TcxStyles;
    void Changed(int Index) override;
    using TcxStyles::Changed;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    virtual TcxCustomGridView* GetGridView() const = 0;
    // The owners of the assigned styles that are not the view's own owner,
    // each once.
    void CollectFakeComponentLinks(std::vector<TComponent*>& List) const;
};

class TcxCustomGridViewStyles : public TcxCustomGridStyles {
    LORVANE_CLASS(TcxCustomGridViewStyles, TcxCustomGridStyles)
public:
    using TCreateArg = TPersistent*;
    explicit TcxCustomGridViewStyles(TPersistent* AOwner);
    static constexpr int vsBackground = 0;
    void Assign(TPersistent* Source) override;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    TcxCustomGridView* GetGridView() const override;
    TcxCustomStyle* GetBackground() const { return GetStyleByIndex(vsBackground); }
    void SetBackground(TcxCustomStyle* Value) { SetStyleByIndex(vsBackground, Value); }

private:
    // The owner never changes, and the view is asked for with every cell's params.
    TcxCustomGridView* FGridView;
};

// ---- listener links ------------------------------------------------------------------

// Held across a call that may destroy the view: GridView is nil afterwards
// when it did.
class TcxGridListenerLink : public TObject {
public:
    explicit TcxGridListenerLink(TcxCustomGridView* AGridView);
    ~TcxGridListenerLink() override;
    TcxGridListenerLink(const TcxGridListenerLink&) = delete;
    TcxGridListenerLink& operator=(const TcxGridListenerLink&) = delete;
    TcxCustomGridView* GridView;
};

// ---- the view ------------------------------------------------------------------------

using TcxGridViewGetStoredPropertiesEvent = std::function<void(TcxCustomGridView* Sender, TStrings* AProperties)>;
using TcxGridViewGetStoredPropertyValueEvent =
    std::function<void(TcxCustomGridView* Sender, const String& AName, Variant& AValue)>;
using TcxGridViewSetStoredPropertyValueEvent =
    std::function<void(TcxCustomGridView* Sender, const String& AName, const Variant& AValue)>;

class TcxCustomGridView : public TcxControlChildComponent, public IcxStoredObject, public IcxStoredParent {
    LORVANE_CLASS(TcxCustomGridView, TcxControlChildComponent)
public:
    explicit TcxCustomGridView(TComponent* AOwner);
    ~TcxCustomGridView() override;
    // A view for the grid, owned by the grid's owner, made and attached as a
    // form reader would.
    static TcxCustomGridView* CreateForGrid(TClass AClass, TcxCustomGrid* AGrid);
    // The data controller's links changed (another data source).
    using TcxControlChildComponent::RefreshFakeLinks;

    // ---- virtual operations, in their order ----
    void CollectFakeComponentLinks(std::vector<TComponent*>& List) override;
    bool IsBeingDestroyedNow() const override;
    void Initialize() override;
    virtual void SetControl(TcxCustomGrid* AControl);
    String GetObjectName() override;
    bool GetProperties(TStrings* AProperties) override;
    void GetPropertyValue(const String& AName, Variant& AValue) override;
    void SetPropertyValue(const String& AName, const Variant& AValue) override;
    TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
    void DeleteChild(const String& AObjectName, TObject* AObject) override;
    void GetChildren(TStringList* AChildren) override;
    // The form-stream children of TComponent beside the stored ones.
    using TcxControlChildComponent::GetChildren;
protected:
    virtual void CreateHandlers();
    virtual void DestroyHandlers();
    virtual void ConnectDataController();
    virtual void CreateOptions();
    virtual void DestroyOptions();
    virtual void AssignDataController(TcxCustomGridView* Source);
    virtual void DoAssign(TcxCustomGridView* Source);
    virtual void AssignDataControllerAfterItems(TcxCustomGridView* Source);
public:
    virtual void BeforeRestoring() {}
    virtual void AfterRestoring() { RestoringFinished(); }
    virtual bool CanFocus();
    virtual bool GetTabStop();
    virtual void DetailDataChanged(TcxCustomGridView*) {}
    virtual void DetailCountChanged(TcxGridLevel*, int, int) {}
    virtual bool CanCalculate();
    virtual bool IsVisibleFor(bool ALevelVisible);
    virtual bool HasFocusWithin();
    virtual bool SizeChangeWanted() { return false; }
    virtual bool IsVisible();
    virtual void AfterLoaded() {}
    virtual bool IsDetailVisible(TcxCustomGridView*) { return false; }
    virtual void FocusChanged(bool AFocused);
    virtual void SizeChanged();
    virtual void LookAndFeelChanged();
    virtual void RestoringFinished() {}
    virtual void SetLevel(TcxGridLevel* ALevel);
    virtual void SetTabStop(bool Value);
    virtual void DataChanged(TcxUpdateControlInfo* AInfo);
protected:
    virtual TClass GetControllerClass() = 0;
    virtual TClass GetDataControllerClass() = 0;
    virtual TClass GetPainterClass() = 0;
    virtual TClass GetViewDataClass() = 0;
    virtual TClass GetViewInfoCacheClass() { return nullptr; }
    virtual TClass GetViewInfoClass() = 0;
    virtual TClass GetBackgroundBitmapsClass();
    virtual TClass GetOptionsBehaviorClass();
    virtual TClass GetOptionsDataClass();
    virtual TClass GetOptionsSelectionClass();
    virtual TClass GetOptionsViewClass();
    virtual TClass GetStylesClass();
public:
    virtual void DoCustomization();
    virtual void RestoreDefaults() {}
    virtual void SizeOrLayoutChanged(bool AViewOnly, bool AKeepMasterCache);

    // ---- updates and changes ----
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();
    bool IsUpdateLocked() const { return FUpdateLockCount > 0; }
    int GetUpdateLockCount() const { return FUpdateLockCount; }
    // Reported by every setting that changed; held back while the data
    // beneath is being loaded, then run once with the strongest kind asked.
    void Changed(TcxGridViewChangeKind AChangeKind);
    void RequestLayoutChange(bool AOfThisView = true);
    void RequestSizeChange(bool AViewOnly = false, bool AKeepMasterCache = false);
    void RequestRepaint();
    void RequestRepaint(const TRect& R);
    // Hands the change to the grid (or runs it at once without one); frees it
    // and answers False while the view cannot take changes.
    bool AddViewChange(TcxCustomGridChange* AChange);
    void RefreshViews(bool ARelayout);
    void RefreshCustomizationForm();

    // ---- pattern and clones ----
    void AddClone(TcxCustomGridView* AView);
    void RemoveClone(TcxCustomGridView* AView);
    bool IsClone(TcxCustomGridView* AView) const;
    int GetCloneCount() const { return static_cast<int>(FClones.size()); }
    TcxCustomGridView* GetClone(int Index) const { return FClones.at(static_cast<size_t>(Index)); }
    TcxCustomGridView* GetPatternGridView() const { return FPatternGridView ? FPatternGridView : const_cast<TcxCustomGridView*>(this); }
    bool IsPattern() const;
    bool IsDetail() const;
    TcxCustomGridView* GetMasterGridView() const;
    bool HasAsMaster(TcxCustomGridView* AView) const;
    void AssignFromPattern(TcxCustomGridView* Source);
    void SynchronizeIfPostponed();
    bool GetSynchronization() const;
    void SetSynchronization(bool Value);
    bool IsSynchronizationPostponed() const { return FSynchronizationPostponed; }
    void Assign(TPersistent* Source) override;

    // ---- listener links ----
    TcxGridListenerLink* AddListenerLink() { return new TcxGridListenerLink(this); }
    void RemoveListenerLink(TcxGridListenerLink* ALink) { delete ALink; }

    // ---- parts ----
    TcxCustomGrid* GetGrid() const;
    TcxCustomGrid* GetParentGrid() const { return FParentGrid; }
    TcxGridLevel* GetLevel() const { return FLevel; }
    TcxCustomGridController* GetController() const { return FController.get(); }
    TcxCustomDataController* GetDataController() const { return FDataController.get(); }
    TcxCustomGridPainter* GetPainter() const { return FPainter.get(); }
    TcxCustomGridViewData* GetViewData() const { return FViewData.get(); }
    TcxCustomGridViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    TcxCustomGridViewInfoCache* GetViewInfoCache() const { return FViewInfoCache.get(); }
    TcxGridSite* GetSite() const;
    TcxLookAndFeelPainterClass GetLookAndFeelPainter() const;
    TcxCustomGridBackgroundBitmaps* GetBackgroundBitmaps() const { return FBackgroundBitmaps.get(); }
    TcxCustomGridOptionsBehavior* GetOptionsBehavior() const { return FOptionsBehavior.get(); }
    TcxCustomGridOptionsData* GetOptionsData() const { return FOptionsData.get(); }
    TcxCustomGridOptionsSelection* GetOptionsSelection() const { return FOptionsSelection.get(); }
    TcxCustomGridOptionsView* GetOptionsView() const { return FOptionsView.get(); }
    TcxCustomGridViewStyles* GetStyles() const { return FStyles.get(); }
    const std::vector<TcxCustomGridOptions*>& GetOptionsObjects() const { return FOptionsObjects; }
    int GetStoredVersion() const { return FStoredVersion; }
    bool IsFocused() const;
    void SetFocused(bool Value);
    bool IsSynchronizing() const { return FIsSynchronizing; }
    bool IsAssigningFromPattern() const { return FAssigningFromPattern; }

    // ---- events held by the site ----
    TDragMode GetDragMode() const;
    void SetDragMode(TDragMode Value);
    TComponent* GetPopupMenu() const;
    void SetPopupMenu(TComponent* Value);
    // The site fires them; setting one reaches the clones.
    TNotifyEvent GetOnDblClick() const;
    void SetOnDblClick(TNotifyEvent Value);
    TDragDropEvent GetOnDragDrop() const;
    void SetOnDragDrop(TDragDropEvent Value);
    TDragOverEvent GetOnDragOver() const;
    void SetOnDragOver(TDragOverEvent Value);
    TEndDragEvent GetOnEndDrag() const;
    void SetOnEndDrag(TEndDragEvent Value);
    TKeyEvent GetOnKeyDown() const;
    void SetOnKeyDown(TKeyEvent Value);
    TKeyPressEvent GetOnKeyPress() const;
    void SetOnKeyPress(TKeyPressEvent Value);
    TKeyEvent GetOnKeyUp() const;
    void SetOnKeyUp(TKeyEvent Value);
    TMouseEvent GetOnMouseDown() const;
    void SetOnMouseDown(TMouseEvent Value);
    TNotifyEvent GetOnMouseEnter() const;
    void SetOnMouseEnter(TNotifyEvent Value);
    TNotifyEvent GetOnMouseLeave() const;
    void SetOnMouseLeave(TNotifyEvent Value);
    TMouseMoveEvent GetOnMouseMove() const;
    void SetOnMouseMove(TMouseMoveEvent Value);
    TMouseEvent GetOnMouseUp() const;
    void SetOnMouseUp(TMouseEvent Value);
    TMouseWheelEvent GetOnMouseWheel() const;
    void SetOnMouseWheel(TMouseWheelEvent Value);
    TMouseWheelUpDownEvent GetOnMouseWheelDown() const;
    void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value);
    TMouseWheelUpDownEvent GetOnMouseWheelUp() const;
    void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value);
    TStartDragEvent GetOnStartDrag() const;
    void SetOnStartDrag(TStartDragEvent Value);
    TNotifyEvent OnCustomization;
    const TcxGridViewGetStoredPropertiesEvent& GetOnGetStoredProperties() const { return FOnGetStoredProperties; }
    void SetOnGetStoredProperties(TcxGridViewGetStoredPropertiesEvent Value);
    const TcxGridViewGetStoredPropertyValueEvent& GetOnGetStoredPropertyValue() const { return FOnGetStoredPropertyValue; }
    void SetOnGetStoredPropertyValue(TcxGridViewGetStoredPropertyValueEvent Value);
    const TcxGridViewSetStoredPropertyValueEvent& GetOnSetStoredPropertyValue() const { return FOnSetStoredPropertyValue; }
    void SetOnSetStoredPropertyValue(TcxGridViewSetStoredPropertyValueEvent Value);

    void Loaded() override;
    // A form stream or a designer sets the view's properties between these
    // two: the view's update bracket holds their changes until Updated.
    virtual void Updating();
    virtual void Updated();
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The site's event AEvent becomes Value, which the clones then take over.
    template <typename TEvent, typename TOwner>
    void SetSiteEvent(TEvent TOwner::*AEvent, TEvent Value);
    friend class TcxCustomGridOptions;
    friend class TcxGridListenerLink;
    bool CanSynchronize() const;
    void SynchronizeClones(bool ACheckLock);
    void SynchronizeWith(TcxCustomGridView* Source);
    bool IsProviderLocked() const;
    void ProviderUnlocked();
    TcxCustomGridController* CreateController();

    bool FAssigningFromPattern = false;
    std::unique_ptr<TcxCustomGridBackgroundBitmaps> FBackgroundBitmaps;
    std::vector<TcxCustomGridView*> FClones;
    std::unique_ptr<TcxCustomGridController> FController;
    bool FIsSynchronizing = false;
    TcxGridLevel* FLevel = nullptr;
    std::vector<TcxGridListenerLink*> FListenerLinks;
    std::vector<TcxCustomGridOptions*> FOptionsObjects;
    std::unique_ptr<TcxCustomGridOptionsBehavior> FOptionsBehavior;
    std::unique_ptr<TcxCustomGridOptionsData> FOptionsData;
    std::unique_ptr<TcxCustomGridOptionsSelection> FOptionsSelection;
    std::unique_ptr<TcxCustomGridOptionsView> FOptionsView;
    std::unique_ptr<TcxCustomGridPainter> FPainter;
    TcxCustomGridView* FPatternGridView = nullptr;
    TcxCustomGrid* FParentGrid = nullptr;
    int FStoredVersion = 0;
    std::unique_ptr<TcxCustomGridViewStyles> FStyles;
    bool FSynchronization = true;
    bool FSynchronizationPostponed = false;
    bool FSynchronizationPending = false;
    int FUpdateLockCount = 0;
    std::unique_ptr<TcxCustomGridViewData> FViewData;
    std::unique_ptr<TcxCustomGridViewInfo> FViewInfo;
    std::unique_ptr<TcxCustomGridViewInfoCache> FViewInfoCache;
    std::unique_ptr<TcxCustomDataController> FDataController;
    // What Changed was asked while the data was being loaded: -1 none, else
    // the strongest kind.
    int FHeldChangeKind = -1;
    TcxGridViewGetStoredPropertiesEvent FOnGetStoredProperties;
    TcxGridViewGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
    TcxGridViewSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
};

// ---- registered views ----------------------------------------------------------------

// Descriptions beginning "DB" come after all others, whatever the alphabet
// says, so a plain view is offered first.
class TcxGridRegisteredViews : public TcxRegisteredClasses {
public:
    TcxGridRegisteredViews() : TcxRegisteredClasses(true) {}
    int CompareEntries(int Index1, int Index2) const override;
};

// The one list, between StartGridViews and StopGridViews.
TcxGridRegisteredViews* cxGridRegisteredViews();
void StartGridViews();
void StopGridViews();

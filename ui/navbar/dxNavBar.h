#pragma once
// The navigation bar: a window showing groups of command links. Every change
// in the model reaches the bar as a change type; the bar turns it into flags
// on its painter and invalidates itself, and the next paint rebuilds only what
// the flags ask for, into an off-screen bitmap copied to the screen at once.
// The bar also keeps the mouse, hot-tracking, hint and drag state.

#include <memory>

#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/ImgList.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarStyles.h"

class TdxNavBarPainter;
class TdxNavBarViewInfo;
class TdxNavBarGroupViewInfo;
class TdxNavBarLinkViewInfo;
class TdxThemeChangedNotificator;
class TdxNavBarDragObject;
class TCustomIniFile;

// The cursors the bar loads at start.
constexpr TCursor dxcrDrag = -1120;
constexpr TCursor dxcrDragCopy = -1119;
constexpr TCursor dxcrLinks = -1118;

enum TdxNavBarDragDropFlag { fAllowDragLink, fAllowDropLink, fAllowDragGroup, fAllowDropGroup };
using TdxNavBarDragDropFlags = Set<TdxNavBarDragDropFlag>;

class TdxCustomNavBar;

// The window's own vertical scroll bar, as the explorer views scroll the whole bar.
class TdxNavBarScrollBar {
public:
    explicit TdxNavBarScrollBar(TdxCustomNavBar* ANavBar) : FNavBar(ANavBar) {}
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    int GetPageSize() const { return FPageSize; }
    bool GetVisible() const { return FVisible; }
    int SmallChange = 2;
    int LargeChange = 10;

    // Ignored when AMax < AMin or AMax < PageSize; the position is clamped.
    void SetParams(int APosition, int AMin, int AMax);
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    void SetPageSize(int Value);
    void SetVisible(bool Value);
    // All values 0 and hidden, without touching the window.
    void Reset();
    // A WM_VSCROLL code with its track position.
    void Scroll(int ACode, int ATrackPos);

private:
    void Apply(UINT AMask, bool ARedraw);
    TdxCustomNavBar* FNavBar;
    int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
    bool FVisible = false;
};

// The hint of a group or link, painted by the bar's painter.
class TdxNavBarHintWindow : public THintWindow {
public:
    explicit TdxNavBarHintWindow(TComponent* AOwner);
    // Shows AText at R (screen), kept inside the desktop, without activating.
    void ActivateHint(TRect R, const String& AText);
    const String& GetHintText() const { return FText; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }

private:
    String FText;
};

// The platform drag object a bar hands out: it shows the bar's copy cursor for an item.
class TdxDragObject : public TDragControlObject {
public:
    using TDragControlObject::TDragControlObject;
    TCursor GetDragCursor(bool Accepted, int X, int Y) override;
};

using TdxNavBarCustomDrawEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawGroupEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarGroupViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawLinkEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarLinkViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawGroupHintEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarGroup* AGroup,
                                                             const String& AHint, const TRect& R, bool& AHandled)>;
using TdxNavBarCustomDrawLinkHintEvent = std::function<void(
    TObject* Sender, TCanvas* ACanvas, TdxNavBarItemLink* ALink, const String& AHint, const TRect& R, bool& AHandled)>;
using TdxNavBarCalcGroupClientHeightEvent =
    std::function<void(TObject* Sender, TdxNavBarGroupViewInfo* AViewInfo, int& AHeight)>;
using TdxNavBarCalcGroupHintRectEvent =
    std::function<void(TObject* Sender, TdxNavBarGroup* AGroup, TdxNavBarViewInfo* AViewInfo, TRect& R)>;
using TdxNavBarCalcLinkHintRectEvent =
    std::function<void(TObject* Sender, TdxNavBarItemLink* ALink, TdxNavBarViewInfo* AViewInfo, TRect& R)>;
using TdxNavBarGetGroupHintEvent = std::function<void(TObject* Sender, TdxNavBarGroup* AGroup, String& AHint)>;
using TdxNavBarGetLinkHintEvent = std::function<void(TObject* Sender, TdxNavBarItemLink* ALink, String& AHint)>;
using TdxNavBarGroupEvent = std::function<void(TObject* Sender, TdxNavBarGroup* AGroup)>;
using TdxNavBarLinkEvent = std::function<void(TObject* Sender, TdxNavBarItemLink* ALink)>;

class TdxCustomNavBar : public TCustomPanel {
    // The control classes beneath have no class references of their own.
    LORVANE_CLASS(TdxCustomNavBar, TComponent)
public:
    explicit TdxCustomNavBar(TComponent* AOwner);
    ~TdxCustomNavBar() override;

    // ---- the model -------------------------------------------------------------------
    // The groups, the items and the style items that Root owns: each joins
    // its list again when it is read; then the groups' panels, which name
    // their groups by index and so come after them.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    TdxNavBarGroups* GetGroups() const { return FGroups.get(); }
    TdxNavBarItems* GetItems() const { return FItems.get(); }
    TdxNavBarStyles* GetStyles() const { return FStyles.get(); }
    TdxNavBarDefaultStyles* GetDefaultStyles() const { return FDefaultStyles.get(); }
    void SetDefaultStyles(TdxNavBarDefaultStyles* Value) { FDefaultStyles->Assign(Value); }

    // ---- painting --------------------------------------------------------------------
    TdxNavBarPainter* GetPainter();
    TdxNavBarViewInfo* GetViewInfo();
    bool HasPainter() const { return FPainter != nullptr; }
    TBitmap* GetCanvasBitmap() const { return FCanvasBitmap.get(); }
    TdxNavBarHintWindow* GetHintWindow() const { return FHintWindow; }
    TdxNavBarScrollBar* GetScrollBar() const { return FScrollBar.get(); }
    void InvalidateAll(TdxNavBarChangeType AType);
    void InvalidateScrollButtons();
    void Invalidate() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    int ScrollPosition() const;
    bool IsDestroying() const { return GetComponentState().Contains(csDestroying); }
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }

    // ---- groups ----------------------------------------------------------------------
    TdxNavBarGroup* GetActiveGroup();
    void SetActiveGroup(TdxNavBarGroup* AGroup);
    int GetActiveGroupIndex();
    void SetActiveGroupIndex(int Value);
    void ClearSelectedLinks();
    int VisibleGroupCount() const;
    int OverflowGroupCount() const;
    bool CanShowMorePaneGroups() const;
    bool CanShowFewerPaneGroups() const;
    void ShowMorePaneGroups();
    void ShowFewerPaneGroups();
    int GetOverflowShift() const { return FOverflowShift; }

    // ---- properties ------------------------------------------------------------------
    bool GetAllowSelectLinks() const { return FAllowSelectLinks; }
    void SetAllowSelectLinks(bool Value);
    bool GetEachGroupHasSelectedLink() const { return FEachGroupHasSelectedLink; }
    void SetEachGroupHasSelectedLink(bool Value);
    TCursor DragCopyCursor = dxcrDragCopy;
    TdxNavBarDragDropFlags DragDropFlags{fAllowDragLink, fAllowDropLink, fAllowDragGroup, fAllowDropGroup};
    TCursor HotTrackedGroupCursor = crDefault;
    TCursor HotTrackedLinkCursor = dxcrLinks;
    TCustomImageList* GetLargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);
    TCustomImageList* GetSmallImages() const { return FSmallImages; }
    void SetSmallImages(TCustomImageList* Value);
    int GetNavigationPaneMaxVisibleGroups() const { return FNavigationPaneMaxVisibleGroups; }
    void SetNavigationPaneMaxVisibleGroups(int Value);
    bool GetNavigationPaneOverflowPanelUseSmallImages() const { return FOverflowPanelUseSmallImages; }
    void SetNavigationPaneOverflowPanelUseSmallImages(bool Value);
    bool GetShowGroupCaptions() const { return FShowGroupCaptions; }
    void SetShowGroupCaptions(bool Value);
    // Kept for forms that hold it; nothing in the bar reads it.
    bool Locked = false;
    bool ShowGroupsHint = false;
    bool ShowLinksHint = false;
    bool ShowNavigationPaneOverflowPanelHints = true;
    bool GetShowSpecialGroup() const { return FShowSpecialGroup; }
    void SetShowSpecialGroup(bool Value);
    int GetSpaceBetweenGroups() const { return FSpaceBetweenGroups; }
    void SetSpaceBetweenGroups(int Value);
    int GetView() const { return FView; }
    void SetView(int Value);

    enum TStyleIndex {
        sBackground, sHint, sDropTargetGroup, sDropTargetLink, sButton, sButtonHotTracked, sButtonPressed,
        sNavigationPaneHeader, StyleCount
    };
    TdxNavBarStyleItem* GetStyle(TStyleIndex AIndex) const { return FStyleRefs[AIndex]; }
    void SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value);

    // ---- mouse, hot tracking and drag state --------------------------------------------
    TPoint MousePos{-1, -1};
    TPoint DownPoint;
    TdxNavBarGroup* GetHotTrackedGroup() const { return FHotTrackedGroup; }
    TdxNavBarItemLink* GetHotTrackedLink() const { return FHotTrackedLink; }
    TdxNavBarGroup* GetPressedGroup() const { return FPressedGroup; }
    TdxNavBarItemLink* GetPressedLink() const { return FPressedLink; }
    TdxNavBarGroup* GetDownGroup() const { return FDownGroup; }
    TdxNavBarItemLink* GetDownLink() const { return FDownLink; }
    bool GetScrollButtonUpIsDown() const { return FScrollButtonUpIsDown; }
    bool GetScrollButtonDownIsDown() const { return FScrollButtonDownIsDown; }
    int GetHotTrackedOverflowItem() const { return FHotOverflowItem; }
    int GetPressedOverflowItem() const { return FPressedOverflowItem; }
    bool GetCustomizeButtonHot() const { return FCustomizeButtonHot; }
    bool GetCustomizeButtonPressed() const { return FCustomizeButtonPressed; }
    bool GetSplitterDragging() const { return FSplitterDragging; }
    bool IsHintShown() const { return FHintShown; }
    bool IsDragging() const;
    TdxNavBarGroup* DraggingGroup() const;
    TdxNavBarItemLink* DraggingLink() const;
    TdxNavBarItem* DraggingItem() const;
    // The group whose caption, and the link that, lies under P.
    TdxNavBarGroup* GetGroupAtCaptionPos(TPoint P);
    TdxNavBarGroup* GetGroupAtItemsPos(TPoint P);
    TdxNavBarItemLink* GetLinkAtSelectedPos(TPoint P);
    TTimer* GetScrollTimer() const { return FScrollTimer; }
    TTimer* GetHintTimer() const { return FHintTimer; }
    TTimer* GetGroupOpenTimer() const { return FGroupOpenTimer; }
    // Forgets every reference to a group that goes.
    void ForgetGroup(TdxNavBarGroup* AGroup);

    // ---- virtual operations ----------------------------------------------------------
    virtual void DoActiveGroupChanged();
    virtual void DoGroupDragDrop(TdxNavBarGroup* AGroup);
    virtual void DoGroupDragOver(TdxNavBarGroup* AGroup, bool& Accept);
    virtual void DoGroupHotTrack(TdxNavBarGroup* AGroup);
    virtual void DoGroupMouseDown(TdxNavBarGroup* AGroup);
    virtual void DoGroupMouseUp(TdxNavBarGroup* AGroup);
    virtual void DoLinkDragDrop(TdxNavBarItemLink* ALink);
    virtual void DoLinkDragOver(TdxNavBarItemLink* ALink, bool& Accept);
    virtual void DoLinkHotTrack(TdxNavBarItemLink* ALink);
    virtual void DoLinkMouseDown(TdxNavBarItemLink* ALink);
    virtual void DoLinkMouseUp(TdxNavBarItemLink* ALink);
    virtual void DoItemDragDrop(TdxNavBarItem* AItem);
    virtual void DoItemDragOver(TdxNavBarItem* AItem, bool& Accept);
    virtual void DoBottomScrollButtonDown();
    virtual void DoBottomScrollButtonUp();
    virtual void DoTopScrollButtonDown();
    virtual void DoTopScrollButtonUp();
    virtual void StartOverflowPanelHint();
    virtual void StartGroupHint();
    virtual void StartLinkHint();
    virtual void HideHint();
    virtual void DoOverflowPanelMouseDown();
    virtual void DoOverflowPanelMouseMove();
    virtual void DoOverflowPanelMouseUp();
    virtual void DoSplitterMouseDown();
    virtual void DoSplitterDrag();
    virtual void DoSplitterMouseUp();
    // The whole layout written to, or read from, an ini-file object.
    virtual void LoadFromIniFile(TCustomIniFile* AIniFile, bool ALoadStyles = true);
    virtual void SaveToIniFile(TCustomIniFile* AIniFile, bool ASaveStyles = true);
    virtual TdxNavBarPainter* CreatePainter();

    void InitiateAction() override;
    void Loaded() override;

    // ---- events ----------------------------------------------------------------------
    TNotifyEvent OnActiveGroupChanged;
    TdxNavBarCalcGroupClientHeightEvent OnCalcGroupClientHeight;
    TdxNavBarCalcGroupHintRectEvent OnCalcGroupHintRect, OnCalcNavigationPaneOverflowPanelHintRect;
    TdxNavBarCalcLinkHintRectEvent OnCalcLinkHintRect;
    TdxNavBarCustomDrawEvent OnCustomDrawBackground, OnCustomDrawBottomScrollButton, OnCustomDrawTopScrollButton,
        OnCustomDrawNavigationPaneHeader, OnCustomDrawNavigationPaneSplitter, OnCustomDrawNavigationPaneOverflowPanel;
    TdxNavBarCustomDrawGroupEvent OnCustomDrawGroupCaption, OnCustomDrawGroupClientBackground,
        OnCustomDrawGroupClientForeground;
    TdxNavBarCustomDrawLinkEvent OnCustomDrawLink;
    TdxNavBarCustomDrawGroupHintEvent OnCustomDrawGroupHint, OnCustomDrawNavigationPaneOverflowPanelHint;
    TdxNavBarCustomDrawLinkHintEvent OnCustomDrawLinkHint;
    TdxNavBarGetGroupHintEvent OnGetGroupHint;
    TdxNavBarGetLinkHintEvent OnGetLinkHint;
    TdxNavBarGroupEvent OnGroupClick, OnGroupHotTrack, OnGroupPress;
    TdxNavBarLinkEvent OnLinkClick, OnLinkHotTrack, OnLinkPress;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandle(const TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMSysColorChange(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
    void WMSetCursor(TMessage& Message) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, int X, int Y) override;

private:
    friend class TdxNavBarDragObject;
    void GroupsChanged(TdxNavBarChangeType AType);
    void LinkChanged(TdxNavBarItemLink* ALink);
    void ResetDefaultStyles();
    void AssignDefaultStyle(int AIndex, TdxBaseNavBarStyle* AStyle);
    void ThemeChanged();
    void DoGroupOpenTimer();
    void DoScrollTimer();
    void DoHintTimer();
    void StartHintTimer();
    void StartDragging();
    void EndDragging();
    void ClearHotTracking();
    bool DragMayStart() const;
    bool IsPtTopScrollButton(TPoint P);
    bool IsPtBottomScrollButton(TPoint P);
    void LoadLayout(TCustomIniFile* AIniFile, bool ALoadStyles);

    std::unique_ptr<TdxNavBarGroups> FGroups;
    std::unique_ptr<TdxNavBarItems> FItems;
    std::unique_ptr<TdxNavBarStyles> FStyles;
    std::unique_ptr<TdxNavBarDefaultStyles> FDefaultStyles;
    std::unique_ptr<TBitmap> FCanvasBitmap;
    std::unique_ptr<TdxNavBarPainter> FPainter;
    std::unique_ptr<TdxNavBarScrollBar> FScrollBar;
    std::unique_ptr<TChangeLink> FLargeChangeLink, FSmallChangeLink;
    std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
    TdxNavBarHintWindow* FHintWindow = nullptr;   // owned as a component
    TTimer* FGroupOpenTimer = nullptr;            // owned as components
    TTimer* FScrollTimer = nullptr;
    TTimer* FHintTimer = nullptr;

    TdxNavBarGroup* FActiveGroup = nullptr;
    int FLoadedActiveGroupIndex = -1;
    bool FAllowSelectLinks = false, FEachGroupHasSelectedLink = false;
    TCustomImageList* FLargeImages = nullptr;
    TCustomImageList* FSmallImages = nullptr;
    int FNavigationPaneMaxVisibleGroups = -1;
    bool FOverflowPanelUseSmallImages = true, FShowGroupCaptions = true, FShowSpecialGroup = false;
    int FSpaceBetweenGroups = 0;
    int FView = 0;
    int FOverflowShift = 0;
    TdxNavBarStyleItem* FStyleRefs[StyleCount] = {};

    TdxNavBarGroup* FHotTrackedGroup = nullptr;
    TdxNavBarItemLink* FHotTrackedLink = nullptr;
    TdxNavBarGroup* FPressedGroup = nullptr;
    TdxNavBarItemLink* FPressedLink = nullptr;
    TdxNavBarGroup* FDownGroup = nullptr;
    TdxNavBarItemLink* FDownLink = nullptr;
    bool FShiftRemembered = false;
    TShiftState FDownShift;
    bool FScrollButtonUpIsDown = false, FScrollButtonDownIsDown = false;
    int FHotOverflowItem = -1, FPressedOverflowItem = -1;
    bool FCustomizeButtonHot = false, FCustomizeButtonPressed = false, FSplitterDragging = false;
    bool FHintShown = false;
    TdxNavBarGroup* FOpenTimerGroup = nullptr;
    TdxDragObject* FDragObject = nullptr;   // freed by the drag when it ends
    bool FDragStarted = false;
};

class TdxNavBar : public TdxCustomNavBar {
    LORVANE_CLASS(TdxNavBar, TdxCustomNavBar)
public:
    using TdxCustomNavBar::TdxCustomNavBar;
};

// The drag object of the running drag inside bars, or nullptr.
class TdxNavBarDragObject : public TObject {
public:
    TdxNavBarDragObject(TdxCustomNavBar* ANavBar, TdxNavBarItem* AItem, TdxNavBarItemLink* ALink,
                        TdxNavBarGroup* AGroup);
    TdxCustomNavBar* GetNavBar() const { return FNavBar; }
    TdxNavBarGroup* GetGroup() const { return FGroup; }
    TdxNavBarItemLink* GetLink() const { return FLink; }
    // The given item, else the dragged link's item while Ctrl is held, else none.
    TdxNavBarItem* GetItem() const;
    TdxNavBarGroup* TargetGroup = nullptr;
    TdxNavBarItemLink* LinkBefore = nullptr;
    TdxNavBarItemLink* LinkAfter = nullptr;
    int InsertIndex = -1;
    // Where a drop at the bar's MousePos would land.
    virtual void UpdateTarget(TdxCustomNavBar* ANavBar);
    // Forgets references to a group, link or item that goes.
    void Forget(TObject* AObject);

private:
    TdxCustomNavBar* FNavBar;
    TdxNavBarItem* FItem;
    TdxNavBarItemLink* FLink;
    TdxNavBarGroup* FGroup;
};
TdxNavBarDragObject* dxNavBarDragObject();

// Called when a group, link or item goes, by the object itself: every bar
// and the running drag forget it, so that no press or drop reaches a freed object.
void dxNavBarForgetObject(TdxCustomNavBar* ANavBar, TObject* AObject);

// Describes, once, what a bar and its style items store in a form stream
// (dxNavBarPublished.cpp).
void PublishNavBarProperties();

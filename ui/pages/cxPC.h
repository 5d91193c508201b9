#pragma once
// The tab control and the page control: a custom-drawn row (or rows) of tabs
// kept in a string list of tab objects, a layout that turns the visible tabs
// into rectangles, navigator buttons beside a single scrolling row, a menu of
// all tabs, and a painter chosen by a style number that draws every pixel and
// answers every style-dependent size. The page control binds one tab sheet to
// every tab and shows the sheet of the active tab.

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Menus.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxGeometry.h"

class TcxCustomTabControl;
class TcxPageControl;
class TcxPCCustomPainter;
class TcxTabs;
class TcxTabSheet;
class TcxTimer;
class TcxPCImageList;
class TChangeLink;

enum TcxTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TcxPCNavigatorPosition { npLeftTop, npLeftBottom, npRightTop, npRightBottom };
enum TcxPCNavigatorButton { nbTopLeft, nbBottomRight, nbGoDialog, nbClose };
using TcxPCNavigatorButtons = Set<TcxPCNavigatorButton>;
enum TcxPCNavigatorButtonState { nbsNormal = 0, nbsPressed = 1, nbsHot = 2, nbsDisabled = 3 };
enum TcxPCOption {
    pcoCloseButton, pcoGoDialog, pcoGradient, pcoGradientClientArea, pcoNoArrows, pcoRedrawOnResize, pcoSort,
    pcoTopToBottomText
};
using TcxPCOptions = Set<TcxPCOption>;
inline const TcxPCOptions cxPCDefaultOptions{pcoGradient, pcoGradientClientArea, pcoRedrawOnResize};
using TcxPCStyleID = int;
// The standard kind a style builds on: tab-shaped, buttons or flat buttons.
enum TTabStyle { tsTabs = 0, tsButtons = 1, tsFlatButtons = 2 };
enum TcxTabSlantKind { skCutCorner, skSlant };
enum TcxTabSlantPosition { spLeft, spRight };
using TcxTabSlantPositions = Set<TcxTabSlantPosition>;

// What a tab change needs: every kind but 6 repaints one tab; 6 lays out again.
enum TcxPCTabChangeKind {
    tckCaption = 0, tckEnabled = 1, tckFocus = 2, tckHighlighted = 3, tckHot = 4, tckMain = 5, tckSize = 6,
    tckPressed = 7, tckSelected = 8, tckFocusedTab = 9
};

using TcxPCCanCloseEvent = std::function<void(TObject* Sender, bool& ACanClose)>;
using TcxTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
class TcxTab;
using TcxDrawTabEvent = std::function<void(TcxCustomTabControl* AControl, TcxTab* ATab, bool& DefaultDraw)>;
using TcxDrawTabExEvent = std::function<void(TcxCustomTabControl* AControl, TcxTab* ATab, TFont* Font)>;
using TcxGetTabImageEvent = std::function<void(TObject* Sender, int TabIndex, int& ImageIndex)>;
using TcxPageChangingEvent = std::function<void(TObject* Sender, TcxTabSheet* NewPage, bool& AllowChange)>;

// Where the tab rows may lie, as the painter answers it for a set of navigator buttons.
struct TcxPCTabsArea {
    TRect AreaRect{};
    int TopLeftExtension = 0;
    int BottomRightExtension = 0;
    int RowAreasGap = 0;
    int LineWidth = 0;
    TRect RowsRect{};
};

// ---- tabs -----------------------------------------------------------------------------------

class TcxTab : public TPersistent {
public:
    TcxTab(TcxTabs* ATabs, int AIndex, const String& ACaption);
    ~TcxTab() override;

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetHighlighted() const { return FHighlighted; }
    void SetHighlighted(bool Value);
    // The index as stored; GetImageIndex is the image the control shows.
    int GetStoredImageIndex() const { return FImageIndex; }
    int GetImageIndex() const;
    void SetImageIndex(int Value);
    bool IsImageIndexStored() const { return FImageIndex != FIndex; }
    int GetIndex() const { return FIndex; }
    TObject* GetObject() const { return FObject; }
    void SetObject(TObject* Value) { FObject = Value; }
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    TcxTabs* GetTabs() const { return FTabs; }
    TcxCustomTabControl* GetControl() const;
    int GetVisibleIndex() const;
    bool IsHot() const;
    bool IsMain() const;
    bool IsPressed() const;
    bool IsFocused() const;
    bool IsEnabled() const;
    bool IsShown() const { return !RectIsEmpty(GetVisibleRect()); }
    int SizeAlongRow() const;
    TRect GetNormalRect() const;
    TRect GetFullRect() const;
    TRect GetVisibleRect() const;
    TcxTabPosition GetEffectivePosition() const;
    int GetDrawKind() const;
    void AssignTo(TPersistent* Dest) override;

    TBitmap* GetCaptionBitmap() const { return FCaptionBitmap.get(); }
    TBitmap* CreateCaptionBitmap();
    void FreeCaptionBitmap() { FCaptionBitmap.reset(); }
    // The 32-bit bitmap a themed painter draws the whole tab into, made (or
    // emptied) on request and freed when the tab is on screen.
    TBitmap* GetNativeBitmap() const { return FNativeBitmap.get(); }
    TBitmap* PrepareNativeBitmap();
    void FreeNativeBitmap() { FNativeBitmap.reset(); }

    // Layout state (the layout and the painters write these).
    int Row = 0;
    int DisplayRow = 0;
    TPoint Position{0, 0};
    int Width = 0;

private:
    friend class TcxTabs;
    void Changed(TcxPCTabChangeKind Kind, bool WasShown);

    TcxTabs* FTabs;
    String FCaption;
    bool FEnabled = true;
    bool FHighlighted = false;
    int FImageIndex;
    int FIndex;
    TObject* FObject = nullptr;
    bool FSelected = false;
    bool FVisible = true;
    std::unique_ptr<TBitmap> FCaptionBitmap;
    std::unique_ptr<TBitmap> FNativeBitmap;
};

// The indexes of the visible tabs, ascending; a position here is a visible index.
class TcxVisibleTabList : public TObject {
public:
    explicit TcxVisibleTabList(TcxCustomTabControl* AControl) : FControl(AControl) {}
    int GetCount() const { return static_cast<int>(FItems.size()); }
    int GetItem(int VisibleIndex) const { return FItems[VisibleIndex]; }
    TcxTab* GetTab(int VisibleIndex) const;
    bool Find(int Index, int& Position) const;
    void Add(int Index);
    void Remove(int Index);
    void Rebuild();
    int IndexOf(int Index) const;

private:
    TcxCustomTabControl* FControl;
    std::vector<int> FItems;
};

class TcxTabs : public TStrings {
public:
    explicit TcxTabs(TcxCustomTabControl* AControl) : FControl(AControl) {}
    ~TcxTabs() override;

    TcxCustomTabControl* GetControl() const { return FControl; }
    TcxTab* GetTab(int Index) const;
    TcxTab* GetVisibleTab(int VisibleIndex) const;
    int VisibleCount() const;
    int NormalTabHeight = 0;

    String Get(int Index) const override;
    int GetCount() const override { return static_cast<int>(FTabItems.size()); }
    TObject* GetObject(int Index) const override;
    void Put(int Index, const String& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void Clear() override;
    void Delete(int Index) override;
    void Insert(int Index, const String& S) override;
    void Move(int CurIndex, int NewIndex) override;

    void TabChanged(int VisibleIndex, TcxPCTabChangeKind Kind);
    void SetHotTab(int VisibleIndex);
    void SetFocusedTab(int VisibleIndex);
    void UpdateMainTab();
    void ResetTabBitmaps();
    void RefreshImages();

protected:
    virtual void TabDestroying(int Index);
    [[noreturn]] virtual void Error(const String& Method, int Index) const;

private:
    friend class TcxTab;
    void Renumber(int From, int To);

    bool FDeleteFromTab = false;
    TcxCustomTabControl* FControl;
    std::vector<TcxTab*> FTabItems;
    bool FInDelete = false;
};

class TcxTabSlants : public TPersistent {
public:
    explicit TcxTabSlants(TcxCustomTabControl* AOwner) : FOwner(AOwner) {}
    TcxTabSlantKind GetKind() const { return FKind; }
    void SetKind(TcxTabSlantKind Value);
    TcxTabSlantPositions GetPositions() const { return FPositions; }
    void SetPositions(TcxTabSlantPositions Value);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

private:
    TcxCustomTabControl* FOwner;
    TcxTabSlantKind FKind = skSlant;
    TcxTabSlantPositions FPositions{spLeft};
};

// ---- the go-to-tab menu and the tab images ----------------------------------------------

class TcxPCGoDialog : public TPopupMenu {
public:
    explicit TcxPCGoDialog(TcxCustomTabControl* AOwner);
    // Lists the enabled visible tabs and pops up beside the go-to-tab button.
    void Show(bool Sort);
    std::function<void(int TabIndex)> OnSelect;

private:
    void ItemClick(TObject* Sender);
    TcxCustomTabControl* FControl;
};

// ---- the control ----------------------------------------------------------------------------

// The page control and its pages become known by name for form streams.
void RegisterPageClasses();
void UnregisterPageClasses();

class TcxCustomTabControl : public TcxControl {
    LORVANE_CLASS(TcxCustomTabControl, TcxControl)
public:
    explicit TcxCustomTabControl(TComponent* AOwner);
    ~TcxCustomTabControl() override;

    // ---- properties ----
    bool GetHideTabs() const { return FHideTabs; }
    void SetHideTabs(bool Value);
    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    int GetImageBorder() const { return FImageBorder; }
    void SetImageBorder(int Value);
    TCustomImageList* GetImages() const;
    void SetImages(TCustomImageList* Value);
    int GetMaxRotatedTabWidth() const;
    void SetMaxRotatedTabWidth(int Value);
    bool GetMultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value) { FMultiSelect = Value; }
    TcxPCNavigatorPosition GetNavigatorPosition() const { return FNavigatorPosition; }
    void SetNavigatorPosition(TcxPCNavigatorPosition Value);
    TcxPCOptions GetOptions() const { return FOptions; }
    void SetOptions(TcxPCOptions Value);
    bool GetOwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    bool GetRaggedRight() const { return FRaggedRight; }
    void SetRaggedRight(bool Value);
    bool GetRotate() const { return FRotate; }
    void SetRotate(bool Value);
    bool GetScrollOpposite() const { return FScrollOpposite; }
    void SetScrollOpposite(bool Value);
    bool GetShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    TcxPCStyleID GetStyle() const { return FStoredStyle; }
    void SetStyle(TcxPCStyleID Value);
    int GetTabIndex() const { return FTabIndex; }
    void SetTabIndex(int Value);
    TcxTabPosition GetTabPosition() const { return FTabPosition; }
    void SetTabPosition(TcxTabPosition Value);
    TcxTabs* GetTabs() const { return FTabs.get(); }
    void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
    int GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    int GetTabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    TcxTabSlants* GetTabSlants() const { return FTabSlants.get(); }
    void SetTabSlants(TcxTabSlants* Value) { FTabSlants->Assign(Value); }

    TcxPCCustomPainter* GetTabPainter() const { return FPainter.get(); }
    TcxVisibleTabList* GetVisibleTabs() const { return FVisibleTabs.get(); }
    TcxPCGoDialog* GetGoDialog() const { return FGoDialog; }
    TcxPCImageList* GetImageList() const { return FImageList.get(); }
    TcxTimer* GetScrollTimer() const { return FScrollTimer; }

    // ---- layout state (read by the painters) ----
    int GetRowCount() const { return FRowCount; }
    int GetRowHeight() const { return FRowHeight; }
    int GetTopLeftRowCount() const { return FTopLeftRowCount; }
    int GetFirstVisibleTab() const { return FFirstVisibleTab; }
    int GetLastVisibleTab() const { return FLastVisibleTab; }
    bool GetLastTabFullyVisible() const { return FLastTabFullyVisible; }
    int GetMainTabVisibleIndex() const { return FMainTabVisibleIndex; }
    int GetHotTab() const { return FHotTab; }
    int GetPressedTab() const { return FPressedTab; }
    int GetFocusedTab() const { return FFocusedTab; }
    const TRect& GetTopLeftRowsArea() const { return FTopLeftRowsArea; }
    const TRect& GetBottomRightRowsArea() const { return FBottomRightRowsArea; }
    const TcxPCTabsArea& GetTabsArea() const { return FTabsArea; }
    TcxPCNavigatorButtons GetNavigatorButtons() const { return FNavigatorButtons; }
    TcxPCNavigatorButtonState GetNavigatorButtonState(TcxPCNavigatorButton Button) const
    {
        return FNavigatorButtonStates[Button];
    }
    TcxPCNavigatorButtons GetHotNavigatorButtons() const { return FHotNavigatorButtons; }
    TcxPCNavigatorButtons GetPressedNavigatorButtons() const { return FPressedNavigatorButtons; }
    bool GetGoDialogShown() const { return FGoDialogShown; }
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }
    // Laid out from the far end of the line (see the layout).
    bool IsFarEndOrder() const;
    // 0 horizontal, 1 vertical reading bottom to top, 2 top to bottom.
    int GetTextOrientation() const;
    bool IsTabTextVertical() const { return GetTextOrientation() != 0; }

    // ---- operations ----
    int GetTabAtPoint(int X, int Y);
    void RedrawAll();
    void LockEvents(bool Lock);
    bool EventsSuppressed() const;
    void RequestLayout();
    void ScrollToTab(int VisibleIndex);
    void ScrollStep(TcxPCNavigatorButton Button);
    void ScrollTabs(int Count);
    void CalculateRowHeight();
    void ArrangeRows();
    // Row order (rotation and mirroring), then ArrangeRows.
    void OrderRows();
    void ShowGoDialog();
    void UpdateNavigatorButtonStates();
    void UpdateHotState(TShiftState Shift);
    bool IsNavigatorButtonEnabled(TcxPCNavigatorButton Button) const;
    // Reads the page rectangle the children align to while loading.
    void ReadClientRect(const String& Name, int Value);

    // The stored form's four client-rectangle values written now (zero
    // left and bottom are not written).
    std::vector<std::pair<String, int>> WriteClientRect();

    TcxPCCanCloseEvent OnCanClose;
    TNotifyEvent OnChange;
    TcxTabChangingEvent OnChanging;
    TcxDrawTabEvent OnDrawTab;
    TcxDrawTabExEvent OnDrawTabEx;
    TcxGetTabImageEvent OnGetImageIndex;

    // ---- virtual operations ----
    virtual bool CanClose();
    virtual void CloseActive();
    virtual bool CanSelectTab(int TabIndex);
    virtual TWinControl* GetActivePageControl() { return nullptr; }
    virtual int GetImageIndex(int TabIndex);
    virtual TWinControl* GetTabPage(int) { return nullptr; }
    virtual void GoDialogClosed(int TabIndex);
    virtual void ImageListChanged();
    virtual bool ProcessKey(WORD& Key, TShiftState Shift);
    virtual bool TabIndexFollowsVisibility() { return false; }
    virtual bool AllowsPrintClient() { return true; }

    bool NeedsEraseBackground() override { return false; }
    bool HasScrollBars() const override { return false; }
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
    void FocusChanged() override;
    void HandleFontChange() override;
    void MouseLeave(TControl* AControl) override;

protected:
    friend class TcxTabs;
    friend class TcxTab;
    friend class TcxPCImageList;
    friend class TcxPCGoDialog;

    virtual bool CanChange(int NewTabIndex);
    virtual void Change();
    virtual void DoRequestLayout();

    void CreateHandle() override;
    void CreateParams(TCreateParams& Params) override;
    void AdjustClientRect(TRect& Rect) override;
    // The page rectangle as the stream properties "ClientRectBottom",
    // "ClientRectLeft", "ClientRectRight" and "ClientRectTop".
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Paint() override;
    void Resize() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void WMGetDlgCode(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMParentColorChanged(TMessage& Message) override;

    void TabClick(int VisibleIndex, bool Ctrl);
    void TabMouseDown(int VisibleIndex, TShiftState Shift);
    void SetMainTabVisibleIndex();
    void SetPressedTab(int VisibleIndex);
    // The tab index set without events, the main tab and the layout following.
    void SetTabIndexDirectly(int Value);
    void InvalidateHitRects() { FHitRectsValid = false; }

private:
    friend class TcxPCCustomPainter;
    void CreatePainter(TcxPCStyleID StyleID);
    void ApplyStyle(TcxPCStyleID Value);
    void UpdateDefaultStyle();

    // ---- the layout ----
    void Calculate();
    void CalculateTabNormalSizes();
    void CalculateTabsArea(TcxPCNavigatorButtons Buttons);
    void PositionRow(int First, int Last, bool StopAtEnd);
    void FitSingleLine();
    void BreakLines();
    void BalanceRun(int First, int Last);
    void PositionRows();
    int GapAlongLine() const;
    int GapAcrossRows() const;

    // ---- the navigator ----
    void UpdateNavigatorButtonState(TcxPCNavigatorButton Button);
    void SetNavigatorButtonState(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState State);
    void CleanNavigatorStates();
    void SetHotNavigatorButton(TcxPCNavigatorButtons Buttons);
    void PressNavigatorButton(TcxPCNavigatorButton Button);
    void ReleaseNavigatorButton(TcxPCNavigatorButton Button);
    void ScrollTimerTick(TObject* Sender);
    void StopScrollTimer();

    int FUpdateLockCount = 0;
    TRect FStreamedClientRect{};
    TRect FBottomRightRowsArea{};
    TRect FTopLeftRowsArea{};
    int FFirstVisibleTab = -1;
    int FLastVisibleTab = -1;
    TcxPCGoDialog* FGoDialog = nullptr;
    bool FHideTabs = false;
    bool FHotTrack = false;
    TcxPCNavigatorButtons FHotNavigatorButtons;
    int FHotTab = -1;
    int FImageBorder = 0;
    std::unique_ptr<TcxPCImageList> FImageList;
    bool FStreamedClientRectRead = false;
    bool FGoDialogShown = false;
    bool FLastTabFullyVisible = false;
    int FMainTabVisibleIndex = -1;
    int FMaxRotatedTabWidth = 0;
    bool FMultiLine = false;
    bool FMultiSelect = false;
    TcxPCNavigatorButtons FNavigatorButtons;
    TcxPCNavigatorButtonState FNavigatorButtonStates[4] = {nbsNormal, nbsNormal, nbsNormal, nbsNormal};
    TcxPCNavigatorPosition FNavigatorPosition = npRightTop;
    TcxPCOptions FOptions = cxPCDefaultOptions;
    bool FOwnerDraw = false;
    std::unique_ptr<TcxPCCustomPainter> FPainter;
    TcxPCNavigatorButtons FPressedNavigatorButtons;
    int FPressedTab = -1;
    bool FRaggedRight = false;
    bool FRotate = false;
    int FRowCount = 0;
    int FRowHeight = 0;
    bool FScrollOpposite = false;
    bool FShowFrame = false;
    TcxPCStyleID FStoredStyle = 0;
    int FTabIndex = -1;
    TcxTabPosition FTabPosition = tpTop;
    std::unique_ptr<TcxTabs> FTabs;
    short FTabWidth = 0, FTabHeight = 0;
    std::unique_ptr<TcxTabSlants> FTabSlants;
    TcxPCTabsArea FTabsArea;
    TcxTimer* FScrollTimer = nullptr;
    int FTopLeftRowCount = 0;
    int FFocusedTab = -1;
    bool FInLayout = false;
    std::unique_ptr<TcxVisibleTabList> FVisibleTabs;
    // The visible rectangles of the displayed tabs for hit tests, kept until
    // the layout or the active tab changes.
    std::vector<TRect> FHitRects;
    int FHitFirst = 0;
    bool FHitRectsValid = false;
};

// The tab control as a component of its own (tabs without pages).
class TcxTabControl : public TcxCustomTabControl {
public:
    using TcxCustomTabControl::TcxCustomTabControl;
};

// ---- the page control -------------------------------------------------------------------

class TcxPageControl : public TcxCustomTabControl {
    LORVANE_CLASS(TcxPageControl, TcxCustomTabControl)
public:
    // The pages in page order; their own controls are written inside them.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    // A page read at place Order takes that page index.
    void SetChildOrder(TComponent* Child, int Order) override;
    // Counts the pages read from here on: each takes the place it has in the stream.
    void ReadState(TReader* Reader) override;
    explicit TcxPageControl(TComponent* AOwner);
    ~TcxPageControl() override;

    TcxTabSheet* GetActivePage() const { return FActivePage; }
    void SetActivePage(TcxTabSheet* Page);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int Index);
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TcxTabSheet* GetPage(int Index) const { return FPages.at(Index); }
    bool GetFocusable() const { return FFocusable; }
    void SetFocusable(bool Value) { FFocusable = Value; }
    bool CanFocus() override;
    TcxTabSheet* FindNextPage(TcxTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible);
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
    void ShowControl(TControl* AControl) override;

    TcxPageChangingEvent OnPageChanging;

    virtual void UpdateActivePage();

    // ---- docking (with DockSite): each dock client on a page of its own ----
    // The page being made for a client that docks, while it is made.
    TcxTabSheet* GetNewDockSheet() const { return FNewDockSheet; }
    // The page of a client that is leaving, until it has left.
    TcxTabSheet* GetUndockingSheet() const { return FUndockingSheet; }
    // A client already on one of the pages does not dock here again.
    void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;

    void CloseActive() override;
    TWinControl* GetActivePageControl() override;
    TWinControl* GetTabPage(int TabIndex) override;
    void ImageListChanged() override;
    bool TabIndexFollowsVisibility() override { return true; }
    bool AllowsPrintClient() override { return false; }
    bool CanFocusOnClickAt(int X, int Y) override;

protected:
    friend class TcxTabSheet;
    virtual bool CanChangePage(TcxTabSheet* NewPage);
    virtual void PageChanged();
    bool CanChange(int NewTabIndex) override;
    void Change() override;
    void DoRequestLayout() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Puts the client on a new page (or moves its page to the end); answers 0.
    virtual int DockClient(TDragDockObject* DragDockObject, TPoint MousePos);
    // Remembers the leaving client's page; answers whether it may leave.
    virtual bool UndockClient(TWinControl* NewTarget, TControl* Client);
    void CMDockClient(TMessage& Message) override;
    void CMUnDockClient(TMessage& Message) override;
    void CMDockNotification(TMessage& Message) override;
    void DoAddDockClient(TControl* Client, const TRect& ARect) override;
    void DoRemoveDockClient(TControl* Client) override;
    void PositionDockRect(TDragDockObject* DragDockObject) override;
    // A press on the tab of a docked client's page drags the client; a double click floats it.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The page a dock client sits on (as its first control), or nullptr.
    TcxTabSheet* PageOfDockClient(TControl* Client) const;

    void InsertPage(TcxTabSheet* Page);
    void RemovePage(TcxTabSheet* Page);
    void UpdateTab(TcxTabSheet* Page);
    void UpdateTabs();
    void ChangeActivePage(TcxTabSheet* Page);
    void MovePage(TcxTabSheet* Page, int NewIndex);

private:
    // The control or its owner is being destroyed.
    bool IsGoing();

    TcxTabSheet* FActivePage = nullptr;
    TcxTabSheet* FNewDockSheet = nullptr;
    TcxTabSheet* FUndockingSheet = nullptr;
    // The pages made for dock clients (compared only: a page may be gone).
    std::vector<TcxTabSheet*> FDockSheets;
    bool FFocusable = true;
    bool FInsertingPage = false;
    // The pages read so far while this page control is read.
    int FPagesRead = 0;
    // While the active page changes: focus moved by the change brings no page forward.
    bool FChangingPage = false;
    std::vector<TcxTabSheet*> FPages;
};

class TcxTabSheet : public TCustomControl {
    LORVANE_CLASS(TcxTabSheet, TCustomControl)
public:
    // Read as a page of the page control the reader adds it to.
    void ReadState(TReader* Reader) override;
    explicit TcxTabSheet(TComponent* AOwner);
    ~TcxTabSheet() override;

    TcxPageControl* GetPageControl() const { return FPageControl; }
    void SetPageControl(TcxPageControl* Value);
    void SetParent(TWinControl* AParent) override;
    bool GetHighlighted() const { return FHighlighted; }
    void SetHighlighted(bool Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool GetTabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int GetPageIndex() const;
    void SetPageIndex(int Value);
    int GetTabVisibleIndex() const;
    TcxTab* GetBoundTab() const { return FBoundTab; }

    TNotifyEvent OnHide, OnShow;

    virtual void AttachToPageControl(TcxPageControl* APageControl);

protected:
    friend class TcxPageControl;
    virtual void DoHide();
    virtual void DoShow();
    void CMEnabledChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CreateParams(TCreateParams& Params) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void Paint() override;
    void Resize() override;

private:
    bool FHighlighted = false;
    int FImageIndex = -1;
    TcxPageControl* FPageControl = nullptr;
    TcxTab* FBoundTab = nullptr;
    bool FTabVisible = true;
};

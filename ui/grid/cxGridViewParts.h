#pragma once
// The bases of a view's companions and of what lies under the mouse: hit
// tests from one pool, the input controller, the painter, the view info that
// owns the site window, its per-record cache, the view data, the site, and
// the cell view info with its painter. The grid's own parts build on them;
// the table views fill them in.

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridCustomView.h"

class TcxCustomGridCellViewInfo;
class TcxCustomGridViewCellViewInfo;
class TcxCustomGridCellPainter;
class TcxCustomGridTableItem;
class TcxGridTableCellViewInfo;
class TcxGridDesignController;
class THintWindow;
class THintWindowClass;
class TForm;

// Makes the customization form of a controller: the forms' class reference.
using TcxGridCustomizationFormClass = TForm* (*)(TcxCustomGridController* AController);

// ---- hit tests -----------------------------------------------------------------------

// What lies under a point. One instance per class lives in the pool, so a hit
// test is good only until the next request of its class.
class TcxCustomGridHitTest : public TObject {
    LORVANE_CLASS(TcxCustomGridHitTest, TObject)
public:
    TcxCustomGridHitTest() = default;
    virtual int GetHitTestCode() const { return -1; }
    virtual TCursor Cursor() const { return crDefault; }
    virtual TClass DragAndDropObjectClass() const { return nullptr; }

    // The pooled instance of AClass with its point set.
    static TcxCustomGridHitTest* Instance(TClass AClass, const TPoint& P);
    template <typename T>
    static T* Instance(const TPoint& P)
    {
        return static_cast<T*>(Instance(ClassOf<T>(), P));
    }

    TPoint Pos{};
    TcxCustomGridCellViewInfo* ViewInfo = nullptr;
};

class TcxGridNoneHitTest : public TcxCustomGridHitTest {
    LORVANE_CLASS(TcxGridNoneHitTest, TcxCustomGridHitTest)
public:
    int GetHitTestCode() const override { return 0; }
};

class TcxCustomGridViewHitTest : public TcxCustomGridHitTest {
    LORVANE_CLASS(TcxCustomGridViewHitTest, TcxCustomGridHitTest)
public:
    TcxCustomGridView* GridView = nullptr;
};

class TcxGridViewNoneHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxGridViewNoneHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 0; }
};

class TcxGridNavigatorHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxGridNavigatorHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 1; }
};

// The point lies in the open customization form, whatever of the view the
// form covers there.
class TcxGridCustomizationFormHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxGridCustomizationFormHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 2; }
};

// The process-wide pool: at most one instance of each class.
class TGridHitTests : public TObject {
public:
    TGridHitTests() = default;
    ~TGridHitTests() override;
    TGridHitTests(const TGridHitTests&) = delete;
    TGridHitTests& operator=(const TGridHitTests&) = delete;
    int Count() const { return static_cast<int>(FItems.size()); }
    TcxCustomGridHitTest* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    TcxCustomGridHitTest* FindHitTest(TClass AClass) const;
    TcxCustomGridHitTest* GetHitTest(TClass AClass);

private:
    std::vector<TcxCustomGridHitTest*> FItems;
};
// Between StartGridViews and StopGridViews.
TGridHitTests* GridHitTests();

// ---- popups a cell drops down ----------------------------------------------------------

// The cell that dropped a popup down, as the popup sees it.
class IcxCustomGridPopupOwner {
public:
    virtual ~IcxCustomGridPopupOwner() = default;
    virtual bool ClosePopupWhenNilOwner() = 0;
    virtual void GetOwnerBounds(TRect& R) = 0;
    virtual void PopupClosed() = 0;
};

// The cell that drops a filter popup down and the item it filters.
class IcxGridFilterPopupOwner : public IcxCustomGridPopupOwner {
public:
    virtual TcxCustomGridTableItem* GetItem() = 0;
};

// A popup as the cell that drops it down sees it.
class IcxCustomGridPopup {
public:
    virtual ~IcxCustomGridPopup() = default;
    virtual bool IsPopupShown() = 0;
    virtual IcxCustomGridPopupOwner* GetPopupOwner() = 0;
    // Without an owner a popup whose owner asks for it closes itself.
    virtual void SetOwner(IcxCustomGridPopupOwner* Value) = 0;
    virtual void Popup() = 0;
};

// ---- controller ----------------------------------------------------------------------

// Takes the site's mouse, keys, focus, scrolling and drags for its view,
// hands the mouse to the cell under it, and shows the in-place hint of a
// cell whose text is clipped.
class TcxCustomGridController : public TcxGridViewHandler, public IcxMouseTrackingCallerEx {
    LORVANE_CLASS(TcxCustomGridController, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
    ~TcxCustomGridController() override;

    // ---- virtual operations, in their order ----
    void MouseLeave() override;
    bool PtInCaller(const TPoint& P) override;
    virtual void AfterPaint();
    virtual void BeforeKillFocus() {}
    // A command is about to read the view's data: an open editor's value and
    // the record being edited are posted, as when the view loses the focus.
    virtual void PostPendingEdit() {}
    virtual void BeforePaint();
    virtual bool CanFocusOnClick(int, int) { return true; }
    virtual bool BelongsToView(TcxCustomGridHitTest* AHitTest);
    virtual void DetailFocused(TcxCustomGridView*) {}
    virtual void DoEnter() {}
    virtual void DoExit() {}
    virtual void ViewFocused(bool AMakeMasterFocused);
    virtual TClass GetDesignControllerClass() { return nullptr; }
    virtual bool GetDesignHitTest(TcxCustomGridHitTest* AHitTest);
    virtual TScrollStyle GetMouseWheelScrollKind() { return ssNone; }
    virtual TObject* GetPatternObject(TObject* AObject) { return AObject; }
    virtual bool IsPixelScrollBar(TScrollBarKind) { return false; }
    virtual bool MayFocus() { return true; }
    virtual void ViewUnfocused();
    virtual void DoViewFocused(bool AMakeMasterFocused);
    virtual void CheckCustomizationFormBounds(TRect&) {}
    virtual void CustomizationChanged();
    // The form's class; the table views answer their own, the base has none
    // to open.
    virtual TcxGridCustomizationFormClass GetCustomizationFormClass() { return nullptr; }
    virtual void ControlFocusChanged();
    virtual void DoCancelMode() {}
    virtual TCursor GetCursor(int X, int Y);
    virtual bool IsEditing() { return false; }
    virtual void SetScrollBarsParameters() {}
    virtual bool CanHideScrollBar(TScrollBarKind) { return true; }
    virtual void Scroll(TScrollBarKind, TScrollCode, int&) {}
    virtual void BeginDragAndDrop() {}
    virtual void DragAndDrop(const TPoint&, bool&) {}
    virtual void EndDragAndDrop(bool) {}
    virtual bool StartDragAndDrop(const TPoint& P);
    virtual void BeforeStartDrag() {}
    virtual bool CanDrag(int, int) { return true; }
    virtual void DragDrop(TObject*, int, int) {}
    virtual void DragOver(TObject*, int, int, TDragState, bool&) {}
    virtual void DrawDragImage(TcxCanvas*, const TRect&) {}
    virtual void EndDrag(TObject*, int, int) {}
    virtual void GetDragImagesSize(TSize& Size) { Size = TSize{0, 0}; }
    virtual bool HasDragImages() { return false; }
    virtual void StartDrag(TDragObject*&) {}
    virtual bool CanShowHint();
    virtual const THintWindowClass& GetHintWindowClass();
    virtual void KeyDown(WORD& Key, TShiftState Shift) { DoKeyDown(Key, Shift); }
    virtual void DoKeyDown(WORD&, TShiftState) {}
    virtual void KeyPress(char32_t&) {}
    virtual void KeyUp(WORD&, TShiftState) {}
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool ProcessDetailAccelerator(TcxCustomGridView*, char32_t) { return false; }
    virtual bool ProcessAccelerator(char32_t AChar);
    virtual void WndProc(TMessage& Message);

    // ---- hints ----
    // Shows Text over TextRect (site client coordinates) for as long as the
    // mouse stays in AHintArea and the site may show it.
    void ShowHint(const TRect& AHintArea, const TRect& ATextRect, TcxCustomGridViewCellViewInfo* ACell, TFont* AFont,
                  bool AIsMultiLine, const String& AText);
    void HideHint();
    TcxCustomGridViewCellViewInfo* GetHintCellViewInfo() const { return FHintCellViewInfo; }
    const TRect& GetHintAreaBounds() const { return FHintAreaBounds; }
    const TRect& GetHintTextRect() const { return FHintTextRect; }
    THintWindow* GetHintWindow() const { return FHintWindow; }
    bool IsHintCheckerRunning() const { return FHintCheckerTimer != nullptr; }

    // ---- customization form ----
    bool GetCustomization() const { return FCustomization; }
    void SetCustomization(bool Value);
    TForm* GetCustomizationForm() const { return FCustomizationForm; }
    // Where the form opens: 180 x 300, its bottom right corner on the site's.
    TRect GetCustomizationFormBounds();

    bool IsDblClickPress() const { return FIsDblClickPress; }
    bool IsFocusingView() const { return FIsFocusingView; }
    TcxGridDesignController* GetDesignController() { return nullptr; }

private:
    void HintCheckerTimerHandler(TObject* Sender);

    bool FCustomization = false;
    TForm* FCustomizationForm = nullptr;
    TRect FHintAreaBounds{};
    TcxCustomGridViewCellViewInfo* FHintCellViewInfo = nullptr;
    std::unique_ptr<TcxTimer> FHintCheckerTimer;
    TRect FHintTextRect{};
    THintWindow* FHintWindow = nullptr;
    bool FIsDblClickPress = false;
    bool FIsFocusingView = false;
};

// ---- painter -------------------------------------------------------------------------

// Paints a view: its cells, then the background left over where no cell
// painted.
class TcxCustomGridPainter : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridPainter, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
    ~TcxCustomGridPainter() override;

    // ---- virtual operations, in their order ----
    // Takes a cell's grid line to draw later with the others; False when the
    // painter gathers none (the cell draws it itself).
    virtual bool AddGridLine(const TRect&) { return false; }
    virtual void DrawBackground();
    virtual void AfterPaint();
    virtual void BeforePaint();
    virtual void PaintContent() {}
    // Dotted while the grid has the focus; else an inverted outline, unless
    // AHideFocusRect.
    virtual void DrawFocusRect(const TRect& R, bool AHideFocusRect);

    void Paint(TcxCanvas* ACanvas = nullptr, TcxCustomGridViewInfo* AViewInfo = nullptr);
    // What a painted part covers is no background.
    void ExcludeFromBackground(const TRect& R);
    // An area no cell claims, outside the client bounds, is background too.
    void IncludeInBackground(const TRect& R);
    void Invalidate();
    void InvalidateRect(const TRect& R);
    void InvalidateRegion(TcxRegion* ARegion);
    TcxCanvas* GetCanvas() const;
    TcxCustomGridViewInfo* GetPaintedViewInfo() const;

private:
    std::unique_ptr<TcxRegion> FBackgroundRegion;
    std::unique_ptr<TcxRegion> FBeforePaintClipRegion;
    TcxCanvas* FCanvas = nullptr;
    TcxCustomGridViewInfo* FViewInfo = nullptr;
};

// ---- view info, cache, view data -----------------------------------------------------

class TcxCustomGridViewInfo : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridViewInfo, TcxGridViewHandler)
public:
    explicit TcxCustomGridViewInfo(TcxCustomGridView* AGridView);
    ~TcxCustomGridViewInfo() override;
    // Makes the site, then the part view infos; not from the constructor,
    // where a descendant's answers are not there yet.
    void Initialize();

    // ---- virtual operations, in their order ----
    virtual void CreateViewInfos() {}
    virtual void DestroyViewInfos(bool) {}
    virtual void RecreateViewInfos();
    virtual bool CanRemoveSiteFromParent();
    virtual TcxGridSite* CreateSite();
    virtual void AfterCalculating();
    virtual void BeforeCalculating() { UpdateMousePos(); }
    virtual void Calculate() {}
    virtual void GetClientBoundsCalculated(TRect& R) { R = FClientBounds; }
    virtual void GetHeight(const TRect& AMaxBounds, int& AHeight, bool& AFullyVisible);
    virtual void GetWidth(int AMaxWidth, int& AWidth);
    virtual void ControlFocusChanged() {}
    virtual TcxCustomGridHitTest* DoGetHitTest(const TPoint& P);
    virtual bool CanCalculate() { return !FIsCalculating && !FIsUpdatingSite; }
    virtual TBitmap* GetBackgroundBitmap();
    virtual TColor GetBackgroundColor();
    virtual void GetHScrollBarBounds(TRect&) {}
    virtual bool GetIsInternalUse() { return IsInternalUse; }
    virtual bool IsRealCalculation();
    virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
    virtual void UpdateSiteVisibility(bool AVisible);
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    TcxCustomGridHitTest* GetHitTest(int X, int Y) { return GetHitTest(TPoint{X, Y}); }

    // Lays the view out within ABounds (site coordinates of its parent).
    void MainCalculate(const TRect& ABounds);
    // Lays a stand-in of AShown out on AShown's site and client bounds, to
    // answer a question about other records than those shown. The stand-in
    // borrows the site and changes nothing of it or of what is shown.
    void CalculateAsStandIn(TcxCustomGridViewInfo* AShown);
    void Recalculate();
    TcxGridSite* GetSite() const { return FSite; }
    TcxCanvas* GetCanvas() const;
    // Assigned while a descendant fixes them, else the calculated ones.
    TRect GetClientBounds();
    int ClientHeight() { return GetClientBounds().Height(); }
    int ClientWidth() { return GetClientBounds().Width(); }
    void AssignClientBounds(const TRect& R);
    bool IsClientBoundsAssigned() const { return FClientBoundsAssigned; }
    bool IsCalculating() const { return FIsCalculating; }
    bool IsUpdatingSite() const { return FIsUpdatingSite; }
    // This view or a master up the chain calculates for an internal purpose.
    bool IsInternalUseUpTheChain();
    TWinControl* GetParentControl() const;
    // Where the mouse was in the site when the last calculation began;
    // (INT_MAX, INT_MAX) when it was not taken.
    const TPoint& GetMousePos() const { return FMousePos; }
    void UpdateMousePos();
    // Height of "Qq" in AFont on the site's canvas.
    int GetFontHeight(TFont* AFont);

    // Cells running a mouse press: one that is gone afterwards has taken
    // itself out.
    void AddProcessingCell(TcxCustomGridCellViewInfo* ACell) { FProcessingCells.push_back(ACell); }
    bool IsProcessingCell(TcxCustomGridCellViewInfo* ACell) const;
    void RemoveProcessingCell(TcxCustomGridCellViewInfo* ACell, bool AAll = false);

    bool SiteRemovable = true;
    bool IsInternalUse = false;
    bool IsCalculatingSize = false;

private:
    std::vector<TcxCustomGridCellViewInfo*> FProcessingCells;
    TRect FClientBounds{};
    TRect FAssignedClientBounds{};
    bool FClientBoundsAssigned = false;
    bool FIsCalculating = false;
    TPoint FMousePos{INT_MAX, INT_MAX};
    TcxGridSite* FSite = nullptr;
    bool FOwnsSite = true;
    bool FIsUpdatingSite = false;
};

class TcxCustomGridViewInfoCacheItem : public TObject {
public:
    TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* AOwner, int AIndex) : Index(AIndex), Owner(AOwner) {}
    virtual void UnassignValues(bool) {}
    // Whether it holds sizes measured for the place its row stood in: in
    // another place they would come out otherwise, so the item stays while
    // they last, wherever its row scrolls.
    virtual bool HoldsPlacedSizes() const { return false; }
    int Index;
    TcxCustomGridViewInfoCache* Owner;
};

class TcxCustomGridViewInfoCache : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridViewInfoCache, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
    ~TcxCustomGridViewInfoCache() override { Clear(); }
    virtual TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) = 0;
    // Drops every cached size; without AKeepMaster also the master row's.
    virtual void UnassignValues(bool AKeepMaster);

    int Count() const { return static_cast<int>(FItems.size()); }
    TcxCustomGridViewInfoCacheItem* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    TcxCustomGridViewInfoCacheItem* Items(int Index);
    void SetCount(int Value);
    void Clear()
    {
        FItems.clear();
        FMadeIndexes.clear();
        FKeptItems = 0;
    }
    bool IsUnassigningValues() const { return FIsUnassigningValues; }
    // How many items are held now.
    int HeldItemCount() const { return static_cast<int>(FMadeIndexes.size()); }
    // Frees, once enough have gathered, the items of the slots AKeep does
    // not keep and that hold no placed sizes: a long walk or scroll would
    // otherwise hold an item for every row it passed. What they held is
    // measured again, the same, when their row shows. Called where input
    // enters, when no caller holds an item.
    void ReleaseItems(const std::function<bool(int)>& AKeep);

private:
    std::vector<std::unique_ptr<TcxCustomGridViewInfoCacheItem>> FItems;
    // The slots that hold an item, in the order they were made: a size
    // change visits these, not every row of a large view.
    std::vector<int> FMadeIndexes;
    // How many items the last release kept: the next one waits until well
    // more than that have gathered.
    int FKeptItems = 0;
    bool FIsUnassigningValues = false;
};

class TcxCustomGridViewData : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridViewData, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
};

// ---- site ----------------------------------------------------------------------------

// The window one view shows in. It hands what happens to it to the view's
// controller and paints through the view's painter.
class TcxGridSite : public TcxControl {
public:
    explicit TcxGridSite(TcxCustomGridViewInfo* AViewInfo);
    ~TcxGridSite() override;
    TcxCustomGridViewInfo* GetViewInfo() const { return FViewInfo; }
    TcxCustomGridView* GetGridView() const { return FViewInfo->GetGridView(); }
    TcxCustomGridController* GetController() const { return FViewInfo->GetController(); }
    TcxCustomGrid* GetGrid() const { return GetGridView()->GetGrid(); }
    bool IsParked() const { return GetLeft() == 30000; }
    int GetLastClientWidth() const { return FLastClientWidth; }
    int GetLastClientHeight() const { return FLastClientHeight; }
    bool IsSizeChangePending() const { return FSizeChangeTimer != nullptr; }

    void SetParent(TWinControl* AParent) override;
    void SetFocus() override;

    TCursor GetCursorAt(int X, int Y) override;
    bool GetDesignHitTest(int X, int Y, TShiftState Shift) override;
    bool MayFocus() override;
    bool CanFocusOnClickAt(int X, int Y) override;
    bool CanFocusOnScrollBarClick() override;
    bool AllowMouseDownWithoutFocus() override;
    bool AllowDesignTimeDrag(int, int) override { return false; }
    bool HasFocusWithin() override;
    bool IsDesigning() const override;
    TScrollStyle GetMouseWheelScrollKind() override;
    bool IsPixelScrollBar(TScrollBarKind Kind) override;
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;
    void ScrollContentLines(int Direction, int ACount) override;
    void GetHScrollBarBounds(TRect& R) override;
    void RefreshScrollBars() override;
    void BoundsChanged() override;
    void FocusChanged() override;
    void MouseLeave(TControl* AControl) override;
    void CancelMouseOperations() override;
    bool CanDrag(int X, int Y) override;
    bool StartDragAndDrop(const TPoint& P) override;
    void BeginDragAndDrop() override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void EndDragAndDrop(bool Accepted) override;
    void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) override;
    void GetDragImagesSize(TSize& Size) override;
    bool HasDragImages() override;
    void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    void Dispatch(TMessage& Message) override;

private:
    void SizeChangeTimerHandler(TObject* Sender);
    bool CanRelayoutNow() const;

    std::unique_ptr<TcxTimer> FSizeChangeTimer;
    // A bar that comes or goes while the bars are brought up to date
    // changes the client size meanwhile.
    bool FUpdatingScrollBars = false;
    int FLastClientWidth = 0;
    int FLastClientHeight = 0;
    // The client area less the scroll bars shown, where the view is laid out.
    TRect FLastLayoutRoom{};
    TcxCustomGridViewInfo* FViewInfo;
};

// ---- cells ---------------------------------------------------------------------------

// Any cell of a grid: its bounds, text and look are taken once per
// calculation; it paints through a short-lived painter, answers hit tests,
// and tracks the mouse over it (normal, hot, pressed).
class TcxCustomGridCellViewInfo : public TObject,
                                  public IcxCustomGridPopupOwner,
                                  public IcxMouseTrackingCallerEx,
                                  public IcxMouseCaptureObject {
    LORVANE_CLASS(TcxCustomGridCellViewInfo, TObject)
public:
    TcxCustomGridCellViewInfo() = default;
    ~TcxCustomGridCellViewInfo() override;
    TcxCustomGridCellViewInfo(const TcxCustomGridCellViewInfo&) = delete;
    TcxCustomGridCellViewInfo& operator=(const TcxCustomGridCellViewInfo&) = delete;

    // ---- virtual operations, in their order ----
    void DoCancelMode() override { State = gcsNormal; }
    void MouseLeave() override;
    bool PtInCaller(const TPoint& P) override { return HasPoint(P); }
    virtual void AfterCalculateBounds(TRect&) { FContentBoundsSet = FTextAreaBoundsSet = false; }
    virtual void AfterCustomDraw(TcxCanvas* ACanvas);
    virtual void BeforeCustomDraw(TcxCanvas* ACanvas);
    virtual void BeforeStateChange() {}
    virtual void CalculateContentBounds(TRect& R);
    virtual void CalculateTextAreaBounds(TRect& R) { R = GetContentBounds(); }
    virtual int CalculateHeight() { return Bounds.Height(); }
    virtual int CalculateWidth() { return Bounds.Width(); }
    virtual bool CaptureMouseOnPress() { return false; }
    virtual void Click() {}
    virtual bool DoCustomDraw(TcxCanvas*) { return false; }
    virtual bool DoCustomDrawBackground(TcxCanvas*) { return false; }
    virtual void DoCalculateParams();
    virtual void DoInvalidate();
    virtual bool CustomDraw(TcxCanvas* ACanvas);
    virtual bool CustomDrawBackground(TcxCanvas* ACanvas);
    virtual TcxGridCellState GetState() { return State; }
    virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
    virtual TcxAlignmentVert GetAlignmentVert() { return vaTop; }
    virtual TBitmap* GetBackgroundBitmap() { return Params.Bitmap; }
    virtual void GetBorderBounds(TcxBorder ABorder, TRect& R);
    virtual TColor GetBorderColor(TcxBorder) { return clDefault; }
    virtual TcxBorders GetBorders() { return TcxBorders{}; }
    virtual int GetBorderWidth(TcxBorder) { return 0; }
    virtual TcxCanvas* GetCanvas() = 0;
    static int GetCellHeight(int ATextHeight, TcxLookAndFeelPainterClass) { return ATextHeight + 4; }
    virtual int GetTextAreaHeight() { return GetTextAreaBounds().Height(); }
    virtual int GetTextAreaWidth() { return GetTextAreaBounds().Width(); }
    virtual TcxControl* GetControl() { return nullptr; }
    virtual void GetFocusRect(TRect& R) { R = RectInflate(Bounds, -1, -1); }
    virtual int GetFocusRectWidth() { return 2; }
    virtual int GetHeight() { return Bounds.Height(); }
    virtual TClass GetHitTestClass() = 0;
    // The cell as a cell of a record, nil when it is none: asked for every
    // cell laid out, answered without a search of the class tree.
    virtual TcxGridTableCellViewInfo* AsTableCell() { return nullptr; }
    virtual bool GetHotTrack() { return HasDropDownWindow(); }
    virtual bool HasDropDownWindow() { return GetDropDownWindow() != nullptr; }
    virtual bool HasFocusRect() { return false; }
    virtual bool GetVisibleForPainting() { return GetVisible(); }
    virtual bool GetMouseCapture();
    virtual bool GetMultiLine() { return false; }
    virtual bool GetMultiLinePainting() { return MultiLine; }
    // Made for one paint and freed after it.
    virtual std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas);
    virtual bool GetShowEndEllipsis() { return false; }
    virtual void GetText(String& AText) { AText.clear(); }
    virtual void GetTextBounds(TRect& R);
    virtual int GetTextAttributes(bool AForPainting);
    virtual int GetCellHeightFor(TcxCustomGridViewInfo* AViewInfo, TcxLookAndFeelPainterClass APainter);
    virtual void GetTextForPainting(String& AText) { AText = Text; }
    virtual bool HasBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
    virtual void GetViewParams(TcxViewParams&) {}
    virtual bool GetVisible() { return CellVisible; }
    virtual bool GetVisibleForHitTest() { return GetVisible(); }
    virtual int GetWidth() { return Bounds.Width(); }
    virtual bool HasBackground() { return true; }
    virtual bool HasCustomDraw() { return false; }
    virtual bool HasCustomDrawBackground() { return false; }
    virtual bool HasHitTestPoint(const TPoint& P) { return HasPoint(P); }
    virtual bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest);
    virtual void InitHitTest(TcxCustomGridHitTest* AHitTest) { AHitTest->ViewInfo = this; }
    virtual bool InvalidateOnStateChange() { return true; }
    virtual void DoOffset(int DX, int DY);
    virtual void RestoreParams(const TcxViewParams& AParams) { Params = AParams; }
    virtual void SaveParams(TcxViewParams& AParams) { AParams = Params; }
    virtual void SetHeight(int Value) { Bounds.bottom = Bounds.top + Value; }
    virtual void SetMouseCapture(bool Value);
    virtual void SetWidth(int Value) { Bounds.right = Bounds.left + Value; }
    virtual void StateChanged();
    virtual void DropDown();
    void PopupClosed() override { State = gcsNormal; }
    bool ClosePopupWhenNilOwner() override { return true; }
    // Without making it: a cell going away must not make its popup.
    virtual bool DropDownWindowExists() { return GetDropDownWindow() != nullptr; }
    virtual IcxCustomGridPopup* GetDropDownWindow() { return nullptr; }
    virtual void GetDropDownWindowOwnerBounds(TRect& R) { R = Bounds; }
    virtual void BeforeRecalculation() { ParamsCalculated = false; }
    virtual void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1);
    virtual void GetBoundsForPainting(TRect& R) { R = Bounds; }
    virtual int GetBestFitWidth();
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    virtual bool HasPoint(const TPoint& P) { return P.x >= Bounds.left && P.x < Bounds.right && P.y >= Bounds.top && P.y < Bounds.bottom; }
    virtual void Invalidate() { DoInvalidate(); }
    virtual bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
    virtual bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
    virtual bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
    virtual void Paint(TcxCanvas* ACanvas);

    void GetOwnerBounds(TRect& R) override { GetDropDownWindowOwnerBounds(R); }

    // Marks the cell as going (it neither paints nor invalidates any more)
    // and lets go of its popup, the mouse capture and the mouse tracking.
    // Whoever frees a cell calls it first, while the cell's descendants'
    // answers are still there; the destructors call it too.
    void BeforeDestruction();
    bool IsDestroying() const { return FIsDestroying; }
    // What BeforeDestruction lets go of, for a cell that stays: one taken out
    // of the layout to be laid out again for another record.
    void ReleaseOutsideLinks();
    // Every value a layout gives back to what a cell just made holds. A
    // field added to the cell that a layout sets is reset here too.
    void ResetLayoutState();
    // An inverted rectangle gives a 0 x 0 cell at its top left.
    void Calculate(const TRect& R);
    void CalculateParams();
    void ResetParamsCalculated() { ParamsCalculated = false; }
    const TRect& GetContentBounds();
    const TRect& GetTextAreaBounds();
    // With AAngle the text is measured in a font turned that many degrees.
    int TextWidth(int AAngle = 0);
    int TextHeight(bool AForPainting = true);
    int TextHeightWithOffset();
    int TextWidthWithOffset();
    int GetBorderWidthIfSet(TcxBorder ABorder) { return Borders.Contains(ABorder) ? GetBorderWidth(ABorder) : 0; }
    TcxButtonState GetButtonState() { return GridCellStateToButtonState(GetState()); }
    void SetState(TcxGridCellState Value);
    // The text's own rectangle within the text bounds, placed as aligned.
    void CalculateTextRect(TRect& R);
    void Recalculate();
    void Offset(int DX, int DY);
    void ClearCaches() { FContentBoundsSet = FTextAreaBoundsSet = false; }

    bool Calculated = false;
    TAlignment AlignmentHorz = taLeftJustify;
    TcxAlignmentVert AlignmentVert = vaTop;
    TcxBorders Borders;
    bool ParamsCalculated = false;
    TcxGridCellState State = gcsNormal;
    String Text;
    bool CellVisible = true;
    TRect Bounds{};
    bool MultiLine = false;
    bool MultiLinePainting = false;
    TcxViewParams Params;

private:
    bool RunCustomDraw(TcxCanvas* ACanvas, bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*));

    bool FIsCalculatingParams = false;
    bool FIsDestroying = false;
    TRect FContentBounds{}, FTextAreaBounds{};
    bool FContentBoundsSet = false, FTextAreaBoundsSet = false;
};

// A cell of a view: it paints on the view's site, and a text it shows
// clipped comes up whole in a hint while the mouse rests on it.
class TcxCustomGridViewCellViewInfo : public TcxCustomGridCellViewInfo {
    LORVANE_CLASS(TcxCustomGridViewCellViewInfo, TcxCustomGridCellViewInfo)
public:
    explicit TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo) : GridViewInfo(AGridViewInfo) {}
    ~TcxCustomGridViewCellViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual bool HotTrackOnCalculate() { return false; }
    virtual bool HasHint() { return false; }
    // Empty: no limit.
    virtual void GetVisibleAreaBounds(TRect& R) { R = TRect{}; }
    virtual void GetHintAreaBounds(TRect& R) { GetTextBounds(R); }
    virtual void GetHintText(String& AText) { AText = Text; }
    virtual void GetHintTextRect(const TPoint&, TRect& R) { GetTextBounds(R); }
    virtual bool HasHintPoint(const TPoint& P);
    virtual void GetHintInfo(const TPoint& AMousePos, String& AText, TRect& ATextRect, bool& AIsMultiLine);
    virtual bool IsHintForText() { return true; }
    virtual bool IsHintMultiLine() { return MultiLinePainting; }
    virtual bool NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextRect, bool& AIsMultiLine);

    TcxCanvas* GetCanvas() override;
    TcxControl* GetControl() override;
    void DoInvalidate() override;
    bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest) override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    void Invalidate() override;
    void AfterCalculateBounds(TRect& ABounds) override;
    bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;

    TcxCustomGridView* GetGridView() const { return GridViewInfo->GetGridView(); }
    TcxCustomGridController* GetController() const { return GridViewInfo->GetController(); }
    TcxLookAndFeelPainterClass GetLookAndFeelPainter() const { return GridViewInfo->GetLookAndFeelPainter(); }
    // The hint area cut to the visible area.
    void GetLimitedHintAreaBounds(TRect& R);
    // Taken out of the layout but kept: nothing may reach it as a cell of the
    // layout any more (a press on it, its hint), as if it had been freed.
    virtual void LeaveLayout();
    // Back in a layout, as a cell just made would be.
    virtual void EnterLayout() { ResetLayoutState(); }

    TcxCustomGridViewInfo* GridViewInfo;

private:
    void CheckHint(const TPoint& AMousePos);
};

// Paints one cell: background, text, borders and focus rectangle, in that
// order, with the cell's custom-draw hooks between.
class TcxCustomGridCellPainter : public TObject {
    LORVANE_CLASS(TcxCustomGridCellPainter, TObject)
public:
    TcxCustomGridCellPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
        : FCanvas(ACanvas), FViewInfo(AViewInfo) {}

    // ---- virtual operations, in their order ----
    virtual void DrawFocusRect();
    virtual void BeforePaint() {}
    virtual bool CanDrawFocusRect() { return true; }
    virtual void ExcludeFromClipRect();
    virtual void DrawBackground();
    virtual void DrawBackgroundRect(const TRect& R);
    virtual bool DrawBitmapBackground(TcxCanvas* ACanvas, const TRect& R);
    virtual void DrawBorder(TcxBorder ABorder);
    virtual void DrawBorders();
    virtual void DrawContent();
    static void DrawFocusRectFrame(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);
    virtual void DrawText();
    virtual bool NeedsExcludeFromClipRect() { return false; }
    virtual bool NeedsPainting();
    virtual void DoPaint();
    virtual void BeforeDrawText() {}
    virtual void AfterDrawText() {}
    // Only into the cell's own canvas: a picture of the cell elsewhere shows
    // no focus.
    static void PaintFocusRect(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);
    void MainPaint();
    static bool IsViewInfoCanvas(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);

    TcxCanvas* GetCanvas() const { return FCanvas; }
    TcxCustomGridCellViewInfo* GetViewInfo() const { return FViewInfo; }

private:
    TcxCanvas* FCanvas;
    TcxCustomGridCellViewInfo* FViewInfo;
};

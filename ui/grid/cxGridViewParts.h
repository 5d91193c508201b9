#pragma once
// The bases of a view's companions and of what lies under the mouse: hit
// tests from one pool, the input controller, the painter, the view info that
// owns the site window, its per-record cache, the view data, the site, and
// the cell view info with its painter. The grid's own parts build on them;
// the table views fill them in.

#include <memory>
#include <vector>

#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxControl.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridCustomView.h"

class TcxCustomGridCellViewInfo;
class TcxCustomGridCellPainter;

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

// ---- controller ----------------------------------------------------------------------

class TcxCustomGridController : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridController, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
    // A drag of the view shows its feedback again after painting and hides
    // it before.
    virtual void AfterPaint() {}
    virtual void BeforeKillFocus() {}
    virtual void BeforePaint() {}
    virtual void ViewFocused(bool AMakeMasterFocused);
    virtual void ViewUnfocused();
    virtual void DoViewFocused(bool AMakeMasterFocused);
    virtual void DetailFocused(TcxCustomGridView*) {}
    virtual void CustomizationChanged();
    virtual void ControlFocusChanged();
    virtual void DoCancelMode() {}
    virtual TCursor GetCursor(int X, int Y);
    virtual bool IsEditing() { return false; }
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);

    bool GetCustomization() const { return FCustomization; }
    void SetCustomization(bool Value);
    bool IsFocusingView() const { return FIsFocusingView; }

private:
    bool FCustomization = false;
    bool FIsFocusingView = false;
};

// ---- painter -------------------------------------------------------------------------

class TcxCustomGridPainter : public TcxGridViewHandler {
    LORVANE_CLASS(TcxCustomGridPainter, TcxGridViewHandler)
public:
    using TcxGridViewHandler::TcxGridViewHandler;
    virtual void DrawBackground();
    virtual void AfterPaint() {}
    virtual void BeforePaint() {}
    virtual void PaintContent() {}

    void Paint(TcxCanvas* ACanvas = nullptr, TcxCustomGridViewInfo* AViewInfo = nullptr);
    void Invalidate();
    void InvalidateRect(const TRect& R);
    void InvalidateRegion(TcxRegion* ARegion);
    TcxCanvas* GetCanvas() const;

private:
    TcxCanvas* FCanvas = nullptr;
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

    virtual void CreateViewInfos() {}
    virtual void DestroyViewInfos(bool) {}
    virtual bool CanRemoveSiteFromParent();
    virtual TcxGridSite* CreateSite();
    virtual void AfterCalculating();
    virtual void BeforeCalculating() {}
    virtual void Calculate() {}
    virtual void GetHeight(const TRect& AMaxBounds, int& AHeight, bool& AFullyVisible);
    virtual void GetWidth(int AMaxWidth, int& AWidth);
    virtual void ControlFocusChanged() {}
    virtual TcxCustomGridHitTest* DoGetHitTest(const TPoint& P);
    virtual bool CanCalculate() { return !FIsCalculating && !FIsUpdatingSite; }
    virtual TColor GetBackgroundColor();
    virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
    virtual void UpdateSiteVisibility(bool AVisible);
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);

    // Lays the view out within ABounds (site coordinates of its parent).
    void MainCalculate(const TRect& ABounds);
    void Recalculate();
    TcxGridSite* GetSite() const { return FSite; }
    TcxCanvas* GetCanvas() const;
    const TRect& GetClientBounds() const { return FClientBounds; }
    bool IsCalculating() const { return FIsCalculating; }
    bool IsUpdatingSite() const { return FIsUpdatingSite; }
    TWinControl* GetParentControl() const;
    bool SiteRemovable = true;

private:
    TcxGridSite* FSite = nullptr;
    TRect FClientBounds{};
    bool FIsCalculating = false;
    bool FIsUpdatingSite = false;
};

class TcxCustomGridViewInfoCacheItem : public TObject {
public:
    TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* AOwner, int AIndex) : Index(AIndex), Owner(AOwner) {}
    virtual void UnassignValues(bool) {}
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
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TcxCustomGridViewInfoCacheItem>> FItems;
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
    TcxCustomGridViewInfo* GetViewInfo() const { return FViewInfo; }
    TcxCustomGridView* GetGridView() const { return FViewInfo->GetGridView(); }
    TcxCustomGridController* GetController() const { return FViewInfo->GetController(); }
    bool IsParked() const { return GetLeft() == 30000; }
    TCursor GetCursorAt(int X, int Y) override;

protected:
    void Paint() override;
    void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TcxCustomGridViewInfo* FViewInfo;
};

// ---- cells ---------------------------------------------------------------------------

// Any cell of a grid: its bounds, text and look are taken once per
// calculation; it paints through a short-lived painter and answers hit tests.
class TcxCustomGridCellViewInfo : public TObject {
    LORVANE_CLASS(TcxCustomGridCellViewInfo, TObject)
public:
    TcxCustomGridCellViewInfo() = default;
    ~TcxCustomGridCellViewInfo() override = default;

    virtual void AfterCalculateBounds(TRect&) { FContentBoundsSet = FTextAreaBoundsSet = false; }
    virtual void CalculateContentBounds(TRect& R);
    virtual void CalculateTextAreaBounds(TRect& R) { R = GetContentBounds(); }
    virtual int CalculateHeight() { return Bounds.Height(); }
    virtual int CalculateWidth() { return Bounds.Width(); }
    virtual void DoCalculateParams();
    virtual TcxGridCellState GetState() { return State; }
    virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
    virtual TcxAlignmentVert GetAlignmentVert() { return vaTop; }
    virtual void GetBorderBounds(TcxBorder ABorder, TRect& R);
    virtual TColor GetBorderColor(TcxBorder) { return clDefault; }
    virtual TcxBorders GetBorders() { return TcxBorders{}; }
    virtual int GetBorderWidth(TcxBorder) { return 0; }
    virtual TcxCanvas* GetCanvas() = 0;
    virtual TcxControl* GetControl() { return nullptr; }
    virtual TClass GetHitTestClass() = 0;
    virtual bool GetHotTrack() { return false; }
    virtual bool GetMultiLine() { return false; }
    // Made for one paint and freed after it.
    virtual std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas);
    virtual bool GetShowEndEllipsis() { return false; }
    virtual void GetText(String& AText) { AText.clear(); }
    virtual void GetTextBounds(TRect& R);
    virtual int GetTextAttributes(bool AForPainting);
    virtual void GetViewParams(TcxViewParams&) {}
    virtual bool GetVisible() { return CellVisible; }
    virtual bool HasBackground() { return true; }
    virtual bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest);
    virtual void InitHitTest(TcxCustomGridHitTest* AHitTest) { AHitTest->ViewInfo = this; }
    virtual void SetHeight(int Value) { Bounds.bottom = Bounds.top + Value; }
    virtual void SetWidth(int Value) { Bounds.right = Bounds.left + Value; }
    virtual void StateChanged();
    virtual void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1);
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    virtual bool HasPoint(const TPoint& P) { return P.x >= Bounds.left && P.x < Bounds.right && P.y >= Bounds.top && P.y < Bounds.bottom; }
    virtual void Invalidate();
    virtual bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
    virtual void Paint(TcxCanvas* ACanvas);

    void CalculateParams();
    void Calculate(const TRect& R);
    const TRect& GetContentBounds();
    const TRect& GetTextAreaBounds();
    int TextHeight();
    int TextWidth();
    int TextHeightWithOffset();
    int TextWidthWithOffset();
    int GetBorderWidthIfSet(TcxBorder ABorder) { return Borders.Contains(ABorder) ? GetBorderWidth(ABorder) : 0; }
    TcxButtonState GetButtonState() { return GridCellStateToButtonState(GetState()); }
    void SetState(TcxGridCellState Value);
    void ResetParamsCalculated() { ParamsCalculated = false; }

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
    TcxViewParams Params;

private:
    bool FIsCalculatingParams = false;
    TRect FContentBounds{}, FTextAreaBounds{};
    bool FContentBoundsSet = false, FTextAreaBoundsSet = false;
};

class TcxCustomGridCellPainter : public TObject {
    LORVANE_CLASS(TcxCustomGridCellPainter, TObject)
public:
    TcxCustomGridCellPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
        : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
    virtual void DrawBackground();
    virtual void DrawBorder(TcxBorder ABorder);
    virtual void DrawBorders();
    virtual void DrawContent();
    virtual void DrawText();
    virtual bool NeedsPainting();
    virtual void DoPaint();
    void MainPaint();

    TcxCanvas* GetCanvas() const { return FCanvas; }
    TcxCustomGridCellViewInfo* GetViewInfo() const { return FViewInfo; }

private:
    TcxCanvas* FCanvas;
    TcxCustomGridCellViewInfo* FViewInfo;
};

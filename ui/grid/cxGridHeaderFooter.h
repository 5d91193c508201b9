#pragma once
// The bands around the rows of a table view: the column header, the group-by
// box, the footer and the row indicator. Header, box and footer hold one cell
// per column they show; each header cell keeps its width for one
// calculation, and under automatic column widths the header shares the view
// width among its cells.

#include <memory>
#include <vector>

#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableViewInfo.h"

struct TcxAutoWidthItem;
class TcxCustomGridRow;
class TcxGridColumn;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableView;
class TcxGridTableViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridItemContainerZone;

// Which band a column cell stands in; column hit tests carry it.
constexpr int ccnNone = 0;
constexpr int ccnCustomizationForm = 1;
constexpr int ccnHeader = 2;
constexpr int ccnGroupByBox = 3;
constexpr int ccnFooter = 4;

enum TcxGridIndicatorKind { gikNone = 0, gikFocused, gikEditing, gikInserting, gikSelected, gikFocusedSelected };

// ---- hit tests -------------------------------------------------------------------------
// What the bands answer under the mouse. The table controller acts on them.

class TcxCustomGridColumnHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxCustomGridColumnHitTest, TcxCustomGridViewHitTest)
public:
    TcxGridColumn* Column = nullptr;
    int ColumnContainerKind = ccnNone;
};

#define LORVANE_GRID_HIT_TEST(Name, Base, Code)                  \
    class Name : public Base {                                   \
        LORVANE_CLASS(Name, Base)                                \
    public:                                                      \
        int GetHitTestCode() const override { return Code; }    \
    };

LORVANE_GRID_HIT_TEST(TcxGridGroupByBoxHitTest, TcxCustomGridViewHitTest, 201)
LORVANE_GRID_HIT_TEST(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest, 204)
LORVANE_GRID_HIT_TEST(TcxGridFooterHitTest, TcxCustomGridViewHitTest, 205)
LORVANE_GRID_HIT_TEST(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest, 206)
LORVANE_GRID_HIT_TEST(TcxGridGroupFooterHitTest, TcxGridFooterHitTest, 207)
LORVANE_GRID_HIT_TEST(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest, 208)
LORVANE_GRID_HIT_TEST(TcxGridIndicatorHitTest, TcxCustomGridViewHitTest, 215)
LORVANE_GRID_HIT_TEST(TcxGridHeaderHitTest, TcxCustomGridViewHitTest, 217)
#undef LORVANE_GRID_HIT_TEST

// A press on a header (or a group-by box cell) may start moving its column.
class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
    LORVANE_CLASS(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest)
public:
    int GetHitTestCode() const override { return 202; }
    TClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
    LORVANE_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest)
public:
    int GetHitTestCode() const override { return 203; }
    TCursor Cursor() const override;
    TClass DragAndDropObjectClass() const override;
};

class TcxGridRowIndicatorHitTest : public TcxGridRecordHitTest {
    LORVANE_CLASS(TcxGridRowIndicatorHitTest, TcxGridRecordHitTest)
public:
    int GetHitTestCode() const override { return 213; }
    TCursor Cursor() const override;
    bool MultiSelect = false;
};

class TcxGridRowSizingEdgeHitTest : public TcxGridRecordHitTest {
    LORVANE_CLASS(TcxGridRowSizingEdgeHitTest, TcxGridRecordHitTest)
public:
    int GetHitTestCode() const override { return 214; }
    TCursor Cursor() const override;
    TClass DragAndDropObjectClass() const override;
};

// ---- column header cells ---------------------------------------------------------------

class TcxGridColumnContainerViewInfo;

// One piece inside a header cell: the sizing edge, the filter button, the
// sorting mark or the glyph.
class TcxGridColumnHeaderAreaViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxGridColumnHeaderAreaViewInfo, TcxCustomGridViewCellViewInfo)
public:
    explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo);

    // ---- virtual operations, in their order ----
    // Whether the area takes its room out of the caption's.
    virtual bool OccupiesSpace() { return true; }
    virtual void Calculate(const TRect& AHeaderBounds, TRect& ATextBounds);

    TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
    int GetHeight() override { return CalculateHeight(); }
    int GetWidth() override { return CalculateWidth(); }
    bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest) override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    using TcxCustomGridCellViewInfo::Calculate;

    TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo;
};

class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
    LORVANE_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
    using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
    bool OccupiesSpace() override { return false; }
    void Calculate(const TRect& AHeaderBounds, TRect& ATextBounds) override;
    using TcxCustomGridCellViewInfo::Calculate;
    int CalculateHeight() override { return 0; }
    int CalculateWidth() override { return 8; }
    TAlignment GetAlignmentHorz() override { return taRightJustify; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridColumnHeaderHorzSizingEdgeHitTest>(); }
    bool GetVisibleForPainting() override { return false; }
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

// Drops down the controller's list of the column's filter values.
class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo,
                                                public IcxGridFilterPopupOwner {
    LORVANE_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
    // Takes over, pressed, the open list of its column from the button a
    // layout has just freed.
    explicit TcxGridColumnHeaderFilterButtonViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo);
    int CalculateHeight() override;
    int CalculateWidth() override;
    TAlignment GetAlignmentHorz() override { return taRightJustify; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridColumnHeaderFilterButtonHitTest>(); }
    bool HotTrackOnCalculate() override { return true; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    bool DropDownWindowExists() override;
    IcxCustomGridPopup* GetDropDownWindow() override;
    // As wide as the whole header cell.
    void GetDropDownWindowOwnerBounds(TRect& R) override;

    // ---- the popup's owner ----
    TcxCustomGridTableItem* GetItem() override;
    // A layout frees the button under an open list; the list then waits for
    // its column's new button and closes at the layout's end only when the
    // column got none (TcxGridTableViewInfo::Calculate).
    bool ClosePopupWhenNilOwner() override { return !GridViewInfo->IsCalculating(); }
    void GetOwnerBounds(TRect& R) override { GetDropDownWindowOwnerBounds(R); }
    void PopupClosed() override { State = gcsNormal; }
};

class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
    LORVANE_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
    using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    TAlignment GetAlignmentHorz() override { return taRightJustify; }
    TClass GetHitTestClass() override { return nullptr; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
    LORVANE_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
    using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    TAlignment GetAlignmentHorz() override;
    TcxAlignmentVert GetAlignmentVert() override;
    TClass GetHitTestClass() override { return nullptr; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// One column's cell in the header; the group-by box and the footer use
// descendants.
class TcxGridColumnHeaderViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxGridColumnHeaderViewInfo, TcxCustomGridViewCellViewInfo)
public:
    TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer, TcxGridColumn* AColumn);
    ~TcxGridColumnHeaderViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual bool HasAreaAtLeft();
    virtual bool HasAreaAtRight();
    virtual void CalculateTextArea();
    virtual bool CalculateVisible(int ALeft, int AWidth);
    virtual bool HasFilterButton();
    virtual bool CanHorzSize();
    virtual bool CanPress() { return true; }
    virtual bool HasSortingMark();
    virtual void CheckWidth(int& AWidth);
    virtual void EnumAreaViewInfoClasses(std::vector<TClass>& AClasses);
    virtual int GetCellBorderWidth(TcxLookAndFeelPainterClass APainter);
    virtual int GetDataLeft() { return Bounds.right - GetRealWidth(); }
    virtual bool IsPressed();
    virtual int GetMaxWidth();
    virtual int GetMinWidth();
    virtual bool HasGlyph();

    // ---- the cell base's operations ----
    int CalculateHeight() override;
    int CalculateWidth() override;
    int GetCellHeightFor(TcxCustomGridViewInfo* AViewInfo, TcxLookAndFeelPainterClass APainter) override;
    bool GetMultiLine() override;
    bool GetMultiLinePainting() override;
    TAlignment GetAlignmentHorz() override;
    TcxAlignmentVert GetAlignmentVert() override;
    bool GetShowEndEllipsis() override;
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override { R = TextBounds; }
    void GetViewParams(TcxViewParams& AParams) override;
    TBitmap* GetBackgroundBitmap() override;
    TcxBorders GetBorders() override;
    int GetBorderWidth(TcxBorder ABorder) override;
    bool GetHotTrack() override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridColumnHeaderHitTest>(); }
    int GetWidth() override { return TcxCustomGridViewCellViewInfo::GetWidth() - BorderOverlap; }
    void SetWidth(int Value) override { Width = Value; }
    bool HasCustomDraw() override;
    bool DoCustomDraw(TcxCanvas* ACanvas) override;
    bool HasHint() override;
    void GetVisibleAreaBounds(TRect& R) override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    void DoOffset(int DX, int DY) override;
    void DoCalculateParams() override;
    int GetBestFitWidth() override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;

    TcxGridTableView* GetGridView() const;
    TcxGridTableViewInfo* GetTableViewInfo() const;
    // Bounds without the part that draws over the left neighbour's border.
    TRect GetRealBounds() const;
    int GetRealWidth();
    // The column keeps its width while the header shares the view width.
    bool KeepsWidthInAutoWidth();
    // The areas the cell's options ask for, once, after construction.
    void CreateAreas();
    void InitAutoWidthItem(TcxAutoWidthItem* AItem);
    int AreaCount() const { return static_cast<int>(AreaViewInfos.size()); }
    TcxGridColumnHeaderAreaViewInfo* GetArea(int Index) const { return AreaViewInfos.at(static_cast<size_t>(Index)).get(); }

    int BorderOverlap = 0;
    std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>> AreaViewInfos;
    TcxGridColumn* Column;
    TcxGridColumnContainerViewInfo* Container;
    bool HasLeftArea = false;
    bool HasRightArea = false;
    TcxAdjacentSides Neighbors;
    int RealWidth = 0;
    TRect TextBounds{};
    int Width = -1;
};

class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
    LORVANE_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
public:
    using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
    int CalculateHeight() override;
};

class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
    LORVANE_CLASS(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo)
public:
    using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;

    // ---- virtual operations, in their order ----
    virtual int GetSummaryItemIndex();

    bool GetVisible() override { return GetSummaryItemIndex() != -1; }
    bool GetVisibleForHitTest() override { return true; }
    void GetText(String& AText) override;
    TAlignment GetAlignmentHorz() override;
    TBitmap* GetBackgroundBitmap() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TcxBorders GetBorders() override { return cxBordersAll; }
    int GetBorderWidth(TcxBorder ABorder) override;
    int GetCellBorderWidth(TcxLookAndFeelPainterClass APainter) override;
    bool HasFocusRect() override { return false; }
    bool CanPress() override { return false; }
    bool IsPressed() override { return false; }
    void EnumAreaViewInfoClasses(std::vector<TClass>&) override {}
    void AfterCalculateBounds(TRect& ABounds) override;
    int GetBestFitWidth() override;
    bool HasCustomDraw() override;
    bool DoCustomDraw(TcxCanvas* ACanvas) override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridFooterCellHitTest>(); }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;
};

class TcxGridRowFooterViewInfo;

// One cell of a group footer: the footer-placed group summary of its column
// for the group the footer closes.
class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
    LORVANE_CLASS(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo)
public:
    using TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo;
    int GetSummaryItemIndex() override;
    void GetText(String& AText) override;
    void GetViewParams(TcxViewParams& AParams) override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridGroupFooterCellHitTest>(); }
    TcxGridRowFooterViewInfo* GetFooter() const;
};

// ---- containers ------------------------------------------------------------------------

class TcxGridColumnContainerViewInfo : public TcxCustomGridPartViewInfo {
    LORVANE_CLASS(TcxGridColumnContainerViewInfo, TcxCustomGridPartViewInfo)
public:
    explicit TcxGridColumnContainerViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxGridColumnContainerViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual int CalculateItemHeight();
    virtual bool GetItemMultiLine() { return false; }
    virtual TcxGridColumn* GetColumn(int Index) = 0;
    virtual int GetColumnCount() = 0;
    virtual int GetColumnMinWidth(TcxGridColumn* AColumn);
    virtual TcxAdjacentSides GetColumnNeighbors(TcxGridColumn*) { return TcxAdjacentSides{}; }
    virtual int GetColumnWidth(TcxGridColumn* AColumn);
    virtual TClass GetItemClass() { return ClassOf<TcxGridColumnHeaderViewInfo>(); }
    virtual bool GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo*) { return false; }
    virtual void GetItemsAreaBounds(TRect& R) { R = Bounds; }
    virtual TcxCustomGridHitTest* GetItemHitTest(const TPoint& P);
    virtual int GetKind() = 0;
    virtual void GetZoneBounds(TRect& R);
    // Where a column dragged to P goes in, owned by the caller; nullptr
    // outside the zone or while the container is hidden.
    virtual TcxGridItemContainerZone* GetZone(const TPoint& P);

    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    void DoOffset(int DX, int DY) override;
    void BeforeRecalculation() override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

    // The width of a cell's frame line, for the default cell height.
    virtual int GetItemBorderWidth();

    TcxGridTableView* GetGridView() const;
    TcxGridTableViewInfo* GetGridTableViewInfo() const;
    TcxGridColumnHeaderViewInfo* CreateItem(TcxGridColumn* AColumn);
    int Count() { return GetColumnCount(); }
    // Made on first use for its index.
    TcxGridColumnHeaderViewInfo* GetItem(int Index);
    TcxGridColumnHeaderViewInfo* FindItem(TcxGridColumn* AColumn);
    int GetItemHeight();
    // Whether the column stands at the rows' left edge, where the level
    // indents widen its cell.
    bool IsAtLeftEdge(TcxGridColumn* AColumn);

    int ItemHeight = -1;
    std::vector<std::unique_ptr<TcxGridColumnHeaderViewInfo>> Items;
};

class TcxGridHeaderViewInfo;

class TcxGridHeaderViewInfoSpecific : public TObject {
    LORVANE_CLASS(TcxGridHeaderViewInfoSpecific, TObject)
public:
    using TCreateArg = TcxGridHeaderViewInfo*;
    explicit TcxGridHeaderViewInfoSpecific(TcxGridHeaderViewInfo* AContainer) : Container(AContainer) {}
    virtual int GetItemHeight();
    virtual int GetHeight() { return GetItemHeight(); }
    TcxGridHeaderViewInfo* Container;
};

class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
    LORVANE_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)
public:
    explicit TcxGridHeaderViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxGridHeaderViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void AddIndicatorItem(class TcxGridIndicatorViewInfo* AIndicator, int ATop);
    virtual void CalculateAutoWidths();
    virtual void CheckAutoWidths();
    virtual void CalculateColumnHeaders();
    virtual bool IsAutoWidth();
    virtual bool DrawBackground(TcxCanvas* ACanvas, const TRect& R);
    virtual TBitmap* GetHeaderBitmap();
    virtual bool CalculatesWhenHidden() { return true; }
    virtual bool IsHeightAssigned();

    // ---- the part's and container's operations ----
    TcxGridPartAlignment GetAlignment() override { return gpaTop; }
    bool IsScrollable() override { return true; }
    bool GetVisible() override;
    int CalculateHeight() override;
    int CalculateWidth() override;
    void CalculateInvisible() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TBitmap* GetBackgroundBitmap() override { return GetHeaderBitmap(); }
    int CalculateItemHeight() override;
    bool GetItemMultiLine() override;
    bool GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo* AItem) override;
    TcxGridColumn* GetColumn(int Index) override;
    int GetColumnCount() override;
    TcxAdjacentSides GetColumnNeighbors(TcxGridColumn* AColumn) override;
    int GetKind() override { return ccnHeader; }
    void GetZoneBounds(TRect& R) override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridHeaderHitTest>(); }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;
    void DoOffset(int DX, int DY) override;

    // Every column's Width becomes what its cell shows now.
    void ApplyWidthsToColumns();

    std::unique_ptr<TcxGridHeaderViewInfoSpecific> Specific;

private:
    bool FWidthsChecked = false;
};

class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
    LORVANE_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)
public:
    explicit TcxGridGroupByBoxViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);

    TcxGridPartAlignment GetAlignment() override { return gpaTop; }
    bool IsFullWidth() override { return true; }
    bool GetVisible() override;
    int CalculateHeight() override;
    int CalculateWidth() override;
    int CalculateItemHeight() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TBitmap* GetBackgroundBitmap() override;
    TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override;
    TcxGridColumn* GetColumn(int Index) override;
    int GetColumnCount() override;
    TClass GetItemClass() override { return ClassOf<TcxGridGroupByBoxColumnHeaderViewInfo>(); }
    int GetColumnWidth(TcxGridColumn* AColumn) override;
    int GetKind() override { return ccnGroupByBox; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridGroupByBoxHitTest>(); }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;

    // The two rectangles joining cell AIndex to the next one.
    void GetConnectorRects(int AIndex, TRect& AVertical, TRect& AHorizontal);
};

class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
    LORVANE_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)
public:
    using TcxGridHeaderViewInfo::TcxGridHeaderViewInfo;

    // ---- virtual operations, in their order ----
    virtual void CalculateCell(int AIndex);
    virtual void GetCellsAreaBounds(TRect& R);
    virtual int GetFooterCellHeight(int AIndex);
    virtual int GetFooterCellLeft(int AIndex);
    virtual int GetFooterCellTop(int AIndex);
    virtual void GetFooterSeparatorBounds(TRect& R);
    virtual int GetFooterSeparatorWidth();
    virtual bool HasFooterSeparator() { return true; }
    virtual bool IsCellColumnVisible(int AIndex);

    TcxGridPartAlignment GetAlignment() override { return gpaBottom; }
    bool GetVisible() override;
    int CalculateHeight() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TBitmap* GetBackgroundBitmap() override;
    TcxBorders GetBorders() override;
    int GetBorderWidth(TcxBorder ABorder) override;
    bool IsAutoWidth() override { return false; }
    bool IsHeightAssigned() override { return false; }
    bool CalculatesWhenHidden() override { return false; }
    bool GetItemMultiLine() override;
    int CalculateItemHeight() override;
    int GetItemBorderWidth() override;
    int GetColumnWidth(TcxGridColumn* AColumn) override;
    TClass GetItemClass() override { return ClassOf<TcxGridFooterCellViewInfo>(); }
    int GetBorderWidthIfSetBy(TcxBorder ABorder);
    void GetItemsAreaBounds(TRect& R) override;
    int GetKind() override { return ccnFooter; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridFooterHitTest>(); }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void CalculateColumnHeaders() override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;
    void DoOffset(int DX, int DY) override;
};

class TcxGridRowFootersViewInfo;

// A group footer under a row: the footer's cells for the group it closes,
// indented to that group's level and as wide as the rows less the indent.
// It lies with its row, not among the view's bands.
class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
    LORVANE_CLASS(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo)
public:
    TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AFooters, int AIndex);

    // ---- virtual operations, in their order ----
    virtual int GetIndentLevel();

    bool IsPart() override { return false; }
    bool GetVisible() override { return true; }
    bool HasFooterSeparator() override { return false; }
    int CalculateWidth() override;
    void GetViewParams(TcxViewParams& AParams) override;
    int GetColumnWidth(TcxGridColumn* AColumn) override;
    TClass GetItemClass() override { return ClassOf<TcxGridRowFooterCellViewInfo>(); }
    TClass GetHitTestClass() override { return ClassOf<TcxGridGroupFooterHitTest>(); }
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;

    TcxCustomGridRowViewInfo* GetRowViewInfo() const;
    // The grouping level whose summaries the footer shows.
    int GetGroupLevel();
    int GetIndent();

    TcxGridRowFootersViewInfo* Footers;
    int Index;
};

// The group footers of one row, stacked under its content, the innermost
// group's first.
class TcxGridRowFootersViewInfo : public TObject {
    LORVANE_CLASS(TcxGridRowFootersViewInfo, TObject)
public:
    using TCreateArg = TcxCustomGridRowViewInfo*;
    explicit TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo);
    ~TcxGridRowFootersViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void ResetViewParams();
    virtual void Calculate(int ALeft, int ATop);
    virtual int CalculateHeight();
    virtual TClass GetItemClass() { return ClassOf<TcxGridRowFooterViewInfo>(); }
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    virtual void Offset(int DX, int DY);

    void Paint(TcxCanvas* ACanvas);
    // The widest any footer needs the column's cell.
    int GetMaxItemBestFitWidth(int AColumnIndex);
    int GetHeight();
    int Count() const { return static_cast<int>(Items.size()); }
    TcxGridRowFooterViewInfo* GetItem(int AIndex) const { return Items.at(static_cast<size_t>(AIndex)).get(); }
    // The footer made for a group footer index; nil when the row has none.
    TcxGridRowFooterViewInfo* FindItem(int AFooterIndex) const;

    TcxCustomGridRowViewInfo* RowViewInfo;
    int Height = -1;
    std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>> Items;
};

// ---- indicator -------------------------------------------------------------------------

class TcxGridIndicatorViewInfo;

class TcxCustomGridIndicatorItemViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxGridIndicatorViewInfo*;
    explicit TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AIndicatorViewInfo);
    ~TcxCustomGridIndicatorItemViewInfo() override;

    int CalculateWidth() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridIndicatorHitTest>(); }
    bool HasCustomDraw() override;
    bool DoCustomDraw(TcxCanvas* ACanvas) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    TcxGridTableView* GetGridView() const;

    TcxGridIndicatorViewInfo* IndicatorViewInfo;
};

class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
    LORVANE_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
    explicit TcxGridIndicatorHeaderItemViewInfo(TcxGridIndicatorViewInfo* AIndicatorViewInfo);
    // Lets go of the popup while this class still answers which one it is.
    ~TcxGridIndicatorHeaderItemViewInfo() override { BeforeDestruction(); }
    virtual bool HasQuickCustomization();
    int CalculateHeight() override { return 0; }
    void GetViewParams(TcxViewParams& AParams) override;
    bool GetHotTrack() override { return HasQuickCustomization(); }
    // Like a header's filter button it drops its list only when pressed hot;
    // a press that focuses the grid lays the view out again under the
    // mouse, and the new item must be as hot as the one the pointer entered.
    bool HotTrackOnCalculate() override { return true; }
    bool HasHint() override { return HasQuickCustomization(); }
    bool IsHintForText() override { return false; }
    bool IsHintMultiLine() override { return false; }
    void GetText(String& AText) override;
    void GetHintAreaBounds(TRect& R) override { R = Bounds; }
    void GetHintTextRect(const TPoint&, TRect& R) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    // The controller's check list of the columns to show.
    bool DropDownWindowExists() override;
    IcxCustomGridPopup* GetDropDownWindow() override;
    // A layout made while the list is open takes it over, still pressed,
    // from the item it replaces: the list stays open meanwhile.
    bool ClosePopupWhenNilOwner() override { return false; }
};

class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
    LORVANE_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
    using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
    ~TcxGridIndicatorRowItemViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual TcxGridIndicatorKind GetIndicatorKind();
    virtual void GetSizingEdgeBounds(TRect& R);

    int CalculateHeight() override { return 0; }
    TBitmap* GetBackgroundBitmap() override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridRowIndicatorHitTest>(); }
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

    TcxCustomGridRowViewInfo* RowViewInfo = nullptr;
};

class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
    LORVANE_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
    using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
    virtual void GetBordersBounds(TRect& R);
    virtual void GetSeparatorBounds(TRect& R);
    int CalculateHeight() override { return 0; }
    TBitmap* GetBackgroundBitmap() override;
    TcxBorders GetBorders() override;
    int GetBorderWidth(TcxBorder ABorder) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridIndicatorViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxGridIndicatorViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxCustomGridTableViewInfo*;
    explicit TcxGridIndicatorViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxGridIndicatorViewInfo() override;

    bool GetVisible() override;
    int CalculateWidth() override;
    int GetWidth() override { return CalculateWidth(); }
    int CalculateHeight() override;
    TBitmap* GetBackgroundBitmap() override;
    void GetViewParams(TcxViewParams& AParams) override;
    TClass GetHitTestClass() override { return ClassOf<TcxGridIndicatorHitTest>(); }
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;
    void DoOffset(int DX, int DY) override;

    TcxCustomGridIndicatorItemViewInfo* AddItem(TClass AItemClass);
    TcxCustomGridIndicatorItemViewInfo* AddItem(int ATop, int AHeight, TClass AItemClass);
    TcxGridIndicatorRowItemViewInfo* AddRowItem(TcxCustomGridRowViewInfo* ARowViewInfo);
    void CalculateRowItem(TcxGridIndicatorRowItemViewInfo* AItem, TcxCustomGridRowViewInfo* ARowViewInfo);
    void GetRowItemBounds(TcxCustomGridRecord* ARecord, TRect& R);
    void RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem);
    TcxGridTableView* GetGridView() const;
    TcxGridTableViewInfo* GetTableViewInfo() const;
    int ItemCount() const { return static_cast<int>(Items.size()); }

    // Owned; freed from the last to the first.
    std::vector<TcxCustomGridIndicatorItemViewInfo*> Items;
};

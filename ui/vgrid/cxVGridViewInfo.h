/*
 * Lays out a vertical grid and then paints it from the stored result. A grid-wide view info keeps
 * the shown rows, shared widths and line lists, and each row has its own view info that pairs a
 * header with a list of value cells. A layout pass hands the grid-wide object down to the rows and
 * their headers, which fill in rectangles, colours and lines. Style-dependent choices go through a
 * calc helper, so the row classes need not know which paint style is in use. The painter's methods
 * take the finished row, header, caption or cell objects as arguments.
 */
#pragma once
// How the vertical grid turns its rows into rectangles and paints them: the
// shown rows, the widths of the header and value columns and of the bands,
// each drawn row's header (indent cells, expand button, captions) and value
// cells, the grid lines, and the two paint styles that colour all of it.

#include <memory>
#include <vector>

#include "ui/vgrid/container/cxVGridUtils.h"
#include "ui/vgrid/cxVGrid.h"

class TcxvgCustomViewInfo;
class TcxvgScroller;
class TcxCustomRowViewInfo;

// ---- value cells and captions ----------------------------------------------------------------

// One editor of one row for one record.
class TcxRowValueInfo : public TcxEditCellViewInfo {
    LORVANE_CLASS(TcxRowValueInfo, TcxEditCellViewInfo)
public:
    explicit TcxRowValueInfo(TObject* AOwner) : TcxEditCellViewInfo(AOwner) {}
    TRect FocusRect{};
    TcxCustomRow* Row = nullptr;
    // Together with RecordIndex this tells the cells of one row apart: a row with several editors
    // has several cells for the same record.
    int CellIndex = 0;
    int RecordIndex = 0;

    void Calculate() override;
    TcxEditButtonTransparency GetButtonTransparency() override;
    void GetDisplayValue(Variant& Value) override;
    void GetViewParams(TcxViewParams& Params) override;
    bool IsFocused() override;
    // Answers from the stored field, so RecordIndex must be set before anything asks the cell for
    // its record.
    int GetRecordIndex() override { return RecordIndex; }
    TColor GetSelectedTextColor() override;
    TColor GetSelectedBkColor() override;
    bool IsAutoHeight() override;
};

// The value cells of one row; the cells themselves belong to the grid's
// view info, which this list asks to make and drop them.
class TcxValueInfoList {
public:
    explicit TcxValueInfoList(TcxvgCustomViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
    // Dropping the cells goes through the view info, so the view info must still be alive when the
    // list is destroyed.
    ~TcxValueInfoList() { TrimTo(0); }
    // Copying is barred because two lists holding the same cell pointers would each drop them on
    // destruction.
    TcxValueInfoList(const TcxValueInfoList&) = delete;
    TcxValueInfoList& operator=(const TcxValueInfoList&) = delete;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    // There is no range check, and a negative Index turns into a huge size_t, so callers must stay
    // within 0 to GetCount() - 1.
    TcxRowValueInfo* GetItem(int Index) const { return FItems[static_cast<size_t>(Index)]; }
    // Drops the cells past the first N.
    void TrimTo(int N);
    // Every cell already held moves one place back, so older cells gather at the tail, where
    // TrimTo cuts. With A and B held, inserting C gives C, A, B, and TrimTo(1) then keeps only C.
    // Positions remembered from before the call no longer match.
    void InsertFront(TcxRowValueInfo* Cell) { FItems.insert(FItems.begin(), Cell); }
    void MoveToFront(int Index);

private:
    TcxvgCustomViewInfo* FViewInfo;
    // Plain pointers: erasing an entry here does not free the cell, which has to be dropped
    // through the view info as well.
    std::vector<TcxRowValueInfo*> FItems;
};

// A caption of a row header: its text, image and where they go.
class TcxRowCaptionInfo : public TPersistent, public IcxHotTrackHintElement {
    LORVANE_CLASS(TcxRowCaptionInfo, TPersistent)
public:
    explicit TcxRowCaptionInfo(TcxvgCustomViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
    ~TcxRowCaptionInfo() override;
    String Caption;
    TRect CaptionRect{};
    TRect CaptionTextRect{};
    bool Focused = false;
    // Positions in an image list count from 0, so -1 means that no image is chosen.
    int ImageIndex = -1;
    TRect ImageRect{};
    // Borrowed from its owner; the caption only points at the list and must not free it.
    TCustomImageList* Images = nullptr;
    TcxCustomRow* Row = nullptr;
    int RowCellIndex = 0;
    TcxViewParams ViewParams;
    unsigned TextFlags = 0;

    // The row's Hint, or for a multi-editor row the Hint of the editor
    // whose caption holds P.
    String GetHintText(const TPoint& P);
    // Overwrites the incoming point with the caption's top left corner, so the hint is placed by
    // the caption and not by the mouse.
    void GetHintPoint(TPoint& P) override { P = TPoint{CaptionRect.left, CaptionRect.top}; }
    bool NeedShowHint(TcxCanvas* Canvas, const TPoint& P, bool& PlaceBelowCursor, TRect& HintRect, bool& IsMultiLine,
                      String& HintText) override;
    // The caption keeps no hot state, so mouse movement changes nothing here.
    void UpdateHotTrackState(const TPoint&) override {}

private:
    TcxvgCustomViewInfo* FViewInfo;
};

// ---- row headers ------------------------------------------------------------------------------

class TcxCustomRowHeaderInfo : public TObject {
    LORVANE_CLASS(TcxCustomRowHeaderInfo, TObject)
public:
    explicit TcxCustomRowHeaderInfo(TcxCustomRow* ARow) : Row(ARow) {}
    ~TcxCustomRowHeaderInfo() override;

    // The header owns its captions, so a raw caption pointer taken from here is good only until
    // the vector is cleared or the header goes.
    std::vector<std::unique_ptr<TcxRowCaptionInfo>> CaptionsInfo;
    TIndentInfoList CategoryIndents;
    TRect FocusRect{};
    TLineInfoList LinesInfo;
    TIndentInfoList RowIndents;
    bool Transparent = false;
    // Null after construction, because the constructor receives only the row; the view info
    // arrives as an argument of Calc. Code that needs it must run after that.
    TcxvgCustomViewInfo* ViewInfo = nullptr;
    TRect ButtonRect{};
    TColor ButtonColor = clWindow;
    bool Focused = false;
    TRect HeaderCellsRect{};
    TRect HeaderRect{};
    TRect IndentBounds{};
    TcxViewParams IndentViewParams;
    TcxCustomRow* Row;
    TcxViewParams ViewParams;

    // Not virtual: row kinds change the outcome by overriding the virtual steps below, not by
    // replacing this entry point. NextRow is passed because the lines and indents of a header
    // depend on the row that follows it.
    void Calc(const TRect& AHeaderRect, TcxvgCustomViewInfo* AViewInfo, bool Flag, TcxCustomRow* NextRow);
    // Appends an indent cell and the paint style's lines for it.
    void AddIndent(const TRect& R, bool IsCategory, bool NotLast, bool NextNotDeeper, const TcxViewParams& Params);

    virtual void AddBottomLine(const TRect& R);
    virtual void AddBottomLines();
    virtual void AddRightLine(const TRect& R);
    virtual void CalcIndents(TcxCustomRow* NextRow, bool Flag);
    virtual void CalcCaptionsInfo();
    virtual void CalcViewParams(bool Flag);
    // Virtual because a subclass may keep more lists of its own; an override has to empty those as
    // well as the base ones, or a recalculated header would mix old and new entries.
    virtual void Clear();
    virtual void CalcExpandButtonRect();
    virtual int GetButtonAreaWidth();
    // Returns a copy, so a caller may alter the result without touching the header's own
    // ViewParams.
    virtual TcxViewParams GetCaptionViewParams() { return ViewParams; }
    virtual TColor GetButtonColor() { return clWindow; }
    // The empty rectangle means no focus frame around the header as a whole; category headers
    // replace this with a real one.
    virtual TRect GetFocusRect() { return TRect{}; }
    virtual bool IsCategory() const { return false; }
    virtual int GetIndentsRight();

protected:
    bool HasExpandButton();
    TcxRowCaptionInfo* CreateCaptionInfo(TcxCaptionRowProperties* Properties, const TRect& R);
};

// Category headers differ from editor headers in their lines, captions, colours, button place and
// focus frame, so nearly every drawing-related step is replaced. The order in which the steps run
// stays with the base class.
class TcxCategoryRowHeaderInfo : public TcxCustomRowHeaderInfo {
    LORVANE_CLASS(TcxCategoryRowHeaderInfo, TcxCustomRowHeaderInfo)
public:
    using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
    void AddBottomLine(const TRect& R) override;
    void AddRightLine(const TRect& R) override;
    void CalcCaptionsInfo() override;
    void CalcViewParams(bool Flag) override;
    void CalcExpandButtonRect() override;
    TColor GetButtonColor() override;
    TRect GetFocusRect() override;
    bool IsCategory() const override { return true; }
    int GetIndentsRight() override;
};

// Adds no behaviour: a row with a single editor is the case the base class already handles. The
// separate type keeps the row kinds apart at run time.
class TcxEditorRowHeaderInfo : public TcxCustomRowHeaderInfo {
    LORVANE_CLASS(TcxEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
public:
    using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
};

// Describes how one separator looks, not where it lies; the places are kept in separate rectangle
// lists, so one description serves all the gaps of a header.
struct TSeparatorInfo {
    int Width = 0;
    TSeparatorKind Kind = skVertLine;
    String Caption;
    unsigned TextFlags = 0;
    TcxViewParams ViewParams;
};

class TcxMultiEditorRowHeaderInfo : public TcxCustomRowHeaderInfo {
    LORVANE_CLASS(TcxMultiEditorRowHeaderInfo, TcxCustomRowHeaderInfo)
public:
    using TcxCustomRowHeaderInfo::TcxCustomRowHeaderInfo;
    // Separators of the header only. The value area has its own list in TcxMultiEditorRowViewInfo,
    // since the two areas are laid out over different bounds.
    TcxRectList SeparatorRects;
    TSeparatorInfo SeparatorInfo;
    void CalcCaptionsInfo() override;
    void Clear() override;
    virtual void CalcSeparatorWidth();
    virtual void CalcSeparatorViewParams();
};

// ---- row view infos ---------------------------------------------------------------------------

class TcxCustomRowViewInfo : public TObject {
    LORVANE_CLASS(TcxCustomRowViewInfo, TObject)
public:
    explicit TcxCustomRowViewInfo(TcxCustomRow* ARow);
    ~TcxCustomRowViewInfo() override;

    // Starts at -1, as does BandRowIndex, which is no valid place in a list counted from 0. A row
    // keeps these values until a layout puts it in a band.
    int BandIndex = -1;
    int BandRowIndex = -1;
    int CalculatedHeight = 0;
    std::unique_ptr<TcxCustomRowHeaderInfo> HeaderInfo;
    TcxCustomRow* Row;
    TRect RowRect{};
    // Resetting this pointer also removes the row's cells from the grid's view info, through the
    // list's destructor.
    std::unique_ptr<TcxValueInfoList> ValuesInfo;
    TRect ValuesRect{};
    TcxvgCustomViewInfo* ViewInfo = nullptr;

    void Calc(const TRect& ARowRect, TcxvgCustomViewInfo* AViewInfo, TcxCustomRow* NextRow);
    void Recalculate();
    void RecordChanged(int RecordIndex);
    TcxRowValueInfo* GetValueInfo(TcxCustomEditorRowProperties* Properties, int CellIndex, int RecordIndex);
    // R is taken by value, so the method can shift its edges without changing the caller's
    // rectangle.
    void AddValueLines(TRect R, bool IsLast);
    // Every value cell goes; the row draws none until calculated again.
    void ClearValues();

    // Pure, as each kind of row fills its value area differently: one cell per record, several per
    // record, or none for a category.
    virtual void CalcValuesInfo() = 0;
    virtual void CalcRowHeaderInfo(TcxCustomRow* NextRow);
    virtual void AddFocusLines(TcxCustomRow* NextRow);
    virtual int CalculateAutoHeight(int RecordIndex, int Width, TcxvgCustomViewInfo* AViewInfo);
    // A subclass can name another cell class here, which must descend from TcxRowValueInfo because
    // the lists store that type.
    virtual TClass GetValueInfoClass() const { return ClassOf<TcxRowValueInfo>(); }

protected:
    void EnsureValueList(TcxvgCustomViewInfo* AViewInfo);
    // Gives a position in ValuesInfo, not a cell. Use it at once, since InsertFront shifts every
    // position.
    int FindValueInfo(int CellIndex, int RecordIndex) const;
};

class TcxCategoryRowViewInfo : public TcxCustomRowViewInfo {
    LORVANE_CLASS(TcxCategoryRowViewInfo, TcxCustomRowViewInfo)
public:
    using TcxCustomRowViewInfo::TcxCustomRowViewInfo;
    // A category row has no values, so the step is left empty and its value list gets no cells
    // from it.
    void CalcValuesInfo() override {}
    void CalcRowHeaderInfo(TcxCustomRow* NextRow) override;
};

class TcxEditorRowViewInfo : public TcxCustomRowViewInfo {
    LORVANE_CLASS(TcxEditorRowViewInfo, TcxCustomRowViewInfo)
public:
    using TcxCustomRowViewInfo::TcxCustomRowViewInfo;
    void CalcValuesInfo() override;
    int CalculateAutoHeight(int RecordIndex, int Width, TcxvgCustomViewInfo* AViewInfo) override;
};

class TcxMultiEditorRowViewInfo : public TcxCustomRowViewInfo {
    LORVANE_CLASS(TcxMultiEditorRowViewInfo, TcxCustomRowViewInfo)
public:
    using TcxCustomRowViewInfo::TcxCustomRowViewInfo;
    // Separators between the value cells, apart from the list of the same name in the header info.
    TcxRectList SeparatorRects;
    void CalcValuesInfo() override;
    int CalculateAutoHeight(int RecordIndex, int Width, TcxvgCustomViewInfo* AViewInfo) override;
    void AddEmptyRowLines();
    // The editors' rectangles across R, SeparatorWidth apart; empty without editors.
    static void GetEditorRects(TcxCustomMultiEditorRow* ARow, const TRect& R, int SeparatorWidth,
                               std::vector<TRect>& Rects, TcxRowValueInfo* = nullptr);
    // Serves both the header and the value area: IsHeader says which one is meant, Target is the
    // list to fill, and EditorRects supplies the edges between which the gaps lie. Three editors
    // leave two gaps, and one editor leaves none.
    static void CalcSeparators(TcxvgCustomViewInfo* AViewInfo, TcxCustomRowHeaderInfo* Header, bool IsHeader,
                               TcxRectList& Target, const TRect& Bounds, const std::vector<TRect>& EditorRects,
                               TSeparatorKind Kind);
};

// ---- paint styles ----------------------------------------------------------------------------

class TcxvgCustomPaintStyleCalcHelper : public TObject {
    LORVANE_CLASS(TcxvgCustomPaintStyleCalcHelper, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxvgCustomPaintStyleCalcHelper(TObject* AViewInfo);

    // The view info keeps its line brushes in unique_ptr, so an override must return a newly made
    // brush that the caller may delete, not a shared one.
    virtual TBrush* CreateHorzLineBrush();
    virtual TBrush* CreateVertLineBrush();
    virtual TColor GetBandBorderColor();
    // The divider takes its space from the row width, so a style that draws it with more lines
    // must report the larger width here too.
    virtual int GetDividerWidth() { return 1; }
    virtual int GetIndentWidth();
    virtual void AddHeaderBottomLines(TcxCustomRowHeaderInfo* Header) = 0;
    virtual void AddDividerLine(TLineInfoList& List, const TRect& R, bool Marked, TColor Color);
    virtual void AddIndentLines(TcxCustomRowHeaderInfo* Header, const TRect& R, bool NotLast, bool NextNotDeeper,
                                bool IsCategory, const TcxViewParams& Params) = 0;
    // No focus lines by default; the 3D style is the one that adds them.
    virtual void AddRowFocusLines(TcxCustomRowViewInfo*, TcxCustomRow*) {}
    virtual void CalcRowsUpdateRect(TcxCustomRow* Row1, TcxCustomRow* Row2, TRect& R) = 0;
    virtual TColor GetCategoryColor();
    // An empty rectangle means that the style frames no focused category; the .NET style overrides
    // this.
    virtual TRect GetCategoryFocusRect(TcxCustomRowHeaderInfo*) { return TRect{}; }
    virtual TColor GetCategoryTextColor() = 0;
    virtual TColor GetContentColor(bool Focused) = 0;
    virtual TColor GetContentTextColor() = 0;
    virtual TColor GetHeaderColor() = 0;
    virtual TColor GetHeaderTextColor() = 0;
    virtual void GetIndentViewParams(TcxCustomRow* Row, TcxCustomRow* LevelRow, TcxViewParams& Params) = 0;
    virtual bool ShowValueFocusRect() { return true; }

protected:
    TcxLookAndFeelPainterClass LF();
    // Borrowed, like FGrid: the view info owns this helper through CalcHelper, so the helper must
    // not delete either of them.
    TcxvgCustomViewInfo* FViewInfo;
    TcxCustomVerticalGrid* FGrid;
};

class TcxvgDotNetStyleCalcHelper : public TcxvgCustomPaintStyleCalcHelper {
    LORVANE_CLASS(TcxvgDotNetStyleCalcHelper, TcxvgCustomPaintStyleCalcHelper)
public:
    using TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper;
    void AddHeaderBottomLines(TcxCustomRowHeaderInfo* Header) override;
    void AddIndentLines(TcxCustomRowHeaderInfo* Header, const TRect& R, bool NotLast, bool NextNotDeeper,
                        bool IsCategory, const TcxViewParams& Params) override;
    void CalcRowsUpdateRect(TcxCustomRow* Row1, TcxCustomRow* Row2, TRect& R) override;
    TRect GetCategoryFocusRect(TcxCustomRowHeaderInfo* Header) override;
    TColor GetCategoryTextColor() override { return clGrayText; }
    TColor GetContentColor(bool Focused) override;
    TColor GetContentTextColor() override;
    TColor GetHeaderColor() override;
    TColor GetHeaderTextColor() override;
    void GetIndentViewParams(TcxCustomRow* Row, TcxCustomRow* LevelRow, TcxViewParams& Params) override;
};

// Marks the focused row by lines instead of a frame: AddRowFocusLines collects them,
// ShowValueFocusRect turns the frame in the cell off, and TcxStyle3DPainter draws them. Change
// these three together, or the focus may show twice or not at all.
class TcxvgStyle3DCalcHelper : public TcxvgCustomPaintStyleCalcHelper {
    LORVANE_CLASS(TcxvgStyle3DCalcHelper, TcxvgCustomPaintStyleCalcHelper)
public:
    using TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper;
    TBrush* CreateHorzLineBrush() override;
    TBrush* CreateVertLineBrush() override;
    // One pixel wider than the default, so a row has one pixel less to share between header and
    // values than in a style that keeps 1.
    int GetDividerWidth() override { return 2; }
    void AddHeaderBottomLines(TcxCustomRowHeaderInfo* Header) override;
    void AddDividerLine(TLineInfoList& List, const TRect& R, bool Marked, TColor Color) override;
    // This style draws no lines between indent cells. The body is still needed, because the base
    // method is pure and the class could not be created without it.
    void AddIndentLines(TcxCustomRowHeaderInfo*, const TRect&, bool, bool, bool, const TcxViewParams&) override {}
    void AddRowFocusLines(TcxCustomRowViewInfo* RowViewInfo, TcxCustomRow* NextRow) override;
    void CalcRowsUpdateRect(TcxCustomRow* Row1, TcxCustomRow* Row2, TRect& R) override;
    TColor GetCategoryTextColor() override;
    TColor GetContentColor(bool Focused) override;
    TColor GetContentTextColor() override { return clNavy; }
    TColor GetHeaderColor() override;
    TColor GetHeaderTextColor() override;
    void GetIndentViewParams(TcxCustomRow* Row, TcxCustomRow* LevelRow, TcxViewParams& Params) override;
    bool ShowValueFocusRect() override { return false; }
};

// ---- the grid's layout -------------------------------------------------------------------------

class TcxvgCustomViewInfo : public TcxCustomControlViewInfo {
    LORVANE_CLASS(TcxvgCustomViewInfo, TcxCustomControlViewInfo)
public:
    explicit TcxvgCustomViewInfo(TObject* AControl);
    ~TcxvgCustomViewInfo() override;

    // Follows RowMinHeight, which is 0 until a calculation sets it, so the answer means nothing
    // before then.
    int GetDefaultEditHeight() override { return RowMinHeight; }
    void CalculateCells() override;
    void UpdateSelectionParams() override;

    // ---- what a calculation fills ----
    TColor BandBorderColor = clBtnFace;
    int BandMinWidth = 0;
    int BandsInterval = 2;
    int ExpandButtonSize = 0;
    // Must exist before any step that asks for a colour, a width or a line, as those questions are
    // passed on to it.
    std::unique_ptr<TcxvgCustomPaintStyleCalcHelper> CalcHelper;
    TRect ClipRect{};
    int DividerWidth = 0;
    TSize ExplorerButtonSize{};
    bool UseCategoryExplorerStyle = false;
    TLineInfoList FocusLinesInfo;
    int FullHeaderWidth = 0;
    // Owned here and replaced as a whole when the style changes. The line lists may refer to it
    // while painting, so old lines should be cleared before the brush is freed.
    std::unique_ptr<TBrush> HorzLineBrush;
    int HorzLineWidth = 1;
    TSize ImageSize{};
    TLineInfoList LinesInfo;
    bool DividerLock = true;
    int MaxVisibleLevel = 0;
    int RowHeaderMinWidth = 0;
    int RowIndentWidth = 0;
    int RowMinHeight = 0;
    // The vector does not own the objects. When a row leaves the tree its pointer would dangle,
    // and RowRemoved exists to empty the list before that can matter.
    std::vector<TcxCustomRowViewInfo*> RowsViewInfo;
    bool ShowHeaders = true;
    std::unique_ptr<TBrush> VertLineBrush;
    int VertLineWidth = 1;
    int ViewBandWidth = 0;
    int ViewHeaderWidth = 0;
    int ViewValueWidth = 0;
    TViewRects ViewRects;

    // ---- what other parts ask ----
    int VisibleRowCount() const
    {
        // Brings the list up to date first, so a count asked for right after a change is already
        // correct. The refresh can rebuild FShownRows, so no iterator into it may be kept across
        // this call.
        EnsureVisibleRows();
        return static_cast<int>(FShownRows.size());
    }
    TcxCustomRow* GetVisibleRow(int Index) const;
    // nil when the row is not drawn.
    TcxCustomRowViewInfo* FindRowViewInfo(const TcxCustomRow* Row) const;
    int GetFirstRecordIndex();
    void BuildVisibleRows();
    void ClearLines();
    void RecreateScrollStrategy();
    TcxCustomVerticalGrid* GetGrid() const;
    TcxvgScroller* GetScroller() const;
    // A row left the tree: the lists that may hold it are emptied until the
    // next calculation.
    void RowRemoved();
    // Rows changed while the grid is locked: the shown rows are gathered
    // again when next asked for, once for any number of changes.
    void ShownRowsChanged() { FShownRowsDirty = true; }
    bool IsStale() const { return FStale; }
    // A public way in for the value lists, which are separate classes, to have a cell removed from
    // the edit cells kept by the base class.
    void RemoveValueCell(TcxRowValueInfo* Cell) { RemoveEditCellViewInfo(Cell); }
    TcxRowValueInfo* MakeValueCell(TcxCustomInplaceEditContainer* Item);

    // ---- the layout's steps ----
    virtual void AddBandBorderLines(const TRect& BandRect);
    virtual void AddEmptyRects() {}
    virtual void AddValueRightLine(const TRect& R, bool IsLast);
    virtual void CalcBandRectsForRows() = 0;
    // RowIndex is a reference, so the caller learns how far this band got and can start the next
    // band from there.
    virtual void CalcBandRows(int& RowIndex, const TRect& BandRect, int RowCount, int BandIndex);
    virtual void CalcViewWidths();
    virtual void AddEmptyHeaderLine();
    virtual void CalcLayoutGeneral();
    virtual void CalcRowRects(TcxCustomRowViewInfo* RowViewInfo);
    virtual void CalcRowsViewInfo();
    virtual void CalcBandRects();
    // Decides when a band is full. The answer differs by layout: one lets the last row be cut off,
    // the other moves it to the next band.
    virtual bool CanAddRowToBand(const TRect& RowRect, const TRect& BandRect, int IndexInBand) = 0;
    // Takes the width by reference so that an override can correct it in place; by default it
    // stays as given.
    virtual void LimitRowHeaderWidth(int&, int) {}
    virtual void ClearLayout();
    virtual void AddBandRect(int Height, int Width);
    virtual bool IsRowAutoHeight(TcxCustomRow* Row);
    virtual int CalcRowHeight(TcxCustomRowViewInfo* RowViewInfo, int Width);
    virtual int GetViewBandWidth() { return RectWidth(ClientRect); }
    virtual int GetViewHeaderWidth();
    virtual int GetMinHeaderWidth();
    virtual int GetViewValueWidth();
    // One record by default; a layout that shows more side by side has to override this, and
    // GetRecordCount follows by itself.
    virtual int GetVisibleRecordCount() { return 1; }
    virtual void LayoutStyleChanged();
    virtual void ResetEditingCell();
    virtual void ChangeRowHeaderWidth(int Width);
    virtual void ChangeValueWidth(int Width);
    void CalcValueInfo(const TRect& R, TcxRowValueInfo* ValueInfo);
    void InvalidateRows(TcxCustomRow* NewRow, TcxCustomRow* OldRow);
    int GetRecordCount() { return GetVisibleRecordCount(); }
    TRect GetRecordValueRect(int Index, TcxCustomRowViewInfo* RowViewInfo);
    TRect GetValuesRect(TcxCustomRowViewInfo* RowViewInfo);
    void RecordChanged(int RecordIndex);
    TRect GetBandSizingRect(const TRect& BandRect);
    // The height of a shown row at the band width, kept in its view info.
    int MeasureRow(TcxCustomRow* Row);

protected:
    void CreateLineBrushes();
    void FreeLineBrushes();
    void CheckExplorerStyle();
    void EnsureVisibleRows() const
    {
        // The cast lets const getters refresh on demand. The work is done on the first read after
        // a run of changes, and later reads cost only this test.
        if (FShownRowsDirty) const_cast<TcxvgCustomViewInfo*>(this)->RefreshShownRows();
    }
    // The shown rows brought up to date: spliced when one row only opened
    // or closed since they were gathered, gathered whole otherwise.
    void RefreshShownRows();
    // Returns whether the splice could be made, so that RefreshShownRows knows when to gather
    // everything instead.
    bool SpliceToggledRow();
    // Whether the shown rows From .. To - 1 know their places and the
    // counts by level add up to the rows shown (checked after each change).
    bool ShownRowsHold(size_t From, size_t To) const;
    // Writes to the list it is given and not straight to FShownRows, so the children of one opened
    // row can be gathered apart and then spliced in.
    void GatherShownChildren(TcxCustomRow* Parent, int Level, std::vector<TcxCustomRow*>& Shown);
    // Delta is positive for rows that appear and negative for rows that go. Every change to
    // FShownRows needs a matching call, or the deepest level shown comes out wrong.
    void CountLevel(int Level, int Delta);
    // How many shown rows lie at each level: the deepest level shown
    // without walking them all after a row closed.
    std::vector<int> FLevelCounts;
    // Whether a change since the list was gathered may have altered it.
    bool ShownRowsStale() const;
    std::vector<TcxCustomRow*> FShownRows;
    bool FShownRowsDirty = false;
    // The rows' change count the list was gathered at.
    unsigned FShownStamp = 0;
    bool FStale = false;
};

class TcxInspectorViewInfo : public TcxvgCustomViewInfo {
    LORVANE_CLASS(TcxInspectorViewInfo, TcxvgCustomViewInfo)
public:
    using TcxvgCustomViewInfo::TcxvgCustomViewInfo;
    void CalcBandRectsForRows() override;
    bool CanAddRowToBand(const TRect& RowRect, const TRect& BandRect, int) override
    {
        // Only the top edge counts, so the last row may be cut off. With the band ending at 200, a
        // row from 190 to 210 is taken, while one starting at 200 is not.
        return RowRect.top < BandRect.bottom;
    }
    void LimitRowHeaderWidth(int& W, int MinValue) override;
    int GetViewValueWidth() override;
};

class TcxBandsViewInfo : public TcxvgCustomViewInfo {
    LORVANE_CLASS(TcxBandsViewInfo, TcxvgCustomViewInfo)
public:
    using TcxvgCustomViewInfo::TcxvgCustomViewInfo;
    // Two separate switches: this one concerns the width of the bands, LockHeaderWidth that of the
    // header inside them.
    bool AutoScaleBands = true;
    bool LockHeaderWidth = false;

    void AddEmptyRects() override;
    void CalcBandRectsForRows() override;
    void CalcViewWidths() override;
    void CalcLayoutGeneral() override;
    bool CanAddRowToBand(const TRect& RowRect, const TRect& BandRect, int IndexInBand) override
    {
        // A row must fit whole, except the first in a band. With the band ending at 200, a row
        // from 190 to 210 is refused at index 1 but taken at index 0. Without that exception a row
        // taller than the band would fit nowhere and could never be placed.
        return !(RowRect.bottom > BandRect.bottom && IndexInBand != 0);
    }
    bool IsRowAutoHeight(TcxCustomRow* Row) override;
    int GetViewBandWidth() override;
    int GetViewValueWidth() override;
    void LayoutStyleChanged() override;
    void ChangeRowHeaderWidth(int Width) override;
    int GetAutoBandWidth();
    void PlaceBandRects();
};

// ---- painting ---------------------------------------------------------------------------------

class TcxvgPainter : public TcxCustomControlPainter {
    LORVANE_CLASS(TcxvgPainter, TcxCustomControlPainter)
public:
    explicit TcxvgPainter(TObject* AControl);
    void DoPaint() override;
    // Where the next drawing goes (the drag picture paints a row header elsewhere).
    void SetCanvas(TcxCanvas* Canvas) { FCanvas = Canvas; }

    // Empty here, as only the 3D style collects focus lines; its painter overrides this.
    virtual void DrawFocusLines() {}
    virtual void DrawBackground();
    virtual void DrawExpandButton(TcxCustomRowHeaderInfo* Header);
    virtual void DrawCategoryRowHeader(TcxCustomRowHeaderInfo* Header);
    virtual void DrawExplorerIndents(TcxCustomRowHeaderInfo* Header);
    virtual void DrawRowHeaderImage(TcxCustomRowHeaderInfo* Header);
    virtual void DrawHeaderSeparators(TcxCustomRowHeaderInfo* Header);
    virtual void DrawImage(TcxRowCaptionInfo* Caption);
    virtual void DrawLines(const TLineInfoList& List, const TRect& R);
    virtual void DrawRow(TcxCustomRowViewInfo* RowViewInfo);
    virtual void DrawRowHeader(TcxCustomRowHeaderInfo* Header);
    virtual void DrawCaption(TcxRowCaptionInfo* Caption, bool Transparent);
    virtual void DrawIndents(TcxCustomRowHeaderInfo* Header);
    virtual void DrawValue(TcxRowValueInfo* ValueInfo);
    virtual void DrawValueSeparators(TcxCustomRowViewInfo* RowViewInfo);

protected:
    TcxvgCustomViewInfo* VgViewInfo();
    void FillRectWithBitmap(const TRect& R, const TcxViewParams& Params);
    void DrawSeparatorText(const TRect& R, const TSeparatorInfo& Info);
};

class TcxStyle3DPainter : public TcxvgPainter {
    LORVANE_CLASS(TcxStyle3DPainter, TcxvgPainter)
public:
    using TcxvgPainter::TcxvgPainter;
    void DrawFocusLines() override;
};

// The grid's layout: which rows are shown, how wide the header, value and
// band columns are, where each drawn row lies in its band, the band borders
// and the parts of the client area that stay empty.

#include "ui/vgrid/cxVGridViewInfo.h"

#include <cassert>
#include <cmath>
#include <vector>

#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridScroller.h"

TcxvgCustomViewInfo::TcxvgCustomViewInfo(TObject* AControl) : TcxCustomControlViewInfo(AControl)
{
    // The order counts: the helper must exist before CalcLayoutGeneral, which asks it for widths,
    // colours and brushes. Virtual calls made from a constructor reach this class's versions and
    // not those of a derived layout.
    CreatePainter();
    CalcHelper.reset(CreateAs<TcxvgCustomPaintStyleCalcHelper>(GetGrid()->GetCalcHelperClass(), this));
    CalcLayoutGeneral();
    BuildVisibleRows();
    RecreateScrollStrategy();
}

TcxvgCustomViewInfo::~TcxvgCustomViewInfo()
{
    // RowsViewInfo points at layouts that the rows own, so the pointers are dropped before the
    // rows free them.
    ClearLines();
    // Row layouts hold value cells of this view info: they go first, and the
    // rows make new ones for the next view info.
    TcxCustomVerticalGrid* Grid = GetGrid();
    if (TcxVerticalGridRows* Rows = Grid->GetRows()) {
        for (int I = 0; I < Rows->Count(); ++I) Rows->Items(I)->FreeViewInfo();
        // The root is not among the Items of the list and is freed on its own.
        if (Rows->Root()) Rows->Root()->FreeViewInfo();
    }
    FreeLineBrushes();
}

TcxCustomVerticalGrid* TcxvgCustomViewInfo::GetGrid() const
{
    return static_cast<TcxCustomVerticalGrid*>(FControl);
}

TcxvgScroller* TcxvgCustomViewInfo::GetScroller() const
{
    TcxvgController* C = GetGrid()->GetVgController();
    // Null while the grid has no controller. The callers test for it and go on with row 0, band 0
    // or record 0.
    return C ? C->GetScroller() : nullptr;
}

void TcxvgCustomViewInfo::RecreateScrollStrategy()
{
    TcxvgScroller* Scroller = GetScroller();
    if (!Scroller) return;
    Scroller->RecreateScrollStrategy();
    // The new strategy does not know its layout yet, so this must follow each recreation.
    Scroller->GetStrategy()->SetViewInfo(this);
}

TcxRowValueInfo* TcxvgCustomViewInfo::MakeValueCell(TcxCustomInplaceEditContainer* Item)
{
    return static_cast<TcxRowValueInfo*>(AddEditCellViewInfo(ClassOf<TcxRowValueInfo>(), Item));
}

// ---- the shown rows ----------------------------------------------------------------------------

void TcxvgCustomViewInfo::BuildVisibleRows()
{
    MaxVisibleLevel = 0;
    FShownRows.clear();
    FLevelCounts.clear();
    FShownRowsDirty = false;
    TcxCustomVerticalGrid* Grid = GetGrid();
    TcxVerticalGridRows* Rows = Grid->GetRows();
    if (!Rows) return;
    // The flat list is in pre-order, so the rows from the root down to the
    // current row's parent form a path: each row is looked at once, instead
    // of walking every row's ancestors (a grid shows thousands of rows, and
    // expanding one category builds the list again).
    struct TPathStep {
        // ShowsChildren is true for a row that is itself shown and expanded. A hidden or closed
        // row passes false on to everything below it through the path.
        TcxCustomRow* Row;
        bool ShowsChildren;
    };
    // The root shows all the top-level rows.
    std::vector<TPathStep> Path{{Rows->Root(), true}};
    const int Count = Rows->Count();
    // For A, opened over its child B, and then C: B finds the root and A on the path and has level
    // 1; at C both B and A are popped, which leaves the root and level 0.
    for (int I = 0; I < Count; ++I) {
        TcxCustomRow* Row = Rows->Items(I);
        while (Path.size() > 1 && Path.back().Row != Row->GetParentRow()) Path.pop_back();
        // Fails if the list is not in pre-order, for then a parent would already have been popped.
        assert(Path.back().Row == Row->GetParentRow());
        const bool Shown = Path.back().ShowsChildren && Row->GetVisible();
        if (Shown) {
            Row->VisibleIndex = VisibleRowCount();
            FShownRows.push_back(Row);
            const int Level = static_cast<int>(Path.size()) - 1;
            MaxVisibleLevel = std::max(MaxVisibleLevel, Level);
            CountLevel(Level, 1);
        } else {
            // The mark of a row that is not shown. SpliceToggledRow relies on it to tell that a
            // toggled row is out of sight.
            Row->VisibleIndex = -1;
        }
        // Hidden rows go on the path as well, since their children must find their parent there to
        // be hidden in turn.
        Path.push_back({Row, Shown && Row->GetExpanded()});
    }
    // Read after the walk: asking for the rows may gather the flat list.
    FShownStamp = Rows->ShownStamp();
    assert(ShownRowsHold(0, FShownRows.size()));
}

bool TcxvgCustomViewInfo::ShownRowsHold(size_t From, size_t To) const
{
    // A shown row knows its place in the list, and the rows counted by
    // level are the rows shown: a row is looked up and scrolled to by them.
    for (size_t I = From; I < To; ++I)
        if (FShownRows[I]->VisibleIndex != static_cast<int>(I)) return false;
    // The counts are checked in full whatever the range, since a splice may touch several levels.
    int Counted = 0;
    for (int N : FLevelCounts) {
        if (N < 0) return false;
        Counted += N;
    }
    return static_cast<size_t>(Counted) == FShownRows.size();
}

void TcxvgCustomViewInfo::RefreshShownRows()
{
    // The splice handles one toggled row and refuses when it cannot tell what changed; the full
    // walk then does the work.
    if (!SpliceToggledRow()) BuildVisibleRows();
}

void TcxvgCustomViewInfo::CountLevel(int Level, int Delta)
{
    // The table grows as deeper levels turn up and does not shrink here, so its size says nothing
    // about the deepest level shown. Level must not be negative.
    if (static_cast<size_t>(Level) >= FLevelCounts.size()) FLevelCounts.resize(static_cast<size_t>(Level) + 1, 0);
    FLevelCounts[static_cast<size_t>(Level)] += Delta;
}

void TcxvgCustomViewInfo::GatherShownChildren(TcxCustomRow* Parent, int Level, std::vector<TcxCustomRow*>& Shown)
{
    for (int I = 0; I < Parent->Count(); ++I) {
        TcxCustomRow* Child = Parent->GetRow(I);
        // A hidden child is skipped together with all that lies under it. The rows gathered are
        // counted by level here, but the caller still has to number them.
        if (!Child->GetVisible()) continue;
        Shown.push_back(Child);
        CountLevel(Level, 1);
        if (Child->GetExpanded()) GatherShownChildren(Child, Level + 1, Shown);
    }
}

// Opening or closing one category of a long grid changes the rows under it
// only: they are put in or taken out, and the rows after them renumbered,
// without judging every row of the grid again.
bool TcxvgCustomViewInfo::SpliceToggledRow()
{
    TcxVerticalGridRows* Rows = GetGrid()->GetRows();
    TcxCustomRow* Row = Rows ? Rows->ToggledSince(FShownStamp) : nullptr;
    if (!Row) return false;
    const int P = Row->VisibleIndex;
    if (P >= 0) {
        const size_t At = static_cast<size_t>(P);
        // The list has to agree with the row's stored index. After RowRemoved the list is empty
        // while the rows keep their old numbers, and this test then leads to a full rebuild.
        if (At >= FShownRows.size() || FShownRows[At] != Row) return false;
        // The rows under it that were shown follow it in one run.
        size_t End = At + 1;
        while (End < FShownRows.size() && Row->IsParentOf(FShownRows[End])) ++End;
        std::vector<TcxCustomRow*> Shown;
        if (Row->GetExpanded()) GatherShownChildren(Row, Row->Level() + 1, Shown);
        // The old run is unnumbered before the new one gets its numbers below. A row that is in
        // both would otherwise end up marked as hidden.
        for (size_t I = At + 1; I < End; ++I) {
            FShownRows[I]->VisibleIndex = -1;
            CountLevel(FShownRows[I]->Level(), -1);
        }
        const bool SameCount = Shown.size() == End - At - 1;
        FShownRows.erase(FShownRows.begin() + static_cast<std::ptrdiff_t>(At + 1),
                         FShownRows.begin() + static_cast<std::ptrdiff_t>(End));
        FShownRows.insert(FShownRows.begin() + static_cast<std::ptrdiff_t>(At + 1), Shown.begin(), Shown.end());
        // With an equal count the rows further down keep their places. Otherwise all of them move:
        // opening a row at 4 that shows three more in a list of 100 puts these at 5 to 7 and
        // renumbers up to 102.
        const size_t Last = SameCount ? At + 1 + Shown.size() : FShownRows.size();
        for (size_t I = At + 1; I < Last; ++I) FShownRows[I]->VisibleIndex = static_cast<int>(I);
        // Only the rows renumbered are looked at: the rest kept their places.
        assert(ShownRowsHold(At, Last));
        MaxVisibleLevel = 0;
        // The deepest level that still has a row is searched from the end, as closing a row may
        // have emptied the last levels. The smallest header width depends on it.
        for (size_t L = FLevelCounts.size(); L-- > 0;)
            if (FLevelCounts[L] > 0) {
                MaxVisibleLevel = static_cast<int>(L);
                break;
            }
    }
    // A row out of sight keeps the rows under it out of sight, open or closed.
    FShownStamp = Rows->ShownStamp();
    FShownRowsDirty = false;
    return true;
}

bool TcxvgCustomViewInfo::ShownRowsStale() const
{
    // Two signs of a stale list: the flag set by a removal, and a stamp of the rows that has moved
    // on since the list was last brought up to date.
    if (FShownRowsDirty) return true;
    TcxVerticalGridRows* Rows = GetGrid()->GetRows();
    return Rows && Rows->ShownStamp() != FShownStamp;
}

void TcxvgCustomViewInfo::RowRemoved()
{
    // Both lists may hold the removed row or its layout, so they are emptied at once. FStale keeps
    // InvalidateRows from working on the missing layout until CalculateCells has run.
    FShownRows.clear();
    FShownRowsDirty = true;
    RowsViewInfo.clear();
    FStale = true;
}

TcxCustomRow* TcxvgCustomViewInfo::GetVisibleRow(int Index) const
{
    EnsureVisibleRows();
    // An index out of range gives null, and the callers count on that: they ask for the row after
    // the last and the one before the first without testing.
    return Index >= 0 && Index < VisibleRowCount() ? FShownRows[static_cast<size_t>(Index)] : nullptr;
}

TcxCustomRowViewInfo* TcxvgCustomViewInfo::FindRowViewInfo(const TcxCustomRow* Row) const
{
    // Only the rows drawn by the last layout are searched, so null also means a row that is shown
    // but scrolled out of sight.
    for (TcxCustomRowViewInfo* R : RowsViewInfo)
        if (R->Row == Row) return R;
    return nullptr;
}

int TcxvgCustomViewInfo::GetFirstRecordIndex()
{
    // -1 stands for no record at all, which is different from the first record, 0.
    if (FControl->GetDataController()->GetRowCount() == 0) return -1;
    TcxvgScroller* Scroller = GetScroller();
    return Scroller ? Scroller->GetLeftVisibleRecord() : 0;
}

// ---- the calculation ---------------------------------------------------------------------------

void TcxvgCustomViewInfo::CalculateCells()
{
    // Hidden first, because the edited cell's row may not be drawn this time; if it is,
    // CalcValueInfo gives the cell new bounds.
    ResetEditingCell();
    CalcLayoutGeneral();
    // A scroll lays the grid out again but shows the same rows.
    if (ShownRowsStale()) RefreshShownRows();
    FStale = false;
    // Needs the list of shown rows and comes before the widths, since the width of scaled bands
    // depends on how many bands there are.
    if (TcxvgScroller* Scroller = GetScroller()) Scroller->RecalcBandsInfo();
    CalcViewWidths();
    ClearLines();
    // The band rectangles need the widths, and the rows are then placed inside those rectangles.
    CalcBandRects();
    CalcRowsViewInfo();
    AddEmptyRects();
    // The drawn rows calculated their value cells as they were placed. The
    // cells of rows scrolled out of sight stay with their rows, uncalculated:
    // a layout costs what the window shows, not every row once drawn.
}

void TcxvgCustomViewInfo::CalcLayoutGeneral()
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    TcxvgOptionsView* O = Grid->GetOptionsView();
    FControl->GetClientBounds(ClientRect);
    ClipRect = TRect{ClientRect.left + VertLineWidth, ClientRect.top + HorzLineWidth, ClientRect.right - VertLineWidth,
                     ClientRect.bottom - HorzLineWidth};
    BandsInterval = O->GetBandsInterval();
    RowHeaderMinWidth = O->GetRowHeaderMinWidth();
    ShowHeaders = O->GetShowHeaders();
    ExpandButtonSize = FControl->GetLookAndFeel()->GetPainter()->ExpandButtonExtent();
    const TcxvgGridLines Lines = O->GetGridLines();
    HorzLineWidth = Lines == vglHorizontal || Lines == vglBoth ? 1 : 0;
    VertLineWidth = Lines == vglVertical || Lines == vglBoth ? 1 : 0;
    TCustomImageList* Images = Grid->GetImages();
    ImageSize = Images ? TSize{Images->GetWidth(), Images->GetHeight()} : TSize{0, 0};
    DividerWidth = VertLineWidth > 0 && ShowHeaders ? CalcHelper->GetDividerWidth() : 0;
    BandBorderColor = CalcHelper->GetBandBorderColor();
    RowIndentWidth = CalcHelper->GetIndentWidth();
    BandMinWidth = O->GetValueMinWidth() + RowHeaderMinWidth + DividerWidth;
    RowMinHeight = Grid->ScreenFontHeight(FControl->GetFont()) + 4;
    // A negative row height means that none is set. The minimum is the largest of three: a font
    // height of 13 gives 17, a set height of 20 raises it to 20, and images 16 high ask for 18, so
    // it stays 20.
    if (O->GetRowHeight() >= 0) RowMinHeight = std::max(RowMinHeight, O->GetRowHeight());
    RowMinHeight = std::max(RowMinHeight, static_cast<int>(ImageSize.cy) + 2);
    FullHeaderWidth = ShowHeaders ? GetViewHeaderWidth() + DividerWidth : 0;
    // Made with every layout, so a new grid line colour needs no handling of its own.
    CreateLineBrushes();
    CheckExplorerStyle();
}

void TcxvgCustomViewInfo::CheckExplorerStyle()
{
    // The plain button is set first, so each early return leaves a usable size and the style
    // switched off. The flag is raised only after the theme has given a size.
    UseCategoryExplorerStyle = false;
    ExplorerButtonSize = TSize{ExpandButtonSize, ExpandButtonSize};
    if (!GetGrid()->GetOptionsView()->GetCategoryExplorerStyle() || !AreThemeClassesAvailable({thcExplorerBar}))
        return;
    HTHEME Theme = OpenThemeClass(thcExplorerBar);
    if (!Theme) return;
    SIZE Size{};
    if (GetThemePartSizeNoRect(Theme, nullptr, 7, 1, TS_TRUE, Size) != S_OK) return;
    ExplorerButtonSize = TSize{Size.cx, Size.cy};
    UseCategoryExplorerStyle = true;
}

void TcxvgCustomViewInfo::CreateLineBrushes()
{
    FreeLineBrushes();
    HorzLineBrush.reset(CalcHelper->CreateHorzLineBrush());
    VertLineBrush.reset(CalcHelper->CreateVertLineBrush());
}

void TcxvgCustomViewInfo::FreeLineBrushes()
{
    // Lines are added with the bare pointers of these brushes. Once the brushes are gone the line
    // lists have to be built again before painting, as CalculateCells does.
    HorzLineBrush.reset();
    VertLineBrush.reset();
}

void TcxvgCustomViewInfo::ClearLines()
{
    LinesInfo.Clear();
    FocusLinesInfo.Clear();
    // Drops pointers only; the layouts themselves stay with their rows and are used again.
    RowsViewInfo.clear();
}

void TcxvgCustomViewInfo::ClearLayout()
{
    ClearLines();
    ViewRects.Clear();
}

int TcxvgCustomViewInfo::GetMinHeaderWidth()
{
    // Room for an indent with its line at every level shown. An indent of 13, a line of 1 and a
    // deepest level of 2 make 14 * 3 + 1 = 43.
    return (RowIndentWidth + VertLineWidth) * (MaxVisibleLevel + 1) + 1;
}

int TcxvgCustomViewInfo::GetViewHeaderWidth()
{
    if (!GetGrid()->GetOptionsView()->GetShowHeaders()) return 0;
    // The width set in the options is a wish: a deeper level being opened can widen the header
    // past it.
    return std::max(GetMinHeaderWidth(), GetGrid()->GetOptionsView()->GetRowHeaderWidth());
}

int TcxvgCustomViewInfo::GetViewValueWidth()
{
    return GetGrid()->GetOptionsView()->GetValueWidth();
}

void TcxvgCustomViewInfo::CalcViewWidths()
{
    // The order is needed by the single-record layout, whose value width is what remains of the
    // band after the header.
    ViewBandWidth = GetViewBandWidth();
    ViewHeaderWidth = GetViewHeaderWidth();
    ViewValueWidth = GetViewValueWidth();
}

void TcxvgCustomViewInfo::CalcBandRects()
{
    ViewRects.Clear();
    if (VisibleRowCount() > 0) {
        CalcBandRectsForRows();
        return;
    }
    // With no rows there is still one band rectangle, of no height, so code that asks for the
    // first band finds one, and the whole client area counts as empty.
    ViewRects.BandRects.Add(TRect{ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.top});
    ViewRects.EmptyRects.Add(ClientRect);
}

void TcxvgCustomViewInfo::AddBandRect(int Height, int Width)
{
    const int Count = ViewRects.BandRects.GetCount();
    // A band starts where the one before it ends. One higher than the client is cut at the bottom;
    // a lower one leaves an empty rectangle under it. In a client 300 high, a band of 120 leaves
    // 180.
    const int Left = Count > 0 ? ViewRects.BandRects.GetRect(Count - 1).right : ClientRect.left;
    const TRect Band{Left, ClientRect.top, Left + Width, ClientRect.top + std::min(Height, RectHeight(ClientRect))};
    ViewRects.BandRects.Add(Band);
    if (Band.bottom < ClientRect.bottom) ViewRects.EmptyRects.Add(TRect{Left, Band.bottom, Band.right, ClientRect.bottom});
}

int TcxvgCustomViewInfo::MeasureRow(TcxCustomRow* Row)
{
    TcxCustomRowViewInfo* R = Row->GetViewInfo();
    // The height is stored with the row, and CalcBandRows reads it when it places the row.
    R->CalculatedHeight = CalcRowHeight(R, ViewBandWidth);
    return R->CalculatedHeight;
}

bool TcxvgCustomViewInfo::IsRowAutoHeight(TcxCustomRow* Row)
{
    const bool CellAutoHeight = GetGrid()->GetCellAutoHeight();
    // Null asks about the grid as a whole. For a row, a height set by hand, that is other than -1,
    // turns the automatic height off.
    if (!Row) return CellAutoHeight;
    return CellAutoHeight && Row->GetOptions()->GetCanAutoHeight() && Row->GetHeight() == -1;
}

int TcxvgCustomViewInfo::CalcRowHeight(TcxCustomRowViewInfo* RowViewInfo, int)
{
    // The height can only grow from here: the row's own, the layout's minimum and, if automatic,
    // what the first visible record needs at the current value width.
    int H = std::max(RowViewInfo->Row->GetRealHeight(), RowMinHeight);
    if (IsRowAutoHeight(RowViewInfo->Row))
        H = std::max(H, RowViewInfo->CalculateAutoHeight(GetFirstRecordIndex(), ViewValueWidth, this));
    return H;
}

void TcxvgCustomViewInfo::CalcRowsViewInfo()
{
    TcxvgScroller* Scroller = GetScroller();
    int R = Scroller ? Scroller->GetTopVisibleRowIndex() : 0;
    TcxvgCustomScrollStrategy* S = Scroller ? Scroller->GetStrategy() : nullptr;
    const int FirstBand = S ? S->GetLeftVisibleBand() : 0;
    for (int B = FirstBand, I = 0; I < ViewRects.BandRects.GetCount(); ++B, ++I) {
        const TRect Band = ViewRects.BandRects.GetRect(I);
        // A band that starts right of the client cannot be seen, nor can those after it.
        if (Band.left > ClientRect.right) break;
        const int RowCount = S && B < S->GetBandCount() ? S->BandsInfo.GetItem(B).RowsCount : VisibleRowCount();
        CalcBandRows(R, Band, RowCount, B);
    }
    if (VisibleRowCount() == 0) AddEmptyHeaderLine();
}

void TcxvgCustomViewInfo::CalcBandRows(int& RowIndex, const TRect& BandRect, int, int BandIndex)
{
    // The first row lies below the band's top line. With lines of 1 and rows 18 high in a band
    // starting at 0, the rows begin at 1, 20 and 39.
    int Y = BandRect.top + HorzLineWidth;
    const int W = RectWidth(BandRect) - 2 * VertLineWidth;
    if (W <= 0) return;
    int K = 0;
    for (TcxCustomRow* Row = GetVisibleRow(RowIndex); Row; Row = GetVisibleRow(RowIndex)) {
        TcxCustomRowViewInfo* R = Row->GetViewInfo();
        // A height that is already measured is used as it is; only a row without one is measured
        // here.
        if (R->CalculatedHeight <= 0) MeasureRow(Row);
        const TRect RowRect{BandRect.left + VertLineWidth, Y, BandRect.left + VertLineWidth + W, Y + R->CalculatedHeight};
        // RowIndex still names the row that did not fit, and the next band begins with it.
        if (!CanAddRowToBand(RowRect, BandRect, K)) break;
        // Set before Calc, because the focus lines of the three-dimensional look compare the bands
        // of neighbouring rows.
        R->BandIndex = BandIndex;
        R->BandRowIndex = K;
        R->Calc(RowRect, this, GetVisibleRow(RowIndex + 1));
        RowsViewInfo.push_back(R);
        Y += R->CalculatedHeight + HorzLineWidth;
        ++RowIndex;
        ++K;
    }
    // The band's border is the same for every row it holds: added once.
    if (K > 0) AddBandBorderLines(BandRect);
}

void TcxvgCustomViewInfo::AddBandBorderLines(const TRect& R)
{
    // Top, bottom and left only: the right side comes from AddValueRightLine, which uses the
    // border colour for the last value.
    if (HorzLineWidth > 0) {
        LinesInfo.AddColorLineXY(R.left + VertLineWidth, R.top, RectWidth(R) - 2 * VertLineWidth, HorzLineWidth,
                                 BandBorderColor);
        LinesInfo.AddColorLineXY(R.left + VertLineWidth, R.bottom - HorzLineWidth, RectWidth(R) - 2 * VertLineWidth,
                                 HorzLineWidth, BandBorderColor);
    }
    if (VertLineWidth > 0)
        LinesInfo.AddColorLineXY(R.left, R.top + HorzLineWidth, VertLineWidth, R.bottom - R.top - HorzLineWidth,
                                 BandBorderColor);
}

void TcxvgCustomViewInfo::AddValueRightLine(const TRect& R, bool IsLast)
{
    if (VertLineWidth <= 0) return;
    const TRect Line{R.right, R.top, R.right + VertLineWidth, R.bottom + HorzLineWidth};
    if (IsLast)
        LinesInfo.AddColorLine(Line, BandBorderColor);
    else
        LinesInfo.AddBrushLine(Line, VertLineBrush.get());
}

void TcxvgCustomViewInfo::AddEmptyHeaderLine()
{
    if (!ShowHeaders) return;
    const TRect Header{ClientRect.left, ClientRect.top, ClientRect.left + ViewHeaderWidth, ClientRect.bottom};
    // Keeps the divider visible over the full height of the client when there is no row to draw
    // its own piece.
    CalcHelper->AddDividerLine(LinesInfo, Header, false, BandBorderColor);
}

void TcxvgCustomViewInfo::CalcRowRects(TcxCustomRowViewInfo* RowViewInfo)
{
    const TRect& R = RowViewInfo->RowRect;
    if (ShowHeaders) {
        RowViewInfo->HeaderInfo->HeaderRect = TRect{R.left, R.top, R.left + ViewHeaderWidth, R.bottom};
        RowViewInfo->ValuesRect = TRect{R.left + ViewHeaderWidth + DividerWidth, R.top, R.right, R.bottom};
    } else {
        // A hidden header keeps a rectangle of no width at the row's left edge, so code that reads
        // it needs no special case.
        RowViewInfo->HeaderInfo->HeaderRect = TRect{R.left, R.top, R.left, R.bottom};
        RowViewInfo->ValuesRect = R;
    }
}

TRect TcxvgCustomViewInfo::GetRecordValueRect(int, TcxCustomRowViewInfo* RowViewInfo)
{
    const TRect& V = RowViewInfo->ValuesRect;
    return TRect{V.left, RowViewInfo->RowRect.top, RowViewInfo->RowRect.right, RowViewInfo->RowRect.bottom};
}

TRect TcxvgCustomViewInfo::GetValuesRect(TcxCustomRowViewInfo* RowViewInfo)
{
    const TRect& R = RowViewInfo->RowRect;
    // Worked out from the widths and not from the stored rectangle. With headers hidden both
    // widths are 0 and the result is the whole row.
    return TRect{R.left + ViewHeaderWidth + DividerWidth, R.top, R.right, R.bottom};
}

void TcxvgCustomViewInfo::CalcValueInfo(const TRect& R, TcxRowValueInfo* ValueInfo)
{
    if (!ValueInfo) return;
    // The bounds must be set first, as the cell is calculated within them. A row may pass null for
    // a value that has no cell.
    ValueInfo->SetBounds(R, ClipRect);
    ValueInfo->Calculate();
}

TRect TcxvgCustomViewInfo::GetBandSizingRect(const TRect& BandRect)
{
    // A strip 3 pixels wide around the band's right edge, 199 to 201 for an edge at 200. It
    // reaches to the client's bottom even when the band is shorter.
    return TRect{BandRect.right - 1, BandRect.top, BandRect.right + 2, ClientRect.bottom};
}

void TcxvgCustomViewInfo::ResetEditingCell()
{
    TcxCustomControlController* C = FControl->GetController();
    TcxEditCellViewInfo* Cell = C ? C->GetEditingCellViewInfo() : nullptr;
    if (!Cell) return;
    // Empty rectangles as well as the flag, so nothing finds the cell at its old place while the
    // new layout is made.
    Cell->DisplayRect = Cell->ClipRect = TRect{};
    Cell->Visible = false;
}

void TcxvgCustomViewInfo::ChangeRowHeaderWidth(int Width)
{
    TcxvgOptionsView* O = GetGrid()->GetOptionsView();
    if (Width == O->GetRowHeaderWidth()) return;
    // A header that would leave the value less than its minimum is replaced by a width counted
    // back from the band's.
    if (ViewBandWidth - Width - DividerWidth < O->GetValueMinWidth())
        O->SetRowHeaderWidth(ViewBandWidth - O->GetValueMinWidth());
    else
        O->SetRowHeaderWidth(Width);
}

void TcxvgCustomViewInfo::ChangeValueWidth(int Width)
{
    GetGrid()->GetOptionsView()->SetValueWidth(Width);
}

void TcxvgCustomViewInfo::LayoutStyleChanged()
{
    if (TcxvgScroller* Scroller = GetScroller()) Scroller->ResetPositions();
}

void TcxvgCustomViewInfo::InvalidateRows(TcxCustomRow* NewRow, TcxCustomRow* OldRow)
{
    // When the grid is locked or the layout is stale, the row rectangles cannot be relied on, and
    // nothing is recalculated or invalidated here.
    if (GetGrid()->IsLocked() || FStale) return;
    TRect R{};
    {
        // Calculating a row again would add its lines to the shared lists a second time, so these
        // are locked meanwhile. The earlier state is put back, not simply cleared, so that calls
        // can nest.
        const bool Was = LinesInfo.Locked, WasFocus = FocusLinesInfo.Locked;
        LinesInfo.Locked = true;
        FocusLinesInfo.Locked = true;
        CalcHelper->CalcRowsUpdateRect(NewRow, OldRow, R);
        LinesInfo.Locked = Was;
        FocusLinesInfo.Locked = WasFocus;
    }
    // Takes in the line under the last row. If neither row is drawn, R has no width and stays
    // empty in spite of the added height.
    R.bottom += HorzLineWidth;
    if (!RectIsEmpty(R)) FControl->InvalidateRect(R, false);
}

void TcxvgCustomViewInfo::RecordChanged(int RecordIndex)
{
    // A negative index stands for no record and is passed over.
    if (GetGrid()->IsLocked() || RecordIndex < 0) return;
    for (TcxCustomRowViewInfo* R : RowsViewInfo) R->RecordChanged(RecordIndex);
}

void TcxvgCustomViewInfo::UpdateSelectionParams()
{
    TcxCustomControlViewInfo::UpdateSelectionParams();
    if (TcxvgController* C = GetGrid()->GetVgController()) C->RefreshFocusedRow();
}

// ---- the single-record layout -----------------------------------------------------------------

void TcxInspectorViewInfo::CalcBandRectsForRows()
{
    TcxvgScroller* Scroller = GetScroller();
    // Starts with the band's top line, then adds each row with the line under it: three rows of 18
    // with lines of 1 give 1 + 3 * 19 = 58.
    int H = HorzLineWidth;
    // Rows below the client's bottom change nothing: the band is cut there.
    const int Limit = RectHeight(ClientRect);
    for (int I = Scroller ? Scroller->GetTopVisibleRowIndex() : 0; I < VisibleRowCount() && H < Limit; ++I)
        H += MeasureRow(GetVisibleRow(I)) + HorzLineWidth;
    AddBandRect(H, ViewBandWidth);
}

void TcxInspectorViewInfo::LimitRowHeaderWidth(int& W, int MinValue)
{
    // Leaves the value at least MinValue, and never less than 4 pixels: a band of 200 with a
    // minimum of 40 allows a header of 160. Before the band has a width there is no limit.
    if (ViewBandWidth > 0) W = std::min(W, ViewBandWidth - std::max(MinValue, 4));
}

int TcxInspectorViewInfo::GetViewValueWidth()
{
    // What remains after the header, the divider and the two side lines: 300 - 100 - 1 - 2 = 197.
    // The band and header widths must be current.
    return ViewBandWidth - ViewHeaderWidth - DividerWidth - 2 * VertLineWidth;
}

// ---- the bands layout ---------------------------------------------------------------------------

void TcxBandsViewInfo::CalcLayoutGeneral()
{
    AutoScaleBands = GetGrid()->GetOptionsView()->GetAutoScaleBands();
    TcxvgCustomViewInfo::CalcLayoutGeneral();
    BandsInterval = GetGrid()->GetOptionsView()->GetBandsInterval();
}

int TcxBandsViewInfo::GetViewBandWidth()
{
    // Fixed bands are the sum of their parts; scaled ones keep their present width but never fall
    // below the smallest header plus the smallest value.
    if (!AutoScaleBands) return ViewHeaderWidth + DividerWidth + GetViewValueWidth() + 2;
    return std::max(ViewBandWidth, GetMinHeaderWidth() + GetGrid()->GetOptionsView()->GetValueMinWidth());
}

int TcxBandsViewInfo::GetViewValueWidth()
{
    return GetGrid()->GetOptionsView()->GetValueWidth();
}

int TcxBandsViewInfo::GetAutoBandWidth()
{
    TcxvgScroller* Scroller = GetScroller();
    const int N = Scroller && Scroller->GetStrategy() ? Scroller->GetStrategy()->GetBandCount() : 1;
    // The gaps are taken off before dividing: three bands with gaps of 10 in a client of 620 get
    // (620 - 20) / 3 = 200 each. A band table that is still empty is divided by 1, not 0.
    const int Interval = N <= 1 ? 0 : (N - 1) * BandsInterval;
    const int W = std::max(GetMinHeaderWidth() + GetGrid()->GetOptionsView()->GetValueMinWidth(),
                           (RectWidth(ClientRect) - Interval) / std::max(N, 1));
    // The minimum wins over the client's width, so many bands can together be wider than the
    // window.
    return std::max(W, BandMinWidth);
}

void TcxBandsViewInfo::CalcViewWidths()
{
    TcxvgOptionsView* O = GetGrid()->GetOptionsView();
    ViewHeaderWidth = GetViewHeaderWidth();
    if (!AutoScaleBands) {
        ViewValueWidth = O->GetValueWidth();
        ViewBandWidth = ViewHeaderWidth + DividerWidth + ViewValueWidth + 2;
        return;
    }
    // While this is set, the band and value widths stay as they are and the header's share is not
    // scaled.
    if (DividerLock) return;
    // The old band width is read before it is replaced, to keep the header's share when the band
    // changes. An old band of 200 with a header of 80 has the ratio 2.5; a new band of 300 then
    // gets a header of 120.
    const int B0 = GetViewBandWidth();
    double Ratio = 1;
    if (ShowHeaders && B0 > 0)
        Ratio = static_cast<double>(std::max(B0, O->GetValueMinWidth())) / std::max(ViewHeaderWidth, 1);
    // Must come before ChangeRowHeaderWidth, which checks the new header against the band's width.
    ViewBandWidth = GetAutoBandWidth();
    if (ShowHeaders && !LockHeaderWidth && B0 > ViewHeaderWidth && B0 != ViewBandWidth)
        ChangeRowHeaderWidth(static_cast<int>(std::nearbyint(ViewBandWidth / Ratio)));
    ViewHeaderWidth = GetViewHeaderWidth();
    ViewValueWidth = ViewBandWidth - ViewHeaderWidth - DividerWidth - 2 * VertLineWidth;
}

void TcxBandsViewInfo::ChangeRowHeaderWidth(int Width)
{
    const bool Was = LockHeaderWidth;
    // Setting the option may lead to a new layout, and CalcViewWidths must not scale the header
    // again inside it.
    LockHeaderWidth = true;
    if (AutoScaleBands)
        TcxvgCustomViewInfo::ChangeRowHeaderWidth(Width);
    else
        GetGrid()->GetOptionsView()->SetRowHeaderWidth(std::min(Width, ClipRect.right - 4));
    LockHeaderWidth = Was;
}

void TcxBandsViewInfo::CalcBandRectsForRows()
{
    TcxvgScroller* Scroller = GetScroller();
    TcxvgCustomScrollStrategy* S = Scroller ? Scroller->GetStrategy() : nullptr;
    if (!S) return;
    for (int B = S->GetLeftVisibleBand(); B < S->GetBandCount(); ++B) {
        const int Empty = ViewRects.EmptyRects.GetCount();
        // The width given here is a placeholder; PlaceBandRects sets the real left and right
        // edges.
        AddBandRect(S->BandsInfo.GetItem(B).BandHeight, 40);
        // The empty rectangle below keeps its band's position until the bands are placed.
        if (ViewRects.EmptyRects.GetCount() > Empty) {
            TRect R = ViewRects.EmptyRects.GetRect(Empty);
            // The width carries the band's position for the time being: the empty rectangle under
            // the third band shown is made 2 wide, and PlaceBandRects reads that 2 back as an
            // index.
            R.right = R.left + (B - S->GetLeftVisibleBand());
            ViewRects.EmptyRects.SetRect(Empty, R);
        }
    }
    PlaceBandRects();
}

void TcxBandsViewInfo::PlaceBandRects()
{
    int X = ClientRect.left;
    const int Count = ViewRects.BandRects.GetCount();
    for (int I = 0; I < Count; ++I) {
        TRect R = ViewRects.BandRects.GetRect(I);
        R.left = X;
        R.right = X + ViewBandWidth;
        // The last scaled band ends at the client's edge and so takes the pixels lost in the
        // division: a client of 601 with three bands and no gaps gives 200, 200 and 201.
        if (AutoScaleBands && I == Count - 1) R.right = ClientRect.right;
        X = R.right + BandsInterval;
        ViewRects.BandRects.SetRect(I, R);
    }
    for (int I = 0; I < ViewRects.EmptyRects.GetCount(); ++I) {
        TRect E = ViewRects.EmptyRects.GetRect(I);
        // The width is still the band's index here. This is why the gaps between bands may be
        // added only afterwards, in AddEmptyRects: their real widths would be taken for indexes.
        const int Band = RectWidth(E);
        if (Band < 0 || Band >= Count) continue;
        const TRect R = ViewRects.BandRects.GetRect(Band);
        E.left = R.left;
        E.right = R.right;
        ViewRects.EmptyRects.SetRect(I, E);
    }
}

void TcxBandsViewInfo::AddEmptyRects()
{
    const int Count = ViewRects.BandRects.GetCount();
    // Adds the gaps between the bands and the rest to the right of the last one; the areas under
    // short bands are already in the list.
    if (BandsInterval > 0)
        for (int I = 0; I + 1 < Count; ++I) {
            const TRect R = ViewRects.BandRects.GetRect(I);
            ViewRects.EmptyRects.Add(TRect{R.right, ClientRect.top, R.right + BandsInterval, ClientRect.bottom});
        }
    if (Count > 0) {
        const TRect Last = ViewRects.BandRects.GetRect(Count - 1);
        if (Last.right < ClientRect.right)
            ViewRects.EmptyRects.Add(TRect{Last.right, ClientRect.top, ClientRect.right, ClientRect.bottom});
    }
}

bool TcxBandsViewInfo::IsRowAutoHeight(TcxCustomRow* Row)
{
    const bool CellAutoHeight = GetGrid()->GetCellAutoHeight();
    if (!Row) return CellAutoHeight;
    // Scaled bands take no automatic heights: their value width follows from the number of bands.
    return CellAutoHeight && !AutoScaleBands && Row->GetOptions()->GetCanAutoHeight();
}

void TcxBandsViewInfo::LayoutStyleChanged()
{
    if (AutoScaleBands) {
        TcxvgOptionsView* O = GetGrid()->GetOptionsView();
        // The header is raised to its minimum first, then the band width is set, and the base puts
        // the scroll positions back last.
        ChangeRowHeaderWidth(std::max(O->GetRowHeaderWidth(), GetMinHeaderWidth()));
        ViewBandWidth = GetAutoBandWidth();
    }
    TcxvgCustomViewInfo::LayoutStyleChanged();
}

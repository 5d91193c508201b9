/*
 * Lays out and hit-tests the strips around a table view's records: the column header, the group-by
 * box, the view's footer, the footers under groups and the indicator strip at the left. A
 * container makes a cell for a column when it is first asked for, and the cell then gets its own
 * areas, such as a sizing edge or a filter button. Width flows from the header outwards: it
 * settles the column widths first, and the footers then read widths, positions and visibility from
 * its cells. The indicator strip in turn needs the finished heights of header and footer. So the
 * header has to be calculated, and scrolled, before the footers, and both before the indicator.
 */
#include "ui/grid/cxGridHeaderFooter.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxAutoWidth.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridCustomizationForm.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableViewController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTablePainters.h"

// ---- hit tests -------------------------------------------------------------------------

TCursor TcxGridColumnHeaderHorzSizingEdgeHitTest::Cursor() const { return crGridHorzSize; }
// MultiSelect is filled in by the row item's InitHitTest, so the cursor is right after the hit
// test has passed through there.
TCursor TcxGridRowIndicatorHitTest::Cursor() const { return MultiSelect ? crGridSelectRow : crDefault; }
TCursor TcxGridRowSizingEdgeHitTest::Cursor() const { return crGridVertSize; }

// ---- areas of a header cell ------------------------------------------------------------

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : TcxCustomGridViewCellViewInfo(AColumnHeaderViewInfo->GridViewInfo), ColumnHeaderViewInfo(AColumnHeaderViewInfo)
{
}

// The same column can have a cell in the header, in the group-by box and in a footer at once.
// Comparing the column alone would light up the area in all of them, so the container's kind must
// match too. A hit test that is not about a column fails the cast and is refused.
bool TcxGridColumnHeaderAreaViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest)
{
    auto* hitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest);
    return TcxCustomGridViewCellViewInfo::IsOwnHitTest(AHitTest) && hitTest &&
           hitTest->Column == ColumnHeaderViewInfo->Column &&
           hitTest->ColumnContainerKind == ColumnHeaderViewInfo->Container->GetKind();
}

// The header cell fills in the container kind and the column, which IsOwnHitTest compares later.
// The area's own call comes second, so whatever both of them set ends with the area's value.
void TcxGridColumnHeaderAreaViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    ColumnHeaderViewInfo->InitHitTest(AHitTest);
    TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}

// Places the area and takes its room out of ATextBounds, which the cell passes from one area to
// the next. An area that occupies space is cut from what the earlier ones left; one that does not
// is laid over the whole header cell. With text bounds 0 to 100, a left area 16 wide gets 0 to 16
// and leaves 16 to 100.
void TcxGridColumnHeaderAreaViewInfo::Calculate(const TRect& AHeaderBounds, TRect& ATextBounds)
{
    const bool occupies = OccupiesSpace();
    TRect R = occupies ? ATextBounds : AHeaderBounds;
    const int width = GetWidth();
    const int height = GetHeight();
    // A width of zero leaves the area as wide as the rectangle it started from, and a height of
    // zero, further down, as high.
    if (width != 0) {
        switch (GetAlignmentHorz()) {
        case taLeftJustify:
            R.right = R.left + width;
            if (occupies) ATextBounds.left = R.right;
            break;
        case taRightJustify:
            R.left = R.right - width;
            if (occupies) ATextBounds.right = R.left;
            break;
        case taCenter:
            if (occupies && ColumnHeaderViewInfo->AlignmentHorz == taCenter) {
                // The area sits just left of the centred caption, the two centred together.
                const int text = ColumnHeaderViewInfo->TextWidth() + 4;
                // With 100 pixels free, an area 16 wide and a caption of 36 + 4, the left edge
                // moves by (100 - 56) / 2 = 22: the area takes 22 to 38 and the caption 38 to 78.
                // If the two do not fit, the area starts at the left edge and the min below keeps
                // the caption from passing its old right edge.
                if (width + text < R.Width()) R.left += (R.Width() - width - text) / 2;
                R.right = R.left + width;
                ATextBounds.left = R.right;
                ATextBounds.right = std::min<int>(ATextBounds.right, ATextBounds.left + text);
            } else {
                // ATextBounds is left alone here, so an area centred in a cell whose caption is
                // not centred takes no room from the caption.
                R.left += (R.Width() - width) / 2;
                R.right = R.left + width;
            }
            break;
        }
    }
    if (height != 0) {
        switch (GetAlignmentVert()) {
        case vaTop: R.bottom = R.top + height; break;
        case vaBottom: R.top = R.bottom - height; break;
        case vaCenter:
            // Integer division puts the odd pixel below: an area 9 high in a cell 20 high starts 5
            // pixels down, with 6 left under it.
            R.top += (R.Height() - height) / 2;
            R.bottom = R.top + height;
            break;
        }
    }
    TcxCustomGridCellViewInfo::Calculate(R);
}

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::Calculate(const TRect& AHeaderBounds, TRect& ATextBounds)
{
    TcxGridColumnHeaderAreaViewInfo::Calculate(AHeaderBounds, ATextBounds);
    // Straddles the cell's right edge: half of it reaches into the neighbour.
    DoOffset(CalculateWidth() / 2, 0);
}

bool TcxGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                          TShiftState AShift)
{
    if (AButton == mbLeft && AShift.Contains(ssDouble)) {
        TcxGridColumn* column = ColumnHeaderViewInfo->Column;
        TcxGridTableView* view = ColumnHeaderViewInfo->GetGridView();
        // Best fit may rebuild every cell: only the column and view are used after it.
        column->ApplyBestFit(true);
        view->DoColumnSizeChanged(column);
        return true;
    }
    return TcxGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, AButton, AShift);
}

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateHeight() { return GetLookAndFeelPainter()->FilterDropDownButtonExtent().y; }
int TcxGridColumnHeaderFilterButtonViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->FilterDropDownButtonExtent().x; }
int TcxGridColumnHeaderSortingMarkViewInfo::CalculateHeight() { return GetLookAndFeelPainter()->SortingMarkAreaSize().y; }
int TcxGridColumnHeaderSortingMarkViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->SortingMarkAreaSize().x; }
int TcxGridColumnHeaderGlyphViewInfo::CalculateHeight() { return ColumnHeaderViewInfo->Column->GetHeaderGlyph()->GetHeight(); }
int TcxGridColumnHeaderGlyphViewInfo::CalculateWidth() { return ColumnHeaderViewInfo->Column->GetHeaderGlyph()->GetWidth(); }
TAlignment TcxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return ColumnHeaderViewInfo->Column->GetHeaderGlyphAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() { return ColumnHeaderViewInfo->Column->GetHeaderGlyphAlignmentVert(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderFilterButtonViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridColumnHeaderFilterButtonPainter>(ACanvas, this);
}

TcxGridColumnHeaderFilterButtonViewInfo::TcxGridColumnHeaderFilterButtonViewInfo(
    TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : TcxGridColumnHeaderAreaViewInfo(AColumnHeaderViewInfo)
{
    // A layout rebuilt while the filter list is open has new buttons, and the one for the list's
    // column takes the list over here. Layouts that are not real, or buttons made outside a
    // calculation, must leave it alone. DropDownWindowExists is asked first, so GetDropDownWindow
    // is reached only when there is a list.
    if (!DropDownWindowExists() || !GridViewInfo->IsCalculating() || !GridViewInfo->IsRealCalculation()) return;
    auto* popup = dynamic_cast<TcxGridFilterPopup*>(GetDropDownWindow());
    // The list is looked up by view, not by column, so the item has to be compared or the first
    // button made would claim it. A list that still has an owner is not taken away from it.
    if (!popup || !popup->IsPopupShown() || popup->GetPopupOwner() || popup->GetItem() != GetItem()) return;
    popup->SetOwner(static_cast<TcxCustomGridCellViewInfo*>(this));
    State = gcsPressed;
}

bool TcxGridColumnHeaderFilterButtonViewInfo::DropDownWindowExists()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpFilter, false) != nullptr;
}

IcxCustomGridPopup* TcxGridColumnHeaderFilterButtonViewInfo::GetDropDownWindow()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpFilter, true);
}

// The list opens against the button's top and bottom but spans the full header cell from left to
// right, so it lines up with the column and not with the small button.
void TcxGridColumnHeaderFilterButtonViewInfo::GetDropDownWindowOwnerBounds(TRect& R)
{
    R = Bounds;
    R.left = ColumnHeaderViewInfo->Bounds.left;
    R.right = ColumnHeaderViewInfo->Bounds.right;
}

TcxCustomGridTableItem* TcxGridColumnHeaderFilterButtonViewInfo::GetItem() { return ColumnHeaderViewInfo->Column; }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderSortingMarkViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridColumnHeaderSortingMarkPainter>(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderGlyphViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridColumnHeaderGlyphPainter>(ACanvas, this);
}

// ---- column header cell ----------------------------------------------------------------

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer, TcxGridColumn* AColumn)
    : TcxCustomGridViewCellViewInfo(AContainer->GridViewInfo), Column(AColumn), Container(AContainer)
{
}

// The areas are told first, while the cell they point back to is still whole. The cell then tells
// itself from this destructor, because in a base destructor virtual calls would no longer reach
// this class.
TcxGridColumnHeaderViewInfo::~TcxGridColumnHeaderViewInfo()
{
    for (auto& area : AreaViewInfos) area->BeforeDestruction();
    BeforeDestruction();
}

TcxGridTableView* TcxGridColumnHeaderViewInfo::GetGridView() const { return static_cast<TcxGridTableView*>(GridViewInfo->GetGridView()); }
TcxGridTableViewInfo* TcxGridColumnHeaderViewInfo::GetTableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo); }

// The order has two effects. GetHitTest asks the areas in this order, so the sizing edge wins over
// a filter button it overlaps. CalculateTextArea also places them in this order, so of two
// space-taking areas on the same side the earlier one lies further out.
void TcxGridColumnHeaderViewInfo::EnumAreaViewInfoClasses(std::vector<TClass>& AClasses)
{
    if (CanHorzSize()) AClasses.push_back(ClassOf<TcxGridColumnHeaderHorzSizingEdgeViewInfo>());
    if (HasFilterButton()) AClasses.push_back(ClassOf<TcxGridColumnHeaderFilterButtonViewInfo>());
    if (HasSortingMark()) AClasses.push_back(ClassOf<TcxGridColumnHeaderSortingMarkViewInfo>());
    if (HasGlyph()) AClasses.push_back(ClassOf<TcxGridColumnHeaderGlyphViewInfo>());
}

// A step apart from construction, called by the container's CreateItem: inside the constructor a
// virtual call would not yet reach a derived cell class such as the footer's.
void TcxGridColumnHeaderViewInfo::CreateAreas()
{
    std::vector<TClass> classes;
    EnumAreaViewInfoClasses(classes);
    for (TClass areaClass : classes) {
        // A class the chain below does not name is created as a glyph area, so a new kind of area
        // needs its own branch here as well as an entry in EnumAreaViewInfoClasses.
        TcxGridColumnHeaderAreaViewInfo* area;
        if (areaClass == ClassOf<TcxGridColumnHeaderHorzSizingEdgeViewInfo>()) area = new TcxGridColumnHeaderHorzSizingEdgeViewInfo(this);
        else if (areaClass == ClassOf<TcxGridColumnHeaderFilterButtonViewInfo>()) area = new TcxGridColumnHeaderFilterButtonViewInfo(this);
        else if (areaClass == ClassOf<TcxGridColumnHeaderSortingMarkViewInfo>()) area = new TcxGridColumnHeaderSortingMarkViewInfo(this);
        else area = new TcxGridColumnHeaderGlyphViewInfo(this);
        AreaViewInfos.emplace_back(area);
    }
}

// Counts an area only if it takes room from the text and sits at that side; a centred one adds no
// gap. The answer is kept in HasLeftArea by DoCalculateParams.
bool TcxGridColumnHeaderViewInfo::HasAreaAtLeft()
{
    for (auto& area : AreaViewInfos)
        if (area->OccupiesSpace() && area->GetAlignmentHorz() == taLeftJustify) return true;
    return false;
}

bool TcxGridColumnHeaderViewInfo::HasAreaAtRight()
{
    for (auto& area : AreaViewInfos)
        if (area->OccupiesSpace() && area->GetAlignmentHorz() == taRightJustify) return true;
    return false;
}

// Starts from the plain text bounds, lets each area cut its share and then keeps 2 pixels between
// the text and the areas. With text up to 100 and a right area 16 wide, the text ends at 100 - 16
// - 2 = 82. GetBestFitWidth adds the same amounts back, so a change here belongs there too.
// HasLeftArea and HasRightArea must be up to date, which CalculateParams sees to.
void TcxGridColumnHeaderViewInfo::CalculateTextArea()
{
    TcxCustomGridViewCellViewInfo::GetTextBounds(TextBounds);
    for (auto& area : AreaViewInfos) area->Calculate(Bounds, TextBounds);
    if (HasLeftArea) TextBounds.left += 2;
    if (HasRightArea) TextBounds.right -= 2;
}

// Both ends are half-open. With a client area of 0 to 500, a cell starting at 500 is out of view,
// and so is one 100 wide starting at -100, because its right end, 0, is not greater than 0.
bool TcxGridColumnHeaderViewInfo::CalculateVisible(int ALeft, int AWidth)
{
    const TRect client = GridViewInfo->GetClientBounds();
    CellVisible = ALeft < client.right && client.left < ALeft + AWidth;
    return CellVisible;
}

bool TcxGridColumnHeaderViewInfo::HasFilterButton() { return Column->CanFilter(true); }

// Restricts the sizing edge to the container of the header kind, although the column may have
// cells in other containers too.
bool TcxGridColumnHeaderViewInfo::CanHorzSize() { return Column->CanHorzSize() && Container->GetKind() == ccnHeader; }

bool TcxGridColumnHeaderViewInfo::HasSortingMark() { return Column->GetSortOrder() != soNone; }

bool TcxGridColumnHeaderViewInfo::HasGlyph() { return !Column->GetHeaderGlyph()->GetEmpty(); }

// GetMaxWidth gives at least GetMinWidth, so the two limits cannot contradict each other and their
// order does not matter.
void TcxGridColumnHeaderViewInfo::CheckWidth(int& AWidth)
{
    AWidth = std::max(AWidth, GetMinWidth());
    AWidth = std::min(AWidth, GetMaxWidth());
}

int TcxGridColumnHeaderViewInfo::GetCellBorderWidth(TcxLookAndFeelPainterClass APainter) { return APainter->HeaderBorderWidth(); }

// The controller remembers the column and not the cell, so a cell made anew while the button is
// down still looks pressed.
bool TcxGridColumnHeaderViewInfo::IsPressed()
{
    if (State == gcsPressed) return true;
    auto* controller = dynamic_cast<TcxGridTableController*>(GetGridView()->GetController());
    return controller && controller->GetHeaderPressedColumn() == Column;
}

bool TcxGridColumnHeaderViewInfo::KeepsWidthInAutoWidth() { return Column->HasFixedWidthForAutoWidth(); }

// In auto-width mode a column with a fixed width reports its present width as its minimum.
// GetMaxWidth of the other columns then reserves that much for it, and the width calculation is
// given no room to shrink it.
int TcxGridColumnHeaderViewInfo::GetMinWidth()
{
    if (Container->GetKind() == ccnHeader && GetGridView()->GetOptionsView()->GetColumnAutoWidth() && KeepsWidthInAutoWidth())
        return CalculateWidth();
    return Container->GetColumnMinWidth(Column);
}

int TcxGridColumnHeaderViewInfo::GetMaxWidth()
{
    TcxGridTableView* view = GetGridView();
    if (!view->GetOptionsView()->GetColumnAutoWidth()) return INT_MAX;
    // What the others leave: the columns to the left as they are (or at
    // their minimum, for the last column), those to the right at their minimum.
    int width = GetTableViewInfo()->GetClientWidthForColumns();
    // Take 500 pixels and columns of 100, 150 and 250, each with a minimum of 50. The middle one
    // may grow to 500 - 100 - 50 = 350, as the one at its left keeps its width. The last one may
    // grow to 500 - 50 - 50 = 400, since both others count at their minimum.
    const bool last = Column->IsLast();
    for (int i = 0; i < Container->Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = Container->GetItem(i);
        if (item == this) continue;
        const bool left = item->Column->GetVisibleIndex() < Column->GetVisibleIndex();
        if (left) width -= last ? item->GetMinWidth() : item->CalculateWidth();
        else width -= item->GetMinWidth();
    }
    // When the other columns leave less than this one's minimum, or even a negative rest, the
    // minimum stands.
    return std::max(width, GetMinWidth());
}

int TcxGridColumnHeaderViewInfo::CalculateHeight() { return GetCellHeightFor(GridViewInfo, GetLookAndFeelPainter()); }

// A negative Width means not known yet; the container is then asked once and the answer kept. The
// header's CalculateAutoWidths overwrites Width with the stretched value, and from then on this
// returns that one.
int TcxGridColumnHeaderViewInfo::CalculateWidth()
{
    if (Width < 0) Width = Container->GetColumnWidth(Column);
    return Width;
}

// The parameters are worked out first, because the font is read from them. A font 13 high with
// 1-pixel borders gives 13 + 4 + 2 = 19.
int TcxGridColumnHeaderViewInfo::GetCellHeightFor(TcxCustomGridViewInfo* AViewInfo, TcxLookAndFeelPainterClass APainter)
{
    CalculateParams();
    const int textHeight = MultiLine ? TextHeight(false) : AViewInfo->GetFontHeight(Params.Font);
    return textHeight + 4 + 2 * GetCellBorderWidth(APainter);
}

bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return Container->GetItemMultiLine(); }

// The container can let a caption wrap in painting although GetMultiLine, and so the measured
// height, says one line. The header does this when its height was assigned, since that height does
// not come from the text.
bool TcxGridColumnHeaderViewInfo::GetMultiLinePainting()
{
    return TcxCustomGridViewCellViewInfo::GetMultiLinePainting() || Container->GetItemMultiLinePainting(this);
}

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() { return Column->GetHeaderAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() { return Column->GetHeaderAlignmentVert(); }
bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() { return GetGridView()->GetOptionsView()->GetHeaderEndEllipsis(); }
void TcxGridColumnHeaderViewInfo::GetText(String& AText) { AText = Column->GetCaption(); }
void TcxGridColumnHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { Column->GetColumnStyles()->GetHeaderParams(AParams); }

TBitmap* TcxGridColumnHeaderViewInfo::GetBackgroundBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader);
}

TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() { return GetLookAndFeelPainter()->HeaderEdges(Neighbors); }
int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder) { return GetLookAndFeelPainter()->HeaderBorderWidth(); }
bool TcxGridColumnHeaderViewInfo::GetHotTrack() { return GetLookAndFeelPainter()->IsHeaderHotTrack(); }

bool TcxGridColumnHeaderViewInfo::HasCustomDraw()
{
    return static_cast<bool>(Column->OnCustomDrawHeader) || static_cast<bool>(GetGridView()->OnCustomDrawColumnHeader);
}

// Stops at the first handler that says it has drawn the cell: the base class, then the column's
// event, then the view's.
bool TcxGridColumnHeaderViewInfo::DoCustomDraw(TcxCanvas* ACanvas)
{
    if (TcxCustomGridViewCellViewInfo::DoCustomDraw(ACanvas)) return true;
    if (Column->DoCustomDrawHeader(ACanvas, this)) return true;
    return GetGridView()->DoCustomDrawColumnHeader(ACanvas, this);
}

bool TcxGridColumnHeaderViewInfo::HasHint() { return GetGridView()->GetOptionsBehavior()->GetColumnHeaderHints(); }

void TcxGridColumnHeaderViewInfo::GetVisibleAreaBounds(TRect& R)
{
    // The records' area with the header above it and the footer below.
    TcxGridTableViewInfo* viewInfo = GetTableViewInfo();
    R = viewInfo->GetClientBounds();
    R.top -= viewInfo->GetHeaderViewInfo()->Height;
    R.bottom += viewInfo->GetFooterViewInfo()->Height;
}

// Filled in from the outside inwards: the container puts in its kind, the cell its own data and
// last the column. The areas start from this same call.
void TcxGridColumnHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    Container->InitHitTest(AHitTest);
    TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
    if (auto* hitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) hitTest->Column = Column;
}

// The areas are asked before the cell and without testing the cell's bounds first, because the
// sizing edge reaches past the right border into the neighbour.
TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetHitTest(const TPoint& P)
{
    for (auto& area : AreaViewInfos)
        if (TcxCustomGridHitTest* hitTest = area->GetHitTest(P)) return hitTest;
    return TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

// TextBounds and the areas hold coordinates of their own, not offsets from the cell, so they have
// to move along. CellVisible is not refreshed here; the header's DoOffset does that for its cells.
void TcxGridColumnHeaderViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridViewCellViewInfo::DoOffset(DX, DY);
    TextBounds = RectOffset(TextBounds, DX, DY);
    for (auto& area : AreaViewInfos) area->DoOffset(DX, DY);
}

// The neighbours and area flags are set before the base step, so that anything it asks of this
// cell, such as its borders, is answered from current values.
void TcxGridColumnHeaderViewInfo::DoCalculateParams()
{
    Neighbors = Container->GetColumnNeighbors(Column);
    HasLeftArea = HasAreaAtLeft();
    HasRightArea = HasAreaAtRight();
    TcxCustomGridViewCellViewInfo::DoCalculateParams();
}

// BorderOverlap comes off because Calculate widens the cell by that much beyond its column. The
// gaps and areas that CalculateTextArea cuts away are added: a base width of 60 with no overlap
// and one right area 16 wide gives 60 + 2 + 16 = 78. The flags must be current, so callers run
// CalculateParams first for a cell that may not be laid out.
int TcxGridColumnHeaderViewInfo::GetBestFitWidth()
{
    int width = TcxCustomGridViewCellViewInfo::GetBestFitWidth() - BorderOverlap;
    if (HasLeftArea) width += 2;
    if (HasRightArea) width += 2;
    for (auto& area : AreaViewInfos)
        if (area->OccupiesSpace()) width += area->GetWidth();
    return width;
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    // The base class sees the press but its answer is dropped: what counts as handled here is a
    // single left press on a cell that can be pressed.
    TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    if (AButton != mbLeft || AShift.Contains(ssDouble) || !CanPress()) return false;
    // The release sorts by this column if it comes back within the press area.
    if (auto* controller = dynamic_cast<TcxGridTableController*>(GetGridView()->GetController()))
        controller->SetHeaderPressedColumn(Column);
    // The click is told at the press, before the button comes up.
    Column->DoHeaderClick();
    return true;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridColumnHeaderPainter>(ACanvas, this);
}

void TcxGridColumnHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    BorderOverlap = 0;
    if (AWidth == -1) AWidth = CalculateWidth();
    // Visibility is decided from the column's own span, before the lines below widen the cell over
    // its neighbour. The parameters come next because the borders depend on Neighbors, which they
    // set.
    CalculateVisible(ALeft, AWidth);
    CalculateParams();
    // Every cell draws a whole frame: a side the painter leaves out is drawn
    // over the neighbour's line instead.
    const TcxBorders borders = GetLookAndFeelPainter()->HeaderEdges(Neighbors);
    if (borders != cxBordersAll) {
        // With 1-pixel borders, a column at 100 that is 80 wide and has no left side of its own is
        // laid out at 99 with a width of 81, and BorderOverlap becomes 1. GetRealBounds uses that
        // number to get back to 100.
        if (!borders.Contains(bLeft)) {
            const int width = GetBorderWidth(bLeft);
            ALeft -= width;
            AWidth += width;
            BorderOverlap += width;
        }
        if (!borders.Contains(bTop)) {
            const int width = GetBorderWidth(bTop);
            ATop -= width;
            // A height of -1 is a request to work the height out, and adding the border would turn
            // it into an ordinary number, so it is passed on untouched.
            if (AHeight != -1) AHeight += width;
        }
    }
    TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    // The frame is whole from here on, whatever GetBorders answers for the neighbours, since the
    // cell has been stretched to make room for it.
    Borders = cxBordersAll;
    CalculateTextArea();
}

// Puts back the left side alone; a border added at the top stays in. Footer cells take their left
// position from here, so they start at the column's edge and not at the overlapping frame.
TRect TcxGridColumnHeaderViewInfo::GetRealBounds() const
{
    TRect R = Bounds;
    R.left += BorderOverlap;
    return R;
}

// The width without the level indents that GetColumnWidth adds for the leftmost column, as it can
// be stored in the column. A cell 120 wide with 20 of indents gives 100, and the next layout makes
// 120 of it again; without this the column would grow with each round. Zero marks the value as not
// worked out yet.
int TcxGridColumnHeaderViewInfo::GetRealWidth()
{
    if (RealWidth == 0) RealWidth = GetWidth() - (Container->IsAtLeftEdge(Column) ? GetTableViewInfo()->GetLevelIndentsWidth() : 0);
    return RealWidth;
}

void TcxGridColumnHeaderViewInfo::InitAutoWidthItem(TcxAutoWidthItem* AItem)
{
    AItem->MinWidth = GetMinWidth();
    AItem->Width = CalculateWidth();
    AItem->Fixed = KeepsWidthInAutoWidth();
}

int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() { return Container->GetItemHeight(); }

// ---- footer cells ----------------------------------------------------------------------

int TcxGridFooterCellViewInfo::GetSummaryItemIndex()
{
    TcxDataSummaryItems* items = GetGridView()->GetDataController()->GetSummary()->GetFooterSummaryItems();
    // The first summary linked to the column is the one shown; later ones on the same column are
    // passed over. -1 means there is none, and GetText then leaves the cell empty.
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->GetItemLink() == Column) return i;
    return -1;
}

void TcxGridFooterCellViewInfo::GetText(String& AText)
{
    const int index = GetSummaryItemIndex();
    AText = index == -1 ? String() : GetGridView()->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(index);
}

TAlignment TcxGridFooterCellViewInfo::GetAlignmentHorz() { return Column->GetFooterAlignmentHorz(); }
TBitmap* TcxGridFooterCellViewInfo::GetBackgroundBitmap() { return Container->GetBackgroundBitmap(); }

// No row and a level of -1 are passed for the view's own footer; cells of group footers pass their
// row and group level instead.
void TcxGridFooterCellViewInfo::GetViewParams(TcxViewParams& AParams)
{
    Column->GetColumnStyles()->GetFooterParams(nullptr, -1, AParams);
}

int TcxGridFooterCellViewInfo::GetBorderWidth(TcxBorder) { return GetLookAndFeelPainter()->FooterCellBorderWidth(); }
int TcxGridFooterCellViewInfo::GetCellBorderWidth(TcxLookAndFeelPainterClass APainter) { return APainter->FooterCellBorderWidth(); }

// Shrinks the cell inside its slot: with an indent of 1, a slot of 100 by 20 holds a cell of 98 by
// 18. GetBestFitWidth and the footer's CalculateItemHeight add the same two indents, so that the
// text still fits; the three must change together.
void TcxGridFooterCellViewInfo::AfterCalculateBounds(TRect& ABounds)
{
    TcxGridColumnHeaderViewInfo::AfterCalculateBounds(ABounds);
    const int indent = GetLookAndFeelPainter()->FooterCellIndent();
    ABounds = RectInflate(ABounds, -indent, -indent);
}

int TcxGridFooterCellViewInfo::GetBestFitWidth()
{
    return TcxGridColumnHeaderViewInfo::GetBestFitWidth() + 2 * GetLookAndFeelPainter()->FooterCellIndent();
}

bool TcxGridFooterCellViewInfo::HasCustomDraw()
{
    return static_cast<bool>(Column->OnCustomDrawFooterCell) || static_cast<bool>(GetGridView()->OnCustomDrawFooterCell);
}

// Goes straight to the footer events. The header cell's version would raise the events for drawing
// a header.
bool TcxGridFooterCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas)
{
    if (Column->DoCustomDrawFooterCell(ACanvas, this)) return true;
    return GetGridView()->DoCustomDrawFooterCell(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFooterCellPainter>(ACanvas, this);
}

void TcxGridFooterCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Footer cells keep their frame: no border drawn over a neighbour.
    BorderOverlap = 0;
    if (AWidth == -1) AWidth = CalculateWidth();
    // No test is needed: the footer lays out a cell only after IsCellColumnVisible has found its
    // column in view.
    CellVisible = true;
    TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    CalculateTextArea();
}

// ---- containers ------------------------------------------------------------------------

TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo)
{
}

// Cells are made on demand, so a slot may still be empty, here and in the other loops that walk
// Items directly.
TcxGridColumnContainerViewInfo::~TcxGridColumnContainerViewInfo()
{
    for (auto& item : Items)
        if (item) item->BeforeDestruction();
}

TcxGridTableView* TcxGridColumnContainerViewInfo::GetGridView() const
{
    return static_cast<TcxGridTableView*>(GridViewInfo->GetGridView());
}

TcxGridTableViewInfo* TcxGridColumnContainerViewInfo::GetGridTableViewInfo() const
{
    return static_cast<TcxGridTableViewInfo*>(GridViewInfo);
}

// Makes a cell of the class the container asks for; a class not named in the chain comes out as a
// plain header cell. The areas are added after construction, when the cell's overrides are in
// force.
TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::CreateItem(TcxGridColumn* AColumn)
{
    const TClass itemClass = GetItemClass();
    TcxGridColumnHeaderViewInfo* item;
    if (itemClass == ClassOf<TcxGridGroupByBoxColumnHeaderViewInfo>()) item = new TcxGridGroupByBoxColumnHeaderViewInfo(this, AColumn);
    else if (itemClass == ClassOf<TcxGridFooterCellViewInfo>()) item = new TcxGridFooterCellViewInfo(this, AColumn);
    else if (itemClass == ClassOf<TcxGridRowFooterCellViewInfo>()) item = new TcxGridRowFooterCellViewInfo(this, AColumn);
    else item = new TcxGridColumnHeaderViewInfo(this, AColumn);
    item->CreateAreas();
    return item;
}

// Returns the cell for a column position, making it at the first request. The list grows to the
// full count in one go, so the reference taken below stays good if making the cell asks for
// another one while the count is unchanged. Growing moves the owning pointers and not the cells,
// so pointers handed out earlier remain valid.
TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::GetItem(int Index)
{
    const int count = GetColumnCount();
    assert(Index >= 0 && Index < count);
    if (static_cast<int>(Items.size()) < count) Items.resize(static_cast<size_t>(count));
    auto& item = Items[static_cast<size_t>(Index)];
    if (!item) item.reset(CreateItem(GetColumn(Index)));
    return item.get();
}

// Null when the column has no cell in this container, such as a hidden column looked up in the
// header; callers must test for it. The search compares columns first, so it makes no cell except
// the one it returns.
TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::FindItem(TcxGridColumn* AColumn)
{
    for (int i = 0; i < Count(); ++i)
        if (GetColumn(i) == AColumn) return GetItem(i);
    return nullptr;
}

// Worked out once and kept; -1 means not yet known.
int TcxGridColumnContainerViewInfo::GetItemHeight()
{
    if (ItemHeight == -1) ItemHeight = CalculateItemHeight();
    return ItemHeight;
}

// The height of a one-line cell from the font alone. The header and the group-by box fall back on
// it when they have no columns to measure.
int TcxGridColumnContainerViewInfo::CalculateItemHeight()
{
    CalculateParams();
    return GridViewInfo->GetFontHeight(Params.Font) + 4 + 2 * GetItemBorderWidth();
}

int TcxGridColumnContainerViewInfo::GetItemBorderWidth() { return GetLookAndFeelPainter()->HeaderBorderWidth(); }

bool TcxGridColumnContainerViewInfo::IsAtLeftEdge(TcxGridColumn* AColumn) { return AColumn->IsFirst(); }

// The cell of the leftmost column also covers the group indents, so its least width is larger than
// the column's own: with 24 pixels of indents and a column minimum of 20, it is 44. GetColumnWidth
// does the same with the actual width.
int TcxGridColumnContainerViewInfo::GetColumnMinWidth(TcxGridColumn* AColumn)
{
    return (IsAtLeftEdge(AColumn) ? GetGridTableViewInfo()->GetLevelIndentsWidth() : 0) + AColumn->GetMinWidth();
}

int TcxGridColumnContainerViewInfo::GetColumnWidth(TcxGridColumn* AColumn)
{
    return (IsAtLeftEdge(AColumn) ? GetGridTableViewInfo()->GetLevelIndentsWidth() : 0) + AColumn->GetWidth();
}

TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetItemHitTest(const TPoint& P)
{
    for (int i = 0; i < Count(); ++i)
        if (TcxCustomGridHitTest* hitTest = GetItem(i)->GetHitTest(P)) return hitTest;
    return nullptr;
}

// Stretches the zone to the right end of the client area, so a point beyond the last column still
// counts as being after it.
void TcxGridColumnContainerViewInfo::GetZoneBounds(TRect& R)
{
    R = Bounds;
    R.right = GridViewInfo->GetClientBounds().right;
}

// Turns a point into an insert position, or null when the container is hidden or the point is
// outside the zone. For cells at 0 to 100 and 100 to 200, x = 30 gives 0, x = 60 gives 1 and x =
// 160 gives 2, which equals Count and means after the last. An empty container gives 0. The zone
// is a new object at each call.
TcxGridItemContainerZone* TcxGridColumnContainerViewInfo::GetZone(const TPoint& P)
{
    if (!GetVisible()) return nullptr;
    TRect zone;
    GetZoneBounds(zone);
    if (P.x < zone.left || P.x >= zone.right || P.y < zone.top || P.y >= zone.bottom) return nullptr;
    // Slice i ends at the middle of cell i; the last slice at the zone's right.
    int index = Count();
    for (int i = 0; i < Count(); ++i) {
        const TRect& cell = GetItem(i)->Bounds;
        if (P.x < (cell.left + cell.right) / 2) {
            index = i;
            break;
        }
    }
    return new TcxGridItemContainerZone(index);
}

// The cells are asked first and without a test against Bounds, so the container answers only for
// places where no cell does.
TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetHitTest(const TPoint& P)
{
    if (TcxCustomGridHitTest* hitTest = GetItemHitTest(P)) return hitTest;
    return TcxCustomGridPartViewInfo::GetHitTest(P);
}

void TcxGridColumnContainerViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridPartViewInfo::DoOffset(DX, DY);
    for (auto& item : Items)
        if (item) item->DoOffset(DX, DY);
}

void TcxGridColumnContainerViewInfo::BeforeRecalculation()
{
    TcxCustomGridPartViewInfo::BeforeRecalculation();
    for (auto& item : Items)
        if (item) item->BeforeRecalculation();
}

void TcxGridColumnContainerViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridPartViewInfo::InitHitTest(AHitTest);
    if (auto* hitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) hitTest->ColumnContainerKind = GetKind();
}

// ---- header ----------------------------------------------------------------------------

int TcxGridHeaderViewInfoSpecific::GetItemHeight() { return Container->GetItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo)
{
    // The height of the header comes from this helper, whose class the view info picks. The
    // footers derive from the header and so make one as well, but calculate their height
    // themselves.
    Specific.reset(CreateAs<TcxGridHeaderViewInfoSpecific>(GetGridTableViewInfo()->GetHeaderViewInfoSpecificClass(), this));
}

TcxGridHeaderViewInfo::~TcxGridHeaderViewInfo() = default;

bool TcxGridHeaderViewInfo::GetVisible() { return GetGridView()->GetOptionsView()->GetHeader(); }
int TcxGridHeaderViewInfo::CalculateHeight() { return Specific->GetHeight(); }

// The widths must be settled before they are added up: the first call to CalculateWidth on a cell
// would otherwise return the column's plain width, not the stretched one.
int TcxGridHeaderViewInfo::CalculateWidth()
{
    CheckAutoWidths();
    int width = 0;
    for (int i = 0; i < Count(); ++i) width += GetItem(i)->CalculateWidth();
    return width;
}

void TcxGridHeaderViewInfo::CalculateInvisible()
{
    // The cells are still laid out: rows, footers and sizing find the columns by them.
    if (CalculatesWhenHidden()) {
        CalculateVisible();
        // Cleared after the layout, so the hidden header takes no room while its cells keep their
        // positions. The empty Bounds also tell the footer's Calculate not to line up with the
        // header.
        Height = 0;
        Bounds = TRect{};
        return;
    }
    TcxGridColumnContainerViewInfo::CalculateInvisible();
}

void TcxGridHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { GetGridView()->GetStyles()->GetHeaderParams(nullptr, AParams); }

TBitmap* TcxGridHeaderViewInfo::GetHeaderBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader);
}

bool TcxGridHeaderViewInfo::DrawBackground(TcxCanvas* ACanvas, const TRect& R)
{
    TBitmap* bitmap = GetHeaderBitmap();
    if (!bitmap) return false;
    ACanvas->FillRect(R, bitmap);
    return true;
}

bool TcxGridHeaderViewInfo::IsHeightAssigned() { return GetGridView()->GetOptionsView()->GetHeaderHeight() != 0; }

// An assigned height wins. Otherwise the tallest cell sets the height for the whole row: cells of
// 19 and 32 give 32. With no columns the maximum stays 0 and the one-line height is used.
int TcxGridHeaderViewInfo::CalculateItemHeight()
{
    if (IsHeightAssigned()) return GetGridView()->GetOptionsView()->GetHeaderHeight();
    int height = 0;
    for (int i = 0; i < Count(); ++i) height = std::max(height, GetItem(i)->CalculateHeight());
    return height != 0 ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

bool TcxGridHeaderViewInfo::GetItemMultiLine()
{
    return GetGridTableViewInfo()->UsesHeightOptions() && GetGridView()->GetOptionsView()->GetHeaderAutoHeight();
}

bool TcxGridHeaderViewInfo::GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo*)
{
    return GetGridView()->GetOptionsView()->GetHeaderHeight() != 0;
}

TcxGridColumn* TcxGridHeaderViewInfo::GetColumn(int Index) { return GetGridView()->GetVisibleColumn(Index); }
int TcxGridHeaderViewInfo::GetColumnCount() { return GetGridView()->GetVisibleColumnCount(); }

// A lone column is both first and last, so it gets an empty set and its cell keeps the sides that
// neighbours would affect.
TcxAdjacentSides TcxGridHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn)
{
    TcxAdjacentSides sides;
    if (!AColumn->IsFirst()) sides.Include(nbLeft);
    if (!AColumn->IsLast()) sides.Include(nbRight);
    return sides;
}

// Widens the zone by 15 pixels above and below, so a drag need not be exact: a header from 0 to 20
// accepts points from -15 up to 35.
void TcxGridHeaderViewInfo::GetZoneBounds(TRect& R)
{
    TcxGridColumnContainerViewInfo::GetZoneBounds(R);
    R.top -= 15;
    R.bottom += 15;
}

bool TcxGridHeaderViewInfo::IsAutoWidth() { return GetGridView()->GetOptionsView()->GetColumnAutoWidth(); }

// Both CalculateWidth and Calculate come through here, and whichever is first does the work. The
// flag goes up before the calculation, so a call that comes back in the middle of it returns at
// once.
void TcxGridHeaderViewInfo::CheckAutoWidths()
{
    if (FWidthsChecked) return;
    FWidthsChecked = true;
    if (IsAutoWidth()) CalculateAutoWidths();
}

// Collects the minimum, width and fixed flag of the columns, shares out the width available for
// them and writes the results straight into the cells. Source and result are matched by position,
// so the two loops have to walk the columns in the same order.
void TcxGridHeaderViewInfo::CalculateAutoWidths()
{
    TcxAutoWidthObject widths(Count());
    for (int i = 0; i < Count(); ++i) GetItem(i)->InitAutoWidthItem(widths.AppendItem());
    widths.AvailableWidth = GetGridTableViewInfo()->GetClientWidthForColumns();
    widths.Calculate();
    for (int i = 0; i < Count(); ++i) GetItem(i)->Width = widths.GetItem(i)->AutoWidth;
}

// The next cell starts where the column ends, not where its widened frame does: widths of 100, 80
// and 120 from 20 give 20, 120 and 200. The overlap with the neighbour's line is added by the
// cell's own Calculate.
void TcxGridHeaderViewInfo::CalculateColumnHeaders()
{
    TRect area;
    GetItemsAreaBounds(area);
    int left = area.left;
    for (int i = 0; i < Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = GetItem(i);
        const int width = item->CalculateWidth();
        item->Calculate(left, area.top, width, GetItemHeight());
        left += width;
    }
}

void TcxGridHeaderViewInfo::AddIndicatorItem(TcxGridIndicatorViewInfo* AIndicator, int ATop)
{
    AIndicator->AddItem(ATop, Height, ClassOf<TcxGridIndicatorHeaderItemViewInfo>());
}

// Stores the widths shown on screen in the columns, with the level indents taken out by
// GetRealWidth. The update bracket holds for all columns together, and the guard closes it even if
// setting a width throws.
void TcxGridHeaderViewInfo::ApplyWidthsToColumns()
{
    TcxGridTableView* view = GetGridView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    for (int i = 0; i < Count(); ++i) GetItem(i)->Column->SetWidth(GetItem(i)->GetRealWidth());
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridColumnContainerPainter>(ACanvas, this);
}

// The widths come first because the base step may need the total, and the cells last because they
// are placed inside the Bounds that step sets.
void TcxGridHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    CheckAutoWidths();
    TcxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    CalculateColumnHeaders();
}

// After a move, cells may have come into view or left it, so CellVisible is worked out again from
// the shifted bounds. The footers read that flag, so the header has to be moved before them.
void TcxGridHeaderViewInfo::DoOffset(int DX, int DY)
{
    TcxGridColumnContainerViewInfo::DoOffset(DX, DY);
    for (auto& item : Items)
        if (item) item->CalculateVisible(item->Bounds.left, item->Bounds.Width());
}

// ---- group-by box ----------------------------------------------------------------------

TcxGridGroupByBoxViewInfo::TcxGridGroupByBoxViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo)
{
}

bool TcxGridGroupByBoxViewInfo::GetVisible() { return GetGridView()->GetOptionsView()->GetGroupByBox(); }

// The height of the whole staircase with 8 pixels above and 8 below. Two cells 19 high give 9 * 3
// + 1 + 16 = 44: the second starts at 8 + 9 = 17, ends at 36 and leaves 8 under it. The remainder
// of the division restores the pixel lost in halving an odd height. An empty box gets the height
// of one line of text.
int TcxGridGroupByBoxViewInfo::CalculateHeight()
{
    const int count = Count();
    if (count == 0) {
        CalculateParams();
        return GridViewInfo->GetFontHeight(Params.Font) + 4 + 2 + 16;
    }
    const int item = GetItemHeight();
    return (item / 2) * (count + 1) + item % 2 + 16;
}

int TcxGridGroupByBoxViewInfo::CalculateWidth() { return GridViewInfo->GetClientBounds().Width(); }

int TcxGridGroupByBoxViewInfo::CalculateItemHeight()
{
    int height = 0;
    // Asks for GetCellHeightFor and not CalculateHeight: a cell of this box answers
    // CalculateHeight with the container's item height, which is what is being worked out here,
    // and the two would call each other without end.
    for (int i = 0; i < Count(); ++i) height = std::max(height, GetItem(i)->GetCellHeightFor(GridViewInfo, GetLookAndFeelPainter()));
    return height != 0 ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetViewParams(TcxGridTableViewStyles::vsGroupByBox, nullptr, nullptr, AParams);
}

TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroupByBox);
}

void TcxGridGroupByBoxViewInfo::GetText(String& AText)
{
    AText = Count() == 0 ? GetLocalizedString(scxGridGroupByBoxCaption) : String();
}

void TcxGridGroupByBoxViewInfo::GetTextBounds(TRect& R)
{
    TcxGridColumnContainerViewInfo::GetTextBounds(R);
    R.left += 6;
}

TcxGridColumn* TcxGridGroupByBoxViewInfo::GetColumn(int Index) { return GetGridView()->GetGroupedColumn(Index); }
int TcxGridGroupByBoxViewInfo::GetColumnCount() { return GetGridView()->GetGroupedColumnCount(); }

// In the box a cell is as wide as its caption needs, whatever the column's width in the table. The
// column must be grouped, because its group index is used as the position and GetItem asserts that
// it is in range. The parameters are brought up to date first, since the best fit reads them.
int TcxGridGroupByBoxViewInfo::GetColumnWidth(TcxGridColumn* AColumn)
{
    TcxGridColumnHeaderViewInfo* item = GetItem(AColumn->GetGroupIndex());
    item->CalculateParams();
    return item->GetBestFitWidth();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupByBoxViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridGroupByBoxPainter>(ACanvas, this);
}

void TcxGridGroupByBoxViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    TcxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    // A staircase: each cell half a cell lower and 4 pixels right of the last.
    int left = Bounds.left + 6;
    int top = Bounds.top + 8;
    for (int i = 0; i < Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = GetItem(i);
        const int width = item->CalculateWidth();
        item->Calculate(left, top, width, GetItemHeight());
        // In a box at 0, 0 with cells 19 high, a first cell 60 wide stands at 6, 8 and the next
        // one at 70, 17. CalculateHeight counts on this same half-cell step.
        left += width + 4;
        top += GetItemHeight() / 2;
    }
}

// The line joining a cell to the next: 1 pixel wide, starting 8 pixels before the right edge,
// going 4 pixels down and then right across the 4-pixel gap. For a cell ending at 66, 27 the
// vertical part covers x 58 to 59 and y 27 to 31, the horizontal part x 58 to 70 and y 30 to 31.
// It makes sense only for a cell that has another one after it.
void TcxGridGroupByBoxViewInfo::GetConnectorRects(int AIndex, TRect& AVertical, TRect& AHorizontal)
{
    const TRect& cell = GetItem(AIndex)->Bounds;
    AVertical = TRect{cell.right - 8, cell.bottom, cell.right - 7, cell.bottom + 4};
    AHorizontal = TRect{cell.right - 8, cell.bottom + 3, cell.right + 4, cell.bottom + 4};
}

// ---- footer ----------------------------------------------------------------------------

bool TcxGridFooterViewInfo::GetVisible() { return GetGridView()->GetOptionsView()->GetFooter(); }

// Adds up the same parts that GetItemsAreaBounds takes off again. A cell row of 21, borders of 1
// at top and bottom and a separator of 2 make 25.
int TcxGridFooterViewInfo::CalculateHeight()
{
    return GetBorderWidthIfSetBy(bTop) + GetItemHeight() + GetBorderWidthIfSetBy(bBottom) + GetFooterSeparatorWidth();
}

// GetBorderWidth gives the same number for whatever side is asked, so a side the painter does not
// draw has to be counted as zero here.
int TcxGridFooterViewInfo::GetBorderWidthIfSetBy(TcxBorder ABorder)
{
    return GetBorders().Contains(ABorder) ? GetBorderWidth(ABorder) : 0;
}

void TcxGridFooterViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetFooterParams(nullptr, nullptr, -1, AParams);
}

TBitmap* TcxGridFooterViewInfo::GetBackgroundBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter);
}

TcxBorders TcxGridFooterViewInfo::GetBorders() { return GetLookAndFeelPainter()->FooterBorders(); }
int TcxGridFooterViewInfo::GetBorderWidth(TcxBorder) { return GetLookAndFeelPainter()->FooterBorderWidth(); }
int TcxGridFooterViewInfo::GetItemBorderWidth() { return GetLookAndFeelPainter()->FooterCellBorderWidth(); }

bool TcxGridFooterViewInfo::GetItemMultiLine()
{
    return GetGridTableViewInfo()->UsesHeightOptions() && GetGridView()->GetOptionsView()->GetFooterAutoHeight();
}

int TcxGridFooterViewInfo::CalculateItemHeight()
{
    return TcxGridHeaderViewInfo::CalculateItemHeight() + 2 * GetLookAndFeelPainter()->FooterCellIndent();
}

// Taken from the header's cell, so both stay aligned after stretching or sizing. The outer borders
// come off the first and last columns: a first column of 100 with a 1-pixel border gives 99 and
// starts 1 pixel further in, so its right edge still meets the header's. A column without a header
// cell gives zero before the borders come off.
int TcxGridFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn)
{
    TcxGridColumnHeaderViewInfo* header = GetGridTableViewInfo()->GetHeaderViewInfo()->FindItem(AColumn);
    int width = header ? header->GetWidth() : 0;
    if (AColumn->IsFirst()) width -= GetBorderWidthIfSetBy(bLeft);
    if (AColumn->IsLast()) width -= GetBorderWidthIfSetBy(bRight);
    return width;
}

void TcxGridFooterViewInfo::GetCellsAreaBounds(TRect& R)
{
    R = Bounds;
    R.top += GetFooterSeparatorWidth();
}

// The room for the cells: below the separator, which lies at the top of Bounds, and inside the
// borders that are drawn.
void TcxGridFooterViewInfo::GetItemsAreaBounds(TRect& R)
{
    GetCellsAreaBounds(R);
    R.left += GetBorderWidthIfSetBy(bLeft);
    R.top += GetBorderWidthIfSetBy(bTop);
    R.right -= GetBorderWidthIfSetBy(bRight);
    R.bottom -= GetBorderWidthIfSetBy(bBottom);
}

// Reads the position from the header's cell instead of adding up the widths before it. A single
// cell can thus be placed by itself, which DoOffset relies on when a column scrolls into view.
int TcxGridFooterViewInfo::GetFooterCellLeft(int AIndex)
{
    TRect area;
    GetItemsAreaBounds(area);
    TcxGridColumn* column = GetColumn(AIndex);
    if (column->IsFirst()) return area.left;
    TcxGridColumnHeaderViewInfo* header = GetGridTableViewInfo()->GetHeaderViewInfo()->FindItem(column);
    return header ? header->GetRealBounds().left : area.left;
}

int TcxGridFooterViewInfo::GetFooterCellHeight(int AIndex)
{
    return GetGridTableViewInfo()->GetCellHeightInArea(AIndex, GetItemHeight());
}

int TcxGridFooterViewInfo::GetFooterCellTop(int AIndex)
{
    TRect area;
    GetItemsAreaBounds(area);
    return area.top + GetGridTableViewInfo()->GetCellTopOffset(AIndex, GetItemHeight());
}

void TcxGridFooterViewInfo::GetFooterSeparatorBounds(TRect& R)
{
    R = Bounds;
    R.bottom = R.top + GetFooterSeparatorWidth();
}

int TcxGridFooterViewInfo::GetFooterSeparatorWidth()
{
    return HasFooterSeparator() ? GetLookAndFeelPainter()->FooterSeparatorSize() : 0;
}

// Follows the header's flag, so the header must have been laid out or moved first. A column with
// no header cell counts as out of view.
bool TcxGridFooterViewInfo::IsCellColumnVisible(int AIndex)
{
    TcxGridColumnHeaderViewInfo* header = GetGridTableViewInfo()->GetHeaderViewInfo()->FindItem(GetColumn(AIndex));
    return header && header->CellVisible;
}

void TcxGridFooterViewInfo::CalculateCell(int AIndex)
{
    GetItem(AIndex)->Calculate(GetFooterCellLeft(AIndex), GetFooterCellTop(AIndex), GetColumnWidth(GetColumn(AIndex)),
                               GetFooterCellHeight(AIndex));
}

// Columns out of view are not laid out. Clearing Calculated marks their cells as stale, which is
// how DoOffset knows that it has to place them when they come into view.
void TcxGridFooterViewInfo::CalculateColumnHeaders()
{
    for (int i = 0; i < Count(); ++i)
        if (IsCellColumnVisible(i)) CalculateCell(i);
        else GetItem(i)->Calculated = false;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return GetGridTableViewInfo()->GetFooterPainterClass()(ACanvas, this);
}

void TcxGridFooterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The footer lines up with the header's columns whether or not it scrolls.
    TcxGridHeaderViewInfo* header = GetGridTableViewInfo()->GetHeaderViewInfo();
    const TRect headerBounds = header->Bounds;
    // A hidden header has empty Bounds; the position passed in is then used as it is.
    if (!RectIsEmpty(headerBounds)) {
        ALeft = headerBounds.left;
        AWidth = headerBounds.Width();
    }
    TcxGridHeaderViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

// A purely vertical move changes no column's visibility, so shifting is enough. After a horizontal
// one, cells that left the view are marked stale, and cells that came in without a valid layout
// are placed from the header's present position. Those already laid out were shifted by the base
// call.
void TcxGridFooterViewInfo::DoOffset(int DX, int DY)
{
    TcxGridHeaderViewInfo::DoOffset(DX, DY);
    if (DX == 0) return;
    for (int i = 0; i < Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = GetItem(i);
        if (!IsCellColumnVisible(i)) item->Calculated = false;
        else if (!item->Calculated) CalculateCell(i);
    }
}

// ---- group footers ----------------------------------------------------------------------

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AFooters, int AIndex)
    : TcxGridFooterViewInfo(AFooters->RowViewInfo->GetGridTableViewInfo()), Footers(AFooters), Index(AIndex)
{
    // A group footer belongs to its row: the layout's bands never see it.
    GetTableViewInfo()->RemovePart(this);
    FRegistered = false;
}

TcxCustomGridRowViewInfo* TcxGridRowFooterViewInfo::GetRowViewInfo() const { return Footers->RowViewInfo; }

// The level of the group whose totals this footer shows; Index counts outwards from the row's own
// level. For a row at level 2, footer 0 belongs to level 2, or to level 1 when footers show for
// expanded groups, because the last row under a group then carries the footer of the group above
// it.
int TcxGridRowFooterViewInfo::GetGroupLevel()
{
    const bool whenExpanded = GetGridView()->GetOptionsView()->GetGroupFooters() == gfVisibleWhenExpanded;
    return GetRowViewInfo()->GetLevel() - Index - (whenExpanded ? 1 : 0);
}

// The indent starts from the row's level itself, without the extra step GetGroupLevel takes off
// for expanded groups.
int TcxGridRowFooterViewInfo::GetIndentLevel() { return GetGridTableViewInfo()->GetVisibleLevel(GetRowViewInfo()->GetLevel() - Index); }

int TcxGridRowFooterViewInfo::GetIndent() { return GetIndentLevel() * GetGridTableViewInfo()->LevelIndent; }

// The row's footers are placed one indent further right, so taking the same indent off the width
// keeps their right edges in one line.
int TcxGridRowFooterViewInfo::CalculateWidth() { return GetGridTableViewInfo()->GetDataWidth() - GetIndent(); }

void TcxGridRowFooterViewInfo::GetViewParams(TcxViewParams& AParams)
{
    auto* row = dynamic_cast<TcxCustomGridRow*>(GetRowViewInfo()->GridRecord);
    GetGridView()->GetStyles()->GetFooterParams(row, nullptr, GetGroupLevel(), AParams);
}

int TcxGridRowFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn)
{
    // The indent comes off the cell that the level indents widen.
    return TcxGridFooterViewInfo::GetColumnWidth(AColumn) - (IsAtLeftEdge(AColumn) ? GetIndent() : 0);
}

void TcxGridRowFooterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Placed by its row, not lined up with the header as the view's footer is.
    TcxGridHeaderViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

TcxGridRowFooterViewInfo* TcxGridRowFooterCellViewInfo::GetFooter() const { return static_cast<TcxGridRowFooterViewInfo*>(Container); }

// Group footers look the summary up by group level and column together, since one column can have
// different summaries at different levels.
int TcxGridRowFooterCellViewInfo::GetSummaryItemIndex()
{
    return GetGridView()->GetDataController()->GetSummary()->GetGroupFooterSummaryItemIndex(GetFooter()->GetGroupLevel(), Column);
}

// The text stays empty when the column has no summary at this level or the row has no record.
// Otherwise the record's index picks the group whose total is shown.
void TcxGridRowFooterCellViewInfo::GetText(String& AText)
{
    const int index = GetSummaryItemIndex();
    TcxCustomGridRecord* record = GetFooter()->GetRowViewInfo()->GridRecord;
    if (index == -1 || !record) {
        AText.clear();
        return;
    }
    AText = GetGridView()->GetDataController()->GetSummary()->GetGroupFooterSummaryDisplayText(record->GetIndex(), GetFooter()->GetGroupLevel(), index);
}

void TcxGridRowFooterCellViewInfo::GetViewParams(TcxViewParams& AParams)
{
    auto* row = dynamic_cast<TcxCustomGridRow*>(GetFooter()->GetRowViewInfo()->GridRecord);
    Column->GetColumnStyles()->GetFooterParams(row, GetFooter()->GetGroupLevel(), AParams);
}

// Makes a footer for each level that HasFooter reports, from the row's own level outwards. Index
// keeps the number of the level step and not the position in the list: if only step 1 has a
// footer, the list holds one item whose Index is 1. FindItem must be used to look one up by that
// number.
TcxGridRowFootersViewInfo::TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo) : RowViewInfo(ARowViewInfo)
{
    for (int i = 0; i <= RowViewInfo->GetLevel(); ++i)
        if (RowViewInfo->HasFooter(i)) Items.push_back(std::make_unique<TcxGridRowFooterViewInfo>(this, i));
}

TcxGridRowFootersViewInfo::~TcxGridRowFootersViewInfo()
{
    for (auto& item : Items) item->BeforeDestruction();
}

void TcxGridRowFootersViewInfo::ResetViewParams()
{
    for (auto& item : Items) item->BeforeRecalculation();
}

int TcxGridRowFootersViewInfo::CalculateHeight()
{
    int height = 0;
    for (auto& item : Items) height += item->CalculateHeight();
    return height;
}

int TcxGridRowFootersViewInfo::GetHeight()
{
    if (Height == -1) Height = CalculateHeight();
    return Height;
}

// Stacks the footers downwards in list order, so the innermost group's comes first. Two of 23
// pixels starting at 100 stand at 100 and 123; each is moved right by its own indent.
void TcxGridRowFootersViewInfo::Calculate(int ALeft, int ATop)
{
    int top = ATop;
    for (auto& item : Items) {
        const int height = item->CalculateHeight();
        item->Height = height;
        item->Calculate(ALeft + item->GetIndent(), top, item->CalculateWidth(), height);
        top += height;
    }
}

TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(const TPoint& P)
{
    for (auto& item : Items)
        if (TcxCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
    return nullptr;
}

void TcxGridRowFootersViewInfo::Offset(int DX, int DY)
{
    for (auto& item : Items) item->Offset(DX, DY);
}

void TcxGridRowFootersViewInfo::Paint(TcxCanvas* ACanvas)
{
    for (auto& item : Items) item->Paint(ACanvas);
}

// The widest need of one column over these footers, or 0 when the index is out of range or no cell
// is visible. The parameters are worked out first because a cell out of view may never have been
// laid out.
int TcxGridRowFootersViewInfo::GetMaxItemBestFitWidth(int AColumnIndex)
{
    int width = 0;
    for (auto& item : Items) {
        if (AColumnIndex < 0 || AColumnIndex >= item->Count()) continue;
        TcxGridColumnHeaderViewInfo* cell = item->GetItem(AColumnIndex);
        if (!cell->GetVisible()) continue;
        cell->CalculateParams();
        width = std::max(width, cell->GetBestFitWidth());
    }
    return width;
}

TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::FindItem(int AFooterIndex) const
{
    for (auto& item : Items)
        if (item->Index == AFooterIndex) return item.get();
    return nullptr;
}

// ---- indicator -------------------------------------------------------------------------

TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AIndicatorViewInfo)
    : TcxCustomGridViewCellViewInfo(AIndicatorViewInfo->GridViewInfo), IndicatorViewInfo(AIndicatorViewInfo)
{
}

// The item takes itself out of the strip's list, so it can be deleted on its own and the strip
// keeps no dangling pointer.
TcxCustomGridIndicatorItemViewInfo::~TcxCustomGridIndicatorItemViewInfo()
{
    BeforeDestruction();
    if (IndicatorViewInfo) IndicatorViewInfo->RemoveItem(this);
}

TcxGridTableView* TcxCustomGridIndicatorItemViewInfo::GetGridView() const
{
    return static_cast<TcxGridTableView*>(GridViewInfo->GetGridView());
}

int TcxCustomGridIndicatorItemViewInfo::CalculateWidth() { return IndicatorViewInfo->GetWidth(); }

void TcxCustomGridIndicatorItemViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetViewParams(TcxGridTableViewStyles::vsIndicator, nullptr, nullptr, AParams);
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() { return static_cast<bool>(GetGridView()->OnCustomDrawIndicatorCell); }

bool TcxCustomGridIndicatorItemViewInfo::DoCustomDraw(TcxCanvas* ACanvas)
{
    if (TcxCustomGridViewCellViewInfo::DoCustomDraw(ACanvas)) return true;
    return GetGridView()->DoCustomDrawIndicatorCell(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridIndicatorItemViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridIndicatorItemPainter>(ACanvas, this);
}

bool TcxGridIndicatorHeaderItemViewInfo::HasQuickCustomization()
{
    return GetGridView()->GetOptionsCustomize()->GetItemsQuickCustomization();
}

void TcxGridIndicatorHeaderItemViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetHeaderParams(nullptr, AParams);
}

void TcxGridIndicatorHeaderItemViewInfo::GetText(String& AText) { AText = GetLocalizedString(scxGridColumnsQuickCustomizationHint); }

// Puts the hint 5 pixels below the cell, at the cell's size: a cell from 0 to 20 shows it from 25
// to 45.
void TcxGridIndicatorHeaderItemViewInfo::GetHintTextRect(const TPoint&, TRect& R)
{
    R = RectOffset(Bounds, 0, Bounds.Height() + 5);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorHeaderItemViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridIndicatorHeaderItemPainter>(ACanvas, this);
}

bool TcxGridIndicatorHeaderItemViewInfo::DropDownWindowExists()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpItemsCustomization, false) != nullptr;
}

IcxCustomGridPopup* TcxGridIndicatorHeaderItemViewInfo::GetDropDownWindow()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpItemsCustomization, true);
}

TcxGridIndicatorHeaderItemViewInfo::TcxGridIndicatorHeaderItemViewInfo(TcxGridIndicatorViewInfo* AIndicatorViewInfo)
    : TcxCustomGridIndicatorItemViewInfo(AIndicatorViewInfo)
{
    // A layout made while the list is open takes it over, still pressed,
    // from the item it replaces (which left the list open when it went); a
    // layout made only to measure takes nothing over.
    if (!DropDownWindowExists() || !GridViewInfo->IsRealCalculation()) return;
    IcxCustomGridPopup* popup = GetDropDownWindow();
    // A list that is still owned is left to its owner, so two header items cannot both look
    // pressed over it.
    if (!popup->IsPopupShown() || popup->GetPopupOwner()) return;
    popup->SetOwner(this);
    State = gcsPressed;
}

// The row holds a pointer back to its item; clearing it here keeps the row from using the item
// after it is gone.
TcxGridIndicatorRowItemViewInfo::~TcxGridIndicatorRowItemViewInfo()
{
    if (RowViewInfo) RowViewInfo->IndicatorItem = nullptr;
}

// The order of the tests decides. The new-item record shows as inserting even when it is not being
// edited. A record that is not being edited shows focus and selection, and selection counts only
// with multi-select on. The record being edited shows inserting or editing, depending on the data
// controller's state.
TcxGridIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind()
{
    TcxCustomGridRecord* record = RowViewInfo->GridRecord;
    if (record->IsNewItemRecord()) return gikInserting;
    TcxCustomGridTableViewData* viewData = record->GetViewData();
    if (viewData->GetEditingRecord() != record) {
        const bool selected = GetGridView()->GetOptionsSelection()->GetMultiSelect() && record->GetSelected();
        if (record->GetFocused()) return selected ? gikFocusedSelected : gikFocused;
        return selected ? gikSelected : gikNone;
    }
    return record->GetDataController()->GetEditState().Contains(esInsert) ? gikInserting : gikEditing;
}

// Covers 4 pixels on both sides of the row's lower border: for a row ending at 100, from 96 up to
// 104, which reaches into the next row's item.
void TcxGridIndicatorRowItemViewInfo::GetSizingEdgeBounds(TRect& R)
{
    R = TRect{Bounds.left, Bounds.bottom - 4, Bounds.right, Bounds.bottom + 4};
}

TBitmap* TcxGridIndicatorRowItemViewInfo::GetBackgroundBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbIndicator);
}

// Needs RowViewInfo, which AddRowItem sets after construction. Each kind of hit test gets just the
// fields it has: the record for record tests, the row and the multi-select flag for the indicator.
void TcxGridIndicatorRowItemViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridIndicatorItemViewInfo::InitHitTest(AHitTest);
    if (auto* hitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) hitTest->SetHitRecord(RowViewInfo->GridRecord);
    if (auto* hitTest = dynamic_cast<TcxGridRowIndicatorHitTest*>(AHitTest)) {
        hitTest->ViewInfo = RowViewInfo;
        hitTest->MultiSelect = GetGridView()->GetOptionsSelection()->GetMultiSelect();
    }
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P)
{
    TRect edge;
    GetSizingEdgeBounds(edge);
    const bool onEdge = P.x >= edge.left && P.x < edge.right && P.y >= edge.top && P.y < edge.bottom;
    // The edge is tested before the cell, since it lies partly inside it. Its part below the cell
    // is found because the strip asks its items without checking their bounds.
    if (RowViewInfo->CanSize() && onEdge) {
        auto* hitTest = TcxCustomGridHitTest::Instance<TcxGridRowSizingEdgeHitTest>(P);
        InitHitTest(hitTest);
        return hitTest;
    }
    return TcxCustomGridIndicatorItemViewInfo::GetHitTest(P);
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    const bool handled = TcxCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, AButton, AShift);
    if (AButton == mbLeft && AShift.Contains(ssDouble) && dynamic_cast<TcxGridRowSizingEdgeHitTest*>(AHitTest)) {
        // The row takes its height from its content again.
        RowViewInfo->SetSizingHeight(0);
        return true;
    }
    return handled;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorRowItemViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridIndicatorRowItemPainter>(ACanvas, this);
}

TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap()
{
    return static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetFooterViewInfo()->GetBackgroundBitmap();
}

TcxBorders TcxGridIndicatorFooterItemViewInfo::GetBorders() { return GetLookAndFeelPainter()->FooterBorders(); }

// The top side also counts the separator, so content stays below both: a border of 1 and a
// separator of 2 give 3. GetBordersBounds starts under the separator for the same reason, and the
// frame is drawn around the rest.
int TcxGridIndicatorFooterItemViewInfo::GetBorderWidth(TcxBorder ABorder)
{
    const int width = GetLookAndFeelPainter()->FooterBorderWidth();
    if (ABorder != bTop) return width;
    return width + static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetFooterViewInfo()->GetFooterSeparatorWidth();
}

void TcxGridIndicatorFooterItemViewInfo::GetBordersBounds(TRect& R)
{
    R = Bounds;
    R.top += static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetFooterViewInfo()->GetFooterSeparatorWidth();
}

void TcxGridIndicatorFooterItemViewInfo::GetSeparatorBounds(TRect& R)
{
    R = Bounds;
    R.bottom = R.top + static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetFooterViewInfo()->GetFooterSeparatorWidth();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorFooterItemViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridIndicatorFooterItemPainter>(ACanvas, this);
}

TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo)
{
}

// The loop ends because the destructor of an item calls RemoveItem, which takes it out of Items;
// without that the same pointer would be deleted again. It runs in this body, while the strip the
// items call back into still exists.
TcxGridIndicatorViewInfo::~TcxGridIndicatorViewInfo()
{
    BeforeDestruction();
    while (!Items.empty()) delete Items.back();
}

TcxGridTableView* TcxGridIndicatorViewInfo::GetGridView() const { return static_cast<TcxGridTableView*>(GridViewInfo->GetGridView()); }
TcxGridTableViewInfo* TcxGridIndicatorViewInfo::GetTableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo); }

bool TcxGridIndicatorViewInfo::GetVisible()
{
    TcxGridTableView* view = GetGridView();
    // The quick-customization button needs the strip.
    return view->GetOptionsView()->GetIndicator() || view->GetOptionsCustomize()->GetItemsQuickCustomization();
}

int TcxGridIndicatorViewInfo::CalculateWidth() { return GetVisible() ? GetGridView()->GetOptionsView()->GetIndicatorWidth() : 0; }

// The strip runs beside header, records and footer: a client area of 300 with a header of 20 and a
// footer of 25 gives 345. Both heights must be settled before this is asked.
int TcxGridIndicatorViewInfo::CalculateHeight()
{
    TcxGridTableViewInfo* viewInfo = GetTableViewInfo();
    return viewInfo->GetClientBounds().Height() + viewInfo->GetHeaderViewInfo()->Height + viewInfo->GetFooterViewInfo()->Height;
}

TBitmap* TcxGridIndicatorViewInfo::GetBackgroundBitmap() { return GridViewInfo->GetBackgroundBitmap(); }

void TcxGridIndicatorViewInfo::GetViewParams(TcxViewParams& AParams) { AParams.Color = GridViewInfo->GetBackgroundColor(); }

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(const TPoint& P)
{
    for (TcxCustomGridIndicatorItemViewInfo* item : Items)
        if (TcxCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
    return TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridIndicatorPainter>(ACanvas, this);
}

// The base step sets Bounds first, because the items are placed from it. The header's item goes to
// the top and the footer's to the bottom, each with the height of its counterpart; the items for
// rows are added separately through AddRowItem.
void TcxGridIndicatorViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    TcxGridTableViewInfo* viewInfo = GetTableViewInfo();
    if (viewInfo->GetHeaderViewInfo()->GetVisible()) viewInfo->GetHeaderViewInfo()->AddIndicatorItem(this, ATop);
    TcxGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo();
    if (footer->GetVisible())
        AddItem(Bounds.bottom - footer->Height, footer->Height, ClassOf<TcxGridIndicatorFooterItemViewInfo>());
}

void TcxGridIndicatorViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridViewCellViewInfo::DoOffset(DX, DY);
    for (TcxCustomGridIndicatorItemViewInfo* item : Items) item->DoOffset(DX, DY);
}

// The strip owns what it adds here and deletes it in its destructor, but an item deleted earlier
// by someone else simply drops out of the list.
TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItem(TClass AItemClass)
{
    auto* item = CreateAs<TcxCustomGridIndicatorItemViewInfo>(AItemClass, this);
    Items.push_back(item);
    return item;
}

TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItem(int ATop, int AHeight, TClass AItemClass)
{
    TcxCustomGridIndicatorItemViewInfo* item = AddItem(AItemClass);
    item->Calculate(Bounds.left, ATop, GetWidth(), AHeight);
    return item;
}

// Links the item to its row but gives it no place yet; CalculateRowItem does that once the row has
// its bounds. The row's own pointer to the item is not set here.
TcxGridIndicatorRowItemViewInfo* TcxGridIndicatorViewInfo::AddRowItem(TcxCustomGridRowViewInfo* ARowViewInfo)
{
    auto* item = static_cast<TcxGridIndicatorRowItemViewInfo*>(AddItem(ClassOf<TcxGridIndicatorRowItemViewInfo>()));
    item->RowViewInfo = ARowViewInfo;
    return item;
}

void TcxGridIndicatorViewInfo::CalculateRowItem(TcxGridIndicatorRowItemViewInfo* AItem, TcxCustomGridRowViewInfo* ARowViewInfo)
{
    AItem->Calculate(Bounds.left, ARowViewInfo->Bounds.top, GetWidth(), ARowViewInfo->Bounds.Height());
}

// Leaves an empty rectangle when the record has no row item on the strip, for instance because its
// row is not laid out.
void TcxGridIndicatorViewInfo::GetRowItemBounds(TcxCustomGridRecord* ARecord, TRect& R)
{
    R = TRect{};
    for (TcxCustomGridIndicatorItemViewInfo* item : Items)
        if (auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item))
            if (row->RowViewInfo && row->RowViewInfo->GridRecord == ARecord) {
                R = row->Bounds;
                return;
            }
}

// Unlinks without deleting, and does nothing for an item that is not in the list. As the items'
// destructor calls it, an item must not be deleted inside a loop over Items.
void TcxGridIndicatorViewInfo::RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem)
{
    auto it = std::find(Items.begin(), Items.end(), AItem);
    if (it != Items.end()) Items.erase(it);
}

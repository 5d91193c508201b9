/*
 * Lays out a table view: first the bands around the rows, then the rows in the client area left
 * between them, and afterwards answers questions about sizes, scrolling and mouse hits from that
 * result. A layout pass recreates the parts, sizes the bands, sets the client bounds, places the
 * indicator and then has the rows measured, stacked and merged. The rows share LevelIndent, the
 * data width and the indicator, so these must be current before a row is laid out. MeasuredCount
 * and VisibleCount, found while measuring, tell later code how far the rows reach. The cache items
 * at the end keep row and detail sizes between layouts until they are unassigned.
 */
#include "ui/grid/cxGridTableLayout.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "platform/classes/ClassRefs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridCustomTablePainters.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridMasterRowViewInfo.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTablePainters.h"
#include "ui/grid/cxGridTableViewController.h"

// ---- the table -------------------------------------------------------------------------

TcxGridTableViewInfo::TcxGridTableViewInfo(TcxCustomGridView* AGridView) : TcxCustomGridTableViewInfo(AGridView) {}

// Called from this destructor, the virtual function runs this class's version, while the band
// pointers it resets are still alive.
TcxGridTableViewInfo::~TcxGridTableViewInfo() { DestroyViewInfos(false); }

TcxGridTableView* TcxGridTableViewInfo::GetGridView() const
{
    return static_cast<TcxGridTableView*>(TcxCustomGridTableViewInfo::GetGridView());
}

TcxGridRowsViewInfo* TcxGridTableViewInfo::GetRowsViewInfo() const
{
    // The cast is unchecked: it relies on GetRecordsViewInfoClass naming TcxGridRowsViewInfo or a
    // descendant. Before a layout the pointer may be null and stays null, which many callers test
    // for.
    return static_cast<TcxGridRowsViewInfo*>(GetRecordsViewInfo());
}

TClass TcxGridTableViewInfo::GetFooterViewInfoClass() { return ClassOf<TcxGridFooterViewInfo>(); }

TcxGridFooterPainterClass TcxGridTableViewInfo::GetFooterPainterClass()
{
    // The lambda captures nothing, and the caller owns the painter it returns.
    return [](TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AFooter) -> std::unique_ptr<TcxCustomGridCellPainter> {
        return std::make_unique<TcxGridFooterPainter>(ACanvas, AFooter);
    };
}
TClass TcxGridTableViewInfo::GetGroupByBoxViewInfoClass() { return ClassOf<TcxGridGroupByBoxViewInfo>(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoClass() { return ClassOf<TcxGridHeaderViewInfo>(); }
TClass TcxGridTableViewInfo::GetIndicatorViewInfoClass() { return ClassOf<TcxGridIndicatorViewInfo>(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoSpecificClass() { return ClassOf<TcxGridHeaderViewInfoSpecific>(); }
TClass TcxGridTableViewInfo::GetRecordsViewInfoClass() { return ClassOf<TcxGridRowsViewInfo>(); }

void TcxGridTableViewInfo::CreateViewInfos()
{
    // Zero marks the width as not yet known, so GetDataWidth works it out again from the new
    // header.
    DataWidth = 0;
    GroupByBoxPart.reset(CreateAs<TcxGridGroupByBoxViewInfo>(GetGroupByBoxViewInfoClass(), this));
    HeaderPart.reset(CreateAs<TcxGridHeaderViewInfo>(GetHeaderViewInfoClass(), this));
    FooterPart.reset(CreateAs<TcxGridFooterViewInfo>(GetFooterViewInfoClass(), this));
    IndicatorPart.reset(CreateAs<TcxGridIndicatorViewInfo>(GetIndicatorViewInfoClass(), this));
    // The bands exist before the base creates its part. A row's constructor adds its item to the
    // indicator if it finds one, so rows made before the indicator would go without.
    TcxCustomGridTableViewInfo::CreateViewInfos();
    // The filter box stands next to the band it is aligned with.
    TcxGridFilterViewInfo* filter = GetFilterViewInfo();
    if (filter->GetAlignment() == gpaTop) filter->SetIndex(HeaderPart->GetIndex());
    else filter->SetIndex(FooterPart->GetIndex());
}

void TcxGridTableViewInfo::DestroyViewInfos(bool AIsRecreating)
{
    // The order is the reverse of creation. A row's destructor deletes its indicator item, so rows
    // freed by the base must go while the indicator still stands.
    TcxCustomGridTableViewInfo::DestroyViewInfos(AIsRecreating);
    IndicatorPart.reset();
    FooterPart.reset();
    HeaderPart.reset();
    GroupByBoxPart.reset();
}

void TcxGridTableViewInfo::CalculateExpandButtonParams()
{
    ExpandButtonOffset = 3;
    // One level is as wide as the button with the offset on both sides: a button of 9 gives 9 + 2
    // * 3 = 15.
    LevelIndent = GetLookAndFeelPainter()->ExpandButtonExtent() + 2 * ExpandButtonOffset;
}

void TcxGridTableViewInfo::BeforeCalculating()
{
    TcxCustomGridTableViewInfo::BeforeCalculating();
    CalculateExpandButtonParams();
    // Keeps the row height of the layout before; a size query leaves the remembered value alone.
    if (!IsSizeQuery() && GetRowsViewInfo()) PrevDataRowHeight = GetRowsViewInfo()->RowHeight;
}

void TcxGridTableViewInfo::GetClientBoundsCalculated(TRect& R)
{
    TcxCustomGridTableViewInfo::GetClientBoundsCalculated(R);
    // The indicator's width is taken off here, so the client area of the rows starts to its right.
    // Code that needs the area with the indicator calls the TcxCustomGridViewInfo version
    // directly.
    if (IndicatorPart) R.left += IndicatorPart->CalculateWidth();
}

void TcxGridTableViewInfo::CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& R)
{
    TcxCustomGridTableViewInfo::CalculatePartBounds(APart, R);
    // The header and the footer scroll sideways with the rows.
    if (APart->IsScrollable()) OffsetRect(&R, -GetLeftPos(), 0);
}

int TcxGridTableViewInfo::GetLeftPos() const
{
    // With no controller, or one of another class, the view counts as not scrolled.
    auto* controller = dynamic_cast<TcxGridTableController*>(GetGridView()->GetController());
    return controller ? controller->GetLeftPos() : 0;
}

void TcxGridTableViewInfo::CalculateParts()
{
    // The indicator is not in this list: its place depends on the header height and the client
    // area, so Calculate lays it out once both are known.
    for (TcxCustomGridPartViewInfo* part : {static_cast<TcxCustomGridPartViewInfo*>(GroupByBoxPart.get()),
                                            static_cast<TcxCustomGridPartViewInfo*>(GetFilterViewInfo()),
                                            static_cast<TcxCustomGridPartViewInfo*>(HeaderPart.get()),
                                            static_cast<TcxCustomGridPartViewInfo*>(FooterPart.get())})
        part->CalculatePart();
}

void TcxGridTableViewInfo::Calculate()
{
    // A page scrolled to, or the same rows laid out again, takes the rows of
    // the layout before: making and freeing them and their cells cost more
    // than laying them out.
    KeepRecordViewInfos();
    // The guard runs when Calculate is left by whatever path, so rows kept but not taken again are
    // freed even after an exception.
    auto freeSpares = guard::on_exit([this] { FreeSpareRecordViewInfos(); });
    // The old rows must have been set aside by now, or recreating the parts would free them with
    // the rest.
    RecreateViewInfos();
    // LevelIndent has to be current before rows take their content left and cell width from it.
    CalculateExpandButtonParams();
    CalculateParts();
    AssignClientBounds(GetClientBounds());
    // The indicator starts level with the header.
    TRect client = GetClientBounds();
    TRect site;
    // The qualified call skips this class's override, so site.left is still the left end of the
    // indicator itself.
    TcxCustomGridViewInfo::GetClientBoundsCalculated(site);
    // With the client top at 60 and a header 20 high, the indicator starts at 40.
    IndicatorPart->Calculate(site.left, client.top - HeaderPart->Height, IndicatorPart->CalculateWidth(),
                             IndicatorPart->CalculateHeight());
    // The bands and the indicator have their bounds by now; each row aligns its indicator item
    // with itself as it is laid out.
    TcxCustomGridTableViewInfo::Calculate();
    CloseOrphanedFilterPopup();
}

void TcxGridTableViewInfo::CloseOrphanedFilterPopup()
{
    // The layout is over: a filter list whose column got no new button (it
    // was hidden, moved into the group-by box or removed) has nothing to filter.
    if (!IsRealCalculation()) return;
    auto* popup = dynamic_cast<TcxCustomGridPopup*>(TableControllerPopup(GetGridView(), gcpFilter, false));
    if (popup && popup->IsPopupShown() && !popup->GetPopupOwner()) popup->ClosePopup();
}

int TcxGridTableViewInfo::CalculateDataWidth()
{
    int width = HeaderPart ? HeaderPart->CalculateWidth() : 0;
    // A header without width says nothing about the columns; with automatic column width the data
    // then takes the full client width.
    if (width == 0 && GetGridView()->GetOptionsView()->GetColumnAutoWidth()) width = GetClientBounds().Width();
    return width;
}

int TcxGridTableViewInfo::GetDataWidth()
{
    // The width is worked out on first request and kept until CreateViewInfos sets it back to 0. A
    // true width of 0 is simply calculated again each time.
    if (DataWidth == 0) DataWidth = CalculateDataWidth();
    return DataWidth;
}

int TcxGridTableViewInfo::GetClientWidthForColumns() { return GetClientBounds().Width(); }

TColor TcxGridTableViewInfo::GetGridLineColor() { return GetGridView()->GetOptionsView()->GetGridLineColorValue(); }

int TcxGridTableViewInfo::GetLevelCount()
{
    TcxGridTableView* view = GetGridView();
    int count = view->GetGroupedColumnCount();
    // Office 2003 group rows save one level, and a master view adds one for its details. Three
    // grouped columns in that style in a master view give 3 - 1 + 1 = 3.
    if (count > 0 && view->GetOptionsView()->GetGroupRowStyle() == grsOffice11) --count;
    if (view->IsMaster()) ++count;
    return count;
}

// Turns a record's level into the number of indents drawn before it. With two grouped columns in
// the Office 2003 style, levels 0, 1 and 2 give 0, 1 and 1; in other styles the level is returned
// unchanged.
int TcxGridTableViewInfo::GetVisibleLevel(int ALevel)
{
    TcxGridTableView* view = GetGridView();
    const int grouped = view->GetGroupedColumnCount();
    // The deepest records stand under Office 2003 group rows, which draw no indent.
    if (ALevel > 0 && ALevel == grouped && view->GetOptionsView()->GetGroupRowStyle() == grsOffice11) return ALevel - 1;
    return ALevel;
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRightmost)
{
    // Cells draw lines on the right and bottom, not on the left or top, so neighbours do not
    // double a line.
    switch (GetGridView()->GetOptionsView()->GetGridLines()) {
    case glBoth: return TcxBorders{bRight, bBottom};
    case glVertical: return TcxBorders{bRight};
    // With horizontal lines alone, the rightmost cell adds a right line that closes the grid at
    // its edge.
    case glHorizontal: return AIsRightmost ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
    case glNone: break;
    }
    return TcxBorders{};
}

// Gives the rectangle to move and the strip to repaint; a negative distance moves the rows up.
// Together the moved rectangle, in its new place, and the strip cover the whole starting area, so
// a change to one must be matched in the other.
void TcxGridTableViewInfo::GetVScrollRects(int ADistance, TRect& AScrollRect, TRect& AUpdateRect)
{
    TcxGridRowsViewInfo* rows = GetRowsViewInfo();
    AScrollRect = rows->ContentBounds;
    if (rows->Count() > 0 && rows->GetItem(0)) AScrollRect.top = rows->GetItem(0)->Bounds.top;
    // Rows scrolled sideways start left of the client: the indicator, not
    // what lies beyond it, is the left end of what moves.
    AScrollRect.left = GetClientBounds().left - IndicatorPart->GetWidth();
    AScrollRect.right = std::min(AScrollRect.right, GetClientBounds().right);
    const TRect initial = AScrollRect;
    if (ADistance < 0) {
        // With an area from 20 to 220, ten rows of 20 and a distance of -20, the part from 40 to
        // 200 moves to 20 to 180, and 180 to 220 is repainted. The last visible row is left out of
        // the move and drawn anew.
        AScrollRect.top -= ADistance;
        if (rows->VisibleCount > 1 && rows->GetItem(rows->VisibleCount - 2))
            AScrollRect.bottom = rows->GetItem(rows->VisibleCount - 2)->Bounds.bottom;
        AUpdateRect = TRect{initial.left, AScrollRect.bottom + ADistance, initial.right, initial.bottom};
    } else {
        // The same area with a distance of 20 moves 40 to 200 down to 60 to 220 and repaints 20 to
        // 60, so the first row is drawn anew.
        AScrollRect.bottom -= ADistance;
        if (rows->MeasuredCount > 1 && rows->GetItem(1)) AScrollRect.top = rows->GetItem(1)->Bounds.top;
        AUpdateRect = TRect{initial.left, initial.top, initial.right, AScrollRect.top + ADistance};
    }
}

void TcxGridTableViewInfo::GetHScrollRects(int ADistance, TRect& AScrollRect, TRect& AUpdateRect)
{
    AScrollRect = GetClientBounds();
    // The header and footer scroll with the columns, so the area is stretched over both. The
    // indicator lies left of the client area and stays where it is.
    AScrollRect.top -= HeaderPart->Height;
    AScrollRect.bottom += FooterPart->Height;
    const TRect initial = AScrollRect;
    if (ADistance < 0) {
        // In a client from 20 to 420, a distance of -30 moves 50 to 420 to the left by 30, and the
        // strip from 390 to 420 is repainted.
        AScrollRect.left -= ADistance;
        AUpdateRect = TRect{AScrollRect.right + ADistance, initial.top, initial.right, initial.bottom};
    } else {
        AScrollRect.right -= ADistance;
        AUpdateRect = TRect{initial.left, initial.top, initial.left + ADistance, initial.bottom};
    }
}

int TcxGridTableViewInfo::GetDataRowMinHeight()
{
    if (GetRowsViewInfo()) return GetRowsViewInfo()->CalculateDataRowHeight();
    // No layout yet: the rows area answers as soon as one is made.
    TcxGridRowsViewInfo rows(this);
    return rows.CalculateDataRowHeight();
}

int TcxGridTableViewInfo::GetGroupRowMinHeight()
{
    // The argument true asks for the least height, in which the Office 2003 style does not double
    // the row.
    if (GetRowsViewInfo()) return GetRowsViewInfo()->CalculateGroupRowDefaultHeight(true);
    TcxGridRowsViewInfo rows(this);
    return rows.CalculateGroupRowDefaultHeight(true);
}

int TcxGridTableViewInfo::GetColumnWidth(TcxGridColumn* AColumn)
{
    // A column without a header item, such as one not shown, answers with the width it stores
    // itself.
    TcxGridColumnHeaderViewInfo* header = HeaderPart ? HeaderPart->FindItem(AColumn) : nullptr;
    return header ? header->GetRealWidth() : AColumn->GetWidth();
}

int TcxGridTableViewInfo::GetColumnGridLinesWidth(TcxGridColumn* AColumn)
{
    // A column pays for one line at most. With horizontal lines alone, just the last column has
    // one.
    const TcxBorders borders = GetCellBorders(AColumn->IsLast());
    return (borders.Contains(bLeft) ? GetGridLineWidth() : 0) + (borders.Contains(bRight) ? GetGridLineWidth() : 0);
}

// Takes the widest need of the header cell, the footer cell and the group footers of the measured
// rows; data cells are not measured here. The result is 0 when none of these has anything for the
// column. Footers are read from the field, not through GetFootersViewInfo, which would make them
// for rows that have none.
int TcxGridTableViewInfo::GetColumnBestFitWidth(TcxGridColumn* AColumn)
{
    int width = 0;
    TcxGridTableView* view = GetGridView();
    if (view->GetOptionsView()->GetHeader() && HeaderPart)
        if (TcxGridColumnHeaderViewInfo* header = HeaderPart->FindItem(AColumn)) {
            header->CalculateParams();
            width = std::max(width, header->GetBestFitWidth());
        }
    if (view->GetOptionsView()->GetFooter() && FooterPart)
        if (TcxGridColumnHeaderViewInfo* footer = FooterPart->FindItem(AColumn)) {
            footer->CalculateParams();
            width = std::max(width, footer->GetBestFitWidth());
        }
    // The group footers of the rows shown.
    if (TcxGridRowsViewInfo* rows = GetRowsViewInfo(); rows && AColumn->GetVisibleIndex() != -1)
        for (int i = 0; i < rows->MeasuredCount; ++i)
            if (TcxCustomGridRowViewInfo* row = rows->GetRow(i); row && row->FootersViewInfo)
                width = std::max(width, row->FootersViewInfo->GetMaxItemBestFitWidth(AColumn->GetVisibleIndex()));
    return width;
}

// Zero means there is no rows area yet, and GetPageRecordCount tests for it before dividing.
int TcxGridTableViewInfo::GetDataRowFullHeight() { return GetRowsViewInfo() ? GetRowsViewInfo()->GetDataRowFullHeight() : 0; }

bool TcxGridTableViewInfo::HasHorzGridLines()
{
    const TcxGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
    return lines == glBoth || lines == glHorizontal;
}

int TcxGridTableViewInfo::GetNonRecordsAreaHeight(bool ACheckScrollBar)
{
    int height = GetPartsTopHeight() + GetPartsBottomHeight();
    // The new item row stands above the rows that scroll and takes height from them like a band.
    if (GetRowsViewInfo() && GetRowsViewInfo()->NewItemRowViewInfo) height += GetRowsViewInfo()->NewItemRowViewInfo->GetHeight();
    (void)ACheckScrollBar;
    return height;
}

int TcxGridTableViewInfo::GetPageRecordCount()
{
    // Before the first layout a row has no height: no row fits yet.
    const int unit = GetDataRowFullHeight();
    if (unit <= 0) return 0;
    TRect site;
    TcxCustomGridViewInfo::GetClientBoundsCalculated(site);
    // Whole rows count: a site of 500 with 80 of bands and rows of 21 holds 420 / 21 = 20. Bands
    // taller than the site give 0 instead of a negative count.
    return std::max(site.Height() - GetNonRecordsAreaHeight(false), 0) / unit;
}

int TcxGridTableViewInfo::GetDefaultGridModeBufferCount()
{
    const int rowHeight = GetRowsViewInfo() ? GetRowsViewInfo()->RowHeight : 0;
    if (rowHeight <= 0) return 0;
    // A screen 1080 high with rows of 20 gives 54 + 2 = 56; the two extra rows more than make up
    // for the part of a row the division drops.
    return Screen->GetHeight() / rowHeight + 2;
}

int TcxGridTableViewInfo::GetHeightForRecordCount(int ARecordCount)
{
    const int rowHeight = GetRowsViewInfo() ? GetRowsViewInfo()->RowHeight : 0;
    return GetNonRecordsAreaHeight(true) + ARecordCount * rowHeight;
}

// Changes AHeight to one that shows whole rows. With 80 of bands and rows of 20, 510 holds 21 rows
// and becomes 500; with ten rows of data and no extra records it becomes 80 + 200 = 280.
void TcxGridTableViewInfo::GetWholeRecordsHeight(int& AHeight, int AExtraRecords)
{
    const int rowHeight = GetRowsViewInfo() ? GetRowsViewInfo()->RowHeight : 0;
    const int parts = GetNonRecordsAreaHeight(true);
    // Without a row height at least one row is asked for.
    int count = rowHeight > 0 ? (AHeight - parts) / rowHeight : 1;
    count = std::min(std::max(count, 1), GetDataController()->GetRowCount() + AExtraRecords);
    // Repeated because the row count may have brought the number down to 0: an empty table still
    // gets room for one row.
    count = std::max(count, 1);
    AHeight = parts + count * rowHeight;
}

// Finds the height by a trial layout within the given bounds and reads it off the last visible
// row. The layout stays in place afterwards, so bounds read from this object then belong to the
// trial.
void TcxGridTableViewInfo::GetHeight(const TRect& AMaxBounds, int& AHeight, bool& AFullyVisible)
{
    // The flag is put back to its former value, not to false, so a call made while a size is
    // already being calculated leaves that state as it was.
    const bool saved = IsCalculatingSize;
    IsCalculatingSize = true;
    MainCalculate(TRect{30000, 0, 30000 + AMaxBounds.Width(), AMaxBounds.Height()});
    IsCalculatingSize = saved;
    TcxGridRowsViewInfo* rows = GetRowsViewInfo();
    if (rows->VisibleCount > 0) {
        // The last row's bottom, taken from the client top, already includes the bands above; only
        // those below are added.
        AHeight = rows->GetItem(rows->VisibleCount - 1)->Bounds.bottom - GetSite()->GetClientRect().top + GetPartsBottomHeight();
        // Every row from the top record to the end must be visible: of ten rows with top record 3,
        // that takes seven.
        AFullyVisible = rows->VisibleCount == GetDataController()->GetRowCount() - GetTopRecordIndex();
    } else {
        // Without rows the view still asks for room for one.
        AHeight = GetNonRecordsAreaHeight(false) + rows->RowHeight;
        AFullyVisible = true;
    }
    TcxCustomGridTableViewInfo::GetHeight(AMaxBounds, AHeight, AFullyVisible);
}

void TcxGridTableViewInfo::GetWidth(int AMaxWidth, int& AWidth)
{
    // Columns that adapt themselves fill the width there is; otherwise the width is what the
    // indicator and the columns need.
    if (GetGridView()->GetOptionsView()->GetColumnAutoWidth()) AWidth = GetSite()->GetClientWidth();
    else AWidth = IndicatorPart->GetWidth() + GetDataWidth();
    TcxCustomGridTableViewInfo::GetWidth(AMaxWidth, AWidth);
}

TcxCustomGridHitTest* TcxGridTableViewInfo::DoGetHitTest(const TPoint& P)
{
    // The indicator lies outside the client area of the rows and is asked first; a point it claims
    // does not reach the base search.
    if (IndicatorPart)
        if (TcxCustomGridHitTest* hitTest = IndicatorPart->GetHitTest(P)) return hitTest;
    return TcxCustomGridTableViewInfo::DoGetHitTest(P);
}

void TcxGridTableViewInfo::DoOffset(int ARecordCountDelta, int DX, int DY)
{
    // Sideways, just the parts marked scrollable, the new item row and the rows move. The rows
    // area's items may be null and are then skipped.
    if (DX != 0) {
        for (TcxCustomGridPartViewInfo* part : Parts)
            if (part->IsScrollable()) part->DoOffset(DX, 0);
        if (TcxGridRowsViewInfo* rows = GetRowsViewInfo()) {
            if (rows->NewItemRowViewInfo) rows->NewItemRowViewInfo->DoOffset(DX, 0);
            for (int i = 0; i < rows->Count(); ++i)
                if (TcxCustomGridRecordViewInfo* row = rows->GetItem(i)) row->DoOffset(DX, 0);
        }
    }
    TcxCustomGridTableViewInfo::DoOffset(ARecordCountDelta, DX, DY);
}

// ---- the rows area ---------------------------------------------------------------------

TcxGridRowsViewInfo::TcxGridRowsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridRecordsViewInfo(AGridViewInfo)
{
    // The new item row is made only if the option is on and the view data has a record for it. It
    // is kept apart from the numbered rows, so code that moves or hit-tests rows must deal with it
    // separately.
    if (GetShowNewItemRow())
        if (TcxCustomGridRecord* record = GetGridView()->GetViewData()->GetNewItemRecord())
            NewItemRowViewInfo = std::make_unique<TcxGridNewItemRowViewInfo>(this, record);
}

TcxGridRowsViewInfo::~TcxGridRowsViewInfo() { NewItemRowViewInfo.reset(); }

TcxGridTableView* TcxGridRowsViewInfo::GetGridView() const { return static_cast<TcxGridTableView*>(GetTableView()); }

TcxCustomGridRowViewInfo* TcxGridRowsViewInfo::GetRow(int AIndex)
{
    return static_cast<TcxCustomGridRowViewInfo*>(GetItem(AIndex));
}

bool TcxGridRowsViewInfo::IsDataRowHeightAssigned()
{
    // A height of 0 in the options means automatic, so the height then comes from
    // CalculateDataRowHeight.
    return GetTableViewInfo()->UsesHeightOptions() && GetGridView()->GetOptionsView()->GetDataRowHeight() != 0;
}

bool TcxGridRowsViewInfo::CanDataRowSize()
{
    return GetTableViewInfo()->UsesHeightOptions() && GetGridView()->GetOptionsCustomize()->GetDataRowSizing();
}

TClass TcxGridRowsViewInfo::GetCellsAreaViewInfoClass() { return ClassOf<TcxGridDataRowCellsAreaViewInfo>(); }

// Sets the heights that measuring and paging read, so it must run before any row is measured. A
// height fixed in the options is used as it stands; the calculated one already has the horizontal
// grid line added.
void TcxGridRowsViewInfo::CalculateRowHeights()
{
    TcxGridTableOptionsView* options = GetGridView()->GetOptionsView();
    DataRowHeight = IsDataRowHeightAssigned() ? options->GetDataRowHeight() : CalculateDataRowHeight();
    RowHeight = DataRowHeight;
    GroupRowHeight = options->GetGroupRowHeight() != 0 ? options->GetGroupRowHeight() : CalculateGroupRowDefaultHeight(false);
}

// The tallest default cell among the visible columns sets the height. Cells of 17 and 21 with a
// grid line of 1 give 22.
int TcxGridRowsViewInfo::CalculateDataRowHeight()
{
    TcxGridTableView* view = GetGridView();
    TcxCanvas* canvas = GetCanvas();
    int height = 0;
    if (view->GetVisibleColumnCount() > 0) {
        for (int i = 0; i < view->GetVisibleColumnCount(); ++i) {
            TcxGridColumn* column = view->GetVisibleColumn(i);
            TcxViewParams params;
            // No record is passed, so the height does not depend on the style of one particular
            // row.
            column->GetStyles()->GetContentParams(nullptr, params);
            if (canvas) height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
        }
    } else {
        TcxViewParams params;
        view->GetStyles()->GetViewParams(TcxCustomGridTableViewStyles::vsContent, nullptr, nullptr, params);
        // Without visible columns the view's own content font stands in, with 4 added, so the row
        // keeps a height.
        height = GridViewInfo->GetFontHeight(params.Font) + 4;
    }
    if (GetTableViewInfo()->HasHorzGridLines()) height += GetTableViewInfo()->GetGridLineWidth();
    return height;
}

// Starts from the font or the expand button, whichever is taller, plus 4. A font of 13 and a
// button of 9 give 17: with a grid line of 1 the standard style makes 18, the Office 2003 style 17
// * 2 + 2 = 36, and its least height 19.
int TcxGridRowsViewInfo::CalculateGroupRowHeight(bool AMinHeight, const TcxViewParams& AParams)
{
    TcxGridTableView* view = GetGridView();
    int height = std::max(GridViewInfo->GetFontHeight(AParams.Font), GridViewInfo->GetLookAndFeelPainter()->ExpandButtonExtent()) + 4;
    if (view->GetOptionsView()->GetGroupRowStyle() == grsStandard) {
        if (GetTableViewInfo()->HasHorzGridLines()) height += GetTableViewInfo()->GetGridLineWidth();
    } else {
        if (!AMinHeight) height *= 2;
        height += GetGroupRowSeparatorWidth();
    }
    return height;
}

int TcxGridRowsViewInfo::CalculateGroupRowDefaultHeight(bool AMinHeight)
{
    TcxViewParams params;
    GetGridView()->GetStyles()->GetGroupParams(nullptr, 0, params);
    return CalculateGroupRowHeight(AMinHeight, params);
}

// The separator belongs to the space a row uses up, so page counts divide by this sum and not by
// RowHeight alone.
int TcxGridRowsViewInfo::GetDataRowFullHeight() { return RowHeight + GetSeparatorWidth(); }

TBitmap* TcxGridRowsViewInfo::GetGroupBackgroundBitmap()
{
    return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroup);
}

int TcxGridRowsViewInfo::GetGroupRowSeparatorWidth()
{
    return GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11 ? 2 : 0;
}

TClass TcxGridRowsViewInfo::GetNewItemRowViewInfoClass() { return ClassOf<TcxGridNewItemRowViewInfo>(); }
int TcxGridRowsViewInfo::GetRowWidth() { return GetTableViewInfo()->GetDataWidth(); }
int TcxGridRowsViewInfo::GetSeparatorWidth() { return GetGridView()->GetOptionsView()->GetRowSeparatorWidth(); }
bool TcxGridRowsViewInfo::GetShowNewItemRow() { return GetGridView()->GetOptionsView()->GetNewItemRow(); }

// A row with a separator is already closed by it and gets no extra line. A null row is treated as
// one without a separator.
bool TcxGridRowsViewInfo::HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow)
{
    // Vertical lines only: the last row closes the grid with one line of its own.
    return GetGridView()->GetOptionsView()->GetGridLines() == glVertical && (!ARow || ARow->GetSeparatorWidth() == 0);
}

// While rows are measured downward they have no top yet, so the limit is RestHeight, which
// CalculateVisibleCount sets just before measuring each row. In the other direction the room is
// counted from ATop.
int TcxGridRowsViewInfo::GetRowMaxHeight(int ATop)
{
    return GridViewInfo->CalculateDown ? RestHeight : ContentBounds.bottom - ATop;
}

bool TcxGridRowsViewInfo::IsRecordHeightDependsOnData()
{
    if (!IsDataRowHeightAssigned()) return TcxCustomGridRecordsViewInfo::IsRecordHeightDependsOnData();
    // A fixed row height overrides the cells' own heights, not a handler's.
    return static_cast<bool>(GetGridView()->OnGetCellHeight);
}

bool TcxGridRowsViewInfo::HasVariableRecordHeight()
{
    if (TcxCustomGridRecordsViewInfo::HasVariableRecordHeight()) return true;
    TcxGridPreview* preview = GetGridView()->GetPreview();
    // A preview that fits its height to its text makes rows differ even when their cells do not.
    return preview->GetActive() && preview->GetAutoHeight();
}

void TcxGridRowsViewInfo::CalculateBounds()
{
    TcxCustomGridRecordsViewInfo::CalculateBounds();
    // The rows scroll sideways with the header.
    const int leftPos = GetTableViewInfo()->GetLeftPos();
    Bounds.left -= leftPos;
    ContentBounds.left -= leftPos;
    // The right end follows from the columns' width and not from the client. A left of 12 scrolled
    // by 50 with rows 600 wide gives -38 to 562.
    Bounds.right = Bounds.left + GetRowWidth();
    ContentBounds.right = Bounds.right;
}

void TcxGridRowsViewInfo::GetContentAreaBounds(TRect& R)
{
    R = Bounds;
    // The numbered rows start below the new item row, which stays in place as they scroll.
    if (NewItemRowViewInfo) R.top += NewItemRowViewInfo->GetHeight();
}

// Counts the rows by measuring them until the content area is full. In an area of 100 with rows of
// 30, the fourth ends at 120: four are measured, three fully visible. In an area of 90 the third
// ends exactly at the bottom and no fourth row is measured.
void TcxGridRowsViewInfo::CalculateVisibleCount()
{
    MeasuredCount = 0;
    VisibleCount = 0;
    const int top = GridViewInfo->GetTopRecordIndex();
    const int rowCount = GetTableView()->GetDataController()->GetRowCount();
    // An empty table or a top record out of range leaves both counts at 0, and no row is laid out.
    if (top < 0 || top >= rowCount) return;
    // Of ten rows with top record 7, three lie in the downward direction (7 to 9) and eight in the
    // upward one (7 to 0).
    const int available = GridViewInfo->CalculateDown ? rowCount - top : top + 1;
    int y = ContentBounds.top;
    for (int i = 0; i < available; ++i) {
        ++MeasuredCount;
        // Must be set before GetMeasureHeight, since a row can ask GetRowMaxHeight for the room
        // left to it.
        RestHeight = ContentBounds.bottom - y;
        y += GetRow(i)->GetMeasureHeight();
        if (y > ContentBounds.bottom) break;
        ++VisibleCount;
        if (y == ContentBounds.bottom) break;
    }
    // A first row taller than the whole area still counts as visible, so a table with rows does
    // not look empty to code that reads VisibleCount.
    if (VisibleCount == 0 && MeasuredCount > 0) VisibleCount = 1;
}


int TcxGridRowsViewInfo::GetItemLeftBound(int) { return ContentBounds.left; }

int TcxGridRowsViewInfo::GetItemTopBound(int AIndex)
{
    // A row starts where the one before it ends, so rows must be placed in index order.
    if (AIndex == 0) return ContentBounds.top;
    TcxCustomGridRecordViewInfo* previous = GetItem(AIndex - 1);
    return previous ? previous->Bounds.bottom : ContentBounds.top;
}

// Forward, the rows move up by the rows that leave at the top; back, the rows
// kept move down by the rows that came in above them (already in places 0 ..
// shift - 1 when asked).
int TcxGridRowsViewInfo::GetShiftDistance(int ADelta)
{
    // Heights are added from the rows themselves because they may differ: a shift by 2 over rows
    // of 20 and 35 gives -55 forward and 55 back.
    int distance = 0;
    const int shift = std::abs(ADelta);
    for (int i = 0; i < shift && i < Count(); ++i)
        if (TcxCustomGridRecordViewInfo* item = GetItem(i)) distance += item->Bounds.Height();
    return ADelta > 0 ? -distance : distance;
}

void TcxGridRowsViewInfo::OffsetItem(int AIndex, int DY)
{
    if (TcxCustomGridRecordViewInfo* item = GetItem(AIndex)) item->DoOffset(0, DY);
}

bool TcxGridRowsViewInfo::CanOffset(int ADelta)
{
    if (!TcxCustomGridRecordsViewInfo::CanOffset(ADelta)) return false;
    for (int i = 0; i < Count(); ++i) {
        auto* master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(GetItem(i));
        // A detail area shown in part was fitted to the room it had. Shifting it would keep the
        // cut, so such a page has to be laid out again.
        if (master && master->IsDetailsSiteVisible() && !master->DetailsSiteViewInfo->GetFullyVisible()) return false;
    }
    return true;
}

// Heights come first, then bounds, then measuring, then placing, since each step reads what the
// one before it has set. Merging is last: a covering cell spans other rows, whose bounds must be
// known.
void TcxGridRowsViewInfo::Calculate()
{
    CalculateRowHeights();
    BeforeCalculate();
    CalculateBounds();
    if (NewItemRowViewInfo) NewItemRowViewInfo->Calculate(ContentBounds.left, Bounds.top);
    TcxGridTableView* view = GetGridView();
    view->BeginSharingEditViewData();
    // The guard ends the sharing even when measuring or placing a row throws, so the begin and end
    // calls stay paired.
    auto stopSharing = guard::on_exit([view] { view->EndSharingEditViewData(); });
    CalculateVisibleCount();
    // When the layout runs upward the rows are just measured here, not placed.
    if (GridViewInfo->CalculateDown)
        for (int i = 0; i < MeasuredCount; ++i) GetRow(i)->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
    CalculateCellMerging();
    AfterCalculate();
    assert(ItemsShowTheirRecords() && RowsStacked());
}

bool TcxGridRowsViewInfo::RowsStacked()
{
    // The rows measured were made, and those laid out top down lie one
    // below another with no gap or overlap: a hit test and the painting of
    // a row take its bounds for its place.
    if (VisibleCount > MeasuredCount || MeasuredCount > Count()) return false;
    if (!GridViewInfo->CalculateDown) return true;
    const TcxCustomGridRecordViewInfo* above = nullptr;
    for (int i = 0; i < MeasuredCount; ++i) {
        const TcxCustomGridRecordViewInfo* row = Items[static_cast<size_t>(i)].get();
        // The check stops without complaint at a row that has not been laid out. It reads Items
        // directly, so checking does not itself bring a row into being.
        if (!row || !row->GridRecord || !row->Calculated) return true;
        if (above && row->Bounds.top != above->Bounds.bottom) return false;
        above = row;
    }
    return true;
}

bool TcxGridRowsViewInfo::AnyColumnMergesCells()
{
    TcxGridTableView* view = GetGridView();
    for (int i = 0; i < view->GetVisibleColumnCount(); ++i)
        if (view->GetVisibleColumn(i)->CanCellMerging()) return true;
    return false;
}

void TcxGridRowsViewInfo::CalculateCellMerging()
{
    // Every page laid out or paged to comes here: where no column merges
    // and no cell was merged by the pass before (whose covering cells must
    // get their own heights back), the pass would find nothing to do in
    // any of the page's cells.
    const bool merging = AnyColumnMergesCells();
    if (!merging && !FCellsMayBeMerged) return;
    for (int i = 0; i < MeasuredCount && i < Count(); ++i)
        if (TcxCustomGridRecordViewInfo* item = GetItem(i)) static_cast<TcxCustomGridRowViewInfo*>(item)->CalculateCellMerging();
    // Remembers whether this pass may have merged cells. After merging is switched off, one more
    // pass runs to undo it and then clears the flag, so later pages skip the work.
    FCellsMayBeMerged = merging;
}

// Undoes merging in all rows held, not just the measured ones. The flag stays set on purpose of
// the next CalculateCellMerging, which would otherwise skip the pass when no column merges any
// longer.
void TcxGridRowsViewInfo::ClearCellMerging()
{
    if (!FCellsMayBeMerged) return;
    for (auto& item : Items)
        if (item) static_cast<TcxCustomGridRowViewInfo*>(item.get())->ClearCellMerging();
}

void TcxGridRowsViewInfo::BeforeOffset()
{
    TcxCustomGridRecordsViewInfo::BeforeOffset();
    // Rows that leave free their cells: no cell may still cover or be
    // covered by one of them.
    ClearCellMerging();
}

void TcxGridRowsViewInfo::AfterOffset()
{
    TcxCustomGridRecordsViewInfo::AfterOffset();
    // BeforeOffset took the merging apart; it is built again now that the rows stand in their new
    // places.
    CalculateCellMerging();
    // The rows shifted and those that came in lie as a layout would lay them.
    assert(RowsStacked());
}

// Opens a painting pass with an empty list of merged cells. The list holds plain pointers it does
// not own and is emptied at both ends of the pass, so no pointer to a cell freed later is carried
// into the next one.
void TcxGridRowsViewInfo::BeginPaintingRows()
{
    FPaintingRows = true;
    FPaintedMergingCells.clear();
}

void TcxGridRowsViewInfo::EndPaintingRows()
{
    FPaintingRows = false;
    FPaintedMergingCells.clear();
}

// Returns true the first time a cell is named in a pass and false after that. A merged cell can be
// reached from several rows, and the answer lets the caller paint it once.
bool TcxGridRowsViewInfo::NoteMergingCellPainted(TcxGridDataCellViewInfo* ACell)
{
    if (std::find(FPaintedMergingCells.begin(), FPaintedMergingCells.end(), ACell) != FPaintedMergingCells.end()) return false;
    FPaintedMergingCells.push_back(ACell);
    return true;
}

void TcxGridRowsViewInfo::OffsetBounds(int DX, int DY)
{
    TcxCustomGridRecordsViewInfo::OffsetBounds(DX, DY);
    if (NewItemRowViewInfo) NewItemRowViewInfo->DoOffset(DX, DY);
}

TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(const TPoint& P)
{
    // The new item row is not among the numbered rows, so the base search would not look at it.
    if (NewItemRowViewInfo)
        if (TcxCustomGridHitTest* hitTest = NewItemRowViewInfo->GetHitTest(P)) return hitTest;
    return TcxCustomGridRecordsViewInfo::GetHitTest(P);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxGridRowsViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridRowsPainter>(ACanvas, this);
}

// ---- the common row --------------------------------------------------------------------

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(TcxGridRecordViewInfoArgs* AArgs)
    : TcxCustomGridRowViewInfo(AArgs->RecordsViewInfo, AArgs->Record)
{
}

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridRecordViewInfo(ARecordsViewInfo, ARecord)
{
    // The row owns its indicator item: it is added here and deleted by the row itself, either in
    // the destructor or in LeaveLayout.
    if (TcxGridIndicatorViewInfo* indicator = GetGridTableViewInfo()->GetIndicatorViewInfo())
        IndicatorItem = indicator->AddRowItem(this);
}

TcxCustomGridRowViewInfo::~TcxCustomGridRowViewInfo()
{
    if (IndicatorItem) {
        // The link back is cut before the delete, so the item cannot reach a row that is being
        // destroyed.
        IndicatorItem->RowViewInfo = nullptr;
        delete IndicatorItem;
    }
}

// Takes the row out of the layout but keeps the object for Reuse. The indicator item and the
// footers belong to the old layout and go now.
void TcxCustomGridRowViewInfo::LeaveLayout()
{
    TcxCustomGridRecordViewInfo::LeaveLayout();
    if (IndicatorItem) {
        IndicatorItem->RowViewInfo = nullptr;
        delete IndicatorItem;
        // Unlike in the destructor, the row lives on, and a pointer left set would be deleted a
        // second time.
        IndicatorItem = nullptr;
    }
    FootersViewInfo.reset();
}

void TcxCustomGridRowViewInfo::Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
{
    TcxCustomGridRecordViewInfo::Reuse(ARecordsViewInfo, ARecord);
    // LeaveLayout must have run first; a leftover item would be lost when the new one is stored
    // over it.
    assert(!IndicatorItem && !FootersViewInfo);
    if (TcxGridIndicatorViewInfo* indicator = GetGridTableViewInfo()->GetIndicatorViewInfo())
        IndicatorItem = indicator->AddRowItem(this);
}

TcxGridTableView* TcxCustomGridRowViewInfo::GetGridView() const { return static_cast<TcxGridTableView*>(GetTableView()); }

int TcxCustomGridRowViewInfo::GetLevel() const { return GridRecord ? GridRecord->GetRowLevel() : 0; }

int TcxCustomGridRowViewInfo::GetSeparatorWidth() { return HasSeparator() ? GetRowsViewInfo()->GetSeparatorWidth() : 0; }

bool TcxCustomGridRowViewInfo::MayHaveFooters()
{
    // Footers that already exist count whatever the mode says. Asking here first avoids making
    // footer objects for views that show none.
    return FootersViewInfo || GetGridView()->GetOptionsView()->GetGroupFooters() != gfInvisible;
}

// Counts everything below the row's own content: footers, separator and the closing grid line.
// Footers of 20 with a separator of 3 give 23.
int TcxCustomGridRowViewInfo::GetFootersHeight()
{
    int height = (MayHaveFooters() ? GetFootersViewInfo()->GetHeight() : 0) + GetSeparatorWidth();
    if (HasLastHorzGridLine()) height += GetGridTableViewInfo()->GetGridLineWidth();
    return height;
}

int TcxCustomGridRowViewInfo::GetContentLeft()
{
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    // At level 2 with an indent of 15, a row starting at 12 has its content at 42.
    return Bounds.left + viewInfo->GetVisibleLevel(GetLevel()) * viewInfo->LevelIndent;
}

int TcxCustomGridRowViewInfo::GetCellsWidth()
{
    // Asked while the row is measured too, before it has its bounds.
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    // Takes off the same indents that GetContentLeft adds, so both must use the same level rule
    // for the cells to end at the row's right edge.
    return GetWidth() - viewInfo->GetVisibleLevel(GetLevel()) * viewInfo->LevelIndent;
}

void TcxCustomGridRowViewInfo::GetLastHorzGridLineBounds(TRect& R)
{
    R = Bounds;
    R.top = R.bottom - GetGridTableViewInfo()->GetGridLineWidth();
}

void TcxCustomGridRowViewInfo::GetSeparatorBounds(TRect& R)
{
    const int width = GetSeparatorWidth();
    R = TRect{GetContentLeft(), Bounds.bottom - width, GetContentLeft() + GetCellsWidth(), Bounds.bottom};
    // Under the last row of groups it reaches out under the group rows it closes.
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    const int level = GetLevel();
    const int next = GetNextRowLevel();
    // The separator reaches back to the level of the next row, or to 0 after the last one. From
    // level 2 to a next row at level 0, with an indent of 15, its left end moves back by 30; a
    // next row as deep or deeper moves nothing.
    const int closed = next == -1 ? 0 : std::min(next, level);
    R.left -= (viewInfo->GetVisibleLevel(level) - viewInfo->GetVisibleLevel(closed)) * viewInfo->LevelIndent;
    if (HasLastHorzGridLine()) R = RectOffset(R, 0, -GetGridTableViewInfo()->GetGridLineWidth());
}

TClass TcxCustomGridRowViewInfo::GetFootersViewInfoClass() { return ClassOf<TcxGridRowFootersViewInfo>(); }

TcxGridRowFootersViewInfo* TcxCustomGridRowViewInfo::GetFootersViewInfo()
{
    // Made on first request and kept until the row is laid out again or leaves the layout.
    if (!FootersViewInfo) FootersViewInfo.reset(CreateAs<TcxGridRowFootersViewInfo>(GetFootersViewInfoClass(), this));
    return FootersViewInfo.get();
}

// Gives -1 when there is no record or no row after it, which callers take as the end of all
// groups.
int TcxCustomGridRowViewInfo::GetNextRowLevel() const
{
    if (!GridRecord) return -1;
    // Read from the data: no record object is made for a row that is not shown.
    TcxCustomDataController* data = GetTableView()->GetDataController();
    const int next = GridRecord->GetIndex() + 1;
    return next < data->GetRowCount() ? data->GetRowInfo(next).Level : -1;
}

// A footer appears under the last row of its group, which shows in the next row's level. For a row
// at level 2 and a mode other than always visible, footer 0 needs a next row at level 1 or 0, and
// footer 1 one at level 0. At the end of the data both appear.
bool TcxCustomGridRowViewInfo::HasFooter(int AIndex)
{
    const TcxGridGroupFootersMode mode = GetGridView()->GetOptionsView()->GetGroupFooters();
    if (mode == gfInvisible || !GridRecord || GridRecord->IsNewItemRecord()) return false;
    const int level = GetLevel();
    // Footer 0 of the always-visible mode is the group row's own.
    const int above = mode == gfAlwaysVisible ? AIndex - 1 : AIndex;
    // A row has at most as many footers as groups above it, so a row at level 0 has none here.
    if (above < 0 || above >= level) return false;
    const int next = GetNextRowLevel();
    return next == -1 || next < level - above;
}

void TcxCustomGridRowViewInfo::CalculateFooters()
{
    if (!MayHaveFooters()) return;
    // The whole height is taken off the bottom, so the footers stand above the separator and the
    // closing line. The row's Bounds must be set by then.
    GetFootersViewInfo()->Calculate(Bounds.left, Bounds.bottom - GetFootersHeight());
}

TColor TcxCustomGridRowViewInfo::GetSeparatorColor() { return GetGridView()->GetOptionsView()->GetRowSeparatorColorValue(); }

bool TcxCustomGridRowViewInfo::HasLastHorzGridLine()
{
    if (!RecordsViewInfo || !GridRecord || !GetRowsViewInfo()->HasLastHorzGridLine(this)) return false;
    // This is the last row of the data, not the last one on the screen.
    return GridRecord->GetIndex() == GridRecord->GetViewData()->RowRecordCount() - 1;
}

int TcxCustomGridRowViewInfo::CalculateWidth() { return GetRowsViewInfo()->GetRowWidth(); }

// A row cut off at the bottom was measured too and so counts as visible here, though VisibleCount
// may leave it out.
bool TcxCustomGridRowViewInfo::GetVisible() { return RecordsViewInfo && GetIndex() < GetRowsViewInfo()->MeasuredCount; }

void TcxCustomGridRowViewInfo::GetIndentBounds(int AIndex, TRect& R)
{
    const int indent = GetGridTableViewInfo()->LevelIndent;
    // Indents are numbered from the left: with an indent of 15, number 1 reaches from 15 to 30
    // past the row's left edge.
    R = TRect{Bounds.left + AIndex * indent, Bounds.top, Bounds.left + (AIndex + 1) * indent, Bounds.bottom};
    // The footer of the indent's group starts under it.
    if (TcxGridRowFooterViewInfo* footer = GetFootersViewInfo()->FindItem(GetLevel() - AIndex)) R.bottom = footer->Bounds.top;
}

void TcxCustomGridRowViewInfo::CalculateExpandButtonBounds(TRect& R)
{
    TRect area;
    GetExpandButtonAreaBounds(area);
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    const int size = GetLookAndFeelPainter()->ExpandButtonExtent();
    R.left = area.left + viewInfo->ExpandButtonOffset;
    R.right = R.left + size;
    // Centred in the area: a button of 9 in an area from 0 to 20 gets (20 - 9) / 2 = 5 and ends at
    // 14.
    R.top = (area.top + area.bottom - size) / 2;
    R.bottom = R.top + size;
}

void TcxCustomGridRowViewInfo::GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R)
{
    TcxCustomGridRecordViewInfo::GetBoundsForItem(AItem, R);
    // The whole record reaches over its indicator cell.
    if (!AItem && IndicatorItem && GetGridTableViewInfo()->GetIndicatorViewInfo()->GetVisible()) R.left = IndicatorItem->Bounds.left;
}

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetHitTest(const TPoint& P)
{
    // Footers lie within the row's bounds and must be asked first, or the row would claim their
    // points.
    if (FootersViewInfo)
        if (TcxCustomGridHitTest* footer = FootersViewInfo->GetHitTest(P)) return footer;
    TcxCustomGridHitTest* hitTest = TcxCustomGridRecordViewInfo::GetHitTest(P);
    // Only a plain hit on the row becomes an indent hit; a more specific one, from a part of the
    // row, keeps its own type.
    if (hitTest && hitTest->ClassType() == GetHitTestClass() && P.x >= Bounds.left && P.x < GetContentLeft()) {
        auto* indent = TcxCustomGridHitTest::Instance<TcxGridRowLevelIndentHitTest>(P);
        InitHitTest(indent);
        return indent;
    }
    return hitTest;
}

bool TcxCustomGridRowViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    // A handler run by the click may rebuild the rows or free the view: the
    // row is looked up again by its record index afterwards.
    TcxGridTableView* view = GetGridView();
    // Read before the click is passed on, because this row may be gone afterwards. No member is
    // touched after the base call, just local values and arguments.
    const int recordIndex = GridRecord ? GridRecord->GetDataRecordIndex() : -1;
    TcxGridListenerLink* link = view->AddListenerLink();
    const bool result = TcxCustomGridRecordViewInfo::MouseDown(AHitTest, AButton, AShift);
    const bool viewAlive = link->GridView != nullptr;
    view->RemoveListenerLink(link);
    // The view must be known to be alive before its records are asked for again. What remains is a
    // double click with the left button on a row that has a data record.
    if (!viewAlive || !result || AButton != mbLeft || !AShift.Contains(ssDouble) || recordIndex == -1) return result;
    auto* row = dynamic_cast<TcxCustomGridRow*>(view->GetViewData()->GetRecordByRecordIndex(recordIndex));
    if (row && row->GetExpandOnDblClick()) row->SetExpanded(!row->GetExpanded());
    return result;
}

void TcxCustomGridRowViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridRecordViewInfo::DoOffset(DX, DY);
    // The indicator item gets the vertical shift alone, as the indicator does not scroll sideways.
    if (IndicatorItem) IndicatorItem->DoOffset(0, DY);
    if (FootersViewInfo) FootersViewInfo->Offset(DX, DY);
}

// Footers made earlier, for instance while measuring, are dropped and made again. The base sets
// Bounds first; the indicator item and the footers are then placed by them.
void TcxCustomGridRowViewInfo::Calculate(int ALeftBound, int ATopBound)
{
    FootersViewInfo.reset();
    TcxCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound);
    if (IndicatorItem) GetGridTableViewInfo()->GetIndicatorViewInfo()->CalculateRowItem(IndicatorItem, this);
    CalculateFooters();
}

// ---- cache -----------------------------------------------------------------------------

void TcxGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster)
{
    TcxCustomGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
    // The preview height depends on the same layout as the sizes dropped by the base, so it has to
    // be measured again too.
    IsPreviewHeightAssigned = false;
}

void TcxGridMasterTableViewInfoCacheItem::UnassignValues(bool AKeepMaster)
{
    // A detail's cache dropping its sizes drops its master row's item again.
    if (FUnassigningValues) return;
    FUnassigningValues = true;
    // Clears the flag even after an exception; if it stayed set, later calls would return at once
    // and old sizes would remain.
    auto done = guard::on_exit([this] { FUnassigningValues = false; });
    TcxGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
    FDetailsSiteHeightAssigned = false;
    FDetailsSiteWidthAssigned = false;
    UnassignDetailCaches(AKeepMaster);
}

// The three values are stored together because a single flag vouches for all of them.
void TcxGridMasterTableViewInfoCacheItem::SetDetailsSiteHeights(int AHeight, int ANormalHeight, bool AFullyVisible)
{
    FDetailsSiteHeight = AHeight;
    FDetailsSiteNormalHeight = ANormalHeight;
    FDetailsSiteFullyVisible = AFullyVisible;
    FDetailsSiteHeightAssigned = true;
}

void TcxGridMasterTableViewInfoCacheItem::SetDetailsSiteWidth(int Value)
{
    FDetailsSiteWidth = Value;
    FDetailsSiteWidthAssigned = true;
}

void TcxGridMasterTableViewInfoCacheItem::UnassignDetailCaches(bool AKeepMaster)
{
    TcxCustomDataController* data = Owner->GetGridView()->GetDataController();
    // The item may stand for a row the data no longer has, and reading its row info would go past
    // the end.
    if (Index >= data->GetRowCount()) return;
    const int recordIndex = data->GetRowInfo(Index).RecordIndex;
    // A row without a data record has no details to look for.
    if (recordIndex < 0) return;
    // Only details already made hold sizes; asking for the others would make them.
    for (int i = 0; i < data->GetRelations()->GetCount(); ++i) {
        if (!data->HasDetailLinkObject(recordIndex, i)) continue;
        auto* detail = dynamic_cast<TcxCustomGridView*>(data->GetDetailLinkObject(recordIndex, i));
        if (TcxCustomGridViewInfoCache* cache = detail ? detail->GetViewInfoCache() : nullptr) cache->UnassignValues(AKeepMaster);
    }
}

TcxCustomGridViewInfoCacheItem* TcxGridTableViewInfoCache::CreateItem(int AIndex)
{
    TcxCustomDataController* data = GetGridView()->GetDataController();
    auto* viewData = static_cast<TcxCustomGridTableViewData*>(GetViewData());
    // The index is tested first because an item can be asked for past the last row, where there is
    // no row info to read; it then gets the plain kind. The class comes from the row info, so no
    // record object has to be made.
    const bool master = AIndex < data->GetRowCount() &&
                        viewData->GetRecordClass(data->GetRowInfo(AIndex))->InheritsFrom(ClassOf<TcxGridMasterDataRow>());
    // Rows that can hold details need the kind that also stores the size of the detail area.
    if (master) return new TcxGridMasterTableViewInfoCacheItem(this, AIndex);
    return new TcxGridTableViewInfoCacheItem(this, AIndex);
}

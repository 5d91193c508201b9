/*
 * Paints the parts of a table view: headers, footers, indicator, rows and grid lines.
 * TcxGridTablePainter draws the surrounding parts first and leaves the rest of the content to its
 * base. Each painter takes bounds and state from its view info and hands the themed drawing to the
 * look-and-feel painter. During DrawRecords the table painter collects grid line rectangles in
 * LineRects; DrawCellGridLine adds to them through AddGridLine, and all are drawn in a single GDI
 * call at the end. Outside that time a cell fills its own line at once. CanScrollWindow decides
 * whether existing pixels can be moved, and ScrollRecords and ScrollPixels move them.
 */
#include "ui/grid/cxGridTablePainters.h"

#include <memory>

#include "ui/foundation/cxCanvas.h"
#include "ui/grid/cxGridDataBinding.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridMasterRowViewInfo.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTable.h"

namespace {

// Runs APaint with the canvas clipped to AClip and puts the clip back after,
// whatever happens.
template <typename F>
void PaintClipped(TcxCanvas* ACanvas, const TRect* AClip, F APaint)
{
    std::unique_ptr<TcxRegion> saved(ACanvas->CurrentClipRegion());
    // Declared after saved and so destroyed before it, which keeps the reference good when the
    // destructor runs, also during an exception.
    struct Restore {
        TcxCanvas* canvas;
        std::unique_ptr<TcxRegion>& region;
        // release() gives up ownership, so the unique_ptr does not free a region that has been
        // passed to the canvas.
        ~Restore() { canvas->SetClipRegion(region.release(), rcmSet); }
    } restore{ACanvas, saved};
    // The rectangle narrows the present clip and cannot widen it. With a null AClip only the save
    // and restore take effect.
    if (AClip) ACanvas->IntersectClipRect(*AClip);
    APaint();
}

// The indicator marks the look-and-feel painter draws, by the row's state.
TcxIndicatorGlyph IndicatorGlyph(TcxGridIndicatorKind AKind)
{
    switch (AKind) {
    case gikFocused: return igArrow;
    case gikEditing: return igEdit;
    case gikInserting: return igInsert;
    case gikSelected: return igMultiDot;
    case gikFocusedSelected: return igMultiArrow;
    case gikNone: break;
    }
    // gikNone and any value without a case end here and give no mark.
    return igNone;
}

}  // namespace

// ---- containers ------------------------------------------------------------------------

TcxGridColumnContainerViewInfo* TcxGridColumnContainerPainter::GetContainer() const
{
    return static_cast<TcxGridColumnContainerViewInfo*>(GetViewInfo());
}

void TcxGridColumnContainerPainter::DrawItems()
{
    // Only cells somebody asked for exist; the others stay unpainted.
    for (auto& item : GetContainer()->Items)
        if (item && item->Calculated && item->GetVisibleForPainting()) item->Paint(GetCanvas());
}

void TcxGridColumnContainerPainter::DrawContent()
{
    // Items that reach beyond the container are cut off at its bounds.
    PaintClipped(GetCanvas(), &GetContainer()->Bounds, [&] {
        // The look and feel decides the order through DrawItemsFirst, so neither order may be
        // taken for granted by code that draws an item.
        if (DrawItemsFirst()) {
            DrawItems();
            TcxCustomGridCellPainter::DrawContent();
        } else {
            TcxCustomGridCellPainter::DrawContent();
            DrawItems();
        }
    });
}

bool TcxGridHeaderPainter::DrawItemsFirst() { return GetContainer()->GetLookAndFeelPainter()->HeaderDrawCellsFirst(); }

void TcxGridGroupByBoxPainter::DrawContent()
{
    TcxGridColumnContainerPainter::DrawContent();
    auto* box = static_cast<TcxGridGroupByBoxViewInfo*>(GetContainer());
    GetCanvas()->SetBrushColor(clBtnText);
    // Connectors join neighbours, so there is one fewer than there are items: three items give
    // connectors 0 and 1, and one item or none gives no connector.
    for (int i = 0; i + 1 < box->Count(); ++i) {
        TRect vertical, horizontal;
        box->GetConnectorRects(i, vertical, horizontal);
        GetCanvas()->FillRect(vertical);
        GetCanvas()->FillRect(horizontal);
    }
}

bool TcxGridFooterPainter::DrawItemsFirst() { return GetContainer()->GetLookAndFeelPainter()->FooterDrawCellsFirst(); }

void TcxGridFooterPainter::DrawSeparator()
{
    TRect R;
    // The view info fills in R; callers check HasFooterSeparator first, as DrawBorders does.
    static_cast<TcxGridFooterViewInfo*>(GetContainer())->GetFooterSeparatorBounds(R);
    GetContainer()->GetLookAndFeelPainter()->DrawFooterSeparator(GetCanvas(), R);
}

void TcxGridFooterPainter::DrawBorders()
{
    auto* footer = static_cast<TcxGridFooterViewInfo*>(GetContainer());
    if (footer->HasFooterSeparator()) DrawSeparator();
    TRect R;
    // The border goes round the cells area only, so the separator stays outside it.
    footer->GetCellsAreaBounds(R);
    footer->GetLookAndFeelPainter()->PaintFooterBorder(GetCanvas(), R);
}

// ---- column header cells ---------------------------------------------------------------

TcxGridColumnHeaderViewInfo* TcxGridColumnHeaderPainter::GetHeader() const
{
    return static_cast<TcxGridColumnHeaderViewInfo*>(GetViewInfo());
}

TcxButtonState TcxGridColumnHeaderPainter::GetButtonState()
{
    // Hot and pressed looks belong to the view's own canvas. When the header is drawn on another
    // one it appears in its normal state.
    if (!IsViewInfoCanvas(GetCanvas(), GetViewInfo())) return cxbsNormal;
    return GetHeader()->IsPressed() ? cxbsPressed : GetHeader()->GetButtonState();
}

void TcxGridColumnHeaderPainter::DrawContent()
{
    TcxGridColumnHeaderViewInfo* header = GetHeader();
    // A header cell can sit in a container other than the header band. The checked cast then gives
    // null and the background callback stays empty.
    auto* container = dynamic_cast<TcxGridHeaderViewInfo*>(header->Container);
    TcxDrawBackgroundEvent background;
    if (container) background = [container](TcxCanvas* ACanvas, const TRect& R) { return container->DrawBackground(ACanvas, R); };
    header->GetLookAndFeelPainter()->DrawHeader(
        GetCanvas(), header->Bounds, header->TextBounds, header->Neighbors, header->Borders, GetButtonState(),
        header->AlignmentHorz, header->AlignmentVert, header->MultiLinePainting, header->GetShowEndEllipsis(), header->Text,
        header->Params.Font, header->Params.TextColor, header->Params.Color, background, header->Column->IsLast());
    // The areas, such as the sort mark and the filter button, go on top of the finished header.
    DrawAreas();
}

void TcxGridColumnHeaderPainter::DrawAreas()
{
    TcxGridColumnHeaderViewInfo* header = GetHeader();
    // No extra clip is set here. The wrapper is used so that clip changes made by one of the areas
    // do not last beyond this method.
    PaintClipped(GetCanvas(), nullptr, [&] {
        for (auto& area : header->AreaViewInfos)
            if (area->GetVisibleForPainting()) area->Paint(GetCanvas());
    });
}

void TcxGridColumnHeaderPainter::DrawPressed()
{
    GetHeader()->GetLookAndFeelPainter()->DrawHeaderPressed(GetCanvas(), GetHeader()->Bounds);
}

void TcxGridColumnHeaderPainter::DoPaint()
{
    TcxCustomGridCellPainter::DoPaint();
    // The pressed effect comes after everything else so that it covers the areas too, and it is
    // kept to the view's own canvas like the button state.
    if (GetHeader()->IsPressed() && IsViewInfoCanvas(GetCanvas(), GetViewInfo())) DrawPressed();
}

void TcxGridFooterCellPainter::DrawContent()
{
    TcxGridColumnHeaderViewInfo* cell = GetHeader();
    // A footer cell uses the header view info but takes its background from this painter's
    // DrawBitmapBackground instead of from the container.
    cell->GetLookAndFeelPainter()->DrawFooterCell(
        GetCanvas(), cell->Bounds, cell->AlignmentHorz, cell->AlignmentVert, cell->MultiLinePainting, cell->Text,
        cell->Params.Font, cell->Params.TextColor, cell->Params.Color,
        [this](TcxCanvas* ACanvas, const TRect& R) { return DrawBitmapBackground(ACanvas, R); });
}

void TcxGridColumnHeaderSortingMarkPainter::DoPaint()
{
    auto* area = static_cast<TcxGridColumnHeaderAreaViewInfo*>(GetViewInfo());
    // The flag passed is true for ascending; any other order draws the other mark.
    area->GetLookAndFeelPainter()->PaintSortMark(GetCanvas(), area->Bounds,
                                                 area->ColumnHeaderViewInfo->Column->GetSortOrder() == soAscending);
}

void TcxGridColumnHeaderFilterButtonPainter::DoPaint()
{
    auto* area = static_cast<TcxGridColumnHeaderAreaViewInfo*>(GetViewInfo());
    TcxGridItemDataBinding* binding = area->ColumnHeaderViewInfo->Column->GetDataBinding();
    // A column without a data binding is drawn as not filtered.
    area->GetLookAndFeelPainter()->DrawFilterDropDownButton(GetCanvas(), area->Bounds, area->GetButtonState(),
                                                            binding && binding->IsFiltered());
}

void TcxGridColumnHeaderGlyphPainter::DoPaint()
{
    auto* area = static_cast<TcxGridColumnHeaderAreaViewInfo*>(GetViewInfo());
    GetCanvas()->PaintGlyph(area->Bounds.left, area->Bounds.top, area->ColumnHeaderViewInfo->Column->GetHeaderGlyph(), true,
                            clNone);
}

// ---- indicator -------------------------------------------------------------------------

bool TcxGridIndicatorHeaderItemPainter::DrawBitmapBackground(TcxCanvas* ACanvas, const TRect& R)
{
    // The corner cell borrows the header band's background, so a header bitmap also covers the
    // indicator column.
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(static_cast<TcxCustomGridIndicatorItemViewInfo*>(GetViewInfo())->GridViewInfo);
    return viewInfo->GetHeaderViewInfo()->DrawBackground(ACanvas, R);
}

void TcxGridIndicatorHeaderItemPainter::DrawContent()
{
    auto* item = static_cast<TcxGridIndicatorHeaderItemViewInfo*>(GetViewInfo());
    // The item has no text, so its bounds serve as text bounds as well, with an empty string and
    // no font. The right neighbour is named because the column headers follow on that side.
    item->GetLookAndFeelPainter()->DrawHeader(
        GetCanvas(), item->Bounds, item->Bounds, TcxAdjacentSides{nbRight}, cxBordersAll, item->GetButtonState(),
        taLeftJustify, vaTop, false, false, String(), nullptr, clNone, item->Params.Color,
        [this](TcxCanvas* ACanvas, const TRect& R) { return DrawBitmapBackground(ACanvas, R); }, false);
    if (item->HasQuickCustomization()) DrawQuickCustomizationMark();
    // Drawn last so that the pressed effect also covers the customization mark.
    if (item->State == gcsPressed) item->GetLookAndFeelPainter()->DrawHeaderPressed(GetCanvas(), item->Bounds);
}

void TcxGridIndicatorHeaderItemPainter::DrawQuickCustomizationMark()
{
    TcxCustomGridCellViewInfo* item = GetViewInfo();
    TcxCanvas* canvas = GetCanvas();
    const TRect& R = item->Bounds;
    canvas->GetPen()->SetColor(item->Params.TextColor);
    // Example with bounds 0, 0, 12, 20: x0 is 3, width is 6 and y0 is (0 + 20 - 9) / 2 = 5. The
    // lines lie at y 5, 7, 9, 11 and 13 and run from x 5 to 9, with dots at x 3. The 9 is the
    // height of five lines spaced two pixels apart.
    const int x0 = R.left + 3;
    const int width = R.right - R.left - 6;
    const int y0 = (R.top + R.bottom - 9) / 2;
    // Five short lines two pixels apart, the first, third and fifth dotted before.
    for (int i = 0; i < 5; ++i) {
        const int y = y0 + 2 * i;
        if (i % 2 == 0) canvas->SetPixel(x0, y, item->Params.TextColor);
        canvas->MoveTo(x0 + 2, y);
        canvas->LineTo(x0 + width, y);
    }
}

void TcxGridIndicatorRowItemPainter::DrawContent()
{
    auto* item = static_cast<TcxGridIndicatorRowItemViewInfo*>(GetViewInfo());
    item->GetLookAndFeelPainter()->DrawIndicatorItem(
        GetCanvas(), item->Bounds, IndicatorGlyph(item->GetIndicatorKind()), item->Params.Color,
        [this](TcxCanvas* ACanvas, const TRect& R) { return DrawBitmapBackground(ACanvas, R); });
}

void TcxGridIndicatorFooterItemPainter::DrawBorders()
{
    auto* item = static_cast<TcxGridIndicatorFooterItemViewInfo*>(GetViewInfo());
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(item->GridViewInfo);
    TRect R;
    // Follows the footer's own test, so the separator carries on across the indicator column
    // exactly when the footer has one.
    if (viewInfo->GetFooterViewInfo()->HasFooterSeparator()) {
        item->GetSeparatorBounds(R);
        item->GetLookAndFeelPainter()->DrawFooterSeparator(GetCanvas(), R);
    }
    item->GetBordersBounds(R);
    item->GetLookAndFeelPainter()->PaintFooterBorder(GetCanvas(), R);
}

TcxGridIndicatorViewInfo* TcxGridIndicatorPainter::GetIndicator() const
{
    return static_cast<TcxGridIndicatorViewInfo*>(GetViewInfo());
}

bool TcxGridIndicatorPainter::DrawItemsFirst() { return GetIndicator()->GetLookAndFeelPainter()->IndicatorDrawItemsFirst(); }

void TcxGridIndicatorPainter::DrawItems()
{
    // Unlike the column containers, the indicator paints each item in its list without testing
    // whether it was calculated or is visible.
    for (TcxCustomGridIndicatorItemViewInfo* item : GetIndicator()->Items) item->Paint(GetCanvas());
}

void TcxGridIndicatorPainter::DrawContent()
{
    // The same choice of order as in the column containers, but without a clip to the bounds.
    if (DrawItemsFirst()) {
        DrawItems();
        TcxCustomGridCellPainter::DrawContent();
    } else {
        TcxCustomGridCellPainter::DrawContent();
        DrawItems();
    }
}

// ---- rows ------------------------------------------------------------------------------

namespace {

// Grid lines go to the table painter while it gathers them, else they are drawn here.
void DrawCellGridLine(TcxCanvas* ACanvas, TcxCustomGridViewCellViewInfo* AViewInfo, TcxBorder ABorder)
{
    TRect R;
    AViewInfo->GetBorderBounds(ABorder, R);
    TcxCustomGridPainter* painter = AViewInfo->GetGridView()->GetPainter();
    // A true result means the painter has taken the rectangle and will draw it later, so filling
    // it here would paint it twice. A view without a painter falls through to the direct fill.
    if (painter && painter->AddGridLine(R)) return;
    ACanvas->SetBrushColor(AViewInfo->GetBorderColor(ABorder));
    ACanvas->FillRect(R);
}

}  // namespace

// Both paint cells of a view: a data cell and a row's cells area.
void TcxGridDataCellPainter::DrawBorder(TcxBorder ABorder)
{
    DrawCellGridLine(GetCanvas(), static_cast<TcxCustomGridViewCellViewInfo*>(GetViewInfo()), ABorder);
}
void TcxGridCellsAreaPainter::DrawBorder(TcxBorder ABorder)
{
    DrawCellGridLine(GetCanvas(), static_cast<TcxCustomGridViewCellViewInfo*>(GetViewInfo()), ABorder);
}

TcxCustomGridRowViewInfo* TcxCustomGridRowPainter::GetRow() const { return static_cast<TcxCustomGridRowViewInfo*>(GetViewInfo()); }

// Footers, indents, the last grid line and the separator are painted before the base record
// painting. Derived painters put their own cells or details ahead of this call.
void TcxCustomGridRowPainter::DoPaint()
{
    TcxCustomGridRowViewInfo* row = GetRow();
    DrawFooters();
    DrawIndents();
    if (row->HasLastHorzGridLine()) DrawLastHorzGridLine();
    // A width of zero means the row has no separator, and its bounds are not asked for.
    if (row->GetSeparatorWidth() != 0) DrawSeparator();
    TcxCustomGridRecordPainter::DoPaint();
}

void TcxCustomGridRowPainter::DrawFooters()
{
    // Rows without footers have a null pointer here.
    if (TcxGridRowFootersViewInfo* footers = GetRow()->FootersViewInfo.get()) footers->Paint(GetCanvas());
}

void TcxCustomGridRowPainter::DrawIndents()
{
    TcxCustomGridRowViewInfo* row = GetRow();
    // The count comes from the visible level, so a row at visible level 2 gets indents 0 and 1,
    // and one at level 0 gets none.
    const int levels = row->GetGridTableViewInfo()->GetVisibleLevel(row->GetLevel());
    for (int i = 0; i < levels; ++i) {
        TRect R;
        row->GetIndentBounds(i, R);
        DrawIndentPart(i, R);
    }
}

void TcxCustomGridRowPainter::DrawIndentPart(int AIndex, const TRect& R)
{
    TcxCustomGridRowViewInfo* row = GetRow();
    TcxGridTableViewInfo* viewInfo = row->GetGridTableViewInfo();
    // The group of indent AIndex ends with this row.
    const int nextLevel = row->GetNextRowLevel();
    // Indent 0 belongs to the outermost group. If the next row is at level 0 the test is 0 < 1 and
    // the group ends; at level 1 it is 1 < 1 and the indent runs on. A next level of -1 ends every
    // group.
    const bool groupEnds = nextLevel == -1 || nextLevel < AIndex + 1;
    const bool horz = viewInfo->HasHorzGridLines();
    const int line = viewInfo->GetGridLineWidth();
    TRect B = R;
    if (horz) B.right -= line;
    if (horz && groupEnds) B.bottom -= line;
    // An indent that stops at its group's footer has no separator beneath it.
    if (groupEnds && !row->GetFootersViewInfo()->FindItem(row->GetLevel() - AIndex)) B.bottom -= row->GetSeparatorWidth();
    TcxCanvas* canvas = GetCanvas();
    // A group bitmap takes precedence over the style colour; an empty bitmap counts as none.
    if (TBitmap* bitmap = row->GetRowsViewInfo()->GetGroupBackgroundBitmap(); bitmap && !bitmap->GetEmpty()) {
        canvas->FillRect(B, bitmap);
    } else {
        TcxViewParams params;
        row->GetGridView()->GetStyles()->GetGroupParams(nullptr, AIndex, params);
        canvas->SetBrushColor(params.Color);
        canvas->FillRect(B);
    }
    canvas->SetBrushColor(viewInfo->GetGridLineColor());
    if (B.right < R.right) canvas->FillRect(TRect{B.right, R.top, R.right, B.bottom});
    // The test of horz is needed because a separator alone also shortens B. With a separator of 5
    // in the example above, B ends at 24, the line fills 24 to 25, and 25 to 30 is left for the
    // separator.
    if (B.bottom < R.bottom && horz) canvas->FillRect(TRect{R.left, B.bottom, R.right, std::min<int>(B.bottom + line, R.bottom)});
}

void TcxCustomGridRowPainter::DrawLastHorzGridLine()
{
    TRect R;
    GetRow()->GetLastHorzGridLineBounds(R);
    GetCanvas()->SetBrushColor(GetRow()->GetGridTableViewInfo()->GetGridLineColor());
    GetCanvas()->FillRect(R);
}

void TcxCustomGridRowPainter::DrawSeparator()
{
    TRect R;
    GetRow()->GetSeparatorBounds(R);
    GetCanvas()->SetBrushColor(GetRow()->GetSeparatorColor());
    GetCanvas()->FillRect(R);
}

TcxGridDataRowViewInfo* TcxGridDataRowPainter::GetDataRow() const { return static_cast<TcxGridDataRowViewInfo*>(GetViewInfo()); }

void TcxGridDataRowPainter::DrawCells()
{
    // A temporary rows painter is made just to reuse its cell loop for this one row.
    TcxGridRowsPainter painter(GetCanvas(), GetDataRow()->RecordsViewInfo);
    painter.DrawDataRowCells(GetDataRow());
    TcxGridPreviewCellViewInfo* preview = GetDataRow()->PreviewViewInfo.get();
    // The preview is optional and may have no height; it is painted after the cells.
    if (preview && preview->Calculated && preview->GetHeight() != 0) preview->Paint(GetCanvas());
}

void TcxGridDataRowPainter::DoPaint()
{
    // Cells come before the row's own painting. No clip is added, but the one in force is put
    // back, so nothing the cells do to it affects the base call.
    if (HasCellsToDraw()) PaintClipped(GetCanvas(), nullptr, [&] { DrawCells(); });
    TcxCustomGridRowPainter::DoPaint();
}

bool TcxGridNewItemRowPainter::HasCellsToDraw()
{
    // While the info text is shown it replaces the cells, so DoPaint of the data row skips them.
    return !static_cast<TcxGridNewItemRowViewInfo*>(GetViewInfo())->GetShowInfoText();
}

void TcxGridNewItemRowPainter::DrawBackground()
{
    auto* row = static_cast<TcxGridNewItemRowViewInfo*>(GetViewInfo());
    // With the info text and no bitmap the whole row is filled here, since no cells are painted to
    // cover it. Other cases use the data row's background.
    if (row->GetShowInfoText() && !row->HasBackgroundBitmap()) {
        DrawBackgroundRect(row->Bounds);
        return;
    }
    TcxGridDataRowPainter::DrawBackground();
}

void TcxGridNewItemRowPainter::DoPaint()
{
    TcxGridDataRowPainter::DoPaint();
    auto* row = static_cast<TcxGridNewItemRowViewInfo*>(GetViewInfo());
    // The text must follow the inherited painting, which would otherwise cover it with the row's
    // background.
    if (row->GetShowInfoText()) DrawText();
    DrawInfoSeparator();
}

void TcxGridNewItemRowPainter::DrawInfoSeparator()
{
    auto* row = static_cast<TcxGridNewItemRowViewInfo*>(GetViewInfo());
    TRect R;
    row->GetInfoSeparatorBounds(R);
    TcxGridTableOptionsView* options = row->GetGridView()->GetOptionsView();
    TcxLookAndFeelPainterClass painter = row->GetLookAndFeelPainter();
    // The separator is drawn as an empty header with all borders: no text, no font and no
    // neighbours, in the colour set in the view options.
    painter->DrawHeader(GetCanvas(), R, R, TcxAdjacentSides{}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
                        String(), nullptr, painter->DefaultHeaderTextColor(), options->GetNewItemRowSeparatorColorValue());
}

TcxGridMasterDataRowViewInfo* TcxGridMasterDataRowPainter::GetMasterRow() const
{
    return static_cast<TcxGridMasterDataRowViewInfo*>(GetViewInfo());
}

bool TcxGridMasterDataRowPainter::NeedsPainting()
{
    TcxGridMasterDataRowViewInfo* row = GetMasterRow();
    // The details area can be in sight when the row's own part is scrolled out, so it is tested
    // separately. IsDetailsSiteVisible comes first because the area is used only when it is true.
    return TcxGridDataRowPainter::NeedsPainting() ||
           (row->IsDetailsSiteVisible() && GetCanvas()->RectVisible(row->DetailsAreaViewInfo->Bounds));
}

void TcxGridMasterDataRowPainter::DoPaint()
{
    // Details are painted ahead of the row itself, and only when they are shown.
    if (GetMasterRow()->IsDetailsSiteVisible()) {
        DrawDetailsSite();
        DrawDetailsArea();
    }
    TcxGridDataRowPainter::DoPaint();
}

void TcxGridMasterDataRowPainter::DrawCells()
{
    // The expand button is part of the cells step, so it too is painted before the inherited row
    // painting and within the same saved clip.
    TcxGridDataRowPainter::DrawCells();
    DrawExpandButtonCell();
}

void TcxGridMasterDataRowPainter::DrawDetailsSite() { GetMasterRow()->DetailsSiteViewInfo->Paint(GetCanvas()); }
void TcxGridMasterDataRowPainter::DrawDetailsArea() { GetMasterRow()->DetailsAreaViewInfo->Paint(GetCanvas()); }
void TcxGridMasterDataRowPainter::DrawExpandButtonCell() { GetMasterRow()->ExpandButtonCellViewInfo->Paint(GetCanvas()); }

void TcxGridExpandButtonCellPainter::DrawBorder(TcxBorder ABorder)
{
    TcxGridCellsAreaPainter::DrawBorder(ABorder);
    if (ABorder != bRight || GetViewInfo()->HasBackgroundBitmap()) return;
    // Beside the row's own band the right line gives way to the background.
    auto* cell = static_cast<TcxGridExpandButtonCellViewInfo*>(GetViewInfo());
    TRect line;
    cell->GetBorderBounds(bRight, line);
    // The strip above the right line, as wide as the line. With the cell's top at 100 and the line
    // starting at 120 it covers 100 to 120; when the line starts at the cell's top the strip is
    // empty and nothing is filled.
    const TRect R{line.left, cell->Bounds.top, line.right, line.top};
    if (R.bottom <= R.top) return;
    GetCanvas()->SetBrushColor(cell->Params.Color);
    GetCanvas()->FillRect(R);
}

void TcxGridGroupRowPainter::DoPaint()
{
    // The group cell is painted first, as data cells are, and then the common row parts.
    static_cast<TcxGridGroupRowViewInfo*>(GetViewInfo())->CellViewInfo->Paint(GetCanvas());
    TcxCustomGridRowPainter::DoPaint();
}

void TcxGridGroupCellPainter::DrawBorder(TcxBorder ABorder)
{
    TcxCustomGridCellPainter::DrawBorder(ABorder);
    auto* cell = static_cast<TcxGridGroupCellViewInfo*>(GetViewInfo());
    TcxGridGroupRowViewInfo* row = cell->GetRowViewInfo();
    TcxGridTableView* view = row->GetGridView();
    // Only an expanded group row in the standard style goes on. A row without a record cannot be
    // expanded and is left with the plain border.
    if (ABorder != bBottom || view->GetOptionsView()->GetGroupRowStyle() != grsStandard || !row->GridRecord ||
        !row->GridRecord->GetExpanded())
        return;
    TRect R;
    cell->GetBorderBounds(bBottom, R);
    // The start of the bottom border is painted over with the group background, so the cell runs
    // into the indent below it. With a border from 0 to 400, the cell at 0 and a LevelIndent of
    // 20, pixels 0 to 20 are covered and the line remains from 20 on.
    R.right = std::min<int>(R.right, cell->Bounds.left + row->GetGridTableViewInfo()->LevelIndent);
    if (TBitmap* bitmap = row->GetRowsViewInfo()->GetGroupBackgroundBitmap(); bitmap && !bitmap->GetEmpty()) {
        GetCanvas()->FillRect(R, bitmap);
        return;
    }
    TcxViewParams params;
    view->GetStyles()->GetGroupParams(nullptr, row->GetLevel(), params);
    GetCanvas()->SetBrushColor(params.Color);
    GetCanvas()->FillRect(R);
}

void TcxGridGroupRowPainter::DrawSeparator()
{
    auto* row = static_cast<TcxGridGroupRowViewInfo*>(GetViewInfo());
    TRect R;
    row->GetIndentSeparatorBounds(R);
    // The separator of a group row may have an indent part of its own. It is drawn as the indent
    // one step deeper than those from DrawIndents, whose last index is one less than the visible
    // level.
    if (!IsRectEmpty(&R)) DrawIndentPart(row->GetGridTableViewInfo()->GetVisibleLevel(row->GetLevel()), R);
    TcxCustomGridRowPainter::DrawSeparator();
}

void TcxGridRowsPainter::Paint()
{
    auto* rows = static_cast<TcxGridRowsViewInfo*>(ViewInfo);
    rows->BeginPaintingRows();
    // The guard pairs the end call with BeginPaintingRows even if a row throws while painting.
    auto done = guard::on_exit([rows] { rows->EndPaintingRows(); });
    // The new item row is held apart from the records, so the inherited loop does not reach it and
    // it is painted here.
    if (rows->NewItemRowViewInfo) rows->NewItemRowViewInfo->Paint(Canvas);
    TcxCustomGridRecordsPainter::Paint();
}

void TcxGridRowsPainter::DrawDataRowCells(TcxGridDataRowViewInfo* ARowViewInfo)
{
    // Cells may be missing or not yet calculated, and those are skipped. The cells area follows,
    // if it is visible.
    for (auto& cell : ARowViewInfo->CellViewInfos)
        if (cell && cell->Calculated) cell->Paint(Canvas);
    if (ARowViewInfo->CellsAreaViewInfo->GetVisible()) ARowViewInfo->CellsAreaViewInfo->Paint(Canvas);
}

// ---- the table -------------------------------------------------------------------------

void TcxGridTablePainter::DrawFooter() { static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetFooterViewInfo()->Paint(GetCanvas()); }
void TcxGridTablePainter::DrawGroupByBox() { static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetGroupByBoxViewInfo()->Paint(GetCanvas()); }
void TcxGridTablePainter::DrawHeader() { static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetHeaderViewInfo()->Paint(GetCanvas()); }
void TcxGridTablePainter::DrawIndicator() { static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetIndicatorViewInfo()->Paint(GetCanvas()); }

void TcxGridTablePainter::PaintContent()
{
    // The inherited content comes last, after the fixed parts around it.
    DrawGroupByBox();
    DrawFilterBar();
    DrawIndicator();
    DrawHeader();
    DrawFooter();
    TcxCustomGridTablePainter::PaintContent();
}

bool TcxGridTablePainter::AddGridLine(const TRect& R)
{
    // LineRects exists only while DrawRecords runs. At other times false tells the caller to draw
    // the line itself.
    if (!LineRects) return false;
    LineRects->push_back(R);
    return true;
}

// Turns each rectangle into two end points, so the result has twice as many entries. A rectangle
// 10, 5, 60, 6 is one pixel high and becomes 10, 5 to 60, 5; a rectangle 59, 5, 60, 25 becomes 59,
// 5 to 59, 25.
void TcxGridTablePainter::GridLinePoints(const std::vector<TRect>& ALines, std::vector<TPoint>& APoints)
{
    APoints.clear();
    APoints.reserve(ALines.size() * 2);
    for (const TRect& R : ALines) {
        APoints.push_back(TPoint{R.left, R.top});
        // One pixel high: a horizontal line; anything else a vertical one at its left.
        APoints.push_back(R.top + 1 == R.bottom ? TPoint{R.right, R.top} : TPoint{R.left, R.bottom});
    }
}

void TcxGridTablePainter::DrawRecords()
{
    LineRects = std::make_unique<std::vector<TRect>>();
    // Clears the collection on every way out, so AddGridLine does not go on gathering lines after
    // an exception.
    struct Drop {
        std::unique_ptr<std::vector<TRect>>& lines;
        ~Drop() { lines.reset(); }
    } drop{LineRects};
    // The cells add their line rectangles during this call; the points can be built only once it
    // has returned.
    TcxCustomGridTablePainter::DrawRecords();
    std::vector<TPoint> points;
    GridLinePoints(*LineRects, points);
    std::vector<POINT> raw(points.size());
    for (size_t i = 0; i < points.size(); ++i) raw[i] = POINT{points[i].x, points[i].y};
    // PolyPolyline needs the number of points of each polyline, and each grid line has two.
    std::vector<DWORD> counts(LineRects->size(), 2);
    TcxCanvas* canvas = GetCanvas();
    // Colour and width are set before the pen's handle is taken, so that the selected handle
    // carries them.
    canvas->GetPen()->SetColor(static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetGridLineColor());
    canvas->GetPen()->SetWidth(1);
    // All the lines in one call, with the pen made current for it.
    HDC dc = canvas->GetHandle();
    HGDIOBJ previous = SelectObject(dc, canvas->GetPen()->GetHandle());
    PolyPolyline(dc, raw.data(), counts.data(), static_cast<DWORD>(counts.size()));
    // The previous pen goes back into the device context, since GDI pens should not stay selected
    // after use.
    SelectObject(dc, previous);
}

// Moving pixels is correct only if what they show moves with the content. The base decides first;
// then anything that is anchored to the window, or that spans rows, rules it out. DX tells the
// direction: any value but 0 means a horizontal scroll.
bool TcxGridTablePainter::CanScrollWindow(int ADistance, int DX, int DY)
{
    if (!TcxCustomGridTablePainter::CanScrollWindow(ADistance, DX, DY)) return false;
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(GetTableViewInfo());
    auto* view = static_cast<TcxGridTableView*>(GetTableView());
    const bool horizontal = DX != 0;
    auto nonEmpty = [](TBitmap* bitmap) { return bitmap && !bitmap->GetEmpty(); };
    // A view with details cannot be shifted sideways as a block, so it is repainted instead.
    if (horizontal && view->IsMaster()) return false;
    if (nonEmpty(viewInfo->GetRowsViewInfo()->GetGroupBackgroundBitmap())) return false;
    if (horizontal && nonEmpty(viewInfo->GetHeaderViewInfo()->GetHeaderBitmap())) return false;
    if (nonEmpty(viewInfo->GetFooterViewInfo()->GetBackgroundBitmap())) return false;
    TcxGridTableOptionsView* options = view->GetOptionsView();
    // The info text concerns horizontal scrolling only, and only when the new item row is shown
    // and the text is not empty.
    if (horizontal && options->GetNewItemRow() && !options->GetNewItemRowInfoText().empty()) return false;
    // A merged cell covers several rows, so one visible column that can merge is enough to refuse
    // a vertical scroll.
    if (!horizontal)
        for (int i = 0; i < view->GetVisibleColumnCount(); ++i)
            if (view->GetVisibleColumn(i)->CanCellMerging()) return false;
    return true;
}

void TcxGridTablePainter::ScrollRecords(int ADistance)
{
    TRect scrollRect, updateRect;
    static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetVScrollRects(ADistance, scrollRect, updateRect);
    TcxGridSite* site = GetSite();
    // The pixels that remain valid are moved first, and only the uncovered strip is then marked
    // for repainting.
    site->ScrollWindow(0, ADistance, scrollRect);
    site->InvalidateRect(updateRect, false);
    // The focused record's look depends on where it stands.
    if (TcxCustomGridRecord* focused = GetTableView()->GetTableController()->GetFocusedRecord())
        if (focused->HasViewInfo()) focused->GetViewInfo()->Invalidate();
}

void TcxGridTablePainter::ScrollPixels(int DX, int DY)
{
    (void)DY;
    // Only DX is used; vertical movement goes through ScrollRecords.
    TRect scrollRect, updateRect;
    static_cast<TcxGridTableViewInfo*>(GetTableViewInfo())->GetHScrollRects(DX, scrollRect, updateRect);
    TcxGridSite* site = GetSite();
    site->ScrollWindow(DX, 0, scrollRect);
    site->InvalidateRect(updateRect, false);
    // Paints the uncovered strip at once instead of waiting for the next paint message, so it does
    // not lag behind the moved pixels.
    site->Update();
}

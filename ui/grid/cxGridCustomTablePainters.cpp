/*
 * Draws a table view: filter box, data cells, records, navigator and the empty-view text. Cell
 * painters take bounds, state and texts from their view info and leave the actual drawing to the
 * view's look-and-feel painter or to the cell's editor view info. The view painter adds uncovered
 * bands to the background, draws the navigator, then lets the base paint its content before the
 * records. Focus rectangles of cells and records go back through the view painter, where one
 * option can switch them all off. ScrollData either hands over to the scroll methods or asks for a
 * repaint.
 */
#include "ui/grid/cxGridCustomTablePainters.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTableViewInfo.h"

namespace {

// Both casts are unchecked: the cell must be a view cell whose view is a table view.
TcxCustomGridTableView* CellTableView(TcxCustomGridCellViewInfo* ACell)
{
    return static_cast<TcxCustomGridTableView*>(static_cast<TcxCustomGridViewCellViewInfo*>(ACell)->GetGridView());
}

TcxCustomGridPainter* CellViewPainter(TcxCustomGridCellViewInfo* ACell) { return CellTableView(ACell)->GetPainter(); }

}  // namespace

// ---- filter box ----------------------------------------------------------------------------

void TcxGridFilterCloseButtonPainter::DrawContent()
{
    TcxCustomGridCellViewInfo* vi = GetViewInfo();
    CellTableView(vi)->GetLookAndFeelPainter()->DrawFilterCloseButton(GetCanvas(), vi->Bounds, vi->GetButtonState());
}

void TcxGridFilterActivateButtonPainter::DrawContent()
{
    TcxCustomGridCellViewInfo* vi = GetViewInfo();
    TcxCustomGridTableView* view = CellTableView(vi);
    // The button also shows whether the filter is in force, so the flag is read from the data
    // controller at each paint.
    view->GetLookAndFeelPainter()->DrawFilterActivateButton(GetCanvas(), vi->Bounds, vi->GetButtonState(),
                                                            view->GetDataController()->GetFilter()->GetActive());
}

void TcxGridFilterDropDownButtonPainter::DrawContent()
{
    TcxCustomGridCellViewInfo* vi = GetViewInfo();
    CellTableView(vi)->GetLookAndFeelPainter()->DrawFilterDropDownButton(GetCanvas(), vi->Bounds,
                                                                         vi->GetButtonState(), false);
}

void TcxGridFilterCustomizeButtonPainter::DoPaint()
{
    TcxCustomGridCellViewInfo* vi = GetViewInfo();
    // PaintButton takes no font argument, so the cell's font has to be on the canvas before the
    // call.
    GetCanvas()->SetFont(vi->Params.Font);
    CellTableView(vi)->GetLookAndFeelPainter()->PaintButton(GetCanvas(), vi->Bounds, vi->Text, vi->GetButtonState(),
                                                            true, clDefault, clDefault);
}

void TcxGridFilterPainter::DrawButtons()
{
    TcxGridFilterButtonsViewInfo* buttons = static_cast<TcxGridFilterViewInfo*>(GetViewInfo())->GetButtonsViewInfo();
    // The buttons are cells of their own with their own painters; the records loop below uses the
    // same call.
    for (int i = 0; i < buttons->Count(); ++i) buttons->GetItem(i)->Paint(nullptr);
}

void TcxGridFilterPainter::DoPaint()
{
    // The base paints the box and its text first, so the buttons end up on top.
    TcxCustomGridPartPainter::DoPaint();
    DrawButtons();
}

void TcxGridFilterPainter::BeforeDrawText()
{
    // AfterDrawText leaves the flag set, so it is cleared here; otherwise an earlier hot paint
    // would make a later one strip an underline that belongs to the font.
    AddedUnderline = false;
    const TcxGridCellState state = GetViewInfo()->State;
    TFont* font = GetCanvas()->GetFont();
    // A font that is underlined already is left alone, and AddedUnderline stays false so that
    // AfterDrawText doesn't remove the style.
    if ((state == gcsHot || state == gcsPressed) && !font->GetStyle().Contains(fsUnderline)) {
        TFontStyles style = font->GetStyle();
        style.Include(fsUnderline);
        font->SetStyle(style);
        AddedUnderline = true;
    }
}

void TcxGridFilterPainter::AfterDrawText()
{
    if (!AddedUnderline) return;
    TFont* font = GetCanvas()->GetFont();
    // The style is read afresh and loses just the underline, so other style bits on the canvas
    // font survive.
    TFontStyles style = font->GetStyle();
    style.Exclude(fsUnderline);
    font->SetStyle(style);
}

// ---- data cell -----------------------------------------------------------------------------

TcxGridTableDataCellViewInfo* TcxGridTableDataCellPainter::GetDataCell() const
{
    return static_cast<TcxGridTableDataCellViewInfo*>(GetViewInfo());
}

void TcxGridTableDataCellPainter::DrawContent()
{
    TcxGridTableDataCellViewInfo* cell = GetDataCell();
    // The bitmap goes under the editor's drawing, so it has to be painted before EditViewInfo.
    if (cell->HasBackgroundBitmap() && cell->GetBackgroundBitmap()) DrawBackground();
    cell->EditViewInfo->Paint(GetCanvas());
}

void TcxGridTableDataCellPainter::DoPaint()
{
    TcxCustomGridCellPainter::DoPaint();
    // Drawn after the base has painted the content, which would otherwise cover the rectangle.
    DrawCellFocusRect();
}

void TcxGridTableDataCellPainter::DrawCellFocusRect()
{
    TcxGridTableDataCellViewInfo* cell = GetDataCell();
    if (!cell->IsFocusedCell() || !cell->ShowFocusRect()) return;
    // Calls the view painter rather than the canvas, so the view's FocusRect option applies here
    // as well.
    CellViewPainter(cell)->DrawFocusRect(cell->GetTextAreaBounds(),
                                         CellTableView(cell)->GetTableOptionsSelection()->GetHideFocusRectOnExit());
}

// ---- record --------------------------------------------------------------------------------

TcxCustomGridRecordViewInfo* TcxCustomGridRecordPainter::GetRecordViewInfo() const
{
    return static_cast<TcxCustomGridRecordViewInfo*>(GetViewInfo());
}

bool TcxCustomGridRecordPainter::DrawExpandButtonBeforePaint()
{
    // The look and feel decides at which of two moments the button is drawn: in BeforePaint, ahead
    // of the background, or in DrawFocusRect. Both places ask this method, so the button is drawn
    // once per paint.
    return CellTableView(GetViewInfo())->GetLookAndFeelPainter()->ExpandButtonPaintedFirst();
}

void TcxCustomGridRecordPainter::BeforePaint()
{
    TcxCustomGridCellPainter::BeforePaint();
    TcxCustomGridRecordViewInfo* record = GetRecordViewInfo();
    if (record->GridRecord && record->GridRecord->GetExpandable() && DrawExpandButtonBeforePaint()) DrawExpandButton();
    DrawBackground();
}

void TcxCustomGridRecordPainter::DrawBackground()
{
    TcxCustomGridRecordViewInfo* record = GetRecordViewInfo();
    // Without a bitmap nothing is drawn here, and the base class's background is not called
    // either.
    if (!record->HasBackgroundBitmap()) return;
    TRect R;
    record->GetBackgroundBitmapBounds(R);
    DrawBackgroundRect(R);
}

void TcxCustomGridRecordPainter::DrawFocusRect()
{
    TcxCustomGridRecordViewInfo* record = GetRecordViewInfo();
    DrawRecordFocusRect();
    // The late moment for the expand button, for look and feels that don't paint it first; it then
    // lies over the record's focus rectangle.
    if (record->GridRecord && record->GridRecord->GetExpandable() && !DrawExpandButtonBeforePaint()) DrawExpandButton();
    // The record's area is taken out of the background still to be filled, so the fill doesn't run
    // over the finished record.
    CellViewPainter(record)->ExcludeFromBackground(record->Bounds);
    TcxCustomGridCellPainter::DrawFocusRect();
}

void TcxCustomGridRecordPainter::DrawExpandButton()
{
    TcxCustomGridRecordViewInfo* record = GetRecordViewInfo();
    CellTableView(record)->GetLookAndFeelPainter()->PaintExpandButton(GetCanvas(), record->ExpandButtonBounds,
                                                                      record->GetExpanded(), clDefault);
}

void TcxCustomGridRecordPainter::DrawRecordFocusRect()
{
    TcxCustomGridRecordViewInfo* record = GetRecordViewInfo();
    // The record must be focused and also want a rectangle of its own.
    if (!record->GetFocused() || !record->ShowRecordFocusRect()) return;
    TRect R;
    record->GetFocusRectBounds(R);
    CellViewPainter(record)->DrawFocusRect(R, record->GetHideFocusRectOnExit());
}

// ---- records area --------------------------------------------------------------------------

void TcxCustomGridRecordsPainter::Paint()
{
    // Items can hold empty places and records not yet laid out; both are skipped, since a record
    // without calculated bounds has nowhere to paint.
    for (auto& item : ViewInfo->Items)
        if (item && item->Calculated) item->Paint(nullptr);
}

// ---- the view --------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTablePainter::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomGridTableViewInfo* TcxCustomGridTablePainter::GetTableViewInfo() const
{
    return static_cast<TcxCustomGridTableViewInfo*>(GetPaintedViewInfo());
}

void TcxCustomGridTablePainter::BeforePaint()
{
    TcxCustomGridPainter::BeforePaint();
    // A part as wide as the columns (the header, the footer) leaves a band
    // at its right that no cell paints: without the background there, the
    // band would keep whatever was drawn before (another page's header, a
    // scroll bar gone) or nothing at all.
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    const int right = viewInfo->GetClientBounds().right;
    for (int i = 0; i < viewInfo->PartCount(); ++i) {
        TcxCustomGridPartViewInfo* part = viewInfo->GetPart(i);
        // A full-width part leaves no band at its right, and a hidden one has no area to fill.
        if (part->IsFullWidth() || !part->GetVisible()) continue;
        const TRect& b = part->Bounds;
        // In a client area from 0 to 500, a header ending at 320 adds the band 320 to 500. If
        // scrolling has moved the header's right edge to -20, the maximum starts the band at 0,
        // the client's left edge.
        IncludeInBackground(TRect{std::max(b.right, viewInfo->GetClientBounds().left), b.top, right, b.bottom});
    }
    DrawNavigator();
}

void TcxCustomGridTablePainter::DrawNavigator()
{
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    TcxNavigatorSiteViewInfo* site = viewInfo->GetNavigatorSiteViewInfo();
    if (!site || !site->GetVisible()) return;
    // The navigator is painted before its site, because the site's painter then cuts that area out
    // of the clip region.
    viewInfo->GetNavigatorViewInfo()->Paint();
    site->Paint(GetCanvas());
}

void TcxCustomGridTablePainter::PaintContent()
{
    TcxCustomGridPainter::PaintContent();
    // The records come after the base content, which includes whatever the base class draws for
    // the other parts.
    DrawRecords();
}

void TcxCustomGridTablePainter::DrawRecords() { GetTableViewInfo()->GetRecordsViewInfo()->Paint(GetCanvas()); }

void TcxCustomGridTablePainter::DrawFilterBar() { GetTableViewInfo()->GetFilterViewInfo()->Paint(GetCanvas()); }

void TcxCustomGridTablePainter::DrawFocusRect(const TRect& R, bool AHideFocusRect)
{
    // DrawCellFocusRect and DrawRecordFocusRect both end here, so turning the option off hides
    // either kind.
    if (GetTableView()->GetTableOptionsView()->GetFocusRect()) TcxCustomGridPainter::DrawFocusRect(R, AHideFocusRect);
}

void TcxCustomGridTablePainter::DrawBackground()
{
    TcxCustomGridPainter::DrawBackground();
    // The text goes over the background just painted, so it must follow the base call.
    if (GetTableViewInfo()->NoDataToDisplay()) DrawNoDataText();
}

void TcxCustomGridTablePainter::DrawNoDataText()
{
    TcxCanvas* canvas = GetCanvas();
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    TcxViewParams params;
    viewInfo->GetBackgroundParams(params);
    canvas->SetParams(params);
    // A clear brush lets the text be drawn without filling behind it; the brush is set back to
    // solid at the end for the drawing that follows.
    canvas->GetBrush()->SetStyle(bsClear);
    TRect R;
    viewInfo->GetRecordsVisibleAreaBounds(R);
    canvas->DrawText(GetLocalizedString("<无数据显示>"), R, ctfAlignHCenter | ctfAlignVCenter | ctfWordBreak, true);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// The distances are ignored here; an override may use them. An empty view can't be scrolled by
// moving pixels either, because its text is centred in the visible area and would move along.
bool TcxCustomGridTablePainter::CanScrollWindow(int, int, int)
{
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    // Moving pixels is right only while nothing tiled depends on where the
    // records stand.
    return !viewInfo->GetBackgroundBitmap() && !viewInfo->GetRecordsViewInfo()->BackgroundBitmap &&
           !viewInfo->NoDataToDisplay();
}

// This class moves no pixels itself: both scroll methods ask for a full repaint, and a derived
// painter can override them to shift the window's contents.
void TcxCustomGridTablePainter::ScrollRecords(int) { GetGridView()->RequestRepaint(); }

void TcxCustomGridTablePainter::ScrollPixels(int, int) { GetGridView()->RequestRepaint(); }

void TcxCustomGridTablePainter::ScrollData(int ADistance, int DX, int DY)
{
    TcxGridSite* site = GetSite();
    // Without a window handle nothing is on screen yet, so there is nothing to move.
    if (!site || !site->HandleAllocated()) return;
    if (!CanScrollWindow(ADistance, DX, DY)) {
        GetGridView()->RequestRepaint();
        return;
    }
    TcxCustomGridController* controller = GetController();
    // The controller is told before and after the move as for a normal paint, and the guard makes
    // sure AfterPaint follows even if scrolling throws.
    controller->BeforePaint();
    auto after = guard::on_exit([controller] { controller->AfterPaint(); });
    // A record distance takes precedence: DX and DY are used just when ADistance is 0.
    if (ADistance != 0) ScrollRecords(ADistance);
    else ScrollPixels(DX, DY);
}

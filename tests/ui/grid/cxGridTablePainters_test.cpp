/*
 * Paints grid table views and reads the pixels back, comparing them with the bounds the layout
 * holds and the colours the look and feel reports. Most tests share a fixture that builds a small
 * table: they set view options, call Paint, and then take rectangles from the layout, since option
 * changes can move them. The last two tests put in a view whose painter logs each shift of the
 * rows, then scroll by wheel or key and check the log, the top record and, in the last one, the
 * pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/foundation/cxControl.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTablePainters.h"
#include "ui/grid/cxGridTableViewController.h"

namespace tablepainttest {

// Notes each shift of the drawn rows.
class TShiftNotingPainter : public TcxGridTablePainter {
    LORVANE_CLASS(TShiftNotingPainter, TcxGridTablePainter)
public:
    using TcxGridTablePainter::TcxGridTablePainter;
    // Logs the distance before passing it on, so the list keeps the order of the calls. A negative
    // distance moves the rows up.
    void ScrollRecords(int ADistance) override
    {
        Shifts.push_back(ADistance);
        // The inherited call does the scrolling itself; comparing scrolled with repainted pixels
        // depends on it.
        TcxGridTablePainter::ScrollRecords(ADistance);
    }
    // Static, so a test can read it without holding the painter, which the view picks by class.
    // The list outlives a view and a test, so it is cleared just before the input to be measured.
    static inline std::vector<int> Shifts;
};

class TShiftNotingView : public TcxGridTableView {
    LORVANE_CLASS(TShiftNotingView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;

protected:
    // Puts the logging painter to work in this view.
    TClass GetPainterClass() override { return ClassOf<TShiftNotingPainter>(); }
};

}  // namespace tablepainttest

namespace {

// A table of two columns and three rows with every band shown, painted
// headless; pixels are read from the site.
class GridTablePaintTest : public GridTableViewTest {
protected:
    // Both columns are 80 wide, which the background check counts on. The header and the group-by
    // box are not set here, so tests that read them take them as the base fixture leaves them.
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        for (const char* caption : {"孔号", "深度"}) {
            TcxGridColumn* column = AddColumn(caption);
            column->SetVisible(true);
            column->SetWidth(80);
        }
        Fill({{"ZK1", "1.5"}, {"ZK2", "2.0"}, {"ZK3", "3.5"}});
        View->GetOptionsView()->SetIndicator(true);
        View->GetOptionsView()->SetFooter(true);
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    // Handles queued messages first, then marks the whole site invalid and redraws the form at
    // once. Pixels and layout bounds are read after this call; before it they could still show the
    // state from before the options changed.
    void Paint()
    {
        ProcessPendingMessages();
        View->GetSite()->Invalidate();
        RedrawControlNow(Form);
        ProcessPendingMessages();
    }
    // Gives null when the row at this index is not a data row. The index counts the layout's rows
    // from 0, so 2 is the last of the fixture's three.
    TcxGridDataRowViewInfo* Row(int AIndex) const
    {
        return dynamic_cast<TcxGridDataRowViewInfo*>(Layout()->GetRowsViewInfo()->GetRow(AIndex));
    }
    TcxLookAndFeelPainterClass LookAndFeel() const { return View->GetLookAndFeelPainter(); }
};

TEST_F(GridTablePaintTest, TheBandsAndTheGridLinesShowWhereTheLayoutPutThem)
{
    Paint();
    TcxGridDataRowViewInfo* row = Row(2);
    ASSERT_NE(row, nullptr);
    // Right and bottom lie one past the cell. A cell from x 20 to 100 has its line at 99 and
    // content again at 98, which holds the line to one pixel.
    const TRect cell = row->GetCell(0)->Bounds;
    // Colour constants may name system colours, so they are resolved to RGB before being compared
    // with a pixel read from the screen.
    const COLORREF line = ColorToRGB(LookAndFeel()->DefaultGridLineColor());
    const COLORREF content = ColorToRGB(LookAndFeel()->DefaultContentColor());
    // Each cell draws the line at its right and below it, one pixel wide.
    EXPECT_EQ(Pixel(cell.right - 1, (cell.top + cell.bottom) / 2), line);
    // Three pixels in from the right keeps clear of the vertical line, so this finds the
    // horizontal one.
    EXPECT_EQ(Pixel(cell.right - 3, cell.bottom - 1), line);
    EXPECT_EQ(Pixel(cell.right - 3, cell.bottom - 2), content) << "an unfocused row over a short text";
    EXPECT_EQ(Pixel(cell.right - 2, cell.top + 2), content);

    TcxGridGroupByBoxViewInfo* box = Layout()->GetGroupByBoxViewInfo();
    EXPECT_EQ(Pixel(box->Bounds.right - 3, box->Bounds.top + 2), ColorToRGB(LookAndFeel()->DefaultGroupByBoxColor()));
    // Right of the data the background shows.
    const COLORREF background = ColorToRGB(Layout()->GetBackgroundColor());
    // The second column is 80 wide, so with the first cell ending at 100 the data ends at 180 and
    // the probe reads x 190.
    EXPECT_EQ(Pixel(cell.right + 80 + 10, cell.top + 2), background);
}

// The navigator lies beside the horizontal scroll bar, in the scroll bars'
// row below the client bounds: its buttons and the site's gap after them
// (the navigator offset, in the button face colour) are painted too.
TEST_F(GridTablePaintTest, TheNavigatorBesideTheScrollBarIsPainted)
{
    View->GetOptionsView()->SetNavigator(true);
    View->GetColumn(0)->SetWidth(2000);   // wider than the site: the scroll bar shows
    Paint();
    ASSERT_TRUE(View->GetSite()->GetHScrollBarVisible());
    TRect navigator, site;
    Layout()->GetNavigatorBounds(navigator);
    Layout()->GetNavigatorSiteBounds(site);
    ASSERT_GT(navigator.Width(), 0);
    ASSERT_GT(site.right, navigator.right);   // the offset's gap
    TRect client;
    View->GetSite()->GetClientBounds(client);
    EXPECT_GE(navigator.top, client.bottom);
    // The last pixel column of the navigator's site lies in the gap, as the site was just shown to
    // reach past the navigator.
    EXPECT_EQ(Pixel(site.right - 1, (site.top + site.bottom) / 2), ColorToRGB(clBtnFace));
    // Something of the first button's picture shows within its face.
    const TRect first = Layout()->GetNavigatorViewInfo()->GetButtonInfo(0)->Bounds;
    // Counts pixels that are neither face nor window colour, two pixels in from the button's
    // edges. One is enough, so the picture's exact shape does not matter.
    int drawn = 0;
    for (int y = first.top + 2; y < first.bottom - 2; ++y)
        for (int x = first.left + 2; x < first.right - 2; ++x) {
            const COLORREF c = Pixel(x, y);
            drawn += c != ColorToRGB(clBtnFace) && c != ColorToRGB(clWindow);
        }
    EXPECT_GT(drawn, 0);
}

TEST_F(GridTablePaintTest, WithoutGridLinesTheCellsMeetWithoutALine)
{
    View->GetOptionsView()->SetGridLines(glNone);
    Paint();
    TcxGridDataRowViewInfo* row = Row(2);
    ASSERT_NE(row, nullptr);
    const TRect cell = row->GetCell(0)->Bounds;
    const COLORREF content = ColorToRGB(LookAndFeel()->DefaultContentColor());
    // The cell's last column and last row, where lines would otherwise run, now carry the content
    // colour.
    EXPECT_EQ(Pixel(cell.right - 1, cell.top + 2), content);
    EXPECT_EQ(Pixel(cell.right - 3, cell.bottom - 1), content);
}

TEST_F(GridTablePaintTest, OnlyVerticalLinesLeaveTheRowsOpenBelow)
{
    View->GetOptionsView()->SetGridLines(glVertical);
    Paint();
    // A middle row is probed because the last one has a closing line at its bottom even in this
    // mode.
    TcxGridDataRowViewInfo* row = Row(1);
    ASSERT_NE(row, nullptr);
    const TRect cell = row->GetCell(0)->Bounds;
    const COLORREF line = ColorToRGB(LookAndFeel()->DefaultGridLineColor());
    const COLORREF content = ColorToRGB(LookAndFeel()->DefaultContentColor());
    EXPECT_EQ(Pixel(cell.right - 1, cell.top + 2), line);
    EXPECT_EQ(Pixel(cell.right - 3, cell.bottom - 1), content);
    // The last row closes the grid with one line of its own.
    TcxGridDataRowViewInfo* last = Row(2);
    EXPECT_TRUE(last->HasLastHorzGridLine());
    EXPECT_EQ(Pixel(last->Bounds.left + 5, last->Bounds.bottom - 1), line);
    // The closing line adds to the row instead of covering its content: with rows 18 high, the
    // last is 19.
    EXPECT_EQ(last->Bounds.Height(), row->Bounds.Height() + 1);
}

TEST_F(GridTablePaintTest, TheNewItemRowShowsItsPromptOverTheHeaderColouredSeparator)
{
    View->GetOptionsView()->SetNewItemRow(true);
    // An explicit colour shows that the separator follows the option.
    View->GetOptionsView()->SetNewItemRowSeparatorColor(clRed);
    Paint();
    TcxGridNewItemRowViewInfo* row = Layout()->GetRowsViewInfo()->NewItemRowViewInfo.get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Text, "单击此处添加新行");
    EXPECT_EQ(row->Bounds.top, Layout()->GetHeaderViewInfo()->Bounds.bottom);
    TRect separator;
    row->GetInfoSeparatorBounds(separator);
    EXPECT_EQ(separator.Height(), 6);
    EXPECT_EQ(Pixel((separator.left + separator.right) / 2, (separator.top + separator.bottom) / 2), ColorToRGB(clRed));
    // The first data row starts below it.
    EXPECT_EQ(Row(0)->Bounds.top, row->Bounds.bottom);
    EXPECT_EQ(row->IndicatorItem ? row->IndicatorItem->GetIndicatorKind() : gikInserting, gikInserting);
}

TEST_F(GridTablePaintTest, TheQuickCustomizationMarkIsFiveLinesWithThreeDots)
{
    View->GetOptionsCustomize()->SetColumnsQuickCustomization(true);
    View->GetOptionsView()->SetIndicatorWidth(14);
    Paint();
    TcxGridIndicatorViewInfo* indicator = Layout()->GetIndicatorViewInfo();
    ASSERT_GE(indicator->ItemCount(), 1);
    TcxCustomGridIndicatorItemViewInfo* item = indicator->Items[0];
    const TRect& R = item->Bounds;
    const COLORREF ink = ColorToRGB(item->Params.TextColor);
    const int x0 = R.left + 3;
    // Five lines at every second pixel span nine, so this centres the mark. In an item from 0 to
    // 19, y0 is 5 and the lines lie at 5, 7, 9, 11 and 13.
    const int y0 = (R.top + R.bottom - 9) / 2;
    for (int i = 0; i < 5; ++i) {
        const int y = y0 + 2 * i;
        EXPECT_EQ(Pixel(x0 + 2, y), ink) << "line " << i;
        EXPECT_EQ(Pixel(x0, y) == ink, i % 2 == 0) << "dot before line " << i;
        EXPECT_NE(Pixel(x0 + 2, y + 1), ink) << "gap after line " << i;
    }
}

TEST_F(GridTablePaintTest, AFooterCellShowsOnlyForAColumnWithASummary)
{
    // Only the second column gets a summary; counting the three rows gives the text "3".
    View->GetColumn(1)->GetSummary()->SetFooterKind(skCount);
    Paint();
    TcxGridFooterViewInfo* footer = Layout()->GetFooterViewInfo();
    ASSERT_TRUE(footer->GetVisible());
    EXPECT_FALSE(footer->GetItem(0)->GetVisible());
    EXPECT_TRUE(footer->GetItem(1)->GetVisible());
    EXPECT_EQ(footer->GetItem(1)->Text, "3");
    // A click on the cell without a summary still finds it.
    const TRect& empty = footer->GetItem(0)->Bounds;
    // The hidden item keeps its bounds in the layout, so a point inside them can still be tested.
    TcxCustomGridHitTest* hit = Layout()->GetHitTest(TPoint{empty.left + 5, empty.top + 2});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetHitTestCode(), 206);
}

}  // namespace

namespace {

TEST_F(GridTablePaintTest, TheFilterButtonIsARaisedButtonNotAnEmptyPatch)
{
    View->GetColumn(0)->SetSortOrder(soAscending);
    Paint();
    TcxGridColumnHeaderViewInfo* cell = Layout()->GetHeaderViewInfo()->GetItem(0);
    // The areas are read by index below, 1 for the button and 2 for the sorting mark, so their
    // number is settled first.
    ASSERT_EQ(cell->AreaCount(), 3);
    const TRect button = cell->GetArea(1)->Bounds;
    // Inside its raised frame the button shows the button face.
    EXPECT_EQ(Pixel(button.left + 3, button.top + 3), ColorToRGB(clBtnFace));
    const TRect mark = cell->GetArea(2)->Bounds;
    EXPECT_NE(Pixel(mark.left + 1, mark.top + 1), ColorToRGB(clBlack)) << "the sorting mark paints over the header";
}

}  // namespace

namespace {

// A wheel notch scrolls its three rows as one shift of the drawn rows: one
// move of the pixels and one strip to paint, not three.
TEST_F(GridTableViewTest, AWheelNotchShiftsItsRowsOnce)
{
    using tablepainttest::TShiftNotingPainter;
    auto* view = static_cast<TcxGridTableView*>(Grid->CreateView(ClassOf<tablepainttest::TShiftNotingView>()));
    Level->SetGridView(view);
    // From here on View means the logging view, so it is replaced before columns and rows are
    // added.
    View = view;
    AddColumn("孔号")->SetWidth(80);
    std::vector<std::vector<String>> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({"ZK" + std::to_string(i)});
    Fill(rows);
    View->GetOptionsView()->SetGroupByBox(false);
    // Windows may send the wheel to the focused window or to the one under the pointer; the site
    // is focused and the point lies in it.
    View->GetSite()->SetFocus();
    ProcessPendingMessages();
    View->GetSite()->Update();
    // Cleared after the first painting is done, so only the wheel's own shifts are logged.
    TShiftNotingPainter::Shifts.clear();
    const POINT middle = View->GetSite()->ClientToScreen(TPoint{100, 100});
    // One notch is 120 in Windows, negative when turned towards the user, which scrolls down the
    // list.
    Input::Wheel(-120, middle);
    ProcessPendingMessages();
    EXPECT_EQ(View->GetController()->GetTopRecordIndex(), 3);
    const int rowHeight = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo())->GetRowsViewInfo()->RowHeight;
    // With rows 18 high this expects the single entry -54; three entries of -18 would fail despite
    // the same sum.
    EXPECT_EQ(TShiftNotingPainter::Shifts, (std::vector<int>{-3 * rowHeight}));
    // And back up to the first row.
    Input::Wheel(120, middle);
    ProcessPendingMessages();
    EXPECT_EQ(View->GetController()->GetTopRecordIndex(), 0);
}

}  // namespace

namespace {

// Scrolling back up moves the rows kept in view down by the height of those
// that come in above them, in one shift of the drawn rows, and leaves on
// screen what painting the whole site again paints: no row drawn twice, none
// left where it stood.
TEST_F(GridTableViewTest, ScrollingUpShiftsTheKeptRowsDownByTheRowsThatComeIn)
{
    using tablepainttest::TShiftNotingPainter;
    auto* view = static_cast<TcxGridTableView*>(Grid->CreateView(ClassOf<tablepainttest::TShiftNotingView>()));
    Level->SetGridView(view);
    View = view;
    AddColumn("孔号")->SetWidth(80);
    AddColumn("深度")->SetWidth(60);
    std::vector<std::vector<String>> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({"ZK" + std::to_string(i), std::to_string(i) + ".5"});
    Fill(rows);
    View->GetOptionsView()->SetGroupByBox(false);
    View->GetSite()->SetFocus();
    ProcessPendingMessages();
    View->GetSite()->Update();
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    const int rowHeight = layout->GetRowsViewInfo()->RowHeight;
    auto* controller = static_cast<TcxGridTableController*>(View->GetController());
    const POINT middle = View->GetSite()->ClientToScreen(TPoint{100, 100});
    const TRect client = View->GetSite()->GetClientRect();
    // Reads the client area from the window itself, row by row, so it captures what scrolling left
    // there without causing a repaint.
    auto picture = [&] {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(View->GetSite()->GetHandle());
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(View->GetSite()->GetHandle(), dc);
        return pixels;
    };

    // Shift is (TopBefore - TopAfter) times the row height, as the rows are equally high: from 6
    // to 3 with rows of 18 it is 54, downwards; from 0 to 3 it is -54.
    struct Case {
        const char* Name;
        int TopBefore;
        std::function<void()> Scroll;
        int TopAfter, Shift;
    };
    const Case cases[] = {
        {"a wheel notch up", 6, [&] { Input::Wheel(120, middle); }, 3, 3 * rowHeight},
        {"Up on the top row", 5,
         [&] {
             // The loop has focused the top record, 5, so Up moves to record 4, just out of view,
             // and the page follows by one row.
             WORD key = VK_UP;
             controller->KeyDown(key, {});
         },
         4, rowHeight},
        {"a wheel notch down", 0, [&] { Input::Wheel(-120, middle); }, 3, -3 * rowHeight},
        {"Down on the last row", 0,
         [&] {
             // The loop focused record 0. With the top at 0 and, say, 12 records visible, this
             // focuses 11, so Down must bring in record 12.
             View->GetDataController()->ChangeFocusedRowIndex(controller->GetVisibleRecordCount() - 1);
             ProcessPendingMessages();
             View->GetSite()->Update();
             // The loop cleared the log before this focus change, so it is cleared again to leave
             // only the key press.
             TShiftNotingPainter::Shifts.clear();
             WORD key = VK_DOWN;
             controller->KeyDown(key, {});
         },
         1, -rowHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        controller->SetTopRecordIndex(c.TopBefore);
        // Focusing the top record itself keeps the focus in view, so the start position holds; the
        // assertion below confirms it.
        View->GetDataController()->ChangeFocusedRowIndex(c.TopBefore);
        ProcessPendingMessages();
        View->GetSite()->Update();
        ASSERT_EQ(controller->GetTopRecordIndex(), c.TopBefore);
        TShiftNotingPainter::Shifts.clear();
        c.Scroll();
        ProcessPendingMessages();
        // Paints the strip uncovered by the shift, which has to be on screen before the first
        // picture is taken.
        View->GetSite()->Update();
        EXPECT_EQ(controller->GetTopRecordIndex(), c.TopAfter);
        EXPECT_EQ(TShiftNotingPainter::Shifts, (std::vector<int>{c.Shift}));
        // Each row stands one row height below the one before it, from the
        // top of the rows area.
        TcxGridRowsViewInfo* rowsInfo = layout->GetRowsViewInfo();
        for (int i = 0; i < rowsInfo->VisibleCount; ++i)
            EXPECT_EQ(rowsInfo->GetItem(i)->Bounds.top, rowsInfo->ContentBounds.top + i * rowHeight) << "row " << i;
        // Taken before the site is invalidated, since the full repaint overwrites whatever the
        // scroll left behind.
        const std::vector<COLORREF> scrolled = picture();
        View->GetSite()->Invalidate();
        View->GetSite()->Update();
        const std::vector<COLORREF> whole = picture();
        EXPECT_TRUE(scrolled == whole);
    }
}

}  // namespace

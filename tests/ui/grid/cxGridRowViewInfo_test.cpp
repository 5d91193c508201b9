/*
 * Runs a table view with its preview band switched on and checks the band's height, position,
 * text, painting and mouse behaviour. Each test changes an option or the data, has the layout
 * computed anew and then reads the row and band rectangles from the view info. Heights are
 * compared with font measurements taken at run time, so the expected numbers follow the machine's
 * font. The painting test also reads pixels back, and the click test sends mouse messages through
 * the message queue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/foundation/cxControl.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

// Two columns of 80 pixels and a remark column shown as the preview band of
// every row; the remarks hold one, three and five lines.
class GridPreviewBandTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        for (const char* caption : {"孔号", "深度"}) {
            TcxGridColumn* column = AddColumn(caption);
            column->SetWidth(80);
        }
        Remark = AddColumn("备注");
        // One line fits any limit, three just fill a limit of three and five exceed it, which is
        // what the automatic height test relies on.
        Fill({{"ZK1", "1.5", "一"}, {"ZK2", "2.0", "一\n二\n三"}, {"ZK3", "3.5", "一\n二\n三\n四\n五"}});
        View->GetOptionsView()->SetGroupByBox(false);
        Preview()->SetColumn(Remark);
        Preview()->SetVisible(true);
        // Laid out here so that a test can ask for Band(0) before it changes anything.
        Relayout();
    }
    TcxGridPreview* Preview() const { return View->GetPreview(); }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    // Pending messages are handled first, so that changes still waiting in the queue are in place
    // before the rows are measured.
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    // Null when the row at that index is not a data row; the tests that call through the result
    // rely on the index being right.
    TcxGridDataRowViewInfo* Row(int AIndex) const
    {
        return dynamic_cast<TcxGridDataRowViewInfo*>(Layout()->GetRowsViewInfo()->GetRow(AIndex));
    }
    // Null both for a row that is not a data row and for a data row without a preview cell. The
    // pointer is borrowed from the row, so the tests fetch it anew after each layout instead of
    // holding it.
    TcxGridPreviewCellViewInfo* Band(int AIndex) const
    {
        TcxGridDataRowViewInfo* row = Row(AIndex);
        return row ? row->PreviewViewInfo.get() : nullptr;
    }
    // The height of one text line in the preview's font.
    int LineHeight() const
    {
        TcxCanvas* canvas = Layout()->GetCanvas();
        // TextHeight measures with the font set on the canvas, so the band's font goes in first.
        // Band(0) must exist here.
        canvas->SetFont(Band(0)->Params.Font);
        return canvas->TextHeight("Zg");
    }
    int RowHeight() const { return Layout()->GetRowsViewInfo()->RowHeight; }
    // The point is in client coordinates of the site. The message is queued and the queue then
    // emptied, so its effects can be checked as soon as this returns.
    void Post(UINT AMessage, WPARAM AKeys, TPoint P)
    {
        PostMessage(View->GetSite()->GetHandle(), AMessage, AKeys, MAKELPARAM(P.x, P.y));
        ProcessPendingMessages();
    }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

    // The third column added, hence the item index 2 wherever the tests write a remark directly.
    TcxGridColumn* Remark = nullptr;
};

TEST_F(GridPreviewBandTest, TheRemarkColumnLeavesTheHeaderForTheBand)
{
    EXPECT_FALSE(Remark->GetVisible());
    EXPECT_EQ(View->GetVisibleColumnCount(), 2);
    ASSERT_NE(Band(0), nullptr);
    EXPECT_EQ(Band(0)->Item, Remark);
    EXPECT_EQ(Row(0)->GetCellViewInfoByItem(Remark), Band(0)) << "the remark's cell of a row is its band";

    // Switching the preview off must give the height back as well: the row shrinks to the plain
    // row height.
    Preview()->SetVisible(false);
    Relayout();
    EXPECT_EQ(Band(0), nullptr) << "no band while the preview is off";
    EXPECT_EQ(Row(0)->Bounds.Height(), RowHeight());
}

TEST_F(GridPreviewBandTest, AFixedBandIsItsLinesOfTheFontAndFourAndTheGridLine)
{
    struct Case {
        const char* what;
        int maxLines;
        TcxGridLines lines;
        int extra;   // beyond the lines: 4, and 1 for a line below the rows
    };
    const Case cases[] = {
        {"three lines, grid lines both ways", 3, glBoth, 4 + 1},
        {"three lines, horizontal lines", 3, glHorizontal, 4 + 1},
        {"three lines, vertical lines only", 3, glVertical, 4},
        {"one line, no grid lines", 1, glNone, 4},
    };
    // With automatic height off, MaxLineCount is the exact number of lines and no longer an upper
    // limit.
    Preview()->SetAutoHeight(false);
    for (const Case& c : cases) {
        Preview()->SetMaxLineCount(c.maxLines);
        View->GetOptionsView()->SetGridLines(c.lines);
        Relayout();
        // With a font height of 13, for example, the first case gives 3 * 13 + 5 = 44 and the last
        // 1 * 13 + 4 = 17.
        const int band = c.maxLines * Layout()->GetFontHeight(Band(0)->Params.Font) + c.extra;
        // These two rows hold one and three lines of text, so equal heights show that the text
        // plays no part.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Band(i)->Bounds.Height(), band) << c.what << ", row " << i << ": whatever the text";
            EXPECT_EQ(Row(i)->Bounds.Height(), RowHeight() + band) << c.what << ", row " << i;
        }
        EXPECT_EQ(Row(1)->Bounds.top, Row(0)->Bounds.bottom) << c.what;
    }

    // No lines at all: no band, and no grid line for it either.
    Preview()->SetMaxLineCount(0);
    // The last case left the grid lines off; with them on again, a stray pixel for the line would
    // show up in the row height.
    View->GetOptionsView()->SetGridLines(glBoth);
    Relayout();
    EXPECT_EQ(Row(0)->GetPreviewHeight(), 0);
    EXPECT_EQ(Row(0)->Bounds.Height(), RowHeight());
}

// Automatic height and the limit of three are not set here, so this test depends on the defaults.
// Zero lines means no limit in this mode, whereas a fixed band disappears at zero.
TEST_F(GridPreviewBandTest, AnAutomaticBandGrowsWithTheTextUpToMaxLineCount)
{
    View->GetOptionsView()->SetGridLines(glBoth);
    const int one = Band(0)->Bounds.Height();
    const int line = LineHeight();
    ASSERT_GT(one, line);
    // Only the text grows, the space around it is counted once. With a line of 13 and a one-line
    // band of 18, three lines take 18 + 26 = 44 and all five take 18 + 52 = 70.
    EXPECT_EQ(Band(1)->Bounds.Height(), one + 2 * line) << "three lines";
    EXPECT_EQ(Band(2)->Bounds.Height(), one + 2 * line) << "five lines cut to the three MaxLineCount allows";
    EXPECT_EQ(Row(1)->Bounds.Height(), RowHeight() + one + 2 * line);
    EXPECT_EQ(Row(2)->Bounds.top, Row(1)->Bounds.bottom) << "rows of different heights stack";

    Preview()->SetMaxLineCount(0);
    Relayout();
    EXPECT_EQ(Band(2)->Bounds.Height(), one + 4 * line) << "no limit: all five lines";
}

TEST_F(GridPreviewBandTest, ChangingARemarkMeasuresItsBandAgain)
{
    // Measured while the remark still has one line; the edit below makes it two, so exactly one
    // line height must be added.
    const int one = Band(0)->Bounds.Height();
    // Edited and posted as the remark's editor does.
    View->GetController()->SetFocusedRecordIndex(0);
    Data()->Edit();
    Data()->SetEditValue(2, Variant(String("一\n二")), evsValue);
    Data()->Post();
    Relayout();
    EXPECT_EQ(Band(0)->Bounds.Height(), one + LineHeight()) << "the band kept from before would cut the new line";
    EXPECT_EQ(Row(1)->Bounds.top, Row(0)->Bounds.bottom);
}

TEST_F(GridPreviewBandTest, TheBandLiesBelowOrAboveTheCells)
{
    View->GetOptionsView()->SetGridLines(glBoth);
    for (TcxGridPreviewPlace place : {ppBottom, ppTop}) {
        Preview()->SetPlace(place);
        Relayout();
        TcxGridDataRowViewInfo* row = Row(1);
        const TRect band = Band(1)->Bounds;
        const TRect cells = row->CellsAreaBounds;
        const TRect cell = row->GetCell(0)->Bounds;
        const char* what = place == ppTop ? "above" : "below";
        EXPECT_EQ(band.left, cells.left) << what;
        // The two visible columns of 80 pixels each; the hidden remark column adds nothing.
        EXPECT_EQ(band.Width(), 160) << what << ": as wide as the cells";
        EXPECT_EQ(cells.Height(), RowHeight()) << what;
        EXPECT_EQ(cell.top, cells.top) << what;
        EXPECT_EQ(cell.Height(), RowHeight()) << what;
        // Whichever part is lowest carries the bottom border: the band when it lies below, the
        // cells when it lies above. The checks in both branches also show that the two parts meet
        // without a gap and fill the row.
        if (place == ppBottom) {
            EXPECT_EQ(cells.top, row->Bounds.top);
            EXPECT_EQ(band.top, cells.bottom);
            EXPECT_EQ(band.bottom, row->Bounds.bottom);
            EXPECT_TRUE(Band(1)->Borders.Contains(bBottom)) << "the band closes the row";
        } else {
            EXPECT_EQ(band.top, row->Bounds.top);
            EXPECT_EQ(cells.top, band.bottom);
            EXPECT_EQ(cells.bottom, row->Bounds.bottom);
            EXPECT_FALSE(Band(1)->Borders.Contains(bBottom)) << "the cells below draw the line";
        }
        EXPECT_TRUE(Band(1)->Borders.Contains(bRight));
    }
}

TEST_F(GridPreviewBandTest, TheTextStandsBetweenTheIndents)
{
    Preview()->SetLeftIndent(30);
    Preview()->SetRightIndent(10);
    Relayout();
    const TRect area = Band(0)->GetTextAreaBounds();
    TRect text;
    Band(0)->GetTextBounds(text);
    EXPECT_EQ(text.left, area.left + 30);
    EXPECT_EQ(text.right, area.right - 10);
    // Two pixels above and two below the text account for the 4 added to the lines of a fixed
    // band.
    EXPECT_EQ(text.top, area.top + 2);
    EXPECT_EQ(text.bottom, area.bottom - 2);

    // Painted: nothing but the band's colour left of the indent, ink right of it.
    Preview()->SetAutoHeight(false);
    Preview()->SetMaxLineCount(1);
    // Ten wide characters, so that the text is sure to reach into the strip sampled for ink.
    Data()->SetValue(0, 2, Variant(String("一二三四五六七八九十")));
    ProcessPendingMessages();
    View->GetSite()->Invalidate();
    // The site has just been invalidated; painting at once makes the pixels read below those of
    // the new text.
    RedrawControlNow(Form);
    ProcessPendingMessages();
    const TRect band = Band(0)->Bounds;
    // A colour may be a system colour index, which never equals a pixel, so it is resolved to RGB
    // first.
    const COLORREF colour = ColorToRGB(Band(0)->Params.Color);
    int inkBeforeIndent = 0, inkAfterIndent = 0;
    // Stops one pixel short of the bottom, since the grid line there would be counted as ink.
    for (int y = band.top; y < band.bottom - 1; ++y) {
        // Ends at 28, leaving two pixels of slack before the text starts at 30. Each comparison
        // adds 1 for a pixel that differs from the band's colour.
        for (int x = band.left; x < band.left + 28; ++x) inkBeforeIndent += Pixel(x, y) != colour;
        for (int x = band.left + 30; x < band.left + 80; ++x) inkAfterIndent += Pixel(x, y) != colour;
    }
    EXPECT_EQ(inkBeforeIndent, 0);
    EXPECT_GT(inkAfterIndent, 0);
    // The grid line closes the band at its bottom.
    EXPECT_EQ(Pixel(band.left + 5, band.bottom - 1), ColorToRGB(Layout()->GetGridLineColor()));
    EXPECT_EQ(Band(0)->Params.TextColor, View->GetLookAndFeelPainter()->DefaultPreviewTextColor());
}

TEST_F(GridPreviewBandTest, AClickOnTheBandFocusesItsRowAndOpensNoEditor)
{
    View->GetOptionsBehavior()->SetImmediateEditor(true);
    // The focus starts on record 0 and the click goes to row 2, so a click without effect cannot
    // pass.
    View->GetController()->SetFocusedRecordIndex(0);
    TcxCustomGridTableItem* focusedItem = View->GetController()->GetFocusedItem();
    Relayout();
    const TPoint P = Middle(Band(2)->Bounds);
    TcxCustomGridHitTest* hit = Layout()->GetHitTest(P);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetHitTestCode(), 231);
    auto* cellHit = dynamic_cast<TcxGridPreviewHitTest*>(hit);
    ASSERT_NE(cellHit, nullptr);
    EXPECT_EQ(cellHit->Item, Remark);
    EXPECT_EQ(cellHit->GetHitRecord(), Row(2)->GridRecord);

    // The button is held during the down message and already released in the up message, hence the
    // different key flags.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, P);
    Post(WM_LBUTTONUP, 0, P);
    EXPECT_EQ(View->GetController()->GetFocusedRecordIndex(), 2);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), focusedItem) << "the hidden remark column takes no focus";
    EXPECT_FALSE(View->GetController()->GetEditingController()->IsEditing());
}

TEST_F(GridPreviewBandTest, TheBandScrollsSidewaysWithTheCells)
{
    // Columns wider than the site overhang it.
    for (int i = 0; i < 2; ++i) View->GetVisibleColumn(i)->SetWidth(250);
    Relayout();
    const TRect before = Band(0)->Bounds;
    // No Relayout follows: scrolling alone has to move the band. A left edge at 0 would go to -40,
    // with width and top unchanged.
    static_cast<TcxGridTableController*>(View->GetController())->SetLeftPos(40);
    ProcessPendingMessages();
    EXPECT_EQ(Band(0)->Bounds.left, before.left - 40);
    EXPECT_EQ(Band(0)->Bounds.Width(), before.Width());
    EXPECT_EQ(Band(0)->Bounds.top, before.top);
}

TEST_F(GridPreviewBandTest, TheNewItemRowHasNoBand)
{
    View->GetOptionsView()->SetNewItemRow(true);
    Relayout();
    TcxGridNewItemRowViewInfo* row = Layout()->GetRowsViewInfo()->NewItemRowViewInfo.get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->PreviewViewInfo, nullptr);
    // Shows that the preview is still on, so the missing band is particular to the new item row.
    EXPECT_NE(Band(0), nullptr);
}

}  // namespace

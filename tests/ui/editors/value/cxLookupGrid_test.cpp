// The lookup grid on a shown form: layout, heights, sorting by header
// clicks, keys, the auto-scroll of a held button and its colours.

#include <gtest/gtest.h>

#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/value/cxLookupGrid.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

namespace {

// Fixture for grids built directly on the shown form. NewGrid fills a grid and pumps messages, so
// the tests can read GetViewInfo() straight after it; points for the mouse are then taken from
// those laid-out rectangles and turned into screen coordinates.
class LookupGridTest : public ValueEditTest {
protected:
    // A grid of Columns text columns and Rows rows ("r0c0", ...) at (10, 10).
    TcxLookupGrid* NewGrid(int Columns, int Rows, int Width = 200, int Height = 150)
    {
        auto* G = new TcxLookupGrid(Form);
        G->GetLookAndFeel()->SetNativeStyle(false);
        G->SetParent(Form);
        G->SetBounds(10, 10, Width, Height);
        for (int c = 0; c < Columns; ++c) G->GetColumns()->Add();
        // The record count has to be set before the loop below, because SetValue addresses records
        // by index. Cell texts name their own place: record 2, column 1 holds "r2c1". With zero
        // columns the records still exist, but no values are written.
        TcxCustomDataController* D = G->GetDataController();
        D->SetRecordCount(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                D->SetValue(r, c, Variant(String("r") + IntToStr(r) + "c" + IntToStr(c)));
        ProcessPendingMessages();
        return G;
    }
    static TcxLookupGridColumn* Column(TcxLookupGrid* G, int Index) { return G->GetColumns()->GetColumn(Index); }
    // RowOnScreen counts from the top visible row, not from the first record, so the two differ
    // once the grid has scrolled. The row must be laid out already: at() throws for an index
    // beyond the visible rows.
    POINT RowPoint(TcxLookupGrid* G, int RowOnScreen)
    {
        const TRect& R = G->GetViewInfo()->Rows.at(RowOnScreen).Bounds;
        return OnScreen(G, R.left + 5, R.top + 3);
    }
};

TEST_F(LookupGridTest, HeaderAndColumnsAreLaidOutAcrossTheClient)
{
    // Three 64-pixel columns share a 150-pixel client; the header ends at the last one.
    TcxLookupGrid* G = NewGrid(3, 4, 150 + 2, 150);
    TRect Client;
    G->GetClientBounds(Client);
    // Of the 152 pixels of width, 150 are left for the client, less 16 when the vertical scroll
    // bar shows. The column checks below compare with Client.right rather than a fixed number, so
    // they hold either way.
    ASSERT_EQ(Client.right - Client.left, 150 - (G->GetVScrollBarVisible() ? 16 : 0));
    const auto& Cols = G->GetViewInfo()->Columns;
    ASSERT_EQ(Cols.size(), 3u);
    EXPECT_EQ(Cols[0].Bounds.left, Client.left);
    for (size_t i = 1; i < Cols.size(); ++i) EXPECT_EQ(Cols[i].Bounds.left, Cols[i - 1].Bounds.right);
    EXPECT_EQ(Cols[2].Bounds.right, Client.right);
    EXPECT_EQ(G->GetViewInfo()->HeaderBounds.right, Client.right);
    EXPECT_GT(G->GetHeaderHeight(), 0);

    // The view info is read again with no message pumping in between, so the option has to
    // recalculate the layout by the time its setter returns.
    G->GetOptions()->SetShowHeader(false);
    EXPECT_EQ(G->GetHeaderHeight(), 0);
    EXPECT_EQ(G->GetViewInfo()->Rows.front().Bounds.top, Client.top);

    // Without columns there is neither header nor row.
    TcxLookupGrid* Empty = NewGrid(0, 4);
    EXPECT_EQ(Empty->GetHeaderHeight(), 0);
    EXPECT_TRUE(Empty->GetViewInfo()->Rows.empty());
}

TEST_F(LookupGridTest, PopupHeightsAreWholeRows)
{
    TcxLookupGrid* G = NewGrid(2, 5);
    const int Header = G->GetHeaderHeight(), Step = G->GetRowStep();
    EXPECT_EQ(Step, G->GetRowHeight() + 1);
    struct Case {
        int Asked, Rows;
    };
    // The height asked for is rounded down to whole rows under the header, then kept between one
    // row and the record count. Two and a half steps give 2 rows, one pixel short of a full step
    // still gives 1, and 40 steps stop at the 5 records.
    const Case Cases[] = {{0, 1}, {Header + Step - 1, 1}, {Header + 2 * Step + Step / 2, 2}, {Header + 40 * Step, 5}};
    for (const Case& C : Cases) EXPECT_EQ(G->GetNearestPopupHeight(C.Asked), Header + C.Rows * Step) << C.Asked;
    EXPECT_EQ(G->GetPopupHeight(3), Header + 3 * Step);
    // With vertical lines only there is no horizontal line to make room for, so the step loses the
    // extra pixel checked above.
    G->GetOptions()->SetGridLines(glVertical);
    EXPECT_EQ(G->GetRowStep(), G->GetRowHeight());
    // An empty grid still asks for the height of one row, however much is offered.
    TcxLookupGrid* None = NewGrid(2, 0);
    EXPECT_EQ(None->GetNearestPopupHeight(500), None->GetHeaderHeight() + None->GetRowStep());
}

TEST_F(LookupGridTest, VerticalLinesCloseTheListOnlyWhenItEndsAboveTheBottom)
{
    TcxLookupGrid* G = NewGrid(2, 3);
    G->GetOptions()->SetGridLines(glVertical);
    // Reads the view info afresh on each call, so the same check serves before and after the
    // resize. It needs at least one visible row, since back() on an empty list is undefined.
    auto LastRowHasLine = [G] { return G->GetViewInfo()->Rows.back().Borders.Contains(bBottom); };
    EXPECT_TRUE(LastRowHasLine());
    // A client that ends exactly under the third row.
    TRect Client;
    G->GetClientBounds(Client);
    const int Exact = G->GetHeaderHeight() + 3 * G->GetRowHeight();
    // Height minus client height is what the frame takes; adding Exact gives a control whose
    // client is exactly the header and three rows. Vertical lines add nothing to the row step, so
    // Exact needs no allowance for lines.
    G->SetBounds(G->GetLeft(), G->GetTop(), G->GetWidth(), G->GetHeight() - (Client.bottom - Client.top) + Exact);
    ProcessPendingMessages();
    ASSERT_EQ(G->GetViewInfo()->Rows.size(), 3u);
    EXPECT_FALSE(LastRowHasLine());
    for (const auto& Row : G->GetViewInfo()->Rows) EXPECT_TRUE(Row.Cells.front().Borders.Contains(bRight));
}

TEST_F(LookupGridTest, HeaderClicksSortAsTheModifiersSay)
{
    TcxLookupGrid* G = NewGrid(2, 3);
    // The header rectangle is looked up per click, as sorting may lay the grid out again. The
    // modifiers are released after the click so that they cannot leak into the next step.
    auto ClickHeader = [&](int Index, bool Shift, bool Ctrl) {
        const TRect& R = G->GetViewInfo()->Columns.at(Index).Bounds;
        Input::HoldModifiers(Shift, Ctrl, false);
        Input::Click(TInputButton::Left, OnScreen(G, R.left + 5, R.top + 3));
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    };
    struct Step {
        int Column;
        bool Shift, Ctrl;
        TcxDataSortOrder First, Second;
    };
    // The steps build on one another. A plain click sorts by that column alone and, when repeated,
    // turns ascending into descending; Shift adds a column and keeps the other's order; Ctrl takes
    // the column out of the sort. The last step leaves both columns ascending, which the check
    // after the loop relies on.
    const Step Steps[] = {
        {0, false, false, soAscending, soNone},  {0, false, false, soDescending, soNone},
        {1, false, false, soNone, soAscending},  {0, true, false, soAscending, soAscending},
        {1, false, true, soAscending, soNone},   {1, true, false, soAscending, soAscending},
    };
    for (const Step& S : Steps) {
        ClickHeader(S.Column, S.Shift, S.Ctrl);
        EXPECT_EQ(Column(G, 0)->GetSortOrder(), S.First) << S.Column << S.Shift << S.Ctrl;
        EXPECT_EQ(Column(G, 1)->GetSortOrder(), S.Second) << S.Column << S.Shift << S.Ctrl;
    }
    // A column that may not sort ignores the click.
    Column(G, 1)->SetSorting(false);
    // Ctrl is the telling modifier here: in the steps above it cleared this same column's order,
    // so an order that stays ascending shows that the click was ignored.
    ClickHeader(1, false, true);
    EXPECT_EQ(Column(G, 1)->GetSortOrder(), soAscending);
}

TEST_F(LookupGridTest, KeysMoveTheFocusedRow)
{
    TcxLookupGrid* G = NewGrid(2, 30);
    G->SetFocus();
    G->SetFocusedRowIndex(2);
    ProcessPendingMessages();
    const int Visible = G->GetVisibleRowCount();
    // The first Page Down must have somewhere to go without scrolling. Focus starts on row 2, so
    // the last visible row, Visible - 1, has to lie beyond it.
    ASSERT_GT(Visible, 3);
    struct Case {
        int Key;
        bool Ctrl;
        int Focused, Top;
    };
    // Each case starts where the one before it ended. With 6 visible rows the focus goes 5, 10, 9,
    // 5, 29, 0, 1 and the top row 0, 5, 5, 5, 24, 0, 0: the second Page Down makes the old bottom
    // row the new top one.
    const Case Cases[] = {
        {VK_NEXT, false, Visible - 1, 0},            // to the last visible row, no scroll
        {VK_NEXT, false, 2 * Visible - 2, Visible - 1},  // from there a page on
        {VK_UP, false, 2 * Visible - 3, Visible - 1},
        {VK_PRIOR, false, Visible - 1, Visible - 1},     // to the top row first
        {VK_END, false, 29, 30 - Visible},           // RowSelect: End is the last row
        {VK_HOME, true, 0, 0},
        {VK_DOWN, false, 1, 0},
    };
    for (const Case& C : Cases) {
        PressWith(false, C.Ctrl, C.Key);
        EXPECT_EQ(G->GetFocusedRowIndex(), C.Focused) << C.Key;
        EXPECT_EQ(G->GetTopRowIndex(), C.Top) << C.Key;
        EXPECT_TRUE(G->GetDataController()->IsRowSelected(C.Focused)) << C.Key;
    }
    bool Accepted = false;
    G->OnCloseUp = [&](TObject*, bool Accept) { Accepted = Accept; };
    PressWith(false, false, VK_RETURN);
    EXPECT_TRUE(Accepted);
}

// Holding the button below the list scrolls one row per tick, each tick
// focusing the row just under the last visible one.
TEST_F(LookupGridTest, AHeldButtonBelowTheListScrollsOneRowPerTick)
{
    TcxLookupGrid* G = NewGrid(1, 40);
    // Accepted starts as true so that the false expected at the end can only have come from the
    // handler.
    bool ClosedUp = false, Accepted = true;
    G->OnCloseUp = [&](TObject*, bool Accept) {
        ClosedUp = true;
        Accepted = Accept;
    };
    Input::MouseDown(TInputButton::Left, RowPoint(G, 1));
    ProcessPendingMessages();
    EXPECT_EQ(G->GetFocusedRowIndex(), 1);
    EXPECT_TRUE(G->IsPressed());
    Input::MouseMove(OnScreen(G, 20, G->GetHeight() + 30));
    ProcessPendingMessages();
    // The direction reads 2 below the list, 1 above it and 0 when no scrolling is under way.
    EXPECT_EQ(G->GetAutoScrollDirection(), 2);
    const int Visible = G->GetVisibleRowCount();
    // The clock is advanced by hand, 50 at a time, for one tick per pass. With 6 visible rows the
    // focus runs 6, 7, 8, 9 while the top row runs 1 to 4. Scrolling moves the focus only; the row
    // is not selected along the way.
    for (int Tick = 1; Tick <= 4; ++Tick) {
        AdvanceClock(50);
        ProcessPendingMessages();
        EXPECT_EQ(G->GetFocusedRowIndex(), Visible - 1 + Tick) << Tick;
        EXPECT_EQ(G->GetTopRowIndex(), Tick) << Tick;
        EXPECT_FALSE(G->GetDataController()->IsRowSelected(G->GetFocusedRowIndex()));
    }
    // Back above the list the direction turns.
    Input::MouseMove(OnScreen(G, 20, -30));
    ProcessPendingMessages();
    EXPECT_EQ(G->GetAutoScrollDirection(), 1);
    AdvanceClock(50);
    ProcessPendingMessages();
    // Four ticks down left row 4 on top, so one tick up focuses the row just above it, 3.
    EXPECT_EQ(G->GetFocusedRowIndex(), 3);
    // Released outside the rows: closed without accepting, scrolling stopped.
    Input::MouseUp(TInputButton::Left, OnScreen(G, 20, -30));
    ProcessPendingMessages();
    EXPECT_TRUE(ClosedUp);
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(G->GetAutoScrollDirection(), 0);
    const int Focused = G->GetFocusedRowIndex();
    // Time enough for four more ticks, had the scrolling gone on after the release.
    AdvanceClock(200);
    ProcessPendingMessages();
    EXPECT_EQ(G->GetFocusedRowIndex(), Focused);
}

TEST_F(LookupGridTest, TheFocusedRowShowsInTheSelectionColours)
{
    TcxLookupGrid* G = NewGrid(2, 5);
    G->GetDataController()->ChangeFocusedRowIndex(1);
    // Selects whichever row has the focus, so the focus must be set first.
    G->SelectFocusedRow(true);
    ProcessPendingMessages();
    TcxLookAndFeelPainterClass Painter = G->GetPainter();
    const auto& V = *G->GetViewInfo();
    const TRect Cell = V.Rows[1].Cells[0].ContentBounds;
    const TRect Other = V.Rows[2].Cells[0].ContentBounds;
    const TRect Header = V.Columns[0].Bounds;
    struct Probe {
        const char* Name;
        int X, Y;
        TColor Colour;
    };
    // The cell probes sit near the bottom right corner of the content, since a pixel of the text
    // would not have the background colour. A rectangle's right edge is exclusive, so Cell.right
    // is the first pixel past the content, where the vertical line is drawn.
    const Probe Probes[] = {
        {"focused row", Cell.right - 3, Cell.bottom - 2, Painter->DefaultSelectionColor()},
        {"other row", Other.right - 3, Other.bottom - 2, clWindow},
        {"header", Header.right - 6, (Header.top + Header.bottom) / 2, Painter->DefaultHeaderColor()},
        {"grid line", Cell.right, Cell.top + 2, clBtnFace},
    };
    for (const Probe& P : Probes)
        EXPECT_EQ(ShownPixel(G, P.X, P.Y), ColorToRGB(P.Colour)) << P.Name;
}

}  // namespace

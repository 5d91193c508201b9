/*
 * Checks the tab layout from two sides. The fixture tests build a real control whose caption
 * numbers are the tab widths, set options, and read back rows, widths, positions and navigator
 * buttons. The remaining tests call the row balancing function directly, with row starts from a
 * simple line breaking loop, and compare it with a slow recursive search or, for many rows, check
 * just the shape of the result.
 */
#include "ui/pages/cxPCLayout.h"

#include <random>

#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/pages/cxPCPainter.h"

namespace {

class LayoutTest : public PagesTest {
protected:
    // A tab control in the layout style whose tabs are as wide as their captions say.
    TcxTabControl* MakeTabs(int Width, int Height, const std::vector<int>& Widths)
    {
        auto* c = Place<TcxTabControl>(Width, Height);
        c->HandleNeeded();
        c->SetStyle(TPagesTestPainter::StyleID);
        // The test style reads the width back from the caption, so "60" becomes a 60-pixel tab
        // before any stretching.
        for (int w : Widths) c->GetTabs()->Add(IntToStr(w));
        return c;
    }
    static std::vector<int> Rows(TcxCustomTabControl* c)
    {
        std::vector<int> rows;
        for (int i = 0; i < c->GetVisibleTabs()->GetCount(); ++i) rows.push_back(c->GetVisibleTabs()->GetTab(i)->Row);
        return rows;
    }
    static std::vector<int> Widths(TcxCustomTabControl* c)
    {
        std::vector<int> widths;
        for (int i = 0; i < c->GetVisibleTabs()->GetCount(); ++i)
            widths.push_back(c->GetVisibleTabs()->GetTab(i)->Width);
        return widths;
    }
};

// Lines of 200 pixels (the control is 212 wide; the style keeps 6 at each end)
// with 1-pixel gaps between tabs.
TEST_F(LayoutTest, MultiLineRowsAreBalancedAndStretched)
{
    // Three 60-pixel tabs take 60 * 3 + 2 = 182 of 200 and a fourth does not fit. Rows of 3 + 1
    // leave 18 and 140 free, while 2 + 2 leaves 79 in both, so the largest free space drops to 79.
    // Stretching then shares out 200 less the gaps: 199 over two tabs is 99 and 100, 198 over
    // three is 66 each.
    struct Case {
        const char* Name;
        std::vector<int> Tabs;
        bool RaggedRight;
        bool Rotate;
        std::vector<int> Rows;
        std::vector<int> Widths;
    } cases[] = {
        {"greedy 3 + 1 balanced to 2 + 2, stretched to 99 and 100", {60, 60, 60, 60}, false, false, {0, 0, 1, 1},
         {99, 100, 99, 100}},
        {"2 + 3 is no better than 3 + 2: the earlier split stays", {60, 60, 60, 60, 60}, false, false,
         {0, 0, 0, 1, 1}, {66, 66, 66, 99, 100}},
        {"a tab longer than the line gets a row and the line's width", {60, 60, 60, 250, 60}, false, false,
         {0, 0, 0, 1, 2}, {66, 66, 66, 200, 200}},
        {"the run before a long tab is balanced when it spans two rows", {60, 60, 60, 60, 250}, false, false,
         {0, 0, 1, 1, 2}, {99, 100, 99, 100, 200}},
        {"ragged right: balanced, not stretched", {60, 60, 60, 60}, true, false, {0, 0, 1, 1}, {60, 60, 60, 60}},
        // Rotated tabs take the row height (20) along the line.
        {"rotated: balanced 5 + 5", {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, false, true,
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
        {"rotated and ragged right: not even balanced", {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, true, true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxTabControl* c = MakeTabs(212, 193, k.Tabs);
        c->SetRaggedRight(k.RaggedRight);
        c->SetRotate(k.Rotate);
        c->SetMultiLine(true);
        EXPECT_EQ(c->GetTabsArea().LineWidth, 200);
        EXPECT_EQ(Rows(c), k.Rows);
        EXPECT_EQ(Widths(c), k.Widths);
        delete c;
    }
}

TEST_F(LayoutTest, StretchedRowsPlaceTabsOnePixelApart)
{
    // The widths come out as 99 and 100, so the second tab in a row starts at 6 + 99 + 1 = 106.
    TcxTabControl* c = MakeTabs(212, 193, {60, 60, 60, 60});
    c->SetMultiLine(true);
    std::vector<TPoint> positions;
    for (int i = 0; i < 4; ++i) positions.push_back(c->GetVisibleTabs()->GetTab(i)->Position);
    // The active tab's row (row 0, tab 0) lies next to the page: below row 1.
    EXPECT_EQ(positions, (std::vector<TPoint>{{6, 29}, {106, 29}, {6, 3}, {106, 3}}));
}

TEST_F(LayoutTest, SingleLineShowsNavigatorButtonsOnlyWhenTabsDoNotFit)
{
    const TcxPCNavigatorButtons arrows{nbTopLeft, nbBottomRight};
    // Last is the index of the last tab that shows at all; LastFully tells whether it is uncut. At
    // 209 the line has 209 - 12 - 15 = 182 pixels, exactly three tabs and two gaps; at 208 it has
    // 181.
    struct Case {
        const char* Name;
        int Width;
        TcxPCOptions Options;
        TcxPCNavigatorButtons Buttons;
        int Last;
        bool LastFully;
    } cases[] = {
        // The close button takes 14 + 1: three 60-pixel tabs need a control 209 wide.
        {"all fit beside the close button", 209, {pcoCloseButton}, {nbClose}, 2, true},
        {"one pixel missing brings the arrows", 208, {pcoCloseButton}, arrows + TcxPCNavigatorButtons{nbClose}, 2,
         false},
        {"and the go-to-tab button with its option", 208, {pcoCloseButton, pcoGoDialog},
         arrows + TcxPCNavigatorButtons{nbClose, nbGoDialog}, 2, false},
        {"no arrows alone still shows the arrows", 150, {pcoNoArrows}, arrows, 1, false},
        {"no arrows with the go-to-tab button hides them", 150, {pcoNoArrows, pcoGoDialog}, {nbGoDialog}, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxTabControl* c = MakeTabs(k.Width, 100, {60, 60, 60});
        c->SetOptions(k.Options);
        EXPECT_EQ(c->GetNavigatorButtons(), k.Buttons);
        EXPECT_EQ(c->GetFirstVisibleTab(), 0);
        EXPECT_EQ(c->GetLastVisibleTab(), k.Last);
        EXPECT_EQ(c->GetLastTabFullyVisible(), k.LastFully);
        delete c;
    }
}

TEST_F(LayoutTest, AScrolledRowKeepsItsFirstTabWhenOnePixelIsMissing)
{
    TcxTabControl* c = MakeTabs(208, 100, {60, 60, 60});
    c->SetOptions({pcoCloseButton});
    // From tab 1 on the row needs 60 + 1 + 60 = 121 pixels, so the last tab becomes fully visible.
    c->ScrollTabs(1);
    EXPECT_EQ(c->GetFirstVisibleTab(), 1);
    EXPECT_EQ(c->GetLastVisibleTab(), 2);
    EXPECT_TRUE(c->GetLastTabFullyVisible());
    // Scrolling on past the end does nothing: the forward arrow is disabled.
    EXPECT_EQ(c->GetNavigatorButtonState(nbBottomRight), nbsDisabled);
    // This call does not go through the arrow button, so the limit has to hold in ScrollTabs
    // itself.
    c->ScrollTabs(1);
    EXPECT_EQ(c->GetFirstVisibleTab(), 1);
}

TEST_F(LayoutTest, ScrollOppositeMovesRowsAfterTheActiveRowBeyondThePage)
{
    // Nine tabs break into three rows of three, each 182 wide, so tab 4 is in row 1 and tab 8 in
    // row 2.
    TcxTabControl* c = MakeTabs(212, 193, {60, 60, 60, 60, 60, 60, 60, 60, 60});
    c->SetMultiLine(true);
    c->SetTabIndex(4);   // the middle row
    c->SetScrollOpposite(true);
    EXPECT_EQ(c->GetRowCount(), 3);
    EXPECT_EQ(c->GetTopLeftRowCount(), 2);
    // Rows 26 apart (20 high, 6 between); the third row sits on the page's far side.
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(0)->Position.y, 3);
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(4)->Position.y, 29);
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(8)->Position.y, 193 - 20);
    // The upper area reaches one pixel past its tabs on each side: 6 - 1 = 5 on the left, 3 - 1 =
    // 2 at the top and 29 + 20 + 1 = 50 at the bottom.
    EXPECT_EQ(c->GetTopLeftRowsArea(), (TRect{5, 2, 207, 50}));
    EXPECT_EQ(c->GetBottomRightRowsArea(), (TRect{5, 173, 207, 193}));
    // Page margins on both sides; the far side keeps 3 more for the row edge.
    EXPECT_EQ(c->GetTabPainter()->GetPageFrameRectInControl(), (TRect{0, 50, 212, 193 - 23}));
}

TEST_F(LayoutTest, AControlTooSmallForTabsShowsNone)
{
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "single line");
        TcxTabControl* c = MakeTabs(12, 100, {60, 60});
        c->SetMultiLine(multiLine);
        EXPECT_EQ(c->GetTabsArea().LineWidth, 0);
        // The tabs remain in the visible list although neither has room; IsShown is what tells the
        // difference.
        EXPECT_FALSE(c->GetVisibleTabs()->GetTab(0)->IsShown());
        EXPECT_FALSE(c->GetVisibleTabs()->GetTab(1)->IsShown());
        EXPECT_TRUE(RectIsEmpty(c->GetTopLeftRowsArea()));
        EXPECT_TRUE(RectIsEmpty(c->GetBottomRightRowsArea()));
        delete c;
    }
}

// The exhaustive search the balancing replaces, as its rules read: rows keep
// their number, the last row takes tabs from the row before it while it fits,
// a strictly smaller largest free space wins, and the earlier rows are
// searched again for the split chosen.
class DirectSearch {
public:
    DirectSearch(std::vector<int> Sizes, std::vector<int> Starts, int Width, int Gap)
        : sizes_(std::move(Sizes)), width_(Width), gap_(Gap), start_(std::move(Starts))
    {
        const int k = static_cast<int>(start_.size());
        end_.resize(k);
        // Both bounds are inclusive: four tabs with starts {0, 3} get ends {2, 3}. Sizes and
        // Starts have been moved from by now, so the members are read.
        for (int r = 0; r < k; ++r) end_[r] = r + 1 < k ? start_[r + 1] - 1 : static_cast<int>(sizes_.size()) - 1;
        best_ = start_;
    }
    std::vector<int> Run()
    {
        MinMax(static_cast<int>(start_.size()));
        return best_;
    }

private:
    // Pixels left on a row holding tabs b to e, with a gap between tabs but none after the last.
    long long Free(int b, int e) const
    {
        long long sum = 0;
        for (int i = b; i <= e; ++i) sum += sizes_[i];
        return width_ - (sum + static_cast<long long>(gap_) * (e - b));
    }
    // Returns the smallest largest free space found for the first n rows, given where row n - 1
    // ends now, and leaves the starts of that division in best_[0] to best_[n - 1]. start_ and
    // end_ are back at their entry values on return, which the caller's loop relies on.
    long long MinMax(int n)
    {
        if (n == 1) {
            best_[0] = start_[0];
            return Free(start_[0], end_[0]);
        }
        const std::vector<int> savedStart = start_, savedEnd = end_;
        long long best = std::max(MinMax(n - 1), Free(start_[n - 1], end_[n - 1]));
        int split = start_[n - 1];
        // Moves the last tab of row n - 2 over while it fits with its gap. Greedy starts are a
        // precondition: a whole row plus the first tab of the next overflows the line, so row n -
        // 2 keeps at least one tab and end_[n - 2] stays a valid index.
        while (Free(start_[n - 1], end_[n - 1]) >= sizes_[end_[n - 2]] + gap_) {
            --start_[n - 1];
            --end_[n - 2];
            long long cost = std::max(MinMax(n - 1), Free(start_[n - 1], end_[n - 1]));
            // On a tie the earlier candidate, with fewer tabs moved, stays.
            if (cost < best) {
                best = cost;
                split = start_[n - 1];
            }
        }
        // best_ now holds the rows of the last split tried, which need not be the chosen one, so
        // the chosen split is put back and the rows before it are solved again.
        start_[n - 1] = split;
        end_[n - 2] = split - 1;
        MinMax(n - 1);
        best_[n - 1] = split;
        start_ = savedStart;
        end_ = savedEnd;
        return best;
    }

    std::vector<int> sizes_;
    int width_, gap_;
    std::vector<int> start_, end_, best_;
};

TEST(LayoutBalance, AgreesWithTheExhaustiveSearchOnRandomRuns)
{
    std::mt19937 random(20261213);
    int compared = 0;
    for (int attempt = 0; attempt < 3000 && compared < 600; ++attempt) {
        const int width = std::uniform_int_distribution<int>(120, 320)(random);
        const int gap = std::uniform_int_distribution<int>(0, 4)(random);
        const int count = std::uniform_int_distribution<int>(2, 22)(random);
        std::vector<int> sizes;
        for (int i = 0; i < count; ++i) sizes.push_back(std::uniform_int_distribution<int>(8, width - 1)(random));
        // Line breaking as the layout does it.
        std::vector<int> starts{0};
        // used counts a gap after each placed tab, so a tab fits when used plus its size is at
        // most the width.
        int used = 0;
        for (int i = 0; i < count; ++i) {
            if (width < sizes[i] + used) {
                starts.push_back(i);
                used = sizes[i] + gap;
            } else {
                used += sizes[i] + gap;
            }
        }
        // One row has nothing to balance, and the cost of the search grows too fast with the
        // number of rows to go beyond seven.
        if (starts.size() < 2 || starts.size() > 7) continue;
        ++compared;
        SCOPED_TRACE(testing::Message() << "width " << width << " gap " << gap << " attempt " << attempt);
        EXPECT_EQ(cxpclayout::BalanceRows(sizes, starts, width, gap), DirectSearch(sizes, starts, width, gap).Run());
    }
    // Fails if the filter above skipped so many runs that little was compared.
    EXPECT_GT(compared, 100);
}

TEST(LayoutBalance, ManyRowsAreBalancedWithoutSearchingEverySplit)
{
    // 200 tabs on 19 rows: the exhaustive search takes minutes here.
    std::vector<int> sizes;
    for (int i = 0; i < 200; ++i) sizes.push_back(40 + (i * 37) % 50);
    std::vector<int> starts{0};
    int used = 0;
    for (int i = 0; i < 200; ++i) {
        if (1000 < sizes[i] + used) {
            starts.push_back(i);
            used = sizes[i] + 1;
        } else {
            used += sizes[i] + 1;
        }
    }
    std::vector<int> result = cxpclayout::BalanceRows(sizes, starts, 1000, 1);
    ASSERT_EQ(result.size(), starts.size());
    for (size_t r = 1; r < result.size(); ++r) {
        // Balancing moves tabs to later rows, so a start can stay or move back; strictly rising
        // starts mean no row lost its last tab.
        EXPECT_LE(result[r], starts[r]);
        EXPECT_GT(result[r], result[r - 1]);
    }
}

}  // namespace

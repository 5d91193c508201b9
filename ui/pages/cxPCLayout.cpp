// The layout of the tab rows: natural tab sizes, one scrolling row or several
// balanced and stretched rows, the order of the rows about the page, their
// places across the tab line and the clip areas of the rows on either side.

#include <algorithm>
#include <climits>

#include "ui/foundation/cxLocalizer.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCConsts.h"
#include "ui/pages/cxPCLayout.h"
#include "ui/pages/cxPCPainter.h"

namespace cxpclayout {

// Works row by row: the costs of row r are built from those of row r - 1, and the chosen starts
// are then read back from the last row. With sizes 30, 30, 30, 20, LineWidth 100 and Gap 0, the
// greedy rows start at 0 and 3 and leave 10 and 80 free; starting row 1 at tab 2 leaves 40 and 50,
// so the answer is 0, 2.
std::vector<int> BalanceRows(const std::vector<int>& Sizes, const std::vector<int>& GreedyStarts, int LineWidth,
                             int Gap)
{
    const int n = static_cast<int>(Sizes.size());
    const int k = static_cast<int>(GreedyStarts.size());
    std::vector<long long> prefix(n + 1, 0);
    for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + Sizes[i];
    auto freeSpace = [&](int b, int e) {
        return static_cast<long long>(LineWidth) - (prefix[e + 1] - prefix[b] + static_cast<long long>(Gap) * (e - b));
    };
    // Row r ends somewhere in [GreedyStarts[r], end of its greedy row]; for each
    // such end: the least largest free space of rows 0..r and where row r starts.
    auto endLow = [&](int r) { return GreedyStarts[r]; };
    // Row r + 1 starts after GreedyStarts[r], so row r keeps its greedy first tab and no row can
    // end up empty.
    auto endHigh = [&](int r) { return r + 1 < k ? GreedyStarts[r + 1] - 1 : n - 1; };
    std::vector<std::vector<long long>> cost(k);
    std::vector<std::vector<int>> start(k);
    for (int r = 0; r < k; ++r) {
        int lo = endLow(r), hi = endHigh(r);
        cost[r].assign(hi - lo + 1, LLONG_MAX);
        start[r].assign(hi - lo + 1, GreedyStarts[r]);
        for (int e = lo; e <= hi; ++e) {
            if (r == 0) {
                cost[0][e - lo] = freeSpace(0, e);
                start[0][e - lo] = 0;
                continue;
            }
            long long best = LLONG_MAX;
            int bestStart = GreedyStarts[r];
            // From the greedy start toward earlier tabs while the row still fits;
            // only a strictly smaller cost moves the start (ties keep fewer moves).
            for (int b = GreedyStarts[r]; b > GreedyStarts[r - 1]; --b) {
                long long f = freeSpace(b, e);
                // Each earlier tab makes the row longer, so once it overflows no smaller b can fit
                // either.
                if (f < 0) break;
                // Row r - 1 has to end right before b. The loop bound keeps b - 1 inside the range
                // of ends stored for that row.
                long long before = cost[r - 1][b - 1 - endLow(r - 1)];
                long long c = std::max(before, f);
                if (c < best) {
                    best = c;
                    bestStart = b;
                }
            }
            cost[r][e - lo] = best;
            start[r][e - lo] = bestStart;
        }
    }
    std::vector<int> starts(k, 0);
    // The last row ends at the last tab; each start found fixes the end of the row before it. Row
    // 0 keeps its start of 0.
    int e = n - 1;
    for (int r = k - 1; r >= 1; --r) {
        starts[r] = start[r][e - endLow(r)];
        e = starts[r] - 1;
    }
    return starts;
}

}  // namespace cxpclayout

// The painter reports the distance per screen axis for unturned tabs, so turned tabs take the
// other component; GapAcrossRows makes the opposite choice.
int TcxCustomTabControl::GapAlongLine() const
{
    TPoint d;
    FPainter->GetTabsDistance(d);
    return FRotate ? d.y : d.x;
}

int TcxCustomTabControl::GapAcrossRows() const
{
    TPoint d;
    FPainter->GetTabsDistance(d);
    return FRotate ? d.x : d.y;
}

// Gives all tabs in FTabs, not just the visible ones, their natural width again. BreakLines and
// PositionRows overwrite Width, so without this reset at the start of a layout the stretching
// would build on the previous result.
void TcxCustomTabControl::CalculateTabNormalSizes()
{
    if (FTabs->GetCount() == 0)
        throw Exception("TcxCustomTabControl.CalculateTabNormalSizes: " +
                        GetLocalizedResString(&scxPCTabCountEqualsZero));
    FTabs->NormalTabHeight = FPainter->CalculateTabNormalHeight();
    for (int i = 0; i < FTabs->GetCount(); ++i) {
        TcxTab* tab = FTabs->GetTab(i);
        tab->Width = FPainter->CalculateTabNormalWidth(tab);
    }
}

// Replaces FTabsArea as a whole, so a LineWidth read before the call is out of date and has to be
// checked again. The recorded buttons are what the navigator code later takes as shown.
void TcxCustomTabControl::CalculateTabsArea(TcxPCNavigatorButtons Buttons)
{
    FNavigatorButtons = Buttons;
    FPainter->CalculateTabsArea(Buttons, FTabsArea);
}

// Places tabs from the near end, or from the far end when IsFarEndOrder. Negating limit and
// coordinate lets one comparison serve both directions. With start 10, LineWidth 100 and gap 2, a
// first tab of 30 in far-end order covers 80 to 109, gets position 80, and the next one ends at
// 77. Without StopAtEnd it runs past the line, which tells FitSingleLine whether the whole row
// fits.
void TcxCustomTabControl::PositionRow(int First, int Last, bool StopAtEnd)
{
    InvalidateHitRects();
    const bool isY = !IsHorizontalTabPosition(FTabPosition);
    const int start = isY ? FTabsArea.RowsRect.top : FTabsArea.RowsRect.left;
    const int gap = GapAlongLine();
    int limit, direction, coordinate;
    if (!IsFarEndOrder()) {
        limit = start + FTabsArea.LineWidth - 1;
        direction = 1;
        coordinate = start;
    } else {
        limit = -start;
        direction = -1;
        coordinate = start + FTabsArea.LineWidth - 1;
    }
    int lastFarEnd = coordinate;
    for (int i = First; i <= Last; ++i) {
        FLastVisibleTab = i;
        TcxTab* tab = FVisibleTabs->GetTab(i);
        int farEnd = coordinate + direction * (tab->SizeAlongRow() - 1);
        // Position holds the low edge of a tab, which in far-end order is the edge reached last.
        if (direction < 0) coordinate = farEnd;
        SetPointCoordinate(tab->Position, isY, coordinate);
        lastFarEnd = farEnd;
        coordinate = farEnd + direction * (gap + 1);
        if (StopAtEnd && limit < direction * coordinate) break;
    }
    // A row cut short by StopAtEnd does not count as fully visible, even if its last placed tab
    // fits.
    FLastTabFullyVisible = direction * lastFarEnd <= limit && FLastVisibleTab == Last;
}

// First tries all tabs from tab 0 without scroll buttons. Only if that fails does it restore the
// old first tab, add the buttons and measure again, because the added buttons can change the line.
void TcxCustomTabControl::FitSingleLine()
{
    const int count = FVisibleTabs->GetCount();
    int saved = FFirstVisibleTab;
    FFirstVisibleTab = 0;
    TcxPCNavigatorButtons buttons;
    if (FOptions.Contains(pcoCloseButton)) buttons = buttons + TcxPCNavigatorButtons{nbClose};
    CalculateTabsArea(buttons);
    if (FTabsArea.LineWidth < 1) return;
    PositionRow(0, count - 1, false);
    if (!FLastTabFullyVisible) {
        FFirstVisibleTab = saved;
        if (!(FOptions.Contains(pcoNoArrows) && FOptions.Contains(pcoGoDialog)))
            buttons = buttons + TcxPCNavigatorButtons{nbTopLeft, nbBottomRight};
        if (FOptions.Contains(pcoGoDialog)) buttons = buttons + TcxPCNavigatorButtons{nbGoDialog};
        CalculateTabsArea(buttons);
        if (FTabsArea.LineWidth < 1) return;
        PositionRow(FFirstVisibleTab, count - 1, true);
        // With five tabs of 40, no gap, a line of 100 and first tab 4, tab 3 still fits (80) but
        // tab 2 does not (120), so the row settles on 3. The extra PositionRow call is needed
        // because the failed try has already moved the tabs and FLastVisibleTab.
        if (FLastTabFullyVisible) {
            // Scroll back so that no empty space is left after the last tab.
            while (FFirstVisibleTab > 0) {
                --FFirstVisibleTab;
                PositionRow(FFirstVisibleTab, count - 1, true);
                if (!FLastTabFullyVisible) {
                    ++FFirstVisibleTab;
                    PositionRow(FFirstVisibleTab, count - 1, true);
                    break;
                }
            }
        }
    }
    // Must follow the final placement: the enabled states are derived from the first and last
    // visible tab.
    CleanNavigatorStates();
    UpdateNavigatorButtonStates();
}

// Moves tabs between the rows of one run without changing the number of rows. The starts are
// relative to First, so the run's first row number is added back; rows outside the run stay as
// they are.
void TcxCustomTabControl::BalanceRun(int First, int Last)
{
    if (FRotate && FRaggedRight) return;
    std::vector<int> sizes;
    std::vector<int> greedyStarts;
    for (int i = First; i <= Last; ++i) {
        TcxTab* tab = FVisibleTabs->GetTab(i);
        sizes.push_back(tab->SizeAlongRow());
        if (i == First || tab->Row != FVisibleTabs->GetTab(i - 1)->Row) greedyStarts.push_back(i - First);
    }
    std::vector<int> starts = cxpclayout::BalanceRows(sizes, greedyStarts, FTabsArea.LineWidth, GapAlongLine());
    const int firstRow = FVisibleTabs->GetTab(First)->Row;
    int row = 0;
    for (int i = First; i <= Last; ++i) {
        while (row + 1 < static_cast<int>(starts.size()) && i - First >= starts[row + 1]) ++row;
        FVisibleTabs->GetTab(i)->Row = firstRow + row;
    }
}

// Fills rows greedily and hands each stretch of tabs between full-line tabs to BalanceRun. Rows
// are numbered in tab order, which PositionRows relies on to find the tabs of a row.
void TcxCustomTabControl::BreakLines()
{
    const int count = FVisibleTabs->GetCount();
    const int w = FTabsArea.LineWidth;
    const int gap = GapAlongLine();
    FRowCount = 1;
    int used = 0;
    int runStart = 0;
    for (int i = 0; i < count; ++i) {
        TcxTab* tab = FVisibleTabs->GetTab(i);
        int size = tab->SizeAlongRow();
        if (size < w) {
            // The variable used already includes the gap after each earlier tab. With a line of
            // 100 and a gap of 2, tabs of 50 and 48 fill the row exactly and stay together.
            if (w < size + used) {
                ++FRowCount;
                used = size + gap;
            } else {
                used += size + gap;
            }
            tab->Row = FRowCount - 1;
            continue;
        }
        // A tab as long as the line takes a row of its own.
        if (used != 0) {
            ++FRowCount;
            used = 0;
        }
        // FRowCount already counts the row of the long tab here, so a run in rows 0 and 1 gives 3
        // - 0 - 1 = 2. A run of one row has nothing to balance.
        if (runStart <= i - 1 && FRowCount - FVisibleTabs->GetTab(runStart)->Row - 1 > 1) BalanceRun(runStart, i - 1);
        if (!FRotate && FPainter->GetMinTabNormalWidth() < w) tab->Width = w;
        tab->Row = FRowCount - 1;
        // Opens the row for the next tab in advance; used is 0 at this point, so a second long tab
        // does not add another one.
        if (i != count - 1) ++FRowCount;
        runStart = i + 1;
    }
    // No long tab follows the final run, so two rows give 2 - 0 - 1 = 1 and the threshold is one
    // lower than above. The first test also keeps runStart in range when the last tab was a long
    // one.
    if (runStart < count - 1 && FRowCount - FVisibleTabs->GetTab(runStart)->Row - 1 > 0) BalanceRun(runStart, count - 1);
}

// Spreads the free space of each row over its tabs in proportion to their widths, then places the
// row. Turned or ragged rows keep their natural sizes.
void TcxCustomTabControl::PositionRows()
{
    CalculateTabsArea(TcxPCNavigatorButtons{});
    if (FTabsArea.LineWidth < 1) return;
    const int count = FVisibleTabs->GetCount();
    const int gap = GapAlongLine();
    const bool stretch = !FRotate && !FRaggedRight;
    int first = 0;
    while (first < count) {
        int last = first;
        const int row = FVisibleTabs->GetTab(first)->Row;
        while (last + 1 < count && FVisibleTabs->GetTab(last + 1)->Row == row) ++last;
        if (stretch) {
            long long sum = 0;
            for (int i = first; i <= last; ++i) sum += FVisibleTabs->GetTab(i)->Width;
            long long freeSpace = FTabsArea.LineWidth - (sum + static_cast<long long>(gap) * (last - first));
            // Widths of 30, 30, 30 on a line of 100 leave 10 free: two tabs get 30 * 10 / 90 = 3
            // and the last gets 4. A zero sum is excluded because it is the divisor.
            if (freeSpace > 0 && sum > 0) {
                long long given = 0;
                for (int i = first; i < last; ++i) {
                    TcxTab* tab = FVisibleTabs->GetTab(i);
                    int share = static_cast<int>(tab->Width * freeSpace / sum);
                    tab->Width += share;
                    given += share;
                }
                // The remainder of the division goes to the row's last tab.
                FVisibleTabs->GetTab(last)->Width += static_cast<int>(freeSpace - given);
            }
        }
        PositionRow(first, last, true);
        first = last + 1;
    }
}

// For turned tabs the width runs across the rows, so the widest displayed tab sets the height. It
// has to be known before ArrangeRows, which multiplies it by the row number.
void TcxCustomTabControl::CalculateRowHeight()
{
    if (!FRotate) {
        FRowHeight = FTabs->NormalTabHeight;
        return;
    }
    int first, last;
    FPainter->GetDisplayedRange(first, last);
    FRowHeight = 0;
    for (int i = first; i <= last; ++i) FRowHeight = std::max(FRowHeight, FVisibleTabs->GetTab(i)->Width);
    int maxWidth = GetMaxRotatedTabWidth();
    // The maximum counts only if it is positive and not below the painter's minimum. Widths of 80
    // and 120 with a maximum of 100 and a minimum of 40 give 100; with a maximum of 30 they give
    // 120.
    if (maxWidth >= 1 && maxWidth >= FPainter->GetMinTabNormalWidth() && maxWidth < FRowHeight) FRowHeight = maxWidth;
}

// Numbers the rows as if the page lay after the last one, and mirrors the result at the end for
// bottom and right tabs, where the page lies before the first.
void TcxCustomTabControl::OrderRows()
{
    const int count = FVisibleTabs->GetCount();
    const bool ttb = FOptions.Contains(pcoTopToBottomText);
    bool fromFarSide = false;
    switch (FTabPosition) {
    case tpTop: fromFarSide = FRotate && !ttb; break;
    case tpBottom: fromFarSide = !(FRotate && !ttb); break;
    case tpLeft: fromFarSide = !FRotate && ttb; break;
    case tpRight: fromFarSide = !(!FRotate && ttb); break;
    }
    for (int i = 0; i < count; ++i) {
        TcxTab* tab = FVisibleTabs->GetTab(i);
        tab->DisplayRow = fromFarSide ? FRowCount - tab->Row - 1 : tab->Row;
    }
    int upper = FRowCount;
    // The row count is 0 when the line had no room, and the modulo below needs it to be positive.
    if (FMainTabVisibleIndex != -1 && FMainTabVisibleIndex < count && FPainter->KeepsActiveRowNextToPage() &&
        FRowCount > 0) {
        int active = FVisibleTabs->GetTab(FMainTabVisibleIndex)->DisplayRow;
        if (FScrollOpposite) {
            // Rows up to the active one stay on the tab side and the rest move to the opposite
            // side of the page.
            upper = active + 1;
        } else {
            // The active row becomes the last one, next to the page.
            int shift = FRowCount - active - 1;
            // With four rows and row 1 active the shift is 2, so rows 0, 1, 2, 3 become 2, 3, 0, 1
            // and the active row is last.
            for (int i = 0; i < count; ++i) {
                TcxTab* tab = FVisibleTabs->GetTab(i);
                tab->DisplayRow = (tab->DisplayRow + shift) % FRowCount;
            }
        }
    }
    FTopLeftRowCount = upper;
    if (FTabPosition == tpBottom || FTabPosition == tpRight) {
        for (int i = 0; i < count; ++i) {
            TcxTab* tab = FVisibleTabs->GetTab(i);
            tab->DisplayRow = FRowCount - tab->DisplayRow - 1;
        }
        // Mirroring swaps the two groups as well: with four rows and an upper value of 4, no row
        // is left in the top-left group and all of them count as bottom-right.
        FTopLeftRowCount = FRowCount - FTopLeftRowCount;
    }
    ArrangeRows();
}

// Sets only the across coordinate of tabs and clip areas; PositionRow and Calculate supply the one
// along the line.
void TcxCustomTabControl::ArrangeRows()
{
    InvalidateHitRects();
    const bool isY = IsHorizontalTabPosition(FTabPosition);   // the across axis
    const int g = GapAcrossRows();
    const int r = FRowHeight;
    const int n = FRowCount;
    const int u = FTopLeftRowCount;
    const TRect& rows = FTabsArea.RowsRect;
    const TRect& area = FTabsArea.AreaRect;
    const int rowsLow = GetRectSide(rows, true, isY), rowsHigh = GetRectSide(rows, false, isY);
    const int areaLow = GetRectSide(area, true, isY), areaHigh = GetRectSide(area, false, isY);
    for (int i = 0; i < FVisibleTabs->GetCount(); ++i) {
        TcxTab* tab = FVisibleTabs->GetTab(i);
        int dr = tab->DisplayRow;
        // The first u rows are packed from the low edge and the others against the high edge. With
        // rows from 0 to 200, height 20, gap 2, three rows and u = 1, they land at 0, 158 and 180.
        int position = dr < u ? dr * (r + g) + rowsLow : rowsHigh - (n - dr) * r - (n - dr - 1) * g;
        SetPointCoordinate(tab->Position, isY, position);
    }
    SetRectSide(FTopLeftRowsArea, true, isY, areaLow);
    SetRectSide(FBottomRightRowsArea, false, isY, areaHigh);
    int topLeftHigh = std::min(areaHigh, u * (r + g) + rowsLow - g + FTabsArea.TopLeftExtension);
    int bottomRightLow = std::max(areaLow, rowsHigh - (n - u) * (r + g) + g + FTabsArea.BottomRightExtension);
    // With rows on both sides of the page the clip areas must stay RowAreasGap apart. The group on
    // the tab side keeps its extent and the opposite one gives way.
    if (0 < u && u < n) {
        if (FTabPosition == tpTop || FTabPosition == tpLeft) {
            int v = std::min(topLeftHigh + FTabsArea.RowAreasGap, areaHigh);
            if (v > bottomRightLow) bottomRightLow = v;
        } else {
            int v = std::max(bottomRightLow - FTabsArea.RowAreasGap, areaLow);
            if (v < topLeftHigh) topLeftHigh = v;
        }
    }
    SetRectSide(FTopLeftRowsArea, false, isY, topLeftHigh);
    SetRectSide(FBottomRightRowsArea, true, isY, bottomRightLow);
}

// Runs the whole layout: brings stale indexes into range, resets the tab sizes, then lays out one
// row or several. The early returns leave the clip areas empty when there are no tabs, or no room
// for a single row.
void TcxCustomTabControl::Calculate()
{
    InvalidateHitRects();
    const int count = FVisibleTabs->GetCount();
    FTopLeftRowsArea = TRect{};
    FBottomRightRowsArea = TRect{};
    if (FFirstVisibleTab == -1 && count > 0) FFirstVisibleTab = 0;
    // With no visible tabs this yields -1, which the line above turns back into 0 once tabs exist.
    if (FFirstVisibleTab >= count) FFirstVisibleTab = count - 1;
    FLastVisibleTab = FFirstVisibleTab;
    if (FHotTab >= count) FHotTab = -1;
    if (FMainTabVisibleIndex >= count) FMainTabVisibleIndex = -1;
    if (FPressedTab >= count) FPressedTab = -1;
    FRowCount = 0;
    // FTabIndex counts all tabs, whereas the indexes above count visible ones.
    if (FTabIndex >= FTabs->GetCount()) FTabIndex = FTabs->GetCount() - 1;
    FTopLeftRowCount = 0;
    if (count == 0) {
        FNavigatorButtons = TcxPCNavigatorButtons{};
        CleanNavigatorStates();
        CalculateTabsArea(TcxPCNavigatorButtons{});
        return;
    }
    CalculateTabNormalSizes();
    const bool alongY = !IsHorizontalTabPosition(FTabPosition);
    auto takeAlongLineExtent = [&] {
        SetRectSide(FTopLeftRowsArea, true, alongY, GetRectSide(FTabsArea.AreaRect, true, alongY));
        SetRectSide(FTopLeftRowsArea, false, alongY, GetRectSide(FTabsArea.AreaRect, false, alongY));
        SetRectSide(FBottomRightRowsArea, true, alongY, GetRectSide(FTabsArea.AreaRect, true, alongY));
        SetRectSide(FBottomRightRowsArea, false, alongY, GetRectSide(FTabsArea.AreaRect, false, alongY));
    };
    if (!FMultiLine) {
        FRowCount = 1;
        FTopLeftRowCount = FTabPosition == tpTop || FTabPosition == tpLeft ? 1 : 0;
        FitSingleLine();
        if (FTabsArea.LineWidth >= 1) {
            takeAlongLineExtent();
            for (int i = FFirstVisibleTab; i <= FLastVisibleTab; ++i) {
                TcxTab* tab = FVisibleTabs->GetTab(i);
                tab->Row = 0;
                tab->DisplayRow = 0;
            }
            CalculateRowHeight();
            ArrangeRows();
        }
        return;
    }
    FNavigatorButtons = TcxPCNavigatorButtons{};
    CalculateTabsArea(TcxPCNavigatorButtons{});
    if (FTabsArea.LineWidth > 0) {
        BreakLines();
        // Even one row goes through FitSingleLine, since the close button it may add was not
        // considered when the lines were broken.
        if (FRowCount == 1)
            FitSingleLine();
        else
            PositionRows();
    }
    // Tested again because both branches above have recomputed the tabs area.
    if (FTabsArea.LineWidth >= 1) takeAlongLineExtent();
    CalculateRowHeight();
    OrderRows();
}

// ---- scrolling one row ---------------------------------------------------------------------------

void TcxCustomTabControl::ScrollStep(TcxPCNavigatorButton Button)
{
    // The disabled state takes the place of a range check on FFirstVisibleTab.
    if (FNavigatorButtonStates[Button] == nbsDisabled) return;
    // In far-end order the tabs run the other way, so the bottom-right button moves toward lower
    // indexes.
    bool forward = (Button == nbBottomRight) != IsFarEndOrder();
    FFirstVisibleTab += forward ? 1 : -1;
    RequestLayout();
}

// A positive Count acts like the bottom-right button. Each step tests the button state again, so
// steps past the end do nothing.
void TcxCustomTabControl::ScrollTabs(int Count)
{
    if (FMultiLine) return;
    for (int i = 0; i < std::abs(Count); ++i) ScrollStep(Count > 0 ? nbBottomRight : nbTopLeft);
}

// Chooses only FFirstVisibleTab and places no tabs. A tab beyond the visible range becomes the
// last one that fits, with as many tabs before it as the line can hold.
void TcxCustomTabControl::ScrollToTab(int VisibleIndex)
{
    if (VisibleIndex < FFirstVisibleTab) {
        FFirstVisibleTab = VisibleIndex;
        return;
    }
    if (VisibleIndex < FLastVisibleTab || (VisibleIndex == FLastVisibleTab && FLastTabFullyVisible)) return;
    CalculateTabsArea(FNavigatorButtons);
    if (FTabsArea.LineWidth < 1) {
        FFirstVisibleTab = VisibleIndex;
        return;
    }
    const int gap = GapAlongLine();
    FFirstVisibleTab = VisibleIndex;
    int size = FVisibleTabs->GetTab(VisibleIndex)->SizeAlongRow();
    // With a line of 100, a gap of 2, tabs of 40 and target 5, tab 4 brings the size to 82 and tab
    // 3 to 124, so the first tab is 4. A target longer than the line becomes the first tab itself.
    while (gap + size < FTabsArea.LineWidth && FFirstVisibleTab >= 1) {
        --FFirstVisibleTab;
        size += gap + FVisibleTabs->GetTab(FFirstVisibleTab)->SizeAlongRow();
        if (size > FTabsArea.LineWidth) {
            ++FFirstVisibleTab;
            break;
        }
    }
}

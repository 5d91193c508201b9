#include <memory>
#include <vector>

#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/pages/cxPCPainter.h"

namespace {

class SlantedHitTest : public PagesTest {};

// The tab under a point, asked of the shapes' regions themselves: the first
// displayed tab whose rectangle and clip region hold the point, unless the
// active tab after it overlaps it there.
class TabsByRegions {
public:
    explicit TabsByRegions(TcxTabControl* C)
    {
        C->GetTabPainter()->GetDisplayedRange(first, last);
        for (int i = first; i <= last; ++i) {
            TcxTab* tab = C->GetVisibleTabs()->GetTab(i);
            tabs.push_back(Tab{tab->GetVisibleRect(), tab->IsMain(),
                               std::unique_ptr<TcxRegion>(C->GetTabPainter()->GetTabClipRegion(i))});
        }
    }
    int At(int X, int Y) const
    {
        for (int k = 0; k < static_cast<int>(tabs.size()); ++k) {
            if (!RectContainsXY(tabs[k].Visible, X, Y) || !tabs[k].Clip->PtInRegion(X, Y)) continue;
            if (k + 1 < static_cast<int>(tabs.size()) && tabs[k + 1].Main && tabs[k + 1].Clip->PtInRegion(X, Y))
                continue;
            return first + k;
        }
        return -1;
    }

private:
    struct Tab {
        TRect Visible;
        bool Main;
        std::unique_ptr<TcxRegion> Clip;
    };
    int first = 0, last = -1;
    std::vector<Tab> tabs;
};

// Every pixel of the slanted styles' tab rows, on every side, hits the tab
// the regions name: overlaps, slants, the active tab's strip and the gaps.
TEST_F(SlantedHitTest, EveryPixelHitsTheTabItsRegionsName)
{
    for (int style : {9, 10}) {
        for (TcxTabPosition position : {tpTop, tpBottom, tpLeft, tpRight}) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", position " << position);
            auto* c = Place<TcxTabControl>(260, 220);
            c->HandleNeeded();
            c->SetStyle(style);
            c->SetTabPosition(position);
            c->SetMultiLine(true);
            for (int i = 0; i < 9; ++i) c->GetTabs()->Add("Tab " + IntToStr(i * 7));
            c->SetTabIndex(4);
            ProcessPendingMessages();
            const TabsByRegions regions(c);
            int hits = 0;
            for (int y = 0; y < 220; ++y)
                for (int x = 0; x < 260; ++x) {
                    const int expected = regions.At(x, y);
                    hits += expected != -1;
                    ASSERT_EQ(c->GetTabAtPoint(x, y), expected) << "at (" << x << ", " << y << ")";
                }
            EXPECT_GT(hits, 0);
            delete c;
        }
    }
}

}  // namespace

/*
 * Checks the list a bar keeps of its style items: who owns and frees them, how they are ordered
 * and which notices the list sends. Plain components serve as window and bar. The list is made for
 * the bar, but the items are owned by the window, so they can go from either side and the list has
 * to notice. The fixture records the notices in order, and a test that judges a single step clears
 * the record first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "ui/navbar/dxNavBarStyles.h"

namespace {

// A window holding a bar; the bar's list of style items.
class NavBarCollectionTest : public ::testing::Test {
protected:
    NavBarCollectionTest()
    {
        styles->OnChange = [this](TObject* Sender, TdxNavBarChangeType AType) {
            EXPECT_EQ(Sender, styles.get());
            notices.push_back(AType);
        };
    }
    // The window frees the bar, so the bar has no smart pointer of its own. The list is declared
    // after the window and is therefore destroyed before it.
    std::unique_ptr<TComponent> window = std::make_unique<TComponent>(nullptr);
    TComponent* bar = new TComponent(window.get());
    std::unique_ptr<TdxNavBarStyles> styles = std::make_unique<TdxNavBarStyles>(bar);
    std::vector<TdxNavBarChangeType> notices;
};

TEST_F(NavBarCollectionTest, ItemsBelongToTheWindowAndAreListedByTheBar)
{
    TdxNavBarStyleItem* a = styles->Add();
    TdxNavBarStyleItem* b = styles->Add();
    EXPECT_EQ(a->GetOwner(), window.get());
    EXPECT_EQ(a->GetParentComponent(), bar);
    EXPECT_EQ(b->GetIndex(), 1);
    EXPECT_EQ(notices, (std::vector<TdxNavBarChangeType>{doRecreate, doRecreate}));

    TdxNavBarStyleItem loose(nullptr);
    EXPECT_EQ(loose.GetIndex(), -1);
    EXPECT_FALSE(loose.HasParent());
}

TEST_F(NavBarCollectionTest, SetIndexClampsAndAlwaysReports)
{
    TdxNavBarStyleItem* a = styles->Add();
    TdxNavBarStyleItem* b = styles->Add();
    TdxNavBarStyleItem* c = styles->Add();
    notices.clear();
    struct Case {
        TdxNavBarStyleItem* Item;
        int To;
        std::vector<TdxNavBarStyleItem*> Order;
    };
    // The cases build on each other, so their order matters. 99 is clamped to the last place and
    // -5 to the first; b is already at 1 and is still reported; c moves to 1 and pushes b back.
    const Case cases[] = {
        {a, 99, {b, c, a}},
        {a, -5, {a, b, c}},
        {b, 1, {a, b, c}},
        {c, 1, {a, c, b}},
    };
    for (const Case& k : cases) {
        notices.clear();
        k.Item->SetIndex(k.To);
        EXPECT_EQ(notices, std::vector<TdxNavBarChangeType>{doRecreate}) << k.To;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(styles->Items(i), k.Order[i]) << k.To << " at " << i;
    }
}

TEST_F(NavBarCollectionTest, DeletingClearingAndFreeingLeaveNoStaleEntry)
{
    TdxNavBarStyleItem* a = styles->Add();
    TdxNavBarStyleItem* b = styles->Add();
    styles->Add()->SetName("Third");
    EXPECT_EQ(styles->ItemByName("Third"), styles->Items(2));
    EXPECT_EQ(styles->ItemByName("third"), nullptr);

    notices.clear();
    delete a;   // an item freed by anyone leaves the list
    EXPECT_EQ(styles->Count(), 2);
    EXPECT_EQ(styles->Items(0), b);
    EXPECT_EQ(notices, std::vector<TdxNavBarChangeType>{doRecreate});

    notices.clear();
    styles->Clear();
    EXPECT_EQ(styles->Count(), 0);
    EXPECT_EQ(window->GetComponentCount(), 1) << "only the bar is left";
    EXPECT_EQ(notices, std::vector<TdxNavBarChangeType>{doRecreate}) << "one notice for the whole clearing";

    try {
        styles->GetItem(0);
        FAIL() << "no item 0";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (0)");
    }
}

TEST_F(NavBarCollectionTest, TheListFreesWhatItHoldsAndTheWindowMayGoFirst)
{
    styles->Add();
    styles->Add();
    EXPECT_EQ(window->GetComponentCount(), 3);
    // reset empties the pointer before it destroys the list, so a notice sent from the destructor
    // would fail the Sender check in OnChange.
    styles.reset();
    EXPECT_EQ(window->GetComponentCount(), 1);

    styles = std::make_unique<TdxNavBarStyles>(bar);
    styles->Add();
    auto* orphanList = styles.get();
    // From here on bar points to a freed component; only the list's count may still be asked for.
    window.reset();   // frees the bar and the items; the list forgets them
    EXPECT_EQ(orphanList->Count(), 0);
}

TEST_F(NavBarCollectionTest, StyleItemsReportTheirStylesChanges)
{
    TdxNavBarStyleItem* item = styles->Add();
    notices.clear();
    item->GetStyle()->SetBackColor(clOlive);
    item->GetStyle()->GetFont()->SetStyle({fsBold});
    TdxNavBarStyle other(nullptr);
    other.SetAlphaBlending(150);
    item->SetStyle(&other);
    EXPECT_EQ(item->GetStyle()->GetAlphaBlending(), 150);
    // How many notices the later steps send is left open, so only the first two and the last are
    // compared. A colour needs just a redraw, a font a new calculation.
    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices[0], doRedraw);
    EXPECT_EQ(notices[1], doRecalc);
    EXPECT_EQ(notices.back(), doRecalc);
}

TEST_F(NavBarCollectionTest, AssignMakesTheSameItemsAnew)
{
    TdxNavBarStyles source(bar);
    source.Add()->GetStyle()->SetBackColor(clLime);
    source.Add()->GetStyle()->SetGradientMode(gmVertical);
    styles->Add();
    notices.clear();
    styles->Assign(&source);
    ASSERT_EQ(styles->Count(), 2);
    EXPECT_EQ(styles->Items(0)->GetStyle()->GetBackColor(), clLime);
    EXPECT_EQ(styles->Items(1)->GetStyle()->GetGradientMode(), gmVertical);
    // The copies must be items of their own, since both lists free what they hold. One notice
    // covers the item removed and the two made.
    EXPECT_NE(styles->Items(0), source.Items(0));
    EXPECT_EQ(notices, std::vector<TdxNavBarChangeType>{doRecreate});
}

}  // namespace

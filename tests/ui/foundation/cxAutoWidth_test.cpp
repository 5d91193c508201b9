/*
 * Tests two helpers: the sharing of an available width among columns, and a most-recently-used
 * list. The width cases run through Distribute, which builds a fresh object from a table row and
 * returns the computed widths. The list cases use entries that count themselves, so that the test
 * sees when the list destroys one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "ui/foundation/cxAutoWidth.h"

namespace {

struct Column {
    int Width, MinWidth;
    bool Fixed;
};

std::vector<int> Distribute(int available, const std::vector<Column>& columns)
{
    TcxAutoWidthObject widths(static_cast<int>(columns.size()));
    widths.AvailableWidth = available;
    for (const Column& c : columns) {
        TcxAutoWidthItem* item = widths.AppendItem();
        // A new item holds -1 until Calculate has run, which tells a width never computed from a
        // computed 0.
        EXPECT_EQ(item->AutoWidth, -1);
        item->Width = c.Width;
        item->MinWidth = c.MinWidth;
        item->Fixed = c.Fixed;
    }
    widths.Calculate();
    std::vector<int> out;
    for (int i = 0; i < widths.GetCount(); ++i) out.push_back(widths.GetItem(i)->AutoWidth);
    return out;
}

TEST(AutoWidthTest, SharesAddUpToTheAvailableWidth)
{
    struct Case {
        const char* Name;
        int Available;
        std::vector<Column> Columns;
        std::vector<int> Widths;
    };
    // In the first case the running total is rounded, not each share: 66.67, 133.33 and 200 become
    // 67, 133 and 200, whose differences are 67, 66 and 67. Fixed columns keep their width even
    // when they exceed what is available, as 30 + 40 does with 50.
    const Case cases[] = {
        {"cumulative rounding", 200, {{100, 0, false}, {100, 0, false}, {100, 0, false}}, {67, 66, 67}},
        {"a fixed column keeps its width", 250, {{100, 0, false}, {50, 0, true}, {100, 0, false}}, {100, 50, 100}},
        // 120 of 300 is 80 for the first; its minimum 90 takes it out of the pool,
        // the other two share 110 in proportion 100 : 100.
        {"a minimum above the share", 200, {{120, 90, false}, {90, 0, false}, {90, 0, false}}, {90, 55, 55}},
        // A minimum equal to the share also leaves the pool.
        {"a minimum equal to the share", 200, {{100, 100, false}, {100, 0, false}}, {100, 100}},
        {"every column fixed", 50, {{30, 0, true}, {40, 0, true}}, {30, 40}},
        {"nothing to share", 0, {{100, 0, false}, {50, 0, false}}, {0, 0}},
        {"columns of no width", 100, {{0, 0, false}, {0, 5, false}}, {0, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(Distribute(c.Available, c.Columns), c.Widths) << c.Name;
}

// An entry that is equal to another of the same text; counts the living ones.
class TTextItem : public TcxMRUItem {
public:
    TTextItem(std::string AText, int& Alive) : Text(std::move(AText)), FAlive(Alive) { ++FAlive; }
    ~TTextItem() override { --FAlive; }
    // The cast is unchecked, so a list under test may hold TTextItem entries only.
    bool Equals(TcxMRUItem* AItem) override { return static_cast<TTextItem*>(AItem)->Text == Text; }
    std::string Text;

private:
    // A reference to the test's counter, which must outlive the entries because their destructor
    // writes to it.
    int& FAlive;
};

std::vector<std::string> Texts(const TcxMRUItems& items)
{
    std::vector<std::string> out;
    for (int i = 0; i < items.GetCount(); ++i) out.push_back(static_cast<TTextItem*>(items.GetItem(i))->Text);
    return out;
}

TEST(MRUItemsTest, TheNewestComesFirstAndAnEqualEntryMovesUp)
{
    int alive = 0;
    {
        TcxMRUItems items;
        for (const char* t : {"a", "b", "c", "d"}) items.Add(new TTextItem(t, alive));
        EXPECT_EQ(Texts(items), (std::vector<std::string>{"d", "c", "b", "a"}));

        // Five entries have been created by now, and four living ones show that one of the two
        // equal entries was destroyed.
        items.Add(new TTextItem("b", alive));
        EXPECT_EQ(Texts(items), (std::vector<std::string>{"b", "d", "c", "a"}));
        EXPECT_EQ(alive, 4);

        items.SetMaxCount(-5);
        // A negative maximum is stored as 0, and 0 sets no limit: all four entries stay.
        EXPECT_EQ(items.GetMaxCount(), 0);
        EXPECT_EQ(items.GetCount(), 4);
        items.SetMaxCount(2);
        EXPECT_EQ(Texts(items), (std::vector<std::string>{"b", "d"}));
        items.Add(new TTextItem("e", alive));
        EXPECT_EQ(Texts(items), (std::vector<std::string>{"e", "b"}));
        EXPECT_EQ(alive, 2);

        items.Delete(0);
        EXPECT_EQ(Texts(items), std::vector<std::string>{"b"});
        EXPECT_THROW(items.Delete(1), EListError);
        // Leaves two entries in the list, so that its destructor has something to free.
        items.Add(new TTextItem("f", alive));
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace

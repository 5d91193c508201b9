#include "ui/editors/value/cxGroupBox.h"

#include <gtest/gtest.h>

#include "platform/win/Input.h"

namespace {

TEST(GroupBoxCaption, EachAlignmentPlacesTheCaptionOnItsSide)
{
    // A group of 185 x 105 with a caption of 40 x 13.
    struct Case {
        TcxCaptionAlignment alignment;
        bool shadow;
        TRect rect;
    } cases[] = {
        {alTopLeft, false, TRect(8, 0, 48, 13)},       {alTopCenter, true, TRect(71, 0, 111, 13)},
        {alTopCenter, false, TRect(72, 0, 112, 13)},   {alTopRight, true, TRect(134, 0, 174, 13)},
        {alBottomLeft, false, TRect(8, 90, 48, 103)},  {alBottomCenter, false, TRect(72, 90, 112, 103)},
        {alBottomRight, false, TRect(137, 90, 177, 103)}, {alLeftTop, false, TRect(-1, 8, 12, 48)},
        {alLeftCenter, true, TRect(-1, 31, 12, 71)},   {alLeftCenter, false, TRect(-1, 33, 12, 73)},
        {alLeftBottom, true, TRect(-1, 54, 12, 94)},   {alRightTop, false, TRect(173, 8, 186, 48)},
        {alRightCenter, true, TRect(173, 32, 186, 72)}, {alRightBottom, true, TRect(173, 57, 186, 97)},
        {alCenterCenter, true, TRect(71, 44, 111, 57)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GroupBoxCaptionRect(k.alignment, 185, 105, TSize{40, 13}, k.shadow), k.rect)
            << k.alignment << (k.shadow ? " with a shadow" : "");
        // An empty caption leaves the frame whole.
        EXPECT_EQ(GroupBoxCaptionRect(k.alignment, 185, 105, TSize{0, 0}, k.shadow), TRect()) << k.alignment;
    }
    for (int a = alTopLeft; a <= alCenterCenter; ++a)
        EXPECT_EQ(IsVerticalCaption(static_cast<TcxCaptionAlignment>(a)), a >= alLeftTop && a <= alRightBottom) << a;
}

TEST(ButtonGroupLayout, ColumnsStayFilledAndButtonsFillThemTopToBottom)
{
    struct Columns {
        int asked, items, columns, rows;
    } columns[] = {
        {3, 5, 3, 2}, {3, 4, 2, 2}, {1, 3, 1, 3}, {5, 3, 3, 1}, {4, 6, 3, 2}, {3, 7, 3, 3}, {0, 3, 1, 3}, {4, 0, 1, 0},
    };
    for (const Columns& k : columns) {
        int c = ButtonGroupColumnCount(k.asked, k.items);
        EXPECT_EQ(c, k.columns) << k.asked << " columns for " << k.items;
        EXPECT_EQ(ButtonGroupRowCount(k.items, c), k.rows) << k.asked << " columns for " << k.items;
    }

    // The radio group's metrics inside a frame of 2 pixels under a caption of 15.
    const TRect bounds(0, 0, 185, 105), extent(2, 15, 2, 2);
    const TcxButtonGroupMetrics metrics{-6, 0, 6};
    EXPECT_EQ(ButtonGroupLayout(bounds, extent, metrics, 3, 1),
              (std::vector<TRect>{TRect(8, 15, 183, 44), TRect(8, 44, 183, 73), TRect(8, 73, 183, 102)}));
    std::vector<TRect> five = ButtonGroupLayout(bounds, extent, metrics, 5, 3);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[1], TRect(8, 59, 66, 103));     // column 0, row 1
    EXPECT_EQ(five[2], TRect(66, 15, 124, 59));    // column 1, row 0
    EXPECT_EQ(five[4], TRect(124, 15, 182, 59));   // the last column holds one
    EXPECT_TRUE(ButtonGroupLayout(bounds, extent, metrics, 0, 1).empty());
}

TEST(ButtonGroupLayout, ArrowsMoveAcrossColumnsAndWithinThem)
{
    // Five buttons in two rows: columns {0, 1}, {2, 3} and {4}.
    struct Case {
        int from;
        WORD key;
        int to;
    } cases[] = {
        {0, VK_DOWN, 1}, {1, VK_DOWN, -1}, {4, VK_DOWN, -1}, {4, VK_UP, -1},  {1, VK_UP, 0},
        {4, VK_LEFT, 2}, {0, VK_LEFT, -1}, {0, VK_RIGHT, 2}, {2, VK_RIGHT, 4}, {3, VK_RIGHT, -1},
        {0, VK_HOME, -1}, {7, VK_DOWN, -1}, {-1, VK_DOWN, -1},
    };
    for (const Case& k : cases) EXPECT_EQ(ButtonGroupArrowTarget(k.from, k.key, 5, 2), k.to) << k.from << " " << k.key;
}

TEST(ButtonGroupItems, AssignCopiesCaptionEnablingAndTag)
{
    TcxButtonGroupItems items(nullptr, ItemClassOf<TcxButtonGroupItem>());
    TcxButtonGroupItem* a = items.Add();
    a->SetCaption("方位角");
    a->SetEnabled(false);
    a->SetTag(7);
    TcxButtonGroupItem* b = items.Add();
    EXPECT_TRUE(b->GetEnabled());   // enabled when made
    b->Assign(a);
    EXPECT_EQ(items.GetCaption(1), "方位角");
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(b->GetTag(), 7);
}

}  // namespace

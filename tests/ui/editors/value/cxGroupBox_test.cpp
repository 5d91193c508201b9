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

// ---- the group box window --------------------------------------------------------------

#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"

namespace group_box_window_test {

class GroupBoxWindowTest : public ValueEditTest {
protected:
    TcxGroupBox* NewGroupBox(const String& Caption)
    {
        Form->SetBounds(100, 100, 420, 240);
        auto* G = new TcxGroupBox(Form);
        G->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        G->SetParent(Form);
        G->SetBounds(10, 10, 185, 105);
        G->SetText(Caption);
        ProcessPendingMessages();
        return G;
    }
    static int CaptionHeight(TcxGroupBox* G) { return G->GetCaptionTextHeight(); }
};

TEST_F(GroupBoxWindowTest, TheCaptionSitsOnItsSideAndChildrenKeepClearOfIt)
{
    TcxGroupBox* G = NewGroupBox("数据&格式");
    const int t = CaptionHeight(G);
    G->SetAlignment(alCenterCenter);
    ProcessPendingMessages();
    // With the caption in the middle every side keeps only the frame.
    const TRect Frame = G->GetViewInfo()->InnerControlRect;
    const int b = Frame.left;
    ASSERT_GT(b, 0);
    EXPECT_EQ(Frame, TRect(b, b, 185 - b, 105 - b));

    struct Case {
        TcxCaptionAlignment alignment;
        TRect client;       // the children's area
        int orientation;    // of the caption font, tenths of a degree
        const char* text;   // the caption as drawn
    } cases[] = {
        {alTopLeft, TRect(b, t + 3, 185 - b, 105 - b), 0, "数据&格式"},
        {alBottomRight, TRect(b, b, 185 - b, 105 - t - 3), 0, "数据&格式"},
        {alLeftTop, TRect(t + 3, b, 185 - b, 105 - b), 900, "数据格式"},
        {alRightCenter, TRect(b, b, 185 - t - 3, 105 - b), 2700, "数据格式"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.alignment);
        G->SetAlignment(k.alignment);
        ProcessPendingMessages();
        auto* V = static_cast<TcxGroupBoxViewInfo*>(G->GetViewInfo());
        EXPECT_EQ(V->InnerControlRect, k.client);
        EXPECT_EQ(G->GetCaptionFont()->GetOrientation(), k.orientation);
        EXPECT_EQ(G->GetCaptionText(), k.text);
        EXPECT_EQ(V->CaptionRect, GroupBoxCaptionRect(k.alignment, 185, 105, G->MeasureCaption(), false));
        // A child aligned to the client fills the children's area.
    }
    auto* Child = new TEdit(Form);
    Child->SetParent(G);
    Child->SetAlign(alClient);
    ProcessPendingMessages();
    EXPECT_EQ(Child->GetBoundsRect(), cases[3].client);
}

// The first row from the top (or the bottom) of column X in the frame's
// dark colour; -1 when there is none.
int ShadowRow(TWinControl* Control, int X, bool FromTop)
{
    const COLORREF Shadow = ColorToRGB(clBtnShadow);
    for (int i = 0; i < Control->GetHeight(); ++i) {
        const int y = FromTop ? i : Control->GetHeight() - 1 - i;
        if (ShownPixel(Control, X, y) == Shadow) return y;
    }
    return -1;
}

TEST_F(GroupBoxWindowTest, TheFrameBreaksForTheCaptionOnlyWhereThereIsOne)
{
    TcxGroupBox* Captioned = NewGroupBox(" 数据格式 ");
    TcxGroupBox* Bare = NewGroupBox("");
    Bare->SetLeft(200);
    ProcessPendingMessages();
    const int t = CaptionHeight(Captioned);
    const COLORREF Shadow = ColorToRGB(clBtnShadow);

    // The top line runs through the caption's band, left and right of the
    // caption, and not under the caption's leading space.
    const int Line = ShadowRow(Captioned, 180, true);
    EXPECT_GT(Line, 0);
    EXPECT_LT(Line, t);
    EXPECT_EQ(ShadowRow(Captioned, 4, true), Line);
    EXPECT_NE(ShownPixel(Captioned, 9, Line), Shadow);
    // Without a caption the line runs whole, at the same height.
    EXPECT_EQ(ShadowRow(Bare, 180, true), Line);
    for (int x : {4, 9, 60}) EXPECT_EQ(ShownPixel(Bare, x, Line), Shadow) << x;

    // A bottom caption takes the bottom line up into its band.
    Captioned->SetAlignment(alBottomLeft);
    ProcessPendingMessages();
    const int Bottom = ShadowRow(Captioned, 180, false);
    EXPECT_GT(Bottom, 105 - 2 - t);
    EXPECT_NE(ShownPixel(Captioned, 9, Bottom), Shadow);
    EXPECT_LT(Bottom, ShadowRow(Bare, 180, false));
    EXPECT_EQ(ShadowRow(Captioned, 4, false), Bottom);
}

}  // namespace group_box_window_test

// The filter control under the mouse: hot buttons and the hand cursor,
// clicks that focus and activate a part, and the look without a link.
#include "ui/grid/filter/cxFilterControl.h"

#include "platform/win/Input.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"

namespace {

using namespace cxFilterControlRows;
using filtertest::TTestView;

// The tests take rectangles from the control's layout, turn their middles into screen points for
// the mouse, let messages run, and then check hot state, focus and rows. SetUp leaves the control
// without a link, so that its disabled look can be tested; the other tests link the view
// themselves. The level line tests further down reuse this form and view but read the pixels shown
// on screen. Layout rectangles are valid only after pending messages or RecalculateLayout have
// brought them up to date.
class FilterControlMouseTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        Form = ShowForm();
        View = std::make_unique<TTestView>();
        View->AddColumn("甲", 0, IntegerType());
        Control = new TcxFilterControl(Form);
        Control->SetParent(Form);
        Control->SetBounds(0, 0, 300, 200);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The control goes with its form, before the view it may be linked to.
        delete Form;
        View.reset();
        FilterHelpersTest::TearDown();
    }
    // Layout rectangles are in client coordinates while the mouse needs screen ones. A rectangle
    // (10, 20, 30, 40) gives the client point (20, 30), which is then converted.
    POINT Middle(const TRect& R)
    {
        const TPoint P = Control->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
        return POINT{P.x, P.y};
    }
    void ClickAt(const TRect& R)
    {
        Input::Click(TInputButton::Left, Middle(R));
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
    std::unique_ptr<TTestView> View;
    TcxFilterControl* Control = nullptr;
};

TEST_F(FilterControlMouseTest, WithoutLinkEverythingIsDisabledAndFocusFramesTheClient)
{
    Control->SetFocus();
    ProcessPendingMessages();
    TcxFilterControlViewInfo* ViewInfo = Control->GetViewInfo();
    EXPECT_FALSE(ViewInfo->PartsEnabled);
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsDisabled);
    EXPECT_EQ(ViewInfo->AddConditionState, cxbsDisabled);
    TRect Client;
    Control->GetClientBounds(Client);
    // The focus frame lies 2 pixels inside the client area on each side: (0, 0, 300, 200) would
    // give (2, 2, 298, 198).
    InflateRect(&Client, -2, -2);
    EXPECT_EQ(ViewInfo->FocusRect, Client);
    // A click on the add-condition button adds nothing.
    ClickAt(ViewInfo->AddConditionBounds);
    // The one row is the root, which is there even without a link.
    EXPECT_EQ(Control->GetRowCount(), 1);
}

TEST_F(FilterControlMouseTest, HoveredRowButtonIsHotWithTheHandCursor)
{
    Control->SetLinkComponent(View.get());
    ProcessPendingMessages();
    // Read after the messages have run, so that it reflects the linked layout.
    const TRect Button = Control->GetRoot()->ButtonBounds;
    Input::MouseMove(Middle(Button));
    ProcessPendingMessages();
    EXPECT_EQ(Control->GetHotInfo().Part, fcpRowButton);
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsHot);
    EXPECT_EQ(Control->GetCursor(), crHandPoint);
    // Over the caption "<根>", which is no part: the default cursor.
    Input::MouseMove(Middle(Control->GetRoot()->CaptionBounds));
    ProcessPendingMessages();
    EXPECT_EQ(Control->GetHotInfo().Part, fcpNone);
    // Moving off the button must also undo its hot state, not just change the hot part.
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsNormal);
    EXPECT_EQ(Control->GetCursor(), crDefault);
}

TEST_F(FilterControlMouseTest, ClicksFocusAndActivateParts)
{
    Control->SetLinkComponent(View.get());
    ProcessPendingMessages();
    ClickAt(Control->GetViewInfo()->AddConditionBounds);
    // The root and the condition just added.
    ASSERT_EQ(Control->GetRowCount(), 2);
    TcxConditionViewInfo* C = Control->GetFocusedCondition();
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(Control->GetFocusedInfo().Part, fcpItem);
    // A new condition starts on the view's first column.
    EXPECT_EQ(C->ItemText, "甲");

    // An IN list's "+" adds a value; once switched to blank, the place
    // where it stood does nothing.
    C->SetOperator(coInList);
    // The operator decides how many values the row holds, so the values are adjusted after it, and
    // the layout is recalculated before the bounds of "+" are read.
    C->AdjustValueCount(true);
    Control->RecalculateLayout();
    // A copy, not a reference: it keeps the old place of "+" for the last click, after the layout
    // has emptied the real bounds.
    const TRect Plus = C->GetValues()->AddButtonBounds;
    // An empty rectangle would send the click to some unrelated point.
    ASSERT_FALSE(IsRectEmpty(&Plus));
    ClickAt(Plus);
    // The list had one value; the click adds the second and focuses it, hence index 1 below.
    EXPECT_EQ(C->GetValues()->GetCount(), 2);
    EXPECT_EQ(Control->GetFocusedInfo().Part, fcpValue);
    EXPECT_EQ(Control->GetFocusedInfo().ValueIndex, 1);
    C->SetOperator(coBlank);
    C->AdjustValueCount(true);
    Control->RecalculateLayout();
    EXPECT_TRUE(IsRectEmpty(&C->GetValues()->AddButtonBounds));
    ClickAt(Plus);
    // Going to blank cut the two values back to one, and the click on the old place added none.
    EXPECT_EQ(C->GetValues()->GetCount(), 1);
    EXPECT_NE(Control->GetFocusedInfo().Part, fcpAddValue);
}

}  // namespace

namespace {

// Dotted level lines: a light and a dark pixel in turn, so of two pixels one
// above the other exactly one is dark where a line runs.
class FilterLevelLinesTest : public FilterControlMouseTest {
protected:
    // Checking Y and Y + 1 makes the answer independent of which pixel the dots start on. It suits
    // vertical lines only; the horizontal piece is probed with two neighbouring X values instead.
    bool LineAt(int X, int Y)
    {
        const COLORREF Dark = ColorToRGB(cl3DDkShadow);
        return ShownPixel(Control, X, Y) == Dark || ShownPixel(Control, X, Y + 1) == Dark;
    }
};

TEST_F(FilterLevelLinesTest, NonLastChildrenContinueDownToTheirSibling)
{
    // root: group G (one condition C1), then condition C2.
    TcxFilterCriteriaItemList* Root = View->Criteria.GetRoot();
    // AddItemList returns the new group, so C1 goes inside it, while C2 is added to the root and
    // becomes the group's sibling.
    Root->AddItemList(jkOr)->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(1)), "1");
    Root->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(2)), "2");
    Control->SetLinkComponent(View.get());
    ProcessPendingMessages();
    ASSERT_EQ(Control->GetRowCount(), 4);
    // Rows run depth first, a group before its children: root, G, C1, C2.
    TcxCustomRowViewInfo* G = Control->GetRow(1);
    TcxCustomRowViewInfo* C1 = Control->GetRow(2);
    TcxCustomRowViewInfo* C2 = Control->GetRow(3);
    const int H = Control->GetViewInfo()->RowHeight / 2;
    const int W = G->ButtonBounds.right - G->ButtonBounds.left;
    // The vertical line of the root's children runs under the middle of the root's button. The
    // width comes from G's button, so both are taken to be equally wide: left 10 and width 15 give
    // X = 17.
    const int X = Control->GetRoot()->ButtonBounds.left + W / 2;

    struct Probe {
        const char* Where;
        int Y;
        bool Line;
    };
    // The probes stay clear of the row's middle, where the horizontal piece branches off. With a
    // row height of 20, H is 10 and the lower probes sit 12 pixels below the row's top.
    const Probe Probes[] = {
        {"G above its middle", G->RowBounds.top + 1, true},
        {"G below its middle: C2 follows", G->RowBounds.top + H + 2, true},
        {"C1 through the root's line: G is not last", C1->RowBounds.top + 1, true},
        {"C2 above its middle", C2->RowBounds.top + 1, true},
        {"C2 below its middle: last child", C2->RowBounds.top + H + 2, false},
    };
    // The pass with lines hidden expects no dark pixel at any probe, which shows that the dark
    // pixels of the first pass belong to the level lines.
    for (bool Shown : {true, false}) {
        Control->SetShowLevelLines(Shown);
        Control->Invalidate();
        ProcessPendingMessages();
        for (const Probe& P : Probes) EXPECT_EQ(LineAt(X, P.Y), P.Line && Shown) << P.Where << " shown " << Shown;
    }
    // G's horizontal piece reaches to 3 pixels before its button.
    Control->SetShowLevelLines(true);
    Control->Invalidate();
    ProcessPendingMessages();
    const COLORREF Dark = ColorToRGB(cl3DDkShadow);
    const int Y = G->RowBounds.top + H;
    // Of two neighbouring pixels one must be dark, whichever the dots start on. With the button's
    // left edge at 40, that is 36 or 35, while 38 lies in the gap and must not be dark.
    EXPECT_TRUE(ShownPixel(Control, G->ButtonBounds.left - 4, Y) == Dark ||
                ShownPixel(Control, G->ButtonBounds.left - 5, Y) == Dark);
    EXPECT_NE(ShownPixel(Control, G->ButtonBounds.left - 2, Y), Dark);
}

}  // namespace

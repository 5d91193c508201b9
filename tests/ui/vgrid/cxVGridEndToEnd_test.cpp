// A grid built in code the way the borehole window builds its record header,
// driven only by posted clicks, keys and an input-method commit, read back
// through the rows' values and looked at in its headless picture.

#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "platform/win/Presenter.h"
#include "tests/ui/vgrid/BoreholeHeaderGrid.h"
#include "tests/ui/vgrid/VGridTestSupport.h"
#include "ui/editors/text/cxTextEdit.h"

using namespace vgridtest;

namespace {

class VGridEndToEndTest : public VGridTest, protected BoreholeHeader {
protected:
    void SetUp() override
    {
        VGridTest::SetUp();
        Build(Grid, Form);
        ProcessPendingMessages();
    }
    void Click(const TPoint& P)
    {
        const TPoint S = Grid->ClientToScreen(P);
        Input::Click(TInputButton::Left, POINT{S.x, S.y});
        ProcessPendingMessages();
    }
    void ClickValue(TcxEditorRowProperties* P) { Click(ValuePoint(P)); }
    void Key(int Vk)
    {
        Input::KeyPress(Vk);
        ProcessPendingMessages();
    }
    COLORREF Pixel(int X, int Y) { return GetScreenPixel(Grid->GetHandle(), X, Y); }
    // Pixels of R that differ from Colour.
    int OffColour(const TRect& R, COLORREF Colour)
    {
        int Count = 0;
        for (int Y = R.top; Y < R.bottom; ++Y)
            for (int X = R.left; X < R.right; ++X) Count += Pixel(X, Y) != Colour;
        return Count;
    }
    // Pixels of R dark enough to be text or a mark.
    int Dark(const TRect& R)
    {
        int Count = 0;
        for (int Y = R.top; Y < R.bottom; ++Y)
            for (int X = R.left; X < R.right; ++X) {
                const COLORREF C = Pixel(X, Y);
                Count += GetRValue(C) + GetGValue(C) + GetBValue(C) < 240;
            }
        return Count;
    }
    void Repaint()
    {
        Grid->Invalidate();
        ProcessPendingMessages();
    }
    // The text the value cell of P shows.
    String ShownText(TcxEditorRowProperties* P)
    {
        TcxCustomRowViewInfo* Row = Grid->GetVgViewInfo()->FindRowViewInfo(RowOf(P));
        if (!Row || !Row->ValuesInfo || Row->ValuesInfo->GetCount() == 0) return "(not drawn)";
        auto* Text = dynamic_cast<TcxCustomTextEditViewInfo*>(Row->ValuesInfo->GetItem(0)->EditViewInfo.get());
        return Text ? Text->Text : "(no text)";
    }
};

TEST_F(VGridEndToEndTest, FilledInByTheUserAndReadBack)
{
    // Defaults as the window sets them.
    EXPECT_EQ(Altitude->GetValue().AsDouble(), 300.0);
    EXPECT_EQ(ShownText(Altitude), "300.00");
    EXPECT_EQ(VarToStr(Scale->GetValue()), "1:100");
    EXPECT_TRUE(VarIsEmpty(Number->GetValue()) || VarToStr(Number->GetValue()).empty());

    // The number comes in through the input method.
    ClickValue(Number);
    ASSERT_TRUE(Grid->GetController()->IsEditing());
    Input::ImeCommit("钻孔一号");
    ProcessPendingMessages();
    Key(VK_RETURN);
    EXPECT_EQ(VarToStr(Number->GetValue()), "钻孔一号");

    // The altitude typed over the selected default.
    ClickValue(Altitude);
    Input::Type("12.5");
    ProcessPendingMessages();
    Key(VK_RETURN);
    EXPECT_EQ(Altitude->GetValue().AsDouble(), 12.5);
    EXPECT_EQ(ShownText(Altitude), "12.50");

    // The scale taken from its list: the button opens the list, Down moves to
    // the next entry, Enter takes it and Enter again stores it.
    ClickValue(Scale);
    ASSERT_TRUE(Grid->GetController()->IsEditing());
    Click(ScaleButtonPoint());
    Key(VK_DOWN);
    Key(VK_RETURN);
    Key(VK_RETURN);
    EXPECT_EQ(VarToStr(Scale->GetValue()), "1:200");

    // A click on the check box clears it; leaving the row stores it.
    ClickValue(Rock);
    Click(CaptionPoint(Number));
    EXPECT_FALSE(Rock->GetValue().AsBoolean());

    // Untouched rows keep nothing.
    EXPECT_TRUE(VarToStr(Water->GetValue()).empty());
    EXPECT_TRUE(VarToStr(Begun->GetValue()).empty());
    EXPECT_EQ(Grid->GetFocusedRow(), RowOf(Number));
}

TEST_F(VGridEndToEndTest, PaintedAtNamedPlaces)
{
    Grid->SetFocus();
    ProcessPendingMessages();
    Scale->SetValue(Variant(String("1:200")));
    Grid->SetFocusedRow(RowOf(Scale));
    Repaint();
    const TRect ScaleHeader = HeaderRect(Scale), ScaleValue = ValueRect(Scale), WaterValue = ValueRect(Water);
    const COLORREF Content = Pixel(WaterValue.left + 4, WaterValue.top + 2);
    // The focused row's header takes the Selection style's colour.
    EXPECT_EQ(Pixel(ScaleHeader.right - 3, ScaleHeader.top + 2), ColorToRGB(SelectionColour));
    EXPECT_NE(Pixel(HeaderRect(Water).right - 3, HeaderRect(Water).top + 2), ColorToRGB(SelectionColour));
    // The combo box button shows at the right end of the focused row only.
    const TRect ScaleButton{ScaleValue.right - 14, ScaleValue.top + 2, ScaleValue.right - 2, ScaleValue.bottom - 2};
    const TRect WaterButton{WaterValue.right - 14, WaterValue.top + 2, WaterValue.right - 2, WaterValue.bottom - 2};
    EXPECT_GT(OffColour(ScaleButton, Content), 20);
    EXPECT_EQ(OffColour(WaterButton, Content), 0);
    // A dotted rectangle frames the focused value: its top edge between the
    // text and the button alternates, the unfocused value's does not.
    const TRect ScaleShown = DisplayRect(Scale), WaterShown = DisplayRect(Water);
    EXPECT_GT(OffColour(TRect{ScaleShown.left + 60, ScaleShown.top, ScaleShown.right - 20, ScaleShown.top + 1}, Content),
              20);
    EXPECT_EQ(OffColour(TRect{WaterShown.left + 60, WaterShown.top, WaterShown.right - 20, WaterShown.top + 1}, Content),
              0);
    // "1:200" is written inside its cell, left of the button, and nothing
    // past the text's width.
    const TRect ScaleText{ScaleValue.left + 2, ScaleValue.top + 3, ScaleValue.left + 40, ScaleValue.bottom - 3};
    const TRect PastText{ScaleValue.left + 60, ScaleValue.top + 3, ScaleValue.right - 20, ScaleValue.bottom - 3};
    EXPECT_GT(Dark(ScaleText), 20);
    EXPECT_EQ(Dark(PastText), 0);
    // The check box shows its mark while checked, and not once cleared.
    const TRect RockValue = ValueRect(Rock);
    const int Middle = (RockValue.left + RockValue.right) / 2;
    const TRect Box{Middle - 8, RockValue.top + 2, Middle + 8, RockValue.bottom - 2};
    const int Checked = Dark(Box);
    Rock->SetValue(Variant(false));
    Repaint();
    EXPECT_GT(Checked, Dark(Box) + 5);
}

}  // namespace

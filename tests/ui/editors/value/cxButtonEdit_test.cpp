// The button edit: one ellipsis button from the start, clicked by the mouse
// or, when it is the default button, by Ctrl+Enter.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/value/cxButtonEdit.h"

namespace button_edit_test {

class ButtonEditTest : public TextEditTest {
protected:
    TcxButtonEdit* NewButtonEdit()
    {
        TForm* Form = ShowForm();
        auto* E = NewTextEdit<TcxButtonEdit>(Form);
        E->GetProperties()->OnButtonClick = [this](TObject*, int Index) { Clicks.push_back(Index); };
        Focus(E);
        return E;
    }
    std::vector<int> Clicks;
};

TEST_F(ButtonEditTest, ItsEllipsisButtonClicksWithTheMouseOrAsTheDefaultButton)
{
    TcxButtonEdit* E = NewButtonEdit();
    TcxEditButtons* Buttons = E->GetProperties()->GetButtons();
    ASSERT_EQ(Buttons->GetCount(), 1);
    EXPECT_EQ(static_cast<TcxEditButton*>(Buttons->GetItem(0))->GetKind(), bkEllipsis);

    ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
    const TRect b = E->GetViewInfo()->ButtonsInfo[0]->Bounds;
    const TPoint at = E->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Input::MouseMove(at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_EQ(Clicks, (std::vector<int>{0}));

    // Ctrl+Enter clicks only a default button; otherwise it is an ordinary key.
    for (bool isDefault : {false, true}) {
        SCOPED_TRACE(isDefault);
        Clicks.clear();
        static_cast<TcxEditButton*>(Buttons->GetItem(0))->SetDefault(isDefault);
        PressWithCtrl(VK_RETURN);
        EXPECT_EQ(Clicks, isDefault ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(ButtonEditTest, ItKeepsTheStyleOfItsButtons)
{
    TcxButtonEdit* E = NewButtonEdit();
    const TcxContainerStyleValues Hidden = E->GetHiddenStyleValues();
    EXPECT_TRUE(Hidden.Contains(svPopupBorderStyle));
    EXPECT_FALSE(Hidden.Contains(svButtonStyle));
    EXPECT_FALSE(Hidden.Contains(svButtonTransparency));
}

}  // namespace button_edit_test

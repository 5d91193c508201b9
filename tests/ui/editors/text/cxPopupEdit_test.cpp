// The popup edit: a control of the form lent to the popup and given back
// as it was, the refused circular loan, an editor freed while lending, and
// a character typed into the closed editor arriving whole in the popup.
#include <gtest/gtest.h>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/text/cxPopupEdit.h"

namespace {

class PopupEditTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        form = ShowForm();
        holder = new TPanel(form);
        holder->SetParent(form);
        holder->SetBounds(0, 0, 300, 60);
        edit = new TcxPopupEdit(form);
        edit->SetParent(holder);
        edit->SetBounds(10, 10, 150, 21);
        edit->GetPopupWindow()->OwnMessageLoop = false;
        lent = new TPanel(form);
        lent->SetParent(form);
        lent->SetBounds(20, 100, 130, 70);
        lent->SetAlign(alBottom);
        lent->SetVisible(false);
        savedBounds = lent->GetBoundsRect();
        ProcessPendingMessages();
    }
    void Open()
    {
        edit->SetDroppedDown(true);
        ProcessPendingMessages();
    }
    // The lent panel is back on the form as it was.
    void ExpectHome()
    {
        EXPECT_EQ(lent->GetParent(), form);
        EXPECT_EQ(lent->GetAlign(), alBottom);
        EXPECT_EQ(lent->GetBoundsRect(), savedBounds);
        EXPECT_FALSE(lent->GetVisible());
    }
    TForm* form = nullptr;
    TPanel* holder = nullptr;
    TcxPopupEdit* edit = nullptr;
    TPanel* lent = nullptr;
    TRect savedBounds;
};

// Lent, the hidden panel shows filling the popup; given back it is hidden
// at its old place, even when the settings changed while it was lent.
TEST_F(PopupEditTest, TheLentControlGoesBackAsItWas)
{
    auto* p = static_cast<TcxPopupEditProperties*>(edit->GetProperties());
    p->SetPopupControl(lent);
    savedBounds = lent->GetBoundsRect();
    for (bool changeWhileOpen : {false, true}) {
        SCOPED_TRACE(changeWhileOpen);
        Open();
        ASSERT_TRUE(edit->GetDroppedDown());
        EXPECT_EQ(lent->GetParent(), edit->GetPopupWindow());
        EXPECT_TRUE(lent->GetVisible());
        EXPECT_EQ(lent->GetAlign(), alClient);
        EXPECT_EQ(lent->GetBoundsRect(), edit->GetPopupWindow()->GetEditViewInfo()->ClientRect);
        // Its own size, with the frame around it.
        const TRect extent = edit->GetPopupWindow()->GetEditViewInfo()->GetClientExtent();
        EXPECT_EQ(edit->GetPopupWindow()->GetWidth(),
                  std::max(static_cast<int>(savedBounds.right - savedBounds.left + extent.left + extent.right), 100));
        EXPECT_EQ(edit->GetPopupWindow()->GetHeight(),
                  std::max(static_cast<int>(savedBounds.bottom - savedBounds.top + extent.top + extent.bottom), 100));
        if (changeWhileOpen) {
            p->SetPopupClientEdge(!p->GetPopupClientEdge());
            ProcessPendingMessages();
            EXPECT_EQ(lent->GetParent(), edit->GetPopupWindow());
        }
        edit->SetDroppedDown(false);
        ProcessPendingMessages();
        EXPECT_FALSE(edit->GetDroppedDown());
        ExpectHome();
    }
}

// The popup runs its own message loop; a button of the lent control that
// gives the popup a modal result closes it with that result's reason.
TEST_F(PopupEditTest, AModalResultInTheLentControlClosesWithItsReason)
{
    std::vector<PopupCloseReason> reasons;
    auto* p = static_cast<TcxPopupEditProperties*>(edit->GetProperties());
    p->OnClosePopup = [&](TObject*, int reason) { reasons.push_back(static_cast<PopupCloseReason>(reason)); };
    p->SetPopupControl(lent);
    auto* ok = new TButton(lent);
    ok->SetParent(lent);
    ok->SetBounds(5, 5, 60, 24);
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(lent);
    cancel->SetParent(lent);
    cancel->SetBounds(70, 5, 60, 24);
    cancel->ModalResult = mrCancel;
    edit->GetPopupWindow()->OwnMessageLoop = true;
    for (TButton* button : {ok, cancel}) {
        edit->SetDroppedDown(true);
        // The popup is placed before it shows: the click waits in the queue.
        Input::Click(TInputButton::Left, button->ClientToScreen(TPoint{10, 10}));
        ProcessPendingMessages();
        EXPECT_FALSE(edit->GetDroppedDown());
        ExpectHome();
    }
    EXPECT_EQ(reasons, (std::vector<PopupCloseReason>{pcrAccept, pcrCancel}));
}

TEST_F(PopupEditTest, ALoanThatWouldHoldTheEditorIsRefused)
{
    auto* p = static_cast<TcxPopupEditProperties*>(edit->GetProperties());
    for (TControl* control : {static_cast<TControl*>(holder), static_cast<TControl*>(edit),
                              static_cast<TControl*>(form), static_cast<TControl*>(edit->GetPopupWindow())}) {
        p->SetPopupControl(control);
        const TRect bounds = control->GetBoundsRect();
        TWinControl* parent = control->GetParent();
        try {
            edit->SetDroppedDown(true);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "不允许循环引用");
        }
        ProcessPendingMessages();
        EXPECT_FALSE(edit->GetDroppedDown());
        EXPECT_FALSE(edit->IsPopupInitialized());
        EXPECT_EQ(control->GetParent(), parent);
        EXPECT_EQ(control->GetBoundsRect(), bounds);
    }
}

TEST_F(PopupEditTest, AnEditorFreedWhileLendingGivesTheControlBack)
{
    static_cast<TcxPopupEditProperties*>(edit->GetProperties())->SetPopupControl(lent);
    Open();
    ASSERT_EQ(lent->GetParent(), edit->GetPopupWindow());
    delete edit;
    ProcessPendingMessages();
    ExpectHome();
    EXPECT_EQ(GetVisiblePopupCount(), 0);
}

// Without a control, or once it is freed, nothing opens.
TEST_F(PopupEditTest, WithoutAControlNothingOpens)
{
    auto* p = static_cast<TcxPopupEditProperties*>(edit->GetProperties());
    int inits = 0, dones = 0;
    p->OnInitPopup = [&](TObject*) { ++inits; };
    p->OnDonePopup = [&](TObject*) { ++dones; };
    edit->SetFocus();
    Input::KeyPress(VK_F4);
    ProcessPendingMessages();
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(dones, 1);
    p->SetPopupControl(lent);
    delete lent;
    lent = nullptr;
    EXPECT_EQ(p->GetPopupControl(), nullptr);
    Input::KeyPress(VK_F4);
    ProcessPendingMessages();
    EXPECT_FALSE(edit->GetDroppedDown());
}

// A character typed into the closed editor opens the popup and arrives, a
// whole code point, in the lent control that has the focus there.
TEST_F(PopupEditTest, ACharacterTypedIntoTheClosedEditorArrivesWhole)
{
    auto* box = new TEdit(form);
    box->SetParent(form);
    box->SetBounds(10, 200, 100, 21);
    box->SetVisible(false);
    static_cast<TcxPopupEditProperties*>(edit->GetProperties())->SetPopupControl(box);
    edit->SetFocus();
    ProcessPendingMessages();
    Input::Type("粉");
    ProcessPendingMessages();
    ASSERT_TRUE(edit->GetDroppedDown());
    EXPECT_EQ(box->GetText(), "粉");
    Input::Type("土𠀀");
    ProcessPendingMessages();
    EXPECT_EQ(box->GetText(), "粉土𠀀");
}

}  // namespace

// The older text editor: its menu of editing commands, redo, the character
// case it keeps and the selected text however wide its characters are.
#include <gtest/gtest.h>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/extra/oldedit/OldEditFixture.h"
#include "ui/extra/oldedit/dxInplaceEdit.h"

namespace {

class DxTextEditTest : public OldEditorsTest {
protected:
    void SetUp() override
    {
        OldEditorsTest::SetUp();
        form->SetBounds(100, 100, 300, 200);
        edit = new TCustomdxEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 200, 21);
        form->Show();
        edit->SetFocus();
        ProcessPendingMessages();
        Clipboard()->Clear();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        OldEditorsTest::TearDown();
    }
    // Right-clicks the editor; the menu's items as enabled when it showed,
    // in order, and the item chosen by its tag (0 for none).
    std::vector<bool> RightClick(intptr_t Choose = 0)
    {
        std::vector<bool> enabled;
        bool shown = false;
        SetModalHook([&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Kind, "menu");
            shown = true;
            TMenuItem* root = edit->GetEditMenu()->GetItems();
            int answer = -1;
            for (int i = 0; i < root->GetCount(); ++i) {
                if (root->GetItem(i)->IsLine()) continue;
                enabled.push_back(root->GetItem(i)->GetEnabled());
                if (root->GetItem(i)->Tag == Choose) answer = static_cast<int>(root->GetItem(i)->GetCommand());
            }
            return answer;
        });
        POINT p{20, 10};
        ClientToScreen(edit->GetHandle(), &p);
        Input::Click(TInputButton::Right, p);
        ProcessPendingMessages();
        SetModalHook(nullptr);
        if (!shown) return {};
        return enabled;
    }
    TCustomdxEdit* edit = nullptr;
};

// Undo, Redo, Cut, Copy, Paste, Delete, Select All.
using Enabled = std::vector<bool>;

TEST_F(DxTextEditTest, TheMenuOffersWhatTheTextAndClipboardAllow)
{
    EXPECT_EQ(RightClick(), (Enabled{false, false, false, false, false, false, false}));

    Input::Type("钻孔");
    ProcessPendingMessages();
    edit->SetSelStart(0);
    edit->SetSelLength(1);
    Clipboard()->SetAsText("ZK1");
    EXPECT_EQ(RightClick(), (Enabled{true, false, true, true, true, true, true}));

    // Select All, then nothing is left to select.
    RightClick(-7);
    EXPECT_EQ(edit->GetSelLength(), 2);
    EXPECT_EQ(RightClick(), (Enabled{true, false, true, true, true, true, false}));

    // With a password character nothing leaves by cut or copy.
    edit->SetPasswordChar(U'*');
    EXPECT_EQ(RightClick(), (Enabled{true, false, false, false, true, true, false}));
    edit->SetPasswordChar(0);

    // Read-only: only undo, copy and select-all stay.
    edit->SetReadOnly(true);
    edit->SetSelLength(1);
    EXPECT_EQ(RightClick(), (Enabled{true, false, false, true, false, false, true}));
}

TEST_F(DxTextEditTest, CommandsRunFromTheMenuAndRedoTakesBackAnUndo)
{
    Input::Type("高程");
    ProcessPendingMessages();
    RightClick(-1);   // undo the typing
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(RightClick(), (Enabled{true, true, false, false, false, false, false}));
    RightClick(-2);   // redo
    EXPECT_EQ(edit->GetText(), "高程");
    EXPECT_EQ(SendMessage(edit->GetHandle(), EM_CANREDO, 0, 0), 0);
    RightClick(-7);
    RightClick(-3);   // cut
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(Clipboard()->GetAsText(), "高程");
    RightClick(-5);   // paste
    EXPECT_EQ(edit->GetText(), "高程");
    RightClick(-7);
    RightClick(-6);   // delete
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(DxTextEditTest, NoMenuWhereTheEditorOrItsFormHasOne)
{
    auto* own = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("其它");
    own->GetItems()->Add(item);
    std::vector<String> shown;
    SetModalHook([&](const TModalLoopInfo& info) {
        shown.push_back(info.Text);
        return -1;
    });
    for (TControl* holder : {static_cast<TControl*>(edit), static_cast<TControl*>(form)}) {
        holder->SetPopupMenu(own);
        POINT p{20, 10};
        ClientToScreen(edit->GetHandle(), &p);
        Input::Click(TInputButton::Right, p);
        ProcessPendingMessages();
        holder->SetPopupMenu(nullptr);
    }
    EXPECT_EQ(shown, (std::vector<String>{"其它", "其它"}));
}

TEST_F(DxTextEditTest, UpperCaseKeepsTheSelectionAndTheModifiedState)
{
    edit->SetCharCase(ecUpperCase);
    Input::Type("zk");
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "ZK");
    edit->SetText("zk12b");
    EXPECT_EQ(edit->GetText(), "ZK12B");
    edit->SetModified(false);
    edit->SetCharCase(ecNormal);
    edit->SetText("abc");
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    edit->SetModified(true);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->GetText(), "ABC");
    EXPECT_EQ(edit->GetSelStart(), 1);
    EXPECT_EQ(edit->GetSelLength(), 1);
    EXPECT_TRUE(edit->GetModified());
    EXPECT_EQ(changes, 0);   // a turn of case is no change of the user's
}

TEST_F(DxTextEditTest, TheSelectedTextReadsBackWholeInAnyScript)
{
    const String text = "剖面线ZK12钻孔深度" + String(3000, 'x') + "结束";
    edit->SetText(text);
    CHARRANGE all{0, -1};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    String selected;
    edit->GetSelText(selected);
    EXPECT_EQ(selected, text);
    CHARRANGE part{3, 7};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));
    edit->GetSelText(selected);
    EXPECT_EQ(selected, "ZK12");
    CHARRANGE got;
    SendMessage(edit->GetHandle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cpMin, 3);
    EXPECT_EQ(got.cpMax, 7);
    part = CHARRANGE{0, 5};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));
    char32_t buffer[3] = {};
    EXPECT_EQ(edit->GetSelTextBuf(buffer, 3), 3);
    EXPECT_EQ(std::u32string(buffer, 3), U"剖面线");
    EXPECT_EQ(SendMessage(edit->GetHandle(), EM_GETTEXTLENGTHEX, 0, 0), 3 + 4 + 4 + 3000 + 2);
}

}  // namespace

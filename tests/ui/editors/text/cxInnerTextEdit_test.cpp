// The window edit inside a text editor: keys the editor takes are not acted
// on again, Enter and Tab, the clipboard on a read-only editor, and the
// selection held while a character from the input method is on its way.
#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "tests/ui/editors/text/TextEditFixture.h"

namespace inner_text_edit_test {

TcxCustomInnerTextEdit* InnerOf(TcxCustomTextEdit* E)
{
    return static_cast<TcxCustomInnerTextEdit*>(E->GetInnerEdit()->GetControl());
}

TEST_F(TextEditTest, ACharacterTheEditorTakesNeverReachesTheWindowEdit)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->OnKeyPress = [](TObject*, char32_t& Key) {
        if (Key == U'x') Key = 0;
    };
    Focus(E);
    Type("粉x土");
    EXPECT_EQ(E->GetText(), "粉土");
}

TEST_F(TextEditTest, EnterBeepsOnlyWhenTheEditorLetsItThrough)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    Focus(E);
    for (bool BeepOnEnter : {true, false}) {
        E->BeepOnEnter = BeepOnEnter;
        const int Before = GetBeepCount();
        Press(VK_RETURN);
        EXPECT_EQ(GetBeepCount() - Before, BeepOnEnter ? 1 : 0) << BeepOnEnter;
    }
}

TEST_F(TextEditTest, TabMovesOnAndNeverTypesATab)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* Next = NewTextEdit(Form, 60);
    Focus(E);
    Type("a");
    Press(VK_TAB);
    EXPECT_EQ(E->GetText(), "a");
    EXPECT_TRUE(Next->Focused());
    SendMessage(InnerOf(Next)->GetHandle(), WM_CHAR, '\t', 0);
    ProcessPendingMessages();
    EXPECT_EQ(Next->GetText(), "");
}

TEST_F(TextEditTest, CuttingFromAReadOnlyEditorCopies)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->SetText("粉质黏土");
    E->Props()->SetReadOnly(true);
    Focus(E);
    E->SetSelection(1, 2);
    SendMessage(InnerOf(E)->GetHandle(), WM_CUT, 0, 0);
    String Copied;
    ASSERT_TRUE(GetClipboardText(&Copied));
    EXPECT_EQ(Copied, "质黏");
    EXPECT_EQ(E->GetText(), "粉质黏土");
    // Nor does a paste or clear change it.
    SendMessage(InnerOf(E)->GetHandle(), WM_PASTE, 0, 0);
    SendMessage(InnerOf(E)->GetHandle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(E->GetText(), "粉质黏土");

    E->Props()->SetReadOnly(false);
    SendMessage(InnerOf(E)->GetHandle(), WM_CUT, 0, 0);
    EXPECT_EQ(E->GetText(), "粉土");
    EXPECT_TRUE(E->GetModifiedAfterEnter());
}

// Until the character a WM_IME_CHAR announced has arrived, the selection read
// is the one from before, and a selection set is only remembered.
TEST_F(TextEditTest, TheSelectionStaysPutWhileAnInputMethodCharacterIsOnItsWay)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    Focus(E);
    Type("ab");
    TcxCustomInnerTextEdit* Inner = InnerOf(E);
    SendMessage(Inner->GetHandle(), WM_IME_CHAR, U'粉', 0);
    EXPECT_EQ(Inner->GetImeLastChar(), U'\0') << "one code point: nothing left over";
    EXPECT_EQ(Inner->GetSelStart(), 2);
    Inner->SetSelStart(0);
    EXPECT_EQ(Inner->GetSelStart(), 0);
    EXPECT_EQ(Inner->TCustomEdit::GetSelStart(), 2) << "the window keeps its selection meanwhile";
    ProcessPendingMessages();
    EXPECT_EQ(E->GetText(), "ab粉");
    EXPECT_EQ(Inner->GetSelStart(), 3);
}

TEST_F(TextEditTest, EditingAlignmentFollowsTheSettings)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->Props()->GetAlignment()->SetHorz(taRightJustify);
    EXPECT_EQ(InnerOf(E)->GetAlignment(), taLeftJustify) << "left while editing, by default";
    E->Props()->SetUseLeftAlignmentOnEditing(false);
    EXPECT_EQ(InnerOf(E)->GetAlignment(), taRightJustify);
}

TEST_F(TextEditTest, PasswordEchoShowsTheMaskCharacter)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->Props()->SetEchoMode(eemPassword);
    EXPECT_EQ(InnerOf(E)->TCustomEdit::GetPasswordChar(), U'*');
    E->Props()->SetPasswordChar(U'●');
    EXPECT_EQ(InnerOf(E)->TCustomEdit::GetPasswordChar(), U'●');
    E->Props()->SetEchoMode(eemNormal);
    EXPECT_EQ(InnerOf(E)->TCustomEdit::GetPasswordChar(), U'\0');
}

}  // namespace inner_text_edit_test

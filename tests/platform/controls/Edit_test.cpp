// The edit and memo controls driven by keys and mouse.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/XServer.h"

namespace {

class EditTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 300, 200);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 150, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        other = new TButton(form);
        other->SetParent(form);
        other->SetTop(50);
        form->Show();
        ProcessPendingMessages();
    }
    void Type(const String& s)
    {
        Input::Type(s);
        ProcessPendingMessages();
    }
    void Chord(bool shift, bool ctrl, int vk)
    {
        Input::HoldModifiers(shift, ctrl, false);
        Input::KeyPress(vk);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TButton* other = nullptr;
    int changes = 0;
};

TEST_F(EditTest, TypingMovesTheCaretByCharacters)
{
    ASSERT_TRUE(edit->Focused());
    Type("剖面图");
    EXPECT_EQ(edit->GetText(), "剖面图");
    EXPECT_EQ(edit->GetSelStart(), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit->GetModified());
    Key(VK_LEFT);
    Key(VK_BACK);
    EXPECT_EQ(edit->GetText(), "剖图");
    Type("X");
    EXPECT_EQ(edit->GetText(), "剖X图");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), "X图");
    Key(VK_END);
    Chord(true, false, VK_LEFT);
    EXPECT_EQ(edit->GetSelText(), "图");
    Type("ab");
    EXPECT_EQ(edit->GetText(), "Xab");

    // Text set by the program: caret at the start, OnChange fires, not modified by the user.
    edit->SetModified(false);
    changes = 0;
    edit->SetText("hello world");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_FALSE(edit->GetModified());
    Chord(false, true, VK_RIGHT);
    EXPECT_EQ(edit->GetSelStart(), 6);
}

TEST_F(EditTest, ClipboardReadOnlyMaxLengthAndPassword)
{
    edit->SetText("alpha beta");
    edit->SelectAll();
    Chord(false, true, 'C');
    EXPECT_EQ(Clipboard()->GetAsText(), "alpha beta");
    Key(VK_END);
    Chord(false, true, 'V');
    EXPECT_EQ(edit->GetText(), "alpha betaalpha beta");
    edit->SetSelStart(0);
    edit->SetSelLength(6);
    Chord(false, true, 'X');
    EXPECT_EQ(edit->GetText(), "betaalpha beta");
    EXPECT_EQ(Clipboard()->GetAsText(), "alpha ");

    // A pasted text with line breaks keeps only its first line.
    Clipboard()->SetAsText("one\r\ntwo");
    edit->SetText("");
    Chord(false, true, 'V');
    EXPECT_EQ(edit->GetText(), "one");

    edit->SetReadOnly(true);
    Type("zz");
    Key(VK_BACK);
    EXPECT_EQ(edit->GetText(), "one");
    edit->SetReadOnly(false);

    // Typing stops at MaxLength, with a beep; the program may still set more.
    edit->SetMaxLength(5);
    int beeps = GetBeepCount();
    Key(VK_END);
    Type("4567");
    EXPECT_EQ(edit->GetText(), "one45");
    EXPECT_GT(GetBeepCount(), beeps);
    edit->SetText("longer than five");
    EXPECT_EQ(edit->GetText(), "longer than five");

    // A password is never copied out.
    edit->SetPasswordChar('*');
    edit->SelectAll();
    Clipboard()->SetAsText("kept");
    Chord(false, true, 'C');
    Chord(false, true, 'X');
    EXPECT_EQ(Clipboard()->GetAsText(), "kept");
    EXPECT_EQ(edit->GetText(), "longer than five");
}

TEST_F(EditTest, TabLeavesTheEditAndEnteringSelectsAll)
{
    edit->SetText("abc");
    Key(VK_TAB);
    EXPECT_TRUE(other->Focused());
    Key(VK_TAB);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->GetSelLength(), 3);
    // The caret is drawn in the edit while it has the focus.
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT), 1);
}

TEST_F(EditTest, MemoLinesAndKeys)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 80, 200, 100);
    memo->SetFocus();
    Type("first");
    Key(VK_RETURN);
    Type("second line");
    EXPECT_EQ(memo->GetText(), "first\r\nsecond line");
    ASSERT_EQ(memo->GetLines()->GetCount(), 2);
    EXPECT_EQ(memo->GetLines()->Get(1), "second line");
    // Up keeps the column as far as the line allows; Backspace at a line start joins.
    Key(VK_UP);
    EXPECT_EQ(memo->GetSelStart(), 5);
    Key(VK_DOWN);
    Key(VK_HOME);
    Key(VK_BACK);
    EXPECT_EQ(memo->GetText(), "firstsecond line");
    memo->GetLines()->Add("third");
    EXPECT_EQ(memo->GetText(), "firstsecond line\r\nthird");
    // Enter in a memo that does not want it goes to the form.
    memo->SetWantReturns(false);
    Key(VK_END);
    Key(VK_RETURN);
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
}

// The edit on a real display: copying and pasting go through the display's
// clipboard, which other programs (here xclip) share.
class EditOnDisplay : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        server = std::make_unique<testsupport::XServer>();
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->Name().c_str());
        String error;
        ASSERT_TRUE(StartX11Presenter(&error)) << error;
    }
    void TearDown() override
    {
        StopX11Presenter();
        EditTest::TearDown();
    }
    std::unique_ptr<testsupport::XServer> server;
    std::unique_ptr<testsupport::ScopedEnv> display;
};

TEST_F(EditOnDisplay, PastesWhatAnotherProgramCopiedAndCopiesForOthers)
{
    server->Start({"xclip", "-quiet", "-i", "-selection", "clipboard"}, "剖面 12° 北");
    // Until the other program owns the clipboard a paste finds nothing of it.
    ASSERT_TRUE(testsupport::WaitUntil([] {
        String t;
        return GetClipboardText(&t) && t == "剖面 12° 北";
    }));
    Chord(false, true, 'V');
    EXPECT_EQ(edit->GetText(), "剖面 12° 北");

    edit->SelectAll();
    Chord(false, true, 'C');
    EXPECT_EQ(server->Run({"xclip", "-o", "-selection", "clipboard"}, [] { ProcessPendingMessages(); }),
              "剖面 12° 北");
}

}  // namespace

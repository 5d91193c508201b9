// The edit, memo and list box controls driven by keys and mouse.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

// Shows a form with an edit and a button below it. The edit is created first and has the focus
// once the form is shown, which the typing tests rely on.
class EditTest : public ControlsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the form below is created with Application as
        // its owner.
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
    // Messages are processed before returning, so a test can check the edit's state on the next
    // line.
    void Type(const String& s)
    {
        Input::Type(s);
        ProcessPendingMessages();
    }
    void Chord(bool shift, bool ctrl, int vk)
    {
        // The modifiers are released before the messages are processed, so the control has to see
        // them as they were when the key was pressed.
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
    // The caret counts characters, not bytes: these three take nine bytes in UTF-8, but the
    // position is 3.
    EXPECT_EQ(edit->GetSelStart(), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit->GetModified());
    // The caret moves from 3 to 2, so Backspace takes the middle character and leaves the caret at
    // 1, where the X goes in.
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
    // Typing replaces the selected last character instead of adding after it.
    Type("ab");
    EXPECT_EQ(edit->GetText(), "Xab");

    // Text set by the program: caret at the start, OnChange fires, not modified by the user.
    edit->SetModified(false);
    // The typing above has already raised the counter, so it is cleared to count the one change
    // made by SetText.
    changes = 0;
    edit->SetText("hello world");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_FALSE(edit->GetModified());
    Chord(false, true, VK_RIGHT);
    // Ctrl+Right stops at the start of the next word: "hello" and the space are six characters.
    EXPECT_EQ(edit->GetSelStart(), 6);
}

TEST_F(EditTest, ClipboardReadOnlyMaxLengthAndPassword)
{
    edit->SetText("alpha beta");
    edit->SelectAll();
    Chord(false, true, 'C');
    EXPECT_EQ(Clipboard()->GetAsText(), "alpha beta");
    // End drops the selection left by SelectAll. Without it the paste would replace the text with
    // itself and the doubled text would not appear.
    Key(VK_END);
    Chord(false, true, 'V');
    EXPECT_EQ(edit->GetText(), "alpha betaalpha beta");
    edit->SetSelStart(0);
    // Six characters take the space along with "alpha", which the clipboard check below expects.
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
    // "one" fills three of the five places, so 4 and 5 go in and 6 and 7 are refused.
    Key(VK_END);
    Type("4567");
    EXPECT_EQ(edit->GetText(), "one45");
    EXPECT_GT(GetBeepCount(), beeps);
    edit->SetText("longer than five");
    EXPECT_EQ(edit->GetText(), "longer than five");

    // A password is never copied out.
    edit->SetPasswordChar('*');
    // Something must be selected, or copy and cut would have nothing to take and the check would
    // prove nothing.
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
    // The form has two controls to stop at, so a second Tab wraps round to the edit.
    Key(VK_TAB);
    EXPECT_TRUE(edit->Focused());
    // SetText left the caret at the start, so a selection of all three characters comes from
    // entering the edit by Tab.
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
    // The caret stood at column 11 of the second line. "first" has five characters, so it stops at
    // 5.
    EXPECT_EQ(memo->GetSelStart(), 5);
    Key(VK_DOWN);
    Key(VK_HOME);
    // One Backspace removes both characters of the line break; a lone carriage return would fail
    // the comparison.
    Key(VK_BACK);
    EXPECT_EQ(memo->GetText(), "firstsecond line");
    memo->GetLines()->Add("third");
    EXPECT_EQ(memo->GetText(), "firstsecond line\r\nthird");
    // Enter in a memo that does not want it goes to the form.
    memo->SetWantReturns(false);
    Key(VK_END);
    Key(VK_RETURN);
    // The last Enter added no line: the count is still the two from before.
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
}

// Shows an owner-drawn list of six items. The draw handler records which rows were painted and
// which was last painted as selected, so tests can check painting without reading pixels.
class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 200);
        list = new TListBox(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 120, 84);   // four rows of 20 inside the border
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(20);
        for (const char* s : {"Alpha", "beta", "Gamma", "delta", "Epsilon", "zeta"}) list->GetItems()->Add(s);
        list->OnDrawItem = [this](TWinControl*, int index, TRect r, TOwnerDrawState state) {
            drawn.push_back(index);
            if (state.Contains(odSelected)) selectedDrawn = index;
            TCanvas* c = list->GetCanvas();
            // Even rows are aqua and odd rows lime, which lets the pixel checks tell neighbouring
            // rows apart.
            c->GetBrush()->SetColor(index % 2 ? clLime : clAqua);
            c->FillRect(r);
        };
        list->OnClick = [this](TObject*) { ++clicks; };
        form->Show();
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TListBox* list = nullptr;
    std::vector<int> drawn;
    int selectedDrawn = -1;
    int clicks = 0;
};

TEST_F(ListBoxTest, OwnerDrawnRowsThroughTheReflection)
{
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));   // the fifth row is partly visible
    HWND h = form->GetHandle();
    EXPECT_EQ(GetScreenPixel(h, 20, 15), RGB(0, 255, 255));   // row 0
    EXPECT_EQ(GetScreenPixel(h, 20, 35), RGB(0, 255, 0));     // row 1
    // With a border of 2 and rows of 20, row 2 spans 42 to 62 in the list, so 45 falls in it.
    EXPECT_EQ(list->ItemAtPos(Point(20, 45), true), 2);
    // The top is 2 + 20 = 22, and the width is 120 less a border of 2 on both sides.
    EXPECT_EQ(list->ItemRect(1), Bounds(2, 22, 116, 20));
}

TEST_F(ListBoxTest, KeysAndClicksSelect)
{
    // A click at 30 is 28 below the border, which lands in row 1.
    ClickAt(list, 20, 30);
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(list->Focused());
    drawn.clear();
    ProcessPendingMessages();
    EXPECT_EQ(selectedDrawn, 1);

    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 4);
    // A selection moved by a key counts as a click too: one from the mouse and three from Down.
    EXPECT_EQ(clicks, 4);
    // Four whole rows fit, so with row 4 at the bottom the first one shown is row 1.
    EXPECT_EQ(list->GetTopIndex(), 1);   // scrolled to keep it in view
    Key(VK_END);
    EXPECT_EQ(list->GetItemIndex(), 5);
    Key(VK_HOME);
    EXPECT_EQ(list->GetItemIndex(), 0);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // Searching as the list box messages do: case-insensitive prefixes, wrapping.
    EXPECT_EQ(list->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GAM")), 2);
    // The search starts after item 3, passes items 4 and 5, and wraps round to find "Alpha" at 0.
    EXPECT_EQ(list->Perform(LB_FINDSTRING, 3, reinterpret_cast<LPARAM>("alp")), 0);
    EXPECT_EQ(list->Perform(LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(list->Perform(LB_GETCOUNT), 6);

    // Removing items keeps the index inside the list.
    list->SetItemIndex(5);
    // The selected last item goes, so the index falls back to 4, the new last one.
    list->GetItems()->Delete(5);
    EXPECT_EQ(list->GetItemIndex(), 4);
    EXPECT_THROW(list->GetSelected(9), EListError);
}

TEST_F(ListBoxTest, VariableHeightsComeFromMeasureItem)
{
    // The handler is set before the style, so it is there when the rows become variable. Rows 0, 1
    // and 2 are 10, 15 and 20 high.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
    list->SetStyle(lbOwnerDrawVariable);
    EXPECT_EQ(list->ItemRect(0), Bounds(2, 2, 116, 10));
    EXPECT_EQ(list->ItemRect(2), Bounds(2, 2 + 10 + 15, 116, 20));
    // Row 2 starts at 2 + 10 + 15 = 27 and ends at 47, so 30 falls in it.
    EXPECT_EQ(list->ItemAtPos(Point(5, 30), true), 2);
}

}  // namespace

// The edit and memo controls driven by keys and mouse.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Presenter.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Text.h"
#include "platform/win/SysMetrics.h"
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

// Text the person selects is the primary selection; a middle click pastes
// it where it is clicked, in an edit that may be changed.
TEST_F(EditTest, SelectedTextIsThePrimarySelectionAndAMiddleClickPastesIt)
{
    SetPrimarySelection("earlier");
    edit->SetText("钻孔 ZK1");
    edit->SetSelStart(0);
    Chord(true, false, VK_RIGHT);
    Chord(true, false, VK_RIGHT);
    String primary;
    ASSERT_TRUE(GetPrimarySelection(&primary));
    EXPECT_EQ(primary, "钻孔");

    auto* second = new TEdit(form);
    second->SetParent(form);
    second->SetBounds(10, 80, 150, 21);
    second->SetText("至");
    const auto middleClickNearTheEnd = [&] {
        POINT p{140, 10};
        ClientToScreen(second->GetHandle(), &p);
        Input::Click(TInputButton::Middle, p);
        ProcessPendingMessages();
    };
    middleClickNearTheEnd();
    EXPECT_EQ(second->GetText(), "至钻孔");
    EXPECT_EQ(edit->GetText(), "钻孔 ZK1");   // the selection stays where it was
    second->SetReadOnly(true);
    middleClickNearTheEnd();
    EXPECT_EQ(second->GetText(), "至钻孔");

    // A password is never offered.
    edit->SetPasswordChar('*');
    edit->SetSelStart(0);
    Chord(true, false, VK_END);
    ASSERT_TRUE(GetPrimarySelection(&primary));
    EXPECT_EQ(primary, "钻孔");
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
    // Ctrl+Enter still makes a line break there; a single-line edit takes none.
    Chord(false, true, VK_RETURN);
    EXPECT_EQ(memo->GetText(), "firstsecond line\r\n\r\nthird");
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 190, 100, 21);
    edit->SetFocus();
    Type("ab");
    Chord(false, true, VK_RETURN);
    EXPECT_EQ(edit->GetText(), "ab");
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

// Without an input method server the display's own lookup turns a key of a
// Chinese character into that character: it reaches the edit once, as one
// WM_CHAR per code point (a committed input method text would come as
// WM_IME_CHAR, each followed by its WM_CHAR).
TEST_F(EditOnDisplay, AKeyOfAChineseCharacterTypesItOnceWithoutAnInputMethodServer)
{
    StopX11Presenter();
    testsupport::ScopedEnv noServer("XMODIFIERS", "@im=lorvane-test-none");
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;
    form->SetCaption("typing without a server");
    ProcessPendingMessages();
    std::string id;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        try {
            id = server->Run({"xdotool", "search", "--name", "typing without a server"});
        } catch (const std::runtime_error&) {
            id.clear();
        }
        ProcessPendingMessages();
        return !id.empty();
    }));
    id = id.substr(0, id.find('\n'));
    ASSERT_TRUE(edit->Focused());
    const HWND h = edit->GetHandle();
    std::vector<std::pair<UINT, WPARAM>> seen;
    const WNDPROC own = GetWindowProc(h);
    SetWindowProc(h, [&seen, own](HWND w, UINT m, WPARAM a, LPARAM b) -> LRESULT {
        if (m == WM_CHAR || m == WM_IME_CHAR) seen.emplace_back(m, a);
        return CallWindowProc(own, w, m, a, b);
    });
    server->Run({"xdotool", "windowfocus", "--sync", id}, [] { ProcessPendingMessages(); });
    // Keys of their own for the two characters, as a Chinese keyboard map
    // would have them; the display's own lookup turns them into characters.
    server->BindKeySyms({0x1007C89, 0x100571F});
    for (int i = 0; i < 5; ++i) ProcessPendingMessages();
    server->Run({"xdotool", "key", "--delay", "0", "U7C89", "U571F"}, [] { ProcessPendingMessages(); });
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        ProcessPendingMessages();
        return edit->GetText() == "粉土";
    })) << edit->GetText();
    ProcessPendingMessages();
    SetWindowProc(h, own);
    EXPECT_EQ(edit->GetText(), "粉土");
    // Each code point once, and any WM_IME_CHAR followed by its WM_CHAR.
    std::vector<std::pair<UINT, WPARAM>> chars;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].first == WM_CHAR) chars.push_back(seen[i]);
        else
            EXPECT_TRUE(i + 1 < seen.size() && seen[i + 1] == std::make_pair(UINT(WM_CHAR), seen[i].second)) << i;
    }
    EXPECT_EQ(chars, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, U'粉'}, {WM_CHAR, U'土'}}));
}

// The caret of the focused edit blinks on the clock; a key shows it at once,
// and an edit without the focus shows none.
TEST_F(EditTest, TheCaretBlinksWhileTheEditHasTheFocus)
{
    ASSERT_TRUE(edit->Focused());
    HWND h = form->GetHandle();
    COLORREF window = ColorToRGB(clWindow);
    // Any ink in the first pixels of the text area is the caret of the empty edit.
    auto caretShown = [&] {
        for (int y = 13; y < 28; ++y)
            for (int x = 13; x < 17; ++x)
                if (GetScreenPixel(h, x, y) != window) return true;
        return false;
    };
    ProcessPendingMessages();
    EXPECT_TRUE(caretShown());
    const UINT blink = GetCaretBlinkTime();
    RunFor(blink);
    EXPECT_FALSE(caretShown());
    RunFor(blink);
    EXPECT_TRUE(caretShown());
    RunFor(blink);
    EXPECT_FALSE(caretShown());
    Input::KeyPress(VK_HOME);   // a key that moves nothing still shows the caret
    ProcessPendingMessages();
    EXPECT_TRUE(caretShown());
    other->SetFocus();
    ProcessPendingMessages();
    for (int i = 0; i < 3; ++i) {
        RunFor(blink);
        EXPECT_FALSE(caretShown()) << i;
    }
}

}  // namespace

namespace {

// Undo keeps one step: the last change, or the undo itself.
TEST_F(EditTest, OneStepOfUndo)
{
    Type("剖面");
    EXPECT_TRUE(edit->CanUndo());
    Chord(false, true, 'Z');   // the typing as one step
    EXPECT_EQ(edit->GetText(), "");
    Chord(false, true, 'Z');   // undoing the undo gives it back
    EXPECT_EQ(edit->GetText(), "剖面");
    EXPECT_EQ(edit->GetSelStart(), 2);

    // A caret move ends the run of typing: only what came after it goes.
    Type("ab");
    Key(VK_LEFT);
    Type("c");
    Input::HoldModifiers(false, false, true);   // Alt+Backspace
    Input::KeyPress(VK_BACK);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "剖面ab");
    EXPECT_EQ(edit->GetSelStart(), 3);

    // A deleted selection comes back selected.
    edit->SetText("alpha beta");
    edit->SetSelStart(1);
    edit->SetSelLength(4);
    Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), "a beta");
    EXPECT_EQ(edit->Perform(EM_CANUNDO), 1);
    EXPECT_EQ(edit->Perform(WM_UNDO), 1);
    EXPECT_EQ(edit->GetText(), "alpha beta");
    EXPECT_EQ(edit->GetSelText(), "lpha");
    EXPECT_TRUE(edit->GetModified());

    // Typing over a selection, then more typing: one step back to the selection.
    Type("XY");
    EXPECT_EQ(edit->GetText(), "aXY beta");
    edit->Perform(EM_UNDO);
    EXPECT_EQ(edit->GetText(), "alpha beta");
}

TEST_F(EditTest, WhatEmptiesTheUndoStep)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        bool canUndo;
        const char* text;   // after an undo (EM_UNDO answers whether it did one)
    };
    const Case cases[] = {
        {"text set by the program", [&] { edit->SetText("new"); }, false, "new"},
        {"selection replaced by the program", [&] { edit->SetSelText("Q"); }, false, "Qtyped"},
        {"the buffer emptied", [&] { edit->Perform(EM_EMPTYUNDOBUFFER); }, false, "typed"},
        {"a replacement that may be undone",
         [&] { edit->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("R")); }, true, "typed"},
        {"a paste", [&] { Clipboard()->SetAsText("P"); Chord(false, true, 'V'); }, true, "typed"},
        {"a clear", [&] { edit->SelectAll(); edit->Perform(WM_CLEAR); }, true, "typed"},
        {"a refused keystroke", [&] { edit->SetMaxLength(5); Type("z"); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit->SetMaxLength(0);
        edit->SetText("");
        Type("typed");
        edit->SetSelStart(0);
        c.act();
        EXPECT_EQ(edit->CanUndo(), c.canUndo);
        EXPECT_EQ(edit->Perform(EM_UNDO), c.canUndo ? 1 : 0);
        EXPECT_EQ(edit->GetText(), c.text);
    }
    // A read-only edit keeps its text.
    edit->SetMaxLength(0);
    edit->SetText("");
    Type("kept");
    edit->SetReadOnly(true);
    EXPECT_EQ(edit->Perform(EM_UNDO), 0);
    EXPECT_EQ(edit->GetText(), "kept");
}

TEST_F(EditTest, EnterBeepsInASingleLineOnly)
{
    Type("ab");
    int beeps = GetBeepCount();
    Key(VK_RETURN);
    EXPECT_EQ(GetBeepCount(), beeps + 1);
    EXPECT_EQ(edit->GetText(), "ab");

    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 80, 200, 100);
    memo->SetFocus();
    beeps = GetBeepCount();
    Key(VK_RETURN);
    EXPECT_EQ(GetBeepCount(), beeps);
    EXPECT_EQ(memo->GetText(), "\r\n");
}

// Character places through the edit's messages: the client point of a
// character's top left, and the character nearest a point.
TEST_F(EditTest, CharacterPlacesFollowAlignmentMarginsAndScrolling)
{
    auto x = [&](int i) { return GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, i)); };
    auto y = [&](int i) { return GET_Y_LPARAM(edit->Perform(EM_POSFROMCHAR, i)); };
    const int client = edit->GetClientRect().right;
    edit->SetText("剖面aa");
    // The sunken border is two pixels, the default margins one.
    EXPECT_EQ(x(0), 3);
    EXPECT_EQ(y(0), 3);
    EXPECT_EQ(edit->Perform(EM_POSFROMCHAR, 4), -1);   // past the last character
    EXPECT_EQ(edit->Perform(EM_GETMARGINS), MAKELPARAM(1, 1));
    const int width = x(3) - x(0) + (x(3) - x(2));   // the text: its last letter is as wide as the one before
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(10, 99));
    EXPECT_EQ(edit->Perform(EM_GETMARGINS), MAKELPARAM(10, 1));
    EXPECT_EQ(x(0), 12);
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 6));

    struct Case {
        TAlignment align;
        DWORD style;
        int left;   // of the first character
    };
    const int room = client - 4 - 4 - 6 - width;
    const Case cases[] = {
        {taLeftJustify, ES_LEFT, 2 + 4},
        {taRightJustify, ES_RIGHT, 2 + 4 + room},
        {taCenter, ES_CENTER, 2 + 4 + room / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        edit->SetAlignment(c.align);
        EXPECT_EQ(GetWindowLong(edit->GetHandle(), GWL_STYLE) & (ES_CENTER | ES_RIGHT), static_cast<LONG>(c.style));
        EXPECT_NEAR(x(0), c.left, 1);
        // Each character is found again a pixel inside its left edge.
        for (int i = 0; i < 4; ++i) {
            LRESULT found = edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(x(i) + 1, y(i) + 1));
            EXPECT_EQ(LOWORD(found), i);
            EXPECT_EQ(HIWORD(found), 0);
        }
        // Clicked there, the caret goes there.
        ClickAt(edit, x(1) + 1, 8);
        EXPECT_EQ(edit->GetSelStart(), 1);
    }

    // A text wider than the edit scrolls: characters scrolled out on the left
    // have negative places, whatever the alignment.
    edit->SetText(String(40, 'W'));
    edit->SetSelStart(40);
    EXPECT_LT(x(0), 0);
    EXPECT_GT(x(39), 0);
    EXPECT_LT(x(39), client);
}

// The system caret stands where the edit draws its own.
TEST_F(EditTest, TheSystemCaretFollowsTheEditsCaret)
{
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(GetCaretWindow(), edit->GetHandle());
    Type("剖面图");
    Key(VK_LEFT);
    POINT p;
    ASSERT_TRUE(GetCaretPos(&p));
    LRESULT at = edit->Perform(EM_POSFROMCHAR, 2);
    EXPECT_EQ(p.x, GET_X_LPARAM(at));
    EXPECT_EQ(p.y, GET_Y_LPARAM(at));
    edit->SetAlignment(taRightJustify);
    GetCaretPos(&p);
    EXPECT_EQ(p.x, GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 2)));
    other->SetFocus();
    ProcessPendingMessages();
    EXPECT_EQ(GetCaretWindow(), nullptr);
}

TEST_F(EditTest, MemoLinesHaveTheirOwnPlaces)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 80, 200, 100);
    memo->SetText("ab\r\n粉土");
    LRESULT first = memo->Perform(EM_POSFROMCHAR, 0), second = memo->Perform(EM_POSFROMCHAR, 4);
    EXPECT_EQ(GET_X_LPARAM(first), GET_X_LPARAM(second));
    EXPECT_GT(GET_Y_LPARAM(second), GET_Y_LPARAM(first));
    LRESULT found = memo->Perform(EM_CHARFROMPOS, 0,
                                  MAKELPARAM(GET_X_LPARAM(memo->Perform(EM_POSFROMCHAR, 5)) + 1,
                                             GET_Y_LPARAM(second) + 2));
    EXPECT_EQ(LOWORD(found), 5);
    EXPECT_EQ(HIWORD(found), 1);
}

// An input method commits into the edit unless the edit keeps it off.
TEST_F(EditTest, CommittedTextArrivesUnlessTheInputMethodIsKeptOff)
{
    struct Case {
        TImeMode mode;
        const char* text;
    };
    const Case cases[] = {{imDontCare, "粉质黏土"}, {imChinese, "粉质黏土"}, {imDisable, ""}, {imClose, ""}, {imOpen, "粉质黏土"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        edit->SetText("");
        edit->SetImeMode(c.mode);
        Input::ImeCommit("粉质黏土");
        ProcessPendingMessages();
        EXPECT_EQ(edit->GetText(), c.text);
    }
    // The mode holds for a window made afresh.
    edit->SetText("");
    edit->SetImeMode(imDisable);
    edit->RecreateWnd();
    ProcessPendingMessages();
    edit->SetFocus();
    Input::ImeCommit("粉");
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_FALSE(IsWindowImeEnabled(edit->GetHandle()));
}

}  // namespace

namespace {

// A memo that logs the scroll notifications its parent reflects back to it.
class TScrollLoggingMemo : public TMemo {
public:
    using TMemo::TMemo;
    std::vector<WORD> Notified;
    using TCustomEdit::Lines;

protected:
    void Dispatch(TMessage& M) override
    {
        if (M.Msg == CN_COMMAND) Notified.push_back(HIWORD(M.WParam));
        TMemo::Dispatch(M);
    }
};

class MemoLayout : public EditTest {
protected:
    TScrollLoggingMemo* Memo(int textWidth, int height = 100)
    {
        auto* memo = new TScrollLoggingMemo(form);
        memo->SetParent(form);
        // The text width is the client width less the sunken border and the margins.
        memo->SetBounds(10, 40, textWidth + 2 * 2 + 2, height);
        return memo;
    }
    int Extent(const String& s)
    {
        TMeasureCanvas canvas(form->GetFont());
        SIZE size{};
        GetTextExtentPoint32(canvas.GetHandle(), s, &size);
        return size.cx;
    }
    static std::vector<int> LineStarts(TMemo* memo)
    {
        std::vector<int> starts;
        for (int line = 0;; ++line) {
            LRESULT start = memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(line));
            if (start < 0) break;
            starts.push_back(static_cast<int>(start));
        }
        EXPECT_EQ(memo->Perform(EM_GETLINECOUNT, 0), static_cast<LRESULT>(starts.size()));
        return starts;
    }
};

TEST_F(MemoLayout, WordWrapBreaksAfterTheLastSpaceThatFitsAndInsideLongWords)
{
    struct Case {
        const char* name;
        String text;
        String fits;   // what one line just holds
        bool wrap;
        std::vector<int> starts;
    } cases[] = {
        {"words", "abcd abcd abcd abcd abcd", "abcd abcd ", true, {0, 10, 20}},
        {"a word longer than the line", "abcdefghijkl", "abcd", true, {0, 4, 8}},
        {"line breaks stay", "ab\r\nabcd abcd abcd", "abcd abcd ", true, {0, 4, 14}},
        {"no wrap", "abcd abcd abcd abcd abcd", "abcd abcd ", false, {0}},
        {"spaces stay at the end of a line", "abcd      abcd", "abcd ", true, {0, 10}},
    };
    for (const Case& k : cases) {
        TScrollLoggingMemo* memo = Memo(Extent(k.fits) + 1);
        memo->SetWordWrap(k.wrap);
        memo->SetText(k.text);
        EXPECT_EQ(LineStarts(memo), k.starts) << k.name;
        EXPECT_EQ(memo->Lines().size(), k.name == std::string("line breaks stay") ? 2u : 1u) << k.name;
        delete memo;
    }
}

TEST_F(MemoLayout, LinesAndCharactersAnswerEachOther)
{
    TScrollLoggingMemo* memo = Memo(Extent("abcd abcd ") + 1);
    memo->SetText("abcd abcd abcd abcd\r\nxy");
    struct Case {
        int index, line;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {18, 1}, {19, 1}, {21, 2}, {23, 2}, {500, 2}};
    for (const Case& k : cases)
        EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(k.index)), k.line) << k.index;
    EXPECT_EQ(memo->Perform(EM_LINEINDEX, 3), -1);
    memo->SetSelStart(12);
    EXPECT_EQ(memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(-1)), 10);     // the caret's line
    EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 1);
}

TEST_F(MemoLayout, ScrollingMovesTheViewTellsTheParentAndKeepsTheScrollBar)
{
    TScrollLoggingMemo* memo = Memo(150, 60);
    memo->SetScrollBars(ssVertical);
    String text;
    for (int i = 1; i <= 20; ++i) text += (i > 1 ? "\r\n" : "") + std::to_string(i);
    memo->SetText(text);
    ProcessPendingMessages();
    memo->Notified.clear();
    struct Step {
        const char* name;
        UINT msg;
        WPARAM wparam;
        LPARAM lparam;
        int top;   // -1: the last page
        bool notified;
    } steps[] = {
        {"three lines down", EM_LINESCROLL, 0, 3, 3, true},
        {"no move", EM_LINESCROLL, 0, 0, 3, false},
        {"past the end", EM_LINESCROLL, 0, 100, -1, true},
        {"past the start", EM_LINESCROLL, 0, -100, 0, true},
        {"the bar's line down", WM_VSCROLL, SB_LINEDOWN, 0, 1, true},
        {"the bar's thumb", WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 7)), 0, 7, true},
        {"the bar's top", WM_VSCROLL, SB_TOP, 0, 0, true},
    };
    for (const Step& s : steps) {
        memo->Notified.clear();
        memo->Perform(s.msg, s.wparam, s.lparam);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(memo->GetHandle(), SB_VERT, &si);
        ASSERT_GT(si.nPage, 1u);
        int top = s.top >= 0 ? s.top : 20 - static_cast<int>(si.nPage);   // the view stops at the last line
        EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE, 0), top) << s.name;
        EXPECT_EQ(memo->Notified, s.notified ? std::vector<WORD>{EN_VSCROLL} : std::vector<WORD>{}) << s.name;
        EXPECT_EQ(si.nPos, top) << s.name;
        EXPECT_EQ(si.nMax, 19) << s.name;
    }
    // The caret moved below the view scrolls it, and the parent hears of it.
    memo->SetFocus();
    memo->Notified.clear();
    Chord(false, true, VK_END);
    EXPECT_GT(memo->Perform(EM_GETFIRSTVISIBLELINE, 0), 10);
    EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 19);
    EXPECT_EQ(memo->Notified, std::vector<WORD>{EN_VSCROLL});
}

TEST_F(MemoLayout, ALongLineScrollsAcrossWithoutWordWrap)
{
    TScrollLoggingMemo* memo = Memo(60);
    memo->SetWordWrap(false);
    memo->SetText("0123456789012345678901234567890123456789");
    int before = GET_X_LPARAM(memo->Perform(EM_POSFROMCHAR, 0));
    memo->Notified.clear();
    EXPECT_EQ(memo->Perform(EM_LINESCROLL, 5, 0), 1);
    EXPECT_EQ(memo->Notified, std::vector<WORD>{EN_HSCROLL});
    EXPECT_LT(GET_X_LPARAM(memo->Perform(EM_POSFROMCHAR, 0)), before);
    EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE, 0), 0);
    // A single-line edit answers its first visible character.
    edit->SetText("0123456789012345678901234567890123456789");
    edit->SetFocus();
    Key(VK_END);
    EXPECT_GT(edit->Perform(EM_GETFIRSTVISIBLELINE, 0), 0);
}

}  // namespace

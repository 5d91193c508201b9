// Characters from the keyboard and from the input method: a key whose layout
// gave its character types exactly that character, and committed text comes
// as one composition whose characters default processing turns into WM_CHAR.

#include "tests/platform/win/WinTestFixture.h"

namespace {

using KeyboardText = WinTest;

// The code points of every message of the given kind, in order.
std::u32string CharsOf(const MessageRecorder& rec, UINT kind)
{
    std::u32string out;
    for (const auto& m : rec.Of(kind)) out.push_back(static_cast<char32_t>(m.wParam));
    return out;
}

TEST_F(KeyboardText, AKeyTypesTheCharacterItsLayoutGave)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    struct Case {
        const char* what;
        int vk;
        String text;
        bool shift;
        std::u32string typed;
    };
    const Case cases[] = {
        // The degree sign and accented letters of non-US layouts, on keys a US table knows otherwise.
        {"degree sign", VK_OEM_7, "°", false, U"°"},
        {"e acute", '2', "é", false, U"é"},
        {"a German z on the Y key", 'Z', "z", false, U"z"},
        {"shifted by the layout", '3', "§", true, U"§"},
        // A dead key makes no character by itself.
        {"dead key", VK_OEM_6, "", false, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.Clear();
        if (c.shift) Input::KeyDown(VK_SHIFT);
        Input::KeyDown(c.vk, c.text);
        Input::KeyUp(c.vk);
        if (c.shift) Input::KeyUp(VK_SHIFT);
        ProcessPendingMessages();
        EXPECT_EQ(CharsOf(rec, WM_CHAR), c.typed);
        ASSERT_FALSE(rec.Of(WM_KEYDOWN).empty());
        EXPECT_EQ(rec.Of(WM_KEYDOWN).back().wParam, static_cast<WPARAM>(c.vk));
    }
    // Keys the tests press by virtual key alone keep the plain table.
    rec.Clear();
    Input::KeyPress('A');
    ProcessPendingMessages();
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"a");
}

TEST_F(KeyboardText, AltWithALayoutCharacterIsASystemCharacter)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    Input::KeyDown(VK_MENU);
    Input::KeyDown('F', "f");
    Input::KeyUp('F');
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    EXPECT_EQ(CharsOf(rec, WM_SYSCHAR), U"f");
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"");
}

// A modifier let go where the program could not hear it is up again for
// what follows, and only for that: no key-up message, no menu opened by a
// lone Alt, and a key typed before it still went with the modifier.
TEST_F(KeyboardText, AModifierLostElsewhereIsUpForTheKeysAfterIt)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    for (int modifier : {VK_MENU, VK_CONTROL, VK_SHIFT}) {
        SCOPED_TRACE(modifier);
        rec.Clear();
        Input::KeyDown(modifier);
        Input::KeyPress('D');
        Input::KeyLost(modifier);
        EXPECT_GE(GetAsyncKeyState(modifier), 0);
        Input::KeyPress('D');
        ProcessPendingMessages();
        EXPECT_GE(GetKeyState(modifier), 0);
        const std::u32string chord = modifier == VK_MENU ? U"" : modifier == VK_CONTROL ? U"\x04" : U"D";
        EXPECT_EQ(CharsOf(rec, WM_CHAR), chord + U"d");
        EXPECT_EQ(CharsOf(rec, WM_SYSCHAR), modifier == VK_MENU ? U"d" : U"");
        EXPECT_TRUE(rec.Of(WM_SYSKEYUP).size() == (modifier == VK_MENU ? 1u : 0u));   // the first D's alone
        for (const auto& m : rec.Of(WM_KEYUP)) EXPECT_NE(m.wParam, static_cast<WPARAM>(modifier));
        for (const auto& m : rec.Of(WM_SYSKEYUP)) EXPECT_NE(m.wParam, static_cast<WPARAM>(modifier));
    }
}

TEST_F(KeyboardText, CommittedTextIsOneCompositionThatBecomesTypedCharacters)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    Input::ImeCommit("剖面A°");
    ProcessPendingMessages();
    const std::set<UINT> kinds = {WM_IME_STARTCOMPOSITION, WM_IME_CHAR, WM_IME_ENDCOMPOSITION, WM_CHAR};
    std::vector<UINT> order;
    for (auto& [hwnd, msg] : rec.Seen(kinds)) {
        EXPECT_EQ(hwnd, h);
        order.push_back(msg);
    }
    // Default processing posts each WM_CHAR, which comes before the next input.
    const std::vector<UINT> want = {WM_IME_STARTCOMPOSITION, WM_IME_CHAR, WM_CHAR, WM_IME_CHAR, WM_CHAR,
                                    WM_IME_CHAR,             WM_CHAR,     WM_IME_CHAR, WM_CHAR, WM_IME_ENDCOMPOSITION};
    EXPECT_EQ(order, want);
    EXPECT_EQ(CharsOf(rec, WM_IME_CHAR), U"剖面A°");
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"剖面A°");
}

TEST_F(KeyboardText, AWindowThatTakesCommittedTextItselfGetsNoSecondCopy)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    rec.handlers[WM_IME_CHAR] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return 0; };
    Input::ImeCommit("地形");
    ProcessPendingMessages();
    EXPECT_EQ(CharsOf(rec, WM_IME_CHAR), U"地形");
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"");
}

TEST_F(KeyboardText, CommittedTextWithNoFocusOrNoTextSendsNothing)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    ProcessPendingMessages();
    SetFocus(nullptr);
    Input::ImeCommit("无焦点");
    ProcessPendingMessages();
    SetFocus(h);
    Input::ImeCommit("");
    ProcessPendingMessages();
    EXPECT_TRUE(rec.Of(WM_IME_STARTCOMPOSITION).empty());
    EXPECT_TRUE(rec.Of(WM_CHAR).empty());
}

}  // namespace

namespace {

TEST_F(KeyboardText, AWindowTheInputMethodDoesNotServeGetsNoCommittedText)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    EXPECT_TRUE(IsWindowImeEnabled(h));
    SetWindowImeEnabled(h, false);
    EXPECT_FALSE(IsWindowImeEnabled(h));
    Input::ImeCommit("关闭");
    ProcessPendingMessages();
    EXPECT_TRUE(rec.Of(WM_IME_STARTCOMPOSITION).empty());
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"");
    // Keys still type.
    Input::Type("k");
    ProcessPendingMessages();
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"k");
    SetWindowImeEnabled(h, true);
    Input::ImeCommit("打开");
    ProcessPendingMessages();
    EXPECT_EQ(CharsOf(rec, WM_CHAR), U"k打开");
    EXPECT_FALSE(IsWindowImeEnabled(nullptr));
}

// The caret is the program's one: a new one replaces the old, and it goes
// with its window.
TEST_F(KeyboardText, TheCaretBelongsToOneWindowAndGoesWithIt)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    HWND b = TopLevel(RECT{0, 0, 100, 100});
    POINT p{7, 7};
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 0);
    ASSERT_TRUE(CreateCaret(a, 1, 15));
    EXPECT_TRUE(SetCaretPos(12, 30));
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 30);
    EXPECT_EQ(GetCaretWindow(), a);
    ASSERT_TRUE(CreateCaret(b, 1, 15));
    EXPECT_EQ(GetCaretWindow(), b);
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 0);   // a new caret starts at the origin
    DestroyWindow(b);
    EXPECT_EQ(GetCaretWindow(), nullptr);
    EXPECT_FALSE(DestroyCaret());
    EXPECT_FALSE(CreateCaret(b, 1, 15));   // not for a dead window
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/theme/Theme.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "tests/platform/theme/ThemeTestSupport.h"

using namespace ThemeProvider;

namespace {

// The blue variant's colours, worked out from its accent RGB(49,106,197):
// border = accent * 70%, face rows from 10% to 35% accent over white.
constexpr COLORREF BlueBorder = RGB(34, 74, 137);
constexpr COLORREF BlueFaceTop = RGB(234, 240, 249);
constexpr COLORREF BlueFaceMiddle = RGB(208, 221, 241);   // the fill colour: halfway top to bottom
constexpr COLORREF Paper = RGB(255, 255, 255);

TEST_F(ThemeTest, EachStateOffersWhatItShows)
{
    struct Case {
        TThemeProviderState State;
        bool Loads, Active;
        std::wstring Colour;
    };
    const Case cases[] = {
        {TThemeProviderState::Absent, false, false, L""},
        {TThemeProviderState::Classic, true, false, L""},
        {TThemeProviderState::Blue, true, true, L"NormalColor"},
        {TThemeProviderState::Olive, true, true, L"HomeStead"},
        {TThemeProviderState::Silver, true, true, L"Metallic"},
    };
    for (const Case& c : cases) {
        SetThemeProviderState(c.State);
        HMODULE m = LoadLibrary("uxtheme.dll");
        EXPECT_EQ(m != nullptr, c.Loads) << static_cast<int>(c.State);
        if (m) {
            auto isActive = GetProc<BOOL (*)()>(m, "IsThemeActive");
            ASSERT_NE(isActive, nullptr);
            EXPECT_EQ(isActive() != 0, c.Active) << static_cast<int>(c.State);
            FreeLibrary(m);
        }
        HTHEME button = Open(L"Button");
        EXPECT_EQ(button != nullptr, c.Active) << static_cast<int>(c.State);
        if (button) CloseThemeData(button);

        wchar_t file[64], colour[64], size[64];
        const HRESULT hr = GetCurrentThemeName(file, 64, colour, 64, size, 64);
        if (c.Active) {
            ASSERT_EQ(hr, S_OK);
            EXPECT_EQ(std::wstring(colour), c.Colour);
            EXPECT_EQ(std::wstring(file).substr(std::wstring(file).rfind(L'/') + 1), L"Luna.msstyles");
            EXPECT_EQ(std::wstring(size), L"NormalSize");
        } else {
            EXPECT_EQ(hr, E_FAIL) << static_cast<int>(c.State);
        }
    }

    // A name cut to the caller's buffer stays terminated.
    SetThemeProviderState(TThemeProviderState::Blue);
    wchar_t small[7];
    ASSERT_EQ(GetCurrentThemeName(nullptr, 0, small, 7, nullptr, 0), S_OK);
    EXPECT_EQ(std::wstring(small), L"Normal");
}

TEST_F(ThemeTest, TheStartingStateComesFromTheEnvironment)
{
    StopThemeProvider();
    setenv("LORVANE_THEME", "Classic", 1);
    StartThemeProvider();
    EXPECT_EQ(GetThemeProviderState(), TThemeProviderState::Classic);
    StopThemeProvider();

    setenv("LORVANE_THEME", "luna", 1);
    try {
        StartThemeProvider();
        ADD_FAILURE() << "an unknown setting was taken";
    } catch (const EInvalidArgument& e) {
        EXPECT_EQ(e.Message, "LORVANE_THEME is \"luna\": it must be absent, classic, blue, olive or silver");
    }
}

TEST_F(ThemeTest, AClassListOpensTheFirstClassTheStyleDefines)
{
    // Each handle is told apart by a part only its class has.
    struct Case {
        const wchar_t* List;
        int Part;   // 0: no handle
        SIZE TrueSize;
    };
    const Case cases[] = {
        {L"Button", 2, {13, 13}},
        {L"bUTTON", 2, {13, 13}},
        {L"Clock;ScrollBar", 9, {8, 8}},
        {L"ScrollBar; TreeView", 8, {8, 8}},
        {L"TreeView;ScrollBar", 2, {9, 9}},
        {L"Clock", 0, {}},
        {L"", 0, {}},
    };
    for (const Case& c : cases) {
        HTHEME t = Open(c.List);
        EXPECT_EQ(t != nullptr, c.Part != 0);
        if (!t) continue;
        SIZE s{};
        EXPECT_EQ(GetThemePartSize(t, nullptr, c.Part, 1, nullptr, TS_TRUE, &s), S_OK);
        EXPECT_EQ(s.cx, c.TrueSize.cx);
        EXPECT_EQ(s.cy, c.TrueSize.cy);
        CloseThemeData(t);
    }

    // A withheld class is missing from the style; the others stay.
    WithholdThemeClass("header", true);
    EXPECT_EQ(Open(L"Header"), nullptr);
    HTHEME b = Open(L"Header;Button");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(IsThemeBackgroundPartiallyTransparent(b, 2, 1), TRUE);
    CloseThemeData(b);
    WithholdThemeClass("HEADER", false);
    HTHEME h = Open(L"Header");
    EXPECT_NE(h, nullptr);
    CloseThemeData(h);
}

TEST_F(ThemeTest, PartsAnswerTheirMarginsSizesRegionsAndColours)
{
    const RECT box{0, 0, 100, 100};
    struct Case {
        const wchar_t* Class;
        int Part, State;
        RECT Content;
        SIZE Min;
        COLORREF Border, Text;
        bool Transparent;
    };
    const Case cases[] = {
        {L"Button", 1, 1, {3, 3, 97, 97}, {6, 6}, BlueBorder, RGB(0, 0, 0), true},
        // Default: the accent itself rings the button.
        {L"Button", 1, 5, {3, 3, 97, 97}, {6, 6}, RGB(49, 106, 197), RGB(0, 0, 0), true},
        // Disabled: grey text (70% grey over white) and border (50%).
        {L"Button", 1, 4, {3, 3, 97, 97}, {6, 6}, RGB(191, 191, 191), RGB(166, 166, 166), true},
        {L"Header", 1, 1, {3, 2, 97, 97}, {6, 6}, BlueBorder, RGB(0, 0, 0), false},
        {L"ListView", 5, 0, {1, 1, 99, 99}, {2, 2}, BlueBorder, RGB(0, 0, 0), false},
        {L"TrackBar", 1, 1, {2, 2, 98, 98}, {4, 4}, BlueBorder, RGB(0, 0, 0), false},
        {L"ScrollBar", 9, 0, {0, 0, 100, 100}, {8, 8}, BlueBorder, RGB(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        HTHEME t = Open(c.Class);
        ASSERT_NE(t, nullptr);
        RECT content{};
        ASSERT_EQ(GetThemeBackgroundContentRect(t, nullptr, c.Part, c.State, &box, &content), S_OK);
        EXPECT_EQ(content.left, c.Content.left);
        EXPECT_EQ(content.top, c.Content.top);
        EXPECT_EQ(content.right, c.Content.right);
        EXPECT_EQ(content.bottom, c.Content.bottom);
        SIZE s{};
        ASSERT_EQ(GetThemePartSize(t, nullptr, c.Part, c.State, nullptr, TS_MIN, &s), S_OK);
        EXPECT_EQ(s.cx, c.Min.cx);
        ASSERT_EQ(GetThemePartSize(t, nullptr, c.Part, c.State, &box, TS_DRAW, &s), S_OK);
        EXPECT_EQ(s.cx, 100);
        COLORREF border = 0, text = 0;
        EXPECT_EQ(GetThemeColor(t, c.Part, c.State, TMT_BORDERCOLOR, &border), S_OK);
        EXPECT_EQ(GetThemeColor(t, c.Part, c.State, TMT_TEXTCOLOR, &text), S_OK);
        EXPECT_EQ(border, c.Border) << c.Part << "/" << static_cast<int>(c.State);
        EXPECT_EQ(text, c.Text) << c.Part << "/" << static_cast<int>(c.State);
        EXPECT_EQ(IsThemeBackgroundPartiallyTransparent(t, c.Part, c.State) != 0, c.Transparent);
        CloseThemeData(t);
    }

    HTHEME button = Open(L"Button");
    COLORREF fill = 0, face = 0;
    EXPECT_EQ(GetThemeColor(button, 1, 1, TMT_FILLCOLOR, &fill), S_OK);
    EXPECT_EQ(GetThemeColor(button, 1, 1, TMT_FACEFILLCOLOR, &face), S_OK);
    EXPECT_EQ(fill, BlueFaceMiddle);
    EXPECT_EQ(face, BlueFaceMiddle);
    EXPECT_EQ(GetThemeColor(button, 1, 1, 9999, &fill), E_NOTFOUND);

    // The push button's region leaves its corners out; a square part's does not.
    HRGN rgn = nullptr;
    ASSERT_EQ(GetThemeBackgroundRegion(button, nullptr, 1, 1, &box, &rgn), S_OK);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(PtInRegion(rgn, 50, 0));
    EXPECT_TRUE(PtInRegion(rgn, 99, 50));
    DeleteObject(rgn);
    ASSERT_EQ(GetThemeBackgroundRegion(button, nullptr, 3, 1, &box, &rgn), S_OK);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
    CloseThemeData(button);
}

TEST_F(ThemeTest, PicturesAreDrawnPixelForPixel)
{
    Surface canvas(40, 30);
    HTHEME button = Open(L"Button");
    ASSERT_NE(button, nullptr);

    // A 20 x 10 push button: corners of radius 3 stay unpainted, the top row
    // is border, row 1 is 11% of the way from the top colour to the bottom one.
    const RECT face{0, 0, 20, 10};
    ASSERT_EQ(DrawThemeBackground(button, canvas.dc(), 1, 1, &face, nullptr), S_OK);
    EXPECT_EQ(canvas.At(0, 0), Paper);
    EXPECT_EQ(canvas.At(10, 0), BlueBorder);
    EXPECT_EQ(canvas.At(0, 5), BlueBorder);
    EXPECT_EQ(canvas.At(10, 1), RGB(228, 235, 247));
    EXPECT_EQ(canvas.At(10, 9), BlueBorder);

    // A check box: unchecked shows the face where the tick would be; checked
    // shows the tick's first stroke in the text colour.
    const RECT check{20, 0, 33, 13};
    ASSERT_EQ(DrawThemeBackground(button, canvas.dc(), 3, 1, &check, nullptr), S_OK);
    EXPECT_NE(canvas.At(23, 5), RGB(0, 0, 0));
    ASSERT_EQ(DrawThemeBackground(button, canvas.dc(), 3, 5, &check, nullptr), S_OK);
    EXPECT_EQ(canvas.At(23, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(23, 6), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(20, 0), BlueBorder);

    // The clip rectangle bounds the drawing.
    canvas.Clear();
    const RECT clip{0, 0, 20, 2};
    ASSERT_EQ(DrawThemeBackground(button, canvas.dc(), 1, 1, &face, &clip), S_OK);
    EXPECT_EQ(canvas.At(10, 1), RGB(228, 235, 247));
    EXPECT_EQ(canvas.At(10, 2), Paper);

    // An edge on two sides only, with what lies inside.
    canvas.Clear();
    HTHEME edit = Open(L"Edit");
    const RECT field{0, 0, 10, 10};
    RECT inside{};
    ASSERT_EQ(DrawThemeEdge(edit, canvas.dc(), 0, 0, &field, BDR_RAISEDINNER, BF_LEFT | BF_TOP, &inside), S_OK);
    EXPECT_EQ(canvas.At(0, 5), BlueBorder);
    EXPECT_EQ(canvas.At(5, 0), BlueBorder);
    EXPECT_EQ(canvas.At(9, 5), Paper);
    EXPECT_EQ(inside.left, 1);
    EXPECT_EQ(inside.top, 1);
    EXPECT_EQ(inside.right, 10);
    EXPECT_EQ(inside.bottom, 10);
    CloseThemeData(edit);
    CloseThemeData(button);
}

// Tab items in every position of a row and the spin buttons, each in its
// states. A 20 x 10 tab item: (0, 0) is outside the rounded corner, the top
// row is border and row 1 lies 11% of the way from the top colour to the
// bottom one. A spin button shows its arrow in the text colour: the arrow's
// 7-pixel base lies on one side of the centre, its tip on the other.
TEST_F(ThemeTest, TabItemsAndSpinButtonsShowTheirStates)
{
    constexpr COLORREF HotBorder = RGB(198, 143, 38);       // the hot orange * 80%
    constexpr COLORREF GreyBorder = RGB(191, 191, 191);     // 50% grey over white
    constexpr COLORREF GreyText = RGB(166, 166, 166);       // 70% grey over white
    constexpr COLORREF Black = RGB(0, 0, 0);
    struct TabCase {
        int Part, State;
        COLORREF Row1, Border;
    } tabs[] = {
        {1, 1, RGB(228, 235, 247), BlueBorder},
        {2, 1, RGB(228, 235, 247), BlueBorder},
        {3, 2, RGB(252, 240, 216), HotBorder},
        {4, 4, RGB(235, 235, 235), GreyBorder},
        // Selected: white at the top to 10% accent at the bottom.
        {5, 3, RGB(252, 253, 254), BlueBorder},
        {6, 3, RGB(252, 253, 254), BlueBorder},
        {7, 2, RGB(252, 240, 216), HotBorder},
    };
    HTHEME tab = Open(L"Tab");
    ASSERT_NE(tab, nullptr);
    for (const TabCase& c : tabs) {
        SCOPED_TRACE(testing::Message() << "tab part " << c.Part << " state " << c.State);
        Surface canvas(20, 10);
        const RECT r{0, 0, 20, 10};
        ASSERT_EQ(DrawThemeBackground(tab, canvas.dc(), c.Part, c.State, &r, nullptr), S_OK);
        EXPECT_EQ(canvas.At(0, 0), Paper);
        EXPECT_EQ(canvas.At(10, 0), c.Border);
        EXPECT_EQ(canvas.At(10, 1), c.Row1);
        RECT content{};
        ASSERT_EQ(GetThemeBackgroundContentRect(tab, nullptr, c.Part, c.State, &r, &content), S_OK);
        EXPECT_EQ(content.left, 2);
        EXPECT_EQ(content.bottom, 8);
    }
    CloseThemeData(tab);

    struct SpinCase {
        int Part, State;
        RECT Box;
        POINT Base, Tip, Beside;   // Beside: level with the base, on the tip's side
        COLORREF Border, Arrow;
    } spins[] = {
        // Centre (7, 5) across, (5, 7) upright; the base 7 pixels on the
        // row (column) two past the centre on the side away from the tip.
        {1, 1, {0, 0, 15, 10}, {4, 6}, {7, 3}, {4, 3}, BlueBorder, Black},   // up
        {2, 2, {0, 0, 15, 10}, {4, 3}, {7, 6}, {4, 6}, HotBorder, Black},    // down
        {3, 3, {0, 0, 10, 15}, {3, 4}, {6, 7}, {6, 4}, BlueBorder, Black},   // right
        {4, 4, {0, 0, 10, 15}, {6, 4}, {3, 7}, {3, 4}, GreyBorder, GreyText},   // left
    };
    HTHEME spin = Open(L"Spin");
    ASSERT_NE(spin, nullptr);
    for (const SpinCase& c : spins) {
        SCOPED_TRACE(testing::Message() << "spin part " << c.Part << " state " << c.State);
        Surface canvas(15, 15);
        ASSERT_EQ(DrawThemeBackground(spin, canvas.dc(), c.Part, c.State, &c.Box, nullptr), S_OK);
        EXPECT_EQ(canvas.At(c.Base.x, c.Base.y), c.Arrow);
        EXPECT_EQ(canvas.At(c.Tip.x, c.Tip.y), c.Arrow);
        EXPECT_NE(canvas.At(c.Beside.x, c.Beside.y), c.Arrow);
        EXPECT_EQ(canvas.At(c.Box.right / 2, 0), c.Border);
    }
    SIZE down{};
    ASSERT_EQ(GetThemePartSize(spin, nullptr, 2, 1, nullptr, TS_TRUE, &down), S_OK);
    EXPECT_EQ(down.cx, 15);
    EXPECT_EQ(down.cy, 10);
    CloseThemeData(spin);
}

TEST_F(ThemeTest, TaskPanePanelsKeepEachVariantsColours)
{
    constexpr int Border = TMT_BORDERCOLOR, Fill = TMT_FILLCOLOR, First = 3810, Second = 3811, Text = TMT_TEXTCOLOR;
    constexpr HRESULT None = E_NOTFOUND;
    struct Case {
        TThemeProviderState State;
        int Part, Property;
        HRESULT Result;
        COLORREF Colour;
    };
    const Case cases[] = {
        // The pane's background runs down between two colours; it has no fill and no border.
        {TThemeProviderState::Blue, 1, First, S_OK, RGB(123, 162, 231)},
        {TThemeProviderState::Blue, 1, Second, S_OK, RGB(99, 117, 214)},
        {TThemeProviderState::Blue, 1, Fill, None, 0},
        {TThemeProviderState::Blue, 1, Border, None, 0},
        // A group's body is one fill inside a border, without gradient colours.
        {TThemeProviderState::Blue, 5, Fill, S_OK, RGB(214, 223, 247)},
        {TThemeProviderState::Blue, 5, Border, S_OK, RGB(255, 255, 255)},
        {TThemeProviderState::Blue, 5, First, None, 0},
        {TThemeProviderState::Blue, 5, Second, None, 0},
        {TThemeProviderState::Blue, 8, First, S_OK, RGB(255, 255, 255)},
        {TThemeProviderState::Blue, 8, Second, S_OK, RGB(198, 211, 247)},
        {TThemeProviderState::Blue, 8, Text, S_OK, RGB(33, 93, 198)},
        {TThemeProviderState::Blue, 12, First, S_OK, RGB(0, 73, 181)},
        {TThemeProviderState::Blue, 12, Second, S_OK, RGB(41, 93, 206)},
        {TThemeProviderState::Blue, 12, Text, S_OK, RGB(255, 255, 255)},
        {TThemeProviderState::Olive, 1, First, S_OK, RGB(204, 217, 173)},
        {TThemeProviderState::Olive, 5, Border, S_OK, RGB(255, 252, 236)},
        {TThemeProviderState::Olive, 12, Second, S_OK, RGB(150, 168, 103)},
        {TThemeProviderState::Silver, 5, Fill, S_OK, RGB(240, 241, 245)},
        {TThemeProviderState::Silver, 8, Second, S_OK, RGB(214, 215, 224)},
        {TThemeProviderState::Silver, 8, Text, S_OK, RGB(63, 61, 61)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.State) << " part " << c.Part << " property "
                                        << c.Property);
        SetThemeProviderState(c.State);
        HTHEME bar = Open(L"ExplorerBar");
        ASSERT_NE(bar, nullptr);
        COLORREF colour = 0x12345678;
        EXPECT_EQ(GetThemeColor(bar, c.Part, 0, c.Property, &colour), c.Result);
        if (c.Result == S_OK) {
            EXPECT_EQ(colour, c.Colour);
        }
        CloseThemeData(bar);
    }
    // Other parts of the class have no gradient colours.
    SetThemeProviderState(TThemeProviderState::Blue);
    HTHEME bar = Open(L"ExplorerBar");
    COLORREF colour = 0;
    EXPECT_EQ(GetThemeColor(bar, 6, 1, First, &colour), E_NOTFOUND);

    // Drawn: a head runs across (first colour in the first column, second in
    // the last, halfway at the middle), the pane runs down, a body is its
    // fill inside its border; the tab body runs from white down to 8 % accent.
    struct Pixel {
        const wchar_t* Class;
        int Part;
        POINT At;
        COLORREF Colour;
    };
    const Pixel pixels[] = {
        {L"ExplorerBar", 8, {0, 50}, RGB(255, 255, 255)},
        {L"ExplorerBar", 8, {100, 50}, RGB(198, 211, 247)},
        {L"ExplorerBar", 8, {50, 0}, RGB(226, 233, 251)},
        {L"ExplorerBar", 12, {100, 3}, RGB(41, 93, 206)},
        {L"ExplorerBar", 1, {7, 0}, RGB(123, 162, 231)},
        {L"ExplorerBar", 1, {7, 50}, RGB(111, 139, 222)},
        {L"ExplorerBar", 1, {7, 100}, RGB(99, 117, 214)},
        {L"ExplorerBar", 5, {0, 40}, RGB(255, 255, 255)},
        {L"ExplorerBar", 5, {100, 100}, RGB(255, 255, 255)},
        {L"ExplorerBar", 5, {1, 1}, RGB(214, 223, 247)},
        {L"Tab", 10, {30, 0}, RGB(255, 255, 255)},
        {L"Tab", 10, {0, 100}, RGB(238, 243, 250)},
    };
    const RECT box{0, 0, 101, 101};
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(testing::Message() << "part " << p.Part << " at " << p.At.x << "," << p.At.y);
        Surface canvas(101, 101);
        HTHEME t = Open(p.Class);
        ASSERT_EQ(DrawThemeBackground(t, canvas.dc(), p.Part, 0, &box, nullptr), S_OK);
        EXPECT_EQ(canvas.At(p.At.x, p.At.y), p.Colour);
        CloseThemeData(t);
    }
    CloseThemeData(bar);
}

TEST_F(ThemeTest, BadHandlesAndPartsDrawNothing)
{
    Surface canvas(10, 10);
    const RECT r{0, 0, 10, 10};
    HTHEME tree = Open(L"TreeView");
    EXPECT_EQ(DrawThemeBackground(tree, canvas.dc(), 7, 1, &r, nullptr), E_NOTFOUND);
    EXPECT_EQ(DrawThemeBackground(tree, canvas.dc(), 2, 1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(CloseThemeData(tree), S_OK);
    EXPECT_EQ(CloseThemeData(tree), E_HANDLE);
    EXPECT_EQ(DrawThemeBackground(tree, canvas.dc(), 2, 1, &r, nullptr), E_HANDLE);
    EXPECT_EQ(canvas.At(5, 5), Paper);
    EXPECT_EQ(IsThemeBackgroundPartiallyTransparent(tree, 2, 1), FALSE);
}

// A closed handle stays refused when new handles are opened in its place,
// and so does every handle the provider closed when it stopped.
TEST_F(ThemeTest, ClosedHandlesStayRefusedWhateverIsOpenedAfter)
{
    std::vector<HTHEME> closed;
    for (int i = 0; i < 100; ++i) {
        HTHEME t = Open(L"Button");
        ASSERT_NE(t, nullptr);
        for (HTHEME old : closed) ASSERT_NE(old, t);
        ASSERT_EQ(CloseThemeData(t), S_OK);
        closed.push_back(t);
    }
    HTHEME tree = Open(L"TreeView");   // a part only tree views have tells it apart
    ASSERT_NE(tree, nullptr);
    SIZE s{};
    for (HTHEME t : closed) {
        EXPECT_EQ(GetThemePartSize(t, nullptr, 2, 1, nullptr, TS_TRUE, &s), E_HANDLE);
        EXPECT_EQ(CloseThemeData(t), E_HANDLE);
    }
    EXPECT_EQ(GetThemePartSize(tree, nullptr, 2, 1, nullptr, TS_TRUE, &s), S_OK) << "still open";
    EXPECT_EQ(s.cx, 9);

    StopThemeProvider();
    StartThemeProvider();
    HTHEME button = Open(L"Button");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button, tree);
    EXPECT_EQ(CloseThemeData(tree), E_HANDLE) << "closed when the provider stopped";
    EXPECT_EQ(CloseThemeData(button), S_OK);
}

TEST_F(ThemeTest, SwitchingTheStyleTellsEveryTopLevelWindowThemeFirstThenColours)
{
    HWND a = TopLevel(WS_POPUP | WS_VISIBLE);
    HWND hidden = TopLevel(WS_POPUP);
    Heard.clear();
    SetThemeProviderState(TThemeProviderState::Olive);
    const auto seen = Heard;
    ASSERT_EQ(seen.size(), 4u);
    const std::set<HWND> both{a, hidden};
    EXPECT_EQ((std::set<HWND>{seen[0].first, seen[1].first}), both);
    EXPECT_EQ((std::set<HWND>{seen[2].first, seen[3].first}), both);
    EXPECT_EQ(seen[0].second, WM_THEMECHANGED);
    EXPECT_EQ(seen[1].second, WM_THEMECHANGED);
    EXPECT_EQ(seen[2].second, WM_SYSCOLORCHANGE);
    EXPECT_EQ(seen[3].second, WM_SYSCOLORCHANGE);

    // Nothing changes, nothing is told; classic to absent shows nothing new either.
    Heard.clear();
    SetThemeProviderState(TThemeProviderState::Olive);
    EXPECT_TRUE(Heard.empty());
    SetThemeProviderState(TThemeProviderState::Classic);
    EXPECT_EQ(Heard.size(), 4u);   // olive to classic: both windows, both messages
    Heard.clear();
    SetThemeProviderState(TThemeProviderState::Absent);
    EXPECT_TRUE(Heard.empty());
    EXPECT_EQ(LoadLibrary("UxTheme.dll"), nullptr);
}

}  // namespace

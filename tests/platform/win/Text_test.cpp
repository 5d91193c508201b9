#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/Text.h"
#include "platform/win/TextInternal.h"
#include "tests/platform/win/GdiTestSupport.h"

using gditest::Canvas;
using gditest::Obj;

namespace {

using gditest::White;
const COLORREF Yellow = RGB(255, 255, 0);

HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

// The logical width of a text's pango layout in the font, in whole pixels
// as a layout rounds them, or in pango units.
int LayoutWidth(gdi::FontData& f, const std::string& text, bool pixels = true)
{
    PangoLayout* layout = gdi::MakeLayout(f, text);
    PangoRectangle logical;
    if (pixels) pango_layout_get_pixel_extents(layout, nullptr, &logical);
    else pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
}

// A canvas with a 12-pixel font selected and transparent text.
class TextCanvas : public testing::Test {
protected:
    TextCanvas() : c(320, 120), font(MakeFont("宋体", -12))
    {
        old = SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        GetTextMetrics(c.dc(), &tm);
    }
    ~TextCanvas() override { SelectObject(c.dc(), old); }

    int Width(const String& s)
    {
        SIZE sz;
        GetTextExtentPoint32(c.dc(), s, &sz);
        return sz.cx;
    }

    // Pixels of `other` drawn the same way must equal this canvas's.
    static bool SamePixels(const Canvas& a, const Canvas& b)
    {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 320; ++x)
                if (a.At(x, y) != b.At(x, y)) return false;
        return true;
    }

    // Draws a text as it is, on one line, in this fixture's font.
    void DrawPlain(Canvas& on, const String& text, RECT r)
    {
        HGDIOBJ prev = SelectObject(on.dc(), font);
        SetBkMode(on.dc(), TRANSPARENT);
        DrawText(on.dc(), text, &r, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(on.dc(), prev);
    }

    Canvas c;
    Obj font;
    HGDIOBJ old;
    TEXTMETRIC tm;
};

TEST_F(TextCanvas, MetricsAreConsistentAndTheSameForEveryFontName)
{
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);   // lfHeight -12: a 12-pixel character
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, 12);                     // a Chinese character is a full em
    SIZE sz;
    GetTextExtentPoint32(c.dc(), String("Hello"), &sz);
    EXPECT_EQ(sz.cy, tm.tmHeight);

    // Every name the program asks for measures the same, through the one bundled font.
    for (const char* face : {"宋体", "黑体", "仿宋", "MS Sans Serif", "Tahoma", "Arial", "Times New Roman", "Verdana",
                             "Microsoft Sans Serif", "Segoe UI", "Symbol", "Marlett"}) {
        Obj f(MakeFont(face, -12));
        HGDIOBJ prev = SelectObject(c.dc(), f);
        EXPECT_EQ(ResolvedFontFamily(c.dc()), "WenQuanYi Micro Hei") << face;
        SIZE s2;
        GetTextExtentPoint32(c.dc(), String("Hello 中文"), &s2);
        EXPECT_EQ(s2.cx, Width("Hello 中文")) << face;
        SelectObject(c.dc(), prev);
    }
    Obj mono(MakeFont("Courier New", -12));
    SelectObject(c.dc(), mono);
    EXPECT_EQ(ResolvedFontFamily(c.dc()), "WenQuanYi Micro Hei Mono");
    EXPECT_EQ(Width("iii"), Width("WWW"));
    SelectObject(c.dc(), font);

    // A positive height is the cell: the line is at most that high.
    Obj cell(MakeFont("宋体", 20));
    SelectObject(c.dc(), cell);
    TEXTMETRIC big;
    GetTextMetrics(c.dc(), &big);
    EXPECT_LE(big.tmHeight, 20);
    EXPECT_GE(big.tmHeight, 18);
    SelectObject(c.dc(), font);
}

TEST_F(TextCanvas, ChineseTextIsMeasuredAndDrawnWithoutMissingGlyphs)
{
    const String text = "剖面数据已被修改，要保存文件吗？钻孔柱状图";
    EXPECT_EQ(CountUnknownGlyphs(c.dc(), text), 0);
    EXPECT_EQ(Width("中文"), 2 * Width("中"));
    EXPECT_EQ(Width("中"), 12);

    std::vector<int> dx(32);
    int fit = 0;
    SIZE sz;
    GetTextExtentExPoint(c.dc(), "中文ab", -1, 24 + Width("a") - 1, &fit, dx.data(), &sz);
    EXPECT_EQ(fit, 2);                   // the "a" ends one pixel past the limit
    EXPECT_EQ(dx[0], 12);
    EXPECT_EQ(dx[1], 24);
    EXPECT_EQ(dx[3], sz.cx);

    TextOut(c.dc(), 10, 20, text);
    RECT ink = c.InkBox(White);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 12);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + tm.tmHeight);
    EXPECT_GT(ink.right, 10 + Width(text) - 3);
    EXPECT_LE(ink.right, 10 + Width(text));
}

TEST_F(TextCanvas, OpaqueBackgroundAndExtTextOutOptions)
{
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), Yellow);
    TextOut(c.dc(), 5, 5, String("Ab"));
    int w = Width("Ab");
    EXPECT_EQ(c.At(5, 5), Yellow);
    EXPECT_EQ(c.At(5 + w - 1, 5 + tm.tmHeight - 1), Yellow);
    EXPECT_EQ(c.At(5 + w, 5), White);
    EXPECT_EQ(c.At(5, 5 + tm.tmHeight), White);

    c.Clear(White);
    RECT r{50, 50, 60, 90};
    ExtTextOut(c.dc(), 50, 50, ETO_OPAQUE | ETO_CLIPPED, &r, String("Hello world"));
    EXPECT_EQ(c.At(50, 89), Yellow);   // the whole rectangle is filled
    RECT ink = c.InkBox(White);
    EXPECT_EQ(ink, r);                 // and nothing is drawn outside it

    // Alignment to the baseline and to the right.
    c.Clear(White);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextAlign(c.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(c.dc(), 200, 60, String("Hg"));
    ink = c.InkBox(White);
    EXPECT_LE(ink.right, 200);
    EXPECT_LT(ink.top, 60);
    EXPECT_GT(ink.bottom, 60);         // the descender of "g" goes below the baseline
    SetTextAlign(c.dc(), TA_LEFT | TA_TOP);
}

TEST_F(TextCanvas, EscapementStylesAndSavedColours)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfEscapement = 900;   // a quarter turn anticlockwise: reads bottom to top
    std::strcpy(lf.lfFaceName, "宋体");
    Obj up(CreateFontIndirect(&lf));
    SelectObject(c.dc(), up);
    TextOut(c.dc(), 50, 100, String("Vertical"));
    RECT ink = c.InkBox(White);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    EXPECT_LE(ink.bottom, 100);
    EXPECT_GE(ink.left, 50);
    SelectObject(c.dc(), font);

    lf.lfEscapement = 0;
    lf.lfUnderline = 1;
    Obj underlined(CreateFontIndirect(&lf));
    c.Clear(White);
    TextOut(c.dc(), 10, 10, String("ace"));   // no descenders
    RECT plain = c.InkBox(White);
    c.Clear(White);
    SelectObject(c.dc(), underlined);
    TextOut(c.dc(), 10, 10, String("ace"));
    RECT lined = c.InkBox(White);
    EXPECT_GT(lined.bottom, plain.bottom);   // the underline runs below the letters
    SelectObject(c.dc(), font);

    int saved = SaveDC(c.dc());
    SetTextColor(c.dc(), RGB(200, 0, 0));
    SetBkMode(c.dc(), OPAQUE);
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT);
}

TEST_F(TextCanvas, ExtTextOutAdvancesAndTabbedOutput)
{
    // Explicit advances place each character: "i" then "i" 40 pixels on.
    int dx[] = {40, 10};
    ExtTextOut(c.dc(), 10, 10, 0, nullptr, "ii", 2, dx);
    RECT ink = c.InkBox(White);
    EXPECT_GE(ink.right, 50);
    EXPECT_LE(ink.right, 50 + Width("i"));

    c.Clear(White);
    int stops[] = {60};
    LONG ext = TabbedTextOut(c.dc(), 10, 10, "a\tb", -1, 1, stops, 10);
    EXPECT_EQ(LOWORD(ext), 60 + Width("b"));
    ink = c.InkBox(White);
    EXPECT_GE(ink.right, 70 + Width("b") - 2);
    EXPECT_LE(ink.right, 70 + Width("b"));
}

TEST_F(TextCanvas, TabsAndJustification)
{
    int ave = tm.tmAveCharWidth;
    DWORD ext = GetTabbedTextExtent(c.dc(), "a\tb", -1, 0, nullptr);
    EXPECT_EQ(LOWORD(ext), 8 * ave + Width("b"));
    EXPECT_EQ(HIWORD(ext), tm.tmHeight);
    int stops[] = {40, 100};
    ext = GetTabbedTextExtent(c.dc(), "a\tb\tc", -1, 2, stops);
    EXPECT_EQ(LOWORD(ext), 100 + Width("c"));

    TextOut(c.dc(), 0, 0, String("a b"));
    RECT plain = c.InkBox(White);
    c.Clear(White);
    SetTextJustification(c.dc(), 10, 1);
    TextOut(c.dc(), 0, 0, String("a b"));
    RECT spread = c.InkBox(White);
    SetTextJustification(c.dc(), 0, 0);
    EXPECT_EQ(spread.left, plain.left);
    EXPECT_EQ(spread.right, plain.right + 10);
}

// A tab that starts exactly on a stop goes on to the next one; past the last
// of several stops a tab is one average character wide.
TEST_F(TextCanvas, TabsInARowAndTabsStartingOnAStop)
{
    const int ave = tm.tmAveCharWidth;
    ASSERT_LT(Width("a"), 30);
    struct Case {
        const char* text;
        std::vector<int> stops;
        int width;
    } cases[] = {
        {"a\t\tb", {40, 100, 160}, 100 + Width("b")},
        {"\t\tc", {40, 100}, 100 + Width("c")},
        {"\t\t\t\tx", {40, 100}, 100 + 2 * ave + Width("x")},
        {"a\t\tb", {30}, 60 + Width("b")},
        {"\t\t", {30}, 60},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stops.size() << " stops, " << String(k.text).size() << " bytes");
        DWORD ext = GetTabbedTextExtent(c.dc(), k.text, -1, static_cast<int>(k.stops.size()), k.stops.data());
        EXPECT_EQ(LOWORD(ext), k.width);
    }
}

// A character that ends exactly at the limit fits; one pixel less and it does not.
TEST_F(TextCanvas, ACharacterEndingAtTheLimitFits)
{
    ASSERT_EQ(Width("中"), 12);
    const int a = Width("a");
    struct Case {
        int limit, fit;
    } cases[] = {{11, 0}, {12, 1}, {23, 1}, {24, 2}, {24 + a - 1, 2}, {24 + a, 3}, {1000, 4}};
    for (const Case& k : cases) {
        int fit = -1;
        EXPECT_TRUE(GetTextExtentExPoint(c.dc(), "中文ab", -1, k.limit, &fit, nullptr, nullptr));
        EXPECT_EQ(fit, k.fit) << "limit " << k.limit;
    }
}

TEST(TextSystem, LoadedAtProgramStartItShutsDownCleanlyAtExit)
{
    // The order of a program: fonts configured first, objects made after.
    EXPECT_EXIT(
        {
            bool ok = LoadFontConfiguration();
            Canvas c(40, 20);
            HFONT f = MakeFont("宋体", -12);
            HGDIOBJ old = SelectObject(c.dc(), f);
            TextOut(c.dc(), 0, 0, String("中文"));
            SelectObject(c.dc(), old);
            DeleteObject(f);
            std::exit(ok ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// ---- DrawText ---------------------------------------------------------------------------------

struct DrawCase {
    const char* name;
    UINT format;
    // Expected line box of the text inside (10, 10, 210, 70): which way it is
    // aligned horizontally (-1 left, 0 centre, 1 right) and vertically.
    int h, v;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawTextFlags : public TextCanvas, public testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTextFlags, CalcRectAndWhereTheFirstGlyphLands)
{
    const DrawCase& dc = GetParam();
    const String text = "Hello 中文";
    int w = Width(text), h = tm.tmHeight;
    RECT calc{10, 10, 210, 70};
    EXPECT_EQ(DrawText(c.dc(), text, &calc, dc.format | DT_CALCRECT), h);
    EXPECT_EQ(calc, (RECT{10, 10, 10 + w, 10 + h}));   // measured at the top-left, whatever the alignment
    EXPECT_EQ(c.CountNot(White), 0);                  // and nothing drawn

    RECT r{10, 10, 210, 70};
    int answer = DrawText(c.dc(), text, &r, dc.format);
    int left = dc.h < 0 ? 10 : dc.h == 0 ? (10 + 210 - w) / 2 : 210 - w;
    int top = dc.v < 0 ? 10 : dc.v == 0 ? (10 + 70 - h) / 2 : 70 - h;
    EXPECT_EQ(answer, top - 10 + h);
    RECT ink = c.InkBox(White);
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.left, left + 2);   // the side bearing of "H"
    EXPECT_LE(ink.right, left + w);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.top, top + 4);
    EXPECT_LE(ink.bottom, top + h);
}

INSTANTIATE_TEST_SUITE_P(
    Text, DrawTextFlags,
    testing::Values(DrawCase{"LeftTop", DT_LEFT | DT_SINGLELINE, -1, -1},
                    DrawCase{"CenterVCenter", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0},
                    DrawCase{"RightBottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 1, 1},
                    DrawCase{"RightVCenterNoPrefix", DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 1, 0},
                    DrawCase{"VCenterNeedsSingleLine", DT_LEFT | DT_VCENTER, -1, -1},
                    DrawCase{"CenterWordBreak", DT_CENTER | DT_WORDBREAK, 0, -1},
                    DrawCase{"ExpandTabsEndEllipsis", DT_EXPANDTABS | DT_END_ELLIPSIS | DT_SINGLELINE, -1, -1}),
    [](const testing::TestParamInfo<DrawCase>& i) { return i.param.name; });

TEST_F(TextCanvas, WordBreakWrapsAtSpacesAndBetweenChineseCharacters)
{
    int h = tm.tmHeight;
    RECT r{0, 0, Width("aaa bbb") + 2, 0};
    EXPECT_EQ(DrawText(c.dc(), String("aaa bbb ccc"), &r, DT_WORDBREAK | DT_CALCRECT), 2 * h);
    EXPECT_EQ(r, (RECT{0, 0, Width("aaa bbb"), 2 * h}));

    r = RECT{0, 0, 3 * 12 + 5, 0};
    EXPECT_EQ(DrawText(c.dc(), String("中文字体测试"), &r, DT_WORDBREAK | DT_CALCRECT), 2 * h);
    EXPECT_EQ(r.right, 36);

    // Line breaks in the text start new lines; a single line ignores them.
    r = RECT{0, 0, 300, 0};
    EXPECT_EQ(DrawText(c.dc(), String("one\r\ntwo\nthree"), &r, DT_CALCRECT), 3 * h);
    EXPECT_EQ(r.right, Width("three"));
    r = RECT{0, 0, 300, 0};
    EXPECT_EQ(DrawText(c.dc(), String("one\r\ntwo"), &r, DT_CALCRECT | DT_SINGLELINE), h);
    EXPECT_EQ(r.right, Width("onetwo"));

    // A word longer than the line stays whole, unless the edit-control rule breaks it.
    r = RECT{0, 0, 30, 0};
    DrawText(c.dc(), String("abcdefghijkl"), &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(r.right, Width("abcdefghijkl"));
    EXPECT_EQ(r.bottom, h);
    r = RECT{0, 0, 30, 0};
    DrawText(c.dc(), String("abcdefghijkl"), &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_LE(r.right, 30);
    EXPECT_GT(r.bottom, h);

    RECT empty{5, 5, 50, 50};
    EXPECT_EQ(DrawText(c.dc(), String(""), &empty, DT_CALCRECT), 0);
}

TEST_F(TextCanvas, DrawTextExMarginsAndTabLength)
{
    DRAWTEXTPARAMS p;
    p.iLeftMargin = 5;
    p.iRightMargin = 7;
    p.iTabLength = 4;
    RECT r{10, 10, 300, 60};
    int h = DrawTextEx(c.dc(), "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT, &p);
    EXPECT_EQ(h, tm.tmHeight);
    EXPECT_EQ(r, (RECT{10, 10, 10 + 5 + 4 * tm.tmAveCharWidth + Width("b") + 7, 10 + tm.tmHeight}));
    EXPECT_EQ(p.uiLengthDrawn, 3u);

    RECT d{10, 10, 300, 60};
    DrawTextEx(c.dc(), "Hello", -1, &d, DT_SINGLELINE | DT_RIGHT, &p);
    RECT ink = c.InkBox(White);
    EXPECT_LE(ink.right, 300 - 7);
    EXPECT_GT(ink.right, 300 - 7 - 3);

    DRAWTEXTPARAMS wrong;
    wrong.cbSize = 3;
    EXPECT_EQ(DrawTextEx(c.dc(), "x", -1, &d, 0, &wrong), 0);
}

TEST_F(TextCanvas, EditControlDropsThePartlyVisibleLastLine)
{
    int h = tm.tmHeight;
    RECT r{0, 0, 300, h + h / 2};
    DrawText(c.dc(), String("first\nsecond"), &r, 0);
    EXPECT_GT(c.InkBox(White).bottom, h);   // the second line shows its top half
    c.Clear(White);
    DrawText(c.dc(), String("first\nsecond"), &r, DT_EDITCONTROL);
    EXPECT_LE(c.InkBox(White).bottom, h);
}

TEST_F(TextCanvas, EndAndPathEllipsisDrawTheShortenedText)
{
    int h = tm.tmHeight;
    RECT r{10, 10, 10 + Width("Hello...") + 1, 10 + h};
    DrawText(c.dc(), String("Hello world"), &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    Canvas expected(320, 120);
    DrawPlain(expected, "Hello...", r);
    EXPECT_TRUE(SamePixels(c, expected));

    // The path keeps its last part and as much of its start as fits.
    c.Clear(White);
    expected.Clear(White);
    const String path = "C:\\Program Files\\Lorvane\\data.mdb";
    RECT p{10, 40, 10 + Width("C:\\Pro...\\data.mdb") + 1, 40 + h};
    DrawText(c.dc(), path, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    DrawPlain(expected, "C:\\Pro...\\data.mdb", p);
    EXPECT_TRUE(SamePixels(c, expected));

    // Text that fits is left alone.
    c.Clear(White);
    RECT wide{10, 10, 300, 40};
    DrawText(c.dc(), String("Hello"), &wide, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT ink = c.InkBox(White);
    EXPECT_LE(ink.right, 10 + Width("Hello"));
    EXPECT_GT(ink.right, 10 + Width("Hell"));
}

TEST_F(TextCanvas, MeasuringAnswersTheShortenedWidth)
{
    const String path = "C:\\Program Files\\Lorvane\\data.mdb";
    struct Case {
        const char* name;
        String text;
        UINT format;
        String shown;   // what is drawn, and so what is measured
    } cases[] = {
        {"end", "Hello world", DT_END_ELLIPSIS, "Hello..."},
        {"path", path, DT_PATH_ELLIPSIS, "C:\\Pro...\\data.mdb"},
        {"fits", "Hello", DT_END_ELLIPSIS, "Hello"},
    };
    for (const Case& k : cases) {
        int room = Width(k.name == String("fits") ? String("Hello world") : k.shown) + 1;
        RECT r{10, 10, 10 + room, 50};
        EXPECT_EQ(DrawText(c.dc(), k.text, &r, DT_SINGLELINE | DT_CALCRECT | k.format), tm.tmHeight) << k.name;
        EXPECT_EQ(r, (RECT{10, 10, 10 + Width(k.shown), 10 + tm.tmHeight})) << k.name;
    }
    EXPECT_EQ(c.CountNot(White), 0);   // measuring draws nothing
}

// A line exactly as wide as its rectangle fits and is drawn whole; one pixel
// less and it is shortened.
TEST_F(TextCanvas, ALineAsWideAsItsRectangleGetsNoEllipsis)
{
    const String text = "Hello world";
    const int w = Width(text);
    RECT exact{10, 10, 10 + w, 10 + tm.tmHeight};
    RECT measured = exact;
    DrawText(c.dc(), text, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(measured, exact);
    DrawText(c.dc(), text, &exact, DT_SINGLELINE | DT_END_ELLIPSIS);
    Canvas plain(320, 120);
    DrawPlain(plain, text, exact);
    EXPECT_TRUE(SamePixels(c, plain));

    RECT narrower{10, 10, 10 + w - 1, 10 + tm.tmHeight};
    DrawText(c.dc(), text, &narrower, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    int fit = 0;
    GetTextExtentExPoint(c.dc(), text.data(), static_cast<int>(text.size()), w - 1 - Width("..."), &fit, nullptr, nullptr);
    EXPECT_EQ(narrower.right, 10 + Width(text.substr(0, static_cast<size_t>(fit)) + "..."));
    EXPECT_LE(narrower.right, 10 + w - 1);
}

TEST_F(TextCanvas, NonAntialiasedFontsDrawWholePixels)
{
    // Counts the pixels of black text on white that are neither.
    auto greys = [&](BYTE quality) {
        LOGFONT lf;
        lf.lfHeight = -16;
        lf.lfQuality = quality;
        std::strcpy(lf.lfFaceName, "宋体");
        Obj f(CreateFontIndirect(&lf));
        Canvas on(200, 40);
        HGDIOBJ prev = SelectObject(on.dc(), f);
        SetBkMode(on.dc(), TRANSPARENT);
        TextOut(on.dc(), 2, 2, String("Lorvane 剖面 AVW"));
        SelectObject(on.dc(), prev);
        int grey = 0, black = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                COLORREF p = on.At(x, y);
                black += p == RGB(0, 0, 0);
                grey += p != RGB(0, 0, 0) && p != White;
            }
        EXPECT_GT(black, 50) << int(quality);   // the text is there
        return grey;
    };
    EXPECT_GT(greys(DEFAULT_QUALITY), 0);
    EXPECT_EQ(greys(NONANTIALIASED_QUALITY), 0);
}

TEST_F(TextCanvas, PathEllipsisHoldsWhileTheCacheOfShapedLinesIsEmptied)
{
    // Every path and every last part is new, so each call shapes new lines and
    // the font's cache of them fills and empties again, at every step of the
    // shortening in turn; the shortened path must come out whole each time.
    Obj fresh(MakeFont("宋体", -13));
    const int h = tm.tmHeight;
    Canvas drawn(100, h), expected(100, h);
    auto width = [&](const String& text) {
        SIZE sz;
        GetTextExtentPoint32(drawn.dc(), text, &sz);
        return static_cast<int>(sz.cx);
    };
    // The same pixels, the two surfaces compared byte for byte.
    auto same = [&] {
        cairo_surface_flush(drawn.surface());
        cairo_surface_flush(expected.surface());
        const int stride = cairo_image_surface_get_stride(drawn.surface());
        return std::memcmp(cairo_image_surface_get_data(drawn.surface()),
                           cairo_image_surface_get_data(expected.surface()), static_cast<size_t>(stride) * h) == 0;
    };
    for (Canvas* on : {&drawn, &expected}) {
        SelectObject(on->dc(), fresh);
        SetBkMode(on->dc(), TRANSPARENT);
    }
    const String head = "C:\\drawings\\section";
    for (int i = 0; i < 9000; ++i) {
        String tail = "\\" + std::to_string(i) + ".dwg";
        String path = head + tail;
        drawn.Clear(White);
        RECT r{0, 0, 100, h};   // measured here, the last part would be shaped beforehand
        ASSERT_GT(DrawText(drawn.dc(), path, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX), 0) << path;
        // The last part stays whole; of the start, as many characters as fit
        // beside it and the "...".
        int fit = 0;
        GetTextExtentExPoint(drawn.dc(), head.data(), static_cast<int>(head.size()), 100 - width("...") - width(tail),
                             &fit, nullptr, nullptr);
        const String shown = head.substr(0, static_cast<size_t>(fit)) + "..." + tail;
        expected.Clear(White);
        RECT e{0, 0, 100, h};
        DrawText(expected.dc(), shown, &e, DT_SINGLELINE | DT_NOPREFIX);
        ASSERT_TRUE(same()) << path << " should show as " << shown;
    }
    for (Canvas* on : {&drawn, &expected}) SelectObject(on->dc(), GetStockObject(SYSTEM_FONT));
}

// Texts shaped straight into runs of glyphs draw the pixels and measure the
// width that their pango layouts give, in fonts of several sizes, turned or
// not; the texts cover kerned pairs, combining accents, Chinese mixed with
// Latin (several runs), a character the font lacks (a fallback font) and
// one no font has (a box), ASCII with and without letters (items copied
// from the font's), and the kinds that stay layouts (right to left, tabs,
// underlined). A line drawn again from the cache draws the same.
TEST_F(TextCanvas, ShapedLinesDrawAndMeasureAsTheirLayoutsDo)
{
    struct Text {
        const char* text;
        bool plain;   // shaped straight into runs (in a font without underline)
    };
    const Text texts[] = {{"ZK12", true},
                          {"钻孔位置 ZK17", true},
                          {"AVAVA To Wa", true},
                          {"12345.678", true},
                          {"a\xcc\x81 e\xcc\x81", true},
                          {"地形点", true},
                          {"mixed 中文 and 文字 123", true},
                          {"\xf0\x9f\x98\x80 smile", true},
                          {"\xee\x80\x80 private", true},
                          {"abc \xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa def", false},
                          {"tab\there", false},
                          {"x", true},
                          {" (1.5) ", true},
                          {"~!@#$%^&*_+{}|:<>?", true},
                          {"45000.25 12:30", true}};
    struct Style {
        LONG height, weight, escapement;
        BYTE underline;
    };
    const Style styles[] = {{-12, FW_NORMAL, 0, 0}, {-17, FW_BOLD, 0, 0}, {-9, FW_NORMAL, 300, 0}, {-12, FW_NORMAL, 0, 1}};
    Canvas ours(320, 120), theirs(320, 120);
    for (const Style& style : styles) {
        LOGFONT lf;
        lf.lfHeight = style.height;
        lf.lfWeight = style.weight;
        lf.lfEscapement = style.escapement;
        lf.lfUnderline = style.underline;
        std::strcpy(lf.lfFaceName, "宋体");
        Obj styled(CreateFontIndirect(&lf));
        HGDIOBJ before = SelectObject(ours.dc(), styled);
        SetBkMode(ours.dc(), TRANSPARENT);
        gdi::FontData& f = gdi::FontOf(gdi::DCOf(ours.dc()));
        for (const auto& [text, plain] : texts) {
            SCOPED_TRACE(testing::Message() << text << " height " << style.height << " escapement " << style.escapement
                                            << " underline " << int{style.underline});
            PangoLayout* layout = gdi::MakeLayout(f, text);
            PangoRectangle logical;
            pango_layout_get_pixel_extents(layout, nullptr, &logical);
            SIZE size;
            GetTextExtentPoint32(ours.dc(), text, -1, &size);
            EXPECT_EQ(size.cx, logical.width);
            theirs.Clear(White);
            cairo_t* cr = cairo_create(theirs.surface());
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_translate(cr, 20, 60);
            cairo_rotate(cr, -style.escapement / 10.0 * M_PI / 180.0);
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout(cr, layout);
            cairo_destroy(cr);
            g_object_unref(layout);
            cairo_surface_mark_dirty(theirs.surface());
            for (int time = 0; time < 2; ++time) {   // shaped, then from the cache
                ours.Clear(White);
                TextOut(ours.dc(), 20, 60, text, -1);
                EXPECT_TRUE(SamePixels(ours, theirs)) << (time ? "from the cache" : "shaped");
            }
            EXPECT_EQ(!f.LineOf(text).runs.empty(), plain && !style.underline);
        }
        SelectObject(ours.dc(), before);
    }
}

// Items put together from the glyphs their characters shaped to alone are
// the glyphs pango shapes them to, and measure the logical extents pango
// measures, in fonts of several sizes and weights: the texts of a table's
// cells, every pair of printable ASCII characters (kerned pairs among them),
// Chinese beside Latin, and texts holding a character that must go to pango
// (a mark, a joiner, another script, Arabic, Hebrew, an emoji, a tab), and
// texts as long as the most put together and one character longer. Each is
// shaped twice: once finding its glyphs, once from what was found.
TEST_F(TextCanvas, ItemsShapedFromCachedGlyphsAreThoseShapedByPango)
{
    std::vector<std::string> texts = {"ZK12", "钻孔位置 ZK17", "地形点", "12345.678", "-0.25", "45000.25 12:30",
                                      "AVAVA To Wa", "Type fjord ffi", "“引号”", "（全角）１２３", "句号。逗号，",
                                      "a\xcc\x81 e\xcc\x81", "x\xe2\x80\x8dy", "\xce\xb1\xce\xb2\xce\xb3 abc",
                                      "\xe3\x80\x80gap", "混合 mixed 文字 123",
                                      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 12",   // Arabic, joined
                                      "\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa abc", "\xf0\x9f\x98\x80 smile",
                                      "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "tab\there", "a\xe2\x80\x8b\xe2\x80\x8c" "b",
                                      "2023-03-15 08:00", "", " ", std::string(256, '7'), std::string(257, '7'),
                                      std::string(255, '8') + "\xcc\x81"};
    for (char a = 0x20; a < 0x7F; ++a)
        for (char b = 0x20; b < 0x7F; ++b) texts.push_back(std::string{a, b});
    int kerned = 0;   // ASCII pairs whose glyphs stand apart from where they stand alone
    for (const auto& [height, weight] : {std::pair{-12, FW_NORMAL}, std::pair{-17, FW_BOLD}, std::pair{-9, FW_NORMAL}}) {
        Obj styled(MakeFont("宋体", height, weight));
        HGDIOBJ before = SelectObject(c.dc(), styled);
        gdi::FontData& f = gdi::FontOf(gdi::DCOf(c.dc()));
        auto widthAlone = [&](const std::string& text) { return LayoutWidth(f, text, false); };
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" height " << height);
            if (text.size() == 2 && static_cast<unsigned char>(text[0]) < 0x80 &&
                widthAlone(text) != widthAlone(text.substr(0, 1)) + widthAlone(text.substr(1)))
                ++kerned;
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_font_desc_new(f.desc));
            GList* items = pango_itemize_with_base_dir(gdi::TextContext(f.aliased), PANGO_DIRECTION_LTR, text.data(), 0,
                                                       static_cast<int>(text.size()), attrs, nullptr);
            pango_attr_list_unref(attrs);
            for (GList* it = items; it; it = it->next) {
                const auto* item = static_cast<PangoItem*>(it->data);
                PangoGlyphString* theirs = pango_glyph_string_new();
                pango_shape_with_flags(text.data() + item->offset, item->length, text.data(),
                                       static_cast<int>(text.size()), &item->analysis, theirs, PANGO_SHAPE_ROUND_POSITIONS);
                PangoRectangle theirExtents;
                pango_glyph_string_extents(theirs, item->analysis.font, nullptr, &theirExtents);
                for (int time = 0; time < 2; ++time) {
                    PangoGlyphString* ours = pango_glyph_string_new();
                    PangoRectangle ourExtents{-1, -1, -1, -1};
                    gdi::ShapeItem(f, text, *item, ours, &ourExtents);
                    EXPECT_EQ(ourExtents.x, theirExtents.x) << "time " << time;
                    EXPECT_EQ(ourExtents.y, theirExtents.y) << "time " << time;
                    EXPECT_EQ(ourExtents.width, theirExtents.width) << "time " << time;
                    EXPECT_EQ(ourExtents.height, theirExtents.height) << "time " << time;
                    ASSERT_EQ(ours->num_glyphs, theirs->num_glyphs) << "time " << time;
                    for (int g = 0; g < ours->num_glyphs; ++g) {
                        const PangoGlyphInfo &o = ours->glyphs[g], &t = theirs->glyphs[g];
                        EXPECT_EQ(o.glyph, t.glyph) << "glyph " << g;
                        EXPECT_EQ(o.geometry.width, t.geometry.width) << "glyph " << g;
                        EXPECT_EQ(o.geometry.x_offset, t.geometry.x_offset) << "glyph " << g;
                        EXPECT_EQ(o.geometry.y_offset, t.geometry.y_offset) << "glyph " << g;
                        EXPECT_EQ(o.attr.is_cluster_start, t.attr.is_cluster_start) << "glyph " << g;
                        EXPECT_EQ(ours->log_clusters[g], theirs->log_clusters[g]) << "glyph " << g;
                    }
                    pango_glyph_string_free(ours);
                }
                pango_glyph_string_free(theirs);
            }
            g_list_free_full(items, [](gpointer p) { pango_item_free(static_cast<PangoItem*>(p)); });
        }
        SelectObject(c.dc(), before);
    }
    EXPECT_GT(kerned, 0);   // the font kerns some pairs, which the cached glyphs must not hide
}

// Texts of ASCII and Chinese itemize as pango itemizes them, whether their
// items are found afresh or taken from a text of the same kinds of
// characters: the same bytes, scripts, fonts, languages and levels. The
// texts pair up (a first one, then one of the same kinds in other
// characters) and cover brackets, digits first, ideographs last, a rare
// ideograph the font may lack, characters that are neither, and ASCII
// with and without letters.
TEST_F(TextCanvas, TextsItemizeAsPangoItemizesThem)
{
    const char* const texts[] = {"地形点 ZK12",       "钻孔位 AB99",      "12 地形",          "98 钻孔",
                                 "(点) [a]",          "(钻) [b]",         "地形点",           "剖面交",
                                 "ZK1 地",            "AB7 形",           "陡崖或陡坎 x-1.5", "特殊点位置 y+2.7",
                                 "\xe3\x90\x80 a",    "\xe4\xb8\x80 a",   "（全角）地",       "“引”号",
                                 "地 \xce\xb1 形",    "形 \xce\xb2 地",   "ZK 地形 12 点 AB", "CD 钻孔 34 位 EF",
                                 "12:30",             "-0.25",            "ZK12",             "a(b) #*"};
    for (const auto& [height, weight] : {std::pair{-12, FW_NORMAL}, std::pair{-17, FW_BOLD}}) {
        Obj styled(MakeFont("宋体", height, weight));
        HGDIOBJ before = SelectObject(c.dc(), styled);
        gdi::FontData& f = gdi::FontOf(gdi::DCOf(c.dc()));
        for (int time = 0; time < 2; ++time)
            for (const std::string text : texts) {
                SCOPED_TRACE(testing::Message() << '"' << text << "\" height " << height << " time " << time);
                PangoAttrList* attrs = pango_attr_list_new();
                pango_attr_list_insert(attrs, pango_attr_font_desc_new(f.desc));
                GList* theirs = pango_itemize_with_base_dir(gdi::TextContext(f.aliased), PANGO_DIRECTION_LTR, text.data(),
                                                            0, static_cast<int>(text.size()), attrs, nullptr);
                pango_attr_list_unref(attrs);
                GList* ours = gdi::Itemize(f, text);
                ASSERT_EQ(g_list_length(ours), g_list_length(theirs));
                for (GList *o = ours, *t = theirs; o; o = o->next, t = t->next) {
                    const auto* a = static_cast<PangoItem*>(o->data);
                    const auto* b = static_cast<PangoItem*>(t->data);
                    EXPECT_EQ(a->offset, b->offset);
                    EXPECT_EQ(a->length, b->length);
                    EXPECT_EQ(a->num_chars, b->num_chars);
                    EXPECT_EQ(a->analysis.font, b->analysis.font);
                    EXPECT_EQ(a->analysis.script, b->analysis.script);
                    EXPECT_EQ(a->analysis.language, b->analysis.language);
                    EXPECT_EQ(a->analysis.level, b->analysis.level);
                    EXPECT_EQ(a->analysis.gravity, b->analysis.gravity);
                    EXPECT_EQ(a->analysis.flags, b->analysis.flags);
                }
                auto freeItems = [](gpointer p) { pango_item_free(static_cast<PangoItem*>(p)); };
                g_list_free_full(ours, freeItems);
                g_list_free_full(theirs, freeItems);
            }
        SelectObject(c.dc(), before);
    }
}

// However many different texts pass, a font keeps at most two generations
// of shaped lines, and a text measured again and again stays shaped; each
// font keeps its own, so one font's lines never answer for another's.
TEST_F(TextCanvas, TheCacheOfShapedLinesStaysBoundedOverAMillionTexts)
{
    const size_t bound = 2 * gdi::FontData::kLinesPerGeneration;
    const int often = Width("常用的文字");
    size_t most = 0;
    for (int i = 0; i < 1000000; ++i) {
        const String text = "ZK" + std::to_string(i);
        SIZE size;
        GetTextExtentPoint32(c.dc(), text, &size);
        if (i % 1000 == 0) {
            most = std::max(most, gdi::CachedLineCount(c.dc()));
            ASSERT_EQ(Width("常用的文字"), often);
        }
    }
    EXPECT_LE(most, bound);
    EXPECT_GE(most, gdi::FontData::kLinesPerGeneration);   // the generations do fill
    const gdi::FontData& f = gdi::FontOf(gdi::DCOf(c.dc()));
    EXPECT_EQ(f.lines.count("常用的文字") + f.olderLines.count("常用的文字"), 1u);   // still shaped
    // Another font's line of the same text is its own.
    Obj larger(MakeFont("宋体", -24));
    SelectObject(c.dc(), larger);
    EXPECT_GT(Width("常用的文字"), often);
    SelectObject(c.dc(), font);
    EXPECT_EQ(Width("常用的文字"), often);
}

// Once the generations of shaped lines have turned over, each new text is
// shaped into a line another text held before, which may have had more or
// fewer runs, runs in other fonts, or been a layout: every such text still
// draws the pixels and measures the width of its own pango layout. The
// texts are those of a table's cells (numbers, dates, codes, Chinese names,
// Chinese beside Latin in several runs), one with a run in a fallback font
// (an emoji) and some that are laid out (a tab, Hebrew).
TEST_F(TextCanvas, TextsShapedIntoReusedLinesDrawAsTheirLayouts)
{
    Obj fresh(MakeFont("宋体", -14));
    constexpr int W = 240, H = 24;
    Canvas ours(W, H), theirs(W, H);
    SelectObject(ours.dc(), fresh);
    SetBkMode(ours.dc(), TRANSPARENT);
    gdi::FontData& f = gdi::FontOf(gdi::DCOf(ours.dc()));
    auto same = [&] {
        cairo_surface_flush(ours.surface());
        cairo_surface_flush(theirs.surface());
        const int stride = cairo_image_surface_get_stride(ours.surface());
        return std::memcmp(cairo_image_surface_get_data(ours.surface()), cairo_image_surface_get_data(theirs.surface()),
                           static_cast<size_t>(stride) * H) == 0;
    };
    auto textOf = [](int i) {
        const std::string n = std::to_string(i);
        switch (i % 9) {
        case 8: return "\xf0\x9f\x98\x80 " + n;
        case 0: return n + ".25";
        case 1: return "ZK" + n;
        case 2: return "钻孔位置 ZK" + n + " 点";
        case 3: return "2023-03-15 " + n;
        case 4: return "地形点" + n;
        case 5: return "tab\t" + n;
        case 6: return "\xd7\xa2\xd7\x91 " + n;
        default: return "AVAVA To " + n;
        }
    };
    // Two generations of texts used once: from here on the older one's lines are taken again.
    const int turned = 2 * static_cast<int>(gdi::FontData::kLinesPerGeneration) + 1;
    for (int i = 0; i < turned; ++i) f.Width(textOf(i));
    ASSERT_FALSE(f.retiredLines.empty());
    for (int i = turned; i < turned + 400; ++i) {
        const std::string text = textOf(i);
        SCOPED_TRACE(text);
        const size_t spares = f.retiredLines.size();
        ours.Clear(White);
        TextOut(ours.dc(), 2, 4, text.c_str(), static_cast<int>(text.size()));
        ASSERT_EQ(f.retiredLines.size() + 1, spares);   // shaped into a line taken again
        PangoLayout* layout = gdi::MakeLayout(f, text);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        EXPECT_EQ(f.Width(text), logical.width);
        theirs.Clear(White);
        cairo_t* cr = cairo_create(theirs.surface());
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 2, 4);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        g_object_unref(layout);
        cairo_surface_mark_dirty(theirs.surface());
        EXPECT_TRUE(same());
    }
    SelectObject(ours.dc(), GetStockObject(SYSTEM_FONT));
}

// The moment the newer generation of shaped lines is full, a text of the
// older one asked for again moves into the generation that starts, and the
// rest of the older one retires: the text stays shaped, the texts of the
// generation that was full go on being found, and each new text after it
// (one of the retired generation among them) is shaped into a retired line,
// one at a time, measuring as its layout does.
TEST_F(TextCanvas, ALineUsedAgainAsItsGenerationTurnsOverStaysShaped)
{
    Obj fresh(MakeFont("宋体", -15));
    SelectObject(c.dc(), fresh);
    gdi::FontData& f = gdi::FontOf(gdi::DCOf(c.dc()));
    constexpr size_t N = gdi::FontData::kLinesPerGeneration;
    auto textOf = [](size_t i) { return (i % 2 ? "钻孔位置 ZK" : "") + std::to_string(i) + ".25"; };
    auto layoutWidth = [&](const std::string& text) { return LayoutWidth(f, text); };
    // New texts until the generations turn over, then one generation full
    // and the next one line short of full, then full without turning over.
    size_t next = 0;
    do f.Width(textOf(next++));
    while (f.lines.size() != 1);
    const size_t turned = next - 1;   // the first text of the newer generation
    while (f.lines.size() + 1 < N) f.Width(textOf(next++));
    ASSERT_EQ(f.olderLines.size(), N);
    ASSERT_EQ(f.lines.size(), N - 1);
    f.Width(textOf(next++));
    ASSERT_EQ(f.lines.size(), N);
    ASSERT_TRUE(f.retiredLines.empty());

    const std::string again = textOf(turned - 1);
    EXPECT_EQ(f.Width(again), layoutWidth(again));
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines.count(again), 1u);
    EXPECT_EQ(f.olderLines.size(), N);
    EXPECT_EQ(f.retiredLines.size(), N - 1);
    EXPECT_EQ(gdi::CachedLineCount(c.dc()), N + 1);

    // Found in the older generation, not shaped: no retired line taken.
    EXPECT_EQ(f.Width(textOf(turned)), layoutWidth(textOf(turned)));
    EXPECT_EQ(f.lines.count(textOf(turned)), 1u);
    EXPECT_EQ(f.olderLines.size(), N - 1);
    EXPECT_EQ(f.retiredLines.size(), N - 1);

    size_t retired = N - 1;
    for (const std::string& text : {textOf(1), textOf(2), textOf(next), std::string("\xf0\x9f\x98\x80 1")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(f.Width(text), layoutWidth(text));
        EXPECT_EQ(f.retiredLines.size(), --retired);
        EXPECT_EQ(f.lines.count(text), 1u);
    }
    EXPECT_EQ(f.lines.size(), 6u);
    EXPECT_EQ(gdi::CachedLineCount(c.dc()), 6 + (N - 1));
    SelectObject(c.dc(), font);
}

TEST_F(TextCanvas, PrefixUnderlinesTheMarkedCharacter)
{
    int h = tm.tmHeight;
    Canvas plain(320, 120);
    HGDIOBJ prev = SelectObject(plain.dc(), font);
    SetBkMode(plain.dc(), TRANSPARENT);
    RECT r{10, 10, 200, 10 + h};
    RECT r2 = r;
    DrawText(c.dc(), String("&File"), &r, DT_SINGLELINE);
    DrawText(plain.dc(), String("File"), &r2, DT_SINGLELINE | DT_NOPREFIX);
    // The two differ only in the underline row, under the "F".
    int row = 10 + tm.tmAscent + 1;
    int f = Width("F");
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) {
            bool underline = y == row && x >= 10 && x < 10 + f;
            if (underline) EXPECT_EQ(c.At(x, y), RGB(0, 0, 0)) << x << "," << y;
            else ASSERT_EQ(c.At(x, y), plain.At(x, y)) << x << "," << y;
        }

    // "&&" is a literal "&"; DT_NOPREFIX and DT_HIDEPREFIX show no underline.
    for (auto [text, format, same] : {std::tuple<const char*, UINT, const char*>{"A&&B", 0, "A&B"},
                                      {"&File", DT_HIDEPREFIX, "File"},
                                      {"A&B", DT_NOPREFIX, "A&B"}}) {
        c.Clear(White);
        plain.Clear(White);
        RECT a{10, 10, 200, 40}, b = a;
        DrawText(c.dc(), String(text), &a, DT_SINGLELINE | format);
        DrawText(plain.dc(), String(same), &b, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_TRUE(SamePixels(c, plain)) << text;
    }
    SelectObject(plain.dc(), prev);
}

TEST_F(TextCanvas, ClippingToTheRectangleUnlessNoClip)
{
    RECT r{10, 10, 30, 20};
    DrawText(c.dc(), String("A long line of text"), &r, DT_SINGLELINE);
    RECT ink = c.InkBox(White);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);
    c.Clear(White);
    DrawText(c.dc(), String("A long line of text"), &r, DT_SINGLELINE | DT_NOCLIP);
    ink = c.InkBox(White);
    EXPECT_GT(ink.right, 30);
    EXPECT_GT(ink.bottom, 20);
}

// Names from outside shown as UTF-8: GBK converted where it is GBK, bytes
// that are neither escaped, so that a title is never invalid text.
TEST(Utf8ForDisplay, GbkIsConvertedAndBadBytesEscaped)
{
    const struct {
        std::string Bytes;
        String Shown;
    } cases[] = {
        {"地形图.dxf", "地形图.dxf"},
        {"\xB5\xD8\xD0\xCE\xCD\xBC.dxf", "地形图.dxf"},   // GBK
        {"map\xFF\xFE.dxf", "map\\xFF\\xFE.dxf"},           // neither
        {"地\xFF", "地\\xFF"},                               // UTF-8 with a stray byte: the rest kept
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ForDisplay(c.Bytes), c.Shown) << c.Bytes;
}

}  // namespace

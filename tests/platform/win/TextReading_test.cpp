// Text read from right to left: the paragraph's direction decides where the
// runs of a mixed line go and where punctuation and the prefix underline
// stand. Each case is checked against the same runs drawn one by one at the
// places worked out from their widths, column by column: a line that mixes
// fonts sets its baseline by the tallest of them.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Text.h"
#include "tests/platform/win/GdiTestSupport.h"

using gditest::Canvas;
using gditest::Obj;
using gditest::White;

namespace {

const char* const Shalom = "שלום";        // Hebrew, four letters
const char* const Olam = "עולם";
const char* const Salam = "سلام عليكم";   // Arabic

HFONT MakeFont(LONG height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, "宋体", sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

constexpr int W = 240, H = 40;

// Which columns of the canvas hold ink.
std::vector<bool> InkColumns(const Canvas& c)
{
    std::vector<bool> ink(W);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H && !ink[x]; ++y) ink[x] = c.At(x, y) != White;
    return ink;
}

bool SameColumns(const Canvas& a, const Canvas& b) { return InkColumns(a) == InkColumns(b); }

// A canvas with the test font and transparent black text.
struct TextOn {
    Canvas c{W, H};
    Obj font{MakeFont(-14)};
    HGDIOBJ old;
    TextOn()
    {
        old = SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
    }
    ~TextOn() { SelectObject(c.dc(), old); }
    int Width(const String& s)
    {
        SIZE sz;
        GetTextExtentPoint32(c.dc(), s, &sz);
        return sz.cx;
    }
    // Draws runs one after the other from x, left to right, each alone.
    void Runs(int x, const std::vector<String>& runs)
    {
        for (const String& r : runs) {
            RECT rc{x, 0, W, H};
            DrawText(c.dc(), r, &rc, DT_SINGLELINE | DT_NOPREFIX);
            x += Width(r);
        }
    }
};

struct ReadingCase {
    const char* name;
    String text;
    bool rtl;
    std::vector<String> shown;   // the runs as they stand on the line, from the left
};

TEST(TextReadingOrder, RunsStandWhereTheParagraphDirectionPutsThem)
{
    const String shalom = Shalom;
    const std::vector<ReadingCase> cases = {
        // A Latin word then a Hebrew one: the Hebrew goes first, at the right, when the line reads right to left.
        {"mixed, left to right", "abc " + shalom, false, {"abc", " ", shalom}},
        {"mixed, right to left", "abc " + shalom, true, {shalom, " ", "abc"}},
        // Closing punctuation ends the reading: at the far right or the far left.
        {"punctuation, left to right", shalom + "!", false, {shalom, "!"}},
        {"punctuation, right to left", shalom + "!", true, {"!", shalom}},
        // Latin text alone reads the same either way.
        {"latin only, right to left", "Lorvane", true, {"Lorvane"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool viaExtTextOut : {false, true}) {
            TextOn got, want;
            if (viaExtTextOut) {
                ExtTextOut(got.c.dc(), 10, 0, k.rtl ? ETO_RTLREADING : 0, nullptr, k.text);
            } else {
                RECT r{10, 0, W, H};
                DrawText(got.c.dc(), k.text, &r, DT_SINGLELINE | DT_NOPREFIX | (k.rtl ? DT_RTLREADING : 0));
            }
            want.Runs(10, k.shown);
            EXPECT_GT(got.c.CountNot(White), 0);
            EXPECT_TRUE(SameColumns(got.c, want.c)) << (viaExtTextOut ? "ExtTextOut" : "DrawText");
        }
    }
}

TEST(TextReadingOrder, TextAlignReadingFlagReadsRightToLeftToo)
{
    TextOn got, want;
    const String text = "abc " + String(Shalom);
    SetTextAlign(got.c.dc(), TA_RTLREADING);
    TextOut(got.c.dc(), 10, 0, text);
    want.Runs(10, {Shalom, " ", "abc"});
    EXPECT_TRUE(SameColumns(got.c, want.c));
}

TEST(TextReadingOrder, HebrewAndArabicHaveGlyphs)
{
    TextOn t;
    EXPECT_EQ(CountUnknownGlyphs(t.c.dc(), Shalom), 0);
    EXPECT_EQ(CountUnknownGlyphs(t.c.dc(), Salam), 0);
    // Chinese text keeps the program's font.
    EXPECT_EQ(ResolvedFontFamily(t.c.dc()), "WenQuanYi Micro Hei");
}

TEST(TextReadingOrder, RightAlignedRightToLeftTextEndsAtTheRectanglesRightEdge)
{
    TextOn t;
    const String text = Salam;
    RECT r{0, 0, 200, H};
    DrawText(t.c.dc(), text, &r, DT_SINGLELINE | DT_RIGHT | DT_RTLREADING);
    RECT ink = t.c.InkBox(White);
    EXPECT_LE(ink.right, 200);
    EXPECT_GE(ink.right, 199);
    EXPECT_GE(ink.left, 200 - t.Width(text));

    RECT calc{0, 0, 200, H};
    DrawText(t.c.dc(), text, &calc, DT_SINGLELINE | DT_RTLREADING | DT_CALCRECT);
    EXPECT_EQ(calc.right, t.Width(text));
}

TEST(TextReadingOrder, PrefixUnderlineStandsUnderTheFirstLetterAtTheRight)
{
    TextOn t;
    TEXTMETRIC tm;
    GetTextMetrics(t.c.dc(), &tm);
    const String text = "&" + String(Shalom);
    RECT r{10, 0, W, H};
    DrawText(t.c.dc(), text, &r, DT_SINGLELINE | DT_RTLREADING);
    const int width = t.Width(Shalom), first = t.Width("ש");
    // The underline row lies below the baseline, under the first letter read:
    // the rightmost one.
    const int row = tm.tmAscent + 1;
    int left = W, right = -1;
    for (int x = 0; x < W; ++x)
        if (t.c.At(x, row) != White) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, 0);
    EXPECT_EQ(right, 10 + width - 1);
    EXPECT_EQ(left, 10 + width - first);
}

}  // namespace

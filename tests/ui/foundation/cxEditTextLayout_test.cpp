#include "ui/foundation/cxEditTextLayout.h"

#include "platform/rtl/Locale.h"
#include "platform/win/Text.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxCanvas.h"

namespace edittext_test {

class EditTextLayoutTest : public ThemedTest {
protected:
    void SetUp() override
    {
        ThemedTest::SetUp();
        surface = std::make_unique<Surface>(300, 200);
        PrepareTextParamsDC(dc(), 0, params);
        rowHeight = params.RowHeight;
    }
    void TearDown() override
    {
        SysLocale.FarEast = true;
        surface.reset();
        ThemedTest::TearDown();
    }
    HDC dc() { return surface->dc(); }
    int Width(const String& text)
    {
        SIZE size;
        GetTextExtentPoint32(dc(), text, &size);
        return size.cx;
    }
    // The rows' texts.
    std::vector<String> RowsOf(const String& text, const TRect& r, TcxEditTextFlags flags, int maxLines = 0)
    {
        TcxEditTextParams p;
        PrepareTextParamsDC(dc(), flags, p);
        TcxTextRows rows;
        int count = 0;
        MakeTextRowsDC(dc(), text, r, p, rows, count, maxLines);
        std::vector<String> result;
        for (int i = 0; i < count; ++i) result.emplace_back(rows[i].Start, rows[i].ByteCount);
        return result;
    }
    // The leftmost and rightmost columns of row band y0..y1 that are not white.
    std::pair<int, int> InkColumns(int y0, int y1)
    {
        int lo = INT32_MAX, hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 300; ++x)
                if (surface->At(x, y) != RGB(255, 255, 255)) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
    std::unique_ptr<Surface> surface;
    TcxEditTextParams params;
    int rowHeight = 0;
};

TEST_F(EditTextLayoutTest, WrappingKeepsLongWordsWholeUnlessCharactersMayBreak)
{
    const TRect narrow = Rect(0, 0, Width("abcd"), 10 * rowHeight);
    SysLocale.FarEast = false;
    EXPECT_EQ(RowsOf("abcdefghij xy", narrow, etfWordBreak), (std::vector<String>{"abcdefghij ", "xy"}));
    EXPECT_EQ(RowsOf("abcdefghij", narrow, etfWordBreak | etfCharBreak),
              (std::vector<String>{"abcd", "efgh", "ij"}));
    // A rectangle narrower than one character still takes one a row.
    EXPECT_EQ(RowsOf("abc", Rect(0, 0, 1, 10 * rowHeight), etfWordBreak | etfCharBreak),
              (std::vector<String>{"a", "b", "c"}));
    SysLocale.FarEast = true;   // the program's code page breaks between characters anyway
    EXPECT_EQ(RowsOf("abcdefghij", narrow, etfWordBreak), (std::vector<String>{"abcd", "efgh", "ij"}));
    // Chinese characters are whole characters, never split bytes.
    const TRect twoChinese = Rect(0, 0, Width("中文"), 10 * rowHeight);
    EXPECT_EQ(RowsOf("中文字体测试", twoChinese, etfWordBreak), (std::vector<String>{"中文", "字体", "测试"}));
}

TEST_F(EditTextLayoutTest, LineBreaksStartRowsExceptOnASingleLine)
{
    const TRect wide = Rect(0, 0, 300, 10 * rowHeight);
    EXPECT_EQ(RowsOf("one\r\ntwo\nthree", wide, 0), (std::vector<String>{"one", "two", "three"}));
    EXPECT_EQ(RowsOf("one\r\n\r\ntwo", wide, 0), (std::vector<String>{"one", "", "two"}));
    EXPECT_EQ(RowsOf("one\r\ntwo", wide, etfSingleLine), (std::vector<String>{"one\r\ntwo"}));
    // The break character that passes the width stays on its row; the
    // break characters after it are skipped, not carried over.
    EXPECT_EQ(RowsOf("ab   cd", Rect(0, 0, Width("ab "), 10 * rowHeight), etfWordBreak),
              (std::vector<String>{"ab  ", "cd"}));
}

TEST_F(EditTextLayoutTest, RowCountsByHeightAndFlags)
{
    const String text = "1\n2\n3\n4\n5";
    const int half = rowHeight / 2;
    struct Case {
        TcxEditTextFlags flags;
        int height, maxLines, rows;
    } cases[] = {
        {etfWholeRowsOnly, 2 * rowHeight + half, 0, 2},
        {0, 2 * rowHeight + half, 0, 3},   // the third clipped
        {0, 2 * rowHeight, 0, 3},          // a row at the bottom edge is made, then clipped away
        {etfWholeRowsOnly, half, 0, 1},    // the first row always
        {etfVertCenter, rowHeight, 0, 5},  // centred text is not cut by height
        {etfVertCenter, rowHeight, 2, 2},
        {0, 10 * rowHeight, 4, 4},
    };
    for (const Case& c : cases) {
        TRect r = Rect(0, 0, 200, c.height);
        EXPECT_EQ(EditTextOutDC(dc(), text, r, c.flags | etfReturnRowCount, 0, 0, clNone, clNone, c.maxLines),
                  c.rows)
            << std::hex << c.flags << std::dec << " height " << c.height;
    }
    TRect r = Rect(0, 0, 200, 100);
    EXPECT_EQ(EditTextOutDC(dc(), "", r, etfReturnRowCount, 0, 0, clNone, clNone), 0);
    TRect empty = Rect(0, 0, 200, 0);
    EXPECT_EQ(EditTextOutDC(dc(), "x", empty, etfReturnRowCount, 0, 0, clNone, clNone), 0);
}

TEST_F(EditTextLayoutTest, RowsArePlacedByTheVerticalAlignment)
{
    const String text = "a\nb\nc";
    const TRect r = Rect(0, 50, 100, 50 + rowHeight);
    for (bool keepTop : {false, true}) {
        TcxEditTextParams p;
        PrepareTextParamsDC(dc(), etfVertCenter | (keepTop ? etfKeepTopInside : 0), p);
        TcxTextRows rows;
        int count = 0;
        MakeTextRowsDC(dc(), text, r, p, rows, count);
        ASSERT_EQ(count, 3);
        PlaceTextRows(dc(), r, p, rows, count);
        EXPECT_EQ(rows[0].Top, keepTop ? 50 : 50 + (rowHeight - 3 * rowHeight) / 2);
        EXPECT_EQ(rows[2].Top, rows[0].Top + 2 * rowHeight);
    }
    // Distributed: the rows spread over the height, the last touching the bottom.
    TcxEditTextParams p;
    PrepareTextParamsDC(dc(), etfVertDistribute, p);
    TcxTextRows rows;
    int count = 0;
    const TRect tall = Rect(0, 0, 100, 10 * rowHeight + 1);
    MakeTextRowsDC(dc(), text, tall, p, rows, count);
    PlaceTextRows(dc(), tall, p, rows, count);
    const int spare = tall.Height() - p.TextHeight;
    EXPECT_EQ(rows[0].Top, 0);
    EXPECT_EQ(rows[1].Top, spare / 2 + spare % 2);
    EXPECT_EQ(rows[2].Top + p.TextHeight, tall.bottom);
    // Right alignment, and a row wider than the rectangle kept inside.
    PrepareTextParamsDC(dc(), etfHorzRight | etfKeepLeftInside, p);
    MakeTextRowsDC(dc(), "wide text\nx", Rect(0, 0, Width("wide"), 100), p, rows, count);
    PlaceTextRows(dc(), Rect(0, 0, Width("wide"), 100), p, rows, count);
    EXPECT_EQ(rows[0].Left, 0);
    EXPECT_EQ(rows[1].Left, Width("wide") - Width("x"));
}

TEST_F(EditTextLayoutTest, JustifiedRowsSpreadTheSpareWidthIntoTheGaps)
{
    // Justified, the one row ends the text and stays left; distributed, it
    // reaches the right edge.
    for (bool distribute : {false, true}) {
        surface = std::make_unique<Surface>(300, 200);
        TRect r = Rect(10, 0, 210, rowHeight);
        EditTextOutDC(dc(), "a b", r, distribute ? etfHorzDistribute : etfHorzJustify, 0, 0, clNone, clNone);
        auto [lo, hi] = InkColumns(0, rowHeight);
        EXPECT_GE(lo, 10);
        if (distribute)
            EXPECT_GT(hi, 200);
        else
            EXPECT_LT(hi, 10 + Width("a b") + 1);
    }
    // A wrapped justified paragraph: the first row spreads, the last does not.
    surface = std::make_unique<Surface>(300, 200);
    TRect r = Rect(0, 0, Width("aa bb cc") + 4, 4 * rowHeight);
    EditTextOutDC(dc(), "aa bb cc dd", r, etfHorzJustify | etfWordBreak, 0, 0, clNone, clNone);
    EXPECT_GT(InkColumns(0, rowHeight).second, r.right - 4);
    EXPECT_LT(InkColumns(rowHeight, 2 * rowHeight).second, Width("dd") + 1);
}

TEST_F(EditTextLayoutTest, AnEndEllipsisEndsTheLastVisibleRow)
{
    const String text = "first row\r\nsecond\r\nthird";
    TRect r = Rect(0, 0, Width("first row"), rowHeight + rowHeight / 2);
    auto rows = RowsOf(text, r, etfEndEllipsis);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(0, 7), "second\r") << "line breaks are ordinary characters on the last row";
    EditTextOutDC(dc(), text, r, etfEndEllipsis, 0, 0, clNone, clNone);
    // The kept part and "..." fit in the rectangle; nothing is drawn past it.
    auto [lo, hi] = InkColumns(rowHeight, rowHeight + rowHeight / 2);
    EXPECT_LT(hi, r.right);
    EXPECT_GE(lo, 0);
    // Whole rows cut by a line limit: the last row drawn ends in "..." too.
    surface = std::make_unique<Surface>(300, 200);
    TRect limited = Rect(0, 0, 200, 2 * rowHeight);
    EXPECT_EQ(EditTextOutDC(dc(), "aaa\nbbb\nccc", limited,
                            etfVertCenter | etfEndEllipsis | etfWholeRowsOnly | etfReturnRowCount, 0, 0, clNone,
                            clNone, 2),
              2);
    EXPECT_GE(InkColumns(rowHeight, 2 * rowHeight).second, Width("bbb") + Width("..") - 1);
}

TEST_F(EditTextLayoutTest, CalcRectMeasuresAndDrawsNothing)
{
    TRect r = Rect(5, 7, 300, 100);
    const int height = EditTextOutDC(dc(), "short\nthe longest row\nmid", r, etfCalcRect, 0, 0, clNone, clNone);
    EXPECT_EQ(r, Rect(5, 7, 5 + Width("the longest row"), 7 + 3 * rowHeight));
    EXPECT_EQ(height, 3 * rowHeight);
    EXPECT_EQ(surface->CountNot(RGB(255, 255, 255)), 0);
    // Indents are taken out for the layout and put back around it.
    TRect indented = Rect(0, 0, 300, 100);
    EditTextOutDC(dc(), "abc", indented, etfCalcRect | etfSingleLine, 0, 0, clNone, clNone, 0, 4, 6);
    EXPECT_EQ(indented, Rect(0, 0, 4 + Width("abc") + 6, rowHeight));
    // Wrapped: the rectangle narrows to the widest row made for the width.
    TRect wrapped = Rect(0, 0, Width("aa bb") + 2, 100);
    EditTextOutDC(dc(), "aa bb cc", wrapped, etfCalcRect | etfWordBreak, 0, 0, clNone, clNone);
    EXPECT_EQ(wrapped.right, Width("aa bb "));
    EXPECT_EQ(wrapped.bottom, 2 * rowHeight);
}

TEST_F(EditTextLayoutTest, TabsGoToTheDefaultStops)
{
    TcxEditTextParams p;
    PrepareTextParamsDC(dc(), etfExpandTabs, p);
    TcxTextRows rows;
    int count = 0;
    MakeTextRowsDC(dc(), "a\tb", Rect(0, 0, 300, 100), p, rows, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0].Width, p.TabStep + Width("b"));
    EXPECT_EQ(rows[0].SpaceCount, 1);
    // Wrapped at the tab that passes the width.
    PrepareTextParamsDC(dc(), etfExpandTabs | etfWordBreak, p);
    const String tabbed = "a\tb\tc";   // the rows point into it
    MakeTextRowsDC(dc(), tabbed, Rect(0, 0, p.TabStep + Width("b") + 2, 100), p, rows, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(String(rows[0].Start, rows[0].ByteCount), "a\tb\t");
}

TEST_F(EditTextLayoutTest, ASelectionRepaintsJustItsCharacters)
{
    TRect r = Rect(0, 0, 300, rowHeight);
    EditTextOutDC(dc(), "abcdef", r, 0, 2, 2, clNavy, clYellow);
    const int x1 = Width("ab"), x2 = Width("abcd");
    EXPECT_EQ(surface->At(x1, 1), ColorToRGB(clNavy));
    EXPECT_EQ(surface->At(x2 - 1, rowHeight - 1), ColorToRGB(clNavy));
    EXPECT_NE(surface->At(x1 - 1, 1), ColorToRGB(clNavy));
    EXPECT_NE(surface->At(x2, 1), ColorToRGB(clNavy));
    int yellow = 0;
    for (int y = 0; y < rowHeight; ++y)
        for (int x = 0; x < 300; ++x) {
            const COLORREF c = surface->At(x, y);
            if (GetRValue(c) < 100 || GetBValue(c) > 100) continue;   // not the yellow ink
            ++yellow;
            EXPECT_TRUE(x >= x1 && x < x2) << x;
        }
    EXPECT_GT(yellow, 0);
    // A selection beyond the text draws none; one past the end is cut there.
    surface = std::make_unique<Surface>(300, 200);
    EditTextOutDC(dc(), "abc", r, 0, 9, 3, clNavy, clYellow);
    EXPECT_EQ(surface->At(Width("abc") + 2, 1), RGB(255, 255, 255));
    EditTextOutDC(dc(), "abc", r, 0, 1, 99, clNavy, clYellow);
    EXPECT_EQ(surface->At(Width("a"), 1), ColorToRGB(clNavy));
    EXPECT_EQ(surface->At(Width("abc") + 1, 1), RGB(255, 255, 255));
}

TEST(EditTextFlagsTest, DrawTextFlagsBothWays)
{
    struct Case {
        TcxEditTextFlags edit;
        UINT draw;
    } cases[] = {
        {etfHorzCenter | etfVertCenter | etfSingleLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {etfHorzRight | etfVertBottom | etfWordBreak, DT_RIGHT | DT_BOTTOM | DT_WORDBREAK},
        {etfExpandTabs | etfEndEllipsis | etfNoClip, DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOCLIP},
        {etfCalcRect | etfExternalLeading, DT_CALCRECT | DT_EXTERNALLEADING},
        {etfHorzLeft | etfVertTop, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditTextFlagsToDrawTextFlags(c.edit), c.draw) << std::hex << c.edit;
        EXPECT_EQ(DrawTextFlagsToEditTextFlags(c.draw), c.edit) << std::hex << c.draw;
    }
    // Justification has no drawing flag; it draws left aligned.
    EXPECT_EQ(EditTextFlagsToDrawTextFlags(etfHorzJustify), 0u);
}

TEST(EditTextFlagsTest, IndentAndOutdent)
{
    TRect r2;
    IndentTextRect(Rect(0, 0, 100, 10), 3, 5, r2);
    EXPECT_EQ(r2, Rect(3, 0, 95, 10));
    OutdentTextRect(r2, 3, 5, r2);
    EXPECT_EQ(r2, Rect(0, 0, 100, 10));
    TcxTextRows rows(3);
    rows[0].Width = 5;
    rows[1].Width = 9;
    rows[2].Width = 20;
    EXPECT_EQ(GetTextRowsMaxWidth(rows, 2), 9);
    EXPECT_EQ(GetTextRowsMaxWidth(rows, 10), 20);
    EXPECT_EQ(GetTextRowsMaxWidth(rows, 0), 0);
}

}  // namespace edittext_test

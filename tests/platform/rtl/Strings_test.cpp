/*
 * Pins down the string helpers, which count and cut by code point on UTF-8 text and use positions
 * starting at 1. The cases cover searching and cutting, malformed bytes, letter case, trimming,
 * quoting, shortened excerpts and replacement. Where two variants exist, the plain one handles
 * ASCII letters alone and the Ansi one also handles letters such as Ä and Ж.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(CodePointTest, CountingCuttingSearching)
{
    const String s = "钻孔ZK1号";
    EXPECT_EQ(Length(s), 6);
    EXPECT_EQ(Length(""), 0);
    EXPECT_EQ(Copy(s, 1, 2), "钻孔");
    EXPECT_EQ(Copy(s, 3, 3), "ZK1");
    EXPECT_EQ(Copy(s, 5, 100), "1号");
    // Copy treats a start of 0 as 1, whereas Delete below leaves the string unchanged for the same
    // start.
    EXPECT_EQ(Copy(s, 0, 1), "钻");
    EXPECT_EQ(Copy(s, 7, 1), "");
    EXPECT_EQ(Copy(s, 2, -1), "");
    EXPECT_EQ(Pos("ZK", s), 3);
    EXPECT_EQ(Pos("号", s), 6);
    EXPECT_EQ(Pos("x", s), 0);
    EXPECT_EQ(Pos("", s), 0);
    EXPECT_EQ(PosEx("孔", "孔孔孔", 2), 2);
    EXPECT_EQ(PosEx("孔", "孔孔孔", 4), 0);
    EXPECT_EQ(Delete(s, 3, 2), "钻孔1号");
    EXPECT_EQ(Delete(s, 0, 2), s);
    EXPECT_EQ(Delete(s, 6, 10), "钻孔ZK1");
    EXPECT_EQ(Insert("—", s, 3), "钻孔—ZK1号");
    EXPECT_EQ(Insert("!", s, 99), s + "!");
    EXPECT_EQ(ToCodePoints("a中"), U"a中");
    EXPECT_EQ(FromCodePoints(U"b米😀"), "b米😀");
    EXPECT_EQ(Length("😀"), 1);
    EXPECT_EQ(CodePointToString(0x7C73), "米");
}

TEST(CodePointTest, MalformedBytesCountOnceAndSurvive)
{
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one. Each byte that forms no character counts as one position: a, FF, b, E4 and B8 make 5.
    const String bad = "a\xFF" "b\xE4\xB8";   // a stray byte and a cut-off character
    EXPECT_EQ(Length(bad), 5);
    EXPECT_EQ(Copy(bad, 2, 1), "\xFF");
    EXPECT_EQ(Copy(bad, 1, 5), bad);
    // A byte pattern inside a character is not a match.
    EXPECT_EQ(Pos("\xB8\xAD", "中"), 0);
}

TEST(CaseTest, AsciiOnlyAndEveryLetter)
{
    EXPECT_EQ(UpperCase("abc ÄÖü ж 中"), "ABC ÄÖü ж 中");
    EXPECT_EQ(LowerCase("ABC ÄÖÜ Ж"), "abc ÄÖÜ Ж");
    EXPECT_EQ(AnsiUpperCase("abc äöü ж ａ 中"), "ABC ÄÖÜ Ж Ａ 中");
    EXPECT_EQ(AnsiLowerCase("ABC ÄÖÜ Ж"), "abc äöü ж");
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "abd"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    // The underscore is 95, above A at 65 but below a at 97, so folding to lower case would
    // reverse this result.
    EXPECT_GT(CompareText("_", "a"), 0);   // letters compare in upper case
    EXPECT_TRUE(SameText("Lorvane.DWT", "lorvane.dwt"));
    EXPECT_FALSE(SameText("ä", "Ä"));
    EXPECT_TRUE(AnsiSameText("ä", "Ä"));
    EXPECT_LT(CompareStr("B", "a"), 0);
    EXPECT_EQ(CompareStr("a", "a"), 0);
    // The Ansi order compares letters first and case second, with lower case ahead on a tie;
    // CompareStr goes by code, where B at 66 precedes a at 97.
    EXPECT_LT(AnsiCompareStr("a", "B"), 0);
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
    EXPECT_EQ(AnsiCompareText("Жa", "жA"), 0);
}

TEST(TrimTest, BlanksAndControlCharacters)
{
    EXPECT_EQ(Trim(" \t钻孔 \r\n"), "钻孔");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \r\n"), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("　a"), "　a");   // the ideographic space is text
}

TEST(QuoteTest, QuotingAndDequoting)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
    EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
    // Without a closing quote the text is returned whole, opening quote included.
    EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
    EXPECT_EQ(AnsiDequotedStr("''", '\''), "");
    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', -1), "");
}

// A bad value in a message: its first 60 characters (not bytes) and "…".
TEST(ExcerptTest, MessagesQuoteAReadablePart)
{
    const struct {
        String value, quoted;
    } cases[] = {
        {"", ""},
        {"12.5x", "12.5x"},
        {String(60, '9'), String(60, '9')},
        {String(61, '9'), String(60, '9') + "…"},
        {String(5 << 20, '9'), String(60, '9') + "…"},
    };
    // A failure prints the size, since one of the values is five megabytes long.
    for (const auto& c : cases) EXPECT_EQ(Excerpt(c.value), c.quoted) << c.value.size();
    String chinese;
    for (int i = 0; i < 61; ++i) chinese += "孔";
    // Each 孔 takes three bytes, so sixty characters are 180 bytes.
    EXPECT_EQ(Excerpt(chinese), chinese.substr(0, 180) + "…");
    EXPECT_EQ(Excerpt("测试文本", 2), "测试…");

    try {
        StrToFloat("1" + String(1 << 20, '0') + "x");
        FAIL();
    } catch (const EConvertError& e) {
        // The leading 1 uses one of the sixty characters, which leaves 59 zeros.
        EXPECT_EQ(e.Message, "'1" + String(59, '0') + "…' is not a valid floating point value");
    }
}

TEST(StringReplaceTest, FlagsTable)
{
    EXPECT_EQ(StringReplace("a.b.c", ".", "\\", {}), "a\\b.c");
    EXPECT_EQ(StringReplace("a.b.c", ".", "\\", {rfReplaceAll}), "a\\b\\c");
    EXPECT_EQ(StringReplace("Dwt dwt DWT", "dwt", "x", {rfReplaceAll, rfIgnoreCase}), "x x x");
    EXPECT_EQ(StringReplace("Dwt dwt", "dwt", "x", {rfIgnoreCase}), "x dwt");
    EXPECT_EQ(StringReplace("Ж米ж", "ж", "z", {rfReplaceAll, rfIgnoreCase}), "z米z");
    EXPECT_EQ(StringReplace("aaa", "", "x", {rfReplaceAll}), "aaa");
    // Searching resumes after the inserted text, so three letters become six and the replacement
    // is not matched again.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
}

}  // namespace

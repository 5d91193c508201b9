#include <gtest/gtest.h>

#include <vector>

#include "ui/data/cxTextOrder.h"

namespace {

int OrderSign(int V) { return (V > 0) - (V < 0); }

// The keyed comparison answers as AnsiCompareStr and AnsiCompareText do for
// every pair: letters against the marks between the upper- and lower-case
// alphabets, case alone, prefixes, texts alike in their first eight bytes,
// NUL bytes, and texts beyond ASCII (compared as before).
TEST(cxTextOrderKey, ComparesAsTheAnsiComparisons)
{
    const std::vector<String> texts{
        "",          "a",           "A",           "b",          "B",          "_",          "[",
        "`",         "~",           "ab",          "aB",         "Ab",         "a_",         "a\x7f",
        "10",        "9",           "-3",          "abcdefgh",   "ABCDEFGH",   "abcdefghi",  "abcdefgh",
        "abcdefgI",  "abcdefgi",    String("a\0b", 3), String("a\0", 2), "zz",   "ZZZ",        "粉土",
        "粉土层",    "Été",         "été",         "e",          "é",          "abcdefgh粉", "abcdefghé",
        "borehole-1", "Borehole-1", "borehole-10",
    };
    for (const String& a : texts)
        for (const String& b : texts) {
            SCOPED_TRACE(a + " / " + b);
            const TcxTextOrderKey ka = cxTextOrderKeyOf(a), kb = cxTextOrderKeyOf(b);
            EXPECT_EQ(OrderSign(cxCompareTextsByKey(a, ka, b, kb, false)), OrderSign(AnsiCompareStr(a, b)));
            EXPECT_EQ(OrderSign(cxCompareTextsByKey(a, ka, b, kb, true)), OrderSign(AnsiCompareText(a, b)));
        }
    for (const String& a : texts) EXPECT_EQ(cxAnsiUpperCaseOf(a), AnsiUpperCase(a)) << a;
}

}  // namespace

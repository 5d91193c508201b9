/*
 * Checks LIKE-style matching with wildcards chosen by the caller, with and without an escape
 * character, and the reduction of a pattern whose ends hold run wildcards. The tables put one rule
 * in each row, and SCOPED_TRACE names the row that fails.
 */
#include <gtest/gtest.h>

#include "ui/data/cxLike.h"

namespace {

TEST(cxLikeTest, MatchesAsTheTableSays)
{
    struct Case {
        const char* Text;
        const char* Pattern;
        bool Expected;
    } cases[] = {
        {"abc", "abc%", true},   {"xabc", "abc%", false}, {"xabc", "%abc", true},  {"xabcx", "%abc%", true},
        {"abc", "a_c", true},    {"abcd", "a_c", false},  {"", "%", true},         {"", "%%", true},
        {"a", "a%%", true},      {"", "_", false},        {"", "", true},          {"abc", "ABC", false},
        {"aXbXc", "a%b%c", true}, {"ab", "a%b%c", false}, {"mississippi", "%iss%ppi", true},
        {"mississippi", "m%iss%s_pi", false}, {"abcabd", "%abd", true}, {"aaa", "a%a%a", true},
        {"aa", "a%a%a", false},
        // A character is a whole code point: '_' takes one Chinese character.
        {"中国", "_国", true},    {"中国", "__国", false}, {"岩土工程", "岩%程", true},
        {"\xFF" "a", "_a", true}, {"\xFE", "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Text) + " LIKE " + c.Pattern);
        EXPECT_EQ(TextMatchesLike(c.Text, c.Pattern, U'%', U'_'), c.Expected);
    }
}

TEST(cxLikeTest, EscapesAndOtherWildcards)
{
    // A '!' makes the next character literal: in a!!% the pair stands for one '!', and the '%'
    // after it still takes the b. A lone '!' at the end of the pattern counts for nothing, so a!
    // matches a.
    struct Case {
        const char* Text;
        const char* Pattern;
        bool Expected;
    } cases[] = {
        {"a%", "a!%", true}, {"ab", "a!%", false}, {"a", "a!", true}, {"a_", "a!_", true},
        {"ab", "a!_", false}, {"a!", "a!!", true}, {"a!b", "a!!%", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Text) + " LIKE " + c.Pattern);
        EXPECT_EQ(MatchLikePattern(c.Text, c.Pattern, U'%', U'_', U'!'), c.Expected);
    }
    EXPECT_TRUE(TextMatchesLike("ab中c", "*中?", U'*', U'?'));
    EXPECT_TRUE(TextMatchesLike("100%", "100%", U'*', U'?'));
    EXPECT_TRUE(TextMatchesLike("x中y", "x＊", U'＊', U'_'));
}

TEST(cxLikeTest, ManyRunWildcardsOverALongTextAnswer)
{
    // Without a b every match must fail, and a matcher that tried each way of sharing 10000
    // letters among ten %a groups would never finish.
    String text(10000, 'a');
    EXPECT_FALSE(TextMatchesLike(text, "%a%a%a%a%a%a%a%a%a%a%b", U'%', U'_'));
    EXPECT_TRUE(TextMatchesLike(text + "b", "%a%a%a%a%a%a%a%a%a%a%b", U'%', U'_'));
    EXPECT_FALSE(TextMatchesLike(text, "%%%%%%%%%%b", U'%', U'_'));
}

TEST(cxLikeTest, StripAndCollapse)
{
    struct Case {
        const char* Pattern;
        const char* Left;
        // 1 means a wildcard was stripped from the right end, 2 from the left, 3 from both. With 0
        // the pattern stays, its runs reduced to one: a%%%b gives a%b.
        int Shape;
    } cases[] = {
        {"%%abc%", "abc", 3}, {"abc%", "abc", 1}, {"%abc", "abc", 2}, {"%", "%", 0}, {"a%%%b", "a%b", 0},
        {"%%", "%", 0}, {"中%", "中", 1}, {"%%%中文%%", "中文", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        String p = c.Pattern;
        EXPECT_EQ(StripEndWildcards(p, U'%'), c.Shape);
        EXPECT_EQ(p, c.Left);
    }
}

}  // namespace

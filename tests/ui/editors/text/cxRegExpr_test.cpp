// The mask language's engine: compiling patterns, stepping over typed text,
// refusing bad and hostile patterns with their messages.
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxRegExpr.h"

namespace {

// Checks TcxRegExpr from the outside: a pattern is compiled from a stream, characters are fed one
// at a time, and the count taken, the end state, the events and the exact error texts are
// compared. The fixture's helpers carry that path, and the table tests build a fresh engine for
// each row, so no position or history leaks from one row to the next. Separators come from the
// shared format settings, which are saved before each test and put back afterwards. The engine
// must be compiled before it is stepped or asked for its state.
class RegExprTest : public ::testing::Test {
protected:
    // A copy by value, so later assignments through FormatSettings() leave it untouched.
    void SetUp() override { saved = FormatSettings(); }
    void TearDown() override { SetFormatSettings(saved); }

    // The stream dies when this returns, so stepping afterwards relies on the engine having read
    // the whole pattern during Compile.
    static void Compile(TcxRegExpr& e, const String& pattern)
    {
        TStringStream s(pattern);
        e.Compile(&s);
    }
    // The characters typed before the first one refused.
    static int Type(TcxRegExpr& e, const String& text)
    {
        // Counts code points, not bytes: "粉质黏土" gives 4. The engine keeps its position between
        // calls, so a second call goes on where the first stopped.
        int n = 0;
        for (char32_t c : ToCodePoints(text)) {
            if (!e.Advance(c)) break;
            ++n;
        }
        return n;
    }
    // The formatted errors of compiling pattern, one per line.
    static String CompileError(const String& pattern)
    {
        TcxRegExpr e;
        // Only the engine's own error class is turned into text; another exception escapes and
        // fails the test.
        try {
            Compile(e, pattern);
        } catch (const EcxRegExprError& err) {
            EXPECT_FALSE(e.IsCompiled());
            return err.Message;
        }
        // Differs from every expected message, so a pattern that wrongly compiles shows up in the
        // caller's comparison.
        return "(compiled)";
    }

    TFormatSettings saved;
};

struct MatchCase {
    const char* pattern;
    const char* typed;
    int accepted;   // characters taken before the first refusal
    // What AtFinal() says after the accepted characters, not whether the whole text fitted: "abcd"
    // against "abc" stops at 3 and is still true.
    bool final;
};

TEST_F(RegExprTest, TypedTextsAgainstPatterns)
{
    // Fixed here so the rows do not depend on the machine's locale: '/' in a pattern takes '-',
    // hence "12-34" passes whole and "12/34" stops after 2.
    FormatSettings().DateSeparator = '-';
    FormatSettings().TimeSeparator = ':';
    FormatSettings().DecimalSeparator = '.';
    // Must outlive the table, which keeps only its c_str(). Against (a|a)* each character has two
    // equal ways on, so following every path separately would mean 2^200 of them; the row ends
    // only if equal states are merged.
    const String twoHundred(200, 'a');
    const MatchCase cases[] = {
        {"abc", "abc", 3, true},
        {"abc", "abcd", 3, true},
        {"abc", "ab", 2, false},
        {"abc", "x", 0, false},
        {"a|ab", "a", 1, true},
        {"a|ab", "ab", 2, true},
        {"ab c", "abc", 3, true},          // white space in a pattern says nothing
        {"'a b'", "a b", 3, true},         // but is kept in quotes
        {"''''", "'", 1, true},
        {"[a-a]", "a", 1, true},
        {"[a-a]", "b", 0, false},
        {"[a-]", "-", 1, true},
        {"[-a]", "-", 1, true},
        {"[^0-9]", "a5", 1, true},
        {"a*?", "", 0, true},
        {"a*?", "aaa", 3, true},
        {"a+*", "aa", 2, true},
        {"([0-9])\\1", "12", 2, true},     // a reference repeats the pattern, not the text
        {"([0-9])\\1", "11", 2, true},
        {"\\x41", "A", 1, true},
        {"\\xe9", "é", 1, true},           // \xHH is the code point U+00HH
        {"a{2,}", "a", 1, false},
        {"a{2,}", "aaaaa", 5, true},
        {"x{1,3}", "xxxx", 3, true},
        {"x{1,3}", "x", 1, true},
        {"x{2}", "xxx", 2, true},
        {"x{0}y", "y", 1, true},
        {"x(y?)", "x", 1, true},           // a group that may stay empty may end the text
        {"x(y?)z?", "x", 1, true},
        {"x(y?)(z?)", "xy", 2, true},
        {"x(y)?", "x", 1, true},
        {"(ab|cd)+e", "abcdabe", 7, true},
        {"\\d\\d/\\d\\d", "12-34", 5, true},
        {"\\d\\d/\\d\\d", "12/34", 2, false},
        {"\\d:\\d\\d", "1:05", 4, true},
        {"\\d+\\p\\d", "12.5", 4, true},
        {"[一-龥]+", "粉质黏土", 4, true},
        {"[一-龥]+", "a", 0, false},
        {"\\w+", "ab_9é", 4, true},        // identifier letters are ASCII
        {"\\W", "粉", 1, true},
        {"\\s\\S", " x", 2, true},
        {"\\D", "5", 0, false},
        {".+", "任何", 2, true},
        {"(a*){1,}", "aaaa", 4, true},     // a loop of empty moves ends
        {"(a*){1,}b", "aab", 3, true},
        {"(a|a)*", twoHundred.c_str(), 200, true},
        {"((a|a)|(a|a))*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", 37, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(String(c.pattern) + " <- " + c.typed);
        TcxRegExpr e;
        Compile(e, c.pattern);
        EXPECT_EQ(Type(e, c.typed), c.accepted);
        EXPECT_EQ(e.AtFinal(), c.final);
    }
}

// Advance takes its character by reference and may rewrite it: a symbol typed as 'A' comes back as
// the pattern's 'a'. A refused character comes back unchanged.
TEST_F(RegExprTest, CaseInsensitiveSymbolsGiveThePatternsCharacter)
{
    TcxRegExpr e;
    e.SetCaseInsensitive(true);
    Compile(e, "ab[a-c]");
    char32_t c = 'A';
    EXPECT_TRUE(e.Advance(c));
    EXPECT_EQ(c, U'a');
    c = 'B';
    EXPECT_TRUE(e.Advance(c));
    EXPECT_EQ(c, U'b');
    c = 'C';   // ranges compare exactly, whatever the case flag
    EXPECT_FALSE(e.Advance(c));
    EXPECT_EQ(c, U'C');
    // The refused 'C' left the engine standing after "ab", so the lower-case letter still fits.
    c = 'c';
    EXPECT_TRUE(e.Advance(c));
    EXPECT_TRUE(e.AtFinal());

    TcxRegExpr exact;
    Compile(exact, "ab");
    c = 'A';
    EXPECT_FALSE(exact.Advance(c));
}

// StepBack undoes one accepted character and returns false once there is nothing left to undo.
// After "ab" one step back leaves "a", so "bc" completes the pattern, and exactly three steps lead
// back to the start.
TEST_F(RegExprTest, StartHistoryAndStepBack)
{
    TcxRegExpr e;
    Compile(e, "abc");
    EXPECT_TRUE(e.AtStart());
    EXPECT_FALSE(e.StepBack());
    EXPECT_EQ(Type(e, "ab"), 2);
    EXPECT_FALSE(e.AtStart());
    char32_t x = 'x';
    EXPECT_FALSE(e.Advance(x));   // refused: nothing changes
    EXPECT_TRUE(e.StepBack());
    EXPECT_EQ(Type(e, "bc"), 2);
    EXPECT_TRUE(e.AtFinal());
    EXPECT_TRUE(e.StepBack());
    EXPECT_TRUE(e.StepBack());
    EXPECT_TRUE(e.StepBack());
    EXPECT_TRUE(e.AtStart());
    EXPECT_FALSE(e.StepBack());
    Type(e, "ab");
    // Restart drops the history as well as the position, so the StepBack below has nothing to
    // undo.
    e.Restart();
    EXPECT_TRUE(e.AtStart());
    EXPECT_FALSE(e.StepBack());

    String accepted;
    // Unlike Type, which would stop at the '1', filtering skips refused characters and goes on,
    // leaving the engine where the kept text ends.
    e.FilterText("a1b2c", accepted);
    EXPECT_EQ(accepted, "abc");
    EXPECT_TRUE(e.AtFinal());
}

// Compiling does not freeze the separator: the pattern is compiled under '-', yet '.' is what the
// '/' takes once the setting changes.
TEST_F(RegExprTest, SeparatorsAreTheLocalesAtEachTest)
{
    FormatSettings().DateSeparator = '-';
    TcxRegExpr e;
    Compile(e, "\\d/\\d");
    FormatSettings().DateSeparator = '.';
    EXPECT_EQ(Type(e, "1.2"), 3);
}

// A literal is added only when it is the sole way on and the text may not end there. After "1",
// \d(bc) forces 'b' and then 'c', while x|y offers a choice and adds nothing.
TEST_F(RegExprTest, AutoCompletionAddsAndRemovesForcedLiterals)
{
    FormatSettings().DateSeparator = '-';
    struct Case {
        const char* pattern;
        const char* typed;
        const char* added;   // what auto-completion reported, in order
        bool final;
    };
    const Case cases[] = {
        {"\\d\\d/\\d\\d", "12", "-", false},
        {"\\d(bc)", "1", "bc", true},
        {"\\dx?", "1", "", true},           // the digit may end the text: nothing is added
        {"'('\\d\\d\\d')'\\d", "123", "()", false},   // the '(' at once, at compile
        {"x|y", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TcxRegExpr e;
        String added;
        // Handler and switch are set before compiling because a leading literal is forced during
        // Compile; set later, the '(' of the fourth row would be missed.
        e.OnLiteralAdded = [&](char32_t ch) { added += CodePointToString(ch); };
        e.SetAutoComplete(true);
        Compile(e, c.pattern);
        Type(e, c.typed);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(e.AtFinal(), c.final);
    }

    // A step back takes the forced separator and the digit before it in one call.
    TcxRegExpr e;
    String log;
    e.OnLiteralAdded = [&](char32_t ch) { log += "+" + CodePointToString(ch); };
    e.OnLiteralRemoved = [&] { log += "<"; };
    Compile(e, "\\d\\d/\\d\\d");
    e.SetAutoComplete(true);   // switched on after the compile: nothing forced at the start
    // Forced characters are not counted: two digits were typed, though the engine now stands after
    // the '-'.
    EXPECT_EQ(Type(e, "12"), 2);
    EXPECT_EQ(log, "+-");
    EXPECT_TRUE(e.StepBack());
    // Only the separator is reported as removed; the digit goes silently.
    EXPECT_EQ(log, "+-<");
    EXPECT_EQ(Type(e, "9"), 1);   // back after the first digit
    EXPECT_EQ(log, "+-<+-");
    EXPECT_EQ(Type(e, "34"), 2);
    EXPECT_TRUE(e.AtFinal());
}

// Parsing goes on after many errors, and the message joins them with line breaks in the order
// found: "{2}" yields three. Columns count from 1 and restart on each line. A missing closer is
// reported one past the last character, so "'ab" gives column 4.
TEST_F(RegExprTest, CompileErrorsWithTheirPlaces)
{
    struct Case {
        const char* pattern;
        const char* message;
    };
    const Case cases[] = {
        {"", "此源流是空的"},
        {" \t\r\n", "此源流是空的"},
        {"[z-a]", "行1, 字符4: 子串的开始字符位置不能超出结束字符位置"},
        {"[]", "行1, 字符2: 不能创建空的枚举值"},
        {"[^]", "行1, 字符3: 不能创建空的枚举值"},
        {"[a-z-9]", "行1, 字符5: 不合规定的 '-'"},
        {"a**", "行1, 字符3: 符号 '*' 不能应用到这"},
        {"a?+", "行1, 字符3: 符号 '+' 不能应用到这"},
        {"(a?)*", "行1, 字符5: 符号 '*' 不能应用到这"},
        {"*", "行1, 字符1: 不合规定的量词 '*'"},
        {"a|?", "行1, 字符3: 不合规定的量词 '?'"},
        {"\\x4", "行1, 字符4: 期待十六进制数"},
        {"\\xg1", "行1, 字符3: 期待十六进制数而不是'g'"},
        {"a{3,1}", "行1, 字符5: 错误的参数"},
        {"a{,2}", "行1, 字符3: 错误的参数"},
        {"a{256}", "行1, 字符3: 错误的参数"},            // above the repeat limit
        {"a{1,99999999999}", "行1, 字符5: 错误的参数"},
        {"a?{2}", "行1, 字符3: 此参数不能应用在此处"},
        {"{2}", "行1, 字符1: 错误的参数\r\n行1, 字符2: 不合法的整数值\r\n行1, 字符3: 不合规定的 '}'"},
        {"a{x}", "行1, 字符3: 不合规定的 'x'"},
        {"a{2", "行1, 字符4: 缺少 '}'"},
        {"a|", "二中择一不能为空"},
        {"|a", "行1, 字符1: 二中择一不能为空"},
        {"(a|)", "行1, 字符4: 此块应该为空"},
        {"()", "行1, 字符2: 此块应该为空"},
        {"((a", "缺少 ')'"},
        {"a)", "不必要的 ')'"},
        {")(", "行1, 字符1: 不合规定的 ')'\r\n二中择一不能为空"},
        {"\\2(a)", "行1, 字符1: 引用数太大"},
        {"\\12", "行1, 字符1: 引用数太大"},
        {"'ab", "行1, 字符4: 缺少 ' ' '"},
        {"[ab", "行1, 字符4: 缺少 ']'"},
        {"[a-", "行1, 字符4: 缺少 ']'"},
        {"\\ a", "行1, 字符2: 在 '\\' 后不能出现空格字符"},
        {"a\r\n[]", "行2, 字符2: 不能创建空的枚举值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(CompileError(c.pattern), c.message);
    }
}

// The columns show which step broke the limit. In ((a{255}){255}){2} the inner repeats make 255 *
// 255 = 65025 copies and pass; column 16 is the outer {2}, which would double them.
TEST_F(RegExprTest, HostilePatternsAreRefusedNotRun)
{
    struct Case {
        String pattern;
        const char* message;
    };
    // One level deeper than allowed. The expected column is a literal, so it has to change
    // together with cxRegExprMaxDepth.
    String deep = String(cxRegExprMaxDepth + 1, '(') + "a" + String(cxRegExprMaxDepth + 1, ')');
    // The k-th \1 starts at column 2k + 1, so column 33 is the sixteenth, where the group would
    // grow from 2^15 to 2^16 copies of 'a'.
    String doubling = "(a";
    for (int i = 0; i < 20; ++i) doubling += "\\1";
    doubling += ")";
    const Case cases[] = {
        // Nesting beyond the limit stops where it goes too deep.
        {deep, "行1, 字符601: 规则表达式太复杂"},
        // Repeats of repeats: each within its bounds, together too many states.
        {"((a{255}){255}){2}", "行1, 字符16: 规则表达式太复杂"},
        {"(x{0,255}){0,255}", "行1, 字符11: 规则表达式太复杂"},
        // Each reference doubles the group it copies.
        {doubling, "行1, 字符33: 规则表达式太复杂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(CompileError(c.pattern), c.message);
    }

    // Just inside the limits: compiles, and steps without exhausting the stack.
    TcxRegExpr e;
    Compile(e, String(cxRegExprMaxDepth, '(') + "a" + String(cxRegExprMaxDepth, ')') + "x{0,255}");
    // 257 characters are typed: the 'a', the 255 optional x's and one more x, which is refused.
    EXPECT_EQ(Type(e, "a" + String(255, 'x') + "x"), 256);
    EXPECT_TRUE(e.AtFinal());
}

TEST_F(RegExprTest, TheErrorKeepsItsOwnCopyOfTheErrors)
{
    // Held by pointer so the engine can be destroyed while its exception is still being handled.
    auto engine = std::make_unique<TcxRegExpr>();
    try {
        Compile(*engine, "[z-a]|*");
        FAIL() << "compiled";
    } catch (const EcxRegExprError& err) {
        // Asserted rather than expected, since the lines below index both entries.
        ASSERT_EQ(err.GetErrors().size(), 2u);
        // A second failing compile gives the engine new errors, and the reset then destroys it;
        // the caught exception must still hold the first two.
        EXPECT_THROW(Compile(*engine, "((a"), EcxRegExprError);
        engine.reset();
        EXPECT_EQ(err.GetErrors()[0].Message, "子串的开始字符位置不能超出结束字符位置");
        EXPECT_EQ(err.GetErrors()[0].Line, 1);
        EXPECT_EQ(err.GetErrors()[0].Column, 4);
        EXPECT_EQ(err.GetErrors()[1].GetFullMessage(), "行1, 字符7: 不合规定的量词 '*'");
    }
}

TEST_F(RegExprTest, AnUncompiledEngineRefusesToMatch)
{
    TcxRegExpr e;
    char32_t c = 'a';
    try {
        e.Advance(c);
        FAIL() << "matched";
    } catch (const EcxRegExprError&) {
        FAIL() << "wrong class";
    } catch (const Exception& err) {
        EXPECT_EQ(err.ClassName(), "Exception");
        EXPECT_EQ(err.Message, "规则表达式不能编译");
    }
    Compile(e, "a");
    EXPECT_NE(e.GetSourceStream(), nullptr);
    EXPECT_THROW(Compile(e, "a{"), EcxRegExprError);   // a failed compile leaves nothing behind
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(e.GetSourceStream(), nullptr);
    // After the failed compile the engine refuses to match again, although "a" had compiled
    // before.
    EXPECT_THROW(e.AtFinal(), Exception);
}

TEST_F(RegExprTest, ANullStreamIsNotAssigned)
{
    TcxRegExpr e;
    try {
        // Called directly, because the fixture's helper always supplies a stream. The error is the
        // engine's own class here, unlike matching without a compiled pattern.
        e.Compile(nullptr);
        FAIL() << "compiled";
    } catch (const EcxRegExprError& err) {
        EXPECT_EQ(err.Message, "此源流没有被赋值");
    }
}

}  // namespace

/*
 * Checks the helpers behind data-bound controls: caseless text matching, the currency display
 * format, week and day arithmetic, and how a data binding answers and notifies. Tables of cases
 * run through loops, with a trace to name the case that fails. The currency and week tests give
 * their input through the shared format settings, which must be set before the call, and the
 * fixture puts the saved ones back. The binding test changes no such settings and does without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataUtils.h"

namespace {

// FSaved is read when gtest constructs the fixture, anew for each test and before its body runs,
// so it holds the settings as the test found them. TearDown also runs after a failed assertion, so
// a changed setting can't reach the next test.
class cxDataUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { SetFormatSettings(FSaved); }
    TFormatSettings FSaved = FormatSettings();
};

TEST_F(cxDataUtilsTest, DataCompareText)
{
    // Partial asks whether Text begins with Search; otherwise the two must be equal, case ignored
    // both ways. An empty Search is a prefix only of an empty Text.
    struct Case {
        const char* Text;
        const char* Search;
        bool Partial;
        bool Expected;
    } cases[] = {
        {"Abcdef", "aBC", true, true},
        {"Ab", "abc", true, false},
        {"abc", "", true, false},
        {"", "", false, true},
        {"", "", true, true},
        {"abc", "ABC", false, true},
        {"abcd", "ABC", false, false},
        {"Ärger", "äR", true, true},
        {"中文字", "中文", true, true},
        {"中文字", "文", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Text) + " / " + c.Search);
        EXPECT_EQ(DataCompareText(c.Text, c.Search, c.Partial), c.Expected);
    }
}

// A prefix search converts only the start of the text; it must answer as
// converting the whole text does, also where upper-casing changes how many
// bytes a character takes, where bytes are no characters, and at the cut.
TEST_F(cxDataUtilsTest, DataCompareTextPrefixAnswersAsTheWholeText)
{
    // Some literals are split because a hex escape takes in every hex digit after it: unsplit, the
    // c and d after \xE7 would belong to the escape.
    const std::string texts[] = {
        "第12层 粉质黏土 含砾石 Qzxyw",
        "qzxyw 粉质黏土 第99990层",
        "\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1" "ab",   // dotless i, two bytes, upper case one
        "\xC5\xBF\xC5\xBF\xC5\xBFtraße",                                                     // long s
        "\xC9\x90\xC9\x90\xC9\x90xyz",                                                       // upper case three bytes
        "ab\xE7" "cd\x80\x80" "ef\xE4\xB8",                                                         // bytes that are no characters
        "abcdefghijklmnopqrstuvwxyz0123456789",
        "Ab",
        "",
    };
    // Ten I's are 10 bytes but match 20 bytes of dotless i, so the key's length doesn't tell how
    // much text to convert. Keep the empty search out: the formula below would call it a prefix of
    // any text, DataCompareText only of an empty one.
    const std::string searches[] = {"q", "QZXYW", "第12层 粉", "IIIIIIIIII", "IIIIIIIIIIA", "SSS", "SSSTRASSE",
                                    "\xE2\xB1\xAF\xE2\xB1\xAF", "II", "III", "AB\xE7", "AB\xE7" "CD\x80", "ABCDEFGHIJKLMNOPQ", "a", "abc"};
    for (const std::string& text : texts)
        for (const std::string& search : searches) {
            SCOPED_TRACE(text + " / " + search);
            const String upper = AnsiUpperCase(text), key = AnsiUpperCase(search);
            const bool whole = upper.size() >= key.size() && upper.compare(0, key.size(), key) == 0;
            EXPECT_EQ(DataCompareText(text, search, true), whole);
            EXPECT_EQ(DataCompareText(text, search, false), upper == key);
        }
}

TEST_F(cxDataUtilsTest, CurrencyDisplayFormatFollowsTheLocale)
{
    // Formats 0 to 3 put the symbol before, after, before with a space and after with a space; 7
    // lies outside them and drops it. A point or comma inside the symbol is quoted so that it
    // isn't read as a separator. Zero decimals still keep the point.
    struct Case {
        const char* Symbol;
        int Format;
        int Decimals;
        const char* Expected;
    } cases[] = {
        {"￥", 0, 2, "￥,0.00"},
        {"￥", 1, 2, ",0.00￥"},
        {"￥", 2, 0, "￥ ,0."},
        {"￥", 3, 1, ",0.0 ￥"},
        {"Fr.", 0, 2, "Fr'.',0.00"},
        {"a,b", 0, 2, "a','b,0.00"},
        {"", 0, 2, ",0.00"},
        {"$", 7, 2, ",0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        TFormatSettings fs = FSaved;
        fs.CurrencyString = c.Symbol;
        fs.CurrencyFormat = static_cast<uint8_t>(c.Format);
        fs.CurrencyDecimals = static_cast<uint8_t>(c.Decimals);
        SetFormatSettings(fs);
        EXPECT_EQ(CurrencyDisplayFormat(), c.Expected);
    }
}

TEST_F(cxDataUtilsTest, WeekStartIsTheLocalesFirstDayOnOrBefore)
{
    struct Case {
        int FirstDay;   // 0 = Sunday
        int Y, M, D;
        int EY, EM, ED;
    } cases[] = {
        {1, 2024, 6, 10, 2024, 6, 10},   // Monday
        {1, 2024, 6, 16, 2024, 6, 10},   // Sunday with Monday first
        {0, 2024, 6, 15, 2024, 6, 9},    // Saturday with Sunday first
        {0, 2024, 6, 9, 2024, 6, 9},
        {6, 2024, 6, 14, 2024, 6, 8},    // Friday with Saturday first
        {1, 2025, 1, 1, 2024, 12, 30},   // across the year end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FirstDay);
        TFormatSettings fs = FSaved;
        fs.FirstDayOfWeek = c.FirstDay;
        SetFormatSettings(fs);
        EXPECT_EQ(LocaleFirstDayOfWeek(), c.FirstDay);
        // The added 0.75 is 18:00, which WeekStart must drop. For the 16th, a Sunday, with Monday
        // first, it goes back six days to the 10th.
        EXPECT_EQ(WeekStart(EncodeDate(c.Y, c.M, c.D) + 0.75), EncodeDate(c.EY, c.EM, c.ED));
    }
}

TEST_F(cxDataUtilsTest, TruncDateAndTimePartGoTowardZero)
{
    EXPECT_EQ(TruncDate(45000.25), 45000.0);
    EXPECT_EQ(TimePart(45000.25), 0.25);
    // Rounding down would give -2 and 0.5; cutting toward zero gives -1 and -0.5, and the two
    // parts still add up to the value.
    EXPECT_EQ(TruncDate(-1.5), -1.0);
    EXPECT_EQ(TimePart(-1.5), -0.5);
}

TEST(cxCustomDataBindingTest, ReadOnlyGovernsEditingAndEventsFireWhenAssigned)
{
    TComponent owner(nullptr), data(nullptr), control(nullptr);
    TcxCustomDataBinding binding(&owner, &data);
    EXPECT_EQ(binding.GetOwner(), &owner);
    EXPECT_EQ(binding.GetDataComponent(), &data);
    EXPECT_TRUE(binding.CanModify());
    EXPECT_TRUE(binding.BeginEdit());
    binding.SetReadOnly(true);
    EXPECT_FALSE(binding.CanModify());
    EXPECT_FALSE(binding.BeginEdit());
    EXPECT_TRUE(binding.HasDataValue());
    Variant v = 5;
    binding.GetStoredValue(1, true, v);
    EXPECT_TRUE(VarIsNull(v));
    EXPECT_FALSE(binding.ExecuteAction(nullptr));

    struct TProbe : TcxCustomDataBinding {
        using TcxCustomDataBinding::TcxCustomDataBinding;
        int Changes = 0;
        void VisualControlChanged() override { ++Changes; }
        void FireAll() { NotifyDataChange(); NotifyDataSetChange(); NotifyUpdateData(); }
    } probe(&owner, &data);
    probe.FireAll();   // nothing assigned: nothing happens
    String log;
    probe.OnDataChange = [&] { log += "D"; };
    probe.OnUpdateData = [&] { log += "U"; };
    probe.FireAll();
    // Three notifications give two letters: the data set one in the middle calls neither of these
    // handlers.
    EXPECT_EQ(log, "DU");
    probe.SetVisualControl(&control);
    probe.SetVisualControl(&control);
    EXPECT_EQ(probe.Changes, 1);
    EXPECT_EQ(probe.GetVisualControl(), &control);
}

}  // namespace

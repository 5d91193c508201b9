/*
 * Date text is turned into dates and back under a fixed clock and known locale settings, covering
 * day words with offsets, typed dates, month arithmetic, edit masks and output formats. The format
 * settings, clock, format controller and localizer lists are shared by the whole process, so the
 * fixture sets them up before a test and resets them afterwards. Most tests are tables of cases
 * run through one function. The parsing ones often start from a marker value such as 42, to tell a
 * result that was written from one left alone.
 */
#include "ui/foundation/cxDateUtils.h"

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLocalizer.h"
#include <gtest/gtest.h>

namespace {

TDateTime Day(int Year, int Month, int DayOfMonth)
{
    return EncodeDate(Year, Month, DayOfMonth);
}

String Text(TDateTime D)
{
    // Here nn means minutes, as mm stands for the month. Date and time go into one string, so a
    // word that should give midnight fails if it keeps the time of day.
    return FormatDateTime("yyyy-mm-dd hh:nn", D);
}

// 13 February 2024, a Tuesday in a leap year, at noon; the locale as the program ships it.
class DateUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        TFormatSettings fs;
        SetFormatSettings(fs);
        // The clock reads FNow on each call, so "today" cannot move while a test runs, even around
        // midnight.
        SetClock([this] { return FNow; });
    }
    void TearDown() override
    {
        // The clock function holds a pointer to this fixture and must go before the fixture does.
        SetClock({});
        FreeFormatController();
        // Also releases the translation lists that a test may have installed, so the next test
        // finds the untranslated words again.
        FreeLocalizerLists();
        SetFormatSettings(FSaved);
    }
    void SetFirstDay(int LocaleFirstDay)
    {
        TFormatSettings fs = FormatSettings();
        fs.FirstDayOfWeek = LocaleFirstDay;
        SetFormatSettings(fs);
        // The controller is dropped after the settings change, so that the next use makes one
        // under the new first day.
        FreeFormatController();
    }
    // A TDateTime counts days, with the time as a fraction, so 0.5 is noon.
    TDateTime FNow = Day(2024, 2, 13) + 0.5;
    TFormatSettings FSaved;
};

TEST_F(DateUtilsTest, WordsGiveDatesAroundToday)
{
    // A word may be followed by a sign and a number of days, with spaces allowed. A tail that
    // cannot be read counts as no offset and does not fail. 今天-40 goes back 13 days to 31 January
    // and 27 more to 4 January. A weekday name means today or one of the next six days, so Monday
    // is the 19th, not yesterday. Only 现在 keeps the time of day.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"今天", "2024-02-13 00:00"},
        {"  今天  ", "2024-02-13 00:00"},
        {"今天+3", "2024-02-16 00:00"},
        {"今天 - 2", "2024-02-11 00:00"},
        {"今天+", "2024-02-13 00:00"},
        {"今天x", "2024-02-13 00:00"},
        {"今天+x", "2024-02-13 00:00"},
        {"今天-40", "2024-01-04 00:00"},
        {"昨天", "2024-02-12 00:00"},
        {"明天+1", "2024-02-15 00:00"},
        {"星期二", "2024-02-13 00:00"},   // today is a Tuesday
        {"星期一", "2024-02-19 00:00"},   // the coming Monday
        {"星期日", "2024-02-18 00:00"},
        {"星期六", "2024-02-17 00:00"},
        {"月初", "2024-02-01 00:00"},
        {"月末", "2024-02-29 00:00"},
        {"月末-1", "2024-02-28 00:00"},
        {"现在", "2024-02-13 12:00"},
        {"现在+1", "2024-02-14 12:00"},
    };
    for (const Case& c : cases) {
        TDateTime date = 0;
        ASSERT_TRUE(SmartTextToDate(c.text, date)) << c.text;
        EXPECT_EQ(Text(date), c.expected) << c.text;
    }
    // Text without a known word fails and leaves the caller's date as it was.
    TDateTime date = 42;
    EXPECT_FALSE(SmartTextToDate("abc", date));
    EXPECT_FALSE(SmartTextToDate("", date));
    EXPECT_EQ(date, 42);
}

TEST_F(DateUtilsTest, DaysOfTheWeekFollowTheFirstDay)
{
    // 第一 and 第七 are the ends of the week that contains today. With Wednesday first (3), Tuesday
    // the 13th is the seventh day, so the week starts on the 7th. With Tuesday first (2), it
    // starts today.
    struct Case {
        int localeFirstDay;   // 0 Sunday
        const char* first;
        const char* seventh;
    } cases[] = {
        {0, "2024-02-11 00:00", "2024-02-17 00:00"},
        {1, "2024-02-12 00:00", "2024-02-18 00:00"},
        {2, "2024-02-13 00:00", "2024-02-19 00:00"},
        {3, "2024-02-07 00:00", "2024-02-13 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localeFirstDay);
        SetFirstDay(c.localeFirstDay);
        TDateTime date = 0;
        ASSERT_TRUE(SmartTextToDate("第一", date));
        EXPECT_EQ(Text(date), c.first);
        EXPECT_EQ(DayOfWeekOffset(date), 0);
        ASSERT_TRUE(SmartTextToDate("第七", date));
        EXPECT_EQ(Text(date), c.seventh);
        EXPECT_EQ(DayOfWeekOffset(date), 6);
    }
}

TEST_F(DateUtilsTest, TranslatedWordsMatchLongestFirst)
{
    // "To" begins "Tomorrow": the longer word must win.
    cxLocalizerSourceList = new TStringList;
    // The two lists are matched by position: entry i here translates entry i of the source list.
    // The fixture's TearDown frees both.
    cxLocalizerTranslationList = new TStringList;
    cxLocalizerSourceList->Add("今天");
    cxLocalizerTranslationList->Add("To");
    cxLocalizerSourceList->Add("明天");
    cxLocalizerTranslationList->Add("Tomorrow");
    struct Case {
        const char* text;
        // The index is the word's fixed place in the built-in order (today 0, yesterday 1,
        // tomorrow 2), whatever place its translation takes when sorted by length.
        int index;
        const char* expected;
    } cases[] = {
        {"tomorrow", 2, "2024-02-14 00:00"},
        {"TO+2", 0, "2024-02-15 00:00"},
        {"tomorrow-1", 2, "2024-02-13 00:00"},
    };
    for (const Case& c : cases) {
        int index = -1;
        // Letter case is ignored. If "To" were matched first, "tomorrow" would come out as today
        // with an unreadable tail.
        ASSERT_TRUE(FindSmartDateWord(c.text, index)) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        TDateTime date = 0;
        ASSERT_TRUE(SmartTextToDate(c.text, date));
        EXPECT_EQ(Text(date), c.expected) << c.text;
    }
    int index = -1;
    EXPECT_FALSE(FindSmartDateWord("今天", index));   // translated away
    auto list = std::make_unique<TStringList>();
    LoadSmartDateWords(list.get());
    // The longest word comes first and the shortest last, which is the order the matching needs.
    EXPECT_EQ(list->Get(0), "Tomorrow");
    EXPECT_EQ(list->Get(list->GetCount() - 1), "To");
}

TEST_F(DateUtilsTest, TextToDateAcceptsWordsAndLocaleDates)
{
    // Failure leaves three different results. Unreadable text gives cxNullDate, empty text leaves
    // the 42 untouched, and a word whose offset runs out of range keeps the computed date but
    // still returns false. As a scale, 700000 days are about 1916 years, which from 2024 is still
    // after year 1; 800000 days are about 2190 years and are not.
    struct Case {
        const char* text;
        bool ok;
        TDateTime expected;
    } cases[] = {
        {"今天+3", true, Day(2024, 2, 16)},
        {"今天-2", true, Day(2024, 2, 11)},   // the minus sign is also the date separator
        {"2024-3-5", true, Day(2024, 3, 5)},
        {" 2024 3 5 ", true, Day(2024, 3, 5)},
        {"2024-3-5 6:00", true, Day(2024, 3, 5) + 0.25},
        {"abc", false, cxNullDate},
        {"", false, 42},
        {"2024-2-30", false, cxNullDate},
        {"今天+3000000", false, Day(2024, 2, 13) + 3000000},   // beyond the year 9999
        {"今天-800000", false, Day(2024, 2, 13) - 800000},     // before the year 1
        {"今天-700000", true, Day(2024, 2, 13) - 700000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime date = 42;
        EXPECT_EQ(TextToDateEx(c.text, date), c.ok);
        EXPECT_EQ(date, c.expected);
    }
}

TEST_F(DateUtilsTest, TextToDateWithTheSystemFormats)
{
    // This switches parsing to the library's own routine, which does not take spaces as
    // separators. The flag sits on the controller, which TearDown frees.
    GetFormatController()->UseSystemDateTimeFormats = true;
    TDateTime date = 0;
    EXPECT_TRUE(TextToDateEx("2024-3-5", date));
    EXPECT_EQ(date, Day(2024, 3, 5));
    EXPECT_FALSE(TextToDateEx("2024 3 5", date));   // the library wants its separator
    EXPECT_EQ(date, cxNullDate);
}

TEST_F(DateUtilsTest, TryTextToDateTime)
{
    // With locale set, spaces work as separators; without it the library's parser refuses them. On
    // failure the 42 is overwritten with cxNullDate in both modes.
    struct Case {
        const char* text;
        bool locale, ok;
        TDateTime expected;
    } cases[] = {
        {"2024-3-5 6:00", true, true, Day(2024, 3, 5) + 0.25},
        {"2024 3 5", true, true, Day(2024, 3, 5)},
        {"2024-3-5 6:00", false, true, Day(2024, 3, 5) + 0.25},
        {"2024 3 5", false, false, cxNullDate},
        {"x", true, false, cxNullDate},
        {"x", false, false, cxNullDate},
        {"2024-3-5 25:00", true, false, cxNullDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text) + (c.locale ? " locale" : " library"));
        TDateTime date = 42;
        EXPECT_EQ(TryTextToDateTime(c.text, c.locale, date), c.ok);
        EXPECT_EQ(date, c.expected);
    }
}

TEST_F(DateUtilsTest, MonthArithmetic)
{
    // The answer is the number of whole years in delta, cut toward zero, not the change of the
    // year. December 2004 plus 13 months is January 2006, two calendar years on, yet the answer is
    // 1. One month from December 2004 changes the year and gives 0.
    struct Case {
        int year, month, delta, year2, month2, answer;
    } cases[] = {
        {2004, 1, -1, 2003, 12, 0}, {2004, 12, 13, 2006, 1, 1}, {2004, 5, -17, 2002, 12, -1},
        {2004, 5, 0, 2004, 5, 0},   {2004, 5, 24, 2006, 5, 2},  {2004, 12, 1, 2005, 1, 0},
    };
    for (const Case& c : cases) {
        int year = c.year, month = c.month;
        EXPECT_EQ(ChangeYearMonth(year, month, c.delta), c.answer);
        EXPECT_EQ(year, c.year2);
        EXPECT_EQ(month, c.month2);
    }
    int year = 2004, month = 1;
    DecYearMonth(year, month);
    // Packing year and month into one number checks both at once: 200312 is December 2003.
    EXPECT_EQ(year * 100 + month, 200312);
    IncYearMonth(year, month);
    EXPECT_EQ(year * 100 + month, 200401);
    year = 2004, month = 12;
    IncYearMonth(year, month);
    EXPECT_EQ(year * 100 + month, 200501);
    DecYearMonth(year, month);
    EXPECT_EQ(year * 100 + month, 200412);
}

TEST_F(DateUtilsTest, DaysOfMonths)
{
    // 1900 and 2000 pin the century rule: a century year is a leap year only when 400 divides it.
    struct Case {
        int year, month, days;
        bool leap;
    } cases[] = {{1900, 2, 28, false}, {2000, 2, 29, true}, {2024, 2, 29, true},
                 {2023, 2, 28, false}, {2023, 4, 30, false}, {2023, 12, 31, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DaysInMonthOf(c.year, c.month), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(IsLeapYearOf(c.year), c.leap) << c.year;
    }
    // A day past the end of the month falls back to its last day, and zero or a negative day
    // becomes 1.
    EXPECT_EQ(ClampDay(2023, 2, 31), 28);
    EXPECT_EQ(ClampDay(2024, 2, 31), 29);
    EXPECT_EQ(ClampDay(2024, 2, 0), 1);
    EXPECT_EQ(ClampDay(2024, 2, -5), 1);
    EXPECT_EQ(ClampDay(2024, 2, 15), 15);
    const TDateTime d = Day(2024, 3, 5) + 0.75;
    // The part numbers are 0 for the year, 1 for the month and 2 for the day.
    EXPECT_EQ(GetDatePart(0, d), 2024);
    EXPECT_EQ(GetDatePart(1, d), 3);
    EXPECT_EQ(GetDatePart(2, d), 5);
    EXPECT_EQ(DateTimeTrunc(d), Day(2024, 3, 5));
    EXPECT_EQ(DateTimeFrac(d), 0.75);
    EXPECT_EQ(GetMinAllowedDate(), Day(100, 1, 1));
}

TEST_F(DateUtilsTest, QuotingForMasks)
{
    // The quoted text is appended to what the string already holds. Runs without an apostrophe go
    // between single quotes, and an apostrophe is written outside them with a backslash. So it's
    // becomes 'it', then \', then 's'. Empty text adds nothing, not even an empty pair of quotes.
    struct Case {
        const char* before;
        const char* text;
        const char* after;
    } cases[] = {
        {"", "abc", "'abc'"},
        {"x", "it's", "x'it'\\''s'"},
        {"", "'", "\\'"},
        {"", "''a", "\\'\\''a'"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        String s = c.before;
        QuoteRegExprText(s, c.text);
        EXPECT_EQ(s, c.after) << c.text;
    }
    String s = "x";
    AddSmartDateWords(s, false);
    // The pattern already there becomes the first alternative in brackets, and the words follow as
    // the second. The optional tail allows a sign with one to four digits, so a mask built from it
    // refuses a bare sign, though SmartTextToDate accepts one.
    EXPECT_EQ(s, "(x)|('今天'|'昨天'|'明天'|'星期日'|'星期一'|'星期二'|'星期三'|'星期四'|'星期五'|'星期六'|"
                 "'第一'|'第二'|'第三'|'第四'|'第五'|'第六'|'第七'|'月初'|'月末')((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
    s = "";
    // The flag adds 现在, the one word that carries a time, at the end of the list.
    AddSmartDateWords(s, true);
    EXPECT_TRUE(s.ends_with("'月末'|'现在')((\\+|-)\\d(\\d(\\d\\d?)?)?)?")) << s;
}

TEST_F(DateUtilsTest, NormalizingUsesTheLocaleSeparator)
{
    String s = "2024-3-5-";
    NormalizeDateText(s);
    // A separator at the end becomes a space too; it is not trimmed.
    EXPECT_EQ(s, "2024 3 5 ");
    TFormatSettings fs = FormatSettings();
    fs.DateSeparator = '.';
    SetFormatSettings(fs);
    s = "5.3.2024-x";
    NormalizeDateText(s);
    // Once the dot is the separator, the hyphen is ordinary text and stays.
    EXPECT_EQ(s, "5 3 2024-x");
    // Characters of several bytes beside the separators stay whole.
    s = "5.3月.2024年.";
    NormalizeDateText(s);
    EXPECT_EQ(s, "5 3月 2024年 ");
}

TEST_F(DateUtilsTest, DateFormatTextWithFourDigitYears)
{
    // Only a two-letter year is widened, and the letter case is kept: YY becomes YYYY. A format
    // with four letters or without a year is left alone.
    struct Case {
        const char* locale;
        bool four;
        const char* expected;
    } cases[] = {
        {"yy-M-d", true, "yyyy-M-d"}, {"yy-M-d", false, "yy-M-d"}, {"yyyy-M-d", true, "yyyy-M-d"},
        {"d.M.YY", true, "d.M.YYYY"}, {"d/M", true, "d/M"},
    };
    for (const Case& c : cases) {
        TFormatSettings fs = FormatSettings();
        fs.ShortDateFormat = c.locale;
        SetFormatSettings(fs);
        String format;
        GetDateFormatText(format, c.four);
        EXPECT_EQ(format, c.expected) << c.locale;
    }
}

TEST_F(DateUtilsTest, DatesToText)
{
    const TDateTime d = Day(2024, 3, 5);
    // With the controller, withTime decides whether a time is written. Without it, the value
    // decides: a quarter day adds 6:00:00 even though withTime is false. The null date gives an
    // empty string.
    struct Case {
        bool controller, withTime;
        TDateTime value;
        const char* expected;
    } cases[] = {
        {true, false, d + 0.25, "2024-03-05"},
        {true, true, d + 0.25, "2024-03-05 06:00:00"},
        {false, false, d, "2024-3-5"},
        {false, false, d + 0.25, "2024-3-5 6:00:00"},
        {true, true, cxNullDate, ""},
        {false, false, cxNullDate, ""},
    };
    for (const Case& c : cases) {
        // The old content shows that the null date clears the text instead of leaving it.
        String text = "stale";
        DateTimeToTextEx(c.controller, c.withTime, true, text, c.value);
        EXPECT_EQ(text, c.expected);
    }
    TFormatSettings fs = FormatSettings();
    fs.ShortDateFormat = "yy-M-d";
    SetFormatSettings(fs);
    String text;
    // The first argument asks for a four-digit year even though the locale's format has two.
    DateTimeToTextLocale(true, text, d);
    EXPECT_EQ(text, "2024-3-5");
    DateTimeToTextLocale(false, text, d);
    EXPECT_EQ(text, "24-3-5");
}

TEST_F(DateUtilsTest, NullDateVariants)
{
    // The null date is the number -700000, recognised as a double, a date or an integer. The same
    // digits as a string do not count, and neither do zero or a Null variant.
    struct Case {
        Variant value;
        bool expected;
    } cases[] = {
        {Variant(-700000.0), true},  {VarFromDateTime(-700000.0), true}, {Variant(-700000), true},
        {Variant("-700000"), false}, {Variant(0.0), false},              {Null(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(IsVarNullDate(cases[i].value), cases[i].expected) << i;
}

}  // namespace

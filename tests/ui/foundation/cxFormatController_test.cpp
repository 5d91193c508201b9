/*
 * Checks how date and time formats of the locale are parsed into items, and how edit masks,
 * regular expressions, display formats and currency formats are built from them. The global format
 * settings are the shared input: each test installs a fixed locale, and a controller works its
 * formats out from it when it is created. The second half covers the hidden window, which exists
 * while listeners are attached and turns system messages into a refresh followed by calls to the
 * listeners. Because the settings and the controller are global, the fixtures free the controller
 * and put the saved settings back after each test.
 */
#include "ui/foundation/cxFormatController.h"

#include <memory>
#include <stdexcept>

#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "tests/ui/foundation/FoundationTestSupport.h"

namespace {

// The parts of an info written "kind:text", blank-separated.
String Describe(const TcxDateTimeFormatInfo& Info)
{
    String result;
    for (const TcxDateTimeFormatItem& item : Info.Parts) {
        // Blanks go between items only, so a blank at the end of an expected string is the text of
        // a literal item.
        if (!result.empty()) result += " ";
        // A time separator of kind 10 prints as "10::" and a literal blank as "0: ", which
        // explains the doubled colons and blanks in the expected strings.
        result += IntToStr(item.Kind) + ":" + item.Text;
    }
    return result;
}

TFormatSettings TestLocale()
{
    // Everything the tests depend on is fixed here, so the results do not change with the
    // machine's locale.
    TFormatSettings fs;
    fs.ShortDateFormat = "yyyy-M-d";
    fs.LongDateFormat = "yyyy'年'M'月'd'日'";
    fs.ShortTimeFormat = "H:mm";
    fs.LongTimeFormat = "H:mm:ss";
    fs.DateSeparator = '-';
    fs.TimeSeparator = ':';
    fs.TimeAMString = "上午";
    fs.TimePMString = "下午";
    const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = months[i];
        // The long names are made up to differ from the short ones, for example "Febuary" against
        // "Feb", so a mask shows which list it was built from.
        fs.LongMonthNames[i] = String(months[i]) + "uary";
    }
    fs.FirstDayOfWeek = 0;
    return fs;
}

class FormatControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TestLocale());
    }
    void TearDown() override
    {
        // The controller still holds formats from the test's locale. Freeing it makes the next
        // test build a new one from its own settings.
        FreeFormatController();
        SetFormatSettings(FSaved);
    }
    TFormatSettings FSaved;
};

TEST_F(FormatControllerTest, ParsesFormatsIntoItems)
{
    // The expected parts depend on context. A run of m after an hour is minutes, so "H:mm" gives
    // 5:NN, while in "yyyy-M-d" it is the month, 2:M. An hour becomes 12H when an AM/PM item
    // follows and 24H otherwise.
    struct Case {
        const char* format;
        bool ok;
        const char* parts;
    } cases[] = {
        {"yyyy-M-d", true, "1:YYYY 0:- 2:M 0:- 3:D"},
        {"H:mm:ss", true, "4:24H 10:: 5:NN 10:: 6:SS"},
        {"hh:mm AMPM", true, "4:12HH 10:: 5:NN 0:  8:AMPM"},
        {"h:m a/p", true, "4:12H 10:: 5:N 0:  8:a/p"},
        {"yyyy/MM/dd AM/PM", true, "1:YYYY 9:/ 2:MM 9:/ 3:DD 0: "},   // no hour: AM/PM dropped
        {"yyyy'年'M\"月\"d'日'", true, "1:YYYY 0:年 2:M 0:月 3:D 0:日"},
        {"d/m/yy", true, "3:D 9:/ 2:M 9:/ 1:YY"},
        {"dd MMMMMM eeee", true, "3:DD 0:  2:MMMM 0:  1:YYYY"},
        {"yyyy yy", true, "1:YYYY 0: "},                             // later year ignored
        {"H时m", true, "4:24H 0:时 2:M"},                            // a wide literal forgets the hour
        {"H.m", true, "4:24H 0:. 5:N"},
        {"zzzz aaaa aaa", true, "7:ZZZ 0:  3:DDDD 0: "},     // the day counts once
        {"ab", true, "0:Ab"},
        {"'open", true, "0:open"},
        {"ddddd", true, "1:YYYY 0:- 2:M 0:- 3:D"},
        {"dddddd", true, "1:YYYY 0:年 2:M 0:月 3:D 0:日"},
        {"t", true, "4:24H 10:: 5:NN"},
        {"tt", true, "4:24H 10:: 5:NN 10:: 6:SS"},
        {"c", true, "1:YYYY 0:- 2:M 0:- 3:D 0:  4:24H 10:: 5:NN 10:: 6:SS"},
        {"", true, "1:YYYY 0:- 2:M 0:- 3:D 0:  4:24H 10:: 5:NN 10:: 6:SS"},
        {"gg yyyy", false, ""},
        {"yyyy ddddd gg", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TcxDateTimeFormatInfo info;
        // An item is left in the list beforehand to show that parsing starts by emptying it, also
        // for a format that is refused.
        info.Parts.push_back({dpkYear, "stale"});
        EXPECT_EQ(ParseDateTimeFormat(c.format, info), c.ok);
        EXPECT_EQ(Describe(info), c.parts);
        // Kind 0, the literal, is left out by starting at 1.
        for (int kind = 1; kind < cxDateFormatPartKindCount; ++kind) {
            if (kind == dpkDateSeparator || kind == dpkTimeSeparator) continue;
            const bool listed = std::any_of(info.Parts.begin(), info.Parts.end(),
                                            [&](const TcxDateTimeFormatItem& I) { return I.Kind == kind; });
            // The flags must agree with the list even where an item was read and then left out,
            // such as an AM/PM without an hour.
            EXPECT_EQ(info.KindsPresent[kind], listed) << "kind " << kind;
        }
    }
}

TEST_F(FormatControllerTest, FormatsThatNameThemselvesStopExpanding)
{
    TFormatSettings fs = TestLocale();
    // "ddddd" stands for the short date format, which is now "ddddd" again, so expanding it
    // without a limit would never end.
    fs.ShortDateFormat = "ddddd";
    SetFormatSettings(fs);
    TcxDateTimeFormatInfo info;
    EXPECT_TRUE(ParseDateTimeFormat("yyyy ddddd", info));
    // What came before the self-reference is kept, the year and the blank. The reference itself
    // adds nothing, and the parse still succeeds.
    EXPECT_EQ(Describe(info), "1:YYYY 0: ");
}

TEST_F(FormatControllerTest, BuildsMasksAndFormatsFromTheLocale)
{
    TcxFormatController* fc = GetFormatController();
    // Single letters get two places: "yyyy-M-d" becomes 9999, 99 and 99, with the separators
    // escaped.
    EXPECT_EQ(fc->StandardDateMask, "!9999\\-99\\-99;1; ");
    EXPECT_EQ(fc->StandardDateTimeMask, "!9999\\-99\\-99\\ 99:99:99;1; ");
    // The second argument picks the style of the mask: 1 gives required digits and a 0 as the
    // blank character, where the date masks above have 9 and a space.
    EXPECT_EQ(BuildStandardMask(fc->TimeFormatParts, 1), "00:00:00;1;0");
    EXPECT_EQ(fc->DateInputFormat, "yyyy-MM-dd");
    EXPECT_EQ(fc->MaskedDateDisplayFormat, "yyyy'-'mm'-'dd");
    // Minutes are written nn here, because mm already stands for the month in the same format.
    EXPECT_EQ(fc->MaskedDateTimeDisplayFormat, "yyyy'-'mm'-'dd' 'hh:nn:ss");
    EXPECT_EQ(BuildRegExprMask(fc->TimeFormatParts, false), "([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d");
    // The month may be typed as a number or as a short name of the locale, each name quoted as a
    // literal.
    const String date =
        "\\d\\d\\d\\d'-'((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|'Oct'|"
        "'Nov'|'Dec'))'-'([012]?[1-9]|[123]0|31)";
    const String words = "'今天'|'昨天'|'明天'|'星期日'|'星期一'|'星期二'|'星期三'|'星期四'|'星期五'|'星期六'|"
                         "'第一'|'第二'|'第三'|'第四'|'第五'|'第六'|'第七'|'月初'|'月末'";
    // Closes the group of words and then allows an optional signed offset of one to four digits,
    // such as +7 or -1234.
    const String offset = ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
    EXPECT_EQ(fc->RegExprDateMask, "(" + date + ")|(" + words + offset);
    // The time after the date is optional as a whole, and the word for the present moment is
    // accepted only in the date-time expression.
    EXPECT_EQ(fc->RegExprDateTimeMask, "(" + date + "' '(([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d)?)|(" +
                                           words + "|'现在'" + offset);
}

TEST_F(FormatControllerTest, MaskPiecesFollowTheItems)
{
    struct Case {
        const char* format;
        const char* date;
        const char* time;
        const char* standard;
        const char* display;
    } cases[] = {
        {"MMMM/dd yy", "((0?[1-9]|1[012])|('January'|'Febuary'|'Maruary'|'Apruary'|'Mayuary'|'Junuary'|"
                       "'Juluary'|'Auguary'|'Sepuary'|'Octuary'|'Novuary'|'Decuary'))\\-([012]?[1-9]|[123]0|31)' '\\d\\d",
         "' '", "!lll/99\\ 99;1; ", "mmm/dd' 'yy"},
        {"hh:nn AMPM", "' '", "(0?[1-9]|1[012])\\:[0-5]?\\d' '('上午'|'下午')?", "!99:99\\ cc;1; ",
         "hh:nn' 'ampm"},
        {"h:n:s a/p", "' '", "(0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '(A|P)?", "!99:99:99\\ c;1; ",
         "hh:nn:ss' 'a/p"},
        {"hh:nn am/pm", "' '", "(0?[1-9]|1[012])\\:[0-5]?\\d' '(AM|PM)?", "!99:99\\ cc;1; ", "hh:nn' 'am/pm"},
        {"gg", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TcxDateTimeFormatInfo info;
        // The result is not checked because the last case is meant to fail. Its empty item list
        // must give an empty string from all four builders.
        ParseDateTimeFormat(c.format, info);
        // Both expressions come from the same items: true takes the date items, false the time
        // items. A literal goes into both, which is why a format with no date still gives the
        // quoted blank.
        EXPECT_EQ(BuildRegExprMask(info, true), c.date);
        EXPECT_EQ(BuildRegExprMask(info, false), c.time);
        // The separator differs by target: for "MMMM/dd yy" the standard mask keeps the slash,
        // while the expression above uses the locale's own '-'.
        EXPECT_EQ(BuildStandardMask(info, 0), c.standard);
        EXPECT_EQ(BuildMaskedDisplayFormat(info), c.display);
    }
}

TEST_F(FormatControllerTest, SeparatorsOfTheLocaleInExpressions)
{
    TFormatSettings fs = TestLocale();
    // A blank as separator has to be quoted in the expression, whereas the dot set next is escaped
    // with a backslash.
    fs.DateSeparator = ' ';
    fs.TimeSeparator = '.';
    SetFormatSettings(fs);
    TcxDateTimeFormatInfo info;
    ParseDateTimeFormat("dd/MM H:nn", info);
    EXPECT_EQ(BuildRegExprMask(info, true),
              "([012]?[1-9]|[123]0|31)' '((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|"
              "'Sep'|'Oct'|'Nov'|'Dec'))' '");
    // The blank between date and time is a literal, so it closes the date expression and opens
    // this one.
    EXPECT_EQ(BuildRegExprMask(info, false), "' '([01]?\\d|2[0-3])\\.[0-5]?\\d");
}

TEST_F(FormatControllerTest, AMPMOfTheLocaleWithOneStringMissing)
{
    struct Case {
        const char* am;
        const char* pm;
        const char* expression;
        const char* mask;
    } cases[] = {
        {"上午", "下午", "('上午'|'下午')?", "cc"},
        {"AM", "", "('AM')?", "cc"},
        {"", "午後", "('午後')?", "cc"},
        {"", "", "", ""},
        {"a", "pmx", "('a'|'pmx')?", "ccc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.am) + "/" + c.pm);
        TFormatSettings fs = TestLocale();
        fs.TimeAMString = c.am;
        fs.TimePMString = c.pm;
        SetFormatSettings(fs);
        TcxDateTimeFormatInfo info;
        ParseDateTimeFormat("hAMPM", info);
        // An empty string drops out of the choice instead of leaving an empty alternative, and
        // with both empty the whole group disappears.
        EXPECT_EQ(BuildRegExprMask(info, false), String("(0?[1-9]|1[012])") + c.expression);
        // The mask has as many places as the longer of the two strings: "a" and "pmx" give ccc,
        // "AM" and an empty string give cc.
        EXPECT_EQ(BuildStandardMask(info, 1), String("00") + c.mask + ";1;0");
    }
}

TEST_F(FormatControllerTest, CurrencyFormats)
{
    // The expected string is the positive layout, a semicolon and the negative one. For symbol
    // "$", layouts 2 and 8 and one decimal that is "$ ,0.0" and "-,0.0 $". The dot in "kr." is
    // quoted, as it would otherwise be read as a decimal point.
    struct Case {
        const char* symbol;
        int format, negative, decimals;
        const char* expected;
    } cases[] = {
        {"S", 0, 2, 2, "S,0.00;S-,0.00"},
        {"$", 1, 0, 2, ",0.00$;($,0.00)"},
        {"$", 2, 8, 1, "$ ,0.0;-,0.0 $"},
        {"kr.", 3, 15, 2, ",0.00 kr'.';(,0.00 kr'.')"},
        {"S", 0, 1, 2, "S,0.00;-S,0.00"},
        {"S", 0, 3, 2, "S,0.00;S,0.00-"},
        {"S", 0, 4, 2, "S,0.00;(,0.00S)"},
        {"S", 0, 5, 2, "S,0.00;-,0.00S"},
        {"S", 0, 6, 2, "S,0.00;,0.00-S"},
        {"S", 0, 7, 2, "S,0.00;,0.00S-"},
        {"S", 0, 9, 2, "S,0.00;-S ,0.00"},
        {"S", 0, 10, 2, "S,0.00;,0.00 S-"},
        {"S", 0, 11, 2, "S,0.00;S ,0.00-"},
        {"S", 0, 12, 2, "S,0.00;S -,0.00"},
        {"S", 0, 13, 2, "S,0.00;,0.00- S"},
        {"S", 0, 14, 2, "S,0.00;(S ,0.00)"},
        // Beyond the sixteen layouts: the default one, as amounts are written.
        {"S", 0, 16, 2, "S,0.00;S-,0.00"},
        {"S", 0, 255, 2, "S,0.00;S-,0.00"},
        {"", 0, 1, 2, ";-,0.00"},
        {"￥", 0, 2, 0, "￥,0.;￥-,0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TFormatSettings fs = TestLocale();
        fs.CurrencyString = c.symbol;
        fs.CurrencyFormat = static_cast<uint8_t>(c.format);
        fs.NegCurrFormat = static_cast<uint8_t>(c.negative);
        fs.CurrencyDecimals = static_cast<uint8_t>(c.decimals);
        SetFormatSettings(fs);
        // A controller of its own for each case, because the formats are worked out from the
        // settings when it is created.
        TcxFormatController controller;
        EXPECT_EQ(controller.CurrencyDisplayFormat, c.expected);
    }
}

TEST_F(FormatControllerTest, FirstWeekDayCountsFromSunday)
{
    // The locale's own numbering: 0 Sunday .. 6 Saturday.
    struct Case {
        int localeFirstDay, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {6, 6}};
    for (const Case& c : cases) {
        TFormatSettings fs = TestLocale();
        fs.FirstDayOfWeek = c.localeFirstDay;
        SetFormatSettings(fs);
        TcxFormatController controller;
        // The locale's number is passed on unchanged, with no shift between a Sunday-based and a
        // Monday-based count.
        EXPECT_EQ(controller.FirstWeekDay, c.expected) << c.localeFirstDay;
    }
}

TEST_F(FormatControllerTest, UnparsableDateFormatGivesNoMasks)
{
    TFormatSettings fs = TestLocale();
    // The era item "gg" is what the parser refuses. The rest of the format would be fine on its
    // own.
    fs.ShortDateFormat = "gg yyyy-M-d";
    SetFormatSettings(fs);
    TcxFormatController controller;
    EXPECT_TRUE(controller.DateFormatParts.Parts.empty());
    // The date-time format contains the short date, so it fails along with it.
    EXPECT_TRUE(controller.DateTimeFormatParts.Parts.empty());
    EXPECT_EQ(controller.StandardDateMask, "");
    EXPECT_EQ(controller.StandardDateTimeMask, "");
    EXPECT_EQ(controller.RegExprDateMask, "");
    EXPECT_EQ(controller.RegExprDateTimeMask, "");
    EXPECT_EQ(controller.MaskedDateDisplayFormat, "");
    EXPECT_EQ(controller.MaskedDateTimeDisplayFormat, "");
    // The time format is parsed by itself and survives the broken date format.
    EXPECT_FALSE(controller.TimeFormatParts.Parts.empty());
}

TEST_F(FormatControllerTest, InputFormatsDoubleSingleLetters)
{
    struct Case {
        const char* format;
        const char* input;
        const char* limited;
    } cases[] = {
        {"d/M/yyyy", "dd/MM/yyyy", "d/M/yyyy"},
        {"yyyy-M-d", "yyyy-MM-dd", "yyyy-M-d"},
        {"dd.MM.yy", "dd.MM.yy", "dd.MM.yy"},
        {"MMMM d", "MMMM dd", "MMM d"},
        {"M/MMMMM ddd", "MM/MMMMM ddd", "M/MMM ddd"},
        {"yyyy", "yyyy", "yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Only single letters are doubled, longer runs stay as they are: "MMMM d" becomes "MMMM
        // dd".
        EXPECT_EQ(BuildDateInputFormat(c.format), c.input);
        // Only month runs are cut: in "M/MMMMM ddd" the five letters become MMM, while the day and
        // the single M stay.
        EXPECT_EQ(LimitMonthRunToThree(c.format), c.limited);
    }
}

TEST_F(FormatControllerTest, ItemUnderAPosition)
{
    TcxDateTimeFormatInfo info;
    // YYYY 1-4, '-' 5, MM 6-7, '-' 8, DD 9-10, ' ' 11, hh 12-13, ':' 14, nn 15-16, ' ' 17, AM/PM 18-19
    ParseDateTimeFormat("yyyy-MM-dd hh:nn AM/PM", info);
    // The sum of the items, separators included: 4+1+2+1+2 for the date, 1 for the blank, 2+1+2
    // for the time, 1 for the blank and 2 for AM/PM.
    EXPECT_EQ(TcxFormatController::GetDateTimeTextLength(info), 19);
    // Positions count from 1, so 0, negative values and 20, one past the end, find nothing. A
    // position inside an item gives that item's start: 7 lies in the month, which begins at 6.
    struct Case {
        int pos;
        bool found;
        int kind, start, length;
    } cases[] = {
        {0, false, 0, 0, 0},   {-3, false, 0, 0, 0},  {1, true, dpkYear, 1, 4},
        {4, true, dpkYear, 1, 4}, {5, true, dpkLiteral, 5, 1}, {7, true, dpkMonth, 6, 2},
        {12, true, dpkHour, 12, 2}, {14, true, dpkTimeSeparator, 14, 1}, {16, true, dpkMinute, 15, 2},
        {19, true, dpkAMPM, 18, 2}, {20, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        TcxDateTimeFormatItemInfo item;
        ASSERT_EQ(TcxFormatController::GetDateTimeItemAt(info, c.pos, item), c.found);
        // Without a hit there is nothing in the item to compare.
        if (!c.found) continue;
        EXPECT_EQ(item.Kind, c.kind);
        EXPECT_EQ(item.ItemStart, c.start);
        EXPECT_EQ(item.ItemLength, c.length);
    }
    TcxDateTimeFormatItemInfo item;
    EXPECT_TRUE(TcxFormatController::GetDateTimeItemAt(info, 18, item));
    EXPECT_EQ(item.TimeSuffixKind, 1);
    // The kind tells the three spellings apart: 0 for A/P, 1 for AM/PM and 2 for AMPM, which uses
    // the locale's strings. A single h takes two places, so with the blank the suffix starts at 4.
    struct Suffix {
        const char* format;
        int pos, kind, length;
    } suffixes[] = {{"h A/P", 4, 0, 1}, {"h AMPM", 4, 2, 2}};
    for (const Suffix& s : suffixes) {
        SCOPED_TRACE(s.format);
        ParseDateTimeFormat(s.format, info);
        ASSERT_TRUE(TcxFormatController::GetDateTimeItemAt(info, s.pos, item));
        EXPECT_EQ(item.TimeSuffixKind, s.kind);
        EXPECT_EQ(item.ItemLength, s.length);
    }
    // Milliseconds take no room; a month or day of three or more letters takes three.
    struct Length {
        const char* format;
        int length;
    } lengths[] = {{"h:nn:ss.zzz", 9}, {"MMMM dddd", 7}, {"yy", 2}, {"", 19}};
    for (const Length& l : lengths) {
        ParseDateTimeFormat(l.format, info);
        EXPECT_EQ(TcxFormatController::GetDateTimeTextLength(info), l.length) << l.format;
    }
}

// ---- the hidden window and the listeners ------------------------------------

class Listener : public IcxFormatControllerListener {
public:
    explicit Listener(std::vector<String>& ALog, const char* AName) : Log(ALog), Name(AName) {}
    virtual ~Listener() = default;
    void FormatChanged() override
    {
        // The format is read from the controller during the call, so the log also shows that the
        // controller was refreshed before it told anyone.
        Log.push_back(Name + " format " + GetFormatController()->DateInputFormat);
        // Thrown after the entry is written, so the log counts the call even when it fails.
        if (Throw) throw EConvertError("listener failed");
    }
    // A reference, so that several listeners can write to one log and the order of their calls can
    // be compared. The log must outlive them.
    std::vector<String>& Log;
    String Name;
    bool Throw = false;
};

class TimeListener : public Listener, public IcxFormatControllerListener2 {
public:
    using Listener::Listener;
    // Time changes go through a second interface, and a listener without it is simply left out.
    void TimeChanged() override { Log.push_back(Name + " time"); }
};

class FormatControllerWindowTest : public ThemedTest {
protected:
    void SetUp() override
    {
        ThemedTest::SetUp();
        FSaved = FormatSettings();
        SetFormatSettings(TestLocale());
    }
    void TearDown() override
    {
        // Runs before the themed base is torn down, so the controller and its hidden window are
        // gone by then.
        FreeFormatController();
        SetFormatSettings(FSaved);
        ThemedTest::TearDown();
    }
    static LRESULT SendIntl(HWND Wnd, const char* Section)
    {
        // SendMessage returns only after the window has handled the message, so the effects can be
        // checked right away. The section name travels as a pointer in the last parameter.
        return SendMessage(Wnd, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(Section));
    }
    TFormatSettings FSaved;
};

TEST_F(FormatControllerWindowTest, WindowLivesWithItsListeners)
{
    std::vector<String> log;
    Listener a(log, "a"), b(log, "b");
    TcxFormatController* fc = GetFormatController();
    EXPECT_EQ(GetFormatController(), fc);
    // Creating the controller makes no window; the first listener does.
    EXPECT_EQ(fc->GetWindowHandle(), nullptr);
    fc->AttachListener(&a);
    const HWND wnd = fc->GetWindowHandle();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(IsWindow(wnd));
    // Attaching the same listener again is ignored, so two entries are expected after three calls.
    fc->AttachListener(&a);
    fc->AttachListener(&b);
    EXPECT_EQ(fc->GetListeners().size(), 2u);
    EXPECT_EQ(fc->GetWindowHandle(), wnd);
    fc->DetachListener(&a);
    EXPECT_TRUE(IsWindow(wnd));
    // A repeated detach must not count either, or the window would go while b is still attached.
    fc->DetachListener(&a);
    fc->DetachListener(&b);
    EXPECT_EQ(fc->GetWindowHandle(), nullptr);
    EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(FormatControllerWindowTest, LocaleChangeRefreshesAndTellsListenersInOrder)
{
    std::vector<String> log;
    Listener a(log, "a");
    TimeListener b(log, "b");
    TcxFormatController* fc = GetFormatController();
    // b is attached before a, so the log tells the order of attaching apart from the order of the
    // names.
    fc->AttachListener(&b);
    fc->AttachListener(&a);
    TFormatSettings fs = TestLocale();
    fs.ShortDateFormat = "d/M/yyyy";
    SetFormatSettings(fs);

    SendIntl(fc->GetWindowHandle(), "windows");   // another section: nothing
    EXPECT_TRUE(log.empty());
    // Changing the global settings alone does not refresh the controller. It keeps the old format
    // until the right message comes.
    EXPECT_EQ(fc->DateInputFormat, "yyyy-MM-dd");

    EXPECT_EQ(SendIntl(fc->GetWindowHandle(), "Intl"), 0);
    EXPECT_EQ(log, (std::vector<String>{"b format dd/MM/yyyy", "a format dd/MM/yyyy"}));
    EXPECT_EQ(fc->StandardDateMask, "!99/99/9999;1; ");

    log.clear();
    EXPECT_EQ(SendMessage(fc->GetWindowHandle(), WM_TIMECHANGE, 0, 0), 0);
    // Only b implements the second interface, so a stays silent although it is still attached.
    EXPECT_EQ(log, (std::vector<String>{"b time"}));
    fc->DetachListener(&a);
    fc->DetachListener(&b);
}

TEST_F(FormatControllerWindowTest, ListenerFailureGoesToTheApplication)
{
    std::vector<String> log;
    Listener a(log, "a");
    a.Throw = true;
    String reported;
    Application->OnException = [&](TObject*, const Exception& E) { reported = E.Message; };
    TcxFormatController* fc = GetFormatController();
    fc->AttachListener(&a);
    // Lower case here and "Intl" in the test above both work, so the section name is compared
    // without regard to case.
    SendIntl(fc->GetWindowHandle(), "intl");
    // The exception does not come out of SendMessage but ends in the application's handler.
    EXPECT_EQ(reported, "listener failed");
    EXPECT_EQ(log.size(), 1u);
    fc->DetachListener(&a);
}

TEST_F(FormatControllerWindowTest, FirstControllerIsTheProcessOne)
{
    auto own = std::make_unique<TcxFormatController>();
    // No controller existed before, so the first one created becomes the one that
    // GetFormatController returns.
    EXPECT_EQ(GetFormatController(), own.get());
    TcxFormatController second;
    EXPECT_EQ(GetFormatController(), own.get());
    own.reset();
    // When the first one goes, the second does not move up into its place.
    EXPECT_NE(GetFormatController(), &second);
}

}  // namespace

/*
 * Pins down date and time values held as a double, where the whole part counts days from
 * 1899-12-30 and the fraction is the time of day. The tests go from encoding and decoding through
 * formatting and parsing to month arithmetic. Format settings and the clock are shared by the
 * whole process, so the fixture sets both before a test and resets them after it. Expected texts
 * such as 2024-1-5 therefore depend on the default settings, except where a test installs its own.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

// Every test here starts from the default settings and a fixed clock.
class DatesTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetFormatSettings(TFormatSettings());
        // The milliseconds are 30, not 300, so a format that fails to pad them to three digits
        // shows up.
        SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(14, 5, 9, 30); });
    }
    void TearDown() override
    {
        SetFormatSettings(TFormatSettings());
        // An empty function takes the fixed clock out again, so it does not outlive the test.
        SetClock({});
    }
};

TEST_F(DatesTest, EncodeDecodeRoundTrips)
{
    // Days count both ways from zero at 1899-12-30. The two dates in 1600 are one day apart,
    // -109512 and -109511, which holds only if 29 February is the last day of that month. The
    // years 1 and 9999 are the ends of the accepted range.
    const struct {
        int y, m, d;
        double value;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1}, {2000, 2, 29, 36585},
        {2024, 3, 15, 45366}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 3, 1, -109511}, {1600, 2, 29, -109512},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    // 1900 has no 29 February because a century year is leap only when 400 divides it. Years 0 and
    // 10000 lie just outside the range.
    const int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1}, {10000, 1, 1}, {2024, 4, 31}};
    for (const auto& b : bad) {
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
        // The 5 is a marker: a failed try must leave the caller's variable as it was.
        TDateTime r = 5;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], r));
        EXPECT_EQ(r, 5);
    }
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid argument to date encode");
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
}

TEST_F(DatesTest, TimesAndNegativeFractions)
{
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 58, 999), h, n, s, ms);
    // Packs the four parts into one number so a single comparison covers them: 23, 59, 58 and 999
    // give 235958999.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235958999);
    // -1.25 is the day before the epoch at six in the morning.
    int y, m, d;
    // For a negative value the whole part is cut towards zero and the fraction is read without its
    // sign: -1.25 gives day -1 and 0.25 of a day.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    // Below zero the time has to be subtracted from the date. Plain addition would give -1 + 0.25
    // = -0.75, which reads as 18:00 on 1899-12-30.
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    // A time a hair before midnight carries into the next day when rounded to the millisecond.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 1.0 - 1e-10), "1899-12-31 00:00:00.000");
}

TEST_F(DatesTest, NullDateIsAPlainValue)
{
    int y, m, d;
    DecodeDate(NullDate, y, m, d);
    // NullDate lies below -693593, the value of 0001-01-01, so it has no calendar date and decodes
    // to zeros instead of throwing.
    EXPECT_EQ(y + m + d, 0);
    EXPECT_NO_THROW(FormatDateTime("yyyy-mm-dd dddd mmmm", NullDate));
    EXPECT_NO_THROW(DateToStr(NullDate));
    EXPECT_EQ(NullDate, -700000.0);
}

TEST_F(DatesTest, FormatDateTimeLetters)
{
    // Month, day, minute, second and millisecond are single digits, so padded and unpadded letters
    // give different text.
    const TDateTime t = EncodeDate(2009, 7, 4) + EncodeTime(15, 6, 7, 8);   // a Saturday
    // Half past midnight shows hour 0 as 00 on the 24-hour clock and as 12 with an AM marker.
    const TDateTime morning = EncodeDate(2024, 12, 25) + EncodeTime(0, 30, 0, 0);
    // Some letters depend on their neighbours. After an hour mm means minutes, so "hh mm" gives 15
    // 06, while "mm hh" starts with the month and gives 07 15. An hour turns to the 12-hour clock
    // only when the marker comes after it, hence 15:06 behind a leading ampm. An empty format acts
    // as c, which leaves out a time of exactly midnight. A bare / prints the date separator, a
    // quoted one prints itself.
    const struct {
        const char* fmt;
        TDateTime value;
        const char* text;
    } cases[] = {
        {"y", t, "09"},
        {"yy", t, "09"},
        {"yyyy", t, "2009"},
        {"m/d/yyyy", t, "7-4-2009"},
        {"mm", t, "07"},
        {"mmm", t, "七月"},
        {"mmmm", t, "七月"},
        {"d", t, "4"},
        {"dd", t, "04"},
        {"ddd", t, "星期六"},
        {"dddd", t, "星期六"},
        {"ddddd", t, "2009-7-4"},
        {"dddddd", t, "2009年7月4日"},
        {"c", t, "2009-7-4 15:06:07"},
        {"c", EncodeDate(2009, 7, 4), "2009-7-4"},
        {"", t, "2009-7-4 15:06:07"},
        {"h", t, "15"},
        {"hh", morning, "00"},
        {"h:m", t, "15:6"},
        {"hh:mm", t, "15:06"},
        {"hh:mm:ss", t, "15:06:07"},
        {"hh mm", t, "15 06"},
        {"mm hh", t, "07 15"},
        {"n nn", t, "6 06"},
        {"s ss", t, "7 07"},
        {"z zzz", t, "8 008"},
        {"t", t, "15:06"},
        {"tt", t, "15:06:07"},
        {"h:nn am/pm", t, "3:06 pm"},
        {"h:nn AM/PM", morning, "12:30 AM"},
        {"h:nn a/p", t, "3:06 p"},
        {"h:nn A/P", morning, "12:30 A"},
        {"ampm h:nn", t, "下午 15:06"},
        {"h:nn ampm", morning, "12:30 上午"},
        {"yyyy'年'm'月'd'日'", t, "2009年7月4日"},
        {"yyyy\"/\"mm", t, "2009/07"},
        {"hh'h'nn", t, "15h06"},
        {"yyyy.mm.dd", t, "2009.07.04"},
        {"yyyy/mm/dd", t, "2009-07-04"},
        {"hh:nn", t, "15:06"},
        {"公元yyyy年", t, "公元2009年"},
        {"b", t, "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, c.value), c.text) << "format " << c.fmt;
    // Days run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(t), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 17)), 1);
    EXPECT_EQ(DayOfWeek(-1), 6);   // 1899-12-29 was a Friday
}

TEST_F(DatesTest, DateTextWithInjectedSettings)
{
    const TDateTime d = EncodeDate(2024, 1, 5);
    EXPECT_EQ(DateToStr(d), "2024-1-5");
    EXPECT_EQ(StrToDate("2024-1-5"), d);
    EXPECT_EQ(StrToDate(" 2024-01-05 "), d);
    EXPECT_EQ(StrToDate("1-5"), d);   // the clock's year
    // Two-digit years get a century: 24 becomes 2024, but 99 becomes 1999 and not 2099.
    EXPECT_EQ(StrToDate("24-1-5"), d);
    EXPECT_EQ(StrToDate("99-1-5"), EncodeDate(1999, 1, 5));
    // Two numbers are read as month and day, so "2024-1" fails where "1-5" passes. A time after
    // the date is refused here, though StrToDateTime accepts it.
    const char* bad[] = {"", "2024/1/5", "2024-2-30", "2024-1", "abc", "2024-1-5x", "2024-1-5 10:00"};
    for (const char* b : bad) {
        TDateTime v = 3;
        EXPECT_FALSE(TryStrToDate(b, v)) << b;
        EXPECT_EQ(v, 3);
    }
    try {
        StrToDate("2024-2-30");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'2024-2-30' is not a valid date");
    }

    TFormatSettings us;
    us.ShortDateFormat = "MM/dd/yyyy";
    us.DateSeparator = '/';
    us.LongTimeFormat = "hh:nn:ss AM/PM";
    us.TimeAMString = "AM";
    us.TimePMString = "PM";
    SetFormatSettings(us);
    EXPECT_EQ(DateToStr(d), "01/05/2024");
    EXPECT_EQ(StrToDate("1/5/2024"), d);
    // The marker in LongTimeFormat switches the hour to the 12-hour clock, so 13 prints as 01.
    EXPECT_EQ(TimeToStr(EncodeTime(13, 4, 5, 0)), "01:04:05 PM");
    TFormatSettings eu;
    eu.ShortDateFormat = "dd.mm.yyyy";
    eu.DateSeparator = '.';
    SetFormatSettings(eu);
    // The order of the parts comes from ShortDateFormat: 5.1.2024 is 5 January here, and so was
    // 1/5/2024 under the month-first settings above.
    EXPECT_EQ(StrToDate("5.1.2024"), d);
    EXPECT_EQ(DateToStr(d), "05.01.2024");
}

TEST_F(DatesTest, TimeAndDateTimeText)
{
    // Most times of day have no exact binary fraction, so these comparisons allow for the last few
    // bits.
    EXPECT_DOUBLE_EQ(StrToTime("14:30"), EncodeTime(14, 30, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("14:30:15"), EncodeTime(14, 30, 15, 0));
    EXPECT_DOUBLE_EQ(StrToTime("14:30:15.250"), EncodeTime(14, 30, 15, 250));
    EXPECT_DOUBLE_EQ(StrToTime("2:30 PM"), EncodeTime(14, 30, 0, 0));
    // Twelve with am is hour 0, so 12:05 am is five past midnight.
    EXPECT_DOUBLE_EQ(StrToTime("12:05 am"), EncodeTime(0, 5, 0, 0));
    // The marker from the settings is understood in front of the time too, and English am and pm
    // work beside it.
    EXPECT_DOUBLE_EQ(StrToTime("下午 2:30"), EncodeTime(14, 30, 0, 0));
    TDateTime v;
    EXPECT_FALSE(TryStrToTime("25:00", v));
    // With a marker the hour has to fit the 12-hour clock, so 13 is refused.
    EXPECT_FALSE(TryStrToTime("13:00 PM", v));
    EXPECT_FALSE(TryStrToTime("", v));
    EXPECT_THROW(StrToTime("x"), EConvertError);
    const TDateTime dt = EncodeDate(2024, 1, 5) + EncodeTime(8, 9, 10, 0);
    EXPECT_EQ(DateTimeToStr(dt), "2024-1-5 8:09:10");
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-1-5 8:09:10"), dt);
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-1-5"), EncodeDate(2024, 1, 5));
    // A time alone lands on day zero, so the result equals the bare fraction.
    EXPECT_DOUBLE_EQ(StrToDateTime("8:09"), EncodeTime(8, 9, 0, 0));
    // The text reads as day -1 at 06:00, and the parser must subtract the time to get back to
    // -1.25.
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(-1.25)), -1.25);
    try {
        StrToDateTime("2024-1-5 99:00");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'2024-1-5 99:00' is not a valid date and time");
    }
}

TEST_F(DatesTest, ClockIsInjectable)
{
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Now()), "2024-03-15 14:05:09.030");
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(Time(), EncodeTime(14, 5, 9, 30));
    SetClock({});
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    EXPECT_GE(y, 2024);
    EXPECT_EQ(Date(), static_cast<double>(static_cast<int64_t>(Now())));
}

TEST_F(DatesTest, IncMonthKeepsTimeAndClampsDay)
{
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
    // Counting months from zero, November is 10 and 10 + 14 = 24, which is two whole years and
    // January.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 11, 15), 14), EncodeDate(2026, 1, 15));
    // Going back, 0 - 13 = -13 has to round down to two years back and month 11, December 2022.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 15) + 0.25), EncodeDate(2024, 2, 15) + 0.25);
}

}  // namespace

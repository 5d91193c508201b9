/*
 * Checks that locale queries answer from the current format settings, which the test replaces and
 * then restores.
 */
#include "platform/rtl/Locale.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

TEST(LocaleTest, ItemsComeFromTheProcessLocale)
{
    const TFormatSettings saved = FormatSettings();
    TFormatSettings fs;
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "d/M/yyyy";
    struct Case {
        int firstDay;          // 0 Sunday
        const char* expected;  // 0 Monday
    } cases[] = {{0, "6"}, {1, "0"}, {2, "1"}, {6, "5"}};
    for (const Case& c : cases) {
        fs.FirstDayOfWeek = c.firstDay;
        SetFormatSettings(fs);
        // The two day numberings differ by one place, so the answer is (firstDay + 6) % 7: Sunday
        // 0 becomes 6 and Saturday 6 becomes 5.
        EXPECT_EQ(GetLocaleStr(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, "x"), c.expected);
    }
    EXPECT_EQ(GetLocaleStr(GetThreadLocale(), LOCALE_SDATE, "x"), "/");
    EXPECT_EQ(GetLocaleStr(GetThreadLocale(), LOCALE_SSHORTDATE, "x"), "d/M/yyyy");
    // An item it does not know yields the caller's default.
    EXPECT_EQ(GetLocaleStr(GetThreadLocale(), 0x7777, "fallback"), "fallback");
    SetFormatSettings(saved);
}

}  // namespace

// The classic edit mask: reading masks, spreading typed text over the
// positions, value texts and the complete-value check.
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxStandardMask.h"

namespace {

// Checks TcxStandardMask along the path a text takes: a mask is read into positions, typed text is
// spread over them into a display text, and that is turned into a value text or checked for
// completeness. Each table test reuses one mask object for its rows, so AssignMask has to replace
// everything the previous mask left. The separators are part of the shared format settings, so
// they are fixed before each test and restored after it.
class StandardMaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = FormatSettings();
        FormatSettings().DateSeparator = '/';
        FormatSettings().TimeSeparator = ':';
    }
    void TearDown() override { SetFormatSettings(saved); }
    TFormatSettings saved;
};

// The empty display shows the blank character where the empty value has a space. A ";0" field
// drops literals from the value only: "00-00;0;*" displays "**-**" but its value is four spaces. A
// leading '!' takes no position.
TEST_F(StandardMaskTest, MasksReadIntoPositions)
{
    struct Case {
        const char* mask;
        const char* emptyDisplay;
        const char* emptyValue;
    };
    const Case cases[] = {
        {"", "", ""},
        {"!00", "__", "  "},
        {"00/00", "__/__", "  /  "},
        {"00:00", "__:__", "  :  "},
        {"00;0", "__", "  "},
        {"00;1;*", "**", "  "},
        {"00-00;0;*", "**-**", "    "},
        {"\\;0", ";_", "; "},
        {"0;", "_;", " ;"},               // ';' is special only at the very end
        {"0;2", "_;2", " ;2"},
        {"a\\", "_", " "},                // a trailing backslash is dropped
        {">LL<ll<>cC#9A", "_________", "         "},
        {"(999)000-0000", "(___)___-____", "(   )   -    "},
        {"剖面CC", "剖面__", "剖面  "},
    };
    TcxStandardMask m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        m.AssignMask(c.mask);
        String t;
        m.GetEmptyDisplayText(t);
        EXPECT_EQ(t, c.emptyDisplay);
        m.GetEmptyValueText(t);
        EXPECT_EQ(t, c.emptyValue);
    }
    // Assigning again starts afresh.
    m.AssignMask("00;0;*");
    m.AssignMask("00");
    EXPECT_TRUE(m.KeepLiterals);
    EXPECT_EQ(m.BlankChar, U'_');
    EXPECT_EQ(m.GetItemCount(), 2);
}

// Literals are filled in as the text reaches them, and positions left over show blanks. For
// "1-234" in "00-00;0" with literals, the '-' closes the first half after one digit, "23" fills
// the second and the '4' finds no room: "1_-23".
TEST_F(StandardMaskTest, TypedTextSpreadsOverThePositions)
{
    struct Case {
        const char* mask;
        const char* typed;
        // The first flag turns the mask's case conversion on: ">LL<ll" makes "abCD" into "ABcd"
        // with it and leaves it alone without. The second says that the typed text brings its own
        // literals, which matters for masks that drop them.
        bool converted, hasLiterals;
        const char* display;
    };
    const Case cases[] = {
        {"00/00", "1234", true, false, "12/34"},
        {"00/00", "12/34", true, false, "12/34"},
        {"00/00", "1x2", true, false, "12/__"},        // a character nobody takes is dropped
        {"00/00", "1_3", true, false, "1_/3_"},        // a blank keeps its position
        {"00/00", "1 34", true, false, "1_/34"},
        {"00/00;0", "1234", true, false, "12/34"},
        {"00/00;0", "12/34", true, false, "12/34"},    // the '/' is passed over, then dropped
        {"00-00;0", "12-34", true, true, "12-34"},
        {"00-00;0", "1-234", true, true, "1_-23"},     // a text with literals fills them
        {">LL<ll", "abCD", true, false, "ABcd"},
        {">LL<ll", "abCD", false, false, "abCD"},
        {"LL", "a1b", true, false, "ab"},
        {"LL", "粉土", true, false, "__"},             // letters are ASCII letters
        {"CC", "粉土x", true, false, "粉土"},
        {"###", "+-5", true, false, "+-5"},
        {"AA", "é9", true, false, "9_"},
    };
    TcxStandardMask m;
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.mask) + " <- " + c.typed);
        m.AssignMask(c.mask);
        // DistributeText rewrites its argument in place, so each row works on a copy.
        String t = c.typed;
        m.DistributeText(t, c.converted, c.hasLiterals);
        EXPECT_EQ(t, c.display);
    }
}

// The value keeps the case as displayed; only the check converts it, so ">LL" with "ab" has the
// value "ab" but is checked as "AB". Blanks become spaces and dropped literals vanish: "12-3*"
// gives "123 ". Characters beyond the last position are cut from the value, yet make the text
// invalid.
TEST_F(StandardMaskTest, ValueTextsAndCompleteValues)
{
    struct Case {
        const char* mask;
        const char* display;
        const char* value;
        bool valid;
        const char* checked;   // the text after the check's case conversion
    };
    const Case cases[] = {
        {"00/00", "12/34", "12/34", true, "12/34"},
        {"00/00", "12/3_", "12/3 ", false, "12/3_"},   // a required position left blank
        {"00/00", "12-34", "12-34", false, "12-34"},   // a literal position holding another character
        {"00/00;0", "12/34", "1234", true, "12/34"},
        {"00-00;0;*", "12-3*", "123 ", false, "12-3*"},
        {"09", "1_", "1 ", true, "1_"},                 // an optional position may stay blank
        {"09", "1 ", "1 ", true, "1 "},
        {"09", "_1", " 1", false, "_1"},
        {"09", "1", "1", false, "1"},                   // too short
        {"09", "123", "12", false, "123"},
        {">LL", "ab", "ab", true, "AB"},
        {"<lL", "AB", "AB", true, "ab"},
        {"#", "-", "-", true, "-"},
        {"#", "+", "+", true, "+"},
    };
    TcxStandardMask m;
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.mask) + " : " + c.display);
        m.AssignMask(c.mask);
        String t = c.display;
        m.GetValueText(t);
        EXPECT_EQ(t, c.value);
        // Set again because GetValueText has overwritten it, and IsTextValid changes it in turn.
        t = c.display;
        EXPECT_EQ(m.IsTextValid(t), c.valid);
        EXPECT_EQ(t, c.checked);
    }
}

// Separators are taken when the mask is assigned, so changing the settings leaves an already read
// mask as it was.
TEST_F(StandardMaskTest, SeparatorsAreThoseOfTheMomentOfReading)
{
    TcxStandardMask m;
    m.AssignMask("00/00 00:00");
    FormatSettings().DateSeparator = '-';
    FormatSettings().TimeSeparator = '.';
    String t;
    m.GetEmptyDisplayText(t);
    EXPECT_EQ(t, "__/__ __:__");
    // Reading the same mask again picks up the new separators, which works only because GetMask
    // returns the mask as written, with its '/' and ':'.
    m.AssignMask(m.GetMask());
    m.GetEmptyDisplayText(t);
    EXPECT_EQ(t, "__-__ __.__");
}

}  // namespace

// The time editor's sections, its masks on a 12-hour clock, and the rule
// that corrects a typed character section by section; then the editor
// itself driven by posted keys: stepping the section under the caret, typed
// digits corrected, values and texts both ways, and texts that are no time.
#include "ui/editors/value/cxTimeEdit.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/data/cxVariants.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/foundation/cxFormatController.h"

namespace {

// Checks the time editor first through its free functions and then through a live editor. The
// first fixture passes strings, positions and settings to the functions that find a section,
// correct a typed character, build a mask, convert between value and text, and step a text. The
// second builds focused editors, sends them input and reads back text, value and selection. Both
// fixtures save the shared format settings and restore them on teardown, since tests replace the
// AM and PM designators. Where a mask has to follow such a change, the format listeners must be
// notified after the settings are set.
class TimeEditRulesTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        SavedSettings = FormatSettings();
        // The 12-hour masks depend on this start: once the value editors are stopped, the mask
        // test below gets "LL" for the designator whatever the locale says.
        StartValueEditors();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, with the base class last.
        StopValueEditors();
        SetFormatSettings(SavedSettings);
        FoundationControlTest::TearDown();
    }
    TFormatSettings SavedSettings;
};

// Text after Key was typed at Pos the way the mask puts a taken key: at the
// position the rule answers, the caret after it.
struct TypedTime {
    bool Taken;
    String Text;
    int Caret;
};

// Runs one key through the rule and returns the resulting text and caret. The rule may rewrite
// neighbouring characters too: 2 typed at position 1 of "05:34:56" gives "20:34:56", where the 5
// has become 0.
TypedTime TypeTimeChar(const String& Start, int Pos, char32_t Key, const TcxTimeEditPartInfo& Info)
{
    // Positions count characters, not bytes. The text is split into code points because a letter
    // such as 下 takes three bytes in UTF-8.
    std::u32string Text = ToCodePoints(Start);
    // Positions start at 1 and the caret at 0, so the caret in front of position 4 is 3.
    int Caret = Pos - 1;
    const bool Taken = ValidateTimeChar(Text, Caret, Key, Pos, Info);
    // When the rule hands back a key of 0 there is nothing left to write, and the text and caret
    // stay as the rule left them.
    if (Taken && Key != 0) {
        Text[Pos - 1] = Key;
        Caret = Pos;
    }
    return TypedTime{Taken, FromCodePoints(Text), Caret};
}

TEST_F(TimeEditRulesTest, ATypedDigitIsCorrectedToFitItsSection)
{
    struct Case {
        bool Use24;
        const char* Start;
        int Pos;
        char32_t Key;
        bool Taken;
        const char* Text;
        int Caret;
    };
    // A digit that can begin its section but makes an impossible number resets the digit after it:
    // 2 over 05 gives 20. One that cannot begin it becomes the second digit behind a 0: 6 on the
    // tens of the minutes gives 06. On the second digit an impossible number loses its first one,
    // so 9 typed into 22 gives 09. The exception is 0 typed into 60: it is refused, and the text
    // stays.
    const Case Cases[] = {
        {true, "12:34:56", 1, U'7', true, "07:34:56", 2},    // cannot start an hour: its second digit
        {true, "12:34:56", 1, U'3', true, "03:34:56", 2},
        {true, "05:34:56", 1, U'1', true, "15:34:56", 1},    // 15 is an hour
        {true, "05:34:56", 1, U'2', true, "20:34:56", 1},    // 25 is not: 20, the caret on
        {true, "12:34:56", 1, U'0', true, "02:34:56", 1},
        {true, "12:34:56", 2, U'9', true, "19:34:56", 2},    // 19 is an hour
        {true, "22:34:56", 2, U'9', true, "09:34:56", 2},    // 29 is not: 09
        {true, "12:60:56", 5, U'6', true, "12:06:56", 5},
        {true, "12:60:56", 5, U'0', false, "12:60:56", 4},
        {true, "12:34:56", 4, U'6', true, "12:06:56", 5},
        {true, "12:34:56", 7, U'9', true, "12:34:09", 8},
        {true, "12:34:56", 1, U'x', false, "12:34:56", 0},
        {true, "12:34:56", 8, U'-', false, "12:34:56", 7},
        {false, "10:30:00 AM", 1, U'0', true, "01:30:00 AM", 1},   // 00 is no hour on this clock
        {false, "10:30:00 AM", 1, U'2', true, "02:30:00 AM", 2},
        {false, "01:30:00 AM", 2, U'3', true, "03:30:00 AM", 2},
        {false, "11:30:00 AM", 2, U'3', true, "03:30:00 AM", 2},
    };
    for (const Case& C : Cases) {
        const TcxTimeEditPartInfo Info = GetTimePartInfo(tfHourMinSec, C.Use24, 0, C.Pos);
        const TypedTime Got = TypeTimeChar(C.Start, C.Pos, C.Key, Info);
        const std::string Label = std::string(C.Start) + " @" + std::to_string(C.Pos);
        EXPECT_EQ(Got.Taken, C.Taken) << Label;
        EXPECT_EQ(Got.Text, C.Text) << Label;
        // The caret is compared for taken keys alone; a refused key is judged by its unchanged
        // text.
        if (C.Taken) {
            EXPECT_EQ(Got.Caret, C.Caret) << Label;
        }
    }
}

TEST_F(TimeEditRulesTest, TheDesignatorIsChosenByTheLetterWhereAMAndPMDiffer)
{
    struct Case {
        int Style;
        const char* Start;
        int Pos;
        char32_t Key;
        bool Taken;
        const char* Text;
        int Caret;
    };
    // Style 0 goes with one-letter designators, 1 with AM and PM, and 2 with 上午 and 下午. At a
    // position where both designators have the same letter, typing cannot choose between them: at
    // position 11, m is taken without changing anything and p is refused.
    const Case Cases[] = {
        {1, "10:30:00 AM", 10, U'p', true, "10:30:00 PM", 11},
        {1, "10:30:00 PM", 10, U'A', true, "10:30:00 AM", 11},
        {1, "10:30:00 AM", 10, U'x', false, "10:30:00 AM", 9},
        {1, "10:30:00 AM", 11, U'm', true, "10:30:00 AM", 11},   // the shown letter
        {1, "10:30:00 AM", 11, U'p', false, "10:30:00 AM", 10},
        {0, "10:30:00 A", 10, U'p', true, "10:30:00 P", 11},
        {2, "10:30:00 上午", 10, U'下', true, "10:30:00 下午", 11},
        {2, "10:30:00 下午", 10, U'上', true, "10:30:00 上午", 11},
        {2, "10:30:00 下午", 11, U'午', true, "10:30:00 下午", 11},
        {2, "10:30:00 下午", 10, U'中', false, "10:30:00 下午", 9},
    };
    for (const Case& C : Cases) {
        TcxTimeEditPartInfo Info = GetTimePartInfo(tfHourMinSec, false, 0, C.Pos);
        // The style set next matters in the designator's section, so a position that falls
        // elsewhere has to end the test.
        ASSERT_EQ(Info.Section, tsAMPM);
        // Setting the style by hand lets one locale run all three shapes of designator.
        Info.AMPMStyle = C.Style;
        const TypedTime Got = TypeTimeChar(C.Start, C.Pos, C.Key, Info);
        const std::string Label = std::string(C.Start) + " @" + std::to_string(C.Pos);
        EXPECT_EQ(Got.Taken, C.Taken) << Label;
        EXPECT_EQ(Got.Text, C.Text) << Label;
        if (C.Taken) {
            EXPECT_EQ(Got.Caret, C.Caret) << Label;
        }
    }
    // Designators that share their first letters part at the first letter that differs.
    TFormatSettings Settings = FormatSettings();
    // AM is the whole beginning of AMX, so at position 10 the two do not differ.
    Settings.TimeAMString = "AM";
    Settings.TimePMString = "AMX";
    SetFormatSettings(Settings);
    TcxTimeEditPartInfo Info = GetTimePartInfo(tfHourMinSec, false, 0, 10);
    EXPECT_EQ(TypeTimeChar("10:30:00 AM", 10, U'q', Info).Taken, false);
    // The lower-case a matches, and the shown capital A stays as it is.
    EXPECT_EQ(TypeTimeChar("10:30:00 AM", 10, U'a', Info).Text, "10:30:00 AM");
}

TEST_F(TimeEditRulesTest, ThePositionNamesItsSection)
{
    struct Case {
        TcxTimeEditTimeFormat Format;
        bool Use24;
        int Pos;
        TcxTimeSection Section;
        int Start;
    };
    // A separator belongs to the section after it: position 3 of "00:00:00" is already the
    // minutes, which start at 4. Positions past the end fall into the last section, so position 9
    // is still the seconds on a 24-hour clock but the designator on a 12-hour one.
    const Case Cases[] = {
        {tfHourMinSec, true, 1, tsHour, 1}, {tfHourMinSec, true, 2, tsHour, 1}, {tfHourMinSec, true, 3, tsMin, 4},
        {tfHourMinSec, true, 5, tsMin, 4},  {tfHourMinSec, true, 6, tsSec, 7},  {tfHourMinSec, true, 8, tsSec, 7},
        {tfHourMinSec, true, 9, tsSec, 7},  {tfHourMinSec, false, 8, tsSec, 7}, {tfHourMinSec, false, 9, tsAMPM, 10},
        {tfHourMin, false, 5, tsMin, 4},    {tfHourMin, false, 6, tsAMPM, 7},   {tfHour, false, 3, tsAMPM, 4},
        {tfHour, true, 3, tsHour, 1},       {tfHourMin, true, 6, tsMin, 4},
    };
    for (const Case& C : Cases) {
        const TcxTimeEditPartInfo Info = GetTimePartInfo(C.Format, C.Use24, 0, C.Pos);
        EXPECT_EQ(Info.Section, C.Section) << C.Format << C.Use24 << " @" << C.Pos;
        EXPECT_EQ(Info.Start, C.Start) << C.Format << C.Use24 << " @" << C.Pos;
    }
    // Position 10 would be the designator, but a maximum length of 5 pulls it back to the last
    // digit of the minutes. The other calls pass 0, which sets no limit.
    EXPECT_EQ(GetTimePartInfo(tfHourMinSec, false, 5, 10).Section, tsMin) << "limited to MaxLength";
}

TEST_F(TimeEditRulesTest, TheTwelveHourMasksFollowTheLocalesDesignator)
{
    // A 24-hour mask has no designator, so it does not depend on the locale.
    EXPECT_EQ(GetTimeEditMask(tfHourMinSec, true), "00:00:00;1;0");
    EXPECT_EQ(GetTimeEditMask(tfHour, true), "00;1;0");
    EXPECT_EQ(GetTimeEditMask(tfHourMinSec, false), "00:00:00 cc;1;0");   // 下午
    EXPECT_EQ(GetTimeEditMask(tfHourMin, false), "00:00 cc;1;0");
    EXPECT_EQ(GetTimeEditMask(tfHour, false), "00 cc;1;0");
    EXPECT_EQ(GetTimeEditFormat(tfHourMin, false), "hh:nn ampm");
    EXPECT_EQ(GetTimeEditFormat(tfHourMin, true), "hh:nn");

    struct Case {
        const char* PM;
        const char* Mask;
    };
    // The mask gets one c per character of the PM designator. Spaces inside it stay spaces and a
    // trailing one is dropped, so "下 午 " with its four characters gives "c c".
    for (const Case& C : {Case{"PM", "00:00:00 cc;1;0"}, Case{"P.M.", "00:00:00 cccc;1;0"},
                          Case{"P M", "00:00:00 c c;1;0"}, Case{"下 午 ", "00:00:00 c c;1;0"}}) {
        TFormatSettings Settings = FormatSettings();
        Settings.TimePMString = C.PM;
        SetFormatSettings(Settings);
        // The mask is kept up to date by a format listener, so new settings have to be announced
        // before it is read.
        GetFormatController()->NotifyFormatListeners();
        EXPECT_EQ(GetTimeEditMask(tfHourMinSec, false), C.Mask) << C.PM;
    }
    // After the stop the mask falls back to "LL", and the notification below shows that the
    // listener is really gone.
    StopValueEditors();
    EXPECT_EQ(GetTimeEditMask(tfHourMinSec, false), "00:00:00 LL;1;0");
    GetFormatController()->NotifyFormatListeners();
    EXPECT_EQ(GetTimeEditMask(tfHourMinSec, false), "00:00:00 LL;1;0") << "no listener after the stop";
    // TearDown stops the value editors again, so they are started here to keep the two calls
    // paired.
    StartValueEditors();
}

TEST_F(TimeEditRulesTest, AValueShowsAsItsTimeAndAnUnreadableOneAsItsOwnText)
{
    // A clock far from every value below: nothing may show it.
    SetClock([] { return EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0); });
    // Holds both a day and a time, so the cases can tell when the date is shown and when it is
    // left out.
    const TDateTime Afternoon = EncodeDate(2024, 1, 5) + EncodeTime(14, 0, 0, 0);
    struct Case {
        Variant Value;
        bool Focused;
        TcxTimeEditTextSettings Settings;
        String Text;
    };
    const TcxTimeEditTextSettings Plain;
    TcxTimeEditTextSettings WithDate, Hour12, LongTime;
    WithDate.ShowDate = true;
    Hour12.TimeFormat = tfHour;
    Hour12.Use24HourFormat = false;
    LongTime.UseTimeFormatWhenUnfocused = false;
    // Focus changes the result in two ways: a null value shows as 00:00:00 while focused and as
    // nothing otherwise, and ShowDate adds the date to the unfocused text alone. LongTime turns
    // off the editor's own format for unfocused text, so the system's time text is expected. A
    // string that reads as a time is shown as one, any other string as it stands.
    const Case Cases[] = {
        {Null(), true, Plain, "00:00:00"},
        {Null(), false, Plain, ""},
        {Variant(EncodeTime(14, 30, 0, 0)), true, Plain, "14:30:00"},
        {Variant(String("14:30:00")), true, Plain, "14:30:00"},
        {Variant(String("abc")), true, Plain, "abc"},
        {Variant(String("abc")), false, Plain, "abc"},
        {Variant(String("25:61")), false, Plain, "25:61"},
        {Variant(Afternoon), false, WithDate, DateTimeToStr(Afternoon)},
        {Variant(Afternoon), true, WithDate, "14:00:00"},
        {Variant(Afternoon), false, Plain, "14:00:00"},
        {Variant(EncodeTime(21, 0, 0, 0)), false, Hour12, "09 下午"},
        {Variant(EncodeTime(9, 5, 7, 0)), false, LongTime, TimeToStr(EncodeTime(9, 5, 7, 0))},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(TimeEditValueToText(C.Value, C.Focused, C.Settings), C.Text) << VarToStr(C.Value);
    // Unlike an unreadable string, a Boolean is not shown as it stands but raises a conversion
    // error. The failure line is reached when nothing is thrown.
    try {
        TimeEditValueToText(Variant(true), true, Plain);
        ADD_FAILURE() << "a Boolean shown as a time";
    } catch (const EConvertError& E) {
        EXPECT_EQ(String(E.what()), "不能转换为时间");
    }
    // The clock is put back here because this fixture's own TearDown does not touch it.
    SetClock(nullptr);
}

TEST_F(TimeEditRulesTest, AShownTextReadsAsItsTimeOrNotAtAll)
{
    TcxTimeEditTextSettings Plain, Hour12, HourOnly;
    Hour12.Use24HourFormat = false;
    HourOnly.TimeFormat = tfHour;
    HourOnly.Use24HourFormat = false;
    struct Case {
        String Text;
        TcxTimeEditTextSettings Settings;
        bool Readable;
        TDateTime Time;
    };
    // The designator decides the half of the day: 10:30:00 with 下午 reads as 22:30. A mask still
    // filled with blanks is no time.
    const Case Cases[] = {
        {"14:30:00", Plain, true, EncodeTime(14, 30, 0, 0)},
        {"00:00:00", Plain, true, 0},
        {"10:30:00 上午", Hour12, true, EncodeTime(10, 30, 0, 0)},
        {"10:30:00 下午", Hour12, true, EncodeTime(22, 30, 0, 0)},
        {"09 下午", HourOnly, true, EncodeTime(21, 0, 0, 0)},
        {"ab:cd:ef", Plain, false, 0},   // never read as midnight
        {"25:00:00", Plain, false, 0},
        {"  :  :  ", Plain, false, 0},
    };
    for (const Case& C : Cases) {
        // Starting from -1, which is no time of day, makes sure that the 0 expected for "00:00:00"
        // was really written by the call.
        TDateTime Time = -1;
        EXPECT_EQ(TimeTextToTime(C.Text, C.Settings, Time), C.Readable) << C.Text;
        if (C.Readable) {
            // Times are fractions of a day. 1e-9 of a day is under a tenth of a millisecond, far
            // below one second, so it hides rounding and nothing else.
            EXPECT_NEAR(Time, C.Time, 1e-9) << C.Text;
        }
    }
}

TEST_F(TimeEditRulesTest, ASpinStepMovesTheSectionUnderTheCaret)
{
    TcxTimeEditTextSettings Plain, Hour12;
    Hour12.Use24HourFormat = false;
    struct Case {
        const char* Text;
        int Caret;
        int Button;
        bool Circular;
        bool Twelve;
        bool Stepped;
        const char* After;
    };
    // The caret counts from 0, so 2 in "10:30:00" stands before the first colon and steps the
    // minutes. Buttons 0 and 1 step down and up by one, 2 and 3 by ten, except that hours move by
    // one either way. A step carries into the larger sections: ten seconds down from 10:30:00 is
    // 10:29:50. In the designator both directions switch the half of the day.
    const Case Cases[] = {
        {"10:30:00", 4, 1, false, false, true, "10:31:00"},   // the minutes, forward
        {"10:30:00", 4, 3, false, false, true, "10:40:00"},   // ten at a time
        {"10:30:00", 2, 0, false, false, true, "10:29:00"},   // on the separator: the minutes
        {"10:30:00", 1, 1, false, false, true, "11:30:00"},
        {"10:30:00", 1, 3, false, false, true, "11:30:00"},   // hours one at a time
        {"10:30:00", 7, 2, false, false, true, "10:29:50"},
        {"23:59:59", 7, 1, false, false, false, "23:59:59"},  // past midnight: refused
        {"23:59:59", 7, 1, true, false, true, "00:00:00"},    // wrapped
        {"00:00:00", 1, 0, false, false, false, "00:00:00"},
        {"00:00:00", 1, 0, true, false, true, "23:00:00"},
        {"10:30:00 上午", 9, 1, false, true, true, "10:30:00 下午"},
        {"10:30:00 下午", 10, 1, false, true, true, "10:30:00 上午"},
        {"10:30:00 上午", 9, 0, false, true, true, "10:30:00 下午"},   // either button
        {"10:30:00 下午", 9, 0, false, true, true, "10:30:00 上午"},
        {"12:00:00 上午", 1, 1, false, true, true, "01:00:00 上午"},
    };
    for (const Case& C : Cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
        // check.
        bool Stepped = !C.Stepped;
        EXPECT_EQ(StepTimeText(C.Text, C.Caret, C.Button, C.Circular, C.Twelve ? Hour12 : Plain, Stepped), C.After)
            << C.Text << " @" << C.Caret << " button " << C.Button;
        EXPECT_EQ(Stepped, C.Stepped) << C.Text << " @" << C.Caret;
    }
    // Twelve is the special hour of this clock: 12:30:05 in the afternoon stays hour 12 and gives
    // 45005 seconds, in the morning it is hour 0 and gives 1805.
    EXPECT_EQ(TimeTextToSeconds("12:30:05 下午", Hour12), 12 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(TimeTextToSeconds("12:30:05 上午", Hour12), 30 * 60 + 5);
}

// ---- the editor ---------------------------------------------------------------------------------

class TimeEditTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        SavedSettings = FormatSettings();
    }
    // Restores the clock and the settings even when an ASSERT has left the test early, so the
    // tests need not do it themselves.
    void TearDown() override
    {
        SetClock(nullptr);
        SetFormatSettings(SavedSettings);
        ValueEditTest::TearDown();
    }
    // A focused time editor showing Value, its caret at the start.
    TcxTimeEdit* NewTimeEdit(const Variant& Value, bool Use24 = true, TcxTimeEditTimeFormat Format = tfHourMinSec,
                             bool Circular = false)
    {
        auto* E = NewValueEdit<TcxTimeEdit>();
        TcxTimeEditProperties* P = E->GetProperties();
        P->SetTimeFormat(Format);
        P->SetUse24HourFormat(Use24);
        P->SetCircular(Circular);
        E->SetEditValue(Value);
        Focus(E);
        // Home gives the tests a fixed starting point, from which they count presses of the Right
        // key.
        Key(VK_HOME);
        return E;
    }
    // Queues the presses first and then handles them together, so the text can be read as soon as
    // this returns.
    static void Key(int VK, int Times = 1)
    {
        for (int i = 0; i < Times; ++i) Input::KeyPress(VK);
        ProcessPendingMessages();
    }
    // Without a day the value is a bare time of day; with one, the whole part of the number is the
    // date and the fraction the time.
    static Variant At(int H, int M, int S, TDateTime Day = 0) { return VarFromDateTime(Day + EncodeTime(H, M, S, 0)); }
    TFormatSettings SavedSettings;
};

TEST_F(TimeEditTest, TheMaskFollowsTheFormatAndTheClock)
{
    struct Case {
        TcxTimeEditTimeFormat Format;
        bool Use24;
        const char* Mask;
        const char* Shown;   // 21:05:09, focused
    };
    const Case Cases[] = {
        {tfHourMinSec, true, "00:00:00;1;0", "21:05:09"},   {tfHourMin, true, "00:00;1;0", "21:05"},
        {tfHour, true, "00;1;0", "21"},                     {tfHourMinSec, false, "00:00:00 cc;1;0", "09:05:09 下午"},
        {tfHourMin, false, "00:00 cc;1;0", "09:05 下午"},   {tfHour, false, "00 cc;1;0", "09 下午"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Mask);
        TcxTimeEdit* E = NewTimeEdit(At(21, 5, 9), C.Use24, C.Format);
        EXPECT_EQ(E->GetProperties()->GetEditMask(), C.Mask);
        EXPECT_EQ(E->GetDisplayText(), C.Shown);
        // A section that the format leaves out reads as 0: 21:05:09 shown as "21:05" gives back
        // 21:05:00, and as "21" gives 21:00:00.
        EXPECT_NEAR(E->GetTime(), EncodeTime(21, C.Format == tfHour ? 0 : 5, C.Format == tfHourMinSec ? 9 : 0, 0),
                    1e-9);
        delete E;
    }
    // The 12-hour mask follows the locale's designator as it changes.
    TcxTimeEdit* E = NewTimeEdit(At(21, 5, 9), false);
    // "P.M." has four characters, so the mask of the existing editor grows from two c's to four.
    TFormatSettings Settings = FormatSettings();
    Settings.TimeAMString = "A.M.";
    Settings.TimePMString = "P.M.";
    SetFormatSettings(Settings);
    GetFormatController()->NotifyFormatListeners();
    EXPECT_EQ(E->GetProperties()->GetEditMask(), "00:00:00 cccc;1;0");
    // Going back to 24 hours drops the designator from the mask, whatever the locale holds.
    E->GetProperties()->SetUse24HourFormat(true);
    EXPECT_EQ(E->GetProperties()->GetEditMask(), "00:00:00;1;0");
}

// The spin buttons and arrow keys step the section under the caret, which
// the step selects; past midnight a step is refused unless circular.
TEST_F(TimeEditTest, KeysStepTheSectionUnderTheCaret)
{
    // What names the case in the trace, H, M and S are the starting time, and SelStart is where
    // the selection must begin after the step.
    struct Case {
        const char* What;
        int H, M, S;
        bool Use24, Circular;
        int Rights;   // from Home; -1: End
        int Key;
        const char* Shown;
        int SelStart;
    };
    // Right passes over the separators: two presses from Home reach the first digit of the
    // minutes, four the first digit of the seconds. After a step the selection starts at the
    // second digit of a number section, offset 4 for the minutes, but at the first letter of the
    // designator, offset 9.
    const Case Cases[] = {
        {"minutes up", 10, 30, 0, true, false, 2, VK_UP, "10:31:00", 4},
        {"minutes fast up", 10, 30, 0, true, false, 2, VK_PRIOR, "10:40:00", 4},
        {"minutes fast down", 10, 30, 0, true, false, 3, VK_NEXT, "10:20:00", 4},
        {"hours down", 10, 30, 0, true, false, 0, VK_DOWN, "09:30:00", 1},
        {"hours fast up steps one hour", 10, 30, 0, true, false, 1, VK_PRIOR, "11:30:00", 1},
        {"seconds down across a minute", 10, 30, 0, true, false, 4, VK_DOWN, "10:29:59", 7},
        {"past midnight refused", 23, 59, 59, true, false, 5, VK_UP, "23:59:59", 7},
        {"past midnight wrapped", 23, 59, 59, true, true, 5, VK_UP, "00:00:00", 7},
        {"before midnight refused", 0, 0, 0, true, false, 0, VK_DOWN, "00:00:00", 1},
        {"before midnight wrapped", 0, 30, 0, true, true, 0, VK_DOWN, "23:30:00", 1},
        {"morning to afternoon", 10, 30, 0, false, false, -1, VK_UP, "10:30:00 下午", 9},
        {"afternoon to morning", 22, 30, 0, false, false, -1, VK_UP, "10:30:00 上午", 9},
        {"either button turns the half", 10, 30, 0, false, false, -1, VK_DOWN, "10:30:00 下午", 9},
        {"12-hour hours up", 11, 0, 0, false, false, 0, VK_UP, "12:00:00 下午", 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const TDateTime Day = EncodeDate(2024, 1, 5);
        TcxTimeEdit* E = NewTimeEdit(At(C.H, C.M, C.S, Day), C.Use24, tfHourMinSec, C.Circular);
        if (C.Rights < 0)
            Key(VK_END);
        else
            Key(VK_RIGHT, C.Rights);
        Key(C.Key);
        EXPECT_EQ(E->GetDisplayText(), C.Shown);
        EXPECT_EQ(E->TcxCustomTextEdit::GetSelStart(), C.SelStart);
        // The value keeps its day.
        ASSERT_TRUE(E->ValidateEdit(true));
        // Int drops the time of day. Wrapping 23:59:59 to 00:00:00 must therefore stay on 5
        // January and not move on to the 6th.
        EXPECT_EQ(Int(E->GetEditValue().AsDouble()), Day);
        delete E;
    }
}

// A click on a spin button steps the section the caret stands in, as the keys do.
TEST_F(TimeEditTest, SpinButtonsStepTheSectionUnderTheCaret)
{
    TcxTimeEdit* E = NewTimeEdit(At(10, 30, 0));
    ASSERT_GE(E->GetViewInfo()->ButtonsInfo.size(), 2u);
    // The bounds are read afresh for each click and converted to the screen coordinates that the
    // input calls take.
    auto Click = [E](int Button) {
        const TRect B = E->GetViewInfo()->ButtonsInfo[Button]->Bounds;
        const TPoint P = E->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
        Input::MouseMove(P);
        Input::MouseDown(TInputButton::Left, P);
        Input::MouseUp(TInputButton::Left, P);
        ProcessPendingMessages();
    };
    Key(VK_RIGHT, 2);
    Click(cxSpinUpButton);
    EXPECT_EQ(E->GetDisplayText(), "10:31:00");
    Click(cxSpinDownButton);
    // Two clicks down from 10:31 give 10:29, so a click leaves the caret in the minutes.
    Click(cxSpinDownButton);
    EXPECT_EQ(E->GetDisplayText(), "10:29:00");
    // Two presses of Right lead from the stepped minutes into the seconds, so the next click moves
    // those.
    Key(VK_RIGHT, 2);
    Click(cxSpinUpButton);
    EXPECT_EQ(E->GetDisplayText(), "10:29:01");
    Key(VK_HOME);
    Click(cxSpinDownButton);
    EXPECT_EQ(E->GetDisplayText(), "09:29:01");
}

// Typed digits are corrected to fit their section; the caret moves on
// over the separators.
TEST_F(TimeEditTest, TypedDigitsAreCorrectedSectionBySection)
{
    struct Case {
        const char* Typed;
        bool Use24;
        const char* Shown;
        int H, M, S;
    };
    // The keys build on one another, starting from 10:30:00. For "25", the 2 makes 20 and the 5
    // would make 25, so the hour becomes 05. For "1x3", the x is refused without moving the caret
    // and the 3 completes 13. For "09" on the 12-hour clock, the 0 first makes 01, since 00 is no
    // hour there, and the 9 then makes 09.
    const Case Cases[] = {
        {"235959", true, "23:59:59", 23, 59, 59},
        {"7", true, "07:30:00", 7, 30, 0},      // no hour starts with 7: it is the second digit
        {"745", true, "07:45:00", 7, 45, 0},
        {"0745", true, "07:45:00", 7, 45, 0},   // 00 is an hour: the 0 is typed as it is
        {"25", true, "05:30:00", 5, 30, 0},     // 25 is no hour: the 5 stays
        {"12", true, "12:30:00", 12, 30, 0},
        {"1x3", true, "13:30:00", 13, 30, 0},   // a letter is no digit
        {"09", false, "09:30:00 上午", 9, 30, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TcxTimeEdit* E = NewTimeEdit(At(10, 30, 0), C.Use24);
        Type(C.Typed);
        EXPECT_EQ(E->GetDisplayText(), C.Shown);
        // The typed text has to be validated before the time is compared, so the case also proves
        // that the corrected text is accepted.
        ASSERT_TRUE(E->ValidateEdit(true));
        EXPECT_NEAR(E->GetTime(), EncodeTime(C.H, C.M, C.S, 0), 1e-9);
        delete E;
    }
}

// Delete blanks a digit to 0 and leaves the designator alone.
TEST_F(TimeEditTest, DeleteBlanksDigitsAndKeepsTheDesignator)
{
    struct Case {
        int Rights;   // from Home; -1: End, then Left twice
        const char* Shown;
    };
    // The editor starts at "10:30:00 下午". The first case leaves 00 as the hour, which typing would
    // not allow on this clock: Delete blanks the digit without correcting the section.
    for (const Case& C : {Case{0, "00:30:00 下午"}, Case{2, "10:00:00 下午"}, Case{-1, "10:30:00 下午"}}) {
        SCOPED_TRACE(C.Rights);
        TcxTimeEdit* E = NewTimeEdit(At(22, 30, 0), false);
        if (C.Rights < 0) {
            Key(VK_END);
            Key(VK_LEFT, 2);
        } else {
            Key(VK_RIGHT, C.Rights);
        }
        // With the modifier held, Right extends the selection over one character. It is released
        // before Delete, so that key arrives on its own.
        Input::HoldModifiers(true, false, false);
        Key(VK_RIGHT);
        Input::ReleaseModifiers();
        Key(VK_DELETE);
        EXPECT_EQ(E->GetDisplayText(), C.Shown);
        delete E;
    }
}

// The designator is chosen by the letter where the two differ.
TEST_F(TimeEditTest, TheDesignatorIsTypedByItsFirstDifferentLetter)
{
    // The designators are in place and announced before the editor is made, so its mask is built
    // for AM and PM from the start.
    TFormatSettings Settings = FormatSettings();
    Settings.TimeAMString = "AM";
    Settings.TimePMString = "PM";
    SetFormatSettings(Settings);
    GetFormatController()->NotifyFormatListeners();
    TcxTimeEdit* E = NewTimeEdit(At(10, 30, 0), false);
    EXPECT_EQ(E->GetDisplayText(), "10:30:00 AM");
    Key(VK_END);
    // Two steps back from the end put the caret before the first letter of the designator, the one
    // in which AM and PM differ.
    Key(VK_LEFT, 2);
    Type("p");
    EXPECT_EQ(E->GetDisplayText(), "10:30:00 PM");
    ASSERT_TRUE(E->ValidateEdit(true));
    // The hour digits were not touched, but the new designator moves the time from 10:30 to 22:30.
    EXPECT_NEAR(E->GetTime(), EncodeTime(22, 30, 0, 0), 1e-9);
}

// A stored value that is no time shows its own text and stays as it was;
// the current time never shows in its place.
TEST_F(TimeEditTest, AStoredValueThatIsNoTimeStaysUntouched)
{
    // A fixed clock makes a fallback to the current time visible: it would show as 04:05:06.
    SetClock([] { return EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0); });
    for (const char* Stored : {"abc", "25:61:00", "明天"}) {
        SCOPED_TRACE(Stored);
        auto* E = NewValueEdit<TcxTimeEdit>();
        // A second editor is there to take the focus, so that the first one goes through leaving
        // as well as entering.
        auto* Other = NewValueEdit<TcxTimeEdit>(40);
        E->SetEditValue(Variant(String(Stored)));
        EXPECT_EQ(E->GetDisplayText(), Stored);
        // Asking for the time raises an error rather than answering with midnight or the current
        // time.
        EXPECT_THROW(E->GetTime(), EConvertError);
        // In and out again without typing: nothing is written.
        Focus(E);
        EXPECT_EQ(E->GetDisplayText(), Stored);
        Focus(Other);
        EXPECT_FALSE(E->GetModifiedAfterEnter());
        // The type is checked besides the text, because a value converted on leaving would no
        // longer be a string.
        EXPECT_EQ(VarType(E->GetEditValue()), varString);
        EXPECT_EQ(VarToStr(E->GetEditValue()), Stored);
        EXPECT_EQ(E->GetDisplayText(), Stored);
        delete Other;
        delete E;
    }
}

// A text that reads as no time never becomes a value: pasted, it is
// refused; typed over a stored text that is no time, validation refuses it
// with its own error and the value stays as it was, never midnight or now.
TEST_F(TimeEditTest, AnUnreadableTextIsRefusedAndTheValueKept)
{
    SetClock([] { return EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0); });
    struct Case {
        Variant Stored;
        const char* Pasted;   // nullptr: Typed is typed instead
        const char* Typed;
        const char* Shown;
        const char* Error;    // nullptr: valid
        Variant After;
    };
    // A pasted text is taken or refused as a whole, so after a bad one the old time is still shown
    // and passes validation. Typing over "abc" works character by character: 1 followed by b is no
    // hour, so the b becomes 0 and the text "10c"; the 2 then gives "12c". Neither is a time, so
    // validation raises its error.
    const Case Cases[] = {
        {At(10, 30, 0), "99:99:99", nullptr, "10:30:00", nullptr, At(10, 30, 0)},
        {At(10, 30, 0), "25:00:00", nullptr, "10:30:00", nullptr, At(10, 30, 0)},
        {At(10, 30, 0), "12:60:00", nullptr, "10:30:00", nullptr, At(10, 30, 0)},
        {At(10, 30, 0), "08:15:00", nullptr, "08:15:00", nullptr, At(8, 15, 0)},
        {Variant(String("abc")), nullptr, "1", "10c", "不能转换为时间", Variant(String("abc"))},
        {Variant(String("abc")), nullptr, "12", "12c", "不能转换为时间", Variant(String("abc"))},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Pasted ? C.Pasted : C.Typed);
        TcxTimeEdit* E = NewTimeEdit(C.Stored);
        if (C.Pasted) {
            SetClipboardText(C.Pasted);
            // Everything is selected so that the pasted text replaces the whole time instead of
            // landing inside it.
            E->SelectAll();
            PressWith(false, true, 'V');
        } else {
            Type(C.Typed);
        }
        EXPECT_EQ(E->GetDisplayText(), C.Shown);
        String Raised = "none";
        // Stays false when ValidateEdit raises, so an error and a plain refusal both count as not
        // valid.
        bool Valid = false;
        try {
            Valid = E->ValidateEdit(true);
        } catch (const Exception& Error) {
            Raised = Error.Message;
        }
        EXPECT_EQ(Valid, C.Error == nullptr);
        EXPECT_EQ(Raised, C.Error ? C.Error : "none");
        const Variant After = E->GetEditValue();
        // The kinds are compared first: a stored text must still be a text, and a time must not
        // have turned into one.
        EXPECT_EQ(VarType(After) == varString, VarType(C.After) == varString);
        if (VarType(C.After) == varString)
            EXPECT_EQ(VarToStr(After), VarToStr(C.After));
        else
            EXPECT_NEAR(After.AsDouble(), C.After.AsDouble(), 1e-9);
        delete E;
    }
    // The program's text is checked the same way: a text that is no time changes nothing.
    TcxTimeEdit* E = NewTimeEdit(At(10, 30, 0));
    // This text is ignored without an error, while "14:45" is accepted below and its missing
    // seconds become 00.
    E->SetText("later");
    EXPECT_EQ(E->GetDisplayText(), "10:30:00");
    E->SetText("14:45");
    EXPECT_EQ(E->GetDisplayText(), "14:45:00");
}

TEST_F(TimeEditTest, UnfocusedTextShowsTheDateWhenAsked)
{
    const TDateTime Afternoon = EncodeDate(2024, 1, 5) + EncodeTime(14, 0, 0, 0);
    auto* E = NewValueEdit<TcxTimeEdit>();
    E->SetEditValue(VarFromDateTime(Afternoon));
    EXPECT_EQ(E->GetDisplayText(), "14:00:00");
    // Changing the setting refreshes the shown text at once, without the value being set again.
    E->GetProperties()->SetShowDate(true);
    EXPECT_EQ(E->GetDisplayText(), DateTimeToStr(Afternoon));
    Focus(E);
    EXPECT_EQ(E->GetDisplayText(), "14:00:00");
    // Setting the time keeps the day.
    E->SetTime(EncodeTime(9, 15, 0, 0));
    // The date part of the old value is kept and its time replaced, although the focused editor
    // shows no date.
    EXPECT_NEAR(E->GetEditValue().AsDouble(), EncodeDate(2024, 1, 5) + EncodeTime(9, 15, 0, 0), 1e-9);
    EXPECT_EQ(E->GetDisplayText(), "09:15:00");
}

// A repository item's settings are copied whole, and an editor that uses
// the item shows and steps by them.
TEST_F(TimeEditTest, ARepositoryItemCarriesTheTimeSettings)
{
    // The source has no owner and lives on the stack. The item is read back through its own
    // properties object further down.
    TcxTimeEditProperties Source(nullptr);
    Source.SetTimeFormat(tfHourMin);
    Source.SetUse24HourFormat(false);
    Source.SetShowDate(true);
    Source.SetAutoCorrectHours(false);
    Source.SetUseTimeFormatWhenUnfocused(false);
    Source.SetCircular(true);
    auto* Repository = new TcxEditRepository(Form);
    // The cast relies on AddNewItem creating an item of the class it is given, so the two class
    // names must stay the same.
    auto* Item = static_cast<TcxEditRepositoryTimeItem*>(Repository->AddNewItem(ClassOf<TcxEditRepositoryTimeItem>()));
    Item->SetProperties(&Source);
    TcxTimeEditProperties* P = Item->GetProperties();
    EXPECT_EQ(P->GetTimeFormat(), tfHourMin);
    EXPECT_FALSE(P->GetUse24HourFormat());
    EXPECT_TRUE(P->GetShowDate());
    EXPECT_FALSE(P->GetAutoCorrectHours());
    EXPECT_FALSE(P->GetUseTimeFormatWhenUnfocused());
    EXPECT_TRUE(P->GetCircular());
    // The mask is not one of the settings set above. It follows from the copied format and the
    // 12-hour clock.
    EXPECT_EQ(P->GetEditMask(), "00:00 cc;1;0");

    auto* E = NewValueEdit<TcxTimeEdit>();
    E->SetRepositoryItem(Item);
    E->SetEditValue(At(23, 30, 0));
    Focus(E);
    EXPECT_EQ(E->GetDisplayText(), "11:30 下午");
    Key(VK_HOME);
    // One hour after 23:30 is 00:30, shown as 12:30 上午. Without the item's Circular setting the
    // step would be refused.
    Key(VK_UP);   // past midnight, wrapped
    EXPECT_EQ(E->GetDisplayText(), "12:30 上午");
}

TEST_F(TimeEditTest, TheEditorIsOfferedByItsDescription)
{
    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxTimeEditProperties>());
    // The description is looked up by this index, so a class that is not registered has to end the
    // test here.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "TimeEdit");
}

}  // namespace

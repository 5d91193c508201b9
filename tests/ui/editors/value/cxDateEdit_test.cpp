// The date editor: the time of day a date-only value keeps, typed texts that
// are no date, the bounds, an emptied text, and the calendar it drops down.
#include <gtest/gtest.h>

#include "platform/controls/ExtCtrls.h"
#include "platform/ole/Variant.h"
#include "platform/win/Input.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// Today under the test clock is 15 March 2023 (45000), noon.
const TDateTime May1At1230 = EncodeDate(2024, 5, 1) + EncodeTime(12, 30, 0, 0);
// As a fraction of a day this is 12.5 / 24, about 0.5208. Adding it to a whole date gives that day
// at 12:30.
const TDateTime HalfPastTwelve = EncodeTime(12, 30, 0, 0);

// Each test gets a fresh form with one date editor on it. The two handlers set in SetUp write into
// Reasons and ValueChanges, so a test acts on Edit or Props and then reads what was reported. Both
// keep growing within a test, so a test that checks a later step resets them first.
class DateEditTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        StartValueEditors();
        // The format controller is shared beyond this fixture, so its setting is kept here and put
        // back in TearDown.
        SavedFirstWeekDay = GetFormatController()->FirstWeekDay;
        // With 0 the calendar's columns start on Sunday. The cell positions in the tests rest on
        // this: Wednesday is column 3 and Friday column 5.
        GetFormatController()->FirstWeekDay = 0;
        Form = ShowForm();
        Edit = new TcxDateEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        Props = Edit->GetProperties();
        Props->OnClosePopup = [this](TObject*, int Reason) { Reasons.push_back(static_cast<PopupCloseReason>(Reason)); };
        Props->OnEditValueChanged = [this](TObject*) { ++ValueChanges; };
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form owns the editor, so this frees both. It goes before the shared setting is
        // restored and the value editors are stopped, the reverse of SetUp.
        delete Form;
        GetFormatController()->FirstWeekDay = SavedFirstWeekDay;
        StopValueEditors();
        FoundationControlTest::TearDown();
    }
    void Open()
    {
        Edit->SetFocus();
        Edit->SetDroppedDown(true);
        ProcessPendingMessages();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(Edit->GetDroppedDown());
    }
    TcxPopupCalendar* Calendar() { return Edit->GetCalendar(); }
    TPoint CellOnScreen(int Column, int Row)
    {
        // Column and Row count from 0. The middle of the cell is taken so that the click stays
        // clear of its borders.
        const TRect R = Calendar()->GetCellRect(Column, Row);
        return Calendar()->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2));
    }
    // Validates a typed text the way the editor's validation does, and
    // stores what it gives.
    bool Type(const String& Text, String* Error = nullptr)
    {
        Variant Display(Text);
        String ErrorText;
        bool Failed = false;
        // Validation may rewrite Display: a text that is no date can come back as today or as
        // Null. What it leaves there is what gets stored.
        Props->ValidateDisplayValue(Display, ErrorText, Failed, Edit);
        // A valid text gives an empty Error, so callers can compare it without looking at the
        // result first.
        if (Error) *Error = Failed ? ErrorText : String();
        // A refused text never reaches the editor, which therefore still holds its earlier value.
        if (!Failed) Edit->SetValidatedDisplayValue(Display);
        return !Failed;
    }
    Variant Value() { return Edit->GetEditValue(); }

    int SavedFirstWeekDay = 0;
    TForm* Form = nullptr;
    TcxDateEdit* Edit = nullptr;
    TcxDateEditProperties* Props = nullptr;
    std::vector<PopupCloseReason> Reasons;
    int ValueChanges = 0;
};

TEST_F(DateEditTest, ADateOnlyEditorKeepsTheTimeOfItsValueWhenSaveTimeIsOn)
{
    struct Case {
        const char* Name;
        TcxCalendarKind Kind;
        bool SaveTime;
        TDateTime First, Second, Expected, SavedAfter;
    };
    const TDateTime May3 = EncodeDate(2024, 5, 3);
    // This is day -10. Below zero the fraction still counts forward in the day, so 12:30 is
    // -10.5208; adding the time would give -9.4792, which reads as 21 December at 11:30.
    const TDateTime Early = EncodeDate(1899, 12, 20);   // before day 0: the time counts backwards
    // First leaves its time behind, Second is then set over it. In the second row 0.25 is 6:00, a
    // time of its own, so it replaces the 12:30 instead of being added to it.
    const Case Cases[] = {
        {"kept", ckDate, true, May1At1230, May3, May3 + HalfPastTwelve, HalfPastTwelve},
        {"a new time wins", ckDate, true, May1At1230, May3 + 0.25, May3 + 0.25, 0.25},
        {"dropped", ckDate, false, May1At1230, May3, May3, 0},
        {"before day 0", ckDate, true, May1At1230, Early, Early - HalfPastTwelve, HalfPastTwelve},
        {"date-time stores as given", ckDateTime, true, May1At1230, May3, May3, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Emptied before the settings change, so that the date and time of the case before play no
        // part in this one.
        Edit->Clear();
        Props->SetKind(C.Kind);
        Props->SetSaveTime(C.SaveTime);
        Edit->SetDate(C.First);
        EXPECT_EQ(Edit->GetDate(), C.First);
        Edit->SetDate(C.Second);
        // Joining a date and a time may round the last bits, hence the tolerance.
        EXPECT_NEAR(Edit->GetDate(), C.Expected, 1e-9);
        EXPECT_TRUE(VarIsDate(Value()));
        // The saved time is checked for date-only editors alone; the 0 in the date-time row is a
        // filler.
        if (C.Kind == ckDate) {
            EXPECT_NEAR(Edit->GetSavedTime(), C.SavedAfter, 1e-9);
        }
    }
}

// Picking a day in the dropped-down calendar keeps the time of the value
// it dropped down with, when the editor keeps times.
TEST_F(DateEditTest, APickedDayTakesTheTimeOfTheValueItDroppedDownWith)
{
    for (bool SaveTime : {true, false}) {
        SCOPED_TRACE(SaveTime);
        Props->SetSaveTime(SaveTime);
        Edit->SetDate(May1At1230);
        // The first round leaves its pcrAccept here, which would spoil the comparison in the
        // second.
        Reasons.clear();
        Open();
        EXPECT_EQ(Calendar()->GetFirstDate(), EncodeDate(2024, 5, 1));
        // 1 May 2024 is a Wednesday: 3 May is in column 5 of the first row.
        Input::Click(TInputButton::Left, CellOnScreen(5, 0));
        ProcessPendingMessages();
        EXPECT_FALSE(Edit->GetDroppedDown());
        EXPECT_EQ(Reasons, std::vector<PopupCloseReason>{pcrAccept});
        // The cell stands for a whole day. The 12:30 can only come from the value held before, and
        // with SaveTime off none is added.
        EXPECT_DOUBLE_EQ(Edit->GetDate(), EncodeDate(2024, 5, 3) + (SaveTime ? HalfPastTwelve : 0));
        EXPECT_TRUE(Edit->GetModifiedAfterEnter());
    }
}

TEST_F(DateEditTest, KeysInTheCalendarPickCancelAndToggle)
{
    Edit->SetDate(EncodeDate(2024, 1, 31));
    struct Case {
        std::vector<WORD> Keys;
        bool Alt;
        PopupCloseReason Reason;
        TDateTime After;
    };
    // The rows run in order on one editor, and the later ones need the result of the first. Page
    // Down from 31 January lands on 29 February, the last day of that month in 2024, and Enter
    // stores it. The other rows move the selection or toggle the popup but store nothing, so the
    // value stays 29 February.
    const Case Cases[] = {
        {{VK_NEXT, VK_RETURN}, false, pcrAccept, EncodeDate(2024, 2, 29)},
        {{VK_RIGHT, VK_ESCAPE}, false, pcrCancel, EncodeDate(2024, 2, 29)},
        {{VK_DOWN}, true, pcrToggle, EncodeDate(2024, 2, 29)},
        {{VK_LEFT, VK_F4}, false, pcrToggle, EncodeDate(2024, 2, 29)},
    };
    for (const Case& C : Cases) {
        Reasons.clear();
        Open();
        // Alt is held down around the keys, so that Down arrives as Alt+Down and closes the
        // calendar instead of moving a week on.
        if (C.Alt) Input::KeyDown(VK_MENU);
        for (WORD Key : C.Keys) Input::KeyPress(Key);
        if (C.Alt) Input::KeyUp(VK_MENU);
        ProcessPendingMessages();
        EXPECT_FALSE(Edit->GetDroppedDown());
        EXPECT_EQ(Reasons, std::vector<PopupCloseReason>{C.Reason});
        EXPECT_EQ(Edit->GetDate(), C.After);
    }
}

// Esc over the twelve-month list closes the list alone; over the years
// list, the popup too. Tab hands the key to the editor, posting the
// picked day first when the settings ask for it.
TEST_F(DateEditTest, EscClosesTheMonthListFirstAndTabPostsWhenAsked)
{
    Edit->SetDate(EncodeDate(2024, 1, 31));
    // Chooses the twelve-month list, the one that takes the first Esc for itself.
    Props->SetYearsInMonthList(false);
    Open();
    const TRect Month = Calendar()->GetMonthTextRect();
    const TPoint OnMonth = Calendar()->ClientToScreen(Point((Month.left + Month.right) / 2, (Month.top + Month.bottom) / 2));
    Input::Click(TInputButton::Left, OnMonth);
    ProcessPendingMessages();
    // Without an open list the first Esc would close the popup, and the checks below would say
    // nothing about the list.
    ASSERT_TRUE(Calendar()->GetMonthList()->GetVisible());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(Calendar()->GetMonthList()->GetVisible());
    EXPECT_TRUE(Edit->GetDroppedDown());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(Edit->GetDroppedDown());
    // One reason for two Esc presses: closing the month list is not reported as closing the popup.
    EXPECT_EQ(Reasons, std::vector<PopupCloseReason>{pcrCancel});

    // Right moves from 31 January to 1 February before Tab. The close reason is pcrTab in both
    // rounds; only the stored date tells whether the move was posted.
    for (bool Post : {false, true}) {
        SCOPED_TRACE(Post);
        Props->PostPopupValueOnTab = Post;
        Edit->SetDate(EncodeDate(2024, 1, 31));
        Reasons.clear();
        Open();
        Input::KeyPress(VK_RIGHT);
        Input::KeyPress(VK_TAB);
        ProcessPendingMessages();
        EXPECT_FALSE(Edit->GetDroppedDown());
        EXPECT_EQ(Reasons, std::vector<PopupCloseReason>{pcrTab});
        EXPECT_EQ(Edit->GetDate(), Post ? EncodeDate(2024, 2, 1) : EncodeDate(2024, 1, 31));
    }
}

TEST_F(DateEditTest, ATextThatIsNoDateFollowsDateOnError)
{
    struct Case {
        TDateOnError OnError;
        TcxCalendarKind Kind;
        const char* Text;
        bool Valid;
        Variant After;
    };
    const Variant Before = VarFromDateTime(EncodeDate(2020, 2, 2));
    // Today is 45000 for a date-only editor and 45000.5, noon on the test clock, with a time. The
    // year 10000 is past the last year a date can hold, so it is treated like a word. Spaces
    // around a date do no harm.
    const Case Cases[] = {
        {deNoChange, ckDate, "不是日期", false, Before},
        {deToday, ckDate, "不是日期", true, VarFromDateTime(45000)},
        {deToday, ckDateTime, "不是日期", true, VarFromDateTime(45000.5)},
        {deNull, ckDate, "不是日期", true, Null()},
        {deNoChange, ckDate, "10000-1-1", false, Before},
        {deNull, ckDate, "10000-1-1", true, Null()},
        {deNoChange, ckDate, "2024-5-3", true, VarFromDateTime(EncodeDate(2024, 5, 3))},
        {deNoChange, ckDate, "  2024-5-3  ", true, VarFromDateTime(EncodeDate(2024, 5, 3))},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Text) + " on error " + IntToStr(C.OnError) + " kind " + IntToStr(C.Kind));
        Props->SetKind(C.Kind);
        Props->SetDateOnError(C.OnError);
        // Every case starts from the same date, so a refused text can be seen to leave it alone.
        Edit->SetEditValue(Before);
        String Error;
        EXPECT_EQ(Type(C.Text, &Error), C.Valid);
        // A text replaced by today or Null counts as valid and gives no message.
        EXPECT_EQ(Error, C.Valid ? "" : "非法日期");
        // The type is compared first, as a Null has no number to compare.
        EXPECT_EQ(VarType(Value()), VarType(C.After));
        if (!VarIsNull(C.After)) {
            EXPECT_EQ(Value().AsDouble(), C.After.AsDouble());
        }
    }
}

TEST_F(DateEditTest, OnlyTheBoundsInForceRefuseATypedDate)
{
    struct Case {
        TDateTime Min, Max;
        const char* Text;
        bool Valid;
    };
    const TDateTime Jan1 = EncodeDate(2024, 1, 1), Dec31 = EncodeDate(2024, 12, 31);
    // A bound of 0 is not set. Two set bounds count only when Min is below Max, and then both end
    // days are allowed. With Max alone, day 0 itself, 30 December 1899, is still accepted.
    const Case Cases[] = {
        {0, 0, "1900-1-1", true},
        {Jan1, Dec31, "2023-12-31", false},
        {Jan1, Dec31, "2024-1-1", true},
        {Jan1, Dec31, "2024-12-31", true},
        {Jan1, Dec31, "2025-1-1", false},
        // Equal or crossed bounds: neither is in force.
        {Jan1, Jan1, "2000-1-1", true},
        {Dec31, Jan1, "2030-1-1", true},
        // One bound alone.
        {0, Jan1, "2024-1-2", false},
        {0, Jan1, "1899-12-30", true},
        {Jan1, 0, "2023-6-1", false},
        {Jan1, 0, "9999-12-31", true},
    };
    // With times off the typed dates stay whole days, and the table tests the bounds alone.
    Props->SetSaveTime(false);
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Text) + " in " + FloatToStr(C.Min) + ".." + FloatToStr(C.Max));
        Props->SetMinDate(C.Min);
        Props->SetMaxDate(C.Max);
        // Starting from Null lets the last check of the loop tell a stored date from a refused
        // one.
        Edit->Clear();
        String Error;
        EXPECT_EQ(Type(C.Text, &Error), C.Valid);
        EXPECT_EQ(Error, C.Valid ? "" : "值超出范围");
        EXPECT_EQ(VarIsNull(Value()), !C.Valid);
    }
    // Set by the program, a date outside is moved to the nearer bound, without a time.
    Props->SetSaveTime(true);
    Props->SetMinDate(Jan1);
    Props->SetMaxDate(Dec31);
    Edit->SetDate(May1At1230);
    // The value before held 12:30 and SaveTime is on, yet the bound comes out as a plain midnight
    // date. The 0.75 (18:00) given below is dropped in the same way.
    Edit->SetDate(EncodeDate(2025, 3, 1));
    EXPECT_EQ(Edit->GetDate(), Dec31);
    Edit->SetDate(EncodeDate(2023, 3, 1) + 0.75);
    EXPECT_EQ(Edit->GetDate(), Jan1);
}

// An emptied text is no date: it leaves no time of day behind for the next
// date typed or picked.
TEST_F(DateEditTest, AnEmptiedTextGivesNullAndForgetsTheSavedTime)
{
    Edit->SetDate(May1At1230);
    // Makes sure there is a time to forget, or the zero expected later would prove nothing.
    ASSERT_NEAR(Edit->GetSavedTime(), HalfPastTwelve, 1e-9);
    // Setting the date above may have counted as a change; only the emptying is to be counted.
    ValueChanges = 0;
    ASSERT_TRUE(Type(""));
    EXPECT_TRUE(VarIsNull(Value()));
    EXPECT_EQ(Edit->GetDate(), cxNullDate);
    EXPECT_EQ(Edit->GetSavedTime(), 0);
    EXPECT_EQ(Edit->GetDisplayText(), "");
    EXPECT_EQ(ValueChanges, 1);
    ASSERT_TRUE(Type("2024-5-3"));
    // Compared exactly: a leftover 12:30 would show up here as an extra 0.5208.
    EXPECT_EQ(Edit->GetDate(), EncodeDate(2024, 5, 3));
    // The Clear button of the calendar gives Null as well.
    Edit->SetDate(May1At1230);
    Open();
    Calendar()->GetButton(btnClear)->Click();
    ProcessPendingMessages();
    EXPECT_TRUE(VarIsNull(Value()));
    EXPECT_EQ(Edit->GetSavedTime(), 0);
}

TEST_F(DateEditTest, ValuesThatAreNoDateRaiseAConversionError)
{
    EXPECT_EQ(Props->EditValueToDateText(Null(), false), "");
    EXPECT_EQ(Props->EditValueToDateText(VarFromDateTime(cxNullDate), false), "");
    EXPECT_EQ(Props->EditValueToDateText(Variant("2024-5-3"), false), "2024-5-3");
    for (const Variant& Bad : {Variant("星期八"), VarArrayOf({Variant(1), Variant(2)})}) {
        // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
        // ADD_FAILURE covers the case where nothing is thrown.
        try {
            Props->EditValueToDateText(Bad, false);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message, "不能转换为日期");
        }
    }
    Variant Text("2024-5-3"), Word("星期八"), Number(45000.0);
    EXPECT_TRUE(Props->IsEditValueValid(Text, false));
    EXPECT_FALSE(Props->IsEditValueValid(Word, false));
    // A plain number is a valid date, since dates are day counts: 45000 is 15 March 2023.
    EXPECT_TRUE(Props->IsEditValueValid(Number, false));
}

TEST_F(DateEditTest, TheKindChoosesButtonsAndInputUntilTheyAreSet)
{
    EXPECT_EQ(Props->GetDateButtons(), (TDateButtons{btnClear, btnToday}));
    EXPECT_EQ(Props->GetInputKind(), ikRegExpr);
    Props->SetKind(ckDateTime);
    EXPECT_EQ(Props->GetDateButtons(), (TDateButtons{btnClear, btnNow}));
    EXPECT_EQ(Props->GetInputKind(), ikMask);
    Props->SetDateButtons(TDateButtons{btnToday});
    Props->SetInputKind(ikStandard);
    // Going back to ckDate would bring Clear and Today and the ikRegExpr input if the kind still
    // decided. The values set by hand must outlast the change.
    Props->SetKind(ckDate);
    EXPECT_EQ(Props->GetDateButtons(), (TDateButtons{btnToday}));
    EXPECT_EQ(Props->GetInputKind(), ikStandard);
    // Made without an owner, so the test deletes it itself.
    auto* Copy = new TcxDateEditProperties(nullptr);
    Copy->Assign(Props);
    // Assign must carry over the fact that the buttons were set, not just the buttons, or a later
    // change of kind would replace them in the copy.
    EXPECT_TRUE(Copy->IsDateButtonsAssigned());
    EXPECT_EQ(Copy->GetDateButtons(), (TDateButtons{btnToday}));
    delete Copy;
    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxDateEditProperties>());
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "DateEdit");
}

// The dropped-down calendar, painted headless: the header in the button
// face, the selected day in the painter's selection colour, today outlined
// in maroon.
TEST_F(DateEditTest, TheDroppedDownCalendarShowsHeaderTodayAndSelection)
{
    // A week before today, so that the selection and the outline of today fall in one month but in
    // different cells.
    Edit->SetDate(EncodeDate(2023, 3, 8));
    Open();
    TcxPopupCalendar* C = Calendar();
    ASSERT_TRUE(IsWindowVisible(C->GetHandle()));
    EXPECT_EQ(C->GetParent(), Edit->GetPopupWindow());
    const TcxLookAndFeelPainterClass Painter = C->GetCalendarPainter();
    const TRect Header = C->GetHeaderRect();
    EXPECT_EQ(ShownPixel(C, C->GetMonthTextRect().left + 1, (Header.top + Header.bottom) / 2), ColorToRGB(clBtnFace));
    // 8 March 2023 is a Wednesday of the second row; 15 March, today, below it.
    const TRect Selected = C->GetCellRect(3, 1);
    // Sampled just inside the corner, away from the day number in the cell.
    EXPECT_EQ(ShownPixel(C, Selected.left + 1, Selected.top + 1), ColorToRGB(Painter->DefaultCalendarSelectionColor()));
    const TRect Today = C->GetCellRect(3, 2);
    EXPECT_EQ(ShownPixel(C, Today.left, Today.top), ColorToRGB(clMaroon));
    // The right edge of a rectangle is exclusive, so the last painted column is right - 1.
    EXPECT_EQ(ShownPixel(C, Today.right - 1, Today.top + 3), ColorToRGB(clMaroon));
    // One pixel in, the calendar's own colour is back: the outline is a single pixel wide and
    // today is not filled.
    EXPECT_EQ(ShownPixel(C, Today.left + 1, Today.top + 1), ColorToRGB(C->GetColor()));
    // The whole calendar lies inside the popup.
    const TRect Popup = Edit->GetPopupWindow()->GetBoundsRect();
    // Width and height give the point just past the last pixel, matching the exclusive right and
    // bottom of the popup, so equality is allowed.
    const TPoint Far = C->ClientToScreen(Point(C->GetWidth(), C->GetHeight()));
    EXPECT_LE(Far.x, Popup.right);
    EXPECT_LE(Far.y, Popup.bottom);
}

}  // namespace

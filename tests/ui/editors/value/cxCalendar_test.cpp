// The month list and the analog clock; the month calendar: its day grid
// and the dates of its cells, its keys, its arrows and its painting.
#include "ui/editors/value/cxCalendar.h"

#include <cmath>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "ui/foundation/cxMessageWindow.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxDateUtils.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// A stand-in for the month calendar: a header whose month text lies at
// (40, 2, 120, 20) of the control.
class MonthListCalendar : public TCustomControl, public IcxMonthListOwner {
public:
    explicit MonthListCalendar(TComponent* AOwner) : TCustomControl(AOwner) {}
    TFont* GetMonthListFont() override { return GetFont(); }
    TColor GetMonthListColor() override { return clYellow; }
    int GetHeaderHeight() override { return 18; }
    int GetColWidth() override { return 25; }
    TDateTime GetFirstDate() override { return FirstDate; }
    // Records the date without moving FirstDate, so the list opens on the same month each time and
    // the tests can count the choices.
    void SetFirstDate(TDateTime Value) override { SetDates.push_back(Value); }
    TRect GetMonthTextScreenRect() override
    {
        // In screen coordinates, because the list is a popup placed on the screen and not inside
        // the calendar.
        const TPoint P = ClientToScreen(Point(40, 2));
        return Bounds(P.x, P.y, 80, 18);
    }
    bool GetArrowsForYear() override { return ArrowsForYear; }
    bool GetYearsInMonthList() override { return YearsInMonthList; }

    TDateTime FirstDate = EncodeDate(2026, 5, 1);
    // The two flags choose the kind of list. As set here it shows the twelve months of one year;
    // YearsInMonthList on, or ArrowsForYear off, gives the list that scrolls across years.
    bool ArrowsForYear = true;
    bool YearsInMonthList = false;
    std::vector<TDateTime> SetDates;
};

class MonthListTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        Form = ShowForm();
        Calendar = new MonthListCalendar(Form);
        Calendar->SetParent(Form);
        Calendar->SetBounds(20, 60, 180, 120);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The list goes first, while the calendar it was made for still exists. Deleting it is
        // harmless when no test opened it.
        delete List;
        delete Form;
        FoundationControlTest::TearDown();
    }
    void Open()
    {
        // Made at the first opening and used again by later ones, so a second Open also tests that
        // a closed list can come back.
        if (!List) List = new TMonthListBox(Calendar);
        List->Popup(Calendar);
        ProcessPendingMessages();
    }
    // Timer messages do not pile up: each tick is run before the next is due.
    static void Wait(int Milliseconds)
    {
        // The test clock moves only here. The messages have to be processed afterwards for the
        // timer's tick to reach the list.
        AdvanceClock(Milliseconds);
        ProcessPendingMessages();
    }
    // A point of the list's row, on the screen.
    TPoint RowPoint(int Row) { return List->ClientToScreen(Point(20, 1 + Row * 16 + 8)); }
    String RowText(int Row)
    {
        int Year = 0, Month = 0;
        List->GetRowMonth(Row, Year, Month);
        return IntToStr(Year) + "-" + IntToStr(Month);
    }

    TForm* Form = nullptr;
    MonthListCalendar* Calendar = nullptr;
    TMonthListBox* List = nullptr;
};

TEST_F(MonthListTest, TheTwelveMonthListShowsTheYearAndTakesAClick)
{
    Open();
    ASSERT_TRUE(List->IsVisible());
    EXPECT_FALSE(List->IsYearsMode());
    EXPECT_EQ(List->GetItems(), 12);
    EXPECT_EQ(List->GetItemHeight(), 16);
    // Six of the calendar's columns and a pixel of border on each side: 152 wide, with twelve rows
    // 194 high.
    EXPECT_EQ(List->GetWidth(), 6 * 25 + 2);
    EXPECT_EQ(List->GetHeight(), 12 * 16 + 2);
    EXPECT_EQ(RowText(0), "2026-1");
    EXPECT_EQ(RowText(11), "2026-12");
    // Centred on the month text.
    const TRect Text = Calendar->GetMonthTextScreenRect();
    // The list is wider than the text, so the offset is negative: (80 - 152) / 2 = -36.
    EXPECT_EQ(List->GetLeft(), Text.left + (80 - 152) / 2);
    EXPECT_EQ(List->GetTop(), (Text.top + Text.bottom) / 2 - (12 * 16 + 2) / 2);

    Input::MouseMove(RowPoint(2));
    ProcessPendingMessages();
    // Moving over a row is enough to select it, before any button is pressed.
    EXPECT_EQ(List->GetItemIndex(), 2);
    Input::Click(TInputButton::Left, RowPoint(2));
    ProcessPendingMessages();
    EXPECT_FALSE(List->IsVisible());
    // Row 2 is March. The choice is reported once, as the first day of the month.
    EXPECT_EQ(Calendar->SetDates, (std::vector<TDateTime>{EncodeDate(2026, 3, 1)}));
}

TEST_F(MonthListTest, TheYearsListScrollsWhileTheMouseIsHeldBelowIt)
{
    Calendar->YearsInMonthList = true;
    Open();
    EXPECT_TRUE(List->IsYearsMode());
    EXPECT_EQ(List->GetItems(), 7);
    EXPECT_EQ(RowText(3), "2026-5");   // the shown month in the fourth row
    EXPECT_EQ(RowText(0), "2026-2");
    // Held three rows' height below the list: one month every 50 ms.
    const TPoint Below = List->ClientToScreen(Point(20, List->GetClientHeight() + 3 * 16 + 2));
    Input::MouseMove(Below);
    ProcessPendingMessages();
    // Outside the rows nothing is selected, although the list is scrolling.
    EXPECT_EQ(List->GetItemIndex(), -1);
    ASSERT_TRUE(List->GetScrollTimer()->GetEnabled());
    EXPECT_EQ(List->GetScrollTimer()->GetInterval(), 50u);
    Wait(50);
    // The offset is counted in months from the shown one and starts at -3, which puts May in the
    // fourth row. One tick makes it -2, and two more make it 0.
    EXPECT_EQ(List->GetTopOffset(), -2);
    Wait(50);
    Wait(50);
    EXPECT_EQ(List->GetTopOffset(), 0);
    // One row below: slower.
    Input::MouseMove(List->ClientToScreen(Point(20, List->GetClientHeight() + 20)));
    ProcessPendingMessages();
    EXPECT_EQ(List->GetScrollTimer()->GetInterval(), 250u);
    // Released over a row: that month.
    Input::MouseMove(RowPoint(1));
    ProcessPendingMessages();
    EXPECT_FALSE(List->GetScrollTimer()->GetEnabled());
    // Read before the release, since which month a row stands for depends on how far the list has
    // scrolled.
    const String Chosen = RowText(1);
    // No button press comes before this. The list is used as if the button had been held since it
    // opened, so the release alone chooses.
    Input::MouseUp(TInputButton::Left, RowPoint(1));
    ProcessPendingMessages();
    EXPECT_FALSE(List->IsVisible());
    ASSERT_EQ(Calendar->SetDates.size(), 1u);
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(Calendar->SetDates[0], Year, Month, Day);
    EXPECT_EQ(IntToStr(Year) + "-" + IntToStr(Month), Chosen);
    EXPECT_EQ(Day, 1);

    // Released beside the list: nothing.
    Open();
    // Ten pixels right of the list at the height of a row: the list closes, but the row beside the
    // mouse is not taken.
    Input::MouseMove(List->ClientToScreen(Point(List->GetClientWidth() + 10, 20)));
    Input::MouseUp(TInputButton::Left, List->ClientToScreen(Point(List->GetClientWidth() + 10, 20)));
    ProcessPendingMessages();
    EXPECT_FALSE(List->IsVisible());
    EXPECT_EQ(Calendar->SetDates.size(), 1u);
}

TEST_F(MonthListTest, TheYearsListStopsAtTheEndsOfTheCalendar)
{
    Calendar->ArrowsForYear = false;
    // November is in row 3, which leaves December in row 4 as the last real month. Row 5 works out
    // as January 10000, and selecting it gives -1.
    Calendar->FirstDate = EncodeDate(9999, 11, 1);
    Open();
    ASSERT_TRUE(List->IsYearsMode());
    EXPECT_EQ(RowText(4), "9999-12");
    EXPECT_EQ(RowText(5), "10000-1");
    List->SetItemIndex(5);
    EXPECT_EQ(List->GetItemIndex(), -1);   // a row past the last year
    List->SetItemIndex(4);
    EXPECT_EQ(List->GetItemIndex(), 4);
    Input::MouseMove(List->ClientToScreen(Point(20, List->GetClientHeight() + 60)));
    ProcessPendingMessages();
    // Four intervals pass with the mouse well below the list, and the offset must still be -3.
    for (int I = 0; I < 4; ++I) Wait(50);
    EXPECT_EQ(List->GetTopOffset(), -3);   // does not scroll past December 9999
    // Upwards it goes, down to year 100.
    Input::MouseMove(List->ClientToScreen(Point(20, -60)));
    ProcessPendingMessages();
    Wait(50);
    Wait(50);
    // Scrolling the other way is still possible from there: two ticks take the offset from -3 to
    // -5.
    EXPECT_EQ(List->GetTopOffset(), -5);
    Input::MouseUp(TInputButton::Left, List->ClientToScreen(Point(20, -60)));
    ProcessPendingMessages();
    // Released outside the rows, so no date was reported at any point of the test.
    EXPECT_TRUE(Calendar->SetDates.empty());
}

class ClockTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        Form = ShowForm();
        Clock = new TcxClock(Form);
        Clock->SetParent(Form);
        // An odd size gives the face a centre pixel, (50, 50), on which the coordinates in these
        // tests are based.
        Clock->SetBounds(10, 10, 101, 101);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete Form;
        FoundationControlTest::TearDown();
    }
    // Takes a pixel of the clock as shown, so a test has to process the pending messages after a
    // change before it reads one.
    COLORREF At(int X, int Y) { return ShownPixel(Clock, X, Y); }

    TForm* Form = nullptr;
    TcxClock* Clock = nullptr;
};

TEST_F(ClockTest, KeepsOnlyTheTimeOfDay)
{
    EXPECT_EQ(Clock->GetTime(), 0);
    EXPECT_EQ(Clock->GetColor(), clWindow);
    EXPECT_EQ(Clock->GetMinuteDotColor(), clWindow);
    // The whole days are dropped: 45000.75 keeps 0.75, which is six in the evening.
    Clock->SetTime(45000.75);
    EXPECT_DOUBLE_EQ(Clock->GetTime(), 0.75);
}

TEST_F(ClockTest, HourMarksAreRaisedDotsOnTheEllipse)
{
    // Radii 48.5; centre (50, 50). Marks at 3, 6, 9 and 12 o'clock.
    const TPoint Marks[] = {{99, 50}, {50, 99}, {2, 50}, {50, 2}};
    for (const TPoint& P : Marks) {
        SCOPED_TRACE(std::to_string(P.x) + "," + std::to_string(P.y));
        EXPECT_EQ(At(P.x, P.y), Sys(clTeal));
        // Light pixels above and to the left of the teal centre and dark ones below and to the
        // right make the dot look raised.
        EXPECT_EQ(At(P.x - 1, P.y - 1), Sys(clAqua));
        EXPECT_EQ(At(P.x - 1, P.y), Sys(clAqua));
        EXPECT_EQ(At(P.x, P.y - 1), Sys(clAqua));
        EXPECT_EQ(At(P.x + 1, P.y - 1), Sys(clBtnText));
        EXPECT_EQ(At(P.x + 1, P.y + 1), Sys(clBtnText));
        EXPECT_EQ(At(P.x - 1, P.y + 1), Sys(clBtnText));
    }
    // Between the marks only the background: the point two minutes on from three o'clock.
    const double A = 2 * 2 * 3.14159265358979 / 60;
    EXPECT_EQ(At(static_cast<int>(std::lround(std::cos(A) * 48.5 + 50)),
                 static_cast<int>(std::lround(std::sin(A) * 48.5 + 50))),
              Sys(clWindow));
}

TEST_F(ClockTest, AtThreeTheHourHandPointsRightAndTheMinuteHandUp)
{
    Clock->SetTime(15.0 / 24);
    ProcessPendingMessages();
    EXPECT_EQ(At(70, 50), Sys(clTeal));    // hour hand, 0.75 of 48.5 to the right
    // The hour hand must not reach below or left of the centre. Together with the point on its
    // right this fixes its direction.
    EXPECT_EQ(At(50, 70), Sys(clWindow));
    EXPECT_EQ(At(30, 50), Sys(clWindow));
    // At three exactly the minute and second hands both point to twelve. The red one is painted
    // last, so the minute hand is looked for one pixel to the side.
    EXPECT_EQ(At(50, 15), Sys(clRed));     // the second hand lies over the minute hand
    EXPECT_EQ(At(51, 30), Sys(clTeal));    // the minute hand beside it
    // Thirty seconds later the second hand points down.
    Clock->SetTime((15.0 * 3600 + 30) / 86400);
    ProcessPendingMessages();
    EXPECT_EQ(At(50, 85), Sys(clRed));
    // With the second hand gone to the bottom, the minute hand shows in the middle column too.
    EXPECT_EQ(At(50, 35), Sys(clTeal));
}

// A stream keeps the clock's face and its time, and shows them straight
// after the read; nothing else of a control is the clock's own to keep (its
// calendar places and shows it), so a stream naming more is refused.
TEST_F(ClockTest, AStreamKeepsTheFaceAndTheTimeAndNothingElseOfAControl)
{
    // The name is written to the stream together with the class, and the hand-made streams below
    // use the same one.
    Clock->SetName("Clock");
    Clock->SetColor(clYellow);
    Clock->SetMinuteDotColor(clRed);
    Clock->SetTime(45000 + 15.0 / 24);
    TStringStream out;
    out.WriteComponent(Clock);
    // The old clock goes before a new one is read, so the values checked below can only come from
    // the stream. The new clock gets a parent but no bounds, colours or time.
    delete Clock;
    Clock = new TcxClock(Form);
    Clock->SetParent(Form);
    TStringStream in(out.GetDataString());
    in.ReadComponent(Clock);
    EXPECT_EQ(Clock->GetBoundsRect(), Rect(10, 10, 111, 111));
    EXPECT_EQ(Clock->GetColor(), clYellow);
    EXPECT_EQ(Clock->GetMinuteDotColor(), clRed);
    // The date part was dropped when the time was set, so only 15 / 24 comes back.
    EXPECT_DOUBLE_EQ(Clock->GetTime(), 15.0 / 24);
    ProcessPendingMessages();
    EXPECT_EQ(At(70, 50), Sys(clTeal));   // the hour hand at three
    EXPECT_EQ(At(30, 50), Sys(clYellow));

    // Each name is preceded by its length as one byte. The literals are split after some of these
    // bytes because a hexadecimal escape takes in every hex digit that follows: the C of Clock
    // would become part of the number.
    const String head = String(kComponentSignature, sizeof kComponentSignature) + "\x08TcxClock\x05" "Clock";
    // The length is given for each string and counts every byte: one for the length, seven for
    // Visible and one for the value make 9. Each entry names a single property that the clock does
    // not stream.
    for (const String& foreign : {String("\x07Visible\x08", 9), String("\x07" "Caption\x06\x01" "a", 11),
                                  String("\x07" "Enabled\x08", 9), String("\x0BParentColor\x09", 13)}) {
        // The length byte is left out, so that the trace starts with the property's name.
        SCOPED_TRACE(foreign.substr(1));
        // Two zero bytes end the component, one for its properties and one for its children. They
        // are made by count because a literal passed without a length would stop at the first
        // zero.
        TStringStream bad(head + foreign + String(2, '\0'));
        EXPECT_THROW(bad.ReadComponent(Clock), EReadError);
        // The refused streams must not have changed the clock on their way to the error.
        EXPECT_TRUE(Clock->GetVisible());
        EXPECT_EQ(Clock->GetColor(), clYellow);
    }
}

// ---- the month calendar ----

class CalendarTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        SavedFirstWeekDay = GetFormatController()->FirstWeekDay;
        // The first weekday belongs to the shared format controller, so it is saved, set to Sunday
        // for the dates in these tests, and put back in TearDown.
        GetFormatController()->FirstWeekDay = 0;
        Form = ShowForm();
        Form->SetBounds(100, 100, 400, 400);
        Calendar = new TcxCustomCalendar(Form);
        Calendar->SetParent(Form);
        Calendar->SetLeft(10);
        Calendar->SetTop(10);
        // Counts the changes the calendar reports, which tells a date picked by the user from a
        // mere scroll or an assignment.
        Calendar->OnDateTimeChanged = [this](TObject*) { ++Changes; };
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete Form;
        GetFormatController()->FirstWeekDay = SavedFirstWeekDay;
        FoundationControlTest::TearDown();
    }
    TPoint CellCentre(int Column, int Row)
    {
        // The cell is given in client coordinates and turned into screen coordinates, which the
        // mouse input needs.
        const TRect R = Calendar->GetCellRect(Column, Row);
        return Calendar->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2));
    }
    TPoint OnScreen(const TRect& R) { return Calendar->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2)); }
    static void Tick(int Milliseconds)
    {
        AdvanceClock(Milliseconds);
        ProcessPendingMessages();
    }
    TDateTime ShownMonth() { return Calendar->GetFirstDate(); }

    int SavedFirstWeekDay = 0;
    TForm* Form = nullptr;
    TcxCustomCalendar* Calendar = nullptr;
    int Changes = 0;
};

// The grid starts on the first weekday; a month that begins on it shows the
// whole week before, except at the very first day the calendar knows.
TEST_F(CalendarTest, CellsStartOnTheFirstWeekdayAndShowTheWeekBefore)
{
    struct Case {
        int Year, Month, FirstWeekDay;
        TDateTime FirstCell, LastCell;
    };
    // The grid has 6 * 7 = 42 cells, so the last date is the first plus 41: 26 February 2023 leads
    // to 8 April. With Wednesday as the first day March 2023 begins on it, and the grid goes back
    // a full week to 22 February.
    const Case Cases[] = {
        // March 2023 begins on a Wednesday.
        {2023, 3, 0, EncodeDate(2023, 2, 26), EncodeDate(2023, 4, 8)},
        {2023, 3, 1, EncodeDate(2023, 2, 27), EncodeDate(2023, 4, 9)},
        {2023, 3, 3, EncodeDate(2023, 2, 22), EncodeDate(2023, 4, 4)},
        // January 2023 begins on a Sunday: the last week of December first.
        {2023, 1, 0, EncodeDate(2022, 12, 25), EncodeDate(2023, 2, 4)},
        {2024, 9, 0, EncodeDate(2024, 8, 25), EncodeDate(2024, 10, 5)},
        // 1 January 100 is a Friday: with Friday first nothing lies before it.
        {100, 1, 5, EncodeDate(100, 1, 1), EncodeDate(100, 2, 11)},
        {100, 1, 0, EncodeDate(99, 12, 27), EncodeDate(100, 2, 6)},
        {9999, 12, 0, EncodeDate(9999, 11, 28), EncodeDate(9999, 12, 31) + 8},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(IntToStr(C.Year) + "-" + IntToStr(C.Month) + " first " + IntToStr(C.FirstWeekDay));
        GetFormatController()->FirstWeekDay = C.FirstWeekDay;
        // The 17th is passed on purpose: the calendar must bring it back to the first of the
        // month.
        Calendar->SetFirstDate(EncodeDate(C.Year, C.Month, 17));
        EXPECT_EQ(ShownMonth(), EncodeDate(C.Year, C.Month, 1));
        EXPECT_EQ(Calendar->GetCellDate(0, 0), C.FirstCell);
        EXPECT_EQ(Calendar->GetCellDate(6, 5), C.LastCell);
        // Column 3 of row 2 is two weeks and three days on, 2 * 7 + 3 = 17.
        EXPECT_EQ(Calendar->GetCellDate(3, 2), C.FirstCell + 17);
    }
}

TEST_F(CalendarTest, ThePointOfACellGivesItsDateAndOtherPointsNone)
{
    Calendar->SetFirstDate(EncodeDate(2023, 3, 1));
    for (int Column : {0, 3, 6})
        for (int Row : {0, 2, 5}) {
            const TRect R = Calendar->GetCellRect(Column, Row);
            // The top left pixel and the last one inside, since right and bottom are exclusive.
            // Every pixel between the two belongs to the same cell.
            for (const TPoint& P : {Point(R.left, R.top), Point(R.right - 1, R.bottom - 1)})
                EXPECT_EQ(Calendar->GetDateAtPoint(P), Calendar->GetCellDate(Column, Row));
        }
    const TRect First = Calendar->GetCellRect(0, 0), Last = Calendar->GetCellRect(6, 5);
    // One pixel outside each side of the grid, and a point in the header. The point above the
    // first cell falls on the day names, which are no dates either.
    for (const TPoint& P : {Point(First.left - 1, First.top), Point(First.left, First.top - 1),
                            Point(Last.right, Last.top), Point(Last.left, Last.bottom), Point(5, 2)})
        EXPECT_EQ(Calendar->GetDateAtPoint(P), cxNullDate) << P.x << "," << P.y;
}

// Keys move the selection; moves that would leave the years 100 to 9999 do nothing.
TEST_F(CalendarTest, KeysMoveTheSelectionWithinTheYearsItKnows)
{
    struct Case {
        TDateTime From;
        WORD Key;
        TShiftState Shift;
        TDateTime To;
    };
    const TShiftState None{}, Ctrl{ssCtrl}, Alt{ssAlt};
    // A move by month keeps the day where it can and otherwise takes the month's last one: 31
    // January 2024 goes to 29 February. Home and End go to the ends of the week, with Ctrl to
    // those of the month. A move out of range is dropped and not cut short: Page Up on 20 January
    // 100 stays on the 20th and does not go to the 1st. Alt with Down is not a move.
    const Case Cases[] = {
        {EncodeDate(2024, 1, 31), VK_NEXT, None, EncodeDate(2024, 2, 29)},
        {EncodeDate(2023, 1, 31), VK_NEXT, None, EncodeDate(2023, 2, 28)},
        {EncodeDate(2023, 3, 31), VK_PRIOR, None, EncodeDate(2023, 2, 28)},
        {EncodeDate(2023, 12, 15), VK_NEXT, None, EncodeDate(2024, 1, 15)},
        {EncodeDate(2023, 1, 15), VK_PRIOR, None, EncodeDate(2022, 12, 15)},
        {EncodeDate(2023, 3, 15), VK_END, Ctrl, EncodeDate(2023, 3, 31)},
        {EncodeDate(2023, 3, 15), VK_HOME, Ctrl, EncodeDate(2023, 3, 1)},
        {EncodeDate(2023, 3, 15), VK_END, None, EncodeDate(2023, 3, 18)},
        {EncodeDate(2023, 3, 15), VK_HOME, None, EncodeDate(2023, 3, 12)},
        {EncodeDate(2023, 3, 1), VK_LEFT, None, EncodeDate(2023, 2, 28)},
        {EncodeDate(2023, 2, 28), VK_RIGHT, None, EncodeDate(2023, 3, 1)},
        {EncodeDate(2023, 3, 15), VK_UP, None, EncodeDate(2023, 3, 8)},
        {EncodeDate(2023, 3, 29), VK_DOWN, None, EncodeDate(2023, 4, 5)},
        {EncodeDate(2023, 3, 15), VK_DOWN, Alt, EncodeDate(2023, 3, 15)},
        {EncodeDate(100, 1, 1), VK_LEFT, None, EncodeDate(100, 1, 1)},
        {EncodeDate(100, 1, 5), VK_UP, None, EncodeDate(100, 1, 5)},
        {EncodeDate(100, 1, 20), VK_PRIOR, None, EncodeDate(100, 1, 20)},
        {EncodeDate(9999, 12, 31), VK_RIGHT, None, EncodeDate(9999, 12, 31)},
        {EncodeDate(9999, 12, 2), VK_NEXT, None, EncodeDate(9999, 12, 2)},
        {EncodeDate(9999, 12, 28), VK_DOWN, None, EncodeDate(9999, 12, 28)},
        {EncodeDate(9999, 11, 30), VK_NEXT, None, EncodeDate(9999, 12, 30)},
    };
    Calendar->SetFocus();
    for (const Case& C : Cases) {
        SCOPED_TRACE(DateToStr(C.From) + " key " + IntToStr(C.Key));
        Calendar->SetSelectDate(C.From);
        // The modifiers go down before the key and up after it. They must be released in each row,
        // or the next one would run with Ctrl or Alt still held.
        for (TShiftStateItem K : {ssCtrl, ssAlt})
            if (C.Shift.Contains(K)) Input::KeyDown(K == ssCtrl ? VK_CONTROL : VK_MENU);
        Input::KeyPress(C.Key);
        for (TShiftStateItem K : {ssCtrl, ssAlt})
            if (C.Shift.Contains(K)) Input::KeyUp(K == ssCtrl ? VK_CONTROL : VK_MENU);
        ProcessPendingMessages();
        EXPECT_EQ(Calendar->GetSelectDate(), C.To);
        // The selection's month is in view.
        int Y = 0, M = 0, D = 0;
        DecodeDate(C.To, Y, M, D);
        // The move must also scroll the grid when it crosses into another month, as from 1 March
        // to 28 February.
        EXPECT_EQ(ShownMonth(), EncodeDate(Y, M, 1));
    }
}

TEST_F(CalendarTest, ArrowsScrollByMonthAndYearButNotPastTheYearsItKnows)
{
    struct Case {
        TDateTime Shown;
        int Arrow;
        TDateTime After;
    };
    // Arrows 0 and 1 go a month back and forward, 2 and 3 a year. A year step that would leave the
    // range is dropped even in the middle of a year: June 100 does not fall back to January 100.
    const Case Cases[] = {
        {EncodeDate(2023, 1, 1), 0, EncodeDate(2022, 12, 1)}, {EncodeDate(2023, 12, 1), 1, EncodeDate(2024, 1, 1)},
        {EncodeDate(2024, 2, 1), 2, EncodeDate(2023, 2, 1)},  {EncodeDate(2024, 2, 1), 3, EncodeDate(2025, 2, 1)},
        {EncodeDate(100, 1, 1), 0, EncodeDate(100, 1, 1)},    {EncodeDate(100, 6, 1), 2, EncodeDate(100, 6, 1)},
        {EncodeDate(9999, 12, 1), 1, EncodeDate(9999, 12, 1)}, {EncodeDate(9999, 1, 1), 3, EncodeDate(9999, 1, 1)},
    };
    for (const Case& C : Cases) {
        Calendar->SetFirstDate(C.Shown);
        Calendar->ScrollMonth(C.Arrow);
        EXPECT_EQ(ShownMonth(), C.After) << DateToStr(C.Shown) << " arrow " << C.Arrow;
    }
    EXPECT_FALSE(IsDateInRange(EncodeDate(99, 12, 31)));
    EXPECT_FALSE(IsDateInRange(cxInvalidDate));
    // The null date stands for no date and counts as in range; the invalid date does not.
    EXPECT_TRUE(IsDateInRange(cxNullDate));
    // A day that does not exist gives the invalid date instead of an exception.
    EXPECT_EQ(SafeEncodeDate(2023, 2, 29), cxInvalidDate);
    EXPECT_EQ(SafeEncodeDate(10000, 1, 1), cxInvalidDate);
}

// A held arrow scrolls at once and then every 200 ms; letting go stops it
// and picks nothing.
TEST_F(CalendarTest, AHeldArrowRepeatsUntilReleased)
{
    Calendar->SetFirstDate(EncodeDate(2023, 3, 1));
    const TPoint Next = OnScreen(Calendar->GetArrowRect(1));
    // Only pressed, not released: the first step has to come from the press itself, before the
    // timer has run.
    Input::MouseDown(TInputButton::Left, Next);
    ProcessPendingMessages();
    EXPECT_EQ(ShownMonth(), EncodeDate(2023, 4, 1));
    // 150 ms are short of the interval and change nothing; the next 50 complete the 200.
    Tick(150);
    EXPECT_EQ(ShownMonth(), EncodeDate(2023, 4, 1));
    Tick(50);
    EXPECT_EQ(ShownMonth(), EncodeDate(2023, 5, 1));
    Tick(200);
    EXPECT_EQ(ShownMonth(), EncodeDate(2023, 6, 1));
    Input::MouseUp(TInputButton::Left, Next);
    ProcessPendingMessages();
    // Twice the interval after the release, so a timer that was still running would show.
    Tick(400);
    EXPECT_EQ(ShownMonth(), EncodeDate(2023, 6, 1));
    EXPECT_FALSE(Calendar->GetArrowTimer()->GetEnabled());
    // Scrolling changes the month in view but not the selection, so no change is reported.
    EXPECT_EQ(Changes, 0);
    // The year arrows.
    Input::Click(TInputButton::Left, OnScreen(Calendar->GetArrowRect(2)));
    ProcessPendingMessages();
    EXPECT_EQ(ShownMonth(), EncodeDate(2022, 6, 1));
}

// A click on a day picks it; a click on the day names picks nothing; the
// wheel over the month and the year texts scrolls them.
TEST_F(CalendarTest, ClicksAndTheWheelPickAndScroll)
{
    Calendar->SetFirstDate(EncodeDate(2023, 3, 1));
    // Column 4 of row 3 is 3 * 7 + 4 = 25 days after the first cell, 26 February, which gives 23
    // March.
    Input::Click(TInputButton::Left, CellCentre(4, 3));
    ProcessPendingMessages();
    EXPECT_EQ(Calendar->GetSelectDate(), EncodeDate(2023, 3, 23));
    EXPECT_EQ(Changes, 1);
    const TRect Days = Calendar->GetDaysRect();
    // Three pixels below the top of the days block lies the row of day names, not a cell.
    Input::Click(TInputButton::Left, Calendar->ClientToScreen(Point(Days.left + 40, Days.top + 3)));
    ProcessPendingMessages();
    EXPECT_EQ(Calendar->GetSelectDate(), EncodeDate(2023, 3, 23));
    EXPECT_EQ(Changes, 1);
    // Dragging with the button held moves the selection along.
    Input::MouseDown(TInputButton::Left, CellCentre(1, 1));
    Input::MouseMove(CellCentre(2, 4));
    ProcessPendingMessages();
    EXPECT_EQ(Calendar->GetSelectDate(), EncodeDate(2023, 3, 28));
    Input::MouseUp(TInputButton::Left, CellCentre(2, 4));
    ProcessPendingMessages();
    EXPECT_EQ(Changes, 2);

    // A wheel turn down goes forward and a turn up goes back, a year or a month depending on the
    // text under the mouse. Over the cells it does nothing.
    Input::Wheel(-120, OnScreen(Calendar->GetYearTextRect()));
    ProcessPendingMessages();
    EXPECT_EQ(ShownMonth(), EncodeDate(2024, 3, 1));
    Input::Wheel(120, OnScreen(Calendar->GetMonthTextRect()));
    ProcessPendingMessages();
    EXPECT_EQ(ShownMonth(), EncodeDate(2024, 2, 1));
    Input::Wheel(120, CellCentre(3, 3));
    ProcessPendingMessages();
    EXPECT_EQ(ShownMonth(), EncodeDate(2024, 2, 1));
}

TEST_F(CalendarTest, ButtonsShowByKindAndPickTheirDates)
{
    EXPECT_TRUE(Calendar->GetButton(btnToday)->GetVisible());
    EXPECT_TRUE(Calendar->GetButton(btnClear)->GetVisible());
    EXPECT_FALSE(Calendar->GetButton(btnNow)->GetVisible());
    EXPECT_FALSE(Calendar->GetButton(btnOk)->GetVisible());
    EXPECT_EQ(Calendar->GetButton(btnToday)->GetCaption(), "今天");
    EXPECT_EQ(Calendar->GetButton(btnClear)->GetCaption(), "清除");
    // Two buttons with three equal gaps.
    const int Gap = Calendar->GetButton(btnToday)->GetLeft();
    // The right edge of Today to the left edge of Clear must equal the space before Today, give or
    // take a pixel for rounding.
    EXPECT_NEAR(Calendar->GetButton(btnClear)->GetLeft() - Calendar->GetButton(btnToday)->GetLeft() -
                    Calendar->GetButton(btnToday)->GetWidth() + 1,
                Gap, 1);
    Calendar->SetSelectDate(EncodeDate(2020, 5, 5));
    Calendar->GetButton(btnToday)->Click();
    // Day 45000 is the test clock's today, 15 March 2023.
    EXPECT_EQ(Calendar->GetSelectDate(), 45000.0);
    Calendar->GetButton(btnClear)->Click();
    EXPECT_EQ(Calendar->GetSelectDate(), cxNullDate);
    // The two buttons were reported, but the assignment by SetSelectDate was not.
    EXPECT_EQ(Changes, 2);

    Calendar->SetKind(ckDateTime);
    // The OK button is not in this set and yet shows: with a time to choose, the kind brings it
    // in. Today goes because the set no longer names it.
    Calendar->SetDateButtons(TDateButtons{btnClear, btnNow});
    ProcessPendingMessages();
    EXPECT_TRUE(Calendar->GetButton(btnNow)->GetVisible());
    EXPECT_TRUE(Calendar->GetButton(btnOk)->GetVisible());
    EXPECT_FALSE(Calendar->GetButton(btnToday)->GetVisible());
    EXPECT_TRUE(Calendar->GetClock()->GetVisible());
    // The clock is square and lies right of the month block.
    EXPECT_EQ(Calendar->GetClock()->GetWidth(), Calendar->GetClock()->GetHeight());
    EXPECT_GT(Calendar->GetClock()->GetLeft(), Calendar->GetDaysRect().right);
    Calendar->GetButton(btnNow)->Click();
    EXPECT_EQ(Calendar->GetSelectDate(), 45000.5);
    // Now sets the time too, and the clock's hands follow: half a day is noon.
    EXPECT_EQ(Calendar->GetClock()->GetTime(), 0.5);
}

// Painted through the look-and-feel's painter: the header in its colour,
// the selection in the painter's selection colour, today outlined in maroon,
// days of the neighbouring months in grey.
TEST_F(CalendarTest, TheGridIsPaintedInThePaintersColours)
{
    for (TcxLookAndFeelKind Kind : {lfUltraFlat, lfOffice11}) {
        SCOPED_TRACE(static_cast<int>(Kind));
        Calendar->GetButton(btnOk)->GetLookAndFeel()->SetKind(Kind);
        Calendar->GetButton(btnOk)->GetLookAndFeel()->SetNativeStyle(false);
        Calendar->FullRefresh();
        // The month is set after the selection, so the grid shows March 2023 and the cells below
        // have known dates, even after the earlier pass left January 100 in view.
        Calendar->SetSelectDate(EncodeDate(2023, 3, 8));
        Calendar->SetFirstDate(EncodeDate(2023, 3, 1));
        // Fetched after the look is set, inside the loop, so each pass compares with the colours
        // of its own look.
        const TcxLookAndFeelPainterClass Painter = Calendar->GetCalendarPainter();
        ProcessPendingMessages();
        const TRect Header = Calendar->GetHeaderRect();
        const TRect Month = Calendar->GetMonthTextRect();
        // One pixel inside the month text's rectangle lies before its letters, so this is the
        // header's own colour.
        EXPECT_EQ(ShownPixel(Calendar, Month.left + 1, (Header.top + Header.bottom) / 2),
                  ColorToRGB(Kind == lfOffice11 ? Painter->DefaultCalendarHeaderColor() : clBtnFace));
        // 8 March: column 3, row 1.
        const TRect Selected = Calendar->GetCellRect(3, 1);
        // Just inside the corner, where the number does not reach. 8 March is 10 days after 26
        // February, which is column 3 of row 1.
        EXPECT_EQ(ShownPixel(Calendar, Selected.left + 1, Selected.top + 1),
                  ColorToRGB(Painter->DefaultCalendarSelectionColor()));
        // Today, 15 March 2023: column 3, row 2.
        const TRect Today = Calendar->GetCellRect(3, 2);
        // Two opposite corners are maroon and the next pixel inwards has the background colour, so
        // today has an outline one pixel wide and no fill.
        EXPECT_EQ(ShownPixel(Calendar, Today.left, Today.top), ColorToRGB(clMaroon));
        EXPECT_EQ(ShownPixel(Calendar, Today.right - 1, Today.bottom - 1), ColorToRGB(clMaroon));
        EXPECT_EQ(ShownPixel(Calendar, Today.left + 1, Today.top + 1), ColorToRGB(Calendar->GetColor()));
        // The numbers are smoothed: the darkest pixel of a cell tells its text colour.
        auto Darkest = [this](const TRect& R) {
            // Smoothing only mixes the text colour with the lighter background, so the minimum
            // comes closest to the text colour itself. The green channel is enough to compare
            // greys.
            int Result = 255;
            for (int X = R.left; X < R.right; ++X)
                for (int Y = R.top; Y < R.bottom; ++Y) Result = std::min(Result, int(GetGValue(ShownPixel(Calendar, X, Y))));
            return Result;
        };
        // 26 February in grey, 6 March in the window text colour.
        EXPECT_NEAR(Darkest(Calendar->GetCellRect(0, 0)), GetGValue(ColorToRGB(clGrayText)), 0x18);
        EXPECT_LT(Darkest(Calendar->GetCellRect(1, 1)), 0x30);
        // Years 100 and 9999: cells outside them stay empty.
        Calendar->SetFirstDate(EncodeDate(100, 1, 1));
        ProcessPendingMessages();
        const TRect Outside = Calendar->GetCellRect(0, 0);
        for (int X = Outside.left + 1; X < Outside.right - 1; ++X)
            for (int Y = Outside.top + 1; Y < Outside.bottom - 1; ++Y)
                ASSERT_EQ(ShownPixel(Calendar, X, Y), ColorToRGB(Calendar->GetColor())) << X << "," << Y;
    }
}

// The Chinese character sets show the last character of a short day name.
TEST_F(CalendarTest, DayNamesShowTheirLastCharacterInChineseCharsets)
{
    // Collects every pixel of the day names in a fixed order, so that two states can be compared
    // as plain vectors. The last two lines above the cells are left out.
    auto NamesRow = [this] {
        const TRect Days = Calendar->GetDaysRect();
        std::vector<COLORREF> Row;
        for (int X = Days.left; X < Days.right; ++X)
            for (int Y = Days.top; Y < Days.top + Calendar->GetDayNamesHeight() - 2; ++Y)
                Row.push_back(ShownPixel(Calendar, X, Y));
        return Row;
    };
    ProcessPendingMessages();
    // Taken with the font as the form gives it; the last check shows that it matches the GB2312
    // character set.
    const auto Chinese = NamesRow();
    Calendar->GetFont()->SetCharset(ANSI_CHARSET);
    ProcessPendingMessages();
    const auto Latin = NamesRow();
    EXPECT_NE(Chinese, Latin);
    Calendar->GetFont()->SetCharset(GB2312_CHARSET);
    ProcessPendingMessages();
    // Going back must give the same pixels exactly. That ties the difference to the character set
    // and rules out a change that comes from repainting alone.
    EXPECT_EQ(NamesRow(), Chinese);
}

}  // namespace

// The analog clock: its hour marks and hands as painted.
#include "ui/editors/value/cxCalendar.h"

#include <cmath>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "ui/foundation/cxMessageWindow.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"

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
    void SetFirstDate(TDateTime Value) override { SetDates.push_back(Value); }
    TRect GetMonthTextScreenRect() override
    {
        const TPoint P = ClientToScreen(Point(40, 2));
        return Bounds(P.x, P.y, 80, 18);
    }
    bool GetArrowsForYear() override { return ArrowsForYear; }
    bool GetYearsInMonthList() override { return YearsInMonthList; }

    TDateTime FirstDate = EncodeDate(2026, 5, 1);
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
        delete List;
        delete Form;
        FoundationControlTest::TearDown();
    }
    void Open()
    {
        if (!List) List = new TMonthListBox(Calendar);
        List->Popup(Calendar);
        ProcessPendingMessages();
    }
    // Timer messages do not pile up: each tick is run before the next is due.
    static void Wait(int Milliseconds)
    {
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
    EXPECT_EQ(List->GetWidth(), 6 * 25 + 2);
    EXPECT_EQ(List->GetHeight(), 12 * 16 + 2);
    EXPECT_EQ(RowText(0), "2026-1");
    EXPECT_EQ(RowText(11), "2026-12");
    // Centred on the month text.
    const TRect Text = Calendar->GetMonthTextScreenRect();
    EXPECT_EQ(List->GetLeft(), Text.left + (80 - 152) / 2);
    EXPECT_EQ(List->GetTop(), (Text.top + Text.bottom) / 2 - (12 * 16 + 2) / 2);

    Input::MouseMove(RowPoint(2));
    ProcessPendingMessages();
    EXPECT_EQ(List->GetItemIndex(), 2);
    Input::Click(TInputButton::Left, RowPoint(2));
    ProcessPendingMessages();
    EXPECT_FALSE(List->IsVisible());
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
    EXPECT_EQ(List->GetItemIndex(), -1);
    ASSERT_TRUE(List->GetScrollTimer()->GetEnabled());
    EXPECT_EQ(List->GetScrollTimer()->GetInterval(), 50u);
    Wait(50);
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
    const String Chosen = RowText(1);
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
    Input::MouseMove(List->ClientToScreen(Point(List->GetClientWidth() + 10, 20)));
    Input::MouseUp(TInputButton::Left, List->ClientToScreen(Point(List->GetClientWidth() + 10, 20)));
    ProcessPendingMessages();
    EXPECT_FALSE(List->IsVisible());
    EXPECT_EQ(Calendar->SetDates.size(), 1u);
}

TEST_F(MonthListTest, TheYearsListStopsAtTheEndsOfTheCalendar)
{
    Calendar->ArrowsForYear = false;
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
    for (int I = 0; I < 4; ++I) Wait(50);
    EXPECT_EQ(List->GetTopOffset(), -3);   // does not scroll past December 9999
    // Upwards it goes, down to year 100.
    Input::MouseMove(List->ClientToScreen(Point(20, -60)));
    ProcessPendingMessages();
    Wait(50);
    Wait(50);
    EXPECT_EQ(List->GetTopOffset(), -5);
    Input::MouseUp(TInputButton::Left, List->ClientToScreen(Point(20, -60)));
    ProcessPendingMessages();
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
        Clock->SetBounds(10, 10, 101, 101);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete Form;
        FoundationControlTest::TearDown();
    }
    COLORREF At(int X, int Y) { return ShownPixel(Clock, X, Y); }

    TForm* Form = nullptr;
    TcxClock* Clock = nullptr;
};

TEST_F(ClockTest, KeepsOnlyTheTimeOfDay)
{
    EXPECT_EQ(Clock->GetTime(), 0);
    EXPECT_EQ(Clock->GetColor(), clWindow);
    EXPECT_EQ(Clock->GetMinuteDotColor(), clWindow);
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
    EXPECT_EQ(At(50, 70), Sys(clWindow));
    EXPECT_EQ(At(30, 50), Sys(clWindow));
    EXPECT_EQ(At(50, 15), Sys(clRed));     // the second hand lies over the minute hand
    EXPECT_EQ(At(51, 30), Sys(clTeal));    // the minute hand beside it
    // Thirty seconds later the second hand points down.
    Clock->SetTime((15.0 * 3600 + 30) / 86400);
    ProcessPendingMessages();
    EXPECT_EQ(At(50, 85), Sys(clRed));
    EXPECT_EQ(At(50, 35), Sys(clTeal));
}

}  // namespace

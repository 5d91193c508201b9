#include "ui/editors/value/cxCalendar.h"

#include <cmath>
#include <numbers>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxDateUtils.h"
#include "ui/foundation/cxMessageWindow.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A hand as a kite: its tip and tail along the angle (as parts of the
// radii), its sides HalfWidth pixels either side of the centre.
void DrawHand(TCanvas* Canvas, double CX, double CY, double RX, double RY, double Angle, double Tip, double Tail,
              double HalfWidth)
{
    const double C = std::cos(Angle), S = std::sin(Angle);
    auto At = [](double X, double Y) { return Point(std::lround(X), std::lround(Y)); };
    const TPoint Points[] = {
        At(CX + Tip * RX * C, CY + Tip * RY * S),
        At(CX - HalfWidth * S, CY + HalfWidth * C),
        At(CX - Tail * RX * C, CY - Tail * RY * S),
        At(CX + HalfWidth * S, CY - HalfWidth * C),
    };
    Canvas->Polygon(Points, 4);
}

}  // namespace

// ---- the month list -------------------------------------------------------------------------

TMonthListBox::TMonthListBox(TWinControl* ACalendar)
    : TcxCustomPopupWindow(ACalendar), FCalendar(dynamic_cast<IcxMonthListOwner*>(ACalendar))
{
    FScrollTimer = std::make_unique<TcxTimer>(nullptr);
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetInterval(200);
    FScrollTimer->SetOnTimer([this](TObject* Sender) { ScrollTimerTick(Sender); });
    ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    if (!IsYearsMode()) ControlStyle += csClickEvents;
    SizeAdjustable = false;
    SetBorderStyle(pfsRaised);
    // It shows over the calendar without taking the focus from it.
    SetCaptureFocus(false);
    SetTopMost(true);
}

TMonthListBox::~TMonthListBox() = default;

bool TMonthListBox::IsYearsMode()
{
    return !FCalendar->GetArrowsForYear() || FCalendar->GetYearsInMonthList();
}

void TMonthListBox::CreateParams(TCreateParams& Params)
{
    TcxCustomPopupWindow::CreateParams(Params);
    Params.WindowClassStyle |= CS_SAVEBITS;
}

void TMonthListBox::GetRowMonth(int Row, int& Year, int& Month) const
{
    Year = FYear;
    Month = FMonth;
    ChangeYearMonth(Year, Month, FTopOffset + Row);
}

TDateTime TMonthListBox::GetSelectedDate() const
{
    if (FItemIndex < 0) return cxNullDate;
    int Year = 0, Month = 0;
    GetRowMonth(FItemIndex, Year, Month);
    return EncodeDate(Year, Month, 1);
}

void TMonthListBox::UpdateSize()
{
    FItemHeight = FCalendar->GetHeaderHeight() - 2;
    SetWidth(6 * FCalendar->GetColWidth() + 2);
    SetHeight(FItems * FItemHeight + 2);
}

void TMonthListBox::Popup(TWinControl* AFocusedControl)
{
    FItems = IsYearsMode() ? 7 : 12;
    GetFont()->Assign(FCalendar->GetMonthListFont());
    UpdateSize();
    int Day = 0;
    DecodeDate(FCalendar->GetFirstDate(), FYear, FMonth, Day);
    // Years mode shows the month in the fourth row; otherwise January first.
    FTopOffset = IsYearsMode() ? -3 : 1 - FMonth;
    const TRect Text = FCalendar->GetMonthTextScreenRect();
    FPopupPos = Point(Text.left + (Text.Width() - GetWidth()) / 2, (Text.top + Text.bottom) / 2 - GetHeight() / 2);
    FItemIndex = -1;
    TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TMonthListBox::CalculatePosition(TPoint& P)
{
    P = FPopupPos;
}

void TMonthListBox::DoShowed()
{
    TcxCustomPopupWindow::DoShowed();
    // A drag begun on the calendar goes on over the list and beyond it.
    if (IsYearsMode())
        SetCaptureControl(this);
    else if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
}

void TMonthListBox::ClosePopup()
{
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (!GetVisible()) return;
    TcxCustomPopupWindow::ClosePopup();
    FScrollTimer->SetEnabled(false);
    if (IsYearsMode()) {
        const TDateTime Date = GetSelectedDate();
        if (Date != cxNullDate) FCalendar->SetFirstDate(Date);
    }
}

void TMonthListBox::Click()
{
    TcxCustomPopupWindow::Click();
    const int Index = FItemIndex;
    ClosePopup();
    if (Index >= 0 && !IsYearsMode()) FCalendar->SetFirstDate(EncodeDate(FYear, Index + 1, 1));
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
    if (IsYearsMode()) ClosePopup();
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseMove(Shift, X, Y);
    const TRect Client = GetClientRect();
    if (X >= Client.left && X < Client.right && Y >= Client.top && Y < Client.bottom) {
        FScrollTimer->SetEnabled(false);
        SetItemIndex(FItemHeight > 0 ? Y / FItemHeight : -1);
        return;
    }
    SetItemIndex(-1);
    if (Y >= 0 && Y < Client.bottom) {
        FScrollTimer->SetEnabled(false);
        return;
    }
    const int Distance = Y < 0 ? -Y : Y + 1 - Client.bottom;
    FSign = Y < 0 ? -1 : 1;
    const int Step = std::min(3, FItemHeight > 0 ? Distance / FItemHeight : 3);
    static const UINT Intervals[] = {500, 250, 100, 50};
    if (FScrollTimer->GetEnabled() && FScrollTimer->GetInterval() == Intervals[Step]) return;
    FScrollTimer->SetInterval(Intervals[Step]);
    FScrollTimer->SetEnabled(true);
}

void TMonthListBox::ScrollTimerTick(TObject*)
{
    int TopYear = 0, Month = 0, BottomYear = 0;
    GetRowMonth(FSign, TopYear, Month);
    GetRowMonth(FItems - 1 + FSign, BottomYear, Month);
    if ((FSign < 0 && TopYear >= 100) || (FSign > 0 && BottomYear <= 9999)) {
        FTopOffset += FSign;
        Invalidate();
    }
}

void TMonthListBox::InvalidateRow(int Row)
{
    if (Row < 0 || !HandleAllocated()) return;
    const TRect R{1, 1 + Row * FItemHeight, GetClientWidth() - 1, 1 + (Row + 1) * FItemHeight};
    ::InvalidateRect(GetHandle(), &R, FALSE);
}

void TMonthListBox::SetItemIndex(int Index)
{
    if (!HandleAllocated() || Index == FItemIndex) return;
    if (Index >= 0) {
        int Year = 0, Month = 0;
        GetRowMonth(Index, Year, Month);
        if (!YearShown(Year)) Index = -1;
    }
    if (Index == FItemIndex) return;
    InvalidateRow(FItemIndex);
    FItemIndex = Index;
    InvalidateRow(FItemIndex);
}

void TMonthListBox::Paint()
{
    TCanvas* Canvas = TForm::GetCanvas();
    const TRect Client = GetClientRect();
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clBlack);
    Canvas->FrameRect(Client);
    Canvas->SetFont(GetFont());
    const TColor CalendarColor = FCalendar->GetMonthListColor();
    for (int Row = 0; Row < FItems; ++Row) {
        TRect R{1, 1 + Row * FItemHeight, Client.right - 1, 1 + (Row + 1) * FItemHeight};
        const bool Highlighted = Row == FItemIndex;
        Canvas->GetBrush()->SetColor(Highlighted ? clWindowText : CalendarColor);
        Canvas->FillRect(R);
        int Year = 0, Month = 0;
        GetRowMonth(Row, Year, Month);
        if (!YearShown(Year)) continue;
        String Text = FormatSettings().LongMonthNames[Month - 1];
        if (IsYearsMode()) Text += " " + IntToStr(Year);
        Canvas->GetFont()->SetColor(Highlighted ? CalendarColor : clWindowText);
        Canvas->GetBrush()->SetStyle(bsClear);
        DrawText(Canvas->GetHandle(), Text, &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        Canvas->GetBrush()->SetStyle(bsSolid);
    }
}

// ---- the clock ------------------------------------------------------------------------------

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner)
{
    SetColor(clWindow);
    FMinuteDotColor = clWindow;
}

void TcxClock::SetMinuteDotColor(TColor Value)
{
    if (FMinuteDotColor == Value) return;
    FMinuteDotColor = Value;
    Invalidate();
}

void TcxClock::SetTime(TDateTime Value)
{
    const double Part = Value - std::floor(Value);
    if (Part == FTime) return;
    FTime = Part;
    Invalidate();
}

void TcxClock::Paint()
{
    TCanvas* Canvas = GetCxCanvas()->GetCanvas();
    const double RX = GetWidth() / 2.0 - 2, RY = GetHeight() / 2.0 - 2;
    const int CX = GetWidth() / 2, CY = GetHeight() / 2;
    // The hour marks: raised dots, kept out of what is painted after them.
    for (int I = 0; I < 60; I += 5) {
        const double A = I * TwoPi / 60;
        const int X = static_cast<int>(std::lround(std::cos(A) * RX + CX));
        const int Y = static_cast<int>(std::lround(std::sin(A) * RY + CY));
        for (int DY = -1; DY <= 1; ++DY)
            for (int DX = -1; DX <= 1; ++DX) {
                TColor C = clBtnText;
                if (DX == 0 && DY == 0)
                    C = clTeal;
                else if ((DX == -1 && DY < 1) || (DY == -1 && DX < 1))
                    C = clAqua;
                Canvas->SetPixel(X + DX, Y + DY, C);
            }
        GetCxCanvas()->ExcludeClipRect(TRect{X - 1, Y - 1, X + 2, Y + 2});
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(GetClientRect());

    int H = 0, M = 0, S = 0, MS = 0;
    DecodeTime(FTime, H, M, S, MS);
    Canvas->GetPen()->SetColor(clTeal);
    Canvas->GetBrush()->SetColor(clTeal);
    DrawHand(Canvas, CX, CY, RX, RY, (H % 12 * 3600 + M * 60 + S - 10800) * TwoPi / 43200, 0.75, 0.15, 4.5);
    DrawHand(Canvas, CX, CY, RX, RY, (M * 60 + S - 900) * TwoPi / 3600, 0.85, 0.2, 3.5);
    const double A = (S - 15) * TwoPi / 60;
    Canvas->GetPen()->SetColor(clRed);
    Canvas->MoveTo(CX, CY);
    Canvas->LineTo(static_cast<int>(std::lround(CX + 0.9 * RX * std::cos(A))),
                   static_cast<int>(std::lround(CY + 0.9 * RY * std::sin(A))));
}

/*
 * Draws and runs a month calendar with an optional clock, together with the list of months that
 * pops up from its header. A change of font, kind or buttons goes through FullRefresh, which
 * measures text, sizes the control, places the child controls and computes the rectangles that
 * painting and hit testing share. Mouse, wheel and keys end in SetFirstDate for the month on view
 * or in InternalSetSelectDate for the chosen day, and both drop dates out of range. The month list
 * reports its choice back through SetFirstDate. Painting runs front to back: finished parts are
 * cut out of the clip region and the background fills what is left.
 */
#include "ui/editors/value/cxCalendar.h"

#include <cmath>
#include <numbers>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/controls/Forms.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxDateUtils.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A hand as a kite: its tip and tail along the angle (as parts of the
// radii), its sides HalfWidth pixels either side of the centre.
void DrawHand(TCanvas* Canvas, double CX, double CY, double RX, double RY, double Angle, double Tip, double Tail,
              double HalfWidth)
{
    // Angle 0 points right and, since Y grows downwards, larger angles turn clockwise. Tip and
    // tail scale with the radii, so the hands follow an oval face, while the half width stays in
    // pixels.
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
    // The timer scrolls the list while the pointer is held above or below it. MouseMove sets its
    // real interval, so the 200 here is just a starting value.
    FScrollTimer = std::make_unique<TcxTimer>(nullptr);
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetInterval(200);
    FScrollTimer->SetOnTimer([this](TObject* Sender) { ScrollTimerTick(Sender); });
    ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    // IsYearsMode already calls through FCalendar here, so the owner must implement
    // IcxMonthListOwner. Click does the choosing in the twelve-month form; in years mode MouseUp
    // ends the choice instead.
    if (!IsYearsMode()) ControlStyle += csClickEvents;
    SizeAdjustable = false;
    SetBorderStyle(pfsRaised);
    // It shows over the calendar without taking the focus from it.
    SetCaptureFocus(false);
    SetTopMost(true);
}

TMonthListBox::~TMonthListBox() = default;

// Years mode lists seven months with their years and can scroll. The other form lists the twelve
// months of one year, and serves a calendar that has separate arrows for the year and does not ask
// for years in the list.
bool TMonthListBox::IsYearsMode()
{
    return !FCalendar->GetArrowsForYear() || FCalendar->GetYearsInMonthList();
}

void TMonthListBox::CreateParams(TCreateParams& Params)
{
    TcxCustomPopupWindow::CreateParams(Params);
    // The system keeps the pixels under the window, so closing the list can restore them without a
    // repaint of the calendar beneath.
    Params.WindowClassStyle |= CS_SAVEBITS;
}

// Rows are counted in months from FYear and FMonth, the month on view when the list opened. With
// March 2024 and an FTopOffset of -3, row 0 is December 2023 and row 3 is March 2024. Row may lie
// outside the list, which ScrollTimerTick uses to look one row ahead.
void TMonthListBox::GetRowMonth(int Row, int& Year, int& Month) const
{
    Year = FYear;
    Month = FMonth;
    ChangeYearMonth(Year, Month, FTopOffset + Row);
}

TDateTime TMonthListBox::GetSelectedDate() const
{
    // With no row highlighted the answer is cxNullDate, which ClosePopup takes as "leave the
    // calendar as it is".
    if (FItemIndex < 0) return cxNullDate;
    int Year = 0, Month = 0;
    GetRowMonth(FItemIndex, Year, Month);
    return EncodeDate(Year, Month, 1);
}

void TMonthListBox::UpdateSize()
{
    // Rows are a little lower than the calendar's header. The 2 added to width and height is the
    // one-pixel frame on either side.
    FItemHeight = FCalendar->GetHeaderHeight() - 2;
    SetWidth(6 * FCalendar->GetColWidth() + 2);
    SetHeight(FItems * FItemHeight + 2);
}

void TMonthListBox::Popup(TWinControl* AFocusedControl)
{
    // The row count has to be known before UpdateSize, and the size before the position below,
    // which centres the window by its own width and height.
    FItems = IsYearsMode() ? 7 : 12;
    GetFont()->Assign(FCalendar->GetMonthListFont());
    UpdateSize();
    int Day = 0;
    DecodeDate(FCalendar->GetFirstDate(), FYear, FMonth, Day);
    // Years mode shows the month in the fourth row; otherwise January first.
    FTopOffset = IsYearsMode() ? -3 : 1 - FMonth;
    const TRect Text = FCalendar->GetMonthTextScreenRect();
    // The list is centred on the header's month text. In years mode the current month is the
    // middle one of seven rows, so it opens right over the text that was pressed.
    FPopupPos = Point(Text.left + (Text.Width() - GetWidth()) / 2, (Text.top + Text.bottom) / 2 - GetHeight() / 2);
    FItemIndex = -1;
    TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TMonthListBox::CalculatePosition(TPoint& P)
{
    // Popup has worked out the place beforehand, so whatever P holds on entry is replaced.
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
    // Capture is given back before the visibility test, so a call on a list already hidden still
    // releases it.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (!GetVisible()) return;
    TcxCustomPopupWindow::ClosePopup();
    FScrollTimer->SetEnabled(false);
    // In years mode closing is what commits the choice: a highlighted row moves the calendar to
    // that month, whichever caller closes the list. The twelve-month form leaves this to Click.
    if (IsYearsMode()) {
        const TDateTime Date = GetSelectedDate();
        if (Date != cxNullDate) FCalendar->SetFirstDate(Date);
    }
}

void TMonthListBox::Click()
{
    TcxCustomPopupWindow::Click();
    // The row is noted before the list closes and used afterwards. Row 0 is January, so row 4
    // leads to 1 May of FYear.
    const int Index = FItemIndex;
    ClosePopup();
    if (Index >= 0 && !IsYearsMode()) FCalendar->SetFirstDate(EncodeDate(FYear, Index + 1, 1));
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
    // Releasing the button ends the drag. Off the rows FItemIndex is -1, so the list closes and
    // the calendar keeps its month.
    if (IsYearsMode()) ClosePopup();
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseMove(Shift, X, Y);
    const TRect Client = GetClientRect();
    if (X >= Client.left && X < Client.right && Y >= Client.top && Y < Client.bottom) {
        // Back over the rows the pointer picks by itself, so scrolling stops.
        FScrollTimer->SetEnabled(false);
        SetItemIndex(FItemHeight > 0 ? Y / FItemHeight : -1);
        return;
    }
    SetItemIndex(-1);
    // Beside the list, level with its rows, nothing is highlighted and nothing scrolls; scrolling
    // needs the pointer above or below.
    if (Y >= 0 && Y < Client.bottom) {
        FScrollTimer->SetEnabled(false);
        return;
    }
    // Distance counts from 1 at the first pixel outside on either side. The further out, the
    // faster the list scrolls: with rows of 16 pixels, 1 to 15 pixels away gives 500 ms, 16 to 31
    // gives 250, 32 to 47 gives 100, and from 48 on 50.
    const int Distance = Y < 0 ? -Y : Y + 1 - Client.bottom;
    FSign = Y < 0 ? -1 : 1;
    const int Step = std::min(3, FItemHeight > 0 ? Distance / FItemHeight : 3);
    static const UINT Intervals[] = {500, 250, 100, 50};
    // While the pointer stays in the same band the running timer is left untouched, so a stream of
    // mouse moves does not set it up again each time.
    if (FScrollTimer->GetEnabled() && FScrollTimer->GetInterval() == Intervals[Step]) return;
    FScrollTimer->SetInterval(Intervals[Step]);
    FScrollTimer->SetEnabled(true);
}

void TMonthListBox::ScrollTimerTick(TObject*)
{
    int TopYear = 0, Month = 0, BottomYear = 0;
    // Both calls ask for the rows as they would be after the shift: row FSign becomes the new top
    // and row FItems - 1 + FSign the new bottom. At the ends of the calendar the tick does
    // nothing, though the timer runs on until the pointer moves back or the list closes.
    GetRowMonth(FSign, TopYear, Month);
    GetRowMonth(FItems - 1 + FSign, BottomYear, Month);
    if ((FSign < 0 && TopYear >= 100) || (FSign > 0 && BottomYear <= 9999)) {
        FTopOffset += FSign;
        Invalidate();
    }
}

void TMonthListBox::InvalidateRow(int Row)
{
    // A negative row means no highlight. Rows start one pixel down, inside the frame, as they do
    // in Paint.
    if (Row < 0 || !HandleAllocated()) return;
    const TRect R{1, 1 + Row * FItemHeight, GetClientWidth() - 1, 1 + (Row + 1) * FItemHeight};
    ::InvalidateRect(GetHandle(), &R, FALSE);
}

void TMonthListBox::SetItemIndex(int Index)
{
    if (!HandleAllocated() || Index == FItemIndex) return;
    // A row whose year is not shown cannot be highlighted and counts as none. That may turn Index
    // into the value already held, hence the second comparison below.
    if (Index >= 0) {
        int Year = 0, Month = 0;
        GetRowMonth(Index, Year, Month);
        if (!YearShown(Year)) Index = -1;
    }
    if (Index == FItemIndex) return;
    // The old row and the new one are both marked for repainting, one on each side of the
    // assignment, so the highlight moves without redrawing the whole list.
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
    // Each row is filled before its year is tested, so rows past the ends of the calendar come out
    // blank and keep no stale text from before a scroll.
    for (int Row = 0; Row < FItems; ++Row) {
        TRect R{1, 1 + Row * FItemHeight, Client.right - 1, 1 + (Row + 1) * FItemHeight};
        const bool Highlighted = Row == FItemIndex;
        // The highlight swaps the text and background colours.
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

namespace {

// The clock's face and its time: a clock is made by its calendar and sized
// and placed there, so nothing else of a control is its own to keep.
void PublishClock()
{
    using C = TcxClock;
    // The two colour defaults repeat what the constructor sets, so they have to be changed
    // together.
    PublishControlDefault<C>("Color", clWindow);
    PublishOrd<C>("MinuteDotColor", &C::GetMinuteDotColor, &C::SetMinuteDotColor, clWindow);
    PublishFloat<C>("Time", &C::GetTime, &C::SetTime, 0.0);
    UnpublishControlProps<C>({"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter",
                              "BevelWidth", "BiDiMode", "Caption", "Constraints", "DockSite", "DragKind",
                              "DragMode", "Enabled", "Font", "Hint", "ParentBiDiMode", "ParentColor", "ParentFont",
                              "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "UseDockManager", "Visible"});
}

}  // namespace

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner)
{
    // The static's initialiser registers the properties once, when the first clock is made; the
    // comma expression merely gives it a value.
    static const bool published = (PublishClock(), true);
    (void)published;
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
    // The day is dropped and the time of day kept: 45000.75 is stored as 0.75, which is 18:00.
    // Setting the same time on another day therefore causes no repaint.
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
        // Twelve marks, one for each five minutes. The cosine and sine start at three o'clock,
        // which does not matter here because the marks go all the way round.
        const double A = I * TwoPi / 60;
        const int X = static_cast<int>(std::lround(std::cos(A) * RX + CX));
        const int Y = static_cast<int>(std::lround(std::sin(A) * RY + CY));
        for (int DY = -1; DY <= 1; ++DY)
            for (int DX = -1; DX <= 1; ++DX) {
                // Each mark is three pixels square: a teal centre, three light pixels at the upper
                // left and five dark ones on the other sides, which makes it look raised.
                TColor C = clBtnText;
                if (DX == 0 && DY == 0)
                    C = clTeal;
                else if ((DX == -1 && DY < 1) || (DY == -1 && DX < 1))
                    C = clAqua;
                Canvas->SetPixel(X + DX, Y + DY, C);
            }
        // Right and bottom are exclusive, so this covers exactly the nine pixels. Without it the
        // background fill below would wipe the marks out.
        GetCxCanvas()->ExcludeClipRect(TRect{X - 1, Y - 1, X + 2, Y + 2});
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(GetClientRect());

    int H = 0, M = 0, S = 0, MS = 0;
    DecodeTime(FTime, H, M, S, MS);
    Canvas->GetPen()->SetColor(clTeal);
    Canvas->GetBrush()->SetColor(clTeal);
    // The hour hand counts seconds of a twelve-hour turn, less the three hours by which angle 0
    // lies past twelve. At 6:00 that is 21600 - 10800 = 10800 of 43200, a quarter turn clockwise
    // from the right, so the hand points down. Minutes and seconds are included, so it creeps
    // between the marks.
    DrawHand(Canvas, CX, CY, RX, RY, (H % 12 * 3600 + M * 60 + S - 10800) * TwoPi / 43200, 0.75, 0.15, 4.5);
    // The same in an hour's turn: at 30 minutes 1800 - 900 = 900 of 3600, a quarter turn, again
    // straight down.
    DrawHand(Canvas, CX, CY, RX, RY, (M * 60 + S - 900) * TwoPi / 3600, 0.85, 0.2, 3.5);
    // The second hand is a thin line drawn last, over the other two. At 45 seconds it has made
    // half a turn from the right and points left.
    const double A = (S - 15) * TwoPi / 60;
    Canvas->GetPen()->SetColor(clRed);
    Canvas->MoveTo(CX, CY);
    Canvas->LineTo(static_cast<int>(std::lround(CX + 0.9 * RX * std::cos(A))),
                   static_cast<int>(std::lround(CY + 0.9 * RY * std::sin(A))));
}

// ---- the month calendar ---------------------------------------------------------------------

namespace {

// The program's locale is Simplified Chinese: a font that asks for the
// default character set gets that one.
constexpr BYTE SystemDefaultCharset = GB2312_CHARSET;
constexpr int HeaderItemPart = 1, HeaderItemNormal = 1;
// The reasons a calendar closes its popup with.
constexpr int CloseByToggle = 2, CloseByCancel = 3, CloseByAccept = 4;

// A short day name shrunk to one character: the Chinese character sets take
// the last ("星期一" → "一"), the others the first.
String DayNameLetter(const String& Name, BYTE Charset)
{
    // A font with the default character set is treated as having the program's own, so it takes
    // the last character as well.
    if (Charset == DEFAULT_CHARSET) Charset = SystemDefaultCharset;
    // The name is cut by code points, so a character that takes several units in the string is
    // never split. An empty name gives an empty text.
    const std::u32string Wide = ToCodePoints(Name);
    if (Wide.empty()) return String();
    const bool Last = Charset == 134 || Charset == 136 || Charset == 178;
    return FromCodePoints(std::u32string(1, Last ? Wide.back() : Wide.front()));
}

}  // namespace

// The pointer's place at this moment, for callers that are handed no coordinates: the arrow timer,
// hot tracking and the double click.
TPoint TcxCustomCalendar::CursorInClient()
{
    POINT P{};
    ::GetCursorPos(&P);
    return ScreenToClient(P);
}

// Year and month are tested before DaysInMonthOf is asked, so it is never called with a month such
// as 13. 29 February 2023 gives cxInvalidDate. Callers pass the result straight to SetFirstDate or
// SetSelectDate, which ignore whatever IsDateInRange refuses.
TDateTime SafeEncodeDate(int Year, int Month, int Day)
{
    if (Year < cxMinYear || Year > cxMaxYear || Month < 1 || Month > 12 || Day < 1 ||
        Day > DaysInMonthOf(Year, Month))
        return cxInvalidDate;
    return EncodeDate(Year, Month, Day);
}

// No date counts as in range, because clearing the selection is a legal choice. Code that needs a
// real day, such as SetFirstDate, has to test for cxNullDate as well.
bool IsDateInRange(TDateTime Date)
{
    return Date == cxNullDate || (Date >= EncodeDate(cxMinYear, 1, 1) && Date <= cxMaxDateTime);
}

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner)
{
    ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    FSelectDate = ::Date();
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FSelectDate, Year, Month, Day);
    // FFirstDate holds the first day of the month on view, without a time; cell dates and month
    // stepping build on that.
    FFirstDate = EncodeDate(Year, Month, 1);
    SetBounds(GetLeft(), GetTop(), 20, 20);
    FArrowTimer = std::make_unique<TcxTimer>(nullptr);
    FArrowTimer->SetEnabled(false);
    FArrowTimer->SetInterval(200);
    FArrowTimer->SetOnTimer([this](TObject* Sender) { ArrowTimerTick(Sender); });
    FMonthList = std::make_unique<TMonthListBox>(this);
    SetKeys(TcxControlKeys{ckAll, ckArrows, ckChars, ckTab});
    // The buttons must exist before SetKind and SetDateButtons, which lead to code that reads
    // FButtons.
    CreateButtons();
    // Starting from the other kind makes the SetKind call below see a change; otherwise it would
    // return at once and leave the click styles unset.
    FKind = ckDateTime;
    SetKind(ckDate);
    SetDateButtons(TDateButtons{btnClear, btnToday});
}

TcxCustomCalendar::~TcxCustomCalendar()
{
    // The timer's handler and the month list both point back at this calendar, so they go first,
    // while it is still whole.
    FArrowTimer.reset();
    FMonthList.reset();
}

void TcxCustomCalendar::CreateButtons()
{
    struct ButtonInfo {
        TCalendarButton Kind;
        const char* Caption;
        int TabOrder;
    };
    static const ButtonInfo Infos[] = {
        {btnToday, "今天", 1}, {btnNow, "现在", 2}, {btnClear, "清除", 3}, {btnOk, "确定", 4}};
    for (const ButtonInfo& Info : Infos) {
        // The calendar owns the buttons as components. They get their parent in InitControl.
        auto* Button = new TcxButton(this);
        Button->UseSystemPaint = false;
        Button->SetCaption(GetLocalizedString(Info.Caption));
        Button->SetTabOrder(Info.TabOrder);
        // The tag is what a click does: 0 clear, 1 now, 2 today, 3 OK.
        Button->Tag = Info.Kind;
        Button->SetDefault(Info.Kind == btnOk);
        Button->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
        FButtons[Info.Kind] = Button;
    }
    FClock = new TcxClock(this);
    FClock->SetTabStop(false);
}

void TcxCustomCalendar::InitControl()
{
    TcxControl::InitControl();
    for (TcxButton* Button : FButtons) Button->SetParent(this);
    FClock->SetParent(this);
    // Runs the full layout now that the children have a parent. The FullRefresh calls made while
    // there was no window handle returned without measuring.
    FontChanged();
}

void TcxCustomCalendar::FontChanged()
{
    TcxControl::FontChanged();
    FullRefresh();
}

TcxLookAndFeelPainterClass TcxCustomCalendar::GetCalendarPainter() const
{
    // The look is taken from the OK button, so the calendar and its buttons change style together.
    // The buttons must therefore exist before this is called.
    return FButtons[btnOk]->GetLookAndFeel()->GetPainter();
}

bool TcxCustomCalendar::IsOffice11() const
{
    return dynamic_cast<const TcxOffice11LookAndFeelPainter*>(GetCalendarPainter()) != nullptr;
}

bool TcxCustomCalendar::IsXP() const
{
    return dynamic_cast<const TcxWinXPLookAndFeelPainter*>(GetCalendarPainter()) != nullptr;
}

bool TcxCustomCalendar::NeedsEraseBackground()
{
    return FButtons[btnToday]->GetLookAndFeel()->GetNativeStyle() && IsThemeClassAvailable(thcButton);
}

void TcxCustomCalendar::SetArrowsForYear(bool Value)
{
    if (FArrowsForYear == Value) return;
    FArrowsForYear = Value;
    FullRefresh();
}

void TcxCustomCalendar::SetFlat(bool Value)
{
    if (FFlat == Value) return;
    FFlat = Value;
    FullRefresh();
}

void TcxCustomCalendar::SetDateButtons(TDateButtons Value)
{
    // OK is not part of the choice. LayoutControls shows it in the date-time calendar and also
    // holds Now back in the plain date calendar.
    FDateButtons = Value;
    FButtons[btnClear]->SetVisible(Value.Contains(btnClear));
    FButtons[btnNow]->SetVisible(Value.Contains(btnNow));
    FButtons[btnToday]->SetVisible(Value.Contains(btnToday));
    FullRefresh();
}

void TcxCustomCalendar::SetKind(TcxCalendarKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    // Double clicks matter in the date-time calendar, where DblClick accepts a day. The date
    // calendar accepts on the first release in MouseUp and needs neither style.
    if (Value == ckDateTime)
        ControlStyle += csClickEvents, ControlStyle += csDoubleClicks;
    else
        ControlStyle -= csClickEvents, ControlStyle -= csDoubleClicks;
    FullRefresh();
}

int TcxCustomCalendar::GetFontSize() const
{
    return GetFont()->GetSize();
}

TPoint TcxCustomCalendar::GetMargins() const
{
    const int M = MulDiv(GetFontSize(), 3, 4);
    return Point(M, M);
}

int TcxCustomCalendar::GetTimeAreaGap() const
{
    return GetFontSize() / 2;
}

TRect TcxCustomCalendar::GetContentOffset() const
{
    // The rectangle holds four insets, not a place: two pixels at the left, top and right for the
    // frame PaintHeader draws in this style.
    if (FKind == ckDate && IsOffice11()) return TRect{2, 2, 2, 0};
    return TRect{0, 0, 0, 0};
}

bool TcxCustomCalendar::HasButtonStrip() const
{
    // Now is left out of the test because the date calendar does not show it.
    return FKind == ckDateTime || FDateButtons.Contains(btnToday) || FDateButtons.Contains(btnClear);
}

// Rebuilds all that depends on font, kind, style and buttons. The order matters: text metrics
// first, then GetSize, which uses them and sets the month width and clock size, then the bounds,
// then the child controls and rectangles, which read all of these. Without a window handle there
// is nothing to measure with, so it returns.
void TcxCustomCalendar::FullRefresh()
{
    if (!HandleAllocated()) return;
    const bool DateTime = FKind == ckDateTime;
    // In the date-time calendar Tab walks the buttons; in the date calendar
    // the editor gets it.
    for (TcxButton* Button : FButtons) Button->SetTabStop(DateTime);
    TcxControlKeys Keys = GetKeys();
    if (DateTime)
        Keys -= ckTab;
    else
        Keys += ckTab;
    SetKeys(Keys);

    TcxCanvas* Canvas = GetActiveCanvas();
    Canvas->SetFont(GetFont());
    const int Zero = Canvas->TextWidth("0"), ZeroHeight = Canvas->TextHeight("0");
    // A column is three digits wide, which leaves a gap beside a two-digit day.
    FColWidth = 3 * Zero;
    FSideIndent = 2 * Zero;
    FRowHeight = ZeroHeight + 2;
    FHeaderHeight = ZeroHeight + 5 - (FKind == ckDate && IsOffice11() ? 1 : 0);
    FDayNamesHeight = FRowHeight + 1;

    int Widest = 0;
    // All buttons share the width of the widest caption, counting just those shown in this kind,
    // so a hidden long caption does not widen the others.
    auto Measure = [&](TCalendarButton B, bool Shown) {
        if (Shown) Widest = std::max(Widest, Canvas->TextWidth(FButtons[B]->GetCaption()));
    };
    Measure(btnToday, FDateButtons.Contains(btnToday));
    Measure(btnNow, DateTime && FDateButtons.Contains(btnNow));
    Measure(btnClear, FDateButtons.Contains(btnClear));
    Measure(btnOk, DateTime);
    FButtonWidth = Widest + FColWidth;
    FButtonsOffset = GetFontSize() / 2;
    const int WgHeight = Canvas->TextHeight("Wg");
    FButtonHeight = MulDiv(WgHeight, 20, 13) + 1;
    if (DateTime) {
        const int E = MulDiv(GetFontSize(), 5, 4);
        // One pixel is for the line Paint draws over the strip, and an odd gap is rounded up to an
        // even one. With font size 8 and a text height of 13 the gap is 10 and the button 21,
        // giving 10 + 1 + 0 + 21 = 32.
        FButtonsAreaHeight = E + 1 + (E % 2 != 0 ? 1 : 0) + FButtonHeight;
    } else {
        FButtonsAreaHeight = MulDiv(GetFontSize(), 3, 4) + MulDiv(WgHeight, 20, 13) + FButtonsOffset;
    }
    const TSize Size = GetSize();
    SetBounds(GetLeft(), GetTop(), Size.cx, Size.cy);
    LayoutControls();
    CalculateRects();
    Invalidate();
}

// Besides answering the size, this sets FMonthWidth and, for the date-time kind, FClockSize, which
// LayoutControls and CalculateRects rely on. Example for a plain date calendar with a button
// strip: digits 6 by 13 and font size 8 give rows of 15, a header of 18 and a strip of 30, so 16 +
// 90 + 18 + 1 + 30 + 1 = 156 high and 2 * 12 + 7 * 18 = 150 wide.
TSize TcxCustomCalendar::GetSize()
{
    int Height = FDayNamesHeight + 6 * FRowHeight + FHeaderHeight + 1;
    if (HasButtonStrip()) Height += FButtonsAreaHeight;
    if (FKind == ckDateTime)
        Height += GetMargins().y + FHeaderHeight + GetTimeAreaGap();
    else
        Height += 1;
    if (FKind == ckDate && IsOffice11()) Height += 2;
    FMonthWidth = 2 * FSideIndent + 7 * FColWidth;
    int Width = FMonthWidth;
    if (FKind == ckDateTime) {
        // No time editor stands under the clock: the clock takes its height.
        const int G = GetButtonsAreaHeightPart();
        // The clock is square, with its side taken from the height left between header and
        // buttons; the width then grows by that much. It never goes below zero.
        FClockSize = std::max(0, Height - (FHeaderHeight + GetMargins().y + FButtonsAreaHeight + 3 * G));
        Width += 2 * GetMargins().x + FColWidth + 2 * G + FClockSize;
    }
    return TSize{Width, Height};
}

bool TcxCustomCalendar::CanResize(int& NewWidth, int& NewHeight)
{
    // Until the metrics exist the base class decides. After that a requested size is replaced by
    // the computed one, so the calendar always fits its content.
    if (!HandleAllocated() || FColWidth == 0) return TcxControl::CanResize(NewWidth, NewHeight);
    const TSize Size = GetSize();
    NewWidth = Size.cx;
    NewHeight = Size.cy;
    return true;
}

// Rectangles are worked out as if the month stood at the top left corner; the date-time kind then
// moves them below its bar. It needs the final bounds and FMonthWidth, so it runs after SetBounds.
void TcxCustomCalendar::CalculateRects()
{
    const TRect Offset = GetContentOffset();
    // A is the width of the border the arrows stay clear of: none in a flat date calendar, one
    // pixel elsewhere.
    const int A = FKind == ckDateTime ? 1 : (FFlat ? 0 : 1);
    const int Top = Offset.top + A, Bottom = FHeaderHeight + Offset.top - 1;
    FArrowRects[0] = TRect{Offset.left + A, Top, Offset.left + A + FColWidth - 2, Bottom};
    const TRect RightArrow{FMonthWidth - FColWidth - A - Offset.right + 2, Top, FMonthWidth - A - Offset.right,
                           Bottom};
    if (FArrowsForYear) {
        TcxCanvas* Canvas = GetActiveCanvas();
        Canvas->SetFont(GetFont());
        int Longest = 0;
        for (const String& Name : FormatSettings().LongMonthNames) Longest = std::max(Longest, Canvas->TextWidth(Name));
        const int YearWidth = Canvas->TextWidth("9999");
        // Spare is the width left after both texts and four arrows of FColWidth - 2 each. It is
        // shared in proportion to the texts: with a width of 150, A of 1, columns of 18, a longest
        // month of 54 and a year of 24, Spare is 6; the month gets 54 * 6 / 78 = 4 and the year
        // the other 2. Measuring the longest month name keeps the arrows still when the month
        // changes.
        const int Spare = FMonthWidth - 2 * A - Offset.left - Offset.right - Longest - YearWidth - 4 * FColWidth + 8;
        FArrowRects[3] = RightArrow;
        const int Left1 = FArrowRects[0].right + Longest + Longest * Spare / std::max(1, Longest + YearWidth);
        FArrowRects[1] = TRect{Left1, Top, Left1 + FColWidth - 2, Bottom};
        FArrowRects[2] = TRect{FArrowRects[1].right, Top, FArrowRects[1].right + FColWidth - 2, Bottom};
        FMonthTextRect = TRect{FArrowRects[0].right, Offset.top, FArrowRects[1].left, Offset.top + FHeaderHeight};
        FYearTextRect = TRect{FArrowRects[2].right, Offset.top, FArrowRects[3].left, Offset.top + FHeaderHeight};
    } else {
        FArrowRects[1] = RightArrow;
        // Empty rectangles contain no point, so the missing year text and arrows can never be hit.
        FArrowRects[2] = FArrowRects[3] = TRect{0, 0, 0, 0};
        FMonthTextRect = TRect{FArrowRects[0].right, Offset.top, FArrowRects[1].left, Offset.top + FHeaderHeight};
        FYearTextRect = TRect{0, 0, 0, 0};
    }
    FHeaderRect = TRect{0, FMonthTextRect.top, FMonthWidth, FMonthTextRect.bottom};
    // The day area starts one pixel below the header and holds the name row and six weeks, which
    // are 42 cells in any month.
    FDaysRect = TRect{0, FHeaderRect.bottom + 1, FMonthWidth,
                      FHeaderRect.bottom + 1 + FDayNamesHeight + 6 * FRowHeight + 1};
    FDateTimeBarRect = TRect{0, 0, 0, 0};
    if (FKind == ckDateTime) {
        FDateTimeBarRect = TRect{0, 0, GetWidth(), FHeaderHeight};
        if (IsOffice11()) FDateTimeBarRect = TRect{2, 2, GetWidth() - 2, FHeaderHeight};
        const TPoint M = GetMargins();
        const int DX = M.x, DY = M.y + FDateTimeBarRect.bottom;
        // Unused rectangles stay at zero; the others move together, so their places relative to
        // each other hold.
        for (TRect* R : {&FArrowRects[0], &FArrowRects[1], &FArrowRects[2], &FArrowRects[3], &FMonthTextRect,
                         &FYearTextRect, &FHeaderRect, &FDaysRect})
            if (!IsRectEmpty(R)) OffsetRect(R, DX, DY);
    }
}

void TcxCustomCalendar::LayoutControls()
{
    if (!HandleAllocated()) return;
    const bool DateTime = FKind == ckDateTime;
    FButtons[btnClear]->SetVisible(FDateButtons.Contains(btnClear));
    FButtons[btnNow]->SetVisible(DateTime && FDateButtons.Contains(btnNow));
    FButtons[btnOk]->SetVisible(DateTime);
    FButtons[btnToday]->SetVisible(FDateButtons.Contains(btnToday));
    FClock->SetVisible(DateTime);
    if (DateTime) {
        std::vector<TcxButton*> Shown;
        for (TCalendarButton B : {btnToday, btnNow, btnClear, btnOk})
            if (FButtons[B]->GetVisible()) Shown.push_back(FButtons[B]);
        const int D = MulDiv(GetFontSize(), 5, 4);
        const int Y = GetHeight() - FButtonsAreaHeight + 1 + GetButtonsAreaHeightPart();
        // The last button shown is OK, set against the right edge. With two buttons the other
        // stands just left of it; with more, the rest line up from the left. With D of 10 and a
        // width of 60 they start at 10, 81 and so on.
        const int LastX = GetWidth() - D - FButtonWidth - 1;
        for (size_t I = 0; I < Shown.size(); ++I) {
            int X = LastX;
            if (I + 1 < Shown.size())
                X = Shown.size() == 2 ? LastX - D - FButtonWidth - 1 : D + static_cast<int>(I) * (FButtonWidth + D + 1);
            Shown[I]->SetBounds(X, Y, FButtonWidth + 1, FButtonHeight);
        }
        const int G = GetButtonsAreaHeightPart();
        const TPoint M = GetMargins();
        FClock->SetBounds(GetWidth() - M.x - G - FClockSize, M.y + FHeaderHeight + G, FClockSize, FClockSize);
        return;
    }
    const int Y = GetClientHeight() + FButtonsOffset - FButtonsAreaHeight;
    // Spreads the buttons with equal gaps. With a month width of 150 and buttons of 50, both shown
    // leave (150 - 100) / 3 = 16, so Today starts at 16 and Clear at 150 - 50 - 16 = 84. One alone
    // gets (150 - 50) / 2 = 50 and stands in the middle.
    const int T = FDateButtons.Contains(btnToday) ? 1 : 0, C = FDateButtons.Contains(btnClear) ? 1 : 0;
    FButtons[btnToday]->SetBounds((FMonthWidth - FButtonWidth * (1 + C)) / (2 + C), Y, FButtonWidth + 1,
                                  FButtonHeight);
    FButtons[btnClear]->SetBounds(FMonthWidth - FButtonWidth - (FMonthWidth - FButtonWidth * (1 + T)) / (2 + T), Y,
                                  FButtonWidth + 1, FButtonHeight);
}

TDateTime TcxCustomCalendar::GetCellDate(int Column, int Row)
{
    // Offset is how many days the 1st lies after the start of its week. If weeks start on Monday
    // and the 1st is a Wednesday it is 2, so column 0 of row 0 is the Monday before and column 2
    // is the 1st.
    const int Offset = DayOfWeekOffset(FFirstDate);
    TDateTime Result = FFirstDate - Offset + 7 * Row + Column;
    // A month that begins on the first weekday shows the week before it too,
    // except where that week would lie before 1 January 100.
    if (Offset == 0 && EncodeDate(cxMinYear, 1, 1) < FFirstDate) Result -= 7;
    return Result;
}

TDateTime TcxCustomCalendar::GetLastDate()
{
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FFirstDate, Year, Month, Day);
    return EncodeDate(Year, Month, DaysInMonthOf(Year, Month));
}

TDateTime TcxCustomCalendar::GetFirstVisibleDate()
{
    const int Offset = DayOfWeekOffset(FFirstDate);
    return Offset == 0 ? FFirstDate - 7 : FFirstDate - Offset;
}

TDateTime TcxCustomCalendar::GetLastVisibleDate()
{
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FFirstDate, Year, Month, Day);
    const int Offset = DayOfWeekOffset(FFirstDate);
    // The grid has 42 cells: after the leading days and the month itself, the rest belongs to the
    // next month. With 30 days and an offset of 2 it ends 42 - 30 - 2 = 10 days after the last. An
    // offset of 0 puts a whole week in front, which takes seven days off the end.
    TDateTime Result = GetLastDate() + 42 - DaysInMonthOf(Year, Month) - Offset;
    if (Offset == 0) Result -= 7;
    return Result;
}

TRect TcxCustomCalendar::GetCellAreaRect() const
{
    const int Top = FDaysRect.top + FDayNamesHeight;
    return TRect{FDaysRect.left + FSideIndent, Top, FDaysRect.right - FSideIndent, Top + 6 * FRowHeight};
}

TRect TcxCustomCalendar::GetCellRect(int Column, int Row) const
{
    const TRect Area = GetCellAreaRect();
    const int Left = Area.left + Column * FColWidth, Top = Area.top + Row * FRowHeight;
    return TRect{Left, Top, Left + FColWidth, Top + FRowHeight};
}

TDateTime TcxCustomCalendar::GetDateAtPoint(const TPoint& P)
{
    const TRect Client = GetClientRect();
    const TRect Area = GetCellAreaRect();
    // The size test avoids dividing by zero before the first layout. PtInRect leaves out the right
    // and bottom edges, so the quotients stay within seven columns and six rows. Days of the
    // neighbouring months in the grid count as hits too.
    if (FColWidth <= 0 || FRowHeight <= 0 || !PtInRect(&Client, P) || !PtInRect(&Area, P)) return cxNullDate;
    return GetCellDate((P.x - Area.left) / FColWidth, (P.y - Area.top) / FRowHeight);
}

void TcxCustomCalendar::SetFirstDate(TDateTime Value)
{
    // Takes any day and shows its month: the 17th goes back 16 days to the 1st. No date has no
    // month to show, so it is refused here although IsDateInRange lets it pass.
    if (!IsDateInRange(Value) || Value == cxNullDate) return;
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(Value, Year, Month, Day);
    const TDateTime First = DateTimeTrunc(Value) - (Day - 1);
    if (First == FFirstDate) return;
    FFirstDate = First;
    Invalidate();
}

void TcxCustomCalendar::SetSelectDate(TDateTime Value)
{
    InternalSetSelectDate(true, Value);
}

void TcxCustomCalendar::InternalSetSelectDate(bool Repositioning, TDateTime Value)
{
    // No date is accepted and clears the selection, leaving the month on view as it was. With
    // Repositioning false the grid also stays put, which keeps the days from shifting under the
    // pointer during a drag.
    if (Value == FSelectDate || !IsDateInRange(Value)) return;
    FSelectDate = Value;
    if (Repositioning && Value != cxNullDate) SetFirstDate(DateTimeTrunc(Value));
    if (!HandleAllocated()) return;
    // In the date calendar a choice that does not move the month changes the cells alone. The
    // date-time kind also shows the choice in its bar, so it is redrawn whole.
    if (Repositioning || FKind == ckDateTime) {
        Invalidate();
    } else {
        TRect R = FDaysRect;
        R.top += FDayNamesHeight;
        InvalidateRect(R, false);
    }
}

void TcxCustomCalendar::ScrollMonth(int Arrow)
{
    // Arrow is the index in FArrowRects: 0 and 1 step a month back and forward, 2 and 3 a year.
    // Stepping past the first or last year gives an invalid date, which SetFirstDate ignores, so
    // the view stops at the ends.
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FFirstDate, Year, Month, Day);
    switch (Arrow) {
    case 0: DecYearMonth(Year, Month); break;
    case 1: IncYearMonth(Year, Month); break;
    case 2: --Year; break;
    default: ++Year; break;
    }
    SetFirstDate(SafeEncodeDate(Year, Month, 1));
}

void TcxCustomCalendar::HidePopup(TObject*, int)
{
    // Both timers stop first, so neither can scroll a calendar that is being put away.
    FArrowTimer->SetEnabled(false);
    FMonthList->GetScrollTimer()->SetEnabled(false);
    if (IsMonthListShowing()) FMonthList->ClosePopup();
}

bool TcxCustomCalendar::IsMonthListShowing() const
{
    return FMonthList && FMonthList->GetVisible();
}

void TcxCustomCalendar::DoDateTimeChanged()
{
    if (OnDateTimeChanged) OnDateTimeChanged(this);
}

TDateTime TcxCustomCalendar::GetTimeOfDay() const
{
    return FClock->GetTime();
}

void TcxCustomCalendar::ButtonClick(TObject* Sender)
{
    TDateTime Value = cxNullDate;
    switch (static_cast<TControl*>(Sender)->Tag) {
    case btnClear: Value = cxNullDate; break;
    case btnNow: Value = Now(); break;
    // Today keeps the time shown on the clock. TDateTime counts the time of day away from zero, so
    // before its day zero the fraction is subtracted: day -2 at 06:00 is -2.25. DateSign supplies
    // the sign.
    case btnToday: Value = ::Date() + DateSign(::Date()) * GetTimeOfDay(); break;
    default: Value = FSelectDate + DateSign(FSelectDate) * GetTimeOfDay(); break;
    }
    FClock->SetTime(Value == cxNullDate ? 0 : DateTimeFrac(Value));
    SetSelectDate(Value);
    // Here listeners are told before the popup is hidden; MouseUp and DblClick hide it first.
    // Handlers should not count on either order.
    DoDateTimeChanged();
    HidePopup(this, CloseByAccept);
}

void TcxCustomCalendar::ArrowTimerTick(TObject*)
{
    // The pointer is read afresh at each tick. Sliding off the arrow pauses the scrolling and
    // coming back resumes it; the timer itself runs until MouseUp or HidePopup.
    const TPoint P = CursorInClient();
    for (int I = 0; I < GetArrowCount(); ++I)
        if (PtInRect(&FArrowRects[I], P)) ScrollMonth(I);
}

TRect TcxCustomCalendar::GetMonthTextScreenRect()
{
    const TPoint TopLeft = ClientToScreen(Point(FMonthTextRect.left, FMonthTextRect.top));
    return Bounds(TopLeft.x, TopLeft.y, FMonthTextRect.Width(), FMonthTextRect.Height());
}

void TcxCustomCalendar::CheckHotTrack()
{
    int Area = 0;
    // Nothing is highlighted while the month list is open or a control holds the mouse, so a drag
    // across the header does not light it up.
    if (!IsMonthListShowing() && GetCaptureControl() == nullptr && HandleAllocated()) {
        const TPoint P = CursorInClient();
        if (PtInRect(&FMonthTextRect, P))
            Area = 1;
        else if (PtInRect(&FYearTextRect, P))
            Area = 2;
    }
    SetHotArea(Area);
}

void TcxCustomCalendar::SetHotArea(int Value)
{
    if (FHotArea == Value) return;
    auto TextRect = [this](int Area) { return Area == 1 ? FMonthTextRect : FYearTextRect; };
    // The text left and the text entered are both redrawn. The cursor is saved when going from no
    // area to one and restored on the way back to none, so moving from month to year does not
    // overwrite the saved one.
    if (FHotArea != 0) InvalidateRect(TextRect(FHotArea), false);
    if (FHotArea == 0) FSavedCursor = Screen->GetCursor();
    FHotArea = Value;
    if (FHotArea != 0)
        InvalidateRect(TextRect(FHotArea), false);
    else
        Screen->SetCursor(FSavedCursor);
}

// ---- the calendar's mouse and keys ----

void TcxCustomCalendar::MouseEnter(TControl* AControl)
{
    TcxControl::MouseEnter(AControl);
    CheckHotTrack();
}

void TcxCustomCalendar::MouseLeave(TControl* AControl)
{
    TcxControl::MouseLeave(AControl);
    CheckHotTrack();
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    CheckHotTrack();
    const TPoint P = Point(X, Y);
    // Days are tried first, then the arrows, then the month text. Pressing a day selects it
    // without telling listeners; that waits for the release.
    const TDateTime Date = GetDateAtPoint(P);
    if (Date != cxNullDate) {
        InternalSetSelectDate(false, Date);
        return;
    }
    for (int I = 0; I < GetArrowCount(); ++I)
        if (PtInRect(&FArrowRects[I], P)) {
            // One step happens at once and the timer repeats it while the button is held. A
            // running timer is also how MouseMove and MouseUp know that an arrow was pressed.
            ScrollMonth(I);
            FArrowTimer->SetEnabled(true);
            return;
        }
    const int A = FKind == ckDateTime ? 1 : (FFlat ? 0 : 1);
    TRect MonthText = FMonthTextRect;
    MonthText.top += A;
    MonthText.bottom -= 1;
    if (PtInRect(&MonthText, P)) FMonthList->Popup(this);
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    CheckHotTrack();
    // During an arrow press the pointer may slide over the days without selecting them.
    if (FArrowTimer->GetEnabled()) return;
    if (Shift.Contains(ssLeft)) {
        const TDateTime Date = GetDateAtPoint(Point(X, Y));
        if (Date != cxNullDate) InternalSetSelectDate(false, Date);
    }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseUp(Button, Shift, X, Y);
    // The release of an arrow just ends the scrolling; it must not accept a date or close the
    // popup.
    if (FArrowTimer->GetEnabled()) {
        FArrowTimer->SetEnabled(false);
        return;
    }
    const TPoint P = Point(X, Y);
    if (FKind == ckDate) {
        const TRect Client = GetClientRect();
        // The header texts are left out because a press there opens the month list. A release
        // elsewhere inside the calendar closes the popup.
        if (PtInRect(&Client, P) && !PtInRect(&FMonthTextRect, P) && !PtInRect(&FYearTextRect, P)) {
            // Settled before HidePopup, which can close the month list and so change the month;
            // the same point could then stand for another day.
            const bool OnDay = GetDateAtPoint(P) != cxNullDate;
            HidePopup(this, CloseByAccept);
            if (OnDay) DoDateTimeChanged();
        }
    } else if (FSelectDate != cxNullDate) {
        // A drag may have ended on a day of a neighbouring month. Its month is brought into view
        // now that the button is up and the grid may move.
        SetFirstDate(DateTimeTrunc(FSelectDate));
    }
}

void TcxCustomCalendar::DblClick()
{
    TcxControl::DblClick();
    if (FKind != ckDateTime) return;
    const TDateTime Date = GetDateAtPoint(CursorInClient());
    if (Date == cxNullDate) return;
    // Unlike the press, this also moves the view to the month of the day. A double click off the
    // days does nothing.
    SetSelectDate(Date);
    HidePopup(this, CloseByAccept);
    DoDateTimeChanged();
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // While the month list is open the wheel is swallowed, so the month behind it does not change.
    if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos) || IsMonthListShowing()) return true;
    const TPoint P = ScreenToClient(MousePos);
    const bool OverYear = PtInRect(&FYearTextRect, P);
    // The wheel works over the header texts alone; elsewhere the answer is false and the message
    // stays unhandled. Over the year a delta of -120 gives arrow 2 + 1 = 3, the next year.
    if (!OverYear && !PtInRect(&FMonthTextRect, P)) return false;
    // Away from the user steps back, towards the user forward.
    ScrollMonth((OverYear ? 2 : 0) + (WheelDelta < 0 ? 1 : 0));
    return true;
}

void TcxCustomCalendar::KeyDown(WORD& Key, TShiftState Shift)
{
    const TDateTime Selected = FSelectDate;
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(Selected, Year, Month, Day);
    const bool CtrlAlone = Shift == TShiftState{ssCtrl};
    // Steps by months and keeps the day where it can: from 31 January one month on gives the last
    // day of February. The year is tested before the day is fitted to the month, and a step past
    // the ends becomes an invalid date that SetSelectDate drops.
    auto InMonth = [&](int Delta) {
        int Y = Year, M = Month;
        ChangeYearMonth(Y, M, Delta);
        const bool Valid = Y >= cxMinYear && Y <= cxMaxYear;
        SetSelectDate(Valid ? SafeEncodeDate(Y, M, ClampDay(Y, M, Day)) : cxInvalidDate);
    };
    // Without a selected date there is nothing to move from, so the keys just go on to the base
    // class, as they also do after a move.
    if (Selected != cxNullDate) switch (Key) {
        case VK_PRIOR: InMonth(-1); break;
        case VK_NEXT: InMonth(1); break;
        case VK_END:
            // With Ctrl alone End goes to the last day of the month, otherwise to the end of the
            // week: from a Wednesday in weeks starting on Monday the offset is 2, so 6 - 2 = 4
            // days on is Sunday. Home mirrors this and goes 2 days back to Monday.
            SetSelectDate(CtrlAlone ? SafeEncodeDate(Year, Month, DaysInMonthOf(Year, Month))
                                    : Selected + 6 - DayOfWeekOffset(Selected));
            break;
        case VK_HOME:
            SetSelectDate(CtrlAlone ? SafeEncodeDate(Year, Month, 1) : Selected - DayOfWeekOffset(Selected));
            break;
        case VK_LEFT: SetSelectDate(Selected - 1); break;
        case VK_RIGHT: SetSelectDate(Selected + 1); break;
        case VK_UP:
            // Alt with up or down leaves the date alone, so that the combination can serve another
            // purpose.
            if (Shift != TShiftState{ssAlt}) SetSelectDate(Selected - 7);
            break;
        case VK_DOWN:
            if (Shift != TShiftState{ssAlt}) SetSelectDate(Selected + 7);
            break;
        default: break;
        }
    TcxControl::KeyDown(Key, Shift);
}

// ---- the calendar's painting ----

void TcxCustomCalendar::Paint()
{
    TcxCanvas* Canvas = GetCxCanvas();
    Canvas->SetFont(GetFont());
    if (FKind == ckDateTime) PaintDateTimeBar(Canvas);
    PaintHeader(Canvas);
    PaintDayNames(Canvas);
    PaintCells(Canvas);
    // The line above the buttons was drawn by PaintDayNames; it is cut out here so that the last
    // fill does not cover it.
    if (FKind == ckDate && (FButtons[btnToday]->GetVisible() || FButtons[btnClear]->GetVisible()))
        Canvas->ExcludeClipRect(TRect{FSideIndent, GetClientHeight() - FButtonsAreaHeight - 1,
                                      FMonthWidth - FSideIndent, GetClientHeight() - FButtonsAreaHeight});
    if (FKind == ckDateTime) {
        // The strip gets a one-pixel line on top, then an edge unless flat, then its fill. The
        // whole strip is cut out afterwards, line included.
        TRect Strip{0, GetHeight() - FButtonsAreaHeight, GetWidth(), GetHeight()};
        Canvas->GetBrush()->SetColor(clBtnText);
        Canvas->FillRect(TRect{Strip.left, Strip.top, Strip.right, Strip.top + 1});
        Strip.top += 1;
        if (!FFlat) {
            Canvas->DrawEdge(Strip, false, false);
            InflateRect(&Strip, -1, -1);
        }
        Canvas->GetBrush()->SetColor(GetColor());
        Canvas->FillRect(Strip);
        Canvas->ExcludeClipRect(TRect{0, GetHeight() - FButtonsAreaHeight, GetWidth(), GetHeight()});
        // The line between the month and the clock, from under the day names down to the clock's
        // lower edge.
        const int X = FDaysRect.right + FColWidth / 2;
        Canvas->GetBrush()->SetColor(clBtnShadow);
        Canvas->FillRect(TRect{X, FDaysRect.top + FDayNamesHeight, X + 1, FClock->GetBoundsRect().bottom});
        Canvas->ExcludeClipRect(TRect{X, FDaysRect.top + FDayNamesHeight, X + 1, FClock->GetBoundsRect().bottom});
    }
    // Fills what no part above has claimed. It must come last: earlier it would cause flicker, and
    // anything painted but not cut out is lost here.
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(GetClientRect());
}

void TcxCustomCalendar::PaintDateTimeBar(TcxCanvas* Canvas)
{
    TRect R = FDateTimeBarRect;
    const TColor HeaderColor = IsOffice11() ? GetCalendarPainter()->DefaultCalendarHeaderColor() : clBtnFace;
    if (IsXP()) {
        DrawThemeBackground(OpenThemeClass(thcHeader), Canvas->GetHandle(), HeaderItemPart, HeaderItemNormal, R,
                            nullptr);
    } else {
        if (!IsOffice11()) {
            if (FFlat) {
                Canvas->GetBrush()->SetColor(clBtnText);
                Canvas->FillRect(TRect{R.left, R.bottom - 1, R.right, R.bottom});
                R.bottom -= 1;
            } else {
                Canvas->DrawEdge(R, false, false);
                InflateRect(&R, -1, -1);
            }
        }
        Canvas->GetBrush()->SetColor(HeaderColor);
        Canvas->FillRect(R);
    }
    const TDateTime Shown = FSelectDate + DateSign(FSelectDate) * GetTimeOfDay();
    Canvas->GetFont()->SetColor(clBtnText);
    Canvas->GetBrush()->SetStyle(bsClear);
    // The text is centred in the whole bar, not in R, which the edge or line may have made
    // smaller; otherwise it would shift with the style.
    RECT Text = FDateTimeBarRect;
    DrawText(Canvas->GetHandle(), DateTimeToStr(Shown), &Text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->ExcludeClipRect(FDateTimeBarRect);
}

void TcxCustomCalendar::PaintHeader(TcxCanvas* Canvas)
{
    const bool XP = IsXP(), Office11 = IsOffice11();
    const TColor HeaderColor = Office11 ? GetCalendarPainter()->DefaultCalendarHeaderColor() : clBtnFace;
    if (XP)
        DrawThemeBackground(OpenThemeClass(thcHeader), Canvas->GetHandle(), HeaderItemPart, HeaderItemNormal,
                            FHeaderRect, nullptr);
    for (int I = 0; I < GetArrowCount(); ++I) {
        // The arrows come before the header's own fill and are cut out one by one, so that fill
        // cannot cover them. Even indexes point left and odd ones right, matching ScrollMonth's
        // order.
        TRect R = FArrowRects[I];
        if (!XP) {
            Canvas->GetBrush()->SetColor(HeaderColor);
            Canvas->FillRect(TRect{R.left, R.bottom - 1, R.right, R.bottom});
            if (FFlat && FKind == ckDate) Canvas->FillRect(TRect{R.left, R.top, R.right, R.top + 1});
            R.bottom -= 1;
            if (FFlat && FKind == ckDate && !Office11) R.top += 1;
            Canvas->FillRect(R);
        }
        TPoint Points[3];
        TcxCustomLookAndFeelPainter::CalculateArrowPoints(R, Points, I % 2 == 0 ? arLeft : arRight, false);
        Canvas->GetBrush()->SetColor(clBtnText);
        Canvas->GetPen()->SetColor(clBtnText);
        Canvas->Polygon(Points, 3);
        Canvas->ExcludeClipRect(FArrowRects[I]);
    }
    if (!XP) {
        Canvas->GetBrush()->SetColor(HeaderColor);
        Canvas->FillRect(FHeaderRect);
    }
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FFirstDate, Year, Month, Day);
    const String MonthName = FormatSettings().LongMonthNames[Month - 1];
    // R is passed by value because DrawText takes it by address. Area is the number SetHotArea
    // uses: 1 for the month text, 2 for the year.
    auto DrawHeaderText = [&](const String& Text, TRect R, int Area) {
        Canvas->GetFont()->SetColor(FHotArea == Area ? SystemHotTrackColor() : clBtnText);
        Canvas->GetBrush()->SetStyle(bsClear);
        DrawText(Canvas->GetHandle(), Text, &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        Canvas->GetBrush()->SetStyle(bsSolid);
    };
    if (FArrowsForYear) {
        DrawHeaderText(MonthName, FMonthTextRect, 1);
        DrawHeaderText(IntToStr(Year), FYearTextRect, 2);
    } else {
        // Without year arrows one text carries both month and year and acts as area 1.
        DrawHeaderText(MonthName + " " + IntToStr(Year), FMonthTextRect, 1);
    }
    if (!XP) {
        if (!FFlat) {
            Canvas->DrawEdge(FHeaderRect, false, false);
        } else if (FKind == ckDateTime) {
            Canvas->FrameRect(FHeaderRect, Office11 ? GetColor() : clBtnShadow);
        } else if (Office11) {
            // In this style the header begins two pixels down, so the frame is stretched up to the
            // control's edge to cover that gap.
            TRect R = FHeaderRect;
            R.top -= 2;
            R.bottom += 1;
            Canvas->FrameRect(R, GetColor(), 2);
        } else {
            Canvas->GetBrush()->SetColor(clBtnText);
            Canvas->FillRect(TRect{FHeaderRect.left, FHeaderRect.bottom - 1, FHeaderRect.right, FHeaderRect.bottom});
        }
    }
    Canvas->ExcludeClipRect(FHeaderRect);
}

void TcxCustomCalendar::PaintDayNames(TcxCanvas* Canvas)
{
    const TRect Row{FDaysRect.left, FDaysRect.top, FDaysRect.right, FDaysRect.top + FDayNamesHeight};
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(TRect{Row.left, Row.top, Row.left + 8, Row.bottom});
    Canvas->FillRect(TRect{Row.right - 8, Row.top, Row.right, Row.bottom});
    // Under the names run two lines of one pixel each, dark above light, which look like a groove.
    const int LineY = Row.top + FDayNamesHeight - 2;
    Canvas->GetBrush()->SetColor(clBtnShadow);
    Canvas->FillRect(TRect{FSideIndent, LineY, FMonthWidth - FSideIndent, LineY + 1});
    Canvas->GetBrush()->SetColor(clWindow);
    Canvas->FillRect(TRect{FSideIndent, LineY + 1, FMonthWidth - FSideIndent, LineY + 2});
    if (FKind == ckDate && (FButtons[btnToday]->GetVisible() || FButtons[btnClear]->GetVisible())) {
        const int Y = GetClientHeight() - FButtonsAreaHeight - 1;
        Canvas->GetBrush()->SetColor(clBtnShadow);
        Canvas->FillRect(TRect{FSideIndent, Y, FMonthWidth - FSideIndent, Y + 1});
    }
    TRect Names{Row.left + 8, Row.top, Row.right - 8, LineY};
    Canvas->GetBrush()->SetColor(GetColor());
    Canvas->FillRect(Names);
    const int StartOfWeek = GetFormatController()->FirstWeekDay;
    Canvas->GetFont()->SetColor(clBtnText);
    Canvas->GetBrush()->SetStyle(bsClear);
    for (int C = 0; C < 7; ++C) {
        // The names are stored from Sunday at index 0, and the modulo wraps the week: with a first
        // day of 1 the columns read 1 to 6 and then 0.
        const String Name = FormatSettings().ShortDayNames[(StartOfWeek + C) % 7];
        RECT R{FDaysRect.left + FSideIndent + C * FColWidth, Row.top, 0, LineY};
        // The same three-pixel gap at the right as in PaintCells, so the letters stand over the
        // day numbers.
        R.right = R.left + FColWidth - 3;
        DrawText(Canvas->GetHandle(), DayNameLetter(Name, GetFont()->GetCharset()), &R,
                 DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->ExcludeClipRect(Row);
}

void TcxCustomCalendar::PaintCells(TcxCanvas* Canvas)
{
    TcxLookAndFeelPainterClass Painter = GetCalendarPainter();
    const TDateTime Today = ::Date();
    const TDateTime First = FFirstDate, Last = GetLastDate();
    for (int C = 0; C < 7; ++C)
        for (int R = 0; R < 6; ++R) {
            const TDateTime Day = GetCellDate(C, R);
            TRect Cell = GetCellRect(C, R);
            // The selection may carry a time, so its day alone is compared. While nothing is
            // selected, today is painted as if it were.
            const bool Selected = Day == DateTimeTrunc(FSelectDate) || (FSelectDate == cxNullDate && Day == Today);
            if (Day == Today) {
                Canvas->FrameRect(Cell, clMaroon);
                // The cell shrinks so that the fill below leaves today's frame visible, even when
                // today is selected.
                InflateRect(&Cell, -1, -1);
            }
            Canvas->GetBrush()->SetColor(Selected ? Painter->DefaultCalendarSelectionColor() : GetColor());
            Canvas->FillRect(Cell);
            TColor TextColor = clWindowText;
            // The selection colour comes before the grey of neighbouring months, so a selected day
            // outside the month stays readable on its background.
            if (Selected)
                TextColor = Painter->DefaultCalendarSelectionTextColor();
            else if (Day < First || Day > Last)
                TextColor = clGrayText;
            // At the ends of the calendar the grid reaches past the dates allowed; those cells are
            // filled but get no number.
            if (IsDateInRange(Day)) {
                int Year = 0, Month = 0, D = 0;
                DecodeDate(Day, Year, Month, D);
                Canvas->GetFont()->SetColor(TextColor);
                Canvas->GetBrush()->SetStyle(bsClear);
                RECT Text{Cell.left, Cell.top, Cell.right - 3, Cell.bottom};
                DrawText(Canvas->GetHandle(), IntToStr(D), &Text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
                Canvas->GetBrush()->SetStyle(bsSolid);
            }
        }
    Canvas->ExcludeClipRect(GetCellAreaRect());
}

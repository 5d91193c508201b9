#pragma once
// The month calendar that a date editor drops down: six weeks of one month
// under a header with the month, the year and their scroll arrows, and the
// Today, Now, Clear and OK buttons; with its small companions, the pick list
// of months that pops up on the month text of the header, and the analog
// clock beside the day grid of the date-time calendar.

#include <memory>

#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxCustomPopupWindow.h"

class TcxTimer;
class TcxButton;
class TcxClock;
class TMonthListBox;

// What the month list asks of the calendar that owns it.
class IcxMonthListOwner {
public:
    virtual ~IcxMonthListOwner() = default;
    virtual TFont* GetMonthListFont() = 0;
    virtual TColor GetMonthListColor() = 0;
    virtual int GetHeaderHeight() = 0;
    virtual int GetColWidth() = 0;
    virtual TDateTime GetFirstDate() = 0;
    virtual void SetFirstDate(TDateTime Value) = 0;
    // The month text of the header, in screen coordinates.
    virtual TRect GetMonthTextScreenRect() = 0;
    virtual bool GetArrowsForYear() = 0;
    virtual bool GetYearsInMonthList() = 0;
};

// Twelve months of the shown year, or seven months with their years that
// scroll while the mouse is dragged above or below the list.
class TMonthListBox : public TcxCustomPopupWindow {
public:
    // ACalendar is the owner control and offers IcxMonthListOwner.
    explicit TMonthListBox(TWinControl* ACalendar);
    ~TMonthListBox() override;

    bool IsYearsMode();
    int GetItems() const { return FItems; }
    int GetItemHeight() const { return FItemHeight; }
    int GetTopOffset() const { return FTopOffset; }
    int GetItemIndex() const { return FItemIndex; }
    TcxTimer* GetScrollTimer() const { return FScrollTimer.get(); }
    // The year and month of a row.
    void GetRowMonth(int Row, int& Year, int& Month) const;
    // The first day of the highlighted row's month; the null date without one.
    TDateTime GetSelectedDate() const;
    void SetItemIndex(int Index);

    void Popup(TWinControl* AFocusedControl) override;
    void ClosePopup() override;
    void CalculatePosition(TPoint& P) override;
    void DoShowed() override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Click() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;

private:
    void ScrollTimerTick(TObject* Sender);
    void UpdateSize();
    void InvalidateRow(int Row);
    static bool YearShown(int Year) { return Year >= 100 && Year <= 9999; }

    IcxMonthListOwner* FCalendar;
    std::unique_ptr<TcxTimer> FScrollTimer;
    int FItems = 12;
    int FItemHeight = 0;
    int FMonth = 1, FYear = 2000;
    int FTopOffset = 0;
    int FItemIndex = -1;
    int FSign = 0;
    TPoint FPopupPos{};
};

class TcxClock : public TcxControl {
public:
    explicit TcxClock(TComponent* AOwner);

    TColor GetMinuteDotColor() const { return FMinuteDotColor; }
    void SetMinuteDotColor(TColor Value);
    // Only the time of day is kept.
    TDateTime GetTime() const { return FTime; }
    void SetTime(TDateTime Value);

protected:
    void Paint() override;

private:
    TColor FMinuteDotColor = clWindow;
    TDateTime FTime = 0;
};

enum TCalendarButton { btnClear = 0, btnNow = 1, btnToday = 2, btnOk = 3 };
using TDateButton = TCalendarButton;
using TDateButtons = Set<TCalendarButton>;
enum TcxCalendarKind { ckDate = 0, ckDateTime = 1 };

// Marks the parts of a date that make no day; it is not the null date and
// lies outside every range, so a move or scroll that gives it is ignored.
constexpr TDateTime cxInvalidDate = -699999.0;
// 31 December 9999, the last moment.
constexpr TDateTime cxMaxDateTime = 2958465.99999;

// The date of those parts, or the invalid-date marker outside years 100 to 9999.
TDateTime SafeEncodeDate(int Year, int Month, int Day);
// The null date and every moment from 1 January 100 to the end of 9999.
bool IsDateInRange(TDateTime Date);
// A time of day t belongs to the day d as d + DateSign(d) * t: days before
// 30 December 1899 count backwards.
inline int DateSign(TDateTime Date) { return Date >= 0 ? 1 : -1; }

class TcxCustomCalendar : public TcxControl, public IcxMonthListOwner {
public:
    explicit TcxCustomCalendar(TComponent* AOwner);
    ~TcxCustomCalendar() override;

    bool GetArrowsForYear() override { return FArrowsForYear; }
    void SetArrowsForYear(bool Value);
    TDateButtons GetDateButtons() const { return FDateButtons; }
    void SetDateButtons(TDateButtons Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TcxCalendarKind GetKind() const { return FKind; }
    void SetKind(TcxCalendarKind Value);
    bool GetYearsInMonthList() override { return FYearsInMonthList; }
    void SetYearsInMonthList(bool Value) { FYearsInMonthList = Value; }
    TDateTime GetFirstDate() override { return FFirstDate; }
    TDateTime GetSelectDate() const { return FSelectDate; }
    TNotifyEvent OnDateTimeChanged;

    // Selects a date and brings its month into view.
    virtual void SetSelectDate(TDateTime Value);
    // Shows the month of Value; a date out of range changes nothing.
    void SetFirstDate(TDateTime Value) override;
    virtual void FullRefresh();
    virtual void CheckHotTrack();
    virtual TDateTime GetLastDate();
    virtual TDateTime GetFirstVisibleDate();
    virtual TDateTime GetLastVisibleDate();
    virtual TSize GetSize();
    virtual void HidePopup(TObject* Sender, int Reason);
    // The day under a client point, or the null date.
    virtual TDateTime GetDateAtPoint(const TPoint& P);
    TDateTime GetCellDate(int Column, int Row);
    // Arrow 0 previous month, 1 next month, 2 previous year, 3 next year.
    void ScrollMonth(int Arrow);

    // The computed layout.
    int GetColWidth() override { return FColWidth; }
    int GetHeaderHeight() override { return FHeaderHeight; }
    int GetRowHeight() const { return FRowHeight; }
    int GetSideIndent() const { return FSideIndent; }
    int GetDayNamesHeight() const { return FDayNamesHeight; }
    int GetMonthWidth() const { return FMonthWidth; }
    int GetArrowCount() const { return FArrowsForYear ? 4 : 2; }
    const TRect& GetArrowRect(int Index) const { return FArrowRects[Index]; }
    const TRect& GetHeaderRect() const { return FHeaderRect; }
    const TRect& GetDaysRect() const { return FDaysRect; }
    const TRect& GetMonthTextRect() const { return FMonthTextRect; }
    const TRect& GetYearTextRect() const { return FYearTextRect; }
    const TRect& GetDateTimeBarRect() const { return FDateTimeBarRect; }
    // The client rectangle of the day cell.
    TRect GetCellRect(int Column, int Row) const;
    int GetHotArea() const { return FHotArea; }
    TcxButton* GetButton(TCalendarButton Button) const { return FButtons[Button]; }
    TcxClock* GetClock() const { return FClock; }
    TMonthListBox* GetMonthList() const { return FMonthList.get(); }
    TcxTimer* GetArrowTimer() const { return FArrowTimer.get(); }
    // The painter of the OK button's look-and-feel, which the date editor keeps in step with its own.
    TcxLookAndFeelPainterClass GetCalendarPainter() const;

    // IcxMonthListOwner
    TFont* GetMonthListFont() override { return GetFont(); }
    TColor GetMonthListColor() override { return GetColor(); }
    TRect GetMonthTextScreenRect() override;

protected:
    void Paint() override;
    bool CanResize(int& NewWidth, int& NewHeight) override;
    bool NeedsEraseBackground() override;
    void InitControl() override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void FontChanged() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter(TControl* AControl) override;
    void MouseLeave(TControl* AControl) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    void DoDateTimeChanged();
    void InternalSetSelectDate(bool Repositioning, TDateTime Value);
    bool IsMonthListShowing() const;
    void SetHotArea(int Value);
    TDateTime GetTimeOfDay() const;
    TPoint CursorInClient();

private:
    void CreateButtons();
    void ButtonClick(TObject* Sender);
    void ArrowTimerTick(TObject* Sender);
    void CalculateRects();
    void LayoutControls();
    int GetButtonsAreaHeightPart() const { return (FButtonsAreaHeight - FButtonHeight - 1) / 2; }
    bool HasButtonStrip() const;
    TPoint GetMargins() const;
    int GetTimeAreaGap() const;
    int GetFontSize() const;
    TRect GetContentOffset() const;
    bool IsOffice11() const;
    bool IsXP() const;
    void PaintDateTimeBar(TcxCanvas* Canvas);
    void PaintHeader(TcxCanvas* Canvas);
    void PaintDayNames(TcxCanvas* Canvas);
    void PaintCells(TcxCanvas* Canvas);
    TRect GetCellAreaRect() const;

    bool FArrowsForYear = true;
    TDateButtons FDateButtons{btnClear, btnToday};
    bool FFlat = true;
    TcxCalendarKind FKind = ckDate;
    bool FYearsInMonthList = true;
    TDateTime FFirstDate = 0;
    TDateTime FSelectDate = 0;
    int FButtonHeight = 0, FButtonsOffset = 0, FButtonWidth = 0, FButtonsAreaHeight = 0;
    int FClockSize = 0, FColWidth = 0, FDayNamesHeight = 0, FMonthWidth = 0, FHeaderHeight = 0;
    int FRowHeight = 0, FSideIndent = 0;
    int FHotArea = 0;
    TCursor FSavedCursor = 0;
    TRect FArrowRects[4]{};
    TRect FDaysRect{}, FDateTimeBarRect{}, FHeaderRect{}, FMonthTextRect{}, FYearTextRect{};
    TcxButton* FButtons[4]{};
    TcxClock* FClock = nullptr;
    std::unique_ptr<TcxTimer> FArrowTimer;
    std::unique_ptr<TMonthListBox> FMonthList;
};

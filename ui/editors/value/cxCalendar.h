#pragma once
// The calendar's small companions: the pick list of months that pops up on
// the month text of the calendar's header, and the analog clock beside the
// day grid of the date-time calendar, which shows the time of the calendar's
// time editor.

#include <memory>

#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxCustomPopupWindow.h"

class TcxTimer;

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

#pragma once
// The one object that turns the locale's date, time and currency settings into
// the display formats and edit masks the editors use, and tells its listeners
// when the locale changes.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/controls/Messages.h"
#include "platform/rtl/System.h"

enum TcxDateFormatPartKind : uint8_t {
    dpkLiteral = 0,
    dpkYear = 1,
    dpkMonth = 2,
    dpkDay = 3,
    dpkHour = 4,
    dpkMinute = 5,
    dpkSecond = 6,
    dpkMillisecond = 7,
    dpkAMPM = 8,
    dpkDateSeparator = 9,
    dpkTimeSeparator = 10,
};
constexpr int cxDateFormatPartKindCount = 11;

struct TcxDateTimeFormatItem {
    uint8_t Kind = dpkLiteral;
    // The literal text, or the item's pattern letters ("YYYY", "MMM", "24HH", "AM/PM").
    String Text;
    bool operator==(const TcxDateTimeFormatItem&) const = default;
};

struct TcxDateTimeFormatInfo {
    bool KindsPresent[cxDateFormatPartKindCount] = {};
    std::vector<TcxDateTimeFormatItem> Parts;
};

// The item of a date text under a position. TimeSuffixKind is 0 for "A/P",
// 1 for "AM/PM" and 2 for the locale's own strings.
struct TcxDateTimeFormatItemInfo {
    uint8_t Kind = dpkLiteral;
    int ItemStart = 0;
    int ItemLength = 0;
    int TimeSuffixKind = 0;
};

class IcxFormatControllerListener {
public:
    virtual void FormatChanged() = 0;

protected:
    ~IcxFormatControllerListener() = default;
};

// Asked for on a system time change.
class IcxFormatControllerListener2 {
public:
    virtual void TimeChanged() = 0;

protected:
    ~IcxFormatControllerListener2() = default;
};

// ---- building blocks (the controller builds its fields with these) ---------
// Parses a date-time format; an empty format stands for "C". False, with the
// info cleared, for a format that cannot be parsed (era letters).
bool ParseDateTimeFormat(const String& Format, TcxDateTimeFormatInfo& Info);
int GetItemTextLength(const TcxDateTimeFormatItem& Item);
// The mask expression of the date items (ADate) or the time items of Info.
String BuildRegExprMask(const TcxDateTimeFormatInfo& Info, bool ADate);
// Mode 0 date, 1 time, 2 date and time.
String BuildStandardMask(const TcxDateTimeFormatInfo& Info, int Mode);
String BuildMaskedDisplayFormat(const TcxDateTimeFormatInfo& Info);
// The currency display format of the locale's symbol and currency formats.
String BuildCurrencyDisplayFormat();
// The short date format with every single "d" and "M" doubled.
String BuildDateInputFormat(const String& ShortDateFormat);
// Cuts the first run of "M" longer than three down to "MMM".
String LimitMonthRunToThree(const String& Format);

class TcxFormatController : public TObject {
public:
    TcxFormatController();
    ~TcxFormatController() override;
    TcxFormatController(const TcxFormatController&) = delete;
    TcxFormatController& operator=(const TcxFormatController&) = delete;

    String CurrencyDisplayFormat;
    int FirstWeekDay = 0;   // 0 Sunday .. 6 Saturday
    String DateInputFormat;
    String StandardDateMask;
    String StandardDateTimeMask;
    String RegExprDateMask;
    String RegExprDateTimeMask;
    String MaskedDateDisplayFormat;
    String MaskedDateTimeDisplayFormat;
    TcxDateTimeFormatInfo DateFormatParts;
    TcxDateTimeFormatInfo TimeFormatParts;
    TcxDateTimeFormatInfo DateTimeFormatParts;
    bool UseSystemDateTimeFormats = false;

    virtual void FormatControllerWndProc(TMessage& Message);
    // A listener already listed is not listed twice. The hidden window exists
    // exactly while some listener is listed.
    virtual void AttachListener(IcxFormatControllerListener* Listener);
    virtual void DetachListener(IcxFormatControllerListener* Listener);

    static bool GetDateTimeItemAt(const TcxDateTimeFormatInfo& FormatInfo, int Pos,
                                  TcxDateTimeFormatItemInfo& ItemInfo);
    static int GetDateTimeTextLength(const TcxDateTimeFormatInfo& FormatInfo);

    void RefreshFormats();
    void NotifyFormatListeners();

    HWND GetWindowHandle() const { return FWindow; }
    const std::vector<IcxFormatControllerListener*>& GetListeners() const { return FListeners; }

private:
    std::vector<IcxFormatControllerListener*> FListeners;   // in the order they attached
    // The same listeners, for asking whether one is listed: every editor's
    // properties attach, and a window may hold thousands.
    std::unordered_set<IcxFormatControllerListener*> FListed;
    HWND FWindow = nullptr;
};

// The process's controller, made on first call.
TcxFormatController* GetFormatController();
// Frees the process's controller; the editor unit's end calls it.
void FreeFormatController();

// Dates and times: days since 1899-12-30 with the time of day as the fraction.
// A negative value counts its fraction away from zero: -1.25 is 1899-12-29 06:00.

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int64_t DateDelta = 693594;   // days from 0001-01-01 (day 1) to 1899-12-30
constexpr int64_t MSecsPerDay = 86400000;

// First index 1 for a leap year, second the month from 1 to 12; entry 0 is padding that lets the
// month index directly. March of a leap year is 60, that is 31 + 29.
const int DaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Left at its zeros it stands for no calendar day, which DecodeDate recognises by a Date of 0 or
// less.
struct TimeStamp {
    int64_t Date = 0;   // days since 0001-01-01, that day being 1
    int64_t Time = 0;   // milliseconds since midnight
};

// Division and remainder both work on the rounded milliseconds. For -1.25 these are -108000000:
// the division truncates to -1, giving the day before 1899-12-30, and the remainder without its
// sign is 21600000, six o'clock.
TimeStamp ToTimeStamp(TDateTime D)
{
    TimeStamp t;
    // The bound also keeps the product below in range: 1e9 days are 8.64e16 milliseconds, which an
    // int64_t holds. NaN and infinity have no defined integer conversion.
    if (!std::isfinite(D) || std::fabs(D) > 1e9) return t;   // no calendar day
    // Rounded to the millisecond as a whole, so 23:59:59.9999 carries into the next day.
    auto ms = static_cast<int64_t>(std::nearbyint(D * static_cast<double>(MSecsPerDay)));
    t.Date = DateDelta + ms / MSecsPerDay;
    t.Time = (ms < 0 ? -ms : ms) % MSecsPerDay;
    return t;
}

// A function-local static is built at first use, so a clock can be set even while other static
// objects are still being constructed.
TClockFunction& Clock()
{
    static TClockFunction clock;
    return clock;
}

TDateTime RealNow()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_sec can be 60 in a leap second, which EncodeTime would refuse with an exception, so it is
    // held at 59.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms));
}

// A date and a time of day joined as one value; a negative date takes its time away from zero.
TDateTime Compose(TDateTime Date, TDateTime Time)
{
    // The sign of Time is dropped and the date decides the direction: -1 with 0.25 gives -1.25,
    // which is 1899-12-29 06:00.
    return Date < 0 ? Date - std::fabs(Time) : Date + std::fabs(Time);
}

// Pads with zeros to at least Digits and never cuts: 7 with 2 digits is "07", 2024 with 2 stays
// "2024". A minus sign is not counted as a digit.
String Number(int64_t Value, int Digits)
{
    String s = std::to_string(Value < 0 ? -Value : Value);
    if (static_cast<int>(s.size()) < Digits) s.insert(0, static_cast<std::size_t>(Digits) - s.size(), '0');
    return Value < 0 ? "-" + s : s;
}

// Folds ASCII letters only. A text that ends before Word does is no match, so At may lie at or
// past the end.
bool StartsNoCase(const String& S, std::size_t At, const char* Word)
{
    for (std::size_t k = 0; Word[k]; ++k) {
        if (At + k >= S.size()) return false;
        char a = S[At + k], b = Word[k];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

// Decodes the value once, then Append walks a format and adds to out_. Formats taken from the
// settings are expanded by calling Append again on the same fields, so their text lands in place.
class DateWriter {
public:
    DateWriter(TDateTime D) : d_(D)
    {
        DecodeDate(D, year_, month_, day_);
        DecodeTime(D, hour_, min_, sec_, msec_);
    }

    // Level counts the nesting of formats from the settings. Such a format may itself contain a
    // token like "ddddd" or "c"; from level 2 on these write nothing, which ends a format that
    // refers to itself.
    void Append(const String& F, int Level)
    {
        const TFormatSettings& fs = FormatSettings();
        char lastToken = ' ';
        std::size_t i = 0;
        while (i < F.size()) {
            char starter = F[i];
            char token = starter;
            if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
            if (token >= 'A' && token <= 'Z') {
                // After an hour, M means minutes. Separators and quoted text leave lastToken
                // alone, so "hh:mm" works, while in "hh:ss mm" the S comes between and mm is the
                // month.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            ++i;
            // Takes the rest of a run of the same character, case included: "yyYY" is two runs of
            // two. Each letter case must call it or set i itself, or the rest of the run is read
            // as new tokens.
            auto count = [&]() {
                int n = 1;
                while (i < F.size() && F[i] == starter) ++i, ++n;
                return n;
            };
            switch (token) {
            case 'Y': {
                int n = count();
                // One or two letters give two digits, three or more the full year: 2024 is "24" or
                // "2024".
                out_ += n <= 2 ? Number(year_ % 100, 2) : Number(year_, 4);
                break;
            }
            case 'M': {
                int n = count();
                if (n <= 2) out_ += Number(month_, n);
                else out_ += MonthName(n == 3 ? fs.ShortMonthNames : fs.LongMonthNames);
                break;
            }
            case 'D': {
                int n = count();
                if (n <= 2) out_ += Number(day_, n);
                else if (n == 3) out_ += DayName(fs.ShortDayNames);
                else if (n == 4) out_ += DayName(fs.LongDayNames);
                else if (Level < 2) Append(n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, Level + 1);
                break;
            }
            case 'H': {
                int n = count();
                int h = hour_;
                // On the 12-hour clock 0 becomes 12 and 13 becomes 1, while 12 stays.
                if (TwelveHourClockAhead(F, i)) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                out_ += Number(h, n > 2 ? 2 : n);
                break;
            }
            case 'N': {
                int n = count();
                out_ += Number(min_, n > 2 ? 2 : n);
                break;
            }
            case 'S': {
                int n = count();
                out_ += Number(sec_, n > 2 ? 2 : n);
                break;
            }
            case 'Z': {
                int n = count();
                // The count sets a minimum width, not a precision: 7 milliseconds are "7" for z
                // and "007" for zzz.
                out_ += Number(msec_, n > 3 ? 3 : n);
                break;
            }
            case 'T': {
                int n = count();
                if (Level < 2) Append(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, Level + 1);
                break;
            }
            case 'C': {
                count();
                if (Level < 2) {
                    Append(fs.ShortDateFormat, Level + 1);
                    // At midnight the date stands alone. Milliseconds are not looked at, so half a
                    // second past midnight also shows no time.
                    if (hour_ != 0 || min_ != 0 || sec_ != 0) {
                        out_ += ' ';
                        Append(fs.LongTimeFormat, Level + 1);
                    }
                }
                break;
            }
            case 'A': {
                // i has already passed the letter, so the marker begins one back. The two forms
                // with a slash copy their letters from the format and so keep its case: "am/pm"
                // gives "pm" in the afternoon. AMPM takes the strings of the settings.
                std::size_t at = i - 1;
                bool pm = hour_ >= 12;
                if (StartsNoCase(F, at, "AM/PM")) {
                    out_ += pm ? F.substr(at + 3, 2) : F.substr(at, 2);
                    i = at + 5;
                } else if (StartsNoCase(F, at, "A/P")) {
                    out_ += pm ? F[at + 2] : F[at];
                    i = at + 3;
                } else if (StartsNoCase(F, at, "AMPM")) {
                    out_ += pm ? fs.TimePMString : fs.TimeAMString;
                    i = at + 4;
                } else {
                    out_ += starter;
                }
                break;
            }
            case '/':
                // A separator of zero means none, and nothing is written for the slash.
                if (fs.DateSeparator) out_ += fs.DateSeparator;
                break;
            case ':':
                if (fs.TimeSeparator) out_ += fs.TimeSeparator;
                break;
            case '\'':
            case '"': {
                // Text up to the same quote character is copied unread. Without a closing quote
                // the rest of the format is literal, and i must then stop at the end instead of
                // one past it.
                std::size_t close = F.find(starter, i);
                std::size_t end = close == String::npos ? F.size() : close;
                out_.append(F, i, end - i);
                i = end == F.size() ? end : end + 1;
                break;
            }
            default:
                out_ += starter;
                break;
            }
        }
    }

    const String& Result() const { return out_; }

private:
    // The hour is on a 12-hour clock when an am/pm marker follows before the next hour.
    static bool TwelveHourClockAhead(const String& F, std::size_t From)
    {
        bool quoted = false;
        for (std::size_t k = From; k < F.size(); ++k) {
            char c = F[k];
            if (c == '\'' || c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == 'a' || c == 'A')) {
                // The first unquoted A settles the answer, even when it starts no marker.
                return StartsNoCase(F, k, "AM/PM") || StartsNoCase(F, k, "A/P") || StartsNoCase(F, k, "AMPM");
            } else if (!quoted && (c == 'h' || c == 'H')) {
                // A marker further on belongs to that next hour, not to this one.
                return false;
            }
        }
        return false;
    }

    String MonthName(const String* Names) const
    {
        // Month 0, a value without a calendar day, gives empty text instead of reading before the
        // array.
        return month_ >= 1 && month_ <= 12 ? Names[month_ - 1] : String();
    }

    String DayName(const String* Names) const
    {
        if (month_ == 0) return String();   // no calendar day
        // DayOfWeek counts from 1 for Sunday, so the names must be stored from Sunday on.
        return Names[DayOfWeek(d_) - 1];
    }

    TDateTime d_;
    int year_ = 0, month_ = 0, day_ = 0;
    int hour_ = 0, min_ = 0, sec_ = 0, msec_ = 0;
    String out_;
};

// ---- reading dates and times ---------------------------------------------------------

struct Scanner {
    // Refers to the caller's text without copying it, so the text must outlive the scanner.
    const String& S;
    std::size_t Pos = 0;

    void Blanks()
    {
        while (Pos < S.size() && S[Pos] == ' ') ++Pos;
    }
    // Blanks before the character are skipped even when the answer is false. A C of zero, a
    // separator set to none, never matches.
    bool Char(char C)
    {
        Blanks();
        if (C && Pos < S.size() && S[Pos] == C) {
            ++Pos;
            return true;
        }
        return false;
    }
    // Stops after four digits, which keeps Value at 9999 or less whatever the input. In "20240115"
    // it reads 2024 and leaves the rest, so the separator expected next is missing and the date is
    // refused.
    bool Number(int& Value, int& Digits)
    {
        Blanks();
        Value = 0;
        Digits = 0;
        while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9' && Digits < 4) {
            Value = Value * 10 + (S[Pos++] - '0');
            ++Digits;
        }
        return Digits > 0;
    }
    bool Word(const String& W)
    {
        Blanks();
        // An empty word would match everywhere, so an am or pm string left empty in the settings
        // counts as absent.
        if (W.empty() || !StartsNoCase(S, Pos, W.c_str())) return false;
        Pos += W.size();
        return true;
    }
    bool AtEnd()
    {
        Blanks();
        return Pos >= S.size();
    }
};

enum DateOrder { doMDY, doDMY, doYMD };

// The first of the letters y, d and m decides: "dd/mm/yyyy" is day first. A format with none of
// them is read month first.
DateOrder OrderOf(const String& Format)
{
    for (char c : Format) {
        if (c == 'y' || c == 'Y') return doYMD;
        if (c == 'd' || c == 'D') return doDMY;
        if (c == 'm' || c == 'M') return doMDY;
    }
    return doMDY;
}

// Reads two or three numbers in the order of the short date format. On failure the scanner stays
// where it stopped, so a caller wanting another reading must start anew, as TryStrToDateTime does.
bool ScanDate(Scanner& sc, TDateTime& Date)
{
    const TFormatSettings& fs = FormatSettings();
    DateOrder order = OrderOf(fs.ShortDateFormat);
    int n1, n2, n3, l1, l2, l3;
    if (!(sc.Number(n1, l1) && sc.Char(fs.DateSeparator) && sc.Number(n2, l2))) return false;
    int y, m, d, yearDigits;
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n3, l3)) return false;
        switch (order) {
        case doMDY: y = n3, yearDigits = l3, m = n1, d = n2; break;
        case doDMY: y = n3, yearDigits = l3, m = n2, d = n1; break;
        default: y = n1, yearDigits = l1, m = n2, d = n3; break;
        }
    } else {
        int unused;
        DecodeDate(Now(), y, unused, unused);
        // The current year is already complete; four digits keep it out of the century step below.
        // Without a year, year-first order reads month then day, like month-first.
        yearDigits = 4;
        if (order == doDMY) d = n1, m = n2;
        else m = n1, d = n2;
    }
    if (yearDigits <= 2) {
        int current, unused;
        DecodeDate(Now(), current, unused, unused);
        // Puts a short year into the hundred years that start at base. With 2024 and a window of
        // 50, base is 1974: 80 becomes 1980, while 30 first becomes 1930, lies before base and
        // moves to 2030. A window of 0 keeps the current century.
        int base = current - fs.TwoDigitYearCenturyWindow;
        y += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
    sc.Blanks();
    return TryEncodeDate(y, m, d, Date);
}

bool ScanTime(Scanner& sc, TDateTime& Time)
{
    const TFormatSettings& fs = FormatSettings();
    // -1 means no am or pm seen yet. The marker may stand before the hour or after the time, and
    // is looked for at the end only if the start had none.
    int base = -1;
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) base = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM")) base = 12;
    int hour, min = 0, sec = 0, msec = 0, len;
    if (!sc.Number(hour, len)) return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(min, len)) return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(sec, len)) return false;
            if (sc.Char(fs.DecimalSeparator) && !sc.Number(msec, len)) return false;
        }
    }
    if (base < 0) {
        if (sc.Word(fs.TimeAMString) || sc.Word("AM")) base = 0;
        else if (sc.Word(fs.TimePMString) || sc.Word("PM")) base = 12;
    }
    if (base >= 0) {
        // With a marker the hour must be 1 to 12. Twelve counts as 0 before the half day is added:
        // 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += base;
    }
    sc.Blanks();
    return TryEncodeTime(hour, min, sec, msec, Time);
}

}  // namespace

// ---- the clock --------------------------------------------------------------------

void SetClock(TClockFunction C)
{
    // An empty function brings the real clock back, since Now tests for one before calling it.
    Clock() = std::move(C);
}

TDateTime Now()
{
    return Clock() ? Clock()() : RealNow();
}

TDateTime Date()
{
    // Cuts toward zero, as the negative values need: -1.25 gives day -1, where rounding down would
    // give -2.
    return std::trunc(Now());
}

TDateTime Time()
{
    // Through the millisecond, so that the time of day is the one EncodeTime gives.
    int h, m, s, ms;
    DecodeTime(Now(), h, m, s, ms);
    return EncodeTime(h, m, s, ms);
}

// ---- encoding and decoding ------------------------------------------------------------

bool IsLeapYear(int Year)
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInAMonth(int Year, int Month)
{
    static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 is refused here too, although the table has an entry for it.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month];
}

// Accepts years 1 to 9999. Result is untouched when the answer is false.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    int64_t i = Year - 1;
    // Days of the full years before, then the leap days among them, the months before and the day.
    // For 1900-01-01, i is 1899: 693135 + 474 - 18 + 4 + 0 + 1 - 693594 gives 2.
    int64_t days = i * 365 + i / 4 - i / 100 + i / 400 + DaysBefore[IsLeapYear(Year)][Month] + Day - DateDelta;
    Result = static_cast<double>(days);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime r;
    if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

// Gives a fraction of a day below 1: 06:00 is 21600000 of 86400000 milliseconds, 0.25. 24:00 and
// second 60 are refused.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    int64_t ms = ((static_cast<int64_t>(Hour) * 60 + Min) * 60 + Sec) * 1000 + MSec;
    Result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime r;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

void DecodeDate(TDateTime D, int& Year, int& Month, int& Day)
{
    int64_t t = ToTimeStamp(D).Date;
    if (t <= 0) {
        // Before the first calendar day (the null date among them): no date.
        Year = Month = Day = 0;
        return;
    }
    // Counts from 0 for the divisions below, which peel off 400 years (146097 days), centuries
    // (36524), four years (1461) and single years (365).
    --t;
    int64_t y = 1;
    y += t / 146097 * 400;
    t %= 146097;
    int64_t i = t / 36524, d = t % 36524;
    // The 400-year cycle is one day longer than four centuries. On its last day the division gives
    // 4, so that day is put back into the fourth century as its day 36524; otherwise December 31
    // of year 400 would fall into year 401.
    if (i == 4) --i, d += 36524;
    y += i * 100;
    y += d / 1461 * 4;
    d %= 1461;
    i = d / 365, d %= 365;
    // The same for the last day of a four-year group, which is day 365 of its leap year.
    if (i == 4) --i, d += 365;
    y += i;
    const int* before = DaysBefore[IsLeapYear(static_cast<int>(y))];
    // Goes back to the last month that starts on or before day d; January starts at 0 and ends the
    // search. In a leap year d = 59 passes March (60) and stops at February (31), day 29.
    int m = 12;
    while (m > 1 && before[m] > d) --m;
    Year = static_cast<int>(y);
    Month = m;
    Day = static_cast<int>(d - before[m] + 1);
}

void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec)
{
    int64_t t = ToTimeStamp(D).Time;
    MSec = static_cast<int>(t % 1000);
    t /= 1000;
    Sec = static_cast<int>(t % 60);
    t /= 60;
    Min = static_cast<int>(t % 60);
    Hour = static_cast<int>(t / 60);
}

int DayOfWeek(TDateTime D)
{
    int64_t t = ToTimeStamp(D).Date;
    // The remainder of a negative day number is negative in C++, so 7 is added before the second
    // remainder. 1899-12-30 is day 693594, remainder 6, answer 7, a Saturday.
    return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

// Counts in whole months and shortens the day to the target month: 2024-01-31 plus 1 gives
// 2024-02-29. A value without a calendar day comes back unchanged, and a result outside years 1 to
// 9999 throws EConvertError from EncodeDate.
TDateTime IncMonth(TDateTime D, int Months)
{
    int y, m, d;
    DecodeDate(D, y, m, d);
    if (m == 0) return D;
    int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + Months;
    y = static_cast<int>(total / 12);
    m = static_cast<int>(total % 12) + 1;
    if (d > DaysInAMonth(y, m)) d = DaysInAMonth(y, m);
    return Compose(EncodeDate(y, m, d), D - std::trunc(D));
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time)
{
    // Takes the whole days of one value and the fraction of the other, whatever else either holds.
    return Compose(std::trunc(Date), Time - std::trunc(Time));
}

// ---- text -----------------------------------------------------------------------------

String FormatDateTime(const String& Fmt, TDateTime D)
{
    DateWriter w(D);
    w.Append(Fmt.empty() ? String("c") : Fmt, 0);
    return w.Result();
}

String DateToStr(TDateTime D)
{
    return FormatDateTime("ddddd", D);
}

String TimeToStr(TDateTime D)
{
    return FormatDateTime("tt", D);
}

String DateTimeToStr(TDateTime D)
{
    return FormatDateTime("c", D);
}

bool TryStrToDate(const String& S, TDateTime& Value)
{
    Scanner sc{S};
    TDateTime d;
    // The whole text must be used up: trailing characters other than blanks refuse it. Value is
    // written on success alone.
    if (!ScanDate(sc, d) || !sc.AtEnd()) return false;
    Value = d;
    return true;
}

bool TryStrToTime(const String& S, TDateTime& Value)
{
    Scanner sc{S};
    TDateTime t;
    if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
    Value = t;
    return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value)
{
    Scanner sc{S};
    TDateTime d, t = 0;
    // A date may stand alone or be followed by a time; t then stays 0, midnight.
    if (ScanDate(sc, d) && (sc.AtEnd() || (ScanTime(sc, t) && sc.AtEnd()))) {
        Value = Compose(d, t);
        return true;
    }
    // Reads again from the start as a time alone: "10:30" fails as a date at the missing separator
    // and succeeds here, unless the settings use a colon between date parts.
    return TryStrToTime(S, Value);
}

TDateTime StrToDate(const String& S)
{
    TDateTime v;
    if (!TryStrToDate(S, v)) throw EConvertError("'" + Excerpt(S) + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const String& S)
{
    TDateTime v;
    if (!TryStrToTime(S, v)) throw EConvertError("'" + Excerpt(S) + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const String& S)
{
    TDateTime v;
    if (!TryStrToDateTime(S, v)) throw EConvertError("'" + Excerpt(S) + "' is not a valid date and time");
    return v;
}

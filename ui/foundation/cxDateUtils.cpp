// Smart date words and date conversions for the date editors.

#include "ui/foundation/cxDateUtils.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// The order is fixed by use: SmartTextToDate picks its calculation by the index, and
// AddSmartDateWords leaves out index 19 to drop the word for the current time.
const char* const SmartDateWords[cxSmartDateWordCount] = {
    "今天", "昨天", "明天", "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六",
    "第一", "第二", "第三", "第四", "第五", "第六", "第七", "月初", "月末", "现在"};

// February stands with 28 days here; DaysInMonthOf adds the leap day.
constexpr int DaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The index travels in the pointer value itself, so the tag points at nothing and must not be
// dereferenced or freed. TagIndex turns it back.
TObject* IndexTag(int Index)
{
    return reinterpret_cast<TObject*>(static_cast<intptr_t>(Index));
}

int TagIndex(TObject* Tag)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(Tag));
}

bool UseSystemFormats()
{
    return GetFormatController()->UseSystemDateTimeFormats;
}

// The locale's reading of a date text: blanks may stand between the numbers of
// the date as well as the date separator (a normalized text has only blanks).
// Every date cell laid out reads its text through here: a text that is no
// date answers false rather than throwing, and the text is put together in
// place.
bool TryTextToDateByLocale(String Text, TDateTime& Date)
{
    NormalizeDateText(Text);
    const String separator = GetLocaleText(LOCALE_SDATE);
    String date;
    size_t i = 0;
    int numbers = 0;
    while (numbers < 3) {
        // With the separator "-", "2024 5 6 12:30" is rebuilt as "2024-5-6 12:30": three numbers
        // are joined and the rest is appended unchanged.
        size_t j = i;
        while (j < Text.size() && Text[j] == ' ') ++j;
        size_t k = j;
        while (k < Text.size() && Text[k] >= '0' && Text[k] <= '9') ++k;
        // A digit run must end at a blank or at the end of the text. In "5 6 12:30" the run "12"
        // is followed by a colon, so it is left to the time and the date has two numbers.
        if (k == j || (k < Text.size() && Text[k] != ' ')) break;
        if (numbers > 0) date += separator;
        date.append(Text, j, k - j);
        ++numbers;
        i = k;
    }
    // With fewer than two numbers there is nothing to join, and the normalized text goes to the
    // parser as it is.
    if (numbers >= 2) {
        date.append(Text, i);
        Text = std::move(date);
    }
    return TryStrToDateTime(Text, Date);
}

}  // namespace

String GetSmartDateWord(int Index)
{
    // Read through the localizer every time, so a new translation takes effect at once.
    return GetLocalizedString(SmartDateWords[Index]);
}

String GetLocaleText(unsigned LCType)
{
    return GetLocaleStr(GetThreadLocale(), LCType, "");
}

void NormalizeDateText(String& S)
{
    const String bytes = GetLocaleText(LOCALE_SDATE);
    // With no separator there is no first character to compare with, so the text is left alone.
    if (bytes.empty()) return;
    // Every date cell laid out reads its text through here. A separator of
    // one byte below 0x80 never stands inside a character of several bytes:
    // it is replaced where it stands, the text not decoded and made again.
    if (static_cast<unsigned char>(bytes[0]) < 0x80) {
        std::replace(S.begin(), S.end(), bytes[0], ' ');
        return;
    }
    const std::u32string separator = ToCodePoints(bytes);
    std::u32string text = ToCodePoints(S);
    for (char32_t& c : text)
        if (c == separator[0]) c = U' ';
    S = FromCodePoints(text);
}

// An apostrophe closes the quoted run that is open, and the next other character opens a new one:
// it's becomes 'it'\''s'. An empty Text adds nothing.
void QuoteRegExprText(String& S, const String& Text)
{
    bool open = false;
    for (char c : Text) {
        if (c == '\'') {
            if (open) S += '\'';
            open = false;
            S += "\\'";
            continue;
        }
        if (!open) S += '\'';
        open = true;
        S += c;
    }
    if (open) S += '\'';
}

void AddSmartDateWords(String& S, bool IncludeNow)
{
    // The old expression becomes the first alternative in its own brackets, so alternatives inside
    // it do not mix with the words. The signed digits appended at the end follow the word group
    // only.
    S = "(" + S + ")|(";
    QuoteRegExprText(S, GetSmartDateWord(0));
    const int last = IncludeNow ? 19 : 18;
    for (int i = 1; i <= last; ++i) {
        S += "|";
        QuoteRegExprText(S, GetSmartDateWord(i));
    }
    S += ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
}

void DecYearMonth(int& Year, int& Month)
{
    if (Month == 1) {
        --Year;
        Month = 12;
    } else {
        --Month;
    }
}

void IncYearMonth(int& Year, int& Month)
{
    if (Month == 12) {
        ++Year;
        Month = 1;
    } else {
        ++Month;
    }
}

// The remainder of Delta is between -11 and 11, so one correction by 12 brings the month back into
// range. January 2024 with -14 gives year 2023 and month -1, then November 2022; the answer is -1,
// although the year went down by two.
int ChangeYearMonth(int& Year, int& Month, int Delta)
{
    const int years = Delta / 12;
    Year += years;
    Month += Delta % 12;
    if (Month < 1) {
        Month += 12;
        --Year;
    } else if (Month > 12) {
        Month -= 12;
        ++Year;
    }
    return years;
}

int GetDatePart(int Part, TDateTime Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    return Part == 0 ? year : Part == 1 ? month : day;
}

bool IsLeapYearOf(int Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonthOf(int Year, int Month)
{
    return DaysPerMonth[Month - 1] + (Month == 2 && IsLeapYearOf(Year) ? 1 : 0);
}

// Zero and negative days become 1, and days past the end become the last of the month: 31 in
// February 2024 gives 29. Month must be 1 to 12, as it indexes the day table.
int ClampDay(int Year, int Month, int Day)
{
    if (Day <= 0) return 1;
    const int last = DaysInMonthOf(Year, Month);
    return Day > last ? last : Day;
}

TDateTime DateTimeFrac(TDateTime Value)
{
    return Frac(Value);
}

TDateTime DateTimeTrunc(TDateTime Value)
{
    return Int(Value);
}

// DayOfWeek counts from 1 for Sunday. With a first day of 1 (Monday), a Sunday gives 1 - 1 - 1 =
// -1, which is moved up to 6, the last place of the week.
int DayOfWeekOffset(TDateTime Date)
{
    const int offset = (DayOfWeek(Date) - GetFormatController()->FirstWeekDay - 1) % 7;
    return offset < 0 ? offset + 7 : offset;
}

void LoadSmartDateWords(TStringList* List)
{
    List->Clear();
    for (int i = 0; i < cxSmartDateWordCount; ++i) List->AddObject(GetSmartDateWord(i), IndexTag(i));
    List->CustomSort(CompareSmartDateWords);
}

int CompareSmartDateWords(TStringList* List, int Index1, int Index2)
{
    const String a = List->Get(Index1);
    const String b = List->Get(Index2);
    const int la = Length(a), lb = Length(b);
    // Longer words come first because FindSmartDateWord takes the first word that begins the text;
    // a short word must not win over a longer one starting with it.
    if (la != lb) return la > lb ? -1 : 1;
    return -AnsiCompareText(a, b);
}

bool FindSmartDateWord(const String& Text, int& Index)
{
    auto list = std::make_unique<TStringList>();
    LoadSmartDateWords(list.get());
    for (int i = 0; i < list->GetCount(); ++i) {
        const String word = list->Get(i);
        if (AnsiCompareText(Copy(Text, 1, Length(word)), word) == 0) {
            Index = TagIndex(list->GetObject(i));
            return true;
        }
    }
    return false;
}

bool SmartTextToDate(const String& Text, TDateTime& Date)
{
    const String text = Trim(Text);
    int index = 0;
    if (!FindSmartDateWord(text, index)) return false;
    const TDateTime today = ::Date();
    TDateTime result = today;
    int year = 0, month = 0, day = 0;
    DecodeDate(today, year, month, day);
    if (index == 1) {
        result = today - 1;
    } else if (index == 2) {
        result = today + 1;
    } else if (index >= 3 && index <= 9) {
        // Weekday words mean the next such day, today included. On a Wednesday (DayOfWeek 4) the
        // word at index 4, Monday, gives 4 - 4 - 2 = -2, so the result is today + 5.
        const int d = index - DayOfWeek(today) - 2;
        result = d >= 0 ? today + d : today + 7 + d;
    } else if (index >= 10 && index <= 16) {
        // These words count days inside the current week and may lie in the past. If today is at
        // offset 2, index 10 gives today - 2 and index 16 gives today + 4.
        result = today - (DayOfWeekOffset(today) - (index - 10));
    } else if (index == 17) {
        result = EncodeDate(year, month, 1);
    } else if (index == 18) {
        result = EncodeDate(year, month, DaysInMonthOf(year, month));
    } else if (index == 19) {
        result = Now();
    }
    // What follows the word counts only with a sign and a readable number. Other trailing text is
    // ignored, and the word alone decides the date.
    const String rest = Trim(Copy(text, Length(GetSmartDateWord(index)) + 1, Length(text)));
    if (Length(rest) >= 2 && (rest[0] == '+' || rest[0] == '-')) {
        int days = 0;
        if (TryStrToInt(Trim(rest.substr(1)), days)) result += rest[0] == '+' ? days : -days;
    }
    Date = result;
    return true;
}

bool TextToDateEx(const String& Text, TDateTime& Date)
{
    try {
        String text = Trim(Text);
        if (text.empty()) return false;
        // The words are read before the date separators become blanks: where the
        // separator is a minus sign, "今天-2" would otherwise lose its offset.
        if (!SmartTextToDate(text, Date)) {
            if (UseSystemFormats()) Date = StrToDateTime(text);
            else if (!TryTextToDateByLocale(text, Date)) {
                Date = cxNullDate;
                return false;
            }
        }
        // The range is checked before decoding, so the day number fits 32 bits. A failure here or
        // in the year check leaves the value read in Date, so callers must go by the answer.
        if (!(Date > -2147483648.0 && Date < 2147483647.0)) return false;
        int year = 0, month = 0, day = 0;
        DecodeDate(Date, year, month, day);
        return day != 0 && year <= cxMaxYear;
    } catch (const std::exception&) {
        Date = cxNullDate;
        return false;
    }
}

bool TryTextToDateTime(const String& Text, bool UseLocaleFormats, TDateTime& Date)
{
    Date = cxNullDate;
    if (UseLocaleFormats) {
        // Reading into a local keeps Date at cxNullDate when the text is refused.
        TDateTime read = cxNullDate;
        if (!TryTextToDateByLocale(Text, read)) return false;
        Date = read;
        return true;
    }
    try {
        Date = StrToDateTime(Text);
        return true;
    } catch (const Exception&) {
        Date = cxNullDate;
        return false;
    }
}

void GetDateFormatText(String& Format, bool FourDigitYear, TDateTime Value)
{
    const TFormatSettings& fs = FormatSettings();
    if (UseSystemFormats()) {
        Format = fs.ShortDateFormat;
        if (DateTimeFrac(Value) != 0) Format += " " + fs.LongTimeFormat;
    } else {
        Format = GetLocaleText(LOCALE_SSHORTDATE);
    }
    if (!FourDigitYear) return;
    const String lower = LowerCase(Format);
    // A two-digit year pattern is doubled with the letter it already uses, so "dd/MM/yy" becomes
    // "dd/MM/yyyy". A run of three or more is left alone.
    const size_t at = lower.find("yy");
    if (at == String::npos || lower.find("yyy") != String::npos) return;
    Format.insert(at + 2, 2, Format[at]);
}

void DateTimeToTextLocale(bool FourDigitYear, String& Text, TDateTime Value)
{
    Text.clear();
    if (Value == cxNullDate) return;
    String format;
    GetDateFormatText(format, FourDigitYear, Value);
    // GetDateFormatText adds the time pattern only for the system formats, so with the locale's
    // date format the time is formatted and appended here.
    if (!UseSystemFormats() && DateTimeFrac(Value) != 0) {
        Text = FormatDateTime(format, Value) + " " + FormatDateTime(FormatSettings().LongTimeFormat, Value);
        return;
    }
    Text = FormatDateTime(format, Value);
}

void DateTimeToTextEx(bool UseControllerFormats, bool WithTime, bool FourDigitYear, String& Text,
                      TDateTime Value)
{
    Text.clear();
    if (Value == cxNullDate) return;
    if (!UseControllerFormats) {
        DateTimeToTextLocale(FourDigitYear, Text, Value);
        return;
    }
    TcxFormatController* controller = GetFormatController();
    Text = WithTime ? FormatDateTime(controller->MaskedDateTimeDisplayFormat, Value)
                    : FormatDateTime(controller->MaskedDateDisplayFormat, DateTimeTrunc(Value));
}

TDateTime GetMinAllowedDate()
{
    return EncodeDate(cxMinYear, 1, 1);
}

bool IsVarNullDate(const Variant& V)
{
    return (VarIsDate(V) || VarIsNumber(V)) && V.AsDouble() == cxNullDate;
}

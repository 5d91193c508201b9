#pragma once
// Dates typed as words ("今天", "星期一", "月末" ...) with an optional signed
// number of days, conversions between text and dates, the null date, and the
// month and day arithmetic of the calendar.

#include "platform/rtl/System.h"

class Variant;
class TStringList;

constexpr TDateTime cxNullDate = -700000.0;
constexpr int cxMinYear = 100;
constexpr int cxMaxYear = 9999;

// The number of the smart-date words, and each word by its place.
constexpr int cxSmartDateWordCount = 20;
String GetSmartDateWord(int Index);

String GetLocaleText(unsigned LCType);
// Every locale date separator becomes a blank.
void NormalizeDateText(String& S);
// Appends Text to S in the mask expression language: runs of other characters
// in apostrophes, each apostrophe as a backslash and an apostrophe.
void QuoteRegExprText(String& S, const String& Text);
// Lets the expression S also accept the smart-date words ("现在" only with
// IncludeNow), each with an optional sign and one to four digits.
void AddSmartDateWords(String& S, bool IncludeNow);

void DecYearMonth(int& Year, int& Month);
void IncYearMonth(int& Year, int& Month);
// Moves by Delta months; answers the whole years of Delta.
int ChangeYearMonth(int& Year, int& Month, int Delta);
// Part 0 year, 1 month, 2 day.
int GetDatePart(int Part, TDateTime Date);
bool IsLeapYearOf(int Year);
int DaysInMonthOf(int Year, int Month);
int ClampDay(int Year, int Month, int Day);
TDateTime DateTimeFrac(TDateTime Value);
TDateTime DateTimeTrunc(TDateTime Value);
// The place of Date in the week that starts on the format controller's first day, 0 to 6.
int DayOfWeekOffset(TDateTime Date);

// The word list in matching order: the longer word first, equal lengths in
// descending case-insensitive order.
void LoadSmartDateWords(TStringList* List);
int CompareSmartDateWords(TStringList* List, int Index1, int Index2);
// The word index of the first word of the ordered list that begins Text.
bool FindSmartDateWord(const String& Text, int& Index);
bool SmartTextToDate(const String& Text, TDateTime& Date);
bool TextToDateEx(const String& Text, TDateTime& Date);
bool TryTextToDateTime(const String& Text, bool UseLocaleFormats, TDateTime& Date);
void GetDateFormatText(String& Format, bool FourDigitYear, TDateTime Value = 0);
void DateTimeToTextLocale(bool FourDigitYear, String& Text, TDateTime Value);
void DateTimeToTextEx(bool UseControllerFormats, bool WithTime, bool FourDigitYear, String& Text,
                      TDateTime Value);
TDateTime GetMinAllowedDate();
bool IsVarNullDate(const Variant& V);

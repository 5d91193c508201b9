#pragma once
// Strings, code pages, numbers, dates and file names: the run-time library
// calls the program makes, by the names it makes them.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

// ---- code points and case -------------------------------------------------
int Length(const String& S);                                  // code points
String Copy(const String& S, int Index, int Count);           // 1-based, code points
int Pos(const String& SubStr, const String& S);               // 1-based code point index, 0 if absent
int PosEx(const String& SubStr, const String& S, int Offset);
String Delete(const String& S, int Index, int Count);
String Insert(const String& Source, const String& S, int Index);
std::u32string ToCodePoints(const String& S);
String FromCodePoints(const std::u32string& S);
String CodePointToString(char32_t C);

String UpperCase(const String& S);        // ASCII letters only
String LowerCase(const String& S);
String AnsiUpperCase(const String& S);    // every letter the locale knows
String AnsiLowerCase(const String& S);
int CompareStr(const String& A, const String& B);
int CompareText(const String& A, const String& B);
bool SameText(const String& A, const String& B);
int AnsiCompareStr(const String& A, const String& B);
int AnsiCompareText(const String& A, const String& B);
bool AnsiSameText(const String& A, const String& B);
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
String QuotedStr(const String& S);
String AnsiQuotedStr(const String& S, char Quote);
String AnsiDequotedStr(const String& S, char Quote);
String StringOfChar(char C, int Count);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag>;
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);

// Format: %s %d %u %x %f %e %g %n %m %p with width, precision and '-'.
struct TVarRec;
String Format(const String& Fmt, const std::vector<TVarRec>& Args);

struct TVarRec {
    enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtPointer } VType;
    int64_t VInt = 0;
    double VExtended = 0;
    String VString;
    const void* VPointer = nullptr;
    TVarRec(int v) : VType(vtInteger), VInt(v) {}
    TVarRec(unsigned v) : VType(vtInt64), VInt(v) {}
    TVarRec(long v) : VType(vtInt64), VInt(v) {}
    TVarRec(long long v) : VType(vtInt64), VInt(v) {}
    TVarRec(unsigned long v) : VType(vtInt64), VInt(static_cast<int64_t>(v)) {}
    TVarRec(double v) : VType(vtExtended), VExtended(v) {}
    TVarRec(const char* v) : VType(vtString), VString(v) {}
    TVarRec(const String& v) : VType(vtString), VString(v) {}
    TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
};

// ---- the system code page (GBK, CP936) -----------------------------------
// Raise EConvertError naming the text that failed; never yield garbage.
std::string Utf8ToGbk(const String& S);
String GbkToUtf8(const std::string& Bytes);
// True when every character of S has a GBK encoding.
bool IsGbkEncodable(const String& S);

// ---- numbers -------------------------------------------------------------
String IntToStr(int64_t Value);
String IntToHex(int64_t Value, int Digits);
int StrToInt(const String& S);
int64_t StrToInt64(const String& S);
int StrToIntDef(const String& S, int Default);
bool TryStrToInt(const String& S, int& Value);
bool TryStrToInt64(const String& S, int64_t& Value);
// '.' is the decimal separator whatever the locale; blanks may stand around the
// number; an exponent is optional. A bad text raises EConvertError
// "'abc' is not a valid floating point value".
double StrToFloat(const String& S);
double StrToFloatDef(const String& S, double Default);
bool TryStrToFloat(const String& S, double& Value);
bool TextToFloat(const String& S, double& Value);   // the same as TryStrToFloat
bool StrToBool(const String& S);
bool TryStrToBool(const String& S, bool& Value);
String BoolToStr(bool B, bool UseBoolStrs = false);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// 15 significant digits without trailing zeros; the exponent form ("1E20",
// "1.5E-7") when the value needs more than 15 integer digits or is below 0.0001.
String FloatToStr(double Value);
String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
// The picture language for numbers ("#,##0.00", "0.00E+00", "0.00;(0.00);'-'").
// The value is taken as the 15-digit decimal it stands for and rounded halves
// away from zero: FormatFloat("0.00", 2.675) is "2.68".
String FormatFloat(const String& Pattern, double Value);
String CurrToStr(double Value);

// Rounding with halves to the even neighbour, so that sums of rounded values do not drift.
int64_t Round(double X);
int64_t Trunc(double X);
double Frac(double X);
double Int(double X);
// RoundTo(1.2345, -2) == 1.23 (banker's), SimpleRoundTo rounds halves away from zero.
double RoundTo(double Value, int Digit);
double SimpleRoundTo(double Value, int Digit = -2);
bool SameValue(double A, double B, double Epsilon = 0);
bool IsZero(double A, double Epsilon = 0);

// ---- dates ---------------------------------------------------------------
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    String ShortDateFormat = "yyyy-M-d";
    String LongDateFormat = "yyyy'年'M'月'd'日'";
    String ShortTimeFormat = "H:mm";
    String LongTimeFormat = "H:mm:ss";
    String TimeAMString = "上午";
    String TimePMString = "下午";
    String ShortMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "十一月", "十二月"};
    String LongMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                 "七月", "八月", "九月", "十月", "十一月", "十二月"};
    String ShortDayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    String LongDayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    String CurrencyString = "￥";
    uint8_t CurrencyFormat = 0;
    uint8_t NegCurrFormat = 2;
    uint8_t CurrencyDecimals = 2;
    int FirstDayOfWeek = 0;   // 0 = Sunday
    int TwoDigitYearCenturyWindow = 50;
};

// The process locale. Tests replace it; the program reads it once at start.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& Settings);

// The clock behind Date, Time and Now. Tests install a fixed one.
using TClockFunction = std::function<TDateTime()>;
void SetClock(TClockFunction Clock);   // empty restores the real clock
TDateTime Now();
TDateTime Date();
TDateTime Time();

constexpr TDateTime NullDate = -700000.0;   // the editors' "no date" value

TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec);
int DayOfWeek(TDateTime D);        // 1 = Sunday
bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);
TDateTime IncMonth(TDateTime D, int Months = 1);
// The day of Date with the time of day of Time; a negative date takes its time away from zero.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);

String FormatDateTime(const String& Fmt, TDateTime D);
String DateToStr(TDateTime D);
String TimeToStr(TDateTime D);
String DateTimeToStr(TDateTime D);
TDateTime StrToDate(const String& S);
TDateTime StrToTime(const String& S);
TDateTime StrToDateTime(const String& S);
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value);

// ---- files and folders ---------------------------------------------------
String ExtractFilePath(const String& FileName);   // keeps the trailing '/'
String ExtractFileDir(const String& FileName);
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);    // with the dot
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
bool FileExists(const String& FileName);
bool DirectoryExists(const String& Dir);
bool ForceDirectories(const String& Dir);
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
bool DeleteFile(const String& FileName);
bool RenameFile(const String& OldName, const String& NewName);
bool CopyFile(const String& From, const String& To, bool FailIfExists);
int64_t FileSize(const String& FileName);
TDateTime FileDateTime(const String& FileName);

// The folder the program runs from, with a trailing '/'. Tests may move it.
String ProgramFolder();
void SetProgramFolder(const String& Folder);
// A path written with backslashes ("dwt\\Lorvane.dwt") as this system spells it.
String NativePath(const String& Path);
// The existing file or folder whose name matches Path without regard to letter
// case in each component (backslashes taken as '/'), or NativePath(Path) when
// there is none.
String FindFileNoCase(const String& Path);

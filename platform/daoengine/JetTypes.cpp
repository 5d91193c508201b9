/*
 * Converts values between the forms the engine stores and the forms callers write: type numbers
 * and names, OLE dates, numbers, Yes/No and text. StoreAs is where the parts meet: it picks a
 * branch by field type, calls the date, number and Boolean parsers for text, then rounds and
 * range-checks the result. Dates pass through a day count from 1970-01-01 that kOleEpoch shifts to
 * the OLE origin. The parsers report failure by returning false and leave their output argument
 * untouched, which lets StoreAs try one after another on the same text.
 */
#include "platform/daoengine/JetTypes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace jet {

namespace {
struct TypeNameEntry { int type; const char* name; };
const TypeNameEntry kTypeNames[] = {
    {dbBoolean, "YesNo"}, {dbByte, "Byte"}, {dbInteger, "Integer"}, {dbLong, "Long"},
    {dbCurrency, "Currency"}, {dbSingle, "Single"}, {dbDouble, "Double"}, {dbDate, "Date"},
    {dbBinary, "Binary"}, {dbText, "Text"}, {dbLongBinary, "LongBinary"}, {dbMemo, "Memo"},
    {dbGUID, "GUID"}, {dbBigInt, "BigInt"}, {dbVarBinary, "VarBinary"}, {dbChar, "Char"},
    {dbNumeric, "Numeric"}, {dbDecimal, "Decimal"}, {dbFloat, "Float"}, {dbTime, "Time"},
    {dbTimeStamp, "TimeStamp"},
};

// Counts years from March, so that the leap day falls at the end of the year and month lengths
// follow one formula. For 1899-12-30 era is 4, yoe 299, doy 304 and doe 109511, which gives
// -25569. A day past the month's end is not refused but runs into the next month; ParseDateText
// depends on that.
int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 first: year -1 belongs
    // to era -1 with yoe 399, and yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;   // days since 1970-01-01
}

// The inverse of DaysFromCivil, on the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, the
    // sum is 146096 - 100 + 4 - 1 = 145999 and gives year 399; without the last term it would give
    // 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the preceding March year, so they get their calendar
    // year back here.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Comes to -25569. It is added to an OLE day to get a 1970-based day and subtracted for the other
// direction.
const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

// Takes at most nine digits, so the result fits an int; further digits stay at p for the caller to
// deal with. p does not move when there is no digit.
bool ReadInt(const char*& p, int& out)
{
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long v = 0;
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n < 9) { v = v * 10 + (*p - '0'); ++p; ++n; }
    out = static_cast<int>(v);
    return true;
}

void SkipBlanks(const char*& p) { while (*p == ' ' || *p == '\t') ++p; }

// Reads h:nn[:ss[.fff]] with an optional AM or PM and leaves p behind what it read, so the caller
// must check for trailing text.
bool ReadTime(const char*& p, int& h, int& mi, double& s)
{
    if (!ReadInt(p, h) || *p != ':') return false;
    ++p;
    if (!ReadInt(p, mi)) return false;
    s = 0;
    if (*p == ':') {
        ++p;
        int whole = 0;
        if (!ReadInt(p, whole)) return false;
        s = whole;
        if (*p == '.') {
            ++p;
            double f = 0.1;
            while (std::isdigit(static_cast<unsigned char>(*p))) { s += (*p - '0') * f; f /= 10; ++p; }
        }
    }
    SkipBlanks(p);
    const bool pm = (p[0] == 'P' || p[0] == 'p') && (p[1] == 'M' || p[1] == 'm');
    const bool am = (p[0] == 'A' || p[0] == 'a') && (p[1] == 'M' || p[1] == 'm');
    if (pm || am) {
        // With a suffix the hour has to be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 1 PM
        // becomes 13.
        if (h < 1 || h > 12) return false;
        if (pm && h != 12) h += 12;
        if (am && h == 12) h = 0;
        p += 2;
    }
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}
}  // namespace

const char* TypeName(int type)
{
    for (const auto& e : kTypeNames) if (e.type == type) return e.name;
    return "Unknown";
}

// Boolean is accepted as a second spelling of YesNo, while TypeName gives back YesNo.
int TypeFromName(const std::string& name)
{
    for (const auto& e : kTypeNames) if (SameName(e.name, name)) return e.type;
    if (SameName(name, "Boolean")) return dbBoolean;
    return -1;
}

// Does not check its arguments. The sign of the day decides how the time is joined: 1899-12-29
// 06:00 is day -1 with fraction 0.25 and gives -1.25, not -0.75.
double EncodeOleDate(int year, int month, int day, int hour, int minute, double second)
{
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kOleEpoch);
    const double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction still counts forwards from midnight.
    return days >= 0 ? days + frac : days - frac;
}

void DecodeOleDate(double date, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // Truncation towards zero undoes EncodeOleDate on both sides of the epoch: -1.25 splits into
    // day -1 and 0.25, six in the morning.
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
    if (ms >= 86400000) { ms -= 86400000; whole += date >= 0 ? 1 : -1; }
    CivilFromDays(static_cast<int64_t>(whole) + kOleEpoch, year, month, day);
    int64_t secs = (ms + 500) / 1000;
    // Rounding to whole seconds may reach 86400, as 23:59:59.6 does. It is held at 23:59:59,
    // because the date has been worked out already.
    if (secs >= 86400) secs = 86399;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

// Tells a lone time from a date by the character after the first number, then requires the whole
// text to be used up. date is written only on success.
bool ParseDateText(const std::string& text, double& date, bool monthFirst)
{
    const char* p = text.c_str();
    SkipBlanks(p);
    int a = 0, b = 0, c = 0;
    const char* start = p;
    if (!ReadInt(p, a)) return false;
    const long firstLen = p - start;
    if (*p == ':') {   // a time only
        // ReadTime reads the hour itself, so the position goes back to the first digit.
        p = start;
        int h, mi; double s;
        if (!ReadTime(p, h, mi, s)) return false;
        SkipBlanks(p);
        if (*p) return false;
        // A time without a date lies on day 0, so "6:00" gives 0.25.
        date = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
        return true;
    }
    const char sep = *p;
    if (sep != '/' && sep != '-' && sep != '.') return false;
    ++p;
    // Both separators must be the same: "1/2-2020" is refused.
    if (!ReadInt(p, b) || *p != sep) return false;
    ++p;
    if (!ReadInt(p, c)) return false;
    int y, m, d;
    // The number of digits written decides, not the value: three or more mean a year, whatever
    // monthFirst says.
    if (firstLen >= 3) {
        y = a; m = b; d = c;            // year first
    } else if (monthFirst) {
        m = a; d = b; y = c;
    } else {
        d = a; m = b; y = c;
    }
    // Two-digit years fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930.
    if (y < 100) y += y < 30 ? 2000 : 1900;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    int yy, mm, dd, h0, mi0, s0;
    // Encoding and decoding again exposes days the month lacks: 2/30/2023 comes back as 3/2/2023
    // and no longer matches.
    DecodeOleDate(EncodeOleDate(y, m, d), yy, mm, dd, h0, mi0, s0);
    if (yy != y || mm != m || dd != d) return false;   // 2/30 and the like
    int h = 0, mi = 0; double s = 0;
    SkipBlanks(p);
    if (*p) {
        if (!ReadTime(p, h, mi, s)) return false;
        SkipBlanks(p);
        if (*p) return false;
    }
    date = EncodeOleDate(y, m, d, h, mi, s);
    return true;
}

// Drops blanks anywhere in the text, then tries it as written and once more with a single comma
// taken as the decimal point. "1,5" stops at the comma in the first pass and gives 1.5 in the
// second; "1,234" gives 1.234.
bool ParseNumber(const std::string& text, double& value)
{
    std::string t;
    for (char ch : text) if (ch != ' ' && ch != '\t') t += ch;
    if (t.empty()) return false;
    for (int pass = 0; pass < 2; ++pass) {
        std::string u = t;
        if (pass == 1) {
            // A comma as the decimal separator of another locale.
            if (u.find('.') != std::string::npos || std::count(u.begin(), u.end(), ',') != 1) break;
            u[u.find(',')] = '.';
        }
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(u.c_str(), &end);
        // strtod also accepts hexadecimal, "inf" and "nan"; the letter test keeps those out, and
        // isfinite refuses overflow such as "1e999".
        if (end && *end == '\0' && u.find_first_of("xXnNiI") == std::string::npos && std::isfinite(v)) {
            value = v;
            return true;
        }
    }
    return false;
}

// The words must match without surrounding blanks; everything else has to be a number, where
// nonzero means true.
bool ParseBoolean(const std::string& text, bool& value)
{
    const std::string t = LowerAscii(text);
    if (t == "true" || t == "yes" || t == "on") { value = true; return true; }
    if (t == "false" || t == "no" || t == "off") { value = false; return true; }
    double d;
    if (ParseNumber(text, d)) { value = d != 0; return true; }
    return false;
}

std::string FormatNumber(double v)
{
    char buf[40];
    // Fifteen digits keep 0.1 as "0.1"; the sum 0.1 + 0.2 needs seventeen, which are enough for
    // every finite double.
    for (int prec = 15; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

int64_t CodePointCount(const std::string& text)
{
    int64_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts each character once,
    // however many bytes it takes.
    for (unsigned char c : text) if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
// The first n code points of a UTF-8 text.
std::string CodePointPrefix(const std::string& text, int64_t n)
{
    size_t k = 0;
    for (; k < text.size(); ++k) {
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && n-- == 0) break;
    }
    return text.substr(0, k);
}
}  // namespace

namespace {

// A text stored into a text field of the given size: cut or refused when longer.
StoreOutcome FitText(int type, int size, Value& out, bool cutText)
{
    if (type != dbMemo && size > 0 && CodePointCount(out.s) > size) {
        if (!cutText) return StoreOutcome::TooLong;
        out.s = CodePointPrefix(out.s, size);
    }
    return StoreOutcome::Stored;
}

}  // namespace

StoreOutcome StoreAs(int type, int size, Value&& in, Value& out, bool cutText)
{
    // The cast selects the copying overload; without it this call would resolve to itself again
    // and recurse.
    if (in.kind != Value::Text || !IsTextType(type)) return StoreAs(type, size, static_cast<const Value&>(in), out, cutText);
    out = Value::MakeText(std::move(in.s));
    return FitText(type, size, out, cutText);
}

// NotConvertible leaves out as it was, but TooLong comes after out has received the full text. The
// order of the tests matters: text and binary fields take a blob's bytes before the later test
// refuses blobs for the remaining types.
StoreOutcome StoreAs(int type, int size, const Value& in, Value& out, bool cutText)
{
    if (in.IsNull()) { out = in; return StoreOutcome::Stored; }
    const bool number = in.kind == Value::Int || in.kind == Value::Real;
    // No field holds an infinity or a value that is not a number.
    if (in.kind == Value::Real && !std::isfinite(in.d)) return StoreOutcome::NotConvertible;
    if (IsTextType(type)) {
        if (in.kind == Value::Int) out = Value::MakeText(std::to_string(in.i));
        else if (in.kind == Value::Real) out = Value::MakeText(FormatNumber(in.d));
        else out = Value::MakeText(in.s);
        return FitText(type, size, out, cutText);
    }
    if (IsBinaryType(type)) { out = Value::MakeBlob(in.s); return StoreOutcome::Stored; }
    if (in.kind == Value::Blob) return StoreOutcome::NotConvertible;
    // Must come before the integer branch, since IsIntegerType includes dbBoolean and a 5 would be
    // stored there as 5 rather than -1.
    if (type == dbBoolean) {
        bool b = false;
        if (number) b = in.AsReal() != 0;
        else if (!ParseBoolean(in.s, b)) return StoreOutcome::NotConvertible;
        out = Value::MakeInt(b ? -1 : 0);
        return StoreOutcome::Stored;
    }
    double d = in.AsReal();
    if (!number) {
        if (type == dbDate) {
            // A date is tried before a number: "1.2.2020" is a date, while "43831" has no
            // separators and is taken as the day number of 2020-01-01.
            if (!ParseDateText(in.s, d, true) && !ParseNumber(in.s, d)) return StoreOutcome::NotConvertible;
        } else if (!ParseNumber(in.s, d)) {
            // Yes/No words also fit numeric fields: "True" is stored as -1.
            bool b;
            if (!ParseBoolean(in.s, b)) return StoreOutcome::NotConvertible;
            d = b ? -1 : 0;
        }
    }
    if (IsIntegerType(type)) {
        const double r = std::nearbyint(d);   // halves go to the even neighbour
        // The range is tested after rounding, so a Byte takes 255.4 as 255 and refuses 255.5,
        // which rounds to 256. The 9.2e18 bound lies below 2^63, which keeps the cast to int64_t
        // defined.
        const double lo = type == dbByte ? 0 : type == dbInteger ? -32768 : type == dbLong ? -2147483648.0 : -9.2e18;
        const double hi = type == dbByte ? 255 : type == dbInteger ? 32767 : type == dbLong ? 2147483647.0 : 9.2e18;
        if (r < lo || r > hi) return StoreOutcome::NotConvertible;
        out = in.kind == Value::Int && in.i == static_cast<int64_t>(r) ? in : Value::MakeInt(static_cast<int64_t>(r));
        return StoreOutcome::Stored;
    }
    // Four decimal places: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    if (type == dbCurrency) d = std::nearbyint(d * 10000.0) / 10000.0;
    if (type == dbSingle) {
        // Tested before the cast, because converting a double beyond float's range is undefined.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return StoreOutcome::NotConvertible;
        d = static_cast<double>(static_cast<float>(d));
    }
    out = Value::MakeReal(d);
    return StoreOutcome::Stored;
}

// Folds only A to Z, independent of the locale, and leaves the bytes of multi-byte UTF-8
// characters alone.
std::string LowerAscii(std::string s)
{
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Compares in place without building lowered copies. Letters outside ASCII must match exactly.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace jet

// Integers and floating-point numbers to and from text, and rounding.

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"

namespace rtl_float {

namespace {

// Rounds the exact binary value of A (> 0, finite) to N significant digits,
// halves away from zero.
Decimal ExactRound(double A, int N)
{
    // glibc prints the exact binary value correctly rounded; twenty guard
    // digits decide every case but a tail that reads exactly "5000...".
    auto digitsOf = [](double a, int prec, std::string& digits, int& exp10) {
        std::string buf(static_cast<std::size_t>(prec) + 32, '\0');
        int n = std::snprintf(buf.data(), buf.size(), "%.*e", prec, a);
        buf.resize(static_cast<std::size_t>(n));
        std::size_t e = buf.find('e');
        digits.clear();
        for (std::size_t i = 0; i < e; ++i)
            if (buf[i] != '.') digits += buf[i];
        exp10 = std::atoi(buf.c_str() + e + 1);
    };
    std::string digits;
    int exp10 = 0;
    digitsOf(A, N + 20, digits, exp10);
    if (digits[static_cast<std::size_t>(N)] == '5' &&
        digits.find_first_not_of('0', static_cast<std::size_t>(N) + 1) == std::string::npos)
        digitsOf(A, 800, digits, exp10);   // every digit of a double: a true tie or not

    Decimal d;
    d.Exponent = exp10 + 1;
    bool up = digits[static_cast<std::size_t>(N)] >= '5';
    digits.resize(static_cast<std::size_t>(N));
    if (up) {
        int i = N - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++d.Exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    std::size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
    d.Digits = digits;
    if (d.Digits.empty()) d.Exponent = 0;
    return d;
}

// Reads the digits and the exponent of to_chars' scientific text
// ("d.ddde+XX") into Q, without trailing zeros.
void QuickScientific(const char* AFirst, const char* ALast, QuickDigits& Q)
{
    Q.Count = 0;
    const char* p = AFirst;
    for (; p != ALast && *p != 'e'; ++p)
        if (*p != '.') Q.Digits[Q.Count++] = *p;
    while (Q.Count > 0 && Q.Digits[Q.Count - 1] == '0') --Q.Count;
    int exp10 = 0;
    std::from_chars(p + 1 + (p[1] == '+'), ALast, exp10);
    Q.Exponent = exp10 + 1;
}

// Whole numbers and numbers of a few decimals, most of what is typed: when
// A * 10^k rounds to a whole number M of at most 15 digits, M x 10^-k lies
// within one unit in the last place of A (the product's rounding error
// scaled back), and texts of 15 digits lie at least four and a half units
// apart: M x 10^-k is the nearest one to A, with no half in between. This
// holds as well for a neighbour of a typed number that scales to the same
// M; its 15 digits are the same.
bool QuickFewDecimals(double A, QuickDigits& Q)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int k = 0; k < 9; ++k) {
        const double m = A * kScale[k];
        if (!(m < 1e15)) return false;
        if (m != std::floor(m)) continue;
        char reversed[16];
        int n = 0;
        for (auto whole = static_cast<uint64_t>(m); whole != 0; whole /= 10)
            reversed[n++] = static_cast<char>('0' + whole % 10);
        if (n == 0) return false;
        Q.Exponent = n - k;
        int first = 0;
        while (reversed[first] == '0') ++first;   // trailing zeros of the digits
        Q.Count = n - first;
        for (int i = 0; i < Q.Count; ++i) Q.Digits[i] = reversed[n - 1 - i];
        return true;
    }
    return false;
}

}  // namespace

bool QuickRound15(double A, QuickDigits& Q)
{
    // The shortest text that reads back as A lies within half a unit in the
    // last place of A, and two texts of 15 digits lie at least four units
    // apart. So where the shortest text has 15 digits or fewer, it is the
    // nearest one of 15 digits and no half lies in between. Where it has
    // more, to_chars rounds the exact value; it only breaks ties to even,
    // and a tie is a value of exactly 16 digits ending in 5, which the
    // shortest text then shows. Below the normal range the units are too
    // coarse for this.
    if (!(A >= std::numeric_limits<double>::min()) || !(A <= std::numeric_limits<double>::max())) return false;
    if (QuickFewDecimals(A, Q)) return true;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, A, std::chars_format::scientific);
    QuickScientific(buf, r.ptr, Q);
    if (Q.Count <= 15) return true;
    if (Q.Count == 16 && Q.Digits[15] == '5') return false;
    r = std::to_chars(buf, buf + sizeof buf, A, std::chars_format::scientific, 14);
    QuickScientific(buf, r.ptr, Q);
    return true;
}

int RoundDigitText(char* ADigits, int ACount, int AKeep, int& AExponent)
{
    if (ACount == 0 || AKeep >= ACount) return ACount;
    if (AKeep < 0) {
        AExponent = 0;
        return 0;
    }
    const bool up = ADigits[AKeep] >= '5';
    int count = AKeep;
    if (up) {
        int i = count - 1;
        while (i >= 0 && ADigits[i] == '9') --count, --i;
        if (i < 0) {
            ADigits[0] = '1';
            count = 1;
            ++AExponent;
        } else {
            ++ADigits[i];
        }
    }
    while (count > 0 && ADigits[count - 1] == '0') --count;
    if (count == 0) AExponent = 0;
    return count;
}

void RoundDigits(Decimal& D, int Count)
{
    const int count = RoundDigitText(D.Digits.data(), static_cast<int>(D.Digits.size()), Count, D.Exponent);
    D.Digits.resize(static_cast<std::size_t>(count));
}

namespace {

// ToDecimal with the rounding to 15 digits chosen.
template <typename TRound15>
Decimal ToDecimalBy(double Value, int Precision, int Decimals, TRound15 ARound15)
{
    Decimal d;
    if (Value == 0 || !std::isfinite(Value)) {
        d.Negative = std::signbit(Value);
        return d;
    }
    if (Precision < 1) Precision = 1;
    if (Precision > 17) Precision = 17;
    d = Precision > 15 ? ExactRound(std::fabs(Value), Precision) : ARound15(std::fabs(Value));
    d.Negative = Value < 0;
    int keep = Precision;
    if (Decimals < 9999 && d.Exponent + Decimals < keep) keep = d.Exponent + Decimals;
    RoundDigits(d, keep);
    return d;
}

}  // namespace

Decimal ToDecimal(double Value, int Precision, int Decimals)
{
    return ToDecimalBy(Value, Precision, Decimals, [](double A) {
        QuickDigits q;
        if (!QuickRound15(A, q)) return ExactRound(A, 15);
        Decimal d;
        d.Digits.assign(q.Digits, static_cast<std::size_t>(q.Count));
        d.Exponent = q.Exponent;
        return d;
    });
}

Decimal ToDecimalExpanded(double Value, int Precision, int Decimals)
{
    return ToDecimalBy(Value, Precision, Decimals, [](double A) { return ExactRound(A, 15); });
}

}  // namespace rtl_float

using rtl_float::Decimal;
using rtl_float::ToDecimal;

// ---- integers ----------------------------------------------------------------

String IntToStr(int64_t Value)
{
    return std::to_string(Value);
}

String IntToHex(int64_t Value, int Digits)
{
    char buf[40];
    if (Digits < 0) Digits = 0;
    if (Digits > 32) Digits = 32;
    std::snprintf(buf, sizeof buf, "%0*" PRIX64, Digits, static_cast<uint64_t>(Value));
    return buf;
}

namespace {

// Integer text: leading blanks, a sign, decimal
// digits or hexadecimal after '$', "0x" or "x"; nothing after the digits.
bool ParseInt64(const String& S, int64_t Lo, int64_t Hi, int64_t& Out)
{
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ') ++i;
    bool neg = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) neg = S[i++] == '-';
    int base = 10;
    if (i < S.size() && S[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < S.size() && (S[i] == 'x' || S[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i >= S.size()) return false;
    uint64_t v = 0;
    const uint64_t limit = neg ? static_cast<uint64_t>(-(Lo + 1)) + 1 : static_cast<uint64_t>(Hi);
    for (; i < S.size(); ++i) {
        char c = S[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        if (v > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
            // Hexadecimal texts may spell the full unsigned range ($FFFFFFFF is -1).
            if (base != 16) return false;
            uint64_t full = Hi == INT64_MAX ? UINT64_MAX : static_cast<uint64_t>(Hi) * 2 + 1;
            if (v > (full - static_cast<uint64_t>(digit)) / 16) return false;
        }
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (base == 16 && !neg && v > static_cast<uint64_t>(Hi)) {
        // Two's complement reading of a full-width hexadecimal text.
        if (Hi == INT32_MAX) Out = static_cast<int32_t>(static_cast<uint32_t>(v));
        else Out = static_cast<int64_t>(v);
        return true;
    }
    if (neg) Out = v == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v);
    else Out = static_cast<int64_t>(v);
    return true;
}

[[noreturn]] void InvalidInteger(const String& S)
{
    throw EConvertError("'" + Excerpt(S) + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(const String& S)
{
    throw EConvertError("'" + Excerpt(S) + "' is not a valid floating point value");
}

}  // namespace

bool TryStrToInt(const String& S, int& Value)
{
    int64_t v;
    if (!ParseInt64(S, INT32_MIN, INT32_MAX, v)) return false;
    Value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(const String& S, int64_t& Value)
{
    return ParseInt64(S, INT64_MIN, INT64_MAX, Value);
}

int StrToInt(const String& S)
{
    int v;
    if (!TryStrToInt(S, v)) InvalidInteger(S);
    return v;
}

int64_t StrToInt64(const String& S)
{
    int64_t v;
    if (!TryStrToInt64(S, v)) InvalidInteger(S);
    return v;
}

int StrToIntDef(const String& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

// ---- floating point from text ---------------------------------------------------

bool TryStrToFloat(const String& S, double& Value)
{
    // Blanks around the number, an optional sign, digits with at most one '.'
    // (at least one digit), an optional exponent; '.' whatever the locale.
    std::size_t b = 0, e = S.size();
    while (b < e && S[b] == ' ') ++b;
    while (e > b && S[e - 1] == ' ') --e;
    std::size_t i = b;
    bool neg = false;
    if (i < e && (S[i] == '+' || S[i] == '-')) neg = S[i++] == '-';
    std::size_t numStart = i;
    int digits = 0;
    while (i < e && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
    if (i < e && S[i] == '.') {
        ++i;
        while (i < e && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    bool negExp = false;
    if (i < e && (S[i] == 'e' || S[i] == 'E')) {
        ++i;
        if (i < e && (S[i] == '+' || S[i] == '-')) negExp = S[i++] == '-';
        std::size_t expDigits = i;
        while (i < e && S[i] >= '0' && S[i] <= '9') ++i;
        if (i == expDigits) return false;
    }
    if (i != e) return false;
    double v = 0;
    auto r = std::from_chars(S.data() + numStart, S.data() + e, v, std::chars_format::general);
    if (r.ptr != S.data() + e) return false;
    if (r.ec == std::errc::result_out_of_range) {
        if (!negExp) return false;   // too large for a double
        v = 0;                       // too small: it is zero
    } else if (r.ec != std::errc()) {
        return false;
    }
    Value = neg ? -v : v;
    return true;
}

bool TextToFloat(const String& S, double& Value)
{
    return TryStrToFloat(S, Value);
}

double StrToFloat(const String& S)
{
    double v;
    if (!TryStrToFloat(S, v)) InvalidFloat(S);
    return v;
}

double StrToFloatDef(const String& S, double Default)
{
    double v;
    return TryStrToFloat(S, v) ? v : Default;
}

bool TryStrToBool(const String& S, bool& Value)
{
    if (SameText(Trim(S), "True")) {
        Value = true;
        return true;
    }
    if (SameText(Trim(S), "False")) {
        Value = false;
        return true;
    }
    double d;
    if (TryStrToFloat(S, d)) {
        Value = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(const String& S)
{
    bool b;
    if (!TryStrToBool(S, b)) throw EConvertError("'" + Excerpt(S) + "' is not a valid boolean value");
    return b;
}

String BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs) return B ? "True" : "False";
    return B ? "-1" : "0";
}

// ---- floating point to text -------------------------------------------------------

namespace {

String Special(double Value)
{
    if (std::isnan(Value)) return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

String ExponentText(int Exp, int MinDigits, bool AlwaysSign)
{
    String s;
    if (Exp < 0) s += '-';
    else if (AlwaysSign) s += '+';
    String n = std::to_string(Exp < 0 ? -Exp : Exp);
    if (static_cast<int>(n.size()) < MinDigits) n.insert(0, static_cast<std::size_t>(MinDigits) - n.size(), '0');
    return s + n;
}

// Integer digits with ThousandSep every three digits (none when Sep is 0).
String IntegerPart(const Decimal& d, char Sep)
{
    String s;
    if (d.Exponent <= 0) return "0";
    for (int k = 0; k < d.Exponent; ++k) {
        s += k < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(k)] : '0';
        int left = d.Exponent - k - 1;
        if (Sep && left > 0 && left % 3 == 0) s += Sep;
    }
    return s;
}

// The decimals of d, exactly Count of them (Count < 0: as many as there are).
String FractionPart(const Decimal& d, int Count)
{
    String s;
    int have = static_cast<int>(d.Digits.size()) - d.Exponent;
    if (Count < 0) Count = have > 0 ? have : 0;
    for (int k = 0; k < Count; ++k) {
        int idx = d.Exponent + k;
        s += (idx >= 0 && idx < static_cast<int>(d.Digits.size())) ? d.Digits[static_cast<std::size_t>(idx)] : '0';
    }
    return s;
}

String ExponentForm(const Decimal& d, int Precision, int Digits, bool General)
{
    const char dec = FormatSettings().DecimalSeparator;
    String m(1, d.Digits.empty() ? '0' : d.Digits[0]);
    String rest = d.Digits.size() > 1 ? d.Digits.substr(1) : String();
    if (!General && static_cast<int>(rest.size()) < Precision - 1)
        rest.append(static_cast<std::size_t>(Precision - 1) - rest.size(), '0');
    if (!rest.empty()) m += dec + rest;
    int exp = d.Digits.empty() ? 0 : d.Exponent - 1;
    return m + "E" + ExponentText(exp, Digits, !General);
}

String Sign(const Decimal& d)
{
    return d.Negative && !d.Digits.empty() ? "-" : "";
}

String CurrencyForm(const String& Number, bool Negative)
{
    const TFormatSettings& fs = FormatSettings();
    const String& c = fs.CurrencyString;
    if (!Negative) {
        switch (fs.CurrencyFormat) {
        case 1: return Number + c;
        case 2: return c + " " + Number;
        case 3: return Number + " " + c;
        default: return c + Number;
        }
    }
    return NegativeCurrencyText(fs.NegCurrFormat, Number, c);
}

// FloatToStrF's formats from the decimal AToDecimal makes; Precision clamped.
template <typename TToDecimal>
String FloatTextBy(double Value, TFloatFormat Format, int Precision, int Digits, TToDecimal AToDecimal)
{
    const TFormatSettings& fs = FormatSettings();
    switch (Format) {
    case ffGeneral: {
        if (Digits < 0) Digits = 0;
        if (Digits > 4) Digits = 4;
        Decimal d = AToDecimal(Value, Precision, 9999);
        if (d.Digits.empty()) return "0";
        if (d.Exponent > Precision || d.Exponent < -3) return Sign(d) + ExponentForm(d, Precision, Digits, true);
        String s = Sign(d) + IntegerPart(d, 0);
        String f = FractionPart(d, -1);
        if (!f.empty()) s += fs.DecimalSeparator + f;
        return s;
    }
    case ffExponent: {
        if (Digits < 0) Digits = 0;
        if (Digits > 4) Digits = 4;
        Decimal d = AToDecimal(Value, Precision, 9999);
        return Sign(d) + ExponentForm(d, Precision, Digits, false);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        if (Digits < 0) Digits = 0;
        if (Digits > 18) Digits = 18;
        Decimal d = AToDecimal(Value, Precision, Digits);
        if (d.Exponent > Precision && !d.Digits.empty())
            return Sign(d) + ExponentForm(d, Precision, 0, true);
        String s = IntegerPart(d, Format == ffFixed ? 0 : fs.ThousandSeparator);
        if (Digits > 0) s += fs.DecimalSeparator + FractionPart(d, Digits);
        if (Format == ffCurrency) return CurrencyForm(s, d.Negative && !d.Digits.empty());
        return Sign(d) + s;
    }
    }
    return FloatToStr(Value);
}

// The general format of finite Value with at most 15 digits, written from
// the quick digits into one buffer; False where those cannot decide it.
bool QuickGeneralText(double Value, int Precision, int Digits, String& Out)
{
    if (Precision > 15) return false;
    if (Value == 0) {
        Out = "0";
        return true;
    }
    rtl_float::QuickDigits q;
    if (!rtl_float::QuickRound15(std::fabs(Value), q)) return false;
    q.Count = rtl_float::RoundDigitText(q.Digits, q.Count, Precision, q.Exponent);
    const char dec = FormatSettings().DecimalSeparator;
    char buf[48];
    char* p = buf;
    if (Value < 0) *p++ = '-';
    if (q.Exponent > Precision || q.Exponent < -3) {
        *p++ = q.Digits[0];
        if (q.Count > 1) {
            *p++ = dec;
            for (int k = 1; k < q.Count; ++k) *p++ = q.Digits[k];
        }
        *p++ = 'E';
        int exp = q.Exponent - 1;
        if (exp < 0) {
            *p++ = '-';
            exp = -exp;
        }
        char e[8];
        const char* end = std::to_chars(e, e + sizeof e, exp).ptr;
        for (int k = static_cast<int>(end - e); k < Digits; ++k) *p++ = '0';
        for (const char* c = e; c != end; ++c) *p++ = *c;
    } else {
        if (q.Exponent <= 0) *p++ = '0';
        for (int k = 0; k < q.Exponent; ++k) *p++ = k < q.Count ? q.Digits[k] : '0';
        if (q.Count > q.Exponent) {
            *p++ = dec;
            for (int k = q.Exponent; k < q.Count; ++k) *p++ = k < 0 ? '0' : q.Digits[k];
        }
    }
    Out.assign(buf, static_cast<std::size_t>(p - buf));
    return true;
}

int ClampPrecision(int Precision)
{
    return Precision < 1 ? 1 : (Precision > 17 ? 17 : Precision);
}

}  // namespace

String NegativeCurrencyText(int Format, const String& Number, const String& Symbol)
{
    const String& n = Number;
    const String& s = Symbol;
    switch (Format) {
    case 0: return "(" + s + n + ")";
    case 1: return "-" + s + n;
    case 3: return s + n + "-";
    case 4: return "(" + n + s + ")";
    case 5: return "-" + n + s;
    case 6: return n + "-" + s;
    case 7: return n + s + "-";
    case 8: return "-" + n + " " + s;
    case 9: return "-" + s + " " + n;
    case 10: return n + " " + s + "-";
    case 11: return s + " " + n + "-";
    case 12: return s + " -" + n;
    case 13: return n + "- " + s;
    case 14: return "(" + s + " " + n + ")";
    case 15: return "(" + n + " " + s + ")";
    default: return s + "-" + n;   // 2, and what lies beyond the sixteen
    }
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
    if (!std::isfinite(Value)) return Special(Value);
    Precision = ClampPrecision(Precision);
    if (Format == ffGeneral) {
        // Most numbers shown are in this form: one buffer, no decimal string.
        String text;
        if (QuickGeneralText(Value, Precision, std::clamp(Digits, 0, 4), text)) return text;
    }
    return FloatTextBy(Value, Format, Precision, Digits, ToDecimal);
}

String rtl_float::FloatToStrFExpanded(double Value, TFloatFormat Format, int Precision, int Digits)
{
    if (!std::isfinite(Value)) return Special(Value);
    return FloatTextBy(Value, Format, ClampPrecision(Precision), Digits, rtl_float::ToDecimalExpanded);
}

String FloatToStr(double Value)
{
    return FloatToStrF(Value, ffGeneral, 15, 0);
}

String CurrToStr(double Value)
{
    // A currency holds four decimals.
    return FloatToStr(std::nearbyint(Value * 10000.0) / 10000.0);
}

// ---- rounding -------------------------------------------------------------------

namespace {

void CheckIntegral(double X)
{
    if (!std::isfinite(X) || X >= 9223372036854775808.0 || X < -9223372036854775808.0)
        throw EInvalidOp("Invalid floating point operation");
}

double Pow10(int N)
{
    double r = 1;
    for (int k = 0; k < N; ++k) r *= 10;
    return r;
}

}  // namespace

int64_t Round(double X)
{
    double r = std::nearbyint(X);   // the default rounding mode: halves to even
    CheckIntegral(r);
    return static_cast<int64_t>(r);
}

int64_t Trunc(double X)
{
    double r = std::trunc(X);
    CheckIntegral(r);
    return static_cast<int64_t>(r);
}

double Int(double X)
{
    return std::trunc(X);
}

double Frac(double X)
{
    return X - std::trunc(X);
}

double RoundTo(double Value, int Digit)
{
    if (Digit < -20) Digit = -20;
    if (Digit > 20) Digit = 20;
    if (!std::isfinite(Value)) return Value;
    if (Digit < 0) {
        double f = Pow10(-Digit);
        return std::nearbyint(Value * f) / f;
    }
    double f = Pow10(Digit);
    return std::nearbyint(Value / f) * f;
}

double SimpleRoundTo(double Value, int Digit)
{
    if (Digit < -20) Digit = -20;
    if (Digit > 20) Digit = 20;
    if (!std::isfinite(Value)) return Value;
    if (Digit < 0) {
        double f = Pow10(-Digit);
        double s = Value * f;
        return (Value < 0 ? std::trunc(s - 0.5) : std::trunc(s + 0.5)) / f;
    }
    double f = Pow10(Digit);
    double s = Value / f;
    return (Value < 0 ? std::trunc(s - 0.5) : std::trunc(s + 0.5)) * f;
}

bool SameValue(double A, double B, double Epsilon)
{
    if (Epsilon == 0) Epsilon = std::fmax(std::fmin(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return A > B ? (A - B) <= Epsilon : (B - A) <= Epsilon;
}

bool IsZero(double A, double Epsilon)
{
    if (Epsilon == 0) Epsilon = 1e-12;
    return std::fabs(A) <= Epsilon;
}

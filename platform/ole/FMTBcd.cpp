/*
 * Converts decimal numbers between text, packed BCD, double and variants. Everything passes
 * through TDecimal, a pair of digit strings: Parse and FromBcd build and normalize one, while
 * ToBcd, ToText and CompareMagnitude rely on that normal form. Doubles and variants take the text
 * route, so the parsing rules and the digit limit apply to them too.
 */
#include "platform/ole/FMTBcd.h"

#include <cctype>

#include "platform/ole/VariantData.h"
#include "platform/rtl/SysUtils.h"

using VA = TVariantAccess;

namespace {

// Matches the 32 bytes of TBcd::Fraction at two digits a byte; ToBcd does no bounds check of its
// own and relies on Parse and FromBcd to keep within it.
constexpr size_t kMaxDigits = 64;

// A decimal as its digits: the integer part without leading zeros, the
// fraction without trailing zeros; zero is never negative.
struct TDecimal {
    bool Negative = false;
    String Int;
    String Frac;
};

void Normalize(TDecimal& D)
{
    size_t lead = D.Int.find_first_not_of('0');
    D.Int = lead == String::npos ? String() : D.Int.substr(lead);
    size_t trail = D.Frac.find_last_not_of('0');
    D.Frac = trail == String::npos ? String() : D.Frac.substr(0, trail + 1);
    if (D.Int.empty() && D.Frac.empty()) D.Negative = false;
}

bool Parse(const String& S, TDecimal& D)
{
    String t = Trim(S);
    size_t i = 0;
    D = TDecimal();
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) D.Negative = t[i++] == '-';
    String digits;
    long point = -1;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c == '.' && point < 0) {
            point = static_cast<long>(digits.size());
        } else {
            break;
        }
    }
    if (digits.empty()) return false;
    if (point < 0) point = static_cast<long>(digits.size());
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E') return false;
        int exponent = 0;
        String rest = t.substr(i + 1);
        if (!TryStrToInt(rest, exponent) || rest.empty() || exponent > 1000 || exponent < -1000) return false;
        point += exponent;
    }
    // A point left of the digits is brought back to 0 by leading zeros: "1.5E-3" gives digits "15"
    // and point 1 - 3 = -2, so "0015" with point 0, an empty Int and Frac "0015".
    while (point < 0) {
        digits.insert(digits.begin(), '0');
        ++point;
    }
    while (point > static_cast<long>(digits.size())) digits += '0';
    D.Int = digits.substr(0, static_cast<size_t>(point));
    D.Frac = digits.substr(static_cast<size_t>(point));
    Normalize(D);
    // Counted after Normalize, so redundant zeros in the text do not use up the limit.
    return D.Int.size() + D.Frac.size() <= kMaxDigits;
}

TDecimal FromBcd(const TBcd& B)
{
    TDecimal d;
    size_t precision = B.Precision <= kMaxDigits ? B.Precision : kMaxDigits;
    size_t places = B.SignSpecialPlaces & 0x3F;
    // Keeps precision - places below from wrapping around, since both are unsigned.
    if (places > precision) places = precision;
    String digits;
    for (size_t k = 0; k < precision; ++k) {
        uint8_t byte = B.Fraction[k / 2];
        int nibble = k % 2 == 0 ? byte >> 4 : byte & 0x0F;
        // A nibble above 9 is no decimal digit and reads as 0.
        digits += static_cast<char>('0' + (nibble <= 9 ? nibble : 0));
    }
    d.Negative = (B.SignSpecialPlaces & 0x80) != 0;
    d.Int = digits.substr(0, precision - places);
    d.Frac = digits.substr(precision - places);
    Normalize(d);
    return d;
}

TBcd ToBcd(const TDecimal& D)
{
    TBcd b;
    String digits = D.Int + D.Frac;
    // Zero has no digits once normalized, but is stored as one 0 digit with Precision 1.
    if (digits.empty()) digits = "0";
    b.Precision = static_cast<uint8_t>(digits.size());
    b.SignSpecialPlaces = static_cast<uint8_t>(D.Frac.size() | (D.Negative ? 0x80 : 0));
    for (size_t k = 0; k < digits.size(); ++k) {
        int v = digits[k] - '0';
        // The OR needs Fraction to start zeroed; 12.5 packs as 0x12 0x50.
        b.Fraction[k / 2] |= static_cast<uint8_t>(k % 2 == 0 ? v << 4 : v);
    }
    return b;
}

String ToText(const TDecimal& D)
{
    String s = D.Negative ? "-" : "";
    s += D.Int.empty() ? "0" : D.Int;
    if (!D.Frac.empty()) s += "." + D.Frac;
    return s;
}

// Needs normalized operands: without leading zeros the longer integer part is larger. Fractions
// align at the point, so text order is value order: "5" beats "45".
int CompareMagnitude(const TDecimal& A, const TDecimal& B)
{
    if (A.Int.size() != B.Int.size()) return A.Int.size() < B.Int.size() ? -1 : 1;
    int c = A.Int.compare(B.Int);
    if (c == 0) c = A.Frac.compare(B.Frac);
    return (c > 0) - (c < 0);
}

}  // namespace

bool TryStrToBcd(const String& S, TBcd& Value)
{
    TDecimal d;
    if (!Parse(S, d)) return false;
    Value = ToBcd(d);
    return true;
}

TBcd StrToBcd(const String& S)
{
    TBcd b;
    if (!TryStrToBcd(S, b)) throw EConvertError("'" + S + "' is not a valid BCD value");
    return b;
}

String BcdToStr(const TBcd& Value) { return ToText(FromBcd(Value)); }

int BcdCompare(const TBcd& A, const TBcd& B)
{
    TDecimal a = FromBcd(A), b = FromBcd(B);
    if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
    int m = CompareMagnitude(a, b);
    return a.Negative ? -m : m;
}

double BcdToDouble(const TBcd& Value) { return StrToFloat(BcdToStr(Value)); }

// Throws for magnitudes beyond the digit limit, such as 1E100.
TBcd DoubleToBcd(double Value)
{
    TBcd b;
    if (!TryStrToBcd(FloatToStr(Value), b))
        throw EConvertError("'" + FloatToStr(Value) + "' is not a valid BCD value");
    return b;
}

Variant VarFMTBcdCreate(const TBcd& Value) { return VA::MakeString(varFMTBcd, BcdToStr(Value)); }
// Going through TBcd stores the normalized text: " 3.50 " is kept as "3.5".
Variant VarFMTBcdCreate(const String& Text) { return VarFMTBcdCreate(StrToBcd(Text)); }
bool VarIsFMTBcd(const Variant& V) { return V.Target().VarType() == varFMTBcd; }
TBcd VarToBcd(const Variant& V) { return StrToBcd(VA::Str(VarAsType(V, varFMTBcd))); }

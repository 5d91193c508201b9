#pragma once
// The decimal digits of a double, as the number formatting routines need them.
//
// A double is printed as the decimal it stands for: first its exact binary
// value is rounded to 15 significant digits (all a double holds reliably, and
// what FloatToStr shows), then that decimal is rounded to the digits the
// format asks for, halves away from zero. So 2.675, whose binary value lies a
// hair below 2.675, still formats as "2.68" with "0.00", exactly as the user
// who typed 2.675 expects and as FloatToStr(2.675) = "2.675" suggests.

#include <string>

#include "platform/rtl/SysUtils.h"

namespace rtl_float {

struct Decimal {
    bool Negative = false;
    std::string Digits;   // significant digits, no trailing zeros; empty for zero
    int Exponent = 0;     // value = 0.Digits x 10^Exponent
};

// Precision significant digits at most, and no digit beyond Decimals places
// after the decimal point (Decimals may be 9999 for "no limit").
Decimal ToDecimal(double Value, int Precision, int Decimals);

// Rounds D to its first Count digits, halves away from zero.
void RoundDigits(Decimal& D, int Count);

// ToDecimal worked out from every decimal digit of the binary value: slow,
// and the measure the quick reading below is held to.
Decimal ToDecimalExpanded(double Value, int Precision, int Decimals);

// FloatToStrF worked out from ToDecimalExpanded in every format.
String FloatToStrFExpanded(double Value, TFloatFormat Format, int Precision, int Digits);

// FormatFloat worked out by the picture language's general writer, for
// every picture: the measure the quick way of plain pictures is held to.
String FormatFloatPictured(const String& Pattern, double Value);

// Up to 17 significant digits in place, no trailing zeros; value =
// 0.Digits x 10^Exponent.
struct QuickDigits {
    char Digits[24];
    int Count = 0;
    int Exponent = 0;
};

// The exact binary value of A (> 0) rounded to 15 significant digits,
// halves away from zero, read from the shortest text of A. False for the
// values this cannot decide (denormals, a possible exact half), which take
// ToDecimalExpanded's way.
bool QuickRound15(double A, QuickDigits& Q);

// Rounds the ACount digits at ADigits to their first AKeep, halves away
// from zero, as RoundDigits does; returns the digits left.
int RoundDigitText(char* ADigits, int ACount, int AKeep, int& AExponent);

}  // namespace rtl_float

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

}  // namespace rtl_float

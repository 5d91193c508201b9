#pragma once
// Numbers of a DXF file as nearly every writer puts them: an optional minus,
// digits, and for a real an optional point and more digits. These are read
// at the place the scan looks at anyway, in one go; anything else written
// (blanks, a plus, an exponent, more digits than a double holds exactly) is
// left to std::from_chars, so that both ways give the same bits.

#include <cstdint>

namespace dxfnumber {

// Whether C is a decimal digit.
inline bool Digit(char C) { return static_cast<unsigned char>(C - '0') < 10; }

// Reads a plain real at P (before End): "-12.5", "300", "0.25". Returns the
// end of what was read, or null when the text does not start so or the
// number cannot be read exactly this way; Value is then left alone.
//
// Exact: at most 19 digits make an integer mantissa M of at most 2^53, which
// a double holds as it is, and with at most 19 fraction digits the value is
// M / 10^k with 10^k a double too; one division of two exact doubles is
// rounded correctly, which is what std::from_chars gives.
inline const char* ReadPlainReal(const char* P, const char* End, double& Value)
{
    static constexpr double kPower[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    const bool negative = P < End && *P == '-';
    const char* p = P + negative;
    const char* first = p;
    uint64_t m = 0;
    while (p < End && Digit(*p) && p - first < 19) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    const auto whole = p - first;
    if (whole == 0) return nullptr;
    long fraction = 0;
    if (p < End && *p == '.') {
        const char* f = ++p;
        while (p < End && Digit(*p) && (p - f) + whole < 19) m = m * 10 + static_cast<unsigned>(*p++ - '0');
        fraction = p - f;
        if (fraction == 0) return nullptr;
    }
    // A digit left over is one more than the mantissa takes.
    if ((p < End && Digit(*p)) || m > (uint64_t(1) << 53)) return nullptr;
    const double v = static_cast<double>(m) / kPower[fraction];
    Value = negative ? -v : v;
    return p;
}

// Reads a plain whole number at P (before End): "-3", "250", of at most 18
// digits. Returns the end of what was read, or null.
inline const char* ReadPlainInteger(const char* P, const char* End, long& Value)
{
    const bool negative = P < End && *P == '-';
    const char* p = P + negative;
    const char* first = p;
    long v = 0;
    while (p < End && Digit(*p) && p - first < 18) v = v * 10 + (*p++ - '0');
    if (p == first || (p < End && Digit(*p))) return nullptr;
    Value = negative ? -v : v;
    return p;
}

}  // namespace dxfnumber

/*
 * Carries out the helpers that need loops or can fail: tolerant comparison, powers, rounding to
 * int and reductions over a vector. Power hands whole exponents to IntPower, while Ceil and Floor
 * share one range check that throws EInvalidOp.
 */
#include "platform/rtl/Math.h"

#include "platform/rtl/Exceptions.h"

namespace {

int ToInt(double X)
{
    // Written as a negated range test so that NaN, which fails both comparisons, throws too;
    // casting such values to int is undefined.
    if (!(X >= -2147483648.0 && X <= 2147483647.0)) throw EInvalidOp("Invalid floating point operation");
    return static_cast<int>(X);
}

}  // namespace

int CompareValue(double A, double B, double Epsilon)
{
    // Zero asks for a default: a trillionth of the smaller magnitude, but at least 1e-12. For 1e6
    // and 2e6 that is 1e-6.
    if (Epsilon == 0) Epsilon = std::fmax(std::fmin(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    if (std::fabs(A - B) <= Epsilon) return 0;
    return A < B ? -1 : 1;
}

double IntPower(double Base, int Exponent)
{
    double result = 1;
    // Widened before negating, since the negative of the lowest int does not fit an int.
    long long n = Exponent < 0 ? -static_cast<long long>(Exponent) : Exponent;
    double b = Base;
    while (n > 0) {
        // Squares b for each bit of n: exponent 5 (binary 101) multiplies in b and b^4.
        if (n & 1) result *= b;
        b *= b;
        n >>= 1;
    }
    return Exponent < 0 ? 1.0 / result : result;
}

double Power(double Base, double Exponent)
{
    if (Exponent == 0) return 1;
    if (Base == 0 && Exponent > 0) return 0;
    if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647.0)
        return IntPower(Base, static_cast<int>(Exponent));
    return std::pow(Base, Exponent);
}

int Ceil(double X)
{
    return ToInt(std::ceil(X));
}

int Floor(double X)
{
    return ToInt(std::floor(X));
}

double MinValue(const std::vector<double>& Data)
{
    if (Data.empty()) throw EInvalidArgument("MinValue of no values");
    double m = Data[0];
    for (double v : Data)
        if (v < m) m = v;
    return m;
}

double MaxValue(const std::vector<double>& Data)
{
    if (Data.empty()) throw EInvalidArgument("MaxValue of no values");
    double m = Data[0];
    for (double v : Data)
        if (v > m) m = v;
    return m;
}

double Sum(const std::vector<double>& Data)
{
    double s = 0;
    for (double v : Data) s += v;
    return s;
}

double Mean(const std::vector<double>& Data)
{
    if (Data.empty()) throw EInvalidArgument("Mean of no values");
    return Sum(Data) / static_cast<double>(Data.size());
}

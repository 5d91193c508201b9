/*
 * Small templates and one-line wrappers over the standard library are defined inline; the helpers
 * that loop or throw are only declared. The trigonometric functions work in radians, and the
 * wrappers add no checks, so a domain error gives what the standard function gives.
 */
#pragma once
// The math helpers, under the names programs call them by.

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

inline constexpr double PiValue = 3.14159265358979323846;
inline constexpr double Pi() { return PiValue; }

template <typename A, typename B>
constexpr std::common_type_t<A, B> Min(A X, B Y)
{
    // X wins a tie. Mixed types meet in their common type, so Min(2, 2.5) is the double 2.0.
    return Y < X ? static_cast<std::common_type_t<A, B>>(Y) : static_cast<std::common_type_t<A, B>>(X);
}

template <typename A, typename B>
constexpr std::common_type_t<A, B> Max(A X, B Y)
{
    return X < Y ? static_cast<std::common_type_t<A, B>>(Y) : static_cast<std::common_type_t<A, B>>(X);
}

// -1, 0 or 1.
template <typename T>
constexpr int Sign(T X)
{
    return (T(0) < X) - (X < T(0));
}

template <typename T, typename L, typename H>
constexpr bool InRange(T Value, L Low, H High)
{
    // Both bounds belong to the range; NaN lies in none.
    return Value >= Low && Value <= High;
}

template <typename T, typename L, typename H>
constexpr T EnsureRange(T Value, L Low, H High)
{
    // The result keeps Value's type, so a bound is converted to it. NaN fails both tests and comes
    // back unchanged.
    if (Value < Low) return static_cast<T>(Low);
    if (Value > High) return static_cast<T>(High);
    return Value;
}

// Compares with a tolerance: -1, 0 (equal within Epsilon) or 1.
int CompareValue(double A, double B, double Epsilon = 0);

// Base raised to Exponent; 0^0 is 1, an integral exponent works for a negative base.
double Power(double Base, double Exponent);
// A negative Exponent gives the reciprocal: IntPower(2, -3) is 1/8.
double IntPower(double Base, int Exponent);

// Y comes first; the signs of both pick the quadrant, so ArcTan2(1, -1) is three quarters of Pi.
inline double ArcTan2(double Y, double X) { return std::atan2(Y, X); }
inline double ArcTan(double X) { return std::atan(X); }
inline double ArcCos(double X) { return std::acos(X); }
inline double ArcSin(double X) { return std::asin(X); }
inline double Tan(double X) { return std::tan(X); }
inline double Cotan(double X) { return 1.0 / std::tan(X); }
inline double Hypot(double X, double Y) { return std::hypot(X, Y); }
inline double Sqr(double X) { return X * X; }
inline double Ln(double X) { return std::log(X); }
inline double Log10(double X) { return std::log10(X); }
inline double Log2(double X) { return std::log2(X); }
// The base comes first: LogN(2, 8) is 3, within rounding.
inline double LogN(double Base, double X) { return std::log(X) / std::log(Base); }
inline double DegToRad(double Degrees) { return Degrees * (PiValue / 180.0); }
inline double RadToDeg(double Radians) { return Radians * (180.0 / PiValue); }
inline bool IsNan(double X) { return std::isnan(X); }
inline bool IsInfinite(double X) { return std::isinf(X); }

// The smallest integer not below X, the largest not above it.
int Ceil(double X);
// Rounds towards minus infinity, so Floor(-1.5) is -2. Like Ceil, it throws EInvalidOp for NaN or
// a result outside int.
int Floor(double X);

// MinValue, MaxValue and Mean throw EInvalidArgument for an empty vector; Sum returns 0.
double MinValue(const std::vector<double>& Data);
double MaxValue(const std::vector<double>& Data);
double Sum(const std::vector<double>& Data);
double Mean(const std::vector<double>& Data);

/*
 * Fixes the text and rounding rules of number conversion in both directions, mostly through tables
 * of input and expected result. Alongside the tables, FloatToStr, FloatToStrF and FormatFloat are
 * compared with reference functions in rtl_float over edge values, powers of ten and seeded random
 * numbers; kFloatEdges and ExpectAsExpanded are shared by several of these comparisons. The format
 * settings are process-wide, so a test that changes them installs a scope guard to restore them.
 * Halves are a recurring theme: text formatting takes them away from zero, while Round and RoundTo
 * take them to the even neighbour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct FloatCase {
    double value;
    const char* text;
};

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// prints as 0.3. The plain form holds up to fifteen whole digits and down to 0.0001; beyond that
// the exponent form takes over, with no plus sign and no padding, as in 1E15 and 1E-5. Negative
// zero prints without its sign.
TEST(FloatToStrTest, ShortestFormWithFifteenDigits)
{
    const FloatCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {123456.789, "123456.789"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e-300, "-2.5E-300"},
        {9.9999999999999999e14, "1E15"},   // rounds up into the exponent form
        {1234567890123455.0, "1.23456789012346E15"},   // an exact half goes away from zero
        {2.675, "2.675"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

// The quick way to the digits must give what the full decimal expansion of
// the binary value gives: FloatToStr's text, and with AAllForms every
// format that rounds through it.
void ExpectAsExpanded(double AValue, bool AAllForms = true)
{
    using rtl_float::FloatToStrFExpanded;
    // A fatal assertion in a helper returns from the helper alone, so the caller's loop goes on to
    // its next value after a mismatch. Hexfloat prints the exact double, which a rounded decimal
    // could not identify among close neighbours.
    ASSERT_EQ(FloatToStr(AValue), FloatToStrFExpanded(AValue, ffGeneral, 15, 0)) << std::hexfloat << AValue;
    // The random sweeps pass false and stop here, which leaves them with the general form at
    // fifteen digits.
    if (!AAllForms) return;
    struct Form {
        TFloatFormat format;
        int precision, digits;
    };
    // The precisions sit below, at and one above fifteen, so the shortcut is checked both where
    // its digits are cut further and where more are asked for than FloatToStr gives.
    const Form forms[] = {{ffGeneral, 1, 0},  {ffGeneral, 7, 2},   {ffGeneral, 14, 0}, {ffGeneral, 15, 3},
                          {ffGeneral, 16, 0}, {ffExponent, 15, 2}, {ffExponent, 4, 0}, {ffFixed, 15, 2},
                          {ffFixed, 15, 0},   {ffNumber, 15, 4},   {ffCurrency, 15, 2}};
    for (const Form& f : forms)
        ASSERT_EQ(FloatToStrF(AValue, f.format, f.precision, f.digits),
                  FloatToStrFExpanded(AValue, f.format, f.precision, f.digits))
            << std::hexfloat << AValue << " format " << f.format << " precision " << f.precision;
}

// Values on every edge of the general form: zeros, the ends of the range,
// the points where the exponent form starts, digits that carry into a new
// leading digit, exact halves at the fifteenth digit.
const double kFloatEdges[] = {
    0.0, -0.0, 1, -1, 0.1, 0.1 + 0.2, 1.0 / 3, -2.0 / 3, 2.675, 1.005, 123456.789, -98765.4321,
    std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min() / 3, 4.9406564584124654e-320,
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::epsilon(),
    1e-5, 1e-4, 9.9999999999999e-5, 0.000099999999999999995, 0.00009999999999999999, 0.000999999999999999,
    1e14, 1e15, 1e16, 999999999999999.0, 999999999999999.4, 999999999999999.5, 9.9999999999999999e14,
    99999999999999.99, 9999999999999998.0, 1e15 + 1, 1e16 + 2, 1e21, 1e22, 1e23, 1e300, 1e-300, 1e308, 1e-308,
    9.9999999999999999, 0.99999999999999999, 0.999999999999999, 9.99999999999999e22,
    1234567890123455.0, 1234567890123445.0, 123456789012345.5, 123456789012344.5, 12345678901234.25,
    -1234567890123455.0, 1000000000000005.0, 1000000000000015.0, 9007199254740991.0, 9007199254740993.0,
    0.5, 0.25, 0.125, 1.0 / 64, 12345.015625, 0.1234567890123455, 3.14159265358979, 2.718281828459045,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

TEST(FloatToStrTest, QuickDigitsMatchTheExpansionOnEdges)
{
    // Each edge is tried with the doubles directly beside it, since a change of form or a carry
    // happens between neighbours. The second step goes away from zero, hence the test on the sign.
    // Stepping from the largest double gives infinity, stepping from infinity towards zero gives
    // the largest double, and NaN stays NaN.
    for (double v : kFloatEdges) {
        ExpectAsExpanded(v);
        ExpectAsExpanded(std::nextafter(v, 0.0));
        ExpectAsExpanded(std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL));
    }
    // Every power of ten and its neighbours, where the digit count and the
    // form change.
    for (int e = -310; e <= 308; ++e) {
        // The range starts below the smallest normal double, about 2.2e-308, so subnormal powers
        // are included, and it ends at the last power of ten a double can hold.
        const double v = std::pow(10.0, e);
        for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL), -v}) ExpectAsExpanded(w);
    }
}

TEST(FloatToStrTest, QuickDigitsFollowTheDecimalSeparator)
{
    const char saved = FormatSettings().DecimalSeparator;
    // The separator is shared with the rest of the process. The guard puts it back however the
    // test ends, so later tests still read and write a dot.
    auto restore = guard::on_exit([saved] { FormatSettings().DecimalSeparator = saved; });
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(-1234.5), "-1234,5");
    EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(FloatToStr(0.0001), "0,0001");
    // A one-digit mantissa has no fraction, so no separator may appear here.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    for (double v : kFloatEdges) ExpectAsExpanded(v);
}

TEST(FloatToStrTest, QuickDigitsMatchTheExpansionOverASweep)
{
    // The fixed seed repeats the same generator output in each run, so a value that fails can be
    // met again.
    std::mt19937_64 random(20261213);
    // Any bit pattern: every magnitude, denormals, infinities and NaNs.
    for (int i = 0; i < 150000; ++i) {
        const uint64_t bits = random();
        double v;
        // Copying the bytes reinterprets the bit pattern as a double; a cast would convert the
        // integer's numeric value and never produce a NaN or a subnormal.
        std::memcpy(&v, &bits, sizeof v);
        ExpectAsExpanded(v, false);
    }
    // Numbers as typed: a few decimals on a whole number of any size, and
    // their neighbours, which scaled by a power of ten may round to the
    // same whole number without standing for it.
    std::uniform_int_distribution<int64_t> whole(-999999999999999LL, 999999999999999LL);
    // The modulus limits how many digits survive and the division places the decimal point. With
    // digits 3 and scale 2, a whole of -123456 leaves -456, since the remainder keeps the sign of
    // the dividend, and becomes -4.56.
    std::uniform_int_distribution<int> digits(1, 15), scale(0, 12);
    for (int i = 0; i < 40000; ++i) {
        const double typed =
            static_cast<double>(whole(random) % static_cast<int64_t>(std::pow(10.0, digits(random)))) /
            std::pow(10.0, scale(random));
        ExpectAsExpanded(typed, false);
        ExpectAsExpanded(std::nextafter(typed, -HUGE_VAL), false);
        ExpectAsExpanded(std::nextafter(typed, HUGE_VAL), false);
    }
    // Exact halves at the fifteenth digit: 16 digits ending in 5, and their
    // tenths and hundredths where these are binary fractions.
    std::uniform_int_distribution<int64_t> sixteen(100000000000000LL, 900719925474099LL);
    for (int i = 0; i < 20000; ++i) {
        // Appending a 5 makes a sixteen-digit number whose last digit is exactly half a unit of
        // the fifteenth. The bounds of the distribution keep m between 1000000000000005 and about
        // 2^53, the point up to which doubles hold every whole number.
        const int64_t m = sixteen(random) * 10 + 5;
        ExpectAsExpanded(static_cast<double>(m), false);
        // A tenth of m ends in .5, which binary holds exactly, so the half stays a true half.
        ExpectAsExpanded(static_cast<double>(m) / 10, false);
        // Since m ends in 5, being divisible by 25 means ending in 25 or 75. The hundredth then
        // ends in .25 or .75, again exact in binary; other endings would be rounded and no longer
        // be halves.
        if (m % 25 == 0) ExpectAsExpanded(static_cast<double>(m) / 100, false);
        // Ten times m stays below 1.8e16, which is under 2^54. Doubles are 2 apart there, and the
        // product is even, so it is still exact.
        if (m < 1800000000000000LL) ExpectAsExpanded(static_cast<double>(m) * 10, false);
    }
}

TEST(FloatToStrFTest, FormatsPrecisionAndDigits)
{
    // In the exponent form the precision counts significant digits and the last argument is the
    // least number of exponent digits. Four digits of 1234.5 are 1.2345 cut at a half, which goes
    // up to 1.235; a last argument of 0 drops the padding, as in E-4 on the next line.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(-0.000123, ffExponent, 3, 0), "-1.23E-4");
    EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 2), "0.00E+00");
    EXPECT_EQ(FloatToStrF(1234.567, ffFixed, 15, 2), "1234.57");
    // A negative number that rounds to nothing loses its minus sign as well.
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(2, ffFixed, 15, 0), "2");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(-1234.5, ffNumber, 15, 1), "-1,234.5");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "￥1,234.50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "￥-1,234.50");
    EXPECT_EQ(FloatToStrF(3.14159, ffGeneral, 3, 0), "3.14");
    EXPECT_EQ(FloatToStrF(1e20, ffGeneral, 15, 2), "1E20");
    // In the general form the last argument pads the exponent: 2 turns E-7 into E-07.
    EXPECT_EQ(FloatToStrF(1e-7, ffGeneral, 15, 2), "1E-07");
}

// The sixteen negative-currency layouts, and what a format beyond them gives:
// the default layout (2), both directly and through a currency amount.
TEST(FloatToStrFTest, NegativeCurrencyLayouts)
{
    const struct {
        int format;
        const char* text;
    } cases[] = {
        {0, "($1.5)"},  {1, "-$1.5"},   {2, "$-1.5"},   {3, "$1.5-"},    {4, "(1.5$)"},   {5, "-1.5$"},
        {6, "1.5-$"},   {7, "1.5$-"},   {8, "-1.5 $"},  {9, "-$ 1.5"},   {10, "1.5 $-"},  {11, "$ 1.5-"},
        {12, "$ -1.5"}, {13, "1.5- $"}, {14, "($ 1.5)"}, {15, "(1.5 $)"}, {16, "$-1.5"},  {255, "$-1.5"},
        {-1, "$-1.5"},
    };
    const TFormatSettings saved = FormatSettings();
    // The guard refers to saved by reference, so saved has to be declared first: locals are
    // destroyed in reverse order, and the copy must outlive the guard.
    auto restore = guard::on_exit([&] { SetFormatSettings(saved); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(NegativeCurrencyText(c.format, "1.5", "$"), c.text);
        // The setting is a uint8_t, which would turn -1 into 255, a row that is already in the
        // table. So -1 is checked through the direct call alone, while 16 and 255 go through both
        // routes.
        if (c.format < 0 || c.format > 255) continue;
        TFormatSettings fs = saved;
        fs.CurrencyString = "$";
        fs.NegCurrFormat = static_cast<uint8_t>(c.format);
        SetFormatSettings(fs);
        // One decimal makes the amount read 1.5, the same number text that the direct call was
        // given, so both routes share one expected string.
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 1), c.text);
    }
}

struct PatternCase {
    const char* pattern;
    double value;
    const char* text;
};

// A section is chosen after rounding: 0.001 shows nothing at two decimals, so it takes the third
// section and reads zero. The negative section supplies its own sign, so (0.00) turns -1.5 into
// (1.50) with no minus. When that section is empty the first one is used and the minus returns, as
// in -2.00.
TEST(FormatFloatTest, PatternTable)
{
    // Whole digits fill the places from the right and pass over literals between them: 0+000.00
    // lays 1234.5 out as 1+234.50, and surplus digits go in front of the first place, as in
    // 123+456.50. In the scientific pictures the zeros before the point set the size of the
    // mantissa, so 00.0E+0 writes 1234.5 as 12.3E+2. The double 1.005 is stored slightly below its
    // decimal, yet gives 1.01.
    const PatternCase cases[] = {
        // fixed decimals, halves away from zero on the decimal the double stands for
        {"0.00", 1.5, "1.50"},
        {"0.00", 0, "0.00"},
        {"0.00", -1.234, "-1.23"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -2.675, "-2.68"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 0.004999, "0.00"},
        {"0.00", 0.005, "0.01"},
        {"0.000", 1234.5678, "1234.568"},
        {"0.000", 0.0005, "0.001"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0.00", 99.995, "100.00"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"0.00", 1e20, "1E20"},
        {"0.00", 1e-20, "0.00"},
        // grouping
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0", 100, "100"},
        {"#,##0", 1000, "1,000"},
        // optional digits
        {"#.##", 1, "1"},
        {"#.##", 0.5, ".5"},
        {"#.##", 1.234, "1.23"},
        {"0.##", 2.1, "2.1"},
        {"0.0#", 2, "2.0"},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"000.0", -7.25, "-007.3"},
        // literals: a '+' not after E, units, arrows, Chinese text, a plain E
        {"0+000.00", 1234.5, "1+234.50"},
        {"0+000.00", 12.5, "0+012.50"},
        {"0+000.00", 123456.5, "123+456.50"},
        {"0+000.00", -1234.5, "-1+234.50"},
        {"0.00m", 3.14159, "3.14m"},
        {"0.00>>", 12.345, "12.35>>"},
        {"0.00 米", 5, "5.00 米"},
        {"N0.0°E", 12.34, "N12.3°E"},
        {"0.0°", 0, "0.0°"},
        {"'#'0", 5, "#5"},
        {"\"Total: \"0.0", 2.25, "Total: 2.3"},
        {"0.0' E+0'", 1.5, "1.5 E+0"},
        // sections: positive;negative;zero
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00)", 1.5, "1.50"},
        {"0.00;(0.00)", 0, "0.00"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;'zero'", -2, "-2.00"},
        {"+0.0;-0.0;0", 3, "+3.0"},
        {"+0.0;-0.0;0", -3, "-3.0"},
        {"'a;b'0", 1, "a;b1"},
        // scientific
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", -0.00012345, "-1.23E-04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.0e+0", 1e20, "1.0e+20"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"0.###E+000", 1.5, "1.5E+000"},
        {"0.00E+00", 9.999, "1.00E+01"},
        // no pattern
        {"", 1.5, "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << "pattern " << c.pattern << " value " << c.value;
}


// Plain pictures of zeros ("0", "0.00") are laid out without the general
// writer; they must read as it lays them out: the edges of the general form,
// the powers of ten and their neighbours, halves at the last place shown,
// numbers that round to nothing, a picture wider than the number, and the
// decimal separator of the settings.
TEST(FormatFloatTest, PlainPicturesAreLaidOutAsTheGeneralWriterLaysThemOut)
{
    using rtl_float::FormatFloatPictured;
    // Several whole zeros ask for padding, so 000 writes 7 as 007; the ten-decimal picture asks
    // for more places than large numbers have digits to fill.
    const char* const pictures[] = {"0", "0.0", "0.00", "0.000", "0.0000000000", "00.00", "000", "0000.0"};
    std::vector<double> values(std::begin(kFloatEdges), std::end(kFloatEdges));
    for (int e = -20; e <= 22; ++e) {
        const double v = std::pow(10.0, e);
        // Five times a power of ten is a half at the place before it: 0.005 is a tie for two
        // decimals. The last entry lies a hair below such a half, where rounding too early would
        // push it up.
        for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL), 5 * v, 0.5 * v - v * 1e-16}) {
            values.push_back(w);
            values.push_back(-w);
        }
    }
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    // These exponents reach from numbers too small to show even in ten decimals to ones so large
    // that 0.00 gives up its layout, as 1e20 does.
    std::uniform_int_distribution<int> exponent(-12, 20);
    for (int i = 0; i < 6000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // Coordinates and heights as a survey stores them, a thousandth apart.
    for (int i = 0; i < 2000; ++i) values.push_back(500000 + i * 0.0005);
    const char saved = FormatSettings().DecimalSeparator;
    // The assertion in the loop below is in the test body itself, so a mismatch leaves the test at
    // once, possibly with the comma set; the guard covers that exit too.
    auto restore = guard::on_exit([saved] { FormatSettings().DecimalSeparator = saved; });
    // The comma comes last and remains in force for the look-alike pictures after the loop.
    for (char separator : {'.', ','}) {
        FormatSettings().DecimalSeparator = separator;
        for (const char* picture : pictures)
            for (double v : values)
                ASSERT_EQ(FormatFloat(picture, v), FormatFloatPictured(picture, v))
                    << "picture " << picture << " value " << std::hexfloat << v;
    }
    // Pictures that only look plain take the general way.
    for (const char* picture : {"0.", ".00", "0.0#", "#0.00", "0.00 m", "0.00;-0.00"})
        EXPECT_EQ(FormatFloat(picture, -12.345), FormatFloatPictured(picture, -12.345)) << picture;
}
// A tie goes to the even neighbour, so 2.5 and 1.5 both give 2. Just off the tie the nearest
// number wins: 2.4999 gives 2 and 2.5001 gives 3.
TEST(RoundTest, HalvesToEven)
{
    const struct {
        double x;
        int64_t r;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.r) << c.x;
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    // Frac keeps the sign of its argument, so Int and Frac add up to the number again: -2 + -0.75
    // = -2.75.
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2);
    // Neither NaN nor 1e300 has a 64-bit integer value, so both calls throw instead of returning a
    // marker.
    EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(Trunc(1e300), EInvalidOp);
}

// The second argument is the power of ten to round to: -2 means hundredths and 2 means hundreds.
// The value is scaled, rounded half to even and scaled back, so 1250 becomes 12.5, then 12, then
// 1200, while 1350 becomes 13.5, then 14, then 1400.
TEST(RoundToTest, BankersOnTheScaledValue)
{
    const struct {
        double value;
        int digit;
        double result;
    } cases[] = {
        {1.2345, -2, 1.23},  {1.235, -2, 1.24},   {0.125, -2, 0.12},   {0.375, -2, 0.38},
        {-0.125, -2, -0.12}, {2.5, 0, 2},         {3.5, 0, 4},         {1250, 2, 1200},
        {1350, 2, 1400},     {12.3456, -3, 12.346}, {0.0005, -3, 0.0}, {0.0015, -3, 0.002},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundTo(c.value, c.digit), c.result) << c.value << " " << c.digit;
    // SimpleRoundTo takes halves away from zero, unlike RoundTo, which gives 0.12 for the same
    // input. Its digit defaults to hundredths.
    EXPECT_DOUBLE_EQ(SimpleRoundTo(0.125), 0.13);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(1250, 2), 1300);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(2.5, 0), 3);
}

TEST(CompareTest, SameValueAndIsZero)
{
    // The sum misses 0.3 by about 5.6e-17, which the default tolerance absorbs.
    EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
    EXPECT_FALSE(SameValue(1.0, 1.0001));
    EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
    EXPECT_TRUE(IsZero(1e-13));
    EXPECT_FALSE(IsZero(1e-11));
    // Currency text carries at most four decimals, so the fifth digit rounds 1.2345 up to 1.2346.
    EXPECT_EQ(CurrToStr(1.23456), "1.2346");
    EXPECT_EQ(CurrToStr(-10), "-10");
}

// Blanks around the number are accepted, but a trailing tab is refused. Underflow and overflow
// differ: 1e-400 is read as 0, while 1e999 is refused.
TEST(StrToFloatTest, DotSeparatorAndBlanks)
{
    const struct {
        const char* text;
        double value;
    } good[] = {{"1.5", 1.5},    {"  -2.25  ", -2.25}, {"+3", 3},      {".5", 0.5},  {"5.", 5},
                {"1e3", 1000},   {"1.5E-2", 0.015},    {"-1E+2", -100}, {"0", 0},     {"1e-400", 0},
                {"123456789012345678", 123456789012345678.0}};
    for (const auto& c : good) {
        // No row expects -1, so a call that reported success without storing a value would be
        // caught.
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
    }
    const char* bad[] = {"", " ", "abc", "1,5", "1.5.2", "1e", "e5", "--1", "1 2", "1e999", "0x10", "1.5abc", ".", "1\t"};
    for (const char* t : bad) {
        // A refused text must leave the caller's variable as it was, so the 7 has to survive.
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(t, v)) << t;
        EXPECT_EQ(v, 7) << t;
    }
    try {
        StrToFloat("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
}

// Leading blanks are skipped but trailing ones are refused, so " -17" passes and "12 " does not.
// Hex digits fill the 32 bits directly, which makes $FFFFFFFF read as -1 although the decimal
// 4294967295 would be too large. The lowest int is spelled as a subtraction because 2147483648
// does not fit an int.
TEST(StrToIntTest, DecimalHexAndRefusals)
{
    const struct {
        const char* text;
        int value;
    } good[] = {{"0", 0}, {"42", 42}, {" -17", -17}, {"+5", 5}, {"$FF", 255}, {"0x10", 16},
                {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"$FFFFFFFF", -1}};
    for (const auto& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    const char* bad[] = {"", "x", "1.5", "12 ", "2147483648", "-2147483649", "1e3", "$", "--1"};
    for (const char* t : bad) {
        int v = 3;
        EXPECT_FALSE(TryStrToInt(t, v)) << t;
        EXPECT_EQ(v, 3);
    }
    try {
        StrToInt("x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToIntDef("abc", -1), -1);
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The second argument is a minimum width and cuts nothing off. The number is taken as 64 bits,
    // so -1 shows sixteen digits.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

// Numbers count as truth values and words match in any letter case, but yes is not among the
// words. BoolToStr writes the number form unless its second argument asks for words.
TEST(BoolTest, TextsBothWays)
{
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_THROW(StrToBool("yes"), EConvertError);
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false, true), "False");
}

TEST(FormatTest, DirectivesTable)
{
    EXPECT_EQ(Format("%d items", {3}), "3 items");
    // For integers the precision is a minimum digit count, filled with zeros after the sign: -7
    // becomes -007.
    EXPECT_EQ(Format("%5d|%-5d|%.3d", {42, 42, -7}), "   42|42   |-007");
    EXPECT_EQ(Format("%s=%s", {"钻孔", String("ZK1")}), "钻孔=ZK1");
    // Width counts characters, not bytes: the three-byte 中 is followed by three blanks to reach
    // four columns.
    EXPECT_EQ(Format("%6s|%-4s|%.2s", {"ab", "中", "abcdef"}), "    ab|中   |ab");
    EXPECT_EQ(Format("%.2f", {2.675}), "2.68");
    EXPECT_EQ(Format("%f", {1.0}), "1.00");
    EXPECT_EQ(Format("%.0f", {2.5}), "3");
    EXPECT_EQ(Format("%.1f", {3}), "3.0");
    EXPECT_EQ(Format("%n", {1234567.5}), "1,234,567.50");
    EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
    // For %e the precision is the count of significant digits, not decimals, so 3 gives 1.23; the
    // exponent has at least three digits.
    EXPECT_EQ(Format("%.3e", {-0.0012345}), "-1.23E-003");
    EXPECT_EQ(Format("%g", {0.5}), "0.5");
    EXPECT_EQ(Format("%x|%.4X", {255, 10}), "FF|000A");
    // An int argument is shown in 32 bits here, so -1 gives eight digits where IntToHex gives
    // sixteen.
    EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
    EXPECT_EQ(Format("%u", {-1}), "4294967295");
    // An index also moves the running position: after %0:s the plain %s takes argument 1, which is
    // b.
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
    // A star takes its number from the argument list ahead of the value, so 4 is the width for 7
    // and 1 the precision for 2.25.
    EXPECT_EQ(Format("%*d|%.*f", {4, 7, 1, 2.25}), "   7|2.3");
    EXPECT_EQ(Format("100%%", {}), "100%");
    // An integer is accepted for %f above, but a fraction is not accepted for %d, since that would
    // lose part of it.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%k", {1}), EConvertError);
}

}  // namespace

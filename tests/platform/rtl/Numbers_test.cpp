#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace {

struct FloatCase {
    double value;
    const char* text;
};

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

TEST(FloatToStrFTest, FormatsPrecisionAndDigits)
{
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(-0.000123, ffExponent, 3, 0), "-1.23E-4");
    EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 2), "0.00E+00");
    EXPECT_EQ(FloatToStrF(1234.567, ffFixed, 15, 2), "1234.57");
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(2, ffFixed, 15, 0), "2");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(-1234.5, ffNumber, 15, 1), "-1,234.5");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "￥1,234.50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "￥-1,234.50");
    EXPECT_EQ(FloatToStrF(3.14159, ffGeneral, 3, 0), "3.14");
    EXPECT_EQ(FloatToStrF(1e20, ffGeneral, 15, 2), "1E20");
    EXPECT_EQ(FloatToStrF(1e-7, ffGeneral, 15, 2), "1E-07");
}

struct PatternCase {
    const char* pattern;
    double value;
    const char* text;
};

TEST(FormatFloatTest, PatternTable)
{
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

TEST(RoundTest, HalvesToEven)
{
    const struct {
        double x;
        int64_t r;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.r) << c.x;
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2);
    EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(Trunc(1e300), EInvalidOp);
}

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
    EXPECT_DOUBLE_EQ(SimpleRoundTo(0.125), 0.13);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(1250, 2), 1300);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(2.5, 0), 3);
}

TEST(CompareTest, SameValueAndIsZero)
{
    EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
    EXPECT_FALSE(SameValue(1.0, 1.0001));
    EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
    EXPECT_TRUE(IsZero(1e-13));
    EXPECT_FALSE(IsZero(1e-11));
    EXPECT_EQ(CurrToStr(1.23456), "1.2346");
    EXPECT_EQ(CurrToStr(-10), "-10");
}

TEST(StrToFloatTest, DotSeparatorAndBlanks)
{
    const struct {
        const char* text;
        double value;
    } good[] = {{"1.5", 1.5},    {"  -2.25  ", -2.25}, {"+3", 3},      {".5", 0.5},  {"5.", 5},
                {"1e3", 1000},   {"1.5E-2", 0.015},    {"-1E+2", -100}, {"0", 0},     {"1e-400", 0},
                {"123456789012345678", 123456789012345678.0}};
    for (const auto& c : good) {
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
    }
    const char* bad[] = {"", " ", "abc", "1,5", "1.5.2", "1e", "e5", "--1", "1 2", "1e999", "0x10", "1.5abc", ".", "1\t"};
    for (const char* t : bad) {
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
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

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
    EXPECT_EQ(Format("%5d|%-5d|%.3d", {42, 42, -7}), "   42|42   |-007");
    EXPECT_EQ(Format("%s=%s", {"钻孔", String("ZK1")}), "钻孔=ZK1");
    EXPECT_EQ(Format("%6s|%-4s|%.2s", {"ab", "中", "abcdef"}), "    ab|中   |ab");
    EXPECT_EQ(Format("%.2f", {2.675}), "2.68");
    EXPECT_EQ(Format("%f", {1.0}), "1.00");
    EXPECT_EQ(Format("%.0f", {2.5}), "3");
    EXPECT_EQ(Format("%.1f", {3}), "3.0");
    EXPECT_EQ(Format("%n", {1234567.5}), "1,234,567.50");
    EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
    EXPECT_EQ(Format("%.3e", {-0.0012345}), "-1.23E-003");
    EXPECT_EQ(Format("%g", {0.5}), "0.5");
    EXPECT_EQ(Format("%x|%.4X", {255, 10}), "FF|000A");
    EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
    EXPECT_EQ(Format("%u", {-1}), "4294967295");
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
    EXPECT_EQ(Format("%*d|%.*f", {4, 7, 1, 2.25}), "   7|2.3");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%k", {1}), EConvertError);
}

}  // namespace

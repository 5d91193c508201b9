/*
 * Pins down numeric helpers with literal inputs and expected results: comparison, clamping,
 * powers, angles, rounding to whole numbers and list aggregates. The first test calls helpers
 * directly, while the second feeds tables of doubles to the 32-bit and 64-bit truncations.
 * Out-of-range input is answered in two ways: Floor and Ceil throw EInvalidOp, whereas the
 * truncations return the lowest integer of their width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IntCast.h"
#include "platform/rtl/Math.h"

namespace {

TEST(MathTest, Helpers)
{
    EXPECT_EQ(Min(3, 5), 3);
    EXPECT_EQ(Max(3, 5), 5);
    // Mixed argument types must widen to double; a result taken as int would give 2.
    EXPECT_DOUBLE_EQ(Max(2, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(Min(-1.5, 2), -1.5);
    EXPECT_EQ(Sign(-3.2), -1);
    EXPECT_EQ(Sign(0.0), 0);
    EXPECT_EQ(Sign(7), 1);
    EXPECT_TRUE(InRange(5, 1, 5));
    EXPECT_FALSE(InRange(5.01, 1, 5));
    EXPECT_EQ(EnsureRange(12, 0, 10), 10);
    EXPECT_DOUBLE_EQ(EnsureRange(-0.5, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
    EXPECT_DOUBLE_EQ(Power(-2, 3), -8);
    EXPECT_DOUBLE_EQ(Power(0, 0), 1);
    EXPECT_DOUBLE_EQ(Power(4, 0.5), 2);
    EXPECT_DOUBLE_EQ(Power(2, -2), 0.25);
    // A negative base with a fractional exponent has no real result, so NaN comes back instead of
    // an exception.
    EXPECT_TRUE(IsNan(Power(-8, 1.0 / 3)));
    EXPECT_DOUBLE_EQ(IntPower(10, -3), 0.001);
    EXPECT_DOUBLE_EQ(ArcTan2(1, 1), Pi() / 4);
    EXPECT_DOUBLE_EQ(ArcCos(0), Pi() / 2);
    EXPECT_DOUBLE_EQ(ArcSin(1), Pi() / 2);
    EXPECT_EQ(Ceil(1.2), 2);
    EXPECT_EQ(Ceil(-1.2), -1);
    EXPECT_EQ(Floor(-1.2), -2);
    EXPECT_EQ(Floor(3.0), 3);
    // 1e20 lies beyond even a 64-bit integer, whose top is about 9.22e18.
    EXPECT_THROW(Floor(1e20), EInvalidOp);
    EXPECT_THROW(Ceil(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_DOUBLE_EQ(Hypot(3, 4), 5);
    EXPECT_DOUBLE_EQ(DegToRad(180), Pi());
    EXPECT_DOUBLE_EQ(RadToDeg(Pi() / 2), 90);
    EXPECT_TRUE(IsNan(std::nan("")));
    EXPECT_FALSE(IsNan(1));
    // Without a tolerance argument, a gap of 1e-13 still counts as equal.
    EXPECT_EQ(CompareValue(1.0, 1.0 + 1e-13), 0);
    EXPECT_EQ(CompareValue(1.0, 1.1), -1);
    EXPECT_EQ(CompareValue(1.2, 1.1, 0.01), 1);
    EXPECT_DOUBLE_EQ(MinValue({3, -1, 2}), -1);
    EXPECT_DOUBLE_EQ(MaxValue({3, -1, 2}), 3);
    EXPECT_DOUBLE_EQ(Mean({1, 2, 3}), 2);
    EXPECT_THROW(MaxValue({}), EInvalidArgument);
}

// Whole parts towards zero; everything a 32-bit integer cannot hold (past
// either end, infinities, NaN) gives the lowest value, as the processor does.
TEST(MathTest, TruncToInt32KeepsTheWholePartAndMarksWhatDoesNotFit)
{
    const double inf = std::numeric_limits<double>::infinity();
    // -2147483648.9 truncates to a value that fits, yet equals the marker, so a caller cannot tell
    // that result from an overflow.
    const struct {
        double In;
        int32_t Out;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, INT32_MIN},
        {9e9, INT32_MIN},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-2147483647.5, -2147483647},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {std::nan(""), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncToInt32(c.In), c.Out) << c.In;

    // Doubles just below 2^63 are 1024 apart, so 2^63 - 1 cannot be an input here.
    const struct {
        double In;
        int64_t Out;
    } wide[] = {
        {-2.5, -2},
        {9e9, 9000000000},
        {9223372036854774784.0, 9223372036854774784},   // the largest double below 2^63
        {9223372036854775808.0, INT64_MIN},
        {-9223372036854775808.0, INT64_MIN},
        {-1e300, INT64_MIN},
        {inf, INT64_MIN},
        {std::nan(""), INT64_MIN},
    };
    for (const auto& c : wide) EXPECT_EQ(TruncToInt64(c.In), c.Out) << c.In;
}

}  // namespace

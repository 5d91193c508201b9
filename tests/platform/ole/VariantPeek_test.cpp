/*
 * Runs one table of variants through the number, plain number and text peeks, and holds each
 * answer against what VarType, AsDouble and AsString say of the same variant. A kind the peek does
 * not serve must answer a zero, false or a null pointer instead of converting or raising.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ole/VariantPeek.h"

namespace {

// Every kind of value: the peeks answer what VarType, AsDouble and AsString
// answer, or no number and no text.
TEST(VariantPeekTest, AnswersAsTheConversionsDo)
{
    // Declared before the table because the VarByRef row refers to it.
    Variant target(5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Variant V;
        bool Number;   // the number is answered
    } cases[] = {
        {Variant(), false},
        {Null(), false},
        {Variant(static_cast<signed char>(-7)), true},
        {Variant(static_cast<unsigned char>(200)), true},
        {Variant(static_cast<short>(-32768)), true},
        {Variant(static_cast<unsigned short>(65535)), true},
        {Variant(-2147483647 - 1), true},
        {Variant(4000000000u), true},
        {Variant(int64_t(1) << 60), true},
        {Variant((int64_t(1) << 53) + 1), true},
        {Variant(2.5f), true},
        {Variant(-0.0), true},
        {Variant(nan), true},
        {Variant(std::numeric_limits<double>::infinity()), true},
        {VarFromDateTime(45293.25), true},
        {VarAsType(Variant(1.5), varCurrency), false},
        {Variant(true), false},
        {Variant("12"), false},
        {Variant(""), false},
        {VarFromOleStr("x"), false},
        {VarArrayOf({Variant(1)}), false},
        {VarByRef(target), false},
    };
    for (const auto& c : cases) {
        const TVarNumberPeek peek = VarPeekNumber(c.V);
        const double number = peek.Number;
        EXPECT_EQ(peek.Type, c.V.VarType()) << VarTypeAsText(c.V.VarType());
        if (!c.Number) {
            // The number is 0.0 here, just as it is for a real zero, so a caller has to look at
            // Type to tell the two apart.
            EXPECT_EQ(number, 0.0) << VarTypeAsText(c.V.VarType());
        } else if (std::isnan(number)) {
            // A NaN is unequal even to itself, so it needs a test of its own.
            EXPECT_TRUE(std::isnan(c.V.AsDouble()));
        } else {
            EXPECT_EQ(number, c.V.AsDouble()) << VarTypeAsText(c.V.VarType());
            // -0.0 == 0.0 holds, so the comparison above would miss a lost sign.
            EXPECT_EQ(std::signbit(number), std::signbit(c.V.AsDouble()));
        }
        double plain = 0;
        const TVarType type = c.V.VarType();
        const bool isPlain = VarPeekPlainNumber(c.V, plain);
        // The plain peek takes fewer kinds than VarPeekNumber: Single, Date and Int64 are refused,
        // and so is a Double that is NaN or infinite.
        EXPECT_EQ(isPlain, (type == varDouble && std::isfinite(c.V.AsDouble())) || type == varSmallint ||
                               type == varInteger || type == varShortInt || type == varByte || type == varWord ||
                               type == varLongWord)
            << VarTypeAsText(type);
        if (isPlain) {
            EXPECT_EQ(plain, c.V.AsDouble()) << VarTypeAsText(type);
            EXPECT_EQ(std::signbit(plain), std::signbit(c.V.AsDouble()));
        }
        const String* text = VarPeekString(c.V);
        EXPECT_EQ(text != nullptr, c.V.VarType() == varString) << VarTypeAsText(c.V.VarType());
        if (text) {
            EXPECT_EQ(*text, c.V.AsString());
            EXPECT_EQ(text, VarPeekString(c.V));   // where the variant keeps it, not a copy
        }
    }
}

}  // namespace

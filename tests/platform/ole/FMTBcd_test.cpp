/*
 * Checks decimal numbers kept in TBcd: read from text, printed back, compared, and carried inside
 * a Variant. Text goes through StrToBcd and returns through BcdToStr, so most checks compare
 * printed strings, not stored digits. The tables hold values that a detour through double or a
 * text comparison would get wrong.
 */
#include <gtest/gtest.h>

#include "platform/ole/FMTBcd.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(FMTBcdTest, TextsReadAndPrintInTheShortestForm)
{
    struct Case {
        const char* Text;
        const char* Printed;
        int Precision, Places;
    } cases[] = {
        {"12.50", "12.5", 3, 1},
        {" -0007.250 ", "-7.25", 3, 2},
        {"-0.000", "0", 1, 0},
        {"1.5E-3", "0.0015", 4, 4},
        {"2E3", "2000", 4, 0},
        {"+3", "3", 1, 0},
        {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789", 39, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TBcd b = StrToBcd(c.Text);
        EXPECT_EQ(BcdToStr(b), c.Printed);
        EXPECT_EQ(b.Precision, c.Precision);
        // The low six bits hold the count of decimal places; the mask drops the sign bit, so
        // "-7.25" yields 2.
        EXPECT_EQ(b.SignSpecialPlaces & 0x3F, c.Places);
    }
    TBcd b = StrToBcd("-12.34");
    // 0x82 is the sign bit 0x80 plus 2 places. Digits are packed two to a byte, the earlier one in
    // the high half.
    EXPECT_EQ(b.SignSpecialPlaces, 0x82);
    EXPECT_EQ(b.Fraction[0], 0x12);
    EXPECT_EQ(b.Fraction[1], 0x34);
}

TEST(FMTBcdTest, BadTextsAreRefused)
{
    const char* bad[] = {"", "abc", "1.2.3", "1e", "--1", "1x", "1E5000"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            StrToBcd(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'" + String(text) + "' is not a valid BCD value");
        }
    }
    // The limit is 64 digits: the 65th is an error and is not rounded away.
    EXPECT_THROW(StrToBcd(String(65, '9')), EConvertError);
    EXPECT_NO_THROW(StrToBcd(String(64, '9')));
}

TEST(FMTBcdTest, CompareIsExactAndBothWays)
{
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    } cases[] = {
        {"1.50", "1.5", 0},
        {"0", "-0", 0},
        {"-2", "1", -1},
        {"-2", "-10", 1},
        {"99.9", "100", -1},
        {"0.10000000000000000001", "0.1", 1},
        {"12345678901234567890", "12345678901234567891", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.A) + " / " + c.B);
        EXPECT_EQ(BcdCompare(StrToBcd(c.A), StrToBcd(c.B)), c.Expected);
        EXPECT_EQ(BcdCompare(StrToBcd(c.B), StrToBcd(c.A)), -c.Expected);
    }
}

TEST(FMTBcdTest, VariantsConvertCompareAndPrint)
{
    Variant v = VarFMTBcdCreate("1234.5600");
    EXPECT_EQ(v.VarType(), varFMTBcd);
    EXPECT_TRUE(VarIsFMTBcd(v));
    EXPECT_FALSE(VarIsNumeric(v));
    EXPECT_EQ(v.AsString(), "1234.56");
    EXPECT_EQ(v.AsDouble(), 1234.56);
    // Conversion to integer rounds to the nearest, so 1234.56 gives 1235, not 1234.
    EXPECT_EQ(v.AsInteger(), 1235);
    EXPECT_EQ(VarTypeAsText(varFMTBcd), "FMTBcd");
    EXPECT_EQ(BcdToStr(VarToBcd(Variant(Currency::FromScaled(-12345)))), "-1.2345");
    // This is 2^53 + 1, which a double cannot hold, so the conversion must keep the integer exact.
    EXPECT_EQ(BcdToStr(VarToBcd(Variant(int64_t(9007199254740993)))), "9007199254740993");
    EXPECT_EQ(BcdToStr(VarToBcd(Variant(0.1))), "0.1");
    EXPECT_EQ(BcdToStr(VarToBcd(Variant("-3.50"))), "-3.5");
    EXPECT_THROW(VarToBcd(Variant("x")), EVariantError);
    EXPECT_THROW(VarToBcd(Null()), EVariantError);

    EXPECT_TRUE(VarFMTBcdCreate("2.50") == Variant(2.5));
    // Compared as text, "2" would come after "10"; the BCD side makes the comparison numeric.
    EXPECT_TRUE(VarFMTBcdCreate("2") < Variant("10"));
    EXPECT_TRUE(VarFMTBcdCreate("0.30000000000000000001") > VarFMTBcdCreate("0.3"));
}

}  // namespace

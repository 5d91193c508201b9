/*
 * Checks how a Variant is written to a stream and read back, how two variants compare, and the
 * helpers around both. The encoding starts with a tag byte and shares its tags with component
 * streams, so tests check exact bytes as well as round trips. Encode and Decode carry a value
 * through a memory stream; comparisons after a round trip go by value, because the type read back
 * can differ from the type written. Damaged input must end in EReadError, and values without an
 * encoding in EWriteError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Hex;

std::string Encode(const Variant& V)
{
    TMemoryStream s;
    StreamWriteVariant(&s, V);
    // The size is given explicitly because encodings contain zero bytes: 1000000 or a date would
    // otherwise be cut short.
    return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

Variant Decode(const std::string& Bytes)
{
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
    // The write leaves the position behind the last byte, so the read needs it back at the start.
    // Bytes left over after the value go unnoticed here.
    s.SetPosition(0);
    return StreamReadVariant(&s);
}

TEST(cxVariantsTest, EncodingTableGivesTheseBytesAndReadsBack)
{
    struct Case {
        Variant V;
        std::string Bytes;
        // The type read back follows the bytes, not the source. An integer takes the narrowest
        // signed form that holds it: 100 needs one byte, but -129 lies below -128 and takes two,
        // 7F FF. The unsigned byte 200 is above 127, so it comes back as a Smallint.
        TVarType ReadType;
    } cases[] = {
        {Variant(100), "02 64", varShortInt},
        {Variant(1000), "03 E8 03", varSmallint},
        {Variant(100000), "04 A0 86 01 00", varInteger},
        {Variant(-129), "03 7F FF", varSmallint},
        {Variant(static_cast<unsigned char>(200)), "03 C8 00", varSmallint},
        {Variant(true), "09", varBoolean},
        {Variant(false), "08", varBoolean},
        {Null(), "00", varNull},
        {Variant(), "0D", varEmpty},
        {Variant(1.0), "05 00 00 00 00 00 00 00 80 FF 3F", varDouble},
        {Variant(1.5f), "0F 00 00 C0 3F", varSingle},
        {Variant(Currency::FromScaled(12345)), "10 39 30 00 00 00 00 00 00", varCurrency},
        {VarFromDateTime(2.5), "11 00 00 00 00 00 00 04 40", varDate},
        {Variant("ab"), "06 02 61 62", varString},
        // Texts cross the boundary in the system code page.
        {Variant("中"), "06 02 D6 D0", varString},
        {VarFromOleStr("中"), "12 01 00 00 00 2D 4E", varOleStr},
        {VarArrayOf({Variant(1), Variant("a")}), "01 02 02 02 01 06 01 61", varArray | varVariant},
        // A time stamp goes as the date it stands for, a BCD as its text.
        {VarSQLTimeStampCreate(2.5), "11 00 00 00 00 00 00 04 40", varDate},
        {VarFMTBcdCreate("1.50"), "06 03 31 2E 35", varString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        std::string bytes = Encode(c.V);
        EXPECT_EQ(Hex(bytes), c.Bytes);
        Variant back = Decode(bytes);
        EXPECT_EQ(back.VarType(), c.ReadType);
        // Only the value can be compared, since a byte returns as a Smallint and a BCD as a
        // string.
        EXPECT_EQ(CompareVariants(back, c.V), 0);
    }
}

// The encoding shares its tags with component streams: each encoded value
// reads as one value of a component stream.
TEST(cxVariantsTest, EncodedValuesReadAsComponentStreamValues)
{
    TMemoryStream s;
    // The values cover each integer width, both string forms and a wide text. The reader must ask
    // for them in the order written, because every read starts where the last one stopped.
    StreamWriteVariant(&s, Variant(100));
    StreamWriteVariant(&s, Variant(-129));
    StreamWriteVariant(&s, Variant(100000));
    StreamWriteVariant(&s, Variant(true));
    StreamWriteVariant(&s, Variant(2.5));
    StreamWriteVariant(&s, Variant(String("剖面")));
    StreamWriteVariant(&s, Variant(String(300, 'x')));
    StreamWriteVariant(&s, VarFromOleStr("\xF0\x9F\x98\x80"));
    s.SetPosition(0);
    TReader reader(&s);
    EXPECT_EQ(reader.ReadInteger(), 100);
    EXPECT_EQ(reader.ReadInteger(), -129);
    EXPECT_EQ(reader.ReadInteger(), 100000);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadFloat(), 2.5);
    EXPECT_EQ(reader.ReadString(), "剖面");
    EXPECT_EQ(reader.ReadString(), String(300, 'x'));
    EXPECT_EQ(reader.ReadString(), "\xF0\x9F\x98\x80");
    // Nothing may be left over: each value must end where the reader expects the next tag.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // And the other way round.
    TMemoryStream w;
    // The writer is still in scope when the reads begin, so its bytes must have reached the stream
    // by then without waiting for its destructor.
    TWriter writer(&w);
    writer.WriteInteger(-129);
    writer.WriteString("剖面");
    writer.WriteBoolean(false);
    writer.WriteFloat(-0.25);
    w.SetPosition(0);
    EXPECT_EQ(StreamReadVariant(&w).AsInteger(), -129);
    EXPECT_EQ(StreamReadVariant(&w).AsString(), "剖面");
    EXPECT_FALSE(StreamReadVariant(&w).AsBoolean());
    EXPECT_EQ(StreamReadVariant(&w).AsDouble(), -0.25);
}

TEST(cxVariantsTest, StringLengthsChooseTheShortOrLongForm)
{
    // 255 is the longest text whose length fits in one byte, so it still takes the short form with
    // a two-byte head. 300 takes the long form with a four-byte length, low byte first: 300 is
    // 012C in hex, hence 2C 01 00 00.
    std::string s255 = Encode(Variant(String(255, 'x')));
    EXPECT_EQ(s255.size(), 2u + 255u);
    EXPECT_EQ(Hex(s255.substr(0, 2)), "06 FF");
    std::string s300 = Encode(Variant(String(300, 'x')));
    EXPECT_EQ(Hex(s300.substr(0, 5)), "0C 2C 01 00 00");
    EXPECT_EQ(Decode(s300).AsString(), String(300, 'x'));
}

TEST(cxVariantsTest, OtherTypesAreWrittenAsTheirText)
{
    // An unsigned 16-bit number and an Int64 have no tag of their own here, so the value survives
    // but the type does not: both come back as strings.
    Variant back = Decode(Encode(Variant(static_cast<unsigned short>(5))));
    EXPECT_EQ(back.VarType(), varString);
    EXPECT_EQ(back.AsString(), "5");
    EXPECT_EQ(Decode(Encode(Variant(int64_t(1) << 40))).AsString(), "1099511627776");
}

TEST(cxVariantsTest, WideTextsOutsideTheCodePageKeepEveryCharacter)
{
    // The emoji takes two UTF-16 units, so the five units of this text stand for four characters;
    // a count of characters would cut off the last unit.
    String text = "ü€😀中";
    Variant back = Decode(Encode(VarFromOleStr(text)));
    EXPECT_EQ(back.VarType(), varOleStr);
    EXPECT_EQ(back.AsString(), text);
}

TEST(cxVariantsTest, WritingRefusesWhatTheFormatCannotHold)
{
    // Each row has something the bytes cannot express: an array carries a single count and so one
    // dimension, a plain string must have a form in the system code page, and an error code has no
    // tag.
    struct Case {
        const char* Name;
        Variant V;
    } cases[] = {
        {"two dimensions", VarArrayCreate({0, 1, 0, 1}, varVariant)},
        {"text outside the code page", Variant("😀")},
        {"an error code", VarFromError(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream s;
        try {
            StreamWriteVariant(&s, c.V);
            // Reached only if the write went through. It throws nothing, so the handler below
            // cannot hide it.
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message, "流写入错误");
        }
    }
}

TEST(cxVariantsTest, DoublesSurviveTheExtendedFormExactly)
{
    // The list holds both zeros, both infinities and the limits of the normal and subnormal
    // ranges, where the exponent has to be rebuilt rather than just shifted to another bias.
    const double values[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-300, 3.141592653589793,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(), 4.9406564584124654e-320,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : values) {
        SCOPED_TRACE(d);
        double back = Extended80ToDouble(DoubleToExtended80(d));
        // The bytes are compared because == takes -0.0 and 0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
        EXPECT_EQ(Decode(Encode(Variant(d))).AsDouble(), d);
    }
    // NaN stands apart from the table because it is unequal even to itself, which would fail the
    // value check above.
    EXPECT_TRUE(std::isnan(Extended80ToDouble(DoubleToExtended80(std::nan("")))));
}

TEST(cxVariantsTest, ExtendedValuesBeyondADoubleRoundToTheNearest)
{
    // Builds the ten bytes by hand: eight of mantissa, low byte first, then two that hold the sign
    // in the top bit and the exponent below it. This reaches values that no double could produce.
    auto ext = [](uint64_t Mantissa, uint16_t SignExp) {
        TExtended80 e;
        for (int i = 0; i < 8; ++i) e.Bytes[i] = static_cast<uint8_t>(Mantissa >> (8 * i));
        e.Bytes[8] = static_cast<uint8_t>(SignExp);
        e.Bytes[9] = static_cast<uint8_t>(SignExp >> 8);
        return e;
    };
    // The extended form stores its leading 1 as a real bit, so this mantissa with exponent 3FFF is
    // exactly 1.0.
    const uint64_t one = uint64_t(1) << 63;
    // A double keeps 53 of the 64 mantissa bits and drops the low 11, so bit 10 alone is exactly
    // half a unit. Such a tie goes to the even neighbour: 1 shifted by 10 falls back to 1.0, while
    // 3 shifted by 10 has an odd last kept bit and rises to two units above 1.0. Exponents of 2000
    // and -1200 lie outside what a double can hold and become infinity and zero.
    struct Case {
        const char* Name;
        TExtended80 E;
        double Expected;
    } cases[] = {
        {"1 + 2^-63 rounds down", ext(one | 1, 0x3FFF), 1.0},
        {"half an ulp to even stays", ext(one | (uint64_t(1) << 10), 0x3FFF), 1.0},
        {"half an ulp above odd goes up", ext(one | (uint64_t(3) << 10), 0x3FFF), 1.0 + 2 * 0x1p-52},
        {"beyond the double range", ext(one, 0x3FFF + 2000), std::numeric_limits<double>::infinity()},
        {"below the smallest subnormal", ext(one, 0x3FFF - 1200), 0.0},
        {"negative two", ext(one, 0xC000), -2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Extended80ToDouble(c.E), c.Expected);
    }
}

TEST(cxVariantsTest, DamagedEncodingsAreRefused)
{
    // Texts with zero bytes or an odd end are given their length. The split literals are needed
    // too: without the gap, the a and b would be read as more digits of the hex escape. The two
    // messages tell the cases apart: the Chinese one for a refused tag, count or text, the English
    // one when the data runs out inside a number or before an element.
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"unknown tag", "\x07", "流读取错误"},
        {"tag 19", "\x13", "流读取错误"},
        {"long string beyond the stream", std::string("\x0C\xFF\xFF\xFF\x7F" "ab", 7), "流读取错误"},
        {"negative long string", std::string("\x0C\xFF\xFF\xFF\xFF", 5), "流读取错误"},
        {"short string beyond the stream", std::string("\x06\x05" "ab", 4), "流读取错误"},
        {"wide text beyond the stream", std::string("\x12\x00\x00\x00\x40" "ab", 7), "流读取错误"},
        {"array count beyond the stream", std::string("\x01\x04\x00\x00\x00\x10\x02", 7), "流读取错误"},
        {"negative array count", std::string("\x01\x02\xFF", 3), "流读取错误"},
        {"bytes that are no GBK text", std::string("\x06\x01\xFF", 3), "流读取错误"},
        {"an element missing", std::string("\x01\x02\x02\x01\x02", 5), "Stream read error"},
        {"a stream ending in a number", std::string("\x04\x01\x02", 3), "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Decode(c.Bytes);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
    }
    // Arrays nested beyond any writer's depth would only exhaust the stack.
    std::string deep;
    // Every round opens one more array: tag 01, then a count of one written as 02 01, with the
    // next round as its single element.
    for (int i = 0; i < 100000; ++i) deep += std::string("\x01\x02\x01", 3);
    deep += "\x00";
    EXPECT_THROW(Decode(deep), EReadError);
}

TEST(cxVariantsTest, CompareVariantsOrdersBothWays)
{
    // Null comes before every other kind here, and an array after a plain value. Where a text can
    // be read as a number the comparison is numeric: 2 is below 10, although as texts the 2 would
    // come last.
    struct Case {
        Variant A, B;
        int Expected;
    } cases[] = {
        {Null(), Null(), 0},
        {Null(), Variant(0), -1},
        {Variant("b"), Variant("a"), 1},
        {Variant(1), Variant(1.0), 0},
        {Variant(2), Variant("10"), -1},
        {Null(), VarArrayOf({Variant(1)}), -1},
        {Variant(5), VarArrayOf({Variant(1)}), -1},
        // Values that cannot be converted into each other order by kind.
        {Variant(5), Variant("abc"), -1},
        {Variant(true), Variant("abc"), -1},
        {VarFromDateTime(1.0), Variant("abc"), -1},
        {Variant(5), VarFromDateTime(45000.0), -1},
        {Variant(), Variant("abc"), -1},
        {Null(), Variant("abc"), -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(CompareVariants(c.A, c.B), c.Expected);
        // Swapping the operands must flip the sign exactly, or a sort could depend on which of two
        // rows it happened to pass first.
        EXPECT_EQ(CompareVariants(c.B, c.A), -c.Expected);
    }
}

// A NaN must take one place among the numbers, or a sort over a column that
// holds one has no consistent order: it goes after every number, as the sort
// keys put it, and every triple of values stays transitive.
TEST(cxVariantsTest, NaNOrdersAfterEveryNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The mix is deliberate: two zeros that must tie, NaN in both widths, a text that reads as a
    // number, one that does not, and a date. Rules that hold within one kind can still contradict
    // each other across kinds.
    const Variant values[] = {Null(),       Variant(-inf),  Variant(-1.5), Variant(-0.0),
                              Variant(0),   Variant(7),     Variant(inf),  Variant(nan),
                              Variant(static_cast<float>(nan)), Variant("3"), Variant("abc"),
                              VarFromDateTime(2.0)};
    EXPECT_EQ(CompareVariants(Variant(nan), Variant(inf)), 1);
    EXPECT_EQ(CompareVariants(Variant(nan), Variant(static_cast<float>(nan))), 0);
    EXPECT_EQ(CompareVariants(Variant("3"), Variant(nan)), -1);
    EXPECT_EQ(CompareVariants(Null(), Variant(nan)), -1);
    for (const Variant& a : values)
        for (const Variant& b : values) {
            const int ab = CompareVariants(a, b);
            EXPECT_EQ(CompareVariants(b, a), -ab) << VarToStr(a) << " / " << VarToStr(b);
            // Twelve values give 1728 triples, so each value added here raises the cost by the
            // cube.
            for (const Variant& c : values) {
                const int bc = CompareVariants(b, c);
                if (ab <= 0 && bc <= 0) {
                    EXPECT_LE(CompareVariants(a, c), 0) << VarToStr(a) << " <= " << VarToStr(b) << " <= " << VarToStr(c);
                }
                // Ties are checked separately, because the test above would also accept a result
                // of -1 for two values that both equal b.
                if (ab == 0 && bc == 0) { EXPECT_EQ(CompareVariants(a, c), 0); }
            }
        }
}

TEST(cxVariantsTest, ArraysCompareByHighBoundThenElements)
{
    Variant a123 = VarArrayOf({Variant(1), Variant(2), Variant(3)});
    // The high bounds decide first, and their difference is the result: 2 against 1 gives 1, and 0
    // against 2 gives -2 on the next line. Callers may therefore rely only on the sign.
    EXPECT_EQ(CompareVariants(a123, VarArrayOf({Variant(1), Variant(2)})), 1);
    EXPECT_EQ(CompareVariants(VarArrayOf({Variant(1)}), a123), -2);
    // With equal bounds the first unequal pair decides: 2 against 5 gives -1, and the 3 against 0
    // behind it no longer counts.
    EXPECT_EQ(CompareVariants(a123, VarArrayOf({Variant(1), Variant(5), Variant(0)})), -1);
    EXPECT_EQ(CompareVariants(a123, VarArrayOf({Variant(1), Variant(2), Variant(3)})), 0);
    // Empty arrays have a high bound of -1 and no elements to compare, so they are equal.
    EXPECT_EQ(CompareVariants(VarArrayCreate({0, -1}, varVariant), VarArrayCreate({0, -1}, varVariant)), 0);
}

TEST(cxVariantsTest, VariantsEqualAndTests)
{
    EXPECT_TRUE(VariantsEqual(Variant(1), Variant(1.0)));
    EXPECT_FALSE(VariantsEqual(Null(), Variant("")));
    // A boolean equals a text only in the exact spelling True; the lower-case form on the next
    // line does not match.
    EXPECT_TRUE(VariantsEqual(Variant(true), Variant("True")));
    EXPECT_FALSE(VariantsEqual(Variant(true), Variant("true")));
    // An error code beside a boolean must give a plain no rather than an exception.
    EXPECT_FALSE(VariantsEqual(Variant(true), VarFromError(3)));
    EXPECT_FALSE(VariantsEqual(Variant("x"), Variant("X")));

    // The empty in the name means an empty text: an unassigned variant answers false, while Null
    // and a text of no length answer true. Zero is a value like any other.
    EXPECT_FALSE(VarIsNullOrEmpty(Variant()));
    EXPECT_TRUE(VarIsNullOrEmpty(Variant("")));
    EXPECT_TRUE(VarIsNullOrEmpty(Null()));
    EXPECT_FALSE(VarIsNullOrEmpty(Variant(0)));

    EXPECT_TRUE(VarIsNumber(Variant(Currency::FromScaled(1))));
    EXPECT_TRUE(VarIsNumber(VarFMTBcdCreate("1.5")));
    EXPECT_TRUE(IsFixedPointVarType(varFMTBcd));
    EXPECT_TRUE(IsDateVarType(varSQLTimeStamp));
    EXPECT_TRUE(VarIsDate(VarSQLTimeStampCreate(1.0)));
    EXPECT_TRUE(VarIsNumber(Variant(1.5)));
    // The type decides, not the content: a text of digits is no number here.
    EXPECT_FALSE(VarIsNumber(Variant("1")));
    EXPECT_TRUE(IsFixedPointVarType(varCurrency));
    EXPECT_FALSE(IsFixedPointVarType(varDouble));
    EXPECT_TRUE(IsDateVarType(varDate));
}

TEST(cxVariantsTest, BetweenAndListArrays)
{
    // The pair is an array with bounds 0 and 1, the lower limit first.
    Variant between = VarBetweenArrayCreate(Variant(1), Variant("z"));
    EXPECT_EQ(VarArrayLowBound(between, 1), 0);
    EXPECT_EQ(VarArrayHighBound(between, 1), 1);
    EXPECT_EQ(between[1].AsString(), "z");
    Variant list = VarListArrayCreate(Variant(7));
    // Null takes a place of its own in the list, so the three values end at high bound 2.
    VarListArrayAdd(list, Null());
    VarListArrayAdd(list, Variant("x"));
    ASSERT_EQ(VarArrayHighBound(list, 1), 2);
    EXPECT_EQ(list[0].AsInteger(), 7);
    EXPECT_TRUE(VarIsNull(list[1]));
    EXPECT_EQ(list[2].AsString(), "x");
}

TEST(cxVariantsTest, FixedWidthPrimitivesAndFilers)
{
    TMemoryStream s;
    // These calls write no tag, only the bytes. -2 and FFFE leave the same FE FF, so the caller
    // must read with the matching type and in the same order.
    StreamWriteInt16(&s, -2);
    StreamWriteUInt16(&s, 0xFFFE);
    StreamWriteInt64(&s, -5);
    StreamWriteBoolean(&s, true);
    StreamWriteWideText(&s, "a中");
    TcxWriter w(&s);
    w.PutInteger(-7);
    w.PutText("数据");
    // The first 13 bytes are the fixed-width values: 2 + 2 + 8 + 1. The texts and the writer's
    // values behind them are checked by reading back.
    EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(s.GetMemory()), 13)),
              "FE FF FE FF FB FF FF FF FF FF FF FF 01");
    s.SetPosition(0);
    EXPECT_EQ(StreamReadInt16(&s), -2);
    EXPECT_EQ(StreamReadUInt16(&s), 0xFFFE);
    EXPECT_EQ(StreamReadInt64(&s), -5);
    EXPECT_TRUE(StreamReadBoolean(&s));
    EXPECT_EQ(StreamReadWideText(&s), "a中");
    TcxReader r(&s);
    EXPECT_EQ(r.GetInteger(), -7);
    EXPECT_EQ(r.GetText(), "数据");
    // The stream is used up here, so one read too many must raise instead of returning zero.
    EXPECT_THROW(r.GetInteger(), EReadError);
}

TEST(cxVariantsTest, StreamMessagesPassTheTranslationHook)
{
    // The hook is global and applies to every message made while it is set. The brackets show that
    // the text passed through it before the exception was built.
    DataTextTranslationHook = [](const String& Text, String& Result) { Result = "[" + Text + "]"; };
    try {
        Decode("\x07");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "[流读取错误]");
    }
    // The hook must be taken out again, or later tests would see bracketed messages. Without it a
    // text comes back unchanged.
    DataTextTranslationHook = nullptr;
    EXPECT_EQ(cxDataText("x"), "x");
}

}  // namespace

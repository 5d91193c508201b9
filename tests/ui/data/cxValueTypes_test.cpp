/*
 * Checks the value types that keep one value in a raw byte buffer, and the list that finds them by
 * caption. A test stores a Variant into the buffer of a TPart, then loads, formats, compares or
 * streams it through the type. TPart zeroes the buffer first and frees the value at its end, so
 * each part begins as a value never stored. Streaming tests write one part and read into a second,
 * since the round trip must work without the first part's memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"

namespace {

// A value part with guard bytes around it, so that a type writing beyond its
// length is seen.
struct TPart {
    // The order matters: the fill covers the whole array, then Clear zeroes just the value's own
    // bytes, which leaves the guards at 0xAB. A copied TPart would hold the same bytes, and both
    // destructors would call FreeValue on them, so parts are not to be copied.
    explicit TPart(TcxValueTypeClass AType) : Type(AType) { std::memset(Bytes, 0xAB, sizeof Bytes); Clear(); }
    ~TPart() { Type->FreeValue(P()); }
    uint8_t* P() { return Bytes + 8; }
    void Clear() { std::memset(P(), 0, static_cast<size_t>(Type->ValueLength())); }
    bool GuardsIntact() const
    {
        // The rear guard begins right after the value, not at a fixed place: for a length of 4 the
        // value lies in bytes 8 to 11 and the guard in 12 to 19.
        for (int i = 0; i < 8; ++i)
            if (Bytes[i] != 0xAB || Bytes[8 + Type->ValueLength() + i] != 0xAB) return false;
        return true;
    }
    Variant Load() { Variant v; Type->LoadValue(P(), v); return v; }

    TcxValueTypeClass Type;
    // The middle 34 bytes are the room for a value. A type with a greater ValueLength needs this
    // enlarged, or Clear and GuardsIntact run past the array.
    uint8_t Bytes[8 + 34 + 8];
};

std::string StreamBytes(TMemoryStream& S)
{
    // The size is passed along because the bytes may hold zeros, at which a plain C string would
    // end. The stream's position plays no part.
    return std::string(reinterpret_cast<const char*>(S.GetMemory()), static_cast<size_t>(S.GetSize()));
}

TEST(cxValueTypesTest, CaptionsAndTheRegistry)
{
    // The captions stand in registration order, so a type added or moved changes this table as
    // well as the count.
    TcxValueTypeClassList* list = GetValueTypeClassList();
    const char* captions[] = {"String", "WideString", "Smallint", "Integer", "Word", "Boolean", "Float",
                              "Currency", "DateTime", "LargeInt", "FMTBcd", "SQLTimeStamp", "Variant", "Object"};
    ASSERT_EQ(list->GetCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(list->GetItem(i)->Caption(), captions[i]);
        EXPECT_EQ(list->ItemByCaption(captions[i]), list->GetItem(i));
    }
    // Captions are looked up with their exact case.
    EXPECT_EQ(list->ItemByCaption("string"), nullptr);
    EXPECT_EQ(list->ItemByCaption("DateTime"), cxValueTypeClass<TcxDateTimeValueType>());
    // Registering a type a second time adds no entry.
    list->Register(cxValueTypeClass<TcxStringValueType>());
    EXPECT_EQ(list->GetCount(), 14);

    struct TcxValueTypeProbe : TcxValueType {};
    TcxValueTypeProbe base;
    EXPECT_EQ(base.Caption(), "");
}

TEST(cxValueTypesTest, EachTypeStoresLoadsFormatsAndStreams)
{
    TDateTime date = EncodeDate(2024, 6, 10) + EncodeTime(8, 30, 0, 0);
    struct Case {
        TcxValueTypeClass Type;
        Variant In;
        TVarType LoadType;
        String Text;
        // An empty text skips the byte check, but the round trip below still runs. Numbers go low
        // byte first: currency 1.5 is scaled to 15000, which is 3A98 in hex and so begins 98 3A. A
        // string has its byte count in front (3 for one two-byte Chinese character and a letter),
        // a wide string its count of UTF-16 units.
        String StreamHex;   // what StreamOutValue writes
    } cases[] = {
        {cxValueTypeClass<TcxStringValueType>(), Variant("中a"), varString, "中a", "03 00 00 00 D6 D0 61"},
        {cxValueTypeClass<TcxWideStringValueType>(), Variant("€"), varOleStr, "€", "01 00 00 00 AC 20"},
        {cxValueTypeClass<TcxSmallintValueType>(), Variant(-2), varSmallint, "-2", "FE FF"},
        {cxValueTypeClass<TcxIntegerValueType>(), Variant("70000"), varInteger, "70000", "70 11 01 00"},
        {cxValueTypeClass<TcxWordValueType>(), Variant(65535), varWord, "65535", "FF FF"},
        {cxValueTypeClass<TcxBooleanValueType>(), Variant("True"), varBoolean, "True", "01"},
        {cxValueTypeClass<TcxFloatValueType>(), Variant(1.0), varDouble, "1", "00 00 00 00 00 00 00 80 FF 3F"},
        {cxValueTypeClass<TcxCurrencyValueType>(), Variant(1.5), varCurrency, "1.5", "98 3A 00 00 00 00 00 00"},
        {cxValueTypeClass<TcxDateTimeValueType>(), VarFromDateTime(2.5), varDate, DateTimeToStr(2.5),
         "00 00 00 00 00 00 04 40"},
        {cxValueTypeClass<TcxLargeIntValueType>(), Variant(int64_t(1) << 40), varInt64, "1099511627776",
         "00 00 00 00 00 01 00 00"},
        {cxValueTypeClass<TcxFMTBcdValueType>(), Variant("12.50"), varFMTBcd, "12.5", "06 04 31 32 2E 35"},
        {cxValueTypeClass<TcxSQLTimeStampValueType>(), VarFromDateTime(date), varDate, DateTimeToStr(date), ""},
        {cxValueTypeClass<TcxVariantValueType>(), Variant(7), varInteger, "7", "02 07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type->Caption());
        TPart part(c.Type);
        // The input need not be of the stored kind: the text 70000 goes into the integer type and
        // must load as varInteger.
        c.Type->StoreValue(part.P(), c.In);
        Variant loaded = part.Load();
        EXPECT_EQ(loaded.VarType(), c.LoadType);
        EXPECT_EQ(CompareVariants(loaded, c.In), 0);
        EXPECT_EQ(c.Type->FormatValue(part.P()), c.Text);
        // A type that formats without loading a value answers as the value's text.
        if (c.Type->IsString()) { EXPECT_EQ(c.Type->FormatValue(part.P()), VarToStr(loaded)); }

        TMemoryStream s;
        c.Type->StreamOutValue(part.P(), &s);
        if (!c.StreamHex.empty()) {
            String hex;
            // The byte is taken as unsigned so that the shift gives a valid index: D6 yields 13
            // and 6. As a negative char it would index before the table.
            for (unsigned char b : StreamBytes(s)) {
                static const char* d = "0123456789ABCDEF";
                if (!hex.empty()) hex += ' ';
                hex += d[b >> 4];
                hex += d[b & 15];
            }
            EXPECT_EQ(hex, c.StreamHex);
        }
        TPart back(c.Type);
        // Writing left the position at the end, so without this the read would find nothing.
        s.SetPosition(0);
        c.Type->StreamInValue(back.P(), &s);
        // Reading must use up exactly what was written, or the next value in a longer stream would
        // start at the wrong byte.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(c.Type->CompareBuffers(part.P(), back.P()), 0);
        EXPECT_TRUE(part.GuardsIntact());
        EXPECT_TRUE(back.GuardsIntact());
    }
}

TEST(cxValueTypesTest, FloatStreamsTheExtendedFormIntoItsEightBytes)
{
    TcxValueTypeClass type = cxValueTypeClass<TcxFloatValueType>();
    TMemoryStream s;
    // The stream carries the ten-byte extended form while the part keeps a double. Reading the ten
    // bytes straight into the part would overwrite two guard bytes. Each double fits the wider
    // form exactly, hence the exact comparison below.
    StreamWriteExtended(&s, -1234.5678);
    s.SetPosition(0);
    TPart part(type);
    type->StreamInValue(part.P(), &s);
    EXPECT_TRUE(part.GuardsIntact());
    EXPECT_EQ(part.Load().AsDouble(), -1234.5678);
}

TEST(cxValueTypesTest, WideStringsOutsideTheCodePageStreamWhole)
{
    TcxValueTypeClass type = cxValueTypeClass<TcxWideStringValueType>();
    TPart part(type), back(type);
    // The emoji has no code in GBK and takes two UTF-16 units, so it survives only if the units
    // themselves are streamed and counted.
    type->StoreValue(part.P(), VarFromOleStr("ü😀中"));
    TMemoryStream s;
    type->StreamOutValue(part.P(), &s);
    s.SetPosition(0);
    type->StreamInValue(back.P(), &s);
    EXPECT_EQ(back.Load().AsString(), "ü😀中");
}

TEST(cxValueTypesTest, IntegersOutOfRangeAreRefusedNotCut)
{
    struct Case {
        TcxValueTypeClass Type;
        Variant V;
        const char* Message;
    } cases[] = {
        {cxValueTypeClass<TcxSmallintValueType>(), Variant(70000),
         "Arithmetic overflow converting variant of type (Integer) into type (Smallint)"},
        {cxValueTypeClass<TcxWordValueType>(), Variant(-1),
         "Arithmetic overflow converting variant of type (Integer) into type (Word)"},
        {cxValueTypeClass<TcxIntegerValueType>(), Variant(int64_t(1) << 31),
         "Arithmetic overflow converting variant of type (Int64) into type (Integer)"},
        {cxValueTypeClass<TcxIntegerValueType>(), Variant("abc"),
         "Could not convert variant of type (String) into type (Integer)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        TPart part(c.Type);
        // A known value goes in first, so that the check after the failure can tell whether the
        // refused store touched the part.
        c.Type->StoreValue(part.P(), Variant(5));
        try {
            c.Type->StoreValue(part.P(), c.V);
            // This only records a failure and throws nothing, so the handler below does not catch
            // it.
            ADD_FAILURE() << "no error";
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
        EXPECT_EQ(part.Load().AsInteger(), 5);
        Variant v = c.V;
        // CoerceValue reports the same refusal by its result instead of an exception, and must
        // leave the variant as it was.
        EXPECT_FALSE(c.Type->CoerceValue(v));
        EXPECT_EQ(CompareVariants(v, c.V), 0);
    }
}

TEST(cxValueTypesTest, ComparisonsPerType)
{
    auto compare = [](TcxValueTypeClass T, const Variant& A, const Variant& B) {
        // Both parts start zeroed and free their values when the lambda returns, so no row affects
        // the next.
        TPart a(T), b(T);
        T->StoreValue(a.P(), A);
        T->StoreValue(b.P(), B);
        return T->CompareBuffers(a.P(), b.P());
    };
    // The first row needs a real comparison: the lowest integer minus the highest wraps to 1 in 32
    // bits, the wrong sign. B sorts before a because strings compare by character code, not
    // alphabetically. The decimals 10 and 9.99 compare as numbers, since as texts the 1 would come
    // first.
    struct Case {
        TcxValueTypeClass Type;
        Variant A, B;
        int Expected;
    } cases[] = {
        {cxValueTypeClass<TcxIntegerValueType>(), Variant(-2147483647 - 1), Variant(2147483647), -1},
        {cxValueTypeClass<TcxBooleanValueType>(), Variant(false), Variant(true), -1},
        {cxValueTypeClass<TcxStringValueType>(), Variant("B"), Variant("a"), -1},
        {cxValueTypeClass<TcxStringValueType>(), Variant("ab"), Variant("a"), 1},
        // By UTF-16 units a character beyond U+FFFF sorts below U+FFxx.
        {cxValueTypeClass<TcxWideStringValueType>(), Variant("😀"), Variant("\xEF\xBD\xA1"), -1},
        {cxValueTypeClass<TcxStringValueType>(), Variant("😀"), Variant("\xEF\xBD\xA1"), 1},
        {cxValueTypeClass<TcxFMTBcdValueType>(), Variant("10"), Variant("9.99"), 1},
        {cxValueTypeClass<TcxSQLTimeStampValueType>(), VarFromDateTime(45000.5), VarFromDateTime(45000.25), 1},
        {cxValueTypeClass<TcxVariantValueType>(), Variant("x"), Variant(3), 1},
        {cxValueTypeClass<TcxLargeIntValueType>(), Variant(int64_t(-1)), Variant(int64_t(1) << 40), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type->Caption());
        EXPECT_EQ(compare(c.Type, c.A, c.B), c.Expected);
        EXPECT_EQ(compare(c.Type, c.B, c.A), -c.Expected);
    }
    // An indirect value never stored sorts first.
    TcxValueTypeClass s = cxValueTypeClass<TcxStringValueType>();
    TPart empty(s), text(s);
    // A stored empty text is still a value, so it ranks above a part that was never stored.
    s->StoreValue(text.P(), Variant(""));
    EXPECT_EQ(s->CompareBuffers(empty.P(), text.P()), -1);
    EXPECT_EQ(s->CompareBuffers(empty.P(), empty.P()), 0);
}

TEST(cxValueTypesTest, CoerceValueCastsToTheKind)
{
    Variant v = Variant("12");
    EXPECT_TRUE(cxValueTypeClass<TcxIntegerValueType>()->CoerceValue(v));
    EXPECT_EQ(v.VarType(), varInteger);
    // Null passes although it is no integer, so a missing value can go into a typed column.
    Variant n = Null();
    EXPECT_TRUE(cxValueTypeClass<TcxIntegerValueType>()->CoerceValue(n));
    // The variant type takes a value of whatever kind it has, so the text stays a text.
    Variant any = Variant("x");
    EXPECT_TRUE(cxValueTypeClass<TcxVariantValueType>()->CoerceValue(any));
    EXPECT_EQ(any.VarType(), varString);
}

TEST(cxValueTypesTest, FormatValueNeverRaises)
{
    TcxValueTypeClass t = cxValueTypeClass<TcxVariantValueType>();
    TPart part(t);
    // An array can be stored here but has no text form; formatting gives an empty text where a
    // plain conversion would raise.
    t->StoreValue(part.P(), VarArrayOf({Variant(1)}));
    EXPECT_EQ(t->FormatValue(part.P()), "");
}

}  // namespace

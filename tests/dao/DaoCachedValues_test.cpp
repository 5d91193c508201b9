// The cached text of every field type: what a value set through a field and
// the same value read back from the engine are cached as, that both read
// back as the value itself, and how cached texts of other forms are read.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dao/DaoTableInternal.h"
#include "tests/dao/DaoFixture.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

class DaoCachedValuesTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        table = NewTable("tableKinds", "Kinds");
        table->Open();
    }

    // The cached text of Field in the active record buffer.
    String CachedText(const String& Field)
    {
        return DaoActiveValue(*table, table->FieldByName(Field)).Text();
    }
    void SetCachedText(const String& Field, const String& Text)
    {
        DaoActiveValue(*table, table->FieldByName(Field)).SetText(Text);
    }

    TDaoTable* table = nullptr;
};

struct TCachedCase {
    const char* Field;
    Variant Value;
    const char* Text;
};

}  // namespace

TEST_F(DaoCachedValuesTest, EveryTypeIsCachedAlikeFromAFieldAndFromTheEngine)
{
    const TCachedCase cases[] = {
        {"Name", Variant(String("地形点")), "地形点"},
        {"Num", Variant(127), "127"},
        {"Num", Variant(-129), "-129"},
        {"Flag", Variant(true), "True"},
        {"Flag", Variant(false), "False"},
        {"Amount", Variant(1.5), "1.5"},
        {"Elev", Variant(0.1), "0.1"},
        {"Elev", Variant(-2.5), "-2.5"},
        {"Elev", Variant(1e300), "1e+300"},
        {"Elev", Variant(123456.789), "123456.789"},
        {"Day", VarFromDateTime(EncodeDate(2020, 12, 31)), "737790 0"},
        {"Tm", VarFromDateTime(0.25), "693594 21600000"},
        {"Stamp", VarFromDateTime(EncodeDate(2020, 12, 31) + 0.5), "737790 43200000"},
        {"Stamp", VarFromDateTime(0.0), "693594 0"},
    };
    for (const TCachedCase& c : cases) {
        SCOPED_TRACE(String(c.Field) + " " + c.Text);
        table->Append();
        TField* f = table->FieldByName(c.Field);
        f->SetAsVariant(c.Value);
        const String expected = VarToStr(f->GetAsVariant());
        EXPECT_EQ(c.Text, CachedText(c.Field));
        EXPECT_EQ(VarToStr(c.Value), expected);
        table->Post();
        // The record as the engine gives it back.
        table->Close();
        table->Open();
        table->Last();
        EXPECT_EQ(c.Text, CachedText(c.Field));
        EXPECT_EQ(expected, VarToStr(table->FieldByName(c.Field)->GetAsVariant()));
        // An edit that sets the value read from the field changes nothing.
        table->Edit();
        f = table->FieldByName(c.Field);
        f->SetAsVariant(f->GetAsVariant());
        EXPECT_EQ(c.Text, CachedText(c.Field));
        table->Cancel();
        table->Delete();
    }
}

// Cached texts that did not come from a value (defaults of the engine or the
// program) are read by the conversion rules of each type.
TEST_F(DaoCachedValuesTest, OtherCachedTextsReadByTheRulesOfTheirType)
{
    struct TCase {
        const char* Field;
        const char* Text;
        const char* Read;
    };
    const TCase cases[] = {
        {"Flag", "-1", "True"},     {"Flag", "=yes", "True"}, {"Flag", "ON", "True"},   {"Flag", "off", "False"},
        {"Flag", "=No", "False"},   {"Flag", "0", "False"},   {"Flag", "2", "True"},    {"Num", "12.6", "13"},
        {"Num", "-7", "-7"},        {"Elev", "2.5", "2.5"},   {"Amount", "0.25", "0.25"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Field) + " " + c.Text);
        table->Append();
        SetCachedText(c.Field, c.Text);
        EXPECT_EQ(c.Read, VarToStr(table->FieldByName(c.Field)->GetAsVariant()));
        table->Cancel();
    }
}

// A value changed after it was cached is read as changed, never as the value
// first kept; the copy kept for the old values keeps the old one.
TEST_F(DaoCachedValuesTest, ChangedValuesAreReadAsChanged)
{
    table->Append();
    table->FieldByName("Elev")->SetAsFloat(1.25);
    table->FieldByName("Num")->SetAsInteger(5);
    table->Post();
    table->Edit();
    table->FieldByName("Elev")->SetAsFloat(2.75);
    EXPECT_EQ(2.75, table->FieldByName("Elev")->GetAsFloat());
    EXPECT_EQ(1.25, table->FieldByName("Elev")->GetOldValue().AsDouble());
    table->FieldByName("Elev")->Clear();
    EXPECT_TRUE(table->FieldByName("Elev")->IsNull());
    EXPECT_EQ("", CachedText("Elev"));
    table->FieldByName("Num")->SetAsString("8");
    EXPECT_EQ(8, table->FieldByName("Num")->GetAsInteger());
    table->Post();
    table->Refresh();
    EXPECT_TRUE(table->FieldByName("Elev")->IsNull());
    EXPECT_EQ(8, table->FieldByName("Num")->GetAsInteger());
}

// A default text that does not convert is handed to the engine as text,
// which refuses it: it is never posted as 0, nor as the value of the field
// written before it. A typed text the field cannot take never reaches the table.
TEST_F(DaoCachedValuesTest, AnUnconvertibleTextIsRefusedByTheEngine)
{
    struct Case {
        const char* Name;
        std::function<TField*(TDaoTable*)> Make;
        const char* Refusal;   // what SetAsString("abc") says
    };
    const Case cases[] = {
        {"Elev", [](TDaoTable* T) -> TField* { return new TFloatField(T); }, "“abc”不是数字：Elev只能填写数字"},
        {"Num", [](TDaoTable* T) -> TField* { return new TSmallintField(T); }, "“abc”不是整数：Num只能填写整数"},
        {"Amount", [](TDaoTable* T) -> TField* { return new TCurrencyField(T); }, "“abc”不是数字：Amount只能填写数字"},
        {"Flag", [](TDaoTable* T) -> TField* { return new TBooleanField(T); }, "'abc' is not a valid boolean value for field 'Flag'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDaoTable* t = NewTable("", "Kinds");
        auto* amount = new TCurrencyField(t);
        amount->SetFieldName(std::string(c.Name) == "Amount" ? "Elev" : "Amount");
        amount->SetDataSet(t);
        TField* f = c.Make(t);
        f->SetFieldName(c.Name);
        f->DefaultExpression = "'abc'";
        f->SetDataSet(t);
        t->Open();
        t->Append();
        amount->SetAsFloat(0.25);
        EXPECT_EQ(WhatThrew([&] { t->Post(); }), Threw<EOleException>("Data type conversion error."));
        t->Cancel();
        EXPECT_EQ(0, t->GetRecordCount());
        t->Append();
        EXPECT_EQ(WhatThrew([&] { f->SetAsString("abc"); }), DbError(String(c.Refusal)));
        t->Cancel();
        delete t;
    }
}

// Another table on the same rows reads an edit once it fetches the record
// again: nothing it cached before stands in for the new value.
TEST_F(DaoCachedValuesTest, AnotherTableReadsTheEditAfterItsRefresh)
{
    table->Append();
    table->FieldByName("Elev")->SetAsFloat(1.5);
    table->FieldByName("Flag")->SetAsBoolean(true);
    table->Post();
    TDaoTable* other = NewTable("tableOther", "Kinds");
    other->Open();
    other->Last();
    EXPECT_EQ(1.5, other->FieldByName("Elev")->GetAsFloat());
    EXPECT_TRUE(other->FieldByName("Flag")->GetAsBoolean());
    table->Edit();
    table->FieldByName("Elev")->SetAsFloat(2.5);
    table->FieldByName("Flag")->SetAsBoolean(false);
    table->Post();
    EXPECT_EQ(1.5, other->FieldByName("Elev")->GetAsFloat());   // its buffer still holds what it fetched
    other->Refresh();
    EXPECT_EQ(2.5, other->FieldByName("Elev")->GetAsFloat());
    EXPECT_FALSE(other->FieldByName("Flag")->GetAsBoolean());
}

namespace {

// A value is cached alike by the shortcuts and by the rules of every type:
// the same text, the same null, and the same native value for the field.
TEST(DaoCacheValueTest, ShortcutsCacheAsTheRulesOfEveryType)
{
    const Variant values[] = {
        Variant(1.5), Variant(-0.0), Variant(1e300), Variant(0.1 + 0.2), Variant(45000.75),
        Variant(String("12.25")), Variant(String("")), Variant(String("地形点")), Variant(String("abc")),
        Variant(String("True")), Variant(String("737790 0")), Variant(7), Variant(true), Null(), Variant(),
        VarFromDateTime(45000.5), VarFromOleStr("x"), VarArrayFromBytes(String("\x01\x02", 2)),
        Variant(static_cast<short>(-5)), Variant(static_cast<unsigned char>(200)), Variant(70000L),
        Variant(-(1LL << 40)), Variant(4000000000U),
    };
    const TFieldType types[] = {ftFloat, ftCurrency, ftBCD, ftString, ftWideString, ftMemo, ftInteger, ftSmallint,
                                ftWord, ftAutoInc, ftLargeint, ftBoolean, ftDate, ftTime, ftDateTime, ftBytes};
    // What a cached value gives: its null, its native value and its text,
    // or what raised.
    using TCache = void (*)(const Variant&, TFieldType, TDaoValue&);
    auto cached = [](TCache Cache, const Variant& V, TFieldType Type) {
        TDaoValue value;
        try {
            Cache(V, Type, value);
            TValueBuffer native;
            const bool notNull = value.Native(Type, false, native);
            String out = value.IsNull() ? "null|" : "value|";
            out += (notNull ? "native " : "no native ") + ValueBufferText(native);
            return out + "|" + value.Text();
        } catch (const Exception& e) {
            return "raised " + e.Message;
        }
    };
    for (const Variant& v : values) {
        for (TFieldType type : types)
            EXPECT_EQ(cached(DaoCacheValueByType, v, type), cached(DaoCacheValue, v, type))
                << VarToStrDef(v, "<null>") << " as type " << static_cast<int>(type);
    }
}

}  // namespace

// A kept value handed straight to a field reads as the field reads what
// Native hands it: the same text, number or null, the number cut to the
// field's width; values kept in another form are not handed over.
TEST(DaoCacheValueTest, AValueHandedOverReadsAsItsNativeValue)
{
    using TFill = std::function<void(TDaoValue&)>;
    const std::pair<const char*, TFill> values[] = {
        {"float 1.5", [](TDaoValue& V) { V.SetFloat(1.5); }},
        {"float -0", [](TDaoValue& V) { V.SetFloat(-0.0); }},
        {"float 1e308", [](TDaoValue& V) { V.SetFloat(1e308); }},
        {"float 5e-324", [](TDaoValue& V) { V.SetFloat(5e-324); }},
        {"integer 70000", [](TDaoValue& V) { V.SetInteger(70000); }},
        {"integer -32769", [](TDaoValue& V) { V.SetInteger(-32769); }},
        {"integer 2^40+5", [](TDaoValue& V) { V.SetInteger((int64_t{1} << 40) + 5); }},
        {"integer -1", [](TDaoValue& V) { V.SetInteger(-1); }},
        {"text 地形点", [](TDaoValue& V) { V.SetText(String("地形点")); }},
        {"text 12.5", [](TDaoValue& V) { V.SetText(String("12.5")); }},
        {"text 7", [](TDaoValue& V) { V.SetText(String("7")); }},
        {"text with a zero byte", [](TDaoValue& V) { V.SetText(String("a\0b", 3)); }},
        {"null", [](TDaoValue& V) { V.Clear(); }},
        {"boolean", [](TDaoValue& V) { V.SetBoolean(true); }},
        {"stamp", [](TDaoValue& V) { V.SetStamp(737790, 43200000); }},
        {"engine double", [](TDaoValue& V) { DaoCacheValue(Variant(2.25), ftFloat, V); }},
        {"engine text", [](TDaoValue& V) { DaoCacheValue(Variant(String("ZK1")), ftString, V); }},
        {"engine empty text", [](TDaoValue& V) { DaoCacheValue(Variant(String("")), ftString, V); }},
    };
    const TFieldType types[] = {ftString, ftWideString, ftFloat, ftCurrency, ftBCD, ftSmallint, ftWord,
                                ftInteger, ftAutoInc, ftLargeint, ftBoolean, ftDate, ftDateTime, ftBytes, ftMemo};
    int handed = 0;
    for (const auto& [name, fill] : values) {
        for (TFieldType type : types) {
            SCOPED_TRACE(String(name) + " as type " + IntToStr(static_cast<int>(type)));
            TDaoValue value;
            fill(value);
            TFieldValueRef peek;
            if (!value.Peek(type, peek)) continue;
            ++handed;
            TValueBuffer native;
            const bool notNull = value.Native(type, false, native);
            ASSERT_EQ(notNull, peek.Kind != TFieldValueRef::fvNull);
            switch (peek.Kind) {
            case TFieldValueRef::fvNull: break;
            case TFieldValueRef::fvText:
                EXPECT_TRUE(type == ftString || type == ftWideString);
                EXPECT_EQ(ValueBufferText(native), String(peek.Text));
                break;
            case TFieldValueRef::fvFloat: {
                const double expected = ValueBufferAs<double>(native);
                EXPECT_EQ(0, std::memcmp(&expected, &peek.Float, sizeof expected));   // -0 stays -0
                break;
            }
            case TFieldValueRef::fvInteger:
                switch (type) {
                case ftSmallint: EXPECT_EQ(ValueBufferAs<int16_t>(native), peek.Integer); break;
                case ftWord: EXPECT_EQ(ValueBufferAs<uint16_t>(native), peek.Integer); break;
                case ftInteger: case ftAutoInc: EXPECT_EQ(ValueBufferAs<int32_t>(native), peek.Integer); break;
                default: ADD_FAILURE() << "an integer handed to a field of another type";
                }
                break;
            }
        }
    }
    EXPECT_GT(handed, 40);
}

// A value a walk keeps as its cell in a run of rows reads, through every
// way of reading it, as the value cached from that cell, whatever field
// type it is read as; a copy reads the same after the run is gone.
TEST(DaoCacheValueTest, AValueKeptAsItsCellReadsAsTheCachedValue)
{
    auto run = std::make_unique<TVarPacker>();
    const Variant cells[] = {1.5, -0.0, 5e-324, 1e308, String("地形点"), String(""), String("12.5"), String("7"),
                             70000, -32769, int64_t{1} << 40, Null(), Variant(), true,
                             VarFromDateTime(45000.25), VarArrayFromBytes(String("a\0b", 3))};
    for (const Variant& v : cells) run->Value(v);
    auto rows = std::make_unique<TVarPackReader>(run->Finish(std::size(cells)));
    const TFieldType types[] = {ftString, ftWideString, ftFloat, ftCurrency, ftBCD, ftSmallint, ftWord,
                                ftInteger, ftAutoInc, ftLargeint, ftBoolean, ftDate, ftTime, ftDateTime, ftBytes};
    std::vector<std::pair<String, TDaoValue>> copies;
    for (size_t i = 0; i < std::size(cells); ++i) {
        for (TFieldType type : types) {
            const String trace = "cell " + IntToStr(static_cast<int>(i)) + " as type " + IntToStr(static_cast<int>(type));
            SCOPED_TRACE(trace);
            TDaoValue cached;
            DaoCacheCell(*rows, i, type, cached);
            // Each way of reading, first on a value still in its cell; what
            // it answers, or what it raises.
            auto outcome = [](const std::function<String()>& Read) {
                try {
                    return Read();
                } catch (const Exception& E) {
                    return "raises " + E.Message;
                }
            };
            auto peek = [&](TDaoValue& V) {
                TFieldValueRef p;
                if (!V.Peek(type, p)) return String("not handed");
                String floatBits(reinterpret_cast<const char*>(&p.Float), sizeof p.Float);   // -0 stays -0
                return IntToStr(p.Kind) + "|" + String(p.Text) + "|" + floatBits + "|" + IntToStr(p.Integer);
            };
            auto native = [&](TDaoValue& V) {
                TValueBuffer b;
                const bool got = V.Native(type, false, b);
                return (got ? "value " : "null ") + String(b.begin(), b.end());
            };
            const std::function<String(TDaoValue&)> reads[] = {
                peek, native, [](TDaoValue& V) { return V.IsNull() ? String("null") : String("value"); },
                [](TDaoValue& V) { return V.Text(); }};
            for (const auto& read : reads) {
                TDaoValue fresh, once;
                fresh.SetCell(*rows, i, type);
                once.SetCell(*rows, i, type);
                EXPECT_EQ(outcome([&] { return read(cached); }), outcome([&] { return read(fresh); }));
                // Read again: the same answer.
                outcome([&] { return read(once); });
                EXPECT_EQ(outcome([&] { return read(cached); }), outcome([&] { return read(once); }));
            }
            TDaoValue held;
            held.SetCell(*rows, i, type);
            copies.emplace_back(trace + ": " + cached.Text(), held);
        }
    }
    // The copies keep their values without the run.
    rows.reset();
    run.reset();
    for (auto& [want, copy] : copies) EXPECT_EQ(want, want.substr(0, want.find(": ")) + ": " + copy.Text());
}

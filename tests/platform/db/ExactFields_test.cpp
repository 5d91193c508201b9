// Fields of 64-bit whole numbers, exact decimals, database time stamps and
// aggregates: their values, texts, ranges and variants, and which typed
// characters each field takes.

#include <gtest/gtest.h>

#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixtures.h"

using namespace dbtest;

namespace {

// LI 64-bit whole number, BC currency decimal of 2 places, FB decimal of 3
// places and 7 digits, TS time stamp; one appended record.
struct ExactTypes {
    TClientDataSet ds{nullptr};
    ExactTypes()
    {
        ds.SetName("exact");
        TFieldDefs* d = ds.GetFieldDefs();
        d->Add("LI", ftLargeint);
        d->Add("BC", ftBCD, 2);
        d->Add("FB", ftFMTBcd, 3)->Precision = 7;
        d->Add("TS", ftTimeStamp);
        ds.CreateDataSet();
        ds.Append();
    }
    TField* F(const char* name) { return ds.FieldByName(name); }
};

TEST(ExactFields, EachTypeGetsItsFieldClass)
{
    ExactTypes t;
    EXPECT_NE(dynamic_cast<TLargeintField*>(t.F("LI")), nullptr);
    EXPECT_NE(dynamic_cast<TBCDField*>(t.F("BC")), nullptr);
    EXPECT_NE(dynamic_cast<TFMTBCDField*>(t.F("FB")), nullptr);
    EXPECT_NE(dynamic_cast<TSQLTimeStampField*>(t.F("TS")), nullptr);
    EXPECT_EQ(t.F("BC")->GetSize(), 2);
    EXPECT_EQ(t.F("FB")->GetSize(), 3);
    EXPECT_EQ(static_cast<TFMTBCDField*>(t.F("FB"))->GetPrecision(), 7);
}

// Texts in, stored, and read back; a decimal keeps every digit a double
// would lose, and rounds at its places, half away from zero.
TEST(ExactFields, TextsRoundTripExactly)
{
    struct {
        const char* field;
        const char* input;
        const char* asString;
    } cases[] = {
        {"LI", "9007199254740993", "9007199254740993"},   // 2^53 + 1: no double holds it
        {"LI", "-9223372036854775808", "-9223372036854775808"},
        {"BC", "12.3456", "12.3456"},
        {"BC", "1.23456", "1.2346"},   // a currency amount: four places
        {"FB", "123.4", "123.4"},
        {"FB", "1234.5675", "1234.568"},
        {"FB", "-0.0005", "-0.001"},
        {"FB", "0.1234", "0.123"},
        {"TS", "2020-12-31 13:05:09", "2020-12-31 13:05:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.input);
        ExactTypes t;
        TField* f = t.F(c.field);
        f->SetText(c.input);
        EXPECT_EQ(f->GetAsString(), c.asString);
        t.ds.Post();
        t.ds.First();
        EXPECT_EQ(f->GetAsString(), c.asString);
    }
}

TEST(ExactFields, RefusedValuesNameValueFieldAndRange)
{
    ExactTypes t;
    auto* li = static_cast<TLargeintField*>(t.F("LI"));
    auto* bc = static_cast<TBCDField*>(t.F("BC"));
    li->SetAsLargeInt(1099511627776LL);   // 2^40
    EXPECT_EQ(WhatThrew([&] { li->GetAsInteger(); }),
              DbError("1099511627776 is not a valid value for field 'LI'. The allowed range is -2147483648 to "
                      "2147483647"));
    EXPECT_EQ(WhatThrew([&] { li->SetText("12x"); }), DbError("“12x”不是整数：LI只能填写整数"));
    li->MinValue = 0;
    li->MaxValue = 100;
    EXPECT_EQ(WhatThrew([&] { li->SetAsLargeInt(101); }),
              DbError("101 is not a valid value for field 'LI'. The allowed range is 0 to 100"));
    EXPECT_EQ(li->GetAsLargeInt(), 1099511627776LL);   // the earlier value stays

    bc->MaxValue = Currency::FromScaled(100000);   // 10
    EXPECT_EQ(WhatThrew([&] { bc->SetText("10.5"); }),
              DbError("10.5 is not a valid value for field 'BC'. The allowed range is 0 to 10"));
    EXPECT_EQ(WhatThrew([&] { bc->SetText("x"); }),
              DbError("“x”不是数字：BC只能填写数字"));

    // Seven digits, three after the point: four before it at most.
    for (const char* text : {"9999.9995", "12345678"}) {
        SCOPED_TRACE(text);
        const String shown = std::string(text) == "12345678" ? "12345678" : "10000.000";
        EXPECT_EQ(WhatThrew([&] { t.F("FB")->SetText(text); }),
                  DbError(shown + " is not a valid value for field 'FB'. The allowed range is -9999.999 to 9999.999"));
    }
    EXPECT_EQ(WhatThrew([&] { t.F("FB")->SetText("1..2"); }),
              DbError("“1..2”不是数字：FB只能填写数字"));
}

TEST(ExactFields, VariantsCarryTheirOwnTypes)
{
    ExactTypes t;
    t.F("LI")->SetAsVariant(Variant(static_cast<long long>(1) << 40));
    t.F("BC")->SetAsVariant(Variant(Currency::FromScaled(25000)));
    t.F("FB")->SetAsVariant(VarFMTBcdCreate(String("-7.125")));
    TSQLTimeStamp stamp;
    stamp.Year = 2021;
    stamp.Month = 3;
    stamp.Day = 4;
    stamp.Hour = 5;
    stamp.Minute = 6;
    stamp.Second = 7;
    stamp.Fractions = 8;
    t.F("TS")->SetAsVariant(VarSQLTimeStampCreate(stamp));
    EXPECT_EQ(VarType(t.F("LI")->GetValue()), varInt64);
    EXPECT_EQ(t.F("LI")->GetValue().AsInt64(), 1099511627776LL);
    EXPECT_EQ(VarType(t.F("BC")->GetValue()), varCurrency);
    EXPECT_EQ(t.F("BC")->GetValue().AsCurrency().Scaled, 25000);
    EXPECT_EQ(VarType(t.F("FB")->GetValue()), varFMTBcd);
    EXPECT_EQ(BcdToStr(VarToBcd(t.F("FB")->GetValue())), "-7.125");
    EXPECT_EQ(VarType(t.F("TS")->GetValue()), varSQLTimeStamp);
    EXPECT_EQ(VarToSQLTimeStamp(t.F("TS")->GetValue()), stamp);
}

TEST(ExactFields, DisplayTextsFollowFormatsAndTheMoneyFlag)
{
    ExactTypes t;
    auto* bc = static_cast<TBCDField*>(t.F("BC"));
    auto* fb = static_cast<TFMTBCDField*>(t.F("FB"));
    auto* ts = static_cast<TSQLTimeStampField*>(t.F("TS"));
    bc->SetAsFloat(2.5);
    fb->SetText("1234.5");
    ts->SetText("2020-12-31 13:05:09");
    EXPECT_EQ(bc->GetDisplayText(), "2.5");
    bc->SetCurrency(true);
    EXPECT_EQ(bc->GetDisplayText(), "￥2.50");
    EXPECT_EQ(bc->GetText(), "2.50");
    fb->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(fb->GetDisplayText(), "1,234.50");
    fb->SetEditFormat("0.000");
    EXPECT_EQ(fb->GetText(), "1234.500");
    ts->SetDisplayFormat("yyyy年m月d日");
    EXPECT_EQ(ts->GetDisplayText(), "2020年12月31日");
    EXPECT_EQ(ts->GetText(), "2020-12-31 13:05:09");
}

// Which typed characters a field takes: any for text, digits and signs for
// whole numbers, the separator too for decimals, the exponent's letter too
// for floating numbers.
TEST(ExactFields, ValidCharactersByFieldClass)
{
    TStringField text(nullptr);
    TIntegerField whole(nullptr);
    TLargeintField large(nullptr);
    TFloatField real(nullptr);
    TBCDField bcd(nullptr);
    TFMTBCDField fmt(nullptr);
    TSQLTimeStampField stamp(nullptr);
    TField* fields[] = {&text, &whole, &large, &real, &bcd, &fmt, &stamp};
    struct {
        char32_t ch;
        const char* accepted;   // one letter per field above: y or n
    } cases[] = {
        {U'7', "yyyyyyy"}, {U'-', "yyyyyyy"}, {U'+', "yyyyyyy"}, {U'.', "ynnyyyy"},
        {U'e', "ynnynny"}, {U'E', "ynnynny"}, {U'x', "ynnnnny"}, {U'中', "ynnnnny"},
        {U' ', "ynnnnny"},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < std::size(fields); ++i) {
            SCOPED_TRACE(testing::Message() << "char " << static_cast<uint32_t>(c.ch) << " field " << i);
            EXPECT_EQ(fields[i]->IsValidChar(c.ch), c.accepted[i] == 'y');
        }
    }
    // The decimal separator the locale writes.
    const char saved = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = ',';
    EXPECT_TRUE(bcd.IsValidChar(U','));
    EXPECT_FALSE(bcd.IsValidChar(U'.'));
    EXPECT_TRUE(real.IsValidChar(U','));
    FormatSettings().DecimalSeparator = saved;
}

// An aggregate holds the value its dataset hands it, takes no edits, and
// leaves the records as they are.
TEST(ExactFields, AnAggregateShowsTheValueItIsGiven)
{
    TClientDataSet ds(nullptr);
    auto* id = new TIntegerField(&ds);
    id->SetFieldName("ID");
    id->SetDataSet(&ds);
    auto* total = new TAggregateField(&ds);
    total->SetFieldName("Total");
    total->Expression = "SUM(ID)";
    total->SetDataSet(&ds);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(4)});
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 4);
    EXPECT_TRUE(total->IsNull());
    EXPECT_EQ(total->GetDisplayText(), "");
    EXPECT_FALSE(total->CanModify());
    EXPECT_FALSE(total->GetVisible());
    total->SetAggregateValue(Variant(1234.5));
    EXPECT_EQ(total->GetAsFloat(), 1234.5);
    EXPECT_EQ(total->GetDisplayText(), "1234.5");
    total->SetCurrency(true);
    EXPECT_EQ(total->GetDisplayText(), "￥1,234.50");
    total->SetDisplayFormat("0.0 m");
    EXPECT_EQ(total->GetDisplayText(), "1234.5 m");
    total->SetAggregateValue(Null());
    EXPECT_EQ(total->GetDisplayText(), "");
}

}  // namespace

/*
 * Fills a filter's value list from the records of a test controller and checks what the list then
 * shows. Most tests call Load(0) and copy the entries out with EntriesOf; the reference is a
 * second list, built by AddedInTurn one record at a time, or a text worked out by hand.
 * TListController steers the filling through its public fields, so these must be set before Load
 * runs. The later tests fill one list repeatedly, to check that nothing of an earlier, larger or
 * failed filling stays behind.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ole/Dispatch.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::TFixtureOf;

// An unbound controller whose items order by value or by display text,
// whose display texts may be its own (a display format), and which may keep
// its stored numbers to itself (every value then read as made).
class TListController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    // ByText counts only when the caller asks for the option to be checked; with ACheckOption
    // false the answer is false whatever ByText says.
    bool IsSortByDisplayText(int, bool ACheckOption) const override { return ByText && ACheckOption; }
    String GetFilterDisplayText(int ARecordIndex, int AItemIndex) override
    {
        // Counted before the choice below, so texts made by the base class and by Shown both
        // count.
        ++TextsMade;
        if (!Shown) return TcxDataController::GetFilterDisplayText(ARecordIndex, AItemIndex);
        return Shown(GetValue(ARecordIndex, AItemIndex));
    }
    void GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, double* ANumbers,
                              bool* AHave) override
    {
        // With the numbers hidden, AHave is false for the whole block and ANumbers stays
        // unwritten, so a caller may not read a number whose AHave is false.
        if (HideNumbers)
            std::fill(AHave, AHave + ACount, false);
        else
            TcxDataController::GetFilterDataNumbers(AField, ARecords, ACount, ANumbers, AHave);
    }
    bool ByText = true;
    bool HideNumbers = false;
    // Empty means the base class makes the text; assigning nullptr brings that back after a test
    // has set its own.
    std::function<String(const Variant&)> Shown;
    int TextsMade = 0;
};

struct TListEntry {
    TcxFilterValueEntryKind Kind;
    Variant Value;
    String Text;
};

// The entries are copied out, so two lists can be compared after one of them is filled again or
// gone. A copy also holds on to its Variant for as long as the vector lives.
std::vector<TListEntry> EntriesOf(const TcxFilterValueList& AList)
{
    std::vector<TListEntry> entries;
    for (int i = 0; i < AList.GetCount(); ++i) {
        const TcxFilterValueItem& item = AList.GetItem(i);
        entries.push_back({item.Kind, item.Value, item.DisplayText});
    }
    return entries;
}

String ListTexts(const std::vector<TListEntry>& AEntries)
{
    String s;
    // The separator depends on the text so far, not on the position: a blank text after others
    // shows as "||", but a blank first text would leave no trace. The fixed entries come first in
    // these lists, so blank values do show.
    for (const TListEntry& e : AEntries) s += (s.empty() ? "" : "|") + e.Text;
    return s;
}

// The entries a list shows when every record's value is added in turn, each
// searched for among those already listed.
std::vector<TListEntry> AddedInTurn(TListController& ADC)
{
    std::unique_ptr<TcxFilterValueList> list(ADC.GetFilter()->CreateValueList());
    // Set before the first Add, because it decides both the order and what is a repeat. With 1.004
    // and 1.001 both shown as "1.00", comparing by text gives one entry and comparing by value
    // gives two.
    list->SortByDisplayText = ADC.NeedsTextComparison(0);
    list->Add(vekAll, Null(), "(全部显示)", false);
    list->Add(vekCustom, Null(), "(定制过滤...)", false);
    // Nulls are only noted during the walk, and their two entries are added after the values. They
    // still end up ahead of the values, as Add places an entry by its kind: {10, null} shows (空),
    // (非空), 10.
    bool blanks = false;
    for (int r = 0; r < ADC.GetRecordCount(); ++r) {
        Variant v = ADC.GetFilterDataValue(r, ADC.GetItemField(0));
        // The filter decides what is null, so its options count here: under fcoSoftNull a blank
        // text sets the flag instead of becoming a value.
        if (ADC.GetFilter()->IsNullValue(v))
            blanks = true;
        else
            list->Add(vekValue, v, ADC.GetFilterDisplayText(r, 0), false);
    }
    if (blanks) {
        list->Add(vekBlanks, Null(), "(空)", false);
        list->Add(vekNonBlanks, Null(), "(非空)", false);
    }
    return EntriesOf(*list);
}

struct TLoadCase {
    // Also becomes the test's name, with each character other than a letter or digit turned into
    // '_', so two names may not differ in punctuation alone.
    const char* Name;
    TcxValueTypeClass Type;
    std::vector<Variant> Values;
    bool ByText;
    bool Caseless;
    // The bound on entries, 0 for none. The fixed entries count too: with 4, (全部显示) and (定制过滤...)
    // leave room for two values, so 9 9 4 7 1 4 keeps 9 and 4 and shows them sorted as 4, 9.
    int Max;
    std::function<String(const Variant&)> Shown;
    const char* Expected;   // the texts shown, worked out by hand; empty: only as added in turn
};

void PrintTo(const TLoadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// Equal to 0 in any comparison; just the sign bit differs, which is why the tests look at it with
// signbit.
Variant MinusZero() { return Variant(-0.0); }

// A number with its sign always shown, -0 too.
String Signed(const Variant& V)
{
    // A test for d < 0 would miss -0, so the sign bit is read: -0 gives "-0", 0 gives "+0" and 0.5
    // gives "+0.5".
    const double d = V.AsDouble();
    return (std::signbit(d) ? "-" : "+") + FloatToStr(std::fabs(d));
}

// Rounding makes different values look alike: 0.999, 1.001 and 1.004 all give "1.00". A null gives
// a blank text, since it has no number to format.
String TwoPlaces(const Variant& V) { return VarIsNull(V) ? String() : FormatFloat("0.00", V.AsDouble()); }

// Scattered values with repeats: the same number at far apart records.
std::vector<Variant> Scattered(int ACount, int AModulus)
{
    std::vector<Variant> values;
    // With modulus 701 the values run from -233 to 467 and come back every 701 records: record 1
    // gives 7919 % 701 - 233 = -25, and so does record 702. Records 5, 102, 199 and so on are
    // null. The product stays within int for the 3000 records used here.
    for (int i = 0; i < ACount; ++i) values.push_back(i % 97 == 5 ? Null() : Variant((i * 7919) % AModulus - AModulus / 3));
    return values;
}

class FilterValueListLoad : public ::testing::TestWithParam<TLoadCase> {};

// Every column fills its list with the entries that adding each record's
// value in turn gives: the same values, texts, order and value kinds,
// whichever way the values are found distinct.
TEST_P(FilterValueListLoad, ShowsWhatAddingEachRecordInTurnShows)
{
    const TLoadCase& c = GetParam();
    // Each case runs both ways of reading numbers, and both must give the same list.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "values read as made" : "stored numbers read");
        TFixtureOf<TListController> f({c.Type});
        f.DC.ByText = c.ByText;
        f.DC.HideNumbers = hide;
        f.DC.Shown = c.Shown;
        if (c.Caseless) f.DC.GetFilter()->SetOptions({fcoCaseInsensitive});
        f.DC.GetFilter()->MaxValueListCount = c.Max;
        std::vector<std::vector<Variant>> rows;
        for (const Variant& v : c.Values) rows.push_back({v});
        f.Fill(rows);
        std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
        // An unchecked cast: it holds as long as this controller's filter makes its lists as
        // TcxDataFilterValueList, the type Load is called on here.
        auto* dataList = static_cast<TcxDataFilterValueList*>(list.get());
        // Twice: the room kept from the first filling serves the second.
        for (int pass = 0; pass < 2; ++pass) dataList->Load(0);
        const std::vector<TListEntry> loaded = EntriesOf(*list), expected = AddedInTurn(f.DC);
        // A hand-made text catches a mistake that Load and adding in turn would share, which
        // comparing the two lists cannot show.
        if (*c.Expected) {
            EXPECT_EQ(ListTexts(loaded), c.Expected);
        }
        // Ends the test on a difference, because the loop below uses one index for both lists.
        ASSERT_EQ(ListTexts(loaded), ListTexts(expected));
        for (size_t i = 0; i < loaded.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loaded[i].Kind, expected[i].Kind);
            // The type is compared apart from the value, so a whole number coming back as a double
            // is noticed even if the two compare equal.
            EXPECT_EQ(loaded[i].Value.VarType(), expected[i].Value.VarType());
            EXPECT_TRUE(VariantsEqual(loaded[i].Value, expected[i].Value));
            // -0 and 0 are one value but show apart.
            if (loaded[i].Value.VarType() == varDouble) {
                EXPECT_EQ(std::signbit(loaded[i].Value.AsDouble()), std::signbit(expected[i].Value.AsDouble()));
            }
        }
    }
}

const auto kInt = cxValueTypeClass<TcxIntegerValueType>();
const auto kFloat = cxValueTypeClass<TcxFloatValueType>();
const auto kText = cxValueTypeClass<TcxStringValueType>();
const auto kDate = cxValueTypeClass<TcxDateTimeValueType>();

Variant Moment(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    // A date is a whole number of days and a time a fraction of one, so their sum is the moment:
    // 6:00:00 would add 0.25.
    return VarFromDateTime(EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, ASecond, 0));
}

// By text, 10 comes before 2 because '1' sorts before '2', hence -3, 10, 2 where by value it is
// -3, 2, 10. When texts are repeats of each other, the spelling met first stays: without case, b B
// a A Ab aB shows a, Ab, b. Cases with a blank last field have no hand-made text and rest on the
// comparison with adding in turn.
INSTANTIATE_TEST_SUITE_P(
    Columns, FilterValueListLoad,
    ::testing::Values(
        TLoadCase{"whole numbers by value", kInt, {Variant(10), Variant(2), Null(), Variant(10), Variant(-3), Variant(2)},
                  false, false, 0, nullptr, "(全部显示)|(定制过滤...)|(空)|(非空)|-3|2|10"},
        TLoadCase{"whole numbers by text", kInt, {Variant(10), Variant(2), Null(), Variant(10), Variant(-3), Variant(2)},
                  true, false, 0, nullptr, "(全部显示)|(定制过滤...)|(空)|(非空)|-3|10|2"},
        TLoadCase{"none but nulls", kInt, {Null(), Null()}, true, false, 0, nullptr,
                  "(全部显示)|(定制过滤...)|(空)|(非空)"},
        TLoadCase{"no records", kInt, {}, true, false, 0, nullptr, "(全部显示)|(定制过滤...)"},
        TLoadCase{"the bound keeps the values met first", kInt,
                  {Variant(9), Variant(9), Variant(4), Variant(7), Variant(1), Variant(4)}, false, false, 4, nullptr,
                  "(全部显示)|(定制过滤...)|4|9"},
        TLoadCase{"the bound, by text", kInt, {Variant(9), Variant(30), Variant(4), Variant(100)}, true, false, 5,
                  nullptr, "(全部显示)|(定制过滤...)|30|4|9"},
        TLoadCase{"fractions, -0 and 0 by value", kFloat,
                  {Variant(0.5), MinusZero(), Variant(0.0), Variant(-1.25), Variant(0.5)}, false, false, 0, nullptr,
                  ""},
        TLoadCase{"fractions, -0 and 0 by text", kFloat,
                  {Variant(0.5), MinusZero(), Variant(0.0), Variant(-1.25), Variant(0.5)}, true, false, 0, nullptr, ""},
        TLoadCase{"-0 shown apart from 0", kFloat,
                  {Variant(0.5), MinusZero(), Variant(0.0), Variant(-1.25), Variant(0.5), MinusZero()}, true, false, 0,
                  Signed, "(全部显示)|(定制过滤...)|+0|+0.5|-0|-1.25"},
        TLoadCase{"a display format: equal texts of different values", kFloat,
                  {Variant(1.004), Variant(1.001), Variant(2.5), Variant(1.004), Variant(0.999)}, true, false, 0,
                  TwoPlaces, "(全部显示)|(定制过滤...)|1.00|2.50"},
        TLoadCase{"a display format, by value: each value shown", kFloat,
                  {Variant(1.004), Variant(1.001), Variant(2.5), Variant(1.004)}, false, false, 0, TwoPlaces,
                  "(全部显示)|(定制过滤...)|1.00|1.00|2.50"},
        TLoadCase{"texts with case", kText,
                  {Variant("b"), Variant("B"), Variant("a"), Variant("_x"), Variant("A"), Variant("b")}, true, false,
                  0, nullptr, "(全部显示)|(定制过滤...)|_x|a|A|b|B"},
        TLoadCase{"texts without case", kText,
                  {Variant("b"), Variant("B"), Variant("a"), Variant("A"), Variant("Ab"), Variant("aB")}, true, true,
                  0, nullptr, "(全部显示)|(定制过滤...)|a|Ab|b"},
        TLoadCase{"Chinese and accented texts", kText,
                  {Variant("粉土"), Variant("黏土"), Variant("Été"), Variant("été"), Variant("粉土"), Variant("e"),
                   Variant("粉土层")},
                  true, true, 0, nullptr, "(全部显示)|(定制过滤...)|e|Été|粉土|粉土层|黏土"},
        TLoadCase{"Chinese and accented texts with case", kText,
                  {Variant("粉土"), Variant("黏土"), Variant("Été"), Variant("été"), Variant("粉土"), Variant("e"),
                   Variant("粉土层")},
                  true, false, 0, nullptr, "(全部显示)|(定制过滤...)|e|été|Été|粉土|粉土层|黏土"},
        TLoadCase{"texts of one lead", kText,
                  {Variant("borehole-2"), Variant("Borehole-1"), Variant("borehole-1"), Variant("borehole-10"),
                   Variant("borehole")},
                  true, false, 0, nullptr, "(全部显示)|(定制过滤...)|borehole|borehole-1|Borehole-1|borehole-10|borehole-2"},
        TLoadCase{"dates by value", kDate,
                  {Moment(2024, 10, 2, 0, 0, 1), Moment(2024, 1, 5, 8, 9, 10), Null(), Moment(2023, 12, 31, 23, 0, 0),
                   Moment(2024, 1, 5, 8, 9, 10)},
                  false, false, 0, nullptr,
                  "(全部显示)|(定制过滤...)|(空)|(非空)|2023-12-31 23:00:00|2024-1-5 8:09:10|2024-10-2 0:00:01"},
        TLoadCase{"blank texts are values", kText, {Variant(""), Variant("x"), Null(), Variant("")}, true, false, 0,
                  nullptr, "(全部显示)|(定制过滤...)|(空)|(非空)||x"},
        TLoadCase{"many scattered whole numbers by value", kInt, Scattered(3000, 701), false, false, 0, nullptr, ""},
        TLoadCase{"many scattered whole numbers by text", kInt, Scattered(3000, 701), true, false, 0, nullptr, ""},
        TLoadCase{"many scattered, bound", kInt, Scattered(3000, 701), true, false, 50, nullptr, ""},
        TLoadCase{"many scattered, shown by tens", kInt, Scattered(3000, 701), true, false, 0,
                  [](const Variant& V) { return IntToStr(V.AsInteger() / 10); }, ""}),
    [](const ::testing::TestParamInfo<TLoadCase>& AInfo) {
        // Test names may hold letters, digits and underscores only. The cast matters because
        // isalnum is undefined for a negative char.
        String name;
        for (const char* p = AInfo.param.Name; *p; ++p)
            name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

// With soft nulls a blank text is no value: it only tells that blanks exist.
TEST(FilterValueListLoadBlanks, SoftNullBlankTextsAreBlanks)
{
    TFixtureOf<TListController> f({kText});
    f.DC.GetFilter()->SetOptions({fcoSoftNull});
    f.Fill({{Variant("")}, {Variant("y")}, {Variant("")}, {Variant("x")}});
    std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
    static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
    // The two blank records give one pair of blank entries and no empty text before x; without the
    // option, a blank text would be listed as a value.
    EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)|(空)|(非空)|x|y");
    EXPECT_EQ(ListTexts(EntriesOf(*list)), ListTexts(AddedInTurn(f.DC)));
}

// A value that cannot be shown stops the filling: the list then holds no
// value entry made halfway, and a later filling lists every value.
TEST(FilterValueListLoadFailure, LeavesNoValueEntryHalfMade)
{
    for (bool byText : {false, true}) {
        SCOPED_TRACE(byText ? "by text" : "by value");
        TFixtureOf<TListController> f({kInt});
        f.DC.ByText = byText;
        // Captured by reference, so clearing it later lets the same Shown succeed without being
        // replaced.
        bool refuse = true;
        f.DC.Shown = [&](const Variant& V) -> String {
            if (refuse && V.AsInteger() == 7) throw EConvertError("7 cannot be shown");
            return IntToStr(V.AsInteger());
        };
        // 7 is the third record, so 3 and 9 are met before the text that fails.
        f.Fill({{Variant(3)}, {Variant(9)}, {Variant(7)}, {Variant(1)}, {Variant(3)}});
        std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
        auto* dataList = static_cast<TcxDataFilterValueList*>(list.get());
        EXPECT_THROW(dataList->Load(0), EConvertError);
        EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)");
        // No value entry is left: the first value's index equals the count, here 2 for the two
        // fixed entries.
        EXPECT_EQ(list->FirstValueIndex(), list->GetCount());
        refuse = false;
        dataList->Load(0);
        EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)|1|3|7|9");
    }
}

// A column of a million records would make a text per record to find its
// distinct values: numbers are told apart by value, and only the distinct
// ones are shown.
TEST(FilterValueListLoadTexts, AreMadeForDistinctNumbersOnly)
{
    for (bool byText : {false, true}) {
        SCOPED_TRACE(byText ? "by text" : "by value");
        TFixtureOf<TListController> f({kInt});
        f.DC.ByText = byText;
        std::vector<std::vector<Variant>> rows;
        for (int i = 0; i < 1000; ++i) rows.push_back({Variant(i % 7)});
        f.Fill(rows);
        std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
        // Reset after the records are filled in, so that just the texts made by Load are counted.
        f.DC.TextsMade = 0;
        static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
        // The 1000 records hold 0 to 6, one text each; a text per record would give 1000.
        EXPECT_EQ(f.DC.TextsMade, 7);
        EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)|0|1|2|3|4|5|6");
    }
}

// A list filled again shows what a new list shows: after a filling of more
// entries and of fewer, of the fixed ones alone, after entries added to it
// and after a filling that failed halfway.
TEST(FilterValueListLoadRefill, ShowsWhatANewListShows)
{
    // Sizes go up and down on purpose, and nulls come and go, so the blank entries must vanish
    // again for the last column. The empty column has to stay at index 2, which the loop below
    // picks out.
    const std::vector<std::vector<Variant>> columns = {
        Scattered(3000, 701), {Variant(3), Null(), Variant(3), Variant(1)}, {}, Scattered(500, 97),
        {Variant(7), Variant(2), Variant(7)}};
    for (bool byText : {false, true}) {
        SCOPED_TRACE(byText ? "by text" : "by value");
        TFixtureOf<TListController> f({kInt});
        f.DC.ByText = byText;
        std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
        auto* dataList = static_cast<TcxDataFilterValueList*>(list.get());
        // A failed ASSERT_EQ leaves this lambda, not the test, so the later steps still run; AStep
        // tells which one failed. The new list is filled from the same controller, with the
        // records and Shown as they are at the call.
        auto expectAsNew = [&](const char* AStep) {
            std::unique_ptr<TcxFilterValueList> fresh(f.DC.GetFilter()->CreateValueList());
            static_cast<TcxDataFilterValueList*>(fresh.get())->Load(0);
            const std::vector<TListEntry> shown = EntriesOf(*list), expected = EntriesOf(*fresh);
            ASSERT_EQ(ListTexts(shown), ListTexts(expected)) << AStep;
            for (size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i].Kind, expected[i].Kind) << AStep << " " << i;
                EXPECT_TRUE(VariantsEqual(shown[i].Value, expected[i].Value)) << AStep << " " << i;
            }
        };
        for (size_t k = 0; k < columns.size(); ++k) {
            std::vector<std::vector<Variant>> rows;
            for (const Variant& v : columns[k]) rows.push_back({v});
            f.Fill(rows);
            // An entry put in from outside must not outlast the next filling, even one that has no
            // values to put in its place.
            if (k == 2) list->Add(vekMRU, Variant(5), "5", true);
            dataList->Load(0);
            expectAsNew(("column " + std::to_string(k)).c_str());
        }
        // The records are still 7, 2, 7 from the last column, so the filling meets a 7 before the
        // value that throws.
        f.DC.Shown = [](const Variant& V) -> String {
            if (V.AsInteger() == 2) throw EConvertError("2 cannot be shown");
            return IntToStr(V.AsInteger());
        };
        EXPECT_THROW(dataList->Load(0), EConvertError);
        EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)");
        // Put back before expectAsNew, whose new list would otherwise throw on 2 as well.
        f.DC.Shown = nullptr;
        dataList->Load(0);
        expectAsNew("after a failed filling");
    }
}

// An object held only by a value of an entry.
class TListedObject : public IDispatchObject {
public:
    Variant Invoke(const String&, TDispatchKind, TDispatchArgs&, const Variant&) override { return Variant(); }
};

// The entries a filling replaces are dropped by the time it ends, with what
// they hold, however many entries the new filling makes; a list cleared
// outside a filling drops its entries at once.
TEST(FilterValueListLoadRefill, DropsWhatTheEntriesItReplacesHold)
{
    TFixtureOf<TListController> f({kInt});
    f.Fill({{Variant(4)}, {Variant(8)}, {Variant(1)}, {Variant(9)}, {Variant(6)}});
    std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
    auto* dataList = static_cast<TcxDataFilterValueList*>(list.get());
    dataList->Load(0);
    // The local shared_ptr ends with the call, leaving the entry's value as the sole owner. The
    // returned weak_ptr therefore expires as soon as the list lets go of that value.
    auto held = [&] {
        auto object = std::make_shared<TListedObject>();
        list->Add(vekMRU, Variant(object), "object", true);
        return std::weak_ptr<IDispatchObject>(object);
    };
    // Made after every other entry: the last one a smaller filling reaches.
    std::weak_ptr<IDispatchObject> watch = held();
    // Shows that the list does hold the object; otherwise the checks for expiry below would pass
    // without proving anything.
    ASSERT_FALSE(watch.expired());
    // The list holds eight entries by now: two fixed, five values and the object. Without records
    // the next filling makes just two, so the object's entry is not overwritten and has to be
    // dropped on its own.
    f.Fill({});
    dataList->Load(0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ListTexts(EntriesOf(*list)), "(全部显示)|(定制过滤...)");
    watch = held();
    // No filling follows, so Clear itself must release the object and cannot leave that to a later
    // Load.
    list->Clear();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(list->GetCount(), 0);
}

}  // namespace

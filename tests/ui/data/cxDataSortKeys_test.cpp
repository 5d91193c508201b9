#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxDataSortKeys.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::TFixture;

using cxdctest::TTableSource;

struct TOrderCase {
    const char* Name;
    std::vector<TcxValueTypeClass> Types;
    std::vector<std::vector<Variant>> Pools;   // per column: values drawn at random
    std::vector<std::pair<int, TcxDataSortOrder>> Groups;
    std::vector<std::pair<int, TcxDataSortOrder>> Sorts;
    bool Caseless = false;
    bool Provider = false;
    bool Filtered = false;   // only the records whose first column is not null
    int Count = 300;
    bool DisplayText = false;
    bool Ansi = false;
};

const double SkNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<TOrderCase> OrderCases()
{
    const std::vector<Variant> ints = {Null(), -5, 0, 3, 3, 7, 2147483647, -2147483647 - 1};
    const std::vector<Variant> smallints = {Null(), -32768, 0, 5, 32767};
    const std::vector<Variant> words = {Null(), 0, 1, 65535};
    const std::vector<Variant> floats = {Null(), -0.0, 0.0, 1.5, -1e300, 1e300, 3.25, 1e-300, -1e-300};
    const std::vector<Variant> dates = {Null(), VarFromDateTime(-5.5), VarFromDateTime(0), VarFromDateTime(45000.25)};
    const std::vector<Variant> texts = {Null(), "abc", "ABC", "Abd", "", "中文", "abc ", "b", "äb", "Äb", "B"};
    // Texts of plain ASCII only: their first bytes decide most pairs, marks
    // between the two alphabets, case alone and texts alike in their first
    // eight bytes the rest.
    const std::vector<Variant> asciiTexts = {Null(), "abc", "ABC", "Abd", "", "abc ", "b", "B", "_x", "[",
                                             "abcdefgh1", "ABCDEFGH2", "abcdefgh", "abcdefgH", "a\x7f"};
    // What a data source hands out: kinds mixed in one column.
    const std::vector<Variant> mixed = {Null(), 3, 2.5, -0.0, 0, Variant(int16_t(7)), 1e300, VarFromDateTime(2.5),
                                        Variant(uint32_t(4000000000u))};
    // Many values: buckets of the radix hold more than a handful of records.
    std::vector<Variant> many = {Null()};
    for (int i = 0; i < 3000; ++i) many.push_back(i * 7919 % 60013 - 30000);
    std::vector<Variant> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(i % 50 == 7 ? Null() : Variant(i * 3 - 100));
    std::vector<Variant> fewOfMany = {Null()};
    for (int i = 0; i < 40; ++i) fewOfMany.push_back(i * 1000003);
    // Kinds a data source may hand out after numbers: texts, and texts
    // after nulls with numbers later. (NaN among values has no order the
    // value comparison keeps to; stored NaN is tested below.)
    const std::vector<Variant> numbersThenTexts = {Null(), 3, 2.5, "abc", "ABD", -0.0, 0};
    const std::vector<Variant> floatsNaN = {Null(), SkNaN, -0.0, 0.0, 1.5, -1e300, 4};
    const std::vector<Variant> zeros = {Null(), -0.0, 0.0, 1.5, -1e300, 4};
    const auto I = cxValueTypeClass<TcxIntegerValueType>();
    const auto S = cxValueTypeClass<TcxSmallintValueType>();
    const auto W = cxValueTypeClass<TcxWordValueType>();
    const auto F = cxValueTypeClass<TcxFloatValueType>();
    const auto D = cxValueTypeClass<TcxDateTimeValueType>();
    const auto T = cxValueTypeClass<TcxStringValueType>();
    std::vector<TOrderCase> cases = {
        {"int ascending", {I}, {ints}, {}, {{0, soAscending}}},
        {"int descending", {I}, {ints}, {}, {{0, soDescending}}},
        {"smallint, word", {S, W}, {smallints, words}, {}, {{0, soDescending}, {1, soAscending}}},
        {"float, date", {F, D}, {floats, dates}, {}, {{0, soAscending}, {1, soDescending}}},
        {"two wide floats", {F, F}, {floats, floats}, {}, {{1, soDescending}, {0, soAscending}}},
        {"grouped twice", {I, F, W}, {ints, floats, words}, {{0, soAscending}, {1, soDescending}}, {{2, soAscending}}},
        {"grouped, filtered", {I, S}, {ints, smallints}, {{1, soDescending}}, {{0, soAscending}}, false, false, true},
        {"caseless text", {T, I}, {texts, ints}, {}, {{0, soAscending}, {1, soDescending}}, true},
        {"caseless text grouped", {T, I}, {texts, ints}, {{0, soDescending}}, {{1, soAscending}}, true},
        {"text and float caseless", {F, T}, {floats, texts}, {{1, soAscending}}, {{0, soDescending}}, true},
        {"provider numbers", {I, I}, {mixed, ints}, {}, {{0, soAscending}, {1, soDescending}}, false, true},
        {"provider grouped", {I, I}, {mixed, ints}, {{0, soDescending}}, {{1, soAscending}}, false, true},
        {"provider texts", {T, I}, {texts, mixed}, {{1, soAscending}}, {{0, soDescending}}, true, true},
        {"provider filtered", {I}, {mixed}, {}, {{0, soDescending}}, false, true, true},
        {"many ints", {I}, {many}, {}, {{0, soAscending}}, false, false, false, 4000},
        {"many ints descending, filtered", {I}, {many}, {}, {{0, soDescending}}, false, false, true, 4000},
        {"many ints grouped twice", {I, I, I}, {fewOfMany, many, ints}, {{0, soDescending}, {1, soAscending}},
         {{2, soDescending}}, false, false, false, 4000},
        {"two narrow levels", {I, I}, {hundred, many}, {{0, soAscending}, {1, soDescending}}, {}, false, false,
         false, 4000},
        {"provider two narrow levels", {I, I}, {hundred, many}, {{1, soAscending}, {0, soAscending}}, {}, false,
         true, false, 4000},
        {"wide and narrow grouped", {I, F}, {many, floats}, {{1, soAscending}}, {{0, soDescending}}, false, false,
         false, 3000},
        {"provider many grouped", {I, I}, {fewOfMany, many}, {{0, soAscending}}, {{1, soDescending}}, false, true,
         false, 4000},
        {"provider texts among numbers", {I, I}, {numbersThenTexts, ints}, {}, {{0, soAscending}, {1, soAscending}},
         false, true},
        {"provider texts among numbers caseless", {I, I}, {numbersThenTexts, ints}, {{0, soDescending}},
         {{1, soAscending}}, true, true},
        {"provider -0", {F}, {zeros}, {{0, soAscending}}, {}, false, true},
        {"floats by display text", {F, I}, {floatsNaN, ints}, {}, {{0, soAscending}, {1, soDescending}}, false,
         false, false, 300, true},
        {"provider floats by display text", {F, I}, {floats, ints}, {{0, soDescending}}, {{1, soAscending}}, true,
         true, false, 300, true},
        // Texts with regard to case, in the locale's order or not. (Stored
        // texts without options are compared by the storage, not by value.)
        {"text by display text", {T, I}, {texts, ints}, {}, {{0, soAscending}, {1, soDescending}}, false, false,
         false, 300, true},
        {"text grouped by display text", {T, I}, {texts, ints}, {{0, soDescending}}, {{1, soAscending}}, false, false,
         false, 300, true},
        {"ansi text", {T, I}, {texts, ints}, {{0, soAscending}}, {{1, soAscending}}, false, false, false, 300, false,
         true},
        {"ansi caseless text", {I, T}, {ints, texts}, {}, {{1, soDescending}, {0, soAscending}}, true, false, false,
         300, false, true},
        {"provider text", {T, I}, {texts, mixed}, {{1, soAscending}}, {{0, soDescending}}, false, true},
        {"ascii ansi text", {T, I}, {asciiTexts, ints}, {}, {{0, soAscending}, {1, soAscending}}, false, false, false,
         300, false, true},
        {"ascii ansi caseless text", {T, I}, {asciiTexts, ints}, {}, {{0, soDescending}, {1, soAscending}}, true,
         false, false, 300, false, true},
        {"ascii caseless text", {T, I}, {asciiTexts, ints}, {}, {{0, soAscending}, {1, soDescending}}, true},
        {"ascii text by display text grouped", {T, I}, {asciiTexts, ints}, {{0, soAscending}}, {{1, soAscending}},
         false, false, false, 300, true},
        {"provider ansi caseless texts among numbers", {I, I}, {numbersThenTexts, ints}, {}, {{0, soAscending}},
         true, true, false, 300, false, true},
        {"provider floats by display text with case", {F, I}, {floats, ints}, {}, {{0, soAscending}}, false, true,
         false, 300, true},
    };
    return cases;
}

// Applies a case to a controller: data, options, grouping, sorting; then
// shows every row.
std::string ShowRows(TFixture& AFixture, const TOrderCase& ACase, const std::vector<std::vector<Variant>>& ARows,
                     TTableSource& ASource)
{
    TcxDataController& dc = AFixture.DC;
    if (ACase.Provider)
        dc.SetCustomDataSource(&ASource);
    else
        AFixture.Fill(ARows);
    if (ACase.Filtered) {
        TcxDataFilterCriteria* filter = dc.GetFilter();
        filter->AddItem(filter->GetRoot(), AFixture.Columns[0].get(), ckNotNull, Null(), "");
        filter->SetActive(true);
    }
    cxdctest::ApplyOrder(dc, ACase.Groups, ACase.Sorts, ACase.Caseless, ACase.Ansi, ACase.DisplayText);
    std::string rows = AFixture.Rows();
    if (ACase.Provider) dc.SetCustomDataSource(nullptr);
    return rows;
}

// Keys made once per record (stored numbers read in place, numbers sorted
// by radix, texts kept without their variants and caseless ones upper-cased
// once, groups compared by position)
// must give the rows of the comparison made per pair, which an assigned
// compare event forces.
TEST(DataSortKeys, KeysOrderAndGroupAsThePairwiseComparison)
{
    for (const TOrderCase& c : OrderCases()) {
        std::mt19937 rng(11);
        std::vector<std::vector<Variant>> rows(static_cast<size_t>(c.Count));
        for (auto& row : rows)
            for (const auto& pool : c.Pools) row.push_back(pool[rng() % pool.size()]);
        TTableSource source(rows);
        TFixture keyed(c.Types), pairwise(c.Types);
        pairwise.DC.OnCompare = [](TcxCustomDataController* dc, int, int, int, const Variant& a, const Variant& b,
                                   int& r) { r = dc->CompareValuesByOptions(a, b); };
        const std::string expected = ShowRows(pairwise, c, rows, source);
        EXPECT_EQ(ShowRows(keyed, c, rows, source), expected) << c.Name;
        EXPECT_FALSE(expected.empty()) << c.Name;
    }
}

// Pairs of values whose order the plain comparison leaves unclear get one:
// -0 is 0, and NaN, equal to nothing else, comes after every number; a
// descending sort turns the whole order round, nulls last. Equal values keep
// record order both ways, and group together.
TEST(DataSortKeys, NegativeZeroAndNaNTakeAFixedPlace)
{
    TFixture f({cxValueTypeClass<TcxFloatValueType>()});
    f.Fill({{1.0}, {SkNaN}, {-0.0}, {Null()}, {0.0}, {-1.0}, {SkNaN}, {2.0}});
    struct {
        TcxDataSortOrder Order;
        bool Grouped;
        const char* Rows;
    } cases[] = {
        {soAscending, false, "3 5 2 4 0 7 1 6"},
        {soDescending, false, "1 6 7 0 2 4 5 3"},
        {soAscending, true, "g0:3 g0:5 g0:2 g0:0 g0:7 g0:1"},
        {soDescending, true, "g0:1 g0:7 g0:0 g0:2 g0:5 g0:3"},
    };
    for (const auto& c : cases) {
        f.DC.BeginUpdate();
        f.DC.GetGroups()->ClearGrouping();
        f.DC.ChangeSorting(0, soNone);
        if (c.Grouped) f.DC.GetGroups()->ChangeGrouping(0, 0);
        f.DC.ChangeSorting(0, c.Order);
        f.DC.EndUpdate();
        EXPECT_EQ(f.Rows(), c.Rows) << c.Order << " " << c.Grouped;
    }
    f.DC.GetGroups()->FullExpand();
    EXPECT_EQ(f.Rows(), "g0:1 1 6 g0:7 7 g0:0 0 g0:2 2 4 g0:5 5 g0:3 3");
}

// A stored NaN compares as the sort placed it: a binary search over the
// sorted records finds each value, NaN included, among its equals, and the
// comparison per pair (an edit in progress) keeps the order the keys made.
TEST(DataSortKeys, StoredNaNComparesWhereTheSortPutsIt)
{
    TFixture f({cxValueTypeClass<TcxFloatValueType>()});
    const std::vector<Variant> values = {1.0, SkNaN, -0.0, Null(), 0.0, -1.0, SkNaN, 2.0};
    std::vector<std::vector<Variant>> rows;
    for (const Variant& v : values) rows.push_back({v});
    f.Fill(rows);
    f.DC.ChangeSorting(0, soAscending);
    ASSERT_EQ(f.Rows(), "3 5 2 4 0 7 1 6");
    TcxValueDef* def = f.DC.GetItemField(0)->GetDefinition();
    const int probe = f.DC.GetStorage()->NewInternalRecord();
    struct {
        Variant Value;
        std::vector<int> Found;
    } cases[] = {{SkNaN, {1, 6}}, {2.0, {7}}, {1.0, {0}}, {0.0, {2, 4}}, {-1.0, {5}}, {Null(), {3}}, {3.0, {-1}}};
    for (const auto& c : cases) {
        f.DC.GetStorage()->SetRecordValue(probe, def, c.Value);
        const int found = f.DC.FindRecordByValues(probe, 1);
        EXPECT_TRUE(std::find(c.Found.begin(), c.Found.end(), found) != c.Found.end())
            << VarToStr(c.Value) << " found " << found;
    }
    const uint8_t *pNaN = nullptr, *pTwo = nullptr;
    ASSERT_FALSE(f.DC.GetStorage()->ValueLocation(1, def, pNaN));
    ASSERT_FALSE(f.DC.GetStorage()->ValueLocation(7, def, pTwo));
    EXPECT_EQ(def->GetTypeClass()->CompareData(pNaN, pTwo), 1);
    EXPECT_EQ(def->GetTypeClass()->CompareData(pTwo, pNaN), -1);
    EXPECT_EQ(def->GetTypeClass()->CompareData(pNaN, pNaN), 0);

    // Descending, with the first row's record in edit: compared per pair.
    f.DC.ChangeSorting(0, soDescending);
    const std::string keyed = f.Rows();
    f.DC.ChangeFocusedRowIndex(0);
    f.DC.Edit();
    ASSERT_NE(f.DC.GetProvider()->EditedRecord, cxNullEditingRecordIndex);
    f.DC.ChangeSorting(0, soNone);
    f.DC.ChangeSorting(0, soDescending);
    EXPECT_EQ(f.Rows(), keyed);
}

// Taking the sorting away shows the records in their own order again, as
// the comparison's tie-break orders them, filtered or not.
TEST(DataSortKeys, WithoutSortingTheRecordsTakeTheirOwnOrder)
{
    using TStep = std::function<void(TFixture&)>;
    const TStep none = [](TFixture&) {};
    const TStep filter = [](TFixture& f) {
        TcxDataFilterCriteria* criteria = f.DC.GetFilter();
        criteria->AddItem(criteria->GetRoot(), f.Columns[1].get(), ckNotEqual, "b", "");
        criteria->SetActive(true);
    };
    const TStep group = [](TFixture& f) { f.DC.GetGroups()->ChangeGrouping(1, 0); };
    struct {
        const char* Name;
        TStep Before;
        const char* Sorted;
        TStep Unsort;
        const char* Rows;
    } cases[] = {
        {"order none", none, "0 2 1 4 3", [](TFixture& f) { f.DC.ChangeSorting(0, soNone); }, "0 1 2 3 4"},
        {"clear sorting", none, "0 2 1 4 3", [](TFixture& f) { f.DC.ClearSorting(false); }, "0 1 2 3 4"},
        {"filtered", filter, "0 1 4 3", [](TFixture& f) { f.DC.ChangeSorting(0, soNone); }, "0 1 3 4"},
        {"grouping and sorting cleared", group, "g0:1 g0:2 g0:0 g0:3 g0:4",
         [](TFixture& f) {
             f.DC.BeginUpdate();
             f.DC.GetGroups()->ClearGrouping();
             f.DC.ChangeSorting(0, soNone);
             f.DC.EndUpdate();
         },
         "0 1 2 3 4"},
    };
    for (const auto& c : cases) {
        TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxStringValueType>()});
        f.Fill({{3, "c"}, {1, "a"}, {2, "b"}, {Null(), "d"}, {1, "e"}});
        c.Before(f);
        f.DC.ChangeSorting(0, soDescending);
        EXPECT_EQ(f.Rows(), c.Sorted) << c.Name;
        c.Unsort(f);
        EXPECT_EQ(f.Rows(), c.Rows) << c.Name;
    }
}

// The ordinals keep the order of the numbers they stand for.
TEST(DataSortKeys, OrdinalsOrderAsTheirNumbers)
{
    const double numbers[] = {-std::numeric_limits<double>::infinity(), -1e300, -2.5, -1e-300, 0, 1e-300,
                              1, 2147483647.0, 1e300, std::numeric_limits<double>::infinity()};
    for (size_t i = 0; i + 1 < std::size(numbers); ++i) {
        EXPECT_LT(NumberOrdinal(numbers[i]), NumberOrdinal(numbers[i + 1])) << numbers[i];
        EXPECT_NE(NumberOrdinal(numbers[i]), 0u) << numbers[i];
    }
    EXPECT_EQ(NumberOrdinal(-0.0), NumberOrdinal(0.0));
    EXPECT_GT(NumberOrdinal(SkNaN), NumberOrdinal(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(NumberOrdinal(-SkNaN), NumberOrdinal(SkNaN));
    const int64_t whole[] = {-2147483648LL, -1, 0, 1, 4294967295LL};
    for (size_t i = 0; i + 1 < std::size(whole); ++i) {
        EXPECT_LT(WholeNumberOrdinal(whole[i]), WholeNumberOrdinal(whole[i + 1])) << whole[i];
        EXPECT_NE(WholeNumberOrdinal(whole[i]), 0u) << whole[i];
    }
}

}  // namespace

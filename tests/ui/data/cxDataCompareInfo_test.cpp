#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxVariants.h"

// A data source that keeps its values stored into their items' value types
// and may show where they lie, compared in place; or order its records by
// itself. Sorting, grouping and locating over it give the order its value
// types give, the same as the controller's own storage does, made once per
// record where no pair needs the source.

namespace {

using cxdctest::TFixture;

const auto I = cxValueTypeClass<TcxIntegerValueType>;
const auto S = cxValueTypeClass<TcxSmallintValueType>;
const auto W = cxValueTypeClass<TcxWordValueType>;
const auto F = cxValueTypeClass<TcxFloatValueType>;
const auto D = cxValueTypeClass<TcxDateTimeValueType>;
const auto C = cxValueTypeClass<TcxCurrencyValueType>;
const auto L = cxValueTypeClass<TcxLargeIntValueType>;
const auto B = cxValueTypeClass<TcxBooleanValueType>;
const auto T = cxValueTypeClass<TcxStringValueType>;
const auto V = cxValueTypeClass<TcxVariantValueType>;

// Each value stored into its column's value type, as the storage keeps one:
// GetValue loads it, GetInfoForCompare shows its resolved part.
class TTypedSource : public TcxCustomDataSource {
public:
    enum TKind { Values, InPlace, Native };
    TTypedSource(const std::vector<TcxValueTypeClass>& ATypes, const std::vector<std::vector<Variant>>& ARows,
                 TKind AKind)
        : Types(ATypes), Kind(AKind)
    {
        for (const auto& row : ARows) {
            std::vector<TCell> cells;
            for (size_t c = 0; c < Types.size(); ++c) {
                TCell cell;
                cell.Part.assign(static_cast<size_t>(Types[c]->ValueLength()), 0);
                const Variant v = c < row.size() ? row[c] : Null();
                cell.Null = VarIsNull(v);
                if (!cell.Null) Types[c]->StoreValue(cell.Part.data(), v);
                cells.push_back(std::move(cell));
            }
            Cells.push_back(std::move(cells));
        }
    }
    ~TTypedSource() override
    {
        for (auto& row : Cells)
            for (size_t c = 0; c < row.size(); ++c) Types[c]->FreeValue(row[c].Part.data());
    }
    Variant GetValue(THandle AHandle, int AItem) override
    {
        const TCell& cell = Cells[static_cast<size_t>(AHandle)][static_cast<size_t>(AItem)];
        Variant v;
        if (cell.Null) return Null();
        Types[static_cast<size_t>(AItem)]->LoadValue(cell.Part.data(), v);
        return v;
    }
    int GetRecordCount() override { return static_cast<int>(Cells.size()); }
    bool SupportsCompareInfo() override { return Kind == InPlace; }
    bool GetInfoForCompare(THandle AHandle, int AItem, const uint8_t*& AData) override
    {
        ++InfoCalls;
        const TCell& cell = Cells[static_cast<size_t>(AHandle)][static_cast<size_t>(AItem)];
        AData = cell.Null ? nullptr : Types[static_cast<size_t>(AItem)]->ResolveBuffer(cell.Part.data());
        return !cell.Null;
    }
    // Orders its records the other way round from their values: a sort
    // that asks it shows the values' descending order.
    bool IsNativeCompare() override { return Kind == Native; }
    int NativeCompare(THandle A, THandle B, int AItem) override
    {
        ++NativeCalls;
        return -CompareVariants(GetValue(A, AItem), GetValue(B, AItem));
    }
    // The source's values changed in place (its storage stays where it is).
    void Put(int ARecord, int AItem, const Variant& AValue)
    {
        TCell& cell = Cells[static_cast<size_t>(ARecord)][static_cast<size_t>(AItem)];
        cell.Null = VarIsNull(AValue);
        if (!cell.Null) Types[static_cast<size_t>(AItem)]->StoreValue(cell.Part.data(), AValue);
    }

    struct TCell {
        std::vector<uint8_t> Part;
        bool Null = true;
    };
    std::vector<TcxValueTypeClass> Types;
    TKind Kind;
    std::vector<std::vector<TCell>> Cells;
    long InfoCalls = 0;
    long NativeCalls = 0;
};

struct TCase {
    const char* Name;
    std::vector<TcxValueTypeClass> Types;
    std::vector<std::vector<Variant>> Pools;   // per column: values drawn at random
    std::vector<std::pair<int, TcxDataSortOrder>> Groups;
    std::vector<std::pair<int, TcxDataSortOrder>> Sorts;
    bool Caseless = false;
    bool Ansi = false;
    bool DisplayText = false;
    int Count = 300;
    // The type orders some values otherwise than their values' comparison
    // does: texts by their bytes (values in the locale's order), Booleans
    // False first (True is -1 as a value).
    bool TypeOrderDiffers = false;
    bool Filtered = false;   // only the records whose first column is not null
};

// A controller of the case's columns over a source, or over its own
// storage filled with the same rows; sorted and grouped by the case.
struct TShown {
    explicit TShown(const TCase& ACase) : Fixture(ACase.Types) {}
    void Show(const TCase& ACase, TcxCustomDataSource* ASource, const std::vector<std::vector<Variant>>& ARows)
    {
        TcxDataController& dc = Fixture.DC;
        if (ASource)
            dc.SetCustomDataSource(ASource);
        else
            Fixture.Fill(ARows);
        if (ACase.Filtered) {
            TcxDataFilterCriteria* filter = dc.GetFilter();
            filter->AddItem(filter->GetRoot(), Fixture.Columns[0].get(), ckNotNull, Null(), "");
            filter->SetActive(true);
        }
        cxdctest::ApplyOrder(dc, ACase.Groups, ACase.Sorts, ACase.Caseless, ACase.Ansi, ACase.DisplayText);
        Rows = Fixture.Rows();
    }
    ~TShown() { Fixture.DC.SetCustomDataSource(nullptr); }
    TFixture Fixture;
    std::string Rows;
};

// The comparison made pair by pair: an assigned compare event takes every
// pair, and answers as the controller would without it.
void ComparePairwise(TcxDataController& ADC)
{
    ADC.OnCompare = [](TcxCustomDataController* dc, int a, int b, int item, const Variant& v1, const Variant& v2,
                       int& r) {
        TcxCustomDataField* field = dc->GetItemField(item);
        r = field->CompareMode > 0 ? dc->CompareValuesByOptions(v1, v2) : dc->GetProvider()->CompareRecords(a, b, field);
    };
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<TCase> Cases()
{
    const std::vector<Variant> ints = {Null(), -5, 0, 3, 3, 7, 2147483647, -2147483647 - 1};
    const std::vector<Variant> floats = {Null(), -0.0, 0.0, 1.5, -1e300, 1e300, 3.25, 1e-300, -1e-300};
    const std::vector<Variant> dates = {Null(), VarFromDateTime(-5.5), VarFromDateTime(0), VarFromDateTime(45000.25),
                                        VarFromDateTime(45000.5)};
    auto money4 = [](int64_t AScaled) { return Variant(Currency::FromScaled(AScaled)); };
    const std::vector<Variant> money = {Null(), money4(-9223372036854775807LL), money4(0), money4(15000),
                                        money4(-1), money4(123456789)};
    const std::vector<Variant> large = {Null(), Variant(int64_t(-9223372036854775807LL - 1)), Variant(int64_t(0)),
                                        Variant(int64_t(9223372036854775807LL)), Variant(int64_t(-1))};
    const std::vector<Variant> wideLarge = {Null(), Variant(int64_t(-4000000000000LL)), Variant(int64_t(3)),
                                            Variant(int64_t(9223372036854775807LL))};
    const std::vector<Variant> texts = {Null(), "abc", "ABC", "Abd", "", "中文", "中", "abc ", "b", "äb", "Äb", "B"};
    // Texts alike in their first eight bytes, or shorter.
    const std::vector<Variant> longTexts = {Null(), "", "abcdefgh", "abcdefghi", "abcdefgh中", "abcdefgi", "abcdefg",
                                            "ABCDEFGHIJ", "abcdefgh", "中文中文中文"};
    const std::vector<Variant> smallints = {Null(), -32768, 0, 5, 32767};
    const std::vector<Variant> words = {Null(), 0, 1, 65535};
    const std::vector<Variant> bools = {Null(), true, false};
    const std::vector<Variant> variants = {Null(), 3, "x", 2.5, "abc"};
    std::vector<Variant> many = {Null()};
    for (int i = 0; i < 3000; ++i) many.push_back(i * 7919 % 60013 - 30000);
    std::vector<Variant> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(i % 50 == 7 ? Null() : Variant(i * 3 - 100));
    return {
        {"int ascending", {I()}, {ints}, {}, {{0, soAscending}}},
        {"int descending", {I()}, {ints}, {}, {{0, soDescending}}},
        {"float and date", {F(), D()}, {floats, dates}, {}, {{0, soAscending}, {1, soDescending}}},
        {"currency", {C(), I()}, {money, ints}, {}, {{0, soDescending}, {1, soAscending}}},
        {"64-bit whole numbers, the smallest among them", {L()}, {large}, {}, {{0, soAscending}}},
        {"64-bit whole numbers", {L(), I()}, {wideLarge, ints}, {{0, soDescending}}, {{1, soAscending}}},
        {"smallint, word, boolean", {S(), W(), B()}, {smallints, words, bools}, {},
         {{2, soAscending}, {0, soDescending}, {1, soAscending}}, false, false, false, 300, true},
        {"text", {T()}, {texts}, {}, {{0, soAscending}}, false, false, false, 300, true},
        {"text descending, then int", {T(), I()}, {texts, ints}, {}, {{0, soDescending}, {1, soAscending}}, false, false,
         false, 300, true},
        {"long texts", {T(), I()}, {longTexts, ints}, {}, {{0, soAscending}, {1, soDescending}}, false, false, false,
         300, true},
        {"long texts descending, grouped", {T(), I()}, {longTexts, ints}, {{0, soDescending}}, {{1, soAscending}},
         false, false, false, 300, true},
        {"int, then caseless text", {I(), T()}, {ints, texts}, {}, {{0, soDescending}, {1, soAscending}}, true},
        {"many ints filtered", {I(), F()}, {many, floats}, {}, {{1, soDescending}, {0, soAscending}}, false, false,
         false, 4000, false, true},
        {"texts filtered, grouped", {F(), T()}, {floats, longTexts}, {{1, soAscending}}, {{0, soDescending}}, false,
         false, false, 300, true, true},
        {"variants", {V(), I()}, {variants, ints}, {}, {{0, soAscending}, {1, soAscending}}},
        {"grouped on two levels", {I(), T(), F()}, {ints, texts, floats}, {{0, soAscending}, {1, soDescending}},
         {{2, soAscending}}, false, false, false, 300, true},
        {"grouped on text and date", {T(), D()}, {texts, dates}, {{0, soAscending}, {1, soAscending}}, {}, false,
         false, false, 300, true},
        {"many ints grouped on two levels", {I(), I()}, {hundred, many}, {{0, soAscending}, {1, soDescending}}, {},
         false, false, false, 4000},
        {"many ints", {I(), F()}, {many, floats}, {}, {{0, soDescending}, {1, soAscending}}, false, false, false,
         4000},
        // Values compared as values all the same.
        {"caseless text", {T(), I()}, {texts, ints}, {}, {{0, soAscending}, {1, soDescending}}, true},
        {"caseless text grouped", {T(), I()}, {texts, ints}, {{0, soDescending}}, {{1, soAscending}}, true},
        {"ansi text", {T(), I()}, {texts, ints}, {{0, soAscending}}, {{1, soAscending}}, false, true},
        {"ansi caseless text", {I(), T()}, {ints, texts}, {}, {{1, soDescending}, {0, soAscending}}, true, true},
        {"floats by display text", {F(), I()}, {floats, ints}, {{0, soDescending}}, {{1, soAscending}}, false, false,
         true},
        {"texts by display text", {T(), I()}, {texts, ints}, {}, {{0, soAscending}, {1, soDescending}}, false, false,
         true},
    };
}

std::vector<std::vector<Variant>> RowsOf(const TCase& ACase)
{
    std::mt19937 rng(7);
    std::vector<std::vector<Variant>> rows(static_cast<size_t>(ACase.Count));
    for (auto& row : rows)
        for (const auto& pool : ACase.Pools) row.push_back(pool[rng() % pool.size()]);
    return rows;
}

// Keys read in place once per record give the rows of the pairwise
// comparison, and of the controller's own storage holding the same values.
// The same data through a source without compare information is compared
// as values: the same order wherever the values' comparison and their
// type's agree, not where the type orders otherwise.
TEST(DataCompareInfo, KeysInPlaceOrderAsThePairwiseComparisonAndTheStorage)
{
    for (const TCase& c : Cases()) {
        const auto rows = RowsOf(c);
        TTypedSource keyedSource(c.Types, rows, TTypedSource::InPlace);
        TTypedSource pairSource(c.Types, rows, TTypedSource::InPlace);
        TTypedSource valueSource(c.Types, rows, TTypedSource::Values);
        TTypedSource pairValueSource(c.Types, rows, TTypedSource::Values);
        TShown keyed(c), pairwise(c), stored(c), values(c), pairValues(c);
        ComparePairwise(pairwise.Fixture.DC);
        ComparePairwise(pairValues.Fixture.DC);
        keyed.Show(c, &keyedSource, rows);
        pairwise.Show(c, &pairSource, rows);
        stored.Show(c, nullptr, rows);
        values.Show(c, &valueSource, rows);
        pairValues.Show(c, &pairValueSource, rows);
        EXPECT_EQ(keyed.Rows, pairwise.Rows) << c.Name;
        EXPECT_EQ(keyed.Rows, stored.Rows) << c.Name;
        EXPECT_EQ(values.Rows, pairValues.Rows) << c.Name;
        if (c.TypeOrderDiffers) {
            EXPECT_NE(keyed.Rows, values.Rows) << c.Name;
        } else {
            EXPECT_EQ(keyed.Rows, values.Rows) << c.Name;
        }
        // Each record's value asked once per field compared in place, not per
        // comparison (twice where the smallest 64-bit number turns the key
        // from numbers to values compared in place).
        long inPlace = 0;
        for (const auto& sorted : {c.Groups, c.Sorts})
            for (const auto& [item, order] : sorted)
                inPlace += !c.DisplayText && !((c.Caseless || c.Ansi) && c.Types[static_cast<size_t>(item)] == T());
        long shown = 0;
        for (const auto& row : rows) shown += !c.Filtered || !VarIsNull(row[0]);
        EXPECT_GE(keyedSource.InfoCalls, inPlace * shown) << c.Name;
        EXPECT_LE(keyedSource.InfoCalls, 2 * inPlace * shown) << c.Name;
        if (inPlace > 0) {
            EXPECT_GT(pairSource.InfoCalls, 4 * inPlace * shown) << c.Name;
        }
        EXPECT_EQ(valueSource.InfoCalls + pairValueSource.InfoCalls, 0) << c.Name;
    }
}

// Small sets whose order is known: nulls first, texts by their bytes (the
// empty text first, Chinese after Latin, a text before its longer
// continuation), equal values in record order both ways round.
TEST(DataCompareInfo, KnownOrders)
{
    struct {
        const char* Name;
        TcxValueTypeClass Type;
        std::vector<Variant> Values;
        bool Grouped;
        TcxDataSortOrder Order;
        const char* Rows;
    } cases[] = {
        {"texts", T(), {"b", "中文", "", Null(), "B", "b", "abc", "", "中"}, false, soAscending, "3 2 7 4 6 0 5 8 1"},
        {"texts descending", T(), {"b", "中文", "", Null(), "B", "b", "abc", "", "中"}, false, soDescending,
         "1 8 0 5 6 4 2 7 3"},
        {"texts grouped", T(), {"b", "中文", "", Null(), "B", "b", "abc", "", "中"}, true, soAscending,
         "g0:3 3 g0:2 2 7 g0:4 4 g0:6 6 g0:0 0 5 g0:8 8 g0:1 1"},
        {"ints", I(), {5, Null(), -3, 5, 0}, false, soAscending, "1 2 4 0 3"},
        {"ints descending", I(), {5, Null(), -3, 5, 0}, false, soDescending, "0 3 4 2 1"},
        {"floats", F(), {2.5, -0.0, Null(), 0.0, -1e-300}, false, soAscending, "2 4 1 3 0"},
        {"dates grouped descending", D(), {VarFromDateTime(2.5), VarFromDateTime(2.5), Null(), VarFromDateTime(-1)},
         true, soDescending, "g0:0 0 1 g0:3 3 g0:2 2"},
        {"currency", C(), {Variant(Currency::FromScaled(5)), Variant(Currency::FromScaled(-5)), Null(),
                           Variant(Currency::FromScaled(-9223372036854775807LL - 1))},
         false, soAscending, "2 3 1 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<Variant>> rows;
        for (const Variant& v : c.Values) rows.push_back({v});
        for (const bool pairwise : {false, true}) {
            TTypedSource source({c.Type}, rows, TTypedSource::InPlace);
            TFixture f({c.Type});
            if (pairwise) ComparePairwise(f.DC);
            f.DC.SetCustomDataSource(&source);
            f.DC.BeginUpdate();
            if (c.Grouped) f.DC.GetGroups()->ChangeGrouping(0, 0);
            f.DC.ChangeSorting(0, c.Order);
            f.DC.EndUpdate();
            f.DC.GetGroups()->FullExpand();
            EXPECT_EQ(f.Rows(), c.Rows) << c.Name << (pairwise ? " pairwise" : "");
            f.DC.SetCustomDataSource(nullptr);
        }
    }
}

// An assigned compare event still decides, given the values; the source's
// compare information is not asked for.
TEST(DataCompareInfo, TheCompareEventStillDecides)
{
    TTypedSource source({I(), T()}, {{3, "b"}, {1, "a"}, {2, "c"}, {Null(), "a"}}, TTypedSource::InPlace);
    TFixture f({I(), T()});
    std::vector<std::string> seen;
    f.DC.OnCompare = [&](TcxCustomDataController*, int, int, int AItem, const Variant& v1, const Variant& v2, int& r) {
        if (AItem == 0 && seen.size() < 1) seen.push_back(VarToStrDef(v1, "null") + "," + VarToStrDef(v2, "null"));
        r = -CompareVariants(v1, v2);
    };
    f.DC.SetCustomDataSource(&source);
    f.DC.ChangeSorting(0, soAscending);
    EXPECT_EQ(f.Rows(), "0 2 1 3");
    f.DC.ChangeSorting(0, soNone);
    f.DC.ChangeSorting(1, soAscending);
    EXPECT_EQ(f.Rows(), "2 0 1 3");
    EXPECT_EQ(source.InfoCalls, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find(','), std::string::npos);
    f.DC.SetCustomDataSource(nullptr);
}

// Internal records (the new-item row's, a saved copy of a record, a locate
// probe) keep their values in the storage; against the source's records,
// and against each other, they compare as the records they copy.
TEST(DataCompareInfo, InternalRecordsCompareAsTheRecordsTheyCopy)
{
    const std::vector<TcxValueTypeClass> types = {I(), F(), D(), C(), T(), B(), L(), V()};
    const std::vector<std::vector<Variant>> rows = {
        {3, 2.5, VarFromDateTime(1), Variant(Currency::FromScaled(7)), "中文", true, Variant(int64_t(-1)), "x"},
        {Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null()},
        {-3, -0.0, VarFromDateTime(-1), Variant(Currency::FromScaled(-7)), "", false, Variant(int64_t(5)), 2},
        {3, 1e300, VarFromDateTime(1), Variant(Currency::FromScaled(7)), "Zh", true, Variant(int64_t(-1)), "x"},
    };
    TTypedSource source(types, rows, TTypedSource::InPlace);
    TFixture f(types);
    f.DC.SetCustomDataSource(&source);
    TcxCustomDataProvider* p = f.DC.GetProvider();
    TcxDataStorage* storage = f.DC.GetStorage();
    // The first record's copy is the new-item row's record, as an insert there fills it.
    std::vector<int> copies;
    for (int r = 0; r < f.DC.GetRecordCount(); ++r) {
        copies.push_back(r == 0 ? f.DC.GetNewItemRecordIndex() : storage->NewInternalRecord());
        f.DC.AssignRecord(r, copies.back());
    }
    ASSERT_LT(copies[0], 0);
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (size_t item = 0; item < types.size(); ++item) {
        TcxCustomDataField* field = f.DC.GetItemField(static_cast<int>(item));
        for (int a = 0; a < f.DC.GetRecordCount(); ++a)
            for (int b = 0; b < f.DC.GetRecordCount(); ++b) {
                const std::string name = types[item]->Caption() + " " + std::to_string(a) + "," + std::to_string(b);
                const int expected = sign(p->CompareRecords(a, b, field));
                const int copyA = copies[static_cast<size_t>(a)], copyB = copies[static_cast<size_t>(b)];
                EXPECT_EQ(sign(p->CompareRecords(copyA, b, field)), expected) << name;
                EXPECT_EQ(sign(p->CompareRecords(a, copyB, field)), expected) << name;
                EXPECT_EQ(sign(p->CompareRecords(copyA, copyB, field)), expected) << name;
                // The same values in the controller's own storage.
                const Variant va = f.DC.GetValue(a, static_cast<int>(item)), vb = f.DC.GetValue(b, static_cast<int>(item));
                if (types[item] != T() && types[item] != B()) {
                    EXPECT_EQ(expected, sign(CompareVariants(va, vb))) << name;
                }
            }
    }
    // The edited record's saved copy, as the grouping pass compares it.
    p->SaveRecordCopy(3);
    for (size_t item = 0; item < types.size(); ++item)
        for (int b = 0; b < f.DC.GetRecordCount(); ++b) {
            TcxCustomDataField* field = f.DC.GetItemField(static_cast<int>(item));
            EXPECT_EQ(sign(p->CompareRecords(p->SavedCopy, b, field)), sign(p->CompareRecords(3, b, field)))
                << types[item]->Caption() << " " << b;
        }
    p->FreeSavedCopy();
    for (size_t i = 1; i < copies.size(); ++i) storage->FreeRecordBuffer(copies[i]);
    f.DC.SetCustomDataSource(nullptr);
}

// A group locate searches the records by binary search, its probe (an
// internal record) against the source's records: it finds the group of
// each value the source holds, and nothing for one it does not.
TEST(DataCompareInfo, AGroupLocateFindsTheSourcesRecordsByTheirValues)
{
    const std::vector<std::vector<Variant>> rows = {{"ZK2", 3},  {"ZK1", 5}, {"ZK2", 9}, {"ZK1", 2},
                                                    {Null(), 4}, {"zk1", 7}, {"中", 2}};
    for (const bool inPlace : {true, false}) {
        TTypedSource source({T(), I()}, rows, inPlace ? TTypedSource::InPlace : TTypedSource::Values);
        TFixture f({T(), I()});
        f.DC.SetCustomDataSource(&source);
        f.DC.BeginUpdate();
        f.DC.GetGroups()->ChangeGrouping(0, 0);
        f.DC.GetGroups()->ChangeGrouping(1, 1);
        f.DC.ChangeSorting(1, soDescending);
        f.DC.EndUpdate();
        TcxDataControllerGroupLocateObject locate(&f.DC);
        ASSERT_TRUE(locate.IsBinarySearch());
        struct {
            Variant Hole, Depth;
            int Level;
            int Record;
        } cases[] = {
            {"ZK2", 9, 1, 2}, {"ZK2", 3, 1, 0}, {"ZK1", 2, 1, 3}, {Null(), 4, 1, 4}, {"zk1", 7, 0, 5},
            {"中", 2, 1, 6},  {"ZK2", 4, 1, -1}, {"ZK3", 4, 0, -1}, {"", 4, 0, -1},
        };
        for (const auto& c : cases) {
            locate.SetLocateLevel(c.Level);
            TcxValueDefUnboundReader reader;
            reader.SetValue(f.DC.GetItemField(0)->GetDefinition(), c.Hole);
            reader.SetValue(f.DC.GetItemField(1)->GetDefinition(), c.Depth);
            locate.ReadValues(&reader);
            EXPECT_EQ(locate.FindRecordIndex(), c.Record)
                << VarToStrDef(c.Hole, "null") << " " << VarToStr(c.Depth) << (inPlace ? " in place" : " values");
        }
        f.DC.SetCustomDataSource(nullptr);
    }
}

// A source that orders its records by itself is asked for every pair of
// its records, also where options would compare texts; its order (here the
// values' order turned round) is the one shown, equal values in record order.
TEST(DataCompareInfo, ANativeSourceOrdersItsRecords)
{
    const std::vector<std::vector<Variant>> rows = {{3, "b"}, {Null(), "B"}, {-1, "a"}, {3, Null()}, {7, "b"}};
    struct {
        const char* Name;
        int Item;
        bool Grouped;
        bool Caseless;
        const char* Rows;
    } cases[] = {
        {"int", 0, false, false, "4 0 3 2 1"},
        {"int grouped", 0, true, false, "g0:4 4 g0:0 0 3 g0:2 2 g0:1 1"},
        {"text, caseless", 1, false, true, "1 0 4 2 3"},
    };
    for (const auto& c : cases) {
        TTypedSource source({I(), T()}, rows, TTypedSource::Native);
        TFixture f({I(), T()});
        f.DC.SetCustomDataSource(&source);
        f.DC.BeginUpdate();
        if (c.Caseless) f.DC.SetOptions(f.DC.GetOptions() + dcoCaseInsensitive);
        if (c.Grouped) f.DC.GetGroups()->ChangeGrouping(c.Item, 0);
        f.DC.ChangeSorting(c.Item, soAscending);
        f.DC.EndUpdate();
        f.DC.GetGroups()->FullExpand();
        EXPECT_EQ(f.Rows(), c.Rows) << c.Name;
        EXPECT_GT(source.NativeCalls, 0) << c.Name;
        EXPECT_EQ(source.InfoCalls, 0) << c.Name;
        f.DC.SetCustomDataSource(nullptr);
    }
}

// A source that says a value is there but shows no address for it: a
// number read through nothing would be no number at all, so it sorts as a
// null; a nil text is the String type's own, after null and before every
// text, the empty one included.
TEST(DataCompareInfo, AValueWithoutAnAddressSortsAsItsTypeAllows)
{
    class TLostSource : public TTypedSource {
    public:
        using TTypedSource::TTypedSource;
        bool GetInfoForCompare(THandle AHandle, int AItem, const uint8_t*& AData) override
        {
            if (AHandle != 1) return TTypedSource::GetInfoForCompare(AHandle, AItem, AData);
            AData = nullptr;
            return true;
        }
    };
    struct {
        const char* Name;
        TcxValueTypeClass Type;
        std::vector<Variant> Values;
        const char* Rows;
    } cases[] = {
        {"ints", I(), {5, 7, 3, Null()}, "1 3 2 0"},
        {"floats", F(), {5.5, 7.5, Null(), -1.0}, "1 2 3 0"},
        {"texts", T(), {"b", "x", Null(), ""}, "2 1 3 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<Variant>> rows;
        for (const Variant& v : c.Values) rows.push_back({v});
        for (const bool pairwise : {false, true}) {
            TLostSource source({c.Type}, rows, TTypedSource::InPlace);
            TFixture f({c.Type});
            if (pairwise) ComparePairwise(f.DC);
            f.DC.SetCustomDataSource(&source);
            f.DC.ChangeSorting(0, soAscending);
            EXPECT_EQ(f.Rows(), c.Rows) << c.Name << (pairwise ? " pairwise" : "");
            f.DC.SetCustomDataSource(nullptr);
        }
    }
}

}  // namespace

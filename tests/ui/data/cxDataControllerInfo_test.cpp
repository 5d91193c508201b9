#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "platform/rtl/ScopeGuard.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::TFixture;

// ---- the row engine against naively materialised rows -------------------------------

struct TModelRow {
    bool Group;
    int Level;
    int Record;
    std::vector<int> Path;   // grouping values from level 0 to the row's level
};

// Records of three integer columns (A may be null, as -1); grouped by A then
// B with the given directions, sorted by C ascending, ties by record index.
struct TModel {
    std::vector<std::array<int, 3>> Records;
    bool DescA = false, DescB = false;
    int MinC = -1;                            // the filter: C > MinC
    std::map<std::vector<int>, bool> Expanded;   // by group path

    std::vector<int> Visible() const
    {
        std::vector<int> v;
        for (int r = 0; r < static_cast<int>(Records.size()); ++r)
            if (Records[static_cast<size_t>(r)][2] > MinC) v.push_back(r);
        auto key = [&](int r, int col, bool desc) {
            int x = Records[static_cast<size_t>(r)][static_cast<size_t>(col)];
            return desc ? -x : x;
        };
        std::sort(v.begin(), v.end(), [&](int a, int b) {
            for (auto [col, desc] : {std::pair{0, DescA}, std::pair{1, DescB}, std::pair{2, false}})
                if (key(a, col, desc) != key(b, col, desc)) return key(a, col, desc) < key(b, col, desc);
            return a < b;
        });
        return v;
    }

    std::vector<TModelRow> Rows() const
    {
        std::vector<TModelRow> rows;
        std::vector<int> prev;
        for (int r : Visible()) {
            std::vector<int> path{Records[static_cast<size_t>(r)][0], Records[static_cast<size_t>(r)][1]};
            int from = 0;
            while (from < 2 && !prev.empty() && prev[static_cast<size_t>(from)] == path[static_cast<size_t>(from)]) ++from;
            for (int level = from; level < 2; ++level) {
                std::vector<int> p(path.begin(), path.begin() + level + 1);
                if (IsShown(p)) rows.push_back({true, level, r, p});
            }
            if (IsShown(path) && IsExpanded(path)) rows.push_back({false, 2, r, path});
            prev = path;
        }
        return rows;
    }

    bool IsExpanded(const std::vector<int>& APath) const
    {
        auto it = Expanded.find(APath);
        return it != Expanded.end() && it->second;
    }

    // Every ancestor expanded.
    bool IsShown(const std::vector<int>& APath) const
    {
        for (size_t n = 1; n < APath.size(); ++n)
            if (!IsExpanded(std::vector<int>(APath.begin(), APath.begin() + static_cast<long>(n)))) return false;
        return true;
    }
};

void ExpectSameRows(TFixture& F, const TModel& M, const std::string& AStep)
{
    const std::vector<TModelRow> rows = M.Rows();
    std::string model;
    for (const auto& r : rows)
        model += (r.Group ? "g" + std::to_string(r.Level) + ":" : std::string()) + std::to_string(r.Record) + " ";
    ASSERT_EQ(F.DC.GetRowCount(), static_cast<int>(rows.size())) << AStep << "\n" << F.Rows() << "\n" << model;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TModelRow& m = rows[static_cast<size_t>(i)];
        TcxRowInfo info = F.DC.GetRowInfo(i);
        ASSERT_EQ(info.Level, m.Level) << AStep << " row " << i;
        ASSERT_EQ(info.RecordIndex, m.Record) << AStep << " row " << i;
        if (m.Group) {
            ASSERT_EQ(info.Expanded, M.IsExpanded(m.Path)) << AStep << " row " << i;
        }
    }
    // Rows read in any order: from the last up, and by a stride.
    const int n = static_cast<int>(rows.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < n; ++k) {
            const int i = pass == 0 ? n - 1 - k : static_cast<int>(static_cast<long long>(k) * 7919 % n);
            TcxRowInfo info = F.DC.GetRowInfo(i);
            ASSERT_EQ(info.Level, rows[static_cast<size_t>(i)].Level) << AStep << " row " << i << " pass " << pass;
            ASSERT_EQ(info.RecordIndex, rows[static_cast<size_t>(i)].Record) << AStep << " row " << i << " pass " << pass;
        }
    // Every record's row: its data row, or -1 when a collapsed group hides it.
    std::vector<int> visible = M.Visible();
    for (int r = 0; r < static_cast<int>(M.Records.size()); ++r) {
        int expected = -1;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (!rows[static_cast<size_t>(i)].Group && rows[static_cast<size_t>(i)].Record == r) expected = i;
        ASSERT_EQ(F.DC.GetRowIndexByRecordIndex(r, false), expected) << AStep << " record " << r;
    }
}

class RowEngineAgainstModel : public ::testing::TestWithParam<int> {};

TEST_P(RowEngineAgainstModel, RowsAndRecordRowsMatchThroughExpandCollapseAndFilter)
{
    const int seed = GetParam();
    std::mt19937 rng(static_cast<unsigned>(seed));
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
                cxValueTypeClass<TcxIntegerValueType>()});
    TModel m;
    m.DescA = seed % 2 == 1;
    m.DescB = seed % 3 == 1;
    const int count = 40 + seed * 7;
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < count; ++i) {
        std::array<int, 3> rec{static_cast<int>(rng() % 4), static_cast<int>(rng() % 3), static_cast<int>(rng() % 50)};
        m.Records.push_back(rec);
        rows.push_back({rec[0], rec[1], rec[2]});
    }
    f.Fill(rows);
    f.DC.ChangeSorting(2, soAscending);
    if (m.DescA) f.DC.ChangeSorting(0, soDescending);
    if (m.DescB) f.DC.ChangeSorting(1, soDescending);
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeGrouping(1, 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameRows(f, m, "grouped, all collapsed"));

    for (int step = 0; step < 40; ++step) {
        const std::vector<TModelRow> before = m.Rows();
        const int op = static_cast<int>(rng() % 10);
        std::string name;
        if (op == 0) {
            f.DC.GetGroups()->FullExpand();
            for (const auto& r : m.Visible()) {
                m.Expanded[{m.Records[static_cast<size_t>(r)][0]}] = true;
                m.Expanded[{m.Records[static_cast<size_t>(r)][0], m.Records[static_cast<size_t>(r)][1]}] = true;
            }
            name = "full expand";
        } else if (op == 1) {
            f.DC.GetGroups()->FullCollapse();
            for (auto& e : m.Expanded) e.second = false;
            name = "full collapse";
        } else if (op == 2) {
            // Regrouping keeps the expansion of the groups that were shown, by value.
            std::map<std::vector<int>, bool> kept;
            for (const TModelRow& r : before)
                if (r.Group && m.IsExpanded(r.Path)) kept[r.Path] = true;
            m.Expanded = kept;
            m.MinC = static_cast<int>(rng() % 30) - 1;
            f.DC.GetFilter()->Clear();
            f.DC.GetFilter()->AddItem(f.DC.GetFilter()->GetRoot(), f.Columns[2].get(), ckGreater, m.MinC, "");
            f.DC.GetFilter()->SetActive(true);
            name = "filter C > " + std::to_string(m.MinC);
        } else if (!before.empty()) {
            const int row = static_cast<int>(rng() % before.size());
            const TModelRow& target = before[static_cast<size_t>(row)];
            const bool expand = rng() % 2 == 0;
            const bool recursive = rng() % 3 == 0;
            f.DC.GetGroups()->ChangeExpanding(row, expand, recursive);
            if (target.Group) {
                m.Expanded[target.Path] = expand;
                if (recursive && target.Level == 0)
                    for (auto& e : m.Expanded)
                        if (e.first.size() == 2 && e.first[0] == target.Path[0]) e.second = expand;
                if (recursive && target.Level == 0)
                    for (int r : m.Visible())
                        if (m.Records[static_cast<size_t>(r)][0] == target.Path[0])
                            m.Expanded[{target.Path[0], m.Records[static_cast<size_t>(r)][1]}] = expand;
            }
            name = std::string(expand ? "expand" : "collapse") + (recursive ? " recursive" : "") + " row " +
                   std::to_string(row);
        }
        ASSERT_NO_FATAL_FAILURE(
            ExpectSameRows(f, m, "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + name));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RowEngineAgainstModel, ::testing::Range(0, 6));

// ---- grouping details --------------------------------------------------------------------

TEST(DataGroups, CollapsedOuterGroupHidesItsInnerGroupsAndAnswersForTheirRow)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1, 1}, {1, 2}, {2, 1}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeGrouping(1, 1);
    EXPECT_EQ(f.Rows(), "g0:0 g0:2");
    TcxDataGroups& groups = f.DC.GetInfo()->Groups;
    ASSERT_EQ(groups.Count(), 5);   // 1, (1,1), (1,2), 2, (2,1)
    EXPECT_EQ(groups.Groups(1).RowIndex, 0);
    EXPECT_EQ(groups.Groups(2).RowIndex, 0);
    EXPECT_EQ(f.DC.GetGroups()->GetDataGroupIndexByRowIndex(0), 0);
    f.DC.GetGroups()->ChangeExpanding(0, true, false);
    EXPECT_EQ(f.Rows(), "g0:0 g1:0 g1:1 g0:2");
    f.DC.GetGroups()->ChangeExpanding(1, true, false);
    EXPECT_EQ(f.Rows(), "g0:0 g1:0 0 g1:1 g0:2");
    // The last group of level 0 ends at its last descendant, so a row of a
    // grandchild counts as inside it.
    f.DC.GetGroups()->FullExpand();
    EXPECT_EQ(f.Rows(), "g0:0 g1:0 0 g1:1 1 g0:2 g1:2 2");
    EXPECT_TRUE(f.DC.GetGroups()->IsRowInsideGroup(7, 5));
    EXPECT_TRUE(f.DC.GetGroups()->IsRowInsideGroup(2, 0));
    EXPECT_FALSE(f.DC.GetGroups()->IsRowInsideGroup(2, 5));
    EXPECT_EQ(f.DC.GetGroups()->GetChildCount(-1), 2);
    EXPECT_EQ(f.DC.GetGroups()->GetChildCount(0), 2);
    EXPECT_EQ(f.DC.GetGroups()->GetChildDataGroupIndex(0, 1), 2);
    EXPECT_EQ(f.DC.GetGroups()->GetChildDataGroupIndex(0, 2), -1);
    EXPECT_EQ(f.DC.GetGroups()->GetChildRecordIndex(4, 0), 2);
}

TEST(DataGroups, EqualKeysKeepRecordOrderAlsoDescending)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{2, 0}, {1, 1}, {2, 2}, {1, 3}, {2, 4}});
    f.DC.ChangeSorting(0, soAscending);
    EXPECT_EQ(f.Rows(), "1 3 0 2 4");
    f.DC.ChangeSorting(0, soDescending);
    EXPECT_EQ(f.Rows(), "0 2 4 1 3");
}

TEST(DataGroups, GroupedFieldFollowsItsSortOrder)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1}, {3}, {2}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    EXPECT_EQ(f.Rows(), "g0:0 g0:2 g0:1");
    f.DC.ChangeSorting(0, soDescending);
    EXPECT_EQ(f.Rows(), "g0:1 g0:2 g0:0");
    f.DC.ChangeSorting(0, soNone);
    EXPECT_EQ(f.Rows(), "g0:0 g0:2 g0:1");
}

TEST(DataGroups, ExpandingChangesNothingWhenAlwaysExpandedOrOnDataRow)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1}, {1}, {2}});
    f.DC.SetOptions(f.DC.GetOptions() + dcoGroupsAlwaysExpanded);
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    EXPECT_EQ(f.Rows(), "g0:0 0 1 g0:2 2");
    f.DC.GetGroups()->ChangeExpanding(0, false, false);
    f.DC.GetGroups()->FullCollapse();
    EXPECT_EQ(f.Rows(), "g0:0 0 1 g0:2 2");
    f.DC.SetOptions(f.DC.GetOptions() - dcoGroupsAlwaysExpanded);
    f.DC.GetGroups()->ChangeExpanding(1, false, false);   // a data row
    EXPECT_EQ(f.Rows(), "g0:0 0 1 g0:2 2");
}

// Expand-all asks every open group again: only a real change is told.
TEST(DataGroups, AnExpansionThatChangesNothingTellsNobody)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1, 1}, {1, 2}, {2, 1}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeGrouping(1, 1);
    f.DC.GetGroups()->ChangeExpanding(0, true, true);
    const std::string rows = f.Rows();
    EXPECT_EQ(rows, "g0:0 g1:0 0 g1:1 1 g0:2");
    EXPECT_NE(f.Events(), "") << "the first expansion is told";
    f.DC.GetGroups()->ChangeExpanding(0, true, true);
    f.DC.GetGroups()->ChangeExpanding(0, true, false);
    f.DC.GetGroups()->ChangeExpanding(5, false, true);   // already collapsed, no inner group open
    EXPECT_EQ(f.Events(), "");
    EXPECT_EQ(f.Rows(), rows);
    // One inner group closed: a recursive expansion of its parent opens it again.
    f.DC.GetGroups()->ChangeExpanding(1, false, false);
    f.Events();
    f.DC.GetGroups()->ChangeExpanding(0, true, true);
    EXPECT_NE(f.Events(), "");
    EXPECT_EQ(f.Rows(), rows);
}

TEST(DataGroups, ExpansionSurvivesReloadByGroupValue)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1}, {2}, {3}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeExpanding(1, true, false);   // group 2
    EXPECT_EQ(f.Rows(), "g0:0 g0:1 1 g0:2");
    f.DC.InsertRecord(0);
    f.DC.SetValue(0, 0, 3);
    EXPECT_EQ(f.Rows(), "g0:1 g0:2 2 g0:0");
}

TEST(DataGroups, RowIndexOutsideRowsIsRefused)
{
    TFixture f;
    f.Fill({{1}, {2}});
    for (int row : {-1, 2}) {
        try {
            f.DC.GetRowInfo(row);
            FAIL() << row;
        } catch (const EcxInvalidDataControllerOperation& e) {
            EXPECT_EQ(e.Message, "行索引超出范围");
        }
    }
}

// ---- focus and selection ------------------------------------------------------------------

TEST(DataFocus, OneBracketReportsOneChangeFromTheFirstRow)
{
    TFixture f;
    f.Fill({{1}, {2}, {3}, {4}, {5}, {6}});
    f.DC.ChangeFocusedRowIndex(1);
    f.Events();
    f.DC.BeginUpdate();
    f.DC.ChangeFocusedRowIndex(3);
    f.DC.ChangeFocusedRowIndex(5);
    f.DC.EndUpdate();
    EXPECT_EQ(f.Events(), "Row(1>5) Rec(1>5)");
    f.DC.ChangeFocusedRowIndex(5);
    EXPECT_EQ(f.Events(), "");
    f.DC.GetInfo()->ForceFocusRow(5);
    f.DC.GetInfo()->CheckUpdate();
    EXPECT_EQ(f.Events(), "Row(-1>5) Rec(5>5)");
}

TEST(DataFocus, CollapsingTheGroupOfTheFocusedRowFocusesTheGroupRow)
{
    TFixture f;
    f.Fill({{1}, {1}, {2}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->FullExpand();
    f.DC.ChangeFocusedRecordIndex(1);
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 2);
    f.DC.GetGroups()->ChangeExpanding(0, false, false);
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 0);
    // Focusing a record under a collapsed group expands it.
    f.DC.ChangeFocusedRecordIndex(1);
    EXPECT_EQ(f.Rows(), "g0:0 0 1 g0:2 2");
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 2);
}

TEST(DataSelection, GroupItemsRangesAndAnchor)
{
    TFixture f;
    f.Fill({{1}, {1}, {2}, {3}});
    f.DC.SetMultiSelect(true);
    f.DC.SelectRows(3, 1);
    EXPECT_EQ(f.DC.GetSelectedCount(), 3);
    EXPECT_EQ(f.DC.GetSelectedRowIndex(0), 1);
    f.DC.SetSelectionAnchor(2);
    f.DC.ChangeRowSelection(2, false);
    EXPECT_FALSE(f.DC.HasSelectionAnchor());
    f.DC.ClearSelection();
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.ChangeRowSelection(1, true);
    ASSERT_EQ(f.DC.GetInfo()->Selection->Count(), 1);
    EXPECT_EQ(f.DC.GetInfo()->Selection->Items(0).ItemLevel, -1);
    // After a re-sort the item still names the same group, at its new row.
    f.DC.ChangeSorting(0, soDescending);
    ASSERT_EQ(f.DC.GetSelectedCount(), 1);
    EXPECT_EQ(f.DC.GetSelectedRowIndex(0), 1);
    EXPECT_EQ(f.DC.GetRowInfo(1).RecordIndex, 2);
}

TEST(DataSelection, SingleSelectAnswersFromTheFocusedRow)
{
    TFixture f;
    f.Fill({{1}, {2}, {3}});
    EXPECT_EQ(f.DC.GetSelectedCount(), 0);
    f.DC.ChangeFocusedRowIndex(2);
    EXPECT_EQ(f.DC.GetSelectedCount(), 1);
    EXPECT_EQ(f.DC.GetSelectedRowIndex(0), 2);
    f.DC.SelectRows(0, 1);
    EXPECT_FALSE(f.DC.IsRowSelected(0));
    f.DC.SetFocusedSelected(false);
    EXPECT_EQ(f.DC.GetSelectedCount(), 0);
}

TEST(DataSelection, ChangedInfoForRows)
{
    std::unique_ptr<TcxSelectionChangedInfo> same(TcxSelectionChangedInfo::CreateForRows(5, 5));
    std::unique_ptr<TcxSelectionChangedInfo> none(TcxSelectionChangedInfo::CreateForRows(-1, -1));
    std::unique_ptr<TcxSelectionChangedInfo> two(TcxSelectionChangedInfo::CreateForRows(2, 7));
    EXPECT_EQ(same->GetCount(), 1);
    EXPECT_EQ(none->GetCount(), 0);
    ASSERT_EQ(two->GetCount(), 2);
    EXPECT_EQ(two->GetRowIndex(1), 7);
}

}  // namespace

namespace {

// Sorting by keys made once per record gives the order of the comparison
// made per pair, which an assigned compare event forces.
TEST(DataSorting, KeysMadeOnceOrderAsThePairwiseComparison)
{
    std::mt19937 rng(7);
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 300; ++i) {
        const int a = static_cast<int>(rng() % 5);
        rows.push_back({a == 0 ? Null() : Variant(a), Variant(static_cast<double>(rng() % 7) / 2),
                        Variant(std::string(1, static_cast<char>('a' + rng() % 3)) + (rng() % 2 ? "X" : "x"))});
    }
    for (bool caseless : {false, true}) {
        std::string orders[2];
        for (int pairwise = 0; pairwise < 2; ++pairwise) {
            TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>(),
                        cxValueTypeClass<TcxStringValueType>()});
            f.Fill(rows);
            if (caseless) f.DC.SetOptions(f.DC.GetOptions() + dcoCaseInsensitive);
            if (pairwise)
                f.DC.OnCompare = [&](TcxCustomDataController* dc, int, int, int, const Variant& a, const Variant& b,
                                     int& r) { r = dc->CompareValuesByOptions(a, b); };
            f.DC.BeginUpdate();
            // Stored texts without options compare as stored, not as values:
            // the text column takes part only when compared caselessly.
            if (caseless) f.DC.ChangeSorting(2, soDescending);
            f.DC.ChangeSorting(0, soAscending);
            f.DC.ChangeSorting(1, soDescending);
            f.DC.EndUpdate();
            orders[pairwise] = f.Rows();
        }
        EXPECT_EQ(orders[0], orders[1]) << caseless;
    }
}

// ---- filtering stored numbers -------------------------------------------------------------

// A controller that gives the filter no stored numbers: every record takes
// the general path of made values.
class TValuesOnlyController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    bool GetFilterDataNumber(int, TcxCustomDataField*, double&) override { return false; }
    void GetFilterDataNumbers(TcxCustomDataField*, const intptr_t*, size_t ACount, double*, bool* AHave) override
    {
        std::fill(AHave, AHave + ACount, false);
    }
    const String* GetFilterDataText(int, TcxCustomDataField*) override { return nullptr; }
    void GetFilterDataTexts(TcxCustomDataField*, const intptr_t*, size_t ACount, const String** ATexts) override
    {
        std::fill(ATexts, ATexts + ACount, nullptr);
    }
    bool SearchFilterDataTexts(TcxCustomDataField*, const intptr_t*, size_t, const TcxTextContains&, bool, bool*,
                               size_t&) override
    {
        return false;
    }
    bool GetFilterDataValues(TcxCustomDataField*, const intptr_t*, size_t, TcxFilterCriteriaItem::TRecordValueSink,
                             void*) override
    {
        return false;
    }
    bool GetFilterDataMadeNumbers(TcxCustomDataField*, const intptr_t*, size_t, double*, size_t&, Variant&) override
    {
        return false;
    }
};

// Reads its stored texts but leaves their search to the criteria, which
// then read them a few records ahead of the search.
class TReadAheadController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    bool SearchFilterDataTexts(TcxCustomDataField*, const intptr_t*, size_t, const TcxTextContains&, bool, bool*,
                               size_t&) override
    {
        return false;
    }
};

// The same stored rows searched where they are read, read ahead of the
// search, and tested value by value.
struct TStoredThreeWays {
    TStoredThreeWays(const std::vector<TcxValueTypeClass>& ATypes, const std::vector<std::vector<Variant>>& ARows)
        : Fast(ATypes), Ahead(ATypes), General(ATypes)
    {
        Fast.Fill(ARows);
        Ahead.Fill(ARows);
        General.Fill(ARows);
    }
    cxdctest::TFixture Fast;
    cxdctest::TFixtureOf<TReadAheadController> Ahead;
    cxdctest::TFixtureOf<TValuesOnlyController> General;
};

// Applies one condition to a controller's records and shows the rows left,
// or the error the filter raised.
template <typename TFixtureClass>
std::string FilterRows(TFixtureClass& AFixture, int AColumn, TcxFilterConditionKind AKind, const Variant& AValue,
                       TcxFilterCriteriaOptions AOptions)
{
    TcxDataFilterCriteria* f = AFixture.DC.GetFilter();
    const std::string error = cxdctest::ErrorOf([&] {
        f->BeginUpdate();
        auto done = guard::on_exit([&] { f->EndUpdate(); });
        f->Clear();
        f->SetOptions(AOptions);
        f->AddItem(f->GetRoot(), AFixture.Columns[static_cast<size_t>(AColumn)].get(), AKind, AValue, "");
        f->SetActive(true);
    });
    return error == "no error" ? AFixture.Rows() : error;
}

// Every LIKE and NOT LIKE pattern of a table, on every column, under each
// set of options, gives the rows through AFast that made values give.
template <typename TFast, typename TGeneral>
void ExpectLikeFiltersAsValues(TFast& AFast, TGeneral& AGeneral, int AColumns, const std::vector<Variant>& APatterns,
                               const std::vector<TcxFilterCriteriaOptions>& AOptions)
{
    for (int column = 0; column < AColumns; ++column)
        for (TcxFilterConditionKind kind : {ckLike, ckNotLike})
            for (const Variant& pattern : APatterns)
                for (TcxFilterCriteriaOptions o : AOptions)
                    EXPECT_EQ(FilterRows(AFast, column, kind, pattern, o), FilterRows(AGeneral, column, kind, pattern, o))
                        << "column " << column << " kind " << kind << " pattern " << VarToStr(pattern);
}

// Stored numbers are ordered against the condition directly; the rows must be
// those the general comparison of values gives, nulls and mixed kinds included.
TEST(DataFilterNumbers, StoredNumbersFilterAsTheirValuesDo)
{
    const std::vector<TcxValueTypeClass> types = {
        cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>(),
        cxValueTypeClass<TcxSmallintValueType>(), cxValueTypeClass<TcxWordValueType>(),
        cxValueTypeClass<TcxCurrencyValueType>(), cxValueTypeClass<TcxDateTimeValueType>()};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Variant>> rows = {
        {Null(), Null(), Null(), Null(), Null(), Null()},
        {-5, -0.5, -5, 0, VarAsType(-5, varCurrency), VarFromDateTime(-5)},
        {0, -0.0, 0, 1, VarAsType(0, varCurrency), VarFromDateTime(0)},
        {499, 499.5, 499, 499, VarAsType(499.5, varCurrency), VarFromDateTime(499.5)},
        {500, 500.0, 500, 500, VarAsType(500, varCurrency), VarFromDateTime(500)},
        {2147483647, 1e300, 32767, 65535, VarAsType(1e9, varCurrency), VarFromDateTime(1e5)},
        {-2147483647 - 1, nan, -32768, 2, VarAsType(-1e9, varCurrency), VarFromDateTime(1)},
    };
    const TcxFilterConditionKind kinds[] = {ckEqual, ckNotEqual, ckLess, ckLessEqual, ckGreater, ckGreaterEqual};
    const std::vector<Variant> values = {Variant(499),   Variant(499.5), Variant(0),
                                         Variant(-0.0),  Variant(500.0), Variant("500"),
                                         Variant(int64_t(1) << 40), VarAsType(499.5, varCurrency), Variant(-1e308)};
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftNull}};
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.Fill(rows);
    general.Fill(rows);
    for (int column = 0; column < static_cast<int>(types.size()); ++column)
        for (TcxFilterConditionKind kind : kinds)
            for (const Variant& value : values)
                for (TcxFilterCriteriaOptions o : options)
                    EXPECT_EQ(FilterRows(fast, column, kind, value, o), FilterRows(general, column, kind, value, o))
                        << "column " << column << " kind " << kind << " value " << VarToStr(value);
    // The null rules by hand: a null orders first, unless nulls are ignored.
    EXPECT_EQ(FilterRows(fast, 0, ckLess, Variant(0), {}), "0 1 6");
    EXPECT_EQ(FilterRows(fast, 0, ckLess, Variant(0), {fcoIgnoreNull}), "1 6");
    EXPECT_EQ(FilterRows(fast, 0, ckGreater, Variant(499), {}), "4 5");
    EXPECT_EQ(FilterRows(fast, 1, ckLessEqual, Variant(499.5), {}), "0 1 2 3");
    EXPECT_EQ(FilterRows(fast, 0, ckNotEqual, Variant(500.0), {fcoIgnoreNull}), "1 2 3 5 6");
}

// A data source's values go through the same conditions as stored ones:
// a number the source hands out is ordered as its value is, anything else
// takes the general path. Columns mix the kinds a source may hand out.
TEST(DataFilterNumbers, ProviderValuesFilterAsTheirValuesDo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    cxdctest::TTableSource source({
        {Null(), Null(), Null(), Null()},
        {-5, -0.5, "abc", VarAsType(499.5, varCurrency)},
        {0, -0.0, Variant(int64_t(1) << 40), Variant(uint32_t(4000000000u))},
        {499, 499.5, Variant(true), Variant(int16_t(-3))},
        {500, 500.0, VarAsType(7, varByte), "500"},
        {2147483647, 1e300, VarAsType(2.5, varSingle), -0.0},
        {-2147483647 - 1, nan, VarFromDateTime(499.5), Variant(499)},
        {-inf, inf, Variant(int8_t(-7)), -inf},
    });
    const std::vector<TcxValueTypeClass> types(4, cxValueTypeClass<TcxIntegerValueType>());
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.DC.SetCustomDataSource(&source);
    general.DC.SetCustomDataSource(&source);
    const TcxFilterConditionKind kinds[] = {ckEqual,   ckNotEqual,     ckLess,   ckLessEqual,
                                            ckGreater, ckGreaterEqual, ckInList, ckNotInList};
    const std::vector<Variant> values = {Variant(499),   Variant(499.5), Variant(0),
                                         Variant(-0.0),  Variant(500.0), Variant("500"),
                                         Variant(int64_t(1) << 40), VarAsType(499.5, varCurrency), Variant(-1e308)};
    const std::vector<Variant> lists = {VarArrayOf({Variant(0), Variant(499.5), Variant(500), Variant(-5)}),
                                        VarArrayOf({Variant(-5), Variant("abc"), Variant(2.5)})};
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftNull}, {fcoSoftCompare}};
    for (int column = 0; column < 4; ++column)
        for (TcxFilterConditionKind kind : kinds)
            for (const Variant& value : kind == ckInList || kind == ckNotInList ? lists : values)
                for (TcxFilterCriteriaOptions o : options)
                    EXPECT_EQ(FilterRows(fast, column, kind, value, o), FilterRows(general, column, kind, value, o))
                        << "column " << column << " kind " << kind << " value " << VarToStr(value);
    EXPECT_EQ(FilterRows(fast, 0, ckGreater, Variant(499), {fcoIgnoreNull}), "4 5");
    EXPECT_EQ(FilterRows(fast, 3, ckInList, VarArrayOf({Variant(499), Variant(-3)}), {}), "3 6");
    EXPECT_EQ(FilterRows(fast, 2, ckLike, Variant("ab%"), {}), "1");
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// A data source's texts are searched as they are handed out: plain ASCII
// directly, anything else (other letters, empty texts, numbers, nulls) by
// the general matcher, with the same rows either way.
TEST(DataFilterNumbers, ProviderTextsFilterAsTheirValuesDo)
{
    cxdctest::TTableSource source({
        {Null(), "abc"},
        {"abc", "ABC"},
        {"xxabcxx", Variant(123)},
        {"ÄBCabc", "äbc"},
        {"", ""},
        {"ab", Variant(12.5)},
        {"ABCD", "zabc"},
        {"a%c", Variant(true)},
    });
    const std::vector<TcxValueTypeClass> types(2, cxValueTypeClass<TcxStringValueType>());
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.DC.SetCustomDataSource(&source);
    general.DC.SetCustomDataSource(&source);
    const std::vector<Variant> patterns = {Variant("%abc%"), Variant("abc%"), Variant("%bc"),  Variant("abc"),
                                           Variant("%ABC%"), Variant("%"),    Variant("a_c"),  Variant("%12%"),
                                           Variant("%äbc"), Variant(""),     Variant(123)};
    ExpectLikeFiltersAsValues(fast, general, 2, patterns,
                              {{}, {fcoCaseInsensitive}, {fcoIgnoreNull}, {fcoSoftNull}, {fcoSoftCompare, fcoCaseInsensitive}});
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {}), "1 2 3");
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {fcoCaseInsensitive}), "1 2 3 6");
    EXPECT_EQ(FilterRows(fast, 1, ckNotLike, Variant("%abc%"), {fcoIgnoreNull}), "1 2 3 4 5 7");
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// A source's texts searched for the usual '%text%' where case counts are
// decided in the run's own loop: awkward texts (damaged and Chinese bytes,
// literals that overlap themselves, wildcard characters as text) and the
// other kinds a source may hand out beside them filter as the general
// matcher decides, with '%' and with another character as the wildcard.
TEST(DataFilterNumbers, ProviderContainsFilterAsTheirValuesDo)
{
    const std::vector<Variant> texts = {
        "abc",   "xabcx", "ab",     "",          Null(),       Variant(123),       Variant(12.5), Variant(true),
        "aabab", "aaab",  "ababc",  "ABC",       "中文abc",    "中文",             "文中",        "ab\xC3" "c",
        "\x80" "abc",     "a%c",    "a_c",       "%abc%",      "a*c",              Unassigned(),  VarFromOleStr("abc"),
        " abc ", "abcabc", "c",      "\xE4\xB8", "ab\xC3\xA4" "c"};
    std::vector<std::vector<Variant>> rows;
    for (const Variant& text : texts) rows.push_back({text});
    cxdctest::TTableSource source(rows);
    const std::vector<TcxValueTypeClass> types(1, cxValueTypeClass<TcxStringValueType>());
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.DC.SetCustomDataSource(&source);
    general.DC.SetCustomDataSource(&source);
    const std::vector<TcxFilterCriteriaOptions> options = {
        {}, {fcoIgnoreNull}, {fcoSoftNull}, {fcoIgnoreNull, fcoSoftNull}, {fcoSoftCompare}, {fcoCaseInsensitive}};
    for (char32_t wildcard : {U'%', U'*'}) {
        fast.DC.GetFilter()->SetPercentWildcard(wildcard);
        general.DC.GetFilter()->SetPercentWildcard(wildcard);
        const std::vector<Variant> patterns = {
            "%abc%", "%aab%",  "%ab%",   "%a%",  "%c%",     "%中文%", "%文%",  "%\xC3%", "%a%c%",
            "%a_c%", "%%",     "%%c%",   "*abc*", "*a%c*",  "*%*",    "%abc",  "abc%",    "%abcabc%",
            "%\xE4\xB8%", "%\xC3\xA4%"};
        ExpectLikeFiltersAsValues(fast, general, 1, patterns, options);
    }
    fast.DC.GetFilter()->SetPercentWildcard(U'%');
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {}), "0 1 10 12 16 19 22 23 24");
    EXPECT_EQ(FilterRows(fast, 0, ckNotLike, Variant("%ab%"), {fcoIgnoreNull}), "3 5 6 7 11 13 14 17 18 20 21 25 26");
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// A data source that counts what it is asked and may raise for one record.
class TAskedSource : public cxdctest::TTableSource {
public:
    using TTableSource::TTableSource;
    Variant GetValue(THandle AHandle, int AItemIndex) override
    {
        ++Asked[static_cast<int>(AHandle)];
        if (static_cast<int>(AHandle) == RaiseAt) {
            if (RaiseOther) throw Exception("stop");
            throw EVariantError("Could not convert variant");
        }
        return TTableSource::GetValue(AHandle, AItemIndex);
    }
    std::map<int, int> Asked;
    int RaiseAt = -1;
    bool RaiseOther = false;   // an error that is not about a value
};

// One condition over a source that raises at ARaiseAt (-1: nowhere): the
// rows left, the rows shown after a raise and the records asked are those
// of a controller that asks value by value.
void ExpectRaisingSourceFiltersAsValues(const std::vector<std::vector<Variant>>& ARows,
                                        const std::vector<TcxValueTypeClass>& ATypes, int AColumn,
                                        TcxFilterConditionKind AKind, const Variant& AValue, int ARaiseAt, bool AOther,
                                        TcxFilterCriteriaOptions AOptions)
{
    TAskedSource fastSource(ARows), generalSource(ARows);
    cxdctest::TFixture fast(ATypes);
    cxdctest::TFixtureOf<TValuesOnlyController> general(ATypes);
    fast.DC.SetCustomDataSource(&fastSource);
    general.DC.SetCustomDataSource(&generalSource);
    fastSource.Asked.clear();
    fastSource.RaiseAt = generalSource.RaiseAt = ARaiseAt;
    fastSource.RaiseOther = generalSource.RaiseOther = AOther;
    const std::string rowsLeft = FilterRows(fast, AColumn, AKind, AValue, AOptions);
    EXPECT_EQ(rowsLeft, FilterRows(general, AColumn, AKind, AValue, AOptions))
        << "kind " << AKind << " raise at " << ARaiseAt << " other " << AOther;
    EXPECT_EQ(fast.Rows(), general.Rows()) << "kind " << AKind << " raise at " << ARaiseAt;
    if (ARaiseAt < 0 || (AOptions.Contains(fcoSoftCompare) && !AOther)) {
        for (int record = 0; record < static_cast<int>(ARows.size()); ++record)
            EXPECT_EQ(fastSource.Asked[record], 1) << "kind " << AKind << " record " << record;
    }
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// Each record's value is asked for once per pass; a value that cannot be
// read fails its record under soft comparison and stops the filter
// otherwise, as record by record; any other error stops it too. A stopped
// filter leaves the records before the raise filtered and the rest shown.
TEST(DataFilterNumbers, ProviderValuesAreAskedOnceAndRaiseAsOneByOne)
{
    const std::vector<std::vector<Variant>> rows = {{5, "abc"}, {Null(), Null()}, {"7", "xabc"}, {600, Variant(600)},
                                                    {499.5, "ab"}, {-1, "ABC"}};
    struct TCase {
        TcxFilterConditionKind Kind;
        Variant Value;
        int Column;
    };
    const std::vector<TCase> cases = {{ckGreater, Variant(6), 0},
                                      {ckInList, VarArrayOf({Variant(5), Variant(600)}), 0},
                                      {ckLike, Variant("%abc%"), 1},
                                      {ckNotLike, Variant("%abc%"), 1}};
    const std::vector<TcxValueTypeClass> types(2, cxValueTypeClass<TcxIntegerValueType>());
    // Where the source raises, and whether with an error about a value.
    const std::pair<int, bool> raises[] = {{-1, false}, {0, false}, {3, false}, {5, false}, {0, true}, {3, true}};
    for (const TCase& c : cases)
        for (const auto& [raiseAt, other] : raises)
            for (TcxFilterCriteriaOptions o : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoSoftCompare}})
                ExpectRaisingSourceFiltersAsValues(rows, types, c.Column, c.Kind, c.Value, raiseAt, other, o);
    // By hand: records 0 to 2 are filtered, 3 raised, 3 to 5 stay.
    TAskedSource source(rows);
    cxdctest::TFixture f(types);
    f.DC.SetCustomDataSource(&source);
    source.RaiseAt = 3;
    source.RaiseOther = true;
    EXPECT_EQ(FilterRows(f, 0, ckGreater, Variant(6), {}), "stop");
    EXPECT_EQ(f.Rows(), "2 3 4 5");
    f.DC.SetCustomDataSource(nullptr);
}

// A source's numbers are read a run at a time: values that are no plain
// number, nulls and raises just before, at and after the end of a run
// filter as value by value, and each record is asked once.
TEST(DataFilterNumbers, ProviderNumberRunsAcrossTheirEndsFilterAsValuesDo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 900; ++i)
        rows.push_back({i % 3 == 0 ? Variant(i) : i % 3 == 1 ? Variant(i + 0.5) : Variant(static_cast<int16_t>(i))});
    // The filter pass hands over 256 records at a time: the values around
    // the ends of those runs are of every kind.
    const std::pair<int, Variant> others[] = {
        {0, Null()},         {254, Variant(inf)}, {255, Variant("300")}, {256, Variant(-inf)},
        {257, Variant(nan)}, {511, Variant(int64_t(1) << 40)}, {512, Variant(true)},
        {767, VarFromDateTime(400)}, {899, VarAsType(301, varCurrency)}};
    for (const auto& [row, value] : others) rows[static_cast<size_t>(row)][0] = value;
    const struct {
        TcxFilterConditionKind Kind;
        Variant Value;
    } conditions[] = {{ckGreater, Variant(299)},
                      {ckLessEqual, Variant(300.5)},
                      {ckInList, VarArrayOf({Variant(0), Variant(300), Variant(511), Variant(256.5), Variant(2.5)})},
                      {ckNotInList, VarArrayOf({Variant(3), Variant(4.5), Variant(-1e300)})}};
    const std::vector<TcxValueTypeClass> types(1, cxValueTypeClass<TcxIntegerValueType>());
    const int raises[] = {-1, 254, 255, 256, 511, 512, 767, 768, 899};
    for (const auto& c : conditions)
        for (int raiseAt : raises)
            for (bool other : {false, true})
                for (TcxFilterCriteriaOptions o : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoSoftCompare}})
                    ExpectRaisingSourceFiltersAsValues(rows, types, 0, c.Kind, c.Value, raiseAt, other, o);
}

// One data source behind a controller that reads its values in runs and
// one that tests them value by value.
struct TSourcePair {
    TSourcePair(const std::vector<std::vector<Variant>>& ARows, const std::vector<TcxValueTypeClass>& ATypes)
        : Source(ARows), Fast(ATypes), General(ATypes)
    {
        Fast.DC.SetCustomDataSource(&Source);
        General.DC.SetCustomDataSource(&Source);
    }
    ~TSourcePair()
    {
        Fast.DC.SetCustomDataSource(nullptr);
        General.DC.SetCustomDataSource(nullptr);
    }
    cxdctest::TTableSource Source;
    cxdctest::TFixture Fast;
    cxdctest::TFixtureOf<TValuesOnlyController> General;
};

// A source's plain numbers are ordered several at a time: every order,
// plain and under NOT, over a run in which each number comes at every place
// of such a group (and a tail shorter than one), keeps the rows that the
// general comparison keeps.
TEST(DataFilterNumbers, ProviderNumberOrdersFilterAsValuesDo)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Eleven numbers, a count prime to the group: each meets every place.
    const std::vector<Variant> numbers = {Variant(499),  Variant(499.5), Variant(500), Variant(-0.0),
                                          Variant(0),    Variant(inf),   Variant(-inf), Variant(1e300),
                                          Variant(-5),   Variant(501),   Variant(500.0)};
    std::vector<std::vector<Variant>> rows;
    for (size_t i = 0; i < numbers.size() * 8 + 5; ++i) rows.push_back({numbers[i % numbers.size()]});
    TSourcePair p(rows, {cxValueTypeClass<TcxIntegerValueType>()});
    auto filter = [](auto& AFixture, TcxFilterConditionKind AKind, const Variant& AValue, TcxFilterJoinKind AJoin) {
        TcxDataFilterCriteria* f = AFixture.DC.GetFilter();
        f->BeginUpdate();
        f->Clear();
        f->GetRoot()->SetBoolOperatorKind(AJoin);
        f->AddItem(f->GetRoot(), AFixture.Columns[0].get(), AKind, AValue, "");
        f->SetActive(true);
        f->EndUpdate();
        return AFixture.Rows();
    };
    for (TcxFilterConditionKind kind : {ckEqual, ckNotEqual, ckLess, ckLessEqual, ckGreater, ckGreaterEqual})
        for (const Variant& value : {Variant(499), Variant(500.0), Variant(0), Variant(-0.0), Variant(-1e308)})
            for (TcxFilterJoinKind join : {jkAnd, jkNotAnd})
                EXPECT_EQ(filter(p.Fast, kind, value, join), filter(p.General, kind, value, join))
                    << "kind " << kind << " value " << VarToStr(value) << " join " << join;
    // By hand: the first two groups and what NOT leaves of them.
    const std::string greater = filter(p.Fast, ckGreater, Variant(499), jkAnd);
    EXPECT_EQ(greater.substr(0, greater.find(" 12 ")), "1 2 5 7 9 10");
    const std::string notGreater = filter(p.Fast, ckGreater, Variant(499), jkNotAnd);
    EXPECT_EQ(notGreater.substr(0, notGreater.find(" 15 ")), "0 3 4 6 8 11 14");
}

// A data source whose records are handles it keeps (not their places): a
// deleted record leaves a gap and an appended one takes a new handle.
class TKeptHandlesSource : public cxdctest::TTableSource {
public:
    explicit TKeptHandlesSource(std::vector<std::vector<Variant>> ARows) : TTableSource(std::move(ARows))
    {
        for (size_t h = 0; h < Rows.size(); ++h) Live.push_back(static_cast<THandle>(h));
    }
    int GetRecordCount() override { return static_cast<int>(Live.size()); }
    THandle GetRecordHandle(int AIndex) override { return Live[static_cast<size_t>(AIndex)]; }
    void DeleteRecord(THandle AHandle) override { Live.erase(std::find(Live.begin(), Live.end(), AHandle)); }
    THandle AppendRecord() override
    {
        Rows.push_back(Appended);
        Live.push_back(static_cast<THandle>(Rows.size() - 1));
        return Live.back();
    }
    std::vector<THandle> Live;
    std::vector<Variant> Appended;
};

// A pass asks the source for the handle each record keeps and for the
// item's index as it stands: after records are deleted or appended and
// items removed or added, the rows are those asked value by value.
TEST(DataFilterNumbers, ProviderValuesFollowHandlesAndItemsBetweenPasses)
{
    const std::vector<std::vector<Variant>> rows = {{1, "abc", 5}, {2, "b", 1}, {3, "xbx", 3}, {4, "q", 7}};
    const std::vector<TcxValueTypeClass> types(3, cxValueTypeClass<TcxIntegerValueType>());
    TKeptHandlesSource fastSource(rows), generalSource(rows);
    fastSource.Appended = generalSource.Appended = {5, "bb", 9};
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.DC.SetCustomDataSource(&fastSource);
    general.DC.SetCustomDataSource(&generalSource);
    auto both = [&](auto AStep) {
        AStep(fast);
        AStep(general);
    };
    const struct {
        TcxFilterConditionKind Kind;
        Variant Value;
    } conditions[] = {{ckGreater, Variant(2)},
                      {ckInList, VarArrayOf({Variant(1), Variant(3), Variant(9)})},
                      {ckLike, Variant("%b%")},
                      {ckNotLike, Variant("%b%")}};
    auto expectSame = [&](const std::string& AStep) {
        for (int column = 0; column < static_cast<int>(fast.Columns.size()); ++column)
            for (const auto& c : conditions)
                for (TcxFilterCriteriaOptions o : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoSoftCompare}})
                    EXPECT_EQ(FilterRows(fast, column, c.Kind, c.Value, o), FilterRows(general, column, c.Kind, c.Value, o))
                        << AStep << ": column " << column << " kind " << c.Kind;
    };
    expectSame("as loaded");
    EXPECT_EQ(FilterRows(fast, 2, ckGreater, Variant(2), {}), "0 2 3");
    // Records 1 and 2 now hold handles 2 and 3.
    both([](auto& f) { f.DC.DeleteRecord(1); });
    expectSame("deleted");
    EXPECT_EQ(FilterRows(fast, 2, ckGreater, Variant(2), {}), "0 1 2");
    both([](auto& f) { f.DC.AppendRecord(); });
    expectSame("appended");
    EXPECT_EQ(FilterRows(fast, 1, ckLike, Variant("%b%"), {}), "0 1 3");
    // The third column's item is now the second: the source hands out texts for it.
    both([](auto& f) {
        f.DC.RemoveItem(f.Columns[0].get());
        f.Columns.erase(f.Columns.begin());
    });
    expectSame("item removed");
    EXPECT_EQ(FilterRows(fast, 1, ckLike, Variant("%b%"), {}), "0 1 3");
    both([](auto& f) { f.AddColumn(cxValueTypeClass<TcxIntegerValueType>()); });
    expectSame("item added");
    EXPECT_EQ(FilterRows(fast, 2, ckGreater, Variant(4), {}), "0 2 3");
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// Values a source hands out by reference take the general path and filter
// as the values they refer to.
TEST(DataFilterNumbers, ProviderValuesByReferenceFilterAsTheirValuesDo)
{
    Variant number(600), text("xabcx"), nan(std::numeric_limits<double>::quiet_NaN());
    cxdctest::TTableSource source({{VarByRef(number)}, {VarByRef(text)}, {VarByRef(nan)}, {600}, {"xabcx"}});
    const std::vector<TcxValueTypeClass> types(1, cxValueTypeClass<TcxIntegerValueType>());
    cxdctest::TFixture fast(types);
    cxdctest::TFixtureOf<TValuesOnlyController> general(types);
    fast.DC.SetCustomDataSource(&source);
    general.DC.SetCustomDataSource(&source);
    const struct {
        TcxFilterConditionKind Kind;
        Variant Value;
    } conditions[] = {{ckGreater, Variant(499)}, {ckInList, VarArrayOf({Variant(600), Variant(7)})},
                      {ckLike, Variant("%abc%")}};
    for (const auto& c : conditions)
        for (TcxFilterCriteriaOptions o : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoSoftCompare}})
            EXPECT_EQ(FilterRows(fast, 0, c.Kind, c.Value, o), FilterRows(general, 0, c.Kind, c.Value, o))
                << "kind " << c.Kind;
    fast.DC.SetCustomDataSource(nullptr);
    general.DC.SetCustomDataSource(nullptr);
}

// ---- a source that keeps its values in place ------------------------------------------

// A data source that keeps each value as a controller's storage does, in a
// slot of its column's value type, and offers them in place; GetValue
// answers with the value the slot holds, as such a source must. It counts
// what it is asked and raises for one record both ways.
class TInPlaceSource : public TAskedSource {
public:
    TInPlaceSource(std::vector<TcxValueTypeClass> ATypes, const std::vector<std::vector<Variant>>& ARows)
        : TAskedSource(ARows), Types(std::move(ATypes))
    {
        for (size_t r = 0; r < Rows.size(); ++r) {
            Rows[r].resize(Types.size(), Null());
            for (size_t c = 0; c < Types.size(); ++c) {
                Slot& slot = Slots.emplace_back(static_cast<size_t>(Types[c]->ValueLength()));
                Variant& value = Rows[r][c];
                if (VarIsNull(value)) continue;
                Types[c]->StoreValue(slot.data(), value);
                slot.push_back(1);   // the value is there
                Types[c]->LoadValue(slot.data(), value);
            }
        }
    }
    ~TInPlaceSource() override
    {
        for (size_t i = 0; i < Slots.size(); ++i)
            if (IsStored(i)) Types[i % Types.size()]->FreeValue(Slots[i].data());
    }
    bool SupportsCompareInfo() override { return Offers; }
    bool GetInfoForCompare(THandle AHandle, int AItemIndex, const uint8_t*& AData) override
    {
        ++InPlaceAsked[static_cast<int>(AHandle)];
        if (static_cast<int>(AHandle) == RaiseAt) {
            if (RaiseOther) throw Exception("stop");
            throw EVariantError("Could not convert variant");
        }
        const size_t i = static_cast<size_t>(AHandle) * Types.size() + static_cast<size_t>(AItemIndex);
        AData = IsStored(i) ? Types[static_cast<size_t>(AItemIndex)]->ResolveBuffer(Slots[i].data()) : nullptr;
        return IsStored(i);
    }
    std::vector<TcxValueTypeClass> Types;
    std::map<int, int> InPlaceAsked;
    bool Offers = true;

private:
    using Slot = std::vector<uint8_t>;
    bool IsStored(size_t AIndex) const
    {
        return Slots[AIndex].size() > static_cast<size_t>(Types[AIndex % Types.size()]->ValueLength());
    }
    std::vector<Slot> Slots;   // by record, then column
};

// The same rows through a source that keeps its values in place (AFast)
// and through one that only hands them out, filtered value by value
// (AGeneral), with each column's value type set on both.
struct TInPlacePair {
    TInPlacePair(const std::vector<TcxValueTypeClass>& ATypes, const std::vector<std::vector<Variant>>& ARows)
        : Source(ATypes, ARows), Plain(Source.Rows), Fast(ATypes), General(ATypes)
    {
        Fast.DC.SetCustomDataSource(&Source);
        General.DC.SetCustomDataSource(&Plain);
    }
    ~TInPlacePair()
    {
        Fast.DC.SetCustomDataSource(nullptr);
        General.DC.SetCustomDataSource(nullptr);
    }
    TInPlaceSource Source;
    TAskedSource Plain;
    cxdctest::TFixture Fast;
    cxdctest::TFixtureOf<TValuesOnlyController> General;
};

// Numbers a source keeps in place are ordered and looked up as they lie,
// under every value type a column may have: only whole numbers of up to 32
// bits and finite doubles are read there, anything else (nulls, NaN,
// infinities, 64-bit numbers, dates, currency, Booleans, variants) is
// asked for and tested as before; the rows are those value by value.
TEST(DataFilterInPlace, NumbersFilterAsTheirValuesDo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TcxValueTypeClass> types = {
        cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxSmallintValueType>(),
        cxValueTypeClass<TcxWordValueType>(),     cxValueTypeClass<TcxFloatValueType>(),
        cxValueTypeClass<TcxLargeIntValueType>(), cxValueTypeClass<TcxCurrencyValueType>(),
        cxValueTypeClass<TcxDateTimeValueType>(), cxValueTypeClass<TcxBooleanValueType>(),
        cxValueTypeClass<TcxVariantValueType>()};
    const std::vector<std::vector<Variant>> rows = {
        {Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null()},
        {-5, -5, 0, -0.5, -5, VarAsType(-5, varCurrency), VarFromDateTime(-5), false, Variant(-5)},
        {0, 0, 1, -0.0, 0, VarAsType(0, varCurrency), VarFromDateTime(0), true, Variant("abc")},
        {499, 499, 499, 499.5, int64_t(1) << 40, VarAsType(499.5, varCurrency), VarFromDateTime(499.5), true,
         Variant(499.5)},
        {500, 500, 500, 500.0, 500, VarAsType(500, varCurrency), VarFromDateTime(500), false, Variant(500)},
        {2147483647, 32767, 65535, 1e300, -(int64_t(1) << 40), VarAsType(1e9, varCurrency), VarFromDateTime(1e5),
         true, Variant(nan)},
        {-2147483647 - 1, -32768, 2, nan, 499, VarAsType(-1e9, varCurrency), VarFromDateTime(1), false, Null()},
        {7, 7, 7, inf, 7, VarAsType(7, varCurrency), VarFromDateTime(7), true, Variant(inf)},
        {8, 8, 8, -inf, 8, VarAsType(8, varCurrency), VarFromDateTime(8), false, Variant(int64_t(1) << 40)},
    };
    TInPlacePair p(types, rows);
    const TcxFilterConditionKind kinds[] = {ckEqual,   ckNotEqual,     ckLess,   ckLessEqual,
                                            ckGreater, ckGreaterEqual, ckInList, ckNotInList};
    const std::vector<Variant> values = {Variant(499),   Variant(499.5), Variant(0),
                                         Variant(-0.0),  Variant(500.0), Variant("500"),
                                         Variant(int64_t(1) << 40), VarAsType(499.5, varCurrency), Variant(-1e308),
                                         Variant(true)};
    const std::vector<Variant> lists = {VarArrayOf({Variant(0), Variant(499.5), Variant(500), Variant(-5)}),
                                        VarArrayOf({Variant(-5), Variant("abc"), Variant(2.5)}),
                                        VarArrayOf({Variant(7), Variant(65535), Variant(-32768), Variant(8)})};
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftNull}, {fcoSoftCompare}};
    for (int column = 0; column < static_cast<int>(types.size()); ++column)
        for (TcxFilterConditionKind kind : kinds)
            for (const Variant& value : kind == ckInList || kind == ckNotInList ? lists : values)
                for (TcxFilterCriteriaOptions o : options)
                    EXPECT_EQ(FilterRows(p.Fast, column, kind, value, o), FilterRows(p.General, column, kind, value, o))
                        << "column " << column << " kind " << kind << " value " << VarToStr(value);
    // By hand, and the plain numbers are not asked for: only the null,
    // NaN and infinite ones are.
    p.Source.Asked.clear();
    p.Source.InPlaceAsked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 0, ckGreater, Variant(499), {fcoIgnoreNull}), "4 5");
    EXPECT_EQ(p.Source.Asked, (std::map<int, int>{{0, 1}}));
    EXPECT_EQ(p.Source.InPlaceAsked.size(), rows.size());
    p.Source.Asked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 3, ckInList, VarArrayOf({Variant(499.5), Variant(-0.5)}), {}), "1 3");
    EXPECT_EQ(p.Source.Asked, (std::map<int, int>{{0, 1}, {6, 1}, {7, 1}, {8, 1}}));
    // A 64-bit column is asked for every value.
    p.Source.Asked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 4, ckLess, Variant(0), {}), "0 1 5");
    EXPECT_EQ(p.Source.Asked.size(), rows.size());
}

// Texts a source keeps in place are searched as stored texts are: awkward
// texts (empty, Chinese, damaged bytes, literals at the edges of 16 bytes)
// and nulls, under LIKE patterns that are a plain search and ones that are
// not, and options that ask the general matcher, give the rows value by
// value gives; wide strings and variants are asked for as before.
TEST(DataFilterInPlace, TextsFilterAsTheirValuesDo)
{
    const std::vector<Variant> texts = {
        "abc",  "xabcx", "ab", "", Null(), "aabab", "ababc", "ABC", "中文abc", "中文", "ab\xC3" "c", "\x80" "abc",
        "a%c",  "a_c",   "%abc%", " abc ", "abcabc", "c", "\xE4\xB8", "ab\xC3\xA4" "c",
        "123456789012abc", "1234567890123abc", "12345678901234abc", "abc12345678901234", "bc123456789012ab",
        "1234567890123456", "ÄBCabc", "äbc", "ABCD", "zabc"};
    std::vector<std::vector<Variant>> rows;
    for (const Variant& text : texts) rows.push_back({text, text, text});
    rows[4][2] = Variant(123);   // a variant column may hold any kind
    const std::vector<TcxValueTypeClass> types = {cxValueTypeClass<TcxStringValueType>(),
                                                  cxValueTypeClass<TcxWideStringValueType>(),
                                                  cxValueTypeClass<TcxVariantValueType>()};
    TInPlacePair p(types, rows);
    const std::vector<TcxFilterCriteriaOptions> options = {
        {}, {fcoIgnoreNull}, {fcoSoftNull}, {fcoIgnoreNull, fcoSoftNull}, {fcoSoftCompare}, {fcoCaseInsensitive}};
    for (char32_t wildcard : {U'%', U'*'}) {
        p.Fast.DC.GetFilter()->SetPercentWildcard(wildcard);
        p.General.DC.GetFilter()->SetPercentWildcard(wildcard);
        const std::vector<Variant> patterns = {
            "%abc%", "%aab%", "%ab%",  "%a%",    "%c%",  "%中文%", "%\xC3%", "%a%c%", "%a_c%", "%%",
            "*abc*", "*a%c*", "%abc",  "abc%",   "abc",  "%ABC%",  "%4abc%", "%34%",  "%bc1%", "a_c",
            "%\xE4\xB8%",     "%äbc",  Variant(""), Variant(123)};
        ExpectLikeFiltersAsValues(p.Fast, p.General, static_cast<int>(types.size()), patterns, options);
    }
    p.Fast.DC.GetFilter()->SetPercentWildcard(U'%');
    // By hand, and only the null and the empty text are asked for.
    p.Source.Asked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 0, ckLike, Variant("%abc%"), {}),
              "0 1 6 8 11 14 15 16 20 21 22 23 26 29");
    EXPECT_EQ(p.Source.Asked, (std::map<int, int>{{3, 1}, {4, 1}}));
    p.Source.Asked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 0, ckLike, Variant("abc%"), {}), "0 16 23");
    EXPECT_EQ(p.Source.Asked, (std::map<int, int>{{3, 1}, {4, 1}}));
    // A wide string column is asked for every value.
    p.Source.Asked.clear();
    EXPECT_EQ(FilterRows(p.Fast, 1, ckLike, Variant("%abc%"), {}), FilterRows(p.Fast, 0, ckLike, Variant("%abc%"), {}));
    EXPECT_EQ(p.Source.Asked.size(), rows.size());
}

// A source that does not offer its values in place, a filter handler (the
// records then go one at a time) and a text condition on a number column
// leave the values to GetValue.
TEST(DataFilterInPlace, OtherCasesAskForValues)
{
    const std::vector<TcxValueTypeClass> types = {cxValueTypeClass<TcxIntegerValueType>(),
                                                  cxValueTypeClass<TcxStringValueType>()};
    TInPlacePair p(types, {{5, "abc"}, {600, "xyz"}, {Null(), "zabcz"}, {7, Null()}});
    auto expectAsked = [&](int AColumn, TcxFilterConditionKind AKind, const Variant& AValue, bool AInPlace) {
        p.Source.Asked.clear();
        p.Source.InPlaceAsked.clear();
        EXPECT_EQ(FilterRows(p.Fast, AColumn, AKind, AValue, {}), FilterRows(p.General, AColumn, AKind, AValue, {}));
        EXPECT_EQ(p.Source.InPlaceAsked.empty(), !AInPlace) << AColumn << " " << AKind;
        if (!AInPlace) { EXPECT_EQ(p.Source.Asked.size(), 4u) << AColumn << " " << AKind; }
    };
    expectAsked(0, ckGreater, Variant(6), true);
    expectAsked(1, ckLike, Variant("%abc%"), true);
    expectAsked(0, ckLike, Variant("%5%"), false);
    expectAsked(1, ckGreater, Variant(6), false);
    p.Source.Offers = false;
    expectAsked(0, ckGreater, Variant(6), false);
    expectAsked(1, ckLike, Variant("%abc%"), false);
    p.Source.Offers = true;
    p.Fast.DC.SetOnFilterRecord([](TcxCustomDataController*, int, bool&) {});
    p.General.DC.SetOnFilterRecord([](TcxCustomDataController*, int, bool&) {});
    expectAsked(0, ckInList, VarArrayOf({Variant(5), Variant(7)}), false);
    expectAsked(1, ckNotLike, Variant("%abc%"), false);
}

// A number and a text a record, for the tests of runs read in place.
std::vector<std::vector<Variant>> InPlaceRunRows(int ACount)
{
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < ACount; ++i)
        rows.push_back({i % 3 == 0 ? Variant(i) : Variant(i + 0.5), Variant("r" + std::to_string(i) + (i % 7 ? "abc" : "x"))});
    return rows;
}

const std::vector<TcxValueTypeClass> InPlaceRunTypes = {cxValueTypeClass<TcxFloatValueType>(),
                                                        cxValueTypeClass<TcxStringValueType>()};

struct TRunCondition {
    int Column;
    TcxFilterConditionKind Kind;
    Variant Value;
};

std::vector<TRunCondition> InPlaceRunConditions()
{
    return {{0, ckGreater, Variant(299)},
            {0, ckInList, VarArrayOf({Variant(0), Variant(300), Variant(511.5), Variant(255), Variant(2.5)})},
            {1, ckLike, Variant("%abc%")},
            {1, ckNotLike, Variant("%5abc%")},
            {1, ckLike, Variant("r2%")}};
}

// Runs of 256 records read in place: nulls, values that are no plain number
// and a source raising (an error about a value or another) just before, at
// and after the ends of the runs give the rows, the error, the rows left
// after it and the reports to the control that value by value gives; no
// record is read in place twice.
TEST(DataFilterInPlace, RunsAndRaisesFilterAsValuesDo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<Variant>> rows = InPlaceRunRows(900);
    const std::pair<int, Variant> others[] = {{0, Null()}, {254, Variant(nan)}, {256, Null()}, {511, Variant(nan)},
                                              {512, Null()}, {767, Variant(-std::numeric_limits<double>::infinity())}};
    for (const auto& [row, value] : others)
        rows[static_cast<size_t>(row)] = {value, VarIsNull(value) ? (row == 256 ? Variant("") : Null()) : Variant("Xabc")};
    const std::vector<TcxValueTypeClass>& types = InPlaceRunTypes;
    const std::vector<TRunCondition> conditions = InPlaceRunConditions();
    const int raises[] = {-1, 0, 254, 255, 256, 511, 512, 767, 899};
    for (const auto& c : conditions)
        for (int raiseAt : raises)
            for (bool other : {false, true})
                for (TcxFilterCriteriaOptions o : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoSoftCompare}}) {
                    TInPlacePair p(types, rows);
                    p.Source.RaiseAt = p.Plain.RaiseAt = raiseAt;
                    p.Source.RaiseOther = p.Plain.RaiseOther = other;
                    const std::string left = FilterRows(p.Fast, c.Column, c.Kind, c.Value, o);
                    EXPECT_EQ(left, FilterRows(p.General, c.Column, c.Kind, c.Value, o))
                        << "kind " << c.Kind << " raise at " << raiseAt << " other " << other;
                    EXPECT_EQ(p.Fast.Rows(), p.General.Rows()) << "kind " << c.Kind << " raise at " << raiseAt;
                    EXPECT_EQ(p.Fast.Events(), p.General.Events()) << "kind " << c.Kind << " raise at " << raiseAt;
                    for (const auto& [record, asked] : p.Source.InPlaceAsked) EXPECT_EQ(asked, 1) << record << " kind " << int(c.Kind) << " at " << raiseAt << " other " << other;
                }
}

// A source that answers runs of records in one call, as one that keeps its
// values in arrays does; it may stop at a record it will not answer so, or
// raise in the middle of a run.
class TRunInPlaceSource : public TInPlaceSource {
public:
    using TInPlaceSource::TInPlaceSource;
    size_t GetInfosForCompare(const THandle* AHandles, size_t ACount, int AItemIndex, const uint8_t** AData,
                              bool* AHas) override
    {
        ++Runs;
        for (size_t i = 0; i < ACount; ++i) {
            if (AHandles[i] == StopAt) return i;
            if (AHandles[i] == ThrowAt) throw Exception("stop");
            AHas[i] = GetInfoForCompare(AHandles[i], AItemIndex, AData[i]);
        }
        return ACount;
    }
    intptr_t StopAt = -1, ThrowAt = -1;
    int Runs = 0;
};

// Runs answered together give the rows, the reports to the control and the
// values asked for by GetValue that value by value gives, where a run stops
// early or raises at the ends of the 256-record runs and in between: only
// the record stopped at, or the rest of a run that raised, is asked for;
// nothing is read in place twice. Numbers, whose read may end early at a
// value that is no plain number, are asked one by one.
TEST(DataFilterInPlace, RunsAnsweredTogetherFilterAsValuesDo)
{
    std::vector<std::vector<Variant>> rows = InPlaceRunRows(600);
    rows[300] = {Null(), Null()};
    const std::vector<TcxValueTypeClass>& types = InPlaceRunTypes;
    for (const TRunCondition& c : InPlaceRunConditions())
        for (int at : {-1, 0, 100, 255, 256, 300, 511, 599})
            for (bool raises : {false, true}) {
                auto fast = std::make_unique<TRunInPlaceSource>(types, rows);
                (raises ? fast->ThrowAt : fast->StopAt) = at;
                TAskedSource plain(fast->Rows);
                cxdctest::TFixture f(types);
                cxdctest::TFixtureOf<TValuesOnlyController> g(types);
                f.DC.SetCustomDataSource(fast.get());
                g.DC.SetCustomDataSource(&plain);
                EXPECT_EQ(FilterRows(f, c.Column, c.Kind, c.Value, {}), FilterRows(g, c.Column, c.Kind, c.Value, {}))
                    << "kind " << c.Kind << " at " << at << " raises " << raises;
                EXPECT_EQ(f.Events(), g.Events()) << "kind " << c.Kind << " at " << at;
                EXPECT_EQ(fast->Runs > 0, c.Column == 1) << "kind " << c.Kind;
                for (const auto& [record, asked] : fast->InPlaceAsked) EXPECT_EQ(asked, 1) << record;
                // What is asked by value: the null record, and the record
                // stopped at, or the records of the call that raised (a run
                // of at most 256 around it), each once.
                const std::map<int, int>& asked = fast->Asked;
                for (const auto& [record, n] : asked) EXPECT_EQ(n, 1) << record;
                EXPECT_EQ(asked.count(300), 1u);
                if (at < 0 || c.Column == 0) {
                    // Numbers are asked one by one: only the null.
                    EXPECT_EQ(asked, (std::map<int, int>{{300, 1}})) << "kind " << c.Kind;
                } else if (!raises) {
                    EXPECT_EQ(asked, (std::map<int, int>{{at, 1}, {300, 1}})) << "kind " << c.Kind << " at " << at;
                } else {
                    // One stretch around the raise, and the null if apart.
                    std::map<int, int> stretch = asked;
                    if (stretch.size() > 1 && !stretch.count(299) && !stretch.count(301)) stretch.erase(300);
                    const int first = stretch.begin()->first, last = stretch.rbegin()->first;
                    EXPECT_TRUE(first <= at && at <= last) << "kind " << c.Kind << " at " << at;
                    EXPECT_LT(last - first, 256) << "kind " << c.Kind;
                    EXPECT_EQ(last - first + 1, static_cast<int>(stretch.size())) << "kind " << c.Kind << " at " << at;
                }
                f.DC.SetCustomDataSource(nullptr);
                g.DC.SetCustomDataSource(nullptr);
            }
}

// A controller whose value of one record raises, asked for it one way or
// the other.
class TRaisingController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    Variant GetFilterDataValue(int ARecord, TcxCustomDataField* AField) override
    {
        if (ARecord == RaiseAt) throw Exception("stop");
        return TcxDataController::GetFilterDataValue(ARecord, AField);
    }
    bool GetFilterDataNumber(int ARecord, TcxCustomDataField* AField, double& ANumber) override
    {
        return ARecord != RaiseAt && TcxDataController::GetFilterDataNumber(ARecord, AField, ANumber);
    }
    void GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, double* ANumbers,
                              bool* AHave) override
    {
        TcxDataController::GetFilterDataNumbers(AField, ARecords, ACount, ANumbers, AHave);
        for (size_t i = 0; i < ACount; ++i)
            if (ARecords[i] == RaiseAt) AHave[i] = false;
    }
    // The record's text is handed over as unknown, so that the record
    // takes the general path too.
    const String* GetFilterDataText(int ARecord, TcxCustomDataField* AField) override
    {
        return ARecord == RaiseAt ? nullptr : TcxDataController::GetFilterDataText(ARecord, AField);
    }
    void GetFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                            const String** ATexts) override
    {
        TcxDataController::GetFilterDataTexts(AField, ARecords, ACount, ATexts);
        for (size_t i = 0; i < ACount; ++i)
            if (ARecords[i] == RaiseAt) ATexts[i] = nullptr;
    }
    // Searched up to that record, which then takes the general path; or,
    // without SearchInPlace, read ahead of the search by the criteria.
    bool SearchFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                               const TcxTextContains& ASearch, bool AAccepts, bool* AResults, size_t& ADecided) override
    {
        if (!SearchInPlace) return false;
        const size_t before = static_cast<size_t>(std::find(ARecords, ARecords + ACount, RaiseAt) - ARecords);
        return TcxDataController::SearchFilterDataTexts(AField, ARecords, before, ASearch, AAccepts, AResults,
                                                        ADecided);
    }
    int RaiseAt = -1;
    bool SearchInPlace = true;
};

// The criteria test runs of records together when nothing else filters;
// the rows, the edited record kept and a raise halfway must be those of
// testing record by record (which a handler that accepts all forces).
TEST(DataFilterPass, RunsOfRecordsFilterAsOneByOne)
{
    const struct {
        int RaiseAt;
        int Edited;
    } cases[] = {{-1, -1}, {0, -1}, {5, -1}, {300, -1}, {599, -1}, {-1, 7}, {-1, 257}, {400, 7}, {257, 257}};
    for (const auto& c : cases) {
        std::string rows[2], raised[2];
        for (int byRecord = 0; byRecord < 2; ++byRecord) {
            cxdctest::TFixtureOf<TRaisingController> f;
            std::vector<std::vector<Variant>> values;
            for (int r = 0; r < 600; ++r) values.push_back({r % 10});
            f.Fill(values);
            if (byRecord) f.DC.SetOnFilterRecord([](TcxCustomDataController*, int, bool&) {});
            FilterRows(f, 0, ckGreater, Variant(6), {});
            if (c.Edited >= 0) {
                f.DC.ChangeFocusedRecordIndex(c.Edited);
                f.DC.Edit();
                f.DC.SetEditValue(0, 1, evsValue);
            }
            // Record 5 now passes (a change of one record tests only that
            // record), and the records are filtered again.
            f.DC.SetValue(5, 0, 9);
            f.DC.RaiseAt = c.RaiseAt;
            raised[byRecord] = cxdctest::ErrorOf([&] { f.DC.Refresh(); });
            rows[byRecord] = f.Rows();
        }
        EXPECT_EQ(raised[0], raised[1]) << c.RaiseAt << " " << c.Edited;
        EXPECT_EQ(rows[0], rows[1]) << c.RaiseAt << " " << c.Edited;
        EXPECT_EQ(raised[0], c.RaiseAt < 0 || c.RaiseAt == c.Edited ? "no error" : "stop") << c.RaiseAt << " " << c.Edited;
        // By hand: the records not reached stay, and the edited record is
        // not tested at all.
        if (c.RaiseAt == 5) { EXPECT_EQ(rows[0].substr(0, 13), "5 6 7 8 9 10 "); }
        if (c.RaiseAt == 300) { EXPECT_NE(rows[0].find(" 289 297 298 299 300 301 "), std::string::npos); }
    }
}

// Stored texts are searched where they are kept; the rows must be those the
// general matcher gives, nulls, empty texts and other kinds included.
TEST(DataFilterTexts, StoredTextsFilterAsTheirValuesDo)
{
    const std::vector<TcxValueTypeClass> types = {cxValueTypeClass<TcxStringValueType>(),
                                                  cxValueTypeClass<TcxWideStringValueType>(),
                                                  cxValueTypeClass<TcxIntegerValueType>()};
    const std::vector<std::vector<Variant>> rows = {
        {Null(), Null(), Null()},       {"", "", 0},           {"abc", "abc", 12},
        {"xABCx", "xABCx", 123},        {"中abc", "中abc", 3}, {"ab", "ab", 5},
        {"ABC", "ABC", 1234},           {"ıabc", "ıabc", 23},
    };
    const std::vector<Variant> patterns = {Variant("%abc%"), Variant("abc%"), Variant("%abc"), Variant("%a_c%"),
                                           Variant("abc"),   Variant("%23%"), Variant("%"),    Variant("%IAB%")};
    const std::vector<TcxFilterCriteriaOptions> options = {{}, {fcoCaseInsensitive}, {fcoIgnoreNull, fcoSoftNull}};
    TStoredThreeWays ways(types, rows);
    cxdctest::TFixture& fast = ways.Fast;
    cxdctest::TFixtureOf<TReadAheadController>& ahead = ways.Ahead;
    cxdctest::TFixtureOf<TValuesOnlyController>& general = ways.General;
    ExpectLikeFiltersAsValues(fast, general, static_cast<int>(types.size()), patterns, options);
    ExpectLikeFiltersAsValues(ahead, general, static_cast<int>(types.size()), patterns, options);
    // By hand: case counts unless the criteria say otherwise.
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {}), "2 4 7");
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {fcoCaseInsensitive}), "2 3 4 6 7");
    EXPECT_EQ(FilterRows(fast, 0, ckNotLike, Variant("abc%"), {fcoIgnoreNull, fcoSoftNull}), "3 4 5 6 7");
}

// A short text is searched 16 bytes at a time inside its String, a longer
// one byte by byte: texts on both sides of that edge, literals at either
// end, as long as the text and one byte longer, and texts an edit left
// shorter (their old bytes stay behind the new end and must never match)
// give the rows made values give.
TEST(DataFilterTexts, ShortAndLongStoredTextsFilterAsTheirValuesDo)
{
    std::vector<std::vector<Variant>> rows;
    for (size_t length : {1, 2, 3, 14, 15, 16, 17, 31, 33}) {
        rows.push_back({String(length - 1, 'x') + "b"});
        rows.push_back({"a" + String(length - 1, 'x')});
        rows.push_back({String(length, 'a')});
        rows.push_back({String(length / 2, 'x') + "ab" + String(length / 2, 'y')});
    }
    for (const char* text : {"中中中中中", "中中中中中x", "x中中中中中", "ab\xE4" "abc", "\xE4\xE4\xE4"})
        rows.push_back({text});
    // Edited to shorter texts afterwards: the old ones first.
    const std::vector<std::pair<const char*, const char*>> shortened = {
        {"yyyyyyyyabcabc", "yy"},    {"yyyyyyyyabcabc", "yyyyyyyyab"}, {"xxxxxxxxxxxxxab", "xxxxxxxxxxxxa"},
        {"aaaaaaaaaaaaaaa", "aaaa"}, {"xxxxxxxxxxxxxxxxxxabc", "xab"},  {"ab", "a"}};
    const size_t firstEdited = rows.size();
    for (const auto& edit : shortened) rows.push_back({edit.first});
    const std::vector<Variant> patterns = {
        Variant("%a%"),   Variant("%b%"),   Variant("%ab%"),  Variant("%ba%"),     Variant("%xb%"), Variant("%abc%"),
        Variant("%bc%"),  Variant("%y%"),   Variant("%中%"),  Variant("%中x%"),    Variant("%\xE4%"),
        Variant("%" + String(14, 'x') + "b%"), Variant("%" + String(15, 'x') + "b%"),
        Variant("%" + String(15, 'a') + "%"),  Variant("%" + String(16, 'a') + "%"),
        Variant("%a" + String(15, 'x') + "%")};
    const std::vector<TcxValueTypeClass> types = {cxValueTypeClass<TcxStringValueType>()};
    TStoredThreeWays ways(types, rows);
    cxdctest::TFixture& fast = ways.Fast;
    cxdctest::TFixtureOf<TReadAheadController>& ahead = ways.Ahead;
    cxdctest::TFixtureOf<TValuesOnlyController>& general = ways.General;
    for (size_t i = 0; i < shortened.size(); ++i)
        for (TcxCustomDataController* c :
             std::initializer_list<TcxCustomDataController*>{&fast.DC, &ahead.DC, &general.DC})
            c->SetValue(static_cast<int>(firstEdited + i), 0, Variant(shortened[i].second));
    ExpectLikeFiltersAsValues(fast, general, 1, patterns, {{}, {fcoCaseInsensitive}});
    ExpectLikeFiltersAsValues(ahead, general, 1, patterns, {{}, {fcoCaseInsensitive}});
    // By hand: an old "abc" behind a shortened text's end is not found.
    EXPECT_EQ(FilterRows(fast, 0, ckLike, Variant("%abc%"), {}), "39");
}

// Texts are read some records ahead of their search; the rows, the edited
// record kept and a raise at any place of those reads (their edges among
// them) must be those of testing record by record, and of made values.
TEST(DataFilterTexts, RunsOfStoredTextsFilterAsOneByOne)
{
    const char* kinds[] = {"xabcx", "ab", "abc", "", "中abc", "ABC", "aabab", nullptr, "ıabc", "x\xE4" "abc"};
    std::vector<std::vector<Variant>> values;
    for (int r = 0; r < 600; ++r) {
        const char* text = kinds[(r * 7 + r / 10) % 10];
        values.push_back({text ? Variant(String(text) + std::to_string(r % 3)) : Null()});
    }
    const struct {
        int RaiseAt;
        int Edited;
    } cases[] = {{-1, -1}, {0, -1}, {31, -1}, {32, -1}, {63, -1}, {64, -1}, {255, -1}, {256, -1}, {300, -1},
                 {599, -1}, {-1, 31}, {-1, 32}, {-1, 257}, {400, 33}, {257, 257}};
    const struct {
        TcxFilterConditionKind Kind;
        const char* Pattern;
        TcxFilterCriteriaOptions Options;
    } filters[] = {{ckLike, "%abc%", {}},
                   {ckNotLike, "%abc%", {}},
                   {ckLike, "%abc%", {fcoCaseInsensitive}},
                   {ckLike, "%ab_%", {}},
                   {ckNotLike, "x%", {fcoIgnoreNull, fcoSoftNull}}};
    const std::vector<TcxValueTypeClass> types = {cxValueTypeClass<TcxStringValueType>()};
    for (const auto& filter : filters)
        for (const auto& c : cases) {
            const std::string trace = std::string(filter.Pattern) + " kind " + std::to_string(filter.Kind) + " raise " +
                                      std::to_string(c.RaiseAt) + " edited " + std::to_string(c.Edited);
            std::string rows[4], raised[4];
            bool edited = false;
            for (int way = 0; way < 4; ++way) {
                // 0: in runs, searched as read; 1: record by record (a
                // handler that accepts all forces it); 2: made values; 3: in
                // runs, read ahead of the search.
                cxdctest::TFixtureOf<TRaisingController> runs(types);
                runs.DC.SearchInPlace = way != 3;
                cxdctest::TFixtureOf<TValuesOnlyController> made(types);
                auto run = [&](auto& AFixture) {
                    AFixture.Fill(values);
                    if (way == 1) AFixture.DC.SetOnFilterRecord([](TcxCustomDataController*, int, bool&) {});
                    FilterRows(AFixture, 0, filter.Kind, Variant(filter.Pattern), filter.Options);
                    // A record the filter let through is edited.
                    edited = c.Edited >= 0 && AFixture.DC.GetRowIndexByRecordIndex(c.Edited, false) >= 0;
                    if (edited) {
                        AFixture.DC.ChangeFocusedRecordIndex(c.Edited);
                        AFixture.DC.Edit();
                        AFixture.DC.SetEditValue(0, Variant("edited"), evsValue);
                    }
                };
                if (way != 2) {
                    run(runs);
                    // Another text for a record filtered out (a change of one
                    // record tests only that record), then the records are
                    // filtered again, with one of them raising.
                    runs.DC.SetValue(599, 0, Variant("abc"));
                    runs.DC.RaiseAt = c.RaiseAt;
                    raised[way] = cxdctest::ErrorOf([&] { runs.DC.Refresh(); });
                    rows[way] = runs.Rows();
                } else {
                    run(made);
                    made.DC.SetValue(599, 0, Variant("abc"));
                    raised[way] = cxdctest::ErrorOf([&] { made.DC.Refresh(); });
                    rows[way] = made.Rows();
                }
            }
            EXPECT_EQ(raised[0], raised[1]) << trace;
            EXPECT_EQ(rows[0], rows[1]) << trace;
            EXPECT_EQ(raised[3], raised[1]) << trace;
            EXPECT_EQ(rows[3], rows[1]) << trace;
            // By hand: the edited record is not tested at all.
            EXPECT_EQ(raised[0], c.RaiseAt < 0 || (edited && c.RaiseAt == c.Edited) ? "no error" : "stop") << trace;
            if (c.RaiseAt < 0) { EXPECT_EQ(rows[0], rows[2]) << trace; }
        }
}

}  // namespace

namespace {

// The filter pass keeps records in place as it goes; a handler that raises
// halfway leaves the records it did not reach, and no record twice.
TEST(DataFilterPass, ARaisingHandlerLeavesEveryRecordOnce)
{
    struct {
        int RaiseAt;
        const char* Rows;
    } cases[] = {
        {-1, "1 3 5 7 9"},
        {5, "1 3 5 6 7 8 9"},
        {0, "0 1 2 3 4 5 6 7 8 9"},
        {9, "1 3 5 7 9"},
    };
    for (const auto& c : cases) {
        TFixture f;
        f.Fill({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}});
        const std::string raised = cxdctest::ErrorOf([&] {
            f.DC.SetOnFilterRecord([&](TcxCustomDataController*, int ARecord, bool& AAccept) {
                if (ARecord == c.RaiseAt) throw Exception("stop");
                AAccept = ARecord % 2 == 1;
            });
        });
        EXPECT_EQ(raised, c.RaiseAt < 0 ? "no error" : "stop") << c.RaiseAt;
        EXPECT_EQ(f.Rows(), c.Rows) << c.RaiseAt;
    }
}

}  // namespace

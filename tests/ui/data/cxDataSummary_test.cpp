#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/rtl/SysUtils.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::TFixture;

String Shown(const Variant& V) { return VarIsNull(V) ? String("null") : VarIsEmpty(V) ? String("unassigned") : VarToStr(V); }

struct TNullCase {
    std::vector<Variant> Column;
    bool NullIgnore;
    const char* Expected;   // sum min max count average
};

class SummaryNulls : public ::testing::TestWithParam<TNullCase> {};

TEST_P(SummaryNulls, EachKindOverNulls)
{
    const TNullCase& c = GetParam();
    TFixture f({cxValueTypeClass<TcxFloatValueType>()});
    std::vector<std::vector<Variant>> rows;
    for (const Variant& v : c.Column) rows.push_back({v});
    f.Fill(rows);
    TcxDataSummary* s = f.DC.GetSummary();
    if (c.NullIgnore) s->SetOptions(s->GetOptions() + soNullIgnore);
    for (TcxSummaryKind kind : {skSum, skMin, skMax, skCount, skAverage})
        s->GetFooterSummaryItems()->Add(f.Columns[0].get(), spFooter, kind);
    std::string got;
    for (int i = 0; i < 5; ++i) got += (got.empty() ? "" : " ") + Shown(s->GetFooterSummaryValue(i));
    EXPECT_EQ(got, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryNulls,
                         ::testing::Values(TNullCase{{Null(), 2.0, Null(), 4.0}, false, "6 2 4 4 1.5"},
                                           TNullCase{{Null(), 2.0, Null(), 4.0}, true, "6 2 4 2 3"},
                                           TNullCase{{Null(), Null(), Null()}, false, "0 null null 3 0"},
                                           TNullCase{{Null(), Null(), Null()}, true, "null null null 0 null"},
                                           TNullCase{{}, false, "null null null 0 null"}));

// Numbers kept as doubles are summed straight from the records: footers and
// group footers must hold what summing their values one by one holds (a
// handler of the items sees every value, so it keeps to that path), the
// same type too, for every kind, with nulls first, last and throughout.
TEST(DataSummary, DoublesSumAsTheirValuesDo)
{
    const double nan = std::nan("");
    const struct {
        const char* Name;
        std::vector<Variant> Column;
    } cases[] = {
        {"nulls first and between", {Null(), 0.1, 0.2, Null(), -0.3}},
        {"a null last", {2.5, -1e300, 1e300, Null()}},
        {"only nulls", {Null(), Null()}},
        {"signed zeros", {-0.0, 0.0, -0.0}},
        {"a NaN among numbers", {1.0, nan, -4.0}},
        {"none", {}},
    };
    const TcxSummaryKind kinds[] = {skSum, skMin, skMax, skCount, skAverage, skNone};
    auto summed = [&](const std::vector<Variant>& AColumn, bool ANullIgnore, bool AOneByOne) {
        // Beside the numbers, a grouping column and texts (every third
        // missing), which only their count reads.
        TFixture f({cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
                    cxValueTypeClass<TcxStringValueType>()});
        std::vector<std::vector<Variant>> rows;
        for (size_t i = 0; i < AColumn.size(); ++i)
            rows.push_back({AColumn[i], Variant(int(i % 2)), i % 3 ? Variant("文") : Null()});
        f.Fill(rows);
        TcxDataSummary* s = f.DC.GetSummary();
        if (ANullIgnore) s->SetOptions(s->GetOptions() + soNullIgnore);
        for (TcxDataSummaryItems* items : std::initializer_list<TcxDataSummaryItems*>{s->GetFooterSummaryItems(), s->GetDefaultGroupSummaryItems()}) {
            const TcxSummaryPosition place = items == s->GetFooterSummaryItems() ? spFooter : spGroup;
            for (TcxSummaryKind kind : kinds) items->Add(f.Columns[0].get(), place, kind);
            items->Add(f.Columns[2].get(), place, skCount);
            if (AOneByOne) items->OnSummary = [](TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments&) {};
        }
        f.DC.GetGroups()->ChangeGrouping(1, 0);
        std::vector<Variant> values;
        for (int i = 0; i <= static_cast<int>(std::size(kinds)); ++i) values.push_back(s->GetFooterSummaryValue(i));
        for (int row = 0; row < f.DC.GetRowCount(); ++row)
            if (f.DC.GetRowInfo(row).Level == 0) values.push_back(f.DC.GetInfo()->Groups.Groups(f.DC.GetInfo()->Groups.GroupIndexOfRow(row, 0)).SummaryValues);
        return values;
    };
    auto same = [](const Variant& A, const Variant& B) {
        if (VarIsArray(A) || VarIsArray(B)) return CompareVariants(A, B) == 0 && VarType(A) == VarType(B);
        if (VarType(A) != VarType(B)) return false;
        if (VarType(A) != varDouble) return CompareVariants(A, B) == 0;
        const double a = A.AsDouble(), b = B.AsDouble();
        return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
    };
    for (const auto& c : cases)
        for (const bool nullIgnore : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (nullIgnore ? ", nulls ignored" : ""));
            const std::vector<Variant> direct = summed(c.Column, nullIgnore, false), oneByOne = summed(c.Column, nullIgnore, true);
            ASSERT_EQ(direct.size(), oneByOne.size());
            for (size_t i = 0; i < direct.size(); ++i) {
                EXPECT_TRUE(same(direct[i], oneByOne[i])) << i << ": " << Shown(direct[i]) << " / " << Shown(oneByOne[i]);
                if (VarIsArray(direct[i]) && VarIsArray(oneByOne[i]))
                    for (int k = 0; k <= VarArrayHighBound(direct[i], 1); ++k)
                        EXPECT_TRUE(same(VarArrayGet(direct[i], {k}), VarArrayGet(oneByOne[i], {k}))) << i << " " << k;
            }
        }
    // By hand: the sum is taken in the records' order, (0.1 + 0.2) - 0.3,
    // not 0.1 + (0.2 - 0.3); the average divides it by all five records,
    // the nulls among them, unless nulls are ignored.
    const std::vector<Variant> footer = summed(cases[0].Column, false, false);
    EXPECT_EQ(footer[0].AsDouble(), (0.1 + 0.2) + -0.3);
    EXPECT_NE(footer[0].AsDouble(), 0.1 + (0.2 + -0.3));
    EXPECT_EQ(footer[1].AsDouble(), -0.3);
    EXPECT_EQ(footer[2].AsDouble(), 0.2);
    EXPECT_EQ(footer[3].AsInteger(), 5);
    EXPECT_EQ(footer[4].AsDouble(), ((0.1 + 0.2) + -0.3) / 5);
    EXPECT_EQ(summed(cases[0].Column, true, false)[3].AsInteger(), 3);
    // Texts counted: five records, the first and the fourth without one.
    EXPECT_EQ(footer[6].AsInteger(), 5);
    EXPECT_EQ(summed(cases[0].Column, true, false)[6].AsInteger(), 3);
    // Only nulls: a sum of none is a whole zero, a minimum none at all.
    const std::vector<Variant> nulls = summed(cases[2].Column, false, false);
    EXPECT_EQ(VarType(nulls[0]), varInteger);
    EXPECT_TRUE(VarIsNull(nulls[1]));
}

TEST(DataSummary, DefaultFormatsByKindValueAndPlace)
{
    TFixture f({cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
                cxValueTypeClass<TcxDateTimeValueType>(), cxValueTypeClass<TcxCurrencyValueType>()});
    const double day = 45000;   // 2023-03-15
    f.Fill({{1.0, 1, VarFromDateTime(day), Variant(Currency::FromDouble(2.5))},
            {2.0, 1, VarFromDateTime(day + 2), Variant(Currency::FromDouble(1.25))},
            {-6.0, 2, VarFromDateTime(day + 0.5), Variant(Currency::FromDouble(1))}});
    TcxDataSummary* s = f.DC.GetSummary();
    TcxDataSummaryItems* footer = s->GetFooterSummaryItems();
    footer->Add(f.Columns[0].get(), spFooter, skSum);
    footer->Add(f.Columns[0].get(), spFooter, skAverage);
    footer->Add(f.Columns[0].get(), spFooter, skCount);
    footer->Add(f.Columns[2].get(), spFooter, skMin);
    footer->Add(f.Columns[2].get(), spFooter, skAverage);
    footer->Add(f.Columns[3].get(), spFooter, skSum);
    footer->Add(f.Columns[0].get(), spFooter, skMax, "Max 0.0m");
    const String money = FormatFloat(CurrencyDisplayFormat(), 4.75);
    std::vector<String> expected{"-3.00", "AVG=-1.00", "3", "MIN=" + DateToStr(day),
                                 "AVG=" + DateTimeToStr(day + 2.5 / 3), money, "Max 2.0m"};
    for (int i = 0; i < footer->Count(); ++i) EXPECT_EQ(s->GetFooterSummaryDisplayText(i), expected[static_cast<size_t>(i)]) << i;
    // Outside the values: empty text.
    EXPECT_EQ(s->GetFooterSummaryDisplayText(9), "");

    TcxDataSummaryItems* group = s->GetDefaultGroupSummaryItems();
    group->Add(f.Columns[0].get(), spGroup, skSum);
    group->Add(nullptr, spGroup, skCount);
    f.DC.GetGroups()->ChangeGrouping(1, 0);
    EXPECT_EQ(s->GetGroupSummaryDisplayText(0), "(SUM=3.00, COUNT=2)");
    EXPECT_EQ(s->GetGroupSummaryDisplayText(1), "(SUM=-6.00, COUNT=1)");
}

// The texts around a group row's summaries change what shows, not the
// values: each setter redraws at once, and only when the text changes.
TEST(DataSummary, GroupTextsRedrawTheGroupRows)
{
    TFixture f({cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1.0, 1}, {2.0, 1}, {-6.0, 2}});
    TcxDataSummary* s = f.DC.GetSummary();
    TcxDataGroupSummaryItems* group = s->GetDefaultGroupSummaryItems();
    f.DC.GetGroups()->ChangeGrouping(1, 0);
    f.Events();
    // No items: nothing shows, so nothing is redrawn.
    group->SetBeginText("<");
    EXPECT_EQ(f.Events(), "");
    group->Add(f.Columns[0].get(), spGroup, skSum);
    group->Add(nullptr, spGroup, skCount);
    f.Events();
    const struct {
        void (TcxDataGroupSummaryItems::*Set)(const String&);
        String Value;
        String Shown;
    } cases[] = {
        {&TcxDataGroupSummaryItems::SetBeginText, "【", "【SUM=3.00, COUNT=2)"},
        {&TcxDataGroupSummaryItems::SetEndText, "】", "【SUM=3.00, COUNT=2】"},
        {&TcxDataGroupSummaryItems::SetSeparator, "；", "【SUM=3.00； COUNT=2】"},
        {&TcxDataGroupSummaryItems::SetBeginText, "", "SUM=3.00； COUNT=2】"},
    };
    for (const auto& c : cases) {
        (group->*c.Set)(c.Value);
        EXPECT_EQ(f.Events(), "Layout") << c.Value;
        EXPECT_EQ(s->GetGroupSummaryDisplayText(0), c.Shown) << c.Value;
        (group->*c.Set)(c.Value);
        EXPECT_EQ(f.Events(), "") << "unchanged " << c.Value;
    }
}

TEST(DataSummary, FooterCountWithoutFieldCountsTheVisibleRecords)
{
    TFixture f;
    f.Fill({{1}, {Null()}, {3}, {4}});
    TcxDataSummary* s = f.DC.GetSummary();
    s->SetOptions(s->GetOptions() + soNullIgnore);
    s->GetFooterSummaryItems()->Add(nullptr, spFooter, skCount);
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "4");
    f.DC.SetOnFilterRecord([](TcxCustomDataController*, int r, bool& accept) { accept = r != 0; });
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "3");
}

TEST(DataSummary, SelectedRecordsOnlyFollowTheSelection)
{
    TFixture f;
    f.Fill({{1}, {2}, {4}, {8}});
    TcxDataSummary* s = f.DC.GetSummary();
    s->SetOptions(s->GetOptions() + soSelectedRecords);
    s->GetFooterSummaryItems()->Add(f.Columns[0].get(), spFooter, skSum);
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "null");
    f.DC.ChangeFocusedRowIndex(2);   // single selection: the focused record
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "4");
    f.DC.SetMultiSelect(true);
    f.DC.ChangeRowSelection(0, true);
    f.DC.ChangeRowSelection(3, true);
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "13");
    f.DC.ChangeRowSelection(2, false);
    EXPECT_EQ(Shown(s->GetFooterSummaryValue(0)), "9");
}

TEST(DataSummary, FormatRedrawsKindRecalculates)
{
    TFixture f;
    f.Fill({{1}, {2}});
    TcxDataSummaryItem* item = f.DC.GetSummary()->GetFooterSummaryItems()->Add(f.Columns[0].get(), spFooter, skSum);
    f.Events();
    item->SetFormat("0");
    EXPECT_EQ(f.Events(), "Layout");
    item->SetKind(skMax);
    EXPECT_EQ(Shown(f.DC.GetSummary()->GetFooterSummaryValue(0)), "2");
    f.DC.GetSummary()->GetFooterSummaryItems()->SetDataItemKind(0, spFooter, skNone);
    EXPECT_EQ(f.DC.GetSummary()->GetFooterSummaryItems()->Count(), 1);   // keeps its format
    item->SetFormat("");
    f.DC.GetSummary()->GetFooterSummaryItems()->SetDataItemKind(0, spFooter, skNone);
    EXPECT_EQ(f.DC.GetSummary()->GetFooterSummaryItems()->Count(), 0);
}

// A data item's summary at a position is made by the first kind or format
// set, read back by position only, and goes once both are back to none.
TEST(DataSummary, DataItemKindAndFormatByPosition)
{
    TFixture f;
    f.Fill({{1}, {2}});
    TcxDataSummaryItems* items = f.DC.GetSummary()->GetDefaultGroupSummaryItems();
    EXPECT_EQ(items->GetDataItemKind(0, spGroup), skNone);
    EXPECT_EQ(items->GetDataItemFormat(0, spGroup), "");
    items->SetDataItemFormat(0, spGroup, "n=0");
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->GetDataItemKind(0, spGroup), skNone);
    EXPECT_EQ(items->GetDataItemFormat(0, spGroup), "n=0");
    // The other position of the same data item has nothing.
    EXPECT_EQ(items->GetDataItemFormat(0, spFooter), "");
    items->SetDataItemKind(0, spGroup, skCount);
    EXPECT_EQ(items->Count(), 1);   // the same item, not a second
    EXPECT_EQ(items->GetDataItemKind(0, spGroup), skCount);
    items->SetDataItemFormat(0, spGroup, "");
    EXPECT_EQ(items->Count(), 1);   // still has its kind
    items->SetDataItemKind(0, spGroup, skNone);
    EXPECT_EQ(items->Count(), 0);
    items->SetDataItemFormat(0, spGroup, "");   // nothing to make
    EXPECT_EQ(items->Count(), 0);
}

// A grouping item linked to a summary group shows that group's items; the
// other levels keep the default items. Linking the item to another summary
// group takes it out of the first.
TEST(DataSummaryGroups, ALinkedGroupingItemShowsItsGroupsItems)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
                cxValueTypeClass<TcxFloatValueType>()});
    f.Fill({{1, 1, 2.0}, {1, 2, 3.0}, {2, 1, 4.0}, {1, 1, 1.0}});
    TcxDataSummary* s = f.DC.GetSummary();
    s->GetDefaultGroupSummaryItems()->Add(nullptr, spGroup, skCount);
    TcxDataSummaryGroup* byHole = s->GetSummaryGroups()->Add();
    byHole->GetSummaryItems()->Add(f.Columns[2].get(), spGroup, skSum);
    byHole->GetLinks()->Add(f.Columns[0].get());
    TcxDataSummaryGroup* other = s->GetSummaryGroups()->Add();
    other->GetSummaryItems()->Add(f.Columns[2].get(), spGroup, skMax);
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeGrouping(1, 1);
    f.DC.GetGroups()->FullExpand();
    EXPECT_EQ(f.Rows(), "g0:0 g1:0 0 3 g1:1 1 g0:2 g1:2 2");
    auto texts = [&] {
        std::string t;
        for (int row : {0, 1, 4, 6}) t += (t.empty() ? "" : " | ") + s->GetGroupSummaryDisplayText(row);
        return t;
    };
    EXPECT_EQ(texts(), "(SUM=6.00) | (COUNT=2) | (COUNT=1) | (SUM=4.00)");
    EXPECT_EQ(s->GetSummaryGroups()->GroupOfItemLink(f.Columns[0].get()), byHole);
    // The second level's item joins the other group; the first level's moves there too.
    other->GetLinks()->Add(f.Columns[1].get());
    EXPECT_EQ(texts(), "(SUM=6.00) | (MAX=2.00) | (MAX=3.00) | (SUM=4.00)");
    other->GetLinks()->Add(f.Columns[0].get());
    EXPECT_EQ(byHole->GetLinks()->Items(0)->GetItemLink(), nullptr);
    EXPECT_EQ(s->GetSummaryGroups()->GroupOfItemLink(f.Columns[0].get()), other);
    EXPECT_EQ(texts(), "(MAX=3.00) | (MAX=2.00) | (MAX=3.00) | (MAX=4.00)");
    // A removed column leaves every group and link.
    f.DC.RemoveItem(f.Columns[1].get());
    EXPECT_EQ(other->GetLinks()->IndexOfItemLink(f.Columns[1].get()), -1);
    EXPECT_EQ(other->GetLinks()->Items(0)->GetField(), nullptr);
    s->GetSummaryGroups()->Delete(1);
    EXPECT_EQ(s->GetGroupSummaryDisplayText(0), "(COUNT=3)");
}

// Assigning a summary copies the summary groups with their items and links.
TEST(DataSummaryGroups, AssignCopiesGroupsItemsAndLinks)
{
    TFixture from({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>()});
    TFixture to({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>()});
    TcxDataSummaryGroup* g = from.DC.GetSummary()->GetSummaryGroups()->Add();
    g->GetSummaryItems()->Add(from.Columns[1].get(), spGroup, skAverage, "0.0");
    g->GetLinks()->Add(from.Columns[0].get());
    to.DC.GetSummary()->Assign(from.DC.GetSummary());
    to.Fill({{1, 1.0}, {1, 2.0}, {2, 5.0}});
    to.DC.GetGroups()->ChangeGrouping(0, 0);
    TcxDataSummaryGroups* groups = to.DC.GetSummary()->GetSummaryGroups();
    ASSERT_EQ(groups->Count(), 1);
    EXPECT_EQ(groups->GroupOfItemLink(to.Columns[0].get()), groups->Items(0));
    EXPECT_EQ(to.DC.GetSummary()->GetGroupSummaryDisplayText(0), "(1.5)");
}

// Groups of one level ordered by a group summary: groups a b c d e whose
// first records are 0 1 2 4 6, with sums 6 3 3 7 0 (a leading null starts
// a sum at 0), counts 2 2 1 1 1 and maxima 5 2 3 7 null.
class SummarySortedGroups : public ::testing::Test {
public:
    SummarySortedGroups()
        : F({cxValueTypeClass<TcxStringValueType>(), cxValueTypeClass<TcxIntegerValueType>()})
    {
        F.Fill({{"a", 5}, {"b", 1}, {"c", 3}, {"a", 1}, {"d", 7}, {"b", 2}, {"e", Null()}});
        TcxDataSummaryItems* items = F.DC.GetSummary()->GetDefaultGroupSummaryItems();
        Count = items->Add(nullptr, spGroup, skCount);
        Sum = items->Add(F.Columns[1].get(), spGroup, skSum);
        Max = items->Add(F.Columns[1].get(), spGroup, skMax);
        F.DC.GetGroups()->ChangeGrouping(0, 0);
    }
    cxdctest::TFixtureOf<TcxDataController> F;
    TcxDataSummaryItem* Count;
    TcxDataSummaryItem* Sum;
    TcxDataSummaryItem* Max;
};

// Each order is taken from the groups' value order, whatever order came
// before: equal summaries keep the value order in both directions, and a
// null summary comes first ascending and last descending.
TEST_F(SummarySortedGroups, AscendingDescendingAndTies)
{
    EXPECT_EQ(F.Rows(), "g0:0 g0:1 g0:2 g0:4 g0:6");
    EXPECT_FALSE(F.DC.IsSortByGroupSummary());
    const struct {
        TcxDataSummaryItem* SummarySortedGroups::*Item;
        TcxDataSortOrder Order;
        const char* Rows;
    } cases[] = {
        {&SummarySortedGroups::Sum, soDescending, "g0:4 g0:0 g0:1 g0:2 g0:6"},   // d a b c e
        {&SummarySortedGroups::Count, soAscending, "g0:2 g0:4 g0:6 g0:0 g0:1"},  // c d e a b
        {&SummarySortedGroups::Sum, soAscending, "g0:6 g0:1 g0:2 g0:0 g0:4"},    // e b c a d
        {&SummarySortedGroups::Count, soDescending, "g0:0 g0:1 g0:2 g0:4 g0:6"}, // a b c d e
        {&SummarySortedGroups::Max, soDescending, "g0:4 g0:0 g0:2 g0:1 g0:6"},   // d a c b e
        {&SummarySortedGroups::Max, soAscending, "g0:6 g0:1 g0:2 g0:0 g0:4"},    // e b c a d
        {&SummarySortedGroups::Count, soNone, "g0:2 g0:4 g0:6 g0:0 g0:1"},       // as ascending
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rows);
        F.DC.SetSortByGroupSummary(this->*c.Item, c.Order);
        EXPECT_TRUE(F.DC.IsSortByGroupSummary());
        EXPECT_EQ(F.DC.GetSortByGroupSummaryItem(), this->*c.Item);
        EXPECT_EQ(F.Rows(), c.Rows);
    }
    F.DC.SetSortByGroupSummary(nullptr, soNone);
    EXPECT_FALSE(F.DC.IsSortByGroupSummary());
    EXPECT_EQ(F.Rows(), "g0:0 g0:1 g0:2 g0:4 g0:6");
}

// The order follows the values: a changed value sorts the groups again, and
// the focused record keeps the focus at its new row.
TEST_F(SummarySortedGroups, FollowsChangedValuesAndKeepsTheFocusedRecord)
{
    F.DC.GetGroups()->FullExpand();
    F.DC.ChangeFocusedRecordIndex(3);
    F.DC.SetSortByGroupSummary(Sum, soAscending);
    // e(6) b(1 5) c(2) a(0 3) d(4)
    EXPECT_EQ(F.Rows(), "g0:6 6 g0:1 1 5 g0:2 2 g0:0 0 3 g0:4 4");
    EXPECT_EQ(F.DC.GetFocusedRecordIndex(), 3);
    EXPECT_EQ(F.DC.GetFocusedRowIndex(), 9);
    F.DC.SetValue(4, 1, 0);   // d's sum becomes 0, as e's: by value d comes first
    EXPECT_EQ(F.Rows(), "g0:4 4 g0:6 6 g0:1 1 5 g0:2 2 g0:0 0 3");
    EXPECT_EQ(F.DC.GetFocusedRecordIndex(), 3);
    EXPECT_EQ(F.DC.GetFocusedRowIndex(), 11);
}

// A summary item removed while it orders the groups puts them back in value
// order; one removed before it leaves the order on the same item.
TEST_F(SummarySortedGroups, RemovedSummaryItems)
{
    TcxDataSummaryItems* items = F.DC.GetSummary()->GetDefaultGroupSummaryItems();
    F.DC.SetSortByGroupSummary(Sum, soDescending);
    items->Delete(items->IndexOf(Count));   // Sum is now the first item
    EXPECT_EQ(F.DC.GetSortByGroupSummaryItem(), Sum);
    EXPECT_EQ(F.Rows(), "g0:4 g0:0 g0:1 g0:2 g0:6");
    items->Delete(items->IndexOf(Sum));
    EXPECT_FALSE(F.DC.IsSortByGroupSummary());
    EXPECT_EQ(F.Rows(), "g0:0 g0:1 g0:2 g0:4 g0:6");
    // Two levels are not ordered by a summary: the groups keep their values'
    // order (a's first record is now 3, whose value 1 sorts before 5).
    F.DC.SetSortByGroupSummary(Max, soDescending);
    EXPECT_EQ(F.Rows(), "g0:4 g0:0 g0:2 g0:1 g0:6");
    F.DC.GetGroups()->ChangeGrouping(1, 1);
    EXPECT_EQ(F.Rows(), "g0:3 g0:1 g0:2 g0:4 g0:6");
}

}  // namespace

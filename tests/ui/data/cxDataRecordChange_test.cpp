#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/SysUtils.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxVariants.h"

// A namespace of its own: the test files of the folder compile together.
namespace recordchangetest {

// Counts the values read through the controller: summing the footer over
// every row reads each row's values, moving one record reads a few.
class TCountingController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    Variant GetInternalValue(int ARecordIndex, TcxCustomDataField* AField) override
    {
        ++Reads;
        return TcxDataController::GetInternalValue(ARecordIndex, AField);
    }
    // Every value read is counted: none is read from the records behind its back.
    bool AnswersStoredValues(TcxCustomDataField*) const override { return false; }
    int Reads = 0;
};

using TFixture = cxdctest::TFixtureOf<TCountingController>;
enum { ID, H, Dist, Space, Memo };
constexpr int Count = 40;

// A point table as a section holds it: numbered points along the line, one
// lowest elevation (record 17, 80), the largest chainage last, equal spacings.
std::vector<std::vector<Variant>> Points()
{
    std::vector<std::vector<Variant>> rows;
    for (int r = 0; r < Count; ++r)
        rows.push_back({Variant(r + 1), Variant(r == 17 ? 80.0 : 100.0 + (r * 7) % 23), Variant(2.0 * r), Variant(2.0),
                        Variant(String(r % 3 ? "" : "ZK") + IntToStr(r % 5))});
    return rows;
}

// The point grid's footer: how many points, the lowest elevation, the
// largest chainage, the sum of the spacings; sorted by chainage.
void PointGrid(TFixture& F)
{
    F.DC.BeginUpdate();
    TcxDataSummaryItems* footer = F.DC.GetSummary()->GetFooterSummaryItems();
    footer->Add(F.Columns[ID].get(), spFooter, skCount);
    footer->Add(F.Columns[H].get(), spFooter, skMin);
    footer->Add(F.Columns[Dist].get(), spFooter, skMax);
    footer->Add(F.Columns[Space].get(), spFooter, skSum);
    F.DC.ChangeSorting(Dist, soAscending);
    F.DC.EndUpdate();
}

// Everything a person sees of the rows: their records in order, the footer
// values with their types, the focus and the selection.
std::string Shown(TFixture& F)
{
    std::string s = F.Rows() + " |";
    TcxDataSummary* summary = F.DC.GetSummary();
    for (int i = 0; i < summary->GetFooterSummaryItems()->Count(); ++i) {
        const Variant v = summary->GetFooterSummaryValue(i);
        s += " " + std::to_string(v.Target().VarType()) + ":" + (VarIsNull(v) ? String("null") : VarToStr(v));
    }
    s += " | focus " + std::to_string(F.DC.GetFocusedRowIndex()) + "/" + std::to_string(F.DC.GetFocusedRecordIndex());
    s += " | selected";
    for (int i = 0; i < F.DC.GetSelectedCount(); ++i) s += " " + std::to_string(F.DC.GetSelectedRowIndex(i));
    return s;
}

void Filter(TFixture& F, int AItem, TcxFilterConditionKind AKind, const Variant& AValue)
{
    TcxDataFilterCriteria* filter = F.DC.GetFilter();
    filter->BeginUpdate();
    filter->Clear();
    filter->AddItem(filter->GetRoot(), F.Columns[static_cast<size_t>(AItem)].get(), AKind, AValue, "");
    filter->SetActive(true);
    filter->EndUpdate();
}

// Elevations above 105 only (the lowest shown is 106, twice), without the
// sum of the spacings: a point coming or going changes a sum by a value,
// which the records are summed again for.
void Filtered(TFixture& F)
{
    F.DC.GetSummary()->GetFooterSummaryItems()->Delete(3);
    Filter(F, H, ckGreater, Variant(105.0));
}

struct TRecordChangeCase {
    const char* Name;
    std::function<void(TFixture&)> Setup;
    std::function<void(TFixture&)> Change;
    // Only the changed record is read again (else every row is).
    bool Alone;
};

auto Set(int ARecord, int AItem, const Variant& AValue)
{
    return [=](TFixture& F) { F.DC.SetValue(ARecord, AItem, AValue); };
}
// Two values set in one update.
auto SetTwo(int ARecord1, int AItem1, const Variant& AValue1, int ARecord2, int AItem2, const Variant& AValue2)
{
    return [=](TFixture& F) {
        F.DC.BeginUpdate();
        F.DC.SetValue(ARecord1, AItem1, AValue1);
        F.DC.SetValue(ARecord2, AItem2, AValue2);
        F.DC.EndUpdate();
    };
}
void Nothing(TFixture&) {}
// The point of row 5 (record 5) in editing: it keeps its row, next to record 6.
void EditRow5(TFixture& F)
{
    F.DC.ChangeFocusedRowIndex(5);
    F.DC.Edit();
}

// One record's change moves that record alone; the rows, the footer, the
// focus and the selection are those a full pass over the records makes, in
// every case, and the full pass runs wherever moving one record could
// differ from it.
TEST(DataRecordChange, OneChangedRecordEndsAsAFullPassWouldLeaveIt)
{
    const TRecordChangeCase cases[] = {
        {"elevation above the lowest", Nothing, Set(10, H, 150.0), true},
        {"elevation becomes the lowest", Nothing, Set(10, H, 1.0), true},
        {"the lowest elevation rises", Nothing, Set(17, H, 500.0), false},
        {"elevation ties the lowest", Nothing, Set(10, H, 80.0), false},
        {"the lowest elevation written again unchanged", Nothing, Set(17, H, 80.0), true},
        {"elevation cleared", Nothing, Set(10, H, Null()), true},
        {"chainage moves the point to the end", Nothing, Set(3, Dist, 1000.0), true},
        {"chainage moves the point to the front", Nothing, Set(30, Dist, -5.0), true},
        {"chainage equal to an earlier point's", Nothing, Set(30, Dist, 10.0), true},
        {"chainage equal to a later point's", Nothing, Set(3, Dist, 20.0), true},
        {"the largest chainage falls", Nothing, Set(Count - 1, Dist, 1.0), false},
        {"a spacing changes the sum", Nothing, Set(4, Space, 3.0), false},
        {"two points change together", Nothing, SetTwo(3, Dist, 1000.0, 4, H, 150.0), false},
        {"two values of one point in one update", Nothing, SetTwo(3, Dist, 1000.0, 3, H, 1.0), true},
        {"descending chainage", [](TFixture& F) { F.DC.ChangeSorting(Dist, soDescending); }, Set(3, Dist, 1000.0),
         true},
        {"sorted by remark, then chainage",
         [](TFixture& F) {
             F.DC.BeginUpdate();
             F.DC.ClearSorting(false);
             F.DC.ChangeSorting(Memo, soAscending);
             F.DC.ChangeSorting(Dist, soAscending);
             F.DC.EndUpdate();
         },
         Set(6, Memo, Variant("ZK2")), true},
        {"not sorted", [](TFixture& F) { F.DC.ClearSorting(false); }, Set(6, H, 70.0), true},
        {"filtered: the point leaves", Filtered, Set(8, H, 90.0), true},
        {"filtered: a hidden point comes in", Filtered, Set(17, H, 300.0), true},
        {"filtered: a hidden point comes in as the lowest", Filtered, Set(0, H, 105.5), true},
        {"filtered: the point leaves the sum of spacings",
         [](TFixture& F) { Filter(F, H, ckGreater, Variant(105.0)); }, Set(8, H, 90.0), false},
        {"filtered: the selected point leaves",
         [](TFixture& F) {
             Filtered(F);
             F.DC.SetMultiSelect(true);
             for (int row : {1, 2, 5}) F.DC.ChangeRowSelection(row, true);
             F.DC.ChangeFocusedRowIndex(5);
         },
         [](TFixture& F) { F.DC.SetValue(F.DC.GetRowInfo(2).RecordIndex, H, 90.0); }, true},
        {"a selected point moves",
         [](TFixture& F) {
             F.DC.SetMultiSelect(true);
             for (int row : {3, 4, 9}) F.DC.ChangeRowSelection(row, true);
             F.DC.ChangeFocusedRowIndex(3);
         },
         Set(3, Dist, 1000.0), true},
        {"nulls left out of the count of elevations",
         [](TFixture& F) {
             TcxDataSummary* summary = F.DC.GetSummary();
             summary->SetOptions(summary->GetOptions() + soNullIgnore);
             summary->GetFooterSummaryItems()->Add(F.Columns[H].get(), spFooter, skCount);
         },
         Set(10, H, Null()), true},
        {"the edited point keeps its row", EditRow5, Set(5, Dist, 1000.0), true},
        {"another point moves while one is edited", EditRow5, Set(20, Dist, 1.0), true},
        {"the edited point's neighbour moves", EditRow5, Set(6, Dist, 1000.0), false},
        {"sorted by display text",
         [](TFixture& F) { F.DC.SetOptions(F.DC.GetOptions() + dcoSortByDisplayText); }, Set(3, Dist, 1000.0),
         false},
        {"grouped by remark", [](TFixture& F) { F.DC.GetGroups()->ChangeGrouping(Memo, 0); }, Set(3, H, 150.0),
         false},
        {"a compare handler",
         [](TFixture& F) {
             F.DC.OnCompare = [](TcxCustomDataController*, int, int, int, const Variant& V1, const Variant& V2,
                                 int& Compare) { Compare = -CompareVariants(V1, V2); };
             F.DC.Refresh();
         },
         Set(3, Dist, 1000.0), false},
        {"a summary handler",
         [](TFixture& F) {
             F.DC.GetSummary()->GetFooterSummaryItems()->OnSummary =
                 [](TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments&) {};
             F.DC.Refresh();
         },
         Set(10, H, 1.0), false},
        {"summed over the selected points",
         [](TFixture& F) {
             TcxDataSummary* summary = F.DC.GetSummary();
             summary->SetOptions(summary->GetOptions() + soSelectedRecords);
             F.DC.SetMultiSelect(true);
             for (int row = 0; row < Count; ++row) F.DC.ChangeRowSelection(row, true);
         },
         Set(10, H, 1.0), false},
    };
    const std::vector<TcxValueTypeClass> types{cxValueTypeClass<TcxIntegerValueType>(),
                                               cxValueTypeClass<TcxFloatValueType>(),
                                               cxValueTypeClass<TcxFloatValueType>(),
                                               cxValueTypeClass<TcxFloatValueType>(),
                                               cxValueTypeClass<TcxStringValueType>()};
    for (const TRecordChangeCase& c : cases) {
        TFixture alone(types), full(types);
        for (TFixture* f : {&alone, &full}) {
            f->Fill(Points());
            PointGrid(*f);
            c.Setup(*f);
        }
        alone.DC.Reads = 0;
        c.Change(alone);
        EXPECT_EQ(alone.DC.Reads < Count, c.Alone) << c.Name << ": " << alone.DC.Reads << " values read";
        c.Change(full);
        full.DC.Refresh();
        EXPECT_EQ(Shown(alone), Shown(full)) << c.Name;
    }
}

// ---- through a dataset -------------------------------------------------------------------

// The value posted by the dataset: ID 10 i with the values below, keyed by
// ID, re-reading only the posted row; sorted by value, with the footer's
// count, lowest and highest value.
class RecordChangeDB : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const double values[] = {4, 7, 1, 6, 3, 8, 2, 5};
        cxdbtest::MakeTable(DS, 8, [](int i) { return values[i - 1]; });
        Source.SetDataSet(&DS);
        Bound = std::make_unique<cxdbtest::TBound>(&Source, "ID");
        TcxDBDataController& dc = Bound->DC;
        dc.GetDataModeController()->SetSmartRefresh(true);
        dc.BeginUpdate();
        TcxDataSummaryItems* footer = dc.GetSummary()->GetFooterSummaryItems();
        footer->Add(Bound->Columns[0].get(), spFooter, skCount);
        footer->Add(Bound->Columns[2].get(), spFooter, skMin);
        footer->Add(Bound->Columns[2].get(), spFooter, skMax);
        dc.ChangeSorting(2, soAscending);
        dc.EndUpdate();
    }
    void TearDown() override
    {
        Bound.reset();
        Source.SetDataSet(nullptr);
    }
    // The value typed into the row of AId and posted, as the grid does it.
    void Post(int AId, double AValue)
    {
        TcxDBDataController& dc = Bound->DC;
        dc.ChangeFocusedRecordIndex(dc.FindRecordIndexByKey(AId));
        ASSERT_TRUE(dc.SetEditValue(2, Variant(AValue), evsValue));
        dc.Post();
    }
    std::string Footer()
    {
        std::string s;
        TcxDataSummary* summary = Bound->DC.GetSummary();
        for (int i = 0; i < 3; ++i) s += (s.empty() ? "" : " ") + VarToStr(summary->GetFooterSummaryValue(i));
        return s;
    }

    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<cxdbtest::TBound> Bound;
};

TEST_F(RecordChangeDB, APostedValueMovesItsRowAndTheFooterFollows)
{
    EXPECT_EQ(Bound->Ids(), "30 70 50 10 80 40 20 60");
    EXPECT_EQ(Footer(), "8 1 8");
    const struct {
        int Id;
        double Value;
        const char* Ids;
        const char* Footer;
    } steps[] = {
        {10, 9.5, "30 70 50 80 40 20 60 10", "8 1 9.5"},     // to the end, the new highest
        {70, 0.5, "70 30 50 80 40 20 60 10", "8 0.5 9.5"},   // to the front, the new lowest
        {40, 3, "70 30 40 50 80 20 60 10", "8 0.5 9.5"},     // equal to 50's: the earlier record first
        {60, 3, "70 30 40 50 60 80 20 10", "8 0.5 9.5"},     // equal to both: after them
        {10, 1, "70 10 30 40 50 60 80 20", "8 0.5 7"},       // the highest falls, equal to 30's
    };
    for (const auto& s : steps) {
        Post(s.Id, s.Value);
        EXPECT_EQ(Bound->Ids(), s.Ids) << s.Id;
        EXPECT_EQ(Footer(), s.Footer) << s.Id;
        EXPECT_EQ(Bound->FocusedId(), s.Id) << s.Id;
        EXPECT_EQ(DS.FieldByName("Value")->GetAsFloat(), s.Value) << s.Id;
    }
}

// A key changed in an edit is found by the key order from then on, whether
// the records came in key order or not, and whether the new key keeps that
// order or breaks it.
TEST(RecordChangeKeys, AChangedKeyIsFoundAndTheOldOneIsNot)
{
    const struct {
        bool Descending;
        int Id, NewId;
    } cases[] = {{false, 30, 35}, {false, 30, 75}, {false, 10, 5}, {true, 30, 35}, {true, 30, 75}, {true, 80, 90}};
    for (const auto& c : cases) {
        const std::string trace =
            std::to_string(c.Descending) + " " + std::to_string(c.Id) + ">" + std::to_string(c.NewId);
        TClientDataSet ds(nullptr);
        cxdbtest::MakeTable(ds, 0, nullptr);
        for (int i = 1; i <= 8; ++i) {
            const int id = 10 * (c.Descending ? 9 - i : i);
            ds.AppendRecord({Variant(id), Variant("n" + std::to_string(id)), Variant(1.0 * i)});
        }
        ds.First();
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        {
            cxdbtest::TBound b(&source, "ID");
            b.DC.GetDataModeController()->SetSmartRefresh(true);
            ASSERT_GE(b.DC.FindRecordIndexByKey(c.Id), 0) << trace;
            ASSERT_TRUE(ds.Locate("ID", Variant(c.Id), {})) << trace;
            ds.Edit();
            ds.FieldByName("ID")->SetAsInteger(c.NewId);
            for (int r = 0; r < b.DC.GetRecordCount(); ++r)
                EXPECT_EQ(b.DC.FindRecordIndexByKey(b.DC.GetRecordKey(r)), r) << trace << " record " << r;
            EXPECT_EQ(b.DC.FindRecordIndexByKey(c.Id), -1) << trace;
            ds.Cancel();
        }
        source.SetDataSet(nullptr);
    }
}

}  // namespace recordchangetest

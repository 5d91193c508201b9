#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldDefs.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataConsts.h"
#include "tests/ui/data/cxDBDataTestSupport.h"

namespace {

// A client dataset that takes filter texts (without evaluating them) and
// counts how often its filter is set.
class TFilterTextDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    int FilterSets = 0;

protected:
    void SetFiltered(bool Value) override
    {
        ++FilterSets;
        TDataSet::SetFiltered(Value);
    }
    void SetFilterText(const String& Value) override
    {
        ++FilterSets;
        TDataSet::SetFilterText(Value);
    }
};

using TColumn = cxdbtest::TDBColumn;

using cxdbtest::MakeTable;
using cxdbtest::TBound;

class DBData : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTable(DS, 5, [](int i) { return i * 1.5; });
        Source.SetDataSet(&DS);
    }
    int CurrentId() { return DS.FieldByName("ID")->GetAsInteger(); }

    TFilterTextDataSet DS{nullptr};
    TDataSource Source{nullptr};
};

TEST_F(DBData, LoadsTheRecordsAndFollowsTheCursor)
{
    TBound b(&Source);
    EXPECT_EQ(b.DC.GetRecordCount(), 5);
    EXPECT_EQ(b.Ids(), "10 20 30 40 50");
    EXPECT_EQ(b.DC.GetValue(1, 1).AsString(), "n2");
    EXPECT_EQ(b.FocusedId(), 10);
    DS.Last();
    EXPECT_EQ(b.FocusedId(), 50);
    DS.Prior();
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 3);
    b.DC.ChangeFocusedRowIndex(1);
    EXPECT_EQ(CurrentId(), 20);
}

TEST_F(DBData, FocusIsKeptByKeyAcrossARefresh)
{
    TBound b(&Source, "ID");
    b.DC.ChangeSorting(0, soDescending);
    b.DC.ChangeFocusedRowIndex(1);   // ID 40
    EXPECT_EQ(CurrentId(), 40);
    DS.First();
    DS.Insert();
    DS.FieldByName("ID")->SetAsInteger(5);
    DS.Post();
    DS.Locate("ID", 40, TLocateOptions());
    EXPECT_EQ(b.DC.GetRecordCount(), 6);
    EXPECT_EQ(b.Ids(), "50 40 30 20 10 5");
    EXPECT_EQ(b.FocusedId(), 40);
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 1);
}

TEST_F(DBData, EditsGoThroughTheDataSet)
{
    TBound b(&Source, "ID");
    b.DC.ChangeFocusedRowIndex(2);
    EXPECT_TRUE(b.DC.SetEditValue(1, Variant("changed"), evsValue));
    EXPECT_EQ(DS.GetState(), dsEdit);
    // The dataset reports the field's change, which ends the editor's typing.
    EXPECT_EQ(b.DC.GetEditState().ToInt(), 2u + 8);
    EXPECT_EQ(b.DC.GetValue(2, 1).AsString(), "changed");
    b.DC.Post();
    EXPECT_EQ(DS.GetState(), dsBrowse);
    EXPECT_EQ(b.DC.GetEditState().ToInt(), 0u);
    ASSERT_TRUE(DS.Locate("ID", 30, TLocateOptions()));
    EXPECT_EQ(DS.FieldByName("Name")->GetAsString(), "changed");
    EXPECT_EQ(b.FocusedId(), 30);
}

TEST_F(DBData, AnInsertByAnotherControlIsMirrored)
{
    TBound b(&Source, "ID");
    DS.Last();
    DS.Append();
    EXPECT_TRUE(b.DC.GetEditState().Contains(esInsert));
    EXPECT_EQ(b.DC.GetRecordCount(), 6);
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 5);
    DS.FieldByName("ID")->SetAsInteger(60);
    DS.Post();
    EXPECT_EQ(b.DC.GetEditState().ToInt(), 0u);
    EXPECT_EQ(b.Ids(), "10 20 30 40 50 60");
    EXPECT_EQ(b.FocusedId(), 60);
    DS.Append();
    DS.Cancel();
    EXPECT_EQ(b.DC.GetRecordCount(), 6);
}

TEST_F(DBData, ALockedControllerDefersTheOthersReload)
{
    int reloads = 0;   // counted until b goes, which is told of changes while it goes
    TBound a(&Source, "ID");
    TBound b(&Source, "ID");
    a.DC.DBProvider()->LockNotifications();
    DS.AppendRecord({Variant(60), Variant("n6"), Variant(9.0)});
    EXPECT_EQ(b.DC.GetRecordCount(), 5);
    a.DC.DBProvider()->UnlockNotifications();
    EXPECT_EQ(b.DC.GetRecordCount(), 6);
    // Loading one controller does not make the other reload.
    b.DC.OnDataChanged = [&](TObject*) { ++reloads; };
    a.DC.LayoutChanged(1);
    EXPECT_EQ(reloads, 0);
}

TEST_F(DBData, APendingEditSurvivesALock)
{
    TBound b(&Source, "ID");
    DS.Edit();
    DS.FieldByName("Name")->SetAsString("kept");
    b.DC.DBProvider()->LockNotifications();
    b.DC.DBProvider()->UnlockNotifications();
    EXPECT_EQ(DS.GetState(), dsBrowse);
    ASSERT_TRUE(DS.Locate("ID", 10, TLocateOptions()));
    EXPECT_EQ(DS.FieldByName("Name")->GetAsString(), "kept");

    DS.FieldByName("ID")->Required = true;
    DS.Edit();
    DS.FieldByName("Name")->SetAsString("again");
    DS.FieldByName("ID")->Clear();
    EXPECT_THROW(b.DC.DBProvider()->LockNotifications(), EDatabaseError);
    EXPECT_EQ(DS.GetState(), dsEdit);
    EXPECT_EQ(DS.FieldByName("Name")->GetAsString(), "again");
    EXPECT_EQ(b.DC.DBProvider()->NotifyLockCount, 0);
    DS.Cancel();
}

TEST_F(DBData, ANewRowChangedOnlyInAPrefilledFieldIsKept)
{
    TBound b(&Source, "ID");
    b.DC.GetGroups()->ChangeGrouping(1, 0);   // by Name: inserts get the group's name
    b.DC.GetGroups()->FullExpand();
    b.DC.ChangeFocusedRecordIndex(1);          // in group "n2"
    b.DC.Insert();
    EXPECT_EQ(DS.FieldByName("Name")->GetAsString(), "n2");
    EXPECT_FALSE(b.DC.GetProvider()->IsModified());
    b.DC.Post();   // nothing of the user's: cancelled
    EXPECT_EQ(DS.GetRecordCount(), 5);

    b.DC.ChangeFocusedRecordIndex(1);
    b.DC.Insert();
    DS.FieldByName("Name")->SetAsString("other");
    EXPECT_TRUE(b.DC.GetProvider()->IsModified());
    b.DC.Post();
    EXPECT_EQ(DS.GetRecordCount(), 6);
}

TEST_F(DBData, AutoDataSetFilterSetsTheFilterOnce)
{
    TBound b(&Source, "ID");
    TcxDBDataFilterCriteria* filter = b.DC.DBFilter();
    filter->SetAutoDataSetFilter(true);
    DS.FilterSets = 0;
    filter->BeginUpdate();
    filter->AddItem(filter->GetRoot(), b.Columns[0].get(), ckGreater, 20, "20");
    filter->SetActive(true);
    filter->EndUpdate();
    EXPECT_EQ(DS.GetFilter(), "(ID > 20)");
    EXPECT_TRUE(DS.GetFiltered());
    const int sets = DS.FilterSets;
    EXPECT_GT(sets, 0);
    // The rows are not filtered in memory: the dataset does it.
    EXPECT_EQ(b.DC.GetRowCount(), 5);
    filter->Changed();
    EXPECT_EQ(DS.FilterSets, sets);
    filter->SetActive(false);
    EXPECT_FALSE(DS.GetFiltered());
}


// A handler told of every change before it takes effect filters the dataset
// itself: the rows are then not filtered in memory, and the dataset's own
// filter is left alone unless AutoDataSetFilter asks for it too.
TEST_F(DBData, ABeforeChangeHandlerTakesTheFilteringOver)
{
    struct TCase {
        bool Handler;
        bool Auto;
        int Calls;
        int Rows;
        const char* DataSetFilter;
    };
    const TCase cases[] = {
        {false, false, 0, 3, ""},
        {true, false, 1, 5, ""},
        {true, true, 1, 5, "(ID > 20)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "handler " << c.Handler << " auto " << c.Auto);
        DS.SetFilter("");
        DS.SetFilteredProp(false);
        TBound b(&Source, "ID");
        TcxDBDataFilterCriteria* filter = b.DC.DBFilter();
        int calls = 0;
        TDataSet* told = nullptr;
        String text;
        if (c.Handler)
            filter->OnBeforeChange = [&](TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const String& AText) {
                EXPECT_EQ(Sender, filter);
                ++calls;
                told = ADataSet;
                text = AText;
            };
        filter->SetAutoDataSetFilter(c.Auto);
        calls = 0;
        filter->BeginUpdate();
        filter->AddItem(filter->GetRoot(), b.Columns[0].get(), ckGreater, 20, "20");
        filter->SetActive(true);
        filter->EndUpdate();
        EXPECT_EQ(calls, c.Calls);
        if (c.Handler) {
            EXPECT_EQ(told, &DS);
            EXPECT_EQ(text, "(ID > 20)");
        }
        EXPECT_EQ(filter->IsFiltering(), !c.Handler && !c.Auto);
        EXPECT_EQ(b.DC.GetRowCount(), c.Rows);
        EXPECT_EQ(DS.GetFilter(), c.DataSetFilter);
    }
}

// Each value of the dataset filter text goes through the handler, which
// sees the value itself and may write it otherwise.
TEST_F(DBData, FilterTextValuesGoThroughTheFormatHandler)
{
    TBound b(&Source, "ID");
    TcxDBDataFilterCriteria* filter = b.DC.DBFilter();
    std::vector<std::string> seen;
    filter->OnFormatFilterTextValue = [&](TcxDBDataFilterCriteria* Sender, const Variant& AValue, String& AText) {
        EXPECT_EQ(Sender, filter);
        seen.push_back(VarToStr(AValue));
        AText = "<" + AText + ">";
    };
    struct TCase {
        int Column;
        TcxFilterConditionKind Kind;
        Variant Value;
        const char* Text;
        std::vector<std::string> Seen;
    };
    const TCase cases[] = {
        {0, ckGreater, Variant(20), "(ID > <20>)", {"20"}},
        {1, ckEqual, Variant("n2"), "(Name = <'n2'>)", {"n2"}},
        {0, ckBetween, VarArrayOf({Variant(1), Variant(5)}), "(ID BETWEEN <1> AND <5>)", {"1", "5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        filter->BeginUpdate();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), b.Columns[c.Column].get(), c.Kind, c.Value, "");
        filter->EndUpdate();
        seen.clear();
        EXPECT_EQ(filter->DataSetFilterText(), c.Text);
        EXPECT_EQ(seen, c.Seen);
    }
    // Without the handler the values are written as they are.
    filter->OnFormatFilterTextValue = nullptr;
    EXPECT_EQ(filter->DataSetFilterText(), "(ID BETWEEN 1 AND 5)");
}

// Assign copies the dataset settings with the conditions and the handlers
// in one change, AssignEvents the handlers alone, and RestoreDefaults resets
// both settings in one change.
TEST_F(DBData, DataSetFilterSettingsAreAssignedAndRestored)
{
    TBound a(&Source, "ID");
    TBound b(&Source, "ID");
    TBound c(&Source, "ID");
    TcxDBDataFilterCriteria* source = a.DC.DBFilter();
    TcxDBDataFilterCriteria* target = b.DC.DBFilter();
    source->SetAutoDataSetFilter(true);
    source->SetIgnoreOrigin(false);
    int beforeCalls = 0, formatCalls = 0;
    source->OnBeforeChange = [&](TcxDBDataFilterCriteria*, TDataSet*, const String&) { ++beforeCalls; };
    source->OnFormatFilterTextValue = [&](TcxDBDataFilterCriteria*, const Variant&, String&) { ++formatCalls; };

    target->Assign(source);
    EXPECT_TRUE(target->GetAutoDataSetFilter());
    EXPECT_FALSE(target->GetIgnoreOrigin());
    EXPECT_EQ(beforeCalls, 1);   // the one change, told through the handler it took
    ASSERT_TRUE(target->OnFormatFilterTextValue);

    TcxDBDataFilterCriteria* other = c.DC.DBFilter();
    other->AssignEvents(source);
    ASSERT_TRUE(other->OnBeforeChange);
    ASSERT_TRUE(other->OnFormatFilterTextValue);
    String text;
    other->OnFormatFilterTextValue(other, Variant(1), text);
    EXPECT_EQ(formatCalls, 1);
    EXPECT_FALSE(other->GetAutoDataSetFilter());   // the settings stay its own

    beforeCalls = 0;
    target->RestoreDefaults();
    EXPECT_EQ(beforeCalls, 1);
    EXPECT_FALSE(target->GetAutoDataSetFilter());
    EXPECT_TRUE(target->GetIgnoreOrigin());
}

// A synchronised view whose dataset filter leaves no row focused focuses
// the first row again once the filter changed.
TEST_F(DBData, AFilterChangeFocusesTheFirstRowWhenNoneIs)
{
    TBound b(&Source, "ID");
    TcxDBDataFilterCriteria* filter = b.DC.DBFilter();
    b.DC.ChangeFocusedRowIndex(-1);
    ASSERT_EQ(b.DC.GetFocusedRowIndex(), -1);
    filter->BeginUpdate();
    filter->AddItem(filter->GetRoot(), b.Columns[0].get(), ckGreater, 20, "20");
    filter->SetActive(true);
    filter->EndUpdate();
    EXPECT_EQ(b.DC.GetRowCount(), 3);
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 0);
    EXPECT_EQ(b.FocusedId(), 30);
}

// Selected records are found again by key when the dataset changed under
// them; without keys only the items past the last record go.
// A column bound to several fields by a ';'-separated list shows them
// together: their values as one array, their texts as a list, and sorts by
// them in the order of the names.
TEST_F(DBData, AColumnOfSeveralFieldNamesAnswersForThemTogether)
{
    DS.First();
    DS.Edit();
    DS.FieldByName("Name")->SetAsString("n4");   // records 1 and 4 share a name
    DS.Post();
    TBound b(&Source);
    b.DC.ChangeFieldName(2, "Name;Value");
    ASSERT_EQ(b.DC.GetRecordCount(), 5);
    struct TCase {
        int Record;
        const char* Name;
        double Value;
        const char* Text;
    };
    const TCase cases[] = {{0, "n4", 1.5, "n4;1.5"}, {3, "n4", 6, "n4;6"}, {4, "n5", 7.5, "n5;7.5"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const Variant v = b.DC.GetValue(c.Record, 2);
        ASSERT_TRUE(VarIsArray(v));
        EXPECT_EQ(VarArrayHighBound(v, 1), 1);
        EXPECT_EQ(VarToStr(v[0]), c.Name);
        EXPECT_EQ(v[1].AsDouble(), c.Value);
        EXPECT_EQ(b.DC.GetDisplayText(c.Record, 2), c.Text);
    }
    // Descending by name, then by value: both fields decide.
    b.DC.ChangeSorting(2, soDescending);
    EXPECT_EQ(b.Ids(), "50 40 10 30 20");
    b.DC.ChangeSorting(2, soAscending);
    EXPECT_EQ(b.Ids(), "20 30 10 40 50");
    // It is read, not edited: the fields are edited one by one.
    EXPECT_FALSE(b.DC.GetItemField(2)->CanModify(evsValue));
    // One name again: a plain bound column.
    b.DC.ChangeFieldName(2, "Value");
    EXPECT_FALSE(VarIsArray(b.DC.GetValue(0, 2)));
    EXPECT_EQ(b.DC.GetValue(0, 2).AsDouble(), 1.5);
    EXPECT_TRUE(b.DC.GetItemField(2)->CanModify(evsValue));
    // A name the dataset lacks leaves that part empty.
    b.DC.ChangeFieldName(2, "Name;Nothing");
    EXPECT_EQ(b.DC.GetDisplayText(4, 2), "n5;");
}

// Fields bound one after another inside a field-update bracket are read once,
// when the outermost bracket closes.
TEST_F(DBData, FieldsBoundInsideAFieldUpdateAreReadOnceAtItsEnd)
{
    int reloads = 0;
    TBound b(&Source, String(), {"ID", "Name"});
    b.DC.OnDataChanged = [&](TObject*) { ++reloads; };
    b.DC.BeginUpdateFields();
    b.DC.BeginUpdateFields();
    b.DC.ChangeFieldName(1, "Value");
    b.DC.ChangeFieldName(0, "Name");
    b.DC.EndUpdateFields();
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(b.DC.GetDisplayText(0, 1), "n1") << "nothing is read again inside the bracket";
    b.DC.EndUpdateFields();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(b.DC.GetDisplayText(0, 0), "n1");
    EXPECT_EQ(b.DC.GetDisplayText(0, 1), "1.5");
    b.DC.EndUpdateFields();   // one close too many changes nothing
    EXPECT_EQ(reloads, 1);
    // Outside a bracket each binding reads at once.
    b.DC.ChangeFieldName(1, "ID");
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(b.DC.GetDisplayText(0, 1), "10");
}

TEST_F(DBData, SelectedRowsAreFoundAgainByKeyAfterAReload)
{
    for (bool keyed : {true, false}) {
        TBound b(&Source, keyed ? "ID" : "");
        b.DC.SetMultiSelect(true);
        b.DC.ClearSelection();
        b.DC.ChangeRowSelection(1, true);   // ID 20
        b.DC.ChangeRowSelection(3, true);   // ID 40
        b.DC.ChangeRowSelection(4, true);   // ID 50
        auto selected = [&] {
            std::string s;
            for (int i = 0; i < b.DC.GetSelectedCount(); ++i)
                s += (s.empty() ? "" : " ") +
                     VarToStr(b.DC.GetValue(b.DC.GetRowInfo(b.DC.GetSelectedRowIndex(i)).RecordIndex, 0));
            return s;
        };
        ASSERT_EQ(selected(), "20 40 50");
        // Another control adds a row in front while this one waits.
        TBound other(&Source, "ID");
        other.DC.DBProvider()->LockNotifications();
        DS.First();
        DS.Insert();
        DS.FieldByName("ID")->SetAsInteger(keyed ? 5 : 6);
        DS.Post();
        other.DC.DBProvider()->UnlockNotifications();
        ASSERT_EQ(b.DC.GetRecordCount(), 6);
        EXPECT_EQ(selected(), keyed ? "20 40 50" : "10 30 40") << keyed;
        // A selected record deleted by another control leaves the selection.
        ASSERT_TRUE(DS.Locate("ID", 40, TLocateOptions()));
        DS.Delete();
        EXPECT_EQ(selected(), keyed ? "20 50" : "10 30 50") << keyed;
        ASSERT_TRUE(DS.Locate("ID", keyed ? 5 : 6, TLocateOptions()));
        DS.Delete();
        ASSERT_TRUE(DS.Locate("ID", 50, TLocateOptions()));
        DS.Insert();
        DS.FieldByName("ID")->SetAsInteger(40);
        DS.Post();
    }
}

// ---- lookup fields ---------------------------------------------------------------------------

// The editor of column 1 edits keys, as a lookup editor does.
class TLookupEditController : public TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    TcxEditValueSource GetItemEditValueSource(int AItemIndex) override { return AItemIndex == 1 ? evsKey : evsText; }
};

// A column bound to a lookup field shows the looked-up text, but filters and
// is edited by the key it looks up with.
TEST(DBLookupField, FiltersAndEditsByTheKey)
{
    TClientDataSet soils(nullptr);
    TClientDataSet strata(nullptr);
    cxdbtest::MakeSoilLookup(soils, strata, 5);
    TDataSource source(nullptr);
    source.SetDataSet(&strata);

    TLookupEditController dc(nullptr);
    std::vector<std::unique_ptr<TColumn>> columns;
    for (const char* name : {"ID", "Soil"}) {
        columns.push_back(std::make_unique<TColumn>());
        dc.AddItem(columns.back().get());
        dc.ChangeFieldName(dc.GetItemCount() - 1, name);
    }
    dc.SetKeyFieldNames("ID");
    dc.SetDataSource(&source);
    ASSERT_EQ(dc.GetRecordCount(), 5);
    EXPECT_EQ(dc.GetDisplayText(1, 1), "土2");
    EXPECT_EQ(dc.GetFilterDataValue(1, dc.GetItemField(1)).AsInteger(), 2);

    TcxDataFilterCriteria* filter = dc.GetFilter();
    filter->AddItem(filter->GetRoot(), columns[1].get(), ckEqual, 2, "土2");
    filter->SetActive(true);
    std::string ids;
    for (int row = 0; row < dc.GetRowCount(); ++row)
        ids += (ids.empty() ? "" : " ") + VarToStr(dc.GetValue(dc.GetRowInfo(row).RecordIndex, 0));
    EXPECT_EQ(ids, "2 4");
    filter->SetActive(false);

    TcxCustomDataField* field = dc.GetItemField(1);
    EXPECT_FALSE(field->CanModify(evsValue));
    EXPECT_FALSE(field->CanModify(evsText));
    EXPECT_TRUE(field->CanModify(evsKey));
    dc.ChangeFocusedRecordIndex(2);   // ID 3, soil 1
    EXPECT_EQ(dc.GetEditValue(1, evsKey).AsInteger(), 1);
    ASSERT_TRUE(dc.SetEditValue(1, Variant(3), evsKey));
    dc.Post();
    ASSERT_TRUE(strata.Locate("ID", 3, TLocateOptions()));
    EXPECT_EQ(strata.FieldByName("SoilCode")->GetAsInteger(), 3);
    EXPECT_EQ(dc.GetDisplayText(2, 1), "土3");
    EXPECT_EQ(dc.GetFilterDataValue(2, field).AsInteger(), 3);

    // A column moved to another field gives its key fields up.
    const int fields = dc.GetFields()->Count();
    dc.ChangeFieldName(1, "SoilCode");
    EXPECT_EQ(dc.GetFields()->Count(), fields - 1);
    EXPECT_EQ(dc.GetFilterDataValue(2, dc.GetItemField(1)).AsInteger(), 3);
    dc.SetDataSource(nullptr);
}

// ---- grid mode --------------------------------------------------------------------------------

class DBGridMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTable(DS, 20, [](int i) { return i % 3 == 0 ? 1.0 : 2.0; });
        Source.SetDataSet(&DS);
    }
    void GridMode(TBound& AB, int ABufferCount)
    {
        AB.DC.GetDataModeController()->SetGridModeBufferCount(ABufferCount);
        AB.DC.GetDataModeController()->SetGridMode(true);
    }
    int CurrentId() { return DS.FieldByName("ID")->GetAsInteger(); }

    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
};

// Every step moves the dataset; the rows are the window over it and the
// focus is the dataset's current record.
TEST_F(DBGridMode, NavigationMovesTheDataSetAndTheWindowFollows)
{
    TBound b(&Source, "ID");
    GridMode(b, 5);
    ASSERT_TRUE(b.DC.IsGridMode());
    EXPECT_FALSE(b.DC.IsKeyNavigation());
    struct TStep {
        const char* Name;
        std::function<void(TcxDBDataController&)> Run;
        int Current;
        int Row;
        const char* Window;
        bool Bof, Eof;
    };
    const TStep steps[] = {
        {"start", [](auto&) {}, 10, 0, "10 20 30 40 50", false, false},
        {"MoveBy 3", [](auto& c) { c.MoveBy(3); }, 40, 3, "10 20 30 40 50", false, false},
        {"Next", [](auto& c) { c.GotoNext(); }, 50, 4, "10 20 30 40 50", false, false},
        {"Next past the window", [](auto& c) { c.GotoNext(); }, 60, 4, "20 30 40 50 60", false, false},
        {"page down", [](auto& c) { c.Scroll(5); }, 110, 4, "70 80 90 100 110", false, false},
        {"page up", [](auto& c) { c.Scroll(-5); }, 20, 0, "20 30 40 50 60", false, false},
        {"Prior", [](auto& c) { c.GotoPrev(); }, 10, 0, "10 20 30 40 50", false, false},
        {"Last", [](auto& c) { c.GotoLast(); }, 200, 4, "160 170 180 190 200", false, true},
        {"focus a row", [](auto& c) { c.ChangeFocusedRowIndex(1); }, 170, 1, "160 170 180 190 200", false, false},
        {"First", [](auto& c) { c.GotoFirst(); }, 10, 0, "10 20 30 40 50", true, false},
    };
    for (const TStep& s : steps) {
        s.Run(b.DC);
        EXPECT_EQ(CurrentId(), s.Current) << s.Name;
        EXPECT_EQ(b.DC.GetFocusedRowIndex(), s.Row) << s.Name;
        EXPECT_EQ(b.Ids(), s.Window) << s.Name;
        EXPECT_EQ(b.DC.GetRecordCount(), 5) << s.Name;
        EXPECT_EQ(b.DC.IsBOF(), s.Bof) << s.Name;
        EXPECT_EQ(b.DC.IsEOF(), s.Eof) << s.Name;
    }
    // Values are the dataset's: the controller keeps no copy to change.
    b.DC.SetValue(0, 1, Variant("kept?"));
    EXPECT_EQ(b.DC.GetValue(0, 1).AsString(), "n1");
    EXPECT_EQ(b.DC.GetDisplayText(2, 0), "30");
}

TEST_F(DBGridMode, TheWindowSizeAndGroupingDecideWhatIsLoaded)
{
    TBound b(&Source);
    struct TCase {
        int Set, Stored, Records;
    };
    // 0 takes the default window of 100 rows, more than the dataset holds.
    for (const TCase& c : {TCase{5, 5, 5}, TCase{-5, 0, 20}, TCase{7, 7, 7}, TCase{0, 0, 20}}) {
        GridMode(b, c.Set);
        EXPECT_EQ(b.DC.GetDataModeController()->GetGridModeBufferCount(), c.Stored) << c.Set;
        EXPECT_EQ(b.DC.GetRecordCount(), c.Records) << c.Set;
    }
    GridMode(b, 5);
    // A grouped view needs every record.
    b.DC.GetGroups()->ChangeGrouping(2, 0);
    EXPECT_FALSE(b.DC.IsGridMode());
    EXPECT_EQ(b.DC.GetRecordCount(), 20);
    b.DC.GetGroups()->FullExpand();
    EXPECT_EQ(b.DC.GetRowCount(), 22);
    b.DC.GetGroups()->ClearGrouping();
    EXPECT_TRUE(b.DC.IsGridMode());
    EXPECT_EQ(b.DC.GetRecordCount(), 5);
    b.DC.GetDataModeController()->SetGridMode(false);
    EXPECT_EQ(b.DC.GetRecordCount(), 20);
    EXPECT_EQ(b.DC.GetValue(19, 0).AsInteger(), 200);
}

TEST_F(DBGridMode, EditsInsertsAndDeletesGoThroughTheDataSet)
{
    TBound b(&Source);
    GridMode(b, 5);
    b.DC.GotoLast();
    b.DC.ChangeFocusedRowIndex(2);   // ID 180
    ASSERT_TRUE(b.DC.SetEditValue(1, Variant("changed"), evsValue));
    b.DC.Post();
    ASSERT_TRUE(DS.Locate("ID", 180, TLocateOptions()));
    EXPECT_EQ(DS.FieldByName("Name")->GetAsString(), "changed");
    EXPECT_EQ(b.DC.GetValue(b.DC.GetFocusedRecordIndex(), 1).AsString(), "changed");

    b.DC.GotoFirst();
    b.DC.GotoNext();   // ID 20
    b.DC.Insert();
    EXPECT_TRUE(b.DC.GetEditState().Contains(esInsert));
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 1);
    ASSERT_TRUE(b.DC.SetEditValue(0, Variant(15), evsValue));
    b.DC.Post();
    EXPECT_EQ(DS.GetRecordCount(), 21);
    EXPECT_EQ(b.Ids(), "10 15 20 30 40");
    EXPECT_EQ(CurrentId(), 15);

    // Rows 1 and 3 go, whichever way the window moves meanwhile.
    b.DC.SetMultiSelect(true);
    b.DC.ClearSelection();
    b.DC.ChangeRowSelection(1, true);
    b.DC.ChangeRowSelection(3, true);
    b.DC.DeleteSelection();
    EXPECT_EQ(DS.GetRecordCount(), 19);
    EXPECT_FALSE(DS.Locate("ID", 15, TLocateOptions()));
    EXPECT_FALSE(DS.Locate("ID", 30, TLocateOptions()));
    EXPECT_TRUE(DS.Locate("ID", 20, TLocateOptions()));
    DS.First();
    EXPECT_EQ(b.Ids(), "10 20 40 50 60");
}

TEST_F(DBGridMode, ALocateByKeyOutsideTheWindowAsksTheDataSet)
{
    TBound b(&Source, "ID");
    GridMode(b, 5);
    EXPECT_TRUE(b.DC.LocateByKey(30));   // inside the window
    EXPECT_EQ(b.DC.GetFocusedRowIndex(), 2);
    EXPECT_TRUE(b.DC.LocateByKey(150));
    EXPECT_EQ(CurrentId(), 150);
    EXPECT_EQ(b.FocusedId(), 150);
    EXPECT_EQ(b.DC.FindRecordIndexByKey(150), b.DC.GetFocusedRecordIndex());
    EXPECT_FALSE(b.DC.LocateByKey(155));
    EXPECT_EQ(CurrentId(), 150);
}

// The incremental search runs through the dataset: a first search goes
// round once from where it starts; the next match stops at the end.
TEST_F(DBGridMode, IncrementalSearchRunsThroughTheDataSet)
{
    TBound b(&Source);
    GridMode(b, 5);
    TcxDataControllerSearch* search = b.DC.GetSearch();
    struct TStep {
        const char* Name;
        std::function<bool()> Run;
        bool Found;
        int Current;
    };
    const TStep steps[] = {
        {"n2 from n1", [&] { return search->Locate(1, "n2"); }, true, 20},
        {"next n2", [&] { return search->LocateNext(true); }, true, 200},
        {"next stops at the end", [&] { return search->LocateNext(true); }, false, 200},
        {"back", [&] { return search->LocateNext(false); }, true, 20},
        {"n12 goes round", [&] { DS.Locate("ID", 150, TLocateOptions()); return search->Locate(1, "n12"); }, true, 120},
        {"current matches", [&] { return search->Locate(1, "N1"); }, true, 120},
        {"nothing", [&] { return search->Locate(1, "x"); }, false, 120},
    };
    for (const TStep& s : steps) {
        EXPECT_EQ(s.Run(), s.Found) << s.Name;
        EXPECT_EQ(CurrentId(), s.Current) << s.Name;
        EXPECT_EQ(b.FocusedId(), s.Current) << s.Name;
    }
}

// ---- smart refresh ---------------------------------------------------------------------------

// The posted or cancelled row is brought in line with the dataset; the other
// records are not read again, so what only the controller holds (an unbound
// column) stays. Without smart refresh the whole dataset is read again.
TEST(DBSmartRefresh, APostKeepsTheRecordsInPlace)
{
    TClientDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("ID", ftAutoInc);
    ds.GetFieldDefs()->Add("Name", ftString, 20);
    ds.GetFieldDefs()->Add("Value", ftFloat);
    ds.CreateDataSet();
    for (int i = 1; i <= 5; ++i) ds.AppendRecord({Null(), Variant("n" + std::to_string(i)), Variant(1.0 * i)});
    ds.First();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    for (bool smart : {true, false}) {
        TBound b(&source, "ID");
        b.Columns.push_back(std::make_unique<TColumn>());
        b.DC.AddItem(b.Columns.back().get());
        b.DC.ChangeValueTypeClass(3, cxValueTypeClass<TcxStringValueType>());
        b.DC.GetDataModeController()->SetSmartRefresh(smart);
        ASSERT_EQ(b.DC.IsSmartRefresh(), smart);
        b.DC.SetValue(1, 3, Variant("mark"));
        const std::string kept = smart ? "mark" : "";
        const int before = b.DC.GetRecordCount();

        b.DC.ChangeFocusedRecordIndex(2);
        ASSERT_TRUE(b.DC.SetEditValue(1, Variant(smart ? "edited" : "edited2"), evsValue));
        b.DC.Post();
        EXPECT_EQ(b.DC.GetValue(2, 1).AsString(), smart ? "edited" : "edited2") << smart;
        EXPECT_EQ(VarToStr(b.DC.GetValue(1, 3)), kept) << smart;

        b.DC.SetValue(1, 3, Variant("mark"));
        b.DC.Append();
        ASSERT_TRUE(b.DC.SetEditValue(1, Variant("new"), evsValue));
        b.DC.Post();
        ASSERT_EQ(b.DC.GetRecordCount(), before + 1) << smart;
        const int record = b.DC.GetFocusedRecordIndex();
        ASSERT_GE(record, 0);
        // The number the dataset gave the row on post.
        EXPECT_EQ(b.DC.GetValue(record, 0).AsInteger(), ds.FieldByName("ID")->GetAsInteger()) << smart;
        EXPECT_EQ(b.DC.GetValue(record, 1).AsString(), "new") << smart;
        EXPECT_EQ(VarToStr(b.DC.GetValue(1, 3)), kept) << smart;
        EXPECT_EQ(b.DC.FindRecordIndexByKey(ds.FieldByName("ID")->GetAsInteger()), record) << smart;

        b.DC.SetValue(1, 3, Variant("mark"));
        b.DC.Append();
        b.DC.Cancel();
        EXPECT_EQ(b.DC.GetRecordCount(), before + 1) << smart;
        EXPECT_EQ(VarToStr(b.DC.GetValue(1, 3)), kept) << smart;
        EXPECT_EQ(ds.GetRecordCount(), before + 1) << smart;
    }
    source.SetDataSet(nullptr);
}

}  // namespace

// ---- end to end through the database component --------------------------------------------

#include "tests/dao/DaoFixture.h"
#include "tests/ui/data/cxDBDataTestSupport.h"

namespace {

class TLayers {
public:
    TLayers(TDataSource* ASource, const String& AKeys)
    {
        for (const char* name : {"ID", "ZKNumber", "FCName", "FCDepth"}) {
            Columns.push_back(std::make_unique<TColumn>());
            DC.AddItem(Columns.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, name);
        }
        DC.SetKeyFieldNames(AKeys);
        DC.SetDataSource(ASource);
    }
    std::vector<std::unique_ptr<TColumn>> Columns;
    TcxDBDataController DC{nullptr};
};

class DBDataDao : public daotest::DaoSeededFixture {
protected:
    std::string Shell(const std::string& ASql) { return cxdbtest::ShellQuery(path, ASql); }
};

TEST_F(DBDataDao, PostedValueAndDeletedSelectionReachTheFile)
{
    TDaoTable* table = NewTable("Layers", "Layer");
    table->Open();
    TDataSource source(nullptr);
    source.SetDataSet(table);
    // Positioned by record number: the table's own key locate does not move
    // its cursor here.
    TLayers l(&source, String());
    ASSERT_EQ(l.DC.GetRecordCount(), 4);
    const int record = 1;   // ID 2
    l.DC.ChangeFocusedRecordIndex(record);
    ASSERT_TRUE(l.DC.SetEditValue(2, Variant("粉质黏土"), evsValue));
    l.DC.Post();
    EXPECT_EQ(Shell("SELECT FCName FROM Layer WHERE ID=2"), "粉质黏土 ");

    ASSERT_EQ(l.DC.GetRowCount(), 4);
    l.DC.SetMultiSelect(true);   // selects the focused row too
    l.DC.ClearSelection();
    l.DC.ChangeRowSelection(0, true);   // ID 1
    l.DC.ChangeRowSelection(2, true);   // ID 3
    l.DC.DeleteSelection();
    EXPECT_EQ(Shell("SELECT ID FROM Layer ORDER BY ID"), "2 4 ");
    EXPECT_EQ(l.DC.GetRecordCount(), 2);
    source.SetDataSet(nullptr);
}

TEST_F(DBDataDao, BlanksAndNonBlanksThroughTheDataSetFilter)
{
    Exec("UPDATE Layer SET FCName = NULL WHERE ID = 1 OR ID = 4");
    TDaoTable* table = NewTable("Layers", "Layer");
    table->Open();
    TDataSource source(nullptr);
    source.SetDataSet(table);
    TLayers l(&source, "ID");
    TcxDBDataFilterCriteria* filter = l.DC.DBFilter();
    filter->SetAutoDataSetFilter(true);
    struct TCase {
        TcxFilterConditionKind Kind;
        const char* Text;
        int Rows;
    };
    for (const TCase& c : {TCase{ckNull, "(FCName IS NULL)", 2}, TCase{ckNotNull, "(FCName IS NOT NULL)", 2}}) {
        filter->BeginUpdate();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), l.Columns[2].get(), c.Kind, Null(), "");
        filter->SetActive(true);
        filter->EndUpdate();
        EXPECT_EQ(table->GetFilter(), c.Text);
        EXPECT_EQ(l.DC.GetRowCount(), c.Rows) << c.Text;
        for (int row = 0; row < l.DC.GetRowCount(); ++row)
            EXPECT_EQ(VarIsNull(l.DC.GetValue(l.DC.GetRowInfo(row).RecordIndex, 2)), c.Kind == ckNull) << c.Text;
    }
    source.SetDataSet(nullptr);
}

// Focus by key moves the table, and the table moved by key moves the focus,
// also after a post the controller read the table from.
TEST_F(DBDataDao, KeyNavigationFollowsTheTableAcrossAPost)
{
    TDaoTable* table = NewTable("Layers", "Layer");
    table->Open();
    TDataSource source(nullptr);
    source.SetDataSet(table);
    TLayers l(&source, "ID");
    for (int id : {2, 4, 1, 3}) {
        l.DC.ChangeFocusedRecordIndex(id - 1);
        EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), id);
        EXPECT_EQ(l.DC.GetFocusedRecordIndex(), id - 1);
    }
    l.DC.ChangeFocusedRecordIndex(1);
    ASSERT_TRUE(l.DC.SetEditValue(2, Variant("粉质黏土"), evsValue));
    l.DC.Post();
    EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_EQ(l.DC.GetRecordCount(), 4);
    for (int id : {2, 4, 1, 3}) {
        EXPECT_TRUE(table->Locate("ID", Variant(id), TLocateOptions())) << id;
        EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), id);
        EXPECT_EQ(l.DC.GetFocusedRecordIndex(), id - 1);
    }
    source.SetDataSet(nullptr);
}

}  // namespace

// A controller kept by a long-lived object made before any dataset-bound
// controller (a default editor's list, say) is freed at exit after the
// function-level lists made later: ending the process without the orderly
// shut-down must still not touch a list already gone.
TEST(DBDataProviderAtExit, AControllerFreedAfterTheProviderListsEndsCleanly)
{
    EXPECT_EXIT(
        {
            static std::unique_ptr<TcxDBDataController> kept;
            kept = std::make_unique<TcxDBDataController>(nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// Giving up an edit of a row's key leaves the row as the dataset has it:
// the typed key was never the record's, so the row neither goes nor keeps
// it, and the other records are not read again (what only the controller
// holds, an unbound column, stays). The edit is given up through the
// controller (Esc in a grid) or on the dataset itself (a navigator).
TEST(DBSmartRefresh, CancellingAnEditOfTheKeyKeepsTheRow)
{
    struct Case {
        const char* how;
        std::function<void(cxdbtest::TBound&, TClientDataSet&)> cancel;
    } const cases[] = {
        {"controller", [](cxdbtest::TBound& b, TClientDataSet&) { b.DC.Cancel(); }},
        {"dataset", [](cxdbtest::TBound&, TClientDataSet& ds) { ds.Cancel(); }},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(nullptr);
        cxdbtest::MakeTable(ds, 4, [](int i) { return i * 1.0; });
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        cxdbtest::TBound b(&source, "ID");
        b.Columns.push_back(std::make_unique<TColumn>());
        b.DC.AddItem(b.Columns.back().get());
        b.DC.ChangeValueTypeClass(3, cxValueTypeClass<TcxStringValueType>());
        b.DC.GetDataModeController()->SetSmartRefresh(true);
        ASSERT_TRUE(b.DC.IsSmartRefresh());
        b.DC.SetValue(3, 3, Variant("mark"));
        b.DC.ChangeFocusedRecordIndex(1);
        ASSERT_TRUE(b.DC.SetEditValue(0, Variant(99), evsValue));
        ASSERT_TRUE(b.DC.SetEditValue(1, Variant("typed"), evsValue));
        c.cancel(b, ds);
        EXPECT_EQ(b.Ids(), "10 20 30 40") << c.how;
        EXPECT_EQ(b.FocusedId(), 20) << c.how;
        EXPECT_EQ(b.DC.GetValue(1, 1).AsString(), "n2") << c.how;
        EXPECT_EQ(VarToStr(b.DC.GetValue(3, 3)), "mark") << c.how;
        EXPECT_EQ(b.DC.FindRecordIndexByKey(20), 1) << c.how;
        EXPECT_EQ(b.DC.FindRecordIndexByKey(99), -1) << c.how;
        source.SetDataSet(nullptr);
    }
}

// A row typed into the new-item row whose key the dataset gives it when the
// row starts (as a table's new-record handler numbers it) is kept when
// posted, with what was typed; a new row given up goes.
TEST(DBSmartRefresh, ARowTypedIntoTheNewItemRowIsKept)
{
    struct Case {
        const char* how;
        bool post;
        const char* ids;
    } const cases[] = {{"posted", true, "10 20 30 40"}, {"given up", false, "10 20 30"}};
    for (const Case& c : cases) {
        TClientDataSet ds(nullptr);
        cxdbtest::MakeTable(ds, 3, [](int i) { return i * 1.0; });
        ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("ID")->SetAsInteger(40); };
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        cxdbtest::TBound b(&source, "ID");
        b.DC.GetDataModeController()->SetSmartRefresh(true);
        b.DC.SetUseNewItemRowForEditing(true);
        b.DC.SetNewItemRowFocused(true);
        ASSERT_TRUE(b.DC.SetEditValue(1, Variant("typed"), evsValue)) << c.how;
        if (c.post) b.DC.Post();
        else b.DC.Cancel();
        EXPECT_EQ(b.Ids(), c.ids) << c.how;
        EXPECT_EQ(ds.GetRecordCount(), c.post ? 4 : 3) << c.how;
        const int record = b.DC.FindRecordIndexByKey(40);
        EXPECT_EQ(record >= 0, c.post) << c.how;
        if (record >= 0) EXPECT_EQ(b.DC.GetValue(record, 1).AsString(), "typed") << c.how;
        source.SetDataSet(nullptr);
    }
}

}  // namespace

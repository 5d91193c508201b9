#include <gtest/gtest.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldDefs.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataConsts.h"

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

struct TColumn : TObject {};

class TBound {
public:
    explicit TBound(TDataSource* ASource, const String& AKeys = String())
    {
        for (const char* name : {"ID", "Name", "Value"}) {
            Columns.push_back(std::make_unique<TColumn>());
            DC.AddItem(Columns.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, name);
        }
        DC.SetKeyFieldNames(AKeys);
        DC.SetDataSource(ASource);
    }
    std::string Ids()
    {
        std::string s;
        for (int row = 0; row < DC.GetRowCount(); ++row)
            s += (s.empty() ? "" : " ") + VarToStr(DC.GetValue(DC.GetRowInfo(row).RecordIndex, 0));
        return s;
    }
    int FocusedId() { return DC.GetValue(DC.GetFocusedRecordIndex(), 0).AsInteger(); }

    std::vector<std::unique_ptr<TColumn>> Columns;
    TcxDBDataController DC{nullptr};
};

class DBData : public ::testing::Test {
protected:
    void SetUp() override
    {
        DS.GetFieldDefs()->Add("ID", ftInteger);
        DS.GetFieldDefs()->Add("Name", ftString, 20);
        DS.GetFieldDefs()->Add("Value", ftFloat);
        DS.CreateDataSet();
        for (int i = 1; i <= 5; ++i) DS.AppendRecord({Variant(i * 10), Variant("n" + std::to_string(i)), Variant(i * 1.5)});
        DS.First();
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
    TBound a(&Source, "ID");
    TBound b(&Source, "ID");
    a.DC.DBProvider()->LockNotifications();
    DS.AppendRecord({Variant(60), Variant("n6"), Variant(9.0)});
    EXPECT_EQ(b.DC.GetRecordCount(), 5);
    a.DC.DBProvider()->UnlockNotifications();
    EXPECT_EQ(b.DC.GetRecordCount(), 6);
    // Loading one controller does not make the other reload.
    int reloads = 0;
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

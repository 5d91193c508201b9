// Boreholes and their strata as master and detail views, through the database
// component on a copy of the template project database.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/dao/DaoFixture.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataConsts.h"

namespace {

struct TBedColumn : TObject {};

// The view of a borehole's strata: a clone of the pattern's columns and keys.
struct TStrataView : TObject {
    TStrataView(TcxDBDataController* APattern, TcxCustomDataRelation* ARelation, int ARecord)
    {
        for (int i = 0; i < APattern->GetItemCount(); ++i) {
            Columns.push_back(std::make_unique<TBedColumn>());
            Controller.AddItem(Columns.back().get());
            Controller.ChangeFieldName(i, APattern->GetItemFieldName(i));
        }
        // The keys, the data mode and the data source as the pattern has them.
        Controller.SetMasterMode(ARelation, ARecord);
        Controller.Assign(APattern);
    }
    std::vector<std::unique_ptr<TBedColumn>> Columns;
    TcxDBDataController Controller{nullptr};
};

class TBoreholeView : public TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    // As a grid showing the strata under their boreholes: focusing a
    // borehole focuses a stratum of its open view.
    bool FocusOpensStrata = false;
    bool SyncMasterOnFocusChange() override { return FocusOpensStrata; }
    TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override
    {
        auto* pattern = static_cast<TcxDBDataController*>(ARelation->GetPatternController());
        return new TStrataView(pattern, ARelation, ARecordIndex);
    }
    TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALink) override
    {
        auto* view = dynamic_cast<TStrataView*>(ALink);
        return view ? &view->Controller : nullptr;
    }
};

void BindColumns(TcxDBDataController& AController, std::vector<std::unique_ptr<TBedColumn>>& AColumns,
                 std::initializer_list<const char*> ANames)
{
    for (const char* name : ANames) {
        AColumns.push_back(std::make_unique<TBedColumn>());
        AController.AddItem(AColumns.back().get());
        AController.ChangeFieldName(AController.GetItemCount() - 1, name);
    }
}

class BoreholeStrata : public daotest::DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        project = dir.File("LorvaneData.mdb");
        std::filesystem::copy_file(testsupport::ProgramDir() + "/data.mdb", project);
        db->SetDatabase(project);
        db->SetDatabasePassword("Lv#Sect2006Geo!Prof9");
        db->Connect();
        for (const char* hole : {"ZK1", "ZK2", "ZK3", "ZK4"})
            Exec(String("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"") +
                 hole + "\", 300, 10, \"1:100\", \"91 10\", \"干孔\")");
        // Strata of different boreholes interleaved, as years of editing leave them.
        const std::pair<const char*, const char*> strata[] = {{"ZK2", "1"}, {"ZK1", "2"}, {"ZK2", "3"},
                                                             {"ZK1", "0.5"}, {"ZK3", "4"}, {"ZK1", "6"}};
        for (const auto& [hole, depth] : strata)
            Exec(String("INSERT INTO dbBedInfo (ZKNumber, FCdepth, FCName) VALUES (\"") + hole + "\", " + depth +
                 ", \"粉土\")");

        holes = NewTable("Holes", "Histogram");
        holes->Open();
        holeSource.SetDataSet(holes);
        beds = NewTable("Beds", "");
        beds->SetSQLText("Select * from dbBedinfo");
        beds->Open();
        bedSource.SetDataSet(beds);

        BindColumns(master, masterColumns, {"ZKNumber", "Altitude"});
        master.SetDataSource(&holeSource);
        BindColumns(pattern, patternColumns, {"ZKNumber", "FCdepth", "FCName"});
        pattern.SetMasterKeyFieldNames("ZKNumber");
        pattern.SetDetailKeyFieldNames("ZKNumber");
        pattern.SetDataSource(&bedSource);
        relation = master.GetRelations()->Add(&level);
        pattern.SetMasterRelation(relation, true);
    }
    void TearDown() override
    {
        master.GetRelations()->Clear();
        holeSource.SetDataSet(nullptr);
        bedSource.SetDataSet(nullptr);
        DaoFixture::TearDown();
    }

    int HoleRecord(const String& AHole)
    {
        for (int r = 0; r < master.GetRecordCount(); ++r)
            if (master.GetValue(r, 0).AsString() == AHole) return r;
        return -1;
    }
    TcxCustomDataController* Strata(const String& AHole)
    {
        const int record = HoleRecord(AHole);
        EXPECT_TRUE(master.ChangeDetailExpanding(record, true) || master.GetDetailExpanding(record)) << AHole;
        return master.GetDetailDataController(record, 0);
    }
    // The depths of a detail's rows, in row order, and whether each row is of AHole.
    static std::string Depths(TcxCustomDataController* ADetail, const String& AHole)
    {
        std::string s;
        for (int row = 0; row < ADetail->GetRowCount(); ++row) {
            const int record = ADetail->GetRowInfo(row).RecordIndex;
            if (ADetail->GetValue(record, 0).AsString() != AHole) s += "!";
            s += (s.empty() ? "" : " ") + VarToStr(ADetail->GetValue(record, 1));
        }
        return s;
    }
    std::string Shell(const std::string& ASql) { return cxdbtest::ShellQuery(project, ASql); }

    std::string project;
    TDaoTable* holes = nullptr;
    TDaoTable* beds = nullptr;
    TDataSource holeSource{nullptr};
    TDataSource bedSource{nullptr};
    TBedColumn level;
    std::vector<std::unique_ptr<TBedColumn>> masterColumns;
    std::vector<std::unique_ptr<TBedColumn>> patternColumns;
    TBoreholeView master{nullptr};
    TcxDBDataController pattern{nullptr};
    TcxCustomDataRelation* relation = nullptr;
};

TEST_F(BoreholeStrata, EachExpandedBoreholeShowsExactlyItsStrata)
{
    ASSERT_EQ(master.GetRecordCount(), 4);
    EXPECT_EQ(pattern.GetRecordCount(), 0) << "the pattern is never shown";
    struct TCase {
        const char* Hole;
        bool HasStrata;
        const char* Depths;
    };
    const TCase cases[] = {{"ZK1", true, "2 0.5 6"}, {"ZK2", true, "1 3"}, {"ZK3", true, "4"}, {"ZK4", false, ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(master.GetDetailHasChildren(HoleRecord(c.Hole), 0), c.HasStrata) << c.Hole;
    // Every borehole open at once: the clones share the one strata table.
    for (const TCase& c : cases) ASSERT_NE(Strata(c.Hole), nullptr) << c.Hole;
    for (const TCase& c : cases) {
        TcxCustomDataController* strata = Strata(c.Hole);
        EXPECT_EQ(Depths(strata, c.Hole), c.Depths) << c.Hole;
        EXPECT_EQ(strata->GetMasterRecordIndex(), HoleRecord(c.Hole));
        EXPECT_EQ(master.GetDetailHasChildren(HoleRecord(c.Hole), 0), c.HasStrata) << c.Hole;
    }
}

TEST_F(BoreholeStrata, FocusingAStratumMovesTheSharedTableAndTheOtherViewLetsGo)
{
    TcxCustomDataController* zk1 = Strata("ZK1");
    TcxCustomDataController* zk2 = Strata("ZK2");
    zk1->ChangeFocusedRowIndex(2);
    EXPECT_EQ(beds->FieldByName("FCdepth")->GetAsFloat(), 6.0);
    EXPECT_EQ(zk1->GetFocusedRowIndex(), 2);
    zk2->ChangeFocusedRowIndex(1);
    EXPECT_EQ(beds->FieldByName("ZKNumber")->GetAsString(), "ZK2");
    EXPECT_EQ(beds->FieldByName("FCdepth")->GetAsFloat(), 3.0);
    EXPECT_EQ(zk2->GetFocusedRowIndex(), 1);
    EXPECT_EQ(zk1->GetFocusedRowIndex(), -1);
}

TEST_F(BoreholeStrata, ANewStratumTakesItsBoreholesNumber)
{
    TcxCustomDataController* zk2 = Strata("ZK2");
    TcxCustomDataController* zk3 = Strata("ZK3");
    zk2->Append();
    ASSERT_TRUE(zk2->SetEditValue(1, Variant(9.5), evsValue));
    zk2->Post();
    EXPECT_EQ(Shell("SELECT ZKNumber FROM dbBedInfo WHERE FCdepth = 9.5"), "ZK2 ");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3 9.5");
    EXPECT_EQ(Depths(zk3, "ZK3"), "4");
    // A new row left as the view filled it is not kept.
    zk3->Append();
    zk3->Post();
    EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo"), "7 ");
    EXPECT_EQ(Depths(zk3, "ZK3"), "4");
}

// Two master columns on the borehole number and two on the altitude: the
// strata still open by the number, an edit through either altitude column
// reaches the file, and the number column that the other column and the
// relation's key refer to can go without the user seeing a change.
TEST_F(BoreholeStrata, ColumnsOnOneFieldEditTogetherAndOutliveEachOther)
{
    BindColumns(master, masterColumns, {"zknumber", "ALTITUDE"});   // items 2 and 3
    ASSERT_TRUE(static_cast<TcxDBDataField*>(master.GetItemField(2))->IsReferring());
    ASSERT_TRUE(static_cast<TcxDBDataField*>(master.GetItemField(3))->IsReferring());
    for (int r = 0; r < master.GetRecordCount(); ++r) {
        EXPECT_EQ(master.GetDisplayText(r, 2), master.GetDisplayText(r, 0)) << r;
        EXPECT_EQ(master.GetDisplayText(r, 3), "300") << r;
    }
    EXPECT_EQ(Depths(Strata("ZK1"), "ZK1"), "2 0.5 6");
    for (int item : {1, 3}) {
        const String altitude = item == 1 ? "301.5" : "512.5";
        master.ChangeFocusedRecordIndex(HoleRecord("ZK2"));
        ASSERT_TRUE(master.SetEditValue(item, Variant(altitude), evsText)) << item;
        master.Post();
        EXPECT_EQ(Shell("SELECT Altitude FROM Histogram WHERE ZKNumber = 'ZK2'"), altitude + " ") << item;
        for (int shown : {1, 3}) EXPECT_EQ(master.GetDisplayText(HoleRecord("ZK2"), shown), altitude) << item;
    }

    master.CollapseDetails();
    master.RemoveItem(masterColumns[0].get());   // now: Altitude, zknumber, ALTITUDE
    auto* number = static_cast<TcxDBDataField*>(master.GetItemField(1));
    EXPECT_FALSE(number->IsReferring());
    EXPECT_EQ(number->GetTField(), holes->FieldByName("ZKNumber"));
    int zk2 = -1;
    for (int r = 0; r < master.GetRecordCount(); ++r)
        if (master.GetDisplayText(r, 1) == "ZK2") zk2 = r;
    ASSERT_GE(zk2, 0);
    ASSERT_TRUE(master.ChangeDetailExpanding(zk2, true));
    EXPECT_EQ(Depths(master.GetDetailDataController(zk2, 0), "ZK2"), "1 3");
    holes->Refresh();
    EXPECT_EQ(master.GetDisplayText(zk2, 1), "ZK2");
    EXPECT_EQ(master.GetDisplayText(zk2, 2), "512.5");
}

// Which boreholes have their strata open survives the borehole table being
// read again, found by the borehole number; without a key nothing can be.
TEST_F(BoreholeStrata, OpenBoreholesStayOpenByKeyAcrossARefresh)
{
    struct TCase {
        const char* Keys;
        const char* OpenAfterInsert;
        const char* OpenAfterDelete;
    };
    for (const TCase& c : {TCase{"ZKNumber", "ZK2 ZK3", "ZK2"}, TCase{"", "", ""}}) {
        master.SetKeyFieldNames(c.Keys);
        master.CollapseDetails();
        for (const char* hole : {"ZK2", "ZK3"}) ASSERT_NE(Strata(hole), nullptr);
        // Through the table itself, which the master view reads again.
        auto addHole = [&](const char* AHole) {
            holes->Append();
            holes->FieldByName("ZKNumber")->SetAsString(AHole);
            for (const char* name : {"Altitude", "Depth"}) holes->FieldByName(name)->SetAsFloat(1);
            for (const char* name : {"Scale", "Structure", "Groundwater"}) holes->FieldByName(name)->SetAsString("1");
            holes->Post();
        };
        auto open = [&] {
            std::string s;
            for (int r = 0; r < master.GetRecordCount(); ++r)
                if (master.GetDetailExpanding(r)) s += (s.empty() ? "" : " ") + master.GetValue(r, 0).AsString();
            return s;
        };
        addHole("ZK0");
        EXPECT_EQ(master.GetRecordCount(), 5) << c.Keys;
        EXPECT_EQ(open(), c.OpenAfterInsert) << c.Keys;
        if (*c.Keys) {
            EXPECT_EQ(Depths(master.GetDetailDataController(HoleRecord("ZK2"), 0), "ZK2"), "1 3");
        }
        for (const char* hole : {"ZK3", "ZK0"}) {
            ASSERT_TRUE(holes->Locate("ZKNumber", Variant(hole), TLocateOptions()));
            holes->Delete();
        }
        EXPECT_EQ(open(), c.OpenAfterDelete) << c.Keys;
        addHole("ZK3");
    }
}

// A view opened once the strata were read finds its rows where they stand
// rather than reading the whole table again; whatever changes the table
// tells of, views opened afterwards show the strata as they are now, both
// the first (which reads the table whole) and those after it.
TEST_F(BoreholeStrata, ViewsOpenedAfterAChangeShowTheStrataAsTheyAreNow)
{
    auto moveTo = [&](double ADepth) {
        ASSERT_TRUE(beds->Locate("FCdepth", Variant(ADepth), TLocateOptions())) << ADepth;
    };
    struct TCase {
        const char* Change;
        std::function<void()> Make;
        const char* Depths[4];   // ZK1 to ZK4
    };
    const TCase cases[] = {
        {"nothing", [] {}, {"2 0.5 6", "1 3", "4", ""}},
        {"a stratum appended to ZK3",
         [&] {
             beds->Append();
             beds->FieldByName("ZKNumber")->SetAsString("ZK3");
             beds->FieldByName("FCdepth")->SetAsFloat(9);
             beds->Post();
         },
         {"2 0.5 6", "1 3", "4 9", ""}},
        {"ZK1's 6 m stratum given to ZK4",
         [&] {
             moveTo(6);
             beds->Edit();
             beds->FieldByName("ZKNumber")->SetAsString("ZK4");
             beds->Post();
         },
         {"2 0.5", "1 3", "4 9", "6"}},
        {"ZK2's 1 m stratum deleted",
         [&] {
             moveTo(1);
             beds->Delete();
         },
         {"2 0.5", "3", "4 9", "6"}},
        {"a stratum of ZK2 put in by a statement, the table opened again",
         [&] {
             Exec("INSERT INTO dbBedInfo (ZKNumber, FCdepth, FCName) VALUES (\"ZK2\", 0.2, \"粉土\")");
             beds->Close();
             beds->Open();
         },
         {"2 0.5", "3 0.2", "4 9", "6"}},
    };
    const char* const order[] = {"ZK1", "ZK2", "ZK3", "ZK4"};
    for (const TCase& c : cases) {
        c.Make();
        // Opened one after the other, and again in the other order.
        for (bool backwards : {false, true}) {
            master.ClearDetailLinkObjects();
            for (int i = 0; i < 4; ++i) {
                const int at = backwards ? 3 - i : i;
                TcxCustomDataController* strata = Strata(order[at]);
                ASSERT_NE(strata, nullptr) << c.Change;
                EXPECT_EQ(Depths(strata, order[at]), c.Depths[at]) << c.Change << ", " << order[at];
            }
        }
    }
}

// The strata read by a query with the borehole number as its parameter: each
// view opens the query again for its own borehole when it needs the table.
class BoreholeStrataBySQL : public BoreholeStrata {
protected:
    void SetUp() override
    {
        BoreholeStrata::SetUp();
        master.GetRelations()->Clear();
        beds->Close();
        beds->SetSQLText("Select * from dbBedinfo where ZKNumber = :ZKNumber");
        beds->GetParams()->ParamByName("ZKNumber")->SetAsString("ZK4");
        beds->AfterOpen = [this](TDataSet*) { ++opens; };
        beds->Open();
        pattern.GetDataModeController()->DetailInSQLMode = true;
        relation = master.GetRelations()->Add(&level);
        pattern.SetMasterRelation(relation, true);
        opens = 0;
    }
    String QueryHole() { return beds->GetParams()->ParamByName("ZKNumber")->GetAsString(); }
    // The views read windows of two strata, or all their strata.
    void ReadInWindows(bool AWindows)
    {
        pattern.GetDataModeController()->SetGridModeBufferCount(2);
        pattern.GetDataModeController()->SetGridMode(AWindows);
    }
    int opens = 0;
};

TEST_F(BoreholeStrataBySQL, EachBoreholeReopensTheQueryForItsOwnStrata)
{
    struct TCase {
        const char* Hole;
        const char* Depths;
    };
    const TCase cases[] = {{"ZK1", "2 0.5 6"}, {"ZK2", "1 3"}, {"ZK3", "4"}, {"ZK4", ""}};
    // Whether a borehole has strata is not asked of the database: it would
    // mean a query per borehole.
    for (const TCase& c : cases) EXPECT_TRUE(master.GetDetailHasChildren(HoleRecord(c.Hole), 0)) << c.Hole;
    EXPECT_EQ(opens, 0);
    for (const TCase& c : cases) {
        const int before = opens;
        ASSERT_NE(Strata(c.Hole), nullptr) << c.Hole;
        EXPECT_EQ(QueryHole(), c.Hole);
        EXPECT_EQ(opens - before, 1) << c.Hole << ": opened once for its borehole";
    }
    for (const TCase& c : cases) {
        TcxCustomDataController* strata = Strata(c.Hole);
        EXPECT_EQ(Depths(strata, c.Hole), c.Depths) << c.Hole;
        EXPECT_EQ(master.GetDetailHasChildren(HoleRecord(c.Hole), 0), *c.Depths != 0) << c.Hole;
    }
}

TEST_F(BoreholeStrataBySQL, FocusingAStratumReopensTheQueryOnlyForAnotherBorehole)
{
    TcxCustomDataController* zk1 = Strata("ZK1");
    TcxCustomDataController* zk2 = Strata("ZK2");
    ASSERT_EQ(QueryHole(), "ZK2");
    struct TStep {
        TcxCustomDataController* View;
        int Row;
        const char* Hole;
        double Depth;
        int Opens;
    };
    const TStep steps[] = {
        {zk1, 2, "ZK1", 6, 1}, {zk1, 0, "ZK1", 2, 0}, {zk2, 1, "ZK2", 3, 1}, {zk2, 0, "ZK2", 1, 0}, {zk1, 1, "ZK1", 0.5, 1},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(std::string(s.Hole) + " row " + std::to_string(s.Row));
        const int before = opens;
        s.View->ChangeFocusedRowIndex(s.Row);
        EXPECT_EQ(QueryHole(), s.Hole);
        EXPECT_EQ(beds->FieldByName("ZKNumber")->GetAsString(), s.Hole);
        EXPECT_EQ(beds->FieldByName("FCdepth")->GetAsFloat(), s.Depth);
        EXPECT_EQ(s.View->GetFocusedRowIndex(), s.Row);
        // The other borehole's rows are not under the cursor any more.
        EXPECT_EQ((s.View == zk1 ? zk2 : zk1)->GetFocusedRowIndex(), -1);
        EXPECT_EQ(opens - before, s.Opens);
    }
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5 6");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3");
}

TEST_F(BoreholeStrataBySQL, OnlyTheViewWhoseBoreholeTheQueryHoldsIsCurrent)
{
    auto* zk1 = static_cast<TcxDBDataController*>(Strata("ZK1"));
    EXPECT_TRUE(zk1->GetDataSetCurrent());
    auto* zk2 = static_cast<TcxDBDataController*>(Strata("ZK2"));
    EXPECT_TRUE(zk2->GetDataSetCurrent());
    EXPECT_FALSE(zk1->GetDataSetCurrent());
    zk1->ChangeFocusedRowIndex(1);
    EXPECT_TRUE(zk1->GetDataSetCurrent());
    EXPECT_FALSE(zk2->GetDataSetCurrent());
    EXPECT_FALSE(pattern.GetDataSetCurrent());
}

TEST_F(BoreholeStrataBySQL, ANewStratumGoesToTheBoreholeOfItsView)
{
    TcxCustomDataController* zk2 = Strata("ZK2");
    TcxCustomDataController* zk3 = Strata("ZK3");
    ASSERT_EQ(QueryHole(), "ZK3");
    zk2->Append();
    EXPECT_EQ(QueryHole(), "ZK2");
    ASSERT_TRUE(zk2->SetEditValue(1, Variant(9.5), evsValue));
    zk2->Post();
    EXPECT_EQ(Shell("SELECT ZKNumber FROM dbBedInfo WHERE FCdepth = 9.5"), "ZK2 ");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3 9.5");
    EXPECT_EQ(Depths(zk3, "ZK3"), "4");
}

// A reopen that fails leaves the table closed: no view keeps its fields, and
// the rows already read stay.
TEST_F(BoreholeStrataBySQL, AFailedReopenLeavesNoViewHoldingTheClosedTablesFields)
{
    auto* zk1 = static_cast<TcxDBDataController*>(Strata("ZK1"));
    auto* zk2 = static_cast<TcxDBDataController*>(Strata("ZK2"));
    ASSERT_EQ(QueryHole(), "ZK2");
    zk1->GetDataModeController()->OnDetailFirst = [](TcxDBDataModeController*, TDataSet* ADataSet, const String&,
                                                     const Variant&, bool&) {
        ADataSet->Close();
        throw Exception("连接已断开");
    };
    EXPECT_THROW(zk1->ChangeFocusedRowIndex(1), Exception);
    EXPECT_FALSE(beds->GetActive());
    for (TcxDBDataController* view : {zk1, zk2, &pattern})
        for (int item = 0; item < view->GetItemCount(); ++item) EXPECT_EQ(view->GetItemTField(item), nullptr);
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5 6");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3");
}

// Reopening the query is the adapter's work, for any dataset that publishes
// its parameters; one that does not is left alone.
TEST_F(BoreholeStrataBySQL, TheAdapterReopensOnlyForOtherParameterValues)
{
    TcxDBProviderDetailFilterAdapter* adapter = pattern.GetDetailFilterAdapter();
    ASSERT_NE(adapter, nullptr);
    beds->Close();
    beds->GetParams()->ParamByName("ZKNumber")->SetAsString("ZK1");
    beds->Open();
    opens = 0;
    struct TCase {
        const char* Hole;
        bool Current;
        bool Reopened;
        const char* FirstDepth;
    };
    const TCase cases[] = {{"ZK1", true, false, "2"}, {"ZK2", false, true, "1"}, {"ZK2", true, false, "1"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hole);
        beds->Last();
        EXPECT_EQ(adapter->IsCurrentQuery(beds, "ZKNumber", Variant(c.Hole)), c.Current);
        bool reopened = false;
        const int before = opens;
        adapter->DetailFirst(beds, "ZKNumber", reopened, true, Variant(c.Hole));
        EXPECT_EQ(reopened, c.Reopened);
        EXPECT_EQ(opens - before, c.Reopened ? 1 : 0);
        EXPECT_TRUE(beds->GetActive());
        EXPECT_EQ(VarToStr(beds->FieldByName("FCdepth")->GetAsVariant()), c.FirstDepth) << "on the first row";
    }
    // A parameter the query lacks is refused with the table still open.
    bool reopened = false;
    EXPECT_THROW(adapter->ReopenQuery(beds, "Depth", reopened, Variant(1)), Exception);
    EXPECT_FALSE(reopened);
    EXPECT_TRUE(beds->GetActive());
    EXPECT_FALSE(adapter->IsCurrentQuery(beds, "Depth", Variant(1)));
    // A dataset without parameters is never reopened.
    TClientDataSet plain(nullptr);
    plain.GetFieldDefs()->Add("ZKNumber", ftString, 20);
    plain.CreateDataSet();
    EXPECT_FALSE(adapter->IsCurrentQuery(&plain, "ZKNumber", Variant("ZK1")));
    adapter->ReopenQuery(&plain, "ZKNumber", reopened, Variant("ZK1"));
    EXPECT_FALSE(reopened);
    EXPECT_TRUE(plain.GetActive());
}

// A view whose borehole's strata are not in the query has no row under the
// cursor: an edit started in it changes no stratum of the other borehole.
TEST_F(BoreholeStrataBySQL, AnEditInAViewWithoutTheQueryChangesNoOtherBoreholesStratum)
{
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows" : "all rows");
        master.CollapseDetails();
        ReadInWindows(windows);
        TcxCustomDataController* zk1 = Strata("ZK1");
        ASSERT_NE(Strata("ZK2"), nullptr);
        ASSERT_EQ(QueryHole(), "ZK2");
        ASSERT_EQ(zk1->GetFocusedRowIndex(), -1);
        zk1->Edit();
        zk1->SetEditValue(2, Variant("砂"), evsValue);
        zk1->Post();
        if (beds->GetState() != dsBrowse) beds->Cancel();
        EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo WHERE FCName = '砂'"), "0 ");
        // Nor a new row the other view is adding.
        TcxCustomDataController* zk2 = Strata("ZK2");
        ASSERT_TRUE(zk2->ChangeFocusedRowIndex(0));
        zk2->Append();
        ASSERT_TRUE(zk2->SetEditValue(1, Variant(9.5), evsValue));
        EXPECT_FALSE(zk1->SetEditValue(2, Variant("砂"), evsValue));
        zk2->Post();
        EXPECT_EQ(Shell("SELECT ZKNumber, FCName IS NULL FROM dbBedInfo WHERE FCdepth = 9.5"), "ZK2|1 ");
        Exec("DELETE FROM dbBedInfo WHERE FCdepth = 9.5");
        // Its own row, once focused, it edits.
        ASSERT_TRUE(zk1->ChangeFocusedRowIndex(1));
        const std::string depth = VarToStr(zk1->GetValue(zk1->GetFocusedRecordIndex(), 1));
        zk1->Edit();
        EXPECT_TRUE(zk1->SetEditValue(2, Variant("砂"), evsValue));
        zk1->Post();
        EXPECT_EQ(Shell("SELECT ZKNumber FROM dbBedInfo WHERE FCName = '砂'"), "ZK1 ");
        EXPECT_EQ(Shell("SELECT FCName FROM dbBedInfo WHERE ZKNumber = 'ZK1' AND FCdepth = " + depth),
                  "砂 ");
        Exec("UPDATE dbBedInfo SET FCName = '粉土'");
    }
}

// Rows selected in a view that then lost the query to another borehole's
// view: deleting the selection deletes no stratum of the other borehole.
TEST_F(BoreholeStrataBySQL, DeletingASelectionWithoutTheQueryLeavesTheOtherBoreholesStrata)
{
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows" : "all rows");
        master.CollapseDetails();
        ReadInWindows(windows);
        TcxCustomDataController* zk1 = Strata("ZK1");
        zk1->SetMultiSelect(true);
        ASSERT_TRUE(zk1->ChangeFocusedRowIndex(0));
        ASSERT_EQ(zk1->GetRowCount(), windows ? 2 : 3);
        zk1->ChangeRowSelection(0, true);
        zk1->ChangeRowSelection(1, true);
        ASSERT_NE(Strata("ZK2"), nullptr);
        ASSERT_EQ(QueryHole(), "ZK2");
        EXPECT_NO_THROW(zk1->DeleteSelection());
        EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo WHERE ZKNumber = 'ZK2'"), "2 ");
        EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo WHERE ZKNumber = 'ZK3'"), "1 ");
        // Its own selected strata went; a window does nothing until the
        // view has the query again.
        EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo WHERE ZKNumber = 'ZK1'"), windows ? "3 " : "1 ");
        master.CollapseDetails();
        beds->Close();
        Exec("DELETE FROM dbBedInfo WHERE ZKNumber = 'ZK1'");
        for (const char* depth : {"2", "0.5", "6"})
            Exec(String("INSERT INTO dbBedInfo (ZKNumber, FCdepth, FCName) VALUES ('ZK1', ") + depth + ", '粉土')");
        beds->Open();
    }
}

// ---- strata views in grid mode over the strata query ---------------------------------------

// Each view reads a window of two strata straight from the one query, which
// the views of the boreholes take in turns.
class BoreholeStrataWindows : public BoreholeStrataBySQL {
protected:
    void SetUp() override
    {
        BoreholeStrataBySQL::SetUp();
        ReadInWindows(true);
    }
    // The query's current stratum, "hole:depth".
    std::string Cursor()
    {
        if (beds->IsEmpty()) return "-";
        return beds->FieldByName("ZKNumber")->GetAsString() + ":" + VarToStr(beds->FieldByName("FCdepth")->GetAsVariant());
    }
    String Name(TcxCustomDataController* AView, int ARow)
    {
        return AView->GetDisplayText(AView->GetRowInfo(ARow).RecordIndex, 2);
    }
};

TEST_F(BoreholeStrataWindows, EachWindowKeepsShowingItsOwnStrataAsTheViewsTakeTurns)
{
    struct TCase {
        const char* Hole;
        const char* Window;
    };
    const TCase cases[] = {{"ZK1", "2 0.5"}, {"ZK2", "1 3"}, {"ZK3", "4"}, {"ZK4", ""}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Hole);
        const int before = opens;
        TcxCustomDataController* strata = Strata(c.Hole);
        ASSERT_NE(strata, nullptr);
        EXPECT_TRUE(strata->IsGridMode());
        EXPECT_EQ(QueryHole(), c.Hole);
        EXPECT_EQ(opens - before, 1) << "opened once for its borehole";
        EXPECT_EQ(Depths(strata, c.Hole), c.Window);
        // The views opened before keep their boreholes' rows, none of them
        // under the cursor any more.
        for (size_t j = 0; j < i; ++j) {
            TcxCustomDataController* earlier = Strata(cases[j].Hole);
            EXPECT_EQ(Depths(earlier, cases[j].Hole), cases[j].Window) << cases[j].Hole;
            EXPECT_EQ(earlier->GetFocusedRowIndex(), -1) << cases[j].Hole;
        }
    }
    EXPECT_EQ(opens, 4);
    // A borehole without strata: an empty window at both ends.
    TcxCustomDataController* zk4 = Strata("ZK4");
    EXPECT_EQ(zk4->GetRecordCount(), 0);
    EXPECT_TRUE(zk4->IsBOF());
    EXPECT_TRUE(zk4->IsEOF());
    zk4->GotoNext();
    EXPECT_EQ(Cursor(), "-");
    // An open view answers whether its borehole has strata by its rows,
    // also while another view has the query.
    for (const TCase& c : cases) EXPECT_EQ(master.GetDetailHasChildren(HoleRecord(c.Hole), 0), *c.Window != 0) << c.Hole;
    EXPECT_EQ(opens, 4);
    // A step in the empty view after another took the query moves nothing
    // of the other borehole's.
    TcxCustomDataController* zk1 = Strata("ZK1");
    ASSERT_TRUE(zk1->ChangeFocusedRowIndex(1));
    ASSERT_EQ(Cursor(), "ZK1:0.5");
    zk4->GotoNext();
    EXPECT_EQ(QueryHole(), "ZK4");
    EXPECT_EQ(Cursor(), "-");
    EXPECT_EQ(zk1->GetFocusedRowIndex(), -1);
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5");
}

// Focusing a row, stepping and paging in a view whose borehole's strata are
// not in the query open it again for that borehole first, with the window
// where the view left it: the row focused is the row clicked.
TEST_F(BoreholeStrataWindows, FocusingAndSteppingReopenTheQueryOnlyForAnotherBorehole)
{
    TcxCustomDataController* zk1 = Strata("ZK1");
    TcxCustomDataController* zk2 = Strata("ZK2");
    ASSERT_EQ(QueryHole(), "ZK2");
    struct TStep {
        const char* Name;
        std::function<void()> Run;
        TcxCustomDataController* View;
        int Row;
        const char* Cursor;
        int Opens;
        const char* Zk1Window;
        const char* Zk2Window;
    };
    const TStep steps[] = {
        {"ZK1 row 1", [&] { zk1->ChangeFocusedRowIndex(1); }, zk1, 1, "ZK1:0.5", 1, "2 0.5", "1 3"},
        {"ZK1 next slides its window", [&] { zk1->GotoNext(); }, zk1, 1, "ZK1:6", 0, "0.5 6", "1 3"},
        {"ZK2 row 1", [&] { zk2->ChangeFocusedRowIndex(1); }, zk2, 1, "ZK2:3", 1, "0.5 6", "1 3"},
        {"ZK1 row 0 of its slid window", [&] { zk1->ChangeFocusedRowIndex(0); }, zk1, 0, "ZK1:0.5", 1, "0.5 6", "1 3"},
        {"ZK1 row 0 again", [&] { zk1->ChangeFocusedRowIndex(1); zk1->ChangeFocusedRowIndex(0); }, zk1, 0, "ZK1:0.5", 0,
         "0.5 6", "1 3"},
        {"ZK1 page up", [&] { zk1->Scroll(-1); }, zk1, 0, "ZK1:2", 0, "2 0.5", "1 3"},
        {"ZK2 last", [&] { zk2->GotoLast(); }, zk2, 1, "ZK2:3", 1, "2 0.5", "1 3"},
        {"ZK1 page down", [&] { zk1->Scroll(1); }, zk1, 1, "ZK1:6", 1, "0.5 6", "1 3"},
        {"ZK2 first", [&] { zk2->GotoFirst(); }, zk2, 0, "ZK2:1", 1, "0.5 6", "1 3"},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        const int before = opens;
        s.Run();
        EXPECT_EQ(Cursor(), s.Cursor);
        EXPECT_EQ(s.View->GetFocusedRowIndex(), s.Row);
        EXPECT_EQ(opens - before, s.Opens);
        EXPECT_EQ((s.View == zk1 ? zk2 : zk1)->GetFocusedRowIndex(), -1);
        EXPECT_EQ(Depths(zk1, "ZK1"), s.Zk1Window);
        EXPECT_EQ(Depths(zk2, "ZK2"), s.Zk2Window);
    }
}

// A grid showing the strata under their boreholes: focusing a borehole
// focuses a stratum of its open view, which takes the query.
TEST_F(BoreholeStrataWindows, FocusingABoreholeBringsItsStrataUnderTheCursor)
{
    master.FocusOpensStrata = true;
    TcxCustomDataController* zk1 = Strata("ZK1");
    TcxCustomDataController* zk2 = Strata("ZK2");
    ASSERT_NE(Strata("ZK4"), nullptr);
    ASSERT_EQ(QueryHole(), "ZK4");
    struct TCase {
        const char* Hole;
        const char* Query;
        int Zk1Row, Zk2Row;
        int Opens;
    };
    const TCase cases[] = {{"ZK1", "ZK1", 0, -1, 1},
                           {"ZK2", "ZK2", -1, 0, 1},
                           {"ZK3", "ZK2", -1, 0, 0},   // not open
                           {"ZK1", "ZK1", 0, -1, 1},
                           {"ZK4", "ZK1", 0, -1, 0}};   // open, but without a row to focus
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hole);
        const int before = opens;
        ASSERT_TRUE(master.ChangeFocusedRowIndex(master.GetRowIndexByRecordIndex(HoleRecord(c.Hole), true)));
        EXPECT_EQ(QueryHole(), c.Query);
        EXPECT_EQ(zk1->GetFocusedRowIndex(), c.Zk1Row);
        EXPECT_EQ(zk2->GetFocusedRowIndex(), c.Zk2Row);
        EXPECT_EQ(opens - before, c.Opens);
    }
}

TEST_F(BoreholeStrataWindows, EditsReachTheStrataOfTheirOwnBorehole)
{
    TcxCustomDataController* zk1 = Strata("ZK1");
    TcxCustomDataController* zk2 = Strata("ZK2");
    ASSERT_TRUE(zk1->ChangeFocusedRowIndex(1));
    zk1->Edit();
    ASSERT_TRUE(zk1->SetEditValue(2, Variant("砂"), evsValue));
    zk1->Post();
    EXPECT_EQ(Shell("SELECT FCName FROM dbBedInfo WHERE ZKNumber = 'ZK1' AND FCdepth = 0.5"), "砂 ");
    EXPECT_EQ(Name(zk1, 1), "砂");

    // An edit left open when the other borehole's view takes the query is
    // posted before the query closes, and the first view shows it.
    zk1->Edit();
    ASSERT_TRUE(zk1->SetEditValue(2, Variant("黏土"), evsValue));
    ASSERT_EQ(beds->GetState(), dsEdit);
    ASSERT_TRUE(zk2->ChangeFocusedRowIndex(0));
    EXPECT_EQ(QueryHole(), "ZK2");
    EXPECT_EQ(Shell("SELECT FCName FROM dbBedInfo WHERE ZKNumber = 'ZK1' AND FCdepth = 0.5"), "黏土 ");
    EXPECT_EQ(Name(zk1, 1), "黏土");
    EXPECT_EQ(Name(zk2, 0), "粉土");

    // The view without the query adds no row to the other borehole's strata;
    // once it has its own again, the new row goes to its borehole.
    zk1->Append();
    EXPECT_EQ(beds->GetState(), dsBrowse);
    EXPECT_EQ(QueryHole(), "ZK2");
    ASSERT_TRUE(zk1->ChangeFocusedRowIndex(0));
    zk1->Append();
    ASSERT_TRUE(zk1->SetEditValue(1, Variant(9.5), evsValue));
    zk1->Post();
    EXPECT_EQ(Shell("SELECT ZKNumber FROM dbBedInfo WHERE FCdepth = 9.5"), "ZK1 ");
    EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo"), "7 ");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3");
}

// A view whose window is kept while the other borehole's view has the query
// shows its own strata through whatever happens to it meanwhile: read again
// while the other view edits, or given a column that refers to another.
TEST_F(BoreholeStrataWindows, AKeptWindowShowsItsOwnStrataWhenReadAgainWhileTheOtherEdits)
{
    auto* zk1 = static_cast<TcxDBDataController*>(Strata("ZK1"));
    TcxCustomDataController* zk2 = Strata("ZK2");
    ASSERT_EQ(QueryHole(), "ZK2");
    ASSERT_EQ(Depths(zk1, "ZK1"), "2 0.5");
    ASSERT_TRUE(zk2->ChangeFocusedRowIndex(0));
    zk2->Edit();
    ASSERT_TRUE(zk2->SetEditValue(2, Variant("砂"), evsValue));
    ASSERT_EQ(beds->GetState(), dsEdit);
    zk1->ResetData();
    EXPECT_EQ(beds->GetState(), dsEdit) << "the other view's edit is left alone";
    EXPECT_EQ(QueryHole(), "ZK2");
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5");
    zk2->Post();
    EXPECT_EQ(Shell("SELECT FCName FROM dbBedInfo WHERE ZKNumber = 'ZK2' AND FCdepth = 1"), "砂 ");
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5");
    EXPECT_EQ(Depths(zk2, "ZK2"), "1 3");
    // Its turn again: its own rows, read from the query.
    ASSERT_TRUE(zk1->ChangeFocusedRowIndex(1));
    EXPECT_EQ(QueryHole(), "ZK1");
    EXPECT_EQ(Cursor(), "ZK1:0.5");
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5");
}

TEST_F(BoreholeStrataWindows, AColumnReferringToAnotherInAKeptWindowShowsTheOthersValues)
{
    auto* zk1 = static_cast<TcxDBDataController*>(Strata("ZK1"));
    ASSERT_NE(Strata("ZK2"), nullptr);
    ASSERT_EQ(QueryHole(), "ZK2");
    ASSERT_EQ(zk1->GetRecordCount(), 2);
    // The depth column now shows the name, as the name column does; a new
    // column on the depth shows the depth.
    auto names = [&](const char* AWhen) {
        for (int r = 0; r < zk1->GetRecordCount(); ++r) {
            SCOPED_TRACE(std::string(AWhen) + " row " + std::to_string(r));
            EXPECT_EQ(zk1->GetDisplayText(r, 1), zk1->GetDisplayText(r, 2));
            EXPECT_EQ(VarToStr(zk1->GetValue(r, 1)), VarToStr(zk1->GetValue(r, 2)));
            EXPECT_EQ(zk1->GetDisplayText(r, 2), "粉土");
        }
    };
    zk1->ChangeFieldName(1, "fcname");
    ASSERT_TRUE(static_cast<TcxDBDataField*>(zk1->GetItemField(1))->IsReferring());
    names("renamed");
    std::vector<std::unique_ptr<TBedColumn>> columns;
    BindColumns(*zk1, columns, {"FCdepth"});
    names("a column added");
    EXPECT_EQ(zk1->GetDisplayText(0, 3), "2");
    EXPECT_EQ(zk1->GetDisplayText(1, 3), "0.5");
}

// A new row that one view left as it filled it (its borehole's number and
// nothing else) is dropped, not kept, when another view takes the query:
// as when the view that added it moves on. One with a value typed is kept,
// for its own borehole. So with the views reading all their rows, and
// reading windows.
TEST_F(BoreholeStrataWindows, ANewRowLeftUntouchedIsDroppedWhenTheOtherViewTakesTheQuery)
{
    struct TCase {
        bool Windows;
        bool Typed;
        const char* Kept;
    };
    const TCase cases[] = {{false, false, ""}, {false, true, "ZK2 "}, {true, false, ""}, {true, true, "ZK2 "}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Windows ? "windows" : "all rows") + (c.Typed ? ", typed" : ", untouched"));
        master.CollapseDetails();
        pattern.GetDataModeController()->SetGridMode(c.Windows);
        TcxCustomDataController* zk1 = Strata("ZK1");
        TcxCustomDataController* zk2 = Strata("ZK2");
        ASSERT_EQ(zk1->IsGridMode(), c.Windows);
        ASSERT_EQ(QueryHole(), "ZK2");
        const std::string zk1Rows = Depths(zk1, "ZK1");
        ASSERT_TRUE(zk2->ChangeFocusedRowIndex(0));
        zk2->Append();
        ASSERT_EQ(beds->GetState(), dsInsert);
        if (c.Typed) {
            ASSERT_TRUE(zk2->SetEditValue(1, Variant(9.5), evsValue));
        }
        EXPECT_NO_THROW(zk1->ChangeFocusedRowIndex(1));
        EXPECT_EQ(QueryHole(), "ZK1");
        EXPECT_EQ(beds->GetState(), dsBrowse);
        EXPECT_EQ(zk1->GetFocusedRowIndex(), 1);
        EXPECT_EQ(Shell("SELECT ZKNumber FROM dbBedInfo WHERE FCdepth = 9.5 OR FCdepth IS NULL"), c.Kept);
        EXPECT_EQ(Shell("SELECT COUNT(*) FROM dbBedInfo"), *c.Kept ? "7 " : "6 ");
        EXPECT_EQ(Depths(zk1, "ZK1"), zk1Rows);
        if (!c.Typed) {
            EXPECT_EQ(Depths(zk2, "ZK2"), "1 3");
        }
        if (beds->GetState() != dsBrowse) beds->Cancel();
        Exec("DELETE FROM dbBedInfo WHERE FCdepth = 9.5 OR FCdepth IS NULL");
    }
}

// A kept window outlives what happens around it: the query closed and opened
// again, the view that had the query going, the data source letting go of
// the query. Each time the view's own strata come back when it is used.
TEST_F(BoreholeStrataWindows, AKeptWindowOutlivesTheQueryClosingAndTheOtherViewGoing)
{
    struct TCase {
        const char* Name;
        std::function<void()> Happen;
    };
    const TCase cases[] = {
        {"the query closed and opened", [&] {
             beds->Close();
             beds->Open();
         }},
        {"the other view gone", [&] { master.ChangeDetailExpanding(HoleRecord("ZK2"), false); }},
        {"the source away and back", [&] {
             bedSource.SetDataSet(nullptr);
             bedSource.SetDataSet(beds);
         }},
        {"the source over the query again, from another dataset", [&] {
             TClientDataSet other(nullptr);
             other.GetFieldDefs()->Add("ZKNumber", ftString, 20);
             other.CreateDataSet();
             bedSource.SetDataSet(&other);
             bedSource.SetDataSet(beds);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        master.CollapseDetails();
        TcxCustomDataController* zk1 = Strata("ZK1");
        ASSERT_NE(Strata("ZK2"), nullptr);
        ASSERT_EQ(QueryHole(), "ZK2");
        c.Happen();
        zk1 = master.GetDetailDataController(HoleRecord("ZK1"), 0);
        ASSERT_NE(zk1, nullptr);
        // Never the other borehole's strata, whoever has the query now.
        EXPECT_EQ(Depths(zk1, "ZK1").find('!'), std::string::npos) << Depths(zk1, "ZK1");
        if (zk1->GetRowCount() == 0) zk1->GotoFirst();
        ASSERT_GT(zk1->GetRowCount(), 0);
        zk1->ChangeFocusedRowIndex(zk1->GetRowCount() - 1);
        EXPECT_EQ(QueryHole(), "ZK1");
        EXPECT_EQ(Depths(zk1, "ZK1").find('!'), std::string::npos) << Depths(zk1, "ZK1");
        EXPECT_EQ(beds->FieldByName("ZKNumber")->GetAsString(), "ZK1");
        if (TcxCustomDataController* zk2 = master.GetDetailDataController(HoleRecord("ZK2"), 0)) {
            EXPECT_EQ(Depths(zk2, "ZK2").find('!'), std::string::npos) << Depths(zk2, "ZK2");
            EXPECT_EQ(zk2->GetFocusedRowIndex(), -1);
        }
    }
}

// A view that fails to take the query (its handler raises, the query left
// open for the other borehole) takes nothing from the view that has it: that
// one goes on editing its focused row.
TEST_F(BoreholeStrataWindows, AFailedTurnLeavesTheQueryWithTheViewThatHadIt)
{
    auto* zk1 = static_cast<TcxDBDataController*>(Strata("ZK1"));
    auto* zk2 = static_cast<TcxDBDataController*>(Strata("ZK2"));
    ASSERT_EQ(QueryHole(), "ZK2");
    ASSERT_TRUE(zk2->ChangeFocusedRowIndex(1));
    zk1->GetDataModeController()->OnDetailFirst = [](TcxDBDataModeController*, TDataSet*, const String&, const Variant&,
                                                     bool&) { throw Exception("连接已断开"); };
    EXPECT_THROW(zk1->ChangeFocusedRowIndex(1), Exception);
    EXPECT_EQ(QueryHole(), "ZK2");
    EXPECT_EQ(zk1->GetFocusedRowIndex(), -1);
    EXPECT_EQ(zk2->GetFocusedRowIndex(), 1);
    EXPECT_TRUE(zk2->DBProvider()->IsDataSetCurrent());
    zk2->Edit();
    EXPECT_TRUE(zk2->SetEditValue(2, Variant("砾石"), evsValue));
    zk2->Post();
    EXPECT_EQ(Shell("SELECT FCName FROM dbBedInfo WHERE ZKNumber = 'ZK2' AND FCdepth = 3"), "砾石 ");
    EXPECT_EQ(Name(zk2, 1), "砾石");
    EXPECT_EQ(Depths(zk1, "ZK1"), "2 0.5");
    // With the handler gone the view takes its turn.
    zk1->GetDataModeController()->OnDetailFirst = nullptr;
    ASSERT_TRUE(zk1->ChangeFocusedRowIndex(1));
    EXPECT_EQ(QueryHole(), "ZK1");
    EXPECT_EQ(Cursor(), "ZK1:0.5");
}

// Steps drawn from a seed, by three views in turn: focusing, stepping,
// paging, renaming a stratum, adding one. After each, every view shows only
// its own borehole's strata, each as the file has it, and the view that
// acted has the query and the cursor on its focused row.
TEST_F(BoreholeStrataWindows, ViewsTakingTurnsAlwaysShowTheirOwnStrataAsTheFileHasThem)
{
    const char* const holes[] = {"ZK1", "ZK2", "ZK3"};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        master.CollapseDetails();
        // The file as it was, the query read again.
        beds->Close();
        Exec("DELETE FROM dbBedInfo WHERE FCdepth >= 100");
        Exec("UPDATE dbBedInfo SET FCName = '粉土'");
        beds->Open();
        std::map<std::string, std::string> names;   // "hole:depth" -> name
        for (const char* s : {"ZK2:1", "ZK1:2", "ZK2:3", "ZK1:0.5", "ZK3:4", "ZK1:6"}) names[s] = "粉土";
        TcxCustomDataController* views[3];
        for (int i = 0; i < 3; ++i) views[i] = Strata(holes[i]);
        unsigned state = seed * 2654435761u;
        auto draw = [&](unsigned AOf) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % AOf;
        };
        int added = 0;
        std::string steps;
        for (int step = 0; step < 60; ++step) {
            const unsigned v = draw(3);
            TcxCustomDataController* view = views[v];
            const unsigned op = draw(10);
            steps += std::to_string(v) + std::to_string(op) + " ";
            SCOPED_TRACE("steps " + steps);
            const int rows = view->GetRowCount();
            switch (op) {
            case 0: if (rows) view->ChangeFocusedRowIndex(static_cast<int>(draw(static_cast<unsigned>(rows)))); break;
            case 1: view->GotoNext(); break;
            case 2: view->GotoPrev(); break;
            case 3: view->Scroll(draw(2) ? 1 : -1); break;
            case 4: view->GotoLast(); break;
            case 5:
                if (rows) {
                    view->ChangeFocusedRowIndex(static_cast<int>(draw(static_cast<unsigned>(rows))));
                    const int record = view->GetFocusedRecordIndex();
                    ASSERT_GE(record, 0);
                    const std::string key = holes[v] + std::string(":") + VarToStr(view->GetValue(record, 1));
                    const std::string name = "层" + std::to_string(step);
                    view->Edit();
                    ASSERT_TRUE(view->SetEditValue(2, Variant(name), evsValue));
                    view->Post();
                    names[key] = name;
                }
                break;
            case 6:
            case 7:
                // Renamed, left unposted (the next step posts it), or deleted.
                if (rows) {
                    view->ChangeFocusedRowIndex(static_cast<int>(draw(static_cast<unsigned>(rows))));
                    const int record = view->GetFocusedRecordIndex();
                    ASSERT_GE(record, 0);
                    const std::string key = holes[v] + std::string(":") + VarToStr(view->GetValue(record, 1));
                    if (op == 6) {
                        view->Edit();
                        const std::string name = "未" + std::to_string(step);
                        ASSERT_TRUE(view->SetEditValue(2, Variant(name), evsValue));
                        names[key] = name;
                    } else {
                        view->DeleteFocused();
                        names.erase(key);
                    }
                }
                break;
            default: {
                // A view appends once it has the query (focusing a row of it).
                if (!rows) break;
                view->ChangeFocusedRowIndex(static_cast<int>(draw(static_cast<unsigned>(rows))));
                const std::string depth = std::to_string(100 + added++);
                view->Append();
                ASSERT_TRUE(view->SetEditValue(1, Variant(std::stod(depth)), evsValue));
                view->Post();
                names[holes[v] + std::string(":") + depth] = "";   // no name given
                break;
            }
            }
            // Steps move an empty view's query too; the rest need a row.
            const bool acted = rows > 0 || (op >= 1 && op <= 4);
            if (acted) {
                EXPECT_EQ(QueryHole(), holes[v]);
            }
            if (view->GetFocusedRecordIndex() >= 0) {
                const int record = view->GetFocusedRecordIndex();
                EXPECT_EQ(Cursor(), holes[v] + std::string(":") + VarToStr(view->GetValue(record, 1)));
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Depths(views[i], holes[i]).find('!'), std::string::npos) << holes[i] << ": " << Depths(views[i], holes[i]);
                if (acted && i != static_cast<int>(v)) {
                    EXPECT_EQ(views[i]->GetFocusedRowIndex(), -1) << holes[i];
                }
                for (int row = 0; row < views[i]->GetRowCount(); ++row) {
                    const int record = views[i]->GetRowInfo(row).RecordIndex;
                    const std::string key = holes[i] + std::string(":") + VarToStr(views[i]->GetValue(record, 1));
                    ASSERT_TRUE(names.count(key)) << key;
                    EXPECT_EQ(Name(views[i], row), names[key]) << key;
                }
            }
        }
        if (HasFailure()) break;
    }
}

// The views of a master, its pattern and their clones (one holding the
// query, the other a kept window) go in either order, and the table with
// them, without one touching another that went.
TEST_F(BoreholeStrataWindows, MasterAndPatternGoInEitherOrderWithWindowsKept)
{
    for (bool masterFirst : {true, false}) {
        SCOPED_TRACE(masterFirst ? "master first" : "pattern first");
        std::vector<std::unique_ptr<TBedColumn>> columns;
        auto holeView = std::make_unique<TBoreholeView>(nullptr);
        auto bedPattern = std::make_unique<TcxDBDataController>(nullptr);
        BindColumns(*holeView, columns, {"ZKNumber", "zknumber", "Altitude"});
        holeView->SetDataSource(&holeSource);
        BindColumns(*bedPattern, columns, {"ZKNumber", "FCdepth", "FCName", "fcname"});
        bedPattern->SetMasterKeyFieldNames("ZKNumber");
        bedPattern->SetDetailKeyFieldNames("ZKNumber");
        bedPattern->GetDataModeController()->DetailInSQLMode = true;
        bedPattern->GetDataModeController()->SetGridModeBufferCount(2);
        bedPattern->GetDataModeController()->SetGridMode(true);
        bedPattern->SetDataSource(&bedSource);
        TBedColumn bedLevel;
        bedPattern->SetMasterRelation(holeView->GetRelations()->Add(&bedLevel), true);
        TcxCustomDataController* views[2] = {};
        for (int i = 0; i < 2; ++i) {
            int record = -1;
            for (int r = 0; r < holeView->GetRecordCount(); ++r)
                if (holeView->GetValue(r, 0).AsString() == (i ? "ZK2" : "ZK1")) record = r;
            ASSERT_TRUE(holeView->ChangeDetailExpanding(record, true));
            views[i] = holeView->GetDetailDataController(record, 0);
        }
        ASSERT_EQ(QueryHole(), "ZK2");
        EXPECT_EQ(Depths(views[0], "ZK1"), "2 0.5");
        EXPECT_EQ(views[0]->GetDisplayText(views[0]->GetRowInfo(0).RecordIndex, 3), "粉土");
        if (masterFirst) {
            holeView.reset();
            bedPattern.reset();
        } else {
            bedPattern.reset();
            holeView.reset();
        }
        beds->Close();
        beds->Open();
    }
}

// ---- nested details over client datasets ----------------------------------------------------

// A view of one level: the root, a pattern, or a clone of a pattern for one
// master record, with the pattern's own detail levels below it.
class TLevelView : public TcxDBDataController {
public:
    TLevelView() : TcxDBDataController(nullptr) {}
    TLevelView(TcxDBDataController* APattern, TcxCustomDataRelation* ARelation, int ARecord)
        : TcxDBDataController(nullptr)
    {
        for (int i = 0; i < APattern->GetItemCount(); ++i) Bind(APattern->GetItemFieldName(i));
        SetMasterMode(ARelation, ARecord);
        for (int i = 0; i < APattern->GetRelations()->GetCount(); ++i)
            GetRelations()->Add(APattern->GetRelations()->Relations(i)->GetDetailItem());
        Assign(APattern);
    }
    ~TLevelView() override { GetRelations()->Clear(); }
    void Bind(const String& AName)
    {
        Columns.push_back(std::make_unique<TBedColumn>());
        AddItem(Columns.back().get());
        ChangeFieldName(GetItemCount() - 1, AName);
    }
    TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override;
    TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALink) override;
    // A record the view will not focus (as a view's can-focus handler may say).
    int RefusedRecord = -1;
    bool CanFocusRecord(int ARecordIndex) override
    {
        return ARecordIndex != RefusedRecord && TcxDBDataController::CanFocusRecord(ARecordIndex);
    }
    // The texts of item AItem of the rows, in row order.
    std::string Rows(int AItem)
    {
        std::string s;
        for (int row = 0; row < GetRowCount(); ++row)
            s += (s.empty() ? "" : " ") + GetDisplayText(GetRowInfo(row).RecordIndex, AItem);
        return s;
    }
    std::string Focused(int AItem)
    {
        return GetFocusedRecordIndex() < 0 ? "-" : GetDisplayText(GetFocusedRecordIndex(), AItem);
    }
    std::vector<std::unique_ptr<TBedColumn>> Columns;
};

struct TLevelLink : TObject {
    std::unique_ptr<TLevelView> View;
};

TObject* TLevelView::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex)
{
    auto* pattern = dynamic_cast<TcxDBDataController*>(ARelation->GetPatternController());
    if (!pattern) return nullptr;
    auto* link = new TLevelLink;
    link->View = std::make_unique<TLevelView>(pattern, ARelation, ARecordIndex);
    return link;
}

TcxCustomDataController* TLevelView::GetDetailDataControllerByLinkObject(TObject* ALink)
{
    auto* link = dynamic_cast<TLevelLink*>(ALink);
    return link ? link->View.get() : nullptr;
}

// Sites, their holes and the holes' beds. Hole numbers repeat from site to
// site, so a bed belongs to its hole by site and number together; the rows of
// both detail tables stand out of order.
class NestedDetails : public ::testing::Test {
protected:
    void SetUp() override
    {
        Make(sites, {{"SiteID", ftInteger}, {"Name", ftString}}, {{1, "North"}, {2, "South"}});
        Make(holes, {{"SiteID", ftInteger}, {"HoleNo", ftString}, {"Depth", ftFloat}},
             {{2, "H1", 20}, {1, "H2", 12}, {1, "H1", 10}, {2, "H2", 25}});
        Make(beds, {{"SiteID", ftInteger}, {"HoleNo", ftString}, {"Depth", ftFloat}, {"Name", ftString}},
             {{1, "H1", 2, "a"}, {2, "H1", 1, "b"}, {1, "H2", 3, "c"}, {2, "H1", 4, "d"}, {1, "H1", 5, "e"},
              {2, "H2", 6, "f"}});
        siteSource.SetDataSet(&sites);
        holeSource.SetDataSet(&holes);
        bedSource.SetDataSet(&beds);
        for (const char* name : {"SiteID", "Name"}) siteView.Bind(name);
        siteView.SetKeyFieldNames("SiteID");
        siteView.SetDataSource(&siteSource);
        for (const char* name : {"SiteID", "HoleNo", "Depth"}) holePattern.Bind(name);
        holePattern.SetKeyFieldNames("SiteID;HoleNo");
        holePattern.SetMasterKeyFieldNames("SiteID");
        holePattern.SetDetailKeyFieldNames("SiteID");
        holePattern.SetDataSource(&holeSource);
        for (const char* name : {"SiteID", "HoleNo", "Depth", "Name"}) bedPattern.Bind(name);
        bedPattern.SetKeyFieldNames("SiteID;HoleNo;Depth");
        bedPattern.SetMasterKeyFieldNames("SiteID;HoleNo");
        bedPattern.SetDetailKeyFieldNames("SiteID;HoleNo");
        bedPattern.SetDataSource(&bedSource);
        holePattern.SetMasterRelation(siteView.GetRelations()->Add(&holeLevel), true);
        bedPattern.SetMasterRelation(holePattern.GetRelations()->Add(&bedLevel), true);
    }
    void TearDown() override { siteView.GetRelations()->Clear(); }

    static void Make(TClientDataSet& ADataSet, std::initializer_list<std::pair<const char*, TFieldType>> AFields,
                     std::initializer_list<std::vector<Variant>> ARows)
    {
        for (const auto& [name, type] : AFields) ADataSet.GetFieldDefs()->Add(name, type, type == ftString ? 10 : 0);
        ADataSet.CreateDataSet();
        for (const auto& row : ARows) ADataSet.AppendRecord(row);
        ADataSet.First();
    }
    static int RecordOf(TcxCustomDataController* AView, int AItem, const String& AText)
    {
        for (int r = 0; r < AView->GetRecordCount(); ++r)
            if (AView->GetDisplayText(r, AItem) == AText) return r;
        return -1;
    }
    // The detail view of the record whose item AItem reads AText, opened.
    static TLevelView* Open(TcxCustomDataController* AView, int AItem, const String& AText)
    {
        const int record = RecordOf(AView, AItem, AText);
        EXPECT_GE(record, 0) << AText;
        if (record < 0) return nullptr;
        AView->ChangeDetailExpanding(record, true);
        return static_cast<TLevelView*>(AView->GetDetailDataController(record, 0));
    }
    static bool IsOpen(TcxCustomDataController* AView, int AItem, const String& AText)
    {
        const int record = RecordOf(AView, AItem, AText);
        return record >= 0 && AView->GetDetailExpanding(record);
    }

    TClientDataSet sites{nullptr}, holes{nullptr}, beds{nullptr};
    TDataSource siteSource{nullptr}, holeSource{nullptr}, bedSource{nullptr};
    TBedColumn holeLevel, bedLevel;
    TLevelView siteView, holePattern, bedPattern;
};

TEST_F(NestedDetails, EachLevelShowsTheRowsOfItsMasterByEveryKeyField)
{
    struct TCase {
        const char* Site;
        const char* Holes;
        const char* Hole;
        const char* Beds;
    };
    const TCase cases[] = {{"North", "H2 H1", "H1", "2 5"},
                           {"North", "H2 H1", "H2", "3"},
                           {"South", "H1 H2", "H1", "1 4"},
                           {"South", "H1 H2", "H2", "6"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Site) + " " + c.Hole);
        TLevelView* holesOfSite = Open(&siteView, 1, c.Site);
        ASSERT_NE(holesOfSite, nullptr);
        EXPECT_EQ(holesOfSite->Rows(1), c.Holes);
        EXPECT_EQ(holesOfSite->GetPatternDataController(), &holePattern);
        EXPECT_TRUE(holesOfSite->GetDetailHasChildren(RecordOf(holesOfSite, 1, c.Hole), 0));
        TLevelView* bedsOfHole = Open(holesOfSite, 1, c.Hole);
        ASSERT_NE(bedsOfHole, nullptr);
        EXPECT_EQ(bedsOfHole->Rows(2), c.Beds);
        EXPECT_EQ(bedsOfHole->GetPatternDataController(), &bedPattern);
        EXPECT_EQ(bedsOfHole->GetRootDataController(), &siteView);
        EXPECT_EQ(bedsOfHole->GetMasterRecordIndex(), RecordOf(holesOfSite, 1, c.Hole));
    }
    // Every view of a level hears of a change of its dataset.
    TLevelView* southH1 = Open(Open(&siteView, 1, "South"), 1, "H1");
    beds.AppendRecord({Variant(2), Variant("H1"), Variant(0.5), Variant("g")});
    EXPECT_EQ(southH1->Rows(2), "1 4 0.5");
    EXPECT_EQ(Open(Open(&siteView, 1, "North"), 1, "H1")->Rows(2), "2 5");
}

// Moving the beds table by itself takes the site and the hole with it: each
// master focuses the record the bed belongs to and opens its detail.
TEST_F(NestedDetails, MovingTheDetailTableTakesItsMastersAlong)
{
    struct TCase {
        int Site;
        const char* Hole;
        double Depth;
        const char* SiteName;
        const char* FocusedBed;
    };
    const TCase cases[] = {{2, "H1", 4, "South", "d"}, {1, "H2", 3, "North", "c"}, {2, "H2", 6, "South", "f"},
                           {1, "H1", 5, "North", "e"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FocusedBed);
        ASSERT_TRUE(beds.Locate("SiteID;HoleNo;Depth", VarArrayOf({Variant(c.Site), Variant(c.Hole), Variant(c.Depth)}),
                                TLocateOptions()));
        EXPECT_EQ(sites.FieldByName("SiteID")->GetAsInteger(), c.Site);
        EXPECT_EQ(holes.FieldByName("HoleNo")->GetAsString(), c.Hole);
        EXPECT_EQ(holes.FieldByName("SiteID")->GetAsInteger(), c.Site);
        EXPECT_EQ(siteView.Focused(1), c.SiteName);
        EXPECT_TRUE(IsOpen(&siteView, 1, c.SiteName));
        auto* holesOfSite = static_cast<TLevelView*>(
            siteView.GetDetailDataController(RecordOf(&siteView, 1, c.SiteName), 0));
        ASSERT_NE(holesOfSite, nullptr);
        EXPECT_EQ(holesOfSite->Focused(1), c.Hole);
        EXPECT_TRUE(IsOpen(holesOfSite, 1, c.Hole));
        auto* bedsOfHole = static_cast<TLevelView*>(
            holesOfSite->GetDetailDataController(RecordOf(holesOfSite, 1, c.Hole), 0));
        ASSERT_NE(bedsOfHole, nullptr);
        EXPECT_EQ(bedsOfHole->Focused(3), c.FocusedBed);
    }
}

TEST_F(NestedDetails, ADatasetWithoutADetailAdapterIsRefusedClearly)
{
    TcxDBAdapterList* list = DetailFilterAdapters();
    list->UnregisterAdapter(ClassOf<TDataSet>(), cxCreateDBAdapter<TcxDBProviderDetailFilterAdapter>);
    auto restore = guard::on_exit(
        [&] { list->RegisterAdapter(ClassOf<TDataSet>(), cxCreateDBAdapter<TcxDBProviderDetailFilterAdapter>); });
    try {
        bedPattern.GetDetailFilterAdapter();
        ADD_FAILURE() << "no error";
    } catch (const EcxInvalidDataControllerOperation& E) {
        EXPECT_EQ(E.Message, "未找到子过滤器控制器");
    }
}

// Leaving a row settles the edits of its open details; focusing a detail row
// settles the edits of its masters first.
TEST_F(NestedDetails, MovingTheFocusPostsPendingEditsAboveAndBelow)
{
    TLevelView* holesOfSouth = Open(&siteView, 1, "South");
    ASSERT_NE(holesOfSouth, nullptr);
    TLevelView* bedsOfH1 = Open(holesOfSouth, 1, "H1");
    ASSERT_NE(bedsOfH1, nullptr);
    ASSERT_TRUE(bedsOfH1->ChangeFocusedRowIndex(0));
    bedsOfH1->Edit();
    ASSERT_TRUE(bedsOfH1->SetEditValue(3, Variant("bb"), evsValue));
    ASSERT_EQ(beds.GetState(), dsEdit);
    // The hole row is left: its beds' edit is posted, not lost.
    ASSERT_TRUE(holesOfSouth->ChangeFocusedRowIndex(RecordOf(holesOfSouth, 1, "H2")));
    EXPECT_EQ(beds.GetState(), dsBrowse);
    ASSERT_TRUE(beds.Locate("SiteID;HoleNo;Depth", VarArrayOf({Variant(2), Variant("H1"), Variant(1.0)}), TLocateOptions()));
    EXPECT_EQ(beds.FieldByName("Name")->GetAsString(), "bb");

    // A hole edited, then a bed of it focused: the hole is posted first.
    holesOfSouth = Open(&siteView, 1, "South");
    ASSERT_TRUE(holesOfSouth->ChangeFocusedRowIndex(RecordOf(holesOfSouth, 1, "H1")));
    bedsOfH1 = Open(holesOfSouth, 1, "H1");
    ASSERT_NE(bedsOfH1, nullptr);
    holesOfSouth->Edit();
    ASSERT_TRUE(holesOfSouth->SetEditValue(2, Variant(21.0), evsValue));
    ASSERT_EQ(holes.GetState(), dsEdit);
    // The post reads the holes again, which frees their bed views, the one
    // asked included: it answers that the focus did not move, and is not
    // touched afterwards.
    EXPECT_FALSE(bedsOfH1->ChangeFocusedRowIndex(1));
    EXPECT_EQ(holes.GetState(), dsBrowse);
    ASSERT_TRUE(holes.Locate("SiteID;HoleNo", VarArrayOf({Variant(2), Variant("H1")}), TLocateOptions()));
    EXPECT_EQ(holes.FieldByName("Depth")->GetAsFloat(), 21.0);
    EXPECT_EQ(Open(Open(&siteView, 1, "South"), 1, "H1")->Rows(3), "bb d");
}

// The handlers a program may hang on a detail: whether a master record has
// detail rows, and how the detail dataset is brought to a master's rows.
TEST_F(NestedDetails, DetailHandlersAnswerInPlaceOfTheDataset)
{
    siteView.CollapseDetails();
    std::vector<std::string> asked;
    holePattern.OnDetailHasChildren = [&](TcxDBDataController* Sender, int, int ARelationIndex, const String& ANames,
                                          const Variant& AKey, bool& HasChildren) {
        EXPECT_EQ(Sender, &holePattern);
        EXPECT_EQ(ARelationIndex, 0);
        asked.push_back(ANames + "=" + VarToStr(AKey));
        HasChildren = AKey.AsInteger() == 2;
    };
    EXPECT_FALSE(siteView.GetDetailHasChildren(RecordOf(&siteView, 1, "North"), 0));
    EXPECT_TRUE(siteView.GetDetailHasChildren(RecordOf(&siteView, 1, "South"), 0));
    EXPECT_FALSE(siteView.GetDetailHasChildren(RecordOf(&siteView, 1, "North"), 0)) << "asked once per record";
    EXPECT_EQ(asked, (std::vector<std::string>{"SiteID=1", "SiteID=2"}));

    // A handler that positions the detail dataset itself is asked with the
    // master's key; the rows shown are still exactly the master's.
    std::vector<std::string> firsts;
    holePattern.GetDataModeController()->OnDetailFirst = [&](TcxDBDataModeController*, TDataSet* ADataSet,
                                                             const String& ANames, const Variant& AKey, bool&) {
        EXPECT_EQ(ADataSet, &holes);
        firsts.push_back(ANames + "=" + VarToStr(AKey));
    };
    TLevelView* holesOfSouth = Open(&siteView, 1, "South");
    ASSERT_NE(holesOfSouth, nullptr);
    EXPECT_EQ(holesOfSouth->Rows(1), "H1 H2");
    EXPECT_EQ(firsts, (std::vector<std::string>{"SiteID=2"}));
}

// Detail key names count only with master key names beside them: without,
// the relation has no key and a clone shows nothing rather than everything.
TEST_F(NestedDetails, DetailKeyNamesCountOnlyWithMasterKeyNames)
{
    struct TCase {
        const char* MasterKeys;
        const char* EffectiveDetailKeys;   // the pattern's own stay "SiteID" throughout
        const char* SouthHoles;
    };
    const TCase cases[] = {{"", "", ""}, {"SiteID", "SiteID", "H1 H2"}, {"", "", ""}, {"SiteID", "SiteID", "H1 H2"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("master keys '") + c.MasterKeys + "'");
        holePattern.SetMasterKeyFieldNames(c.MasterKeys);
        EXPECT_EQ(holePattern.GetDetailKeyFieldNames(), c.EffectiveDetailKeys);
        TLevelView* holesOfSouth = Open(&siteView, 1, "South");
        ASSERT_NE(holesOfSouth, nullptr);
        EXPECT_EQ(holesOfSouth->Rows(1), c.SouthHoles);
    }
}

// A detail view in grid mode reads only a window of its table: whether a
// site has holes is not looked up there, and asking leaves the table where
// it stands either way. (The setting is the pattern's, which itself is never
// in grid mode.)
TEST_F(NestedDetails, AGridModeDetailAnswersHasChildrenWithoutSearchingItsTable)
{
    sites.AppendRecord({Variant(3), Variant("East")});
    struct TCase {
        bool Grid;
        bool EastHasHoles;
    };
    for (const TCase& c : {TCase{false, false}, TCase{true, true}}) {
        SCOPED_TRACE(c.Grid ? "grid mode" : "all records");
        siteView.CollapseDetails();
        holePattern.GetDataModeController()->SetGridModeBufferCount(2);
        holePattern.GetDataModeController()->SetGridMode(c.Grid);
        siteView.RefreshDetailHasChildren();
        TLevelView* holesOfSouth = Open(&siteView, 1, "South");
        ASSERT_NE(holesOfSouth, nullptr);
        EXPECT_EQ(holesOfSouth->IsGridMode(), c.Grid);
        holes.Last();
        holes.Prior();
        const TBookmarkStr at = holes.GetBookmarkStr();
        EXPECT_TRUE(siteView.GetDetailHasChildren(RecordOf(&siteView, 1, "North"), 0));
        EXPECT_EQ(siteView.GetDetailHasChildren(RecordOf(&siteView, 1, "East"), 0), c.EastHasHoles);
        EXPECT_EQ(holes.GetBookmarkStr(), at);
    }
}

// A master in grid mode focuses the record it opens, so that its dataset
// stands on that record; a record it cannot focus is not opened.
TEST_F(NestedDetails, AGridModeMasterFocusesTheRecordItOpens)
{
    sites.AppendRecord({Variant(3), Variant("East")});
    struct TCase {
        bool Grid;
        const char* Site;
        bool Refused;
        bool Opened;
        const char* Cursor;
    };
    const TCase cases[] = {{false, "South", false, true, "North"},
                           {true, "South", false, true, "South"},
                           {true, "East", true, false, "North"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Site) + (c.Grid ? " in grid mode" : ""));
        siteView.CollapseDetails();
        siteView.GetDataModeController()->SetGridMode(c.Grid);
        sites.First();
        const int record = RecordOf(&siteView, 1, c.Site);
        siteView.RefusedRecord = c.Refused ? record : -1;
        EXPECT_EQ(siteView.ChangeDetailExpanding(record, true), c.Opened);
        EXPECT_EQ(IsOpen(&siteView, 1, c.Site), c.Opened);
        EXPECT_EQ(sites.FieldByName("Name")->GetAsString(), c.Cursor);
        EXPECT_EQ(siteView.Focused(1), c.Cursor);
    }
}

}  // namespace

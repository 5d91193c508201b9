// Boreholes and their strata as master and detail views, through the database
// component on a copy of the template project database.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "tests/dao/DaoFixture.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "ui/data/cxDBData.h"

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
        Controller.SetKeyFieldNames(APattern->GetKeyFieldNames());
        Controller.SetMasterKeyFieldNames(APattern->GetMasterKeyFieldNames());
        Controller.SetDetailKeyFieldNames(APattern->GetDetailKeyFieldNames());
        Controller.SetMasterMode(ARelation, ARecord);
        Controller.SetDataSource(APattern->GetDataSource());
    }
    std::vector<std::unique_ptr<TBedColumn>> Columns;
    TcxDBDataController Controller{nullptr};
};

class TBoreholeView : public TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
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

}  // namespace

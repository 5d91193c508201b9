// The borehole picker over the header dataset, and the point grid's pick.
#include "boreholes/UnitSelectZK.h"

#include "tests/boreholes/BoreholeProject.h"


namespace {

class SelectZKTest : public boretest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        onForm = [this](const TModalLoopInfo& info) {
            auto* picker = dynamic_cast<TfrmSelectZK*>(TWinControl::FindControl(info.Window));
            if (!picker) return int(mrCancel);
            captions.push_back(info.Caption);
            if (!pick) return int(mrCancel);
            if (first) dbMd->dbBasic->First();
            else dbMd->dbBasic->Last();
            picker->cxGrid1DBTableView1DblClick(nullptr);
            return 0;
        };
        frmMain->tableData->Open();
    }
    void Point(int Id, const char* Type)
    {
        Exec("Insert Into GetPoint (ID, PointType, H, Memo) Values (" + std::to_string(Id) + ", \"" + Type + "\", 5, \"\")");
        frmMain->tableData->Close();
        frmMain->tableData->Open();
        frmMain->tableData->Last();
    }
    bool pick = true, first = false;
    std::vector<String> captions;
};

TEST_F(SelectZKTest, APickedBoreholeNamesThePointAndGivesItsElevation)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    Exec("Update Histogram Set Altitude=0 Where ZKNumber=\"ZK1\"");
    struct Case {
        const char* type;
        bool pick, first;
        int shown;
        String rows;
    } const cases[] = {
        {"地形点", true, false, 0, "1||5.0\n"},
        {"钻孔位置", false, false, 1, "2||5.0\n"},
        {"触探位置", true, false, 1, "3|ZK2|300.0\n"},
        {"探坑位置", true, true, 1, "4|ZK1|5.0\n"},   // no elevation: H stays
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        captions.clear();
        pick = c.pick;
        first = c.first;
        Point(++id, c.type);
        frmMain->PickBoreholeForPoint();
        EXPECT_EQ(int(captions.size()), c.shown);
        EXPECT_EQ(ShellRows("select ID, Memo, H from GetPoint where ID=" + std::to_string(id)), c.rows);
    }
    EXPECT_EQ(captions, std::vector<String>(1, "选择一个钻孔"));
}

}  // namespace

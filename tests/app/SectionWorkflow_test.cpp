// A section from survey file to store and back, as a user makes it, read
// afterwards by the sqlite3 shell (a client nobody here wrote).
#include "tests/app/AppFixture.h"
#include "tests/app/SqliteShell.h"
#include "section/SectionStore.h"

namespace {

using apptest::Shell;
using SectionWorkflow = apptest::OpenProjectFixture;

TEST_F(SectionWorkflow, ImportProcessSaveAndReopen)
{
    const String database = frmMain->WorkDir + "/LorvaneData.mdb";
    ASSERT_TRUE(frmMain->ReadInportData(testsupport::SourceDir() + "/tests/fixtures/app/survey-workflow.txt", 0));
    EXPECT_TRUE(frmMain->InterpolateContourPoints());
    frmMain->mnuAutoCalcHClick(frmMain);
    dialogs.OnInputSectionName = [](TfrmMain& m) {
        m.Store->edtSectionName = "工作流剖面";
        m.Store->edtSectionNumber = "W-1";
        return int(mrOk);
    };
    frmMain->mnuSaveClick(frmMain);
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
    // Derived by hand: the import sorted by chainage, one point half an
    // interval above the equal pair at 0 and 10, and the zero elevation at 20
    // interpolated between 10 (100) and 30 (104).
    const std::string points = "1|起点|100.0|0.0|\n"
                               "2|内插点|100.5|5.0|\n"
                               "3|地形点|100.0|10.0|\n"
                               "4|地形点|102.0|20.0|高程系自动计算\n"
                               "5|钻孔位置|104.0|30.0|ZK2\n"
                               "6|终点|106.0|40.0|\n";
    const String pointSql = "SELECT ID, PointType, H, Dist, Memo FROM GetPoint ORDER BY ID";
    EXPECT_EQ(Shell(database, pointSql), points);
    EXPECT_EQ(Shell(database, "SELECT ID, SectionName, SectionNumber, Length, maxElevation, minElevation, "
                              "length(SectionData) > 0 FROM SectionLine"),
              "1|工作流剖面|W-1|40.0|106.0|100.0|1\n");
    frmMain->mnuNewClick(frmMain);
    EXPECT_EQ(Shell(database, pointSql), "");
    dialogs.OnManageSection = [](TfrmMain& m) {
        m.Store->ManagerOpen(1);
        return int(mrOk);
    };
    frmMain->mnuManageSectionClick(frmMain);
    EXPECT_EQ(Shell(database, pointSql), points);
    EXPECT_EQ(frmMain->labSectionName, "工作流剖面");
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

// The point-table edit commands over small tables.
#include "tests/app/AppFixture.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;

class EditCommands : public apptest::OpenProjectFixture {
protected:
    // Rows of ID, Dist, H, Space, PointType, Angle.
    void Points(const std::vector<std::tuple<int, double, double, double, const char*>>& pts)
    {
        Exec("DELETE * FROM GetPoint");
        for (const auto& [id, dist, h, space, type] : pts)
            Exec("INSERT INTO GetPoint (ID, Dist, H, Space, PointType, Angle, SectionAngle) VALUES (" + IntToStr(id) +
                 ", " + FloatToStr(dist) + ", " + FloatToStr(h) + ", " + FloatToStr(space) + ", " + SqlText(type) +
                 ", \"N45°E\", 45)");
        frmMain->tableData->Close();
        frmMain->tableData->Open();
        frmMain->OpenSection.Modified = false;
    }
    std::vector<String> Table()
    {
        return Rows("Select ID, Dist, H, Space, PointType, Angle, Memo From GetPoint ORDER BY Dist, ID");
    }
};

TEST_F(EditCommands, AddAPointOfKnownChainage)
{
    Points({{1, 10, 100, 10, "起点"}, {2, 20, 102, 10, "终点"}});
    dialogs.OnAddPoint = [](TfrmMain& m) {
        EXPECT_DOUBLE_EQ(m.edtPointDist, 10);   // preset from the current row
        m.edtPointDist = 0;
        m.edtPointH = 99.5;
        return int(mrOk);
    };
    frmMain->mnuAddPointClick(frmMain);
    EXPECT_EQ(Table(), (std::vector<String>{"3|0|99.5|0|数据输入点||", "1|10|100|10|起点|N45°E|",
                                            "2|20|102|10|终点|N45°E|"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    dialogs.OnAddPoint = [](TfrmMain& m) {
        m.edtPointDist = 15;
        m.edtPointH = 101;
        return int(mrOk);
    };
    frmMain->mnuAddPointClick(frmMain);
    EXPECT_EQ(Rows("Select ID, Space, Angle From GetPoint WHERE Dist=15"), std::vector<String>{"4|5|N45°E"});
    dialogs.OnAddPoint = [](TfrmMain& m) {
        m.edtPointDist = -1;
        return int(mrOk);
    };
    frmMain->mnuAddPointClick(frmMain);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "输入点的平距不能小于零！", 0x40}}));
    EXPECT_EQ(Rows("Select Count(ID) From GetPoint"), std::vector<String>{"4"});
}

TEST_F(EditCommands, CliffsAfterTheCurrentPoint)
{
    Points({{1, 0, 100, 0, "起点"}, {2, 10, 95, 10, "地形点"}, {3, 20, 96, 10, "终点"}});
    // On the last point: refused.
    frmMain->tableData->Last();
    frmMain->mnuAddCliffClick(frmMain);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "不允许在剖面的终点位置添加陡崖或陡坎！", 0x40}}));
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    // Cancelled: nothing added, yet the section counts as modified.
    frmMain->tableData->First();
    dialogs.OnAddCliff = [](TfrmMain& m) {
        EXPECT_DOUBLE_EQ(m.edtCliffPointH, 100);
        EXPECT_DOUBLE_EQ(m.edtPointCliffH, 95);
        return int(mrCancel);
    };
    frmMain->mnuAddCliffClick(frmMain);
    EXPECT_EQ(Rows("Select Count(ID) From GetPoint"), std::vector<String>{"3"});
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    // Confirmed: a point 0.01 beyond, marked down.
    frmMain->tableData->First();
    dialogs.OnAddCliff = [](TfrmMain& m) {
        m.edtPointCliffH = 90;
        return int(mrOk);
    };
    frmMain->mnuAddCliffClick(frmMain);
    EXPECT_EQ(Rows("Select ID, Dist, H, Space, PointType, Angle, Memo From GetPoint WHERE PointType=\"陡崖或陡坎\""),
              std::vector<String>{"4|0.01|90|0.0001|陡崖或陡坎|N45°E|↓"});
    // On a cliff: refused.
    ASSERT_TRUE(frmMain->tableData->Locate("ID", Variant(4), {}));
    boxes.clear();
    frmMain->mnuAddCliffClick(frmMain);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "当前点已经是陡崖或陡坎，不允许再次添加！", 0x40}}));
}

TEST_F(EditCommands, TheSamePointFilter)
{
    Points({{1, 0, 100, 0, "起点"}, {2, 0.01, 100, 0.01, "地形点"}, {3, 0.015, 100, 0.005, "转点"},
            {4, 5, 101, 4.985, "地形点"}, {5, 5.011, 101, 0.011, "地形点"}});
    frmMain->mnuAutoFilterClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint ORDER BY ID"), (std::vector<String>{"1", "3", "4", "5"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(frmMain->tableData->GetActive());
    frmMain->OpenSection.Modified = false;
    frmMain->mnuAutoFilterClick(frmMain);   // nothing left to remove
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    frmMain->frmSetJD.spainFilterDist = 4.98;
    frmMain->mnuAutoFilterClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint ORDER BY ID"), (std::vector<String>{"1", "3", "4"}));
}

// A section whose start, turn and end were snapped onto contours: each is
// recorded as a vertex without height and as a contour row at (or within the
// filter distance of) its chainage. The filter drops the contour rows; the
// vertices keep the heights measured there, so the fill has nothing to guess.
// A dropped row beside a point with a height of its own gives it nothing.
TEST_F(EditCommands, TheFilterKeepsTheHeightsMeasuredAtVertices)
{
    Points({{1, 0, 0, 0, "起点"}, {2, 0, 100, 0, "地形点"}, {3, 10, 102, 10, "地形点"},
            {4, 10.004, 102.4, 0.004, "地形点"}, {5, 20, 0, 9.996, "转点"}, {6, 20.005, 105, 0.005, "地形点"},
            {7, 30, 110, 9.995, "地形点"}, {8, 40, 0, 10, "终点"}, {9, 40, 109, 0, "地形点"}});
    frmMain->frmSetJD.spainFilterDist = 0.01;
    frmMain->mnuAutoFilterClick(frmMain);
    frmMain->CalcMissingElevations();
    EXPECT_EQ(Table(), (std::vector<String>{"1|0|100|0|起点|N45°E|", "3|10|102|10|地形点|N45°E|",
                                            "5|20|105|9.996|转点|N45°E|", "7|30|110|9.995|地形点|N45°E|",
                                            "8|40|109|10|终点|N45°E|"}));
    EXPECT_TRUE(boxes.empty());
}

// A contour row dropped at the filter's very bound gives its height and is
// dropped, also where the bound is no short decimal (the sum is stored as SQL
// makes it).
TEST_F(EditCommands, TheFilterGivesTheHeightOfARowAtItsBound)
{
    const struct {
        double Within;
        const char* Space;
    } cases[] = {{0.01, "0.01"}, {0.1 + 0.2, "0.1 + 0.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Space);
        Points({{1, 0, 0, 0, "起点"}, {2, 0.01, 100, 0, "地形点"}, {3, 10, 101, 9.99, "终点"}});
        Exec(String("UPDATE GetPoint SET Space = ") + c.Space + " WHERE ID = 2");
        frmMain->frmSetJD.spainFilterDist = c.Within;
        frmMain->mnuAutoFilterClick(frmMain);
        EXPECT_EQ(Rows("Select ID, H From GetPoint ORDER BY ID"), (std::vector<String>{"1|100", "3|101"}));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditCommands, DeletingSelectedRows)
{
    Points({{1, 0, 100, 0, "起点"}, {2, 5, 100, 5, "地形点"}, {3, 9, 100, 4, "终点"}});
    frmMain->SelectedPointIDs = {2};
    frmMain->mnuDeleteSelectClick(frmMain);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Rows("Select ID From GetPoint ORDER BY ID"), (std::vector<String>{"1", "3"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    frmMain->SelectedPointIDs = {1, 3};
    answers = {IDNO};
    frmMain->mnuDeleteSelectClick(frmMain);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "确实要删除所选择的 2 条记录吗？", 0x124}}));
    EXPECT_EQ(Rows("Select ID From GetPoint ORDER BY ID"), (std::vector<String>{"1", "3"}));
    answers = {IDYES};
    frmMain->mnuDeleteSelectClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
    EXPECT_FALSE(frmMain->mnuDeleteSelect.GetEnabled());
}

TEST_F(EditCommands, ZeroElevationsAndClearing)
{
    Points({{1, 0, 0, 0, "起点"}, {2, 5, 0, 5, "地形点"}, {3, 9, 100, 4, "地形点"}});
    answers = {IDYES};
    frmMain->mnuDeleteZeroHPointClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint ORDER BY ID"), (std::vector<String>{"1", "3"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    frmMain->labSectionName = "剖面";
    frmMain->OpenSection.ID = 4;
    frmMain->OpenSection.PointCounter = 9;
    answers = {IDYES};
    frmMain->mnuDataClearClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_EQ(frmMain->OpenSection.PointCounter, 0);
    EXPECT_EQ(frmMain->labSectionName, "剖面");
    EXPECT_EQ(frmMain->OpenSection.ID, 4);
    EXPECT_FALSE(frmMain->Store->mnuSave.GetEnabled());
    // Closing now asks nothing.
    boxes.clear();
    bool canClose = false;
    frmMain->FormCloseQuery(frmMain, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

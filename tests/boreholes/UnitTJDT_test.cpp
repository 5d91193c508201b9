// The statistics window's rows and the correction-table windows.
#include "boreholes/UnitTJDT.h"

#include <gtest/gtest.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/startup/UserInterface.h"

using testsupport::ProgramDir;
using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;

namespace {

class TJDTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        StartControls();
        // The grids' pictures are beside the test program.
        SetProgramFolder(ProgramDir());
        StartUserInterface();
    }
    void TearDown() override
    {
        StopUserInterface();
        SetProgramFolder(String());
        StopControls();
        ResetWindowSystem();
    }
    // The texts of a grid's row, one per column.
    static std::vector<String> RowTexts(TcxGridDBTableView* View, int Row)
    {
        std::vector<String> texts;
        TcxGridDBDataController* data = View->GetDataController();
        for (int i = 0; i < View->GetItemCount(); ++i) texts.push_back(data->GetDisplayText(Row, i));
        return texts;
    }
    static std::vector<String> Captions(TcxGridDBTableView* View)
    {
        std::vector<String> captions;
        for (int i = 0; i < View->GetItemCount(); ++i) captions.push_back(View->GetColumn(i)->GetCaption());
        return captions;
    }
};

TEST_F(TJDTTest, RowsShowWhatTheLayersHave)
{
    TfrmTJDT form(nullptr);
    auto rows = DptLayerStatistics({{0.3, 7, 5.5}, {0.6, 9, 7.5}, {2.5, 0, 0}}, {"1", "2", "3"});
    form.ShowStatistics(rows);
    TClientDataSet* ds = form.clientDs;
    ASSERT_EQ(ds->GetRecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("cAvg")->GetAsFloat(), 6.5);
    EXPECT_EQ(ds->FieldByName("Max")->GetAsFloat(), 9);
    EXPECT_TRUE(ds->FieldByName("Avg")->IsNull());
    EXPECT_EQ(ds->FieldByName("Std")->GetDisplayText(), "1.414");
    ds->Next();
    // No readings: number and limits only.
    EXPECT_EQ(ds->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_EQ(ds->FieldByName("End")->GetDisplayText(), "2.00");
    for (const char* f : {"Min", "cMin", "Max", "cMax", "cAvg", "Std", "D", "R"}) EXPECT_TRUE(ds->FieldByName(f)->IsNull()) << f;
    ds->Next();
    // A mean of 0: the coefficients stay empty.
    EXPECT_EQ(ds->FieldByName("cAvg")->GetAsFloat(), 0);
    EXPECT_TRUE(ds->FieldByName("D")->IsNull());
    EXPECT_TRUE(ds->FieldByName("R")->IsNull());
    // The grid shows them in the columns' formats: the sample deviation of
    // 5.5 and 7.5 is 1.414, D = 1.414 / 6.5 = 0.218, and with two readings
    // R = 1 - (1.704 / 1.414 + 4.678 / 4) * 0.218 = 0.483.
    TcxGridDBTableView* view = form.cxGrid1DBTableView1;
    EXPECT_EQ(Captions(view), (std::vector<String>{"分层", "开始深度", "结束深度", "试验最小值", "修正最小值", "试验最大值",
                                                   "修正最大值", "试验平均值", "修正平均值", "标准差", "变异系数",
                                                   "统计修正系数"}));
    EXPECT_EQ(RowTexts(view, 0), (std::vector<String>{"1", "0.00", "1.00", "7.00", "5.50", "9.00", "7.50", "", "6.50",
                                                      "1.414", "0.218", "0.483"}));
    EXPECT_EQ(RowTexts(view, 1), (std::vector<String>{"2", "1.00", "2.00", "", "", "", "", "", "", "", "", ""}));
    EXPECT_FALSE(view->GetOptionsData()->GetEditing());
    // A second run replaces the rows.
    form.ShowStatistics({});
    EXPECT_EQ(ds->GetRecordCount(), 0);
}

TEST_F(TJDTTest, TheCorrectionWindowsLoadTheShippedTablesOrNameTheMissingFile)
{
    TfrmCZXXZB n120(nullptr, ProgramDir() + "/");
    TfrmZXXZB n635(nullptr, ProgramDir() + "/");
    EXPECT_EQ(n120.Table().Lengths.back(), 19);
    EXPECT_EQ(n635.Table().Lengths.back(), 20);
    EXPECT_EQ(CorrectionN635(n635.Table(), 10, 2), 1.0);
    // Each shows its table whole, the factor columns labelled by their blow counts.
    TcxGridDBTableView* v120 = n120.cxGrid1DBTableView1;
    EXPECT_EQ(Captions(v120), (std::vector<String>{"L(m)\\N'120", "N=1", "N=3", "N=5", "N=7", "N=9", "N=10", "N=15",
                                                   "N=20", "N=25", "N=30", "N=35", "N=40"}));
    EXPECT_EQ(v120->GetDataController()->GetRecordCount(), n120.clData->GetRecordCount());
    TcxGridDBTableView* v635 = n635.cxGrid1DBTableView1;
    EXPECT_EQ(Captions(v635), (std::vector<String>{"N1", "N=5", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40",
                                                   "N≥50", "L(m)\\N'63.5"}));
    n635.clData->First();
    EXPECT_EQ(RowTexts(v635, 0)[1], FormatFloat("0.00", n635.clData->FieldByName("N5")->GetAsFloat()));

    TempDir empty;
    TfrmCZXXZB missing(nullptr, empty.Path() + "/");
    EXPECT_EQ(WhatThrew([&] { CorrectionN120(missing.Table(), 10, 3); }),
              (Thrown{"EDptCorrection", "错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" +
                                            empty.Path() + "/Support/CZX.xml"}));
}

}  // namespace

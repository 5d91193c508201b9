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

// Checks the statistics window and the two correction-table windows, reading both their datasets
// and the text their grids display, so that a wrong value and a wrong column format show up apart.
// SetUp starts the controls, names the program folder and then starts the user interface; TearDown
// undoes this in reverse. The correction windows load their tables from a Support folder under the
// path they are given. The damage test therefore writes its own copies into temporary folders and
// leaves the shipped table alone.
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
    TfrmTJDT form(nullptr, nullptr);
    // Two readings fall in the layer from 0 to 1, none in the one from 1 to 2, and a single zero
    // reading in the one from 2 to 3.
    auto rows = DptLayerStatistics({{0.3, 7, 5.5}, {0.6, 9, 7.5}, {2.5, 0, 0}}, {"1", "2", "3"});
    form.ShowStatistics(rows);
    TClientDataSet* ds = form.clientDs;
    ASSERT_EQ(ds->GetRecordCount(), 3);
    // No First is called: ShowStatistics leaves the dataset on its first row, and the checks below
    // step on from there. The mean is (5.5 + 7.5) / 2 = 6.5.
    EXPECT_EQ(ds->FieldByName("cAvg")->GetAsFloat(), 6.5);
    EXPECT_EQ(ds->FieldByName("Max")->GetAsFloat(), 9);
    // The uncorrected average stays empty even though this layer has readings.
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
    // R comes from the unrounded D: 1 - 2.374 * 0.2176 = 0.483, where the displayed 0.218 would
    // give 0.482.
    EXPECT_EQ(RowTexts(view, 0), (std::vector<String>{"1", "0.00", "1.00", "7.00", "5.50", "9.00", "7.50", "", "6.50",
                                                      "1.414", "0.218", "0.483"}));
    EXPECT_EQ(RowTexts(view, 1), (std::vector<String>{"2", "1.00", "2.00", "", "", "", "", "", "", "", "", ""}));
    EXPECT_FALSE(view->GetOptionsData()->GetEditing());
    // A second run replaces the rows.
    form.ShowStatistics({});
    // An empty result clears the rows of the run before.
    EXPECT_EQ(ds->GetRecordCount(), 0);
}

TEST_F(TJDTTest, TheCorrectionWindowsLoadTheShippedTablesOrNameTheMissingFile)
{
    // The folder is passed with its closing slash, since the window appends the table's path to
    // it.
    TfrmCZXXZB n120(nullptr, ProgramDir() + "/", nullptr);
    TfrmZXXZB n635(nullptr, ProgramDir() + "/", nullptr);
    EXPECT_EQ(n120.Table().Lengths.back(), 19);
    EXPECT_EQ(n635.Table().Lengths.back(), 20);
    EXPECT_EQ(CorrectionN635(n635.Table(), 10, 2), 1.0);
    // Each shows its table whole, the factor columns labelled by their blow counts.
    TcxGridDBTableView* v120 = n120.cxGrid1DBTableView1;
    EXPECT_EQ(Captions(v120), (std::vector<String>{"L(m)\\N'120", "N=1", "N=3", "N=5", "N=7", "N=9", "N=10", "N=15",
                                                   "N=20", "N=25", "N=30", "N=35", "N=40"}));
    // The grid holds as many records as the dataset, so no row of the table is filtered out.
    EXPECT_EQ(v120->GetDataController()->GetRecordCount(), n120.clData->GetRecordCount());
    TcxGridDBTableView* v635 = n635.cxGrid1DBTableView1;
    EXPECT_EQ(Captions(v635), (std::vector<String>{"N1", "N=5", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40",
                                                   "N≥50", "L(m)\\N'63.5"}));
    // Puts the dataset on the record that the grid shows as row 0. Text 1 is the N5 factor,
    // because the N1 column comes first and the length column last.
    n635.clData->First();
    EXPECT_EQ(RowTexts(v635, 0)[1], FormatFloat("0.00", n635.clData->FieldByName("N5")->GetAsFloat()));

    TempDir empty;
    // Building the window over an empty folder does not throw. The error comes when a correction
    // asks for the table, and it gives the full path of the file.
    TfrmCZXXZB missing(nullptr, empty.Path() + "/", nullptr);
    EXPECT_EQ(WhatThrew([&] { CorrectionN120(missing.Table(), 10, 3); }),
              (Thrown{"EDptCorrection", "错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" +
                                            empty.Path() + "/Support/CZX.xml"}));
}

// A table file damaged in each way a replaced or cut file can be: it loads no
// rows, says what is wrong, and every correction refuses naming the file and
// the fault; once the file is mended the same window corrects again.
TEST_F(TJDTTest, ADamagedTableIsRefusedByTheCorrectionsUntilMended)
{
    const std::string whole = testsupport::ReadFileBytes(ProgramDir() + "/Support/CZX.xml");
    const size_t rows = whole.find("<ROWDATA>");
    // Several of the cuts below are measured from this position, so the test cannot go on without
    // it.
    ASSERT_NE(rows, std::string::npos);
    // Changes the first occurrence only, which is why the expected faults name one particular row.
    // If the text is not found, the test fails here instead of quietly trying an undamaged table.
    auto replaced = [&](const std::string& From, const std::string& To) {
        std::string s = whole;
        const size_t at = s.find(From);
        EXPECT_NE(at, std::string::npos) << From;
        return at == std::string::npos ? s : s.replace(at, From.size(), To);
    };
    struct Case {
        const char* name;
        std::string bytes;
        // Left empty where the description's wording is not pinned down. An empty prefix matches
        // any text, so there the check that some damage is reported carries the case.
        String fault;   // begins the description
    } const cases[] = {
        {"empty", "", ""},
        {"cut in the fields", whole.substr(0, rows / 2), ""},
        {"cut in the rows", whole.substr(0, rows + 200), ""},
        {"cut before its end", whole.substr(0, whole.size() - 3), ""},
        {"NUL", replaced("N5=\"0.91\"", std::string("N5=\"0.\0\0\"", 10)), ""},
        {"a factor above 1", replaced("N5=\"0.91\"", "N5=\"1.5\""), "第 2 行 N5 列的系数 1.5 不在 0 到 1 之间"},
        {"a factor below 0", replaced("N5=\"0.91\"", "N5=\"-0.1\""), "第 2 行 N5 列的系数 -0.1 不在 0 到 1 之间"},
        {"a factor that is no number", replaced("N5=\"0.91\"", "N5=\"abc\""), ""},
        {"a factor missing", replaced("N5=\"0.91\" ", ""), "第 2 行 N5 列的系数“”不是数字"},
        {"lengths out of order", replaced("Length=\"3\"", "Length=\"2\""), "第 3 行的杆长 2 没有按从小到大排列"},
        {"no rows", whole.substr(0, rows) + "<ROWDATA></ROWDATA></DATAPACKET>", "表中没有数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ForceDirectories(dir.Path() + "/Support");
        const String file = dir.Path() + "/Support/CZX.xml";
        testsupport::WriteFileBytes(file, c.bytes);
        // The constructor reads the file and records the fault without throwing, so the window can
        // still be opened and can explain itself.
        TfrmCZXXZB table(nullptr, dir.Path() + "/", nullptr);
        EXPECT_FALSE(table.GetDamage().empty());
        EXPECT_EQ(table.GetDamage().rfind(c.fault, 0), 0u) << table.GetDamage();
        // The dataset stays closed, so rows that came before the fault are not shown as if they
        // were the table.
        EXPECT_FALSE(table.clData->GetActive());
        // The notice and the refusal below share the file and the description but differ in their
        // first sentence: one warns that corrections will fail, the other says that this one did.
        const String notice = "错误：动探修正系数表文件已损坏，校正计算将无法进行，直到文件修复为止！\r\r文件：" + file +
                              "\r描述：" + table.GetDamage();
        EXPECT_EQ(table.DamageNotice(), notice);
        const Thrown refused = WhatThrew([&] { CorrectionN120(table.Table(), 10, 3); });
        EXPECT_EQ(refused, (Thrown{"EDptCorrection", "错误：动探修正系数表文件已损坏，无法进行校正计算！\r\r文件：" + file +
                                                           "\r描述：" + table.GetDamage()}));
        // Short rods need no table, yet the pass refuses them too: nothing is
        // corrected against a table that is not there.
        EXPECT_EQ(WhatThrew([&] { table.Table(); }).Class, "EDptCorrection");
        // The same window is kept; only the file under it changes.
        testsupport::WriteFileBytes(file, whole);
        // This must come before the damage is checked again, as it is the call to Table that reads
        // the mended file and clears the fault.
        EXPECT_EQ(table.Table().Lengths.back(), 19);
        EXPECT_TRUE(table.GetDamage().empty());
        // The column labels must also be in place after a reload, not just after a good first
        // load.
        EXPECT_EQ(table.clData->FieldByName("Length")->GetDisplayLabel(), "L(m)\\N'120");
    }
}

}  // namespace

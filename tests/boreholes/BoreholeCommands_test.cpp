// The main window's borehole commands over a project database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "boreholes/UnitHistogramSelectPlotStyle.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

// The program with a project open; message boxes answered from Answers, the
// log chooser with Style.
class BoreholeCommandsTest : public ::testing::Test {
protected:
    BoreholeCommandsTest() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")) {}
    void SetUp() override
    {
        ResetSharedGlobals();
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CLASSES_ROOT);
            reg.CreateKey("DAO.DBEngine.36");
        }
        RegisterDaoEngine();
        program = dir.Path() + "/program/";
        ForceDirectories(program + "Data/工程");
        CopyFile(ProgramDir() + "/data.mdb", program + "data.mdb", false);
        CopyFile(ProgramDir() + "/config.ini", program + "config.ini", false);
        oldProgram = ProgramFolder();
        SetProgramFolder(program);
        SetModalHook([this](const TModalLoopInfo& info) {
            if (info.Kind == "form") {
                auto* chooser = dynamic_cast<TfrmHistogramSelectPlotStyle*>(TWinControl::FindControl(info.Window));
                if (!chooser) return int(mrCancel);
                chooser->rdoPlotStyle = style;
                return int(mrOk);
            }
            boxes.push_back(info.Text);
            if (answers.empty()) return int(IDOK);
            int a = answers.front();
            answers.pop_front();
            return a;
        });
        Application->CreateForm(frmMain);
        const String folder = program + "Data/工程";
        CopyFile(program + "data.mdb", folder + "/LorvaneData.mdb", false);
        dbMd->DB->SetDatabase(folder + "/LorvaneData.mdb");
        dbMd->DB->SetDatabasePassword(ProjectDatabasePassword());
        dbMd->DB->Connect();
        dbMd->dbBasic->Open();
        WorkDir = folder;
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        StopControls();
        ResetWindowSystem();
        UnregisterDaoEngine();
        SetProgramFolder(oldProgram);
        ResetSharedGlobals();
    }
    void Exec(const String& Sql) { frmMain->dbQuery->ExecSQL(Sql); }
    // A statement run on the project file by the sqlite3 shell, behind the engine's back.
    void Shell(const String& Sql)
    {
        const String cmd = "sqlite3 '" + WorkDir + "/LorvaneData.mdb' '" + Sql + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << Sql;
    }
    int Count(const String& Table)
    {
        std::unique_ptr<TDaoTable> q(new TDaoTable(nullptr));
        q->SetDatabase(dbMd->DB);
        q->SetSQLText("Select Count(*) as C From " + Table);
        q->Open();
        return q->Fields(0)->GetAsInteger();
    }
    // Borehole ZK1 of the log fixtures: fits the A4 frame at 1:100.
    void AddBorehole(const String& Number = "ZK1")
    {
        Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
             "Values (\"" + Number + "\", 300, 10.2, \"1:100\", \"91 3.5 75 10.2\", \"干孔\", False, 0)");
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"" + Number + "\", \"mlQ4\", 4, \"粘土\")");
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"" + Number + "\", \"mlQ4\", 10.2, \"砂土\")");
        dbMd->dbBasic->Refresh();
    }

    TempDir dir;
    EnvScope hive;
    String program, oldProgram;
    std::vector<String> boxes;
    std::deque<int> answers;
    int style = 0;
};

TEST_F(BoreholeCommandsTest, TheLogCommandWritesTheScriptOfTheChosenLayout)
{
    AddBorehole();
    struct Case {
        int style;
        String box;
        String template_;
    } const cases[] = {
        {0, "成功生成SL73.2-95标准的柱状图脚本！", "dwt/SDZHU_A4.dwt"},
        {1, "成功生成DL/T 5127-2001标准的柱状图脚本！", "dwt/DL5127-2001_A4.dwt"},
        {2, "提示：无法绘制此类格式的柱状图！", ""},
    };
    const String script = program + "钻孔柱状图脚本文件（Histogram）.scr";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::remove(script.c_str());
        boxes.clear();
        style = c.style;
        frmMain->mnuHistogramPlotClick(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        if (c.template_.empty()) {
            EXPECT_NE(access(script.c_str(), F_OK), 0);
            continue;
        }
        std::string bytes = ReadFileBytes(script);
        EXPECT_EQ(bytes.find("New\r\n\"" + program + c.template_ + "\"\r\n"), 0u);
        EXPECT_NE(bytes.find(Utf8ToGbk("SAVEAS  \"" + WorkDir + "/ZK1工程地质柱状图.dwg\"")), std::string::npos);
    }
}

// The drawing program saves the log's drawing as DXF under the .dxf name even
// though the script names a .dwg: the question about a drawing already there
// is asked about that file, and Yes removes it before the new script.
TEST_F(BoreholeCommandsTest, TheLogAlreadyDrawnIsTheDxfTheDrawingProgramWrote)
{
    AddBorehole();
    const String script = program + "钻孔柱状图脚本文件（Histogram）.scr";
    const String dxf = WorkDir + "/ZK1工程地质柱状图.dxf", dwg = WorkDir + "/ZK1工程地质柱状图.dwg";
    const String question = "钻孔:ZK1\r\r的工程地质柱状图DWG文件已经存在，确定要重新绘制吗？";

    WriteFileBytes(dwg, "not what the drawing program writes");
    frmMain->mnuHistogramPlotClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("成功生成SL73.2-95标准的柱状图脚本！", 0), 0u) << boxes[0];

    WriteFileBytes(dxf, "0\nEOF\n");
    std::remove(script.c_str());
    boxes.clear();
    answers = {IDNO};
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{question});
    EXPECT_EQ(access(dxf.c_str(), F_OK), 0);
    EXPECT_NE(access(script.c_str(), F_OK), 0);

    boxes.clear();
    answers = {IDYES};
    frmMain->mnuHistogramPlotClick(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], question);
    EXPECT_NE(access(dxf.c_str(), F_OK), 0);
    EXPECT_EQ(access(script.c_str(), F_OK), 0);
}

TEST_F(BoreholeCommandsTest, DataErrorsAndAnUnknownScaleWriteNoScript)
{
    AddBorehole();
    const String script = program + "钻孔柱状图脚本文件（Histogram）.scr";
    Exec("Update Histogram Set Scale=\"1:250\"");
    dbMd->dbBasic->Refresh();
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"错误：无法识别的绘图比例 1:250 ！"});
    Exec("Update Histogram Set Scale=\"1:100\", Structure=\"75 3.5 91 10.2\"");
    dbMd->dbBasic->Refresh();
    boxes.clear();
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"钻孔结构数据错误：3.5\r\r钻孔孔径数据应该从上到下逐渐变小！"});
    EXPECT_NE(access(script.c_str(), F_OK), 0);
}

TEST_F(BoreholeCommandsTest, ClearingAllRunsInOneTransactionAndUpdatesTheCommands)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    frmMain->UpdateBoreholeCommands();
    EXPECT_TRUE(frmMain->mnuHistogramPlot.Enabled);
    answers = {IDNO};
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 2);
    // The last statement fails: everything stays, no orphaned detail rows.
    Shell("ALTER TABLE dbSPT RENAME TO dbSPTaside");
    boxes.clear();
    answers = {IDYES};
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 2);
    EXPECT_EQ(Count("dbBedInfo"), 4);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "警告！\r\r确定要清除当前钻孔的所有相关数据吗？");
    EXPECT_EQ(boxes[1].rfind("错误：无法清除钻孔数据！\r\r描述：", 0), 0u) << boxes[1];
    Shell("ALTER TABLE dbSPTaside RENAME TO dbSPT");
    answers = {IDYES};
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 0);
    EXPECT_EQ(Count("dbBedInfo"), 0);
    EXPECT_FALSE(frmMain->mnuHistogramPlot.Enabled);
    EXPECT_FALSE(frmMain->nbHistogramDel.Enabled);
}

TEST_F(BoreholeCommandsTest, TheBoreholeListGoesIntoTheProjectFolder)
{
    AddBorehole("ZK1");
    AddBorehole("钻2");
    frmMain->mnuHistogramCalcClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadFileBytes(WorkDir + "/钻孔统计.Txt"), Utf8ToGbk("ZK1\t10.2\r\n钻2\t10.2\r\n"));
    // A folder that cannot be written is reported.
    WorkDir = program + "no/such/folder";
    frmMain->mnuHistogramCalcClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("错误：无法保存钻孔统计文件！\r\r描述：", 0), 0u) << boxes[0];
}

}  // namespace

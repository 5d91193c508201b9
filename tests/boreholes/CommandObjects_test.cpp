// The borehole and test-hole commands on a host of their own, the main
// window's part played by a script: what they ask and tell goes to the host,
// their statements run on its statement dataset, the project's texts are its,
// and their items follow their tables.
#include "app/MainHost.h"
#include "boreholes/UnitDongTan.h"
#include "tests/boreholes/BoreholeProject.h"

namespace {

class ScriptedHost : public TMainHost {
public:
    int MsgBox(const String& Text, char Kind) override
    {
        told.push_back(String(1, Kind) + " " + Text);
        return Next(IDOK);
    }
    int AskYesNo(const String& Text) override
    {
        told.push_back("? " + Text);
        return Next(IDNO);
    }
    TDaoTable& StatementQuery() override
    {
        ++queries;
        return *query;
    }
    const TrecWorkInfo& ProjectTexts() const override { return texts; }
    TdbMd& ProjectData() const override { return *data; }
    const TProgramInfo& Program() const override { return program; }
    const String& ProjectFolder() const override { return folder; }
    int Next(int Otherwise)
    {
        if (answers.empty()) return Otherwise;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::unique_ptr<TDaoTable> query;
    std::deque<int> answers;
    std::vector<String> told;
    int queries = 0;
    TrecWorkInfo texts;
    TProgramInfo program;
    String folder;
    TdbMd* data = nullptr;
};

class CommandObjectsTest : public boretest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        host.query.reset(new TDaoTable(nullptr));
        host.query->SetDatabase(frmMain->dbMd->DB);
        host.program.Path = program;
        host.folder = frmMain->WorkDir;
        host.data = frmMain->dbMd;
    }
    void TearDown() override
    {
        // The datasets go while the engine they work on still runs.
        owner.reset();
        host.query.reset();
        ProjectTest::TearDown();
    }
    // Test holes on the host, over their own datasets.
    std::unique_ptr<TDptCommands> TestHoles()
    {
        auto holes = std::make_unique<TDptCommands>(owner.get(), host);
        holes->SetDatabase(frmMain->dbMd->DB);
        holes->dbDongtan->Open();
        holes->UpdateDptCommands();
        return holes;
    }
    void AddHole(const String& Number)
    {
        const String n = SqlText(Number);
        Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (" + n + ", 1, 0.9, \"1:100\")");
        for (const char* depth : {"0.3", "0.6", "0.9"})
            Exec("Insert Into dbDongtanData (DTNumber, L, Depth, N) Values (" + n + ", 1, " + depth + ", 5)");
    }
    const String holesAndReadings = "select DTNumber from Dongtan; select distinct DTNumber from dbDongtanData";

    ScriptedHost host;
    std::unique_ptr<TComponent> owner{new TComponent(nullptr)};
};

TEST_F(CommandObjectsTest, TheTestHolesAskTheirHostAndDeleteThroughItsStatements)
{
    AddHole("DT1");
    AddHole("DT2");
    auto holes = TestHoles();
    ASSERT_TRUE(holes->mnuDongtanDel.GetEnabled());
    const char* const asked = "? 请确定要删除该动探孔\r\r数据删除后将不可恢复，是/否继续？";
    struct Case {
        int answer;
        const char* left;   // holes, then the holes that still have readings
    } const cases[] = {{IDNO, "DT1\nDT2\nDT1\nDT2\n"}, {IDYES, "DT2\nDT2\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        host.told.clear();
        host.answers = {c.answer};
        holes->dbDongtan->First();
        holes->mnuDongtanDelClick(nullptr);
        EXPECT_EQ(host.told, std::vector<String>{asked});
        EXPECT_EQ(ShellRows(holesAndReadings), c.left);
        EXPECT_TRUE(holes->mnuDongtanDel.GetEnabled());
    }
    // The readings went by the host's statement dataset.
    EXPECT_EQ(host.queries, 1);
    host.answers = {IDYES};
    holes->mnuDongtanClearClick(nullptr);
    EXPECT_EQ(ShellRows(holesAndReadings), "");
    for (TCommandItem* item : {&holes->mnuDongtanDel, &holes->mnuDongtanEdit, &holes->mnuDongtanClear,
                               &holes->nbDongtanDel, &holes->nbDongtanEdit})
        EXPECT_FALSE(item->GetEnabled());
    holes->mnuDongtanEditClick(nullptr);
    EXPECT_EQ(host.told.back(), "I 当前没有可供修改的钻孔数据！");
    // Nothing reached a message box of the program's own.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandObjectsTest, TheBoreholesAskTheirHostAndTheirItemsFollowTheTable)
{
    AddBorehole("ZK1");
    TBoreholeCommands boreholes(host);
    boreholes.UpdateBoreholeCommands();
    ASSERT_TRUE(boreholes.mnuHistogramEdit.GetEnabled());
    const String asked = "? 警告！\r\r确定要清除当前钻孔的所有相关数据吗？";
    host.answers = {IDNO};
    boreholes.mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 1);
    EXPECT_EQ(host.queries, 0);
    host.answers = {IDYES};
    boreholes.mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 0);
    EXPECT_EQ(Count("dbBedInfo"), 0);
    EXPECT_EQ(host.queries, 1);
    for (TCommandItem* item : {&boreholes.mnuHistogramDel, &boreholes.mnuHistogramEdit, &boreholes.mnuHistogramCalc,
                               &boreholes.mnuHistogramPlot, &boreholes.nbHistogramDel, &boreholes.nbHistogramEdit,
                               &boreholes.nbHistogramCalc, &boreholes.nbHistogramPlotCAD})
        EXPECT_FALSE(item->GetEnabled());
    boreholes.mnuHistogramEditClick(nullptr);
    boreholes.mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(host.told, (std::vector<String>{asked, asked, "I 当前没有可供修改的钻孔数据！",
                                              "I 当前没有可供绘图的钻孔数据！"}));
    EXPECT_TRUE(boxes.empty());
}

// The curve script names the project by the host's texts and its frame
// template by the host's program folder, not the main window's.
TEST_F(CommandObjectsTest, TheCurveScriptNamesTheProjectTheHostHolds)
{
    // The same program folder under another name: only the host's can name it so.
    host.program.Path = program + "../program/";
    auto holes = TestHoles();
    host.texts.Text1 = "Hill-7";
    Exec("Delete * From dbDongtanDataEdit");
    std::unique_ptr<TfrmDongTan> w(new TfrmDongTan(Application, *holes));
    w->FormActivate(w.get());
    w->gridZKNumber = "DT1";
    w->gridFcInfo = "0.6";
    for (int n : {5, 6}) {
        w->dbTest->Append();
        w->dbTest->FieldByName("N")->SetAsInteger(n);
        w->dbTest->Post();
    }
    w->tbutPlotClick(nullptr);
    const std::string script = testsupport::ReadFileBytes(ScriptFolder() + "动探曲线脚本.scr");
    EXPECT_NE(script.find(":Hill-7 \r\n"), std::string::npos) << script.substr(0, 400);
    EXPECT_NE(script.find(Utf8ToGbk("\"" + host.program.Path + "dwt/DongTan.dwt\"")), std::string::npos)
        << script.substr(0, 400);
}

// What the commands write goes to the host's project folder, not the main window's.
TEST_F(CommandObjectsTest, TheBoreholeListGoesToTheHostsProject)
{
    AddBorehole("ZK1");
    host.folder = data + "Data/乙";
    ForceDirectories(host.folder);
    TBoreholeCommands boreholes(host);
    boreholes.mnuHistogramCalcClick(nullptr);
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(host.folder + "/钻孔统计.Txt"), Utf8ToGbk("ZK1\t10.2\r\n"));
    EXPECT_FALSE(FileExists(frmMain->WorkDir + "/钻孔统计.Txt"));
}

}  // namespace

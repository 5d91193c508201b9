// The main window's borehole commands over a project database.
#include "boreholes/UnitHistogramSelectPlotStyle.h"
#include "platform/win/Input.h"
#include "tests/boreholes/BoreholeProject.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// The log chooser answered as a person does: Down to the style, then Enter
// (or Esc to cancel).
class BoreholeCommandsTest : public boretest::ProjectTest {
protected:
    // The handler reads style and finish when the chooser opens, not here, so a test may set them
    // at any time before it runs the command. Any other form is answered with mrCancel.
    void SetUp() override
    {
        ProjectTest::SetUp();
        onForm = [this](const TModalLoopInfo& info) {
            auto* chooser = dynamic_cast<TfrmHistogramSelectPlotStyle*>(TWinControl::FindControl(info.Window));
            if (!chooser) return int(mrCancel);
            EXPECT_EQ(info.Caption, "选择绘图格式");
            EXPECT_EQ(chooser->ChosenStyle(), 0);
            // Each Down moves one style on from style 0, which is why the starting choice is
            // checked first: style 2 takes two presses.
            for (int i = 0; i < style; ++i) Input::KeyPress(VK_DOWN);
            Input::KeyPress(finish);
            return 0;
        };
    }
    // A test that leaves these alone accepts the first layout, the SL73.2-95 one.
    int style = 0;
    int finish = VK_RETURN;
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
        {3, "提示：无法绘制此类格式的柱状图！", ""},
    };
    const String script = data + "钻孔柱状图脚本文件（Histogram）.scr";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Styles 0 and 1 leave a script behind, which would make the later check that styles 2 and
        // 3 write none fail.
        std::remove(script.c_str());
        boxes.clear();
        style = c.style;
        frmMain->mnuHistogramPlotClick(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 can match only at the start, so this compares the beginning of the
        // box and leaves its remaining text free.
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        // The box names the folder the script is in (the DL/T layout without the last '/').
        if (!c.template_.empty()) {
            EXPECT_EQ(boxes[0], c.box + "\r\r请在AutoCAD中运行:钻孔柱状图脚本文件（Histogram）.scr\r\r文件所在目录:" +
                                    (c.style == 0 ? data : ExcludeTrailingPathDelimiter(data)));
        }
        // A layout without a template must leave no file at all, not an empty or half-written one.
        if (c.template_.empty()) {
            EXPECT_NE(access(script.c_str(), F_OK), 0);
            continue;
        }
        std::string bytes = ReadFileBytes(script);
        // Found at byte 0: the script has to open a new drawing from the template in the program
        // folder before anything else is drawn.
        EXPECT_EQ(bytes.find("New\r\n\"" + program + c.template_ + "\"\r\n"), 0u);
        // The script is in GBK, so the expected line with its Chinese file name is converted
        // before it is looked for.
        EXPECT_NE(bytes.find(Utf8ToGbk("SAVEAS  \"" + frmMain->WorkDir + "/ZK1工程地质柱状图.dwg\"")), std::string::npos);
    }
}

TEST_F(BoreholeCommandsTest, EscapeInTheChooserWritesNothing)
{
    AddBorehole();
    const String script = data + "钻孔柱状图脚本文件（Histogram）.scr";
    std::remove(script.c_str());
    // Style 1 is already picked when Esc comes, so cancelling has to drop a choice that was made,
    // not just an untouched list.
    style = 1;
    finish = VK_ESCAPE;
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(access(script.c_str(), F_OK), 0);
}

// The drawing program saves the log's drawing as DXF under the .dxf name even
// though the script names a .dwg: the question about a drawing already there
// is asked about that file, and Yes removes it before the new script.
TEST_F(BoreholeCommandsTest, TheLogAlreadyDrawnIsTheDxfTheDrawingProgramWrote)
{
    AddBorehole();
    const String script = data + "钻孔柱状图脚本文件（Histogram）.scr";
    const String dxf = frmMain->WorkDir + "/ZK1工程地质柱状图.dxf", dwg = frmMain->WorkDir + "/ZK1工程地质柱状图.dwg";
    const String question = "钻孔:ZK1\r\r的工程地质柱状图DWG文件已经存在，确定要重新绘制吗？";

    // Only the .dwg exists here, and the single box is the success message: that file raises no
    // question.
    WriteFileBytes(dwg, "not what the drawing program writes");
    frmMain->mnuHistogramPlotClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("成功生成SL73.2-95标准的柱状图脚本！", 0), 0u) << boxes[0];

    WriteFileBytes(dxf, "0\nEOF\n");
    // The first run wrote this script; with it gone, its absence after No shows that the refused
    // command wrote nothing.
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
    // Yes gives the question and then the result. The old .dxf is gone although this test draws
    // nothing new in its place.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], question);
    EXPECT_NE(access(dxf.c_str(), F_OK), 0);
    EXPECT_EQ(access(script.c_str(), F_OK), 0);
}

TEST_F(BoreholeCommandsTest, DataErrorsAndAnUnknownScaleWriteNoScript)
{
    AddBorehole();
    const String script = data + "钻孔柱状图脚本文件（Histogram）.scr";
    Exec("Update Histogram Set Scale=\"1:250\"");
    // Exec changes the row in the database behind the open dataset, so the dataset is refreshed
    // before the command reads it.
    frmMain->dbMd->dbBasic->Refresh();
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"错误：无法识别的绘图比例 1:250 ！"});
    // The scale is put right again, so the widening hole, 75 and then 91, is the only fault left
    // to report.
    Exec("Update Histogram Set Scale=\"1:100\", Structure=\"75 3.5 91 10.2\"");
    frmMain->dbMd->dbBasic->Refresh();
    boxes.clear();
    frmMain->mnuHistogramPlotClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"钻孔结构数据错误：3.5\r\r钻孔孔径数据应该从上到下逐渐变小！"});
    // This covers both refused runs, since no script is removed between them.
    EXPECT_NE(access(script.c_str(), F_OK), 0);
}

TEST_F(BoreholeCommandsTest, ClearingAllRunsInOneTransactionAndUpdatesTheCommands)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    // Called by hand after the rows are added; after the clearing below it is not, so the command
    // itself has to disable the menu items.
    frmMain->Boreholes->UpdateBoreholeCommands();
    EXPECT_TRUE(frmMain->Boreholes->mnuHistogramPlot.GetEnabled());
    answers = {IDNO};
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 2);
    // The last statement fails: everything stays, no orphaned detail rows.
    Shell("ALTER TABLE dbSPT RENAME TO dbSPTaside");
    boxes.clear();
    answers = {IDYES};
    // With dbSPT renamed the clearing fails partway. The two boreholes and their four strata rows
    // must all be there afterwards, which holds only if the deletions already made are rolled
    // back.
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 2);
    EXPECT_EQ(Count("dbBedInfo"), 4);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "警告！\r\r确定要清除当前钻孔的所有相关数据吗？");
    // Only the beginning is compared, because the description that follows comes from the failure
    // itself.
    EXPECT_EQ(boxes[1].rfind("错误：无法清除钻孔数据！\r\r描述：", 0), 0u) << boxes[1];
    Shell("ALTER TABLE dbSPTaside RENAME TO dbSPT");
    answers = {IDYES};
    // The same command succeeds once the table has its name back, so the failed attempt left no
    // transaction open to block it.
    frmMain->mnuHistogramClearAllClick(nullptr);
    EXPECT_EQ(Count("Histogram"), 0);
    EXPECT_EQ(Count("dbBedInfo"), 0);
    EXPECT_FALSE(frmMain->Boreholes->mnuHistogramPlot.GetEnabled());
    EXPECT_FALSE(frmMain->Boreholes->nbHistogramDel.GetEnabled());
}

TEST_F(BoreholeCommandsTest, TheBoreholeListGoesIntoTheProjectFolder)
{
    AddBorehole("ZK1");
    AddBorehole("钻2");
    frmMain->mnuHistogramCalcClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    // One line for each borehole, its number and depth with a tab between, in GBK and with CRLF
    // line ends.
    EXPECT_EQ(ReadFileBytes(frmMain->WorkDir + "/钻孔统计.Txt"), Utf8ToGbk("ZK1\t10.2\r\n钻2\t10.2\r\n"));
    // A folder that cannot be written is reported.
    frmMain->WorkDir = program + "no/such/folder";
    // The first run showed no box, so the one counted next belongs to this failed save.
    frmMain->mnuHistogramCalcClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("错误：无法保存钻孔统计文件！\r\r描述：", 0), 0u) << boxes[0];
}

}  // namespace

// Legacy section files: ".lvd" round trip, files without parts, damaged
// files, ".sec" files, and the ".lvd" association.
#include <unistd.h>

#include "app/SetPlot.h"
#include "platform/classes/IniFiles.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;

class LegacyFiles : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (1, 0, 100, \"起点\", \"甲\")");
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (2, 12.5, 101.25, \"终点\", \"乙\")");
        frmMain->tableData->Refresh();
        boxes.clear();
    }
    std::vector<String> Points() { return Rows("Select ID, Dist, H, PointType, Memo From GetPoint ORDER BY ID"); }
    // Imports through the command, the open dialog answering FileName.
    void Import(const String& FileName)
    {
        fileAnswers.push_back(FileName);
        frmMain->mnuInportOldTypeClick(frmMain);
    }
};

TEST_F(LegacyFiles, ExportAndReadBack)
{
    const String file = dir.File("剖面.lvd");
    frmMain->labSectionNumber = "3-3";
    frmMain->labSectionName = "三号";
    frmMain->frmSetPlot->Values.comboxScaleX = 4;
    frmMain->frmSetPlot->Values.comboxScaleY = 1;
    frmMain->frmSetPlot->Values.spinAddDepth = 12;
    SetPlotInfo.PlotOverturn = true;
    SetPlotInfo.LeftStartStake = 100;
    const TRecSetPlotInfo before = SetPlotInfo;
    frmMain->SaveDialogSectionInitialDir = dir.Path();
    // The name typed without its extension gets ".lvd".
    fileAnswers = {dir.File("剖面")};
    SectionModified = true;
    frmMain->mnuExportToSecClick(frmMain);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].Caption, "保存剖面数据");
    EXPECT_EQ(fileDialogs[0].Proposed, "3-3 - 3-3");
    EXPECT_EQ(fileDialogs[0].Folder, dir.Path());
    EXPECT_EQ(frmMain->SaveDialogSectionFileName, file);
    // Exporting leaves the working section as it was.
    EXPECT_EQ(SetPlotInfo, before);
    EXPECT_EQ(frmMain->labSectionName, "三号");
    EXPECT_TRUE(SectionModified);
    EXPECT_TRUE(boxes.empty());
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("PlotSet", "SectionNumber", ""), "3-3");
    EXPECT_EQ(ini.ReadString("PlotSet", "XScale", ""), "4");
    EXPECT_EQ(ini.ReadString("PlotSet", "PlotSMHeight", ""), "7");
    EXPECT_EQ(ini.ReadString("PlotSet", "PlotSM", ""), "0");
    const String hex = ini.ReadString("SECTION", "DATA", "");
    EXPECT_EQ(hex.substr(0, 8), "54504630");   // "TPF0", upper-case hex
    Exec("DELETE * FROM GetPoint");
    frmMain->tableData->Refresh();
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_EQ(frmMain->labSectionNumber, "3-3");
    EXPECT_EQ(frmMain->labSectionName, "未知");
    EXPECT_EQ(frmMain->edtSectionNumber, "3-3");
    EXPECT_EQ(SetPlotInfo.ScaleXIndex, 4);
    EXPECT_EQ(SetPlotInfo.ScaleX, "1:2000");
    EXPECT_EQ(SetPlotInfo.ScaleY, "1:200");
    EXPECT_EQ(SetPlotInfo.AddDepth, 12);
    EXPECT_TRUE(SetPlotInfo.PlotDT);
    EXPECT_FALSE(SetPlotInfo.PlotOverturn);
    EXPECT_EQ(SetPlotInfo.LeftStartStake, 0);
    EXPECT_FALSE(SectionModified);
}

TEST_F(LegacyFiles, FilesWithoutTheirParts)
{
    const String noData = dir.File("a.lvd"), noPlot = dir.File("b.lvd");
    testsupport::WriteFileBytes(noData, "[PlotSet]\r\nSectionNumber=7\r\nXScale=2\r\n");
    testsupport::WriteFileBytes(noPlot, "[SECTION]\r\nDATA=\r\n");
    Import(noData);
    EXPECT_EQ(Points().size(), 2u);   // no DATA: the points stay
    EXPECT_EQ(frmMain->labSectionNumber, "7");
    EXPECT_EQ(SetPlotInfo.ScaleXIndex, 2);
    Import(noPlot);
    EXPECT_EQ(frmMain->labSectionNumber, "1");
    EXPECT_EQ(SetPlotInfo.ScaleXIndex, 0);
    EXPECT_EQ(SetPlotInfo.AddDepth, 10);
    EXPECT_EQ(SetPlotInfo.DimTextSpaceL, 50);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LegacyFiles, DamagedFilesAreRefusedAndNothingChanges)
{
    const String notHex = dir.File("c.lvd"), notImage = dir.File("d.lvd"), badSec = dir.File("e.sec");
    testsupport::WriteFileBytes(notHex, "[PlotSet]\r\nSectionNumber=9\r\n[SECTION]\r\nDATA=XYZ\r\n");
    testsupport::WriteFileBytes(notImage, "[PlotSet]\r\nSectionNumber=9\r\n[SECTION]\r\nDATA=54504630FFFF\r\n");
    // A table stream of another table: its columns are not GetPoint's.
    {
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(frmMain->DB());
        t->SetTableName("CustomTable");
        t->Open();
        t->WriteTableStreamFile(badSec);
    }
    for (const String& file : {notHex, notImage, badSec}) {
        boxes.clear();
        SectionModified = true;
        const TRecSetPlotInfo before = SetPlotInfo;
        answers = {IDNO};   // not saved first
        Import(file);
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{AppTitle, "当前数据已被修改，保存后再导入吗？", 0x223},
                                               {AppTitle, "无法读取文件，错误的数据格式！", 0x30}}))
            << file;
        EXPECT_TRUE(SectionModified) << file;
        EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"})) << file;
        EXPECT_EQ(SetPlotInfo, before);
        EXPECT_EQ(frmMain->labSectionNumber, "未知");
    }
}

TEST_F(LegacyFiles, AMissingFileIsNotOpened)
{
    const String missing = dir.File("无此文件.lvd");
    fileAnswers = {missing, ""};   // refused by the dialog, then Cancel
    frmMain->mnuInportOldTypeClick(frmMain);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].Caption, "导入剖面数据文件");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, missing + "\r\n找不到文件。\r\n请检查文件名是否正确。");
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_EQ(frmMain->labSectionNumber, "未知");
}

TEST_F(LegacyFiles, SecFilesLoadTheirPoints)
{
    const String file = dir.File("f.sec");
    frmMain->tableData->WriteTableStreamFile(file);
    Exec("DELETE * FROM GetPoint");
    frmMain->tableData->Refresh();
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LegacyFiles, TheAssociationKeys)
{
    frmMain->mnuRegSectionFileClick(frmMain);
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(n, 0);
    const String program(buffer, static_cast<size_t>(n));
    const std::pair<const char*, String> keys[] = {
        {".lvd", "LorvaneFileType"},
        {"LorvaneFileType", "洛凡数据文件类型（*.lvd）"},
        {"LorvaneFileType\\DefaultIcon", program + ",1"},
        {"LorvaneFileType\\Shell\\Open", "&Open"},
        {"LorvaneFileType\\Shell\\Open\\Command", "\"" + program + "\" %1"},
    };
    for (const auto& [key, value] : keys) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKeyReadOnly(key)) << key;
        EXPECT_EQ(reg.ReadString(""), value) << key;
    }
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{AppTitle, "*.lvd类型的文件关联到洛凡成功！", 0x40}}));
}

}  // namespace

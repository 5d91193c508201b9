// The text export and the terrain-line script, byte for byte against GBK
// files made by hand; the script also run in the drawing-program stand-in.
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadScript.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/cadhost/DxfPython.h"

namespace {

class Export : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (1, 0, 125.5, \"起点\", \"起点\")");
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (2, 10.25, 126, \"地形点\", \"\"\"钻孔ZK1\"\"旁\")");
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType) VALUES (3, 20, 124.75, \"终点\")");
        frmMain->tableData->Refresh();
        boxes.clear();
    }
    static String Fixture(const char* Name) { return testsupport::SourceDir() + "/tests/fixtures/app/" + Name; }
};

TEST_F(Export, CommaSeparatedColumnsAsChosen)
{
    dialogs.OnExportSet = [](TfrmMain& m) {
        m.frmExportSet.FormCreate();
        for (TLayerTick& t : m.frmExportSet.checklistExportFields)
            t.Checked = t.Name == "点号" || t.Name == "累距" || t.Name == "H高程" || t.Name == "备注";
        m.frmExportSet.cmboxCH = 0;
        return int(mrOk);
    };
    const String out = dir.File("导出.txt");
    frmMain->labSectionName = "剖面一";
    frmMain->SaveDialogTxtInitialDir = dir.Path();
    fileAnswers = {out};
    frmMain->mnuDataExportTextClick(frmMain);
    EXPECT_EQ(testsupport::ReadFileBytes(out), testsupport::ReadFileBytes(Fixture("export-comma.txt")));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].Caption, "剖面数据导出...");
    EXPECT_EQ(fileDialogs[0].Proposed, "洛凡导出数据 - 剖面一.txt");
    EXPECT_EQ(fileDialogs[0].Folder, dir.Path());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "数据导出完毕！\r\r文件：" + out);
    EXPECT_EQ(frmMain->SaveDialogTxtFileName, out);

    // The same file again: not replaced unasked. No, then a new name
    // typed without its extension.
    boxes.clear();
    testsupport::WriteFileBytes(out, "留着");
    answers = {IDNO};
    fileAnswers = {out, "另一个"};
    frmMain->mnuDataExportTextClick(frmMain);
    EXPECT_EQ(testsupport::ReadFileBytes(out), "留着");
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("另一个.txt")), testsupport::ReadFileBytes(Fixture("export-comma.txt")));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, out + " 已存在。\r\n要替换它吗？");
    EXPECT_EQ(frmMain->SaveDialogTxtFileName, dir.File("另一个.txt"));

    // Cancel writes nothing.
    boxes.clear();
    fileAnswers = {""};
    frmMain->mnuDataExportTextClick(frmMain);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Export, TheTerrainLineScript)
{
    frmMain->tableData->Last();
    frmMain->mnuDataExportScrClick(frmMain);
    const String path = data + "洛凡 - 地表线CAD脚本.scr";
    EXPECT_EQ(testsupport::ReadFileBytes(path), testsupport::ReadFileBytes(Fixture("terrain.scr")));
    EXPECT_EQ(frmMain->tableData->FieldByName("ID")->GetAsInteger(), 3);   // back on its row
    Exec("DELETE * FROM GetPoint WHERE ID>1");
    frmMain->tableData->Refresh();
    EXPECT_EQ(frmMain->TerrainScriptContent(), "Pline\r\n0,125.5\r\nW 0 0\r\n\r\nZOOM E\r\n");
}

// The script the command wrote, run in the drawing-program stand-in: one
// polyline through the three points (chainage, elevation), the view zoomed
// to the drawing's extents, and the same read back from a DXF file by a
// reader nobody here wrote.
TEST_F(Export, TheTerrainLineScriptDrawsInTheDrawingProgram)
{
    frmMain->mnuDataExportScrClick(frmMain);
    auto cad = StartCadHost();
    auto revoke = guard::on_exit([&] { cad->Revoke(); });
    EXPECT_TRUE(RunCadScript(*cad, data + "洛凡 - 地表线CAD脚本.scr").empty());
    ASSERT_EQ(cad->Documents().size(), 1u);   // drawn in the open drawing
    EXPECT_EQ(cad->Views().back(), "ZoomExtents");
    const TCadDrawing& drawing = cad->ActiveDocument()->Drawing();
    ASSERT_EQ(drawing.Count(), 1);
    const String saved = dir.File("地表线.dxf");
    SaveDxf(drawing, saved);
    EXPECT_EQ(dxftest::RunPython(dir, R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    print(e.dxftype(), " ".join("%g,%g" % (x, y) for x, y in e.get_points("xy")), e.dxf.const_width)
)",
                                 saved),
              (std::vector<std::string>{"LWPOLYLINE 0,125.5 10.25,126 20,124.75 0"}));
}

}  // namespace

// The settings windows driven as a person drives them: the map-layer window
// shown by the link and by its menu item, the export settings.
#include <fstream>

#include "app/InportDataWindow.h"
#include "app/SettingsWindows.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "tests/app/WindowsFixture.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/extra/lists/RzChkLst.h"
#include "ui/pages/cxPC.h"
#include "cad/CadLink.h"

namespace {

using apptest::SeenBox;

class SettingsWindows : public apptest::WindowsFixture {
protected:
    void TearDown() override
    {
        if (cad) cad->Revoke();
        WindowsFixture::TearDown();
    }
    // Ticks or clears the items of a focused tick list by the keys: the
    // item's place, then Space where its tick must change.
    static void SetTicks(const std::vector<bool>& Now, const std::vector<bool>& Wanted)
    {
        for (size_t i = 0; i < Wanted.size(); ++i) {
            if (Now[i] == Wanted[i]) continue;
            Press(VK_HOME);
            Press(VK_DOWN, static_cast<int>(i));
            Press(VK_SPACE);
        }
    }
    // A drawing program running with these layers, its drawing active.
    void StartDrawing(const std::vector<String>& Layers)
    {
        cad = StartCadHost();
        auto drawing = std::make_unique<TCadDrawing>();
        for (const String& name : Layers) drawing->AddLayer(name);
        cad->OpenDrawing(std::move(drawing), "/地图/东滩 地形.dxf");
    }
    std::shared_ptr<TAcadApplication> cad;
};

std::vector<String> LayerNames(const std::vector<TLayerTick>& Ticks, bool Checked)
{
    std::vector<String> names;
    for (const TLayerTick& t : Ticks)
        if (t.Checked == Checked) names.push_back(t.Name);
    return names;
}

// F2 links the drawing and shows its layers in the window; the scale sets
// the interval shown at once, the corrections and the interval take effect
// as the window closes, and a correction not above 0 keeps it open.
TEST_F(SettingsWindows, TheMapLayerWindowShowsTheLinkedLayersAndTakesEffectOnClose)
{
    OpenProject("甲");
    StartDrawing({"DGX", "特殊点", "道路 河流"});
    struct Case {
        const char* what;
        int scaleSteps;              // Down presses from the scale shown
        const char* shownStep;       // the interval shown before closing
        const char* distTyped;       // "" leaves the correction
        std::vector<bool> special;   // ticks wanted in 特殊点图层
        std::vector<String> boxes;   // told before the window closes
        double distRevise;
        int interval;
    };
    const Case cases[] = {
        {"1:5000 and a correction", 3, "5.0 米", "2.5", {false, true, false, false}, {}, 2.5, 5},
        {"a correction of 0 is refused, then 0.5", 1, "10.0 米", "0", {false, true, true, false},
         {"错误的距离修正值"}, 0.5, 10},
        {"back to 1:100", -6, "1.0 米", "", {false, false, true, false}, {}, 0.5, 1},
        {"a letter in the correction is refused", 0, "1.0 米", "1x5", {false, false, true, false}, {}, 15, 1},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        String shownStep;
        std::vector<String> listed;
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, "指定图层");
            auto* w = Window<TfrmSetplotLayer>(info);
            if (!w) return;
            EXPECT_EQ(w->labFileName->GetCaption(), "东滩 地形.dxf");
            TcxCheckListBoxItems* items = w->chklstSpecial->GetItems();
            for (int i = 0; i < items->GetCount(); ++i) listed.push_back(items->GetItem(i)->GetText());
            std::vector<bool> now;
            for (int i = 0; i < items->GetCount(); ++i) now.push_back(items->GetItem(i)->GetChecked());
            w->comboxSectionScale->SetFocus();
            Press(c.scaleSteps > 0 ? VK_DOWN : VK_UP, std::abs(c.scaleSteps));
            // The interval is read once the keys have run; a click on the
            // next page's tab, and the ticks by keys.
            Then([&, w, now] {
                shownStep = w->edtStepH->GetText();
                w->PageControl1->SetActivePageIndex(1);
                w->chklstSpecial->SetFocus();
                SetTicks(now, c.special);
            });
            Then([&, w] {
                w->PageControl1->SetActivePageIndex(0);
                w->spinDistRevise->SetFocus();
                if (c.distTyped[0]) TypeOver(c.distTyped);
            });
            Then([] { AltKey(VK_F4); });
            // A refused correction: the person reads the box and types another.
            onBox = [&](const TModalLoopInfo&) {
                Then([] { TypeOver("0.5"); });
                Then([] { AltKey(VK_F4); });
            };
        };
        if (first) Key(VK_F2);
        else Choose('O', 'M');
        first = false;
        onWindow = onBox = nullptr;
        EXPECT_EQ(shown.back(), "指定图层");
        EXPECT_EQ(listed, (std::vector<String>{"0", "DGX", "特殊点", "道路 河流"}));
        EXPECT_EQ(shownStep, c.shownStep);
        std::vector<String> texts;
        for (const SeenBox& b : boxes) texts.push_back(b.Text);
        EXPECT_EQ(texts, c.boxes);
        std::vector<String> wanted;
        for (size_t i = 0; i < c.special.size(); ++i)
            if (c.special[i]) wanted.push_back(listed[i]);
        EXPECT_EQ(LayerNames(frmMain->frmSetplotLayer.chklstSpecial, true), wanted);
        EXPECT_EQ(LayerNames(frmMain->frmSetplotLayer.chklstRoad, true), std::vector<String>{});
        EXPECT_DOUBLE_EQ(frmMain->frmSetplotLayer.DistRevise, c.distRevise);
        EXPECT_EQ(frmMain->frmSetplotLayer.ContourInterval, c.interval);
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(OptionsKey, false));
        EXPECT_DOUBLE_EQ(reg.ReadFloat("spinDistRevise"), c.distRevise);
        EXPECT_TRUE(frmMain->Link->CadLinked);
    }
}

// The export window over the text export: what is ticked, in which order and
// with which separator, is what the file holds; nothing ticked is refused.
TEST_F(SettingsWindows, TheExportWindowChoosesTheColumnsOfTheTextExport)
{
    // The window's creation lists every column of the point grid, ticked,
    // and chooses the tab as separator.
    std::vector<String> listed;
    for (const TLayerTick& t : frmMain->frmExportSet.checklistExportFields)
        if (t.Checked) listed.push_back(t.Name);
    std::vector<String> columns;
    for (const TPointColumn& c : PointGridColumns) columns.push_back(c.Caption);
    EXPECT_EQ(listed, columns);
    EXPECT_EQ(frmMain->frmExportSet.cmboxCH, 3);
    OpenProject("甲");
    Points({{0, 100.5}, {10, 101}});
    const std::vector<bool> all(PointGridColumnCount, true);
    auto only = [](std::initializer_list<int> Indexes) {
        std::vector<bool> ticks(PointGridColumnCount, false);
        for (int i : Indexes) ticks[i] = true;
        return ticks;
    };
    struct Case {
        const char* what;
        std::vector<bool> ticks;     // wanted, from all ticked
        int separatorSteps;          // Up presses from TAB键
        int finish;                  // after the ticks: Enter (OK) or Esc
        std::vector<String> boxes;
        const char* file;            // the export's lines, "" for no export
    };
    const Case cases[] = {
        {"three columns, commas", only({0, 7, 4}), 3, VK_RETURN, {}, "点号,H高程,累距\r\n1,100.5,0\r\n2,101,10\r\n"},
        {"nothing ticked is refused, Esc leaves", only({}), 0, VK_RETURN,
         {"没有选择要导出的数据，请至少在一项数据前打勾！"}, ""},
        {"Esc after a change", only({0}), 1, VK_ESCAPE, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmMain->frmExportSet.FormCreate();
        boxes.clear();
        const String file = data + "导出.txt";
        DeleteFile(file);
        if (c.file[0]) fileAnswers = {file};
        onWindow = [&](const TModalLoopInfo& info) {
            if (info.Kind == "dialog") return;
            EXPECT_EQ(info.Caption, "数据导出设置");
            auto* w = Window<TfrmExportSet>(info);
            if (!w) return;
            EXPECT_EQ(w->checklistExportFields->GetColumns(), 3);
            SetTicks(all, c.ticks);
            Then([&, w] {
                w->cmboxCH->SetFocus();
                Press(VK_UP, c.separatorSteps);
            });
            Then([&] {
                Press(c.finish);
                // The refused OK leaves the window up: the person gives up.
                if (!c.boxes.empty()) Then([] { Press(VK_ESCAPE); });
            });
        };
        MenuItem("导出为文本文件[E]...")->Click();
        ProcessPendingMessages();
        onWindow = nullptr;
        std::vector<String> texts;
        for (const SeenBox& b : boxes)
            if (b.Text.rfind("数据导出完毕", 0) != 0) texts.push_back(b.Text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(FileExists(file), c.file[0] != 0);
        if (c.file[0]) {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(String(std::istreambuf_iterator<char>(in), {}), Utf8ToGbk(c.file));
        }
        // Whichever way it closed, the window's choices are kept.
        std::vector<bool> kept;
        for (const TLayerTick& t : frmMain->frmExportSet.checklistExportFields) kept.push_back(t.Checked);
        EXPECT_EQ(kept, c.ticks);
        EXPECT_EQ(frmMain->frmExportSet.cmboxCH, 3 - c.separatorSteps);
    }
}

}  // namespace

namespace {

class SurveyImportWindow : public apptest::WindowsFixture {
protected:
    // A survey file of these bytes (the system code page's) in the test's folder.
    String SurveyFile(const String& Name, const std::string& Bytes)
    {
        const String path = data + Name;
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }
    // A click on the path's ellipsis button.
    static void ClickPathButton(TfrmInportData* W)
    {
        const TRect b = W->edtPath->GetViewInfo()->ButtonsInfo.at(0)->Bounds;
        const TPoint p = W->edtPath->ClientToScreen(Point((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
    }
};

// The window through its menu item: the path's button chooses the file and
// shows its lines, the layout is chosen, OK imports and Esc leaves the points.
TEST_F(SurveyImportWindow, ChoosesFileAndLayoutAndPreviewsTheFile)
{
    OpenProject("甲");
    struct Case {
        const char* what;
        std::string bytes;               // the file chosen ("" chooses none)
        int layoutSteps;                 // Down presses from the layout shown
        int finish;
        std::vector<String> preview;     // the memo's lines before closing
        std::vector<String> boxes;
        std::vector<String> rows;        // ID|Dist|Space|H|PointType|Memo
    };
    const String wipe = "导入外部的数据文件将会删除当前的所有数据，要继续吗？\r\r请注意选择正确的数据格式！";
    const Case cases[] = {
        {"chainages with a borehole note in the system code page", Utf8ToGbk("45 0 100\r\n45 10 101 钻孔ZK1\r\n"), 0,
         VK_RETURN, {"45 0 100", "45 10 101 钻孔ZK1"}, {},
         {"1|0|0|100|起点|", "2|10|10|101|终点|钻孔ZK1"}},
        {"spacings", "0 5 100\r\n0 5 101\r\n0 5 102\r\n", 1, VK_RETURN, {"0 5 100", "0 5 101", "0 5 102"}, {wipe},
         {"1|5|5|100|起点|", "2|10|5|101|地形点|", "3|15|5|102|终点|"}},
        {"Esc leaves the points", "0 1 7\r\n", 1, VK_ESCAPE, {"0 1 7"}, {},
         {"1|5|5|100|起点|", "2|10|5|101|地形点|", "3|15|5|102|终点|"}},
        {"a letter for a number is told, the points stay", "0 5 100\r\n0 x 101\r\n", 0, VK_RETURN,
         {"0 5 100", "0 x 101"}, {wipe, "文件读取错误，请检查数据源的正确性!\r\r文件：@\r第 2 行：“0 x 101”不是三个数加备注"},
         {"1|5|5|100|起点|", "2|10|5|101|地形点|", "3|15|5|102|终点|"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const String file = SurveyFile("测量" + IntToStr(++n) + ".txt", c.bytes);
        fileAnswers = {file};
        std::vector<String> preview;
        String typedPath;
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, "导入外剖测量数据文件");
            auto* w = dynamic_cast<TfrmInportData*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(w, nullptr);
            ClickPathButton(w);
            // Neither the path nor the preview takes typing.
            Then([w] {
                w->memFile->SetFocus();
                Input::Type("abc");
            });
            Then([&, w] {
                for (int i = 0; i < w->memFile->GetLines()->GetCount(); ++i) preview.push_back(w->memFile->GetLines()->Get(i));
                w->edtPath->SetFocus();
                Input::Type("x");
            });
            Then([&, w] {
                typedPath = w->edtPath->GetText();
                w->cxRadioKinds->SetFocus();
                Press(VK_DOWN, c.layoutSteps);
            });
            Then([&] { Press(c.finish); });
        };
        Choose('S', 'I');
        onWindow = nullptr;
        EXPECT_EQ(preview, c.preview);
        EXPECT_EQ(typedPath, file);
        std::vector<String> texts, expected;
        for (const SeenBox& b : boxes) texts.push_back(b.Text);
        // '@' stands for the file's name.
        for (String e : c.boxes) {
            if (const size_t at = e.find('@'); at != String::npos) e.replace(at, 1, file);
            expected.push_back(e);
        }
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(Rows("Select ID, Dist, Space, H, PointType, Memo From GetPoint ORDER BY ID"), c.rows);
    }
}

// A file that is not text in the system code page is not taken: the user is
// told, and the window keeps the file chosen before with its preview.
TEST_F(SurveyImportWindow, AFileThatCannotBeReadIsNotTaken)
{
    OpenProject("甲");
    const String good = SurveyFile("好.txt", "0 5 100\r\n");
    const String bad = SurveyFile("坏.txt", "0 5 100 \xff\xfe\xff\r\n");
    fileAnswers = {good, bad};
    String path;
    std::vector<String> preview;
    onWindow = [&](const TModalLoopInfo& info) {
        auto* w = dynamic_cast<TfrmInportData*>(TWinControl::FindControl(info.Window));
        ASSERT_NE(w, nullptr);
        ClickPathButton(w);
        Then([w] { ClickPathButton(w); });
        Then([&, w] {
            path = w->edtPath->GetText();
            for (int i = 0; i < w->memFile->GetLines()->GetCount(); ++i) preview.push_back(w->memFile->GetLines()->Get(i));
            Press(VK_ESCAPE);
        });
    };
    Choose('S', 'I');
    EXPECT_EQ(path, good);
    EXPECT_EQ(preview, std::vector<String>{"0 5 100"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "文件读取错误，请检查数据源的正确性!\r\r文件：" + bad + "\r第 1 行：不是 GBK 文本");
    EXPECT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(frmMain->PointCount(), 0);
}

}  // namespace

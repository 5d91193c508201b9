// The plot wizard's window driven by keys from its menu item: the scale sets
// the label spacing at once, OK takes the settings only with a valid
// attitude, Cancel leaves them.
#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "tests/app/WindowsFixture.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/pages/cxPC.h"

namespace {

using apptest::SeenBox;

class SetPlotWindow : public apptest::WindowsFixture {};

TEST_F(SetPlotWindow, ScalesAttitudeAndTheTickBoxThroughTheWindow)
{
    OpenProject("甲");
    const String refused = "错误的岩层产状数据，请检查其格式是否正确！";
    struct Case {
        const char* what;
        int scaleSteps;             // Down (or Up, negative) from the scale shown
        const char* spacingShown;   // the label spacing once the scale is picked
        const char* stratum;
        bool stake;                 // tick 是否绘制水平桩号
        int finish;
        std::vector<String> boxes;
        // frmMain->PlotSettings.Info after the window closed
        const char* scaleX;
        int spacing, dipDirection, dipAngle;
        bool plotStake;
    };
    const Case cases[] = {
        {"1:200 and a valid attitude", -1, "25m", "178/20", true, VK_RETURN, {}, "1:200", 25, 178, 20, true},
        {"a wrong attitude keeps the wizard open", 3, "200m", "361/10", false, VK_RETURN, {refused}, "1:200", 25, 178,
         20, true},
        {"Esc leaves the settings", 2, "100m", "90/45", false, VK_ESCAPE, {}, "1:200", 25, 178, 20, true},
        {"1:10000 and the largest attitude", 5, "1000m", "360/90", false, VK_RETURN, {}, "1:10000", 1000, 360, 90,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        String spacingShown;
        bool stakeEnabled = false;
        std::vector<String> pages;
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, "剖面绘图向导");
            auto* w = dynamic_cast<TfrmSetPlot*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(w, nullptr);
            for (int i = 0; i < w->PageControl1->GetPageCount(); ++i)
                pages.push_back(w->PageControl1->GetPage(i)->GetCaption());
            // Clicks on the tabs of the pages, keys in their editors.
            w->PageControl1->SetActivePageIndex(2);
            w->comboxScaleX->SetFocus();
            Press(c.scaleSteps > 0 ? VK_DOWN : VK_UP, std::abs(c.scaleSteps));
            Then([&, w] {
                spacingShown = w->spinDimTextSpaceL->GetText();
                w->PageControl1->SetActivePageIndex(3);
                if (c.stake != w->chkPlotStake->GetChecked()) {
                    w->chkPlotStake->SetFocus();
                    Press(VK_SPACE);
                }
            });
            Then([&, w] {
                stakeEnabled = w->edtLeftStartStake->GetEnabled();
                w->edtStratum->SetFocus();
                TypeOver(c.stratum);
            });
            Then([&] {
                Press(c.finish);
                if (!c.boxes.empty()) Then([] { Press(VK_ESCAPE); });
            });
        };
        Choose('O', 'S');
        onWindow = nullptr;
        EXPECT_EQ(pages, (std::vector<String>{"绘图格式", "指定标注栏", "绘图比例", "扩展设置"}));
        EXPECT_EQ(spacingShown, c.spacingShown);
        EXPECT_EQ(stakeEnabled, c.stake);
        std::vector<String> texts;
        for (const SeenBox& b : boxes) texts.push_back(b.Text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(frmMain->PlotSettings.Info.ScaleX, c.scaleX);
        EXPECT_EQ(frmMain->PlotSettings.Info.DimTextSpaceL, c.spacing);
        EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, c.dipDirection);
        EXPECT_EQ(frmMain->PlotSettings.Info.DipAngle, c.dipAngle);
        EXPECT_EQ(frmMain->PlotSettings.Info.PlotStake, c.plotStake);
    }
}

// The tick box is the wizard's to read when a section is drawn; it and the
// attitude stay as the user left them, whichever button closed the window.
TEST_F(SetPlotWindow, TheTickBoxAndAttitudeStayAsLeft)
{
    OpenProject("甲");
    for (int finish : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(finish);
        onWindow = [&](const TModalLoopInfo& info) {
            auto* w = dynamic_cast<TfrmSetPlot*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(w, nullptr);
            Then([w] {
                w->chkCloseGuide->SetFocus();
                Press(VK_SPACE);
            });
            Then([w, finish] {
                w->PageControl1->SetActivePageIndex(3);
                w->edtStratum->SetFocus();
                TypeOver("120/35");
                Press(finish);
            });
        };
        Choose('O', 'S');
        onWindow = nullptr;
        EXPECT_EQ(frmMain->frmSetPlot->Values.chkCloseGuide, finish == VK_ESCAPE);
        EXPECT_EQ(frmMain->frmSetPlot->Values.edtStratum, "120/35");
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, 120);
}

}  // namespace

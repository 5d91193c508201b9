// The plot wizard's rules: the attitude check, the label spacing that
// follows the scale, and the copies to and from the plot settings.
#include "app/SetPlot.h"
#include "platform/classes/Streams.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;

// Each test starts with a main window and an open project, since the wizard and its settings are
// reached through frmMain. A failed ASSERT_TRUE in SetUp makes GoogleTest skip the test body.
class PlotWizard : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
    }
    TSetPlotWizard& Wizard() { return *frmMain->frmSetPlot; }
};

TEST_F(PlotWizard, StratumAttitudes)
{
    struct Case {
        const char* text;
        bool valid;
        int direction, dip;
    };
    // Both limits count as valid: 360/90 passes, 361 and 91 do not. Blanks around the text are
    // accepted, while a fraction, a missing part, a third part or a full-width digit makes the
    // whole text fail.
    const Case cases[] = {
        {"178/20", true, 178, 20}, {" 360/90 ", true, 360, 90}, {"0/0", true, 0, 0},
        {"361/10", false, 0, 0},   {"90/91", false, 0, 0},      {"178.5/20", false, 0, 0},
        {"178-20", false, 0, 0},   {"/20", false, 0, 0},        {"178/", false, 0, 0},
        {"1/2/3", false, 0, 0},    {"", false, 0, 0},           {"１78/20", false, 0, 0},
    };
    for (const Case& c : cases) {
        frmMain->PlotSettings.Info.DipDirection = frmMain->PlotSettings.Info.DipAngle = 0;
        EXPECT_EQ(Wizard().CheckStratumAttitude(c.text), c.valid) << c.text;
        // A text that fails stores nothing, not even the dip direction.
        EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, c.direction) << c.text;
        EXPECT_EQ(frmMain->PlotSettings.Info.DipAngle, c.dip) << c.text;
    }
}

TEST_F(PlotWizard, OkCopiesTheControlsAndABadAttitudeKeepsItOpen)
{
    const TRecSetPlotInfo before = frmMain->PlotSettings.Info;
    // Index 1 is 1:200. The click handler puts 25 into the spacing control only; the settings
    // change when butOKClick succeeds.
    Wizard().Values.comboxScaleX = 1;
    Wizard().comboxScaleXClick();
    EXPECT_EQ(Wizard().Values.spinDimTextSpaceL, 25);
    Wizard().Values.edtStratum = "178-20";
    boxes.clear();
    // The attitude has to be checked before anything is copied: the controls already hold scale
    // index 1, and the settings must still equal the copy taken at the start.
    EXPECT_FALSE(Wizard().butOKClick());
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{"警告", "错误的岩层产状数据，请检查其格式是否正确！", 0x10}}));
    EXPECT_EQ(frmMain->PlotSettings.Info, before);   // as a cancel leaves it
    Wizard().Values.edtStratum = "135/30";
    Wizard().Values.chkPlotStake = true;
    Wizard().Values.edtLeftStartStake = 1200.5;
    EXPECT_TRUE(Wizard().butOKClick());
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleX, "1:200");
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleXIndex, 1);
    EXPECT_EQ(frmMain->PlotSettings.Info.DimTextSpaceL, 25);
    EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, 135);
    EXPECT_EQ(frmMain->PlotSettings.Info.DipAngle, 30);
    EXPECT_TRUE(frmMain->PlotSettings.Info.PlotStake);
    EXPECT_DOUBLE_EQ(frmMain->PlotSettings.Info.LeftStartStake, 1200.5);
    // Showing again puts the settings back into the controls.
    Wizard().Values = TSetPlotValues{};
    Wizard().VarToDcl();
    EXPECT_EQ(Wizard().Values.comboxScaleX, 1);
    EXPECT_TRUE(Wizard().Values.edtLeftStartStakeEnabled);
    // The attitude text does not come from the settings, which hold 135/30 by now; after the reset
    // and VarToDcl it reads 178/20.
    EXPECT_EQ(Wizard().Values.edtStratum, "178/20");
    const int spacings[9] = {25, 25, 50, 100, 200, 500, 1000, 2000, 5000};
    for (int i = 0; i < 9; ++i) {
        Wizard().Values.comboxScaleX = i;
        Wizard().comboxScaleXClick();
        EXPECT_EQ(Wizard().Values.spinDimTextSpaceL, spacings[i]) << i;
    }
}

// The command shows the current settings; Cancel keeps them, OK takes the controls.
TEST_F(PlotWizard, TheCommandShowsTheSettingsAgain)
{
    frmMain->PlotSettings.Info.ScaleYIndex = 6;
    // Taken after ScaleYIndex is set, so the cancelled run must leave the 6 in place and not the 0
    // chosen in the hook.
    const TRecSetPlotInfo before = frmMain->PlotSettings.Info;
    dialogs.OnSetPlot = [](TfrmMain& m) {
        EXPECT_EQ(m.frmSetPlot->Values.comboxScaleY, 6);
        m.frmSetPlot->Values.comboxScaleY = 0;
        return int(mrCancel);
    };
    frmMain->mnuSetPlotClick(frmMain);
    EXPECT_EQ(frmMain->PlotSettings.Info, before);
    dialogs.OnSetPlot = [](TfrmMain& m) {
        // Seeing 6 again shows that the command reloads the controls for this showing; otherwise
        // the 0 left by the cancelled run would be here.
        EXPECT_EQ(m.frmSetPlot->Values.comboxScaleY, 6);
        m.frmSetPlot->Values.comboxScaleY = 8;
        return m.frmSetPlot->butOKClick() ? int(mrOk) : int(mrCancel);
    };
    frmMain->mnuSetPlotClick(frmMain);
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleY, "1:50000");
    // OK parses the untouched attitude text too, and its 178/20 gives the 178.
    EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, 178);
}

// The stream holds exactly one image of the rows, however often it is written.
TEST_F(PlotWizard, TheCustomTableImageIsReplacedNotAppended)
{
    const int64_t size = frmMain->PlotSettings.CustomTable->GetSize();
    EXPECT_GT(size, 0);
    // Two more writes must leave the size alone; appending would make the stream two, then three
    // times as long.
    Wizard().DclToVar();
    Wizard().DclToVar();
    EXPECT_EQ(frmMain->PlotSettings.CustomTable->GetSize(), size);
    EXPECT_EQ(Rows("Select Name, Hight, flagPlot From CustomTable ORDER BY ID"),
              (std::vector<String>{"地层代号|10|False", "岩性描述|15|False", "水文地质|10|False", "备注|10|False"}));
}

}  // namespace

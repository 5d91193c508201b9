// The settings: registry defaults and round trips, the map-layer and export
// windows' rules, the column menu and the dialog folders.
#include "platform/classes/Registry.h"
#include "tests/app/AppFixture.h"

namespace {

using Settings = apptest::AppFixture;

// Opens the options key in the caller's Reg, creating it when absent, and returns that same
// object, so the caller keeps ownership. The Read calls on it need the key open first.
TRegistry* OpenOptions(TRegistry& Reg)
{
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    Reg.OpenKey(OptionsKey, true);
    return &Reg;
}

TEST_F(Settings, AnEmptyRegistryGivesTheDefaults)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    EXPECT_EQ(main->frmSetJD, TSetJDValues{});
    EXPECT_EQ(main->Precision().FormatXY, "0.000");
    // The formats follow from the decimal counts, and a resolution is one unit of the last decimal
    // shown: "0.00" for H gives 0.01, "0" for angles gives 1.
    EXPECT_EQ(main->Precision().FormatH, "0.00");
    EXPECT_EQ(main->Precision().FormatDist, "0.00");
    EXPECT_EQ(main->Precision().FormatAngle, "0");
    EXPECT_DOUBLE_EQ(main->frmSetJD.spainFilterDist, 0.01);
    EXPECT_DOUBLE_EQ(main->Precision().HandPointTolerance, 1);
    EXPECT_DOUBLE_EQ(main->Precision().AngleResolution, 1);
    EXPECT_DOUBLE_EQ(main->Precision().HResolution, 0.01);
    EXPECT_DOUBLE_EQ(main->frmSetplotLayer.DistRevise, 1);
    EXPECT_DOUBLE_EQ(main->frmSetplotLayer.HightRevise, 0);
    EXPECT_EQ(main->frmSetplotLayer.ContourInterval, 1);
    EXPECT_TRUE(main->mnuOptionAutoCalcH.GetChecked());
    EXPECT_TRUE(main->mnuOptionAutoFilter.GetChecked());
    EXPECT_FALSE(main->mnuOptionAutoInsert.GetChecked());
    EXPECT_FALSE(main->mnuOptionAutoAddText.GetChecked());
    // The save dialogs open where the program writes, not in the program folder.
    const String folder = ExcludeTrailingPathDelimiter(data);
    EXPECT_EQ(main->SaveDialogSectionInitialDir, folder);
    EXPECT_EQ(main->SaveDialogTxtInitialDir, folder);
    // A fresh object, so its controls get their values from FormActivate. The distance correction
    // starts at 1; a 0 would be refused by spinDistReviseValid.
    TSetplotLayerValues layer;
    layer.FormActivate();
    EXPECT_DOUBLE_EQ(layer.spinDistRevise, 1);
    EXPECT_DOUBLE_EQ(layer.spinHightRevise, 0);
}

TEST_F(Settings, EveryValueRoundTripsByName)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    // In order: HandPointAngle, FilterDist, comboxXY, comboxDist, comboxAngle, comboxH, as the
    // registry reads below show. All six differ from one another, so a value stored under
    // another's name is caught.
    TSetJDValues jd{7, 0.25, 5, 2, 3, 4};
    dialogs.OnSetJD = [&](TfrmMain&, TSetJDValues& v) {
        EXPECT_EQ(v, TSetJDValues{});
        v = jd;
        return int(mrOk);
    };
    main->mnuOptionSetUnitClick(main);
    EXPECT_EQ(main->frmSetJD, jd);
    EXPECT_EQ(main->Precision().FormatAngle, "0.000");
    EXPECT_DOUBLE_EQ(main->Precision().AngleResolution, 0.001);
    // Both are flipped from their defaults, so the reads below would notice a SaveOptions that
    // wrote the defaults.
    main->mnuOptionAutoInsert.SetChecked(true);
    main->mnuOptionAutoFilter.SetChecked(false);
    main->SaveDialogTxtFileName = "/data/导出/a.txt";
    main->SaveOptions();
    TSetplotLayerValues layer;
    layer.spinDistRevise = 2.5;
    layer.spinHightRevise = -3.25;
    layer.comboxSectionScale = 5;
    // FormClose both writes the corrections to the registry and makes the values take effect. It
    // finds the interval from the scale index without a prior comboxSectionScaleClick: index 5
    // gives 5.
    layer.FormClose();
    TRegistry reg;
    OpenOptions(reg);
    EXPECT_EQ(reg.ReadInteger("HandPointAngle"), 7);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("FilterDist"), 0.25);
    EXPECT_EQ(reg.ReadInteger("comboxXY"), 5);
    EXPECT_EQ(reg.ReadInteger("comboxDist"), 2);
    EXPECT_EQ(reg.ReadInteger("comboxAngle"), 3);
    EXPECT_EQ(reg.ReadInteger("comboxH"), 4);
    EXPECT_TRUE(reg.ReadBool("OptionAutoInsert"));
    EXPECT_FALSE(reg.ReadBool("OptionAutoFilter"));
    EXPECT_FALSE(reg.ReadBool("OptionAutoAddText"));
    EXPECT_TRUE(reg.ReadBool("OptionAutoCalcH"));
    EXPECT_EQ(reg.ReadString("ExportFileDir"), "/data/导出");
    // A dialog not used in the run keeps the folder it started in.
    EXPECT_EQ(reg.ReadString("SaveFileDir"), ExcludeTrailingPathDelimiter(data));
    EXPECT_DOUBLE_EQ(reg.ReadFloat("spinDistRevise"), 2.5);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("spinHightRevise"), -3.25);
    EXPECT_EQ(layer.ContourInterval, 5);
    EXPECT_DOUBLE_EQ(layer.DistRevise, 2.5);
    // The next run reads them back (the distance format stays fixed).
    EXPECT_EQ(ReadSetJDValues(), (TSetJDValues{7, 0.25, 5, 2, 3, 4}));
    // Set to the opposite of what was saved, so the checks pass only if LoadOptions puts the
    // stored values back.
    main->mnuOptionAutoInsert.SetChecked(false);
    main->mnuOptionAutoFilter.SetChecked(true);
    main->LoadOptions();
    EXPECT_TRUE(main->mnuOptionAutoInsert.GetChecked());
    EXPECT_FALSE(main->mnuOptionAutoFilter.GetChecked());
    EXPECT_EQ(main->SaveDialogTxtInitialDir, "/data/导出");
    TSetplotLayerValues again;
    again.FormActivate();
    EXPECT_DOUBLE_EQ(again.spinDistRevise, 2.5);
    EXPECT_DOUBLE_EQ(again.spinHightRevise, -3.25);
}

TEST_F(Settings, ACancelledPrecisionWindowChangesNothing)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    dialogs.OnSetJD = [](TfrmMain&, TSetJDValues& v) {
        // The hook edits the values it was handed, and mrCancel must keep the edit out of the
        // settings in memory, the formats made from them and the registry.
        v.comboxH = 9;
        return int(mrCancel);
    };
    main->mnuOptionSetUnitClick(main);
    EXPECT_EQ(main->frmSetJD, TSetJDValues{});
    EXPECT_EQ(main->Precision().FormatH, "0.00");
    EXPECT_EQ(ReadSetJDValues(), TSetJDValues{});
}

TEST_F(Settings, MapScaleGivesTheContourInterval)
{
    // Indexes 0 to 3 all give 1; from there the step grows to 50 at index 8. The steps are whole
    // numbers, so the cast to int below loses nothing.
    const double steps[9] = {1, 1, 1, 1, 2, 5, 10, 20, 50};
    for (int i = 0; i < 9; ++i) {
        TSetplotLayerValues layer;
        layer.comboxSectionScale = i;
        layer.comboxSectionScaleClick();
        EXPECT_DOUBLE_EQ(layer.edtStepH, steps[i]) << i;
        layer.FormClose();
        EXPECT_EQ(layer.ContourInterval, static_cast<int>(steps[i])) << i;
    }
    String error;
    // The correction must be above 0: 0 fails and fills in the message, 0.001 passes.
    EXPECT_FALSE(TSetplotLayerValues::spinDistReviseValid(0, error));
    EXPECT_EQ(error, "错误的距离修正值");
    EXPECT_TRUE(TSetplotLayerValues::spinDistReviseValid(0.001, error));
}

TEST_F(Settings, ExportSeparators)
{
    TExportSetValues e;
    e.FormCreate();
    ASSERT_EQ(e.checklistExportFields.size(), 12u);
    EXPECT_EQ(e.checklistExportFields[0].Name, "点号");
    EXPECT_TRUE(e.checklistExportFields[11].Checked);
    // Index 3 is the tab, the choice FormCreate makes; index 5 gives the tab as well.
    const char expected[] = {',', ';', ' ', '\t', '_', '\t'};
    for (int i = 0; i < 6; ++i) {
        e.cmboxCH = i;
        EXPECT_EQ(e.Separator(), expected[i]) << i;
    }
}

TEST_F(Settings, AHiddenColumnStaysHiddenAfterARestart)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    ASSERT_EQ(main->mnuListItems.size(), 12u);
    EXPECT_FALSE(main->ColumnVisible[8]);   // Space is hidden in the layout
    EXPECT_EQ(main->mnuListItems[11].Caption, "备注");
    EXPECT_EQ(main->mnuListItems[11].Name, "MenuItem11");
    EXPECT_TRUE(main->mnuListItems[11].Checked);
    // No SaveOptions call follows, so the hidden state has to be stored by the toggle itself or as
    // the window is destroyed.
    main->ToggleGridColumn(main->mnuListItems[11]);
    EXPECT_FALSE(main->ColumnVisible[11]);
    // A new main window: the column comes back hidden.
    TdbMd* data = main->dbMd;
    // The data pointer is fetched beforehand because main cannot be read once deleted. From here
    // main dangles, so the checks go through frmMain after CreateMain has run again.
    delete main;
    delete data;
    CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    EXPECT_FALSE(frmMain->ColumnVisible[11]);
    EXPECT_FALSE(frmMain->mnuListItems[11].Checked);
    EXPECT_TRUE(frmMain->ColumnVisible[0]);
}

}  // namespace

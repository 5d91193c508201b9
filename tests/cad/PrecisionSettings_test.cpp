// The precision settings: formats of the point table and the tolerances they imply.
#include "tests/app/AppFixture.h"

namespace {

using Precision = apptest::AppFixture;

// Steps one index through the eleven choices, where index i stands for a resolution of 10^-i: 0
// gives 1, 3 gives 0.001. Then one stored row is read back through the table's display texts.
TEST_F(Precision, FormatsGiveTheirResolutions)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    const double resolutions[11] = {1, 0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    for (int i = 0; i < 11; ++i) {
        main->frmSetJD.comboxAngle = main->frmSetJD.comboxH = i;
        main->frmSetJD.spainHandPointAngle = 40 + i;
        // Precision() is read only after this call, which applies the values just set in frmSetJD.
        main->SetJD();
        EXPECT_EQ(main->Precision().FormatAngle, DisplayFormats[i]);
        EXPECT_DOUBLE_EQ(main->Precision().AngleResolution, resolutions[i]) << i;
        EXPECT_DOUBLE_EQ(main->Precision().HResolution, resolutions[i]) << i;
        // The loop leaves the distance choice alone, so its resolution must stay put while the
        // others change.
        EXPECT_DOUBLE_EQ(main->Precision().DistResolution, 0.01);
        EXPECT_DOUBLE_EQ(main->Precision().HandPointTolerance, 40 + i);
    }
    // The point table shows its numbers in the chosen formats, also after reopening.
    main->frmSetJD = TSetJDValues{};
    main->frmSetJD.comboxXY = 1;
    main->SetJD();
    Exec("INSERT INTO GetPoint (ID, X, Y, H, Dist, Space, SectionAngle) VALUES (1, 12.345, 6.78, 100.456, 5.5, 5.5, 45.6)");
    // The row was inserted by SQL, not through the dataset, so reopening makes it load.
    main->tableData->Close();
    main->tableData->Open();
    // Index 1 gives X one decimal, 12.345 to 12.3; the reset values give H two and the angle none,
    // 45.6 to 46.
    const std::pair<const char*, const char*> shown[] = {{"X", "12.3"},    {"Y", "6.8"},   {"H", "100.46"},
                                                         {"Dist", "5.50"}, {"Space", "5.50"}, {"SectionAngle", "46"}};
    for (const auto& [field, text] : shown) EXPECT_EQ(main->tableData->FieldByName(field)->GetDisplayText(), text) << field;
}

}  // namespace

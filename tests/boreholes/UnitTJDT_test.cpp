// The statistics window's rows and the correction-table windows.
#include "boreholes/UnitTJDT.h"

#include <gtest/gtest.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"

using testsupport::ProgramDir;
using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;

namespace {

class TJDTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        StartControls();
    }
    void TearDown() override
    {
        StopControls();
        ResetWindowSystem();
    }
};

TEST_F(TJDTTest, RowsShowWhatTheLayersHave)
{
    TfrmTJDT form(nullptr);
    auto rows = DptLayerStatistics({{0.3, 7, 5.5}, {0.6, 9, 7.5}, {2.5, 0, 0}}, {"1", "2", "3"});
    form.ShowStatistics(rows);
    TClientDataSet* ds = form.clientDs;
    ASSERT_EQ(ds->GetRecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("cAvg")->GetAsFloat(), 6.5);
    EXPECT_EQ(ds->FieldByName("Max")->GetAsFloat(), 9);
    EXPECT_TRUE(ds->FieldByName("Avg")->IsNull());
    EXPECT_EQ(ds->FieldByName("Std")->GetDisplayText(), "1.414");
    ds->Next();
    // No readings: number and limits only.
    EXPECT_EQ(ds->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_EQ(ds->FieldByName("End")->GetDisplayText(), "2.00");
    for (const char* f : {"Min", "cMin", "Max", "cMax", "cAvg", "Std", "D", "R"}) EXPECT_TRUE(ds->FieldByName(f)->IsNull()) << f;
    ds->Next();
    // A mean of 0: the coefficients stay empty.
    EXPECT_EQ(ds->FieldByName("cAvg")->GetAsFloat(), 0);
    EXPECT_TRUE(ds->FieldByName("D")->IsNull());
    EXPECT_TRUE(ds->FieldByName("R")->IsNull());
    // A second run replaces the rows.
    form.ShowStatistics({});
    EXPECT_EQ(ds->GetRecordCount(), 0);
}

TEST_F(TJDTTest, TheCorrectionWindowsLoadTheShippedTablesOrNameTheMissingFile)
{
    TfrmCZXXZB n120(nullptr, ProgramDir() + "/");
    TfrmZXXZB n635(nullptr, ProgramDir() + "/");
    EXPECT_EQ(n120.Table().Lengths.back(), 19);
    EXPECT_EQ(n635.Table().Lengths.back(), 20);
    EXPECT_EQ(CorrectionN635(n635.Table(), 10, 2), 1.0);

    TempDir empty;
    TfrmCZXXZB missing(nullptr, empty.Path() + "/");
    EXPECT_EQ(WhatThrew([&] { CorrectionN120(missing.Table(), 10, 3); }),
              (Thrown{"EDptCorrection", "错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" +
                                            empty.Path() + "/Support/CZX.xml"}));
}

}  // namespace

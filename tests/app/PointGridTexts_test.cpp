// The point grid over many points shows each number in the precision chosen
// for it at whatever row a person scrolls to: the texts a row shows at the
// far end of the table are the fields' own display texts there, made when
// the row is shown rather than for every point at the load.
#include "tests/app/WindowsFixture.h"
#include "ui/data/cxDBData.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableController.h"

namespace apptest {
namespace {

class PointGridTexts : public WindowsFixture {
protected:
    static constexpr int Count = 300;
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenProject("甲");
        Exec("DELETE * FROM GetPoint");
        frmMain->tableData->Close();
        for (int i = 1; i <= Count; ++i)
            Exec("INSERT INTO GetPoint (ID, Dist, H, X, Y, Space, PointType, Angle, SectionAngle, Memo) VALUES (" +
                 IntToStr(i) + ", " + FloatToStr(i * 2.2) + ", " + FloatToStr(i % 2 ? 100 + i * 0.37 : -i * 0.37) + ", " +
                 FloatToStr(500000 + i * 0.7071) + ", " + FloatToStr(3000000.5 - i) + ", 2.2, \"地形点\", \"N45°E\", 45, \"" +
                 (i % 7 ? String() : "钻孔ZK" + IntToStr(i) + " 粉质黏土") + "\")");
        frmMain->tableData->Open();
        ProcessPendingMessages();
    }
    TcxGridDBTableView* View() const { return frmMain->cxGrid1DBTableView1; }
    TcxCustomDataController* Data() const { return View()->GetDataController(); }
    String Cell(int Row, const char* FieldName) const
    {
        return Data()->GetRowDisplayText(Data()->GetRowInfo(Row), frmMain->PointGridColumn(FieldName)->GetIndex());
    }
    // The shown rows at the far end hold the texts the fields give at their
    // points.
    void ExpectFieldTexts(int FromRow)
    {
        for (int row = FromRow; row < Data()->GetRowCount(); ++row) {
            const String id = Cell(row, "ID");
            ASSERT_TRUE(frmMain->tableData->Locate("ID", Variant(StrToInt(id)), {})) << id;
            for (const char* field : {"X", "Y", "H", "SectionAngle", "Dist", "Memo", "Layer"})
                EXPECT_EQ(Cell(row, field), frmMain->tableData->FieldByName(field)->GetDisplayText()) << id << " " << field;
        }
    }
};

TEST_F(PointGridTexts, RowsAtTheFarEndShowTheChosenPrecision)
{
    View()->GetSite()->SetFocus();
    CtrlKey(VK_END);
    ASSERT_EQ(Data()->GetRowCount(), Count);
    EXPECT_EQ(View()->GetTableController()->GetFocusedRecordIndex(), Count - 1);
    EXPECT_GT(View()->GetTableController()->GetTopRecordIndex(), 0);
    // The last point by hand: chainage 300 * 2.2 = 660, elevation -111 (an
    // even point lies below zero), remark none; point 294, a seventh, has one.
    EXPECT_EQ(Cell(Count - 1, "Dist"), "660.00");
    EXPECT_EQ(Cell(Count - 1, "H"), "-111.00");
    EXPECT_EQ(Cell(Count - 1, "Memo"), "");
    EXPECT_EQ(Cell(293, "Memo"), "钻孔ZK294 粉质黏土");
    ExpectFieldTexts(Count - 10);

    // Other precisions, chosen while the far end shows: whole metres for
    // the places ("0"), three decimals for elevations, one for chainages.
    frmMain->frmSetJD.comboxXY = 0;
    frmMain->frmSetJD.comboxH = 3;
    frmMain->frmSetJD.comboxDist = 1;
    frmMain->SetJD();
    ProcessPendingMessages();
    // Point 299: chainage 657.8, elevation 100 + 110.63, place 500000 + 211.4229.
    EXPECT_EQ(Cell(Count - 2, "Dist"), "657.8");
    EXPECT_EQ(Cell(Count - 2, "H"), "210.630");
    EXPECT_EQ(Cell(Count - 2, "X"), "500211");
    ExpectFieldTexts(Count - 10);
}

}  // namespace
}  // namespace apptest

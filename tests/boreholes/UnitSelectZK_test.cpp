// The borehole picker over the header dataset, and the point grid's pick.
#include "boreholes/UnitSelectZK.h"

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridTableViewInfo.h"

#include "tests/boreholes/BoreholeProject.h"


namespace {

// Checks the picker that ties a point to a borehole: PickBoreholeForPoint opens it for the current
// point, a double click chooses a row, and the number and elevation are read back from GetPoint.
// The onForm hook plays the person: it cancels if pick is false, hands over to byMouse if that is
// set, and otherwise moves dbBasic to its first or last row and calls the double-click handler.
// Point must come before the pick, because it makes the new point the current record.
class SelectZKTest : public boretest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        onForm = [this](const TModalLoopInfo& info) {
            auto* picker = dynamic_cast<TfrmSelectZK*>(TWinControl::FindControl(info.Window));
            if (!picker) return int(mrCancel);
            // Noted before any return, so cancelled windows count as shown too.
            captions.push_back(info.Caption);
            if (!pick) return int(mrCancel);
            if (byMouse) {
                ProcessPendingMessages();
                return byMouse(*picker);
            }
            if (first) frmMain->dbMd->dbBasic->First();
            else frmMain->dbMd->dbBasic->Last();
            picker->cxGrid1DBTableView1DblClick(nullptr);
            // 0 is no modal result, so the loop goes on and ends by what the double click set.
            return 0;
        };
        frmMain->tableData->Open();
    }
    void Point(int Id, const char* Type)
    {
        Exec("Insert Into GetPoint (ID, PointType, H, Memo) Values (" + std::to_string(Id) + ", \"" + Type + "\", 5, \"\")");
        // The row was inserted by a statement, so the dataset is reopened to see it. Last then
        // lands on it, as the tests number their points upwards.
        frmMain->tableData->Close();
        frmMain->tableData->Open();
        frmMain->tableData->Last();
    }
    // A person's picking in the window; the window's loop then runs.
    std::function<int(TfrmSelectZK&)> byMouse;
    bool pick = true, first = false;
    std::vector<String> captions;
};

TEST_F(SelectZKTest, APickedBoreholeNamesThePointAndGivesItsElevation)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    // An elevation of 0 counts as none, so picking ZK1 must leave the point's H at 5.
    Exec("Update Histogram Set Altitude=0 Where ZKNumber=\"ZK1\"");
    struct Case {
        const char* type;
        bool pick, first;
        int shown;
        String rows;
    } const cases[] = {
        {"地形点", true, false, 0, "1||5.0\n"},
        {"钻孔位置", false, false, 1, "2||5.0\n"},
        {"触探位置", true, false, 1, "3|ZK2|300.0\n"},
        {"探坑位置", true, true, 1, "4|ZK1|5.0\n"},   // no elevation: H stays
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        captions.clear();
        pick = c.pick;
        first = c.first;
        Point(++id, c.type);
        frmMain->PickBoreholeForPoint();
        EXPECT_EQ(int(captions.size()), c.shown);
        EXPECT_EQ(ShellRows("select ID, Memo, H from GetPoint where ID=" + std::to_string(id)), c.rows);
    }
    // Cleared for each case, so this is the caption of the last one.
    EXPECT_EQ(captions, std::vector<String>(1, "选择一个钻孔"));
}

// The picker shows the boreholes with their footers, and a double click on
// a row picks that borehole, in whatever order the grid shows them.
TEST_F(SelectZKTest, ADoubleClickOnARowPicksItsBorehole)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    // An elevation other than ZK1's 300 shows which row was picked, and 10.2 + 6.3 gives the
    // footer's 16.50.
    Exec("Update Histogram Set Altitude=250.5, Depth=6.3 Where ZKNumber=\"ZK2\"");
    struct Case {
        const char* what;
        TcxDataSortOrder order;   // of the number column
        const char* picked;       // the second row's borehole, read back
    } const cases[] = {
        {"as stored", soNone, "ZK2|250.5\n"},
        {"numbers descending", soDescending, "ZK1|300.0\n"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        captions.clear();
        Point(++id, "钻孔位置");
        byMouse = [&c](TfrmSelectZK& picker) {
            TcxGridDBTableView* view = picker.cxGrid1DBTableView1;
            String captions;
            for (int i = 0; i < view->GetColumnCount(); ++i) captions += view->GetColumn(i)->GetCaption() + "|";
            EXPECT_EQ(captions, "编号|高程|深度|位置|静止水位|");
            view->GetColumn(0)->SetSortOrder(c.order);
            // Lets the grid apply the sort and lay itself out before row bounds are read.
            ProcessPendingMessages();
            // Footers: the count of numbers, 10.2 + 6.3 metres of holes.
            TcxDataSummary* summary = view->GetDataController()->GetSummary();
            EXPECT_EQ(summary->GetFooterSummaryDisplayText(0), "2个");
            EXPECT_EQ(summary->GetFooterSummaryDisplayText(1), "16.50m");
            auto* info = static_cast<TcxCustomGridTableViewInfo*>(view->GetViewInfo());
            // Index 1 is the second row as displayed: ZK2 as stored, ZK1 when the numbers run
            // downwards.
            const TRect r = info->GetRecordsViewInfo()->GetItem(1)->Bounds;
            // The bounds are relative to the grid's site, while the mouse input takes screen
            // positions.
            const TPoint p = view->GetSite()->ClientToScreen(TPoint{r.left + 20, (r.top + r.bottom) / 2});
            Input::DoubleClick(TInputButton::Left, POINT{p.x, p.y});
            return 0;
        };
        frmMain->PickBoreholeForPoint();
        EXPECT_EQ(captions, std::vector<String>(1, "选择一个钻孔"));
        EXPECT_EQ(ShellRows("select Memo, H from GetPoint where ID=" + std::to_string(id)), c.picked);
    }
}

}  // namespace

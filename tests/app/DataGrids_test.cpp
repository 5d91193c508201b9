// The grids over the program's tables, each in its window opened by its
// command: a row edited in the grid and posted is read again alone, as the
// table's key tells it apart, and the table holds what was typed.
#include "app/HandKeyInput.h"
#include "app/HandKeyInputWindow.h"
#include "app/SetPlotWindow.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/DptCommands.h"
#include "tests/app/WindowsFixture.h"
#include "ui/foundation/cxStyles.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTable.h"
#include "ui/pages/cxPC.h"

namespace apptest {
namespace {

class ProgramGrids : public WindowsFixture {
protected:
    // The view's column over the field.
    static TcxGridDBColumn* ColumnOf(TcxGridDBTableView* View, const String& Field)
    {
        for (int i = 0; i < View->GetColumnCount(); ++i)
            if (View->GetColumn(i)->GetDataBinding()->GetFieldName() == Field) return View->GetColumn(i);
        ADD_FAILURE() << Field;
        return nullptr;
    }
};

// Without a key the grid reads the whole table again after every post (it
// cannot tell which row came back), which costs a pass over every row per
// edit.
TEST_F(ProgramGrids, APostedRowIsReadAgainAlone)
{
    OpenProject("甲");
    struct Case {
        const char* grid;
        std::function<void()> open;
        std::function<TcxGridDBTableView*(const TModalLoopInfo&)> view;
        const char* field;
        int row;
        Variant value;
        const char* query;   // the table's rows afterwards
        std::vector<String> rows;
    };
    const Case cases[] = {
        {"manual entry",
         [&] {
             for (int id : {1, 2, 3})
                 Exec("INSERT INTO HandKeyInput (ID, Dist, H, SectionAngle, PointType) VALUES (" + IntToStr(id) + ", " +
                      IntToStr(10 * id) + ", 100, 30, \"数据输入点\")");
             answers = {IDNO};   // the rows stay for the next time
             frmMain->mnuInputSection.Execute();
         },
         [&](const TModalLoopInfo& info) { return Window<TfrmHandKeyInput>(info)->cxGrid1DBTableView1; },
         "H", 1, Variant(104.5), "SELECT ID, Dist, H FROM HandKeyInput ORDER BY ID",
         {"1|10|100", "2|20|104.5", "3|30|100"}},
        {"plot wizard's bottom rows", [&] { Choose('O', 'S'); },
         [&](const TModalLoopInfo& info) {
             TfrmSetPlot* w = Window<TfrmSetPlot>(info);
             w->PageControl1->SetActivePageIndex(1);
             return w->cxGrid1DBTableView1;
         },
         "Hight", 1, Variant(25), "SELECT Name, Hight FROM CustomTable ORDER BY ID",
         {"地层代号|10", "岩性描述|25", "水文地质|10", "备注|10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        String kept = "(not shown)";
        onWindow = [&](const TModalLoopInfo& info) {
            TcxGridDBTableView* view = c.view(info);
            ASSERT_NE(view, nullptr);
            TcxCustomDataController* data = view->GetDataController();
            ASSERT_GT(data->GetRecordCount(), c.row + 1);
            TcxGridDBColumn* column = ColumnOf(view, c.field);
            ASSERT_NE(column, nullptr);
            // A value only the grid holds, beside the row below: a table
            // read again whole loses it.
            TcxGridDBColumn* mark = view->CreateColumn();
            mark->GetDataBinding()->SetValueType("String");
            const int other = data->GetRowInfo(c.row + 1).RecordIndex;
            data->SetValue(other, mark->GetIndex(), Variant("mark"));
            data->ChangeFocusedRowIndex(c.row);
            data->Edit();
            data->SetEditValue(column->GetIndex(), c.value, evsValue);
            data->Post();
            kept = VarToStr(data->GetValue(other, mark->GetIndex()));
            AltKey(VK_F4);
        };
        c.open();
        ProcessPendingMessages();
        onWindow = nullptr;
        EXPECT_EQ(Rows(c.query), c.rows);
        EXPECT_EQ(kept, "mark");
    }
}

// Every grid of the program shares the data module's built-in sheet: the
// main window's and those of the windows its commands open. What the sheet
// sets is what a view shows where the view sets nothing of its own, and a
// change to the sheet reaches every view.
TEST_F(ProgramGrids, EveryGridSharesTheDataModulesSheet)
{
    OpenProject("甲");
    ASSERT_NE(frmMain->dbMd, nullptr);
    TcxGridTableViewStyleSheet* sheet = frmMain->dbMd->GridTableViewStyleSheetQuarnel;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetCaption(), "Quarnel");
    for (TcxGridDBTableView* view : {frmMain->cxGrid1DBTableView1, frmMain->Boreholes->cxGrid2DBTableView1,
                                     frmMain->TestHoles->cxGrid3DBTableView1})
        EXPECT_EQ(view->GetStyles()->GetStyleSheet(), sheet) << view->GetName();
    TcxCustomStyleSheet* seen = nullptr;
    onWindow = [&](const TModalLoopInfo& info) {
        seen = Window<TfrmSetPlot>(info)->cxGrid1DBTableView1->GetStyles()->GetStyleSheet();
        AltKey(VK_F4);
    };
    Choose('O', 'S');
    ProcessPendingMessages();
    onWindow = nullptr;
    EXPECT_EQ(seen, sheet);

    auto* styles = static_cast<TcxGridTableViewStyles*>(frmMain->cxGrid1DBTableView1->GetStyles());
    auto* content = static_cast<TcxStyle*>(sheet->GetStyles()->GetStyleByIndex(TcxGridTableViewStyles::vsContent));
    ASSERT_NE(content, nullptr);
    TcxViewParams params;
    styles->GetContentParams(nullptr, nullptr, params);
    EXPECT_EQ(params.Color, content->GetColor());
    const TColor before = content->GetColor();
    content->SetColor(clYellow);
    styles->GetContentParams(nullptr, nullptr, params);
    EXPECT_EQ(params.Color, clYellow);
    content->SetColor(before);
    // The view's own style wins over the sheet's.
    auto* own = new TcxStyle(frmMain);
    own->SetColor(clAqua);
    styles->SetStyleByIndex(TcxGridTableViewStyles::vsContent, own);
    styles->GetContentParams(nullptr, nullptr, params);
    EXPECT_EQ(params.Color, clAqua);
    styles->SetStyleByIndex(TcxGridTableViewStyles::vsContent, nullptr);
}

}  // namespace
}  // namespace apptest

// The test-hole window's controls: the tool bar, the panel of the hole's
// basic data, the readings grid and the chart. The rows stand for the
// window's members: a value typed into a row goes to its member at once,
// and the members are shown in the rows before the window shows.
#include <cassert>
#include <vector>

#include "app/DataGrids.h"
#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "ui/vgrid/cxVGridStyleSheet.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeGrids.h"
#include "boreholes/DptCorrection.h"
#include "boreholes/EditWindowParts.h"
#include "boreholes/UnitDongTan.h"
#include "dao/DaoTable.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/vgrid/cxVGrid.h"

// May be called before the tool bar exists: the flag keeps the state, and BuildControls gives it
// to the button once that is made.
void TfrmDongTan::SetSaveEnabled(bool Value)
{
    FSaveEnabled = Value;
    if (tbutSave) tbutSave->SetEnabled(Value);
}

// Builds the window from the outside in: the tool bar, the left panel with the basic data and the
// readings, then the chart in the space left over. Chart and dsTest are only used here, so they
// must exist before the call.
void TfrmDongTan::BuildControls()
{
    ToolBar1 = AddEditToolBar(this);
    // Each handler reads what is being typed.
    auto run = [this](void (TfrmDongTan::*Handler)(TObject*)) {
        // The inner function keeps its own copy of the handler pointer, so it stays valid after
        // run is gone. PostEdits comes first because a value still in an open editor has not
        // reached its member or the dataset yet. Handlers receive the window as Sender, not the
        // button.
        return [this, Handler] {
            PostEdits();
            (this->*Handler)(this);
        };
    };
    tbutSave = AddEditButton(this, ToolBar1, "tbutSave", "保存数据", "保存数据", run(&TfrmDongTan::tbutSaveClick));
    tbutCacl = AddEditButton(this, ToolBar1, "tbutCacl", "校正计算", "校正计算试验数据", run(&TfrmDongTan::tbutCaclClick));
    tbutStat = AddEditButton(this, ToolBar1, "tbutStat", "统计分析", "统计分析试验数据", run(&TfrmDongTan::tbutStatClick));
    tbutPlot = AddEditButton(this, ToolBar1, "tbutPlot", "绘制图形", "开始生成CAD制图脚本", run(&TfrmDongTan::tbutPlotClick));
    butToExcel = AddEditButton(this, ToolBar1, "butToExcel", "导出数据", "导出数据到Excel文件", run(&TfrmDongTan::butToExcelClick));
    tbutClear = AddEditButton(this, ToolBar1, "tbutClear", "清除数据", "清除所有试验数据", run(&TfrmDongTan::tbutClearClick));
    tbutConvert = AddEditButton(this, ToolBar1, "tbutConvert", "数据转换", "重型转换为超重型", run(&TfrmDongTan::tbutConvertClick));
    ToolButton3 = AddEditButton(this, ToolBar1, "ToolButton3", "退出", "放弃修改并退出", run(&TfrmDongTan::ToolButton3Click));
    // Takes over a state that SetSaveEnabled was given before there was a button.
    tbutSave->SetEnabled(FSaveEnabled);

    auto* left = new TPanel(this);
    left->SetName("pnlLeft");
    left->SetParent(this);
    left->SetAlign(alLeft);
    left->SetWidth(360);
    left->SetCaption("");
    left->SetBevelOuter(bvNone);

    suiPanel1 = new TsuiPanel(this);
    suiPanel1->SetName("suiPanel1");
    suiPanel1->SetParent(left);
    suiPanel1->SetAlign(alTop);
    suiPanel1->SetHeight(250);
    suiPanel1->SetCaption("探孔基本数据");
    cxVerticalGrid1 = new TcxVerticalGrid(this);
    cxVerticalGrid1->SetName("cxVerticalGrid1");
    cxVerticalGrid1->SetParent(suiPanel1);
    cxVerticalGrid1->SetAlign(alClient);
    cxVerticalGrid1->GetOptionsView()->SetRowHeaderWidth(110);
    TdbMd& data = Commands.Host.ProjectData();
    cxVerticalGrid1->GetVgStyles()->SetStyleSheet(data.cxVerticalGridStyleSheetQuarnel);
    // Needs cxVerticalGrid1, which the rows are made in.
    BuildRows();

    cxGridDBTableViewTest =
        AddDBTableView(this, left, "cxGridTest", "cxGridDBTableViewTest", dsTest, data.GridTableViewStyleSheetQuarnel,
                       &cxGridTest);
    TcxGridDBTableView* view = cxGridDBTableViewTest;
    // No row key, as the borehole window's detail grids: the readings have
    // no key column, and a depth typed twice would make a shared key find
    // the other reading.
    view->GetOptionsView()->SetGroupByBox(false);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsData()->SetAppending(true);
    view->GetOptionsData()->SetInserting(true);
    AddGridColumns(view, {
        {"L"},
        {"Depth", nullptr, {}, true, skSum, "0.00"},
        {"N", nullptr, {}, true, skCount, "总数:0"},
        {"A"},
        {"caclN"},
    });
    // The same handler is given to the basic-data rows in BuildRows, so an edit in either place is
    // noticed in one way.
    view->OnEditChanged = [this](TcxCustomGridTableView*, TcxCustomGridTableItem*) { cxGridDBTableViewTestEditChanged(); };
    // A corrected count beyond the table's reach carries the mark the
    // workbook's note explains: the statistics leave it out.
    const int factor = 3, corrected = 4;
    // The two numbers are positions in the column list above. Moving a column there without
    // changing them would mark the wrong cells; the assert catches that, but only in builds that
    // keep asserts.
    assert(view->GetColumn(factor)->GetDataBinding()->GetFieldName() == "A" &&
           view->GetColumn(corrected)->GetDataBinding()->GetFieldName() == "caclN");
    // Changes the shown text only, not the stored value. A factor of 0 gets the mark after the
    // corrected count; a blank factor gets none, because DptBeyondTable does not take null for 0.
    view->GetColumn(corrected)->OnGetDataText = [view](TcxCustomGridTableItem*, int ARecordIndex, String& AText) {
        if (DptBeyondTable(view->GetDataController()->GetValue(ARecordIndex, factor))) AText += DptAnomalyMark;
    };

    // The chart comes last and fills what the tool bar and the left panel leave free.
    Chart->SetParent(this);
    Chart->SetAlign(alClient);
}

// Defined here, where TEditRows is a complete type, because destroying FRows has to delete one.
TfrmDongTan::~TfrmDongTan() = default;

// Ties each row to a member of the window, which therefore has to live as long as FRows. The
// function passed to TEditRows runs the same change handler as the readings grid.
void TfrmDongTan::BuildRows()
{
    FRows = std::make_unique<TEditRows>(cxVerticalGrid1, [this] { cxGridDBTableViewTestEditChanged(); });
    TEditRows& r = *FRows;
    TcxCategoryRow* required = r.Category("必填信息");
    r.Text(required, "gridZKNumber", "探孔编号", gridZKNumber);
    r.Number(required, "gridAltitude", "孔口高程", gridAltitude);
    r.Number(required, "gridDepth", "探孔深度", gridDepth);
    // A copy of the list, so the empty entry that lets the type be left blank does not show up in
    // the main window's grid, which uses DptTestTypes() too.
    std::vector<String> types = DptTestTypes();
    types.push_back("");
    TEditRows::SetItems(r.Text(required, "gridKinds", "触探类型", gridKinds, "TcxComboBoxProperties"), types, true);
    TEditRows::SetItems(r.Text(required, "gridScale", "绘图比例", gridScale, "TcxComboBoxProperties"),
                        {"1:50", "1:100", "1:200", "1:500", "1:1000"}, true);
    TcxCategoryRow* optional = r.Category("选填信息");
    r.Date(optional, "gridBeginDate", "试验日期", gridBeginDate);
    r.Text(optional, "gridLocation", "探孔位置", gridLocation);
    r.Number(optional, "gridGroundwater", "地下水位", gridGroundwater);
    r.Text(optional, "gridFcInfo", "分层信息", gridFcInfo);
    r.Show();
}

// Before the rows exist there is nothing to refresh; members set by then are shown by the Show
// call that ends BuildRows.
void TfrmDongTan::ShowRows()
{
    if (FRows) FRows->Show();
}

// Finishes the edits in progress in both places: first the row being typed in, then the open cell
// of the readings grid, whose text is accepted rather than dropped. Without rows the window has no
// editors yet, and the grid is not touched.
void TfrmDongTan::PostEdits()
{
    if (!FRows) return;
    FRows->PostEdit();
    cxGridDBTableViewTest->GetController()->GetEditingController()->HideEdit(true);
}

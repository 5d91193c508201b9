// The borehole window's controls: the tool bar, the header rows on the
// first page and a grid over each scratch table on the other five. The rows
// stand for the window's members; the grids change only the scratch tables.
#include <vector>

#include "app/DataGrids.h"
#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "ui/vgrid/cxVGridStyleSheet.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeGrids.h"
#include "boreholes/EditWindowParts.h"
#include "boreholes/UnitHistogramData.h"
#include "dao/DaoTable.h"
#include "platform/controls/ComCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

const char* const kNewItemRowText = "点击这里添加新数据";

// A tab of the page control.
TcxTabSheet* AddPage(TComponent* Owner, TcxPageControl* Pages, const char* Caption)
{
    auto* sheet = new TcxTabSheet(Owner);
    sheet->SetCaption(Caption);
    sheet->SetPageControl(Pages);
    return sheet;
}

}  // namespace

TfrmHistogramData::~TfrmHistogramData() = default;

void TfrmHistogramData::BuildControls()
{
    ToolBar1 = AddEditToolBar(this);
    // Each handler reads what is being typed.
    auto run = [this](void (TfrmHistogramData::*Handler)(TObject*)) {
        return [this, Handler] {
            PostEdits();
            (this->*Handler)(this);
        };
    };
    tbutPlot = AddEditButton(this, ToolBar1, "tbutPlot", "绘制图形", "开始生成CAD制图脚本", run(&TfrmHistogramData::tbutPlotClick));
    tbutClear = AddEditButton(this, ToolBar1, "tbutClear", "清除数据", "清除所有钻孔附加数据", run(&TfrmHistogramData::tbutClearClick));
    tbutSave = AddEditButton(this, ToolBar1, "tbutSave", "保存数据", "保存数据", run(&TfrmHistogramData::tbutSaveClick));
    tbutCancel = AddEditButton(this, ToolBar1, "tbutCancel", "退出", "放弃修改并退出", run(&TfrmHistogramData::tbutCancelClick));
    tbutShowRQD = AddEditButton(this, ToolBar1, "tbutShowRQD", "显示RQD", "显示RQD数值", [this] {
        tbutShowRQDDown = tbutShowRQD->GetDown();
        tbutShowRQDClick(this);
        cxGridRQDView->GetColumn(2)->SetVisible(RQDLengthVisible);
    });
    tbutShowRQD->SetStyle(tbsCheck);
    tbutShowRQD->SetDown(tbutShowRQDDown);
    tbutSave->SetEnabled(GetSaveEnabled());

    cxPageControl1 = new TcxPageControl(this);
    cxPageControl1->SetName("cxPageControl1");
    cxPageControl1->SetParent(this);
    cxPageControl1->SetAlign(alClient);
    TcxTabSheet* header = AddPage(this, cxPageControl1, "基本资料");
    cxVerticalGrid1 = new TcxVerticalGrid(this);
    cxVerticalGrid1->SetName("cxVerticalGrid1");
    cxVerticalGrid1->SetParent(header);
    cxVerticalGrid1->SetAlign(alClient);
    cxVerticalGrid1->GetOptionsView()->SetRowHeaderWidth(180);
    cxVerticalGrid1->GetVgStyles()->SetStyleSheet(Commands.Host.ProjectData().cxVerticalGridStyleSheetQuarnel);
    BuildRows();

    cxGridBedInfoView = AddDetailGrid(AddPage(this, cxPageControl1, "分层信息"), "cxGridBedInfo", dbBedInfoEdit, "dbBedInfo",
                                      {{"DHinfo", nullptr, {}, false, skCount, "总数:0"},
                                       {"FCdepth"},
                                       {"FCName", ClassOf<TcxComboBoxProperties>(), FCNameItems},
                                       {"Text"}});
    // The code is the program's (mlQ4 for a new stratum): keys typing a row
    // pass it by, so that a new row starts at its bottom depth.
    cxGridBedInfoView->GetColumn(0)->GetOptions()->SetFocusing(false);
    cxGridBedInfoView->GetColumn(1)->SetSortOrder(soAscending);
    cxGridBedInfoView->GetColumn(3)->SetVisible(false);
    cxGridRQDView = AddDetailGrid(AddPage(this, cxPageControl1, "岩芯采取率"), "cxGridRQD", dbRQDEdit, "dbRQD",
                                  {{"Depth", nullptr, {}, true, skSum, "0.00"},
                                   {"DrillCoreLength", nullptr, {}, true, skCount, "总数:0"},
                                   {"RQDLength"}});
    cxGridSPTView = AddDetailGrid(AddPage(this, cxPageControl1, "标贯试验"), "cxGridSPT", dbSPTEdit, "dbSPT",
                                  {{"Depth", nullptr, {}, true, skSum, "0.00"}, {"N635", nullptr, {}, true, skCount, "总数:0"}});
    cxGridSampleView = AddDetailGrid(AddPage(this, cxPageControl1, "取样数据"), "cxGridSample", dbSampleEdit, "dbSample",
                                     {{"Depth", nullptr, {}, true, skSum, "0.00"},
                                      {"Kinds", ClassOf<TcxComboBoxProperties>(), {"土样", "岩样", "水样"}, true, skCount,
                                       "总数:0"}});
    cxGridHydrologyView = AddDetailGrid(AddPage(this, cxPageControl1, "水文试验"), "cxGridHydrology", dbHydrologyEdit, "dbHydrology",
                                        {{"BeginDepth", nullptr, {}, true, skCount, "总数:0"},
                                         {"FinishDepth"},
                                         {"K"},
                                         {"Kinds", ClassOf<TcxComboBoxProperties>(), {"压水试验", "抽水试验", "注水试验", ""}}});
    cxPageControl1->SetActivePageIndex(0);
}

TcxGridDBTableView* TfrmHistogramData::AddDetailGrid(TcxTabSheet* Page, const String& Name, TDaoTable* Table,
                                                     const String& Looks, const std::vector<TGridColumn>& Columns)
{
    // A scratch table shows its fields as the table it stands in for.
    KeepFieldLooks(*Table, Looks);
    auto* source = new TDataSource(this);
    source->SetDataSet(Table);
    TcxGrid* grid = nullptr;
    TcxGridDBTableView* view = AddDBTableView(this, Page, Name, Name + "View", source,
                                              Commands.Host.ProjectData().GridTableViewStyleSheetQuarnel, &grid);
    // No row key: these tables have no key column and nothing keeps any of
    // theirs unique (two samples may lie at one depth). A key that two rows
    // share would make the grid find, edit and delete the first of them
    // when the other is meant. They hold one borehole's rows, so reading
    // them again after a post costs nothing a person notices.

    // The view reads its table when the window first shows (FormActivate
    // ends this hold), and the grid is laid out when its page first shows:
    // the window opens on the header, and a layout over the columns alone,
    // or of a page nobody looks at, is work thrown away.
    view->BeginUpdate();
    grid->BeginUpdate();
    Page->OnShow = [grid, held = true](TObject*) mutable {
        if (!held) return;
        held = false;
        grid->EndUpdate();
    };
    view->GetOptionsView()->SetGroupByBox(false);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsView()->SetNewItemRow(true);
    view->GetOptionsView()->SetNewItemRowInfoText(kNewItemRowText);
    view->GetOptionsView()->SetNavigator(true);
    view->GetOptionsData()->SetAppending(true);
    view->GetOptionsData()->SetInserting(true);
    // Rows are typed cell after cell: Enter and Tab go on to the next cell,
    // and past the last one store the row, so the next can be typed at once.
    TcxGridTableOptionsBehavior* behavior = view->GetOptionsBehavior();
    behavior->SetGoToNextCellOnEnter(true);
    behavior->SetFocusCellOnTab(true);
    behavior->SetFocusCellOnCycle(true);
    TcxNavigatorControlButtons* buttons = view->GetNavigatorButtons();
    for (int i = NBDI_FIRST; i <= NBDI_FILTER; ++i)
        buttons->GetButton(i)->SetVisible(i == NBDI_INSERT || i == NBDI_DELETE || i == NBDI_POST || i == NBDI_CANCEL);
    buttons->GetButton(NBDI_INSERT)->SetHint("增加新的分层数据");
    buttons->GetButton(NBDI_DELETE)->SetHint("删除选择的记录");
    buttons->GetButton(NBDI_POST)->SetHint("提交对数据的修改");
    buttons->GetButton(NBDI_CANCEL)->SetHint("取消所做的修改");
    AddGridColumns(view, Columns);
    return view;
}

void TfrmHistogramData::BuildRows()
{
    FRows = std::make_unique<TEditRows>(cxVerticalGrid1, [this] { gridZKNumberEditPropertiesEditValueChanged(this); });
    TEditRows& r = *FRows;
    TcxCategoryRow* required = r.Category("必填信息");
    r.Text(required, "gridZKNumber", "钻孔编号", gridZKNumber);
    r.Number(required, "gridAltitude", "孔口高程", gridAltitude);
    r.Text(required, "gridStructure", "钻孔结构", gridStructure);
    r.Number(required, "gridDepth", "钻孔深度", gridDepth);
    TEditRows::SetItems(r.Text(required, "gridScale", "绘图比例", gridScale, "TcxComboBoxProperties"),
                        {"1:50", "1:100", "1:200", "1:500", "1:1000"}, true);
    TcxCategoryRow* optional = r.Category("选填信息");
    r.Text(optional, "gridPlotNumber", "图纸编号", gridPlotNumber);
    FBeginDateRow = r.Date(optional, "gridBeginDate", "开孔日期", gridBeginDate, false);
    r.Date(optional, "gridFinishDate", "终孔日期", gridFinishDate, false);
    TcxEditorRowProperties* location = r.Text(optional, "gridLocation", "钻孔位置", gridLocation);
    r.Text(RowOf(location), "gridCoordinate", "钻孔坐标", gridCoordinate);
    TEditRows::SetItems(r.Text(optional, "gridKinds", "钻头类型", gridKinds, "TcxComboBoxProperties"),
                        {"硬质合金钻头", "金钢石钻头"}, false);
    TEditRows::SetItems(r.Text(optional, "gridAngle", "钻孔角度", gridAngle, "TcxComboBoxProperties"),
                        {"垂直地面", "与地面呈？度相交"}, false);
    TcxEditorRowProperties* water = r.Text(optional, "gridGroundwater", "地下水位", gridGroundwater, "TcxComboBoxProperties");
    TEditRows::SetItems(water, {"干孔", "塌孔"}, false);
    r.Date(RowOf(water), "gridObservationDate", "观测日期", gridObservationDate);
    TcxEditorRowProperties* rock = r.Check(optional, "gridFlagHaveRock", "有无基岩", gridFlagHaveRock);
    TcxEditorRowProperties* bedrock = r.Number(RowOf(rock), "gridBedrock", "基岩埋深", gridBedrock);
    r.Number(RowOf(bedrock), "gridXXX", "强风化带下限", gridXXX);
    r.Number(RowOf(bedrock), "gridXX", "中（弱）风化带下限", gridXX);
    r.Number(RowOf(bedrock), "gridX", "弱（微）风化带下限", gridX);
    // A start date typed is the finish date too, until that is typed.
    cxVerticalGrid1->OnEdited = [this](TObject*, TcxCustomEditorRowProperties* Row) {
        FRows->Read();
        if (Row == FBeginDateRow) {
            gridBeginDateEditPropertiesEditValueChanged(this);
            FRows->Show();
        }
    };
    r.Show();
}

TcxCustomRow* TfrmHistogramData::RowOf(TcxEditorRowProperties* Row)
{
    return static_cast<TcxCustomRow*>(Row->GetOwner());
}

void TfrmHistogramData::ShowRows()
{
    if (FRows) FRows->Show();
}

void TfrmHistogramData::PostEdits()
{
    if (!FRows) return;
    FRows->PostEdit();
    for (TcxGridDBTableView* v : {cxGridBedInfoView, cxGridRQDView, cxGridSPTView, cxGridSampleView, cxGridHydrologyView})
        v->GetController()->GetEditingController()->HideEdit(true);
}

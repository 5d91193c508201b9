// The test-hole window's controls: the tool bar, the panel of the hole's
// basic data, the readings grid and the chart. The rows stand for the
// window's members: a value typed into a row goes to its member at once,
// and the members are shown in the rows before the window shows.
#include <vector>

#include "app/DataGrids.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeGrids.h"
#include "boreholes/UnitDongTan.h"
#include "dao/DaoTable.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

namespace {

double RowNumber(const Variant& V)
{
    return VarIsEmpty(V) || VarIsNull(V) || VarToStr(V).empty() ? 0.0 : V.AsDouble();
}

TToolButton* AddDptButton(TfrmDongTan* Form, const char* Name, const char* Caption, const char* Hint,
                          std::function<void()> Click)
{
    auto* b = new TToolButton(Form);
    b->SetName(Name);
    b->SetCaption(Caption);
    b->Hint = Hint;
    b->SetParent(Form->ToolBar1);
    b->OnClick = [Click](TObject*) { Click(); };
    return b;
}

}  // namespace

void TfrmDongTan::SetSaveEnabled(bool Value)
{
    FSaveEnabled = Value;
    if (tbutSave) tbutSave->SetEnabled(Value);
}

void TfrmDongTan::BuildControls()
{
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetShowHint(true);
    // Each handler reads what is being typed.
    auto run = [this](void (TfrmDongTan::*Handler)(TObject*)) {
        return [this, Handler] {
            PostEdits();
            (this->*Handler)(this);
        };
    };
    tbutSave = AddDptButton(this, "tbutSave", "保存数据", "保存数据", run(&TfrmDongTan::tbutSaveClick));
    tbutCacl = AddDptButton(this, "tbutCacl", "校正计算", "校正计算试验数据", run(&TfrmDongTan::tbutCaclClick));
    tbutStat = AddDptButton(this, "tbutStat", "统计分析", "统计分析试验数据", run(&TfrmDongTan::tbutStatClick));
    tbutPlot = AddDptButton(this, "tbutPlot", "绘制图形", "开始生成CAD制图脚本", run(&TfrmDongTan::tbutPlotClick));
    butToExcel = AddDptButton(this, "butToExcel", "导出数据", "导出数据到Excel文件", run(&TfrmDongTan::butToExcelClick));
    tbutClear = AddDptButton(this, "tbutClear", "清除数据", "清除所有试验数据", run(&TfrmDongTan::tbutClearClick));
    tbutConvert = AddDptButton(this, "tbutConvert", "数据转换", "重型转换为超重型", run(&TfrmDongTan::tbutConvertClick));
    ToolButton3 = AddDptButton(this, "ToolButton3", "退出", "放弃修改并退出", run(&TfrmDongTan::ToolButton3Click));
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
    BuildRows();

    cxGridDBTableViewTest =
        AddDBTableView(this, left, "cxGridTest", "cxGridDBTableViewTest", dsTest, &cxGridTest);
    TcxGridDBTableView* view = cxGridDBTableViewTest;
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
    view->OnEditChanged = [this](TcxCustomGridTableView*, TcxCustomGridTableItem*) { cxGridDBTableViewTestEditChanged(); };

    Chart->SetParent(this);
    Chart->SetAlign(alClient);
}

void TfrmDongTan::BuildRows()
{
    TcxVerticalGrid* g = cxVerticalGrid1;
    auto category = [g](const char* Caption) {
        auto* row = g->Add<TcxCategoryRow>();
        row->GetProperties()->SetCaption(Caption);
        return row;
    };
    // Rows take their editor kind once they belong to the grid.
    auto editor = [g](TcxCustomRow* Parent, const char* Name, const char* Caption, const char* Kind) {
        auto* row = g->AddChild<TcxEditorRow>(Parent);
        row->SetName(Name);
        TcxEditorRowProperties* p = row->GetProperties();
        p->SetCaption(Caption);
        const String kind = Kind;
        p->GetDataBinding()->SetValueType(kind == "TcxCalcEditProperties" ? "Float"
                                          : kind == "TcxDateEditProperties" ? "DateTime"
                                                                           : "String");
        if (Kind[0]) p->SetEditPropertiesClassName(Kind);
        return p;
    };
    auto fixedList = [](TcxEditorRowProperties* p, const std::vector<String>& Items) {
        auto* list = static_cast<TcxComboBoxProperties*>(p->GetEditProperties());
        for (const String& item : Items) list->GetItems()->Add(item);
        list->SetDropDownListStyle(lsFixedList);
    };
    auto calc = [](TcxEditorRowProperties* p) {
        static_cast<TcxCustomTextEditProperties*>(p->GetEditProperties())->SetDisplayFormat("0.00");
    };
    auto text = [](String& Member) {
        return std::pair<std::function<Variant()>, std::function<void(const Variant&)>>{
            [&Member] { return Variant(Member); }, [&Member](const Variant& V) { Member = VarToStr(V); }};
    };
    auto number = [](double& Member) {
        return std::pair<std::function<Variant()>, std::function<void(const Variant&)>>{
            [&Member] { return Variant(Member); }, [&Member](const Variant& V) { Member = RowNumber(V); }};
    };
    auto bind = [this](TcxEditorRowProperties* p, auto Accessors) {
        FRows.push_back({p, Accessors.first, Accessors.second});
    };

    TcxCategoryRow* required = category("必填信息");
    bind(editor(required, "gridZKNumber", "探孔编号", ""), text(gridZKNumber));
    TcxEditorRowProperties* p = editor(required, "gridAltitude", "孔口高程", "TcxCalcEditProperties");
    calc(p);
    bind(p, number(gridAltitude));
    p = editor(required, "gridDepth", "探孔深度", "TcxCalcEditProperties");
    calc(p);
    bind(p, number(gridDepth));
    p = editor(required, "gridKinds", "触探类型", "TcxComboBoxProperties");
    std::vector<String> types = DptTestTypes();
    types.push_back("");
    fixedList(p, types);
    bind(p, text(gridKinds));
    p = editor(required, "gridScale", "绘图比例", "TcxComboBoxProperties");
    fixedList(p, {"1:50", "1:100", "1:200", "1:500", "1:1000"});
    bind(p, text(gridScale));

    TcxCategoryRow* optional = category("选填信息");
    p = editor(optional, "gridBeginDate", "试验日期", "TcxDateEditProperties");
    bind(p, std::pair<std::function<Variant()>, std::function<void(const Variant&)>>{
                [this] { return VarFromDateTime(gridBeginDate); },
                [this](const Variant& V) { gridBeginDate = RowNumber(V) ? V.AsDateTime() : TDateTime(0); }});
    bind(editor(optional, "gridLocation", "探孔位置", ""), text(gridLocation));
    p = editor(optional, "gridGroundwater", "地下水位", "TcxCalcEditProperties");
    calc(p);
    bind(p, number(gridGroundwater));
    bind(editor(optional, "gridFcInfo", "分层信息", ""), text(gridFcInfo));
    ShowRows();

    // A value being typed opens Save; once stored in its row it is the member's.
    g->OnEditValueChanged = [this](TObject*, TcxCustomEditorRowProperties*) { cxGridDBTableViewTestEditChanged(); };
    g->OnEdited = [this](TObject*, TcxCustomEditorRowProperties*) { ReadRows(); };
}

void TfrmDongTan::ShowRows()
{
    if (!cxVerticalGrid1) return;
    auto changed = cxVerticalGrid1->OnEditValueChanged;
    cxVerticalGrid1->OnEditValueChanged = nullptr;
    for (const TDptRowBinding& b : FRows) b.Row->SetValue(b.Get());
    cxVerticalGrid1->OnEditValueChanged = changed;
}

void TfrmDongTan::ReadRows()
{
    for (const TDptRowBinding& b : FRows) b.Set(b.Row->GetValue());
}

void TfrmDongTan::PostEdits()
{
    if (!cxVerticalGrid1) return;
    if (cxVerticalGrid1->GetController()) cxVerticalGrid1->GetController()->GetEditingController()->HideEdit(true);
    cxGridDBTableViewTest->GetController()->GetEditingController()->HideEdit(true);
    ReadRows();
}

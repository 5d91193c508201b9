// The plot wizard's window.
#include "app/SetPlotWindow.h"

#include "app/DataGrids.h"
#include "app/MainDialogs.h"
#include "app/SetPlot.h"
#include "dao/DaoTable.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"

namespace {

// The form owns the sheet, and the pages stand in the order of the calls. Execute opens index 0,
// so the page added first is the one the user starts on.
TcxTabSheet* AddPage(TForm* Form, TcxPageControl* Pages, const char* Caption)
{
    auto* sheet = new TcxTabSheet(Form);
    sheet->SetPageControl(Pages);
    sheet->SetCaption(Caption);
    return sheet;
}

TLabel* AddPageLabel(TForm* Form, TWinControl* Page, const char* Caption, int Left, int Top)
{
    auto* l = new TLabel(Form);
    l->SetParent(Page);
    l->SetBounds(Left, Top, 200, 16);
    l->SetCaption(Caption);
    return l;
}

TcxComboBox* AddScaleCombo(TForm* Form, TWinControl* Page, const char* Name, int Left, int Top)
{
    auto* c = new TcxComboBox(Form);
    c->SetName(Name);
    // Only a listed scale can be picked, so the item index is enough to tell which one it is. The
    // items follow ScaleTexts, the same array from which the wizard's DclToVar takes the text for
    // that index.
    c->GetProperties()->SetDropDownListStyle(lsFixedList);
    for (const char* scale : ScaleTexts) c->GetProperties()->GetItems()->Add(scale);
    c->SetParent(Page);
    c->SetBounds(Left, Top, 130, 21);
    return c;
}

// A whole-number spin edit; Min > Max leaves it unbounded.
TcxSpinEdit* AddIntSpin(TForm* Form, TWinControl* Page, const char* Name, const char* Format, int Min, int Max,
                        int Left, int Top)
{
    auto* s = new TcxSpinEdit(Form);
    s->SetName(Name);
    TcxSpinEditProperties* p = s->GetProperties();
    p->SetValueType(vtInt);
    // Passing 1 and 0, as the two extension edits do, skips both limits.
    if (Min <= Max) {
        p->SetMinValue(Min);
        p->SetMaxValue(Max);
    }
    if (Format[0]) p->SetDisplayFormat(Format);
    s->SetParent(Page);
    s->SetBounds(Left, Top, 130, 21);
    return s;
}

TcxCheckBox* AddCheck(TForm* Form, TWinControl* Parent, const char* Name, const char* Caption, int Left, int Top)
{
    auto* c = new TcxCheckBox(Form);
    c->SetName(Name);
    c->GetProperties()->SetCaption(Caption);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, 260, 21);
    return c;
}

// The key ID is not among the shown columns; it is given to the view separately by SetRowKey.
const TDBColumnLook kCustomTableColumns[] = {
    {"Name", "标注栏名称", 200},
    {"Hight", "栏目高度（mm）", 110},
    {"flagPlot", "是否绘制", 80, ClassOf<TcxCheckBoxProperties>()},
};

int IntValue(TcxSpinEdit* Spin)
{
    // Makes the editor take text that is still being typed before its value is read. An edit left
    // empty counts as 0.
    Spin->ValidateEdit(true);
    const Variant v = Spin->GetValue();
    return VarIsNullOrEmpty(v) ? 0 : v.AsInteger();
}

}  // namespace

TfrmSetPlot::TfrmSetPlot(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet)
    : TOKCancelDialog(AOwner, "frmSetPlot", "剖面绘图向导", 500, 360)
{
    PageControl1 = new TcxPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 8, 484, 280);

    TcxTabSheet* style = AddPage(this, PageControl1, "绘图格式");
    rdoPlotStyle = new TcxRadioGroup(this);
    rdoPlotStyle->SetName("rdoPlotStyle");
    rdoPlotStyle->SetParent(style);
    rdoPlotStyle->SetCaption(" 选择绘图格式 ");
    rdoPlotStyle->SetBounds(12, 12, 456, 140);
    // The item index goes into the settings as PlotStyle, so changing the order of these entries
    // would change what an index already held there means.
    for (const char* standard : {"水利水电工程制图标准（SL73.2 - 95）", "水电水利工程地质制图标准（DT/T5351 - 2006）",
                                 "岩土工程编制标准（CECS99:98）", "公路工程地质勘察规范（JTJ064-98）*注：暂未开放此功能"})
        rdoPlotStyle->GetProperties()->GetItems()->Add()->SetCaption(standard);

    // The user's rows of the bottom table, edited in place: the grid adds,
    // deletes, sorts, groups and moves nothing.
    tabCustomTable = AddPage(this, PageControl1, "指定标注栏");
    dsCustomTable = new TDataSource(this);
    dsCustomTable->SetName("dsCustomTable");
    TcxGridDBTableView* rows =
        AddDBTableView(this, tabCustomTable, "cxGrid1", "cxGrid1DBTableView1", dsCustomTable, Sheet, &cxGrid1);
    cxGrid1DBTableView1 = rows;
    SetRowKey(rows, "ID");
    for (const TDBColumnLook& look : kCustomTableColumns) AddDBColumn(rows, look);
    rows->GetOptionsData()->SetInserting(false);
    rows->GetOptionsData()->SetAppending(false);
    rows->GetOptionsData()->SetDeleting(false);
    rows->GetOptionsCustomize()->SetItemSorting(false);
    rows->GetOptionsCustomize()->SetItemGrouping(false);
    rows->GetOptionsCustomize()->SetItemMoving(false);
    rows->GetOptionsView()->SetGroupByBox(false);

    TcxTabSheet* scales = AddPage(this, PageControl1, "绘图比例");
    AddPageLabel(this, scales, "水平比例尺", 12, 20);
    comboxScaleX = AddScaleCombo(this, scales, "comboxScaleX", 160, 16);
    AddPageLabel(this, scales, "垂直比例尺", 12, 56);
    comboxScaleY = AddScaleCombo(this, scales, "comboxScaleY", 160, 52);
    AddPageLabel(this, scales, "剖面加绘深度", 12, 92);
    spinAddDepth = AddIntSpin(this, scales, "spinAddDepth", "0m", 0, 100, 160, 88);
    AddPageLabel(this, scales, "水平标注间距", 12, 128);
    spinDimTextSpaceL = AddIntSpin(this, scales, "spinDimTextSpaceL", "0m", 10, 1000, 160, 124);

    TcxTabSheet* more = AddPage(this, PageControl1, "扩展设置");
    chkPlotZKRQD = AddCheck(this, more, "chkPlotZKRQD", "在钻孔旁绘制RQD曲线", 12, 12);
    chkPlotZKTest = AddCheck(this, more, "chkPlotZKTest", "在钻孔旁绘制水文试验数据", 12, 38);
    chkPlotOverturn = AddCheck(this, more, "chkPlotOverturn", "反方向绘制此剖面", 12, 64);
    chkPlotStake = AddCheck(this, more, "chkPlotStake", "是否绘制水平桩号", 12, 90);
    AddPageLabel(this, more, "剖面起点桩号", 12, 124);
    edtLeftStartStake = new TcxCalcEdit(this);
    edtLeftStartStake->SetName("edtLeftStartStake");
    edtLeftStartStake->GetProperties()->SetDisplayFormat("0+000.00");
    edtLeftStartStake->SetParent(more);
    edtLeftStartStake->SetBounds(200, 120, 130, 21);
    AddPageLabel(this, more, "岩层产状（倾向/倾角）", 12, 154);
    edtStratum = new TcxTextEdit(this);
    edtStratum->SetName("edtStratum");
    edtStratum->SetParent(more);
    edtStratum->SetBounds(200, 150, 130, 21);
    AddPageLabel(this, more, "剖面起点向前延伸（m）", 12, 184);
    edtAddStart = AddIntSpin(this, more, "edtAddStart", "", 1, 0, 200, 180);
    AddPageLabel(this, more, "剖面终点向后延伸（m）", 12, 214);
    edtAddEnd = AddIntSpin(this, more, "edtAddEnd", "", 1, 0, 200, 210);

    // Its parent is the form and not a page, so it stays in view whichever page is open.
    chkCloseGuide = AddCheck(this, this, "chkCloseGuide", "下次绘图不再显示此向导", 12, 300);
    AddButtons();
    butOK->SetCaption("确定[&O]");
    butCancel->SetCaption("取消[&C]");
    // OK closes only when the wizard accepts the attitude.
    TakeOKClick([this] {
        // The order counts. The rows are posted first because the wizard's OK writes the table
        // into the settings' image, and the controls are read next because the wizard checks and
        // copies Values, not the controls. When it refuses, ModalResult is not set and the window
        // stays open with the input.
        PostCustomRows();
        TakeValues();
        if (FWizard && FWizard->butOKClick()) ModalResult = mrOk;
    });

    // A horizontal scale picked sets the label spacing shown at once.
    comboxScaleX->GetProperties()->OnChange = [this](TObject*) {
        // ShowValues sets the scale before the spacing. Without this test, its change event would
        // put the scale's standard spacing over the one in Values: a spacing of 150 kept with
        // scale index 3 would come up as 100.
        if (FShowing || !FWizard) return;
        // The rule works on the wizard's Values, so the new index goes in first and the resulting
        // spacing is read back into the spin edit.
        FWizard->Values.comboxScaleX = comboxScaleX->GetItemIndex();
        FWizard->comboxScaleXClick();
        spinDimTextSpaceL->SetValue(Variant(FWizard->Values.spinDimTextSpaceL));
    };
    chkPlotStake->GetProperties()->OnChange = [this](TObject*) {
        if (FShowing || !FWizard) return;
        // The same round trip: the check goes into Values, the wizard derives the enabled state,
        // and the edit follows it.
        FWizard->Values.chkPlotStake = chkPlotStake->GetChecked();
        FWizard->chkPlotStakeClick();
        edtLeftStartStake->SetEnabled(FWizard->Values.edtLeftStartStakeEnabled);
    };
}

void TfrmSetPlot::ShowValues()
{
    FShowing = true;
    // The guard resets the flag on every way out, an exception included; left set, it would keep
    // both change handlers from working.
    auto shown = guard::on_exit([this] { FShowing = false; });
    // FWizard must be set before the call, as Execute does; it is not tested here.
    const TSetPlotValues& v = FWizard->Values;
    rdoPlotStyle->SetItemIndex(v.rdoPlotStyle);
    comboxScaleX->SetItemIndex(v.comboxScaleX);
    comboxScaleY->SetItemIndex(v.comboxScaleY);
    spinAddDepth->SetValue(Variant(v.spinAddDepth));
    spinDimTextSpaceL->SetValue(Variant(v.spinDimTextSpaceL));
    chkPlotZKRQD->SetChecked(v.chkPlotZKRQD);
    chkPlotZKTest->SetChecked(v.chkPlotZKTest);
    chkPlotOverturn->SetChecked(v.chkPlotOverturn);
    chkPlotStake->SetChecked(v.chkPlotStake);
    edtLeftStartStake->SetValue(v.edtLeftStartStake);
    // Set here directly, because the check box's handler returns at once while FShowing is set.
    edtLeftStartStake->SetEnabled(v.edtLeftStartStakeEnabled);
    edtStratum->SetText(v.edtStratum);
    edtAddStart->SetValue(Variant(v.edtAddStart));
    edtAddEnd->SetValue(Variant(v.edtAddEnd));
    chkCloseGuide->SetChecked(v.chkCloseGuide);
}

// The reverse of ShowValues. The enabled state of the start stake is not read back, since the
// check box's handler already keeps it in Values.
void TfrmSetPlot::TakeValues()
{
    if (!FWizard) return;
    TSetPlotValues& v = FWizard->Values;
    v.rdoPlotStyle = rdoPlotStyle->GetItemIndex();
    v.comboxScaleX = comboxScaleX->GetItemIndex();
    v.comboxScaleY = comboxScaleY->GetItemIndex();
    v.spinAddDepth = IntValue(spinAddDepth);
    v.spinDimTextSpaceL = IntValue(spinDimTextSpaceL);
    v.chkPlotZKRQD = chkPlotZKRQD->GetChecked();
    v.chkPlotZKTest = chkPlotZKTest->GetChecked();
    v.chkPlotOverturn = chkPlotOverturn->GetChecked();
    v.chkPlotStake = chkPlotStake->GetChecked();
    v.edtLeftStartStake = CalcEditValue(edtLeftStartStake);
    v.edtStratum = edtStratum->GetText();
    v.edtAddStart = IntValue(edtAddStart);
    v.edtAddEnd = IntValue(edtAddEnd);
    v.chkCloseGuide = chkCloseGuide->GetChecked();
}

void TfrmSetPlot::PostCustomRows()
{
    TcxCustomGridTableController* controller = cxGrid1DBTableView1->GetTableController();
    // An unfinished edit is carried down in three steps: the cell editor closes and keeps its
    // text, the data controller passes the record on, and the table posts its row.
    controller->GetEditingController()->HideEdit(true);
    cxGrid1DBTableView1->GetDataController()->PostEditingData();
    TDataSet* table = dsCustomTable->GetDataSet();
    // Post is valid only for a row being edited or inserted, so the state is tested; with no table
    // attached nothing is posted.
    if (table && (table->GetState() == dsEdit || table->GetState() == dsInsert)) table->Post();
}

int TfrmSetPlot::Execute(TSetPlotWizard& Wizard)
{
    FWizard = &Wizard;
    // Connects the grid to the wizard's own table for this run, so row edits go straight into it
    // and do not pass through Values.
    dsCustomTable->SetDataSet(Wizard.tabCustomTable);
    ShowValues();
    PageControl1->SetActivePageIndex(0);
    SetActiveControl(rdoPlotStyle);
    const int result = ShowOKCancel();
    // The rows are the table's, whichever way the wizard ends.
    PostCustomRows();
    // Detached only after the posting above, which finds the table through this data source.
    dsCustomTable->SetDataSet(nullptr);
    // Cancel too leaves the controls as the user set them; only OK copies
    // them into the plot settings.
    if (result != mrOk) TakeValues();
    // Cleared last, because TakeValues does nothing without a wizard. After OK it is not needed
    // again: the click handler has already taken the values.
    FWizard = nullptr;
    return result;
}

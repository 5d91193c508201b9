/*
 * Asks which drawing standard a borehole log should follow and hands the choice back as an index.
 * The buttons only set ModalResult, so a caller shows the dialog modally, checks for mrOk and then
 * reads ChosenStyle.
 */
#include "boreholes/UnitHistogramSelectPlotStyle.h"

#include "app/MainDialogs.h"
#include "platform/controls/StdCtrls.h"
#include "ui/editors/value/cxRadioGroup.h"

const char* const TfrmHistogramSelectPlotStyle::Items[4] = {
    "水利水电工程制图标准（SL73.2 - 95）", "水电水利工程地质制图标准（DT/T5351 - 2006）",
    "岩土工程编制标准（CECS99:98）", "公路工程地质勘察规范（JTJ064-98）*注：暂未开放此功能"};

TfrmHistogramSelectPlotStyle::TfrmHistogramSelectPlotStyle(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmHistogramSelectPlotStyle");
    SetUpDialog(this, "选择绘图格式", 392, 196);
    rdoPlotStyle = new TcxRadioGroup(this);
    rdoPlotStyle->SetName("rdoPlotStyle");
    rdoPlotStyle->SetParent(this);
    rdoPlotStyle->SetCaption(" 选择绘图格式 ");
    rdoPlotStyle->SetBounds(8, 8, 376, 140);
    // Added in array order, so index n from ChosenStyle means Items[n]; reordering the array
    // changes what callers get.
    for (const char* item : Items) rdoPlotStyle->GetProperties()->GetItems()->Add()->SetCaption(item);
    rdoPlotStyle->SetItemIndex(0);
    butOK = AddButton(this, "butOK", "确定[&O]", 204, 160, 86, 25);
    butOK->SetDefault(true);
    butOK->OnClick = [this](TObject* Sender) { butOKClick(Sender); };
    butCancel = AddButton(this, "butCancel", "取消[&C]", 298, 160, 86, 25);
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject* Sender) { butCancelClick(Sender); };
    SetActiveControl(rdoPlotStyle);
}

// After a cancel this still returns the selected item.
int TfrmHistogramSelectPlotStyle::ChosenStyle() const
{
    return rdoPlotStyle->GetItemIndex();
}

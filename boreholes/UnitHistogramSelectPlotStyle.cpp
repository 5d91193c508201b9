#include "boreholes/UnitHistogramSelectPlotStyle.h"

const char* const TfrmHistogramSelectPlotStyle::Items[4] = {
    "水利水电工程制图标准（SL73.2 - 95）", "水电水利工程地质制图标准（DT/T5351 - 2006）",
    "岩土工程编制标准（CECS99:98）", "公路工程地质勘察规范（JTJ064-98）*注：暂未开放此功能"};

TfrmHistogramSelectPlotStyle::TfrmHistogramSelectPlotStyle(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("选择绘图格式");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
}

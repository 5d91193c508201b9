/*
 * Gives the fields of the project's tables their captions and number formats from one built-in
 * list keyed by table name. KeepFieldLooks hangs the work on a dataset's AfterOpen event, so the
 * looks are set again at each opening, while ApplyFieldLooks does the setting itself.
 * OpenWithLooks opens a dataset with its controls disabled, so attached grids take up rows and
 * looks together; it sets no looks of its own and relies on KeepFieldLooks having been called
 * before.
 */
#include "boreholes/BoreholeFields.h"

#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

struct TFieldLook {
    const char* Name;
    const char* Caption;   // "" keeps the field name
    const char* Format;    // "" keeps the field's own
};

struct TTableLooks {
    const char* Table;
    std::vector<TFieldLook> Fields;
};

// Depths and lengths show in metres to the centimetre.
const std::vector<TTableLooks>& Looks()
{
    static const std::vector<TTableLooks> looks = {
        {"Histogram",
         {{"ZKNumber", "编号", ""},        {"Altitude", "高程", "0.00"},      {"Depth", "深度", "0.00"},
          {"Scale", "比例尺", ""},          {"PlotNumber", "出图编号", ""},    {"BeginDate", "开孔日期", ""},
          {"FinishDate", "终孔日期", ""},   {"Structure", "钻孔结构", ""},     {"Location", "位置", ""},
          {"Coordinate", "坐标", ""},       {"Kinds", "钻头类型", ""},         {"Angle", "角度", ""},
          {"Groundwater", "静止水位", ""},  {"ObservationDate", "观测日期", ""}, {"HaveRock", "有否基岩", ""},
          {"Bedrock", "基岩埋深", "0.00"},  {"XXX", "强风化", "0.00"},       {"XX", "弱风化", "0.00"},
          {"X", "微风化", "0.00"}}},
        {"dbBedInfo",
         {{"DHinfo", "地层代号", ""}, {"FCdepth", "层底深度", "0.00"}, {"FCName", "岩土名称", ""},
          {"DepthSpace", "", "0.00"}, {"Text", "工程地质说明", ""}}},
        {"dbRQD", {{"Depth", "回次深度", "0.00"}, {"DrillCoreLength", "岩芯长度", "0.00"}, {"RQDLength", "RQD岩芯长", "0.00"}}},
        {"dbSPT", {{"Depth", "试验深度", "0.00"}, {"N635", "锤击数", ""}}},
        {"dbSample", {{"Depth", "取样深度", "0.00"}, {"Kinds", "取样类型", ""}}},
        {"dbHydrology",
         {{"BeginDepth", "试段顶界", "0.00"}, {"FinishDepth", "试段底界", "0.00"}, {"K", "成果值", ""},
          {"Kinds", "试验类型", ""}}},
        {"Dongtan",
         {{"DTNumber", "探孔编号", ""},   {"Altitude", "高程", "0.00"}, {"Depth", "深度", "0.00"},
          {"Scale", "比例尺", ""},        {"TestDate", "试验日期", ""}, {"Coordinate", "坐标", ""},
          {"Groundwater", "静止水位", ""}, {"TestType", "触探类型", ""}, {"FcInfo", "分层信息", ""}}},
        {"dbDongtanData",
         {{"L", "探杆长度（米）", "0.00"}, {"Depth", "触探深度（米）", "0.00"}, {"N", "锤击数（N）", "0"},
          {"A", "修正系数", "0.000"},     {"caclN", "校正阵击数（N'）", "0.0"}}},
    };
    return looks;
}

}  // namespace

void ApplyFieldLooks(TDataSet& DataSet, const String& Table)
{
    // A table not in the list leaves the dataset as it is.
    for (const TTableLooks& t : Looks()) {
        if (!SameText(t.Table, Table)) continue;
        // Every caption and format set is a change of the fields' layout: a
        // grid over the dataset hears of them once, after the last, instead
        // of loading every row again for each.
        DataSet.DisableControls();
        auto enable = guard::on_exit([&DataSet] { DataSet.EnableControls(); });
        for (const TFieldLook& look : t.Fields) {
            // A statement may select just some of the columns; the absent ones are skipped.
            TField* field = DataSet.FindField(look.Name);
            if (!field) continue;
            if (look.Caption[0]) field->SetDisplayLabel(look.Caption);
            if (!look.Format[0]) continue;
            // Formats go to numeric fields alone. With 0.00 a depth of 3.456 shows as 3.46 while
            // the stored value stays whole.
            if (auto* number = dynamic_cast<TNumericField*>(field)) number->SetDisplayFormat(look.Format);
        }
        return;
    }
}

void OpenWithLooks(TDataSet& DataSet)
{
    // AfterOpen fires within Open, so looks hung on it by KeepFieldLooks are set inside this pair.
    // The disabling is counted, so the inner pair in ApplyFieldLooks does not wake the controls
    // early.
    DataSet.DisableControls();
    auto enable = guard::on_exit([&DataSet] { DataSet.EnableControls(); });
    DataSet.Open();
}

void KeepFieldLooks(TDataSet& DataSet, const String& Table)
{
    // The handler already there is kept and called after the looks are set, so it can still
    // override them. Each further call adds one more layer.
    TDataSetNotifyEvent previous = DataSet.AfterOpen;
    DataSet.AfterOpen = [Table, previous](TDataSet* D) {
        ApplyFieldLooks(*D, Table);
        if (previous) previous(D);
    };
    // An already open dataset has had its AfterOpen event, so it gets its looks now.
    if (DataSet.GetActive()) ApplyFieldLooks(DataSet, Table);
}

/*
 * Keeps one constant table of point types and offers it in two ways: as a pointer with a count, or
 * copied into an image combo box's items. Image indexes run from 0 to 12 in step with the rows.
 */
#include "ui/editors/value/PointTypeItems.h"

#include <iterator>

#include "platform/rtl/ScopeGuard.h"

namespace {

// The sounding position reads "触探孔位置" in the list but is stored as the
// other commands write it.
const TPointTypeItem kPointTypes[] = {
    {"起点", "起点", 0},
    {"转点", "转点", 1},
    {"终点", "终点", 2},
    {"地形点", "地形点", 3},
    {"特殊点", "特殊点", 4},
    {"内插点", "内插点", 5},
    {"剖面交点", "剖面交点", 6},
    {"陡崖或陡坎", "陡崖或陡坎", 7},
    {"手动取点", "手动取点", 8},
    {"数据输入点", "数据输入点", 9},
    {"钻孔位置", "钻孔位置", 10},
    {"触探位置", "触探孔位置", 11},
    {"探坑位置", "探坑位置", 12},
};

}  // namespace

const TPointTypeItem* PointTypeItems(int& Count)
{
    Count = static_cast<int>(std::size(kPointTypes));
    return kPointTypes;
}

void FillPointTypeItems(TcxCustomImageComboBoxProperties* Properties)
{
    Properties->BeginUpdate();
    auto done = guard::on_exit([&] { Properties->EndUpdate(); });
    TcxImageComboBoxItems* items = Properties->GetItems();
    items->BeginUpdate();
    // Guards run last made first, so the items end their update before the properties do, even if
    // Add throws.
    auto itemsDone = guard::on_exit([&] { items->EndUpdate(); });
    // Clearing first keeps a second call from doubling the list.
    items->Clear();
    for (const TPointTypeItem& type : kPointTypes) {
        TcxImageComboBoxItem* item = items->Add();
        item->SetValue(Variant(String(type.Value)));
        item->SetDescription(type.Description);
        item->SetImageIndex(type.ImageIndex);
    }
}

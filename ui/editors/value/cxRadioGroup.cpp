#include "ui/editors/value/cxRadioGroup.h"

#include <algorithm>

#include "ui/data/cxVariants.h"

TcxRadioGroupItem::TcxRadioGroupItem(TCollection* Collection) : TcxButtonGroupItem(Collection) {}

void TcxRadioGroupItem::Assign(TPersistent* Source)
{
    if (auto* item = dynamic_cast<TcxRadioGroupItem*>(Source)) FValue = item->FValue;
    TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& Value)
{
    // Exact: 1 and "1" are different values of an item.
    if (VarType(FValue) == VarType(Value) && FValue == Value) return;
    FValue = Value;
    Changed(false);
}

int GetRadioGroupItemIndex(const Variant& Value, const TcxRadioGroupItems* Items)
{
    for (int i = 0; i < Items->GetCount(); ++i) {
        const TcxRadioGroupItem* item = Items->GetItem(i);
        bool match = VarIsNull(item->GetValue()) ? item->GetCaption() == VarToStr(Value)
                                                 : VariantsEqual(Value, item->GetValue());
        if (match) return i;
    }
    return -1;
}

Variant PrepareRadioGroupEditValue(int ItemIndex, const TcxRadioGroupItems* Items, const Variant& DefaultValue)
{
    if (ItemIndex < 0 || ItemIndex >= Items->GetCount()) return DefaultValue;
    const TcxRadioGroupItem* item = Items->GetItem(ItemIndex);
    return VarIsNull(item->GetValue()) ? Variant(item->GetCaption()) : item->GetValue();
}

String RadioGroupDisplayText(const Variant& Value, const TcxRadioGroupItems* Items, const String& DefaultCaption)
{
    int index = GetRadioGroupItemIndex(Value, Items);
    return index < 0 ? DefaultCaption : Items->GetItem(index)->GetCaption();
}

int ClampRadioGroupItemIndex(int Value, int ButtonCount) { return std::clamp(Value, -1, ButtonCount - 1); }

int RadioGroupColumnCount(int Columns, int ItemCount) { return std::max(1, std::min(Columns, ItemCount)); }

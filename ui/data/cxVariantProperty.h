#pragma once
// A published property that holds a variant: written as one value of
// whatever kind it holds, and read back as the variant of that value, by
// the same writer and reader as a variant stream property of its own
// (DefineVariantProperty).

#include <utility>

#include "platform/classes/TypInfo.h"
#include "ui/data/cxVariants.h"

// PublishVariant<TMyProps>("ValueChecked", &TMyProps::GetValueChecked,
// &TMyProps::SetValueChecked, Variant(true)): stored when it is not exactly
// Default (of another kind, or another value).
template <typename T, typename G, typename S>
TPropInfo& PublishVariant(const String& Name, G Get, S Set, const Variant& Default)
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Value);
    info.HasDefault = true;
    info.AtDefault = [Get, Default](TObject& O) {
        const Variant v = (static_cast<T&>(O).*Get)();
        return VarType(v) == VarType(Default) && !VarIsArray(v) && VariantsEqual(v, Default);
    };
    info.GetValue = [Get](TObject& O) { return VariantToPropertyValue((static_cast<T&>(O).*Get)()); };
    info.SetValue = [Set](TObject& O, const String& Bytes) {
        (static_cast<T&>(O).*Set)(PropertyValueToVariant(Bytes));
    };
    info.CheckValue = [](const String& Bytes) { PropertyValueToVariant(Bytes); };
    info.KeepValue = [Get, Set](TObject& O) -> std::function<void(TObject&)> {
        return [Set, before = Variant((static_cast<T&>(O).*Get)())](TObject& Again) {
            (static_cast<T&>(Again).*Set)(before);
        };
    };
    return PublishProp(std::move(info));
}

#pragma once
// A style property of the bar, a group or an item: a style item of the bar
// stored by its name and set once the whole stream is read; none is not
// stored. T answers GetStyle and SetStyle by its own style index.

#include "platform/classes/TypInfo.h"
#include "ui/navbar/dxNavBarStyles.h"

template <typename T>
void PublishNavBarStyleRef(const char* Name, typename T::TStyleIndex Index)
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Object);
    info.Reference = true;
    info.RefClass = ClassOf<TdxNavBarStyleItem>();
    info.GetObject = [Index](TObject& O) -> TObject* { return static_cast<T&>(O).GetStyle(Index); };
    info.SetObject = [Index, name = String(Name)](TObject& O, TObject* Value) {
        auto* item = dynamic_cast<TdxNavBarStyleItem*>(Value);
        if (Value && !item) throw EPropertyError("Invalid property value: " + name);
        static_cast<T&>(O).SetStyle(Index, item);
    };
    PublishProp(std::move(info));
}

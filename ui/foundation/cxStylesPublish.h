#pragma once
// Style slots as a form stream keeps them: each slot a reference to a style
// by its name, set once the whole stream is read, and the sheet the slots
// fall back to.

#include <utility>

#include "platform/classes/TypInfo.h"
#include "ui/foundation/cxStyles.h"

struct TcxStyleSlotName {
    const char* Name;
    int Index;
};

// Publishes each slot of the collections of class T under its name. Only a
// style the collection holds itself is stored: one its sheet supplies stays
// the sheet's, so that it follows the sheet when that changes.
template <typename T, size_t N>
void PublishStyleSlots(const TcxStyleSlotName (&Slots)[N])
{
    for (const TcxStyleSlotName& slot : Slots) {
        TPropInfo info = TypInfoDetail::Start<T>(slot.Name, TPropKind::Object);
        info.Reference = true;
        info.RefClass = ClassOf<TcxCustomStyle>();
        const int index = slot.Index;
        info.GetObject = [index](TObject& O) -> TObject* { return static_cast<T&>(O).GetOwnStyle(index); };
        info.SetObject = [index, name = String(slot.Name)](TObject& O, TObject* Value) {
            auto* style = dynamic_cast<TcxCustomStyle*>(Value);
            if (Value && !style) throw EPropertyError("Invalid property value: " + name);
            static_cast<T&>(O).SetStyleByIndex(index, style);
        };
        PublishProp(std::move(info));
    }
}

// The sheet of the collections of class T. A sheet whose slots are of
// another kind is not taken, read or set (the collection's own rule).
template <typename T>
void PublishStyleSheet()
{
    PublishReference<T, TcxCustomStyleSheet>("StyleSheet", &T::GetStyleSheet, &T::SetStyleSheet);
}

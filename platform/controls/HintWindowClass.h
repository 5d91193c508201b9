#pragma once
// The class of the hint windows that the application and the controls make:
// THintWindow unless the program chooses a class of its own, derived from it,
// so that every hint shows in the same kind of window.

#include <type_traits>
#include <typeinfo>

#include "platform/controls/Controls.h"

// A class reference limited to THintWindow and its descendants: it makes a
// window of its class and tells whether a window is of exactly its class.
class THintWindowClass {
public:
    template <typename T>
    static constexpr THintWindowClass Of()
    {
        static_assert(std::is_base_of_v<THintWindow, T>, "a hint window class derives from THintWindow");
        return THintWindowClass(typeid(T), [](TComponent* AOwner) -> THintWindow* { return new T(AOwner); });
    }

    THintWindow* Create(TComponent* AOwner) const { return FCreate(AOwner); }
    // Exactly this class, not merely derived from it.
    bool IsClassOf(const THintWindow* Window) const { return Window && typeid(*Window) == *FType; }
    bool operator==(const THintWindowClass& Other) const { return *FType == *Other.FType; }

private:
    using TCreateFunc = THintWindow* (*)(TComponent*);
    constexpr THintWindowClass(const std::type_info& Type, TCreateFunc Create) : FType(&Type), FCreate(Create) {}

    const std::type_info* FType;
    TCreateFunc FCreate;
};

// THintWindow by default. A window made of the previous class is replaced
// by one of the new class the next time a hint shows.
extern THintWindowClass HintWindowClass;

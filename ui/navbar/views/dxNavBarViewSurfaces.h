#pragma once
// A surface of a view (bar background, group background, caption, header,
// panel, scroll button) has five style values: two colours, their opacities
// and the gradient. Several views give a surface colours of their own when a
// condition holds (typically: the style left one of the colours to choose),
// opaque, with a gradient of their own, and the inherited values otherwise.

#include "ui/navbar/dxNavBarViewInfo.h"

#define DX_NAVBAR_SURFACE_DECL(Prefix)                             \
    TColor Get##Prefix##BackColor() override;                     \
    TColor Get##Prefix##BackColor2() override;                    \
    BYTE Get##Prefix##AlphaBlending() override;                   \
    BYTE Get##Prefix##AlphaBlending2() override;                  \
    TdxBarStyleGradientMode Get##Prefix##GradientMode() override;

#define DX_NAVBAR_OWN_SURFACE(Class, Base, Prefix, Uses, Color1, Color2, Mode)                                   \
    TColor Class::Get##Prefix##BackColor() { return (Uses) ? (Color1) : Base::Get##Prefix##BackColor(); }          \
    TColor Class::Get##Prefix##BackColor2() { return (Uses) ? (Color2) : Base::Get##Prefix##BackColor2(); }        \
    BYTE Class::Get##Prefix##AlphaBlending() { return (Uses) ? 255 : Base::Get##Prefix##AlphaBlending(); }         \
    BYTE Class::Get##Prefix##AlphaBlending2() { return (Uses) ? 255 : Base::Get##Prefix##AlphaBlending2(); }       \
    TdxBarStyleGradientMode Class::Get##Prefix##GradientMode()                                                     \
    {                                                                                                              \
        return (Uses) ? (Mode) : Base::Get##Prefix##GradientMode();                                                \
    }

#pragma once
// How a control class gives the look properties every control publishes
// (font, colour, hints, anchors, constraints, pop-up menu, tab order) a
// default of its own, or leaves some of them unpublished.

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"

// Controls of class T store Name unless it holds Default (a Boolean or an
// integer).
template <typename T>
void PublishControlDefault(const String& Name, int64_t Default)
{
    RedeclareProp<T>(ClassOf<TControl>(), Name).OrdDefault = Default;
}

// Controls of class T start with a colour of their own, not their parent's:
// that colour and ParentColor off are what they leave out.
template <typename T>
void PublishOwnColor(TColor Color)
{
    PublishControlDefault<T>("Color", Color);
    PublishControlDefault<T>("ParentColor", false);
}

// Controls of class T publish TabStop. Default is what their constructor
// gives it: a control that starts as a tab stop stores only being taken out
// of the tab order, one that starts outside it only being put in.
template <typename T>
void PublishTabStop(bool Default)
{
    PublishBool<T>("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop, Default);
}

// Controls of class T do not publish these of the properties every control
// publishes: a stream that holds one for them is refused.
template <typename T>
void UnpublishControlProps(std::initializer_list<const char*> Names)
{
    for (const char* name : Names) UnpublishProp<T>(name);
}

// Controls of class T do not publish the bevels, the dock site, the reading
// order or the caption that every windowed control publishes, but for those
// named in Keep: a control that draws its own frame, takes no docked
// windows and shows no caption keeps none of them in its forms, and a stream
// that holds one is refused as naming a property the control does not have.
// How it is dragged or docked elsewhere (DragKind) stays its own.
template <typename T>
void UnpublishWindowExtras(std::initializer_list<const char*> Keep = {})
{
    static const char* const extras[] = {"BevelEdges", "BevelInner", "BevelKind",      "BevelOuter",
                                         "BevelWidth", "BiDiMode",   "Caption",        "DockSite",
                                         "ParentBiDiMode", "UseDockManager"};
    for (const char* name : extras)
        if (std::none_of(Keep.begin(), Keep.end(), [name](const char* K) { return std::strcmp(K, name) == 0; }))
            UnpublishProp<T>(name);
}

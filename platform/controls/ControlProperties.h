#pragma once
// How a control class gives the look properties every control publishes
// (font, colour, hints, anchors, constraints, pop-up menu, tab order) a
// default of its own, or leaves some of them unpublished.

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

// What a navigation bar and its style items store in a form stream.

#include <iterator>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarStyleRefs.h"
#include "ui/navbar/dxNavBarStyles.h"

namespace {

// The order follows TdxBarStyleAssignedValue, so that a name's position is its value: savFont
// stands fifth here and is 4 there. A value added to the enumeration needs its name at the same
// position here.
const TEnumNames kAssignedValueNames = {"savAlphaBlending", "savAlphaBlending2", "savBackColor",
                                        "savBackColor2",    "savFont",           "savGradientMode",
                                        "savHAlignment",    "savVAlignment",     "savImage"};
// The length of this list is also the upper bound that the BorderStyle setter checks against.
const TEnumNames kBorderStyleNames = {"bsNone", "bsSingle"};
// One name for each of the four low bits that the DragDropFlags setter lets through; a fifth flag
// would need a wider mask there as well.
const TEnumNames kDragDropFlagNames = {"fAllowDragLink", "fAllowDropLink", "fAllowDragGroup", "fAllowDropGroup"};
const TEnumNames kGradientModeNames = {"gmHorizontal", "gmVertical", "gmForwardDiagonal", "gmBackwardDiagonal"};
// Positions match TdxBarStyleHAlignment, where haLeft is 0, haCenter 1 and haRight 2.
const TEnumNames kHAlignmentNames = {"haLeft", "haCenter", "haRight"};
// Positions match TdxBarStyleVAlignment, from vaTop at 0 to vaBottom at 2.
const TEnumNames kVAlignmentNames = {"vaTop", "vaCenter", "vaBottom"};

// A value written whatever it holds.
TPropInfo& Always(TPropInfo& Info)
{
    // Works on the entry that a Publish call has just returned, so it wraps that call and drops
    // the default declared in it.
    Info.HasDefault = false;
    return Info;
}

// Properties published on the base class serve both a style item's style and the bar's default
// styles. AssignedValues goes on TdxNavBarStyle alone, since only that class has a setter for it.
void PublishStyle()
{
    using B = TdxBaseNavBarStyle;
    // The 255 equals the opacity a new style starts with. The two must change together: a value
    // left out of the stream as the default comes back as whatever the constructor set.
    PublishOrd<B>("AlphaBlending", &B::GetAlphaBlending, &B::SetAlphaBlending, 255);
    PublishOrd<B>("AlphaBlending2", &B::GetAlphaBlending2, &B::SetAlphaBlending2, 255);
    PublishOrd<B>("BackColor", &B::GetBackColor, &B::SetBackColor);
    PublishOrd<B>("BackColor2", &B::GetBackColor2, &B::SetBackColor2);
    PublishEnum<B>("GradientMode", &B::GetGradientMode, &B::SetGradientMode, gmHorizontal, kGradientModeNames);
    // A style item's font counts only once it is the item's own; a default
    // style's font is its view's or the designer's, kept either way.
    PublishObject<B>("Font", &B::GetFont).Stored = [](TObject& O) {
        // The cast gives null for a default style, which is no TdxNavBarStyle, and the font is
        // then reported as stored without a look at the assigned values.
        auto* style = dynamic_cast<TdxNavBarStyle*>(&O);
        return !style || style->GetAssignedValues().Contains(savFont);
    };
    PublishObject<B>("Image", &B::GetImage);
    // A new style aligns left and the declared default is centred: left is
    // written, as forms have always held it, and so is centre, which a
    // stream leaving it out would give back as left.
    Always(PublishEnum<B>("HAlignment", &B::GetHAlignment, &B::SetHAlignment, TdxBarStyleHAlignment::haCenter,
                          kHAlignmentNames));
    // Centre is both the declared default and what a new style holds, so leaving it out loses
    // nothing, unlike with HAlignment.
    PublishEnum<B>("VAlignment", &B::GetVAlignment, &B::SetVAlignment, TdxBarStyleVAlignment::vaCenter,
                   kVAlignmentNames);
    using S = TdxNavBarStyle;
    // Carries what the values alone cannot show. An opacity set to 100 and then back to 255 equals
    // its default and is left out, yet savAlphaBlending stays in this set.
    PublishSet<S>("AssignedValues", &S::GetAssignedValues, &S::SetAssignedValues, TdxBarStyleAssignedValues{},
                  kAssignedValueNames);
    using I = TdxNavBarStyleItem;
    // Only a getter is given: the item makes its style in its constructor and keeps that same
    // object for life.
    PublishObject<I>("Style", &I::GetStyle);
}

// The twenty default styles, each stored once it holds values of its own
// rather than its view's.
void PublishDefaultStyles()
{
    // Positions must follow TdxNavBarDefaultStyles::TIndex, because the loop below uses the
    // position as the style's index: "GroupHeader" is at position 6, as GroupHeader is in TIndex.
    static const char* const names[] = {"Background",
                                        "Button",
                                        "ButtonPressed",
                                        "ButtonHotTracked",
                                        "GroupBackground",
                                        "GroupControl",
                                        "GroupHeader",
                                        "GroupHeaderActive",
                                        "GroupHeaderActiveHotTracked",
                                        "GroupHeaderActivePressed",
                                        "GroupHeaderHotTracked",
                                        "GroupHeaderPressed",
                                        "Hint",
                                        "Item",
                                        "ItemDisabled",
                                        "ItemHotTracked",
                                        "ItemPressed",
                                        "DropTargetGroup",
                                        "DropTargetLink",
                                        "NavigationPaneHeader"};
    // Catches a missing or extra name, but not two names in swapped places, which would store each
    // style under the other's name.
    static_assert(std::size(names) == TdxNavBarDefaultStyles::StyleCount);
    using D = TdxNavBarDefaultStyles;
    for (int index = 0; index < D::StyleCount; ++index) {
        TPropInfo info = TypInfoDetail::Start<D>(names[index], TPropKind::Object);
        // The index is captured by value, since the lambda is called long after the loop has
        // ended.
        info.GetObject = [index](TObject& O) -> TObject* { return static_cast<D&>(O).GetStyle(index); };
        // A style counts as stored from its first change until ResetDefaults marks it default
        // again.
        info.Stored = [index](TObject& O) { return static_cast<D&>(O).IsStyleStored(index); };
        PublishProp(std::move(info));
    }
}

// The bar's own style references: style items by name, set once the whole
// stream is read.
void PublishStyleReferences()
{
    using N = TdxNavBar;
    // Each name is paired with its index, so the order of the rows is free, unlike in the list of
    // default styles. The indexes come from the bar's own TStyleIndex, not from
    // TdxNavBarDefaultStyles::TIndex.
    static const std::pair<const char*, N::TStyleIndex> refs[] = {
        {"StyleBackground", N::sBackground},
        {"StyleHint", N::sHint},
        {"StyleDropTargetGroup", N::sDropTargetGroup},
        {"StyleDropTargetLink", N::sDropTargetLink},
        {"StyleButton", N::sButton},
        {"StyleButtonHotTracked", N::sButtonHotTracked},
        {"StyleButtonPressed", N::sButtonPressed},
        {"StyleNavigationPaneHeader", N::sNavigationPaneHeader},
    };
    for (const auto& [name, index] : refs) PublishNavBarStyleRef<N>(name, index);
}

void PublishBar()
{
    using N = TdxNavBar;
    Always(PublishOrd<N>("ActiveGroupIndex", &N::GetActiveGroupIndex, &N::SetActiveGroupIndex));
    // For this and the other properties with a declared default, that default has to equal what a
    // new bar holds, as a value equal to it is not written and so is not set on reading.
    PublishBool<N>("AllowSelectLinks", &N::GetAllowSelectLinks, &N::SetAllowSelectLinks, false);
    {
        // BorderStyle is reached as a plain member, so the two lambdas convert it to and from a
        // number and check its range.
        TPropInfo info = TypInfoDetail::Start<N>("BorderStyle", TPropKind::Ord);
        info.OrdType = TOrdType::Enumeration;
        info.Names = &kBorderStyleNames;
        info.HasDefault = true;
        info.OrdDefault = bsNone;
        info.GetOrd = [](TObject& O) { return static_cast<int64_t>(static_cast<N&>(O).BorderStyle); };
        info.SetOrd = [](TObject& O, int64_t Value) {
            // With two names, 0 and 1 pass while -1 or 2 throws before the cast, so the bar keeps
            // its former border style.
            if (Value < 0 || Value >= static_cast<int64_t>(kBorderStyleNames.size()))
                throw EPropertyError("Invalid property value: BorderStyle");
            static_cast<N&>(O).BorderStyle = static_cast<TBorderStyle>(Value);
        };
        PublishProp(std::move(info));
    }
    PublishObject<N>("DefaultStyles", &N::GetDefaultStyles);
    Always(PublishField<N>("DragCopyCursor", &N::DragCopyCursor, TCursor(0)));
    // A new bar drags with a cursor of its own, not the class library's.
    Always(PublishField<N>("DragCursor", &TControl::DragCursor, TCursor(crDrag)));
    {
        TPropInfo info = TypInfoDetail::Start<N>("DragDropFlags", TPropKind::Set);
        info.Names = &kDragDropFlagNames;
        info.GetSet = [](TObject& O) { return static_cast<uint32_t>(static_cast<N&>(O).DragDropFlags.ToInt()); };
        info.SetSet = [](TObject& O, uint32_t Value) {
            // Bits beyond the four named flags are dropped without an error: 0x13 becomes 0x3,
            // which leaves the first two flags.
            static_cast<N&>(O).DragDropFlags = TdxNavBarDragDropFlags::FromInt(Value & 0xFu);
        };
        PublishProp(std::move(info));
    }
    PublishBool<N>("EachGroupHasSelectedLink", &N::GetEachGroupHasSelectedLink, &N::SetEachGroupHasSelectedLink,
                   false);
    Always(PublishField<N>("HotTrackedGroupCursor", &N::HotTrackedGroupCursor, TCursor(0)));
    Always(PublishField<N>("HotTrackedLinkCursor", &N::HotTrackedLinkCursor, TCursor(0)));
    PublishReference<N, TCustomImageList>("LargeImages", &N::GetLargeImages, &N::SetLargeImages);
    PublishOrd<N>("NavigationPaneMaxVisibleGroups", &N::GetNavigationPaneMaxVisibleGroups,
                  &N::SetNavigationPaneMaxVisibleGroups, -1);
    PublishBool<N>("NavigationPaneOverflowPanelUseSmallImages", &N::GetNavigationPaneOverflowPanelUseSmallImages,
                   &N::SetNavigationPaneOverflowPanelUseSmallImages, true);
    PublishBool<N>("ShowGroupCaptions", &N::GetShowGroupCaptions, &N::SetShowGroupCaptions, true);
    PublishField<N>("ShowGroupsHint", &N::ShowGroupsHint, false);
    PublishField<N>("ShowLinksHint", &N::ShowLinksHint, false);
    PublishField<N>("ShowNavigationPaneOverflowPanelHints", &N::ShowNavigationPaneOverflowPanelHints, true);
    PublishBool<N>("ShowSpecialGroup", &N::GetShowSpecialGroup, &N::SetShowSpecialGroup, false);
    PublishReference<N, TCustomImageList>("SmallImages", &N::GetSmallImages, &N::SetSmallImages);
    PublishOrd<N>("SpaceBetweenGroups", &N::GetSpaceBetweenGroups, &N::SetSpaceBetweenGroups, 0);
    PublishStyleReferences();
    Always(PublishOrd<N>("View", &N::GetView, &N::SetView));
    // The bar's colour is its own; hints come from its groups and links.
    // It shows no caption and no bevels, and drags and docks nothing the
    // class library's way: groups and links move by its own dragging.
    UnpublishControlProps<N>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode",
                              "Caption", "DockSite", "DragKind", "DragMode", "Hint", "ParentBiDiMode", "ParentColor",
                              "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "UseDockManager"});
    PublishField<N>("Ctl3D", &TWinControl::Ctl3D, true);
    PublishField<N>("Locked", &N::Locked, false);
}

}  // namespace

// Registers everything once, on the first call; later calls find the static already set and do
// nothing. Each style item's constructor calls it, so it has to stay cheap to repeat. Should a
// registration throw, the static stays unset and the next call starts over.
void PublishNavBarProperties()
{
    static const bool published = [] {
        PublishStyle();
        PublishDefaultStyles();
        PublishBar();
        return true;
    }();
    (void)published;
}

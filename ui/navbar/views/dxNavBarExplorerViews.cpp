/*
 * Lays out and colours a bar that shows its visible groups stacked and scrolls them as one column.
 * A layout pass first places the groups unscrolled, then sizes the scroll bar from their total
 * height and shifts them up by the scroll position; if the scroll bar appears or disappears, the
 * pass runs again for the new client width. The later classes replace the system colours with
 * scheme colours wherever a style leaves a colour at clNone, so the default styles and the colour
 * getters have to agree on that marker. Scheme resources are acquired and released in pairs.
 */
#include "ui/navbar/views/dxNavBarExplorerViews.h"

#include <cmath>

#include "ui/navbar/dxNavBarColorSchemes.h"
#include "ui/navbar/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"

TColor dxNavBarStateColor(TColor ANormal, TColor AHot, TdxNavBarObjectStates AState)
{
    // Disabled is tested first, so an object that is both disabled and hot still comes out pale,
    // and the pale shade is made from the normal colour rather than the hot one.
    if (AState.Contains(osDisabled)) return PaleColor(ANormal);
    if (AState.Contains(osHotTracked) || AState.Contains(osPressed) || AState.Contains(osSelected)) return AHot;
    return ANormal;
}

// ---- views 8 and 9 ---------------------------------------------------------------------------

void TdxNavBarExplorerBarViewInfo::OpenGroup(TdxNavBarGroup* AGroup)
{
    // Both conditions matter: a group that cannot expand is left alone, and one already expanded
    // is not set again, so SetExpanded runs just for a real change.
    if (AGroup->GetExpandable() && !AGroup->GetExpanded()) AGroup->SetExpanded(true);
}

void TdxNavBarExplorerBarViewInfo::CloseGroup(TdxNavBarGroup* AGroup)
{
    // Mirror of OpenGroup: a group that may not be expanded by the user keeps its state here too.
    if (AGroup->GetExpandable() && AGroup->GetExpanded()) AGroup->SetExpanded(false);
}

void TdxNavBarExplorerBarViewInfo::CreateInfo()
{
    // The list is rebuilt from scratch in the order of the group collection. Hidden groups get no
    // view info, so a later lookup by group can return null for them.
    ClearGroupViewInfos();
    TdxNavBarGroups* groups = GetNavBar()->GetGroups();
    for (int i = 0; i < groups->Count(); ++i)
        if (groups->Items(i)->GetVisible()) AddGroupViewInfo(groups->Items(i), true, true);
}

void TdxNavBarExplorerBarViewInfo::CalculateBounds()
{
    // The inherited layout must come first: UpdateScrollBar measures the unscrolled bottom of the
    // last group and only then shifts the groups. Running UpdateScrollBar again without a fresh
    // layout would shift them a second time.
    TdxNavBarViewInfo::CalculateBounds();
    UpdateScrollBar();
    AdjustControlsBounds();
}

void TdxNavBarExplorerBarViewInfo::UpdateScrollBar()
{
    TdxCustomNavBar* bar = GetNavBar();
    TdxNavBarScrollBar* scrollBar = bar->GetScrollBar();
    // Remembered before any change, because the end of the method compares it with the new
    // visibility to see whether the client width has changed.
    const bool wasVisible = scrollBar->GetVisible();
    const int height = bar->GetClientHeight();
    // The content height is the bottom of the last group plus one more gap, or 0 when there are no
    // groups. This holds only while the bounds are unscrolled.
    const int total = GroupCount() > 0 ? Groups(GroupCount() - 1)->Rect.bottom + GetSpaceBetweenGroups() : 0;
    if (GroupCount() > 0 && height < total) {
        // The page is the visible share of the client height. With a height of 300 and a total of
        // 900 it is 300 * 300 / 900 = 100. Working in double keeps the product from overflowing an
        // int and lets the result be rounded.
        const int page = static_cast<int>(std::lround(static_cast<double>(height) * height / total));
        // The page cannot exceed the old maximum: set it again once the range is there.
        scrollBar->SetPageSize(page);
        scrollBar->SetMin(0);
        // The range is chosen so that the last position shows the end of the content. For a height
        // of 300, a total of 900 and a page of 100 the maximum is 700, and 700 - 100 = 600 is
        // exactly 900 - 300.
        scrollBar->SetMax(total + page - height);
        scrollBar->SetPageSize(page);
        // The content may have become shorter since the last layout. With a maximum of 700 and a
        // page of 100, an old position of 650 is pulled back to 600, so no empty space opens below
        // the last group.
        if (scrollBar->GetMax() < scrollBar->GetPosition() + scrollBar->GetPageSize())
            scrollBar->SetPosition(scrollBar->GetMax() - scrollBar->GetPageSize());
        scrollBar->SetVisible(true);
    } else
        scrollBar->SetVisible(false);
    // With the same visibility the client width still holds and the layout can be used as it is.
    // Otherwise the whole layout is repeated, and the repetition ends with the first pass that
    // leaves the visibility unchanged.
    if (scrollBar->GetVisible() == wasVisible) {
        const int position = bar->ScrollPosition();
        for (int i = 0; i < GroupCount(); ++i) Groups(i)->CorrectBounds(0, -position);
    } else
        // The client area changed its width with the scroll bar.
        CalculateBounds();
}

void TdxNavBarExplorerBarViewInfo::ScrollTo(int ATop)
{
    TdxNavBarScrollBar* scrollBar = GetNavBar()->GetScrollBar();
    // ATop is a coordinate on the scrolled display, so the current position is added to turn it
    // into a content position. With a position of 100 and a top of 250 the new position is 348,
    // which leaves the target 2 pixels below the upper edge.
    scrollBar->SetPosition(scrollBar->GetPosition() + ATop - 2);
    GetNavBar()->InvalidateAll(doRecreate);
}

void TdxNavBarExplorerBarViewInfo::MakeLinkVisible(TdxNavBarItemLink* ALink)
{
    TdxNavBarGroup* group = ALink->GetGroup();
    // A link that belongs to no group has no place in the layout, so there is nothing to scroll
    // to.
    if (!group) return;
    if (!group->GetExpanded()) {
        group->SetExpanded(true);
        // The view infos are rebuilt and laid out at once, because the scroll below needs the
        // link's rectangle in the expanded group.
        CreateInfo();
        CalculateBounds();
    }
    TdxNavBarGroupViewInfo* groupInfo = GetGroupViewInfoByGroup(group);
    // A hidden group has no view info after CreateInfo, and the link may have none either; in both
    // cases the bar stays where it is.
    TdxNavBarLinkViewInfo* linkInfo = groupInfo ? groupInfo->GetLinkViewInfoByLink(ALink) : nullptr;
    if (linkInfo) ScrollTo(linkInfo->Rect.top);
}

void TdxNavBarExplorerBarViewInfo::MakeGroupVisible(TdxNavBarGroup* AGroup)
{
    if (!AGroup->GetExpanded()) {
        AGroup->SetExpanded(true);
        // As in MakeLinkVisible, the layout is renewed before the caption's rectangle is read,
        // since expanding a group moves the groups below it.
        CreateInfo();
        CalculateBounds();
    }
    if (TdxNavBarGroupViewInfo* groupInfo = GetGroupViewInfoByGroup(AGroup)) ScrollTo(groupInfo->Rect.top);
}

namespace {
void SetExplorerBold(TdxBaseNavBarStyle* AStyle)
{
    // Adds bold to the styles already set, so other font styles survive.
    AStyle->GetFont()->SetStyle(AStyle->GetFont()->GetStyle() + fsBold);
}
}  // namespace

void TdxNavBarExplorerBarViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clWindow, clWindow);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clWindow, clWindow);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
    AStyle->GetFont()->SetColor(clBtnText);
    SetExplorerBold(AStyle);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle)
{
    // Starts as a copy of the GroupHeader default, which therefore has to be filled in first; bold
    // comes along with the copy and just the colours are replaced.
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::GroupHeader));
    AStyle->SetBackColor(clActiveCaption);
    AStyle->SetBackColor2(clActiveCaption);
    AStyle->GetFont()->SetColor(clCaptionText);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clWindowText);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarDeriveStyle(AStyle, DefaultStyle(TdxNavBarDefaultStyles::Item), clGrayText);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle(TdxBaseNavBarStyle* AStyle)
{
    // Derived from the Item default, so hot tracking keeps its font and colour and adds an
    // underline.
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::Item));
    AStyle->GetFont()->SetStyle(AStyle->GetFont()->GetStyle() + fsUnderline);
}

TdxBaseBackgroundPainterClass TdxNavBarExplorerBarPainter::GetBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarBackgroundPainter>();
}
TdxBaseButtonPainterClass TdxNavBarExplorerBarPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarExplorerButtonPainter>();
}
TdxBaseDropTargetGroupPainterClass TdxNavBarExplorerBarPainter::GetDropTargetGroupPainterClass()
{
    return SubPainterClass<TdxNavBarDropTargetGroupPainter>();
}
TdxBaseDropTargetLinkPainterClass TdxNavBarExplorerBarPainter::GetDropTargetLinkPainterClass()
{
    return SubPainterClass<TdxNavBarDropTargetLinkPainter>();
}
TdxBaseGroupBackgroundPainterClass TdxNavBarExplorerBarPainter::GetGroupBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarGroupBackgroundPainter>();
}
TdxBaseGroupBorderPainterClass TdxNavBarExplorerBarPainter::GetGroupBorderPainterClass()
{
    return SubPainterClass<TdxNavBarExplorerBarBorderPainter>();
}
TdxBaseImagePainterClass TdxNavBarExplorerBarPainter::GetImagePainterClass()
{
    return SubPainterClass<TdxNavBarImagePainter>();
}
TdxBaseSignPainterClass TdxNavBarExplorerBarPainter::GetSignPainterClass()
{
    return SubPainterClass<TdxNavBarExplorerBarSignPainter>();
}
TdxBaseSelectionPainterClass TdxNavBarUltraFlatExplorerBarPainter::GetSelectionPainterClass()
{
    // The selection is the one drawing class that differs from the plain explorer bar.
    return SubPainterClass<TdxNavBarUltraFlatSelectionPainter>();
}

// ---- view 10 ----------------------------------------------------------------------------------

void TdxNavBarAdvExplorerBarViewInfo::CreateColors()
{
    // Pairs with ReleaseColors. FAcquired records one acquisition, so calls have to alternate with
    // releases.
    AcquireAdvExplorerBarResources();
    FAcquired = true;
}

void TdxNavBarAdvExplorerBarViewInfo::RefreshColors()
{
    RefreshAdvExplorerBarResources();
}

void TdxNavBarAdvExplorerBarViewInfo::ReleaseColors()
{
    // Makes a release without an acquisition, or a second release, do nothing, so the shared
    // resources are not given back more often than they were taken.
    if (!FAcquired) return;
    FAcquired = false;
    ReleaseAdvExplorerBarResources();
}

bool TdxNavBarAdvExplorerBarViewInfo::UsesScheme()
{
    // Asks the base class by name for the style's own colours. The getters of this class are built
    // on this test, so an unqualified call would come back here.
    return dxNavBarEitherNone(TdxNavBarExplorerBarViewInfo::GetBgBackColor(),
                              TdxNavBarExplorerBarViewInfo::GetBgBackColor2());
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarAdvExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo, Bg, UsesScheme(), AdvBarBackColor1,
                      AdvBarBackColor2, gmVertical)

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    // clNone in both colours makes UsesScheme true, which hands the background over to the scheme.
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
    AStyle->GetFont()->SetColor(clNone);
    SetExplorerBold(AStyle);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::GroupHeader));
    // The copied colours are set to clNone once more, so an active header also falls back to the
    // scheme even if the GroupHeader default has been changed.
    AStyle->SetBackColor(clNone);
    AStyle->SetBackColor2(clNone);
    AStyle->GetFont()->SetColor(clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    // A plain copy without grey: the font colour stays clNone, and GetFontColor then derives the
    // pale disabled shade from the scheme's link colour.
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::Item));
}

bool TdxNavBarAdvExplorerBarGroupViewInfo::BackgroundUsesScheme()
{
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetBgBackColor(), TdxNavBarGroupViewInfo::GetBgBackColor2());
}

bool TdxNavBarAdvExplorerBarGroupViewInfo::CaptionUsesScheme()
{
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetCaptionBackColor(),
                              TdxNavBarGroupViewInfo::GetCaptionBackColor2());
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarAdvExplorerBarGroupViewInfo, TdxNavBarGroupViewInfo, Bg, BackgroundUsesScheme(),
                      AdvGroupBackColor, AdvGroupBackColor, gmHorizontal)

DX_NAVBAR_OWN_SURFACE(TdxNavBarAdvExplorerBarGroupViewInfo, TdxNavBarGroupViewInfo, Caption, CaptionUsesScheme(),
                      IsSpecial() ? AdvSpecialHeaderColor1 : AdvHeaderColor1,
                      IsSpecial() ? AdvSpecialHeaderColor2 : AdvHeaderColor2, gmHorizontal)

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetBorderColor()
{
    if (!CaptionUsesScheme()) return TdxNavBarGroupViewInfo::GetBorderColor();
    // ColorToRGB resolves system colours first, so a window colour that happens to be white is
    // recognised. A white border would vanish on a white group, hence the pale highlight there.
    return ColorToRGB(GetBgBackColor()) == RGB(255, 255, 255) ? PaleColor(clHighlight) : clWhite;
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionFontColor()
{
    const TColor font = GetCaptionFont()->GetColor();
    // A colour set in the style wins in every state; hot and disabled shades apply just to the
    // scheme's colours.
    if (font != clNone) return font;
    if (IsSpecial()) return dxNavBarStateColor(AdvSpecialHeaderTextColor, AdvSpecialHeaderTextHotColor, State());
    return dxNavBarStateColor(AdvHeaderTextColor, AdvHeaderTextHotColor, State());
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionSignColor()
{
    if (IsSpecial()) {
        // A special group with its own caption colours shows the sign in the second of them, since
        // the scheme's sign colours belong to the scheme's caption.
        if (!CaptionUsesScheme()) return GetCaptionBackColor2();
        return dxNavBarStateColor(AdvSpecialSignColor, AdvSpecialSignHotColor, State());
    }
    // A normal group's sign follows the caption text when the style names a text colour, so the
    // two match.
    if (GetCaptionFont()->GetColor() != clNone) return GetCaptionFontColor();
    return dxNavBarStateColor(AdvSignColor, AdvSignHotColor, State());
}

TColor TdxNavBarAdvExplorerBarLinkViewInfo::GetFontColor()
{
    const TColor font = GetFont()->GetColor();
    // State shades are used only when the link's style leaves the colour open.
    return font != clNone ? font : dxNavBarStateColor(AdvLinkColor, AdvLinkHotColor, State());
}

TdxNavBarGroupViewInfo* TdxNavBarAdvExplorerBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                            TdxNavBarGroup* AGroup,
                                                                            bool ACaptionVisible, bool AItemsVisible)
{
    return new TdxNavBarAdvExplorerBarGroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarAdvExplorerBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                                          TdxNavBarItemLink* ALink,
                                                                          bool ACaptionVisible, bool AImageVisible)
{
    return new TdxNavBarAdvExplorerBarLinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

TdxBaseButtonPainterClass TdxNavBarAdvExplorerBarPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarAdvExplorerButtonPainter>();
}

TdxBaseSignPainterClass TdxNavBarAdvExplorerBarPainter::GetSignPainterClass()
{
    return SubPainterClass<TdxNavBarAdvExplorerBarSignPainter>();
}

/*
 * Lays out a bar in which the active group takes up the height the other groups leave, and chooses
 * the drawing parts and default styles of several related views. CalculateBounds first lets the
 * inherited layout place the groups, then stretches the active one, then adjusts the controls.
 * MakeLinkVisible may switch groups and run that layout itself before it looks up the link.
 * Painter methods such as GetButtonPainterClass just name a class, so a view changes one part by
 * overriding one method.
 */
#include "ui/navbar/views/dxNavBarBaseViews.h"

#include <algorithm>

#include "ui/navbar/dxNavBarGraphics.h"

void TdxNavBarBaseViewInfo::OpenGroup(TdxNavBarGroup* AGroup)
{
    // Clicking the active group's caption again leaves it as it is.
    if (GetNavBar()->GetActiveGroupIndex() != AGroup->GetIndex()) GetNavBar()->SetActiveGroup(AGroup);
}

void TdxNavBarBaseViewInfo::MakeLinkVisible(TdxNavBarItemLink* ALink)
{
    TdxNavBarGroup* group = ALink->GetGroup();
    if (!group) return;
    if (group != GetNavBar()->GetActiveGroup()) {
        GetNavBar()->SetActiveGroup(group);
        // The view info was built for the previous active group, so it is rebuilt and laid out
        // here; the lookups below then work on entries made for the new one.
        CreateInfo();
        CalculateBounds();
    }
    TdxNavBarGroupViewInfo* groupInfo = GetGroupViewInfoByGroup(group);
    TdxNavBarLinkViewInfo* linkInfo = groupInfo ? groupInfo->GetLinkViewInfoByLink(ALink) : nullptr;
    // A link without an entry leaves the scroll position alone, though the active group may
    // already have changed.
    if (!linkInfo) return;
    group->SetTopVisibleLinkIndex(groupInfo->IndexOfLinkViewInfo(linkInfo));
    // The top link changed after the layout above, so the bar is asked to recreate its view.
    GetNavBar()->InvalidateAll(doRecreate);
}

void TdxNavBarBaseViewInfo::CalculateBounds()
{
    // The order matters: stretching works on the rectangles the inherited layout sets, and the
    // controls must follow the stretched ones.
    TdxNavBarViewInfo::CalculateBounds();
    StretchActiveGroup();
    AdjustControlsBounds();
}

int TdxNavBarBaseViewInfo::GetActiveGroupMinItemsHeight()
{
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    if (!active) return 0;
    // Two button heights plus three edges: with buttons of 16 and an edge of 5 this is 47.
    int minimum = 2 * GetScrollButtonHeight() + 3 * GetScrollButtonVerticalEdge();
    const int top = active->GetGroup()->GetTopVisibleLinkIndex();
    // The index is checked first because a group without links has no valid top link; the minimum
    // then rests on the scroll buttons alone.
    if (top >= 0 && top < active->LinkCount())
        minimum = std::max(minimum, GetGroupLinksMargin() + active->Links(top)->Rect.Height());
    return minimum;
}

void TdxNavBarBaseViewInfo::StretchActiveGroup()
{
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    if (GroupCount() == 0 || !active) return;
    // Positive when space is left below the last group, negative when the groups reach past the
    // client area. With a client height of 400 and a last bottom of 250, the active group grows by
    // 150 and the groups after it move down by 150.
    int d = GetNavBar()->GetClientHeight() - Groups(GroupCount() - 1)->Rect.bottom;
    const int minimum = GetActiveGroupMinItemsHeight();
    // Limits the shrinking. With items 80 high, d at -60 and a minimum of 47, d becomes 47 - 80 =
    // -33, and the last group ends 27 below the client area.
    if (active->ItemsRect.Height() + d < minimum) d = minimum + active->ItemsRect.top - active->ItemsRect.bottom;
    bool after = false;
    for (int i = 0; i < GroupCount(); ++i) {
        if (Groups(i) == active) {
            active->StretchBounds(0, d);
            after = true;
        } else if (after)
            Groups(i)->CorrectBounds(0, d);
    }
    // Comes last, once the active group has its final height.
    CalculateScrollButtonsBounds();
}

TdxBaseBackgroundPainterClass TdxNavBarBasePainter::GetBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarBackgroundPainter>();
}
TdxBaseButtonPainterClass TdxNavBarBasePainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarButtonPainter>();
}
TdxBaseDropTargetGroupPainterClass TdxNavBarBasePainter::GetDropTargetGroupPainterClass()
{
    return SubPainterClass<TdxNavBarDropTargetGroupPainter>();
}
TdxBaseDropTargetLinkPainterClass TdxNavBarBasePainter::GetDropTargetLinkPainterClass()
{
    return SubPainterClass<TdxNavBarDropTargetLinkPainter>();
}
TdxBaseGroupBackgroundPainterClass TdxNavBarBasePainter::GetGroupBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarGroupBackgroundPainter>();
}
TdxBaseImagePainterClass TdxNavBarBasePainter::GetImagePainterClass()
{
    return SubPainterClass<TdxNavBarImagePainter>();
}
TdxBaseScrollButtonsPainterClass TdxNavBarBasePainter::GetScrollButtonsPainterClass()
{
    return SubPainterClass<TdxNavBarScrollButtonsPainter>();
}
TdxBaseSelectionPainterClass TdxNavBarBasePainter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxNavBarSelectionPainter>();
}
TdxBaseButtonPainterClass TdxNavBarFlatPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarFlatButtonPainter>();
}

// ---- the Office views ---------------------------------------------------------------------

void TdxNavBarOffice1ViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
    // The font colour and alignment are set after the reset so that it cannot undo them.
    AStyle->GetFont()->SetColor(clBtnText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clBtnText);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarDeriveStyle(AStyle, DefaultStyle(TdxNavBarDefaultStyles::Item), clBtnShadow);
}

TdxBaseButtonPainterClass TdxNavBarOffice1Painter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarOfficeButtonPainter>();
}

TdxBaseSelectionPainterClass TdxNavBarOffice2Painter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxNavBarUltraFlatSelectionPainter>();
}

TRect TdxNavBarOffice3LinkViewInfo::GetSelectionRect()
{
    // Shrinks a copy, so the link's own Rect stays whole: a Rect of (0, 0, 100, 20) gives a
    // selection of (1, 1, 99, 19).
    TRect r = Rect;
    InflateRect(&r, -1, -1);
    return r;
}

TdxNavBarLinkViewInfo* TdxNavBarOffice3Painter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                                   TdxNavBarItemLink* ALink, bool ACaptionVisible,
                                                                   bool AImageVisible)
{
    // This override is what brings the smaller selection rectangle into the view. The caller
    // receives a plain pointer to a new object and must see to its release.
    return new TdxNavBarOffice3LinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

/*
 * Declares the link view info, view info and painter that make up the toolbox view. The painter
 * creates the other two, so their overrides take effect only through its Create methods. The view
 * info answers questions of layout, hit testing, hints and default styles, and the painter reads
 * its hint text and rectangle when it draws the hint window.
 */
#pragma once
// The toolbox view: one group open at a time, small images only, compact
// captions with the two scroll buttons at the right end of caption rows,
// whole-link hot tracking and immediate hints that show a clipped link whole.

#include "ui/navbar/views/dxNavBarBaseViews.h"

class TdxNavBarVSToolBoxLinkViewInfo : public TdxNavBarLinkViewInfo {
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
    TRect GetSelectionRect() override;
};

class TdxNavBarVSToolBoxViewInfo : public TdxNavBarBaseViewInfo {
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;
    int GetGroupCaptionHeightAddon() override { return 4; }
    int GetDefaultSpaceBetweenGroups() override { return 1; }
    int GetGroupLinksMargin() override { return 2; }
    // Goes together with the two scroll button rectangles below, which are worked out from group
    // captions.
    bool HasScrollButtonsInCaptions() override { return true; }
    bool AllowsLargeLinkImages() override { return false; }
    bool HitTestsWholeLink() override { return true; }
    int GetHintPause() override { return 0; }
    TRect GetTopScrollButtonRect() override;
    TRect GetBottomScrollButtonRect() override;
    String GetLinkHintText(TdxNavBarItemLink* ALink) override;
    TRect GetLinkHintRect(TdxNavBarItemLink* ALink) override;
    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;
};

// Drawing that is not overridden here comes from the flat painter, while the view info above
// derives from the base view's, so a change to the flat view's painter reaches this view too.
class TdxNavBarVSToolBoxPainter : public TdxNavBarFlatPainter {
public:
    using TdxNavBarFlatPainter::TdxNavBarFlatPainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarVSToolBoxViewInfo(this); }
    TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                              bool ACaptionVisible, bool AImageVisible) override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
    void DrawLinkHintWindow() override;
};

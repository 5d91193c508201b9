/*
 * Pairs a view info, which settles layout and default styles, with a painter, which names the
 * drawing class for the parts of the bar and creates that view info. CreateViewInfo is the link
 * between the two chains, so a painter whose layout differs has to override it, as the Office1 and
 * Office3 painters do; the flat and Office2 painters swap one drawing class and keep the layout
 * they inherit. Which group is open is not stored here: it is whatever group the bar reports as
 * active.
 */
#pragma once
// The one-group-at-a-time views: every caption stays as a button, the active
// group's links fill the space between its caption and the next one and
// scroll with two small buttons. View 0 draws 3-D buttons, view 1 flat ones.

#include "ui/navbar/dxNavBarPainter.h"

class TdxNavBarBaseViewInfo : public TdxNavBarViewInfo {
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;
    // Open and active mean the same thing in these views, so activating one group closes the
    // previous one without a separate call.
    bool IsGroupOpen(TdxNavBarGroup* AGroup) override { return AGroup == GetNavBar()->GetActiveGroup(); }
    void OpenGroup(TdxNavBarGroup* AGroup) override;
    // Activation is enough to bring the group into view, because IsGroupOpen follows the active
    // group.
    void MakeGroupVisible(TdxNavBarGroup* AGroup) override { GetNavBar()->SetActiveGroup(AGroup); }
    void MakeLinkVisible(TdxNavBarItemLink* ALink) override;
    void CalculateBounds() override;
    // The navigation pane's StretchActiveGroup uses this as the floor when it shrinks an active
    // group that has links.
    virtual int GetActiveGroupMinItemsHeight();
    // The active group takes the room left; the captions after it go to the bottom.
    virtual void StretchActiveGroup();
};

class TdxNavBarBasePainter : public TdxNavBarPainter {
public:
    using TdxNavBarPainter::TdxNavBarPainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarBaseViewInfo(this); }
    TdxBaseBackgroundPainterClass GetBackgroundPainterClass() override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseDropTargetGroupPainterClass GetDropTargetGroupPainterClass() override;
    TdxBaseDropTargetLinkPainterClass GetDropTargetLinkPainterClass() override;
    TdxBaseGroupBackgroundPainterClass GetGroupBackgroundPainterClass() override;
    TdxBaseImagePainterClass GetImagePainterClass() override;
    TdxBaseScrollButtonsPainterClass GetScrollButtonsPainterClass() override;
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
};

class TdxNavBarFlatPainter : public TdxNavBarBasePainter {
public:
    using TdxNavBarBasePainter::TdxNavBarBasePainter;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
};

// ---- the Office views (2, 3, 4) ------------------------------------------------------------

class TdxNavBarOffice1ViewInfo : public TdxNavBarBaseViewInfo {
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;
    int GetGroupCaptionHeightAddon() override { return 8; }
    int GetDefaultSpaceBetweenGroups() override { return 1; }
    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;
};

class TdxNavBarOffice1Painter : public TdxNavBarBasePainter {
public:
    using TdxNavBarBasePainter::TdxNavBarBasePainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarOffice1ViewInfo(this); }
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
};

class TdxNavBarOffice2Painter : public TdxNavBarOffice1Painter {
public:
    using TdxNavBarOffice1Painter::TdxNavBarOffice1Painter;
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
};

class TdxNavBarOffice3LinkViewInfo : public TdxNavBarLinkViewInfo {
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
    // The frame surrounds the whole link.
    TRect GetSelectionRect() override;
};

class TdxNavBarOffice3ViewInfo : public TdxNavBarOffice1ViewInfo {
public:
    using TdxNavBarOffice1ViewInfo::TdxNavBarOffice1ViewInfo;
    int GetLargeLinkSpacing() override { return 16; }
    // Goes with the selection rectangle of TdxNavBarOffice3LinkViewInfo: the whole link reacts to
    // the mouse, just as the frame surrounds the whole link. Change one and the other has to
    // follow.
    bool HitTestsWholeLink() override { return true; }
};

class TdxNavBarOffice3Painter : public TdxNavBarOffice2Painter {
public:
    using TdxNavBarOffice2Painter::TdxNavBarOffice2Painter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarOffice3ViewInfo(this); }
    // Overridden together with CreateViewInfo, since the whole-link frame comes from the link info
    // and the whole-link hit test from the view info.
    TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                              bool ACaptionVisible, bool AImageVisible) override;
};

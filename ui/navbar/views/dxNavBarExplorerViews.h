/*
 * Describes a scrolling stack of groups as a view info, which answers layout and capability
 * questions, and a painter, which picks the drawing classes and creates the infos. The second half
 * derives a scheme-coloured variant whose group and link infos override colour getters; its
 * painter has to create all three info classes for the scheme to reach the background, the
 * captions and the links. Layout and scrolling are inherited unchanged by that variant. Its colour
 * resources live between CreateColors and ReleaseColors.
 */
#pragma once
// The explorer-bar views: every visible group at once, stacked, each
// expanded and collapsed by itself, the whole bar scrolling with its own
// scroll bar. View 8 draws in system colours, view 9 adds a flat selection,
// view 10 draws gradient captions with rounded corners, a picture sign and
// the colours of the visual style in use.

#include "ui/navbar/dxNavBarPainter.h"
#include "ui/navbar/views/dxNavBarViewSurfaces.h"

class TdxNavBarExplorerBarViewInfo : public TdxNavBarViewInfo {
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;
    int GetGroupBorderOffset() override { return 1; }
    int GetGroupCaptionHeightAddon() override { return 12; }
    int GetDefaultSpaceBetweenGroups() override { return 4; }
    int GetGroupCaptionSignSize() override { return 18; }
    int GetGroupHorizontalEdge() override { return 10; }
    // Groups open and close independently here, so no single group stands for the open one, unlike
    // in the base views.
    bool AllowsActiveGroup() override { return false; }
    bool AllowsSpecialGroup() override { return true; }
    bool AllowsGroupCaptionImage() override { return true; }
    bool AllowsGroupCaptionSign() override { return true; }
    bool AllowsIconView() override { return false; }
    bool AllowsHiddenGroupCaptions() override { return true; }
    // Being expanded and being open have the same answer, both read from the group itself. The
    // view keeps no copy that could go stale when a group is changed elsewhere.
    bool IsGroupExpanded(TdxNavBarGroup* AGroup) override { return AGroup->GetExpanded(); }
    bool IsGroupOpen(TdxNavBarGroup* AGroup) override { return AGroup->GetExpanded(); }
    void OpenGroup(TdxNavBarGroup* AGroup) override;
    void CloseGroup(TdxNavBarGroup* AGroup) override;
    void MakeLinkVisible(TdxNavBarItemLink* ALink) override;
    void MakeGroupVisible(TdxNavBarGroup* AGroup) override;
    // Has to run before CalculateBounds whenever groups are shown or hidden, because the bounds
    // are computed for the view infos it creates.
    void CreateInfo() override;
    void CalculateBounds() override;
    // Works on freshly laid out, unscrolled bounds and leaves them shifted by the scroll position.
    // It may start the whole layout again, so an override should be called from CalculateBounds
    // alone.
    virtual void UpdateScrollBar();

    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    // Built on the GroupHeader default, so it needs that style to be assigned already.
    void AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;
    // Built on the Item default. The scheme view does not override it, so an open item colour
    // stays open there and the hot scheme colour applies.
    void AssignDefaultItemHotTrackedStyle(TdxBaseNavBarStyle* AStyle) override;

private:
    // Takes a top edge as currently displayed, that is with the present scroll position already
    // subtracted.
    void ScrollTo(int ATop);
};

class TdxNavBarExplorerBarPainter : public TdxNavBarPainter {
public:
    using TdxNavBarPainter::TdxNavBarPainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarExplorerBarViewInfo(this); }
    TdxBaseBackgroundPainterClass GetBackgroundPainterClass() override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseDropTargetGroupPainterClass GetDropTargetGroupPainterClass() override;
    TdxBaseDropTargetLinkPainterClass GetDropTargetLinkPainterClass() override;
    TdxBaseGroupBackgroundPainterClass GetGroupBackgroundPainterClass() override;
    TdxBaseGroupBorderPainterClass GetGroupBorderPainterClass() override;
    TdxBaseImagePainterClass GetImagePainterClass() override;
    TdxBaseSignPainterClass GetSignPainterClass() override;
};

class TdxNavBarUltraFlatExplorerBarPainter : public TdxNavBarExplorerBarPainter {
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
    // The one override in this class; layout, captions and signs stay those of the plain explorer
    // bar.
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
};

// ---- view 10 ----------------------------------------------------------------------------------

class TdxNavBarAdvExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
    // Four pixels more than the 18 of the base explorer bar, so layouts that depend on the sign
    // size differ between the two views.
    int GetGroupCaptionSignSize() override { return 22; }
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    // Declares the overrides for the bar's background; their definitions in the source file choose
    // between style and scheme through UsesScheme.
    DX_NAVBAR_SURFACE_DECL(Bg)
    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;

private:
    bool UsesScheme();
    // True between CreateColors and ReleaseColors. It keeps this view from releasing resources it
    // does not hold.
    bool FAcquired = false;
};

class TdxNavBarAdvExplorerBarGroupViewInfo : public TdxNavBarGroupViewInfo {
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
    // The background and the caption are separate surfaces with separate tests, so a style can fix
    // one and leave the other to the scheme.
    DX_NAVBAR_SURFACE_DECL(Bg)
    DX_NAVBAR_SURFACE_DECL(Caption)
    TColor GetBorderColor() override;
    TColor GetCaptionFontColor() override;
    TColor GetCaptionSignColor() override;

private:
    // Reads the inherited style colours, not the overridden getters that depend on the result.
    bool BackgroundUsesScheme();
    bool CaptionUsesScheme();
    // Asked afresh from the current state on each call, so a group that becomes special changes
    // its colours without a new view info.
    bool IsSpecial() { return State().Contains(osSpecial); }
};

class TdxNavBarAdvExplorerBarLinkViewInfo : public TdxNavBarLinkViewInfo {
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
    TColor GetFontColor() override;
};

class TdxNavBarAdvExplorerBarPainter : public TdxNavBarExplorerBarPainter {
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
    // The three factory methods belong together: colours for the bar, its groups and its links are
    // chosen in three different info classes.
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarAdvExplorerBarViewInfo(this); }
    TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                bool ACaptionVisible, bool AItemsVisible) override;
    TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                              bool ACaptionVisible, bool AImageVisible) override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseSignPainterClass GetSignPainterClass() override;
};

// The colour a state shows: pale when disabled, the hot colour when hot, pressed or selected.
TColor dxNavBarStateColor(TColor ANormal, TColor AHot, TdxNavBarObjectStates AState);
// Whether a surface takes the view's own colours: when either inherited colour is none.
inline bool dxNavBarEitherNone(TColor A, TColor B) { return A == clNone || B == clNone; }

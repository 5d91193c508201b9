#pragma once
// A painter stands for one view of the bar: it makes the view's layout
// objects, names the sub-painter of each element, and draws the whole bar into
// the off-screen bitmap in a fixed order, giving the bar's custom-draw events
// the first chance at each element.

#include <memory>

#include "ui/navbar/dxNavBarSubPainters.h"
#include "ui/navbar/dxNavBarViewInfo.h"

class TdxNavBarPainter : public TObject {
public:
    explicit TdxNavBarPainter(TdxCustomNavBar* ANavBar);
    // Makes the view info; a class's constructor cannot reach its own
    // overrides, so the factory calls this right after construction.
    virtual void Create();
    ~TdxNavBarPainter() override;
    TdxNavBarPainter(const TdxNavBarPainter&) = delete;
    TdxNavBarPainter& operator=(const TdxNavBarPainter&) = delete;

    TdxCustomNavBar* GetNavBar() const { return FNavBar; }
    TdxNavBarViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    TCanvas* GetCanvas() const;
    TCanvas* GetHintCanvas() const;

    bool NeedRecreateViewInfo = true;
    bool NeedRecalculateViewInfo = true;
    bool NeedRedrawCanvas = true;
    void InvalidateViewInfo(TdxNavBarChangeType AType);
    // Rebuilds what the flags ask for into the bitmap and copies it onto ACanvas.
    void Paint(TCanvas* ACanvas);

    virtual TdxNavBarViewInfo* CreateViewInfo();
    virtual TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                        bool ACaptionVisible, bool AItemsVisible);
    virtual TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                      TdxNavBarItemLink* ALink, bool ACaptionVisible,
                                                      bool AImageVisible);

    virtual TdxBaseBackgroundPainterClass GetBackgroundPainterClass();
    virtual TdxBaseButtonPainterClass GetButtonPainterClass();
    virtual TdxBaseDropTargetGroupPainterClass GetDropTargetGroupPainterClass();
    virtual TdxBaseDropTargetLinkPainterClass GetDropTargetLinkPainterClass();
    virtual TdxBaseGroupBackgroundPainterClass GetGroupBackgroundPainterClass();
    virtual TdxBaseGroupBorderPainterClass GetGroupBorderPainterClass();
    virtual TdxBaseImagePainterClass GetImagePainterClass();
    virtual TdxBaseScrollButtonsPainterClass GetScrollButtonsPainterClass();
    virtual TdxBaseSelectionPainterClass GetSelectionPainterClass();
    virtual TdxBaseSignPainterClass GetSignPainterClass();

    virtual void DrawNavBarControl();
    virtual void DrawBackground();
    virtual void DrawGroup(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupBackground(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupBorder(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupCaption(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupCaptionText(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupCaptionImage(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupControl(TCanvas* ACanvas, const TRect& R, TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawGroupItems(TdxNavBarGroupViewInfo* AGroupViewInfo);
    virtual void DrawItem(TdxNavBarLinkViewInfo* ALinkViewInfo);
    virtual void DrawItemCaption(TdxNavBarLinkViewInfo* ALinkViewInfo);
    virtual void DrawItemImage(TdxNavBarLinkViewInfo* ALinkViewInfo);
    virtual void DrawItemSelection(TdxNavBarLinkViewInfo* ALinkViewInfo);
    virtual void DrawScrollButtons();
    virtual void DrawBottomScrollButton();
    virtual void DrawTopScrollButton();
    virtual void DrawDropTargetGroupSelection();
    virtual void DrawDropTargetLinkSelection();
    virtual void DrawHintWindow();
    virtual void DrawGroupHintWindow();
    virtual void DrawLinkHintWindow();

protected:
    // The hint's own drawing on the hint window, in the hint style.
    void DrawHintBody(const String& AHint, const TRect& R);
    // Text of AText in R of ACanvas with DrawText flags.
    static void DrawText(TCanvas* ACanvas, const String& AText, TRect R, UINT AFlags);

private:
    TdxCustomNavBar* FNavBar;
    std::unique_ptr<TdxNavBarViewInfo> FViewInfo;
};

// Makes a painter for a bar: what a view registers.
using TdxNavBarPainterClass = TdxNavBarPainter* (*)(TdxCustomNavBar* ANavBar);

template <typename P>
TdxNavBarPainter* dxNavBarMakePainter(TdxCustomNavBar* ANavBar)
{
    auto* painter = new P(ANavBar);
    painter->Create();
    return painter;
}

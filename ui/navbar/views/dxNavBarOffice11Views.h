/*
 * Declares the view infos, which hold layout and colours, and the painters, which draw from them,
 * for two navigation bar looks. Each painter is also the factory for its look: it creates the
 * bar's view info, handing itself over as the painter, and then the matching group infos. The
 * first look builds on the explorer bar classes and changes mainly colours and styles. The second
 * adds its own layout: rectangles for header, splitter, overflow panel and customize button are
 * stored in the view info, where both hit testing and drawing read them, so a layout has to be in
 * place before either gives useful results.
 */
#pragma once
// The Office 2003 views. View 12 is the explorer bar in the colours of a task
// pane. View 13 is a mail program's navigation pane: a header with the
// active group's caption, the active group's links, a splitter, a stack of
// large group buttons and, at the bottom, an overflow panel of small buttons
// for the groups that do not fit, with a menu to show more or fewer of them
// and to hide or show groups.

#include <memory>
#include <vector>

#include "platform/controls/Menus.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarViewSurfaces.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"

// ---- view 12 -----------------------------------------------------------------------------

class TdxNavBarOffice11ViewInfo : public TdxNavBarExplorerBarViewInfo {
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    // The macro stands without a semicolon, here and below, so its expansion has to complete its
    // own declarations.
    DX_NAVBAR_SURFACE_DECL(Bg)
    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;

private:
    bool UsesOffice11();
    // Kept per object, and separate from the flag of the same name in the view 13 class, because
    // the two classes do not share a base that could hold it.
    bool FAcquired = false;
};

// Overrides surfaces and colours but no measurements, so the layout of a group stays that of the
// base class.
class TdxNavBarOffice11GroupViewInfo : public TdxNavBarGroupViewInfo {
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
    DX_NAVBAR_SURFACE_DECL(Bg)
    DX_NAVBAR_SURFACE_DECL(Caption)
    TColor GetBorderColor() override;
    TColor GetCaptionFontColor() override;

private:
    // Background and caption have separate tests, so one group can get different answers for its
    // two parts.
    bool BackgroundUsesOffice11();
    bool CaptionUsesOffice11();
};

class TdxNavBarOffice11LinkViewInfo : public TdxNavBarLinkViewInfo {
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
    TColor GetFontColor() override;
};

// The info, group and link factories belong together: replacing one of them in a derived painter
// leaves the others producing the classes of this look.
class TdxNavBarOffice11Painter : public TdxNavBarExplorerBarPainter {
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
    // The new object is returned as a raw pointer and not remembered here, so its lifetime is the
    // caller's concern.
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarOffice11ViewInfo(this); }
    TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                bool ACaptionVisible, bool AItemsVisible) override;
    TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                              bool ACaptionVisible, bool AImageVisible) override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseSignPainterClass GetSignPainterClass() override;
};

// ---- view 13 -----------------------------------------------------------------------------

class TdxNavBarOffice11NavPaneGroupViewInfo : public TdxNavBarGroupViewInfo {
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
    DX_NAVBAR_SURFACE_DECL(Caption)
    TColor GetCaptionBorderColor() override;

private:
    // Returning both colours in one value keeps them from the same state; two separate getters
    // could drift apart.
    struct ColorPair {
        TColor C1, C2;
    };
    // The active group's button in the selected colours, the others in the header colours; hot brighter.
    ColorPair CaptionColors();
    bool CaptionUsesOffice11();
};

// A group shown as a small button in the overflow panel.
struct TdxNavBarOverflowItem {
    // A plain pointer that does not own the group, so an item must not be used after its group is
    // deleted. The struct gives it no initial value, so set it when building an item.
    TdxNavBarGroup* Group;
    TRect ImageRect;
    TRect ItemRect;
};

class TdxNavBarOffice11NavPaneViewInfo : public TdxNavBarOffice3ViewInfo {
public:
    explicit TdxNavBarOffice11NavPaneViewInfo(TdxNavBarPainter* APainter);
    // The menu and the image list also belong to the bar, so this object has to go while the bar
    // still exists; otherwise the bar would have freed them first and the pointers would dangle.
    ~TdxNavBarOffice11NavPaneViewInfo() override;

    int GetGroupCaptionHeightAddon() override { return 4; }
    int GetGroupCaptionImageIndent() override { return 4; }
    // With no gap the large group buttons form one unbroken stack.
    int GetDefaultSpaceBetweenGroups() override { return 0; }
    int GetGroupHorizontalEdge() override { return 1; }
    bool AllowsGroupCaptionImage() override { return true; }
    bool AllowsIconView() override { return false; }
    bool FitsGroupCaptionToImage() override { return true; }
    // A new size can change which groups fit as large buttons and which go to the overflow panel,
    // so moving the existing infos would not be enough.
    TdxNavBarChangeType GetResizeChangeType() override { return doRecreate; }

    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    // The rectangles and overflow items are private to this class, so the base cannot reset them.
    // One left over from an earlier layout would still answer the hit tests.
    void ClearRects() override;
    void CreateInfo() override;
    void CalculateBounds() override;
    void StretchActiveGroup() override;
    void ShowOverflowPanelMenu(int X, int Y) override;
    TRect GetHintRect() override;
    String GetHintText() override;
    TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(TPoint P) override;
    // Besides the returned value, the group and the links before and after the position come back
    // through the three reference parameters.
    int GetLinksAtDragPosition(TPoint P, TdxNavBarGroupViewInfo*& AGroupViewInfo,
                               TdxNavBarLinkViewInfo*& ALinkBefore, TdxNavBarLinkViewInfo*& ALinkAfter) override;
    // PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
    // A splitter 7 high whose top is 100 therefore takes y from 100 to 106, while 107 belongs to
    // whatever lies below. An empty rectangle matches no point, so a part without an area cannot
    // be hit.
    bool IsPtHeader(TPoint P) override { return PtInRect(&FHeaderRect, P); }
    bool IsPtSplitter(TPoint P) override { return PtInRect(&FSplitterRect, P); }
    bool IsPtOverflowPanel(TPoint P) override { return PtInRect(&FOverflowPanelRect, P); }
    // If the button lies within the overflow panel, a point on it passes both tests, so callers
    // must not treat the two as exclusive.
    bool IsPtCustomizeButton(TPoint P) override { return PtInRect(&FCustomizeButtonRect, P); }
    bool IsPtBelowSplitter(TPoint P) override;
    bool IsPtAboveSplitter(TPoint P) override;
    // The index is meant for the overflow items of the current layout. Do not keep it across a new
    // layout, as the same number may then stand for another group.
    int GetOverflowPanelItemIndexAtPos(TPoint P) override;
    TdxNavBarGroup* GetOverflowPanelGroupByIndex(int AIndex) override;

    // ---- colours ---------------------------------------------------------------------
    TColor GetScrollButtonsBorderColor() override;
    DX_NAVBAR_SURFACE_DECL(TopScrollButton)
    DX_NAVBAR_SURFACE_DECL(BottomScrollButton)
    DX_NAVBAR_SURFACE_DECL(PaneHeader)
    TColor GetPaneHeaderFontColor() override;
    DX_NAVBAR_SURFACE_DECL(OverflowPanel)
    TColor GetSplitterBackColor() override;
    TColor GetSplitterBackColor2() override;
    TdxBarStyleGradientMode GetSplitterGradientMode() override;

    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultButtonStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultNavigationPaneHeaderStyle(TdxBaseNavBarStyle* AStyle) override;

    // ---- layout values of the pane -----------------------------------------------------
    virtual int GetOverflowPanelHeightAddon() { return 8; }
    virtual int GetCustomizeButtonWidth() { return 20; }
    virtual int GetCustomizeButtonIndent() { return 0; }
    virtual int GetOverflowItemHorizontalIndent() { return 2; }
    virtual int GetMenuImageIndent() { return 3; }
    virtual int GetMenuTextIndent() { return 4; }
    virtual TRect GetOverflowPanelHintRect();
    virtual String GetOverflowPanelHintText();
    virtual void CreatePaneGroupInfos();
    virtual void MoveGroupsToOverflowPanel(int ACount, bool AClear);
    // Each part is placed from a point, while its height has a virtual getter of its own, so
    // height and placement can be overridden separately.
    virtual void CalculateHeaderBounds(int X, int Y);
    virtual void CalculateOverflowPanelBounds(int X, int Y);
    virtual void CalculateSplitterBounds(int X, int Y);
    virtual int GetHeaderHeight();
    virtual int GetOverflowPanelHeight();
    virtual int GetOverflowPanelImageHeight();
    virtual int GetOverflowPanelImageWidth();
    virtual TCustomImageList* GetOverflowPanelImages();
    virtual int GetOverflowPanelImageIndex(TdxNavBarGroup* AGroup);
    virtual int GetSplitterHeight() { return 7; }
    virtual void CreateCustomizeMenu();

    // These getters return references to live members, not snapshots. The next layout changes what
    // they show, so copy a value that must survive it, and do not change the layout while looping
    // over the items.
    const TRect& GetHeaderRect() const { return FHeaderRect; }
    const TRect& GetSplitterRect() const { return FSplitterRect; }
    const TRect& GetOverflowPanelRect() const { return FOverflowPanelRect; }
    const TRect& GetCustomizeButtonRect() const { return FCustomizeButtonRect; }
    const std::vector<TdxNavBarOverflowItem>& GetOverflowItems() const { return FOverflowItems; }
    // Null until a menu has been created, as the field starts out null.
    TPopupMenu* GetCustomizeMenu() const { return FCustomizeMenu; }
    TCustomImageList* GetMenuImages() const { return FMenuImages; }

private:
    // Two colours for a state: the first pair when pressed, the second when hot, else the third.
    struct StatePair {
        TColor C1, C2;
    };
    // Pressed goes before hot: a button that is both, as when the mouse is held down over it, gets
    // the pressed pair.
    StatePair ButtonColors(bool APressed, bool AHot);
    StatePair TopButtonColors();
    StatePair BottomButtonColors();
    bool TopButtonUsesOffice11();
    bool BottomButtonUsesOffice11();
    bool HeaderUsesOffice11();
    bool OverflowUsesOffice11();
    // dY is a distance and not a target position, so repeated moves add up.
    void MoveBelowHeader(int dY);
    void MovePanel(int dY);
    // The click handler runs long after this call has returned, so anything it captures by
    // reference or pointer must live as long as the menu item.
    void AddMenuItem(TMenuItem* AParent, const String& ACaption, bool AEnabled, int AImage,
                     std::function<void(TMenuItem*)> AOnClick);

    TRect FHeaderRect, FOverflowPanelRect, FCustomizeButtonRect, FSplitterRect;
    std::vector<TdxNavBarOverflowItem> FOverflowItems;
    TCustomImageList* FMenuImages = nullptr;   // owned by the bar, freed here
    TPopupMenu* FCustomizeMenu = nullptr;      // owned by the bar, freed here
    bool FAcquired = false;
};

// Link infos and the sign painter class are not overridden here, so they come from the base
// painter.
class TdxNavBarOffice11NavPanePainter : public TdxNavBarOffice3Painter {
public:
    using TdxNavBarOffice3Painter::TdxNavBarOffice3Painter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarOffice11NavPaneViewInfo(this); }
    TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                bool ACaptionVisible, bool AItemsVisible) override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    void DrawNavBarControl() override;
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* AGroupViewInfo) override;
    void DrawHintWindow() override;

    // Drawing is split into virtual steps so that a derived painter can replace one part of the
    // pane and keep the rest.
    virtual void DrawPaneBorder();
    virtual void DrawPaneHeader();
    virtual void DrawPaneHeaderText();
    virtual void DrawOverflowPanel();
    virtual void DrawCustomizeButton();
    virtual void DrawOverflowPanelItems();
    virtual void DrawOverflowPanelHintWindow();
    virtual void DrawSplitter();
    virtual void DrawSplitterSign();
    // Unlike the other steps this one is handed its canvas and rectangle, because a menu item is
    // drawn in the menu's own window and not on the bar.
    virtual void DrawCustomizeMenuItem(TCanvas* ACanvas, const TRect& ARect, TdxNavBarObjectStates AState,
                                       const String& ACaption, int AImageIndex, TCustomImageList* AImages);

private:
    // Gives the drawing steps access to the pane's rectangles and items, which the base view info
    // does not have. It relies on CreateViewInfo making this type, so a derived painter must
    // return this class or one derived from it.
    TdxNavBarOffice11NavPaneViewInfo* PaneInfo() const;
};

// These are resource string records, not text, so the caption or hint has to be loaded where it is
// used.
extern const TResStringRec sdxNavPaneMoreButtons;
extern const TResStringRec sdxNavPaneFewerButtons;
extern const TResStringRec sdxNavPaneAddRemoveButtons;
extern const TResStringRec sdxNavPaneCustomizeButtonHint;

/*
 * Implements two views in the Office style: a task pane that builds on the scrolling explorer bar,
 * and a navigation pane with a header, one open group, a splitter, a stack of group buttons and an
 * overflow panel. In the pane, CreateInfo sets up the group infos and the overflow list,
 * CalculateBounds stacks all parts at their natural size, and StretchActiveGroup then fits them to
 * the client height, moving buttons into the overflow panel when room runs out. The painter reads
 * the finished rectangles and draws the pane's parts over the inherited drawing. Style colours
 * left at clNone are replaced by shared Office colours, held between CreateColors and
 * ReleaseColors.
 */
#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include <algorithm>

#include "platform/win/Gdi.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/navbar/dxNavBarColorSchemes.h"
#include "ui/navbar/dxNavBarGraphics.h"

// These records are looked up by address when a text is needed, so menu captions and hints follow
// the current localisation.
const TResStringRec sdxNavPaneMoreButtons("sdxNavPaneMoreButtons");
const TResStringRec sdxNavPaneFewerButtons("sdxNavPaneFewerButtons");
const TResStringRec sdxNavPaneAddRemoveButtons("sdxNavPaneAddRemoveButtons");
const TResStringRec sdxNavPaneCustomizeButtonHint("sdxNavPaneCustomizeButtonHint");

// ---- view 12 -----------------------------------------------------------------------------
// Each surface takes the task pane's colours when its own leave a colour to choose.

void TdxNavBarOffice11ViewInfo::CreateColors()
{
    // Pairs with ReleaseColors; FAcquired stands for a single acquisition, so the two calls have
    // to alternate.
    AcquireOffice11Resources();
    FAcquired = true;
}

void TdxNavBarOffice11ViewInfo::RefreshColors()
{
    RefreshOffice11Resources();
}

void TdxNavBarOffice11ViewInfo::ReleaseColors()
{
    if (!FAcquired) return;
    // Cleared before the release, so a repeated call returns at the test above.
    FAcquired = false;
    ReleaseOffice11Resources();
}

bool TdxNavBarOffice11ViewInfo::UsesOffice11()
{
    // Looks at the style's colours through the base class. One open colour is enough for both to
    // be replaced, so a gradient never mixes a style colour with an Office colour.
    return dxNavBarEitherNone(TdxNavBarExplorerBarViewInfo::GetBgBackColor(),
                              TdxNavBarExplorerBarViewInfo::GetBgBackColor2());
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11ViewInfo, TdxNavBarExplorerBarViewInfo, Bg, UsesOffice11(), Office11BarBackColor1,
                      Office11BarBackColor2, gmVertical)

void TdxNavBarOffice11ViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    // Both colours are left open on purpose, which makes UsesOffice11 true for a default style.
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
    // An open text colour lets GetCaptionFontColor supply the Office header text colour.
    AStyle->GetFont()->SetColor(clNone);
    AStyle->GetFont()->SetSize(10);
    AStyle->GetFont()->SetStyle(AStyle->GetFont()->GetStyle() + fsBold);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle)
{
    // No change after the copy, so an active header looks like any other header in this view. The
    // GroupHeader default has to be filled in beforehand.
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::GroupHeader));
}

void TdxNavBarOffice11ViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    // The open colour is resolved by the link info's GetFontColor.
    dxNavBarResetItemStyle(AStyle, clNone);
}

bool TdxNavBarOffice11GroupViewInfo::BackgroundUsesOffice11()
{
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetBgBackColor(), TdxNavBarGroupViewInfo::GetBgBackColor2());
}

bool TdxNavBarOffice11GroupViewInfo::CaptionUsesOffice11()
{
    // Tested apart from the group background, because a style may set its own caption and still
    // leave the area below it to the Office colours.
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetCaptionBackColor(),
                              TdxNavBarGroupViewInfo::GetCaptionBackColor2());
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11GroupViewInfo, TdxNavBarGroupViewInfo, Bg, BackgroundUsesOffice11(),
                      Office11GroupBackColor1, Office11GroupBackColor2, gmVertical)

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11GroupViewInfo, TdxNavBarGroupViewInfo, Caption, CaptionUsesOffice11(),
                      Office11HeaderColor1, Office11HeaderColor2, gmHorizontal)

TColor TdxNavBarOffice11GroupViewInfo::GetBorderColor()
{
    // The border goes with the caption: a caption in style colours keeps the style's border as
    // well.
    return CaptionUsesOffice11() ? Office11GroupBorderColor : TdxNavBarGroupViewInfo::GetBorderColor();
}

TColor TdxNavBarOffice11GroupViewInfo::GetCaptionFontColor()
{
    const TColor color = GetCaptionFont()->GetColor();
    // clNone is a marker and not a colour to draw with, so it has to be replaced before it reaches
    // a canvas.
    return color == clNone ? Office11HeaderTextColor : color;
}

TColor TdxNavBarOffice11LinkViewInfo::GetFontColor()
{
    const TColor color = GetFont()->GetColor();
    return color == clNone ? Office11LinkColor : color;
}

TdxNavBarGroupViewInfo* TdxNavBarOffice11Painter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                      TdxNavBarGroup* AGroup, bool ACaptionVisible,
                                                                      bool AItemsVisible)
{
    return new TdxNavBarOffice11GroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarOffice11Painter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                                    TdxNavBarItemLink* ALink, bool ACaptionVisible,
                                                                    bool AImageVisible)
{
    return new TdxNavBarOffice11LinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

TdxBaseButtonPainterClass TdxNavBarOffice11Painter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarOffice11ButtonPainter>();
}

TdxBaseSignPainterClass TdxNavBarOffice11Painter::GetSignPainterClass()
{
    return SubPainterClass<TdxNavBarOffice11SignPainter>();
}

// ---- view 13: group buttons ------------------------------------------------------------------

bool TdxNavBarOffice11NavPaneGroupViewInfo::CaptionUsesOffice11()
{
    // Same rule as in the task pane, but here the replacement colours come from CaptionColors and
    // depend on the button's state.
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetCaptionBackColor(),
                              TdxNavBarGroupViewInfo::GetCaptionBackColor2());
}

TdxNavBarOffice11NavPaneGroupViewInfo::ColorPair TdxNavBarOffice11NavPaneGroupViewInfo::CaptionColors()
{
    // Two independent questions, hot or not and active or not, give four colour pairs. The active
    // group is asked from the bar, so the button changes as soon as another group is activated.
    const bool hot = State().Contains(osHotTracked);
    if (GetNavBar()->GetActiveGroup() == GetGroup())
        return hot ? ColorPair{NavPaneSelectedHotColor1, NavPaneSelectedHotColor2}
                   : ColorPair{NavPaneSelectedColor1, NavPaneSelectedColor2};
    return hot ? ColorPair{NavPaneHotColor1, NavPaneHotColor2} : ColorPair{NavPaneHeaderColor1, NavPaneHeaderColor2};
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11NavPaneGroupViewInfo, TdxNavBarGroupViewInfo, Caption, CaptionUsesOffice11(),
                      CaptionColors().C1, CaptionColors().C2, gmVertical)

TColor TdxNavBarOffice11NavPaneGroupViewInfo::GetCaptionBorderColor()
{
    return NavPaneBorderColor;
}

// ---- view 13: the pane's layout --------------------------------------------------------------

TdxNavBarOffice11NavPaneViewInfo::TdxNavBarOffice11NavPaneViewInfo(TdxNavBarPainter* APainter)
    : TdxNavBarOffice3ViewInfo(APainter)
{
    // Both objects get the bar as owner, yet this view info deletes them itself, because the
    // menu's handlers hold a pointer to it and must not outlive it.
    FMenuImages = new TImageList(GetNavBar());
    FCustomizeMenu = new TPopupMenu(GetNavBar());
}

TdxNavBarOffice11NavPaneViewInfo::~TdxNavBarOffice11NavPaneViewInfo()
{
    // The menu goes first, since its Images property points to the image list.
    delete FCustomizeMenu;
    delete FMenuImages;
}

void TdxNavBarOffice11NavPaneViewInfo::CreateColors()
{
    // Pairs with ReleaseColors in the same way as in the task pane, but for the pane's own set of
    // resources.
    AcquireNavPaneResources();
    FAcquired = true;
}

void TdxNavBarOffice11NavPaneViewInfo::RefreshColors()
{
    RefreshNavPaneResources();
}

void TdxNavBarOffice11NavPaneViewInfo::ReleaseColors()
{
    if (!FAcquired) return;
    FAcquired = false;
    ReleaseNavPaneResources();
}

void TdxNavBarOffice11NavPaneViewInfo::ClearRects()
{
    TdxNavBarOffice3ViewInfo::ClearRects();
    // Resets the pane's four rectangles to empty. The overflow items keep their groups here; their
    // rectangles are written again by CalculateOverflowPanelBounds.
    FHeaderRect = FSplitterRect = FOverflowPanelRect = FCustomizeButtonRect = TRect{};
}

void TdxNavBarOffice11NavPaneViewInfo::CreatePaneGroupInfos()
{
    ClearGroupViewInfos();
    TdxCustomNavBar* bar = GetNavBar();
    // The active group shows twice: its links under the header, its button in the stack.
    if (TdxNavBarGroup* active = bar->GetActiveGroup()) AddGroupViewInfo(active, false, true);
    TdxNavBarGroups* groups = bar->GetGroups();
    for (int i = 0; i < groups->Count(); ++i)
        if (groups->Items(i)->GetVisible()) AddGroupViewInfo(groups->Items(i), true, false);
}

void TdxNavBarOffice11NavPaneViewInfo::CreateInfo()
{
    CreatePaneGroupInfos();
    // Starts the overflow list with the number of groups the bar asks for. With captions hidden it
    // starts empty, and StretchActiveGroup moves all the buttons later.
    MoveGroupsToOverflowPanel(GetNavBar()->GetShowGroupCaptions() ? GetNavBar()->OverflowGroupCount() : 0, true);
}

// ACount is the length the overflow list should reach, not the number of groups to add. With
// buttons A, B, C, D and an ACount of 2 the list becomes D, C; a later call with 3 and no clearing
// adds B.
void TdxNavBarOffice11NavPaneViewInfo::MoveGroupsToOverflowPanel(int ACount, bool AClear)
{
    if (AClear) FOverflowItems.clear();
    for (int i = GroupCount() - 1; i >= 0 && static_cast<int>(FOverflowItems.size()) < ACount; --i) {
        FOverflowItems.push_back(TdxNavBarOverflowItem{Groups(i)->GetGroup(), TRect{}, TRect{}});
        // The info at index 0 is kept, because it carries the active group's links.
        if (i > 0) RemoveGroupViewInfo(i);
    }
}

int TdxNavBarOffice11NavPaneViewInfo::GetHeaderHeight()
{
    // The height follows the header font, so a larger font in the header style pushes the rest of
    // the pane down.
    return GetPaneHeaderHeightAddon() + GetFontTextHeight(GetPaneHeaderFont());
}

int TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelHeight()
{
    // Depends on the chosen image size, so switching between small and large images needs a new
    // layout.
    return GetOverflowPanelImageHeight() + GetOverflowPanelHeightAddon();
}

TCustomImageList* TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelImages()
{
    TdxCustomNavBar* bar = GetNavBar();
    // The same option selects the image list, the height, the width and the index in the methods
    // below. They have to agree, or an index would be looked up in the wrong list.
    return bar->GetNavigationPaneOverflowPanelUseSmallImages() ? bar->GetSmallImages() : bar->GetLargeImages();
}

int TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelImageHeight()
{
    return GetNavBar()->GetNavigationPaneOverflowPanelUseSmallImages() ? GetSmallImageHeight() : GetLargeImageHeight();
}

int TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelImageWidth()
{
    return GetNavBar()->GetNavigationPaneOverflowPanelUseSmallImages() ? GetSmallImageWidth() : GetLargeImageWidth();
}

int TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelImageIndex(TdxNavBarGroup* AGroup)
{
    return GetNavBar()->GetNavigationPaneOverflowPanelUseSmallImages() ? AGroup->GetSmallImageIndex()
                                                                       : AGroup->GetLargeImageIndex();
}

void TdxNavBarOffice11NavPaneViewInfo::CalculateHeaderBounds(int X, int Y)
{
    // X serves as the margin on both sides: with an X of 2 in a client 200 pixels wide the header
    // runs from 2 to 198.
    FHeaderRect = TRect{X, Y, GetNavBar()->GetClientWidth() - X, Y + GetHeaderHeight()};
}

void TdxNavBarOffice11NavPaneViewInfo::CalculateSplitterBounds(int X, int Y)
{
    FSplitterRect = TRect{X, Y, GetNavBar()->GetClientWidth() - X, Y + GetSplitterHeight()};
}

void TdxNavBarOffice11NavPaneViewInfo::CalculateOverflowPanelBounds(int X, int Y)
{
    // The customize button takes the right end of the panel, and the overflow items are then laid
    // out from there to the left.
    FOverflowPanelRect = TRect{X, Y, GetNavBar()->GetClientWidth() - X, Y + GetOverflowPanelHeight()};
    FCustomizeButtonRect = FOverflowPanelRect;
    FCustomizeButtonRect.left = FCustomizeButtonRect.right - GetCustomizeButtonWidth();
    // One pixel is taken off at the top and at the bottom, so highlights stay inside the panel's
    // outline.
    InflateRect(&FCustomizeButtonRect, 0, -1);
    const int imageWidth = GetOverflowPanelImageWidth(), imageHeight = GetOverflowPanelImageHeight();
    const int indent = GetOverflowItemHorizontalIndent();
    int x = FCustomizeButtonRect.left - GetCustomizeButtonIndent();
    for (TdxNavBarOverflowItem& item : FOverflowItems) {
        // Suppose x is 170, the image is 16 wide and the indent is 4. The item then spans 146 to
        // 170, the image 150 to 166, and the next item ends at 146.
        item.ItemRect = TRect{x - imageWidth - 2 * indent, FOverflowPanelRect.top, x, FOverflowPanelRect.bottom};
        InflateRect(&item.ItemRect, 0, -1);
        // Centres the image vertically: an image 16 high in a panel 30 high starts 7 pixels below
        // the panel's top.
        const int top = FOverflowPanelRect.top + (FOverflowPanelRect.Height() - imageHeight) / 2;
        item.ImageRect = TRect{x - indent - imageWidth, top, x - indent, top + imageHeight};
        // There is no stop at the left edge. Items that run past it keep their rectangles, and the
        // painter leaves them out.
        x = item.ItemRect.left;
    }
}

void TdxNavBarOffice11NavPaneViewInfo::CalculateBounds()
{
    // All parts are first stacked at their natural size from the top down. StretchActiveGroup
    // needs the complete stack to work out how much room is left or missing.
    ClearRects();
    const int edge = GetGroupHorizontalEdge();
    const int space = GetSpaceBetweenGroups();
    CalculateHeaderBounds(edge, space);
    int y = FHeaderRect.bottom + space;
    for (int i = 0; i < GroupCount(); ++i) {
        Groups(i)->CalculateBounds(edge, y);
        y = Groups(i)->Rect.bottom + space;
        // The splitter belongs between the info at index 0 and the button stack, so it is placed
        // as soon as the first info has its bounds.
        if (i == 0) {
            CalculateSplitterBounds(edge, y);
            y = FSplitterRect.bottom + space;
        }
    }
    // Without any group the loop never places the splitter, so it goes directly below the header.
    if (GroupCount() == 0) {
        CalculateSplitterBounds(edge, y);
        y = FSplitterRect.bottom + space;
    }
    CalculateOverflowPanelBounds(edge, y);
    CalculateScrollButtonsBounds();
    // Runs after the panel has been placed, because it measures the panel and the splitter and
    // moves both. Controls are adjusted last, from the final bounds.
    StretchActiveGroup();
    AdjustControlsBounds();
}

void TdxNavBarOffice11NavPaneViewInfo::MovePanel(int dY)
{
    // The panel, its button and the item rectangles are absolute, so they must move together or
    // hit tests and drawing would drift apart.
    OffsetRect(&FOverflowPanelRect, 0, dY);
    OffsetRect(&FCustomizeButtonRect, 0, dY);
    for (TdxNavBarOverflowItem& item : FOverflowItems) {
        OffsetRect(&item.ItemRect, 0, dY);
        OffsetRect(&item.ImageRect, 0, dY);
    }
}

void TdxNavBarOffice11NavPaneViewInfo::MoveBelowHeader(int dY)
{
    OffsetRect(&FSplitterRect, 0, dY);
    // Starts at 1 because the info at index 0 has been stretched rather than moved: its top stays
    // under the header.
    for (int i = 1; i < GroupCount(); ++i) Groups(i)->CorrectBounds(0, dY);
    MovePanel(dY);
}

void TdxNavBarOffice11NavPaneViewInfo::StretchActiveGroup()
{
    TdxCustomNavBar* bar = GetNavBar();
    const int height = bar->GetClientHeight();
    const int space = GetSpaceBetweenGroups();
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    // With nothing to stretch, the splitter and the panel are simply pushed towards the bottom of
    // the client area.
    if (GroupCount() == 0 || !active) {
        int d = height - (FHeaderRect.bottom + FOverflowPanelRect.Height() + FSplitterRect.Height());
        // The splitter never rises above the header.
        if (FSplitterRect.top + d < FHeaderRect.bottom) d = FHeaderRect.bottom - FSplitterRect.top;
        OffsetRect(&FSplitterRect, 0, d);
        MovePanel(d);
        CalculateScrollButtonsBounds();
        return;
    }
    // Positive means spare height, negative means missing height. With buttons the last group's
    // bottom already lies below the splitter; with a single info the splitter comes after it and
    // has to be subtracted separately.
    int d = height - Groups(GroupCount() - 1)->Rect.bottom - FOverflowPanelRect.Height() -
            (GroupCount() == 1 ? FSplitterRect.Height() : 0);
    // Once buttons have left the stack, the panel is laid out anew under what remains. This also
    // gives rectangles to the items just added to the overflow list.
    auto panelBelowStack = [&] {
        const int y = GroupCount() > 1 ? Groups(GroupCount() - 1)->Rect.bottom + space : FSplitterRect.bottom + space;
        CalculateOverflowPanelBounds(GetGroupHorizontalEdge(), y);
    };
    if (!bar->GetShowGroupCaptions()) {
        // With captions hidden all buttons go to the panel and one info is left. A repeated layout
        // then asks for 0 and moves nothing.
        MoveGroupsToOverflowPanel(GroupCount() - 1, false);
        panelBelowStack();
    } else if (d < 0) {
        // Buttons that do not fit go into the overflow panel from the bottom of the stack.
        int moved = 0;
        for (int i = GroupCount() - 1; i >= 1 && d <= 0; --i) {
            // For a client height of 400, a last button ending at 380 and a panel of 32, d is -12.
            // Moving one button of 30 turns it into 18, and the active group later grows by those
            // 18 pixels.
            d += Groups(i)->Rect.Height();
            ++moved;
        }
        // The bar's own overflow groups are added in, because the argument is the total length of
        // the list and CreateInfo has already put them there.
        MoveGroupsToOverflowPanel(moved + bar->OverflowGroupCount(), false);
        panelBelowStack();
    }
    const int itemsHeight = active->ItemsRect.Height();
    if (active->LinkCount() > 0) {
        // An active group with links keeps a minimum height even if the stack then reaches below
        // the client area. With 120 pixels of items, a d of -100 and a minimum of 45, d is limited
        // to -75.
        const int minimum = GetActiveGroupMinItemsHeight();
        if (itemsHeight + d < minimum) d = minimum - itemsHeight;
    } else if (itemsHeight + d < 0)
        d = -itemsHeight;
    active->StretchBounds(0, d);
    // The same d is used for the stretch and for the move, which keeps the splitter, the buttons
    // and the panel attached to the lower edge of the active group.
    MoveBelowHeader(d);
    // Computed again because the active group's area has changed since CalculateBounds placed the
    // scroll buttons.
    CalculateScrollButtonsBounds();
}

bool TdxNavBarOffice11NavPaneViewInfo::IsPtBelowSplitter(TPoint P)
{
    // Below the splitter there must be at least one button left to give up.
    if (GroupCount() < 2) return false;
    const int middle = FSplitterRect.top + FSplitterRect.Height() / 2;
    // The mouse has to pass the splitter's middle by a whole button. With a splitter from 200 to
    // 208 and buttons 30 high, the answer turns true below 234.
    return P.y > middle + Groups(1)->Rect.Height();
}

bool TdxNavBarOffice11NavPaneViewInfo::IsPtAboveSplitter(TPoint P)
{
    const int middle = FSplitterRect.top + FSplitterRect.Height() / 2;
    // The mirror case uses the height of the first button as its step, so with the same numbers
    // the limit is 174. Without a button to measure, 20 pixels take its place.
    bool above = GroupCount() >= 2 ? P.y < middle - Groups(1)->Rect.Height() : P.y < middle - 20;
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    // The point must also lie below the last link, so the splitter is not pulled up over links
    // that are showing.
    if (active && active->LinkCount() > 0) above = above && P.y > active->Links(active->LinkCount() - 1)->Rect.bottom;
    return above;
}

int TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelItemIndexAtPos(TPoint P)
{
    // Returns the position in the overflow list, where 0 is the item next to the customize button,
    // or -1 if no item is hit.
    for (int i = 0; i < static_cast<int>(FOverflowItems.size()); ++i)
        if (PtInRect(&FOverflowItems[i].ItemRect, P)) return i;
    return -1;
}

TdxNavBarGroup* TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelGroupByIndex(int AIndex)
{
    // Accepts any index, including the -1 that the hit test returns, so callers can chain the two
    // without a check of their own.
    if (AIndex < 0 || AIndex >= static_cast<int>(FOverflowItems.size())) return nullptr;
    TdxNavBarGroup* group = FOverflowItems[AIndex].Group;
    // The list keeps plain pointers from the last layout, so a group already being destroyed can
    // still be in it and is reported as none.
    return group->IsDestroying() ? nullptr : group;
}

TdxNavBarGroupViewInfo* TdxNavBarOffice11NavPaneViewInfo::GetGroupViewInfoAtItemsPos(TPoint P)
{
    TdxNavBarGroupViewInfo* info = TdxNavBarOffice3ViewInfo::GetGroupViewInfoAtItemsPos(P);
    // A dragged group is dropped on buttons, never on the links.
    if (info && info == ActiveGroupViewInfo() && GetNavBar()->IsDragging() && GetNavBar()->DraggingGroup())
        return nullptr;
    return info;
}

int TdxNavBarOffice11NavPaneViewInfo::GetLinksAtDragPosition(TPoint P, TdxNavBarGroupViewInfo*& AGroupViewInfo,
                                                             TdxNavBarLinkViewInfo*& ALinkBefore,
                                                             TdxNavBarLinkViewInfo*& ALinkAfter)
{
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    TdxNavBarGroupViewInfo* caption = GetGroupViewInfoAtCaptionPos(P);
    // The groups are compared, not the infos: the active group has one info for its button and
    // another for its links, and the pointers differ.
    if (active && caption && caption->GetGroup() == active->GetGroup()) {
        // A drop on the active group's button lands before its first link.
        AGroupViewInfo = active;
        ALinkBefore = nullptr;
        ALinkAfter = active->LinkCount() > 0 ? active->Links(0) : nullptr;
        return 0;
    }
    return TdxNavBarOffice3ViewInfo::GetLinksAtDragPosition(P, AGroupViewInfo, ALinkBefore, ALinkAfter);
}

// ---- view 13: hints and the customize menu ---------------------------------------------------

String TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelHintText()
{
    const TPoint p = GetNavBar()->MousePos;
    // The button is asked first. A point in the panel that hits neither the button nor an item
    // gives an empty hint.
    if (IsPtCustomizeButton(p)) return GetLocalizedResString(&sdxNavPaneCustomizeButtonHint);
    if (TdxNavBarGroup* group = GetOverflowPanelGroupByIndex(GetOverflowPanelItemIndexAtPos(p)))
        return group->GetCaption();
    return String();
}

TRect TdxNavBarOffice11NavPaneViewInfo::GetOverflowPanelHintRect()
{
    TdxCustomNavBar* bar = GetNavBar();
    // Measures the stored hint text, so FHintText has to be set before the rectangle is asked for.
    TRect r = MeasureHint(FHintText);
    // Null when the mouse is over the customize button, so an event handler has to expect a hint
    // without a group.
    TdxNavBarGroup* group = GetOverflowPanelGroupByIndex(bar->GetHotTrackedOverflowItem());
    // The handler sees the rectangle before it is moved to the screen position and can change its
    // size without knowing where the mouse is.
    if (bar->OnCalcNavigationPaneOverflowPanelHintRect) bar->OnCalcNavigationPaneOverflowPanelHintRect(bar, group, this, r);
    const TPoint screen = bar->ClientToScreen(bar->MousePos);
    // Places the hint 20 pixels to the right of the mouse, so the pointer does not cover the text.
    OffsetRect(&r, screen.x + 20, screen.y);
    return r;
}

String TdxNavBarOffice11NavPaneViewInfo::GetHintText()
{
    // The same mouse test decides text and rectangle, so the two cannot come from different
    // sources for one position.
    return IsPtOverflowPanel(GetNavBar()->MousePos) ? GetOverflowPanelHintText()
                                                     : TdxNavBarOffice3ViewInfo::GetHintText();
}

TRect TdxNavBarOffice11NavPaneViewInfo::GetHintRect()
{
    return IsPtOverflowPanel(GetNavBar()->MousePos) ? GetOverflowPanelHintRect()
                                                     : TdxNavBarOffice3ViewInfo::GetHintRect();
}

void TdxNavBarOffice11NavPaneViewInfo::AddMenuItem(TMenuItem* AParent, const String& ACaption, bool AEnabled,
                                                   int AImage, std::function<void(TMenuItem*)> AOnClick)
{
    // The menu is the item's owner, and the handlers below keep a plain pointer to the item. They
    // live inside the item, so that pointer is valid whenever they run.
    auto* item = new TMenuItem(FCustomizeMenu);
    item->SetCaption(ACaption);
    item->SetEnabled(AEnabled);
    item->ImageIndex = AImage;
    // The item is passed on to the callback, which lets a group's entry read its own check mark.
    item->OnClick = [item, AOnClick](TObject*) { AOnClick(item); };
    // The cast is unchecked and relies on this view info being created by the pane's painter.
    auto* painter = static_cast<TdxNavBarOffice11NavPanePainter*>(GetPainter());
    item->OnMeasureItem = [this](TObject*, TCanvas*, int&, int& AHeight) {
        // Leaves the same indent above and below a small image, matching the image position used
        // when the item is drawn. The width is left as given.
        AHeight = 2 * GetMenuImageIndent() + GetSmallImageHeight();
    };
    item->OnAdvancedDrawItem = [this, item, painter](TObject*, TCanvas* ACanvas, const TRect& ARect,
                                                     TOwnerDrawState AState) {
        // Translates the menu's owner-draw flags into the bar's states, with checked becoming
        // active, so the painter needs to know just one set.
        TdxNavBarObjectStates state;
        if (AState.Contains(odSelected)) state += osSelected;
        if (AState.Contains(odChecked)) state += osActive;
        if (AState.Contains(odDisabled)) state += osDisabled;
        painter->DrawCustomizeMenuItem(ACanvas, ARect, state, item->GetCaption(), item->ImageIndex, FMenuImages);
    };
    AParent->Add(item);
}

void TdxNavBarOffice11NavPaneViewInfo::CreateCustomizeMenu()
{
    TdxCustomNavBar* bar = GetNavBar();
    // The list is filled anew for each menu, since the bar's images or their size may have changed
    // since the last one.
    FMenuImages->Clear();
    FMenuImages->SetWidth(GetSmallImageWidth());
    FMenuImages->SetHeight(GetSmallImageHeight());
    if (bar->GetSmallImages()) FMenuImages->AddImages(bar->GetSmallImages());
    // The position of the first bitmap added below. With 10 small images the up arrow is 10, the
    // down arrow 11 and the default picture 12; the order in the loop has to match these offsets.
    const int n = FMenuImages->GetCount();
    for (TdxNavPaneBitmap kind : {TdxNavPaneBitmap::ArrowUp, TdxNavPaneBitmap::ArrowDown, TdxNavPaneBitmap::DefaultSmall})
        if (TBitmap* bitmap = NavPaneBitmap(kind)) FMenuImages->AddMasked(bitmap, clFuchsia);
    FCustomizeMenu->GetItems()->Clear();
    FCustomizeMenu->Images = FMenuImages;
    // Owner drawing is what brings the measure and draw handlers from AddMenuItem into play.
    FCustomizeMenu->OwnerDraw = true;
    AddMenuItem(FCustomizeMenu->GetItems(), GetLocalizedResString(&sdxNavPaneMoreButtons), CanShowMorePaneGroups(), n,
                [this](TMenuItem*) { ShowMorePaneGroups(); });
    AddMenuItem(FCustomizeMenu->GetItems(), GetLocalizedResString(&sdxNavPaneFewerButtons), CanShowFewerPaneGroups(),
                n + 1, [this](TMenuItem*) { ShowFewerPaneGroups(); });
    // Opens the submenu and does nothing itself, hence no image and an empty handler. Without
    // groups the submenu would be empty, so the entry is disabled.
    AddMenuItem(FCustomizeMenu->GetItems(), GetLocalizedResString(&sdxNavPaneAddRemoveButtons),
                bar->GetGroups()->Count() > 0, -1, [](TMenuItem*) {});
    // The entry added just above, at index 2 after the two arrows; inserting another entry before
    // it changes this number.
    TMenuItem* addRemove = FCustomizeMenu->GetItems()->GetItem(2);
    // Hidden groups are listed too, because this menu is where the user can bring them back.
    for (int i = 0; i < bar->GetGroups()->Count(); ++i) {
        TdxNavBarGroup* group = bar->GetGroups()->Items(i);
        // A group without a usable small image, such as one with index -1, gets the default
        // picture at n + 2.
        const int image = group->GetSmallImageIndex() >= 0 && group->GetSmallImageIndex() < FMenuImages->GetCount()
                              ? group->GetSmallImageIndex()
                              : n + 2;
        // The item checks and unchecks itself; the group follows it.
        AddMenuItem(addRemove, group->GetCaption(), true, image,
                    [group](TMenuItem* AItem) { group->SetVisible(AItem->GetChecked()); });
        // Entries are added in group order and nothing is skipped, so entry i belongs to group i.
        addRemove->GetItem(i)->AutoCheck = true;
        addRemove->GetItem(i)->SetChecked(group->GetVisible());
    }
}

void TdxNavBarOffice11NavPaneViewInfo::ShowOverflowPanelMenu(int X, int Y)
{
    // Built immediately before it is shown, so captions, check marks, enabled states and the
    // captured group pointers reflect the bar as it is now.
    CreateCustomizeMenu();
    FCustomizeMenu->Popup(X, Y);
}

// ---- view 13: colours ------------------------------------------------------------------------

TdxNavBarOffice11NavPaneViewInfo::StatePair TdxNavBarOffice11NavPaneViewInfo::ButtonColors(bool APressed, bool AHot)
{
    // Pressed wins over hot, because the mouse is normally still over a button while it is held
    // down.
    if (APressed) return {NavPaneSelectedColor1, NavPaneSelectedColor2};
    if (AHot) return {NavPaneHotColor1, NavPaneHotColor2};
    return {NavPaneHeaderColor1, NavPaneHeaderColor2};
}

bool TdxNavBarOffice11NavPaneViewInfo::TopButtonUsesOffice11()
{
    // Each part of the pane has its own test like this one. They name the base class so that they
    // see the style's colours rather than the result of the overrides that use them.
    return dxNavBarEitherNone(TdxNavBarOffice3ViewInfo::GetTopScrollButtonBackColor(),
                              TdxNavBarOffice3ViewInfo::GetTopScrollButtonBackColor2());
}

bool TdxNavBarOffice11NavPaneViewInfo::BottomButtonUsesOffice11()
{
    return dxNavBarEitherNone(TdxNavBarOffice3ViewInfo::GetBottomScrollButtonBackColor(),
                              TdxNavBarOffice3ViewInfo::GetBottomScrollButtonBackColor2());
}

bool TdxNavBarOffice11NavPaneViewInfo::HeaderUsesOffice11()
{
    return dxNavBarEitherNone(TdxNavBarOffice3ViewInfo::GetPaneHeaderBackColor(),
                              TdxNavBarOffice3ViewInfo::GetPaneHeaderBackColor2());
}

bool TdxNavBarOffice11NavPaneViewInfo::OverflowUsesOffice11()
{
    return dxNavBarEitherNone(TdxNavBarOffice3ViewInfo::GetOverflowPanelBackColor(),
                              TdxNavBarOffice3ViewInfo::GetOverflowPanelBackColor2());
}

TColor TdxNavBarOffice11NavPaneViewInfo::GetScrollButtonsBorderColor()
{
    // Also serves as the frame of the whole pane and the outline of the overflow panel, so
    // changing it affects more than the scroll buttons.
    return NavPaneBorderColor;
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarOffice3ViewInfo, TopScrollButton,
                      TopButtonUsesOffice11(), TopButtonColors().C1, TopButtonColors().C2, gmVertical)
DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarOffice3ViewInfo, BottomScrollButton,
                      BottomButtonUsesOffice11(), BottomButtonColors().C1, BottomButtonColors().C2, gmVertical)

TdxNavBarOffice11NavPaneViewInfo::StatePair TdxNavBarOffice11NavPaneViewInfo::TopButtonColors()
{
    // Pressed comes from the bar, while hot is worked out from the mouse position against the
    // button's rectangle, so no hot state has to be kept.
    return ButtonColors(GetNavBar()->GetScrollButtonUpIsDown(),
                        PtInRect(&GetTopScrollButtonRectValue(), GetNavBar()->MousePos));
}

TdxNavBarOffice11NavPaneViewInfo::StatePair TdxNavBarOffice11NavPaneViewInfo::BottomButtonColors()
{
    return ButtonColors(GetNavBar()->GetScrollButtonDownIsDown(),
                        PtInRect(&GetBottomScrollButtonRectValue(), GetNavBar()->MousePos));
}

// A header style with both colours keeps its own gradient.
DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarOffice3ViewInfo, PaneHeader, HeaderUsesOffice11(),
                      NavPaneTitleColor1, NavPaneTitleColor2, gmVertical)

TColor TdxNavBarOffice11NavPaneViewInfo::GetPaneHeaderFontColor()
{
    // The inherited getter is called by name, both to get the style's colour and to avoid calling
    // this override again.
    const TColor color = TdxNavBarOffice3ViewInfo::GetPaneHeaderFontColor();
    return color == clNone ? NavPaneTitleTextColor : color;
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarOffice3ViewInfo, OverflowPanel, OverflowUsesOffice11(),
                      NavPaneHeaderColor1, NavPaneHeaderColor2, gmVertical)

// Without a Luna scheme the splitter takes its own colours whatever the styles say.
TColor TdxNavBarOffice11NavPaneViewInfo::GetSplitterBackColor()
{
    // The three splitter getters test the same condition, so both colours and the gradient's
    // direction change over together.
    return GetLunaColorScheme() == 0 ? NavPaneSplitterColor1 : TdxNavBarOffice3ViewInfo::GetSplitterBackColor();
}

TColor TdxNavBarOffice11NavPaneViewInfo::GetSplitterBackColor2()
{
    return GetLunaColorScheme() == 0 ? NavPaneSplitterColor2 : TdxNavBarOffice3ViewInfo::GetSplitterBackColor2();
}

TdxBarStyleGradientMode TdxNavBarOffice11NavPaneViewInfo::GetSplitterGradientMode()
{
    return GetLunaColorScheme() == 0 ? gmVertical : TdxNavBarOffice3ViewInfo::GetSplitterGradientMode();
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    // The bar and the link area use the plain window colour. Headers and buttons are left at
    // clNone below, since those are the parts that take the pane's colours.
    dxNavBarResetStyle(AStyle, clWindow, clWindow);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultButtonStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clWindow, clWindow);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    // The open back colours hand the button faces to CaptionColors, which varies them by state; a
    // fixed pair here would switch that off.
    dxNavBarResetStyle(AStyle, clNone, clNone);
    AStyle->GetFont()->SetStyle(AStyle->GetFont()->GetStyle() + fsBold);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clWindowText);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    // Derived from the Item default, which must be assigned first.
    dxNavBarDeriveStyle(AStyle, DefaultStyle(TdxNavBarDefaultStyles::Item), clGrayText);
}

void TdxNavBarOffice11NavPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
    TFont* font = AStyle->GetFont();
    // An open colour is replaced by the pane's title colour in GetPaneHeaderFontColor.
    font->SetColor(clNone);
    font->SetName("Arial");
    // The size feeds into GetHeaderHeight through the measured font, so it affects the layout and
    // not just the text.
    font->SetSize(11);
    font->SetStyle(font->GetStyle() + fsBold);
}

// ---- view 13: painting -----------------------------------------------------------------------

TdxNavBarOffice11NavPaneViewInfo* TdxNavBarOffice11NavPanePainter::PaneInfo() const
{
    // Unchecked cast: it holds as long as this painter's view info is the pane's class or derived
    // from it.
    return static_cast<TdxNavBarOffice11NavPaneViewInfo*>(GetViewInfo());
}

TdxNavBarGroupViewInfo* TdxNavBarOffice11NavPanePainter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                             TdxNavBarGroup* AGroup,
                                                                             bool ACaptionVisible, bool AItemsVisible)
{
    return new TdxNavBarOffice11NavPaneGroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxBaseButtonPainterClass TdxNavBarOffice11NavPanePainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarOffice11NavPaneButtonPainter>();
}

void TdxNavBarOffice11NavPanePainter::DrawNavBarControl()
{
    // The inherited drawing comes first and the pane's own parts go over it. The border is last,
    // so no part covers the frame.
    TdxNavBarOffice3Painter::DrawNavBarControl();
    DrawPaneHeader();
    DrawOverflowPanel();
    DrawSplitter();
    DrawPaneBorder();
}

void TdxNavBarOffice11NavPanePainter::DrawPaneBorder()
{
    TCanvas* canvas = GetCanvas();
    // A clear brush makes Rectangle draw the outline alone; a solid one would paint over
    // everything drawn before.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetColor(PaneInfo()->GetScrollButtonsBorderColor());
    canvas->Rectangle(TRect{0, 0, GetNavBar()->GetClientWidth(), GetNavBar()->GetClientHeight()});
}

void TdxNavBarOffice11NavPanePainter::DrawPaneHeader()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    bool handled = false;
    if (GetNavBar()->OnCustomDrawNavigationPaneHeader)
        GetNavBar()->OnCustomDrawNavigationPaneHeader(GetNavBar(), GetCanvas(), v, handled);
    // A handler that reports the header as drawn replaces the text as well as the background.
    if (handled) return;
    TRect r = v->GetHeaderRect();
    // Leaves the first pixel row of the header rectangle free of the background.
    r.top += 1;
    GetBackgroundPainterClass()->DrawBackground(GetCanvas(), r, v->GetPaneHeaderImage(), false, clNone,
                                                v->GetPaneHeaderBackColor(), v->GetPaneHeaderBackColor2(),
                                                v->GetPaneHeaderAlphaBlending(), v->GetPaneHeaderAlphaBlending2(),
                                                v->GetPaneHeaderGradientMode());
    DrawPaneHeaderText();
}

void TdxNavBarOffice11NavPanePainter::DrawPaneHeaderText()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    TdxNavBarGroup* active = GetNavBar()->GetActiveGroup();
    TRect r = v->GetHeaderRect();
    r.left += v->GetGroupCaptionTextIndent();
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(v->GetPaneHeaderFont());
    // Set after SetFont, which would otherwise bring back the style font's own colour, and that
    // may be clNone.
    canvas->GetFont()->SetColor(v->GetPaneHeaderFontColor());
    // Without an active group an empty text is drawn and the header shows its background alone.
    DrawText(canvas, active ? active->GetCaption() : String(), r, v->GetPaneHeaderDrawFlags());
}

void TdxNavBarOffice11NavPanePainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G)
{
    // The state is passed along with the colours, although the caption getters have already picked
    // colours for that state.
    SubPainterClass<TdxNavBarOffice11NavPaneGroupButtonPainter>()->DrawButton(
        GetCanvas(), G->CaptionRect, G->GetCaptionImage(), G->GetCaptionBackColor(), G->GetCaptionBackColor2(),
        G->GetCaptionAlphaBlending(), G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
        G->GetCaptionBorderColor(), G->State());
}

void TdxNavBarOffice11NavPanePainter::DrawOverflowPanel()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    bool handled = false;
    if (GetNavBar()->OnCustomDrawNavigationPaneOverflowPanel)
        GetNavBar()->OnCustomDrawNavigationPaneOverflowPanel(GetNavBar(), GetCanvas(), v, handled);
    // Handling the panel also takes over the customize button and the items, since both are drawn
    // from here.
    if (handled) return;
    // The panel is drawn as one large group button in its normal state, which makes it look like
    // the end of the stack.
    SubPainterClass<TdxNavBarOffice11NavPaneGroupButtonPainter>()->DrawButton(
        GetCanvas(), v->GetOverflowPanelRect(), v->GetOverflowPanelImage(), v->GetOverflowPanelBackColor(),
        v->GetOverflowPanelBackColor2(), v->GetOverflowPanelAlphaBlending(), v->GetOverflowPanelAlphaBlending2(),
        v->GetOverflowPanelGradientMode(), v->GetScrollButtonsBorderColor(), TdxNavBarObjectStates());
    DrawCustomizeButton();
    DrawOverflowPanelItems();
}

namespace {
void NavPaneGradient(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2)
{
    // 255 at both ends means fully opaque, so a highlight covers the panel's face completely.
    TdxNavBarBackgroundPainter::DrawGradient(ACanvas, R, AColor1, AColor2, 255, 255, gmVertical);
}
}  // namespace

void TdxNavBarOffice11NavPanePainter::DrawCustomizeButton()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    TBitmap* glyph = NavPaneBitmap(TdxNavPaneBitmap::Overflow);
    const TRect& button = v->GetCustomizeButtonRect();
    // Nothing is drawn without a picture, or when the bar is so narrow that the button reaches the
    // panel's left edge.
    if (!glyph || glyph->GetEmpty() || !(v->GetOverflowPanelRect().left < button.left)) return;
    // Pressed is tested before hot. In the remaining case no gradient is painted and the panel's
    // face shows behind the glyph.
    if (GetNavBar()->GetCustomizeButtonPressed())
        NavPaneGradient(GetCanvas(), button, NavPaneSelectedHotColor1, NavPaneSelectedHotColor2);
    else if (GetNavBar()->GetCustomizeButtonHot())
        NavPaneGradient(GetCanvas(), button, NavPaneHotColor1, NavPaneHotColor2);
    // Centres the glyph: one 8 pixels wide in a button 16 wide starts 4 pixels from the button's
    // left side.
    GetCanvas()->Draw(button.left + (button.Width() - glyph->GetWidth()) / 2,
                      button.top + (button.Height() - glyph->GetHeight()) / 2, glyph);
}

void TdxNavBarOffice11NavPanePainter::DrawOverflowPanelItems()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    TdxCustomNavBar* bar = GetNavBar();
    const auto& items = v->GetOverflowItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const TdxNavBarOverflowItem& item = items[i];
        // Items run from right to left without a limit, so those that reach the panel's left edge
        // are left out here. The index still counts them, which keeps it in step with the hot and
        // pressed indexes.
        if (!(v->GetOverflowPanelRect().left < item.ItemRect.left)) continue;
        const bool hot = bar->GetHotTrackedOverflowItem() == i;
        // The active group is shown like a pressed item, because its button has gone to the panel
        // and this is where its selection has to appear.
        if (bar->GetPressedOverflowItem() == i || item.Group == bar->GetActiveGroup()) {
            if (hot)
                NavPaneGradient(GetCanvas(), item.ItemRect, NavPaneSelectedHotColor1, NavPaneSelectedHotColor2);
            else
                NavPaneGradient(GetCanvas(), item.ItemRect, NavPaneSelectedColor1, NavPaneSelectedColor2);
        } else if (hot)
            NavPaneGradient(GetCanvas(), item.ItemRect, NavPaneHotColor1, NavPaneHotColor2);
        TCustomImageList* images = v->GetOverflowPanelImages();
        const int index = v->GetOverflowPanelImageIndex(item.Group);
        // An index outside the list, including -1, falls through to the default picture in the
        // size the panel is using.
        if (images && index >= 0 && index < images->GetCount())
            GetImagePainterClass()->DrawImage(GetCanvas(), images, index, item.ImageRect);
        else if (TBitmap* fallback = NavPaneBitmap(bar->GetNavigationPaneOverflowPanelUseSmallImages()
                                                       ? TdxNavPaneBitmap::DefaultSmall
                                                       : TdxNavPaneBitmap::DefaultLarge))
            GetCanvas()->Draw(item.ImageRect.left, item.ImageRect.top, fallback);
    }
}

void TdxNavBarOffice11NavPanePainter::DrawHintWindow()
{
    TdxCustomNavBar* bar = GetNavBar();
    // The customize button has no item index, so it needs its own test beside the hot item.
    if (bar->GetHotTrackedOverflowItem() >= 0 || bar->GetCustomizeButtonHot())
        DrawOverflowPanelHintWindow();
    else
        TdxNavBarOffice3Painter::DrawHintWindow();
}

void TdxNavBarOffice11NavPanePainter::DrawOverflowPanelHintWindow()
{
    TdxCustomNavBar* bar = GetNavBar();
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    TdxNavBarHintWindow* window = bar->GetHintWindow();
    const TRect r = window->GetClientRect();
    bool handled = false;
    if (bar->OnCustomDrawNavigationPaneOverflowPanelHint)
        bar->OnCustomDrawNavigationPaneOverflowPanelHint(
            bar, GetHintCanvas(), v->GetOverflowPanelGroupByIndex(bar->GetHotTrackedOverflowItem()),
            window->GetHintText(), r, handled);
    if (!handled) DrawHintBody(window->GetHintText(), r);
}

void TdxNavBarOffice11NavPanePainter::DrawSplitter()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    bool handled = false;
    if (GetNavBar()->OnCustomDrawNavigationPaneSplitter)
        GetNavBar()->OnCustomDrawNavigationPaneSplitter(GetNavBar(), GetCanvas(), v, handled);
    // Also skips the grip, which is drawn at the end of this method.
    if (handled) return;
    const TRect& splitter = v->GetSplitterRect();
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetWidth(1);
    // A white line on the first row gives the splitter a light upper edge; the background starts
    // one row lower so as not to cover it.
    canvas->GetPen()->SetColor(clWhite);
    canvas->MoveTo(splitter.left, splitter.top);
    canvas->LineTo(splitter.right, splitter.top);
    TRect rest = splitter;
    rest.top += 1;
    GetBackgroundPainterClass()->DrawBackground(canvas, rest, nullptr, false, clNone, v->GetSplitterBackColor(),
                                                v->GetSplitterBackColor2(), v->GetSplitterAlphaBlending(),
                                                v->GetSplitterAlphaBlending2(), v->GetSplitterGradientMode());
    DrawSplitterSign();
}

void TdxNavBarOffice11NavPanePainter::DrawSplitterSign()
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    TBitmap* grip = NavPaneBitmap(TdxNavPaneBitmap::Splitter);
    if (!grip || grip->GetEmpty()) return;
    const TRect& splitter = v->GetSplitterRect();
    // For a splitter from 0 to 200 and a grip 40 wide, the grip starts at 80.
    const int left = splitter.left + (splitter.Width() - grip->GetWidth()) / 2;
    // In a very narrow pane the centred grip would reach or pass the left edge, so it is not
    // drawn.
    if (!(v->GetOverflowPanelRect().left < left)) return;
    GetCanvas()->Draw(left, splitter.top + (splitter.Height() - grip->GetHeight()) / 2, grip);
}

void TdxNavBarOffice11NavPanePainter::DrawCustomizeMenuItem(TCanvas* ACanvas, const TRect& ARect,
                                                            TdxNavBarObjectStates AState, const String& ACaption,
                                                            int AImageIndex, TCustomImageList* AImages)
{
    TdxNavBarOffice11NavPaneViewInfo* v = PaneInfo();
    const int indent = v->GetMenuImageIndent();
    const int imageWidth = v->GetSmallImageWidth();
    // The text step at the end leaves the brush clear, so it has to be made solid again before the
    // item is filled.
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(clMenu);
    ACanvas->FillRect(ARect);
    TRect column = ARect;
    // The image column is as wide as the image plus an indent on both sides, the same rule that
    // the measure handler applies to the height.
    column.right = column.left + 2 * indent + imageWidth;
    TdxNavBarBackgroundPainter::DrawGradient(ACanvas, column, NavPaneHeaderColor1, NavPaneHeaderColor2, 255, 255,
                                             gmHorizontal);
    const TdxBaseButtonPainterClass face = GetButtonPainterClass();
    // Painted in layers: the selection covers the whole item including the column, and the mark
    // for a checked item is then drawn over the column again. In the other order the selection
    // would hide the check.
    if (AState.Contains(osSelected)) {
        face->DrawButton(ACanvas, ARect, nullptr, NavPaneHotColor1, NavPaneHotColor2, 255, 255, gmVertical,
                         NavPaneBorderColor, TdxNavBarObjectStates());
        if (AState.Contains(osActive))
            face->DrawButton(ACanvas, column, nullptr, NavPaneSelectedColor1, NavPaneSelectedColor2, 255, 255,
                             gmVertical, NavPaneBorderColor, TdxNavBarObjectStates());
    } else if (AState.Contains(osActive))
        face->DrawButton(ACanvas, column, nullptr, NavPaneHotColor1, NavPaneHotColor1, 255, 255, gmVertical,
                         NavPaneBorderColor, TdxNavBarObjectStates());
    // Entries with the image index -1 have no picture, and their column stays empty.
    if (AImages && AImageIndex >= 0 && AImageIndex < AImages->GetCount())
        AImages->Draw(ACanvas, ARect.left + indent, ARect.top + indent, AImageIndex, !AState.Contains(osDisabled));
    TRect text = ARect;
    // Text begins after the image column even when there is no image, so the captions line up.
    text.left += 2 * indent + imageWidth + v->GetMenuTextIndent();
    // A clear brush keeps the text from painting a box over the gradient behind it.
    ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->GetFont()->SetColor(AState.Contains(osDisabled) ? clGrayText : clMenuText);
    DrawText(ACanvas, ACaption, text, DT_VCENTER | DT_SINGLELINE);
}

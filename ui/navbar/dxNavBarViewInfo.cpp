/*
 * Works out where the parts of the navigation bar lie and which style values they are drawn with.
 * The bar's view info owns one view info for each group it shows, and each of those owns one for
 * each link it shows; CreateInfo rebuilds this tree and CalculateBounds then lays it out from top
 * to bottom. Scroll buttons come after the layout because they depend on the link rectangles, and
 * hit tests, hints and drag positions read the stored rectangles. Style values are looked up on
 * demand by pairing a style item with the default style for the same state. Text sizes follow from
 * those styles, so a changed font needs a new layout.
 */
#include "ui/navbar/dxNavBarViewInfo.h"

#include <algorithm>

#include "platform/win/Text.h"
#include "ui/navbar/dxNavBarGraphics.h"
#include "ui/navbar/dxNavBarPainter.h"

// The fallback works value by value. An item that assigns only a font supplies savFont, while
// savBackColor still comes from ADefault. A null item gives ADefault for everything.
TdxBaseNavBarStyle* dxNavBarResolveStyle(TdxNavBarStyleItem* AStyleItem, TdxBaseNavBarStyle* ADefault,
                                         TdxBarStyleAssignedValue AValue)
{
    if (AStyleItem && AStyleItem->GetStyle()->GetAssignedValues().Contains(AValue)) return AStyleItem->GetStyle();
    return ADefault;
}

// Left and top add no flag because DT_LEFT and DT_TOP are zero. For example, haRight with vaCenter
// gives DT_RIGHT | DT_VCENTER. DrawText honours DT_VCENTER and DT_BOTTOM only together with
// DT_SINGLELINE, which the caption and header getters add.
UINT dxNavBarAlignmentFlags(TdxBarStyleHAlignment AHAlignment, TdxBarStyleVAlignment AVAlignment)
{
    UINT flags = 0;
    if (AHAlignment == TdxBarStyleHAlignment::haCenter) flags |= DT_CENTER;
    if (AHAlignment == TdxBarStyleHAlignment::haRight) flags |= DT_RIGHT;
    if (AVAlignment == TdxBarStyleVAlignment::vaCenter) flags |= DT_VCENTER;
    if (AVAlignment == TdxBarStyleVAlignment::vaBottom) flags |= DT_BOTTOM;
    return flags;
}

namespace {
// The rectangle AText needs in AFont, laid out in R with AFlags.
TRect MeasureText(TFont* AFont, const String& AText, TRect R, UINT AFlags)
{
    TMeasureCanvas canvas(AFont);
    // DT_CALCRECT makes DrawText adjust the rectangle instead of drawing. With word wrap the width
    // passed in is the wrapping limit and the height grows; on a single line the right edge moves
    // to the end of the text, even past the one given. R is a copy, so the caller's rectangle
    // stays as it was.
    DrawText(canvas.GetHandle(), AText, &R, AFlags | DT_CALCRECT);
    return R;
}

void OffsetR(TRect& R, int dX, int dY)
{
    OffsetRect(&R, dX, dY);
}
}  // namespace

// ---- the bar's view info ------------------------------------------------------------------

TdxNavBarViewInfo::TdxNavBarViewInfo(TdxNavBarPainter* APainter)
    : FPainter(APainter), FNavBar(APainter->GetNavBar()), FHeaderFont(std::make_unique<TFont>())
{
}

// Second step of construction: the constructor stores the pointers and makes the header font but
// does not call CreateColors, so this has to run before anything relies on what that sets up.
void TdxNavBarViewInfo::Create()
{
    CreateColors();
}

TdxNavBarViewInfo::~TdxNavBarViewInfo() = default;

// The size getters fall back to 32 for large and 16 for small images, so the layout has usable
// sizes even when the bar has no image list.
int TdxNavBarViewInfo::GetLargeImageWidth() const
{
    return FNavBar->GetLargeImages() ? FNavBar->GetLargeImages()->GetWidth() : 32;
}

int TdxNavBarViewInfo::GetLargeImageHeight() const
{
    return FNavBar->GetLargeImages() ? FNavBar->GetLargeImages()->GetHeight() : 32;
}

int TdxNavBarViewInfo::GetSmallImageWidth() const
{
    return FNavBar->GetSmallImages() ? FNavBar->GetSmallImages()->GetWidth() : 16;
}

int TdxNavBarViewInfo::GetSmallImageHeight() const
{
    return FNavBar->GetSmallImages() ? FNavBar->GetSmallImages()->GetHeight() : 16;
}

// Zero or a negative setting on the bar selects the view's own default distance.
int TdxNavBarViewInfo::GetSpaceBetweenGroups()
{
    return FNavBar->GetSpaceBetweenGroups() > 0 ? FNavBar->GetSpaceBetweenGroups() : GetDefaultSpaceBetweenGroups();
}

// Returns null for a group that is not shown, such as an invisible one, or one that is not active
// while the bar hides its captions.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoByGroup(TdxNavBarGroup* AGroup) const
{
    for (auto& info : FGroups)
        if (info->GetGroup() == AGroup) return info.get();
    return nullptr;
}

// Null means that the link has no view info at present, for instance because its item is hidden or
// its group is collapsed.
TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoByLink(TdxNavBarItemLink* ALink) const
{
    for (auto& info : FGroups)
        if (TdxNavBarLinkViewInfo* link = info->GetLinkViewInfoByLink(ALink)) return link;
    return nullptr;
}

// Null covers two cases, no active group and an active group without a view info, so callers need
// only one test.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::ActiveGroupViewInfo() const
{
    TdxNavBarGroup* active = FNavBar->GetActiveGroup();
    return active ? GetGroupViewInfoByGroup(active) : nullptr;
}

// Here being expanded means being the active group; the group's own expanded flag is not
// consulted.
bool TdxNavBarViewInfo::IsGroupExpanded(TdxNavBarGroup* AGroup)
{
    return AGroup == FNavBar->GetActiveGroup();
}

void TdxNavBarViewInfo::ToggleGroup(TdxNavBarGroup* AGroup)
{
    if (IsGroupOpen(AGroup))
        CloseGroup(AGroup);
    else
        OpenGroup(AGroup);
}

// The painter chooses the concrete class and FGroups takes ownership of the result. The group is
// stored before its CreateInfo runs, so a lookup by group already finds it while its links are
// being made.
void TdxNavBarViewInfo::AddGroupViewInfo(TdxNavBarGroup* AGroup, bool ACaptionVisible, bool AItemsVisible)
{
    FGroups.emplace_back(FPainter->CreateGroupViewInfo(this, AGroup, ACaptionVisible, AItemsVisible));
    FGroups.back()->CreateInfo();
}

// Clearing the list destroys all group and link view infos, so pointers obtained earlier must not
// be kept across this call. Positions in FGroups need not match those in the bar: with groups A,
// hidden B and C, the list holds A at 0 and C at 1.
void TdxNavBarViewInfo::CreateInfo()
{
    FGroups.clear();
    if (FNavBar->GetShowGroupCaptions()) {
        TdxNavBarGroups* groups = FNavBar->GetGroups();
        for (int i = 0; i < groups->Count(); ++i)
            if (groups->Items(i)->GetVisible()) AddGroupViewInfo(groups->Items(i), true, true);
    } else if (TdxNavBarGroup* active = FNavBar->GetActiveGroup())
        AddGroupViewInfo(active, true, true);
}

// An empty rectangle contains no point, so hit tests on the scroll buttons miss until the buttons
// are placed again.
void TdxNavBarViewInfo::ClearRects()
{
    FTopScrollButtonRect = FBottomScrollButtonRect = FHintRect = TRect{};
}

// Stacks the groups with the same space above each. With a space of 10 and heights of 50 and 30,
// the first group spans 10 to 60 and the second 70 to 100. The scroll button rectangles are empty
// after this, so CalculateScrollButtonsBounds has to follow.
void TdxNavBarViewInfo::CalculateBounds()
{
    ClearRects();
    const int space = GetSpaceBetweenGroups();
    int y = space;
    for (auto& info : FGroups) {
        info->CalculateBounds(GetGroupHorizontalEdge(), y);
        // Continues from the bottom the group really got, because a caption image or an event
        // handler can change the height.
        y = info->Rect.bottom + space;
    }
}

// Walks the bar's groups rather than FGroups, so that the control of a group without a view info
// is dealt with too. Such a control gets the bar's full size and the same false flag that
// AdjustControlBounds uses for a control that is not shown.
void TdxNavBarViewInfo::AdjustControlsBounds()
{
    TdxNavBarGroups* groups = FNavBar->GetGroups();
    for (int i = 0; i < groups->Count(); ++i) {
        TdxNavBarGroup* group = groups->Items(i);
        if (TdxNavBarGroupViewInfo* info = GetGroupViewInfoByGroup(group))
            info->AdjustControlBounds();
        else if (group->GetControl())
            group->GetControl()->SetControlBounds(TRect{0, 0, FNavBar->GetWidth(), FNavBar->GetHeight()}, false);
    }
}

// The button is disabled when there is nothing to scroll back to: no active group, no links in it,
// or a top visible index of 0 or less. Hot tracking is tested against the rectangle stored by the
// last layout. GetTopScrollButtonRect relies on the disabled flag to hide the button.
TdxNavBarObjectStates TdxNavBarViewInfo::GetTopScrollButtonState()
{
    TdxNavBarObjectStates state;
    if (FNavBar->GetScrollButtonUpIsDown()) state += osPressed;
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    if (!active || active->LinkCount() == 0 || active->GetGroup()->GetTopVisibleLinkIndex() <= 0)
        state += osDisabled;
    if (PtInRect(&FTopScrollButtonRect, FNavBar->MousePos)) state += osHotTracked;
    return state;
}

// The button is disabled once the last link ends inside the group. With a group bottom of 200, a
// last link ending at 230 leaves it enabled; scrolled up by 40 that link ends at 190 and the
// button is disabled. It is also disabled when the last link is already the top visible one, which
// stops scrolling if a link is taller than the group.
TdxNavBarObjectStates TdxNavBarViewInfo::GetBottomScrollButtonState()
{
    TdxNavBarObjectStates state;
    if (FNavBar->GetScrollButtonDownIsDown()) state += osPressed;
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    // The tests must stay in this order: the null check guards the link count, and the count
    // guards the access to the last link.
    if (!active || active->LinkCount() == 0 ||
        active->Links(active->LinkCount() - 1)->Rect.bottom <= active->Rect.bottom ||
        active->GetGroup()->GetTopVisibleLinkIndex() >= active->LinkCount() - 1)
        state += osDisabled;
    if (PtInRect(&FBottomScrollButtonRect, FNavBar->MousePos)) state += osHotTracked;
    return state;
}

TRect TdxNavBarViewInfo::GetTopScrollButtonRect()
{
    // The disabled state includes having no active group view info, so past this line the pointer
    // used below is not null.
    if (GetTopScrollButtonState().Contains(osDisabled)) return TRect{};
    const TRect& items = ActiveGroupViewInfo()->ItemsRect;
    const int right = items.right - GetScrollButtonHorizontalEdge();
    const int top = items.top + GetScrollButtonVerticalEdge();
    // Anchored to the top right corner of the items area. With right 200, top 50, both edges 5 and
    // a 16 by 16 button, the result is 179, 55, 195, 71.
    return TRect{right - GetScrollButtonWidth(), top, right, top + GetScrollButtonHeight()};
}

// Mirrors GetTopScrollButtonRect from the bottom right corner: with an items bottom of 300, a
// vertical edge of 5 and a height of 16, the button spans 279 to 295.
TRect TdxNavBarViewInfo::GetBottomScrollButtonRect()
{
    if (GetBottomScrollButtonState().Contains(osDisabled)) return TRect{};
    const TRect& items = ActiveGroupViewInfo()->ItemsRect;
    const int right = items.right - GetScrollButtonHorizontalEdge();
    const int bottom = items.bottom - GetScrollButtonVerticalEdge();
    return TRect{right - GetScrollButtonWidth(), bottom - GetScrollButtonHeight(), right, bottom};
}

// Needs the final link positions, including the shift for scrolling, because the bottom button's
// state compares the last link with the group. Without an active group view info the rectangles
// are left as they are, empty if CalculateBounds has just run.
void TdxNavBarViewInfo::CalculateScrollButtonsBounds()
{
    if (!ActiveGroupViewInfo()) return;
    FTopScrollButtonRect = GetTopScrollButtonRect();
    FBottomScrollButtonRect = GetBottomScrollButtonRect();
}

// ---- hints ------------------------------------------------------------------------------

void TdxNavBarViewInfo::CalculateHint()
{
    FHintText.clear();
    FHintRect = TRect{};
    // The text has to be set before the rectangle, since GetHintRect measures FHintText and does
    // not fetch the text again.
    FHintText = GetHintText();
    FHintRect = GetHintRect();
}

// A group caption under the mouse takes precedence over a link. With neither, the text is empty.
String TdxNavBarViewInfo::GetHintText()
{
    if (TdxNavBarGroup* group = FNavBar->GetGroupAtCaptionPos(FNavBar->MousePos)) return GetGroupHintText(group);
    if (TdxNavBarItemLink* link = FNavBar->GetLinkAtSelectedPos(FNavBar->MousePos)) return GetLinkHintText(link);
    return String();
}

// Repeats the tests of GetHintText in the same order, so that text and rectangle belong to the
// same element. Change both together.
TRect TdxNavBarViewInfo::GetHintRect()
{
    if (TdxNavBarGroup* group = FNavBar->GetGroupAtCaptionPos(FNavBar->MousePos)) return GetGroupHintRect(group);
    if (TdxNavBarItemLink* link = FNavBar->GetLinkAtSelectedPos(FNavBar->MousePos)) return GetLinkHintRect(link);
    return TRect{};
}

namespace {
// A hint shows only its short part, before the first "|".
String ShortHint(const String& AHint)
{
    // "Open|Opens a file" gives "Open", a text without a bar is returned whole, and one that
    // begins with a bar gives an empty hint.
    const auto bar = AHint.find('|');
    return bar == String::npos ? AHint : AHint.substr(0, bar);
}
}  // namespace

// The handler may replace the text, and the part after the bar is cut off only afterwards, so a
// text set by the handler follows the same rule.
String TdxNavBarViewInfo::GetGroupHintText(TdxNavBarGroup* AGroup)
{
    String hint = AGroup->GetHint();
    if (FNavBar->OnGetGroupHint) FNavBar->OnGetGroupHint(FNavBar, AGroup, hint);
    return ShortHint(hint);
}

String TdxNavBarViewInfo::GetLinkHintText(TdxNavBarItemLink* ALink)
{
    // A link without an item starts from an empty text, which the handler can still fill.
    String hint = ALink->GetItem() ? ALink->GetItem()->GetHint() : String();
    if (FNavBar->OnGetLinkHint) FNavBar->OnGetLinkHint(FNavBar, ALink, hint);
    return ShortHint(hint);
}

// Wraps the text at the client width, and DT_NOPREFIX keeps an ampersand as a plain character. The
// result starts at 0, 0 and is 6 pixels larger each way than the text, so a text of 80 by 13 gives
// 86 by 19.
TRect TdxNavBarViewInfo::MeasureHint(const String& AText)
{
    TRect r = MeasureText(GetHintFont(), AText, TRect{0, 0, FNavBar->GetClientWidth(), 0},
                          DT_WORDBREAK | DT_NOPREFIX);
    r.right += 6;
    r.bottom += 6;
    return r;
}

TRect TdxNavBarViewInfo::GetGroupHintRect(TdxNavBarGroup* AGroup)
{
    TRect r = MeasureHint(FHintText);
    // The handler sees the rectangle while it still starts at the origin; whatever it sets is then
    // moved to the mouse position in screen coordinates. With the mouse at 300, 400 on the screen,
    // a hint of 86 by 19 ends up at 320, 400, 406, 419.
    if (FNavBar->OnCalcGroupHintRect) FNavBar->OnCalcGroupHintRect(FNavBar, AGroup, this, r);
    const TPoint screen = FNavBar->ClientToScreen(FNavBar->MousePos);
    OffsetR(r, screen.x + 20, screen.y);
    return r;
}

// Follows the same steps as GetGroupHintRect, with the handler for links in place of the one for
// groups.
TRect TdxNavBarViewInfo::GetLinkHintRect(TdxNavBarItemLink* ALink)
{
    TRect r = MeasureHint(FHintText);
    if (FNavBar->OnCalcLinkHintRect) FNavBar->OnCalcLinkHintRect(FNavBar, ALink, this, r);
    const TPoint screen = FNavBar->ClientToScreen(FNavBar->MousePos);
    OffsetR(r, screen.x + 20, screen.y);
    return r;
}

// ---- hit tests ---------------------------------------------------------------------------

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtCaptionPos(TPoint P)
{
    // PtInRect leaves out the right and bottom edges, so adjoining rectangles never share a point.
    // A caption that is not visible has zero height and cannot be hit.
    for (auto& info : FGroups)
        if (PtInRect(&info->CaptionRect, P)) return info.get();
    return nullptr;
}

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtItemsPos(TPoint P)
{
    // A group's Rect includes its caption, so the caption has to be excluded for the point to
    // count as being on the items.
    for (auto& info : FGroups)
        if (PtInRect(&info->Rect, P) && !PtInRect(&info->CaptionRect, P)) return info.get();
    return nullptr;
}

// Tests the whole link rectangle, including empty space beside the text;
// GetLinkViewInfoAtSelectedPos is the stricter test.
TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoByPos(TPoint P)
{
    TdxNavBarGroupViewInfo* group = GetGroupViewInfoAtItemsPos(P);
    if (!group) return nullptr;
    for (int i = 0; i < group->LinkCount(); ++i)
        if (PtInRect(&group->Links(i)->Rect, P)) return group->Links(i);
    return nullptr;
}

TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoAtSelectedPos(TPoint P)
{
    // The scroll buttons lie over the items area, so a point on one of them must not reach the
    // link underneath.
    if (PtInRect(&FBottomScrollButtonRect, P) || PtInRect(&FTopScrollButtonRect, P)) return nullptr;
    TdxNavBarGroupViewInfo* group = GetGroupViewInfoAtItemsPos(P);
    if (!group) return nullptr;
    const bool smallImages = group->LinksUseSmallImages();
    for (int i = 0; i < group->LinkCount(); ++i) {
        TdxNavBarLinkViewInfo* link = group->Links(i);
        if (HitTestsWholeLink()) {
            if (PtInRect(&link->Rect, P)) return link;
            continue;
        }
        // Works on a copy that is stretched up to the image, which closes the gap between image
        // and text. With small images, an image ending at 20 and a caption starting at 24, the
        // points from 20 to 23 count as the link too. With large images the gap lies below the
        // image and is closed upwards.
        TRect caption = link->CaptionRect;
        if (smallImages)
            caption.left = link->ImageRect.right;
        else
            caption.top = link->ImageRect.bottom;
        if (PtInRect(&link->ImageRect, P) || PtInRect(&caption, P)) return link;
    }
    return nullptr;
}

// Finds the two links a dragged link would go between and returns the index to insert at. The
// result is -1 when P is in no group, and then the group is null too. Either neighbour may be
// null: at the ends of the list, and both in a group without links.
int TdxNavBarViewInfo::GetLinksAtDragPosition(TPoint P, TdxNavBarGroupViewInfo*& AGroupViewInfo,
                                              TdxNavBarLinkViewInfo*& ALinkBefore,
                                              TdxNavBarLinkViewInfo*& ALinkAfter)
{
    AGroupViewInfo = nullptr;
    ALinkBefore = ALinkAfter = nullptr;
    TdxNavBarGroupViewInfo* group = GetGroupViewInfoAtItemsPos(P);
    if (!group) {
        group = GetGroupViewInfoAtCaptionPos(P);
        if (!group) return -1;
        // A drop on a caption goes to the front of that group, before its first shown link if it
        // has one.
        AGroupViewInfo = group;
        if (group->LinkCount() > 0) ALinkAfter = group->Links(0);
        return 0;
    }
    AGroupViewInfo = group;
    if (group->IsIconView()) return GetLinksAtDragPositionIconView(P, group, ALinkBefore, ALinkAfter);
    const int count = group->LinkCount();
    int under = -1;
    for (int i = 0; i < count; ++i)
        if (PtInRect(&group->Links(i)->Rect, P)) {
            under = i;
            break;
        }
    if (under >= 0) {
        const TRect& r = group->Links(under)->Rect;
        // The middle of the link decides. For a link with top 100 and height 40, a y of 110 drops
        // before it and a y of 120 drops after it.
        if (P.y < r.top + r.Height() / 2) {
            ALinkBefore = under > 0 ? group->Links(under - 1) : nullptr;
            ALinkAfter = group->Links(under);
        } else {
            ALinkBefore = group->Links(under);
            ALinkAfter = under + 1 < count ? group->Links(under + 1) : nullptr;
        }
    } else if (count > 0) {
        // The point is on the items area but on no link, so it goes before the first link if it is
        // above it and otherwise after the last one.
        if (P.y < group->Links(0)->Rect.top)
            ALinkAfter = group->Links(0);
        else
            ALinkBefore = group->Links(count - 1);
    }
    // Uses the link's own index, not its place among the view infos, since hidden links have no
    // view info: with links A, hidden B and C, C is second here but third in the group. After the
    // last shown link the result is the full link count, which puts the new link behind hidden
    // ones as well.
    if (ALinkBefore && ALinkAfter) return ALinkAfter->GetLink()->GetIndex();
    if (ALinkBefore) return group->GetGroup()->LinkCount();
    return 0;
}

// The counterpart of GetLinksAtDragPosition for links set out in rows, so the left and right
// halves of a link decide instead of the upper and lower ones. It returns the same kind of index
// and sets both neighbours itself.
int TdxNavBarViewInfo::GetLinksAtDragPositionIconView(TPoint P, TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                      TdxNavBarLinkViewInfo*& ALinkBefore,
                                                      TdxNavBarLinkViewInfo*& ALinkAfter)
{
    ALinkBefore = ALinkAfter = nullptr;
    if (!AGroupViewInfo) return -1;
    const int count = AGroupViewInfo->LinkCount();
    int under = -1;
    for (int i = 0; i < count; ++i)
        if (PtInRect(&AGroupViewInfo->Links(i)->Rect, P)) {
            under = i;
            break;
        }
    // The two helpers set both neighbours at once, so a later call fully replaces the choice of an
    // earlier one. The loop further down depends on this.
    auto before = [&](int AIndex) {
        ALinkBefore = AIndex > 0 ? AGroupViewInfo->Links(AIndex - 1) : nullptr;
        ALinkAfter = AGroupViewInfo->Links(AIndex);
    };
    auto after = [&](int AIndex) {
        ALinkBefore = AGroupViewInfo->Links(AIndex);
        ALinkAfter = AIndex + 1 < count ? AGroupViewInfo->Links(AIndex + 1) : nullptr;
    };
    if (under >= 0) {
        const TRect& r = AGroupViewInfo->Links(under)->Rect;
        if (P.x < r.left + r.Width() / 2)
            before(under);
        else
            after(under);
    } else if (count > 0) {
        // Off the links, a point above the first link goes to the front, and one lower than the
        // top of the last link goes to the end. Only points beside earlier rows reach the loop.
        if (P.y < AGroupViewInfo->Links(0)->Rect.top)
            before(0);
        else if (P.y > AGroupViewInfo->Links(count - 1)->Rect.top)
            after(count - 1);
        else
            for (int i = 0; i < count; ++i) {
                // Each link whose row contains P.y overwrites the choice, so the last one in the
                // row decides. For a point in the gap between links 0 and 1, link 0 gives "after
                // 0" and link 1 gives "before 1", which name the same two neighbours. A point to
                // the right of the whole row ends up after its last link.
                const TRect& r = AGroupViewInfo->Links(i)->Rect;
                if (P.y > r.top && P.y < r.bottom) {
                    if (P.x > r.right)
                        after(i);
                    else if (P.x < r.right)
                        before(i);
                }
            }
    }
    // The index is formed as in GetLinksAtDragPosition: the following link's own index, the full
    // link count at the end, or 0 at the front.
    if (ALinkBefore && ALinkAfter) return ALinkAfter->GetLink()->GetIndex();
    if (ALinkBefore) return AGroupViewInfo->GetGroup()->LinkCount();
    return 0;
}

// ---- style values of the bar ----------------------------------------------------------------

TdxBaseNavBarStyle* TdxNavBarViewInfo::DefaultStyle(int AIndex) const
{
    return FNavBar->GetDefaultStyles()->GetStyle(AIndex);
}

namespace {
using DS = TdxNavBarDefaultStyles;
using BS = TdxCustomNavBar;
}  // namespace

// The five values of a surface (two colours, their opacities, the gradient),
// each read from the element's styles.
#define DX_NAVBAR_SURFACE_VALUES(Class, Prefix, Styles)                                               \
    TColor Class::Get##Prefix##BackColor() { return Styles.Value<savBackColor>(); }                   \
    TColor Class::Get##Prefix##BackColor2() { return Styles.Value<savBackColor2>(); }                 \
    BYTE Class::Get##Prefix##AlphaBlending() { return Styles.Value<savAlphaBlending>(); }             \
    BYTE Class::Get##Prefix##AlphaBlending2() { return Styles.Value<savAlphaBlending2>(); }           \
    TdxBarStyleGradientMode Class::Get##Prefix##GradientMode() { return Styles.Value<savGradientMode>(); }

// Pairs the bar's style item for an element with the default that fills in whatever the item does
// not assign. The scroll button pairs depend on the mouse and the pressed state at the time of the
// call, so the same getter can return another value once the mouse has moved.
TdxNavBarElementStyles TdxNavBarViewInfo::ElementStyles(TdxNavBarElement AElement)
{
    switch (AElement) {
    case TdxNavBarElement::Background: return {BarStyle(BS::sBackground), DefaultStyle(DS::Background)};
    case TdxNavBarElement::BottomScrollButton:
        return {GetBottomScrollButtonStyleItem(), GetBottomScrollButtonDefaultStyle()};
    case TdxNavBarElement::TopScrollButton: return {GetTopScrollButtonStyleItem(), GetTopScrollButtonDefaultStyle()};
    case TdxNavBarElement::Hint: return {BarStyle(BS::sHint), DefaultStyle(DS::Hint)};
    case TdxNavBarElement::DropTargetLink: return {BarStyle(BS::sDropTargetLink), DefaultStyle(DS::DropTargetLink)};
    case TdxNavBarElement::DropTargetGroup: return {BarStyle(BS::sDropTargetGroup), DefaultStyle(DS::DropTargetGroup)};
    case TdxNavBarElement::PaneHeader:
        return {BarStyle(BS::sNavigationPaneHeader), DefaultStyle(DS::NavigationPaneHeader)};
    // The overflow panel has no style item: it looks like a group header.
    case TdxNavBarElement::OverflowPanel: return {nullptr, DefaultStyle(DS::GroupHeader)};
    }
    // Reached only for a value outside the cases above; it gives the background default, so the
    // result is always a usable pair.
    return {nullptr, DefaultStyle(DS::Background)};
}

// The pair is built anew for each getter and resolved for that one flag. GetHintImage may
// therefore read the style item while GetHintFont reads the default style.
#define DX_NAVBAR_VALUE(Type, Name, Element, Flag) \
    Type TdxNavBarViewInfo::Name() { return ElementStyles(TdxNavBarElement::Element).Value<Flag>(); }

// A search for the getter names will not find them, as they are pasted together from the prefix.
// This line defines GetBgBackColor, GetBgBackColor2, GetBgAlphaBlending, GetBgAlphaBlending2 and
// GetBgGradientMode.
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, Bg, ElementStyles(TdxNavBarElement::Background))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, BottomScrollButton, ElementStyles(TdxNavBarElement::BottomScrollButton))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, TopScrollButton, ElementStyles(TdxNavBarElement::TopScrollButton))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, Hint, ElementStyles(TdxNavBarElement::Hint))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, DropTargetGroup, ElementStyles(TdxNavBarElement::DropTargetGroup))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, PaneHeader, ElementStyles(TdxNavBarElement::PaneHeader))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarViewInfo, OverflowPanel, ElementStyles(TdxNavBarElement::OverflowPanel))
DX_NAVBAR_VALUE(TPicture*, GetBgImage, Background, savImage)
DX_NAVBAR_VALUE(TPicture*, GetBottomScrollButtonImage, BottomScrollButton, savImage)
DX_NAVBAR_VALUE(TPicture*, GetTopScrollButtonImage, TopScrollButton, savImage)
DX_NAVBAR_VALUE(TPicture*, GetHintImage, Hint, savImage)
DX_NAVBAR_VALUE(TFont*, GetHintFont, Hint, savFont)
DX_NAVBAR_VALUE(TColor, GetDropTargetLinkColor, DropTargetLink, savBackColor)
DX_NAVBAR_VALUE(TPicture*, GetPaneHeaderImage, PaneHeader, savImage)
DX_NAVBAR_VALUE(TdxBarStyleHAlignment, GetPaneHeaderHAlignment, PaneHeader, savHAlignment)
DX_NAVBAR_VALUE(TdxBarStyleVAlignment, GetPaneHeaderVAlignment, PaneHeader, savVAlignment)
DX_NAVBAR_VALUE(TPicture*, GetOverflowPanelImage, OverflowPanel, savImage)
DX_NAVBAR_VALUE(TFont*, GetOverflowPanelFont, OverflowPanel, savFont)

#undef DX_NAVBAR_VALUE

TFont* TdxNavBarViewInfo::GetPaneHeaderFont()
{
    // The font is copied into one the view info owns, so the caller gets neither the style's font
    // nor ownership. The next call refills the same object, which discards changes made to it in
    // between.
    FHeaderFont->Assign(ElementStyles(TdxNavBarElement::PaneHeader).Value<savFont>());
    return FHeaderFont.get();
}

// Goes through GetPaneHeaderFont and so refills the shared header font as a side effect.
TColor TdxNavBarViewInfo::GetPaneHeaderFontColor()
{
    return GetPaneHeaderFont()->GetColor();
}

// DT_SINGLELINE is needed for the vertical alignment to take effect, and DT_END_ELLIPSIS shortens
// a text that is too wide.
UINT TdxNavBarViewInfo::GetPaneHeaderDrawFlags()
{
    return dxNavBarAlignmentFlags(GetPaneHeaderHAlignment(), GetPaneHeaderVAlignment()) | DT_SINGLELINE |
           DT_END_ELLIPSIS;
}

TColor TdxNavBarViewInfo::GetOverflowPanelFontColor()
{
    return GetOverflowPanelFont()->GetColor();
}

// Pressed wins over hot-tracked. GetBottomScrollButtonDefaultStyle must test the same conditions
// in the same order, or the item and the default would describe different states.
TdxNavBarStyleItem* TdxNavBarViewInfo::GetBottomScrollButtonStyleItem()
{
    if (FNavBar->GetScrollButtonDownIsDown()) return BarStyle(BS::sButtonPressed);
    if (PtInRect(&FBottomScrollButtonRect, FNavBar->MousePos)) return BarStyle(BS::sButtonHotTracked);
    return BarStyle(BS::sButton);
}

TdxBaseNavBarStyle* TdxNavBarViewInfo::GetBottomScrollButtonDefaultStyle()
{
    if (FNavBar->GetScrollButtonDownIsDown()) return DefaultStyle(DS::ButtonPressed);
    if (PtInRect(&FBottomScrollButtonRect, FNavBar->MousePos)) return DefaultStyle(DS::ButtonHotTracked);
    return DefaultStyle(DS::Button);
}

// Same order of tests as for the bottom button, with the up button's pressed flag and the top
// rectangle; GetTopScrollButtonDefaultStyle has to match it.
TdxNavBarStyleItem* TdxNavBarViewInfo::GetTopScrollButtonStyleItem()
{
    if (FNavBar->GetScrollButtonUpIsDown()) return BarStyle(BS::sButtonPressed);
    if (PtInRect(&FTopScrollButtonRect, FNavBar->MousePos)) return BarStyle(BS::sButtonHotTracked);
    return BarStyle(BS::sButton);
}

TdxBaseNavBarStyle* TdxNavBarViewInfo::GetTopScrollButtonDefaultStyle()
{
    if (FNavBar->GetScrollButtonUpIsDown()) return DefaultStyle(DS::ButtonPressed);
    if (PtInRect(&FTopScrollButtonRect, FNavBar->MousePos)) return DefaultStyle(DS::ButtonHotTracked);
    return DefaultStyle(DS::Button);
}

// ---- default styles ---------------------------------------------------------------------

void dxNavBarResetStyle(TdxBaseNavBarStyle* AStyle, TColor AColor1, TColor AColor2)
{
    // The reset has to come first, because it would wipe out colours set before it.
    AStyle->ResetToDefaults();
    AStyle->SetBackColor(AColor1);
    AStyle->SetBackColor2(AColor2);
}

// Leaves the back colours at their reset values and sets only the text colour and the centring.
void dxNavBarResetItemStyle(TdxBaseNavBarStyle* AStyle, TColor AFontColor)
{
    AStyle->ResetToDefaults();
    AStyle->GetFont()->SetColor(AFontColor);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void dxNavBarDeriveStyle(TdxBaseNavBarStyle* AStyle, TdxBaseNavBarStyle* ASource, TColor AFontColor)
{
    // Copying brings the source's font along, so the new colour has to be set afterwards.
    AStyle->Assign(ASource);
    AStyle->GetFont()->SetColor(AFontColor);
}

// Fills one default style by its index; an unknown index leaves AStyle untouched. Several cases
// copy another default, so the order of the calls matters: Button before its pressed and
// hot-tracked forms, Item before its variants, and GroupHeader before GroupHeaderActive, which in
// turn comes before its own variants.
void TdxNavBarViewInfo::AssignDefaultStyle(int AIndex, TdxBaseNavBarStyle* AStyle)
{
    switch (AIndex) {
    case DS::Background: AssignDefaultBackgroundStyle(AStyle); break;
    case DS::Button: AssignDefaultButtonStyle(AStyle); break;
    case DS::ButtonPressed: AssignDefaultButtonPressedStyle(AStyle); break;
    case DS::ButtonHotTracked: AssignDefaultButtonHotTrackedStyle(AStyle); break;
    case DS::GroupBackground: AssignDefaultGroupBackgroundStyle(AStyle); break;
    case DS::GroupControl: AssignDefaultGroupControlStyle(AStyle); break;
    case DS::GroupHeader: AssignDefaultGroupHeaderStyle(AStyle); break;
    case DS::GroupHeaderActive: AssignDefaultGroupHeaderActiveStyle(AStyle); break;
    case DS::GroupHeaderActiveHotTracked: AssignDefaultGroupHeaderActiveHotTrackedStyle(AStyle); break;
    case DS::GroupHeaderActivePressed: AssignDefaultGroupHeaderActivePressedStyle(AStyle); break;
    case DS::GroupHeaderHotTracked: AssignDefaultGroupHeaderHotTrackedStyle(AStyle); break;
    case DS::GroupHeaderPressed: AssignDefaultGroupHeaderPressedStyle(AStyle); break;
    case DS::Hint: AssignDefaultHintStyle(AStyle); break;
    case DS::Item: AssignDefaultItemStyle(AStyle); break;
    case DS::ItemDisabled: AssignDefaultItemDisabledStyle(AStyle); break;
    case DS::ItemHotTracked: AssignDefaultItemHotTrackedStyle(AStyle); break;
    case DS::ItemPressed: AssignDefaultItemPressedStyle(AStyle); break;
    case DS::DropTargetGroup: AssignDefaultDropTargetGroupStyle(AStyle); break;
    case DS::DropTargetLink: AssignDefaultDropTargetLinkStyle(AStyle); break;
    case DS::NavigationPaneHeader: AssignDefaultNavigationPaneHeaderStyle(AStyle); break;
    default: break;
    }
}

void TdxNavBarViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clAppWorkSpace, clAppWorkSpace);
}

void TdxNavBarViewInfo::AssignDefaultButtonStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
}

// Copies the Button default as it stands at this moment, so the pressed look equals the normal one
// unless a view sets it apart.
void TdxNavBarViewInfo::AssignDefaultButtonPressedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::Button));
}

void TdxNavBarViewInfo::AssignDefaultButtonHotTrackedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::Button));
}

// clNone marks the control as having no colours of its own, and ControlUsesBackground then sends
// its getters to the group background.
void TdxNavBarViewInfo::AssignDefaultGroupControlStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clAppWorkSpace, clAppWorkSpace);
}

// Headers that are active, pressed or hot-tracked are copied from this style directly or through
// the active one, so a change here spreads to them.
void TdxNavBarViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
    AStyle->GetFont()->SetColor(clBtnText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::GroupHeader));
}

// Copies the active header, not the plain one, so a view that changes only GroupHeaderActive
// carries its pressed and hot-tracked forms along.
void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveHotTrackedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::GroupHeaderActive));
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActivePressedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::GroupHeaderActive));
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderHotTrackedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::GroupHeader));
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderPressedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::GroupHeader));
}

void TdxNavBarViewInfo::AssignDefaultHintStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clInfoBk, clInfoBk);
    AStyle->GetFont()->SetColor(clInfoText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clBtnHighlight);
}

// Differs from the Item default only in the text colour.
void TdxNavBarViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarDeriveStyle(AStyle, DefaultStyle(DS::Item), clBtnText);
}

void TdxNavBarViewInfo::AssignDefaultItemHotTrackedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::Item));
}

void TdxNavBarViewInfo::AssignDefaultItemPressedStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(DS::Item));
}

// Both colours and both opacities are equal, so the surface is even whatever the gradient mode.
// The opacities are set after the reset inside dxNavBarResetStyle, which would otherwise undo
// them.
void TdxNavBarViewInfo::AssignDefaultDropTargetGroupStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clHighlight, clHighlight);
    AStyle->SetAlphaBlending(60);
    AStyle->SetAlphaBlending2(60);
}

// Only the first back colour is set, because GetDropTargetLinkColor reads that one value.
void TdxNavBarViewInfo::AssignDefaultDropTargetLinkStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->ResetToDefaults();
    AStyle->SetBackColor(clBlack);
}

void TdxNavBarViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->ResetToDefaults();
}

// ---- group view infos --------------------------------------------------------------------

TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                               bool ACaptionVisible, bool AItemsVisible)
    : FViewInfo(AViewInfo),
      FGroup(AGroup),
      FCaptionVisible(ACaptionVisible),
      FItemsVisible(AItemsVisible),
      FCaptionFont(std::make_unique<TFont>())
{
}

TdxNavBarGroupViewInfo::~TdxNavBarGroupViewInfo() = default;

// Searches only the links that have a view info; hidden ones, and all links of a collapsed group,
// give null.
TdxNavBarLinkViewInfo* TdxNavBarGroupViewInfo::GetLinkViewInfoByLink(TdxNavBarItemLink* ALink) const
{
    for (auto& link : FLinks)
        if (link->GetLink() == ALink) return link.get();
    return nullptr;
}

// The result counts view infos and may differ from the link's index in the group when hidden links
// come before it. A link of another group gives -1.
int TdxNavBarGroupViewInfo::IndexOfLinkViewInfo(const TdxNavBarLinkViewInfo* ALink) const
{
    for (int i = 0; i < LinkCount(); ++i)
        if (FLinks[i].get() == ALink) return i;
    return -1;
}

// The bar's setting and the flag given at creation can both hide the caption. The group's own
// ShowCaption counts only in a view that allows hidden captions; in other views the caption stays
// even if ShowCaption is false.
bool TdxNavBarGroupViewInfo::IsCaptionVisible()
{
    return FCaptionVisible && GetNavBar()->GetShowGroupCaptions() &&
           (FGroup->GetShowCaption() || !FViewInfo->AllowsHiddenGroupCaptions());
}

// A view that does not allow large images forces small ones, whatever the group asks for.
// LinksUseSmallImages applies the same rule to the links.
bool TdxNavBarGroupViewInfo::UseSmallImages()
{
    return !FViewInfo->AllowsLargeGroupImages() || FGroup->GetUseSmallImages();
}

bool TdxNavBarGroupViewInfo::LinksUseSmallImages()
{
    return !FViewInfo->AllowsLargeLinkImages() || FGroup->GetLinksUseSmallImages();
}

bool TdxNavBarGroupViewInfo::AreLinksVisible()
{
    return FItemsVisible && FViewInfo->IsGroupExpanded(FGroup);
}

bool TdxNavBarGroupViewInfo::IsIconView()
{
    return FViewInfo->AllowsIconView() && FGroup->GetShowAsIconView();
}

// A non-null result means that the control takes the place of the links: CreateInfo then makes no
// link view infos, and CalculateBounds takes the height from the control.
TdxNavBarGroupControl* TdxNavBarGroupViewInfo::ShownControl()
{
    return FGroup->GetShowControl() ? FGroup->GetControl() : nullptr;
}

// Shrinks the items area by the border on all sides, then moves the top back up to a visible
// caption. With items 0, 20, 200, 220 and a border of 1, the result is 1, 20, 199, 219.
TRect TdxNavBarGroupViewInfo::GetControlRect()
{
    TRect r = ItemsRect;
    InflateRect(&r, -FViewInfo->GetGroupBorderOffset(), -FViewInfo->GetGroupBorderOffset());
    if (IsCaptionVisible()) r.top = CaptionRect.bottom;
    return r;
}

// A control that is not shown is still given bounds, the caption's rectangle, together with the
// false flag, so it does not keep its old place in the items area.
void TdxNavBarGroupViewInfo::AdjustControlBounds()
{
    TdxNavBarGroupControl* control = FGroup->GetControl();
    if (!control) return;
    if (AreLinksVisible() && FGroup->GetShowControl())
        control->SetControlBounds(GetControlRect(), true);
    else
        control->SetControlBounds(CaptionRect, false);
}

// Flags can be combined, and the getters that use them choose by priority. Active and special both
// need the group to be the bar's active one and the view to support the flag; special also needs
// the bar's own setting.
TdxNavBarObjectStates TdxNavBarGroupViewInfo::State()
{
    TdxCustomNavBar* bar = GetNavBar();
    TdxNavBarObjectStates state;
    if (bar->GetPressedGroup() == FGroup) state += osPressed;
    if (bar->GetHotTrackedGroup() == FGroup) state += osHotTracked;
    if (FGroup->GetExpanded()) state += osExpanded;
    const bool active = bar->GetActiveGroup() == FGroup;
    if (active && FViewInfo->AllowsActiveGroup()) state += osActive;
    if (active && FViewInfo->AllowsSpecialGroup() && bar->GetShowSpecialGroup()) state += osSpecial;
    return state;
}

void TdxNavBarGroupViewInfo::AddLinkViewInfo(TdxNavBarItemLink* ALink)
{
    FLinks.emplace_back(GetPainter()->CreateLinkViewInfo(this, ALink, true, true));
}

// Makes view infos only for links that have a visible item, and the link view info counts on this
// when it uses FItem without a null test. For a collapsed group or one that shows its control the
// list stays empty, which also disables the scroll buttons.
void TdxNavBarGroupViewInfo::CreateInfo()
{
    FLinks.clear();
    if (!AreLinksVisible() || ShownControl()) return;
    for (int i = 0; i < FGroup->LinkCount(); ++i) {
        TdxNavBarItemLink* link = FGroup->Links(i);
        if (link->GetItem() && link->GetItem()->GetVisible()) AddLinkViewInfo(link);
    }
}

// The font is the one for the group's present state, so a pressed or hot-tracked style with a
// larger font gives another height at the next layout.
int TdxNavBarGroupViewInfo::GetCaptionHeight()
{
    return FViewInfo->GetGroupCaptionHeightAddon() + GetFontTextHeight(GetCaptionFont());
}

UINT TdxNavBarGroupViewInfo::GetCaptionDrawFlags()
{
    return dxNavBarAlignmentFlags(GetCaptionHAlignment(), GetCaptionVAlignment()) | DT_SINGLELINE |
           DT_END_ELLIPSIS;
}

// Height, width, index and list are all chosen by UseSmallImages, so they always describe the same
// set of images.
int TdxNavBarGroupViewInfo::GetImageHeight()
{
    return UseSmallImages() ? FViewInfo->GetSmallImageHeight() : FViewInfo->GetLargeImageHeight();
}

int TdxNavBarGroupViewInfo::GetImageWidth()
{
    return UseSmallImages() ? FViewInfo->GetSmallImageWidth() : FViewInfo->GetLargeImageWidth();
}

int TdxNavBarGroupViewInfo::GetImageIndex()
{
    return UseSmallImages() ? FGroup->GetSmallImageIndex() : FGroup->GetLargeImageIndex();
}

TCustomImageList* TdxNavBarGroupViewInfo::GetImageList()
{
    return UseSmallImages() ? GetNavBar()->GetSmallImages() : GetNavBar()->GetLargeImages();
}

// Lays out the caption first, then the items below it, and finally the group's outer rectangle. X
// is the margin on both sides: with a client width of 200 and an X of 8, the group spans 8 to 192.
// The steps build on each other, since the image can move or enlarge the caption and all that
// follows is measured from the caption's final place.
void TdxNavBarGroupViewInfo::CalculateBounds(int X, int Y)
{
    const int width = GetNavBar()->GetClientWidth();
    const int captionHeight = GetCaptionHeight();
    CaptionRect = TRect{X, Y, width - X, Y};
    FCaptionShrunk = false;
    // In such views the captions of the active group and of the one right after it give up space
    // at the right for a scroll button. With a caption height of 20, the right edge goes from 192
    // to 170. FCaptionShrunk records this so that the group's own width can be restored below.
    if (FViewInfo->HasScrollButtonsInCaptions()) {
        TdxNavBarGroupViewInfo* active = FViewInfo->ActiveGroupViewInfo();
        bool besideActive = active == this;
        for (int i = 0; i + 1 < FViewInfo->GroupCount(); ++i)
            if (FViewInfo->Groups(i) == active && FViewInfo->Groups(i + 1) == this) besideActive = true;
        if (besideActive) {
            CaptionRect.right -= captionHeight + 2;
            FCaptionShrunk = true;
        }
    }
    if (IsCaptionVisible()) {
        CaptionRect.bottom = Y + captionHeight;
        CaptionTextRect = CaptionRect;
        InflateRect(&CaptionTextRect, -2, -1);
        // Has to run before the sign is placed, because it may change CaptionRect, in which the
        // sign is centred, and it also sets the left edge of the text.
        if (FViewInfo->AllowsGroupCaptionImage()) PlaceCaptionImage();
        if (FViewInfo->AllowsGroupCaptionSign()) {
            const int size = FViewInfo->GetGroupCaptionSignSize();
            // The vertical margin is used at the right as well. For a caption 20 high ending at
            // 192 and a sign of 10, the margin is 5, the sign spans 177 to 187, and the text ends
            // at 172.
            const int margin = (CaptionRect.Height() - size) / 2;
            CaptionSignRect = TRect{CaptionRect.right - margin - size, CaptionRect.top + margin + 1,
                                    CaptionRect.right - margin, CaptionRect.top + margin + 1 + size};
            CaptionTextRect.right = CaptionSignRect.left - margin;
        } else
            CaptionSignRect = TRect{};
    } else
        CaptionRect.bottom = CaptionRect.top;

    Rect.left = CaptionRect.left;
    Rect.top = CaptionRect.top;
    // The height has three sources: nothing but the caption for a collapsed group, the control's
    // original height plus a border above and below, or the links with a margin at each end. A
    // group without links still gets both margins.
    if (!AreLinksVisible())
        Rect.bottom = CaptionRect.bottom;
    else if (TdxNavBarGroupControl* control = ShownControl())
        Rect.bottom = CaptionRect.bottom + control->GetOriginalHeight() + 2 * FViewInfo->GetGroupBorderOffset();
    else
        Rect.bottom = LayOutLinks(X) + FViewInfo->GetGroupLinksMargin();

    // The handler is given the height below the caption and may change it. With a group of 120 and
    // a caption of 20 it receives 100; if it sets 150, the group becomes 170 high. The links are
    // already placed and do not move.
    if (FGroup->GetExpanded() && GetNavBar()->OnCalcGroupClientHeight) {
        int height = Rect.Height() - CaptionRect.Height();
        GetNavBar()->OnCalcGroupClientHeight(GetNavBar(), this, height);
        Rect.bottom = Rect.top + CaptionRect.Height() + height;
    }
    // Gives back the width taken from the caption, so the items area below it keeps the full
    // width.
    Rect.right = CaptionRect.right + (FCaptionShrunk ? captionHeight + 2 : 0);
    ItemsRect = TRect{CaptionRect.left, CaptionRect.bottom, Rect.right, Rect.bottom};
}

// The image starts on the caption's bottom edge and is then adjusted in one of three ways: the
// caption grows around it, the caption moves down and the image rises above it, or the image is
// centred.
void TdxNavBarGroupViewInfo::PlaceCaptionImage()
{
    const int addon = FViewInfo->GetGroupCaptionHeightAddon();
    const int imageWidth = GetImageWidth(), imageHeight = GetImageHeight();
    CaptionImageRect.left = CaptionRect.left + FViewInfo->GetGroupCaptionImageIndent();
    CaptionImageRect.right = CaptionImageRect.left + imageWidth;
    CaptionImageRect.bottom = CaptionRect.bottom;
    CaptionImageRect.top = CaptionImageRect.bottom - imageHeight;
    auto centre = [&] {
        // Both halves are rounded down separately. A caption of 20 and an image of 16 give 10 - 8,
        // so the image moves up by 2.
        OffsetR(CaptionImageRect, 0, -(CaptionRect.Height() / 2 - imageHeight / 2));
    };
    if (FViewInfo->FitsGroupCaptionToImage()) {
        // Positive when the image and a margin above and below do not fit. With a caption from 0
        // to 20, an image of 32 and an addon of 4, the image top is -12 and the overshoot is 20.
        // The caption then ends at 40 and the image spans 4 to 36.
        const int overshoot = CaptionRect.top - (CaptionImageRect.top - 2 * addon);
        if (overshoot > 0) {
            CaptionRect.bottom += overshoot;
            CaptionTextRect.bottom += overshoot;
            OffsetR(CaptionImageRect, 0, CaptionRect.top + addon - CaptionImageRect.top);
        } else
            centre();
    } else if (CaptionImageRect.top < CaptionRect.top) {
        // The caption keeps its height and moves down with its text and image. A caption from 0 to
        // 20 with an image of 32 moves by 12: it then spans 12 to 32 and the image 0 to 32. The
        // group's Rect is taken from the moved caption, so the image rises above it.
        const int d = CaptionRect.top - CaptionImageRect.top;
        OffsetR(CaptionRect, 0, d);
        OffsetR(CaptionTextRect, 0, d);
        OffsetR(CaptionImageRect, 0, d);
    } else
        centre();
    // The width comes from the image list or its fallback, so the room is kept even if the group
    // has no image of its own.
    CaptionTextRect.left = CaptionImageRect.right + FViewInfo->GetGroupCaptionTextIndent();
}

// Places the links below the caption and returns the bottom of the last one, or the starting
// height when there are none. In a list each link starts under the one before, always at X; in an
// icon view it starts to the right of it.
int TdxNavBarGroupViewInfo::LayOutLinks(int X)
{
    const int top = CaptionRect.bottom + FViewInfo->GetGroupLinksMargin();
    int x = X, y = top, bottom = top;
    const bool iconView = IsIconView();
    for (int i = 0; i < LinkCount(); ++i) {
        TdxNavBarLinkViewInfo* link = Links(i);
        link->CalculateBounds(x, y);
        if (iconView) {
            // A link that passes the caption's right edge is laid out again at the start of the
            // next row. With an edge at 100 and links 40 wide from 0, the third would end at 120
            // and wraps. The test for i > 0 keeps the first link in place when the bar is narrower
            // than one link.
            if (i > 0 && link->Rect.right > CaptionRect.right) link->CalculateBounds(X, link->Rect.bottom);
            x = link->Rect.right;
            y = link->Rect.top;
        } else
            y = link->Rect.bottom;
        bottom = link->Rect.bottom;
    }
    return bottom;
}

// Moves the finished layout as a whole, links included, so all distances between the parts stay
// the same.
void TdxNavBarGroupViewInfo::CorrectBounds(int dX, int dY)
{
    for (TRect* r : {&CaptionRect, &CaptionImageRect, &CaptionSignRect, &CaptionTextRect, &ItemsRect, &Rect})
        OffsetR(*r, dX, dY);
    for (auto& link : FLinks) link->CorrectBounds(dX, dY);
}

// Enlarges the group to the right and downwards and then applies the scroll position. The shift is
// added to the present link positions, so this must run only once after each CalculateBounds or
// the links would move twice.
void TdxNavBarGroupViewInfo::StretchBounds(int dX, int dY)
{
    Rect.right += dX;
    Rect.bottom += dY;
    ItemsRect.right += dX;
    ItemsRect.bottom += dY;
    int shift = 0;
    // Adds up the heights of the links before the top visible one. With a top index of 2 and
    // heights of 30 each, all links move up by 60. The index counts the group's links, so hidden
    // ones are passed over without adding height.
    for (int i = 0; i < FGroup->GetTopVisibleLinkIndex() && i < FGroup->LinkCount(); ++i)
        if (TdxNavBarLinkViewInfo* link = GetLinkViewInfoByLink(FGroup->Links(i))) shift += link->Rect.Height();
    for (auto& link : FLinks) link->CorrectBounds(0, -shift);
}

// ---- style values of a group --------------------------------------------------------------

TdxNavBarElementStyles TdxNavBarGroupViewInfo::ElementStyles(TdxNavBarGroupElement AElement)
{
    // The caption pair follows the group's present state, while background and control have one
    // style each.
    TdxNavBarDefaultStyles* defaults = GetNavBar()->GetDefaultStyles();
    switch (AElement) {
    case TdxNavBarGroupElement::Background:
        return {FGroup->GetStyleBackground(), defaults->GetStyle(DS::GroupBackground)};
    case TdxNavBarGroupElement::Caption: return {GetCaptionStyleItem(), GetCaptionDefaultStyle()};
    case TdxNavBarGroupElement::Control: return {FGroup->GetStyleControl(), defaults->GetStyle(DS::GroupControl)};
    }
    return {nullptr, defaults->GetStyle(DS::GroupBackground)};
}

#define DX_NAVBAR_GROUP_VALUE(Type, Name, Element, Flag) \
    Type TdxNavBarGroupViewInfo::Name() { return ElementStyles(TdxNavBarGroupElement::Element).Value<Flag>(); }

// Defines the five getters with the prefix Bg, and the next line those with the prefix Caption;
// GetCaptionBackColor, for example, exists only through this macro.
DX_NAVBAR_SURFACE_VALUES(TdxNavBarGroupViewInfo, Bg, ElementStyles(TdxNavBarGroupElement::Background))
DX_NAVBAR_SURFACE_VALUES(TdxNavBarGroupViewInfo, Caption, ElementStyles(TdxNavBarGroupElement::Caption))
DX_NAVBAR_GROUP_VALUE(TPicture*, GetBgImage, Background, savImage)
DX_NAVBAR_GROUP_VALUE(TPicture*, GetCaptionImage, Caption, savImage)
DX_NAVBAR_GROUP_VALUE(TdxBarStyleHAlignment, GetCaptionHAlignment, Caption, savHAlignment)
DX_NAVBAR_GROUP_VALUE(TdxBarStyleVAlignment, GetCaptionVAlignment, Caption, savVAlignment)
DX_NAVBAR_GROUP_VALUE(TPicture*, GetControlImage, Control, savImage)

#undef DX_NAVBAR_GROUP_VALUE

TFont* TdxNavBarGroupViewInfo::GetCaptionFont()
{
    // Refills the one font the group view info owns, so the returned pointer stays valid, but its
    // contents follow the state at the latest call.
    FCaptionFont->Assign(ElementStyles(TdxNavBarGroupElement::Caption).Value<savFont>());
    return FCaptionFont.get();
}

// One missing colour is enough: a control with a first colour but clNone as its second takes the
// whole surface from the group background.
bool TdxNavBarGroupViewInfo::ControlUsesBackground()
{
    const TdxNavBarElementStyles control = ElementStyles(TdxNavBarGroupElement::Control);
    return control.Value<savBackColor>() == clNone || control.Value<savBackColor2>() == clNone;
}

// The group control's surface, or the group background's while the control has no colours.
#define DX_NAVBAR_CONTROL_VALUE(Type, Name, BackgroundName, Flag)                                   \
    Type TdxNavBarGroupViewInfo::Name()                                                              \
    {                                                                                                \
        if (ControlUsesBackground()) return BackgroundName();                                       \
        return ElementStyles(TdxNavBarGroupElement::Control).Value<Flag>();                          \
    }

// All five values switch source together, so a colour from the background is never combined with
// an opacity from the control. GetControlImage is not part of this and reads the control's own
// styles.
DX_NAVBAR_CONTROL_VALUE(TColor, GetControlBackColor, GetBgBackColor, savBackColor)
DX_NAVBAR_CONTROL_VALUE(TColor, GetControlBackColor2, GetBgBackColor2, savBackColor2)
DX_NAVBAR_CONTROL_VALUE(BYTE, GetControlAlphaBlending, GetBgAlphaBlending, savAlphaBlending)
DX_NAVBAR_CONTROL_VALUE(BYTE, GetControlAlphaBlending2, GetBgAlphaBlending2, savAlphaBlending2)
DX_NAVBAR_CONTROL_VALUE(TdxBarStyleGradientMode, GetControlGradientMode, GetBgGradientMode, savGradientMode)

#undef DX_NAVBAR_CONTROL_VALUE
#undef DX_NAVBAR_SURFACE_VALUES

TdxNavBarStyleItem* TdxNavBarGroupViewInfo::GetCaptionStyleItem()
{
    // Active and special groups share one set of styles, and within a set pressed wins over
    // hot-tracked. GetCaptionDefaultStyle has to choose in the same way so that both halves of the
    // pair fit the same state.
    const TdxNavBarObjectStates state = State();
    if (state.Contains(osActive) || state.Contains(osSpecial)) {
        if (state.Contains(osPressed)) return FGroup->GetStyleHeaderActivePressed();
        if (state.Contains(osHotTracked)) return FGroup->GetStyleHeaderActiveHotTracked();
        return FGroup->GetStyleHeaderActive();
    }
    if (state.Contains(osPressed)) return FGroup->GetStyleHeaderPressed();
    if (state.Contains(osHotTracked)) return FGroup->GetStyleHeaderHotTracked();
    return FGroup->GetStyleHeader();
}

TdxBaseNavBarStyle* TdxNavBarGroupViewInfo::GetCaptionDefaultStyle()
{
    // Keep the order of these tests equal to that in GetCaptionStyleItem.
    const TdxNavBarObjectStates state = State();
    TdxNavBarDefaultStyles* styles = GetNavBar()->GetDefaultStyles();
    if (state.Contains(osActive) || state.Contains(osSpecial)) {
        if (state.Contains(osPressed)) return styles->GetStyle(DS::GroupHeaderActivePressed);
        if (state.Contains(osHotTracked)) return styles->GetStyle(DS::GroupHeaderActiveHotTracked);
        return styles->GetStyle(DS::GroupHeaderActive);
    }
    if (state.Contains(osPressed)) return styles->GetStyle(DS::GroupHeaderPressed);
    if (state.Contains(osHotTracked)) return styles->GetStyle(DS::GroupHeaderHotTracked);
    return styles->GetStyle(DS::GroupHeader);
}

// ---- link view infos ---------------------------------------------------------------------

TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                             bool ACaptionVisible, bool AImageVisible)
    : FGroupViewInfo(AGroupViewInfo),
      FLink(ALink),
      FItem(ALink->GetItem()),
      FCaptionVisible(ACaptionVisible),
      FImageVisible(AImageVisible),
      FFont(std::make_unique<TFont>())
{
}

TdxNavBarLinkViewInfo::~TdxNavBarLinkViewInfo() = default;

// Leaves 4 pixels beyond the text height, so a font 13 high gives 17. Only the layout with small
// images uses it here.
int TdxNavBarLinkViewInfo::GetCaptionHeight()
{
    return GetFontTextHeight(GetFont()) + 4;
}

// With small images the text is one line beside the image; with large ones it is centred below and
// may wrap. CalculateBounds measures with these same flags, so drawing with others would not fit
// the rectangle.
UINT TdxNavBarLinkViewInfo::GetCaptionDrawFlags()
{
    return FGroupViewInfo->LinksUseSmallImages() ? DT_VCENTER | DT_SINGLELINE : DT_CENTER | DT_WORDBREAK;
}

int TdxNavBarLinkViewInfo::GetImageHeight()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    return FGroupViewInfo->LinksUseSmallImages() ? viewInfo->GetSmallImageHeight() : viewInfo->GetLargeImageHeight();
}

int TdxNavBarLinkViewInfo::GetImageWidth()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    return FGroupViewInfo->LinksUseSmallImages() ? viewInfo->GetSmallImageWidth() : viewInfo->GetLargeImageWidth();
}

int TdxNavBarLinkViewInfo::GetImageIndex()
{
    // FItem is not tested for null, because the group's CreateInfo skips links without an item.
    return FGroupViewInfo->LinksUseSmallImages() ? FItem->GetSmallImageIndex() : FItem->GetLargeImageIndex();
}

TCustomImageList* TdxNavBarLinkViewInfo::GetImageList()
{
    return FGroupViewInfo->LinksUseSmallImages() ? GetNavBar()->GetSmallImages() : GetNavBar()->GetLargeImages();
}

// Surrounds only the image, not the caption: an image at 10, 10, 26, 26 gives 8, 8, 28, 28.
TRect TdxNavBarLinkViewInfo::GetSelectionRect()
{
    TRect r = ImageRect;
    InflateRect(&r, 2, 2);
    return r;
}

// Several flags can be set at once, for example disabled and hot-tracked; GetStyleItem and
// GetDefaultStyle settle which one counts.
TdxNavBarObjectStates TdxNavBarLinkViewInfo::State()
{
    TdxCustomNavBar* bar = GetNavBar();
    TdxNavBarObjectStates state;
    if (!FItem->GetEnabled()) state += osDisabled;
    if (bar->GetPressedLink() == FLink) state += osPressed;
    if (FLink->IsSelected()) state += osSelected;
    if (bar->GetHotTrackedLink() == FLink) state += osHotTracked;
    return state;
}

// Disabled comes before pressed, and pressed before hot-tracked. A selected link has no style of
// its own here and uses the one its other flags lead to.
TdxNavBarStyleItem* TdxNavBarLinkViewInfo::GetStyleItem()
{
    const TdxNavBarObjectStates state = State();
    if (state.Contains(osDisabled)) return FItem->GetStyle(TdxNavBarItem::sDisabled);
    if (state.Contains(osPressed)) return FItem->GetStyle(TdxNavBarItem::sPressed);
    if (state.Contains(osHotTracked)) return FItem->GetStyle(TdxNavBarItem::sHotTracked);
    return FItem->GetStyle(TdxNavBarItem::sStyle);
}

// Must test the states in the same order as GetStyleItem, as the two results form one pair in
// GetFont.
TdxBaseNavBarStyle* TdxNavBarLinkViewInfo::GetDefaultStyle()
{
    const TdxNavBarObjectStates state = State();
    TdxNavBarDefaultStyles* styles = GetNavBar()->GetDefaultStyles();
    if (state.Contains(osDisabled)) return styles->GetStyle(DS::ItemDisabled);
    if (state.Contains(osPressed)) return styles->GetStyle(DS::ItemPressed);
    if (state.Contains(osHotTracked)) return styles->GetStyle(DS::ItemHotTracked);
    return styles->GetStyle(DS::Item);
}

// The text size depends on the link's state, since this picks the font for that state. The
// returned font belongs to the link view info and is refilled by each call.
TFont* TdxNavBarLinkViewInfo::GetFont()
{
    FFont->Assign(TdxNavBarElementStyles{GetStyleItem(), GetDefaultStyle()}.Value<savFont>());
    return FFont.get();
}

// Lays out one link from its top left corner in one of three forms: image only, text beside a
// small image, or text below a large one. Rect is set last in each form because it encloses the
// parts placed before it, and LayOutLinks reads it to place the next link.
void TdxNavBarLinkViewInfo::CalculateBounds(int X, int Y)
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const int width = GetNavBar()->GetClientWidth();
    const int h = viewInfo->GetLinkHorizontalIndent(), v = viewInfo->GetLinkVerticalIndent();
    const int imageWidth = GetImageWidth(), imageHeight = GetImageHeight();
    if (FGroupViewInfo->IsIconView()) {
        ImageRect = Bounds(X + h, Y + v, imageWidth, imageHeight);
        Rect = TRect{X, Y, ImageRect.right + v, ImageRect.bottom + h};
        // An empty rectangle keeps hit tests from finding a caption where none is shown.
        CaptionRect = TRect{};
        return;
    }
    const String caption = FItem->GetCaption();
    if (FGroupViewInfo->LinksUseSmallImages()) {
        const int spacing = viewInfo->GetSmallLinkSpacing();
        ImageRect = Bounds(X + h, Y + spacing / 2, imageWidth, imageHeight);
        const int captionHeight = GetCaptionHeight();
        CaptionRect.left = ImageRect.right + h;
        // Centres the text on the middle of the image. With an image 16 high at 2 and a caption
        // height of 17, the top is 2 + 8 - 8 = 2 and the bottom is 19.
        CaptionRect.top = ImageRect.top + imageHeight / 2 - captionHeight / 2;
        CaptionRect.bottom = CaptionRect.top + captionHeight;
        CaptionRect.right = width - 1 - X;
        const TRect text = MeasureText(GetFont(), caption, CaptionRect, GetCaptionDrawFlags());
        // Measuring a single line can move the right edge past the bar, so it is cut back to the
        // space available.
        CaptionRect.right = std::min<int>(text.right, width - 1 - X);
        CaptionRect.bottom = text.bottom;
        // The taller of image and text sets the height, so a large font cannot run into the next
        // link.
        Rect = TRect{X, Y, width - 1 - X, std::max(ImageRect.bottom, CaptionRect.bottom) + spacing / 2};
        return;
    }
    const int spacing = viewInfo->GetLargeLinkSpacing();
    // Centres the image in the client width regardless of X: a width of 200 and an image of 32 put
    // it from 84 to 116.
    ImageRect = Bounds(width / 2 - viewInfo->GetLargeImageWidth() / 2, Y + spacing / 2, imageWidth, imageHeight);
    // Starts with zero height but full width, because that width is the limit at which the text
    // wraps.
    CaptionRect = TRect{X, ImageRect.bottom + v, width - 1 - X, ImageRect.bottom + v};
    const TRect text = MeasureText(GetFont(), caption, CaptionRect, GetCaptionDrawFlags());
    const int measuredWidth = text.Width(), measuredHeight = text.Height();
    // Narrows the caption to the measured text and centres it, so that only the text itself reacts
    // to the mouse. With a width of 200, an X of 0 and a text of 80, it spans 60 to 140.
    CaptionRect.left = X + (width - 2 * X - measuredWidth) / 2;
    CaptionRect.right = CaptionRect.left + measuredWidth;
    CaptionRect.bottom = CaptionRect.top + measuredHeight;
    Rect = TRect{X, Y, width - 1 - X, CaptionRect.bottom + spacing / 2};
}

// Moves all three rectangles together, since hit tests compare the image and caption with the same
// point as Rect. The empty caption of an icon view stays empty when moved.
void TdxNavBarLinkViewInfo::CorrectBounds(int dX, int dY)
{
    OffsetR(Rect, dX, dY);
    OffsetR(ImageRect, dX, dY);
    OffsetR(CaptionRect, dX, dY);
}

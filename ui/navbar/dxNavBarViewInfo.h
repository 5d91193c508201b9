/*
 * Keeps the computed layout of the bar as a tree of three levels and resolves the look of its
 * elements. A TdxNavBarViewInfo owns its group view infos and a group view info owns its link view
 * infos, while the lower levels hold plain pointers upward to reach the view, the painter and the
 * bar. CreateInfo has to come before CalculateBounds, since a place can be worked out only for a
 * view info that exists; the results then stay in rectangle fields that callers read back. Style
 * values take a separate path: an element becomes a pair of style item and default style, and a
 * value flag picks between the two, one value at a time.
 */
#pragma once
// The bar's layout: one view info per painter, one group view info per shown
// group, one link view info per shown link. It answers where every caption,
// image, sign, link, scroll button and hint lies, which object is under a
// point, and which style value applies. Views override the integer and
// boolean layout values and may extend the calculation.

#include <memory>
#include <vector>

#include "platform/win/Region.h"
#include "ui/navbar/dxNavBar.h"

class TdxNavBarPainter;
class TdxNavBarGroupViewInfo;
class TdxNavBarLinkViewInfo;

// A style value comes from the style item when it has that value set, else from the default style.
TdxBaseNavBarStyle* dxNavBarResolveStyle(TdxNavBarStyleItem* AStyleItem, TdxBaseNavBarStyle* ADefault,
                                         TdxBarStyleAssignedValue AValue);
// One value of a style, named by the flag that says whether a style item gives it.
template <TdxBarStyleAssignedValue AValue>
auto dxNavBarStyleValue(const TdxBaseNavBarStyle* AStyle)
{
    // The chain is resolved at compile time, so each flag gives a function with its own return
    // type; with a plain if, the differing types of colours, fonts and pictures could not share
    // one deduced return type. The last branch takes whatever flag is not listed above it, so a
    // flag added to the enumeration gives the image until it gets a branch here.
    if constexpr (AValue == savAlphaBlending) return AStyle->GetAlphaBlending();
    else if constexpr (AValue == savAlphaBlending2) return AStyle->GetAlphaBlending2();
    else if constexpr (AValue == savBackColor) return AStyle->GetBackColor();
    else if constexpr (AValue == savBackColor2) return AStyle->GetBackColor2();
    else if constexpr (AValue == savFont) return AStyle->GetFont();
    else if constexpr (AValue == savGradientMode) return AStyle->GetGradientMode();
    else if constexpr (AValue == savHAlignment) return AStyle->GetHAlignment();
    else if constexpr (AValue == savVAlignment) return AStyle->GetVAlignment();
    else return AStyle->GetImage();
}

// Where an element of the bar takes its look from: the style item set for
// it (none when unset) and the default style behind it. Each value comes
// from the item when the item gives it, else from the default.
struct TdxNavBarElementStyles {
    // May be null, so go through Value rather than reading this pointer directly.
    TdxNavBarStyleItem* Item;
    TdxBaseNavBarStyle* Default;
    // The same flag is used twice, at run time to choose between Item and Default and at compile
    // time to choose the getter, so the two choices cannot drift apart. Since every call resolves
    // afresh, one element can mix sources: if the item sets a font but no back colour,
    // Value<savFont>() reads the item and Value<savBackColor>() reads Default.
    template <TdxBarStyleAssignedValue AValue>
    auto Value() const
    {
        return dxNavBarStyleValue<AValue>(dxNavBarResolveStyle(Item, Default, AValue));
    }
};

// The elements of the bar and of a group that carry a style of their own.
enum class TdxNavBarElement : uint8_t {
    Background,
    BottomScrollButton,
    TopScrollButton,
    Hint,
    DropTargetLink,
    DropTargetGroup,
    PaneHeader,
    OverflowPanel
};
// Kept apart from TdxNavBarElement because these belong to one group: they are resolved by the
// ElementStyles of a group view info, not by that of the whole view. Background exists in both
// enumerations and means a different area in each.
enum class TdxNavBarGroupElement : uint8_t { Background, Caption, Control };

// Text flags of a horizontal and a vertical alignment.
UINT dxNavBarAlignmentFlags(TdxBarStyleHAlignment AHAlignment, TdxBarStyleVAlignment AVAlignment);
// A default style reset to its base values with both colours given.
void dxNavBarResetStyle(TdxBaseNavBarStyle* AStyle, TColor AColor1, TColor AColor2);
// A default style reset to its base values, its text in AFontColor and centred.
void dxNavBarResetItemStyle(TdxBaseNavBarStyle* AStyle, TColor AFontColor);
// A default style made from ASource, its text in AFontColor.
void dxNavBarDeriveStyle(TdxBaseNavBarStyle* AStyle, TdxBaseNavBarStyle* ASource, TColor AFontColor);
// The states as their numeric bits (osActive 1 ... osSpecial 64).
inline int dxNavBarStateBits(TdxNavBarObjectStates AStates) { return static_cast<int>(AStates.ToInt()); }

// The root of the tree and the base class for the views. Derived views shape it by overriding the
// virtual getters and the steps of the calculation; the list of groups is private, so they change
// it through AddGroupViewInfo, ClearGroupViewInfos and RemoveGroupViewInfo.
class TdxNavBarViewInfo : public TObject {
public:
    // A virtual call made during construction does not reach a derived class, so the colours of a
    // view cannot be made here. A new view info is therefore ready for use only after Create has
    // run as well.
    explicit TdxNavBarViewInfo(TdxNavBarPainter* APainter);
    // Made by the painter: CreateColors runs here, after construction.
    virtual void Create();
    // Deleting a group view info needs its complete type, which is not yet known at this point of
    // the header, so the destructor is not defined in the class.
    ~TdxNavBarViewInfo() override;
    // A copy would leave the group view infos pointing back at the view they were made for, and
    // their ownership cannot be shared, so copying is ruled out.
    TdxNavBarViewInfo(const TdxNavBarViewInfo&) = delete;
    TdxNavBarViewInfo& operator=(const TdxNavBarViewInfo&) = delete;

    TdxNavBarPainter* GetPainter() const { return FPainter; }
    TdxCustomNavBar* GetNavBar() const { return FNavBar; }
    // Counts shown groups, so an index here is not an index into the groups of the bar: with
    // groups A, B and C and B hidden, the count is 2 and C is at index 1.
    int GroupCount() const { return static_cast<int>(FGroups.size()); }
    // AIndex is not checked and must lie from 0 to GroupCount() - 1. The result is still owned by
    // the view and dies when the groups are cleared or that group is removed.
    TdxNavBarGroupViewInfo* Groups(int AIndex) const { return FGroups[AIndex].get(); }
    TdxNavBarGroupViewInfo* GetGroupViewInfoByGroup(TdxNavBarGroup* AGroup) const;
    TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(TdxNavBarItemLink* ALink) const;
    TdxNavBarGroupViewInfo* ActiveGroupViewInfo() const;
    // Shares its name with the virtual GetHintText below and differs in being const. A call
    // through a const view info gives the stored FHintText, while a call through a non-const one
    // picks the virtual function, which returns a String by value. A derived class that overrides
    // the virtual one also hides this one from calls made through the derived type.
    const String& GetHintText() const { return FHintText; }
    // The Value getters read the stored rectangles, while GetHintRect and the two scroll button
    // functions without the suffix are virtual and return a rectangle by value. Overriding one of
    // those changes nothing here until its result is stored in the field.
    const TRect& GetHintRectValue() const { return FHintRect; }
    const TRect& GetTopScrollButtonRectValue() const { return FTopScrollButtonRect; }
    const TRect& GetBottomScrollButtonRectValue() const { return FBottomScrollButtonRect; }
    // Visibility has no flag of its own: a button counts as shown when its rectangle has an area.
    // A rectangle of (10, 20, 26, 36) is 16 by 16 and visible; (10, 20, 10, 36) has no width and
    // is hidden. Code that hides a button must therefore empty its rectangle, or the button still
    // reads as shown.
    bool IsTopScrollButtonVisible() const { return !IsRectEmpty(&FTopScrollButtonRect); }
    bool IsBottomScrollButtonVisible() const { return !IsRectEmpty(&FBottomScrollButtonRect); }
    int GetLargeImageWidth() const;
    int GetLargeImageHeight() const;
    int GetSmallImageWidth() const;
    int GetSmallImageHeight() const;
    // The space between groups: the bar's when set, else the view's.
    int GetSpaceBetweenGroups();
    TdxNavBarObjectStates GetTopScrollButtonState();
    TdxNavBarObjectStates GetBottomScrollButtonState();

    virtual void CreateColors() {}
    virtual void RefreshColors() {}
    // The base destructor cannot reach an override of this, because the derived part is already
    // gone by then. A view that holds colours has to have them released before its own destruction
    // has finished.
    virtual void ReleaseColors() {}
    // ---- layout values -----------------------------------------------------------------
    virtual int GetGroupBorderOffset() { return 0; }
    virtual int GetGroupCaptionHeightAddon() { return 6; }
    virtual int GetGroupCaptionTextIndent() { return 4; }
    virtual int GetGroupCaptionImageIndent() { return 0; }
    virtual int GetDefaultSpaceBetweenGroups() { return 0; }
    virtual int GetGroupCaptionSignSize() { return 16; }
    virtual int GetGroupHorizontalEdge() { return 0; }
    virtual int GetGroupLinksMargin() { return 8; }
    virtual int GetLargeLinkSpacing() { return 6; }
    virtual int GetSmallLinkSpacing() { return 6; }
    virtual int GetLinkHorizontalIndent() { return 4; }
    virtual int GetLinkVerticalIndent() { return 4; }
    virtual int GetDropTargetArrowSize() { return 8; }
    virtual int GetDropTargetLineIndent() { return 6; }
    virtual int GetPaneHeaderHeightAddon() { return 8; }
    virtual int GetScrollButtonVerticalEdge() { return 6; }
    virtual int GetScrollButtonHorizontalEdge() { return 6; }
    virtual int GetScrollButtonHeight() { return 16; }
    virtual int GetScrollButtonWidth() { return 16; }
    // Among the flags answered inline from here to HitTestsWholeLink, the base view switches on
    // the active group, the icon view and large images for groups and links. The others are off,
    // so a view with caption images, caption signs or a special group has to override the matching
    // flag.
    virtual bool AllowsActiveGroup() { return true; }
    virtual bool AllowsSpecialGroup() { return false; }
    virtual bool HasScrollButtonsInCaptions() { return false; }
    virtual bool AllowsGroupCaptionImage() { return false; }
    virtual bool AllowsGroupCaptionSign() { return false; }
    virtual bool AllowsIconView() { return true; }
    virtual bool AllowsHiddenGroupCaptions() { return false; }
    virtual bool IsGroupExpanded(TdxNavBarGroup* AGroup);
    virtual bool FitsGroupCaptionToImage() { return false; }
    virtual bool AllowsLargeGroupImages() { return true; }
    virtual bool AllowsLargeLinkImages() { return true; }
    virtual bool HitTestsWholeLink() { return false; }
    virtual void AdjustControlsBounds();
    virtual TdxNavBarChangeType GetResizeChangeType() { return doRecalc; }
    virtual TRect GetTopScrollButtonRect();
    virtual TRect GetBottomScrollButtonRect();
    virtual void CalculateHint();
    virtual TRect GetHintRect();
    virtual String GetHintText();
    virtual TRect GetGroupHintRect(TdxNavBarGroup* AGroup);
    virtual String GetGroupHintText(TdxNavBarGroup* AGroup);
    virtual TRect GetLinkHintRect(TdxNavBarItemLink* ALink);
    virtual String GetLinkHintText(TdxNavBarItemLink* ALink);
    // In the base view no group reads as open, so ToggleGroup takes the opening path each time and
    // the empty OpenGroup leaves things as they were. A view whose groups do open needs
    // IsGroupOpen, OpenGroup and CloseGroup overridden together; without the first, a second
    // toggle would open the group again instead of closing it.
    virtual bool IsGroupOpen(TdxNavBarGroup*) { return false; }
    // Closes an open group, opens a closed one.
    void ToggleGroup(TdxNavBarGroup* AGroup);
    virtual void OpenGroup(TdxNavBarGroup*) {}
    virtual void CloseGroup(TdxNavBarGroup*) {}
    virtual void ShowOverflowPanelMenu(int, int) {}
    virtual void MakeLinkVisible(TdxNavBarItemLink*) {}
    virtual void MakeGroupVisible(TdxNavBarGroup*) {}
    // The base view leaves the limits and the change itself to the bar. A view that overrides one
    // of these four should keep each Can answer in step with the Show call it stands for, since
    // callers may enable a command by the one and run the other.
    virtual bool CanShowMorePaneGroups() { return FNavBar->CanShowMorePaneGroups(); }
    virtual bool CanShowFewerPaneGroups() { return FNavBar->CanShowFewerPaneGroups(); }
    virtual void ShowMorePaneGroups() { FNavBar->ShowMorePaneGroups(); }
    virtual void ShowFewerPaneGroups() { FNavBar->ShowFewerPaneGroups(); }
    // Deals with which view infos exist, while CalculateBounds deals with where they lie. After
    // the shown groups or links change, new bounds alone are not enough, because the tree still
    // describes the old set.
    virtual void CreateInfo();
    virtual void CalculateBounds();
    virtual void CalculateScrollButtonsBounds();
    virtual void ClearRects();

    // ---- style values: the bar ----------------------------------------------------------
    virtual TPicture* GetBgImage();
    virtual TColor GetBgBackColor();
    virtual TColor GetBgBackColor2();
    virtual BYTE GetBgAlphaBlending();
    virtual BYTE GetBgAlphaBlending2();
    virtual TdxBarStyleGradientMode GetBgGradientMode();
    virtual TColor GetScrollButtonsBorderColor() { return clNone; }
    // The style item and the default style are separate virtual functions, so a view can replace
    // the fallback and still respect a style set on the bar. Both may depend on the state of the
    // button, so a result should not be kept across a state change.
    virtual TdxNavBarStyleItem* GetBottomScrollButtonStyleItem();
    virtual TdxBaseNavBarStyle* GetBottomScrollButtonDefaultStyle();
    virtual TPicture* GetBottomScrollButtonImage();
    virtual TColor GetBottomScrollButtonBackColor();
    virtual TColor GetBottomScrollButtonBackColor2();
    virtual BYTE GetBottomScrollButtonAlphaBlending();
    virtual BYTE GetBottomScrollButtonAlphaBlending2();
    virtual TdxBarStyleGradientMode GetBottomScrollButtonGradientMode();
    virtual TdxNavBarStyleItem* GetTopScrollButtonStyleItem();
    virtual TdxBaseNavBarStyle* GetTopScrollButtonDefaultStyle();
    virtual TPicture* GetTopScrollButtonImage();
    virtual TColor GetTopScrollButtonBackColor();
    virtual TColor GetTopScrollButtonBackColor2();
    virtual BYTE GetTopScrollButtonAlphaBlending();
    virtual BYTE GetTopScrollButtonAlphaBlending2();
    virtual TdxBarStyleGradientMode GetTopScrollButtonGradientMode();
    virtual TPicture* GetHintImage();
    virtual TColor GetHintBackColor();
    virtual TColor GetHintBackColor2();
    virtual BYTE GetHintAlphaBlending();
    virtual BYTE GetHintAlphaBlending2();
    virtual TdxBarStyleGradientMode GetHintGradientMode();
    virtual TFont* GetHintFont();
    virtual TColor GetDropTargetLinkColor();
    virtual TColor GetDropTargetGroupBackColor();
    virtual TColor GetDropTargetGroupBackColor2();
    virtual BYTE GetDropTargetGroupAlphaBlending();
    virtual BYTE GetDropTargetGroupAlphaBlending2();
    virtual TdxBarStyleGradientMode GetDropTargetGroupGradientMode();
    virtual TPicture* GetPaneHeaderImage();
    virtual TColor GetPaneHeaderBackColor();
    virtual TColor GetPaneHeaderBackColor2();
    virtual BYTE GetPaneHeaderAlphaBlending();
    virtual BYTE GetPaneHeaderAlphaBlending2();
    virtual TdxBarStyleGradientMode GetPaneHeaderGradientMode();
    virtual TFont* GetPaneHeaderFont();
    virtual TColor GetPaneHeaderFontColor();
    virtual TdxBarStyleHAlignment GetPaneHeaderHAlignment();
    virtual TdxBarStyleVAlignment GetPaneHeaderVAlignment();
    UINT GetPaneHeaderDrawFlags();
    virtual TPicture* GetOverflowPanelImage();
    virtual TColor GetOverflowPanelBackColor();
    virtual TColor GetOverflowPanelBackColor2();
    virtual BYTE GetOverflowPanelAlphaBlending();
    virtual BYTE GetOverflowPanelAlphaBlending2();
    virtual TdxBarStyleGradientMode GetOverflowPanelGradientMode();
    virtual TFont* GetOverflowPanelFont();
    virtual TColor GetOverflowPanelFontColor();
    // The splitter borrows the look of the pane header through virtual calls, so overriding a pane
    // header colour recolours the splitter as well. A view that wants them to differ overrides the
    // splitter getters too.
    virtual TColor GetSplitterBackColor() { return GetPaneHeaderBackColor(); }
    virtual TColor GetSplitterBackColor2() { return GetPaneHeaderBackColor2(); }
    virtual BYTE GetSplitterAlphaBlending() { return GetPaneHeaderAlphaBlending(); }
    virtual BYTE GetSplitterAlphaBlending2() { return GetPaneHeaderAlphaBlending2(); }
    virtual TdxBarStyleGradientMode GetSplitterGradientMode() { return GetPaneHeaderGradientMode(); }
    // The view's values of each default style.
    virtual void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultButtonStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultButtonPressedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultButtonHotTrackedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupControlStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderActiveStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderActiveHotTrackedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderActivePressedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderHotTrackedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultGroupHeaderPressedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultHintStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultItemHotTrackedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultItemPressedStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultDropTargetGroupStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultDropTargetLinkStyle(TdxBaseNavBarStyle* AStyle);
    virtual void AssignDefaultNavigationPaneHeaderStyle(TdxBaseNavBarStyle* AStyle);
    // The default style at AIndex takes the view's values.
    void AssignDefaultStyle(int AIndex, TdxBaseNavBarStyle* AStyle);

    // ---- hit tests ---------------------------------------------------------------------
    virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtCaptionPos(TPoint P);
    virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(TPoint P);
    virtual TdxNavBarLinkViewInfo* GetLinkViewInfoByPos(TPoint P);
    virtual TdxNavBarLinkViewInfo* GetLinkViewInfoAtSelectedPos(TPoint P);
    // The insertion point of a drop at P: the group, the link view infos
    // before and after it, and the link index it stands for (-1 without a group).
    virtual int GetLinksAtDragPosition(TPoint P, TdxNavBarGroupViewInfo*& AGroupViewInfo,
                                       TdxNavBarLinkViewInfo*& ALinkBefore, TdxNavBarLinkViewInfo*& ALinkAfter);
    // Takes the group by value, where GetLinksAtDragPosition takes it by reference and fills it
    // in: here the group is an input that must already be known, and only the two neighbouring
    // links are handed back.
    virtual int GetLinksAtDragPositionIconView(TPoint P, TdxNavBarGroupViewInfo* AGroupViewInfo,
                                               TdxNavBarLinkViewInfo*& ALinkBefore,
                                               TdxNavBarLinkViewInfo*& ALinkAfter);
    // The base view has no header, splitter, overflow panel or customize button, so these tests
    // fail at any point, the item index is -1 and there is no group behind an index. A view that
    // adds an overflow panel should override IsPtOverflowPanel, GetOverflowPanelItemIndexAtPos and
    // GetOverflowPanelGroupByIndex as a set, and be ready for -1 as an index.
    virtual bool IsPtHeader(TPoint) { return false; }
    virtual bool IsPtSplitter(TPoint) { return false; }
    virtual bool IsPtOverflowPanel(TPoint) { return false; }
    virtual bool IsPtBelowSplitter(TPoint) { return false; }
    virtual bool IsPtAboveSplitter(TPoint) { return false; }
    virtual bool IsPtCustomizeButton(TPoint) { return false; }
    virtual int GetOverflowPanelItemIndexAtPos(TPoint) { return -1; }
    virtual TdxNavBarGroup* GetOverflowPanelGroupByIndex(int) { return nullptr; }
    virtual int GetHintPause() { return 1000; }

    // The styles an element's values come from, in the bar's present state.
    TdxNavBarElementStyles ElementStyles(TdxNavBarElement AElement);

protected:
    TdxBaseNavBarStyle* DefaultStyle(int AIndex) const;
    TdxNavBarStyleItem* BarStyle(TdxCustomNavBar::TStyleIndex AIndex) const { return FNavBar->GetStyle(AIndex); }
    void AddGroupViewInfo(TdxNavBarGroup* AGroup, bool ACaptionVisible, bool AItemsVisible);
    // Destroys the group view infos and, with them, their link view infos. Pointers obtained
    // earlier from Groups, Links or the lookup functions dangle afterwards and have to be fetched
    // again.
    void ClearGroupViewInfos() { FGroups.clear(); }
    // AIndex must name an existing entry. Later groups move down by one: with four groups,
    // removing index 1 puts the old 2 and 3 at 1 and 2, so a loop that removes while it walks
    // should run from the end or not advance after a removal.
    void RemoveGroupViewInfo(int AIndex) { FGroups.erase(FGroups.begin() + AIndex); }
    // Measures AText word-wrapped in the hint font within the bar's width, 6 pixels bigger.
    TRect MeasureHint(const String& AText);
    // Open to derived views, which can place these directly. The two scroll button rectangles also
    // decide whether the buttons count as visible.
    TRect FTopScrollButtonRect, FBottomScrollButtonRect, FHintRect;
    String FHintText;

private:
    // Plain pointers that keep nothing alive, so the painter and the bar must outlast this object.
    // The inline pane group functions use FNavBar without a null check.
    TdxNavBarPainter* FPainter;
    TdxCustomNavBar* FNavBar;
    // Held by pointer rather than by value so that a group view info keeps its address when the
    // vector grows or closes a gap; link view infos store that address and would otherwise point
    // at moved memory.
    std::vector<std::unique_ptr<TdxNavBarGroupViewInfo>> FGroups;
    // Owned here because the font getters return plain pointers: a font made for a caller needs an
    // owner that outlives the call.
    std::unique_ptr<TFont> FHeaderFont;
};

// The middle level of the tree: the rectangles of one group, the look of its caption, background
// and control, and the view infos of its links. It is valid only as long as the view that owns it.
class TdxNavBarGroupViewInfo : public TObject {
public:
    TdxNavBarGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup, bool ACaptionVisible,
                           bool AItemsVisible);
    ~TdxNavBarGroupViewInfo() override;
    TdxNavBarGroupViewInfo(const TdxNavBarGroupViewInfo&) = delete;
    TdxNavBarGroupViewInfo& operator=(const TdxNavBarGroupViewInfo&) = delete;

    TdxNavBarViewInfo* GetViewInfo() const { return FViewInfo; }
    // Painter and bar are not stored again at this level but asked of the view, so FViewInfo must
    // be valid whenever these are called. A link view info goes one step further and asks its
    // group.
    TdxNavBarPainter* GetPainter() const { return FViewInfo->GetPainter(); }
    TdxCustomNavBar* GetNavBar() const { return FViewInfo->GetNavBar(); }
    TdxNavBarGroup* GetGroup() const { return FGroup; }
    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    // AIndex is not checked and counts shown links, so it can differ from the position of the link
    // in its group when some links are hidden.
    TdxNavBarLinkViewInfo* Links(int AIndex) const { return FLinks[AIndex].get(); }
    TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(TdxNavBarItemLink* ALink) const;
    int IndexOfLinkViewInfo(const TdxNavBarLinkViewInfo* ALink) const;

    // Public fields with nothing to keep them consistent. When the caption moves, its image, sign
    // and text rectangles have to move by the same amount, or the parts are drawn away from the
    // caption they belong to.
    TRect CaptionRect, CaptionImageRect, CaptionSignRect, CaptionTextRect, ItemsRect, Rect;

    bool IsCaptionVisible();
    bool UseSmallImages();
    bool AreLinksVisible();
    bool LinksUseSmallImages();
    bool IsIconView();
    TdxNavBarGroupControl* ShownControl();
    TRect GetControlRect();
    TdxNavBarObjectStates State();

    virtual void AdjustControlBounds();
    virtual void CreateInfo();
    // X and Y are a position to lay out from, whereas CorrectBounds and StretchBounds take
    // differences to apply to bounds that already exist. Those two therefore make sense only after
    // this one, and repeating them adds up.
    virtual void CalculateBounds(int X, int Y);
    virtual void CorrectBounds(int dX, int dY);
    virtual void StretchBounds(int dX, int dY);
    virtual int GetCaptionHeight();
    virtual UINT GetCaptionDrawFlags();
    virtual int GetImageHeight();
    virtual int GetImageWidth();
    // ---- style values --------------------------------------------------------------------
    virtual TPicture* GetBgImage();
    virtual TColor GetBgBackColor();
    virtual TColor GetBgBackColor2();
    virtual BYTE GetBgAlphaBlending();
    virtual BYTE GetBgAlphaBlending2();
    virtual TdxBarStyleGradientMode GetBgGradientMode();
    // Follows the second back colour of the caption, so a view that overrides GetCaptionBackColor2
    // changes the border too unless it overrides this as well.
    virtual TColor GetBorderColor() { return GetCaptionBackColor2(); }
    virtual TdxNavBarStyleItem* GetCaptionStyleItem();
    virtual TdxBaseNavBarStyle* GetCaptionDefaultStyle();
    virtual TPicture* GetCaptionImage();
    virtual TColor GetCaptionBackColor();
    virtual TColor GetCaptionBackColor2();
    virtual BYTE GetCaptionAlphaBlending();
    virtual BYTE GetCaptionAlphaBlending2();
    virtual TdxBarStyleGradientMode GetCaptionGradientMode();
    virtual TFont* GetCaptionFont();
    // Needs GetCaptionFont to return a font, as the result is used without a null check. The sign
    // colour below comes from here, so replacing the font can recolour both text and sign.
    virtual TColor GetCaptionFontColor() { return GetCaptionFont()->GetColor(); }
    virtual TColor GetCaptionSignColor() { return GetCaptionFontColor(); }
    virtual TColor GetCaptionBorderColor() { return clNone; }
    virtual TdxBarStyleHAlignment GetCaptionHAlignment();
    virtual TdxBarStyleVAlignment GetCaptionVAlignment();
    virtual TPicture* GetControlImage();
    virtual TColor GetControlBackColor();
    virtual TColor GetControlBackColor2();
    virtual BYTE GetControlAlphaBlending();
    virtual BYTE GetControlAlphaBlending2();
    virtual TdxBarStyleGradientMode GetControlGradientMode();
    // An index has meaning only within the list that GetImageList returns. An override that
    // switches between small and large images must switch both, or the index picks a picture from
    // the wrong list.
    virtual int GetImageIndex();
    virtual TCustomImageList* GetImageList();
    // The styles an element's values come from, in the group's present state.
    TdxNavBarElementStyles ElementStyles(TdxNavBarGroupElement AElement);

protected:
    // The group control falls back on the group background when its colours are none.
    bool ControlUsesBackground();
    void ClearLinks() { FLinks.clear(); }
    void AddLinkViewInfo(TdxNavBarItemLink* ALink);

private:
    // The caption image beside the caption text, the caption moved or grown for it.
    void PlaceCaptionImage();
    // Lays the links out from X under the caption; the bottom of the last one.
    int LayOutLinks(int X);
    TdxNavBarViewInfo* FViewInfo;
    TdxNavBarGroup* FGroup;
    // Given once through the constructor and without a setter, so the usual way to change what a
    // group shows is to build its view info again.
    bool FCaptionVisible, FItemsVisible;
    std::unique_ptr<TFont> FCaptionFont;
    // Links are held by pointer for the same reason as the groups in the view: addresses handed
    // out by Links stay good while others are added, until ClearLinks or the end of the group view
    // info.
    std::vector<std::unique_ptr<TdxNavBarLinkViewInfo>> FLinks;
    bool FCaptionShrunk = false;
};

// A leaf of the tree: the rectangles and the look of one shown link. Unlike the bar and the group
// it has a single styled element, so it offers GetStyleItem and GetDefaultStyle directly instead
// of an ElementStyles function.
class TdxNavBarLinkViewInfo : public TObject {
public:
    TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink, bool ACaptionVisible,
                          bool AImageVisible);
    ~TdxNavBarLinkViewInfo() override;
    TdxNavBarLinkViewInfo(const TdxNavBarLinkViewInfo&) = delete;
    TdxNavBarLinkViewInfo& operator=(const TdxNavBarLinkViewInfo&) = delete;

    TdxNavBarGroupViewInfo* GetGroupViewInfo() const { return FGroupViewInfo; }
    TdxNavBarViewInfo* GetViewInfo() const { return FGroupViewInfo->GetViewInfo(); }
    TdxNavBarPainter* GetPainter() const { return FGroupViewInfo->GetPainter(); }
    TdxCustomNavBar* GetNavBar() const { return FGroupViewInfo->GetNavBar(); }
    TdxNavBarItemLink* GetLink() const { return FLink; }
    TdxNavBarItem* GetItem() const { return FItem; }
    bool GetCaptionVisible() const { return FCaptionVisible; }
    bool GetImageVisible() const { return FImageVisible; }

    // Stored in the same way as the rectangles of the group, so moving a group means correcting
    // its links as well; otherwise the links stay behind at their old place.
    TRect Rect, ImageRect, CaptionRect;

    virtual void CalculateBounds(int X, int Y);
    virtual void CorrectBounds(int dX, int dY);
    virtual int GetCaptionHeight();
    virtual UINT GetCaptionDrawFlags();
    virtual int GetImageHeight();
    virtual int GetImageWidth();
    virtual TdxNavBarStyleItem* GetStyleItem();
    virtual TdxBaseNavBarStyle* GetDefaultStyle();
    virtual TFont* GetFont();
    // Dereferences the result of GetFont unchecked, so an override of GetFont must not return
    // null. A view can override this function to change the text colour and leave the font alone.
    virtual TColor GetFontColor() { return GetFont()->GetColor(); }
    virtual int GetImageIndex();
    virtual TCustomImageList* GetImageList();
    virtual TRect GetSelectionRect();
    TdxNavBarObjectStates State();

private:
    TdxNavBarGroupViewInfo* FGroupViewInfo;
    // The link and its item are borrowed. Once either is deleted, this view info must not be used
    // again, so the tree has to be rebuilt before the next paint or hit test.
    TdxNavBarItemLink* FLink;
    TdxNavBarItem* FItem;
    bool FCaptionVisible, FImageVisible;
    std::unique_ptr<TFont> FFont;
};

// The family that draws through the visual style. Each operation opens the
// theme class it needs; where that gives no handle it draws as the standard
// family, so one missing class changes only the elements that need it.

#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Region.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxPainterSupport.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"

using namespace cxPaint;

namespace {

using Standard = TcxStandardLookAndFeelPainter;
using Base = TcxCustomLookAndFeelPainter;

// The enum value is used directly as the index, with no range check, so the table must keep one
// entry per TcxButtonState value in enum order. The first value gets state 5, which the push
// button part has for a default button; the others follow as 1 to 4.
int ButtonStateToThemeState(TcxButtonState AState)
{
    static const int states[5] = {5, 1, 2, 3, 4};
    return states[AState];
}
// For parts with only four states and no default look: the first two enum values share state 1.
int SimpleThemeState(TcxButtonState AState)
{
    static const int states[5] = {1, 1, 2, 3, 4};
    return states[AState];
}
// Header items are drawn here in three states, so the last enum value falls back to 1 and looks
// like a normal header.
int HeaderThemeState(TcxButtonState AState)
{
    static const int states[5] = {1, 1, 2, 3, 1};
    return states[AState];
}
int ExplorerBarThemeState(TcxButtonState AState)
{
    static const int states[5] = {1, 1, 2, 3, 1};
    return states[AState];
}
int ToolBarThemeState(TcxButtonState AState)
{
    static const int states[5] = {2, 2, 5, 3, 4};
    return states[AState];
}
// Check boxes and radio buttons: 1..4 unchecked, 5..8 checked.
int CheckThemeState(TcxButtonState AState, bool AChecked)
{
    // Checked states repeat the four unchecked ones in the same order, so adding 4 is enough:
    // state 3 unchecked becomes 7 checked. This needs SimpleThemeState to stay within 1 to 4.
    return SimpleThemeState(AState) + (AChecked ? 4 : 0);
}

HDC DC(TcxCanvas* C) { return C->GetHandle(); }

// The clip limits which pixels are written without changing how the part is laid out in R.
// PaintTab and PaintTabsRoot rely on this: they pass an R larger than the clip to cut off edges
// they don't want.
void Background(HTHEME theme, TcxCanvas* C, int part, int state, const TRect& R, const RECT* clip = nullptr)
{
    DrawThemeBackground(theme, DC(C), part, state, R, clip);
}

// Gives the part's own unstretched size. The result code isn't checked; the size starts at 0 x 0,
// so a call that leaves it untouched reports an empty part.
TSize TrueSize(HTHEME theme, int part, int state)
{
    SIZE size{0, 0};
    GetThemePartSize(theme, nullptr, part, state, nullptr, TS_TRUE, size);
    return TSize{size.cx, size.cy};
}

// The content rectangle of a 100 x 100 part.
TRect Content100(HTHEME theme, int part, int state)
{
    // Starts as the whole part, so a call that leaves it untouched means margins of zero. Callers
    // read the left and top margins directly and the far ones as 100 minus the edge: a content
    // rectangle of 3, 3, 97, 97 means 3 pixels on each side.
    RECT content{0, 0, 100, 100};
    GetThemeBackgroundContentRect(theme, nullptr, part, state, RECT{0, 0, 100, 100}, content);
    return TRect{content.left, content.top, content.right, content.bottom};
}

}  // namespace

// Takes the border colour of combo box part 1 in state 1, the same one DrawSplitter uses for its
// lines. The result of the lookup isn't checked, so 0, which is black, stands if no colour is
// written.
TColor TcxWinXPLookAndFeelPainter::DefaultFrameColor() const
{
    HTHEME theme = OpenThemeClass(thcComboBox);
    if (!theme) return Standard::DefaultFrameColor();
    COLORREF color = 0;
    GetThemeColor(theme, 1, 1, TMT_BORDERCOLOR, color);
    return static_cast<TColor>(color);
}

void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                 TcxArrowHeading AArrowDirection, bool ADrawButtonFace) const
{
    HTHEME theme = OpenThemeClass(thcScrollBar);
    if (!theme) return Base::DrawArrowButton(ACanvas, R, AState, AArrowDirection, ADrawButtonFace);
    // Arrow states come in blocks of four, one block per direction, so the heading's enum value
    // picks the block: value 2 with simple state 3 gives 11. The enum order must therefore match
    // the theme's order of up, down, left, right. Face and arrow are one image, which is why
    // ADrawButtonFace counts only in the fallback.
    Background(theme, ACanvas, 1, AArrowDirection * 4 + SimpleThemeState(AState), R);
}

void TcxWinXPLookAndFeelPainter::DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Base::DrawButtonFace(ACanvas, R, AState);
    Background(theme, ACanvas, 1, ButtonStateToThemeState(AState), R);
}

// With a theme, the face, border and text colour come from the button part, so ADrawBorder, AColor
// and ATextColor matter only in the fallback.
void TcxWinXPLookAndFeelPainter::PaintButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption,
                                             TcxButtonState AState, bool ADrawBorder, TColor AColor,
                                             TColor ATextColor) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Base::PaintButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor);
    const int state = ButtonStateToThemeState(AState);
    Background(theme, ACanvas, 1, state, R);
    // Uses the same part and state as the background, so the text colour suits the face just
    // drawn. DT_VCENTER takes effect only together with DT_SINGLELINE.
    DrawThemeTextAnsi(theme, DC(ACanvas), 1, state, ACaption, -1, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, R);
}

int TcxWinXPLookAndFeelPainter::BorderThickness() const
{
    // Must test the same class as PaintControlBorder: the themed border there is one pixel wide,
    // and a different answer here would leave a gap or let content overlap the border.
    return IsThemeClassAvailable(thcListView) ? 1 : 2;
}

void TcxWinXPLookAndFeelPainter::PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    HTHEME theme = OpenThemeClass(thcListView);
    if (!theme) return Standard::PaintControlBorder(ACanvas, R);
    HDC dc = DC(ACanvas);
    const int saved = SaveDC(dc);
    const TRect inside = RectInflate(R, -1, -1);
    // Only a ring one pixel wide stays paintable: for R of 0, 0, 50, 20 the area 1, 1, 49, 19 is
    // cut out. Without this the part's interior would cover the control's content.
    ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    Background(theme, ACanvas, 5, 0, R);
    // Undoes the exclusion, which would otherwise keep blocking later drawing inside the control.
    RestoreDC(dc, saved);
}

TRect TcxWinXPLookAndFeelPainter::AdjustGroupButtonContentRect(const TRect& R, int, int) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    // Goes with ButtonGroupBorderWidths, which adds one pixel to each width under the same
    // transparency test. Change both together, or the content rectangle and the border widths no
    // longer agree.
    if (theme && IsThemeBackgroundPartiallyTransparent(theme, 1, 1)) return RectInflate(R, 1, 1);
    return R;
}

// Only the left margin is read, so one number stands for every side. The fallback asks for the
// normal state's width whatever AState is.
int TcxWinXPLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Standard::ButtonBorderWidth(cxbsNormal);
    return Content100(theme, 1, ButtonStateToThemeState(AState)).left;
}

// The fallback returns a system colour constant, while the theme gives a plain RGB value. Code
// that splits the result into components must pass it through ColorToRGB first.
TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return clBtnFace;
    COLORREF color = 0;
    GetThemeColor(theme, 1, ButtonStateToThemeState(AState), TMT_FACEFILLCOLOR, color);
    return static_cast<TColor>(color);
}

// Measures the real rectangle instead of the 100 x 100 sample, and with state 1 for each button
// state, so the focus rectangle doesn't move when the button is hot or pressed.
TRect TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Base::ButtonFocusBounds(ACanvas, R);
    RECT content = R;
    GetThemeBackgroundContentRect(theme, DC(ACanvas), 1, 1, R, content);
    return TRect{content.left, content.top, content.right, content.bottom};
}

void TcxWinXPLookAndFeelPainter::ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex, int& ALeft, int& ATop,
                                                         int& ARight, int& ABottom) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Standard::ButtonGroupBorderWidths(AButtonCount, AButtonIndex, ALeft, ATop, ARight, ABottom);
    const TRect c = Content100(theme, 1, 1);
    // A partly transparent button gets one more pixel per side, matching the larger rectangle from
    // AdjustGroupButtonContentRect. With content of 3, 3, 97, 97 each width is 3, or 4 when grow
    // is 1. The button count and index play no part once a theme is found.
    const int grow = IsThemeBackgroundPartiallyTransparent(theme, 1, 1) ? 1 : 0;
    ALeft = c.left + grow;
    ATop = c.top + grow;
    ARight = 100 - c.right + grow;
    ABottom = 100 - c.bottom + grow;
}

TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Base::ButtonGlyphColor(AState, ADefaultColor);
    COLORREF color = 0;
    GetThemeColor(theme, 1, ButtonStateToThemeState(AState), TMT_TEXTCOLOR, color);
    return static_cast<TColor>(color);
}

// ---- expand buttons ----------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) const
{
    HTHEME theme = OpenThemeClass(thcTreeView);
    if (!theme) return Standard::PaintExpandButton(ACanvas, R, AExpanded, AColor);
    // State 2 is the expanded glyph and state 1 the collapsed one; AColor is used only by the
    // fallback.
    Background(theme, ACanvas, 2, AExpanded ? 2 : 1, R);
    // Keeps a background painted later by the caller from covering the button. The exclusion stays
    // on the canvas after the return, so the caller must save and restore the clip if it needs
    // that area again.
    ACanvas->ExcludeClipRect(R);
}

int TcxWinXPLookAndFeelPainter::ExpandButtonExtent() const
{
    HTHEME theme = OpenThemeClass(thcTreeView);
    // Width alone is returned, so the glyph is taken to be square. It is measured in the expanded
    // state, and both states must share that size.
    return theme ? TrueSize(theme, 2, 2).cx : 12;
}

int TcxWinXPLookAndFeelPainter::SmallExpandButtonSize() const
{
    // Follows the choice in DrawSmallExpandButton: with the tree view class the small button is
    // the same glyph as the large one, so it needs the same extent.
    return IsThemeClassAvailable(thcTreeView) ? ExpandButtonExtent() : 9;
}

void TcxWinXPLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor ABorderColor, TColor AColor) const
{
    // The themed glyph brings its own border and fill, so ABorderColor and AColor reach only the
    // fallback.
    if (IsThemeClassAvailable(thcTreeView))
        PaintExpandButton(ACanvas, R, AExpanded, clDefault);
    else
        Base::DrawSmallExpandButton(ACanvas, R, AExpanded, ABorderColor, AColor);
}

void TcxWinXPLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcExplorerBar);
    if (!theme) return Standard::PaintGroupExpandButton(ACanvas, R, AExpanded, AState);
    // The two directions are separate parts, not states: an expanded group shows part 6, the
    // button that collapses it, and a collapsed group shows part 7. The state is left free for hot
    // and pressed.
    Background(theme, ACanvas, AExpanded ? 6 : 7, ExplorerBarThemeState(AState), R);
}

int TcxWinXPLookAndFeelPainter::GroupExpandButtonSize() const
{
    HTHEME theme = OpenThemeClass(thcExplorerBar);
    // Part 7 is measured for both directions, so a theme whose parts 6 and 7 differ in size would
    // have part 6 stretched to fit.
    return theme ? TrueSize(theme, 7, 1).cx : 15;
}

// Tests the button's actual shape instead of its rectangle, so a point in a corner outside a round
// button doesn't count. The region is built for R, so P must be in the same coordinates.
bool TcxWinXPLookAndFeelPainter::IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) const
{
    HTHEME theme = OpenThemeClass(thcExplorerBar);
    if (!theme) return Base::IsPointOverGroupExpandButton(R, P);
    HRGN region = nullptr;
    GetThemeBackgroundRegion(theme, nullptr, 7, 1, R, region);
    if (!region) return false;
    const bool inside = PtInRegion(region, P.x, P.y);
    // The region handle belongs to the caller of GetThemeBackgroundRegion; without this each hit
    // test would leak a GDI object.
    DeleteObject(region);
    return inside;
}

// ---- check boxes and radio buttons ---------------------------------------------------------

int TcxWinXPLookAndFeelPainter::CheckBorderSize() const
{
    // The themed check box image from PaintCheckMark includes its own border, so no room is set
    // aside and PaintCheckBorder draws nothing. All three test the button class and must go on
    // agreeing.
    return IsThemeClassAvailable(thcButton) ? 0 : 2;
}

void TcxWinXPLookAndFeelPainter::PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    if (!IsThemeClassAvailable(thcButton)) Standard::PaintCheckBorder(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                bool AChecked, TColor AColor) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Base::PaintCheckMark(ACanvas, R, AState, AChecked, AColor);
    // Draws the whole box, not just the tick, so this call is needed for an unchecked box as well.
    Background(theme, ACanvas, 3, CheckThemeState(AState, AChecked), R);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState,
                                                 bool AChecked, bool AHighlighted, TColor ABackgroundColor,
                                                 bool AFocused) const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme)
        return Base::DrawRadioButton(ACanvas, X, Y, AButtonState, AChecked, AHighlighted, ABackgroundColor, AFocused);
    // The painted size comes from the same method callers use for layout, so the button always
    // fills the space kept for it. Highlight, background colour and focus are passed on only in
    // the fallback.
    const TSize size = RadioButtonSize();
    Background(theme, ACanvas, 2, CheckThemeState(AButtonState, AChecked), TRect{X, Y, X + size.cx, Y + size.cy});
}

TSize TcxWinXPLookAndFeelPainter::RadioButtonSize() const
{
    HTHEME theme = OpenThemeClass(thcButton);
    return theme ? TrueSize(theme, 2, 1) : Base::RadioButtonSize();
}

// ---- headers ----------------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                            TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                            TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                            bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                            TFont* AFont, TColor ATextColor, TColor ABkColor,
                                            const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast) const
{
    HTHEME theme = OpenThemeClass(thcHeader);
    if (!theme)
        return Base::DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz,
                                AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                                AOnDrawBackground, AIsLast);
    // Several button states map to 1, so the test for the last header below covers each of them,
    // not just the normal one.
    const int state = HeaderThemeState(AState);
    const int scheme = GetOffice11Scheme();
    // A last header that is neither hot nor pressed takes part 3, the right end item, but only for
    // schemes 1 and 2; the rest take part 1. The scheme is whatever the Office 11 palette last
    // stored and is 0 until that palette is first built, which also gives part 1.
    const int part = AIsLast && state == 1 && (scheme == 1 || scheme == 2) ? 3 : 1;
    Background(theme, ACanvas, part, state, ABounds);
    // Moves the text one pixel right and down while pressed, so 10, 2, 60, 18 becomes 11, 3, 61,
    // 19. The size is kept, so the text wraps and shortens as before.
    const TRect text = AState == cxbsPressed ? RectOffset(ATextAreaBounds, 1, 1) : ATextAreaBounds;
    DrawThemedText(ACanvas, theme, part, state, text, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                   false, AText, AFont, ATextColor);
}

void TcxWinXPLookAndFeelPainter::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                   const TRect& ATextAreaBounds, TcxAdjacentSides ANeighbors,
                                                   TcxBorders ABorders, TcxButtonState AState,
                                                   TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                   bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                   TFont* AFont, TColor ATextColor, TColor ABkColor) const
{
    // Puts an opaque base under the header, so pixels the theme part leaves transparent don't show
    // old content. It must come before DrawHeader.
    Fill(ACanvas, ABounds, clBtnFace);
    // AIsLast is false here, so the themed path stays on part 1, and the empty event leaves the
    // fallback no background handler.
    DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
               AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, {}, false);
}

int TcxWinXPLookAndFeelPainter::HeaderBorderWidth() const
{
    HTHEME theme = OpenThemeClass(thcHeader);
    if (!theme) return 1;
    const TRect c = Content100(theme, 1, 1);
    // Averages the left and top margins with integer division: 3 and 2 give 2.
    // HeaderSectionContentBounds then uses this single width on all four sides.
    return (c.left + c.top) / 2;
}

TRect TcxWinXPLookAndFeelPainter::HeaderSectionContentBounds(const TRect& ABounds, TcxButtonState AState) const
{
    // The class is tested here as well, because HeaderBorderWidth would answer 1 without a theme
    // instead of leaving the bounds to the standard painter.
    if (!IsThemeClassAvailable(thcHeader)) return Standard::HeaderSectionContentBounds(ABounds, AState);
    const int w = HeaderBorderWidth();
    return RectInflate(ABounds, -w, -w);
}

void TcxWinXPLookAndFeelPainter::PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const
{
    // The mark doesn't come from the theme, so the ultra flat painter draws it whether or not the
    // header class is available.
    PainterClassOf<TcxUltraFlatLookAndFeelPainter>()->PaintSortMark(ACanvas, R, AAscendingSorting);
}

// ---- footers and filter buttons ------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    HTHEME theme = OpenThemeClass(thcEdit);
    if (!theme) return Standard::PaintFooterBorder(ACanvas, R);
    // BF_RECT draws all four sides; the null last argument means the remaining inner rectangle
    // isn't wanted.
    DrawThemeEdge(theme, DC(ACanvas), 0, 0, R, 4, BF_RECT, nullptr);
}

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                const String& AText, TFont* AFont, TColor ATextColor,
                                                TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    HTHEME theme = OpenThemeClass(thcTrackBar);
    if (!theme)
        return Base::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText, AFont,
                                    ATextColor, ABkColor, AOnDrawBackground);
    // Part 1 in state 1 is also what FooterCellBorderWidth measures, so change the two together.
    // Once the theme draws the cell, ABkColor and AOnDrawBackground aren't used.
    Background(theme, ACanvas, 1, 1, ABounds);
    DrawThemedText(ACanvas, theme, 1, 1, FooterCellTextAreaBounds(ABounds), AAlignmentHorz, AAlignmentVert,
                   AMultiLine, false, false, AText, AFont, ATextColor);
}

int TcxWinXPLookAndFeelPainter::FooterCellBorderWidth() const
{
    HTHEME theme = OpenThemeClass(thcTrackBar);
    return theme ? Content100(theme, 1, 1).left : 1;
}

void TcxWinXPLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                                                       TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcWindow);
    if (!theme) return Base::DrawFilterCloseButton(ACanvas, R, AState);
    Background(theme, ACanvas, 19, SimpleThemeState(AState), R);
}

TPoint TcxWinXPLookAndFeelPainter::FilterCloseButtonExtent() const
{
    HTHEME theme = OpenThemeClass(thcWindow);
    if (!theme) return Standard::FilterCloseButtonExtent();
    const TSize size = TrueSize(theme, 19, 1);
    // Asks for 4 pixels more than the glyph in each direction, so a 13 x 13 glyph reports 17 x 17.
    // DrawFilterCloseButton paints over the full rectangle it gets, so keeping the margin is up to
    // the caller.
    return TPoint{size.cx + 4, size.cy + 4};
}

TPoint TcxWinXPLookAndFeelPainter::FilterActivateButtonExtent() const
{
    HTHEME theme = OpenThemeClass(thcButton);
    if (!theme) return Standard::FilterActivateButtonExtent();
    // State 5 is the first checked state of the check box part, the same part PaintCheckMark
    // draws, so the size matches the box shown.
    const TSize size = TrueSize(theme, 3, 5);
    return TPoint{size.cx, size.cy};
}

void TcxWinXPLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                          bool AIsFilterActive) const
{
    HTHEME theme = OpenThemeClass(thcComboBox);
    if (!theme) return Standard::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
    // The themed drop-down button looks the same with or without an active filter; AIsFilterActive
    // reaches only the fallback.
    Background(theme, ACanvas, 1, SimpleThemeState(AState), R);
}

// ---- tabs ----------------------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::PaintTab(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                          TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor,
                                          TColor AColor, TcxAdjacentSides ANeighbors) const
{
    HTHEME theme = OpenThemeClass(thcTab);
    if (!theme) return Base::PaintTab(ACanvas, R, AText, AState, AVertical, AFont, ATextColor, AColor, ANeighbors);
    const int state = SimpleThemeState(AState);
    // A pressed tab is the selected one. The simple state for it is 3, which is also the tab
    // part's selected state.
    const bool selected = AState == cxbsPressed;
    // Laid out as a horizontal tab; a vertical one is turned afterwards.
    const int width = AVertical ? R.bottom - R.top : R.right - R.left;
    const int height = AVertical ? R.right - R.left : R.bottom - R.top;
    // Before and after refer to the horizontal layout: for a vertical tab the top neighbour takes
    // the place of the left one, so the later turn must bring the left end to the top.
    const bool noBefore = !ANeighbors.Contains(AVertical ? nbTop : nbLeft);
    const bool noAfter = !ANeighbors.Contains(AVertical ? nbBottom : nbRight);
    TRect item{0, 0, width, height};
    // On a side without a neighbour the image runs two pixels past the clip, so its edge there is
    // cut off. A tab 80 wide with no left neighbour is laid out from -2 to 80 but painted from 0
    // to 80.
    if (noBefore) item.left -= 2;
    if (noAfter) item.right += 2;
    TRect clip{0, 0, width, height};
    // At height 20 a selected tab is laid out to 21 and clipped at 20, which loses its bottom edge
    // so that it opens into the pane. An unselected one is clipped at 19, leaving the last row
    // unpainted.
    if (selected)
        ++item.bottom;
    else
        --clip.bottom;
    TRect text{0, 0, width, height};
    // Only the top moves, so vertically centred text drops by one pixel.
    if (selected) text.top += 2;
    if (!AVertical) {
        const TRect placed = RectOffset(item, R.left, R.top);
        // The clip is in the same coordinates as the item rectangle, so both must be moved by the
        // same offset.
        const TRect placedClip = RectOffset(clip, R.left, R.top);
        Background(theme, ACanvas, 1, state, placed, &placedClip);
        DrawThemedText(ACanvas, theme, 1, state, RectOffset(text, R.left, R.top), taCenter, vaCenter, false, false,
                       false, AText, AFont, ATextColor);
        return;
    }
    // The tab is drawn upright into a bitmap of swapped width and height and then turned, so one
    // layout serves both directions.
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(width, height);
    TcxCanvas pictureCanvas(picture.GetCanvas());
    // Everything the theme doesn't paint, such as the row clipped off an unselected tab, is copied
    // to the screen too, so it needs a defined colour first. AColor has no effect on a themed
    // horizontal tab.
    Fill(&pictureCanvas, TRect{0, 0, width, height}, AColor == clDefault ? clBtnFace : AColor);
    Background(theme, &pictureCanvas, 1, state, item, &clip);
    DrawThemedText(&pictureCanvas, theme, 1, state, text, taCenter, vaCenter, false, false, false, AText, AFont,
                   ATextColor);
    // After the quarter turn the bitmap has the width and height of R, so it can be drawn at R's
    // corner without stretching.
    ACanvas->RotateBitmap(&picture, 1);
    ACanvas->Draw(R.left, R.top, &picture);
}

bool TcxWinXPLookAndFeelPainter::IsDrawTabImplemented(bool) const { return IsThemeClassAvailable(thcTab); }
bool TcxWinXPLookAndFeelPainter::IsTabHotTrack(bool) const { return IsThemeClassAvailable(thcTab); }

void TcxWinXPLookAndFeelPainter::PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                                TcxBorders ABorders, bool AVertical) const
{
    // The themed tab image already contains its borders, so there is nothing to add.
    if (!IsThemeClassAvailable(thcTab)) Standard::PaintTabBorder(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                               bool AVertical) const
{
    HTHEME theme = OpenThemeClass(thcTab);
    if (!theme) return Standard::PaintTabsRoot(ACanvas, R, ABorders, AVertical);
    // Only the near edge of the pane shows: the rest lies beyond the clip.
    const TRect c = Content100(theme, 9, 0);
    TRect pane = R;
    if (AVertical) {
        // Pushes the far edge of the pane outside R, where the clip drops it.
        pane.right += 10;
        // Moves the two side borders outside R by their own thickness. With content from 2 to 98,
        // an R from 0 to 200 gives a pane from -2 to 202, leaving only the near edge visible.
        pane.top -= c.top;
        pane.bottom += 100 - c.bottom;
    } else {
        pane.bottom += 10;
        pane.left -= c.left;
        pane.right += 100 - c.right;
    }
    Background(theme, ACanvas, 9, 0, pane, &R);
}

// ---- the rest --------------------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                                                   TColor AColor,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    PainterClassOf<TcxFlatLookAndFeelPainter>()->DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

void TcxWinXPLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                    TcxScrollBarZone APart, TcxButtonState AState) const
{
    if (RectIsEmpty(R)) return;
    HTHEME theme = OpenThemeClass(thcScrollBar);
    if (!theme) return Standard::PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
    // Any state other than hot, pressed or disabled counts as normal, including values added to
    // the enum later.
    const int thumbState = AState == cxbsHot ? 2 : AState == cxbsPressed ? 3 : AState == cxbsDisabled ? 4 : 1;
    switch (APart) {
    case szLineUp:
    // The arrows go through DrawArrowButton, which holds the rule for direction and state.
    case szLineDown: DrawArrowButton(ACanvas, R, AState, ScrollBarLineArrow(AHorizontal, APart), true); break;
    case szThumb:
        Background(theme, ACanvas, AHorizontal ? 2 : 3, thumbState, R);
        // The grip is a separate part laid over the thumb, so it must be drawn second or the thumb
        // would cover it.
        Background(theme, ACanvas, AHorizontal ? 8 : 9, 0, R);
        break;
    // The two page areas are different parts, and each has a horizontal and a vertical form: 4 and
    // 6 before the thumb, 5 and 7 after it.
    case szPageUp: Background(theme, ACanvas, AHorizontal ? 4 : 6, thumbState, R); break;
    case szPageDown: Background(theme, ACanvas, AHorizontal ? 5 : 7, thumbState, R); break;
    case szNone: break;
    }
}

void TcxWinXPLookAndFeelPainter::PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                  TcxAdjacentSides ANeighbors, const TcxViewParams& AViewParams,
                                                  TcxMonthHeaderArrows AArrows, int ASideWidth,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // ABounds serves as the text area too, so the caption is centred over the full width,
    // including the space of the arrows. A month with no right neighbour is treated as the last
    // header.
    DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false,
               AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
               !ANeighbors.Contains(nbRight));
    // Must follow DrawHeader, whose background would otherwise cover the arrows.
    DrawMonthHeaderArrows(ACanvas, ABounds, AArrows, ASideWidth, clWindowText);
}

void TcxWinXPLookAndFeelPainter::DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    HTHEME theme = OpenThemeClass(thcToolBar);
    if (!theme) return Base::DrawToolBarButton(ACanvas, R, AState);
    Background(theme, ACanvas, 1, ToolBarThemeState(AState), R);
}

void TcxWinXPLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                                              bool AHorizontal) const
{
    // Needs both classes: the list view class decides whether the themed look applies, and the
    // combo box class supplies the line colour. If either is absent the standard splitter is
    // drawn.
    HTHEME combo = IsThemeClassAvailable(thcListView) ? OpenThemeClass(thcComboBox) : nullptr;
    if (!combo) return Standard::DrawSplitter(ACanvas, R, AViewParams, AHorizontal);
    COLORREF border = 0;
    GetThemeColor(combo, 1, 1, TMT_BORDERCOLOR, border);
    TRect r = R;
    if (AHorizontal) {
        ACanvas->FrameRect(r, static_cast<TColor>(border), 1, TcxBorders{bTop, bBottom});
        // Takes the two line rows out of the fill so that it doesn't cover them, and lets it run
        // one pixel past both ends: 0, 0, 100, 6 becomes -1, 1, 101, 5. The vertical case is the
        // same with the axes swapped.
        r = RectInflate(r, 1, -1);
    } else {
        ACanvas->FrameRect(r, static_cast<TColor>(border), 1, TcxBorders{bLeft, bRight});
        r = RectInflate(r, -1, 1);
    }
    FillViewParams(ACanvas, r, AViewParams);
}

// Shared by headers, footer cells and tabs. The text rectangle is passed by value, so adjusting it
// for multi-line text doesn't reach the caller. The font and colour set here stay on the canvas
// afterwards.
void TcxWinXPLookAndFeelPainter::DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, int APartId, int AStateId,
                                                TRect ATextRect, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                bool AShowEndEllipsis, bool AShowPrefix, const String& AText,
                                                TFont* AFont, TColor ATextColor) const
{
    if (AText.empty()) return;
    if (AFont) ACanvas->SetFont(AFont);
    // Must come after SetFont, which would replace the canvas font and the colour with it.
    // clDefault means the current colour is kept.
    if (ATextColor != clDefault) ACanvas->GetFont()->SetColor(static_cast<TColor>(ColorToRGB(ATextColor)));
    if (AMultiLine) {
        // DrawText honours bottom and centre alignment only for a single line, so for wrapped text
        // the rectangle itself is moved first. Top alignment needs no move, hence mode 0.
        const int mode = AAlignmentVert == vaBottom ? 1 : AAlignmentVert == vaCenter ? 2 : 0;
        if (mode) ACanvas->AlignMultiLineTextRectVertically(ATextRect, AText, false, true, AShowPrefix, true, mode);
    }
    DWORD flags = AAlignmentHorz == taLeftJustify ? DT_LEFT : AAlignmentHorz == taRightJustify ? DT_RIGHT : DT_CENTER;
    flags |= AAlignmentVert == vaTop ? DT_TOP : AAlignmentVert == vaBottom ? DT_BOTTOM : DT_VCENTER;
    flags |= AMultiLine ? DT_WORDBREAK : DT_SINGLELINE;
    if (AShowEndEllipsis) flags |= DT_END_ELLIPSIS;
    // Without this flag an ampersand marks the next letter: "R&D" would show as RD with the D
    // underlined.
    if (!AShowPrefix) flags |= DT_NOPREFIX;
    // Keeps DrawText from showing a last line that is only partly visible.
    flags |= DT_EDITCONTROL;
    DrawThemeTextAnsi(ATheme, DC(ACanvas), APartId, AStateId, AText, -1, flags, 0, ATextRect);
}

// The editor view data: state, borders, button layout and size.

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Works out everything needed to show an editor and writes it into a view info: state, borders,
// colours, button places and states, inner rectangle and popup border. Calculate drives it in a
// fixed order: container state, then borders and colours, then buttons, then the client area, each
// step reading what the one before stored. The size methods reuse that layout, subtracting the
// inner rectangle from the control bounds to get the fixed part and adding the content. Style,
// state, bounds and button group indexes are kept in fields shared by these steps, so one object
// serves one calculation at a time.
bool HasMouseButton(TShiftState Shift)
{
    return Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
}

// Tests for equality, not membership: left together with right fails. Keyboard members would fail
// it too, which is why Calculate strips them from Shift first.
bool IsLeftOnly(TShiftState Shift)
{
    return Shift == TShiftState{ssLeft} || Shift == TShiftState{ssLeft, ssDouble};
}

// By holds four margins, not a rectangle: {0, 0, 100, 20} less {2, 2, 18, 2} gives {2, 2, 82, 18}.
// Nothing is clamped, so margins larger than R give a negative width or height.
TRect Deflated(const TRect& R, const TRect& By)
{
    return TRect{R.left + By.left, R.top + By.top, R.right - By.right, R.bottom - By.bottom};
}

}  // namespace

// ClearState comes first so that PrepareData starts from known defaults. AStyle may be null at
// this point, but Calculate needs a style, either this one or the one it takes from Edit.
TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AInPlaceMode)
    : FProperties(AProperties), FStyle(AStyle), FInPlace(AInPlaceMode)
{
    ClearState();
    PrepareData();
}

void TcxCustomEditViewData::ClearState()
{
    InPlaceBorderExtent = TRect{};
    Enabled = true;
}

// Caches values from the properties and the style. The button count is among them and later sizes
// the button list, so this has to run again after buttons are shown, hidden, added or removed.
void TcxCustomEditViewData::PrepareData()
{
    VisibleButtonCount = FProperties->GetButtons()->GetVisibleCount();
    DataDisplayTextUnused = !FProperties->CanUseDataDisplayText(0);
    TcxEditAlignment* A = FProperties->GetAlignment();
    HorzAlignment = A->GetHorz();
    VertAlignment = A->GetVert();
    NativeStyle = FStyle ? UsesNativeStyle(FStyle->GetLookAndFeel()) : false;
    // Has to follow the NativeStyle assignment, because the extra text height depends on it.
    InitContentParams(ContentParams);
}

bool TcxCustomEditViewData::InitContentParams(TcxEditContentParams& Params)
{
    GetTextOffsets(Params.TextOffsets);
    // With offsets of 1 and 1 this is 3 - 2 = 1. GetTextExtraSize adds the offsets back, so the
    // total extra width comes to 3 whatever the two offsets are.
    Params.ExtraTextWidth = 3 - (Params.TextOffsets.left + Params.TextOffsets.right);
    Params.ExtraTextHeight = NativeStyle ? NativeTextContentHeightCorrection(FProperties, FInPlace) : 0;
    Params.ContentMargins = TRect{};
    Params.Flag = false;
    return false;
}

void TcxCustomEditViewData::GetTextOffsets(TRect& R)
{
    R = FInPlace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

// A null look and feel counts as not native. PrepareData caches the answer in NativeStyle, which
// the other methods read instead of asking again.
bool TcxCustomEditViewData::UsesNativeStyle(TcxLookAndFeel* LookAndFeel)
{
    return LookAndFeel && IsThemePaintingActive(LookAndFeel->GetNativeStyle(), thcEdit);
}

bool TcxCustomEditViewData::HasShadow()
{
    return FStyle && FStyle->GetShadow() && !NativeStyle;
}

bool HasEditShadow(TcxCustomEditViewData* ViewData)
{
    return ViewData->HasShadow();
}

// Disabled excludes every other state, and at design time the result is plain normal, without
// focus or hot tracking. Otherwise the active or normal state may be joined by csfHot, so a
// focused editor under the mouse has both.
TcxContainerStateFlags TcxCustomEditViewData::GetContainerState(const TRect& ABounds, const TPoint& MousePos,
                                                                TcxContainerMouseButton, TShiftState Shift, bool)
{
    if (!Enabled) return TcxContainerStateFlags{csfDisabled};
    TcxContainerStateFlags State{Designing ? csfNormal : (Focused ? csfActive : csfNormal)};
    if (Designing) return State;
    TRect Hot;
    // A live editor supplies its own hot area. Without one, as when only a view is being laid out,
    // the area is the bounds less the in-place border.
    if (Edit)
        Edit->GetHotTrackBounds(Hot);
    else
        Hot = Deflated(ABounds, InPlaceBorderExtent);
    const bool Captured = Edit && Edit->HandleAllocated() && GetCapture() == Edit->GetHandle();
    // A mouse button held down while entering from elsewhere does not make the editor hot. If the
    // editor itself has the capture, the press belongs to it and the hot state is kept.
    if (RectContainsPoint(Hot, MousePos) && (!HasMouseButton(Shift) || Captured)) State.Include(csfHot);
    return State;
}

// The ultra flat and Office 11 styles share the geometry of a single border; what sets them apart
// is the colour chosen in GetBorderColor. In place there is no border of the editor's own.
TcxEditBorderStyle TcxCustomEditViewData::GetBorderStyle()
{
    if (FInPlace) return ebsNone;
    TcxEditBorderStyle Style = FStyle->GetEditBorderStyle();
    return Style == ebsUltraFlat || Style == ebsOffice11 ? ebsSingle : Style;
}

// Returns margins, not a rectangle. In place the extent is the one set from outside and the shadow
// is skipped. Otherwise a transparent border takes 2 on each side ahead of all other cases, so the
// space is reserved even where no border is drawn.
void TcxCustomEditViewData::GetBorderExtent(TRect& R)
{
    if (FInPlace) {
        R = InPlaceBorderExtent;
        return;
    }
    if (FStyle->GetTransparentBorder())
        R = TRect{2, 2, 2, 2};
    else if (!FStyle->HasBorder() || (NativeStyle && FStyle->GetEditBorderStyle() == ebsNone))
        R = TRect{};
    else if (NativeStyle)
        R = TRect{2, 2, 2, 2};
    else {
        const int W = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(GetBorderStyle()));
        const TcxBorders E = FStyle->GetEdges();
        // An edge that is switched off takes no space: with a width of 2 and no left edge the
        // extent is {0, 2, 2, 2}.
        R = TRect{E.Contains(bLeft) ? W : 0, E.Contains(bTop) ? W : 0, E.Contains(bRight) ? W : 0,
                  E.Contains(bBottom) ? W : 0};
    }
    // Added on top of whichever case applied, since the shadow lies inside the control bounds at
    // the right and bottom. HasShadow is false for native painting, so themed borders do not grow.
    if (HasShadow()) {
        R.right += cxContainerShadowWidth;
        R.bottom += cxContainerShadowWidth;
    }
}

// The margins around the button area. They differ from the border extent only in native style,
// where buttons may reach further out than the text area does.
void TcxCustomEditViewData::GetButtonsExtent(TcxCanvas*, TRect& R)
{
    if (FInPlace) {
        R = InPlaceBorderExtent;
    } else if (!NativeStyle) {
        GetBorderExtent(R);
    } else if (FStyle->GetEditBorderStyle() == ebsNone) {
        R = FStyle->GetTransparentBorder() ? TRect{2, 2, 2, 2} : TRect{};
    } else {
        R = TRect{};
        if (HTHEME Theme = OpenThemeClass(thcEdit)) {
            // The theme is asked about a 100 by 100 sample, and the distances from its sides
            // become the margins: a content rectangle of {1, 1, 99, 99} gives 1 on every side. If
            // no theme opens, the margins stay zero.
            TRect Content{0, 0, 100, 100};
            GetThemeBackgroundContentRect(Theme, nullptr, 1, 1, TRect{0, 0, 100, 100}, Content);
            R = TRect{Content.left, Content.top, 100 - Content.right, 100 - Content.bottom};
        }
    }
}

// Gives the margins between the control bounds and the inner editor. It reads the laid-out buttons
// and ControlBounds from ViewInfo, so CalculateButtonsViewInfo has to run first.
void TcxCustomEditViewData::GetClientExtent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, TRect& R)
{
    GetBorderExtent(R);
    if (FProperties->GetButtonsViewStyle() != 0 && ViewInfo->GetButtonCount() > 0) {
        TRect B;
        GetButtonsExtent(Canvas, B);
        R.left = B.left;
        R.right = B.right;
    }
    if (HScrollBar) R.bottom += HScrollBar->GetHeight();
    if (VScrollBar) R.right += VScrollBar->GetWidth();
    const TRect& VB = ViewInfo->ControlBounds;
    // Buttons are measured from the control's side up to their far edge, so the largest distance
    // counts and not the sum. In bounds 0 to 100, right buttons starting at 80 and 60 give a right
    // margin of 40.
    for (const auto& B : ViewInfo->ButtonsInfo) {
        if (B->LeftAlignment)
            R.left = std::max<LONG>(R.left, B->VisibleBounds.right - VB.left);
        else
            R.right = std::max<LONG>(R.right, VB.right - B->VisibleBounds.left);
    }
}

// Only the ultra flat and Office 11 styles take their colour from the state; the others use the
// style's border colour. ContainerState must already be current, so this is called after the state
// is worked out.
TColor TcxCustomEditViewData::GetBorderColor()
{
    const TcxEditBorderStyle Style = FStyle->GetEditBorderStyle();
    if (Style != ebsUltraFlat && Style != ebsOffice11) return FStyle->GetBorderColor();
    if (ContainerState.Contains(csfActive) || (ContainerState.Contains(csfHot) && FStyle->GetHotTrack()) ||
        (Designing && Enabled))
        return GetEditHighlightBorderColor(Style == ebsOffice11);
    return clBtnShadow;
}

int TcxCustomEditViewData::GetPaintFlags() const
{
    int Flags = PaintOptions;
    if (!RectIsEmpty(ContentParams.ContentMargins)) Flags |= 4;
    if (ContentParams.Flag) Flags |= 16;
    return Flags;
}

// The -1 without an editor matches no button index, so the capture test in CalculateButtonStates
// fails for a view that has no control.
int TcxCustomEditViewData::GetCaptureButtonIndex() const
{
    return Edit ? Edit->GetCaptureButtonIndex() : -1;
}

bool TcxCustomEditViewData::IsEditFocusedForDisplay() const
{
    return Edit ? Edit->IsFocusedForDisplay() : Focused;
}

// The handler changes Width through the reference; without a handler the answer is 0.
int TcxCustomEditViewData::QueryDefaultButtonWidth(int Index)
{
    int Width = 0;
    if (OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, Index, Width);
    return Width;
}

void TcxCustomEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* ButtonViewInfo)
{
    CalculateEditButtonNativeInfo(ButtonViewInfo);
}

// Calculates as if the rectangle started at the origin and keeps its real place in DrawingOffset.
// For R {10, 20, 110, 40} and the mouse at (15, 25), the bounds become {0, 0, 100, 20} and the
// mouse (5, 5). All rectangles in ViewInfo are then relative to that offset.
void TcxCustomEditViewData::CalculateInRect(TcxCanvas* Canvas, const TRect& R, const TPoint& MousePos,
                                            TcxContainerMouseButton Button, TShiftState Shift,
                                            TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    ViewInfo->DrawingOffset = TPoint{R.left, R.top};
    Calculate(Canvas, RectOffset(R, -R.left, -R.top), TPoint{MousePos.x - R.left, MousePos.y - R.top}, Button,
              Shift, ViewInfo, IsMouseEvent);
}

void TcxCustomEditViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                      TcxContainerMouseButton Button, TShiftState Shift,
                                      TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    // Only the mouse members of Shift are kept. The button states test for an empty set or for
    // exactly the left button, so a held Ctrl or Alt would otherwise prevent the hot and pressed
    // looks.
    TShiftState Kept;
    for (TShiftStateItem I : {ssLeft, ssRight, ssMiddle, ssDouble})
        if (Shift.Contains(I)) Kept.Include(I);
    Shift = Kept;
    Bounds = ABounds;
    if (Edit) FStyle = Edit->GetActiveStyle();

    // Stores the state in both the view info and this object, since colours, transparency and
    // button hiding read ContainerState and ActiveOrHot. The style is fetched again once the state
    // is known, and the border style is then taken from it.
    auto WorkOutState = [&] {
        ViewInfo->State = GetContainerState(ABounds, MousePos, Button, Shift, IsMouseEvent);
        ContainerState = ViewInfo->State;
        ActiveOrHot = ContainerState.Contains(csfActive) || ContainerState.Contains(csfHot);
        // 0 means no hot tracking at all, 1 tracking but idle, 2 tracking while active or hot.
        if (Designing || !FStyle->GetHotTrack() || FInPlace)
            ViewInfo->TrackState = 0;
        else
            ViewInfo->TrackState = ActiveOrHot ? 2 : 1;
        if (Edit) FStyle = Edit->GetActiveStyle();
        ViewInfo->BorderStyle = (FInPlace || !NativeStyle) ? GetBorderStyle()
                                                           : static_cast<TcxEditBorderStyle>(
                                                                 Edit ? Edit->GetStyle()->GetBorderStyle()
                                                                      : FStyle->GetBorderStyle());
    };
    // Read before WorkOutState overwrites it: BorderStyle still holds the result of the previous
    // calculation on this view info.
    const int PrevWidth = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(ViewInfo->BorderStyle));
    WorkOutState();
    // When the border has become thinner than last time, the state is worked out once more with
    // the new border style and style already in place. It is done at most once, so the two cannot
    // chase each other.
    if (!FInPlace && !NativeStyle &&
        ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(ViewInfo->BorderStyle)) < PrevWidth)
        WorkOutState();
    ViewInfo->FrameStyle = static_cast<TcxContainerBorderStyle>(ViewInfo->BorderStyle);

    ViewInfo->EditProperties = FProperties;
    ViewInfo->ControlBounds = ABounds;
    ViewInfo->Enabled = Enabled;
    ViewInfo->Focused = Focused;
    ViewInfo->InnerEditVisible = InnerEdit && InnerEdit->GetControl()->GetVisible();
    ViewInfo->PaintCopy = Edit && Edit->IsPaintCopyMode();
    ViewInfo->IsInnerControl = Edit && dynamic_cast<IcxContainerInnerControl*>(Edit) != nullptr;
    ViewInfo->Designing = Designing;
    ViewInfo->InPlace = FInPlace;
    ViewInfo->IsCell = IsCell;
    ViewInfo->PaintOptions = GetPaintFlags();
    ViewInfo->FrameEdges = FStyle->GetEdges();
    ViewInfo->Font = FStyle->GetValueHolderMode() ? FStyle->GetFont() : FStyle->GetVisibleFont();
    ViewInfo->ShowShadow = !FInPlace && HasShadow();
    ViewInfo->WindowHandle = WindowHandle;
    ViewInfo->Edit = Edit;
    const int ViewStyle = FProperties->GetButtonsViewStyle();
    // An in-place editor measured with unbounded width is excluded, since its buttons would
    // otherwise be stretched over that huge width. A standalone editor fills itself with buttons
    // only for view style 1.
    ButtonsOnly = FInPlace ? (ABounds.right != cxEditUnboundedExtent && ViewStyle != 0) : ViewStyle == 1;

    // The order matters: this call sets FillColor, which the buttons copy as their background, and
    // the finished button bounds then decide the client extent.
    CalculateBordersAndColors(ViewInfo);
    CalculateButtonsViewInfo(Canvas, ABounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    TRect Client;
    GetClientExtent(Canvas, ViewInfo, Client);
    ViewInfo->InnerControlRect = Deflated(ABounds, Client);
    // An existing inner control reports where it really is, which may differ from the rectangle
    // just worked out for it.
    ViewInfo->InnerEditRect = InnerEdit ? InnerEdit->GetControl()->GetBoundsRect() : ViewInfo->InnerControlRect;

    TcxEditPopupBorderStyle Popup = FStyle->GetPopupBorderStyle();
    // The default popup border follows the look and feel in place, where the editor has no border
    // of its own, and the border style otherwise.
    if (Popup == epbsDefault) {
        if (FInPlace) {
            const TcxLookAndFeelKind Kind = FStyle->GetLookAndFeel()->GetKind();
            Popup = Kind == lfFlat ? epbsFlat : Kind == lfStandard ? epbsFrame3D : epbsSingle;
        } else {
            Popup = ViewInfo->BorderStyle == ebsNone || ViewInfo->BorderStyle == ebsFlat ? epbsFlat : epbsSingle;
        }
    }
    ViewInfo->PopupBorderStyle = Popup;
}

void TcxCustomEditViewData::CalculateBordersAndColors(TcxCustomEditViewInfo* ViewInfo)
{
    ViewInfo->UseTheme = NativeStyle;
    // The first matching case wins: a focused read-only editor gets 6 rather than 5, and a
    // disabled one gets 4 whatever else holds.
    if (NativeStyle) {
        if (!Enabled)
            ViewInfo->ThemeState = 4;
        else if (FProperties->GetReadOnly())
            ViewInfo->ThemeState = 6;
        else if (Focused)
            ViewInfo->ThemeState = 5;
        else if (ContainerState.Contains(csfHot))
            ViewInfo->ThemeState = 2;
        else
            ViewInfo->ThemeState = 1;
    } else {
        ViewInfo->ThemeState = 0;
    }
    TRect Extent;
    GetBorderExtent(Extent);
    ViewInfo->FrameInnerRect = Deflated(ViewInfo->ControlBounds, Extent);
    ViewInfo->FrameInnerRectCopy = ViewInfo->FrameInnerRect;
    // The sides are tested one by one because a uniform extent such as {1, 1, 1, 1} is an empty
    // rectangle, although it describes a border on all four sides.
    ViewInfo->HasInPlaceBorder = !RectIsEmpty(InPlaceBorderExtent) || InPlaceBorderExtent.left > 0 ||
                                 InPlaceBorderExtent.top > 0 || InPlaceBorderExtent.right > 0 ||
                                 InPlaceBorderExtent.bottom > 0;
    if (!FInPlace) ViewInfo->FrameColor = GetBorderColor();
    ViewInfo->TextColor = FStyle->GetTextColor();
    TColor Fill = FStyle->GetColor();
    // The theme supplies the disabled fill only if the style has no colour assigned, so an
    // explicit colour wins. C starts as the style's colour, which stays in use when no theme
    // opens.
    if (NativeStyle && !Enabled && !FStyle->GetAssignedValues().Contains(csvColor)) {
        COLORREF C = ColorToRGB(Fill);
        if (HTHEME Theme = OpenThemeClass(thcEdit)) GetThemeColor(Theme, 1, ViewInfo->ThemeState, 3802, C);
        Fill = static_cast<TColor>(C);
    }
    ViewInfo->SetFillColor(Fill);
}

void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* Canvas, const TRect&, const TPoint& MousePos,
                                                     TcxContainerMouseButton Button, TShiftState Shift,
                                                     TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    const TcxEditButtonTransparency Transparency = FStyle->GetButtonTransparency();
    // ebtHideInactive shows buttons only while the editor is active, whereas ebtHideUnselected
    // also shows them while it is hot. With no buttons in the list, GetClientExtent gives their
    // space to the text.
    if (VisibleButtonCount == 0 ||
        (!ContainerState.Contains(csfActive) && Transparency == ebtHideInactive) ||
        (!ContainerState.Contains(csfActive) && !ContainerState.Contains(csfHot) &&
         Transparency == ebtHideUnselected)) {
        ViewInfo->ResizeButtonList(0);
        return;
    }
    ViewInfo->ResizeButtonList(VisibleButtonCount);
    ViewInfo->MouseStateChanged = false;
    // Saved before the reset below. During mouse events it lets a button that was already pressed
    // stay so while the left button is held; in any other recalculation -1 matches no button.
    const int PrevPressed = IsMouseEvent ? ViewInfo->PressedButton : -1;
    ViewInfo->PressedButton = -1;
    ViewInfo->HotButton = -1;
    // These hold the outermost and innermost button of the left and right groups;
    // CalculateButtonBounds fills them as it places each button, so they must be reset before the
    // loop.
    LeftLeftButton = LeftRightButton = RightLeftButton = RightRightButton = -1;

    TcxEditButtonStyle Style = FStyle->GetButtonStyle();
    if (Style == btsDefault) {
        if (FInPlace) {
            switch (FStyle->GetLookAndFeel()->GetKind()) {
            case lfFlat: Style = btsFlat; break;
            case lfStandard: Style = bts3D; break;
            case lfUltraFlat: Style = btsUltraFlat; break;
            case lfOffice11: Style = btsOffice11; break;
            }
        } else {
            // Indexed directly by the border style, so the entries have to stay in the order of
            // that enumeration. It uses the style's own value, as GetBorderStyle would have turned
            // ultra flat and Office 11 into single.
            static const TcxEditButtonStyle ByBorder[7] = {btsSimple, btsHotFlat, bts3D, btsFlat, bts3D,
                                                           btsUltraFlat, btsOffice11};
            Style = ByBorder[FStyle->GetEditBorderStyle()];
        }
    }

    TRect Extent;
    GetButtonsExtent(Canvas, Extent);
    TRect R = Deflated(Bounds, Extent);
    TcxEditButtons* Buttons = FProperties->GetButtons();
    int ViewIndex = VisibleButtonCount - 1;
    bool FontPrepared = false;
    // Goes from the last button to the first, each one cutting its width off R. The last
    // right-aligned button therefore ends up rightmost and the last left-aligned one leftmost.
    // ViewIndex counts visible buttons only, and ButtonIndex leads back to the full collection.
    for (int i = Buttons->GetCount() - 1; i >= 0 && ViewIndex >= 0; --i) {
        TcxEditButton* Button = Buttons->GetItem(i);
        if (!Button->GetVisible()) continue;
        // Caption widths are measured with the canvas font, so it is set before the first text
        // button, and once is enough for the loop.
        if (Button->GetKind() == bkText && !FontPrepared && Canvas) {
            Canvas->SetFont(FStyle->GetVisibleFont());
            ViewInfo->PrepareTextFont(Canvas->GetCanvas());
            FontPrepared = true;
        }
        TcxEditButtonViewInfo* B = ViewInfo->GetButton(ViewIndex);
        B->ButtonIndex = i;
        B->ButtonStyle = Style;
        CalculateButtonViewInfo(Canvas, ViewInfo, ViewIndex, R);
        --ViewIndex;
    }

    // R now holds what the buttons left over. Left buttons grow rightwards and right ones
    // leftwards, so that together they fill the area. If none is stretchable, all of them share
    // the space.
    if (ButtonsOnly && R.Width() > 0) {
        // The space left goes to the stretchable buttons by their widths.
        std::vector<int> Takers;
        for (int i = ViewInfo->GetButtonCount() - 1; i >= 0; --i)
            if (ViewInfo->GetButton(i)->Stretchable) Takers.push_back(i);
        if (Takers.empty())
            for (int i = ViewInfo->GetButtonCount() - 1; i >= 0; --i) Takers.push_back(i);
        int Total = 0;
        for (int i : Takers) Total += ViewInfo->GetButton(i)->VisibleBounds.Width();
        const int Space = R.Width();
        int Given = 0;
        for (size_t k = 0; k < Takers.size(); ++k) {
            TcxEditButtonViewInfo* B = ViewInfo->GetButton(Takers[k]);
            // Shares are rounded down and the last taker gets the rest, so no pixel is lost. With
            // 10 to share between widths 20 and 10, the first gets 10 * 20 / 30 = 6 and the last
            // 4. If all widths are zero, the last gets everything.
            int Extra = k + 1 == Takers.size() ? Space - Given
                                                : (Total > 0 ? Space * B->VisibleBounds.Width() / Total : 0);
            Given += Extra;
            if (Extra <= 0) continue;
            if (B->LeftAlignment) {
                B->Bounds.right += Extra;
                B->VisibleBounds.right += Extra;
                // Placement ran from high to low indexes, so left buttons with a lower index lie
                // to the right of this one and have to move along by the amount it grew.
                for (int j = 0; j < ViewInfo->GetButtonCount(); ++j) {
                    TcxEditButtonViewInfo* O = ViewInfo->GetButton(j);
                    if (O != B && O->LeftAlignment && O->Bounds.left >= B->Bounds.left + 1 && j < Takers[k]) {
                        O->Bounds = RectOffset(O->Bounds, Extra, 0);
                        O->VisibleBounds = RectOffset(O->VisibleBounds, Extra, 0);
                    }
                }
            } else {
                B->Bounds.left -= Extra;
                B->VisibleBounds.left -= Extra;
                // Here lower indexes lie to the left of the grown button, so they move left by the
                // same amount.
                for (int j = 0; j < ViewInfo->GetButtonCount(); ++j) {
                    TcxEditButtonViewInfo* O = ViewInfo->GetButton(j);
                    if (O != B && !O->LeftAlignment && j < Takers[k]) {
                        O->Bounds = RectOffset(O->Bounds, -Extra, 0);
                        O->VisibleBounds = RectOffset(O->VisibleBounds, -Extra, 0);
                    }
                }
            }
        }
    }

    // Runs after the stretching because the mouse is tested against the final button bounds.
    CalculateButtonStates(ViewInfo, MousePos, Button, Shift, PrevPressed);

    if (LeftLeftButton >= 0) ViewInfo->GetButton(LeftLeftButton)->LeftEdge = true;
    // The outer ends of the groups always count as edges. When buttons fill the editor and both
    // groups exist, they meet in the middle, so their inner ends are not edges.
    if (LeftRightButton >= 0 && (!ButtonsOnly || RightLeftButton < 0))
        ViewInfo->GetButton(LeftRightButton)->RightEdge = true;
    if (RightLeftButton >= 0 && (!ButtonsOnly || LeftRightButton < 0))
        ViewInfo->GetButton(RightLeftButton)->LeftEdge = true;
    if (RightRightButton >= 0) ViewInfo->GetButton(RightRightButton)->RightEdge = true;
    // Done last, since placing and stretching need the alignment. With every button now counted as
    // right-aligned, GetClientExtent takes the right margin up to the leftmost button and leaves
    // the buttons' area out of the inner rectangle.
    if (ButtonsOnly)
        for (auto& B : ViewInfo->ButtonsInfo) B->LeftAlignment = false;
}

// Gives every button one state: disabled first, then normal when the mouse is elsewhere, then hot
// or pressed. A button that IsButtonDrawnPressed reports stays pressed wherever the mouse is, even
// at design time.
void TcxCustomEditViewData::CalculateButtonStates(TcxCustomEditViewInfo* ViewInfo, const TPoint& MousePos,
                                                  TcxContainerMouseButton Button, TShiftState Shift, int PrevPressed)
{
    const int Capture = GetCaptureButtonIndex();
    TcxEditButtons* Buttons = FProperties->GetButtons();
    for (int i = 0; i < ViewInfo->GetButtonCount(); ++i) {
        TcxEditButtonViewInfo* B = ViewInfo->GetButton(i);
        const bool PressedLook = IsButtonDrawnPressed(ViewInfo, i);
        TcxEditButtonPhase State;
        if (!Enabled || !Buttons->GetItem(B->ButtonIndex)->GetEnabled()) {
            State = ebsDisabled;
        } else if (!PressedLook && (Designing || !RectContainsPoint(B->VisibleBounds, MousePos))) {
            State = ebsNormal;
        } else {
            // X is a move with the left button held over the button that has the capture; Y is the
            // left press itself. If button 1 is pressed and the mouse dragged off, it turns
            // normal; dragged back, X presses it again, although PrevPressed is -1 by then.
            const bool X = Button == cmbNone && Shift.Contains(ssLeft) && i == Capture;
            const bool Y = Button == cmbLeft && IsLeftOnly(Shift);
            const bool Z = false;   // no state so far is pressed before this step
            if (PressedLook || X || Y || Z) ViewInfo->MouseStateChanged = true;
            if (!PressedLook && !X && Shift.Empty()) {
                State = ebsHot;
                // Reached only with no mouse button down, so dragging across a button does not
                // light it up.
                ViewInfo->HotButton = i;
            } else if (PressedLook || (X && CanPressButton(ViewInfo, i)) ||
                       (IsLeftOnly(Shift) && ((Button == cmbLeft && CanPressButton(ViewInfo, i)) || i == PrevPressed))) {
                State = ebsPressed;
                ViewInfo->PressedButton = i;
            } else {
                State = ebsNormal;
            }
        }
        B->State = State;
        CalculateButtonNativeInfo(B);
    }
}

// Copies what painting needs from the button and the style, so the view info can be drawn without
// asking them again. Placing comes last because the width is measured from the fields filled in
// here.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index,
                                                    TRect& R)
{
    TcxEditButtonViewInfo* B = ViewInfo->GetButton(Index);
    TcxEditButton* Button = FProperties->GetButtons()->GetItem(B->ButtonIndex);
    // Relies on the list having been resized to the visible buttons: hidden ones do not keep a
    // lone drop-down button from counting as the only one.
    B->DropDownOnly = ViewInfo->GetButtonCount() == 1 && Button->GetKind() == bkDown;
    B->Kind = Button->GetKind();
    if (B->Kind == bkText) {
        B->Caption = Button->GetCaption();
        B->TextColor = Button->GetTextColor();
        B->VisibleCaption = Button->GetVisibleCaption();
    }
    B->Default = Button->GetDefault();
    B->Glyph = Button->GlyphOrNil();
    B->EraseBackground = Edit != nullptr;
    B->Gradient = FStyle->GetGradientButtons();
    B->InPlace = FInPlace;
    B->LeftAlignment = Button->GetLeftAlignment();
    B->LeftEdge = B->RightEdge = false;
    B->Native = NativeStyle;
    B->Stretchable = Button->GetStretchable();
    // A width of 0 means not set, and the handler is asked instead. It gets the index among the
    // visible buttons.
    B->Width = Button->GetWidth() != 0 ? Button->GetWidth() : QueryDefaultButtonWidth(Index);
    const TcxEditButtonTransparency T = FStyle->GetButtonTransparency();
    B->Transparent = T == ebtAlways || (T == ebtInactive && !ActiveOrHot);
    B->BackgroundColor = ViewInfo->FillColor;
    CalculateButtonBounds(Canvas, ViewInfo, Index, R);
}

void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index,
                                                  TRect& R)
{
    TcxEditButtonViewInfo* B = ViewInfo->GetButton(Index);
    // Once earlier buttons have used up the space, the rest get empty rectangles and do not enter
    // the group indexes, so the edge flags stay with buttons that were placed.
    if (RectIsEmpty(R)) {
        B->Bounds = B->VisibleBounds = TRect{};
        return;
    }
    TcxCanvas* Measure = Canvas ? Canvas : GetScreenCanvas();
    const int W = CalculateEditButtonWidth(Measure, B);
    // Bounds keeps the full width and VisibleBounds the part that fits. With 30 left and a right
    // button of 40, Bounds runs from -10 to 30 and VisibleBounds from 0 to 30, and R is used up.
    const int V = std::min<int>(W, R.Width());
    if (B->LeftAlignment) {
        B->Bounds = TRect{R.left, R.top, R.left + W, R.bottom};
        B->VisibleBounds = TRect{R.left, R.top, R.left + V, R.bottom};
        R.left += V;
        if (LeftLeftButton < 0) LeftLeftButton = Index;
        LeftRightButton = Index;
    } else {
        B->Bounds = TRect{R.right - W, R.top, R.right, R.bottom};
        B->VisibleBounds = TRect{R.right - V, R.top, R.right, R.bottom};
        R.right -= V;
        if (RightRightButton < 0) RightRightButton = Index;
        RightLeftButton = Index;
    }
}

// The handler runs last, so it sees the formatted text and may replace it.
void TcxCustomEditViewData::FormatDisplayText(const Variant& EditValue, String& Text)
{
    EditValueToDisplayText(EditValue, Text);
    if (OnGetDisplayText) OnGetDisplayText(this, Text);
}

void TcxCustomEditViewData::GetTextExtraSize(TSize& Size)
{
    const TRect& O = ContentParams.TextOffsets;
    Size = TSize{O.left + O.right + ContentParams.ExtraTextWidth, O.top + O.bottom + ContentParams.ExtraTextHeight};
}

// The fixed part is whatever the layout took away from the inner rectangle: borders, buttons and
// scroll bars. ViewInfo must therefore have been calculated already.
void TcxCustomEditViewData::GetEditConstantPartSize(TcxCanvas* Canvas, bool InPlaceMode, const TcxEditSizeProperties&,
                                                    TSize& MinContentSize, TcxCustomEditViewInfo* ViewInfo,
                                                    TSize& Size)
{
    Size = TSize{ViewInfo->ControlBounds.Width() - ViewInfo->InnerControlRect.Width(),
                 ViewInfo->ControlBounds.Height() - ViewInfo->InnerControlRect.Height()};
    int Tallest = 0;
    for (const auto& B : ViewInfo->ButtonsInfo) {
        if (B->Kind == bkGlyph && IsGlyphAssigned(B->Glyph)) Tallest = std::max(Tallest, B->Glyph->GetHeight());
        if (InPlaceMode && B->Kind == bkText && Canvas) {
            Canvas->SetFont(FStyle->GetVisibleFont());
            ViewInfo->PrepareTextFont(Canvas->GetCanvas());
            Tallest = std::max(Tallest, Canvas->TextHeight(B->VisibleCaption));
        }
    }
    MinContentSize = TSize{0, 0};
    if (Tallest > 0) {
        TRect E;
        GetButtonsExtent(Canvas, E);
        // The content height at which the tallest glyph or caption still fits. A glyph of 16 with
        // margins 2 and 2, button borders of 4 and a fixed part of 4 asks for 16 + 4 + 4 - 4 = 20.
        MinContentSize.cy =
            std::max<LONG>(0, Tallest + E.top + E.bottom + GetEditButtonVerticalBorders(Canvas, ViewInfo) - Size.cy);
    }
}

void TcxCustomEditViewData::CalculateEditConstantPartSize(TcxCanvas* Canvas,
                                                          const TcxEditSizeProperties& SizeProperties,
                                                          TSize& MinContentSize, TcxCustomEditViewInfo* ViewInfo,
                                                          TSize& Size)
{
    std::unique_ptr<TcxCustomEditViewInfo> Own;
    if (!ViewInfo) {
        Own.reset(CreateAs<TcxCustomEditViewInfo>(FProperties->GetViewInfoClass()));
        // Without a view info a temporary one is laid out in unbounded space with the mouse
        // outside it, and freed on return. This also overwrites the Bounds and state kept in this
        // object.
        Calculate(Canvas, TRect{0, 0, cxEditUnboundedExtent, cxEditUnboundedExtent}, TPoint{-1, -1}, cmbNone,
                  TShiftState(), Own.get(), false);
        ViewInfo = Own.get();
    }
    GetEditConstantPartSize(Canvas, FInPlace, SizeProperties, MinContentSize, ViewInfo, Size);
}

void TcxCustomEditViewData::CalculateEditContentSize(TcxCanvas* Canvas, const Variant& Value,
                                                     const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    // With such a button view the value is not shown as text, so it does not affect the size: the
    // height is that of one line, sampled with a capital and a descender, and the width is left to
    // the fixed part.
    if (FProperties->GetButtonsViewStyle() != 0) {
        TSize Extra;
        GetTextExtraSize(Extra);
        TcxCanvas* C = Canvas ? Canvas : GetScreenCanvas();
        C->SetFont(FStyle->GetVisibleFont());
        Size = TSize{0, Extra.cy + C->TextHeight("Zg")};
    } else {
        GetEditContentSize(Canvas, Value, SizeProperties, Size);
    }
}

// Adds the fixed part and the content. The fixed part comes first, because the width left for the
// content depends on it.
void TcxCustomEditViewData::GetEditSize(TcxCanvas* Canvas, const Variant& Value,
                                        const TcxEditSizeProperties& SizeProperties, TcxCustomEditViewInfo* ViewInfo,
                                        TSize& Size)
{
    TSize MinContent{0, 0}, Constant{0, 0};
    CalculateEditConstantPartSize(Canvas, SizeProperties, MinContent, ViewInfo, Constant);
    TcxEditSizeProperties Limits = SizeProperties;
    bool GivenWidth = false;
    // A negative width means none was given. With 100 given and a fixed part of 20 the content is
    // measured for 80. With only 10 given it is measured for 0, and the result keeps the width of
    // 10 rather than growing to 20.
    if (Limits.Width >= 0) {
        Limits.Width -= Constant.cx;
        if (Limits.Width < 0) {
            Limits.Width = 0;
            GivenWidth = true;
        }
    }
    TSize Content{0, 0};
    CalculateEditContentSize(Canvas, Value, Limits, Content);
    // Raises the content to the height the buttons need before the fixed part is added, so a tall
    // glyph enlarges a low editor.
    EnlargeSize(Content, MinContent);
    Size = TSize{GivenWidth ? SizeProperties.Width : Constant.cx + Content.cx, Constant.cy + Content.cy};
    // A limit of 0 means no limit. The minimum is applied after the maximum and wins if they
    // conflict: a maximum of 50 and a minimum of 80 give 80. An in-place editor is not limited
    // here.
    if (!FInPlace && Edit) {
        const TSizeConstraints* C = Edit->GetConstraints();
        if (C->GetMaxWidth() > 0) Size.cx = std::min<LONG>(Size.cx, C->GetMaxWidth());
        if (C->GetMinWidth() > 0) Size.cx = std::max<LONG>(Size.cx, C->GetMinWidth());
        if (C->GetMaxHeight() > 0) Size.cy = std::min<LONG>(Size.cy, C->GetMaxHeight());
        if (C->GetMinHeight() > 0) Size.cy = std::max<LONG>(Size.cy, C->GetMinHeight());
    }
}

/*
 * Implements a three-state check box editor and the conversions and drawing it rests on. The box
 * keeps no state of its own: its edit value is compared with the values in its settings, and the
 * result is checked, unchecked or grayed. The view data lays out box, text and focus frame into a
 * view info, which then paints them. Mouse, space and hot key end in Toggle, which passes the next
 * state's value to InternalSetEditValue, where a change of state raises the events. Free functions
 * turn a list of states into one value and back, and draw the box from a user's glyph, the theme
 * or a classic fallback. The flat styles of that fallback take their mark from a shared mask,
 * which InitCheckMarkMask must have built first.
 */
#include "ui/editors/value/cxCheckBox.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxVariants.h"
#include "ui/data/cxVariantProperty.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// ---- reading the text forms -------------------------------------------------------------

// Decimal digits at Pos; a number above 2147483647 stops the read and fails.
bool ReadCheckNumber(const std::u32string& Text, size_t& Pos, int& Number)
{
    const size_t Start = Pos;
    int64_t N = 0;
    while (Pos < Text.size() && Text[Pos] >= U'0' && Text[Pos] <= U'9') {
        N = N * 10 + (Text[Pos] - U'0');
        // Tested after each digit, so N is at most 2147483647 before the next multiplication and
        // cannot overflow its 64 bits. On failure Pos stays on the digit that went too far and
        // Number is left unset.
        if (N > 2147483647) return false;
        ++Pos;
    }
    Number = static_cast<int>(N);
    // No digit at all also counts as failure, so a caller can tell an absent number from a zero.
    return Pos > Start;
}

// One entry read from the captions text. Checked tells which side of the semicolon it stood on;
// false means grayed, not unchecked.
struct CollectedCaption {
    String Caption;
    bool Checked;
};

// Reads entries of the form length:caption that follow each other without a separator, the grayed
// ones first, then a semicolon and the checked ones. "3:Red;4:Blue" makes Red grayed and Blue
// checked. Items without an entry keep the unchecked state the caller has filled in.
bool ReadCaptions(const String& Value, IcxCheckItems* Items, TcxCheckStates& States)
{
    const std::u32string Text = ToCodePoints(Value);
    std::vector<CollectedCaption> Collected;
    bool CheckedPart = false;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        // The semicolon counts once, and just where an entry could begin; one inside a caption is
        // skipped by its length. A second separator, or one that ends the text, fails below
        // because a number must follow.
        if (Text[Pos] == U';' && !CheckedPart) {
            CheckedPart = true;
            ++Pos;
        }
        int Length = 0;
        if (!ReadCheckNumber(Text, Pos, Length)) return false;
        if (Pos >= Text.size() || Text[Pos] != U':') return false;
        ++Pos;
        // Compares with what is left rather than adding to Pos. Pos is at most the text's size
        // here, so the unsigned subtraction cannot wrap. A length of 0 is accepted and gives an
        // empty caption.
        if (static_cast<size_t>(Length) > Text.size() - Pos) return false;
        Collected.push_back({FromCodePoints(Text.substr(Pos, Length)), CheckedPart});
        Pos += Length;
    }
    // A stable sort keeps entries that compare equal in the order of the text, so the first item
    // with a repeated caption gets the first such entry.
    std::stable_sort(Collected.begin(), Collected.end(), [](const CollectedCaption& A, const CollectedCaption& B) {
        return AnsiCompareText(A.Caption, B.Caption) < 0;
    });
    for (size_t I = 0; I < States.size(); ++I) {
        const String Caption = Items->GetCaption(static_cast<int>(I));
        auto Found = std::find_if(Collected.begin(), Collected.end(),
                                  [&](const CollectedCaption& C) { return AnsiSameText(C.Caption, Caption); });
        if (Found == Collected.end()) continue;
        States[I] = Found->Checked ? cbsChecked : cbsGrayed;
        // An entry serves one item. Two items that share a caption need two entries, and if there
        // is just one, the later item stays unchecked.
        Collected.erase(Found);
    }
    // An entry still left names no item, which fails the whole read.
    return Collected.empty();
}

// Reads item numbers counted from 0, grayed ones before the semicolon and checked ones after it:
// "0,2;1" makes items 0 and 2 grayed and item 1 checked. A number given twice takes the state of
// its last mention.
bool ReadIndices(const String& Value, TcxCheckStates& States)
{
    const std::u32string Text = ToCodePoints(Value);
    // Empty text is what CheckStatesToEditValue writes when every item is unchecked, so it must
    // succeed; the loop below would fail it for want of a number.
    if (Text.empty()) return true;
    bool CheckedPart = false;
    size_t Pos = 0;
    for (;;) {
        if (Pos < Text.size() && Text[Pos] == U';' && !CheckedPart) {
            CheckedPart = true;
            ++Pos;
        }
        int Index = 0;
        if (!ReadCheckNumber(Text, Pos, Index)) return false;
        // Index comes from digits alone and cannot be negative, so the upper bound is the one
        // check needed before States is indexed.
        if (static_cast<size_t>(Index) >= States.size()) return false;
        States[Index] = CheckedPart ? cbsChecked : cbsGrayed;
        if (Pos < Text.size() && Text[Pos] == U',') ++Pos;
        if (Pos >= Text.size()) return true;
    }
}

// Reads one bit per item, the lowest for item 0: 5 checks items 0 and 2. Null counts as 0, and a
// string must hold a whole number. A bit has two values, so this form yields no grayed items. The
// shift is done unsigned, which lets a negative number deliver its top bit like the others: -1
// checks the first 64 items.
bool ReadInteger(const Variant& Value, TcxCheckStates& States)
{
    int64_t Bits = 0;
    if (VarIsNull(Value)) {
        Bits = 0;
    } else if (VarIsStr(Value)) {
        if (!TryStrToInt64(VarToStr(Value), Bits)) return false;
    } else if (VarIsNumeric(Value) || VarIsDate(Value)) {
        try {
            Bits = Value.AsInt64();
        } catch (const Exception&) {
            return false;   // a number beyond 64 bits
        }
    } else {
        return false;
    }
    // Items from 64 on have no bit; they read as unchecked.
    for (size_t I = 0; I < States.size() && I < 64; ++I)
        States[I] = (static_cast<uint64_t>(Bits) >> I) & 1 ? cbsChecked : cbsUnchecked;
    return true;
}

// Reads one digit per item, the number of its state: "021" gives unchecked, grayed, checked. Items
// beyond a short text stay unchecked, and digits beyond the last item are not looked at.
bool ReadStatesString(const String& Value, TcxCheckStates& States)
{
    const std::u32string Text = ToCodePoints(Value);
    for (size_t I = 0; I < Text.size() && I < States.size(); ++I) {
        if (Text[I] < U'0' || Text[I] > U'2') return false;
        States[I] = static_cast<TcxCheckBoxState>(Text[I] - U'0');
    }
    return true;
}

// ---- the check-mark mask ----------------------------------------------------------------

std::unique_ptr<TBitmap>& Mask()
{
    // Holds the one mask that all drawing shares. It is empty until InitCheckMarkMask fills it and
    // again after FreeCheckMarkMask. Being local to the function, it is constructed on the first
    // call, whatever order other static objects are set up in.
    static std::unique_ptr<TBitmap> mask;
    return mask;
}

// The size of one cell of the system's check-box sheet: a quarter of its
// width, a third of its height.
TSize SheetCellSize()
{
    // The loaded bitmap belongs to this function, so it is deleted once its measures are read.
    // Info starts zeroed, which gives a size of 0 by 0 if the sheet cannot be loaded. A sheet of
    // 52 by 39 pixels gives cells of 13 by 13.
    HBITMAP Sheet = LoadBitmap(nullptr, OBM_CHECKBOXES);
    BITMAP Info{};
    GetObject(Sheet, sizeof(Info), &Info);
    DeleteObject(Sheet);
    return TSize{Info.bmWidth / 4, Info.bmHeight / 3};
}

// The theme's check-box part of the button class, when one is in use.
constexpr int CheckBoxThemePart = 3;

// Asking for the native style is not enough: without theme data for buttons, both drawing and
// measuring go on to the classic box.
bool IsThemedCheckAvailable(bool NativeStyle)
{
    return NativeStyle && OpenThemeClass(thcButton) != nullptr;
}

// Copies one cell of the glyph strip into a bitmap of R's size and draws that with its transparent
// color left out. GlyphCount must be above 0 because the strip's width is divided by it; DrawCheck
// tests this first.
void DrawUserGlyph(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
                   TBitmap* Glyph, int GlyphCount, TColor BackgroundColor, bool AlwaysThreeColumns)
{
    const int CellWidth = Glyph->GetWidth() / GlyphCount;
    const int Index = GetCheckGlyphIndex(State, ButtonState, GlyphCount, AlwaysThreeColumns);
    TBitmap Part;
    Part.SetPixelFormat(pf32bit);
    Part.SetSize(R.Width(), R.Height());
    // Centers the cut in a strip higher than R: with a glyph 16 high and R 12 high, Top is 2,
    // which drops two rows above and two below.
    const int Top = (Glyph->GetHeight() - R.Height()) / 2;
    Part.GetCanvas()->CopyRect(TRect{0, 0, R.Width(), R.Height()}, Glyph->GetCanvas(),
                               Bounds(Index * CellWidth, Top, R.Width(), R.Height()));
    // The color is asked of the whole strip, so all its cells share one transparent color,
    // whatever pixels the cut part happens to contain.
    Part.SetTransparentColor(Glyph->GetTransparentColor());
    DrawTransparentGlyph(Canvas, R.left, R.top, &Part, ButtonState != ecsDisabled, BackgroundColor);
}

void DrawThemedCheck(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState)
{
    // States 1..4 unchecked, 5..8 checked, 9..12 grayed; in each the mouse
    // states normal, hot, pressed, disabled.
    const int StateId = 4 * static_cast<int>(State) + static_cast<int>(ButtonState) + 1;
    DrawThemeBackground(OpenThemeClass(thcButton), Canvas->GetHandle(), CheckBoxThemePart, StateId, R, nullptr);
}

// The highlight color marks a box that is hot or pressed, one that has the focus while normal, and
// any enabled box at design time. A disabled box falls through to the shadow color in either
// style.
TColor UltraFlatFrameColor(TcxEditBorderStyle BorderStyle, TcxEditCheckState ButtonState, bool Designing,
                           bool Focused)
{
    const bool Office11 = BorderStyle == ebsOffice11;
    if (ButtonState == ecsHot || ButtonState == ecsPressed || (Designing && ButtonState != ecsDisabled) ||
        (ButtonState == ecsNormal && Focused))
        return GetEditHighlightBorderColor(Office11);
    if (Office11 && ButtonState == ecsNormal) return clBtnText;
    return clBtnShadow;
}

// Draws the classic border from the outside in: a ring of background color, then the style's own
// frame. R is taken by value because it shrinks on the way. The glyph and the theme have already
// been ruled out by DrawCheck, hence the two false arguments for the width.
void DrawBorder(TcxCanvas* Canvas, TRect R, TcxEditBorderStyle BorderStyle, TcxEditCheckState ButtonState,
                TColor BorderColor, TColor BackgroundColor, bool Opaque, bool Designing, bool Focused)
{
    const int W = GetCheckBorderWidth(BorderStyle, false, false);
    // Without Opaque the ring is left unpainted, but R still shrinks by its width below, so the
    // frame lands in the same place either way.
    if (Opaque && W > 0) Canvas->FrameRect(R, BackgroundColor, W);
    InflateRect(&R, -W, -W);
    switch (BorderStyle) {
    case ebsSingle:
        Canvas->FrameRect(R, BorderColor);
        break;
    case ebsThick:
        Canvas->FrameRect(R, BorderColor, 2);
        break;
    case ebsFlat:
        Canvas->DrawEdge(R, true, true);
        InflateRect(&R, -1, -1);
        Canvas->FrameRect(R, clBtnFace);
        break;
    case ebs3D:
        Canvas->DrawEdge(R, true, true);
        InflateRect(&R, -1, -1);
        Canvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight);
        break;
    case ebsUltraFlat:
    case ebsOffice11:
        Canvas->FrameRect(R, UltraFlatFrameColor(BorderStyle, ButtonState, Designing, Focused));
        break;
    // A style without a case here gets the ring and no frame.
    default:
        break;
    }
}

// Fills the inside with one color and lays the mark over it. DrawCheck has already turned grayed
// with nssUnchecked into unchecked, so a grayed state arriving here is either inactive, without a
// mark, or shown as a mark in the shadow color.
void DrawUltraFlatInterior(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
                           TcxEditBorderStyle BorderStyle, TcxCheckBoxNullValueShowingStyle NullStyle)
{
    const bool Office11 = BorderStyle == ebsOffice11;
    TColor Fill = clWindow;
    switch (ButtonState) {
    case ecsNormal:
        Fill = State == cbsGrayed && NullStyle == nssInactive ? clBtnFace : clWindow;
        break;
    case ecsDisabled:
        Fill = clBtnFace;
        break;
    case ecsHot:
    case ecsPressed:
        Fill = GetUltraFlatButtonColor(ButtonState == ecsPressed, Office11);
        break;
    }
    FillSolidRect(Canvas, R, Fill);
    if (State == cbsChecked || (State == cbsGrayed && NullStyle == nssGrayedChecked))
        DrawCheckMark(Canvas, R, ButtonState == ecsDisabled || State == cbsGrayed ? clBtnShadow : clBtnText);
}

// Translates state and look into flags for DrawFrameControl. As in the flat interior, grayed with
// nssUnchecked has been replaced before the call, so a grayed state means inactive or checked.
UINT FrameControlState(TcxCheckBoxState State, TcxEditCheckState ButtonState, TcxEditBorderStyle BorderStyle,
                       TcxCheckBoxNullValueShowingStyle NullStyle)
{
    UINT Flags = DFCS_BUTTONCHECK;
    if (ButtonState == ecsDisabled) {
        // A disabled box borrows the look of a pressed three-state button, and DFCS_CHECKED or
        // DFCS_INACTIVE then decides whether a mark shows. An unchecked disabled box takes
        // DFCS_INACTIVE too.
        Flags |= DFCS_PUSHED | DFCS_BUTTON3STATE;
        Flags |= State == cbsChecked || (State == cbsGrayed && NullStyle == nssGrayedChecked) ? DFCS_CHECKED
                                                                                               : DFCS_INACTIVE;
    } else {
        if (State == cbsChecked) Flags |= DFCS_CHECKED;
        if (State == cbsGrayed) Flags |= DFCS_BUTTON3STATE | (NullStyle == nssInactive ? DFCS_INACTIVE : DFCS_CHECKED);
        if (ButtonState == ecsPressed) Flags |= DFCS_PUSHED;
    }
    if (BorderStyle != ebs3D) Flags |= DFCS_FLAT;
    return Flags;
}

}  // namespace

// ---- the value forms ----------------------------------------------------------------------

void CheckStatesToEditValue(const TcxCheckStates& CheckStates, IcxCheckItems* Items,
                            TcxCheckStatesValueFormat Format, Variant& EditValue)
{
    // The value starts as Null and keeps it if Format is none of the four cases.
    EditValue = Null();
    const int Count = static_cast<int>(CheckStates.size());
    switch (Format) {
    // The length in front of each caption lets it contain digits, colons or semicolons without
    // confusing ReadCaptions. A grayed "A" and a checked "Bc" become "1:A;2:Bc".
    case cvfCaptions: {
        String Grayed, Checked;
        for (int I = 0; I < Count; ++I) {
            if (CheckStates[I] == cbsUnchecked) continue;
            const String Caption = Items->GetCaption(I);
            (CheckStates[I] == cbsGrayed ? Grayed : Checked) += IntToStr(Length(Caption)) + ":" + Caption;
        }
        // The semicolon is written just when something is checked. With nothing grayed the text
        // starts with it, as in ";2:Bc", which is how the reader knows the first entry is a
        // checked one.
        EditValue = Checked.empty() ? Grayed : Grayed + ";" + Checked;
        break;
    }
    // Uses the same two parts as the captions, with commas inside each: items 0 and 2 grayed and
    // item 1 checked give "0,2;1".
    case cvfIndices: {
        String Grayed, Checked;
        for (int I = 0; I < Count; ++I) {
            if (CheckStates[I] == cbsUnchecked) continue;
            String& Part = CheckStates[I] == cbsGrayed ? Grayed : Checked;
            if (!Part.empty()) Part += ",";
            Part += IntToStr(I);
        }
        EditValue = Checked.empty() ? Grayed : Grayed + ";" + Checked;
        break;
    }
    case cvfInteger: {
        // This form loses information: grayed items leave their bit at 0 like unchecked ones, and
        // items from 64 on are not written at all.
        uint64_t Bits = 0;
        for (int I = 0; I < Count && I < 64; ++I)
            if (CheckStates[I] == cbsChecked) Bits |= uint64_t{1} << I;
        // Item 63 lands in the sign bit, so checking it makes the stored number negative.
        // ReadInteger shifts an unsigned copy to get that bit back.
        EditValue = static_cast<long long>(Bits);
        break;
    }
    case cvfStatesString: {
        String Digits;
        // Relies on the states being numbered 0 to 2, the range ReadStatesString accepts.
        for (TcxCheckBoxState S : CheckStates) Digits += static_cast<char>('0' + static_cast<int>(S));
        EditValue = Digits;
        break;
    }
    }
}

// Sizes CheckStates to the number of items and fills it from the value. The result is false for a
// value the format cannot read, and then every item is unchecked.
bool EditValueToCheckStates(const Variant& EditValue, IcxCheckItems* Items, TcxCheckStatesValueFormat Format,
                            TcxCheckStates& CheckStates)
{
    CheckStates.assign(static_cast<size_t>(std::max(0, Items->GetCount())), cbsUnchecked);
    bool Read = false;
    // The integer form goes first because it also takes numbers and dates and handles Null itself.
    // The other forms accept Null, meaning nothing checked, or a string; any other type leaves
    // Read false.
    if (Format == cvfInteger) {
        Read = ReadInteger(EditValue, CheckStates);
    } else if (VarIsNull(EditValue)) {
        Read = true;
    } else if (VarIsStr(EditValue)) {
        const String Text = VarToStr(EditValue);
        switch (Format) {
        case cvfCaptions: Read = ReadCaptions(Text, Items, CheckStates); break;
        case cvfIndices: Read = ReadIndices(Text, CheckStates); break;
        default: Read = ReadStatesString(Text, CheckStates); break;
        }
    }
    // The readers store states as they go, so a failure halfway would otherwise leave the first
    // few items set.
    if (!Read) std::fill(CheckStates.begin(), CheckStates.end(), cbsUnchecked);
    return Read;
}

// ---- drawing ----------------------------------------------------------------------------

int GetCheckGlyphIndex(TcxCheckBoxState State, TcxEditCheckState ButtonState, int GlyphCount,
                       bool AlwaysThreeColumns)
{
    // Decides how many states one row of the strip holds. Multiples of three and odd counts are
    // read as three, other even counts as two: 6 gives three columns, 4 gives two, unless the
    // caller insists on three.
    const int Columns = AlwaysThreeColumns || GlyphCount % 3 == 0 || GlyphCount % 2 == 1 ? 3 : 2;
    int Index = static_cast<int>(State);
    // The pressed pictures follow the first set. In a strip of 6, checked and pressed is 1 + 3 =
    // 4. Hot and disabled boxes use the first set.
    if (ButtonState == ecsPressed) Index += Columns;
    // A strip without pressed pictures falls back to the first set: with a count of 3, checked and
    // pressed is 4, which becomes 4 % 3 = 1, the plain checked picture.
    if (Index >= GlyphCount && Index >= Columns) Index %= Columns;
    return Index;
}

void DrawCheck(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
               TBitmap* Glyph, int GlyphCount, TcxEditBorderStyle BorderStyle, bool NativeStyle, TColor BorderColor,
               TColor BackgroundColor, bool Opaque, bool Designing, bool Focused, bool AlwaysThreeColumns,
               TcxCheckBoxNullValueShowingStyle NullStyle)
{
    if (!Opaque) BackgroundColor = clNone;
    // Done before the ways of drawing part, so glyph, theme and classic box all show such a value
    // as unchecked.
    if (State == cbsGrayed && NullStyle == nssUnchecked) State = cbsUnchecked;
    // The user's glyph wins over the theme, and the theme over the classic box. GetCheckSize tests
    // in the same order; the two must agree or the box is drawn in a rectangle measured for
    // another look.
    if (GlyphCount > 0 && IsGlyphAssigned(Glyph)) {
        DrawUserGlyph(Canvas, R, State, ButtonState, Glyph, GlyphCount, BackgroundColor, AlwaysThreeColumns);
        return;
    }
    if (IsThemedCheckAvailable(NativeStyle)) {
        DrawThemedCheck(Canvas, R, State, ButtonState);
        return;
    }
    DrawBorder(Canvas, R, BorderStyle, ButtonState, BorderColor, BackgroundColor, Opaque, Designing, Focused);
    // The border takes two pixels whatever the style: the background ring of
    // GetCheckBorderWidth and the style's own frame inside it.
    TRect Interior = R;
    InflateRect(&Interior, -2, -2);
    if (BorderStyle == ebsUltraFlat || BorderStyle == ebsOffice11) {
        DrawUltraFlatInterior(Canvas, Interior, State, ButtonState, BorderStyle, NullStyle);
        return;
    }
    // The system's check button, its own frame cut away.
    HDC DC = Canvas->GetHandle();
    // The clipping set next would otherwise stay on the canvas and cut off whatever is drawn after
    // the box.
    const int Saved = SaveDC(DC);
    IntersectClipRect(DC, Interior.left, Interior.top, Interior.right, Interior.bottom);
    // Growing Interior again gives back R. For a box from 0 to 13 the button is drawn from 0 to 13
    // but clipped to 2 to 11, so the border painted above survives.
    TRect Whole = Interior;
    InflateRect(&Whole, 2, 2);
    DrawFrameControl(DC, &Whole, DFC_BUTTON, FrameControlState(State, ButtonState, BorderStyle, NullStyle));
    RestoreDC(DC, Saved);
}

void DrawCheckMark(TcxCanvas* Canvas, const TRect& R, TColor Color)
{
    TBitmap* Mark = CheckMarkMask();
    // Before the mask is built, or after it is freed, the box is drawn without a mark.
    if (!Mark) return;
    Canvas->SetBrushColor(Color);
    HDC DC = Canvas->GetHandle();
    const int Saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    // Black mask pixels take the brush, white ones keep what is there.
    SetTextColor(DC, RGB(0, 0, 0));
    // Copying from a monochrome bitmap turns its two colors into the target's text and background
    // colors. They must therefore be pure black and white here, or the raster operation below
    // would mix in other colors. RestoreDC puts the former ones back.
    SetBkColor(DC, RGB(255, 255, 255));
    // The mask is as large as a whole cell, border included, while R is the interior two pixels
    // further in. Stepping back by 2 puts the mark where it sat in the cell.
    BitBlt(DC, R.left - 2, R.top - 2, Mark->GetWidth(), Mark->GetHeight(), Mark->GetCanvas()->GetHandle(), 0, 0,
           0x00B8074A);
    RestoreDC(DC, Saved);
}

// Measures the box for the look DrawCheck will choose. The border style plays no part, because
// ring and frame together take two pixels a side in every classic style.
void GetCheckSize(TcxCanvas* Canvas, bool NativeStyle, TBitmap* Glyph, TSize& Size, int GlyphCount)
{
    if (GlyphCount > 0 && IsGlyphAssigned(Glyph)) {
        Size = TSize{Glyph->GetWidth() / GlyphCount, Glyph->GetHeight()};
    } else if (IsThemedCheckAvailable(NativeStyle)) {
        SIZE Part{};
        // Measures the unchecked, normal state and uses its size for all the others, so a box does
        // not change size as its state changes.
        GetThemePartSize(OpenThemeClass(thcButton), Canvas ? Canvas->GetHandle() : nullptr, CheckBoxThemePart, 1,
                         nullptr, TS_TRUE, Part);
        Size = Part;
    } else if (TBitmap* Mark = CheckMarkMask()) {
        Size = TSize{Mark->GetWidth(), Mark->GetHeight()};
    } else {
        // Cuts the sheet in the same proportions as InitCheckMarkMask, so layout before the mask
        // exists gives the same size as afterwards.
        Size = SheetCellSize();
    }
}

int GetCheckBorderWidth(TcxEditBorderStyle BorderStyle, bool NativeStyle, bool UserGlyph)
{
    if (NativeStyle || UserGlyph) return 0;
    // Ring and frame add up to two pixels: a frame one pixel wide leaves a ring of one, a frame of
    // two leaves none. The cast needs both border enumerations to number these styles alike.
    return 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(BorderStyle));
}

// Applies the same rule when a look-and-feel kind is known instead of a border style.
int GetCheckBorderWidthOfKind(TcxLookAndFeelKind Kind, bool NativeStyle, bool UserGlyph)
{
    if (NativeStyle || UserGlyph) return 0;
    return 2 - BorderWidthOfLookAndFeelKind(Kind);
}

// ---- the mask -----------------------------------------------------------------------------

TBitmap* CheckMarkMask()
{
    // The mask stays owned by the static holder, so callers must not delete the pointer or keep it
    // past FreeCheckMarkMask. It is null while no mask is built.
    return Mask().get();
}

// Derives the mark by comparing the first two cells of the system's sheet, the unchecked and the
// checked box. Pixels that differ belong to the mark and become black; the rest, frame included,
// become white.
void InitCheckMarkMask()
{
    TBitmap Sheet;
    Sheet.SetHandle(LoadBitmap(nullptr, OBM_CHECKBOXES));
    const int Width = Sheet.GetWidth() / 4, Height = Sheet.GetHeight() / 3;
    auto Mark = std::make_unique<TBitmap>();
    Mark->SetMonochrome(true);
    Mark->SetSize(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            // With cells 13 wide, the pixel at X = 3 is compared with the one at X = 16 in the
            // same row.
            const bool Same = Sheet.PixelAt(X, Y) == Sheet.PixelAt(X + Width, Y);
            // A pixel takes four bytes in the scan line although the bitmap is marked monochrome;
            // the fourth is left as it was.
            uint8_t* P = Mark->ScanLine(Y) + 4 * X;
            P[0] = P[1] = P[2] = Same ? 255 : 0;
        }
    // The mask is handed over once it is complete. A second call replaces the earlier mask and
    // frees it, so pointers from CheckMarkMask go stale.
    Mask() = std::move(Mark);
}

void FreeCheckMarkMask()
{
    Mask().reset();
}

// ---- the check box editor: settings ---------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(GetLocalizedString("True")),
      FDisplayUnchecked(GetLocalizedString("False")),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false)
{
}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

// The published settings are registered by the initializer of a static variable, so this happens
// with the first object and is skipped for later ones. The defaults named here must match what the
// constructors set, since they decide what a stream leaves out.
TcxCheckBoxProperties::TcxCheckBoxProperties(TPersistent* AOwner) : TcxCustomCheckBoxProperties(AOwner)
{
    static const bool published = [] {
        using C = TcxCheckBoxProperties;
        // The place of the check, in place of the text alignment other
        // editors keep under this name.
        PublishEnum<C>("Alignment", &C::GetCheckAlignment, &C::SetCheckAlignment, taLeftJustify,
                       cxAlignmentNames());
        PublishBool<C>("AllowGrayed", &C::GetAllowGrayed, &C::SetAllowGrayed, false);
        PublishStr<C>("Caption", &C::GetCaption, &C::SetCaption);
        // The state texts start in the user's language: each is stored when
        // it differs from that text as it reads now.
        PublishStr<C>("DisplayChecked", &C::GetDisplayChecked, &C::SetDisplayChecked).StrDefaultOf = [](TObject&) {
            return GetLocalizedString("True");
        };
        PublishStr<C>("DisplayGrayed", &C::GetDisplayGrayed, &C::SetDisplayGrayed);
        PublishStr<C>("DisplayUnchecked", &C::GetDisplayUnchecked, &C::SetDisplayUnchecked).StrDefaultOf =
            [](TObject&) { return GetLocalizedString("False"); };
        PublishBool<C>("FullFocusRect", &C::GetFullFocusRect, &C::SetFullFocusRect, false);
        // Made on first use: a check box without a picture of its own
        // stores none.
        PublishObject<C>("Glyph", &C::GetGlyph).Stored = [](TObject& O) {
            auto& properties = static_cast<C&>(O);
            // HasGlyph comes first because GetGlyph would create the bitmap, and merely asking
            // whether to store it would then give every check box one.
            return properties.HasGlyph() && !properties.GetGlyph()->GetEmpty();
        };
        PublishOrd<C>("GlyphCount", &C::GetGlyphCount, &C::SetGlyphCount, 6);
        PublishBool<C>("MultiLine", &C::GetMultiLine, &C::SetMultiLine, false);
        static const TEnumNames nullStyles = {"nssUnchecked", "nssInactive", "nssGrayedChecked"};
        PublishEnum<C>("NullStyle", &C::GetNullStyle, &C::SetNullStyle, nssGrayedChecked, nullStyles);
        PublishBool<C>("UseAlignmentWhenInplace", &C::GetUseAlignmentWhenInplace, &C::SetUseAlignmentWhenInplace,
                       false);
        PublishVariant<C>("ValueChecked", &C::GetValueChecked, &C::SetValueChecked, Variant(true));
        PublishVariant<C>("ValueGrayed", &C::GetValueGrayed, &C::SetValueGrayed, Null());
        PublishVariant<C>("ValueUnchecked", &C::GetValueUnchecked, &C::SetValueUnchecked, Variant(false));
        UnpublishSettings<C>({"AssignedValues", "AutoSelect", "BeepOnError", "ClearKey", "ClickKey", "Transparent",
                              "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"});
        return true;
    }();
    (void)published;
}

template <typename T>
void TcxCustomCheckBoxProperties::Store(T& Field, const T& Value)
{
    // An unchanged value returns without Changed, which spares the editors a needless
    // recalculation. The setters built on Store all share this.
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxCustomCheckBoxProperties::SetAllowGrayed(bool Value) { Store(FAllowGrayed, Value); }
void TcxCustomCheckBoxProperties::SetCheckAlignment(TAlignment Value) { Store(FAlignment, Value); }
void TcxCustomCheckBoxProperties::SetDisplayChecked(const String& Value) { Store(FDisplayChecked, Value); }
void TcxCustomCheckBoxProperties::SetDisplayGrayed(const String& Value) { Store(FDisplayGrayed, Value); }
void TcxCustomCheckBoxProperties::SetDisplayUnchecked(const String& Value) { Store(FDisplayUnchecked, Value); }
void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) { Store(FFullFocusRect, Value); }
void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) { Store(FMultiLine, Value); }
void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) { Store(FNullStyle, Value); }
void TcxCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool Value) { Store(FUseAlignmentWhenInplace, Value); }

void TcxCustomCheckBoxProperties::SetCaption(const String& Value)
{
    // Marks the caption as newly set even if the text is the same, which is why Store is not used.
    // The control's PropertiesChanged takes the caption over as its text and clears the mark, so
    // the mark has to be set before Changed is called.
    FCaptionAssigned = true;
    FCaption = Value;
    Changed();
}

// Creates the bitmap on demand and keeps ownership. Its OnChange reports edits made directly to
// the picture as a change of the settings. Code that merely wants to know whether there is a
// picture should ask HasGlyph.
TBitmap* TcxCustomCheckBoxProperties::GetGlyph()
{
    if (!FGlyph) {
        FGlyph = std::make_unique<TBitmap>();
        FGlyph->OnChange = [this](TObject*) { Changed(); };
    }
    return FGlyph.get();
}

// Null drops the picture. Anything else is copied into the settings' own bitmap, so the caller
// keeps its bitmap, and the report of the change is left to OnChange.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value)
{
    if (!Value) {
        FGlyph.reset();
        Changed();
        return;
    }
    GetGlyph()->Assign(Value);
}

void TcxCustomCheckBoxProperties::SetGlyphCount(int Value)
{
    if (FGlyphCount == Value) return;
    FGlyphCount = Value;
    // The count matters just for cutting up a glyph, so without one nobody needs telling.
    if (FGlyph) Changed();
}

namespace {

// Demands the same type as well as equal content, so an integer 1 does not pass for a Boolean True
// even where VariantsEqual would treat them alike.
bool ExactlyEqual(const Variant& A, const Variant& B) { return VarType(A) == VarType(B) && VariantsEqual(A, B); }

}  // namespace

bool TcxCustomCheckBoxProperties::EqualsOneOfTheValues(const Variant& Value) const
{
    return ExactlyEqual(Value, FValueChecked) || ExactlyEqual(Value, FValueUnchecked) ||
           ExactlyEqual(Value, FValueGrayed);
}

bool TcxCustomCheckBoxProperties::TakesValue(const Variant& Value)
{
    // Two states with one value could never be told apart again. A stream
    // sets the three values one after the other, each of which may be
    // another's value until the last is read (checked False and unchecked
    // True, say): while its component is read, a value is taken as it is.
    if (!EqualsOneOfTheValues(Value)) return true;
    TComponent* component = FindOwnerComponent(this);
    // Settings without an owning component cannot be in the middle of a read, so a value already
    // in use is refused. Setting a state's present value again is refused as well, which has no
    // effect beyond skipping Changed.
    return component && component->GetComponentState().Contains(csReading);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value)
{
    // Null is refused here and for the unchecked value, even while reading. The grayed state alone
    // may have Null as its value, and starts with it.
    if (VarIsNull(Value) || !TakesValue(Value)) return;
    FValueChecked = Value;
    Changed();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value)
{
    if (VarIsNull(Value) || !TakesValue(Value)) return;
    FValueUnchecked = Value;
    Changed();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value)
{
    if (!TakesValue(Value)) return;
    FValueGrayed = Value;
    Changed();
}

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
    BeginUpdate();
    // The guard closes the update on both ways out, including the early return for a source of
    // another kind.
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditProperties::Assign(Source);
    if (!Other) return;
    FAllowGrayed = Other->FAllowGrayed;
    FAlignment = Other->FAlignment;
    FCaption = Other->FCaption;
    FCaptionAssigned = Other->FCaptionAssigned;
    FDisplayChecked = Other->FDisplayChecked;
    FDisplayGrayed = Other->FDisplayGrayed;
    FDisplayUnchecked = Other->FDisplayUnchecked;
    FFullFocusRect = Other->FFullFocusRect;
    // Goes through the setter so that this object gets its own copy; sharing the pointer would
    // leave two owners of one bitmap.
    SetGlyph(Other->FGlyph.get());
    FGlyphCount = Other->FGlyphCount;
    FMultiLine = Other->FMultiLine;
    FNullStyle = Other->FNullStyle;
    FUseAlignmentWhenInplace = Other->FUseAlignmentWhenInplace;
    // The three values are copied straight into the fields. Their setters could refuse them
    // halfway: taking over checked False and unchecked True onto the defaults would clash at the
    // first one.
    FValueChecked = Other->FValueChecked;
    FValueGrayed = Other->FValueGrayed;
    FValueUnchecked = Other->FValueUnchecked;
    Changed();
}

// Compares by content and not by type, checked first. Whatever matches neither value is grayed,
// even if it is not FValueGrayed, so the value behind a grayed box cannot be recovered from the
// state.
TcxCheckBoxState TcxCustomCheckBoxProperties::EditValueToState(const Variant& Value)
{
    if (VariantsEqual(Value, FValueChecked)) return cbsChecked;
    if (VariantsEqual(Value, FValueUnchecked)) return cbsUnchecked;
    return cbsGrayed;
}

Variant TcxCustomCheckBoxProperties::StateToEditValue(TcxCheckBoxState State) const
{
    switch (State) {
    case cbsChecked: return FValueChecked;
    case cbsUnchecked: return FValueUnchecked;
    default: return FValueGrayed;
    }
}

String TcxCustomCheckBoxProperties::StateToDisplayText(TcxCheckBoxState State) const
{
    switch (State) {
    case cbsChecked: return FDisplayChecked;
    case cbsUnchecked: return FDisplayUnchecked;
    default: return FDisplayGrayed;
    }
}

// Two values are the same to the user when they show the same state, so two different unknown
// values compare as equal, both being grayed.
bool TcxCustomCheckBoxProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    return EditValueToState(EditValue1) == EditValueToState(EditValue2);
}

bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& EditValue, bool EditFocused)
{
    // Stricter than EditValueToState: an unknown value is displayed as grayed but is not valid,
    // and one of the right content but another type fails too.
    return TcxCustomEditProperties::IsEditValueValid(EditValue, EditFocused) && EqualsOneOfTheValues(EditValue);
}

void TcxCustomCheckBoxProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool)
{
    // The display value is the number of the state, not its text; FormatDisplayText supplies the
    // words.
    DisplayValue = Variant(int32_t(EditValueToState(EditValue)));
}

void TcxCustomCheckBoxProperties::FormatDisplayText(const Variant& EditValue, String& Text)
{
    Text = StateToDisplayText(EditValueToState(EditValue));
}

TcxCustomEditClass TcxCustomCheckBoxProperties::GetEditClass() const { return &NewEditOf<TcxCheckBox>; }

TClass TcxCustomCheckBoxProperties::GetViewInfoClass() const { return ClassOf<TcxCustomCheckBoxViewInfo>(); }

TcxCustomEditViewData* TcxCustomCheckBoxProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                   bool Flag)
{
    auto* ViewData = new TcxCustomCheckBoxViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// ---- the check box editor: layout and painting ------------------------------------------------------

String TcxCustomCheckBoxViewData::CaptionShown() const
{
    // Inside a container the box stands alone. Without an editor there is no text to ask for
    // either, so both cases give an empty caption.
    if (GetInPlace()) return String();
    return Edit ? Edit->GetText() : String();
}

// Lets the base fill the common parts, then adds the look, the rectangles of box and text, the
// mouse state and the focus frame, in that order, since the later steps use the earlier results.
// AViewInfo must be a check box view info; the cast does not test it.
void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                          TcxContainerMouseButton Button, TShiftState Shift,
                                          TcxCustomEditViewInfo* AViewInfo, bool IsMouseEvent)
{
    TcxCustomEditViewData::Calculate(Canvas, ABounds, MousePos, Button, Shift, AViewInfo, IsMouseEvent);
    auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
    TcxCustomCheckBoxProperties* P = CheckProperties();
    const bool InPlace = GetInPlace();
    const bool Themed = UsesNativeStyle(GetStyle()->GetLookAndFeel());
    V->Caption = CaptionShown();
    V->MultiLine = P->GetMultiLine() && !InPlace;
    V->NullStyle = P->GetNullStyle();
    // The view info borrows the bitmap from the settings. Asking HasGlyph first keeps layout from
    // creating an empty one.
    V->Glyph = P->HasGlyph() ? P->GetGlyph() : nullptr;
    V->GlyphCount = P->GetGlyphCount();
    V->Native = Themed;
    V->CheckBorderStyle = static_cast<TcxEditBorderStyle>(GetStyle()->GetBorderStyle());
    // Without an editor the state is left as EditValueToDrawValue set it.
    if (Edit) V->CheckState = static_cast<TcxCustomCheckBox*>(Edit)->GetState();

    // In the view info 0 stands for a box at the left, 1 at the right and 2 centered. A box in
    // place is centered unless UseAlignmentWhenInplace is set. Centered boxes have no text
    // painted.
    const TAlignment A = P->GetCheckAlignment();
    if (InPlace && V->Caption.empty() && !P->GetUseAlignmentWhenInplace())
        V->Alignment = 2;
    else
        V->Alignment = A == taLeftJustify ? 0 : A == taRightJustify ? 1 : 2;

    TRect R = V->InnerControlRect;
    TRect Text = R, Check = R;
    if (InPlace) {
        if (V->Alignment == 0) {
            Text.right -= 2;
            Check.left += 2;
        } else if (V->Alignment == 1) {
            Text.left += 2;
            Check.right -= 2;
        }
    } else {
        InflateRect(&Text, -2, -2);
        Text.top -= 1;
        if (!Themed) InflateRect(&Check, -2, -2);
    }
    TSize Size{};
    GetCheckSize(Canvas, Themed, V->Glyph, Size, V->GlyphCount);
    // Centers the box vertically: in a height of 21, a box 13 high moves down by 4. A box higher
    // than its space keeps the space's height.
    if (Check.Height() > Size.cy) {
        Check.top += (Check.Height() - Size.cy) / 2;
        Check.bottom = Check.top + Size.cy;
    }
    // Example for an inner rectangle from 0 to 100, classic look, box 13 wide. Both rectangles
    // first shrink to 2 to 98. At the left the box takes 2 to 15 and the text starts at 18; at the
    // right the box takes 85 to 98 and the text ends at 82.
    if (Check.Width() > Size.cx) {
        if (V->Alignment == 2) {
            Check.left += (Check.Width() - Size.cx) / 2;
            Check.right = Check.left + Size.cx;
        } else if (V->Alignment == 1) {
            Check.left = Check.right - Size.cx;
            Text.right = Check.left - 3;
        } else {
            Check.right = Check.left + Size.cx;
            Text.left = Check.right + 3;
        }
    } else {
        // With no more width than the box needs, the text is given up. InternalPaint and the focus
        // frame both skip an empty text rectangle.
        Text = TRect{};
    }
    if (!Enabled && !Themed) {
        Text.right += 1;
        Text.bottom += 1;
    }
    V->CheckRect = Check;
    V->TextRect = Text;

    // The check follows the mouse only outside design time: hot under the
    // pointer, pressed while the left button pressed on the control is held
    // over it.
    auto* Box = dynamic_cast<TcxCustomCheckBox*>(Edit);
    const bool Over = PtInRect(&ABounds, MousePos);
    // The order of the tests is the order of rank. Disabled wins over everything, and a held space
    // bar shows the check pressed wherever the pointer is. Without a check box control the check
    // can turn hot but not pressed, because pressing needs Box.
    if (!Enabled)
        V->CheckButtonState = ecsDisabled;
    else if (Box && Box->IsSpacePressed())
        V->CheckButtonState = ecsPressed;
    else if (Designing || !Over)
        V->CheckButtonState = ecsNormal;
    else if (!Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle))
        V->CheckButtonState = ecsHot;
    else if (Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle))
        V->CheckButtonState = Box && Box->IsPressedOnControl() ? ecsPressed : ecsNormal;
    else
        V->CheckButtonState = ecsNormal;

    V->FocusRect = TRect{};
    if (Focused) {
        if (V->Alignment == 2) {
            V->FocusRect = ABounds;
            InflateRect(&V->FocusRect, -1, -1);
        } else if (!V->Caption.empty() && !RectIsEmpty(Text)) {
            TRect Extent = Text;
            // The frame hugs the measured text unless the full rectangle is asked for. Text from
            // 18 to 98, 20 high, with a caption of 50 by 13, gives 18 to 68 and a top 3 pixels
            // down, then one pixel more on each side. The minimum keeps a long caption from
            // pushing the frame past the text area.
            if (!P->GetFullFocusRect() && Canvas) {
                Canvas->SetFont(V->Font);
                const TSize T = Canvas->TextExtent(V->Caption);
                Extent.right = std::min<LONG>(Extent.right, Extent.left + T.cx);
                Extent.top = Text.top + (Text.Height() - T.cy) / 2;
                Extent.bottom = Extent.top + T.cy;
            }
            InflateRect(&Extent, 1, 1);
            V->FocusRect = Extent;
        }
    }
}

// Gives the view info its state from a value alone, so a check can be painted without an editor
// control behind it.
void TcxCustomCheckBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& EditValue,
                                                     TcxCustomEditViewInfo* ViewInfo)
{
    static_cast<TcxCustomCheckBoxViewInfo*>(ViewInfo)->CheckState = CheckProperties()->EditValueToState(EditValue);
}

void TcxCustomCheckBoxViewData::GetEditContentSize(TcxCanvas* Canvas, const Variant&, const TcxEditSizeProperties&,
                                                   TSize& Size)
{
    TcxCustomCheckBoxProperties* P = CheckProperties();
    const bool Themed = UsesNativeStyle(GetStyle()->GetLookAndFeel());
    TSize Check{};
    GetCheckSize(Canvas, Themed, P->HasGlyph() ? P->GetGlyph() : nullptr, Check, P->GetGlyphCount());
    const String Caption = CaptionShown();
    int TextHeight = 0, TextWidth = 0;
    if (Canvas) {
        Canvas->SetFont(GetStyle()->GetVisibleFont());
        // An empty caption is measured with sample letters, so the height still allows for a line
        // of text, while its width counts as 0 below.
        const TSize T = Canvas->TextExtent(Caption.empty() ? String("Gg") : Caption);
        TextHeight = T.cy;
        TextWidth = Caption.empty() ? 0 : T.cx;
    }
    // The 3 is the gap Calculate leaves between box and text, and the 4 is a margin of two pixels
    // at each end. A box of 13 and a text of 50 need 13 + 53 + 4 = 70. Without a canvas the text
    // counts as nothing.
    Size.cx = Check.cx + (TextWidth > 0 ? TextWidth + 3 : 0) + 4;
    Size.cy = std::max<LONG>(Check.cy + (GetInPlace() || Themed ? 0 : 4), TextHeight);
}

// A grid row scrolled moves its cells' view infos: the box and its text
// move with the rest, or they are drawn where the row was.
void TcxCustomCheckBoxViewInfo::ShiftBy(int DX, int DY)
{
    TcxCustomEditViewInfo::ShiftBy(DX, DY);
    CheckRect = RectOffset(CheckRect, DX, DY);
    TextRect = RectOffset(TextRect, DX, DY);
    FocusRect = RectOffset(FocusRect, DX, DY);
}

void TcxCustomCheckBoxViewInfo::Assign(TObject* Source)
{
    if (auto* Other = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
        Alignment = Other->Alignment;
        CheckRect = Other->CheckRect;
        TextRect = Other->TextRect;
        FocusRect = Other->FocusRect;
        CheckButtonState = Other->CheckButtonState;
        CheckState = Other->CheckState;
        CheckBorderStyle = Other->CheckBorderStyle;
        // Copies the pointer, not the picture, so both view infos refer to the bitmap owned by the
        // settings and neither may free it.
        Glyph = Other->Glyph;
        GlyphCount = Other->GlyphCount;
        NullStyle = Other->NullStyle;
        Caption = Other->Caption;
        MultiLine = Other->MultiLine;
        Native = Other->Native;
    }
    TcxCustomEditViewInfo::Assign(Source);
}

// Compares with the previous view info to repaint as little as possible. Without a previous check
// box view info or a window handle, the base's answer stands.
bool TcxCustomCheckBoxViewInfo::InvalidateChanges(TWinControl* Control, const TRect& AInnerEditRect,
                                                  TcxCustomEditViewInfo* Prev)
{
    bool Result = TcxCustomEditViewInfo::InvalidateChanges(Control, AInnerEditRect, Prev);
    auto* Old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Prev);
    if (!Old || !Control || !Control->HandleAllocated()) return Result;
    if (Old->CheckButtonState != CheckButtonState || Old->CheckState != CheckState || !(Old->CheckRect == CheckRect)) {
        RECT R = CheckRect;
        InvalidateRect(Control->GetHandle(), &R, false);
        Result = true;
    }
    // The focus frame and the caption lie outside the box, so a change in either repaints the
    // whole control.
    if (!(Old->FocusRect == FocusRect) || Old->Caption != Caption) {
        Control->Invalidate();
        Result = true;
    }
    return Result;
}

// The check box answers to the mouse as a whole. P is in the coordinates of
// whatever draws it: a grid cell's view info is laid out from its own origin.
bool TcxCustomCheckBoxViewInfo::IsHotTrackPoint(const TPoint& P) const
{
    // ControlBounds is relative to the view info's own origin. With a drawing offset of (100, 40),
    // the point (110, 45) becomes (10, 5) before the test.
    const TPoint Q{P.x - DrawingOffset.x, P.y - DrawingOffset.y};
    return PtInRect(&ControlBounds, Q);
}

// Paints from back to front: background, box, text, focus frame. The rectangles come from
// Calculate, so they must be up to date before painting.
void TcxCustomCheckBoxViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    DrawEditBackground(ACanvas, this, true, 0);
    // The editor has glyph strips read as three columns whatever their count, so a strip of 4 is
    // not taken for two pairs of unchecked and checked pictures.
    DrawCheck(ACanvas, CheckRect, CheckState, CheckButtonState, Glyph, GlyphCount, CheckBorderStyle, Native,
              FrameColor, FillColor, true, Designing, Focused, true, NullStyle);
    if (Alignment != 2 && !Caption.empty() && !RectIsEmpty(TextRect)) {
        ACanvas->SetFont(Font);
        ACanvas->GetFont()->SetColor(TextColor);
        ACanvas->GetBrush()->SetStyle(bsClear);
        // The prefix flag shows an ampersand as an underlined letter, the same letter CMDialogChar
        // answers to.
        unsigned Flags = ctfShowPrefix | ctfAlignLeft;
        Flags |= MultiLine ? (ctfWordBreak | ctfAlignTop) : (ctfSingleLine | ctfAlignVCenter);
        ACanvas->DrawText(Caption, TextRect, Flags, Enabled);
    }
    if (Focused && !RectIsEmpty(FocusRect)) {
        ACanvas->GetFont()->SetColor(clBtnText);
        ACanvas->SetBrushColor(FillColor);
        ACanvas->DrawFocusRect(FocusRect);
    }
}

// ---- the check box editor: the control ---------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes)
{
    // Without this style a quick second click arrives as an ordinary press, so two fast clicks
    // toggle twice.
    ControlStyle -= csDoubleClicks;
    // A value that matches neither checked nor unchecked reads as grayed, so a new box has to
    // start with the unchecked value itself.
    SetStoredValue(ActiveCheckProperties()->GetValueUnchecked());
}

TcxCheckBox::TcxCheckBox(TComponent* AOwner)
    : TcxCustomCheckBox(AOwner, TcxEditClasses{ClassOf<TcxCheckBoxProperties>(), nullptr, ClassOf<TcxEditDataBinding>(),
                                               &NewContainerStyleOf<TcxCheckBoxStyle>,
                                               ClassOf<TcxCustomCheckBoxViewInfo>()})
{
    static const bool published = [] {
        static const TEnumNames states = {"cbsUnchecked", "cbsChecked", "cbsGrayed"};
        using B = TcxCheckBox;
        // The state is kept where the box's action (if any) does not already
        // say it, unchecked included when the action is checked.
        TPropInfo& state = PublishEnum<B>("State", &B::GetState, &B::SetState, cbsUnchecked, states);
        state.HasDefault = false;
        state.Stored = [](TObject& O) { return static_cast<B&>(O).IsStateStored(); };
        // The same state read another way: a stream may set it, the state
        // alone is written.
        PublishBool<B>("Checked", &B::GetChecked, &B::SetChecked, false).Stored = [](TObject&) { return false; };
        // Its caption is the text beside the box.
        UnpublishWindowExtras<B>({"Caption"});
        return true;
    }();
    (void)published;
}

// Derived from the edit value on each call, so changing ValueChecked or ValueUnchecked can change
// the state while the edit value stays the same.
TcxCheckBoxState TcxCustomCheckBox::GetState() { return ActiveCheckProperties()->EditValueToState(GetEditValue()); }

// While loading, the state is put aside for Loaded, because the values that stand for the states
// may not have been read yet. Afterwards a call with the present state does nothing, so an unknown
// value shown as grayed is not replaced by ValueGrayed.
void TcxCustomCheckBox::SetState(TcxCheckBoxState Value)
{
    if (GetComponentState().Contains(csLoading)) {
        FStateSetWhileLoading = true;
        FLoadedState = Value;
        return;
    }
    if (GetState() == Value) return;
    InternalSetEditValue(ActiveCheckProperties()->StateToEditValue(Value), false);
}

// Steps to the next state as a user action. With AllowGrayed the order is unchecked, grayed,
// checked, unchecked; without it the grayed step is left out, and a box that is already grayed
// still moves on to checked.
void TcxCustomCheckBox::Toggle()
{
    TcxCustomCheckBoxProperties* P = ActiveCheckProperties();
    TcxCheckBoxState Next = cbsChecked;
    switch (GetState()) {
    case cbsUnchecked: Next = P->GetAllowGrayed() ? cbsGrayed : cbsChecked; break;
    case cbsChecked: Next = cbsUnchecked; break;
    case cbsGrayed: Next = cbsChecked; break;
    }
    LockChangeEvents(true);
    {
        // The guards run in reverse order of declaration: FUserAction is put back first, then the
        // change events are unlocked. Both happen even if setting the value throws.
        auto Unlock = guard::on_exit([this] { LockChangeEvents(false); });
        const bool Saved = FUserAction;
        FUserAction = true;
        auto Restore = guard::on_exit([this, Saved] { FUserAction = Saved; });
        InternalSetEditValue(P->StateToEditValue(Next), true);
    }
    // Posting waits until the lock is released and the new value is in place, and happens just
    // when the editor can post and the value passes validation.
    if (P->ImmediatePost && CanPostEditValue() && ValidateEdit(false)) PostEditValue();
}

// Compares the state before and after the inherited call. A new value that means the same state
// raises no events, so moving from one unknown value to another stays silent.
void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value, bool ValidateEditValue)
{
    const TcxCheckBoxState Before = GetState();
    TcxCustomEdit::InternalSetEditValue(Value, ValidateEditValue);
    const TcxCheckBoxState After = GetState();
    if (After != Before) {
        // The view info is brought up to date before the events fire. PropertiesChanged compares
        // against this field and would otherwise report the same change again.
        CheckViewInfo()->CheckState = After;
        InvalidateCheck();
        // FQuiet silences both events; the box is still repainted.
        if (!FQuiet) {
            Click();
            // Through the editor's change path, which holds the event back
            // while change events are locked (the state a form read gives
            // the box as it is loaded) or while the box is loading.
            FireChange();
        }
    }
    if (HandleAllocated()) CalculateViewInfoAtCursor();
}

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender)
{
    TcxCustomCheckBoxProperties* P = ActiveCheckProperties();
    if (P->IsCaptionAssigned()) {
        // The mark is cleared before the text is set, so a nested call of this method does not
        // apply the caption a second time.
        P->ClearCaptionAssigned();
        SetText(P->GetCaption());
    }
    // New settings can give the same edit value another state: with the value "Y", setting
    // ValueChecked to "Y" turns a grayed box into a checked one. The state last kept in the view
    // info shows whether that happened.
    const TcxCheckBoxState Now = GetState();
    if (CheckViewInfo()->CheckState != Now) {
        CheckViewInfo()->CheckState = Now;
        InvalidateCheck();
        Click();
        FireChange();
    }
    TcxCustomEdit::PropertiesChanged(Sender);
}

// Sets the state without click and change events, as needed when an action drives the box. The old
// flag is restored rather than cleared, so calls may nest. While loading it merely leaves a state
// for Loaded to apply.
void TcxCustomCheckBox::SetStateQuietly(TcxCheckBoxState Value)
{
    const bool Saved = FQuiet;
    FQuiet = true;
    auto Restore = guard::on_exit([this, Saved] { FQuiet = Saved; });
    SetState(Value);
}

TControlActionLink* TcxCustomCheckBox::CreateActionLink() { return new TcxCheckBoxActionLink(this); }

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TcxCustomEdit::ActionChange(Sender, CheckDefaults);
    auto* Action = dynamic_cast<TCustomAction*>(Sender);
    if (!Action) return;
    // A state read from the form while loading wins over the action's.
    if (GetComponentState().Contains(csLoading) && FStateSetWhileLoading) return;
    // With CheckDefaults the action's state is taken over just when the box is unchecked, so a
    // state set on the box itself is kept.
    if (!CheckDefaults || GetState() == cbsUnchecked) SetStateQuietly(Action->GetChecked() ? cbsChecked : cbsUnchecked);
}

bool TcxCustomCheckBox::IsStateStored()
{
    const TcxCheckBoxState State = GetState();
    auto* Action = dynamic_cast<TCustomAction*>(GetAction());
    if (!Action) return State != cbsUnchecked;
    // An action knows checked and unchecked alone, so grayed has to be stored. Otherwise the state
    // is stored when it differs: an unchecked box with a checked action is written, a checked box
    // with the same action is not.
    return State == cbsGrayed || (State == cbsChecked) != Action->GetChecked();
}

// The box follows its action while it shows what the action had. SetChecked passes the opposite of
// the new value as that former state: when the action becomes checked, an unchecked box follows,
// while a grayed one keeps its state.
bool TcxCheckBoxActionLink::IsCheckedLinked(bool WasChecked) const
{
    if (!dynamic_cast<TCustomAction*>(GetAction())) return false;
    return FClient->GetState() != cbsGrayed && FClient->GetChecked() == WasChecked;
}

void TcxCheckBoxActionLink::SetChecked(bool Value)
{
    // The action keeps its new state before telling its clients.
    if (IsCheckedLinked(!Value)) FClient->SetStateQuietly(Value ? cbsChecked : cbsUnchecked);
}

void TcxCustomCheckBox::Loading()
{
    TcxCustomEdit::Loading();
    // A state remembered by a read that was refused is no part of this one.
    FStateSetWhileLoading = false;
}

void TcxCustomCheckBox::Loaded()
{
    LockChangeEvents(true);
    LockClick(true);
    auto Unlock = guard::on_exit([this] {
        LockClick(false);
        LockChangeEvents(false, false);
    });
    // The inherited call must come first, because it ends the loading state; before that, SetState
    // would just remember the value again.
    TcxCustomEdit::Loaded();
    if (FStateSetWhileLoading) {
        FStateSetWhileLoading = false;
        SetState(FLoadedState);
    } else if (!IsDataBound()) {
        // A state missing from the stream means unchecked. It is set anew because the stream may
        // have brought another ValueUnchecked than the one stored by the constructor. A bound box
        // gets its value from the data instead.
        SetState(cbsUnchecked);
    }
}

void TcxCustomCheckBox::ProcessViewInfoChanges(TcxCustomEditViewInfo* OldViewInfo, bool IsMouseEvent)
{
    TcxCustomEdit::ProcessViewInfoChanges(OldViewInfo, IsMouseEvent);
    // The left button came up over the control it went down on.
    auto* Old = static_cast<TcxCustomCheckBoxViewInfo*>(OldViewInfo);
    // Pressed to hot is the one transition that counts as a click. Dragging the pointer off the
    // control goes from pressed to normal and toggles nothing. A held space bar is excluded
    // because DoEditKeyUp does that toggle.
    if (Old->CheckButtonState == ecsPressed && CheckViewInfo()->CheckButtonState == ecsHot && !FSpacePressed)
        Toggle();
}

void TcxCustomCheckBox::InvalidateCheck()
{
    if (!HandleAllocated()) return;
    RECT R = CheckViewInfo()->CheckRect;
    ::InvalidateRect(GetHandle(), &R, false);
}

// Changes the look directly in the view info without a new layout. The next Calculate works the
// state out again, so a lasting press must also be recorded in FSpacePressed.
void TcxCustomCheckBox::SetCheckButtonState(TcxEditCheckState Value)
{
    if (CheckViewInfo()->CheckButtonState == Value) return;
    CheckViewInfo()->CheckButtonState = Value;
    InvalidateCheck();
}

void TcxCustomCheckBox::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        const TcxEditCheckState S = CheckViewInfo()->CheckButtonState;
        // Key repeat finds the check already pressed and has no further effect. The toggle itself
        // waits for the key to come up. The key is consumed in every case, including a disabled
        // check.
        if (S != ecsPressed && S != ecsDisabled) {
            FSpacePressed = true;
            SetCheckButtonState(ecsPressed);
        }
        Key = 0;
        return;
    }
    TcxCustomEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomCheckBox::DoEditKeyPress(char32_t& Key)
{
    // Serves a space that arrives as a character without its key press having been seen here.
    // After a key press the check is already pressed, this test fails and the key's release does
    // the toggle, so one space does not count twice.
    if (Key == U' ' && InPlaceMode() && CheckViewInfo()->CheckButtonState == ecsNormal) {
        Toggle();
        Key = 0;
        return;
    }
    if (Key == U' ') {
        Key = 0;
        return;
    }
    TcxCustomEdit::DoEditKeyPress(Key);
}

void TcxCustomCheckBox::DoEditKeyUp(WORD& Key, TShiftState Shift)
{
    // A release counts just when the press was seen here, so a space pressed in another control
    // and let go in this one does not toggle.
    if (Key == VK_SPACE && FSpacePressed) {
        FSpacePressed = false;
        // The look goes back to normal before Toggle recalculates the view info. Otherwise, with
        // the pointer over the box, ProcessViewInfoChanges would see pressed turn into hot and
        // toggle a second time.
        SetCheckButtonState(ecsNormal);
        Toggle();
        Key = 0;
        return;
    }
    TcxCustomEdit::DoEditKeyUp(Key, Shift);
}

void TcxCustomCheckBox::DoExit()
{
    // Leaving with the space held lets the check go without a toggle.
    if (FSpacePressed) {
        FSpacePressed = false;
        SetCheckButtonState(ecsNormal);
    }
    TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Remembers where the press began. Calculate shows the check pressed just when this is set, so
    // a button pressed elsewhere and dragged over the box has no effect.
    if (Button == mbLeft) FPressedOnControl = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight();
    TcxCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The inherited handling runs while the press is still on record; the flag is dropped once the
    // release has been worked through.
    TcxCustomEdit::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) FPressedOnControl = false;
}

void TcxCustomCheckBox::Dispatch(TMessage& Message)
{
    // The click event comes from the change of state, not from the mouse.
    if (Message.Msg == WM_LBUTTONUP) ControlState -= csClicked;
    // With the clicked flag gone, the inherited handler does not raise a click of its own.
    // InternalSetEditValue calls Click when the state changes, so one toggle gives one click.
    TcxCustomEdit::Dispatch(Message);
}

void TcxCustomCheckBox::CMDialogChar(TMessage& Message)
{
    char32_t Key = static_cast<char32_t>(Message.WParam);
    // Raises plain Latin letters to capitals for the comparison, 'e' (101) to 'E' (69); other
    // characters are compared as they come.
    if (Key >= 'a' && Key <= 'z') Key -= 32;
    if (Key != 0 && GetHotkey(GetText()) == Key && CanFocus()) {
        SetFocus();
        // The focus may be refused, for instance by the control that should give it up. Then the
        // box is not toggled, but the key still counts as handled.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
    }
    TcxCustomEdit::CMDialogChar(Message);
}

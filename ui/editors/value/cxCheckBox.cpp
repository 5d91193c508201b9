#include "ui/editors/value/cxCheckBox.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "ui/foundation/cxContainer.h"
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
        if (N > 2147483647) return false;
        ++Pos;
    }
    Number = static_cast<int>(N);
    return Pos > Start;
}

struct CollectedCaption {
    String Caption;
    bool Checked;
};

bool ReadCaptions(const String& Value, IcxCheckItems* Items, TcxCheckStates& States)
{
    const std::u32string Text = ToCodePoints(Value);
    std::vector<CollectedCaption> Collected;
    bool CheckedPart = false;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        if (Text[Pos] == U';' && !CheckedPart) {
            CheckedPart = true;
            ++Pos;
        }
        int Length = 0;
        if (!ReadCheckNumber(Text, Pos, Length)) return false;
        if (Pos >= Text.size() || Text[Pos] != U':') return false;
        ++Pos;
        if (static_cast<size_t>(Length) > Text.size() - Pos) return false;
        Collected.push_back({FromCodePoints(Text.substr(Pos, Length)), CheckedPart});
        Pos += Length;
    }
    std::stable_sort(Collected.begin(), Collected.end(), [](const CollectedCaption& A, const CollectedCaption& B) {
        return AnsiCompareText(A.Caption, B.Caption) < 0;
    });
    for (size_t I = 0; I < States.size(); ++I) {
        const String Caption = Items->GetCaption(static_cast<int>(I));
        auto Found = std::find_if(Collected.begin(), Collected.end(),
                                  [&](const CollectedCaption& C) { return AnsiSameText(C.Caption, Caption); });
        if (Found == Collected.end()) continue;
        States[I] = Found->Checked ? cbsChecked : cbsGrayed;
        Collected.erase(Found);
    }
    return Collected.empty();
}

bool ReadIndices(const String& Value, TcxCheckStates& States)
{
    const std::u32string Text = ToCodePoints(Value);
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
        if (static_cast<size_t>(Index) >= States.size()) return false;
        States[Index] = CheckedPart ? cbsChecked : cbsGrayed;
        if (Pos < Text.size() && Text[Pos] == U',') ++Pos;
        if (Pos >= Text.size()) return true;
    }
}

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
    static std::unique_ptr<TBitmap> mask;
    return mask;
}

// The size of one cell of the system's check-box sheet: a quarter of its
// width, a third of its height.
TSize SheetCellSize()
{
    HBITMAP Sheet = LoadBitmap(nullptr, OBM_CHECKBOXES);
    BITMAP Info{};
    GetObject(Sheet, sizeof(Info), &Info);
    DeleteObject(Sheet);
    return TSize{Info.bmWidth / 4, Info.bmHeight / 3};
}

// The theme's check-box part of the button class, when one is in use.
constexpr int CheckBoxThemePart = 3;

bool IsThemedCheckAvailable(bool NativeStyle)
{
    return NativeStyle && OpenThemeClass(thcButton) != nullptr;
}

void DrawUserGlyph(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
                   TBitmap* Glyph, int GlyphCount, TColor BackgroundColor, bool AlwaysThreeColumns)
{
    const int CellWidth = Glyph->GetWidth() / GlyphCount;
    const int Index = GetCheckGlyphIndex(State, ButtonState, GlyphCount, AlwaysThreeColumns);
    TBitmap Part;
    Part.SetPixelFormat(pf32bit);
    Part.SetSize(R.Width(), R.Height());
    const int Top = (Glyph->GetHeight() - R.Height()) / 2;
    Part.GetCanvas()->CopyRect(TRect{0, 0, R.Width(), R.Height()}, Glyph->GetCanvas(),
                               Bounds(Index * CellWidth, Top, R.Width(), R.Height()));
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

void DrawBorder(TcxCanvas* Canvas, TRect R, TcxEditBorderStyle BorderStyle, TcxEditCheckState ButtonState,
                TColor BorderColor, TColor BackgroundColor, bool Opaque, bool Designing, bool Focused)
{
    const int W = GetCheckBorderWidth(BorderStyle, false, false);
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
    default:
        break;
    }
}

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

UINT FrameControlState(TcxCheckBoxState State, TcxEditCheckState ButtonState, TcxEditBorderStyle BorderStyle,
                       TcxCheckBoxNullValueShowingStyle NullStyle)
{
    UINT Flags = DFCS_BUTTONCHECK;
    if (ButtonState == ecsDisabled) {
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
    EditValue = Null();
    const int Count = static_cast<int>(CheckStates.size());
    switch (Format) {
    case cvfCaptions: {
        String Grayed, Checked;
        for (int I = 0; I < Count; ++I) {
            if (CheckStates[I] == cbsUnchecked) continue;
            const String Caption = Items->GetCaption(I);
            (CheckStates[I] == cbsGrayed ? Grayed : Checked) += IntToStr(Length(Caption)) + ":" + Caption;
        }
        EditValue = Checked.empty() ? Grayed : Grayed + ";" + Checked;
        break;
    }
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
        uint64_t Bits = 0;
        for (int I = 0; I < Count && I < 64; ++I)
            if (CheckStates[I] == cbsChecked) Bits |= uint64_t{1} << I;
        EditValue = static_cast<long long>(Bits);
        break;
    }
    case cvfStatesString: {
        String Digits;
        for (TcxCheckBoxState S : CheckStates) Digits += static_cast<char>('0' + static_cast<int>(S));
        EditValue = Digits;
        break;
    }
    }
}

bool EditValueToCheckStates(const Variant& EditValue, IcxCheckItems* Items, TcxCheckStatesValueFormat Format,
                            TcxCheckStates& CheckStates)
{
    CheckStates.assign(static_cast<size_t>(std::max(0, Items->GetCount())), cbsUnchecked);
    bool Read = false;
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
    if (!Read) std::fill(CheckStates.begin(), CheckStates.end(), cbsUnchecked);
    return Read;
}

// ---- drawing ----------------------------------------------------------------------------

int GetCheckGlyphIndex(TcxCheckBoxState State, TcxEditCheckState ButtonState, int GlyphCount,
                       bool AlwaysThreeColumns)
{
    const int Columns = AlwaysThreeColumns || GlyphCount % 3 == 0 || GlyphCount % 2 == 1 ? 3 : 2;
    int Index = static_cast<int>(State);
    if (ButtonState == ecsPressed) Index += Columns;
    if (Index >= GlyphCount && Index >= Columns) Index %= Columns;
    return Index;
}

void DrawCheck(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
               TBitmap* Glyph, int GlyphCount, TcxEditBorderStyle BorderStyle, bool NativeStyle, TColor BorderColor,
               TColor BackgroundColor, bool Opaque, bool Designing, bool Focused, bool AlwaysThreeColumns,
               TcxCheckBoxNullValueShowingStyle NullStyle)
{
    if (!Opaque) BackgroundColor = clNone;
    if (State == cbsGrayed && NullStyle == nssUnchecked) State = cbsUnchecked;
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
    const int Saved = SaveDC(DC);
    IntersectClipRect(DC, Interior.left, Interior.top, Interior.right, Interior.bottom);
    TRect Whole = Interior;
    InflateRect(&Whole, 2, 2);
    DrawFrameControl(DC, &Whole, DFC_BUTTON, FrameControlState(State, ButtonState, BorderStyle, NullStyle));
    RestoreDC(DC, Saved);
}

void DrawCheckMark(TcxCanvas* Canvas, const TRect& R, TColor Color)
{
    TBitmap* Mark = CheckMarkMask();
    if (!Mark) return;
    Canvas->SetBrushColor(Color);
    HDC DC = Canvas->GetHandle();
    const int Saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    // Black mask pixels take the brush, white ones keep what is there.
    SetTextColor(DC, RGB(0, 0, 0));
    SetBkColor(DC, RGB(255, 255, 255));
    BitBlt(DC, R.left - 2, R.top - 2, Mark->GetWidth(), Mark->GetHeight(), Mark->GetCanvas()->GetHandle(), 0, 0,
           0x00B8074A);
    RestoreDC(DC, Saved);
}

void GetCheckSize(TcxCanvas* Canvas, bool NativeStyle, TBitmap* Glyph, TSize& Size, int GlyphCount)
{
    if (GlyphCount > 0 && IsGlyphAssigned(Glyph)) {
        Size = TSize{Glyph->GetWidth() / GlyphCount, Glyph->GetHeight()};
    } else if (IsThemedCheckAvailable(NativeStyle)) {
        SIZE Part{};
        GetThemePartSize(OpenThemeClass(thcButton), Canvas ? Canvas->GetHandle() : nullptr, CheckBoxThemePart, 1,
                         nullptr, TS_TRUE, Part);
        Size = Part;
    } else if (TBitmap* Mark = CheckMarkMask()) {
        Size = TSize{Mark->GetWidth(), Mark->GetHeight()};
    } else {
        Size = SheetCellSize();
    }
}

int GetCheckBorderWidth(TcxEditBorderStyle BorderStyle, bool NativeStyle, bool UserGlyph)
{
    if (NativeStyle || UserGlyph) return 0;
    return 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(BorderStyle));
}

int GetCheckBorderWidthOfKind(TcxLookAndFeelKind Kind, bool NativeStyle, bool UserGlyph)
{
    if (NativeStyle || UserGlyph) return 0;
    return 2 - BorderWidthOfLookAndFeelKind(Kind);
}

// ---- the mask -----------------------------------------------------------------------------

TBitmap* CheckMarkMask()
{
    return Mask().get();
}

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
            const bool Same = Sheet.PixelAt(X, Y) == Sheet.PixelAt(X + Width, Y);
            uint8_t* P = Mark->ScanLine(Y) + 4 * X;
            P[0] = P[1] = P[2] = Same ? 255 : 0;
        }
    Mask() = std::move(Mark);
}

void FreeCheckMarkMask()
{
    Mask().reset();
}

#include <cmath>
#include <cstring>

#include "platform/graphics/Graphics.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/SysColors.h"

COLORREF ColorToRGB(TColor Color)
{
    if ((Color & clSystemColor) == clSystemColor) return GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color) & 0xFFFFFF;
}

namespace {
// Points and pixels at PixelsPerInch, rounded half away from zero.
int MulDivRound(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
}  // namespace

TGraphicsObject::~TGraphicsObject()
{
    if (FHandle && FOwnHandle) DeleteObject(FHandle);
}

void TGraphicsObject::HandleMade() { FMadeUnder = GetSysColorsGeneration(); }

void TGraphicsObject::DropIfSchemeChanged(TColor Color)
{
    // A handle given by SetHandle is the giver's: only ours are made afresh.
    if (FHandle && FOwnHandle && (Color & clSystemColor) == clSystemColor && FMadeUnder != GetSysColorsGeneration())
        Changed();
}

void TGraphicsObject::Changed()
{
    HGDIOBJ old = FHandle;
    bool own = FOwnHandle;
    FHandle = nullptr;
    FOwnHandle = true;
    if (OnChange) OnChange(this);
    if (old && own) DeleteObject(old);
}

// ---- TFont ------------------------------------------------------------------------

namespace {

const TEnumNames kFontPitchNames = {"fpDefault", "fpVariable", "fpFixed"};
const TEnumNames kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

}  // namespace

TFont::TFont()
{
    // A font is stored whole wherever it is stored: its height stands for
    // its size, and its name, colour and character set have no value that
    // every font starts with. Nor have its pitch and style: a control's own
    // fonts start bold or underlined, and one of them made plain again
    // would read back as it started.
    static const bool published = [] {
        PublishOrd<TFont>("Charset", &TFont::GetCharset, &TFont::SetCharset);
        PublishOrd<TFont>("Color", &TFont::GetColor, &TFont::SetColor);
        PublishOrd<TFont>("Height", &TFont::GetHeight, &TFont::SetHeight);
        PublishStr<TFont>("Name", &TFont::GetName, &TFont::SetName);
        PublishEnum<TFont>("Pitch", &TFont::GetPitch, &TFont::SetPitch, fpDefault, kFontPitchNames).HasDefault = false;
        PublishSet<TFont>("Style", &TFont::GetStyle, &TFont::SetStyle, TFontStyles{}, kFontStyleNames).HasDefault =
            false;
        return true;
    }();
    (void)published;
}

template <typename T>
void TFont::Set(T& field, const T& value)
{
    if (field == value) return;
    field = value;
    Changed();
}

void TFont::Assign(TPersistent* Source)
{
    auto* f = dynamic_cast<TFont*>(Source);
    if (!f) {
        TPersistent::Assign(Source);
        return;
    }
    if (f == this) return;
    // The handle holds all of the description but the colour. A canvas is
    // given its cell's font for every cell it draws, nearly always the one
    // it has: the handle made for it stays, and with it what the graphics
    // layer keeps for the handle (the font's metrics and shaped texts,
    // found again by a search each time a handle is made).
    const bool sameHandle = FName == f->FName && FHeight == f->FHeight && FStyle == f->FStyle &&
                            FCharset == f->FCharset && FPitch == f->FPitch && FOrientation == f->FOrientation;
    FName = f->FName;
    FHeight = f->FHeight;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    PixelsPerInch = f->PixelsPerInch;
    // The owner hears of it all the same (the colour may have changed).
    if (sameHandle && FHandle && FOwnHandle) {
        if (OnChange) OnChange(this);
        return;
    }
    Changed();
}

void TFont::SetName(const String& Value)
{
    if (!Value.empty()) Set(FName, Value);
}
int TFont::GetSize() const { return -MulDivRound(FHeight, 72, PixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDivRound(Value, PixelsPerInch, 72)); }
void TFont::SetHeight(int Value) { Set(FHeight, Value); }
void TFont::SetColor(TColor Value)
{
    // The colour is not part of the handle: only the owner needs to know.
    if (FColor == Value) return;
    FColor = Value;
    if (OnChange) OnChange(this);
}
void TFont::SetStyle(TFontStyles Value) { Set(FStyle, Value); }
void TFont::SetCharset(TFontCharset Value) { Set(FCharset, Value); }
void TFont::SetPitch(TFontPitch Value) { Set(FPitch, Value); }
void TFont::SetOrientation(int Value) { Set(FOrientation, Value); }

LOGFONT TFont::GetLogFont() const
{
    LOGFONT lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    std::strncpy(lf.lfFaceName, FName.c_str(), sizeof(lf.lfFaceName) - 1);
    return lf;
}

HFONT TFont::GetHandle()
{
    if (!FHandle) {
        LOGFONT lf = GetLogFont();
        FHandle = CreateFontIndirect(&lf);
        FOwnHandle = true;
        HandleMade();
    }
    return FHandle;
}

void TFont::SetHandle(HFONT Value)
{
    LOGFONT lf;
    if (!Value || GetObject(Value, sizeof(lf), &lf) == 0) return;
    FName = lf.lfFaceName;
    FHeight = lf.lfHeight;
    FOrientation = lf.lfEscapement;
    FStyle = TFontStyles();
    if (lf.lfWeight >= FW_SEMIBOLD) FStyle += fsBold;
    if (lf.lfItalic) FStyle += fsItalic;
    if (lf.lfUnderline) FStyle += fsUnderline;
    if (lf.lfStrikeOut) FStyle += fsStrikeOut;
    FCharset = lf.lfCharSet;
    FPitch = (lf.lfPitchAndFamily & 3) == FIXED_PITCH      ? fpFixed
             : (lf.lfPitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable
                                                           : fpDefault;
    Changed();
}

// ---- TPen -------------------------------------------------------------------------

void TPen::Assign(TPersistent* Source)
{
    auto* p = dynamic_cast<TPen*>(Source);
    if (!p) {
        TPersistent::Assign(Source);
        return;
    }
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
}

HPEN TPen::GetHandle()
{
    DropIfSchemeChanged(FColor);
    if (!FHandle) {
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        FHandle = CreatePen(styles[FStyle], FWidth, ColorToRGB(FColor));
        FOwnHandle = true;
        HandleMade();
    }
    return FHandle;
}

void TPen::SetColor(TColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    Changed();
}
void TPen::SetWidth(int Value)
{
    if (Value < 0 || FWidth == Value) return;
    FWidth = Value;
    Changed();
}
void TPen::SetStyle(TPenStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}
void TPen::SetMode(TPenMode Value)
{
    // The mode is a drawing state of the context, not of the pen handle.
    if (FMode == Value) return;
    FMode = Value;
    Changed();
}

// ---- TBrush -----------------------------------------------------------------------

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source)
{
    auto* b = dynamic_cast<TBrush*>(Source);
    if (!b) {
        TPersistent::Assign(Source);
        return;
    }
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    if (b->FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(b->FBitmap.get());
    } else {
        FBitmap.reset();
    }
    Changed();
}

HBRUSH TBrush::GetHandle()
{
    DropIfSchemeChanged(FColor);
    if (!FHandle) {
        COLORREF c = ColorToRGB(FColor);
        if (FBitmap && !FBitmap->GetEmpty()) FHandle = CreatePatternBrush(FBitmap->GetHandle());
        else if (FStyle == bsSolid) FHandle = CreateSolidBrush(c);
        else if (FStyle == bsClear) FHandle = GetStockObject(NULL_BRUSH);
        else FHandle = CreateHatchBrush(static_cast<int>(FStyle) - bsHorizontal + HS_HORIZONTAL, c);
        FOwnHandle = FStyle != bsClear || (FBitmap && !FBitmap->GetEmpty());
        HandleMade();
    }
    return FHandle;
}

void TBrush::SetColor(TColor Value)
{
    if (FColor == Value && FStyle != bsClear) return;
    FColor = Value;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TBrush::SetBitmap(TBitmap* Value)
{
    if (Value) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(Value);
    } else {
        FBitmap.reset();
    }
    Changed();
}

/*
 * Draws shapes, graphics and pixels on a device context, selecting the canvas's font, pen and
 * brush only when an operation needs them. FState records which of the context, font, pen and
 * brush are in place, and RequiredState supplies just what is missing from it. A change to one of
 * the objects clears its flag, so the next operation that needs it selects it again. Operations
 * that draw call Changing, then RequiredState, then the window system, then Changed. What the
 * context held at first is kept in the FOld fields and put back when the canvas lets go.
 */
#include <vector>

#include "platform/graphics/Graphics.h"

namespace {
// Indexed by TPenMode, so the order must match that enum: pmCopy is 4, and element 4 is
// R2_COPYPEN.
const int kPenModes[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,        R2_COPYPEN,   R2_NOTCOPYPEN,
                         R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,  R2_NOTMERGEPEN,
                         R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    // A changed object must leave the context before its old handle goes.
    FFont->OnChange = [this](TObject*) {
        // With the flag clear, the font is not selected and there is nothing to put aside.
        // FOldFont stays recorded, as the context still belongs to the canvas.
        if (FState.Contains(csFontValid)) {
            SelectObject(FHandle, FOldFont ? FOldFont : GetStockObject(SYSTEM_FONT));
            FState -= csFontValid;
        }
    };
    FPen->OnChange = [this](TObject*) {
        if (FState.Contains(csPenValid)) {
            SelectObject(FHandle, FOldPen ? FOldPen : GetStockObject(BLACK_PEN));
            FState -= csPenValid;
        }
    };
    FBrush->OnChange = [this](TObject*) {
        if (FState.Contains(csBrushValid)) {
            SelectObject(FHandle, FOldBrush ? FOldBrush : GetStockObject(WHITE_BRUSH));
            FState -= csBrushValid;
        }
    };
}

TCanvas::~TCanvas()
{
    // The objects must not call back into a canvas that is going.
    SetHandle(nullptr);
    FFont->OnChange = nullptr;
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

HDC TCanvas::GetHandle()
{
    // Whoever draws on the context directly gets the canvas's font, pen and
    // brush selected, as the canvas itself would draw.
    RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (FHandle == Value) return;
    // Must run before FHandle is overwritten, since the old objects go back into the old context.
    if (FHandle) DeselectHandles();
    FHandle = Value;
    // Only the context counts as ready, so the first operation on it selects everything it needs
    // afresh.
    FState = Value ? TCanvasState{csHandleValid} : TCanvasState();
}

void TCanvas::DeselectHandles()
{
    if (FState.Contains(csFontValid)) SelectObject(FHandle, FOldFont);
    if (FState.Contains(csPenValid)) SelectObject(FHandle, FOldPen);
    if (FState.Contains(csBrushValid)) SelectObject(FHandle, FOldBrush);
    // Cleared so that the next selection records what the context holds then, which may be a
    // different context.
    FOldFont = FOldPen = FOldBrush = nullptr;
    FState -= TCanvasState{csFontValid, csPenValid, csBrushValid};
}

// The context stays valid; the next operations select the objects again and so also set the text
// colour, pen mode and background anew.
void TCanvas::Refresh()
{
    if (FHandle) DeselectHandles();
}

void TCanvas::RequiredState(TCanvasState ReqState)
{
    // What was selected with a system colour's old value goes, to be selected
    // again with the new one.
    if (FState.Contains(csFontValid)) FFont->FollowSysColors();
    if (FState.Contains(csPenValid)) FPen->FollowSysColors();
    if (FState.Contains(csBrushValid)) FBrush->FollowSysColors();
    // Worked out after the colour checks, because those can clear flags through OnChange. With
    // handle and pen in place, a request for handle, pen and brush leaves only the brush to
    // select.
    TCanvasState need = ReqState - FState;
    if (need.Empty()) return;
    if (need.Contains(csHandleValid)) {
        // The base CreateHandle does nothing, so a plain canvas without a context ends in the
        // exception; a descendant such as TBitmapCanvas supplies one. This comes first because the
        // selections below need FHandle.
        CreateHandle();
        if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
        FState += csHandleValid;
    }
    if (need.Contains(csFontValid)) CreateFont();
    if (need.Contains(csPenValid)) CreatePen();
    if (need.Contains(csBrushValid)) CreateBrush();
}

void TCanvas::CreateFont()
{
    HGDIOBJ old = SelectObject(FHandle, FFont->GetHandle());
    // Only the first selection records the context's own font; later ones must not overwrite it.
    if (!FOldFont) FOldFont = old;
    SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
    FState += csFontValid;
}

void TCanvas::CreatePen()
{
    HGDIOBJ old = SelectObject(FHandle, FPen->GetHandle());
    if (!FOldPen) FOldPen = old;
    SetROP2(FHandle, kPenModes[FPen->GetMode()]);
    FState += csPenValid;
}

void TCanvas::CreateBrush()
{
    HGDIOBJ old = SelectObject(FHandle, FBrush->GetHandle());
    if (!FOldBrush) FOldBrush = old;
    // For a brush that is not solid, the background becomes the inverse of this colour, with the
    // mask keeping the high byte zero: 0x0000FF gives 0xFFFF00.
    COLORREF c = ColorToRGB(FBrush->GetColor());
    if (FBrush->GetStyle() == bsSolid) {
        SetBkColor(FHandle, c);
        SetBkMode(FHandle, OPAQUE);
    } else {
        // Hatches and text over a clear brush leave what is beneath.
        SetBkColor(FHandle, ~c & 0xFFFFFF);
        SetBkMode(FHandle, TRANSPARENT);
    }
    FState += csBrushValid;
}

// Called before RequiredState, so a pen or brush altered by the handler is selected again before
// the drawing starts.
void TCanvas::Changing()
{
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange) OnChange(this);
}

TPoint TCanvas::GetPenPos()
{
    RequiredState({csHandleValid});
    POINT p;
    GetCurrentPositionEx(FHandle, &p);
    return p;
}

void TCanvas::MoveTo(int X, int Y)
{
    RequiredState({csHandleValid});
    MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
    Changing();
    // The brush is asked for because it sets the background colour and mode, which decide how the
    // gaps of a dashed pen look.
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::LineTo(FHandle, X, Y);
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::FillRect(const TRect& R)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FillRect(FHandle, &R, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& R)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FrameRect(FHandle, &R, FBrush->GetHandle());
    Changed();
}

// The window system draws this rectangle by XOR, so drawing it a second time in the same place
// removes it.
void TCanvas::DrawFocusRect(const TRect& R)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::DrawFocusRect(FHandle, &R);
    Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polygon(FHandle, Points, Count);
    Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polyline(FHandle, Points, Count);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
    // Nothing to draw means no notifications either, as this returns before Changing.
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, Rect);
    Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    const int w = Dest.right - Dest.left, h = Dest.bottom - Dest.top;
    const int sw = Source.right - Source.left, sh = Source.bottom - Source.top;
    if (!Bitmap || Bitmap->GetEmpty() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    // Both are resolved to RGB, since the bitmap's pixels are compared with the key for an exact
    // match and a system colour index would not match.
    const COLORREF key = ColorToRGB(Color), brush = ColorToRGB(FBrush->GetColor());
    // A hatched or pattern brush also counts as filling, but only its plain colour is used.
    const bool fill = FBrush->GetStyle() != bsClear;
    const int bw = Bitmap->GetWidth(), bh = Bitmap->GetHeight();
    for (int y = 0; y < h; ++y) {
        // Picks the nearest earlier source row without blending: 2 rows stretched to 4 are read as
        // 0, 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
        const int sy = Source.top + static_cast<int>(static_cast<int64_t>(y) * sh / h);
        // Source rows outside the bitmap leave their part of the destination untouched; columns
        // are treated likewise below.
        if (sy < 0 || sy >= bh) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = Source.left + static_cast<int>(static_cast<int64_t>(x) * sw / w);
            if (sx < 0 || sx >= bw) continue;
            const COLORREF c = Bitmap->PixelAt(sx, sy);
            if (c != key)
                ::SetPixel(FHandle, Dest.left + x, Dest.top + y, c);
            else if (fill)
                ::SetPixel(FHandle, Dest.left + x, Dest.top + y, brush);
        }
    }
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // Canvas must not be null. Its context may be created here, and its brush sets the background
    // colour that Windows uses when copying from colour to monochrome.
    Canvas->RequiredState({csHandleValid, csBrushValid});
    StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.left,
               Source.top, Source.Width(), Source.Height(), CopyMode);
    Changed();
}

TColor TCanvas::GetPixel(int X, int Y)
{
    RequiredState({csHandleValid});
    // Windows returns CLR_INVALID for a point outside the clipping region, which arrives here as
    // -1.
    return static_cast<TColor>(::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Value)
{
    Changing();
    // Asking for the pen also puts its drawing mode on the context.
    RequiredState({csHandleValid, csPenValid});
    ::SetPixel(FHandle, X, Y, ColorToRGB(Value));
    Changed();
}

TRect TCanvas::GetClipRect()
{
    RequiredState({csHandleValid});
    RECT r;
    // Gives the smallest rectangle around the clipping region, so parts of it may still be clipped
    // when the region is not rectangular.
    GetClipBox(FHandle, &r);
    return r;
}

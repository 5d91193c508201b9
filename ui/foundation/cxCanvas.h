#pragma once
// The drawing surface every painter and view of the library receives: a
// platform canvas (not owned) with the library's own text flags (vertical
// alignment of multi-line text, a disabled embossed look), bitmap tiling on a
// grid anchored at the origin, side-selected frames and 3-D edges, bitmap
// rotation, and clip regions in the caller's coordinates even when the device
// context's origin has moved.

#include <cstdint>

#include "platform/graphics/Graphics.h"
#include "ui/foundation/cxGeometry.h"

class TCustomImageList;

// The visual values styles, painters and canvases pass to one another.
struct TcxViewParams {
    TBitmap* Bitmap = nullptr;   // a background tile, may be nullptr
    TColor Color = clDefault;
    TFont* Font = nullptr;       // not owned
    TColor TextColor = clDefault;
};

enum TcxBorder { bLeft, bTop, bRight, bBottom };
using TcxBorders = Set<TcxBorder>;
inline const TcxBorders cxBordersAll{bLeft, bTop, bRight, bBottom};
enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };

// The canvas's text flags.
constexpr uint16_t ctfAlignLeft = 1, ctfAlignRight = 2, ctfAlignHCenter = 4, ctfAlignTop = 8, ctfAlignBottom = 16,
                   ctfAlignVCenter = 32, ctfSingleLine = 64, ctfNoClip = 128, ctfExpandTabs = 256,
                   ctfShowPrefix = 512, ctfWordBreak = 1024, ctfEndEllipsis = 2048, ctfCalcRect = 4096,
                   ctfPathEllipsis = 8192, ctfDontBreakChars = 16384;
UINT CanvasTextFlagsToDrawTextFlags(unsigned Flags);

class TcxCanvas : public TObject {
    LORVANE_CLASS(TcxCanvas, TObject)
public:
    using TCreateArg = TCanvas*;
    explicit TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

    TCanvas* GetCanvas() const { return FCanvas; }
    TBrush* GetBrush() const { return FCanvas->GetBrush(); }
    TFont* GetFont() const { return FCanvas->GetFont(); }
    TPen* GetPen() const { return FCanvas->GetPen(); }
    void SetBrush(TBrush* Value) { FCanvas->SetBrush(Value); }
    void SetFont(TFont* Value) { FCanvas->SetFont(Value); }
    HDC GetHandle() const { return FCanvas->GetHandle(); }

    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) { FCanvas->CopyRect(Dest, Canvas, Source); }
    void Draw(int X, int Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
    void LineTo(int X, int Y) { FCanvas->LineTo(X, Y); }
    void MoveTo(int X, int Y) { FCanvas->MoveTo(X, Y); }
    void Polygon(const TPoint* Points, int Count) { FCanvas->Polygon(Points, Count); }
    void Polyline(const TPoint* Points, int Count) { FCanvas->Polyline(Points, Count); }
    void SetPixel(int X, int Y, TColor Color) { FCanvas->SetPixel(X, Y, Color); }

    void ExcludeClipRect(const TRect& R);
    void IntersectClipRect(const TRect& R);
    bool RectVisible(const TRect& R);
    TPoint ReadWindowOrigin();
    void WriteWindowOrigin(const TPoint& P);
    TPoint GetViewportOrigin();
    // Viewport origin minus window origin.
    TPoint GetDeviceOrigin();

    // Changes the brush only for another colour, so the brush is not remade.
    void SetBrushColor(TColor Value);
    // Tiles Bitmap (when given and not empty) on a grid anchored at (0, 0),
    // else fills with the brush. ExcludeRect takes R out of the clip region.
    void FillRect(const TRect& R, TBitmap* Bitmap = nullptr, bool ExcludeRect = false);
    // LineWidth-wide strips along the sides in Borders, never outside R.
    void FrameRect(const TRect& R, TColor Color = clDefault, int LineWidth = 1, TcxBorders Borders = cxBordersAll,
                   bool ExcludeFrame = false);
    void FrameAndFillRect(const TRect& R, const TcxViewParams& ViewParams, bool ExcludeRect = false,
                          int LineWidth = 1, TColor FrameColor = clDefault, TcxBorders Borders = cxBordersAll);
    void DrawComplexFrame(const TRect& R, TColor LeftTopColor, TColor RightBottomColor,
                          TcxBorders Borders = cxBordersAll, int LineWidth = 1);
    void DrawEdge(const TRect& R, bool Sunken, bool Outer, TcxBorders Borders = cxBordersAll);
    void DrawFocusRect(const TRect& R);
    void InvertRect(const TRect& R);

    void DrawText(const String& Text, TRect R, unsigned Flags, bool Enabled = true);
    void CalcTextRect(const String& Text, TRect& R, unsigned Flags);
    // Mode 1 puts the text at the bottom of R, mode 2 in its middle.
    void AlignMultiLineTextRectVertically(TRect& R, const String& Text, bool DontBreakChars, bool Enabled,
                                          bool ShowPrefix, bool WordBreak, int Mode);
    TSize TextExtent(const String& Text);
    int TextWidth(const String& Text) { return TextExtent(Text).cx; }
    int TextHeight(const String& Text) { return TextExtent(Text).cy; }
    int FontHeight(TFont* Font);
    void GetParams(TcxViewParams& ViewParams);
    void SetParams(const TcxViewParams& ViewParams);

    // Glyph at (X, Y): its transparent colour shows BackgroundColor, or what
    // lies beneath for clNone; disabled, the glyph is drawn embossed.
    void PaintGlyph(int X, int Y, TBitmap* Glyph, bool Enabled = true, TColor BackgroundColor = clNone);
    // Image Index of Images at (X, Y); nothing for an index out of range.
    void PaintImage(TCustomImageList* Images, int X, int Y, int Index, bool Enabled = true);
    // Text from now on runs at Angle degrees anticlockwise.
    void SetFontAngle(int Angle);

    // Rotation 0 none, 1 a quarter turn anticlockwise, 2 clockwise, 3 a half
    // turn; FlipVertically mirrors the result top to bottom.
    void RotateBitmap(TBitmap* Bitmap, int Rotation, bool FlipVertically = false);

    // A new region (the caller frees it) of the clip region, or of
    // (0, 0, 30000, 30000) when there is none; ConsiderOrigin gives it in the
    // caller's coordinates.
    TcxRegion* CurrentClipRegion(bool ConsiderOrigin = true);
    void SetClipRegion(TcxRegion* Region, TcxRegionCombineMode Operation, bool ConsiderOrigin = true,
                       bool DestroyRegion = true);

private:
    // Text is measured and drawn with the canvas's font in the context.
    void MakeFontCurrent();

    TCanvas* FCanvas;
};

// A canvas over the screen, for measuring text where no window exists.
class TcxScreenCanvas : public TcxCanvas {
    LORVANE_CLASS(TcxScreenCanvas, TcxCanvas)
public:
    TcxScreenCanvas();
    ~TcxScreenCanvas() override;
};

#pragma once
// The one-colour brushes every editor, cell and drop-down fills with, and the
// small drawing routines of the editors: arrows, one-pixel lines, glyphs with
// a transparent colour, image-list items, a parent painted under a
// transparent control, and accelerator prefixes taken out of captions.

#include <memory>
#include <vector>

#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

class TControl;
class TcxSystemPaletteChangedNotifier;

enum TcxEditButtonStyle { btsDefault = 0, bts3D = 1, btsFlat = 2, btsSimple = 3, btsHotFlat = 4, btsUltraFlat = 5,
                          btsOffice11 = 6 };
enum TcxEditButtonKind { bkEllipsis = 0, bkDown = 1, bkGlyph = 2, bkText = 3 };
enum TcxEditBorderStyle { ebsNone = 0, ebsSingle = 1, ebsThick = 2, ebsFlat = 3, ebs3D = 4, ebsUltraFlat = 5,
                          ebsOffice11 = 6 };
enum TcxEditButtonPhase { ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsHot = 3 };
// Directions of DrawArrowTriangles.
enum TcxArrowDirection { adUp = 0, adDown = 1, adLeft = 2, adRight = 3 };

// Brushes by colour, kept sorted by colour with a use count each. A miss in a
// full cache deletes the least-used brush. Inside a paint bracket
// (BeginPaint/EndPaint) a brush pushed out is only retired and deleted when
// the outermost bracket ends, so a brush handed out to that paint stays
// usable however many colours the paint asks for afterwards.
class TcxSolidBrushCache : public TObject {
    LORVANE_CLASS(TcxSolidBrushCache, TObject)
public:
    explicit TcxSolidBrushCache(int AMaxDepth);
    ~TcxSolidBrushCache() override;
    TcxSolidBrushCache(const TcxSolidBrushCache&) = delete;
    TcxSolidBrushCache& operator=(const TcxSolidBrushCache&) = delete;

    virtual void FreeBrushes();

    HBRUSH GetBrush(TColor Color);
    void BeginPaint() { ++FPaintDepth; }
    void EndPaint();

    int GetDepth() const { return FDepth; }
    int GetMaxDepth() const { return FMaxDepth; }
    TColor GetColor(int Index) const { return FColors[Index]; }
    HBRUSH GetBrushAt(int Index) const { return FBrushes[Index]; }
    uint32_t GetUseCount(int Index) const { return FUseCounts[Index]; }
    int GetRetiredCount() const { return static_cast<int>(FRetired.size()); }

private:
    void Release(HBRUSH Brush);
    int FMaxDepth;
    int FDepth = 0;
    std::vector<TColor> FColors;
    std::vector<HBRUSH> FBrushes;
    std::vector<uint32_t> FUseCounts;
    std::vector<HBRUSH> FRetired;
    int FPaintDepth = 0;
    std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;
};

// The process-wide cache; nullptr outside the module's life.
TcxSolidBrushCache* SolidBrushCache();

// Keeps every brush the cache hands out inside it usable until it ends.
class TcxSolidBrushPaintScope {
public:
    TcxSolidBrushPaintScope();
    ~TcxSolidBrushPaintScope();
    TcxSolidBrushPaintScope(const TcxSolidBrushPaintScope&) = delete;
    TcxSolidBrushPaintScope& operator=(const TcxSolidBrushPaintScope&) = delete;
};

// The cache's brush of Color; system colours come from the fixed table. The
// cache owns the brush: callers use it at once and never delete it.
HBRUSH GetSolidBrush(TColor Color);
HBRUSH GetCanvasSolidBrush(TcxCanvas* Canvas, TColor Color);
HBRUSH GetCanvasSolidBrush(TCanvas* Canvas, TColor Color);
void FillSolidRect(TcxCanvas* Canvas, const TRect& R, TColor Color);
void FillRectWithBrush(HDC DC, const TRect& R, HBRUSH Brush);
// The part of R outside Inner: nothing when R is empty or equals Inner, all of
// R when Inner is empty.
void FillRectAroundRectWithBrush(TcxCanvas* Canvas, const TRect& R, const TRect& Inner, HBRUSH Brush);

TSize ArrowSizeForButton(const TSize& ButtonSize, TcxArrowDirection Direction);
void DrawArrowTriangles(TcxCanvas* Canvas, int ArrowSize, const TRect& R, TcxArrowDirection Direction,
                        bool TwoArrows, bool Pressed, TColor Color);
// Borders: 1 left, 2 top, 4 right, 8 bottom; each drawn side moves R inward.
void DrawBorderLines(TcxCanvas* Canvas, TRect& R, int Borders, TColor Color);
// Horizontal and vertical segments through Points[0..Count], both ends drawn.
void DrawOrthogonalPolyline(TcxCanvas* Canvas, const TPoint* Points, int Count, TColor Color, bool UseBrush);
void DrawTransparentGlyph(TcxCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled = true,
                          TColor BkColor = clNone, TBitmap* BackgroundBitmap = nullptr);
void DrawTransparentGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled = true,
                          TColor BkColor = clNone, TBitmap* BackgroundBitmap = nullptr);
void DrawImageListItem(TcxCanvas* Canvas, TCustomImageList* Images, int Index, const TRect& R, TColor BkColor,
                       bool Enabled = true, TBitmap* Buffer = nullptr);
// Paints Control's parent, and the window controls beneath Control, into R
// of Canvas as if Control were not there.
void DrawTransparentBackground(TControl* Control, TcxCanvas* Canvas, const TRect& R);
void CenterSizeInRect(const TRect& R, const TSize& Size, int& X, int& Y, bool Pressed);
TcxLookAndFeelPainterClass GetLookAndFeelPainterClass(bool NativeStyle, TcxLookAndFeelKind Kind);
bool IsGlyphAssigned(TBitmap* Glyph);
bool IsImageListAssigned(TCustomImageList* Images);
TColor SystemHotTrackColor();
// S without its "&" prefixes: "&&" gives "&", a trailing "&" becomes "_".
String StripAccelerators(const String& S);
TColor GetEditHighlightBorderColor(bool Office11);
TColor GetUltraFlatButtonColor(bool Pressed, bool Office11);

// The start-up steps: the platform check of the hot-track colour, then the
// cache (after the system brushes and the palette listener).
void StartEditPaintUtilities();
void StopEditPaintUtilities();

#pragma once
// Graphics services beside the canvas: a shared screen canvas for measuring
// text, the constant-alpha blend of two bitmaps, bitmap making and copying,
// the mixed system colours of the ultra-flat look, a brush cache whose
// releases inside a bracket are removed in one pass, and the brushes the
// module prepares when the program starts.

#include <memory>
#include <vector>

#include "ui/foundation/cxCanvas.h"

// The shared screen canvas, made on first use; it keeps the last font assigned.
TcxScreenCanvas* GetScreenCanvas();
// FontSize 0 keeps the font's own size.
TSize TextSizeWithFont(TFont* Font, const String& Text, int FontSize = 0);
int TextWidthWithFont(TFont* Font, const String& Text, int FontSize = 0);
int TextHeightWithFont(TFont* Font, const String& Text, int FontSize = 0);
void ApplyViewParams(TcxCanvas* Canvas, const TcxViewParams& ViewParams);
// A new bitmap the caller frees.
TBitmap* CreateBitmapOfSize(const TSize& Size, TPixelFormat PixelFormat = pfDevice);
void CopyBitmapArea(TBitmap* Source, TBitmap* Dest, const TPoint& DestOffset, const TRect& R,
                    const TPoint& SourceOffset);
// Dest (already of the wanted size) shows Source over Background with the
// opacity Alpha (0..255). Without the blend module the bitmaps are mixed by
// hand over the area all three share.
void AlphaBlendBitmaps(TBitmap* Dest, TBitmap* Background, TBitmap* Source, int Alpha);

COLORREF GetNearestScreenColor(TColor Color);
// Each channel: the button face's times P1%, the highlight's times P2%, the
// window's times P3%, summed and kept within 0..255; the highlight itself when
// the button face is black or white.
COLORREF MixSystemColors(int P1, int P2, int P3);
COLORREF GetUltraFlatPressedColor();
COLORREF GetUltraFlatHotColor();

// Brushes by colour with reference counts. Releases inside a
// BeginUpdate/EndUpdate bracket are only counted; the outermost EndUpdate
// removes them in one pass.
class TcxBrushCache : public TObject {
public:
    TcxBrushCache() = default;
    ~TcxBrushCache() override = default;

    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    // The cache's brush of that colour (shared; the cache keeps it).
    TBrush* AcquireBrush(TColor Color);
    void ReleaseBrush(TBrush* Brush);
    int GetCount() const { return static_cast<int>(FEntries.size()); }

protected:
    void RemoveEntry(int Index);
    void Compact();

private:
    struct Entry {
        std::unique_ptr<TBrush> Brush;
        TColor Color;
        int RefCount;   // negative: released, waiting to be removed
    };
    std::vector<Entry> FEntries;
    int FDeletedCount = 0;
    int FLockCount = 0;
};

// The start-up step: the half-tone brush, the system-colour brushes and the
// blend module; the stop step frees them and the shared screen canvas.
void StartGraphicsUtilities();
void StopGraphicsUtilities();
// A checkerboard pattern brush; nullptr outside the module's life.
HBRUSH cxHalfToneBrush();
// The brush of system colour Index (0..30); nullptr outside the module's life.
HBRUSH cxSysColorBrush(int Index);

#pragma once
// Icons: ICO files of one or more images, each a device-independent bitmap
// with its mask or a PNG. The icon shows its largest image (of the most
// colours among equals) and writes back the file it read unchanged, so that
// the other sizes it holds are not lost; an icon made from a bitmap is
// written as one 32-bit image with its mask.

#include <cstdint>
#include <vector>

#include "platform/graphics/Graphics.h"

class TIcon : public TGraphic {
    LORVANE_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;
    // Takes an icon, or a bitmap (its transparent colour, when it is
    // transparent, becomes the mask); nullptr empties the icon.
    void Assign(TPersistent* Source) override;

    int GetWidth() override { return FWidth; }
    int GetHeight() override { return FHeight; }
    // EInvalidGraphicOperation "Cannot change the size of an icon".
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    bool GetEmpty() override { return FWidth == 0; }
    // An icon always draws through its mask.
    bool GetTransparent() const override { return true; }

    // EInvalidGraphic "Icon image is not valid: <what and at which byte>" for
    // damaged data; the icon keeps what it held.
    void LoadFromStream(TStream* Stream) override;
    // EInvalidGraphic for an icon made larger than 256 pixels a side.
    void SaveToStream(TStream* Stream) override;
    TGraphic* NewGraphic() const override { return new TIcon; }

    // The pixel as 0xAARRGGBB (alpha 0 where the mask hides it); 0 outside.
    uint32_t PixelAt(int X, int Y) const;

protected:
    // Blends the pixels over what the canvas holds, by their alpha.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // Into a bitmap: hidden pixels take the bitmap's transparent colour
    // clFuchsia and the bitmap becomes transparent.
    void AssignTo(TPersistent* Dest) override;

private:
    void Take(String Data, int Width, int Height, std::vector<uint32_t> Pixels);

    String FData;                      // the file as read; empty when made here
    int FWidth = 0, FHeight = 0;
    std::vector<uint32_t> FPixels;     // 0xAARRGGBB, rows top-down
};

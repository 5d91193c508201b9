#pragma once
// JPEG pictures through libjpeg. The image keeps its compressed bytes and
// decodes them into a bitmap when it is drawn or assigned to a bitmap; taking
// a bitmap compresses it at CompressionQuality.

#include <memory>

#include "platform/graphics/Graphics.h"

using TJPEGQualityRange = int;   // 1..100

class TJPEGImage : public TGraphic {
    LORVANE_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;
    void Assign(TPersistent* Source) override;

    int GetWidth() override;
    int GetHeight() override;
    // A JPEG cannot be resized in place.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool GetEmpty() override { return FData.empty() && !FBitmap; }

    // EInvalidGraphic "JPEG error: <reason>" for data libjpeg refuses.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    TGraphic* NewGraphic() const override { return new TJPEGImage; }

    TJPEGQualityRange CompressionQuality = 90;
    bool Grayscale = false;

    // Makes the compressed bytes from the bitmap when only the bitmap exists.
    void Compress() { JPEGNeeded(); }
    void JPEGNeeded();
    // Makes the bitmap from the compressed bytes when only those exist.
    void DIBNeeded();
    // The decoded bitmap (owned by the image).
    TBitmap* GetBitmap();
    // Drops the bitmap and the bytes: the image is empty.
    void NewBitmap();
    const String& GetData() const { return FData; }

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    void AssignTo(TPersistent* Dest) override;

private:
    String FData;                        // the compressed bytes
    std::unique_ptr<TBitmap> FBitmap;    // decoded or assigned pixels
    int FWidth = 0, FHeight = 0;
};

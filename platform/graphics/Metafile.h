#pragma once
// Metafiles: enhanced (EMF) and placeable or plain Windows (WMF) metafiles.
// The metafile keeps its bytes, so that it is saved and copied exactly as it
// was read, and answers its size from its header (at 96 pixels an inch; a
// plain Windows metafile states none and answers 0 x 0). Its drawing records
// are not played: drawing a metafile leaves the canvas as it was.

#include "platform/graphics/Graphics.h"

class TMetafile : public TGraphic {
    LORVANE_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;
    // Takes another metafile's bytes and size; nullptr empties it.
    void Assign(TPersistent* Source) override;

    int GetWidth() override { return FWidth; }
    int GetHeight() override { return FHeight; }
    // The size answered from now on; the bytes stay as they are.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    bool GetEmpty() override { return FData.empty(); }
    bool GetEnhanced() const { return FEnhanced; }

    // EInvalidGraphic "Metafile is not valid: <what and at which byte>" for
    // data that is no metafile or claims more than it holds; the metafile
    // keeps what it held. Bytes after the metafile are left unread.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    TGraphic* NewGraphic() const override { return new TMetafile; }

    const String& GetData() const { return FData; }

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    String FData;
    bool FEnhanced = false;
    int FWidth = 0, FHeight = 0;
};

#pragma once
// The images the painters share: the generated radio-button glyphs (one per
// painter kind, state, checked, focused and highlighted), the grid indicator
// images and the checkered page tiles of scroll bars.

#include <memory>
#include <vector>

#include "ui/foundation/cxLookAndFeelPainters.h"

class TcxRadioButtonImageList : public TObject {
public:
    TcxRadioButtonImageList();
    ~TcxRadioButtonImageList() override;
    TcxRadioButtonImageList(const TcxRadioButtonImageList&) = delete;
    TcxRadioButtonImageList& operator=(const TcxRadioButtonImageList&) = delete;

    // The glyph of that key at (X, Y); with a background colour other than
    // clDefault the glyph is put on that colour first.
    void Draw(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked, bool AHighlighted,
              TColor ABackgroundColor, bool AFocused, TcxLookAndFeelKind AKind);
    TSize GetSize() const;
    // Forgets every glyph and builds them again in the current colours.
    void ClearGlyphs();
    int GlyphCount() const;

private:
    void BuildGlyphs();
    std::unique_ptr<TCustomImageList> FList;
    std::unique_ptr<TBitmap> FButtonMask;
    std::vector<int> FIndexMap;
};

// The shared radio glyphs, made on first use.
TcxRadioButtonImageList* GetRadioButtonImageList();

/*
 * Builds the radio button glyphs and holds the images that painters share. The system's own radio
 * button is measured, BuildRadioPattern turns the cell size and dot into a grid of indices 0 to 6,
 * and BuildGlyphs colours that grid through a seven-entry map for each mix of look, state and
 * flags. Images owns the results between StartLookAndFeelPainters and StopLookAndFeelPainters; the
 * radio and indicator lists are made on first use. Outside that span radio glyphs come from a
 * separate static list, while the indicator and scroll bar getters return null.
 */
#include "ui/foundation/cxPainterImages.h"

#include <algorithm>

#include "platform/graphics/ImgList.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"

namespace {

// ---- radio glyph geometry -----------------------------------------------------------------

struct RadioMetrics {
    int CellWidth = 0, CellHeight = 0;
    TRect Circle{};
    TRect Dot{};
};

COLORREF Pixel(TBitmap& b, int x, int y)
{
    // A 32-bit row stores blue, green, red and a fourth byte, so the bytes are swapped into
    // COLORREF order. The bitmap must come from NewCell or have the same format, and x and y must
    // lie inside it.
    const uint8_t* p = b.ScanLine(y) + 4 * x;
    return RGB(p[2], p[1], p[0]);
}

void NewCell(TBitmap& b, int w, int h, TColor fill)
{
    b.SetPixelFormat(pf32bit);
    b.SetSize(w, h);
    b.GetCanvas()->GetBrush()->SetStyle(bsSolid);
    b.GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(ColorToRGB(fill)));
    b.GetCanvas()->FillRect(TRect{0, 0, w, h});
}

RadioMetrics MeasureRadioGlyph()
{
    RadioMetrics m;
    // The cell of the system's check-box sheet: a quarter of its width, a third of its height.
    HBITMAP sheet = LoadBitmap(nullptr, OBM_CHECKBOXES);
    BITMAP info;
    GetObject(sheet, sizeof(info), &info);
    DeleteObject(sheet);
    // A sheet of 52 by 39 pixels gives a cell of 13 by 13.
    m.CellWidth = info.bmWidth / 4;
    m.CellHeight = info.bmHeight / 3;
    TBitmap cell;
    NewCell(cell, m.CellWidth, m.CellHeight, clWhite);
    RECT r{0, 0, m.CellWidth, m.CellHeight};
    DrawFrameControl(cell.GetCanvas()->GetHandle(), &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
    int left = -1, width = 0, top = -1, height = 0;
    // Counts the columns that hold a black pixel; the break makes each count once. Black in
    // columns 0 to 11 gives left 0 and width 12. The next loop does the same for rows.
    for (int x = 0; x < m.CellWidth; ++x)
        for (int y = 0; y < m.CellHeight; ++y)
            if (Pixel(cell, x, y) == 0) {
                if (left < 0) left = x;
                ++width;
                break;
            }
    for (int y = 0; y < m.CellHeight; ++y)
        for (int x = 0; x < m.CellWidth; ++x)
            if (Pixel(cell, x, y) == 0) {
                if (top < 0) top = y;
                ++height;
                break;
            }
    // If the mask shows no black at all, the whole cell stands in for the circle.
    if (left < 0) left = top = 0, width = m.CellWidth, height = m.CellHeight;
    m.Circle = TRect{left, top, left + width, top + height};

    NewCell(cell, m.CellWidth, m.CellHeight, clWhite);
    DrawFrameControl(cell.GetCanvas()->GetHandle(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_FLAT);
    const COLORREF dot = ColorToRGB(clWindowText);
    // The dot is found by walking out from the circle's centre in four directions while the colour
    // holds. With left 0 and width 12 the walk starts at column 6; a dot in columns 4 to 7 gives l
    // = 4 and rr = 7, stored as 4 to 8 because the right edge is exclusive.
    const int cx = left + width / 2, cy = top + height / 2;
    int l = cx, rr = cx, t = cy, b = cy;
    while (l - 1 >= 0 && Pixel(cell, l - 1, cy) == dot) --l;
    while (rr + 1 < m.CellWidth && Pixel(cell, rr + 1, cy) == dot) ++rr;
    while (t - 1 >= 0 && Pixel(cell, cx, t - 1) == dot) --t;
    while (b + 1 < m.CellHeight && Pixel(cell, cx, b + 1) == dot) ++b;
    m.Dot = TRect{l, t, rr + 1, b + 1};
    return m;
}

using Pattern = std::vector<std::vector<uint8_t>>;

// Pixels a round rectangle over R covers, outline only or filled.
std::vector<TPoint> RoundRectPixels(int w, int h, const TRect& R, bool filled)
{
    TBitmap b;
    NewCell(b, w, h, clWhite);
    TCanvas* c = b.GetCanvas();
    c->GetPen()->SetColor(clBlack);
    // The colour first: giving a clear brush a colour makes it solid again,
    // and the ring would come out as a filled disk.
    c->GetBrush()->SetColor(clBlack);
    c->GetBrush()->SetStyle(filled ? bsSolid : bsClear);
    // The corner ellipse is one pixel smaller than the rectangle, 12 by 12 for a 13 by 13 cell, so
    // the shape comes out round.
    c->RoundRect(R.left, R.top, R.right, R.bottom, R.right - R.left - 1, R.bottom - R.top - 1);
    std::vector<TPoint> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Pixel(b, x, y) == 0) out.push_back(TPoint{x, y});
    return out;
}

// Grid values: 0 outside, 1 and 2 the upper left and lower right of the outer ring, 3 and 4 the
// same for the inner ring, 5 the body, 6 the dot. They index the map that MakeColorMap fills, so
// both must change together.
Pattern BuildRadioPattern(const RadioMetrics& m)
{
    const int w = m.CellWidth, h = m.CellHeight;
    Pattern p(h, std::vector<uint8_t>(w, 0));
    // The diagonal from top right to bottom left splits the ring. In a 13 by 13 cell the left end
    // of the top row compares 144 with 0 and gets 1, the right end of the bottom row compares 0
    // with 144 and gets 2. Pixels on the diagonal get 1.
    for (const TPoint& pt : RoundRectPixels(w, h, TRect{0, 0, w, h}, false))
        p[pt.y][pt.x] = (h - 1) * (w - pt.x - 1) < pt.y * (w - 1) ? 2 : 1;
    const int middle = w / 2;
    // Each row is filled from the middle outwards until it meets the ring, so the corners outside
    // stay 0. The first and last rows are skipped because the ring itself runs there.
    for (int i = 1; i <= h - 2; ++i) {
        for (int j = middle; j >= 0 && p[i][j] == 0; --j) p[i][j] = 5;
        for (int j = middle + 1; j < w && p[i][j] == 0; ++j) p[i][j] = 5;
    }
    auto inner = [&](int row, int col) {
        const long a = static_cast<long>(w - col - 1) * (h - 1), b = static_cast<long>(w - 1) * row;
        // A tie on the diagonal goes by side here: with 13 by 13, row 1 column 11 compares 12 with
        // 12 and gets 4, while row 11 column 1 ties at 132 and gets 3.
        p[row][col] = a < b || (a == b && col > middle) ? 4 : 3;
    };
    // Collected first and recoloured after all the scans, since inner overwrites the 5s that the
    // scans look for. A pixel may be listed twice; its result depends only on its position.
    std::vector<TPoint> marks;
    int firstRow = -1, lastRow = -1;
    for (int i = 0; i < h; ++i) {
        int first = -1, last = -1;
        for (int j = 0; j < w; ++j)
            if (p[i][j] == 5) {
                if (first < 0) first = j;
                last = j;
            }
        if (first < 0) continue;
        if (firstRow < 0) firstRow = i;
        lastRow = i;
        marks.push_back(TPoint{first, i});
        marks.push_back(TPoint{last, i});
    }
    int firstCol = -1, lastCol = -1;
    for (int j = 0; j < w; ++j) {
        int first = -1, last = -1;
        for (int i = 0; i < h; ++i)
            if (p[i][j] == 5) {
                if (first < 0) first = i;
                last = i;
            }
        if (first < 0) continue;
        if (firstCol < 0) firstCol = j;
        lastCol = j;
        marks.push_back(TPoint{j, first});
        marks.push_back(TPoint{j, last});
    }
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            if (p[i][j] == 5 && (i == firstRow || i == lastRow || j == firstCol || j == lastCol))
                marks.push_back(TPoint{j, i});
    for (const TPoint& pt : marks) inner(pt.y, pt.x);
    // The pattern's ring starts at 0, 0 while the dot was measured in the system's cell, so the
    // circle's offset is taken out. The dot is written last and covers whatever lies beneath.
    const TRect dot = RectOffset(m.Dot, -m.Circle.left, -m.Circle.top);
    for (const TPoint& pt : RoundRectPixels(w, h, dot, true)) p[pt.y][pt.x] = 6;
    return p;
}

TColor Body(TcxLookAndFeelKind kind, TcxButtonState state)
{
    // Tested before the disabled case below, because ButtonFaceColor has its own colour for that
    // state.
    if (kind == lfOffice11)
        return state == cxbsNormal ? clWindow : PainterClassOf<TcxOffice11LookAndFeelPainter>()->ButtonFaceColor(state);
    if (state == cxbsDisabled) return clBtnFace;
    if (kind == lfUltraFlat) {
        if (state == cxbsHot) return static_cast<TColor>(GetUltraFlatHotColor());
        if (state == cxbsPressed) return static_cast<TColor>(GetUltraFlatPressedColor());
        return clWindow;
    }
    return state == cxbsPressed ? clBtnFace : clWindow;
}

void MakeColorMap(COLORREF (&map)[7], TcxLookAndFeelKind kind, TcxButtonState state, bool checked, bool focused,
                  bool highlighted)
{
    const TColor body = Body(kind, state);
    const bool disabled = state == cxbsDisabled;
    const bool lit = highlighted || state == cxbsHot || state == cxbsPressed || focused;
    TColor c[7] = {clBlack, clBtnShadow, clBtnHighlight, cl3DLight, cl3DLight, body, body};
    switch (kind) {
    case lfFlat: break;
    case lfStandard: c[3] = cl3DDkShadow; break;
    case lfUltraFlat:
        // Here a highlighted button keeps clHighlight even when disabled; only focus gives way to
        // the disabled state. In the Office 11 case below, disabled beats all of them.
        c[1] = c[2] = highlighted || state == cxbsHot || state == cxbsPressed || (focused && !disabled) ? clHighlight
                                                                                                       : clBtnShadow;
        c[3] = c[4] = body;
        break;
    case lfOffice11:
        c[1] = c[2] = disabled ? Office11DisabledTextColor : lit ? Office11HighlightBorderColor : clBtnText;
        c[3] = c[4] = body;
        break;
    }
    // Unchecked, entry 6 keeps the body colour and the dot vanishes into it, so one pattern serves
    // both.
    if (checked) c[6] = disabled ? (kind == lfOffice11 ? Office11DisabledTextColor : clBtnShadow) : clWindowText;
    // System colours become fixed RGB values here, which is why the glyphs have to be rebuilt
    // after a palette change.
    for (int i = 0; i < 7; ++i) map[i] = ColorToRGB(c[i]);
}

int GlyphKey(TcxButtonState state, TcxLookAndFeelKind kind, bool checked, bool focused, bool highlighted)
{
    // If the states from normal to disabled number 1 to 4, the keys fill 0 to 127, the size of
    // FIndexMap: the largest is 4 + 24 + 4 + 32 + 64 - 1 = 127. cxbsDefault has no key of its own,
    // so Draw replaces it first.
    return state + kind * 8 + checked * 4 + focused * 32 + highlighted * 64 - 1;
}

// ---- the module's objects ------------------------------------------------------------------

struct PainterImages {
    RadioMetrics Metrics;
    bool Measured = false;
    std::unique_ptr<TcxRadioButtonImageList> Radio;
    std::unique_ptr<TCustomImageList> Indicators;
    std::unique_ptr<TBitmap> PageNormal, PagePressed;
    // Declared last and so destroyed first: the palette handler is gone before the radio list it
    // would clear.
    std::unique_ptr<TcxSystemPaletteChangedNotifier> Notifier;
};
PainterImages* Images = nullptr;

const RadioMetrics& Metrics()
{
    static RadioMetrics fallback;
    if (!Images) {
        // Measured afresh at each call while Images is null; the result is a reference to the one
        // static object.
        fallback = MeasureRadioGlyph();
        return fallback;
    }
    if (!Images->Measured) {
        Images->Metrics = MeasureRadioGlyph();
        Images->Measured = true;
    }
    return Images->Metrics;
}

void DrawPageTile(TBitmap& b, TColor differ, TColor agree)
{
    NewCell(b, 8, 8, agree);
    // A checkerboard: 0, 0 keeps agree and 1, 0 gets differ. The even size lets copies join
    // without a visible seam.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x % 2) != (y % 2)) b.GetCanvas()->SetPixel(x, y, differ);
}

}  // namespace

// ---- the radio glyph list ------------------------------------------------------------------------

TcxRadioButtonImageList::TcxRadioButtonImageList() : FIndexMap(128, -1)
{
    const RadioMetrics& m = Metrics();
    FList = std::make_unique<TCustomImageList>(m.CellWidth, m.CellHeight);
    FButtonMask = std::make_unique<TBitmap>();
    // In an image list mask white is transparent and black is drawn. The round rectangle below
    // uses the same corner size as the pattern's ring, so the mask ends at the ring's outer edge.
    // It must be ready before BuildGlyphs adds with it.
    FButtonMask->SetMonochrome(true);
    FButtonMask->SetSize(m.CellWidth, m.CellHeight);
    TCanvas* c = FButtonMask->GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, m.CellWidth, m.CellHeight});
    c->GetBrush()->SetColor(clBlack);
    c->GetPen()->SetColor(clBlack);
    c->RoundRect(0, 0, m.CellWidth, m.CellHeight, m.CellWidth - 1, m.CellHeight - 1);
    BuildGlyphs();
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

TSize TcxRadioButtonImageList::GetSize() const { return TSize{FList->GetWidth(), FList->GetHeight()}; }
int TcxRadioButtonImageList::GlyphCount() const { return FList->GetCount(); }

void TcxRadioButtonImageList::ClearGlyphs()
{
    // BuildGlyphs does nothing while the list has images, so clearing must come first. Cell size
    // and mask do not depend on colours and are kept.
    FList->Clear();
    std::fill(FIndexMap.begin(), FIndexMap.end(), -1);
    BuildGlyphs();
}

void TcxRadioButtonImageList::BuildGlyphs()
{
    if (FList->GetCount() > 0) return;
    const RadioMetrics& m = Metrics();
    const Pattern pattern = BuildRadioPattern(m);
    TBitmap glyph;
    NewCell(glyph, m.CellWidth, m.CellHeight, clBlack);
    for (int highlighted = 0; highlighted <= 1; ++highlighted)
        for (int focused = 0; focused <= 1; ++focused)
            for (int kind = 0; kind <= 3; ++kind)
                for (int checked = 0; checked <= 1; ++checked)
                    for (int state = cxbsNormal; state <= cxbsDisabled; ++state) {
                        COLORREF map[7];
                        const auto k = static_cast<TcxLookAndFeelKind>(kind);
                        const auto s = static_cast<TcxButtonState>(state);
                        MakeColorMap(map, k, s, checked, focused, highlighted);
                        for (int y = 0; y < m.CellHeight; ++y) {
                            uint8_t* row = glyph.ScanLine(y);
                            for (int x = 0; x < m.CellWidth; ++x) {
                                // The grid value picks the colour, which is then written in the
                                // bitmap's blue, green, red order.
                                const COLORREF c = map[pattern[y][x]];
                                row[4 * x] = GetBValue(c);
                                row[4 * x + 1] = GetGValue(c);
                                row[4 * x + 2] = GetRValue(c);
                                row[4 * x + 3] = 255;
                            }
                        }
                        FIndexMap[GlyphKey(s, k, checked, focused, highlighted)] =
                            FList->Add(&glyph, FButtonMask.get());
                    }
}

void TcxRadioButtonImageList::Draw(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                                   bool AHighlighted, TColor ABackgroundColor, bool AFocused,
                                   TcxLookAndFeelKind AKind)
{
    BuildGlyphs();
    // Glyphs are built from cxbsNormal on, so a default button borrows the normal one.
    if (AButtonState == cxbsDefault) AButtonState = cxbsNormal;
    const int index = FIndexMap[GlyphKey(AButtonState, AKind, AChecked, AFocused, AHighlighted)];
    // With clDefault the glyph goes straight onto the canvas and the corners show what was there.
    // Otherwise it is put together on a filled cell first and copied over in one step.
    if (ABackgroundColor == clDefault) {
        FList->Draw(ACanvas->GetCanvas(), X, Y, index);
        return;
    }
    const TSize size = GetSize();
    TBitmap back;
    NewCell(back, size.cx, size.cy, ABackgroundColor);
    FList->Draw(back.GetCanvas(), 0, 0, index);
    ACanvas->Draw(X, Y, &back);
}

TcxRadioButtonImageList* GetRadioButtonImageList()
{
    static std::unique_ptr<TcxRadioButtonImageList> outside;   // used only outside the painters' life
    if (Images) {
        if (!Images->Radio) Images->Radio = std::make_unique<TcxRadioButtonImageList>();
        return Images->Radio.get();
    }
    if (!outside) outside = std::make_unique<TcxRadioButtonImageList>();
    return outside.get();
}

void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState,
                                                  bool AChecked, bool AHighlighted, TColor ABackgroundColor,
                                                  bool AFocused) const
{
    GetRadioButtonImageList()->Draw(ACanvas, X, Y, AButtonState, AChecked, AHighlighted, ABackgroundColor, AFocused,
                                    PainterStyleToKind(PainterStyle()));
}

TSize TcxCustomLookAndFeelPainter::RadioButtonSize() const
{
    // The first call builds the whole list, since its constructor draws the glyphs.
    return GetRadioButtonImageList()->GetSize();
}

// ---- shared images -------------------------------------------------------------------------------

TCustomImageList* cxIndicatorImages()
{
    if (!Images) return nullptr;
    if (!Images->Indicators) {
        // An image's index is its place in this array, so reordering the names changes what
        // callers draw.
        static const char* const names[5] = {"CX_ARROWBITMAP", "CX_EDITBITMAP", "CX_INSERTBITMAP",
                                             "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP"};
        // Kept local until complete: if a picture fails with an exception, Indicators stays empty
        // and the next call starts over.
        std::unique_ptr<TCustomImageList> list;
        for (const char* name : names) {
            TBitmap picture;
            LoadBitmapFromResourceName(&picture, name);
            // The list takes the size of the first picture.
            if (!list) list = std::make_unique<TCustomImageList>(picture.GetWidth(), picture.GetHeight());
            list->AddMasked(&picture, clWhite);
        }
        Images->Indicators = std::move(list);
    }
    return Images->Indicators.get();
}

TBitmap* cxScrollBarPageBitmap(bool APressed)
{
    if (!Images) return nullptr;
    // Images keeps ownership, so the pointer is good only until StopLookAndFeelPainters.
    return APressed ? Images->PagePressed.get() : Images->PageNormal.get();
}

void RebuildScrollBarBitmaps()
{
    if (!Images) return;
    // The bitmaps are made once and redrawn in place, so pointers already handed out stay valid
    // after a rebuild.
    if (!Images->PageNormal) Images->PageNormal = std::make_unique<TBitmap>();
    if (!Images->PagePressed) Images->PagePressed = std::make_unique<TBitmap>();
    DrawPageTile(*Images->PageNormal, clBtnHighlight, clBtnFace);
    DrawPageTile(*Images->PagePressed, cl3DDkShadow, clBlack);
}

TcxLookAndFeelPainterClass PainterClassByClass(TClass AClass)
{
    const TcxLookAndFeelPainterClass painters[] = {
        PainterClassOf<TcxStandardLookAndFeelPainter>(), PainterClassOf<TcxFlatLookAndFeelPainter>(),
        PainterClassOf<TcxUltraFlatLookAndFeelPainter>(), PainterClassOf<TcxOffice11LookAndFeelPainter>(),
        PainterClassOf<TcxWinXPLookAndFeelPainter>()};
    // Only an exact class matches; a class derived from one of the five gives null.
    for (TcxLookAndFeelPainterClass p : painters)
        if (p->ClassType() == AClass) return p;
    return nullptr;
}

void StartLookAndFeelPainters()
{
    if (Images) return;
    // Must be set before the next call, which returns at once while Images is null.
    Images = new PainterImages;
    RebuildScrollBarBitmaps();
    // The glyphs are rebuilt before any control repaints after a colour change.
    Images->Notifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
    Images->Notifier->OnSystemPaletteChanged = [] {
        // If no radio list exists yet there is nothing to clear; its first use reads the new
        // colours anyway.
        if (Images && Images->Radio) Images->Radio->ClearGlyphs();
    };
}

void StopLookAndFeelPainters()
{
    delete Images;
    Images = nullptr;
}

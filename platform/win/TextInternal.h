#pragma once
// The text side of the graphics layer: fonts resolved through pango, their
// metrics and a cache of shaped lines. Private to platform/win.

#include <pango/pangocairo.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/GdiInternal.h"

namespace gdi {

// One shaped line of text in one font.
struct Line {
    PangoLayout* layout = nullptr;
    int width = 0;                // logical width in pixels
    std::vector<int> ends;        // right edge of each code point (filled on demand)
};

struct FontData {
    ~FontData();
    PangoFontDescription* desc = nullptr;
    PangoAttrList* attrs = nullptr;   // underline, strike-out
    double angle = 0;                 // escapement in radians, anticlockwise
    bool aliased = false;             // glyphs drawn without anti-aliasing
    int height = 0, ascent = 0, descent = 0, em = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    std::unordered_map<std::string, Line> lines;

    // The shaped line of a text. The cache is emptied when it grows too big,
    // so the reference holds only until the next call that shapes a line:
    // use it at once and keep no pointer or reference into it.
    Line& LineOf(const std::string& text);
    // The right edge of each code point of the text: a copy, for the same reason.
    std::vector<int> Ends(const std::string& text);
    int Width(const std::string& text) { return LineOf(text).width; }
};

FontData& FontOf(DC* dc);
// The context text is shaped in: glyphs anti-aliased, or drawn in whole pixels.
PangoContext* TextContext(bool aliased = false);

// A cairo context on the DC's surface clipped to the DC's drawable area.
cairo_t* CairoOf(DC* dc);
void SetSourceColor(DC* dc, cairo_t* cr, COLORREF c);
// Saves the context, clips it to `clip` (surface coordinates, nullptr: no
// extra clip) and sets the text colour; the caller restores it.
cairo_t* BeginText(DC* dc, const RECT* clip);
// Fills a surface rectangle with the background colour.
void FillBackground(DC* dc, const RECT& r);
// Draws one shaped line with its top-left at (x, y) in surface coordinates.
void ShowLine(DC* dc, cairo_t* cr, FontData& f, Line& line, double x, double y);

// UTF-8 helpers.
std::vector<size_t> CodePointStarts(const std::string& s);   // byte offset of each code point
char32_t DecodeAt(const std::string& s, size_t& i);          // advances i
std::string ByteSpan(const char* text, int count);

}  // namespace gdi

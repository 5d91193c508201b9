// Where an editing caret stands along a line of text, which boundary a point
// is nearest to, and what a range of it covers, as pango lays the line out:
// in a paragraph read from the right, or holding runs of both directions,
// these do not follow from the widths of the text's prefixes.

#include "platform/win/Text.h"

#include <glib.h>

#include <algorithm>

#include "platform/win/TextInternal.h"

using namespace gdi;

namespace {

// The layout of one line with the byte offset of each boundary between
// code points, and its left edge (pango units) as the line's x origin.
struct TCaretLine {
    PangoLayout* layout = nullptr;
    std::vector<int> bytes;
    int left = 0;
    ~TCaretLine()
    {
        if (layout) g_object_unref(layout);
    }
};

bool LayOutForCarets(HDC h, const String& text, bool rtl, TCaretLine& line)
{
    DC* dc = DCOf(h);
    if (!dc) return false;
    line.layout = MakeLayout(FontOf(dc), text, rtl);
    // The layout holds the text made valid: count the boundaries in what it holds.
    const char* laid = pango_layout_get_text(line.layout);
    for (const char* p = laid;; p = g_utf8_next_char(p)) {
        line.bytes.push_back(static_cast<int>(p - laid));
        if (!*p) break;
    }
    PangoRectangle logical;
    pango_layout_get_extents(line.layout, nullptr, &logical);
    line.left = logical.x;
    return true;
}

int CaretPixels(int units) { return static_cast<int>((int64_t{units} + 512) >> 10); }

}  // namespace

std::vector<int> TextCaretPositions(HDC h, const String& text, bool rtl)
{
    TCaretLine line;
    if (!LayOutForCarets(h, text, rtl, line)) return {0};
    std::vector<int> xs;
    xs.reserve(line.bytes.size());
    for (int index : line.bytes) {
        PangoRectangle strong;
        pango_layout_get_cursor_pos(line.layout, index, &strong, nullptr);
        xs.push_back(CaretPixels(strong.x - line.left));
    }
    return xs;
}

int TextCaretAt(HDC h, const String& text, bool rtl, int x)
{
    TCaretLine line;
    if (!LayOutForCarets(h, text, rtl, line)) return 0;
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(line.layout, x * PANGO_SCALE + line.left, 0, &index, &trailing);
    const int at = static_cast<int>(std::lower_bound(line.bytes.begin(), line.bytes.end(), index) - line.bytes.begin());
    return std::min(at + trailing, static_cast<int>(line.bytes.size()) - 1);
}

std::vector<std::pair<int, int>> TextRangePieces(HDC h, const String& text, bool rtl, int from, int to)
{
    TCaretLine line;
    if (!LayOutForCarets(h, text, rtl, line)) return {};
    const int last = static_cast<int>(line.bytes.size()) - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    if (from == to) return {};
    PangoLayoutLine* first = pango_layout_get_line_readonly(line.layout, 0);
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(first, line.bytes[from], line.bytes[to], &ranges, &count);
    std::vector<std::pair<int, int>> pieces;
    for (int i = 0; i < count; ++i)
        pieces.emplace_back(CaretPixels(ranges[2 * i] - line.left), CaretPixels(ranges[2 * i + 1] - line.left));
    g_free(ranges);
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

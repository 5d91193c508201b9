// DrawText: prefixes, line breaking, ellipses, alignment and clipping of a
// text inside a rectangle, drawn with the shaped lines of Text.cpp.

#include <algorithm>

#include "platform/win/Text.h"
#include "platform/win/TextInternal.h"

namespace gdi {
namespace {

const char* const Ellipsis = "...";

bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Chinese, Japanese and Korean characters may be broken before and after,
// except before closing punctuation.
bool IsWide(char32_t c) { return c >= 0x2E80 && c < 0xFFF0; }
bool NoBreakBefore(char32_t c)
{
    static const char32_t closing[] = {U'，', U'。', U'、', U'；', U'：', U'？', U'！', U'）', U'》', U'」',
                                       U'』', U'”', U'’', U'】', U'…', U'·', U'%', U')', U']', U'}', U',',
                                       U'.', U';', U':', U'!', U'?'};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

// A text as code points with the byte offset of each.
struct Chars {
    std::u32string cp;
    std::vector<size_t> at;   // byte offsets, one more than cp at the end
    std::string text;
    explicit Chars(std::string s) : text(std::move(s))
    {
        for (size_t i = 0; i < text.size();) {
            at.push_back(i);
            cp.push_back(DecodeAt(text, i));
        }
        at.push_back(text.size());
    }
    std::string Sub(size_t a, size_t b) const { return text.substr(at[a], at[b] - at[a]); }
};

// The text without its "&" marks, and the code point index of the character
// to underline (-1 for none). "&&" is a literal "&"; the last mark counts.
std::string StripPrefixes(const std::string& s, int& underline)
{
    std::string out;
    underline = -1;
    int cps = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                i += 2;
                ++cps;
                continue;
            }
            ++i;
            if (i < s.size()) underline = cps;
            continue;
        }
        size_t start = i;
        DecodeAt(s, i);
        out.append(s, start, i - start);
        ++cps;
    }
    return out;
}

struct OutLine {
    std::string text;
    int firstChar = 0;        // code point index in the prepared text
    int chars = 0;
    int width = 0;
    int underline = -1;       // code point index inside this line
};

// Tab stops every `tabStep` pixels from the line's reading start (0: tabs are
// not expanded).
int Width(FontData& f, const std::string& s, int tabStep, bool rtl)
{
    if (tabStep <= 0 || s.find('\t') == std::string::npos) return f.Width(s, rtl);
    int x = 0;
    size_t start = 0;
    while (true) {
        size_t tab = s.find('\t', start);
        x += f.Width(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start), rtl);
        if (tab == std::string::npos) return x;
        x = (x / tabStep + 1) * tabStep;
        start = tab + 1;
    }
}

// Breaks one paragraph into lines no wider than `width` where possible.
void Wrap(FontData& f, const Chars& p, int firstChar, int width, bool breakWords, bool rtl, std::vector<OutLine>& out)
{
    size_t n = p.cp.size();
    std::vector<int> ends = f.Ends(p.text, rtl);
    auto span = [&](size_t a, size_t b) { return b == a ? 0 : ends[b - 1] - (a ? ends[a - 1] : 0); };
    size_t i = 0;
    do {
        size_t j = i, lastBreak = i;
        while (j < n && (span(i, j + 1) <= width || j == i)) {
            if (span(i, j + 1) > width && j == i) {   // one character wider than the box
                ++j;
                break;
            }
            ++j;
            if (IsSpace(p.cp[j - 1])) lastBreak = j;
            else if (j < n && (IsWide(p.cp[j - 1]) || IsWide(p.cp[j])) && !NoBreakBefore(p.cp[j])) lastBreak = j;
        }
        size_t end = j, next = j;
        if (j < n && !IsSpace(p.cp[j])) {
            if (lastBreak > i) {
                end = next = lastBreak;
            } else if (!breakWords) {
                // A word longer than the line stays whole.
                while (end < n && !IsSpace(p.cp[end]) && !(IsWide(p.cp[end]) && end > i)) ++end;
                next = end;
            }
        }
        size_t trimmed = end;
        while (trimmed > i && IsSpace(p.cp[trimmed - 1])) --trimmed;
        while (next < n && IsSpace(p.cp[next])) ++next;
        OutLine line;
        line.text = p.Sub(i, trimmed);
        line.firstChar = firstChar + static_cast<int>(i);
        line.chars = static_cast<int>(trimmed - i);
        out.push_back(std::move(line));
        i = next;
    } while (i < n);
}

// Shortens a line that is too wide with "..." at its end, in the middle of a
// path (keeping the part after the last separator), or after a whole word.
void Ellipsize(FontData& f, OutLine& line, int width, UINT format)
{
    if (line.width <= width) return;
    const bool rtl = format & DT_RTLREADING;
    Chars c(line.text);
    size_t n = c.cp.size();
    int ell = f.Width(Ellipsis, rtl);
    std::vector<int> ends = f.Ends(line.text, rtl);
    auto fitPrefix = [&](int room) {
        size_t k = 0;
        while (k < n && ends[k] <= room) ++k;
        return k;
    };
    if (format & DT_PATH_ELLIPSIS) {
        size_t sep = std::string::npos;
        for (size_t i = n; i-- > 0;)
            if (c.cp[i] == '\\' || c.cp[i] == '/') {
                sep = i;
                break;
            }
        if (sep != std::string::npos && sep > 0) {
            std::string tail = c.Sub(sep, n);
            int room = width - ell - f.Width(tail, rtl);
            size_t k = room > 0 ? std::min(fitPrefix(room), sep) : 0;
            line.text = c.Sub(0, k) + Ellipsis + tail;
            if (line.underline >= static_cast<int>(k)) line.underline = -1;
            line.width = f.Width(line.text, rtl);
            if (line.width <= width || !(format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) return;
            Ellipsize(f, line, width, format & ~DT_PATH_ELLIPSIS);
            return;
        }
    }
    size_t k = fitPrefix(std::max(0, width - ell));
    if (format & DT_WORD_ELLIPSIS) {
        size_t w = k;
        while (w > 0 && !IsSpace(c.cp[w]) && w < n) --w;
        if (w > 0) k = w;
        while (k > 0 && IsSpace(c.cp[k - 1])) --k;
    }
    line.text = c.Sub(0, k) + Ellipsis;
    if (line.underline >= static_cast<int>(k)) line.underline = -1;
    line.width = f.Width(line.text, rtl);
}

// Draws one laid-out line with its top-left at surface (x, y). A line read
// from right to left starts at its right edge: its tab stops count from there.
void DrawLine(DC* dc, cairo_t* cr, FontData& f, const OutLine& line, int x, int y, int tabStep, bool rtl,
              bool textToo)
{
    if (textToo) {
        if (tabStep <= 0 || line.text.find('\t') == std::string::npos) {
            ShowLine(dc, cr, f, f.LineOf(line.text, rtl), x, y);
        } else {
            const int origin = rtl ? x + line.width : x;
            int advance = 0;   // from the reading start
            size_t start = 0;
            while (true) {
                size_t tab = line.text.find('\t', start);
                std::string piece = line.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
                const int w = f.Width(piece, rtl);
                if (!piece.empty()) ShowLine(dc, cr, f, f.LineOf(piece, rtl), rtl ? origin - advance - w : origin + advance, y);
                advance += w;
                if (tab == std::string::npos) break;
                advance = (advance / tabStep + 1) * tabStep;
                start = tab + 1;
            }
        }
    }
    if (line.underline >= 0) {
        // The prefix underline: one pixel below the baseline under the character.
        int left = 0, right = 0;
        if (rtl) {
            // Where a character stands in a right-to-left line is the layout's to say.
            std::vector<size_t> starts = CodePointStarts(line.text);
            if (line.underline >= static_cast<int>(starts.size())) return;
            PangoLayout* layout = f.LineOf(line.text, true).layout;
            PangoRectangle pos;
            pango_layout_index_to_pos(layout, static_cast<int>(starts[line.underline]), &pos);
            left = PANGO_PIXELS(std::min(pos.x, pos.x + pos.width));
            right = PANGO_PIXELS(std::max(pos.x, pos.x + pos.width));
        } else {
            std::vector<int> ends = f.Ends(line.text);
            if (line.underline >= static_cast<int>(ends.size())) return;
            left = line.underline ? ends[line.underline - 1] : 0;
            right = ends[line.underline];
        }
        cairo_rectangle(cr, x + left, y + f.ascent + 1, right - left, 1);
        cairo_fill(cr);
    }
}

int Draw(DC* dc, const std::string& source, RECT* outer, UINT format, DRAWTEXTPARAMS* params)
{
    FontData& f = FontOf(dc);
    int lineHeight = f.height;
    bool single = format & DT_SINGLELINE;
    bool tabs = format & DT_EXPANDTABS;
    bool calc = format & DT_CALCRECT;
    // Reading order only: alignment stays as asked (callers flip it for a
    // right-to-left control).
    bool rtl = format & DT_RTLREADING;
    int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
    int tabChars = params && params->iTabLength > 0 ? params->iTabLength : 8;
    int tabStep = tabs ? std::max(1, tabChars * f.aveCharWidth) : 0;
    // The text is laid out between the margins; clipping keeps to the whole rectangle.
    RECT inner{outer->left + leftMargin, outer->top, outer->right - rightMargin, outer->bottom};
    RECT* rc = &inner;
    if (params) params->uiLengthDrawn = static_cast<UINT>(CodePointStarts(source).size());

    int underline = -1;
    std::string text = source;
    if (!(format & DT_NOPREFIX)) {
        text = StripPrefixes(source, underline);
        if (format & DT_HIDEPREFIX) underline = -1;
    }
    if (!tabs) text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
    if (text.empty()) {
        if (calc) {
            outer->right = outer->left + leftMargin + rightMargin;
            outer->bottom = outer->top;
        }
        return 0;
    }

    int width = rc->right - rc->left;
    std::vector<OutLine> lines;
    if (single) {
        std::string s;
        for (char ch : text)
            if (ch != '\r' && ch != '\n') s += ch;
        // Removing line breaks moves the underlined character with the text.
        if (underline >= 0) {
            Chars before(text);
            int removed = 0;
            for (int i = 0; i < underline && i < static_cast<int>(before.cp.size()); ++i)
                removed += before.cp[i] == '\r' || before.cp[i] == '\n';
            underline -= removed;
        }
        OutLine line;
        line.text = s;
        lines.push_back(line);
    } else {
        Chars all(text);
        size_t start = 0;
        for (size_t i = 0; i <= all.cp.size(); ++i) {
            bool end = i == all.cp.size();
            if (!end && all.cp[i] != '\r' && all.cp[i] != '\n') continue;
            Chars para(all.Sub(start, i));
            if ((format & DT_WORDBREAK) && !para.cp.empty()) {
                Wrap(f, para, static_cast<int>(start), width, format & DT_EDITCONTROL, rtl, lines);
            } else {
                OutLine line;
                line.text = para.text;
                line.firstChar = static_cast<int>(start);
                line.chars = static_cast<int>(para.cp.size());
                lines.push_back(line);
            }
            if (end) break;
            if (all.cp[i] == '\r' && i + 1 < all.cp.size() && all.cp[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    int maxWidth = 0;
    for (auto& line : lines) {
        if (underline >= line.firstChar && (single || underline < line.firstChar + line.chars))
            line.underline = underline - line.firstChar;
        line.width = Width(f, line.text, tabStep, rtl);
        // Measuring answers the shortened width too: callers size their boxes to what will be drawn.
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) Ellipsize(f, line, width, format);
        maxWidth = std::max(maxWidth, line.width);
    }
    int height = static_cast<int>(lines.size()) * lineHeight;
    if (calc) {
        outer->right = outer->left + leftMargin + maxWidth + rightMargin;
        outer->bottom = outer->top + height;
        return height;
    }

    int top = rc->top;
    if (single && (format & DT_VCENTER)) top = (rc->top + rc->bottom - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM)) top = rc->bottom - lineHeight;

    RECT clip = ToSurface(dc, *outer);
    bool clipped = !(format & DT_NOCLIP);
    cairo_t* cr = BeginText(dc, clipped ? &clip : nullptr);
    int y = top;
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        // An edit control shows no partly visible last line.
        if ((format & DT_EDITCONTROL) && i > 0 && y + lineHeight > rc->bottom) break;
        const OutLine& line = lines[i];
        int x = (format & DT_CENTER) ? (rc->left + rc->right - line.width) / 2
                : (format & DT_RIGHT) ? rc->right - line.width
                                      : rc->left;
        int sx = SX(dc, x), sy = SY(dc, y);
        if (dc->s.bkMode == OPAQUE) {
            RECT box{sx, sy, sx + line.width, sy + lineHeight};
            if (!clipped || IntersectRect(&box, &box, &clip)) FillBackground(dc, box);
        }
        DrawLine(dc, cr, f, line, sx, sy, tabStep, rtl, !(format & DT_PREFIXONLY));
    }
    cairo_restore(cr);
    return single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rc->top + height : height;
}

}  // namespace
}  // namespace gdi

int DrawText(HDC h, const char* text, int count, RECT* rect, UINT format)
{
    gdi::DC* dc = gdi::DCOf(h);
    if (!dc || !rect || !gdi::Surface(dc)) return 0;
    return gdi::Draw(dc, gdi::ByteSpan(text, count), rect, format, nullptr);
}

int DrawTextEx(HDC h, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    gdi::DC* dc = gdi::DCOf(h);
    if (!dc || !rect || !gdi::Surface(dc)) return 0;
    if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
    return gdi::Draw(dc, gdi::ByteSpan(text, count), rect, format & ~DT_TABSTOP, params);
}

int DrawText(HDC h, const String& text, RECT* rect, UINT format)
{
    return DrawText(h, text.data(), static_cast<int>(text.size()), rect, format);
}

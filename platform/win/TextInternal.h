#pragma once
// The text side of the graphics layer: fonts resolved through pango, their
// metrics and a cache of shaped lines. Private to platform/win.

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/GdiInternal.h"

namespace gdi {

// A run of glyphs in one font: a stretch of its line's glyphs. Each glyph's
// offset already holds where the run starts along its line and how far the
// baseline lies below the top, so that every run of a line draws from the
// line's top-left corner.
struct GlyphRun {
    PangoFont* font = nullptr;   // a reference held
    int start = 0, count = 0;
};

// One shaped line of text in one font. A plain line (left to right, without
// control characters, in a font without underline or strike-out) is shaped
// straight into its runs of glyphs, which costs less than half of what a
// layout costs; the others are pango layouts, and a plain line gets one too
// when where each of its characters ends is asked.
// The glyphs of all runs lie in two arrays of the line itself: a new text
// shaped into a line that held another reaches them straight from the
// line, not through a glyph string for each run, each a read of memory
// that a page's drawing has pushed out.
struct Line {
    Line() = default;
    Line(Line&& other) noexcept;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    Line& operator=(Line&&) = delete;
    ~Line();
    // Empties it for another text; its arrays and the fonts of its runs are
    // kept to shape into.
    void Clear();
    // A reference to Font for a new run: one the line held before when it
    // was in the same font (most lines of a table are in one font).
    PangoFont* TakeFont(PangoFont* font);
    // A run's glyphs as pango draws them, over the line's arrays: valid
    // until the line changes.
    PangoGlyphString GlyphsOf(const GlyphRun& run)
    {
        return PangoGlyphString{run.count, glyphs.data() + run.start, clusters.data() + run.start, run.count};
    }
    PangoLayout* layout = nullptr;
    std::vector<GlyphRun> runs;   // of a plain line
    std::vector<PangoGlyphInfo> glyphs;   // of its runs, one after another
    std::vector<int> clusters;            // the byte of its item each glyph stands for
    int width = 0;                // logical width in pixels
    std::vector<int> ends;        // right edge of each code point (filled on demand)
    // The fonts of the runs of the text it held before, the first last.
    std::vector<PangoFont*> spareFonts;
};

// A text as the cache of shaped lines keeps it, with its hash: a text is
// hashed once, when it is asked for, and never again as its line moves
// between generations or is looked for in both.
struct LineKey {
    std::string text;
    size_t hash = 0;
};
struct HashedText {
    std::string_view text;
    size_t hash = 0;
};
inline size_t HashOfText(std::string_view text) { return std::hash<std::string_view>{}(text); }
struct LineKeyHash {
    using is_transparent = void;
    // Cheap and never throwing, so that nodes keep no copy of the hash.
    size_t operator()(const LineKey& k) const noexcept { return k.hash; }
    size_t operator()(const HashedText& k) const noexcept { return k.hash; }
    size_t operator()(std::string_view text) const noexcept { return HashOfText(text); }
};
struct LineKeyEqual {
    using is_transparent = void;
    static std::string_view TextOf(const LineKey& k) { return k.text; }
    static std::string_view TextOf(const HashedText& k) { return k.text; }
    static std::string_view TextOf(std::string_view text) { return text; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        if constexpr (requires { a.hash == b.hash; })
            if (a.hash != b.hash) return false;
        return TextOf(a) == TextOf(b);
    }
};

struct GlyphCache;

struct FontData {
    FontData();
    ~FontData();
    PangoFontDescription* desc = nullptr;
    PangoAttrList* attrs = nullptr;   // underline, strike-out
    double angle = 0;                 // escapement in radians, anticlockwise
    bool aliased = false;             // glyphs drawn without anti-aliasing
    int height = 0, ascent = 0, descent = 0, em = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    // Shaped lines by text, in two generations: a line used again moves from
    // the older to the newer, and when the newer is full the older one goes
    // and the newer takes its place. However many different texts pass (a
    // grid paged through a million rows), no more than two generations stay,
    // and the texts drawn again and again stay shaped.
    static constexpr size_t kLinesPerGeneration = 4096;
    using Lines = std::unordered_map<LineKey, Line, LineKeyHash, LineKeyEqual>;
    Lines lines, olderLines;
    // Lines of paragraphs read from right to left, kept the same way.
    Lines rtlLines, rtlOlderLines;
    // The lines of the generation that went, taken out one by one as new
    // texts are shaped into them: paging through new texts would otherwise
    // free a generation's strings, glyphs and nodes at once and allocate
    // them again one by one. Each is taken out when it is wanted, not all
    // when their generation goes: taking a node out reads the next one,
    // which the next new text then finds at hand.
    Lines retiredLines, rtlRetiredLines;
    // The hashes of the texts each generation may hold, a bit for each: a
    // text never shaped, as each text of a page paged to is, is found new
    // without a search of the generations, whose nodes lie all over memory.
    // The two generations' bits for a hash sit in one cache line (words
    // alternate between them), so that a new text costs one read of memory
    // for both, not one for each: a page's drawing has pushed both out.
    struct TextHashes {
        static constexpr size_t kBits = size_t{1} << 16;
        std::vector<uint64_t> words = std::vector<uint64_t>(2 * kBits / 64);
        size_t newer = 0;   // which of each pair of words is the newer generation's
        static size_t Word(size_t hash) { return 2 * ((hash & (kBits - 1)) >> 6); }
        bool NewerMayHold(size_t hash) const { return (words[Word(hash) + newer] >> (hash & 63)) & 1; }
        bool OlderMayHold(size_t hash) const { return (words[Word(hash) + (newer ^ 1)] >> (hash & 63)) & 1; }
        void Add(size_t hash) { words[Word(hash) + newer] |= uint64_t{1} << (hash & 63); }
        // The newer generation becomes the older, and a new one starts empty.
        void Turn()
        {
            newer ^= 1;
            for (size_t i = newer; i < words.size(); i += 2) words[i] = 0;
        }
    };
    TextHashes lineHashes, rtlLineHashes;
    // How a text of printable ASCII itemizes in this font (Latin when it has
    // a letter, else Common): made once, when the font covers all of it alike.
    PangoItem* asciiItems[2] = {nullptr, nullptr};
    int asciiState = 0;   // 0: not yet asked, 1: the items serve, -1: they do not
    // Glyphs of single characters as this font's items shape them, for
    // texts made only of characters that shape alone (see ShapeItem), and
    // the items of texts of ASCII and CJK ideographs (see Itemize).
    std::unique_ptr<GlyphCache> glyphCache;
    // Where each item of a new line is shaped before its glyphs join the
    // line's: one glyph string, used again and again.
    PangoGlyphString* shaping = nullptr;

    // The shaped line of a text. An older generation goes when a line is
    // shaped, so the reference holds only until the next call that shapes a
    // line: use it at once and keep no pointer or reference into it.
    // rtl: the paragraph reads from right to left (its base direction).
    Line& LineOf(const std::string& text, bool rtl = false);
    // The right edge of each code point of the text: a copy, for the same reason.
    std::vector<int> Ends(const std::string& text, bool rtl = false);
    int Width(const std::string& text, bool rtl = false) { return LineOf(text, rtl).width; }
};

FontData& FontOf(DC* dc);
// How many shaped lines the DC's font keeps.
size_t CachedLineCount(HDC h);
// The items of a plain text (valid UTF-8 without controls) in the font, left
// to right, as pango_itemize_with_base_dir makes them: a text of printable
// ASCII, or of ASCII and CJK ideographs, from items kept for texts like it.
// The caller frees the list and its items.
GList* Itemize(FontData& f, const std::string& text);
// Shapes one item of a text (from itemizing the text in the font) into
// Glyphs, at whole-pixel positions, as pango_shape_with_flags does.
// Most texts of a table (numbers, codes, Chinese names) are made of
// characters each of which shapes to one glyph whatever stands beside it:
// such an item is put together from the glyphs its characters shaped to
// alone, found once per font, script and character, which costs a small
// part of shaping it. Two characters side by side are shaped together once
// to find whether they shape as they do alone (a kerned pair does not);
// an item holding such a pair, or any other character, is shaped by pango.
// Logical (when asked): the item's logical extents in its font, as
// pango_glyph_string_extents measures them.
void ShapeItem(FontData& f, const std::string& text, const PangoItem& item, PangoGlyphString* glyphs,
               PangoRectangle* logical = nullptr);
// A pango layout of a text in a font, as the font's lines are shaped.
PangoLayout* MakeLayout(FontData& f, const std::string& text, bool rtl = false);
// The context text is shaped in: glyphs anti-aliased, or drawn in whole
// pixels; paragraphs read from left to right, or from right to left.
PangoContext* TextContext(bool aliased = false, bool rtl = false);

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

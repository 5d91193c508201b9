// Fonts and text output with pango: the font configuration, font metrics,
// the cache of shaped lines, TextOut, ExtTextOut, tabbed output and the
// measuring calls.

#include "platform/win/Text.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/win/TextInternal.h"

// Fontconfig keeps its font cache as offsets rather than pointers, so the
// leak checker of sanitised builds cannot see that it is still referenced.
// The list of suppressions used is not printed: programs that say something
// on their way out (as the one without a display does) keep their last words.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace gdi {

// ---- UTF-8 ----------------------------------------------------------------------------
char32_t DecodeAt(const std::string& s, size_t& i)
{
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return c;
}

std::vector<size_t> CodePointStarts(const std::string& s)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size();) {
        starts.push_back(i);
        DecodeAt(s, i);
    }
    return starts;
}

std::string ByteSpan(const char* text, int count)
{
    if (!text) return std::string();
    return count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
}

namespace {

// ---- the font system ------------------------------------------------------------------
struct TextSystem {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoContext* aliasedContext = nullptr;   // for fonts asked for without anti-aliasing
    // The same two for text read from right to left: a context holds the
    // direction its paragraphs start in.
    PangoContext* rtlContext = nullptr;
    PangoContext* rtlAliasedContext = nullptr;
    // Fonts made alike share their shaping: painters create and delete the
    // same few fonts again and again.
    std::unordered_map<std::string, std::shared_ptr<FontData>> shared;
};

TextSystem& System()
{
    static TextSystem sys;
    return sys;
}

std::string ExeDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

bool Exists(const std::string& p) { return !p.empty() && access(p.c_str(), R_OK) == 0; }

std::string FindConfiguration()
{
    std::vector<std::string> candidates;
    std::string exe = ExeDir();
    candidates.push_back(exe + "/fonts/fonts.conf");
    if (const char* dir = std::getenv("LORVANE_PROGRAM_DIR")) candidates.push_back(std::string(dir) + "/fonts/fonts.conf");
    candidates.push_back(exe + "/../bin/fonts/fonts.conf");   // test programs sit beside the program folder
    if (const char* src = std::getenv("LORVANE_SOURCE_DIR"))
        candidates.push_back(std::string(src) + "/resources/fonts/fonts.conf");
    for (auto& c : candidates)
        if (Exists(c)) return c;
    return std::string();
}

PangoContext* MakeContext(PangoFontMap* fontMap, cairo_antialias_t antialias, PangoDirection direction)
{
    PangoContext* context = pango_font_map_create_context(fontMap);
    // A paragraph reads in the direction it is asked for, whatever its first
    // letter: a Hebrew word at the start of a left-to-right line stays at the left.
    pango_context_set_base_dir(context, direction);
    // Fixed rendering options: glyph outlines hinted lightly, metrics rounded
    // to whole pixels, grey anti-aliasing of glyphs only (or none).
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, antialias);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(context, o);
    cairo_font_options_destroy(o);
    pango_cairo_context_set_resolution(context, 96);
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    pango_context_set_round_glyph_positions(context, TRUE);
    return context;
}

bool Configure(TextSystem& sys, const std::string& path)
{
    if (path.empty()) return false;
    FcConfig* config = FcConfigCreate();
    bool ok = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) &&
              FcConfigBuildFonts(config);
    if (ok) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(sys.fontMap), config);
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(sys.fontMap));
    }
    FcConfigDestroy(config);
    return ok;
}

// At exit the shaped lines, the context and the font map are given back, so
// that the leak checker of the test runs sees only our own mistakes.
void Shutdown()
{
    TextSystem& sys = System();
    ForEachObject([](Object* o) {
        if (o->kind == Kind::Font) static_cast<Font*>(o)->data.reset();
    });
    sys.shared.clear();
    for (PangoContext** c : {&sys.context, &sys.aliasedContext, &sys.rtlContext, &sys.rtlAliasedContext}) {
        if (*c) g_object_unref(*c);
        *c = nullptr;
    }
    if (sys.fontMap) g_object_unref(sys.fontMap);
    sys.fontMap = nullptr;
}

TextSystem& Ready()
{
    TextSystem& sys = System();
    if (!sys.fontMap) LoadFontConfiguration();
    return sys;
}

}  // namespace

PangoContext* TextContext(bool aliased, bool rtl)
{
    TextSystem& sys = Ready();
    if (rtl) return aliased ? sys.rtlAliasedContext : sys.rtlContext;
    return aliased ? sys.aliasedContext : sys.context;
}

// ---- fonts ----------------------------------------------------------------------------
FontData::FontData() = default;

FontData::~FontData()
{
    lines.clear();
    olderLines.clear();
    rtlLines.clear();
    rtlOlderLines.clear();
    retiredLines.clear();
    rtlRetiredLines.clear();
    glyphCache.reset();
    if (shaping) pango_glyph_string_free(shaping);
    for (PangoItem* item : asciiItems)
        if (item) pango_item_free(item);
    if (attrs) pango_attr_list_unref(attrs);
    if (desc) pango_font_description_free(desc);
}

Line::Line(Line&& other) noexcept
    : layout(std::exchange(other.layout, nullptr)),
      runs(std::move(other.runs)),
      glyphs(std::move(other.glyphs)),
      clusters(std::move(other.clusters)),
      width(other.width),
      ends(std::move(other.ends)),
      spareFonts(std::move(other.spareFonts))
{
    other.runs.clear();
    other.spareFonts.clear();
}

Line::~Line()
{
    Clear();
    for (PangoFont* font : spareFonts) g_object_unref(font);
}

void Line::Clear()
{
    // Only the fonts of the text just held are kept: those of the one
    // before it that no run took are let go.
    for (PangoFont* font : spareFonts) g_object_unref(font);
    spareFonts.clear();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) spareFonts.push_back(run->font);
    runs.clear();
    glyphs.clear();
    clusters.clear();
    if (layout) g_object_unref(layout);
    layout = nullptr;
    width = 0;
    ends.clear();
}

PangoFont* Line::TakeFont(PangoFont* font)
{
    if (!spareFonts.empty()) {
        PangoFont* spare = spareFonts.back();
        spareFonts.pop_back();
        if (spare == font) return font;
        g_object_unref(spare);
    }
    return PANGO_FONT(g_object_ref(font));
}

namespace {

// Pango measures in 1/1024 pixel held in an int: a line beyond about two
// million pixels overflows it. No surface is wider than 32767 pixels, so a
// text is shaped only as far as a surface could show it, with room to spare
// (a character is seldom wider than twice its height); what lies beyond
// stands at the end of what was shaped.
constexpr long kShapedPixels = 1L << 20;

size_t ShapedChars(int em)
{
    return static_cast<size_t>(std::clamp(kShapedPixels / (4L * std::max(em, 8)), 64L, 1L << 16));
}

// The bytes of the first Count code points of Text.
size_t PrefixBytes(const std::string& Text, size_t Count)
{
    size_t i = 0;
    for (size_t n = 0; n < Count && i < Text.size(); ++n) DecodeAt(Text, i);
    return i;
}

size_t CodePointsFrom(const std::string& Text, size_t From)
{
    size_t n = 0;
    for (size_t i = From; i < Text.size(); ++n) DecodeAt(Text, i);
    return n;
}

}  // namespace

PangoLayout* MakeLayout(FontData& f, const std::string& text, bool rtl)
{
    PangoLayout* layout = pango_layout_new(TextContext(f.aliased, rtl));
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_font_description(layout, f.desc);
    if (f.attrs) pango_layout_set_attributes(layout, f.attrs);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    return layout;
}

namespace {

// A line is plain when shaping its text straight into runs gives what its
// layout would show: no attributes, valid UTF-8, and no character that a
// layout treats apart (tabs, line and paragraph breaks, other controls).
bool IsPlain(const FontData& f, const std::string& text)
{
    if (f.attrs || text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return false;   // U+0085
        if (b == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            return false;   // U+2028, U+2029
    }
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Shapes a plain text into runs as a layout of one line would: items by
// font and script, each shaped with whole-pixel positions, placed left to
// right on the line's baseline. Answers false, with no run made, when an
// item runs right to left: such a line is reordered by its layout.
GList* ItemizeAll(FontData& f, const std::string& text)
{
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(f.desc));
    GList* items = pango_itemize_with_base_dir(TextContext(f.aliased), PANGO_DIRECTION_LTR, text.data(), 0,
                                               static_cast<int>(text.size()), attrs, nullptr);
    pango_attr_list_unref(attrs);
    return items;
}

// The one item of a text itemized alone, or nullptr when it makes several.
PangoItem* OneItem(FontData& f, const std::string& text)
{
    GList* items = ItemizeAll(f, text);
    PangoItem* item = items && !items->next ? static_cast<PangoItem*>(items->data) : nullptr;
    if (!item) g_list_free_full(items, [](gpointer p) { pango_item_free(static_cast<PangoItem*>(p)); });
    else g_list_free(items);
    return item;
}

}  // namespace

// For each font, script, language and direction an item was shaped in, the
// glyph each character shaped to alone and what is known of pairs; and the
// items of texts by their skeletons.
struct GlyphCache {
    struct Glyph {
        PangoGlyphInfo info{};
        bool known = false;   // shaped alone already
        bool alone = false;   // shaped to one glyph set on the pen's position
        // Its logical extents above and below the baseline, as pango
        // measures them when it measures a string of glyphs.
        int top = 0, bottom = 0;
        // Whether the font has it, as pango_font_has_char answers: 0 not
        // yet asked, 1 it has, -1 it has not.
        signed char covered = 0;
    };
    struct Shaper {
        PangoFont* font = nullptr;   // a reference held
        PangoScript script = PANGO_SCRIPT_COMMON;
        PangoLanguage* language = nullptr;
        guint8 gravity = 0, flags = 0, level = 0;
        // Printable ASCII, most of what a table shows, by index rather than
        // by hash: every character and pair of a new text is looked up.
        Glyph ascii[128];
        // Printable ASCII pairs: 0 not yet shaped, 1 shape as they do alone, -1 not.
        static constexpr int kPrintable = 0x7F - 0x20;
        signed char asciiPairs[kPrintable * kPrintable] = {};
        std::unordered_map<char32_t, Glyph> glyphs;
        std::unordered_map<uint64_t, bool> pairs;   // shape side by side as they do alone
        ~Shaper() { g_object_unref(font); }
    };
    // Bounds on what is kept: a text of every CJK ideograph, or a table of
    // every pair of them, would otherwise keep growing.
    static constexpr size_t kGlyphs = 1 << 15, kPairs = 1 << 16, kShapers = 16;
    std::vector<std::unique_ptr<Shaper>> shapers;
    // The items of texts of printable ASCII and CJK ideographs by their
    // skeleton (see Skeleton); empty when such a text is itemized by pango.
    static constexpr size_t kSkeletons = 1024;
    std::unordered_map<std::string, std::vector<PangoItem*>> items;

    ~GlyphCache() { ForgetItems(); }
    void ForgetItems()
    {
        for (auto& [skeleton, list] : items)
            for (PangoItem* item : list) pango_item_free(item);
        items.clear();
    }

    Shaper* ShaperOf(const PangoAnalysis& a)
    {
        if (a.extra_attrs || !a.font) return nullptr;
        for (auto& s : shapers)
            if (s->font == a.font && s->script == a.script && s->language == a.language && s->gravity == a.gravity &&
                s->flags == a.flags && s->level == a.level)
                return s.get();
        if (shapers.size() >= kShapers) shapers.erase(shapers.begin());
        auto s = std::make_unique<Shaper>();
        s->font = PANGO_FONT(g_object_ref(a.font));
        s->script = static_cast<PangoScript>(a.script);
        s->language = a.language;
        s->gravity = a.gravity;
        s->flags = a.flags;
        s->level = a.level;
        shapers.push_back(std::move(s));
        return shapers.back().get();
    }
};

namespace {

// Most texts of a table (numbers, dates, codes) are printable ASCII. Such a
// text is one item in the first font of the fontset when that font covers
// all of ASCII (found once per font, by itemizing all of it), whose script
// is Latin when it holds a letter (digits, spaces and punctuation take the
// script beside them) and Common when it holds none: its item is a copy of
// the font's, without itemizing it character by character.
GList* ItemizeMixed(FontData& f, const std::string& text);
bool FontCovers(GlyphCache& cache, const PangoAnalysis& analysis, char32_t c);

bool PrintableAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The font's item that a text of printable ASCII copies (its offset and
// lengths aside), or nullptr when the text is not such a text or the font
// keeps no items for them.
PangoItem* AsciiItem(FontData& f, const std::string& text)
{
    if (!PrintableAscii(text) || f.asciiState < 0) return nullptr;
    if (f.asciiState == 0) {
        std::string all;
        for (char c = 0x20; c < 0x7F; ++c) all += c;
        f.asciiItems[0] = OneItem(f, all);
        f.asciiItems[1] = OneItem(f, "0");
        // The two items are in the same face, but not always in the same
        // font object: a text without letters takes the language of its
        // script, and pango may load its fontset's fonts apart. Each serves
        // when its font holds every printable ASCII character.
        auto coversAscii = [](const PangoItem* item) {
            for (char32_t c = 0x20; c < 0x7F; ++c)
                if (!pango_font_has_char(item->analysis.font, static_cast<gunichar>(c))) return false;
            return true;
        };
        const bool alike = f.asciiItems[0] && f.asciiItems[1] && f.asciiItems[0]->analysis.level == 0 &&
                           f.asciiItems[1]->analysis.level == 0 && f.asciiItems[0]->analysis.font &&
                           f.asciiItems[1]->analysis.font && coversAscii(f.asciiItems[0]) &&
                           coversAscii(f.asciiItems[1]) && f.asciiItems[0]->analysis.script == PANGO_SCRIPT_LATIN &&
                           f.asciiItems[1]->analysis.script == PANGO_SCRIPT_COMMON;
        f.asciiState = alike ? 1 : -1;
        if (!alike) return nullptr;
    }
    const bool letter = std::any_of(text.begin(), text.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
    return f.asciiItems[letter ? 0 : 1];
}

GList* ItemizeText(FontData& f, const std::string& text)
{
    if (!PrintableAscii(text)) return ItemizeMixed(f, text);
    PangoItem* ascii = AsciiItem(f, text);
    if (!ascii) return ItemizeAll(f, text);
    PangoItem* item = pango_item_copy(ascii);
    item->offset = 0;
    item->length = static_cast<int>(text.size());
    item->num_chars = static_cast<int>(text.size());
    return g_list_prepend(nullptr, item);
}

// A text of printable ASCII and CJK ideographs (a point's kind and number,
// a borehole's name) itemizes by what its characters are, not which they
// are: every letter is Latin, every digit and ideograph alike, and the
// punctuation keeps its own kind (brackets pair). Its skeleton writes each
// letter as 'a', each digit as '0' and each ideograph as 0x80, the rest as
// it is: texts of one skeleton split into items at the same bytes, in the
// same scripts and fonts, as long as each ideograph is in the font its
// item has, which is the first of the fontset for it (no other font comes
// before it). Answers false for any other text.
bool Skeleton(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) return false;
            out += ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') ? 'a' : (b >= '0' && b <= '9') ? '0' : static_cast<char>(b);
            ++i;
            continue;
        }
        if ((b & 0xF0) != 0xE0 || i + 3 > text.size()) return false;
        const char32_t c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if (!((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)) ||
            g_unichar_get_script(static_cast<gunichar>(c)) != G_UNICODE_SCRIPT_HAN)
            return false;
        out += '\x80';
        i += 3;
    }
    return true;
}

bool FirstOfItsFontset(FontData& f, const PangoItem& item)
{
    PangoFontset* fontset = pango_context_load_fontset(TextContext(f.aliased), f.desc, item.analysis.language);
    if (!fontset) return false;
    PangoFont* first = nullptr;
    pango_fontset_foreach(
        fontset,
        [](PangoFontset*, PangoFont* font, gpointer data) {
            *static_cast<PangoFont**>(data) = font;
            return TRUE;
        },
        &first);
    const bool same = first == item.analysis.font;
    g_object_unref(fontset);
    return same;
}

GList* ItemizeMixed(FontData& f, const std::string& text)
{
    std::string skeleton;
    if (!Skeleton(text, skeleton)) return ItemizeAll(f, text);
    if (!f.glyphCache) f.glyphCache = std::make_unique<GlyphCache>();
    GlyphCache& cache = *f.glyphCache;
    auto found = cache.items.find(skeleton);
    if (found == cache.items.end()) {
        GList* items = ItemizeAll(f, text);
        std::vector<PangoItem*> kept;
        bool usable = true;
        for (GList* it = items; it && usable; it = it->next) {
            const auto* item = static_cast<PangoItem*>(it->data);
            usable = item->analysis.level == 0 && !item->analysis.extra_attrs && item->analysis.font &&
                     FirstOfItsFontset(f, *item);
        }
        if (usable)
            for (GList* it = items; it; it = it->next) kept.push_back(pango_item_copy(static_cast<PangoItem*>(it->data)));
        if (cache.items.size() >= GlyphCache::kSkeletons) cache.ForgetItems();
        cache.items.emplace(skeleton, std::move(kept));
        return items;
    }
    const std::vector<PangoItem*>& kept = found->second;
    if (kept.empty()) return ItemizeAll(f, text);
    // Every ideograph must be in its item's font, as it was in the text the items were kept from.
    for (const PangoItem* item : kept)
        for (int i = item->offset; i < item->offset + item->length; ++i)
            if (static_cast<unsigned char>(text[static_cast<size_t>(i)]) >= 0x80) {
                const auto b = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
                const char32_t c = ((b & 0x0Fu) << 12) |
                                   ((static_cast<unsigned char>(text[static_cast<size_t>(i) + 1]) & 0x3Fu) << 6) |
                                   (static_cast<unsigned char>(text[static_cast<size_t>(i) + 2]) & 0x3Fu);
                if (!FontCovers(cache, item->analysis, c)) return ItemizeAll(f, text);
                i += 2;
            }
    GList* items = nullptr;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) items = g_list_prepend(items, pango_item_copy(*it));
    return items;
}

// Characters that may be put together from their glyphs: printable ASCII,
// CJK ideographs, the CJK full stop, commas and brackets, and the full-width
// forms. None of them is a mark, a default-ignorable or a control, which
// shape with or into their neighbours whatever the font holds.
bool ShapesAlone(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x3001 && c <= 0x3011) || (c >= 0xFF01 && c <= 0xFF5E);
}

void Shape(const char* text, int length, const PangoAnalysis& analysis, PangoGlyphString* glyphs)
{
    pango_shape_with_flags(text, length, text, length, &analysis, glyphs, PANGO_SHAPE_ROUND_POSITIONS);
}

bool SameGlyph(const PangoGlyphInfo& a, const PangoGlyphInfo& b)
{
    return a.glyph == b.glyph && a.geometry.width == b.geometry.width && a.geometry.x_offset == b.geometry.x_offset &&
           a.geometry.y_offset == b.geometry.y_offset && a.attr.is_cluster_start == b.attr.is_cluster_start;
}

GlyphCache::Glyph ShapeAlone(const GlyphCache::Shaper& s, const PangoAnalysis& analysis, char32_t c)
{
    char utf8[8];
    const int n = g_unichar_to_utf8(static_cast<gunichar>(c), utf8);
    PangoGlyphString* one = pango_glyph_string_new();
    Shape(utf8, n, analysis, one);
    GlyphCache::Glyph g;
    g.known = true;
    if (one->num_glyphs == 1 && one->log_clusters[0] == 0) {
        g.info = one->glyphs[0];
        g.alone = g.info.geometry.x_offset == 0 && g.info.geometry.y_offset == 0 && g.info.attr.is_cluster_start &&
                  !(g.info.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        PangoRectangle logical;
        pango_font_get_glyph_extents(s.font, g.info.glyph, nullptr, &logical);
        g.top = logical.y;
        g.bottom = logical.y + logical.height;
    }
    pango_glyph_string_free(one);
    return g;
}

// What is known of a character in the shaper's font, made when first asked.
GlyphCache::Glyph& GlyphEntry(GlyphCache::Shaper& s, char32_t c)
{
    if (c < 0x80) return s.ascii[c];
    auto it = s.glyphs.find(c);
    if (it != s.glyphs.end()) return it->second;
    if (s.glyphs.size() >= GlyphCache::kGlyphs) s.glyphs.clear();
    return s.glyphs.emplace(c, GlyphCache::Glyph()).first->second;
}

const GlyphCache::Glyph& GlyphOf(GlyphCache::Shaper& s, const PangoAnalysis& analysis, char32_t c)
{
    GlyphCache::Glyph& g = GlyphEntry(s, c);
    if (!g.known) {
        const signed char covered = g.covered;
        g = ShapeAlone(s, analysis, c);
        g.covered = covered;
    }
    return g;
}

// Whether the font of an item has a character; asked of each ideograph of
// each text whose items are taken from a text like it, and answered by
// fontconfig only once for each.
bool FontCovers(GlyphCache& cache, const PangoAnalysis& analysis, char32_t c)
{
    GlyphCache::Shaper* s = cache.ShaperOf(analysis);
    if (!s) return pango_font_has_char(analysis.font, static_cast<gunichar>(c));
    GlyphCache::Glyph& g = GlyphEntry(*s, c);
    if (g.covered == 0) g.covered = pango_font_has_char(s->font, static_cast<gunichar>(c)) ? 1 : -1;
    return g.covered > 0;
}

bool ShapePairAlone(const PangoAnalysis& analysis, char32_t a, char32_t b, const PangoGlyphInfo& ga,
                    const PangoGlyphInfo& gb)
{
    char utf8[16];
    const int na = g_unichar_to_utf8(static_cast<gunichar>(a), utf8);
    const int n = na + g_unichar_to_utf8(static_cast<gunichar>(b), utf8 + na);
    PangoGlyphString* two = pango_glyph_string_new();
    Shape(utf8, n, analysis, two);
    const bool alone = two->num_glyphs == 2 && two->log_clusters[0] == 0 && two->log_clusters[1] == na &&
                       SameGlyph(two->glyphs[0], ga) && SameGlyph(two->glyphs[1], gb);
    pango_glyph_string_free(two);
    return alone;
}

// Whether two characters shape side by side to the glyphs they shape to alone.
bool PairAlone(GlyphCache::Shaper& s, const PangoAnalysis& analysis, char32_t a, char32_t b, const PangoGlyphInfo& ga,
               const PangoGlyphInfo& gb)
{
    if (a >= 0x20 && a < 0x7F && b >= 0x20 && b < 0x7F) {
        signed char& known = s.asciiPairs[(a - 0x20) * GlyphCache::Shaper::kPrintable + (b - 0x20)];
        if (known == 0) known = ShapePairAlone(analysis, a, b, ga, gb) ? 1 : -1;
        return known > 0;
    }
    const uint64_t key = (uint64_t{a} << 32) | b;
    auto it = s.pairs.find(key);
    if (it != s.pairs.end()) return it->second;
    if (s.pairs.size() >= GlyphCache::kPairs) s.pairs.clear();
    const bool alone = ShapePairAlone(analysis, a, b, ga, gb);
    s.pairs.emplace(key, alone);
    return alone;
}

// Puts the item together from its characters' glyphs; false, with Glyphs
// untouched, when a character or a pair of them does not shape alone.
// Logical: the item's logical extents, as pango_glyph_string_extents
// measures them, from the extents its glyphs were found with.
bool ShapeFromGlyphs(FontData& f, const char* text, int length, const PangoAnalysis& analysis, PangoGlyphString* glyphs,
                     PangoRectangle* logical)
{
    if (length <= 0) return false;
    if (!f.glyphCache) f.glyphCache = std::make_unique<GlyphCache>();
    GlyphCache::Shaper* s = f.glyphCache->ShaperOf(analysis);
    if (!s) return false;
    // A line of a cell is short; a longer one is shaped by pango.
    constexpr int kMost = 256;
    PangoGlyphInfo infos[kMost];
    int clusters[kMost];
    int count = 0, width = 0, top = 0, bottom = 0;
    char32_t before = 0;
    const std::string_view all(text, static_cast<size_t>(length));
    for (size_t i = 0; i < all.size();) {
        if (count == kMost) return false;
        const size_t start = i;
        const auto lead = static_cast<unsigned char>(all[i]);
        char32_t c;
        if (lead < 0x80) {
            c = lead;
            ++i;
        } else {
            const gunichar u = g_utf8_get_char_validated(all.data() + i, static_cast<gssize>(all.size() - i));
            if (u >= 0x110000) return false;   // not valid UTF-8 (negative values wrap past it)
            c = u;
            i = static_cast<size_t>(g_utf8_next_char(all.data() + i) - all.data());
        }
        if (!ShapesAlone(c)) return false;
        const GlyphCache::Glyph& g = GlyphOf(*s, analysis, c);
        if (!g.alone) return false;
        if (count > 0 && !PairAlone(*s, analysis, before, c, infos[count - 1], g.info)) return false;
        infos[count] = g.info;
        clusters[count] = static_cast<int>(start);
        width += g.info.geometry.width;
        top = count ? std::min(top, g.top) : g.top;
        bottom = count ? std::max(bottom, g.bottom) : g.bottom;
        ++count;
        before = c;
    }
    // Setting the size reallocates the arrays even when they are large
    // enough, as they are in a line taken again.
    if (count > glyphs->space) pango_glyph_string_set_size(glyphs, count);
    else glyphs->num_glyphs = count;
    std::copy(infos, infos + count, glyphs->glyphs);
    std::copy(clusters, clusters + count, glyphs->log_clusters);
    if (logical) *logical = PangoRectangle{0, top, width, bottom - top};
    return true;
}

}  // namespace

void ShapeItem(FontData& f, const std::string& text, const PangoItem& item, PangoGlyphString* glyphs,
               PangoRectangle* logical)
{
    if (ShapeFromGlyphs(f, text.data() + item.offset, item.length, item.analysis, glyphs, logical)) return;
    pango_shape_with_flags(text.data() + item.offset, item.length, text.data(), static_cast<int>(text.size()),
                           &item.analysis, glyphs, PANGO_SHAPE_ROUND_POSITIONS);
    if (logical) pango_glyph_string_extents(glyphs, item.analysis.font, nullptr, logical);
}

GList* Itemize(FontData& f, const std::string& text) { return ItemizeText(f, text); }

namespace {

bool ShapeRuns(FontData& f, const std::string& text, Line& line)
{
    int x = 0, top = 0, bottom = 0;
    if (!f.shaping) f.shaping = pango_glyph_string_new();
    auto addRun = [&](const PangoItem& item) {
        PangoRectangle logical;
        ShapeItem(f, text, item, f.shaping, &logical);
        GlyphRun run{line.TakeFont(item.analysis.font), static_cast<int>(line.glyphs.size()), f.shaping->num_glyphs};
        line.glyphs.insert(line.glyphs.end(), f.shaping->glyphs, f.shaping->glyphs + run.count);
        line.clusters.insert(line.clusters.end(), f.shaping->log_clusters, f.shaping->log_clusters + run.count);
        top = line.runs.empty() ? logical.y : std::min(top, logical.y);
        bottom = line.runs.empty() ? logical.y + logical.height : std::max(bottom, logical.y + logical.height);
        for (int g = run.start; g < run.start + run.count; ++g) line.glyphs[static_cast<size_t>(g)].geometry.x_offset += x;
        x += logical.width;
        line.runs.push_back(run);
    };
    if (const PangoItem* ascii = AsciiItem(f, text)) {
        // One item, the font's: shaped as it stands, without a copy made and freed.
        PangoItem item = *ascii;
        item.offset = 0;
        item.length = item.num_chars = static_cast<int>(text.size());
        addRun(item);
    } else {
        GList* items = Itemize(f, text);
        bool plain = true;
        for (GList* it = items; it; it = it->next)
            if (static_cast<PangoItem*>(it->data)->analysis.level % 2 != 0) plain = false;
        for (GList* it = items; it; it = it->next) {
            auto* item = static_cast<PangoItem*>(it->data);
            if (plain) addRun(*item);
            pango_item_free(item);
        }
        g_list_free(items);
    }
    if (line.runs.empty()) return false;
    // The baseline lies as far below the top as the tallest run reaches above it.
    for (PangoGlyphInfo& glyph : line.glyphs) glyph.geometry.y_offset -= top;
    // In pixels as a layout's logical extents round them: out to whole pixels.
    line.width = static_cast<int>((int64_t{x} + PANGO_SCALE - 1) / PANGO_SCALE);
    return true;
}

}  // namespace

Line& FontData::LineOf(const std::string& whole, bool rtl)
{
    const size_t shaped = whole.size() > ShapedChars(em) ? PrefixBytes(whole, ShapedChars(em)) : whole.size();
    if (shaped < whole.size()) return LineOf(whole.substr(0, shaped), rtl);
    const std::string& text = whole;
    auto& newer = rtl ? rtlLines : lines;
    auto& older = rtl ? rtlOlderLines : olderLines;
    auto& retired = rtl ? rtlRetiredLines : retiredLines;
    auto& hashes = rtl ? rtlLineHashes : lineHashes;
    const HashedText key{text, HashOfText(text)};
    if (hashes.NewerMayHold(key.hash)) {
        auto it = newer.find(key);
        if (it != newer.end()) return it->second;
    }
    // A line used again moves to the newer generation (its node, and so the
    // line in it, stays where it is in memory).
    Lines::node_type node;
    if (hashes.OlderMayHold(key.hash)) {
        auto kept = older.find(key);
        if (kept != older.end()) node = older.extract(kept);
    }
    if (newer.size() >= kLinesPerGeneration) {
        // The older generation retires, its lines to be shaped into; those
        // of the generation before it that no text took go: no more than a
        // generation of them stays.
        retired.clear();
        std::swap(retired, older);
        std::swap(newer, older);
        hashes.Turn();
    }
    hashes.Add(key.hash);
    if (node) return newer.insert(std::move(node)).position->second;
    Lines::iterator placed;
    if (retired.empty()) {
        placed = newer.emplace(LineKey{text, key.hash}, Line()).first;
    } else {
        node = retired.extract(retired.begin());
        node.key().text = text;
        node.key().hash = key.hash;
        node.mapped().Clear();
        placed = newer.insert(std::move(node)).position;
        // The next new text takes the next retired line: what it will write
        // is fetched while this one is drawn, not read piece by piece when
        // that text comes.
        if (!retired.empty()) {
            const auto& [nextKey, next] = *retired.begin();
            for (const void* p : {static_cast<const void*>(nextKey.text.data()), static_cast<const void*>(next.runs.data()),
                                  static_cast<const void*>(next.glyphs.data()), static_cast<const void*>(next.clusters.data()),
                                  static_cast<const void*>(next.spareFonts.data())})
                __builtin_prefetch(p, 1);
        }
    }
    Line& line = placed->second;
    // A right-to-left paragraph is always laid out: its runs are reordered.
    if (rtl || !IsPlain(*this, text) || !ShapeRuns(*this, text, line)) {
        line.layout = MakeLayout(*this, text, rtl);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(line.layout, nullptr, &logical);
        line.width = logical.width;
    }
    return line;
}

std::vector<int> FontData::Ends(const std::string& text, bool rtl)
{
    const size_t shaped = text.size() > ShapedChars(em) ? PrefixBytes(text, ShapedChars(em)) : text.size();
    Line& line = LineOf(text, rtl);
    if (line.ends.empty()) {
        if (!line.layout) line.layout = MakeLayout(*this, text.substr(0, shaped), rtl);
        long n = g_utf8_strlen(pango_layout_get_text(line.layout), -1);
        PangoLayoutIter* it = pango_layout_get_iter(line.layout);
        int right = 0;
        for (long i = 0; i < n; ++i) {
            PangoRectangle r;
            pango_layout_iter_get_char_extents(it, &r);
            // In pixels, rounded as PANGO_PIXELS does, without its int sum.
            right = std::max(right, static_cast<int>((int64_t{r.x} + r.width + 512) >> 10));
            line.ends.push_back(right);
            if (!pango_layout_iter_next_char(it)) break;
        }
        pango_layout_iter_free(it);
        while (static_cast<long>(line.ends.size()) < n) line.ends.push_back(right);
    }
    if (shaped == text.size()) return line.ends;
    std::vector<int> ends = line.ends;
    ends.resize(ends.size() + CodePointsFrom(text, shaped), ends.empty() ? 0 : ends.back());
    return ends;
}

namespace {

void MeasureFont(FontData& f)
{
    PangoLayout* sample = MakeLayout(f, "Ag中");
    PangoRectangle logical;
    pango_layout_get_pixel_extents(sample, nullptr, &logical);
    f.height = logical.height;
    f.ascent = PANGO_PIXELS(pango_layout_get_baseline(sample));
    g_object_unref(sample);
    f.descent = f.height - f.ascent;
    f.aveCharWidth = f.Width("x");
    f.maxCharWidth = std::max({f.Width("W"), f.Width("M"), f.Width("中")});
}

// The line height of the family at a character height, whole pixels.
int LineHeightAt(const LOGFONT& lf, int em)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, lf.lfFaceName[0] ? lf.lfFaceName : "MS Sans Serif");
    pango_font_description_set_absolute_size(d, em * static_cast<double>(PANGO_SCALE));
    PangoLayout* l = pango_layout_new(TextContext());
    pango_layout_set_font_description(l, d);
    pango_layout_set_text(l, "Ag", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l, nullptr, &logical);
    g_object_unref(l);
    pango_font_description_free(d);
    return logical.height;
}

// The largest character height whose line (cell) is no taller than asked.
int EmForCell(const LOGFONT& lf, int cell)
{
    int big = LineHeightAt(lf, 1000);
    int em = big > 0 ? static_cast<int>(std::lround(cell * 1000.0 / big)) + 1 : cell;
    while (em > 1 && LineHeightAt(lf, em) > cell) --em;
    return std::max(1, em);
}

FontData* MakeFontData(const LOGFONT& lf)
{
    auto* f = new FontData;
    f->desc = pango_font_description_new();
    pango_font_description_set_family(f->desc, lf.lfFaceName[0] ? lf.lfFaceName : "MS Sans Serif");
    int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 100, 1000) : FW_NORMAL;
    pango_font_description_set_weight(f->desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(f->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    int em = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? EmForCell(lf, lf.lfHeight) : 12;
    f->em = em;
    pango_font_description_set_absolute_size(f->desc, em * static_cast<double>(PANGO_SCALE));
    if (lf.lfUnderline || lf.lfStrikeOut) {
        f->attrs = pango_attr_list_new();
        if (lf.lfUnderline) pango_attr_list_insert(f->attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (lf.lfStrikeOut) pango_attr_list_insert(f->attrs, pango_attr_strikethrough_new(TRUE));
    }
    f->angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    f->aliased = lf.lfQuality == NONANTIALIASED_QUALITY;
    MeasureFont(*f);
    return f;
}

}  // namespace

namespace {
std::string FontKey(const LOGFONT& lf)
{
    std::string key(lf.lfFaceName);
    for (LONG v : {lf.lfHeight, lf.lfWeight, lf.lfEscapement, static_cast<LONG>(lf.lfItalic),
                   static_cast<LONG>(lf.lfUnderline), static_cast<LONG>(lf.lfStrikeOut),
                   static_cast<LONG>(lf.lfQuality == NONANTIALIASED_QUALITY)})
        key += '|' + std::to_string(v);
    return key;
}
}  // namespace

size_t CachedLineCount(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return 0;
    const FontData& f = FontOf(dc);
    return f.lines.size() + f.olderLines.size() + f.rtlLines.size() + f.rtlOlderLines.size();
}

FontData& FontOf(DC* dc)
{
    Font* font = dc->s.font;
    if (font->data) return *font->data;
    auto& shared = System().shared;
    std::string key = FontKey(font->lf);
    auto it = shared.find(key);
    if (it == shared.end()) {
        if (shared.size() >= 64)   // let go of those no font uses any more
            std::erase_if(shared, [](const auto& entry) { return entry.second.use_count() == 1; });
        it = shared.emplace(key, std::shared_ptr<FontData>(MakeFontData(font->lf))).first;
    }
    font->data = it->second;
    return *font->data;
}

// ---- drawing ----------------------------------------------------------------------------
cairo_t* CairoOf(DC* dc)
{
    cairo_surface_t* s = Surface(dc);
    if (dc->cr && cairo_get_target(dc->cr) != s) DropCairo(dc);
    if (!dc->cr) dc->cr = cairo_create(s);
    if (!dc->crClipValid) {
        cairo_reset_clip(dc->cr);
        cairo_new_path(dc->cr);
        for (const RECT& r : Effective(dc).Rects())
            cairo_rectangle(dc->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(dc->cr);
        dc->crClipValid = true;
    }
    return dc->cr;
}

void SetSourceColor(DC* dc, cairo_t* cr, COLORREF c)
{
    if (MonoTarget(dc)) {
        double v = GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128 ? 1.0 : 0.0;
        cairo_set_source_rgb(cr, v, v, v);
        return;
    }
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void ShowLine(DC*, cairo_t* cr, FontData&, Line& line, double x, double y)
{
    if (line.runs.empty()) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, line.layout);
        return;
    }
    // Each run's glyphs hold their place on the line: every run starts from
    // the line's corner, as a layout draws its runs.
    for (const GlyphRun& run : line.runs) {
        cairo_move_to(cr, x, y);
        PangoGlyphString glyphs = line.GlyphsOf(run);
        pango_cairo_show_glyph_string(cr, run.font, &glyphs);
    }
}

void FillBackground(DC* dc, const RECT& r)
{
    Paint p = PenPaint(dc, dc->s.bkColor);
    p.rop2 = R2_COPYPEN;
    FillSurfaceRect(dc, r, p);
}

cairo_t* BeginText(DC* dc, const RECT* clip)
{
    cairo_t* cr = CairoOf(dc);
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
    }
    SetSourceColor(dc, cr, dc->s.textColor);
    return cr;
}

namespace {

// Pieces of a text that are placed one by one: after each piece the pen moves
// by its width plus `gap`.
struct Piece {
    std::string text;
    int gap = 0;
};

// Splits a text for SetTextJustification: the extra pixels go to the spaces,
// the first (extra mod count) spaces getting one more.
std::vector<Piece> Justified(const std::string& text, int extra, int count)
{
    std::vector<Piece> pieces(1);
    int spaces = 0;
    for (char ch : text) {
        pieces.back().text += ch;
        if (ch == ' ' && count > 0) {
            int share = extra / count + (spaces < std::abs(extra % count) ? (extra < 0 ? -1 : 1) : 0);
            pieces.back().gap = spaces < count ? share : 0;
            ++spaces;
            pieces.emplace_back();
        }
    }
    return pieces;
}

std::vector<Piece> PerCharacter(const std::string& text, const int* dx, FontData& f)
{
    std::vector<Piece> pieces;
    auto starts = CodePointStarts(text);
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        Piece p;
        p.text = text.substr(starts[i], end - starts[i]);
        p.gap = dx[i] - f.Width(p.text);
        pieces.push_back(std::move(p));
    }
    return pieces;
}

int PiecesWidth(FontData& f, const std::vector<Piece>& pieces)
{
    int w = 0;
    for (auto& p : pieces) w += f.Width(p.text) + p.gap;
    return w;
}

BOOL Output(HDC h, int x, int y, UINT options, const RECT* rect, const std::string& text, const int* dx)
{
    DC* dc = DCOf(h);
    if (!dc || !Surface(dc)) return FALSE;
    FontData& f = FontOf(dc);
    // A right-to-left paragraph is laid out whole: per-character advances
    // and justification place pieces from the left and do not apply to it.
    const bool rtl = (options & ETO_RTLREADING) || (dc->s.textAlign & TA_RTLREADING);
    std::vector<Piece> pieces;
    if (!rtl && dx) pieces = PerCharacter(text, dx, f);
    else if (!rtl && dc->s.breakCount > 0 && dc->s.breakExtra != 0) pieces = Justified(text, dc->s.breakExtra, dc->s.breakCount);
    // Found once, measured and drawn: nothing in between shapes a line.
    Line* whole = pieces.empty() ? &f.LineOf(text, rtl) : nullptr;
    int width = whole ? whole->width : PiecesWidth(f, pieces);

    UINT align = dc->s.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->s.pos.x;
        y = dc->s.pos.y;
    }
    int dxLeft = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_RIGHT) ? -width : 0;
    int dyTop = (align & TA_BASELINE) == TA_BASELINE ? -f.ascent : (align & TA_BOTTOM) ? -f.height : 0;
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) != TA_CENTER) dc->s.pos.x += (align & TA_RIGHT) ? -width : width;
    }

    RECT clip{};
    bool clipped = rect && (options & ETO_CLIPPED);
    if (rect) clip = ToSurface(dc, *rect);
    if (rect && (options & ETO_OPAQUE)) FillBackground(dc, clip);

    int sx = SX(dc, x), sy = SY(dc, y);
    bool rotated = f.angle != 0;
    if (dc->s.bkMode == OPAQUE && !rotated && !text.empty()) {
        RECT box{sx + dxLeft, sy + dyTop, sx + dxLeft + width, sy + dyTop + f.height};
        if (!clipped || IntersectRect(&box, &box, &clip)) FillBackground(dc, box);
    }
    if (text.empty()) return TRUE;

    cairo_t* cr = BeginText(dc, clipped ? &clip : nullptr);
    cairo_translate(cr, sx, sy);
    if (rotated) cairo_rotate(cr, -f.angle);
    if (pieces.empty()) {
        ShowLine(dc, cr, f, *whole, dxLeft, dyTop);
    } else {
        int px = dxLeft;
        for (auto& p : pieces) {
            Line& line = f.LineOf(p.text);
            ShowLine(dc, cr, f, line, px, dyTop);
            px += line.width + p.gap;
        }
    }
    cairo_restore(cr);
    return TRUE;
}

// Positions of tab stops: explicit ones (relative to origin), a single
// distance, or 8 average characters.
int NextTab(int x, int origin, int tabCount, const int* stops, int ave)
{
    if (tabCount > 1 && stops) {
        for (int i = 0; i < tabCount; ++i)
            if (origin + stops[i] > x) return origin + stops[i];
        return x + ave;   // past the last stop a tab is one character wide
    }
    int step = tabCount == 1 && stops && stops[0] > 0 ? stops[0] : 8 * ave;
    if (step <= 0) step = 1;
    return origin + ((x - origin) / step + 1) * step;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

bool LoadFontConfiguration(const String& path)
{
    TextSystem& sys = System();
    if (!sys.fontMap) {
        sys.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        sys.context = MakeContext(sys.fontMap, CAIRO_ANTIALIAS_GRAY, PANGO_DIRECTION_LTR);
        sys.aliasedContext = MakeContext(sys.fontMap, CAIRO_ANTIALIAS_NONE, PANGO_DIRECTION_LTR);
        sys.rtlContext = MakeContext(sys.fontMap, CAIRO_ANTIALIAS_GRAY, PANGO_DIRECTION_RTL);
        sys.rtlAliasedContext = MakeContext(sys.fontMap, CAIRO_ANTIALIAS_NONE, PANGO_DIRECTION_RTL);
        // Everything Shutdown uses must be made before it is registered, so
        // that it is destroyed after Shutdown has run.
        ForEachObject([](Object*) {});
        std::atexit(Shutdown);
    }
    std::string file = path.empty() ? FindConfiguration() : path;
    bool ok = Configure(sys, file);
    // Lines shaped and metrics taken in the fonts of the configuration
    // before are let go: each font takes them anew from the one now in force.
    if (ok) {
        ForEachObject([](Object* o) {
            if (o->kind == Kind::Font) static_cast<Font*>(o)->data.reset();
        });
        sys.shared.clear();
    }
    if (!ok)
        std::fprintf(stderr, "lorvane: font configuration %s could not be read; text uses the system's fonts\n",
                     file.empty() ? "fonts/fonts.conf" : file.c_str());
    return ok;
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm)
{
    DC* dc = DCOf(h);
    if (!dc || !tm) return FALSE;
    FontData& f = FontOf(dc);
    const LOGFONT& lf = dc->s.font->lf;
    *tm = TEXTMETRIC{};
    tm->tmHeight = f.height;
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmInternalLeading = std::max(0, f.height - f.em);
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = f.aveCharWidth;
    tm->tmMaxCharWidth = f.maxCharWidth;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmCharSet = lf.lfCharSet;
    tm->tmPitchAndFamily = VARIABLE_PITCH;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC h, const char* text, int count, SIZE* size)
{
    return GetTextExtentExPoint(h, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32(HDC h, const String& text, SIZE* size)
{
    return GetTextExtentPoint32(h, text.data(), static_cast<int>(text.size()), size);
}

BOOL GetTextExtentExPoint(HDC h, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size)
{
    DC* dc = DCOf(h);
    if (!dc || (!text && count != 0)) return FALSE;
    FontData& f = FontOf(dc);
    std::string s = ByteSpan(text, count);
    if (fit || dx) {
        std::vector<int> ends = f.Ends(s);
        if (fit) *fit = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), maxExtent) - ends.begin());
        if (dx) std::copy(ends.begin(), ends.end(), dx);
    }
    if (size) *size = SIZE{f.Width(s), f.height};
    return TRUE;
}

int GetTextFace(HDC h, int count, char* name)
{
    DC* dc = DCOf(h);
    if (!dc) return 0;
    const char* face = dc->s.font->lf.lfFaceName;
    int n = static_cast<int>(std::strlen(face));
    if (!name) return n + 1;
    if (count <= 0) return 0;
    int copied = std::min(n, count - 1);
    std::memcpy(name, face, static_cast<size_t>(copied));
    name[copied] = 0;
    return copied;
}

BOOL TextOut(HDC h, int x, int y, const char* text, int count)
{
    return Output(h, x, y, 0, nullptr, ByteSpan(text, count), nullptr);
}

BOOL TextOut(HDC h, int x, int y, const String& text) { return Output(h, x, y, 0, nullptr, text, nullptr); }

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx)
{
    return Output(h, x, y, options, rect, text ? std::string(text, count) : std::string(), dx);
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, const String& text)
{
    return Output(h, x, y, options, rect, text, nullptr);
}

namespace {
// Measures (and draws when draw is set) tab-separated pieces.
LONG Tabbed(HDC h, int x, int y, const std::string& text, int tabCount, const int* stops, int origin, bool draw)
{
    DC* dc = DCOf(h);
    if (!dc) return 0;
    FontData& f = FontOf(dc);
    // Read from the right, x is where the text starts (its right edge) and the
    // stops count leftwards from the origin: the pieces are laid out as from
    // the left in coordinates mirrored about the origin, each drawn with its
    // left edge placed back.
    const UINT align = dc->s.textAlign;
    const bool rtl = align & TA_RTLREADING;
    if (rtl) dc->s.textAlign = (align & ~(TA_CENTER | TA_UPDATECP)) | TA_RTLREADING;
    const int start0 = rtl ? 2 * origin - x : x;
    int px = start0;
    size_t start = 0;
    while (true) {
        size_t tab = text.find('\t', start);
        std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        const int w = f.Width(piece, rtl);
        if (draw && !piece.empty()) Output(h, rtl ? 2 * origin - px - w : px, y, 0, nullptr, piece, nullptr);
        px += w;
        if (tab == std::string::npos) break;
        px = NextTab(px, origin, tabCount, stops, f.aveCharWidth);
        start = tab + 1;
    }
    if (rtl) dc->s.textAlign = align;
    return static_cast<LONG>(MAKELPARAM(px - start0, f.height));
}
}  // namespace

LONG TabbedTextOut(HDC h, int x, int y, const char* text, int count, int tabCount, const int* tabStops, int tabOrigin)
{
    return Tabbed(h, x, y, ByteSpan(text, count), tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC h, const char* text, int count, int tabCount, const int* tabStops)
{
    return static_cast<DWORD>(Tabbed(h, 0, 0, ByteSpan(text, count), tabCount, tabStops, 0, false));
}

BOOL SetTextJustification(HDC h, int extra, int breakCount)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    dc->s.breakExtra = breakCount > 0 ? extra : 0;
    dc->s.breakCount = std::max(0, breakCount);
    return TRUE;
}

int CountUnknownGlyphs(HDC h, const String& text)
{
    DC* dc = DCOf(h);
    if (!dc) return -1;
    Line& line = FontOf(dc).LineOf(text);
    int unknown = 0;
    for (const PangoGlyphInfo& glyph : line.glyphs)
        if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
    if (!line.runs.empty()) return unknown;
    PangoLayoutIter* it = pango_layout_get_iter(line.layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (!run) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
            if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return unknown;
}

String ResolvedFontFamily(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return String();
    FontData& f = FontOf(dc);
    PangoFont* font = pango_font_map_load_font(System().fontMap, TextContext(), f.desc);
    if (!font) return String();
    PangoFontDescription* d = pango_font_describe(font);
    String family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    g_object_unref(font);
    return family;
}


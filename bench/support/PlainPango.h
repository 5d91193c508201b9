#pragma once
// The pango context the benchmarks' plain baselines draw text with: the
// program's font configuration (LORVANE_FONTS_CONF, defined by the benchmark's
// build) at 96 dots an inch, Chinese as the language, whole-pixel glyph
// positions, as the program's own text is laid out.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

namespace benchsupport {

inline PangoContext* PlainPangoContext()
{
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = FcConfigCreate();
        const std::string conf = LORVANE_FONTS_CONF;
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue);
        FcConfigBuildFonts(config);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
        PangoContext* ctx = pango_font_map_create_context(map);
        pango_cairo_context_set_resolution(ctx, 96);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }();
    return context;
}

// Shows Layout in black at the top left of the rectangle, clipped to it, as
// a control draws a caption in its cell.
inline void ShowClipped(cairo_t* cr, int Left, int Top, int Right, int Bottom, PangoLayout* Layout)
{
    cairo_save(cr);
    cairo_rectangle(cr, Left, Top, Right - Left, Bottom - Top);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, Left, Top);
    pango_cairo_show_layout(cr, Layout);
    cairo_restore(cr);
}

}  // namespace benchsupport

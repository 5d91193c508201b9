#pragma once
// The baseline frame of GdiGridFrame.h drawn with plain cairo and pango
// calls instead of the graphics layer: the same 40 rows by 10 columns of
// cells, each framed, filled and labelled, in the same font set-up the
// program uses (its font configuration, LORVANE_FONTS_CONF, defined by the
// benchmark's build). Kept, every label keeps its own shaped layout from
// frame to frame (the best plain pango can do, as the layer keeps its
// shaped lines); otherwise one layout is reshaped per cell.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>
#include <vector>

#include "bench/support/GdiGridFrame.h"

namespace benchsupport {

// The program's font set-up, made with pango's own calls.
inline PangoContext* PlainGridContext()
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
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx, o);
        cairo_font_options_destroy(o);
        // The rest of the layer's settings, so that both shape alike.
        pango_cairo_context_set_resolution(ctx, 96);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }();
    return context;
}

class TCairoGridFrame {
public:
    explicit TCairoGridFrame(bool Kept) : FKept(Kept)
    {
        using namespace gdigrid;
        FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
        FCairo = cairo_create(FSurface);
        cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(FCairo, 1);
        FLayout = pango_layout_new(PlainGridContext());
        FFont = pango_font_description_from_string("宋体");
        pango_font_description_set_absolute_size(FFont, 12 * PANGO_SCALE);
        pango_layout_set_font_description(FLayout, FFont);
        if (FKept)
            for (const std::string& text : Labels()) {
                PangoLayout* l = pango_layout_new(PlainGridContext());
                pango_layout_set_font_description(l, FFont);
                pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
                FShaped.push_back(l);
            }
    }
    TCairoGridFrame(const TCairoGridFrame&) = delete;
    TCairoGridFrame& operator=(const TCairoGridFrame&) = delete;
    ~TCairoGridFrame()
    {
        for (PangoLayout* l : FShaped) g_object_unref(l);
        pango_font_description_free(FFont);
        g_object_unref(FLayout);
        cairo_destroy(FCairo);
        cairo_surface_destroy(FSurface);
    }

    void Paint()
    {
        using namespace gdigrid;
        cairo_t* cr = FCairo;
        const auto& labels = Labels();
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                const int x = c * CellW, y = r * CellH;
                cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                cairo_rectangle(cr, x + 0.5, y + 0.5, CellW - 1, CellH - 1);
                cairo_stroke(cr);
                const COLORREF fill = CellColour(r, c);
                cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0, GetBValue(fill) / 255.0);
                cairo_rectangle(cr, x + 1, y + 1, CellW - 2, CellH - 2);
                cairo_fill(cr);
                PangoLayout* line = FLayout;
                if (FKept) {
                    line = FShaped[r * Cols + c];
                } else {
                    const std::string& text = labels[r * Cols + c];
                    pango_layout_set_text(FLayout, text.data(), static_cast<int>(text.size()));
                }
                int tw, th;
                pango_layout_get_pixel_size(line, &tw, &th);
                cairo_save(cr);
                cairo_rectangle(cr, x + 3, y + 1, CellW - 6, CellH - 2);
                cairo_clip(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, x + 3, y + (CellH - th) / 2);
                pango_cairo_show_layout(cr, line);
                cairo_restore(cr);
            }
        cairo_surface_flush(FSurface);
    }
    cairo_surface_t* Surface() const { return FSurface; }

private:
    bool FKept;
    cairo_surface_t* FSurface;
    cairo_t* FCairo;
    PangoLayout* FLayout;
    PangoFontDescription* FFont;
    std::vector<PangoLayout*> FShaped;
};

}  // namespace benchsupport

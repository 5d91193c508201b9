#pragma once
// What the baselines that draw with plain cairo and pango share: a pango
// context with the program's fonts, and the time of a run by its name.

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

#include "bench/support/RatioReporter.h"

namespace benchsupport {

// A context over the fonts the configuration file names, at 96 dots per inch
// for Chinese text; made once and kept for the run.
inline PangoContext* PlainPangoContext(const std::string& FontsConf)
{
    static PangoContext* context = [&] {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(FontsConf.c_str()), FcTrue);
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

// The time of the run whose name is `Name` or starts with it and a '/' (the
// run's settings), in the unit the runs report; 0 when none ran.
inline double RunTime(const TTimes& Times, const std::string& Name)
{
    for (const auto& [run, time] : Times)
        if (run == Name || run.rfind(Name + "/", 0) == 0) return time;
    return 0;
}

}  // namespace benchsupport

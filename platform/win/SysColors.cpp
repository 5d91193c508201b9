#include "platform/win/SysColors.h"

#include "platform/win/GdiInternal.h"

const SysColorScheme& ClassicSysColorScheme()
{
    static const SysColorScheme classic = {
        RGB(212, 208, 200),  // scroll bar
        RGB(58, 110, 165),   // desktop
        RGB(10, 36, 106),    // active caption
        RGB(128, 128, 128),  // inactive caption
        RGB(212, 208, 200),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(212, 208, 200),  // active border
        RGB(212, 208, 200),  // inactive border
        RGB(128, 128, 128),  // application workspace
        RGB(10, 36, 106),    // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(212, 208, 200),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(212, 208, 200),  // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(64, 64, 64),     // 3-D dark shadow
        RGB(212, 208, 200),  // 3-D light
        RGB(0, 0, 0),        // info text
        RGB(255, 255, 225),  // info background
        RGB(181, 181, 181),  // (unused slot)
        RGB(0, 0, 128),      // hot light
        RGB(166, 202, 240),  // gradient active caption
        RGB(192, 192, 192),  // gradient inactive caption
        RGB(10, 36, 106),    // menu highlight
        RGB(212, 208, 200),  // menu bar
    };
    return classic;
}

namespace {

SysColorScheme& Current()
{
    static SysColorScheme scheme = ClassicSysColorScheme();
    return scheme;
}

gdi::Brush* BrushFor(int index)
{
    static gdi::Brush* brushes[SYS_COLOR_COUNT] = {};
    if (!brushes[index]) {
        auto* b = new gdi::Brush;
        b->stock = true;
        b->color = Current()[index];
        gdi::Register(b);
        brushes[index] = b;
    }
    return brushes[index];
}

unsigned& Generation()
{
    static unsigned generation = 0;
    return generation;
}

void Apply(int index, COLORREF c)
{
    c &= 0xFFFFFF;
    if (Current()[index] != c) ++Generation();
    Current()[index] = c;
    BrushFor(index)->color = c;
}

}  // namespace

COLORREF GetSysColor(int index)
{
    return index >= 0 && index < SYS_COLOR_COUNT ? Current()[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    return index >= 0 && index < SYS_COLOR_COUNT ? gdi::HandleOf(BrushFor(index)) : nullptr;
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors)
{
    if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
    for (int i = 0; i < count; ++i)
        if (indexes[i] < 0 || indexes[i] >= SYS_COLOR_COUNT) return FALSE;
    for (int i = 0; i < count; ++i) Apply(indexes[i], colors[i]);
    return TRUE;
}

void SetSysColorScheme(const SysColorScheme& scheme)
{
    for (int i = 0; i < SYS_COLOR_COUNT; ++i) Apply(i, scheme[i]);
}

SysColorScheme GetSysColorScheme() { return Current(); }

unsigned GetSysColorsGeneration() { return Generation(); }

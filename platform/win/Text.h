#pragma once
// Text output and measurement with pango, in the selected font, colours and
// background mode of a DC. Strings are UTF-8; counts are in bytes (-1: up to
// the terminating NUL); positions and widths answered per character count
// code points. Every font name resolves, through the program's fontconfig
// configuration, to the bundled WenQuanYi Micro Hei with fixed hinting, so
// measurements are the same on every machine.

#include <utility>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

// Loads the fontconfig configuration (path empty: the program folder's
// "fonts/fonts.conf", else $LORVANE_PROGRAM_DIR's, else the source tree's
// resources/fonts/fonts.conf). Called once at program start; text calls made
// before it load the default configuration themselves. Answers false when no
// configuration could be read (text then uses the system's fonts).
bool LoadFontConfiguration(const String& path = String());

struct TEXTMETRIC {
    LONG tmHeight = 0;            // ascent + descent: the height of one line
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;   // tmHeight minus the character (em) height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;      // width of "x"
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char32_t tmFirstChar = 0x20;
    char32_t tmLastChar = 0xFFFF;
    char32_t tmDefaultChar = '?';
    char32_t tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRICA = TEXTMETRIC;
using TEXTMETRICW = TEXTMETRIC;

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextExtentPoint32(HDC dc, const String& text, SIZE* size);
// fit: how many characters fit in maxExtent (when fit != nullptr); dx: the
// extent after each character (one entry per code point).
BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
int GetTextFace(HDC dc, int count, char* name);

// Honours SetTextAlign (TA_RTLREADING too), the background mode and SetTextJustification.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL TextOut(HDC dc, int x, int y, const String& text);

constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_RTLREADING = 0x0080;
// ETO_OPAQUE fills rect with the background colour; ETO_CLIPPED clips to it;
// ETO_RTLREADING (or the text alignment TA_RTLREADING) reads the text from
// right to left, placed as the alignment says.
// dx (optional) gives the advance after each character.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const String& text);

// Tabs advance to the given stops (relative to tabOrigin), or every 8 average
// character widths without stops; a single stop is the distance between stops.
// With the text alignment TA_RTLREADING the text reads from the right: x is
// its right edge and the stops count leftwards from tabOrigin.
// Answers the width in the low and the height in the high 16 bits.
LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int count, int tabCount, const int* tabStops,
                   int tabOrigin);
DWORD GetTabbedTextExtent(HDC dc, const char* text, int count, int tabCount, const int* tabStops);

// The next output spreads `extra` pixels over `breakCount` spaces; 0, 0 ends it.
BOOL SetTextJustification(HDC dc, int extra, int breakCount);

constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
               DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
               DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
               DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
               DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
               DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
               DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

// Formats text in rect: alignment, line breaks, tabs, "&" prefixes ("&&" is a
// literal "&"), ellipses. With DT_CALCRECT nothing is drawn and rect becomes
// the text's rectangle at rect's top-left. Answers the height of the text
// (from rect's top to the text's bottom with DT_VCENTER/DT_BOTTOM).
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
int DrawText(HDC dc, const String& text, RECT* rect, UINT format);

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 8;           // tab stops, in average character widths (with DT_EXPANDTABS)
    int iLeftMargin = 0;          // pixels kept free inside the rectangle
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0;       // out: characters processed
};
// DrawText with tab length and margins; DT_CALCRECT answers a rectangle that
// includes the margins.
int DrawTextEx(HDC dc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// A line of text as the DC's font lays it out for an editing caret, read
// from the right when Rtl (its runs reordered as they show). Positions count
// code points; x is measured from the line's left edge.
// The x of the caret at each boundary between code points (Count + 1 of them).
std::vector<int> TextCaretPositions(HDC dc, const String& text, bool rtl);
// The boundary between code points nearest to x.
int TextCaretAt(HDC dc, const String& text, bool rtl, int x);
// The pieces [left, right) of the line that the code points [from, to) cover,
// from left to right: several where the range spans runs of both directions.
std::vector<std::pair<int, int>> TextRangePieces(HDC dc, const String& text, bool rtl, int from, int to);

// For tests: how many glyphs of the text pango could not find in the font
// selected into the DC (0 when every character has a glyph).
int CountUnknownGlyphs(HDC dc, const String& text);
// The family name fontconfig resolves for the DC's font (for tests).
String ResolvedFontFamily(HDC dc);

// A title as a window manager can show it: UTF-8 as it is, else GBK (a file
// name from an archive) converted, else each byte that is not well-formed
// written as "\xHH".
String Utf8ForDisplay(const std::string& Bytes);

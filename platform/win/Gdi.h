#pragma once
// Device contexts, drawing objects and pixel-exact drawing. Geometry is never
// anti-aliased: every primitive touches whole pixels of a cairo image surface,
// so tests can name the exact colour of any pixel. Text (Text.h) goes through
// pango on the same surfaces. Single-threaded, like the user interface.
//
// Coordinates: a logical point p lands on device pixel
//     p - window origin + viewport origin
// and a device pixel d on surface pixel d + the DC's surface origin (the
// position of a child window inside its top-level window's pixels).
// Clip regions (SelectClipRgn, GetClipRgn) are in device coordinates.

#include "platform/win/Region.h"
#include "platform/win/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

// ---- device contexts over pixels ------------------------------------------------
// A DC drawing into `surface` (a cairo image surface, RGB24 or ARGB32; the DC
// holds a reference). `origin` is where the DC's device (0, 0) lies on the
// surface; `clip` (surface coordinates, copied; nullptr = the whole surface)
// bounds everything the DC may touch, whatever clip region is selected later.
// Free it with DeleteDC.
HDC CreateDCForSurface(cairo_surface_t* surface, POINT origin, HRGN clip);
BOOL DeleteDC(HDC dc);
cairo_surface_t* GetDCSurface(HDC dc);           // the surface drawn into now
POINT GetDCSurfaceOrigin(HDC dc);
// Everything the DC may touch now (its surface clip, the surface's bounds and
// the selected clip together), in surface coordinates; empty for no DC.
RectRegion GetDCDrawableRegion(HDC dc);
// Where the logical point (0, 0) lands on the DC's surface now.
POINT GetDCLogicalOrigin(HDC dc);
// Drawing is never batched: every call has touched its pixels on return.
BOOL GdiFlush();
// A memory DC: starts with a 1x1 monochrome bitmap selected; drawing goes into
// whatever bitmap is selected (SelectObject).
HDC CreateCompatibleDC(HDC dc);

// What a device offers: every DC draws in 32-bit colour at 96 dots per inch,
// so NUMCOLORS is -1 (more colours than a palette holds); 0 for an index
// not listed here.
constexpr int HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, LOGPIXELSX = 88,
              LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);

int SaveDC(HDC dc);                  // answers the new depth (1 for the first save)
BOOL RestoreDC(HDC dc, int saved);   // saved > 0: that depth; saved < 0: relative

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* org);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* org);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- clipping --------------------------------------------------------------------
// SelectClipRgn copies the region (device coordinates); nullptr removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
// IntersectClipRect/ExcludeClipRect take logical coordinates.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// 1 and the selected clip (device coordinates) in rgn; 0 when none is selected.
int GetClipRgn(HDC dc, HRGN rgn);
// The box of everything drawable (clip and surface clip), logical coordinates.
int GetClipBox(HDC dc, RECT* box);
BOOL RectVisible(HDC dc, const RECT* r);
BOOL PtVisible(HDC dc, int x, int y);

// ---- drawing state ---------------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
               TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256;

constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
// Brush origin in device coordinates: where pattern pixel (0, 0) lies.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC dc, POINT* org);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF c);   // every colour is exact here
COLORREF SetDCBrushColor(HDC dc, COLORREF c);
COLORREF SetDCPenColor(HDC dc, COLORREF c);

// ---- objects ---------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
              BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6,
              BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
              ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
              DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
              DC_BRUSH = 18, DC_PEN = 19;

constexpr UINT PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
               PS_NULL = 5, PS_INSIDEFRAME = 6, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF;

constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
              HS_CROSS = 4, HS_DIAGCROSS = 5;

// Kinds answered by GetObjectType.
constexpr DWORD OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6,
                OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_MEMDC = 10;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth{};            // x is the width
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;        // hatch style, or the HBITMAP of a pattern
};

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400,
               FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr BYTE DEFAULT_CHARSET = 1, ANSI_CHARSET = 0, GB2312_CHARSET = 134, SYMBOL_CHARSET = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;

// lfHeight < 0: character (em) height in pixels; > 0: cell height in pixels;
// 0: the default size. Points at 96 DPI: lfHeight = -points * 96 / 72.
// lfFaceName is UTF-8 ("宋体" takes 6 bytes) and NUL-terminated.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;        // tenths of a degree, anticlockwise
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[LF_FACESIZE * 2] = {};
};
using LOGFONTA = LOGFONT;
using LOGFONTW = LOGFONT;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;       // the pixels of a DIB section, else nullptr
};

HGDIOBJ GetStockObject(int which);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// An 8x8 tile from the top-left of the bitmap (copied). A 1-bit bitmap draws
// its 0 bits in the DC's text colour and its 1 bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* faceName);
// Selecting a region is SelectClipRgn; the answer is then a region kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// FALSE for stock objects, unknown handles and objects selected into a DC.
BOOL DeleteObject(HGDIOBJ obj);
// Copies LOGPEN, LOGBRUSH, LOGFONT or BITMAP into buf; answers the bytes copied,
// or the size needed when buf is nullptr; 0 on failure.
int GetObject(HGDIOBJ obj, int size, void* buf);
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- bitmaps ---------------------------------------------------------------------
// 1 bit per pixel (monochrome, rows of bits, each row padded to 16 bits as
// the bits argument is laid out) or 32 bits per pixel (BGRX per pixel).
// nullptr for a size no surface can hold (over 32,767 pixels a side, or more
// memory than there is), here and in the other bitmap constructors.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Always a 32-bit colour bitmap, whatever the DC holds.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit bitmap whose every pixel is Colour, written once (a bitmap made
// and then filled is written twice); nullptr for an empty or too large size.
HBITMAP CreateSolidBitmap(int width, int height, COLORREF colour);
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);   // RGB24 image surface; nullptr if none
SIZE GetBitmapSize(HBITMAP bitmap);

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;            // negative: top-down rows
    WORD biPlanes = 1;
    WORD biBitCount = 32;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct RGBQUAD {
    BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Only 32-bit DIBs: pixels in B, G, R, X byte order, rows top-down when
// biHeight < 0 and bottom-up otherwise. CreateDIBSection answers nullptr for
// bottom-up layouts, because its pixels are the bitmap's own memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         void* section, DWORD offset);
// Answers the number of rows copied; with bits == nullptr GetDIBits only fills
// in the header (width, height, 1 bit for a monochrome bitmap, else 32). A
// monochrome bitmap also gives 1-bit rows (padded to 32 bits, set bits white,
// no colour table written).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// ---- primitives ------------------------------------------------------------------
// Fills Left..Right-1 x Top..Bottom-1 with the brush (ROP2 is not applied).
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
// A one-pixel frame inside r with the brush.
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* p);
// Draws from the current position up to, not including, (x, y).
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
// Outline with the pen, inside with the brush (ALTERNATE fill), closed.
BOOL Polygon(HDC dc, const POINT* points, int count);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
// The outline covers Left..Right-1 x Top..Bottom-1; the brush fills inside it.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC dc, int x, int y);             // CLR_INVALID outside the clip
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);         // rgn in logical coordinates
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN rgn);
// The XOR dotted focus frame: drawing it twice leaves the pixels as they were.
BOOL DrawFocusRect(HDC dc, const RECT* r);

// ---- paths -----------------------------------------------------------------------
// Between BeginPath and EndPath, MoveToEx, LineTo, Polyline, PolyPolyline,
// Polygon and Rectangle record outlines instead of drawing. The closed path
// becomes a region (device coordinates, the DC's fill mode), a fill or the
// clip; each of those uses the path up.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
HRGN PathToRegion(HDC dc);
BOOL FillPath(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);

// ---- raster operations -----------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// A monochrome source draws its black in the destination's text colour and
// its white in the destination's background colour; a colour source copied
// into a monochrome bitmap turns its background-coloured pixels white.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// Nearest-pixel scaling; a negative width or height mirrors.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                int swidth, int sheight, DWORD rop);
// Copies every source pixel except those of the transparent colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                    int swidth, int sheight, UINT transparent);

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;         // AC_SRC_ALPHA: the source carries premultiplied alpha
};
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                int swidth, int sheight, BLENDFUNCTION blend);

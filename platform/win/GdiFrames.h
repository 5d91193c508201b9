#pragma once
// Three-dimensional edges and the standard frame controls (push buttons,
// check boxes, radio buttons and their masks, scroll arrows, the size grip),
// drawn as pixels in the system colours of the classic look. No glyph font
// is used: the check mark, the radio dot and the arrows are drawn here.

#include "platform/win/WinTypes.h"

constexpr UINT BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
               BDR_OUTER = 0x3, BDR_INNER = 0xC, BDR_RAISED = 0x5, BDR_SUNKEN = 0xA;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
               EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_TOPLEFT = 0x3,
               BF_TOPRIGHT = 0x6, BF_BOTTOMLEFT = 0x9, BF_BOTTOMRIGHT = 0xC, BF_RECT = 0xF,
               BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// Draws up to two one-pixel layers (outer, inner) on the sides asked for;
// the right and bottom lines own the top-right and bottom-left corners.
// Colour pairs (top-left / bottom-right): raised outer 3DLIGHT / 3DDKSHADOW,
// raised inner BTNHIGHLIGHT / BTNSHADOW, sunken outer BTNSHADOW / BTNHIGHLIGHT,
// sunken inner 3DDKSHADOW / 3DLIGHT; BF_SOFT swaps the two top-left colours
// of raised and of sunken edges; BF_FLAT draws BTNSHADOW then BTNFACE,
// BF_MONO WINDOWFRAME then WINDOW. BF_MIDDLE fills the inside (BTNFACE, or
// WINDOW when flat or mono); BF_ADJUST shrinks rect by what was drawn.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

constexpr UINT DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5;
constexpr UINT DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIOIMAGE = 0x1, DFCS_BUTTONRADIOMASK = 0x2,
               DFCS_BUTTONRADIO = 0x4, DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONPUSH = 0x10;
constexpr UINT DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2, DFCS_SCROLLRIGHT = 0x3,
               DFCS_SCROLLCOMBOBOX = 0x5, DFCS_SCROLLSIZEGRIP = 0x8, DFCS_SCROLLSIZEGRIPRIGHT = 0x10;
constexpr UINT DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_TRANSPARENT = 0x800,
               DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000;

// DFC_BUTTON and DFC_SCROLL; other kinds answer FALSE and draw nothing.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

// The system's sheet of check-box pictures, 4 x 3 cells of the check-box size
// (13 x 13), drawn as DrawFrameControl draws them: the check-box row, the
// radio-button row and the three-state row; in each row unchecked, checked,
// pushed unchecked, pushed checked, on white. A new bitmap the caller frees.
constexpr int OBM_CHECKBOXES = 32759;
HBITMAP LoadBitmap(HINSTANCE instance, int id);   // nullptr for other ids

#pragma once
// Document windows inside a frame. The frame holds one child window of the
// class "MDICLIENT"; its document windows are children of that client with
// WS_EX_MDICHILD. The client keeps which document window is the active one
// and answers the WM_MDI messages sent to it:
//
//   WM_MDIGETACTIVE   the active document window (0 for none); lParam, when
//                     not 0, is a BOOL* told whether it is maximised.
//   WM_MDIACTIVATE    wParam becomes the active document window.
//   WM_MDINEXT        the next one (lParam 0) or the previous one in z-order
//                     after wParam (0: the active one) becomes active; going
//                     forward sends the one left to the bottom, so that
//                     repeated steps visit every window.
//   WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDIDESTROY   on the window in wParam; a
//                     window on its way out is restored where it is, unseen.
//   WM_MDIREFRESHMENU the frame's menu (bar and window list) is brought up to
//                     date: the client passes the message on to its frame.
//   WM_MDICASCADE, WM_MDITILE, WM_MDIICONARRANGE   arrange the windows.
//
// The document window that is activated gets WM_NCACTIVATE (1) and
// WM_MDIACTIVATE with wParam the window that was active and lParam itself;
// the one left gets WM_NCACTIVATE (0) and the same WM_MDIACTIVATE first.
// A maximised window hands its state on: the one activated next is
// maximised and the one left restored. A document window that hides, goes
// or is minimised while active leaves the activation to the next visible one
// in z-order (one that is not minimised, when it is minimised itself).
// Showing a document window, clicking in it or asking for WM_CHILDACTIVATE
// activates it.
//
// The client shows scroll bars while a document lies (partly) outside its
// area and none is maximised; their ranges cover the documents and the
// area, and scrolling moves the documents. Moves of documents are gathered
// into one WM_MDICALCCHILDSCROLL the client posts itself.
//
// Geometry, in the client's client coordinates (the area; minimised windows'
// rows at its bottom are left out of it for cascading and tiling):
// - maximised: the window's client area covers the client's, its frame lies
//   outside;
// - minimised: SM_CXMIN x SM_CYMIN slots along the bottom, left to right,
//   rows growing upwards; a window minimised takes the first free slot;
//   WM_MDIICONARRANGE closes the gaps, keeping the windows' order;
// - cascade: the windows not minimised, from the bottom of the z-order up,
//   each 3/4 of the area wide and high, at (k * d, k * d) with d = SM_CYCAPTION
//   + SM_CYSIZEFRAME, k counting up and starting again at 0 where the next
//   step would leave the area; a maximised window is restored first;
// - tile: with n windows (z-order, the active first) and k = floor(sqrt(n)),
//   the area is cut into n / k bands of k windows each, the last n mod k bands
//   holding k + 1; MDITILE_VERTICAL makes the bands columns (side by side),
//   MDITILE_HORIZONTAL rows (one above the other); each band and each cell
//   takes an equal share, the last one the rest of the division.
//   MDITILE_SKIPDISABLED leaves disabled windows where they are.

#include "platform/win/Window.h"

constexpr UINT WM_MDICALCCHILDSCROLL = 0x003F;

constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;

inline constexpr const char* MDICLIENT_CLASS = "MDICLIENT";

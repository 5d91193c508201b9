#pragma once
// What the control classes share among their own files (not for other folders).

#include <functional>

#include "platform/controls/Controls.h"

// The control classes' own files reach protected parts through here.
struct TControlAccess {
    static void SetHandle(TWinControl* c, HWND h) { c->FHandle = h; }
    static void SetDefWndProc(TWinControl* c, WNDPROC p) { c->FDefWndProc = std::move(p); }
    static void DragOver(TControl* t, TObject* s, int x, int y, TDragState st, bool& a) { t->DragOver(s, x, y, st, a); }
    static void DragDrop(TControl* t, TObject* s, int x, int y) { t->DragDrop(s, x, y); }
    static void DoStartDrag(TControl* c, TDragObject*& o) { c->DoStartDrag(o); }
    static void DoEndDrag(TControl* c, TObject* t, int x, int y) { c->DoEndDrag(t, x, y); }
};

namespace controlsimpl {

// The class library's drag: DragMoveTo follows the mouse (screen point),
// DragFinish ends it with or without a drop.
void DragMoveTo(const TPoint& Screen);
void DragFinish(bool Drop);
void DragStart(TControl* Control, bool Immediate, int Threshold);

// Exceptions that leave a window procedure go here (the application's
// handler once it exists); without one they pass on.
extern std::function<void(TObject* Sender)> HandleException;

// The screen cursor (crDefault: each control's own) and the cursor handles.
TCursor ScreenCursor();
void SetScreenCursor(TCursor Cursor);
HCURSOR CursorHandle(int Cursor);
void SetCursorHandle(int Cursor, HCURSOR Handle);
// Sets the window system's cursor for a control's cursor id.
void ShowCursor(TCursor Cursor);

}  // namespace controlsimpl

#pragma once
// What the control classes share among their own files (not for other folders).

#include <functional>

#include "platform/controls/Controls.h"

namespace controlsimpl {

// The class library's drag: DragMoveTo follows the mouse (screen point),
// DragFinish ends it with or without a drop.
void DragMoveTo(const TPoint& Screen);
void DragFinish(bool Drop);
void DragStart(TControl* Control, bool Immediate, int Threshold);
// A control that goes stops being the drag's source (the drag ends) or target.
void DragForget(TControl* Control);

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

#pragma once
// What the control classes share among their own files (not for other folders).

#include <functional>

#include "platform/controls/Controls.h"

class TCustomForm;
class TMainMenu;
class TMenuItem;

namespace controlsimpl {

// Tells the parent of a control's window what happened to it (WM_COMMAND
// with the code in the high word), which the parent reflects back to the
// control as CN_COMMAND; a control without a parent hears it directly.
void NotifyParent(TWinControl* Control, WORD Code);

// The class library's drag: DragMoveTo follows the mouse (screen point),
// DragFinish ends it with or without a drop.
void DragMoveTo(const TPoint& Screen);
void DragFinish(bool Drop);
void DragStart(TControl* Control, bool Immediate, int Threshold);
// A control that goes stops being the drag's source (the drag ends) or target.
void DragForget(TControl* Control);

// Docks the drag's control onto Site at MousePos (the site's client
// coordinates), once the site it leaves lets it go: as a drop (DockDrop,
// OnDockDrop) or by code (CM_DOCKCLIENT). Answers whether it docked.
bool DockInto(TDragDockObject* Source, TWinControl* Site, const TPoint& MousePos, bool Drop);
// The dock site a drag of Client over a screen point would dock onto, or nullptr.
TWinControl* FindDockSite(TControl* Client, const TPoint& Screen);

// The main menu bar of a form, in its non-client area: painting, the item
// under a screen point (-1 off the bar, -2 on the bar beside the items), and
// the session that runs from the click or key that opens it until an item
// is chosen or the bar is left. TrackMenuBarKey opens the item whose
// accelerator Key is, answering false when there is none.
void PaintMenuBar(TCustomForm* Form, TMainMenu* Menu);
int MenuBarItemAt(TCustomForm* Form, TMainMenu* Menu, POINT Screen);
void TrackMenuBar(TCustomForm* Form, TMainMenu* Menu, int Index, bool DropDown);
// A frame's bar carries its maximised document's minimise, restore and close
// buttons (0, 1, 2) at its right end: the one under a screen point (-1 for
// none), a press on one (the mouse is the frame's until it is let go), and
// the frame's mouse messages while it is held (answers whether they were
// the button's). ForgetDocumentButton drops a press of a frame that goes.
int MenuBarDocumentButtonAt(TCustomForm* Form, TMainMenu* Menu, POINT Screen);
void PressDocumentButton(TCustomForm* Form, TMainMenu* Menu, int Button);
bool DocumentButtonMessage(TCustomForm* Form, TMainMenu* Menu, TMessage& Message);
void ForgetDocumentButton(TCustomForm* Form);
// Drops the visible items under Parent down with their top-left at the
// screen point and runs the one chosen (a tool bar's menu button).
void DropDownMenuItem(TMenuItem* Parent, int X, int Y);
bool TrackMenuBarKey(TCustomForm* Form, TMainMenu* Menu, char32_t Key);
// The items the bar shows: Menu's visible ones, merged with those of the
// active document's menu on a frame.
std::vector<TMenuItem*> MenuBarItemsOf(TCustomForm* Form, TMainMenu* Menu);

// Describe what forms and what docking store in form streams; once, before
// the first form or control is made.
void PublishFormProperties();
void PublishDockProperties();
// Font, colour, hints, anchors, constraints, pop-up menu and tab order, with
// the rules that leave out what a control takes from its parent.
void PublishAppearanceProperties();

// The anchors an alignment gives a control: a control whose anchors are
// these stores none of its own.
TAnchors AnchorsOfAlign(TAlign Align);

// Shows the list of a frame's documents, Active selected, and answers the
// one chosen (nullptr when the list is cancelled).
TCustomForm* ChooseMdiDocument(const std::vector<TCustomForm*>& Documents, TCustomForm* Active);

// Every application-events object hears the message, newest first, until
// one handles it; answers whether one did.
bool ApplicationEventsMessage(MSG& Msg);

// Draws a caption with its "&" accelerator; disabled text is embossed.
void DrawCaption(TCanvas* c, const String& text, TRect r, UINT flags, bool enabled);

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

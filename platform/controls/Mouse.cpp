// Mouse capture by controls, and the cursors of the screen and of controls.
#include <map>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/win/Input.h"

// ---- capture -----------------------------------------------------------------------

namespace {
// This can lag behind the system's capture, so read it through GetCaptureControl, which drops a
// stale value.
TControl* gCaptureControl = nullptr;

// Climbs the parent chain to the nearest windowed control, since only a window can hold the
// system's capture. The result is null for a null control or one with no windowed ancestor.
HWND WindowOf(TControl* c)
{
    while (c) {
        if (auto* w = dynamic_cast<TWinControl*>(c)) return w->GetHandle();
        c = c->GetParent();
    }
    return nullptr;
}
}  // namespace

TControl* GetCaptureControl()
{
    // Capture can end without a call to SetCaptureControl; with no window holding it, the
    // remembered control no longer counts.
    if (gCaptureControl && !GetCapture()) gCaptureControl = nullptr;
    return gCaptureControl;
}

void SetCaptureControl(TControl* Control)
{
    // Cleared before the system calls, so that code run during them finds no capture control, and
    // recorded again only once a window was found.
    gCaptureControl = nullptr;
    if (!Control) {
        ReleaseCapture();
        return;
    }
    HWND h = WindowOf(Control);
    if (!h) return;
    SetCapture(h);
    gCaptureControl = Control;
}

// ---- cursors ----------------------------------------------------------------------

namespace controlsimpl {
std::function<void(TObject*)> HandleException;

namespace {
TCursor gScreenCursor = crDefault;
// Built on first use, so that a cursor can be registered even during static initialisation
// elsewhere.
std::map<int, HCURSOR>& CustomCursors()
{
    static std::map<int, HCURSOR> cursors;
    return cursors;
}
}  // namespace

TCursor ScreenCursor() { return gScreenCursor; }
void SetScreenCursor(TCursor Cursor) { gScreenCursor = Cursor; }

// Registered cursors are looked up first, so a handle set under a standard number such as crArrow
// replaces the standard one.
HCURSOR CursorHandle(int Cursor)
{
    auto it = CustomCursors().find(Cursor);
    if (it != CustomCursors().end()) return it->second;
    struct Std {
        TCursor id;
        int idc;
        const char* name;
    };
    // The class library's own cursors (drag, splits) are the program's
    // named cursors; the rest are the system's.
    static const Std table[] = {
        {crArrow, IDC_ARROW, nullptr},       {crCross, IDC_CROSS, nullptr},       {crIBeam, IDC_IBEAM, nullptr},
        {crSizeNESW, IDC_SIZENESW, nullptr}, {crSizeNS, IDC_SIZENS, nullptr},     {crSizeNWSE, IDC_SIZENWSE, nullptr},
        {crSizeWE, IDC_SIZEWE, nullptr},     {crUpArrow, IDC_UPARROW, nullptr},   {crHourGlass, IDC_WAIT, nullptr},
        {crNo, IDC_NO, nullptr},             {crAppStart, IDC_APPSTARTING, nullptr}, {crHelp, IDC_HELP, nullptr},
        {crHandPoint, IDC_HAND, nullptr},    {crSizeAll, IDC_SIZEALL, nullptr},   {crDrag, 0, "DRAG"},
        {crNoDrop, 0, "NODROP"},             {crHSplit, 0, "HSPLIT"},             {crVSplit, 0, "VSPLIT"},
        {crMultiDrag, 0, "MULTIDRAG"},       {crSQLWait, 0, "SQLWAIT"},
    };
    for (const Std& s : table)
        if (s.id == Cursor) return s.name ? LoadCursorByName(s.name) : LoadCursor(nullptr, s.idc);
    // A null handle makes SetCursor hide the pointer, whereas a number found nowhere above falls
    // through to the arrow.
    if (Cursor == crNone) return nullptr;
    return LoadCursor(nullptr, IDC_ARROW);
}

// A null Handle removes the registration, so a standard number gets its standard cursor back.
// Handles are only stored here: one that is replaced or removed is not destroyed.
void SetCursorHandle(int Cursor, HCURSOR Handle)
{
    if (Handle) CustomCursors()[Cursor] = Handle;
    else CustomCursors().erase(Cursor);
}

void ShowCursor(TCursor Cursor) { ::SetCursor(CursorHandle(Cursor)); }

}  // namespace controlsimpl

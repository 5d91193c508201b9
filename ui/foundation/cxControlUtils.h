#pragma once
// The module-level services of the control layer: the program's own cursors,
// a watcher that tells an object when the mouse has left it, the forwarding
// of a change of the scroll-bar metrics to the controls that draw their own
// bars, a nested hourglass cursor, popup menus that are either a TPopupMenu
// or any component acting as one, a modal drag-detection loop, and small
// window, keyboard and rectangle functions.

#include <vector>

#include "platform/controls/Controls.h"

class TPopupMenu;
class TCustomForm;
class TcxMessageWindow;

// The program's cursors, entered in the screen's list when the module starts.
constexpr TCursor crcxDragCopy = 2100;       // drag with Ctrl held (copy)
constexpr TCursor crcxFullScroll = 2101;     // middle-button scrolling both ways, at rest
constexpr TCursor crcxHorScroll = 2102;      // middle-button scrolling, horizontal only, at rest
constexpr TCursor crcxVerScroll = 2103;      // middle-button scrolling, vertical only, at rest
constexpr TCursor crcxUpScroll = 2104;
constexpr TCursor crcxRightScroll = 2105;
constexpr TCursor crcxDownScroll = 2106;
constexpr TCursor crcxLeftScroll = 2107;
constexpr TCursor crcxRemove = 2108;         // removing an item by dragging it away
constexpr TCursor crcxVertSize = 2109;
constexpr TCursor crcxHorzSize = 2110;
constexpr TCursor crcxMultiDrag = 2111;
constexpr TCursor crcxNoDrop = 2112;
constexpr TCursor crcxDrag = 2113;
constexpr TCursor crcxHandPoint = -2099;     // the system's hand

// Sent to controls with their own scroll bars when the system's scroll-bar
// thickness may have changed.
constexpr UINT CM_SCROLLBARMETRICSCHANGED = 0x8131;

// ---- small functions ----------------------------------------------------------------------
int GetDblClickInterval();
// The system's scroll bars: cx the width of a vertical one, cy the height of
// a horizontal one.
TSize GetScrollBarSize();
// The work area of the monitor nearest P; the primary work area when the
// monitor functions are not offered.
TRect GetDesktopWorkArea(const TPoint& P);
// Shifts R, keeping its size, into the work area of DesktopPoint; left and
// top win when R is larger than the area.
void FitRectToWorkArea(TRect& R, const TPoint& DesktopPoint);
TPoint GetCursorScreenPos();
bool IsChildWindow(HWND Wnd);
bool IsCtrlPressed();
bool IsWithinDragThreshold(const TPoint& PressPoint, int X, int Y);
// Kind 0: digits, '+' and '-'; kind 1 adds the decimal separator; kind 2 adds
// the decimal separator, 'e' and 'E'; any other kind is kind 0.
bool IsNumericChar(char32_t C, int Kind);
bool IsTextChar(char32_t C);
WORD CharAsKey(char32_t C);
// Window 0 is the screen.
void MapWindowPointToWindow(HWND From, HWND To, TPoint& P);
void MapRectToWindow(HWND From, HWND To, TRect& R);
bool HasParentWithHandle(TControl* Control);

// ---- drag detection -------------------------------------------------------------------------
enum TcxDragDetect { ddNone = 0, ddDrag = 1, ddCancel = 2 };
// Holds the mouse for Wnd and runs the messages until the button comes up
// (ddNone), the mouse leaves the drag square around where it is now
// (ddDrag), or Esc or the loss of the capture cancels (ddCancel).
TcxDragDetect DetectDrag(HWND Wnd);

// ---- mouse tracking -----------------------------------------------------------------------------
class IcxMouseTrackingCaller {
public:
    virtual ~IcxMouseTrackingCaller() = default;
    virtual void MouseLeave() = 0;
};
// A caller that says itself whether a point (client coordinates of the
// tracked control) lies in it.
class IcxMouseTrackingCallerEx : public IcxMouseTrackingCaller {
public:
    virtual bool PtInCaller(const TPoint& P) = 0;
};

// Watches the mouse every 10 ms and tells Caller once it has left R (client
// coordinates of Control, or screen coordinates without Control). A caller
// already watched keeps its watch.
void BeginMouseTracking(TWinControl* Control, const TRect& R, IcxMouseTrackingCaller* Caller);
void EndMouseTracking(IcxMouseTrackingCaller* Caller);
bool IsMouseTracking(IcxMouseTrackingCaller* Caller);

// ---- hourglass ---------------------------------------------------------------------------------
// Nested: the outermost Show saves the screen cursor, the matching Hide
// restores it; a Hide without a Show does nothing.
void ShowHourglassCursor();
void HideHourglassCursor();

// ---- popup menus ---------------------------------------------------------------------------------
// A component acting as a popup menu.
class IcxPopupMenuSource {
public:
    virtual ~IcxPopupMenuSource() = default;
    virtual bool IsShortCut(TMessage& Message) = 0;
    virtual void Popup(int X, int Y) = 0;
};
bool IsPopupMenuShortCut(TComponent* PopupMenu, TMessage& Message);
// Shows Menu at the screen point X, Y for Control; false when Menu cannot
// show (none, not a menu, a TPopupMenu without AutoPopup).
bool ShowPopupMenu(TControl* Control, TComponent* PopupMenu, int X, int Y);
int GetPopupMenuHeight(TPopupMenu* PopupMenu);
// Gives the form Font and scales its controls and client size by how much
// the font's text height changed.
void SetFormFontScaled(TCustomForm* Form, TFont* Font);

// ---- settings forwarding ---------------------------------------------------------------------
// Tells every listening control with a window when the scroll-bar metrics may
// have changed. Its window lives while there are listeners.
class TcxSettingsController : public TObject {
public:
    TcxSettingsController() = default;
    ~TcxSettingsController() override;
    void AddListener(TWinControl* AListener);
    void RemoveListener(TWinControl* AListener);
    HWND GetWindowHandle() const { return FWindow; }

protected:
    virtual void WndProc(TMessage& Message);

private:
    std::vector<TWinControl*> FListeners;
    HWND FWindow = nullptr;
};
TcxSettingsController* GetSettingsController();

TcxMessageWindow* GetSharedMessageWindow();

// The answer of an owner-drawn control that is its one item to CN_MEASUREITEM:
// the item is as large as the control.
void MeasureItemAsControl(TControl* AControl, TMessage& Message);

// The start-up step: the cursor table and the monitor functions. The stop
// step reports trackers that remain through the application's exception
// handler, frees them, and frees the settings controller, the timer window
// and the shared message window.
void StartControlUtilities();
void StopControlUtilities();

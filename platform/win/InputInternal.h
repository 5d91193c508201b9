#pragma once
// Mouse and keyboard bookkeeping shared by the input sources of platform/win.

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/win/Input.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

struct TInputEvent {
    enum Kind { Move, Down, Up, Wheel, HWheel, KeyDown, KeyUp, KeyLost, Char, ImeStart, ImeChar, ImeEnd } kind = Move;
    POINT pt;
    TInputButton button = TInputButton::Left;
    int vk = 0;
    char32_t ch = 0;
    int delta = 0;
    DWORD time = 0;
    bool hasText = false;     // a key press whose layout gave its characters
    std::u32string text;
};

// A key message whose characters the keyboard layout gave: TranslateMessage
// posts these instead of the virtual key's own.
struct TKeyText {
    HWND hwnd;
    WPARAM vk;
    DWORD time;
    std::u32string text;
};

struct TInputState {
    std::deque<TInputEvent> Raw;   // what the user did, not yet messages
    std::deque<MSG> Ready;         // turned into messages, waiting to be taken
    POINT Cursor{400, 300};
    HWND Capture = nullptr;
    HWND Focus = nullptr;
    // While the window losing the focus is told so, the focus is on its way:
    // a SetFocus made then starts no change of its own.
    bool FocusMoving = false;
    HWND Active = nullptr;
    HWND LastActive = nullptr;     // to give activation back to the application
    bool AppActive = false;
    BYTE SyncKeys[256] = {};
    BYTE AsyncKeys[256] = {};
    HCURSOR Cursor_ = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(IDC_ARROW));   // on the screen now
    // Double-click detection: the last press.
    HWND LastDownWindow = nullptr;
    UINT LastDownMessage = 0;
    TInputButton LastDownButton = TInputButton::Left;
    DWORD LastDownTime = 0;
    POINT LastDownPt;
    bool LastWasDouble = false;
    HWND TrackLeave = nullptr;
    int Beeps = 0;
    HWND CaretOwner = nullptr;
    POINT CaretPos{0, 0};
    SIZE CaretSize{0, 0};
    std::map<String, HCURSOR> NamedCursors;
    std::map<HCURSOR, String> CursorNames;
    // Never reset: a cursor handle from before a reset names nothing after it.
    uintptr_t NamedCursorsMade = 0;
    std::deque<TKeyText> KeyTexts;   // oldest first
};

TInputState& InputState();
// Makes a beep heard where a person sits (the X11 presenter rings the
// display's bell); headless a beep is only counted.
void SetBeepSound(std::function<void()> Sound);
int VkOfButton(TInputButton b);
// MK_* flags from the synchronous key state.
WPARAM MouseKeyFlags();
// Queues a message made from input, stamped with the event's time and place.
void PushReady(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const TInputEvent& e);
void ConvertMouseEvent(const TInputEvent& e);
void ConvertKeyEvent(const TInputEvent& e);

}  // namespace winimpl

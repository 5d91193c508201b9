/*
 * Makes and destroys hidden windows that hand their messages to a function object. The first
 * allocation registers a window class that later ones find again. Each window's procedure owns its
 * copy of the function, wraps every message for it and returns the result it leaves.
 */
#include "platform/controls/UtilWindow.h"

#include "platform/controls/ControlsInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Window.h"

namespace {
const char* const kUtilWindowClass = "TPUtilWindow";
}

HWND AllocateHWnd(TWndMethod Method)
{
    WNDCLASS known;
    if (!GetClassInfo(nullptr, kUtilWindowClass, &known)) {
        WNDCLASS wc;
        wc.lpszClassName = kUtilWindowClass;
        if (!RegisterClass(wc)) throw EOutOfResources(String("Cannot register window class ") + kUtilWindowClass);
    }
    HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    if (!wnd) throw EOutOfResources("Cannot create a utility window");
    if (Method) {
        SetWindowProc(wnd, [method = std::move(Method)](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            TMessage m{msg, wParam, lParam, 0};
            // A timer's handler that fails is reported like any window's,
            // and the program goes on.
            try {
                method(m);
            } catch (...) {
                // With no exception handler installed, the exception goes on to the caller of the
                // window procedure.
                if (!controlsimpl::HandleException) throw;
                controlsimpl::HandleException(nullptr);
            }
            return m.Result;
        });
    }
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    if (Wnd && IsWindow(Wnd)) DestroyWindow(Wnd);
}

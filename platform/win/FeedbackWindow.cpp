// The feedback window: a topmost, never active, mouse-transparent top-level
// window that paints one picture and takes the shape of its region.

#include "platform/win/FeedbackWindow.h"

#include "platform/win/Paint.h"
#include "platform/win/Region.h"

namespace {

constexpr const char* kFeedbackClass = "LorvaneFeedback";

// Registered on first use: a reset of the window system forgets every class
// the program registered.
void RegisterFeedbackClass()
{
    // An existing class is left alone, so this may run before every window creation.
    WNDCLASS existing;
    if (GetClassInfo(nullptr, kFeedbackClass, &existing)) return;
    WNDCLASS wc;
    wc.lpszClassName = kFeedbackClass;
    RegisterClass(wc);
}

// CombineRgn needs an existing region as its destination, hence the empty rectangle. The caller
// owns the result.
HRGN CopyOfRegion(HRGN source)
{
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, source, nullptr, RGN_COPY);
    return copy;
}

}  // namespace

TFeedbackWindow::~TFeedbackWindow()
{
    // The window goes first, while the picture it paints and the object its handler points to
    // still exist.
    if (HWND h = GetHandle()) DestroyWindow(h);
    if (FPicture) DeleteObject(FPicture);
    if (FShape) DeleteObject(FShape);
}

HWND TFeedbackWindow::GetHandle() const
{
    // A reset of the window system may have destroyed it under us.
    return FHandle && IsWindow(FHandle) ? FHandle : nullptr;
}

bool TFeedbackWindow::GetVisible() const
{
    HWND h = GetHandle();
    return h && IsWindowVisible(h);
}

SIZE TFeedbackWindow::GetSize() const { return FPicture ? GetBitmapSize(FPicture) : SIZE{0, 0}; }

// Keeps copies, so the caller still owns both arguments. On false the earlier picture and shape
// remain in place.
bool TFeedbackWindow::SetPicture(HBITMAP Bitmap, HRGN Shape)
{
    const SIZE size = GetBitmapSize(Bitmap);
    if (size.cx <= 0 || size.cy <= 0 || (Shape && !RegionOf(Shape))) return false;
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(nullptr, size.cx, size.cy);
    if (!copy) {
        DeleteDC(source);
        DeleteDC(target);
        return false;
    }
    HGDIOBJ oldSource = SelectObject(source, Bitmap);
    HGDIOBJ oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The copy must leave its DC before it is kept, as a bitmap can be selected into only one DC
    // at a time and WM_PAINT selects it again.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    if (FPicture) DeleteObject(FPicture);
    FPicture = copy;
    if (FShape) DeleteObject(FShape);
    FShape = Shape ? CopyOfRegion(Shape) : nullptr;
    // A visible window is shown again where it stands, to take the new size and shape and repaint
    // at once.
    if (GetVisible()) ShowAt(FPosition);
    return true;
}

// Creates the window on first use, and anew when a reset has destroyed the earlier one.
HWND TFeedbackWindow::Ensure()
{
    if (HWND h = GetHandle()) return h;
    RegisterFeedbackClass();
    const SIZE size = GetSize();
    FHandle = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                             kFeedbackClass, String(), WS_POPUP, FPosition.x, FPosition.y, size.cx, size.cy, nullptr);
    // The handler captures a plain pointer to this object, so the window must not outlive it.
    if (FHandle)
        SetWindowProc(FHandle, [this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
            return WndProc(Wnd, Msg, WParam, LParam);
        });
    return FHandle;
}

// The window region is in window coordinates, which are the picture's.
void TFeedbackWindow::ApplyShape()
{
    // The system takes over the region it is given, so it gets a copy and FShape stays ours for
    // the next showing. Without a shape, nullptr restores the full rectangle.
    SetWindowRgn(FHandle, FShape ? CopyOfRegion(FShape) : nullptr, false);
}

void TFeedbackWindow::ShowAt(POINT ScreenTopLeft)
{
    FPosition = ScreenTopLeft;
    // Without a picture only the position is remembered; nothing is created or shown.
    if (!FPicture) return;
    HWND h = Ensure();
    if (!h) return;
    const SIZE size = GetSize();
    ApplyShape();
    SetWindowPos(h, HWND_TOPMOST, FPosition.x, FPosition.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A drag shows its feedback between two mouse moves, without waiting for
    // the queue to fall idle.
    InvalidateRect(h, nullptr, false);
    // Paints only what is marked invalid, so the InvalidateRect before it is needed.
    UpdateWindow(h);
}

void TFeedbackWindow::Hide()
{
    // The zeros for position and size are ignored because of the flags. The window is kept for the
    // next ShowAt.
    if (HWND h = GetHandle())
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TFeedbackWindow::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_NCHITTEST:
        // Lets the hit test pass to the window beneath, so the feedback does not catch the mouse.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Claims the background is erased, since the picture covers the window; erasing first
        // would flicker.
        return 1;
    case WM_PAINT: {
        // BeginPaint and EndPaint run even without a picture: they validate the window, and
        // otherwise WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Wnd, &ps);
        if (FPicture) {
            const SIZE size = GetSize();
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, FPicture);
            BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(Wnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        // Forgets the dead handle so that Ensure creates a new window; the comparison spares a
        // newer handle from an older window's message.
        if (Wnd == FHandle) FHandle = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

#pragma once
// A window that only shows a picture over everything else: the picture of a
// dragged item that follows the mouse, the arrows at a drop place. The screen
// cannot be drawn on beside the program's windows, nor can its pixels be saved
// and put back, so such feedback lies in a top-level window of its own that
// moves over the others: it stays above every window, never becomes active,
// lets the mouse through to whatever lies beneath, and covers only the pixels
// of its shape. Nothing beneath it repaints when it shows, moves or goes.

#include "platform/win/Gdi.h"
#include "platform/win/Window.h"

class TFeedbackWindow {
public:
    TFeedbackWindow() = default;
    ~TFeedbackWindow();
    TFeedbackWindow(const TFeedbackWindow&) = delete;
    TFeedbackWindow& operator=(const TFeedbackWindow&) = delete;

    // Takes a copy of the bitmap's pixels as the picture; Shape (picture
    // coordinates, copied) keeps only its pixels, nullptr the whole picture.
    // A shown window shows the new picture at once. False for a bitmap that
    // is not one.
    bool SetPicture(HBITMAP Bitmap, HRGN Shape = nullptr);
    // Shows the picture with its top left at the screen point, or moves it
    // there, and paints it before answering.
    void ShowAt(POINT ScreenTopLeft);
    void Hide();
    bool GetVisible() const;
    POINT GetPosition() const { return FPosition; }
    SIZE GetSize() const;
    // The window, while it exists (it is made on the first show).
    HWND GetHandle() const;

private:
    HWND Ensure();
    void ApplyShape();
    LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

    HWND FHandle = nullptr;
    HBITMAP FPicture = nullptr;
    HRGN FShape = nullptr;
    POINT FPosition{};
};

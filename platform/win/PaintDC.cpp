// Device contexts of windows: BeginPaint, GetDC and the default painting.

#include "platform/win/Paint.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

std::vector<RECT> RegionRects(HRGN) { return {}; }

bool PointInRegion(HRGN, int, int) { return true; }

void GetUpdateRectErase(HWND hwnd)
{
    if (TWindow* w = Find(hwnd)) w->Erase = false;
}

LRESULT DefPaintMessage(HWND hwnd, UINT msg, WPARAM, LPARAM, bool* handled)
{
    *handled = false;
    if (msg == WM_PAINT) {
        *handled = true;
        AfterValidateByDispatch(hwnd);
        return 0;
    }
    return 0;
}

}  // namespace winimpl

// Keyboard navigation of dialogs through WM_GETDLGCODE.

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowInternal.h"

using namespace winimpl;

namespace {

// The command ids of the OK and Cancel buttons.
constexpr WPARAM kOk = 1;
constexpr WPARAM kCancel = 2;

// Looks at the window's own style bits only, not at its parents; a dead handle is not usable.
bool Usable(HWND h)
{
    TWindow* w = Find(h);
    return w && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED);
}

// Tab order is the z-order of the children, with a container's stops put in at its place. A hidden
// or disabled container drops out with all it holds, and a usable one is not a stop itself.
void CollectTabStops(HWND parent, std::vector<HWND>& out)
{
    for (HWND c : GetChildWindows(parent)) {
        TWindow* w = Find(c);
        if (!w || !Usable(c)) continue;
        if (w->ExStyle & WS_EX_CONTROLPARENT) CollectTabStops(c, out);
        else if (w->Style & WS_TABSTOP) out.push_back(c);
    }
}

HWND Step(const std::vector<HWND>& list, HWND from, bool previous)
{
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    // A start that is not in the list, such as no focus at all, enters it at the first or the last
    // element.
    if (it == list.end()) return previous ? list.back() : list.front();
    size_t i = static_cast<size_t>(it - list.begin());
    size_t n = list.size();
    // Adding n before taking 1 away keeps the unsigned index from wrapping below 0: of three, the
    // one before index 0 is (0 + 3 - 1) % 3 = 2.
    return list[previous ? (i + n - 1) % n : (i + 1) % n];
}

void Dispatch(MSG* msg)
{
    TranslateMessage(msg);
    DispatchMessage(msg);
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND ctl, bool previous)
{
    std::vector<HWND> stops;
    CollectTabStops(dialog, stops);
    return Step(stops, ctl, previous);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, bool previous)
{
    TWindow* w = Find(ctl);
    if (!w || !Find(dialog)) return nullptr;
    std::vector<HWND> siblings = GetChildWindows(w->Parent);
    auto at = std::find(siblings.begin(), siblings.end(), ctl);
    // The group runs from the nearest WS_GROUP window at or before ctl to the
    // window before the next WS_GROUP.
    auto start = at;
    while (start != siblings.begin() && !(Find(*start)->Style & WS_GROUP)) --start;
    // For siblings A, B, C, D with WS_GROUP on A and D, the group of C is A to C, and the next one
    // after C is A.
    auto end = at + 1;
    while (end != siblings.end() && !(Find(*end)->Style & WS_GROUP)) ++end;
    // Hidden and disabled members are passed over, but ctl itself stays in so that Step can find
    // its position.
    std::vector<HWND> group;
    for (auto it = start; it != end; ++it)
        if (*it == ctl || Usable(*it)) group.push_back(*it);
    return Step(group, ctl, previous);
}

bool IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !Find(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return false;
    // Messages other than WM_KEYDOWN are dispatched here, so the caller must not dispatch a
    // message again after a true answer.
    if (msg->message != WM_KEYDOWN) {
        Dispatch(msg);
        return true;
    }
    int vk = static_cast<int>(msg->wParam);
    // The control also gets the message itself, so its answer can depend on the key.
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTALLKEYS) {
        Dispatch(msg);
        return true;
    }
    HWND focus = GetFocus();
    switch (vk) {
    case VK_TAB:
        // Leaving the switch hands the key to the control through the Dispatch at the end.
        if (code & DLGC_WANTTAB) break;
        if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) break;
        if (HWND next = GetNextDlgGroupItem(dialog, focus, vk == VK_LEFT || vk == VK_UP)) SetFocus(next);
        return true;
    // Enter and Esc go to the dialog whichever control has the focus, unless it asked for all keys
    // above.
    case VK_RETURN:
        SendMessage(dialog, WM_COMMAND, kOk, 0);
        return true;
    case VK_ESCAPE:
        SendMessage(dialog, WM_COMMAND, kCancel, 0);
        return true;
    default:
        break;
    }
    Dispatch(msg);
    return true;
}

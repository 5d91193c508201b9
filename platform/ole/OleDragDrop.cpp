// Drag and drop between the program's windows: the registered targets and
// the modal loop that carries a drag.
#include "platform/ole/OleDragDrop.h"

#include <map>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"

namespace {

// The user-interface thread's registrations.
std::map<HWND, IDropTarget*>& Targets()
{
    static std::map<HWND, IDropTarget*> targets;
    return targets;
}

DWORD KeyStateNow()
{
    DWORD keys = 0;
    auto down = [](int vk) { return GetKeyState(vk) < 0; };
    if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (down(VK_SHIFT)) keys |= MK_SHIFT;
    if (down(VK_CONTROL)) keys |= MK_CONTROL;
    if (down(VK_MENU)) keys |= MK_ALT;
    return keys;
}

bool IsMouseMessage(UINT Msg)
{
    return (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST) || (Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT Msg) { return Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST; }

// A hidden window that holds the mouse for the drag; losing the capture
// (another window took it) cancels the drag.
class TDragTracker {
public:
    TDragTracker()
    {
        static const String kClass = "LorvaneDragTracker";
        WNDCLASS wc;
        if (!GetClassInfo(nullptr, kClass, &wc)) {
            wc = WNDCLASS{};
            wc.lpszClassName = kClass;
            RegisterClass(wc);
        }
        window_ = CreateWindowEx(0, kClass, String(), 0, 0, 0, 0, 0, HWND_MESSAGE);
        SetWindowProc(window_, [this](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(l) != h) lost_ = true;
            return DefWindowProc(h, msg, w, l);
        });
        previous_ = GetCapture();
        SetCapture(window_);
    }
    ~TDragTracker()
    {
        if (GetCapture() == window_) ReleaseCapture();
        DestroyWindow(window_);
        if (previous_ && IsWindow(previous_)) SetCapture(previous_);
    }
    TDragTracker(const TDragTracker&) = delete;
    TDragTracker& operator=(const TDragTracker&) = delete;
    bool Lost() const { return lost_; }

private:
    HWND window_ = nullptr;
    HWND previous_ = nullptr;
    bool lost_ = false;
};

// One drag: the target the mouse is over and the effect it last answered.
class TDragRun {
public:
    TDragRun(IDataObject* Data, IDropSource* Source, DWORD OkEffects)
        : data_(Data), source_(Source), ok_(OkEffects)
    {
    }

    // Asks the source, then moves the drag to the point. S_OK goes on;
    // anything else ends the drag with that answer and Effect.
    HRESULT Step(POINT Point, bool Escape, DWORD* Effect)
    {
        const DWORD keys = KeyStateNow();
        const HRESULT go = source_->QueryContinueDrag(Escape, keys);
        if (go == S_OK) {
            MoveTo(Point, keys);
            return S_OK;
        }
        *Effect = DROPEFFECT_NONE;
        if (go == DRAGDROP_S_DROP && Current() && effect_ != DROPEFFECT_NONE) {
            DWORD effect = effect_;
            IDropTarget* target = Current();
            window_ = nullptr;   // the drop ends its visit: no DragLeave after it
            if (target->Drop(data_, keys, Point, &effect) >= 0 && (effect & ok_) != DROPEFFECT_NONE) {
                *Effect = effect & ok_;
                return DRAGDROP_S_DROP;
            }
            return DRAGDROP_S_CANCEL;
        }
        Leave();
        return go == DRAGDROP_S_DROP ? DRAGDROP_S_CANCEL : go;
    }

    void Leave()
    {
        if (IDropTarget* target = Current()) target->DragLeave();
        window_ = nullptr;
        target_ = nullptr;
        effect_ = DROPEFFECT_NONE;
    }

private:
    // The target still registered for the window it was found for; a window
    // that went or revoked its target meanwhile hears no more of the drag.
    IDropTarget* Current() const
    {
        if (!window_) return nullptr;
        auto it = Targets().find(window_);
        return it != Targets().end() && it->second == target_ ? target_ : nullptr;
    }

    void MoveTo(POINT Point, DWORD Keys)
    {
        HWND window = WindowFromPoint(Point);
        while (window && !Targets().count(window)) window = GetAncestor(window, GA_PARENT);
        if (window == GetDesktopWindow()) window = nullptr;
        IDropTarget* target = window ? Targets()[window] : nullptr;
        DWORD effect = ok_;
        if (window != window_ || target != target_) {
            Leave();
            if (target && target->DragEnter(data_, Keys, Point, &effect) >= 0) {
                window_ = window;
                target_ = target;
            } else {
                effect = DROPEFFECT_NONE;
            }
        } else if (target) {
            if (target->DragOver(Keys, Point, &effect) < 0) effect = DROPEFFECT_NONE;
        }
        effect_ = window_ ? effect & ok_ : DROPEFFECT_NONE;
        if (source_->GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS)
            SetCursor(LoadCursor(nullptr, effect_ == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
    }

    IDataObject* data_;
    IDropSource* source_;
    DWORD ok_;
    HWND window_ = nullptr;
    IDropTarget* target_ = nullptr;
    DWORD effect_ = DROPEFFECT_NONE;
};

}  // namespace

HRESULT RegisterDragDrop(HWND Window, IDropTarget* Target)
{
    if (!IsWindow(Window)) return DRAGDROP_E_INVALIDHWND;
    if (!Target) return E_INVALIDARG;
    if (!Targets().emplace(Window, Target).second) return DRAGDROP_E_ALREADYREGISTERED;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND Window)
{
    return Targets().erase(Window) ? S_OK : DRAGDROP_E_NOTREGISTERED;
}

IDropTarget* DropTargetOfWindow(HWND Window)
{
    for (HWND w = Window; w && IsWindow(w); w = GetAncestor(w, GA_PARENT)) {
        auto it = Targets().find(w);
        if (it != Targets().end()) return it->second;
    }
    return nullptr;
}

HRESULT DoDragDrop(IDataObject* Data, IDropSource* Source, DWORD OkEffects, DWORD* Effect)
{
    if (!Data || !Source || !Effect) return E_INVALIDARG;
    *Effect = DROPEFFECT_NONE;
    // The drag starts where the mouse was for the message that began it,
    // whatever input has been queued since.
    const DWORD pos = GetMessagePos();
    POINT point{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    TModalLoopInfo info;
    info.Kind = "dragdrop";
    if (AnnounceModalLoop(info) != 0) return DRAGDROP_S_CANCEL;

    TDragTracker tracker;
    TDragRun run(Data, Source, OkEffects);
    auto cursor = guard::on_exit([] { SetCursor(LoadCursor(nullptr, IDC_ARROW)); });
    HRESULT answer = run.Step(point, false, Effect);
    while (answer == S_OK) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            run.Leave();
            PostQuitMessage(static_cast<int>(msg.wParam));   // for the loop outside
            return DRAGDROP_S_CANCEL;
        }
        bool escape = false;
        if (IsMouseMessage(msg.message)) {
            point = msg.pt;
        } else if (IsKeyMessage(msg.message)) {
            escape = msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(VK_ESCAPE);
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (!tracker.Lost()) continue;
            escape = true;   // another window took the mouse: the drag cannot go on
        }
        answer = run.Step(point, escape, Effect);
    }
    return answer;
}

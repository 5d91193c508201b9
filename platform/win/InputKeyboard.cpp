// The keyboard: raw key events to key messages, key translation into
// characters (a US layout unless the keyboard gave the characters), text input as code points, and drag detection.

#include "platform/rtl/SysUtils.h"
#include "platform/win/Hook.h"
#include "platform/win/InputInternal.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"

namespace winimpl {

namespace {

// Bit 0x80 of a key's byte means held, bit 0x01 means toggled; vk indexes the array unchecked, so
// it must lie in 0 to 255.
bool Down(const BYTE* keys, int vk) { return (keys[vk] & 0x80) != 0; }

void SetDown(BYTE* keys, int vk, bool down)
{
    // Only the change from up to down flips the toggle, so auto-repeat leaves it alone. Caps Lock
    // goes from 0x00 to 0x81 while held and 0x01 once released, and CharOfKey reads that last bit.
    bool was = Down(keys, vk);
    if (down) {
        keys[vk] |= 0x80;
        if (!was) keys[vk] ^= 1;   // toggled on every press
    } else {
        keys[vk] &= static_cast<BYTE>(~0x80);
    }
}

// The generic modifier follows its left-hand key, as a single keyboard has it.
void SetKey(BYTE* keys, int vk, bool down)
{
    SetDown(keys, vk, down);
    // CharOfKey, ConvertKeyEvent and MouseKeyFlags look only at the generic codes, so a side key
    // must update those as well.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetDown(keys, VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetDown(keys, VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU) SetDown(keys, VK_MENU, down);
}

// The character a key makes with the given key state; 0 for none.
char32_t CharOfKey(int vk, const BYTE* keys)
{
    bool shift = Down(keys, VK_SHIFT);
    bool ctrl = Down(keys, VK_CONTROL);
    bool alt = Down(keys, VK_MENU);
    bool caps = (keys[VK_CAPITAL] & 1) != 0;
    // Ctrl alone gives control codes: Ctrl+C is 'C' - 'A' + 1 = 3. Ctrl with Alt skips this block
    // and gets the ordinary characters below.
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(vk - 'A' + 1);
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        case VK_RETURN: return 10;
        case VK_BACK: return 127;
        case VK_SPACE: return ' ';
        default: return 0;
        }
    }
    // Shift and Caps Lock cancel out for letters, while digits and punctuation below heed Shift
    // alone.
    if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>((shift != caps) ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return shift ? static_cast<char32_t>(")!@#$%^&*("[vk - '0']) : static_cast<char32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char32_t>('0' + vk - VK_NUMPAD0);
    struct Pair { int vk; char plain, shifted; };
    static const Pair pairs[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 27, 27},       {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
        {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
    };
    for (const Pair& p : pairs)
        if (p.vk == vk) return static_cast<char32_t>(static_cast<unsigned char>(shift ? p.shifted : p.plain));
    return 0;
}

}  // namespace

// Runs when the event's turn comes in the queue, so SyncKeys, the focus and the active window are
// those of that moment, not of the time the key was pressed.
void ConvertKeyEvent(const TInputEvent& e)
{
    TInputState& s = InputState();
    if (e.kind == TInputEvent::Char) {
        if (s.Focus) PushReady(s.Focus, WM_CHAR, e.ch, 1, e);
        return;
    }
    if (e.kind == TInputEvent::ImeStart || e.kind == TInputEvent::ImeChar || e.kind == TInputEvent::ImeEnd) {
        if (!s.Focus || !IsWindowImeEnabled(s.Focus)) return;
        UINT msg = e.kind == TInputEvent::ImeStart ? WM_IME_STARTCOMPOSITION
                   : e.kind == TInputEvent::ImeChar ? WM_IME_CHAR
                                                    : WM_IME_ENDCOMPOSITION;
        PushReady(s.Focus, msg, e.kind == TInputEvent::ImeChar ? e.ch : 0, e.kind == TInputEvent::ImeChar ? 1 : 0, e);
        return;
    }
    if (e.kind == TInputEvent::KeyLost) {
        // In its place among the messages: the keys before it still saw it down.
        SetKey(s.SyncKeys, e.vk, false);
        return;
    }
    bool down = e.kind == TInputEvent::KeyDown;
    // Read before SetKey changes it; afterwards every press would look like a repeat.
    bool wasDown = Down(s.SyncKeys, e.vk);
    SetKey(s.SyncKeys, e.vk, down);
    bool alt = Down(s.SyncKeys, VK_MENU);
    bool ctrl = Down(s.SyncKeys, VK_CONTROL);
    HWND target = s.Focus;
    // alt already reflects this event: when VK_MENU is released it is false, so the last test is
    // what keeps that release a system key. Ctrl+Alt with a letter counts as ordinary input.
    bool sys = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU && !ctrl);
    if (!target) {
        // With no focus the active window hears keys as system keys.
        target = s.Active;
        sys = true;
    }
    if (!target) return;
    // The low word is a repeat count of 1, and the virtual key stands where the scan code goes:
    // Enter (13) gives 0x000D0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(e.vk & 0xFF) << 16);
    if (alt) lParam |= KF_ALTDOWN_BIT;
    if (down ? wasDown : true) lParam |= KF_REPEAT_BIT;
    if (!down) lParam |= KF_UP_BIT;
    // A hook that answers nonzero swallows the message and its text, yet SyncKeys has already
    // changed.
    if (HasHooks(WH_KEYBOARD) && CallHooks(WH_KEYBOARD, HC_ACTION, static_cast<WPARAM>(e.vk), lParam)) return;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PushReady(target, msg, static_cast<WPARAM>(e.vk), lParam, e);
    // Empty text is kept too: it tells TranslateMessage that the key makes no character, instead
    // of leaving it to the US layout.
    if (down && e.hasText) {
        // Key messages nobody translates would pile up; the oldest go first.
        constexpr size_t kKept = 64;
        if (s.KeyTexts.size() == kKept) s.KeyTexts.pop_front();
        s.KeyTexts.push_back(TKeyText{target, static_cast<WPARAM>(e.vk), e.time, e.text});
    }
}

}  // namespace winimpl

using namespace winimpl;

bool TranslateMessage(const MSG* msg)
{
    if (!msg) return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    auto& texts = InputState().KeyTexts;
    // Window, key and time must all match; equal entries are used oldest first, so presses within
    // one tick keep their order.
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it->hwnd != msg->hwnd || it->vk != msg->wParam || it->time != msg->time) continue;
        std::u32string text = std::move(it->text);
        texts.erase(it);
        for (char32_t c : text) PostMessage(msg->hwnd, charMsg, c, msg->lParam);
        return !text.empty();
    }
    char32_t c = CharOfKey(static_cast<int>(msg->wParam), InputState().SyncKeys);
    if (!c) return false;
    PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, msg->lParam);
    return true;
}

void Input::Type(const String& text)
{
    // No key events are made, so a window gets WM_CHAR with no WM_KEYDOWN before it.
    for (char32_t c : ToCodePoints(text)) Char(c);
}

bool DragDetect(HWND hwnd, POINT pt)
{
    if (!IsWindow(hwnd)) return false;
    // The + 1 allows for a RECT's right and bottom edges being exclusive: with SM_CXDRAG 4 and
    // pt.x 100, x from 96 to 104 is inside.
    RECT drag{pt.x - GetSystemMetrics(SM_CXDRAG), pt.y - GetSystemMetrics(SM_CYDRAG),
              pt.x + GetSystemMetrics(SM_CXDRAG) + 1, pt.y + GetSystemMetrics(SM_CYDRAG) + 1};
    SetCapture(hwnd);
    bool result = false;
    MSG m;
    for (;;) {
        // A handler run by DispatchMessage below may take the capture away, which ends the wait
        // with false.
        if (GetCapture() != hwnd) break;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            // Put back so that the outer message loop also ends, with the same exit code.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE && !InRect(drag, m.pt)) { result = true; break; }
        if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP) break;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        // Other mouse messages are dropped; the rest are dispatched so that painting and timers go
        // on during the wait.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return result;
}

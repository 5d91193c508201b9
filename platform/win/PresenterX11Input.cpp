// Keys, mouse buttons and the input method of the X11 presenter. The
// keyboard layout of the display decides which character a key makes; text
// the input method composes (Chinese, or accented letters from compose
// sequences) arrives committed, as a whole.

#include "platform/win/InputInternal.h"
#include "platform/win/PresenterX11Internal.h"
#include "platform/rtl/Utf8.h"

#include <X11/keysym.h>

#include <array>
#include <clocale>
#include <cstring>
#include <map>

namespace x11impl {

namespace {

// Virtual keys of the X key symbols that are not letters or digits.
int VirtualKeyOf(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
    if (sym >= XK_F1 && sym <= XK_F12) return VK_F1 + static_cast<int>(sym - XK_F1);
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(sym - XK_KP_0);
    static const std::map<KeySym, int> table = {
        {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},  {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},      {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
        {XK_End, VK_END},          {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},
        {XK_Up, VK_UP},            {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},
        {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},    {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},       {XK_Caps_Lock, VK_CAPITAL},
        {XK_Menu, VK_APPS},        {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
        {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
        {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},   {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},  {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},      {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
    };
    auto it = table.find(sym);
    return it == table.end() ? 0 : it->second;
}

// The characters and symbol of a key press, through the input context when
// there is one. Answers false for a press that makes neither.
bool LookUp(XKeyEvent& e, XIC ic, String* text, KeySym* sym)
{
    *sym = 0;
    text->clear();
    if (!ic) {
        // Without an input method the key map alone decides: its symbol's
        // code point, not the Latin-1 bytes of the plain lookup.
        char buf[32];
        XLookupString(&e, buf, sizeof buf, sym, nullptr);
        return true;
    }
    Status status = 0;
    std::string buf(64, '\0');
    int n = Xutf8LookupString(ic, &e, buf.data(), static_cast<int>(buf.size()), sym, &status);
    if (status == XBufferOverflow) {
        buf.assign(static_cast<size_t>(n) + 1, '\0');
        n = Xutf8LookupString(ic, &e, buf.data(), static_cast<int>(buf.size()), sym, &status);
    }
    if (status == XLookupNone) return false;
    if ((status == XLookupChars || status == XLookupBoth) && n > 0) text->assign(buf.data(), static_cast<size_t>(n));
    if (status == XLookupChars) *sym = 0;
    return true;
}

// The UTF-8 of a key symbol's character; empty for a symbol that is no character.
String TextOfKeySym(KeySym sym)
{
    char32_t c = 0;
    if (sym >= 0x20 && sym <= 0x7E) c = static_cast<char32_t>(sym);
    else if (sym >= 0xA0 && sym <= 0xFF) c = static_cast<char32_t>(sym);       // Latin-1 symbols are their code points
    else if (sym >= 0x1000100 && sym <= 0x110FFFF) c = static_cast<char32_t>(sym - 0x1000000);
    String out;
    if (c) rtl_utf8::Append(out, c);
    return out;
}

}  // namespace

namespace {
bool IsUtf8Locale(const char* name)
{
    return name && (std::strstr(name, "UTF-8") || std::strstr(name, "utf8") || std::strstr(name, "UTF8") ||
                    std::strstr(name, "utf-8"));
}
}  // namespace

// Opens the input method the user chose (XMODIFIERS), or the display's own
// one that composes accented letters. Input method servers serve the
// locales they were started for, so the user's own locale is asked first;
// texts come back in UTF-8 whatever the program's locale, so the locale is a
// UTF-8 one while the method opens.
void TX11Presenter::OpenInputMethod()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current ? current : "C";
    if (!IsUtf8Locale(saved.c_str()) && !IsUtf8Locale(std::setlocale(LC_CTYPE, "")))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    if (XSupportsLocale()) {
        XSetLocaleModifiers("");
        im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
        if (!im_) {
            // The chosen server is not running: the display's own method still composes.
            XSetLocaleModifiers("@im=none");
            im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!im_) return;
    XIMStyles* styles = nullptr;
    if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) || !styles) {
        XCloseIM(im_);
        im_ = nullptr;
        return;
    }
    // Over the spot (the method's window at the caret) when it offers it,
    // else wherever the method shows its own window.
    for (XIMStyle wanted : {XIMPreeditPosition | XIMStatusNothing, XIMPreeditNothing | XIMStatusNothing,
                            XIMPreeditNone | XIMStatusNone}) {
        for (unsigned short i = 0; i < styles->count_styles && !imStyle_; ++i)
            if (styles->supported_styles[i] == wanted) imStyle_ = wanted;
    }
    XFree(styles);
    if (!imStyle_) {
        XCloseIM(im_);
        im_ = nullptr;
    }
}

void TX11Presenter::CloseInputMethod()
{
    if (im_) XCloseIM(im_);
    im_ = nullptr;
}

void TX11Presenter::MakeInputContext(TShown& shown)
{
    if (!im_) return;
    if (imStyle_ & XIMPreeditPosition) {
        XPoint spot{0, 0};
        XVaNestedList attrs = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
        shown.Ic = XCreateIC(im_, XNInputStyle, imStyle_, XNClientWindow, shown.Win, XNFocusWindow, shown.Win,
                             XNPreeditAttributes, attrs, nullptr);
        XFree(attrs);
    } else {
        shown.Ic = XCreateIC(im_, XNInputStyle, imStyle_, XNClientWindow, shown.Win, XNFocusWindow, shown.Win,
                             nullptr);
    }
    if (!shown.Ic) return;
    // The method may need events of its own from the window.
    long mask = 0;
    XGetICValues(shown.Ic, XNFilterEvents, &mask, nullptr);
    XWindowAttributes wa;
    if (mask && XGetWindowAttributes(dpy_, shown.Win, &wa)) XSelectInput(dpy_, shown.Win, wa.your_event_mask | mask);
}

// The method's window follows the focused control: just below its top-left
// corner, where a one-line editor's text stands.
void TX11Presenter::PlaceInputMethod(HWND top, TShown& shown)
{
    if (!shown.Ic || !(imStyle_ & XIMPreeditPosition)) return;
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != top) return;
    RECT fr;
    GetWindowRect(focus, &fr);
    XPoint spot{static_cast<short>(fr.left - shown.Geometry.left),
                static_cast<short>(std::min<LONG>(fr.bottom, fr.top + 18) - shown.Geometry.top)};
    // Beneath the caret when the focused window shows one.
    POINT caret;
    if (GetCaretWindow() == focus && GetCaretPos(&caret)) {
        ClientToScreen(focus, &caret);
        spot.x = static_cast<short>(caret.x - shown.Geometry.left);
        spot.y = static_cast<short>(caret.y + winimpl::InputState().CaretSize.cy - shown.Geometry.top);
    }
    XVaNestedList attrs = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(shown.Ic, XNPreeditAttributes, attrs, nullptr);
    XFree(attrs);
}

void TX11Presenter::ServeInputMethod(TShown& shown, bool hasXFocus)
{
    bool serve = hasXFocus && IsWindowImeEnabled(GetFocus());
    if (!shown.Ic || serve == shown.IcFocused) return;
    shown.IcFocused = serve;
    if (serve) XSetICFocus(shown.Ic);
    else XUnsetICFocus(shown.Ic);
}

void TX11Presenter::KeyEvent(XKeyEvent& e, HWND top)
{
    auto it = top ? windows_.find(top) : windows_.end();
    XIC ic = it != windows_.end() && e.type == KeyPress && it->second.IcFocused ? it->second.Ic : nullptr;
    if (ic) PlaceInputMethod(top, it->second);
    String text;
    KeySym sym = 0;
    if (!LookUp(e, ic, &text, &sym)) return;
    if (e.type == KeyPress && e.keycode == 0) {
        // No key made it: the input method committed what it composed.
        if (!text.empty()) Input::ImeCommit(text);
        return;
    }
    if (!ic && e.type == KeyPress) text = (e.state & ControlMask) ? String() : TextOfKeySym(sym);
    // The key itself by its unshifted symbol (Shift+1 is still the 1 key);
    // its character as the layout makes it.
    KeySym plain = XLookupKeysym(&e, 0);
    int vk = VirtualKeyOf(plain);
    if (!vk) vk = VirtualKeyOf(sym);
    if (e.type == KeyRelease) {
        if (vk) Input::KeyUp(vk);
        return;
    }
    // Control characters come from the key and the modifiers, as for every program.
    bool control = text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F);
    if (vk) {
        if (control || text.empty()) Input::KeyDown(vk);
        else Input::KeyDown(vk, text);
    } else if (!text.empty() && !control) {
        Input::Type(text);
    }
}

// A modifier let go while the keyboard was elsewhere (the window manager
// grabs it for Alt+F4 and closes the window the Alt went to) would stay
// down for the program: every letter after it would be an Alt chord. When
// the keyboard comes back, the modifiers are as the keyboard has them,
// unless their release is still among the events waiting to be read: the
// keyboard's state is the one of now, and the keys typed before that
// release (Alt+O and the arrows typed ahead of a busy program's menu)
// still come with the modifier held.
void TX11Presenter::ForgetModifiersLetGoElsewhere()
{
    char keys[32];
    // The answer comes after every event the server sent before it: those
    // are all queued once it is here.
    XQueryKeymap(dpy_, keys);
    auto codeOf = [&](KeySym sym) { return XKeysymToKeycode(dpy_, sym); };
    auto held = [&](KeySym sym) {
        const KeyCode code = codeOf(sym);
        return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    };
    // The keys whose release is queued, read without taking any event.
    std::array<bool, 256> releasing{};
    auto note = [](Display*, XEvent* e, XPointer a) -> Bool {
        if (e->type == KeyRelease) (*reinterpret_cast<std::array<bool, 256>*>(a))[e->xkey.keycode & 0xFF] = true;
        return False;
    };
    XEvent unused;
    XCheckIfEvent(dpy_, &unused, note, reinterpret_cast<XPointer>(&releasing));
    auto letGoHere = [&](KeySym sym) {
        const KeyCode code = codeOf(sym);
        return code != 0 && releasing[code];
    };
    const struct {
        int vk;
        KeySym left, right;
    } modifiers[] = {{VK_SHIFT, XK_Shift_L, XK_Shift_R}, {VK_CONTROL, XK_Control_L, XK_Control_R},
                     {VK_MENU, XK_Alt_L, XK_Alt_R}};
    for (const auto& m : modifiers)
        if (GetAsyncKeyState(m.vk) < 0 && !held(m.left) && !held(m.right) && !letGoHere(m.left) && !letGoHere(m.right))
            Input::KeyLost(m.vk);
}

void TX11Presenter::ButtonEvent(const XButtonEvent& e)
{
    POINT p{e.x_root, e.y_root};
    bool down = e.type == ButtonPress;
    switch (e.button) {
    case 4:
    case 5:
        if (down) Input::Wheel(e.button == 4 ? WHEEL_DELTA : -WHEEL_DELTA, p);
        return;
    case 6:
    case 7:
        // The tilt of the wheel (or a sideways swipe) scrolls across.
        if (down) Input::HWheel(e.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA, p);
        return;
    default:
        break;
    }
    TInputButton b;
    switch (e.button) {
    case 1: b = TInputButton::Left; break;
    case 2: b = TInputButton::Middle; break;
    case 3: b = TInputButton::Right; break;
    case 8: b = TInputButton::X1; break;   // back
    case 9: b = TInputButton::X2; break;   // forward
    default: return;                       // buttons nobody has a meaning for
    }
    if (down) Input::MouseDown(b, p);
    else Input::MouseUp(b, p);
}

}  // namespace x11impl

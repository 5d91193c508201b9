// The display's CLIPBOARD selection. The presenter's hidden window owns what
// the program copies, so that the text stays available to other programs
// after the window it was copied from has gone; pasting asks the owner,
// whichever program that is, for UTF-8 text.

#include "platform/win/PresenterX11Internal.h"
#include "platform/rtl/Utf8.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace x11impl {

namespace {

// How long a paste waits for the program that owns the clipboard to answer.
constexpr int kOwnerAnswerMs = 3000;
// The most a paste takes from another program: text beyond this is no text a
// person pasted into a form, and refusing it keeps the program responsive.
constexpr size_t kMaxPasteBytes = 16u << 20;

// Text another program sent: its broken sequences become U+FFFD, so that
// every control can rely on the text being UTF-8.
String CleanUtf8(const std::string& bytes)
{
    String out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) rtl_utf8::Append(out, rtl_utf8::Next(bytes, i));
    return out;
}

String Latin1ToUtf8(const std::string& bytes)
{
    String out;
    for (unsigned char c : bytes) rtl_utf8::Append(out, c);
    return out;
}

// For programs that ask for STRING (ISO Latin-1) only: what Latin-1 lacks becomes '?'.
std::string Utf8ToLatin1(const String& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = rtl_utf8::Next(text, i);
        out += c < 0x100 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

bool TX11Presenter::SetClipboardText(const String& text)
{
    clipboard_ = text;
    Atom clipboard = AtomOf("CLIPBOARD");
    XSetSelectionOwner(dpy_, clipboard, hidden_, lastEventTime_);
    if (XGetSelectionOwner(dpy_, clipboard) != hidden_) clipboard_.reset();
    XFlush(dpy_);
    return true;
}

bool TX11Presenter::EmptyClipboard()
{
    clipboard_.reset();
    Atom clipboard = AtomOf("CLIPBOARD");
    if (XGetSelectionOwner(dpy_, clipboard) == hidden_) XSetSelectionOwner(dpy_, clipboard, 0, lastEventTime_);
    XFlush(dpy_);
    return true;
}

void TX11Presenter::SelectionLost(Atom selection)
{
    (selection == XA_PRIMARY ? primary_ : clipboard_).reset();
}

bool TX11Presenter::SetPrimaryText(const String& text)
{
    primary_ = text;
    XSetSelectionOwner(dpy_, XA_PRIMARY, hidden_, lastEventTime_);
    if (XGetSelectionOwner(dpy_, XA_PRIMARY) != hidden_) primary_.reset();
    XFlush(dpy_);
    return true;
}

std::optional<std::optional<String>> TX11Presenter::GetPrimaryText()
{
    if (XGetSelectionOwner(dpy_, XA_PRIMARY) == hidden_) return std::optional<String>(primary_);
    return ReadText(XA_PRIMARY);
}

std::optional<std::optional<String>> TX11Presenter::GetClipboardText()
{
    Atom clipboard = AtomOf("CLIPBOARD");
    ::Window owner = XGetSelectionOwner(dpy_, clipboard);
    if (owner == hidden_) return std::optional<String>(clipboard_);
    return ReadText(clipboard);
}

// The text another program holds on a selection, nothing when nobody holds it.
std::optional<String> TX11Presenter::ReadText(Atom selection)
{
    if (XGetSelectionOwner(dpy_, selection) == 0) return std::nullopt;
    // The best form first; an owner that refuses one may offer the next.
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"}) {
        bool answered = false;
        std::optional<std::string> text = ReadSelection(selection, AtomOf(target), AtomOf(target), 8, &answered);
        if (text) return target[0] == 'S' ? Latin1ToUtf8(*text) : CleanUtf8(*text);
        if (!answered) break;   // an owner that does not answer at all is asked no more
    }
    return std::nullopt;
}

// Asks the owner which forms it offers (a short answer) rather than for the
// text itself: commands enabled only with text on the clipboard ask often.
std::optional<bool> TX11Presenter::ClipboardHasText()
{
    Atom clipboard = AtomOf("CLIPBOARD");
    ::Window owner = XGetSelectionOwner(dpy_, clipboard);
    if (owner == hidden_) return clipboard_.has_value();
    if (owner == 0) return false;
    bool answered = false;
    std::optional<std::string> targets = ReadSelection(clipboard, AtomOf("TARGETS"), XA_ATOM, 32, &answered);
    if (!answered) return false;
    // An owner that keeps no list of its forms is asked for the text itself.
    if (!targets) return GetClipboardText().value_or(std::nullopt).has_value();
    // Items of 32 bits come as longs.
    const auto* offered = reinterpret_cast<const unsigned long*>(targets->data());
    for (size_t i = 0; i < targets->size() / sizeof(unsigned long); ++i)
        for (const char* text : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"})
            if (offered[i] == AtomOf(text)) return true;
    return false;
}

bool TX11Presenter::WaitForWindowEvent(::Window win, int type, XEvent* out, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        XFlush(dpy_);
        if (XCheckTypedWindowEvent(dpy_, win, type, out)) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
        // Reading the connection queues the events; the check above takes ours.
        XEventsQueued(dpy_, QueuedAfterReading);
    }
}

// Asks the owner for the clipboard in one form, whose items have the given
// type and size in bits. answered tells whether the owner answered at all; nothing
// comes back when it refused the form, sent items of another size or more
// than a paste may take.
std::optional<std::string> TX11Presenter::ReadSelection(Atom selection, Atom target, Atom itemType, int itemBits,
                                                        bool* answered)
{
    *answered = false;
    Atom prop = AtomOf("LORVANE_CLIPBOARD");
    XDeleteProperty(dpy_, hidden_, prop);
    XConvertSelection(dpy_, selection, target, prop, hidden_, lastEventTime_);
    XEvent e;
    for (;;) {
        if (!WaitForWindowEvent(hidden_, SelectionNotify, &e, kOwnerAnswerMs)) return std::nullopt;
        if (e.xselection.selection == selection) break;
    }
    *answered = true;
    if (e.xselection.property == 0) return std::nullopt;
    Atom incr = AtomOf("INCR");
    std::string bytes;
    bool incremental = false;
    // Reads the property whole and deletes it, which tells an owner sending
    // in parts to send the next one. Answers false for a damaged or too large answer.
    auto take = [&](bool* empty) {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, hidden_, prop, 0, static_cast<long>(kMaxPasteBytes / 4 + 1), True,
                               AnyPropertyType, &type, &format, &n, &after, &data) != Success)
            return false;
        bool ok = after == 0;
        if (type == incr && !incremental) {
            incremental = true;
            *empty = false;
        } else if (ok) {
            size_t size = format == 8 ? n : format == 16 ? n * sizeof(short) : n * sizeof(long);
            *empty = size == 0;
            // Bytes of another form than the one asked for are not what was asked for.
            ok = format == itemBits && type == itemType && bytes.size() + size <= kMaxPasteBytes;
            if (ok) bytes.append(reinterpret_cast<const char*>(data), size);
        }
        if (data) XFree(data);
        return ok;
    };
    bool empty = false;
    if (!take(&empty)) return std::nullopt;
    if (!incremental) return bytes;
    // In parts: each new value of the property is the next part; an empty one ends.
    for (;;) {
        XEvent p;
        if (!WaitForWindowEvent(hidden_, PropertyNotify, &p, kOwnerAnswerMs)) return std::nullopt;
        if (p.xproperty.atom != prop || p.xproperty.state != PropertyNewValue) continue;
        if (!take(&empty)) {
            XDeleteProperty(dpy_, hidden_, prop);
            return std::nullopt;
        }
        if (empty) return bytes;
    }
}

void TX11Presenter::AnswerSelectionRequest(const XSelectionRequestEvent& r)
{
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = r.display;
    answer.requestor = r.requestor;
    answer.selection = r.selection;
    answer.target = r.target;
    answer.time = r.time;
    // Clients of the old conventions name no property: the target serves as one.
    Atom prop = r.property ? r.property : r.target;
    Atom utf8 = AtomOf("UTF8_STRING"), plain = AtomOf("text/plain;charset=utf-8"), targets = AtomOf("TARGETS");
    answer.property = 0;   // refused unless answered below
    const std::optional<String>& held = r.selection == XA_PRIMARY ? primary_ : clipboard_;
    if (r.owner == hidden_ && (r.selection == AtomOf("CLIPBOARD") || r.selection == XA_PRIMARY) && held) {
        const std::string text = r.target == XA_STRING ? Utf8ToLatin1(*held) : *held;
        if (r.target == targets) {
            Atom offered[] = {targets, utf8, plain, XA_STRING};
            XChangeProperty(dpy_, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 4);
            answer.property = prop;
        } else if ((r.target == utf8 || r.target == plain || r.target == XA_STRING) &&
                   text.size() < static_cast<size_t>(XExtendedMaxRequestSize(dpy_) > 0
                                                         ? XExtendedMaxRequestSize(dpy_)
                                                         : XMaxRequestSize(dpy_)) * 4 - 64) {
            // Text too large for one request is refused rather than cut short.
            XChangeProperty(dpy_, r.requestor, prop, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            answer.property = prop;
        }
    }
    XSendEvent(dpy_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
    XFlush(dpy_);
}

}  // namespace x11impl

// The edit control as a rich edit in plain-text mode.
#include "platform/controls/RichEdit.h"

#include <algorithm>

#include "platform/controls/Messages.h"
#include "platform/rtl/ResultCodes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/SysColors.h"

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::SetSelectionBar(bool Value)
{
    if (FSelectionBar == Value) return;
    FSelectionBar = Value;
    // Recomputes the margins with or without the bar's width; a rectangle set by EM_SETRECT is
    // dropped by this.
    SetFormatRect(nullptr);
}

// The client area inside the edit's own border and the margins it had
// before any formatting rectangle was set, past the selection bar.
RECT TCustomRichEdit::DefaultFormatRect()
{
    // Read once, before SetFormatRect first overwrites the margins. Reading them again later would
    // count the selection bar and earlier rectangles as the edit's own margins.
    if (!FOwnMargins) FOwnMargins = static_cast<DWORD>(Perform(EM_GETMARGINS, 0, 0));
    const int inset = BorderInset();
    RECT r = GetClientRect();
    r.left += inset + LOWORD(*FOwnMargins) + (FSelectionBar ? kSelectionBarWidth : 0);
    r.right -= inset + HIWORD(*FOwnMargins);
    return r;
}

// The text keeps between the rectangle's left and right edges: what lies
// outside them becomes the edit's margins.
void TCustomRichEdit::SetFormatRect(const RECT* Rect)
{
    const RECT r = Rect ? *Rect : DefaultFormatRect();
    if (Rect) FFormatRect = *Rect;
    else FFormatRect.reset();
    const RECT client = GetClientRect();
    const int inset = BorderInset();
    // Margins are measured from inside the border and do not go below zero. With an inset of 2 and
    // a client width of 200, a rectangle from 12 to 190 gives margins of 10 and 8. Its top and
    // bottom are stored but do not affect the layout here.
    const int left = std::max<int>(0, r.left - client.left - inset),
              right = std::max<int>(0, client.right - inset - r.right);
    Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
            MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
    Invalidate();
}

// Tells the parent of a selection that differs from the last one heard, if the event mask asks for
// it. FNotifying stops a second notice when the parent's handler sends this control messages that
// pass through Dispatch again.
void TCustomRichEdit::NotifySelection()
{
    if (FNotifying || !(FEventMask & ENM_SELCHANGE) || !HandleAllocated() || !GetParent() ||
        GetComponentState().Contains(csDestroying))
        return;
    CHARRANGE now;
    now.cpMin = GetSelStart();
    now.cpMax = GetSelStart() + GetSelLength();
    if (now.cpMin == FHeardSelection.cpMin && now.cpMax == FHeardSelection.cpMax) return;
    // Recorded before the parent is told, so the same range is not reported twice.
    FHeardSelection = now;
    SELCHANGE change;
    change.nmhdr.hwndFrom = GetHandle();
    change.nmhdr.idFrom = static_cast<uintptr_t>(GetWindowLong(GetHandle(), GWL_ID));
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg = now;
    change.seltyp = now.cpMax > now.cpMin ? SEL_TEXT : SEL_EMPTY;
    FNotifying = true;
    auto done = guard::on_exit([this] { FNotifying = false; });
    GetParent()->Perform(WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

void TCustomRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const RECT text = FFormatRect ? *FFormatRect : DefaultFormatRect();
    if (!FSelectionBar || Button != mbLeft || X >= text.left) {
        TCustomEdit::MouseDown(Button, Shift, X, Y);
        return;
    }
    // A click in the selection bar selects the line beside it.
    if (CanFocus() && !Focused()) SetFocus();
    // The point is packed into lParam as the plain edit control takes it, and the high word of the
    // answer is the line. Using the text's left edge for x keeps the point off the bar.
    const LRESULT at = Perform(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(text.left), static_cast<WORD>(Y)));
    const int line = HIWORD(at);
    const LRESULT start = Perform(EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    LRESULT end = Perform(EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0);
    if (end < 0) end = Perform(EM_GETTEXTLENGTHEX, 0, 0);
    else end -= 1;   // the line break stays outside the line
    CHARRANGE r;
    r.cpMin = static_cast<LONG>(start);
    r.cpMax = static_cast<LONG>(std::max(start, end));
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    // TCustomEdit's handler is passed over here, leaving the line selection as it was just set.
    TControl::MouseDown(Button, Shift, X, Y);
}

// Messages answered with a return do not reach the edit beneath. The others go on to TCustomEdit,
// and the selection is compared afterwards, since any of them may have moved it.
void TCustomRichEdit::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case EM_SETEVENTMASK:
        M.Result = static_cast<LRESULT>(FEventMask);
        FEventMask = static_cast<DWORD>(M.LParam);
        // The present selection becomes the baseline, so setting a mask does not itself cause a
        // notice.
        FHeardSelection.cpMin = GetSelStart();
        FHeardSelection.cpMax = GetSelStart() + GetSelLength();
        return;
    case EM_GETEVENTMASK: M.Result = static_cast<LRESULT>(FEventMask); return;
    case EM_SETBKGNDCOLOR:
        // The answer is the previous colour, so it is taken before the new one is stored.
        M.Result = static_cast<LRESULT>(ColorToRGB(FBackground.value_or(clWindow)));
        // A non-zero wParam: the system's window colour, following its changes.
        FBackground = M.WParam ? clWindow : static_cast<TColor>(M.LParam & 0xFFFFFF);
        Invalidate();
        return;
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMAT*>(M.LParam);
        if (!format) return;
        // Only the colour is used, and it applies to the whole text; other attributes are accepted
        // without effect.
        if (format->dwMask & CFM_COLOR) {
            if (format->dwEffects & CFE_AUTOCOLOR) FTextColor = clWindowText;
            else FTextColor = static_cast<TColor>(format->crTextColor & 0xFFFFFF);
        }
        M.Result = 1;
        Invalidate();
        return;
    }
    case EM_GETCHARFORMAT:
        if (auto* format = reinterpret_cast<CHARFORMAT*>(M.LParam)) {
            format->dwMask = CFM_COLOR;
            // Until a colour is set, the font's own is reported.
            const TColor text = FTextColor.value_or(GetFont()->GetColor());
            format->dwEffects = text == clWindowText ? CFE_AUTOCOLOR : 0;
            format->crTextColor = ColorToRGB(text);
            M.Result = static_cast<LRESULT>(CFM_COLOR);
        }
        return;
    // Zero means success for this message, so plain text is accepted and a request for rich text
    // is refused.
    case EM_SETTEXTMODE: M.Result = (M.WParam & TM_RICHTEXT) ? 1 : 0; return;
    case EM_SETRECT:
    case EM_SETRECTNP: SetFormatRect(reinterpret_cast<const RECT*>(M.LParam)); return;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(M.LParam)) *r = FFormatRect ? *FFormatRect : DefaultFormatRect();
        return;
    case EM_SETOLECALLBACK:
        FOleCallback = reinterpret_cast<IRichEditOleCallback*>(M.LParam);
        M.Result = 1;
        return;
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(static_cast<char32_t>(M.WParam));
        return;
    case CM_EDITPAINTCOLORS:
        if (auto* colors = reinterpret_cast<TEditPaintColors*>(M.LParam)) {
            if (FBackground) colors->Background = *FBackground;
            // A disabled edit keeps the text colour it was given, even if one was set here.
            if (FTextColor && colors->Enabled) colors->Text = *FTextColor;
        }
        return;
    case WM_PASTE:
        if (FOleCallback) {
            UINT format = CF_TEXT;
            const HRESULT answer = FOleCallback->QueryAcceptData(nullptr, &format, RECO_PASTE, TRUE, nullptr);
            // A failure code from the callback cancels the paste, but E_NOTIMPL counts as no
            // opinion and the edit pastes as usual.
            if (answer < 0 && answer != E_NOTIMPL) return;
        }
        break;
    default: break;
    }
    TCustomEdit::Dispatch(M);
    // Made anew at its new size, the formatting rectangle is the default again.
    if (M.Msg == WM_SIZE && FFormatRect) SetFormatRect(nullptr);
    NotifySelection();
}

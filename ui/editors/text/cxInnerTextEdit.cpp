// The window edit inside a text editor: keys, mouse and clipboard go to the
// editor first; a key the editor consumed is not acted on again; the
// selection stays put while a character typed through the input method is
// still on its way.

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/editors/text/cxTextEdit.h"

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    ControlStyle += csDoubleClicks;
    SetParentColor(true);
    SetParentFont(false);
    // The editor paints the background and the border around its inner edit.
    BorderStyle = bsNone;
    // The base setter is called directly, which skips the look at the owner's active properties
    // that SetAlignment takes.
    TCustomEdit::SetAlignment(taLeftJustify);
    ApplyPasswordChar();
    // Cleared last, because SetBounds ignores requests as long as this is set.
    FConstructing = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

// Answers null when the owner is no text editor, so callers test the result before using it.
TcxCustomTextEdit* TcxCustomInnerTextEdit::Owner() const
{
    return dynamic_cast<TcxCustomTextEdit*>(const_cast<TcxCustomInnerTextEdit*>(this)->GetOwner());
}

TcxContainer* TcxCustomInnerTextEdit::GetControlContainer()
{
    return dynamic_cast<TcxContainer*>(GetOwner());
}

void TcxCustomInnerTextEdit::SetMargins()
{
    // Left margin 0, right margin 1 pixel. They belong to the window, so CreateWnd sets them again
    // for each new one.
    if (HandleAllocated()) SendMessage(GetHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
}

void TcxCustomInnerTextEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    SetMargins();
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    Params.Style |= ES_AUTOHSCROLL;
    // The base fills Params first; border bits cleared before that could come back.
    Params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TcxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FConstructing || FBoundsLockCount > 0) return;
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxCustomInnerTextEdit::LockBounds(bool Lock)
{
    // Locks are counted: after two locks, two unlocks are needed before SetBounds acts again.
    // Bounds asked for meanwhile are dropped, not replayed, and a surplus unlock does nothing.
    if (Lock)
        ++FBoundsLockCount;
    else if (FBoundsLockCount > 0)
        --FBoundsLockCount;
}

void TcxCustomInnerTextEdit::SafelySetFocus()
{
    const bool Saved = AutoSelect;
    // With AutoSelect on, taking the focus would select the whole text. The guard puts the setting
    // back even if SetFocus throws.
    AutoSelect = false;
    auto Restore = guard::on_exit([&] { AutoSelect = Saved; });
    if (CanFocus()) SetFocus();
}

void TcxCustomInnerTextEdit::SetEditValue(const Variant& Value)
{
    TCustomEdit::SetText(VarToStr(Value));
}

// ---- settings ---------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::ApplyPasswordChar()
{
    // Outside eemPassword the character is 0, which shows plain text. In eemPassword a setting of
    // '#' gives '#', and a setting of 0 falls back to '*'.
    TCustomEdit::SetPasswordChar(FEchoMode == eemPassword ? (FPasswordCharSetting ? FPasswordCharSetting : U'*') : 0);
}

void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value)
{
    FEchoMode = Value;
    ApplyPasswordChar();
}

void TcxCustomInnerTextEdit::SetPasswordChar(char32_t Value)
{
    FPasswordCharSetting = Value;
    // In other modes the character is only kept; SetEchoMode applies it once the mode becomes
    // eemPassword.
    if (FEchoMode == eemPassword) ApplyPasswordChar();
}

void TcxCustomInnerTextEdit::SetAlignment(TAlignment Value)
{
    // The alignment asked for is not kept when it is overridden, so it has to be set again once
    // the option no longer applies.
    if (TcxCustomTextEdit* Edit = Owner(); Edit && Edit->GetActiveProperties()->GetUseLeftAlignmentOnEditing())
        Value = taLeftJustify;
    TCustomEdit::SetAlignment(Value);
}

// ---- the selection ------------------------------------------------------------------------------

int TcxCustomInnerTextEdit::GetSelStart()
{
    // While an input method character is pending, callers see the remembered selection, not the
    // window's, which may be moving under it.
    return FPendingImeChars <= 0 ? TCustomEdit::GetSelStart() : FImeSelStart;
}

int TcxCustomInnerTextEdit::GetSelLength()
{
    return FPendingImeChars <= 0 ? TCustomEdit::GetSelLength() : FImeSelLength;
}

void TcxCustomInnerTextEdit::SetSelStart(int Value)
{
    if (FPendingImeChars <= 0) {
        TCustomEdit::SetSelStart(Value);
        return;
    }
    FImeSelStart = Value;
    // A new start collapses the remembered selection, so set the start before the length: start 3
    // then length 2 gives 3 and 2, the other way round gives 3 and 0.
    FImeSelLength = 0;
}

void TcxCustomInnerTextEdit::SetSelLength(int Value)
{
    if (FPendingImeChars <= 0)
        TCustomEdit::SetSelLength(Value);
    else
        FImeSelLength = Value;
}

void TcxCustomInnerTextEdit::SelectAll()
{
    if (HandleAllocated()) TCustomEdit::SelectAll();
}

// ---- keys ---------------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    FKeyHandled = false;
    if (TcxCustomTextEdit* Edit = Owner()) {
        // Key is read when the block ends, so the outcome is recorded even if the editor's handler
        // throws. Zero means consumed.
        auto Mark = guard::on_exit([&] { FKeyHandled = Key == 0; });
        Edit->KeyDown(Key, Shift);
    }
    if (Key == 0) return;
    // The clipboard keys come back as their messages, so that the editor
    // decides whether the change may be made.
    UINT Clip = 0;
    // Ctrl and Shift must not be down together: Ctrl+V pastes, while Ctrl+Shift+V sets no message
    // and goes on to the base.
    const bool Ctrl = Shift.Contains(ssCtrl), ShiftKey = Shift.Contains(ssShift);
    if (Ctrl && !ShiftKey && (Key == 'X')) Clip = WM_CUT;
    if (Ctrl && !ShiftKey && (Key == 'V')) Clip = WM_PASTE;
    if (Ctrl && !ShiftKey && (Key == 'C' || Key == VK_INSERT)) Clip = WM_COPY;
    if (ShiftKey && !Ctrl && Key == VK_DELETE) Clip = WM_CUT;
    if (ShiftKey && !Ctrl && Key == VK_INSERT) Clip = WM_PASTE;
    if (Clip) {
        Perform(Clip, 0, 0);
        // FKeyHandled was settled above and stays false, so WMKeyDown still reports a caret that
        // the cut or paste moved.
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomInnerTextEdit::KeyPress(char32_t& Key)
{
    FKeyHandled = false;
    // WMGetDlgCode asks for Tab, so it arrives here as a character too and must not reach the
    // text.
    if (Key == '\t') Key = 0;
    TcxCustomTextEdit* Edit = Owner();
    if (Edit && Key != 0) {
        // A throw skips the assignment further down, so the guard marks the key as handled
        // instead.
        auto Mark = guard::on_failure([&] { FKeyHandled = true; });
        Edit->KeyPress(Key);
    }
    // Enter and Escape (27) stop here in place or when they have just closed the popup; Enter also
    // stops when BeepOnEnter is off. Otherwise the window edit gets them.
    if (Edit && (Key == '\r' || Key == 27) &&
        (Edit->InPlaceMode() || Edit->IsPopupClosedByKey() || (Key == '\r' && !Edit->BeepOnEnter))) {
        Key = 0;
        // The mark counts for one key only, so the next Enter or Escape is judged afresh.
        Edit->SetPopupClosedByKey(false);
    }
    FKeyHandled = Key == 0;
    if (Key != 0) TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(WORD& Key, TShiftState Shift)
{
    FKeyHandled = false;
    if (Key == VK_TAB) Key = 0;
    if (TcxCustomTextEdit* Edit = Owner(); Edit && Key != 0) {
        auto Mark = guard::on_exit([&] { FKeyHandled = Key == 0; });
        Edit->KeyUp(Key, Shift);
    }
    FKeyHandled = Key == 0;
    if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::RememberState(TPrevState& State)
{
    State.Text = TCustomEdit::GetText();
    State.SelStart = GetSelStart();
    State.SelLength = GetSelLength();
}

bool TcxCustomInnerTextEdit::InnerEditStateChanged(const TPrevState& State)
{
    // A key may have cost the edit its window. That counts as a change, so WMKeyDown does not
    // offer the key on.
    if (!HandleAllocated()) return true;
    if (GetSelStart() != State.SelStart || GetSelLength() != State.SelLength) return true;
    // AnsiSameText ignores case, so a change of case alone shows only through the selection
    // compared above.
    return !AnsiSameText(State.Text, TCustomEdit::GetText());
}

namespace {

// A key the window edit acted on itself may have moved the caret: the editor
// hears of it as of a selection set by message.
void TellSelectionMoved(TcxCustomInnerTextEdit* Edit, int SelStart, int SelLength)
{
    const TNotifyEvent Tell = Edit->GetOnSelChange();
    if (Tell && (Edit->GetSelStart() != SelStart || Edit->GetSelLength() != SelLength)) Tell(Edit);
}

}  // namespace

void TcxCustomInnerTextEdit::WMKeyDown(TMessage& Message)
{
    TcxCustomTextEdit* Edit = Owner();
    if (Edit && Edit->HasPopupWindow()) {
        const WORD Key = static_cast<WORD>(Message.WParam);
        IcxTextEditLookupData* Lookup = Edit->GetILookupData();
        TWinControl* Target = Lookup ? Lookup->GetActiveControl() : nullptr;
        // While the popup is open, its active control gets the popup keys and the edit's own
        // handling is skipped entirely.
        if (Target && Target->HandleAllocated() &&
            Edit->ActiveProperties()->IsPopupKey(Key, GetCurrentShiftState())) {
            SendMessage(Target->GetHandle(), WM_KEYDOWN, Message.WParam, Message.LParam);
            return;
        }
    }
    TPrevState State;
    RememberState(State);
    // Reset first, since KeyDown, reached through the base handler, is what sets it.
    FKeyHandled = false;
    TCustomEdit::WMKeyDown(Message);
    if (!FKeyHandled) TellSelectionMoved(this, State.SelStart, State.SelLength);
    if (!Edit || FKeyHandled || InnerEditStateChanged(State)) return;
    // The window edit did nothing with the key: its container may move on it.
    WORD Key = static_cast<WORD>(Message.WParam);
    Edit->DoAfterKeyDown(Key, GetCurrentShiftState());
    // Whatever DoAfterKeyDown left in Key is passed back to whoever sent the message.
    Message.WParam = Key;
}

void TcxCustomInnerTextEdit::WMChar(TMessage& Message)
{
    TPrevState State;
    RememberState(State);
    FKeyHandled = false;
    TCustomEdit::WMChar(Message);
    if (!FKeyHandled) TellSelectionMoved(this, State.SelStart, State.SelLength);
    TcxCustomTextEdit* Edit = Owner();
    // The count drops from 1 to 0 even without an editor. From then on the getters read the window
    // again, so the remembered selection is written to it through the base setters, start before
    // length, and only while the editor has a find selection.
    if (FPendingImeChars > 0 && --FPendingImeChars == 0 && Edit && Edit->GetFindSelection()) {
        TCustomEdit::SetSelStart(FImeSelStart);
        TCustomEdit::SetSelLength(FImeSelLength);
    }
    if (!Edit) return;
    Edit->SetLocatingLookup(false);
    if (!FKeyHandled && InnerEditStateChanged(State)) Edit->SetFindSelection(false);
}

void TcxCustomInnerTextEdit::WMGetDlgCode(TMessage& Message)
{
    TCustomEdit::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTCHARS;
    // Ctrl+Tab is left to the form; a plain Tab comes to the edit.
    if (!GetCurrentShiftState().Contains(ssCtrl)) Message.Result |= DLGC_WANTTAB;
    if (TcxCustomTextEdit* Edit = Owner(); Edit && (Edit->InPlaceMode() || Edit->HasPopupWindow()))
        Message.Result |= DLGC_WANTALLKEYS;
}

// ---- mouse ---------------------------------------------------------------------------------------

void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomEdit::MouseDown(Button, Shift, X, Y);
    TcxCustomTextEdit* Edit = Owner();
    if (!Edit) return;
    // Set only while the editor's MouseDown runs, so that it can tell a press passed on from the
    // inner edit from one of its own.
    Edit->SetInnerMouseDown(true);
    auto Clear = guard::on_exit([Edit] { Edit->SetInnerMouseDown(false); });
    // Shifted into the editor's coordinates: with the inner edit at left 3, an X of 10 becomes 13.
    Edit->MouseDown(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomEdit::MouseMove(Shift, X, Y);
    if (TcxCustomTextEdit* Edit = Owner()) Edit->MouseMove(Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomEdit::MouseUp(Button, Shift, X, Y);
    if (TcxCustomTextEdit* Edit = Owner()) Edit->MouseUp(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerTextEdit::Click()
{
    TCustomEdit::Click();
    if (TcxCustomTextEdit* Edit = Owner()) Edit->Click();
}

void TcxCustomInnerTextEdit::DblClick()
{
    TCustomEdit::DblClick();
    if (TcxCustomTextEdit* Edit = Owner()) Edit->DblClick();
}

// ---- messages ------------------------------------------------------------------------------------

template <typename F>
void TcxCustomInnerTextEdit::AsUser(F Fire)
{
    // Without an editor Fire is not run at all, so Dispatch leaves such messages to the base
    // before getting here.
    if (TcxCustomTextEdit* Edit = Owner()) Edit->AsUserAction(Fire);
}

void TcxCustomInnerTextEdit::Dispatch(TMessage& Message)
{
    TcxCustomTextEdit* Edit = Owner();
    switch (Message.Msg) {
    case WM_IME_CHAR:
        // One code point arrives, followed by its WM_CHAR: the selection is
        // only remembered until that character has been handled.
        FImeLastChar = 0;
        FPendingImeChars = 1;
        // The base getters are needed: with the count already at 1, the edit's own would answer
        // the old remembered values.
        FImeSelStart = TCustomEdit::GetSelStart();
        FImeSelLength = TCustomEdit::GetSelLength();
        TCustomEdit::Dispatch(Message);
        return;
    case WM_CUT:
        if (!Edit) break;
        AsUser([&] {
            // Cutting from a read-only edit still copies; pasting and clearing there do nothing.
            if (GetReadOnly())
                Edit->CopyToClipboard();
            else
                Edit->CutToClipboard();
        });
        return;
    case WM_COPY:
        if (!Edit) break;
        Edit->CopyToClipboard();
        return;
    case WM_PASTE:
        if (!Edit) break;
        if (!GetReadOnly()) AsUser([&] { Edit->PasteFromClipboard(); });
        return;
    case WM_CLEAR:
        if (!Edit) break;
        if (!GetReadOnly()) AsUser([&] { Edit->ClearSelection(); });
        return;
    case EM_SETSEL:
        TCustomEdit::Dispatch(Message);
        // Told after the base has acted, so the handler reads the new selection.
        if (FOnSelChange) FOnSelChange(this);
        return;
    case WM_SETFOCUS: {
        TCustomEdit::Dispatch(Message);
        const HWND From = reinterpret_cast<HWND>(Message.WParam);
        // WParam holds the window that lost the focus. When that is the editor itself, the focus
        // only moved inward and there is no change to tell. HandleAllocated is asked first so that
        // GetHandle does not create a window.
        if (Edit && !Edit->IsDestroying() && (!Edit->HandleAllocated() || From != Edit->GetHandle()))
            Edit->FocusChanged();
        return;
    }
    case WM_KILLFOCUS:
        TCustomEdit::Dispatch(Message);
        if (Edit && !Edit->IsDestroying()) Edit->FocusChanged();
        return;
    case WM_ERASEBKGND:
        // A nonzero result says the background is done, which leaves it to the editor's painting.
        Message.Result = 1;
        return;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
}

/*
 * A list box that lives inside a container control and shows its own scroll bars in place of the
 * system's. Mouse, key, drag and focus events are passed to the container, with positions shifted
 * into its coordinates, and the container can often consume them first. Messages enter through
 * WndProc, which lets the list act and then has UpdateOwnScrollBars copy the native bars' place
 * and range onto the two TcxScrollBar controls. Scrolling one of those goes the other way, through
 * ScrollNatively or SetTopIndex. Container may be null, and the code then mostly falls back to the
 * plain list box.
 */
#include "ui/foundation/cxCustomInnerListBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    // The static initializer runs once for the program, so the field is published with the first
    // list box and not again for later ones.
    static const bool published = (PublishField<TcxCustomInnerListBox>(
                                       "AutoCompleteDelay", &TcxCustomInnerListBox::AutoCompleteDelay, 500),
                                   true);
    (void)published;
    FCxCanvas = std::make_unique<TcxCanvas>(GetCanvas());
    FHScrollBar = new TcxScrollBar(this);
    FVScrollBar = new TcxScrollBar(this);
    FVScrollBar->SetKind(sbVertical);
    // The bars start hidden and without a parent; PlaceOwnScrollBar gives them one when the native
    // bar is first seen. The free notification lets Notification clear the pointer if a bar is
    // destroyed on its own.
    for (TcxScrollBar* Bar : {FHScrollBar, FVScrollBar}) {
        Bar->SmallChange = 1;
        Bar->SetVisible(false);
        Bar->FreeNotification(this);
    }
    FHScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { HScrollBarScroll(S, C, P); };
    FVScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { VScrollBarScroll(S, C, P); };
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel* L, TcxLookAndFeelValues V) { LookAndFeelChanged(L, V); };
    ControlStyle -= csOpaque;
    ControlStyle += csDoubleClicks;
    SetParentColor(false);
    SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox()
{
    for (TcxScrollBar** Bar : {&FHScrollBar, &FVScrollBar})
        if (*Bar && !(*Bar)->GetParent()) {
            TcxScrollBar* B = *Bar;
            *Bar = nullptr;
            delete B;
        }
    FLookAndFeel.reset();
    FCxCanvas.reset();
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FHScrollBar) FHScrollBar = nullptr;
    if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues)
{
    if (HandleAllocated()) Invalidate();
}

// ---- forwarding to the container --------------------------------------------------------------

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseDown(Button, Shift, X, Y);
    if (!Container) return;
    Container->SetInnerMouseDown(true);
    // The flag must drop again even if the container's handler throws. Container is tested once
    // more because the handler may have detached it.
    auto Done = guard::on_exit([this] {
        if (Container) Container->SetInnerMouseDown(false);
    });
    // The list's position within the container is added to the point: with the list at (2, 2), a
    // press at (10, 5) is reported as (12, 7).
    Container->MouseDown(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseMove(Shift, X, Y);
    if (Container) Container->MouseMove(Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (Container) Container->MouseUp(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerListBox::Click()
{
    TCustomListBox::Click();
    // Selecting an item can scroll the list, so the vertical bar is brought in line with the top
    // item before the container hears of the click.
    if (FVScrollBar) FVScrollBar->SetPosition(GetTopIndex());
    if (Container) Container->Click();
}

void TcxCustomInnerListBox::DblClick()
{
    TCustomListBox::DblClick();
    if (Container) Container->DblClick();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // The container has first claim on the wheel; the list scrolls only when the container
    // declines.
    if (Container && Container->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    return TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // The container alone decides on acceptance. Without one, Accept keeps the value it came with.
    if (Container) Container->DragOver(Source, X + GetLeft(), Y + GetTop(), State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, int X, int Y)
{
    if (Container) Container->DragDrop(Source, X + GetLeft(), Y + GetTop());
}

TPopupMenu* TcxCustomInnerListBox::GetPopupMenuForContext()
{
    if (Container) return Container->GetPopupMenuForContext();
    return TCustomListBox::GetPopupMenuForContext();
}

void TcxCustomInnerListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    // The container sees the key first and can swallow it by setting Key to 0, which keeps it from
    // the list.
    if (Container) Container->KeyDown(Key, Shift);
    if (Key != 0) TCustomListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyUp(WORD& Key, TShiftState Shift)
{
    if (Key == VK_TAB) Key = 0;
    if (Container && Key != 0) Container->KeyUp(Key, Shift);
    if (Key != 0) TCustomListBox::KeyUp(Key, Shift);
}

// Narrows the key step by step: Tab stops at once, the container sees what remains, Enter goes no
// further than the container, and then OnKeyPress and the item search get the rest. Either handler
// ends the chain by setting Key to 0. The base KeyPress is not called, so OnKeyPress is fired
// here.
void TcxCustomInnerListBox::KeyPress(char32_t& Key)
{
    if (Key == U'\t') Key = 0;
    if (Container && Key != 0) Container->KeyPress(Key);
    if (Key == U'\r') Key = 0;
    if (Key == 0) return;
    if (OnKeyPress) OnKeyPress(this, Key);
    if (Key != 0) DoAutoComplete(Key);
}

void TcxCustomInnerListBox::WndProc(TMessage& Message)
{
    if (Container && Container->InnerControlMenuHandler(Message)) return;
    if (Message.Msg == WM_LBUTTONDOWN && Container && Container->GetDragMode() == dmAutomatic &&
        !Container->IsDesigning()) {
        AutomaticDrag(Message);
        return;
    }
    // The list handles the message first, because the bars below are read from the state it leaves
    // behind.
    TCustomListBox::WndProc(Message);
    switch (Message.Msg) {
    case WM_SHOWWINDOW:
        if (Message.WParam != 0) UpdateOwnScrollBars();
        break;
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE:
        UpdateOwnScrollBars();
        break;
    case WM_NCCALCSIZE:
        // Placing the bars can itself cause a frame recalculation; while an update is running the
        // message is left alone.
        if (!FUpdatingScrollBars) UpdateOwnScrollBars();
        break;
    default:
        break;
    }
}

void TcxCustomInnerListBox::AutomaticDrag(TMessage& Message)
{
    // The container drags; the list box's own automatic drag stays out.
    TDragMode Saved = GetDragMode();
    SetDragMode(dmManual);
    // Restores the drag mode on each way out, including the early return below and an exception.
    auto Restore = guard::on_exit([this, Saved] { SetDragMode(Saved); });
    TShiftState Shift = KeysToShiftState(Message.Keys());
    bool Extending = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
    int Item = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, true);
    // A press that lands on no item gives a negative index and must not reach GetSelected. A plain
    // or Ctrl press on a selected item enters here; a Shift press without Ctrl does not, as it is
    // meant to extend the selection.
    if (MultiSelect && (!Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) && Item >= 0 && GetSelected(Item)) {
        // A press on a selected item drags the whole selection as it is.
        Container->BeginDrag(false);
        return;
    }
    // The base method is called by name, so this class's WndProc, which would start AutomaticDrag
    // again, is not re-entered.
    TCustomListBox::WndProc(Message);
    // With MultiSelect, a Shift or Ctrl press that got this far changes the selection and starts
    // no drag. A plain press on an unselected item selects it and then drags it.
    if (!(MultiSelect && Extending)) Container->BeginDrag(false);
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& Message)
{
    if (Container && Container->InnerControlDefaultHandler(Message)) return;
    TCustomListBox::DefaultHandler(Message);
}

void TcxCustomInnerListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        TCustomListBox::Dispatch(Message);
        // WParam is the window that lost the focus. When that is the container's own window, the
        // focus has only moved inside the pair and the container is not told.
        if (Container && !Container->IsDestroying() && !GetComponentState().Contains(csDestroying) &&
            !(Container->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Container->GetHandle()))
            Container->FocusChanged();
        return;
    case WM_KILLFOCUS:
        TCustomListBox::Dispatch(Message);
        if (Container && !Container->IsDestroying()) Container->FocusChanged();
        return;
    case CM_CURSORCHANGED:
        TCustomListBox::Dispatch(Message);
        if (Container) Container->RefreshStateAtCursor(true);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        TCustomListBox::Dispatch(Message);
        // A zero LParam means the list box itself; otherwise it carries the control the mouse
        // entered or left.
        auto* C = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
        if (Message.Msg == CM_MOUSEENTER)
            MouseEnterNotify(C);
        else
            MouseLeaveNotify(C);
        return;
    }
    default:
        TCustomListBox::Dispatch(Message);
    }
}

void TcxCustomInnerListBox::MouseLeaveNotify(TControl*)
{
    if (Container) Container->RefreshStateAtCursor(true);
}

void TcxCustomInnerListBox::WMGetDlgCode(TMessage& Message)
{
    TCustomListBox::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTCHARS;
    // A non-negative state means Ctrl is up. Tab is claimed only then, so Ctrl+Tab stays available
    // to the dialog.
    if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
}

// ---- typing to find an item -------------------------------------------------------------------

void TcxCustomInnerListBox::DoAutoComplete(char32_t& Key)
{
    if (!AutoComplete) return;
    DWORD Now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF9C to 100 it gives
    // 200, which is below the default delay of 500.
    if (Now - FLastKeyTime >= static_cast<DWORD>(AutoCompleteDelay)) FSearchText.clear();
    FLastKeyTime = Now;
    if (Key == U'\b') {
        // One character goes, whatever bytes it takes.
        if (!FSearchText.empty()) {
            size_t End = FSearchText.size();
            // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For the bytes
            // 61 C3 A9, End goes from 3 to 2 to 1, and the erase leaves 61.
            do
                --End;
            while (End > 0 && (static_cast<unsigned char>(FSearchText[End]) & 0xC0) == 0x80);
            FSearchText.erase(End);
        }
    } else if (Key != U'\r' && Key != 27) {
        rtl_utf8::Append(FSearchText, Key);
    }
    if (FSearchText.empty()) {
        SetItemIndex(0);
        Click();
        return;
    }
    // A start index of -1 searches the whole list from the top. With no match the result is
    // negative and the selection stays as it was.
    int Found = static_cast<int>(Perform(LB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(FSearchText.c_str())));
    if (Found >= 0) {
        // In a multiple-selection list the old selection is dropped and the found item selected as
        // a range of one; SetItemIndex then follows in either mode.
        if (MultiSelect) {
            ClearSelection();
            Perform(LB_SELITEMRANGE, 1, MAKELPARAM(Found, Found));
        }
        SetItemIndex(Found);
        Click();
    }
    if (Key != U'\b' && Key != U'\r' && Key != 27) Key = 0;
}

// ---- own scroll bars --------------------------------------------------------------------------

void TcxCustomInnerListBox::PlaceOwnScrollBar(TcxScrollBar* Bar, LONG ObjectId)
{
    TScrollBarInfo Info;
    bool Shown = GetParent() && HandleAllocated() && CallGetScrollBarInfo(GetHandle(), ObjectId, Info) &&
                 (Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
    if (Shown) {
        Bar->SetEnabled((Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0 && GetParent()->GetEnabled());
        TPoint TL = GetParent()->ScreenToClient(TPoint{Info.rcScrollBar.left, Info.rcScrollBar.top});
        int W = Info.rcScrollBar.right - Info.rcScrollBar.left, H = Info.rcScrollBar.bottom - Info.rcScrollBar.top;
        // A rectangle that starts outside the parent or is larger than the list is not usable, and
        // Bar is hidden instead.
        Shown = TL.x >= 0 && TL.y >= 0 && W <= GetWidth() && H <= GetHeight();
        if (Shown) {
            // Moving and showing Bar can send messages back to the list; the raised count makes
            // UpdateOwnScrollBars return at once for them.
            ++FScrollBarsLockCount;
            auto Unlock = guard::on_exit([this] { --FScrollBarsLockCount; });
            Bar->SetBounds(TL.x, TL.y, W, H);
            Bar->SetParent(GetParent());
            Bar->Ctl3D = false;
            Bar->BringToFront();
            Bar->SetVisible(true);
        }
    }
    if (!Shown) {
        Bar->SetVisible(false);
        Bar->SetBounds(0, 0, 0, 0);
        return;
    }
    SCROLLINFO SI;
    SI.fMask = SIF_ALL;
    if (CallGetScrollInfo(GetHandle(), ObjectId == OBJID_HSCROLL ? SB_HORZ : SB_VERT, SI)) {
        Bar->SmallChange = 1;
        // The page is capped at the maximum: a page of 10 with a maximum of 99 stays 10, while
        // with a maximum of 3 it becomes 3.
        Bar->SetScrollParams(SI.nMin, SI.nMax, SI.nPos, std::min(static_cast<int>(SI.nPage), SI.nMax));
    }
}

void TcxCustomInnerListBox::UpdateOwnScrollBars()
{
    // The flag and the lock count stop recursion, since UpdateScrollBars and the placing of the
    // bars can raise the very messages that lead here. Nothing is done during destruction or where
    // scroll bar information is not available.
    if (GetComponentState().Contains(csDestroying) || FScrollBarsLockCount > 0 || FUpdatingScrollBars ||
        !IsScrollBarInfoAvailable())
        return;
    FUpdatingScrollBars = true;
    auto Done = guard::on_exit([this] { FUpdatingScrollBars = false; });
    UpdateScrollBars();
    if (FHScrollBar) PlaceOwnScrollBar(FHScrollBar, OBJID_HSCROLL);
    if (FVScrollBar) PlaceOwnScrollBar(FVScrollBar, OBJID_VSCROLL);
}

// Gives the corner where the two bars meet, measured from the top left of the list's window, or an
// empty rectangle unless both bars show. With the corner at (580, 390) on the screen, the window
// at (402, 302) and bars 17 thick, R is (178, 88, 195, 105).
void TcxCustomInnerListBox::GetSizeGripRect(TRect& R)
{
    R = TRect{};
    if (!FHScrollBar || !FVScrollBar || !FHScrollBar->GetVisible() || !FVScrollBar->GetVisible()) return;
    TPoint P{FVScrollBar->GetLeft(), FHScrollBar->GetTop()};
    if (GetParent()) {
        P = GetParent()->ClientToScreen(P);
        RECT W;
        GetWindowRect(GetHandle(), &W);
        P = TPoint{P.x - W.left, P.y - W.top};
    }
    R = TRect{P.x, P.y, P.x + FVScrollBar->GetWidth(), P.y + FHScrollBar->GetHeight()};
}

void TcxCustomInnerListBox::HScrollBarScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos)
{
    ScrollNatively(WM_HSCROLL, FHScrollBar, ScrollCode, ScrollPos);
}

void TcxCustomInnerListBox::VScrollBarScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos)
{
    // Line steps set the top item directly from the requested position; paging and thumb moves
    // take the native route.
    if (ScrollCode == scLineUp || ScrollCode == scLineDown) {
        if (HandleAllocated()) SetTopIndex(ScrollPos);
        return;
    }
    ScrollNatively(WM_VSCROLL, FVScrollBar, ScrollCode, ScrollPos);
}

void TcxCustomInnerListBox::ScrollNatively(UINT Msg, TcxScrollBar* Bar, TScrollCode ScrollCode, int& ScrollPos)
{
    if (!HandleAllocated()) return;
    // The list's own window procedure scrolls; the bar then shows where it went.
    WPARAM Code = static_cast<WPARAM>(MAKELPARAM(static_cast<int>(ScrollCode), ScrollPos)) & 0xFFFFFFFFu;
    // The message is shaped like one from a real scroll bar control: the scroll code in the low
    // word, the position in the high word and the bar's window in LParam. Code 5 at position 12
    // gives 0x000C0005.
    CallWindowProc(GetWindowProc(GetHandle()), GetHandle(), Msg, Code, reinterpret_cast<LPARAM>(Bar->GetHandle()));
    SCROLLINFO SI;
    SI.fMask = SIF_POS;
    // The list may stop short of the request: with 100 items and 10 in view, asking for 95 ends at
    // 90. If the query fails, ScrollPos keeps the requested value.
    if (CallGetScrollInfo(GetHandle(), Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, SI)) ScrollPos = SI.nPos;
}

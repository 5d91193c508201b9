// TApplication: the message loop, exceptions, mouse enter and leave, hints;
// the hint window; the start and end of the control classes.
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The components a form holds that are made by their class name when a form
// stream is read: its menus, and the controls the library's forms place.
std::vector<TClass> FormComponentClasses()
{
    return {ClassOf<TMainMenu>(), ClassOf<TPopupMenu>(), ClassOf<TMenuItem>(), ClassOf<TButton>()};
}

}  // namespace

void StartControls()
{
    if (Application) return;
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
    for (TClass c : FormComponentClasses()) RegisterClass(c);
}

void StopControls()
{
    for (TClass c : FormComponentClasses()) UnRegisterClass(c);
    // Forms first (they tell the screen they go), then the application and the screen.
    delete Application;
    Application = nullptr;
    while (Screen && Screen->GetFormCount() > 0) delete Screen->GetForm(Screen->GetFormCount() - 1);
    delete Screen;
    Screen = nullptr;
    controlsimpl::SetScreenCursor(crDefault);
}

// ---- TScreen cursors ----------------------------------------------------------------

TCursor TScreen::GetCursor() const { return controlsimpl::ScreenCursor(); }

void TScreen::SetCursor(TCursor Value)
{
    if (Value == controlsimpl::ScreenCursor()) return;
    controlsimpl::SetScreenCursor(Value);
    if (Value != crDefault) {
        controlsimpl::ShowCursor(Value);
        return;
    }
    // Back to each control's own cursor: the window under the mouse picks it.
    POINT p;
    GetCursorPos(&p);
    if (HWND h = WindowFromPoint(p)) SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

HCURSOR TScreen::GetCursors(int Index) const { return controlsimpl::CursorHandle(Index); }
void TScreen::SetCursors(int Index, HCURSOR Handle) { controlsimpl::SetCursorHandle(Index, Handle); }

// ---- TApplication ----------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    controlsimpl::HandleException = [this](TObject* Sender) { HandleException(Sender); };
    FHook = SetWindowsHookEx(WH_GETMESSAGE, [this](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            MSG* msg = reinterpret_cast<MSG*>(lParam);
            if (Filter(*msg)) msg->message = WM_NULL;
        }
        return CallNextHookEx(FHook, code, wParam, lParam);
    });
}

TApplication::~TApplication()
{
    // The forms go while the application is still whole: they ask for it.
    Destroying();
    DestroyComponents();
    CancelHint();
    if (FHook) UnhookWindowsHookEx(FHook);
    controlsimpl::HandleException = nullptr;
    delete FHintWindow;
    FHintWindow = nullptr;
}

bool TApplication::Filter(MSG& Msg)
{
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    if (handled || controlsimpl::ApplicationEventsMessage(Msg)) return true;
    TrackMouse(Msg);
    return false;
}

void TApplication::TrackMouse(const MSG& Msg)
{
    bool mouse = Msg.message >= WM_MOUSEFIRST && Msg.message <= WM_MOUSELAST;
    if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN || Msg.message == WM_LBUTTONDOWN ||
        Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN)
        CancelHint();
    if (Msg.message != WM_MOUSEMOVE && !mouse) return;
    TControl* now = FindVCLWindow(Msg.pt);
    if (now != FMouseControl) {
        TControl* old = FMouseControl;
        SetMouseControl(now);
        if (old) old->Perform(CM_MOUSELEAVE);
        // The leave handler may free the control that the mouse is over now.
        now = FMouseControl;
        if (now) now->Perform(CM_MOUSEENTER);
        if (now != FHintControl) {
            HideHint();
            SetHintControl(nullptr);
        }
    }
    now = FMouseControl;
    if (Msg.message != WM_MOUSEMOVE || !ShowHint || !now || now == FHintControl) return;
    // Hints: the control (or a parent) must want them and have some text.
    TControl* c = now;
    while (c && c->Hint.empty()) c = c->GetParent();
    if (!c || !c->GetShowHint()) return;
    SetHintControl(now);
    if (FHintTimer) KillTimer(nullptr, FHintTimer);
    FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(HintPause), [this](HWND, UINT, UINT_PTR, DWORD) {
        HintTimerExpired();
    });
}

void TApplication::SetMouseControl(TControl* Control)
{
    TControl* old = FMouseControl;
    FMouseControl = Control;
    Rewatch(old, Control);
}

void TApplication::SetHintControl(TControl* Control)
{
    TControl* old = FHintControl;
    FHintControl = Control;
    Rewatch(old, Control);
}

void TApplication::Rewatch(TControl* Old, TControl* New)
{
    if (New) New->FreeNotification(this);
    if (Old && Old != FMouseControl && Old != FHintControl) Old->RemoveFreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FMouseControl) FMouseControl = nullptr;
    if (AComponent == FHintControl) {
        // The hint was about the control that went: it goes too.
        FHintControl = nullptr;
        CancelHint();
    }
}

void TApplication::HintTimerExpired()
{
    if (FHintTimer) KillTimer(nullptr, FHintTimer);
    FHintTimer = 0;
    if (FHintShowing) {
        HideHint();
        return;
    }
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
}

void TApplication::ActivateHint(const TPoint& CursorPos)
{
    TControl* control = FHintControl ? FHintControl : FindVCLWindow(CursorPos);
    if (!control) return;
    THintInfo info;
    info.HintControl = control;
    info.HintPos = Point(CursorPos.x, CursorPos.y + 20);
    info.HintMaxWidth = Screen ? Screen->GetWidth() : 1920;
    info.HintColor = HintColor;
    info.CursorRect = control->GetClientRect();
    info.CursorPos = control->ScreenToClient(CursorPos);
    info.HideTimeout = HintHidePause;
    TControl* c = control;
    while (c && c->Hint.empty()) c = c->GetParent();
    info.HintStr = c ? c->Hint : String();
    // The control may change or refuse its hint.
    if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.HintStr.empty()) return;
    Hint = info.HintStr;
    if (OnHint) OnHint(this);
    if (FHintWindow && !HintWindowClass.IsClassOf(FHintWindow)) {
        // The program chose another class since this window was made.
        delete FHintWindow;
        FHintWindow = nullptr;
    }
    if (!FHintWindow) FHintWindow = HintWindowClass.Create(nullptr);
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
    r = Bounds(info.HintPos.x, info.HintPos.y, r.Width(), r.Height());
    FHintWindow->ActivateHint(r, info.HintStr);
    FHintShowing = true;
    if (info.HideTimeout > 0)
        FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(info.HideTimeout),
                              [this](HWND, UINT, UINT_PTR, DWORD) { HintTimerExpired(); });
}

void TApplication::HideHint()
{
    if (FHintWindow && FHintShowing) FHintWindow->ReleaseHandle();
    FHintShowing = false;
}

void TApplication::CancelHint()
{
    if (FHintTimer) KillTimer(nullptr, FHintTimer);
    FHintTimer = 0;
    HideHint();
}

bool TApplication::ProcessMessage(MSG& Msg)
{
    if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
    return true;
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::Idle()
{
    bool done = true;
    if (OnIdle) OnIdle(this, done);
}

void TApplication::HandleMessage()
{
    MSG msg;
    if (!ProcessMessage(msg)) {
        Idle();
        if (!FTerminated) WaitMessage();
    }
}

void TApplication::Run()
{
    if (FMainForm) FMainForm->Show();
    while (!FTerminated) HandleMessage();
}

bool TApplication::GetActive() const { return IsApplicationActive(); }

void TApplication::Terminate()
{
    if (!FTerminated) PostQuitMessage(0);
    FTerminated = true;
}

void TApplication::HandleException(TObject*)
{
    try {
        throw;
    } catch (const EAbort&) {
        // Silent by design.
    } catch (const Exception& e) {
        if (OnException) OnException(this, e);
        else ShowException(e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        if (OnException) OnException(this, wrapped);
        else ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E)
{
    String text = E.Message;
    // An English message ends as a sentence; one in Chinese keeps its own ending.
    if (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80 && text.back() != '.') text += '.';
    MessageBox(text, Title.empty() ? String("Error") : Title, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags)
{
    HWND owner = nullptr;
    if (Screen && Screen->GetActiveForm() && Screen->GetActiveForm()->HandleAllocated())
        owner = Screen->GetActiveForm()->GetHandle();
    return ::MessageBox(owner, Text, Caption, Flags);
}

// ---- THintWindow ------------------------------------------------------------------------

// Constant: ready before any code of the program runs.
constinit THintWindowClass HintWindowClass = THintWindowClass::Of<THintWindow>();

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetVisible(false);
    SetParentFont(false);
    SetColor(clInfoBk);
    if (Screen) GetFont()->Assign(Screen->GetHintFont());
    else GetFont()->SetColor(clInfoText);
    // A hint often shows right under the mouse (over a cut-off text): the
    // mouse stays with the window beneath, or that window would take the
    // hint's arrival for the mouse leaving it and hide the hint again.
    WindowProc = [Inherited = WindowProc](TMessage& Message) {
        if (Message.Msg == WM_NCHITTEST) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        Inherited(Message);
    };
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = nullptr;
}

void THintWindow::UpdateShowing() { UpdateTopLevelShowing(); }

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint)
{
    TRect r = Rect(0, 0, MaxWidth, 0);
    TMeasureCanvas canvas(GetFont());
    ::DrawText(canvas.GetHandle(), AHint, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.right += 6;
    r.bottom += 4;
    return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint)
{
    SetText(AHint);
    SetBoundsRect(Rect);
    FHintShowing = true;
    // A window of no form: it shows by itself once visible.
    SetVisible(true);
    UpdateShowing();
    if (HandleAllocated()) {
        SetWindowPos(GetHandle(), HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Invalidate();
    }
}

void THintWindow::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    r.left += 2;
    r.top += 1;
    ::DrawText(c->GetHandle(), GetText(), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::ReleaseHandle()
{
    FHintShowing = false;
    SetVisible(false);
    UpdateShowing();
}

#pragma once
// Forms, the application and the screen. A form is a top-level window with
// its controls; ShowModal runs a nested loop until ModalResult is set (tests
// answer it through the window system's modal hook). Application and Screen
// exist between StartControls and StopControls, which the program's start-up
// and shut-down (and each test) call in that order.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

class TMainMenu;
class TMenuItem;
class THintWindow;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TTileMode { tbHorizontal, tbVertical };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;

class TCustomForm : public TCustomControl {
    LORVANE_CLASS(TCustomForm, TCustomControl)
public:
    // The components it owns that belong to no parent (those that do are
    // written by their parent), then its child controls.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void Show();
    // Shows the form and waits until ModalResult is set (or the modal hook
    // answers); answers the modal result. EInvalidOperation "Cannot make a
    // visible window modal" for a form already shown.
    virtual int ShowModal();
    // Asks CloseQuery, then OnClose decides what happens (hide by default;
    // the main form ends the application).
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages already queued are handled.
    void Release();

    TModalResult ModalResult = mrNone;
    bool KeyPreview = false;
    TFormState FormState;
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TMainMenu* GetMenu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // A form's own activity; for a document window (fsMDIChild) whether it is
    // its frame's active one.
    bool GetActive() const { return FActive; }

    // ---- documents ----------------------------------------------------------------------
    // A frame (fsMDIForm) holds its document windows (fsMDIChild forms, made
    // while the application's main form is the frame) in a client window
    // below its aligned controls. The caption shows "Frame - [Document]"
    // while the active document is maximised, the bar shows the frame's menu
    // merged with the active document's (by GroupIndex: a document's items
    // take the place of the frame's items of the same group), and WindowMenu
    // lists the documents, the active one checked. Closing a document
    // minimises it unless OnClose says otherwise.
    HWND GetClientHandle() const { return FClientHandle; }
    TCustomForm* GetActiveMDIChild() const;
    int GetMDIChildCount() const { return static_cast<int>(MDIChildList().size()); }
    // Most recently active first.
    TCustomForm* GetMDIChildren(int Index) const { return MDIChildList().at(Index); }
    TTileMode TileMode = tbHorizontal;
    void Cascade();
    void Tile();
    void ArrangeIcons();
    void Next();
    void Previous();
    TMenuItem* GetWindowMenu() const { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* Value);

    // The form's side of focus: which control has it, with CM_EXIT and
    // CM_ENTER along the way.
    void FocusControl(TWinControl* Control);
    void SetFocusedControl(TWinControl* Control);
    // Forgets a control that is going or hidden.
    void ControlRemoved(TControl* Control);
    virtual bool IsShortCut(TMessage& Message);
    // Fires OnCreate; the application calls it once the form is built.
    void DoCreate();

    TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy, OnActivate, OnDeactivate, OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TShortCutEvent OnShortCut;

    bool IsControlVisible() const override { return GetVisible() && GetShowing(); }
    // A form given a parent (docked on a site) is a child window there,
    // without caption or border (the site shows its caption); taken off
    // again it is a top-level window with its frame, shown when visible.
    void SetParent(TWinControl* AParent) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void UpdateShowing() override;
    void Dispatch(TMessage& Message) override;
    virtual void DoClose(TCloseAction& Action);
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMShowingChanged(TMessage& Message) override;
    // A document's menu shows on its frame's bar, merged.
    bool HasMenuBar() const override { return FMenu != nullptr && FFormStyle != fsMDIChild && !GetParent(); }
    virtual void WMNCCalcSize(TMessage& Message);
    virtual void WMNCPaint(TMessage& Message);
    virtual void WMNCHitTest(TMessage& Message);
    virtual void WMNCLButtonDown(TMessage& Message);
    void CMDialogKey(TMessage& Message) override;
    // What the modal hook is told about this form's modal loop.
    virtual void DescribeModalLoop(String& Kind, String& Text) { Kind = "form"; (void)Text; }
    // The flags the modal hook is told (a message box's MB_ values).
    virtual UINT ModalLoopFlags() const { return 0; }
    // The window this form belongs to while it is shown modally, given the
    // window that was active when it was shown: that window's top-level one.
    virtual HWND ModalOwner(HWND Active) const;
    virtual void WMActivate(TMessage& Message);
    virtual void WMMDIActivate(TMessage& Message);
    void CreateWnd() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void CMTextChanged(TMessage& Message) override;
    virtual void WMClose(TMessage& Message);
    virtual void WMSysCommand(TMessage& Message);
    virtual void CMRelease(TMessage& Message);

private:
    void SetActive(bool Value);
    // The focus goes to the control that had it last (or the first one).
    void FocusWithin();
    bool OwnShortCut(TMessage& Message);
    std::vector<TCustomForm*> MDIChildList() const;
    // The frame a document window lives in (the application's main form).
    TCustomForm* MDIFrame() const;
    // The frame's caption, merged menu and window list follow its documents.
    void MDIChildrenChanged();
    void UpdateWindowMenu();
    // The visible documents, in the order they were made.
    std::vector<TCustomForm*> ListedDocuments() const;
    void PlaceOnFirstShow();
    bool MayActivate();
    void MenuBarChanged();
    bool CloseModal();

    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TPosition FPosition = poDesigned;
    TBorderStyle FBorderStyle = bsSizeable;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TMainMenu* FMenu = nullptr;
    HWND FClientHandle = nullptr;
    TMenuItem* FWindowMenu = nullptr;
    std::vector<TMenuItem*> FWindowMenuItems;   // the entries this frame added to it
    bool FActive = false;
    bool FPlaced = false;
    bool FActivating = false;
};

class TForm : public TCustomForm {
    LORVANE_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

// The small window a control that is not a form floats in once it leaves its
// dock site: a dock site itself, it holds the control over its whole client
// area, shows the control's caption, follows its visibility, and frees itself
// when the control leaves it.
class TCustomDockForm : public TCustomForm {
public:
    explicit TCustomDockForm(TComponent* AOwner);

protected:
    void DoAddDockClient(TControl* Client, const TRect& ARect) override;
    void DoRemoveDockClient(TControl* Client) override;
    void CMDockNotification(TMessage& Message) override;
    void DoClose(TCloseAction& Action) override;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    String Title;
    TCustomForm* GetMainForm() const { return FMainForm; }
    bool GetTerminated() const { return FTerminated; }
    // Whether one of the program's windows is the active window: false from
    // the moment the user turns to another program until one of ours is
    // activated again.
    bool GetActive() const;

    // Builds a form, owned by the application; the first one becomes the main form.
    template <typename T>
    T* CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if (!FMainForm) FMainForm = Reference;
        Reference->DoCreate();
        return Reference;
    }
    // Shows the main form and handles messages until Terminate.
    void Run();
    void Terminate();
    void ProcessMessages();
    void HandleMessage();
    // Reports the exception being handled: OnException, or a message box.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    // Shows a message box over the active form; answers IDOK, IDCANCEL ...
    int MessageBox(const String& Text, const String& Caption, UINT Flags = 0);

    // ---- hints -------------------------------------------------------------------
    String Hint;
    bool ShowHint = true;
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    TColor HintColor = clInfoBk;
    void ActivateHint(const TPoint& CursorPos);
    void CancelHint();
    void HideHint();
    THintWindow* GetHintWindow() const { return FHintWindow; }

    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    TIdleEvent OnIdle;
    TNotifyEvent OnHint;

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomForm;
    bool ProcessMessage(MSG& Msg);
    // Remembers the control under the mouse and the hint's control, and hears
    // when either goes.
    void SetMouseControl(TControl* Control);
    void SetHintControl(TControl* Control);
    void Rewatch(TControl* Old, TControl* New);
    void Idle();
    // What the application watches in every message loop (modal ones too).
    bool Filter(MSG& Msg);
    void TrackMouse(const MSG& Msg);
    void HintTimerExpired();

    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    HHOOK FHook = nullptr;
    TControl* FMouseControl = nullptr;
    TControl* FHintControl = nullptr;
    THintWindow* FHintWindow = nullptr;
    uintptr_t FHintTimer = 0;
    bool FHintShowing = false;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    TCursor GetCursor() const;
    void SetCursor(TCursor Value);
    HCURSOR GetCursors(int Index) const;
    void SetCursors(int Index, HCURSOR Handle);

    int GetFormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* GetForm(int Index) const { return FForms.at(Index); }
    TCustomForm* GetActiveForm() const { return FActiveForm; }
    TWinControl* GetActiveControl() const { return FActiveForm ? FActiveForm->GetActiveControl() : nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    TRect GetWorkAreaRect() const;
    TRect GetDesktopRect() const;
    int GetMonitorCount() const;
    int PixelsPerInch = 96;
    TFont* GetHintFont() const { return FHintFont.get(); }
    TFont* GetMenuFont() const { return FMenuFont.get(); }
    TFont* GetIconFont() const { return FIconFont.get(); }

    TNotifyEvent OnActiveFormChange, OnActiveControlChange;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    std::unique_ptr<TFont> FHintFont, FMenuFont, FIconFont;
};

extern TApplication* Application;
extern TScreen* Screen;

// Before a command runs: every control of Form (the active form when none
// is named) posts an edit it holds, so that the command reads what is shown;
// a value a control refuses raises here, before the command has done anything.
void PostPendingEdits(TCustomForm* Form = nullptr);

// Makes Application and Screen; StopControls frees every form and them.
void StartControls();
void StopControls();

// ---- message boxes --------------------------------------------------------------------
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
               MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100,
               MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
               MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// The standard message box: a modal window with the text and the buttons of
// Flags; Esc answers IDCANCEL where there is a Cancel button and IDOK for
// a lone OK button. The modal hook sees it as kind "messagebox".
int MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Flags);

#pragma once
// The drop-down window of the library's editors and grids: a popup window
// with a container style and view info for its frame, kept in a process-wide
// list of shown popups, that takes the focus (optionally running its own
// message loop until it closes) and is closed by thread hooks when the user
// works elsewhere: clicks outside, switches to another program, hides, moves
// or closes the owner, or presses system keys.

#include <memory>

#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxPopupWindow.h"

// The private messages of a popup: close it, and show it again.
constexpr UINT CM_CLOSEPOPUPWINDOW = 0x8065;
constexpr UINT CM_SHOWPOPUPWINDOW = 0x8066;

class TcxCustomPopupWindow : public TcxPopupWindow {
public:
    explicit TcxCustomPopupWindow(TWinControl* AOwnerControl);
    // Leaves the list of shown popups first.
    ~TcxCustomPopupWindow() override;

    TWinControl* GetOwnerControl() const { return FOwnerControl; }
    bool GetCaptureFocus() const { return FCaptureFocus; }
    void SetCaptureFocus(bool Value);
    bool GetTopMost() const { return FTopMost; }
    void SetTopMost(bool Value);
    // A focus-capturing popup handles the messages itself until it closes.
    bool OwnMessageLoop = true;
    TWinControl* GetFocusedControl() const { return FFocusedControl; }
    TcxContainerStyle* GetStyle() const { return FStyle.get(); }
    TcxContainerViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    bool IsDestroying() const { return FDestroying || GetComponentState().Contains(csDestroying); }
    bool IsClosing() const { return FClosingLock; }

    // In the list of shown popups.
    bool IsVisible() const;
    bool IsOwnerControlVisible() const;

    TNotifyEvent OnShowing, OnShowed, OnClosing, OnClosed;

    void ClosePopup() override;
    void GetOwnerScreenBounds(TRect& R) override;
    void InitPopup() override {}
    bool Focused() override;
    bool CanFocus() override { return GetVisible(); }

    virtual bool CanShrinkToFit() { return false; }
    virtual void DoClosed();
    virtual void DoClosing();
    virtual void DoShowed();
    virtual bool ErasesBackground() { return false; }
    virtual bool IsSysKeyAccepted(WORD Key);
    virtual void ModalCloseUp() { ClosePopup(); }
    virtual void PopupStyleChanged(TObject*) {}
    virtual void FitIntoWorkArea(TPoint& P);
    virtual TcxContainerStyleClass GetPopupStyleClass() const { return FStyleClass; }
    virtual TClass GetViewInfoClass() const { return FViewInfoClass; }
    virtual void Popup(TWinControl* AFocusedControl);

    // Runs the close with the closing lock held (the popup's own
    // deactivation then does nothing).
    void CloseLocked();

protected:
    // Descendants name the classes of their style and view info here: a
    // constructor cannot ask its own virtual operations for them.
    TcxCustomPopupWindow(TWinControl* AOwnerControl, TcxContainerStyleClass AStyleClass, TClass AViewInfoClass);

    void AdjustClientRect(TRect& Rect) override;
    void CreateHandle() override;
    void CreateParams(TCreateParams& Params) override;
    void Deactivate() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void Paint() override;
    void VisibleChanged() override;
    void Dispatch(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void WMActivate(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void MouseEnterNotify(TControl*) {}
    virtual void MouseLeaveNotify(TControl*) {}

private:
    // The popup's window or a window inside it has the mouse.
    bool HoldsCapture();
    void WindowKindChanged();

    TWinControl* FOwnerControl;
    TcxContainerStyleClass FStyleClass;
    TClass FViewInfoClass;
    bool FCaptureFocus = true;
    bool FTopMost = false;
    TWinControl* FFocusedControl = nullptr;
    bool FClosingLock = false;
    HWND FActivating = nullptr;
    bool FDestroying = false;
    std::unique_ptr<TcxContainerStyle> FStyle;
    std::unique_ptr<TcxContainerViewInfo> FViewInfo;
};

// Asks the popup to close once the messages waiting before it are handled.
void PostClosePopupMessage(TcxCustomPopupWindow* APopup);

// The shown popups in the order they were shown (the last is on top).
int GetVisiblePopupCount();
TcxCustomPopupWindow* GetVisiblePopup(int Index);

// Wnd is Control's window or, with IncludeChildren, inside it, where a popup
// counts as inside the popup or control it was opened from.
bool IsWindowOfControl(TWinControl* Control, HWND Wnd, bool IncludeChildren);
// The control's window is the program's control under the mouse, and no
// popup of another form stands in the way.
bool IsControlUnderMouse(TWinControl* Control);
// The popup's owner sits on a document of a frame form, and W is the
// document's parent (the frame's client), lies in that frame or in one of
// the frame's other documents.
bool IsClickInMdiSiblings(TcxCustomPopupWindow* Popup, HWND W);

// The three thread hooks that close popups, with the list they serve.
void StartPopupHooks();
void StopPopupHooks();

#pragma once
// The platform list box that list-type containers place inside themselves:
// it hands every mouse, key, focus and drag event to its container first, so
// that the two behave as one control, completes typed text against its
// items, and lays the library's own scroll bars over the native ones.

#include <memory>

#include "platform/controls/StdCtrls.h"
#include "ui/foundation/cxContainer.h"

class TcxCustomInnerListBox : public TCustomListBox, public IcxContainerInnerControl {
public:
    explicit TcxCustomInnerListBox(TComponent* AOwner);
    // Bars that never got a parent are freed here; the others go with
    // their owner.
    ~TcxCustomInnerListBox() override;

    TcxContainer* Container = nullptr;
    // Milliseconds between typed keys that still add to the search text.
    int AutoCompleteDelay = 500;
    const String& GetAutoCompleteText() const { return FSearchText; }
    TcxCanvas* GetCxCanvas() const { return FCxCanvas.get(); }
    TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
    TcxScrollBar* GetHScrollBar() const { return FHScrollBar; }
    TcxScrollBar* GetVScrollBar() const { return FVScrollBar; }
    // The square between the two own bars when both show, in window
    // coordinates; empty otherwise.
    void GetSizeGripRect(TRect& R);

    // IcxContainerInnerControl
    TWinControl* QueryInnerControl() override { return this; }
    TcxContainer* GetControlContainer() override { return Container; }

    virtual void DoAutoComplete(char32_t& Key);
    virtual void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues);
    virtual bool DrawsFocusRect() { return !OnDrawItem; }
    virtual void UpdateOwnScrollBars();

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Click() override;
    void DblClick() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    TPopupMenu* GetPopupMenuForContext() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    virtual void MouseEnterNotify(TControl*) {}
    virtual void MouseLeaveNotify(TControl*);

private:
    void HScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void VScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void ScrollNatively(UINT Msg, TcxScrollBar* Bar, TScrollCode ScrollCode, int& ScrollPos);
    void PlaceOwnScrollBar(TcxScrollBar* Bar, LONG ObjectId);
    void AutomaticDrag(TMessage& Message);

    std::unique_ptr<TcxCanvas> FCxCanvas;
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    TcxScrollBar* FHScrollBar = nullptr;
    TcxScrollBar* FVScrollBar = nullptr;
    String FSearchText;
    DWORD FLastKeyTime = 0;
    int FScrollBarsLockCount = 0;
    bool FUpdatingScrollBars = false;
};

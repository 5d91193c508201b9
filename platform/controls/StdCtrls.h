#pragma once
// The standard controls, drawn by us in the classic look: buttons, check
// boxes, radio buttons and labels.

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

class TCustomForm;

// ---- buttons ---------------------------------------------------------------------
class TButtonControl : public TCustomControl {
public:
    explicit TButtonControl(TComponent* AOwner);

protected:
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void DoEnter() override;
    void DoExit() override;
    virtual void CMDialogChar(TMessage& Message) override;
    bool FPressed = false;
    bool FSpaceDown = false;
};

// A push button. Enter presses the Default button of the form, Esc the Cancel
// button; a ModalResult other than mrNone closes a modal form with that value.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel = false;
    int ModalResult = 0;
    void Click() override;

protected:
    void Paint() override;
    void CMDialogKey(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;

private:
    bool FDefault = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftJustify, taRightJustify };

// A check box; a click toggles it (through grayed when AllowGrayed).
class TCustomCheckBox : public TButtonControl {
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    bool GetChecked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed = false;
    void Click() override;

protected:
    void Paint() override;
    virtual void Toggle();
    void KeyUp(WORD& Key, TShiftState Shift) override;
    TCheckBoxState FState = cbUnchecked;
    bool FRadio = false;
};

class TCheckBox : public TCustomCheckBox {
public:
    using TCustomCheckBox::TCustomCheckBox;
};

// A radio button: checking it unchecks the other radio buttons of its parent.
class TRadioButton : public TCustomCheckBox {
public:
    explicit TRadioButton(TComponent* AOwner);

protected:
    void Toggle() override;
    void CMTextChanged(TMessage& Message) override { TCustomCheckBox::CMTextChanged(Message); }
};

// ---- labels ------------------------------------------------------------------------
enum TAlignment { taLeftAlign = 0, taRightAlign = 1, taCenter = 2 };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout = tlTop;
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool ShowAccelChar = true;
    // The control that takes the focus when the label's accelerator is pressed.
    TWinControl* FocusControl = nullptr;

protected:
    void Paint() override;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    UINT TextFlags() const;

private:
    TAlignment FAlignment = taLeftAlign;
    bool FWordWrap = false;
    bool FTransparent = false;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

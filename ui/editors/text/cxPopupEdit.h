#pragma once
// The popup edit: a drop-down editor whose popup shows a control of the
// form, lent to the popup window while it is open and given back exactly as
// it was when the popup closes.

#include "ui/editors/text/cxDropDownEdit.h"
#include "ui/foundation/cxClasses.h"

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
    LORVANE_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
    explicit TcxCustomPopupEditProperties(TPersistent* AOwner);
    ~TcxCustomPopupEditProperties() override;
    void Assign(TPersistent* Source) override;
    TcxCustomEditClass GetEditClass() const override;
    TcxEditPopupWindowClass GetPopupWindowClass() const override
    {
        return &NewEditPopupWindowOf<TcxPopupEditPopupWindow>;
    }
    bool PopupWindowCapturesFocus() override { return true; }

    // Not owned: a freed control is forgotten.
    TControl* GetPopupControl() const { return FPopupControl; }
    void SetPopupControl(TControl* Value);

private:
    TControl* FPopupControl = nullptr;
    std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
    LORVANE_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
    explicit TcxPopupEditProperties(TPersistent* AOwner);
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
    LORVANE_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
    ~TcxCustomPopupEdit() override;
    TcxCustomPopupEditProperties* GetActiveProperties();

    bool CanDropDown() override;
    void DoInitPopup() override;
    TWinControl* GetPopupFocusedControl() override;
    void GetPopupContentSize(TSize& Size) override;
    void PreparePopupWindow() override;
    void PositionPopupWindowChilds(const TRect& R) override;
    // Closes the popup after the message being handled, for that reason.
    virtual void PostCloseUp(TObject* Sender, PopupCloseReason Reason);

protected:
    TcxCustomPopupEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void PopupWindowClosed(TObject* Sender) override;
    virtual void RestorePopupControlData();
    virtual void SavePopupControlData();

private:
    // What the lent control had before it was lent, saved once per opening.
    bool FSaved = false;
    TControl* FSavedControl = nullptr;
    TAlign FSavedAlign = alNone;
    TBorderStyle FSavedBorderStyle = bsSizeable;
    TRect FSavedBounds{0, 0, 0, 0};
    TWinControl* FSavedParent = nullptr;
    bool FSavedVisible = false;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
    LORVANE_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
    explicit TcxPopupEdit(TComponent* AOwner);

protected:
    TcxPopupEdit(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomPopupEdit(AOwner, Classes) {}
};

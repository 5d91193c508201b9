#pragma once
// The button edit: a mask editor with edit buttons beside its text, one
// ellipsis button to begin with. A click on a button tells the settings'
// OnButtonClick; Ctrl+Enter clicks the default button.

#include "ui/editors/text/cxMaskEdit.h"

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
    LORVANE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
    explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
    TcxCustomEditClass GetEditClass() const override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
    LORVANE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
    explicit TcxButtonEditProperties(TPersistent* AOwner);
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
    LORVANE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
    explicit TcxCustomButtonEdit(TComponent* AOwner);
    // A button edit keeps the style of its buttons; only the popup border
    // means nothing to it.
    TcxContainerStyleValues GetHiddenStyleValues() const override;

protected:
    TcxCustomButtonEdit(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomMaskEdit(AOwner, Classes) {}
};

class TcxButtonEdit : public TcxCustomButtonEdit {
    LORVANE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
    explicit TcxButtonEdit(TComponent* AOwner);
    // The first read in the edit's life drops the button its settings were
    // made with: the stream holds every button the edit had, none included.
    void ReadState(TReader* Reader) override;
    TcxButtonEditProperties* GetProperties() const
    {
        return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxButtonEditProperties* Value) { GetProperties()->Assign(Value); }

private:
    bool FButtonsCleared = false;
};

void RegisterButtonEditProperties();

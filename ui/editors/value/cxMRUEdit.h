#pragma once
// The recently-used edit: a combo box whose list holds the texts the user
// confirmed, the latest first, optionally capped, with an ellipsis button
// beside the drop-down button.

#include "ui/editors/text/cxComboBox.h"
#include "ui/foundation/cxEditRepository.h"

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
    LORVANE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
    explicit TcxCustomMRUEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    void Changed() override;
    TcxCustomEditClass GetEditClass() const override;

    int GetMaxItemCount() const { return FMaxItemCount; }
    // 0 keeps every text; negative values are 0. A smaller cap drops the
    // oldest texts at once.
    void SetMaxItemCount(int Value);
    bool GetShowEllipsis() const { return FShowEllipsis; }
    void SetShowEllipsis(bool Value);
    // The button that shows a custom glyph: the ellipsis button while it is
    // shown, else the drop-down button.
    int GetGlyphButtonIndex() const { return FShowEllipsis ? 1 : 0; }
    int GetDropDownGlyphButtonIndex() const override { return GetGlyphButtonIndex(); }
    // Drops the oldest texts beyond MaxItemCount.
    void TrimItems();

    // The ellipsis button was clicked. It stands in for the editor settings'
    // event with a button index: the drop-down button is never reported.
    TNotifyEvent OnButtonClick;

private:
    TcxEditButton* Button(int Index) const { return static_cast<TcxEditButton*>(GetButtons()->GetItem(Index)); }
    void MoveGlyph(int From, int To);
    int FMaxItemCount = 0;
    bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
    LORVANE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
    explicit TcxMRUEditProperties(TPersistent* AOwner);
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
    LORVANE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
    TcxCustomMRUEditProperties* GetActiveProperties()
    {
        return static_cast<TcxCustomMRUEditProperties*>(TcxCustomComboBox::GetActiveProperties());
    }
    // Puts Text at the top of the list: a new text is announced and
    // inserted, a known one moved up; an empty text is ignored.
    virtual void AddItem(const String& Text);

    void LookupItemSelected(TObject* Sender) override;
    void SetValidatedDisplayValue(const Variant& Value) override;
    void DoButtonClick(int ButtonIndex) override;

protected:
    TcxCustomMRUEdit(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomComboBox(AOwner, Classes) {}
    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    bool FWheeling = false;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
    LORVANE_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
public:
    explicit TcxMRUEdit(TComponent* AOwner);
    TcxMRUEditProperties* GetProperties() const
    {
        return static_cast<TcxMRUEditProperties*>(TcxCustomComboBox::GetProperties());
    }
    void SetProperties(TcxMRUEditProperties* Value) { GetProperties()->Assign(Value); }
};

class TcxEditRepositoryMRUItem : public TcxEditRepositoryItemOf<TcxMRUEditProperties> {
    LORVANE_CLASS(TcxEditRepositoryMRUItem, TcxEditRepositoryItemOf<TcxMRUEditProperties>)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
    TcxMRUEditProperties* GetProperties()
    {
        return static_cast<TcxMRUEditProperties*>(TcxEditRepositoryItem::GetProperties());
    }
    void SetProperties(TcxMRUEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }
};

void RegisterMRUEdit();

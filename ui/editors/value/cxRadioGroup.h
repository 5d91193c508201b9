#pragma once
// The radio group's items and the rules that tie its edit value to the index
// of the checked item.

#include <memory>

#include "platform/controls/StdCtrls.h"
#include "platform/ole/Variant.h"
#include "ui/editors/value/cxGroupBox.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEditRepository.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"

// A radio group item: its caption and the value it stands for (Null: the
// caption stands for itself).
class TcxRadioGroupItem : public TcxButtonGroupItem {
    LORVANE_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
    explicit TcxRadioGroupItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;
    // Value, a variant, is a stream property of its own.
    void DefineProperties(TFiler* Filer) override;

    const Variant& GetValue() const { return FValue; }
    // A value of another type or content is a change of the item.
    void SetValue(const Variant& Value);

private:
    Variant FValue = Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
public:
    explicit TcxRadioGroupItems(TPersistent* AOwner) : TcxButtonGroupItems(AOwner, ItemClassOf<TcxRadioGroupItem>()) {}
    TcxRadioGroupItem* GetItem(int Index) const { return static_cast<TcxRadioGroupItem*>(TCollection::GetItem(Index)); }
    TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(TCollection::Add()); }
};

// The index of the first item an edit value chooses: an item with a value
// when the values are equal as an editor compares them, an item without one
// when its caption is the value's text in the same letter case. -1 for none.
int GetRadioGroupItemIndex(const Variant& Value, const TcxRadioGroupItems* Items);
// The edit value of an item index: the item's value, or its caption when it
// has none; DefaultValue for -1.
Variant PrepareRadioGroupEditValue(int ItemIndex, const TcxRadioGroupItems* Items, const Variant& DefaultValue);
// The text shown for an edit value: the chosen item's caption, DefaultCaption
// when no item is chosen.
String RadioGroupDisplayText(const Variant& Value, const TcxRadioGroupItems* Items, const String& DefaultCaption);
// An item index written by the program, kept to -1 .. ButtonCount - 1.
int ClampRadioGroupItemIndex(int Value, int ButtonCount);
// A radio group's columns: as many as asked up to one per item, 1 without items.
int RadioGroupColumnCount(int Columns, int ItemCount);

// ---- the radio button ----------------------------------------------------------------------

class TcxCustomRadioGroup;

// A radio button drawn by itself in the look of its look-and-feel, hot while
// the pointer is over it and pressed while the button is held on it.
class TcxRadioButton : public TRadioButton {
public:
    explicit TcxRadioButton(TComponent* AOwner);
    ~TcxRadioButton() override;

    TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
    TcxButtonState GetButtonState() const { return FButtonState; }
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The caption's side: taRightJustify puts the glyph left of the caption.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const TRect& GetGlyphRect() const { return FGlyphRect; }

    virtual bool IsInplace() const { return false; }
    virtual bool IsNativeStyle() const;
    virtual bool IsTransparent() const { return FTransparent && !IsInplace(); }
    virtual void LookAndFeelChanged() { Invalidate(); }
    // The margins of the caption beside the glyph (left, top, right, bottom).
    virtual TRect GetTextMargins(bool Native) const;
    virtual void DrawBackground(TcxCanvas* Canvas);
    // The state the pointer at Point (client) gives with Shift held.
    virtual void UpdateState(TcxContainerMouseButton Button, TShiftState Shift, const TPoint& Point);
    virtual void PaintButton(TcxCanvas* Canvas);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    // Whether a disabled caption keeps its colour (a group's buttons do).
    virtual bool IsGroupButton() const { return false; }

private:
    void SetButtonState(TcxButtonState Value);
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    TcxButtonState FButtonState = cxbsNormal;
    bool FTransparent = false;
    bool FWordWrap = false;
    TAlignment FAlignment = taRightJustify;
    TRect FGlyphRect{};
};

// A button of a radio group: it stands for the item of its index.
class TcxCustomRadioGroupButton : public TcxRadioButton {
public:
    explicit TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup);
    TcxCustomRadioGroup* GetGroup() const { return FGroup; }
    int GetIndex() const;
    int Column = 0, Row = 0;

    bool IsInplace() const override;
    bool CanFocus() override;
    void Click() override;

protected:
    void DoEnter() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void Dispatch(TMessage& Message) override;
    bool IsGroupButton() const override { return true; }

private:
    TcxCustomRadioGroup* FGroup;
};

// ---- the radio group -----------------------------------------------------------------------

class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
    LORVANE_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
public:
    explicit TcxCustomRadioGroupProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    // DefaultValue, a variant, is a stream property of its own.
    void DefineProperties(TFiler* Filer) override;

    TcxRadioGroupItems* GetItems() const
    {
        return static_cast<TcxRadioGroupItems*>(TcxCustomButtonGroupProperties::GetItems());
    }
    int GetColumnCount() override { return RadioGroupColumnCount(GetColumns(), GetItems()->GetCount()); }
    bool CanCompareEditValue() override { return true; }
    bool FiresOwnChangeEvent() override { return true; }
    uint16_t GetSupportedOperations() override { return TcxCustomButtonGroupProperties::GetSupportedOperations() | 528; }
    // Two values are one for the editor when they choose the same item.
    bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void FormatDisplayText(const Variant& EditValue, String& Text) override;
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    const String& GetDefaultCaption() const { return FDefaultCaption; }
    void SetDefaultCaption(const String& Value);
    const Variant& GetDefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const Variant& Value);

private:
    String FDefaultCaption;
    Variant FDefaultValue = Null();
    // Lives as long as the settings: a refused stream puts DefaultValue
    // back only on settings still there.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
    LORVANE_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
    explicit TcxRadioGroupProperties(TPersistent* AOwner);
};

// The radio group as one picture: each button's radio glyph (checked for
// the item of the value) left of its caption.
class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
    LORVANE_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
public:
    void DrawButtonCaption(TcxCanvas* Canvas, int Index) override;
    void DrawButtonGlyph(TcxCanvas* Canvas, int Index) override;
    TSize GetGlyphSize(int Index) const override;
    bool IsButtonGlyphTransparent(int Index) const override;
};

// The radio group's buttons: a margin before the first column, the client
// area a little narrower.
class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
    LORVANE_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
public:
    using TcxButtonGroupViewData::TcxButtonGroupViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    // The item the value chooses is the one drawn checked.
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    TcxButtonGroupMetrics GetButtonMetrics() override;
    // Unchecked 1..4, checked 5..8: normal, hot, pressed, disabled.
    void CalculateButtonNativeState(TcxButtonGroupViewInfo* ViewInfo, int Index) override;
};

// The margins of a radio button's caption beside its glyph (left, top,
// right, bottom), by where it is drawn and how.
TRect RadioButtonTextMargins(bool InPlace, bool Native, bool WordWrap, TAlignment Alignment);
// The radio glyph's size: the theme's radio part, else the painters' glyph.
TSize RadioButtonGlyphSize(bool Native);
// Where a radio glyph of Size stands in a button's Bounds: vertically
// centred, at the left (one pixel in unless native or in a cell) or, for
// taLeftJustify, at the right.
TRect RadioButtonGlyphRect(const TRect& Bounds, TSize Size, TAlignment Alignment, bool Native, bool InPlace);

class TcxCustomRadioGroup : public TcxCustomButtonGroup {
    LORVANE_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
public:
    // The buttons go while the group is still whole: they may call it as they go.
    ~TcxCustomRadioGroup() override;
    TcxCustomRadioGroupProperties* GetActiveProperties()
    {
        return static_cast<TcxCustomRadioGroupProperties*>(TcxCustomEdit::GetActiveProperties());
    }
    TcxCustomRadioGroupButton* GetRadioButton(int Index) const
    {
        return static_cast<TcxCustomRadioGroupButton*>(GetButton(Index));
    }

    // The first checked button, -1 for none.
    int GetItemIndex() const;
    // Kept to -1 .. the last button; the value becomes the item's (or the
    // default value for -1).
    void SetItemIndex(int Value);
    void Clear() override { SetItemIndex(-1); }

    TWinControl* CreateButton() override;
    HDC GetButtonDC(int Index) override;
    void SynchronizeButtons() override;
    void UpdateButtonsStyle() override;
    void ArrangeButtons() override;
    void InternalSetEditValue(const Variant& Value, bool ValidateEditValue) override;
    // The checked button (the first without one) takes the focus.
    void Activate(TcxCustomEditData*& EditData) override;
    // A button of the group was entered: its item becomes the value.
    void ButtonEntered(TcxCustomRadioGroupButton* Button);

protected:
    TcxCustomRadioGroup(TComponent* AOwner, const TcxEditClasses& Classes);
    void Loaded() override;
    void Dispatch(TMessage& Message) override;

private:
    void CheckButton(int Index);
    // The focus that comes to the group goes on to the checked button.
    void PassFocusOn();
    int FLoadedItemIndex = -1;
    // The item a value being set chooses, when the caller knows it.
    int FKnownIndex = -2;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
    LORVANE_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
    explicit TcxRadioGroup(TComponent* AOwner);
    TcxRadioGroupProperties* GetProperties() const
    {
        return static_cast<TcxRadioGroupProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxRadioGroupProperties* Value) { GetProperties()->Assign(Value); }
};

// Focuses the button of the item index in WParam.
constexpr UINT CM_RADIOGROUPFOCUSBUTTON = 0x8000 + 106;

class TcxEditRepositoryRadioGroupItem : public TcxEditRepositoryItemOf<TcxRadioGroupProperties> {
    LORVANE_CLASS(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItemOf<TcxRadioGroupProperties>)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
    TcxRadioGroupProperties* GetProperties()
    {
        return static_cast<TcxRadioGroupProperties*>(TcxEditRepositoryItem::GetProperties());
    }
    void SetProperties(TcxRadioGroupProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }
};

void RegisterRadioGroup();

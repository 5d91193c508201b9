#pragma once
// The radio group's items and the rules that tie its edit value to the index
// of the checked item.

#include "platform/ole/Variant.h"
#include "ui/editors/value/cxGroupBox.h"

// A radio group item: its caption and the value it stands for (Null: the
// caption stands for itself).
class TcxRadioGroupItem : public TcxButtonGroupItem {
    LORVANE_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
    explicit TcxRadioGroupItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;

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

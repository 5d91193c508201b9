#pragma once
// The combo box: a text box whose popup lists the strings of its Items. It
// types and completes against them through the text editor's lookup list,
// and adds the three list styles, the popup list sized by its rows, owner
// drawing and measuring of the items, and stepping through the items by
// double clicks.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/editors/text/cxDropDownEdit.h"

class TcxCustomComboBox;

enum TcxEditDropDownListStyle { lsEditFixedList = 0, lsEditList = 1, lsFixedList = 2 };

using TcxEditDrawItemEvent = std::function<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, int AIndex,
                                                const TRect& ARect, TOwnerDrawState AState)>;

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
    LORVANE_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
    explicit TcxCustomComboBoxProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    TcxCustomEditClass GetEditClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;
    TClass GetViewInfoClass() const override;
    TLookupDataClass GetLookupDataClass() override;
    TcxEditPopupWindowClass GetPopupWindowClass() const override;
    int GetDropDownPageRowCount() override { return FDropDownRows; }
    TcxTextEditingMode GetTextEditingMode() override;
    bool DropsDownOnClick() override { return FDropDownListStyle == lsFixedList; }

    TcxEditDropDownListStyle GetDropDownListStyle() const { return FDropDownListStyle; }
    void SetDropDownListStyle(TcxEditDropDownListStyle Value);
    int GetDropDownRows() const { return FDropDownRows; }
    // Rows below 1 are ignored.
    void SetDropDownRows(int Value);
    int GetItemHeight() const { return FItemHeight; }
    // 0 takes the list's own height.
    void SetItemHeight(int Value);
    bool GetDropDownAutoWidth() const { return PopupAutoSize; }
    void SetDropDownAutoWidth(bool Value) { PopupAutoSize = Value; }
    bool GetDropDownSizeable() const { return GetPopupSizeable(); }
    void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
    int GetDropDownWidth() const { return GetPopupWidth(); }
    void SetDropDownWidth(int Value) { SetPopupWidth(Value); }

    bool Revertable = false;
    TcxEditDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

private:
    TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
    int FDropDownRows = 8;
    int FItemHeight = 0;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
    LORVANE_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
    explicit TcxComboBoxProperties(TPersistent* AOwner);
    TStringList* GetItems() const { return GetLookupItems(); }
    void SetItems(TStrings* Value) { SetLookupItems(Value); }
    bool GetSorted() const { return GetLookupItemsSorted(); }
    void SetSorted(bool Value) { SetLookupItemsSorted(Value); }
};

// The popup's list. Without measured rows it asks its lookup list for the
// text of the rows it shows only, so a long list costs what it shows.
class TcxCustomComboBoxListBox : public TcxCustomEditListBox {
public:
    explicit TcxCustomComboBoxListBox(TComponent* AOwner);

    void GetItemText(int Index, String& Text) override;
    // An item the program moves the open list to stays, whatever the
    // pointer resting over the list does next.
    void SetItemIndex(int Value) override;
    void ApplyItemHeight() override;
    int GetItemsHeight(int Count, int MaxHeight) override;
    int GetItemHeight(int Index) override;
    int GetItemWidth(int Index) override;
    bool DoDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    // The widest item. Each item is measured once per font and items: by
    // the advances of its characters (each character measured once), and
    // the few that may be the widest as a whole text.
    int GetMaxItemWidth();
    // Paints the square where the two bars meet again (the system leaves
    // it as it was when the list changes size under them).
    void RepaintBarsCorner();
    TcxCustomComboBox* ComboBox() const;

protected:
    void MeasureItem(int Index, int& Height) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    String DoGetData(int Index) override;

private:
    // Forgets the widths when the font or the items changed.
    void CheckWidths();
    int AdvanceWidth(const String& Text);
    std::vector<int> FWidths;   // -1: not measured yet
    std::vector<bool> FWholeWidth;
    std::unordered_map<char32_t, int> FAdvances;
    std::unique_ptr<TFont> FWidthsFont;
    uint64_t FWidthsVersion = 0;
    int FMaxWidth = -1;
};

class TcxComboBoxListBox : public TcxCustomComboBoxListBox {
public:
    using TcxCustomComboBoxListBox::TcxCustomComboBoxListBox;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
    LORVANE_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
public:
    using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
    TListBoxClass GetListBoxClass() override;
    void Initialize(TWinControl* Parent) override;
    TSize GetVisualAreaPreferredSize(int MaxHeight, int Width) override;
    bool CanResizeVisualArea(TSize& Size, int MaxHeight) override;
    void PositionVisualArea(const TRect& R) override;
    TcxCustomComboBoxListBox* ComboList() const;
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
public:
    explicit TcxComboBoxPopupWindow(TWinControl* AOwnerControl) : TcxCustomEditPopupWindow(AOwnerControl) {}
    void CalculateSize() override;
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
    LORVANE_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
public:
    using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
    bool HasComboBoxFrame() override { return true; }
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
};

// A closed fixed-list combo whose items are drawn by their owner shows its
// item drawn the same way in its text area.
class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
    LORVANE_CLASS(TcxCustomComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxCustomComboBoxViewInfo() = default;
    void Assign(TObject* Source) override;
    virtual void DrawOwnerItem(TcxCanvas* Canvas, const TRect& R);
    // The item drawn by its owner; -1 draws the text.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);

private:
    int FItemIndex = -1;
};

// The combo's text box: a mouse-up never counts as a click of the combo.
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
public:
    using TcxCustomDropDownInnerEdit::TcxCustomDropDownInnerEdit;
    void WndProc(TMessage& Message) override;
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
    LORVANE_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
    TcxCustomComboBoxProperties* GetActiveProperties();
    TcxCustomComboBoxProperties* GetProperties() const;
    TcxComboBoxLookupData* ComboLookupData() const;

    bool CanDropDown() override;
    void GetPopupContentSize(TSize& Size) override;
    void SetupPopupWindow() override;
    void PositionPopupWindowChilds(const TRect& ClientRect) override;
    bool UsesVisualLookupList() override { return true; }
    bool CanResizeVisualArea(TSize& Size, int MaxHeight) override;
    void InnerEditChanged(TObject* Sender) override;
    void Activate(TcxCustomEditData*& EditData) override;

    virtual void DrawItem(TcxCanvas* ACanvas, int Index, const TRect& R, TOwnerDrawState State);
    virtual void MeasureItem(int Index, TCanvas* ACanvas, int& Height);
    bool IsOwnerDrawn();
    bool IsOwnerMeasured();
    // Forgets the height the user gave the popup.
    void ResetPopupHeight();

    // The list's next mouse move only clears this mark: a list placed under
    // a resting pointer keeps the item it was given.
    bool IgnoreNextListMouseMove = false;

    // The classes of a combo box with the given settings class.
    static TcxEditClasses ComboBoxClasses(TClass PropertiesClass);
    void WndProc(TMessage& Message) override;

protected:
    TcxCustomComboBox(TComponent* AOwner, const TcxEditClasses& Classes);
    void DblClick() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void PopupWindowShowed(TObject* Sender) override;

private:
    bool FInDblClick = false;
};

class TcxComboBox : public TcxCustomComboBox {
    LORVANE_CLASS(TcxComboBox, TcxCustomComboBox)
public:
    explicit TcxComboBox(TComponent* AOwner);
    TcxComboBoxProperties* GetProperties() const
    {
        return static_cast<TcxComboBoxProperties*>(TcxCustomComboBox::GetProperties());
    }
    void SetProperties(TcxComboBoxProperties* Value) { GetProperties()->Assign(Value); }

protected:
    TcxComboBox(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomComboBox(AOwner, Classes) {}
};

#pragma once
// The small windows a view drops down from its cells: a list of a column's
// filter values applied with one click, the view's recently used filters,
// and a check list of the items to show or hide. Each is made once and
// filled again every time it drops down.

#include <functional>
#include <memory>

#include "ui/editors/text/cxListBox.h"
#include "ui/foundation/cxCustomPopupWindow.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCheckListBox;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxFilterValueList;
class TStringList;
class TStrings;

class TcxCustomGridPopup : public TcxCustomPopupWindow, public IcxCustomGridPopup {
public:
    explicit TcxCustomGridPopup(TcxCustomGridView* AGridView);
    ~TcxCustomGridPopup() override;

    // ---- virtual operations, in their order ----
    virtual void GetOwnerBounds(TRect& R);
    // As wide as the owner, less the popup's own frame.
    virtual int GetMinWidth();
    // Lets go of the mouse and opens with the first child that takes Tab focused.
    void Popup() override;

    // ---- IcxCustomGridPopup ----
    bool IsPopupShown() override { return IsVisible(); }
    // Not GetOwner: that is the component that owns the window.
    IcxCustomGridPopupOwner* GetPopupOwner() override { return FOwner; }
    // Without an owner a popup whose owner asks for it closes.
    void SetOwner(IcxCustomGridPopupOwner* Value) override;

    void InitPopup() override;
    TcxCustomGridView* GetGridView() const { return FGridView; }

protected:
    void Paint() override;
    void VisibleChanged() override;

private:
    TcxCustomGridView* FGridView;
    IcxCustomGridPopupOwner* FOwner = nullptr;
};

class TcxGridPopupListBox;
using TcxGridPopupListBoxActionEvent = std::function<void(TcxGridPopupListBox* Sender, int AIndex)>;

// The owner-drawn list of a popup: the row under the mouse is selected, a
// release or Enter acts on it, Esc closes the popup.
class TcxGridPopupListBox : public TcxListBox {
public:
    explicit TcxGridPopupListBox(TcxCustomGridPopup* APopup);

    // ---- virtual operations, in their order ----
    bool DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& R, TOwnerDrawState AState) override;
    virtual int GetItemHeight();
    // Closes the popup first; nothing for -1.
    virtual void DoAction(int AIndex);
    virtual void DrawItemContent(TcxCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R);
    virtual int GetVisibleRowCount(TStrings* AItems);
    virtual void InitListBox();
    // Sizes the list to AItems (nil: its own).
    virtual void AdjustSize(TStrings* AItems = nullptr);

    TcxCustomGridPopup* GetPopup() const { return FPopup; }

    int TextIndent = 2;
    int TextRightIndent = 2;
    int ItemVerticalPadding = 0;
    int MinWidth = 0;
    int MaxDropDownCount = 0;
    int DropDownWidth = 0;
    TcxGridPopupListBoxActionEvent OnAction;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TcxCustomGridPopup* FPopup;
};

// The list of a filter popup: separators are lines, never choices.
class TcxGridFilterPopupListBox : public TcxGridPopupListBox {
public:
    using TcxGridPopupListBox::TcxGridPopupListBox;
    void DoAction(int AIndex) override;
    void DrawItemContent(TcxCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R) override;
    bool IsSeparator(int AIndex) const;
};

// A column's filter values: one click filters the view by the chosen one.
class TcxGridFilterPopup : public TcxCustomGridPopup {
public:
    explicit TcxGridFilterPopup(TcxCustomGridView* AGridView);
    ~TcxGridFilterPopup() override;

    // ---- virtual operations, in their order ----
    virtual void FillValues();
    virtual void SetupListBox();
    virtual void ItemClicked(int AIndex);
    virtual int GetFocusedIndex();

    void InitPopup() override;
    void ClosePopup() override;

    TcxCustomGridTableItem* GetItem() const { return FItem; }
    TcxGridFilterPopupListBox* GetListBox() const { return FListBox; }
    TStringList* GetTexts() const { return FTexts.get(); }
    TcxFilterValueList* GetValues() const { return FValues.get(); }

private:
    TcxCustomGridTableView* GetTableView() const;

    TcxCustomGridTableItem* FItem = nullptr;
    TcxGridFilterPopupListBox* FListBox;
    std::unique_ptr<TStringList> FTexts;
    std::unique_ptr<TcxFilterValueList> FValues;
};

// The view's recently used filters: a click makes one the filter again.
class TcxGridFilterMRUItemsPopup : public TcxCustomGridPopup {
public:
    explicit TcxGridFilterMRUItemsPopup(TcxCustomGridView* AGridView);

    // ---- virtual operations, in their order ----
    virtual void FillItems(TStrings* AStrings);
    virtual void ItemClicked(int AIndex);
    virtual int GetTextIndent() { return FListBox->TextIndent; }

    void InitPopup() override;
    TcxGridPopupListBox* GetListBox() const { return FListBox; }

private:
    TcxCustomGridTableView* GetTableView() const;
    TcxGridPopupListBox* FListBox;
};

// Check boxes of the view's items: a checked box shows its item.
class TcxCustomGridCustomizationPopup : public TcxCustomGridPopup {
public:
    explicit TcxCustomGridCustomizationPopup(TcxCustomGridView* AGridView);

    // ---- virtual operations, in their order ----
    virtual void AddCheckListBoxItems() = 0;
    virtual void SetCheckListBoxSize();
    virtual void CheckListBoxCheckChanged(int AIndex, bool AChecked);
    virtual void CreateCheckListBox();
    // 0: every entry shows.
    virtual int GetDropDownCount() = 0;
    virtual void SetItemChecked(TObject* AItem, bool AChecked) = 0;

    void InitPopup() override;
    void ClosePopup() override;
    TcxCheckListBox* GetCheckListBox() const { return FCheckListBox; }

private:
    TcxCheckListBox* FCheckListBox = nullptr;
};

class TcxCustomGridItemsCustomizationPopup : public TcxCustomGridCustomizationPopup {
public:
    explicit TcxCustomGridItemsCustomizationPopup(TcxCustomGridView* AGridView);
    void AddCheckListBoxItems() override;
    int GetDropDownCount() override;
    void SetItemChecked(TObject* AItem, bool AChecked) override;
};

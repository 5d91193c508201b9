#pragma once
// The look-and-feel list box: a container with border, styles and states
// around a list box, its selected item tied to a data binding, a height that
// can hold whole rows only, and owner-draw and measure events in its terms.

#include <memory>

#include "ui/foundation/cxCustomInnerListBox.h"
#include "ui/foundation/cxEdit.h"

class TcxListBox;

// The list box inside; it asks the binding before the selection may change.
class TcxInnerListBox : public TcxCustomInnerListBox {
public:
    explicit TcxInnerListBox(TComponent* AOwner);
    TcxListBox* GetListBox() const;
    void Click() override;
    void WndProc(TMessage& Message) override;

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void CreateWnd() override;
};

using TcxListBoxDrawItemEvent =
    std::function<void(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = std::function<void(TcxListBox* AControl, int AIndex, int& Height)>;
using TcxListBoxGetDataEvent = std::function<void(TcxListBox* AControl, int Index, String& Data)>;
using TcxListBoxGetDataObjectEvent = std::function<void(TcxListBox* AControl, int Index, TObject*& DataObject)>;
using TcxListBoxFindDataEvent = std::function<int(TcxListBox* AControl, const String& FindString)>;

class TcxListBox : public TcxContainer {
    LORVANE_CLASS(TcxListBox, TcxContainer)
public:
    // Makes the inner list box of a list box (owned by it).
    using TInnerListBoxClass = TcxInnerListBox* (*)(TComponent* AOwner);
    explicit TcxListBox(TComponent* AOwner);
    ~TcxListBox() override;

    virtual bool DoDrawItem(TcxCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State);

    TcxInnerListBox* GetInnerListBox() const { return FInnerListBox; }
    TcxDataBinding* GetDataBinding() const { return FDataBinding.get(); }
    TStrings* GetItems() const { return FInnerListBox->GetItems(); }
    void SetItems(TStrings* Value);
    int GetItemIndex() const { return FInnerListBox->GetItemIndex(); }
    void SetItemIndex(int Value) { FInnerListBox->SetItemIndex(Value); }
    int GetCount() const { return FInnerListBox->GetCount(); }
    // The rows of a virtual style (lbVirtual, lbVirtualOwnerDraw): only
    // their number is kept; their texts and objects are asked for as they
    // show, and typed text finds a row through OnDataFind.
    void SetCount(int Value) { FInnerListBox->SetCount(Value); }
    void SetOnData(const TcxListBoxGetDataEvent& Value);
    void SetOnDataObject(const TcxListBoxGetDataObjectEvent& Value);
    void SetOnDataFind(const TcxListBoxFindDataEvent& Value);
    int GetItemHeight() const { return FInnerListBox->GetItemHeight(); }
    void SetItemHeight(int Value);
    TListBoxStyle GetListStyle() const { return FInnerListBox->GetStyle(); }
    void SetListStyle(TListBoxStyle Value);
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);
    bool GetReadOnly() const { return FDataBinding->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataBinding->SetReadOnly(Value); }
    // Width of the widest row in pixels; wider than the client area, a
    // horizontal bar shows.
    int GetScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int Value);
    // Items flow down and on into the next column, this many columns at
    // once (0: one column); the bars follow at once.
    int GetColumns() const { return FInnerListBox->GetColumns(); }
    void SetColumns(int Value);
    // Tab characters in items stop at multiples of this many dialog units
    // (0: unexpanded).
    int GetTabWidth() const { return FInnerListBox->GetTabWidth(); }
    void SetTabWidth(int Value) { FInnerListBox->SetTabWidth(Value); }
    bool GetAutoComplete() const { return FInnerListBox->AutoComplete; }
    void SetAutoComplete(bool Value) { FInnerListBox->AutoComplete = Value; }
    int GetAutoCompleteDelay() const { return FInnerListBox->AutoCompleteDelay; }
    void SetAutoCompleteDelay(int Value) { FInnerListBox->AutoCompleteDelay = Value; }
    bool GetExtendedSelect() const { return FInnerListBox->ExtendedSelect; }
    void SetExtendedSelect(bool Value) { FInnerListBox->ExtendedSelect = Value; }
    bool GetMultiSelect() const { return FInnerListBox->MultiSelect; }
    void SetMultiSelect(bool Value) { FInnerListBox->MultiSelect = Value; }
    bool GetSorted() const { return FInnerListBox->Sorted; }
    // Sorts the items at once, not at their next change.
    void SetSorted(bool Value);
    // P in the list box's coordinates.
    int ItemAtPos(const TPoint& P, bool Existing);
    TRect ItemRect(int Index);
    void Clear() { FInnerListBox->Clear(); }
    const TcxListBoxMeasureItemEvent& GetOnMeasureItem() const { return FOnMeasureItem; }
    void SetOnMeasureItem(const TcxListBoxMeasureItemEvent& Value);
    // The height the list box takes for a wanted height H with whole rows.
    int IntegralHeightFor(int H);

    TcxListBoxDrawItemEvent OnDrawItem;

    bool IsInternalControl(TControl* Control) const override;

protected:
    TcxListBox(TComponent* AOwner, TInnerListBoxClass InnerClass);
    bool CanResize(int& NewWidth, int& NewHeight) override;
    void AdjustInnerControl() override;
    void DataChange() override;
    virtual void UpdateData();
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;

private:
    bool AdjustsHeight() const;
    int ItemHeightOf(int Index);

    TcxInnerListBox* FInnerListBox = nullptr;
    std::unique_ptr<TcxDataBinding> FDataBinding;
    bool FIntegralHeight = false;
    int FScrollWidth = 0;
    TcxListBoxMeasureItemEvent FOnMeasureItem;
    bool FInDoExit = false;
};

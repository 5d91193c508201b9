#pragma once
// The check list box: a list of text items, each with a check box of three
// states, an optional image and an enabled flag, inside a container. The
// states of all items are also one value, EditValue, in one of the four forms
// of the check-state routines, so that the whole list can be kept in a field.

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "ui/data/cxDataUtils.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/foundation/cxCustomInnerListBox.h"

class TcxCustomCheckListBox;
class TcxCustomInnerCheckListBox;
class TCustomImageList;
class TChangeLink;

enum TcxCheckListBoxImageLayout { ilBeforeChecks = 0, ilAfterChecks = 1 };

using TcxClickCheckEvent =
    std::function<void(TObject* Sender, int AIndex, TcxCheckBoxState APrevState, TcxCheckBoxState ANewState)>;
using TcxCheckStatesToEditValueEvent =
    std::function<void(TObject* Sender, const TcxCheckStates& ACheckStates, Variant& AEditValue)>;
using TcxEditValueToCheckStatesEvent =
    std::function<void(TObject* Sender, const Variant& AEditValue, TcxCheckStates& ACheckStates)>;

// ---- items --------------------------------------------------------------------------------

class TcxCheckListBoxItem : public TCollectionItem {
    LORVANE_CLASS(TcxCheckListBoxItem, TCollectionItem)
public:
    explicit TcxCheckListBoxItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() override;

    bool GetChecked() const { return FState == cbsChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TObject* GetItemObject() const { return FItemObject; }
    void SetItemObject(TObject* Value) { FItemObject = Value; }
    TcxCheckBoxState GetState() const { return FState; }
    // Grayed becomes unchecked while the list keeps its value as an integer.
    void SetState(TcxCheckBoxState Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    const String& GetText() const { return FText; }
    void SetText(const String& Value);

private:
    TcxCustomCheckListBox* CheckListBox() const;

    bool FEnabled = true;
    int FImageIndex = -1;
    TObject* FItemObject = nullptr;
    TcxCheckBoxState FState = cbsUnchecked;
    int FTag = 0;
    String FText;
};

class TcxCheckListBoxItems : public TOwnedCollection, public IcxCheckItems {
public:
    explicit TcxCheckListBoxItems(TcxCustomInnerCheckListBox* AOwner);
    ~TcxCheckListBoxItems() override;

    TcxCheckListBoxItem* Add() { return static_cast<TcxCheckListBoxItem*>(TCollection::Add()); }
    TcxCheckListBoxItem* GetItem(int Index) const
    {
        return static_cast<TcxCheckListBoxItem*>(TCollection::GetItem(Index));
    }
    TcxCheckListBoxItem* operator[](int Index) const { return GetItem(Index); }
    // The first item whose text equals Text ignoring case, else -1.
    int IndexOfCaption(const String& Text) const;

    // IcxCheckItems
    String GetCaption(int Index) override { return GetItem(Index)->GetText(); }
    int GetCount() override { return TCollection::GetCount(); }

    TcxCustomInnerCheckListBox* GetInnerListBox() const { return FInner; }
    bool IsStateUpdateLocked() const { return FStateLock > 0; }
    void LockStateUpdate() { ++FStateLock; }
    void UnlockStateUpdate() { --FStateLock; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TcxCustomInnerCheckListBox* FInner;
    int FStateLock = 0;
};

// ---- the inner list box ---------------------------------------------------------------------

class TcxCustomInnerCheckListBox : public TcxCustomInnerListBox {
public:
    explicit TcxCustomInnerCheckListBox(TComponent* AOwner);
    ~TcxCustomInnerCheckListBox() override;

    TcxCustomCheckListBox* CheckListBox() const;
    TcxCheckListBoxItems* GetCheckItems() const { return FItems.get(); }
    bool AllowGrayed = false;
    bool AllowDblClickToggle = true;
    TBitmap* GetGlyph();
    void SetGlyph(TBitmap* Value);
    // Whether a glyph was made and holds a picture (without making one).
    bool HasGlyph() const { return FGlyph && !FGlyph->GetEmpty(); }
    int GetGlyphCount() const { return FGlyphCount; }
    void SetGlyphCount(int Value);
    TcxClickCheckEvent OnClickCheck;

    // The check under a client point, -1 when the point is not on a check.
    int GetCheckAt(int X, int Y);
    // The check of a row, in client coordinates.
    TRect GetCheckRect(const TRect& RowRect);
    // A rectangle laid out in a row from the left, where it stands when the
    // row reads from the right (as it is when it reads from the left).
    TRect MirroredInRow(const TRect& RowRect, const TRect& R);
    int GetHotCheckIndex() const { return FHotCheckIndex; }
    int GetPressedCheckIndex() const { return FPressedCheckIndex; }
    // The size of a check as drawn, its inner offset taken off.
    TSize GetCheckSize();

    virtual int GetCheckAreaWidth();
    virtual int GetStandardItemHeight();
    virtual void InvalidateAll();
    virtual void InvalidateItem(int Index);
    virtual void DoClickCheck(int Index, TcxCheckBoxState PrevState, TcxCheckBoxState NewState);

    void UpdateItemHeight();
    void SyncStrings();
    void WndProc(TMessage& Message) override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyPress(char32_t& Key) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DblClick() override;
    void CNDrawItem(TMessage& Message) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void MouseLeaveNotify(TControl* AControl) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    // Without checks the list is a plain choice bound to its data: while
    // editing is refused, nothing the user does may move its selection.
    bool ChoiceRefused();
    void SetHotCheck(int Index);
    void SetPressedCheck(int Index);
    void DrawCheckOfRow(int Index, const TRect& RowRect, TColor Background);
    int ImageBlockWidth() const;

    std::unique_ptr<TcxCheckListBoxItems> FItems;
    std::unique_ptr<TBitmap> FGlyph;
    int FGlyphCount = 6;
    int FCapturedCheckIndex = -1;
    int FHotCheckIndex = -1;
    int FPressedCheckIndex = -1;
    int FMouseDownCheckIndex = -1;
    bool FMouseDownRowWhole = false;
    // The row's parts, left to right.
    static constexpr int CheckMargin = 1, LeftIndent = 0, ImageMargin = 1, Gap = 1, TextIndent = 2,
                         WidthReserve = 3;
};

// ---- the control ------------------------------------------------------------------------------

class TcxCustomCheckListBox : public TcxContainer {
    LORVANE_CLASS(TcxCustomCheckListBox, TcxContainer)
public:
    explicit TcxCustomCheckListBox(TComponent* AOwner);
    ~TcxCustomCheckListBox() override;

    TcxCustomInnerCheckListBox* GetInnerCheckListBox() const { return FInner; }
    TcxCheckListBoxItems* GetItems() const { return FInner->GetCheckItems(); }
    TcxCustomDataBinding* GetDataBinding() const { return FDataBinding.get(); }

    const Variant& GetEditValue() const { return FEditValue; }
    // Whether the edit value is what the items' states give, rather than a
    // value given from outside that the states were taken from.
    bool EditValueFromStates() const { return FStatesAreSource; }
    TcxCheckStatesValueFormat GetEditValueFormat() const { return FEditValueFormat; }
    void SetEditValueFormat(TcxCheckStatesValueFormat Value);
    bool GetShowChecks() const { return FShowChecks; }
    void SetShowChecks(bool Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TcxCheckListBoxImageLayout GetImageLayout() const { return FImageLayout; }
    void SetImageLayout(TcxCheckListBoxImageLayout Value);
    bool GetReadOnly() const { return FDataBinding->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataBinding->SetReadOnly(Value); }
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);

    // Passed to the inner list box.
    bool GetAllowGrayed() const { return FInner->AllowGrayed; }
    void SetAllowGrayed(bool Value) { FInner->AllowGrayed = Value; }
    bool GetAllowDblClickToggle() const { return FInner->AllowDblClickToggle; }
    void SetAllowDblClickToggle(bool Value) { FInner->AllowDblClickToggle = Value; }
    int GetItemIndex() const { return FInner->GetItemIndex(); }
    void SetItemIndex(int Value) { FInner->SetItemIndex(Value); }
    int GetTopIndex() const { return FInner->GetTopIndex(); }
    void SetTopIndex(int Value) { FInner->SetTopIndex(Value); }
    TBitmap* GetGlyph() { return FInner->GetGlyph(); }
    void SetGlyph(TBitmap* Value) { FInner->SetGlyph(Value); }
    bool HasGlyph() const { return FInner->HasGlyph(); }
    int GetGlyphCount() const { return FInner->GetGlyphCount(); }
    void SetGlyphCount(int Value) { FInner->SetGlyphCount(Value); }
    bool GetAutoComplete() const { return FInner->AutoComplete; }
    void SetAutoComplete(bool Value) { FInner->AutoComplete = Value; }
    int GetAutoCompleteDelay() const { return FInner->AutoCompleteDelay; }
    void SetAutoCompleteDelay(int Value) { FInner->AutoCompleteDelay = Value; }
    // Items flow on into further columns, this many shown at once (0: one
    // column that does not flow).
    int GetColumns() const { return FInner->GetColumns(); }
    void SetColumns(int Value) { FInner->SetColumns(Value); }
    int GetScrollWidth() const { return FInner->GetScrollWidth(); }
    void SetScrollWidth(int Value) { FInner->SetScrollWidth(Value); }
    int GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    TcxClickCheckEvent& OnClickCheck() { return FInner->OnClickCheck; }

    // Clicks, the space key and double clicks toggle through this.
    void ToggleItemState(int Index);
    // The check border style the look-and-feel gives, and whether the
    // themed check is drawn.
    TcxContainerBorderStyle GetCheckBorderStyle() const { return FCheckBorderStyle; }
    bool GetNativeCheck() const { return FNativeCheck; }

    virtual void DoEditValueChanged();
    virtual void SetEditValue(const Variant& Value);
    virtual bool IsValueValid(const Variant& Value, bool AllowEmpty);
    virtual int GetRowsHeight(int RowCount);
    virtual int GetItemWidth(int Index);
    // The widest item's width.
    int GetMaxItemWidth();

    TcxCheckStatesToEditValueEvent OnCheckStatesToEditValue;
    TcxEditValueToCheckStatesEvent OnEditValueToCheckStates;
    TNotifyEvent OnEditValueChanged;
    TDrawItemEvent OnDrawItem;

    void WndProc(TMessage& Message) override;

protected:
    friend class TcxCheckListBoxItem;
    friend class TcxCheckListBoxItems;
    friend class TcxCustomInnerCheckListBox;

    void Loaded() override;
    void Resize() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ContainerStyleChanged(TObject* Sender) override;

    // The value from the states (when the states lead) or the states from
    // the value (when the value was given from outside).
    void StatesToEditValue();
    void EditValueToStates();
    void ItemChanged(TcxCheckListBoxItem* Item);
    void ItemsChanged();
    void ItemTextChanged(TcxCheckListBoxItem* Item);
    void SortItems();
    void LookAndFeelChanged();

private:
    void KeepValueInStep();
    void ApplyIntegralHeight();

    TcxCustomInnerCheckListBox* FInner = nullptr;
    std::unique_ptr<TcxCustomDataBinding> FDataBinding;
    Variant FEditValue = Variant(0LL);
    TcxCheckStatesValueFormat FEditValueFormat = cvfInteger;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    TcxCheckListBoxImageLayout FImageLayout = ilBeforeChecks;
    bool FIntegralHeight = false;
    bool FStatesAreSource = false;
    TcxContainerBorderStyle FCheckBorderStyle = cbs3D;
    bool FNativeCheck = false;
    bool FShowChecks = true;
    bool FSorted = false;
    int FTabWidth = 0;
    bool FApplyingIntegralHeight = false;
};

class TcxCheckListBox : public TcxCustomCheckListBox {
    LORVANE_CLASS(TcxCheckListBox, TcxCustomCheckListBox)
public:
    using TcxCustomCheckListBox::TcxCustomCheckListBox;
};

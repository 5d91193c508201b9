#pragma once
// The lookup editors' base: a combo box whose value is a key and whose
// drop-down is a lookup grid over a data controller's rows. The editor shows
// the display column's text of the key's row; typing finds rows by that text
// (filtering the open list as it goes), and the arrow and page keys move
// through the rows. The rows are reached only through the list-provider
// operations of the settings, which the descendants give.

#include "ui/editors/text/cxComboBox.h"

class TcxCustomDataController;
class TcxCustomLookupEdit;
class TcxCustomLookupEditLookupData;

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
    LORVANE_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
public:
    explicit TcxCustomLookupEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    // ---- the list provider ----
    virtual TWinControl* GetLookupGridActiveControl() { return GetLookupGridControl(); }
    virtual bool LookupGridCanResize() { return true; }
    virtual int GetLookupGridColumnCount() { return 0; }
    virtual TWinControl* GetLookupGridControl() { return nullptr; }
    virtual TcxCustomDataController* GetLookupGridDataController() { return nullptr; }
    virtual int GetLookupGridVisualAreaPreferredWidth() { return 0; }
    virtual int GetLookupGridNearestPopupHeight(int Height) { return Height; }
    virtual int GetLookupGridPopupHeight(int) { return 0; }
    // Point in the grid's client coordinates.
    virtual bool IsLookupGridMouseOverList(const TPoint&) { return false; }
    virtual void LookupGridDeinitializeVisualArea() {}
    virtual void LookupGridDroppedDown() {}
    using TCloseUpEvent = std::function<void(TObject* Sender, bool Accept)>;
    virtual void SetLookupGridEvents(const TNotifyEvent&, const TNotifyEvent&, const TCloseUpEvent&) {}
    virtual void LookupGridDropDown() {}
    virtual void InitLookupGridLook(TcxLookAndFeel*, TColor, TFont*) {}
    virtual void LookupGridInitMousePos() {}
    virtual void LookupGridMakeFocusedRowVisible() {}
    virtual void LookupGridReleaseMouse() {}
    virtual void UnregisterDataChangedListener();
    // The record of the first row whose column text is Text (or begins with
    // it), from the first row on; -1 for none.
    virtual int FindByText(int ColumnIndex, const String& Text, bool PartialCompare);
    virtual int GetDisplayColumnIndexField() { return FDisplayColumnIndex; }
    virtual String GetDisplayText(const Variant& Key);
    virtual bool IsIncrementalFilteringActive() { return FIncrementalFiltering; }
    virtual int GetDisplayColumnIndex();
    // The data controller's item of a list column (columns may be moved).
    virtual int GetColumnItemIndex(int ColumnIndex) { return ColumnIndex; }
    virtual Variant GetNullKey();
    virtual void DataChanged(TObject* Sender);
    virtual void RegisterDataChangedListener();
    virtual bool IsChangeLocked() { return FChangeLockCount != 0; }
    virtual bool IsDataControllerLocked();
    virtual bool IsEditValueDisplayText() { return false; }
    virtual void LockDataChanges();
    // Clamped to the columns.
    virtual void SetDisplayColumnIndex(int Index);
    virtual void UnlockDataChanges();
    virtual void DeinitializeLookupGrid();
    virtual bool IsDefinedByLookupField() { return IsBoundToLookupField(); }
    virtual bool IsBoundToLookupField() { return false; }

    // ---- overrides ----
    TcxCustomEditClass GetEditClass() const override;
    TLookupDataClass GetLookupDataClass() override;
    bool DisplayDependsOnFocus() override { return false; }
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
    bool IsEditValueValid(Variant&, bool) override { return true; }
    bool CanUseDataDisplayText(int) override { return IsEditValueDisplayText(); }
    uint16_t GetSupportedOperations() override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    bool IsPopupKey(WORD Key, TShiftState Shift) override;
    bool IsLookupItem(const String& Text) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;

    bool GetIncrementalFiltering() const { return FIncrementalFiltering; }
    void SetIncrementalFiltering(bool Value);
    bool GetDropDownAutoSize() const { return PopupAutoSize; }
    void SetDropDownAutoSize(bool Value) { PopupAutoSize = Value; }
    int GetDropDownHeight() const { return GetPopupHeight(); }
    void SetDropDownHeight(int Value) { SetPopupHeight(Value); }
    bool IsHandlingDataChange() const { return FHandlingDataChange; }

    // Held while the editor posts or the lookup data works.
    void LockChanges() { ++FChangeLockCount; }
    void UnlockChanges() { --FChangeLockCount; }

protected:
    int FChangeLockCount = 0;
    int FDisplayColumnIndex = 0;
    bool FIncrementalFiltering = true;
    bool FHandlingDataChange = false;
};

// The rows as the text editor sees them.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
    LORVANE_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
public:
    explicit TcxCustomLookupEditLookupData(TcxCustomTextEdit* AOwner);

    virtual void DoCurrentKeyChanged();
    virtual void DoSelectItem();
    // The base keeps the record index itself as the key.
    virtual void SetCurrentKeyByRecordIndex(int RecordIndex);
    virtual void SyncGridWithCurrentKey();
    virtual void GridClick(TObject* Sender);
    virtual void GridCloseUp(TObject* Sender, bool Accept);
    virtual void GridFocusedRowChanged(TObject*) {}
    virtual bool IsFocusedRowOnlySelected();
    // A record whose display text is Text becomes current; false for none.
    virtual bool LocateText(const String& Text);
    virtual void ResetIncrementalFilter();
    virtual void PrepareGrid();
    virtual void SyncWithText();
    virtual void UpdateDropDownHeight();

    // IcxTextEditLookupData
    bool CanResizeVisualArea(TSize& Size, int MaxHeight) override;
    void CloseUp() override;
    void Deinitialize() override;
    void DropDown() override;
    void DroppedDown() override;
    bool Find(const String& Text) override;
    TWinControl* GetActiveControl() override;
    Variant GetCurrentKey() override { return FCurrentKey; }
    String GetDisplayText(const Variant& Key) override;
    TSize GetVisualAreaPreferredSize(int MaxHeight, int Width) override;
    void Go(int Direction, bool Circular) override;
    void Initialize(TWinControl* Parent) override;
    bool IsEmpty() override;
    bool IsMouseOverList(const TPoint& ScreenPoint) override;
    bool Locate(String& Text, String& Tail, bool Next) override;
    void PositionVisualArea(const TRect& R) override;
    void PropertiesChanged() override {}
    void SelectItem() override;
    void SetCurrentKey(const Variant& Key) override;
    void TextChanged() override;

    bool IsVisible() const { return FVisible; }
    TcxCustomLookupEdit* GetLookupEdit() const;
    TcxCustomLookupEditProperties* Properties();
    TcxCustomDataController* DataController();

protected:
    // The key changes silently (no event) when only following the grid.
    void StoreKey(const Variant& Key) { FCurrentKey = Key; }

private:
    // The change lock of the settings around a piece of work.
    template <typename F>
    void Locked(F Work);
    void FocusAndSelectRecord(int RecordIndex);
    Variant FCurrentKey;
    bool FVisible = false;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
    LORVANE_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
    ~TcxCustomLookupEdit() override;
    TcxCustomLookupEditProperties* GetActiveProperties();
    TcxCustomLookupEditProperties* GetProperties() const;
    TcxCustomLookupEditLookupData* LookupData() const;

    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void LookupKeyToEditValue(const Variant& Key, Variant& EditValue) override { EditValue = Key; }
    void DropDown() override;
    void SynchronizeDisplayValue() override;
    bool ChecksUnmodifiedText() override { return false; }

protected:
    TcxCustomLookupEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void RepositoryItemChanged() override;
    // The current key follows the edit value.
    void SyncCurrentKeyWithEditValue();
};

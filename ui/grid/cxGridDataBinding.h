#pragma once
// The glue between a table view and the data controller it owns: the
// controller treats the view's items as its own items and asks the view what
// it cannot answer itself; each item's binding links it to its controller
// item; and the changes a view queues at the grid when its data, one record
// or the focused record changed.

#include <functional>
#include <memory>

#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxAutoWidth.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/grid/cxGrid.h"

class TMemoryStream;
class TStream;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxEditRepositoryItem;
class TcxFilterValueList;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;

// ---- what every grid data controller answers ---------------------------------------------

class IcxGridViewDataController {
public:
    virtual void AssignData(TcxCustomDataController* ADataController) = 0;
    virtual void CreateAllItems() = 0;
    virtual void DeleteAllItems() = 0;
    virtual void CollectFakeComponentLinks(std::vector<TComponent*>& AList) = 0;
    virtual TcxCustomGridView* GetGridView() = 0;
    virtual bool HasAllItems() = 0;
    virtual bool IsDataChangeable() = 0;
    virtual bool SupportsCreateAllItems() = 0;

protected:
    ~IcxGridViewDataController() = default;
};

// Asked first by the view, the item binding and the table controller; -1 or
// False means "not handled here".
class IcxGridRecordNavigation {
public:
    virtual void UpdateGridModeBufferCount() = 0;
    virtual bool DoScroll(bool AForward) = 0;
    virtual bool DoScrollPage(bool AForward) = 0;
    virtual TClass GetItemDataBindingClass() = 0;
    virtual TClass GetItemDefaultValuesProviderClass() = 0;
    virtual bool IsBOF() = 0;
    virtual bool IsEOF() = 0;
    virtual int GetScrollBarPos() = 0;
    virtual int GetScrollBarRecordCount() = 0;
    virtual bool SetScrollBarPos(int AValue) = 0;

protected:
    ~IcxGridRecordNavigation() = default;
};

// ---- what a table view's data controller asks its view ------------------------------------

// The plain and the dataset-bound data controllers of the grid answer these
// alike; each hands what its view does not answer to its own base class.
namespace gridviewdata {

// The table view owning AController, nil without one.
TcxCustomGridTableView* ViewOf(const TcxCustomDataController* AController);
bool CanSelectRecord(const TcxCustomDataController* AController, int ARecordIndex);
int GetDefaultActiveRelationIndex(const TcxCustomDataController* AController);
// The view's item at AItemIndex, nil when the view has none there.
TcxCustomGridTableItem* GetItem(const TcxCustomDataController* AController, int AItemIndex);
String GetItemCaption(const TcxCustomDataController* AController, int AItemIndex);
// Whether the item's editor draws the value itself: AText is its text then
// (or AInheritedText's), passed through the item's OnGetDataText.
String GetDisplayText(TcxCustomDataController* AController, int ARecordIndex, TcxCustomDataField* AField,
                      const std::function<String()>& AInheritedText);
void FocusControl(const TcxCustomDataController* AController, int AItemIndex, bool& ADone);
bool CanItemUseDataDisplayText(const TcxCustomDataController* AController, int AItemIndex);
TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex);
TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject);
// -1: the item is not the view's.
int IsSortByDisplayText(const TcxCustomDataController* AController, int AItemIndex, bool ACheckProperties);
// The item's display format, or its OnGetDataText, says how its values show.
bool IsDisplayFormatDefined(TcxCustomGridTableItem* AItem, bool AIsCurrencyValueAccepted);
// The class of summary items or group item links the view names; nullptr
// when it names none.
TClass SummaryItemClass(const TcxCustomDataController* AController);
TClass SummaryGroupItemLinkClass(const TcxCustomDataController* AController);
// The names a form stream holds for a view's data controller options, for
// the plain and the dataset-bound controller alike.
const std::vector<String>& DataControllerOptionNames();

}  // namespace gridviewdata

// ---- the data controller of a table view ---------------------------------------------------

class TcxGridDataController : public TcxDataController, public IcxGridViewDataController, public IcxGridRecordNavigation {
    LORVANE_CLASS(TcxGridDataController, TcxDataController)
public:
    explicit TcxGridDataController(TComponent* AOwner);
    ~TcxGridDataController() override;

    TcxCustomGridTableView* GetGridViewValue() const;

    // ---- IcxGridViewDataController ----
    void AssignData(TcxCustomDataController* ADataController) override;
    void CreateAllItems() override {}
    void DeleteAllItems() override {}
    void CollectFakeComponentLinks(std::vector<TComponent*>&) override {}
    TcxCustomGridView* GetGridView() override;
    bool HasAllItems() override { return true; }
    bool IsDataChangeable() override { return true; }
    bool SupportsCreateAllItems() override { return false; }

    // ---- IcxGridRecordNavigation ----
    void UpdateGridModeBufferCount() override {}
    bool DoScroll(bool) override { return false; }
    bool DoScrollPage(bool) override { return false; }
    TClass GetItemDataBindingClass() override;
    TClass GetItemDefaultValuesProviderClass() override;
    bool IsBOF() override;
    bool IsEOF() override;
    int GetScrollBarPos() override { return -1; }
    int GetScrollBarRecordCount() override { return -1; }
    bool SetScrollBarPos(int) override { return false; }

    // ---- the controller's questions, answered by the view ----
    bool CanSelectRecord(int ARecordIndex) override;
    int GetDefaultActiveRelationIndex() override;
    int GetItemIndexByItem(TObject* AItem) const override;
    TObject* GetItem(int AItemIndex) const override;
    String GetItemCaption(int AItemIndex) const override;
    void FilterChanged() override;
    // The view's filter names its items by their IDs, so that a stored or
    // built filter still means the same columns after an earlier one moved
    // or went.
    int GetFilterItemID(TObject* AItemLink) const override;
    // Of the classes the view names.
    TClass GetSummaryItemClass() const override;
    TClass GetSummaryGroupItemLinkClass() const override;
    TObject* GetFilterItemByID(int AID) const override;
    void DoValueTypeClassChanged(int AItemIndex) override;
    void BeginFullUpdate() override;
    void EndFullUpdate() override;
    void Loaded() override;
    String GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField) override;
    void FocusControl(int AItemIndex, bool& ADone) override;
    bool CanItemUseDataDisplayText(int AItemIndex) override;
    void UpdateData() override;
    TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override;
    TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;
    bool IsSortByDisplayText(int AItemIndex, bool ACheckProperties) const override;

    // ---- the streamed "Data" ----
    // Written only when the controller holds a record.
    bool StoresData() { return GetRecordCount() != 0; }
    // A 32-bit little-endian byte count, then the controller's own stream.
    void WriteData(TStream* AStream);
    // Keeps the bytes for Loaded, when the items exist. A count below zero
    // or beyond what the stream holds is refused naming "Data"; nothing is
    // kept then and the stream is left where it was.
    void ReadData(TStream* AStream);
    bool HasPendingData() const { return FPendingData != nullptr; }
    void DefineProperties(TFiler* Filer) override;

private:
    std::unique_ptr<TMemoryStream> FPendingData;
};

// ---- an item's binding ----------------------------------------------------------------------

class TcxGridFilterMRUValueItem : public TcxMRUItem {
    LORVANE_CLASS(TcxGridFilterMRUValueItem, TcxMRUItem)
public:
    TcxGridFilterMRUValueItem(const Variant& AValue, const String& ADisplayText)
        : Value(AValue), DisplayText(ADisplayText) {}
    // Equal values, arrays element by element.
    bool Equals(TcxMRUItem* AItem) override;
    Variant Value;
    String DisplayText;
};

class TcxGridFilterMRUValueItems : public TcxMRUItems {
    LORVANE_CLASS(TcxGridFilterMRUValueItems, TcxMRUItems)
public:
    using TCreateArg = TObject*;
    explicit TcxGridFilterMRUValueItems(TObject* = nullptr) {}
    TcxGridFilterMRUValueItem* GetValueItem(int Index) const
    {
        return static_cast<TcxGridFilterMRUValueItem*>(GetItem(Index));
    }
};

class TcxGridItemDataBinding;

class TcxGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
    LORVANE_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
    TcxGridItemDataBinding* GetDataBinding() const;
};

class TcxGridItemDataBinding : public TPersistent {
    LORVANE_CLASS(TcxGridItemDataBinding, TPersistent)
public:
    using TCreateArg = TcxCustomGridTableItem*;
    explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
    ~TcxGridItemDataBinding() override;

    // ---- virtual operations, in their order ----
    void Assign(TPersistent* Source) override;
    virtual TcxValueTypeClass GetDefaultValueTypeClass();
    virtual void GetFilterFieldName(String& AName) { AName.clear(); }
    virtual TClass GetFilterMRUValueItemsClass();
    virtual void Init() {}
    virtual bool StoresValueType();
    virtual void GetDefaultCaption(String& ACaption) { ACaption.clear(); }
    virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
    virtual int GetDefaultWidth(bool AConsiderCaption = true);
    virtual TcxFilterCriteriaItem* AddToFilter(TcxFilterCriteriaItemList* AItemList, int AOperatorKind,
                                               const Variant& AValue, String ADisplayText, bool AReplaceExistent);
    // The hook an item's DataChanged runs; nothing here.
    virtual void DataChanged() {}

    TcxCustomGridTableItem* GetItem() const { return FItem; }
    TcxCustomGridTableView* GetGridView() const;
    TcxCustomDataController* GetDataController() const;
    TObject* GetLinkObject() const { return FLinkObject; }
    void SetLinkObject(TObject* Value);
    String GetValueType();
    void SetValueType(const String& Value);
    TcxValueTypeClass GetValueTypeClass();
    void SetValueTypeClass(TcxValueTypeClass Value);
    IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
    TcxGridFilterMRUValueItems* GetFilterMRUValueItems() const { return FFilterMRUValueItems.get(); }
    bool IsFiltered();
    void SetFiltered(bool Value);
    // The filter drop-down's entries, display texts in AStrings with their entries as objects.
    void GetFilterValues(TStrings* AStrings, TcxFilterValueList* AValueList);

private:
    TObject* FLinkObject = nullptr;
    std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
    TcxCustomGridTableItem* FItem;
    std::unique_ptr<TcxGridFilterMRUValueItems> FFilterMRUValueItems;
};

// ---- changes ----------------------------------------------------------------------------------

// One record, or one cell of it, looks different now. The record is found by
// its record index when the change runs: the record object may be gone by then.
class TcxGridRecordChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
public:
    // ARecordIndex: the data record the record shows; ARowIndex: its place
    // in the record list, which tells apart a group row from the data row
    // of the same record.
    TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord, int ARecordIndex, int ARowIndex,
                        TcxCustomGridTableItem* AItem = nullptr);
    void Execute() override;
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override;
    bool IsSameAs(TcxCustomGridChange* AChange) override;
    bool CanAbsorb() override { return false; }
    size_t GetSameKey() override;
    TcxCustomGridTableItem* Item;
    // Compared only: never followed.
    TcxCustomGridRecord* Record;
    int RecordIndex;
    int RowIndex;
};

class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
public:
    TcxGridFocusedRecordChange(TcxCustomGridView* AGridView, int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                               bool ANewItemRecordFocusingChanged)
        : TcxCustomGridViewChange(AGridView), PrevFocusedRecordIndex(APrevFocusedRecordIndex),
          FocusedRecordIndex(AFocusedRecordIndex), NewItemRecordFocusingChanged(ANewItemRecordFocusingChanged)
    {
    }
    void Execute() override;
    bool IsSameAs(TcxCustomGridChange* AChange) override;
    bool CanAbsorb() override { return false; }
    size_t GetSameKey() override;
    int PrevFocusedRecordIndex;
    int FocusedRecordIndex;
    bool NewItemRecordFocusingChanged;
};

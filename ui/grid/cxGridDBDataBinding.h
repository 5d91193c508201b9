#pragma once
// A table view over a dataset: its data controller reads the records of a
// data source and answers the view's questions as the plain grid controller
// does; each column is bound to a dataset field by name, takes its caption,
// editor and width from the field, and can be made for every field at once.

#include "ui/data/cxDBData.h"
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"
#include "ui/foundation/cxStoredObject.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableSummary.h"

class TcxCustomGridTableController;

class TcxGridDBDataController : public TcxDBDataController,
                                public IcxGridViewDataController,
                                public IcxGridRecordNavigation {
    LORVANE_CLASS(TcxGridDBDataController, TcxDBDataController)
public:
    explicit TcxGridDBDataController(TComponent* AOwner);
    ~TcxGridDBDataController() override;

    // ---- virtual operations, in their order ----
    // The vertical scroll bar and the pages follow the dataset's record
    // numbers, not the rows loaded into the controller.
    virtual bool IsGridModeScrollingByRecNo();

    TcxCustomGridTableView* GetGridViewValue() const;

    // ---- IcxGridViewDataController ----
    void AssignData(TcxCustomDataController*) override {}
    // One item per dataset field, in field order.
    void CreateAllItems() override;
    void DeleteAllItems() override;
    void CollectFakeComponentLinks(std::vector<TComponent*>& AList) override;
    TcxCustomGridView* GetGridView() override;
    bool HasAllItems() override { return false; }
    bool IsDataChangeable() override { return GetDataSet() != nullptr; }
    bool SupportsCreateAllItems() override { return true; }

    // ---- IcxGridRecordNavigation ----
    void UpdateGridModeBufferCount() override;
    bool DoScroll(bool AForward) override;
    bool DoScrollPage(bool AForward) override;
    TClass GetItemDataBindingClass() override;
    TClass GetItemDefaultValuesProviderClass() override;
    bool IsBOF() override;
    bool IsEOF() override;
    int GetScrollBarPos() override;
    int GetScrollBarRecordCount() override;
    bool SetScrollBarPos(int AValue) override;

    // ---- the controller's questions, answered by the view ----
    bool CanSelectRecord(int ARecordIndex) override;
    int GetDefaultActiveRelationIndex() override;
    int GetItemIndexByItem(TObject* AItem) const override;
    TObject* GetItem(int AItemIndex) const override;
    String GetItemCaption(int AItemIndex) const override;
    void FilterChanged() override;
    void DoValueTypeClassChanged(int AItemIndex) override;
    void BeginFullUpdate() override;
    void EndFullUpdate() override;
    String GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField) override;
    void FocusControl(int AItemIndex, bool& ADone) override;
    bool CanItemUseDataDisplayText(int AItemIndex) override;
    void UpdateData() override;
    TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override;
    TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;
    bool IsSortByDisplayText(int AItemIndex, bool ACheckProperties) const override;
    // Follows the view's Synchronization.
    bool SyncMasterOnFocusChange() override;
    // The navigators show what the dataset allows now.
    void DataSetCurrentChanged(bool AIsCurrent) override;
    // The form designer learns of a data source on another form.
    void DataSourceChanged() override;
    // The view's scroll bar shows the dataset's new record number.
    void UpdateGridModeScrollBars() override;
    TClass GetSummaryItemClass() const override;
    TClass GetSummaryGroupItemLinkClass() const override;

private:
    TcxCustomGridTableController* GetTableController() const;
    int FPrevScrollBarPos = 0;
};

// The item's link to the dataset field it shows.
class TcxGridItemDBDataBinding : public TcxGridItemDataBinding {
    LORVANE_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
public:
    using TcxGridItemDataBinding::TcxGridItemDataBinding;

    void Assign(TPersistent* Source) override;
    TcxValueTypeClass GetDefaultValueTypeClass() override { return nullptr; }
    void GetFilterFieldName(String& AName) override;
    void Init() override;
    bool StoresValueType() override { return GetFieldName().empty(); }
    void GetDefaultCaption(String& ACaption) override;
    TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
    // The field's display width in "0"s of the item's font, plus 4; never
    // below the item's minimum unless its width is fixed.
    int GetDefaultWidth(bool AConsiderCaption = true) override;

    TcxGridDBDataController* GetDBDataController() const;
    // The bound dataset field; nil when the name names none.
    TField* GetField() const;
    String GetFieldName() const;
    // Another name forgets the item's remembered filter values and binds it anew.
    void SetFieldName(const String& Value);
};

class TcxGridDBDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
    LORVANE_CLASS(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
    using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
    // An unbound item can always take values.
    bool CanSetEditValue() override;
    bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
    TcxGridItemDBDataBinding* GetDataBinding() const;
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }

private:
    String FFieldName;
};

// A footer or group summary of a dataset view, stored under its column's name.
class TcxGridDBTableSummaryItem : public TcxGridSummaryColumnObject<TcxDBDataSummaryItem> {
    LORVANE_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
public:
    // Publishes the column as "Column", kept by its name in a form stream.
    explicit TcxGridDBTableSummaryItem(TCollection* ACollection);
    TcxCustomGridTableItem* GetColumn() const;
    void SetColumn(TcxCustomGridTableItem* Value) { SetItemLink(Value); }

protected:
    TcxDataSummary* GetOwnerSummary() const override { return GetCollection() ? GetCollection()->GetSummary() : nullptr; }
};

// A column bound to a dataset field.
class TcxGridDBColumn : public TcxGridColumn {
    LORVANE_CLASS(TcxGridDBColumn, TcxGridColumn)
public:
    using TcxGridColumn::TcxGridColumn;
    TcxGridItemDBDataBinding* GetDataBinding() const;
    // Takes the settings of another binding.
    void SetDataBinding(TcxGridItemDBDataBinding* Value);
};

// The table view of every data window: its columns show a dataset's fields.
class TcxGridDBTableView : public TcxGridTableView {
    LORVANE_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;
    TClass GetItemClass() override { return ClassOf<TcxGridDBColumn>(); }
    TClass GetSummaryItemClass() override { return ClassOf<TcxGridDBTableSummaryItem>(); }

    TcxGridDBDataController* GetDataController() const;
    // Takes the settings of another controller.
    void SetDataController(TcxGridDBDataController* Value);
    TcxGridDBColumn* GetColumn(int AIndex) const;
    TcxGridDBColumn* CreateColumn();

protected:
    TClass GetDataControllerClass() override { return ClassOf<TcxGridDBDataController>(); }
};

// Registers "DB Table" with the grid's views and the stream classes; the
// stop takes the view out again.
void StartGridDBTableView();
void StopGridDBTableView();

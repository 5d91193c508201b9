#pragma once
// The record-oriented view under every table the grid shows: it owns the
// list of items, ties them to its data controller, and turns the data
// controller's notices into grid changes. The concrete table views name the
// item, record, view info and painter classes.

#include <functional>
#include <vector>

#include "ui/grid/cxGridCustomView.h"
#include "ui/grid/filter/cxFilterControlLink.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"

class TcxCanvas;
class TcxCustomEdit;
class TcxCustomGridCellViewInfo;
class TcxCustomGridRecord;
class TcxCustomGridTableViewStyles;
class TcxGridTableDataCellViewInfo;
class TcxGridTableView;
class TcxNavigatorControlButtons;
class TcxNavigatorControlNotifier;
class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableViewData;
class TcxGridDataController;
class TcxSelectionChangedInfo;

using TcxGridAllowRecordOperationEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
using TcxGridEditingEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
using TcxGridCustomTableItemEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
using TcxGridFocusedItemChangedEvent = std::function<void(TcxCustomGridTableView* Sender,
                                                          TcxCustomGridTableItem* APrevFocusedItem,
                                                          TcxCustomGridTableItem* AFocusedItem)>;
using TcxGridFocusedRecordChangedEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridCustomTableViewEvent = std::function<void(TcxCustomGridTableView* Sender)>;
using TcxGridEditKeyEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                               TcxCustomEdit* AEdit, WORD& Key, TShiftState Shift)>;
using TcxGridEditKeyPressEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                                    TcxCustomEdit* AEdit, char32_t& Key)>;
using TcxGridCellClickEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                                 TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridPartCustomDrawBackgroundEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                                                TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridGetCellHeightEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                       TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight)>;
using TcxGridGetDragDropTextEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                       TcxCustomGridTableItem* AItem, String& AText)>;
using TcxGridInitStoredObjectEvent = std::function<void(TcxCustomGridTableView* Sender, TObject* AObject)>;
using TcxGridFilterCustomizationEvent = std::function<void(TcxCustomGridTableView* Sender, bool& ADone)>;
using TcxGridFilterDialogShowEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& ADone)>;
using TcxGridInitEditEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)>;

// Items by position while a view is restored: an item may be put at any
// place in any order; a place past the end first grows the list with empty
// places.
class TcxGridOpenTableItemList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // nil for an empty place or one past the end.
    TcxCustomGridTableItem* GetItem(int Index) const;
    // The item leaves the place it had; a negative place keeps it nowhere.
    void SetItem(int Index, TcxCustomGridTableItem* AItem);
    // Its place becomes empty.
    void Remove(TcxCustomGridTableItem* AItem);
    void Clear() { FItems.clear(); }

private:
    std::vector<TcxCustomGridTableItem*> FItems;
};

class TcxCustomGridTableView : public TcxCustomGridView, public IcxFilterControl {
    LORVANE_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
    explicit TcxCustomGridTableView(TComponent* AOwner);
    ~TcxCustomGridTableView() override;

    // ---- virtual operations, in their order ----
    // The view as a table view of columns, nil when it is none: its columns
    // ask for every cell laid out, answered without a search of the class tree.
    virtual TcxGridTableView* AsGridTableView() { return nullptr; }
    virtual void CreateIndexLists();
    virtual void ApplyIndexLists();
    virtual bool CanOffsetRecords(int ADelta);
    virtual bool DoCanSelectRecord(int ARecordIndex);
    virtual bool FocusItemEditor(int AItemIndex, bool& ADone);
    virtual int GetDefaultActiveDetailIndex();
    virtual void GetItemsForClipboard(std::vector<TcxCustomGridTableItem*>& AList, bool ACopyAll);
    virtual void GetVisibleItemsList(std::vector<TcxCustomGridTableItem*>& AList) { AList = FVisibleItems; }
    virtual bool IsEqualHeightRecords();
    virtual bool IsRecordHeightDependsOnData();
    // The view info shifts the records area, then the site scrolls by what
    // moved.
    virtual void Offset(int ARecordCountDelta, int DX, int DY);
    virtual void UpdateData();
    virtual void AddItem(TcxCustomGridTableItem* AItem);
    virtual void RemoveItem(TcxCustomGridTableItem* AItem);
    virtual void ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex);
    virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible);
    virtual void RefreshVisibleItemsList();
    virtual TClass GetItemClass() = 0;
    virtual TClass GetItemDataBindingClass();
    virtual void DataValuesChanged();
    virtual void DataLayoutChanged();
    virtual bool DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
    virtual bool DoCellDblClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
    virtual bool DoEditing(TcxCustomGridTableItem* AItem);
    virtual void DoTopRecordIndexChanged();
    virtual void FilterChanged();
    virtual void DoFocusedItemChanged(TcxCustomGridTableItem* APrevItem, TcxCustomGridTableItem* AItem);
    virtual void FocusedRecordChanged(int APrevRecordIndex, int ARecordIndex, bool ANewItemRecordFocusingChanged);
    virtual void ValueTypeClassChanged(int AItemIndex);
    virtual void RecordChanged(int ARecordIndex);
    virtual void RecordCountChanged();
    virtual void SearchChanged();
    virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);
    // Whether a cell of the record is drawn in the selection look, by the
    // view's selection options; the record's own state is read from its
    // view info when AUseViewInfo.
    virtual bool DrawRecordCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                        TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo);
    virtual bool DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                      TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo);
    virtual bool DrawSelectedRecordActive(TcxCustomGridRecord* ARecord);
    virtual bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
    virtual bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
    virtual bool DoCanFocusRecord(int ARecordIndex);
    virtual bool DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo);
    virtual bool DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);
    virtual void DoEditChanged(TcxCustomGridTableItem* AItem);
    virtual void DoEditKeyDown(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, WORD& Key, TShiftState Shift);
    virtual void DoEditKeyPress(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, char32_t& Key);
    virtual void DoEditKeyUp(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, WORD& Key, TShiftState Shift);
    virtual void DoEditValueChanged(TcxCustomGridTableItem* AItem);
    virtual bool DoFilterCustomization();
    virtual bool DoFilterDialogShow(TcxCustomGridTableItem* AItem);
    virtual void DoFocusedRecordChanged(int APrevRecordIndex, int ARecordIndex, bool ANewItemRecordFocusingChanged);
    virtual void DoGetCellHeight(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                 TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight);
    virtual void GetDragDropText(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, String& AText);
    virtual void DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit);
    virtual void DoSelectionChanged();
    virtual TClass GetFilteringClass();
    virtual TClass GetNavigatorButtonsClass();
    virtual TClass GetOptionsCustomizeClass();
    virtual TClass GetSummaryGroupItemLinkClass() { return nullptr; }
    virtual TClass GetSummaryItemClass() { return nullptr; }
    // Without an item every visible item.
    virtual void ApplyBestFit(TcxCustomGridTableItem* AItem = nullptr, bool ACheckSizingAbility = false);
    virtual bool IsTableView() { return false; }

    // ---- what the filter builder sees: the filterable items, by ID ----
    String GetCaption(int Index) override;
    int GetCount() override { return static_cast<int>(FFilterableItems.size()); }
    TcxFilterCriteria* GetCriteria() override;
    int GetItemLink(int Index) override;
    String GetItemLinkName(int Index) override;
    TcxCustomEditProperties* GetProperties(int Index) override;
    TcxValueTypeClass GetValueType(int Index) override;
    using TcxCustomGridView::GetProperties;

    // Tab-separated lines, the captions first when the options say so: the
    // selected rows, or every row with ACopyAll.
    void CopyToClipboard(bool ACopyAll);

    // ---- the base view's operations ----
    void CollectFakeComponentLinks(std::vector<TComponent*>& List) override;
    void DataChanged(TcxUpdateControlInfo* AInfo) override;
    void SizeChanged() override;
    void RestoreDefaults() override;
    // Not while a cell editor is open: Tab belongs to the editor then.
    bool GetTabStop() override;
    // Whether the view info of the detail's master record shows it.
    bool IsDetailVisible(TcxCustomGridView* ADetail) override;
    // A view assigned or read with no focused item focuses the first that
    // takes the focus, so that keys have a cell to start from; one read
    // from a form stream first places its items over the records read.
    void AfterLoaded() override;

    // ---- stored layout (cxGridTableViewStored.cpp) ----
    // With StoreFilter also the filter, whether it is on, and the recent
    // filters; a stored value that cannot be read is refused with the
    // property named, and the filter keeps what it had.
    bool GetProperties(TStrings* AProperties) override;
    void GetPropertyValue(const String& AName, Variant& AValue) override;
    void SetPropertyValue(const String& AName, const Variant& AValue) override;
    // The items, and with StoreSummaries the summary items, groups and links.
    TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
    void GetChildren(TStringList* AChildren) override;
    // ---- form streams ----
    // The items that Root owns, in their order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    // The items' group and sort positions take effect once all are read.
    void ReadState(TReader* Reader) override;
    // What a stored layout keeps beside the items; neither by default.
    bool StoreFilter = false;
    bool StoreSummaries = false;

    // While the rows of a layout or of a shift are laid out, the cells of a
    // column draw their text editor through one view data, made for the
    // first cell and freed after the last, not one made and freed per cell.
    // Nested passes share the outermost one's.
    void BeginSharingEditViewData() { ++FEditViewDataSharing; }
    void EndSharingEditViewData();
    bool SharesEditViewData() const { return FEditViewDataSharing > 0; }

    // ---- items ----
    int GetItemCount() const { return static_cast<int>(FItems.size()); }
    TcxCustomGridTableItem* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    int GetVisibleItemCount() const { return static_cast<int>(FVisibleItems.size()); }
    TcxCustomGridTableItem* GetVisibleItem(int Index) const { return FVisibleItems.at(static_cast<size_t>(Index)); }
    const std::vector<TcxCustomGridTableItem*>& GetFilterableItems() const { return FFilterableItems; }
    int IndexOfItem(TcxCustomGridTableItem* AItem) const;
    TcxCustomGridTableItem* FindItemByID(int AID) const;
    TcxCustomGridTableItem* FindItemByName(const String& AName) const;
    // The item of each grouping level, and of each sorted field in sorting
    // order (an item grouped but not sorted apart is not among them); nil
    // for an index outside them.
    int GetGroupedItemCount() const;
    TcxCustomGridTableItem* GetGroupedItem(int Index) const;
    int GetSortedItemCount() const;
    TcxCustomGridTableItem* GetSortedItem(int Index) const;
    // An item of GetItemClass, owned by the view's owner, added to the view.
    TcxCustomGridTableItem* CreateItem();
    int GetNextID() const { return FNextID; }
    // Whether each item's ID is its index, as a view that adds items one
    // after another and removes none hands them out.
    bool ItemIDsFollowIndexes() const;
    // Gives AItem the ID a stream holds for it; EReadError for an ID another
    // item of the view has.
    void SetItemID(TcxCustomGridTableItem* AItem, int64_t AID);
    void RefreshFilterableItemsList();

    // ---- restoring items ----
    void BeginItemsRestoring();
    void EndItemsRestoring();
    bool IsRestoringItems() const { return FIsRestoringItems; }
    bool IsApplyingIndexLists() const { return FIsApplyingIndexLists; }
    // While restoring, the lists that keep the items by their group and
    // sort positions until they are applied in position order. An item
    // given no sort position (-1) is kept apart: once grouped it leaves the
    // sorting it took with its sort order.
    void PutInGroupIndexList(TcxCustomGridTableItem* AItem, int AIndex);
    void PutInSortIndexList(TcxCustomGridTableItem* AItem, int AIndex);
    // A stored layout's items are moved to their places once all are there:
    // a place given before the items after it exist would be cut short.
    void BeforeRestoring() override;
    void AfterRestoring() override;

    // ---- parts ----
    TcxCustomGridTableController* GetTableController() const;
    TcxGridDataController* GetGridDataController() const;
    TcxCustomGridTableViewData* GetTableViewData() const;
    TcxCustomGridTableOptionsBehavior* GetTableOptionsBehavior() const;
    TcxCustomGridTableOptionsData* GetTableOptionsData() const;
    TcxCustomGridTableOptionsSelection* GetTableOptionsSelection() const;
    TcxCustomGridTableOptionsView* GetTableOptionsView() const;
    TcxCustomGridTableOptionsCustomize* GetOptionsCustomize() const { return FOptionsCustomize.get(); }
    TcxCustomGridTableFiltering* GetFiltering() const { return FFiltering.get(); }
    // nil while the view's styles are of another family.
    TcxCustomGridTableViewStyles* GetTableStyles() const;
    TcxNavigatorControlButtons* GetNavigatorButtons() const { return FNavigatorButtons.get(); }
    void SetNavigatorButtons(TcxNavigatorControlButtons* Value);
    TcxNavigatorControlNotifier* GetNavigatorNotifier() const { return FNavigatorNotifier.get(); }
    // The navigator buttons' enabled states follow the data and the options.
    void RefreshNavigators();

    // ---- mouse focusing ----
    // Set while a press on a cell moves the focus, so that a detail taking
    // the focus leaves its master record where it is.
    bool IsFocusingRecordByMouse() const { return FFocusingRecordByMouse; }
    void SetFocusingRecordByMouse(bool Value) { FFocusingRecordByMouse = Value; }
    // For a detail shown inside a master row: the master view's record of
    // that row, nil when this view has no master row or it is gone.
    TcxCustomGridRecord* GetMasterGridRecord() const;
    // Scrolls the master view until this detail's master row shows, so that
    // a record made visible here is not left inside a row scrolled away.
    void MakeMasterGridRecordVisible();
    // The cell pressed by the mouse and whether its editor waits for the
    // release. (Kept here until the table controller keeps them.)
    TcxCustomGridCellViewInfo* PressedCell = nullptr;
    bool PostponedEditor = false;

    // ---- events ----
    TcxGridAllowRecordOperationEvent OnCanFocusRecord;
    TcxGridAllowRecordOperationEvent OnCanSelectRecord;
    TcxGridCellClickEvent OnCellClick;
    TcxGridCellClickEvent OnCellDblClick;
    TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
    TcxGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground;
    TNotifyEvent OnFilterControlDialogShow;
    TcxGridFilterCustomizationEvent OnFilterCustomization;
    TcxGridFilterDialogShowEvent OnFilterDialogShow;
    TcxGridGetCellHeightEvent OnGetCellHeight;
    TcxGridGetDragDropTextEvent OnGetDragDropText;
    TcxGridInitStoredObjectEvent OnInitStoredObject;
    TNotifyEvent OnTopRecordIndexChanged;
    TcxGridCustomTableItemEvent OnEditChanged;
    TcxGridEditingEvent OnEditing;
    TcxGridEditKeyEvent OnEditKeyDown;
    TcxGridEditKeyPressEvent OnEditKeyPress;
    TcxGridEditKeyEvent OnEditKeyUp;
    TcxGridCustomTableItemEvent OnEditValueChanged;
    TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
    TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
    TcxGridInitEditEvent OnInitEdit;
    TcxGridCustomTableViewEvent OnSelectionChanged;

protected:
    // The other view's items by ID (made or moved to its places, the rest
    // freed), its filter, navigator buttons, customizing options and events.
    void DoAssign(TcxCustomGridView* Source) override;
    void CreateHandlers() override;
    void DestroyHandlers() override;
    void CreateOptions() override;
    void DestroyOptions() override;
    TClass GetControllerClass() override;
    TClass GetDataControllerClass() override;
    TClass GetPainterClass() override;
    TClass GetViewDataClass() override;
    TClass GetViewInfoCacheClass() override;
    TClass GetViewInfoClass() override;
    TClass GetBackgroundBitmapsClass() override;
    TClass GetStylesClass() override;
    TClass GetOptionsBehaviorClass() override;
    TClass GetOptionsDataClass() override;
    TClass GetOptionsSelectionClass() override;
    TClass GetOptionsViewClass() override;

private:
    void RenumberItems();
    // Drops the shown records' view infos (and the cells they hold).
    void ReleaseRecordViewInfos();

    TcxGridOpenTableItemList FGroupIndexList;
    TcxGridOpenTableItemList FSortIndexList;
    std::vector<TcxCustomGridTableItem*> FUnsortedItems;
    // While a stored layout is restored: the places its items are given,
    // taken when it ends.
    std::unique_ptr<TcxGridOpenTableItemList> FItemIndexList;
    std::vector<TcxCustomGridTableItem*> FFilterableItems;
    std::unique_ptr<TcxCustomGridTableFiltering> FFiltering;
    bool FFocusingRecordByMouse = false;
    bool FIsApplyingIndexLists = false;
    // GetTableStyles' answer and the styles it was given for.
    mutable TcxCustomGridViewStyles* FTableStylesOf = nullptr;
    mutable TcxCustomGridTableViewStyles* FTableStyles = nullptr;
    // Read from a form stream, its items' positions wait for AfterLoaded.
    bool FItemsReadFromStream = false;
    bool FIsRestoringItems = false;
    std::vector<TcxCustomGridTableItem*> FItems;
    std::unique_ptr<TcxNavigatorControlButtons> FNavigatorButtons;
    std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
    int FNextID = 0;
    std::unique_ptr<TcxCustomGridTableOptionsCustomize> FOptionsCustomize;
    std::vector<TcxCustomGridTableItem*> FVisibleItems;
    bool FDestroyingItems = false;
    int FEditViewDataSharing = 0;
};

#pragma once
// The data controller bound to a dataset: items bound to dataset fields by
// name, records loaded from the dataset, focus following the dataset's
// cursor (by key fields when they are set), edits carried out through the
// dataset, and the filter handed to the dataset itself when asked.

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSource.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDBDataUtils.h"

class TDataSet;
class TField;
class TcxDBDataController;
class TcxDBDataProvider;
class TcxDBDetailRows;

// A field bound to the name another field of the controller is bound to
// refers to that one: it uses its definition, so the values are read and
// kept once, and answers its dataset field and sub-fields through it.
class TcxDBDataField : public TcxCustomDataField {
public:
    using TcxCustomDataField::TcxCustomDataField;
    ~TcxDBDataField() override;
    bool CanModify(TcxEditValueSource ASource) const override;
    bool IsUnbound() const override;
    // The dataset field and the sub-fields go with the definition.
    void TakeOverDefinition(TcxCustomDataField* ASource) override;
    const String& GetFieldName() const { return FieldName; }
    // Bound to a lookup field: its value stands for the key fields' values.
    bool IsLookup() const;
    // Bound to several fields by a ';'-separated list of names: its value is
    // theirs together.
    bool IsMultiName() const { return !GetTField() && !GetKeySubFields().empty(); }
    // The field this one refers to; nullptr when it binds on its own.
    TcxDBDataField* ReferredField() const
    {
        return GetSharedFrom() ? static_cast<TcxDBDataField*>(DefinitionOwner()) : nullptr;
    }
    bool IsReferring() const { return GetSharedFrom() != nullptr; }
    // The dataset field; nil when unbound.
    TField* GetTField() const { return GetSharedFrom() ? ReferredField()->BoundField : BoundField; }
    // One internal field per name: of a lookup field's key fields, or of the
    // names of a multi-name field.
    const std::vector<TcxDBDataField*>& GetKeySubFields() const
    {
        return GetSharedFrom() ? ReferredField()->OwnKeySubFields : OwnKeySubFields;
    }
    String FieldName;
    // What this field bound itself; a referring field binds nothing.
    TField* BoundField = nullptr;
    std::vector<TcxDBDataField*> OwnKeySubFields;
    // The field a sub-field belongs to.
    TcxDBDataField* KeyParent = nullptr;
};

class TcxDBDataLink : public TDataLink {
public:
    explicit TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }
    void DataSetChanged() override;

protected:
    void ActiveChanged() override;
    void DataSetScrolled(int ADistance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* AField) override;
    void UpdateData() override;
    void DataEvent(TDataEvent Event, intptr_t Info) override;

private:
    TcxDBDataProvider* FProvider;
};

class TcxDBDataProvider : public TcxCustomDataProvider {
public:
    explicit TcxDBDataProvider(TcxCustomDataController* AController);
    ~TcxDBDataProvider() override;

    bool IsUnboundMode() const override { return false; }
    bool IsGridMode() const override;
    bool IsDataSetBrowsable() const override;
    bool IsSyncMode() const override;
    bool IsActive() const override;
    bool CanRecreateFields() const override;
    bool IsBOF() const override;
    bool IsEOF() const override;
    bool IsEditing() const override;
    bool IsInserting() const override;
    bool IsModified() const override;
    void First() override;
    void Next() override;
    void Prior() override;
    void Last() override;
    void MoveBy(int ADistance) override;
    void Scroll(int ADistance) override;
    void SaveDataSetPosition() override;
    void RestoreDataSetPosition() override;
    bool CanDelete() override;
    bool CanInitEditing(int ARecordIndex) override;
    bool CanModify() override;
    void Append() override;
    void Cancel() override;
    void DeleteFocused() override;
    void DeleteRecords(const std::vector<int>& AList) override;
    void Edit() override;
    Variant GetEditValue(int ARecordIndex, TcxCustomDataField* AField, TcxEditValueSource ASource) override;
    void Insert() override;
    void Post() override;
    void PostEditingData() override;
    bool SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                      TcxEditValueSource ASource) override;
    void AssignItemValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) override;
    void InitInsertingRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues) override;
    void LockNotifications() override;
    void UnlockNotifications() override;
    bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex) override;

    virtual bool IsDataSetModified() const;
    virtual bool BookmarkValid(const TBookmarkStr& ABookmark) const;
    // -1 while the link is inactive.
    virtual int CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const;
    void DeleteSelection() override;
    // The dataset fields holding a lookup field's key.
    std::vector<TField*> LookupKeyTFields(TcxDBDataField* AField) const;

    // Grid mode: the controller's records are the rows of the link's window
    // of dataset buffers, and their values are read from those buffers.
    int GetGridModeBufferCount() const;
    void LoadGridModeBuffer();
    void UpdateGridModeBuffer();
    Variant GetGridModeValue(int ARecordIndex, TcxDBDataField* AField);
    String GetGridModeDisplayText(int ARecordIndex, TcxDBDataField* AField);
    // The window row of the dataset's current record.
    int GetActiveBufferRow() const { return FDataLink->GetActiveRecord(); }
    // A grid-mode clone in SQL mode whose query another clone opens for its
    // own master keeps what its window showed: the rows of its master, still
    // shown (and not under the cursor) until it has the query again.
    struct TDetachedWindow {
        // The dataset fields' names, upper-cased: an item that comes to
        // refer to another field, or takes its place, finds its column by
        // the field it shows now.
        std::vector<String> Names;
        std::vector<std::vector<Variant>> Values;   // per row, per field
        std::vector<std::vector<String>> Texts;
        std::vector<TBookmarkStr> Bookmarks;
        int FirstRecNo = -1;   // the position of the window's first row, -1 unknown
        int ActiveRow = 0;
    };
    bool IsWindowDetached() const { return FDetachedWindow != nullptr; }
    void DetachWindow();
    // The copy goes; the reopened query's window is laid where the copy's was.
    void ReattachWindow();
    void DropDetachedWindow() { FDetachedWindow.reset(); }
    int DetachedRowCount() const { return FDetachedWindow ? static_cast<int>(FDetachedWindow->Values.size()) : 0; }
    // Whether the shared dataset shows this controller's rows: for a clone
    // in SQL mode, the query holds its master's key and, in grid mode, its
    // window is not a copy; always for any other.
    bool IsDataSetCurrent() const;
    int GetBufferRowCount() const { return FDataLink->GetRecordCount(); }
    void SetBufferCountOutsideGridMode() { FDataLink->SetBufferCount(1); }
    TBookmarkStr GetBufferRowBookmark(int ARow);
    // The cursor moved while the notifications were held: the window and
    // the focus are brought in line with it.
    void WindowFollowsDataSet() { FDataLink->DataSetChanged(); }
    // Prefix search through the dataset, from the current record on.
    bool SearchDataSet(const String& AText, bool AForward, bool ANext);
    bool IncrementalSearching = false;

    // Smart refresh: the record the dataset just posted or cancelled is
    // brought in line with the dataset instead of reloading everything.
    bool SyncAfterPost();
    int UpdatingRecord = cxNullEditingRecordIndex;
    bool UpdatingInserting = false;
    // The updating record's key before the edit began: an edit of the key
    // that was given up leaves the dataset on that key, not the typed one.
    Variant UpdatingKeyBefore;

    TDataSet* GetDataSet() const { return FDataLink->GetDataSet(); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* AValue);
    TcxDBDataController* DBController() const;
    // Another provider of the same dataset is locked: this one waits for its unlock.
    bool DeferToLockedProvider();
    void NotifyListeners();
    void MirrorInsert();

    // The stored record at the dataset's current record.
    int CurrentRecord = -1;
    bool InInsert = false;
    bool InsertAppend = false;
    bool InMirror = false;
    bool InCanInitEditing = false;
    bool InDataSetEvent = false;
    // Opening the shared dataset again for a detail: the views on it let it be.
    bool InDetailFirst = false;
    bool IsDetailFirstRunning() const;
    // Every other provider of the same dataset.
    std::vector<TcxDBDataProvider*> OtherProviders() const;
    bool ReadingWalk = false;
    bool ReloadPending = false;
    // Values the controller assigned during the running insert.
    std::vector<std::pair<TField*, Variant>> AssignedFields;

private:
    friend class TcxDBDataLink;
    void RunDataSetInsert(bool AAppend);

    // A clone whose rows are not in the query steps through them only after
    // it has the query again.
    void SyncBeforeGridStep();
    // The copy's column of AField at row ARecordIndex; False outside the copy.
    bool FindDetachedCell(int ARecordIndex, TcxDBDataField* AField, size_t& ARow, size_t& AColumn) const;

    std::unique_ptr<TcxDBDataLink> FDataLink;
    std::unique_ptr<TDetachedWindow> FDetachedWindow;
    std::vector<TcxDBDataProvider*> FListeners;
    String FSavedBookmark;
};

// In grid mode only a window of the records is held, so the selection keeps
// the dataset's bookmarks of the selected records, in the dataset's order;
// the base items stand for them position by position. Outside grid mode it
// is the plain selection.
class TcxDBDataSelection : public TcxDataSelection {
public:
    using TcxDataSelection::TcxDataSelection;
    void ClearAnchor() override;
    void InsertItem(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) override;
    void ClearItems() override;
    void DeleteItem(int AIndex) override;
    bool FindByRowIndex(int ARowIndex, int& AIndex) const override;
    void SortByRow() override;
    void DropRecordItems(const std::function<bool(int)>& AKeep) override;
    int SelectedRowIndex(int AIndex) const override;

    // Every record of the dataset.
    void SelectAll();
    // The records between the anchor and ABookmark, both included.
    void SelectRange(const TBookmarkStr& ABookmark, bool AKeepSelection);
    // Found: its position; else where it goes.
    bool FindBookmark(const TBookmarkStr& ABookmark, int& AIndex) const;
    TBookmarkStr GetRowBookmark(int ARowIndex) const;
    // Drops the bookmarks of records that went; True when one did.
    bool DropInvalidBookmarks();
    int BookmarkCount() const { return static_cast<int>(FBookmarks.size()); }
    const TBookmarkStr& Bookmarks(int AIndex) const { return FBookmarks.at(static_cast<size_t>(AIndex)); }
    TBookmarkStr AnchorBookmark;

private:
    bool IsGridMode() const;
    TcxDBDataProvider* Provider() const;
    // The base items follow the bookmarks in number.
    void SyncCount();
    // Adds the dataset's current record where it belongs, when it may be selected.
    void AddCurrent();
    void Finish();
    std::vector<TBookmarkStr> FBookmarks;
    bool FInSelectAll = false;
};

// A summary item that may summarise a dataset field no view item shows: with
// a field name it owns an internal field of the controller bound to that name.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
    LORVANE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
    explicit TcxDBDataSummaryItem(TCollection* ACollection);
    ~TcxDBDataSummaryItem() override;
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);

private:
    TcxDBDataController* Controller() const;
    // The own field, while the item still summarises it.
    TcxDBDataField* OwnField() const { return FOwnField && GetField() == FOwnField ? FOwnField : nullptr; }
    String FFieldName;
    TcxDBDataField* FOwnField = nullptr;
};

// A condition whose null tests read as SQL for datasets filtered by SQL.
class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
public:
    using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
    TcxFilterOperatorClass GetFilterOperatorClass() override;
};

class TcxDBDataFilterCriteria;
// Told the dataset filter text before every change of the criteria: a
// handler that filters the dataset itself takes the filtering over.
using TcxDBDataFilterBeforeChangeEvent =
    std::function<void(TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const String& AFilterText)>;
// May rewrite how one value is written into the dataset filter text.
using TcxDBDataFilterFormatFilterTextValueEvent =
    std::function<void(TcxDBDataFilterCriteria* Sender, const Variant& AValue, String& ADisplayValue)>;

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
    LORVANE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
    explicit TcxDBDataFilterCriteria(TcxCustomDataController* AController);
    // The base settings, AutoDataSetFilter and IgnoreOrigin of another
    // dataset-bound criteria, in one change.
    void Assign(TPersistent* Source) override;
    void AssignEvents(TPersistent* ASource) override;
    void RestoreDefaults() override;
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                      const String& ADisplayValue) override;
    void DoChanged() override;
    void DoFormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) override;
    // The rows are filtered in memory only when nobody else filters the dataset.
    bool IsFiltering() const override;
    bool IsAutoDataSetFilter() const;
    bool GetAutoDataSetFilter() const { return FAutoDataSetFilter; }
    void SetAutoDataSetFilter(bool Value);
    bool GetIgnoreOrigin() const { return FIgnoreOrigin; }
    void SetIgnoreOrigin(bool Value);
    // The text the dataset's own filter gets.
    String DataSetFilterText();
    TcxDBDataFilterBeforeChangeEvent OnBeforeChange;
    TcxDBDataFilterFormatFilterTextValueEvent OnFormatFilterTextValue;

private:
    void ApplyToDataSet(TDataSet* ADataSet);
    bool FAutoDataSetFilter = false;
    bool FIgnoreOrigin = true;
};

// A detail view's link to its master by key fields: the master keeps an
// internal field per master key name, holding each master record's key.
class TcxDBDataRelation : public TcxCustomDataRelation {
public:
    using TcxCustomDataRelation::TcxCustomDataRelation;
    ~TcxDBDataRelation() override;
    void DataFieldRemoved(TcxCustomDataField* AField) override;
    // Unassigned without a key link; one field: its value; several: an array.
    Variant GetMasterKeyValue(int AMasterRecordIndex);
    bool HasKeyLink() const;
    String GetDetailKeyNames() const;
    String GetMasterKeyNames() const;
    void KeyFieldNamesChanged();
    // The master's key fields follow the detail's master key names.
    void BindMasterKeyFields();

private:
    void FreeMasterKeyFields();
    std::vector<TcxDBDataField*> FMasterKeyFields;
    String FBoundNames;
};

class TcxDBDataModeController;

// Makes the detail dataset show a master record's rows in place of the
// dataset's own way (AReopened: the dataset was opened again).
using TcxDBDataModeControllerDetailFirstEvent =
    std::function<void(TcxDBDataModeController* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                       const Variant& AMasterDetailKeyValues, bool& AReopened)>;
// Whether the detail dataset already shows the rows of those key values.
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    std::function<bool(TcxDBDataModeController* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                       const Variant& AMasterDetailKeyValues)>;
using TcxDBDataDetailHasChildrenEvent =
    std::function<void(TcxDBDataController* Sender, int ARecordIndex, int ARelationIndex,
                       const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues,
                       bool& HasChildren)>;

// How the detail dataset is made to show one master record's rows: by going
// to the first of them, or, in SQL mode, by opening the query again with the
// master's key as its parameters.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
public:
    using TcxDBAdapterItem::TcxDBAdapterItem;
    // Whether the query's parameters already hold AValue; False for a
    // dataset without published parameters.
    virtual bool IsCurrentQuery(TDataSet* ADataSet, const String& AParamNames, const Variant& AValue);
    virtual void ReopenQuery(TDataSet* ADataSet, const String& AParamNames, bool& AReopened, const Variant& AValue);
    virtual void DetailFirst(TDataSet* ADataSet, const String& AParamNames, bool& AReopened, bool ASQLMode,
                             const Variant& AValue);
};

// The detail filter adapters; made on first use with the one for every dataset.
TcxDBAdapterList* DetailFilterAdapters();

// Whether the controller loads every record and follows the dataset.
class TcxDBDataModeController : public TPersistent {
public:
    explicit TcxDBDataModeController(TcxDBDataController* AController);
    // Every setting and both events of another mode controller.
    void Assign(TPersistent* Source) override;
    bool GetSmartRefresh() const { return FSmartRefresh; }
    void SetSmartRefresh(bool Value);
    bool GetSyncMode() const { return FSyncMode; }
    void SetSyncMode(bool Value);
    // Only a window of records is read, straight from the dataset.
    bool GetGridMode() const { return FGridMode; }
    void SetGridMode(bool Value);
    // Records in the window; 0 takes the controller's default.
    int GetGridModeBufferCount() const { return FGridModeBufferCount; }
    void SetGridModeBufferCount(int Value);
    // A detail reopens its dataset with the master key as parameters instead
    // of reading the rows of its master out of the whole dataset.
    bool DetailInSQLMode = false;
    bool GetDetailInSQLMode() const { return DetailInSQLMode; }
    void SetDetailInSQLMode(bool Value) { DetailInSQLMode = Value; }
    TcxDBDataModeControllerDetailFirstEvent OnDetailFirst;
    TcxDBDataModeControllerDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;
    // Through the events when they are set, else through the dataset's adapter.
    virtual bool DetailIsCurrent(const String& AKeyFieldNames, const Variant& AKeyValues);
    virtual void DetailFirst(const String& AKeyFieldNames, const Variant& AKeyValues, bool& AReopened);

private:
    TcxDBDataController* FController;
    bool FSmartRefresh = false;
    bool FSyncMode = true;
    bool FGridMode = false;
    int FGridModeBufferCount = 0;
};

class TcxDBDataController : public TcxCustomDataController {
    LORVANE_CLASS(TcxDBDataController, TcxCustomDataController)
public:
    explicit TcxDBDataController(TComponent* AOwner);
    ~TcxDBDataController() override;
    // The base settings, then the data mode, the data source, the key field
    // names and OnDetailHasChildren of another dataset-bound controller (a
    // detail view's clone takes its pattern's so).
    void Assign(TPersistent* Source) override;

    TcxCustomDataProvider* CreateProvider() override { return new TcxDBDataProvider(this); }
    TcxDataFilterCriteria* CreateFilterCriteria() override { return new TcxDBDataFilterCriteria(this); }
    TcxCustomDataField* CreateFieldObject() override { return new TcxDBDataField(GetFields()); }
    TClass GetSummaryItemClass() const override;
    bool IsSortByDisplayText(int, bool ACheckOption) const override { return ACheckOption; }
    // A field of several names holds no values of its own to compare.
    bool NeedsValueComparison(TcxCustomDataField* AField) const override;

    TcxDBDataProvider* DBProvider() const { return static_cast<TcxDBDataProvider*>(GetProvider()); }
    TcxDBDataFilterCriteria* DBFilter() const { return static_cast<TcxDBDataFilterCriteria*>(GetFilter()); }
    TcxDBDataModeController* GetDataModeController() { return &FDataModeController; }
    TDataSource* GetDataSource() const { return DBProvider()->GetDataSource(); }
    void SetDataSource(TDataSource* AValue) { DBProvider()->SetDataSource(AValue); }
    TDataSet* GetDataSet() const { return DBProvider()->GetDataSet(); }
    // Whether the dataset numbers its records (a record number can be read
    // and set).
    bool IsDataSetSequenced() const;
    TField* GetItemTField(int AItemIndex) const;
    String GetItemFieldName(int AItemIndex) const;
    void ChangeFieldName(int AItemIndex, const String& AFieldName);
    // Gives the field its name; it then refers to another field of the
    // controller bound to the same single name (any case), when there is
    // one, and answers True. A field it referred to or that referred to it
    // goes on without it.
    bool BindDataField(TcxDBDataField* AField, const String& AName);
    // Also a field bound to a dataset field.
    bool IsDataField(TcxCustomDataField* AField) const override;
    String GetItemName(int AItemIndex) const override;
    const String& GetKeyFieldNames() const { return FKeyFieldNames; }
    void SetKeyFieldNames(const String& AValue);

    bool IsKeyNavigation() const override;
    bool IsSmartRefresh() const override;
    bool CanLoadData() const override { return true; }
    int GetCurrentRecordIndex() override;
    bool CanFocusRecord(int ARecordIndex) override;
    void CheckBrowseMode() override;
    void LoadStorage() override;
    void UpdateFocusing() override;
    void DoFocusedRecordChanged() override {}
    // A detail first lets its masters post their edits.
    bool CanChangeFocusedRow() override;
    void DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex) override;
    Variant GetInternalValue(int ARecordIndex, TcxCustomDataField* AField) override;
    bool AnswersStoredValues(TcxCustomDataField* AField) const override;
    // A lookup field groups and filters by its key value(s).
    Variant GetRecordFieldValue(int ARecordIndex, TcxCustomDataField* AField) override;
    Variant GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField) override;
    bool GetFilterDataNumber(int ARecordIndex, TcxCustomDataField* AField, double& ANumber) override;
    const String* GetFilterDataText(int ARecordIndex, TcxCustomDataField* AField) override;
    void GetFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                            const String** ATexts) override;
    bool SearchFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                               const TcxTextContains& ASearch, bool AAccepts, bool* AResults,
                               size_t& ADecided) override;
    void GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, double* ANumbers,
                              bool* AHave) override;
    void FieldRemoved(TcxCustomDataField* AField) override;
    String GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField) override;
    void DataScrolled(int ADistance) override;
    void ResetData() override;
    bool IncrementalSearchInDataSet(const String& AText, bool AForward, bool ANext) override;
    TcxDataSelection* CreateSelection() override;
    TcxDBDataSelection* DBSelection() const;

    // In grid mode the bookmark and the selection are the dataset's bookmarks,
    // and rows are named by them.
    bool IsBookmarkAvailable() const override;
    bool IsBookmarkRow(int ARowIndex) const override;
    bool StoreBookmark() override;
    void ClearBookmarkRecord() override;
    void GotoBookmarkRecord() override;
    bool IsBookmarkLost(int ARecordIndex) override;
    Variant GetRowId(int ARowIndex) override;
    void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) override;
    bool FocusSelectedRow(int AIndex) override;
    void SelectAll() override;
    void SelectFromAnchor(int ARowIndex, bool AKeepSelection) override;
    void SetSelectionAnchor(int ARowIndex) override;
    int GetSelectionAnchorRowIndex() const override;
    bool HasSelectionAnchor() const override;
    void ClearSelectionAnchor() override;
    TBookmarkStr GetSelectedBookmark(int AIndex) const;
    TBookmarkStr GetSelectionAnchorBookmark() const;
    // The shared dataset came to show this controller's rows, or stopped to.
    virtual void DataSetCurrentChanged(bool) {}
    // Another data source was given.
    virtual void DataSourceChanged() {}
    // The window's size when the mode controller leaves it open.
    virtual int GetDefaultGridModeBufferCount() { return 100; }
    // The window slid over the dataset: the rows show other records.
    virtual void GridModeScrolled() { AddChange(cfLayout); }
    // In grid mode over a sequenced dataset the dataset moved: its record
    // number, which a control's scroll bar may show, changed. Nothing here.
    virtual void UpdateGridModeScrollBars() {}

    // Master-detail by key fields.
    TcxDBDataDetailHasChildrenEvent OnDetailHasChildren;
    // The adapter of the dataset's class; none raises.
    virtual TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();
    // Before a clone focuses a record: the shared dataset is made to show its rows.
    virtual void SyncDetailDataSet();
    // The dataset shows another master record's rows (SQL mode): what it
    // says now is not this clone's business.
    bool IsDetailOutOfSync();
    // A clone in SQL mode whose query holds its master's key.
    bool IsDetailQueryCurrent();
    // A clone in SQL mode that reads its window straight from the query.
    bool IsGridModeSQLDetail() const { return IsGridMode() && IsSQLDetail(); }
    // In grid mode a record is expanded only once it is focused, so that the
    // dataset stands on the master record whose details open.
    bool CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) override;
    // The shared dataset was opened again by another view: the fields are bound anew.
    void DataSetReopenedByOther();
    // Whether the shared dataset shows this controller's rows, as last told
    // by DataSetCurrentChanged. Becoming current makes every other
    // controller of the dataset stop being it.
    bool GetDataSetCurrent() const { return FDataSetCurrent; }
    void SetDataSetCurrent(bool AValue);
    // The detail dataset moved by itself: the master (and its masters) go to
    // the record it belongs to and open its detail. Answers the clone that
    // shows the detail dataset's record (a controller that is not a pattern
    // answers itself); nullptr when the chain could not follow.
    TcxCustomDataController* SyncMasterChain();
    // Every controller from this one up to the root follows its dataset by key
    // and none is editing.
    bool IsChainSynchronised();
    // Opens the detail of AController's focused record for ARelationIndex;
    // the clone showing it.
    static TcxCustomDataController* ExpandDetailForMaster(TcxCustomDataController* AController, int ARelationIndex,
                                                          const Variant& AKeyValue);
    TcxCustomDataRelation* CreateRelation(TObject* ADetailItem) override;
    void SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) override;
    void UpdateRelations() override;
    const String& GetMasterKeyFieldNames() const { return FMasterKeyFieldNames; }
    void SetMasterKeyFieldNames(const String& AValue);
    // Counts only while master key names are set.
    String GetDetailKeyFieldNames() const { return FMasterKeyFieldNames.empty() ? String() : FDetailKeyFieldNames; }
    // The names as they were set, counting or not: what a form keeps.
    const String& GetStoredDetailKeyFieldNames() const { return FDetailKeyFieldNames; }
    void SetDetailKeyFieldNames(const String& AValue);
    const Variant& GetMasterKeyValues() const { return FMasterKeyValues; }
    // Whether the dataset's current row belongs to this clone's master record.
    bool IsDetailRowOfMaster();
    // A clone reads its master's rows; the master key values of a new row.
    bool IsKeyedClone() const;
    // The dataset told of more than a move: which rows belong to which
    // master record may have changed.
    void DetailRowsChanged();
    void AssignMasterKeys(std::vector<std::pair<TField*, Variant>>& AAssigned);

    // Keys.
    Variant GetKeyValue(int ARecordIndex) override { return GetRecordKey(ARecordIndex); }
    Variant GetRecordKey(int ARecordIndex);
    Variant GetDataSetKeyValue();
    // The dataset fields of the key; a missing one raises.
    void GetKeyTFields(std::vector<TField*>& AList) const;
    int FindRecordIndexByKey(const Variant& AKeyValue);
    bool LocateByKey(const Variant& AKeyValue);
    bool GotoDataSetRecord(int ARecordIndex);
    void RereadRecord(int ARecordIndex);
    void RereadEditingRecord();
    void RefreshExternalData();
    void UpdateFields();
    bool InUpdateFocusing = false;
    // A view read while its dataset stayed closed had its fields bound to
    // nothing: they are laid out once everything is read.
    void Loaded() override;
    // The dataset opened or closed while the view was read, which laid the
    // fields out already.
    void NoteActiveChanged()
    {
        if (IsLoading()) FStructureBuilt = true;
    }

private:
    void BindField(TcxDBDataField* AField);
    void BindFieldType(TcxDBDataField* AField);
    // Told for the field's item and the items of every field referring to it.
    void ReportTypeChange(TcxDBDataField* AField);
    void SetFieldType(TcxDBDataField* AField, TcxValueTypeClass AType, bool AStoreText);
    void BindSubFields(TcxDBDataField* AField, const std::vector<String>& ANames);
    // One field: its value; several: an array of their values.
    Variant SubFieldsValue(int ARecordIndex, const std::vector<TcxDBDataField*>& AFields);
    void FreeLookupKeys(TcxDBDataField* AField);
    Variant LookupKeyValue(int ARecordIndex, TcxDBDataField* AField) { return SubFieldsValue(ARecordIndex, AField->GetKeySubFields()); }
    // Key fields whose lookup field went: freed at the next binding pass.
    std::vector<TcxDBDataField*> FOrphanKeyFields;
    bool IsEditingStateForLoad() const;
    void ReadCurrentRecord(int ARecordIndex);
    void InvalidateKeyIndex() { FKeyIndexValid = false; }
    bool KeyIndexHoldsRecord(int ARecordIndex);
    TcxValueDef* StoredWholeNumberKey() const;

    std::vector<TField*> DetailKeyFields();
    int RecordOfDataSetPosition(int APosition) const;
    // The index of detail rows this controller's views share: the pattern's,
    // while its link hears the dataset; nullptr otherwise.
    TcxDBDetailRows* SharedDetailRows();
    // Reads the rows of the master record where the index says they stand,
    // handing each to ARead with its position; false when one is not there.
    bool ReadIndexedRows(const TcxDBDetailRows& AIndex, const std::vector<TField*>& AKeyFields,
                         const std::function<void(int)>& ARead);
    bool IsSQLDetail() const;
    // The values of a ';'-separated list of fields at the dataset's current
    // record; False when the dataset lacks one of them.
    static bool CurrentFieldValues(TDataSet* ADataSet, const String& ANames, Variant& AValue);
    bool FSyncingMaster = false;
    bool FDataSetCurrent = false;
    // The dataset made to show this clone's rows; True when it was opened again.
    bool RunDetailFirst();
    // Grid mode, SQL mode: the query is opened for this clone's master when
    // another's is open, and the window reads from it again.
    void SyncGridModeDetail();
    // The positions were taken from the clone's own query, not the whole dataset.
    bool FPositionsOfOwnQuery = false;

    TcxDBDataModeController FDataModeController;
    String FMasterKeyFieldNames;
    String FDetailKeyFieldNames;
    Variant FMasterKeyValues;
    // A clone's records by their position in the dataset, ascending.
    std::vector<int> FRecordPositions;
    // A pattern's: where each master record's rows stand in the dataset.
    std::unique_ptr<TcxDBDetailRows> FDetailRows;
    String FKeyFieldNames;
    std::vector<TcxDBDataField*> FKeyFields;   // internal fields holding the key values
    // Stored records in key order, for finding the dataset's record at each
    // move; empty while the records themselves are in key order.
    std::vector<int> FKeyIndex;
    bool FKeyIndexValid = false;
    TBookmarkStr FGridBookmark;
    bool FStructureBuilt = false;
};

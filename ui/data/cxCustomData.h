#pragma once
// The record model behind every data view: the data controller with its
// fields, provider, row engine (filtered, sorted, grouped rows with focus,
// expansion and selection), filter, summaries and incremental search. The
// classes refer to each other in a circle, so they are declared together here;
// each family is defined in its own source file.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Collections.h"
#include "platform/ole/Variant.h"
#include "ui/data/cxDataRecordChange.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterValueList.h"

class TStream;
class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxDataControllerSearch;
class TcxDataFilterCriteria;
class TMemoryStream;
class TcxDataSelection;
class TcxDataSummary;
class TcxDataSummaryItem;

// The editing record indexes use this to mean "no record".
inline constexpr int cxNullEditingRecordIndex = -2147483647;

enum TcxEditValueSource { evsValue = 0, evsText = 1, evsKey = 2 };
enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxDataChangeKind { ckItemValue, ckRecord, ckNewRecords, ckDeletedRecords, ckTotal };

enum TcxDataControllerOption {
    dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding,
    dcoSortByDisplayText, dcoFocusTopRowAfterSorting, dcoGroupsAlwaysExpanded, dcoImmediatePost,
    dcoInsertOnNewItemRowFocusing,
};
using TcxDataControllerOptions = Set<TcxDataControllerOption>;

enum TcxDataControllerEditStateItem { esInsert, esEdit, esChanging, esModified };
using TcxDataControllerEditState = Set<TcxDataControllerEditStateItem>;
enum TcxDataControllerEditOperation { eoAppend, eoDelete, eoEdit, eoInsert, eoSynchronized };
using TcxDataControllerEditOperations = Set<TcxDataControllerEditOperation>;

enum TcxDataControllerChange {
    cfLayout, cfData, cfFocus, cfSelection, cfDetails, cfRowLayout, cfSearch, cfSorting, cfGrouping,
    cfPatternRefresh, cfBookmark, cfUpdateRecord,
};
using TcxDataControllerChanges = Set<TcxDataControllerChange>;

enum TcxInfoChange {
    icLoad, icGrouping, icSorting, icFocusedRow, icLayout, icExpanding, icResetFocusedRow, icSelection, icSummary,
    icFocusedRecord,
};
using TcxInfoChanges = Set<TcxInfoChange>;

// What the controller answers for a row; for a group row the record is the
// group's first record.
struct TcxRowInfo {
    bool Expanded = false;
    int Level = 0;
    int RecordIndex = -1;
};

// ---- fields ---------------------------------------------------------------------------
class TcxCustomDataField : public TObject {
public:
    explicit TcxCustomDataField(TcxCustomDataFieldList* AOwnerList);
    ~TcxCustomDataField() override;
    TcxCustomDataField(const TcxCustomDataField&) = delete;
    TcxCustomDataField& operator=(const TcxCustomDataField&) = delete;

    // Stops sharing and takes ASource's definition and type over; ASource
    // keeps neither.
    virtual void TakeOverDefinition(TcxCustomDataField* ASource);
    virtual bool CanModify(TcxEditValueSource) const;
    virtual bool IsUnbound() const { return false; }
    virtual bool IsSkippedOnLoad() const { return FInternal; }

    TcxCustomDataController* OwnerController() const;
    TcxCustomDataFieldList* GetOwnerList() const { return FOwnerList; }
    int Index() const;
    bool GetInternal() const { return FInternal; }
    void SetInternal(bool Value);
    TObject* GetItem() const { return FItem; }
    // A field already in its list is found under the new item from now on.
    void SetItem(TObject* Value);
    // The definition, type and text flag are those of the field at the end
    // of the sharing chain.
    TcxValueDef* GetDefinition() const { return FSharedFrom ? DefinitionOwner()->FDefinition : FDefinition; }
    TcxValueTypeClass GetTypeClass() const { return DefinitionOwner()->FTypeClass; }
    // Ignored while shared.
    void SetTypeClass(TcxValueTypeClass Value);
    bool GetStoreText() const { return DefinitionOwner()->FStoreText; }
    void SetStoreText(bool Value);
    // The field whose definition this one uses; nullptr when it has its own.
    TcxCustomDataField* GetSharedFrom() const { return FSharedFrom; }
    // The end of the sharing chain: the field that holds the definition.
    TcxCustomDataField* DefinitionOwner() const
    {
        const TcxCustomDataField* field = this;
        while (field->FSharedFrom) field = field->FSharedFrom;
        return const_cast<TcxCustomDataField*>(field);
    }
    // Uses AField's definition (the end of its chain) from now on, dropping
    // its own; nothing when that end is this field.
    void ShareDefinitionOf(TcxCustomDataField* AField);
    // The definition goes at the first begin and is made anew, for the type
    // and text flag set meanwhile, at the last end; nothing while shared.
    void BeginRebuild();
    void EndRebuild();
    // Set around sorting and grouping: -1 stored values, 1 values, 2 display texts.
    int CompareMode = 0;
    bool ValueComparison = false;
    // Visit mark of the field update pass.
    bool Visited = false;

private:
    friend class TcxCustomDataFieldList;

    // Keeps the count of fields sharing each definition.
    void LinkSharedFrom(TcxCustomDataField* AField);

    TcxCustomDataFieldList* FOwnerList;
    TObject* FItem = nullptr;
    // The field's place in its list, kept by the list; -1 outside it.
    int FIndex = -1;
    // How many fields have this one as their FSharedFrom.
    int FSharerCount = 0;
    bool FInternal = false;
    bool FStoreText = false;
    TcxValueTypeClass FTypeClass = nullptr;
    TcxValueDef* FDefinition = nullptr;
    TcxCustomDataField* FSharedFrom = nullptr;
    int FRebuildLock = 0;
};

class TcxCustomDataFieldList : public TObject {
public:
    explicit TcxCustomDataFieldList(TcxCustomDataController* AController) : FController(AController) {}
    ~TcxCustomDataFieldList() override { FreeAll(); }
    TcxCustomDataFieldList(const TcxCustomDataFieldList&) = delete;
    TcxCustomDataFieldList& operator=(const TcxCustomDataFieldList&) = delete;

    TcxCustomDataController* GetController() const { return FController; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TcxCustomDataField* Fields(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    int PublicCount() const { return Count() - FInternalCount; }
    // Any pointer, also one to a field freed meanwhile: -1 for it.
    int IndexOf(const TcxCustomDataField* AField) const;
    TcxCustomDataField* FieldOfItem(TObject* AItem) const;
    void InsertField(TcxCustomDataField* AField);
    // Puts the public fields in AOrder (each of them once); answers whether
    // any moved.
    bool SetPublicOrder(const std::vector<TcxCustomDataField*>& AOrder);
    void FieldRemoving(TcxCustomDataField* AField);
    // AField neither shares another field's definition nor lends its own
    // any more: the first field that used AField's definition takes it over
    // and the others use that one's.
    void ForgetReferenceLinks(TcxCustomDataField* AField);
    // A field that is no internal one uses AField's definition.
    bool HasPublicSharer(const TcxCustomDataField* AField) const;
    void Recount();
    void FreeAll();
    bool FieldWasDestroyed = false;

private:
    friend class TcxCustomDataField;
    void HandOnDefinition(TcxCustomDataField* AField);
    // The place of a live field, -1 outside this list.
    int PlaceOf(const TcxCustomDataField* AField) const;
    // Gives the fields from AFrom on their places again.
    void Renumber(size_t AFrom);
    void ItemChanged(TcxCustomDataField* AField, TObject* AOld);
    void ForgetItem(const TcxCustomDataField* AField, const TObject* AItem);

    TcxCustomDataController* FController;
    std::vector<TcxCustomDataField*> FItems;
    // The fields with an item by their item: controls look their items'
    // fields up for every value they read or write.
    std::unordered_map<const TObject*, TcxCustomDataField*> FByItem;
    int FInternalCount = 0;
};

// ---- provider ---------------------------------------------------------------------
// The value types whose values a filter reads where they are kept, without
// making values: whole numbers of up to 32 bits, doubles and plain texts.
struct TcxFilterReadTypes {
    TcxValueTypeClass Integer = cxValueTypeClass<TcxIntegerValueType>();
    TcxValueTypeClass Smallint = cxValueTypeClass<TcxSmallintValueType>();
    TcxValueTypeClass Word = cxValueTypeClass<TcxWordValueType>();
    TcxValueTypeClass Float = cxValueTypeClass<TcxFloatValueType>();
    TcxValueTypeClass Text = cxValueTypeClass<TcxStringValueType>();
};
const TcxFilterReadTypes& cxFilterReadTypes();

// A source of records that the application supplies: records are its handles,
// the controller keeps one storage record per handle.
class TcxCustomDataSource : public TObject {
public:
    using THandle = intptr_t;
    virtual THandle AppendRecord() { return 0; }
    virtual void DeleteRecord(THandle) {}
    virtual Variant GetValue(THandle, int AItemIndex) = 0;
    virtual void SetValue(THandle, int, const Variant&) {}
    virtual String GetDisplayText(THandle AHandle, int AItemIndex) { return VarToStr(GetValue(AHandle, AItemIndex)); }
    virtual bool IsRecordIdSupported() { return false; }
    virtual Variant GetRecordId(THandle) { return Null(); }
    virtual int GetRecordCount() = 0;
    virtual THandle GetRecordHandle(int AIndex) { return static_cast<THandle>(AIndex); }
    virtual bool GetDetailHasChildren(int, int) { return false; }
    // A source whose values stay where they are between its data changes may
    // let the controller compare them in place instead of asking GetValue:
    // AData then addresses the item's value as its value type compares a
    // stored one (a String for a text, the number itself for the direct
    // types); False for a null value. Such a source must answer as its
    // GetValue would, stored into the item's value type.
    virtual bool SupportsCompareInfo() { return false; }
    virtual bool GetInfoForCompare(THandle, int, const uint8_t*& AData)
    {
        AData = nullptr;
        return false;
    }
    // GetInfoForCompare of records AHandles[0 .. ACount) in order, AHas[i]
    // its answer: a source that keeps an item's values in an array answers
    // a run in one call instead of a call a value, as the calls one by one
    // would. The result is the number answered: a source stops at a record
    // it cannot answer so (one GetInfoForCompare raises for), which the
    // controller then asks for through GetValue, and goes on after it.
    virtual size_t GetInfosForCompare(const THandle* AHandles, size_t ACount, int AItemIndex, const uint8_t** AData,
                                      bool* AHas)
    {
        for (size_t i = 0; i < ACount; ++i) {
            try {
                AHas[i] = GetInfoForCompare(AHandles[i], AItemIndex, AData[i]);
            } catch (...) {
                return i;
            }
        }
        return ACount;
    }
    // A source that orders two of its records on an item by itself.
    virtual bool IsNativeCompare() { return false; }
    virtual int NativeCompare(THandle, THandle, int) { return 0; }
};

class TcxCustomDataProvider : public TObject {
public:
    explicit TcxCustomDataProvider(TcxCustomDataController* AController);
    ~TcxCustomDataProvider() override;
    TcxCustomDataProvider(const TcxCustomDataProvider&) = delete;
    TcxCustomDataProvider& operator=(const TcxCustomDataProvider&) = delete;

    virtual bool IsUnboundMode() const { return true; }
    virtual bool IsGridMode() const { return false; }
    virtual bool IsDataSetBrowsable() const { return false; }
    virtual bool IsSyncMode() const { return false; }
    virtual bool IsActive() const { return FDataSource != nullptr; }
    virtual bool CanRecreateFields() const { return false; }
    virtual bool IsBOF() const { return true; }
    virtual bool IsEOF() const { return true; }
    virtual bool IsChanging() const { return ValueChanging; }
    virtual bool IsEditing() const { return EditedRecord != cxNullEditingRecordIndex; }
    virtual bool IsInserting() const { return IsEditing() && InsertMode; }
    virtual bool IsModified() const { return RecordModified; }
    virtual bool IsUnboundEditing() const { return !const_cast<TcxCustomDataProvider*>(this)->CanModify(); }
    virtual bool IsRecordIdSupported() const { return FDataSource && FDataSource->IsRecordIdSupported(); }
    virtual void First() {}
    virtual void Next() {}
    // Steps of a controller that shows a window of its data (grid mode).
    virtual void Prior() {}
    virtual void Last() {}
    virtual void MoveBy(int) {}
    virtual void Scroll(int) {}
    virtual void SaveDataSetPosition() {}
    virtual void RestoreDataSetPosition() {}
    virtual bool CanAppend() { return CanModify(); }
    virtual bool CanDelete();
    virtual bool CanInitEditing(int ARecordIndex);
    virtual bool CanInsert() { return CanModify(); }
    virtual bool CanModify() { return true; }
    virtual void Append() { RunInsert(true); }
    virtual void Cancel();
    virtual void UpdateData();
    virtual void DeleteFocused();
    virtual void DeleteRecords(const std::vector<int>& AList);
    virtual void DeleteSelection();
    virtual void Edit() { DoEditRecord(); }
    virtual Variant GetEditValue(int ARecordIndex, TcxCustomDataField* AField, TcxEditValueSource ASource);
    virtual void Insert() { RunInsert(false); }
    virtual void Post();
    virtual void PostEditingData();
    virtual bool SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                              TcxEditValueSource ASource);
    virtual void BeginDeleting();
    virtual void EndDeleting();
    virtual void AssignItemValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
    virtual void InitInsertingRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues);
    virtual void RunEdit();
    virtual void RunInsert(bool AAppend);
    virtual void ClearEditing();
    virtual void DoEditRecord() { RunEdit(); }
    virtual void BeginLocate() { ++LocateDepth; }
    virtual void EndLocate() { --LocateDepth; }
    virtual void LockNotifications() { ++NotifyLockCount; }
    // The last unlock tells the controller (NotificationsUnlocked).
    virtual void UnlockNotifications();
    virtual Variant GetValue(int ARecordIndex, TcxCustomDataField* AField);
    // GetValue of ACount records (ARecords[i], none negative) of one item,
    // handed to ASink in order as the data source makes them; the item's
    // index and where the handles lie are found once, not per value. An
    // override of GetValue overrides this too.
    virtual void GetValues(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                           TcxFilterCriteriaItem::TRecordValueSink ASink, void* AContext);
    // The values GetValues makes, as plain numbers (VarPeekPlainNumber) in
    // ANumbers, up to the first that is none, which is kept
    // in AOther; ARead the numbers read, also when the source raises. An
    // override of GetValues overrides this too. A source that keeps the
    // item's numbers in place (SupportsCompareInfo; whole numbers of up to
    // 32 bits or doubles) is read there, and asked GetValue only for a value
    // that is no plain number there (a null included).
    virtual void GetNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, double* ANumbers,
                            size_t& ARead, Variant& AOther);
    // Whether a filter pass reads AField's texts where the data source keeps
    // them (SupportsCompareInfo, a plain String item) instead of asking
    // GetValue for them.
    bool ReadsTextsInPlace(TcxCustomDataField* AField);
    // The texts of such an item for ACount records (none negative),
    // ATexts[i] for ARecords[i]: nullptr for a null text or one the source
    // raised for, which the general test then asks for through GetValue.
    void GetTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, const String** ATexts);
    virtual String GetDisplayText(int ARecordIndex, TcxCustomDataField* AField);
    virtual void SetValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
    virtual void DeleteRecord(int ARecordIndex);
    virtual int AppendRecord();
    virtual Variant GetRecordId(int ARecordIndex);
    // Two records on a field as the field's value type orders them, nulls
    // first: internal records from the storage, the data source's own in
    // place through its compare information.
    virtual int CompareRecords(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
    // The data source orders the two records' handles by itself.
    virtual int NativeCompare(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
    // The compare information of records ARecords[0 .. ACount) (none
    // negative) on an item field, asked once each: ANulls[i] set for a null
    // value, else AData[i] addresses the value.
    void GetInfosForCompare(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                            const uint8_t** AData, uint8_t* ANulls);
    virtual bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex)
    {
        return FDataSource && FDataSource->GetDetailHasChildren(ARecordIndex, ARelationIndex);
    }
    virtual void ActiveChanged(bool AActive);
    virtual void DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex);
    virtual void LayoutChanged(int AKind);

    void ResetChanging() { ValueChanging = false; }
    void SetChanging() { ValueChanging = true; }
    void ResetModified() { RecordModified = false; }
    void SetModified() { RecordModified = true; }

    TcxCustomDataController* GetController() const { return FController; }
    TcxCustomDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TcxCustomDataSource* ADataSource);
    void SaveRecordCopy(int ARecordIndex);
    void FreeSavedCopy();
    void LoadFromDataSource();
    intptr_t GetRecordHandle(int ARecordIndex) const;
    // The first record holding AHandle, -1 when none.
    int IndexOfHandle(intptr_t AHandle);
    // A handle was stored: the records are looked up by handle afresh.
    void HandlesChanged() { FHandleIndexCount = -1; }

    int EditedRecord = cxNullEditingRecordIndex;
    int PrevRowRecord = cxNullEditingRecordIndex;
    int NextRowRecord = cxNullEditingRecordIndex;
    int SavedCopy = 0;
    int PostedNewRecord = -1;
    bool ValueChanging = false;
    bool RecordModified = false;
    bool InsertMode = false;
    bool UpdatingData = false;
    bool AppendingPosted = false;
    int LocateDepth = 0;
    int NotifyLockCount = 0;
    bool NeedsAllRecords = false;

protected:
    TcxCustomDataController* FController;

private:
    // AEach(i, handle) for each of ARecords (none negative) in order, the
    // handle as GetRecordHandle gives it, read straight from the records
    // where handles are kept; stops where AEach answers False.
    template <typename TEach>
    void EachRecordHandle(const intptr_t* ARecords, size_t ACount, TEach&& AEach);
    // The value type whose values a filter reads where the data source
    // keeps them, nullptr when it asks GetValue for AField's values.
    TcxValueTypeClass InPlaceFilterType(TcxCustomDataField* AField);
    // The handles EachRecordHandle reads, into AHandles, up to the first
    // record whose handle is not read straight from the records: how many.
    size_t ReadRecordHandles(const intptr_t* ARecords, size_t ACount, intptr_t* AHandles);
    // AEach(i, handle, data) for each record as EachRecordHandle, with where
    // the source keeps AField's value: nullptr for a null value or one the
    // source raised for. Stops where AEach answers False.
    template <typename TEach>
    void EachInPlaceValue(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, bool AWhole,
                          TEach&& AEach);
    TcxCustomDataSource* FDataSource = nullptr;
    // Every main record's handle, as GetRecordHandle gives it, in one
    // array; nullptr where handles are not kept as 64-bit values. Read
    // afresh from the records when they changed since (MainChanges).
    const intptr_t* MainHandles();
    // The records sorted by handle (then by index), made when first asked
    // after a handle was stored or the number of records changed.
    std::vector<std::pair<intptr_t, int>> FHandleIndex;
    int FHandleIndexCount = -1;
    // Each record's buffer is a block of its own: a pass that reads every
    // handle from them waits for memory at each. The handles are kept
    // here too, as of the records' MainChanges in FHandlesChanges.
    std::vector<intptr_t> FHandles;
    uint64_t FHandlesChanges = UINT64_MAX;
    const TcxValueDef* FHandlesDef = nullptr;
    // Whether every record's handle is its index, as a source that counts
    // its records gives them: a pass then takes the records for handles and
    // reads none of FHandles.
    bool FHandlesAreIndexes = false;
};

// ---- sorting and grouping ------------------------------------------------------
struct TcxSortingFieldInfo {
    TcxCustomDataField* Field;
    TcxDataSortOrder SortOrder;
};

class TcxSortingFieldList : public TObject {
public:
    virtual void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
    void AddEntry(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
    void InsertEntry(int AIndex, TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
    void DeleteEntry(int AIndex);
    void RemoveAll();
    int IndexOfField(const TcxCustomDataField* AField) const;
    TcxDataSortOrder SortOrderOf(const TcxCustomDataField* AField) const;
    void SetEntryOrder(int AIndex, TcxDataSortOrder ASortOrder);
    void MoveEntry(int ACurIndex, int ANewIndex);
    void RemoveField(TcxCustomDataField* AField);
    void NotifyIfContains(TcxCustomDataField* AField);
    void MergeFrom(const TcxSortingFieldList& AList);
    void PlaceField(TcxCustomDataField* AField, int AIndex);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TcxSortingFieldInfo& Entries(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    std::function<void()> OnChanged;

protected:
    void Changed()
    {
        if (OnChanged) OnChanged();
    }
    std::vector<TcxSortingFieldInfo> FItems;
};

class TcxGroupingFieldList : public TcxSortingFieldList {
public:
    void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) override;
    int IndexOfGroupingField(const TcxCustomDataField* AField) const { return IndexOfField(AField); }
    void SyncSortOrders(const TcxSortingFieldList& ASortingList);
};

struct TcxDataGroupInfo {
    int RowIndex = 0;
    bool Expanded = false;
    int Level = 0;
    int BeginIndex = 0;
    int EndIndex = 0;
    Variant SummaryValues;
    // Kept by the store: the parent group (-1 at level 0) and the visible
    // group that shows this one (itself, or its outermost collapsed ancestor).
    int Parent = -1;
    int Visible = 0;
};

// The groups in display order, each followed by its subtree. Rows are never
// materialised: a row is found by binary search over the groups.
class TcxDataGroups : public TObject {
public:
    int LevelCount() const { return static_cast<int>(FLevelFields.size()); }
    int Count() const { return static_cast<int>(FGroups.size()); }
    TcxDataGroupInfo& Groups(int AIndex) { return FGroups.at(static_cast<size_t>(AIndex)); }
    const TcxDataGroupInfo& Groups(int AIndex) const { return FGroups.at(static_cast<size_t>(AIndex)); }
    TcxCustomDataField* LevelFields(int ALevel) const { return FLevelFields.at(static_cast<size_t>(ALevel)); }
    void AddField(TcxCustomDataField* AField) { FLevelFields.push_back(AField); }
    int AddGroup();
    // Room for ACount groups, so that a large grouping does not move them as it grows.
    void Reserve(int ACount) { FGroups.reserve(static_cast<size_t>(ACount)); }
    void ClearGroups();
    // Run once the groups of a pass are complete: parents, child lists, rows.
    void Finish();

    int FindByRowIndex(int ARowIndex, int& AGroup) const;
    int VisibleGroupAt(int AIndex) const { return Groups(AIndex).Visible; }
    bool IsGroupVisible(int AIndex) const { return VisibleGroupAt(AIndex) == AIndex; }
    int RowCount() const { return FRowCount; }
    // Position = a record-list position for data rows and group rows alike.
    TcxRowInfo GetRowInfo(int ARowIndex) const;
    int ChildCount(int AGroupIndex) const;
    int ChildGroupIndex(int AGroupIndex, int AChildIndex) const;
    int ChildRecordPos(int AGroupIndex, int AChildIndex) const;
    int GroupIndexOfRow(int ARowIndex, int ALevel) const;
    int LevelOf(int AGroupIndex) const;
    int GroupOfRecordPos(int APos, int ALevel) const;
    // The deepest group holding APos, -1 when none.
    int DeepestGroupOfPos(int APos) const;
    int FirstRecordPos(int AGroupIndex) const;
    bool ExpandParents(int AIndex, bool AIncludeSelf);
    // False when every group it names already was as asked.
    bool ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);
    void SetAllExpanded(bool AValue);
    void SortBySummary();
    void UpdateRowIndexes();
    bool IsDeepest(int AIndex) const { return Groups(AIndex).Level == LevelCount() - 1; }
    // Whether the deepest groups, in list order, hold positions 0 .. ACount - 1
    // one after another (checked after each grouping pass).
    bool TilesPositions(int ACount) const;

    int OrderSummaryIndex = -1;
    TcxDataSortOrder OrderSummaryDirection = soAscending;

private:
    void BuildLinks();

    std::vector<TcxCustomDataField*> FLevelFields;
    std::vector<TcxDataGroupInfo> FGroups;
    // The children of group g: FChildList[FChildStart[g] .. FChildStart[g + 1]),
    // one list for all groups (deepest groups have none).
    std::vector<int> FChildStart;
    std::vector<int> FChildList;
    std::vector<int> FRoots;
    std::vector<int> FDeepest;                 // deepest groups in order
    // Every group's RowIndex, kept apart so that finding a row searches a
    // tenth of the memory (a row is read for every line drawn).
    std::vector<int> FRowIndexes;
    // The group found last: rows are mostly read one after another.
    mutable size_t FFoundGroup = 0;
    int FRowCount = 0;
};

class TcxDataControllerGroups : public TObject {
public:
    explicit TcxDataControllerGroups(TcxCustomDataController* AController) : FController(AController) {}
    void ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);
    void ChangeGrouping(int AItemIndex, int AGroupIndex);
    void ClearGrouping();
    void FullCollapse();
    void FullExpand();
    int GetLevelCount() const;
    int GetGroupingItemIndex(int ALevel) const;
    int GetItemGroupIndex(int AItemIndex) const;
    bool IsRowInsideGroup(int ARowIndex, int AGroupRowIndex) const;
    void CollectRecordIndexes(std::vector<int>& AList, int ADataGroupIndex) const;
    void CollectRecordIndexesOfRow(std::vector<int>& AList, int ARowIndex) const;
    int GetChildCount(int ADataGroupIndex) const;
    int GetChildDataGroupIndex(int ADataGroupIndex, int AChildIndex) const;
    int GetChildRecordIndex(int ADataGroupIndex, int AChildIndex) const;
    int GetDataGroupIndexByRowIndex(int ARowIndex) const;
    int GetLevelByDataGroupIndex(int ADataGroupIndex) const;

private:
    TcxDataGroups& DataGroups() const;
    TcxCustomDataController* FController;
};

// ---- focus and selection -----------------------------------------------------------
class TcxDataFocusingInfo : public TObject {
public:
    explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* AOwner) : FOwner(AOwner) {}
    void AssignFrom(const TcxDataFocusingInfo& ASource);
    void Reset() { FocusLevel = FocusRecord = FocusRow = -1; }
    bool IsSameFocus(const TcxDataFocusingInfo& AOther) const;
    void TakeCurrentRecord();
    void Resolve();

    int FocusLevel = -1;
    int FocusRecord = -1;
    int FocusRow = -1;
    int LastRecord = -1;
    bool ForceReport = false;

private:
    TcxCustomDataControllerInfo* FOwner;
};

struct TcxDataSelectionItem {
    int ItemLevel;    // -1 for a group row
    int ItemRecord;   // the group's index for a group row
    int ItemRow;
};

class TcxDataSelection : public TObject {
public:
    explicit TcxDataSelection(TcxCustomDataController* AController) : FController(AController) {}
    virtual void ClearAnchor() { Anchor = -1; }
    virtual void InsertItem(int AIndex, int ARowIndex, int ALevel, int ARecordIndex);
    virtual void ClearItems() { FItems.clear(); }
    virtual void DeleteItem(int AIndex);
    virtual void SetItemCount(int ACount);
    virtual bool FindByRowIndex(int ARowIndex, int& AIndex) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    TcxDataSelectionItem& Items(int AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
    const TcxDataSelectionItem& Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    void RemoveAll();
    void Reset();
    void RemoveItem(int AIndex);
    int FindGroupItem(int AGroupIndex) const;
    int FindRecordItem(int ARecordIndex) const;
    bool IsRecordSelected(int ARecordIndex) const { return FindRecordItem(ARecordIndex) >= 0; }
    virtual void SortByRow();
    // Removes the record items whose record AKeep rejects, in one pass.
    virtual void DropRecordItems(const std::function<bool(int)>& AKeep);
    // The row of the AIndex-th item; -1 when it has none.
    virtual int SelectedRowIndex(int AIndex) const { return Items(AIndex).ItemRow; }
    void Changed();

    int Anchor = -1;
    std::function<void()> OnChanged;

protected:
    TcxCustomDataController* FController;
    std::vector<TcxDataSelectionItem> FItems;
};

// What changed, handed to the bound control after each notification pass.
class TcxUpdateControlInfo : public TObject {};
class TcxDataChangedInfo : public TcxUpdateControlInfo {
public:
    TcxDataChangedInfo(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex)
        : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
    TcxDataChangeKind Kind;
    int ItemIndex;
    int RecordIndex;
};
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {};
class TcxSearchChangedInfo : public TcxUpdateControlInfo {};
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
public:
    explicit TcxUpdateRecordInfo(int ARecordIndex) : UpdatedRecord(ARecordIndex) {}
    int UpdatedRecord;
};
class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
public:
    TcxFocusedRowChangedInfo(int APrevRowIndex, int ARowIndex) : NewRow(ARowIndex), OldRow(APrevRowIndex) {}
    int NewRow;
    int OldRow;
};
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
public:
    TcxFocusedRecordChangedInfo(int APrevRecordIndex, int ARecordIndex, int APrevRowIndex, int ARowIndex,
                                bool ANewItemRowChanged)
        : OldRecord(APrevRecordIndex), NewRecord(ARecordIndex), NewRow(ARowIndex), OldRow(APrevRowIndex),
          NewItemRowChanged(ANewItemRowChanged) {}
    int OldRecord, NewRecord, NewRow, OldRow;
    bool NewItemRowChanged;
};
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
public:
    TcxSelectionChangedInfo() = default;
    static TcxSelectionChangedInfo* CreateForRows(int ARowIndex1, int ARowIndex2);
    int GetCount() const { return static_cast<int>(ChangedRows.size()); }
    int GetRowIndex(int AIndex) const { return ChangedRows.at(static_cast<size_t>(AIndex)); }
    std::vector<int> ChangedRows;
};

// ---- the row engine ---------------------------------------------------------------
class TcxCustomDataControllerInfo : public TObject {
public:
    explicit TcxCustomDataControllerInfo(TcxCustomDataController* AController);
    ~TcxCustomDataControllerInfo() override;
    TcxCustomDataControllerInfo(const TcxCustomDataControllerInfo&) = delete;
    TcxCustomDataControllerInfo& operator=(const TcxCustomDataControllerInfo&) = delete;

    virtual void CorrectSelection(int ARecordCount);
    virtual void Update();

    TcxCustomDataController* GetController() const { return FController; }
    // Update bracket and change marks.
    void BeginChanges() { ++UpdateDepth; }
    void EndChanges();
    void CheckUpdate();
    void AddChange(TcxInfoChange AChange)
    {
        RowsChanging(AChange);
        PendingChanges += AChange;
    }
    void Refresh();
    // One record's values changed: when nothing else did since the rows
    // were made, that record alone moves (cxDataRecordChange.cpp).
    void RefreshRecord(int ARecordIndex);
    // A record's values are about to be written: its footer values from
    // before are kept for RefreshRecord.
    void BeforeRecordWrite(int ARecordIndex);
    void ResetFocusing();
    void MarkSummaryChanged(bool ALayoutOnly);
    void MarkExpanding();
    void MarkFocusedRecordChanged(bool APrevChanged);
    // AWrite false leaves the list sized but unwritten, for FilterRecords
    // to fill.
    void ResetRecordList(bool AWrite = true);
    // Records are about to move in the storage: the expansion and selection
    // of groups are saved by value while the values can still be read.
    void SaveStatesBeforeRecordsMove();
    // The same for the coming update, whatever it changes.
    void KeepStatesOverUpdate();

    // Rows.
    void CheckRowIndex(int ARowIndex) const;
    int GetRowCount() const;
    int VisibleRecordCount() const { return static_cast<int>(VisibleRecords.size()); }
    int GetRecordIndex(int APos) const { return VisibleRecords.at(static_cast<size_t>(APos)); }
    int GetRecordPos(int ARecordIndex) const;
    bool IsGrouped() const { return Groups.Count() > 0; }
    bool IsGroupsAlwaysExpanded() const;
    TcxRowInfo GetRowInfo(int ARowIndex) const;
    int GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible);
    int GetNearestRowIndex(int ARowIndex) const;

    // Focus.
    int GetFocusedRowIndex() const { return Focus.FocusRow; }
    int GetFocusedRecordIndex() const;
    int GetPrevFocusedRowIndex() const { return PrevFocus.FocusRow; }
    int GetPrevFocusedRecordIndex() const { return PrevFocus.LastRecord; }
    bool CanFocusRow(int ARowIndex);
    void ChangeFocusedRow(int ARowIndex, bool ASkipCheck);
    void ForceFocusRow(int ARowIndex);
    void FocusRowInBracket(int ARowIndex);
    int FindRowOfFocusedRecord(bool AExpandNothing);
    void RefocusAfterCollapse();
    void RestoreFocus();

    // Selection.
    void ChangeRowSelection(int ARowIndex, bool ASelect);
    void ClearSelection();
    int GetSelectedCount() const { return Selection->Count(); }
    int GetSelectedRowIndex(int AIndex) const { return Selection->SelectedRowIndex(AIndex); }
    bool IsRowSelected(int ARowIndex) const;
    void RecalculateSelectionRows();

    // Sorting and grouping lists (changes through the controller).
    void ChangeSortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
    void ChangeSortIndex(TcxCustomDataField* AField, int ASortIndex);
    void ClearSorting(bool AKeepGrouped);
    void ChangeGrouping(TcxCustomDataField* AField, int AGroupIndex);
    void ClearGrouping();
    void RemoveField(TcxCustomDataField* AField);
    void FieldChanged(TcxCustomDataField* AField);

    // Comparison used by the sort and the grouping pass.
    int CompareRecords(int A, int B);
    int CompareForGrouping(int A, int B, int ALevel);
    void PrepareCompareModes(const TcxSortingFieldList& AList, bool APrepare);

    TcxInfoChanges PendingChanges;
    TcxDataGroups Groups;
    bool ExpansionChanged = false;
    bool FocusChanging = false;
    TcxDataFocusingInfo Focus;
    TcxDataFocusingInfo PrevFocus;
    TcxGroupingFieldList GroupingFields;
    TcxSortingFieldList SortingFields;
    TcxSortingFieldList AllSortingFields;
    bool AskingFocusChange = false;
    bool Recalculating = false;
    int UpdateDepth = 0;
    std::vector<int> VisibleRecords;
    std::unique_ptr<TcxDataSelection> Selection;

private:
    struct TSavedGroup {
        std::vector<Variant> Path;   // grouping values from level 0 down to the group's level
        uint8_t StateFlags;
    };

    void AddRefreshChanges();
    void RowsChanging(TcxInfoChange AChange);
    bool MoveChangedRecord(bool ASummaryArmed, bool ASelectedOnly);
    bool AdjustFooterForRecord(int ARecord, bool AHadRow, bool AHasRow, std::vector<Variant>& AValues);
    void SettleRecordChange(bool ALoaded, bool AMoved, bool ARowsMade, bool AFooterSummed);
    void UnsettleRecordChange();
    // AEveryRecord: the list is about to hold every record in order, as
    // ResetRecordList leaves it, but holds nothing yet (ResetRecordList
    // with AWrite false); the records are then tested by number.
    void FilterRecords(bool AEveryRecord = false);
    // No filter handler or incremental search takes part: the records go
    // to the criteria in runs.
    bool FiltersByCriteriaAlone() const;
    void SortRecords();
    // Whether the list holds records of the controller, each at most once
    // (checked after each pass that makes it).
    bool RecordListHolds() const;
    bool SortByKeys();
    int CompareGroupingKey(int A, int B, int ALevel);
    struct TSortKeys;
    class TSortKeyPass;   // one sort by keys (cxDataSortKeys.cpp)
    std::unique_ptr<TSortKeys> FSortKeys;
    void BuildGroups();
    void DecideAndSaveStates();
    void SaveStates(int AStates);
    void RestoreStates();
    void ClearStates();
    std::vector<Variant> GroupPath(int AGroupIndex);
    int ComparePaths(const std::vector<Variant>& A, const std::vector<Variant>& B) const;
    void NotifyControllerSortingChanging();
    int RowOfRecordPos(int AGroup, int APos, bool AMakeVisible);
    int RowOfGroupLevel(int AGroupIndex, int ALevel);
    void VisibleRecordsChanged()
    {
        FPosValid = false;
        FPosAsked = false;
    }

    TcxCustomDataController* FController;
    mutable std::vector<int> FPosOfRecord;
    mutable bool FPosValid = false;
    mutable bool FPosAsked = false;   // one position was looked up since the list changed
    int FKeptStates = 0;   // 1 expansion, 2 selection
    std::vector<TcxCustomDataField*> FSavedFields;
    std::vector<TSavedGroup> FSavedGroups;
    // Record items, by record, of a selection kept over a reload.
    std::vector<int> FSavedRecordLevels;
    TcxDataRecordChange FRecordChange;
    bool FRefreshingRecord = false;
};

// ---- filter -------------------------------------------------------------------------
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    void ReadRecordValue(intptr_t AData, Variant& AValue) override;
    bool ReadRecordNumber(intptr_t AData, double& AValue) override;
    const String* ReadRecordText(intptr_t AData) override;
    void ReadRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers, bool* AHave) override;
    void ReadRecordTexts(const intptr_t* AData, size_t ACount, const String** ATexts) override;
    bool SearchRecordTexts(const intptr_t* AData, size_t ACount, const TcxTextContains& ASearch, bool AAccepts,
                           bool* AResults, size_t& ADecided) override;
    bool ReadRecordValues(const intptr_t* AData, size_t ACount, TRecordValueSink ASink, void* AContext) override;
    bool ReadMadeRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers, size_t& ARead,
                               Variant& AOther) override;
    void GetFieldCaption(String& AText) override;
    void GetFieldName(String& AText) override;
    TObject* GetItemLink() override;
    TcxCustomDataController* OwnerController() const;
    TcxCustomDataField* LinkedField() const { return static_cast<TcxCustomDataField*>(ItemLink); }

private:
    // A condition stays in the criteria it was made in; asked for every
    // record a filter tests.
    mutable TcxCustomDataController* FOwnerController = nullptr;
};

class TcxDataFilterValueList : public TcxFilterValueList {
public:
    using TcxFilterValueList::TcxFilterValueList;
    virtual void Load(int AItemIndex);
};

using TcxDataFilterGetValueListEvent =
    std::function<void(TcxFilterCriteria* Sender, int AItemIndex, TcxDataFilterValueList* AValueList)>;

class TcxDataFilterCriteria : public TcxFilterCriteria {
    LORVANE_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
public:
    explicit TcxDataFilterCriteria(TcxCustomDataController* AController);
    ~TcxDataFilterCriteria() override;

    void Assign(TPersistent* Source) override;
    void AssignEvents(TPersistent* ASource) override;
    TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                   TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                   const String& ADisplayValue) override;
    TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) override;
    TcxFilterValueList* CreateValueList() override;
    int GetIDByItemLink(TObject* AItemLink) override;
    TObject* GetItemLinkByID(int AID) override;
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                      const String& ADisplayValue) override;
    void DoChanged() override;
    virtual bool IsFiltering() const;
    // The tree as the binary stream property "Criteria", stored when the
    // criteria hold anything.
    void DefineProperties(TFiler* Filer) override;
    // A tree read while its controller is read from a form stream names
    // items that come later in the stream: it is kept and taken here, once
    // the whole stream is read and before it counts as read.
    void ApplyLoadedCriteria();

    TcxCustomDataController* GetController() const { return FController; }
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    void RemoveField(TcxCustomDataField* AField) { RemoveItemByItemLink(AField); }
    TcxDataFilterGetValueListEvent OnGetValueList;

private:
    TObject* FieldOfLink(TObject* AItemLink) const;
    TcxCustomDataController* FController;
    bool FActive = false;
    bool FBeingDestroyed = false;
    std::unique_ptr<TMemoryStream> FLoadedCriteria;
};

// ---- summaries ------------------------------------------------------------------------
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxSummaryPosition { spGroup, spFooter };
enum TcxSummaryOption { soNullIgnore, soSelectedRecords };
using TcxSummaryOptions = Set<TcxSummaryOption>;

class TcxDataSummaryItems;
class TcxDataSummaryGroup;

struct TcxSummaryEventArguments {
    int RecordIndex;
    TcxDataSummaryItem* SummaryItem;
};
struct TcxSummaryEventOutArguments {
    Variant Value;
    Variant SummaryValue;
    int CountValue;
    bool Done;
};
using TcxSummaryEvent = std::function<void(TcxDataSummaryItems* ASender, const TcxSummaryEventArguments& Arguments,
                                           TcxSummaryEventOutArguments& OutArguments)>;
using TcxDataSummaryItemGetTextEvent =
    std::function<void(TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, String& AText)>;
using TcxAfterSummaryEvent = std::function<void(TcxDataSummary* ASender)>;

// A view may keep summary items of a class of its own (the class the
// controller names, made by the collection). An item outside a collection
// (one a reader tries out) keeps its settings and tells nobody of them.
class TcxDataSummaryItem : public TCollectionItem {
    LORVANE_CLASS(TcxDataSummaryItem, TCollectionItem)
public:
    // ACollection: a TcxDataSummaryItems, or nullptr.
    explicit TcxDataSummaryItem(TCollection* ACollection);
    ~TcxDataSummaryItem() override;
    virtual bool IsCurrencyType(TVarType AVarType) const;
    virtual bool CanCalculate() const;
    // Whether a writer stores the position: the collection says.
    virtual bool StoresPosition() const;
    virtual void FormatValue(const Variant& AValue, bool AIsFooter, String& AText);

    TcxDataSummaryItems* GetCollection() const;
    int Index() const { return GetIndex(); }
    TcxCustomDataField* GetField() const { return FField; }
    void SetField(TcxCustomDataField* AField) { FField = AField; }
    TObject* GetItemLink() const;
    void SetItemLink(TObject* AItem);
    const String& GetFormat() const { return FFormat; }
    void SetFormat(const String& Value);
    TcxSummaryKind GetKind() const { return FKind; }
    void SetKind(TcxSummaryKind Value);
    TcxSummaryPosition GetPosition() const;
    void SetPosition(TcxSummaryPosition Value);
    TcxDataSummaryItemGetTextEvent OnGetText;

private:
    // The list decides which position counts: the item's own, or its own.
    friend class TcxDataSummaryItems;
    TcxCustomDataField* FField = nullptr;
    String FFormat;
    TcxSummaryKind FKind = skNone;
    TcxSummaryPosition FPosition = spGroup;
};

class TcxDataSummaryItems : public TCollection {
    LORVANE_CLASS(TcxDataSummaryItems, TCollection)
public:
    // AClassesOf: the summary whose item class the items take, when it is
    // not ASummary (the items of a group a reader tries out belong to no
    // summary, but are of the class they would be).
    explicit TcxDataSummaryItems(TcxDataSummary* ASummary, TcxDataSummary* AClassesOf = nullptr);
    ~TcxDataSummaryItems() override;

    // The controller's summary item class; the plain one without a summary.
    TCollectionItemClass GetItemClass() const override;
    virtual TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem* AItem) const;
    virtual bool IsItemPositionStored(const TcxDataSummaryItem* AItem) const;
    virtual String GetDefaultFormat(int AValueKind, TcxSummaryKind AKind, bool AIsFooter) const;
    virtual void GetGroupSummaryText(const Variant& AValues, String& AText);

    TcxDataSummary* GetSummary() const { return FSummary; }
    TPersistent* GetOwner() override;
    TcxDataSummaryItem* Add();
    TcxDataSummaryItem* Add(TObject* AItemLink, TcxSummaryPosition APosition, TcxSummaryKind AKind,
                            const String& AFormat = String());
    int Count() const { return GetCount(); }
    TcxDataSummaryItem* Items(int AIndex) const;
    int IndexOf(const TcxDataSummaryItem* AItem) const;
    TcxDataSummaryItem* FindDataItem(int AItemIndex, TcxSummaryPosition APosition) const;
    // The kind and format of a data item's summary at a position: skNone and
    // an empty text when it has none.
    TcxSummaryKind GetDataItemKind(int AItemIndex, TcxSummaryPosition APosition) const;
    String GetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition) const;
    // Make the summary item on demand, and drop it once it is left with no
    // kind and no format of its own.
    void SetDataItemKind(int AItemIndex, TcxSummaryPosition APosition, TcxSummaryKind AKind);
    void SetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition, const String& AFormat);
    void UnbindField(TcxCustomDataField* AField, bool& AChanged);
    void Changed(bool AItemOnly);
    // A text around the items changed: their values stand, only what shows
    // of them is redrawn (reported as the first item's change).
    void NotifyDisplayChanged();

    TcxSummaryEvent OnSummary;

protected:
    // An item named: its text only; the list or a kind: the values.
    void Update(TCollectionItem* Item) override;

private:
    TcxDataSummary* FSummary;
    TcxDataSummary* FClassesOf;
};

// The footer's items: every one shows in the footer.
class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
    LORVANE_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
    using TcxDataSummaryItems::TcxDataSummaryItems;
    TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem* AItem) const override;
    bool IsItemPositionStored(const TcxDataSummaryItem* AItem) const override;
    void GetGroupSummaryText(const Variant& AValues, String& AText) override;
};

// Group items, of the default ones or of a summary group: each shows in the
// group row or the group footer, as its position says; the group row puts
// BeginText, EndText and Separator around and between them.
class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
    LORVANE_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
    // AOwner: the summary group that holds them, nullptr for the default ones.
    TcxDataGroupSummaryItems(TcxDataSummary* ASummary, TcxDataSummaryGroup* AOwner,
                             TcxDataSummary* AClassesOf = nullptr);
    TcxDataSummaryGroup* GetOwnerGroup() const { return FOwner; }
    TPersistent* GetOwner() override;
    // The texts of the items placed in the group row, in order, joined by
    // Separator and a blank and put between BeginText and EndText.
    void GetGroupSummaryText(const Variant& AValues, String& AText) override;

    const String& GetBeginText() const { return FBeginText; }
    void SetBeginText(const String& Value);
    const String& GetEndText() const { return FEndText; }
    void SetEndText(const String& Value);
    const String& GetSeparator() const { return FSeparator; }
    void SetSeparator(const String& Value);

private:
    TcxDataSummaryGroup* FOwner;
    String FBeginText = "(";
    String FEndText = ")";
    String FSeparator = ",";
};

class TcxDataSummaryGroupItemLinks;
class TcxDataSummaryGroups;

// Binds a view item to a summary group: the groups made by that item's field
// show the summary group's items. An item is linked to one summary group at most.
class TcxDataSummaryGroupItemLink : public TCollectionItem {
    LORVANE_CLASS(TcxDataSummaryGroupItemLink, TCollectionItem)
public:
    // ACollection: a TcxDataSummaryGroupItemLinks, or nullptr.
    explicit TcxDataSummaryGroupItemLink(TCollection* ACollection);
    TcxDataSummaryGroupItemLinks* GetCollection() const;
    int Index() const { return GetIndex(); }
    TcxCustomDataField* GetField() const { return FField; }
    void SetField(TcxCustomDataField* AField) { FField = AField; }
    TObject* GetItemLink() const { return FField ? FField->GetItem() : nullptr; }
    // Links of other summary groups to the same item are unbound first.
    void SetItemLink(TObject* AItem);

private:
    TcxCustomDataField* FField = nullptr;
};

class TcxDataSummaryGroupItemLinks : public TCollection {
    LORVANE_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
public:
    explicit TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* AGroup);
    ~TcxDataSummaryGroupItemLinks() override;
    // The controller's link class; the plain one without a summary.
    TCollectionItemClass GetItemClass() const override;
    TcxDataSummaryGroup* GetSummaryGroup() const { return FGroup; }
    TPersistent* GetOwner() override;
    TcxDataSummaryGroupItemLink* Add();
    TcxDataSummaryGroupItemLink* Add(TObject* AItemLink);
    int Count() const { return GetCount(); }
    TcxDataSummaryGroupItemLink* Items(int AIndex) const;
    int IndexOf(const TcxDataSummaryGroupItemLink* ALink) const;
    int IndexOfItemLink(TObject* AItemLink) const;
    int IndexOfField(const TcxCustomDataField* AField) const;
    TcxDataSummaryGroupItemLink* ItemOfField(const TcxCustomDataField* AField) const;
    void UnbindField(TcxCustomDataField* AField, bool& AChanged);

protected:
    // Which groups show which items changed: the summary is calculated again.
    void Update(TCollectionItem* Item) override;

private:
    TcxDataSummaryGroup* FGroup;
};

// Group summary items of their own for the groups of the linked items.
class TcxDataSummaryGroup : public TCollectionItem {
    LORVANE_CLASS(TcxDataSummaryGroup, TCollectionItem)
public:
    // ACollection: a TcxDataSummaryGroups, or nullptr with the summary whose
    // classes the group's items and links would be of (a group a reader
    // tries out, which belongs to no summary and tells none of changes).
    explicit TcxDataSummaryGroup(TCollection* ACollection, TcxDataSummary* AClassesOf = nullptr);
    ~TcxDataSummaryGroup() override;
    TcxDataSummaryGroups* GetCollection() const;
    TcxDataSummary* GetSummary() const { return FSummary; }
    TcxDataSummary* GetClassesOf() const { return FClassesOf; }
    int Index() const { return GetIndex(); }
    // Made on first use.
    TcxDataSummaryGroupItemLinks* GetLinks();
    bool HasLinks() const { return FLinks != nullptr; }
    TcxDataGroupSummaryItems* GetSummaryItems() const { return FSummaryItems.get(); }

private:
    TcxDataSummary* FSummary = nullptr;
    TcxDataSummary* FClassesOf = nullptr;
    std::unique_ptr<TcxDataSummaryGroupItemLinks> FLinks;
    std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

class TcxDataSummaryGroups : public TCollection {
    LORVANE_CLASS(TcxDataSummaryGroups, TCollection)
public:
    explicit TcxDataSummaryGroups(TcxDataSummary* ASummary);
    ~TcxDataSummaryGroups() override;
    TcxDataSummary* GetSummary() const { return FSummary; }
    TPersistent* GetOwner() override;
    // A group that knows this summary, so that its items take the view's class.
    TCollectionItem* CreateTrialItem() override;
    TcxDataSummaryGroup* Add();
    int Count() const { return GetCount(); }
    TcxDataSummaryGroup* Items(int AIndex) const;
    int IndexOf(const TcxDataSummaryGroup* AGroup) const;
    // The first summary group whose links hold the item; nullptr when none.
    TcxDataSummaryGroup* GroupOfItemLink(TObject* AItemLink) const;
    TcxDataSummaryGroup* GroupOfField(const TcxCustomDataField* AField) const;
    void UnbindField(TcxCustomDataField* AField, bool& AChanged);

protected:
    void Update(TCollectionItem* Item) override;

private:
    TcxDataSummary* FSummary;
};

class TcxDataSummary : public TPersistent {
public:
    explicit TcxDataSummary(TcxCustomDataController* AController);
    ~TcxDataSummary() override;
    TcxDataSummary(const TcxDataSummary&) = delete;
    TcxDataSummary& operator=(const TcxDataSummary&) = delete;

    void Assign(TPersistent* Source) override;
    virtual void InitValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts, std::vector<Variant>& AValues);
    virtual void AccumulateRange(TcxDataSummaryItems* AItems, int AFromPos, int AToPos, std::vector<Variant>& AValues,
                                 std::vector<int>& ACounts);
    virtual void Changed(bool AItemOnly);
    virtual void DoAfterSummary();
    virtual void FinishValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount);
    virtual void AccumulateValue(TcxDataSummaryItem* AItem, int ARecordIndex, int& ACount, Variant& AValue);
    virtual Variant FinishValues(TcxDataSummaryItems* AItems, const std::vector<int>& ACounts,
                                 std::vector<Variant>& AValues);
    virtual int RecordAtPos(int APos);
    virtual void StartCalculation() { CalculateFooterSummary(); }
    virtual void CompleteCalculation();
    virtual void Recalculate();
    virtual void CalculateFooterSummary();
    virtual void CalculateGroupSummaries();

    TcxCustomDataController* GetController() const { return FController; }
    TcxDataGroupSummaryItems* GetDefaultGroupSummaryItems() const { return FDefaultGroupItems.get(); }
    TcxDataFooterSummaryItems* GetFooterSummaryItems() const { return FFooterItems.get(); }
    // The classes the controller's summary items and group item links are of.
    TClass GetItemClass() const;
    TClass GetItemLinkClass() const;
    TcxDataSummaryGroups* GetSummaryGroups() const { return FSummaryGroups.get(); }
    // The items of the summary group linked to the level's grouping item, else the default ones.
    TcxDataSummaryItems* GroupSummaryItemsOfLevel(int ALevel) const;
    const Variant& GetFooterSummaryValues() const { return FFooterSummaryValues; }
    Variant GetFooterSummaryValue(int AIndex) const;
    String GetFooterSummaryDisplayText(int AIndex);
    String GetGroupSummaryDisplayText(int ARowIndex);
    // The footer-placed group summary of an item at a grouping level: its
    // index among that level's group summary items, -1 when there is none.
    int GetGroupFooterSummaryItemIndex(int ALevel, TObject* AItemLink) const;
    // The value of that item for the group of ALevel holding the row, as a
    // footer shows it; empty when there is no such group or value.
    String GetGroupFooterSummaryDisplayText(int ARowIndex, int ALevel, int AIndex);
    TcxSummaryOptions GetOptions() const { return FOptions; }
    void SetOptions(TcxSummaryOptions Value);
    void UnbindField(TcxCustomDataField* AField);
    void BeginUpdate() { ++FSummaryLock; }
    void EndUpdate();
    TcxAfterSummaryEvent OnAfterSummary;

private:
    TcxCustomDataController* FController;
    std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupItems;
    std::unique_ptr<TcxDataFooterSummaryItems> FFooterItems;
    std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
    Variant FFooterSummaryValues;
    TcxSummaryOptions FOptions;
    int FSummaryLock = 0;
    bool FInAfterEvent = false;
    bool FBeingDestroyed = false;
    // The footer values after one record's change are set by the row engine.
    friend class TcxCustomDataControllerInfo;
};

// ---- incremental search ------------------------------------------------------------
class TcxDataControllerSearch : public TObject {
public:
    explicit TcxDataControllerSearch(TcxCustomDataController* AController) : FController(AController) {}
    virtual bool Locate(int AItemIndex, const String& ASubText);
    virtual bool LocateNext(bool AForward);
    bool SearchInDataSet(const String& AText, bool AForward, bool ANext);
    virtual void Lock() { FSearchLocked = true; }
    virtual void Unlock() { FSearchLocked = false; }
    void Cancel();
    int GetItemIndex() const;
    bool GetSearching() const;
    String GetSearchText() const;

protected:
    virtual void FocusFoundRecord(int AFilteredIndex);
    virtual int ScanRecords(int AFrom, int ATo, bool AForward, const String& AText);

private:
    TcxCustomDataController* FController;
    bool FSearchLocked = false;
};

// ---- locate objects and value readers -----------------------------------------------
// Whether a definition's values are left alone when records are filled: the
// definition of a field that is not loaded.
bool IsValueDefSkippedOnLoad(TcxValueDef* ADef);

// Values handed in one by one, a definition each; a definition without a
// value reads as null.
class TcxValueDefUnboundReader : public TcxValueDefReader {
public:
    Variant ValueFor(TcxValueDef* ADef) override;
    bool IsSkipped(TcxValueDef* ADef) override { return IsValueDefSkippedOnLoad(ADef); }
    void SetValue(TcxValueDef* ADef, const Variant& AValue);
    // Drops the values from the end down to ACount; the definitions stay.
    void Truncate(int ACount);
    void ClearValues() { Truncate(0); }
    int DefinitionCount() const { return static_cast<int>(FDefinitions.size()); }

private:
    std::vector<TcxValueDef*> FDefinitions;
    std::vector<std::unique_ptr<Variant>> FStoredValues;
};

// The values and texts of a record the controller already holds.
class TcxValueDefRecordReader : public TcxValueDefReader {
public:
    TcxValueDefRecordReader(TcxCustomDataController* AController, int ASourceRecord)
        : FController(AController), FSourceRecord(ASourceRecord) {}
    String TextFor(TcxValueDef* ADef) override;
    Variant ValueFor(TcxValueDef* ADef) override;
    bool IsSkipped(TcxValueDef* ADef) override { return IsValueDefSkippedOnLoad(ADef); }

private:
    TcxCustomDataController* FController;
    int FSourceRecord;
};

// Finds the record that matches a probe record of values held in the
// controller's storage. The probe is an internal record made on first read;
// it goes with the object, or earlier when the storage drops its internal
// records (the next read makes it again).
class TcxDataControllerLocateObject : public TObject {
public:
    explicit TcxDataControllerLocateObject(TcxCustomDataController* AController);
    ~TcxDataControllerLocateObject() override;
    TcxDataControllerLocateObject(const TcxDataControllerLocateObject&) = delete;
    TcxDataControllerLocateObject& operator=(const TcxDataControllerLocateObject&) = delete;

    void ReadValues(TcxValueDefReader* AReader);
    virtual void ReleaseProbe();
    // -1 without a probe or without a match.
    virtual int FindRecordIndex() = 0;
    TcxCustomDataController* GetController() const { return FController; }
    int GetProbeRecord() const { return FProbeRecord; }

protected:
    TcxCustomDataController* FController;
    int FProbeRecord = 0;

private:
    friend class TcxCustomDataController;
    // The controller went or dropped its internal records.
    void ProbeLost(bool AControllerGone);
};

// The first record whose key fields all compare equal to the probe's.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
public:
    using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
    int FindRecordIndex() override;
    std::vector<TcxCustomDataField*> KeyFields;
};

// A record of the group whose grouping values down to the locate level are
// the probe's: by binary search over the sorted records, or linearly when a
// grouping field sorts by display text (the texts' order is not the values').
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
public:
    explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* AController);
    int FindRecordIndex() override;
    int GetLocateLevel() const { return FLocateLevel; }
    void SetLocateLevel(int ALevel);
    bool IsBinarySearch() const { return FBinarySearch; }
    const std::vector<TcxCustomDataField*>& GetGroupFields() const { return FGroupFields; }

private:
    std::vector<TcxCustomDataField*> FGroupFields;
    std::vector<TcxCustomDataField*> FSearchFields;
    int FLocateLevel = 0;
    bool FBinarySearch = true;
};

// ---- master-detail -------------------------------------------------------------------
class TcxCustomDataRelationList;

enum TcxDataControllerDetailMode { dmNone, dmPattern, dmClone };

// What a master record knows of one relation: the object that shows its
// detail (owned) and a cached answer whether the detail has records.
class TcxDetailInfoObject : public TObject {
public:
    TcxDetailInfoObject() = default;
    ~TcxDetailInfoObject() override;
    TcxDetailInfoObject(const TcxDetailInfoObject&) = delete;
    TcxDetailInfoObject& operator=(const TcxDetailInfoObject&) = delete;
    TObject* DetailLink = nullptr;
    bool HasChildRecords = false;
    bool ChildrenKnown = false;
};

// The detail state of one master record.
class TcxDetailObject : public TObject {
public:
    void ClearInfos() { RelationInfos.clear(); }
    void FreeInfo(int AIndex);
    TcxDetailInfoObject* InfoAt(int AIndex) const;
    int InfoCount() const { return static_cast<int>(RelationInfos.size()); }
    TObject* LinkAt(int AIndex) const;
    bool HasNoLinks() const;
    void SetInfo(int AIndex, TcxDetailInfoObject* AInfo);
    void SetLink(int AIndex, TObject* ALink);
    // True when any info had a cached answer; every cache is dropped.
    bool ResetHasChildren();
    void AdjustToRelations(TcxCustomDataRelationList* AList);

    int ActiveRelationPos = -1;
    bool Expanded = false;
    std::vector<std::unique_ptr<TcxDetailInfoObject>> RelationInfos;
};

class TcxCustomDataRelation : public TObject {
public:
    TcxCustomDataRelation(TcxCustomDataRelationList* AOwnerList, TObject* ADetailItem);
    ~TcxCustomDataRelation() override;
    TcxCustomDataRelation(const TcxCustomDataRelation&) = delete;
    TcxCustomDataRelation& operator=(const TcxCustomDataRelation&) = delete;

    virtual void DataFieldRemoved(TcxCustomDataField*) {}
    virtual void CopyFrom(TcxCustomDataRelation*) {}
    void Changed();
    TcxCustomDataController* GetDataController() const;
    TcxCustomDataRelationList* GetOwnerList() const { return FOwnerList; }
    int GetIndex() const;
    TObject* GetDetailItem() const { return FDetailItem; }
    // The pattern of the detail view. A relation of a clone (a detail that is
    // itself a master) has none of its own: the relation at the same place
    // under the clone's pattern has it.
    TcxCustomDataController* GetPatternController() const;
    void SetPatternController(TcxCustomDataController* Value) { FPatternController = Value; }

private:
    friend class TcxCustomDataRelationList;
    TcxCustomDataRelationList* FOwnerList;
    TObject* FDetailItem;
    TcxCustomDataController* FPatternController = nullptr;
};

// The relations a controller is master of, and the detail objects of its
// records. A record keeps the id of its detail object in an internal field,
// so the object follows its record through inserts and deletes.
class TcxCustomDataRelationList : public TObject {
public:
    explicit TcxCustomDataRelationList(TcxCustomDataController* AController) : FController(AController) {}
    ~TcxCustomDataRelationList() override;
    TcxCustomDataRelationList(const TcxCustomDataRelationList&) = delete;
    TcxCustomDataRelationList& operator=(const TcxCustomDataRelationList&) = delete;

    TcxCustomDataController* GetController() const { return FController; }
    TcxCustomDataRelation* Add(TObject* ADetailItem);
    void Remove(TcxCustomDataRelation* ARelation);
    void Clear();
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    void Move(int ACurIndex, int ANewIndex);
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxCustomDataRelation* Relations(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    TcxCustomDataRelation* RelationOfItem(TObject* ADetailItem) const;
    int IndexOf(const TcxCustomDataRelation* ARelation) const;
    void DataFieldRemoved(TcxCustomDataField* AField);
    TcxDetailObject* GetDetailObject(int ARecordIndex);
    // The stored detail object of a record, never creating one.
    TcxDetailObject* FindDetailObject(int ARecordIndex) const;
    bool ClearDetailInfo(int ARecordIndex, int ARelationIndex);
    bool HasLinkObject(int ARecordIndex, int ARelationIndex) const;
    TcxCustomDataField* GetDetailObjectField() const { return FDetailObjectField; }
    // Frees the detail objects of the records AFrom .. ATo - 1 (ATo -1: to the
    // end); from 0 to the end every object goes, also those of no record.
    void ReleaseDetailObjects(int AFrom, int ATo = -1);
    void ForEachDetailObject(const std::function<void(int, TcxDetailObject*)>& AProc) const;
    void Changed();

private:
    friend class TcxCustomDataRelation;
    void Removing(TcxCustomDataRelation* ARelation);
    void FreeDetailObject(TcxDetailObject* AObject);

    TcxCustomDataController* FController;
    std::vector<TcxCustomDataRelation*> FItems;
    int FUpdateLock = 0;
    TcxCustomDataField* FDetailObjectField = nullptr;
    std::unordered_map<long long, std::unique_ptr<TcxDetailObject>> FObjects;
    long long FNextId = 1;
};

// ---- view state kept by key -----------------------------------------------------------
class TcxSaveObject;

struct TcxDetailKeyInfo {
    Variant KeyValue;
    int RelationIndex = -1;
    std::unique_ptr<TcxSaveObject> SubState;   // the state of the record's detail
};

// A selected record by key, and where it stood in the selection.
struct TcxSelectedKeyInfo {
    Variant KeyValue;
    int SelectionPos = 0;
    bool Used = false;
};

// Which master records have their details open, with which relation and,
// down through the details, and which records are selected, found again by
// key after the records changed.
class TcxSaveObject {
public:
    TcxSaveObject() = default;
    ~TcxSaveObject();
    TcxSaveObject(const TcxSaveObject&) = delete;
    TcxSaveObject& operator=(const TcxSaveObject&) = delete;
    void SaveState(TcxCustomDataController* AController);
    void RestoreState(TcxCustomDataController* AController);

private:
    void SaveSelectedRows(TcxCustomDataController* AController);
    void RestoreSelectedRows(TcxCustomDataController* AController);
    // Sorted by key; among equal keys in record order.
    std::vector<TcxDetailKeyInfo> FExpandedDetails;
    // Sorted by key; among equal keys in selection order.
    std::vector<TcxSelectedKeyInfo> FSelectedRows;
};

// Held by code that calls out of the controller (events, the dataset) and
// must learn whether the controller was destroyed meanwhile: the controller
// clears every link made for it when it goes.
class TcxDataListenerLink {
public:
    explicit TcxDataListenerLink(TcxCustomDataController* AController);
    ~TcxDataListenerLink();
    TcxDataListenerLink(const TcxDataListenerLink&) = delete;
    TcxDataListenerLink& operator=(const TcxDataListenerLink&) = delete;
    // nullptr once the controller is destroyed.
    TcxCustomDataController* GetController() const { return FController; }

private:
    friend class TcxCustomDataController;
    TcxCustomDataController* FController;
};

// ---- the controller --------------------------------------------------------------
using TcxDataControllerNotifyEvent = std::function<void(TcxCustomDataController* ADataController)>;
using TcxDataDetailExpandedEvent = std::function<void(TcxCustomDataController* ADataController, int ARecordIndex)>;
using TcxDataFilterRecordEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex, bool& Accept)>;
using TcxDataControllerCompareEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex1, int ARecordIndex2,
                       int AItemIndex, const Variant& V1, const Variant& V2, int& Compare)>;
using TcxDataRecordChangedEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex, int AItemIndex)>;
using TcxUpdateControlEvent = std::function<void(TcxCustomDataController* ADataController, TcxUpdateControlInfo* AInfo)>;
using TcxDataControllerEachRowProc = std::function<void(int ARowIndex, const TcxRowInfo& ARowInfo)>;
using TcxDataDetailExpandingEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex, bool& AAllow)>;

class TcxCustomDataController : public TPersistent {
    LORVANE_CLASS(TcxCustomDataController, TPersistent)
public:
    // A view makes its controller through a class reference, with itself as owner.
    using TCreateArg = TComponent*;
    explicit TcxCustomDataController(TComponent* AOwner);
    ~TcxCustomDataController() override;
    TcxCustomDataController(const TcxCustomDataController&) = delete;
    TcxCustomDataController& operator=(const TcxCustomDataController&) = delete;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }
    TComponent* GetOwnerComponent() const { return FOwner; }

    // Classes of the parts a controller is made of.
    virtual TcxCustomDataProvider* CreateProvider();
    virtual TcxDataSelection* CreateSelection();
    virtual TcxDataFilterCriteria* CreateFilterCriteria();
    virtual TcxCustomDataField* CreateFieldObject();
    virtual TClass GetSummaryItemClass() const;
    virtual TClass GetSummaryGroupItemLinkClass() const;

    // Items.
    virtual TcxCustomDataField* AddItem(TObject* AItem);
    void RemoveItem(TObject* AItem);
    virtual int GetItemIndexByItem(TObject* AItem) const;
    virtual TObject* GetItem(int AItemIndex) const;
    // How the filter's stored form names an item: here by its place. An
    // owner whose items keep IDs of their own names them by those.
    virtual int GetFilterItemID(TObject* AItemLink) const;
    // nil for an ID that names no item.
    virtual TObject* GetFilterItemByID(int AID) const;
    int GetItemCount() const { return FFields->PublicCount(); }
    virtual String GetItemCaption(int AItemIndex) const;
    virtual String GetItemName(int AItemIndex) const { return GetItemCaption(AItemIndex); }
    TcxCustomDataField* GetItemField(int AItemIndex) const;
    TcxValueTypeClass GetItemValueTypeClass(int AItemIndex) const;
    void ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass AValueTypeClass);
    bool GetItemTextStored(int AItemIndex) const;
    void ChangeTextStored(int AItemIndex, bool AValue);
    void ChangeItemValueComparison(int AItemIndex, bool AValue);
    TcxCustomDataFieldList* GetFields() const { return FFields.get(); }
    TcxCustomDataField* CreateInternalField();
    // Whether the field's values belong to the data shown: False only for an
    // internal field whose definition no item field uses.
    virtual bool IsDataField(TcxCustomDataField* AField) const;
    void FreeField(TcxCustomDataField* AField);

    // Records.
    int AppendRecord();
    int InsertRecord(int ARecordIndex);
    void DeleteRecord(int ARecordIndex);
    // The records of an ascending list without duplicates, as DeleteRecord
    // of each from the last one would leave them.
    void DeleteRecordsAtOnce(const std::vector<int>& ASortedIndexes);
    int GetRecordCount() const;
    void SetRecordCount(int ACount);
    Variant GetValue(int ARecordIndex, int AItemIndex);
    void SetValue(int ARecordIndex, int AItemIndex, const Variant& AValue);
    String GetDisplayText(int ARecordIndex, int AItemIndex);
    void SetDisplayText(int ARecordIndex, int AItemIndex, const String& AText);
    Variant GetRecordId(int ARecordIndex);
    virtual Variant GetInternalValue(int ARecordIndex, TcxCustomDataField* AField);
    // Whether GetInternalValue of the field at a main record is the value
    // its definition keeps in the storage, so that a pass over many records
    // may read their buffers rather than ask for each value: not where a
    // data source or a grid-mode window answers the values. A controller
    // that answers other values than it keeps says No.
    virtual bool AnswersStoredValues(TcxCustomDataField* AField) const;
    virtual String GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField);
    virtual Variant GetRecordFieldValue(int ARecordIndex, TcxCustomDataField* AField)
    {
        return GetInternalValue(ARecordIndex, AField);
    }
    virtual Variant GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField)
    {
        return GetInternalValue(ARecordIndex, AField);
    }
    // GetFilterDataValue of a stored whole or floating number that is not
    // null, read without making a value; False otherwise. An override of
    // GetFilterDataValue overrides this too.
    virtual bool GetFilterDataNumber(int ARecordIndex, TcxCustomDataField* AField, double& ANumber);
    // GetFilterDataValue of a stored text (a String value) that is not null,
    // without a copy, valid until the record changes; nullptr otherwise. An
    // override of GetFilterDataValue overrides this too.
    virtual const String* GetFilterDataText(int ARecordIndex, TcxCustomDataField* AField);
    // GetFilterDataNumber of ACount records (ARecords[i], AHave[i] and
    // ANumbers[i] each), for a filter pass. An override of
    // GetFilterDataNumber overrides this too.
    virtual void GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                      double* ANumbers, bool* AHave);
    // GetFilterDataText of ACount records, ATexts[i] for ARecords[i]. An
    // override of GetFilterDataText overrides this too.
    virtual void GetFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                    const String** ATexts);
    // GetFilterDataTexts of ACount records searched as they are read, as
    // TcxFilterCriteriaItem::SearchRecordTexts tells. An override of
    // GetFilterDataText or GetFilterDataTexts overrides this too (False
    // sends the records through GetFilterDataTexts).
    virtual bool SearchFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                       const TcxTextContains& ASearch, bool AAccepts, bool* AResults,
                                       size_t& ADecided);
    // GetFilterDataValue of ACount records, each asked once, handed to ASink
    // in order, when the values are only had made (a data source's); False,
    // nothing read, when the number and text reads serve instead. An
    // override of GetFilterDataValue or GetInternalValue overrides this too.
    virtual bool GetFilterDataValues(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                             TcxFilterCriteriaItem::TRecordValueSink ASink, void* AContext);
    // The values GetFilterDataValues reads, as plain numbers, as
    // TcxFilterCriteriaItem::ReadMadeRecordNumbers tells. An override of
    // GetFilterDataValues overrides this too.
    virtual bool GetFilterDataMadeNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                          double* ANumbers, size_t& ARead, Variant& AOther);
    virtual String GetFilterDisplayText(int ARecordIndex, int AItemIndex) { return GetDisplayText(ARecordIndex, AItemIndex); }
    virtual String GetIncrementalSearchText(int ARecordIndex, int AItemIndex) { return GetDisplayText(ARecordIndex, AItemIndex); }
    virtual void AssignRecord(int ASourceRecordIndex, int ADestRecordIndex);
    void CheckItemIndex(int AItemIndex) const;
    void CheckRecordIndex(int ARecordIndex);
    void CheckRecordAndItem(int ARecordIndex, int AItemIndex);
    TcxDataStorage* GetStorage() const { return FStorage.get(); }
    int GetNewItemRecordIndex();

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void DeleteFocused();
    void DeleteSelection();
    void PostEditingData();
    // The control lost the focus while a record was edited: a changed record
    // is posted, an unchanged one (a new record above all) cancelled.
    virtual void DoExitEditing();
    // The view showing these records took the focus; nothing here.
    virtual void FocusedByView() {}
    virtual void CheckBrowseMode() {}
    virtual void UpdateData() {}
    Variant GetEditValue(int AItemIndex, TcxEditValueSource ASource);
    bool SetEditValue(int AItemIndex, const Variant& AValue, TcxEditValueSource ASource);
    bool CanInitEditing(int AItemIndex);
    bool IsEditing() const;
    virtual TcxDataControllerEditState GetEditState() const;
    virtual TcxDataControllerEditOperations GetEditOperations();
    int GetEditingRecordIndex();
    virtual int GetRecordIndexToEdit();
    virtual TcxEditValueSource GetItemEditValueSource(int) { return evsText; }
    bool IsNewItemRowFocused() const;
    void SetNewItemRowFocused(bool AValue);
    bool GetUseNewItemRowForEditing() const { return FUseNewItemRowForEditing; }
    void SetUseNewItemRowForEditing(bool AValue);
    virtual bool IsImmediatePost() const;
    void PostBeforeSortingChange();
    void DeleteRecordList(std::vector<int> AList);

    // Hooks run by the provider and the row engine.
    virtual bool CanFocusRecord(int ARecordIndex);
    virtual bool CanSelectRecord(int) { return true; }
    virtual void DoFocusedRecordChanged() {}
    virtual void BeforeFocusedRowChange(int) {}
    virtual void DoAfterCancel();
    virtual void DoAfterDelete();
    virtual void DoAfterInsert();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoBeforeDelete(int ARecordIndex);
    virtual void DoBeforeInsert();
    virtual void DoBeforePost();
    virtual void DoNewRecord(int ARecordIndex);
    virtual bool DoFilterRecord(int ARecordIndex);
    virtual bool HasFilterRecordHandler() const { return static_cast<bool>(FOnFilterRecord); }
    virtual int GetCurrentRecordIndex() { return GetFocusedRecordIndex(); }
    virtual void CheckEditingRecordAfterDelete(int ARecordIndex);
    virtual void DoRecordDeleted(int ARecordIndex) { CheckEditingRecordAfterDelete(ARecordIndex); }
    virtual bool IsDestroying() const;
    virtual bool IsLoading() const;
    bool IsReading() const;
    virtual bool IsProviderMode() const;
    virtual bool IsGridMode() const { return FProvider->IsGridMode(); }
    // A grouped view needs every record: grouping leaves grid mode.
    // True when the mode changed and the data was loaded again.
    bool CheckGridModeNeed();
    // Incremental search through the data itself, in grid mode.
    virtual bool IncrementalSearchInDataSet(const String&, bool, bool) { return false; }
    virtual bool IsKeyNavigation() const;
    virtual bool IsSmartRefresh() const { return false; }
    virtual bool CanLoadData() const;
    virtual bool AreSummariesFrozen() const { return false; }
    void RefocusAfterDelete();
    int DeletingRefocusRecord = -1;
    bool DeletingSelection = false;

    // Update batching and notification.
    void BeginUpdate();
    void EndUpdate();
    int GetLockCount() const;
    virtual void BeginFullUpdate() { BeginUpdate(); }
    virtual void EndFullUpdate() { EndUpdate(); }
    void BeginSaveViewState();
    void EndSaveViewState();
    // While fields are bound one by one a structure change only marks itself
    // pending; the last EndUpdateFields carries it out once.
    void BeginUpdateFields() { ++FUpdateFieldsCount; }
    void EndUpdateFields();
    void AddChanges(TcxDataControllerChanges AChanges);
    void AddChange(TcxDataControllerChange AChange) { AddChanges(TcxDataControllerChanges{AChange}); }
    virtual void DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex);
    virtual void LayoutChanged(int AKind);
    virtual void ActiveChanged(bool AActive);
    virtual void DataScrolled(int) { UpdateFocusing(); }
    virtual void UpdateControl(TcxUpdateControlInfo* AInfo);
    virtual void NotifyDataChanged();
    virtual void Loaded();
    virtual void LoadStorage();
    virtual void ResetData();
    virtual void UpdateFocusing();
    virtual void FieldRemoved(TcxCustomDataField* AField);
    // The item's value type changed (a view picks its editor by it); empty here.
    virtual void DoValueTypeClassChanged(int) {}
    // A record's item wants the focus (a failed check names it); a view
    // focuses its item and says whether it has it now.
    virtual void FocusControl(int, bool&) {}
    // Whether the item's display text may come from the data itself rather
    // than from its editor.
    virtual bool CanItemUseDataDisplayText(int) { return true; }
    // Whether the data sets a display format for the item's values.
    virtual bool IsDisplayFormatDefined(int, bool) { return false; }
    // Rebuilds the rows as Refresh does when AItemIndex is -1 or the item is
    // sorted or grouped; answers whether it did.
    bool RefreshIfItemSorted(int AItemIndex);
    // Puts the item fields in the order of the controller's items (GetItem).
    void UpdateItemIndexes();
    void DoRefresh();
    void Refresh() { DoRefresh(); }
    void RowEngineChanged(TcxInfoChanges AChanges);
    void SummaryChanged(bool ARedraw);
    void CancelIncrementalSearch();
    // Whether the provider holds its notifications back (the data is being
    // loaded); the bound control then changes nothing of its own.
    bool IsProviderLocked() const { return FProvider->NotifyLockCount > 0; }
    // The provider's last notification lock ended; fires OnNotificationsUnlocked.
    virtual void NotificationsUnlocked();
    TNotifyEvent OnNotificationsUnlocked;
    void AddDataChangedListener(TObject* AObject, TNotifyEvent AEvent);
    void RemoveDataChangedListener(TObject* AObject);

    // Focus, navigation, selection, bookmark.
    bool ChangeFocusedRowIndex(int ARowIndex);
    // Whether the focus may leave the focused row now (a dataset-bound detail
    // settles its masters' edits first).
    virtual bool CanChangeFocusedRow() { return true; }
    void ChangeFocusedRecordIndex(int ARecordIndex);
    int GetFocusedRecordIndex() const;
    int GetFocusedRowIndex() const;
    void GotoFirst();
    void GotoLast();
    void GotoNext();
    void GotoPrev();
    void MoveBy(int ADistance);
    void Scroll(int ADistance);
    bool IsBOF() const;
    bool IsEOF() const;
    int GetRowCount() const;
    TcxRowInfo GetRowInfo(int ARowIndex) const;
    // False while the rows are being worked out again, or changes to them
    // wait for an update bracket to end: row answers are stale then.
    bool IsRowInfoValid() const;
    int GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible);
    String GetRowDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex);
    Variant GetRowValue(const TcxRowInfo& ARowInfo, int AItemIndex);
    int GetSelectedCount() const;
    int GetSelectedRowIndex(int AIndex) const;
    bool IsRowSelected(int ARowIndex) const;
    void ChangeRowSelection(int ARowIndex, bool ASelect);
    void ClearSelection();
    virtual void SelectAll();
    void SelectRows(int AFromRow, int AToRow);
    virtual void SelectFromAnchor(int ARowIndex, bool AKeepSelection);
    virtual void SetSelectionAnchor(int ARowIndex);
    virtual int GetSelectionAnchorRowIndex() const;
    virtual bool HasSelectionAnchor() const { return GetSelectionAnchorRowIndex() != -1; }
    virtual void ClearSelectionAnchor();
    void SyncSelectionWithFocus();
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue);
    bool GetFocusedSelected() const { return FFocusedSelected; }
    void SetFocusedSelected(bool AValue);
    bool IsSingleSelect() const { return !FMultiSelect; }
    void RecomputeSelectionSnapshot();
    // Focuses the AIndex-th selected row; True when it is now focused.
    virtual bool FocusSelectedRow(int AIndex);
    // AProc sees the selected rows in selection order, or every row.
    virtual void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc);
    // What names a row for as long as it shows its record: its index here.
    virtual Variant GetRowId(int ARowIndex);
    void SaveBookmark();
    void ClearBookmark();
    void GotoBookmark();
    virtual bool IsBookmarkAvailable() const { return FBookmarkRecord != -1; }
    virtual bool IsBookmarkRow(int ARowIndex) const;
    void CheckBookmarkValid(int ARecordIndex);
    // The steps of the bookmark: storing the focused record (True when the
    // bookmark changed), forgetting it, going to it, and whether it is lost.
    virtual bool StoreBookmark();
    virtual void ClearBookmarkRecord() { FBookmarkRecord = -1; }
    virtual void GotoBookmarkRecord() { ChangeFocusedRecordIndex(FBookmarkRecord); }
    virtual bool IsBookmarkLost(int ARecordIndex);

    // Sorting, comparison, filtering, search.
    void ChangeSorting(int AItemIndex, TcxDataSortOrder ASortOrder);
    void ChangeItemSortingIndex(int AItemIndex, int ASortingIndex);
    void ClearSorting(bool AKeepGrouped);
    TcxDataSortOrder GetItemSortOrder(int AItemIndex) const;
    int GetItemSortingIndex(int AItemIndex) const;
    int GetSortingItemCount() const;
    int GetSortingItemIndex(int AIndex) const;
    virtual bool IsSortByDisplayText(int, bool) const { return false; }
    virtual int CompareByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
    int CompareBySortingField(int ARecordIndex1, int ARecordIndex2, const TcxSortingFieldInfo& AInfo);
    virtual int CompareEqualRecords(int ARecordIndex1, int ARecordIndex2) { return ARecordIndex1 - ARecordIndex2; }
    virtual Variant GetComparedValue(int ARecordIndex, TcxCustomDataField* AField);
    virtual bool NeedsValueComparison(TcxCustomDataField* AField) const;
    bool NeedsOptionsComparison(TcxCustomDataField* AField) const;
    bool IsFieldSortedByDisplayText(TcxCustomDataField* AField) const;
    bool NeedsTextComparison(int AItemIndex) const;
    int CompareValuesByOptions(const Variant& V1, const Variant& V2) const;
    std::vector<Variant> GetGroupValues(int ARecordIndex);
    int FindRecordByFields(int ALocateRecord, const std::vector<TcxCustomDataField*>& AFields);
    virtual void FilterChanged();
    int SetIncrementalFilter(int AItemIndex, const String& AText);
    bool ChangeIncrementalFilterText(const String& AText);
    const String& GetIncrementalFilterText() const { return FIncrementalFilterText; }
    bool IsIncrementalFilterActive() const { return FIncrementalFilterField && !FIncrementalFilterText.empty(); }
    void ResetIncrementalFilter();
    virtual bool IsRecordMatchingIncrementalFilter(int ARecordIndex);
    int FindRecordIndexByText(int AStartPos, int AItemIndex, const String& AText, bool APartial, bool AWrapAround,
                              bool AForward);

    // Groups of a single level shown in the order of one of their group
    // summary items (collection index into their values), ascending for
    // soNone; nullptr puts them back in the order of their values.
    void SetSortByGroupSummary(TcxDataSummaryItem* AItem, TcxDataSortOrder AOrder);
    TcxDataSummaryItem* GetSortByGroupSummaryItem() const { return FSortByGroupSummaryItem; }
    TcxDataSortOrder GetSortByGroupSummaryOrder() const { return FSortByGroupSummaryOrder; }
    // Hands the item's index and order to the data groups and sorts them.
    virtual void ApplySortByGroupSummary();
    virtual bool IsSortByGroupSummary() const { return FSortByGroupSummaryItem != nullptr; }
    // A summary item is going away: when it ordered the groups, they go back
    // to the order of their values.
    void SummaryItemRemoved(TcxDataSummaryItem* AItem);

    int FindRecordByValues(int ALocateRecord, int AKeyCount);
    // Around filling a locate object's probe record.
    virtual void BeginReadLocateRecord() {}
    virtual void EndReadLocateRecord() {}
    // Whether a record is the probe of a live locate object.
    bool IsLocateProbe(int ARecordIndex) const;
    // Raised while a search must compare values, not display texts.
    bool SortByDisplayTextOff = false;
    // The value a record is found again by after its index changed: its id.
    virtual Variant GetKeyValue(int ARecordIndex) { return GetRecordId(ARecordIndex); }

    // Master-detail: the master side.
    TcxCustomDataRelationList* GetRelations();
    virtual TcxCustomDataRelation* CreateRelation(TObject* ADetailItem);
    int GetDetailActiveRelationIndex(int ARecordIndex);
    void ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex);
    bool GetDetailExpanding(int ARecordIndex);
    bool ChangeDetailExpanding(int ARecordIndex, bool AExpanded);
    void CollapseDetails();
    void ClearDetailLinkObjects();
    void FreeDetailLinkObject(int ARecordIndex, int ARelationIndex);
    TObject* GetDetailLinkObject(int ARecordIndex, int ARelationIndex);
    bool HasDetailLinkObject(int ARecordIndex, int ARelationIndex);
    TcxCustomDataController* GetDetailDataController(int ARecordIndex, int ARelationIndex);
    bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex);
    void RefreshDetailHasChildren();
    virtual void ResetDetailLinkObjects(TObject* ARelationItem);
    // AProc runs for every existing detail controller of ARelation, at any depth.
    void ForEachDetail(TcxCustomDataRelation* ARelation, const std::function<void(TcxCustomDataController*)>& AProc);
    void SyncDetailsFocus(int ARecordIndex);
    // Whether focusing a record also focuses a row of its open detail (a
    // view that shows its details under their masters says so).
    virtual bool SyncMasterOnFocusChange() { return false; }
    void CheckDetailsBrowseMode();
    // What the views answer: the object showing a record's detail, and its controller.
    virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation*, int) { return nullptr; }
    virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject*) { return nullptr; }
    virtual int GetDefaultActiveRelationIndex() { return 0; }
    virtual bool CanChangeDetailExpanding(int ARecordIndex, bool AExpanded);
    // Master-detail: the detail side.
    TcxCustomDataRelation* GetMasterRelation() const { return FMasterRelation; }
    int GetMasterRecordIndex() const { return FMasterRecordIndex; }
    TcxCustomDataController* GetMasterDataController() const;
    virtual bool IsDetailMode() const { return FMasterRelation != nullptr; }
    bool IsPattern() const { return GetDetailMode() == dmPattern; }
    // A detail view is being made for one of the records.
    bool IsCreatingLinkObject() const { return FCreatingLinkObject; }
    TcxDataControllerDetailMode GetDetailMode() const;
    virtual void SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex);
    void SetMasterRelation(TcxCustomDataRelation* ARelation, bool ADetailMode);
    void SetDetailMode(bool AValue);
    TcxCustomDataController* GetPatternDataController();
    TcxCustomDataController* GetRootDataController();
    virtual void UpdateRelations();
    // A relation of the master went away: this clone is no longer its detail.
    void DetachFromMaster();
    TcxDataDetailExpandingEvent OnDetailCollapsing, OnDetailExpanding;
    TcxDataDetailExpandedEvent OnDetailCollapsed, OnDetailExpanded;

    // Stream.
    void SaveToStream(TStream* AStream);
    void LoadFromStream(TStream* AStream);

    // Parts.
    TcxCustomDataProvider* GetProvider() const { return FProvider.get(); }
    TcxCustomDataControllerInfo* GetInfo() const { return FInfo.get(); }
    TcxDataControllerGroups* GetGroups() const { return FGroups.get(); }
    TcxDataFilterCriteria* GetFilter() const { return FFilter.get(); }
    TcxDataSummary* GetSummary() const { return FSummary.get(); }
    TcxDataControllerSearch* GetSearch() const { return FSearch.get(); }
    TcxCustomDataSource* GetCustomDataSource() const { return FProvider->GetDataSource(); }
    void SetCustomDataSource(TcxCustomDataSource* ASource) { FProvider->SetDataSource(ASource); }
    TcxCustomDataField* GetRecordHandleField() const { return FRecordHandleField; }
    int AddRecordHandle(intptr_t AHandle);

    TcxDataControllerOptions GetOptions() const { return FOptions; }
    void SetOptions(TcxDataControllerOptions Value);

    void SetOnFilterRecord(TcxDataFilterRecordEvent AValue);
    TcxDataControllerNotifyEvent OnAfterCancel, OnAfterDelete, OnAfterInsert, OnAfterPost;
    TcxDataControllerNotifyEvent OnBeforeCancel, OnBeforeInsert, OnBeforePost;
    TcxDataDetailExpandedEvent OnBeforeDelete, OnNewRecord;
    TcxDataControllerCompareEvent OnCompare;
    TNotifyEvent OnDataChanged, OnGroupingChanged, OnSortingChanged;
    TcxDataRecordChangedEvent OnRecordChanged;
    TcxUpdateControlEvent OnUpdateControl;

    // Search state kept for the search object.
    TcxCustomDataField* SearchField = nullptr;
    bool Searching = false;
    String SearchText;

    // Marks read by the row engine.
    bool FilterChangedByUser = false;
    bool FocusFirstRowMark = false;
    bool GroupingChangedMark = false;
    bool SortingChangedMark = false;
    bool InCancel = false;

protected:
    // Frees the detail state of the records from AFrom on, before they go.
    void ReleaseDetailObjects(int AFrom);
    virtual void InitController();
    void CheckChanges();
    void NotifyChanges();
    void SendInfo(TcxUpdateControlInfo* AInfo);
    void StructureChanged(bool AForce);
    void UpdateStructure(bool AForce);
    void LoadData();

private:
    friend class TcxCustomDataControllerInfo;
    friend class TcxCustomDataProvider;
    // The run is asked of the provider straight away, not record by record.
    static bool ProviderReadsRun(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount);
    // The run is asked of the provider, and its texts are read where the
    // data source keeps them.
    bool ProviderTextsInPlace(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount);
    // What the filter reads of main records' stored values: no number or
    // text for a null, an internal record or provider mode.
    void StoredFilterTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                           const String** ATexts) const;
    void StoredFilterNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount, double* ANumbers,
                             bool* AHave) const;
    friend class TcxCustomDataRelationList;
    friend class TcxSaveObject;

    TComponent* FOwner;
    TcxDataControllerOptions FOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
    std::unique_ptr<TcxDataStorage> FStorage;
    std::unique_ptr<TcxCustomDataFieldList> FFields;
    std::unique_ptr<TcxCustomDataProvider> FProvider;
    std::unique_ptr<TcxDataFilterCriteria> FFilter;
    std::unique_ptr<TcxDataSummary> FSummary;
    std::unique_ptr<TcxDataControllerSearch> FSearch;
    std::unique_ptr<TcxCustomDataControllerInfo> FInfo;
    std::unique_ptr<TcxDataControllerGroups> FGroups;
    TcxCustomDataField* FRecordHandleField = nullptr;
    int FNewItemRecord = 0;
    bool FUseNewItemRowForEditing = false;
    bool FNewItemRowFocused = false;
    bool FMultiSelect = false;
    bool FFocusedSelected = true;
    int FBookmarkRecord = -1;
    TcxDataSummaryItem* FSortByGroupSummaryItem = nullptr;
    TcxDataSortOrder FSortByGroupSummaryOrder = soNone;
    void RegroupForSummaryOrder();
    TcxCustomDataField* FIncrementalFilterField = nullptr;
    String FIncrementalFilterText;
    TcxDataControllerChanges FChanges;
    TcxDataChangeKind FPendingKind = ckTotal;
    int FPendingItem = -1;
    int FPendingRecord = -1;
    bool FPendingSet = false;      // a change was recorded since the last report
    bool FPendingMerged = false;   // changes of different records were merged
    int FSnapshotCount = 0;
    int FSnapshotRow = -1;
    bool FStructurePending = false;
    bool FStructureUpdating = false;
    int FUpdateFieldsCount = 0;
    bool FUpdateFieldsPending = false;
    bool FInSortingNotification = false;
    bool FResetRunning = false;
    bool FNotifyPendingWhileLoading = false;
    int FSaveViewStateDepth = 0;
    bool FDestroying = false;
    void RenumberDetails();
    std::unique_ptr<TcxCustomDataRelationList> FRelations;
    TcxCustomDataRelation* FMasterRelation = nullptr;
    int FMasterRecordIndex = -1;
    bool FDetailMode = false;
    bool FIsPattern = false;
    TcxCustomDataController* FCurrentClone = nullptr;
    bool FCreatingLinkObject = false;
    bool FLinkObjectRetry = false;
    bool FChangingDetailExpanding = false;
    std::unique_ptr<TcxSaveObject> FSaveObject;
    TcxDataFilterRecordEvent FOnFilterRecord;
    struct TListener {
        TObject* Owner;
        TNotifyEvent Event;
    };
    std::vector<TListener> FListeners;
    friend class TcxDataControllerLocateObject;
    std::vector<TcxDataControllerLocateObject*> FLocateObjects;
    friend class TcxDataListenerLink;
    std::vector<TcxDataListenerLink*> FListenerLinks;
};

// The unbound controller: records live only in its storage; it is active
// from birth. Its items are any objects added with AddItem.
class TcxDataController : public TcxCustomDataController {
    LORVANE_CLASS(TcxDataController, TcxCustomDataController)
public:
    explicit TcxDataController(TComponent* AOwner);
    // Its items sort by display text when the option asks for it.
    bool IsSortByDisplayText(int, bool ACheckOption) const override { return ACheckOption; }
};

#pragma once
// TDataSet: the dataset base. It keeps a ring of record buffers around the
// current record, runs the state machine (browse, edit, insert, ...) with its
// events, and tells data sources and their links what happened. Descendants
// supply the storage through the protected record protocol below.

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/db/DB.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/ValueBuffer.h"
#include "platform/ole/Variant.h"

class TStream;

// A data field's value as the dataset keeps it, handed to a field object
// without the native buffer: a walk reads every value of every record, and
// the buffer costs more than the value. What it holds is exactly what the
// field would make of GetFieldData's answer.
struct TFieldValueRef {
    enum TKind : uint8_t { fvNull, fvText, fvFloat, fvInteger };
    TKind Kind = fvNull;
    // fvText: the text's bytes as GetFieldData hands them (never empty);
    // valid until the record or its buffer changes.
    std::string_view Text;
    double Float = 0;      // fvFloat: the value of a Float, Currency or BCD field
    int64_t Integer = 0;   // fvInteger: the value of a Smallint, Word, Integer or AutoInc field, in its range
};

// The dataset's field objects in field order.
class TFields : public TObject {
public:
    explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}
    ~TFields() override;

    int Count() const { return static_cast<int>(FList.size()); }
    // Raises "Field index out of range". Inline: a walk asks for every
    // field of every record.
    TField* Fields(int Index) const
    {
        if (Index < 0 || Index >= Count()) IndexError();
        return FList[static_cast<std::size_t>(Index)];
    }
    TField* operator[](int Index) const { return Fields(Index); }
    TField* FindField(const String& FieldName) const;     // without regard to case
    TField* FieldByName(const String& FieldName) const;   // raises "Field '%s' not found"
    TField* FieldByNumber(int FieldNo) const;
    int IndexOf(const TField* Field) const;
    void Add(TField* Field);
    void Remove(TField* Field);
    void SetFieldIndex(TField* Field, int Value);
    // Frees every field object.
    void Clear();
    void GetFieldNames(std::vector<String>& List) const;
    TDataSet* GetDataSet() const { return FDataSet; }

private:
    [[noreturn]] void IndexError() const;
    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

// What a descendant does:
//   - InternalOpen: read the field definitions (InternalInitFieldDefs), make
//     default fields when there are none (GetFieldCount() == 0: CreateFields),
//     BindFields(true), SetBookmarkSize, and leave the cursor before the first
//     record. The base then allocates the buffers and reads the first records.
//   - InternalClose: BindFields(false) and release the storage; fields the
//     dataset made itself are freed by the base afterwards.
//   - GetRecord fills a buffer from the cursor: gmNext/gmPrior move it first,
//     answering grEOF/grBOF past the ends; gmCurrent answers grError when the
//     cursor is on no record. Call FilterRecord(Buffer) to apply OnFilterRecord.
//   - GetFieldData/SetFieldData handle data fields and call the base for
//     calculated and lookup fields, whose values the base keeps per buffer.
//     SetFieldData validates (Field->Validate) and then reports the change
//     with DataEvent(deFieldChange) outside dsCalcFields/dsFilter/dsNewValue.
//   - Its destructor calls Destroying() and Close() while its storage exists.
class TDataSet : public TComponent {
    LORVANE_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    // ---- opening -------------------------------------------------------------
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool GetActive() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool Value);
    TDataSetState GetState() const { return FState; }
    bool IsUniDirectional() const { return FIsUniDirectional; }

    // ---- fields --------------------------------------------------------------
    TFieldDefs* GetFieldDefs() { return FFieldDefs.get(); }
    TIndexDefs* GetIndexDefs() { return FIndexDefs.get(); }
    TFields* GetFields() { return FFields.get(); }
    // Aggregate fields: this library makes none, the list stays empty.
    TFields* GetAggFields() { return FAggFields.get(); }
    int GetFieldCount() const { return FFields->Count(); }
    TField* Fields(int Index) const { return FFields->Fields(Index); }
    TField* FieldByName(const String& FieldName) const;
    TField* FindField(const String& FieldName) const { return FFields->FindField(FieldName); }
    // The fields named in a ';'-separated list, in list order; raises for a
    // name the dataset lacks.
    void GetFieldList(std::vector<TField*>& List, const String& FieldNames) const;
    virtual void GetFieldNames(std::vector<String>& List);
    // Values of one or several fields: one field gives its value, several a
    // variant array.
    Variant GetFieldValues(const String& FieldNames);
    void SetFieldValues(const String& FieldNames, const Variant& Value);
    // Fields not created by the dataset stay when it closes ("persistent").
    bool GetDefaultFields() const { return FDefaultFields; }
    bool AutoCalcFields = true;

    // ---- navigation ----------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int Distance);
    bool GetBOF() const { return FBOF; }
    bool GetEOF() const { return FEOF; }
    bool IsEmpty() const;
    virtual int GetRecordCount();
    virtual int GetRecNo() { return -1; }
    virtual void SetRecNo(int Value) { (void)Value; }
    // True when record numbers are stable positions (RecNo can be set).
    virtual bool IsSequenced() { return true; }
    // True for a dataset whose Filter text goes to an SQL engine, where a
    // test for null must read IS NULL: "= NULL" matches nothing there.
    virtual bool PSIsSQLBased() { return false; }
    void Refresh();
    virtual void Resync(TResyncMode Mode);
    // Resync, reading the records around the current one only with ANeighbours.
    void ResyncAround(TResyncMode Mode, bool ANeighbours);
    // Delete's work on the active record, the window read again by AResync.
    void DeleteActive(TResyncMode AResync);
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }
    bool GetFound() const { return FFound; }
    virtual bool FindRecord(bool Restart, bool GoForward);
    virtual bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    virtual Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);
    // Hands every record over in order, the filter applied, without moving the
    // cursor or telling the links: Body runs once per record while the fields
    // read that record (as in a filter handler), and learns whether it is the
    // cursor's record. False, with Body never run, when the dataset cannot do
    // so; its records are then walked.
    virtual bool ForEachRecord(const std::function<void(bool IsCurrent)>& Body)
    {
        (void)Body;
        return false;
    }

    // ---- bookmarks -----------------------------------------------------------
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& Bookmark);
    // Deletes the record at Bookmark as GotoBookmark and Delete would, with
    // the same events, but reads the records around it once, after the
    // delete, instead of also before it; the record after it is centred.
    void DeleteRecordAt(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark);
    virtual bool BookmarkValid(const TBookmark& Bookmark);
    // -1, 0, 1; two missing (empty) bookmarks are equal, a missing one sorts last.
    virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
    virtual TBookmarkStr GetBookmarkStr();
    virtual void SetBookmarkStr(const TBookmarkStr& Value);
    TBookmarkStr GetBookmarkProp() { return GetBookmarkStr(); }
    void SetBookmarkProp(const TBookmarkStr& Value) { SetBookmarkStr(Value); }
    int GetBookmarkSize() const { return FBookmarkSize; }

    // ---- editing -------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    virtual void Post();
    void Cancel();
    void Delete();
    void AppendRecord(const std::vector<Variant>& Values);
    void InsertRecord(const std::vector<Variant>& Values);
    // Sets the data fields in field order; Null clears, Unassigned skips.
    void SetFields(const std::vector<Variant>& Values);
    void CheckBrowseMode();
    // Empties every field of the record being edited or inserted.
    void ClearFields();
    // Asks the links to write pending edits into the fields (deUpdateRecord).
    void UpdateRecord();
    bool GetModified() const { return FModified; }
    virtual bool GetCanModify() { return true; }
    bool GetCanModifyProp() { return GetCanModify(); }
    void CheckActive();
    void CheckInactive();
    // Reads the current record of the cursor into Buffer; False when there is none.
    virtual bool GetCurrentRecord(TRecordBuffer Buffer) { (void)Buffer; return false; }
    virtual TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);

    // ---- controls ------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount != 0; }
    void CursorPosChanged() { FCurrentRecord = -1; }
    void UpdateCursorPos();

    // ---- filtering -----------------------------------------------------------
    const String& GetFilter() const { return FFilterText; }
    void SetFilter(const String& Value) { SetFilterText(Value); }
    bool GetFiltered() const { return FFiltered; }
    void SetFilteredProp(bool Value) { SetFiltered(Value); }
    TFilterOptions GetFilterOptions() const { return FFilterOptions; }
    virtual void SetFilterOptions(TFilterOptions Value);
    TFilterRecordEvent GetOnFilterRecord() const { return FOnFilterRecord; }
    virtual void SetOnFilterRecord(const TFilterRecordEvent& Value);

    // ---- data sources and events -----------------------------------------------
    // Tells every data source, and through it every link, what happened.
    void DataEvent(TDataEvent Event, intptr_t Info);
    // The data source that drives this dataset as a detail, if any.
    virtual TDataSource* GetDataSource() { return nullptr; }
    // True when this dataset reaches DataSource through its own master chain.
    bool IsLinkedTo(TDataSource* DataSource);
    int DataSourceCount() const { return static_cast<int>(FDataSources.size()); }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

    // ---- for field objects and links --------------------------------------------
    // The native value of Field in the buffer the state selects; False for null.
    // Without a buffer only whether the field has a value is answered.
    virtual bool GetFieldData(TField* Field, TValueBuffer* Buffer);
    // Stores a native value (nullptr = null) into the record being edited.
    virtual void SetFieldData(TField* Field, const TValueBuffer* Buffer);
    // Converts text between the storage's character set and the program's;
    // the base copies. Answers the length of Dest.
    virtual int Translate(const String& Src, String& Dest, bool ToOem);
    // The value of data field Field as GetFieldData would hand it, straight
    // from the dataset's storage; false when the dataset offers none for this
    // field now (the field then reads through GetFieldData). A dataset that
    // answers texts keeps them unchanged by Translate. The base offers none.
    virtual bool PeekFieldValue(TField* Field, TFieldValueRef& Value)
    {
        (void)Field;
        (void)Value;
        return false;
    }
    int GetActiveRecord() const { return FActiveRecord; }
    void SetActiveRecordIndex(int Value) { FActiveRecord = Value; }
    int GetBufferCount() const { return FBufferCount; }
    int GetBufferedRecordCount() const { return FRecordCount; }
    TRecordBuffer ActiveBuffer() const;
    TRecordBuffer GetCalcBuffer() const { return FCalcBuffer; }
    TRecordBuffer GetFilterBuffer() const { return FFilterBuffer; }
    // Runs the data sources' links on a buffer count change.
    void UpdateBufferCount();
    int GetCalcFieldsSize() const { return FCalcFieldsSize; }
    // Sets the dataset's state for an internal step (dsCalcFields, dsFilter,
    // dsOldValue, ...) without telling the controls; RestoreState undoes it.
    TDataSetState SetTempState(TDataSetState Value);
    void RestoreState(TDataSetState Value);

    void Loaded() override;
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // ---- the record protocol a descendant implements -------------------------
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& Buffer) = 0;
    virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) = 0;
    virtual int GetRecordSize() { return 0; }
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalHandleException();
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalSetToRecord(TRecordBuffer Buffer) = 0;
    virtual void InternalGotoBookmark(const void* Bookmark) = 0;
    virtual void InternalInitRecord(TRecordBuffer Buffer) = 0;
    // Adds the record held in Buffer in one step; the base posts it.
    virtual void InternalAddRecord(TRecordBuffer Buffer, bool Append);
    virtual void InternalInsert() {}
    virtual void InternalEdit() {}
    virtual void InternalCancel() {}
    virtual void InternalPost();
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    virtual void GetBookmarkData(TRecordBuffer Buffer, void* Data) = 0;
    virtual void SetBookmarkData(TRecordBuffer Buffer, const void* Data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) = 0;
    virtual void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) = 0;
    virtual void ClearCalcFields(TRecordBuffer Buffer);
    virtual void SetFiltered(bool Value);
    virtual void SetFilterText(const String& Value);
    virtual void UpdateIndexDefs() {}
    virtual void DoOnNewRecord();

    // ---- helpers for descendants ----------------------------------------------
    void InitFieldDefs();
    // Makes one field object per field definition (the default fields).
    void CreateFields();
    // Numbers fields after their definitions (Binding) or detaches them; also
    // lays out the calculated-field area.
    void BindFields(bool Binding);
    // Frees the fields the dataset made itself.
    void DestroyFields();
    void SetDefaultFields(bool Value) { FDefaultFields = Value; }
    void SetBookmarkSize(int Value) { FBookmarkSize = Value; }
    void SetUniDirectional(bool Value) { FIsUniDirectional = Value; }
    // The buffer the current state reads and writes: the active buffer while
    // browsing or editing (nullptr for an empty dataset), the calculation
    // buffer while calculating, the filter buffer while filtering.
    TRecordBuffer GetActiveRecBuf();
    // Calculated and lookup values are kept by the base, per buffer.
    bool GetCalcFieldData(TRecordBuffer Buffer, TField* Field, TValueBuffer* Data);
    void SetCalcFieldData(TRecordBuffer Buffer, TField* Field, const TValueBuffer* Data);
    // Computes the calculated and lookup fields of Buffer (dsCalcFields).
    void CalculateFields(TRecordBuffer Buffer);
    void GetCalcFields(TRecordBuffer Buffer);
    // Runs OnFilterRecord on Buffer (dsFilter); True when it is accepted or
    // there is no filter.
    bool FilterRecord(TRecordBuffer Buffer);
    // Runs Body with the fields reading from Buffer (dsFilter, calculated
    // fields computed first); answers Body's result.
    bool WithRecordBuffer(TRecordBuffer Buffer, const std::function<bool()>& Body);
    // Drops what the base keeps for a buffer that the descendant frees outside the ring.
    void ForgetBuffer(TRecordBuffer Buffer) { FCalcValues.erase(Buffer); }
    void InitRecord(TRecordBuffer Buffer);
    void ClearBuffers();
    void SetState(TDataSetState Value);
    void SetModified(bool Value) { FModified = Value; }
    void SetFound(bool Value) { FFound = Value; }
    void CheckBiDirectional();
    void CheckRequiredFields();
    // Runs Operation; an EDatabaseError goes to ErrorEvent, whose action
    // retries, aborts (silently) or lets the error pass.
    void CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent);
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void SetCurrentRecord(int Index);
    int GetCurrentRecordIndex() const { return FCurrentRecord; }
    TRecordBuffer GetBuffer(int Index) const { return FBuffers[Index]; }
    void SetBufferCount(int Value);
    virtual void OpenCursor(bool InfoQuery);
    virtual void CloseCursor();
    bool HasCalcFields() const { return FCalcFieldsCount > 0; }
    void FreeFieldBuffers() {}

    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnCalcFields();

    String FFilterText;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    TFilterRecordEvent FOnFilterRecord;

private:
    friend class TDataSource;
    friend class TDataLink;
    friend class TField;
    friend class TFields;
    friend class TFieldDefs;
    friend class TIndexDefs;

    void AddDataSource(TDataSource* DataSource);
    void RemoveDataSource(TDataSource* DataSource);
    void BeginInsertAppend();
    void EndInsertAppend();
    // Refills the buffers from the first (Start) or the last record.
    void FillFromEnd(bool Start);
    // Reads the record next to buffer From (gmNext, gmPrior) into the spare buffer.
    bool FetchIntoSpare(int From, TGetMode Mode);
    void AddRecord(const std::vector<Variant>& Values, bool Append);
    // A filter setting changes: pending edits are posted or cancelled first.
    void LeaveEditForFilter();
    void MoveBuffer(int CurIndex, int NewIndex);
    void SetBufListSize(int Value);
    void FreeAllBuffers();
    void CalcLookupValue(TField* Field);

    TDataSetState FState = dsInactive;
    std::unique_ptr<TFields> FFields;
    std::unique_ptr<TFields> FAggFields;
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::unique_ptr<TIndexDefs> FIndexDefs;
    std::vector<TDataSource*> FDataSources;
    // FBuffers holds FBufferCount + 1 buffers once open: the ring, then a spare.
    std::vector<TRecordBuffer> FBuffers;
    std::map<TRecordBuffer, std::vector<std::optional<TValueBuffer>>> FCalcValues;
    int FBufferCount = 0;
    int FRecordCount = 0;
    int FActiveRecord = 0;
    int FCurrentRecord = -1;
    TRecordBuffer FCalcBuffer = nullptr;
    TRecordBuffer FFilterBuffer = nullptr;
    int FBookmarkSize = 0;
    int FCalcFieldsSize = 0;
    int FCalcFieldsCount = 0;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    bool FClosedWhileDisabled = false;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    bool FDefaultFields = false;
    bool FFound = false;
    bool FIsUniDirectional = false;
    bool FStreamedActive = false;
    int FTempStateDepth = 0;
};

// Every field read asks for these: they are inline.
inline bool TDataSet::IsEmpty() const { return FActiveRecord >= FRecordCount; }

inline TRecordBuffer TDataSet::ActiveBuffer() const
{
    if (FBuffers.empty()) return nullptr;
    // The active record is always one of the buffers the dataset holds.
    assert(FActiveRecord >= 0 && static_cast<std::size_t>(FActiveRecord) < FBuffers.size());
    return FBuffers[static_cast<std::size_t>(FActiveRecord)];
}

inline TRecordBuffer TDataSet::GetActiveRecBuf()
{
    switch (FState) {
    case dsBrowse: case dsBlockRead:
        return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit: case dsInsert: case dsNewValue: case dsCurValue: case dsOldValue:
        return ActiveBuffer();
    case dsCalcFields: case dsInternalCalc:
        return FCalcBuffer;
    case dsFilter:
        return FFilterBuffer;
    default:
        return nullptr;
    }
}

#pragma once
// TDaoTable: a dataset over one DAO recordset, opened from a table name, a
// stored query or an SQL text, with sort, filter and master/detail applied by
// reopening the recordset. Values are cached per record buffer as text so that
// repainting a grid never calls the engine. TDaoIndexDefs mirrors the indexes
// of the table's definition in the engine.

#include <functional>
#include <memory>
#include <vector>

#include "dao/DaoBookmarkPositions.h"
#include "dao/DaoEngineNumbers.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/ole/Variant.h"

class TDaoDatabase;
class TDaoTable;
class TDaoValue;
class TDataSource;
class TMasterDataLink;
class TParams;
class TStream;
class TStringList;
class TStrings;
class TVarPackReader;
class TVarPacker;
struct TDaoErrRec;

enum TOO {
    dbDenyWrite, dbDenyRead, dbReadOnly, dbAppendOnly, dbInconsistent, dbConsistent, dbSQLPassThrough,
    dbFailOnError, dbForwardOnly, dbSeeChanges, dbRunAsync, dbExecDirect
};
using TOOSet = Set<TOO>;

enum TExportMethod { VisibleFields, AllFields };

// Describes the table's published settings for form streams; its
// constructor does, once.
void PublishDaoTableProperties();

using TExportProgressEvent = std::function<void(int Current, int Total)>;
using TImportProgressEvent = std::function<void(int Current)>;

// The index definitions of a table, kept in line with the engine's indexes.
class TDaoIndexDefs : public TIndexDefs {
public:
    explicit TDaoIndexDefs(TDaoTable* Table);
    TDaoTable* GetTable() const { return FTable; }
    // Rebuilds the collection from the engine (table-type tables only).
    void ReadFromEngine();
    // Creates in the engine the definitions it lacks and deletes the engine
    // indexes that were read into the collection and have been removed from it.
    void SyncToEngine();

private:
    bool CreateInEngine(TIndexDef* Def);
    std::vector<String> EngineIndexNames();
    TDaoTable* FTable;
    // The engine indexes the collection last mirrored: only these may be
    // deleted when they are missing from the collection.
    std::vector<String> FReadNames;
};

class TDaoTable : public TDataSet {
    LORVANE_CLASS(TDaoTable, TDataSet)
public:
    explicit TDaoTable(TComponent* AOwner);
    ~TDaoTable() override;

    // ---- published properties ---------------------------------------------------------
    TDaoDatabase* GetDatabase() const { return FDatabase; }
    void SetDatabase(TDaoDatabase* Value);
    const String& GetTableName() const { return FTableName; }
    void SetTableName(const String& Value);
    TStrings* GetSQL() const;
    void SetSQL(TStrings* Value);
    void SetSQLText(const String& Value);
    TParams* GetParams() const { return FParams.get(); }
    void SetParams(TParams* Value);
    bool ParamCheck = true;
    const String& GetQueryDefName() const { return FQueryDefName; }
    void SetQueryDefName(const String& Value);
    TStrings* GetQueryDefParameters() const;
    TStrings* GetQueryDefSQLText() const;
    void SetQueryDefSQLText(TStrings* Value);
    bool QueryDefSQLModify = false;
    int QueryDefODBCMaxRecords = 0;
    String GetQueryDefType();
    int GetTableType() const { return FTableType; }
    void SetTableType(int Value);
    int GetLockType() const { return FLockType; }
    void SetLockType(int Value);
    TOOSet GetOpenOptions() const { return FOpenOptions; }
    void SetOpenOptions(TOOSet Value);
    const String& GetIndexName() const { return FIndexName; }
    void SetIndexName(const String& Value);
    int GetIndexFieldCount();
    void SetIndexFieldCount(int) {}
    TDaoIndexDefs* GetDaoIndexDefs() const { return FDaoIndexDefs.get(); }
    TStrings* GetSortedBy() const;
    void SetSortedBy(TStrings* Value);
    void SetSortedByText(const String& Value);
    bool RefreshSorted = false;
    TDataSource* GetMasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* Value);
    TStrings* GetMasterFields() const;
    void SetMasterFields(TStrings* Value);
    void SetMasterFieldsText(const String& Value);
    bool MasterAutoActivate = true;
    bool DatabaseAutoActivate = false;
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetLockEdits();
    void SetLockEdits(bool) {}
    bool UseBrackets = true;
    bool UseCaptions = false;
    bool UseDaoProperties = true;
    bool UseGetRecNo = true;
    bool UseRecordCount = true;
    bool AutoFindIndex = true;
    bool WarnOnBadDatabase = false;
    bool GetCacheMemos() const { return FCacheMemos; }
    void SetCacheMemos(bool Value);
    bool GetCacheBlobs() const { return FCacheBlobs; }
    void SetCacheBlobs(bool Value);
    bool GetCacheLookups() const { return FCacheLookups; }
    void SetCacheLookups(bool Value);
    // A component that publishes the text properties "EncodedString" and
    // "DecodedString": text, memo and blob values pass through it on their
    // way from and to the database. Setting it opens an open table again.
    TComponent* GetEncrypter() const { return FEncrypter; }
    void SetEncrypter(TComponent* Value);
    bool GetShowGUID() const { return FShowGUID; }
    void SetShowGUID(bool Value);
    bool Translation = false;
    bool ProcessMessages = false;
    TExportMethod ExportMethod = VisibleFields;
    String GetTableDateCreated();
    String GetTableLastUpdated();
    String GetComponentVersion() const { return "11.00"; }
    void SetComponentVersion(const String&) {}
    TExportProgressEvent OnExportProgress;
    TImportProgressEvent OnImportProgress;

    int RowsAffected = 0;
    int ExecuteOptions = 128;
    // The output-parameter values of the stored query last opened (empty when none).
    const Variant& GetQueryDefOutputs() const { return FQueryDefOutputs; }

    // ---- operations ---------------------------------------------------------------------
    int ExecSQL(const String& SQL);
    int ExecuteSQL();
    TDaoErrRec GetLastDaoError();
    void GetFieldNames(std::vector<String>& List) override;
    void DeleteAllRecords();
    // Gives records from the first on, in the table's order, new values of
    // Fields: Values holds a record's values after another, packed (an
    // Unassigned value leaves that field of that record as it is, and a
    // record whose values are all Unassigned is not written), and starts
    // again empty. The same as Edit, setting the fields and Post on each
    // record in turn; when nothing watches the records one by one (no edit,
    // post or scroll event, no calculated fields, no field events) the
    // engine writes them all in one call. A record that refuses its values
    // raises its error after the records before it were written: run it
    // inside a transaction to have all or nothing. The table is left on its
    // first record.
    void UpdateRecords(const std::vector<TField*>& Fields, TVarPacker& Values);
    // The text sent to the engine for SQL: the lines joined with line breaks
    // and the parameters put in place.
    String ExpandParams(const String& Text);

    // ---- table stream -------------------------------------------------------------------------
    void WriteTableStream(TStream* Stream);
    void WriteTableStreamFile(const String& FileName);
    void ReadTableStream(TStream* Stream, int Mode);
    // The stream holds one image from its position to its end, as a file or
    // an exchange file's value does: bytes left after the image's last record
    // mean that the records were read out of step with what was written, and
    // the read is refused and taken back like any other damage. A file is
    // always read so.
    void ReadWholeTableStream(TStream* Stream, int Mode);
    void ReadTableStreamFile(const String& FileName, int Mode);

    // ---- dataset overrides ----------------------------------------------------------------------
    int GetRecordCount() override;
    // The filter text becomes the recordset's SQL condition.
    bool PSIsSQLBased() override { return true; }
    int GetRecNo() override;
    void SetRecNo(int Value) override;
    bool GetCanModify() override;
    bool BookmarkValid(const TBookmark& Bookmark) override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
    TBookmarkStr GetBookmarkStr() override;
    void SetBookmarkStr(const TBookmarkStr& Value) override;
    TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
    bool GetCurrentRecord(TRecordBuffer Buffer) override;
    bool GetFieldData(TField* Field, TValueBuffer* Buffer) override;
    bool PeekFieldValue(TField* Field, TFieldValueRef& Value) override;
    void SetFieldData(TField* Field, const TValueBuffer* Buffer) override;
    bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) override;
    Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) override;
    bool FindRecord(bool Restart, bool GoForward) override;
    void Post() override;
    // Keeps texts as they are; final, as PeekFieldValue hands texts over
    // without it.
    int Translate(const String& Src, String& Dest, bool ToOem) final;
    TDataSource* GetDataSource() override { return FMasterSource; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // The parameters are stored as "ParamData" when there are any.
    void DefineProperties(TFiler* Filer) override;

    bool FindFirstKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    bool FindLastKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    bool FindNextKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    bool FindPriorKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);

    // Condition texts in the engine's dialect (also used by Lookup and Locate).
    String BuildKeySQL(const String& KeyFields, std::vector<String>& KeyValues);
    String BuildLookupSQL(const String& KeyFields, std::vector<String>& KeyValues, TLocateOptions Options);
    String BuildMasterSQL();
    String QuoteName(const String& Name) const;

    // ---- for the database component ----------------------------------------------------------------
    // -1 for an empty table; the record number without bookmarks or with a
    // master; otherwise the current bookmark as an integer.
    int TrackedPosition();
    // After a rollback: re-read the records and move back to Position
    // (TrackedPosition's form; "-1" leaves the table on its first record).
    void RestoreAfterRollback(const String& Position);
    // The database is disconnecting: close without unregistering.
    void CloseByDatabase();

    // ---- for the blob stream and the index definitions ---------------------------------------------
    const Variant& GetRecordset() const { return Rs(); }
    bool HasBookmarks() const { return FBookmarkable; }
    void NotifyFieldChanged(TField* Field);
    void DaoRefresh();

protected:
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& Buffer) override;
    TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() override { return FCursorOpen; }
    void InternalInitFieldDefs() override;
    void InternalHandleException() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalSetToRecord(TRecordBuffer Buffer) override;
    void InternalGotoBookmark(const void* Bookmark) override;
    void InternalInitRecord(TRecordBuffer Buffer) override;
    void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
    void InternalInsert() override;
    void InternalEdit() override;
    void InternalCancel() override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
    void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
    void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
    void SetFiltered(bool Value) override;
    void SetFilterText(const String& Value) override;
    void SetOnFilterRecord(const TFilterRecordEvent& Value) override;
    void UpdateIndexDefs() override;
    void DoOnNewRecord() override;

private:
    friend class TDaoIndexDefs;
    friend class TKBlobStream;
    friend TDaoValue& DaoActiveValue(TDaoTable& Table, TField* Field);

    // ---- record buffers (laid out in DaoTableInternal.h) ----------------------------------------------
    struct TDaoRecord;
    TDaoRecord* RecordOf(TRecordBuffer Buffer) const { return reinterpret_cast<TDaoRecord*>(Buffer); }
    TRecordBuffer ActiveRecordBuffer() { return GetActiveRecBuf(); }
    // Opens the recordset again with the current settings, keeping the record shown.
    void ReopenInPlace();

    // ---- opening ----------------------------------------------------------------------------------
    void SetCacheOption(bool& Option, bool Value);
    void ShowStoredAfterFailedEdit(bool RefreshTable);
    void ShowGuidText(TField* Field);
    void ShowFirstMemoLine(TField* Field);
    void ForgetTextHandlers();
    void PumpMessages();
    // Whether an export can read the rows in runs straight from the
    // recordset: nothing watches the walk (no scroll or filter event, no
    // calculated fields), every value is cached as it comes (no blob, memo,
    // encrypted or translated text), and the table can go back to its record.
    bool ExportsByRows(const TBookmark& Bookmark);
    // Caches the values of row Row of a packed GetRows answer in Rec, as a fetch would.
    void CacheRow(const TVarPackReader& Rows, size_t Row, TDaoRecord* Rec);
    // The same, the record bound to its row until a value is asked of it.
    void KeepRowCells(const std::shared_ptr<const TVarPackReader>& Rows, size_t Row, TDaoRecord* Rec);
    // Whether every value of a record is cached as it comes from the engine
    // (no blob, memo or encrypted text) and the recordset can give back rows
    // in runs and say where it stands.
    bool CachesRowsAsTheyCome() const;
    // Reads one image; At follows the stream position of the value being
    // read. Whole: the image must end where the stream ends.
    void ReadTableImage(TStream* Stream, int Mode, int64_t& At, bool Whole);
    void ReadTableStreamFrom(TStream* Stream, int Mode, const String& FileName, bool Whole);
    void StoreQueryDefOutputs();
    // A value read from the database as the program sees it, and back.
    String Decrypted(const String& Stored);
    String Encrypted(const String& Shown);
    void OpenDaoRecordset();
    void CloseDaoRecordset();
    void ReadFieldProperties();
    void CacheFieldObjects();
    int DaoOptions() const;
    bool IsForwardOnly() const { return FTableType == dao::dbOpenForwardOnly; }
    bool FilteredByEvent() const { return GetFiltered() && static_cast<bool>(GetOnFilterRecord()); }
    String SortText() const;
    // The statement that opens a sorted or filtered stored table in one go;
    // empty when the order and condition go through the engine's reopening.
    String SortedOrFilteredSource() const;
    void ApplyMasterDetail();
    void CopyMasterParams();
    void CheckInactiveFor(const char* Message) const;
    void ReparseParams();
    void ClearDefinitions();
    void LeaveEditing();

    // ---- records ------------------------------------------------------------------------------------
    // The recordset, for any use: a walk served from rows read ahead leaves
    // the engine's cursor behind (one call fewer per row), and it is brought
    // onto the record the walk reached before anything else sees it.
    Variant& Rs()
    {
        if (FCursorLag) CatchUpCursor();
        return FRecordset;
    }
    const Variant& Rs() const
    {
        if (FCursorLag) CatchUpCursor();
        return FRecordset;
    }
    void SetRecordset(const Variant& Recordset)
    {
        FCursorLag = 0;
        FRecordset = Recordset;
    }
    void CatchUpCursor() const;
    bool FetchRecord(TDaoRecord* Rec);
    // A forward walk reads the values of the rows ahead in runs (GetRowsPacked)
    // instead of field by field, while the cursor still steps onto every
    // row. The rows read stand only while nothing was written anywhere, the
    // recordset is the same and the cursor is where the walk left it.
    struct TReadAhead;
    // The next record from the rows read ahead; false when there is none
    // that may be used (the caller then browses and fetches as usual).
    bool NextFromReadAhead(TDaoRecord* Rec);
    // Fetches the record the cursor has just stepped onto while walking
    // forward: through a new run of rows read ahead when the walk has gone
    // on long enough, else field by field.
    bool FetchNextRecord(TDaoRecord* Rec);
    bool ReadsAhead();
    void DropReadAhead();
    void ReadFieldValue(int Index, TFieldType Type, TDaoValue& Out, bool& RecordGone);
    std::vector<Variant> CalculatedLookupValues(const Variant& SnapshotFields, const std::vector<TField*>& Results);
    String ReadFieldText(int Index, TFieldType Type, bool& RecordGone);
    TGetResult BrowseRecord(TDaoRecord* Rec, TGetMode GetMode);
    // The record the state selects for data field Field and the field's
    // place in it; null when there is none (no buffer, a field without a
    // definition). A record bound to its row is left bound.
    TDaoRecord* DataFieldRecord(TField* Field, size_t& Index);
    // GetFieldData's answer from the cached value of field Index.
    bool NativeOfValue(TDaoValue& Value, size_t Index, TValueBuffer* Buffer);
    // PeekFieldValue for a value that is not a cell of the row the active
    // record is bound to: out of line, so that the cell's read stays short.
    bool PeekKeptValue(TField* Field, TFieldValueRef& Value);
    void RememberBookmark(int32_t Bookmark, int Position);
    void ClearBookmarkMaps()
    {
        FBookmarkPositions.Clear();
        FMaxMappedPosition = -1;
    }
    int PositionOfBookmark(int32_t Bookmark);
    int TablePositionOf(TDaoRecord* Rec);
    // The count of a snapshot copy, with the repair warning when it differs from Reported.
    int CheckedRecordCount(int Reported);
    // In edit or insert state with the recordset editing: leaves that state.
    bool LeftEditingForFetch();
    bool RecordsetEmpty();
    void GotoRecordsetBookmark(int32_t Bookmark);
    int32_t CurrentBookmark();
    void MoveToPosition(int Position);

    // ---- editing ----------------------------------------------------------------------------------------
    void WriteChangedFields(TDaoRecord* Rec);
    void CleanUpFailedPost(bool Inserting);
    int DaoErrorNumber();
    // Whether a run of new records can go to the engine without the
    // dataset's insert-and-post round for each: true when nothing is there
    // to see that round (no dataset or field event that it would fire, no
    // calculated fields, no re-sorting after a post).
    bool AppendsDirectly();
    // A new record's values: the defaults, with the program's marked changed.
    void InitNewRecord(TDaoRecord* Rec);
    // The next record of such a run: a fresh new record in the insert buffer.
    void StartDirectRecord();
    // Writes the record filled in the insert buffer, as a post would.
    void PostDirectly();
    // Whether DeleteAllRecords can delete through the recordset alone: no
    // delete, scroll or filter event would run in between.
    bool DeletesDirectly();
    // Whether UpdateRecords can write through the recordset alone.
    bool UpdatesDirectly();

    // ---- master/detail -------------------------------------------------------------------------------------
    void MasterChanged(TObject* Sender);
    void MasterDisabled(TObject* Sender);
    void ParseMasterFields(std::vector<String>& Detail, std::vector<String>& Master) const;
    bool MasterLinkActive();
    String BuildCondition(const String& KeyFields, std::vector<String>& KeyValues, TLocateOptions Options, bool Lookup);
    bool FindByKey(const char* Method, const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    void MoveToClone(const Variant& Clone, bool Centered);
    // The field names of an index of the stored table, in index order.
    std::vector<String> StoredIndexFields(const String& IndexName);
    void SplitKeyValues(const String& KeyFields, const Variant& KeyValues, std::vector<String>& Names,
                        std::vector<String>& Values) const;

    TDaoDatabase* FDatabase = nullptr;
    String FTableName;
    std::unique_ptr<TStringList> FSQL;
    std::unique_ptr<TParams> FParams;
    String FQueryDefName;
    std::unique_ptr<TStringList> FQueryDefParameters;
    std::unique_ptr<TStringList> FQueryDefSQLText;
    int FTableType = dao::dbOpenDynaset;
    int FLockType = 3;
    TOOSet FOpenOptions;
    String FIndexName;
    std::unique_ptr<TDaoIndexDefs> FDaoIndexDefs;
    std::unique_ptr<TStringList> FSortedBy;
    TDataSource* FMasterSource = nullptr;
    std::unique_ptr<TStringList> FMasterFields;
    std::unique_ptr<TMasterDataLink> FMasterLink;
    bool FReadOnly = false;       // in force: the user's choice or what the recordset allows
    bool FUserReadOnly = false;   // the value set through SetReadOnly
    bool FCacheMemos = false;
    bool FCacheBlobs = false;
    bool FCacheLookups = false;
    bool FShowGUID = false;
    std::vector<TField*> FTextHandlerFields;   // fields whose text events this table set at opening
    TComponent* FEncrypter = nullptr;
    bool FEncrypterActive = false;   // set at open: the encrypter publishes both texts
    bool FComInitialized = false;

    Variant FRecordset;             // used through Rs(), set through SetRecordset
    // How many rows a walk served from rows read ahead has gone past the
    // engine's cursor, the bookmark of the last of them, and the write
    // count when it was served.
    mutable int FCursorLag = 0;
    mutable int32_t FLagBookmark = 0;
    mutable uint64_t FLagWrites = 0;
    Variant FQueryDefOutputs;
    Variant FBaseRecordset;       // the unfiltered recordset of an SQL or stored-query detail
    Variant FQueryDef;
    std::vector<Variant> FFieldObjects;
    std::vector<bool> FWritable;
    std::vector<String> FDefaults;
    std::vector<TFieldType> FFieldTypes;  // per field definition, for the cached texts
    std::vector<bool> FGuidFields;        // per field definition: holds a GUID
    bool FCursorOpen = false;
    bool FBookmarkable = false;
    bool FClosedByDatabase = false;
    String FAppliedSort;

    // Position state of the cursor.
    int FPosition = -1;
    int FHighestPosition = 0;
    int FRecordCountCache = 0;
    bool FCountStale = true;
    bool FPositionUnknown = false;
    TDaoBookmarkPositions FBookmarkPositions;              // bookmark -> 0-based position
    int FMaxMappedPosition = -1;                           // highest position in the map

    std::unique_ptr<TReadAhead> FReadAhead;
    std::unique_ptr<TDaoRecord> FEditCopy;   // the record as it was when the edit began
    bool FBulkMode = false;
    bool FBulkDelete = false;
    bool FJustPosted = false;
};

// The stream through which memo and blob fields of a TDaoTable are read and
// written; it works on the record buffer it was made for.
class TKBlobStream;

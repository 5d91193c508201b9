#pragma once
// A recordset: the engine's cursor over a table or a query. Dynasets keep the
// keys of their rows in the order the query gave and read each row's values
// again after any write, so that edits made elsewhere show; rows added through
// the recordset stay at its end until Requery, and a row deleted meanwhile
// stays as a hole that answers "Record is deleted" when read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/daoengine/JetDatabase.h"
#include "platform/daoengine/JetRecordsetCache.h"
#include "platform/rtl/LiveCount.h"

namespace jet {

// A field as a recordset reports it.
struct FieldInfo {
    FieldDef def;               // name, type, size, rules as stored (or inferred for expressions)
    std::string sourceTable;    // "" for an expression
    std::string sourceField;
    int column = -1;            // column of the base table's row, -1 when not updatable
};

// Takes the rows a run read straight from the engine's statement: field i
// of the recordset is the statement's column i + 1; key is the row's key
// (column 0), already read.
class RowSink {
public:
    virtual void Take(const Statement& st, int64_t key) = 0;

protected:
    ~RowSink() = default;
};

class Recordset : public std::enable_shared_from_this<Recordset> {
public:
    // source: a table name, a stored query's name or a statement.
    static std::shared_ptr<Recordset> Open(const std::shared_ptr<Database>& db, const std::string& source,
                                           int type, int options, int lockType);
    ~Recordset();

    void Close();
    bool IsOpen() const { return open_; }
    int Type() const { return type_; }
    std::string Name() const { return name_; }
    bool Updatable() const { return updatable_; }
    bool Bookmarkable() const { return type_ != dbOpenForwardOnly; }

    // Navigation.
    bool BOF() const { return bof_; }
    bool EOF_() const { return eof_; }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int64_t rows, std::optional<int32_t> start = std::nullopt);
    int64_t RecordCount() const;
    int64_t AbsolutePosition() const;
    void SetAbsolutePosition(int64_t position);
    double PercentPosition() const;
    void SetPercentPosition(double percent);

    // Bookmarks: 32-bit values, the same for a recordset and its clones.
    int32_t Bookmark() const;
    void SetBookmark(int32_t bookmark);
    int32_t LastModified() const;

    // Fields.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& Field(int index) const { return fields_[static_cast<size_t>(index)]; }
    int FieldIndex(const std::string& name) const;   // -1 when absent
    Value GetValue(int index);
    // The same value without a copy; it stays valid until the recordset is
    // next moved, edited or read.
    const Value& ValueRef(int index);
    // The current record's values in field order, what ValueRef answers for
    // each outside an edit (null during an edit, when the values are read one
    // by one); valid as long as ValueRef's answers.
    const Row* StoredValues();
    void SetValue(int index, Value value);
    int64_t FieldSize(int index);
    // Reads up to count rows from the current one on, as reading each row's
    // values and moving next would, handing every row found to sink without
    // keeping it in the row window; rows gone meanwhile are stepped over.
    // Stops early, before a run it cannot read so (rows kept in memory, an
    // edit in progress, rows not in row-id order); the caller goes on the
    // general way from the cursor. Answers the rows read.
    int64_t ReadRuns(int64_t count, RowSink& sink);

    // Editing.
    int EditMode() const { return editMode_; }
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    // Deletes every row of the recordset, as Delete on each from the first
    // to the last would, stepping over rows deleted elsewhere meanwhile;
    // leaves the recordset at its end. Returns the rows deleted.
    int64_t DeleteAll();
    // Writes rows from the current one on, in the recordset's order, as
    // Edit, SetValue and Update on each and MoveNext would: rows rows, and
    // valueOf(row, k, value) gives the value of the field at fields[k] of
    // that row, or false to leave that field as it is; a row whose values
    // are all left is not written. Rows gone meanwhile are stepped over,
    // as GetRows steps over them. A row that cannot take its values raises
    // its error, the rows before it written (the caller's transaction takes
    // them back). Leaves the cursor on the row after the last one given.
    void UpdateRows(const std::vector<int>& fields, size_t rows,
                    const std::function<bool(size_t, size_t, Value&)>& valueOf);
    bool LockEdits = false;

    void Requery();
    std::shared_ptr<Recordset> Clone();
    // A new recordset from this one's source with Filter and Sort applied.
    std::shared_ptr<Recordset> OpenRecordset(int type, int options);
    std::string Filter;
    std::string Sort;

    void FindFirst(const std::string& criteria);
    void FindLast(const std::string& criteria);
    void FindNext(const std::string& criteria);
    void FindPrevious(const std::string& criteria);
    bool NoMatch() const { return noMatch_; }

    // Table-type recordsets: the current index and Seek.
    const std::string& Index() const { return index_; }
    void SetIndex(const std::string& name);
    void Seek(const std::string& comparison, const std::vector<Value>& keys);

    double DateCreated() const;
    double LastUpdated() const;

    // Transactions end: rows added inside a rolled-back level leave the
    // recordset, rows deleted inside it come back.
    void TransactionCommitted(int newDepth);
    void TransactionRolledBack(int oldDepth);

    ErrorLog* Log() const { return db_ ? db_->Log() : nullptr; }
    const std::shared_ptr<Database>& Owner() const { return db_; }

private:
    // Update's write: false, with the edit left and the row marked gone,
    // when the row the edit began on is no longer in the table.
    bool WriteEdit();
    // UpdateRows' writes, each row an Edit, SetValue and Update of its own.
    void UpdateRowByRow(const std::vector<int>& fields, size_t rows,
                        const std::function<bool(size_t, size_t, Value&)>& valueOf);
    // The same writes gathered first, then made in the order of the row ids
    // in statements of up to kRunRows rows each, under a savepoint. False, with the savepoint rolled back and the cursor where
    // it began, when the rows would not be written as row by row writes
    // them (a row gone, a value refused, a write that fails): row by row
    // then writes them, and raises what it raises.
    bool UpdateRowsInRuns(const std::vector<int>& fields, size_t rows,
                          const std::function<bool(size_t, size_t, Value&)>& valueOf);
    // Whether the fields can be written in runs: each an updatable column of
    // the table, none in a unique index (which would judge each row against
    // rows that a run writes in another order than row by row).
    bool WritesInRuns(const std::vector<int>& fields);
    // The statement that writes the columns of rows rows, made on first use;
    // with rows 0, the one that sets its one column to the row id and an
    // offset over a range of row ids.
    Statement& RunStatement(const std::vector<int>& columns, size_t rows);
    static constexpr size_t kRunRows = 128;
    // Neighbouring rows at least this many, whose one whole number goes up by
    // one from row to row, are written by one statement over their ids.
    static constexpr size_t kIdRunRows = 16;
    // What is left of a run is written in statements of this many rows, then one by one.
    static constexpr size_t kShortRunRows = 16;
    // Sets of fields one call writes in runs at most.
    static constexpr size_t kRunFieldSets = 16;
    // Rows ReadRuns reads with one statement at most: each statement begins
    // and ends a read of the file, which costs as much as reading hundreds of rows.
    static constexpr size_t kReadRunRows = 1024;
    struct Entry {
        int64_t key = 0;        // row id, or the 1-based place of a static row
        bool removed = false;   // deleted through this recordset or a clone; set by Keyset::SetRemoved
        bool hole = false;      // gone from the table meanwhile
        uint64_t generation = 0;
        int addedDepth = 0;     // transaction level the row was added at (0: none)
        int removedDepth = 0;   // transaction level the row was deleted at
        Row values;             // kept only by recordsets whose rows cannot be read again
    };
    struct Keyset {
        std::vector<Entry> rows;
        // The rows not removed, counted by place: removed rows stay in place
        // (their bookmarks answer "deleted", a rollback brings them back),
        // and positions and moves must not walk over them one by one.
        ranks::LiveCount live;
        uint64_t version = 0;   // raised whenever rows are added, removed or read anew

        void SetRemoved(size_t at, bool removed);
        void Recount();   // the live count anew from every row's flag
        // Key -> index, made on first use after the rows were read: most
        // recordsets are walked or read by place and never asked for a
        // bookmark, and the map costs a node of the heap for every row.
        // Once made, changes to the rows keep it.
        std::unordered_map<int64_t, size_t>& Places();
        // The rows were read anew or taken back: the map waits for its next use.
        void ForgetPlaces();

    private:
        std::unordered_map<int64_t, size_t> place_;
        bool placesMade_ = false;
    };

    Recordset() = default;
    void Load();
    void LoadKeyset(const SqlTranslation& tr, bool addressable);
    void DescribeFields(sqlite3_stmt* st, int firstColumn);
    [[noreturn]] void Fail(int number, const std::vector<std::string>& names = {}) const;
    void RequireCurrent() const;
    Entry& CurrentEntry();
    const Row& CurrentRow();
    // The row's values, read again when anything was written since; null for
    // a row that is gone (or deleted through this recordset).
    const Row* RowOf(Entry& e);
    void LeaveEdit();
    size_t Live(size_t from, int step) const;   // next non-removed place, npos when none
    void Find(const std::string& criteria, bool forward, bool fromCurrent, bool fromEnd);
    bool Matches(Statement& st, Entry& e);
    // Reads the window of windowSize_ rows that holds the given place.
    void FetchWindow(size_t place, bool backwards);
    void TakeRow(const Statement& st, size_t slot);   // the statement's current row into a slot
    // Whether the rows of keys[0, count) are read as one range of row ids
    // (ascending, and not much wider than the run) rather than by their list.
    static bool ReadAsRange(const int64_t* keys, size_t count);
    // Reads one row of the window again, after it was written through this recordset.
    void RefetchSlot(size_t slot);
    // After a write through this recordset: the window stays good for every
    // other row when nothing else was written since it was read.
    void KeepWindowAfterOwnWrite(uint64_t before, const Entry* written);
    // A prepared statement kept for the recordset's life, made on first use.
    template <typename MakeSql>
    Statement& Prepared(std::unique_ptr<Statement>& slot, const MakeSql& makeSql, SqlTranslation::Kind kind,
                        const std::string& table)
    {
        if (!slot) slot = MakeStatement(makeSql(), kind, table);
        return *slot;
    }
    // A statement of the recordset's; a failure raises the engine's error.
    std::unique_ptr<Statement> MakeStatement(const std::string& sql, SqlTranslation::Kind kind,
                                             const std::string& table);
    Statement& RangeStatement();   // rows of an id range, in id order
    // Statements made for a schema that has changed since are dropped.
    void CheckSchema();
    void DropStatements();
    Value Convert(const FieldInfo& f, Value&& v) const;
    // Deletes the row of e; false (e marked gone) when it was no longer stored.
    bool RemoveRow(Entry& e);
    // Whether the live rows are exactly the rows the table stores.
    bool HoldsWholeTable();
    Value DefaultFor(const FieldInfo& f) const;
    void Reindex();   // the key map again, live rows first
    // Where a row just added belongs among the rows of the current index.
    size_t IndexPlace(int64_t key);
    // Puts a new entry at a place of the keyset, keeping the key map and
    // every cursor on the keyset on their rows.
    void InsertEntry(size_t at, Entry e);

    std::shared_ptr<Database> db_;
    std::shared_ptr<Keyset> keys_;
    std::vector<FieldInfo> fields_;
    std::string source_;        // the source as given
    std::string jetSql_;        // the source as a Jet statement
    std::string refetchSql_;    // SQLite: row values by row id
    std::string rowidName_;     // the row id as the refetch statement names it
    std::string table_;         // base table of addressable rows
    std::string name_;
    int type_ = dbOpenDynaset;
    int options_ = 0;
    int lockType_ = dbOptimistic;
    bool open_ = false;
    bool updatable_ = false;
    bool static_ = false;       // values never re-read (snapshots, grouped queries)
    bool bof_ = true;
    bool eof_ = true;
    int64_t cur_ = -1;          // index into the keyset; -1 before the first, size() after the last
    int editMode_ = dbEditNone;
    std::vector<std::optional<Value>> pending_;
    int64_t lastModified_ = 0;
    bool noMatch_ = true;
    std::string index_;
    // Statements prepared once and used again: a walk and a run of writes
    // should not pay for parsing SQL on every row.
    std::unique_ptr<Statement> refetch_;        // rows by a list of ids
    std::unique_ptr<Statement> refetchRange_;   // rows by a range of ids, in id order
    std::unique_ptr<Statement> refetchFrom_;    // rows from an id on, in id order
    std::unique_ptr<Statement> delete_;
    struct WriteStatement {
        bool insert = false;
        std::vector<int> columns;   // base-table columns set, in binding order
        std::unique_ptr<Statement> st;
    };
    std::vector<WriteStatement> writes_;
    struct RunWrite {
        std::vector<int> columns;   // base-table columns set, in binding order
        size_t rows = 0;
        std::unique_ptr<Statement> st;
    };
    std::vector<RunWrite> runWrites_;
    std::vector<Value> runValues_;      // the values of the rows a run writes, kept for their storage
    struct RunRow {
        int64_t key = 0;     // the row's id
        uint64_t mask = 0;   // the fields it gives, a bit each
        size_t at = 0;       // where its values begin in runValues_
    };
    std::vector<RunRow> runRows_;       // the rows a run writes, kept for their storage
    std::vector<size_t> runChosen_;     // those of one set of fields, kept for their storage
    std::vector<size_t> setFields_;     // Update's lists, kept for their storage
    std::vector<int> setColumns_;
    uint64_t schemaGeneration_ = 0;
    RowWindow window_;
    std::vector<size_t> runPlaces_;     // ReadRuns' places and keys, kept for their storage
    std::vector<int64_t> runKeys_;
    Value scratch_;                     // ValueRef's answer for a value made on the spot
    // The row ValueRef found last: the fields of a row are read one after
    // another, and the row is looked for once for all of them. It stands
    // while the cursor, the keyset and the database are as they were, and
    // goes whenever the window's rows change.
    const Row* lastRow_ = nullptr;
    int64_t lastRowPlace_ = -1;
    uint64_t lastRowVersion_ = 0;
    uint64_t lastRowGeneration_ = 0;
};

}  // namespace jet

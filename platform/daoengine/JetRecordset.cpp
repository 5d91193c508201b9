/*
 * Keeps a cursor over rows that Load reads from a translated query. For one stored table opened as
 * table or dynaset, the entries hold row ids and the values are fetched when needed; otherwise
 * they hold the values themselves. Clones share the entries but have their own cursor and edit.
 * Edit or AddNew starts an edit, SetValue collects converted values, and Update writes them.
 * Removed rows stay in the list, flagged, so places remain stable, while a count of live rows
 * answers positions. Version and generation numbers tell when a remembered row is out of date.
 */
#include "platform/daoengine/JetRecordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/rtl/ScopeGuard.h"

namespace jet {

namespace {

// What Live returns when there is no live row in the direction asked for.
constexpr size_t npos = static_cast<size_t>(-1);

// Quotes a name for the engine's SQL, which still goes through Translate. Statements sent straight
// to SQLite use SqlName instead.
std::string Bracket(const std::string& name) { return "[" + name + "]"; }

// Orders two stored values as an index does: nulls first, numbers by value,
// texts without regard to case.
int CompareValues(const Value& a, const Value& b)
{
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
    const bool an = a.kind == Value::Int || a.kind == Value::Real;
    const bool bn = b.kind == Value::Int || b.kind == Value::Real;
    // One number is enough to compare as numbers: 5 against the text "12" gives -1. A text that is
    // no number sorts after the numbers, so 5 against "abc" is -1 too.
    if (an || bn) {
        double x = a.AsReal(), y = b.AsReal();
        if (!an && !ParseNumber(a.s, x)) return 1;
        if (!bn && !ParseNumber(b.s, y)) return -1;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const std::string x = LowerAscii(a.s), y = LowerAscii(b.s);
    return x < y ? -1 : x > y ? 1 : 0;
}


}  // namespace

// ---- opening ------------------------------------------------------------------------

std::shared_ptr<Recordset> Recordset::Open(const std::shared_ptr<Database>& db, const std::string& source,
                                           int type, int options, int lockType)
{
    ErrorLog* log = db ? db->Log() : nullptr;
    if (!db || !db->IsOpen()) Raise(log, errObjectClosed, kRecordsetSource);
    if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot && type != dbOpenForwardOnly)
        Raise(log, errInvalidArgument, "DAO.Database");
    std::shared_ptr<Recordset> rs(new Recordset());
    rs->db_ = db;
    rs->source_ = source;
    rs->name_ = source.substr(0, 256);
    rs->type_ = type;
    rs->options_ = options;
    rs->lockType_ = lockType;
    // SQL text is tried first, then a saved query, then a table, so a query hides a table of the
    // same name. Only a table name can be opened as dbOpenTable.
    if (LooksLikeSql(source)) {
        if (type == dbOpenTable) Raise(log, errInvalidOperation, "DAO.Database");
        rs->jetSql_ = source;
    } else if (const QueryDefRec* q = db->FindQuery(source)) {
        if (type == dbOpenTable) Raise(log, errInvalidOperation, "DAO.Database");
        rs->jetSql_ = q->sql;
    } else if (const TableDef* t = db->FindTable(source)) {
        rs->jetSql_ = "SELECT * FROM " + Bracket(t->name);
        rs->name_ = t->name;
    } else {
        Raise(log, errInputTableNotFound, "DAO.Database", {source});
    }
    // open_ is set and the recordset registered only after Load succeeds. If it raises, the
    // destructor's Close finds open_ false and unregisters nothing.
    rs->Load();
    rs->open_ = true;
    // The database is given a plain pointer, which Close takes back through Unregister.
    db->Register(rs.get());
    return rs;
}

Recordset::~Recordset() { Close(); }

void Recordset::Close()
{
    // Makes a second call harmless, so the destructor can run after an explicit Close.
    if (!open_) return;
    open_ = false;
    DropStatements();
    if (db_) db_->Unregister(this);
}

void Recordset::Load()
{
    SqlTranslation tr = db_->Translate(jetSql_, kRecordsetSource);
    if (tr.kind != SqlTranslation::Select) Fail(errInvalidOperation);
    // Rows can be read again by id only when the query comes down to one table. Snapshots and
    // forward-only recordsets keep their values instead, even over such a query.
    const bool addressable = !tr.table.empty() && type_ != dbOpenSnapshot && type_ != dbOpenForwardOnly;
    static_ = !addressable;
    table_ = addressable ? tr.table : std::string();
    // Needs table_ and the flags settled above; DescribeFields reads both updatable_ and table_,
    // so they are set before the rows are loaded.
    updatable_ = addressable && (type_ == dbOpenTable || type_ == dbOpenDynaset) && !(options_ & dbReadOnly)
                 && !db_->ReadOnly();
    // Requery and SetIndex come through here again, and statements kept from the earlier load need
    // not fit the new one.
    DropStatements();
    refetchSql_.clear();
    rowidName_.clear();
    if (addressable) {
        // Rows are read again by their id, with the select list but without the
        // condition: a row that no longer matches still belongs to the dynaset.
        const SelectParts parts = SplitSelect(jetSql_);
        const SqlTranslation head = db_->Translate(parts.head, kRecordsetSource);
        const size_t dot = head.rowidSql.find(".rowid");
        // The text begins with "SELECT ", seven characters, and the row id comes first: what
        // stands between it and the dot is the name the table goes by.
        rowidName_ = head.rowidSql.substr(7, dot - 7) + ".rowid";
        // Left open after the row id's name, for the comparison to be added when a row is fetched.
        refetchSql_ = head.rowidSql + " WHERE " + rowidName_;
    }
    LoadKeyset(tr, addressable);
}

void Recordset::LoadKeyset(const SqlTranslation& tr, bool addressable)
{
    sqlite3* h = db_->Handle();
    // Turns a statement that SQLite refuses into the engine's error, which the Statement
    // constructor cannot do itself.
    auto prepare = [&](const std::string& sql) {
        try {
            return Statement(h, sql);
        } catch (const std::runtime_error&) {
            db_->RaiseSqlite(sqlite3_errcode(h), "DAO.Database", SqlTranslation::Select);
        }
    };
    Statement st = prepare(addressable ? tr.rowidSql : !tr.orderedSql.empty() ? tr.orderedSql : tr.sql);
    // The fields are described from the full statement, before it may give way to the one with ids
    // alone. Column 0 is the row id in the addressable case and is no field.
    DescribeFields(st.get(), addressable ? 1 : 0);
    if (addressable && !tr.keysetSql.empty()) {
        // Only the row ids are read now; the values follow row by row.
        try {
            st = Statement(h, tr.keysetSql);
        } catch (const std::runtime_error&) {
            // An order by a name of the select list: the full statement serves.
        }
    }
    // Rows are gathered in a separate keyset, so an error halfway leaves the rows of keys_ as they
    // were.
    auto keys = std::make_shared<Keyset>();
    const int n = sqlite3_column_count(st.get());
    const uint64_t gen = db_->Generation();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        Entry e;
        e.generation = gen;
        if (addressable) {
            e.key = sqlite3_column_int64(st.get(), 0);
        } else {
            // Rows without an id are numbered from 1 in reading order; the number serves as their
            // bookmark.
            e.key = static_cast<int64_t>(keys->rows.size() + 1);
            e.values.reserve(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) e.values.push_back(st.Column(c));
        }
        keys->rows.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, "DAO.Database", SqlTranslation::Select);
    if (addressable && !keys->rows.empty()) {
        // Starts from a real key and not from 0, because row ids may be negative.
        int64_t highest = keys->rows.front().key;
        for (const Entry& e : keys->rows) highest = std::max(highest, e.key);
        db_->NoteRowId(table_, highest);
    }
    keys->Recount();
    // Goes on counting from the old keyset, so a row remembered under the earlier version is not
    // taken for a current one.
    keys->version = keys_ ? keys_->version + 1 : 0;
    // Moves the rows into the object the clones point to; replacing the pointer would leave them
    // on the old rows.
    if (keys_) *keys_ = std::move(*keys);   // clones keep seeing the same rows
    else keys_ = keys;
    // Drops the fetched window and the remembered row, both of which belong to the rows before
    // this load.
    window_.generation = 0;
    lastRow_ = nullptr;
    // Expressions take their type from the values they give.
    for (size_t f = 0; f < fields_.size(); ++f) {
        FieldInfo& fi = fields_[f];
        // Type 0 is the mark DescribeFields leaves on a column with no stored field behind it. The
        // first value that is not null decides; if there is none, the type stays dbDouble.
        if (fi.def.type != 0) continue;
        fi.def.type = dbDouble;
        for (Entry& e : keys_->rows) {
            const Row* row = RowOf(e);
            if (!row || (*row)[f].IsNull()) continue;
            const Value& v = (*row)[f];
            fi.def.type = v.kind == Value::Int ? dbLong : v.kind == Value::Real ? dbDouble
                        : v.kind == Value::Text ? dbText : dbLongBinary;
            break;
        }
        fi.def.size = fi.def.type == dbText ? 255 : fi.def.type == dbLong ? 4 : fi.def.type == dbDouble ? 8 : 0;
    }
    editMode_ = dbEditNone;
    pending_.assign(fields_.size(), std::nullopt);
    // The cursor starts on the first live row. With no rows, bof_ and eof_ are both true, which is
    // how an empty recordset is told.
    const size_t firstLive = Live(0, 1);
    cur_ = firstLive == npos ? 0 : static_cast<int64_t>(firstLive);
    bof_ = eof_ = firstLive == npos;
}

// Fills fields_ from the statement's columns, starting at firstColumn. SQLite's origin names lead
// back to the stored definition, from which type, size and attributes are taken.
void Recordset::DescribeFields(sqlite3_stmt* st, int firstColumn)
{
    fields_.clear();
    const TableDef* base = table_.empty() ? nullptr : db_->FindTable(table_);
    const int n = sqlite3_column_count(st);
    for (int c = firstColumn; c < n; ++c) {
        FieldInfo fi;
        const char* name = sqlite3_column_name(st, c);
        const char* table = sqlite3_column_table_name(st, c);
        const char* origin = sqlite3_column_origin_name(st, c);
        bool described = false;
        // SQLite gives no table or origin for an expression, so such a column goes on to the
        // undescribed case.
        if (table && origin) {
            if (const TableDef* t = db_->FindTable(table)) {
                for (size_t k = 0; k < t->fields.size(); ++k) {
                    if (!SameName(t->fields[k].name, origin)) continue;
                    fi.def = t->fields[k];
                    fi.sourceTable = t->name;
                    fi.sourceField = t->fields[k].name;
                    // Only fields of the recordset's own table get a column number; without one a
                    // field cannot be written.
                    if (base && t == base) fi.column = static_cast<int>(k);
                    described = true;
                    break;
                }
            }
        }
        if (!described) {
            fi.def.type = 0;   // settled from the values once they are read
            const std::string lower = LowerAscii(name ? name : "");
            // A count is known to be a whole number without looking at values, so its type holds
            // even when no rows come back.
            if (lower.rfind("count(", 0) == 0) fi.def.type = dbLong;
            fi.def.attributes = dbFixedField;
        }
        // The name is the one the query shows, which may be an alias; sourceField keeps the stored
        // one.
        fi.def.name = name ? name : "";
        if (!updatable_ || fi.column < 0) fi.def.attributes &= ~dbUpdatableField;
        fields_.push_back(std::move(fi));
    }
}

// ---- errors and positions ---------------------------------------------------------------

void Recordset::Fail(int number, const std::vector<std::string>& names) const
{
    // The callers go straight on to use what they just checked, so they count on this not
    // returning.
    Raise(Log(), number, kRecordsetSource, names);
}

// The live row at from, or the nearest one after it for a positive step and before it for a
// negative one.
size_t Recordset::Live(size_t from, int step) const
{
    if (!keys_) return npos;
    const auto& rows = keys_->rows;
    if (from >= rows.size()) return npos;
    // A walk mostly steps onto a live row; past removed ones the count finds it.
    if (!rows[from].removed) return from;
    // Before gives the number of live rows ahead of from, which is also the rank of the next live
    // one. With place 1 removed out of 0, 1, 2, it gives 1: forward leads to rank 1, place 2, and
    // backward to rank 0, place 0.
    const size_t before = keys_->live.Before(from);
    if (step > 0) return keys_->live.Nth(before);
    return before == 0 ? npos : keys_->live.Nth(before - 1);
}

// Changes the flag and the live count together. Code that sets removed directly has to call
// Recount afterwards.
void Recordset::Keyset::SetRemoved(size_t at, bool removed)
{
    assert(at < rows.size() && live.Size() == rows.size());
    // Without this, setting the same flag twice would change the count twice.
    if (rows[at].removed == removed) return;
    rows[at].removed = removed;
    live.Change(at, !removed);
}

// Rebuilds the count from the flags, after many of them changed at once or the rows moved.
void Recordset::Keyset::Recount()
{
    live.Build(rows.size(), [&](size_t i) { return !rows[i].removed; });
}

// The map from key to place, made at the first call. After that InsertEntry keeps it up to date,
// and ForgetPlaces throws it away when the flags change wholesale.
std::unordered_map<int64_t, size_t>& Recordset::Keyset::Places()
{
    if (!placesMade_) {
        place_.clear();
        place_.reserve(rows.size());
        // A key held by a removed row and a live one leads to the live one.
        for (size_t i = 0; i < rows.size(); ++i) if (rows[i].removed) place_[rows[i].key] = i;
        for (size_t i = 0; i < rows.size(); ++i) if (!rows[i].removed) place_[rows[i].key] = i;
        placesMade_ = true;
    }
    return place_;
}

void Recordset::Keyset::ForgetPlaces()
{
    place_.clear();
    placesMade_ = false;
}

// Checks the position, not the row: a cursor on a removed row passes, and the caller finds out
// about the removal itself.
void Recordset::RequireCurrent() const
{
    if (!open_) Fail(errObjectClosed);
    if (bof_ || eof_ || cur_ < 0 || cur_ >= static_cast<int64_t>(keys_->rows.size())) Fail(errNoCurrentRecord);
}

// The reference is good until rows are added or loaded, since the list may then move in memory.
Recordset::Entry& Recordset::CurrentEntry()
{
    assert(cur_ >= 0 && static_cast<size_t>(cur_) < keys_->rows.size());
    return keys_->rows[static_cast<size_t>(cur_)];
}

// For statements run once; those repeated row after row go through Prepared and are kept.
std::unique_ptr<Statement> Recordset::MakeStatement(const std::string& sql, SqlTranslation::Kind kind,
                                                   const std::string& table)
{
    try {
        return std::make_unique<Statement>(db_->Handle(), sql);
    } catch (const std::runtime_error&) {
        db_->RaiseSqlite(sqlite3_errcode(db_->Handle()), kRecordsetSource, kind, table);
    }
}

const Row& Recordset::CurrentRow()
{
    RequireCurrent();
    const Row* row = RowOf(CurrentEntry());
    // No values means the row has gone from the table since its id was read.
    if (!row) Fail(errRecordDeleted);
    return *row;
}

void Recordset::LeaveEdit()
{
    // Outside an edit nothing is pending: a walk need not clear it on every move.
    if (editMode_ == dbEditNone) return;
    // Moving away from a record drops an unfinished edit: the edit belongs to
    // the record it began on.
    editMode_ = dbEditNone;
    pending_.assign(fields_.size(), std::nullopt);
}

// ---- navigation -------------------------------------------------------------------------

void Recordset::MoveFirst()
{
    if (!open_) Fail(errObjectClosed);
    // Forward-only rows cannot be walked again, so this is refused once the cursor has left the
    // first live row.
    if (type_ == dbOpenForwardOnly && cur_ > static_cast<int64_t>(Live(0, 1))) Fail(errInvalidOperation);
    LeaveEdit();
    const size_t i = Live(0, 1);
    if (i == npos) Fail(errNoCurrentRecord);
    cur_ = static_cast<int64_t>(i);
    bof_ = eof_ = false;
}

void Recordset::MoveLast()
{
    if (!open_) Fail(errObjectClosed);
    LeaveEdit();
    const size_t n = keys_->rows.size();
    // The test of n keeps n - 1 from wrapping round on an empty list.
    const size_t i = n ? Live(n - 1, -1) : npos;
    if (i == npos) Fail(errNoCurrentRecord);
    cur_ = static_cast<int64_t>(i);
    bof_ = eof_ = false;
}

void Recordset::MoveNext()
{
    if (!open_) Fail(errObjectClosed);
    if (eof_) Fail(errNoCurrentRecord);
    LeaveEdit();
    // A deleted current row leaves cur_ where it was, so the search from the next place finds its
    // successor. Before the first row cur_ is -1 and the search starts at 0.
    const size_t i = Live(static_cast<size_t>(cur_ < 0 ? 0 : cur_ + 1), 1);
    if (i == npos) {
        // Past the end cur_ equals the number of entries. Stepping off the last row is no error;
        // calling again from there is.
        cur_ = static_cast<int64_t>(keys_->rows.size());
        eof_ = true;
        bof_ = RecordCount() == 0;
    } else {
        cur_ = static_cast<int64_t>(i);
        bof_ = false;
    }
}

void Recordset::MovePrevious()
{
    if (!open_) Fail(errObjectClosed);
    if (type_ == dbOpenForwardOnly) Fail(errInvalidOperation);
    if (bof_) Fail(errNoCurrentRecord);
    LeaveEdit();
    // From past the end this is the last entry, since cur_ then equals the number of entries.
    // Before the first row cur_ becomes -1.
    const int64_t start = cur_ - 1;
    const size_t i = start < 0 ? npos : Live(static_cast<size_t>(start), -1);
    if (i == npos) {
        cur_ = -1;
        bof_ = true;
        eof_ = RecordCount() == 0;
    } else {
        cur_ = static_cast<int64_t>(i);
        eof_ = false;
    }
}

void Recordset::Move(int64_t rows, std::optional<int32_t> start)
{
    if (!open_) Fail(errObjectClosed);
    if (rows == 0 && !start) {
        // Move 0 reads the current record again.
        RequireCurrent();
        // Without dropping the window and the remembered row, the values already held would be
        // given back instead of being fetched.
        window_.generation = 0;
        lastRow_ = nullptr;
        if (!RowOf(CurrentEntry())) Fail(errRecordDeleted);
        return;
    }
    if (type_ == dbOpenForwardOnly && rows < 0) Fail(errInvalidOperation);
    // With a bookmark the move counts from that row, and SetBookmark has already placed the cursor
    // there.
    if (start) SetBookmark(*start);
    else if (RecordCount() == 0) Fail(errNoCurrentRecord);
    LeaveEdit();
    // Where rows steps of MoveNext or MovePrevious would end, found by rank
    // among the live rows rather than step by step.
    const int64_t total = RecordCount();
    if (rows > 0 && !eof_) {
        // The first step lands on the first live row after the current one.
        const int64_t first = cur_ < 0 ? 0 : static_cast<int64_t>(keys_->live.Before(static_cast<size_t>(cur_) + 1));
        const int64_t target = first + rows - 1;
        if (target >= total) {
            cur_ = static_cast<int64_t>(keys_->rows.size());
            eof_ = true;
            bof_ = total == 0;
        } else {
            cur_ = static_cast<int64_t>(keys_->live.Nth(static_cast<size_t>(target)));
            bof_ = false;
        }
    } else if (rows < 0 && !bof_) {
        // The rank of the current row, or the number of live rows when past the end: from there -1
        // leads to the last row.
        const int64_t before = cur_ < 0 ? 0 : static_cast<int64_t>(keys_->live.Before(static_cast<size_t>(cur_)));
        const int64_t target = before + rows;
        if (target < 0) {
            cur_ = -1;
            bof_ = true;
            eof_ = total == 0;
        } else {
            cur_ = static_cast<int64_t>(keys_->live.Nth(static_cast<size_t>(target)));
            eof_ = false;
        }
    }
}

// Counts the live entries, including those whose values have not been fetched yet, so it does not
// depend on how far the cursor has gone.
int64_t Recordset::RecordCount() const
{
    if (!keys_) return 0;
    assert(keys_->live.Size() == keys_->rows.size());
    return static_cast<int64_t>(keys_->live.Total());
}

int64_t Recordset::AbsolutePosition() const
{
    if (!open_ || bof_ || eof_) return -1;
    // A record deleted through this recordset has the place of the record after it.
    return static_cast<int64_t>(keys_->live.Before(static_cast<size_t>(cur_)));
}

void Recordset::SetAbsolutePosition(int64_t position)
{
    if (!open_) Fail(errObjectClosed);
    if (position < 0 || position >= RecordCount()) Fail(errInvalidArgument);
    LeaveEdit();
    // The position is a rank among the live rows, so it has to be turned into a place: with place
    // 0 removed, position 0 is place 1.
    cur_ = static_cast<int64_t>(keys_->live.Nth(static_cast<size_t>(position)));
    bof_ = eof_ = false;
}

double Recordset::PercentPosition() const
{
    const int64_t n = RecordCount();
    if (n == 0 || bof_) return 0;
    if (eof_) return 100;
    // The second of four rows gives (1 + 1) * 100 / 4 = 50.
    return static_cast<double>(AbsolutePosition() + 1) * 100.0 / static_cast<double>(n);
}

void Recordset::SetPercentPosition(double percent)
{
    const int64_t n = RecordCount();
    if (n == 0) Fail(errNoCurrentRecord);
    // The reverse of PercentPosition: 50 percent of four rows gives 2 - 1 = 1, the second row. 0
    // percent gives -1, which the clamp below turns into the first row.
    int64_t p = static_cast<int64_t>(std::llround(percent * static_cast<double>(n) / 100.0)) - 1;
    SetAbsolutePosition(std::clamp<int64_t>(p, 0, n - 1));
}

int32_t Recordset::Bookmark() const
{
    if (!Bookmarkable()) Fail(errNotSupported);
    RequireCurrent();
    const Entry& e = keys_->rows[static_cast<size_t>(cur_)];
    if (e.removed) Fail(errRecordDeleted);
    // The key is the row id, or the running number in a static recordset, so clones that share the
    // entries understand each other's bookmarks.
    return static_cast<int32_t>(e.key);
}

void Recordset::SetBookmark(int32_t bookmark)
{
    if (!open_) Fail(errObjectClosed);
    if (!Bookmarkable()) Fail(errNotSupported);
    // Most look-ups go back to the row the cursor is on or next to, or to
    // the first row (a walk done, the view goes back to its top): those are
    // tried before the map of every row is made. A key no live row but the
    // one found holds leads there whatever the map says.
    size_t place = npos;
    const auto& rows = keys_->rows;
    for (const int64_t guess : {cur_, cur_ - 1, cur_ + 1, int64_t{0}}) {
        if (guess < 0 || guess >= static_cast<int64_t>(rows.size())) continue;
        const Entry& e = rows[static_cast<size_t>(guess)];
        if (e.key == bookmark && !e.removed) {
            place = static_cast<size_t>(guess);
            break;
        }
    }
    if (place == npos) {
        const auto& places = keys_->Places();
        const auto it = places.find(bookmark);
        if (it == places.end()) Fail(errInvalidBookmark);
        place = it->second;
    }
    // Checked before the cursor moves and before the edit is dropped, so a failure leaves both as
    // they were.
    if (!RowOf(keys_->rows[place])) Fail(errRecordDeleted);
    LeaveEdit();
    cur_ = static_cast<int64_t>(place);
    bof_ = eof_ = false;
}

int32_t Recordset::LastModified() const
{
    if (!open_) Fail(errObjectClosed);
    // 0 means that nothing has been written yet, or that a rollback took the row away.
    if (lastModified_ == 0) Fail(errNoCurrentRecord);
    return static_cast<int32_t>(lastModified_);
}

// ---- fields -----------------------------------------------------------------------------

int Recordset::FieldIndex(const std::string& name) const
{
    // The shown name is tried first and the first match wins, so two fields with the same name
    // lead to the earlier one. -1 means not found.
    for (size_t i = 0; i < fields_.size(); ++i) if (SameName(fields_[i].def.name, name)) return static_cast<int>(i);
    // "Table.Field" names a field of a join by its source.
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        const std::string t = name.substr(0, dot), f = name.substr(dot + 1);
        for (size_t i = 0; i < fields_.size(); ++i)
            if (SameName(fields_[i].sourceTable, t) && SameName(fields_[i].sourceField, f)) return static_cast<int>(i);
    }
    return -1;
}

Value Recordset::DefaultFor(const FieldInfo& f) const
{
    // The number is given when the row is stored, so a new row shows null until then.
    if (f.def.attributes & dbAutoIncrField) return Value();
    return DefaultToValue(f.def);
}

// Returns a copy, which stays good after ValueRef's reference has been overwritten or its row
// dropped.
Value Recordset::GetValue(int index) { return ValueRef(index); }

const Value& Recordset::ValueRef(int index)
{
    if (!open_) Fail(errObjectClosed);
    if (index < 0 || index >= FieldCount()) Fail(errItemNotFound);
    const size_t i = static_cast<size_t>(index);
    // A value set in the open edit hides the stored one, even when it was set to null.
    if (editMode_ != dbEditNone && pending_[i]) return *pending_[i];
    // The default is made on the spot and parked in scratch_, so the reference holds only until
    // the next one is made.
    if (editMode_ == dbEditAdd) return scratch_ = DefaultFor(fields_[i]);
    // The remembered row serves again only with the same place, keyset version and data
    // generation; a change in one of them makes CurrentRow look it up anew.
    if (lastRow_ && cur_ == lastRowPlace_ && !bof_ && !eof_ && keys_->version == lastRowVersion_
        && db_->Generation() == lastRowGeneration_)
        return (*lastRow_)[i];
    const Row& row = CurrentRow();
    lastRow_ = &row;
    lastRowPlace_ = cur_;
    lastRowVersion_ = keys_->version;
    lastRowGeneration_ = db_->Generation();
    return row[i];
}

// Gives the whole stored row at once, or null while an edit is open, when pending values or
// defaults may stand in for stored ones.
const Row* Recordset::StoredValues()
{
    if (!open_) Fail(errObjectClosed);
    if (editMode_ != dbEditNone || FieldCount() == 0) return nullptr;
    // ValueRef finds the row and remembers it; its values lie side by side.
    ValueRef(0);
    assert(lastRow_ && lastRow_->size() >= fields_.size());
    return lastRow_;
}

// Bytes for texts and blobs, 0 for null, and a flat 8 for the rest whatever the field's type.
int64_t Recordset::FieldSize(int index)
{
    const Value v = GetValue(index);
    if (v.kind == Value::Text || v.kind == Value::Blob) return static_cast<int64_t>(v.s.size());
    return v.IsNull() ? 0 : 8;
}

// Runs at assignment, so a value that does not fit is reported by SetValue and does not wait for
// Update.
Value Recordset::Convert(const FieldInfo& f, Value&& v) const
{
    Value out;
    switch (StoreAs(f.def.type, f.def.size, std::move(v), out)) {
    case StoreOutcome::Stored: break;
    case StoreOutcome::TooLong: Fail(errFieldTooSmall);
    case StoreOutcome::NotConvertible: Fail(errTypeConversion);
    }
    return out;
}

void Recordset::SetValue(int index, Value value)
{
    if (!open_) Fail(errObjectClosed);
    if (index < 0 || index >= FieldCount()) Fail(errItemNotFound);
    if (editMode_ == dbEditNone) Fail(errUpdateWithoutEdit);
    const FieldInfo& f = fields_[static_cast<size_t>(index)];
    // Refuses expressions and fields of other tables, which have no column, and automatic numbers,
    // which are not set by hand.
    if (f.column < 0 || !(f.def.attributes & dbUpdatableField) || (f.def.attributes & dbAutoIncrField))
        Fail(errFieldNotUpdatable);
    // Setting a field again replaces the earlier value. A pending null is still a value to write;
    // an empty slot means the field was not touched.
    pending_[static_cast<size_t>(index)] = Convert(f, std::move(value));
}

// ---- editing ----------------------------------------------------------------------------

void Recordset::Edit()
{
    if (!open_) Fail(errObjectClosed);
    if (!updatable_) Fail(errReadOnly);
    CurrentRow();   // raises for no current record and for a deleted one
    editMode_ = dbEditInProgress;
    // Starts with no field set: Update writes the fields assigned from here on and leaves the
    // others alone.
    pending_.assign(fields_.size(), std::nullopt);
}

void Recordset::AddNew()
{
    if (!open_) Fail(errObjectClosed);
    if (!updatable_) Fail(errReadOnly);
    assert(!table_.empty());   // only rows of one stored table are updatable
    // The cursor stays on its row; only the edit mode tells the readers to give defaults instead
    // of that row's values.
    editMode_ = dbEditAdd;
    pending_.assign(fields_.size(), std::nullopt);
}

void Recordset::CancelUpdate()
{
    if (!open_) Fail(errObjectClosed);
    if (editMode_ == dbEditNone) Fail(errUpdateWithoutEdit);
    LeaveEdit();
}

void Recordset::Update()
{
    if (!open_) Fail(errObjectClosed);
    if (editMode_ == dbEditNone) Fail(errUpdateWithoutEdit);
    if (!WriteEdit()) Fail(errRecordDeleted);
}

// Writes the open edit and ends it. False means that the row to change is no longer in the table;
// other failures raise.
bool Recordset::WriteEdit()
{
    db_->RefuseWriteInLostTransaction();
    sqlite3* h = db_->Handle();
    const bool insert = editMode_ == dbEditAdd;
    const SqlTranslation::Kind kind = insert ? SqlTranslation::Insert : SqlTranslation::Update;
    // The fields set, by place in the recordset and by column of the table.
    std::vector<size_t>& sets = setFields_;
    // Members used as scratch lists, so that writing many rows does not allocate them anew each
    // time.
    std::vector<int>& columns = setColumns_;
    sets.clear();
    columns.clear();
    for (size_t i = 0; i < fields_.size(); ++i)
        if (pending_[i] && fields_[i].column >= 0) {
            sets.push_back(i);
            columns.push_back(fields_[i].column);
        }
    if (!insert) {
        Entry& e = CurrentEntry();
        if (e.removed) Fail(errRecordDeleted);
        // An edit that set nothing succeeds without touching the table, and the row still counts
        // as the last modified.
        if (sets.empty()) { LeaveEdit(); lastModified_ = e.key; return true; }
    }
    CheckSchema();
    // One statement per set of columns, kept for the next row that sets the same.
    auto found = std::find_if(writes_.begin(), writes_.end(),
                              [&](const WriteStatement& w) { return w.insert == insert && w.columns == columns; });
    if (found == writes_.end()) {
        const TableDef* base = db_->FindTable(table_);
        auto column = [&](size_t k) { return SqlName(base->fields[static_cast<size_t>(columns[k])].name); };
        std::string sql;
        if (!insert) {
            // With columns b and d this gives UPDATE t SET b = ?, d = ? WHERE rowid = ?. The row
            // id takes the last marker, after the fields.
            sql = "UPDATE " + SqlName(table_) + " SET ";
            for (size_t k = 0; k < columns.size(); ++k) sql += (k ? ", " : "") + column(k) + " = ?";
            sql += " WHERE rowid = ?";
        } else if (columns.empty()) {
            // An empty column list is not valid in SQLite, so a row of defaults needs its own
            // form.
            sql = "INSERT INTO " + SqlName(table_) + " DEFAULT VALUES";
        } else {
            std::string cols, marks;
            for (size_t k = 0; k < columns.size(); ++k) {
                cols += (k ? ", " : "") + column(k);
                marks += k ? ", ?" : "?";
            }
            sql = "INSERT INTO " + SqlName(table_) + " (" + cols + ") VALUES (" + marks + ")";
        }
        // A recordset writes few sets of columns; a caller that keeps changing
        // them should not make the list grow without end.
        if (writes_.size() >= 8) writes_.erase(writes_.begin());
        WriteStatement w{insert, columns, nullptr};
        Prepared(w.st, [&] { return sql; }, kind, table_);
        // Added only after preparing succeeded, so the list holds no entry without a statement.
        writes_.push_back(std::move(w));
        found = writes_.end() - 1;
    }
    assert(found->st && pending_.size() == fields_.size());
    Statement& st = *found->st;
    // Taken ahead of the write and of Touch, so that KeepWindowAfterOwnWrite knows the generation
    // from before them.
    const uint64_t before = db_->Generation();
    {
        // Runs on the raising path too, which leaves the kept statement ready for another try.
        auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
        int p = 1;
        // The pending values outlive the step; every marker is bound afresh before the next.
        for (size_t i : sets) st.Bind(p++, *pending_[i], false);
        // p now stands one past the last field, which is the marker of the row id.
        if (!insert) st.Bind(p, Value::MakeInt(CurrentEntry().key));
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, kind, table_);   // the edit stays open
    }
    db_->Touch();
    if (!insert) {
        Entry& e = CurrentEntry();
        // No row changed, so the row is gone from the table. The hole flag keeps later deletes
        // from trying it again.
        if (sqlite3_changes(h) == 0) { e.hole = true; e.generation = db_->Generation(); LeaveEdit(); return false; }
        KeepWindowAfterOwnWrite(before, &e);
        lastModified_ = e.key;
    } else {
        // A new row joins the end of the recordset and stays there until
        // Requery; a table walked through an index shows it in its place.
        Entry e;
        // Read right after the insert, before another one on the connection can replace it.
        e.key = sqlite3_last_insert_rowid(h);
        // KeepRowIdsNew returns the amount by which it moved the id, so the entry's key has to
        // follow.
        e.key += db_->KeepRowIdsNew(table_, e.key, e.key);
        // Remembers the transaction the row was added in, so that rolling it back takes the row
        // out again.
        e.addedDepth = db_->TransactionDepth();
        e.generation = db_->Generation();
        const bool atEnd = eof_;
        // A row id the table gave again belonged to a row deleted meanwhile.
        const auto& places = keys_->Places();
        const auto old = places.find(e.key);
        if (old != places.end() && !keys_->rows[old->second].removed) {
            // The old entry is flagged so that the key has one live holder, which is the row a
            // bookmark should reach.
            keys_->SetRemoved(old->second, true);
            keys_->rows[old->second].removedDepth = db_->TransactionDepth();
        }
        const int64_t key = e.key;
        // Only a table with an index chosen has an order to fit into; key is a copy because e is
        // moved away in the next step.
        const size_t at = type_ == dbOpenTable && !index_.empty() ? IndexPlace(key) : keys_->rows.size();
        InsertEntry(at, std::move(e));
        KeepWindowAfterOwnWrite(before, nullptr);
        lastModified_ = key;
        // A cursor past the end has to stay past it, and the end has just moved by one.
        if (atEnd) cur_ = static_cast<int64_t>(keys_->rows.size());
        if (bof_ && eof_) { bof_ = true; eof_ = true; }
    }
    LeaveEdit();
    return true;
}

// The cursor stays on the removed entry: reading fails there, while MoveNext goes on to the row
// that follows.
void Recordset::Delete()
{
    if (!open_) Fail(errObjectClosed);
    if (!updatable_) Fail(errReadOnly);
    RequireCurrent();
    LeaveEdit();
    Entry& e = CurrentEntry();
    if (e.removed || e.hole) Fail(errRecordDeleted);
    CheckSchema();
    if (!RemoveRow(e)) Fail(errRecordDeleted);
}

// Deletes one row by id and flags its entry. False means the row had already gone, and the entry
// is marked as a hole instead.
bool Recordset::RemoveRow(Entry& e)
{
    db_->RefuseWriteInLostTransaction();
    Statement& st = Prepared(delete_, [&] { return "DELETE FROM " + SqlName(table_) + " WHERE rowid = ?"; },
                             SqlTranslation::Delete, table_);
    const uint64_t before = db_->Generation();
    {
        auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
        sqlite3_bind_int64(st.get(), 1, e.key);
        db_->NoteRowId(table_, e.key);
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Delete, table_);
    }
    // Read at once, since the next write on the connection would replace the count.
    const bool gone = sqlite3_changes(db_->Handle()) == 0;
    db_->Touch();
    if (gone) { e.hole = true; e.generation = db_->Generation(); return false; }
    KeepWindowAfterOwnWrite(before, nullptr);
    // The place is worked out from the address, so e must be an element of the list itself and not
    // a copy.
    keys_->SetRemoved(static_cast<size_t>(&e - keys_->rows.data()), true);
    e.removedDepth = db_->TransactionDepth();
    // Makes clones let go of a row they remember, since they compare the version too.
    ++keys_->version;
    return true;
}

bool Recordset::HoldsWholeTable()
{
    // The live rows, in id order, against every row id the table has; a
    // row known to be gone is no longer the recordset's to delete.
    std::vector<int64_t> live;
    live.reserve(keys_->live.Total());
    for (const Entry& e : keys_->rows)
        if (!e.removed && !e.hole) live.push_back(e.key);
    // Keys come in the query's order. When that is id order already, the check spares the sort.
    if (!std::is_sorted(live.begin(), live.end())) std::sort(live.begin(), live.end());
    const auto ids = MakeStatement("SELECT rowid FROM " + SqlName(table_) + " ORDER BY rowid", SqlTranslation::Select,
                                   table_);
    sqlite3_stmt* st = ids->get();
    size_t i = 0;
    int rc;
    // Both lists are walked side by side and the first difference ends it: live ids 1, 3 against
    // 1, 2, 3 in the table fail at the second.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (i == live.size() || live[i++] != sqlite3_column_int64(st, 0)) return false;
    if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select, table_);
    // Ids left over here are rows the table no longer has, so the two do not agree.
    return i == live.size();
}

// Removes the recordset's rows and returns how many this call took away, leaving the cursor past
// the end.
int64_t Recordset::DeleteAll()
{
    if (!open_) Fail(errObjectClosed);
    if (!updatable_) Fail(errReadOnly);
    LeaveEdit();
    CheckSchema();
    db_->RefuseWriteInLostTransaction();
    int64_t deleted = 0;
    if (RecordCount() > 0 && HoldsWholeTable()) {
        // The recordset holds every row of the table and nothing else: one
        // statement empties it, which SQLite does without visiting each row.
        // The ids given back are remembered as a row-by-row delete remembers them.
        int64_t highest = 0;
        for (const Entry& e : keys_->rows)
            if (!e.removed && !e.hole) highest = std::max(highest, e.key);
        db_->NoteRowId(table_, highest);
        {
            const auto st = MakeStatement("DELETE FROM " + SqlName(table_), SqlTranslation::Delete, table_);
            const int rc = sqlite3_step(st->get());
            if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Delete, table_);
        }
        db_->Touch();
        const int depth = db_->TransactionDepth();
        for (Entry& e : keys_->rows) {
            if (e.removed || e.hole) continue;
            // The flag is set directly and the count rebuilt once after the loop, which is cheaper
            // than adjusting it for each row.
            e.removed = true;
            e.removedDepth = depth;
            ++deleted;
        }
        keys_->Recount();
        ++keys_->version;
        window_.generation = 0;
        lastRow_ = nullptr;
    } else {
        // Row by row, stepping over rows another user deleted meanwhile.
        for (size_t i = 0; i < keys_->rows.size(); ++i) {
            Entry& e = keys_->rows[i];
            // Holes and removed entries are passed over, and a row that turns out to be gone is
            // not counted.
            if (!e.removed && !e.hole && RemoveRow(e)) ++deleted;
        }
    }
    cur_ = static_cast<int64_t>(keys_->rows.size());
    eof_ = true;
    bof_ = RecordCount() == 0;
    return deleted;
}

// ---- requery, clones, filters -------------------------------------------------------------

void Recordset::Requery()
{
    if (!open_) Fail(errObjectClosed);
    // An unfinished edit belongs to rows that are about to be replaced.
    LeaveEdit();
    Load();
}

std::shared_ptr<Recordset> Recordset::Clone()
{
    if (!open_) Fail(errObjectClosed);
    if (!Bookmarkable()) Fail(errNotSupported);
    std::shared_ptr<Recordset> c(new Recordset());
    c->db_ = db_;
    // Shared, not copied: rows added or removed through one recordset show in the other. The
    // cursor, the edit and the remembered row are separate.
    c->keys_ = keys_;
    c->fields_ = fields_;
    c->source_ = source_;
    c->jetSql_ = jetSql_;
    c->refetchSql_ = refetchSql_;
    c->rowidName_ = rowidName_;
    c->table_ = table_;
    c->name_ = name_;
    c->type_ = type_;
    c->options_ = options_;
    c->lockType_ = lockType_;
    c->updatable_ = updatable_;
    c->static_ = static_;
    c->index_ = index_;
    c->pending_.assign(fields_.size(), std::nullopt);
    // A clone starts without a current record.
    c->cur_ = -1;
    c->bof_ = true;
    c->eof_ = RecordCount() == 0;
    c->open_ = true;
    db_->Register(c.get());
    return c;
}

std::shared_ptr<Recordset> Recordset::OpenRecordset(int type, int options)
{
    if (!open_) Fail(errObjectClosed);
    SelectParts parts = SplitSelect(jetSql_);
    // The brackets keep an OR on either side from reaching over the AND: a = 1 OR b = 2 with the
    // filter c = 3 becomes (a = 1 OR b = 2) AND (c = 3).
    if (!Filter.empty()) parts.where = parts.where.empty() ? Filter : "(" + parts.where + ") AND (" + Filter + ")";
    // Sort replaces the query's own order and is not added to it.
    if (!Sort.empty()) parts.orderBy = Sort;
    // The source is now SQL text, which Open refuses as a table, so a table request becomes a
    // dynaset.
    return Open(db_, JoinSelect(parts), type == dbOpenTable ? dbOpenDynaset : type, options, lockType_);
}

// ---- finding --------------------------------------------------------------------------------

bool Recordset::Matches(Statement& st, Entry& e)
{
    // An entry without values to read does not match, so Find passes over it.
    const Row* row = RowOf(e);
    if (!row) return false;
    sqlite3_reset(st.get());
    // Value i goes to marker i + 1, the numbering Find gave the fields when it built the select.
    for (size_t i = 0; i < row->size(); ++i) st.Bind(static_cast<int>(i + 1), (*row)[i]);
    const int rc = sqlite3_step(st.get());
    // A select without a table gives exactly one row, so anything else is an error in evaluating
    // the condition.
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st.get());
        db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select);
    }
    // A condition that comes out null, as a comparison with a null field does, is no match.
    const bool hit = sqlite3_column_type(st.get(), 0) != SQLITE_NULL && sqlite3_column_double(st.get(), 0) != 0;
    sqlite3_reset(st.get());
    return hit;
}

// Runs the condition over the entries one after another. fromCurrent starts beside the cursor and
// leaves its row out; otherwise fromEnd picks the end to start from.
void Recordset::Find(const std::string& criteria, bool forward, bool fromCurrent, bool fromEnd)
{
    if (!open_) Fail(errObjectClosed);
    if (!Bookmarkable()) Fail(errNotSupported);
    const std::string cond = db_->TranslateCondition(criteria, kRecordsetSource);
    // Each row's values stand in a one-row select, so that the condition reads
    // them by field name, texts compared without regard to case.
    std::string inner;
    // Fields Id and Name give ?1 AS Id, ?2 COLLATE NOCASE AS Name, with the names quoted. The
    // statement is prepared once and bound again for each row.
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) inner += ", ";
        inner += "?" + std::to_string(i + 1);
        if (IsTextType(fields_[i].def.type)) inner += " COLLATE NOCASE";
        inner += " AS " + SqlName(fields_[i].def.name);
    }
    Statement st;
    try {
        st = Statement(db_->Handle(), "SELECT (" + cond + ") FROM (SELECT " + inner + ")");
    } catch (const std::runtime_error&) {
        // Copied at once, because the next call on the connection may replace the message. The
        // prefix tested below is 16 characters long, and the column's name follows it.
        const std::string msg = sqlite3_errmsg(db_->Handle());
        if (msg.rfind("no such column: ", 0) == 0) Fail(errUnknownFieldName, {msg.substr(16)});
        db_->RaiseSqlite(sqlite3_errcode(db_->Handle()), kRecordsetSource, SqlTranslation::Select);
    }
    // Comes after the condition has been compiled, so a faulty one does not cost the caller the
    // open edit.
    LeaveEdit();
    const int64_t n = static_cast<int64_t>(keys_->rows.size());
    int64_t i;
    if (!fromCurrent) i = fromEnd ? n - 1 : 0;
    else if (forward) i = (bof_ || cur_ < 0) ? 0 : cur_ + 1;
    else i = (eof_ || cur_ >= n) ? n - 1 : cur_ - 1;
    // Stays set when the loop runs out, and the cursor then remains on the row it was on.
    noMatch_ = true;
    for (; i >= 0 && i < n; i += forward ? 1 : -1) {
        if (Matches(st, keys_->rows[static_cast<size_t>(i)])) {
            cur_ = i;
            bof_ = eof_ = false;
            noMatch_ = false;
            return;
        }
    }
}

// The three flags are forward, fromCurrent and fromEnd, in that order.
void Recordset::FindFirst(const std::string& c) { Find(c, true, false, false); }
void Recordset::FindLast(const std::string& c) { Find(c, false, false, true); }
void Recordset::FindNext(const std::string& c) { Find(c, true, true, false); }
void Recordset::FindPrevious(const std::string& c) { Find(c, false, true, true); }

// ---- indexes ----------------------------------------------------------------------------------

void Recordset::SetIndex(const std::string& name)
{
    if (!open_) Fail(errObjectClosed);
    if (type_ != dbOpenTable) Fail(errNotSupported);
    const TableDef* t = db_->FindTable(table_);
    const IndexDef* found = nullptr;
    if (t) for (const auto& i : t->indexes) if (SameName(i.name, name)) found = &i;
    if (!found) Fail(errNotIndexed, {name});
    std::string order;
    for (const auto& f : found->fields) {
        if (!order.empty()) order += ", ";
        order += Bracket(f.name) + (f.descending ? " DESC" : "");
    }
    // Takes the stored spelling of the name, which may differ in case from the one asked for.
    index_ = found->name;
    jetSql_ = "SELECT * FROM " + Bracket(t->name) + " ORDER BY " + order;
    LeaveEdit();
    Load();
}

// Looks for the first row in index order, or the last for < and <=, that stands in the given
// relation to the keys, and sets noMatch_ if there is none.
void Recordset::Seek(const std::string& comparison, const std::vector<Value>& keys)
{
    if (!open_) Fail(errObjectClosed);
    if (type_ != dbOpenTable) Fail(errNotSupported);
    if (index_.empty()) Fail(errNoCurrentIndex);
    const TableDef* t = db_->FindTable(table_);
    const IndexDef* idx = nullptr;
    for (const auto& i : t->indexes) if (SameName(i.name, index_)) idx = &i;
    // Fewer keys than index fields are allowed: the leading fields are compared, and "=" finds the
    // first row that agrees on them.
    if (!idx || keys.empty() || keys.size() > idx->fields.size()) Fail(errInvalidArgument);
    std::vector<int> cols;
    for (size_t k = 0; k < keys.size(); ++k) {
        const int c = FieldIndex(idx->fields[k].name);
        if (c < 0) Fail(errItemNotFound);
        cols.push_back(c);
    }
    std::string op = comparison;
    op.erase(std::remove(op.begin(), op.end(), ' '), op.end());
    if (op != "=" && op != ">=" && op != ">" && op != "<=" && op != "<") Fail(errInvalidArgument);
    LeaveEdit();
    auto compare = [&](const Row& row) {
        for (size_t k = 0; k < keys.size(); ++k) {
            int c = CompareValues(row[static_cast<size_t>(cols[k])], keys[k]);
            // Turned round for a descending field, so that c tells the order in the index and not
            // the order of the values.
            if (idx->fields[k].descending) c = -c;
            if (c != 0) return c;
        }
        return 0;
    };
    const int64_t n = static_cast<int64_t>(keys_->rows.size());
    // The scan direction picks the nearest row: with 10, 20, 30 and the key 25, <= comes from the
    // end to 20, and >= from the start to 30.
    const bool backwards = op[0] == '<';
    noMatch_ = true;
    for (int64_t i = backwards ? n - 1 : 0; i >= 0 && i < n; i += backwards ? -1 : 1) {
        const Row* row = RowOf(keys_->rows[static_cast<size_t>(i)]);
        if (!row) continue;
        const int c = compare(*row);
        const bool hit = op == "=" ? c == 0 : op == ">=" ? c >= 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c < 0;
        if (hit) {
            cur_ = i;
            bof_ = eof_ = false;
            noMatch_ = false;
            return;
        }
    }
}

// 0 stands for a recordset with no stored table behind it.
double Recordset::DateCreated() const
{
    const TableDef* t = table_.empty() ? nullptr : db_->FindTable(table_);
    return t ? t->dateCreated : 0;
}

double Recordset::LastUpdated() const
{
    const TableDef* t = table_.empty() ? nullptr : db_->FindTable(table_);
    return t ? t->lastUpdated : 0;
}

// ---- a new row's place ------------------------------------------------------------------------

size_t Recordset::IndexPlace(int64_t key)
{
    const TableDef* t = db_->FindTable(table_);
    const IndexDef* idx = nullptr;
    if (t) for (const auto& i : t->indexes) if (SameName(i.name, index_)) idx = &i;
    if (!idx || idx->fields.empty()) return keys_->rows.size();
    // Whether row m sorts after row n in the index's order: the same
    // comparisons, collations and null places as the ORDER BY the rows were
    // read with (a null first going up, last going down). Rows equal on
    // every field keep the new row after them.
    std::string after = "0";
    for (auto f = idx->fields.rbegin(); f != idx->fields.rend(); ++f) {
        const std::string m = "m." + SqlName(f->name), n = "n." + SqlName(f->name);
        const std::string beyond = f->descending
            ? "(" + m + " IS NULL AND " + n + " IS NOT NULL) OR " + m + " < " + n
            : "(" + m + " IS NOT NULL AND " + n + " IS NULL) OR " + m + " > " + n;
        // IS treats two nulls as equal, where = would give null and lose the remaining fields.
        after = "(" + beyond + ") OR (" + m + " IS " + n + " AND (" + after + "))";
    }
    Statement st(db_->Handle(), "SELECT CASE WHEN " + after + " THEN 1 ELSE 0 END FROM " + SqlName(table_) +
                                    " AS m, " + SqlName(table_) + " AS n WHERE m.rowid = ?1 AND n.rowid = ?2");
    // The new row is n and is bound once: a reset keeps the bindings, so only m changes from one
    // question to the next.
    st.Bind(2, Value::MakeInt(key));
    auto isAfter = [&](const Entry& e) {
        auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
        st.Bind(1, Value::MakeInt(e.key));
        // A row gone from the table meanwhile answers nothing: the new row
        // goes on past it.
        return sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int(st.get(), 0) != 0;
    };
    // The rows are in index order as read; the first one after the new row
    // is its place. Only rows still there are asked.
    std::vector<size_t> live;
    live.reserve(keys_->rows.size());
    // Leaves out the new row itself and the entries that have no row to compare; those would
    // answer no and could upset the binary search.
    for (size_t i = 0; i < keys_->rows.size(); ++i)
        if (!keys_->rows[i].removed && !keys_->rows[i].hole && keys_->rows[i].key != key) live.push_back(i);
    // Needs all the rows that are not after to come first. With 10, 20, 20, 30 and a new 20, the
    // answers are no, no, no, yes, and the place is that of 30.
    const auto first = std::partition_point(live.begin(), live.end(),
                                            [&](size_t i) { return !isAfter(keys_->rows[i]); });
    return first == live.end() ? keys_->rows.size() : *first;
}

// Puts an entry at a place and keeps the live count, the key map and the cursors in step. The list
// may move in memory, so references to entries do not outlast the call.
void Recordset::InsertEntry(size_t at, Entry e)
{
    auto& k = *keys_;
    assert(at <= k.rows.size());
    // Made from the rows before this one joins them, and kept from then on.
    auto& places = k.Places();
    // Adding at the end moves nothing, so the count and the map take one more entry without being
    // rebuilt.
    if (at == k.rows.size()) {
        places[e.key] = at;
        // Read before e is moved into the list.
        const bool live = !e.removed;
        k.rows.push_back(std::move(e));
        k.live.Append(live);
    } else {
        k.rows.insert(k.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        k.Recount();
        // The later places are shifted before the new entry's own is recorded, or it would be
        // shifted as well.
        for (auto& [rowKey, place] : places) if (place >= at) ++place;
        places[k.rows[at].key] = at;
        // Every cursor on these rows (this one and its clones) stays on its row.
        for (Recordset* rs : db_->OpenRecordsets())
            if (rs->keys_ == keys_ && rs->cur_ >= static_cast<int64_t>(at)) ++rs->cur_;
    }
    // The rows may have moved, so a remembered row must not be recognised by its place alone.
    ++k.version;
}

// Brings the count and the map back in line after flags were changed in bulk. The map has to go,
// since a key may now lead to a different live entry.
void Recordset::Reindex()
{
    auto& k = *keys_;
    ++k.version;
    k.Recount();
    k.ForgetPlaces();
}

// Entries from the finished transaction now belong to the one around it. A row added at depth 2
// drops to 1 when the inner one commits, so rolling back the outer one still takes it out.
void Recordset::TransactionCommitted(int newDepth)
{
    if (!open_ || !keys_) return;
    for (Entry& e : keys_->rows) {
        e.addedDepth = std::min(e.addedDepth, newDepth);
        e.removedDepth = std::min(e.removedDepth, newDepth);
    }
}

// Undoes in the entries what the table has undone: rows added at oldDepth or deeper go, and rows
// removed there come back. Depth 0 marks changes outside a transaction, so oldDepth must be at
// least 1.
void Recordset::TransactionRolledBack(int oldDepth)
{
    if (!open_ || !keys_) return;
    LeaveEdit();
    for (Entry& e : keys_->rows) {
        // Tested first, so a row both added and deleted inside the transaction stays out instead
        // of coming back.
        if (e.addedDepth >= oldDepth) {
            e.removed = true;
            e.addedDepth = 0;
            e.removedDepth = 0;
        } else if (e.removed && e.removedDepth >= oldDepth) {
            e.removed = false;
            e.removedDepth = 0;
        }
        // The deletion that made the hole may have been rolled back too, so the next read has to
        // find out again.
        e.hole = false;
    }
    window_.generation = 0;   // rows are read again on the next access
    lastRow_ = nullptr;
    // Comes before the look-up below, which needs the map made from the flags just changed.
    Reindex();
    if (lastModified_) {
        const auto& places = keys_->Places();
        const auto it = places.find(lastModified_);
        if (it == places.end() || keys_->rows[it->second].removed) lastModified_ = 0;
    }
}

}  // namespace jet

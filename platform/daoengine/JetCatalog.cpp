// The catalogue and the transactions of a database.

#include <sqlite3.h>

#include <cassert>
#include <ctime>
#include <stdexcept>

#include "platform/daoengine/JetDatabase.h"
#include "platform/daoengine/JetRecordset.h"
#include "platform/rtl/ScopeGuard.h"

namespace jet {

namespace {

// Runs a database's nested transactions and keeps its catalogue of tables, fields, indexes and
// queries in MSys tables inside the same SQLite file. Look-ups go through LoadCatalog, which fills
// tables_ and queries_ once and then serves them from memory, so whatever changes the MSys rows
// must call CatalogChanged afterwards. Creating a table or an index makes the real SQLite object
// and also writes the rows that describe it; CreateTable does both inside one transaction level.
// depth_ counts the open levels, and lost_ holds the failure with which SQLite ended a transaction
// on its own, until the last level is rolled back.
double NowOleDate()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // struct tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is passed on
    // as 2024, 1. The time is local, not UTC.
    return EncodeOleDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Needs at least one character after the prefix: "MSysTables" is a system name, a bare "MSys" is
// not.
bool IsSystemName(const std::string& name) { return name.size() > 4 && SameName(name.substr(0, 4), "MSys"); }

}  // namespace

// ---- transactions ------------------------------------------------------------------

void Database::BeginTrans()
{
    RefuseWriteInLostTransaction();
    // A transaction brackets writes: it takes the file for writing at once,
    // waiting the while another program is writing. Taken only at the first
    // write, after the transaction had read, it could not wait: the other
    // program's rows would be missing from what was read.
    if (depth_ == 0) Exec(readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
    else Exec("SAVEPOINT jet_level_" + std::to_string(depth_ + 1));
    // Counted only once Exec has succeeded; a BEGIN that fails throws before this, so no level is
    // left to close.
    ++depth_;
}

// Closes the innermost level only: at depth 2 it releases jet_level_2, whose changes can still be
// undone by level 1; at depth 1 it issues COMMIT and the changes are kept.
void Database::CommitTrans()
{
    if (depth_ == 0) Raise(log_, errNotInTransaction, "DAO.Workspace");
    RefuseWriteInLostTransaction();
    // A commit that fails leaves the level open: the caller rolls it back.
    Exec(depth_ == 1 ? "COMMIT" : "RELEASE jet_level_" + std::to_string(depth_));
    --depth_;
    assert(depth_ >= 0);
    // Recordsets get the depth that remains, so 0 means the outermost level has been committed.
    for (Recordset* rs : recordsets_) rs->TransactionCommitted(depth_);
}

void Database::Rollback()
{
    if (depth_ == 0) Raise(log_, errNotInTransaction, "DAO.Workspace");
    // Once SQLite has rolled the whole transaction back there is nothing left
    // to undo at any level; every level still open is given back, one by one.
    if (!lost_) {
        try {
            // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, hence the
            // RELEASE behind it. Without it the next level of the same depth would stack a second
            // savepoint of that name.
            if (depth_ == 1) Exec("ROLLBACK");
            else Exec("ROLLBACK TO jet_level_" + std::to_string(depth_) + "; RELEASE jet_level_" + std::to_string(depth_));
        } catch (const EngineError&) {
            // lost_ can become set during the Exec above: its error path records the failure when
            // SQLite is found to have left the transaction. In that case there is nothing more to
            // undo, and the level is closed below as usual.
            if (!lost_) throw;   // still open: the level stays for another try
        }
    }
    --depth_;
    // The lowest level whose changes are gone. An ordinary rollback from depth 2 has just set
    // depth_ to 1, so level 2 was undone; in a lost transaction everything since level 1 went. It
    // must be worked out before lost_ is reset on the next line.
    const int undone = lost_ ? 1 : depth_ + 1;
    if (depth_ == 0) lost_.reset();
    Touch();
    CatalogChanged();
    // Open recordsets read their rows again: added rows that were undone go,
    // deleted rows that came back return.
    for (Recordset* rs : recordsets_) rs->TransactionRolledBack(undone);
}

// ---- catalogue ---------------------------------------------------------------------

void Database::LoadCatalog()
{
    if (catalogLoaded_) return;
    if (!db_) Raise(log_, errObjectClosed, kDatabaseSource);
    // An earlier load that broke off may have left part of its entries here; without clearing,
    // they would be listed twice.
    tables_.clear();
    queries_.clear();
    try {
        Statement t(db_, "SELECT Name, Attributes, DateCreated, LastUpdated FROM MSysTables ORDER BY rowid");
        while (sqlite3_step(t.get()) == SQLITE_ROW) {
            TableDef d;
            d.name = t.Column(0).s;
            d.attributes = static_cast<int32_t>(t.Column(1).i);
            d.dateCreated = t.Column(2).AsReal();
            d.lastUpdated = t.Column(3).AsReal();
            tables_.push_back(std::move(d));
        }
        // Sorting by Ordinal puts each table's fields in the order they were declared in. Rows
        // naming a table that is not in MSysTables match nothing and are passed over.
        Statement f(db_, "SELECT TableName, FieldName, Type, Size, Attributes, Required, AllowZeroLength,"
                         " DefaultValue, Format, Caption FROM MSysFields ORDER BY TableName, Ordinal");
        while (sqlite3_step(f.get()) == SQLITE_ROW) {
            const std::string table = f.Column(0).s;
            for (auto& d : tables_) {
                if (!SameName(d.name, table)) continue;
                FieldDef fd;
                fd.name = f.Column(1).s;
                fd.type = static_cast<int>(f.Column(2).i);
                fd.size = static_cast<int>(f.Column(3).i);
                fd.attributes = static_cast<int>(f.Column(4).i);
                fd.required = f.Column(5).i != 0;
                fd.allowZeroLength = f.Column(6).i != 0;
                fd.defaultValue = f.Column(7).s;
                fd.format = f.Column(8).s;
                fd.caption = f.Column(9).s;
                d.fields.push_back(std::move(fd));
            }
        }
        // An index has one row for each of its fields, written in key order by CreateIndex, so
        // rowid order restores that order. The first row of a name creates the IndexDef and sets
        // its flags; later rows only add fields.
        Statement x(db_, "SELECT TableName, IndexName, FieldName, Descending, IsPrimary, IsUnique FROM MSysIndexes"
                         " ORDER BY rowid");
        while (sqlite3_step(x.get()) == SQLITE_ROW) {
            for (auto& d : tables_) {
                if (!SameName(d.name, x.Column(0).s)) continue;
                IndexDef* idx = nullptr;
                for (auto& i : d.indexes) if (SameName(i.name, x.Column(1).s)) idx = &i;
                if (!idx) {
                    d.indexes.emplace_back();
                    idx = &d.indexes.back();
                    idx->name = x.Column(1).s;
                    idx->primary = x.Column(4).i != 0;
                    idx->unique = x.Column(5).i != 0;
                }
                idx->fields.push_back({x.Column(2).s, x.Column(3).i != 0});
            }
        }
        Statement q(db_, "SELECT Name, SQL, DateCreated, LastUpdated FROM MSysQueries ORDER BY rowid");
        while (sqlite3_step(q.get()) == SQLITE_ROW)
            queries_.push_back({q.Column(0).s, q.Column(1).s, q.Column(2).AsReal(), q.Column(3).AsReal()});
        // The catalogue's own tables are listed as system objects, so that a list
        // of the user's tables can leave them out by their attributes.
        Statement s(db_, "SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 4) = 'MSys' ORDER BY rowid");
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            TableDef d;
            d.name = s.Column(0).s;
            d.attributes = dbSystemObject;
            // table_info gives the column name in column 1 and the declared type in column 2.
            Statement info(db_, "PRAGMA table_info(" + SqlName(d.name) + ")");
            while (sqlite3_step(info.get()) == SQLITE_ROW) {
                FieldDef fd;
                fd.name = info.Column(1).s;
                const std::string decl = LowerAscii(info.Column(2).s);
                // The declared type decides by substring: "INTEGER" becomes dbLong, "REAL"
                // dbDouble, and the rest, such as "TEXT", dbMemo.
                fd.type = decl.find("int") != std::string::npos ? dbLong : decl.find("real") != std::string::npos ? dbDouble : dbMemo;
                d.fields.push_back(std::move(fd));
            }
            tables_.push_back(std::move(d));
        }
    } catch (const std::runtime_error&) {
        // The exception thrown by Statement carries only a message, so the error code is fetched
        // from the connection.
        RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, SqlTranslation::Select);
    }
    catalogLoaded_ = true;
}

const std::vector<TableDef>& Database::Tables()
{
    LoadCatalog();
    return tables_;
}

// The pointer leads into tables_ and dies when LoadCatalog fills the list again. Copy what is
// needed before calling anything that may reload the catalogue.
const TableDef* Database::FindTable(const std::string& name)
{
    LoadCatalog();
    for (const auto& t : tables_) if (SameName(t.name, name)) return &t;
    return nullptr;
}

// Hands out copies, with the name spelled as the catalogue stores it. For an unknown table both
// outputs stay untouched.
bool Database::LookupTable(const std::string& name, std::string& canonical, std::vector<SqlColumn>& columns)
{
    const TableDef* t = FindTable(name);
    if (!t) return false;
    canonical = t->name;
    columns.clear();
    for (const auto& f : t->fields) columns.push_back({f.name, f.type, f.size});
    return true;
}

// Both refusals come before the transaction starts, so they leave nothing to undo. Inside a
// caller's transaction the work becomes a nested level, and the caller can still roll the new
// table back.
void Database::CreateTable(const TableDef& def)
{
    if (readOnly_) Raise(log_, errReadOnly, kDatabaseSource);
    if (FindTable(def.name) || IsSystemName(def.name)) Raise(log_, errObjectExists, kDatabaseSource, {def.name});
    std::string sql = "CREATE TABLE " + SqlName(def.name) + " (";
    for (size_t k = 0; k < def.fields.size(); ++k) {
        if (k) sql += ", ";
        sql += ColumnDeclaration(def, def.fields[k]);
    }
    sql += ")";
    const double now = NowOleDate();
    BeginTrans();
    // Armed only after BeginTrans has succeeded, so it never rolls back a level that was not
    // opened. It is declared outside the inner block, so on a failure the statements in there are
    // finalized before the rollback runs.
    auto undo = guard::on_failure([&] {
        // The failure that brought the rollback is the one to report.
        try { Rollback(); } catch (const EngineError&) {}
        // Repeated here because a Rollback that throws may not have reached its own call.
        CatalogChanged();
    });
    {
        Exec(sql);
        Statement t(db_, "INSERT INTO MSysTables VALUES (?, ?, ?, ?)");
        t.Bind(1, Value::MakeText(def.name));
        t.Bind(2, Value::MakeInt(def.attributes));
        t.Bind(3, Value::MakeReal(now));
        t.Bind(4, Value::MakeReal(now));
        if (sqlite3_step(t.get()) != SQLITE_DONE) RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, SqlTranslation::Insert);
        for (size_t k = 0; k < def.fields.size(); ++k) {
            const FieldDef& f = def.fields[k];
            Statement s(db_, "INSERT INTO MSysFields VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            s.Bind(1, Value::MakeText(def.name));
            s.Bind(2, Value::MakeInt(static_cast<int64_t>(k)));
            s.Bind(3, Value::MakeText(f.name));
            s.Bind(4, Value::MakeInt(f.type));
            int size = f.size;
            // Text fields other than dbMemo keep the size they were declared with; the other types
            // take theirs from the table, indexed by type number: type 5 gets 8, type 15 gets 16,
            // and numbers from 17 up get 0. Of the binary types, dbBinary goes back to its
            // declared size, dbGUID keeps the table's entry and the others are stored as 0.
            if (!IsTextType(f.type) || f.type == dbMemo) {
                static const int kSizes[] = {0, 1, 1, 2, 4, 8, 4, 8, 8, 0, 0, 0, 0, 0, 0, 16, 8};
                size = f.type < 17 ? kSizes[f.type] : 0;
                if (IsBinaryType(f.type) && f.type != dbGUID) size = f.type == dbBinary ? f.size : 0;
            }
            s.Bind(5, Value::MakeInt(size));
            int attributes = f.attributes | dbUpdatableField;
            attributes |= (f.type == dbText || f.type == dbMemo || IsBinaryType(f.type)) ? dbVariableField : dbFixedField;
            s.Bind(6, Value::MakeInt(attributes));
            s.Bind(7, Value::MakeInt(f.required ? 1 : 0));
            s.Bind(8, Value::MakeInt(f.allowZeroLength ? 1 : 0));
            s.Bind(9, Value::MakeText(f.defaultValue));
            s.Bind(10, Value::MakeText(f.format));
            s.Bind(11, Value::MakeText(f.caption));
            if (sqlite3_step(s.get()) != SQLITE_DONE) RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, SqlTranslation::Insert);
        }
        // CreateIndex looks the table up in the catalogue, so the lists must be read again to
        // include the rows just inserted. The same connection sees them before the commit.
        CatalogChanged();
        for (const auto& idx : def.indexes) CreateIndex(def.name, idx);
        // Stays under the guard: a commit that fails leaves its level open, and the guard's
        // Rollback then closes it.
        CommitTrans();
    }
    CatalogChanged();
}

// Table, field list and names are all checked before the first write. Called from CreateTable, it
// runs inside that transaction, so an index that is refused takes the new table back with it.
void Database::CreateIndex(const std::string& table, const IndexDef& index)
{
    const TableDef* t = FindTable(table);
    if (!t) Raise(log_, errInputTableNotFound, kDatabaseSource, {table});
    if (index.fields.empty()) Raise(log_, errInvalidArgument, kDatabaseSource);
    for (const auto& i : t->indexes) if (SameName(i.name, index.name)) Raise(log_, errObjectExists, kDatabaseSource, {index.name});
    const std::string tableName = t->name;
    std::string cols;
    for (const auto& f : index.fields) {
        bool found = false;
        for (const auto& fd : t->fields) if (SameName(fd.name, f.name)) found = true;
        if (!found) Raise(log_, errItemNotFound, kDatabaseSource);
        if (!cols.empty()) cols += ", ";
        cols += SqlName(f.name) + (f.descending ? " DESC" : "");
    }
    // A primary index is built as an ordinary unique index and recorded as unique too, even if
    // only primary was set.
    const bool unique = index.unique || index.primary;
    // SQLite index names are shared by the whole database, whereas here two tables may each have
    // an index of the same name. The table name in front, as in "Orders::ByDate", keeps them
    // apart; DeleteIndex builds the same name.
    Exec(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + SqlName(tableName + "::" + index.name) + " ON "
         + SqlName(tableName) + " (" + cols + ")");
    for (size_t k = 0; k < index.fields.size(); ++k) {
        Statement s(db_, "INSERT INTO MSysIndexes VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, Value::MakeText(tableName));
        s.Bind(2, Value::MakeText(index.name));
        s.Bind(3, Value::MakeInt(static_cast<int64_t>(k)));
        s.Bind(4, Value::MakeText(index.fields[k].name));
        s.Bind(5, Value::MakeInt(index.fields[k].descending ? 1 : 0));
        s.Bind(6, Value::MakeInt(index.primary ? 1 : 0));
        s.Bind(7, Value::MakeInt(unique ? 1 : 0));
        if (sqlite3_step(s.get()) != SQLITE_DONE) RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, SqlTranslation::Insert);
    }
    CatalogChanged();
    Touch();
}

void Database::DeleteIndex(const std::string& table, const std::string& index)
{
    const TableDef* t = FindTable(table);
    if (!t) Raise(log_, errInputTableNotFound, kDatabaseSource, {table});
    const IndexDef* found = nullptr;
    for (const auto& i : t->indexes) if (SameName(i.name, index)) found = &i;
    if (!found) Raise(log_, errItemNotFound, kDatabaseSource);
    // Uses the spellings stored in the catalogue, not the caller's. t and found both point into
    // tables_, so nothing may reload the catalogue before the last use of them below.
    Exec("DROP INDEX " + SqlName(t->name + "::" + found->name));
    Statement s(db_, "DELETE FROM MSysIndexes WHERE TableName = ? AND IndexName = ?");
    s.Bind(1, Value::MakeText(t->name));
    s.Bind(2, Value::MakeText(found->name));
    sqlite3_step(s.get());
    CatalogChanged();
    Touch();
}

const std::vector<QueryDefRec>& Database::Queries()
{
    LoadCatalog();
    return queries_;
}

const QueryDefRec* Database::FindQuery(const std::string& name)
{
    LoadCatalog();
    for (const auto& q : queries_) if (SameName(q.name, name)) return &q;
    return nullptr;
}

void Database::CreateQuery(const std::string& name, const std::string& sql)
{
    // A query may take neither the name of another query nor that of a table.
    if (FindQuery(name) || FindTable(name)) Raise(log_, errObjectExists, kDatabaseSource, {name});
    if (!sql.empty()) Translate(sql, kDatabaseSource);   // refused now rather than when it runs
    const double now = NowOleDate();
    Statement s(db_, "INSERT INTO MSysQueries VALUES (?, ?, ?, ?)");
    s.Bind(1, Value::MakeText(name));
    s.Bind(2, Value::MakeText(sql));
    s.Bind(3, Value::MakeReal(now));
    s.Bind(4, Value::MakeReal(now));
    if (sqlite3_step(s.get()) != SQLITE_DONE) RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, SqlTranslation::Insert);
    CatalogChanged();
}

void Database::SetQuerySql(const std::string& name, const std::string& sql)
{
    if (!FindQuery(name)) Raise(log_, errItemNotFound, kDatabaseSource);
    // Called only for its errors, the result is dropped: text that cannot be translated throws
    // here, and the stored query keeps its old SQL.
    Translate(sql, kDatabaseSource);
    // The Name column is declared NOCASE, so the row is found even if the caller's spelling
    // differs in case. DateCreated keeps its value.
    Statement s(db_, "UPDATE MSysQueries SET SQL = ?, LastUpdated = ? WHERE Name = ?");
    s.Bind(1, Value::MakeText(sql));
    s.Bind(2, Value::MakeReal(NowOleDate()));
    s.Bind(3, Value::MakeText(name));
    sqlite3_step(s.get());
    CatalogChanged();
}

void Database::DeleteQuery(const std::string& name)
{
    // A DELETE that matches no row succeeds in SQLite, so an unknown name has to be reported from
    // the catalogue first.
    if (!FindQuery(name)) Raise(log_, errItemNotFound, kDatabaseSource);
    Statement s(db_, "DELETE FROM MSysQueries WHERE Name = ?");
    s.Bind(1, Value::MakeText(name));
    sqlite3_step(s.get());
    CatalogChanged();
}

}  // namespace jet

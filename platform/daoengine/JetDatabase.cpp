#include "platform/daoengine/JetDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <climits>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/daoengine/JetFunctions.h"
#include "platform/daoengine/JetPassword.h"
#include "platform/daoengine/JetRecordset.h"
#include "platform/rtl/ScopeGuard.h"

namespace jet {

namespace {

// The catalogue the engine keeps inside every database file.
const char* const kCatalogSql =
    "CREATE TABLE MSysDatabase (Name TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT);"
    "CREATE TABLE MSysTables (Name TEXT PRIMARY KEY COLLATE NOCASE, Attributes INTEGER, DateCreated REAL, LastUpdated REAL);"
    "CREATE TABLE MSysFields (TableName TEXT COLLATE NOCASE, Ordinal INTEGER, FieldName TEXT COLLATE NOCASE,"
    " Type INTEGER, Size INTEGER, Attributes INTEGER, Required INTEGER, AllowZeroLength INTEGER,"
    " DefaultValue TEXT, Format TEXT, Caption TEXT, PRIMARY KEY (TableName, Ordinal));"
    "CREATE TABLE MSysIndexes (TableName TEXT COLLATE NOCASE, IndexName TEXT COLLATE NOCASE, Ordinal INTEGER,"
    " FieldName TEXT, Descending INTEGER, IsPrimary INTEGER, IsUnique INTEGER);"
    "CREATE TABLE MSysQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT, DateCreated REAL, LastUpdated REAL);";

const char* const kSystemTables[] = {"MSysDatabase", "MSysTables", "MSysFields", "MSysIndexes", "MSysQueries"};



// Who holds which file in this process: the lock file's byte locks only
// separate processes, so opens inside one process are counted here.
struct OpenCount { pid_t pid = 0; int shared = 0; int exclusive = 0; };
std::mutex gOpenMutex;
std::map<std::string, OpenCount> gOpen;

std::string CanonicalPath(const std::string& path)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

// "x/LorvaneData.mdb" -> "x/LorvaneData.ldb": the lock file sits beside the
// database under its name, where every user of the folder finds it.
std::string LockFilePath(const std::string& path)
{
    const size_t dot = path.find_last_of("./");
    return (dot != std::string::npos && path[dot] == '.' ? path.substr(0, dot) : path) + ".ldb";
}

std::string ConnectValue(const std::string& connect, const std::string& key)
{
    size_t start = 0;
    while (start <= connect.size()) {
        size_t end = connect.find(';', start);
        if (end == std::string::npos) end = connect.size();
        const std::string item = connect.substr(start, end - start);
        const size_t eq = item.find('=');
        if (eq != std::string::npos && SameName(item.substr(0, eq), key)) return item.substr(eq + 1);
        start = end + 1;
    }
    return std::string();
}

// A lock on byte 0 of the lock file that belongs to this descriptor alone:
// closing another descriptor of the same file in this process leaves it.
bool LockByte(int fd, short type)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// How long a statement waits for a lock another connection holds.
constexpr int kBusyMilliseconds = 2000;

// What the catalogue says of the database itself.
struct Header {
    std::string password;   // the digest, or the text itself in files written before digests
    bool hashed = false;
    int collatingOrder = dbSortChineseSimplified;
};

// Reads the catalogue's own rows without writing anything: a locked file is
// reported as in use, anything without the catalogue as no database.
Header ReadHeader(const std::string& path, ErrorLog* log)
{
    sqlite3* probe = nullptr;
    auto close = guard::on_exit([&] { sqlite3_close(probe); });
    if (sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        Raise(log, errNotDatabase, "DAO.Workspace", {path});
    sqlite3_busy_timeout(probe, kBusyMilliseconds);
    auto refuse = [&](int rc) {
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) Raise(log, errFileInUse, "DAO.Workspace", {path});
        Raise(log, errNotDatabase, "DAO.Workspace", {path});
    };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(probe, "SELECT Name, Value FROM MSysDatabase", -1, &st, nullptr) != SQLITE_OK)
        refuse(sqlite3_errcode(probe) & 0xFF);
    auto finalize = guard::on_exit([&] { sqlite3_finalize(st); });
    Header h;
    bool any = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string n = name ? name : "", v = value ? value : "";
        if (SameName(n, "PasswordHash")) { h.password = v; h.hashed = true; }
        else if (SameName(n, "Password") && !h.hashed) h.password = v;
        else if (SameName(n, "CollatingOrder")) h.collatingOrder = std::atoi(v.c_str());
        any = true;
    }
    if (rc != SQLITE_DONE || !any) refuse(rc & 0xFF);
    return h;
}

}  // namespace

// ---- Statement ----------------------------------------------------------------

Statement::Statement(sqlite3* db, const std::string& sql)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK) {
        st_ = nullptr;
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

Statement::~Statement() { if (st_) sqlite3_finalize(st_); }

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        if (st_) sqlite3_finalize(st_);
        st_ = o.st_;
        o.st_ = nullptr;
    }
    return *this;
}

void Statement::Bind(int index, const Value& v, bool copy)
{
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    switch (v.kind) {
    case Value::Null: sqlite3_bind_null(st_, index); break;
    case Value::Int: sqlite3_bind_int64(st_, index, v.i); break;
    case Value::Real: sqlite3_bind_double(st_, index, v.d); break;
    case Value::Text: {
        // A text without a NUL inside is handed over as the terminated string
        // it is: SQLite then need not copy it to terminate it when a rule of
        // the column (a length check) reads it. One with a NUL keeps its length.
        const bool terminated = std::memchr(v.s.data(), 0, v.s.size()) == nullptr;
        sqlite3_bind_text(st_, index, v.s.c_str(), terminated ? -1 : static_cast<int>(v.s.size()), keep);
        break;
    }
    case Value::Blob: sqlite3_bind_blob(st_, index, v.s.data(), static_cast<int>(v.s.size()), keep); break;
    }
}

Value Statement::Column(int index) const
{
    Value v;
    ColumnInto(index, v);
    return v;
}

void Statement::ColumnInto(int index, Value& v) const
{
    // One look-up of the column, then its value read directly: a walk reads
    // every column of every row through here.
    sqlite3_value* c = sqlite3_column_value(st_, index);
    switch (sqlite3_value_type(c)) {
    case SQLITE_INTEGER: v.kind = Value::Int; v.i = sqlite3_value_int64(c); break;
    case SQLITE_FLOAT: v.kind = Value::Real; v.d = sqlite3_value_double(c); break;
    case SQLITE_TEXT: {
        v.kind = Value::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(c));
        v.s.assign(text, static_cast<size_t>(sqlite3_value_bytes(c)));
        break;
    }
    case SQLITE_BLOB: {
        v.kind = Value::Blob;
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(c));
        const int n = sqlite3_value_bytes(c);
        v.s.assign(n > 0 ? blob : "", static_cast<size_t>(n));
        break;
    }
    default: v.kind = Value::Null; break;
    }
}

// ---- declarations ----------------------------------------------------------------

Value DefaultToValue(const FieldDef& f)
{
    std::string d = f.defaultValue;
    while (!d.empty() && d.front() == ' ') d.erase(d.begin());
    while (!d.empty() && d.back() == ' ') d.pop_back();
    if (d.empty() || SameName(d, "Null")) return Value();
    if (d.size() >= 2 && (d.front() == '"' || d.front() == '\'') && d.back() == d.front()) {
        std::string inner;
        for (size_t k = 1; k + 1 < d.size(); ++k) {
            inner += d[k];
            if (d[k] == d.front() && k + 2 < d.size() && d[k + 1] == d.front()) ++k;
        }
        d = inner;
        if (IsTextType(f.type)) return Value::MakeText(d);
    }
    if (IsTextType(f.type)) return Value::MakeText(d);
    if (f.type == dbBoolean) {
        bool b;
        if (ParseBoolean(d, b)) return Value::MakeInt(b ? -1 : 0);
        return Value();
    }
    if (f.type == dbDate) {
        double dt;
        if (d.size() >= 2 && d.front() == '#' && d.back() == '#') d = d.substr(1, d.size() - 2);
        if (ParseDateText(d, dt, true)) return Value::MakeReal(dt);
        return Value();
    }
    double num;
    if (!ParseNumber(d, num)) return Value();
    if (IsIntegerType(f.type)) return Value::MakeInt(static_cast<int64_t>(std::nearbyint(num)));
    if (IsBinaryType(f.type)) return Value();
    return Value::MakeReal(num);
}

std::string ColumnDeclaration(const TableDef&, const FieldDef& f)
{
    std::string decl = SqlName(f.name) + " ";
    const bool autoInc = (f.attributes & dbAutoIncrField) != 0;
    if (IsTextType(f.type)) decl += "TEXT COLLATE NOCASE";
    else if (autoInc) decl += "INTEGER PRIMARY KEY AUTOINCREMENT";
    else if (IsIntegerType(f.type)) decl += "INTEGER";
    else if (IsBinaryType(f.type)) decl += "BLOB";
    else decl += "REAL";
    if (f.required && !autoInc) decl += " NOT NULL";
    const Value def = DefaultToValue(f);
    switch (def.kind) {
    case Value::Int: decl += " DEFAULT " + std::to_string(def.i); break;
    case Value::Real: decl += " DEFAULT " + FormatNumber(def.d); break;
    case Value::Text: {
        std::string q = "'";
        for (char c : def.s) { if (c == '\'') q += '\''; q += c; }
        decl += " DEFAULT " + q + "'";
        break;
    }
    default: break;
    }
    // The engine's field rules travel with the table, so that statements keep them too.
    if ((f.type == dbText || f.type == dbChar) && f.size > 0)
        decl += " CONSTRAINT " + SqlName("size:" + f.name) + " CHECK (length(" + SqlName(f.name) + ") <= " + std::to_string(f.size) + ")";
    if (IsTextType(f.type) && !f.allowZeroLength)
        decl += " CONSTRAINT " + SqlName("zls:" + f.name) + " CHECK (" + SqlName(f.name) + " <> '')";
    if (f.type == dbByte) decl += " CONSTRAINT " + SqlName("range:" + f.name) + " CHECK (" + SqlName(f.name) + " BETWEEN 0 AND 255)";
    if (f.type == dbInteger) decl += " CONSTRAINT " + SqlName("range:" + f.name) + " CHECK (" + SqlName(f.name) + " BETWEEN -32768 AND 32767)";
    return decl;
}

// ---- opening ----------------------------------------------------------------------

std::shared_ptr<Database> Database::Open(const std::string& path, bool exclusive, bool readOnly,
                                         const std::string& connect, ErrorLog* log)
{
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        Raise(log, errFileNotFound, "DAO.Workspace", {path});

    std::shared_ptr<Database> db(new Database());
    db->path_ = path;
    db->connect_ = connect;
    db->readOnly_ = readOnly;
    db->exclusive_ = exclusive;
    db->log_ = log;

    // The lock file beside the database tells other processes who has it open.
    const std::string key = CanonicalPath(path);
    {
        std::lock_guard<std::mutex> guard(gOpenMutex);
        OpenCount& c = gOpen[key];
        if (c.pid != ::getpid()) c = OpenCount{::getpid(), 0, 0};   // counts inherited from a parent process
        if (c.exclusive > 0 || (exclusive && c.shared > 0)) Raise(log, errFileInUse, "DAO.Workspace", {path});
        db->lockFd_ = ::open(LockFilePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (db->lockFd_ >= 0 && !LockByte(db->lockFd_, exclusive ? F_WRLCK : F_RDLCK)) {
            ::close(db->lockFd_);
            db->lockFd_ = -1;
            Raise(log, errFileInUse, "DAO.Workspace", {path});
        }
        if (exclusive) ++c.exclusive; else ++c.shared;
        db->lockKey_ = key;   // from here on closing gives the counts back
    }

    // The file is read through a connection that cannot write before anything
    // else happens: a file that is no database, or a wrong password, leaves the
    // file byte for byte as it was.
    const Header header = ReadHeader(path, log);
    const std::string given = ConnectValue(connect, "PWD");
    if (!(header.hashed ? PasswordMatches(header.password, given) : header.password == given))
        Raise(log, errNotValidPassword, "DAO.Workspace");
    db->collatingOrder_ = header.collatingOrder;

    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db->db_);
        db->db_ = nullptr;
        Raise(log, errNotDatabase, "DAO.Workspace", {path});
    }
    sqlite3_busy_timeout(db->db_, kBusyMilliseconds);
    sqlite3_extended_result_codes(db->db_, 0);
    // A name in double quotes is always a name here: a misspelt column must
    // fail, not turn into a text.
    sqlite3_db_config(db->db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db->db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (RegisterFunctions(db->db_) != SQLITE_OK) Raise(log, errDiskIo, "DAO.Workspace");
    // A section's points are walked, then written row by row, each write its
    // own commit: with the engine's small default cache a table of tens of
    // thousands of points no longer fits, and every walk reads its pages from
    // the file again (the time then grows faster than the table). The cache
    // takes memory only as pages are read into it, up to this bound.
    sqlite3_exec(db->db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    // A statement that writes many rows inside a transaction keeps the pages
    // it changes, to take itself back on failure; in a file of its own each
    // page kept was a write to disk, a sixth of the time of the statement
    // that renumbers a section's points. Sorts and scratch tables that
    // outgrow the cache stay in memory too: a project's tables are small.
    sqlite3_exec(db->db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    if (!readOnly) {
        // A write-ahead log keeps a commit to one short append: the program posts
        // rows one by one outside transactions, and each must not cost a disk flush.
        sqlite3_exec(db->db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // A file that still holds its password as plain text keeps only the digest from now on.
        if (!header.hashed) db->StorePasswordDigest(given);
    }
    return db;
}

void Database::StorePasswordDigest(const std::string& password)
{
    // Best effort: a file another user holds keeps its old form until the next open.
    if (sqlite3_exec(db_, "SAVEPOINT jet_password", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    bool stored = false;
    try {
        Statement drop(db_, "DELETE FROM MSysDatabase WHERE Name = 'Password' COLLATE NOCASE");
        Statement add(db_, "INSERT INTO MSysDatabase VALUES ('PasswordHash', ?)");
        add.Bind(1, Value::MakeText(HashPassword(password)));
        stored = sqlite3_step(drop.get()) == SQLITE_DONE && sqlite3_step(add.get()) == SQLITE_DONE;
    } catch (const std::runtime_error&) {
        stored = false;
    }
    sqlite3_exec(db_, stored ? "RELEASE jet_password" : "ROLLBACK TO jet_password; RELEASE jet_password", nullptr,
                 nullptr, nullptr);
}

std::shared_ptr<Database> Database::Create(const std::string& path, const std::string& password, ErrorLog* log)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) Raise(log, errObjectExists, "DAO.DBEngine", {path});
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        Raise(log, errDiskIo, "DAO.DBEngine");
    }
    char* err = nullptr;
    std::string sql = std::string("BEGIN;") + kCatalogSql;
    // Only the digest is kept: the file never shows the password.
    sql += "INSERT INTO MSysDatabase VALUES ('PasswordHash', '" + HashPassword(password) + "');";
    sql += "INSERT INTO MSysDatabase VALUES ('Version', '4.0');";
    sql += "INSERT INTO MSysDatabase VALUES ('CollatingOrder', '" + std::to_string(dbSortChineseSimplified) + "');";
    sql += "COMMIT;";
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    sqlite3_close(raw);
    if (rc != SQLITE_OK) Raise(log, errDiskIo, "DAO.DBEngine");
    return Open(path, false, false, ";PWD=" + password, log);
}

Database::~Database() { Close(); }

void Database::ReleaseLock()
{
    if (lockKey_.empty()) return;
    std::lock_guard<std::mutex> guard(gOpenMutex);
    OpenCount& c = gOpen[lockKey_];
    if (exclusive_) --c.exclusive; else --c.shared;
    assert(c.exclusive >= 0 && c.shared >= 0 && c.exclusive <= 1);
    const bool lastHere = c.exclusive == 0 && c.shared == 0;
    if (lastHere) gOpen.erase(lockKey_);
    if (lockFd_ >= 0) {
        // The last user anywhere removes the lock file: only this descriptor's
        // lock is left in this process, so taking the whole byte succeeds only
        // when no other process holds it.
        if (lastHere && LockByte(lockFd_, F_WRLCK)) ::unlink(LockFilePath(path_).c_str());
        ::close(lockFd_);   // gives back this descriptor's lock only
        lockFd_ = -1;
    }
    lockKey_.clear();
}

void Database::Close()
{
    for (Recordset* rs : std::vector<Recordset*>(recordsets_)) rs->Close();
    recordsets_.clear();
    if (db_) {
        if (depth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        lost_.reset();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    ReleaseLock();
}

int64_t& Database::HighestRowIdOf(const std::string& table)
{
    if (lastRowIdEntry_ && table == lastRowIdTable_) return *lastRowIdEntry_;
    int64_t& high = highestRowId_[LowerAscii(table)];
    lastRowIdTable_ = table;
    lastRowIdEntry_ = &high;
    return high;
}

void Database::NoteRowId(const std::string& table, int64_t id)
{
    int64_t& high = HighestRowIdOf(table);
    high = std::max(high, id);
}

int64_t Database::KeepRowIdsNew(const std::string& table, int64_t first, int64_t last)
{
    assert(first <= last);
    int64_t& high = HighestRowIdOf(table);
    if (first > high) {
        high = last;
        return 0;
    }
    // An autonumber is the row id itself, and SQLite never gives one twice;
    // one given by the statement is the caller's to choose.
    const TableDef* def = FindTable(table);
    if (!def) return 0;
    for (const FieldDef& f : def->fields)
        if (f.attributes & dbAutoIncrField) return 0;
    // Past the last row added too, so that no moved row lands on one not yet moved.
    const int64_t shift = std::max(high, last) - first + 1;
    Statement move(db_, "UPDATE " + SqlName(def->name) + " SET rowid = rowid + ?1 WHERE rowid BETWEEN ?2 AND ?3");
    sqlite3_bind_int64(move.get(), 1, shift);
    sqlite3_bind_int64(move.get(), 2, first);
    sqlite3_bind_int64(move.get(), 3, last);
    const int rc = sqlite3_step(move.get());
    if (rc != SQLITE_DONE) RaiseSqlite(rc, kDatabaseSource, SqlTranslation::Update, def->name);
    high = last + shift;
    Touch();
    return shift;
}

void Database::Register(Recordset* rs)
{
    assert(std::find(recordsets_.begin(), recordsets_.end(), rs) == recordsets_.end());
    recordsets_.push_back(rs);
}
void Database::Unregister(Recordset* rs) { recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end()); }

void Database::Exec(const std::string& sql)
{
    if (!db_) Raise(log_, errObjectClosed, kDatabaseSource);
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(rc, kDatabaseSource, SqlTranslation::Update);
}

// ---- errors -----------------------------------------------------------------------

namespace {
// The engine error an SQLite failure stands for. Errno is the system's error
// number behind an I/O failure: a write refused for want of room is a full
// disk whether SQLite saw a short write or a failed one.
ErrorRecord SqliteFailure(int rc, int Errno, const std::string& msg, const std::string& source,
                          SqlTranslation::Kind kind, const std::string& table, const std::string& path)
{
    auto after = [&](const char* prefix) {
        const size_t p = msg.find(prefix);
        return p == std::string::npos ? std::string() : msg.substr(p + std::strlen(prefix));
    };
    const int primary = rc & 0xFF;
    // A value its field cannot hold, found while the statement ran.
    if (msg == kTypeConversionMessage) return MakeError(errTypeConversion, source);
    if (msg == kFieldTooSmallMessage) return MakeError(errFieldTooSmall, source);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return MakeError(errCouldNotLock, source);
    if (primary == SQLITE_READONLY) return MakeError(errReadOnly, source);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return MakeError(errDatabaseDamaged, source, {path});
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && (Errno == ENOSPC || Errno == EFBIG || Errno == EDQUOT)))
        return MakeError(errDiskFull, source);
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) return MakeError(errDiskIo, source);
    if (primary == SQLITE_MISMATCH) return MakeError(errTypeMismatchCriteria, source);
    if (primary == SQLITE_CONSTRAINT) {
        if (msg.find("UNIQUE") != std::string::npos || msg.find("PRIMARY KEY") != std::string::npos)
            return MakeError(errDuplicateKey, source);
        if (msg.find("NOT NULL") != std::string::npos) return MakeError(errRequired, source, {after("failed: ")});
        const std::string check = after("failed: ");
        const std::string tableDot = table.empty() ? std::string() : table + ".";
        if (check.rfind("zls:", 0) == 0) return MakeError(errZeroLength, source, {tableDot + check.substr(4)});
        if (check.rfind("size:", 0) == 0) return MakeError(errFieldTooSmall, source);
        return MakeError(errTypeConversion, source);
    }
    if (msg.rfind("no such table: ", 0) == 0) return MakeError(errInputTableNotFound, source, {after("no such table: ")});
    if (msg.rfind("no such column: ", 0) == 0) return MakeError(errTooFewParameters, source, {"1"});
    if (msg.rfind("no such function: ", 0) == 0)
        return MakeError(errUndefinedFunction, source, {after("no such function: ")});
    switch (kind) {
    case SqlTranslation::Insert: return MakeError(errSyntaxInsert, source);
    case SqlTranslation::Update: return MakeError(errSyntaxUpdate, source);
    default: return MakeError(errSyntaxExpression, source, {msg});
    }
}
}  // namespace

void Database::RaiseSqlite(int rc, const std::string& source, SqlTranslation::Kind kind, const std::string& table)
{
    RaiseSqliteMessage(rc, db_ ? sqlite3_errmsg(db_) : std::string(), source, kind, table);
}

void Database::RaiseSqliteMessage(int rc, const std::string& msg, const std::string& source, SqlTranslation::Kind kind,
                                  const std::string& table)
{
    const ErrorRecord rec = SqliteFailure(rc, LastFileErrno(), msg, source, kind, table, path_);
    // A full disk, an I/O error or a lock can end the whole transaction in
    // SQLite. Statements after it would each be written on their own, and a
    // commit would report as saved what was never kept: until the caller
    // rolls back, every write and the commit fail as the transaction did.
    if (depth_ > 0 && !lost_ && db_ && sqlite3_get_autocommit(db_)) lost_ = std::make_unique<ErrorRecord>(rec);
    Raise(log_, rec);
}

int Database::LastFileErrno() const
{
    if (!db_) return 0;
    // The system's error of the file that failed: the log beside the
    // database, or the database itself. The connection's own last error is
    // whatever the calls after the failure left.
    for (int e : {0, 1}) {
        int found = 0;
        if (e == 0) {
            sqlite3_file* log = nullptr;
            if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
                log->pMethods)
                log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &found);
        } else {
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &found);
        }
        if (found) return found;
    }
    return sqlite3_system_errno(db_);
}

void Database::RefuseWriteInLostTransaction()
{
    if (lost_) Raise(log_, *lost_);
}

// ---- statements -------------------------------------------------------------------

SqlTranslation Database::Translate(const std::string& jetSql, const std::string& source)
{
    return TranslateSql(jetSql, *this, log_, source);
}

std::string Database::TranslateCondition(const std::string& jetExpr, const std::string& source)
{
    return TranslateExpression(jetExpr, *this, log_, source);
}

int64_t Database::HighestRowId(const std::string& table)
{
    Statement st(db_, "SELECT max(rowid) FROM " + SqlName(table));
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) RaiseSqlite(rc, kDatabaseSource, SqlTranslation::Select, table);
    return sqlite3_column_int64(st.get(), 0);
}

int64_t Database::Execute(const std::string& jetSql, int options)
{
    if (!db_) Raise(log_, errObjectClosed, kDatabaseSource);
    SqlTranslation tr = Translate(jetSql, kDatabaseSource);
    if (tr.kind == SqlTranslation::Select) Raise(log_, errSelectNotExecutable, kDatabaseSource);
    if (readOnly_) Raise(log_, errReadOnly, kDatabaseSource);
    RefuseWriteInLostTransaction();
    std::string sql = tr.sql;
    const bool failOnError = (options & dbFailOnError) != 0;
    if (!failOnError && (tr.kind == SqlTranslation::Insert || tr.kind == SqlTranslation::Update)) {
        // Without the option the engine leaves out the rows that break a rule.
        const size_t sp = sql.find(' ');
        sql = sql.substr(0, sp) + " OR IGNORE" + sql.substr(sp);
    }
    Statement st;
    try {
        st = Statement(db_, sql);
    } catch (const std::runtime_error&) {
        RaiseSqlite(sqlite3_errcode(db_), kDatabaseSource, tr.kind);
    }
    // The statement runs under its own savepoint so that a failure leaves nothing behind.
    sqlite3_exec(db_, "SAVEPOINT jet_execute", nullptr, nullptr, nullptr);
    if (tr.kind == SqlTranslation::Delete && !tr.table.empty()) NoteRowId(tr.table, HighestRowId(tr.table));
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    const int64_t changed = rc == SQLITE_DONE ? sqlite3_changes64(db_) : 0;
    if (rc == SQLITE_DONE && tr.kind == SqlTranslation::Insert && !tr.table.empty() && changed > 0) {
        // The rows just added have the ids that follow one another up to the last.
        const int64_t last = sqlite3_last_insert_rowid(db_);
        auto undo = guard::on_failure([&] {
            st = Statement();
            sqlite3_exec(db_, "ROLLBACK TO jet_execute; RELEASE jet_execute", nullptr, nullptr, nullptr);
            Touch();
        });
        KeepRowIdsNew(tr.table, last - changed + 1, last);
    }
    if (rc != SQLITE_DONE) {
        const std::string msg = sqlite3_errmsg(db_);
        std::string table;
        // The table named by the statement, for messages that name a field.
        const size_t q = tr.sql.find('"');
        if (q != std::string::npos) table = tr.sql.substr(q + 1, tr.sql.find('"', q + 1) - q - 1);
        st = Statement();   // finalize before rolling back
        sqlite3_exec(db_, "ROLLBACK TO jet_execute; RELEASE jet_execute", nullptr, nullptr, nullptr);
        Touch();
        RaiseSqliteMessage(rc, msg, kDatabaseSource, tr.kind, table);
    }
    recordsAffected_ = changed;
    sqlite3_exec(db_, "RELEASE jet_execute", nullptr, nullptr, nullptr);
    Touch();
    return recordsAffected_;
}

}  // namespace jet

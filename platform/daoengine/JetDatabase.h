#pragma once
// One database file: an SQLite file that also carries the engine's own
// catalogue (field types, sizes, Required, AllowZeroLength, defaults, formats,
// captions, indexes, stored queries, the database password), so that every
// property the engine reports survives in the file itself.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/daoengine/JetErrors.h"
#include "platform/daoengine/JetSql.h"
#include "platform/daoengine/JetTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

// The sources the engine's errors name.
inline constexpr const char* kDatabaseSource = "DAO.Database";
inline constexpr const char* kRecordsetSource = "DAO.Recordset";

struct FieldDef {
    std::string name;
    int type = dbText;
    int size = 0;            // characters for text, bytes for numbers
    int attributes = 0;      // dbAutoIncrField, dbFixedField, dbVariableField ...
    bool required = false;
    bool allowZeroLength = true;
    std::string defaultValue;   // as the engine reports it: "0", "\"text\"", "No", "#1/1/2006#"
    std::string format;         // the field's "Format" property, "" when none
    std::string caption;        // the field's "Caption" property, "" when none
};

struct IndexFieldDef {
    std::string name;
    bool descending = false;
};

struct IndexDef {
    std::string name;
    bool primary = false;
    bool unique = false;
    std::vector<IndexFieldDef> fields;
};

struct TableDef {
    std::string name;
    int32_t attributes = 0;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    double dateCreated = 0;
    double lastUpdated = 0;
};

struct QueryDefRec {
    std::string name;
    std::string sql;
    double dateCreated = 0;
    double lastUpdated = 0;
};

class Recordset;

// A prepared SQLite statement that finalizes itself.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& sql);   // raises std::runtime_error text on failure
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : st_(o.st_) { o.st_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    sqlite3_stmt* get() const { return st_; }
    // copy false binds text and blob bytes in place: v must then outlive the statement's next step.
    void Bind(int index, const Value& v, bool copy = true);
    Value Column(int index) const;
    // The column's value into v, reusing v's storage.
    void ColumnInto(int index, Value& v) const;

private:
    sqlite3_stmt* st_ = nullptr;
};

class Database : public SqlCatalog, public std::enable_shared_from_this<Database> {
public:
    // Opens an existing database file. connect is the connect string
    // (";PWD=secret;..."); its password must match the stored one.
    static std::shared_ptr<Database> Open(const std::string& path, bool exclusive, bool readOnly,
                                          const std::string& connect, ErrorLog* log);
    // Makes a new, empty database file with the catalogue and the password.
    static std::shared_ptr<Database> Create(const std::string& path, const std::string& password,
                                            ErrorLog* log);
    ~Database() override;

    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Name() const { return path_; }
    const std::string& Connect() const { return connect_; }
    bool ReadOnly() const { return readOnly_; }
    std::string Version() const { return "4.0"; }
    int CollatingOrder() const { return collatingOrder_; }
    int QueryTimeout = 60;

    // Runs an action statement; returns the number of rows it changed.
    // With dbFailOnError a failing statement raises and changes nothing;
    // without it, rows that would break a rule are skipped silently.
    int64_t Execute(const std::string& jetSql, int options);
    int64_t RecordsAffected() const { return recordsAffected_; }

    // Transactions nest: the outermost is a real transaction, inner ones savepoints.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return depth_; }

    // Catalogue.
    const std::vector<TableDef>& Tables();
    const TableDef* FindTable(const std::string& name);
    void CreateTable(const TableDef& def);
    void CreateIndex(const std::string& table, const IndexDef& index);
    void DeleteIndex(const std::string& table, const std::string& index);
    const std::vector<QueryDefRec>& Queries();
    const QueryDefRec* FindQuery(const std::string& name);
    void CreateQuery(const std::string& name, const std::string& sql);
    void SetQuerySql(const std::string& name, const std::string& sql);
    void DeleteQuery(const std::string& name);
    void RefreshCatalog() { CatalogChanged(); }
    // Changes whenever tables or indexes may have changed: statements prepared
    // before are made again rather than kept.
    uint64_t SchemaGeneration() const { return schemaGeneration_; }

    bool LookupTable(const std::string& name, std::string& canonical, std::vector<SqlColumn>& columns) override;
    SqlTranslation Translate(const std::string& jetSql, const std::string& source);
    std::string TranslateCondition(const std::string& jetExpr, const std::string& source);

    // Raises the engine error that an SQLite failure stands for.
    [[noreturn]] void RaiseSqlite(int rc, const std::string& source, SqlTranslation::Kind kind,
                                  const std::string& table = std::string());
    [[noreturn]] void RaiseSqliteMessage(int rc, const std::string& msg, const std::string& source,
                                         SqlTranslation::Kind kind, const std::string& table);
    // Raises the failure that ended the transaction, when one did.
    void RefuseWriteInLostTransaction();
    bool TransactionLost() const { return lost_ != nullptr; }
    // The system's error number behind the last failed read or write of the files.
    int LastFileErrno() const;

    // Every write bumps the generation, so that open recordsets re-read rows.
    uint64_t Generation() const { return generation_; }
    void Touch() { ++generation_; }

    sqlite3* Handle() const { return db_; }
    ErrorLog* Log() const { return log_; }
    void SetLog(ErrorLog* log) { log_ = log; }

    // Row ids are never handed out twice in a session: a recordset that holds
    // an id must never meet another row under it. NoteRowId records an id a
    // recordset has seen or a delete is about to give back; KeepRowIdsNew,
    // called after rows [first, last] were added, moves them above every id
    // noted when the table gave one again, and returns how far (0: not at all).
    void NoteRowId(const std::string& table, int64_t id);
    int64_t KeepRowIdsNew(const std::string& table, int64_t first, int64_t last);

    void Register(Recordset* rs);
    void Unregister(Recordset* rs);
    const std::vector<Recordset*>& OpenRecordsets() const { return recordsets_; }

private:
    Database() = default;
    void Exec(const std::string& sql);
    void LoadCatalog();
    void ReleaseLock();
    void StorePasswordDigest(const std::string& password);
    int64_t HighestRowId(const std::string& table);
    void CatalogChanged() { catalogLoaded_ = false; ++schemaGeneration_; }

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string connect_;
    bool readOnly_ = false;
    bool exclusive_ = false;
    int lockFd_ = -1;
    std::string lockKey_;
    int collatingOrder_ = dbSortChineseSimplified;
    int depth_ = 0;
    // The failure after which SQLite had rolled the transaction back by itself.
    std::unique_ptr<ErrorRecord> lost_;
    int64_t recordsAffected_ = 0;
    uint64_t generation_ = 1;
    ErrorLog* log_ = nullptr;
    bool catalogLoaded_ = false;
    uint64_t schemaGeneration_ = 1;
    std::vector<TableDef> tables_;
    std::vector<QueryDefRec> queries_;
    std::vector<Recordset*> recordsets_;
    std::unordered_map<std::string, int64_t> highestRowId_;   // by table name in lower case
    // The entry of the table named last, as it was spelled: a run of adds
    // asks for the same table at every row. Entries never move or go.
    int64_t& HighestRowIdOf(const std::string& table);
    std::string lastRowIdTable_;
    int64_t* lastRowIdEntry_ = nullptr;
};

// The SQLite column declaration of a field (type, rules and default).
std::string ColumnDeclaration(const TableDef& table, const FieldDef& f);
// The stored value of a default text ("\"abc\"" -> 'abc', "Yes" -> -1); Null when none.
Value DefaultToValue(const FieldDef& f);

}  // namespace jet

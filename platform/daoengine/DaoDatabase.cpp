// The Database object and its definitions: table definitions with their
// fields and indexes, and stored query definitions.

#include "platform/daoengine/DaoObjects.h"

namespace daoauto {

namespace {

using DbPtr = std::shared_ptr<jet::Database>;

// Copies the names in the order of db.Tables(), so a position found in this list is also the
// table's position in the catalog.
std::vector<String> TableNames(jet::Database& db)
{
    std::vector<String> names;
    for (const auto& t : db.Tables()) names.push_back(t.name);
    return names;
}

// ---- indexes ---------------------------------------------------------------------------

class TIndexFields : public TDaoClass<TIndexFields> {
public:
    // The IndexDef is shared with the TIndexObject whose Fields property made this collection. A
    // field appended here therefore lands in the same definition that TIndexes::Append later hands
    // to CreateIndex.
    TIndexFields(StatePtr S, std::shared_ptr<jet::IndexDef> I, String T)
        : TAutoClass(std::move(S), "DAO.Fields"), Index(std::move(I)), Table(std::move(T)) {}
    // The lambdas capture nothing and receive the object as their first argument, so the member
    // table holds no state of a particular instance. A property given a second lambda can be
    // written through it.
    static void DefineMembers(TDispatchMembers<TIndexFields> M)
    {
        M.Property("Count", [](TIndexFields& F) { return static_cast<short>(F.Index->fields.size()); });
        // An index field holds just a name and a direction, so a FieldDef is made up on the spot
        // to present it as a field object. The names are collected first because ItemIndex
        // resolves the caller's key against them and yields the position used on the vector.
        M.Method("Item", [](TIndexFields& F, TDispatchArgs& A) -> Variant {
            std::vector<String> names;
            for (const auto& f : F.Index->fields) names.push_back(f.name);
            const auto& f = F.Index->fields[static_cast<size_t>(ItemIndex(F, A[0], names))];
            jet::FieldDef d;
            d.name = f.name;
            // The direction travels as the dbDescending bit of the attributes, the same bit that
            // Append below tests, so a field read from one index can be appended to another
            // without losing its order.
            d.attributes = f.descending ? jet::dbDescending : 0;
            return MakeDefinitionField(F.State, d, 0, F.Table);
        });
        M.Method("Append", [](TIndexFields& F, TDispatchArgs& A) {
            // DefinitionOf gives null for an argument that is no definition field. The push_back
            // below dereferences d, so the check depends on Fail not returning.
            const jet::FieldDef* d = DefinitionOf(A[0]);
            if (!d) F.Fail(jet::errInvalidArgument);
            // Name and direction are all that is kept; type and size are dropped. A field named
            // Due with dbDescending set is stored as {Due, true}, and with that bit clear as {Due,
            // false}. Order of appending is the order of the index keys.
            F.Index->fields.push_back({d->name, (d->attributes & jet::dbDescending) != 0});
        });
        // There is nothing to reload, since Count and Item read the shared definition on every
        // call.
        M.Method("Refresh", [](TIndexFields&) {});
    }
    std::shared_ptr<jet::IndexDef> Index;
    String Table;
};

// Serves two stages of an index's life: a draft made by TTableDefObject's CreateIndex, whose
// properties can be set, and an index already in the catalog, whose setters fail. The definition
// is this object's own copy, so changing a draft has no effect on the table until the draft is
// passed to TIndexes::Append.
class TIndexObject : public TDaoClass<TIndexObject> {
public:
    TIndexObject(StatePtr S, jet::IndexDef D, String T, bool Stored)
        : TAutoClass(std::move(S), "DAO.Index"), Def(std::make_shared<jet::IndexDef>(std::move(D))),
          Table(std::move(T)), Appended(Stored) {}
    static void DefineMembers(TDispatchMembers<TIndexObject> M)
    {
        using X = TIndexObject;
        M.Property("Name", [](X& x) { return String(x.Def->name); },
                   [](X& x, const Variant& V) { x.Settable(); x.Def->name = V.AsString(); });
        M.Property("Primary", [](X& x) { return x.Def->primary; },
                   [](X& x, const Variant& V) { x.Settable(); x.Def->primary = V.AsBoolean(); });
        // A primary key is unique by nature, so it reads as True whatever the unique flag holds.
        // With primary true and unique false the result is True, and writing False here on a
        // primary index leaves it reading True.
        M.Property("Unique", [](X& x) { return x.Def->unique || x.Def->primary; },
                   [](X& x, const Variant& V) { x.Settable(); x.Def->unique = V.AsBoolean(); });
        // Follows the primary flag and has no setter, so making the index primary is what turns it
        // on.
        M.Property("Required", [](X& x) { return x.Def->primary; });
        M.Property("IgnoreNulls", [](X&) { return false; });
        M.Property("Foreign", [](X&) { return false; });
        M.Property("Clustered", [](X&) { return false; });
        M.Property("Fields", [](X& x) { return std::make_shared<TIndexFields>(x.State, x.Def, x.Table); });
        // Returns a loose field that is not yet part of the index; the caller still has to append
        // it to Fields. No type is taken, because that Append reads just the name and the
        // direction bit.
        M.Method("CreateField", [](X& x, TDispatchArgs& A) {
            jet::FieldDef d;
            d.name = A.Get(0, String()).AsString();
            return MakeDefinitionField(x.State, d, 0, x.Table);
        });
        // The values are worked out at the time of the call, with the same rule for Unique as the
        // property above; the two must be kept in step.
        M.Property("Properties", [](X& x) {
            return MakeProperties(x.State, {{"Name", String(x.Def->name), jet::dbText},
                                            {"Primary", x.Def->primary, jet::dbBoolean},
                                            {"Unique", x.Def->unique || x.Def->primary, jet::dbBoolean}});
        });
    }
    // Called first in each setter so that a refused change leaves Def untouched.
    void Settable() const { if (Appended) Fail(jet::errInvalidOperation); }

    std::shared_ptr<jet::IndexDef> Def;
    String Table;
    // True from the start for an index read from the catalog; for a draft it turns true once
    // TIndexes::Append has created the index.
    bool Appended;
};

class TIndexes : public TDaoClass<TIndexes> {
public:
    TIndexes(StatePtr S, DbPtr D, String T) : TAutoClass(std::move(S), "DAO.Indexes"), Db(std::move(D)), Table(std::move(T)) {}
    // Looks the table up by name at each call, so no pointer into the catalog is held between
    // calls. If the table can no longer be found, the collection behaves as a closed object. The
    // reference returned is meant for immediate use, not for keeping across a RefreshCatalog.
    const jet::TableDef& Def() const
    {
        const jet::TableDef* t = Db->FindTable(Table);
        if (!t) Fail(jet::errObjectClosed);
        return *t;
    }
    static void DefineMembers(TDispatchMembers<TIndexes> M)
    {
        M.Property("Count", [](TIndexes& x) { return static_cast<short>(x.Def().indexes.size()); });
        M.Method("Item", [](TIndexes& x, TDispatchArgs& A) -> Variant {
            std::vector<String> names;
            for (const auto& i : x.Def().indexes) names.push_back(i.name);
            const int k = ItemIndex(x, A[0], names);
            // The constructor takes the IndexDef by value, so the new object works on a copy and
            // the catalog entry stays as it is. The final true marks it as stored, which locks its
            // setters.
            return Variant(std::make_shared<TIndexObject>(x.State, x.Def().indexes[static_cast<size_t>(k)], x.Table, true));
        });
        M.Method("Refresh", [](TIndexes& x) { x.Db->RefreshCatalog(); });
        M.Method("Append", [](TIndexes& x, TDispatchArgs& A) {
            // The cast rejects objects of other classes, such as a field or a query; for those idx
            // is null and the call ends in errInvalidArgument before the catalog is touched.
            auto* idx = dynamic_cast<TIndexObject*>(A[0].AsDispatch().get());
            if (!idx) x.Fail(jet::errInvalidArgument);
            x.Db->CreateIndex(x.Table, *idx->Def);
            // Set after CreateIndex on purpose: if creation throws, the draft stays settable, and
            // the caller can correct it and append it again.
            idx->Appended = true;
        });
        M.Method("Delete", [](TIndexes& x, TDispatchArgs& A) { x.Db->DeleteIndex(x.Table, A[0].AsString()); });
    }
    DbPtr Db;
    String Table;
};

// ---- table definitions ------------------------------------------------------------------

class TTableFields : public TDaoClass<TTableFields> {
public:
    // Keeps the table's name rather than its definition, so Count and Item show the catalog as it
    // stands when they are called.
    TTableFields(StatePtr S, DbPtr D, String T) : TAutoClass(std::move(S), "DAO.Fields"), Db(std::move(D)), Table(std::move(T)) {}
    static void DefineMembers(TDispatchMembers<TTableFields> M)
    {
        M.Property("Count", [](TTableFields& x) { return static_cast<short>(x.Fields().size()); });
        M.Method("Item", [](TTableFields& x, TDispatchArgs& A) -> Variant {
            std::vector<String> names;
            for (const auto& f : x.Fields()) names.push_back(f.name);
            const int k = ItemIndex(x, A[0], names);
            // Here k is passed on as the field's position, whereas fields of an index or loose
            // fields are made with 0.
            return MakeDefinitionField(x.State, x.Fields()[static_cast<size_t>(k)], k, x.Table);
        });
        M.Method("Refresh", [](TTableFields& x) { x.Db->RefreshCatalog(); });
        M.Method("Append", [](TTableFields& x, TDispatchArgs&) { x.NotSupported(); });
        M.Method("Delete", [](TTableFields& x, TDispatchArgs&) { x.NotSupported(); });
    }
    // Returns the catalog's own vector, not a copy. Item calls this twice, once for the names and
    // once for the field, and relies on the catalog staying unchanged in between so that k still
    // fits.
    const std::vector<jet::FieldDef>& Fields() const
    {
        const jet::TableDef* t = Db->FindTable(Table);
        if (!t) Fail(jet::errObjectClosed);
        return t->fields;
    }
    DbPtr Db;
    String Table;
};

// A handle made of a database and a table name. Since each use of Def looks the name up again, a
// handle kept by the program fails with errObjectClosed once the table is gone instead of reading
// stale memory.
class TTableDefObject : public TDaoClass<TTableDefObject> {
public:
    TTableDefObject(StatePtr S, DbPtr D, String T) : TAutoClass(std::move(S), "DAO.TableDef"), Db(std::move(D)), Table(std::move(T)) {}
    const jet::TableDef& Def() const
    {
        const jet::TableDef* t = Db->FindTable(Table);
        if (!t) Fail(jet::errObjectClosed);
        return *t;
    }
    static void DefineMembers(TDispatchMembers<TTableDefObject> M)
    {
        using X = TTableDefObject;
        M.Property("Name", [](X& x) { return String(x.Def().name); });
        M.Property("Attributes", [](X& x) { return static_cast<int>(x.Def().attributes); });
        M.Property("Fields", [](X& x) { return std::make_shared<TTableFields>(x.State, x.Db, x.Table); });
        M.Property("Indexes", [](X& x) { return std::make_shared<TIndexes>(x.State, x.Db, x.Table); });
        // Writes nothing to the database. The usual sequence is CreateIndex here, CreateField and
        // Fields.Append on the result, then Indexes.Append on this table, which does the actual
        // creation. A missing name gives an empty one.
        M.Method("CreateIndex", [](X& x, TDispatchArgs& A) {
            jet::IndexDef d;
            d.name = A.Get(0, String()).AsString();
            return std::make_shared<TIndexObject>(x.State, d, x.Table, false);
        });
        // Missing arguments fall back to a text type and size 0. The result stays a loose
        // definition, because the table's own Fields collection refuses Append.
        M.Method("CreateField", [](X& x, TDispatchArgs& A) {
            jet::FieldDef d;
            d.name = A.Get(0, String()).AsString();
            d.type = IntArg(A, 1, jet::dbText);
            d.size = IntArg(A, 2, 0);
            return MakeDefinitionField(x.State, d, 0, x.Table);
        });
        // Opens a snapshot of the whole table for every read and drops it at the end of the
        // statement. Callers that need the count repeatedly do better to keep it than to read this
        // in a loop.
        M.Property("RecordCount", [](X& x) {
            return static_cast<int>(jet::Recordset::Open(x.Db, x.Table, jet::dbOpenSnapshot, 0, jet::dbOptimistic)->RecordCount());
        });
        M.Property("DateCreated", [](X& x) { return VarFromDateTime(x.Def().dateCreated); });
        M.Property("LastUpdated", [](X& x) { return VarFromDateTime(x.Def().lastUpdated); });
        // Depends on how the database was opened, not on anything in the table itself.
        M.Property("Updatable", [](X& x) { return !x.Db->ReadOnly(); });
        M.Property("Connect", [](X&) { return String(); });
        M.Property("SourceTableName", [](X&) { return String(); });
        M.Property("ValidationRule", [](X&) { return String(); });
        M.Property("ValidationText", [](X&) { return String(); });
        // Takes a type and options, and the type defaults to table. Locking is fixed at
        // dbOptimistic, so a third argument has no effect here, unlike in the OpenRecordset of
        // queries and of the database.
        M.Method("OpenRecordset", [](X& x, TDispatchArgs& A) {
            return MakeRecordset(x.State, jet::Recordset::Open(x.Db, x.Table, IntArg(A, 0, jet::dbOpenTable),
                                                               IntArg(A, 1, 0), jet::dbOptimistic));
        });
        M.Method("RefreshLink", [](X& x) { x.NotSupported(); });
        M.Property("Properties", [](X& x) {
            return MakeProperties(x.State, {{"Name", String(x.Def().name), jet::dbText},
                                            {"Attributes", static_cast<int>(x.Def().attributes), jet::dbLong},
                                            {"DateCreated", VarFromDateTime(x.Def().dateCreated), jet::dbDate},
                                            {"LastUpdated", VarFromDateTime(x.Def().lastUpdated), jet::dbDate}});
        });
    }
    DbPtr Db;
    String Table;
};

class TTableDefs : public TDaoClass<TTableDefs> {
public:
    TTableDefs(StatePtr S, DbPtr D) : TAutoClass(std::move(S), "DAO.TableDefs"), Db(std::move(D)) {}
    static void DefineMembers(TDispatchMembers<TTableDefs> M)
    {
        M.Property("Count", [](TTableDefs& x) { return static_cast<short>(x.Db->Tables().size()); });
        // A key given as a number is turned into a name here, and the new object keeps that name.
        // Later changes in catalog order therefore do not make it point to another table.
        M.Method("Item", [](TTableDefs& x, TDispatchArgs& A) -> Variant {
            const std::vector<String> names = TableNames(*x.Db);
            const int k = ItemIndex(x, A[0], names);
            return Variant(std::make_shared<TTableDefObject>(x.State, x.Db, names[static_cast<size_t>(k)]));
        });
        M.Method("Refresh", [](TTableDefs& x) { x.Db->RefreshCatalog(); });
        // The program never makes or drops tables: the template holds them all.
        M.Method("Append", [](TTableDefs& x, TDispatchArgs&) { x.NotSupported(); });
        M.Method("Delete", [](TTableDefs& x, TDispatchArgs&) { x.NotSupported(); });
    }
    DbPtr Db;
};

// ---- query definitions ------------------------------------------------------------------

int QueryType(const String& sql)
{
    // Text that does not look like SQL is reported as a select, as is any statement that starts
    // with none of the three words tested below.
    if (!jet::LooksLikeSql(sql)) return jet::dbQSelect;
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    // Six characters are enough because delete, update and insert all have six letters. For two
    // blanks followed by DELETE FROM T, i is 2 and w becomes delete, which gives dbQDelete. For
    // blank text i stops at the size, where substr yields an empty string rather than throwing.
    const String w = jet::LowerAscii(sql.substr(i, 6));
    if (w == "delete") return jet::dbQDelete;
    if (w == "update") return jet::dbQUpdate;
    if (w == "insert") return jet::dbQAppend;
    return jet::dbQSelect;
}

// Covers both saved and temporary queries. When the name is in the catalog, the SQL is read from
// there, so a change made through another object is seen; otherwise the object runs from its own
// Text. Which case applies is decided anew at each call, so a saved query that is deleted falls
// back to Text.
class TQueryDefObject : public TDaoClass<TQueryDefObject> {
public:
    TQueryDefObject(StatePtr S, DbPtr D, String N, String Sql)
        : TAutoClass(std::move(S), "DAO.QueryDef"), Db(std::move(D)), Name(std::move(N)), Text(std::move(Sql)) {}
    static void DefineMembers(TDispatchMembers<TQueryDefObject> M)
    {
        using Q = TQueryDefObject;
        M.Property("Name", [](Q& q) { return q.Name; });
        M.Property("SQL", [](Q& q) { return q.Stored() ? String(q.Db->FindQuery(q.Name)->sql) : q.Text; },
                   [](Q& q, const Variant& V) {
                       // Text is updated in both cases and the catalog just for a saved query. For
                       // a query not in the catalog the new SQL lives in this object alone.
                       q.Text = V.AsString();
                       if (q.Stored()) q.Db->SetQuerySql(q.Name, q.Text);
                   });
        M.Property("Type", [](Q& q) { return static_cast<short>(QueryType(q.Stored() ? q.Db->FindQuery(q.Name)->sql : q.Text)); });
        M.Property("Parameters", [](Q& q) { return MakeEmptyCollection(q.State, "DAO.Parameters"); });
        M.Property("MaxRecords", [](Q& q) { return q.MaxRecords; }, [](Q& q, const Variant& V) { q.MaxRecords = V.AsInteger(); });
        M.Property("ODBCTimeout", [](Q& q) { return q.Timeout; }, [](Q& q, const Variant& V) { q.Timeout = V.AsInteger(); });
        // A query that is not in the catalog has no dates, so 0 is converted in their place, here
        // and in LastUpdated.
        M.Property("DateCreated", [](Q& q) { return VarFromDateTime(q.Stored() ? q.Db->FindQuery(q.Name)->dateCreated : 0); });
        M.Property("LastUpdated", [](Q& q) { return VarFromDateTime(q.Stored() ? q.Db->FindQuery(q.Name)->lastUpdated : 0); });
        M.Property("Updatable", [](Q& q) { return !q.Db->ReadOnly(); });
        M.Property("RecordsAffected", [](Q& q) { return static_cast<int>(q.Affected); });
        M.Method("OpenRecordset", [](Q& q, TDispatchArgs& A) {
            // The SQL is copied into a local before the recordset opens, so the call does not hold
            // a reference into the catalog while the engine works.
            const String sql = q.Stored() ? q.Db->FindQuery(q.Name)->sql : q.Text;
            return MakeRecordset(q.State, jet::Recordset::Open(q.Db, sql, IntArg(A, 0, jet::dbOpenDynaset), IntArg(A, 1, 0),
                                                               IntArg(A, 2, jet::dbOptimistic)));
        });
        M.Method("Execute", [](Q& q, TDispatchArgs& A) {
            const String sql = q.Stored() ? q.Db->FindQuery(q.Name)->sql : q.Text;
            // The count is assigned after Execute returns; if the statement throws,
            // RecordsAffected keeps the value of the previous run. It belongs to this object,
            // separate from the count the database reports.
            q.Affected = q.Db->Execute(sql, IntArg(A, 0, 0));
        });
        M.Method("Close", [](Q&) {});
        M.Property("Properties", [](Q& q) {
            return MakeProperties(q.State, {{"Name", q.Name, jet::dbText}, {"SQL", q.Text, jet::dbMemo}});
        });
    }
    // Members call FindQuery(...)-> without a null check, and they may do so only after this has
    // returned true. An empty name marks a temporary query and is never looked up.
    bool Stored() const { return !Name.empty() && Db->FindQuery(Name) != nullptr; }

    DbPtr Db;
    String Name;
    // The SQL given at construction or last set through this object; it is what runs when the
    // query is not in the catalog.
    String Text;
    int MaxRecords = 0;
    int Timeout = 60;
    int64_t Affected = 0;
};

class TQueryDefs : public TDaoClass<TQueryDefs> {
public:
    TQueryDefs(StatePtr S, DbPtr D) : TAutoClass(std::move(S), "DAO.QueryDefs"), Db(std::move(D)) {}
    static void DefineMembers(TDispatchMembers<TQueryDefs> M)
    {
        M.Property("Count", [](TQueryDefs& x) { return static_cast<short>(x.Db->Queries().size()); });
        // The object receives the name and SQL of the entry found. The name is the link back to
        // the catalog, the SQL merely the fallback for when that entry no longer exists.
        M.Method("Item", [](TQueryDefs& x, TDispatchArgs& A) -> Variant {
            std::vector<String> names;
            for (const auto& q : x.Db->Queries()) names.push_back(q.name);
            const auto& q = x.Db->Queries()[static_cast<size_t>(ItemIndex(x, A[0], names))];
            return Variant(std::make_shared<TQueryDefObject>(x.State, x.Db, q.name, q.sql));
        });
        M.Method("Refresh", [](TQueryDefs& x) { x.Db->RefreshCatalog(); });
        M.Method("Append", [](TQueryDefs& x, TDispatchArgs& A) {
            auto* q = dynamic_cast<TQueryDefObject*>(A[0].AsDispatch().get());
            // A query without a name could not be found again in the catalog. The null test has to
            // come first, as the second half dereferences q.
            if (!q || q->Name.empty()) x.Fail(jet::errInvalidArgument);
            // No flag needs setting on q afterwards, because Stored looks in the catalog by name
            // each time.
            x.Db->CreateQuery(q->Name, q->Text);
        });
        M.Method("Delete", [](TQueryDefs& x, TDispatchArgs& A) { x.Db->DeleteQuery(A[0].AsString()); });
    }
    DbPtr Db;
};

// ---- the database -------------------------------------------------------------------------

class TDatabaseObject : public TDaoClass<TDatabaseObject> {
public:
    // The engine database is shared with the collections, definitions and recordsets created from
    // here, so it lives as long as any holder of that pointer does.
    TDatabaseObject(StatePtr S, DbPtr D) : TAutoClass(std::move(S), "DAO.Database"), Db(std::move(D)) {}
    static void DefineMembers(TDispatchMembers<TDatabaseObject> M)
    {
        using D = TDatabaseObject;
        M.Property("Name", [](D& d) { return String(d.Db->Name()); });
        M.Property("Connect", [](D& d) { return String(d.Db->Connect()); });
        M.Property("Version", [](D& d) { return String(d.Db->Version()); });
        M.Property("CollatingOrder", [](D& d) { d.Open(); return d.Db->CollatingOrder(); });
        // Kept in the engine database rather than in this wrapper, so all wrappers around the same
        // database see one value. Reading narrows it to a short, which limits the range that comes
        // back intact.
        M.Property("QueryTimeout", [](D& d) { return static_cast<short>(d.Db->QueryTimeout); },
                   [](D& d, const Variant& V) { d.Db->QueryTimeout = V.AsInteger(); });
        M.Property("Updatable", [](D& d) { return !d.Db->ReadOnly(); });
        M.Property("Transactions", [](D&) { return true; });
        M.Property("RecordsAffected", [](D& d) { return static_cast<int>(d.Db->RecordsAffected()); });
        // Closes the shared engine database, not just this wrapper. Members that begin with Open()
        // then fail with errObjectClosed, also through other wrappers of the same database.
        M.Method("Close", [](D& d) { d.Db->Close(); });
        M.Method("Execute", [](D& d, TDispatchArgs& A) { d.Open(); d.Db->Execute(A[0].AsString(), IntArg(A, 1, 0)); });
        M.Method("OpenRecordset", [](D& d, TDispatchArgs& A) {
            d.Open();
            const String source = A[0].AsString();
            // A table's name opens a table-type recordset unless a type is given.
            const int def = !jet::LooksLikeSql(source) && d.Db->FindTable(source) ? jet::dbOpenTable : jet::dbOpenDynaset;
            // An explicit type in argument 1 overrides def. With the name of an existing table and
            // no type, def is dbOpenTable; with a SELECT statement or the name of a stored query
            // it is dbOpenDynaset.
            return MakeRecordset(d.State, jet::Recordset::Open(d.Db, source, IntArg(A, 1, def), IntArg(A, 2, 0),
                                                               IntArg(A, 3, jet::dbOptimistic)));
        });
        // Each read makes a new collection object. That costs little, since it holds no items and
        // goes to the catalog when asked.
        M.Property("TableDefs", [](D& d) { d.Open(); return std::make_shared<TTableDefs>(d.State, d.Db); });
        M.Property("QueryDefs", [](D& d) { d.Open(); return std::make_shared<TQueryDefs>(d.State, d.Db); });
        M.Property("Containers", [](D& d) { return MakeEmptyCollection(d.State, "DAO.Containers"); });
        M.Property("Relations", [](D& d) { return MakeEmptyCollection(d.State, "DAO.Relations"); });
        M.Property("Recordsets", [](D& d) { return std::make_shared<TRecordsets>(d.State, d.Db); });
        // Both arguments are optional. With a name, the query is saved at once and the returned
        // object finds itself in the catalog. Without one, nothing is saved and the object runs
        // the SQL it carries; its Name has no setter, so it remains temporary.
        M.Method("CreateQueryDef", [](D& d, TDispatchArgs& A) {
            d.Open();
            const String name = A.Has(0) ? VarToStr(A[0]) : String();
            const String sql = A.Has(1) ? VarToStr(A[1]) : String();
            if (!name.empty()) d.Db->CreateQuery(name, sql);
            return std::make_shared<TQueryDefObject>(d.State, d.Db, name, sql);
        });
        M.Method("CreateTableDef", [](D& d, TDispatchArgs&) { d.NotSupported(); });
        M.Method("CreateRelation", [](D& d, TDispatchArgs&) { d.NotSupported(); });
        M.Method("NewPassword", [](D& d, TDispatchArgs&) { d.NotSupported(); });
        M.Property("Properties", [](D& d) {
            return MakeProperties(d.State, {{"Name", String(d.Db->Name()), jet::dbText},
                                            {"Connect", String(d.Db->Connect()), jet::dbText},
                                            {"Transactions", true, jet::dbBoolean},
                                            {"Updatable", !d.Db->ReadOnly(), jet::dbBoolean},
                                            {"CollatingOrder", d.Db->CollatingOrder(), jet::dbLong},
                                            {"QueryTimeout", static_cast<short>(d.Db->QueryTimeout), jet::dbInteger},
                                            {"Version", String(d.Db->Version()), jet::dbText},
                                            {"RecordsAffected", static_cast<int>(d.Db->RecordsAffected()), jet::dbLong}});
        });
    }

    // Used in DefineMembers above its declaration, which works because member function bodies are
    // compiled with the whole class in view.
    class TRecordsets : public TDaoClass<TRecordsets> {
    public:
        TRecordsets(StatePtr S, DbPtr D) : TAutoClass(std::move(S), "DAO.Recordsets"), Db(std::move(D)) {}
        static void DefineMembers(TDispatchMembers<TRecordsets> M)
        {
            M.Property("Count", [](TRecordsets& x) { return static_cast<short>(x.Db->OpenRecordsets().size()); });
            M.Method("Item", [](TRecordsets& x, TDispatchArgs& A) -> Variant {
                // Takes a position only, with no lookup by name as in the other collections. The
                // bounds are checked here for that reason: with two recordsets open, 0 and 1 are
                // accepted, while -1 and 2 give errItemNotFound.
                const int i = A[0].AsInteger();
                const auto& list = x.Db->OpenRecordsets();
                if (i < 0 || i >= static_cast<int>(list.size())) x.Fail(jet::errItemNotFound);
                // shared_from_this joins the existing ownership of the open recordset instead of
                // starting a second one, which would destroy it twice. It requires that the
                // recordset is already held by a shared_ptr.
                return MakeRecordset(x.State, list[static_cast<size_t>(i)]->shared_from_this());
            });
            M.Method("Refresh", [](TRecordsets&) {});
        }
        DbPtr Db;
    };

    // Guard for members that need a live database; it has to run before they touch the catalog or
    // the engine.
    void Open() const { if (!Db->IsOpen()) Fail(jet::errObjectClosed); }
    DbPtr Db;
};

}  // namespace

// The way for other code to obtain a database object, as the classes above are local to this unit.
// The caller gets just the dispatch interface and reaches the rest through its members.
std::shared_ptr<IDispatchObject> MakeDatabase(const StatePtr& S, std::shared_ptr<jet::Database> Db)
{
    return std::make_shared<TDatabaseObject>(S, std::move(Db));
}

}  // namespace daoauto

// The engine object, its workspaces and its Errors collection, and the
// registration of the engine's class names.

#include "platform/daoengine/DaoEngine.h"

#include "platform/daoengine/DaoObjects.h"
#include "platform/rtl/SysUtils.h"

namespace daoauto {

namespace {

using DbPtr = std::shared_ptr<jet::Database>;

// ---- errors ---------------------------------------------------------------------------------

class TErrorObject : public TDaoClass<TErrorObject> {
public:
    // R is taken by value, so the object keeps its own record and answers the same after the log
    // it came from has changed.
    TErrorObject(StatePtr S, jet::ErrorRecord R) : TAutoClass(std::move(S), "DAO.Error"), Rec(std::move(R)) {}
    static void DefineMembers(TDispatchMembers<TErrorObject> M)
    {
        M.Property("Number", [](TErrorObject& e) { return e.Rec.Number; });
        M.Property("Source", [](TErrorObject& e) { return String(e.Rec.Source); });
        M.Property("Description", [](TErrorObject& e) { return String(e.Rec.Description); });
        M.Property("HelpFile", [](TErrorObject& e) { return String(e.Rec.HelpFile); });
        M.Property("HelpContext", [](TErrorObject& e) { return e.Rec.HelpContext; });
    }
    jet::ErrorRecord Rec;
};

// Holds no list of its own: Count and Item read the log in the shared State at each call, so two
// Errors objects of one engine always agree.
class TErrors : public TDaoClass<TErrors> {
public:
    explicit TErrors(StatePtr S) : TAutoClass(std::move(S), "DAO.Errors") {}
    static void DefineMembers(TDispatchMembers<TErrors> M)
    {
        M.Property("Count", [](TErrors& e) { return static_cast<short>(e.State->Log.Errors().size()); });
        // Takes a position only, counted from 0; there is no lookup by name. With two errors
        // logged, 0 and 1 answer and 2 raises errItemNotFound. The check must stay ahead of the
        // cast to size_t, which would turn -1 into a huge index.
        M.Method("Item", [](TErrors& e, TDispatchArgs& A) -> Variant {
            const auto& list = e.State->Log.Errors();
            const int i = A[0].AsInteger();
            if (i < 0 || i >= static_cast<int>(list.size())) e.Fail(jet::errItemNotFound);
            return Variant(std::make_shared<TErrorObject>(e.State, list[static_cast<size_t>(i)]));
        });
        // Nothing to do, since no copy of the log is kept that could need reloading.
        M.Method("Refresh", [](TErrors&) {});
    }
};

// ---- workspaces -------------------------------------------------------------------------------

class TWorkspaceObject : public TDaoClass<TWorkspaceObject> {
public:
    TWorkspaceObject(StatePtr S, String N, String U, int T)
        : TAutoClass(std::move(S), "DAO.Workspace"), Name(std::move(N)), UserName(std::move(U)), Type(T) {}

    static void DefineMembers(TDispatchMembers<TWorkspaceObject> M)
    {
        using W = TWorkspaceObject;
        M.Property("Name", [](W& w) { return w.Name; }, [](W& w, const Variant& V) { w.Name = V.AsString(); });
        M.Property("UserName", [](W& w) { return w.UserName; });
        M.Property("Type", [](W& w) { return w.Type; });
        M.Property("DefaultCursorDriver", [](W& w) { return w.CursorDriver; },
                   [](W& w, const Variant& V) { w.CursorDriver = V.AsInteger(); });
        // Reads as 0 whatever was set; a write is accepted and dropped, so callers that set it
        // carry on.
        M.Property("IsolateODBCTrans", [](W&) { return static_cast<short>(0); }, [](W&, const Variant&) {});
        M.Property("LoginTimeout", [](W& w) { return w.LoginTimeout; }, [](W& w, const Variant& V) { w.LoginTimeout = V.AsInteger(); });
        M.Method("OpenDatabase", [](W& w, TDispatchArgs& A) { return w.OpenDatabase(A); });
        // ODBCDirect connections are not part of this engine.
        M.Method("OpenConnection", [](W& w, TDispatchArgs&) { w.NotSupported(); });
        M.Method("CreateDatabase", [](W& w, TDispatchArgs&) { w.NotSupported(); });
        M.Method("BeginTrans", [](W& w) { w.BeginTrans(); });
        M.Method("CommitTrans", [](W& w, TDispatchArgs&) { w.CommitTrans(); });
        M.Method("Rollback", [](W& w) { w.Rollback(); });
        M.Method("Close", [](W& w) { w.Close(); });
        // Each read makes a new collection holding only a weak reference, so a kept Databases
        // object does not keep its workspace alive.
        M.Property("Databases", [](W& w) { return std::make_shared<TDatabases>(w.State, w.weak_from_this()); });
        M.Property("Users", [](W& w) { return MakeEmptyCollection(w.State, "DAO.Users"); });
        M.Property("Groups", [](W& w) { return MakeEmptyCollection(w.State, "DAO.Groups"); });
        // The list is filled with the values of this moment; a Name set later shows only in a list
        // asked for after that.
        M.Property("Properties", [](W& w) {
            return MakeProperties(w.State, {{"Name", w.Name, jet::dbText}, {"UserName", w.UserName, jet::dbText},
                                            {"Type", w.Type, jet::dbLong}});
        });
    }

    // Arguments are the name, the exclusive option, read-only and the connect string; all but the
    // name may be left out. The database is listed in Open only after it has opened and caught up
    // with the running transactions, so a failure on the way leaves the workspace's list
    // unchanged.
    Variant OpenDatabase(TDispatchArgs& A)
    {
        const String name = A[0].AsString();
        bool exclusive = false;
        if (A.Has(1)) {
            const Variant& o = A[1];
            // The option may be a Boolean or a number, where anything but 0 means exclusive. Null
            // and Empty are sorted out before AsInteger and mean shared.
            exclusive = VarType(o) == varBoolean ? o.AsBoolean() : (!VarIsNull(o) && !VarIsEmpty(o) && o.AsInteger() != 0);
        }
        const bool readOnly = A.Has(2) && A[2].AsBoolean();
        const String connect = A.Has(3) ? VarToStr(A[3]) : String();
        DbPtr db = jet::Database::Open(name, exclusive, readOnly, connect, &State->Log);
        // A database opened inside a transaction joins it at the same depth.
        for (int k = 0; k < Depth; ++k) db->BeginTrans();
        // This very object is stored as well as returned, so Databases.Item later hands out the
        // one the caller already has, not a second wrapper.
        std::shared_ptr<IDispatchObject> obj = MakeDatabase(State, db);
        Open.push_back({db, obj});
        return Variant(obj);
    }

    // Drops the databases that were closed on their own and returns the rest. With A closed and B
    // open, A is erased from Open and {B} comes back. The result is a separate vector of shared
    // pointers, so callers can loop over it whatever happens to Open meanwhile.
    std::vector<DbPtr> Live()
    {
        std::vector<DbPtr> out;
        for (auto it = Open.begin(); it != Open.end();) {
            if (!it->first->IsOpen()) { it = Open.erase(it); continue; }
            out.push_back(it->first);
            ++it;
        }
        return out;
    }

    // Depth counts even while no database is open: after two calls here, a database opened next
    // gets two BeginTrans calls in OpenDatabase and so stands level with the workspace.
    void BeginTrans()
    {
        for (const DbPtr& db : Live()) db->BeginTrans();
        ++Depth;
    }
    void CommitTrans()
    {
        if (Depth == 0) Fail(jet::errNotInTransaction);
        // A database can stand at depth 0 while the workspace does not; it is passed over, so that
        // it does not stop the commit of the others.
        for (const DbPtr& db : Live()) if (db->TransactionDepth() > 0) db->CommitTrans();
        --Depth;
    }
    // Undoes one level only, as CommitTrans commits one: from Depth 2 the workspace goes to 1 and
    // the outer transaction goes on.
    void Rollback()
    {
        if (Depth == 0) Fail(jet::errNotInTransaction);
        for (const DbPtr& db : Live()) if (db->TransactionDepth() > 0) db->Rollback();
        --Depth;
    }
    // Makes no commit or rollback call of its own; a transaction still running is left to each
    // database's Close. The workspace has no link to the engine's list, so it only sets Closed,
    // and the engine's Prune takes it out later.
    void Close()
    {
        for (const DbPtr& db : Live()) db->Close();
        Open.clear();
        Depth = 0;
        Closed = true;
    }

    class TDatabases : public TDaoClass<TDatabases> {
    public:
        TDatabases(StatePtr S, std::weak_ptr<IDispatchObject> W) : TAutoClass(std::move(S), "DAO.Databases"), Ws(std::move(W)) {}
        static void DefineMembers(TDispatchMembers<TDatabases> M)
        {
            M.Property("Count", [](TDatabases& d) { return static_cast<short>(d.Owner().Live().size()); });
            M.Method("Item", [](TDatabases& d, TDispatchArgs& A) -> Variant {
                TWorkspaceObject& w = d.Owner();
                // Called for its pruning, not its result: names is built from Open right after,
                // and a position in one must be the same position in the other.
                w.Live();
                std::vector<String> names;
                for (const auto& e : w.Open) names.push_back(e.first->Name());
                return Variant(w.Open[static_cast<size_t>(ItemIndex(d, A[0], names))].second);
            });
            M.Method("Refresh", [](TDatabases&) {});
        }
        // Raises errObjectClosed once the workspace is gone. The static_cast holds because the
        // collection is only ever made with a TWorkspaceObject's own weak reference. The reference
        // returned does not keep the workspace alive.
        TWorkspaceObject& Owner() const
        {
            auto w = Ws.lock();
            if (!w) Fail(jet::errObjectClosed);
            return static_cast<TWorkspaceObject&>(*w);
        }
        std::weak_ptr<IDispatchObject> Ws;
    };

    String Name;
    String UserName;
    int Type;
    int CursorDriver = -1;
    int LoginTimeout = 20;
    // Number of nested transactions begun on the workspace and not yet ended; it must not go below
    // 0, which the checks in CommitTrans and Rollback see to.
    int Depth = 0;
    bool Closed = false;
    // Each database with its automation object, in the order opened, which is also the order of
    // Databases.Item. These shared pointers keep a database alive after the caller has dropped it.
    std::vector<std::pair<DbPtr, std::shared_ptr<IDispatchObject>>> Open;
};

// ---- the engine ---------------------------------------------------------------------------------

class TEngineObject : public TDaoClass<TEngineObject> {
public:
    // Makes no workspace yet; the first call that needs one does, so a DefaultUser set before then
    // still counts.
    explicit TEngineObject(StatePtr S) : TAutoClass(std::move(S), "DAO.DBEngine") {}

    static void DefineMembers(TDispatchMembers<TEngineObject> M)
    {
        using E = TEngineObject;
        M.Property("Version", [](E& e) { return e.State->Version; });
        M.Property("SystemDB", [](E& e) { return e.SystemDB; }, [](E& e, const Variant& V) { e.SystemDB = VarToStr(V); });
        M.Property("DefaultUser", [](E& e) { return e.DefaultUser; }, [](E& e, const Variant& V) { e.DefaultUser = VarToStr(V); });
        M.WriteOnlyProperty("DefaultPassword", [](E& e, const Variant& V) { e.DefaultPassword = VarToStr(V); });
        M.Property("DefaultType", [](E& e) { return e.DefaultType; }, [](E& e, const Variant& V) { e.DefaultType = V.AsInteger(); });
        M.Property("IniPath", [](E&) { return String(); }, [](E&, const Variant&) {});
        M.Property("LoginTimeout", [](E& e) { return static_cast<short>(e.LoginTimeout); },
                   [](E& e, const Variant& V) { e.LoginTimeout = V.AsInteger(); });
        // Arguments are name, user, password and type. The type is checked first and falls back to
        // DefaultType. The user is compared without case, so "admin" passes, but one left out
        // reads as empty and is refused.
        M.Method("CreateWorkspace", [](E& e, TDispatchArgs& A) {
            const int type = IntArg(A, 3, e.DefaultType);
            // ODBCDirect workspaces are not part of this engine.
            if (type != jet::dbUseJet) e.NotSupported();
            // An unsecured workgroup knows one account: Admin, without a password.
            if (!SameText(VarToStr(A.Get(1, String())), "Admin") || !VarToStr(A.Get(2, String())).empty())
                e.Fail(jet::errNotValidAccount);
            // Not entered in Workspaces: until the caller passes it to Append, only the caller's
            // reference keeps it alive.
            auto ws = std::make_shared<TWorkspaceObject>(e.State, A[0].AsString(), VarToStr(A.Get(1, String())), type);
            return ws;
        });
        M.Property("Workspaces", [](E& e) { return std::make_shared<TWorkspaces>(e.State, e.weak_from_this()); });
        // Given the shared state rather than the engine, so it goes on answering after the engine
        // object is gone.
        M.Property("Errors", [](E& e) { return std::make_shared<TErrors>(e.State); });
        M.Method("Idle", [](E&, const TDispatchArgs&) {});   // nothing is cached that could go stale
        M.Property("Properties", [](E& e) {
            return MakeProperties(e.State, {{"Version", e.State->Version, jet::dbText},
                                            {"DefaultType", e.DefaultType, jet::dbLong},
                                            {"LoginTimeout", static_cast<short>(e.LoginTimeout), jet::dbInteger}});
        });
        // This and the three transaction calls below act on the first workspace of the list, so
        // they share its databases and depth with whoever uses Workspaces.Item(0).
        M.Method("OpenDatabase", [](E& e, TDispatchArgs& A) { return e.DefaultWorkspace().OpenDatabase(A); });
        M.Method("BeginTrans", [](E& e) { e.DefaultWorkspace().BeginTrans(); });
        M.Method("CommitTrans", [](E& e, TDispatchArgs&) { e.DefaultWorkspace().CommitTrans(); });
        M.Method("Rollback", [](E& e) { e.DefaultWorkspace().Rollback(); });
        M.Method("CompactDatabase", [](E& e, TDispatchArgs&) { e.NotSupported(); });
        M.Method("RepairDatabase", [](E& e, TDispatchArgs&) { e.NotSupported(); });
        M.Method("CreateDatabase", [](E& e, TDispatchArgs&) { e.NotSupported(); });
        M.Method("RegisterDatabase", [](E& e, TDispatchArgs&) { e.NotSupported(); });
        M.Method("SetOption", [](E&, TDispatchArgs&) {});
    }

    // The default is whichever workspace stands first. If the list is {default, W1} and the
    // default is closed, Prune removes it and W1 takes its place; a new one is made, with the
    // current DefaultUser, only when none is left. Never returns a closed workspace.
    TWorkspaceObject& DefaultWorkspace()
    {
        Prune();
        if (Workspaces.empty())
            Workspaces.push_back(std::make_shared<TWorkspaceObject>(State, "#Default Workspace#", DefaultUser, jet::dbUseJet));
        return *Workspaces.front();
    }
    void Prune()
    {
        std::erase_if(Workspaces, [](const auto& w) { return w->Closed; });
    }

    class TWorkspaces : public TDaoClass<TWorkspaces> {
    public:
        TWorkspaces(StatePtr S, std::weak_ptr<IDispatchObject> E) : TAutoClass(std::move(S), "DAO.Workspaces"), Eng(std::move(E)) {}
        static void DefineMembers(TDispatchMembers<TWorkspaces> M)
        {
            // DefaultWorkspace is called for its effect: closed workspaces go and a default is
            // made if needed, so a fresh engine answers 1, not 0.
            M.Property("Count", [](TWorkspaces& w) { w.Owner().DefaultWorkspace(); return static_cast<short>(w.Owner().Workspaces.size()); });
            M.Method("Item", [](TWorkspaces& w, TDispatchArgs& A) -> Variant {
                TEngineObject& e = w.Owner();
                e.DefaultWorkspace();
                std::vector<String> names;
                for (const auto& ws : e.Workspaces) names.push_back(ws->Name);
                return Variant(e.Workspaces[static_cast<size_t>(ItemIndex(w, A[0], names))]);
            });
            // An object of another class comes out of the cast as null and raises
            // errInvalidArgument. A name already listed raises errObjectExists, so appending the
            // same workspace twice fails too.
            M.Method("Append", [](TWorkspaces& w, TDispatchArgs& A) {
                auto obj = std::dynamic_pointer_cast<TWorkspaceObject>(A[0].AsDispatch());
                if (!obj) w.Fail(jet::errInvalidArgument);
                TEngineObject& e = w.Owner();
                // Must come before the push: on a fresh engine the appended workspace would
                // otherwise land in first place and become the default.
                e.DefaultWorkspace();
                for (const auto& ws : e.Workspaces)
                    if (jet::SameName(ws->Name, obj->Name)) w.Fail(jet::errObjectExists, {obj->Name});
                e.Workspaces.push_back(obj);
            });
            // Only takes the workspace off the list, without calling its Close; a caller still
            // holding it can go on using it. A name that matches nothing is no error.
            M.Method("Delete", [](TWorkspaces& w, TDispatchArgs& A) {
                std::erase_if(w.Owner().Workspaces, [&](const auto& ws) { return jet::SameName(ws->Name, A[0].AsString()); });
            });
            M.Method("Refresh", [](TWorkspaces& w) { w.Owner().Prune(); });
        }
        TEngineObject& Owner() const
        {
            auto e = Eng.lock();
            if (!e) Fail(jet::errObjectClosed);
            return static_cast<TEngineObject&>(*e);
        }
        std::weak_ptr<IDispatchObject> Eng;
    };

    String SystemDB;
    String DefaultUser = "admin";
    String DefaultPassword;
    int DefaultType = jet::dbUseJet;
    int LoginTimeout = 20;
    // Order matters, as the first entry serves as the default. The engine owns its workspaces,
    // while the collection objects refer back to it weakly, so no ownership cycle arises.
    std::vector<std::shared_ptr<TWorkspaceObject>> Workspaces;
};

struct ProgIdVersion { const char* progId; const char* version; };
// Registration and removal both walk this table, so a name added here is covered by both.
const ProgIdVersion kProgIds[] = {
    {"DAO.DBEngine.35", "3.5"}, {"DAO.DBEngine.36", "3.6"}, {"DAO.DBEngine.120", "12.0"},
    {"DAO.PrivateDBEngine.35", "3.5"}, {"DAO.PrivateDBEngine.36", "3.6"}, {"DAO.PrivateDBEngine.120", "12.0"},
};

}  // namespace

}  // namespace daoauto

// Each engine gets a state of its own, so errors logged by one do not show in the Errors of
// another.
std::shared_ptr<IDispatchObject> NewDaoEngine(const String& Version)
{
    auto state = std::make_shared<daoauto::EngineState>();
    state->Version = Version;
    return std::make_shared<daoauto::TEngineObject>(state);
}

void RegisterDaoEngine()
{
    for (const auto& p : daoauto::kProgIds) {
        const String version = p.version;
        // Registers a maker, not an engine: creating "DAO.DBEngine.36" runs it and yields a new
        // engine reporting "3.6". The maker holds its own copy of the version text.
        RegisterOleClass(p.progId, [version] { return NewDaoEngine(version); });
    }
}

void UnregisterDaoEngine()
{
    for (const auto& p : daoauto::kProgIds) UnregisterOleClass(p.progId);
}

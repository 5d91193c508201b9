// The database component: engine probing, refusals while connected,
// connecting, and transactions that put open tables back where they stood.

#include <functional>
#include <new>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Strings.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/classes/Registry.h"

using namespace daotest;

namespace {

// These tests drive one database component through its life: building it against a registered
// engine, setting properties, connecting, nesting transactions and reading back what a rollback
// restored. In the fixture tests db already exists but is not connected; a test calls Connect()
// for an open file, or sets path and password itself when the opening is what it checks. The two
// tests on a missing engine stay outside the fixture because there the constructor is the call
// that fails, so they must arrange the registry first.
class DaoDatabaseTest : public DaoFixture {};

}  // namespace

TEST(DaoDatabaseEngine, WithoutTheClassKeyThereIsNoEngine)
{
    // Declared before hive and therefore destroyed after it, so the folder outlives the scope that
    // points the registry at it.
    testsupport::TempDir dir;
    testsupport::EnvScope hive("LORVANE_REGISTRY_DIR", dir.File("registry"));
    RegisterDaoEngine();
    // The engine is registered here but the fresh registry folder holds no class key. The second
    // half turns this round, with the key present and the engine gone, and must give the same
    // message.
    EXPECT_EQ(WhatThrew([] { TDaoDatabase db(nullptr); }), DbError("Cannot find DAO on your system!"));
    UnregisterDaoEngine();
    // The key alone is not enough either: the engine must be creatable.
    RegisterEngineClassKey("DAO.DBEngine.36");
    EXPECT_EQ(WhatThrew([] { TDaoDatabase db(nullptr); }), DbError("Cannot find DAO on your system!"));
}

// An engine that cannot be made is not there; running out of memory while
// making it says nothing about the engine and reaches the caller as it is.
TEST(DaoDatabaseEngine, OnlyTheEnginesOwnFailuresMeanNoEngine)
{
    testsupport::TempDir dir;
    testsupport::EnvScope hive("LORVANE_REGISTRY_DIR", dir.File("registry"));
    RegisterEngineClassKey("DAO.DBEngine.36");
    struct Case {
        const char* Name;
        std::function<void()> Raise;
        Thrown Expected;
    };
    // Expected holds both the type and the text of the exception. An OLE failure is turned into
    // the component's own database error, while bad_alloc has to arrive with its type and text
    // unchanged.
    const Case cases[] = {
        {"class not registered", [] { throw EOleSysError("Class not registered"); },
         DbError("Cannot find DAO on your system!")},
        {"out of memory", [] { throw std::bad_alloc(); }, Threw<std::bad_alloc>("std::bad_alloc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases throw inside Raise, so the return is not reached; it only gives the factory a
        // valid result. The lambda holds c by reference, which is why the class is unregistered
        // before the pass ends.
        RegisterOleClass("DAO.DBEngine.36", [&]() -> std::shared_ptr<IDispatchObject> {
            c.Raise();
            return NewDaoEngine("3.6");
        });
        EXPECT_EQ(c.Expected, WhatThrew([] { TDaoDatabase db(nullptr); }));
        UnregisterOleClass("DAO.DBEngine.36");
    }
}

TEST_F(DaoDatabaseTest, DefaultsAfterConstruction)
{
    EXPECT_EQ("3.6", db->GetVersion());
    EXPECT_EQ("3.6", db->GetVersionDetails());
    EXPECT_EQ("(In Access'2000 mode)", db->GetVersionInfo());
    EXPECT_EQ("Access", db->GetDatabaseType());
    EXPECT_EQ("Admin", db->GetUserName());
    EXPECT_EQ("DaoWorkspace", db->GetWorkspace());
    EXPECT_EQ(2, db->GetEngineType());
    EXPECT_EQ(60, db->QueryTimeout);
    EXPECT_TRUE(db->GetTrackTransactions());
    EXPECT_TRUE(db->SmartOpen);
    EXPECT_FALSE(db->GetConnected());
    EXPECT_EQ("Access", db->DatabaseTypes()->Get(0));
    EXPECT_EQ("ODBC", db->DatabaseTypes()->Get(1));
    EXPECT_EQ(1, db->DaoVersions()->GetCount());
}

// The class keys for 3.5 and 12.0 are added before the versions are set.
TEST_F(DaoDatabaseTest, VersionKeepsOneDigitAfterThePoint)
{
    RegisterEngineClassKey("DAO.DBEngine.35");
    RegisterEngineClassKey("DAO.DBEngine.120");
    // "3.51" is cut to "3.5", while "12.0" shows that the digits before the point are not limited
    // to one. Ending on "3.6" moves away from 12.0 again, so a setter that did nothing would be
    // noticed.
    const std::pair<const char*, const char*> cases[] = {{"3.51", "3.5"}, {"12.0", "12.0"}, {"3.6", "3.6"}};
    for (const auto& [in, out] : cases) {
        db->SetVersion(in);
        EXPECT_EQ(out, db->GetVersion()) << in;
        EXPECT_EQ(out, db->GetVersionDetails()) << in;
    }
}

TEST_F(DaoDatabaseTest, SettersAreRefusedWhileConnected)
{
    Connect();
    struct Case {
        std::function<void()> Set;
        const char* Message;
    };
    // The texts are compared whole, so any change to the component's wording has to be repeated
    // here. The prefixes are not uniform: two entries share F_Set_EngineType and the last has
    // none.
    const Case cases[] = {
        {[&] { db->SetDatabase("x.mdb"); }, "TDaoDatabase.F_Set_Database: Cannot set Database while Database is connected!"},
        {[&] { db->SetDatabaseParameters("x"); }, "TDaoDatabase.F_Set_DatabaseParameters: Cannot set DatabaseParameters while Database is connected!"},
        {[&] { db->SetSystemDatabase("x"); }, "TDaoDatabase.F_Set_SystemDatabase: Cannot set SystemDatabase while Database is connected!"},
        {[&] { db->SetVersion("3.5"); }, "TDaoDatabase.F_Set_DaoVersion: Cannot set Dao Version while Database is connected!"},
        {[&] { db->SetWorkspace("W"); }, "TDaoDatabase.F_Set_Workspace: Cannot set Workspace while Database is connected!"},
        {[&] { db->SetDatabaseType("ODBC"); }, "TDaoDatabase.F_Set_DatabaseType: Cannot set Database Type while Database is connected!"},
        {[&] { db->SetEngineType(1); }, "TDaoDatabase.F_Set_EngineType: Cannot set EngineType Type while Database is connected!"},
        {[&] { db->SetPrivateEngine(true); }, "TDaoDatabase.F_Set_EngineType: Cannot set PrivateEngine Type while Database is connected!"},
        {[&] { db->SetReadOnly(true); }, "TDaoDatabase.F_Set_ReadOnly: Cannot change mode while Database is connected!"},
        {[&] { db->SetExclusive(true); }, "TDaoDatabase.F_Set_Exclusive: Cannot change Exclusive mode while Database is connected!"},
        {[&] { db->SetLoginPrompt(true); }, "TDaoDatabase.F_Set_LoginPrompt: Cannot change LoginPrompt while Database is connected!"},
        {[&] { db->SetUserName("u"); }, "TDaoDatabase.F_Set_UserName: Cannot change User Name while Database is connected!"},
        {[&] { db->SetPassword("p"); }, "TDaoDatabase.F_Set_Password: Cannot change Password while Database is connected!"},
        {[&] { db->SetDatabasePassword("p"); }, "TDaoDatabase.F_Set_DatabasePassword: Cannot change Database Password while Database is connected!"},
        {[&] { db->SetTrackTransactions(false); }, "Cannot set TrackTransactions property when Database is connected!"},
    };
    for (const Case& c : cases) {
        try {
            c.Set();
            // This failure does not end the test, so the remaining setters are still tried on the
            // same connection.
            ADD_FAILURE() << "accepted: " << c.Message;
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(c.Message, E.Message);
        }
    }
    // Nothing changed.
    EXPECT_EQ(path, db->GetDatabase());
    EXPECT_EQ("Access", db->GetDatabaseType());
    EXPECT_EQ("Admin", db->GetUserName());
    EXPECT_EQ(kPassword, db->GetDatabasePassword());
    EXPECT_TRUE(db->GetTrackTransactions());
    EXPECT_TRUE(db->GetConnected());
}

TEST_F(DaoDatabaseTest, ConnectingAndItsRefusals)
{
    EXPECT_EQ(WhatThrew([&] { db->Connect(); }),
              DbError("TDaoDatabase.F_Set_Active: Database property is not defined!"));
    db->SetDatabase(path);
    // The type is emptied after the database is set, and that empties the database too. Without
    // setting path again below, the next Connect() would complain about the database and not about
    // the type.
    db->SetDatabaseType("");
    EXPECT_EQ("", db->GetDatabase());   // the type's setter empties the database
    db->SetDatabase(path);
    EXPECT_EQ(WhatThrew([&] { db->Connect(); }),
              DbError("TDaoDatabase.F_Set_Active: DatabaseType property is not defined!"));
    // Changing the type empties the database once more, so the path has to follow the type and not
    // precede it.
    db->SetDatabaseType("Access");
    db->SetDatabase(path);
    // A wrong password is the engine's own error, and nothing is connected.
    db->SetDatabasePassword("wrong");
    EXPECT_EQ(WhatThrew([&] { db->Connect(); }), EngineError("Not a valid password."));
    EXPECT_FALSE(db->GetConnected());
    // The handlers are attached only after the refused attempts, so the counts cover the
    // successful Connect() and the repeated one, which must not fire them again.
    int before = 0, after = 0;
    db->OnBeforeConnect = [&](TDaoDatabase*) { ++before; };
    db->OnAfterConnect = [&](TDaoDatabase*) { ++after; };
    db->SetDatabasePassword(kPassword);
    db->Connect();
    db->Connect();   // a second time does nothing
    EXPECT_EQ(1, before);
    EXPECT_EQ(1, after);
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ("4.0", db->GetDatabaseVersionInfo());
    EXPECT_EQ("Simplified Chinese", db->GetDatabaseLanguage());
    EXPECT_GE(db->TableNames()->IndexOf("Kinds"), 0);
    db->Disconnect();
    db->Disconnect();
    EXPECT_FALSE(db->GetConnected());
    // Table names and language were read from the open file, so they must not linger once it is
    // closed.
    EXPECT_EQ(0, db->TableNames()->GetCount());
    EXPECT_EQ("", db->GetDatabaseLanguage());
}

TEST_F(DaoDatabaseTest, SmartOpenNeverOpensAnotherFileInPlaceOfAMissingProject)
{
    // The program folder holds a database of the same name...
    testsupport::TempDir programDir;
    // The program folder is shared beyond this test, so the old value is kept and put back at the
    // end. The checks use EXPECT and not ASSERT because a failed ASSERT would return before that
    // line.
    String oldFolder = ProgramFolder();
    SetProgramFolder(programDir.Path());
    // The copy is a complete database that opens with the same password, so a substitution would
    // succeed and show up as a missing error.
    testsupport::WriteFileBytes(programDir.File("test.mdb"), testsupport::ReadFileBytes(path));
    // ...but the project's own file is missing: that is an error, not a silent substitute.
    String missing = dir.File("project/test.mdb");
    db->SetDatabase(missing);
    db->SetDatabasePassword(kPassword);
    EXPECT_EQ(WhatThrew([&] { db->Connect(); }), DbError("Cannot find Database:\r\n" + missing));
    EXPECT_FALSE(db->GetConnected());
    // A bare file name means the copy beside the program.
    db->SetDatabase("test.mdb");
    db->Connect();
    EXPECT_TRUE(db->GetConnected());
    // Connecting replaces the bare name with the full path of the file it found.
    EXPECT_EQ(IncludeTrailingPathDelimiter(programDir.Path()) + "test.mdb", db->GetDatabase());
    // db outlives programDir, so the file is closed before its folder goes away.
    db->Disconnect();
    SetProgramFolder(oldFolder);
}

TEST_F(DaoDatabaseTest, TransactionsNeedAConnection)
{
    EXPECT_EQ(WhatThrew([&] { db->BeginTrans(); }),
              DbError("TDaoDatabase.BeginTrans: Cannot start transactions while Database is NOT connected!"));
    EXPECT_EQ(WhatThrew([&] { db->CommitTrans(); }),
              DbError("TDaoDatabase.CommitTrans: Cannot commit transactions while Database is NOT connected!"));
}

TEST_F(DaoDatabaseTest, TrackedPositionEntries)
{
    // Names match without regard to case, and the position comes back as text. "-1" stands for no
    // usable position, whether the name is absent, the value is not a number or the list is empty.
    EXPECT_EQ("5", TDaoDatabase::GetTrackedPosition("A=1,B=5", "b"));
    EXPECT_EQ("-1", TDaoDatabase::GetTrackedPosition("A=1,B=5", "C"));
    EXPECT_EQ("-1", TDaoDatabase::GetTrackedPosition("A=x", "A"));
    EXPECT_EQ("-1", TDaoDatabase::GetTrackedPosition("", "A"));
    Connect();
    db->SetTrackedPosition("A", 1);   // no transaction: nothing happens
    db->BeginTrans();
    EXPECT_EQ("", db->TransactionPositions()->Get(0));   // no table open: an empty entry
    db->SetTrackedPosition("A", 1);
    db->SetTrackedPosition("B", 7);
    // Setting a name again replaces its value in place: "A=1,B=7" becomes "A=3,B=7", with no
    // second A and the order kept.
    db->SetTrackedPosition("A", 3);
    EXPECT_EQ("A=3,B=7", db->TransactionPositions()->Get(0));
    db->CommitTrans();
    EXPECT_EQ(0, db->TransactionDepth());
}

// Each BeginTrans saves the current record of the open tables as a new level, and each rollback
// uses up the newest one. The tables are moved and changed between levels so that a place taken
// from the wrong level gives a different ZK number.
TEST_F(DaoDatabaseTest, RollbackPutsEveryTableBackOnItsRecordThreeDeep)
{
    Connect();
    // Record i is named ZKi and has depth i, so a record number, a name and a depth can be checked
    // against each other.
    for (int i = 1; i <= 9; ++i) Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ")");
    TDaoTable* a = NewTable("tableA", "Borehole");
    TDaoTable* b = NewTable("tableB", "Layer");
    a->Open();
    b->Open();
    EXPECT_TRUE(b->IsEmpty());
    a->SetRecNo(2);
    db->BeginTrans();   // A on ZK2, B empty
    a->SetRecNo(5);
    b->AppendRecord({Variant(), "ZK5", 1.5, "clay"});
    db->BeginTrans();   // A on ZK5, B on its one record
    a->SetRecNo(7);
    a->Edit();
    a->FieldByName("Depth")->SetAsFloat(70);
    a->Post();
    db->BeginTrans();   // A on ZK7
    EXPECT_EQ(3, db->TransactionDepth());
    a->Last();
    // Last() stood on ZK9, so eight boreholes are left until the rollback brings the count back to
    // nine.
    a->Delete();
    b->Append();
    b->FieldByName("ZKNumber")->SetAsString("ZK8");
    b->Post();
    EXPECT_EQ(2, b->GetRecordCount());

    db->RollbackTrans();   // the deletion and the second layer go
    EXPECT_EQ(2, db->TransactionDepth());
    // The place saved by the third BeginTrans, not the one where the deletion left the cursor.
    EXPECT_EQ("ZK7", a->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(9, a->GetRecordCount());
    EXPECT_EQ(1, b->GetRecordCount());
    EXPECT_EQ("ZK5", b->FieldByName("ZKNumber")->GetAsString());

    db->RollbackTrans();   // the edit goes
    EXPECT_EQ("ZK5", a->FieldByName("ZKNumber")->GetAsString());
    a->SetRecNo(7);
    // The depth of 70 was posted inside the second level, so undoing that level brings back 7.
    EXPECT_EQ(7.0, a->FieldByName("Depth")->GetAsFloat());
    a->SetRecNo(3);
    // Only the first level is still open. A commit drops its saved place without using it, so the
    // table stays on ZK3 and does not return to ZK2.
    db->CommitTrans();     // the first level keeps B's record
    EXPECT_EQ(0, db->TransactionDepth());
    EXPECT_EQ("ZK3", a->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(1, b->GetRecordCount());

    db->BeginTrans();
    b->Delete();
    EXPECT_TRUE(b->IsEmpty());
    // Moves to ZK4, so that finding ZK3 after the rollback proves the cursor was put back.
    a->Next();
    db->RollbackTrans();
    EXPECT_EQ("ZK3", a->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(1, b->GetRecordCount());
    EXPECT_EQ("clay", b->FieldByName("FCName")->GetAsString());
}

TEST_F(DaoDatabaseTest, TableEmptyWhenTheTransactionBeganIsNotRepositioned)
{
    Connect();
    TDaoTable* b = NewTable("tableB", "Layer");
    b->Open();
    db->BeginTrans();
    // An empty table is saved as -1. After the rollback removes the appended record there is again
    // no record to go to, and the table must simply read as empty.
    EXPECT_EQ("tableB=-1", db->TransactionPositions()->Get(0));
    b->AppendRecord({Variant(), "ZK1", 1.0, "a"});
    db->RollbackTrans();
    EXPECT_TRUE(b->IsEmpty());
    EXPECT_EQ(0, b->GetRecordCount());
}

TEST_F(DaoDatabaseTest, DisconnectClosesTheTables)
{
    Connect();
    TDaoTable* a = NewTable("tableA", "Borehole");
    a->Open();
    EXPECT_EQ(1, db->ActiveTables()->GetCount());
    // The transaction is left open on purpose: disconnecting has to drop its level as well as
    // close the table.
    db->BeginTrans();
    db->Disconnect();
    EXPECT_FALSE(a->GetActive());
    EXPECT_EQ(0, db->ActiveTables()->GetCount());
    EXPECT_EQ(0, db->TransactionDepth());
}

TEST_F(DaoDatabaseTest, QueryDefinitionsAndLastError)
{
    Connect();
    EXPECT_TRUE(db->CreateQueryDef("Deep", "SELECT * FROM Borehole WHERE Depth > 5"));
    EXPECT_GE(db->QueryDefNames()->IndexOf("Deep"), 0);
    EXPECT_EQ("SELECT * FROM Borehole WHERE Depth > 5", db->GetQueryDefSQLText("Deep"));
    db->ModifyQueryDef("Deep", "SELECT * FROM Borehole");
    EXPECT_EQ("SELECT * FROM Borehole", db->GetQueryDefSQLText("Deep"));
    // An unknown name gives an empty text and raises nothing.
    EXPECT_EQ("", db->GetQueryDefSQLText("Missing"));
    EXPECT_EQ(WhatThrew([&] { Exec("SELECT FROM WHERE"); }), EngineError("Cannot execute a select query."));
    // The error details stay readable after the exception has been caught.
    TDaoErrRec e = db->GetLastDaoError();
    EXPECT_NE(0, e.Number);
    EXPECT_FALSE(e.Description.empty());
}

using DaoDatabaseSeededTest = DaoSeededFixture;

// A table the rollback has no saved place for stays on the record it shows;
// one with a saved place goes back to it.
TEST_F(DaoDatabaseSeededTest, RollbackLeavesUntrackedTablesOnTheirRecord)
{
    enum Setup { TrackingOff, RenamedAfterBegin, Tracked };
    struct Case {
        const char* Name;
        Setup How;
        int Expected;   // RecNo after the rollback
    };
    // The table stands on record 2 when the transaction begins and on 3 when it is rolled back, so
    // 2 means the saved place was used and 3 means the table was left alone.
    const Case cases[] = {
        {"tracking off", TrackingOff, 3},
        {"missing from the saved places", RenamedAfterBegin, 3},
        {"tracked", Tracked, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.How == TrackingOff) {
            // TrackTransactions cannot be changed while connected, hence the disconnect and
            // reconnect around it.
            db->Disconnect();
            db->SetTrackTransactions(false);
            Connect();
        }
        TDaoTable* t = NewTable("layers", "Layer");
        t->Open();
        t->SetRecNo(2);
        db->BeginTrans();
        // The place was saved under "layers", so nothing is found for the table under its new
        // name.
        if (c.How == RenamedAfterBegin) t->SetName("layersRenamed");
        t->SetRecNo(3);
        // Gives the rollback a change to undo in another table, so the four layers stay the same
        // throughout.
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK9\", 9)");
        db->RollbackTrans();
        EXPECT_EQ(c.Expected, t->GetRecNo());
        EXPECT_EQ(4, t->GetRecordCount());
        // The next pass creates a table with the same name, so this one has to go first.
        delete t;
        // The later cases share this db and need tracking on again.
        if (c.How == TrackingOff) {
            db->Disconnect();
            db->SetTrackTransactions(true);
            Connect();
        }
    }
}

// Detecting the file's version sets it as the Version property does: the
// list of formats follows the version, and refreshing it adds "Access" and
// "ODBC" once only.
TEST_F(DaoDatabaseSeededTest, DetectedVersionRefreshesTheFormats)
{
    // Detection sets the version, which is refused while connected.
    db->Disconnect();
    RegisterEngineClassKey("DAO.DBEngine.120");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The last part of this key is the name that should appear in the list of formats.
        reg.CreateKey("SOFTWARE\\Microsoft\\Office\\12.0\\Access Connectivity Engine\\ISAM Formats\\Excel 12.0");
    }
    const std::string file = dir.File("ace.accdb");
    // A header of zeros with two marks, "ACE" at offset 13 and "4." at offset 156. Each
    // replacement is as long as what it replaces, so the offsets and the size of 160 hold.
    std::string head(160, '\0');
    head.replace(13, 3, "ACE");
    head.replace(156, 2, "4.");
    testsupport::WriteFileBytes(file, head);
    // Makes sure that the 12.0 seen afterwards comes from the detection.
    ASSERT_EQ("3.6", db->GetVersion());
    db->DetectMdbVersion(file);
    EXPECT_EQ("12.0", db->GetVersion());
    // Joining the names into one text checks their order and number at once, so a doubled "Access"
    // or "ODBC" would show.
    auto types = [&] {
        String out;
        for (int i = 0; i < db->DatabaseTypes()->GetCount(); ++i) out += db->DatabaseTypes()->Get(i) + ";";
        return out;
    };
    EXPECT_EQ("Access;ODBC;Excel 12.0;", types());

    db->SetVersion("3.5");   // no formats registered for it: the list stays
    EXPECT_EQ("Access;ODBC;Excel 12.0;", types());
}

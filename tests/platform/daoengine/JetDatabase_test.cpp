// Opening databases, passwords, locks, transactions and the template itself.

#include "tests/platform/daoengine/JetFixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

using jettest::Engine;
using jettest::Thrown;
using jettest::WhatThrew;
using jettest::JetFixture;
using jettest::kPassword;

// Runs tests against a database that the base fixture has already opened as `db` on `path`, with
// `dir` for further files and `log` for errors. Tests that need the file to themselves therefore
// close `db` first, and tests of damaged or foreign files work on separate ones in `dir`. Locking
// is checked both inside this process and from a forked child, and stored values are also read
// with plain SQLite, so the engine is not its own only witness.
class JetDatabaseTest : public JetFixture {
protected:
    std::string Good() const { return std::string(";PWD=") + kPassword; }
};

// What an open of the file in another process raises: 0 when it opens.
int OpenInAnotherProcess(const std::string& path, bool exclusive, const std::string& connect)
{
    // A real second process is needed because POSIX file locks, which SQLite uses on Unix, belong
    // to the process: a conflict between processes cannot be seen from within one. The child opens
    // its own handle and log and leaves the inherited ones alone.
    const pid_t child = fork();
    if (child == 0) {
        jet::ErrorLog childLog;
        int code = 0;
        try {
            jet::Database::Open(path, exclusive, false, connect, &childLog)->Close();
        } catch (const jet::EngineError& e) {
            // The parent sees only eight bits of exit status, so 3045 leaves as 45 and line by
            // line comes back as 3000 + 45. Numbers from 3001 to 3254 make the trip unchanged and
            // distinct from the two special codes.
            code = e.Number() - 3000;   // fits an exit status
        } catch (...) {
            // Any other exception must also stop here, or it would unwind into the child's copy of
            // the test runner. The parent reads it as 3255.
            code = 255;
        }
        // `_exit` skips the atexit handlers, static destructors and stdio flushing that the child
        // inherited, so the parent's output is not written twice.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Zero stays zero for a successful open, a nonzero status gets its 3000 back, and a child
    // killed by a signal gives -1.
    return WIFEXITED(status) ? (WEXITSTATUS(status) ? 3000 + WEXITSTATUS(status) : 0) : -1;
}

// The error an open raises, as "number: description"; "" when it opens.
std::string OpenRefusal(const std::string& path, const std::string& connect, jet::ErrorLog& log)
{
    try {
        // Closing at once means a successful probe leaves no handle behind to disturb the next
        // open.
        jet::Database::Open(path, false, false, connect, &log)->Close();
    } catch (const jet::EngineError& e) {
        return std::to_string(e.Number()) + ": " + e.what();
    }
    return std::string();
}

// One value of the catalogue's own rows, read around the engine ("<none>" when absent).
std::string CatalogueValue(const std::string& path, const std::string& name)
{
    sqlite3* raw = nullptr;
    // Read-only, so that looking at a row cannot alter the file under test. The checks are EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr));
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(raw, "SELECT Value FROM MSysDatabase WHERE Name = ?", -1, &st, nullptr));
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "<none>";
    // The text belongs to the statement and dies with it, so it is copied into `out` before the
    // finalize.
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // Finalize comes before close: `sqlite3_close` refuses a connection that still has live
    // statements.
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

// A database another program holds locked is reported as in use, with the
// file's name, rather than as a file of unknown format.
TEST_F(JetDatabaseTest, ADatabaseAnotherProgramLocksIsInUse)
{
    const std::string locked = dir.File("Locked.mdb");
    std::filesystem::copy_file(jettest::TemplatePath(), locked);   // the template keeps a rollback journal
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(locked.c_str(), &other));
    // With a rollback journal an exclusive transaction shuts out readers as well. In WAL mode
    // readers would still get in and the open below would not be refused.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
    jet::ErrorLog own;
    EXPECT_EQ("3045: Could not use '" + locked + "'; file already in use.", OpenRefusal(locked, Good(), own));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    // The same open succeeds once the lock is gone, which shows that the lock alone caused the
    // refusal.
    EXPECT_EQ("", OpenRefusal(locked, Good(), own));
}

// An open that is refused writes nothing: not the log mode, not a header
// into an empty file.
TEST_F(JetDatabaseTest, ARefusedOpenLeavesTheFileAsItWas)
{
    const std::string fresh = dir.File("Fresh.mdb");
    std::filesystem::copy_file(jettest::TemplatePath(), fresh);
    testsupport::WriteFileBytes(dir.File("empty.mdb"), "");
    testsupport::WriteFileBytes(dir.File("junk.mdb"), std::string(5000, 'x'));
    struct Case { std::string path; std::string connect; std::string refusal; };
    const Case cases[] = {
        {fresh, ";PWD=wrong", "3031: Not a valid password."},
        {fresh, ";PWD=", "3031: Not a valid password."},
        {fresh, ";PWD=Lv#Sect2006Geo!Prof", "3031: Not a valid password."},
        {fresh, "", "3031: Not a valid password."},
        {dir.File("empty.mdb"), Good(), "3343: Unrecognized database format '" + dir.File("empty.mdb") + "'."},
        {dir.File("junk.mdb"), Good(), "3343: Unrecognized database format '" + dir.File("junk.mdb") + "'."},
    };
    for (const Case& c : cases) {
        // The whole file is compared byte for byte. SQLite records WAL mode in the file header, so
        // even a change of journal mode would show.
        const std::string before = testsupport::ReadFileBytes(c.path);
        jet::ErrorLog own;
        EXPECT_EQ(c.refusal, OpenRefusal(c.path, c.connect, own)) << c.path << c.connect;
        EXPECT_EQ(before, testsupport::ReadFileBytes(c.path)) << c.path << c.connect;
        EXPECT_FALSE(std::filesystem::exists(c.path + "-wal")) << c.path;
    }
}

// Two handles to one file in one process: closing one keeps the file locked
// for other processes until the last is closed.
TEST_F(JetDatabaseTest, ClosingOneOfTwoHandlesKeepsOthersOut)
{
    auto second = jet::Database::Open(path, false, false, Good(), &log);
    // Closing any descriptor of a file drops all POSIX locks the process holds on it, so the
    // engine has to keep the lock alive for `second`.
    db->Close();
    // The exclusive open is refused because `second` is still there, while the shared open on the
    // next line gets in. Only after the last close does the exclusive one succeed.
    EXPECT_EQ(jet::errFileInUse, OpenInAnotherProcess(path, true, Good()));
    EXPECT_EQ(0, OpenInAnotherProcess(path, false, Good()));
    second->Close();
    EXPECT_EQ(0, OpenInAnotherProcess(path, true, Good()));
}

// The file keeps a salted digest of the password, never the password.
TEST_F(JetDatabaseTest, ThePasswordIsKeptAsASaltedDigest)
{
    db->Close();
    EXPECT_EQ(std::string::npos, testsupport::ReadFileBytes(path).find(kPassword)) << "the template";
    EXPECT_EQ("<none>", CatalogueValue(path, "Password"));
    // Both files get the same password, so digests that differ can only come from something
    // particular to each file.
    const std::string a = dir.File("a.mdb"), b = dir.File("b.mdb");
    jet::Database::Create(a, "geo pass", &log)->Close();
    jet::Database::Create(b, "geo pass", &log)->Close();
    for (const std::string& f : {a, b}) {
        EXPECT_EQ(std::string::npos, testsupport::ReadFileBytes(f).find("geo pass")) << f;
        EXPECT_EQ("", OpenRefusal(f, ";PWD=geo pass", log)) << f;
        EXPECT_EQ("3031: Not a valid password.", OpenRefusal(f, ";PWD=geo pas", log)) << f;
    }
    EXPECT_NE(CatalogueValue(a, "PasswordHash"), CatalogueValue(b, "PasswordHash")) << "each file has its own salt";

    // A file written before digests still opens with its password, and keeps only the digest afterwards.
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(a.c_str(), &raw));
    // Imitates the older layout by swapping the digest row for a plain `Password` row. The
    // password changes too, from "geo pass" to "old words", so the opens below show which row was
    // used.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw, "DELETE FROM MSysDatabase WHERE Name = 'PasswordHash';"
                                           "INSERT INTO MSysDatabase VALUES ('Password', 'old words')", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    EXPECT_EQ("3031: Not a valid password.", OpenRefusal(a, ";PWD=geo pass", log));
    EXPECT_EQ("old words", CatalogueValue(a, "Password")) << "a refused open changes nothing";
    // This successful open does the conversion: the plain row is gone afterwards, and the next
    // open has to pass on the digest alone.
    EXPECT_EQ("", OpenRefusal(a, ";PWD=old words", log));
    EXPECT_EQ("<none>", CatalogueValue(a, "Password"));
    EXPECT_EQ("", OpenRefusal(a, ";PWD=old words", log));
    EXPECT_EQ("3031: Not a valid password.", OpenRefusal(a, ";PWD=geo pass", log));
}

// Checks each failure twice, as the exception's text and as the entry left in the error log.
TEST_F(JetDatabaseTest, OpeningFailsWithItsOwnErrors)
{
    jet::ErrorLog other;
    struct Case { std::string path; std::string connect; int number; std::string text; };
    const std::string good = std::string(";PWD=") + kPassword;
    testsupport::WriteFileBytes(dir.File("junk.mdb"), "not a database at all, not even close to one.");
    const Case cases[] = {
        {dir.File("missing.mdb"), good, jet::errFileNotFound, "Could not find file '" + dir.File("missing.mdb") + "'."},
        {path, ";PWD=wrong", jet::errNotValidPassword, "Not a valid password."},
        {path, "", jet::errNotValidPassword, "Not a valid password."},
        {dir.File("junk.mdb"), good, jet::errNotDatabase,
         "Unrecognized database format '" + dir.File("junk.mdb") + "'."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhatThrew([&] { jet::Database::Open(c.path, false, false, c.connect, &other); }),
                  Engine(c.text)) << c.path;
        // One log serves all the cases, so a size of 1 each time means a failed open replaces the
        // earlier errors instead of adding to them.
        ASSERT_EQ(1u, other.Errors().size());
        EXPECT_EQ(c.number, other.Errors()[0].Number);
    }
    // Relies on the junk file being the last case, since the log still holds that error after the
    // loop.
    EXPECT_NE(std::string::npos, other.Errors()[0].Description.find("junk.mdb"));
    // The right password, in any position of the connect string, opens it.
    auto second = jet::Database::Open(path, false, false, std::string(";UID=Admin;PWD=") + kPassword + ";", &other);
    EXPECT_TRUE(second->IsOpen());
}

TEST_F(JetDatabaseTest, ExclusiveOpensLockOthersOut)
{
    // The fixture's shared handle has to go first, as it would block the exclusive open, just as
    // `again` does at the end of this test.
    db->Close();
    auto owner = jet::Database::Open(path, true, false, std::string(";PWD=") + kPassword, &log);
    EXPECT_EQ(WhatThrew([&] { jet::Database::Open(path, false, false, std::string(";PWD=") + kPassword, &log); }),
              Engine("Could not use '" + path + "'; file already in use."));
    // Another process is refused too.
    const pid_t child = fork();
    if (child == 0) {
        jet::ErrorLog childLog;
        int code = 0;
        try {
            jet::Database::Open(path, false, false, std::string(";PWD=") + kPassword, &childLog);
        } catch (const jet::EngineError& e) {
            // 7 stands apart from 0, an open that succeeded, and 1, a different engine error, so
            // the parent can tell them apart.
            code = e.Number() == jet::errFileInUse ? 7 : 1;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(7, WEXITSTATUS(status));
    owner->Close();
    auto again = jet::Database::Open(path, false, false, std::string(";PWD=") + kPassword, &log);
    EXPECT_EQ(WhatThrew([&] { jet::Database::Open(path, true, false, std::string(";PWD=") + kPassword, &log); }),
              Engine("Could not use '" + path + "'; file already in use."));
}

TEST_F(JetDatabaseTest, NestedTransactions)
{
    // begin, begin, commit, rollback: nothing written.
    db->BeginTrans();
    Exec("INSERT INTO GetPoint (ID) VALUES (1)");
    db->BeginTrans();
    Exec("INSERT INTO GetPoint (ID) VALUES (2)");
    // An inner commit only hands its work to the enclosing level. The outer rollback then discards
    // both rows, hence the count of 0.
    db->CommitTrans();
    db->Rollback();
    EXPECT_EQ("0", Scalar("Select Count(*) From GetPoint"));

    // Three levels; the innermost rollback keeps the outer work.
    db->BeginTrans();
    Exec("INSERT INTO GetPoint (ID) VALUES (1)");
    db->BeginTrans();
    Exec("INSERT INTO GetPoint (ID) VALUES (2)");
    db->BeginTrans();
    Exec("INSERT INTO GetPoint (ID) VALUES (3)");
    EXPECT_EQ(3, db->TransactionDepth());
    // Undoes only the third level, so ID 3 goes. The two commits then pass ID 2 outward and write
    // IDs 1 and 2 to the file.
    db->Rollback();
    db->CommitTrans();
    db->CommitTrans();
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Column("Select ID From GetPoint Order By ID"));
    // The depth is back to 0 here, so one commit too many raises an error instead of passing
    // quietly.
    EXPECT_EQ(WhatThrew([&] { db->CommitTrans(); }),
              Engine("You tried to commit or rollback a transaction without first beginning a transaction."));
}

TEST_F(JetDatabaseTest, AFailedStatementInABatchLeavesTheTableAsItWas)
{
    Exec("INSERT INTO dbBedInfo (ZKNumber, FCdepth) VALUES (\"ZK1\", 1)");
    db->BeginTrans();
    int failed = 0;
    try {
        // The delete succeeds inside the transaction, so only the rollback in the handler can
        // bring the row back after the insert fails.
        Exec("Delete * From dbBedInfo Where dbBedInfo.ZKNumber=\"ZK1\"");
        Exec("INSERT INTO dbBedInfo (ZKNumber) VALUES (\"ZK1\")");   // FCdepth is required
    } catch (const jet::EngineError& e) {
        failed = e.Number();
        db->Rollback();
    }
    // `failed` would still be 0 if the insert had been accepted.
    EXPECT_EQ(jet::errRequired, failed);
    EXPECT_EQ("ZK1|1", Scalar("Select ZKNumber, FCdepth From dbBedInfo"));
}

TEST_F(JetDatabaseTest, RollbackUndoesRecordsetEditsAndOpenRecordsetsReadAgain)
{
    Exec("INSERT INTO GetPoint (ID, H) VALUES (1, 10)");
    Exec("INSERT INTO GetPoint (ID, H) VALUES (2, 20)");
    // Opened before the transaction begins, so the recordset outlives the rollback and has to drop
    // what it has read since.
    auto rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    db->BeginTrans();
    rs->Edit();
    rs->SetValue(1 + 0 * rs->FieldIndex("H"), jet::Value::MakeReal(0));
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeReal(99));
    rs->Update();
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(3));
    rs->Update();
    rs->MoveLast();
    rs->MovePrevious();
    rs->Delete();
    Exec("UPDATE GetPoint SET H=5");
    // Two rows, plus one added, less one deleted. The count is 2 after the rollback as well, so
    // the values of H below are what tell the two states apart.
    EXPECT_EQ(2, rs->RecordCount());
    db->Rollback();
    EXPECT_EQ(2, rs->RecordCount());
    rs->MoveFirst();
    // Neither the 99 set through the recordset nor the 5 set by the UPDATE survives.
    EXPECT_DOUBLE_EQ(10, rs->GetValue(rs->FieldIndex("H")).AsReal());
    rs->MoveNext();
    EXPECT_DOUBLE_EQ(20, rs->GetValue(rs->FieldIndex("H")).AsReal());
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ("2", Scalar("Select Count(*) From GetPoint"));
}

TEST_F(JetDatabaseTest, TheTemplateHoldsEveryTable)
{
    const char* const tables[] = {
        "GetPoint", "AutoInsert", "SectionDataPlot", "HandKeyInput", "SectionLine", "CustomTable", "Histogram",
        "dbBedInfo", "dbRQD", "dbSPT", "dbSample", "dbHydrology", "dbBedInfoEdit", "dbRQDEdit", "dbSPTEdit",
        "dbSampleEdit", "dbHydrologyEdit", "Dongtan", "dbDongtanData", "dbDongtanDataEdit",
    };
    for (const char* t : tables) EXPECT_NE(nullptr, db->FindTable(t)) << t;
    // The scratch twins have the columns of their tables, in the same order.
    for (const char* t : {"dbBedInfo", "dbRQD", "dbSPT", "dbSample", "dbHydrology", "dbDongtanData"}) {
        const auto& a = db->FindTable(t)->fields;
        const auto& b = db->FindTable(std::string(t) + "Edit")->fields;
        // Stops the test on a mismatch, because the loop indexes both lists by the size of the
        // first.
        ASSERT_EQ(a.size(), b.size()) << t;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name);
            EXPECT_EQ(a[i].type, b[i].type);
        }
    }
    // The sqlite3 shell reads the project file and lists its tables.
    db->Close();
    // Needs the `sqlite3` program on the PATH. The single quotes protect spaces in the path, but
    // the path itself must not contain one.
    FILE* p = popen(("sqlite3 '" + path + "' .tables").c_str(), "r");
    ASSERT_NE(nullptr, p);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // `pclose` returns the shell command's exit status, so a missing program or an unreadable file
    // fails here. It comes after the output has been read to its end.
    EXPECT_EQ(0, pclose(p));
    for (const char* t : tables) EXPECT_NE(std::string::npos, out.find(t)) << t;
}

}  // namespace

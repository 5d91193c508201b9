// The engine over a file in trouble: a damaged page, a full disk, another
// program's lock. Each is its own error, and a transaction SQLite gave up
// on a failure is never half kept.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/daoengine/JetFixture.h"
#include "tests/support/TroubledDatabase.h"

namespace {

using namespace jettest;

class JetTroublesTest : public JetFixture {
protected:
    std::string Reopened()
    {
        db->Close();
        db = jet::Database::Open(path, false, false, std::string(";PWD=") + kPassword, &log);
        return path;
    }
};

// A damaged table is named as a damaged file, whatever touches it: a read,
// a statement. Tables elsewhere in the file still read.
TEST_F(JetTroublesTest, ADamagedPageIsTheDamagedFilesError)
{
    Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK1\", 3, 12)");
    db->Close();
    troubled::DamageRootPage(path, "dbSPT");
    Reopened();
    const Thrown damaged = Engine("Cannot open database '" + path +
                                  "'.  It may not be a database that your application recognizes, or the file may be corrupt.");
    EXPECT_EQ(WhatThrew([&] { Column("Select Depth From dbSPT"); }), damaged);
    EXPECT_EQ(WhatThrew([&] { Exec("Delete * From dbSPT Where ZKNumber=\"ZK1\""); }), damaged);
    EXPECT_EQ(WhatThrew([&] { Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK2\", 3, 12)"); }), damaged);
    jet::EngineError caught{jet::ErrorRecord{}};
    WhatThrew([&] { Column("Select Depth From dbSPT"); }, caught);
    EXPECT_EQ(caught.Number(), 3049);
    EXPECT_EQ(caught.Record().HelpContext, 5003049);
    // The rest of the file still reads.
    EXPECT_EQ(Scalar("Select Count(*) From dbSample"), "0");
}

// Another connection writing: a statement waits for it a while, then
// fails with the lock error and keeps nothing. A transaction waits for the
// file at its start, not at its first write: by then it has read, and could
// no longer wait for rows the other connection is about to write.
TEST_F(JetTroublesTest, AWriteLockAnotherConnectionHoldsIsWaitedForThenTheLockError)
{
    {
        troubled::WriteLockHolder other(path);
        EXPECT_EQ(WhatThrew([&] { Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK1\", 3, 12)"); }),
                  Engine("Could not lock file."));
    }
    EXPECT_EQ(Scalar("Select Count(*) From dbSPT"), "0");
    std::atomic<bool> held{false};
    std::thread writer([&] {
        troubled::Connection c(path, false);
        EXPECT_TRUE(c.Exec("BEGIN IMMEDIATE; INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES ('ZK0', 1, 1)"));
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(c.Exec("COMMIT"));
    });
    while (!held) std::this_thread::yield();
    const Thrown saved = WhatThrew([&] {
        db->BeginTrans();
        const std::string count = Scalar("Select Count(*) From dbSPT");
        Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK" + count + "\", 3, 12)");
        db->CommitTrans();
    });
    writer.join();
    EXPECT_EQ(saved, Thrown{});
    EXPECT_EQ(Column("Select ZKNumber From dbSPT Order By ZKNumber"), (std::vector<std::string>{"ZK0", "ZK1"}));
}

// With no room to grow the log, a commit fails as a full disk. SQLite may
// have ended the transaction by then: further writes and the commit fail
// alike instead of being kept one by one, the rollback ends the transaction
// without an error, and the file holds none of it. With room again, the
// next transaction is kept. In a child process, whose file-size limit
// stands for the disk.
TEST_F(JetTroublesTest, AFullDiskAtCommitKeepsNothingOfTheTransaction)
{
    Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK0\", 1, 1)");
    db->Close();
    troubled::WriteBackLog(path);
    Reopened();
    const troubled::ChildEnd end = troubled::InChild([&] {
        std::string report;
        db->BeginTrans();
        for (int i = 0; i < 200; ++i)
            Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK1\", " + std::to_string(i) + ", 12)");
        troubled::LimitFileSize(1);
        report += WhatThrew([&] { db->CommitTrans(); }).Message + "\n";
        report += std::to_string(db->TransactionDepth()) + "\n";
        report += WhatThrew([&] { Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK2\", 1, 1)"); }).Message + "\n";
        report += WhatThrew([&] { db->CommitTrans(); }).Message + "\n";
        report += WhatThrew([&] { db->Rollback(); }).Message + "|" + std::to_string(db->TransactionDepth()) + "\n";
        troubled::LimitFileSize(RLIM_INFINITY);
        db->BeginTrans();
        Exec("INSERT INTO dbSPT (ZKNumber, Depth, N635) VALUES (\"ZK3\", 1, 1)");
        db->CommitTrans();
        return report;
    });
    ASSERT_TRUE(end.Exited);
    EXPECT_EQ(end.Report, "Not enough space on disk.\n1\nNot enough space on disk.\nNot enough space on disk.\n|0\n");
    EXPECT_EQ(troubled::IntegrityCheck(path), "ok\n");
    EXPECT_EQ(troubled::Connection(path).Rows("SELECT ZKNumber FROM dbSPT ORDER BY rowid"), "ZK0\nZK3\n");
}

}  // namespace

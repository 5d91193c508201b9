// The data module's cascade: deleting a borehole takes its detail rows along.
#include <sqlite3.h>

#include "tests/app/AppFixture.h"

namespace {

class DataModule : public apptest::AppFixture {
protected:
    // A borehole with one row in each of its detail tables.
    void AddBorehole(const String& Hole)
    {
        Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (" +
             SqlText(Hole) + ", 100, 20, \"1:100\", \"110 20\", \"干孔\")");
        Exec("INSERT INTO dbBedInfo (ZKNumber, FCdepth) VALUES (" + SqlText(Hole) + ", 2)");
        for (const char* table : {"dbHydrology", "dbRQD", "dbSample", "dbSPT"})
            Exec(String("INSERT INTO ") + table + " (ZKNumber) VALUES (" + SqlText(Hole) + ")");
    }
};

TEST_F(DataModule, DeletingABoreholeDeletesItsDetailRowsOnly)
{
    CreateMain();
    ConnectProject();
    // One number holds a double quote; another is the same text without it.
    const String holes[] = {"ZK\"1", "ZK1", "zk\"1x"};
    for (const String& hole : holes) AddBorehole(hole);
    frmMain->dbMd->dbBasic->Open();
    ASSERT_TRUE(frmMain->dbMd->dbBasic->Locate("ZKNumber", Variant(String("ZK\"1")), {}));
    frmMain->dbMd->dbBasic->Delete();
    EXPECT_EQ(frmMain->dbMd->DeletingNumber, "ZK\"1");
    EXPECT_EQ(Rows("Select ZKNumber From Histogram ORDER BY ZKNumber"), (std::vector<String>{"zk\"1x", "ZK1"}));
    for (const char* table : {"dbBedInfo", "dbHydrology", "dbRQD", "dbSample", "dbSPT"})
        EXPECT_EQ(Rows(String("Select ZKNumber From ") + table + " ORDER BY ZKNumber"),
                  (std::vector<String>{"zk\"1x", "ZK1"}))
            << table;
    EXPECT_TRUE(frmMain->dbMd->QueryBedInfo->GetActive());
    EXPECT_EQ(frmMain->dbMd->DB->TransactionDepth(), 0);
}

}  // namespace

// A detail table that cannot be emptied halfway through the cascade: the
// borehole and every one of its detail rows stay, and the caller hears why.
TEST_F(DataModule, ACascadeFailingHalfwayDeletesNothing)
{
    CreateMain();
    ConnectProject();
    for (const char* hole : {"ZK1", "ZK2"}) AddBorehole(hole);
    // The last table of the cascade refuses deletes, so its statement fails
    // after four tables have been emptied.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(frmMain->dbMd->DB->GetDatabase().c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, "CREATE TRIGGER KeepTests BEFORE DELETE ON dbSPT "
                                        "BEGIN SELECT RAISE(ABORT, 'test rows are kept'); END",
                                    nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    frmMain->dbMd->dbBasic->Open();
    ASSERT_TRUE(frmMain->dbMd->dbBasic->Locate("ZKNumber", Variant(String("ZK1")), {}));
    // The engine's own words for a statement the database refused.
    EXPECT_EQ(testsupport::WhatThrew([&] { frmMain->dbMd->dbBasic->Delete(); }),
              testsupport::Threw<EOleException>("Data type conversion error."));
    EXPECT_EQ(Rows("Select ZKNumber From Histogram ORDER BY ZKNumber"), (std::vector<String>{"ZK1", "ZK2"}));
    for (const char* table : {"dbBedInfo", "dbHydrology", "dbRQD", "dbSample"})
        EXPECT_EQ(Rows(String("Select ZKNumber From ") + table + " ORDER BY ZKNumber"),
                  (std::vector<String>{"ZK1", "ZK2"}))
            << table;
    EXPECT_EQ(frmMain->dbMd->DB->TransactionDepth(), 0);
    // The table still shows the borehole, and the module is ready for the next delete.
    frmMain->dbMd->dbBasic->Refresh();
    EXPECT_EQ(frmMain->dbMd->dbBasic->GetRecordCount(), 2);
    EXPECT_TRUE(frmMain->dbMd->QueryBedInfo->GetActive());
}

// The data module's cascade: deleting a borehole takes its detail rows along.
#include "tests/app/AppFixture.h"

namespace {

using DataModule = apptest::AppFixture;

TEST_F(DataModule, DeletingABoreholeDeletesItsDetailRowsOnly)
{
    CreateMain();
    ConnectProject();
    // One number holds a double quote; another is the same text without it.
    const String holes[] = {"ZK\"1", "ZK1", "zk\"1x"};
    for (const String& hole : holes) {
        Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (" +
             SqlText(hole) + ", 100, 20, \"1:100\", \"110 20\", \"干孔\")");
        Exec("INSERT INTO dbBedInfo (ZKNumber, FCdepth) VALUES (" + SqlText(hole) + ", 2)");
        for (const char* table : {"dbHydrology", "dbRQD", "dbSample", "dbSPT"})
            Exec(String("INSERT INTO ") + table + " (ZKNumber) VALUES (" + SqlText(hole) + ")");
    }
    dbMd->dbBasic->Open();
    ASSERT_TRUE(dbMd->dbBasic->Locate("ZKNumber", Variant(String("ZK\"1")), {}));
    dbMd->dbBasic->Delete();
    EXPECT_EQ(dbMd->DeletingNumber, "ZK\"1");
    EXPECT_EQ(Rows("Select ZKNumber From Histogram ORDER BY ZKNumber"), (std::vector<String>{"zk\"1x", "ZK1"}));
    for (const char* table : {"dbBedInfo", "dbHydrology", "dbRQD", "dbSample", "dbSPT"})
        EXPECT_EQ(Rows(String("Select ZKNumber From ") + table + " ORDER BY ZKNumber"),
                  (std::vector<String>{"zk\"1x", "ZK1"}))
            << table;
    EXPECT_TRUE(dbMd->QueryBedInfo->GetActive());
    EXPECT_EQ(dbMd->DB->TransactionDepth(), 0);
}

}  // namespace

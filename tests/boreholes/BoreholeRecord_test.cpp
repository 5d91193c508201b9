// A borehole's rows as the drawings read them from the project database.
#include "boreholes/BoreholeRecord.h"

#include "tests/boreholes/BoreholeProject.h"

namespace {

class BoreholeRecordTest : public boretest::ProjectTest {};

// The log numbers the samples and staggers the tests' labels down the hole:
// the detail rows come from the top down, whatever order the tables hold
// them in (an imported file keeps the order it was written in).
TEST_F(BoreholeRecordTest, DetailRowsComeFromTheTopDown)
{
    for (const char* sql : {"Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", 12, \"岩样\")",
                            "Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", 3, \"土样\")",
                            "Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK2\", 1, \"土样\")",
                            "Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", 8, \"土样\")",
                            "Insert Into dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) "
                            "Values (\"ZK1\", 20, 25, \"q=1(Lu)\", \"压水试验\")",
                            "Insert Into dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) "
                            "Values (\"ZK1\", 5, 10, \"q=2(Lu)\", \"压水试验\")"})
        Exec(sql);
    TBoreholeLog log;
    log.Header.ZKNumber = "ZK1";
    ReadBoreholeDetails(frmMain->dbMd->DB, log);
    String samples, tests;
    for (const TSampleRow& s : log.Samples) samples += FloatToStr(s.Depth) + s.Kinds + " ";
    for (const THydrologyRow& t : log.Hydrology) tests += FloatToStr(t.BeginDepth) + "-" + FloatToStr(t.FinishDepth) + " ";
    EXPECT_EQ(samples, "3土样 8土样 12岩样 ");
    EXPECT_EQ(tests, "5-10 20-25 ");
}

}  // namespace

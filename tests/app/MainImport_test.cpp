// The survey text-file import over GBK fixture files.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;

// Feeds text files to ReadInportData, which turns lines of three numbers and an optional note into
// GetPoint rows, and reports a refused file in one box while returning false. The layout argument
// says what the numbers mean: 0 is azimuth, chainage, elevation; 1 is azimuth, spacing, elevation;
// 2 starts from coordinates. An accepted file replaces the rows and marks the section modified; a
// refused one must leave the table as it was, which the failure tests check with a lone row of ID
// 9. The last test goes through the menu command, which adds the question and remembers the
// folder.
class SurveyImport : public apptest::OpenProjectFixture {
protected:
    static String Fixture(const char* Name) { return testsupport::SourceDir() + "/tests/fixtures/app/" + Name; }
    std::vector<String> Table()
    {
        return Rows("Select ID, Dist, Space, H, SectionAngle, PointType, Memo From GetPoint ORDER BY ID");
    }
};

TEST_F(SurveyImport, AzimuthChainageElevation)
{
    EXPECT_TRUE(frmMain->ReadInportData(Fixture("survey-layout0.txt"), 0));
    // Layout 0 gives chainages, so Space is derived: 10 - 0 = 10 and 25 - 10 = 15. The first and
    // last rows become 起点 and 终点.
    EXPECT_EQ(Table(), (std::vector<String>{"1|0|0|100|45|起点|", "2|10|10|101|45|钻孔位置|ZK1",
                                            "3|25|15|99.5|90|终点|陡坎 边缘"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Rows("Select Angle From GetPoint WHERE ID=2"), std::vector<String>{"N45°E"});
}

TEST_F(SurveyImport, AzimuthSpacingElevation)
{
    const String file = dir.File("spacing.txt");
    // A bare \n ends a line as well as \r\n does. Chainage is the running sum of the spacings, the
    // first included, so three fives give 5, 10, 15 rather than starting at 0. The note keeps the
    // blank before it.
    testsupport::WriteFileBytes(file, "10 5 100\n10 5 100\n10 5 100 \xcc\xd8\xca\xe2\n");   // GBK "特殊"
    EXPECT_TRUE(frmMain->ReadInportData(file, 1));
    EXPECT_EQ(Table(), (std::vector<String>{"1|5|5|100|10|起点|", "2|10|5|100|10|地形点|",
                                            "3|15|5|100|10|终点| 特殊"}));
}

// A straight line from the first point has no turning point.
TEST_F(SurveyImport, CoordinatesFromTheFirstPoint)
{
    EXPECT_TRUE(frmMain->ReadInportData(Fixture("survey-layout2.txt"), 2));
    const std::vector<String> rows = Rows("Select ID, Dist, Space, PointType, Memo, X, Y From GetPoint ORDER BY ID");
    // Chainage adds up the straight distances between neighbours: each step is (3, 4), so 5 long,
    // giving 0, 5, 10, 15.
    EXPECT_EQ(rows, (std::vector<String>{"1|0|0|起点||0|0", "2|5|5|地形点||3|4", "3|10|5|地形点||6|8",
                                         "4|15|5|终点| zk-3|9|12"}));
    // The azimuth is measured from the Y axis towards X: atan(6 / 8) is 36.87 degrees, where
    // measuring from X would give 53.13. Both sides go through the same number-to-text conversion,
    // so the strings can be compared exactly.
    EXPECT_EQ(Rows("Select SectionAngle From GetPoint WHERE ID=3"), std::vector<String>{FloatToStr(PointAzimuth(0, 0, 6, 8))});
    EXPECT_NEAR(PointAzimuth(0, 0, 6, 8), 36.8699, 1e-4);
}

TEST_F(SurveyImport, ABadFileLeavesTheSectionAsItWas)
{
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (9, 1, 2)");
    frmMain->tableData->Refresh();
    for (const String& file : {Fixture("survey-bad.txt"), dir.File("missing.txt")}) {
        boxes.clear();
        // Reset for each file, so a flag set during the first failure can't carry over into the
        // second check.
        frmMain->OpenSection.Modified = false;
        EXPECT_FALSE(frmMain->ReadInportData(file, 0));
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 tests for a prefix; the text after it differs between an
        // unreadable line and a missing file.
        EXPECT_EQ(boxes[0].Text.rfind("文件读取错误，请检查数据源的正确性!\r\r", 0), 0u) << boxes[0].Text;
        EXPECT_EQ(boxes[0].Flags, 0x40u);
        EXPECT_EQ(Rows("Select ID, Dist, H From GetPoint"), std::vector<String>{"9|1|2"});
        EXPECT_FALSE(frmMain->OpenSection.Modified);
        EXPECT_TRUE(frmMain->tableData->GetActive());
    }
}

// Cut, hostile and oversized files are refused whole, before the table is
// touched; an oversized one before its bytes are read.
TEST_F(SurveyImport, DamagedAndHugeFilesAreRefusedWhole)
{
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (9, 1, 2)");
    frmMain->tableData->Refresh();
    struct TCase {
        const char* Name;
        std::string Bytes;
        int Layout;
        String Place;   // the line and why, after the file
    };
    const std::vector<TCase> cases{
        {"cut inside a line", "0 10 100\r\n5 15", 0, "第 2 行：文件在这一行的行尾之前结束，文件不完整"},
        {"cut inside a number", "0 10 100\r\n5 15 1e", 0, "第 2 行：文件在这一行的行尾之前结束，文件不完整"},
        // Cut where what is left still reads as points: the last line lacks its line end.
        {"cut inside the last number", "0 10 100\r\n5 15 10", 0, "第 2 行：文件在这一行的行尾之前结束，文件不完整"},
        {"cut inside a note", "0 10 100 ZK1\r\n5 15 100 ZK", 0, "第 2 行：文件在这一行的行尾之前结束，文件不完整"},
        {"cut at a line end", "0 10 100\r\n5 15 100\r", 0, "第 2 行：文件在这一行的行尾之前结束，文件不完整"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 0, "第 1 行：含有空字符（NUL）"},
        {"NUL inside a number", std::string("0 1\0 2\r\n", 9), 0, "第 1 行：含有空字符（NUL）"},
        {"NUL inside a note", std::string("0 1 2\r\n0 2 3 ZK\0\r\n", 18), 0, "第 2 行：含有空字符（NUL）"},
        {"not GBK inside a number", "0 1 2\r\n0 1\x81 2\r\n", 0, "第 2 行：不是 GBK 文本"},
        {"a number beyond a double", "0 1e999 2\r\n", 0, "第 1 行：“0 1e999 2”不是三个数加备注"},
        {"a number a megabyte long", "0 " + std::string(1 << 20, '9') + " 2\r\n", 0, "第 1 行：“0 9999"},
        {"not a number", "0 1 2\r\n\r\n0 NaN 2\r\n", 0, "第 3 行：“0 NaN 2”不是三个数加备注"},
        {"a byte-order mark", "\xEF\xBB\xBF" "0 1 2\r\n", 0, "第 1 行：不是 GBK 文本"},
        // Nothing to import would only delete the points.
        {"empty", "", 0, "文件中没有可读的测点"},
        {"blank lines", "\r\n  \r\n\t\r\n", 1, "文件中没有可读的测点"},
        {"zeros only", "0 0 0\r\n0 0 0 ZK1\r\n", 0, "文件中没有可读的测点"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File("survey.txt");
        testsupport::WriteFileBytes(file, c.Bytes);
        boxes.clear();
        EXPECT_FALSE(frmMain->ReadInportData(file, c.Layout));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Flags, 0x40u);
        EXPECT_EQ(boxes[0].Text.rfind("文件读取错误，请检查数据源的正确性!\r\r文件：" + file + "\r" + c.Place, 0), 0u)
            << boxes[0].Text;
        // Checked for every case, as a refusal that came after the old rows were deleted would
        // still return false and show the right box.
        EXPECT_EQ(Rows("Select ID, Dist, H From GetPoint"), std::vector<String>{"9|1|2"});
    }
    // Three gigabytes that take no disk: refused by size, never allocated.
    const std::string huge = dir.File("huge.txt");
    testsupport::WriteFileBytes(huge, "0 10 100\r\n");
    // Growing the file with truncate leaves a hole instead of written data. The LL is needed
    // because 3 << 30 is 3221225472, beyond a 32-bit int. A failed call must stop the test, or a
    // small valid file would be imported instead.
    ASSERT_EQ(truncate(huge.c_str(), 3LL << 30), 0);
    boxes.clear();
    EXPECT_FALSE(frmMain->ReadInportData(huge, 0));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Rows("Select ID, Dist, H From GetPoint"), std::vector<String>{"9|1|2"});
}

TEST_F(SurveyImport, TheCommandAsksBeforeReplacingAndKeepsTheFolder)
{
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (9, 1, 2)");
    frmMain->tableData->Refresh();
    // Stands in for the import dialog and stays set for both runs, so only the reply to the
    // question differs between them.
    dialogs.OnInportData = [&](TfrmMain& m) {
        m.InportDataFileName = Fixture("survey-layout0.txt");
        m.InportDataLayout = 0;
        return int(mrOk);
    };
    answers = {IDNO};
    frmMain->mnuInportDataClick(frmMain);
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{"9"});
    answers = {IDYES};
    frmMain->mnuInportDataClick(frmMain);
    EXPECT_EQ(Rows("Select Count(ID) From GetPoint"), std::vector<String>{"3"});
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The false keeps OpenKey from creating the key, so the check can't pass on an empty one made
    // here.
    ASSERT_TRUE(reg.OpenKey(OptionsKey, false));
    EXPECT_EQ(reg.ReadString("InportDataPath"), testsupport::SourceDir() + "/tests/fixtures/app/");
    // Building the dialog again reads the folder back from the registry, trailing slash included.
    frmMain->InportDataFormCreate();
    EXPECT_EQ(frmMain->InportDataInitialDir, testsupport::SourceDir() + "/tests/fixtures/app/");
}

}  // namespace

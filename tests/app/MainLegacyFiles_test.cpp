// Legacy section files: ".lvd" round trip, files without parts, damaged
// files, ".sec" files, and the ".lvd" association.
#include <unistd.h>

#include "app/SetPlot.h"
#include "platform/classes/IniFiles.h"
#include "tests/app/AppFixture.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;

// Keeps a project open with two known points, so that a test can write or damage a file, import it
// and compare the table with these rows. The dialogs are scripted: file names come from
// fileAnswers and button replies from answers, both filled before the command runs, while
// fileDialogs and boxes record what was shown. After a refused import the tests look for the old
// rows and settings, after a good one for what the file holds.
class LegacyFiles : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (1, 0, 100, \"起点\", \"甲\")");
        Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Memo) VALUES (2, 12.5, 101.25, \"终点\", \"乙\")");
        // The rows went in by SQL, not through tableData, so the table has to be refreshed to show
        // them.
        frmMain->tableData->Refresh();
        // Tests count the boxes exactly, so any shown during set-up must not be among them.
        boxes.clear();
    }
    // Gives each row as one string with its fields joined by "|", such as "2|12.5|101.25|终点|乙".
    // The order by ID lets whole vectors be compared.
    std::vector<String> Points() { return Rows("Select ID, Dist, H, PointType, Memo From GetPoint ORDER BY ID"); }
    // Imports through the command, the open dialog answering FileName.
    void Import(const String& FileName)
    {
        // The name must be queued before the click, because the dialog asks for it while the
        // command runs.
        fileAnswers.push_back(FileName);
        frmMain->mnuInportOldTypeClick(frmMain);
    }
};

TEST_F(LegacyFiles, ExportAndReadBack)
{
    const String file = dir.File("剖面.lvd");
    frmMain->labSectionNumber = "3-3";
    frmMain->labSectionName = "三号";
    // The scales are indexes into lists: after the import, index 4 must read back as "1:2000"
    // across and index 1 as "1:200" in height.
    frmMain->frmSetPlot->Values.comboxScaleX = 4;
    frmMain->frmSetPlot->Values.comboxScaleY = 1;
    frmMain->frmSetPlot->Values.spinAddDepth = 12;
    // These two settings get values unlike those expected after the import, false and 0, so the
    // checks at the end show that importing resets them.
    frmMain->PlotSettings.Info.PlotOverturn = true;
    frmMain->PlotSettings.Info.LeftStartStake = 100;
    const TRecSetPlotInfo before = frmMain->PlotSettings.Info;
    frmMain->SaveDialogSectionInitialDir = dir.Path();
    // The name typed without its extension gets ".lvd".
    fileAnswers = {dir.File("剖面")};
    // Set beforehand so that the check after the export can tell that exporting does not clear the
    // flag.
    frmMain->OpenSection.Modified = true;
    frmMain->mnuExportToSecClick(frmMain);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].Caption, "保存剖面数据");
    // The proposed name holds the section number twice; the section name set above, "三号", does not
    // appear in it.
    EXPECT_EQ(fileDialogs[0].Proposed, "3-3 - 3-3");
    EXPECT_EQ(fileDialogs[0].Folder, dir.Path());
    EXPECT_EQ(frmMain->SaveDialogSectionFileName, file);
    // Exporting leaves the working section as it was.
    EXPECT_EQ(frmMain->PlotSettings.Info, before);
    EXPECT_EQ(frmMain->labSectionName, "三号");
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("PlotSet", "SectionNumber", ""), "3-3");
    EXPECT_EQ(ini.ReadString("PlotSet", "XScale", ""), "4");
    // The test sets neither this key nor PlotSM, yet both must be in the file.
    EXPECT_EQ(ini.ReadString("PlotSet", "PlotSMHeight", ""), "7");
    EXPECT_EQ(ini.ReadString("PlotSet", "PlotSM", ""), "0");
    const String hex = ini.ReadString("SECTION", "DATA", "");
    EXPECT_EQ(hex.substr(0, 8), "54504630");   // "TPF0", upper-case hex
    // With the table emptied, the points found after the import can only have come from the file.
    Exec("DELETE * FROM GetPoint");
    frmMain->tableData->Refresh();
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_EQ(frmMain->labSectionNumber, "3-3");
    // The section name does not survive the round trip: "三号" was set before the export, and the
    // import leaves "未知".
    EXPECT_EQ(frmMain->labSectionName, "未知");
    EXPECT_EQ(frmMain->Store->edtSectionNumber, "3-3");
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleXIndex, 4);
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleX, "1:2000");
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleY, "1:200");
    EXPECT_EQ(frmMain->PlotSettings.Info.AddDepth, 12);
    EXPECT_TRUE(frmMain->PlotSettings.Info.PlotDT);
    EXPECT_FALSE(frmMain->PlotSettings.Info.PlotOverturn);
    EXPECT_EQ(frmMain->PlotSettings.Info.LeftStartStake, 0);
    EXPECT_FALSE(frmMain->OpenSection.Modified);
}

// A section file is written whole, every key of it: a file that lacks one,
// cut at any line or inside one, empty, doubled or damaged in a byte is
// refused naming the file and the place, and the working section stays as it
// was; the whole file reads exactly.
TEST_F(LegacyFiles, EveryDamagedSectionFileIsRefusedWithItsPlace)
{
    const String file = dir.File("whole.lvd");
    frmMain->labSectionNumber = "5-5";
    frmMain->frmSetPlot->Values.comboxScaleX = 2;
    fileAnswers = {file};
    frmMain->mnuExportToSecClick(frmMain);
    const std::string whole = testsupport::ReadFileBytes(file);
    std::vector<std::pair<String, std::string>> cases;
    // Cut after every line, and inside every line.
    for (size_t at = whole.find('\n'); at != std::string::npos; at = whole.find('\n', at + 1)) {
        // A cut after the last line break would give the whole, undamaged file, so that one is
        // left out.
        if (at + 1 < whole.size()) cases.push_back({"cut after byte " + IntToStr(int64_t(at + 1)), whole.substr(0, at + 1)});
        const size_t start = whole.rfind('\n', at - 1);
        // Takes the middle of the line. A line starting at byte 10 with its line feed at byte 30
        // is cut at 10 + 20 / 2 = 20; the first line has no line feed before it and counts from 0.
        const size_t inside = (start == std::string::npos ? 0 : start + 1) + (at - (start == std::string::npos ? 0 : start + 1)) / 2;
        cases.push_back({"cut inside at byte " + IntToStr(int64_t(inside)), whole.substr(0, inside)});
    }
    // Changes the first occurrence of From in a fresh copy. From must occur in the file: otherwise
    // find gives npos and replace throws out_of_range.
    auto replaced = [&](const std::string& From, const std::string& To) {
        std::string s = whole;
        return s.replace(s.find(From), From.size(), To);
    };
    cases.push_back({"empty", ""});
    cases.push_back({"doubled", whole + whole});
    cases.push_back({"a byte-order mark", "\xEF\xBB\xBF" + whole});
    // The length is given because a string built from the pointer alone would end at the zero
    // byte, as "XSc".
    cases.push_back({"NUL in a key", replaced("XScale=2", std::string("XSc\0le=2", 9))});
    // Nine bytes replace nine, so only two hex digits turn into zero bytes and the rest of the
    // file keeps its place.
    cases.push_back({"NUL in the data", replaced("DATA=5450", std::string("DATA=54\0\0", 9))});
    // The text looked for exists because the scale index was set to 2 before the export.
    cases.push_back({"a bad number", replaced("XScale=2", "XScale=#2")});
    cases.push_back({"a bad key", replaced("AddDeep=", "AddDeeq=")});
    cases.push_back({"an unknown section", replaced("[SECTION]", "[SECTIOM]")});
    cases.push_back({"a line that is no key", replaced("AddDeep=", "AddDeep ")});
    {
        std::string behind = whole;
        // Four more hex digits at the end of the DATA line keep the hex itself valid, so the fault
        // lies in two surplus bytes after decoding.
        behind.insert(behind.find("\r\n", behind.find("DATA=")), "0102");
        cases.push_back({"bytes behind the records", behind});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const String damaged = dir.File("damaged.lvd");
        testsupport::WriteFileBytes(damaged, bytes);
        boxes.clear();
        frmMain->OpenSection.Modified = true;
        const TRecSetPlotInfo before = frmMain->PlotSettings.Info;
        // Modified is set, so the import first asks whether to save; No lets it go on to the file.
        // That makes two boxes, the question and then the refusal.
        answers = {IDNO};
        Import(damaged);
        ASSERT_EQ(boxes.size(), 2u);
        // Searching backwards from position 0 tests only that the text begins with this prefix;
        // what follows may differ from case to case.
        EXPECT_EQ(boxes[1].Text.rfind("无法读取文件，错误的数据格式！\r\r描述：文件 " + damaged + " 已损坏，", 0), 0u)
            << boxes[1].Text;
        EXPECT_TRUE(frmMain->OpenSection.Modified);
        EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
        EXPECT_EQ(frmMain->PlotSettings.Info, before);
        EXPECT_EQ(frmMain->labSectionNumber, "5-5");
    }
    // The table is emptied only now, since the refusals above had to leave the points standing.
    Exec("DELETE * FROM GetPoint");
    frmMain->tableData->Refresh();
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleXIndex, 2);
}

TEST_F(LegacyFiles, DamagedFilesAreRefusedAndNothingChanges)
{
    const String notHex = dir.File("c.lvd"), notImage = dir.File("d.lvd"), badSec = dir.File("e.sec");
    // The plot settings are well formed in both ".lvd" files, so the refusal has to come from
    // DATA. The number 9 must not reach the working section either, which the last check in the
    // loop covers.
    const std::string plot = "[PlotSet]\r\nSectionNumber=9\r\nXScale=0\r\nYScale=0\r\nAddDeep=10\r\nDimTextSpaceL=50\r\n"
                             "PlotSM=0\r\nPlotSMHeight=7\r\ncheckPlotZKinfo=0\r\nPlotSectionKinds=0\r\n";
    testsupport::WriteFileBytes(notHex, plot + "[SECTION]\r\nDATA=XYZ\r\n");
    // The data opens with the right "TPF0" signature and is valid hex, but no proper content
    // follows, so checking the signature alone would not catch it.
    testsupport::WriteFileBytes(notImage, plot + "[SECTION]\r\nDATA=54504630FFFF\r\n");
    // A table stream of another table: its columns are not GetPoint's.
    {
        // The table lives only inside this block and is gone before the imports begin.
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(frmMain->DB());
        t->SetTableName("CustomTable");
        t->Open();
        t->WriteTableStreamFile(badSec);
    }
    for (const String& file : {notHex, notImage, badSec}) {
        boxes.clear();
        frmMain->OpenSection.Modified = true;
        const TRecSetPlotInfo before = frmMain->PlotSettings.Info;
        answers = {IDNO};   // not saved first
        Import(file);
        ASSERT_EQ(boxes.size(), 2u) << file;
        EXPECT_EQ(boxes[0], (SeenBox{frmMain->ProgramInfo.Title, "当前数据已被修改，保存后再导入吗？", 0x223}));
        EXPECT_EQ(boxes[1].Flags, 0x30u);
        EXPECT_EQ(boxes[1].Text.rfind("无法读取文件，错误的数据格式！\r\r描述：文件 " + file + " 已损坏，", 0), 0u) << boxes[1].Text;
        EXPECT_TRUE(frmMain->OpenSection.Modified) << file;
        EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"})) << file;
        EXPECT_EQ(frmMain->PlotSettings.Info, before);
        // The test sets no section number, so "未知" is the value from before the import.
        EXPECT_EQ(frmMain->labSectionNumber, "未知");
    }
}

TEST_F(LegacyFiles, AMissingFileIsNotOpened)
{
    const String missing = dir.File("无此文件.lvd");
    // Both answers go to the same dialog, which stays open after refusing the first; hence one
    // recorded dialog and one box.
    fileAnswers = {missing, ""};   // refused by the dialog, then Cancel
    frmMain->mnuInportOldTypeClick(frmMain);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].Caption, "导入剖面数据文件");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, missing + "\r\n找不到文件。\r\n请检查文件名是否正确。");
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    EXPECT_EQ(frmMain->labSectionNumber, "未知");
}

TEST_F(LegacyFiles, SecFilesLoadTheirPoints)
{
    const String file = dir.File("f.sec");
    frmMain->tableData->WriteTableStreamFile(file);
    Exec("DELETE * FROM GetPoint");
    frmMain->tableData->Refresh();
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
    // Modified is not set here, so there is no question about saving, and a good file brings no
    // message.
    EXPECT_TRUE(boxes.empty());
}

// A ".sec" file is one table stream: two bytes put in anywhere, the stream
// cut anywhere, emptied, doubled or with bytes behind its records, it is
// refused naming the file, and the points stay as they were.
TEST_F(LegacyFiles, EveryDamagedSecFileIsRefused)
{
    const String file = dir.File("whole.sec");
    frmMain->tableData->WriteTableStreamFile(file);
    const std::string whole = testsupport::ReadFileBytes(file);
    std::vector<std::pair<String, std::string>> cases;
    // Samples offsets 4, 11, 18 and so on. Each gives one file with two bytes inserted there,
    // shifting all that follows, and one that ends there.
    for (size_t at = 4; at < whole.size(); at += 7) {
        std::string inserted = whole;
        cases.push_back({"0x81 0x20 at byte " + IntToStr(int64_t(at)), inserted.insert(at, "\x81\x20")});
        cases.push_back({"cut at byte " + IntToStr(int64_t(at)), whole.substr(0, at)});
    }
    cases.push_back({"empty", ""});
    cases.push_back({"doubled", whole + whole});
    cases.push_back({"a byte behind the records", whole + std::string(1, '\0')});
    // The table now differs from the file by point 2, so a refused file that had loaded even some
    // of its rows could show up in the comparison.
    Exec("DELETE * FROM GetPoint WHERE ID=2");
    frmMain->tableData->Refresh();
    const std::vector<String> before = Points();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const String damaged = dir.File("damaged.sec");
        testsupport::WriteFileBytes(damaged, bytes);
        boxes.clear();
        Import(damaged);
        // One box only, as no question about saving comes first.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text.rfind("无法读取文件，错误的数据格式！\r\r描述：文件 " + damaged + " 已损坏，表格数据：", 0), 0u)
            << boxes[0].Text;
        EXPECT_EQ(Points(), before);
    }
    // The undamaged file brings point 2 back, which shows that the refusals were due to the
    // damage.
    Import(file);
    EXPECT_EQ(Points(), (std::vector<String>{"1|0|100|起点|甲", "2|12.5|101.25|终点|乙"}));
}

TEST_F(LegacyFiles, TheAssociationKeys)
{
    frmMain->mnuRegSectionFileClick(frmMain);
    char buffer[4096];
    // readlink returns the length and adds no terminating zero, so the string is built from that
    // count.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // A failure gives -1, which must be caught before the cast to size_t.
    ASSERT_GT(n, 0);
    const String program(buffer, static_cast<size_t>(n));
    const std::pair<const char*, String> keys[] = {
        {".lvd", "LorvaneFileType"},
        {"LorvaneFileType", "洛凡数据文件类型（*.lvd）"},
        {"LorvaneFileType\\DefaultIcon", program + ",1"},
        {"LorvaneFileType\\Shell\\Open", "&Open"},
        {"LorvaneFileType\\Shell\\Open\\Command", "\"" + program + "\" %1"},
    };
    for (const auto& [key, value] : keys) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // Opening read-only does not create a missing key, so this fails unless the command wrote
        // it.
        ASSERT_TRUE(reg.OpenKeyReadOnly(key)) << key;
        // The empty name reads the default value of the key.
        EXPECT_EQ(reg.ReadString(""), value) << key;
    }
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "*.lvd类型的文件关联到洛凡成功！", 0x40}}));
}

}  // namespace

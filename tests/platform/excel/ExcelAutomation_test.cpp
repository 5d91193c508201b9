// The spreadsheet stand-in driven by member name, its workbooks read back by
// openpyxl (a reader nobody here wrote).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/excel/ExcelApplication.h"
#include "platform/excel/ExcelWorkbook.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellOpen.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

// Runs Debian's python3 with openpyxl over a workbook; answers what it printed.
std::string Openpyxl(const std::string& Script, const std::string& Book)
{
    TempDir dir;
    // The fixed opening lines load the workbook and bind wb and ws, so a caller's Script can use
    // ws at once. The workbook's path arrives as sys.argv[1].
    WriteFileBytes(dir.File("read.py"), "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb.active\n" + Script);
    // Error output goes into the same file as normal output, so a Python traceback ends up in the
    // text that is returned and shown on failure.
    std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " '" + Book + "' > " + dir.File("out") + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::string out = ReadFileBytes(dir.File("out"));
    // An ASSERT macro cannot be used here because the function returns a value. After a failure
    // the output is still returned, so the caller's comparison usually fails as well.
    EXPECT_EQ(rc, 0) << out;
    return out;
}

// Gives each test a registered Excel class, an output folder of its own and an application holding
// one new workbook. Tests reach that workbook's sheet through sheet or Cell, and count it as the
// first one when they add more.
class ExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration has to come before CreateOleObject, which otherwise throws "Invalid class
        // string".
        RegisterExcelApplication();
        SetExcelOutputFolder(dir.Path());
        xl = CreateOleObject("Excel.Application");
        sheet = xl.Get("Workbooks").Call("Add").Get("ActiveSheet");
    }
    void TearDown() override
    {
        xl = Variant();
        sheet = Variant();
        SetExcelOutputFolder("");
        // The registration outlives a fixture object, so it must be undone here: the
        // ExcelRegistration test at the end expects the class to be unknown.
        UnregisterExcelApplication();
    }
    // Row comes first, then column, both counted from 1: Cell(2, 9) is I2, and Cell(0, 1) is
    // refused.
    Variant Cell(int r, int c) { return sheet.Get("Cells").Call("Item", {r, c}); }
    TempDir dir;
    Variant xl, sheet;
};

TEST_F(ExcelTest, CellsKeepTheirKindFormatsMergesAndBordersInTheSavedWorkbook)
{
    Cell(1, 1).Put("Value", "压水试验成果汇总表");
    Cell(2, 2).Put("Value", "300.5");   // a number written as text stays text
    Cell(2, 3).Put("Value2", 1.25);
    Cell(2, 4).Put("Value2", 7);
    // A text starting with "=" becomes a formula, which openpyxl reports as kind f, unlike the
    // "300.5" above, which stays a string.
    Cell(2, 9).Put("Value", "=ROUND(AVERAGE(H4:H6),2)");
    Cell(2, 10).Put("Value", "=ROUND(MIN(H4:H6),2)\n&\" ～ \"&\nROUND(MAX(H4:H6),2)");
    sheet.Call("Range", {"C4:C5"}).Call("Merge");
    // A range can also be given by two corner cells, here C6 and C8. Passing false merges the
    // whole block, just as passing no argument does.
    sheet.Call("Range", {Cell(6, 3), Cell(8, 3)}).Call("Merge", {false});
    sheet.Call("Range", {"A10:L10"}).Call("Merge");
    // The style reaches all four sides of each cell in the block, inner edges included, so C4 has
    // a right border and D5 a left one. E4 lies next to the block and must stay without borders.
    sheet.Call("Range", {"C4:D5"}).Get("Borders").Put("LineStyle", 1);
    sheet.Call("Range", {"C2"}).Put("NumberFormat", "0.00");
    // The file stores a width that includes cell padding, so the reader sees more than was set.
    // With digits 7 pixels wide, 12.5 becomes 88 + 5 = 93 pixels, and 93 / 7 cut down to steps of
    // 1/256 is 13.28515625.
    sheet.Call("Range", {"B:B"}).Put("ColumnWidth", 12.5);
    // A whole column's format reaches the cells made in it later.
    sheet.Call("Range", {"E:E"}).Put("NumberFormat", "0.000");
    // The format only affects display: the reader gets the full 3.14159 together with the column's
    // "0.000".
    Cell(2, 5).Put("Value2", 3.14159);
    Cell(3, 1).Put("Value", "gone");
    // A cleared cell must read back as None, not as an empty string.
    Cell(3, 1).Call("ClearContents");
    const std::string book = dir.File("out.xlsx");
    xl.Get("ActiveWorkbook").Call("SaveAs", {book});

    // The script prints with repr, so the line break inside the J2 formula shows up as a backslash
    // and an n in the expected text.
    EXPECT_EQ(Openpyxl("for a in ['A1','B2','C2','D2','E2','I2','J2','A3']:\n"
                       "    c = ws[a]; print(a, c.data_type, repr(c.value), c.number_format)\n"
                       "print(sorted(str(m) for m in ws.merged_cells.ranges))\n"
                       "for a in ['C4','D5','E4']:\n"
                       "    b = ws[a].border; print(a, b.left.style, b.right.style, b.top.style, b.bottom.style)\n"
                       "print(ws.column_dimensions['B'].width)\n",
                       book),
              "A1 s '压水试验成果汇总表' General\n"
              "B2 s '300.5' General\n"
              "C2 n 1.25 0.00\n"
              "D2 n 7 General\n"
              "E2 n 3.14159 0.000\n"
              "I2 f '=ROUND(AVERAGE(H4:H6),2)' General\n"
              "J2 f '=ROUND(MIN(H4:H6),2)\\n&\" ～ \"&\\nROUND(MAX(H4:H6),2)' General\n"
              "A3 n None General\n"
              "['A10:L10', 'C4:C5', 'C6:C8']\n"
              "C4 thin thin thin thin\n"
              "D5 thin thin thin thin\n"
              "E4 None None None None\n"
              "13.28515625\n");
}

TEST_F(ExcelTest, OverlappingMergesAreRefusedAndTheFirstStays)
{
    sheet.Call("Range", {"C4:C8"}).Call("Merge");
    // The message names the block that actually collides. With across set, B7:D8 is merged row by
    // row, and its first row B7:D7 already hits C7, so that row is named and not the whole range.
    struct Case {
        const char* range;
        bool across;
        std::string message;
    } const cases[] = {
        {"C6:C9", false, "Cannot merge C6:C9: it overlaps the merged range C4:C8"},
        {"A1:L4", false, "Cannot merge A1:L4: it overlaps the merged range C4:C8"},
        {"B7:D8", true, "Cannot merge B7:D7: it overlaps the merged range C4:C8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(WhatThrew([&] { sheet.Call("Range", {c.range}).Call("Merge", {c.across}); }),
                  (Thrown{"EOleException", c.message}));
    }
    // A merge across rows merges each row; D4:D5 then stays free.
    sheet.Call("Range", {"D4:E5"}).Call("Merge", {true});
    sheet.Call("Range", {"F4:F5"}).Call("Merge");
    const std::string book = dir.File("m.xlsx");
    xl.Get("ActiveWorkbook").Call("SaveAs", {book});
    // The list holds C4:C8 and the later merges only, which shows that the refused attempts left
    // no merge in the sheet.
    EXPECT_EQ(Openpyxl("print(sorted(str(m) for m in ws.merged_cells.ranges))\n", book),
              "['C4:C8', 'D4:E4', 'D5:E5', 'F4:F5']\n");
}

TEST_F(ExcelTest, BadAddressesAndCellsOutsideTheSheetAreRefused)
{
    // The addresses probe the sheet's limits: XFD is the last column (16384) and 1048576 the last
    // row, so XFE1 and A1048577 are each one step outside. A1:Z1000000 is a valid address, but its
    // 26 million cells are too many to give borders.
    struct Case {
        std::function<void()> call;
        std::string message;
    } const cases[] = {
        {[&] { sheet.Call("Range", {"4C"}); }, "'4C' is not a cell address"},
        {[&] { sheet.Call("Range", {"A1:B"}); }, "'A1:B' is not a cell address"},
        {[&] { sheet.Call("Range", {"XFE1"}); }, "'XFE1' is not a cell address"},
        {[&] { sheet.Call("Range", {"A1048577"}); }, "'A1048577' is not a cell address"},
        {[&] { Cell(0, 1); }, "Cell (0, 1) is outside the sheet"},
        {[&] { sheet.Call("Range", {"A1:Z1000000"}).Get("Borders").Put("LineStyle", 1); }, "The range A1:Z1000000 is too large"},
        {[&] { Cell(1, 1).Get("Borders").Put("LineStyle", 7); }, "Line style 7 is not supported"},
    };
    // The lambdas run only here, inside WhatThrew, so building the table throws nothing.
    for (const Case& c : cases) EXPECT_EQ(WhatThrew(c.call), (Thrown{"EOleException", c.message}));
}

TEST_F(ExcelTest, ATemplateStartsAWorkbookWithItsCellsAndStyles)
{
    Cell(1, 1).Put("Value", "动探");
    Cell(3, 5).Put("Value", 2.5);
    Cell(3, 5).Put("NumberFormat", "0.000");
    Cell(3, 5).Get("Font").Put("Bold", true);
    Cell(3, 5).Put("HorizontalAlignment", -4108);
    Cell(3, 6).Put("Value", "=E3*2");
    sheet.Call("Range", {"A1:L1"}).Call("Merge");
    sheet.Call("Range", {"C1"}).Put("ColumnWidth", 6);
    sheet.Call("Range", {"D:D"}).Put("NumberFormat", "0.00");
    const std::string xlt = dir.File("DongTan.xlt");
    xl.Get("ActiveWorkbook").Call("SaveAs", {xlt});

    // Add with a path starts a second workbook from the saved template. The checks go through s,
    // because sheet still refers to the workbook the template was made from.
    Variant book = xl.Get("Workbooks").Call("Add", {xlt});
    Variant s = book.Get("ActiveSheet");
    EXPECT_EQ(s.Call("Range", {"A1"}).Get("Value").AsString(), "动探");
    EXPECT_EQ(s.Call("Range", {"E3"}).Get("Value").AsDouble(), 2.5);
    EXPECT_EQ(s.Call("Range", {"E3"}).Get("NumberFormat").AsString(), "0.000");
    EXPECT_EQ(s.Call("Range", {"F3"}).Get("Formula").AsString(), "=E3*2");
    EXPECT_EQ(s.Call("Range", {"C1"}).Get("ColumnWidth").AsDouble(), 6);
    // D7 did not exist when the template was saved, so its format can only come from the column
    // format of D:D, which must have travelled with the template.
    s.Call("Range", {"D7"}).Put("Value", 1.5);
    EXPECT_EQ(s.Call("Range", {"D7"}).Get("NumberFormat").AsString(), "0.00");
    // The merge of A1:L1 is carried over as a live rule too, so B1:B2 collides with it.
    EXPECT_EQ(WhatThrew([&] { s.Call("Range", {"B1:B2"}).Call("Merge"); }),
              (Thrown{"EOleException", "Cannot merge B1:B2: it overlaps the merged range A1:L1"}));
}

TEST_F(ExcelTest, DamagedTemplatesAreRefusedNamingTheFileAndPlace)
{
    // This head is 38 bytes long, so an element right after it starts at byte 38 and is reported
    // at 39, just past its "<". A second element is offset by the first: a 19-byte cell gives 38 +
    // 19 + 1 = 58, a 22-byte merge gives 61.
    const std::string head = "<workbook-template version=\"1\"><sheet>";
    struct Case {
        std::string text, why;
    } const cases[] = {
        {"<workbook", "byte 8: Error parsing start element tag"},
        {"<other/>", "byte 0: not a workbook template of version 1"},
        {head + "<cell r=\"0\" c=\"1\"/></sheet></workbook-template>", "byte 39: 'r' is not a whole number from 1 to 1048576"},
        {head + "<cell r=\"1\" c=\"99999999999\"/></sheet></workbook-template>", "byte 39: 'c' is not a whole number from 1 to 16384"},
        {head + "<cell r=\"1\" c=\"1\" kind=\"number\">1e999</cell></sheet></workbook-template>", "byte 39: the cell's value is not a number"},
        {head + "<cell r=\"1\" c=\"1\"/><cell r=\"1\" c=\"1\"/></sheet></workbook-template>", "byte 58: the cell A1 is given twice"},
        {head + "<merge range=\"A1:B2\"/><merge range=\"B2:C3\"/></sheet></workbook-template>", "byte 61: Cannot merge B2:C3: it overlaps the merged range A1:B2"},
        {head + "<column c=\"1\" width=\"-1\"/></sheet></workbook-template>", "byte 39: a column width lies between 0 and 255"},
        {head + "<picture/></sheet></workbook-template>", "byte 39: unknown element <picture>"},
    };
    const std::string file = dir.File("bad.xlt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFileBytes(file, c.text);
        EXPECT_EQ(WhatThrew([&] { xl.Get("Workbooks").Call("Add", {file}); }),
                  (Thrown{"EOleException", "The workbook template " + file + " is damaged at " + c.why}));
    }
    // The one workbook counted is the one SetUp added.
    EXPECT_EQ(xl.Get("Workbooks").Get("Count").AsInteger(), 1) << "a refused template adds no workbook";
}

TEST_F(ExcelTest, ShowingSavesUnsavedWorkbooksUnderNewNamesNeverOverAFile)
{
    // Occupies the first name that showing would pick, so the unsaved workbook has to move on to
    // Book2.xlsx.
    WriteFileBytes(dir.File("Book1.xlsx"), "someone's file");
    Cell(1, 1).Put("Value", "first");
    Variant saved = xl.Get("Workbooks").Call("Add");
    saved.Get("ActiveSheet").Call("Range", {"A1"}).Put("Value", "saved");
    saved.Call("SaveAs", {dir.File("mine.xlsx")});

    // Setting Visible is what saves the unsaved workbooks into the output folder.
    xl.Put("Visible", true);
    EXPECT_EQ(ReadFileBytes(dir.File("Book1.xlsx")), "someone's file");
    EXPECT_EQ(xl.Get("Workbooks").Call("Item", {1}).Get("FullName").AsString(), dir.File("Book2.xlsx"));
    EXPECT_EQ(Openpyxl("print(ws['A1'].value)\n", dir.File("Book2.xlsx")), "first\n");
    // A nonzero result from stat means the file does not exist.
    struct stat st;
    EXPECT_NE(stat(dir.File("Book3.xlsx").c_str(), &st), 0) << "the saved workbook was saved again";
}

// On a desktop each workbook is handed to the desktop's opener once, one
// saved under a name of its own as well. One that nothing opened is named
// in the error, after the others were saved and opened; without a desktop
// nothing is opened and nothing is told.
TEST_F(ExcelTest, AWorkbookNoProgramOpensIsNamedWhenShown)
{
    Cell(1, 1).Put("Value", "first");
    xl.Get("Workbooks").Call("Add").Get("ActiveSheet").Call("Range", {"A1"}).Put("Value", "second");
    Variant own = xl.Get("Workbooks").Call("Add");
    own.Get("ActiveSheet").Call("Range", {"A1"}).Put("Value", "own");
    own.Call("SaveAs", {dir.File("水文试验.xlsx")});
    const char* was = std::getenv("DISPLAY");
    // The text is copied because setenv and unsetenv may invalidate the pointer from getenv.
    // Later, was only tells whether the variable had been set.
    const std::string display = was ? was : "";
    std::vector<String> handed;
    // The target is recorded before the answer is given, so Book1.xlsx appears in handed although
    // the opener reports failure for it.
    TShellOpener before = SetShellOpener([&](const String& Target) {
        handed.push_back(Target);
        return Target != dir.File("Book1.xlsx");
    });
    setenv("DISPLAY", ":97", 1);
    const Thrown shown = WhatThrew([&] { xl.Put("Visible", true); });
    // Showing again raises nothing, even for Book1.xlsx: a failed opening also counts as handed
    // over.
    const Thrown again = WhatThrew([&] { xl.Put("Visible", true); });
    unsetenv("DISPLAY");
    // Added while DISPLAY is unset, this workbook is saved as Book3.xlsx but never reaches handed.
    xl.Get("Workbooks").Call("Add");
    const Thrown headless = WhatThrew([&] { xl.Put("Visible", true); });
    // The lambda refers to locals of this test, so the earlier opener must be back in place before
    // they go out of scope.
    SetShellOpener(before);
    if (was) setenv("DISPLAY", display.c_str(), 1);

    EXPECT_EQ(shown, (Thrown{"EOleException", "工作簿已保存为 " + dir.File("Book1.xlsx") + "，但桌面上没有能打开它的程序。"}));
    EXPECT_EQ(again, Thrown{}) << "a workbook is handed to the opener once";
    EXPECT_EQ(handed, (std::vector<String>{dir.File("Book1.xlsx"), dir.File("Book2.xlsx"), dir.File("水文试验.xlsx")}));
    EXPECT_EQ(Openpyxl("print(ws['A1'].value)\n", dir.File("Book1.xlsx")), "first\n");
    EXPECT_EQ(Openpyxl("print(ws['A1'].value)\n", dir.File("Book2.xlsx")), "second\n");
    EXPECT_EQ(headless, Thrown{});
    EXPECT_TRUE(FileExists(dir.File("Book3.xlsx")));
}

TEST_F(ExcelTest, AFailedSaveNamesTheFileAndLeavesNothingBehind)
{
    // The parent folder does not exist, which makes the save fail.
    const std::string book = dir.File("no/such/folder/x.xlsx");
    Thrown t = WhatThrew([&] { xl.Get("ActiveWorkbook").Call("SaveAs", {book}); });
    EXPECT_EQ(t.Class, "EOleException");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the reason after the colon open.
    EXPECT_EQ(t.Message.rfind("Cannot save the workbook " + book + ": ", 0), 0u) << t.Message;
    EXPECT_FALSE(xl.Get("ActiveWorkbook").Get("Saved").AsBoolean());
}

// A plain TEST without the fixture, so no SetUp registers the class first.
TEST(ExcelRegistration, WithoutTheStandInTheClassIsUnknown)
{
    EXPECT_EQ(WhatThrew([] { CreateOleObject("Excel.Application"); }),
              (Thrown{"EOleException", "Invalid class string"}));
}

}  // namespace

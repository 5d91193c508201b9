// The hydrological-test sheet, read back by openpyxl.
#include "boreholes/HydrologySheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/excel/ExcelApplication.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Variant.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The sheet is filled through Excel automation, saved, and then read by a separate Python process,
// so the check rests on the stored cells and not on the objects that wrote them. Each cell is
// printed as its openpyxl data type and value, where s is text and n covers both numbers and empty
// cells.
TEST(HydrologySheet, TitleThenOneRowPerTestWithNumbersAsNumbersAndTextsAsTexts)
{
    TempDir dir;
    RegisterExcelApplication();
    {
        // The automation variants live in this inner block so that they are released before the
        // application is unregistered below.
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add");
        // The sixth and seventh printed cells are derived elevations: 300.5 less 4.5 and 6.5 gives
        // 296 and 294.
        FillHydrologySheet(book.Get("ActiveSheet"), {{"ZK1", 300.5, 4.5, 6.5, "0.12", "压水试验"},
                                                     {"ZK1", 300.5, 7, 9, "1E-3", ""},
                                                     {"ZK2", 280, 2, 5, "12", "抽水试验"}});
        book.Call("SaveAs", {dir.File("h.xlsx")});
    }
    UnregisterExcelApplication();
    WriteFileBytes(dir.File("read.py"),
                   "import sys, openpyxl\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                   "for row in ws.iter_rows(min_row=1, max_row=ws.max_row):\n"
                   "    print(' | '.join('%s:%r' % (c.data_type, c.value) for c in row))\n");
    // Error output joins the normal output, so a failed run shows its Python traceback in the
    // assertion message.
    const std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " " + dir.File("h.xlsx") + " > " + dir.File("out") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(dir.File("out"));
    EXPECT_EQ(ReadFileBytes(dir.File("out")),
              "s:'压水试验成果汇总表' | n:None | n:None | n:None | n:None | n:None | n:None | n:None\n"
              "s:'ZK1' | s:'300.5' | n:4.5 | n:6.5 | n:296 | n:294 | s:'0.12' | s:'压水试验'\n"
              "s:'ZK1' | s:'300.5' | n:7 | n:9 | n:293.5 | n:291.5 | s:'1E-3' | n:None\n"  // an empty text is an empty cell
              "s:'ZK2' | s:'280' | n:2 | n:5 | n:278 | n:275 | s:'12' | s:'抽水试验'\n");
}

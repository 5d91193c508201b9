// Writes the penetration-test result template DongTan.xlt through the
// spreadsheet stand-in's members: the title row, the two heading rows over
// columns A to L, column widths and the number formats of the data columns.
#include <cstdio>
#include <exception>

#include "platform/excel/ExcelApplication.h"
#include "platform/ole/Automation.h"

// Builds the workbook through late-bound calls by member name, with the Excel class registered
// before CreateOleObject asks for it. Two tables drive the layout: one gives each heading's cells
// and text, the other each column's width and number format. The sheet exists only in memory until
// SaveAs writes it to the path given, and an exception before that ends the run with code 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DongTan.xlt\n", argv[0]);
        return 2;
    }
    try {
        RegisterExcelApplication();
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add");
        Variant sheet = book.Get("ActiveSheet");
        auto range = [&](const char* a) { return sheet.Call("Range", {a}); };
        range("A1").Put("Value", "动力触探试验成果表");
        // A merge keeps the value of the top left cell, which is where the title was put.
        range("A1:L1").Call("Merge");
        range("A1").Get("Font").Put("Bold", true);
        range("A1").Get("Font").Put("Size", 14);
        struct Heading {
            const char* Cells;
            const char* Text;
        } const headings[] = {
            {"A2:A3", "层号"},           {"B2:B3", "岩土名称"},       {"C2:C3", "杆长\n(m)"},
            {"D2:E2", "试验深度(m)"},    {"D3", "自"},                {"E3", "至"},
            {"F2:F3", "实测击数\nN"},    {"G2:G3", "修正系数\nα"},    {"H2:H3", "修正击数\nN'"},
            {"I2:L2", "修正击数统计"},   {"I3", "平均值"},            {"J3", "范围值"},
            {"K3", "标准差"},            {"L3", "变异系数"},
        };
        for (const Heading& h : headings) {
            Variant cells = range(h.Cells);
            // Item(1, 1) counts from the range's own corner: for "D2:E2" it is D2, so the text is
            // not repeated in E2. A single cell such as "D3" takes the same path.
            cells.Call("Item", {1, 1}).Put("Value", h.Text);
            cells.Call("Merge");
            cells.Get("Borders").Put("LineStyle", 1);
            cells.Put("HorizontalAlignment", -4108);
            cells.Put("VerticalAlignment", -4108);
            // Without wrapping, a heading with a line break, such as the one over column C, would
            // not show on two lines.
            cells.Put("WrapText", true);
        }
        struct Column {
            const char* Cells;
            double Width;
            const char* Format;
        } const columns[] = {
            {"A:A", 6, "General"}, {"B:B", 12, "General"}, {"C:C", 7, "0.0"},   {"D:D", 8, "0.00"},
            {"E:E", 8, "0.00"},    {"F:F", 8, "0"},        {"G:G", 8, "0.000"}, {"H:H", 8, "0.0"},
            {"I:I", 8, "0.00"},    {"J:J", 14, "General"}, {"K:K", 8, "0.000"}, {"L:L", 8, "0.000"},
        };
        // Addresses such as "G:G" cover whole columns, so rows filled in later take the format
        // too: 0.9 shows as 0.900 in G.
        for (const Column& c : columns) {
            range(c.Cells).Put("ColumnWidth", c.Width);
            range(c.Cells).Put("NumberFormat", c.Format);
            range(c.Cells).Put("HorizontalAlignment", -4108);
            range(c.Cells).Put("VerticalAlignment", -4108);
        }
        range("J:J").Put("WrapText", true);
        book.Call("SaveAs", {String(argv[1]), 17});
        UnregisterExcelApplication();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

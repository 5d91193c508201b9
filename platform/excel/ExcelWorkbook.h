#pragma once
// The spreadsheet stand-in's workbook: one sheet of cells with values,
// formulas, number formats, borders, fonts and merged ranges, saved as an
// .xlsx workbook or as the stand-in's own template file (".xlt").
//
// Rows and columns count from 1, as the automation members address them.
// Formulas are kept as their text and never evaluated: the spreadsheet
// program that opens the saved workbook computes them.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

constexpr int ExcelMaxRow = 1048576;
constexpr int ExcelMaxColumn = 16384;

enum class TExcelCellKind { Empty, Number, Text, Formula };
enum class TExcelAlign { General, Left, Center, Right };
enum class TExcelVAlign { Bottom, Center, Top };

struct TExcelCellStyle {
    String NumberFormat;          // empty: "General"
    bool Border = false;          // thin on all four sides
    bool Bold = false;
    String FontName;              // empty: the workbook's default
    double FontSize = 0;          // 0: the default
    TExcelAlign HAlign = TExcelAlign::General;
    TExcelVAlign VAlign = TExcelVAlign::Bottom;
    bool WrapText = false;
    bool operator==(const TExcelCellStyle&) const = default;
    auto operator<=>(const TExcelCellStyle&) const = default;
};

struct TExcelCell {
    TExcelCellKind Kind = TExcelCellKind::Empty;
    double Number = 0;
    String Text;                  // the text, or the formula with its "="
    TExcelCellStyle Style;
};

// A rectangle of cells, corners included.
struct TExcelRange {
    int Top = 1, Left = 1, Bottom = 1, Right = 1;
    bool Overlaps(const TExcelRange& R) const
    {
        return Left <= R.Right && R.Left <= Right && Top <= R.Bottom && R.Top <= Bottom;
    }
    bool operator==(const TExcelRange&) const = default;
};

// "A1", "C4:H9", "B:B": the range an address names. EConvertError for
// anything else or a cell beyond the sheet.
TExcelRange ParseExcelAddress(const String& Address);
// "A", ..., "Z", "AA", ... for column 1, 2, ...
String ExcelColumnName(int Column);
// "C4:H9" ("C4" for one cell).
String ExcelAddress(const TExcelRange& Range);

class TExcelSheet {
public:
    String Name = "Sheet1";

    const std::map<std::pair<int, int>, TExcelCell>& Cells() const { return FCells; }
    const TExcelCell* Find(int Row, int Column) const;
    TExcelCell& At(int Row, int Column);   // made when missing
    // Empties the values of a range; the styles stay.
    void ClearContents(const TExcelRange& Range);

    const std::vector<TExcelRange>& Merges() const { return FMerges; }
    // Adds a merged range; EInvalidOperation when it overlaps one already
    // merged (one cell belongs to at most one merged range). A one-cell
    // range merges nothing.
    void Merge(const TExcelRange& Range);

    const std::map<int, double>& ColumnWidths() const { return FWidths; }
    void SetColumnWidth(int Column, double Width);

    // The style of whole columns: a cell made later in the column starts
    // with it, as does every blank cell of the column when the workbook is
    // opened elsewhere.
    const std::map<int, TExcelCellStyle>& ColumnStyles() const { return FColumnStyles; }
    TExcelCellStyle& ColumnStyle(int Column);
    // Changes the style of whole columns and of the cells they already have.
    void StyleColumns(int Left, int Right, const std::function<void(TExcelCellStyle&)>& Change);

private:
    std::map<int, TExcelCellStyle> FColumnStyles;
    std::map<std::pair<int, int>, TExcelCell> FCells;   // by row, then column
    std::vector<TExcelRange> FMerges;
    std::map<int, double> FWidths;
};

// Writes Sheet as an .xlsx workbook to FileName: into a file beside it
// first, renamed over FileName only when the whole workbook is written, so
// a failed save leaves the old file as it was. EWriteError naming the file.
void SaveExcelXlsx(const TExcelSheet& Sheet, const String& FileName);

// The template file: the sheet as a small XML document.
void SaveExcelTemplate(const TExcelSheet& Sheet, const String& FileName);
// Reads a template; a damaged, oversized or out-of-range file is refused with
// EReadError naming the file and the place.
TExcelSheet LoadExcelTemplate(const String& FileName);

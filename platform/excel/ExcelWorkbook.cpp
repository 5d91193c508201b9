/*
 * Turns spreadsheet addresses into 1-based cell rectangles and back, and keeps one sheet's cells,
 * merges, column widths and column styles in memory. Cells are stored sparsely: reading through
 * Find adds nothing, while At creates the cell on first use and seeds its style from its column.
 * Later style changes to whole columns must therefore reach both the column's entry and the cells
 * already made.
 */
#include "platform/excel/ExcelWorkbook.h"

#include "platform/rtl/Exceptions.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One end of an address: column letters, then (unless whole columns) a row.
bool ParseEnd(const String& s, size_t& pos, int& column, int& row)
{
    column = 0;
    row = 0;
    size_t start = pos;
    while (pos < s.size() && s[pos] == '$') ++pos;
    while (pos < s.size() && IsLetter(s[pos])) {
        // Letters are base-26 digits running from 1 to 26, and | 0x20 folds case: "AB" gives 1 *
        // 26 + 2 = 28. Checking the limit after each letter keeps a long run from overflowing.
        column = column * 26 + ((s[pos] | 0x20) - 'a' + 1);
        if (column > ExcelMaxColumn) return false;
        ++pos;
    }
    if (pos < s.size() && s[pos] == '$') ++pos;
    while (pos < s.size() && IsDigit(s[pos])) {
        row = row * 10 + (s[pos] - '0');
        if (row > ExcelMaxRow) return false;
        ++pos;
    }
    return pos > start && column > 0;
}

}  // namespace

TExcelRange ParseExcelAddress(const String& Address)
{
    auto fail = [&]() -> TExcelRange { throw EConvertError("'" + Address + "' is not a cell address"); };
    size_t pos = 0;
    int c1, r1, c2, r2;
    if (!ParseEnd(Address, pos, c1, r1)) return fail();
    if (pos == Address.size()) {
        if (r1 == 0) return fail();
        return {r1, c1, r1, c1};
    }
    if (Address[pos] != ':') return fail();
    ++pos;
    if (!ParseEnd(Address, pos, c2, r2) || pos != Address.size()) return fail();
    // Both ends need a row or neither does, so "A1:B" is refused.
    if ((r1 == 0) != (r2 == 0)) return fail();
    if (r1 == 0) {   // whole columns
        r1 = 1;
        r2 = ExcelMaxRow;
    }
    // Corners may come in any order: "H9:C4" gives rows 4 to 9, columns 3 to 8.
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

String ExcelColumnName(int Column)
{
    String name;
    // There is no zero digit, hence the - 1: 28 yields 'B', then 1 yields 'A', making "AB"; 26
    // stops at "Z".
    for (; Column > 0; Column = (Column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (Column - 1) % 26));
    return name;
}

String ExcelAddress(const TExcelRange& R)
{
    String a = ExcelColumnName(R.Left) + std::to_string(R.Top);
    // Whole columns come out with their rows, "B:B" as "B1:B1048576".
    if (R.Bottom != R.Top || R.Right != R.Left) a += ":" + ExcelColumnName(R.Right) + std::to_string(R.Bottom);
    return a;
}

const TExcelCell* TExcelSheet::Find(int Row, int Column) const
{
    auto it = FCells.find({Row, Column});
    return it == FCells.end() ? nullptr : &it->second;
}

TExcelCell& TExcelSheet::At(int Row, int Column)
{
    if (Row < 1 || Row > ExcelMaxRow || Column < 1 || Column > ExcelMaxColumn)
        throw ERangeError("Cell (" + std::to_string(Row) + ", " + std::to_string(Column) + ") is outside the sheet");
    auto [it, made] = FCells.try_emplace({Row, Column});
    if (made) {
        auto style = FColumnStyles.find(Column);
        if (style != FColumnStyles.end()) it->second.Style = style->second;
    }
    return it->second;
}

TExcelCellStyle& TExcelSheet::ColumnStyle(int Column)
{
    if (Column < 1 || Column > ExcelMaxColumn) throw ERangeError("Column " + std::to_string(Column) + " is outside the sheet");
    // Asking for a style adds a default entry when the column has none.
    return FColumnStyles[Column];
}

void TExcelSheet::ClearContents(const TExcelRange& R)
{
    // Keys sort by row first, so columns still need testing within the row band.
    for (auto it = FCells.lower_bound({R.Top, 0}); it != FCells.end() && it->first.first <= R.Bottom; ++it)
        if (it->first.second >= R.Left && it->first.second <= R.Right) {
            it->second.Kind = TExcelCellKind::Empty;
            it->second.Number = 0;
            it->second.Text.clear();
        }
}

void TExcelSheet::Merge(const TExcelRange& Range)
{
    if (Range.Top == Range.Bottom && Range.Left == Range.Right) return;
    // The same range merged twice also throws, since it overlaps itself.
    for (const TExcelRange& m : FMerges)
        if (m.Overlaps(Range))
            throw EInvalidOperation("Cannot merge " + ExcelAddress(Range) + ": it overlaps the merged range " +
                                    ExcelAddress(m));
    FMerges.push_back(Range);
}

void TExcelSheet::SetColumnWidth(int Column, double Width)
{
    if (Column < 1 || Column > ExcelMaxColumn) throw ERangeError("Column " + std::to_string(Column) + " is outside the sheet");
    // Written as a negation so that NaN is refused too.
    if (!(Width >= 0 && Width <= 255)) throw EInvalidArgument("A column width lies between 0 and 255");
    FWidths[Column] = Width;
}

void TExcelSheet::StyleColumns(int Left, int Right, const std::function<void(TExcelCellStyle&)>& Change)
{
    // Change runs separately on each style, so fields it leaves alone keep each cell's own values.
    for (int c = Left; c <= Right; ++c) Change(ColumnStyle(c));
    for (auto& [at, cell] : FCells)
        if (at.second >= Left && at.second <= Right) Change(cell.Style);
}

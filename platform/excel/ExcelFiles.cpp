// Saving the workbook as .xlsx, and the stand-in's template file.
#include <xlsxwriter.h>

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <unistd.h>

#include "platform/excel/ExcelWorkbook.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/WriteAside.h"

namespace {

// Writes a sheet either as an .xlsx workbook through libxlsxwriter or as an XML template through
// pugixml, and reads that template back. Both savers prepare the whole result before the target
// name is filled, and they report stream and writer errors as EWriteError with the file name. The
// template writer leaves out default style values, and the reader fills them in again, so
// attribute names, kind names and enumeration numbers must stay in step between the two. The
// reader checks values as it builds the sheet and reports a bad one with its byte offset.
uint8_t AlignOf(TExcelAlign a)
{
    switch (a) {
    case TExcelAlign::Left: return LXW_ALIGN_LEFT;
    case TExcelAlign::Center: return LXW_ALIGN_CENTER;
    case TExcelAlign::Right: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

// Needed beside AlignOf because the library takes both directions through the same
// format_set_align call, with separate constants for each.
uint8_t VAlignOf(TExcelVAlign a)
{
    switch (a) {
    case TExcelVAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case TExcelVAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    default: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

// One format object per distinct style: the workbook keeps them all.
class TFormats {
public:
    explicit TFormats(lxw_workbook* Book) : FBook(Book) {}
    lxw_format* Of(const TExcelCellStyle& s)
    {
        // A default style needs no format object, and null is what the library takes for "no
        // format". The saver also uses the null to skip empty cells without a style.
        if (s == TExcelCellStyle()) return nullptr;
        auto it = FMade.find(s);
        if (it != FMade.end()) return it->second;
        lxw_format* f = workbook_add_format(FBook);
        // The exception unwinds through the saver's cleanup guard, which closes the workbook.
        if (!f) throw std::bad_alloc();
        if (!s.NumberFormat.empty()) format_set_num_format(f, s.NumberFormat.c_str());
        if (s.Border) format_set_border(f, LXW_BORDER_THIN);
        if (s.Bold) format_set_bold(f);
        if (!s.FontName.empty()) format_set_font_name(f, s.FontName.c_str());
        if (s.FontSize > 0) format_set_font_size(f, s.FontSize);
        if (s.HAlign != TExcelAlign::General) format_set_align(f, AlignOf(s.HAlign));
        if (s.VAlign != TExcelVAlign::Bottom) format_set_align(f, VAlignOf(s.VAlign));
        if (s.WrapText) format_set_text_wrap(f);
        FMade.emplace(s, f);
        return f;
    }

private:
    lxw_workbook* FBook;
    // The workbook owns the formats and frees them in workbook_close, so these pointers must not
    // be used after that.
    std::map<TExcelCellStyle, lxw_format*> FMade;
};

// Gives every failure here the same exception type and wording. Being noreturn, it lets callers go
// on without a branch for the failed case.
[[noreturn]] void SaveFailed(const String& FileName, const String& Why)
{
    throw EWriteError("Cannot save the workbook " + FileName + ": " + Why);
}

// The library reports errors by return value, for example for a string over Excel's length limit.
// Without this check such a cell would be missing from the file with no error.
void Check(lxw_error e, const String& FileName)
{
    if (e != LXW_NO_ERROR) SaveFailed(FileName, lxw_strerror(e));
}

}  // namespace

void SaveExcelXlsx(const TExcelSheet& Sheet, const String& FileName)
{
    std::unique_ptr<aside::AsideFile> out;
    try {
        out = std::make_unique<aside::AsideFile>(FileName);
    } catch (const EStreamError& e) {
        SaveFailed(FileName, e.Message);
    }
    // The writer opens the file aside by a name of its own and writes it
    // whole when the workbook is closed.
    lxw_workbook* book = workbook_new(out->path().c_str());
    if (!book) SaveFailed(FileName, "out of memory");
    bool closed = false;
    // Frees the workbook when something below throws. It is declared after out and therefore runs
    // first, while the file aside still exists.
    auto cleanup = guard::on_failure([&] {
        if (!closed) workbook_close(book);
    });
    lxw_worksheet* sheet = workbook_add_worksheet(book, Sheet.Name.c_str());
    // The library returns null for a name that Excel does not allow, such as one longer than 31
    // characters.
    if (!sheet) SaveFailed(FileName, "the sheet cannot be added");
    TFormats formats(book);
    // Width and style are gathered per column first, because worksheet_set_column sets both at
    // once and a second call for the same column would replace the first.
    std::map<int, std::pair<double, lxw_format*>> columns;
    for (const auto& [column, width] : Sheet.ColumnWidths()) columns[column] = {width, nullptr};
    for (const auto& [column, style] : Sheet.ColumnStyles()) {
        // Leaves a width entered above alone and adds the default width for a column that has only
        // a style.
        auto it = columns.try_emplace(column, LXW_DEF_COL_WIDTH, nullptr).first;
        it->second.second = formats.Of(style);
    }
    // The sheet counts columns from 1 and the library from 0, so column C, number 3, is passed as
    // 2.
    for (const auto& [column, setting] : columns)
        Check(worksheet_set_column(sheet, column - 1, column - 1, setting.first, setting.second), FileName);
    // Merged ranges first: the writer fills them with blanks, which the cells
    // below then replace with their own values and styles.
    for (const TExcelRange& m : Sheet.Merges()) {
        const TExcelCell* first = Sheet.Find(m.Top, m.Left);
        // The range takes the style of its top left cell, so a border goes around the whole merged
        // area. C4:C5 is passed as rows 3 to 4 and column 2.
        Check(worksheet_merge_range(sheet, m.Top - 1, m.Left - 1, m.Bottom - 1, m.Right - 1, "",
                                    first ? formats.Of(first->Style) : nullptr),
              FileName);
    }
    for (const auto& [at, cell] : Sheet.Cells()) {
        lxw_row_t r = at.first - 1;
        lxw_col_t c = static_cast<lxw_col_t>(at.second - 1);
        lxw_format* f = formats.Of(cell.Style);
        switch (cell.Kind) {
        case TExcelCellKind::Number: Check(worksheet_write_number(sheet, r, c, cell.Number, f), FileName); break;
        case TExcelCellKind::Text: Check(worksheet_write_string(sheet, r, c, cell.Text.c_str(), f), FileName); break;
        // The writer stores the formula without computing it, and the program that opens the file
        // works out the value.
        case TExcelCellKind::Formula: Check(worksheet_write_formula(sheet, r, c, cell.Text.c_str(), f), FileName); break;
        case TExcelCellKind::Empty:
            // An empty cell is written only for its style, such as a border around a blank field.
            if (f) Check(worksheet_write_blank(sheet, r, c, f), FileName);
            break;
        }
    }
    // Set before the call because workbook_close frees the workbook even when it returns an error.
    // The other way round, the guard would close it a second time.
    closed = true;
    Check(workbook_close(book), FileName);
    try {
        // Comes after the close has succeeded, since only then is the file aside complete.
        out->commit();
    } catch (const EStreamError& e) {
        SaveFailed(FileName, e.Message);
    }
}

// ---- the template file --------------------------------------------------------------------

namespace {

// These words are part of the template format: Read compares against the same spellings, so a
// change here needs one there.
const char* KindName(TExcelCellKind k)
{
    switch (k) {
    case TExcelCellKind::Number: return "number";
    case TExcelCellKind::Text: return "text";
    case TExcelCellKind::Formula: return "formula";
    default: return "empty";
    }
}

// Gives the shortest text that reads back as the same double, with a point whatever the locale:
// 8.43 becomes "8.43". No terminator is written, so the length comes from r.ptr. The longest such
// text fits easily into 40 characters.
String NumberText(double v)
{
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return String(buf, r.ptr);
}

constexpr size_t TemplateLimit = 32u << 20;   // far above any template

// Writes only what differs from the default, and Style in the reader treats a missing attribute as
// that default. Alignments are stored as enumeration numbers, so reordering the enumerators would
// change the meaning of existing templates.
void WriteStyle(pugi::xml_node n, const TExcelCellStyle& s)
{
    if (!s.NumberFormat.empty()) n.append_attribute("format") = s.NumberFormat.c_str();
    if (s.Border) n.append_attribute("border") = 1;
    if (s.Bold) n.append_attribute("bold") = 1;
    if (!s.FontName.empty()) n.append_attribute("font") = s.FontName.c_str();
    if (s.FontSize > 0) n.append_attribute("size") = NumberText(s.FontSize).c_str();
    if (s.HAlign != TExcelAlign::General) n.append_attribute("align") = static_cast<int>(s.HAlign);
    if (s.VAlign != TExcelVAlign::Bottom) n.append_attribute("valign") = static_cast<int>(s.VAlign);
    if (s.WrapText) n.append_attribute("wrap") = 1;
}

}  // namespace

void SaveExcelTemplate(const TExcelSheet& Sheet, const String& FileName)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("workbook-template");
    // The reader accepts exactly this text, so a change of format that old readers cannot follow
    // needs a new number here and there.
    root.append_attribute("version") = "1";
    pugi::xml_node sheet = root.append_child("sheet");
    sheet.append_attribute("name") = Sheet.Name.c_str();
    for (const auto& [column, width] : Sheet.ColumnWidths()) {
        pugi::xml_node n = sheet.append_child("column");
        n.append_attribute("c") = column;
        n.append_attribute("width") = NumberText(width).c_str();
    }
    for (const auto& [column, style] : Sheet.ColumnStyles()) {
        pugi::xml_node n = sheet.append_child("column-style");
        n.append_attribute("c") = column;
        WriteStyle(n, style);
    }
    for (const auto& [at, cell] : Sheet.Cells()) {
        pugi::xml_node n = sheet.append_child("cell");
        n.append_attribute("r") = at.first;
        n.append_attribute("c") = at.second;
        n.append_attribute("kind") = KindName(cell.Kind);
        WriteStyle(n, cell.Style);
        // Numbers go through NumberText to keep full precision. An empty cell gets no text but is
        // still written, because its style may matter.
        if (cell.Kind == TExcelCellKind::Number)
            n.text() = NumberText(cell.Number).c_str();
        else if (cell.Kind != TExcelCellKind::Empty)
            n.text() = cell.Text.c_str();
    }
    for (const TExcelRange& m : Sheet.Merges()) sheet.append_child("merge").append_attribute("range") = ExcelAddress(m).c_str();
    std::ostringstream text;
    // The document is turned into text in memory first, so the file is written in one step from
    // complete content.
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    try {
        aside::write_file(FileName, text.str());
    } catch (const EStreamError& e) {
        SaveFailed(FileName, e.Message);
    }
}

namespace {

// Reads one template. FAt holds the byte offset of the element at hand, so the helpers can name a
// position without being passed one.
class TTemplateReader {
public:
    explicit TTemplateReader(const String& FileName) : FName(FileName) {}

    TExcelSheet Read()
    {
        std::ifstream in(FName, std::ios::binary);
        if (!in) throw EReadError("Cannot open the workbook template " + FName);
        std::string bytes;
        char chunk[65536];
        // The last block is usually short, which makes read fail although bytes arrived, so gcount
        // is asked as well. A file of 70000 bytes comes as 65536 and then 4464.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.append(chunk, static_cast<size_t>(in.gcount()));
            // Tested as the data grows, so an oversized file is given up soon after the limit of
            // 33554432 bytes instead of being read to its end.
            if (bytes.size() > TemplateLimit) Fail(TemplateLimit, "the file is larger than a template can be");
        }
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                                        pugi::encoding_utf8);
        if (!parsed) Fail(parsed.offset, parsed.description());
        pugi::xml_node root = doc.child("workbook-template");
        // A missing attribute yields an empty string, so a root without a version is refused as
        // well.
        if (!root || String(root.attribute("version").value()) != "1") Fail(0, "not a workbook template of version 1");
        pugi::xml_node node = root.child("sheet");
        if (!node) Fail(root.offset_debug(), "the template has no sheet");
        TExcelSheet sheet;
        sheet.Name = node.attribute("name").as_string("Sheet1");
        for (pugi::xml_node n : node.children()) {
            String what = n.name();
            // Must be set before Int, Number or Style run for this element, since their errors
            // report it.
            FAt = n.offset_debug();
            if (what == "column") {
                int c = Int(n, "c", 1, ExcelMaxColumn);
                double w = Number(n, "width");
                if (!(w >= 0 && w <= 255)) Fail(FAt, "a column width lies between 0 and 255");
                sheet.SetColumnWidth(c, w);
            } else if (what == "cell") {
                int r = Int(n, "r", 1, ExcelMaxRow), c = Int(n, "c", 1, ExcelMaxColumn);
                // Asked before At, which returns a cell to fill in even where none was given.
                // Afterwards a repeated cell could not be told from a new one.
                if (sheet.Find(r, c)) Fail(FAt, "the cell " + ExcelAddress({r, c, r, c}) + " is given twice");
                TExcelCell& cell = sheet.At(r, c);
                String kind = n.attribute("kind").as_string("empty");
                if (kind == "number") {
                    cell.Kind = TExcelCellKind::Number;
                    // Goes through the strict number check, so a number cell without text is an
                    // error and does not become 0.
                    cell.Number = NumberOf(n.text().as_string(), "the cell's value");
                } else if (kind == "text" || kind == "formula") {
                    cell.Kind = kind == "text" ? TExcelCellKind::Text : TExcelCellKind::Formula;
                    cell.Text = n.text().as_string();
                } else if (kind != "empty") {
                    Fail(FAt, "unknown cell kind '" + kind + "'");
                }
                cell.Style = Style(n);
            } else if (what == "column-style") {
                // A second entry for the same column replaces the first one whole, unlike a
                // repeated cell, which is an error.
                sheet.ColumnStyle(Int(n, "c", 1, ExcelMaxColumn)) = Style(n);
            } else if (what == "merge") {
                TExcelRange range;
                try {
                    range = ParseExcelAddress(n.attribute("range").as_string());
                } catch (const EConvertError& e) {
                    // Address and merge errors are caught and raised again through Fail, so the
                    // message names the template and the position of the element.
                    Fail(FAt, e.Message);
                }
                try {
                    sheet.Merge(range);
                } catch (const EInvalidOperation& e) {
                    Fail(FAt, e.Message);
                }
            } else {
                // Unknown elements are refused, not skipped, so nothing in a template is lost
                // unnoticed. Loose text under the sheet has an empty name and ends here too.
                Fail(FAt, "unknown element <" + what + ">");
            }
        }
        return sheet;
    }

private:
    TExcelCellStyle Style(pugi::xml_node n)
    {
        TExcelCellStyle s;
        s.NumberFormat = n.attribute("format").as_string();
        s.Border = n.attribute("border").as_bool();
        s.Bold = n.attribute("bold").as_bool();
        s.FontName = n.attribute("font").as_string();
        // Asked first because Number refuses the empty text of a missing attribute. Without the
        // attribute the size keeps its default.
        if (n.attribute("size")) {
            s.FontSize = Number(n, "size");
            if (!(s.FontSize > 0 && s.FontSize <= 409)) Fail(FAt, "a font size lies between 1 and 409");
        }
        // The limits keep the cast within the numbers expected for the enumeration: "4" is refused
        // before it is converted.
        s.HAlign = static_cast<TExcelAlign>(n.attribute("align") ? Int(n, "align", 0, 3) : 0);
        s.VAlign = static_cast<TExcelVAlign>(n.attribute("valign") ? Int(n, "valign", 0, 2) : 0);
        s.WrapText = n.attribute("wrap").as_bool();
        return s;
    }
    [[noreturn]] void Fail(ptrdiff_t Offset, const String& Why)
    {
        // The library can give a negative offset when it does not know the position, which is
        // shown as 0.
        throw EReadError("The workbook template " + FName + " is damaged at byte " +
                         std::to_string(Offset < 0 ? 0 : Offset) + ": " + Why);
    }
    int Int(pugi::xml_node n, const char* name, int lo, int hi)
    {
        String text = n.attribute(name).as_string();
        int v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be used up, so "12a", " 7" and "+5" fail, as does an empty or
        // missing attribute. A number too large for int is caught through r.ec.
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
            Fail(FAt, String("'") + name + "' is not a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(hi));
        return v;
    }
    double Number(pugi::xml_node n, const char* name) { return NumberOf(n.attribute(name).as_string(), name); }
    double NumberOf(const String& text, const String& what)
    {
        double v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars also accepts "inf" and "nan", hence the test for a finite value. Numbers
        // outside the range of a double, such as "1e400", fail through r.ec.
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
            Fail(FAt, what + " is not a number");
        return v;
    }

    String FName;
    ptrdiff_t FAt = 0;
};

}  // namespace

TExcelSheet LoadExcelTemplate(const String& FileName)
{
    // A file within the size limit can still need more memory than there is once parsed, so that
    // case becomes a read error naming the file.
    try {
        return TTemplateReader(FileName).Read();
    } catch (const std::bad_alloc&) {
        throw EReadError("The workbook template " + FileName + " is too large to read");
    }
}

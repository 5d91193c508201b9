// The automation members of the spreadsheet stand-in.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/excel/ExcelApplication.h"
#include "platform/excel/ExcelWorkbook.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Dispatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/shell/ShellOpen.h"

namespace {

// Answers a program's spreadsheet automation calls by working on sheets held in memory. An
// application object owns the list of open workbooks, and the workbook, sheet, range, border and
// font objects are thin handles made on access that share that data through shared pointers. A
// cell assignment runs from a property setter through the range's cell or column walk into the
// sheet, and then marks the workbook as changed. That mark decides what happens when Visible
// becomes true: changed workbooks are written to new files, and then workbooks are opened on the
// desktop. Registration comes first, since it ties the class name to the application object.
constexpr int xlTemplate = 17;
// These are Excel's own constant values, so a caller can pass either the familiar names or the
// plain numbers.
constexpr int xlLineStyleNone = -4142, xlContinuous = 1;
constexpr int xlGeneral = 1, xlLeft = -4131, xlCenter = -4108, xlRight = -4152;
constexpr int xlTop = -4160, xlBottom = -4107;
// Styles are set cell by cell; a range larger than this (whole columns) is
// refused rather than filling memory with a million cells.
constexpr int64_t StyledCellLimit = 1000000;

// Guards OutputFolder alone. The workbook data has no lock here, so it relies on its callers not
// to use one application from several threads at once.
std::mutex OutputFolderLock;
String OutputFolder;

// One open workbook with its single sheet. Application, workbook, sheet and range handles share
// it, so it outlives Close for as long as a caller still holds a handle to it.
struct TBookData {
    TExcelSheet Sheet;
    String Stem = "Book";    // what a saved copy is named after
    // Stays empty until the first save. Loading a template sets Stem but not this, so Save on such
    // a workbook asks for SaveAs instead of writing over the template.
    String FullName;
    bool Saved = true;       // nothing to lose yet
    bool Shown = false;      // handed to the desktop's program once
    // To be called after each change to Sheet. Without it ShowWorkbooks takes the workbook for
    // saved and writes no copy of the change.
    void Changed() { Saved = false; }
};

// The state of one application. Active is either null or one of Books: Add, Close and Quit change
// the two together. Books hold no pointer back, so the shared pointers form no cycle.
struct TAppData {
    std::vector<std::shared_ptr<TBookData>> Books;
    std::shared_ptr<TBookData> Active;
    bool Visible = false;
    // The last number used in a generated file name, shared by all workbooks of the application
    // and never set back.
    int Made = 0;
};

// A folder of that name counts as existing too, which is what the search for a free name needs.
bool FileExists(const String& Path)
{
    struct stat st;
    return stat(Path.c_str(), &st) == 0;
}

// Cuts the folders and the last extension: "/a/Report.v2.xlt" gives "Report.v2". A name whose only
// dot comes first, such as ".xlt", is kept whole, so the stem does not become empty.
String BaseStem(const String& Path)
{
    String name = Path.substr(Path.find_last_of('/') == String::npos ? 0 : Path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

// Only s is lowered, so tail must be given in lower case. The cast to unsigned char is needed
// because tolower is undefined for negative values, which the bytes of UTF-8 names can have.
bool EndsWithNoCase(const String& s, const String& tail)
{
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

class TXlFont;
class TXlBorders;

// A rectangle of one workbook's sheet.
class TXlRange : public TAutoClass<TXlRange> {
public:
    // Bounds are 1-based and inclusive. The handle shares the workbook, so a range stays usable
    // after the sheet object it came from is gone.
    TXlRange(std::shared_ptr<TBookData> Book, TExcelRange Range) : FBook(std::move(Book)), FRange(Range) {}
    std::shared_ptr<TBookData> FBook;
    TExcelRange FRange;

    String DispatchSource() const override { return "Excel.Application"; }

    TExcelSheet& Sheet() { return FBook->Sheet; }

    // Styles a range: whole columns through their column style (and the cells
    // they already have), anything else cell by cell.
    template <typename F>
    void EachStyle(F Fn)
    {
        // Only a range from the first row to the last takes this path, which covers Cells as a
        // whole too. It avoids both the cell limit and the creation of a cell per row.
        if (FRange.Top == 1 && FRange.Bottom == ExcelMaxRow) {
            Sheet().StyleColumns(FRange.Left, FRange.Right, [&](TExcelCellStyle& style) {
                // Fn expects a cell, so the style is lent to a temporary one and copied back.
                // Anything but Style that Fn sets is lost here, so callers of EachStyle must
                // change nothing else.
                TExcelCell cell;
                cell.Style = style;
                Fn(cell);
                style = cell.Style;
            });
            FBook->Changed();
            return;
        }
        EachCell(Fn);
    }

    template <typename F>
    void EachCell(F Fn)
    {
        // The first factor is widened before multiplying, so the product is computed in 64 bits.
        // C4:D5 gives (5-4+1) * (4-3+1) = 4 cells.
        int64_t count = int64_t(FRange.Bottom - FRange.Top + 1) * (FRange.Right - FRange.Left + 1);
        // Checked before the loop, so a refused range leaves the sheet untouched. Exactly 1000000
        // cells still pass. Values have no column path, so assigning one to a larger range ends
        // here.
        if (count > StyledCellLimit) throw EInvalidArgument("The range " + ExcelAddress(FRange) + " is too large");
        for (int r = FRange.Top; r <= FRange.Bottom; ++r)
            for (int c = FRange.Left; c <= FRange.Right; ++c) Fn(Sheet().At(r, c));
        FBook->Changed();
    }

    void SetValue(const Variant& V)
    {
        // The mask drops the flag bits beside the base type, so the switch below compares plain
        // types.
        TVarType t = V.VarType() & varTypeMask;
        EachCell([&](TExcelCell& cell) {
            switch (t) {
            case varEmpty:
            case varNull:
                // Only the content goes. The style stays, so a cleared cell keeps its border and
                // font.
                cell.Kind = TExcelCellKind::Empty;
                cell.Text.clear();
                break;
            case varString:
            case varOleStr:
            case varStrArg: {
                String s = V.AsString();
                // The first character alone decides: "=A1+1" is a formula, while " =A1" with a
                // leading space is text. An empty string makes a text cell without characters, not
                // an Empty one.
                cell.Kind = !s.empty() && s[0] == '=' ? TExcelCellKind::Formula : TExcelCellKind::Text;
                cell.Text = std::move(s);
                break;
            }
            case varBoolean:
                cell.Kind = TExcelCellKind::Number;
                // There is no boolean cell kind, so true reads back through GetValue as the number
                // 1.
                cell.Number = V.AsBoolean() ? 1 : 0;
                break;
            default:
                cell.Kind = TExcelCellKind::Number;
                cell.Number = V.AsDouble();   // a date is its day number
                cell.Text.clear();
                break;
            }
        });
    }

    Variant GetValue()
    {
        // Reads the top left cell whatever the size of the range. Find gives null for a cell that
        // was never made, and the caller then gets an empty Variant, as for a cleared cell.
        const TExcelCell* cell = Sheet().Find(FRange.Top, FRange.Left);
        if (!cell || cell->Kind == TExcelCellKind::Empty) return Variant();
        if (cell->Kind == TExcelCellKind::Number) return Variant(cell->Number);
        // Text and formula share this return, so a formula comes back as its own text, with the
        // "=" and without a result.
        return Variant(cell->Text);
    }

    void Merge(bool Across)
    {
        if (Across) {
            // Each row on its own; all checked before any is merged.
            TExcelSheet trial = Sheet();
            // Works on a copy, because Merge can throw for a later row. For A1:C3 the rows A1:C1,
            // A2:C2 and A3:C3 are merged in turn, and the copy replaces the sheet only if all
            // three succeed.
            for (int r = FRange.Top; r <= FRange.Bottom; ++r) trial.Merge({r, FRange.Left, r, FRange.Right});
            Sheet() = std::move(trial);
        } else {
            Sheet().Merge(FRange);
        }
        // Reached only when merging succeeded, so a refused merge does not mark the workbook as
        // changed.
        FBook->Changed();
    }

    std::shared_ptr<TXlRange> Item(int Row, int Column)
    {
        // Row and Column count from the range's own corner: Item(2, 1) of C4:D5 gives row 4+2-1 =
        // 5 and column 3+1-1 = 3, which is C5. The result may lie outside the range, since only
        // the limits of the sheet are checked.
        int r = FRange.Top + Row - 1, c = FRange.Left + Column - 1;
        if (Row < 1 || Column < 1 || r > ExcelMaxRow || c > ExcelMaxColumn)
            throw ERangeError("Cell (" + std::to_string(Row) + ", " + std::to_string(Column) + ") is outside the sheet");
        return std::make_shared<TXlRange>(FBook, TExcelRange{r, c, r, c});
    }

    static void DefineMembers(TDispatchMembers<TXlRange> M);
};

class TXlBorders : public TAutoClass<TXlBorders> {
public:
    // Holds the range and through it the workbook, so a chained call works although the caller
    // keeps no range of its own.
    explicit TXlBorders(std::shared_ptr<TXlRange> Range) : FRange(std::move(Range)) {}
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlBorders> M)
    {
        M.Property(
            "LineStyle",
            [](TXlBorders& B) {
                // The top left cell answers for the whole range, so a range with mixed borders
                // reports just that one.
                const TExcelCell* c = B.FRange->Sheet().Find(B.FRange->FRange.Top, B.FRange->FRange.Left);
                return c && c->Style.Border ? xlContinuous : xlLineStyleNone;
            },
            [](TXlBorders& B, const Variant& V) {
                // Converted and checked before EachStyle starts, so an unsupported style changes
                // no cell.
                int style = V.AsInteger();
                if (style != xlContinuous && style != xlLineStyleNone)
                    throw EInvalidArgument("Line style " + std::to_string(style) + " is not supported");
                B.FRange->EachStyle([&](TExcelCell& c) { c.Style.Border = style == xlContinuous; });
            });
    }
    std::shared_ptr<TXlRange> FRange;
};

class TXlFont : public TAutoClass<TXlFont> {
public:
    explicit TXlFont(std::shared_ptr<TXlRange> Range) : FRange(std::move(Range)) {}
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlFont> M)
    {
        // The three setters convert their value into a local first. A value that cannot be
        // converted therefore throws before a cell is touched, and the conversion is done once
        // rather than per cell.
        M.Property(
            "Name", [](TXlFont& F) { return F.First().FontName; },
            [](TXlFont& F, const Variant& V) {
                String name = V.AsString();
                F.FRange->EachStyle([&](TExcelCell& c) { c.Style.FontName = name; });
            });
        // A stored size of 0 means that none was set, and it is reported as 11.
        M.Property(
            "Size", [](TXlFont& F) { return F.First().FontSize > 0 ? F.First().FontSize : 11.0; },
            [](TXlFont& F, const Variant& V) {
                double size = V.AsDouble();
                // Written as a negated range test so that a NaN, for which both comparisons are
                // false, is refused too.
                if (!(size >= 1 && size <= 409)) throw EInvalidArgument("A font size lies between 1 and 409");
                F.FRange->EachStyle([&](TExcelCell& c) { c.Style.FontSize = size; });
            });
        M.Property(
            "Bold", [](TXlFont& F) { return F.First().Bold; },
            [](TXlFont& F, const Variant& V) {
                bool bold = V.AsBoolean();
                F.FRange->EachStyle([&](TExcelCell& c) { c.Style.Bold = bold; });
            });
    }
    // Returns a copy, with default values when the top left cell does not exist, so the getters
    // need no null check and reading creates no cell.
    TExcelCellStyle First() const
    {
        const TExcelCell* c = FRange->Sheet().Find(FRange->FRange.Top, FRange->FRange.Left);
        return c ? c->Style : TExcelCellStyle();
    }
    std::shared_ptr<TXlRange> FRange;
};

// Turns Excel's number into the sheet's own enumeration. A number without a case throws, so an
// alignment that cannot be stored is reported rather than dropped.
TExcelAlign HAlignOf(int v)
{
    switch (v) {
    case xlGeneral: return TExcelAlign::General;
    case xlLeft: return TExcelAlign::Left;
    case xlCenter: return TExcelAlign::Center;
    case xlRight: return TExcelAlign::Right;
    }
    throw EInvalidArgument("Alignment " + std::to_string(v) + " is not supported");
}

// Kept apart from HAlignOf because xlCenter is valid in both directions but maps to a different
// enumeration in each.
TExcelVAlign VAlignOf(int v)
{
    switch (v) {
    case xlTop: return TExcelVAlign::Top;
    case xlCenter: return TExcelVAlign::Center;
    case xlBottom: return TExcelVAlign::Bottom;
    }
    throw EInvalidArgument("Alignment " + std::to_string(v) + " is not supported");
}

// Builds a range from one or two corners, each given as address text or as a range object. The two
// forms may be mixed.
std::shared_ptr<TXlRange> RangeOf(const std::shared_ptr<TBookData>& Book, const TDispatchArgs& A)
{
    auto corner = [&](const Variant& v) -> TExcelRange {
        if ((v.VarType() & varTypeMask) == varDispatch) {
            // The cast gives null for an automation object of another class, such as a worksheet,
            // which has no cell bounds to read.
            auto r = std::dynamic_pointer_cast<TXlRange>(v.AsDispatch());
            if (!r) throw EInvalidArgument("Range expects cells of this sheet");
            return r->FRange;
        }
        return ParseExcelAddress(v.AsString());
    };
    TExcelRange a = corner(A[0]);
    if (A.Has(1)) {
        TExcelRange b = corner(A[1]);
        // Takes the smallest rectangle around both corners, so their order does not matter: "D5"
        // with "C4" gives C4:D5. A corner that is itself a larger range is covered whole.
        a = {std::min(a.Top, b.Top), std::min(a.Left, b.Left), std::max(a.Bottom, b.Bottom), std::max(a.Right, b.Right)};
    }
    return std::make_shared<TXlRange>(Book, a);
}

void TXlRange::DefineMembers(TDispatchMembers<TXlRange> M)
{
    // The column defaults to 1, so Item(3) is the first cell of the range's third row, not its
    // third cell.
    M.Method("Item", [](TXlRange& R, TDispatchArgs& A) { return R.Item(A[0].AsInteger(), A.Get(1, 1).AsInteger()); });
    // The three names share one getter and setter, so a formula can be assigned through Value, and
    // Formula on a number cell returns the number.
    for (const char* name : {"Value", "Value2", "Formula"})
        M.Property(name, [](TXlRange& R) { return R.GetValue(); }, [](TXlRange& R, const Variant& V) { R.SetValue(V); });
    M.Method("Merge", [](TXlRange& R, TDispatchArgs& A) { R.Merge(A.Get(0, false).AsBoolean()); });
    M.Method("UnMerge", [](TXlRange&) { throw ENotSupportedException("UnMerge is not supported"); });
    M.Method("ClearContents", [](TXlRange& R) {
        R.Sheet().ClearContents(R.FRange);
        R.FBook->Changed();
    });
    M.Property("Borders", [](TXlRange& R) {
        // The object passes a shared pointer to itself, not a bare reference, because the caller's
        // range is often a temporary that is gone before LineStyle is set.
        return std::make_shared<TXlBorders>(std::static_pointer_cast<TXlRange>(R.shared_from_this()));
    });
    M.Property("Font", [](TXlRange& R) {
        return std::make_shared<TXlFont>(std::static_pointer_cast<TXlRange>(R.shared_from_this()));
    });
    M.Property(
        "NumberFormat",
        [](TXlRange& R) {
            const TExcelCell* c = R.Sheet().Find(R.FRange.Top, R.FRange.Left);
            return c && !c->Style.NumberFormat.empty() ? c->Style.NumberFormat : String("General");
        },
        [](TXlRange& R, const Variant& V) {
            String f = V.AsString();
            // "General" is stored as an empty string, the default, so a cell set back to it can
            // again equal an unstyled one. The getter turns the empty string back into the name.
            if (f == "General") f.clear();
            R.EachStyle([&](TExcelCell& c) { c.Style.NumberFormat = f; });
        });
    M.Property(
        "ColumnWidth",
        [](TXlRange& R) {
            // Widths belong to columns, not cells: the leftmost column answers for the range, and
            // 8.43 stands for a column whose width was never set.
            auto it = R.Sheet().ColumnWidths().find(R.FRange.Left);
            return it == R.Sheet().ColumnWidths().end() ? 8.43 : it->second;
        },
        [](TXlRange& R, const Variant& V) {
            double w = V.AsDouble();
            for (int c = R.FRange.Left; c <= R.FRange.Right; ++c) R.Sheet().SetColumnWidth(c, w);
            R.FBook->Changed();
        });
    M.Property(
        "HorizontalAlignment", [](TXlRange&) { return xlGeneral; },
        [](TXlRange& R, const Variant& V) {
            // Mapped before the walk, so an unsupported number throws while every cell is still as
            // it was.
            TExcelAlign a = HAlignOf(V.AsInteger());
            R.EachStyle([&](TExcelCell& c) { c.Style.HAlign = a; });
        });
    M.Property(
        "VerticalAlignment", [](TXlRange&) { return xlBottom; },
        [](TXlRange& R, const Variant& V) {
            TExcelVAlign a = VAlignOf(V.AsInteger());
            R.EachStyle([&](TExcelCell& c) { c.Style.VAlign = a; });
        });
    M.Property(
        "WrapText", [](TXlRange&) { return false; },
        [](TXlRange& R, const Variant& V) {
            bool wrap = V.AsBoolean();
            R.EachStyle([&](TExcelCell& c) { c.Style.WrapText = wrap; });
        });
    M.Property("Row", [](TXlRange& R) { return R.FRange.Top; });
    M.Property("Column", [](TXlRange& R) { return R.FRange.Left; });
    M.Property("Address", [](TXlRange& R) { return ExcelAddress(R.FRange); });
}

class TXlWorksheet : public TAutoClass<TXlWorksheet> {
public:
    explicit TXlWorksheet(std::shared_ptr<TBookData> Book) : FBook(std::move(Book)) {}
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlWorksheet> M)
    {
        M.Property("Cells", [](TXlWorksheet& S) {
            // Starts at row 1 and column 1, so Item on it takes sheet coordinates directly:
            // Item(1, 2) is B1.
            return std::make_shared<TXlRange>(S.FBook, TExcelRange{1, 1, ExcelMaxRow, ExcelMaxColumn});
        });
        M.Method("Range", [](TXlWorksheet& S, TDispatchArgs& A) { return RangeOf(S.FBook, A); });
        M.Property(
            "Name", [](TXlWorksheet& S) { return S.FBook->Sheet.Name; },
            [](TXlWorksheet& S, const Variant& V) {
                S.FBook->Sheet.Name = V.AsString();
                S.FBook->Changed();
            });
    }
    std::shared_ptr<TBookData> FBook;
};

// An explicit format wins over the name: the extension counts only when Format is 0. The last two
// assignments come after the writer returns, so a failed save leaves the workbook unsaved and its
// former FullName in place.
void SaveBook(TBookData& Book, const String& FileName, int Format)
{
    if (Format == xlTemplate || (Format == 0 && EndsWithNoCase(FileName, ".xlt")))
        SaveExcelTemplate(Book.Sheet, FileName);
    else
        SaveExcelXlsx(Book.Sheet, FileName);
    Book.FullName = FileName;
    Book.Saved = true;
}

class TXlWorkbook : public TAutoClass<TXlWorkbook> {
public:
    TXlWorkbook(std::shared_ptr<TAppData> App, std::shared_ptr<TBookData> Book)
        : FApp(std::move(App)), FBook(std::move(Book)) {}
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlWorkbook> M)
    {
        M.Property("ActiveSheet", [](TXlWorkbook& B) { return std::make_shared<TXlWorksheet>(B.FBook); });
        M.Method("SaveAs", [](TXlWorkbook& B, TDispatchArgs& A) {
            SaveBook(*B.FBook, A[0].AsString(), A.Get(1, 0).AsInteger());
        });
        M.Method("Save", [](TXlWorkbook& B) {
            if (B.FBook->FullName.empty()) throw EInvalidOperation("The workbook has no file yet: use SaveAs");
            SaveBook(*B.FBook, B.FBook->FullName, 0);
        });
        M.Method("Close", [](TXlWorkbook& B, TDispatchArgs& A) {
            // Saving comes first, so when it throws, the workbook stays open in the list. Without
            // a true argument, changes are dropped without a question.
            if (A.Has(0) && A[0].AsBoolean()) {
                if (B.FBook->FullName.empty()) throw EInvalidOperation("The workbook has no file yet: use SaveAs");
                SaveBook(*B.FBook, B.FBook->FullName, 0);
            }
            auto& books = B.FApp->Books;
            std::erase(books, B.FBook);
            // If the active workbook was the one closed, the most recently added of those left
            // takes over, or none when the list is empty.
            if (B.FApp->Active == B.FBook) B.FApp->Active = books.empty() ? nullptr : books.back();
        });
        M.Property("FullName", [](TXlWorkbook& B) { return B.FBook->FullName; });
        M.Property("Saved", [](TXlWorkbook& B) { return B.FBook->Saved; });
    }
    std::shared_ptr<TAppData> FApp;
    std::shared_ptr<TBookData> FBook;
};

class TXlWorkbooks : public TAutoClass<TXlWorkbooks> {
public:
    explicit TXlWorkbooks(std::shared_ptr<TAppData> App) : FApp(std::move(App)) {}
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlWorkbooks> M)
    {
        M.Method("Add", [](TXlWorkbooks& W, TDispatchArgs& A) {
            auto book = std::make_shared<TBookData>();
            // An integer argument is not taken as a file name and gives a blank workbook. Any
            // other argument is read as the path of a template.
            if (A.Has(0) && (A[0].VarType() & varTypeMask) != varInteger) {
                String file = A[0].AsString();
                // Throws for an unreadable template before the workbook joins the list, so a
                // failed Add leaves Books and Active as they were.
                book->Sheet = LoadExcelTemplate(file);
                book->Stem = BaseStem(file);
            }
            // A new workbook is unsaved work from the start.
            book->Saved = false;
            W.FApp->Books.push_back(book);
            W.FApp->Active = book;
            return std::make_shared<TXlWorkbook>(W.FApp, book);
        });
        M.Property("Count", [](TXlWorkbooks& W) { return static_cast<int>(W.FApp->Books.size()); });
        M.Method("Item", [](TXlWorkbooks& W, TDispatchArgs& A) {
            int i = A[0].AsInteger();
            // The index starts at 1, so it is checked here and lowered by one for the vector
            // below.
            if (i < 1 || i > static_cast<int>(W.FApp->Books.size()))
                throw EOleException("Invalid index.", DISP_E_BADINDEX, "Excel.Application");
            return std::make_shared<TXlWorkbook>(W.FApp, W.FApp->Books[i - 1]);
        });
    }
    std::shared_ptr<TAppData> FApp;
};

// Saves every unsaved workbook under a fresh name in the output folder and,
// on a desktop, opens each workbook not opened before, those saved under a
// name of their own as well. A workbook that no program opened is named in
// the error, once the others are saved and opened: the person who expected
// to see it learns where it lies.
void ShowWorkbooks(TAppData& App)
{
    String folder = GetExcelOutputFolder();
    if (folder.empty()) folder = ".";
    const char* display = std::getenv("DISPLAY");
    std::vector<String> unopened;
    for (auto& book : App.Books) {
        if (!book->Saved) {
            String path;
            // Counts up until a name is free: with Book1.xlsx present, the first workbook becomes
            // Book2.xlsx. The counter goes on for the next workbook, so numbers are not tried
            // twice.
            do path = folder + "/" + book->Stem + std::to_string(++App.Made) + ".xlsx";
            while (FileExists(path));
            // This also catches a workbook changed after SaveAs. Its earlier file stays as it was,
            // and FullName moves to the new copy.
            SaveBook(*book, path, 0);
        }
        if (book->Shown || book->FullName.empty()) continue;
        // Set before the attempt, and also when there is no display, so a workbook is handed over
        // at most once and a failure to open it is reported once.
        book->Shown = true;
        // An unset or empty DISPLAY counts as no desktop: the files are saved, nothing is opened
        // and no error follows.
        if (display && *display && !ShellOpen(book->FullName)) unopened.push_back(book->FullName);
    }
    if (unopened.empty()) return;
    String names;
    for (const String& path : unopened) names += (names.empty() ? "" : "、") + path;
    throw EOleException("工作簿已保存为 " + names + "，但桌面上没有能打开它的程序。", E_FAIL, "Excel.Application");
}

class TXlApplication : public TAutoClass<TXlApplication> {
public:
    String DispatchSource() const override { return "Excel.Application"; }
    static void DefineMembers(TDispatchMembers<TXlApplication> M)
    {
        M.Property(
            "Visible", [](TXlApplication& X) { return X.FApp->Visible; },
            [](TXlApplication& X, const Variant& V) {
                // Stored first, so Visible reads true even if showing the workbooks throws. Each
                // assignment of true runs ShowWorkbooks again, not just a change from false.
                X.FApp->Visible = V.AsBoolean();
                if (X.FApp->Visible) ShowWorkbooks(*X.FApp);
            });
        M.Property("Workbooks", [](TXlApplication& X) { return std::make_shared<TXlWorkbooks>(X.FApp); });
        // The return type is spelled out because the two returns differ: an empty Variant without
        // an active workbook, otherwise an object.
        M.Property("ActiveWorkbook", [](TXlApplication& X) -> Variant {
            if (!X.FApp->Active) return Variant();
            return std::make_shared<TXlWorkbook>(X.FApp, X.FApp->Active);
        });
        M.Property("ActiveSheet", [](TXlApplication& X) -> Variant {
            if (!X.FApp->Active) return Variant();
            return std::make_shared<TXlWorksheet>(X.FApp->Active);
        });
        // Drops the workbooks without saving them. The application data itself remains, so Add
        // still works on the same object afterwards.
        M.Method("Quit", [](TXlApplication& X) {
            X.FApp->Books.clear();
            X.FApp->Active = nullptr;
        });
    }
    // Made anew for each application object and shared with its Workbooks and Workbook handles, so
    // two applications do not see each other's workbooks.
    std::shared_ptr<TAppData> FApp = std::make_shared<TAppData>();
};

}  // namespace

void RegisterExcelApplication()
{
    RegisterOleClass("Excel.Application", [] { return std::make_shared<TXlApplication>(); });
}

void UnregisterExcelApplication() { UnregisterOleClass("Excel.Application"); }

void SetExcelOutputFolder(const String& Folder)
{
    std::lock_guard<std::mutex> lock(OutputFolderLock);
    OutputFolder = Folder;
}

String GetExcelOutputFolder()
{
    std::lock_guard<std::mutex> lock(OutputFolderLock);
    // The copy for the caller is made while the lock is still held, so another thread cannot
    // change the string halfway through.
    return OutputFolder;
}

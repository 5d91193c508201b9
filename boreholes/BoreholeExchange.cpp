// The exchange commands: a borehole's ".hdb" file and a test hole's ".dtd"
// file written and read, old ".zhu" files read, and the sheet of every
// borehole's hydrological tests. Each file is read and checked whole before
// the project changes, and goes in with one transaction: a damaged file
// leaves every table as it was.
#include <algorithm>
#include <map>
#include <memory>

#include "app/IniFileCheck.h"
#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeRecord.h"
#include "boreholes/DptCommands.h"
#include "boreholes/ExchangeFiles.h"
#include "boreholes/ExchangeLayout.h"
#include "boreholes/HydrologySheet.h"
#include "boreholes/OldFiles.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/Fields.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// An exchange file holds one borehole or test hole: anything near this size
// is not one, and is refused before its bytes are taken into memory.
constexpr int64_t kMaxExchangeFileBytes = 16 * 1024 * 1024;

// Opens an exchange file as an ini object for the borehole and test-hole imports alike. A refused
// file raises and no null comes back, so a caller needs a catch, not a null test.
std::unique_ptr<TMemIniFile> LoadExchangeFile(const String& FileName)
{
    // The size is tested before either reader takes up the file. A file of exactly 16777216 bytes
    // still passes; one byte more is refused.
    if (FileSize(FileName) > kMaxExchangeFileBytes)
        throw EReadError("文件 " + FileName + " 太大，不是交换文件");
    CheckIniLines(FileName, "Data");
    return std::make_unique<TMemIniFile>(FileName);
}

// The detail tables of a borehole, with the column that carries its number.
struct TDetailTable {
    const char* Table;
    const char* NumberField;
    const char* Section;   // of the ".hdb" file
};
// The order matters: the export pairs entry i here with its statement i, so a table moved or
// inserted in one list must move in the other. Section is also the key under which the images are
// kept between reading and writing.
const TDetailTable kDetails[] = {{"dbBedInfo", "ZKNumber", "BedInfo"},
                                 {"dbRQD", "ZKNumber", "RQD"},
                                 {"dbSPT", "ZKNumber", "SPT"},
                                 {"dbSample", "ZKnumber", "Sample"},
                                 {"dbHydrology", "ZKNumber", "Hydrology"}};

// Puts the header row in edit: the stored borehole of that number when
// replacing (the number becoming its stored spelling), else a new row.
void OpenHeaderRow(TDataSet& Table, const char* Field, String& Number, bool Replace, const String& What)
{
    // On return the table is in edit or insert state, and the caller must post or cancel it.
    if (!Table.GetActive()) Table.Open();
    if (Replace) {
        Table.First();
        // LocateNumber rewrites Number in place, and as it is a reference, the caller's later
        // delete and appends use the stored spelling: a file saying zk1 over a stored ZK1 gives
        // detail rows under ZK1. A row gone since the question was asked raises here, inside the
        // caller's transaction.
        if (!LocateNumber(Table, Field, Number)) throw Exception("找不到编号为 " + Number + " 的" + What + "！");
        Table.Edit();
    } else {
        Table.Append();
        Table.FieldByName(Field)->SetAsString(Number);
    }
}

// The rows of a section's image appended; bytes that do not read as the
// image they claim to be are refused naming the file and the section.
void AppendSectionImage(TDaoDatabase* Db, const String& FileName, const String& Section, const char* Table,
                        const char* NumberField, const String& Number, const std::string& Image)
{
    try {
        AppendImage(Db, Table, NumberField, Number, Image);
    } catch (const EStreamError& e) {
        FileDamage(FileName, "[" + Section + "] Data", "表格数据已损坏（" + e.Message + "）");
    } catch (const EConvertError& e) {
        FileDamage(FileName, "[" + Section + "] Data", "表格数据已损坏（" + e.Message + "）");
    }
}

// Rows of an older file appended to the detail tables.
void AppendRows(TDaoDatabase* Db, const TBoreholeFile& f, const String& Number)
{
    // Each block fills one table through AppendDetailRows, which puts Number into every posted
    // row, so the rows set just their own values. An empty list posts nothing. Columns the row
    // records do not supply, such as DepthSpace here and Kinds in dbHydrology, are not set.
    AppendDetailRows(Db, "dbBedInfo", "ZKNumber", Number, [&](TDaoTable& t) {
        for (const TStratumRow& r : f.Strata) {
            t.Append();
            t.FieldByName("DHinfo")->SetAsString(r.DHinfo);
            t.FieldByName("FCdepth")->SetAsFloat(r.FCdepth);
            t.FieldByName("FCName")->SetAsString(r.FCName);
            t.FieldByName("Text")->SetAsString(r.Text);
            t.Post();
        }
    });
    AppendDetailRows(Db, "dbRQD", "ZKNumber", Number, [&](TDaoTable& t) {
        for (const TCoreRunRow& r : f.CoreRuns) {
            t.Append();
            t.FieldByName("Depth")->SetAsFloat(r.Depth);
            t.FieldByName("DrillCoreLength")->SetAsFloat(r.DrillCoreLength);
            t.FieldByName("RQDLength")->SetAsFloat(r.RQDLength);
            t.Post();
        }
    });
    AppendDetailRows(Db, "dbSPT", "ZKNumber", Number, [&](TDaoTable& t) {
        for (const TSptRow& r : f.Spt) {
            t.Append();
            t.FieldByName("Depth")->SetAsFloat(r.Depth);
            t.FieldByName("N635")->SetAsInteger(r.N635);
            t.Post();
        }
    });
    AppendDetailRows(Db, "dbSample", "ZKnumber", Number, [&](TDaoTable& t) {
        for (const TSampleRow& r : f.Samples) {
            t.Append();
            t.FieldByName("Depth")->SetAsFloat(r.Depth);
            t.FieldByName("Kinds")->SetAsString(r.Kinds);
            t.Post();
        }
    });
    AppendDetailRows(Db, "dbHydrology", "ZKNumber", Number, [&](TDaoTable& t) {
        for (const THydrologyRow& r : f.Hydrology) {
            t.Append();
            t.FieldByName("BeginDepth")->SetAsFloat(r.BeginDepth);
            t.FieldByName("FinishDepth")->SetAsFloat(r.FinishDepth);
            t.FieldByName("K")->SetAsString(r.K);
            t.Post();
        }
    });
}


}  // namespace

// ---- boreholes ------------------------------------------------------------------------------

void TBoreholeCommands::mnuHistogramExportClick(TObject*)
{
    TDaoTable& b = *Host.ProjectData().dbBasic;
    if (!b.GetActive() || b.IsEmpty()) {
        Host.MsgBox("当前没有可供导出的钻孔数据！", 'I');
        return;
    }
    std::unique_ptr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->Filter = "旧版钻孔数据（*.hdb）|*.hdb";
    dialog->DefaultExt = "*.hdb";
    dialog->FileName = b.FieldByName("ZKNumber")->GetAsString() + ".hdb";
    dialog->InitialDir = Host.ProjectFolder();
    if (!dialog->Execute()) return;
    TCursorScope hourglass(crHourGlass);
    try {
        // Header and images are all gathered before SaveHdbFile is called, so a failing statement
        // ends in the message below with no file begun.
        const TBoreholeHeader h = ReadBoreholeHeader(b);
        const String n = SqlText(h.ZKNumber);
        const String statements[] = {"Select DHinfo,FCDepth,FCName,Text,DepthSpace From dbBedInfo Where ZKNumber=",
                                     "Select ZKNumber,Depth,DrillCoreLength,RQDLength From dbRQD Where ZKNumber=",
                                     "Select ZKNumber,Depth,N635 From dbSPT Where ZKNumber=",
                                     "Select ZKNumber,Depth,Kinds From dbSample Where ZKNumber=",
                                     "Select * From dbHydrology Where ZKNumber="};
        std::map<String, std::string> images;
        // A table without rows for this borehole still gets an entry, an empty image, so
        // SaveHdbFile is handed all five sections.
        for (size_t i = 0; i < 5; ++i) images[kDetails[i].Section] = ImageOf(Host.StatementQuery(), statements[i] + n);
        SaveHdbFile(dialog->FileName, h, images);
        Host.MsgBox(h.ZKNumber + "钻孔数据导出完毕！", 'I');
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导出钻孔数据！\r\r描述：" + e.Message, 'E');
    }
}

// Answers 1 to go on, for a new number as well as an agreed replacement, 0 when the person
// declines, and 2 when the lookup fails, which has then been told. ImportReplaceExisting tells the
// two kinds of 1 apart for OpenHeaderRow.
int TBoreholeCommands::ConfirmBoreholeImport(const String& Number)
{
    // Cleared first because several files may be imported in a row: a Yes given for one must not
    // make the next replace a borehole unasked.
    ImportReplaceExisting = false;
    try {
        if (StoredNumber(Host.ProjectData().DB, "Histogram", "ZKNumber", Trim(Number)).empty()) return 1;
        if (Host.AskYesNo("注意：编号为 " + Number + " 的钻孔已存在！\r\r是/否替换为当前输入的数据！") != IDYES) return 0;
        ImportReplaceExisting = true;
        return 1;
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导入钻孔！\r\r描述：" + e.Message, 'E');
        return 2;
    }
}

// ConfirmBoreholeImport must have run for this same number, since ImportReplaceExisting decides
// here between editing the stored row and appending one. Errors are told here and come back as
// false, so the caller can go on with its next file.
bool TBoreholeCommands::ImportHdbFile(TCustomIniFile& Ini, const String& Number)
{
    String number = Number;
    try {
        // Everything the file holds is read first: a damaged section refuses
        // the file before anything is deleted or written.
        CheckHdbLayout(Ini);
        TBoreholeHeader h = ReadHdbHeader(Ini, Date());
        // Version V2.0 holds its details as packets, read into row records; any other version is
        // read as one table image per section. The same flag picks the matching way of writing
        // below.
        const bool packets = HdbVersion(Ini) == "V2.0";
        TBoreholeFile rows;
        std::map<String, std::string> images;
        if (packets) ReadHdbPackets(Ini, rows);
        else
            for (const TDetailTable& d : kDetails) images[d.Section] = ReadImage(Ini, d.Section);
        // Header first, then the old details removed, then the new ones added. An exception at any
        // of these steps takes back the deletes as well, so a replaced borehole keeps its former
        // header and details.
        InTransaction(Host.ProjectData().DB, [&] {
            OpenHeaderRow(*Host.ProjectData().dbBasic, "ZKNumber", number, ImportReplaceExisting, "钻孔");
            // Armed once the row is open for editing. When a later step raises, this runs while
            // the lambda unwinds, before InTransaction rolls back, so the dataset is not left
            // holding a half-written row. Quietly keeps an error from Cancel itself from escaping
            // during that unwinding, which would end the program.
            auto cancel = guard::on_failure([this] { Quietly([this] { Host.ProjectData().dbBasic->Cancel(); }); });
            WriteBoreholeHeader(*Host.ProjectData().dbBasic, h);
            Host.ProjectData().dbBasic->Post();
            // The delete follows OpenHeaderRow because it needs the stored spelling. It runs for a
            // new borehole too, so detail rows left under that number do not mix with the file's.
            DeleteBoreholeDetails(Host.StatementQuery(), number);
            if (packets) AppendRows(Host.ProjectData().DB, rows, number);
            else
                for (const TDetailTable& d : kDetails)
                    AppendSectionImage(Host.ProjectData().DB, Ini.GetFileName(), d.Section, d.Table, d.NumberField, number,
                                       images[d.Section]);
        });
        return true;
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导入钻孔！" + number + "\r\r描述：" + e.Message, 'E');
        return false;
    }
}

// The .zhu counterpart of ImportHdbFile, with the same need for a prior ConfirmBoreholeImport and
// the same answers. No images are involved: ReadZhuFile gives header and rows in one record, and
// the rows go through AppendRows.
bool TBoreholeCommands::ImportZhuFile(TCustomIniFile& Ini, const String& Number)
{
    String number = Number;
    try {
        CheckZhuLayout(Ini);
        const TBoreholeFile f = ReadZhuFile(Ini, Date(), IsNumberText);
        InTransaction(Host.ProjectData().DB, [&] {
            OpenHeaderRow(*Host.ProjectData().dbBasic, "ZKNumber", number, ImportReplaceExisting, "钻孔");
            auto cancel = guard::on_failure([this] { Quietly([this] { Host.ProjectData().dbBasic->Cancel(); }); });
            WriteBoreholeHeader(*Host.ProjectData().dbBasic, f.Header);
            Host.ProjectData().dbBasic->Post();
            DeleteBoreholeDetails(Host.StatementQuery(), number);
            AppendRows(Host.ProjectData().DB, f, number);
        });
        return true;
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导入钻孔！" + number + "\r\r描述：" + e.Message, 'E');
        return false;
    }
}

// Each chosen file is confirmed and imported in its own transaction: of three files with a damaged
// second one, the first and third still go in.
void TBoreholeCommands::mnuHistogramInportClick(TObject*)
{
    std::unique_ptr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->Title = "导入钻孔数据文件";
    dialog->Filter = "旧版钻孔柱状图数据（*.hdb）|*.hdb|旧版钻孔柱状图数据（*.zhu）|*.zhu";
    dialog->Options += ofAllowMultiSelect;
    dialog->InitialDir = Host.ProjectFolder();
    if (!dialog->Execute()) return;
    TCursorScope hourglass(crHourGlass);
    // The query stays closed while rows are replaced, and the guard opens it again on every way
    // out, exceptions included. Each step there is wrapped by itself, so a failing reopen does not
    // keep dbBasic from being read again.
    Host.ProjectData().QueryBedInfo->Close();
    auto finally = guard::on_exit([this] {
        Quietly([this] { Host.ProjectData().QueryBedInfo->Open(); });
        Quietly([this] { Reread(*Host.ProjectData().dbBasic); });
        UpdateBoreholeCommands();
    });
    TStrings* files = dialog->GetFiles();
    for (int i = 0; i < files->GetCount(); ++i) {
        const String file = files->Get(i);
        std::unique_ptr<TMemIniFile> ini;
        try {
            ini = LoadExchangeFile(file);
        } catch (const Exception& e) {
            Host.MsgBox("错误：无法导入钻孔！\r\r描述：" + e.Message, 'E');
            continue;
        }
        const String number = Trim(ini->ReadString("BASIC", "Number", ""));
        if (number.empty()) {
            Host.MsgBox("错误：文件" + ExtractFileName(file) + "没有钻孔编号！", 'I');
            continue;
        }
        // The extension alone decides the layout, in capitals or not; whatever is not .zhu is
        // checked and read as .hdb.
        const bool zhu = UpperCase(ExtractFileExt(file)) == ".ZHU";
        // Every key is checked before the question: a damaged file is refused
        // before anyone is asked to replace a borehole with it.
        try {
            if (zhu) CheckZhuLayout(*ini);
            else CheckHdbLayout(*ini);
        } catch (const Exception& e) {
            Host.MsgBox("错误：无法导入钻孔！" + number + "\r\r描述：" + e.Message, 'E');
            continue;
        }
        // Both 0, declined, and 2, already told, skip this file. The call also sets
        // ImportReplaceExisting, so it must stay ahead of the import of the same file.
        if (ConfirmBoreholeImport(number) != 1) continue;
        if (zhu) ImportZhuFile(*ini, number);
        else ImportHdbFile(*ini, number);
    }
}

namespace {

// What the hydrological sheet holds, for its file name: 水文试验 and the
// boreholes tested, the first few named and the rest counted.
String HydrologyWorkbookTitle(const std::vector<THydrologySheetRow>& Rows)
{
    // Collects each number once, in the order first met, since a hole has a row for each of its
    // tests.
    std::vector<String> numbers;
    for (const THydrologySheetRow& r : Rows)
        if (std::find(numbers.begin(), numbers.end(), r.ZKNumber) == numbers.end()) numbers.push_back(r.ZKNumber);
    // With seven holes ZK1 to ZK7 the list is ZK1、ZK2、ZK3、ZK4、ZK5等7孔: the count covers all the
    // holes, not those left out. With exactly five there is no count.
    constexpr size_t kNamed = 5;
    String list;
    for (size_t i = 0; i < numbers.size() && i < kNamed; ++i) list += (i ? "、" : "") + numbers[i];
    if (numbers.size() > kNamed) list += "等" + IntToStr(int(numbers.size())) + "孔";
    return list.empty() ? String("水文试验") : "水文试验 " + list;
}

}  // namespace

void TBoreholeCommands::mnuHistogramExportTestClick(TObject*)
{
    if (!Host.ProjectData().dbBasic->GetActive() || Host.ProjectData().dbBasic->IsEmpty()) {
        Host.MsgBox("当前没有可供导出的钻孔数据！", 'I');
        return;
    }
    Variant excel;
    if (!AttachSpreadsheet(excel)) {
        Host.MsgBox("错误，当前系统未安装Excel程序！", 'E');
        return;
    }
    TCursorScope hourglass(crHourGlass);
    try {
        // Hidden while the cells are filled; ShowSpreadsheet at the end brings it back after
        // success and failure alike.
        excel.Put("Visible", false);
        excel.Get("Workbooks").Call("Add");
        std::vector<THydrologySheetRow> rows;
        // The join leaves out boreholes without tests as well as tests without a header row. Rows
        // come by hole and then by depth, and the fields are taken by position, so the column list
        // and the push_back below must change together.
        EachRow(Host.ProjectData().DB, "Select dbHydrology.ZKNumber,Altitude,BeginDepth,FinishDepth,K,dbHydrology.Kinds From "
                "Histogram,dbHydrology where Histogram.ZKNumber=dbHydrology.ZKNumber Order BY "
                "dbHydrology.ZKNumber,dbHydrology.BeginDepth",
                [&](TDaoTable& t) {
                    rows.push_back({t.Fields(0)->GetAsString(), t.Fields(1)->GetAsFloat(), t.Fields(2)->GetAsFloat(),
                                    t.Fields(3)->GetAsFloat(), t.Fields(4)->GetAsString(), t.Fields(5)->GetAsString()});
                });
        FillHydrologySheet(excel.Get("ActiveSheet"), rows);
        const String file = SaveWorkbookInProject(excel, Host.ProjectFolder(), HydrologyWorkbookTitle(rows));
        if (!file.empty()) Host.MsgBox("操作完成！所有数据均已导出到文件：\r\r" + file, 'I');
    } catch (const Exception& e) {
        DiscardWorkbook(excel);
        Host.MsgBox("错误，程序无法将数据导出为Excel文件！\r\r描述：" + e.Message, 'E');
    }
    ShowSpreadsheet(excel);
}

// ---- test holes ------------------------------------------------------------------------------

void TDptCommands::mnuDPTExportClick(TObject*)
{
    if (!dbDongtan->GetActive() || dbDongtan->IsEmpty()) {
        Host.MsgBox("当前没有可供导出的触探孔数据！", 'I');
        return;
    }
    std::unique_ptr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->Filter = "旧版触探孔数据（*.dtd）|*.dtd";
    dialog->DefaultExt = "*.dtd";
    dialog->FileName = dbDongtan->FieldByName("DTNumber")->GetAsString() + ".dtd";
    dialog->InitialDir = Host.ProjectFolder();
    if (!dialog->Execute()) return;
    TCursorScope hourglass(crHourGlass);
    try {
        const TDptHole h = ReadDptHeader(*dbDongtan);
        const std::string image =
            ImageOf(Host.StatementQuery(), "Select * From dbDongtanData Where DTNumber=" + SqlText(h.DTNumber));
        SaveDtdFile(dialog->FileName, h, image);
        Host.MsgBox(h.DTNumber + "触探孔数据导出完毕！", 'I');
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导出触探孔数据！\r\r描述：" + e.Message, 'E');
    }
}

// The codes differ from those of ConfirmBoreholeImport: 0 is a new number, 1 an agreed
// replacement, 2 a failed lookup already told, 3 declined. Both 0 and 1 let the import go on, so a
// caller testing for 1 alone would refuse every new hole.
int TDptCommands::ConfirmDptImport(const String& Number)
{
    ImportReplaceExisting = false;
    try {
        if (StoredNumber(Host.ProjectData().DB, "Dongtan", "DTNumber", Number).empty()) return 0;
        if (Host.AskYesNo("注意：编号为 " + Number + " 的触探孔已存在！\r\r是/否替换为当前输入的数据！") != IDYES) return 3;
        ImportReplaceExisting = true;
        return 1;
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法导入触探孔！\r\r描述：" + e.Message, 'E');
        return 2;
    }
}

void TDptCommands::mnuDPTInportClick(TObject*)
{
    std::unique_ptr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->Title = "导入动探数据文件";
    dialog->Filter = "动探数据文件格式(*.dtd)|*.dtd|纯文本格式(*.txt)|*.txt";
    dialog->InitialDir = Host.ProjectFolder();
    if (!dialog->Execute()) return;
    ImportDtdFile(dialog->FileName);
}

// Takes one test hole through loading, checking, asking, reading and writing. True means header
// and readings are committed; false covers a missing number, a declined replacement and an error,
// and the stored hole is then as it was.
bool TDptCommands::ImportDtdFile(const String& FileName)
{
    String number;
    try {
        std::unique_ptr<TMemIniFile> ini = LoadExchangeFile(FileName);
        // The key read here is Numer, not Number as in the borehole files. A file where it is
        // absent or blank stops at the next test.
        number = Trim(ini->ReadString("BASIC", "Numer", ""));
        if (number.empty()) {
            Host.MsgBox("错误：无法导入数据\r\r描述：文件无触探孔编号！", 'I');
            return false;
        }
        CheckDtdLayout(*ini);
        const int answer = ConfirmDptImport(number);
        if (answer != 0 && answer != 1) return false;
        TCursorScope hourglass(crHourGlass);
        // The whole file is read first; then the old readings, the header and
        // the new readings change in one transaction.
        const bool current = !ini->ReadString("Product", "Version", "").empty();
        TDptHole hole;
        std::string image;
        TOldDptFile old;
        if (current) {
            hole = ReadDtdHeader(*ini, Date());
            image = ReadImage(*ini, DtdDetailSection);
        } else {
            old = ReadOldDtdFile(*ini, Date());
            hole = old.Hole;
        }
        if (!dbDongtan->GetActive()) dbDongtan->Open();
        InTransaction(Host.ProjectData().DB, [&] {
            OpenHeaderRow(*dbDongtan, "DTNumber", number, ImportReplaceExisting, "触探孔");
            auto cancel = guard::on_failure([this] { Quietly([this] { dbDongtan->Cancel(); }); });
            if (current) {
                WriteDptHeader(*dbDongtan, hole);
            } else {
                // The older layout has no depth: a new hole starts at 0, a
                // replaced one keeps its own.
                if (ImportReplaceExisting) hole.Depth = dbDongtan->FieldByName("Depth")->GetAsFloat();
                // Scale and TestType may be missing from an older file. The two flags then keep
                // WriteDptHeader from writing those fields, so a replaced hole keeps, say, its
                // stored scale.
                if (old.Scale) hole.Scale = *old.Scale;
                if (old.TestType) hole.TestType = *old.TestType;
                WriteDptHeader(*dbDongtan, hole, old.Scale.has_value(), old.TestType.has_value());
            }
            dbDongtan->Post();
            // Uses number as OpenHeaderRow left it, in the stored spelling, and must come before
            // the appends or it would delete the new readings.
            ExecStatements(Host.StatementQuery(), {"Delete * From dbDongtanData Where dbDongtanData.DTNumber=" + SqlText(number)});
            if (current) {
                AppendSectionImage(Host.ProjectData().DB, FileName, DtdDetailSection, "dbDongtanData", "DTNumber", number,
                                   image);
            } else {
                AppendDetailRows(Host.ProjectData().DB, "dbDongtanData", "DTNumber", number, [&](TDaoTable& t) {
                    for (const TDptRow& r : old.Readings) {
                        t.Append();
                        t.FieldByName("L")->SetAsFloat(r.L);
                        t.FieldByName("Depth")->SetAsFloat(r.Depth);
                        t.FieldByName("N")->SetAsInteger(r.N);
                        t.Post();
                    }
                });
            }
        });
    } catch (const Exception& e) {
        Host.MsgBox("错误的文件格式，请确认你所选择的文件！\r\r错误描述:" + e.Message, 'E');
        // Brings the open table back in line with the database after the failure. An error from
        // the reread is swallowed, so the commands are still updated.
        Quietly([this] { Reread(*dbDongtan); });
        UpdateDptCommands();
        return false;
    }
    Quietly([this] { Reread(*dbDongtan); });
    // New holes can be edited and deleted at once.
    UpdateDptCommands();
    return true;
}

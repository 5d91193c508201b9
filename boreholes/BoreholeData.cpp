/*
 * Carries the database and workbook work behind borehole editing, import and export. Editing goes
 * through scratch tables: CopyBoreholeToScratch fills them from one borehole's stored rows,
 * SetScratchThicknesses derives the layer thicknesses there, and StoreScratchRows writes them back
 * under a given number. These steps run several statements without a transaction of their own, so
 * a caller that needs all or nothing wraps them in InTransaction. The workbook functions attach to
 * Excel, then save, show or discard its active workbook. The header functions copy fields between
 * records and datasets and leave editing and posting to the caller.
 */
#include "boreholes/BoreholeData.h"

#include <memory>

#include "app/Quietly.h"
#include "app/Shared.h"
#include "boreholes/BoreholeFields.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/db/Fields.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The query comes back unopened and has no owner, so the returned pointer alone frees it.
std::unique_ptr<TDaoTable> NewQuery(TDaoDatabase* Db, const String& Sql)
{
    std::unique_ptr<TDaoTable> q(new TDaoTable(nullptr));
    q->SetDatabase(Db);
    q->SetSQLText(Sql);
    return q;
}

double F(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsFloat(); }
String S(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsString(); }

}  // namespace

// Runs the statements in the order given and stops at the first that throws. Those before it stay
// done unless the caller has a transaction open.
void ExecStatements(TDaoTable& Query, std::initializer_list<String> Sqls)
{
    for (const String& sql : Sqls) {
        Query.Close();
        Query.ExecSQL(sql);
    }
}

// Removes the detail rows only; the borehole's own row in Histogram is left to the caller.
void DeleteBoreholeDetails(TDaoTable& Query, const String& Number)
{
    const String n = SqlText(Number);
    ExecStatements(Query, {"Delete * From dbBedInfo Where dbBedInfo.ZKNumber=" + n,
                           "Delete * From dbHydrology Where dbHydrology.ZKNumber=" + n,
                           "Delete * From dbRQD Where dbRQD.ZKNumber=" + n,
                           "Delete * From dbSample Where dbSample.ZKNumber=" + n,
                           "Delete * From dbSPT Where dbSPT.ZKNumber=" + n});
}

// The scratch tables hold one borehole at a time and are emptied first. Rows left from an earlier
// edit would otherwise be renumbered by StoreScratchRows and stored with this borehole. A number
// without stored rows simply leaves them empty.
void CopyBoreholeToScratch(TDaoTable& Query, const String& Number)
{
    const String n = SqlText(Number);
    ExecStatements(
        Query,
        {"Delete * From dbBedInfoedit", "Delete * From dbHydrologyEdit", "Delete * From dbRQDEdit",
         "Delete * From dbSampleEdit", "Delete * From dbSPTEdit",
         "Insert INTO dbBedInfoEdit Select * FROM dbBedInfo Where dbBedInfo.ZKNumber=" + n + " Order By FCdepth",
         "Insert INTO dbHydrologyEdit Select * FROM dbHydrology Where dbHydrology.ZKNumber=" + n + " Order By BeginDepth",
         "Insert INTO dbRQDEdit Select * FROM dbRQD Where dbRQD.ZKNumber=" + n + " Order By Depth",
         "Insert INTO dbSampleEdit Select * FROM dbSample Where dbSample.ZKNumber=" + n + " Order By Depth",
         "Insert INTO dbSPTEdit Select * FROM dbSPT Where dbSPT.ZKNumber=" + n + " Order By Depth"});
}

// The order matters: the old rows go first, or the insert would double them, and the scratch rows
// take the number before they are copied. Only rows under the given number are replaced, so when
// ZK1 is stored as ZK2, the rows of ZK1 remain for the caller to delete.
void StoreScratchRows(TDaoTable& Query, const String& Number)
{
    DeleteBoreholeDetails(Query, Number);
    const String n = SqlText(Number);
    ExecStatements(Query, {"Update dbBedInfoEdit Set ZKNumber=" + n, "Update dbHydrologyEdit Set ZKNumber=" + n,
                           "Update dbRQDEdit Set ZKNumber=" + n, "Update dbSampleEdit Set ZKnumber=" + n,
                           "Update dbSPTEdit Set ZKNumber=" + n,
                           "Insert INTO dbBedInfo SELECT * FROM dbBedInfoEdit Order By FCdepth",
                           "Insert INTO dbHydrology SELECT * FROM dbHydrologyEdit Order By BeginDepth",
                           "Insert INTO dbRQD SELECT * FROM dbRQDEdit Order By Depth",
                           "Insert INTO dbSample SELECT * FROM dbSampleEdit Order By Depth",
                           "Insert INTO dbSPT SELECT * FROM dbSPTEdit Order By Depth"});
}

// A layer's thickness is its bottom less the bottom of the layer above, which is why the rows must
// come by depth. Bottoms at 2.5, 6 and 10 give 2.5, 3.5 and 4.
void SetScratchThicknesses(TDaoDatabase* Db)
{
    auto layers = NewQuery(Db, "Select * From dbBedInfoEdit Order By FCdepth");
    layers->Open();
    double previous = 0;
    for (layers->First(); !layers->GetEOF(); layers->Next()) {
        const double bottom = layers->FieldByName("FCdepth")->GetAsFloat();
        layers->Edit();
        layers->FieldByName("DepthSpace")->SetAsFloat(bottom - previous);
        layers->Post();
        previous = bottom;
    }
}

// Row receives the query standing on the current record and must not move or close it, since the
// loop goes on from there.
void EachRow(TDaoDatabase* Db, const String& Sql, const std::function<void(TDaoTable&)>& Row)
{
    auto q = NewQuery(Db, Sql);
    q->Open();
    for (q->First(); !q->GetEOF(); q->Next()) Row(*q);
}

// Counts by walking the rows, so it takes any Select, but its time grows with the result.
int RowCount(TDaoDatabase* Db, const String& Sql)
{
    int n = 0;
    EachRow(Db, Sql, [&](TDaoTable&) { ++n; });
    return n;
}

void InTransaction(TDaoDatabase* Db, const std::function<void()>& Work)
{
    Db->BeginTrans();
    // The rollback is quiet so that an error in it does not take the place of the exception from
    // Work, which goes on to the caller.
    auto rollback = guard::on_failure([Db] { Quietly([Db] { Db->RollbackTrans(); }); });
    Work();
    Db->CommitTrans();
}

// A closed table stays closed, so callers need not test for that first.
void Reread(TDataSet& Table)
{
    if (!Table.GetActive()) return;
    Table.Close();
    OpenWithLooks(Table);
}

// Number is also a result: looking for "zk1" finds "ZK1" and hands back the stored spelling. When
// nothing is found it keeps its value.
bool LocateNumber(TDataSet& Table, const String& Field, String& Number)
{
    // Rows written by statements since the table was read count too.
    Reread(Table);
    if (!Table.Locate(Field, Variant(Number), TLocateOptions{loCaseInsensitive})) return false;
    Number = Table.FieldByName(Field)->GetAsString();
    return true;
}

// Gives the first match as the table spells it, or an empty text when there is none.
String StoredNumber(TDaoDatabase* Db, const String& Table, const String& Field, const String& Number)
{
    String stored;
    EachRow(Db, "Select " + Field + " From " + Table + " WHERE " + Field + "=" + SqlText(Number), [&](TDaoTable& t) {
        if (stored.empty()) stored = t.Fields(0)->GetAsString();
    });
    return stored;
}

void AppendDetailRows(TDaoDatabase* Db, const String& Table, const String& NumberField, const String& Number,
                      const std::function<void(TDaoTable&)>& Fill)
{
    std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
    t->SetDatabase(Db);
    t->SetTableName(Table);
    // Stamps the number on each row as it is posted, so Fill need not set it. The references
    // captured here stay valid because the table is gone before this function returns.
    t->BeforePost = [&](TDataSet* D) { D->FieldByName(NumberField)->SetAsString(Number); };
    t->Open();
    Fill(*t);
}

void AppendImage(TDaoDatabase* Db, const String& Table, const String& NumberField, const String& Number,
                 const std::string& Image)
{
    if (Image.empty()) return;
    AppendDetailRows(Db, Table, NumberField, Number, [&](TDaoTable& t) {
        TMemoryStream m;
        m.Write(Image.data(), static_cast<int>(Image.size()));
        // Writing left the stream at its end; reading has to start from the beginning.
        m.SetPosition(0);
        t.ReadWholeTableStream(&m, 0);
    });
}

std::string ImageOf(TDaoTable& Query, const String& Sql)
{
    Query.Close();
    Query.SetSQLText(Sql);
    Query.Open();
    // The query is borrowed, so it is closed and its statement cleared on every way out,
    // exceptions and the empty result included.
    auto close = guard::on_exit([&] {
        Query.Close();
        Query.SetSQLText("");
    });
    if (Query.IsEmpty()) return {};
    TMemoryStream m;
    Query.WriteTableStream(&m);
    return std::string(reinterpret_cast<const char*>(m.GetMemory()), static_cast<size_t>(m.GetSize()));
}

// Prefers an Excel that is already running and starts one only when there is none. False means
// that neither worked.
bool AttachSpreadsheet(Variant& Excel)
{
    try {
        try {
            Excel = GetActiveOleObject("Excel.Application");
        } catch (const Exception&) {
            Excel = CreateOleObject("Excel.Application");
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void ShowSpreadsheet(Variant& Excel)
{
    try {
        Excel.Put("Visible", true);
    } catch (const Exception& e) {
        NoticeBox("错误，无法显示导出的Excel文件！\r\r描述：" + e.Message, 'E');
    }
}

String WorkbookFileName(const String& Title)
{
    String name;
    // Unsigned, so the bytes of Chinese characters count as 0x80 and above and pass unchanged; as
    // negative values they would fall under the control-character test. "A/B:1" becomes "A_B_1".
    for (unsigned char c : Title) {
        const bool refused = c < 0x20 || c == 0x7F || String("/\\:*?\"<>|").find(char(c)) != String::npos;
        name += refused ? '_' : char(c);
    }
    name = Trim(name);
    // A name of dots alone would be no file of its own.
    if (name.find_first_not_of('.') == String::npos) name = "工作簿" + name;
    return name + ".xlsx";
}

String SaveWorkbookInProject(Variant& Excel, const String& Folder, const String& Title)
{
    Variant book = Excel.Get("ActiveWorkbook");
    // Closes the workbook unsaved after a cancel or an exception. Once SaveAs has succeeded the
    // guard is dismissed and the workbook stays open.
    auto discard = guard::on_exit([&] { Quietly([&] { book.Call("Close", {false}); }); });
    const String name = WorkbookFileName(Title);
    String path = Folder + "/" + name;
    if (FileExists(path)) {
        // Takes off the five characters of ".xlsx" that WorkbookFileName appended.
        const String stem = name.substr(0, name.size() - 5);
        String other;
        // Stops at the first free name, left in other by the assignment in the condition. If
        // "A.xlsx" and "A (2).xlsx" exist, it is "A (3).xlsx".
        for (int n = 2; FileExists(other = Folder + "/" + stem + " (" + IntToStr(n) + ").xlsx"); ++n) {
        }
        switch (ConfirmBoxCancel("工程目录中已有文件“" + name + "”，要替换它吗？\r\r选择“否”将另存为“" +
                                 ExtractFileName(other) + "”。")) {
        case IDYES: break;
        case IDNO: path = other; break;
        default: return String();
        }
    }
    book.Call("SaveAs", {path});
    discard.Dismiss();
    return path;
}

void DiscardWorkbook(Variant& Excel)
{
    Quietly([&] {
        Variant book = Excel.Get("ActiveWorkbook");
        if (!VarIsEmpty(book)) book.Call("Close", {false});
    });
}

void RefuseMissingValues(TDataSet& DataSet)
{
    for (int i = 0; i < DataSet.GetFieldCount(); ++i) {
        TField* f = DataSet.Fields(i);
        // Skips fields the user cannot fill in: read-only ones, those not stored as data, and
        // counters that the database sets.
        if (f->Required && !f->GetReadOnly() && f->FieldKind == fkData && f->GetDataType() != ftAutoInc && f->IsNull())
            throw Exception("必须填写" + f->GetDisplayName());
    }
}

// After a yes the window closes only if Save succeeds, so a failed save does not lose the changes.
bool MayCloseEditWindow(bool Modified, const std::function<bool()>& Save)
{
    if (!Modified) return true;
    switch (ConfirmBoxCancel("当前钻孔数据已被修改，要保存吗？")) {
    case IDCANCEL: return false;
    case IDYES: return Save();
    default: return true;
    }
}

// The dataset must already be in edit or insert state. The borehole number is not written, so for
// a new row the caller sets it.
void WriteBoreholeHeader(TDataSet& b, const TBoreholeHeader& h)
{
    b.FieldByName("Altitude")->SetAsFloat(h.Altitude);
    b.FieldByName("Depth")->SetAsFloat(h.Depth);
    b.FieldByName("Scale")->SetAsString(h.Scale);
    b.FieldByName("PlotNumber")->SetAsString(h.PlotNumber);
    // The cast drops the time of day: 45000.75 is stored as 45000.
    b.FieldByName("BeginDate")->SetAsDateTime(static_cast<int>(h.BeginDate));
    b.FieldByName("FinishDate")->SetAsDateTime(h.FinishDate);
    b.FieldByName("Structure")->SetAsString(h.Structure);
    b.FieldByName("Location")->SetAsString(h.Location);
    b.FieldByName("Coordinate")->SetAsString(h.Coordinate);
    b.FieldByName("Kinds")->SetAsString(h.Kinds);
    b.FieldByName("Angle")->SetAsString(h.Angle);
    b.FieldByName("Groundwater")->SetAsString(h.Groundwater);
    b.FieldByName("ObservationDate")->SetAsDateTime(static_cast<int>(h.ObservationDate));
    b.FieldByName("HaveRock")->SetAsBoolean(h.HaveRock);
    b.FieldByName("Bedrock")->SetAsFloat(h.Bedrock);
    b.FieldByName("XXX")->SetAsFloat(h.XXX);
    b.FieldByName("XX")->SetAsFloat(h.XX);
    b.FieldByName("X")->SetAsFloat(h.X);
}

TDptHole ReadDptHeader(TDataSet& d)
{
    TDptHole h;
    h.DTNumber = S(d, "DTNumber");
    h.Altitude = F(d, "Altitude");
    h.Depth = F(d, "Depth");
    h.Scale = S(d, "Scale");
    h.TestDate = F(d, "TestDate");
    h.Coordinate = S(d, "Coordinate");
    h.Groundwater = F(d, "Groundwater");
    h.TestType = S(d, "TestType");
    h.FcInfo = S(d, "FcInfo");
    return h;
}

// A flag that is false leaves the stored field as it is. DTNumber, which ReadDptHeader does read,
// is not written here.
void WriteDptHeader(TDataSet& d, const TDptHole& h, bool WithScale, bool WithTestType)
{
    d.FieldByName("Altitude")->SetAsFloat(h.Altitude);
    d.FieldByName("Depth")->SetAsFloat(h.Depth);
    if (WithScale) d.FieldByName("Scale")->SetAsString(h.Scale);
    d.FieldByName("TestDate")->SetAsDateTime(static_cast<int>(h.TestDate));
    d.FieldByName("Coordinate")->SetAsString(h.Coordinate);
    if (WithTestType) d.FieldByName("TestType")->SetAsString(h.TestType);
    d.FieldByName("Groundwater")->SetAsFloat(h.Groundwater);
    d.FieldByName("FcInfo")->SetAsString(h.FcInfo);
}

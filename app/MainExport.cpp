// Writing the point table out: the delimited text export and the script
// that draws the terrain line.
#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/SectionPoint.h"

// Exports the point table in two forms, each built whole as a string and then handed to the GBK
// writer. The delimited text comes from a query of its own over the columns ticked in the export
// settings. The terrain script instead walks the window's live point table, so its command must
// hold the controls still and put the cursor back afterwards.
void WriteTextFile(const String& FileName, const String& Text)
{
    const std::string bytes = Utf8ToGbk(Text);
    TFileStream file(FileName, fmCreate);
    if (!bytes.empty()) file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    file.Commit();
}

namespace {

// A column's value as plain text: numbers in the shortest decimal form.
String PlainText(TField* F)
{
    // A null becomes an empty text, so the row still gets its separator and later values stay
    // under their headings.
    if (F->IsNull()) return String();
    switch (F->GetDataType()) {
    case ftFloat: case ftCurrency: case ftBCD: return DecimalText(F->GetAsFloat());
    default: return F->GetAsString();
    }
}

}  // namespace

String TfrmMain::ExportTextContent()
{
    const char sep = frmExportSet.Separator();
    String header, columns;
    // The checklist and the grid columns are paired by position: entry i of one must describe
    // entry i of the other, or headings and values part ways.
    for (size_t i = 0; i < frmExportSet.checklistExportFields.size() && i < size_t(PointGridColumnCount); ++i) {
        if (!frmExportSet.checklistExportFields[i].Checked) continue;
        if (!header.empty()) {
            header += sep;
            columns += ",";
        }
        header += frmExportSet.checklistExportFields[i].Name;
        columns += PointGridColumns[i].FieldName;
    }
    auto q = std::make_unique<TDaoTable>(nullptr);
    q->SetDatabase(DB());
    // In point-number order, as the grid shows them: the sort numbers the
    // points by chainage, while the table keeps them in the order they came.
    q->SetSQLText("Select " + columns + " From GetPoint ORDER BY ID");
    q->Open();
    String text = header + "\r\n";
    for (; !q->GetEOF(); q->Next()) {
        for (int i = 0; i < q->GetFieldCount(); ++i) {
            if (i) text += sep;
            text += PlainText(q->GetFields()->Fields(i));
        }
        text += "\r\n";
    }
    return text;
}

void TfrmMain::mnuDataExportTextClick(TObject*)
{
    if (ProgramDialogs().ExportSet(*this) != mrOk) return;
    SaveDialogTxt->InitialDir = SaveDialogTxtInitialDir;
    SaveDialogTxt->FileName = "洛凡导出数据 - " + labSectionName + ".txt";
    if (!SaveDialogTxt->Execute()) return;
    const String fileName = SaveDialogTxt->FileName;
    // SaveOptions later stores this file's folder as the starting folder for the next export.
    SaveDialogTxtFileName = fileName;
    TCursorScope hourglass(crHourGlass);
    WriteTextFile(fileName, ExportTextContent());
    MsgBox("数据导出完毕！\r\r文件：" + fileName, 'I');
}

// Moves the table's cursor to the end. Points (0, 12.5) and (10, 13) give "Pline", "0,12.5", "W 0
// 0", "10,13", an empty line, then "ZOOM E".
String TfrmMain::TerrainScriptContent()
{
    String text = "Pline\r\n";
    bool first = true;
    tableData->First();
    const TPointFields fields(*tableData, {pcDist, pcH});
    TSectionPoint p;
    for (; !tableData->GetEOF(); tableData->Next()) {
        fields.Read(p);
        text += DecimalText(p.Dist) + "," + DecimalText(p.H) + "\r\n";
        // PLINE takes its width option only after the start point, hence once, behind the first
        // row.
        if (first) text += "W 0 0\r\n";
        first = false;
    }
    // The empty line ends PLINE; without it ZOOM would be read as another of its inputs.
    return text + "\r\nZOOM E\r\n";
}

void TfrmMain::mnuDataExportScrClick(TObject*)
{
    const TBookmark here = tableData->GetBookmark();
    tableData->DisableControls();
    // Runs on a failed write too. A bookmark that cannot be reached is ignored so that the
    // controls are still enabled again.
    auto back = guard::on_exit([&] {
        try {
            if (!here.empty()) tableData->GotoBookmark(here);
        } catch (const Exception&) {
        }
        tableData->EnableControls();
    });
    const String path = ScriptFolder() + "洛凡 - 地表线CAD脚本.scr";
    WriteTextFile(path, TerrainScriptContent());
    MsgBox("地表线CAD脚本制作完毕！\r\r文件：" + path, 'I');
}

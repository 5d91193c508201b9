// Section files of the earlier program: ".lvd" (INI text with the plot
// settings and the point table as hexadecimal table stream) and ".sec" (the
// raw table stream), and the ".lvd" file association.
#include "app/IniFileCheck.h"
#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/SetPlot.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/SectionStore.h"

#include <unistd.h>

namespace {

// The running program's file.
String ProgramPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? String(buffer, static_cast<size_t>(n)) : ProgramFolder() + "lorvane";
}

}  // namespace

void TfrmMain::ImportLegacySection(const String& FileName)
{
    const String ext = LowerCase(ExtractFileExt(FileName));
    if (ext == ".sec") {
        tableData->DisableControls();
        auto follow = guard::on_exit([this] { tableData->EnableControls(); });
        // A file holds one image: its records must end where the file ends.
        try {
            tableData->ReadTableStreamFile(FileName, 1);
        } catch (const EStreamError& e) {
            FileDamage(FileName, "表格数据", e.Message);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            // A stream of another table, or a value no field of the points
            // takes (the engine refuses it when the record is posted).
            FileDamage(FileName, "表格数据", e.Message);
        }
    } else if (ext == ".lvd") {
        // Everything is read and checked before the working section changes:
        // a damaged file leaves it as it was. The file is written whole, every
        // key of it: one that is missing was lost where the file was cut.
        static const TIniLayout layout{
            {{"PlotSet",
              {{"SectionNumber", TIniKind::Text, true}, {"XScale", TIniKind::Integer, true},
               {"YScale", TIniKind::Integer, true}, {"AddDeep", TIniKind::Integer, true},
               {"DimTextSpaceL", TIniKind::Integer, true}, {"PlotSM", TIniKind::Flag, true},
               {"PlotSMHeight", TIniKind::Integer, true}, {"checkPlotZKinfo", TIniKind::Flag, true},
               {"PlotSectionKinds", TIniKind::Integer, true}}},
             {"SECTION", {{"DATA", TIniKind::Loose, true}}}},
            {"PlotSet", "SECTION"}};
        CheckIniLines(FileName, "DATA");
        TMemIniFile ini(FileName);
        CheckIniLayout(ini, layout);
        TRecSetPlotInfo plot = PlotSettings.Info;
        plot.ScaleXIndex = ini.ReadInteger("PlotSet", "XScale", 0);
        plot.ScaleYIndex = ini.ReadInteger("PlotSet", "YScale", 0);
        plot.AddDepth = ini.ReadInteger("PlotSet", "AddDeep", 10);
        plot.DimTextSpaceL = ini.ReadInteger("PlotSet", "DimTextSpaceL", 50);
        plot.PlotZKRQD = plot.PlotZKTest = plot.PlotDT = true;
        plot.PlotOverturn = plot.PlotStake = false;
        plot.LeftStartStake = 0;
        plot.PlotStyle = 0;
        // The scale texts follow the indexes they stand for.
        if (plot.ScaleXIndex >= 0 && plot.ScaleXIndex < 9) plot.ScaleX = ScaleTexts[plot.ScaleXIndex];
        if (plot.ScaleYIndex >= 0 && plot.ScaleYIndex < 9) plot.ScaleY = ScaleTexts[plot.ScaleYIndex];
        const String number = ini.ReadString("PlotSet", "SectionNumber", "1");
        TMemoryStream data;
        try {
            ini.ReadBinaryStream("SECTION", "DATA", &data);
            if (data.GetSize() > 0) {
                data.SetPosition(0);
                tableData->DisableControls();
                auto follow = guard::on_exit([this] { tableData->EnableControls(); });
                tableData->ReadWholeTableStream(&data, 1);
                tableData->First();
            }
        } catch (const EStreamError& e) {
            FileDamage(FileName, "[SECTION] DATA", "表格数据已损坏（" + e.Message + "）");
        } catch (const EConvertError&) {
            FileDamage(FileName, "[SECTION] DATA", "数据不是十六进制文本");
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            FileDamage(FileName, "[SECTION] DATA", "表格数据已损坏（" + e.Message + "）");
        }
        PlotSettings.Info = plot;
        labSectionNumber = number;
        labSectionName = "未知";
        Store->edtSectionName = "未知";
        Store->edtSectionNumber = number;
    }
    OpenSection.Modified = false;
    UpdateCommandState();
}

void TfrmMain::mnuInportOldTypeClick(TObject*)
{
    if (!Store->AskSaveBeforeImport()) return;
    if (!OpenDialogSection->Execute() || !FileExists(OpenDialogSection->FileName)) return;
    const String fileName = OpenDialogSection->FileName;
    TCursorScope hourglass(crHourGlass);
    const bool modified = OpenSection.Modified;
    try {
        ImportLegacySection(fileName);
    } catch (const Exception& e) {
        OpenSection.Modified = modified;
        MsgBox("无法读取文件，错误的数据格式！\r\r描述：" + e.Message, 'E');
    }
}

void TfrmMain::ExportLegacySection(const String& FileName)
{
    TMemoryStream data;
    tableData->WriteTableStream(&data);
    data.SetPosition(0);
    // Written aside and put in place whole: a failure leaves no half file.
    TMemIniFile ini(FileName);
    ini.Clear();
    const TSetPlotValues& v = frmSetPlot ? frmSetPlot->Values : TSetPlotValues{};
    ini.WriteString("PlotSet", "SectionNumber", labSectionNumber);
    ini.WriteInteger("PlotSet", "XScale", v.comboxScaleX);
    ini.WriteInteger("PlotSet", "YScale", v.comboxScaleY);
    ini.WriteInteger("PlotSet", "AddDeep", v.spinAddDepth);
    ini.WriteInteger("PlotSet", "DimTextSpaceL", v.spinDimTextSpaceL);
    ini.WriteBool("PlotSet", "PlotSM", false);
    ini.WriteInteger("PlotSet", "PlotSMHeight", 7);
    ini.WriteBool("PlotSet", "checkPlotZKinfo", false);
    ini.WriteInteger("PlotSet", "PlotSectionKinds", 0);
    ini.WriteBinaryStream("SECTION", "DATA", &data);
    ini.UpdateFile();
}

void TfrmMain::mnuExportToSecClick(TObject*)
{
    SaveDialogSection->InitialDir = SaveDialogSectionInitialDir;
    SaveDialogSection->FileName = labSectionNumber + " - " + labSectionNumber;
    if (!SaveDialogSection->Execute()) return;
    const String fileName = SaveDialogSection->FileName;
    SaveDialogSectionFileName = fileName;
    try {
        TCursorScope hourglass(crHourGlass);
        // The working section stays as it is: the file is only written.
        ExportLegacySection(fileName);
    } catch (const Exception&) {
        MsgBox("无法导出文件，错误的数据格式！", 'E');
    }
}

void TfrmMain::mnuRegSectionFileClick(TObject*)
{
    const String program = ProgramPath();
    const std::pair<const char*, String> keys[] = {
        {".lvd", "LorvaneFileType"},
        {"LorvaneFileType", "洛凡数据文件类型（*.lvd）"},
        {"LorvaneFileType\\DefaultIcon", program + ",1"},
        {"LorvaneFileType\\Shell\\Open", "&Open"},
        {"LorvaneFileType\\Shell\\Open\\Command", "\"" + program + "\" %1"},
    };
    for (const auto& [key, value] : keys) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        if (reg.OpenKey(key, true)) {
            reg.WriteString("", value);
            reg.CloseKey();
        }
    }
    MsgBox("*.lvd类型的文件关联到洛凡成功！", 'I');
}

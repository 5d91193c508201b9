// The main window's registry options: the four switches, the folders of two
// file dialogs, the precision command and the formats it gives the point
// table, and the point grid's column menu.
#include "app/ProgramDialogs.h"
#include "app/SetPlot.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TSwitch {
    const char* Name;
    TCommandItem TfrmMain::*Item;
    bool Default;
};
const TSwitch kSwitches[] = {{"OptionAutoInsert", &TfrmMain::mnuOptionAutoInsert, false},
                             {"OptionAutoFilter", &TfrmMain::mnuOptionAutoFilter, true},
                             {"OptionAutoAddText", &TfrmMain::mnuOptionAutoAddText, false},
                             {"OptionAutoCalcH", &TfrmMain::mnuOptionAutoCalcH, true}};

// The folder of a dialog's last file; the folder it started in when it was not used.
String DialogFolder(const String& FileName, const String& StartFolder)
{
    return FileName.empty() ? StartFolder : ExtractFileDir(FileName);
}

}  // namespace

void TfrmMain::LoadOptions()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(OptionsKey, true)) {
        // Files are saved first where the program writes its own: the program
        // folder may be read-only once installed.
        const String writable = ExcludeTrailingPathDelimiter(UserDataFolder());
        SaveDialogSectionInitialDir = reg.ValueExists("SaveFileDir") ? reg.ReadString("SaveFileDir") : writable;
        SaveDialogTxtInitialDir = reg.ValueExists("ExportFileDir") ? reg.ReadString("ExportFileDir") : writable;
        for (const TSwitch& s : kSwitches) (this->*s.Item).SetChecked(reg.ValueExists(s.Name) ? reg.ReadBool(s.Name) : s.Default);
    }
    SetJD();
}

void TfrmMain::SaveOptions()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(OptionsKey, true)) return;
    for (const TSwitch& s : kSwitches) reg.WriteBool(s.Name, (this->*s.Item).GetChecked());
    reg.WriteString("ExportFileDir", DialogFolder(SaveDialogTxtFileName, SaveDialogTxtInitialDir));
    reg.WriteString("SaveFileDir", DialogFolder(SaveDialogSectionFileName, SaveDialogSectionInitialDir));
}

void TfrmMain::ToggleOption(TCommandItem& Item)
{
    Item.SetChecked(!Item.GetChecked());
}

void TfrmMain::mnuOptionSetUnitClick(TObject*)
{
    TSetJDValues values = ReadSetJDValues();
    if (ProgramDialogs().SetJD(*this, values) != mrOk) return;
    WriteSetJDValues(values);
    // The confirmed values outlive the window: the filter and the precision
    // routine read them later.
    frmSetJD = values;
    SetJD();
}

void TfrmMain::SetJD()
{
    FPrecision = PointPrecision(frmSetJD);
    ApplyDisplayFormats();
}

void TfrmMain::ApplyDisplayFormats()
{
    ShowPointGridFormats();
    if (!tableData->GetActive()) return;
    const TPointPrecision& p = FPrecision;
    const std::pair<const char*, String> formats[] = {{"X", p.FormatXY},     {"Y", p.FormatXY},     {"H", p.FormatH},
                                                      {"Dist", p.FormatDist}, {"Space", p.FormatDist},
                                                      {"SectionAngle", p.FormatAngle}};
    // Each format change tells the dataset's controls, and the point grid
    // reloads every row on it: told once, after all of them.
    tableData->DisableControls();
    auto told = guard::on_exit([this] { tableData->EnableControls(); });
    for (const auto& [field, format] : formats)
        if (auto* f = dynamic_cast<TFloatField*>(tableData->FindField(field)))
            f->SetDisplayFormat(format.empty() ? String("0.00") : format);
}

void TfrmMain::mnuOptionSetExportClick(TObject*)
{
    // OK and Cancel both keep what the user changed.
    ProgramDialogs().ExportSet(*this);
}

void TfrmMain::mnuSetPlotClick(TObject*)
{
    if (!frmSetPlot) return;
    frmSetPlot->VarToDcl();
    ProgramDialogs().SetPlot(*this);
}

void TfrmMain::BuildColumnMenu()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(OptionsKey, true)) return;
    mnuListItems.clear();
    for (int i = 0; i < PointGridColumnCount; ++i) {
        const String caption = PointGridColumns[i].Caption;
        TColumnMenuItem item{caption, "MenuItem" + IntToStr(i), i, ColumnVisible[i]};
        const String name = "Visible" + caption;
        if (reg.ValueExists(name)) item.Checked = reg.ReadBool(name);
        else reg.WriteBool(name, item.Checked);
        ColumnVisible[i] = item.Checked;
        mnuListItems.push_back(item);
    }
    ColumnMenuChanged();
}

void TfrmMain::ToggleGridColumn(TColumnMenuItem& Item)
{
    Item.Checked = !Item.Checked;
    if (Item.Tag >= 0 && Item.Tag < PointGridColumnCount) ColumnVisible[Item.Tag] = Item.Checked;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(OptionsKey, false)) reg.WriteBool("Visible" + Item.Caption, Item.Checked);
}

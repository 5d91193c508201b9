#include "boreholes/UnitTJDT.h"

#include <sys/stat.h>

#include "app/DataGrids.h"
#include "boreholes/BoreholeGrids.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "ui/grid/cxGridDBDataBinding.h"

TfrmCZXXZB* frmCZXXZB = nullptr;
TfrmZXXZB* frmZXXZB = nullptr;

TfrmTJDT::TfrmTJDT(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("动探数据统计分析");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    clientDs = new TClientDataSet(this);
    struct {
        const char* Name;
        const char* Caption;
        const char* Format;
    } const fields[] = {
        {"ID", "分层", ""},           {"Degin", "开始深度", "0.00"}, {"End", "结束深度", "0.00"},
        {"Min", "试验最小值", "0.00"}, {"cMin", "修正最小值", "0.00"}, {"Max", "试验最大值", "0.00"},
        {"cMax", "修正最大值", "0.00"}, {"Avg", "试验平均值", "0.00"}, {"cAvg", "修正平均值", "0.00"},
        {"Std", "标准差", "0.000"},    {"D", "变异系数", "0.000"},    {"R", "统计修正系数", "0.000"},
    };
    for (const auto& f : fields) clientDs->GetFieldDefs()->Add(f.Name, String(f.Name) == "ID" ? ftInteger : ftFloat);
    clientDs->CreateDataSet();
    for (const auto& f : fields) {
        TField* field = clientDs->FieldByName(f.Name);
        field->SetDisplayLabel(f.Caption);
        if (auto* number = dynamic_cast<TFloatField*>(field)) number->SetDisplayFormat(f.Format);
    }
    SetBounds(0, 0, 820, 300);
    dsResult = new TDataSource(this);
    dsResult->SetDataSet(clientDs);
    cxGrid1DBTableView1 = AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", dsResult);
    ShowReadOnly(cxGrid1DBTableView1);
}

void TfrmTJDT::ShowStatistics(const std::vector<TDptLayerStatistics>& Rows)
{
    clientDs->EmptyDataSet();
    for (const TDptLayerStatistics& s : Rows) {
        clientDs->Append();
        clientDs->FieldByName("ID")->SetAsInteger(s.ID);
        clientDs->FieldByName("Degin")->SetAsFloat(s.Degin);
        clientDs->FieldByName("End")->SetAsFloat(s.End);
        // A layer without readings shows its number and limits only; a mean
        // of 0 leaves the coefficients empty. "Avg" stays empty.
        const std::pair<const char*, const std::optional<double>*> values[] = {
            {"Min", &s.Min}, {"cMin", &s.cMin}, {"Max", &s.Max}, {"cMax", &s.cMax},
            {"cAvg", &s.cAvg}, {"Std", &s.Std}, {"D", &s.D}, {"R", &s.R}};
        for (const auto& [name, value] : values)
            if (*value) clientDs->FieldByName(name)->SetAsFloat(**value);
        clientDs->Post();
    }
    clientDs->First();
}

TfrmCorrectionTable::TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount,
                                         const String& Heading)
    : TForm(AOwner), FileName(File), FFirstFactorField(FirstFactorField), FColumnCount(ColumnCount)
{
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 760, 420);
    clData = new TClientDataSet(this);
    // Without the file the table holds no rows; the correction pass says so.
    struct stat st;
    if (stat(File.c_str(), &st) == 0) clData->LoadFromFile(File);
    auto* heading = new TLabel(this);
    heading->SetName("labHeading");
    heading->SetParent(this);
    heading->SetAlign(alTop);
    heading->SetAlignment(taCenter);
    heading->SetCaption(Heading);
    dsData = new TDataSource(this);
    dsData->SetDataSet(clData);
}

TfrmCorrectionTable::~TfrmCorrectionTable()
{
    // A freed table is never read again through the shared names.
    if (frmCZXXZB == this) frmCZXXZB = nullptr;
    if (frmZXXZB == this) frmZXXZB = nullptr;
}

void TfrmCorrectionTable::ShowTable(const String& LengthLabel, const std::vector<String>& FactorLabels)
{
    if (clData->GetActive()) {
        for (int i = 0; i < clData->GetFieldCount(); ++i) {
            TField* field = clData->Fields(i);
            if (SameText(field->GetFieldName(), "Length")) {
                field->SetDisplayLabel(LengthLabel);
                continue;
            }
            if (auto* number = dynamic_cast<TFloatField*>(field)) number->SetDisplayFormat("0.00");
            // "N=5" and "N≥50" label the fields N5 and N50.
            for (const String& label : FactorLabels) {
                const size_t digits = label.find_first_of("0123456789");
                if (digits != String::npos && SameText(field->GetFieldName(), "N" + label.substr(digits)))
                    field->SetDisplayLabel(label);
            }
        }
    }
    cxGrid1DBTableView1 = AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", dsData);
    ShowReadOnly(cxGrid1DBTableView1);
}

TDptCorrectionTable TfrmCorrectionTable::Table()
{
    return ReadDptCorrectionTable(*clData, FFirstFactorField, FColumnCount, FileName);
}

TfrmCZXXZB::TfrmCZXXZB(TComponent* AOwner, const String& ProgramFolder)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/CZX.xml", 1, 12, "超重型圆锥动力触探（N120）锤击数修正系数表")
{
    SetCaption("N120动力触探锤击数修正系数表");
    ShowTable("L(m)\\N'120", {"N=1", "N=3", "N=5", "N=7", "N=9", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40"});
}

TfrmZXXZB::TfrmZXXZB(TComponent* AOwner, const String& ProgramFolder)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/ZX.xml", 1, 9, "重型圆锥动力触探（N63.5）锤击数修正系数表")
{
    SetCaption("N63.5动力触探锤击数修正系数表");
    ShowTable("L(m)\\N'63.5", {"N=5", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40", "N≥50"});
}

void MakeCorrectionTables(TComponent* Owner, const String& ProgramFolder)
{
    if (!frmCZXXZB) frmCZXXZB = new TfrmCZXXZB(Owner, ProgramFolder);
    if (!frmZXXZB) frmZXXZB = new TfrmZXXZB(Owner, ProgramFolder);
}

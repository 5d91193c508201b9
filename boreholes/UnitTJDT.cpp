#include "boreholes/UnitTJDT.h"

#include <sys/stat.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"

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

TfrmCorrectionTable::TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount)
    : TForm(AOwner), FileName(File), FFirstFactorField(FirstFactorField), FColumnCount(ColumnCount)
{
    SetBorderStyle(bsDialog);
    clData = new TClientDataSet(this);
    // Without the file the table holds no rows; the correction pass says so.
    struct stat st;
    if (stat(File.c_str(), &st) == 0) clData->LoadFromFile(File);
}

TDptCorrectionTable TfrmCorrectionTable::Table()
{
    return ReadDptCorrectionTable(*clData, FFirstFactorField, FColumnCount, FileName);
}

TfrmCZXXZB::TfrmCZXXZB(TComponent* AOwner, const String& ProgramFolder)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/CZX.xml", 1, 12)
{
    SetCaption("N120动力触探锤击数修正系数表");
}

TfrmZXXZB::TfrmZXXZB(TComponent* AOwner, const String& ProgramFolder)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/ZX.xml", 1, 9)
{
    SetCaption("N63.5动力触探锤击数修正系数表");
}

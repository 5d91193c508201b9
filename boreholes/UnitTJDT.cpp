/*
 * Shows test statistics by layer and supplies the blow-count correction tables read from XML
 * files. MakeCorrectionTables creates the two table windows; their common base loads the file,
 * checks it and labels its columns. A calculation then calls Table, which tries again if no load
 * has succeeded and throws EDptCorrection if the file is still missing or damaged, so the trouble
 * stops the calculation and not the making of the window. The statistics window is independent of
 * this and refills an in-memory dataset on each ShowStatistics call.
 */
#include "boreholes/UnitTJDT.h"

#include <sys/stat.h>

#include <cmath>

#include "app/DataGrids.h"
#include "app/Quietly.h"
#include "boreholes/BoreholeGrids.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"
#include "ui/grid/cxGridDBDataBinding.h"

TfrmCZXXZB* frmCZXXZB = nullptr;
TfrmZXXZB* frmZXXZB = nullptr;

TfrmTJDT::TfrmTJDT(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet) : TForm(AOwner)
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
    // The definitions must be complete before CreateDataSet, and the fields can be labelled only
    // after it, hence two passes over one list. ID is the only integer, so its empty format is
    // never applied.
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
    cxGrid1DBTableView1 = AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", dsResult, Sheet);
    ShowReadOnly(cxGrid1DBTableView1);
}

// Replaces whatever was shown before; with no rows the grid is left empty.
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
        // The first star reaches the optional and the second its number. The test is for presence,
        // so a true 0 is written while an absent value leaves the cell null.
        for (const auto& [name, value] : values)
            if (*value) clientDs->FieldByName(name)->SetAsFloat(**value);
        clientDs->Post();
    }
    clientDs->First();
}

namespace {

// Why the loaded table cannot serve the corrections; empty when it can.
String CorrectionTableFault(TDataSet& Data, int FirstFactorField, int ColumnCount)
{
    TField* length = Data.FindField("Length");
    if (!length) return "表中没有 Length（杆长）列";
    // With factors from field 1, twelve columns need at least 13 fields and nine need 10. Further
    // fields are tolerated and not checked.
    if (Data.GetFieldCount() < FirstFactorField + ColumnCount)
        return "表中只有 " + IntToStr(Data.GetFieldCount()) + " 列，应有 " + IntToStr(FirstFactorField + ColumnCount) + " 列";
    if (Data.IsEmpty()) return "表中没有数据";
    double previous = 0;
    int row = 0;
    for (Data.First(); !Data.GetEOF(); Data.Next()) {
        ++row;
        const String at = "第 " + IntToStr(row) + " 行";
        double l = 0;
        // The finiteness test also turns away text that parses to infinity or not-a-number, which
        // would slip through the comparisons below.
        if (length->IsNull() || !TryStrToFloat(length->GetAsString(), l) || !std::isfinite(l))
            return at + "的杆长“" + Excerpt(length->GetAsString()) + "”不是数字";
        // Lengths must rise strictly: 2, 4, 4 fails at row 3. The first row has nothing before it
        // and is exempt.
        if (row > 1 && l <= previous) return at + "的杆长 " + length->GetAsString() + " 没有按从小到大排列";
        previous = l;
        for (int i = 0; i < ColumnCount; ++i) {
            TField* f = Data.GetFields()->Fields(FirstFactorField + i);
            double v = 0;
            if (f->IsNull() || !TryStrToFloat(f->GetAsString(), v) || !std::isfinite(v))
                return at + " " + f->GetFieldName() + " 列的系数“" + Excerpt(f->GetAsString()) + "”不是数字";
            // Both limits are allowed, so a factor of exactly 1 passes.
            if (v < 0 || v > 1) return at + " " + f->GetFieldName() + " 列的系数 " + f->GetAsString() + " 不在 0 到 1 之间";
        }
    }
    // Leaves a good table on its first row again; Load closes a faulty one instead.
    Data.First();
    return {};
}

}  // namespace

TfrmCorrectionTable::TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount,
                                         const String& Heading)
    : TForm(AOwner), FileName(File), FFirstFactorField(FirstFactorField), FColumnCount(ColumnCount)
{
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 760, 420);
    clData = new TClientDataSet(this);
    // Without the file the table holds no rows; the correction pass says so.
    Load();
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

// Ends in one of three states that Table tells apart: no file (not loaded, no damage text),
// damaged (text set, dataset closed) or loaded. Exceptions from reading become damage text, so the
// constructor can still finish the window.
void TfrmCorrectionTable::Load()
{
    // Cleared first, so that the fault of an earlier attempt does not outlive a mended file.
    FDamage.clear();
    struct stat st;
    if (stat(FileName.c_str(), &st) != 0) return;
    try {
        clData->LoadFromFile(FileName);
        FDamage = CorrectionTableFault(*clData, FFirstFactorField, FColumnCount);
    } catch (const Exception& e) {
        FDamage = e.Message;
    }
    if (!FDamage.empty()) {
        // Closed so that no rows of a rejected file can be shown or used.
        Quietly([this] { clData->Close(); });
        return;
    }
    FLoaded = true;
    // The fields come with the file, so each successful load labels them afresh. During
    // construction the labels are still empty, and ShowTable labels the fields again.
    LabelFields();
}

String TfrmCorrectionTable::DamageNotice() const
{
    return "错误：动探修正系数表文件已损坏，校正计算将无法进行，直到文件修复为止！\r\r文件：" + FileName + "\r描述：" + FDamage;
}

void TfrmCorrectionTable::LabelFields()
{
    if (!clData->GetActive()) return;
    for (int i = 0; i < clData->GetFieldCount(); ++i) {
        TField* field = clData->Fields(i);
        if (SameText(field->GetFieldName(), "Length")) {
            field->SetDisplayLabel(FLengthLabel);
            continue;
        }
        if (auto* number = dynamic_cast<TFloatField*>(field)) number->SetDisplayFormat("0.00");
        // "N=5" and "N≥50" label the fields N5 and N50.
        for (const String& label : FFactorLabels) {
            // Cutting at the first digit drops whatever sign precedes it. The whole name is then
            // compared, so "N=5" cannot label N50.
            const size_t digits = label.find_first_of("0123456789");
            if (digits != String::npos && SameText(field->GetFieldName(), "N" + label.substr(digits)))
                field->SetDisplayLabel(label);
        }
    }
}

void TfrmCorrectionTable::ShowTable(const String& LengthLabel, const std::vector<String>& FactorLabels,
                                    TcxGridTableViewStyleSheet* Sheet)
{
    // The labels are kept, not just applied, because a later Load from Table needs them again.
    FLengthLabel = LengthLabel;
    FFactorLabels = FactorLabels;
    LabelFields();
    cxGrid1DBTableView1 = AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", dsData, Sheet);
    ShowReadOnly(cxGrid1DBTableView1);
}

TDptCorrectionTable TfrmCorrectionTable::Table()
{
    // A file mended (or put in place) since it was last read serves now.
    if (!FLoaded) Load();
    // Tested before the plain not-loaded case, since a damaged file also leaves FLoaded false and
    // deserves the more exact message.
    if (!FDamage.empty())
        throw EDptCorrection("错误：动探修正系数表文件已损坏，无法进行校正计算！\r\r文件：" + FileName + "\r描述：" + FDamage);
    if (!FLoaded)
        throw EDptCorrection("错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" + FileName);
    // Once loaded, the rows in memory serve every later call and the file is not read again.
    return ReadDptCorrectionTable(*clData, FFirstFactorField, FColumnCount, FileName);
}

// Twelve factor columns start at field 1, matching the twelve labels below. The folder must end
// with a separator, because the relative path is appended directly.
TfrmCZXXZB::TfrmCZXXZB(TComponent* AOwner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/CZX.xml", 1, 12, "超重型圆锥动力触探（N120）锤击数修正系数表")
{
    SetCaption("N120动力触探锤击数修正系数表");
    ShowTable("L(m)\\N'120", {"N=1", "N=3", "N=5", "N=7", "N=9", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40"},
              Sheet);
}

// The same arrangement with nine factor columns; the last label, "N≥50", goes to field N50.
TfrmZXXZB::TfrmZXXZB(TComponent* AOwner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet)
    : TfrmCorrectionTable(AOwner, ProgramFolder + "Support/ZX.xml", 1, 9, "重型圆锥动力触探（N63.5）锤击数修正系数表")
{
    SetCaption("N63.5动力触探锤击数修正系数表");
    ShowTable("L(m)\\N'63.5", {"N=5", "N=10", "N=15", "N=20", "N=25", "N=30", "N=35", "N=40", "N≥50"}, Sheet);
}

// Makes only the tables that do not exist, so repeated calls are harmless, though a later owner or
// folder is then ignored. The destructor clears the shared pointer, which lets a freed table be
// made anew.
void MakeCorrectionTables(TComponent* Owner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet)
{
    if (!frmCZXXZB) frmCZXXZB = new TfrmCZXXZB(Owner, ProgramFolder, Sheet);
    if (!frmZXXZB) frmZXXZB = new TfrmZXXZB(Owner, ProgramFolder, Sheet);
}

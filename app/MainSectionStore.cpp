// The section store: saving the working section into SectionLine, loading a
// stored one back, the section manager's operations, and a new section.
#include "app/DatabaseFailure.h"
#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kSaveFailed = "错误：无法读取剖面数据，保存中止！\r\r描述：";

void CloseQuietly(TDataSet* DataSet)
{
    try {
        DataSet->Close();
    } catch (const Exception&) {
        // Closing after a failure: the first failure is the one to report.
    }
}

}  // namespace

bool TfrmMain::AskSaveBeforeGoingOn()
{
    if (!OpenSection.Modified) return true;
    switch (MsgBox("警告！当前的剖面数据已被修改\r\r要保存文件吗？", '?')) {
    case IDYES:
        mnuSaveClick(this);
        // Going on after a save that failed or was cancelled would lose the section.
        return !OpenSection.Modified;
    case IDNO: return true;
    default: return false;
    }
}

bool TfrmMain::AskSaveBeforeImport()
{
    if (!OpenSection.Modified) return true;
    const int answer = AskYesNoCancel("当前数据已被修改，保存后再导入吗？");
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        mnuSaveClick(this);
        return !OpenSection.Modified;   // not saved: nothing is replaced
    }
    return true;
}

bool TfrmMain::SectionNameTextUsable(const String& Text)
{
    const String trimmed = Trim(Text);
    return !trimmed.empty() && trimmed != "未知";
}

void TfrmMain::edtSectionNumberChange()
{
    InputSectionNameOKEnabled = SectionNameTextUsable(edtSectionName) && SectionNameTextUsable(edtSectionNumber);
}

bool TfrmMain::SectionNameRefused()
{
    // A blank number would be stored, shown as an empty header and drawn as
    // an empty title; a "未知" one would read as never named and be asked
    // for again at the next save or drawing.
    if (SectionNameTextUsable(edtSectionName) && SectionNameTextUsable(edtSectionNumber)) return false;
    MsgBox("必须要指定剖面名称和编号！\r\r名称和编号都不能为空，也不能是“未知”。", 'I');
    return true;
}

int TfrmMain::FindSectionNumber(const String& Number, bool& Proceed)
{
    Proceed = false;
    int id = 0;
    try {
        auto close = guard::on_exit([this] { CloseQuietly(dbQuery); });
        if (tableData->GetActive()) tableData->Refresh();
        dbQuery->Close();
        dbQuery->SetSQLText("Select ID From SectionLine WHERE SectionNumber=" + SqlText(Number));
        dbQuery->Open();
        if (!dbQuery->GetEOF()) {
            id = dbQuery->FieldByName("ID")->GetAsInteger();
            if (MsgBox("该编号的剖面已存在，是否用当前数据替换以前的数据！", 'Q') == IDNO) return 0;
        }
        Proceed = true;
        return id;
    } catch (const Exception& E) {
        MsgBox(kSaveFailed + DatabaseFailureText(E, DB()->GetDatabase()), 'E');
        Proceed = false;
        return 0;
    }
}

bool TfrmMain::SaveUnder(const String& Number, const String& Name, bool LookUpNumber)
{
    bool isNew = false;
    if (LookUpNumber) {
        bool proceed = false;
        const int existing = FindSectionNumber(Number, proceed);
        if (!proceed) return false;
        isNew = existing == 0;
        if (!isNew) OpenSection.ID = existing;
    }
    TCursorScope hourglass(crHourGlass);
    if (!WriteSection(isNew, Number, Name)) return false;
    labSectionName = Name;
    labSectionNumber = Number;
    OpenSection.Modified = false;
    return true;
}

void TfrmMain::mnuSaveClick(TObject*)
{
    // A named section replaces its stored row; an unnamed one is named first.
    if (labSectionNumber != "未知" && labSectionName != "未知") {
        SaveUnder(labSectionNumber, labSectionName, false);
        return;
    }
    if (ProgramDialogs().InputSectionName(*this) != mrOk) return;
    SaveUnder(Trim(edtSectionNumber), Trim(edtSectionName), true);
}

void TfrmMain::mnuSaveAsClick(TObject*)
{
    if (ProgramDialogs().InputSectionName(*this) != mrOk) return;
    if (SaveUnder(Trim(edtSectionNumber), Trim(edtSectionName), true)) MsgBox("剖面数据保存完毕！", 'I');
}

bool TfrmMain::WriteSection(bool isNew, const String& Number, const String& Name)
{
    TCursorScope hourglass(crHourGlass);
    try {
        auto close = guard::on_exit([this] {
            CloseQuietly(dbQuery);
            CloseQuietly(tableSection);
        });
        auto cancel = guard::on_failure([this] {
            if (tableSection->GetState() == dsInsert || tableSection->GetState() == dsEdit) {
                try {
                    tableSection->Cancel();
                } catch (const Exception&) {
                }
            }
        });
        tableSection->Open();
        if (isNew) {
            tableSection->Append();
        } else if (tableSection->Locate("ID", Variant(OpenSection.ID), {})) {
            tableSection->Edit();
        } else {
            // The stored row went meanwhile (deleted in the manager): the
            // section is saved as a new row under its name and number, unless
            // another section holds that number and the user keeps it.
            bool proceed = false;
            const int existing = FindSectionNumber(Number, proceed);
            if (!proceed) {
                OpenSection.Modified = true;
                return false;
            }
            if (existing && tableSection->Locate("ID", Variant(existing), {}))
                tableSection->Edit();
            else
                tableSection->Append();
        }
        tableSection->FieldByName("Handle")->SetAsString(labHandle);
        tableSection->FieldByName("SectionName")->SetAsString(Name);
        tableSection->FieldByName("SectionNumber")->SetAsString(Number);
        dbQuery->Close();
        dbQuery->SetSQLText("Select Max(H) as MaxH,Min(H) as MinH,Max(Dist) as maxDist From GetPoint");
        dbQuery->Open();
        tableSection->FieldByName("maxElevation")->SetAsFloat(dbQuery->FieldByName("MaxH")->GetAsFloat());
        tableSection->FieldByName("minElevation")->SetAsFloat(dbQuery->FieldByName("MinH")->GetAsFloat());
        tableSection->FieldByName("Length")->SetAsFloat(dbQuery->FieldByName("maxDist")->GetAsFloat());
        dbQuery->Close();
        const TRecSetPlotInfo& p = PlotSettings.Info;
        tableSection->FieldByName("ScaleV")->SetAsInteger(p.ScaleXIndex);
        tableSection->FieldByName("ScaleH")->SetAsInteger(p.ScaleYIndex);
        tableSection->FieldByName("PlotScaleX")->SetAsString(p.ScaleX);
        tableSection->FieldByName("PlotScaleY")->SetAsString(p.ScaleY);
        tableSection->FieldByName("AddDeep")->SetAsInteger(p.AddDepth);
        tableSection->FieldByName("DimTextSpaceL")->SetAsInteger(p.DimTextSpaceL);
        tableSection->FieldByName("checkPlotZKRQD")->SetAsBoolean(p.PlotZKRQD);
        tableSection->FieldByName("checkPlotZKTest")->SetAsBoolean(p.PlotZKTest);
        tableSection->FieldByName("checkPlotDT")->SetAsBoolean(p.PlotDT);
        tableSection->FieldByName("checkPlotOverturn")->SetAsBoolean(p.PlotOverturn);
        tableSection->FieldByName("checkPlotStake")->SetAsBoolean(p.PlotStake);
        tableSection->FieldByName("LeftStartStake")->SetAsFloat(p.LeftStartStake);
        tableSection->FieldByName("rdoPlotStyle")->SetAsInteger(p.PlotStyle);
        tableSection->FieldByName("Layer")->SetAsString(labLayer);
        tableSection->FieldByName("Type")->SetAsString(labType);
        tableSection->FieldByName("Elevation")->SetAsFloat(TextToFloatOrZero(labElevation));
        auto* custom = static_cast<TBlobField*>(tableSection->FieldByName("CustomTable"));
        if (PlotSettings.CustomTable) {
            PlotSettings.CustomTable->SetPosition(0);
            custom->LoadFromStream(PlotSettings.CustomTable.get());
        } else {
            custom->Clear();
        }
        TMemoryStream points;
        tableData->WriteTableStream(&points);
        points.SetPosition(0);
        static_cast<TBlobField*>(tableSection->FieldByName("SectionData"))->LoadFromStream(&points);
        tableSection->Post();
        OpenSection.ID = tableSection->FieldByName("ID")->GetAsInteger();
        return true;
    } catch (const Exception& E) {
        MsgBox(kSaveFailed + DatabaseFailureText(E, DB()->GetDatabase()), 'E');
        OpenSection.Modified = true;
        return false;
    }
}

void TfrmMain::LoadSection(int Id)
{
    TCursorScope hourglass(crHourGlass);
    try {
        auto close = guard::on_exit([this] { CloseQuietly(tableSection); });
        tableSection->Open();
        if (!tableSection->Locate("ID", Variant(Id), {})) return;
        // Everything is read before the working tables change.
        TMemoryStream custom, points;
        static_cast<TBlobField*>(tableSection->FieldByName("CustomTable"))->SaveToStream(&custom);
        static_cast<TBlobField*>(tableSection->FieldByName("SectionData"))->SaveToStream(&points);
        if (!ClearSectionPoints()) throw Exception("无法清空当前的剖面数据");
        // From here on the working section is no longer the stored one: a
        // failure leaves it unnamed and modified.
        auto unnamed = guard::on_failure([this] {
            labSectionName = labSectionNumber = "未知";
            OpenSection.Modified = true;
        });
        labHandle = tableSection->FieldByName("Handle")->GetAsString();
        labLength = FormatFloat("0.00", tableSection->FieldByName("Length")->GetAsFloat());
        labElevation = FormatFloat("0.00", tableSection->FieldByName("Elevation")->GetAsFloat());
        labLayer = tableSection->FieldByName("Layer")->GetAsString();
        labType = tableSection->FieldByName("Type")->GetAsString();
        TRecSetPlotInfo& p = PlotSettings.Info;
        p.ScaleXIndex = tableSection->FieldByName("ScaleV")->GetAsInteger();
        p.ScaleYIndex = tableSection->FieldByName("ScaleH")->GetAsInteger();
        p.ScaleX = tableSection->FieldByName("PlotScaleX")->GetAsString();
        p.ScaleY = tableSection->FieldByName("PlotScaleY")->GetAsString();
        p.AddDepth = tableSection->FieldByName("AddDeep")->GetAsInteger();
        p.DimTextSpaceL = tableSection->FieldByName("DimTextSpaceL")->GetAsInteger();
        p.PlotZKRQD = tableSection->FieldByName("checkPlotZKRQD")->GetAsBoolean();
        p.PlotZKTest = tableSection->FieldByName("checkPlotZKTest")->GetAsBoolean();
        p.PlotDT = tableSection->FieldByName("checkPlotDT")->GetAsBoolean();
        p.PlotOverturn = tableSection->FieldByName("checkPlotOverturn")->GetAsBoolean();
        p.PlotStake = tableSection->FieldByName("checkPlotStake")->GetAsBoolean();
        p.LeftStartStake = tableSection->FieldByName("LeftStartStake")->GetAsFloat();
        p.PlotStyle = tableSection->FieldByName("rdoPlotStyle")->GetAsInteger();
        if (!PlotSettings.CustomTable) PlotSettings.CustomTable = std::make_unique<TMemoryStream>();
        PlotSettings.CustomTable->Clear();
        custom.SetPosition(0);
        PlotSettings.CustomTable->CopyFrom(&custom, custom.GetSize());
        // A section stored without points holds no image: it loads empty.
        if (points.GetSize() > 0) {
            points.SetPosition(0);
            tableData->ReadTableStream(&points, 1);
            // Reading leaves the table on its last point: the section opens
            // on its first, the grid showing it from the top.
            tableData->First();
        }
        labSectionName = edtSectionName = tableSection->FieldByName("SectionName")->GetAsString();
        labSectionNumber = edtSectionNumber = tableSection->FieldByName("SectionNumber")->GetAsString();
        OpenSection.Modified = false;
        UpdateCommandState();
    } catch (const Exception& E) {
        OpenSection.Modified = true;
        MsgBox("错误：无法读取剖面数据！\r\r描述：" + E.Message, 'E');
    }
}

void TfrmMain::mnuNewClick(TObject*)
{
    if (!AskSaveBeforeGoingOn()) return;
    ResetSection();
}

void TfrmMain::mnuManageSectionClick(TObject*)
{
    const int previous = OpenSection.ID;
    int answer = mrCancel;
    {
        tableSection->Open();
        auto close = guard::on_exit([this] { CloseQuietly(tableSection); });
        ManagerButtonsUpdate();
        answer = ProgramDialogs().ManageSection(*this);
    }
    if (answer != mrOk) return;
    if (OpenSection.Modified) {
        switch (MsgBox("警告！当前的剖面数据已被修改\r\r要保存文件吗？", '?')) {
        case IDYES: {
            const int chosen = OpenSection.ID;
            OpenSection.ID = previous;
            mnuSaveClick(this);
            if (OpenSection.Modified) return;   // not saved: the working section stays
            OpenSection.ID = chosen;
            break;
        }
        case IDNO: break;
        default: OpenSection.ID = previous; return;
        }
    }
    if (OpenSection.ID > 0) LoadSection(OpenSection.ID);
    else if (OpenSection.ID < 0) ResetSection();
}

void TfrmMain::ManagerButtonsUpdate()
{
    butManagerDeleteEnabled = butManagerOpenEnabled = tableSection->GetActive() && tableSection->GetRecordCount() > 0;
}

void TfrmMain::ManagerOpen(int Id)
{
    OpenSection.ID = Id;
}

void TfrmMain::ManagerDelete(int Id)
{
    if (!tableSection->Locate("ID", Variant(Id), {})) return;
    const bool inUse = Id == OpenSection.ID;
    if (ConfirmBox(inUse ? "该剖面数据文件正在使用中，确定要删除吗？" : "剖面数据删除后将不可恢复，确定要删除吗？") != IDYES)
        return;
    tableSection->Delete();
    if (inUse) OpenSection.ID = -1;
    ManagerButtonsUpdate();
}

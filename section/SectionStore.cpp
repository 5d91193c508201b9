// The section store: saving the working section into SectionLine, loading a
// stored one back, the section manager's operations, and a new section.
#include "section/SectionStore.h"

#include <memory>

#include "app/DatabaseFailure.h"
#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "app/ShownText.h"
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

// The plot settings stored with a section, each in the SectionLine column
// of its own: a number, a flag, a text or a floating-point value.
struct TPlotColumn {
    const char* Name;
    int TRecSetPlotInfo::*Integer;
    bool TRecSetPlotInfo::*Flag;
    String TRecSetPlotInfo::*Text;
    double TRecSetPlotInfo::*Number;
};

// Saving and loading both walk this table, so one new row makes a setting both stored and
// restored. The column must exist in SectionLine, as each name is looked up there. As in the point
// columns, one member pointer is set per row and Number is the untested last case.
const TPlotColumn PlotColumns[] = {
    {"ScaleV", &TRecSetPlotInfo::ScaleXIndex, nullptr, nullptr, nullptr},
    {"ScaleH", &TRecSetPlotInfo::ScaleYIndex, nullptr, nullptr, nullptr},
    {"PlotScaleX", nullptr, nullptr, &TRecSetPlotInfo::ScaleX, nullptr},
    {"PlotScaleY", nullptr, nullptr, &TRecSetPlotInfo::ScaleY, nullptr},
    {"AddDeep", &TRecSetPlotInfo::AddDepth, nullptr, nullptr, nullptr},
    {"DimTextSpaceL", &TRecSetPlotInfo::DimTextSpaceL, nullptr, nullptr, nullptr},
    {"checkPlotZKRQD", nullptr, &TRecSetPlotInfo::PlotZKRQD, nullptr, nullptr},
    {"checkPlotZKTest", nullptr, &TRecSetPlotInfo::PlotZKTest, nullptr, nullptr},
    {"checkPlotDT", nullptr, &TRecSetPlotInfo::PlotDT, nullptr, nullptr},
    {"checkPlotOverturn", nullptr, &TRecSetPlotInfo::PlotOverturn, nullptr, nullptr},
    {"checkPlotStake", nullptr, &TRecSetPlotInfo::PlotStake, nullptr, nullptr},
    {"LeftStartStake", nullptr, nullptr, nullptr, &TRecSetPlotInfo::LeftStartStake},
    {"rdoPlotStyle", &TRecSetPlotInfo::PlotStyle, nullptr, nullptr, nullptr},
};

void WritePlotColumns(TDataSet& Row, const TRecSetPlotInfo& Info)
{
    for (const TPlotColumn& c : PlotColumns) {
        TField* f = Row.FieldByName(c.Name);
        if (c.Integer) f->SetAsInteger(Info.*c.Integer);
        else if (c.Flag) f->SetAsBoolean(Info.*c.Flag);
        else if (c.Text) f->SetAsString(Info.*c.Text);
        else f->SetAsFloat(Info.*c.Number);
    }
}

void ReadPlotColumns(TDataSet& Row, TRecSetPlotInfo& Info)
{
    for (const TPlotColumn& c : PlotColumns) {
        TField* f = Row.FieldByName(c.Name);
        if (c.Integer) Info.*c.Integer = f->GetAsInteger();
        else if (c.Flag) Info.*c.Flag = f->GetAsBoolean();
        else if (c.Text) Info.*c.Text = f->GetAsString();
        else Info.*c.Number = f->GetAsFloat();
    }
}

}  // namespace

TSectionStore::TSectionStore(TComponent* Owner, TSectionHost& Host) : Host(Host)
{
    tableSection = new TDaoTable(Owner);
    tableSection->SetName("tableSection");
    tableSection->SetTableName("SectionLine");
    // Disabled in the layout until code enables them.
    for (TCommandItem* item : {&nbSectionSaveData, &nbSectionManage}) item->SetEnabled(false);
    // Items that belong to no navigation group never show.
    nbSectionNewFile.SetVisible(false);
}

// True means the caller may discard the working section. The save command returns nothing, so its
// outcome is read from Modified, which SaveUnder clears only after the row was written.
bool TSectionStore::AskSaveBeforeGoingOn()
{
    TOpenSection& section = Host.Section();
    if (!section.Modified) return true;
    switch (Host.MsgBox("警告！当前的剖面数据已被修改\r\r要保存文件吗？", '?')) {
    case IDYES:
        mnuSaveClick(nullptr);
        // Going on after a save that failed or was cancelled would lose the section.
        return !section.Modified;
    case IDNO: return true;
    // Cancel and any answer other than yes or no stop the caller, so the section is kept in doubt.
    default: return false;
    }
}

bool TSectionStore::AskSaveBeforeImport()
{
    TOpenSection& section = Host.Section();
    if (!section.Modified) return true;
    const int answer = Host.AskYesNoCancel("当前数据已被修改，保存后再导入吗？");
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        mnuSaveClick(nullptr);
        return !section.Modified;   // not saved: nothing is replaced
    }
    return true;
}

// The text is judged trimmed, as the save commands store it: "  " counts as empty, and " 未知 " is
// refused like "未知", the mark of a section not yet named.
bool TSectionStore::SectionNameTextUsable(const String& Text)
{
    const String trimmed = Trim(Text);
    return !trimmed.empty() && trimmed != "未知";
}

void TSectionStore::edtSectionNumberChange()
{
    InputSectionNameOKEnabled = SectionNameTextUsable(edtSectionName) && SectionNameTextUsable(edtSectionNumber);
}

bool TSectionStore::SectionNameRefused()
{
    // A blank number would be stored, shown as an empty header and drawn as
    // an empty title; a "未知" one would read as never named and be asked
    // for again at the next save or drawing.
    if (SectionNameTextUsable(edtSectionName) && SectionNameTextUsable(edtSectionNumber)) return false;
    Host.MsgBox("必须要指定剖面名称和编号！\r\r名称和编号都不能为空，也不能是“未知”。", 'I');
    return true;
}

// Returns the ID of the stored section with this number, or 0. As 0 stands for a free number as
// well as for a refusal or a failure, the caller must look at Proceed first: free gives 0 and
// true, declined gives 0 and false.
int TSectionStore::FindSectionNumber(const String& Number, bool& Proceed)
{
    TDaoTable& query = Host.StatementQuery();
    TDaoTable& table = Host.Points();
    Proceed = false;
    int id = 0;
    try {
        auto close = guard::on_exit([&query] { CloseQuietly(&query); });
        if (table.GetActive()) table.Refresh();
        query.Close();
        query.SetSQLText("Select ID From SectionLine WHERE SectionNumber=" + SqlText(Number));
        query.Open();
        // The section's own stored row counts as a match too, so saving it as a copy under its
        // unchanged number asks about replacing it.
        if (!query.GetEOF()) {
            id = query.FieldByName("ID")->GetAsInteger();
            if (Host.MsgBox("该编号的剖面已存在，是否用当前数据替换以前的数据！", 'Q') == IDNO) return 0;
        }
        Proceed = true;
        return id;
    } catch (const Exception& E) {
        // The guard has closed the query by now, since leaving the try block unwinds it before the
        // handler runs.
        Host.MsgBox(kSaveFailed + DatabaseFailureText(E, Host.DB()->GetDatabase()), 'E');
        Proceed = false;
        return 0;
    }
}

// With LookUpNumber the target row is found by number, and the user may decline to replace it.
// Without it the row is the one section.ID names, and WriteSection deals with the case that it is
// gone. The texts change and Modified is cleared only after a successful write, so false leaves
// the section shown as unsaved.
bool TSectionStore::SaveUnder(const String& Number, const String& Name, bool LookUpNumber)
{
    TOpenSection& section = Host.Section();
    const TSectionTexts texts = Host.Texts();
    bool isNew = false;
    if (LookUpNumber) {
        bool proceed = false;
        const int existing = FindSectionNumber(Number, proceed);
        if (!proceed) return false;
        isNew = existing == 0;
        // Replacing a stored section means taking over its ID, which WriteSection then locates and
        // edits. For a new row the ID is set after posting.
        if (!isNew) section.ID = existing;
    }
    TCursorScope hourglass(crHourGlass);
    if (!WriteSection(isNew, Number, Name)) return false;
    texts.Name = Name;
    texts.Number = Number;
    section.Modified = false;
    return true;
}

void TSectionStore::mnuSaveClick(TObject*)
{
    const TSectionTexts texts = Host.Texts();
    // A named section replaces its stored row; an unnamed one is named first.
    if (texts.Number != "未知" && texts.Name != "未知") {
        SaveUnder(texts.Number, texts.Name, false);
        return;
    }
    // Leaving the name dialog keeps Modified set, which is how the two AskSave methods learn that
    // nothing was saved.
    if (Host.InputSectionName() != mrOk) return;
    SaveUnder(Trim(edtSectionNumber), Trim(edtSectionName), true);
}

// The number is looked up even when the section already has a name. Afterwards section.ID is that
// of the row just written, so later plain saves go there and the earlier row stays as it was.
void TSectionStore::mnuSaveAsClick(TObject*)
{
    if (Host.InputSectionName() != mrOk) return;
    if (SaveUnder(Trim(edtSectionNumber), Trim(edtSectionName), true)) Host.MsgBox("剖面数据保存完毕！", 'I');
}

// Fills one SectionLine row: texts, extremes, plot settings, and the whole point table as a blob.
// Nothing is stored until Post, so a failure on the way leaves the stored sections as they were.
// It reports its own failures and returns false; clearing Modified is left to SaveUnder.
bool TSectionStore::WriteSection(bool isNew, const String& Number, const String& Name)
{
    TOpenSection& section = Host.Section();
    TDaoTable& query = Host.StatementQuery();
    const TSectionTexts texts = Host.Texts();
    TPlotSettings& plot = Host.SectionPlotSettings();
    TCursorScope hourglass(crHourGlass);
    try {
        auto close = guard::on_exit([&] {
            CloseQuietly(&query);
            CloseQuietly(tableSection);
        });
        // Guards run in reverse order of declaration, so the pending row is cancelled before the
        // other guard closes the table. The state is tested because a failure in Open or Locate
        // comes before any row is pending.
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
        } else if (tableSection->Locate("ID", Variant(section.ID), {})) {
            tableSection->Edit();
        } else {
            // The stored row went meanwhile (deleted in the manager): the
            // section is saved as a new row under its name and number, unless
            // another section holds that number and the user keeps it.
            bool proceed = false;
            const int existing = FindSectionNumber(Number, proceed);
            if (!proceed) {
                // No row has been appended or edited yet, so returning here needs no Cancel; only
                // the closing guard runs.
                section.Modified = true;
                return false;
            }
            // A 0 here means the number is free. A row found by number is located again because
            // the table still stands where the failed search by ID left it.
            if (existing && tableSection->Locate("ID", Variant(existing), {}))
                tableSection->Edit();
            else
                tableSection->Append();
        }
        tableSection->FieldByName("Handle")->SetAsString(texts.Handle);
        tableSection->FieldByName("SectionName")->SetAsString(Name);
        tableSection->FieldByName("SectionNumber")->SetAsString(Number);
        query.Close();
        // The query object is the one FindSectionNumber uses, so this statement must come after
        // that lookup. Dist is the chainage from the start, which makes its maximum the section's
        // length: points at 0, 12.5 and 40 give 40.
        query.SetSQLText("Select Max(H) as MaxH,Min(H) as MinH,Max(Dist) as maxDist From GetPoint");
        query.Open();
        tableSection->FieldByName("maxElevation")->SetAsFloat(query.FieldByName("MaxH")->GetAsFloat());
        tableSection->FieldByName("minElevation")->SetAsFloat(query.FieldByName("MinH")->GetAsFloat());
        tableSection->FieldByName("Length")->SetAsFloat(query.FieldByName("maxDist")->GetAsFloat());
        query.Close();
        WritePlotColumns(*tableSection, plot.Info);
        tableSection->FieldByName("Layer")->SetAsString(texts.Layer);
        tableSection->FieldByName("Type")->SetAsString(texts.Type);
        tableSection->FieldByName("Elevation")->SetAsFloat(TextToFloatOrZero(texts.Elevation));
        auto* custom = static_cast<TBlobField*>(tableSection->FieldByName("CustomTable"));
        if (plot.CustomTable) {
            plot.CustomTable->SetPosition(0);
            custom->LoadFromStream(plot.CustomTable.get());
        } else {
            // An edited row may still hold a custom table from its last save, so having none now
            // must empty the column.
            custom->Clear();
        }
        TMemoryStream points;
        Host.Points().WriteTableStream(&points);
        // Writing leaves the stream at its end; it is rewound so that the blob is loaded from the
        // first byte.
        points.SetPosition(0);
        static_cast<TBlobField*>(tableSection->FieldByName("SectionData"))->LoadFromStream(&points);
        tableSection->Post();
        // Taken back from the posted row, so that the next plain save, which looks nothing up,
        // locates this same row.
        section.ID = tableSection->FieldByName("ID")->GetAsInteger();
        return true;
    } catch (const Exception& E) {
        Host.MsgBox(kSaveFailed + DatabaseFailureText(E, Host.DB()->GetDatabase()), 'E');
        section.Modified = true;
        return false;
    }
}

// Replaces the working section with the stored row Id. It does not set section.ID: the caller has
// done so before, and later saves rely on it.
void TSectionStore::LoadSection(int Id)
{
    TOpenSection& section = Host.Section();
    const TSectionTexts texts = Host.Texts();
    TPlotSettings& plot = Host.SectionPlotSettings();
    TDaoTable& table = Host.Points();
    TCursorScope hourglass(crHourGlass);
    try {
        auto close = guard::on_exit([this] { CloseQuietly(tableSection); });
        tableSection->Open();
        if (!tableSection->Locate("ID", Variant(Id), {})) return;
        // Everything is read before the working tables change.
        TMemoryStream custom, points;
        static_cast<TBlobField*>(tableSection->FieldByName("CustomTable"))->SaveToStream(&custom);
        static_cast<TBlobField*>(tableSection->FieldByName("SectionData"))->SaveToStream(&points);
        // Thrown ahead of the guard below, so when the points cannot be cleared the section keeps
        // its name and is only marked modified.
        if (!Host.ClearSectionPoints()) throw Exception("无法清空当前的剖面数据");
        // From here on the working section is no longer the stored one: a
        // failure leaves it unnamed and modified.
        auto unnamed = guard::on_failure([&] {
            texts.Name = texts.Number = "未知";
            section.Modified = true;
        });
        texts.Handle = tableSection->FieldByName("Handle")->GetAsString();
        // The window holds these figures as text with two decimals: 120.5 becomes "120.50".
        texts.Length = FormatFloat("0.00", tableSection->FieldByName("Length")->GetAsFloat());
        texts.Elevation = FormatFloat("0.00", tableSection->FieldByName("Elevation")->GetAsFloat());
        texts.Layer = tableSection->FieldByName("Layer")->GetAsString();
        texts.Type = tableSection->FieldByName("Type")->GetAsString();
        ReadPlotColumns(*tableSection, plot.Info);
        if (!plot.CustomTable) plot.CustomTable = std::make_unique<TMemoryStream>();
        plot.CustomTable->Clear();
        custom.SetPosition(0);
        plot.CustomTable->CopyFrom(&custom, custom.GetSize());
        // A section stored without points holds no image: it loads empty.
        if (points.GetSize() > 0) {
            points.SetPosition(0);
            table.ReadTableStream(&points, 1);
            // Reading leaves the table on its last point: the section opens
            // on its first, the grid showing it from the top.
            table.First();
        }
        // The name and number come last, once the points are in. They also go into the dialog's
        // edit texts, so that naming the section again starts from its present name.
        texts.Name = edtSectionName = tableSection->FieldByName("SectionName")->GetAsString();
        texts.Number = edtSectionNumber = tableSection->FieldByName("SectionNumber")->GetAsString();
        // Cleared only after the points, texts and settings have been replaced, so that the loaded
        // section counts as unchanged.
        section.Modified = false;
        Host.UpdateCommandState();
    } catch (const Exception& E) {
        section.Modified = true;
        Host.MsgBox("错误：无法读取剖面数据！\r\r描述：" + E.Message, 'E');
    }
}

void TSectionStore::mnuNewClick(TObject*)
{
    if (!AskSaveBeforeGoingOn()) return;
    Host.ResetSection();
}

// While the manager runs, section.ID doubles as its answer: ManagerOpen puts the chosen ID there,
// and ManagerDelete puts -1 when the section in use was deleted. The former ID is kept aside
// because saving the working section still needs it.
void TSectionStore::mnuManageSectionClick(TObject*)
{
    TOpenSection& section = Host.Section();
    const int previous = section.ID;
    int answer = mrCancel;
    {
        // The table is open only within this block. Saving and loading below open and close
        // tableSection themselves, so the dialog's use of it must be over first.
        tableSection->Open();
        auto close = guard::on_exit([this] { CloseQuietly(tableSection); });
        ManagerButtonsUpdate();
        answer = Host.ManageSection();
    }
    // A deletion of the section in use is kept even then: section.ID stays -1, no row is found by
    // it at the next plain save, and WriteSection falls back to the number.
    if (answer != mrOk) return;
    if (section.Modified) {
        switch (Host.MsgBox("警告！当前的剖面数据已被修改\r\r要保存文件吗？", '?')) {
        case IDYES: {
            const int chosen = section.ID;
            // The save writes to the row section.ID names. With section 3 open and 7 chosen, the
            // ID goes back to 3 for the save and to 7 afterwards; without this the working points
            // would overwrite section 7.
            section.ID = previous;
            mnuSaveClick(nullptr);
            if (section.Modified) return;   // not saved: the working section stays
            section.ID = chosen;
            break;
        }
        case IDNO: break;
        // Staying with the working section also means giving it back its own ID, or its next save
        // would replace the chosen one.
        default: section.ID = previous; return;
        }
    }
    // A positive ID is a stored section to load, even the one already open. A negative one says
    // the open section was deleted, so an empty one takes its place; 0 changes nothing.
    if (section.ID > 0) LoadSection(section.ID);
    else if (section.ID < 0) Host.ResetSection();
}

void TSectionStore::ManagerButtonsUpdate()
{
    // Needs the table open, so it is called between the manager's Open and Close, and again after
    // a deletion, which may have removed the last row.
    butManagerDeleteEnabled = butManagerOpenEnabled = tableSection->GetActive() && tableSection->GetRecordCount() > 0;
}

void TSectionStore::ManagerOpen(int Id)
{
    // Only notes the choice; the loading waits until the manager has closed with OK and the user
    // was asked about unsaved changes.
    Host.Section().ID = Id;
}

void TSectionStore::ManagerDelete(int Id)
{
    TOpenSection& section = Host.Section();
    if (!tableSection->Locate("ID", Variant(Id), {})) return;
    // Settled before the deletion, as it chooses the question to ask and decides afterwards
    // whether section.ID still names a stored row.
    const bool inUse = Id == section.ID;
    if (ConfirmBox(inUse ? "该剖面数据文件正在使用中，确定要删除吗？" : "剖面数据删除后将不可恢复，确定要删除吗？") != IDYES)
        return;
    tableSection->Delete();
    // Marks the working section as having no stored row. Its points and texts are not touched
    // here; mnuManageSectionClick resets them if the manager is closed with OK.
    if (inUse) section.ID = -1;
    ManagerButtonsUpdate();
}

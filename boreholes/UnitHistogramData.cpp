/*
 * Edits one borehole at a time on scratch tables and stores the result in one transaction. The
 * menu commands at the end fill or empty those tables, then build the window and show it modally;
 * its first activation opens the tables for the grids. Posted rows, deletions and header changes
 * raise the save flag, which the closing query consults. EditBoreholeKey ties the steps together:
 * set at first activation and after each successful save, it tells SaveBorehole whether the typed
 * number is the borehole already shown or must be looked up first.
 */
#include "boreholes/UnitHistogramData.h"

#include <memory>

#include "app/DatabaseFailure.h"
#include "app/Shared.h"
#include "app/MainHost.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeRecord.h"
#include "boreholes/EditWindowParts.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/controls/ComCtrls.h"
#include "platform/classes/Strings.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/grid/cxGridDBDataBinding.h"

String EditBoreholeNumber, EditBoreholeKey;
TfrmHistogramData* frmHistogramData = nullptr;

TfrmHistogramData::TfrmHistogramData(TComponent* AOwner, TBoreholeCommands& ACommands)
    : TForm(AOwner), Commands(ACommands)
{
    SetCaption("编辑钻孔数据");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 822, 520);
    dbBedInfoEdit = Scratch("dbBedInfoEdit", "dbBedInfoEdit");
    dbRQDEdit = Scratch("dbRQDEdit", "dbRQDEdit");
    dbSPTEdit = Scratch("dbSPTEdit", "dbSPTEdit");
    dbSampleEdit = Scratch("dbSampleEdit", "dbSampleEdit");
    dbHydrologyEdit = Scratch("dbHydrologyEdit", "dbHydrologyEdit");
    dbBedInfoEdit->OnNewRecord = [this](TDataSet* D) { dbBedInfoNewRecord(D); };
    OnActivate = [this](TObject* S) { FormActivate(S); };
    // What is still being typed is posted first, so that it can raise the save flag before
    // FormCloseQuery reads it.
    OnCloseQuery = [this](TObject* S, bool& CanClose) {
        PostEdits();
        FormCloseQuery(S, CanClose);
    };
    OnClose = [this](TObject* S, TCloseAction& Action) { FormClose(S, Action); };
    // FormCreate runs while tbutSave is still null, so here it lowers only the flag. The scratch
    // tables have to exist before BuildControls, whose grids show them.
    FormCreate(this);
    BuildControls();
}

// The window owns the table, which stays closed until FormActivate or a clear opens it. Posts and
// deletions raise the same flag as header changes, so one save covers both.
TDaoTable* TfrmHistogramData::Scratch(const char* Name, const char* Table)
{
    auto* t = new TDaoTable(this);
    t->SetName(Name);
    t->SetDatabase(Commands.Host.ProjectData().DB);
    t->SetTableName(Table);
    // Every change through a grid may be saved.
    t->BeforePost = [](TDataSet* D) { RefuseMissingValues(*D); };
    t->AfterPost = [this](TDataSet*) { SetSaveEnabled(true); };
    t->AfterDelete = [this](TDataSet*) { SetSaveEnabled(true); };
    return t;
}

namespace {

const THeaderMembers<TfrmHistogramData, TBoreholeHeader>& HeaderMembers()
{
    using W = TfrmHistogramData;
    using H = TBoreholeHeader;
    // One list of pairs drives both directions: Gather reads the window's members into a header
    // and Spread writes them back. A new header field needs a pair here, or it is neither shown
    // nor saved.
    static const THeaderMembers<W, H> members{
        std::pair{&W::gridZKNumber, &H::ZKNumber},
        std::pair{&W::gridAltitude, &H::Altitude},
        std::pair{&W::gridDepth, &H::Depth},
        std::pair{&W::gridScale, &H::Scale},
        std::pair{&W::gridPlotNumber, &H::PlotNumber},
        std::pair{&W::gridBeginDate, &H::BeginDate},
        std::pair{&W::gridFinishDate, &H::FinishDate},
        std::pair{&W::gridStructure, &H::Structure},
        std::pair{&W::gridLocation, &H::Location},
        std::pair{&W::gridCoordinate, &H::Coordinate},
        std::pair{&W::gridKinds, &H::Kinds},
        std::pair{&W::gridAngle, &H::Angle},
        std::pair{&W::gridGroundwater, &H::Groundwater},
        std::pair{&W::gridObservationDate, &H::ObservationDate},
        std::pair{&W::gridFlagHaveRock, &H::HaveRock},
        std::pair{&W::gridBedrock, &H::Bedrock},
        std::pair{&W::gridXXX, &H::XXX},
        std::pair{&W::gridXX, &H::XX},
        std::pair{&W::gridX, &H::X}};
    return members;
}

}  // namespace

TBoreholeHeader TfrmHistogramData::Header() const
{
    TBoreholeHeader h = HeaderMembers().Gather(*this);
    // Only the copy is trimmed; the row keeps what was typed. SaveBorehole trims the number in the
    // same way before comparing it.
    h.ZKNumber = Trim(h.ZKNumber);
    return h;
}

void TfrmHistogramData::ShowHeader(const TBoreholeHeader& h)
{
    HeaderMembers().Spread(h, *this);
}

void TfrmHistogramData::SetSaveEnabled(bool Value)
{
    FSaveEnabled = Value;
    // The button may not exist yet, as during construction; the flag alone then carries the state.
    if (tbutSave) tbutSave->SetEnabled(Value);
}

void TfrmHistogramData::FormCreate(TObject*)
{
    FCNameItems.clear();
    // Without a name list the strata grid simply offers no names.
    if (const TStringList* names = Commands.RockSoilNames.get())
        for (int i = 0; i < names->GetCount(); ++i) FCNameItems.push_back(names->Get(i));
    SetSaveEnabled(false);
}

// The window is activated again whenever a message box over it closes: by
// then the number may have been typed over, and taking it as the saved one
// would make a save look for a borehole that does not exist.
void TfrmHistogramData::FormActivate(TObject*)
{
    if (FActivated) return;
    FActivated = true;
    // Trimmed and upper-cased, so that later comparisons ignore case: "zk1 " gives "ZK1". A new
    // borehole gives an empty key, which no number that can be saved equals, so its first save
    // looks the number up.
    EditBoreholeKey = UpperCase(Trim(gridZKNumber));
    // Stays closed while the window is open; FormClose opens it again.
    Commands.Host.ProjectData().QueryBedInfo->Close();
    // Each grid reads its table once, when all are open: an opening tells
    // a grid both that its table is open and, after the fields' looks are
    // set, that the rows changed. The grids have been held since they were
    // made (a window closed unshown frees them held, with what they queued).
    auto done = guard::on_exit([this] {
        for (TcxGridDBTableView* v : {cxGridBedInfoView, cxGridRQDView, cxGridSPTView, cxGridSampleView, cxGridHydrologyView})
            if (v) v->EndUpdate();
    });
    for (TDaoTable* t : {dbBedInfoEdit, dbRQDEdit, dbSPTEdit, dbSampleEdit, dbHydrologyEdit})
        if (!t->GetActive()) OpenWithLooks(*t);
}

// Each stratum's thickness: its bottom less the bottom above it.
void TfrmHistogramData::SetLayerThicknesses()
{
    TDaoTable& t = *dbBedInfoEdit;
    if (!t.GetActive()) return;
    // A row still being edited is posted first: the calculation is handed the database, not this
    // table, and would miss values not yet posted.
    t.CheckBrowseMode();
    SetScratchThicknesses(Commands.Host.ProjectData().DB);
}

// First settles which record the number means, then posts the grids, then writes everything inside
// the transaction. It returns false when the number is empty, an overwrite is declined or an
// exception is caught; the key then keeps its old value, so the next attempt makes the same checks
// again.
bool TfrmHistogramData::SaveBorehole()
{
    EditBoreholeNumber = Trim(gridZKNumber);
    if (EditBoreholeNumber.empty()) {
        NoticeBox("错误：无法保存钻孔数据！\r\r必须填写钻孔编号！", 'E');
        return false;
    }
    bool isNew = false;
    // With key "ZK1", typing "zk1" skips the lookup and updates that record. Typing "ZK2" looks it
    // up: if it is not stored, a new record is appended and ZK1 is left as it was; if it is
    // stored, the user must agree before it is overwritten.
    if (UpperCase(EditBoreholeNumber) != EditBoreholeKey) {
        try {
            const String stored = StoredNumber(Commands.Host.ProjectData().DB, "Histogram", "ZKNumber", EditBoreholeNumber);
            isNew = stored.empty();
            if (!isNew) {
                // From here on the stored spelling is used, so typing "zk2" for a stored "ZK2"
                // finds that record and files the detail rows under its number.
                EditBoreholeNumber = stored;
                if (ConfirmBox("注意：编号为 " + EditBoreholeNumber + " 的钻孔已存在！\r\r是/否覆盖替换为当前输入的数据！") !=
                    IDYES)
                    return false;
            }
        } catch (const Exception& e) {
            NoticeBox("错误：无法保存钻孔！\r\r描述：" + DatabaseFailureText(e, Commands.Host.ProjectData().DB->GetDatabase()), 'E');
            return false;
        }
    }
    try {
        // Rows still in edit are posted before the transaction starts, so an exception here ends
        // the save with no stored table touched.
        for (TDaoTable* t : {dbBedInfoEdit, dbRQDEdit, dbSPTEdit, dbSampleEdit, dbHydrologyEdit})
            if (t->GetActive()) t->CheckBrowseMode();
        InTransaction(Commands.Host.ProjectData().DB, [&] {
            TDaoTable& b = *Commands.Host.ProjectData().dbBasic;
            if (!b.GetActive()) b.Open();
            // The views over the boreholes hear of the row once it is
            // stored, not of every value written into it.
            b.DisableControls();
            auto enable = guard::on_exit([&b] { b.EnableControls(); });
            if (isNew) {
                b.Append();
                b.FieldByName("ZKNumber")->SetAsString(EditBoreholeNumber);
            } else {
                b.First();
                // Without this check Edit would change whichever row happens to be current.
                // Throwing abandons the whole save.
                if (!LocateNumber(b, "ZKNumber", EditBoreholeNumber))
                    throw Exception("找不到编号为 " + EditBoreholeNumber + " 的钻孔！");
                b.Edit();
            }
            // Takes back the half-written row if a later step throws. It runs before the controls
            // are enabled again, since guards unwind in reverse order, and Quietly keeps a failing
            // Cancel from hiding the first error.
            auto cancel = guard::on_failure([&b] { Quietly([&b] { b.Cancel(); }); });
            WriteBoreholeHeader(b, Header());
            RefuseMissingValues(b);
            b.Post();
            // The thicknesses go into the scratch rows before they are copied,
            // so the stored strata and the files made from them hold them.
            SetLayerThicknesses();
            StoreScratchRows(Commands.Host.StatementQuery(), EditBoreholeNumber);
        });
    } catch (const Exception& e) {
        // The dataset may still show values that the failed transaction did not keep, so it is
        // read again. An error in doing so must not replace the message about the save itself.
        Quietly([this] { Reread(*Commands.Host.ProjectData().dbBasic); });
        NoticeBox("错误：无法修改钻孔！\r\r描述：" + DatabaseFailureText(e, Commands.Host.ProjectData().DB->GetDatabase()), 'E');
        return false;
    }
    // The number just stored becomes the one shown as saved, so saving again updates it without a
    // question.
    EditBoreholeKey = UpperCase(EditBoreholeNumber);
    // Lowered only now, because posting scratch rows during the save raises the flag through
    // AfterPost.
    SetSaveEnabled(false);
    Commands.UpdateBoreholeCommands();
    return true;
}

void TfrmHistogramData::tbutSaveClick(TObject*) { SaveBorehole(); }

// Empties the scratch tables only. The stored borehole keeps its detail rows until the next save
// copies the empty tables over.
void TfrmHistogramData::tbutClearClick(TObject*)
{
    if (ConfirmBox("确定要清除所有钻孔的附加数据吗？") != IDYES) return;
    try {
        for (TDaoTable* t : {dbBedInfoEdit, dbRQDEdit, dbSPTEdit, dbSampleEdit, dbHydrologyEdit}) {
            if (!t->GetActive()) t->Open();
            t->DeleteAllRecords();
        }
    } catch (const Exception& e) {
        NoticeBox("错误：无法清除钻孔数据！\r\r描述：" + e.Message, 'E');
    }
    // Raised after a failure too, since some of the tables may already have been emptied.
    SetSaveEnabled(true);
}

void TfrmHistogramData::tbutCancelClick(TObject*) { Close(); }

void TfrmHistogramData::tbutPlotClick(TObject*)
{
    Commands.mnuHistogramPlotClick(this);
}

void TfrmHistogramData::tbutShowRQDClick(TObject*) { RQDLengthVisible = tbutShowRQDDown; }

void TfrmHistogramData::dbBedInfoNewRecord(TDataSet* DataSet) { DataSet->FieldByName("DHinfo")->SetAsString("mlQ4"); }

void TfrmHistogramData::gridZKNumberEditPropertiesEditValueChanged(TObject*) { SetSaveEnabled(true); }

void TfrmHistogramData::gridBeginDateEditPropertiesEditValueChanged(TObject*)
{
    // A new begin date replaces the finish date, even one entered earlier, so the finish date has
    // to be set last.
    gridFinishDate = gridBeginDate;
    SetSaveEnabled(true);
}

// Closes only once the changes are saved or given up: a save that fails
// keeps the window, and its rows, open.
void TfrmHistogramData::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = MayCloseEditWindow(GetSaveEnabled(), [this] { return SaveBorehole(); });
}

void TfrmHistogramData::FormClose(TObject*, TCloseAction&)
{
    // Each table is closed on its own, so one that fails does not keep the others open or stop the
    // query below from being reopened.
    for (TDaoTable* t : {dbBedInfoEdit, dbRQDEdit, dbSPTEdit, dbSampleEdit, dbHydrologyEdit}) Quietly([t] { t->Close(); });
    Quietly([this] { Commands.Host.ProjectData().QueryBedInfo->Open(); });
}

// ---- the commands that open it ----------------------------------------------------------------

namespace {

// Shows the edit window modally, then frees it.
void ShowBoreholeWindow(TBoreholeCommands& Commands, const std::function<void(TfrmHistogramData&)>& Fill)
{
    std::unique_ptr<TfrmHistogramData> w(new TfrmHistogramData(Application, Commands));
    frmHistogramData = w.get();
    // Declared after the window, so it runs first: the shared pointer is null before the window is
    // freed, on an exception as well.
    auto forget = guard::on_exit([] { frmHistogramData = nullptr; });
    // Filling comes before showing because the first activation takes EditBoreholeKey from the
    // number in the rows.
    Fill(*w);
    w->ShowRows();
    w->ShowModal();
}

}  // namespace

void TBoreholeCommands::mnuHistogramAddClick(TObject*)
{
    try {
        ExecStatements(Host.StatementQuery(), {"Delete * From dbBedInfoEdit", "Delete * From dbHydrologyEdit",
                                               "Delete * From dbRQDEdit", "Delete * From dbSampleEdit",
                                               "Delete * From dbSPTEdit"});
    } catch (const Exception& e) {
        // The scratch tables still hold another borehole's rows: a window
        // opened on them would save those under the new number.
        Host.MsgBox("错误：无法新建钻孔！\r\r描述：" + DatabaseFailureText(e, Host.ProjectData().DB->GetDatabase()), 'E');
        return;
    }
    // The number stays empty, so it has to be typed before a save can succeed. All three dates
    // start as today and the other rows keep their defaults.
    ShowBoreholeWindow(*this, [](TfrmHistogramData& w) {
        w.gridObservationDate = w.gridBeginDate = w.gridFinishDate = Date();
    });
}

void TBoreholeCommands::mnuHistogramEditClick(TObject*)
{
    TDaoTable& b = *Host.ProjectData().dbBasic;
    if (!b.GetActive() || b.IsEmpty()) {
        Host.MsgBox("当前没有可供修改的钻孔数据！", 'I');
        return;
    }
    // The header is read and the details copied before any window is made, so a failure leaves
    // nothing open. The borehole edited is the one dbBasic currently stands on.
    TBoreholeHeader header;
    try {
        header = ReadBoreholeHeader(b);
        CopyBoreholeToScratch(Host.StatementQuery(), header.ZKNumber);
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法修改钻孔！\r\r描述：" + DatabaseFailureText(e, Host.ProjectData().DB->GetDatabase()), 'E');
        return;
    }
    ShowBoreholeWindow(*this, [&](TfrmHistogramData& w) {
        w.ShowHeader(header);
        // Filling the rows from the store is no change of the user's, so the window starts with
        // nothing to save.
        w.SetSaveEnabled(false);
    });
}

// Deletes the header row dbBasic stands on. A closed or empty dataset is passed over silently,
// unlike in the edit command, and the command items are refreshed after a failure too.
void TBoreholeCommands::mnuHistogramDelClick(TObject*)
{
    TDaoTable& b = *Host.ProjectData().dbBasic;
    if (!b.GetActive() || b.IsEmpty()) return;
    try {
        b.Delete();
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法删除钻孔！\r\r描述：" + e.Message, 'E');
    }
    UpdateBoreholeCommands();
}

// The borehole edit window driven headless: saves, the close question and
// the add and edit commands, over a project database.
#include "boreholes/UnitHistogramData.h"

#include "tests/boreholes/BoreholeProject.h"


namespace {

// Runs the borehole edit window without a person and reads the outcome back from the project
// tables as text. A test either sets drive and calls one of the main form's commands, or builds a
// window with NewWindow and calls its handlers directly. Message boxes gather in boxes and take
// their replies from answers, so answers must be filled before the step that asks. The scratch
// tables hold what is being edited, and a save carries it to the tables queried here.
const char* const kBoreholeRows =
    "select ZKNumber,Depth,Structure from Histogram order by ZKNumber;"
    "select ZKNumber,DHinfo,FCdepth,FCName,DepthSpace from dbBedInfo order by rowid;"
    "select * from dbRQD order by rowid; select * from dbSPT order by rowid;"
    "select * from dbSample order by rowid; select * from dbHydrology order by rowid;";

class HistogramWindowTest : public boretest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Takes the place of the person at each modal window. A window of another kind is
        // cancelled without being counted.
        onForm = [this](const TModalLoopInfo& info) {
            auto* w = dynamic_cast<TfrmHistogramData*>(TWinControl::FindControl(info.Window));
            if (!w) return int(mrCancel);
            // Counted before drive runs, so shown also counts windows opened by tests that set no
            // drive.
            ++shown;
            if (drive) drive(*w);
            // The window always ends as cancelled, so whatever reaches the tables was saved by a
            // call inside drive or by the close question.
            return int(mrCancel);
        };
    }
    // A window over emptied scratch tables, as the add command leaves them.
    std::unique_ptr<TfrmHistogramData> NewWindow(const String& Number)
    {
        // Emptied before the window is built, or the stratum left by one case of a looped test
        // would be saved again by the next.
        for (const char* t : {"dbBedInfoEdit", "dbRQDEdit", "dbSPTEdit", "dbSampleEdit", "dbHydrologyEdit"})
            Exec(String("Delete * From ") + t);
        std::unique_ptr<TfrmHistogramData> w(new TfrmHistogramData(Application, *frmMain->Boreholes));
        // No modal loop runs for this window, so its activation handler is called by hand.
        w->FormActivate(w.get());
        w->gridZKNumber = Number;
        w->gridStructure = "91 6";
        w->gridDepth = 6;
        w->gridGroundwater = "干孔";
        return w;
    }
    // Sets only the bottom depth and the name. The layer code and the thickness are left to the
    // program, which is what the tests then look for.
    static void AddStratum(TfrmHistogramData& w, double Bottom, const char* Name)
    {
        w.dbBedInfoEdit->Append();
        w.dbBedInfoEdit->FieldByName("FCdepth")->SetAsFloat(Bottom);
        w.dbBedInfoEdit->FieldByName("FCName")->SetAsString(Name);
        w.dbBedInfoEdit->Post();
    }
    // What the test does inside the window. It stays set until replaced, so a test that opens the
    // window twice assigns it again.
    std::function<void(TfrmHistogramData&)> drive;
    int shown = 0;
};

TEST_F(HistogramWindowTest, ANewBoreholeGetsItsScratchRowsNumberedInOrderWithThicknesses)
{
    drive = [&](TfrmHistogramData& w) {
        EXPECT_EQ(w.gridObservationDate, Date());
        // An untouched new window has nothing to save. The change handler called below stands for
        // the edit.
        EXPECT_FALSE(w.GetSaveEnabled());
        w.gridZKNumber = " ZK5 ";
        w.gridStructure = "91 6";
        w.gridDepth = 6;
        w.gridGroundwater = "2.5";
        w.gridZKNumberEditPropertiesEditValueChanged(nullptr);
        // Entered out of depth order on purpose. The save sorts by bottom depth and takes each
        // thickness from the stratum above: 2.5 - 0 = 2.5, 4 - 2.5 = 1.5, 6 - 4 = 2.0.
        AddStratum(w, 6, "砂岩");
        AddStratum(w, 2.5, "粘土");
        AddStratum(w, 4, "砂土");
        w.dbSPTEdit->Append();
        w.dbSPTEdit->FieldByName("Depth")->SetAsFloat(3);
        w.dbSPTEdit->FieldByName("N635")->SetAsInteger(12);
        w.dbSPTEdit->Post();
        w.tbutSaveClick(nullptr);
        EXPECT_FALSE(w.GetSaveEnabled());
    };
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    // boxes[0] is evaluated only when the expectation fails, and then there is at least one box.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    // One header row, three strata, one SPT row. The empty tables add no text, and the number has
    // lost its surrounding spaces.
    EXPECT_EQ(ShellRows(kBoreholeRows), "ZK5|6.0|91 6\n"
                                        "ZK5|mlQ4|2.5|粘土|2.5\nZK5|mlQ4|4.0|砂土|1.5\nZK5|mlQ4|6.0|砂岩|2.0\n"
                                        "ZK5|3.0|12\n");
    EXPECT_TRUE(frmMain->dbMd->QueryBedInfo->GetActive());
    EXPECT_TRUE(frmMain->Boreholes->mnuHistogramEdit.GetEnabled());
}

// Every header field has a row of its own, both ways: a record shown puts
// each field in its own row, and the rows give the record back with its
// number trimmed. Every value differs, so two rows swapped show.
TEST_F(HistogramWindowTest, EachHeaderFieldHasARowOfItsOwnBothWays)
{
    TBoreholeHeader h;
    h.ZKNumber = "ZK7";
    h.Altitude = 101.5;
    h.Depth = 12.25;
    h.Scale = "1:200";
    h.PlotNumber = "P-3";
    h.BeginDate = 45000;
    h.FinishDate = 45003;
    h.Structure = "91 12.25";
    h.Location = "坝址";
    h.Coordinate = "X = 1 , Y = 2";
    h.Kinds = "金钢石钻头";
    h.Angle = "与地面呈30度相交";
    h.Groundwater = "3.5";
    h.ObservationDate = 45004;
    h.HaveRock = false;   // the window starts with true
    h.Bedrock = 4.5;
    h.XXX = 6.5;
    h.XX = 8.5;
    h.X = 10.5;
    // The tuple holds references into r, so r must outlive the comparison. A new header field has
    // to be added here and to the window's tuple below, at the same position in both.
    auto fields = [](const TBoreholeHeader& r) {
        return std::tie(r.ZKNumber, r.Altitude, r.Depth, r.Scale, r.PlotNumber, r.BeginDate, r.FinishDate, r.Structure,
                        r.Location, r.Coordinate, r.Kinds, r.Angle, r.Groundwater, r.ObservationDate, r.HaveRock,
                        r.Bedrock, r.XXX, r.XX, r.X);
    };
    // NewWindow has already filled depth, structure and groundwater, so ShowHeader must overwrite
    // them for the comparison to hold.
    auto w = NewWindow("");
    w->ShowHeader(h);
    EXPECT_EQ(std::tie(w->gridZKNumber, w->gridAltitude, w->gridDepth, w->gridScale, w->gridPlotNumber,
                       w->gridBeginDate, w->gridFinishDate, w->gridStructure, w->gridLocation, w->gridCoordinate,
                       w->gridKinds, w->gridAngle, w->gridGroundwater, w->gridObservationDate, w->gridFlagHaveRock,
                       w->gridBedrock, w->gridXXX, w->gridXX, w->gridX),
              fields(h));
    const TBoreholeHeader back = w->Header();
    EXPECT_EQ(fields(back), fields(h));
    w->gridZKNumber = " ZK8 ";
    EXPECT_EQ(w->Header().ZKNumber, "ZK8");
}

TEST_F(HistogramWindowTest, ATableOfSavesByNumber)
{
    AddBorehole("ZK1");
    // The cases share one database and build on each other: the third overwrites ZK1, and the
    // fourth expects that result. "zk1" matches ZK1 whatever its case, and the stored spelling
    // remains.
    struct Case {
        const char* number;
        std::deque<int> answers;
        std::vector<String> boxes;
        const char* stored;   // the header rows afterwards
    } const cases[] = {
        {"  ", {}, {"错误：无法保存钻孔数据！\r\r必须填写钻孔编号！"}, "ZK1|10.2\n"},
        {"zk1", {IDNO}, {"注意：编号为 ZK1 的钻孔已存在！\r\r是/否覆盖替换为当前输入的数据！"}, "ZK1|10.2\n"},
        {"zk1", {IDYES}, {"注意：编号为 ZK1 的钻孔已存在！\r\r是/否覆盖替换为当前输入的数据！"}, "ZK1|6.0\n"},
        {"ZK2", {}, {}, "ZK1|6.0\nZK2|6.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto w = NewWindow(c.number);
        AddStratum(*w, 6, "粘土");
        // Cleared after the window is set up, so that only the save's own boxes are compared.
        boxes.clear();
        answers = c.answers;
        w->tbutSaveClick(nullptr);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(ShellRows("select ZKNumber, Depth from Histogram order by ZKNumber"), c.stored);
        // Saving again in the same window asks nothing and changes nothing more.
        if (c.answers == std::deque<int>{IDYES}) {
            boxes.clear();
            // A new depth shows that the second save really writes, although it asks nothing.
            w->gridDepth = 7;
            w->tbutSaveClick(nullptr);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ShellRows("select ZKNumber, Depth from Histogram order by ZKNumber"), "ZK1|7.0\n");
            // A single row: the stored strata are replaced, neither added to nor mixed with the
            // two that AddBorehole made.
            EXPECT_EQ(ShellRows("select ZKNumber, FCdepth from dbBedInfo order by rowid"), "ZK1|6.0\n");
            // Puts back the depth that the next case expects.
            Exec("Update Histogram Set Depth=6");
        }
    }
}

TEST_F(HistogramWindowTest, RenamingInTheWindowMakesASecondBorehole)
{
    AddBorehole("ZK1");
    drive = [&](TfrmHistogramData& w) {
        // The edit command has noted the borehole's key and copied its two strata to the scratch
        // tables before the window opens.
        EXPECT_EQ(EditBoreholeKey, "ZK1");
        EXPECT_EQ(w.dbBedInfoEdit->GetRecordCount(), 2);
        w.gridZKNumber = "ZK3";
        w.tbutSaveClick(nullptr);
    };
    frmMain->mnuHistogramEditClick(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    // Both numbers own two strata and the same structure, so the save wrote a full copy and left
    // ZK1 as it was.
    EXPECT_EQ(ShellRows("select ZKNumber, count(*) from dbBedInfo group by ZKNumber order by ZKNumber;"
                        "select ZKNumber, Structure from Histogram order by ZKNumber"),
              "ZK1|2\nZK3|2\nZK1|91 3.5 75 10.2\nZK3|91 3.5 75 10.2\n");
}

TEST_F(HistogramWindowTest, AFailedSaveChangesNoTableAndKeepsTheWindowOpen)
{
    AddBorehole("ZK1");
    // Pasted unescaped into a condition, this number would match every borehole. The row counts
    // below show that each statement keeps to its own.
    AddBorehole("X\" OR \"1\"=\"1");
    const String before = ShellRows(kBoreholeRows);
    std::vector<bool> closes;
    drive = [&](TfrmHistogramData& w) {
        // With this table gone, the save fails after it has already changed others.
        Shell("ALTER TABLE dbSPT RENAME TO dbSPTaside");
        w.gridDepth = 1;
        AddStratum(w, 1, "粘土");
        // The last delete fails: header, strata and thicknesses go back.
        answers = {IDCANCEL, IDYES};
        // The first pass cancels the question. The second agrees to save, the save fails, and
        // closing is refused again.
        for (int i = 0; i < 2; ++i) {
            bool canClose = true;
            w.FormCloseQuery(nullptr, canClose);
            closes.push_back(canClose);
        }
        EXPECT_TRUE(w.GetSaveEnabled());
        // For the question asked once more when the hook cancels the window.
        answers = {IDNO};
    };
    frmMain->mnuHistogramEditClick(nullptr);
    EXPECT_EQ(closes, (std::vector<bool>{false, false}));
    // In order: the question, the question again, the failure, and the question at the final
    // close.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "当前钻孔数据已被修改，要保存吗？");
    EXPECT_EQ(boxes[2].rfind("错误：无法修改钻孔！\r\r描述：", 0), 0u) << boxes[2];
    // Renamed back first, since the query below reads dbSPT.
    Shell("ALTER TABLE dbSPTaside RENAME TO dbSPT");
    EXPECT_EQ(ShellRows(kBoreholeRows), before);

    // The quoted number is a number like any other: its save touches only its own rows.
    boxes.clear();
    // The edit command opens the dataset's current borehole, here the quoted one.
    frmMain->dbMd->dbBasic->Last();
    drive = [&](TfrmHistogramData& w) {
        EXPECT_EQ(w.gridZKNumber, "X\" OR \"1\"=\"1");
        w.dbBedInfoEdit->First();
        w.dbBedInfoEdit->Delete();
        w.tbutSaveClick(nullptr);
    };
    frmMain->mnuHistogramEditClick(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select ZKNumber, count(*) from dbBedInfo group by ZKNumber order by ZKNumber"),
              "X\" OR \"1\"=\"1|1\nZK1|2\n");
}

TEST_F(HistogramWindowTest, AddingStopsWhenTheScratchTablesCannotBeEmptied)
{
    AddBorehole("ZK1");
    // Shows that the window opens normally before the scratch table is taken away.
    frmMain->mnuHistogramEditClick(nullptr);
    EXPECT_EQ(shown, 1);
    Shell("ALTER TABLE dbSPTEdit RENAME TO dbSPTEditAside");
    frmMain->mnuHistogramAddClick(nullptr);
    // Still 1: the add command gave up before showing a window over leftover rows.
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("错误：无法新建钻孔！\r\r描述：", 0), 0u) << boxes[0];
    Shell("ALTER TABLE dbSPTEditAside RENAME TO dbSPTEdit");
}

TEST_F(HistogramWindowTest, TheWindowsOtherButtons)
{
    auto w = NewWindow("ZK1");
    EXPECT_EQ(w->FCNameItems.empty(), false);
    AddStratum(*w, 6, "粘土");
    EXPECT_EQ(w->dbBedInfoEdit->FieldByName("DHinfo")->GetAsString(), "mlQ4");
    w->gridBeginDate = EncodeDate(2006, 4, 7);
    w->gridBeginDateEditPropertiesEditValueChanged(nullptr);
    EXPECT_EQ(w->gridFinishDate, EncodeDate(2006, 4, 7));
    w->tbutShowRQDDown = false;
    w->tbutShowRQDClick(nullptr);
    EXPECT_FALSE(w->RQDLengthVisible);
    // The first click is declined and keeps the stratum; the second is accepted and removes it.
    answers = {IDNO, IDYES};
    w->tbutClearClick(nullptr);
    EXPECT_EQ(w->dbBedInfoEdit->GetRecordCount(), 1);
    w->tbutClearClick(nullptr);
    EXPECT_EQ(w->dbBedInfoEdit->GetRecordCount(), 0);
    EXPECT_EQ(boxes, (std::vector<String>(2, "确定要清除所有钻孔的附加数据吗？")));
}

TEST_F(HistogramWindowTest, DeletingABoreholeTakesOnlyItsOwnRows)
{
    AddBorehole("X\" OR \"1\"=\"1");
    AddBorehole("ZK2");
    // The boreholes were inserted without the form's commands, so their enabled state is refreshed
    // by hand.
    frmMain->Boreholes->UpdateBoreholeCommands();
    frmMain->dbMd->dbBasic->First();
    frmMain->mnuHistogramDelClick(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select ZKNumber from Histogram; select ZKNumber, count(*) from dbBedInfo group by ZKNumber"),
              "ZK2\nZK2|2\n");
    EXPECT_TRUE(frmMain->Boreholes->mnuHistogramDel.GetEnabled());
    frmMain->mnuHistogramDelClick(nullptr);
    EXPECT_EQ(Count("Histogram") + Count("dbBedInfo"), 0);
    EXPECT_FALSE(frmMain->Boreholes->mnuHistogramDel.GetEnabled());
    frmMain->mnuHistogramDelClick(nullptr);   // nothing left: nothing asked, nothing said
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

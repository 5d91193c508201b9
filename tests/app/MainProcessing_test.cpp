// Processing the point table: the sort, the contour interpolation, the
// missing-elevation fill and the layer classification, over small tables.
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/ole/Automation.h"
#include "section/PointProcessing.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SqliteShell.h"
#include "cad/CadLink.h"

#include <sqlite3.h>

#include <cmath>

namespace {

struct Pt {
    int id;
    double dist, h;   // dist NaN: the point has no chainage (NULL)
    const char* type = "地形点";
    const char* layer = "";
    double x = 0, y = 0;
};

class Processing : public apptest::OpenProjectFixture {
protected:
    void Points(const std::vector<Pt>& pts)
    {
        Exec("DELETE * FROM GetPoint");
        for (const Pt& p : pts)
            Exec("INSERT INTO GetPoint (ID, Dist, H, PointType, Layer, X, Y, SectionAngle) VALUES (" + IntToStr(p.id) +
                 ", " + (std::isnan(p.dist) ? String("NULL") : FloatToStr(p.dist)) + ", " + FloatToStr(p.h) + ", " + SqlText(p.type) + ", " + SqlText(p.layer) +
                 ", " + FloatToStr(p.x) + ", " + FloatToStr(p.y) + ", 45)");
        frmMain->tableData->Close();
        frmMain->tableData->Open();
    }
    std::vector<String> Table() { return Rows("Select ID, Dist, H, Space, PointType From GetPoint ORDER BY ID"); }
    // Sorts the points, expecting the sort to fail with Description: every
    // point keeps its number and spacing, the sort's message names the
    // failure, the progress window has come and gone, and the table is open
    // by point number again.
    void SortRolledBack(const String& Description, int Case)
    {
        const std::vector<String> before = Rows("SELECT rowid, ID, Dist, Space FROM GetPoint ORDER BY rowid");
        frmMain->OpenSection.PointCounter = 0;
        boxes.clear();
        dialogs.ProgressLog.clear();
        frmMain->SortData();
        EXPECT_EQ(Rows("SELECT rowid, ID, Dist, Space FROM GetPoint ORDER BY rowid"), before) << Case;
        ASSERT_EQ(boxes.size(), 1u) << Case;
        EXPECT_EQ(boxes[0].Text, "错误：无法对数据按累距排序！\r\r描述：" + Description) << Case;
        EXPECT_EQ(frmMain->OpenSection.PointCounter, 0) << Case;
        EXPECT_EQ(dialogs.ProgressLog, (std::vector<String>{"show 排序进程", "close 排序进程"})) << Case;
        EXPECT_TRUE(ProgressWindow.Finished);
        EXPECT_EQ(frmMain->DB()->TransactionDepth(), 0) << Case;
        ASSERT_TRUE(frmMain->tableData->GetActive()) << Case;
        frmMain->tableData->First();
        EXPECT_EQ(frmMain->tableData->FieldByName("ID")->GetAsInteger(), 1) << Case;
    }
};

TEST_F(Processing, SortNumbersByChainageAndComputesSpacings)
{
    Points({{7, 20, 101}, {3, 5, 100}, {9, 12.5, 0}, {1, 30, 99}});
    frmMain->mnuOptionAutoAddText.SetChecked(true);   // no drawing linked: the sort still holds
    frmMain->mnuDataSortClick(frmMain);
    EXPECT_EQ(Table(), (std::vector<String>{"1|5|100|5|地形点", "2|12.5|0|7.5|地形点", "3|20|101|7.5|地形点",
                                            "4|30|99|10|地形点"}));
    EXPECT_EQ(frmMain->OpenSection.PointCounter, 4);
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialogs.ProgressLog, (std::vector<String>{"show 排序进程", "close 排序进程"}));
    EXPECT_FALSE(ProgressWindow.Showing);
    EXPECT_TRUE(frmMain->tableData->GetActive());
    // The table shows by point number again.
    frmMain->tableData->First();
    EXPECT_EQ(frmMain->tableData->FieldByName("ID")->GetAsInteger(), 1);
}

// The sort stores what numbering every point by a post of its own, walking
// the table by chainage, stored: the same rows under the same row ids, equal
// chainages numbered in the order they were added, points without a number
// (interpolated ones) numbered, a point without a chainage first and without
// a spacing, a point holding its number given its spacing alone, and nothing
// else of a row touched.
TEST_F(Processing, SortStoresWhatNumberingRowByRowStored)
{
    Exec("DELETE * FROM GetPoint");
    struct Row {
        const char *id, *dist, *space, *type, *memo;
    } const rows[] = {
        {"5", "20", "0", "地形点", "北坡 \"陡\""},
        {"2", "10", "NULL", "地形点", ""},
        {"NULL", "15", "2.5", "内插点", "内插"},
        {"9", "10", "1", "钻孔位置", "ZK1 第二个十米"},
        {"NULL", "10", "NULL", "内插点", "十米的第三个"},
        {"1", "NULL", "7", "地形点", "无累距"},
        {"3", "0", "0", "起点", "起点"},
        {"8", "30", "10", "终点", "已是第八点"},
        // Numbered as the sort leaves it, its spacing wrong: the last point
        // written gives a spacing alone.
        {"9", "40", "7", "地形点", "只差间距"},
    };
    for (const Row& r : rows)
        Exec(String("INSERT INTO GetPoint (ID, Dist, Space, PointType, Memo, H, X, Y) VALUES (") + r.id + ", " +
             r.dist + ", " + r.space + ", " + SqlText(r.type) + ", " + SqlText(r.memo) + ", 100, 1, 2)");
    const String project = frmMain->WorkDir + "/LorvaneData.mdb";
    const String reference = dir.File("reference.mdb");
    ASSERT_EQ(apptest::Shell(project, ".backup '" + reference + "'"), "");

    // The reference: every point posted in turn, as the table walks by chainage.
    {
        TDaoDatabase db(nullptr);
        db.SetDatabase(reference);
        db.SetDatabasePassword(ProjectDatabasePassword());
        db.Connect();
        TDaoTable t(nullptr);
        t.SetDatabase(&db);
        t.SetTableName("GetPoint");
        t.SetSortedByText("Dist");
        t.Open();
        double previous = 0;
        int n = 0;
        for (t.First(); !t.GetEOF(); t.Next()) {
            const bool placed = !t.FieldByName("Dist")->IsNull();
            const double dist = t.FieldByName("Dist")->GetAsFloat();
            t.Edit();
            t.FieldByName("ID")->SetAsInteger(++n);
            if (placed) t.FieldByName("Space")->SetAsFloat(dist - previous);
            t.Post();
            if (placed) previous = dist;
        }
        t.Close();
        db.Disconnect();
    }
    frmMain->mnuDataSortClick(frmMain);
    EXPECT_TRUE(boxes.empty());

    const String all = "SELECT rowid, * FROM GetPoint ORDER BY rowid";
    const std::string stored = apptest::Shell(project, all);
    EXPECT_EQ(stored, apptest::Shell(reference, all));
    // Worked out by hand: the point without a chainage first, the three at
    // 10 m in the order they were added.
    EXPECT_EQ(Rows("SELECT ID, Dist, Space, Memo FROM GetPoint ORDER BY ID"),
              (std::vector<String>{"1||7|无累距", "2|0|0|起点", "3|10|10|", "4|10|0|ZK1 第二个十米",
                                   "5|10|0|十米的第三个", "6|15|5|内插", "7|20|5|北坡 \"陡\"", "8|30|10|已是第八点",
                                   "9|40|10|只差间距"}));
    EXPECT_EQ(frmMain->OpenSection.PointCounter, 9);
}

TEST_F(Processing, SortWritesPointNumbersIntoTheLinkedDrawing)
{
    std::shared_ptr<TAcadApplication> app = StartCadHost();
    frmMain->Link->CadDocument = GetActiveOleObject("AutoCAD.Application").Get("ActiveDocument");
    frmMain->Link->CadLinked = true;
    frmMain->mnuOptionAutoAddText.SetChecked(true);
    Points({{1, 10, 100, "地形点", "", 510.5, 20.25}, {2, 0, 99, "地形点", "", 500, 10}, {3, 25, 98, "地形点", "", 530, 40}});
    frmMain->SortData();
    std::vector<String> texts;
    for (const auto& e : app->ActiveDocument()->Drawing().ModelSpace())
        if (auto* t = dynamic_cast<TCadText*>(e.get()))
            texts.push_back(t->Text + "@" + FloatToStr(t->InsertionPoint.x) + "," + FloatToStr(t->InsertionPoint.y) +
                            " h" + FloatToStr(t->Height));
    EXPECT_EQ(texts, (std::vector<String>{"1@500,10 h1.5", "2@510.5,20.25 h1.5", "3@530,40 h1.5"}));
    frmMain->Link->CadDocument = Variant();
    app->Revoke();
}

// A drawing that takes the first point numbers and refuses one: the text
// call raises as a lost drawing would.
class TRefusingDrawing : public IDispatchObject {
public:
    explicit TRefusingDrawing(int ARefused) : Refused(ARefused) {}
    Variant Invoke(const String& Name, TDispatchKind, TDispatchArgs& Args, const Variant&) override
    {
        if (SameText(Name, "ModelSpace")) return Variant(shared_from_this());
        if (!SameText(Name, "AddText")) throw EOleException("未知成员 " + Name, DISP_E_MEMBERNOTFOUND, "Test", "", 0);
        if (++Texts == Refused) throw Exception("图形已关闭");
        Numbers.push_back(Args[0].AsString());
        return Variant();
    }
    int Refused, Texts = 0;
    std::vector<String> Numbers;
};

// A drawing call that fails part way takes the whole sort back: every point
// keeps its number and spacing as stored before, the sort's message names
// the failure, and the table is open by point number again, the progress
// window closed; the points before the failure were given their texts.
TEST_F(Processing, SortRolledBackWhenTheDrawingRefusesANumber)
{
    for (const int refused : {1, 3, 4}) {
        Points({{7, 20, 101}, {3, 5, 100}, {9, 12.5, 0}, {1, 30, 99}});
        auto drawing = std::make_shared<TRefusingDrawing>(refused);
        frmMain->Link->CadDocument = Variant(drawing);
        frmMain->Link->CadLinked = true;
        frmMain->mnuOptionAutoAddText.SetChecked(true);
        SortRolledBack("图形已关闭", refused);
        EXPECT_EQ(drawing->Numbers.size(), static_cast<size_t>(refused - 1)) << refused;
        frmMain->Link->CadDocument = Variant();
        frmMain->Link->CadLinked = false;
    }
    // The same points sorted with a drawing that takes every number.
    auto drawing = std::make_shared<TRefusingDrawing>(0);
    frmMain->Link->CadDocument = Variant(drawing);
    frmMain->Link->CadLinked = true;
    boxes.clear();
    frmMain->SortData();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(drawing->Numbers, (std::vector<String>{"1", "2", "3", "4"}));
    EXPECT_EQ(Table(), (std::vector<String>{"1|5|100|5|地形点", "2|12.5|0|7.5|地形点", "3|20|101|7.5|地形点",
                                            "4|30|99|10|地形点"}));
    frmMain->Link->CadDocument = Variant();
    frmMain->Link->CadLinked = false;
}

// A write the table refuses part way through the renumbering takes the
// whole sort back, wherever the refused point stands among the points
// written together: every point keeps its number and spacing, the sort's
// message names the failure, and the table is open by point number again.
TEST_F(Processing, SortRolledBackWhenTheTableRefusesANumber)
{
    // Enough points for a whole run of 128 written together and two more.
    std::vector<Pt> pts;
    for (int i = 0; i < 130; ++i) pts.push_back({i + 1, double((i * 17) % 130) * 2.5, 100});   // chainages shuffled
    const String project = frmMain->WorkDir + "/LorvaneData.mdb";
    // Refuses the writes that leave a point with the number Refused (0: none).
    auto refuseNumber = [&](int Refused) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(project.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr));
        std::string trigger = "DROP TRIGGER IF EXISTS refuse_number;";
        if (Refused > 0)
            trigger += "CREATE TRIGGER refuse_number BEFORE UPDATE ON GetPoint WHEN NEW.ID = " +
                       std::to_string(Refused) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    };
    for (const int refused : {1, 16, 17, 33, 40, 127, 128, 129, 130}) {
        refuseNumber(0);
        Points(pts);
        // The table refuses the point of one new number while the statement
        // runs, as a rule of its own would: the point already numbered so is
        // refused the spacing it is given alone.
        refuseNumber(refused);
        SortRolledBack("Data type conversion error.", refused);
    }
    // Points in chainage order, sorted once and then every number after the
    // first moved on by one, as by a point added after the first: the sort
    // gives numbers alone, and to the points one after another.
    std::vector<Pt> inOrder;
    for (int i = 0; i < 130; ++i) inOrder.push_back({i + 1, i * 2.5, 100});
    for (const int refused : {0, 2, 3, 65, 129, 130}) {
        refuseNumber(0);
        Points(inOrder);
        frmMain->SortData();
        Exec("UPDATE GetPoint SET ID = ID + 1 WHERE ID > 1");
        refuseNumber(refused);
        if (refused > 0) {
            SortRolledBack("Data type conversion error.", refused);
            continue;
        }
        boxes.clear();
        frmMain->SortData();
        EXPECT_TRUE(boxes.empty());
        const std::vector<String> sorted = Rows("SELECT ID, Space FROM GetPoint ORDER BY rowid");
        ASSERT_EQ(sorted.size(), 130u);
        EXPECT_EQ(sorted.front(), "1|0");
        EXPECT_EQ(sorted[1], "2|2.5");
        EXPECT_EQ(sorted[64], "65|2.5");
        EXPECT_EQ(sorted.back(), "130|2.5");
    }
}

TEST_F(Processing, InterpolationBetweenEqualNeighbours)
{
    struct Case {
        std::vector<double> h;
        std::vector<String> inserted;   // Dist|H of each inserted point
    };
    const Case cases[] = {
        {{100, 101, 101, 100}, {"15|101.5"}},
        {{102, 101, 101}, {"15|100.5"}},
        {{100, 101, 101, 101}, {"15|101.5", "25|100.5"}},
        {{0, 0, 5}, {}},
        {{100, 99, 98}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Pt> pts;
        for (size_t i = 0; i < c.h.size(); ++i) pts.push_back({int(i + 1), 10.0 * double(i), c.h[i]});
        Points(pts);
        frmMain->OpenSection.Modified = false;
        answers = {IDYES};
        frmMain->mnuSectionAutoInsertClick(frmMain);
        EXPECT_EQ(Rows("Select Dist, H From GetPoint WHERE PointType=\"内插点\" ORDER BY Dist"), c.inserted);
        EXPECT_EQ(Rows("Select Count(ID) From GetPoint"), std::vector<String>{IntToStr(int(c.h.size() + c.inserted.size()))});
        EXPECT_TRUE(frmMain->OpenSection.Modified);
    }
    // The inserted point carries the bearing of the point before it, cut to the column.
    EXPECT_EQ(boxes.back().Text.rfind("若相邻点高程相同，程序将以等高距:1.0m的一半来进行等值插入", 0), 0u);
}

TEST_F(Processing, InterpolatingOnePointIsRefused)
{
    Points({{1, 0, 100}});
    frmMain->OpenSection.Modified = false;
    answers = {IDYES, IDOK};
    frmMain->mnuSectionAutoInsertClick(frmMain);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text.rfind("错误：无法自动内插高程点！\r\r描述：", 0), 0u) << boxes[1].Text;
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_EQ(Table(), std::vector<String>{"1|0|100||地形点"});
    EXPECT_TRUE(frmMain->tableData->GetActive());
}

TEST_F(Processing, MissingElevationsStatementsAndResults)
{
    // Ties in chainage, negative elevations (neither anchor nor filled), a
    // zero point on a known chainage, and points before the first and after
    // the last known point: the slope would take those 5 m beyond the end
    // points, they stay within the interval of 1.
    Points({{1, 0, 0}, {2, 5, 100}, {3, 10, 0}, {4, 10, 0}, {5, 15, 110}, {6, 15, 0}, {7, 17, -3},
            {8, 20, 0}, {9, 25, 120}, {10, 30, 0}});
    const std::vector<String> expected = {
        "UPDATE GetPoint SET H=105.00 ,Memo=\"高程系自动计算\" WHERE ID=3",
        "UPDATE GetPoint SET H=105.00 ,Memo=\"高程系自动计算\" WHERE ID=4",
        "UPDATE GetPoint SET H=110.00 ,Memo=\"高程系自动计算\" WHERE ID=6",
        "UPDATE GetPoint SET H=110.00 ,Memo=\"高程系自动计算\" WHERE ID=6",
        "UPDATE GetPoint SET H=115.00 ,Memo=\"高程系自动计算\" WHERE ID=8",
        "UPDATE GetPoint SET H=121.00 ,Memo=\"高程系自动计算\" WHERE ID=10",
        "UPDATE GetPoint SET H=99.00 ,Memo=\"高程系自动计算\" WHERE ID=1",
    };
    EXPECT_EQ(frmMain->Processing->MissingElevationStatements(), expected);
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(Rows("Select ID, H, Memo From GetPoint WHERE Memo=\"高程系自动计算\" OR H<0 ORDER BY Dist, ID"),
              (std::vector<String>{"1|99|高程系自动计算", "3|105|高程系自动计算", "4|105|高程系自动计算",
                                   "6|110|高程系自动计算", "7|-3|", "8|115|高程系自动计算", "10|121|高程系自动计算"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Processing, MissingElevationsEdgeCases)
{
    // Known points 0.005 apart: slope 0.
    Points({{1, 10, 50}, {2, 10.002, 0}, {3, 10.005, 60}});
    EXPECT_EQ(frmMain->Processing->MissingElevationStatements(),
              (std::vector<String>{"UPDATE GetPoint SET H=50.00 ,Memo=\"高程系自动计算\" WHERE ID=2"}));
    for (const std::vector<Pt>& pts : {std::vector<Pt>{{1, 0, 0}, {2, 5, 0}}, std::vector<Pt>{{1, 0, 10}, {2, 5, 0}}}) {
        Points(pts);
        EXPECT_EQ(frmMain->Processing->MissingElevationStatements(), std::vector<String>{});
    }
}

// Before the first and after the last contour crossing the line crosses no
// further contour: the ends keep the slope of the nearest pair only within
// one contour interval of the crossing they extend from. The interval is the
// map-layer window's once it has been closed, 1 until then.
TEST_F(Processing, ExtrapolatedEndsStayWithinOneContourInterval)
{
    auto filled = [this] {
        return Rows("Select ID, H From GetPoint WHERE Memo=\"高程系自动计算\" ORDER BY Dist, ID");
    };
    // The first crossing is the 110 m contour at 68.75 m, the next the 115 m
    // one: the slope would put the start at 83.96 m, below a 105 m contour the
    // line never crosses. The last two, 105 and 100 m, would take the end
    // down to 84 m. Between crossings the line through them holds.
    ASSERT_EQ(frmMain->frmSetplotLayer.ContourInterval, 1);
    frmMain->frmSetplotLayer.comboxSectionScale = 5;   // 1:5000
    frmMain->frmSetplotLayer.FormClose();
    ASSERT_EQ(frmMain->frmSetplotLayer.ContourInterval, 5);
    Points({{1, 0, 0}, {2, 68.75, 110}, {3, 81.95, 115}, {4, 100, 0}, {5, 125, 105}, {6, 145, 100}, {7, 209, 0}});
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(filled(), (std::vector<String>{"1|105", "4|110.81", "7|95"}));

    // A gentle slope stays inside the band: the slope rule as it was, up to
    // the band's exact edge (102 is one interval of 1 above 101).
    frmMain->frmSetplotLayer.ContourInterval = 1;
    Points({{1, 0, 0}, {2, 10, 100}, {3, 30, 101}, {4, 50, 0}});
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(filled(), (std::vector<String>{"1|99.5", "4|102"}));
    // Just past the edge the band holds: 102.1 would be more than 1 above 101.
    Points({{1, 0, 0}, {2, 10, 100}, {3, 30, 101}, {4, 52, 0}});
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(filled(), (std::vector<String>{"1|99.5", "4|102"}));
    // Falling ends are held the same way, from below.
    Points({{1, 0, 0}, {2, 10, 100}, {3, 12, 96}, {4, 20, 0}});
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(filled(), (std::vector<String>{"1|101", "4|95"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Processing, LayersTypeAndFlattenPoints)
{
    Points({{1, 0, 10, "起点", "河流"}, {2, 1, 13, "地形点", "房\"屋"}, {3, 2, 14, "地形点", "勘探线"},
            {4, 3, 12, "地形点", "河流"}, {5, 4, 11.5, "地形点", "河流"}, {6, 5, 12.2, "地形点", "河流"},
            {7, 6, 20, "转点", "勘探线"}, {9, 8, 8, "地形点", "河流"}, {10, 9, 9, "地形点", "河流"},
            {12, 11, 30, "地形点", "河流"}});
    frmMain->frmSetplotLayer.chklstSpecial = {{"房\"屋", true}, {"勘探线", false}};
    frmMain->frmSetplotLayer.chklstSection = {{"勘探线", true}};
    frmMain->frmSetplotLayer.chklstRoad = {{"河流", true}};
    EXPECT_TRUE(frmMain->ClassifyPointsByLayer());
    EXPECT_EQ(Rows("Select ID, PointType, H, Memo From GetPoint ORDER BY ID"),
              (std::vector<String>{"1|起点|10|", "2|特殊点|13|房\"屋", "3|剖面交点|14|勘探线", "4|特殊点|11.5|河流",
                                   "5|特殊点|11.5|河流", "6|特殊点|11.5|河流", "7|转点|20|", "9|特殊点|8|河流",
                                   "10|特殊点|8|河流", "12|特殊点|30|河流"}));
    // Point 1 starts the first run (1 is followed by 4, not 2): it stays alone.
}

// A point without a chainage lies nowhere on the section line: no step that
// goes by chainage fills it, numbers its spacing, takes it for a neighbour or
// an anchor, or flattens it with a run.
TEST_F(Processing, PointsWithoutAChainageAreLeftAlone)
{
    const double none = std::nan("");
    Points({{1, none, 0}, {2, 10, 100}, {3, 20, 110}});
    EXPECT_EQ(frmMain->Processing->MissingElevationStatements(), std::vector<String>{});
    frmMain->mnuAutoCalcHClick(frmMain);
    EXPECT_EQ(Rows("Select ID, Dist, H, Space, Memo From GetPoint ORDER BY ID"),
              (std::vector<String>{"1||0||", "2|10|100|10|", "3|20|110|10|"}));

    // A known height without a chainage anchors nothing: point 2 lies before
    // the first known chainage and takes the slope of 3 and 4 (2 per metre,
    // 80 m), held within the interval of 20 from point 3 (an anchor at point
    // 1 would give it 75 m).
    frmMain->frmSetplotLayer.ContourInterval = 20;
    Points({{1, none, 50}, {2, 10, 0}, {3, 20, 100}, {4, 30, 120}});
    EXPECT_EQ(frmMain->Processing->MissingElevationStatements(),
              std::vector<String>{"UPDATE GetPoint SET H=80.00 ,Memo=\"高程系自动计算\" WHERE ID=2"});
    frmMain->frmSetplotLayer.ContourInterval = 1;

    // The sort numbers it (first) but gives it no spacing, and it is no
    // predecessor of the point after it.
    Points({{1, 10, 100}, {2, none, 50}, {3, 20, 101}});
    frmMain->mnuDataSortClick(frmMain);
    EXPECT_EQ(Table(), (std::vector<String>{"1||50||地形点", "2|10|100|10|地形点", "3|20|101|10|地形点"}));

    // No contour point is put between it and the point of equal height after it.
    Points({{1, none, 101}, {2, 10, 101}, {3, 20, 102}});
    answers = {IDYES};
    frmMain->mnuSectionAutoInsertClick(frmMain);
    EXPECT_EQ(Rows("Select Dist, H From GetPoint WHERE PointType=\"内插点\""), std::vector<String>{});

    // A road run is flattened over the points it has along the line only.
    Points({{1, none, 5, "地形点", "河流"}, {2, 1, 10, "地形点", "河流"}, {3, 2, 12, "地形点", "河流"}});
    frmMain->frmSetplotLayer.chklstRoad = {{"河流", true}};
    EXPECT_TRUE(frmMain->ClassifyPointsByLayer());
    EXPECT_EQ(Rows("Select ID, H From GetPoint ORDER BY ID"), (std::vector<String>{"1|5", "2|10", "3|10"}));
    ASSERT_EQ(boxes.size(), 1u) << "no error box, only the interpolation's question";
    EXPECT_EQ(boxes[0].Text.rfind("若相邻点高程相同", 0), 0u);
}

}  // namespace

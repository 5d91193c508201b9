// The link, capture and plot objects on a host of their own, the main
// window's part played by a script: what they ask and tell goes to the host,
// the points they write go to its table, the section's texts and the link's
// status are its, and the processing after a capture runs through it in its
// order. The main window the fixture opens the project with is never reached.
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"

#include "app/MainHost.h"
#include "app/dbMd.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"

namespace {

class ScriptedSectionHost : public TSectionHost {
public:
    int MsgBox(const String& Text, char Kind) override
    {
        Log(String(1, Kind) + " " + Text);
        if (answers.empty()) return IDOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    int AskYesNo(const String& Text) override { return MsgBox(Text, '?'); }
    int AskYesNoCancel(const String& Text) override { return MsgBox(Text, '?'); }
    TDaoTable& StatementQuery() override { return *query; }
    const TrecWorkInfo& ProjectTexts() const override { return work; }
    const TProgramInfo& Program() const override { return program; }
    const String& ProjectFolder() const override { return folder; }
    TDaoDatabase* DB() const override { return data->DB; }
    TdbMd& ProjectData() const override { return *data; }
    TDaoTable& Points() override { return *points; }
    int PointCount() override { return points->GetActive() ? points->GetRecordCount() : 0; }
    bool ClearSectionPoints() override
    {
        Log("clear");
        points->Close();
        query->ExecSQL("Delete * From GetPoint");
        query->Close();
        points->Open();
        return true;
    }
    void UpdateCommandState() override { Log("state"); }
    void ResetSection() override { Log("reset"); }
    void ActivateMain() override { Log("main"); }
    TSectionTexts Texts() override { return {number, name, handle, layer, type, elevation, length, caption, status}; }
    TOpenSection& Section() override { return open; }
    const TRecSetPlotInfo& PlotInfo() const override { return plot; }
    TPlotSettings& SectionPlotSettings() override { return settings; }
    int InputSectionName() override { return Log("name?"), mrCancel; }
    int ManageSection() override { return Log("manager"), mrCancel; }
    TProcessingOptions ProcessingOptions() const override { return options; }
    const TPointPrecision& Precision() const override { return precision; }
    bool InterpolateContourPoints() override { return Log("interpolate"), true; }
    void SortData() override { Log("sort"); }
    void FilterPoints() override { Log("filter"); }
    void CalcMissingElevations() override { Log("calc"); }
    bool ClassifyPointsByLayer() override { return Log("classify"), true; }
    TSetplotLayerValues& MapLayers() override { return layers; }
    void ShowMapLayers() override { Log("layers"); }
    bool EnsureSectionNamed() override { return Log("named?"), named; }
    bool ConfirmPlotSettings() override { return Log("settings?"), confirmed; }
    String SectionTitleName() const override { return "甲线"; }
    String SectionTitleNumber() const override { return "9"; }

    void Log(const String& What) { said.push_back(What); }

    std::unique_ptr<TDaoTable> query, points;
    std::deque<int> answers;
    std::vector<String> said;
    TrecWorkInfo work;
    TProgramInfo program;
    String folder;
    TdbMd* data = nullptr;
    TShownText number = "未知", name = "未知", handle = "未知", layer = "未知", type = "未知", elevation = "0.00",
               length = "0.00", caption = "", status = "未链接";
    TProcessingOptions options;
    TOpenSection open;
    TRecSetPlotInfo plot;
    TPlotSettings settings;
    // As the main window starts with: the precision window's defaults.
    TPointPrecision precision = PointPrecision(TSetJDValues{});
    TSetplotLayerValues layers;
    bool named = true, confirmed = true;
};

class SectionObjects : public cadtest::CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        host.program.Path = program;
        host.folder = main->WorkDir;
        host.data = main->dbMd;
        host.query.reset(new TDaoTable(nullptr));
        host.query->SetDatabase(frmMain->dbMd->DB);
        host.points.reset(new TDaoTable(nullptr));
        host.points->SetDatabase(frmMain->dbMd->DB);
        host.points->SetTableName("GetPoint");
        host.points->Open();
        link = std::make_unique<TCadLink>(owner.get(), host);
        capture = std::make_unique<TSectionCapture>(host, *link);
        plotter = std::make_unique<TSectionPlotter>(host, *link);
        link->OnLinkLost = [this] { host.Log("lost"); };
        capture->OnCaptured = [this] { host.Log("captured"); };
        ShowViewer();
    }
    void TearDown() override
    {
        plotter.reset();
        capture.reset();
        link.reset();
        owner.reset();
        host.points.reset();
        host.query.reset();
        CadFixture::TearDown();
    }
    // Linked, the hill drawn and its section line picked.
    void PickHill()
    {
        link->mnuLinkCADClick(nullptr);
        const hilltest::Hill hill = hilltest::DrawHill(Drawing());
        Pick(hill.Section);
        section = hill.Section;
        capture->mnuSelectPlineClick(nullptr);
        ASSERT_EQ(capture->SectionSegments.size(), 3u);
        host.said.clear();
    }

    ScriptedSectionHost host;
    std::unique_ptr<TComponent> owner{new TComponent(nullptr)};
    std::unique_ptr<TCadLink> link;
    std::unique_ptr<TSectionCapture> capture;
    std::unique_ptr<TSectionPlotter> plotter;
    String section;
};

TEST_F(SectionObjects, TheLinkTellsItsHostAndLosesItsCommandsThroughIt)
{
    link->mnuLinkCADClick(nullptr);
    EXPECT_TRUE(link->CadLinked);
    EXPECT_EQ(host.said, (std::vector<String>{"layers", "state"}));
    EXPECT_EQ(host.layers.labCADInfo, "lorvane-cad 1.0");
    EXPECT_EQ(host.caption, "AutoCAD图形文件：未命名");
    EXPECT_EQ(host.status, "已链接至AutoCAD lorvane-cad 1.0");
    EXPECT_TRUE(link->mnuSetMap.GetEnabled());
    // The window the project was opened with heard none of it, and its own
    // link is not the one made.
    EXPECT_EQ(main->StatusText[0], "未链接");
    EXPECT_EQ(layerDialogs, 0);
    EXPECT_FALSE(main->Link->CadLinked);
    EXPECT_TRUE(VarIsEmpty(main->Link->CadDocument));
    EXPECT_FALSE(VarIsEmpty(link->CadDocument));

    host.said.clear();
    link->AcadDocument1BeginClose(nullptr);
    EXPECT_FALSE(link->CadLinked);
    // The commands that need the link go after the state is updated.
    EXPECT_EQ(host.said, (std::vector<String>{"state", "lost"}));
    EXPECT_EQ(host.status, "未链接");
    EXPECT_FALSE(link->mnuSetMap.GetEnabled());
}

TEST_F(SectionObjects, PickingTheLineWritesItsVerticesIntoTheHostsTable)
{
    link->mnuLinkCADClick(nullptr);
    const hilltest::Hill hill = hilltest::DrawHill(Drawing());
    Pick(hill.Section);
    host.said.clear();
    capture->mnuSelectPlineClick(nullptr);

    EXPECT_EQ(host.said, (std::vector<String>{"main", "clear", "state"}));
    EXPECT_EQ(host.handle, hill.Section);
    EXPECT_EQ(host.type, "Polyline");
    EXPECT_EQ(host.PointCount(), 4);   // start, two turns, end
    host.points->First();
    EXPECT_EQ(host.points->FieldByName("PointType")->GetAsString(), "起点");
    EXPECT_EQ(host.points->FieldByName("CurrentSection")->GetAsString(), hill.Section);
    for (const TCommandItem* item : {&capture->mnuAutoGet, &capture->mnuHandGet, &capture->nbSectionAutoGetPoint,
                                     &capture->nbSectionHandGetPoint})
        EXPECT_TRUE(item->GetEnabled());
    EXPECT_EQ(capture->CurrentSectionHandle, hill.Section);
    EXPECT_EQ(main->labHandle, "未知");
    EXPECT_EQ(main->PointCount(), 0);
    EXPECT_EQ(main->Capture->CurrentSectionHandle, "");
}

// The line's elevation is shown in the host's format and picks are matched
// to it within the host's tolerance, whatever the main window the project
// was opened with has chosen.
TEST_F(SectionObjects, TheLineTakesTheHostsPrecision)
{
    TSetJDValues finer;
    finer.comboxH = 4;
    finer.spainHandPointAngle = 5;
    host.precision = PointPrecision(finer);
    PickHill();
    EXPECT_EQ(host.elevation, FormatFloat("0.0000", capture->SectionElevation));
    EXPECT_EQ(main->Precision().FormatH, "0.00");

    // A pick 3 units beside the first segment's middle: within the host's
    // tolerance of 5, outside the main window's of 1.
    const TSectionInfo& s = capture->SectionSegments[0];
    const double dx = s.EndX - s.StartX, dy = s.EndY - s.StartY, length = std::hypot(dx, dy);
    ASSERT_GT(length, 0);
    const double x = (s.StartX + s.EndX) / 2 - 3 * dy / length, y = (s.StartY + s.EndY) / 2 + 3 * dx / length;
    double chainage = -1;
    EXPECT_EQ(capture->MatchSectionSegment(x, y, chainage), 0);
    EXPECT_NEAR(chainage, (s.StartDist + s.EndDist) / 2, 1e-6);
    EXPECT_DOUBLE_EQ(main->Precision().HandPointTolerance, 1);
    host.precision.HandPointTolerance = 2.999;
    EXPECT_EQ(capture->MatchSectionSegment(x, y, chainage), -1);
    host.precision.HandPointTolerance = 3.001;
    EXPECT_EQ(capture->MatchSectionSegment(x, y, chainage), 0);
}

// The line's chainages and the captured points' chainages and heights are
// corrected by the host's map layers, not by the main window's.
TEST_F(SectionObjects, CaptureCorrectsByTheHostsMapLayers)
{
    host.layers.DistRevise = hilltest::DistCorrection;
    host.layers.HightRevise = hilltest::HeightCorrection;
    link->mnuLinkCADClick(nullptr);
    const hilltest::Hill hill = hilltest::DrawHill(Drawing());
    Pick(hill.Section);
    capture->mnuSelectPlineClick(nullptr);
    ASSERT_FALSE(capture->SectionSegments.empty());
    EXPECT_NEAR(capture->SectionSegments.back().EndDist, hilltest::SectionLength(), 1e-9);

    host.answers = {IDYES};
    capture->mnuAutoGetClick(nullptr);
    const std::vector<hilltest::Crossing> want = hilltest::HillCrossings(hill.Contours);
    const std::vector<String> got = Rows("SELECT Dist, H FROM GetPoint WHERE PointType='地形点' ORDER BY Dist, ID");
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const size_t bar = got[i].find('|');
        ASSERT_NE(bar, String::npos);
        EXPECT_NEAR(StrToFloat(got[i].substr(0, bar)), want[i].Dist, 0.001) << i;
        EXPECT_EQ(StrToFloat(got[i].substr(bar + 1)), want[i].H) << i;
    }
    EXPECT_DOUBLE_EQ(main->frmSetplotLayer.DistRevise, 1);
    EXPECT_DOUBLE_EQ(main->frmSetplotLayer.HightRevise, 0);
}

// What follows a capture runs on the host in its order, each step only when
// its option is set; the capture tells once that it is done.
TEST_F(SectionObjects, TheProcessingAfterACaptureFollowsTheHostsOptions)
{
    struct Case {
        TProcessingOptions options;
        std::vector<String> steps;
    } const cases[] = {
        {{false, false, false}, {"sort", "classify", "captured", "state"}},
        {{true, false, false}, {"interpolate", "sort", "classify", "captured", "state"}},
        {{false, true, false}, {"sort", "filter", "classify", "captured", "state"}},
        {{false, false, true}, {"sort", "calc", "classify", "captured", "state"}},
        {{true, true, true}, {"interpolate", "sort", "filter", "calc", "classify", "captured", "state"}},
    };
    PickHill();
    for (const Case& c : cases) {
        host.options = c.options;
        host.said.clear();
        host.answers = {IDYES};
        capture->mnuAutoGetClick(nullptr);
        ASSERT_FALSE(host.said.empty());
        EXPECT_EQ(host.said.front(), "Q 自动获取剖面数据将清空所有已有数据，确定要继续吗？");
        const std::vector<String> after(host.said.begin() + 2, host.said.end());   // the question, the clearing
        EXPECT_EQ(after, c.steps);
        EXPECT_GT(host.PointCount(), 4);
        EXPECT_TRUE(host.open.Modified);
    }
}

// The plot asks its host for the section's name and the settings' wizard:
// declined, nothing is drawn; granted, the drawing carries the host's title.
TEST_F(SectionObjects, ThePlotAsksItsHostBeforeItDraws)
{
    ForceDirectories(program + "dwt");
    CopyFile(plottest::SectionTemplate(), program + "dwt/Lorvane.dwt", false);
    PickHill();
    host.options = {};
    host.answers = {IDYES};
    capture->mnuAutoGetClick(nullptr);
    host.plot.ScaleX = "1:500";
    host.plot.ScaleY = "1:200";

    host.named = false;
    host.said.clear();
    plotter->mnuPlotClick(nullptr);
    EXPECT_EQ(host.said, (std::vector<String>{"named?", "I 必须要指定剖面名称和编号，绘图中止！"}));
    EXPECT_EQ(app->Documents().size(), 1u);

    host.named = true;
    host.confirmed = false;
    host.said.clear();
    plotter->mnuPlotClick(nullptr);
    EXPECT_EQ(host.said, (std::vector<String>{"named?", "settings?"}));
    EXPECT_EQ(app->Documents().size(), 1u);

    host.confirmed = true;
    host.said.clear();
    plotter->mnuPlotClick(nullptr);
    EXPECT_EQ(host.said, (std::vector<String>{"named?", "settings?"}));
    ASSERT_EQ(app->Documents().size(), 2u);
    EXPECT_FALSE(plottest::TextsReading(app->Documents()[1]->Drawing(), "甲线（9 - 9'）").empty());
    EXPECT_FALSE(plotter->PlotSegments.empty());
}

}  // namespace

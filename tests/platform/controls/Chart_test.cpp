// The line chart over a dataset, painted headless.
#include "platform/controls/Chart.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

class ChartTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ds = new TClientDataSet(nullptr);
        ds->GetFieldDefs()->Add("Depth", ftFloat);
        ds->GetFieldDefs()->Add("N", ftInteger);
        ds->GetFieldDefs()->Add("caclN", ftFloat);
        ds->CreateDataSet();
        // Readings out of depth order: the chart draws them ascending.
        for (auto [d, n, c] : {std::tuple{0.9, 12, 9.5}, {0.3, 5, 4.0}, {0.6, 20, 14.0}, {1.2, 8, 6.5}})
            ds->AppendRecord({Variant(d), Variant(n), Variant(c)});
        source = new TDataSource(nullptr);
        source->SetDataSet(ds);
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 320, 240);
        chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 320, 240);
        for (auto [field, colour] : {std::pair{"N", clRed}, {"caclN", clBlue}}) {
            TLineSeries* s = chart->AddSeries();
            s->XValues = "Depth";
            s->YValues = field;
            s->SeriesColor = colour;
            s->LinePenWidth = 2;
            s->PointerVisible = true;
            s->PointerSize = 2;
            s->SetDataSource(source);
        }
    }
    void TearDown() override
    {
        delete form;
        delete source;
        delete ds;
        ControlsTest::TearDown();
    }
    COLORREF Pixel(TPoint p)
    {
        form->Show();
        ProcessPendingMessages();
        return GetScreenPixel(form->GetHandle(), p.x, p.y);
    }
    TClientDataSet* ds;
    TDataSource* source;
    TForm* form;
    TChart* chart;
};

TEST_F(ChartTest, TheSeriesPassThroughTheirReadingsInDepthOrder)
{
    struct Case {
        double depth, value;
        COLORREF colour;
    } const cases[] = {
        {0.3, 5, RGB(255, 0, 0)}, {0.6, 20, RGB(255, 0, 0)}, {1.2, 8, RGB(255, 0, 0)},
        {0.6, 14, RGB(0, 0, 255)}, {0.9, 9.5, RGB(0, 0, 255)}, {1.2, 6.5, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        TPoint p = chart->ValueToPoint(c.depth, c.value);
        EXPECT_EQ(Pixel(p), c.colour) << c.depth << " " << c.value;
    }
    // Between two readings the line runs on: halfway from 0.3 m to 0.6 m of N.
    TPoint a = chart->ValueToPoint(0.3, 5), b = chart->ValueToPoint(0.6, 20);
    EXPECT_EQ(Pixel({(a.x + b.x) / 2, (a.y + b.y) / 2}), RGB(255, 0, 0));
    // The axes fit the data: the extremes lie on the plot's edges.
    TRect r = chart->PlotRect();
    EXPECT_EQ(chart->ValueToPoint(0.3, 4), (TPoint{r.left, r.bottom - 1}));
    EXPECT_EQ(chart->ValueToPoint(1.2, 20), (TPoint{r.right - 1, r.top}));
    EXPECT_EQ(Pixel({r.right - 1, r.bottom - 2}), RGB(255, 255, 255));
}

TEST_F(ChartTest, ASeriesIsReadAgainWhenItsDatasetChangesAndTheCursorStays)
{
    ds->First();
    ds->Next();   // the reading at 0.3 m
    ds->Edit();
    ds->FieldByName("N")->SetAsInteger(30);
    EXPECT_EQ(chart->Series(0)->Points()[0].Y, 5) << "an unposted edit is not drawn";
    ds->Post();
    std::vector<double> ys;
    for (const auto& p : chart->Series(0)->Points()) ys.push_back(p.Y);
    EXPECT_EQ(ys, (std::vector<double>{30, 20, 12, 8}));
    EXPECT_EQ(ds->FieldByName("Depth")->GetAsFloat(), 0.3);
    ds->Delete();
    EXPECT_EQ(chart->Series(1)->Points().size(), 3u);
    ds->Close();
    EXPECT_TRUE(chart->Series(0)->Points().empty());
}

// A record being inserted leaves the posted readings drawn: the dataset's
// changes while it is open (an insert, a field typed, a layout change) keep
// them, posting adds the new one, cancelling gives back exactly the old.
TEST_F(ChartTest, ARecordBeingInsertedLeavesThePostedReadingsDrawn)
{
    auto ys = [&] {
        std::vector<double> v;
        for (const auto& p : chart->Series(0)->Points()) v.push_back(p.Y);
        return v;
    };
    const std::vector<double> before{5, 20, 12, 8};
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "posted" : "cancelled");
        ds->Insert();
        EXPECT_EQ(ys(), before);
        ds->FieldByName("Depth")->SetAsFloat(1.5);
        ds->FieldByName("N")->SetAsInteger(40);
        chart->RefreshData();
        EXPECT_EQ(ys(), before);
        // Nothing the chart did posted or dropped the typed record.
        EXPECT_EQ(ds->GetState(), dsInsert);
        EXPECT_EQ(ds->FieldByName("N")->GetAsInteger(), 40);
        if (post) {
            ds->Post();
            EXPECT_EQ(ys(), (std::vector<double>{5, 20, 12, 8, 40}));
        } else {
            ds->Cancel();
            EXPECT_EQ(ys(), before);
        }
    }
}

TEST_F(ChartTest, AWalkThatEditsEachRecordEndsAndEveryEditIsDrawn)
{
    // Moving reads nothing again: a walk posting as it goes ends after the last record.
    int steps = 0;
    for (ds->First(); !ds->GetEOF() && steps < 10; ds->Next(), ++steps) {
        ds->Edit();
        ds->FieldByName("N")->SetAsInteger(ds->FieldByName("N")->GetAsInteger() + 1);
        ds->Post();
    }
    EXPECT_EQ(steps, 4);
    std::vector<double> ys;
    for (const auto& p : chart->Series(0)->Points()) ys.push_back(p.Y);
    EXPECT_EQ(ys, (std::vector<double>{6, 21, 13, 9}));
}

// A chart of section points whose value marks name them. The highest point
// is also the last one, and its long name must show whole above it at the
// chart's upper right corner; the value labels of the axes show whole too.
class ChartLabels : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ds = new TClientDataSet(nullptr);
        ds->GetFieldDefs()->Add("Dist", ftFloat);
        ds->GetFieldDefs()->Add("H", ftFloat);
        ds->GetFieldDefs()->Add("ID", ftString, 20);
        ds->CreateDataSet();
        for (auto [d, h, id] : {std::tuple{0.0, 100.0, "1"}, {50.0, 120.0, "2"}, {100.0, 150.0, "终点桩号"}})
            ds->AppendRecord({Variant(d), Variant(h), Variant(id)});
        source = new TDataSource(nullptr);
        source->SetDataSet(ds);
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, W, H);
        chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, W, H);
        TLineSeries* s = chart->AddSeries();
        s->XValues = "Dist";
        s->YValues = "H";
        s->XLabelsSource = "ID";
        s->SeriesColor = clNavy;
        s->LinePenWidth = 2;
        s->PointerVisible = true;
        s->PointerSize = 2;
        s->MarksVisible = true;
        s->SetDataSource(source);
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete form;
        delete source;
        delete ds;
        ControlsTest::TearDown();
    }
    // The pixels of a text drawn alone in the chart's font that are not the ground.
    int InkAlone(const String& Text, TColor Colour)
    {
        TBitmap b;
        b.SetSize(200, 60);
        TCanvas* c = b.GetCanvas();
        c->GetBrush()->SetColor(clWhite);
        c->FillRect(TRect{0, 0, 200, 60});
        c->SetFont(chart->GetFont());
        c->GetFont()->SetColor(Colour);
        c->GetBrush()->SetStyle(bsClear);
        c->TextOut(0, 0, Text);
        int ink = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) ink += c->GetPixel(x, y) != clWhite;
        return ink;
    }
    // The same within the chart's box at the text's place.
    int InkShown(const TRect& Box)
    {
        int ink = 0;
        for (int y = Box.top; y < Box.bottom; ++y)
            for (int x = Box.left; x < Box.right; ++x)
                ink += x >= 0 && y >= 0 && x < W && y < H && GetScreenPixel(form->GetHandle(), x, y) != RGB(255, 255, 255);
        return ink;
    }
    static constexpr int W = 320, H = 240;
    TClientDataSet* ds;
    TDataSource* source;
    TForm* form;
    TChart* chart;
};

TEST_F(ChartLabels, ThePlotLeavesRoomForEveryLabelItDraws)
{
    TMeasureCanvas measure(chart->GetFont());
    const TSize mark = measure.TextExtent("终点桩号");
    const int h = measure.TextHeight("0");
    int yWidth = 0;
    for (const char* t : {"100", "110", "120", "130", "140", "150"}) yWidth = std::max(yWidth, measure.TextWidth(t));
    ASSERT_GT(mark.cx, 2 * 16) << "half the mark reaches further right than the plot's old margin";
    // Labels keep 2 pixels from the chart's edges. Above the plot: the mark
    // over the highest point, 2 pixels above its 2-pixel square. Right: half
    // the long mark, centred on the last point, which lies on the plot's last
    // column. Below: the X values 6 pixels under the axis. Left: the Y values
    // 8 pixels left of the axis.
    const TRect expected{2 + 8 + yWidth, 2 + 2 + 2 + mark.cy, W - 2 - (mark.cx - mark.cx / 2) + 1, H - 2 - 6 - h};
    EXPECT_EQ(chart->PlotRect(), expected);

    // Every label shows whole: as much ink as the text drawn alone.
    const TRect r = chart->PlotRect();
    const TPoint last = chart->ValueToPoint(100, 150);
    ASSERT_EQ(last, (TPoint{r.right - 1, r.top}));
    struct Case {
        const char* text;
        TColor colour;
        TPoint at;
    } const cases[] = {
        {"终点桩号", clNavy, {last.x - mark.cx / 2, last.y - 2 - 2 - mark.cy}},
        {"100", clBlack, {r.right - 1 - measure.TextWidth("100") / 2, r.bottom + 6}},
        {"0", clBlack, {r.left - measure.TextWidth("0") / 2, r.bottom + 6}},
        {"150", clBlack, {r.left - 8 - measure.TextWidth("150"), r.top - measure.TextHeight("150") / 2}},
        {"100", clBlack, {r.left - 8 - measure.TextWidth("100"), r.bottom - 1 - measure.TextHeight("100") / 2}},
    };
    for (const Case& c : cases) {
        const TSize size = measure.TextExtent(c.text);
        const TRect box{c.at.x, c.at.y, c.at.x + size.cx, c.at.y + size.cy};
        EXPECT_GE(box.left, 0) << c.text;
        EXPECT_GE(box.top, 0) << c.text;
        EXPECT_LE(box.right, W) << c.text;
        EXPECT_LE(box.bottom, H) << c.text;
        EXPECT_EQ(InkShown(box), InkAlone(c.text, c.colour)) << c.text;
    }
}

}  // namespace

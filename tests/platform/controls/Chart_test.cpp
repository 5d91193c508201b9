// The line chart over a dataset, painted headless.
#include "platform/controls/Chart.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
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

}  // namespace

#include "platform/controls/Chart.h"

#include <algorithm>
#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

class TSeriesDataLink : public TDataLink {
public:
    explicit TSeriesDataLink(TLineSeries* Series) : FSeries(Series) {}

protected:
    void ActiveChanged() override { FSeries->RefreshData(); }
    void DataSetChanged() override { FSeries->RefreshData(); }
    // Moving to another record changes no point; reading them all again
    // at each move would make every walk over the dataset start anew.
    void DataSetScrolled(int) override {}
    void LayoutChanged() override { FSeries->RefreshData(); }
    void RecordChanged(TField*) override
    {
        // An edit in progress is read once it is posted.
        TDataSet* ds = GetDataSet();
        if (ds && ds->GetState() == dsBrowse) FSeries->RefreshData();
    }

private:
    TLineSeries* FSeries;
};

TLineSeries::TLineSeries(TChart* Chart) : TComponent(Chart), FChart(Chart), FLink(new TSeriesDataLink(this)) {}

TLineSeries::~TLineSeries()
{
    if (FChart) std::erase(FChart->FSeries, this);
}

TDataSource* TLineSeries::GetDataSource() const { return FLink->GetDataSource(); }

void TLineSeries::SetDataSource(TDataSource* Value)
{
    FLink->SetDataSource(Value);
    RefreshData();
}

void TLineSeries::RefreshData()
{
    if (FReading) return;
    FReading = true;
    auto done = guard::on_exit([&] { FReading = false; });
    std::vector<TPointValue> points;
    TDataSet* ds = FLink->GetDataSet();
    if (ds && ds->GetActive() && ds->GetState() == dsBrowse && !XValues.empty() && !YValues.empty()) {
        TField* x = ds->FieldByName(XValues);
        TField* y = ds->FieldByName(YValues);
        TField* label = XLabelsSource.empty() ? nullptr : ds->FieldByName(XLabelsSource);
        TBookmark here = ds->GetBookmark();
        ds->DisableControls();
        auto back = guard::on_exit([&] {
            // A walk that ends past the last record cannot be asked about
            // bookmarks, so the return is tried.
            if (!here.empty()) {
            try {
                ds->GotoBookmark(here);
            } catch (const Exception&) {
            }
        }
            ds->FreeBookmark(here);
            ds->EnableControls();
        });
        for (ds->First(); !ds->GetEOF(); ds->Next()) {
            if (x->IsNull() || y->IsNull()) continue;
            points.push_back({x->GetAsFloat(), y->GetAsFloat(), label ? label->GetDisplayText() : String()});
        }
    }
    std::stable_sort(points.begin(), points.end(), [](const TPointValue& a, const TPointValue& b) { return a.X < b.X; });
    FPoints = std::move(points);
    if (FChart) FChart->Invalidate();
}

TChart::TChart(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 400, 250);
    SetColor(clWhite);
}

TChart::~TChart()
{
    for (TLineSeries* s : FSeries) s->FChart = nullptr;
}

TLineSeries* TChart::AddSeries()
{
    auto* s = new TLineSeries(this);
    FSeries.push_back(s);
    return s;
}

void TChart::RefreshData()
{
    for (TLineSeries* s : FSeries) s->RefreshData();
    Invalidate();
}

TRect TChart::PlotRect() const
{
    // The chart has no border: its client area is its whole size. Room is
    // left for the value labels left of and below the axes.
    return TRect{44, 12, GetWidth() - 16, GetHeight() - 24};
}

void TChart::Fit(double& XMin, double& XMax, double& YMin, double& YMax) const
{
    bool any = false;
    for (const TLineSeries* s : FSeries)
        for (const auto& p : s->Points()) {
            if (!any) {
                XMin = XMax = p.X;
                YMin = YMax = p.Y;
                any = true;
            }
            XMin = std::min(XMin, p.X);
            XMax = std::max(XMax, p.X);
            YMin = std::min(YMin, p.Y);
            YMax = std::max(YMax, p.Y);
        }
    if (!any) {
        XMin = YMin = 0;
        XMax = YMax = 1;
    }
    if (XMax == XMin) { XMin -= 1; XMax += 1; }
    if (YMax == YMin) { YMin -= 1; YMax += 1; }
}

TPoint TChart::ValueToPoint(double X, double Y) const
{
    double x0, x1, y0, y1;
    Fit(x0, x1, y0, y1);
    TRect r = PlotRect();
    int w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    return TPoint{r.left + static_cast<int>(std::lround((X - x0) / (x1 - x0) * w)),
                  r.bottom - 1 - static_cast<int>(std::lround((Y - y0) / (y1 - y0) * h))};
}

void TChart::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(GetClientRect());
    TRect r = PlotRect();
    double x0, x1, y0, y1;
    Fit(x0, x1, y0, y1);
    // Axes with five labelled steps each.
    c->GetPen()->SetColor(clBlack);
    c->GetPen()->SetWidth(1);
    c->MoveTo(r.left - 1, r.top);
    c->LineTo(r.left - 1, r.bottom);
    c->LineTo(r.right, r.bottom);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(clBlack);
    for (int i = 0; i <= 5; ++i) {
        double xv = x0 + (x1 - x0) * i / 5, yv = y0 + (y1 - y0) * i / 5;
        TPoint px = ValueToPoint(xv, y0), py = ValueToPoint(x0, yv);
        String xt = FormatFloat("0.##", xv), yt = FormatFloat("0.##", yv);
        c->MoveTo(px.x, r.bottom);
        c->LineTo(px.x, r.bottom + 4);
        c->TextOut(px.x - c->TextWidth(xt) / 2, r.bottom + 6, xt);
        c->MoveTo(r.left - 5, py.y);
        c->LineTo(r.left - 1, py.y);
        c->TextOut(r.left - 8 - c->TextWidth(yt), py.y - c->TextHeight(yt) / 2, yt);
    }
    for (const TLineSeries* s : FSeries) {
        const auto& pts = s->Points();
        if (pts.empty()) continue;
        c->GetPen()->SetColor(s->SeriesColor);
        c->GetPen()->SetWidth(s->LinePenWidth);
        std::vector<TPoint> line;
        for (const auto& p : pts) line.push_back(ValueToPoint(p.X, p.Y));
        c->Polyline(line.data(), static_cast<int>(line.size()));
        if (s->PointerVisible) {
            c->GetBrush()->SetStyle(bsSolid);
            c->GetBrush()->SetColor(s->SeriesColor);
            c->GetPen()->SetWidth(1);
            int k = s->PointerSize;
            for (const TPoint& p : line) c->Rectangle(p.x - k, p.y - k, p.x + k + 1, p.y + k + 1);
        }
        if (s->MarksVisible) {
            c->GetBrush()->SetStyle(bsClear);
            c->GetFont()->SetColor(s->SeriesColor);
            for (size_t i = 0; i < pts.size(); ++i) {
                String t = pts[i].Label.empty() ? FormatFloat("0.##", pts[i].Y) : pts[i].Label;
                c->TextOut(line[i].x - c->TextWidth(t) / 2, line[i].y - s->PointerSize - 2 - c->TextHeight(t), t);
            }
        }
    }
}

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
    // An edit in progress is read once it is posted or cancelled: the state
    // going back to browsing is the one notice every way out of it sends.
    void EditingChanged() override { FSeries->RefreshData(); }
    void RecordChanged(TField*) override { FSeries->RefreshData(); }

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
    // While a record is inserted or edited the walk below would post or
    // lose it; the points read last are the posted readings, so they stay
    // drawn until the record is posted or given up.
    if (ds && ds->GetActive() && ds->GetState() != dsBrowse) return;
    if (ds && ds->GetActive() && !XValues.empty() && !YValues.empty()) {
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

namespace {

// The labels are kept this far inside the chart's edges.
constexpr int kLabelMargin = 2;
// The axes' value labels stand this far from the plot: below the X axis,
// left of the Y axis.
constexpr int kXLabelGap = 6;
constexpr int kYLabelGap = 8;

String AxisLabel(double Low, double High, int Step) { return FormatFloat("0.##", Low + (High - Low) * Step / 5); }

String MarkText(const TLineSeries::TPointValue& P) { return P.Label.empty() ? FormatFloat("0.##", P.Y) : P.Label; }

}  // namespace

TRect TChart::PlotRect() const
{
    // The chart has no border: its client area is its whole size. The plot
    // leaves room for every label drawn around it: the Y values left of it,
    // the X values below it (each centred on its tick, the outer ones half
    // beyond the plot's ends), and a series' value marks above its points
    // (centred on them, so half of the widest one beyond either end).
    double x0, x1, y0, y1;
    Fit(x0, x1, y0, y1);
    TMeasureCanvas measure(GetFont());
    auto extent = [&](const String& Text) { return measure.TextExtent(Text); };
    int textHeight = extent("0").cy, yWidth = 0, xWidth = 0, markWidth = 0, markRise = 0;
    for (int i = 0; i <= 5; ++i) {
        const TSize y = extent(AxisLabel(y0, y1, i)), x = extent(AxisLabel(x0, x1, i));
        textHeight = std::max({textHeight, static_cast<int>(x.cy), static_cast<int>(y.cy)});
        yWidth = std::max(yWidth, static_cast<int>(y.cx));
        xWidth = std::max(xWidth, static_cast<int>(x.cx));
    }
    for (const TLineSeries* s : FSeries) {
        if (!s->MarksVisible) continue;
        for (const auto& p : s->Points()) {
            const TSize m = extent(MarkText(p));
            markWidth = std::max(markWidth, static_cast<int>(m.cx));
            markRise = std::max(markRise, s->PointerSize + 2 + static_cast<int>(m.cy));
        }
    }
    // What reaches out of the plot on either side: the half of a label
    // centred on its outermost place.
    const int halfLeft = std::max(xWidth, markWidth) / 2;
    const int halfRight = std::max(xWidth, markWidth) - halfLeft;
    const int left = kLabelMargin + std::max(kYLabelGap + yWidth, halfLeft);
    const int top = kLabelMargin + std::max(textHeight / 2, markRise);
    const int right = GetWidth() - kLabelMargin - halfRight + 1;
    const int bottom = GetHeight() - kLabelMargin - kXLabelGap - textHeight;
    return TRect{left, top, std::max(left + 2, right), std::max(top + 2, bottom)};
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

TPoint TChart::ValueToPoint(double X, double Y) const { return ValueToPoint(X, Y, PlotRect()); }

TPoint TChart::ValueToPoint(double X, double Y, const TRect& r) const
{
    double x0, x1, y0, y1;
    Fit(x0, x1, y0, y1);
    int w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    return TPoint{r.left + static_cast<int>(std::lround((X - x0) / (x1 - x0) * w)),
                  r.bottom - 1 - static_cast<int>(std::lround((Y - y0) / (y1 - y0) * h))};
}

void TChart::Paint()
{
    TCanvas* c = GetCanvas();
    // The labels are measured in the chart's font when the plot is placed.
    c->SetFont(GetFont());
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
        TPoint px = ValueToPoint(xv, y0, r), py = ValueToPoint(x0, yv, r);
        String xt = AxisLabel(x0, x1, i), yt = AxisLabel(y0, y1, i);
        c->MoveTo(px.x, r.bottom);
        c->LineTo(px.x, r.bottom + 4);
        c->TextOut(px.x - c->TextWidth(xt) / 2, r.bottom + kXLabelGap, xt);
        c->MoveTo(r.left - 5, py.y);
        c->LineTo(r.left - 1, py.y);
        c->TextOut(r.left - kYLabelGap - c->TextWidth(yt), py.y - c->TextHeight(yt) / 2, yt);
    }
    for (const TLineSeries* s : FSeries) {
        const auto& pts = s->Points();
        if (pts.empty()) continue;
        c->GetPen()->SetColor(s->SeriesColor);
        c->GetPen()->SetWidth(s->LinePenWidth);
        std::vector<TPoint> line;
        for (const auto& p : pts) line.push_back(ValueToPoint(p.X, p.Y, r));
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
                const String t = MarkText(pts[i]);
                c->TextOut(line[i].x - c->TextWidth(t) / 2, line[i].y - s->PointerSize - 2 - c->TextHeight(t), t);
            }
        }
    }
}

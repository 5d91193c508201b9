#pragma once
// The line chart: line series over datasets, each through a TDataSource,
// drawn on a white ground with axes fitted to the data, without title or
// legend. A series reads its X, Y and label fields from every record of its
// dataset, ascending by X, and reads them again whenever the dataset changes
// (or on RefreshData).

#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

class TChart;
class TDataSource;
class TSeriesDataLink;

class TLineSeries : public TComponent {
public:
    explicit TLineSeries(TChart* Chart);
    ~TLineSeries() override;

    struct TPointValue {
        double X = 0, Y = 0;
        String Label;
    };

    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Value);
    String XValues;          // field names
    String YValues;
    String XLabelsSource;    // the text of a value mark; the Y value when empty
    TColor SeriesColor = clRed;
    int LinePenWidth = 1;
    bool PointerVisible = false;
    int PointerSize = 3;     // half the side of the square mark
    bool MarksVisible = false;

    // The points as last read, ascending by X.
    const std::vector<TPointValue>& Points() const { return FPoints; }
    // Reads the points from the dataset again.
    void RefreshData();

private:
    friend class TSeriesDataLink;
    friend class TChart;
    TChart* FChart;
    std::unique_ptr<TSeriesDataLink> FLink;
    std::vector<TPointValue> FPoints;
    bool FReading = false;
};

class TChart : public TCustomControl {
public:
    explicit TChart(TComponent* AOwner);
    ~TChart() override;

    // A new series, owned by the chart.
    TLineSeries* AddSeries();
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TLineSeries* Series(int Index) const { return FSeries.at(Index); }
    // Reads every series again and repaints.
    void RefreshData();

    // Where the data are drawn, and where a value falls in it.
    TRect PlotRect() const;
    TPoint ValueToPoint(double X, double Y) const;

protected:
    void Paint() override;

private:
    friend class TLineSeries;
    void Fit(double& XMin, double& XMax, double& YMin, double& YMax) const;
    TPoint ValueToPoint(double X, double Y, const TRect& Plot) const;
    std::vector<TLineSeries*> FSeries;
};

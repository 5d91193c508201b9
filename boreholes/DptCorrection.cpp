/*
 * Finds correction factors for blow counts in a table of rod lengths and counts, and sums up
 * corrected readings layer by layer. A table read from a dataset is searched by CorrectionN120 or
 * CorrectionN635, which interpolate between its rows and columns. Both return 0 for a reading
 * outside the table's reach; DptBeyondTable recognises that 0 in the stored factor,
 * ReadDptReadings carries it along as a flag, and DptLayerStatistics leaves such readings out. The
 * functions share no changing state, only the two fixed lists of column counts.
 */
#include "boreholes/DptCorrection.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// The blow counts that head the factor columns. They must ascend, since RowFactor searches them by
// halving, and there must be as many as factors in a row, or Lookup throws.
const std::vector<int>& N120Columns()
{
    static const std::vector<int> columns{1, 3, 5, 7, 9, 10, 15, 20, 25, 30, 35, 40};
    return columns;
}

const std::vector<int>& N635Columns()
{
    static const std::vector<int> columns{5, 10, 15, 20, 25, 30, 35, 40, 50};
    return columns;
}

// The factors are taken from ColumnCount neighbouring fields, starting at FirstFactorField. Rows
// keep the dataset's order, and Lookup relies on ascending lengths. A closed dataset gives an
// empty table that still carries FileName, so the later error can name the file. The dataset is
// left at its end.
TDptCorrectionTable ReadDptCorrectionTable(TDataSet& Data, int FirstFactorField, int ColumnCount,
                                           const String& FileName)
{
    TDptCorrectionTable t;
    t.FileName = FileName;
    if (!Data.GetActive()) return t;
    TField* length = Data.FieldByName("Length");
    for (Data.First(); !Data.GetEOF(); Data.Next()) {
        t.Lengths.push_back(length->GetAsInteger());
        std::vector<double> row;
        for (int i = 0; i < ColumnCount; ++i) row.push_back(Data.GetFields()->Fields(FirstFactorField + i)->GetAsFloat());
        t.Factors.push_back(std::move(row));
    }
    return t;
}

namespace {

// The factor of one row at blow count N, between the columns around it.
double RowFactor(const std::vector<double>& Row, const std::vector<int>& Columns, int N)
{
    // g is the first column above N and e the one before it. For N = 4 in the N120 columns these
    // are 5 and 3, so the result lies halfway between their factors. A count below the first
    // column takes the first factor.
    size_t g = std::upper_bound(Columns.begin(), Columns.end(), N) - Columns.begin();
    if (g == 0) return Row.front();
    size_t e = g - 1;
    // An exact hit needs no neighbour, and past the last column there is none to read, so Row[g]
    // is not touched in either case.
    if (Columns[e] == N || g == Columns.size()) return Row[e];
    return Row[e] - (Row[e] - Row[g]) * (N - Columns[e]) / double(Columns[g] - Columns[e]);
}

double Lookup(const TDptCorrectionTable& T, const std::vector<int>& Columns, int N, double L)
{
    if (T.Lengths.empty())
        throw EDptCorrection("错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" + T.FileName);
    for (const auto& row : T.Factors)
        if (row.size() != Columns.size()) throw EDptCorrection("错误：动探修正系数表的列数不正确！\r\r请检查文件：" + T.FileName);
    // Stops at the first row whose length reaches L. The 0.001 lets an L a hair above a row's
    // length, from rounding, still count as that row. With rows for 2 and 4, L = 3 stops at 4 and
    // gives the mean of both rows' factors.
    size_t up = 0;
    while (up < T.Lengths.size() && L - T.Lengths[up] > 0.001) ++up;
    // Beyond the longest row the last one is used, and before the first row the first; nothing is
    // extrapolated.
    if (up == T.Lengths.size()) return RowFactor(T.Factors.back(), Columns, N);
    double fup = RowFactor(T.Factors[up], Columns, N);
    if (up == 0) return fup;
    double flow = RowFactor(T.Factors[up - 1], Columns, N);
    double ll = T.Lengths[up - 1], lu = T.Lengths[up];
    // lu is greater than ll, because the loop went past ll and stopped at lu, so the division
    // cannot be by zero.
    return flow - (flow - fup) * (L - ll) / (lu - ll);
}

}  // namespace

// 0 means out of reach and 1 means no correction. The out-of-reach test goes first: N = 41 at L =
// 0.5 gives 0, not 1. Only counts from 1 to 40 at lengths from 1 to 19 are looked up.
double CorrectionN120(const TDptCorrectionTable& Table, int N, double L)
{
    if (L > 19 || N > 40) return 0;
    if (L < 1 || N <= 0) return 1;
    return Lookup(Table, N120Columns(), N, L);
}

// Works like CorrectionN120 with other limits: counts from 5 to 50 at lengths from 2 to 20 are
// looked up, so N = 4 at L = 10 gives 1.
double CorrectionN635(const TDptCorrectionTable& Table, int N, double L)
{
    if (L > 20 || N > 50) return 0;
    if (L < 2 || N <= 4) return 1;
    return Lookup(Table, N635Columns(), N, L);
}

// A blank factor is not a zero one: a reading without a factor is not taken as beyond the table.
bool DptBeyondTable(const Variant& A)
{
    return !VarIsNull(A) && !VarIsEmpty(A) && A.AsDouble() == 0;
}

std::vector<TDptReading> ReadDptReadings(TDataSet& Readings)
{
    std::vector<TDptReading> result;
    if (!Readings.GetActive()) return result;
    TField* depth = Readings.FieldByName("Depth");
    TField* n = Readings.FieldByName("N");
    TField* corrected = Readings.FieldByName("caclN");
    // The factor field may be missing; then no reading is flagged and all of them count.
    TField* factor = Readings.FindField("A");
    TBookmark here = Readings.GetBookmark();
    Readings.DisableControls();
    auto back = guard::on_exit([&] {
        // Back to the reading that was current; a walk that ends past the
        // last record cannot be asked about bookmarks, so the return is tried.
        if (!here.empty()) {
            try {
                Readings.GotoBookmark(here);
            } catch (const Exception&) {
            }
        }
        Readings.FreeBookmark(here);
        Readings.EnableControls();
    });
    // Read into small blocks, then into a vector of the exact size: a
    // vector grown as it goes takes fresh memory at every doubling and
    // copies into it, and writing fresh memory costs more than the walk.
    std::deque<TDptReading> read;
    for (Readings.First(); !Readings.GetEOF(); Readings.Next())
        read.push_back({depth->GetAsFloat(), n->GetAsInteger(), corrected->GetAsFloat(),
                        factor && DptBeyondTable(factor->GetAsVariant())});
    result.assign(read.begin(), read.end());
    return result;
}

// Layers run from the top down, the first from depth 0, each from the bottom of the one before.
// With bottoms 2 and 5, a reading at 2 belongs to the first layer and one at 2.1 to the second; a
// reading at 0 belongs to none. Text that is not a number throws before anything is calculated.
std::vector<TDptLayerStatistics> DptLayerStatistics(const std::vector<TDptReading>& Readings,
                                                    const std::vector<String>& Bottoms)
{
    std::vector<double> bottoms;
    for (const String& b : Bottoms) {
        double v;
        if (!TryStrToFloat(b, v)) throw EConvertError("'" + b + "' is not a valid floating point value");
        bottoms.push_back(v);
    }
    // Readings are entered downwards, so they come sorted nearly always: a
    // sorted copy is made only when they are not.
    auto shallower = [](const TDptReading& a, const TDptReading& b) { return a.Depth < b.Depth; };
    std::vector<TDptReading> copy;
    if (!std::is_sorted(Readings.begin(), Readings.end(), shallower)) {
        copy = Readings;
        std::stable_sort(copy.begin(), copy.end(), shallower);
    }
    // An empty copy means that Readings was already in order, or is empty itself.
    const std::vector<TDptReading>& sorted = copy.empty() ? Readings : copy;
    std::vector<TDptLayerStatistics> result;
    double top = 0;
    for (size_t i = 0; i < bottoms.size(); ++i) {
        TDptLayerStatistics s;
        s.ID = static_cast<int>(i) + 1;
        s.Degin = top;
        s.End = bottoms[i];
        // Depth > top and Depth <= bottom.
        auto first = std::upper_bound(sorted.begin(), sorted.end(), top,
                                      [](double v, const TDptReading& r) { return v < r.Depth; });
        auto last = std::upper_bound(sorted.begin(), sorted.end(), bottoms[i],
                                     [](double v, const TDptReading& r) { return v < r.Depth; });
        int n = 0;
        double sum = 0;
        // A bottom above the previous one puts last before first. With < the loop then ends at
        // once and n stays 0, which also keeps the != loop below from running.
        for (auto it = first; it < last; ++it) {
            if (it->BeyondTable) continue;
            // The first counted reading sets all four limits, which hold no value until then and
            // are read just below.
            if (n++ == 0) {
                s.Min = s.Max = it->N;
                s.cMin = s.cMax = it->caclN;
            }
            s.Min = std::min(*s.Min, double(it->N));
            s.Max = std::max(*s.Max, double(it->N));
            s.cMin = std::min(*s.cMin, it->caclN);
            s.cMax = std::max(*s.cMax, it->caclN);
            sum += it->caclN;
        }
        // A layer without counted readings keeps its number and depths, but none of the statistics
        // are filled in.
        if (n > 0) {
            s.Count = n;
            double mean = sum / n;
            double squares = 0;
            for (auto it = first; it != last; ++it)
                if (!it->BeyondTable) squares += (it->caclN - mean) * (it->caclN - mean);
            s.cAvg = mean;
            // Divides by n - 1, so a single reading is given 0 instead of a division by zero.
            s.Std = n > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
            // A zero mean cannot be divided by, so D and R then stay unset.
            if (mean != 0) {
                s.D = *s.Std / mean;
                // For n = 4 and D = 0.2 the bracket is 0.852 + 0.292 = 1.144, and R is about
                // 0.771. The double(n) keeps the square from overflowing an int.
                s.R = 1 - (1.704 / std::sqrt(double(n)) + 4.678 / (double(n) * n)) * *s.D;
            }
        }
        result.push_back(s);
        top = bottoms[i];
    }
    return result;
}

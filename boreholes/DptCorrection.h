#pragma once
// Rod-length correction of dynamic penetration blow counts: the factor A of
// a reading from a two-way table (rod length by blow count), and the
// statistics of the corrected readings per geological layer.

#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TDataSet;
class Variant;

LORVANE_DECLARE_EXCEPTION(EDptCorrection, Exception)

// A correction table as loaded: rows by ascending rod length, each with one
// factor per blow-count column.
struct TDptCorrectionTable {
    String FileName;                          // named when the table is empty
    std::vector<double> Lengths;
    std::vector<std::vector<double>> Factors;
};

// The blow-count columns of the two tables.
const std::vector<int>& N120Columns();   // 1, 3, 5, 7, 9, 10, 15, 20, 25, 30, 35, 40
const std::vector<int>& N635Columns();   // 5, 10, 15, 20, 25, 30, 35, 40, 50

// Reads the open table dataset: Length by name, the factors from the fields
// at FirstFactorField on, one per column.
TDptCorrectionTable ReadDptCorrectionTable(TDataSet& Data, int FirstFactorField, int ColumnCount,
                                           const String& FileName);

// The factors: 0 beyond the table's reach (rod longer than 19 m or more than
// 40 blows for N120; 20 m and 50 blows for N63.5), 1 for short rods and low
// counts (below 1 m or no blows; below 2 m or at most 4 blows), else
// interpolated linearly in N within a row and in L between rows. A rod
// shorter than the first row's length takes the first row; one longer than
// the last row (within the reach) takes the last row. An empty table raises
// EDptCorrection naming its file.
double CorrectionN120(const TDptCorrectionTable& Table, int N, double L);
double CorrectionN635(const TDptCorrectionTable& Table, int N, double L);

// A reading beyond its table's reach gets the factor 0, and so a corrected
// count of 0; both are kept as stored, for stored files have them. Such a
// count measures nothing of the ground: where readings are shown it carries
// DptAnomalyMark, and no layer statistic counts it. A reading not corrected
// yet (no factor at all) is none.
inline constexpr char DptAnomalyMark[] = "*";
bool DptBeyondTable(const Variant& A);

// ---- statistics per layer ----------------------------------------------------------------

struct TDptReading {
    double Depth = 0;
    int N = 0;
    double caclN = 0;
    bool BeyondTable = false;   // counted in no statistic
};

// Every reading of a readings dataset (Depth, N, caclN, and A when it has
// that column), whatever its hole number: readings entered since the last
// save have none yet. The dataset's controls are disabled during the walk
// and its current record is kept.
std::vector<TDptReading> ReadDptReadings(TDataSet& Readings);

// One row of the result: a layer without readings that count (none at all, or
// only readings beyond the table) has only its number and limits, and a Count
// of 0; a mean of 0 leaves D and R empty.
struct TDptLayerStatistics {
    int ID = 0;
    double Degin = 0, End = 0;
    int Count = 0;
    std::optional<double> Min, cMin, Max, cMax, cAvg, Std, D, R;
};

// Layers run from the previous bottom (0 for the first) down to each of
// Bottoms (as written in the hole's layer list); a reading belongs to the
// layer whose top is above it and whose bottom is at or below it, so one at
// depth 0 or below the last bottom belongs to none. Readings beyond the table
// take no part: n and every value are of the others. The standard deviation
// divides by n - 1 (0 for one reading); the statistical correction
// coefficient is 1 - (1.704/sqrt(n) + 4.678/n^2) * D. EConvertError for a
// bottom that is not a number.
std::vector<TDptLayerStatistics> DptLayerStatistics(const std::vector<TDptReading>& Readings,
                                                    const std::vector<String>& Bottoms);

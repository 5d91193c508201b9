// Rod-length corrections and layer statistics of penetration readings.
#include "boreholes/DptCorrection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldDefs.h"
#include "platform/ole/Variant.h"
#include "tests/support/TestSupport.h"

using testsupport::ProgramDir;
using testsupport::Thrown;
using testsupport::WhatThrew;

namespace {

// Small tables with round numbers, so that every interpolation can be
// followed by hand (not the shipped factors).
TDptCorrectionTable N120Table()
{
    TDptCorrectionTable t;
    t.FileName = "CZX.xml";
    t.Lengths = {1, 3, 5};
    //           1    3    5    7    9    10   15   20   25   30   35   40
    t.Factors = {{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
                 {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0, 0.0, 0.0},
                 {0.8, 0.6, 0.4, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    return t;
}

TDptCorrectionTable N635Table()
{
    TDptCorrectionTable t;
    t.FileName = "ZX.xml";
    t.Lengths = {2, 4};
    //           5    10   15   20   25   30   35   40   50
    t.Factors = {{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
                 {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.0}};
    return t;
}

TEST(DptCorrection, FactorsAtTheLimitsNodesAndBetween)
{
    struct Case {
        bool heavy;
        int n;
        double l, factor;
        const char* why;
    } const cases[] = {
        {false, 10, 19.5, 0, "rod beyond 19 m"},
        {false, 41, 3, 0, "more than 40 blows"},
        {false, 10, 0.8, 1, "rod below 1 m"},
        {false, 0, 3, 1, "no blows"},
        {false, 5, 3, 0.7, "a node"},
        {false, 40, 3, 0.0, "the last column"},
        {false, 8, 3, 0.55, "between columns 7 and 9"},
        {false, 12, 3, 0.36, "between columns 10 and 15"},
        {false, 5, 4, 0.55, "between rows 3 m and 5 m"},
        {false, 8, 4, 0.325, "between rows and columns"},
        {false, 5, 1, 1.0, "the first row, no interpolation in L"},
        {false, 5, 3.0005, 0.699925, "within a millimetre of a row: that row, L as it is"},
        {false, 5, 12, 0.4, "past the last row: its factors"},
        {true, 4, 3, 1, "at most 4 blows"},
        {true, 51, 3, 0, "more than 50 blows"},
        {true, 10, 20.5, 0, "rod beyond 20 m"},
        {true, 10, 1.9, 1, "rod below 2 m"},
        {true, 50, 4, 0.0, "the last column, 50"},
        {true, 45, 4, 0.1, "between columns 40 and 50"},
        {true, 12, 3, 0.88, "between rows and columns"},
    };
    const TDptCorrectionTable n120 = N120Table(), n635 = N635Table();
    for (const Case& c : cases) {
        double a = c.heavy ? CorrectionN635(n635, c.n, c.l) : CorrectionN120(n120, c.n, c.l);
        EXPECT_NEAR(a, c.factor, 1e-12) << c.why;
    }
}

TEST(DptCorrection, AnEmptyTableFailsNamingItsFile)
{
    TDptCorrectionTable empty;
    empty.FileName = "/prog/Support/CZX.xml";
    EXPECT_EQ(WhatThrew([&] { CorrectionN120(empty, 10, 3); }),
              (Thrown{"EDptCorrection",
                      "错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：/prog/Support/CZX.xml"}));
    // Cut-offs need no table.
    EXPECT_EQ(CorrectionN120(empty, 10, 25), 0);
}

TEST(DptCorrection, TheShippedTablesLoadWithTheirColumnsAndRanges)
{
    struct Case {
        const char* file;
        int first, columns;
        double firstLength, lastLength;
        std::vector<String> fieldNames;
    } const cases[] = {
        {"CZX.xml", 1, 12, 1, 19, {"Length", "N1", "N3", "N5", "N7", "N9", "N10", "N15", "N20", "N25", "N30", "N35", "N40"}},
        {"ZX.xml", 1, 9, 2, 20, {"N1", "N5", "N10", "N15", "N20", "N25", "N30", "N35", "N40", "N50", "Length"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TClientDataSet ds(nullptr);
        ds.LoadFromFile(ProgramDir() + "/Support/" + c.file);
        std::vector<String> names;
        for (int i = 0; i < ds.GetFields()->Count(); ++i) names.push_back(ds.GetFields()->Fields(i)->GetFieldName());
        EXPECT_EQ(names, c.fieldNames);
        TDptCorrectionTable t = ReadDptCorrectionTable(ds, c.first, c.columns, c.file);
        ASSERT_FALSE(t.Lengths.empty());
        EXPECT_EQ(t.Lengths.front(), c.firstLength);
        EXPECT_EQ(t.Lengths.back(), c.lastLength);
        EXPECT_TRUE(std::is_sorted(t.Lengths.begin(), t.Lengths.end()));
        for (const auto& row : t.Factors)
            for (double f : row) EXPECT_TRUE(f > 0 && f <= 1) << f;
    }
}

// The shipped tables at their exact edges: a rod of exactly the last row's
// length, or a count of exactly the last column, is still inside the table
// and takes that row's or column's factor; only past it is the reading
// beyond the table. Every factor of the shipped tables is above 0, so a
// reading at the edge that got 0 would show.
TEST(DptCorrection, TheShippedTablesReachTheirLastRowAndColumnExactly)
{
    struct Case {
        const char* file;
        int columns;
        bool heavy;
        int below, above;           // the counts just below and just above the columns
        double shortRod;            // the length below which the factor is 1
    } const cases[] = {
        {"CZX.xml", 12, false, 0, 41, 1},
        {"ZX.xml", 9, true, 4, 51, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TClientDataSet ds(nullptr);
        ds.LoadFromFile(ProgramDir() + "/Support/" + c.file);
        const TDptCorrectionTable t = ReadDptCorrectionTable(ds, 1, c.columns, c.file);
        ASSERT_FALSE(t.Lengths.empty());
        const std::vector<int>& columns = c.heavy ? N635Columns() : N120Columns();
        auto factor = [&](int N, double L) { return c.heavy ? CorrectionN635(t, N, L) : CorrectionN120(t, N, L); };
        const double first = t.Lengths.front(), last = t.Lengths.back();
        EXPECT_EQ(first, c.shortRod);
        for (size_t k = 0; k < columns.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "N " << columns[k]);
            EXPECT_DOUBLE_EQ(factor(columns[k], last), t.Factors.back()[k]) << "the last length, " << last << " m";
            EXPECT_DOUBLE_EQ(factor(columns[k], first), t.Factors.front()[k]) << "the first length, " << first << " m";
            EXPECT_EQ(factor(columns[k], last + 0.01), 0) << "a centimetre past the last length";
            EXPECT_EQ(factor(columns[k], first - 0.01), 1) << "a centimetre short of the first length";
        }
        // Just past the last column and just below the first.
        EXPECT_EQ(factor(c.above, last), 0);
        EXPECT_EQ(factor(c.above, first), 0);
        EXPECT_EQ(factor(c.below, last), 1);
        EXPECT_DOUBLE_EQ(factor(c.below + 1, last), t.Factors.back().front());
    }
}

// A reading beyond the table (its factor 0, as stored) takes no part: a layer
// of N 30, 40 and 52 has the statistics of 30 and 40; a layer of such
// readings only keeps its number and limits. No factor yet is no anomaly.
TEST(DptStatistics, ReadingsBeyondTheTableAreLeftOut)
{
    EXPECT_TRUE(DptBeyondTable(Variant(0.0)));
    EXPECT_FALSE(DptBeyondTable(Variant(0.36)));
    EXPECT_FALSE(DptBeyondTable(Null()));
    EXPECT_FALSE(DptBeyondTable(Variant()));
    const std::vector<TDptReading> readings{{0.3, 30, 26.7}, {0.6, 52, 0, true}, {0.9, 40, 34.4},
                                            {1.2, 55, 0, true}, {1.5, 60, 0, true}};
    auto rows = DptLayerStatistics(readings, {"0.9", "1.5"});
    ASSERT_EQ(rows.size(), 2u);
    const TDptLayerStatistics& a = rows[0];
    EXPECT_EQ(a.Count, 2);
    EXPECT_EQ(*a.Min, 30);
    EXPECT_EQ(*a.Max, 40);
    EXPECT_EQ(*a.cMin, 26.7);
    EXPECT_EQ(*a.cMax, 34.4);
    EXPECT_DOUBLE_EQ(*a.cAvg, 30.55);
    EXPECT_DOUBLE_EQ(*a.Std, (34.4 - 26.7) / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(*a.D, *a.Std / 30.55);
    EXPECT_DOUBLE_EQ(*a.R, 1 - (1.704 / std::sqrt(2.0) + 4.678 / 4) * *a.D);
    const TDptLayerStatistics& b = rows[1];
    EXPECT_EQ(b.ID, 2);
    EXPECT_EQ(b.Degin, 0.9);
    EXPECT_EQ(b.End, 1.5);
    EXPECT_EQ(b.Count, 0);
    EXPECT_FALSE(b.Min || b.cMin || b.Max || b.cMax || b.cAvg || b.Std || b.D || b.R);

    // Read from a readings dataset: a factor of 0 is beyond, none is not.
    TClientDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("Depth", ftFloat);
    ds.GetFieldDefs()->Add("N", ftInteger);
    ds.GetFieldDefs()->Add("A", ftFloat);
    ds.GetFieldDefs()->Add("caclN", ftFloat);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(0.3), Variant(30), Variant(0.89), Variant(26.7)});
    ds.AppendRecord({Variant(0.6), Variant(52), Variant(0.0), Variant(0.0)});
    ds.AppendRecord({Variant(0.9), Variant(40), Null(), Null()});
    std::vector<bool> beyond;
    for (const TDptReading& r : ReadDptReadings(ds)) beyond.push_back(r.BeyondTable);
    EXPECT_EQ(beyond, (std::vector<bool>{false, true, false}));
}

TEST(DptStatistics, ReadingsBelongToTheLayerWhoseBottomIsAtOrBelowThem)
{
    // Layers 0-3 and 3-6; readings at 0 (none), 3 (the first), 6 (the second)
    // and 7 (below the last bottom: none).
    const std::vector<TDptReading> readings{
        {0, 50, 50}, {1, 10, 8}, {2, 14, 12}, {3, 12, 10}, {4.5, 20, 15}, {6, 30, 25}, {7, 99, 99}};
    auto rows = DptLayerStatistics(readings, {"3", "6"});
    ASSERT_EQ(rows.size(), 2u);
    const auto& a = rows[0];
    EXPECT_EQ(a.ID, 1);
    EXPECT_EQ(a.Degin, 0);
    EXPECT_EQ(a.End, 3);
    EXPECT_EQ(a.Count, 3);
    EXPECT_EQ(*a.Min, 10);
    EXPECT_EQ(*a.Max, 14);
    EXPECT_EQ(*a.cMin, 8);
    EXPECT_EQ(*a.cMax, 12);
    EXPECT_EQ(*a.cAvg, 10);
    EXPECT_DOUBLE_EQ(*a.Std, 2);
    EXPECT_DOUBLE_EQ(*a.D, 0.2);
    EXPECT_DOUBLE_EQ(*a.R, 1 - (1.704 / std::sqrt(3.0) + 4.678 / 9) * 0.2);
    EXPECT_EQ(rows[1].Count, 2);
    EXPECT_EQ(*rows[1].Max, 30);
    EXPECT_EQ(rows[1].Degin, 3);
}

TEST(DptStatistics, OneReadingAnEmptyLayerAndAZeroMean)
{
    auto rows = DptLayerStatistics({{0.3, 7, 5.5}, {2.5, 0, 0}, {2.8, 0, 0}}, {"1", "2", "3"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0].Std, 0);
    EXPECT_EQ(*rows[0].D, 0);
    EXPECT_EQ(*rows[0].R, 1);
    // No readings: number and limits only.
    EXPECT_EQ(rows[1].Count, 0);
    EXPECT_EQ(rows[1].End, 2);
    EXPECT_FALSE(rows[1].Min || rows[1].cAvg || rows[1].Std || rows[1].D || rows[1].R);
    // A mean of 0: D and R stay empty.
    EXPECT_EQ(*rows[2].cAvg, 0);
    EXPECT_FALSE(rows[2].D || rows[2].R);
    EXPECT_EQ(WhatThrew([] { DptLayerStatistics({}, {"1", "2米"}); }),
              (Thrown{"EConvertError", "'2米' is not a valid floating point value"}));
}

}  // namespace

namespace {

TEST(DptStatistics, EveryReadingIsCountedAndTheCursorStays)
{
    TClientDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("DTNumber", ftString, 50);
    ds.GetFieldDefs()->Add("Depth", ftFloat);
    ds.GetFieldDefs()->Add("N", ftInteger);
    ds.GetFieldDefs()->Add("caclN", ftFloat);
    ds.CreateDataSet();
    // The last reading was entered after the save: it has no number yet.
    ds.AppendRecord({Variant("DT1"), Variant(0.3), Variant(4), Variant(4.0)});
    ds.AppendRecord({Variant("DT1"), Variant(0.6), Variant(6), Variant(5.5)});
    ds.AppendRecord({Null(), Variant(0.9), Variant(8), Variant(7.0)});
    ds.First();
    ds.Next();
    std::vector<TDptReading> r = ReadDptReadings(ds);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].Depth, 0.9);
    EXPECT_EQ(r[2].caclN, 7.0);
    EXPECT_EQ(ds.FieldByName("Depth")->GetAsFloat(), 0.6);
    EXPECT_EQ(DptLayerStatistics(r, {"1"})[0].Count, 3);
}

}  // namespace

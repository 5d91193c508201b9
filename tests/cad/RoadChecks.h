#pragma once
// The whole road as one person walks it, whether posted to the program's
// windows or typed on a real X server: what the person types, and what the
// road reads back afterwards through clients nobody here wrote (the sqlite3
// shell, ezdxf, openpyxl), against values worked out here from the hill and
// the typed input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/UnitMain.h"
#include "platform/cadhost/CadDrawing.h"
#include "tests/app/SqliteShell.h"
#include "tests/boreholes/StatisticsRows.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableView.h"

namespace cadtest {

// ---- what the person types ---------------------------------------------------------------------

// The project's name and the section's, with blanks and quotes kept as typed.
inline const String RoadProject = "山丘 一号";
inline const String RoadSectionName = "山丘 \"北坡\"", RoadSectionNumber = "A-1'";
// The elevation typed over the first crossing's in the point grid.
inline const String RoadTypedElevation = "4.5";
// The attitude typed on the plot wizard's last page.
inline const String RoadAttitude = "178/20";

// A borehole as typed: its header rows, in the order of the header grid's
// rows named alongside, its strata (bottom, name) and its hydrological
// tests (from, to, K, kind).
struct TypedBorehole {
    String Number, Altitude, Structure, Depth, Water;
    std::vector<std::pair<String, String>> Strata;
    std::vector<std::vector<String>> Hydrology;

    std::vector<std::pair<const char*, String>> HeaderRows() const
    {
        return {{"gridZKNumber", Number}, {"gridAltitude", Altitude}, {"gridStructure", Structure},
                {"gridDepth", Depth}, {"gridGroundwater", Water}};
    }
};

// Two boreholes whose columns the section drawing shows: one with ground
// water and a packer test, one dry.
inline const TypedBorehole RoadBoreholes[] = {
    {"ZK1", "12.5", "110 8", "8", "3.5", {{"3", "粘土"}, {"8", "砂岩"}}, {{"4", "6", "0.05", "压水试验"}}},
    {"ZK2", "20", "110 6.5", "6.5", "干孔", {{"2.5", "粉土"}, {"6.5", "砂岩"}}, {}},
};

// The test hole: its header rows, and its readings (rod length, blow
// count), a blank rod length keeping the last one typed.
struct TypedTestHole {
    std::vector<std::pair<const char*, String>> HeaderRows;
    std::vector<std::pair<String, String>> Readings;
};
inline const TypedTestHole RoadTestHole = {
    {{"gridZKNumber", "DT1"}, {"gridDepth", "0.9"}, {"gridFcInfo", "0.3 0.9"}},
    {{"2", "12"}, {"", "8"}, {"", "10"}},
};

// Keys of their own for the Chinese the person types, as a Chinese
// keyboard map would give them: the X key symbols of every character
// beyond ASCII in the road's input.
inline std::vector<unsigned long> RoadKeySyms()
{
    String all = RoadProject + RoadSectionName;
    for (const TypedBorehole& b : RoadBoreholes) {
        all += b.Water;
        for (const auto& s : b.Strata) all += s.second;
        for (const auto& row : b.Hydrology)
            for (const String& cell : row) all += cell;
    }
    std::vector<unsigned long> syms;
    for (char32_t c : ToCodePoints(all))
        if (c >= 0x80) syms.push_back(0x1000000 + c);
    std::sort(syms.begin(), syms.end());
    syms.erase(std::unique(syms.begin(), syms.end()), syms.end());
    return syms;
}

// ---- the point table ---------------------------------------------------------------------------

// A row of GetPoint as the shell prints it: Dist|H|X|Y|Handle|PointType.
struct ShellPoint {
    double Dist, H, X, Y;
    String Handle, Type;
};

// The fields of a line the shell printed, split at '|'.
inline std::vector<std::string> ShellFields(std::string Line)
{
    if (!Line.empty() && Line.back() == '\n') Line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(Line);
    for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
    return f;
}

// GetPoint as the shell reads it, by chainage.
inline std::vector<ShellPoint> StoredPoints(const String& Database, const String& Where = "")
{
    std::vector<ShellPoint> out;
    std::istringstream in(
        apptest::Shell(Database, "SELECT Dist, H, X, Y, Handle, PointType FROM GetPoint " + Where + " ORDER BY Dist, ID"));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = ShellFields(line);
        f.resize(6);
        out.push_back({std::stod(f[0]), std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), f[4], f[5]});
    }
    return out;
}

// The crossings stored equal the hill's, with the typed elevation in place.
inline void ExpectCrossings(const String& Database, const std::vector<hilltest::Crossing>& Want)
{
    const std::vector<ShellPoint> got = StoredPoints(Database, "WHERE PointType = '地形点'");
    ASSERT_EQ(got.size(), Want.size());
    for (size_t i = 0; i < Want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "crossing " << i << " at " << Want[i].Dist);
        EXPECT_EQ(got[i].Handle, Want[i].Handle);
        EXPECT_NEAR(got[i].X, Want[i].X, 0.0005 + 1e-9);
        EXPECT_NEAR(got[i].Y, Want[i].Y, 0.0005 + 1e-9);
        EXPECT_NEAR(got[i].Dist, Want[i].Dist, 0.001);
        EXPECT_EQ(got[i].H, Want[i].H);
    }
}

// Just after the capture: the crossings, and the start, the two turns and
// the end without an elevation (the section line lies at 0).
inline void ExpectCaptured(const String& Database, const std::vector<hilltest::Crossing>& Want)
{
    ExpectCrossings(Database, Want);
    const std::vector<ShellPoint> captured = StoredPoints(Database);
    ASSERT_EQ(captured.size(), Want.size() + 4);
    EXPECT_EQ(captured.front().Type, "起点");
    EXPECT_EQ(captured.back().Type, "终点");
    EXPECT_NEAR(captured.back().Dist, hilltest::SectionLength(), 1e-3);
    EXPECT_EQ(apptest::Shell(Database, "SELECT PointType, H FROM GetPoint WHERE PointType <> '地形点' ORDER BY Dist"),
              "起点|0.0\n转点|0.0\n转点|0.0\n终点|0.0\n");
}

// After the sort: every row numbered by its place in chainage order.
inline void ExpectNumberedByChainage(const String& Database)
{
    EXPECT_EQ(apptest::Shell(Database, "SELECT COUNT(*) FROM GetPoint WHERE ID <> (SELECT COUNT(*) FROM GetPoint AS p "
                                       "WHERE p.Dist < GetPoint.Dist OR (p.Dist = GetPoint.Dist AND p.ID <= GetPoint.ID))"),
              "0\n");
}

// The map-layer window is closed at the scale it opens with, 1:500: its
// contour interval is 1 m.
inline constexpr double RoadContourInterval = 1;

// The elevation a point without one at chainage Dist is given: on the line
// through the two points of known elevation around it, or through the two
// nearest where it lies beyond either end, there no further than one contour
// interval from the end point (the line crosses no other contour there).
inline double FilledElevation(const std::vector<hilltest::Crossing>& Known, double Dist)
{
    size_t k = 0;
    while (k + 2 < Known.size() && Known[k + 1].Dist < Dist) ++k;
    const hilltest::Crossing& a = Known[k];
    const hilltest::Crossing& b = Known[k + 1];
    const double h = a.H + (Dist - a.Dist) * (b.H - a.H) / (b.Dist - a.Dist);
    const hilltest::Crossing* end = Dist < Known.front().Dist ? &Known.front()
                                    : Dist > Known.back().Dist ? &Known.back()
                                                               : nullptr;
    return end ? std::clamp(h, end->H - RoadContourInterval, end->H + RoadContourInterval) : h;
}

// After the elevations are filled: each point at 0 takes, to the
// centimetre, the elevation on the line through the crossings around it;
// the start (before the first crossing) and the end (past the last) on the
// line through the two nearest, within a contour interval of the end one.
// The crossings keep theirs. Answers the lowest and highest elevation of the
// section.
inline std::pair<double, double> ExpectFilled(const String& Database, const std::vector<hilltest::Crossing>& Want)
{
    using namespace hilltest;
    ExpectCrossings(Database, Want);
    for (size_t k = 0; k + 1 < Want.size(); ++k) EXPECT_GT(Want[k + 1].Dist - Want[k].Dist, 0.01) << k;
    const double arcEnd = 60 * DistCorrection + ArcR * 4 * std::atan(2) * DistCorrection;
    const std::pair<const char*, double> vertices[] = {
        {"起点", 0}, {"转点", 60 * DistCorrection}, {"转点", arcEnd}, {"终点", SectionLength()}};
    std::vector<std::string> filled;
    {
        std::istringstream in(apptest::Shell(Database, "SELECT PointType, Dist, H, Memo FROM GetPoint "
                                                       "WHERE PointType <> '地形点' ORDER BY Dist"));
        for (std::string line; std::getline(in, line);) filled.push_back(line);
    }
    double lowest = Want[0].H, highest = Want[0].H;
    for (const Crossing& c : Want) lowest = std::min(lowest, c.H), highest = std::max(highest, c.H);
    EXPECT_EQ(filled.size(), std::size(vertices));
    if (filled.size() != std::size(vertices)) return {lowest, highest};
    for (size_t i = 0; i < std::size(vertices); ++i) {
        SCOPED_TRACE(filled[i]);
        const std::vector<std::string> f = ShellFields(filled[i]);
        EXPECT_EQ(f.size(), 4u);
        if (f.size() != 4) continue;
        EXPECT_EQ(f[0], vertices[i].first);
        EXPECT_NEAR(std::stod(f[1]), vertices[i].second, 0.001);
        const double h = FilledElevation(Want, vertices[i].second);
        EXPECT_GT(h, 0);
        // Rounded to the centimetre from chainages stored to the millimetre.
        EXPECT_NEAR(std::stod(f[2]), h, 0.005 + 0.002);
        EXPECT_EQ(f[3], "高程系自动计算");
        lowest = std::min(lowest, std::stod(f[2]));
        highest = std::max(highest, std::stod(f[2]));
    }
    return {lowest, highest};
}

// The saved section: the one row, under the name and number typed, the
// section's length, its highest and lowest points, and its points stored.
inline void ExpectSavedSection(const String& Database, std::pair<double, double> LowestHighest)
{
    const std::vector<std::string> row = ShellFields(apptest::Shell(
        Database, "SELECT ID, SectionName, SectionNumber, round(Length, 3), maxElevation, minElevation, "
                  "length(SectionData) > 0, COUNT(*) FROM SectionLine"));
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], RoadSectionName);
    EXPECT_EQ(row[2], RoadSectionNumber);
    EXPECT_EQ(row[3], FormatFloat("0.000", hilltest::SectionLength()));
    EXPECT_EQ(std::stod(row[4]), LowestHighest.second);
    EXPECT_EQ(std::stod(row[5]), LowestHighest.first);
    EXPECT_EQ(row[6], "1");
    EXPECT_EQ(row[7], "1");
}

// The section reopened from the manager: every point back as saved, the
// filled ones too.
inline void ExpectReopened(const String& Database, const std::vector<hilltest::Crossing>& Want,
                           const std::vector<ShellPoint>& Saved)
{
    ExpectCrossings(Database, Want);
    const std::vector<ShellPoint> reopened = StoredPoints(Database);
    ASSERT_EQ(reopened.size(), Saved.size());
    for (size_t i = 0; i < Saved.size(); ++i) {
        EXPECT_EQ(reopened[i].Type, Saved[i].Type) << i;
        EXPECT_EQ(reopened[i].H, Saved[i].H) << i;
    }
}

// The rows, from the third on, whose type shows 地形点, top to bottom.
inline std::vector<int> CrossingRows(const TfrmMain& Main)
{
    TcxCustomDataController* points = Main.cxGrid1DBTableView1->GetDataController();
    const int typeItem = Main.PointGridColumn("PointType")->GetIndex();
    std::vector<int> rows;
    for (int r = 2; r < points->GetRowCount(); ++r)
        if (points->GetDisplayText(points->GetRowInfo(r).RecordIndex, typeItem) == "地形点") rows.push_back(r);
    return rows;
}

// ---- the boreholes and the test hole -----------------------------------------------------------

// The boreholes as stored, and what the typed ones must be: the headers,
// the strata in depth order each with its thickness, the packer test.
inline std::string StoredBoreholes(const String& Database)
{
    return apptest::Shell(Database, "SELECT ZKNumber, Altitude, Depth, Structure, Groundwater FROM Histogram ORDER BY ZKNumber;"
                                    "SELECT ZKNumber, FCdepth, FCName, DepthSpace FROM dbBedInfo ORDER BY ZKNumber, FCdepth;"
                                    "SELECT * FROM dbHydrology");
}
inline const std::string RoadBoreholesStored = "ZK1|12.5|8.0|110 8|3.5\nZK2|20.0|6.5|110 6.5|干孔\n"
                                               "ZK1|3.0|粘土|3.0\nZK1|8.0|砂岩|5.0\nZK2|2.5|粉土|2.5\nZK2|6.5|砂岩|4.0\n"
                                               "ZK1|4.0|6.0|0.05|压水试验\n";

// The two crossings made the boreholes' positions: each remark names its
// borehole and the point takes the collar's elevation.
inline std::string StoredBoreholePositions(const String& Database)
{
    return apptest::Shell(Database, "SELECT Memo, H FROM GetPoint WHERE PointType = '钻孔位置' ORDER BY Dist");
}
inline const std::string RoadPositionsStored = "ZK1|12.5\nZK2|20.0\n";

// The test hole as stored: a super-heavy hole (the window's default), the
// 2 m rod kept and the depth stepping by 0.3 m; once corrected, at a 2 m
// rod every blow count of the super-heavy table's row is corrected by
// 0.90: 12, 8 and 10 become 10.8, 7.2 and 9.
inline std::string StoredTestHole(const String& Database, bool Corrected)
{
    return apptest::Shell(Database, String("SELECT DTNumber, Depth, TestType, FcInfo FROM Dongtan;") +
                                        (Corrected ? "SELECT L, Depth, N, A, caclN" : "SELECT L, Depth, N") +
                                        " FROM dbDongtanData ORDER BY Depth");
}
inline const std::string RoadTestHoleStored = "DT1|0.9|超重型重力触探（N120）|0.3 0.9\n2.0|0.3|12\n2.0|0.6|8\n2.0|0.9|10\n";
inline const std::string RoadTestHoleCorrected =
    "DT1|0.9|超重型重力触探（N120）|0.3 0.9\n2.0|0.3|12|0.9|10.8\n2.0|0.6|8|0.9|7.2\n2.0|0.9|10|0.9|9.0\n";

// The statistics window for the test hole: layer 1 the 0.3 m reading
// alone; layer 2 7.2 and 9: mean 8.1, deviation 1.8 / √2 = 1.273,
// D = 1.273 / 8.1 = 0.157, R = 1 − (1.704 / √2 + 4.678 / 4) × 0.1571 = 0.627.
inline const std::vector<String> RoadStatistics = {"1|0.00|0.30|12.00|10.80|12.00|10.80||10.80|0.000|0.000|1.000",
                                                   "2|0.30|0.90|8.00|7.20|10.00|9.00||8.10|1.273|0.157|0.627"};

// ---- the section drawing -----------------------------------------------------------------------

// The section drawing saved as DXF File, as ezdxf reads it: the entities
// per layer, the vertices of the terrain line, whether a title names the
// hill's section, and ezdxf's audit.
inline std::vector<std::string> SectionDrawingRead(const testsupport::TempDir& Dir, const std::string& File)
{
    const std::string script = R"(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
n = collections.Counter(e.dxf.layer for e in doc.modelspace())
for layer in sorted(n): print("layer", layer, n[layer])
for e in doc.modelspace().query("LWPOLYLINE POLYLINE[layer=='剖面']"):
    if e.dxf.layer == "剖面": print("terrain", len(e) if e.dxftype() == "LWPOLYLINE" else len(list(e.vertices)))
print("titled", any(e.dxf.text.startswith("山丘") for e in doc.modelspace().query("TEXT")))
print("errors", len(doc.audit().errors))
)";
    return dxftest::RunPython(Dir, script, File);
}
// What ezdxf must read of a section drawing holding Drawing's entities
// with a terrain line through Points points.
inline std::vector<std::string> SectionDrawingWanted(const TCadDrawing& Drawing, size_t Points)
{
    std::map<String, int> byLayer;
    for (const auto& e : Drawing.ModelSpace()) ++byLayer[e->Layer];
    std::vector<std::string> wanted;
    for (const auto& [layer, count] : byLayer) wanted.push_back("layer " + layer + " " + IntToStr(count));
    wanted.push_back("terrain " + IntToStr(int(Points)));
    wanted.push_back("titled True");
    wanted.push_back("errors 0");
    return wanted;
}

// The texts on layer 钻孔 of the drawing File as ezdxf reads them, sorted
// (each borehole's number, collar elevation and depth, its strata's
// bottoms), then ezdxf's audit: "errors N".
inline std::vector<std::string> BoreholeColumnTexts(const testsupport::TempDir& Dir, const std::string& File)
{
    const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for t in sorted(e.dxf.text for e in doc.modelspace().query('TEXT[layer=="钻孔"]')): print(t)
print("errors", len(doc.audit().errors))
)";
    return dxftest::RunPython(Dir, script, File);
}
inline const std::vector<std::string> RoadBoreholeColumns = {"12.50m", "2.50", "20.00m", "3.00", "6.50", "6.50m",
                                                             "8.00",   "8.00m", "ZK1",   "ZK2", "errors 0"};

// ---- the workbooks -----------------------------------------------------------------------------

// The cells of Range in the workbook titled Title saved into Folder, row
// by row as openpyxl reads them: numbers in
// their shortest form, empty cells empty, joined by '|'.
inline std::vector<std::string> WorkbookRows(const testsupport::TempDir& Dir, const String& Folder, const String& Title,
                                             const String& Range)
{
    const std::string script = R"(
import sys, glob, openpyxl
for f in sorted(glob.glob(sys.argv[1] + '/*.xlsx')):
    ws = openpyxl.load_workbook(f).active
    if str(ws['A1'].value) != sys.argv[2]: continue
    for row in ws[sys.argv[3]]:
        print('|'.join('' if c.value is None else (f'{c.value:g}' if isinstance(c.value, float) else str(c.value)) for c in row))
)";
    return dxftest::RunPython(Dir, script, Folder + "' '" + Title + "' '" + Range);
}

// The test hole's workbook: rod length, depths, N, A, corrected N and the
// layers' formulas (rows 4 to 4 and 5 to 6), C to I, then K and L.
inline void ExpectTestHoleWorkbook(const testsupport::TempDir& Dir, const String& Folder)
{
    const String book = "DT1超重型重力触探（N120）试验成果表";
    EXPECT_EQ(WorkbookRows(Dir, Folder, book, "C4:I6"),
              (std::vector<std::string>{"2|0.2|0.3|12|0.9|10.8|=ROUND(AVERAGE(H4:H4),2)",
                                        "|0.5|0.6|8|0.9|7.2|=ROUND(AVERAGE(H5:H6),2)", "|0.8|0.9|10|0.9|9|"}));
    EXPECT_EQ(WorkbookRows(Dir, Folder, book, "K4:L6"),
              (std::vector<std::string>{"=ROUND(STDEV(H4:H4),3)|=ROUND(K4/I4,3)", "=ROUND(STDEV(H5:H6),3)|=ROUND(K5/I5,3)",
                                        "|"}));
}

// The hydrological tests' workbook: the packer test's interval as depths
// and elevations 12.5 − 4 and 12.5 − 6 below the title.
inline void ExpectHydrologyWorkbook(const testsupport::TempDir& Dir, const String& Folder)
{
    EXPECT_EQ(WorkbookRows(Dir, Folder, "压水试验成果汇总表", "A1:H2"),
              (std::vector<std::string>{"压水试验成果汇总表|||||||", "ZK1|12.5|4|6|8.5|6.5|0.05|压水试验"}));
}

}  // namespace cadtest

#pragma once
// The road's boreholes as the person types them, and what the road's tests
// read back: the rows of the main window's point grid that hold the
// captured crossings, and the borehole columns of a section drawing saved
// as DXF.

#include <string>
#include <utility>
#include <vector>

#include "app/UnitMain.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableView.h"

namespace cadtest {

// A borehole as typed: its header rows, in the order of the header grid's
// rows named alongside, and its strata (bottom, name).
struct TypedBorehole {
    String Number, Altitude, Structure, Depth, Water;
    std::vector<std::pair<String, String>> Strata;

    std::vector<std::pair<const char*, String>> HeaderRows() const
    {
        return {{"gridZKNumber", Number}, {"gridAltitude", Altitude}, {"gridStructure", Structure},
                {"gridDepth", Depth}, {"gridGroundwater", Water}};
    }
};

// Two boreholes whose columns the section drawing shows: one with ground
// water, one dry.
inline const TypedBorehole RoadBoreholes[] = {
    {"ZK1", "12.5", "110 8", "8", "3.5", {{"3", "粘土"}, {"8", "砂岩"}}},
    {"ZK2", "20", "110 6.5", "6.5", "干孔", {{"2.5", "粉土"}, {"6.5", "砂岩"}}},
};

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

}  // namespace cadtest

/*
 * Fills the sheet cell by cell through its Cells object, with one Item call for each value.
 */
#include "boreholes/HydrologySheet.h"

#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"

void FillHydrologySheet(const Variant& Sheet, const std::vector<THydrologySheetRow>& Rows)
{
    const Variant cells = Sheet.Get("Cells");
    auto cell = [&](int r, int c) { return cells.Call("Item", {r, c}); };
    cell(1, 1).Put("Value", "压水试验成果汇总表");
    int r = 2;
    for (const THydrologySheetRow& t : Rows) {
        cell(r, 1).Put("Value", t.ZKNumber);
        cell(r, 2).Put("Value", FloatToStr(t.Altitude));
        cell(r, 3).Put("Value2", t.BeginDepth);
        cell(r, 4).Put("Value2", t.FinishDepth);
        // Elevation is altitude minus depth: a collar at 100 with a test from 5 to 10 gives 95
        // here and 90 in the next column.
        cell(r, 5).Put("Value2", t.Altitude - t.BeginDepth);
        cell(r, 6).Put("Value2", t.Altitude - t.FinishDepth);
        cell(r, 7).Put("Value", t.K);
        cell(r, 8).Put("Value", t.Kinds);
        ++r;
    }
}

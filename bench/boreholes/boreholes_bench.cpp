// The penetration-test result workbook for 10,000 readings in 200 layers,
// filled through the spreadsheet stand-in's members and saved, against the
// same cells, merges, formulas and borders written with libxlsxwriter
// directly, in the same run.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "bench/support/RatioReporter.h"
#include "boreholes/DptScript.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Variant.h"

namespace {

// Times one result workbook made from the same generated readings: through automation and saved,
// through automation unsaved, and by direct libxlsxwriter calls. Data() builds the hole, readings
// and layer bottoms once, and the benchmarks only read them. FillDptWorkbook fills the sheet in
// the first two, while the direct writer lays out its own rows, merges and formulas, so a change
// of layout on one side has to be matched on the other. PrintRatios divides the saved automation
// time by the direct time.
constexpr int Readings = 10000, Layers = 200;

struct TData {
    TDptHole Hole;
    std::vector<TDptRow> Rows;
    std::vector<String> Bottoms;
    TData()
    {
        Hole.DTNumber = "DT1";
        Hole.TestType = "重型重力触探（N63.5）";
        // Integer division gives ten readings in a row the same L: 1.2 for i = 0 to 9, 2.2 for i =
        // 10 to 19. Depths rise by 0.1, and the direct writer relies on that order.
        for (int i = 0; i < Readings; ++i) {
            double depth = 0.1 * (i + 1);
            Rows.push_back({1.2 + (i / 10) * 1.0, depth, 5 + i % 20, 0.9, 0.9 * (5 + i % 20)});
        }
        // A layer spans 50 readings, so the first bottom is 5.001. The extra 0.001 keeps the
        // reading at depth 5 in its layer whatever the binary rounding of 0.1 * 50.
        for (int k = 1; k <= Layers; ++k) Bottoms.push_back(std::to_string(0.1 * k * (Readings / Layers) + 0.001));
    }
};

const TData& Data()
{
    static const TData data;
    return data;
}

// The process id keeps runs going at the same time from sharing files.
const std::string Out = "/tmp/lorvane-bench-" + std::to_string(getpid());

void BM_ThroughTheMembers(benchmark::State& State)
{
    RegisterExcelApplication();
    for (auto _ : State) {
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add");
        FillDptWorkbook(book.Get("ActiveSheet"), Data().Hole, Data().Rows, Data().Bottoms);
        book.Call("SaveAs", {String(Out + "-members.xlsx")});
    }
    UnregisterExcelApplication();
    std::remove((Out + "-members.xlsx").c_str());
}
BENCHMARK(BM_ThroughTheMembers)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same without saving: what the members cost on their own.
void BM_MembersWithoutSaving(benchmark::State& State)
{
    RegisterExcelApplication();
    for (auto _ : State) {
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add");
        FillDptWorkbook(book.Get("ActiveSheet"), Data().Hole, Data().Rows, Data().Bottoms);
    }
    UnregisterExcelApplication();
}
BENCHMARK(BM_MembersWithoutSaving)->Unit(benchmark::kMillisecond);

void BM_LibxlsxwriterDirectly(benchmark::State& State)
{
    const TData& d = Data();
    for (auto _ : State) {
        const std::string file = Out + "-direct.xlsx";
        lxw_workbook* book = workbook_new(file.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        lxw_format* border = workbook_add_format(book);
        format_set_border(border, LXW_BORDER_THIN);
        worksheet_write_string(sheet, 0, 0, (d.Hole.DTNumber + d.Hole.TestType + "试验成果表").c_str(), nullptr);
        const int n = static_cast<int>(d.Rows.size());
        // r is the zero-based row where the current run of equal L starts, so Rows[r - 3] is its
        // first reading. At i = 10, q is 13 and L changes: rows 3 to 12 are merged, 1.2 goes into
        // row 3, and r becomes 13.
        int r = 3;
        for (int i = 0; i < n; ++i) {
            const TDptRow& x = d.Rows[i];
            lxw_row_t q = 3 + i;
            if (x.L != d.Rows[r - 3].L) {
                // libxlsxwriter refuses to merge a single cell, hence the test. A merge writes its
                // own first cell, so the number has to come after it.
                if (q - 1 > static_cast<lxw_row_t>(r)) worksheet_merge_range(sheet, r, 2, q - 1, 2, "", border);
                worksheet_write_number(sheet, r, 2, d.Rows[r - 3].L, border);
                r = q;
            }
            worksheet_write_number(sheet, q, 3, x.Depth - 0.1, border);
            worksheet_write_number(sheet, q, 4, x.Depth, border);
            worksheet_write_number(sheet, q, 5, x.N, border);
            worksheet_write_number(sheet, q, 6, x.A, border);
            worksheet_write_number(sheet, q, 7, x.caclN, border);
        }
        // A run is closed only when the next begins, so the last one is closed here, ending at row
        // 2 + n.
        if (2 + n > r) worksheet_merge_range(sheet, r, 2, 2 + n, 2, "", border);
        worksheet_write_number(sheet, r, 2, d.Rows[r - 3].L, border);
        lxw_row_t note = 3 + n + 2;
        worksheet_merge_range(sheet, note, 0, note, 11, "", nullptr);
        worksheet_write_string(sheet, note, 0, "备注：按GB50021-2001杆长计算较正系数，带*为异常值，未参加统计。", nullptr);
        worksheet_write_string(sheet, note + 2, 4, "记录：", nullptr);
        worksheet_write_string(sheet, note + 2, 7, "审核：", nullptr);
        int top = 4;
        for (const String& b : d.Bottoms) {
            double bottom = std::stod(b);
            // Rows count from one here, as in the formulas, and the first reading is in row 4.
            // Counting on from 3 gives the row of the deepest reading within bottom, since depths
            // ascend: the first layer gets H4:H53 and the next starts at 54.
            int last = 3;
            for (const TDptRow& x : d.Rows)
                if (x.Depth <= bottom) ++last;
            // A layer without readings gets no cells, and top stays where it is for the next one.
            if (last < top) continue;
            for (int c : {1, 8, 9, 10, 11})
                if (last > top) worksheet_merge_range(sheet, top - 1, c, last - 1, c, "", border);
            const std::string h = "H" + std::to_string(top) + ":H" + std::to_string(last);
            worksheet_write_formula(sheet, top - 1, 8, ("=ROUND(AVERAGE(" + h + "),2)").c_str(), border);
            worksheet_write_formula(sheet, top - 1, 9,
                                    ("=ROUND(MIN(" + h + "),2)\n&\" ～ \"&\nROUND(MAX(" + h + "),2)").c_str(), border);
            worksheet_write_formula(sheet, top - 1, 10, ("=ROUND(STDEV(" + h + "),3)").c_str(), border);
            worksheet_write_formula(sheet, top - 1, 11,
                                    ("=ROUND(K" + std::to_string(top) + "/I" + std::to_string(top) + ",3)").c_str(), border);
            top = last + 1;
        }
        // Writes the file and frees the workbook with its sheet and format, so each iteration has
        // to make them anew.
        workbook_close(book);
    }
    std::remove((Out + "-direct.xlsx").c_str());
}
BENCHMARK(BM_LibxlsxwriterDirectly)->Unit(benchmark::kMillisecond)->Iterations(8);

// A benchmark's time by the start of its name (fixed iterations add a suffix).
double TimeOf(const benchsupport::TTimes& Times, const std::string& Name)
{
    for (const auto& [name, t] : Times)
        if (name.rfind(Name, 0) == 0) return t;
    return 0;
}

void PrintRatios(benchsupport::TTimes& Times)
{
    double base = TimeOf(Times, "BM_LibxlsxwriterDirectly");
    if (base <= 0) return;
    std::cout << "workbook through the members: " << TimeOf(Times, "BM_ThroughTheMembers/") / base
              << " x libxlsxwriter directly\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // CPU time: the machine is shared, and both sides do their work on one thread.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}

// What a checked handle costs. Every graphics call turns its handles back
// into objects, so the lookup is on every call a painter makes:
//  - Lookup/table: the handle table's check (slot, generation, kind), over
//    4,096 live objects reached in a scattered order;
//  - Lookup/addresses: the same reads through a hash set of object
//    addresses, the usual way of checking that a pointer handle lives
//    (which cannot tell a freed object from a new one at its address);
//  - SmallCalls: a painter's stream of small calls (select a pen and a
//    brush, draw a 3x3 rectangle, read the object type) on a memory DC,
//    where the lookups weigh the most against the drawing.
// The ratio printed is table time / address-set time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "platform/win/Gdi.h"
#include "platform/win/HandleTable.h"

namespace {

constexpr int Objects = 4096;
constexpr int Reads = 1 << 16;

struct Thing {
    int value = 0;
};

// Indexes in a scattered order, the same for both lookups.
const std::vector<int>& Order()
{
    static const std::vector<int> order = [] {
        std::vector<int> v(Reads);
        std::mt19937 random(7);
        for (int& i : v) i = static_cast<int>(random() % Objects);
        return v;
    }();
    return order;
}

void LookupTable(benchmark::State& state)
{
    std::vector<Thing> things(Objects);
    handles::Table<Thing> table(handles::Tag::GdiObject);
    std::vector<uintptr_t> handle;
    for (Thing& t : things) handle.push_back(table.Add(&t));
    const auto& order = Order();
    for (auto _ : state) {
        long sum = 0;
        for (int i : order)
            if (Thing* t = table.Find(handle[i])) sum += t->value;
        benchmark::DoNotOptimize(sum);
    }
}

void LookupAddresses(benchmark::State& state)
{
    std::vector<Thing> things(Objects);
    std::unordered_set<Thing*> live;
    std::vector<uintptr_t> handle;
    for (Thing& t : things) {
        live.insert(&t);
        handle.push_back(reinterpret_cast<uintptr_t>(&t));
    }
    const auto& order = Order();
    for (auto _ : state) {
        long sum = 0;
        for (int i : order) {
            auto* t = reinterpret_cast<Thing*>(handle[i]);
            if (live.count(t)) sum += t->value;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void SmallCalls(benchmark::State& state)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // As many live objects as a busy window keeps.
    std::vector<HGDIOBJ> pens, brushes;
    for (int i = 0; i < 256; ++i) {
        pens.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
        brushes.push_back(CreateSolidBrush(RGB(0, i, 0)));
    }
    const HGDIOBJ oldPen = GetCurrentObject(dc, OBJ_PEN), oldBrush = GetCurrentObject(dc, OBJ_BRUSH);
    for (auto _ : state) {
        DWORD types = 0;
        for (int i = 0; i < 1000; ++i) {
            const size_t k = (i * 37) % pens.size();
            SelectObject(dc, pens[k]);
            SelectObject(dc, brushes[k]);
            Rectangle(dc, i % 13, i % 11, i % 13 + 3, i % 11 + 3);
            types += GetObjectType(brushes[(k + 1) % brushes.size()]);
        }
        benchmark::DoNotOptimize(types);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ h : pens) DeleteObject(h);
    for (HGDIOBJ h : brushes) DeleteObject(h);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The time of the first run whose name starts with `name` (0 when none ran);
// the names carry the run's settings after a '/'.
double TimeOf(const benchsupport::TTimes& times, const std::string& name)
{
    for (const auto& [run, ns] : times)
        if (run == name || run.rfind(name + "/", 0) == 0) return ns;
    return 0;
}

void PrintRatios(benchsupport::TTimes& times)
{
    const double table = TimeOf(times, "LookupTable"), addresses = TimeOf(times, "LookupAddresses"),
                 calls = TimeOf(times, "SmallCalls");
    if (table > 0 && addresses > 0) {
        std::printf("\nper lookup: table %.2f ns, address set %.2f ns\n", table / Reads, addresses / Reads);
        std::printf("ratio (table time / address-set time): %.2f\n", table / addresses);
    }
    if (calls > 0) std::printf("small calls: %.1f ns per select-select-draw-read round\n", calls / 1000);
}

}  // namespace

BENCHMARK(LookupTable)->Unit(benchmark::kNanosecond)->MinTime(1.0);
BENCHMARK(LookupAddresses)->Unit(benchmark::kNanosecond)->MinTime(1.0);
BENCHMARK(SmallCalls)->Unit(benchmark::kNanosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}

// The cost of reaching a member by name against calling it directly, the
// price every call to the drawing program and the database engine pays.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <iostream>
#include <map>

#include "platform/ole/Dispatch.h"

namespace {

class TPoint3 : public TAutoClass<TPoint3> {
public:
    static void DefineMembers(TDispatchMembers<TPoint3> M)
    {
        M.Property("Elevation", [](TPoint3& P) { return P.Z; },
                   [](TPoint3& P, const Variant& V) { P.Z = V.AsDouble(); });
        M.Method("Offset", [](TPoint3& P, TDispatchArgs& A) { P.Z += A[0].AsDouble(); return P.Z; });
        M.Method("Measure", [](TPoint3& P, TDispatchArgs& A) { A[0] = P.Z; });
        for (const char* name : {"Handle", "Layer", "Linetype", "Color", "Visible", "ObjectName",
                                 "StartPoint", "EndPoint", "Length", "Delete"})
            M.Method(name, [](TPoint3&) {});
    }
    double Z = 0;
};

// A derived automation class: its table holds the base's members and its own.
class TSurveyPoint : public TAutoClass<TSurveyPoint, TPoint3> {
public:
    static void DefineMembers(TDispatchMembers<TSurveyPoint> M)
    {
        TPoint3::DefineMembers(M.As<TPoint3>());
        M.Property("Station", [](TSurveyPoint& P) { return P.Station; });
        M.Property("Benchmark", [](TSurveyPoint& P) { return P.Z > 0; });
    }
    String Station = "K1";
};

std::shared_ptr<TPoint3> Target = std::make_shared<TPoint3>();
std::shared_ptr<TSurveyPoint> DerivedTarget = std::make_shared<TSurveyPoint>();

void BM_DirectCall(benchmark::State& State)
{
    TPoint3* p = Target.get();
    for (auto _ : State) {
        p->Z += 1.0;
        benchmark::DoNotOptimize(Variant(p->Z));
    }
}
BENCHMARK(BM_DirectCall);

void BM_CallByName(benchmark::State& State)
{
    Variant p = Variant(Target);
    for (auto _ : State) benchmark::DoNotOptimize(p.Call("offset", {1.0}));
}
BENCHMARK(BM_CallByName);

void BM_PropertyGetByName(benchmark::State& State)
{
    Variant p = Variant(Target);
    for (auto _ : State) benchmark::DoNotOptimize(p.Get("ELEVATION"));
}
BENCHMARK(BM_PropertyGetByName);

// Spelled as listed, as the program's own calls are.
void BM_DerivedPropertyGetByName(benchmark::State& State)
{
    Variant p = Variant(DerivedTarget);
    for (auto _ : State) benchmark::DoNotOptimize(p.Get("Elevation"));
}
BENCHMARK(BM_DerivedPropertyGetByName);

void BM_CallByNameFillingAReference(benchmark::State& State)
{
    Variant p = Variant(Target);
    Variant out;
    for (auto _ : State) benchmark::DoNotOptimize(p.Call("Measure", {VarByRef(out)}));
}
BENCHMARK(BM_CallByNameFillingAReference);

void BM_ArrayOfThreeDoubles(benchmark::State& State)
{
    for (auto _ : State) benchmark::DoNotOptimize(VarArrayOf({1.0, 2.0, 3.0}, varDouble));
}
BENCHMARK(BM_ArrayOfThreeDoubles);

// Prints each benchmark's time as a multiple of the direct call measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    double base = Times["BM_DirectCall"];
    if (base <= 0) return;
    for (const auto& [name, t] : Times) std::cout << name << ": " << t / base << " x direct call\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}

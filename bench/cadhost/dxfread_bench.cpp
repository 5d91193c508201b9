// Opening topographic maps of about 10 and 100 MB (contour polylines of 250
// vertices, each with a text) and a survey map of short entities (a marker
// line and a number a point), written once by the stand-in. LoadDxf against
// the floors of the same run: the bytes of the file read from the page
// cache as `cat` reads them, and python3-ezdxf reading the file where it is
// installed (timed inside the interpreter, without its start and the
// package's import), on both maps. The reader that went through dxflib
// runs on the smaller map, so that what it cost shows too. After the runs:
// each ratio, the growth from the small map to the large one, and the
// load's peak memory against the file's size for the large map and the
// survey map. Saving the large map is timed against reading it and
// against writing its bytes, and a map with a stray line far from the
// rest against the same map without it.
//
// A large map is read, and saved, on as many threads as the program has
// processors (at most four): every load runs pinned to one processor and
// again to two (as many as CI has), and prints the processor time of all
// its threads beside the time it took; the save, and its peak memory, take
// every processor given. Run it on two processors, e.g. `taskset -c 4,5`;
// everything else runs on the first of them.

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <map>
#include <vector>

#include "bench/support/BoxScan.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/TopographicMap.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/cadhost/CadIntersect.h"
#include "platform/rtl/WriteAside.h"
#include "tests/support/dxflib/DxflibRead.h"

namespace {

// Contours of the two maps: about 10 and 100 MB. kSurvey stands for a map
// of as many bytes made of short entities instead (survey points: a
// marker line and a number each), where what each entity costs shows
// rather than what each vertex costs.
constexpr int kSmall = 1100, kLarge = 11000, kSurvey = 1;
constexpr int kSurveyPoints = 250000;

void WriteSurveyMap(const std::string& Path)
{
    TCadDrawing d;
    d.AddLayer("测点");
    for (int i = 0; i < kSurveyPoints; ++i) {
        // Points along survey lines 10 apart, in the order they were taken.
        const double x = 5000 + 2.5 * (i % 2000), y = 5000 + 10.0 * (i / 2000);
        auto l = std::make_unique<TCadLine>();
        l->Layer = "测点";
        l->Start = {x - 0.5, y, 100 + 0.001 * i};
        l->End = {x + 0.5, y, 100 + 0.001 * i};
        d.Add(std::move(l));
        auto t = std::make_unique<TCadText>();
        t->Layer = "测点";
        t->Text = std::to_string(i + 1);
        t->InsertionPoint = {x, y + 0.5, 0};
        t->Height = 0.8;
        d.Add(std::move(t));
    }
    SaveDxf(d, Path);
}

const std::string& MapFile(int Contours)
{
    static std::string small, large, survey;
    std::string& file = Contours == kSmall ? small : Contours == kLarge ? large : survey;
    if (file.empty()) {
        file = "/tmp/lorvane-map-" + std::to_string(Contours) + "-" + std::to_string(getpid()) + ".dxf";
        if (Contours == kSurvey)
            WriteSurveyMap(file);
        else
            benchsupport::WriteTopographicMap(Contours, file);
    }
    return file;
}

double FileMegabytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary | std::ios::ate);
    return static_cast<double>(in.tellg()) / 1e6;
}

// The processors this program was given when it started.
cpu_set_t& GivenCpus()
{
    static cpu_set_t given = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return given;
}

// How many processors this program was given.
int GivenCount() { return CPU_COUNT(&GivenCpus()); }

// Pins this thread, and the threads it starts, to the first Count
// processors given; false when fewer were given.
bool PinTo(int Count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && n < Count; ++cpu)
        if (CPU_ISSET(cpu, &GivenCpus())) {
            CPU_SET(cpu, &set);
            ++n;
        }
    return n == Count && ::sched_setaffinity(0, sizeof set, &set) == 0;
}

// The processor time of every thread of this process so far, in ms.
double ProcessCpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// The name of a load's run, less its iterations.
std::string LoadRunName(int64_t Contours, int64_t Cores, int64_t Flushed)
{
    return "BM_LoadDxf/" + std::to_string(Contours) + "/" + std::to_string(Cores) + "/" + std::to_string(Flushed);
}

// Per run name: the processor time of each load, in ms.
std::map<std::string, std::vector<double>>& LoadCpuMs()
{
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// A file mapped read-only, as long as this lives.
struct TMapped {
    explicit TMapped(const std::string& File)
    {
        const int fd = ::open(File.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        Size = static_cast<size_t>(st.st_size);
        Bytes = static_cast<const char*>(::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~TMapped() { ::munmap(const_cast<char*>(Bytes), Size); }
    TMapped(const TMapped&) = delete;
    TMapped& operator=(const TMapped&) = delete;

    const char* Bytes;
    size_t Size;
};

// The file's bytes out of the processor's caches (they stay in the page
// cache): a load then finds them where a map opened for the first time
// in a while has them.
void FlushFromCaches(const std::string& File)
{
    const TMapped map(File);
    for (size_t i = 0; i < map.Size; i += 64) _mm_clflush(map.Bytes + i);
    _mm_mfence();
}

// The map opened into a drawing on State.range(1) processors, its bytes
// flushed from the caches before each load when State.range(2) is 1 or 2;
// freeing the drawing opened before is no part of opening one. With 2 the
// memory it held is given back to the system too, as a first open finds
// it: the allocator keeps a small map's freed memory for the next load
// and returns a large map's, whose next load then pays for fresh pages.
void BM_LoadDxf(benchmark::State& State)
{
    const std::string& file = MapFile(static_cast<int>(State.range(0)));
    const int cores = static_cast<int>(State.range(1));
    const bool flushed = State.range(2) != 0, givenBack = State.range(2) == 2;
    if (!PinTo(cores)) {
        State.SkipWithError("give this program two processors (taskset -c A,B) to time the load on two");
        return;
    }
    std::unique_ptr<TCadDrawing> drawing;
    std::vector<double>& cpu = LoadCpuMs()[LoadRunName(State.range(0), cores, State.range(2))];
    for (auto _ : State) {
        State.PauseTiming();
        drawing.reset();
        if (givenBack) malloc_trim(0);
        if (flushed) FlushFromCaches(file);
        const double before = ProcessCpuMs();
        State.ResumeTiming();
        drawing = LoadDxf(file);
        State.PauseTiming();
        cpu.push_back(ProcessCpuMs() - before);
        State.ResumeTiming();
    }
    PinTo(1);
    State.counters["entities"] = static_cast<double>(drawing->Count());
    State.counters["MB"] = FileMegabytes(file);
}

// The bytes read as `cat` reads them: blocks of State.range(1) bytes into
// one buffer, from the page cache (cat itself reads 128 KiB at a time).
void BM_Cat(benchmark::State& State)
{
    const std::string& file = MapFile(static_cast<int>(State.range(0)));
    std::vector<char> buffer(static_cast<size_t>(State.range(1)));
    size_t total = 0;
    for (auto _ : State) {
        total = 0;
        const int fd = ::open(file.c_str(), O_RDONLY);
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    State.counters["MB"] = static_cast<double>(total) / 1e6;
}

// The whole file read into one buffer of its size, made once: the bytes
// where a reader that reads before it parses would have them.
void BM_ReadWhole(benchmark::State& State)
{
    const std::string& file = MapFile(static_cast<int>(State.range(0)));
    std::vector<char> buffer(static_cast<size_t>(FileMegabytes(file) * 1e6) + 1);
    size_t total = 0;
    for (auto _ : State) {
        total = 0;
        const int fd = ::open(file.c_str(), O_RDONLY);
        for (ssize_t n; (n = ::read(fd, buffer.data() + total, buffer.size() - total)) > 0;)
            total += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    State.counters["MB"] = static_cast<double>(total) / 1e6;
}

// A parsing floor: the file mapped, split into its group-code and value
// lines, each code read as a number; nothing checked or made. The line
// ends are found as a competent splitter finds them, 64 bytes at a time
// (a memchr call a line costs several times more than the splitting).
void BM_SplitGroups(benchmark::State& State)
{
    const std::string& file = MapFile(static_cast<int>(State.range(0)));
    size_t groups = 0;
    for (auto _ : State) {
        const TMapped map(file);
        const char* const begin = map.Bytes;
        const char* const end = begin + map.Size;
        groups = 0;
        long codes = 0;
        const char* line = begin;   // the line that starts next
        bool isCode = true;         // and whether it is a group's code
        const auto ended = [&](const char* Nl) {
            if (isCode) {
                // The code's digits read in place: a library call a line
                // would cost more than the rest of the line's work.
                int code = 0;
                const char* c = line;
                while (c < Nl && *c == ' ') ++c;
                for (; c < Nl && static_cast<unsigned char>(*c - '0') < 10; ++c) code = code * 10 + (*c - '0');
                codes += code;
            } else {
                ++groups;
            }
            isCode = !isCode;
            line = Nl + 1;
        };
        const char* block = begin;
        for (; end - block >= 64; block += 64) {
            uint64_t mask = 0;
            for (int i = 0; i < 4; ++i) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
                mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))) << (16 * i);
            }
            for (; mask; mask &= mask - 1) ended(block + std::countr_zero(mask));
        }
        for (const char* nl; (nl = static_cast<const char*>(std::memchr(block, '\n', static_cast<size_t>(end - block))));
             block = nl + 1)
            ended(nl);
        benchmark::DoNotOptimize(codes);
    }
    State.counters["groups"] = static_cast<double>(groups);
}

bool HasEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

// ezdxf's own reading of the file, timed inside the interpreter: its start
// and the import of the package are no part of it.
void BM_Ezdxf(benchmark::State& State)
{
    if (!HasEzdxf()) {
        State.SkipWithError("python3-ezdxf is not installed");
        return;
    }
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time, ezdxf\n"
        "t = time.perf_counter(); ezdxf.readfile(sys.argv[1]); print((time.perf_counter() - t) * 1000)' " +
        MapFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        FILE* p = ::popen(command.c_str(), "r");
        double ms = 0;
        if (!p || std::fscanf(p, "%lf", &ms) != 1) ms = 0;
        if (p && ::pclose(p) != 0) ms = 0;
        if (ms <= 0) {
            State.SkipWithError("ezdxf did not read the map");
            break;
        }
        State.SetIterationTime(ms / 1000);
    }
}

void BM_ThroughDxflib(benchmark::State& State)
{
    const std::string& file = MapFile(static_cast<int>(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(LoadDxfWithDxflib(file)->Count());
}

// Both maps are read for as many bytes in all: the small one ten times as
// often, so that its time is as steady as the large one's.
BENCHMARK(BM_LoadDxf)->Args({kSmall, 1, 0})->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LoadDxf)->Args({kLarge, 1, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDxf)->Args({kLarge, 2, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDxf)->Args({kSurvey, 1, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDxf)->Args({kSurvey, 2, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
// The growth again with the file's bytes out of the processor's caches
// before each load, so that the small map is not helped by staying there.
BENCHMARK(BM_LoadDxf)->Args({kSmall, 1, 1})->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LoadDxf)->Args({kLarge, 1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
// And with the memory of the load before given back, so that neither map
// reuses pages the other would have to be given.
BENCHMARK(BM_LoadDxf)->Args({kSmall, 1, 2})->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LoadDxf)->Args({kLarge, 1, 2})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cat)
    ->ArgsProduct({{kSmall, kLarge, kSurvey}, {1 << 16, 1 << 17, 1 << 20, 1 << 24}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWhole)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitGroups)->Arg(kSmall)->Arg(kLarge)->Arg(kSurvey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ezdxf)->Arg(kSmall)->Arg(kLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThroughDxflib)->Arg(kSmall)->Unit(benchmark::kMillisecond)->Iterations(1);

// A short section line across the 18 MB map's outer contours: the first capture right
// after opening (the map read again before each, untimed) against one on a
// drawing captured from before.
const TCadPolyline& SectionLine()
{
    static TCadPolyline line = [] {
        TCadPolyline p;
        p.Vertices = {{6990, 5000, 0}, {7020, 5002, 0}};
        return p;
    }();
    return line;
}

const std::vector<TCadPoint>& SectionPoints()
{
    static const std::vector<TCadPoint> points = [] {
        std::vector<TCadPoint> p;
        for (const TCadVertex& v : SectionLine().Vertices) p.push_back({v.x, v.y, 0});
        return p;
    }();
    return points;
}

size_t Capture(TCadDrawing& Map) { return benchsupport::IndexedCapture(Map, SectionPoints()); }

void BM_FirstCapture(benchmark::State& State)
{
    size_t crossings = 0;
    std::unique_ptr<TCadDrawing> map;
    for (auto _ : State) {
        State.PauseTiming();
        map.reset();   // freeing the last one is no part of the capture
        map = LoadDxf(benchsupport::TopographicMapFile());
        State.ResumeTiming();
        crossings = Capture(*map);
    }
    State.counters["crossings"] = static_cast<double>(crossings);
}

void BM_LaterCapture(benchmark::State& State)
{
    auto map = LoadDxf(benchsupport::TopographicMapFile());
    Capture(*map);
    benchsupport::TimeIndexedCapture(State, *map, SectionPoints());
}

// The same crossings by the box scan (bench/support/BoxScan.h).
void BM_CaptureBoxScan(benchmark::State& State)
{
    auto map = LoadDxf(benchsupport::TopographicMapFile());
    benchsupport::TBoxScan(*map).Time(State, SectionPoints());
}

BENCHMARK(BM_FirstCapture)->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_LaterCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureBoxScan)->Unit(benchmark::kMicrosecond);

// The 10 MB map in survey coordinates (near 500000, 3300000), without and
// with (State.range(0) 1) a stray line at the origin: the stray must not
// cost the load or a capture on the map anything that shows.
std::string gStrayMapFiles[2];   // made by the first run that needs one

const std::string& StrayMapFile(bool Stray)
{
    std::string& file = gStrayMapFiles[Stray ? 1 : 0];
    if (file.empty()) {
        file = "/tmp/lorvane-map-survey-" + std::to_string(Stray) + "-" + std::to_string(getpid()) + ".dxf";
        benchsupport::WriteTopographicMap(kSmall, file, true, Stray);
    }
    return file;
}

void BM_LoadStray(benchmark::State& State)
{
    const std::string& file = StrayMapFile(State.range(0) != 0);
    std::unique_ptr<TCadDrawing> drawing;
    for (auto _ : State) {
        State.PauseTiming();
        drawing.reset();
        State.ResumeTiming();
        drawing = LoadDxf(file);
    }
}

void BM_CaptureStray(benchmark::State& State)
{
    auto map = LoadDxf(StrayMapFile(State.range(0) != 0));
    // Across the outer contours of this map: its 1,100 contours reach 1,109
    // units from the centre, so the section line of the larger map, 2,000
    // units out, would cross none of them and time an empty capture.
    const std::vector<TCadPoint> line = {{500990, 3300000, 0}, {501020, 3300002, 0}};
    benchsupport::IndexedCapture(*map, line);
    benchsupport::TimeIndexedCapture(State, *map, line);
    if (State.counters["crossings"] == 0) State.SkipWithError("the line crosses no contour");
}

BENCHMARK(BM_LoadStray)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// Saving the large map, read once, against its reading (BM_LoadDxf/11000/1/0)
// and against two floors writing the same bytes, kept in memory, beside
// it: with one write() a megabyte to a file opened afresh, and through the
// same file aside (synced, then renamed over the last) that every save
// goes through, so that what the disk takes to keep the bytes shows apart
// from what making them takes.
const TCadDrawing& LargeDrawing()
{
    static const std::unique_ptr<TCadDrawing> d = LoadDxf(MapFile(kLarge));
    return *d;
}

std::string SavedFile() { return "/tmp/lorvane-map-saved-" + std::to_string(getpid()) + ".dxf"; }

const std::string& SavedBytes()
{
    static const std::string bytes = [] {
        const std::string file = SavedFile();
        SaveDxf(LargeDrawing(), file);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        std::remove(file.c_str());
        return all.str();
    }();
    return bytes;
}

// The save on every processor given: it makes the entities' text on as
// many threads.
void BM_SaveDxf(benchmark::State& State)
{
    const TCadDrawing& d = LargeDrawing();
    const std::string file = SavedFile();
    PinTo(GivenCount());
    for (auto _ : State) SaveDxf(d, file);
    PinTo(1);
    std::remove(file.c_str());
    State.counters["MB"] = static_cast<double>(SavedBytes().size()) / 1e6;
}

void BM_WriteBytes(benchmark::State& State)
{
    const std::string& bytes = SavedBytes();
    const std::string file = SavedFile();
    const bool aside = State.range(0) != 0;
    for (auto _ : State) {
        constexpr size_t kMegabyte = 1 << 20;
        if (aside) {
            aside::AsideFile out(file);
            for (size_t at = 0; at < bytes.size(); at += kMegabyte)
                out.write(bytes.data() + at, std::min(kMegabyte, bytes.size() - at));
            out.commit();
            continue;
        }
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t at = 0; at < bytes.size(); at += kMegabyte)
            if (::write(fd, bytes.data() + at, std::min(kMegabyte, bytes.size() - at)) < 0) State.SkipWithError("write failed");
        ::close(fd);
    }
    std::remove(file.c_str());
}

BENCHMARK(BM_SaveDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CaptureStray)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The process's resident memory now and at its peak (the peak reset first), in bytes.
long StatusKb(const char* Field)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(Field, 0) == 0) return std::atol(line.c_str() + std::strlen(Field));
    return 0;
}

// What loading a map takes at its peak above what a fresh process holds,
// measured in a fresh process (this program run with --peak), so that no
// memory freed by earlier runs and kept for reuse hides any of it.
int PeakMain(const char* File)
{
    const long before = StatusKb("VmRSS:");
    auto drawing = LoadDxf(File);
    std::printf("%ld\n", StatusKb("VmHWM:") - before);
    return 0;
}

// What saving the map read from File takes at its peak above the drawing
// read (the peak reset once it is), in a fresh process as PeakMain.
int SavePeakMain(const char* File, const char* Out)
{
    auto drawing = LoadDxf(File);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    SaveDxf(*drawing, Out);
    std::printf("%ld\n", StatusKb("VmHWM:") - before);
    std::remove(Out);
    return 0;
}

// On every processor given, as BM_SaveDxf: the buffers of every thread count.
double SavePeakMegabytes()
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    PinTo(GivenCount());
    FILE* p = ::popen(("'" + self + "' --save-peak '" + MapFile(kLarge) + "' '" + SavedFile() + "'").c_str(), "r");
    PinTo(1);
    if (!p) return 0;
    long kb = 0;
    if (std::fscanf(p, "%ld", &kb) != 1) kb = 0;
    ::pclose(p);
    return static_cast<double>(kb) / 1e3;
}

double LoadPeakMegabytes(const std::string& File, int Cores)
{
    // The fresh process runs on the processors this one runs on then.
    if (!PinTo(Cores)) return 0;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* p = ::popen(("'" + self + "' --peak '" + File + "'").c_str(), "r");
    PinTo(1);
    if (!p) return 0;
    long kb = 0;
    if (std::fscanf(p, "%ld", &kb) != 1) kb = 0;
    ::pclose(p);
    return static_cast<double>(kb) / 1e3;
}

void PrintRatios(benchsupport::TTimes& Times)
{
    const auto at = [&](const char* Name, int Contours) {
        return benchsupport::RunTime(Times, std::string(Name) + "/" + std::to_string(Contours));
    };
    // A load on Cores processors (its bytes flushed from the caches or not):
    // its time, and the processor time of all its threads, in ms.
    const auto loadRun = [&](int Contours, int Cores, int Flushed) {
        const std::string name = LoadRunName(Contours, Cores, Flushed);
        return std::pair(benchsupport::RunTime(Times, name), benchsupport::TRatioReporter::Median(LoadCpuMs()[name]));
    };
    for (int contours : {kSmall, kLarge, kSurvey}) {
        const double mb = FileMegabytes(MapFile(contours)), load = loadRun(contours, 1, 0).first;
        if (load <= 0) continue;
        std::cout << (contours == kSurvey ? "survey map of " : "map of ") << mb << " MB: LoadDxf " << load << " ms, "
                  << mb / load * 1000 << " MB/s";
        if (const double ez = at("BM_Ezdxf", contours); ez > 0) std::cout << ", " << ez / load << " x faster than ezdxf";
        if (const double old = at("BM_ThroughDxflib", contours); old > 0)
            std::cout << ", " << old / load << " x faster than through dxflib";
        std::cout << "\n";
        // On one processor and on two: the time taken and the processor
        // time spent, each against cat of the same file.
        const double catHere = benchsupport::RunTime(Times, "BM_Cat/" + std::to_string(contours) + "/" + std::to_string(1 << 17));
        for (int cores : {1, 2}) {
            const auto [wall, cpu] = loadRun(contours, cores, 0);
            if (wall <= 0) continue;
            std::cout << "  on " << cores << (cores == 1 ? " processor: " : " processors: ") << wall << " ms ("
                      << mb / wall * 1000 << " MB/s), processor time " << cpu << " ms";
            if (catHere > 0)
                std::cout << "; " << wall / catHere << " x cat (goal: 10 or less), processor time " << cpu / catHere
                          << " x cat";
            std::cout << "\n";
        }
        // Against each floor: the bytes alone, in blocks as cat reads them
        // and whole into one buffer, and the bytes split into groups.
        for (int block : {1 << 16, 1 << 17, 1 << 20, 1 << 24})
            if (const double cat = benchsupport::RunTime(Times, "BM_Cat/" + std::to_string(contours) + "/" + std::to_string(block));
                cat > 0)
                std::cout << "  cat in " << block / 1024 << " KiB blocks: " << cat << " ms, " << mb / cat * 1000
                          << " MB/s; LoadDxf " << load / cat << " x it\n";
        if (const double whole = at("BM_ReadWhole", contours); whole > 0)
            std::cout << "  read() whole into one buffer: " << whole << " ms, " << mb / whole * 1000 << " MB/s; LoadDxf "
                      << load / whole << " x it\n";
        if (const double split = at("BM_SplitGroups", contours); split > 0)
            std::cout << "  mapped and split into groups: " << split << " ms, " << mb / split * 1000
                      << " MB/s; LoadDxf " << load / split << " x it\n";
    }
    // The floors grow too: the small map's bytes stay in the processor's
    // caches from one read to the next, the large map's cannot.
    const auto growth = [&](const std::string& Name, const std::string& Settings = "") {
        const double small = benchsupport::RunTime(Times, Name + "/" + std::to_string(kSmall) + Settings),
                     large = benchsupport::RunTime(Times, Name + "/" + std::to_string(kLarge) + Settings);
        return small > 0 && large > 0 ? large / small : 0;
    };
    if (const double load = growth("BM_LoadDxf", "/1/0"); load > 0) {
        std::cout << "growth " << FileMegabytes(MapFile(kSmall)) << " MB -> " << FileMegabytes(MapFile(kLarge))
                  << " MB on one processor: " << load << " x the time (goal: 11 or less)";
        if (const double split = growth("BM_SplitGroups"); split > 0) std::cout << "; the split into groups " << split << " x";
        if (const double cat = growth("BM_Cat", "/131072"); cat > 0) std::cout << ", cat " << cat << " x";
        std::cout << "\n";
        // Time per megabyte of each: the bytes left in the caches, flushed
        // from them, and flushed with the memory of the load before given back.
        static const char* const kStates[] = {"  the file left in the caches: ",
                                              "  the file flushed from the caches before each load: ",
                                              "  the file flushed and the memory of the load before given back: "};
        for (int flushed : {0, 1, 2}) {
            const double small = loadRun(kSmall, 1, flushed).first, large = loadRun(kLarge, 1, flushed).first;
            if (small <= 0 || large <= 0) continue;
            const double smallMb = FileMegabytes(MapFile(kSmall)), largeMb = FileMegabytes(MapFile(kLarge));
            std::cout << kStates[flushed] << small / smallMb << " ms/MB small, " << large / largeMb << " ms/MB large, growth "
                      << large / small << " x\n";
        }
    }
    const double first = benchsupport::RunTime(Times, "BM_FirstCapture"), later = benchsupport::RunTime(Times, "BM_LaterCapture");
    if (first > 0 && later > 0)
        std::cout << "first capture after opening the " << FileMegabytes(benchsupport::TopographicMapFile())
                  << " MB map: " << first << " us, " << first / later << " x a later one\n";
    if (const double scan = benchsupport::RunTime(Times, "BM_CaptureBoxScan"); scan > 0 && later > 0)
        std::cout << "capture on the " << FileMegabytes(benchsupport::TopographicMapFile()) << " MB map: " << later
                  << " us, " << scan / later << " x faster than the box scan (goal: 1 or more)\n";
    if (const double save = benchsupport::RunTime(Times, "BM_SaveDxf"); save > 0) {
        const double mb = static_cast<double>(SavedBytes().size()) / 1e6;
        std::cout << "saving the " << mb << " MB map on " << GivenCount()
                  << (GivenCount() == 1 ? " processor: " : " processors: ") << save << " ms, " << mb / save * 1000
                  << " MB/s";
        if (const double load = loadRun(kLarge, 1, 0).first; load > 0)
            std::cout << "; " << save / load << " x reading it (" << load << " ms; goal: 3 or less)";
        std::cout << "\n";
        const double plainWrite = benchsupport::RunTime(Times, "BM_WriteBytes/0"),
                     asideWrite = benchsupport::RunTime(Times, "BM_WriteBytes/1");
        if (plainWrite > 0)
            std::cout << "  the same bytes by one write() a megabyte: " << plainWrite << " ms; saving " << save / plainWrite
                      << " x it (goal: 3 or less)\n";
        if (asideWrite > 0)
            std::cout << "  the same bytes a megabyte at a time through the synced file aside: " << asideWrite
                      << " ms; saving " << save / asideWrite << " x it\n";
        if (const double peak = SavePeakMegabytes(); peak > 0)
            std::cout << "  memory taken by the save above the drawing: " << peak << " MB\n";
    }
    const double plain = benchsupport::RunTime(Times, "BM_LoadStray/0"), stray = benchsupport::RunTime(Times, "BM_LoadStray/1");
    if (plain > 0 && stray > 0) {
        std::cout << "the " << FileMegabytes(StrayMapFile(false)) << " MB map in survey coordinates: LoadDxf " << stray
                  << " ms with a stray line at the origin, " << plain << " ms without, " << stray / plain
                  << " x (goal: 1.2 or less)";
        const double plainPeak = LoadPeakMegabytes(StrayMapFile(false), 1), strayPeak = LoadPeakMegabytes(StrayMapFile(true), 1);
        if (plainPeak > 0 && strayPeak > 0)
            std::cout << "; peak memory " << strayPeak << " MB against " << plainPeak << " MB";
        std::cout << "\n";
    }
    const double plainCapture = benchsupport::RunTime(Times, "BM_CaptureStray/0"),
                 strayCapture = benchsupport::RunTime(Times, "BM_CaptureStray/1");
    if (plainCapture > 0 && strayCapture > 0)
        std::cout << "  capture on it: " << strayCapture << " us with the stray line, " << plainCapture << " us without, "
                  << strayCapture / plainCapture << " x\n";
    for (int contours : {kLarge, kSurvey})
        for (int cores : {1, 2}) {
            const double mb = FileMegabytes(MapFile(contours)), peak = LoadPeakMegabytes(MapFile(contours), cores);
            if (peak <= 0) continue;
            std::cout << "peak memory loading " << (contours == kSurvey ? "the survey map of " : "") << mb << " MB on "
                      << cores << (cores == 1 ? " processor: " : " processors: ") << peak << " MB, " << peak / mb
                      << " x the file (goal: 1.5 or less)\n";
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--peak") return PeakMain(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--save-peak") return SavePeakMain(argv[2], argv[3]);
    GivenCpus();
    PinTo(1);
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    for (int contours : {kSmall, kLarge, kSurvey}) std::remove(MapFile(contours).c_str());
    std::remove(benchsupport::TopographicMapFile().c_str());
    for (const std::string& file : gStrayMapFiles)
        if (!file.empty()) std::remove(file.c_str());
    return 0;
}

// A folder of 10,000 files and 50 folders with Chinese names opened in the
// shell list view (Rebuild: enumerate, sort, queue the items for the
// worker). Baseline in the same run: readdir, an fstatat per entry and
// std::sort in the same order (folders first, then the shell's order), with
// warm caches both.
//
// And 1,000 files made by another process in a folder the list shows: the
// user-interface thread's time until the list shows them all (the change
// notifications and the lists made anew), against one Rebuild of the final
// folder in the same run; besides, how long after the last file was made the
// list showed it.
//
// And a folder of 100,000 entries opened, paged through while the worker
// fetches, left and opened again: the longest the user-interface thread is
// held at once, against reading, stating and sorting that folder directly.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/extra/shell/cxShellListView.h"
#include "ui/foundation/Foundation.h"

namespace {

constexpr int FileCount = 10000, FolderCount = 50;

// The folder, made once for the run and removed at its end.
struct Tree {
    Tree()
    {
        char pattern[] = "/tmp/lorvane-shell-bench-XXXXXX";
        Path = mkdtemp(pattern);
        for (int i = 0; i < FolderCount; ++i) mkdir((Path + "/剖面文件夹" + std::to_string(i)).c_str(), 0755);
        for (int i = 0; i < FileCount; ++i) {
            const std::string name = Path + "/钻孔数据" + std::to_string(i) + ".hdb";
            close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
        }
    }
    ~Tree() { (void)!std::system(("rm -rf '" + Path + "'").c_str()); }
    std::string Path;
};

// A list view in report style filling the form, showing a folder by its path.
TcxShellListView* MakeReportView(TForm* Form, bool TrackChanges)
{
    auto* view = new TcxShellListView(Form);
    view->SetParent(Form);
    view->SetBounds(0, 0, 800, 600);
    view->SetViewStyle(vsReport);
    view->GetOptions()->TrackShellChanges = TrackChanges;
    view->GetRoot()->SetBrowseFolder(bfCustomPath);
    return view;
}

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation, ShellCommonStartup});
        Form = benchsupport::MakeForm(800, 600);
        Form->Show();
        View = MakeReportView(Form, false);
        View->GetRoot()->SetCustomPath(Folder.Path);
    }
    Tree Folder;
    TForm* Form = nullptr;
    TcxShellListView* View = nullptr;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

void ShellListViewRebuild(benchmark::State& state)
{
    TcxInnerShellListView* inner = Env().View->GetInnerListView();
    for (auto _ : state) {
        inner->Rebuild();
        benchmark::DoNotOptimize(inner->GetItemCount());
    }
    if (inner->GetItemCount() != FileCount + FolderCount) state.SkipWithError("not every item was listed");
}
BENCHMARK(ShellListViewRebuild)->Unit(benchmark::kMillisecond);

struct PlainEntry {
    std::string Name;
    bool Folder;
};

// The folder read, every entry stated and the entries sorted as the list sorts them.
void ReadStatSort(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        std::vector<PlainEntry> entries;
        DIR* dir = opendir(path.c_str());
        const int fd = dirfd(dir);
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            struct stat st;
            if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
            entries.push_back(PlainEntry{e->d_name, S_ISDIR(st.st_mode)});
        }
        closedir(dir);
        std::sort(entries.begin(), entries.end(), [](const PlainEntry& a, const PlainEntry& b) {
            if (a.Folder != b.Folder) return a.Folder;
            return StrCmpLogical(a.Name, b.Name) < 0;
        });
        benchmark::DoNotOptimize(entries.data());
    }
}
void PlainReadStatSort(benchmark::State& state) { ReadStatSort(state, Env().Folder.Path); }
BENCHMARK(PlainReadStatSort)->Unit(benchmark::kMillisecond);

// ---- files made by another process ----

constexpr int MadeCount = 1000;

// A folder the list shows and watches; empty before each round.
struct Watched {
    Watched()
    {
        char pattern[] = "/tmp/lorvane-shell-watch-XXXXXX";
        Path = mkdtemp(pattern);
        for (int i = 0; i < MadeCount; ++i) Names.push_back(Path + "/新建记录" + std::to_string(i) + ".dat");
        View = MakeReportView(Env().Form, true);
        View->GetRoot()->SetCustomPath(Path);
    }
    ~Watched() { (void)!std::system(("rm -rf '" + Path + "'").c_str()); }
    std::string Path;
    std::vector<std::string> Names;
    TcxShellListView* View = nullptr;
};
Watched& Watch()
{
    static Watched* w = new Watched;
    return *w;
}

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The slowest wait seen from the last file made to the list showing it.
double gLastListedAfter = 0;

// Runs the queue until the list shows Count items, at most ten seconds.
bool RunUntilListed(TcxInnerShellListView* Inner, int Count)
{
    const double limit = Now() + 10;
    MSG msg;
    while (Inner->GetItemCount() != Count) {
        if (Now() > limit) return false;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            WaitMessage();
        }
    }
    return true;
}

void ShellListFollowsAnotherProcess(benchmark::State& state)
{
    Watched& w = Watch();
    TcxInnerShellListView* inner = w.View->GetInnerListView();
    std::vector<const char*> names;
    for (const std::string& n : w.Names) names.push_back(n.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& n : w.Names) unlink(n.c_str());
        inner->Rebuild();
        ProcessPendingMessages();
        // touch makes the files; spawned, so that no copy of this process
        // (whose pages a fork would make the list copy on write) is involved.
        std::vector<char*> argv{const_cast<char*>("touch")};
        for (const char* n : names) argv.push_back(const_cast<char*>(n));
        argv.push_back(nullptr);
        pid_t child = 0;
        state.ResumeTiming();
        if (posix_spawnp(&child, "touch", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("touch did not start");
            return;
        }
        const bool listed = RunUntilListed(inner, MadeCount);
        timespec shownAt;
        clock_gettime(CLOCK_REALTIME, &shownAt);
        state.PauseTiming();
        waitpid(child, nullptr, 0);
        if (!listed) {
            state.SkipWithError("the list did not show every file");
            return;
        }
        // When the last file was made: the latest change time among them.
        double made = 0;
        for (const std::string& n : w.Names) {
            struct stat st;
            if (stat(n.c_str(), &st) == 0) made = std::max(made, st.st_ctim.tv_sec + st.st_ctim.tv_nsec / 1e9);
        }
        const double shown = shownAt.tv_sec + shownAt.tv_nsec / 1e9;
        gLastListedAfter = std::max(gLastListedAfter, shown - made);
        state.ResumeTiming();
    }
}
BENCHMARK(ShellListFollowsAnotherProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

void ShellListRebuildOfTheMadeFiles(benchmark::State& state)
{
    Watched& w = Watch();
    TcxInnerShellListView* inner = w.View->GetInnerListView();
    for (const std::string& n : w.Names) close(open(n.c_str(), O_CREAT | O_WRONLY, 0644));
    for (auto _ : state) {
        inner->Rebuild();
        benchmark::DoNotOptimize(inner->GetItemCount());
    }
    if (inner->GetItemCount() != MadeCount) state.SkipWithError("not every file was listed");
}
BENCHMARK(ShellListRebuildOfTheMadeFiles)->Unit(benchmark::kMillisecond);

// ---- a folder of 100,000 entries ----

constexpr int LargeCount = 100000, LargeFolders = 100;

// The longest the user-interface thread was held at once while the large
// folder was listed, and by what.
double gLongestHeld = 0;
std::string gLongestBy;
std::map<std::string, double> gLongestOfEach;
double gAllFetchedAfter = 0;

struct LargeFolder {
    LargeFolder()
    {
        char pattern[] = "/tmp/lorvane-shell-large-XXXXXX";
        Path = mkdtemp(pattern);
        for (int i = 0; i < LargeFolders; ++i) mkdir((Path + "/勘探线" + std::to_string(i)).c_str(), 0755);
        for (int i = 0; i < LargeCount - LargeFolders; ++i) {
            const std::string name = Path + "/测点记录" + std::to_string(i) + ".dat";
            close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
        }
        // Warm caches for both sides: every entry read and stated once.
        (void)!std::system(("ls -l '" + Path + "' > /dev/null").c_str());
        Form = benchsupport::MakeForm(800, 600);
        Form->Show();
        View = MakeReportView(Form, false);
    }
    ~LargeFolder() { (void)!std::system(("rm -rf '" + Path + "'").c_str()); }
    std::string Path;
    TForm* Form = nullptr;
    TcxShellListView* View = nullptr;
};
LargeFolder& Large()
{
    static LargeFolder* l = new LargeFolder;
    return *l;
}

// Runs F on this thread and keeps the longest such stretch.
template <typename F>
void Held(const std::string& What, F&& Run)
{
    const double start = Now();
    Run();
    const double took = Now() - start;
    gLongestOfEach[What] = std::max(gLongestOfEach[What], took);
    if (took > gLongestHeld) {
        gLongestHeld = took;
        gLongestBy = What;
    }
}

// Every item's information is in.
bool AllFetched(TcxInnerShellListView* Inner)
{
    TcxShellListViewProducer* producer = Inner->GetProducer();
    producer->BeginReadItems();
    const int n = producer->GetItemCount();
    bool done = n > 0;
    for (int i = 0; i < n && done; ++i) done = producer->GetItem(i)->InfoFetched.load();
    producer->EndReadItems();
    return done;
}

// The queue run message by message, each timed, for Seconds or until Done;
// meanwhile the user pages through the list, to its end and back.
template <typename F>
void UseTheList(double Seconds, F&& Done)
{
    static const int keys[] = {VK_NEXT, VK_NEXT, VK_NEXT, VK_END, VK_PRIOR, VK_HOME, VK_DOWN, VK_NEXT};
    int step = 0;
    TTimer user(nullptr);
    user.SetInterval(30);
    user.SetOnTimer([&](TObject*) { Input::KeyPress(keys[step++ % std::size(keys)]); });
    user.SetEnabled(true);
    const double limit = Now() + Seconds;
    MSG msg;
    while (Now() < limit && !Done()) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        Held("message " + std::to_string(msg.message), [&] {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        });
    }
}

// Opening the folder, paging through it while the worker fetches, leaving
// for a small folder with most requests still queued, and back again until
// every item's information is in. The slowest single stretch is recorded.
void ShellListLargeFolderHoldsTheInterface(benchmark::State& state)
{
    LargeFolder& large = Large();
    TcxInnerShellListView* inner = large.View->GetInnerListView();
    for (auto _ : state) {
        inner->SetFocus();
        Held("opening the folder", [&] { large.View->GetRoot()->SetCustomPath(large.Path); });
        if (inner->GetItemCount() != LargeCount) {
            state.SkipWithError("not every entry was listed");
            return;
        }
        UseTheList(0.3, [] { return false; });
        Held("leaving it for a small folder", [&] { large.View->GetRoot()->SetCustomPath(Env().Folder.Path + "/剖面文件夹0"); });
        Held("opening it again", [&] { large.View->GetRoot()->SetCustomPath(large.Path); });
        const double start = Now();
        double lookedAt = 0;
        UseTheList(60, [&] {
            if (Now() - lookedAt < 0.05) return false;   // a look costs a pass over the items
            lookedAt = Now();
            return AllFetched(inner);
        });
        if (!AllFetched(inner)) {
            state.SkipWithError("the worker did not fetch every item within a minute");
            return;
        }
        gAllFetchedAfter = std::max(gAllFetchedAfter, Now() - start);
        large.View->GetRoot()->SetCustomPath(Env().Folder.Path + "/剖面文件夹1");
    }
}
BENCHMARK(ShellListLargeFolderHoldsTheInterface)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainReadStatSortLarge(benchmark::State& state) { ReadStatSort(state, Large().Path); }
BENCHMARK(PlainReadStatSortLarge)->Unit(benchmark::kMillisecond);

double Seconds(const benchsupport::TTimes& times, const std::string& name)
{
    auto it = times.find(name);
    return it == times.end() ? 0 : it->second;
}

void PrintRatios(benchsupport::TTimes& times)
{
    const double t = Seconds(times, "ShellListViewRebuild"), b = Seconds(times, "PlainReadStatSort");
    if (t > 0 && b > 0) std::printf("\nopening %d items: ratio to its baseline %6.2f  (goal: at most 2)\n",
                                    FileCount + FolderCount, t / b);
    const double f = Seconds(times, "ShellListFollowsAnotherProcess/iterations:10"),
                 r = Seconds(times, "ShellListRebuildOfTheMadeFiles");
    if (f > 0 && r > 0)
        std::printf("following %d files made by another process: ratio to one rebuild %6.2f  (goal: at most 3);\n"
                    "the last file listed %.0f ms after it was made at the slowest  (goal: at most 300 ms)\n",
                    MadeCount, f / r, gLastListedAfter * 1000);
    const double plain = Seconds(times, "PlainReadStatSortLarge");
    if (gLongestHeld > 0 && plain > 0)
        std::printf("a folder of %d entries: the interface held at most %.0f ms at once (by %s), %.2f times reading,\n"
                    "stating and sorting it directly; every item's information in %.1f s after opening\n",
                    LargeCount, gLongestHeld * 1000, gLongestBy.c_str(), gLongestHeld * 1000 / plain, gAllFetchedAfter);
    for (const auto& [what, took] : gLongestOfEach) std::printf("  %-32s %6.0f ms\n", what.c_str(), took * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    Env();
    // Processor time of this thread: the worker's fetching is not the opening.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    // The view, its worker and the folder stay for the whole run; the
    // process ends here without unwinding the program-wide objects under them.
    Env().Folder.~Tree();
    Watch().~Watched();
    Large().~LargeFolder();
    std::fflush(stdout);
    std::_Exit(0);
}

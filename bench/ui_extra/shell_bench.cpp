// A folder of 10,000 files and 50 folders with Chinese names opened in the
// shell list view (Rebuild: enumerate, sort, queue the items for the
// worker). Baseline in the same run: readdir, an fstatat per entry and
// std::sort in the same order (folders first, then the shell's order), with
// warm caches both.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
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

struct Environment {
    Environment()
    {
        ResetWindowSystem();
        StartControls();
        StartThemeProvider();
        StartFoundation();
        ShellCommonStartup();
        Form = new TForm(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 800, 600);
        Form->Show();
        View = new TcxShellListView(Form);
        View->SetParent(Form);
        View->SetBounds(0, 0, 800, 600);
        View->SetViewStyle(vsReport);
        View->GetOptions()->TrackShellChanges = false;
        View->GetRoot()->SetBrowseFolder(bfCustomPath);
        View->GetRoot()->SetCustomPath(Folder.Path);
    }
    Tree Folder;
    TForm* Form = nullptr;
    TcxShellListView* View = nullptr;
};
Environment& Env()
{
    static Environment* env = new Environment;   // lives for the whole run
    return *env;
}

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

void PlainReadStatSort(benchmark::State& state)
{
    const std::string path = Env().Folder.Path;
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
BENCHMARK(PlainReadStatSort)->Unit(benchmark::kMillisecond);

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
    std::fflush(stdout);
    std::_Exit(0);
}

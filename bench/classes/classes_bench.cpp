// What writing a file key by key costs: an exchange file written through an
// INI object that puts every key on disk at once, against the same file built
// in memory and written once, and the options a settings window saves to the
// registry. Each write replaces its file safely (aside, synced, renamed).

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"

namespace {

std::string Folder()
{
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("LORVANE_REGISTRY_DIR", (pattern + "/hive").c_str(), 1);
        return pattern;
    }();
    return folder;
}

// A borehole file: twenty header keys and one table image of 4 KB.
void WriteExchangeFile(TCustomIniFile& Ini)
{
    for (int i = 0; i < 20; ++i) Ini.WriteString("BASIC", "Key" + std::to_string(i), "钻孔 " + std::to_string(i));
    TMemoryStream table;
    std::string bytes(4096, '\x5A');
    table.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    table.SetPosition(0);
    Ini.WriteBinaryStream("BedInfo", "Data", &table);
}

void BM_ExchangeFileInMemory(benchmark::State& State)
{
    const std::string file = Folder() + "/memory.hdb";
    for (auto _ : State) {
        std::filesystem::remove(file);
        TMemIniFile ini(file);
        WriteExchangeFile(ini);
        ini.UpdateFile();
    }
}
BENCHMARK(BM_ExchangeFileInMemory)->UseRealTime();

void BM_ExchangeFileKeyByKey(benchmark::State& State)
{
    const std::string file = Folder() + "/keys.hdb";
    for (auto _ : State) {
        std::filesystem::remove(file);
        TIniFile ini(file);
        WriteExchangeFile(ini);
    }
}
BENCHMARK(BM_ExchangeFileKeyByKey)->UseRealTime();

void BM_RegistrySaveOptions(benchmark::State& State)
{
    Folder();
    for (auto _ : State) {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.OpenKey("Software\\Tarnwick\\Lorvane", true);
        reg.WriteBool("OptionAutoInsert", false);
        reg.WriteBool("OptionAutoFilter", true);
        reg.WriteBool("OptionAutoAddText", false);
        reg.WriteBool("OptionAutoCalcH", true);
        reg.WriteString("ExportFileDir", "/home/user/剖面");
        reg.WriteString("SaveFileDir", "/home/user/剖面");
    }
}
BENCHMARK(BM_RegistrySaveOptions)->UseRealTime();

// Prints each benchmark's time as a multiple of the in-memory file measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    double base = Times["BM_ExchangeFileInMemory/real_time"];
    if (base <= 0) return;
    for (const auto& [name, t] : Times) std::cout << name << ": " << t / base << " x the in-memory file\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    std::filesystem::remove_all(Folder());
    return 0;
}

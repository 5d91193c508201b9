#pragma once
// A scratch project database for the database benchmarks: a folder of its
// own with a private registry hive, the engine registered, and a database of
// the given schema, filled through sqlite3 in one transaction.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/classes/Registry.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetSchema.h"

namespace benchsupport {

// Makes the folder and the database; answers the database's path. Folder
// names the scratch folder (removed by the caller when done).
inline std::string MakeBenchDatabase(const std::string& Name, const std::string& Schema,
                                     const std::function<void(sqlite3*)>& Fill, std::string& Folder)
{
    Folder = std::filesystem::temp_directory_path() / ("lorvane-" + Name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    setenv("LORVANE_REGISTRY_DIR", (Folder + "/registry").c_str(), 1);
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    reg.CreateKey("DAO.DBEngine.36");
    RegisterDaoEngine();
    const std::string path = Folder + "/bench.mdb";
    jet::Schema s = jet::ParseSchema(Schema);
    s.password = "pw";
    jet::WriteDatabase(s, path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Fill(db);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// What a benchmark's scratch database leaves behind, undone in order: the
// components made on it (tables and databases, freed first), the engine's
// registration, then the folder.
struct TBenchScratch {
    std::string Folder;
    std::unique_ptr<TComponent> Owner;

    TBenchScratch() = default;
    TBenchScratch(const TBenchScratch&) = delete;
    TBenchScratch& operator=(const TBenchScratch&) = delete;
    ~TBenchScratch()
    {
        Owner.reset();
        UnregisterDaoEngine();
        std::filesystem::remove_all(Folder);
    }
};

}  // namespace benchsupport

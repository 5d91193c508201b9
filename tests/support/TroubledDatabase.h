#pragma once
// A project database in trouble, as tests make it: a page of the file
// overwritten with garbage, a write transaction held by another connection,
// a file-size limit standing for a full disk, and a process killed between
// two of its writes. And what a test reads back with its own connection:
// the integrity check and every row of the tables.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace troubled {

// ---- reading the file with a connection of the test's own ----------------------------

class Connection {
public:
    explicit Connection(const std::string& Path, bool ReadOnly = true)
    {
        const int flags = ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(Path.c_str(), &db_, flags, nullptr) != SQLITE_OK) ADD_FAILURE() << Path;
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Each row's columns joined by "|", rows by "\n"; blobs in hexadecimal.
    // A failure reads as "error: <message>".
    std::string Rows(const std::string& Sql) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, Sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db_));
        std::string out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) out += '|';
                if (sqlite3_column_type(st, c) == SQLITE_BLOB) {
                    const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(st, c));
                    static const char* const digits = "0123456789abcdef";
                    for (int i = 0; i < sqlite3_column_bytes(st, c); ++i) {
                        out += digits[b[i] >> 4];
                        out += digits[b[i] & 15];
                    }
                } else if (const unsigned char* t = sqlite3_column_text(st, c)) {
                    out += reinterpret_cast<const char*>(t);
                }
            }
            out += '\n';
        }
        if (rc != SQLITE_DONE) out += "error: " + std::string(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return out;
    }
    bool Exec(const std::string& Sql) { return sqlite3_exec(db_, Sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

inline std::string IntegrityCheck(const std::string& Path) { return Connection(Path).Rows("PRAGMA integrity_check"); }

// Every row of every table, table by table in name order, rows in id order.
inline std::string Tables(const std::string& Path)
{
    Connection c(Path);
    const std::string names = c.Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::string out;
    for (size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string name = names.substr(at, end - at);
        out += "[" + name + "]\n" + c.Rows("SELECT * FROM \"" + name + "\" ORDER BY rowid");
    }
    return out;
}

// The page a table's rows start on (its root page), and the file's page size.
inline int RootPage(const std::string& Path, const std::string& Table)
{
    return std::atoi(Connection(Path).Rows("SELECT rootpage FROM sqlite_master WHERE name = '" + Table + "'").c_str());
}

// Overwrites the whole of a table's root page with garbage. The file must
// not be open with pages of it in a log not yet written back.
inline void DamageRootPage(const std::string& Path, const std::string& Table)
{
    const int page = RootPage(Path, Table);
    const int size = std::atoi(Connection(Path).Rows("PRAGMA page_size").c_str());
    ASSERT_GT(page, 1) << Table;
    ASSERT_GT(size, 0);
    std::string garbage(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 151 + 7) & 0xFF);
    FILE* f = std::fopen(Path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(page - 1) * size, SEEK_SET);
    std::fwrite(garbage.data(), 1, garbage.size(), f);
    std::fclose(f);
}

// Writes what the log holds back into the file and empties the log.
inline void WriteBackLog(const std::string& Path)
{
    Connection c(Path, false);
    EXPECT_EQ(c.Rows("PRAGMA wal_checkpoint(TRUNCATE)").substr(0, 2), "0|");
}

// ---- another program holding the file -------------------------------------------------

// A write transaction another connection holds until the object goes: what
// a second program writing to the project does to this one.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const std::string& Path) : c_(Path, false)
    {
        EXPECT_TRUE(c_.Exec("BEGIN IMMEDIATE")) << sqlite3_errmsg(c_.Handle());
    }
    ~WriteLockHolder() { Release(); }
    void Release()
    {
        if (held_) c_.Exec("ROLLBACK");
        held_ = false;
    }

private:
    Connection c_;
    bool held_ = true;
};

// A program that writes for a moment: its transaction is held once the
// object is made, and given up after Millis, on a thread of its own.
class BriefWriter {
public:
    BriefWriter(const std::string& Path, int Millis)
        : thread_([this, Path, Millis] {
              WriteLockHolder holder(Path);
              held_ = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(Millis));
          })
    {
        while (!held_) std::this_thread::yield();
    }
    ~BriefWriter() { Join(); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> held_{false};
    std::thread thread_;
};

// ---- a file system under the process that writes -----------------------------------------

// The default file system of SQLite with a count of the writes made through
// it: armed, the process kills itself just before the write of that number,
// as kill -9 would between two writes. Unarmed it only passes calls on.
// Installed once per process as the default, before the files are opened.
class WriteKillVfs {
public:
    static void Install()
    {
        static bool installed = false;
        if (installed) return;
        installed = true;
        Real() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *Real();
        vfs.zName = "lorvane-write-kill";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    // Kill at the Nth write from now on (0: never).
    static void KillAtWrite(int N)
    {
        Writes() = 0;
        KillAt() = N;
    }
    // The writes made since KillAtWrite.
    static int WritesMade() { return Writes(); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_vfs*& Real()
    {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static int& Writes()
    {
        static int n = 0;
        return n;
    }
    static int& KillAt()
    {
        static int n = 0;
        return n;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* Methods()
    {
        static sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) {
                const int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
                f->pMethods = nullptr;
                return rc;
            };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                if (++Writes() == KillAt()) ::raise(SIGKILL);
                return R(f)->pMethods->xWrite(R(f), b, n, o);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return R(f)->pMethods->xTruncate(R(f), s); };
            io.xSync = [](sqlite3_file* f, int fl) { return R(f)->pMethods->xSync(R(f), fl); };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); };
            io.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
            io.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
            io.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
            io.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
                return R(f)->pMethods->xShmMap(R(f), pg, sz, ext, p);
            };
            io.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
            io.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return R(f)->pMethods->iVersion >= 3 ? R(f)->pMethods->xFetch(R(f), o, n, p) : (*p = nullptr, SQLITE_OK);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return R(f)->pMethods->iVersion >= 3 ? R(f)->pMethods->xUnfetch(R(f), o, p) : SQLITE_OK;
            };
            return io;
        }();
        return &m;
    }
    static int Open(sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* F, int Flags, int* OutFlags)
    {
        auto* file = reinterpret_cast<File*>(F);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->real->pMethods = nullptr;
        const int rc = Real()->xOpen(Real(), Name, file->real, Flags, OutFlags);
        F->pMethods = file->real->pMethods ? Methods() : nullptr;
        return rc;
    }
};

// ---- a process of its own -----------------------------------------------------------------

// What a forked child did: how it ended, and what it wrote to its report.
struct ChildEnd {
    bool Exited = false;   // by _exit, with Status
    int Status = -1;
    int Signal = 0;        // killed by it
    std::string Report;
};

// Runs Body in a forked copy of the test process and waits for it; the text
// Body returns is its report. The child never returns into the test: it ends
// with _exit, so nothing of the test's state is torn down twice.
inline ChildEnd InChild(const std::function<std::string()>& Body)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        try {
            report = Body();
        } catch (const std::exception& e) {
            report = std::string("exception: ") + e.what();
        }
        for (size_t at = 0; at < report.size();) {
            const ssize_t n = ::write(fds[1], report.data() + at, report.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildEnd end;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) end.Report.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.Exited = WIFEXITED(status);
    end.Status = end.Exited ? WEXITSTATUS(status) : -1;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

// In a child: files may grow to Bytes and no further, a write past it
// failing as on a full disk instead of ending the process.
inline void LimitFileSize(rlim_t Bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit: the child may lift it again, as room is made.
    limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace troubled

namespace troubled {

// ---- a save in trouble, as the window tests run it ------------------------------------------

// Save runs a window's save command in a child and says what the person saw:
// "" for a save reported done, else the refusal shown. Restore puts the rows
// the save replaces back (the test's own writes), for the next child.

// A save made in children killed just before its first write, one amid
// the others, its last, and none: each time the file opens whole, holding
// the rows as they were or as saved. Killed before its first write it saved
// nothing; not killed, everything.
inline void SaveKilledAtWrites(const std::string& Path, const std::function<std::string()>& Save,
                               const std::function<void()>& Restore)
{
    const std::string before = Tables(Path);
    const ChildEnd counted = InChild([&] {
        WriteKillVfs::KillAtWrite(0);
        const std::string shown = Save();
        return shown + "|" + std::to_string(WriteKillVfs::WritesMade());
    });
    ASSERT_EQ(counted.Report.substr(0, 1), "|") << counted.Report;
    const int writes = std::atoi(counted.Report.c_str() + 1);
    ASSERT_GT(writes, 1);
    const std::string after = Tables(Path);
    ASSERT_NE(after, before);
    Restore();
    ASSERT_EQ(Tables(Path), before);
    for (int k : {1, writes / 2, writes, writes + 1}) {
        SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        const ChildEnd end = InChild([&] {
            WriteKillVfs::KillAtWrite(k);
            return Save();
        });
        EXPECT_EQ(end.Signal, k <= writes ? SIGKILL : 0);
        EXPECT_EQ(IntegrityCheck(Path), "ok\n");
        const std::string now = Tables(Path);
        EXPECT_TRUE(now == before || now == after) << now;
        if (k == 1) EXPECT_EQ(now, before);
        if (k > writes) EXPECT_EQ(now, after);
        if (now == after) Restore();
    }
}

// A save made in children whose files may grow no further than a limit:
// at the smallest nothing can be written and the save is refused with
// Refusal; at the largest it goes through. Between, each save is refused
// with the file as it was, or reported done with every row saved.
inline void SaveOnFullDisk(const std::string& Path, const std::function<std::string()>& Save,
                           const std::function<void()>& Restore, const std::string& Refusal)
{
    const std::string before = Tables(Path);
    const ChildEnd saved = InChild(Save);
    ASSERT_EQ(saved.Report, "");
    const std::string after = Tables(Path);
    ASSERT_NE(after, before);
    Restore();
    ASSERT_EQ(Tables(Path), before);
    struct stat st{};
    const rlim_t log = ::stat((Path + "-wal").c_str(), &st) == 0 ? rlim_t(st.st_size) : 0;
    const rlim_t limits[] = {1, log, log + 4096, log + 16384, log + 65536, rlim_t(1) << 30};
    for (rlim_t limit : limits) {
        SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
        const ChildEnd end = InChild([&] {
            LimitFileSize(limit);
            return Save();
        });
        ASSERT_TRUE(end.Exited) << end.Signal;
        EXPECT_EQ(IntegrityCheck(Path), "ok\n");
        const std::string now = Tables(Path);
        if (end.Report.empty()) {
            EXPECT_NE(limit, limits[0]);
            EXPECT_EQ(now, after);
            Restore();
        } else {
            EXPECT_NE(limit, limits[std::size(limits) - 1]);
            EXPECT_EQ(end.Report, Refusal);
            EXPECT_EQ(now, before);
        }
    }
}

}  // namespace troubled

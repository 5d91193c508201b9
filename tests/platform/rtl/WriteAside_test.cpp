#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WriteAside.h"
#include "tests/support/TestSupport.h"

namespace {

using aside::AsideFile;
using aside::Temporary;

// Every name in the folder, hidden ones included.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::string CreateError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFCreateError& e) {
        return e.Message;
    }
    return "(nothing thrown)";
}

// A path that exists and is not a regular file is refused before anything is
// written, and stays what it was: a rename over it would put a file there.
TEST(WriteAsideTest, RefusesWhatIsNotARegularFileAndLeavesItAlone)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.File("sock");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::symlink("pipe", dir.File("link-to-pipe").c_str()), 0);

    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.File("folder"), "It is a folder, not a file."},
        {dir.File("pipe"), "It is a named pipe, not a file."},
        {dir.File("link-to-pipe"), "It is a named pipe, not a file."},
        {sockPath, "It is a socket, not a file."},
        {"/dev/null", "It is a device, not a file."},
    };
    const std::set<std::string> before = NamesIn(dir.Path());
    for (const auto& c : cases) {
        struct stat was {};
        ASSERT_EQ(::stat(c.path.c_str(), &was), 0) << c.path;
        for (Temporary how : {Temporary::Unnamed, Temporary::Named})
            EXPECT_EQ(CreateError([&] { AsideFile out(c.path, how); }),
                      "Cannot create file \"" + c.path + "\". " + c.why);
        EXPECT_EQ(CreateError([&] { aside::write_file(c.path, "bytes"); }),
                  "Cannot create file \"" + c.path + "\". " + c.why);
        struct stat now {};
        ASSERT_EQ(::stat(c.path.c_str(), &now), 0) << c.path;
        EXPECT_EQ(now.st_mode, was.st_mode) << c.path;
        EXPECT_EQ(now.st_ino, was.st_ino) << c.path;
        EXPECT_EQ(now.st_rdev, was.st_rdev) << c.path;
    }
    EXPECT_EQ(NamesIn(dir.Path()), before);
    ::close(sock);
}

// A regular file that turns into something else while its replacement is
// written is not replaced either.
TEST(WriteAsideTest, ChecksTheTargetAgainWhenPuttingTheFileInPlace)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("drawing.dxf");
    testsupport::WriteFileBytes(file, "old");
    AsideFile out(file);
    out.write("new", 3);
    ASSERT_EQ(::unlink(file.c_str()), 0);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_EQ(CreateError([&] { out.commit(); }), "Cannot create file \"" + file + "\". It is a named pipe, not a file.");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"drawing.dxf"}));
}

TEST(WriteAsideTest, ReplacesOnlyAtCommitAndKeepsModeAndLinks)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("测试.sec");
    testsupport::WriteFileBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("测试.sec", dir.File("link").c_str()), 0);
    for (Temporary how : {Temporary::Unnamed, Temporary::Named}) {
        {
            AsideFile dropped(dir.File("link"), how);
            dropped.write("half", 4);
        }
        EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"link", "测试.sec"}));

        AsideFile out(dir.File("link"), how);
        out.write("new ", 4);
        out.write("bytes", 5);
        EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
        out.commit();
        EXPECT_EQ(testsupport::ReadFileBytes(file), "new bytes");
        EXPECT_EQ(std::filesystem::read_symlink(dir.File("link")).string(), "测试.sec");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"link", "测试.sec"}));
        testsupport::WriteFileBytes(file, "old");
    }
    // A new name appears only when it is whole.
    const std::string fresh = dir.File("fresh.scr");
    AsideFile out(fresh);
    out.write("x", 1);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    out.commit();
    EXPECT_EQ(testsupport::ReadFileBytes(fresh), "x");
}

// A writer killed in the middle of its write: the person's folder holds what
// it held before, at once for unnamed files aside, after the next write of
// that file for named ones. A living writer's file aside is left alone.
TEST(WriteAsideTest, AKilledWriteLeavesNothingBehind)
{
    for (Temporary how : {Temporary::Unnamed, Temporary::Named}) {
        testsupport::TempDir dir;
        const std::string file = dir.File("s.sec");
        testsupport::WriteFileBytes(file, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AsideFile out(file, how);
            std::string block(1 << 20, 'x');
            out.write(block.data(), block.size());
            (void)!::write(ready[1], "w", 1);
            for (;;) ::pause();
        }
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
        const std::set<std::string> after = NamesIn(dir.Path());
        if (how == Temporary::Unnamed) EXPECT_EQ(after, (std::set<std::string>{"s.sec"}));
        if (how == Temporary::Named) EXPECT_EQ(after.size(), 2u) << "the killed writer's file aside is named";

        AsideFile living(file, Temporary::Named);
        living.write("a", 1);
        aside::write_file(file, "new");
        EXPECT_EQ(NamesIn(dir.Path()).size(), 2u) << "the living writer's file aside stays";
        living.commit();
        EXPECT_EQ(testsupport::ReadFileBytes(file), "a");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"s.sec"}));
    }
}

// Errors name the file the person chose, with the reason; a write beyond what
// the system lets the program write fails as a full disk does.
TEST(WriteAsideTest, ErrorsNameTheChosenFile)
{
    testsupport::TempDir dir;
    const std::string missing = dir.File("no/such/folder.dxf");
    EXPECT_EQ(CreateError([&] { aside::write_file(missing, "x"); }),
              "Cannot create file \"" + missing + "\". No such file or directory");

    const std::string file = dir.File("big.sec");
    const std::string message = testsupport::WithFilesUpTo(4096, [&] {
        try {
            aside::write_file(file, std::string(10000, 'x'));
        } catch (const EWriteError& e) {
            return e.Message;
        }
        return std::string("(nothing thrown)");
    });
    EXPECT_EQ(message, "Cannot write file \"" + file + "\". File too large");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{});
}

// A file of many megabytes is let go of after the save that replaces it
// (giving its blocks back may wait for the disk): the new bytes stand in
// its place at once, alone in the folder, and are replaced again alike.
TEST(WriteAsideTest, ALargeFileIsReplacedAsASmallOneIs)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    testsupport::WriteFileBytes(file, std::string(9 << 20, 'o'));
    for (char c : {'a', 'b'}) {
        const std::string bytes(9 << 20, c);
        aside::write_file(file, bytes);
        EXPECT_TRUE(testsupport::ReadFileBytes(file) == bytes);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.dxf"});
    }
}

// A file of many megabytes is synced in steps on a thread of its own while
// it is written: the thread starts at the step's first byte, not before, and
// is gone whichever way the file ends (put in place, dropped, or refused
// when the disk fills after a step), the bytes whole or the target untouched.
TEST(WriteAsideTest, ALargeFileIsSyncedInStepsByAThreadThatEndsWithIt)
{
    constexpr std::size_t kStep = std::size_t(8) << 20;   // the file's first sync step
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    const std::size_t before = testsupport::ThreadsRunning();
    std::string bytes(2 * kStep + 4096, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = static_cast<char>('a' + i % 26);

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "put in place" : "dropped");
        std::filesystem::remove(file);
        {
            AsideFile out(file);
            out.write(bytes.data(), kStep - 1);
            EXPECT_EQ(testsupport::ThreadsRunning(), before);
            out.write(bytes.data() + kStep - 1, 1);
            EXPECT_EQ(testsupport::ThreadsRunning(), before + 1);
            for (std::size_t at = kStep; at < bytes.size(); at += 1 << 20)
                out.write(bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at));
            if (commit) {
                out.commit();
                EXPECT_EQ(testsupport::ThreadsRunning(), before);
            }
        }
        EXPECT_EQ(testsupport::ThreadsRunning(), before);
        if (commit) {
            EXPECT_TRUE(testsupport::ReadFileBytes(file) == bytes);
            EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.dxf"});
        } else {
            EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{});
        }
    }

    testsupport::WriteFileBytes(file, "old");
    const std::string outcome = testsupport::WithFilesUpTo(kStep + (2 << 20), [&] {
        std::string message = "(nothing thrown)";
        std::size_t flushing = 0;
        try {
            AsideFile out(file);
            for (std::size_t at = 0; at < bytes.size(); at += 1 << 20) {
                out.write(bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at));
                flushing = std::max(flushing, testsupport::ThreadsRunning());
            }
            out.commit();
        } catch (const EWriteError& e) {
            message = e.Message;
        }
        return message + "; threads " + std::to_string(flushing) + ", then " +
               std::to_string(testsupport::ThreadsRunning());
    });
    EXPECT_EQ(outcome, "Cannot write file \"" + file + "\". File too large; threads 2, then 1");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.dxf"});
}

TEST(WriteAsideTest, CopyFileGoesThroughTheFileAside)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("data.mdb"), "template");
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    EXPECT_FALSE(CopyFile(dir.File("data.mdb"), dir.File("pipe"), false));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(CopyFile(dir.File("data.mdb"), dir.File("copy.mdb"), true));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("copy.mdb")), "template");
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"copy.mdb", "data.mdb", "pipe"}));
}

}  // namespace

/*
 * Checks the streams from two sides: the in-memory ones for position and size arithmetic, the file
 * ones for what happens on disk. A file opened with fmCreate is written aside, and its content
 * takes the target's place only when the stream is closed normally or Commit is called. Many tests
 * therefore compare the target's bytes before and after, and count the folder's entries to see
 * that no side file remains. Errors are compared by their full text, which has to give the file
 * name and the system's reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/classes/Streams.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using classestest::EntriesIn;

TEST(MemoryStreamTest, ReadsWritesSeeksAndRefusesShortReads)
{
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.GetPosition(), 6);
    // Two back from the end of 6 is position 4, so the read gives "ef" and ends at the end of the
    // data.
    stream.Seek(-2, soEnd);
    char two[2];
    stream.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "ef");
    stream.SetPosition(4);
    stream.WriteBuffer("XYZ", 3);   // overwrites and grows
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetMemory()), 7), "abcdXYZ");

    stream.SetPosition(5);
    char many[8];
    // Read returns what there is, here 7 - 5 = 2 bytes, while ReadBuffer below treats the same
    // shortage as an error.
    EXPECT_EQ(stream.Read(many, 8), 2);
    try {
        stream.SetPosition(5);
        stream.ReadBuffer(many, 8);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
    }
    // Shrinking below the current position pulls the position back to the new end.
    stream.SetSize(3);
    EXPECT_EQ(stream.GetPosition(), 3);

    TMemoryStream copy;
    EXPECT_EQ(copy.CopyFrom(&stream, 0), 3);   // 0: all of it from the start
    stream.SetPosition(1);
    // A count other than 0 copies from the source's current position: from 1, two bytes give "bc".
    // The source then stands at its end, so asking for one more byte raises.
    EXPECT_EQ(copy.CopyFrom(&stream, 2), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetMemory()), 5), "abcbc");
    EXPECT_THROW(copy.CopyFrom(&stream, 1), EReadError);

    TStringStream text("土层");
    // Counts are bytes, not characters: each of these characters takes 3. The "!" then overwrites
    // the first byte of the second one, leaving its last two bytes behind and the size at 6.
    EXPECT_EQ(text.ReadString(3), "土");
    text.WriteString("!");
    EXPECT_EQ(text.GetDataString(), "土!\xb1\x82");
    EXPECT_EQ(text.GetSize(), 6);
}

TEST(FileStreamTest, OpenErrorsNameTheFileAndTheReason)
{
    testsupport::TempDir dir;
    const std::string missing = dir.File("missing.dat");
    try {
        TFileStream stream(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "Cannot open file \"" + missing + "\". No such file or directory");
    }
    const std::string nowhere = dir.File("no/such/folder.dat");
    try {
        TFileStream stream(nowhere, fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "Cannot create file \"" + nowhere + "\". No such file or directory");
    }
    // A folder is refused in both modes, each with the exception class of its own mode.
    EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(dir.Path(), fmCreate), EFCreateError);

    // Read-only opening: writing fails with the write error.
    testsupport::WriteFileBytes(dir.File("a.dat"), "abc");
    TFileStream reader(dir.File("a.dat"), fmOpenRead);
    EXPECT_THROW(reader.WriteBuffer("x", 1), EWriteError);
    EXPECT_EQ(reader.GetSize(), 3);
}

TEST(FileStreamTest, CreateReplacesTheFileOnlyAfterASuccessfulWrite)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("section.lvd");
    testsupport::WriteFileBytes(file, "old");

    {
        TFileStream stream(file, fmCreate);
        stream.WriteBuffer("new content", 11);
        // Closing has not happened yet, so the target still has the old bytes; the stream itself
        // can already read back what it wrote.
        EXPECT_EQ(testsupport::ReadFileBytes(file), "old") << "not before the stream is closed";
        stream.SetPosition(4);
        char word[7];
        stream.ReadBuffer(word, 7);
        EXPECT_EQ(std::string(word, 7), "content");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(file), "new content");

    // An exception while writing: the old file stays and nothing is left beside it.
    try {
        // The exception destroys the stream while the stack unwinds, and that must discard the
        // side file, unlike the normal end of a scope, which puts it in place.
        TFileStream stream(file, fmCreate);
        stream.WriteBuffer("half", 4);
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(testsupport::ReadFileBytes(file), "new content");
    EXPECT_EQ(EntriesIn(dir.Path()), 1);

    // Commit puts it in place at once; a new file appears only then.
    const std::string fresh = dir.File("fresh.txt");
    auto stream = std::make_unique<TFileStream>(fresh, fmCreate);
    stream->WriteBuffer("x", 1);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    stream->Commit();
    EXPECT_EQ(testsupport::ReadFileBytes(fresh), "x");
    // Destroying the stream after Commit must not undo or repeat it: the folder holds section.lvd
    // and fresh.txt, so 2 entries.
    stream.reset();
    EXPECT_EQ(EntriesIn(dir.Path()), 2);

    // A name as long as a name may be.
    const std::string longest = dir.File(std::string(251, 'n') + ".txt");
    {
        TFileStream created(longest, fmCreate);
        created.WriteBuffer("y", 1);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(longest), "y");
}

// A sync made on the side that failed (its error may be gone by the time
// the file's own sync runs) keeps the old file, and Commit says why.
TEST(FileStreamTest, AFailedSideSyncKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("section.bin");
    testsupport::WriteFileBytes(file, "old");
    TFileStream stream(file, fmCreate);
    stream.WriteBuffer("new content", 11);
    // Both failures are set by hand, so the test needs no failing disk. Commit must report ENOSPC,
    // the earlier of the two.
    stream.SetFailed(ENOSPC);
    stream.SetFailed(EIO);   // the first reason stands
    try {
        stream.Commit();
        FAIL() << "Commit put a file in place that did not reach the disk";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "Cannot create file \"" + file + "\". " + std::strerror(ENOSPC));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
    // The stream is still alive here, so the failed Commit itself has to have removed the side
    // file.
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

// A full disk names the file written, not only "Stream write error"; a name
// that is not a file (a device, a named pipe) is not replaced by one.
TEST(FileStreamTest, WriteErrorsNameTheFileAndDevicesStayDevices)
{
    // On Linux this device accepts opening and fails each write with ENOSPC, which gives a full
    // disk on demand.
    TFileStream full("/dev/full", fmOpenWrite);
    try {
        full.WriteBuffer("x", 1);
        FAIL() << "a write to a full device succeeded";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message, "Cannot write file \"/dev/full\". No space left on device");
    }

    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {"/dev/null", "It is a device, not a file."},
        {dir.File("pipe"), "It is a named pipe, not a file."},
        {dir.Path(), "It is a folder, not a file."},
    };
    for (const auto& c : cases) {
        try {
            TFileStream stream(c.path, fmCreate);
            FAIL() << c.path << " was opened for replacing";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message, "Cannot create file \"" + c.path + "\". " + c.why);
        }
    }
    // The refusals above are not enough: the types are looked up again to show that neither the
    // device nor the pipe became a regular file. The single folder entry is the pipe itself.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::stat(dir.File("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(FileStreamTest, ShareModesKeepWritersAwayFromDenyingReaders)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("config.ini");
    testsupport::WriteFileBytes(file, "abc");
    {
        TFileStream reader(file, fmOpenRead | fmShareDenyWrite);
        TFileStream second(file, fmOpenRead | fmShareDenyWrite);   // readers share
        // While two readers deny writing, a writer and an exclusive opener are both turned away.
        // An opener that shares everything still gets in, even for writing, as the next stream
        // shows.
        EXPECT_THROW(TFileStream(file, fmOpenWrite), EFOpenError);
        EXPECT_THROW(TFileStream(file, fmOpenRead | fmShareExclusive), EFOpenError);
        TFileStream anyone(file, fmOpenReadWrite | fmShareDenyNone);
        char c;
        EXPECT_EQ(anyone.Read(&c, 1), 1);
    }
    {
        // This works only because the readers were closed at the end of the previous block.
        TFileStream writer(file, fmOpenReadWrite | fmShareExclusive);
        writer.Seek(0, soEnd);
        writer.WriteBuffer("d", 1);
        EXPECT_THROW(TFileStream(file, fmOpenRead | fmShareDenyWrite), EFOpenError);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(file), "abcd");
}

}  // namespace

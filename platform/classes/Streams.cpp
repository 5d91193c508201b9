/*
 * Reads, writes and positions bytes behind one interface, whether they lie in memory or in a file.
 * The TStream helpers are built on the virtual Read, Write and Seek, so a short count from a
 * subclass becomes an exception in ReadBuffer or WriteBuffer. Memory streams share one string and
 * one position, which Seek may place outside the data. A file stream owns a descriptor from its
 * constructor until Commit, Discard or the destructor sets it to -1. With fmCreate the bytes go to
 * an aside file, and a recorded write failure decides whether that file may replace the target.
 */
#include "platform/classes/Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace {

String CannotOpen(const String& FileName, const String& Reason)
{
    return "Cannot open file \"" + FileName + "\". " + Reason;
}

String Reason(int Errno)
{
    return std::strerror(Errno);
}

// Answers how many of Count bytes can be read at Position: with Position 8, Count 5 and Size 10 it
// gives 2. A position before the start or at or past the end gives 0, so callers never index
// outside the data.
int64_t Clamp(int64_t Position, int64_t Count, int64_t Size)
{
    if (Position < 0 || Count <= 0 || Position >= Size) return 0;
    return std::min(Count, Size - Position);
}

// The result is not limited to the data: it may be negative or lie past Size. The memory streams'
// Read and Write deal with such positions themselves. From the end, offsets are normally negative:
// Size 10 with Offset -4 gives 6.
int64_t NewPosition(int64_t Current, int64_t Size, int64_t Offset, TSeekOrigin Origin)
{
    switch (Origin) {
    case soBeginning: return Offset;
    case soCurrent: return Current + Offset;
    case soEnd: return Size + Offset;
    }
    return Current;
}

}  // namespace

// ---- TStream ------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, int Count)
{
    // A Count of 0 succeeds without calling Read, so an empty block needs no usable buffer.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(WriteFailure());
}

String TStream::WriteFailure()
{
    return "Stream write error";
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count)
{
    // Count is replaced by the real size here, so an empty source skips the loop and the answer is
    // 0.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    const int64_t result = Count;
    // Copies in blocks of at most 0xF000 (61440) bytes: a Count of 100000 goes as 61440 and then
    // 38560. If Source runs out early, ReadBuffer throws and the blocks already written stay in
    // this stream.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<int64_t>(Count, 0xF000)));
    while (Count > 0) {
        int n = static_cast<int>(std::min<int64_t>(Count, static_cast<int64_t>(buffer.size())));
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        Count -= n;
    }
    return result;
}

int64_t TStream::GetSize()
{
    // Finds the size by seeking to the end, then goes back, so the caller's position survives.
    // Subclasses that know their size can override this, as the memory streams do.
    int64_t position = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

// ---- memory streams -------------------------------------------------------------

int TCustomMemoryStream::Read(void* Buffer, int Count)
{
    int64_t n = Clamp(FPosition, Count, GetSize());
    if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return static_cast<int>(n);
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    FPosition = NewPosition(FPosition, GetSize(), Offset, Origin);
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream)
{
    // Writes the whole content from its first byte; FPosition is neither used nor moved.
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int>(FData.size()));
}

void TCustomMemoryStream::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
    // Commit is called here rather than left to the destructor, because the destructor swallows
    // the exception that tells of a failure.
    stream.Commit();
}

int TMemoryStream::Write(const void* Buffer, int Count)
{
    if (FPosition < 0 || Count <= 0) return 0;
    int64_t end = FPosition + Count;
    // Writing past the end grows the data, and a gap is filled with zero bytes: size 3, position 5
    // and Count 2 give size 7 with bytes 3 and 4 zero. Writing inside the data overwrites and
    // keeps the size.
    if (end > GetSize()) FData.resize(static_cast<std::size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    if (NewSize < 0) NewSize = 0;
    FData.resize(static_cast<std::size_t>(NewSize));
    // A position beyond the new end is pulled back to it; any other stays where it was.
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    int64_t count = Stream->GetSize();
    // Reads into a separate string first, so the old content and position are still there if
    // ReadBuffer throws.
    std::string data(static_cast<std::size_t>(count), '\0');
    if (count > 0) Stream->ReadBuffer(data.data(), static_cast<int>(count));
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// ---- TFileStream ------------------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, uint16_t Mode)
    : FFileName(AFileName), FUncaught(std::uncaught_exceptions())
{
    struct stat st {};
    // fmCreate must be tested before the mode is split: all its bits are set, so the masks below
    // would read it as some access and share mode.
    if (Mode == fmCreate) {
        FAside = std::make_unique<aside::AsideFile>(AFileName);
        FHandle = FAside->handle();
        return;
    }

    int access = Mode & 0x0003;
    int share = Mode & 0x00F0;
    int flags = O_CLOEXEC | (access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY);
    FHandle = ::open(AFileName.c_str(), flags);
    if (FHandle < 0) throw EFOpenError(CannotOpen(AFileName, Reason(errno)));
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(CannotOpen(AFileName, Reason(EISDIR)));
    }
    // Share modes among our own streams: writers and exclusive openers lock
    // alone, readers that deny writing share their lock.
    bool writes = access != fmOpenRead;
    // Example: fmOpenRead with fmShareDenyWrite takes a shared lock, fmOpenReadWrite with no share
    // mode takes an exclusive one, and fmOpenRead with no share mode takes none.
    int lock = 0;
    if (share == fmShareExclusive || share == fmShareDenyRead || (writes && share != fmShareDenyNone))
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite)
        lock = LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of blocking until the other holder closes the
    // file.
    if (lock != 0 && ::flock(FHandle, lock | LOCK_NB) != 0) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(CannotOpen(AFileName, "The file is in use by another program."));
    }
}

TFileStream::~TFileStream()
{
    if (FHandle < 0) return;
    // Compares with the count taken at construction, so a stream made while an exception was
    // already in flight (say, in a destructor during unwinding) is not mistaken for one being
    // dropped by a new exception.
    if (FAside && (FFailed || std::uncaught_exceptions() > FUncaught)) {
        Discard();
        return;
    }
    try {
        Commit();
    } catch (...) {
        // Commit has already left the old file in place; a destructor has
        // nobody to tell.
    }
}

String TFileStream::WriteErrorText(int Errno) const
{
    return FAside ? FAside->write_error(Errno) : "Cannot write file \"" + FFileName + "\". " + Reason(Errno);
}

void TFileStream::Discard()
{
    if (FAside)
        FAside->discard();
    else if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
}

void TFileStream::Commit()
{
    if (FHandle < 0) return;
    const int handle = FHandle;
    // Cleared before anything below can throw, so the destructor that follows does not close or
    // commit a second time.
    FHandle = -1;
    if (!FAside) {
        if (::close(handle) != 0 && errno != EINTR) throw EWriteError(WriteErrorText(errno));
        return;
    }
    if (FFailed) FAside->fail(FFailError);
    FAside->commit();
}

int TFileStream::Read(void* Buffer, int Count)
{
    if (FHandle < 0 || Count <= 0) return 0;
    int done = 0;
    auto* out = static_cast<char*>(Buffer);
    // Goes on after a partial read or an interrupted call, so a short count means the end of the
    // file or an error.
    while (done < Count) {
        ssize_t n = ::read(FHandle, out + done, static_cast<std::size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int TFileStream::Write(const void* Buffer, int Count)
{
    if (FHandle < 0 || Count <= 0) return 0;
    int done = 0;
    auto* in = static_cast<const char*>(Buffer);
    while (done < Count) {
        ssize_t n = ::write(FHandle, in + done, static_cast<std::size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The failure is remembered as well as shown by the short count: even if the caller
            // ignores the count, an aside file will not replace the target. A write that moves 0
            // bytes sets no errno, so it is recorded as ENOSPC.
            SetFailed(n == 0 ? ENOSPC : errno);
            break;
        }
        done += static_cast<int>(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    if (FHandle < 0) return -1;
    int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(FHandle, static_cast<off_t>(Offset), whence);
}

void TFileStream::SetSize(int64_t NewSize)
{
    // Leaves the position at the new end, not where it was before.
    Seek(NewSize, soBeginning);
    if (FHandle < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) {
        SetFailed(FHandle < 0 ? EBADF : errno);
        throw EWriteError(WriteErrorText(FFailError));
    }
}

// ---- TStringStream ------------------------------------------------------------------

String TStringStream::ReadString(int Count)
{
    int64_t n = Clamp(FPosition, Count, GetSize());
    String result = FData.substr(static_cast<std::size_t>(std::max<int64_t>(FPosition, 0)),
                                       static_cast<std::size_t>(n));
    FPosition += n;
    return result;
}

void TStringStream::WriteString(const String& AString)
{
    Write(AString.data(), static_cast<int>(AString.size()));
}

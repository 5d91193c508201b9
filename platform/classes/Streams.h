#pragma once
// Byte streams: the abstract TStream with its read and write helpers, memory,
// file and string streams.

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "platform/rtl/WriteAside.h"

class TComponent;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File open modes: one access mode or'ed with one share mode, or fmCreate.
constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TStream : public TObject {
public:
    ~TStream() override = default;

    // Reads or writes up to Count bytes at the position and moves it; answers
    // the number of bytes moved.
    virtual int Read(void* Buffer, int Count) = 0;
    virtual int Write(const void* Buffer, int Count) = 0;
    // Moves the position; answers the new one.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    // All Count bytes or EReadError "Stream read error".
    void ReadBuffer(void* Buffer, int Count);
    // All Count bytes or EWriteError "Stream write error" (a file stream
    // names its file and the reason).
    void WriteBuffer(const void* Buffer, int Count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source
    // from its beginning. Answers the bytes copied.
    int64_t CopyFrom(TStream* Source, int64_t Count);

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    virtual int64_t GetSize();
    virtual void SetSize(int64_t NewSize);

    // A component with its properties and children, in the component stream
    // layout (Filer.h), at the position.
    void WriteComponent(TComponent* Instance);
    // Reads a component stream from the position into Instance, or into a new
    // component of the stream's registered class when Instance is nullptr
    // (the caller then owns it); answers the component read.
    TComponent* ReadComponent(TComponent* Instance);

protected:
    // The message of WriteBuffer's EWriteError: a stream over a file names it.
    virtual String WriteFailure();
};

// A stream over a block of memory that it reads from.
class TCustomMemoryStream : public TStream {
public:
    int Read(void* Buffer, int Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }

    // The bytes; valid until the size changes.
    uint8_t* GetMemory() { return reinterpret_cast<uint8_t*>(FData.data()); }
    const uint8_t* GetMemory() const { return reinterpret_cast<const uint8_t*>(FData.data()); }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

protected:
    std::string FData;
    int64_t FPosition = 0;
};

// A growable memory stream.
class TMemoryStream : public TCustomMemoryStream {
public:
    int Write(const void* Buffer, int Count) override;
    void SetSize(int64_t NewSize) override;
    void Clear();
    // Replaces the content by all of Stream (from its beginning) or the file.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
};

// A file opened or created by name.
//
// fmCreate writes into a file aside (aside::AsideFile); the target is replaced
// only when the stream is closed (Commit or the destructor) after every write
// succeeded. A failed write, or a stream dropped while an exception passes,
// leaves the old file as it was. Commit reports a failure to put the file in
// place; the destructor cannot, so callers that must know call Commit.
//
// Failures to open raise EFOpenError "Cannot open file \"<name>\". <reason>",
// failures to create EFCreateError "Cannot create file \"<name>\". <reason>",
// failures to write EWriteError "Cannot write file \"<name>\". <reason>".
// Share modes are kept among the program's own streams with advisory locks.
class TFileStream : public TStream {
public:
    TFileStream(const String& AFileName, uint16_t Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;

    const String& GetFileName() const { return FFileName; }
    int GetHandle() const { return FHandle; }
    // Closes the file; for fmCreate puts it in place, or raises EFCreateError
    // and leaves the old file. Nothing more can be read or written afterwards.
    void Commit();
    // Says that what was written did not all reach the disk (a sync made on
    // the side failed with Errno, which the file's own sync may no longer
    // see): Commit then raises with that reason and leaves the old file.
    void SetFailed(int Errno)
    {
        FFailed = true;
        if (FFailError == 0) FFailError = Errno;
    }

protected:
    String WriteFailure() override { return WriteErrorText(FFailError != 0 ? FFailError : EIO); }

private:
    void Discard();
    String WriteErrorText(int Errno) const;

    String FFileName;
    std::unique_ptr<aside::AsideFile> FAside;   // fmCreate only: the file being written
    int FHandle = -1;
    bool FFailed = false;
    int FFailError = 0;      // why, when known (SetFailed)
    int FUncaught = 0;       // exceptions in flight when the stream was made
};

// A memory stream over a String's bytes (UTF-8 text).
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const String& AString = String()) { FData = AString; }

    // Up to Count bytes from the position.
    String ReadString(int Count);
    void WriteString(const String& AString);
    const String& GetDataString() const { return FData; }
};

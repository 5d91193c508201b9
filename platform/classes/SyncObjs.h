#pragma once
// Lists and locks that two threads share: a pointer list behind its own lock,
// and a lock that lets many readers in at once but a writer alone.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/classes/Lists.h"
#include "platform/classes/Strings.h"   // TDuplicates

// A TList that one thread at a time may touch: LockList hands the list out
// and holds the lock until UnlockList. The lock is not recursive for another
// thread, but the holder may lock again (each LockList needs its UnlockList).
class TThreadList : public TObject {
public:
    TThreadList() = default;
    ~TThreadList() override = default;
    TThreadList(const TThreadList&) = delete;
    TThreadList& operator=(const TThreadList&) = delete;

    TList* LockList();
    void UnlockList();
    // Each under the lock. Add refuses or ignores a duplicate as Duplicates says
    // (dupError raises EListError "Duplicates not allowed").
    void Add(void* Item);
    void Remove(void* Item);
    void Clear();
    TDuplicates Duplicates = dupIgnore;

private:
    std::recursive_mutex FLock;
    TList FList;
};

// Many readers or one writer. The writer may take the lock again and may
// read inside its write; a reader may read again. A thread that reads must
// not ask to write before it has ended its reads (two such threads would
// wait for each other for ever), so BeginWrite from inside a read raises
// EInvalidOperation instead of hanging.
class TMultiReadExclusiveWriteSynchronizer : public TObject {
public:
    TMultiReadExclusiveWriteSynchronizer() = default;
    ~TMultiReadExclusiveWriteSynchronizer() override;
    TMultiReadExclusiveWriteSynchronizer(const TMultiReadExclusiveWriteSynchronizer&) = delete;
    TMultiReadExclusiveWriteSynchronizer& operator=(const TMultiReadExclusiveWriteSynchronizer&) = delete;

    void BeginRead();
    void EndRead();
    // Answers true (no other writer came in between, as the original class reports).
    bool BeginWrite();
    void EndWrite();

private:
    int& ReadDepth();
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FReaders = 0;          // read locks held by threads other than the writer
    int FWriteDepth = 0;       // nesting of the writer's writes and reads
    int FWaitingWriters = 0;   // new readers wait while a writer waits
    std::thread::id FWriter;
};

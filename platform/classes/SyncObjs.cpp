/*
 * Guards shared data in two ways: a pointer list whose methods take one recursive mutex, and a
 * readers-writer lock built from counters under a mutex and a condition variable. In the second,
 * the mutex is held only while the counters are tested or changed, not while the caller reads or
 * writes. BeginRead and BeginWrite wait until the counters let them in; the last EndRead or the
 * outermost EndWrite wakes the waiters.
 */
#include "platform/classes/SyncObjs.h"

#include <cassert>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"

TList* TThreadList::LockList()
{
    FLock.lock();
    return &FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }

void TThreadList::Add(void* Item)
{
    std::lock_guard<std::recursive_mutex> hold(FLock);
    if (Duplicates != dupAccept && FList.IndexOf(Item) >= 0) {
        if (Duplicates == dupError) throw EListError("Duplicates not allowed");
        return;
    }
    FList.Add(Item);
}

void TThreadList::Remove(void* Item)
{
    std::lock_guard<std::recursive_mutex> hold(FLock);
    FList.Remove(Item);
}

void TThreadList::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(FLock);
    FList.Clear();
}

TMultiReadExclusiveWriteSynchronizer::~TMultiReadExclusiveWriteSynchronizer()
{
    assert(FReaders == 0 && FWriteDepth == 0 && "a lock is freed while held");
}

// Each thread's read nesting per lock, so that a reader reading again is not
// stopped behind a waiting writer (which would wait for that very reader).
int& TMultiReadExclusiveWriteSynchronizer::ReadDepth()
{
    thread_local std::unordered_map<const void*, int> depths;
    return depths[this];
}

void TMultiReadExclusiveWriteSynchronizer::BeginRead()
{
    std::unique_lock<std::mutex> lock(FMutex);
    // The writer's own read counts as one more write level, so it must end before the outermost
    // write does. BeginWrite, BeginRead, EndRead, EndWrite takes FWriteDepth through 1, 2, 1, 0.
    if (FWriteDepth > 0 && FWriter == std::this_thread::get_id()) {
        ++FWriteDepth;
        return;
    }
    int& depth = ReadDepth();
    if (depth == 0) FChanged.wait(lock, [this] { return FWriteDepth == 0 && FWaitingWriters == 0; });
    ++depth;
    ++FReaders;
}

void TMultiReadExclusiveWriteSynchronizer::EndRead()
{
    std::unique_lock<std::mutex> lock(FMutex);
    if (FWriteDepth > 0 && FWriter == std::this_thread::get_id()) {
        --FWriteDepth;
        return;
    }
    int& depth = ReadDepth();
    assert(depth > 0 && FReaders > 0 && "EndRead without BeginRead");
    --depth;
    if (--FReaders == 0) FChanged.notify_all();
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite()
{
    std::unique_lock<std::mutex> lock(FMutex);
    if (FWriteDepth > 0 && FWriter == std::this_thread::get_id()) {
        ++FWriteDepth;
        return true;
    }
    if (ReadDepth() > 0) throw EInvalidOperation("A thread that reads cannot begin to write");
    ++FWaitingWriters;
    // FWaitingWriters already counts this thread, which keeps new readers out so that FReaders can
    // drain to 0.
    FChanged.wait(lock, [this] { return FWriteDepth == 0 && FReaders == 0; });
    --FWaitingWriters;
    FWriter = std::this_thread::get_id();
    FWriteDepth = 1;
    return true;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite()
{
    std::unique_lock<std::mutex> lock(FMutex);
    assert(FWriteDepth > 0 && FWriter == std::this_thread::get_id() && "EndWrite without BeginWrite");
    if (--FWriteDepth == 0) {
        FWriter = std::thread::id();
        // Waiting readers and writers share one condition variable, so all are woken and each
        // rechecks its own test.
        FChanged.notify_all();
    }
}

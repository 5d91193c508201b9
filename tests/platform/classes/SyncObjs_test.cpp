// The shared list and the readers-writer lock, driven from real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/classes/SyncObjs.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadListTest, DuplicatesAsAskedAndTheHolderLocksAgain)
{
    int a = 1, b = 2;
    TThreadList list;
    list.Add(&a);
    list.Add(&a);   // ignored
    EXPECT_EQ(list.LockList()->GetCount(), 1);
    list.UnlockList();
    list.Duplicates = dupError;
    try {
        list.Add(&a);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Duplicates not allowed");
    }
    list.Duplicates = dupAccept;
    TList* held = list.LockList();
    list.Add(&a);    // the holder may add while it holds the list
    list.Add(&b);
    EXPECT_EQ(held->GetCount(), 3);
    list.UnlockList();
    list.Remove(&a);
    EXPECT_EQ(list.LockList()->Get(0), &a);   // only the first one went
    list.UnlockList();
}

TEST(ThreadListTest, AnotherThreadWaitsWhileTheListIsHeld)
{
    int a = 1;
    TThreadList list;
    list.LockList();
    std::atomic<bool> added{false};
    std::thread other([&] {
        list.Add(&a);
        added = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(added);
    list.UnlockList();
    other.join();
    EXPECT_TRUE(added);
}

TEST(MultiReadExclusiveWriteTest, ReadersShareAndAWriterIsAlone)
{
    TMultiReadExclusiveWriteSynchronizer lock;
    lock.BeginRead();
    // A second reader gets in while the first reads.
    std::async(std::launch::async, [&] {
        lock.BeginRead();
        lock.EndRead();
    }).get();

    std::atomic<bool> writing{false};
    std::thread writer([&] {
        lock.BeginWrite();
        writing = true;
        lock.EndWrite();
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(writing);   // waits for the reader
    lock.BeginRead();        // the reader may read again although a writer waits
    lock.EndRead();
    lock.EndRead();
    writer.join();
    EXPECT_TRUE(writing);
}

TEST(MultiReadExclusiveWriteTest, AReaderWaitsForTheWriter)
{
    TMultiReadExclusiveWriteSynchronizer lock;
    lock.BeginWrite();
    lock.BeginWrite();   // nested
    lock.BeginRead();    // reading inside the own write
    lock.EndRead();
    lock.EndWrite();
    std::atomic<bool> reading{false};
    std::thread reader([&] {
        lock.BeginRead();
        reading = true;
        lock.EndRead();
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(reading);   // the outer write still holds it
    lock.EndWrite();
    reader.join();
    EXPECT_TRUE(reading);
}

TEST(MultiReadExclusiveWriteTest, WritingFromInsideAReadIsRefusedNotAHang)
{
    TMultiReadExclusiveWriteSynchronizer lock;
    lock.BeginRead();
    EXPECT_THROW(lock.BeginWrite(), EInvalidOperation);
    lock.EndRead();
    EXPECT_TRUE(lock.BeginWrite());
    lock.EndWrite();
}

}  // namespace

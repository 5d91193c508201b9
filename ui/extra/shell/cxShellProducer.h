#pragma once
// The item producer, which lists a folder's items with their cheap
// information, and the gatherer, whose worker thread fetches the rest in
// the background while the list is on screen.
//
// Threads and locks: the worker takes the request queue's lock, then a
// producer's item lock for reading, per request. The user-interface thread
// changes the queue only while the worker is paused, takes the item lock for
// writing only after it purged the producer's requests, and never asks to
// write while it reads. The worker sleeps on its events: no idle wake-ups.

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/classes/SyncObjs.h"
#include "ui/extra/shell/cxShellCommon.h"

class TcxShellItemsInfoGatherer;

// Messages the producer sends or posts to its owner window.
constexpr UINT DSM_SETCOUNT = 0xB13B, DSM_NOTIFYUPDATE = 0xB13C, DSM_NOTIFYADDITEM = 0xB13E,
               DSM_NOTIFYREMOVEITEM = 0xB13F;

struct TcxRequestItem {
    int ItemIndex = 0;
    class TcxCustomItemProducer* Producer = nullptr;
    bool Processing = false;
    bool Priority = false;
};

class TcxCustomItemProducer : public TObject {
public:
    explicit TcxCustomItemProducer(TWinControl* AOwner);
    ~TcxCustomItemProducer() override;

    virtual bool UsesBackgroundFetch() = 0;
    // May the item be listed (asked with the item: its folder object is made
    // only when a producer asks for it).
    virtual bool AcceptsFolder(TcxShellItemInfo* Item);
    virtual SHCONTF GetEnumFlags() = 0;
    virtual TcxShellItemsInfoGatherer* GetGatherer() = 0;
    virtual bool GetShowInfoTips() = 0;
    virtual void ItemAddedUnfetched(TcxShellItemInfo*) {}
    // Called on the worker thread after it fetched an item.
    virtual void ItemInfoFetched(TcxShellItemInfo*) {}
    virtual void FillFromFolder(IShellFolderPtr Folder, LPCITEMIDLIST AbsoluteList, int PreloadCount);
    virtual void BuildColumns(IShellFolder* Folder, int CharWidth);
    virtual void SetItemCount(int Count);
    // Called on the worker thread after a request was processed.
    virtual void RequestDone(const TcxRequestItem& Request) = 0;
    virtual void SendItemAdded(int Index);
    virtual void SendItemRemoved(int Index);

    void BeginReadItems() { FItemsLock.BeginRead(); }
    void EndReadItems() { FItemsLock.EndRead(); }
    void BeginWriteItems() { FItemsLock.BeginWrite(); }
    void EndWriteItems() { FItemsLock.EndWrite(); }

    void ClearItems();
    void QueueUnfetchedItems();
    void QueueItem(int Index, bool Priority);
    void PurgeRequests();
    int IndexOfPidl(LPCITEMIDLIST RelativeList);
    // The item's tip (its full path), cut on a code point to fit MaxLength
    // bytes with the terminator; empty when tips are off.
    void GetItemInfoTip(HWND Window, int Index, int MaxLength, char* Buffer);

    // Read under the read lock (or on the user-interface thread, which alone writes).
    int GetItemCount() const { return static_cast<int>(FItems.size()); }
    TcxShellItemInfo* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    IShellFolder* GetShellFolder() const { return FShellFolder.get(); }
    IShellFolderPtr GetShellFolderPtr() const { return FShellFolder; }
    LPCITEMIDLIST GetFolderPidl() const { return FFolderPidl.get(); }
    TcxShellDetails* GetDetails() const { return FDetails.get(); }
    TWinControl* GetOwner() const { return FOwner; }
    // Why the last enumeration failed: the folder's path and the cause.
    const String& GetEnumError() const { return FEnumError; }

protected:
    void EnumerateFolder(int PreloadCount);
    // Folders first, then the shown folder's own order.
    static int CompareItems(IShellFolder* Folder, const TcxShellItemInfo* A, const TcxShellItemInfo* B);
    // The items in CompareItems' order.
    void SortItems();

private:
    std::unique_ptr<TcxShellDetails> FDetails;
    TPidlHolder FFolderPidl;
    std::vector<std::unique_ptr<TcxShellItemInfo>> FItems;
    TMultiReadExclusiveWriteSynchronizer FItemsLock;
    TWinControl* FOwner;
    IShellFolderPtr FShellFolder;
    String FEnumError;
};

class TcxShellItemsInfoGatherer : public TObject {
public:
    explicit TcxShellItemsInfoGatherer(TComponent* AOwner);
    ~TcxShellItemsInfoGatherer() override;

    void AddRequest(TcxCustomItemProducer* Producer, int Index, bool Priority);
    void PurgeProducer(TcxCustomItemProducer* Producer);
    // Pauses nest; only the outermost waits until the worker has left its batch.
    void PauseWorker();
    void ResumeWorker();

    // For tests: the queue as (producer, index, priority, processing) in order.
    std::vector<TcxRequestItem> QueuedRequests();
    // True while the worker is processing a request.
    bool IsProcessing() const { return FProcessing.load(); }

private:
    void StartWorker();
    void StopWorker();
    void WorkerLoop();
    void ProcessRequests();
    void ProcessRequest(TcxRequestItem& Request);
    bool RemoveProducerRequests(TcxCustomItemProducer* Producer);
    using Key = std::pair<TcxCustomItemProducer*, int>;
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<void*>()(k.first) * 31 + std::hash<int>()(k.second); }
    };

    // The request queue and its index, so that finding a request never scans.
    std::mutex FListLock;
    std::list<TcxRequestItem> FRequests;
    std::unordered_map<Key, std::list<TcxRequestItem>::iterator, KeyHash> FIndex;

    // The worker's events, under FEventLock.
    std::mutex FEventLock;
    std::condition_variable FWake, FAcknowledged;
    bool FStop = false, FPause = false, FAck = false, FWorkPosted = false;
    std::atomic<bool> FStopOrPause{false};
    std::atomic<bool> FProcessing{false};

    std::thread FWorker;
    bool FPurging = false;
    // Kept for the component that made the gatherer; nothing asks for it yet.
    [[maybe_unused]] TComponent* FOwner;
    int FPauseCount = 0;
};

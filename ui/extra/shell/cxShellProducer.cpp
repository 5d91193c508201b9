// The item producer and the gatherer's worker thread.
#include "ui/extra/shell/cxShellProducer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/controls/Controls.h"
#include "platform/graphics/Cursors.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/MessageQueue.h"

// ---- the producer ---------------------------------------------------------------------------

TcxCustomItemProducer::TcxCustomItemProducer(TWinControl* AOwner)
    : FDetails(new TcxShellDetails), FOwner(AOwner)
{
}

// The items must be gone: clearing asks the gatherer, which only the
// derived producer knows, so its destructor clears them.
TcxCustomItemProducer::~TcxCustomItemProducer() { assert(FItems.empty() && "a producer is freed with its items"); }

// Asked for each named item the folder lists, files as well as folders. This default keeps them
// all; a derived producer returns false to leave an item out.
bool TcxCustomItemProducer::AcceptsFolder(TcxShellItemInfo*) { return true; }

// The folder list is stored before BuildColumns, which reads it. The enumeration appends to
// FItems, so items of an earlier folder have to be cleared with ClearItems first.
void TcxCustomItemProducer::FillFromFolder(IShellFolderPtr Folder, LPCITEMIDLIST AbsoluteList, int PreloadCount)
{
    FShellFolder = std::move(Folder);
    FFolderPidl.reset(CopyPidl(AbsoluteList));
    BuildColumns(FShellFolder.get(), 0);
    EnumerateFolder(PreloadCount);
    // Queued last, because a request names its item by position and the sort inside
    // EnumerateFolder still moves items.
    if (UsesBackgroundFetch()) QueueUnfetchedItems();
}

// The desktop is asked because the stored list is absolute. A failed query counts as a folder
// outside the file system.
void TcxCustomItemProducer::BuildColumns(IShellFolder* Folder, int CharWidth)
{
    IShellFolderPtr desktop = GetDesktopFolder();
    LPCITEMIDLIST list = FFolderPidl.get();
    SFGAOF attrs = 0;
    if (FAILED(desktop->GetAttributesOf(1, &list, &attrs))) attrs = 0;
    FDetails->Build(CharWidth, Folder, (attrs & SFGAO_FILESYSTEM) != 0);
}

namespace {
// Folders first, then the folder's CompareIDs (its low 16 bits, signed).
int CompareListed(IShellFolder* Folder, bool FolderA, LPCITEMIDLIST A, bool FolderB, LPCITEMIDLIST B)
{
    // With A a folder and B a file this gives 0 - 1 = -1, so A comes first; two of the same kind
    // go on to the folder's own comparison.
    if (FolderA != FolderB) return static_cast<int>(FolderB) - static_cast<int>(FolderA);
    // The cast restores the sign: low bits of 0xFFFF become -1, A before B.
    return static_cast<int16_t>(Folder->CompareIDs(0, A, B) & 0xFFFF);
}
}  // namespace

int TcxCustomItemProducer::CompareItems(IShellFolder* Folder, const TcxShellItemInfo* A, const TcxShellItemInfo* B)
{
    if (!A || !B) return 0;
    return CompareListed(Folder, A->IsFolder, A->ItemPidl.get(), B->IsFolder, B->ItemPidl.get());
}

// Lists the folder into FItems, sorts the result and tells the window the count. The first
// PreloadCount accepted items are fetched here on the calling thread; the others go to
// ItemAddedUnfetched.
void TcxCustomItemProducer::EnumerateFolder(int PreloadCount)
{
    std::shared_ptr<IEnumIDList> items;
    HWND parentWindow = FOwner && FOwner->GetParent() && FOwner->GetParent()->HandleAllocated()
                            ? FOwner->GetParent()->GetHandle()
                            : nullptr;
    // A folder that cannot be listed (gone, unreadable) leaves the list empty.
    FEnumError.clear();
    if (!FShellFolder) return;
    if (const HRESULT hr = FShellFolder->EnumObjects(parentWindow, GetEnumFlags(), &items); FAILED(hr) || !items) {
        // Cleared at the start of each enumeration, so a message here belongs to the latest
        // attempt and sets a failed listing apart from a folder that is merely empty.
        FEnumError = ShellErrorMessage(hr);
        return;
    }
    TCursor oldCursor = Screen ? Screen->GetCursor() : crDefault;
    auto restore = guard::on_exit([&] {
        if (Screen) Screen->SetCursor(oldCursor);
    });
    if (Screen) Screen->SetCursor(crHourGlass);
    {
        // Held for the whole listing, so the worker and other readers wait until the items are
        // complete and in order.
        BeginWriteItems();
        auto unlock = guard::on_exit([this] { EndWriteItems(); });
        int preload = PreloadCount;
        for (;;) {
            LPITEMIDLIST got = nullptr;
            ULONG fetched = 0;
            HRESULT hr = items->Next(1, &got, &fetched);
            // One repeat only: a second failure ends the listing and keeps the items gathered so
            // far.
            if (hr == E_INVALIDARG) hr = items->Next(1, &got, &fetched);
            if (FAILED(hr) || hr == S_FALSE || fetched == 0 || !got) {
                FreePidl(got);
                break;
            }
            auto item = std::make_unique<TcxShellItemInfo>(FShellFolder.get(), TPidlHolder(got), FFolderPidl.get());
            // The item already owns its list, so skipping it frees both. Skipped items do not use
            // up the preload: with PreloadCount 2 and A, a refused B, C and D, the fetched ones
            // are A and C. This follows the folder's order, not the sorted one.
            if (item->Name.empty() || !AcceptsFolder(item.get())) continue;
            if (preload > 0) {
                item->FetchInfo(FShellFolder.get(), FFolderPidl.get());
                --preload;
            } else {
                ItemAddedUnfetched(item.get());
            }
            FItems.push_back(std::move(item));
        }
        // Sorted while still written: a reader never sees the list half sorted.
        SortItems();
    }
    // Sent after the write lock is released: SendMessage returns only when the window has handled
    // it, and a handler that read the items would otherwise wait for this very lock.
    SetItemCount(static_cast<int>(FItems.size()));
}

// In CompareItems' order, through a compact array of keys, so that weighing
// two items reaches their lists alone. A merge sort: it stays inside the array whatever order a
// folder's comparison gives.
void TcxCustomItemProducer::SortItems()
{
    // List is borrowed from the item, which stays at its place on the heap while the pointers to
    // it move.
    struct TSortKey {
        LPCITEMIDLIST List;
        uint32_t Index;
        bool Folder;
    };
    std::vector<TSortKey> keys;
    keys.reserve(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i)
        keys.push_back({FItems[i]->ItemPidl.get(), static_cast<uint32_t>(i), FItems[i]->IsFolder});
    IShellFolder* folder = FShellFolder.get();
    std::stable_sort(keys.begin(), keys.end(), [folder](const TSortKey& A, const TSortKey& B) {
        return CompareListed(folder, A.Folder, A.List, B.Folder, B.List) < 0;
    });
    std::vector<std::unique_ptr<TcxShellItemInfo>> sorted;
    sorted.reserve(FItems.size());
    // Listed as c, a, b, the sorted keys hold the indexes 1, 2, 0. Each index occurs once, so each
    // item moves once; FItems holds empty pointers until the swap, which is why the caller keeps
    // the write lock.
    for (const TSortKey& k : keys) sorted.push_back(std::move(FItems[k.Index]));
    FItems.swap(sorted);
}

void TcxCustomItemProducer::QueueUnfetchedItems()
{
    TcxShellItemsInfoGatherer* gatherer = GetGatherer();
    // One pause around the loop makes the pause inside each AddRequest a mere count from 1 to 2
    // and back. Otherwise the worker would be stopped and woken once per item.
    gatherer->PauseWorker();
    auto resume = guard::on_exit([gatherer] { gatherer->ResumeWorker(); });
    BeginReadItems();
    auto unlock = guard::on_exit([this] { EndReadItems(); });
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i)
        if (!FItems[static_cast<size_t>(i)]->InfoFetched.load(std::memory_order_acquire)) QueueItem(i, false);
}

void TcxCustomItemProducer::QueueItem(int Index, bool Priority) { GetGatherer()->AddRequest(this, Index, Priority); }

void TcxCustomItemProducer::PurgeRequests() { GetGatherer()->PurgeProducer(this); }

// Purging comes before the write lock and the clearing, as a queued request still points at this
// producer. No new count is sent to the window here.
void TcxCustomItemProducer::ClearItems()
{
    // The worker is done with this producer's items before they go.
    PurgeRequests();
    {
        BeginWriteItems();
        auto unlock = guard::on_exit([this] { EndWriteItems(); });
        FItems.clear();
    }
    FShellFolder.reset();
    FFolderPidl.reset();
}

// The folder decides equality, not the bytes of the lists. Gives the first match, or -1 when there
// is none or no folder is set.
int TcxCustomItemProducer::IndexOfPidl(LPCITEMIDLIST RelativeList)
{
    BeginReadItems();
    auto unlock = guard::on_exit([this] { EndReadItems(); });
    if (!FShellFolder) return -1;
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i)
        if ((FShellFolder->CompareIDs(0, FItems[static_cast<size_t>(i)]->ItemPidl.get(), RelativeList) & 0xFFFF) == 0)
            return i;
    return -1;
}

// With tips switched off the buffer becomes an empty string. With a bad index, or an item that
// offers no tip, it is left as the caller passed it.
void TcxCustomItemProducer::GetItemInfoTip(HWND Window, int Index, int MaxLength, char* Buffer)
{
    if (!Buffer || MaxLength <= 0) return;
    if (!GetShowInfoTips()) {
        Buffer[0] = 0;
        return;
    }
    BeginReadItems();
    auto unlock = guard::on_exit([this] { EndReadItems(); });
    if (Index < 0 || Index >= static_cast<int>(FItems.size()) || !FShellFolder) return;
    TPidlHolder copy(CopyPidl(FItems[static_cast<size_t>(Index)]->ItemPidl.get()));
    LPCITEMIDLIST one = copy.get();
    IUnknownPtr out;
    if (FAILED(FShellFolder->GetUIObjectOf(Window, 1, &one, TShellIID::IQueryInfo, nullptr, &out))) return;
    auto info = std::dynamic_pointer_cast<IQueryInfo>(out);
    char* tip = nullptr;
    if (!info || FAILED(info->GetInfoTip(0xFFFFFFFF, &tip)) || !tip) return;
    // Cut to the buffer on a code point: never half a character.
    size_t n = std::min(std::strlen(tip), static_cast<size_t>(MaxLength - 1));
    while (n > 0 && n < std::strlen(tip) && (static_cast<unsigned char>(tip[n]) & 0xC0) == 0x80) --n;
    // For a tip of the bytes a, b, C3, A9 and MaxLength 4, n starts at 3, where A9 continues a
    // character, and steps back to 2: the result is "ab" and the closing zero.
    std::memcpy(Buffer, tip, n);
    Buffer[n] = 0;
    // The tip comes from the shell's allocator and must go back to it; the caller keeps only the
    // copy.
    GetShellMalloc()->Free(tip);
}

void TcxCustomItemProducer::SetItemCount(int Count)
{
    if (FOwner && FOwner->HandleAllocated()) SendMessage(FOwner->GetHandle(), DSM_SETCOUNT, static_cast<WPARAM>(Count), 0);
}

void TcxCustomItemProducer::SendItemAdded(int Index)
{
    if (FOwner && FOwner->HandleAllocated()) SendMessage(FOwner->GetHandle(), DSM_NOTIFYADDITEM, static_cast<WPARAM>(Index), 0);
}

void TcxCustomItemProducer::SendItemRemoved(int Index)
{
    if (FOwner && FOwner->HandleAllocated())
        SendMessage(FOwner->GetHandle(), DSM_NOTIFYREMOVEITEM, static_cast<WPARAM>(Index), 0);
}

// ---- the gatherer ----------------------------------------------------------------------------

TcxShellItemsInfoGatherer::TcxShellItemsInfoGatherer(TComponent* AOwner) : FOwner(AOwner) { StartWorker(); }

// Once the worker is joined nobody else uses the queue, so it is cleared without the list lock.
TcxShellItemsInfoGatherer::~TcxShellItemsInfoGatherer()
{
    StopWorker();
    FRequests.clear();
    FIndex.clear();
}

void TcxShellItemsInfoGatherer::StartWorker() { FWorker = std::thread([this] { WorkerLoop(); }); }

void TcxShellItemsInfoGatherer::StopWorker()
{
    {
        // Set under the lock, so the worker cannot check its wait condition and fall asleep
        // between the change and the wake-up.
        std::lock_guard<std::mutex> hold(FEventLock);
        FStop = true;
        FStopOrPause = true;
    }
    FWake.notify_all();
    if (FWorker.joinable()) FWorker.join();
}

// Returns once the worker is outside its batch, which can take as long as the request in hand.
// Pauses nest, and each needs its ResumeWorker. The worker must not call this itself: it would
// wait for an acknowledgement only it can give.
void TcxShellItemsInfoGatherer::PauseWorker()
{
    if (FPauseCount++ > 0) return;
    std::unique_lock<std::mutex> lock(FEventLock);
    // The acknowledgement stays given while the worker has not left an
    // earlier pause: it is still outside its batch.
    FPause = true;
    FStopOrPause = true;
    FWake.notify_all();
    FAcknowledged.wait(lock, [this] { return FAck || FStop; });
}

void TcxShellItemsInfoGatherer::ResumeWorker()
{
    if (FPauseCount <= 0) return;
    if (--FPauseCount > 0) return;
    {
        std::lock_guard<std::mutex> hold(FEventLock);
        FPause = false;
        // Not simply false: a stop requested during the pause must stay in force.
        FStopOrPause = FStop;
        // Every outermost resume posts work, which is how a request added under a pause gets the
        // worker going.
        FWorkPosted = true;
    }
    FWake.notify_all();
}

// FIndex holds one entry per producer and position, pointing into FRequests, so an item is never
// queued twice. Priority requests go to the front, the latest first: 5 and then 9 gives 9, 5 and
// the rest.
void TcxShellItemsInfoGatherer::AddRequest(TcxCustomItemProducer* Producer, int Index, bool Priority)
{
    // The worker holds the list lock for a whole batch; without the pause an add would wait until
    // the queue was empty.
    PauseWorker();
    auto resume = guard::on_exit([this] { ResumeWorker(); });
    std::lock_guard<std::mutex> hold(FListLock);
    auto found = FIndex.find(Key(Producer, Index));
    if (found == FIndex.end()) {
        TcxRequestItem request{Index, Producer, false, Priority};
        auto at = Priority ? FRequests.insert(FRequests.begin(), request) : FRequests.insert(FRequests.end(), request);
        FIndex.emplace(Key(Producer, Index), at);
        return;
    }
    if (!Priority) return;
    // Asked again with priority: a waiting request jumps the queue and is
    // marked, so that its item is redrawn once fetched; one being processed
    // is marked only (its redraw follows when it is done).
    found->second->Priority = true;
    // Splicing keeps the iterator valid, so the FIndex entry needs no change.
    if (!found->second->Processing) FRequests.splice(FRequests.begin(), FRequests, found->second);
}

// Returns false while a request of this producer is being processed; that one is left for the
// worker to remove.
bool TcxShellItemsInfoGatherer::RemoveProducerRequests(TcxCustomItemProducer* Producer)
{
    std::lock_guard<std::mutex> hold(FListLock);
    bool done = true;
    for (auto it = FRequests.begin(); it != FRequests.end();) {
        if (it->Producer != Producer) {
            ++it;
        } else if (it->Processing) {
            done = false;
            ++it;
        } else {
            FIndex.erase(Key(it->Producer, it->ItemIndex));
            it = FRequests.erase(it);
        }
    }
    return done;
}

void TcxShellItemsInfoGatherer::PurgeProducer(TcxCustomItemProducer* Producer)
{
    // A purge started from within a purge returns at once and leaves the work to the outer one.
    if (FPurging) return;
    FPurging = true;
    auto done = guard::on_exit([this] { FPurging = false; });
    PauseWorker();
    auto resume = guard::on_exit([this] { ResumeWorker(); });
    while (!RemoveProducerRequests(Producer)) std::this_thread::yield();
}

// A copy for inspection. Unless the worker is paused, this waits for its current batch to end.
std::vector<TcxRequestItem> TcxShellItemsInfoGatherer::QueuedRequests()
{
    std::lock_guard<std::mutex> hold(FListLock);
    return std::vector<TcxRequestItem>(FRequests.begin(), FRequests.end());
}

void TcxShellItemsInfoGatherer::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(FEventLock);
    for (;;) {
        if (FStop) break;
        if (FPause) {
            FAck = true;
            FAcknowledged.notify_all();
            FWake.wait(lock, [this] { return FStop || !FPause; });
            continue;
        }
        FAck = false;
        // Cleared before the batch, so work posted while it runs is still seen at the wait below
        // and starts another round.
        FWorkPosted = false;
        lock.unlock();
        ProcessRequests();
        lock.lock();
        // Sleeps until a request, a pause or the stop comes: never a poll.
        FWake.wait(lock, [this] { return FStop || FPause || FWorkPosted; });
    }
    // Releases a PauseWorker that is waiting while the worker ends.
    FAck = true;
    FAcknowledged.notify_all();
}

void TcxShellItemsInfoGatherer::ProcessRequests()
{
    std::lock_guard<std::mutex> hold(FListLock);
    // The flag is read between requests, so a pause or stop takes effect after the current one and
    // the rest stay queued.
    while (!FRequests.empty() && !FStopOrPause.load()) {
        TcxRequestItem& request = FRequests.front();
        ProcessRequest(request);
        FIndex.erase(Key(request.Producer, request.ItemIndex));
        FRequests.pop_front();
    }
}

void TcxShellItemsInfoGatherer::ProcessRequest(TcxRequestItem& Request)
{
    Request.Processing = true;
    TcxCustomItemProducer* producer = Request.Producer;
    {
        producer->BeginReadItems();
        auto unlock = guard::on_exit([producer] { producer->EndReadItems(); });
        // A position the producer no longer has is dropped: ProcessRequests removes the request,
        // and RequestDone is not called.
        if (Request.ItemIndex < 0 || Request.ItemIndex >= producer->GetItemCount()) return;
        TcxShellItemInfo* item = producer->GetItem(Request.ItemIndex);
        // Only the thread that fetched the item sets its InfoFetched (FetchInfo does).
        if (item->FetchInfo(producer->GetShellFolder(), producer->GetFolderPidl())) producer->ItemInfoFetched(item);
    }
    FProcessing = true;
    auto idle = guard::on_exit([this] { FProcessing = false; });
    // Runs on the worker thread, after the read lock is released but with the list lock still
    // held. An override must not call AddRequest or PurgeProducer, which would wait for this same
    // thread.
    producer->RequestDone(Request);
}

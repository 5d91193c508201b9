// The shell list view: its producer, root, inner list view and container.
#include "ui/extra/shell/cxShellListView.h"

#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {
// Items fetched whole while a folder is listed; the worker fetches the rest.
constexpr int kPreloadCount = 10;
// The buffer an item's tip is cut to.
constexpr int kInfoTipLength = 1024;
}  // namespace

// ---- the producer ---------------------------------------------------------------------------

TcxShellListViewProducer::TcxShellListViewProducer(TcxCustomInnerShellListView* AOwner)
    : TcxCustomItemProducer(AOwner), FListView(AOwner)
{
}

// The items go while this object is still a whole producer: once this body ends, a base destructor
// can no longer reach the functions of this class.
TcxShellListViewProducer::~TcxShellListViewProducer() { ClearItems(); }

// An item is listed unless the hook says otherwise. The container's hook asks its OnAddFolder
// event, and has the item's folder object made just for that call, so a list without a handler
// never pays for it.
bool TcxShellListViewProducer::AcceptsFolder(TcxShellItemInfo* Item)
{
    bool canAdd = true;
    if (FListView->OnAddFolderHook) FListView->OnAddFolderHook(FListView, Item, canAdd);
    return canAdd;
}

// Read from the options at each call, so a changed ShowHidden or ShowFolders counts from the next
// fill without any copy to keep in step.
SHCONTF TcxShellListViewProducer::GetEnumFlags() { return FListView->GetOptions()->GetEnumFlags(); }

TcxShellItemsInfoGatherer* TcxShellListViewProducer::GetGatherer() { return FListView->GetGatherer(); }

bool TcxShellListViewProducer::GetShowInfoTips() { return FListView->GetOptions()->GetShowToolTip(); }

// The width passed in is ignored: the list's own font is measured instead. The detail widths are
// counted in characters, so a column of 25 characters with an X of 7 pixels becomes 175 pixels
// wide. The inherited step must come first, as RebuildColumns makes the visible columns from the
// details it built.
void TcxShellListViewProducer::BuildColumns(IShellFolder* Folder, int)
{
    const int charWidth = TMeasureCanvas(FListView->GetFont()).TextWidth("X");
    TcxCustomItemProducer::BuildColumns(Folder, charWidth);
    FListView->RebuildColumns();
}

// On the worker: only a post, which is the one call another thread may make.
void TcxShellListViewProducer::RequestDone(const TcxRequestItem& Request)
{
    // Priority marks the rows that OwnerDataFetch showed before their information was in. The
    // others are drawn with full information when they are first asked for, so they need no
    // message.
    if (!Request.Priority) return;
    // The list may have been filled with fewer items since the request was queued, so the index is
    // checked under the read lock. The lock is let go before the post.
    BeginReadItems();
    const bool inside = Request.ItemIndex >= 0 && Request.ItemIndex < GetItemCount();
    EndReadItems();
    // Posting does not wait for the user-interface thread. That matters because this thread may
    // itself be waiting in the list view's destructor for the worker to end.
    if (HWND window = FListView->GetWindowForWorker(); inside && window)
        PostMessage(window, DSM_NOTIFYUPDATE, static_cast<WPARAM>(Request.ItemIndex), 0);
}

// ---- the root -------------------------------------------------------------------------------

TcxShellListRoot::TcxShellListRoot(TcxCustomInnerShellListView* AOwner, HWND AParentWindow)
    : TcxCustomShellRoot(AOwner, AParentWindow), FListView(AOwner)
{
}

// The list is refilled before OnRootChanged is called, so a handler of the container's
// folder-changed event already finds the new folder's items, provided the window exists.
void TcxShellListRoot::RootResolved()
{
    TcxCustomShellRoot::RootResolved();
    FListView->Rebuild();
    if (FListView->OnRootChanged) FListView->OnRootChanged(FListView);
}

// ---- the inner list view -----------------------------------------------------------------------

TcxCustomInnerShellListView::TcxCustomInnerShellListView(TComponent* AOwner) : TCustomListView(AOwner)
{
    // The gatherer comes before the producer, which reaches it through GetGatherer, and the
    // destructor releases the two in the opposite order. The root, the options and the producer
    // each get a pointer back to this list, so none of them may outlive it.
    FGatherer = std::make_unique<TcxShellItemsInfoGatherer>(this);
    FRoot = std::make_unique<TcxShellListRoot>(this, nullptr);
    FDragDropSettings = std::make_unique<TcxDragDropSettings>();
    FOptions = std::make_unique<TcxShellListViewOptions>(this);
    FProducer = std::make_unique<TcxShellListViewProducer>(this);
    SHFILEINFO info;
    // The return value is what counts here, not info: with SHGFI_SYSICONINDEX it is the shell's
    // system image list. The image index OwnerDataFetch gives a row is a position in this list, so
    // another image list would show the wrong icons.
    SetLargeImages(reinterpret_cast<HIMAGELIST>(SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX)));
    SetSmallImages(
        reinterpret_cast<HIMAGELIST>(SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
    HideSelection = false;
    FCachedStyle = GetViewStyle();
}

TcxCustomInnerShellListView::~TcxCustomInnerShellListView()
{
    // Both registrations lead back to this object or its window, so they end before any member
    // goes. FDropWindow remembers the registered window, which lets the drop target be revoked
    // without asking whether a handle still exists.
    RevokeDropTarget();
    StopChangeNotification();
    FProducer.reset();   // purges its requests while the worker still runs
    FGatherer.reset();   // stops and joins the worker
}

void TcxCustomInnerShellListView::CreateWnd()
{
    TCustomListView::CreateWnd();
    if (!HandleAllocated()) return;
    FWindow = GetHandle();
    // A new window knows nothing of the image lists set in the constructor, so they are sent again
    // each time one is created.
    Perform(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(GetSmallImages()));
    Perform(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(GetLargeImages()));
    RegisterDropTarget();
    // The root is resolved here if nothing has given it a list yet; one that has a list keeps its
    // folder when the window is recreated. The Rebuild below is needed in both cases, because a
    // Rebuild without a window stops after clearing the items.
    if (!FRoot->GetPidl()) FRoot->ResolveRoot();
    Rebuild();
}

void TcxCustomInnerShellListView::DestroyWnd()
{
    // The change notification and the drop target are bound to the window handle, so they are
    // undone while it is still valid, before the inherited call destroys it.
    StopChangeNotification();
    ClearColumns();
    RevokeDropTarget();
    FWindow = nullptr;
    TCustomListView::DestroyWnd();
}

void TcxCustomInnerShellListView::RegisterDropTarget()
{
    // Calling this twice for one window does nothing the second time. After the window was
    // recreated the handle differs, and the old registration is revoked before the new one is
    // made.
    if (!HandleAllocated() || FDropWindow == GetHandle()) return;
    RevokeDropTarget();
    // The window is remembered only on success, so RevokeDropTarget never revokes a registration
    // that was not made.
    if (SUCCEEDED(RegisterDragDrop(GetHandle(), this))) FDropWindow = GetHandle();
}

void TcxCustomInnerShellListView::RevokeDropTarget()
{
    if (FDropWindow) RevokeDragDrop(FDropWindow);
    FDropWindow = nullptr;
}

// Empties the list and fills it from the root's folder. Window creation, a changed root, style or
// options, F5 and shell notifications all end here. It writes the items, so no caller may hold the
// producer's read lock.
void TcxCustomInnerShellListView::Rebuild()
{
    // Done even without a window, so that no items of the former folder stay behind; CreateWnd
    // fills the list later.
    FProducer->ClearItems();
    if (!HandleAllocated()) return;
    FEmptyMessage.clear();
    if (FRoot->IsValid()) {
        FProducer->FillFromFolder(FRoot->GetShellFolderPtr(), FRoot->GetPidl(), kPreloadCount);
        // Paint shows this text while the list has no rows; an empty text leaves the area blank,
        // as for a folder that simply holds nothing.
        FEmptyMessage = FProducer->GetEnumError();
    } else if (FRoot->GetPidl()) {
        // A root that has a list but is not valid names a folder that could not be opened, and its
        // reason is shown. A root with no list at all has nothing to explain.
        FEmptyMessage = FRoot->GetError();
    }
    // A folder that could not be listed sends no count: the list empties here.
    if (FProducer->GetItemCount() == 0) SetItemCount(0);
    // Comes after the fill, because the folder to watch is taken from the producer first and from
    // the root only when the producer has none.
    UpdateChangeNotification();
    Invalidate();
}

void TcxCustomInnerShellListView::Paint()
{
    TCustomListView::Paint();
    if (GetItemCount() > 0 || FEmptyMessage.empty()) return;
    // Why the list is empty: the folder went away or cannot be read.
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    c->GetFont()->SetColor(clGrayText);
    c->GetBrush()->SetStyle(bsClear);
    RECT r = GetClientRect();
    // The text starts 8 pixels below the header, or below the top edge when no header shows: a
    // header 24 pixels high puts it at 32.
    r.top += GetHeader()->GetVisible() ? GetHeader()->GetHeight() + 8 : 8;
    r.left += 8;
    r.right -= 8;
    DrawText(c->GetHandle(), FEmptyMessage, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Makes the shell's notifications follow the folder now shown. Without tracking, a window or a
// folder, any registration is dropped, so switching TrackShellChanges off takes effect at the next
// Rebuild.
void TcxCustomInnerShellListView::UpdateChangeNotification()
{
    LPCITEMIDLIST list = FProducer->GetFolderPidl() ? FProducer->GetFolderPidl() : FRoot->GetPidl();
    if (!FOptions->TrackShellChanges || !HandleAllocated() || !list) {
        StopChangeNotification();
        return;
    }
    // A refresh of the same folder keeps its registration; only a different folder costs a new
    // one.
    if (FNotifyId && PidlsEqual(FNotifyPidl.get(), list)) return;
    StopChangeNotification();
    // A copy, because the producer's list is replaced at the next fill, while this one is needed
    // for the comparison above as long as the registration lasts.
    FNotifyPidl.reset(CopyPidl(list));
    // Bound by ordinal through the shell module, as the shell offers it.
    HMODULE shell = LoadLibrary("shell32.dll");
    // If the function cannot be found, FNotifyId stays 0 and the list does not follow changes by
    // itself; F5 still refreshes it.
    auto reg = shell ? GetProc<TSHChangeNotifyRegister>(shell, MAKEINTRESOURCE(2)) : nullptr;
    // FALSE leaves out the subfolders: changes deeper in the tree do not alter the rows shown
    // here.
    SHChangeNotifyEntry entry{FNotifyPidl.get(), FALSE};
    constexpr LONG kEvents = SHCNE_RENAMEITEM | SHCNE_CREATE | SHCNE_DELETE | SHCNE_MKDIR | SHCNE_RMDIR |
                             SHCNE_ATTRIBUTES | SHCNE_UPDATEDIR | SHCNE_UPDATEITEM | SHCNE_UPDATEIMAGE |
                             SHCNE_RENAMEFOLDER;
    // The shell answers with DSM_SYSTEMSHELLCHANGENOTIFY to this window, and Dispatch refreshes
    // the list on it. The 1 is the number of entries passed.
    if (reg) FNotifyId = reg(GetHandle(), SHCNRF_InterruptLevel | SHCNRF_ShellLevel, kEvents,
                             DSM_SYSTEMSHELLCHANGENOTIFY, 1, &entry);
    if (shell) FreeLibrary(shell);
}

void TcxCustomInnerShellListView::StopChangeNotification()
{
    if (!FNotifyId) return;
    HMODULE shell = LoadLibrary("shell32.dll");
    if (auto dereg = shell ? GetProc<TSHChangeNotifyDeregister>(shell, MAKEINTRESOURCE(4)) : nullptr) dereg(FNotifyId);
    if (shell) FreeLibrary(shell);
    FNotifyId = 0;
    FNotifyPidl.reset();
}

// The control keeps no rows of its own: it asks here for a row's texts and icon when it needs
// them, and they are copied from the producer's item. The read lock is held throughout, so the
// item cannot be replaced or freed while it is read.
void TcxCustomInnerShellListView::OwnerDataFetch(TListItem* Item, TItemRequest Request)
{
    TCustomListView::OwnerDataFetch(Item, Request);
    const int index = Item->GetIndex();
    FProducer->BeginReadItems();
    auto unlock = guard::on_exit([this] { FProducer->EndReadItems(); });
    // The control learns its count through DSM_SETCOUNT, apart from the producer's own count, so
    // it may still ask for a row that is gone. Such a row stays blank.
    if (index >= FProducer->GetItemCount()) return;
    TcxShellItemInfo* info = FProducer->GetItem(index);
    // Usually this fetches the item on the spot. When the worker is already fetching it, the call
    // returns at once and the Shown functions below answer with defaults; InfoFetched tells the
    // two cases apart further down.
    info->FetchInfo(FProducer->GetShellFolder(), FProducer->GetFolderPidl());
    Item->Caption = info->Name;
    Item->ImageIndex = info->ShownIconIndex();
    Item->OverlayIndex = info->ShownOverlay();
    // Hidden items are drawn dimmed, in the way cut items are.
    Item->Cut = info->ShownHidden();
    if (GetViewStyle() == vsReport) {
        // The texts are kept after the first reading, so scrolling back does not ask the shell
        // again. They are filled under a mere read lock, which holds only as long as no thread but
        // the user-interface one touches Details.
        if (!info->Details || info->Details->GetCount() == 0)
            FetchItemDetails(info, GetHandle(), FProducer->GetShellFolder(), FProducer->GetDetails());
        for (int i = 0; i < info->Details->GetCount(); ++i) Item->SubItems.push_back(info->Details->Get(i));
        // Texts made before the item's information came wait for the redraw.
        if (!info->InfoFetched.load(std::memory_order_acquire)) info->Details->Clear();
    }
    // The worker holds it now: ask again with priority, so that the item is
    // redrawn when its information is in.
    if (!info->InfoFetched.load(std::memory_order_acquire)) FProducer->QueueItem(index, true);
}

void TcxCustomInnerShellListView::DoInfoTip(TListItem* Item, String& InfoTip)
{
    // Zeroed beforehand, so that the tip is empty if the producer writes nothing.
    char buffer[kInfoTipLength] = {};
    FProducer->GetItemInfoTip(HandleAllocated() ? GetHandle() : nullptr, Item->GetIndex(), kInfoTipLength, buffer);
    InfoTip = buffer;
    // The inherited step runs last and so receives the shell's text to pass on or change.
    TCustomListView::DoInfoTip(Item, InfoTip);
}

void TcxCustomInnerShellListView::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case DSM_SETCOUNT:
        SetItemCount(static_cast<int>(M.WParam));
        return;
    case DSM_NOTIFYUPDATE:
        // Redraws the one row the worker has finished. The redraw comes back through
        // OwnerDataFetch, which now finds the information in place.
        UpdateItems(static_cast<int>(M.WParam), static_cast<int>(M.WParam));
        return;
    case DSM_SHELLOPTIONSCHANGED:
        // While a form is loading, options arrive one after another; refilling for each would be
        // wasted work, so a change then causes no Rebuild.
        if (!GetComponentState().Contains(csLoading)) Rebuild();
        return;
    case DSM_SYSTEMSHELLCHANGENOTIFY:
        // A refresh may let further messages in, and a notification handled inside it would refill
        // the list a second time halfway through. Those arriving meanwhile are dropped.
        if (FInShellChange) return;
        {
            FInShellChange = true;
            auto done = guard::on_exit([this] { FInShellChange = false; });
            // The message's parameters are not read: whatever event came, the whole folder is
            // listed again.
            RefreshKeepSelection();
        }
        return;
    default: TCustomListView::Dispatch(M);
    }
}

void TcxCustomInnerShellListView::KeyDown(WORD& Key, TShiftState Shift)
{
    // Alt+Up is the parent folder, not the item above.
    if (Key == VK_UP && Shift.Contains(ssAlt) && FOptions->AutoNavigate) {
        NavigateUp();
        // A zero key counts as handled, so nothing further acts on the stroke.
        Key = 0;
        return;
    }
    // The inherited handling goes first and may set Key to 0, in which case none of the cases
    // below applies.
    TCustomListView::KeyDown(Key, Shift);
    switch (Key) {
    case VK_RETURN:
        // Return does what a double click does, in the same order: navigation first, then
        // OnDblClick.
        DoNavigationByUser();
        if (OnDblClick) OnDblClick(this);
        Key = 0;
        break;
    case VK_BACK:
        // Backspace is used up even when AutoNavigate is off; it just does not navigate then.
        if (FOptions->AutoNavigate) NavigateUp();
        Key = 0;
        break;
    case VK_F5:
        RefreshKeepSelection();
        Key = 0;
        break;
    default: break;
    }
}

void TcxCustomInnerShellListView::DblClick()
{
    // Navigation comes before the inherited step, so what runs there already finds the opened
    // folder.
    DoNavigationByUser();
    TCustomListView::DblClick();
}

// What the navigation needs is copied under the read lock and the lock let
// go first: opening a folder rebuilds the list, which writes.
void TcxCustomInnerShellListView::DoNavigationByUser()
{
    if (!FOptions->AutoNavigate) return;
    const int index = GetItemIndex();
    if (index < 0) return;
    TPidlHolder pidl;
    bool folder = false;
    {
        FProducer->BeginReadItems();
        auto unlock = guard::on_exit([this] { FProducer->EndReadItems(); });
        if (index >= FProducer->GetItemCount()) return;
        TcxShellItemInfo* info = FProducer->GetItem(index);
        pidl.reset(CopyPidl(info->ItemPidl.get()));
        folder = info->IsFolder;
    }
    // A folder opens in this same list; anything else is handed to the shell to open.
    if (folder)
        NavigateInto(pidl.get());
    else
        ExecuteItem(pidl.get());
}

// ItemPidl is relative to the shown folder, while the root needs a list starting at the desktop.
// Joining a folder list of three items and the item's own single one gives four. The caller must
// pass a copy it owns, because SetRootPidl refills the list and frees the items.
void TcxCustomInnerShellListView::NavigateInto(LPCITEMIDLIST ItemPidl)
{
    TPidlHolder list(ConcatPidls(FProducer->GetFolderPidl(), ItemPidl));
    DoBeforeNavigation(list.get());
    FRoot->SetRootPidl(list.get());
}

void TcxCustomInnerShellListView::NavigateUp()
{
    LPCITEMIDLIST current = FProducer->GetFolderPidl();
    if (!current) return;
    // Cuts the last item off, so a list of four items becomes one of three. The result is a list
    // of its own and stays valid while SetRootPidl replaces the one current points to.
    TPidlHolder parent(PidlParent(current));
    if (PidlsEqual(parent.get(), current)) return;   // the desktop shows
    DoBeforeNavigation(parent.get());
    FRoot->SetRootPidl(parent.get());
}

// Announces the folder about to open. The hook returns nothing, so it cannot stop the navigation,
// and the list it receives belongs to the caller and must be copied to be kept. If the shell gives
// no name, the hook still runs, with an empty one.
void TcxCustomInnerShellListView::DoBeforeNavigation(LPCITEMIDLIST List)
{
    String name;
    STRRET s;
    IShellFolderPtr desktop = GetDesktopFolder();
    if (SUCCEEDED(desktop->GetDisplayNameOf(List, SHGDN_FORPARSING, &s))) name = StrRetToWide(s, List);
    if (OnBeforeNavigationHook) OnBeforeNavigationHook(this, List, name);
}

void TcxCustomInnerShellListView::ExecuteItem(LPCITEMIDLIST ItemPidl)
{
    // SEE_MASK_INVOKEIDLIST makes the shell find the item through lpIDList, and for that the list
    // must start at the desktop. The holder keeps it alive through the call.
    TPidlHolder absolute(ConcatPidls(FProducer->GetFolderPidl(), ItemPidl));
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = HandleAllocated() ? GetHandle() : nullptr;
    info.lpIDList = absolute.get();
    info.nShow = 5;
    ShellExecuteEx(&info);   // a failure is not reported
}

// Lists the folder again and selects the same item, found by its list and not by its position: if
// two files before item 7 were deleted, it is selected again as item 5. With MultiSelect on, no
// selection is kept.
void TcxCustomInnerShellListView::RefreshKeepSelection()
{
    TPidlHolder kept;
    const int index = GetItemIndex();
    if (!MultiSelect && index >= 0) {
        FProducer->BeginReadItems();
        if (index < FProducer->GetItemCount()) kept.reset(CopyPidl(FProducer->GetItem(index)->ItemPidl.get()));
        FProducer->EndReadItems();
    }
    // The read lock has been released by now, as it must be, because Rebuild writes the items.
    Rebuild();
    if (!kept) return;
    const int found = FProducer->IndexOfPidl(kept.get());
    // The item may be gone, which gives a negative index. The control's own count is checked too,
    // since it is set separately from the producer's and may be behind it.
    if (found >= 0 && found < GetItemCount()) SetItemIndex(found);
}

void TcxCustomInnerShellListView::SetViewStyleValue(TViewStyle Style)
{
    // Both the remembered and the control's actual style must match before the work is skipped, so
    // a style changed by another way is still put right.
    if (FCachedStyle == Style && GetViewStyle() == Style) return;
    FCachedStyle = Style;
    TCustomListView::SetViewStyle(Style);
    // Columns are made only in the report style, so a change of style needs them built anew along
    // with the items.
    Rebuild();
}

// Turns the producer's details into header columns in the same order, so detail i is column i;
// FetchItemDetails relies on this when it writes one line per column after the first. Other styles
// have no header and keep their columns untouched.
void TcxCustomInnerShellListView::RebuildColumns()
{
    if (GetViewStyle() != vsReport) return;
    BeginUpdateColumns();
    auto done = guard::on_exit([this] { EndUpdateColumns(); });
    ClearColumns();
    TcxShellDetails* details = FProducer->GetDetails();
    for (int i = 0; i < details->GetCount(); ++i) {
        const TcxDetailItem& d = details->GetItem(i);
        AddColumn(d.Text, d.Width, d.Alignment);
    }
}

// ---- renaming ---------------------------------------------------------------------------------

bool TcxCustomInnerShellListView::CanEdit(TListItem* Item)
{
    if (!TCustomListView::CanEdit(Item)) return false;
    if (!Item) return true;
    FProducer->BeginReadItems();
    auto unlock = guard::on_exit([this] { FProducer->EndReadItems(); });
    const int index = Item->GetIndex();
    if (index < 0 || index >= FProducer->GetItemCount()) return false;
    TcxShellItemInfo* info = FProducer->GetItem(index);
    // Whether it may be renamed is known once its information is in.
    info->FetchInfo(FProducer->GetShellFolder(), FProducer->GetFolderPidl());
    // If the worker is still fetching the item, renaming is refused this once and can be tried
    // again. CanRename is read only after the acquiring load, which ensures that the fetching
    // thread's writes are visible.
    return info->InfoFetched.load(std::memory_order_acquire) && info->CanRename;
}

// The folder renames the item; the list shows the new name when the
// folder's change notification (or F5) lists it anew. A failed rename
// changes nothing.
void TcxCustomInnerShellListView::Edit(int Index, String& Text)
{
    // The inherited call gets Text by reference and may change it, so it comes before the name is
    // given to the folder.
    TCustomListView::Edit(Index, Text);
    // The shared pointer holds the folder through the rename, even if the list moves to another
    // folder meanwhile.
    IShellFolderPtr folder = FProducer->GetShellFolderPtr();
    TPidlHolder old;
    FProducer->BeginReadItems();
    if (Index >= 0 && Index < FProducer->GetItemCount()) old.reset(CopyPidl(FProducer->GetItem(Index)->ItemPidl.get()));
    FProducer->EndReadItems();
    if (!folder || !old) return;
    LPITEMIDLIST renamed = nullptr;
    // Called without any lock: the shell may take long or ask the user something, and the worker
    // goes on reading items in the meantime.
    if (FAILED(folder->SetNameOf(HandleAllocated() ? GetHandle() : nullptr, old.get(), Text,
                                 SHGDN_INFOLDER | SHGDN_FORPARSING, &renamed)) || !renamed)
        return;
    TPidlHolder fresh(renamed);
    // The worker reads an item's list while it fetches: it changes only under the write lock.
    FProducer->BeginWriteItems();
    auto unlock = guard::on_exit([this] { FProducer->EndWriteItems(); });
    // The list may have been refilled during the rename, so the index alone proves nothing. Only
    // an item that still has the old list gets the new one.
    if (Index < FProducer->GetItemCount() && PidlsEqual(FProducer->GetItem(Index)->ItemPidl.get(), old.get()))
        FProducer->GetItem(Index)->ReplacePidl(folder.get(), FProducer->GetFolderPidl(), fresh.get());
}

// ---- dragging and the context menu -------------------------------------------------------------

HRESULT TcxDropSource::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState)
{
    if (EscapePressed) return DRAGDROP_S_CANCEL;
    // The drag lasts while either the left or the right button is down. With both released it ends
    // in a drop, even if Ctrl or Shift is still held.
    if (!(KeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT TcxDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Copies are returned so that the caller can work after the read lock is gone: menus and drags run
// message loops that may refill the list. The result may be shorter than the selection, because an
// index past the producer's count is skipped.
std::vector<TPidlHolder> TcxCustomInnerShellListView::SelectedPidlCopies()
{
    std::vector<TPidlHolder> copies;
    FProducer->BeginReadItems();
    auto unlock = guard::on_exit([this] { FProducer->EndReadItems(); });
    for (int i : SelectedIndexes())
        if (i < FProducer->GetItemCount()) copies.emplace_back(CopyPidl(FProducer->GetItem(i)->ItemPidl.get()));
    return copies;
}

namespace {
// The pointers are borrowed from the holders, in the same order, so Copies must live at least as
// long as the result is used.
std::vector<LPCITEMIDLIST> ListsOf(const std::vector<TPidlHolder>& Copies)
{
    std::vector<LPCITEMIDLIST> lists;
    for (const TPidlHolder& p : Copies) lists.push_back(p.get());
    return lists;
}
}  // namespace

void TcxCustomInnerShellListView::BeginItemDrag(int Index, TMouseButton Button)
{
    if (!FDragDropSettings->GetAllowDragObjects()) {
        TCustomListView::BeginItemDrag(Index, Button);
        return;
    }
    // The whole selection is dragged, not just the item under the mouse, so Index plays no part
    // here.
    if (GetSelCount() > 0) StartDrag();
}

// The drag runs a modal loop in which the list may be filled anew: it
// carries copies of the items' lists and holds the folder.
void TcxCustomInnerShellListView::StartDrag()
{
    const std::vector<TPidlHolder> copies = SelectedPidlCopies();
    const IShellFolderPtr folder = FProducer->GetShellFolderPtr();
    if (copies.empty() || !folder) return;
    const std::vector<LPCITEMIDLIST> lists = ListsOf(copies);
    IUnknownPtr out;
    if (FAILED(folder->GetUIObjectOf(HandleAllocated() ? GetHandle() : nullptr, static_cast<UINT>(lists.size()),
                                     lists.data(), TShellIID::IDataObject, nullptr, &out)))
        return;
    auto data = std::dynamic_pointer_cast<IDataObject>(out);
    if (!data) return;
    // It can live on the stack because DoDragDrop returns only when the drag is over.
    TcxDropSource source(this);
    DWORD effect = DROPEFFECT_NONE;
    // The effect is not used: a moved item leaves the list through the
    // folder's change notification.
    DoDragDrop(data.get(), &source, FDragDropSettings->GetEffectMask(), &effect);
}

void TcxCustomInnerShellListView::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (!FOptions->ContextMenus || GetSelCount() == 0) {
        TCustomListView::DoContextPopup(MousePos, Handled);
        return;
    }
    // Set only when the item menu takes over; in the other case the inherited handling decides.
    Handled = true;
    const TPoint screen = ClientToScreen(MousePos);
    ShowItemContextMenu(POINT{screen.x, screen.y});
}

// The items are copied under the read lock and the lock let go before the
// menu shows: its modal loop may fill the list anew, which writes.
void TcxCustomInnerShellListView::ShowItemContextMenu(POINT ScreenPoint)
{
    if (GetSelCount() == 0) return;
    const std::vector<TPidlHolder> copies = SelectedPidlCopies();
    const IShellFolderPtr folder = FProducer->GetShellFolderPtr();
    ShowShellContextMenu(HandleAllocated() ? GetHandle() : nullptr, folder.get(), ListsOf(copies), ScreenPoint);
}

// Shows the shell's own menu for items of Folder and carries out the chosen command. Lists are
// relative to Folder and all lie directly in it. The shell fills an empty popup with commands from
// a fixed range, and the number picked is turned back into an offset for InvokeCommand.
void ShowShellContextMenu(HWND Window, IShellFolder* Folder, const std::vector<LPCITEMIDLIST>& Lists, POINT ScreenPoint)
{
    if (!Folder || Lists.empty()) return;
    IUnknownPtr out;
    if (FAILED(Folder->GetUIObjectOf(Window, static_cast<UINT>(Lists.size()), Lists.data(), TShellIID::IContextMenu,
                                     nullptr, &out)))
        return;
    auto menu = std::dynamic_pointer_cast<IContextMenu>(out);
    if (!menu) return;
    HMENU popup = CreatePopupMenu();
    auto destroy = guard::on_exit([popup] { DestroyMenu(popup); });
    // Commands start at 1 because TrackPopupMenu returns 0 when the menu is dismissed; starting at
    // 0 would make the first command look like that.
    constexpr UINT kFirstCommand = 1, kLastCommand = 0x7FFF;
    if (FAILED(menu->QueryContextMenu(popup, 0, kFirstCommand, kLastCommand, CMF_NORMAL))) return;
    std::unique_ptr<TcxContextMenuMessageWindow> owner;
    // Some shell menus draw their own items or fill submenus only when these open, and they learn
    // of it through messages to the menu's owner window. The helper window passes those on. It is
    // declared after menu and so goes first, which keeps its plain pointer valid.
    if (auto* menu2 = dynamic_cast<IContextMenu2*>(menu.get())) owner = std::make_unique<TcxContextMenuMessageWindow>(menu2);
    const int command = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, ScreenPoint.x, ScreenPoint.y, 0,
                                       owner ? owner->GetHandle() : Window, nullptr);
    if (command == 0) return;
    CMINVOKECOMMANDINFO info;
    info.hwnd = Window;
    // The shell counts from the first command it was given, so number 1 becomes verb 0 and number
    // 5 becomes verb 4.
    info.lpVerb = MAKEINTRESOURCE(static_cast<uintptr_t>(command) - kFirstCommand);
    info.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&info);   // a failure is not reported
}

void TcxContextMenuMessageWindow::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        FContextMenu->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
        Message.Result = 1;
        return;
    case WM_INITMENUPOPUP:
        FContextMenu->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
        Message.Result = 0;
        return;
    default: TcxMessageWindow::WndProc(Message);
    }
}

// ---- dropping ---------------------------------------------------------------------------------

void TcxCustomInnerShellListView::SetDropHighlight(int Index)
{
    FDropHighlight = Index;
    SetDropTargetIndex(Index);
}

// Ends the stay over the present target and returns to the state of having none. The target hears
// DragLeave before it is released, so it can undo what it began on DragEnter.
void TcxCustomInnerShellListView::LeaveDropTarget()
{
    if (FDropTarget) FDropTarget->DragLeave();
    FDropTarget.reset();
    FBackgroundTarget = false;
    SetDropHighlight(-1);
}

// Finds the target under the mouse: an item, or the shown folder itself where there is no item.
// True means the target changed and the new one has not had its DragEnter, which is then the
// caller's duty. FDropTarget may be null after either answer.
bool TcxCustomInnerShellListView::FindDropTarget(POINT Screen)
{
    const TPoint p = ScreenToClient(TPoint{Screen.x, Screen.y});
    const int index = ItemAtPos(p.x, p.y);
    IShellFolder* folder = FProducer->GetShellFolder();
    if (index < 0) {
        // Still over the background, so the target stays. FBackgroundTarget is set even when the
        // folder offers no target, which saves asking again at each mouse move.
        if (FDropHighlight < 0 && FBackgroundTarget) return false;
        LeaveDropTarget();
        IUnknownPtr out;
        if (folder && SUCCEEDED(folder->CreateViewObject(HandleAllocated() ? GetHandle() : nullptr,
                                                         TShellIID::IDropTarget, &out)))
            FDropTarget = std::dynamic_pointer_cast<IDropTarget>(out);
        FBackgroundTarget = true;
        return true;
    }
    if (index == FDropHighlight) return false;
    LeaveDropTarget();
    // The item's list is copied so that the lock is free again before the folder is asked for the
    // target.
    TPidlHolder pidl;
    FProducer->BeginReadItems();
    if (index < FProducer->GetItemCount()) pidl.reset(CopyPidl(FProducer->GetItem(index)->ItemPidl.get()));
    FProducer->EndReadItems();
    LPCITEMIDLIST one = pidl.get();
    IUnknownPtr out;
    if (folder && pidl &&
        SUCCEEDED(folder->GetUIObjectOf(HandleAllocated() ? GetHandle() : nullptr, 1, &one, TShellIID::IDropTarget,
                                        nullptr, &out))) {
        FDropTarget = std::dynamic_pointer_cast<IDropTarget>(out);
        // Only an item that accepts drops is highlighted.
        if (FDropTarget) SetDropHighlight(index);
    }
    return true;
}

HRESULT TcxCustomInnerShellListView::DragEnter(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect)
{
    // Kept because DragOver is not given the data, yet must pass it to a target entered later. It
    // is a plain pointer, cleared on DragLeave and Drop.
    FDragData = Data;
    // The answer is not needed: whatever target is found has to be entered now.
    FindDropTarget(Point);
    *Effect = FDragDropSettings->GetDefaultEffectValue();
    if (FDropTarget) return FDropTarget->DragEnter(Data, KeyState, Point, Effect);
    *Effect = DROPEFFECT_NONE;
    // Success with no effect keeps the drag going, so the mouse can move on to a place that does
    // accept it.
    return S_OK;
}

HRESULT TcxCustomInnerShellListView::DragOver(DWORD KeyState, POINT Point, DWORD* Effect)
{
    const bool changed = FindDropTarget(Point);
    if (!FDropTarget) {
        *Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // A new target must get DragEnter before its first DragOver. The former one has already had
    // its DragLeave inside FindDropTarget.
    if (changed) {
        const HRESULT hr = FDropTarget->DragEnter(FDragData, KeyState, Point, Effect);
        if (FAILED(hr)) return hr;
    }
    return FDropTarget->DragOver(KeyState, Point, Effect);
}

HRESULT TcxCustomInnerShellListView::DragLeave()
{
    FDragData = nullptr;
    LeaveDropTarget();
    return S_OK;
}

HRESULT TcxCustomInnerShellListView::Drop(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect)
{
    // Runs on each way out, but only after the target's Drop has returned, so the target and the
    // data are still there while it works.
    auto finish = guard::on_exit([this] {
        FDragData = nullptr;
        LeaveDropTarget();
    });
    // Looked up once more, because the drop point may lie over another item than the last DragOver
    // did.
    const bool changed = FindDropTarget(Point);
    if (!FDropTarget) {
        *Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (changed) {
        const HRESULT hr = FDropTarget->DragEnter(Data, KeyState, Point, Effect);
        if (FAILED(hr)) return hr;
    }
    return FDropTarget->Drop(Data, KeyState, Point, Effect);
}

// ---- the inner control of the container ------------------------------------------------------

TcxInnerShellListView::TcxInnerShellListView(TComponent* AOwner) : TcxCustomInnerShellListView(AOwner)
{
    ControlStyle += csDoubleClicks;
    // Changes that concern no single item are not passed on, so a handler behind OnChangeHook can
    // rely on Item.
    OnChange = [this](TObject* Sender, TListItem* Item, TItemChange Change) {
        if (Item && OnChangeHook) OnChangeHook(Sender, Item, Change);
    };
}

TcxContainer* TcxInnerShellListView::GetControlContainer() { return Container; }

// Keys reach the container's handlers first.
void TcxInnerShellListView::KeyDown(WORD& Key, TShiftState Shift)
{
    if (Container && Container->OnKeyDown) Container->OnKeyDown(Container, Key, Shift);
    // A handler that sets Key to 0 has used the key up: the list then neither moves nor navigates.
    if (Key == 0) return;
    TcxCustomInnerShellListView::KeyDown(Key, Shift);
}

void TcxInnerShellListView::KeyPress(char32_t& Key)
{
    if (Container && Container->OnKeyPress) Container->OnKeyPress(Container, Key);
    // Tab and Return are dropped after the container's handler has seen them, so the list does not
    // take them as typed characters; Return has already been acted on in KeyDown.
    if (Key == U'\t' || Key == U'\r') Key = 0;
    if (Key) TcxCustomInnerShellListView::KeyPress(Key);
}

// ---- the container ---------------------------------------------------------------------------

TcxCustomShellListView::TcxCustomShellListView(TComponent* AOwner) : TcxContainer(AOwner)
{
    FInnerListView = new TcxInnerShellListView(this);
    FInnerListView->Container = this;
    FInnerListView->SetParent(this);
    SetInnerControl(FInnerListView);
    // This hook and those below look at the container's event when they are called, so a handler
    // assigned or removed later is respected. The folder's name is not passed on, just its list.
    FInnerListView->OnBeforeNavigationHook = [this](TObject*, LPCITEMIDLIST List, const String&) {
        if (OnBeforeNavigation) OnBeforeNavigation(this, List);
    };
    FInnerListView->OnAddFolderHook = [this](TObject*, TcxShellItemInfo* Item, bool& CanAdd) {
        // The event is tested first because GetItemFolder makes the folder object on first use,
        // which would be costly for each item of a large folder.
        if (OnAddFolder) OnAddFolder(this, Item->GetItemFolder(), CanAdd);
    };
    FInnerListView->OnChangeHook = [this](TObject*, TListItem* Item, TItemChange Change) {
        if (OnChange) OnChange(this, Item, Change);
    };
    FInnerListView->OnRootChanged = [this](TObject*) { CurrentFolderChanged(); };
    FInnerListView->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
        if (OnSelectItem) OnSelectItem(this, Item, Selected);
    };
    // The inner window's clicks are the container's.
    FInnerListView->OnClick = [this](TObject*) {
        if (OnClick) OnClick(this);
    };
    FInnerListView->OnDblClick = [this](TObject*) {
        if (OnDblClick) OnDblClick(this);
    };
    SetBounds(GetLeft(), GetTop(), 250, 150);
}

TcxCustomShellListView::~TcxCustomShellListView()
{
    TcxInnerShellListView* inner = FInnerListView;
    // The pointer is cleared before the inner list goes, so that AdjustInnerControl and
    // GetFolderPath, if called during the teardown, find null and not a half-destroyed control.
    FInnerListView = nullptr;
    SetInnerControl(nullptr);
    delete inner;
}

void TcxCustomShellListView::AdjustInnerControl()
{
    if (!FInnerListView) return;
    TcxContainer::AdjustInnerControl();
}

void TcxCustomShellListView::CurrentFolderChanged()
{
    if (OnCurrentFolderChanged) OnCurrentFolderChanged(this);
}

String TcxCustomShellListView::GetFolderPath()
{
    if (!FInnerListView) return String();
    TcxShellListRoot* root = FInnerListView->GetRoot();
    // A root is otherwise resolved when the window is created; doing it here as well lets the path
    // be read before that.
    if (!root->GetShellFolder()) root->ResolveRoot();
    return GetPidlPath(root->GetPidl());
}

String TcxCustomShellListView::GetSelectedCaption()
{
    TListItem* item = FInnerListView->GetItem(FInnerListView->GetItemIndex());
    return item ? item->Caption : String();
}

// ---- the published list view ------------------------------------------------------------------

namespace {

// What a form stream keeps of a shell list view: the settings of its inner
// list view, its root, options and drag settings.
void PublishShellListView()
{
    using D = TcxDragDropSettings;
    // A name's position is the ordinal it stands for, so the order must be that of TcxDropEffect.
    static const TEnumNames effects = {"deCopy", "deMove", "deLink"};
    PublishBool<D>("AllowDragObjects", &D::GetAllowDragObjects, &D::SetAllowDragObjects, true);
    TPropInfo& defaultEffect = PublishField<D>("DefaultDropEffect", &D::DefaultDropEffect, deMove);
    // Marks the field as an enumeration with names, so that it is handled by name and not as a
    // bare number.
    defaultEffect.OrdType = TOrdType::Enumeration;
    defaultEffect.Names = &effects;
    {
        TPropInfo dropEffect = TypInfoDetail::Start<D>("DropEffect", TPropKind::Set);
        dropEffect.Names = &effects;
        // A published default must equal the value a new object starts with, here all three
        // effects. A stream may leave out a value that equals its default, and loading would then
        // yield something else. The same holds for the defaults below.
        dropEffect.HasDefault = true;
        dropEffect.OrdDefault = static_cast<int64_t>(TcxDropEffectSet{deCopy, deMove, deLink}.ToInt());
        dropEffect.GetSet = [](TObject& O) { return static_cast<uint32_t>(static_cast<D&>(O).DropEffect.ToInt()); };
        dropEffect.SetSet = [](TObject& O, uint32_t Value) {
            static_cast<D&>(O).DropEffect = TcxDropEffectSet::FromInt(Value);
        };
        PublishProp(std::move(dropEffect));
    }
    // Kept whatever it holds: nothing is attached to it.
    PublishField<D>("Scroll", &D::Scroll, false).HasDefault = false;

    // The arrangement, auto-arrange and wrapping an assignment copies.
    using I = TIconOptions;
    static const TEnumNames arrangements = {"iaTop", "iaLeft"};
    PublishEnum<I>("Arrangement", &I::GetArrangement, &I::SetArrangement, TIconArrangement::iaTop, arrangements);
    PublishBool<I>("AutoArrange", &I::GetAutoArrange, &I::SetAutoArrange, false);
    PublishBool<I>("WrapText", &I::GetWrapText, &I::SetWrapText, true);

    using O = TcxShellOptions;
    PublishField<O>("ContextMenus", &O::ContextMenus, true);
    PublishField<O>("ShowFolders", &O::ShowFolders, true);
    PublishBool<O>("ShowToolTip", &O::GetShowToolTip, &O::SetShowToolTip, true);
    PublishField<O>("ShowNonFolders", &O::ShowNonFolders, true);
    PublishField<O>("ShowHidden", &O::ShowHidden, false);
    PublishField<O>("TrackShellChanges", &O::TrackShellChanges, true);
    PublishField<TcxShellListViewOptions>("AutoNavigate", &TcxShellListViewOptions::AutoNavigate, true);

    using R = TcxCustomShellRoot;
    // The order must follow TcxBrowseFolder exactly, since the position is the value: bfCustomPath
    // is 0 and bfDesktop is 11. A folder added to the one must be added at the same place in the
    // other.
    static const TEnumNames folders = {
        "bfCustomPath",    "bfAltStartup",  "bfBitBucket",   "bfCommonDesktopDirectory", "bfCommonDocuments",
        "bfCommonFavorites", "bfCommonPrograms", "bfCommonStartMenu", "bfCommonStartup", "bfCommonTemplates",
        "bfControls",      "bfDesktop",     "bfDesktopDirectory", "bfDrives",            "bfPrinters",
        "bfFavorites",     "bfFonts",       "bfHistory",     "bfMyMusic",                "bfMyPictures",
        "bfNetHood",       "bfProfile",     "bfProgramFiles", "bfPrograms",              "bfRecent",
        "bfStartMenu",     "bfStartUp",     "bfTemplates"};
    PublishEnum<R>("BrowseFolder", &R::GetBrowseFolder, &R::SetBrowseFolder, bfDesktop, folders);
    // Has no default, so the path is kept even when it is empty.
    PublishStr<R>("CustomPath", &R::GetCustomPath, &R::SetCustomPath).HasDefault = false;

    using V = TcxShellListView;
    // It shows the shell's own texts and takes no caption, and reads as the
    // window system reads; it draws its own border, and drags shell items
    // its own way rather than itself as a control or a dock.
    UnpublishControlProps<V>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode",
                              "Caption", "DockSite", "DragKind", "DragMode", "ParentBiDiMode", "UseDockManager"});
    PublishObject<V>("DragDropSettings", &V::GetDragDropSettings);
    PublishObject<V>("IconOptions", &V::GetIconOptions);
    PublishBool<V>("ListHotTrack", &V::GetListHotTrack, &V::SetListHotTrack, false);
    PublishBool<V>("MultiSelect", &V::GetMultiSelect, &V::SetMultiSelect, false);
    PublishObject<V>("Options", &V::GetOptions);
    PublishObject<V>("Root", &V::GetRoot);
    static const TEnumNames viewStyles = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
    PublishEnum<V>("ViewStyle", &V::GetViewStyle, &V::SetViewStyle, vsIcon, viewStyles);
}

}  // namespace

TcxShellListView::TcxShellListView(TComponent* AOwner) : TcxCustomShellListView(AOwner)
{
    // Publishing runs once, when the first list view is created: the static is initialised a
    // single time, and the comma expression just gives it a value. Later list views skip it, so no
    // property is registered twice.
    static const bool published = (PublishShellListView(), true);
    (void)published;
}

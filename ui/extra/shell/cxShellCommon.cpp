// The item-list toolkit, folder objects, item records, roots and options.
#include "ui/extra/shell/cxShellCommon.h"

#include <cassert>
#include <cstring>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "ui/extra/shell/cxShellListView.h"

namespace {

// An item begins with its own length in bytes, a 16-bit count that includes these two bytes; 0
// marks the end of a list. The count is copied out with memcpy because items lie packed one after
// another and may start at an odd address.
uint16_t ItemSize(LPCITEMIDLIST P)
{
    uint16_t cb;
    std::memcpy(&cb, P, 2);
    return cb;
}

TcxShellDefaultIcons g_defaultIcons;

// Answers an index into the system image list. SHGFI_USEFILEATTRIBUTES makes the shell judge by
// the path's text and the given attributes without looking at the disk; Extra adds a variant such
// as the open-folder picture.
int ReadIconIndex(const char* Path, DWORD Attributes, UINT Extra)
{
    SHFILEINFO info;
    SHGetFileInfo(Path, Attributes, &info, sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | Extra);
    return info.iIcon;
}

}  // namespace

// ---- the toolkit ------------------------------------------------------------------------------

IMalloc* GetShellMalloc()
{
    // A function-local static, so the allocator is fetched once even if several threads ask first
    // at the same moment. The pointer is shared: callers must not release it.
    static IMalloc* malloc = [] {
        IMalloc* m = nullptr;
        SHGetMalloc(&m);
        return m;
    }();
    return malloc;
}

// The bytes of all items without the closing two zero bytes: items of 20 and 30 bytes give 50, not
// 52. Null and an empty list both give 0, so whoever copies a list must add the terminator, as
// CopyBytes does.
int PidlSize(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return 0;
    int size = 0;
    for (LPCITEMIDLIST p = Pidl; ItemSize(p) != 0; p = NextPidlItem(p)) size += ItemSize(p);
    return size;
}

// A list of more than 260 items answers -1 and the walk stops there, so callers must be ready for
// a negative count.
int PidlItemCount(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return 0;
    int count = 0;
    for (LPCITEMIDLIST p = Pidl; ItemSize(p) != 0; p = NextPidlItem(p))
        if (++count > 260) return -1;
    return count;
}

// From the last item this steps to the terminator, not to null; null comes back when Pidl is null
// or already the terminator. That is why the loops here test ItemSize for 0 instead of testing the
// pointer.
LPCITEMIDLIST NextPidlItem(LPCITEMIDLIST Pidl)
{
    if (!Pidl || ItemSize(Pidl) == 0) return nullptr;
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const uint8_t*>(Pidl) + ItemSize(Pidl));
}

// The answer points into Pidl and lives no longer than it does. An empty list has no last item,
// and its own start, the terminator, comes back.
LPCITEMIDLIST LastPidlItem(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return nullptr;
    LPCITEMIDLIST last = Pidl;
    for (LPCITEMIDLIST p = Pidl; ItemSize(p) != 0; p = NextPidlItem(p)) last = p;
    return last;
}

namespace {
// Joins two runs of items into one new list from the shell allocator; the caller owns it and gives
// it back through FreePidl. Sizes come without terminators: 20 and 30 allocate 52 bytes, with the
// zeros at offsets 50 and 51.
LPITEMIDLIST CopyBytes(LPCITEMIDLIST A, int SizeA, LPCITEMIDLIST B, int SizeB)
{
    auto* bytes = static_cast<uint8_t*>(GetShellMalloc()->Alloc(static_cast<size_t>(SizeA + SizeB + 2)));
    // The size is tested because a side may be null with size 0, and memcpy must not be given a
    // null pointer even for no bytes.
    if (SizeA) std::memcpy(bytes, A, static_cast<size_t>(SizeA));
    if (SizeB) std::memcpy(bytes + SizeA, B, static_cast<size_t>(SizeB));
    bytes[SizeA + SizeB] = bytes[SizeA + SizeB + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}
}  // namespace

LPITEMIDLIST CopyPidl(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return nullptr;
    return CopyBytes(Pidl, PidlSize(Pidl), nullptr, 0);
}

// Copies everything before the last item: with items of 20 and 30 bytes the last one starts at
// offset 20, so the first 20 bytes are kept. A single item gives an empty list, which names the
// desktop.
LPITEMIDLIST PidlParent(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return nullptr;
    const int size = PidlSize(Pidl);
    // An empty list has no item to drop, so its parent is again an empty list, not null.
    if (size == 0) return CopyPidl(Pidl);
    const auto lastOffset =
        static_cast<int>(reinterpret_cast<const uint8_t*>(LastPidlItem(Pidl)) - reinterpret_cast<const uint8_t*>(Pidl));
    return CopyBytes(Pidl, lastOffset, nullptr, 0);
}

// A null side counts as absent. Unless both are null the result is a new list the caller must
// free, even when it merely repeats one side.
LPITEMIDLIST ConcatPidls(LPCITEMIDLIST A, LPCITEMIDLIST B)
{
    if (!A && !B) return nullptr;
    if (!A) return CopyPidl(B);
    if (!B) return CopyPidl(A);
    return CopyBytes(A, PidlSize(A), B, PidlSize(B));
}

// Compares bytes, not meaning: two lists that reach the same object through different item data
// count as different, and so do null and an empty list. Sizes are compared first so that memcmp
// stays inside the shorter list.
bool PidlsEqual(LPCITEMIDLIST A, LPCITEMIDLIST B)
{
    if (A == B) return true;
    if (!A || !B) return false;
    const int size = PidlSize(A);
    return size == PidlSize(B) && std::memcmp(A, B, static_cast<size_t>(size)) == 0;
}

// The array holds the same pointers as List, not copies, so freeing the array leaves the item
// lists to their owner. At least one slot is allocated, even for a null or empty List; that slot
// is then left unset.
LPITEMIDLIST* PidlListToArray(TList* List)
{
    const int n = List ? List->GetCount() : 0;
    auto** array = static_cast<LPITEMIDLIST*>(GetShellMalloc()->Alloc(sizeof(LPITEMIDLIST) * static_cast<size_t>(std::max(n, 1))));
    for (int i = 0; i < n; ++i) array[i] = static_cast<LPITEMIDLIST>(List->Get(i));
    return array;
}

// Pidl must come from the shell allocator, as the lists made here do; null is ignored.
void FreePidl(void* Pidl)
{
    if (Pidl) GetShellMalloc()->Free(Pidl);
}

String GetPidlPath(LPCITEMIDLIST Pidl)
{
    if (!Pidl) return String();
    // The path has no length limit here, as a folder deep in a project may need.
    return ShellPathOfList(Pidl);
}

// Takes over the text inside StrRet: the string of a STRRET_WSTR answer is freed here and its
// pointer cleared, so the same StrRet must not be read for its text again.
String StrRetToWide(STRRET& StrRet, LPCITEMIDLIST Pidl)
{
    switch (StrRet.uType) {
    case STRRET_WSTR: {
        String text = StrRet.pOleStr ? String(StrRet.pOleStr) : String();
        GetShellMalloc()->Free(StrRet.pOleStr);
        StrRet.pOleStr = nullptr;
        return text;
    }
    case STRRET_OFFSET:
        // The text lies inside the item data, uOffset bytes from its start, so Pidl must be the
        // very list the name was asked for.
        return Pidl ? String(reinterpret_cast<const char*>(Pidl) + StrRet.uOffset) : String();
    default:
        // The buffer may be filled to its end without a closing zero, hence the bounded length.
        return String(StrRet.cStr, strnlen(StrRet.cStr, sizeof StrRet.cStr));
    }
}

String GetItemDisplayName(IShellFolder* Folder, LPCITEMIDLIST Pidl)
{
    STRRET s;
    if (!Folder || FAILED(Folder->GetDisplayNameOf(Pidl, SHGDN_INFOLDER, &s))) return String();
    return StrRetToWide(s, Pidl);
}

// Raises EOleSysError on failure instead of answering null, so callers use the result without a
// check.
IShellFolderPtr GetDesktopFolder()
{
    IShellFolderPtr desktop;
    const HRESULT hr = SHGetDesktopFolder(&desktop);
    if (FAILED(hr)) throw EOleSysError(ShellErrorMessage(hr));
    return desktop;
}

int BrowseFolderCsidl(TcxBrowseFolder Value)
{
    // Indexed by the enumeration's value, so the entries must stand in its order. The assertion
    // below checks the count alone; two swapped entries would still compile. The -1 is no folder
    // id: ResolveRoot parses a custom path instead of coming here.
    static const int table[] = {
        -1 /* custom path */, CSIDL_STARTUP /* alt startup: the same folder as startup */, CSIDL_BITBUCKET,
        CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_DOCUMENTS, CSIDL_COMMON_FAVORITES, CSIDL_COMMON_PROGRAMS,
        CSIDL_COMMON_STARTMENU, CSIDL_COMMON_STARTUP, CSIDL_COMMON_TEMPLATES, CSIDL_CONTROLS, CSIDL_DESKTOP,
        CSIDL_DESKTOPDIRECTORY, CSIDL_DRIVES, CSIDL_PRINTERS, CSIDL_FAVORITES, CSIDL_FONTS, CSIDL_HISTORY,
        CSIDL_MYMUSIC, CSIDL_MYPICTURES, CSIDL_NETWORK, CSIDL_PROFILE, CSIDL_PROGRAM_FILES, CSIDL_PROGRAMS,
        CSIDL_RECENT, CSIDL_STARTMENU, CSIDL_STARTUP, CSIDL_TEMPLATES};
    static_assert(sizeof table / sizeof table[0] == bfTemplates + 1, "one entry per browse folder");
    return table[Value];
}

// ---- the folder object ----------------------------------------------------------------------

TcxShellFolder::TcxShellFolder(LPCITEMIDLIST AbsolutePidl) : FAbsolutePidl(AbsolutePidl)
{
    IShellFolderPtr desktop = GetDesktopFolder();
    // Splits an absolute list into the parent's folder object and the last item. With one item or
    // none there is nothing to bind, as the desktop itself is the parent and the whole list is
    // already relative to it.
    if (PidlItemCount(AbsolutePidl) > 1) {
        TPidlHolder parent(PidlParent(AbsolutePidl));
        IUnknownPtr bound;
        // A parent that cannot be bound leaves the folder without one.
        if (SUCCEEDED(desktop->BindToObject(parent.get(), nullptr, TShellIID::IShellFolder, &bound)))
            FParentFolder = std::dynamic_pointer_cast<IShellFolder>(bound);
        // Copying from the last item on runs to the terminator, which gives a list of just that
        // item.
        FRelativePidl.reset(CopyPidl(LastPidlItem(AbsolutePidl)));
    } else {
        FParentFolder = desktop;
        FRelativePidl.reset(CopyPidl(AbsolutePidl));
    }
}

TcxShellFolder::~TcxShellFolder() = default;

// ---- the item record --------------------------------------------------------------------------

TcxShellItemInfo::TcxShellItemInfo(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl, LPCITEMIDLIST ParentAbsolutePidl)
    : TcxShellItemInfo(ParentFolder, TPidlHolder(CopyPidl(Pidl)), ParentAbsolutePidl)
{
}

// Takes ownership of the item's list; the other constructor copies the list first and comes here.
// ParentFolder must not be null, since InitBasics calls through it at once.
TcxShellItemInfo::TcxShellItemInfo(IShellFolder* ParentFolder, TPidlHolder OwnedItemPidl,
                                   LPCITEMIDLIST ParentAbsolutePidl)
    : ItemPidl(std::move(OwnedItemPidl))
{
    InitBasics(ParentFolder, ItemPidl.get());
    FullPidl.reset(ConcatPidls(ParentAbsolutePidl, ItemPidl.get()));
}

// Made on the first call and kept; the record owns it, so callers must not delete it.
TcxShellFolder* TcxShellItemInfo::GetItemFolder()
{
    if (!ItemFolder) ItemFolder = std::make_unique<TcxShellFolder>(FullPidl.get());
    return ItemFolder.get();
}

TcxShellItemInfo::~TcxShellItemInfo()
{
    // The assertion is gone in builds with NDEBUG, so whoever frees records must make sure on its
    // own that no fetch is still running.
    assert(!Fetching.load() && "an item is freed while a thread fetches it");
}

// The quick part, enough to show a row: folder or not, the name and a generic icon. FetchInfo
// replaces the icon later. BasicsDone makes the repeated call from FetchInfo return at once.
void TcxShellItemInfo::InitBasics(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl)
{
    if (BasicsDone) return;
    // On the way in the value says which attributes are asked for, on the way out which of them
    // the item has.
    SFGAOF attrs = SFGAO_FOLDER;
    if (SUCCEEDED(ParentFolder->GetAttributesOf(1, &Pidl, &attrs))) {
        IsFolder = (attrs & SFGAO_FOLDER) != 0;
    } else {
        IsFolder = false;
        IsFileSystem = false;
        IsDropTarget = true;
        CanRename = true;
    }
    Name = GetItemDisplayName(ParentFolder, Pidl);
    const TcxShellDefaultIcons& icons = ShellDefaultIcons();
    IconIndex = IsFolder ? icons.Folder : icons.File;
    OpenIconIndex = IsFolder ? icons.OpenFolder : icons.File;
    BasicsDone = true;
}

int TcxShellItemInfo::ShownIconIndex() const
{
    // Until the flag is published another thread may be writing IconIndex, so the generic icon is
    // answered without reading that field.
    if (InfoFetched.load(std::memory_order_acquire)) return IconIndex;
    return IsFolder ? ShellDefaultIcons().Folder : ShellDefaultIcons().File;
}

// A link shows overlay 2, a shared item overlay 1.
int TcxShellItemInfo::ShownOverlay() const
{
    // No overlay before the details are published. An item that is both a link and shared gets 2,
    // since the link is tested first.
    if (!InfoFetched.load(std::memory_order_acquire)) return 0;
    return IsLink ? 2 : IsShared ? 1 : 0;
}

// Fills in the slower details and answers true just to the caller that did the work; false means
// they were already there or another thread is busy with them.
bool TcxShellItemInfo::FetchInfo(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsolutePidl)
{
    if (InfoFetched.load(std::memory_order_acquire)) return false;
    bool idle = false;
    // Only the thread that takes the flag fetches; the other returns at once.
    if (!Fetching.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return false;
    // Runs on the way out by return or exception, including the throw below. A flag left set would
    // make later fetches give up and trip the destructor's assertion.
    auto release = guard::on_exit([this] { Fetching.store(false, std::memory_order_release); });
    // Another thread may have fetched and let the flag go between the first
    // look and taking the flag: its fetch is the one.
    if (InfoFetched.load(std::memory_order_acquire)) return false;
    if (!ItemPidl) throw EInvalidOperation("Item object not initialized");
    TPidlHolder absolute(ConcatPidls(ParentAbsolutePidl, ItemPidl.get()));
    InitBasics(ParentFolder, ItemPidl.get());
    LPCITEMIDLIST one = ItemPidl.get();
    SFGAOF attrs = 0;
    if (SUCCEEDED(ParentFolder->GetAttributesOf(1, &one, &attrs))) IsFileSystem = (attrs & SFGAO_FILESYSTEM) != 0;
    // Attributes are asked for in separate groups, so a group that fails leaves its fields as they
    // were without costing the others.
    attrs = SFGAO_LINK | SFGAO_SHARE | SFGAO_HIDDEN | SFGAO_REMOVABLE;
    if (SUCCEEDED(ParentFolder->GetAttributesOf(1, &one, &attrs))) {
        IsHidden = (attrs & SFGAO_HIDDEN) != 0;
        IsShared = (attrs & SFGAO_SHARE) != 0;
        IsLink = (attrs & SFGAO_LINK) != 0;
        IsRemovable = (attrs & SFGAO_REMOVABLE) != 0;
    }
    attrs = SFGAO_CAPABILITYMASK;
    if (SUCCEEDED(ParentFolder->GetAttributesOf(1, &one, &attrs))) {
        IsDropTarget = (attrs & SFGAO_DROPTARGET) != 0;
        CanRename = (attrs & SFGAO_CANRENAME) != 0;
    }
    // With SHGFI_PIDL the first argument is an item list, not a path; the cast just fits the
    // function's signature.
    const char* list = reinterpret_cast<const char*>(absolute.get());
    SHFILEINFO info;
    // Only the icons are wanted here: the type name (which reads the
    // registry, a thing of the user-interface thread) waits for the details.
    if (SHGetFileInfo(list, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX)) {
        IconIndex = info.iIcon;
        OpenIconIndex = IconIndex;
        if (IsFolder && SHGetFileInfo(list, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_OPENICON))
            OpenIconIndex = info.iIcon;
    }
    // Published with release order: a reader that sees the flag sees the fields.
    InfoFetched.store(true, std::memory_order_release);
    return true;
}

void TcxShellItemInfo::ReplacePidl(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsolutePidl,
                                   LPCITEMIDLIST NewItemPidl)
{
    if (!NewItemPidl) return;
    ItemPidl.reset(CopyPidl(NewItemPidl));
    // Cleared before the fetch, because FetchInfo returns at once while the flag is set.
    InfoFetched.store(false, std::memory_order_release);
    FetchInfo(ParentFolder, ParentAbsolutePidl);
}

// ---- the root ----------------------------------------------------------------------------------

TcxCustomShellRoot::TcxCustomShellRoot(TPersistent* AOwner, HWND AParentWindow)
    : FOwner(AOwner), FParentWindow(AParentWindow)
{
}

TcxCustomShellRoot::~TcxCustomShellRoot() = default;

// Turns the chosen folder kind or custom path into an item list and a folder object. The old root
// is dropped first, so a failure leaves no stale one behind. RootResolved follows, except when the
// failure is raised to a setter.
void TcxCustomShellRoot::ResolveRoot()
{
    if (FResolving) return;
    IShellFolderPtr desktop = GetDesktopFolder();
    FValid = false;
    FShellFolder.reset();
    FPidl.reset();
    TcxBrowseFolder kind = FBrowseFolder;
    // A custom path not yet filled in shows the desktop; FBrowseFolder itself keeps its value, so
    // a later path takes effect.
    if (kind == bfCustomPath && FCustomPath.empty()) kind = bfDesktop;
    FResolving = true;
    auto done = guard::on_exit([this] { FResolving = false; });
    TPidlHolder list;
    try {
        LPITEMIDLIST got = nullptr;
        HRESULT hr;
        if (kind == bfCustomPath)
            hr = desktop->ParseDisplayName(FParentWindow, nullptr, FCustomPath, nullptr, &got, nullptr);
        else
            hr = SHGetFolderLocation(FParentWindow, BrowseFolderCsidl(kind), nullptr, 0, &got);
        // The holder takes the list before the result is checked, so it is released on the failure
        // path too.
        list.reset(got);
        if (FAILED(hr)) throw EOleSysError(ShellErrorMessage(hr));
    } catch (const Exception& e) {
        // Inside Change the setter needs the failure in order to roll back; elsewhere it is
        // swallowed. The new exception carries the message but not the EOleSysError type.
        if (FChangeNesting > 0) throw Exception(e.Message);
        RootResolved();   // the root stays invalid: the control shows nothing
        return;
    }
    if (kind == bfDesktop) {
        FShellFolder = desktop;
        FPidl.reset(CopyPidl(list.get()));
        FValid = true;
        FAttributes = SFGAO_FILESYSTEM;
        RootResolved();
    } else {
        SetRootPidl(list.get());
    }
}

// Makes the given absolute list the root; null changes nothing. A folder that cannot be bound
// raises nothing: FPidl keeps the list, FValid is false and FError holds the reason. A set FPidl
// therefore does not mean a usable folder; test FValid. FBrowseFolder and FCustomPath stay
// untouched.
void TcxCustomShellRoot::SetRootPidl(LPCITEMIDLIST List)
{
    if (!List) return;
    TPidlHolder copy(CopyPidl(List));   // List may be the current list itself
    FPidl.reset();
    FValid = false;
    FAttributes = 0;
    IShellFolderPtr desktop = GetDesktopFolder();
    IUnknownPtr bound;
    FError.clear();
    FValid = true;
    if (PidlSize(copy.get()) == 0) {
        // The list names the desktop itself.
        FShellFolder = desktop;
        FAttributes = SFGAO_FILESYSTEM;
    } else if (const HRESULT hr = desktop->BindToObject(copy.get(), nullptr, TShellIID::IShellFolder, &bound);
               SUCCEEDED(hr)) {
        FShellFolder = std::dynamic_pointer_cast<IShellFolder>(bound);
        LPCITEMIDLIST one = copy.get();
        SFGAOF attrs = 0;
        FAttributes = SUCCEEDED(desktop->GetAttributesOf(1, &one, &attrs)) ? attrs : 0;
    } else {
        // A folder that went away (or never was one): the list stays on its
        // path and shows why it is empty, rather than the desktop's items.
        FShellFolder.reset();
        FError = ShellErrorMessage(hr);
        FValid = false;
    }
    // Stored before RootResolved, which builds the folder object from FPidl.
    FPidl = std::move(copy);
    RootResolved();
}

void TcxCustomShellRoot::RootResolved() { RecreateFolder(); }

// Follows FPidl, not FValid: a root that could not be bound still gets its folder object, and a
// root without a list gets none.
void TcxCustomShellRoot::RecreateFolder()
{
    FFolder.reset();
    if (FPidl) FFolder = std::make_unique<TcxShellFolder>(FPidl.get());
}

// The full parsing name, asked of the desktop because FPidl is absolute. Empty when there is no
// root or the shell gives no name.
String TcxCustomShellRoot::GetParsingName()
{
    if (!FPidl) return String();
    STRRET s;
    IShellFolderPtr desktop = GetDesktopFolder();
    if (FAILED(desktop->GetDisplayNameOf(FPidl.get(), SHGDN_FORPARSING, &s))) return String();
    return StrRetToWide(s, FPidl.get());
}

void TcxCustomShellRoot::NotifyFolderChanged()
{
    // Silent while AssignFromPeer runs, so that two roots kept alike do not answer each other
    // without end.
    if (OnFolderChanged && !FUpdating) OnFolderChanged(this);
}

// A setter's resolution raises; the old values come back and are resolved
// again (now quietly) before the failure goes on to the caller.
template <typename F>
void TcxCustomShellRoot::Change(F Apply)
{
    const TcxBrowseFolder oldFolder = FBrowseFolder;
    const String oldPath = FCustomPath;
    // A count above zero makes ResolveRoot raise its failures instead of swallowing them.
    ++FChangeNesting;
    try {
        Apply();
        --FChangeNesting;
    } catch (...) {
        // Lowered before the old values are resolved, so that a second failure there stays quiet
        // and the first exception is the one that reaches the caller. If a switch from bfDesktop
        // to bfNetwork fails, FBrowseFolder is bfDesktop again and the desktop is resolved before
        // the rethrow.
        --FChangeNesting;
        FBrowseFolder = oldFolder;
        FCustomPath = oldPath;
        ResolveRoot();
        throw;
    }
    // Reached on success alone, but also when the setter found nothing to change.
    NotifyFolderChanged();
}

void TcxCustomShellRoot::SetBrowseFolder(TcxBrowseFolder Value)
{
    Change([&] {
        if (FBrowseFolder != Value) {
            FBrowseFolder = Value;
            ResolveRoot();
        } else if (!FPidl) {
            // The same kind again is resolved when there is no list yet, either because nothing
            // was resolved so far or because the last attempt failed.
            ResolveRoot();
        }
    });
}

// The path is stored under any folder kind, but it is resolved right away just for bfCustomPath;
// otherwise it waits until that kind is chosen.
void TcxCustomShellRoot::SetCustomPath(const String& Value)
{
    Change([&] {
        FCustomPath = Value;
        if (FBrowseFolder == bfCustomPath) ResolveRoot();
    });
}

void TcxCustomShellRoot::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TcxCustomShellRoot*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Copies the choice, not the resolved list, and resolves it anew here. Both fields are set
    // before the single resolution; going through the two setters could resolve a mixed state of
    // new kind and old path.
    Change([&] {
        FBrowseFolder = other->FBrowseFolder;
        FCustomPath = other->FCustomPath;
        ResolveRoot();
    });
}

// For two roots that follow each other: when A changes and B copies it, B's own notification is
// held back, so A is not told to copy B in turn. The guard clears the flag even if Assign raises.
void TcxCustomShellRoot::AssignFromPeer(TcxCustomShellRoot* Source)
{
    if (FUpdating) return;
    FUpdating = true;
    auto done = guard::on_exit([this] { FUpdating = false; });
    Assign(Source);
}

// ---- options ---------------------------------------------------------------------------------

TcxShellOptions::TcxShellOptions(TWinControl* AOwner) : FOwner(AOwner) {}

void TcxShellOptions::SetShowToolTip(bool Value)
{
    if (FShowToolTip == Value) return;
    FShowToolTip = Value;
    if (OnShowToolTipChanged) OnShowToolTipChanged(this);
}

// The options as flags for listing a folder's items; with folders and hidden items on,
// SHCONTF_FOLDERS and SHCONTF_INCLUDEHIDDEN are joined.
SHCONTF TcxShellOptions::GetEnumFlags() const
{
    SHCONTF flags = 0;
    if (ShowFolders) flags |= SHCONTF_FOLDERS;
    if (ShowNonFolders) flags |= SHCONTF_NONFOLDERS;
    if (ShowHidden) flags |= SHCONTF_INCLUDEHIDDEN;
    return flags;
}

void TcxShellOptions::NotifyChanged()
{
    // Without a window there is nobody to tell yet. SendMessage returns after the window has
    // handled the message, so the options must be complete before this call.
    if (FOwner && FOwner->HandleAllocated()) SendMessage(FOwner->GetHandle(), DSM_SHELLOPTIONSCHANGED, 0, 0);
}

void TcxShellOptions::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TcxShellOptions*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    ContextMenus = other->ContextMenus;
    ShowFolders = other->ShowFolders;
    ShowHidden = other->ShowHidden;
    ShowNonFolders = other->ShowNonFolders;
    // Goes through the setter so that its event fires when the value differs; the plain fields are
    // told together by NotifyChanged at the end.
    SetShowToolTip(other->GetShowToolTip());
    TrackShellChanges = other->TrackShellChanges;
    NotifyChanged();
}

void TcxShellListViewOptions::Assign(TPersistent* Source)
{
    // Copied before the base class runs, because the base sends the change message and the window
    // should find the new value by then. A source of the plain options class still hands over the
    // common part.
    if (auto* other = dynamic_cast<TcxShellListViewOptions*>(Source)) AutoNavigate = other->AutoNavigate;
    TcxShellOptions::Assign(Source);
}

// ---- drag-and-drop settings -------------------------------------------------------------------

void TcxDragDropSettings::SetAllowDragObjects(bool Value)
{
    if (FAllowDragObjects == Value) return;
    FAllowDragObjects = Value;
    if (OnChange) OnChange(this);
}

DWORD TcxDragDropSettings::GetDefaultEffectValue() const
{
    // Indexed by DefaultDropEffect, so the order copy, move, link must match the enumeration.
    static const DWORD values[] = {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK};
    return values[DefaultDropEffect];
}

// Joins the allowed effects into the bit mask OLE drag-and-drop works with: copy and link give 1 |
// 4 = 5, and an empty set gives 0.
DWORD TcxDragDropSettings::GetEffectMask() const
{
    DWORD mask = 0;
    if (DropEffect.Contains(deCopy)) mask |= DROPEFFECT_COPY;
    if (DropEffect.Contains(deMove)) mask |= DROPEFFECT_MOVE;
    if (DropEffect.Contains(deLink)) mask |= DROPEFFECT_LINK;
    return mask;
}

// ---- the unit ------------------------------------------------------------------------------------

const TcxShellDefaultIcons& ShellDefaultIcons() { return g_defaultIcons; }

// Call before any item record is made, since InitBasics and ShownIconIndex read the default icons
// filled in here. ShellStartup comes first, ahead of the shell calls that follow it.
void ShellCommonStartup()
{
    ShellStartup();
    GetShellMalloc();
    // Paths that need not exist: only their kind decides the picture.
    g_defaultIcons.Folder = ReadIconIndex("/cxdummyfolder", FILE_ATTRIBUTE_DIRECTORY, 0);
    g_defaultIcons.OpenFolder = ReadIconIndex("/cxdummyfolder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_OPENICON);
    g_defaultIcons.File = ReadIconIndex("/cxdummyiconfile.cxdmyico", FILE_ATTRIBUTE_NORMAL, 0);
    // A form stream names the list view by its class.
    RegisterClass(ClassOf<TcxShellListView>());
}

// Undoes the startup in reverse order: the class registration goes first, the shell last.
void ShellCommonShutdown()
{
    UnRegisterClass(ClassOf<TcxShellListView>());
    ShellShutdown();
}

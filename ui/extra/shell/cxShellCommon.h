#pragma once
// What the shell controls stand on: the item-list toolkit, the folder
// object, the record of one listed item, the root (which folder a control
// starts from) and the options, with the shell unit's start-up and
// shut-down.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/shell/ShlObj.h"

class TList;

// ---- the item-list toolkit ---------------------------------------------------------------
// Every list made or freed here goes through the shell's task allocator.
IMalloc* GetShellMalloc();
int PidlSize(LPCITEMIDLIST Pidl);
// -1 for a list of more than 260 items.
int PidlItemCount(LPCITEMIDLIST Pidl);
LPCITEMIDLIST NextPidlItem(LPCITEMIDLIST Pidl);
LPCITEMIDLIST LastPidlItem(LPCITEMIDLIST Pidl);
LPITEMIDLIST CopyPidl(LPCITEMIDLIST Pidl);
LPITEMIDLIST PidlParent(LPCITEMIDLIST Pidl);
LPITEMIDLIST ConcatPidls(LPCITEMIDLIST A, LPCITEMIDLIST B);
bool PidlsEqual(LPCITEMIDLIST A, LPCITEMIDLIST B);
// An array of the lists a pointer list holds (the lists are not copied).
LPITEMIDLIST* PidlListToArray(TList* List);
void FreePidl(void* Pidl);
String GetPidlPath(LPCITEMIDLIST Pidl);
// The text of a STRRET (a STRRET_WSTR block is freed); UTF-8 throughout.
String StrRetToWide(STRRET& StrRet, LPCITEMIDLIST Pidl);
String GetItemDisplayName(IShellFolder* Folder, LPCITEMIDLIST Pidl);
// Raises EOleSysError with the reason when the shell has no desktop.
IShellFolderPtr GetDesktopFolder();
// A list freed with its scope.
struct TPidlDeleter {
    void operator()(ITEMIDLIST* P) const { FreePidl(P); }
};
using TPidlHolder = std::unique_ptr<ITEMIDLIST, TPidlDeleter>;

// ---- browse folders ----------------------------------------------------------------------
enum TcxBrowseFolder {
    bfCustomPath, bfAltStartup, bfBitBucket, bfCommonDesktopDirectory, bfCommonDocuments, bfCommonFavorites,
    bfCommonPrograms, bfCommonStartMenu, bfCommonStartup, bfCommonTemplates, bfControls, bfDesktop,
    bfDesktopDirectory, bfDrives, bfPrinters, bfFavorites, bfFonts, bfHistory, bfMyMusic, bfMyPictures, bfNetHood,
    bfProfile, bfProgramFiles, bfPrograms, bfRecent, bfStartMenu, bfStartUp, bfTemplates
};
// The special folder of a browse folder (-1 for bfCustomPath).
int BrowseFolderCsidl(TcxBrowseFolder Value);

// ---- the folder object --------------------------------------------------------------------
class TcxShellFolder : public TObject {
public:
    // Keeps AbsolutePidl by reference (not owned).
    explicit TcxShellFolder(LPCITEMIDLIST AbsolutePidl);
    ~TcxShellFolder() override;
    LPCITEMIDLIST GetAbsolutePIDL() const { return FAbsolutePidl; }
    LPCITEMIDLIST GetRelativePIDL() const { return FRelativePidl.get(); }
    IShellFolder* GetParentFolder() const { return FParentFolder.get(); }
    String GetPathName() const { return GetPidlPath(FAbsolutePidl); }

private:
    LPCITEMIDLIST FAbsolutePidl;
    IShellFolderPtr FParentFolder;
    TPidlHolder FRelativePidl;
};

// ---- one listed item --------------------------------------------------------------------
// Fetched on the user-interface thread and on the gatherer's worker: the
// flags Fetching and InfoFetched are atomic. Fetching is taken by a
// compare-exchange, so that only one thread fetches an item, and only the
// thread that fetched sets InfoFetched.
class TcxShellItemInfo : public TObject {
public:
    TcxShellItemInfo(IShellFolder* ParentFolder, LPCITEMIDLIST ItemPidl, LPCITEMIDLIST ParentAbsolutePidl);
    // Takes the item's list over (an enumerator's, which nobody else keeps).
    TcxShellItemInfo(IShellFolder* ParentFolder, TPidlHolder OwnedItemPidl, LPCITEMIDLIST ParentAbsolutePidl);
    ~TcxShellItemInfo() override;

    bool CanRename = false;
    // The detail columns' texts, made when first read (on the
    // user-interface thread): most items of a large folder are never shown.
    std::unique_ptr<TStringList> Details;
    // The item as a folder object, made when first asked for (on the
    // user-interface thread): most items of a large folder never need one.
    TcxShellFolder* GetItemFolder();
    TPidlHolder FullPidl;
    int IconIndex = 0;
    bool BasicsDone = false;
    bool IsDropTarget = false, IsFileSystem = false, IsFolder = false, IsHidden = false, IsLink = false,
         IsRemovable = false, IsShared = false;
    String Name;
    int OpenIconIndex = 0;
    TPidlHolder ItemPidl;
    std::atomic<bool> InfoFetched{false};
    std::atomic<bool> Fetching{false};

    void InitBasics(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl);
    std::unique_ptr<TcxShellFolder> ItemFolder;
    // What the fetched fields say once InfoFetched is set; before that the
    // fetching thread may be writing them, and the defaults of the basic
    // information answer.
    int ShownIconIndex() const;
    bool ShownHidden() const { return InfoFetched.load(std::memory_order_acquire) && IsHidden; }
    int ShownOverlay() const;
    // True when this call fetched the information (false: already fetched, or
    // another thread fetches it now).
    bool FetchInfo(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsolutePidl);
    void ReplacePidl(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsolutePidl, LPCITEMIDLIST NewItemPidl);
};

// ---- the root ---------------------------------------------------------------------------
class TcxCustomShellRoot : public TPersistent {
public:
    TcxCustomShellRoot(TPersistent* AOwner, HWND AParentWindow);
    ~TcxCustomShellRoot() override;
    void Assign(TPersistent* Source) override;

    TcxBrowseFolder GetBrowseFolder() const { return FBrowseFolder; }
    void SetBrowseFolder(TcxBrowseFolder Value);
    const String& GetCustomPath() const { return FCustomPath; }
    void SetCustomPath(const String& Value);

    void AssignFromPeer(TcxCustomShellRoot* Source);
    void SetRootPidl(LPCITEMIDLIST List);
    String GetParsingName();
    void NotifyFolderChanged();
    void RecreateFolder();

    LPCITEMIDLIST GetPidl() const { return FPidl.get(); }
    IShellFolder* GetShellFolder() const { return FShellFolder.get(); }
    IShellFolderPtr GetShellFolderPtr() const { return FShellFolder; }
    TcxShellFolder* GetFolder() const { return FFolder.get(); }
    bool IsValid() const { return FValid; }
    SFGAOF GetAttributes() const { return FAttributes; }
    TPersistent* GetRootOwner() const { return FOwner; }
    // Why the current list names no folder: its path and the cause.
    const String& GetError() const { return FError; }
    TNotifyEvent OnFolderChanged;

    virtual void ResolveRoot();

protected:
    virtual void RootResolved();

private:
    template <typename F>
    void Change(F Restore);
    SFGAOF FAttributes = 0;
    TcxBrowseFolder FBrowseFolder = bfDesktop;
    String FCustomPath;
    std::unique_ptr<TcxShellFolder> FFolder;
    bool FResolving = false;
    TPersistent* FOwner;
    HWND FParentWindow;
    TPidlHolder FPidl;
    int FChangeNesting = 0;
    IShellFolderPtr FShellFolder;
    bool FUpdating = false;
    bool FValid = false;
    String FError;
};

// ---- options ------------------------------------------------------------------------------
constexpr UINT DSM_SHELLOPTIONSCHANGED = 0xB140;

class TcxShellOptions : public TPersistent {
public:
    explicit TcxShellOptions(TWinControl* AOwner);
    void Assign(TPersistent* Source) override;

    bool ContextMenus = true;
    bool ShowFolders = true;
    bool GetShowToolTip() const { return FShowToolTip; }
    void SetShowToolTip(bool Value);
    bool ShowNonFolders = true;
    bool ShowHidden = false;
    bool TrackShellChanges = true;
    TNotifyEvent OnShowToolTipChanged;

    SHCONTF GetEnumFlags() const;
    void NotifyChanged();

private:
    TWinControl* FOwner;
    bool FShowToolTip = true;
};

class TcxShellListViewOptions : public TcxShellOptions {
public:
    using TcxShellOptions::TcxShellOptions;
    void Assign(TPersistent* Source) override;
    bool AutoNavigate = true;
};

// ---- detail columns -----------------------------------------------------------------------
struct TcxDetailItem {
    String Text;
    int Width = 0;
    TAlignment Alignment = taLeftJustify;
    int ID = 0;
};

class TcxShellDetails : public TObject {
public:
    void Build(int CharWidth, IShellFolder* Folder, bool FolderIsFileSystem);
    int GetCount() const { return static_cast<int>(FItems.size()); }
    const TcxDetailItem& GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TcxDetailItem> FItems;
};

// The detail texts of one item, one line per column after the name.
void FetchItemDetails(TcxShellItemInfo* Item, HWND Window, IShellFolder* Folder, TcxShellDetails* Details);
// Kilobytes grouped by threes with a space: "4 194 304 KB"; 0 shows "0 KB".
String FormatSizeKB(uint64_t KiloBytes);
// The size column's text of a file of that many bytes: a started kilobyte counts whole.
String FormatFileSize(uint64_t Bytes);

// ---- drag-and-drop settings --------------------------------------------------------------
enum TcxDropEffect { deCopy, deMove, deLink };
using TcxDropEffectSet = Set<TcxDropEffect>;
class TcxDragDropSettings : public TPersistent {
public:
    bool GetAllowDragObjects() const { return FAllowDragObjects; }
    void SetAllowDragObjects(bool Value);
    TcxDropEffect DefaultDropEffect = deMove;
    TcxDropEffectSet DropEffect{deCopy, deMove, deLink};
    bool Scroll = false;
    TNotifyEvent OnChange;
    DWORD GetDefaultEffectValue() const;
    DWORD GetEffectMask() const;

private:
    bool FAllowDragObjects = true;
};

// ---- the unit -------------------------------------------------------------------------------
// The default icon indexes read at start-up.
struct TcxShellDefaultIcons {
    int Folder = 0, OpenFolder = 0, File = 0;
};
const TcxShellDefaultIcons& ShellDefaultIcons();
void ShellCommonStartup();
void ShellCommonShutdown();

#pragma once
// The shell namespace over the file system. The desktop is "/", and an
// item-ID list names a path one component per item: each item is its byte
// count (two bytes, the count included), then the component's UTF-8 bytes;
// a count of 0 ends the list. So a path has exactly one list, and the empty
// list is the desktop. Every list the shell hands out comes from its task
// allocator (SHGetMalloc) and goes back there.
//
// Every text is UTF-8: the A and W forms of a call are one call, and a
// STRRET carries UTF-8. Folder objects may be used from any thread. A call
// that fails answers a failed HRESULT and leaves its reason (the path and
// the cause) in ShellLastError for the calling thread.

#include <ctime>
#include <memory>
#include <vector>

#include "platform/ole/OleDragDrop.h"
#include "platform/rtl/ResultCodes.h"
#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

using ULONG = uint32_t;
using SFGAOF = ULONG;
using SHCONTF = DWORD;
using SHGDNF = DWORD;

#pragma pack(push, 1)
struct SHITEMID {
    uint16_t cb;        // the byte count of this item, the count included
    uint8_t abID[1];    // the component's UTF-8 bytes
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using PItemIDList = ITEMIDLIST*;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT HRESULT_PATH_NOT_FOUND = static_cast<HRESULT>(0x80070003u);
constexpr HRESULT HRESULT_ALREADY_EXISTS = static_cast<HRESULT>(0x800700B7u);
constexpr HRESULT HRESULT_DIRECTORY = static_cast<HRESULT>(0x8007010Bu);   // not a folder
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }
// A failed HRESULT for an errno value.
HRESULT HResultFromErrno(int Errno);
// Why the calling thread's last failed shell call failed: the path and the
// cause ("“/data/x”: No such file or directory"); empty after a success.
String ShellLastError();
// The text of a failed HRESULT for a message: the thread's last reason when
// it belongs to that result, else a description of the code.
String ShellErrorMessage(HRESULT hr);

// ---- the task allocator ------------------------------------------------------------
class IMalloc {
public:
    virtual ~IMalloc() = default;
    virtual void* Alloc(size_t cb) = 0;
    virtual void* Realloc(void* pv, size_t cb) = 0;
    virtual void Free(void* pv) = 0;   // nullptr is allowed
};
// The one allocator of the process (never freed; Release is not needed).
HRESULT SHGetMalloc(IMalloc** Malloc);

// ---- attributes, enumeration and names ------------------------------------------------
constexpr SFGAOF SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_CANRENAME = 0x10,
                 SFGAO_CANDELETE = 0x20, SFGAO_HASPROPSHEET = 0x40, SFGAO_DROPTARGET = 0x100,
                 SFGAO_CAPABILITYMASK = 0x177, SFGAO_LINK = 0x10000, SFGAO_SHARE = 0x20000,
                 SFGAO_READONLY = 0x40000, SFGAO_HIDDEN = 0x80000, SFGAO_FILESYSANCESTOR = 0x10000000,
                 SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000, SFGAO_HASSUBFOLDER = 0x80000000,
                 SFGAO_REMOVABLE = 0x2000000;
constexpr SHCONTF SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80;
constexpr SHGDNF SHGDN_NORMAL = 0, SHGDN_INFOLDER = 1, SHGDN_FOREDITING = 0x1000, SHGDN_FORADDRESSBAR = 0x4000,
                 SHGDN_FORPARSING = 0x8000;

constexpr UINT STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2;
struct STRRET {
    UINT uType = STRRET_CSTR;
    union {
        char* pOleStr;     // STRRET_WSTR: from the task allocator
        UINT uOffset;      // STRRET_OFFSET: into the item's list
        char cStr[260];    // STRRET_CSTR: zero-ended
    };
    STRRET() : cStr{} {}
};

// The interfaces an object may offer, for GetUIObjectOf, CreateViewObject
// and QueryInterface.
enum class TShellIID { IShellFolder, IShellFolder2, IShellDetails, IDropTarget, IDataObject, IQueryInfo, IContextMenu,
                       IContextMenu2 };

// Objects are shared: a folder stays alive while anyone holds it.
class IShellUnknown {
public:
    virtual ~IShellUnknown() = default;
    // The object as the asked interface, or E_NOINTERFACE.
    virtual HRESULT QueryInterface(TShellIID Iid, std::shared_ptr<IShellUnknown>& Out);
};
using IUnknownPtr = std::shared_ptr<IShellUnknown>;

class IEnumIDList : public IShellUnknown {
public:
    // Up to Count relative lists (each the caller's to free); S_FALSE when
    // fewer than Count came.
    virtual HRESULT Next(ULONG Count, LPITEMIDLIST* Items, ULONG* Fetched) = 0;
};

class IShellFolder : public IShellUnknown {
public:
    // A path below this folder ("a/b", or an absolute "/a/b" from the
    // desktop) as a relative list; Attributes (when given) asks as
    // GetAttributesOf does. Fails for a path that does not exist.
    virtual HRESULT ParseDisplayName(HWND Owner, void* BindContext, const String& Name, ULONG* Eaten,
                                     LPITEMIDLIST* List, ULONG* Attributes) = 0;
    virtual HRESULT EnumObjects(HWND Owner, SHCONTF Flags, std::shared_ptr<IEnumIDList>* Enum) = 0;
    // The folder a relative list names (E_INVALIDARG for the empty list).
    virtual HRESULT BindToObject(LPCITEMIDLIST List, void* BindContext, TShellIID Iid, IUnknownPtr* Out) = 0;
    // The low 16 bits of the answer order the two lists: negative when A
    // comes first, 0 only for the same item.
    virtual HRESULT CompareIDs(LPARAM Param, LPCITEMIDLIST A, LPCITEMIDLIST B) = 0;
    // IDropTarget of the folder itself (it refuses every drop).
    virtual HRESULT CreateViewObject(HWND Owner, TShellIID Iid, IUnknownPtr* Out) = 0;
    // On entry the attributes asked for, on return those the items share;
    // SFGAO_FILESYSTEM is always answered.
    virtual HRESULT GetAttributesOf(UINT Count, const LPCITEMIDLIST* Items, SFGAOF* InOut) = 0;
    // IQueryInfo for one item, IDataObject and IContextMenu for items, IDropTarget for a folder item.
    virtual HRESULT GetUIObjectOf(HWND Owner, UINT Count, const LPCITEMIDLIST* Items, TShellIID Iid,
                                  UINT* Reserved, IUnknownPtr* Out) = 0;
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST Item, SHGDNF Flags, STRRET* Name) = 0;
    // Renames an item; never replaces an existing one.
    virtual HRESULT SetNameOf(HWND Owner, LPCITEMIDLIST Item, const String& Name, SHGDNF Flags,
                              LPITEMIDLIST* NewItem) = 0;
};
using IShellFolderPtr = std::shared_ptr<IShellFolder>;

// What the shell's column interfaces carry. Our folders offer IShellFolder2
// with the columns a Chinese desktop shows: 名称, 大小, 类型, 修改日期 (the
// size left empty for a folder, as the desktop leaves it).
struct SHELLDETAILS {
    int fmt = 0;
    int cxChar = 0;
    STRRET str;
};
constexpr DWORD SHCOLSTATE_ONBYDEFAULT = 0x10, SHCOLSTATE_HIDDEN = 0x100;
class IShellFolder2 : public IShellFolder {
public:
    virtual HRESULT GetDefaultColumnState(UINT Column, DWORD* Flags) = 0;
    virtual HRESULT GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* Details) = 0;
};
class IShellDetails : public IShellUnknown {
public:
    virtual HRESULT GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* Details) = 0;
};

class IQueryInfo : public IShellUnknown {
public:
    // The tip (from the task allocator): the item's full path.
    virtual HRESULT GetInfoTip(DWORD Flags, char** Tip) = 0;
};

// ---- context menus --------------------------------------------------------------------------
constexpr UINT CMF_NORMAL = 0, CMF_DEFAULTONLY = 1;
struct CMINVOKECOMMANDINFO {
    DWORD cbSize = 36;
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    // The command: its offset from the first id given to QueryContextMenu
    // (MAKEINTRESOURCE), or a verb's name ("open").
    const char* lpVerb = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = 0;
    DWORD dwHotKey = 0;
    HICON hIcon = nullptr;
};
// The items' commands. Ours offers one, "打开(&O)" (the verb "open"), which
// hands every item to the desktop's opener.
class IContextMenu : public IShellUnknown {
public:
    // Inserts the commands at Index with ids from First on (none above Last);
    // answers how many ids it used (a success code).
    virtual HRESULT QueryContextMenu(HMENU Menu, UINT Index, UINT First, UINT Last, UINT Flags) = 0;
    virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* Info) = 0;
};
// A menu whose items draw themselves hears the owner's menu messages.
class IContextMenu2 : public IContextMenu {
public:
    virtual HRESULT HandleMenuMsg(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
};

// ---- the namespace --------------------------------------------------------------------
HRESULT SHGetDesktopFolder(IShellFolderPtr* Folder);
// The special folders: the desktop (the empty list), the matching XDG user
// folders, home for the profile, "/" for the drives; the others fail with
// E_INVALIDARG and a reason naming the folder.
constexpr int CSIDL_DESKTOP = 0, CSIDL_PROGRAMS = 2, CSIDL_CONTROLS = 3, CSIDL_PRINTERS = 4, CSIDL_PERSONAL = 5,
              CSIDL_FAVORITES = 6, CSIDL_STARTUP = 7, CSIDL_RECENT = 8, CSIDL_BITBUCKET = 10,
              CSIDL_STARTMENU = 11, CSIDL_MYMUSIC = 13, CSIDL_MYVIDEO = 14, CSIDL_DESKTOPDIRECTORY = 16,
              CSIDL_DRIVES = 17, CSIDL_NETWORK = 18, CSIDL_FONTS = 20, CSIDL_TEMPLATES = 21,
              CSIDL_COMMON_STARTMENU = 22, CSIDL_COMMON_PROGRAMS = 23, CSIDL_COMMON_STARTUP = 24,
              CSIDL_COMMON_DESKTOPDIRECTORY = 25, CSIDL_COMMON_FAVORITES = 31, CSIDL_HISTORY = 34,
              CSIDL_PROGRAM_FILES = 38, CSIDL_MYPICTURES = 39, CSIDL_PROFILE = 40, CSIDL_COMMON_TEMPLATES = 45,
              CSIDL_COMMON_DOCUMENTS = 46, CSIDL_LOCAL_APPDATA = 28;
HRESULT SHGetFolderLocation(HWND Owner, int Csidl, void* Token, DWORD Reserved, LPITEMIDLIST* List);
// The path of a special folder, whether it exists yet or not; "" for one
// this system has not. The programs' own data (CSIDL_LOCAL_APPDATA) is
// $XDG_DATA_HOME, else ~/.local/share: programs that share what they write
// find it there alike.
String ShellSpecialFolderPath(int Csidl);
HRESULT SHGetSpecialFolderLocation(HWND Owner, int Csidl, LPITEMIDLIST* List);
// The path of an absolute list into Path (at least 261 bytes; a longer path
// fails, leaving ""). The desktop is "/".
BOOL SHGetPathFromIDList(LPCITEMIDLIST List, char* Path);
// The same without a length limit.
String ShellPathOfList(LPCITEMIDLIST List);
// The absolute list of a path (normalised: empty and "." components go);
// nullptr for a relative path. The path need not exist.
LPITEMIDLIST ShellListOfPath(const String& Path);

// ---- icons and types ---------------------------------------------------------------------
constexpr UINT SHGFI_LARGEICON = 0x0, SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2, SHGFI_PIDL = 0x8,
               SHGFI_USEFILEATTRIBUTES = 0x10, SHGFI_TYPENAME = 0x400, SHGFI_ATTRIBUTES = 0x800,
               SHGFI_DISPLAYNAME = 0x200, SHGFI_SYSICONINDEX = 0x4000;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_NORMAL = 0x80;
struct SHFILEINFO {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char szDisplayName[260] = {};
    char szTypeName[80] = {};
};
// With SHGFI_SYSICONINDEX answers the system image list (16 or 32 px) as a
// number; with SHGFI_USEFILEATTRIBUTES the path need not exist. Type names
// come from the registry's classes, else the shared MIME database.
uintptr_t SHGetFileInfo(const char* PathOrList, DWORD FileAttributes, SHFILEINFO* Info, UINT Size, UINT Flags);
// The order the shell lists names in: without case, runs of digits by
// value, else by code point; 0 only for the same name.
int StrCmpLogical(const String& A, const String& B);
// A size in kilobytes as the shell shows it: digits grouped by threes with
// a space, then " KB" ("4 194 304 KB").
String StrFormatKBSize(uint64_t KiloBytes);
// A file's size as the shell shows it: a started kilobyte counts whole
// ("1 KB" for one byte, "0 KB" for an empty file).
String ShellFileSizeText(uint64_t Bytes);
// A modification time as the shell shows it, in local time ("2024-05-01 13:05").
String ShellTimeText(time_t When);
// The system image list's indexes: stable for the life of the process.
enum TShellIcon { siFile = 0, siFolder = 1, siFolderOpen = 2, siText = 3, siShareOverlay = 4,
                  siLinkOverlay = 5 };
// The image list of that size (16 or 32); made on first use.
HIMAGELIST ShellImageList(bool Small);

// ---- running -------------------------------------------------------------------------------
constexpr ULONG SEE_MASK_IDLIST = 0x4, SEE_MASK_INVOKEIDLIST = 0xC;
struct SHELLEXECUTEINFO {
    DWORD cbSize = 60;
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    const char* lpVerb = nullptr;
    const char* lpFile = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;
    LPCITEMIDLIST lpIDList = nullptr;
};
// Hands the file (or the list's path) to the desktop's opener (ShellOpen).
BOOL ShellExecuteEx(SHELLEXECUTEINFO* Info);

// ---- change notification -------------------------------------------------------------------
constexpr int SHCNRF_InterruptLevel = 1, SHCNRF_ShellLevel = 2;
constexpr LONG SHCNE_RENAMEITEM = 0x1, SHCNE_CREATE = 0x2, SHCNE_DELETE = 0x4, SHCNE_MKDIR = 0x8,
               SHCNE_RMDIR = 0x10, SHCNE_ATTRIBUTES = 0x800, SHCNE_UPDATEDIR = 0x1000, SHCNE_UPDATEITEM = 0x2000,
               SHCNE_RENAMEFOLDER = 0x20000, SHCNE_UPDATEIMAGE = 0x8000;
struct SHChangeNotifyEntry {
    LPCITEMIDLIST pidl = nullptr;
    BOOL fRecursive = FALSE;
};
// Watches the entry's folder (not its sub-folders) and posts Message to
// Window when something in it changes: at most one message per 100 ms while
// changes come, and one within 100 ms after the last (a window-system timer
// batches them). Answers the registration's id, 0 on failure.
ULONG SHChangeNotifyRegister(HWND Window, int Sources, LONG Events, UINT Message, int Count,
                             const SHChangeNotifyEntry* Entries);
BOOL SHChangeNotifyDeregister(ULONG Id);
// The batching period in milliseconds.
constexpr DWORD kShellNotifyPeriod = 100;

// ---- the module ---------------------------------------------------------------------------
// Offers "shell32.dll" to LoadLibrary with SHGetFolderLocation, SHGetPathFromIDListA/W and the
// change registration at ordinals 2 and 4; ShellShutdown ends every
// registration and withdraws the module. Called by the program's start-up.
void ShellStartup();
void ShellShutdown();
using TSHChangeNotifyRegister = ULONG (*)(HWND, int, LONG, UINT, int, const SHChangeNotifyEntry*);
using TSHChangeNotifyDeregister = BOOL (*)(ULONG);

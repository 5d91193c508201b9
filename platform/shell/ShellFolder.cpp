// The namespace's folders over the file system: item lists, enumeration,
// attributes, names, order and renaming.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/rtl/DisplayText.h"
#include "platform/shell/ShellInternal.h"
#include "platform/shell/ShellOpen.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/Menu.h"

namespace shellns {

namespace {

// Outcome of the last recorded call on this thread: Fail sets both, Succeeded clears both.
// ShellErrorMessage hands out the text only for the very code stored beside it, so the two must be
// written together.
thread_local String t_lastError;
thread_local HRESULT t_lastResult = S_OK;

class TaskAllocator : public IMalloc {
public:
    // malloc(0) may answer null, which a caller would take for lack of memory, so at least one
    // byte is asked for.
    void* Alloc(size_t cb) override { return std::malloc(cb ? cb : 1); }
    void* Realloc(void* pv, size_t cb) override { return std::realloc(pv, cb ? cb : 1); }
    void Free(void* pv) override { std::free(pv); }
};

}  // namespace

// Hands hr back so that a method can record and return in one step: return Fail(...).
HRESULT Fail(HRESULT hr, const String& Path, const String& Cause)
{
    t_lastResult = hr;
    t_lastError = "“" + Path + "”: " + Cause;
    return hr;
}

HRESULT FailErrno(const String& Path, int Errno) { return Fail(HResultFromErrno(Errno), Path, std::strerror(Errno)); }

void Succeeded()
{
    t_lastResult = S_OK;
    t_lastError.clear();
}

// Never freed: lists may still be freed while the process ends.
IMalloc& Allocator()
{
    static TaskAllocator* allocator = new TaskAllocator;
    return *allocator;
}

std::vector<String> Components(LPCITEMIDLIST List)
{
    std::vector<String> parts;
    ForEachComponent(List, [&parts](std::string_view Part) { parts.emplace_back(Part); });
    return parts;
}

// A view, not a copy: it is good only while List lives. When the list holds no component its
// data() is null, and GetDisplayNameOf and AttributesOf take that to mean the folder itself.
std::string_view LastComponent(LPCITEMIDLIST List)
{
    std::string_view last;
    ForEachComponent(List, [&last](std::string_view Part) { last = Part; });
    return last;
}

// One component is a two-byte count that includes itself, then the bytes of the name without a
// terminator; a zero count ends the list. "abc" gives a count of 5, three letters and two zero
// bytes, 7 bytes in all. The memory comes from Allocator() and belongs to the caller.
LPITEMIDLIST MakeItemList(std::string_view Name)
{
    assert(Name.size() + 2 <= 0xFFFF && "a component fits its count");
    const auto cb = static_cast<uint16_t>(Name.size() + 2);
    auto* bytes = static_cast<uint8_t*>(Allocator().Alloc(cb + 2u));
    std::memcpy(bytes, &cb, 2);
    std::memcpy(bytes + 2, Name.data(), Name.size());
    bytes[cb] = bytes[cb + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

// Sized first, then filled: {"home", "a"} takes 2 + 6 + 3 = 11 bytes. No parts at all give just
// the closing zero count, the list that stands for the folder it is relative to.
LPITEMIDLIST MakeList(const std::vector<String>& Parts)
{
    size_t size = 2;
    for (const String& s : Parts) size += 2 + s.size();
    auto* bytes = static_cast<uint8_t*>(Allocator().Alloc(size));
    uint8_t* p = bytes;
    for (const String& s : Parts) {
        assert(s.size() + 2 <= 0xFFFF && "a component fits its count");
        const auto cb = static_cast<uint16_t>(s.size() + 2);
        std::memcpy(p, &cb, 2);
        std::memcpy(p + 2, s.data(), s.size());
        // The count includes its own two bytes, so this lands on the next count.
        p += cb;
    }
    p[0] = p[1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

String JoinPath(const std::vector<String>& Parts)
{
    if (Parts.empty()) return "/";
    String path;
    for (const String& s : Parts) path += "/" + s;
    return path;
}

// Case-blind natural order: runs of digits by value, other characters by
// lower-cased code point, and when that finds no difference the exact bytes,
// so that only the same name compares equal ("01" and "1" differ).
int CompareNames(std::string_view A, std::string_view B)
{
    size_t i = 0, j = 0;
    // Folds A to Z only; bytes of 0x80 and above pass unchanged, so accented capitals do not match
    // their small letters.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < A.size() && j < B.size()) {
        if (digit(A[i]) && digit(B[j])) {
            // Leading zeros are stepped over, so "007" and "7" tie here and only the byte
            // comparison at the end tells them apart.
            size_t si = i, sj = j;
            while (si < A.size() && A[si] == '0') ++si;
            while (sj < B.size() && B[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < A.size() && digit(A[ei])) ++ei;
            while (ej < B.size() && digit(B[ej])) ++ej;
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order as text does. Nothing is converted to an integer, so a run of any length
            // cannot overflow. "file2" against "file10" compares 1 digit with 2 and answers -1.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            int c = A.compare(si, ei - si, B, sj, ej - sj);
            if (c) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // UTF-8 bytes order as their code points do.
        int a = lower(static_cast<unsigned char>(A[i])), b = lower(static_cast<unsigned char>(B[j]));
        if (a != b) return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    // One name has run out with no difference so far: the shorter goes first, "ab" before "ab1".
    if (i < A.size() || j < B.size()) return i < A.size() ? 1 : -1;
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The copy comes from Allocator(), with a terminating zero added; whoever receives it has to free
// it there.
char* AllocText(std::string_view Text)
{
    auto* s = static_cast<char*>(Allocator().Alloc(Text.size() + 1));
    std::memcpy(s, Text.data(), Text.size());
    s[Text.size()] = 0;
    return s;
}

namespace {

// stat follows symbolic links, so a link to a folder counts as one; a broken link or a path that
// cannot be read does not.
bool IsDirectory(const String& Path)
{
    struct stat st;
    return stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Walks a list of names taken beforehand, so changes in the folder after EnumObjects do not show.
// An item list is built only when it is asked for.
class FolderEnum : public IEnumIDList {
public:
    FolderEnum(std::vector<String> Names) : names_(std::move(Names)) {}
    HRESULT Next(ULONG Count, LPITEMIDLIST* Items, ULONG* Fetched) override
    {
        ULONG n = 0;
        while (n < Count && next_ < names_.size()) Items[n++] = MakeItemList(names_[next_++]);
        if (Fetched) *Fetched = n;
        // S_FALSE says that fewer came than were asked for. Three names taken two at a time give
        // S_OK with 2, S_FALSE with 1, then S_FALSE with 0; the items in a short batch still count
        // and are the caller's to free.
        return n == Count ? S_OK : S_FALSE;
    }

private:
    std::vector<String> names_;
    size_t next_ = 0;
};

// Folders of this namespace take no drops: a drag never moves a project folder.
class RefusingDropTarget : public IShellUnknown, public IDropTarget {
public:
    HRESULT DragEnter(IDataObject*, DWORD, POINT, DWORD* Effect) override { return Refuse(Effect); }
    HRESULT DragOver(DWORD, POINT, DWORD* Effect) override { return Refuse(Effect); }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject*, DWORD, POINT, DWORD* Effect) override { return Refuse(Effect); }

private:
    // A refusal is a successful call with no effect allowed, not an error code.
    static HRESULT Refuse(DWORD* Effect)
    {
        if (Effect) *Effect = DROPEFFECT_NONE;
        return S_OK;
    }
};

class PathInfo : public IQueryInfo {
public:
    explicit PathInfo(String Path) : path_(std::move(Path)) {}
    HRESULT GetInfoTip(DWORD, char** Tip) override
    {
        if (!Tip) return E_INVALIDARG;
        *Tip = AllocText(Utf8ForDisplay(path_));
        return S_OK;
    }

private:
    String path_;
};

class PathDataObject : public IShellUnknown, public IDataObject {
public:
    explicit PathDataObject(std::vector<String> Paths) : paths_(std::move(Paths)) {}
    std::vector<String> Paths() const override { return paths_; }

private:
    std::vector<String> paths_;
};

// The items' one command: open, as the desktop opens each of them.
class OpenCommandMenu : public IContextMenu {
public:
    explicit OpenCommandMenu(std::vector<String> Paths) : paths_(std::move(Paths)) {}
    HRESULT QueryContextMenu(HMENU Menu, UINT Index, UINT First, UINT Last, UINT) override
    {
        if (First > Last) return S_OK;   // no id left for it
        if (!InsertMenu(Menu, Index, MF_BYPOSITION | MF_STRING, First, "打开(&O)")) return E_FAIL;
        // The number of command ids used, counted from First, as the shell's menu protocol
        // expects; InvokeCommand later gets the offset from First, here 0.
        return 1;
    }
    HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* Info) override
    {
        if (!Info) return E_INVALIDARG;
        // An offset is a small number in place of the pointer (0 is ours).
        const auto verb = reinterpret_cast<uintptr_t>(Info->lpVerb);
        // The numeric test comes first because a small value must not be read as a string. A null
        // lpVerb counts as offset 0 and opens too.
        const bool open = verb < 0x10000 ? verb == 0 : String(Info->lpVerb) == "open";
        if (!open) return E_INVALIDARG;
        HRESULT hr = S_OK;
        // A path that fails does not stop the others; the result and the recorded text are those
        // of the last failure.
        for (const String& p : paths_)
            if (!ShellOpen(p)) hr = Fail(E_FAIL, p, "the desktop's opener could not be started");
        return hr;
    }

private:
    std::vector<String> paths_;
};

// The report view's columns, named as a Chinese desktop names them and
// sized (in widths of an "X") for their texts: a date and time whole.
struct FolderColumn {
    const char* caption;
    int chars;
    bool right;
};
// GetDetailsOf chooses the text by a row's index in this table, so the rows and its branches have
// to change together.
constexpr FolderColumn kFolderColumns[] = {{"名称", 25, false}, {"大小", 10, true}, {"类型", 10, false},
                                           {"修改日期", 18, false}};
constexpr UINT kFolderColumnCount = sizeof kFolderColumns / sizeof kFolderColumns[0];

// A folder is just its components and the path joined from them, fixed at construction. It holds
// no open handle: the methods that need the disk ask it anew, so the folder may have gone in the
// meantime. Item lists passed in are relative to this folder and may reach several levels down.
class FileSystemFolder : public IShellFolder2, public std::enable_shared_from_this<FileSystemFolder> {
public:
    explicit FileSystemFolder(std::vector<String> Parts) : parts_(std::move(Parts)), path_(JoinPath(parts_)) {}

    HRESULT QueryInterface(TShellIID Iid, IUnknownPtr& Out) override
    {
        if (Iid == TShellIID::IShellFolder || Iid == TShellIID::IShellFolder2) {
            // Works only while a shared_ptr owns the object, so folders are made with make_shared,
            // as FolderOf and BindToObject do.
            Out = shared_from_this();
            return S_OK;
        }
        Out.reset();
        return E_NOINTERFACE;
    }

    HRESULT GetDefaultColumnState(UINT Column, DWORD* Flags) override
    {
        if (!Flags || Column >= kFolderColumnCount) return E_INVALIDARG;
        *Flags = SHCOLSTATE_ONBYDEFAULT;
        return S_OK;
    }

    // Without an item the column's caption; with one, its text in that column.
    // An item that has gone since it was listed answers a failure.
    HRESULT GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* Details) override
    {
        if (!Details || Column >= kFolderColumnCount) return E_INVALIDARG;
        const FolderColumn& column = kFolderColumns[Column];
        Details->fmt = column.right ? 1 : 0;   // LVCFMT_RIGHT : LVCFMT_LEFT
        Details->cxChar = column.chars;
        String text;
        if (!Item) {
            text = column.caption;
        } else if (Column == 0) {
            // The name is taken from the list alone, so this column, unlike the others, still
            // answers for an item that has gone.
            text = Utf8ForDisplay(String(LastComponent(Item)));
        } else {
            const String path = PathOf(Item);
            struct stat st;
            // Follows links: size, type and date are those of the file a link leads to, and a
            // broken link fails here.
            if (stat(path.c_str(), &st) != 0) return FailErrno(path, errno);
            const bool folder = S_ISDIR(st.st_mode);
            if (Column == 1) {
                // A folder's size stays blank.
                if (!folder) text = ShellFileSizeText(static_cast<uint64_t>(st.st_size));
            } else if (Column == 2) {
                // info is read only when the call reports success; otherwise the column stays
                // empty.
                SHFILEINFO info;
                if (SHGetFileInfo(path.c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                                  sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
                    text = info.szTypeName;
            } else {
                text = ShellTimeText(st.st_mtime);
            }
        }
        Details->str.uType = STRRET_WSTR;
        Details->str.pOleStr = AllocText(text);
        Succeeded();
        return S_OK;
    }

    HRESULT ParseDisplayName(HWND, void*, const String& Name, ULONG* Eaten, LPITEMIDLIST* List,
                             ULONG* Attributes) override
    {
        if (!List) return E_INVALIDARG;
        *List = nullptr;
        // An absolute name is split from the root, a relative one starts from this folder's own
        // components.
        std::vector<String> parts = Name.starts_with("/") ? std::vector<String>{} : parts_;
        const size_t own = parts.size();
        if (!SplitPath(Name, parts)) return Fail(E_INVALIDARG, Name, "not a path of this folder");
        const String full = JoinPath(parts);
        struct stat st;
        // The path has to exist: parsing never yields a list for something still to be created.
        if (stat(full.c_str(), &st) != 0) return FailErrno(full, errno);
        // The length is compared first because std::equal reads as many components from parts as
        // parts_ has.
        if (Name.starts_with("/") && own == 0 && !parts_.empty()) {
            // An absolute path below another folder: it must lie inside it.
            if (parts.size() < parts_.size() || !std::equal(parts_.begin(), parts_.end(), parts.begin()))
                return Fail(E_INVALIDARG, full, "not inside “" + path_ + "”");
            // The list must be relative to this folder: for /home/a, the name "/home/a/b/c" leaves
            // {"b", "c"}.
            parts.erase(parts.begin(), parts.begin() + static_cast<long>(parts_.size()));
        } else {
            parts.erase(parts.begin(), parts.begin() + static_cast<long>(own));
        }
        *List = MakeList(parts);
        if (Eaten) *Eaten = static_cast<ULONG>(Name.size());
        // Attributes works both ways: it brings the bits asked for and takes back those found.
        if (Attributes) {
            LPCITEMIDLIST one = *List;
            GetAttributesOf(1, &one, Attributes);
        }
        Succeeded();
        return S_OK;
    }

    HRESULT EnumObjects(HWND, SHCONTF Flags, std::shared_ptr<IEnumIDList>* Enum) override
    {
        if (!Enum) return E_INVALIDARG;
        Enum->reset();
        // The whole folder is read here and closed again, so no handle stays open while the caller
        // walks the result. The names keep the order readdir gave; sorting is left to the caller,
        // through CompareIDs.
        DIR* dir = opendir(path_.c_str());
        if (!dir) return FailErrno(path_, errno);
        std::vector<String> names;
        while (dirent* e = readdir(dir)) {
            const String name = e->d_name;
            if (name == "." || name == "..") continue;
            if (name[0] == '.' && !(Flags & SHCONTF_INCLUDEHIDDEN)) continue;
            // The type in the entry spares a stat for most kinds of entry. A link has to be
            // followed, and some file systems report no type at all, so those two cases ask
            // IsDirectory; a broken link ends up among the non-folders.
            bool folder = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) folder = IsDirectory(Child(name));
            if (folder ? !(Flags & SHCONTF_FOLDERS) : !(Flags & SHCONTF_NONFOLDERS)) continue;
            names.push_back(name);
        }
        closedir(dir);
        *Enum = std::make_shared<FolderEnum>(std::move(names));
        Succeeded();
        return S_OK;
    }

    HRESULT BindToObject(LPCITEMIDLIST List, void*, TShellIID Iid, IUnknownPtr* Out) override
    {
        if (!Out) return E_INVALIDARG;
        Out->reset();
        std::vector<String> below = Components(List);
        if (below.empty()) return Fail(E_INVALIDARG, path_, "an empty list names no folder below");
        std::vector<String> parts = parts_;
        // The list may hold several levels: /a with {"b", "c"} opens /a/b/c at once, without
        // binding to /a/b.
        parts.insert(parts.end(), below.begin(), below.end());
        const String full = JoinPath(parts);
        struct stat st;
        if (stat(full.c_str(), &st) != 0) return FailErrno(full, errno);
        if (!S_ISDIR(st.st_mode)) return Fail(HRESULT_DIRECTORY, full, "not a folder");
        // IShellFolder is the only interface given out here; the new folder's own QueryInterface
        // also answers for IShellFolder2.
        if (Iid != TShellIID::IShellFolder) return Fail(E_NOINTERFACE, full, "no such interface");
        *Out = std::make_shared<FileSystemFolder>(std::move(parts));
        Succeeded();
        return S_OK;
    }

    // Item by item in place: a sort calls this for every pair it weighs.
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST A, LPCITEMIDLIST B) override
    {
        // The column argument is ignored: the order is by name whatever column is meant.
        const auto* a = reinterpret_cast<const uint8_t*>(A);
        const auto* b = reinterpret_cast<const uint8_t*>(B);
        int c = 0;
        for (;;) {
            // Counts are copied out with memcpy because they may lie at odd addresses: after "abc"
            // the next one is at offset 5. A null list leaves its count at 0 and so behaves as an
            // empty one.
            uint16_t ca = 0, cb = 0;
            if (a) std::memcpy(&ca, a, 2);
            if (b) std::memcpy(&cb, b, 2);
            if (ca == 0 || cb == 0) {
                // The list that ends first sorts first, so a folder comes before what lies in it;
                // two that end together are equal.
                c = ca == cb ? 0 : ca == 0 ? -1 : 1;
                break;
            }
            c = CompareNames(std::string_view(reinterpret_cast<const char*>(a) + 2, ca - 2u),
                             std::string_view(reinterpret_cast<const char*>(b) + 2, cb - 2u));
            if (c) break;
            a += ca;
            b += cb;
        }
        // The order travels in the low 16 bits of a success code: -1 becomes 0x0000FFFF. Widened
        // directly it would be negative and read as a failure. Callers must take the low word as a
        // signed 16-bit number.
        return static_cast<HRESULT>(static_cast<uint16_t>(c));
    }

    HRESULT CreateViewObject(HWND, TShellIID Iid, IUnknownPtr* Out) override
    {
        if (!Out) return E_INVALIDARG;
        if (Iid != TShellIID::IDropTarget) {
            Out->reset();
            return E_NOINTERFACE;
        }
        *Out = std::make_shared<RefusingDropTarget>();
        return S_OK;
    }

    HRESULT GetAttributesOf(UINT Count, const LPCITEMIDLIST* Items, SFGAOF* InOut) override
    {
        if (!InOut) return E_INVALIDARG;
        // Starts with all bits set and keeps those that every item has. Bits nobody asked for are
        // masked off at the end, except SFGAO_FILESYSTEM, which is always added to the request.
        // For a folder and a file, a request for SFGAO_FOLDER answers SFGAO_FILESYSTEM alone.
        SFGAOF shared = ~SFGAOF{0};
        for (UINT i = 0; i < Count; ++i) {
            SFGAOF attrs = 0;
            // The first item that fails ends the call and leaves *InOut as it came.
            if (HRESULT hr = AttributesOf(Items[i], *InOut, attrs); FAILED(hr)) return hr;
            shared &= attrs;
        }
        // No items means the question is about this folder itself.
        if (Count == 0) shared = SFGAO_FILESYSTEM | SFGAO_FOLDER;
        *InOut = (*InOut | SFGAO_FILESYSTEM) & shared;
        Succeeded();
        return S_OK;
    }

    HRESULT GetUIObjectOf(HWND, UINT Count, const LPCITEMIDLIST* Items, TShellIID Iid, UINT*,
                          IUnknownPtr* Out) override
    {
        if (!Out) return E_INVALIDARG;
        Out->reset();
        std::vector<String> paths;
        // Paths are built without checking that they exist; only the drop target case below looks
        // at the disk.
        for (UINT i = 0; i < Count; ++i) paths.push_back(PathOf(Items[i]));
        switch (Iid) {
        case TShellIID::IQueryInfo:
            if (Count != 1) return E_INVALIDARG;
            *Out = std::make_shared<PathInfo>(paths[0]);
            return S_OK;
        case TShellIID::IDataObject:
            if (Count == 0) return E_INVALIDARG;
            *Out = std::make_shared<PathDataObject>(std::move(paths));
            return S_OK;
        case TShellIID::IContextMenu:
            if (Count == 0) return E_INVALIDARG;
            *Out = std::make_shared<OpenCommandMenu>(std::move(paths));
            return S_OK;
        case TShellIID::IDropTarget:
            // The count is tested first, since paths[0] does not exist for an empty selection.
            if (Count != 1 || !IsDirectory(paths[0])) return E_NOINTERFACE;
            *Out = std::make_shared<RefusingDropTarget>();
            return S_OK;
        default:
            return E_NOINTERFACE;
        }
    }

    HRESULT GetDisplayNameOf(LPCITEMIDLIST Item, SHGDNF Flags, STRRET* Name) override
    {
        if (!Name) return E_INVALIDARG;
        Name->uType = STRRET_WSTR;
        // The name to parse is the bytes the file system holds; the name to
        // show is text (a GBK name from an archive shown as its characters).
        const auto shown = [Flags](const String& Raw) {
            return (Flags & SHGDN_FORPARSING) ? Raw : Utf8ForDisplay(Raw);
        };
        // For item b in /home/a: parsing alone gives "/home/a/b", parsing with SHGDN_INFOLDER
        // gives the raw "b", and no parsing flag gives "b" made fit for display. An empty list
        // names this folder by its last component, or "/" at the root.
        if ((Flags & SHGDN_FORPARSING) && !(Flags & SHGDN_INFOLDER))
            Name->pOleStr = AllocText(PathOf(Item));
        else if (const std::string_view last = LastComponent(Item); !last.data())
            Name->pOleStr = AllocText(shown(parts_.empty() ? String("/") : parts_.back()));
        else
            Name->pOleStr = AllocText(shown(String(last)));   // an item's name: from its list
        return S_OK;
    }

    HRESULT SetNameOf(HWND, LPCITEMIDLIST Item, const String& Name, SHGDNF, LPITEMIDLIST* NewItem) override
    {
        // Cleared before any check, so the caller finds null after every failure.
        if (NewItem) *NewItem = nullptr;
        std::vector<String> below = Components(Item);
        if (below.size() != 1) return Fail(E_INVALIDARG, path_, "only an item of the folder is renamed");
        // A slash would turn the rename into a move to another folder, and "." and ".." name
        // folders that already exist.
        if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != String::npos)
            return Fail(E_INVALIDARG, Name, "not a name");
        const String from = Child(below[0]), to = Child(Name);
        // RENAME_NOREPLACE: an item of the new name is never replaced, even one
        // that appears between a check and the rename.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return FailErrno(to, errno);
        // The new list is a single component relative to this folder, like the item passed in, and
        // the caller frees it.
        if (NewItem) *NewItem = MakeList({Name});
        Succeeded();
        return S_OK;
    }

private:
    // The root already ends in a slash; joining it like the others would give "//name".
    String Child(const String& Name) const { return path_ == "/" ? "/" + Name : path_ + "/" + Name; }
    // The folder's path and the item's components, read in place: listing a
    // large folder asks this of every item.
    String PathOf(LPCITEMIDLIST Item) const
    {
        String path;
        PathInto(Item, path);
        return path;
    }
    void PathInto(LPCITEMIDLIST Item, String& Path) const
    {
        // The root starts from an empty string because each component brings its own slash. assign
        // keeps the string's capacity, which is what makes the per-thread buffer in AttributesOf
        // worth having.
        Path.assign(parts_.empty() ? std::string_view() : std::string_view(path_));
        ForEachComponent(Item, [&Path](std::string_view Part) {
            Path += '/';
            Path += Part;
        });
        if (Path.empty()) Path = "/";
    }

    // The rights (two access calls) only when asked for: listing a large
    // folder asks for the folder bit alone.
    HRESULT AttributesOf(LPCITEMIDLIST Item, SFGAOF Asked, SFGAOF& Attrs) const
    {
        const std::string_view last = LastComponent(Item);
        // One buffer a thread: a large folder asks this of every item.
        thread_local String full;
        PathInto(Item, full);
        struct stat st, lst;
        // lstat looks at the link itself, so a broken link is still an item with attributes, only
        // never a folder.
        if (lstat(full.c_str(), &lst) != 0) return FailErrno(full, errno);
        const bool link = S_ISLNK(lst.st_mode);
        // A second call is made only for links; otherwise st is copied from lst, and the comma
        // expression yields true.
        const bool folder = (link ? stat(full.c_str(), &st) == 0 : (st = lst, true)) && S_ISDIR(st.st_mode);
        Attrs = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
        if (folder) Attrs |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
        if (link) Attrs |= SFGAO_LINK;
        if (!last.empty() && last[0] == '.') Attrs |= SFGAO_HIDDEN;
        // Renaming, moving and deleting change the folder that holds the item, so write access is
        // tested there and not on the item. For "/home/a" that is "/home"; for "/a" the slash is
        // at 0, and the minimum of 1 keeps "/". An empty list has null data and gets none of these
        // bits.
        if ((Asked & (SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE)) && last.data() &&
            access(full.substr(0, std::max<size_t>(1, full.rfind('/'))).c_str(), W_OK) == 0)
            Attrs |= SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE;
        if ((Asked & SFGAO_READONLY) && access(full.c_str(), W_OK) != 0) Attrs |= SFGAO_READONLY;
        return S_OK;
    }

    // Must stay declared before path_: members are initialised in this order, and the constructor
    // joins path_ from parts_ after the move.
    std::vector<String> parts_;
    String path_;
};

}  // namespace

// Splits a path into components onto Parts: empty and "." go, ".." goes up
// (never above the desktop). False for an empty path.
bool SplitPath(const String& Path, std::vector<String>& Parts)
{
    if (Path.empty()) return false;
    size_t start = 0;
    // The bound is inclusive so that the part after the last slash is seen, even an empty one.
    // "/a//b/../c/" gives {"a", "c"}.
    while (start <= Path.size()) {
        size_t slash = Path.find('/', start);
        if (slash == String::npos) slash = Path.size();
        String part = Path.substr(start, slash - start);
        // Goes by the text alone: "/a/link/.." is /a wherever the link leads.
        if (part == "..") {
            if (!Parts.empty()) Parts.pop_back();
        } else if (!part.empty() && part != ".") {
            Parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    return true;
}

IShellFolderPtr FolderOf(std::vector<String> Parts) { return std::make_shared<FileSystemFolder>(std::move(Parts)); }

}  // namespace shellns

using namespace shellns;

HRESULT HResultFromErrno(int Errno)
{
    switch (Errno) {
    case ENOENT: return HRESULT_FILE_NOT_FOUND;
    case ENOTDIR: return HRESULT_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return E_ACCESSDENIED;
    case EEXIST:
    case ENOTEMPTY: return HRESULT_ALREADY_EXISTS;
    case ENOMEM: return E_OUTOFMEMORY;
    // Other errors keep their number in the low 16 bits under a failure prefix: ENOSPC, 28 on
    // Linux, becomes 0x8007001C.
    default: return static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(Errno) & 0xFFFF));
    }
}

String ShellLastError() { return t_lastError; }

int StrCmpLogical(const String& A, const String& B) { return CompareNames(A, B); }

String ShellErrorMessage(HRESULT hr)
{
    // The stored text is used only when hr is the code recorded last on this thread; any other
    // code is shown as a number, since the text would describe a different failure.
    if (hr == t_lastResult && !t_lastError.empty()) return t_lastError;
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    return String("shell error 0x") + code;
}

HRESULT IShellUnknown::QueryInterface(TShellIID, IUnknownPtr& Out)
{
    Out.reset();
    return E_NOINTERFACE;
}

HRESULT SHGetMalloc(IMalloc** Malloc)
{
    // The allocator handed out is shared by the whole process and stays owned here.
    if (!Malloc) return E_INVALIDARG;
    *Malloc = &Allocator();
    return S_OK;
}

HRESULT SHGetDesktopFolder(IShellFolderPtr* Folder)
{
    if (!Folder) return E_INVALIDARG;
    *Folder = FolderOf({});
    return S_OK;
}

// Null gives an empty string, while a list without components gives "/".
String ShellPathOfList(LPCITEMIDLIST List) { return List ? JoinPath(Components(List)) : String(); }

BOOL SHGetPathFromIDList(LPCITEMIDLIST List, char* Path)
{
    if (!Path) return FALSE;
    // Set before the other checks, so a FALSE answer leaves an empty string in any buffer given.
    Path[0] = 0;
    if (!List) return FALSE;
    const String path = ShellPathOfList(List);
    // The copy takes the terminating zero along, so the longest path that passes has 260 bytes and
    // the caller's buffer needs room for 261.
    if (path.size() >= 261) return FALSE;
    std::memcpy(Path, path.c_str(), path.size() + 1);
    return TRUE;
}

LPITEMIDLIST ShellListOfPath(const String& Path)
{
    // Only absolute paths are taken, and unlike ParseDisplayName the disk is not asked whether the
    // path exists. The leading slash also means SplitPath cannot meet an empty path, so its result
    // needs no check.
    if (!Path.starts_with("/")) return nullptr;
    std::vector<String> parts;
    SplitPath(Path, parts);
    return MakeList(parts);
}

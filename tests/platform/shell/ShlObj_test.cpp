// The shell namespace over a tree the test makes: lists, folders,
// attributes, order, names, renaming, special folders, file information and
// change notification.
#include "platform/shell/ShlObj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/graphics/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"

using testsupport::EnvScope;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Item lists come from the shell's allocator, so they go back through its IMalloc rather than
// delete. unique_ptr skips the deleter for null, so a ListPtr may wrap the null of a failed call.
struct FreeList {
    void operator()(ITEMIDLIST* p) const
    {
        IMalloc* m = nullptr;
        SHGetMalloc(&m);
        m->Free(p);
    }
};
using ListPtr = std::unique_ptr<ITEMIDLIST, FreeList>;

// Takes over the string in s: copies it, then frees the shell's buffer. s.pOleStr dangles
// afterwards, so call this once for each STRRET a shell call has filled.
String Text(STRRET& s)
{
    EXPECT_EQ(s.uType, STRRET_WSTR);
    String t = s.pOleStr;
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    m->Free(s.pOleStr);
    return t;
}

// The raw bytes of a list, its terminator included, so that a test can compare the exact layout.
String Bytes(LPCITEMIDLIST l)
{
    const auto* p = reinterpret_cast<const char*>(l);
    size_t n = 0;
    // Each item starts with a 16-bit size that counts itself, and a size of 0 ends the list. Items
    // of 5, 3 and 8 bytes take n to 16, and the terminator makes 18. memcpy is needed because an
    // odd-sized item leaves the next size unaligned.
    for (uint16_t cb; (std::memcpy(&cb, p + n, 2), cb) != 0;) n += cb;
    return String(p, n + 2);
}

// Gives each test a fresh tree: two plain folders, one hidden by its leading dot, a text file and
// a symlink to a folder. desktop is declared after dir, so it is released before the tree goes
// away.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half a tree.
        ASSERT_EQ(mkdir(dir.File("一号工程").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.File("工程 A").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.File(".备份").c_str(), 0755), 0);
        WriteFileBytes(dir.File("说明.txt"), "x");
        ASSERT_EQ(symlink(dir.File("一号工程").c_str(), dir.File("链接").c_str()), 0);
        ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    }
    // Binds an absolute path from the desktop. The list is freed on return while the folder lives
    // on, so the folder cannot lean on the caller's list. A failed bind leaves out null, and the
    // cast then returns null too.
    IShellFolderPtr Folder(const String& path)
    {
        ListPtr list(ShellListOfPath(path));
        IUnknownPtr out;
        EXPECT_EQ(desktop->BindToObject(list.get(), nullptr, TShellIID::IShellFolder, &out), S_OK);
        return std::dynamic_pointer_cast<IShellFolder>(out);
    }
    // Collects the in-folder names of what the flags let through, for comparison as a whole.
    std::vector<String> Names(IShellFolder* f, SHCONTF flags)
    {
        std::shared_ptr<IEnumIDList> e;
        EXPECT_EQ(f->EnumObjects(nullptr, flags, &e), S_OK);
        std::vector<String> names;
        LPITEMIDLIST item = nullptr;
        ULONG got = 0;
        while (e->Next(1, &item, &got) == S_OK && got == 1) {
            // Every item handed out belongs to the caller, so it is owned at once and freed at the
            // end of its round.
            ListPtr owned(item);
            STRRET s;
            f->GetDisplayNameOf(item, SHGDN_INFOLDER, &s);
            names.push_back(Text(s));
        }
        // Sorted by bytes, so the expected lists do not depend on the order of enumeration: "."
        // (0x2E) comes before the Chinese names, whose UTF-8 starts at 0xE4 and above.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
    IShellFolderPtr desktop;
};

TEST_F(ShellTest, APathHasOneListOfUtf8Components)
{
    ListPtr a(ShellListOfPath("/tmp//x/./一号"));
    // The doubled slash and the "." leave no item behind. The length 18 is passed because the
    // literal holds zero bytes that would otherwise cut it short.
    EXPECT_EQ(Bytes(a.get()), String("\x05\x00tmp\x03\x00x\x08\x00一号\x00\x00", 18));
    EXPECT_EQ(ShellPathOfList(a.get()), "/tmp/x/一号");
    ListPtr root(ShellListOfPath("/"));
    EXPECT_EQ(Bytes(root.get()), String("\x00\x00", 2));   // the desktop
    EXPECT_EQ(ShellPathOfList(root.get()), "/");
    // A relative path gives null, not an empty list, since an empty list would mean the desktop.
    EXPECT_EQ(ShellListOfPath("relative/path"), nullptr);
    char buf[261];
    EXPECT_TRUE(SHGetPathFromIDList(a.get(), buf));
    EXPECT_STREQ(buf, "/tmp/x/一号");
    ListPtr longer(ShellListOfPath("/" + String(300, 'a')));
    // A path of 301 bytes cannot fit the 261-byte buffer. buf still holds the earlier path here,
    // so the next check shows that a failure empties it instead of leaving old text.
    EXPECT_FALSE(SHGetPathFromIDList(longer.get(), buf));
    EXPECT_STREQ(buf, "");
}

TEST_F(ShellTest, EnumeratesAsTheFlagsAsk)
{
    IShellFolderPtr f = Folder(dir.Path());
    using V = std::vector<String>;
    // The symlink counts as a folder because its target is one; the dot folder stays out until
    // SHCONTF_INCLUDEHIDDEN asks for it.
    EXPECT_EQ(Names(f.get(), SHCONTF_FOLDERS), (V{"一号工程", "工程 A", "链接"}));
    EXPECT_EQ(Names(f.get(), SHCONTF_NONFOLDERS), (V{"说明.txt"}));
    EXPECT_EQ(Names(f.get(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN), (V{".备份", "一号工程", "工程 A", "链接"}));
}

TEST_F(ShellTest, AttributesOfItems)
{
    IShellFolderPtr f = Folder(dir.Path());
    // Bits in set must come back and bits in clear must not; a bit in neither is left unchecked,
    // as SFGAO_CANRENAME is for the link.
    struct Case {
        const char* name;
        SFGAOF set, clear;
    } cases[] = {
        {"一号工程", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANRENAME | SFGAO_DROPTARGET, SFGAO_LINK | SFGAO_HIDDEN},
        {"链接", SFGAO_FOLDER | SFGAO_LINK | SFGAO_FILESYSTEM, SFGAO_HIDDEN},
        {".备份", SFGAO_FOLDER | SFGAO_HIDDEN, SFGAO_LINK},
        {"说明.txt", SFGAO_FILESYSTEM | SFGAO_CANRENAME, SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN},
    };
    for (const Case& c : cases) {
        // The slash only satisfies ShellListOfPath, which wants an absolute path. The result is a
        // list of one item, and f reads it as relative to itself, not to the root.
        ListPtr item(ShellListOfPath(String("/") + c.name));
        LPCITEMIDLIST one = item.get();
        // The mask goes in as the question and comes back as the answer, so it is set afresh for
        // each item.
        SFGAOF attrs = ~SFGAOF{0};
        ASSERT_EQ(f->GetAttributesOf(1, &one, &attrs), S_OK) << c.name;
        EXPECT_EQ(attrs & c.set, c.set) << c.name;
        EXPECT_EQ(attrs & c.clear, 0u) << c.name;
        SFGAOF none = 0;   // an empty mask still answers the file system
        ASSERT_EQ(f->GetAttributesOf(1, &one, &none), S_OK);
        EXPECT_EQ(none, SFGAO_FILESYSTEM) << c.name;
    }
    ListPtr gone(ShellListOfPath("/不存在"));
    LPCITEMIDLIST one = gone.get();
    SFGAOF attrs = SFGAO_FOLDER;
    // A missing item fails the call even for one harmless bit. The message then gives the full
    // path, joined from the folder's path and the item's name, although the list held the name
    // alone.
    EXPECT_EQ(f->GetAttributesOf(1, &one, &attrs), HRESULT_FILE_NOT_FOUND);
    EXPECT_EQ(ShellLastError(), "“" + dir.File("不存在") + "”: No such file or directory");
}

TEST_F(ShellTest, CompareIDsIsNaturalAndCaseBlind)
{
    IShellFolderPtr f = Folder(dir.Path());
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"剖面2", "剖面10", -1},     // digit runs by value
        {"a10", "a9", 1},
        {"Alpha", "alpha", -1},     // without case, then the bytes: never 0 for two names
        {"alpha", "BETA", -1},
        {"工程", "工程", 0},
        {"x01", "x1", -1},          // the same value, then the bytes: "0" before "1"
        {"一", "二", -1},           // U+4E00 before U+4E8C
        {"abc", "ab", 1},
    };
    for (const Case& c : cases) {
        ListPtr a(ShellListOfPath(String("/") + c.a)), b(ShellListOfPath(String("/") + c.b));
        // The order sits in the low 16 bits of the result as a signed number. Without the cast to
        // int16_t, -1 would read as 65535 and count as greater.
        const auto low = static_cast<int16_t>(f->CompareIDs(0, a.get(), b.get()) & 0xFFFF);
        // Only the sign matters, so any positive value becomes 1 and any negative one -1.
        EXPECT_EQ((low > 0) - (low < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST_F(ShellTest, BindingAndParsing)
{
    IUnknownPtr out;
    ListPtr empty(ShellListOfPath("/"));
    // The empty list is the desktop itself, and binding wants at least one item below it.
    EXPECT_EQ(desktop->BindToObject(empty.get(), nullptr, TShellIID::IShellFolder, &out), E_INVALIDARG);
    ListPtr file(ShellListOfPath(dir.File("说明.txt")));
    // The file exists, so the answer is the error for "not a directory" and not the one for a
    // missing file.
    EXPECT_EQ(desktop->BindToObject(file.get(), nullptr, TShellIID::IShellFolder, &out), HRESULT_DIRECTORY);
    // Through the link, a folder.
    ListPtr link(ShellListOfPath(dir.File("链接")));
    EXPECT_EQ(desktop->BindToObject(link.get(), nullptr, TShellIID::IShellFolder, &out), S_OK);

    LPITEMIDLIST parsed = nullptr;
    // Asks for SFGAO_FOLDER alone; SFGAO_FILESYSTEM is added to the answer, as it is for an empty
    // mask in GetAttributesOf.
    ULONG attrs = SFGAO_FOLDER;
    ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, dir.File("工程 A"), nullptr, &parsed, &attrs), S_OK);
    ListPtr owned(parsed);
    EXPECT_EQ(ShellPathOfList(parsed), dir.File("工程 A"));
    EXPECT_EQ(attrs, SFGAO_FOLDER | SFGAO_FILESYSTEM);
    // parsed still points at the list that owned frees. The failing call has to reset it to null,
    // or a caller could free the same list twice.
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, dir.File("无"), nullptr, &parsed, nullptr),
              HRESULT_FILE_NOT_FOUND);
    EXPECT_EQ(parsed, nullptr);
    EXPECT_EQ(ShellErrorMessage(HRESULT_FILE_NOT_FOUND), "“" + dir.File("无") + "”: No such file or directory");

    STRRET s;
    ListPtr child(ShellListOfPath("/工程 A"));
    IShellFolderPtr f = Folder(dir.Path());
    // SHGDN_FORPARSING alone gives the full path, which can be parsed again from the desktop; with
    // SHGDN_INFOLDER added it gives just the item's own name.
    ASSERT_EQ(f->GetDisplayNameOf(child.get(), SHGDN_FORPARSING, &s), S_OK);
    EXPECT_EQ(Text(s), dir.File("工程 A"));
    ASSERT_EQ(f->GetDisplayNameOf(child.get(), SHGDN_INFOLDER | SHGDN_FORPARSING, &s), S_OK);
    EXPECT_EQ(Text(s), "工程 A");
}

TEST_F(ShellTest, SetNameOfNeverReplaces)
{
    IShellFolderPtr f = Folder(dir.Path());
    ListPtr item(ShellListOfPath("/工程 A"));
    LPITEMIDLIST renamed = nullptr;
    // The name is taken by a sibling folder, so the rename is refused, no list is returned and the
    // source keeps its name.
    EXPECT_EQ(f->SetNameOf(nullptr, item.get(), "一号工程", SHGDN_INFOLDER, &renamed), HRESULT_ALREADY_EXISTS);
    EXPECT_EQ(renamed, nullptr);
    struct stat st;
    EXPECT_EQ(stat(dir.File("工程 A").c_str(), &st), 0);   // both still there
    // A new name must be a single component: one with a slash would move the item out of its
    // folder.
    EXPECT_EQ(f->SetNameOf(nullptr, item.get(), "../逃出", SHGDN_INFOLDER, &renamed), E_INVALIDARG);
    ASSERT_EQ(f->SetNameOf(nullptr, item.get(), "工程 B", SHGDN_INFOLDER, &renamed), S_OK);
    ListPtr owned(renamed);
    // The returned list is relative to the folder, one item long, so its path reads "/工程 B" and
    // not the full path under dir.
    EXPECT_EQ(ShellPathOfList(renamed), "/工程 B");
    EXPECT_EQ(stat(dir.File("工程 B").c_str(), &st), 0);
}

TEST_F(ShellTest, UiObjectsOfItems)
{
    IShellFolderPtr f = Folder(dir.Path());
    ListPtr folder(ShellListOfPath("/一号工程")), file(ShellListOfPath("/说明.txt"));
    LPCITEMIDLIST one = file.get();
    IUnknownPtr out;
    ASSERT_EQ(f->GetUIObjectOf(nullptr, 1, &one, TShellIID::IQueryInfo, nullptr, &out), S_OK);
    char* tip = nullptr;
    // The tip is allocated by the shell and owned by the caller, hence the Free through IMalloc
    // below.
    ASSERT_EQ(std::dynamic_pointer_cast<IQueryInfo>(out)->GetInfoTip(~DWORD{0}, &tip), S_OK);
    EXPECT_STREQ(tip, dir.File("说明.txt").c_str());
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    m->Free(tip);
    // A plain file offers no drop target at all, unlike a folder.
    EXPECT_EQ(f->GetUIObjectOf(nullptr, 1, &one, TShellIID::IDropTarget, nullptr, &out), E_NOINTERFACE);
    // A folder's drop target refuses every drop.
    one = folder.get();
    ASSERT_EQ(f->GetUIObjectOf(nullptr, 1, &one, TShellIID::IDropTarget, nullptr, &out), S_OK);
    auto target = std::dynamic_pointer_cast<IDropTarget>(out);
    // Starts as a move so that the reset shows. Drop itself succeeds, and the refusal is carried
    // by the effect: a source that read DROPEFFECT_MOVE back could delete its original.
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(nullptr, 0, POINT{}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
}

TEST_F(ShellTest, SpecialFolders)
{
    TempDir home;
    ASSERT_EQ(mkdir(home.File("桌面").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(home.File(".config").c_str(), 0755), 0);
    WriteFileBytes(home.File(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    EnvScope h("HOME", home.Path());
    // With this variable unset the lookup falls back to $HOME/.config, the folder made above;
    // otherwise the settings of whoever runs the test would decide the result.
    EnvScope c("XDG_CONFIG_HOME", std::nullopt);
    // CSIDL_DESKTOP is the root of the namespace, while CSIDL_DESKTOPDIRECTORY is the real folder
    // that user-dirs.dirs names, with $HOME expanded.
    struct Case {
        int csidl;
        HRESULT hr;
        String path;
    } cases[] = {
        {CSIDL_DESKTOP, S_OK, "/"},
        {CSIDL_DRIVES, S_OK, "/"},
        {CSIDL_PROFILE, S_OK, home.Path()},
        {CSIDL_DESKTOPDIRECTORY, S_OK, home.File("桌面")},
        {CSIDL_PERSONAL, HRESULT_FILE_NOT_FOUND, ""},   // ~/Documents is not there
        {CSIDL_PRINTERS, E_INVALIDARG, ""},
    };
    for (const Case& k : cases) {
        LPITEMIDLIST list = nullptr;
        EXPECT_EQ(SHGetFolderLocation(nullptr, k.csidl, nullptr, 0, &list), k.hr) << k.csidl;
        ListPtr owned(list);
        // On failure list is null, and the path of a null list is the empty string the failing
        // cases expect.
        EXPECT_EQ(ShellPathOfList(list), k.path) << k.csidl;
    }
    LPITEMIDLIST list = nullptr;
    SHGetFolderLocation(nullptr, CSIDL_PRINTERS, nullptr, 0, &list);
    // There is no path to name here, so the message falls back to the number that was asked for.
    EXPECT_EQ(ShellLastError(), "“CSIDL 4”: this system has no such folder");
}

// A folder names its report columns as a Chinese desktop does and answers
// each item's texts under them; a folder's size stays empty.
TEST_F(ShellTest, FoldersOfferTheDesktopsColumns)
{
    // One byte over 2 KB, to show that sizes round up: 2049 bytes read as 3 KB.
    WriteFileBytes(dir.File("一号工程/数据.dat"), String(2049, 'x'));
    WriteFileBytes(dir.File("一号工程/空"), "");
    struct utimbuf when{};
    struct tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 4 is May.
    noon.tm_year = 2024 - 1900, noon.tm_mon = 4, noon.tm_mday = 3, noon.tm_hour = 14, noon.tm_min = 7;
    // Lets mktime work out daylight saving itself, so the column shows 14:07 in whatever time zone
    // the test runs.
    noon.tm_isdst = -1;
    when.actime = when.modtime = mktime(&noon);
    ASSERT_EQ(utime(dir.File("一号工程/数据.dat").c_str(), &when), 0);

    IShellFolderPtr folder = Folder(dir.File("一号工程"));
    IUnknownPtr asked;
    ASSERT_EQ(folder->QueryInterface(TShellIID::IShellFolder2, asked), S_OK);
    auto columns = std::dynamic_pointer_cast<IShellFolder2>(asked);
    ASSERT_TRUE(columns);
    std::vector<String> captions;
    SHELLDETAILS d;
    // A null item asks for the column's heading. The loop has no count of its own: it ends at the
    // first index the folder refuses.
    for (UINT i = 0; columns->GetDetailsOf(nullptr, i, &d) == S_OK; ++i) {
        captions.push_back(Text(d.str));
        DWORD state = 0;
        EXPECT_EQ(columns->GetDefaultColumnState(i, &state), S_OK);
        EXPECT_TRUE(state & SHCOLSTATE_ONBYDEFAULT);
        EXPECT_EQ(d.fmt, i == 1 ? 1 : 0) << i;   // the size right-aligned
    }
    EXPECT_EQ(captions, (std::vector<String>{"名称", "大小", "类型", "修改日期"}));

    // texts may be shorter than the row of columns, and only those given are checked. The empty
    // file leaves out its date, which is the moment the test ran.
    struct Row {
        const char* name;
        std::vector<String> texts;
    } const rows[] = {
        {"数据.dat", {"数据.dat", "3 KB", "DAT 文件", "2024-05-03 14:07"}},
        {"空", {"空", "0 KB", "文件"}},
    };
    for (const Row& r : rows) {
        ListPtr item(ShellListOfPath(String("/") + r.name));
        for (size_t c = 0; c < r.texts.size(); ++c) {
            ASSERT_EQ(columns->GetDetailsOf(item.get(), static_cast<UINT>(c), &d), S_OK);
            EXPECT_EQ(Text(d.str), r.texts[c]) << r.name << " column " << c;
        }
    }
    // A folder item: no size, its type.
    IShellFolderPtr top = Folder(dir.Path());
    auto topColumns = std::dynamic_pointer_cast<IShellFolder2>(top);
    ASSERT_TRUE(topColumns);
    ListPtr sub(ShellListOfPath("/一号工程"));
    ASSERT_EQ(topColumns->GetDetailsOf(sub.get(), 1, &d), S_OK);
    EXPECT_EQ(Text(d.str), "");
    ASSERT_EQ(topColumns->GetDetailsOf(sub.get(), 2, &d), S_OK);
    EXPECT_EQ(Text(d.str), "文件夹");
    // Gone since it was listed: a failure naming it, no text.
    ListPtr gone(ShellListOfPath("/不存在"));
    // The date column has to look at the file itself, so an item that no longer exists cannot be
    // answered from its list alone.
    EXPECT_TRUE(FAILED(topColumns->GetDetailsOf(gone.get(), 3, &d)));
    EXPECT_NE(ShellLastError().find("不存在"), String::npos) << ShellLastError();
    // Columns run from 0 to 3, so 4 is the first index out of range.
    EXPECT_EQ(columns->GetDetailsOf(nullptr, 4, &d), E_INVALIDARG);
}

TEST_F(ShellTest, FileInfoGivesIconsAndTypes)
{
    // With SHGFI_USEFILEATTRIBUTES the path need not exist: attrs decides between file and folder,
    // and the extension gives the type, so x.dat becomes "DAT 文件".
    struct Case {
        String path;
        DWORD attrs;
        UINT flags;
        int icon;
        String type;
    } cases[] = {
        {dir.File("一号工程"), 0, 0, siFolder, "文件夹"},
        {dir.File("一号工程"), 0, SHGFI_OPENICON, siFolderOpen, "文件夹"},
        {dir.File("说明.txt"), 0, 0, siText, "纯文本文档"},   // the shared MIME database
        {"/不存在/x.dat", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES, siFile, "DAT 文件"},
        {"/不存在", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES, siFolder, "文件夹"},
    };
    for (const Case& c : cases) {
        SHFILEINFO info;
        uintptr_t list = SHGetFileInfo(c.path.c_str(), c.attrs, &info, sizeof info,
                                       c.flags | SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON);
        // The return value is the image list that iIcon indexes, here the small one because of
        // SHGFI_SMALLICON.
        EXPECT_EQ(list, reinterpret_cast<uintptr_t>(ShellImageList(true))) << c.path;
        EXPECT_EQ(info.iIcon, c.icon) << c.path;
        EXPECT_STREQ(info.szTypeName, c.type.c_str()) << c.path;
    }
    SHFILEINFO info;
    // Without SHGFI_USEFILEATTRIBUTES a missing path is a failure, reported as 0 in place of the
    // image list.
    EXPECT_EQ(SHGetFileInfo("/不存在", 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(ShellImageList(false), &cx, &cy);
    EXPECT_EQ(cx, 32);
}

TEST_F(ShellTest, TheModuleOffersItsEntryPointsByOrdinal)
{
    ShellStartup();
    HMODULE m = LoadLibrary("SHELL32.DLL");
    ASSERT_NE(m, nullptr);
    // The entry points are looked up by number, not by name: 2 registers and 4 deregisters. Number
    // 3 has nothing behind it and must answer null.
    EXPECT_EQ(GetProc<TSHChangeNotifyRegister>(m, MAKEINTRESOURCE(2)), &SHChangeNotifyRegister);
    EXPECT_EQ(GetProc<TSHChangeNotifyDeregister>(m, MAKEINTRESOURCE(4)), &SHChangeNotifyDeregister);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(3)), nullptr);
    FreeLibrary(m);
    ShellShutdown();
    // The module can be loaded only between ShellStartup and ShellShutdown.
    EXPECT_EQ(LoadLibrary("shell32.dll"), nullptr);
}

// Notifications arrive as posted messages: at most one per period while
// changes come, and the last within a period after them.
TEST_F(ShellTest, ChangesAreBatchedOnTheVirtualClock)
{
    // Windows, clock and shell are state of the whole process, so the test clears them first and
    // takes them down again at the end.
    ResetWindowSystem();
    InstallVirtualClock(45000.5);
    ShellStartup();
    WNDCLASS wc;
    wc.lpszClassName = "ShellTestClient";
    RegisterClass(wc);
    HWND client = CreateWindowEx(0, "ShellTestClient", "", WS_POPUP, 0, 0, 0, 0, nullptr);
    int told = 0;
    SetWindowProc(client, [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_USER + 7) ++told;
        return DefWindowProc(h, msg, w, l);
    });
    ListPtr list(ShellListOfPath(dir.Path()));
    // The entry points into list without owning it, so list is kept alive for the whole test.
    // FALSE asks for this folder alone, not the tree below it.
    SHChangeNotifyEntry entry{list.get(), FALSE};
    const ULONG id = SHChangeNotifyRegister(client, 3, 0x2B81F, WM_USER + 7, 1, &entry);
    ASSERT_NE(id, 0u);

    // Lets a change made on disk reach the window: the wait is real time, while the batching
    // period runs on the virtual clock that only RunFor moves.
    auto settle = [] {
        // inotify hands the events over at once, but give the kernel a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ProcessPendingMessages();
    };
    // Counted after registering, so the descriptor that watches the folder is included and its
    // absence during a batch shows as one less.
    const size_t watched = WatchedDescriptors().size();
    ASSERT_EQ(mkdir(dir.File("新建").c_str(), 0755), 0);
    settle();
    EXPECT_EQ(told, 1);   // the first change is told at once
    // Until the batch ends the descriptor does not wake the thread: the
    // timer reads what comes meanwhile.
    EXPECT_EQ(WatchedDescriptors().size(), watched - 1);
    // Five rounds of 30 ms on the virtual clock make the 150 ms of changes.
    for (int i = 0; i < 5; ++i) {
        WriteFileBytes(dir.File("f" + std::to_string(i)), "1");
        settle();
        RunFor(30);
    }
    // 150 ms of changes: once at the start, once per elapsed period.
    EXPECT_LE(told, 3);
    const int during = told;
    RunFor(kShellNotifyPeriod);
    EXPECT_EQ(told, during + 1);   // the trailing batch
    RunFor(5 * kShellNotifyPeriod);
    EXPECT_EQ(told, during + 1);   // and then quiet: the timer stopped
    EXPECT_EQ(WatchedDescriptors().size(), watched);   // and the descriptor wakes the thread again

    EXPECT_TRUE(SHChangeNotifyDeregister(id));
    // An id is good for one deregistration; the second finds nothing and answers FALSE.
    EXPECT_FALSE(SHChangeNotifyDeregister(id));
    // A change in the folder after deregistering must not be told, neither at once nor when a
    // period has passed.
    rmdir(dir.File("新建").c_str());
    settle();
    RunFor(kShellNotifyPeriod);
    EXPECT_EQ(told, during + 1);
    DestroyWindow(client);
    ShellShutdown();
    ResetWindowSystem();
}

}  // namespace

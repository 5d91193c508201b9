// The system image list with pictures of our own, file information (icon
// indexes and type names), the special folders and running an item.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/classes/Registry.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellInternal.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"

namespace shellns {

namespace {

// The pictures, drawn once per size: a white page, a yellow folder (open: a
// lighter front), a page with lines for text, a hand for a shared item and
// an arrow for a link (overlays 1 and 2).
void DrawPicture(HDC dc, int index, int s)
{
    // Each call makes its own brush and pen and frees them before it returns, so drawing many
    // boxes leaves no GDI objects behind.
    auto box = [&](int l, int t, int r, int b, COLORREF fill, COLORREF edge) {
        HBRUSH brush = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, 1, edge);
        HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
        Rectangle(dc, l, t, r, b);
        // The old brush and pen go back first: a GDI object must not be deleted while a device
        // context still has it selected.
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(brush);
        DeleteObject(pen);
    };
    // Whole-number division: 16 gives 1 and 32 gives 2, while a size below 16 gives 0 and
    // collapses the boxes.
    const int u = s / 16;   // one unit of the 16-pixel design
    switch (index) {
    case siFile:
    case siText:
        box(3 * u, 1 * u, 13 * u, 15 * u, RGB(255, 255, 255), RGB(96, 96, 96));
        // The rows start at units 4, 6, 8 and 10. At size 32 the first bar spans pixels 8 to 10.
        if (index == siText)
            for (int y = 4; y <= 11; y += 2) box(5 * u, y * u, 11 * u, y * u + std::max(1, u), RGB(0, 0, 160), RGB(0, 0, 160));
        break;
    case siFolder:
    case siFolderOpen:
        box(1 * u, 2 * u, 7 * u, 5 * u, RGB(224, 176, 32), RGB(128, 96, 0));
        box(1 * u, 4 * u, 15 * u, 14 * u, index == siFolder ? RGB(240, 200, 64) : RGB(255, 232, 144),
            RGB(128, 96, 0));
        break;
    case siShareOverlay:
        // An overlay fills just the lower left corner. The rest keeps the mask colour, so the
        // item's own picture shows through.
        box(0, 10 * u, 6 * u, 16 * u, RGB(0, 128, 255), RGB(0, 64, 128));
        break;
    case siLinkOverlay:
        box(0, 10 * u, 6 * u, 16 * u, RGB(255, 255, 255), RGB(0, 0, 0));
        box(1 * u, 11 * u, 5 * u, 15 * u, RGB(0, 160, 0), RGB(0, 160, 0));
        break;
    }
}

// Must match the number of TShellIcon values, since MakeImageList draws indexes 0 up to this
// count.
constexpr int kPictureCount = 6;

HIMAGELIST MakeImageList(int size)
{
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kPictureCount, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (int i = 0; i < kPictureCount; ++i) {
        // Made compatible with the screen, not with dc: a new memory context holds a monochrome
        // bitmap, and a bitmap matched to it would lose the colours.
        HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, size, size};
        // Magenta marks the transparent pixels for ImageList_AddMasked below, so no picture may
        // use this exact colour.
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &all, magenta);
        DeleteObject(magenta);
        DrawPicture(dc, i, size);
        // The bitmap must leave the context before the image list reads it and before it is
        // deleted.
        SelectObject(dc, old);
        // Images are appended, so the loop order is what makes an image's position equal its
        // TShellIcon value.
        ImageList_AddMasked(list, bmp, RGB(255, 0, 255));
        DeleteObject(bmp);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ImageList_SetOverlayImage(list, siShareOverlay, 1);
    ImageList_SetOverlayImage(list, siLinkOverlay, 2);
    return list;
}

// The lock guards both handles; a null handle means that size is not built yet or was freed.
struct Lists {
    std::mutex lock;
    HIMAGELIST small = nullptr, large = nullptr;
};
Lists& TheLists()
{
    static Lists lists;
    return lists;
}

// Reads line by line, not as an XML parser, so a comment counts only when its opening and closing
// tags share a line. A zh_CN text wins at once; otherwise the first comment without a language is
// kept until the end. A missing file gives "".
String MimeComment(const String& Type)
{
    std::ifstream xml("/usr/share/mime/" + Type + ".xml");
    String line, english;
    while (std::getline(xml, line)) {
        size_t at = line.find("<comment");
        if (at == String::npos) continue;
        size_t open = line.find('>', at), close = line.find("</comment>", at);
        if (open == String::npos || close == String::npos || close < open) continue;
        String text = line.substr(open + 1, close - open - 1);
        if (line.find("xml:lang=\"zh_CN\"") != String::npos) return text;
        if (line.find("xml:lang") == String::npos && english.empty()) english = text;
    }
    return english;
}

// The type a name's extension has in the shared MIME database ("" when none).
String MimeTypeOf(const String& Name)
{
    const String lower = LowerCase(Name);
    std::ifstream globs("/usr/share/mime/globs2");
    String line;
    while (std::getline(globs, line)) {
        // weight:type:pattern
        size_t a = line.find(':'), b = a == String::npos ? a : line.find(':', a + 1);
        // An empty line has no colon and is dropped by the first test.
        if (b == String::npos || line[0] == '#') continue;
        // In "50:text/plain:*.txt" the colons are at 2 and 13, so the type is the 10 characters
        // from 3 and the pattern starts at 14. A further field after the pattern is cut off next.
        String pattern = line.substr(b + 1);
        if (size_t c = pattern.find(':'); c != String::npos) pattern.resize(c);
        // Only plain suffix patterns count; the search for wildcards starts at 1 to skip the
        // leading star. The first match in file order wins, with no preference for a longer
        // suffix.
        if (pattern.starts_with("*.") && pattern.find_first_of("*?[", 1) == String::npos &&
            lower.ends_with(pattern.substr(1)))
            return line.substr(a + 1, b - a - 1);
    }
    return String();
}

// Tries the registry, then the MIME database, then builds a name from the extension, so the answer
// is never empty.
String TypeName(const String& Name, bool Folder)
{
    if (Folder) return "文件夹";
    const size_t dot = Name.rfind('.');
    // No dot, a leading dot as in ".profile" when it is the last one, or a final dot as in "name."
    // means there is no extension to look up.
    if (dot == String::npos || dot == 0 || dot + 1 == Name.size()) return "文件";
    const String ext = Name.substr(dot);
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // Two steps: the default value of the extension's key names a class, and the default value
        // of that class's key is the type text. If either is empty, the search goes on below.
        if (reg.OpenKeyReadOnly("\\" + ext)) {
            const String cls = reg.ReadString("");
            reg.CloseKey();
            if (!cls.empty() && reg.OpenKeyReadOnly("\\" + cls)) {
                const String text = reg.ReadString("");
                if (!text.empty()) return text;
            }
        }
    } catch (const Exception&) {
        // An unreadable registry leaves the shared database to answer.
    }
    // Takes the whole name, not just ext, so a pattern with two dots such as "*.tar.gz" can match.
    if (const String mime = MimeTypeOf(Name); !mime.empty())
        if (String comment = MimeComment(mime); !comment.empty()) return comment;
    // Last resort: "a.xyz" becomes "XYZ 文件".
    return UpperCase(ext.substr(1)) + " 文件";
}

int IconOf(const String& Name, bool Folder, bool Open)
{
    if (Folder) return Open ? siFolderOpen : siFolder;
    return LowerCase(Name).ends_with(".txt") ? siText : siFile;
}

// Looks the key up in user-dirs.dirs and takes the first matching line. With HOME=/home/u, the
// value "$HOME/Music" becomes "/home/u/Music". Without the file or the key, the fallback is placed
// under home. Whether the folder exists is not checked.
String XdgUserDir(const char* Key, const char* Fallback)
{
    const char* home = std::getenv("HOME");
    const String homeDir = home && *home ? home : "/";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const String file = (config && *config ? String(config) : homeDir + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    String line;
    // The "=" keeps a key from matching a longer one that begins with the same letters.
    const String prefix = String(Key) + "=";
    while (std::getline(in, line)) {
        if (!line.starts_with(prefix)) continue;
        String value = line.substr(prefix.size());
        // The length test stops a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) value = homeDir + value.substr(5);
        return value;
    }
    return homeDir + "/" + Fallback;
}

}  // namespace

// Known, not the returned text, tells whether the id is supported. The path is not checked on
// disk; callers that need an existing folder must test it themselves.
String SpecialFolderPath(int Csidl, bool& Known)
{
    Known = true;
    switch (Csidl) {
    case CSIDL_DESKTOP: return "/";
    case CSIDL_DRIVES: return "/";
    case CSIDL_PROFILE: {
        const char* home = std::getenv("HOME");
        return home && *home ? String(home) : String("/");
    }
    // The user's desktop folder on disk, unlike CSIDL_DESKTOP, which is the root of the namespace.
    case CSIDL_DESKTOPDIRECTORY: return XdgUserDir("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PERSONAL: return XdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_MYMUSIC: return XdgUserDir("XDG_MUSIC_DIR", "Music");
    case CSIDL_MYPICTURES: return XdgUserDir("XDG_PICTURES_DIR", "Pictures");
    case CSIDL_MYVIDEO: return XdgUserDir("XDG_VIDEOS_DIR", "Videos");
    case CSIDL_TEMPLATES: return XdgUserDir("XDG_TEMPLATES_DIR", "Templates");
    case CSIDL_COMMON_DOCUMENTS: return XdgUserDir("XDG_PUBLICSHARE_DIR", "Public");
    case CSIDL_LOCAL_APPDATA: {
        // A relative XDG_DATA_HOME is invalid by the rule that defines it and is passed over.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') return xdg;
        const char* home = std::getenv("HOME");
        return String(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    default: Known = false; return String();
    }
}

// Handles given out by ShellImageList are invalid after this. Clearing the slots lets a later call
// build new lists instead of returning destroyed ones.
void FreeImageLists()
{
    Lists& l = TheLists();
    std::lock_guard<std::mutex> hold(l.lock);
    if (l.small) ImageList_Destroy(l.small);
    if (l.large) ImageList_Destroy(l.large);
    l.small = l.large = nullptr;
}

}  // namespace shellns

using namespace shellns;

// The list stays owned by the shared slots, so a caller must not destroy it. The lock covers both
// the test and the building, so two threads cannot each make one.
HIMAGELIST ShellImageList(bool Small)
{
    Lists& l = TheLists();
    std::lock_guard<std::mutex> hold(l.lock);
    // A reference, so that the new handle is stored in the shared slot and not in a local copy.
    HIMAGELIST& list = Small ? l.small : l.large;
    if (!list) list = MakeImageList(Small ? 16 : 32);
    return list;
}

HRESULT SHGetFolderLocation(HWND, int Csidl, void*, DWORD, LPITEMIDLIST* List)
{
    if (!List) return E_INVALIDARG;
    *List = nullptr;
    bool known = false;
    const String path = SpecialFolderPath(Csidl, known);
    if (!known) return Fail(E_INVALIDARG, "CSIDL " + std::to_string(Csidl), "this system has no such folder");
    struct stat st;
    // Unlike ShellSpecialFolderPath, this call needs the folder to exist. stat follows links, so a
    // link to a folder is accepted.
    if (stat(path.c_str(), &st) != 0) return FailErrno(path, errno);
    if (!S_ISDIR(st.st_mode)) return Fail(HRESULT_DIRECTORY, path, "not a folder");
    *List = ShellListOfPath(path);
    // Clears the thread's failure reason, so that ShellLastError does not report an earlier call.
    Succeeded();
    return S_OK;
}

String ShellSpecialFolderPath(int Csidl)
{
    bool known = false;
    String path = SpecialFolderPath(Csidl, known);
    return known ? path : String();
}

HRESULT SHGetSpecialFolderLocation(HWND Owner, int Csidl, LPITEMIDLIST* List)
{
    return SHGetFolderLocation(Owner, Csidl, nullptr, 0, List);
}

// Fills only the fields that Flags asks for and leaves the others as they were. Returns 0 on
// failure.
uintptr_t SHGetFileInfo(const char* PathOrList, DWORD FileAttributes, SHFILEINFO* Info, UINT, UINT Flags)
{
    if (!PathOrList || !Info) return 0;
    // With SHGFI_PIDL the pointer is really an item list, despite its character type.
    const String path = (Flags & SHGFI_PIDL) ? ShellPathOfList(reinterpret_cast<LPCITEMIDLIST>(PathOrList))
                                             : String(PathOrList);
    bool folder = false;
    // Here the caller's attributes decide whether it is a folder, and the disk is not asked.
    if (Flags & SHGFI_USEFILEATTRIBUTES) {
        folder = (FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } else {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            FailErrno(path, errno);
            return 0;
        }
        folder = S_ISDIR(st.st_mode);
    }
    const size_t slash = path.rfind('/');
    // The root is kept whole, because the text after its only slash would be empty.
    const String name = path == "/" ? path : slash == String::npos ? path : path.substr(slash + 1);
    if (Flags & SHGFI_TYPENAME) {
        const String type = TypeName(name, folder);
        // Cut on a code point that fits the field.
        size_t n = std::min(type.size(), sizeof Info->szTypeName - 1);
        while (n > 0 && n < type.size() && (static_cast<unsigned char>(type[n]) & 0xC0) == 0x80) --n;
        // At most 79 bytes fit beside the ending zero. For 27 three-byte characters (81 bytes), n
        // starts at 79, inside the last one, and steps back to 78.
        std::memcpy(Info->szTypeName, type.data(), n);
        Info->szTypeName[n] = 0;
    }
    if (Flags & SHGFI_DISPLAYNAME) {
        size_t n = std::min(name.size(), sizeof Info->szDisplayName - 1);
        std::memcpy(Info->szDisplayName, name.data(), n);
        Info->szDisplayName[n] = 0;
    }
    // Comes last because it returns the list handle instead of 1; the names asked for are already
    // filled in.
    if (Flags & SHGFI_SYSICONINDEX) {
        Info->iIcon = IconOf(name, folder, (Flags & SHGFI_OPENICON) != 0);
        return reinterpret_cast<uintptr_t>(ShellImageList((Flags & SHGFI_SMALLICON) != 0));
    }
    return 1;
}

String StrFormatKBSize(uint64_t KiloBytes)
{
    const String digits = std::to_string(KiloBytes);
    String grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: "4194304" gets one before
        // index 1 and one before index 4. The test on i keeps "123" from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return grouped + " KB";
}

// Rounds up by the remainder, since adding 1023 first could overflow. 1025 bytes give 1 + 1 = 2
// KB.
String ShellFileSizeText(uint64_t Bytes) { return StrFormatKBSize(Bytes / 1024 + (Bytes % 1024 ? 1 : 0)); }

String ShellTimeText(time_t When)
{
    struct tm local;
    // Fails when the year does not fit the structure; the text is then empty.
    if (!localtime_r(&When, &local)) return String();
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* Info)
{
    if (!Info) return FALSE;
    String target;
    // A list wins over lpFile. SEE_MASK_INVOKEIDLIST contains this bit, so it selects the list
    // too.
    if ((Info->fMask & SEE_MASK_IDLIST) && Info->lpIDList)
        target = ShellPathOfList(Info->lpIDList);
    else if (Info->lpFile)
        target = Info->lpFile;
    if (target.empty()) return FALSE;
    // With the desktop's opener this can hold the calling thread for about 1.5 seconds while
    // ShellOpen waits for an early failure.
    return ShellOpen(target) ? TRUE : FALSE;
}

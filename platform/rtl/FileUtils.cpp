// File names and the file system. Both '/' and '\' end a folder name, so that
// paths spelled either way split the same.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WriteAside.h"

namespace fs = std::filesystem;

namespace {

bool IsDelimiter(char C)
{
    return C == '/' || C == '\\';
}

std::size_t LastDelimiter(const String& S)
{
    return S.find_last_of("/\\");
}

// Where the extension starts, or npos when the name has none.
std::size_t ExtensionStart(const String& S)
{
    // Only a dot in the last name counts: in "a.b/c" the dot at 1 lies before the delimiter at 3,
    // so there is no extension. A name that starts with its only dot, such as ".profile", is all
    // extension.
    std::size_t dot = S.rfind('.');
    std::size_t delim = LastDelimiter(S);
    if (dot == String::npos || (delim != String::npos && dot < delim)) return String::npos;
    return dot;
}

// The folder and the lock that guards it. An empty Folder means none is set, and ProgramFolder
// then works it out.
struct ProgramFolderState {
    std::mutex Lock;
    String Folder;
};

ProgramFolderState& ProgramState()
{
    // Built on the first call, so it is ready even for code that runs while other static objects
    // are still being set up.
    static ProgramFolderState state;
    return state;
}

// Follows the link Linux keeps to the running program's file. When it cannot be read, the current
// folder stands in, also with its trailing delimiter.
String ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return IncludeTrailingPathDelimiter(exe.parent_path().string());
}

TDateTime FromTimeT(std::time_t T, long Nanos)
{
    std::tm local{};
    localtime_r(&T, &local);
    // The C library counts years from 1900 and months from 0. Its seconds may reach 60 on a leap
    // second, which is held at 59, and the nanoseconds are cut to whole milliseconds.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(Nanos / 1000000));
}

}  // namespace

// The delimiter stays on the result, so this and ExtractFileName together give back the whole
// name: "a/b.txt" splits into "a/" and "b.txt". Without a delimiter the path part is empty.
String ExtractFilePath(const String& FileName)
{
    std::size_t d = LastDelimiter(FileName);
    return d == String::npos ? String() : FileName.substr(0, d + 1);
}

String ExtractFileDir(const String& FileName)
{
    std::size_t d = LastDelimiter(FileName);
    if (d == String::npos) return String();
    if (d == 0) return FileName.substr(0, 1);   // the root folder keeps its delimiter
    return FileName.substr(0, d);
}

String ExtractFileName(const String& FileName)
{
    std::size_t d = LastDelimiter(FileName);
    return d == String::npos ? FileName : FileName.substr(d + 1);
}

String ExtractFileExt(const String& FileName)
{
    std::size_t dot = ExtensionStart(FileName);
    return dot == String::npos ? String() : FileName.substr(dot);
}

// Extension is appended as given, so it must bring its own dot: "a.txt" with ".bak" gives "a.bak".
// An empty one strips the extension, and a name without one just gains it.
String ChangeFileExt(const String& FileName, const String& Extension)
{
    std::size_t dot = ExtensionStart(FileName);
    return (dot == String::npos ? FileName : FileName.substr(0, dot)) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S)
{
    if (!S.empty() && IsDelimiter(S.back())) return S;
    return S + "/";
}

String ExcludeTrailingPathDelimiter(const String& S)
{
    if (!S.empty() && IsDelimiter(S.back())) return S.substr(0, S.size() - 1);
    return S;
}

// True for regular files only, and for links that lead to one. The error_code form turns a failed
// lookup into false instead of an exception.
bool FileExists(const String& FileName)
{
    std::error_code ec;
    return !FileName.empty() && fs::is_regular_file(FileName, ec);
}

bool DirectoryExists(const String& Dir)
{
    std::error_code ec;
    return !Dir.empty() && fs::is_directory(Dir, ec);
}

bool ForceDirectories(const String& Dir)
{
    if (Dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(ExcludeTrailingPathDelimiter(Dir), ec);
    // The answer comes from looking at the folder afterwards, not from ec, so a folder that was
    // already there counts as success.
    return DirectoryExists(Dir);
}

bool CreateDir(const String& Dir)
{
    // Makes one level only: it fails when the parent is missing or the name is already taken.
    return !Dir.empty() && ::mkdir(Dir.c_str(), 0777) == 0;
}

bool RemoveDir(const String& Dir)
{
    return !Dir.empty() && ::rmdir(Dir.c_str()) == 0;
}

bool DeleteFile(const String& FileName)
{
    // FileExists follows links, so a link to a folder or to nothing needs the second test. Real
    // folders are refused here, and unlink removes a link itself, not what it points to.
    if (!FileExists(FileName) && !fs::is_symlink(fs::symlink_status(FileName))) return false;
    return ::unlink(FileName.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName)
{
    // Like the system this program was written for, a rename never replaces a file.
    std::error_code ec;
    // std::rename would silently replace an existing file on this platform, hence the test first.
    // Reading the status without following links makes a dangling link at NewName count as taken
    // too.
    if (OldName.empty() || NewName.empty() || fs::exists(fs::symlink_status(NewName, ec))) return false;
    if (!fs::exists(fs::symlink_status(OldName, ec))) return false;
    return std::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool CopyFile(const String& From, const String& To, bool FailIfExists)
{
    if (!FileExists(From)) return false;
    if (FailIfExists && FileExists(To)) return false;
    // Copied aside and renamed into place: the target is either the old
    // file or the whole new one, never half of it.
    try {
        std::ifstream in(From, std::ios::binary);
        if (!in) return false;
        aside::AsideFile out(To);
        char buffer[1 << 16];
        while (in) {
            in.read(buffer, sizeof buffer);
            // The last read usually comes up short and sets the fail state, yet its bytes are in
            // the buffer. Writing by gcount() keeps that tail: a 70000-byte file goes out as 65536
            // and then 4464 bytes.
            if (in.gcount() > 0) out.write(buffer, static_cast<std::size_t>(in.gcount()));
        }
        // Reaching the end also stops the loop, so only bad() tells a real read error. Leaving
        // here skips commit().
        if (in.bad()) return false;
        struct stat st {};
        if (::stat(From.c_str(), &st) == 0) {
            // The source's access and modification times are set after the last write, which would
            // otherwise change them again, and before commit(). A failure to set them does not
            // fail the copy.
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            (void)::futimens(out.handle(), times);
        }
        out.commit();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// Gives -1 for an empty name, a missing file and anything that is not a regular file, so 0 always
// means an empty file.
int64_t FileSize(const String& FileName)
{
    struct stat st {};
    if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

TDateTime FileDateTime(const String& FileName)
{
    struct stat st {};
    if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0)
        throw EInOutError("Cannot read the date of the file \"" + FileName + "\"");
    return FromTimeT(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

String ProgramFolder()
{
    ProgramFolderState& s = ProgramState();
    std::lock_guard<std::mutex> lock(s.Lock);
    // Worked out once and kept until SetProgramFolder changes it. The copy returned is made while
    // the lock is held.
    if (s.Folder.empty()) s.Folder = ExecutableFolder();
    return s.Folder;
}

void SetProgramFolder(const String& Folder)
{
    ProgramFolderState& s = ProgramState();
    std::lock_guard<std::mutex> lock(s.Lock);
    // An empty Folder clears the setting, so the next ProgramFolder call goes back to the
    // executable's folder. Otherwise the stored path has '/' throughout and ends in one, as
    // callers that append a name need.
    s.Folder = Folder.empty() ? String() : IncludeTrailingPathDelimiter(NativePath(Folder));
}

String NativePath(const String& Path)
{
    String out = Path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// With "data/log.TXT" on disk, "Data/LOG.txt" comes back as "data/log.TXT": "Data" is matched in
// ".", then "LOG.txt" in "data/". A path that exists as spelled is returned at once, without
// reading any folder.
String FindFileNoCase(const String& Path)
{
    const String native = NativePath(Path);
    std::error_code ec;
    if (native.empty() || fs::exists(native, ec)) return native;

    // Walk the path one name at a time, taking the name as it is when it
    // exists and otherwise the one entry of the folder that matches it without
    // regard to case.
    String found = native[0] == '/' ? "/" : "";
    std::size_t i = found.size();
    // The bound includes size() so that a path ending in '/' gets one more round with an empty
    // name, which is skipped. Doubled slashes are skipped the same way.
    while (i <= native.size()) {
        std::size_t end = native.find('/', i);
        if (end == String::npos) end = native.size();
        String name = native.substr(i, end - i);
        i = end + 1;
        if (name.empty() || name == ".") {
            if (name == "." && found.empty()) found = "./";
            continue;
        }
        String candidate = found + name;
        // ".." is taken as it stands, since the folder scan leaves that entry out. A dangling link
        // counts as present because its target is not followed.
        if (name != ".." && !fs::exists(fs::symlink_status(candidate, ec))) {
            String folder = found.empty() ? String(".") : found;
            String match;
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* e = ::readdir(dir)) {
                    String entry = e->d_name;
                    if (entry == "." || entry == "..") continue;
                    if (AnsiSameText(entry, name)) {
                        // Prefer a match that differs only in ASCII letters; any match will do.
                        if (match.empty() || SameText(entry, name)) match = entry;
                    }
                }
                ::closedir(dir);
            }
            // One name without a match gives up the whole search: the caller gets the path as
            // asked for, with '/' delimiters, not a half-corrected one. A folder that cannot be
            // opened ends here too.
            if (match.empty()) return native;
            candidate = found + match;
        }
        found = candidate;
        // The slash goes back only where the path had one, so found always ends in '/' before the
        // next name is joined to it.
        if (end < native.size()) found += '/';
        if (end >= native.size()) break;
    }
    return found;
}

// The project workspace: preparing a project folder, and the folder helpers.
#include <filesystem>

#include "app/MainInternal.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/rtl/SysUtils.h"

bool TfrmMain::PrepareWorkFolder(const String& Folder)
{
    if (!DirectoryExists(Folder)) return false;
    TCursorScope hourglass(crHourGlass);
    try {
        const String database = Folder + "/LorvaneData.mdb";
        // A project without its database cannot open: a failed copy is
        // reported here, before anything of the open project changes.
        if (!FileExists(database) && !CopyFile(AppPath + "data.mdb", database, true))
            throw Exception("无法复制 \"" + AppPath + "data.mdb\" 到 \"" + database + "\"");
        return true;
    } catch (const Exception& E) {
        NoticeBox("错误：初始化工程目录失败！\r\r描述：" + E.Message, 'E');
        return false;
    }
}

bool DeleteFolderTree(const String& Folder)
{
    std::error_code ec;
    const std::filesystem::path root(ExcludeTrailingPathDelimiter(Folder));
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::directory_iterator(root, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::error_code e;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, e)))
            DeleteFolderTree(entry.string());
        else
            std::filesystem::remove(entry, e);
    }
    std::filesystem::remove(root, ec);
    return true;
}

String LastFolderName(const String& Path)
{
    const String path = ExcludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(Path));
    const size_t slash = path.rfind('/');
    return slash == String::npos ? String() : path.substr(slash + 1);
}

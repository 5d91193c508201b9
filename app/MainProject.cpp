// The project workspace: preparing a project folder, and the folder helpers.
#include <filesystem>

#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/SetPlot.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "app/UnitMain.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "section/PointTable.h"
#include "section/SectionStore.h"

// Opens, creates and deletes project folders and swaps the window from one project to another.
// OpenProject takes the chosen folder, lets the user save the working section, has
// PrepareWorkFolder make sure the folder holds a database, and then has OpenTables move the shared
// connection there. WorkDir and the Tag of mnuChangeDir are set after all of that has succeeded,
// so on a failure they still describe the previous project, which is opened again.
// CreateProjectFolder and DeleteProject work on the folders alone, and DeleteProject relies on
// WorkDir to recognise the open one.
bool TfrmMain::PrepareWorkFolder(const String& Folder)
{
    if (!DirectoryExists(Folder)) return false;
    TCursorScope hourglass(crHourGlass);
    try {
        // The data.mdb beside the program is the template for a new project. A database already in
        // the folder is kept, so preparing the same folder twice loses nothing.
        const String database = Folder + "/LorvaneData.mdb";
        // A project without its database cannot open: a failed copy is
        // reported here, before anything of the open project changes.
        if (!FileExists(database) && !CopyFile(ProgramInfo.Path + "data.mdb", database, true))
            throw Exception("无法复制 \"" + ProgramInfo.Path + "data.mdb\" 到 \"" + database + "\"");
        return true;
    } catch (const Exception& E) {
        NoticeBox("错误：初始化工程目录失败！\r\r描述：" + E.Message, 'E');
        return false;
    }
}

bool TfrmMain::WorkInfoNameAccepted(const String& Name)
{
    return Name != "未命名" && !Trim(Name).empty();
}

bool TfrmMain::CreateProjectFolder(const String& Name, String& Folder)
{
    const String folder = ProjectsFolder() + Name;
    if (DirectoryExists(folder) || FileExists(folder)) {
        NoticeBox("工程项目已存在，请重新输入新的项目名称", 'I');
        return false;
    }
    // A name is one folder under Data: a path, "." or ".." would make or
    // reach a folder elsewhere.
    const bool oneFolder = Name.find('/') == String::npos && Name != "." && Name != "..";
    if (!oneFolder || !CreateDir(folder)) {
        NoticeBox("无法建立工程项目目录，请检查项目名称是否正确！", 'I');
        return false;
    }
    // Folder is written on success alone; after a refusal the caller's string is unchanged.
    Folder = folder;
    return true;
}

bool TfrmMain::DeleteProject(const String& Folder)
{
    if (!DirectoryExists(Folder)) return false;
    std::error_code ec;
    // The plain comparison catches the usual case; equivalent also catches the same folder reached
    // by another spelling or a link. With the error code passed it reports failure as false
    // instead of throwing.
    const bool open = !WorkDir.empty() && (ExcludeTrailingPathDelimiter(Folder) == WorkDir ||
                                           std::filesystem::equivalent(Folder, WorkDir, ec));
    if (open) {
        NoticeBox("不能删除一个正在使用中的工程项目？", 'E');
        return false;
    }
    if (ConfirmBox("是否真的要从程序中删除这个工程项目？\r\r项目名称：" + LastFolderName(Folder) + "\r" + "\r" +
                   "删除后数据将不可恢复！") != IDYES)
        return false;
    TCursorScope hourglass(crHourGlass);
    return DeleteFolderTree(Folder);
}

bool DeleteFolderTree(const String& Folder)
{
    std::error_code ec;
    const std::filesystem::path root(ExcludeTrailingPathDelimiter(Folder));
    // The entries are collected before any is removed, because removing files while a directory
    // iterator runs leaves it unspecified what the iterator still returns.
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::directory_iterator(root, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::error_code e;
        // symlink_status does not follow links, so a link to a folder is removed as a link and the
        // folder it points to keeps its contents.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, e)))
            DeleteFolderTree(entry.string());
        else
            std::filesystem::remove(entry, e);
    }
    // The folder itself goes last, since remove deletes a directory only when it is empty.
    std::filesystem::remove(root, ec);
    return true;
}

String LastFolderName(const String& Path)
{
    // With the trailing delimiter gone, "/work/Data/A/" gives "A"; a path without any slash gives
    // an empty name.
    const String path = ExcludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(Path));
    const size_t slash = path.rfind('/');
    return slash == String::npos ? String() : path.substr(slash + 1);
}

void TfrmMain::mnuChangeDirClick(TObject*)
{
    if (!OpenProject()) return;
    for (TCommandItem* item : {&mnuSection, &mnuData, &mnuOption, &mnuList, &mnuViewHistogram, &mnuViewSection,
                               &mnuViewDongtan, &mnuWorkInfo, &nbWorkViewHistogram, &nbWorkViewDongtan,
                               &nbWorkViewSection, &Link->nbSectionLinkCAD, &nbWorkInfo, &Store->nbSectionManage})
        item->SetEnabled(true);
}

void TfrmMain::OpenTables(const String& Folder)
{
    // The connection is shared, so it is closed before it is pointed at another file, and both
    // tables open after Connect because they read through it.
    DB()->Disconnect();
    DB()->SetDatabase(Folder + "/LorvaneData.mdb");
    DB()->SetDatabasePassword(ProjectDatabasePassword());
    DB()->Connect();
    OpenPoints(*tableData);
    Processing->tableAutoInsert->Open();
}

bool TfrmMain::OpenProject()
{
    String folder;
    if (ProgramDialogs().SelectWork(*this, folder) != mrOk) return false;
    // The chosen project replaces the working section: it is saved first
    // when the user wants, and Cancel keeps the open project as it is.
    if (PointCount() > 0 && !Store->AskSaveBeforeGoingOn()) return false;
    if (!PrepareWorkFolder(folder)) return false;
    // Tag is 1 once a project has been opened. Before that there is nothing to fall back to, and
    // previous stays empty.
    const String previous = mnuChangeDir.Tag == 1 ? WorkDir : String();
    try {
        // The points a project's table may hold from before are emptied
        // before they show: held back from closed, the grid reads the table
        // once, when the opening is over.
        tableData->Close();
        tableData->DisableControls();
        // The guard also runs when a step below throws, and does so before the catch block, so the
        // controls are enabled again by the time the previous project is reopened.
        auto told = guard::on_exit([this] { tableData->EnableControls(); });
        OpenTables(folder);
        Link->CadLinked = false;
        frmSetJD = ReadSetJDValues();
        PlotSettings.CustomTable = std::make_unique<TMemoryStream>();
        frmSetPlot = std::make_unique<TSetPlotWizard>(this, DB(), PlotSettings);
        SetJD();
        ResetSection();
        LoadOptions();
        UpdateCommandState();
        BuildColumnMenu();
        SetCommandsEnabled({&Capture->mnuHandGet, &Capture->mnuAutoGet}, false);
        // Cleared after the other steps, because emptying or filling the table may have marked the
        // section as modified.
        OpenSection.Modified = false;
    } catch (const Exception&) {
        MsgBox("缺少系统数据文件或该数据文件已被其它应用程序锁定，程序无法继续运行！", 'E');
        // A failed first opening leaves the program without any database, so it ends.
        if (previous.empty()) {
            if (Application) Application->Terminate();
            return false;
        }
        // The project that was open stays open.
        try {
            OpenTables(previous);
            ResetSection();
        } catch (const Exception&) {
            if (Application) Application->Terminate();
        }
        return false;
    }
    WorkDir = folder;
    StatusText[1] = "当前工程项目：" + LastFolderName(WorkDir);
    mnuChangeDir.Tag = 1;
    SetCaption(ProgramInfo.Title + " - " + LastFolderName(WorkDir));
    if (Application) Application->Title = GetCaption();
    UpdateCommandState();
    mnuViewSectionClick(this);
    return true;
}

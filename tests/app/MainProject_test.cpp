// Project folders: preparing one, the last folder name, deleting a tree.
#include "platform/classes/Streams.h"
#include "section/PointProcessing.h"
#include "tests/app/AppFixture.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;
using Project = apptest::AppFixture;

// A last part counts only when a separator stands before it: "Data/a" gives "a", but the bare "工程"
// gives an empty name. One trailing '/' is dropped first, so both spellings of a project folder
// give the same name, while "/" alone has nothing left to return.
TEST(ProjectFolders, LastFolderName)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/lorvane/Data/工程一", "工程一"}, {"/opt/lorvane/Data/工程一/", "工程一"}, {"Data/a", "a"},
        {"工程", ""}, {"/", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LastFolderName(c.path), c.name) << c.path;
}

TEST(ProjectFolders, DeleteFolderTreeTakesEverything)
{
    testsupport::TempDir dir;
    const String root = dir.File("工程");
    ForceDirectories(root + "/sub/deeper");
    testsupport::WriteFileBytes(root + "/LorvaneData.mdb", "x");
    // A dot file two levels down: a walk that passed over hidden names would leave its folder
    // non-empty, and removing the tree would then fail from the bottom up.
    testsupport::WriteFileBytes(root + "/sub/deeper/.hidden", "y");
    EXPECT_TRUE(DeleteFolderTree(root + "/"));
    EXPECT_FALSE(DirectoryExists(root));
    EXPECT_TRUE(DeleteFolderTree(root));   // a missing folder is no failure
}

TEST_F(Project, TheTemplateIsCopiedOnlyWhenMissing)
{
    TfrmMain* main = CreateMain();
    const String fresh = data + "Data/新工程", kept = data + "Data/旧工程";
    ForceDirectories(fresh);
    ForceDirectories(kept);
    // These bytes are no database, so an overwrite by the template would show at once. The call
    // still returns true for this folder, which means preparing one looks only for the file and
    // doesn't open it.
    testsupport::WriteFileBytes(kept + "/LorvaneData.mdb", "the project's own data");
    EXPECT_TRUE(main->PrepareWorkFolder(fresh));
    EXPECT_TRUE(main->PrepareWorkFolder(kept));
    EXPECT_EQ(testsupport::ReadFileBytes(fresh + "/LorvaneData.mdb"), testsupport::ReadFileBytes(program + "data.mdb"));
    EXPECT_EQ(testsupport::ReadFileBytes(kept + "/LorvaneData.mdb"), "the project's own data");
    // A folder that doesn't exist is refused silently: false, with no message box. A copy that
    // fails inside an existing folder is reported instead, as AFailedTemplateCopyIsReported
    // expects.
    EXPECT_FALSE(main->PrepareWorkFolder(data + "Data/没有"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frmMain->WorkDir, "");   // only a successful opening sets it
}

TEST_F(Project, NewProjectNames)
{
    // Blanks around a name are tolerated, but a name of nothing but spaces and tabs is refused
    // like an empty one. The check is called on the class before CreateMain, so it has to work
    // without a main form.
    struct Case {
        const char* Name;
        bool Accepted;
    } const cases[] = {{"工程一", true}, {" a ", true}, {"未命名", false}, {"", false}, {"  \t", false}};
    for (const Case& c : cases) EXPECT_EQ(TfrmMain::WorkInfoNameAccepted(c.Name), c.Accepted) << c.Name;

    TfrmMain* main = CreateMain();
    String folder;
    ASSERT_TRUE(main->CreateProjectFolder("工程一", folder));
    EXPECT_EQ(folder, data + "Data/工程一");
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frmMain->WorkDir, "");   // set once the project opens

    // An existing project, and names that are no single folder under Data:
    // each refused with its message, nothing made, Folder as it was.
    struct Refusal {
        // ".." is refused with the text for an existing project, not the one for a bad name:
        // Data/.. is a folder that exists, and that answer comes first. "../外面" leads out of Data
        // to nothing that exists, so it gets the bad-name text.
        const char* Name;
        const char* Text;
    } const refusals[] = {
        {"工程一", "工程项目已存在，请重新输入新的项目名称"},
        {"甲/乙", "无法建立工程项目目录，请检查项目名称是否正确！"},
        {"../外面", "无法建立工程项目目录，请检查项目名称是否正确！"},
        {"..", "工程项目已存在，请重新输入新的项目名称"},
    };
    for (const Refusal& r : refusals) {
        boxes.clear();
        // A marker value for the output parameter. A refusal must return before writing the
        // folder, or a caller that ignored the result would go on with a path that was never made.
        String unchanged = "原样";
        EXPECT_FALSE(main->CreateProjectFolder(r.Name, unchanged)) << r.Name;
        EXPECT_EQ(unchanged, "原样");
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{"提示", r.Text, 0x40}})) << r.Name;
    }
    EXPECT_FALSE(DirectoryExists(data + "Data/甲"));
    EXPECT_FALSE(DirectoryExists(program + "外面"));
}

TEST_F(Project, DeletingAProjectAsksAndNeverTakesTheOpenOne)
{
    CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    const String other = data + "Data/乙";
    ForceDirectories(other);
    // This project is never opened, so any bytes will do for its database. The file is there to
    // show whether the folder survived the No answer.
    testsupport::WriteFileBytes(other + "/LorvaneData.mdb", "x");
    boxes.clear();

    // The open project, named as the chooser lists it or with a trailing '/'.
    for (const String& open : {frmMain->WorkDir, frmMain->WorkDir + "/"}) {
        boxes.clear();
        EXPECT_FALSE(frmMain->DeleteProject(open));
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{"警告", "不能删除一个正在使用中的工程项目？", 0x10}}));
    }
    EXPECT_TRUE(FileExists(frmMain->WorkDir + "/LorvaneData.mdb"));

    // The question names the project by its last folder name, 乙, and not by the full path passed
    // to DeleteProject.
    const SeenBox question{"提示", "是否真的要从程序中删除这个工程项目？\r\r项目名称：乙\r\r删除后数据将不可恢复！", 0x124};
    boxes.clear();
    answers = {IDNO};
    EXPECT_FALSE(frmMain->DeleteProject(other));
    EXPECT_EQ(boxes, (std::vector<SeenBox>{question}));
    EXPECT_TRUE(FileExists(other + "/LorvaneData.mdb"));
    boxes.clear();
    answers = {IDYES};
    EXPECT_TRUE(frmMain->DeleteProject(other));
    EXPECT_EQ(boxes, (std::vector<SeenBox>{question}));
    EXPECT_FALSE(DirectoryExists(other));
    // boxes isn't cleared after the confirmed deletion, so the count of 1 below is still that
    // question; a second one for the missing folder would make it 2.
    EXPECT_FALSE(frmMain->DeleteProject(other));   // gone: nothing asked
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Project, AFailedTemplateCopyIsReported)
{
    TfrmMain* main = CreateMain();
    const String folder = data + "Data/无模板";
    ForceDirectories(folder);
    DeleteFile(program + "data.mdb");   // the template went after start-up
    EXPECT_FALSE(main->PrepareWorkFolder(folder));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "警告");
    EXPECT_EQ(boxes[0].Flags, 0x10u);
    // rfind with position 0 matches only at the start, so this is a prefix test. The description
    // after the prefix is left open because its wording belongs to the failure met.
    EXPECT_EQ(boxes[0].Text.rfind("错误：初始化工程目录失败！\r\r描述：", 0), 0u) << boxes[0].Text;
    EXPECT_FALSE(FileExists(folder + "/LorvaneData.mdb"));
}

}  // namespace

namespace {

TEST_F(Project, OpeningAProjectEnablesItsCommands)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("工程甲"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->mnuChangeDir.Tag, 1);
    EXPECT_EQ(main->StatusText[1], "当前工程项目：工程甲");
    EXPECT_EQ(main->GetCaption(), "洛凡[Lorvane]  - 2011 - 工程甲");
    EXPECT_EQ(Application->Title, main->GetCaption());
    EXPECT_TRUE(main->tableData->GetActive());
    EXPECT_TRUE(main->Processing->tableAutoInsert->GetActive());
    // The commands belong to three objects, the main form, Link and Store, and opening a project
    // has to enable them all.
    for (TCommandItem* item : {&main->mnuSection, &main->mnuData, &main->mnuOption, &main->mnuList,
                               &main->mnuViewSection, &main->Link->nbSectionLinkCAD, &main->Store->nbSectionManage})
        EXPECT_TRUE(item->GetEnabled());
    EXPECT_FALSE(main->Capture->mnuAutoGet.GetEnabled());
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    ASSERT_NE(frmMain->PlotSettings.CustomTable, nullptr);
    EXPECT_GT(frmMain->PlotSettings.CustomTable->GetSize(), 0);
    EXPECT_EQ(frmMain->PlotSettings.Info.ScaleX, "1:500");
    EXPECT_EQ(frmMain->PlotSettings.Info.DimTextSpaceL, 50);
    EXPECT_EQ(main->mnuListItems.size(), 12u);
    // A second project in the same run.
    ASSERT_TRUE(OpenProjectNamed("工程乙"));
    // The list items must be replaced or reused on a second opening; appending them again would
    // give 24.
    EXPECT_EQ(main->mnuListItems.size(), 12u);
    EXPECT_EQ(main->DB()->GetDatabase(), data + "Data/工程乙/LorvaneData.mdb");
}

TEST_F(Project, ACancelledChooserKeepsTheOpenProject)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("工程甲"));
    // The handler returns mrCancel without touching the folder it was given. The command must then
    // leave the database connected and the point table open.
    dialogs.OnSelectWork = [](String&) { return int(mrCancel); };
    main->mnuChangeDirClick(main);
    EXPECT_EQ(frmMain->WorkDir, data + "Data/工程甲");
    EXPECT_TRUE(main->DB()->GetConnected());
    EXPECT_TRUE(main->tableData->GetActive());
}

// A modified section is saved, kept or given up when the user chooses it;
// Cancel keeps the open project.
TEST_F(Project, OpeningAnotherProjectAsksAboutTheModifiedSection)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("工程甲"));
    // The row goes in by a statement, behind the dataset's back, so tableData is refreshed to see
    // it. Modified is set by hand for the same reason: no edit passed through the form.
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (1, 0, 100)");
    main->tableData->Refresh();
    frmMain->OpenSection.Modified = true;
    answers = {IDCANCEL};
    EXPECT_FALSE(OpenProjectNamed("工程乙"));
    EXPECT_EQ(frmMain->WorkDir, data + "Data/工程甲");
    // Cancel has to take effect before the working table is emptied for the next project, so the
    // point is still there.
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{"1"});
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "警告！当前的剖面数据已被修改\r\r要保存文件吗？", 0x23}}));
    answers = {IDNO};
    EXPECT_TRUE(OpenProjectNamed("工程乙"));
}

TEST_F(Project, ADatabaseHeldElsewhereKeepsTheOpenProject)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("工程甲"));
    const String other = data + "Data/工程乙";
    ForceDirectories(other);
    // A genuine copy of the template, so that the lock held below is the only reason the opening
    // can fail.
    CopyFile(program + "data.mdb", other + "/LorvaneData.mdb", false);
    // The owner frees the holder when the test ends, which also gives up its hold on the file.
    std::unique_ptr<TComponent> owner(new TComponent(nullptr));
    auto* holder = new TDaoDatabase(owner.get());
    holder->Loaded();
    // Exclusive access, the file and the password are set before Connect, since they decide how
    // the database is opened.
    holder->SetExclusive(true);
    holder->SetDatabase(other + "/LorvaneData.mdb");
    holder->SetDatabasePassword(ProjectDatabasePassword());
    holder->Connect();
    boxes.clear();
    EXPECT_FALSE(OpenProjectNamed("工程乙"));
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title,
                                            "缺少系统数据文件或该数据文件已被其它应用程序锁定，程序无法继续运行！",
                                            0x30}}));
    // The failed opening must put everything back: folder, connection, open point table and status
    // text all belong to 工程甲 again, and the program keeps running because there was a project to
    // return to.
    EXPECT_EQ(frmMain->WorkDir, data + "Data/工程甲");
    EXPECT_EQ(main->DB()->GetDatabase(), data + "Data/工程甲/LorvaneData.mdb");
    EXPECT_TRUE(main->tableData->GetActive());
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_EQ(main->StatusText[1], "当前工程项目：工程甲");
}

// The first opening that fails has no project to go back to: the program ends.
TEST_F(Project, AFailedFirstOpeningEndsTheProgram)
{
    CreateMain();
    const String folder = data + "Data/坏";
    ForceDirectories(folder);
    // The database file already exists, so the template isn't copied over it and the opening fails
    // on its contents.
    testsupport::WriteFileBytes(folder + "/LorvaneData.mdb", "not a database");
    EXPECT_FALSE(OpenProjectNamed("坏"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_EQ(frmMain->WorkDir, "");
}

}  // namespace

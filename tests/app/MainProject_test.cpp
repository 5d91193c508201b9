// Project folders: preparing one, the last folder name, deleting a tree.
#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;
using Project = apptest::AppFixture;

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
    testsupport::WriteFileBytes(root + "/sub/deeper/.hidden", "y");
    EXPECT_TRUE(DeleteFolderTree(root + "/"));
    EXPECT_FALSE(DirectoryExists(root));
    EXPECT_TRUE(DeleteFolderTree(root));   // a missing folder is no failure
}

TEST_F(Project, TheTemplateIsCopiedOnlyWhenMissing)
{
    TfrmMain* main = CreateMain();
    const String fresh = program + "Data/新工程", kept = program + "Data/旧工程";
    ForceDirectories(fresh);
    ForceDirectories(kept);
    testsupport::WriteFileBytes(kept + "/LorvaneData.mdb", "the project's own data");
    EXPECT_TRUE(main->PrepareWorkFolder(fresh));
    EXPECT_TRUE(main->PrepareWorkFolder(kept));
    EXPECT_EQ(testsupport::ReadFileBytes(fresh + "/LorvaneData.mdb"), testsupport::ReadFileBytes(program + "data.mdb"));
    EXPECT_EQ(testsupport::ReadFileBytes(kept + "/LorvaneData.mdb"), "the project's own data");
    EXPECT_FALSE(main->PrepareWorkFolder(program + "Data/没有"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(WorkDir, "");   // only a successful opening sets it
}

TEST_F(Project, AFailedTemplateCopyIsReported)
{
    TfrmMain* main = CreateMain();
    const String folder = program + "Data/无模板";
    ForceDirectories(folder);
    DeleteFile(program + "data.mdb");   // the template went after start-up
    EXPECT_FALSE(main->PrepareWorkFolder(folder));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "警告");
    EXPECT_EQ(boxes[0].Flags, 0x10u);
    EXPECT_EQ(boxes[0].Text.rfind("错误：初始化工程目录失败！\r\r描述：", 0), 0u) << boxes[0].Text;
    EXPECT_FALSE(FileExists(folder + "/LorvaneData.mdb"));
}

}  // namespace

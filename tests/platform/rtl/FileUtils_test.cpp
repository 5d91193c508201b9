/*
 * Exercises the file helpers in two layers: functions that only cut up or rewrite a name, and
 * functions that touch the disk. The disk tests work inside a temporary folder and check the
 * contents after a refused operation as well as its result. The last test covers the program
 * folder, a process-wide setting that it puts back at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FileNameTest, SplittingTable)
{
    // Both slash and backslash end a folder part. The folder loses its trailing delimiter except
    // at the root, where "/" must stay. The extension starts at the last dot after the last
    // delimiter, so "/a.b/readme" has none and "archive.tar.gz" has only ".gz".
    const struct {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    } cases[] = {
        {"/opt/lorvane/dwt/Lorvane.dwt", "/opt/lorvane/dwt/", "/opt/lorvane/dwt", "Lorvane.dwt", ".dwt"},
        {"dwt\\Lorvane.Dwt", "dwt\\", "dwt", "Lorvane.Dwt", ".Dwt"},
        {"Lorvane.dwt", "", "", "Lorvane.dwt", ".dwt"},
        {"/data.mdb", "/", "/", "data.mdb", ".mdb"},
        {"/a.b/readme", "/a.b/", "/a.b", "readme", ""},
        {"archive.tar.gz", "", "", "archive.tar.gz", ".gz"},
        {"Data/", "Data/", "Data", "", ""},
        {"钻孔/柱状图.xls", "钻孔/", "钻孔", "柱状图.xls", ".xls"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ".bak"), "/a/b.bak");
    // The dot belongs to the folder, so the new extension is appended and the folder name stays
    // whole.
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".txt"), "/a.d/b.txt");
    EXPECT_EQ(ChangeFileExt("b.txt", ""), "b");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
    EXPECT_EQ(NativePath("dwt\\Lorvane.dwt"), "dwt/Lorvane.dwt");
    EXPECT_EQ(NativePath("Support\\CZX.xml"), "Support/CZX.xml");
    EXPECT_EQ(NativePath("/already/fine"), "/already/fine");
}

TEST(FileSystemTest, ExistenceCreationCopyRename)
{
    testsupport::TempDir tmp;
    const String file = tmp.File("a.txt");
    EXPECT_FALSE(FileExists(file));
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(FileSize(file), -1);
    testsupport::WriteFileBytes(file, "hello");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(tmp.Path()));   // a folder is not a file
    EXPECT_TRUE(DirectoryExists(tmp.Path()));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_EQ(FileSize(file), 5);

    const String deep = tmp.File("x/y/z");
    // None of x, x/y and x/y/z exists yet, so one call has to create all three levels.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_TRUE(CreateDir(tmp.File("c")));
    EXPECT_FALSE(CreateDir(tmp.File("c")));
    EXPECT_TRUE(RemoveDir(tmp.File("c")));
    EXPECT_FALSE(RemoveDir(tmp.File("x")));   // not empty

    const String copy = tmp.File("b.txt");
    // The third argument set to true means fail if the target exists. It does not exist yet, so
    // this first copy succeeds.
    EXPECT_TRUE(CopyFile(file, copy, true));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), "hello");
    testsupport::WriteFileBytes(file, "changed");
    // The source now differs from the copy, so an overwrite in spite of the flag would show in the
    // bytes read next.
    EXPECT_FALSE(CopyFile(file, copy, true));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), "hello");
    EXPECT_TRUE(CopyFile(file, copy, false));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), "changed");
    // A missing source must fail before the target is touched, even with overwriting allowed.
    EXPECT_FALSE(CopyFile(tmp.File("missing"), copy, false));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), "changed");

    EXPECT_FALSE(RenameFile(file, copy));   // never replaces a file
    EXPECT_TRUE(RenameFile(file, tmp.File("c.txt")));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(DeleteFile(tmp.File("c.txt")));
    EXPECT_FALSE(DeleteFile(tmp.File("c.txt")));
    EXPECT_FALSE(DeleteFile(tmp.File("x")));   // a folder is not deleted as a file

    // Times are in days, so 1.0 / 24 is one hour of slack.
    const TDateTime before = Now() - 1.0 / 24;
    EXPECT_GT(FileDateTime(copy), before);
    // A missing file throws here, unlike FileSize, which returns -1.
    EXPECT_THROW(FileDateTime(tmp.File("missing")), EInOutError);
}

TEST(FileSystemTest, FindFileNoCaseMatchesEachComponent)
{
    testsupport::TempDir tmp;
    ForceDirectories(tmp.File("Dwt"));
    ForceDirectories(tmp.File("Support"));
    testsupport::WriteFileBytes(tmp.File("Dwt/Lorvane.Dwt"), "x");
    testsupport::WriteFileBytes(tmp.File("Support/CZX.xml"), "x");
    testsupport::WriteFileBytes(tmp.File("说明.Txt"), "x");
    const String root = tmp.Path() + "/";
    EXPECT_EQ(FindFileNoCase(root + "Dwt/Lorvane.Dwt"), root + "Dwt/Lorvane.Dwt");
    EXPECT_EQ(FindFileNoCase(root + "dwt/Lorvane.dwt"), root + "Dwt/Lorvane.Dwt");
    // Backslashes are turned into slashes before the search, so the result is a path the system
    // can open.
    EXPECT_EQ(FindFileNoCase(root + "dwt\\LORVANE.DWT"), root + "Dwt/Lorvane.Dwt");
    EXPECT_EQ(FindFileNoCase(root + "support/czx.XML"), root + "Support/CZX.xml");
    EXPECT_EQ(FindFileNoCase(root + "说明.txt"), root + "说明.Txt");
    EXPECT_EQ(FindFileNoCase(root + "dwt"), root + "Dwt");
    // If one part is not found, the name comes back as asked: dwt keeps its lower case although
    // Dwt exists. The next case shows that the backslash is converted even then.
    EXPECT_EQ(FindFileNoCase(root + "dwt/missing.dwt"), root + "dwt/missing.dwt");
    EXPECT_EQ(FindFileNoCase(root + "nofolder\\x.txt"), root + "nofolder/x.txt");

    // A relative path is looked up from the working folder.
    char cwd[4096];
    // The working folder belongs to the whole process, so it is remembered here and restored
    // below, before tmp goes out of scope.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp.Path().c_str()), 0);
    // The answer stays relative, with no working folder put in front.
    EXPECT_EQ(FindFileNoCase("dwt\\lorvane.dwt"), "Dwt/Lorvane.Dwt");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(ProgramFolderTest, FolderOfTheExecutableUnlessMoved)
{
    char exe[4096];
    // readlink writes no closing zero, so one byte is held back for the one added below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
    SetProgramFolder("/tmp/elsewhere");
    // The trailing slash is added by the setter or getter, which lets callers append a relative
    // name directly.
    EXPECT_EQ(ProgramFolder(), "/tmp/elsewhere/");
    EXPECT_EQ(ProgramFolder() + NativePath("dwt\\Lorvane.dwt"), "/tmp/elsewhere/dwt/Lorvane.dwt");
    // An empty folder cancels the override, and the executable's own folder is used again.
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
}

}  // namespace

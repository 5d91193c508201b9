// A section saved with Ctrl+S while the project database is in trouble:
// damaged, written by another program, on a full disk, or the program
// killed in the middle. The database stays as it was, whole, the person is
// told which file and why, and the section stays marked as not saved.
#include "tests/app/WindowsFixture.h"
#include "tests/support/TroubledDatabase.h"

namespace {

const char* const kSaveFailed = "错误：无法读取剖面数据，保存中止！\r\r描述：项目数据库文件 ";

class SectionSaveTrouble : public apptest::WindowsFixture {
protected:
    void SetUp() override
    {
        // Every file the engine opens goes through the counting file system.
        troubled::WriteKillVfs::Install();
        WindowsFixture::SetUp();
        OpenProject("甲");
        // Named 剖面/1-1 in its dialog and saved; then changed, to be saved again.
        Points({{0, 100}, {10, 101}});
        onWindow = [](const TModalLoopInfo&) {
            for (const char* typed : {"剖面", "1-1"}) {
                TypeOver(typed);
                Input::KeyPress(VK_TAB);
            }
            Input::KeyPress(VK_RETURN);
        };
        CtrlKey('S');
        onWindow = nullptr;
        ASSERT_EQ(frmMain->labSectionNumber, "1-1");
        ASSERT_TRUE(boxes.empty());
        std::vector<std::pair<double, double>> more;
        for (int i = 0; i < 400; ++i) more.push_back({i * 2.5, 100 + (i % 7)});
        Points(more);
        frmMain->OpenSection.Modified = true;
    }
    String Path() const { return frmMain->WorkDir + "/LorvaneData.mdb"; }

    // Ctrl+S, and what the person saw of it: "" for a section saved.
    std::string SaveSeen()
    {
        CtrlKey('S');
        if (boxes.empty()) return frmMain->OpenSection.Modified ? "saved, but still marked modified" : "";
        return (frmMain->OpenSection.Modified ? "" : "refused, but marked saved|") + boxes[0].Text;
    }

    // A failed save, checked right after the keys: one box naming the file
    // and why, the section still to be saved, the file as it was.
    void ExpectRefused(const String& Why, const std::string& Before)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, kSaveFailed + Path() + Why);
        EXPECT_TRUE(frmMain->OpenSection.Modified);
        EXPECT_EQ(troubled::Tables(Path()), Before);
    }
};

// The stored sections' table damaged: refused before anything is written.
TEST_F(SectionSaveTrouble, ADamagedTableIsNamedAndNothingIsWritten)
{
    frmMain->tableData->Close();
    frmMain->dbMd->DB->Disconnect();
    troubled::DamageRootPage(Path(), "SectionLine");
    frmMain->dbMd->DB->Connect();
    frmMain->tableData->Open();
    const std::string before = troubled::Tables(Path());
    CtrlKey('S');
    ExpectRefused(" 已损坏，无法读写。\r请用备份的文件替换它。", before);
}

// Another program holds a write transaction all through the engine's wait:
// the save gives up and the file is as it was. Another that is done within
// the wait: Ctrl+S waits for it and saves.
TEST_F(SectionSaveTrouble, AFileAnotherProgramWritesIsWaitedForAWhileThenNamed)
{
    const std::string before = troubled::Tables(Path());
    {
        troubled::WriteLockHolder other(Path());
        CtrlKey('S');
        ExpectRefused(" 正被另一个程序使用（它正在写入），现在无法写入。\r请等它结束或关闭它后再试。", before);
    }
    EXPECT_EQ(troubled::IntegrityCheck(Path()), "ok\n");
    troubled::BriefWriter other(Path(), 300);
    CtrlKey('S');
    other.Join();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_EQ(Rows("Select Length From SectionLine"), std::vector<String>{"997.5"});
}

// A test's own connection keeps the stored row as it was, to put it back
// after a child saved it.
class StoredRow {
public:
    explicit StoredRow(const String& Path) : c_(Path, false)
    {
        EXPECT_TRUE(c_.Exec("CREATE TEMP TABLE kept AS SELECT * FROM SectionLine"));
    }
    void PutBack()
    {
        EXPECT_TRUE(c_.Exec("BEGIN; DELETE FROM main.SectionLine; INSERT INTO main.SectionLine SELECT * FROM kept; COMMIT"));
    }

private:
    troubled::Connection c_;
};

// On a full disk (files limited in size in a child process) a save is
// refused with the file as it was, or saved whole.
TEST_F(SectionSaveTrouble, OnAFullDiskASaveIsWholeOrNotAtAll)
{
    StoredRow stored(Path());
    troubled::SaveOnFullDisk(
        Path(), [&] { return SaveSeen(); }, [&] { stored.PutBack(); },
        kSaveFailed + Path() + " 无法写入：磁盘已满，或文件超出了允许的大小。\r请腾出磁盘空间后再试。");
}

// Killed at a write of the save: the file opens whole, holding the section
// as it was or as saved.
TEST_F(SectionSaveTrouble, KilledAtAWriteASaveIsWholeOrNotAtAll)
{
    StoredRow stored(Path());
    troubled::SaveKilledAtWrites(Path(), [&] { return SaveSeen(); }, [&] { stored.PutBack(); });
}

}  // namespace

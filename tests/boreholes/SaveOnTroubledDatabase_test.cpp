// A borehole saved through its window while the project database is in
// trouble: damaged, written by another program, on a full disk, or the
// program killed in the middle. The database stays as it was, whole, and the
// person is told which file and why, with the window and its rows kept.
#include <time.h>

#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/UnitHistogramData.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/controls/ComCtrls.h"
#include "tests/boreholes/BoreholeProject.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/support/TroubledDatabase.h"

namespace {

const char* const kSaveFailed = "错误：无法修改钻孔！\r\r描述：项目数据库文件 ";

class BoreholeSaveTrouble : public boretest::ProjectTest, protected boretest::EditWindowInput {
protected:
    void SetUp() override
    {
        // Every file the engine opens goes through the counting file system.
        troubled::WriteKillVfs::Install();
        ProjectTest::SetUp();
        onForm = [this](const TModalLoopInfo& info) {
            auto* w = dynamic_cast<TfrmHistogramData*>(TWinControl::FindControl(info.Window));
            if (!w) return int(mrCancel);
            ProcessPendingMessages();
            if (drive) drive(*w);
            // Closed without the question: what is unsaved stays unsaved.
            w->SetSaveEnabled(false);
            return int(mrCancel);
        };
        FreshProject(data + "Data/工程");
    }
    // ZK1 with strata and a water test, saved once through its window so
    // that its rows read as every later save of it writes them.
    void FreshProject(const String& Folder)
    {
        OpenProject(Folder);
        AddBorehole("ZK1");
        Exec("Insert Into dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) Values (\"ZK1\", 4, 6, \"0.05\", "
             "\"压水试验\")");
        drive = [&](TfrmHistogramData& w) {
            w.SetSaveEnabled(true);
            ClickButton(w.tbutSave);
        };
        frmMain->mnuHistogramEditClick(nullptr);
        drive = nullptr;
        ASSERT_TRUE(boxes.empty()) << boxes[0];
    }
    String Path() const { return frmMain->WorkDir + "/LorvaneData.mdb"; }

    // Reopens the project database with a page of Table's overwritten, as a
    // disk or another program leaves it.
    void Damage(const String& Table)
    {
        for (TDaoTable* t : {frmMain->dbMd->dbBasic, frmMain->TestHoles->dbDongtan, frmMain->dbQuery}) t->Close();
        frmMain->dbMd->DB->Disconnect();
        troubled::DamageRootPage(Path(), Table);
        frmMain->dbMd->DB->Connect();
        frmMain->dbMd->dbBasic->Open();
    }

    // Opens ZK1 in its window, types a new depth and runs Act there with
    // the window open and the save to be made.
    void EditZK1(const std::function<void(TfrmHistogramData&)>& Act)
    {
        drive = [&](TfrmHistogramData& w) {
            TypeRow(w.cxVerticalGrid1, "gridDepth", "12.5");
            ASSERT_TRUE(w.tbutSave->GetEnabled());
            Act(w);
        };
        frmMain->mnuHistogramEditClick(nullptr);
        drive = nullptr;
    }

    // A failed save, checked right after the click: the box names the file
    // and why, the window keeps its changes for another try.
    void ExpectRefused(TfrmHistogramData& w, const String& Why)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], kSaveFailed + Path() + Why);
        EXPECT_TRUE(w.tbutSave->GetEnabled());
        EXPECT_EQ(w.gridDepth, 12.5);
    }

    // Clicks Save and says what the person saw: "" for a borehole saved.
    std::string SaveSeen(TfrmHistogramData& w)
    {
        ClickButton(w.tbutSave);
        if (boxes.empty()) return w.tbutSave->GetEnabled() ? "saved, but Save still enabled" : "";
        return (w.tbutSave->GetEnabled() ? "" : "refused, but Save disabled|") + boxes[0];
    }
    // ZK1's depth as it was before EditZK1 (the only column its save changes).
    void PutBackDepth()
    {
        troubled::Connection c(Path(), false);
        EXPECT_TRUE(c.Exec("UPDATE Histogram SET Depth = 10.2"));
    }

    std::function<void(TfrmHistogramData&)> drive;
};

// Each detail table a new borehole's save writes, damaged: the header row
// written before the damage was met goes with the rest, and the tables that
// can be read are as they were.
TEST_F(BoreholeSaveTrouble, ADamagedTableIsNamedAndNothingIsWritten)
{
    for (const char* table : {"dbBedInfo", "dbHydrology", "dbSPT"}) {
        SCOPED_TRACE(table);
        FreshProject(data + "Data/工程" + table);
        Damage(table);
        drive = [&](TfrmHistogramData& w) {
            TypeRow(w.cxVerticalGrid1, "gridZKNumber", "ZK2");
            TypeRow(w.cxVerticalGrid1, "gridStructure", "110 6");
            TypeRow(w.cxVerticalGrid1, "gridDepth", "12.5");
            TypeRow(w.cxVerticalGrid1, "gridGroundwater", "2.5");
            const std::string before = troubled::Tables(Path());
            ClickButton(w.tbutSave);
            ExpectRefused(w, " 已损坏，无法读写。\r请用备份的文件替换它。");
            EXPECT_EQ(troubled::Tables(Path()), before);
        };
        frmMain->mnuHistogramAddClick(nullptr);
        drive = nullptr;
        EXPECT_EQ(ShellRows("select ZKNumber from Histogram"), "ZK1\n");
        boxes.clear();
    }
}

// Another program holds a write transaction all through the engine's wait:
// the save gives up and the file is as it was. Another that is done within
// the wait: the same click waits for it and saves.
TEST_F(BoreholeSaveTrouble, AFileAnotherProgramWritesIsWaitedForAWhileThenNamed)
{
    const std::string before = troubled::Tables(Path());
    EditZK1([&](TfrmHistogramData& w) {
        {
            troubled::WriteLockHolder other(Path());
            ClickButton(w.tbutSave);
            ExpectRefused(w, " 正被另一个程序使用（它正在写入），现在无法写入。\r请等它结束或关闭它后再试。");
        }
        EXPECT_EQ(troubled::IntegrityCheck(Path()), "ok\n");
        EXPECT_EQ(troubled::Tables(Path()), before);
        troubled::BriefWriter other(Path(), 300);
        // Apart in time, so that the second click is no double click.
        AdvanceClock(1000);
        ClickButton(w.tbutSave);
        other.Join();
        EXPECT_EQ(boxes.size(), 1u) << boxes.back();
        EXPECT_FALSE(w.tbutSave->GetEnabled());
    });
    EXPECT_EQ(ShellRows("select Depth from Histogram; select count(*) from dbHydrology"), "12.5\n1\n");
}

// On a full disk (files limited in size in a child process) a save is
// refused with the file as it was, or saved whole.
TEST_F(BoreholeSaveTrouble, OnAFullDiskASaveIsWholeOrNotAtAll)
{
    EditZK1([&](TfrmHistogramData& w) {
        troubled::SaveOnFullDisk(
            Path(), [&] { return SaveSeen(w); }, [&] { PutBackDepth(); },
            kSaveFailed + Path() + " 无法写入：磁盘已满，或文件超出了允许的大小。\r请腾出磁盘空间后再试。");
    });
}

// Killed at a write of the save: the file opens whole, holding the borehole
// as it was or as saved, never the header without its rows or the reverse.
TEST_F(BoreholeSaveTrouble, KilledAtAWriteASaveIsWholeOrNotAtAll)
{
    EditZK1([&](TfrmHistogramData& w) {
        troubled::SaveKilledAtWrites(Path(), [&] { return SaveSeen(w); }, [&] { PutBackDepth(); });
    });
}

// A child saving two states in turn, killed at moments spread over its
// saves: each time the file holds one of the two, whole.
TEST_F(BoreholeSaveTrouble, KilledAtAnyMomentOfRepeatedSavesTheFileHoldsOneWholeSave)
{
    std::string shallow, deep;
    EditZK1([&](TfrmHistogramData& w) {
        ClickButton(w.tbutSave);
        ASSERT_TRUE(boxes.empty());
        deep = troubled::Tables(Path());
        TypeRow(w.cxVerticalGrid1, "gridDepth", "10.2");
        ClickButton(w.tbutSave);
        shallow = troubled::Tables(Path());
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                for (int i = 0; i < 400; ++i) {
                    w.gridDepth = i % 2 ? 10.2 : 12.5;
                    w.SetSaveEnabled(true);
                    if (i == 1) (void)!::write(ready[1], "r", 1);
                    ClickButton(w.tbutSave);
                }
                ::_exit(0);
            }
            ::close(ready[1]);
            char c;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
            ::close(ready[0]);
            // From a few microseconds to some saves' worth, a different moment each round.
            const struct timespec pause{0, 37000L * round * round + 1000L};
            ::nanosleep(&pause, nullptr);
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_EQ(troubled::IntegrityCheck(Path()), "ok\n");
            const std::string now = troubled::Tables(Path());
            EXPECT_TRUE(now == shallow || now == deep) << now;
        }
    });
}

}  // namespace

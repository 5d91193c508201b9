// Manual point entry: numbering and presets, ".bin" files, and the copy
// into the working point table.
#include <optional>

#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;

// Drives manual entry in two ways: some tests build a THandKeyInput on the main form's database,
// others run mnuInputSectionClick and let dialogs.OnHandKeyInput play the user. Typed rows land in
// the HandKeyInput table and reach GetPoint only when the command copies them. The next number and
// the last azimuth and elevation are globals that outlive a window, so SetUp resets them for each
// test. Questions take their replies from answers, which must be filled before the call that asks.
class HandEntry : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
        HandKeyNextNumber = 1;
        HandKeyLastAzimuth = HandKeyLastElevation = 0;
        boxes.clear();
    }
    // Leaves ID alone, so a row keeps the number the window presets on Append. Without Azimuth the
    // preset SectionAngle stays too.
    static void Type(THandKeyInput& E, double Dist, double H, std::optional<double> Azimuth = {})
    {
        E.DaoTable1->Append();
        E.DaoTable1->FieldByName("Dist")->SetAsFloat(Dist);
        E.DaoTable1->FieldByName("H")->SetAsFloat(H);
        if (Azimuth) E.DaoTable1->FieldByName("SectionAngle")->SetAsFloat(*Azimuth);
        E.DaoTable1->Post();
    }
};

TEST_F(HandEntry, NewRowsFollowTheRowPostedLast)
{
    // The row must exist before the window is built, as the constructor derives the next number
    // from it: 7 gives 8, where a count of rows would give 2.
    Exec("INSERT INTO HandKeyInput (ID, Dist, H) VALUES (7, 3, 50)");
    THandKeyInput entry(frmMain, frmMain->DB(), frmMain->Precision());
    EXPECT_EQ(HandKeyNextNumber, 8);
    Type(entry, 10, 102, 35);
    entry.DaoTable1->Append();
    EXPECT_EQ(entry.DaoTable1->FieldByName("ID")->GetAsInteger(), 9);
    EXPECT_EQ(entry.DaoTable1->FieldByName("SectionAngle")->GetAsFloat(), 35);
    EXPECT_EQ(entry.DaoTable1->FieldByName("H")->GetAsFloat(), 102);
    EXPECT_EQ(entry.DaoTable1->FieldByName("PointType")->GetAsString(), "数据输入点");
    entry.DaoTable1->Cancel();
    // Type set only SectionAngle; the bearing text was derived from its 35.
    EXPECT_EQ(Rows("Select ID, Angle From HandKeyInput WHERE ID=8"), std::vector<String>{"8|N35°E"});
}

TEST_F(HandEntry, BinFilesRoundTripAndRenumber)
{
    const String file = dir.File("二进制断面.bin");
    {
        THandKeyInput entry(frmMain, frmMain->DB(), frmMain->Precision());
        Type(entry, 0, 100);
        Type(entry, 10, 102);
        Type(entry, 25, 99);
        EXPECT_TRUE(entry.SaveToFile(file));
        // Clearing asks first. It puts the numbering back to 1, so the 4 expected after loading
        // can only come from the file's three rows.
        answers = {IDYES};
        entry.tbutClearClick();
        EXPECT_EQ(HandKeyNextNumber, 1);
        EXPECT_TRUE(entry.OpenFromFile(file));
        // The next number follows the rows of the file.
        EXPECT_EQ(HandKeyNextNumber, 4);
        EXPECT_FALSE(entry.OpenFromFile(dir.File("没有.bin")));
        EXPECT_EQ(boxes.back(), (SeenBox{"警告", "无法打开断面数据\r\r请确认源文件的数据正确性!", 0x10}));
    }
    // Read after the failed open and after the window is gone: neither takes away the rows loaded
    // before.
    EXPECT_EQ(Rows("Select ID, Dist, H From HandKeyInput ORDER BY ID"),
              (std::vector<String>{"1|0|100", "2|10|102", "3|25|99"}));
}

TEST_F(HandEntry, ImportingReplacesTheWorkingSection)
{
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (1, 5, 5)");
    frmMain->tableData->Refresh();
    // Typed out of order, so IDs 1, 2, 3 belong to chainages 25, 0, 10 and the import has to
    // renumber as well as sort.
    dialogs.OnHandKeyInput = [](TfrmMain&, THandKeyInput& e) {
        Type(e, 25, 99);
        Type(e, 0, 100);
        Type(e, 10, 102);
        return int(mrOk);
    };
    answers = {IDNO};
    frmMain->mnuInputSectionClick(frmMain);
    EXPECT_EQ(Rows("Select ID, Dist From GetPoint"), std::vector<String>{"1|5"});
    // Yes: the rows become the working section, sorted, first and last typed.
    dialogs.OnHandKeyInput = [](TfrmMain&, THandKeyInput&) { return int(mrOk); };
    answers = {IDYES};
    frmMain->mnuInputSectionClick(frmMain);
    // The second visit typed nothing; these are the rows kept when the first import was declined.
    // Space is the step from the previous chainage: 10 - 0 = 10, then 25 - 10 = 15.
    EXPECT_EQ(Rows("Select ID, Dist, H, Space, PointType From GetPoint ORDER BY ID"),
              (std::vector<String>{"1|0|100|0|起点", "2|10|102|10|数据输入点", "3|25|99|15|终点"}));
    EXPECT_TRUE(frmMain->OpenSection.Modified);
}

// Closed with no rows entered (none typed, or all cleared), the window has
// nothing to import: no question, and the working section stays as it is.
TEST_F(HandEntry, NothingEnteredAsksNothingAndKeepsTheWorkingSection)
{
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (1, 5, 5)");
    frmMain->tableData->Refresh();
    struct Case {
        const char* what;
        std::function<int(TfrmMain&, THandKeyInput&)> entry;
        std::vector<String> boxes;
    } const cases[] = {
        {"none typed", [](TfrmMain&, THandKeyInput&) { return int(mrOk); }, {}},
        {"typed, then cleared",
         [](TfrmMain&, THandKeyInput& e) {
             Type(e, 0, 100);
             e.tbutClearClick();
             return int(mrOk);
         },
         {"新建文件并清空当前的所有数据吗？\r\r当前数据不可恢复!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // More replies than either case needs, so a stray import question would get a Yes and also
        // show as a changed section.
        answers = {IDYES, IDYES, IDYES};
        dialogs.OnHandKeyInput = c.entry;
        frmMain->mnuInputSectionClick(frmMain);
        std::vector<String> texts;
        for (const SeenBox& b : boxes) texts.push_back(b.Text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(Rows("Select ID, Dist From GetPoint"), std::vector<String>{"1|5"});
        EXPECT_FALSE(frmMain->OpenSection.Modified);
    }
}

// A row the table refuses is reported, and stays in editing.
TEST_F(HandEntry, APostThatFailsIsReported)
{
    THandKeyInput entry(frmMain, frmMain->DB(), frmMain->Precision());
    EDatabaseError error("Field 'Dist' must have a value");
    // Starts as daFail so that the daAbort below must have been set by the handler.
    TDataAction action = daFail;
    entry.DaoTable1->OnPostError(entry.DaoTable1, error, action);
    EXPECT_EQ(action, daAbort);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{"警告", "错误：无法保存输入的数据！\r\r描述：Field 'Dist' must have a value", 0x10}}));
}

}  // namespace

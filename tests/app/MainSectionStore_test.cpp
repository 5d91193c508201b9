// The section store: save, save as, the manager, loading, new; and the save
// question of every command that replaces the working section.
#include "app/SetPlot.h"
#include "tests/app/AppFixture.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;

class SectionStore : public apptest::AppFixture {
protected:
    // Every test starts with a main form, an open project and no recorded messages. A failed
    // assertion here keeps the test body from running, so the tests can use frmMain without
    // checking it.
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("剖面"));
        boxes.clear();
    }
    // Numbers the points from 1 in list order on each call, so the table must be empty beforehand;
    // a test that calls it twice resets the section in between. The statements bypass the form,
    // which is why the table is reopened and Modified is set by hand.
    void AddPoints(const std::vector<std::pair<double, double>>& DistH)
    {
        int id = 0;
        for (const auto& [d, h] : DistH) {
            const String n = IntToStr(++id);
            Exec("INSERT INTO GetPoint (ID, PointType, H, Dist, Memo) VALUES (" + n + ", \"地形点\", " +
                 FloatToStr(h) + ", " + FloatToStr(d) + ", \"点" + n + "\")");
        }
        frmMain->tableData->Close();
        frmMain->tableData->Open();
        frmMain->OpenSection.Modified = true;
    }
    // The name-and-number dialog answered with these texts.
    void AnswerName(const String& Name, const String& Number, int Answer = mrOk)
    {
        // Captured by value because the dialog runs long after AnswerName has returned. The answer
        // stays in force for every later name dialog until another call replaces it.
        dialogs.OnInputSectionName = [=](TfrmMain& m) {
            m.Store->edtSectionName = Name;
            m.Store->edtSectionNumber = Number;
            return Answer;
        };
    }
    // One text per stored section, in ID order, with the columns joined by '|'. The last three are
    // derived from the points on saving: length, highest and lowest elevation.
    std::vector<String> Stored()
    {
        return Rows("Select ID, SectionName, SectionNumber, Length, maxElevation, minElevation From SectionLine ORDER BY ID");
    }
};

TEST_F(SectionStore, AFirstSaveAsksTheNameAndAddsARow)
{
    AddPoints({{0, 100}, {10, 104.5}, {25, 99}});
    AnswerName(" 剖面一 ", " 1-1 ");
    frmMain->mnuSaveClick(frmMain);
    // The name and number are stored without their surrounding blanks. From the points (0, 100),
    // (10, 104.5) and (25, 99) come length 25, highest 104.5 and lowest 99.
    EXPECT_EQ(Stored(), std::vector<String>{"1|剖面一|1-1|25|104.5|99"});
    EXPECT_EQ(frmMain->labSectionName, "剖面一");
    EXPECT_EQ(frmMain->labSectionNumber, "1-1");
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_EQ(frmMain->OpenSection.ID, 1);
    EXPECT_TRUE(boxes.empty());
    // A named section is replaced in place without a question.
    Exec("UPDATE GetPoint SET H=90 WHERE ID=3");
    frmMain->OpenSection.Modified = true;
    frmMain->mnuSaveClick(frmMain);
    // The lowest elevation moves from 99 to 90 although tableData wasn't refreshed after the
    // UPDATE, so a save has to take the points as the table holds them now. The row keeps ID 1.
    EXPECT_EQ(Stored(), std::vector<String>{"1|剖面一|1-1|25|104.5|90"});
}

TEST_F(SectionStore, AnExistingNumberIsReplacedOnlyOnYes)
{
    AddPoints({{0, 100}, {10, 101}});
    // The number contains a double quote, the character that delimits strings in these statements.
    // A lookup that put it in unescaped would break or miss the row, and the replace question
    // would not come.
    AnswerName("甲", "A\"1");
    frmMain->mnuSaveClick(frmMain);
    // Without the reset the section would still be the named one, and the next save would replace
    // row 1 without asking for a name or number.
    frmMain->ResetSection();
    AddPoints({{0, 50}});
    AnswerName("乙", "A\"1");
    answers = {IDNO};
    frmMain->mnuSaveClick(frmMain);
    EXPECT_EQ(Stored(), std::vector<String>{"1|甲|A\"1|10|101|100"});
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "该编号的剖面已存在，是否用当前数据替换以前的数据！", 0x124}}));
    answers = {IDYES};
    frmMain->mnuSaveClick(frmMain);
    // Replacing keeps the row's ID and rewrites the rest: a single point at 0 with H 50 gives
    // length 0 and 50 for both elevations.
    EXPECT_EQ(Stored(), std::vector<String>{"1|乙|A\"1|0|50|50"});
    EXPECT_FALSE(frmMain->OpenSection.Modified);
}

TEST_F(SectionStore, SaveAsAddsARowAndKeepsThePrevious)
{
    AddPoints({{0, 100}, {10, 101}});
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    AnswerName("甲二", "2");
    boxes.clear();
    frmMain->mnuSaveAsClick(frmMain);
    EXPECT_EQ(Stored(), (std::vector<String>{"1|甲|1|10|101|100", "2|甲二|2|10|101|100"}));
    // After Save As the working section is the new row, so a later plain save goes to row 2 and
    // leaves row 1 alone.
    EXPECT_EQ(frmMain->OpenSection.ID, 2);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "剖面数据保存完毕！", 0x40}}));
    // Save As onto the first number replaces that row, found by its number.
    AnswerName("甲三", "1");
    // Two boxes come up in turn: the question about replacing the existing number, then the notice
    // that the save is done. A plain save shows no such notice.
    answers = {IDYES, IDOK};
    frmMain->mnuSaveAsClick(frmMain);
    EXPECT_EQ(Stored(), (std::vector<String>{"1|甲三|1|10|101|100", "2|甲二|2|10|101|100"}));
    EXPECT_EQ(frmMain->OpenSection.ID, 1);
}

TEST_F(SectionStore, ASectionWhoseRowWentIsSavedAsANewRow)
{
    AddPoints({{0, 100}, {10, 101}});
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    // The row goes while OpenSection.ID still says 1. The save must notice that there is nothing
    // to replace and add a row; that row gets ID 2, as the deleted number isn't handed out again,
    // and OpenSection.ID has to follow.
    Exec("DELETE * FROM SectionLine");
    frmMain->OpenSection.Modified = true;
    frmMain->mnuSaveClick(frmMain);
    EXPECT_EQ(Stored(), std::vector<String>{"2|甲|1|10|101|100"});
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_EQ(frmMain->OpenSection.ID, 2);
}

TEST_F(SectionStore, TheManagerOpensAStoredSection)
{
    AddPoints({{0, 100}, {10, 101}, {20, 102}});
    frmMain->PlotSettings.Info.ScaleXIndex = 3;
    frmMain->PlotSettings.Info.ScaleX = "1:1000";
    frmMain->PlotSettings.Info.PlotDT = true;
    frmMain->labHandle = "2F";
    frmMain->labElevation = "12.345";
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    // Kept as the reference, because the settings are blanked below; whatever equals it after the
    // loading can only have come from the stored row.
    const TRecSetPlotInfo saved = frmMain->PlotSettings.Info;
    frmMain->mnuNewClick(frmMain);
    EXPECT_EQ(frmMain->labSectionName, "未知");
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
    frmMain->PlotSettings.Info = TRecSetPlotInfo{};
    // Stands in for the person at the manager: the section is chosen by its ID while the dialog is
    // up, and mrOk then closes it as accepted.
    dialogs.OnManageSection = [](TfrmMain& m) {
        EXPECT_TRUE(m.Store->butManagerOpenEnabled);
        m.Store->ManagerOpen(1);
        return int(mrOk);
    };
    frmMain->mnuManageSectionClick(frmMain);
    EXPECT_EQ(Rows("Select ID, H, Dist, Memo From GetPoint ORDER BY ID"),
              (std::vector<String>{"1|100|0|点1", "2|101|10|点2", "3|102|20|点3"}));
    EXPECT_EQ(frmMain->PlotSettings.Info, saved);
    EXPECT_EQ(frmMain->labSectionName, "甲");
    EXPECT_EQ(frmMain->Store->edtSectionNumber, "1");
    EXPECT_EQ(frmMain->labHandle, "2F");
    // The elevation label comes back in two decimals, not as the text that was set: "12.345"
    // returns as "12.35". The handle "2F" returns unchanged.
    EXPECT_EQ(frmMain->labElevation, "12.35");
    EXPECT_EQ(frmMain->labLength, "20.00");
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_FALSE(frmMain->Store->tableSection->GetActive());
}

// Each plot setting is stored in the SectionLine column of its own name and
// read back from it: every number different, and each flag set alone, so that
// two settings swapped on the way would show.
TEST_F(SectionStore, EachPlotSettingHasAColumnOfItsOwn)
{
    AddPoints({{0, 100}, {10, 101}});
    AnswerName("甲", "1");
    // The first save creates row 1 and names the section, so the saves in the loop replace that
    // row and need no dialog.
    frmMain->mnuSaveClick(frmMain);
    ASSERT_EQ(frmMain->OpenSection.ID, 1);
    TRecSetPlotInfo numbers;
    numbers.ScaleXIndex = 2;
    numbers.ScaleYIndex = 5;
    numbers.ScaleX = "1:200";
    numbers.ScaleY = "1:500";
    numbers.AddDepth = 7;
    numbers.DimTextSpaceL = 11;
    numbers.LeftStartStake = 1234.5;
    numbers.PlotStyle = 2;
    // The order must match numberColumns and then the flag texts. Two columns aren't called after
    // their setting: ScaleV holds ScaleXIndex (2) and ScaleH holds ScaleYIndex (5).
    const String columns = "Select ScaleV, ScaleH, PlotScaleX, PlotScaleY, AddDeep, DimTextSpaceL, LeftStartStake, "
                           "rdoPlotStyle, checkPlotZKRQD, checkPlotZKTest, checkPlotDT, checkPlotOverturn, "
                           "checkPlotStake From SectionLine";
    const String numberColumns = "2|5|1:200|1:500|7|11|1234.5|2|";
    const struct {
        // A pointer to the member, so one loop can set each flag in turn; null stands for the
        // round with no flag set.
        bool TRecSetPlotInfo::*Flag;
        const char* Flags;   // as the columns read, in the statement's order
    } cases[] = {
        {nullptr, "False|False|False|False|False"},
        {&TRecSetPlotInfo::PlotZKRQD, "True|False|False|False|False"},
        {&TRecSetPlotInfo::PlotZKTest, "False|True|False|False|False"},
        {&TRecSetPlotInfo::PlotDT, "False|False|True|False|False"},
        {&TRecSetPlotInfo::PlotOverturn, "False|False|False|True|False"},
        {&TRecSetPlotInfo::PlotStake, "False|False|False|False|True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Flags);
        // Each round starts again from the plain numbers, so the flag of the round before doesn't
        // carry over.
        TRecSetPlotInfo info = numbers;
        if (c.Flag) info.*c.Flag = true;
        frmMain->PlotSettings.Info = info;
        frmMain->OpenSection.Modified = true;
        frmMain->mnuSaveClick(frmMain);
        EXPECT_EQ(Rows(columns), std::vector<String>{numberColumns + c.Flags});
        // Blanked between saving and loading, or a load that skipped a setting would still find
        // the right value in place.
        frmMain->PlotSettings.Info = TRecSetPlotInfo{};
        frmMain->Store->LoadSection(1);
        EXPECT_EQ(frmMain->PlotSettings.Info, info);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SectionStore, CancellingTheSaveQuestionKeepsTheWorkingSection)
{
    AddPoints({{0, 100}});
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    // The working copy now says 7 while the stored row still says 100, so a reload that went ahead
    // despite the cancel would show as 100.
    Exec("UPDATE GetPoint SET H=7");
    frmMain->OpenSection.Modified = true;
    dialogs.OnManageSection = [](TfrmMain& m) {
        m.Store->ManagerOpen(1);
        return int(mrOk);
    };
    for (int answer : {IDCANCEL}) {
        answers = {answer};
        frmMain->mnuManageSectionClick(frmMain);
        EXPECT_EQ(Rows("Select H From GetPoint"), std::vector<String>{"7"});
        EXPECT_TRUE(frmMain->OpenSection.Modified);
        EXPECT_EQ(frmMain->OpenSection.ID, 1);
    }
    // Yes with a save the user cancels goes no further either.
    frmMain->labSectionName = "未知";
    AnswerName("甲", "1", mrCancel);
    answers = {IDYES};
    frmMain->mnuNewClick(frmMain);
    EXPECT_EQ(Rows("Select H From GetPoint"), std::vector<String>{"7"});
    EXPECT_TRUE(frmMain->OpenSection.Modified);
}

TEST_F(SectionStore, DeletingTheSectionInUse)
{
    AddPoints({{0, 100}});
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    AnswerName("乙", "2");
    frmMain->mnuSaveAsClick(frmMain);
    boxes.clear();
    // One Yes for each ManagerDelete. The two questions differ: the second section is the one in
    // use after Save As, and its text says so.
    answers = {IDYES, IDYES};
    dialogs.OnManageSection = [](TfrmMain& m) {
        m.Store->ManagerDelete(1);
        EXPECT_EQ(frmMain->OpenSection.ID, 2);   // another section: kept
        m.Store->ManagerDelete(2);
        // -1 means the working section has no stored row any more. With the last row gone, the
        // manager's delete button must be disabled too.
        EXPECT_EQ(frmMain->OpenSection.ID, -1);
        EXPECT_FALSE(m.Store->butManagerDeleteEnabled);
        return int(mrCancel);
    };
    frmMain->mnuManageSectionClick(frmMain);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{"提示", "剖面数据删除后将不可恢复，确定要删除吗？", 0x124},
                                           {"提示", "该剖面数据文件正在使用中，确定要删除吗？", 0x124}}));
    EXPECT_EQ(Stored(), std::vector<String>{});
}

TEST_F(SectionStore, AnEmptySectionAndADamagedOneLoad)
{
    AnswerName("空", "0");
    frmMain->OpenSection.Modified = true;
    frmMain->mnuSaveClick(frmMain);   // no points: an empty image
    // Puts a point in the working table, so that the empty result below proves the load cleared it
    // and didn't merely add nothing.
    AddPoints({{0, 1}});
    frmMain->Store->LoadSection(1);
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
    EXPECT_EQ(frmMain->labSectionName, "空");
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    EXPECT_TRUE(boxes.empty());
    // Damaged point data: the error shows and the section is unnamed and modified.
    frmMain->Store->tableSection->Open();
    frmMain->Store->tableSection->Edit();
    // Only the point data is spoilt; the row and its name stay readable. The load must therefore
    // drop the name itself once the points fail, so that a later save can't quietly replace the
    // row under it.
    frmMain->Store->tableSection->FieldByName("SectionData")->SetAsString("TPF0 damaged");
    frmMain->Store->tableSection->Post();
    frmMain->Store->tableSection->Close();
    frmMain->Store->LoadSection(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("错误：无法读取剖面数据！\r\r描述：", 0), 0u) << boxes[0].Text;
    EXPECT_TRUE(frmMain->OpenSection.Modified);
    EXPECT_EQ(frmMain->labSectionName, "未知");
    EXPECT_EQ(frmMain->labSectionNumber, "未知");
}

TEST_F(SectionStore, TheCustomTableBlobHoldsOneImage)
{
    AddPoints({{0, 100}});
    AnswerName("甲", "1");
    frmMain->mnuSaveClick(frmMain);
    const auto first = Rows("Select CustomTable From SectionLine");
    for (int i = 0; i < 3; ++i) {
        // Repeats the transfer and the save three times. If the image were appended to what an
        // earlier round left, the blob would grow and differ from the first one.
        frmMain->frmSetPlot->DclToVar();
        frmMain->OpenSection.Modified = true;
        frmMain->mnuSaveClick(frmMain);
    }
    EXPECT_EQ(Rows("Select CustomTable From SectionLine"), first);
}

TEST_F(SectionStore, ClosingAsksOnlyForAModifiedSectionWithRows)
{
    frmMain->OpenSection.Modified = true;
    // Starts as false, so that the true expected below has to be set by the query itself. It then
    // enters the first case as true, which Cancel must turn to false.
    bool canClose = false;
    frmMain->FormCloseQuery(frmMain, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(boxes.empty());
    AddPoints({{0, 100}});
    struct Case {
        int answer;
        int dialog;   // the name dialog's answer when Yes saves
        bool canClose;
        bool modified;
    };
    // No closes without saving, so Modified stays true; only the last case really saves and clears
    // it. Yes with a cancelled name dialog counts as a cancel and keeps the program open.
    const Case cases[] = {{IDCANCEL, mrOk, false, true}, {IDYES, mrCancel, false, true},
                          {IDNO, mrOk, true, true},      {IDYES, mrOk, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        frmMain->OpenSection.Modified = true;
        AnswerName("甲", "1", c.dialog);
        // The second answer is a spare for a further question during the save. The queue is
        // refilled each round, so an unused answer doesn't reach the next case.
        answers = {c.answer, IDYES};
        frmMain->FormCloseQuery(frmMain, canClose);
        EXPECT_EQ(canClose, c.canClose);
        EXPECT_EQ(frmMain->OpenSection.Modified, c.modified);
    }
}

}  // namespace

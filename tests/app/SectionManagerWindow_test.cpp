// The section manager's window, opened by its menu item: the stored
// sections newest first with their footer, Open by button or double click,
// Delete with its question, Exit.
#include "app/SectionManagerWindow.h"

#include <algorithm>

#include "platform/controls/StdCtrls.h"
#include "tests/app/WindowsFixture.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "section/SectionStore.h"

namespace apptest {
namespace {

// Drives the section manager's window with keyboard and mouse input, then checks its grid, the
// message boxes, the database rows and the main form. SetUp stores two sections and resets the
// main form. Manage hands the test's lambda to the window while it is open, and results needed
// afterwards travel out through captured locals. The lambda's input has to end by leaving the
// window, through Exit, Esc or a successful Open.
class SectionManagerWindow : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenProject("甲");
        // Two stored sections: "甲" 20 m long, then "乙" 10 m long.
        Points({{0, 100}, {20, 101}});
        // Stores the points entered just before, so each Points call must come ahead of its
        // WriteSection. This one gets ID 1 and length 20 - 0 = 20, the next ID 2 and length 10.
        frmMain->Store->WriteSection(true, "1", "甲");
        Points({{0, 90}, {10, 92.5}});
        frmMain->Store->WriteSection(true, "2", "乙");
        // Puts the section name back to "未知", which the list test expects to find unchanged. The
        // delete test still relies on OpenSection.ID being 2 after this.
        frmMain->ResetSection();
        boxes.clear();
    }
    // Opens the manager through 剖面 → 剖面数据管理 (Alt+S, M); Input runs in it.
    void Manage(std::function<void(TfrmManageSection&)> Input)
    {
        onWindow = [&](const TModalLoopInfo& info) {
            // A window of another class gives null here, and the ASSERT then leaves only this
            // lambda, not the test.
            auto* window = dynamic_cast<TfrmManageSection*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(window, nullptr);
            Input(*window);
        };
        Choose('S', 'M');
        // The handler holds references to this call's locals, so it must not outlive the call.
        onWindow = nullptr;
    }
    // Reads column 0, the ID, row by row in the order the grid shows, so the result also proves
    // the sorting.
    static std::vector<String> ShownIDs(TfrmManageSection& W)
    {
        TcxCustomDataController* data = W.cxGrid1DBTableView1->GetDataController();
        std::vector<String> ids;
        for (int r = 0; r < data->GetRowCount(); ++r) ids.push_back(data->GetRowDisplayText(data->GetRowInfo(r), 0));
        return ids;
    }
    static void CtrlHome()
    {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(VK_HOME);
        Input::ReleaseModifiers();
    }
};

TEST_F(SectionManagerWindow, ListsTheSectionsNewestFirstReadOnlyWithTheirFooter)
{
    // Set inside the lambda: without it the test would pass if the window never opened and no
    // check ran.
    bool seen = false;
    Manage([&](TfrmManageSection& w) {
        seen = true;
        EXPECT_EQ(w.GetCaption(), "剖面数据管理");
        EXPECT_EQ(ShownIDs(w), (std::vector<String>{"2", "1"}));
        TcxGridDBTableView* view = w.cxGrid1DBTableView1;
        const std::vector<String> captions = {"ID", "剖面名称", "编号", "剖面长度", "句柄", "水平比例",
                                              "垂直比例", "所属图层", "线型", "最大高程", "最小高程"};
        ASSERT_EQ(view->GetItemCount(), int(captions.size()));
        for (int i = 0; i < view->GetItemCount(); ++i) EXPECT_EQ(view->GetItem(i)->GetCaption(), captions[i]);
        TcxCustomDataController* data = view->GetDataController();
        // Row 1 is the older section "甲", 20 long; row 0 is "乙", whose higher point is 92.5.
        EXPECT_EQ(data->GetRowDisplayText(data->GetRowInfo(1), 3), "20.000");
        EXPECT_EQ(data->GetRowDisplayText(data->GetRowInfo(0), 9), "92.500");
        TcxDataSummary* summary = data->GetSummary();
        EXPECT_EQ(summary->GetFooterSummaryDisplayText(0), "Σ 2");
        // The sum of both lengths, 20 + 10.
        EXPECT_EQ(summary->GetFooterSummaryDisplayText(1), "Σ 30.00");
        EXPECT_FALSE(view->GetOptionsData()->GetEditing());
        EXPECT_TRUE(view->GetOptionsSelection()->GetMultiSelect());
        EXPECT_TRUE(w.butOpen->GetEnabled());
        EXPECT_TRUE(w.butDelete->GetEnabled());
        // Typing changes nothing; Esc in the grid is Exit.
        CtrlHome();
        // If the grid took edits, this would alter the focused row; the query after the window
        // closes shows both rows intact.
        Input::Type("9");
        Input::KeyPress(VK_RETURN);
        Input::KeyPress(VK_ESCAPE);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(Rows("SELECT ID, SectionName FROM SectionLine ORDER BY ID"), (std::vector<String>{"1|甲", "2|乙"}));
    EXPECT_EQ(frmMain->labSectionName, "未知");
    // The table behind the list must be closed again once the window is gone.
    EXPECT_FALSE(frmMain->Store->tableSection->GetActive());
}

TEST_F(SectionManagerWindow, OpenByButtonOrDoubleClickLoadsTheFocusedSection)
{
    struct Case {
        const char* what;
        std::function<void(TfrmManageSection&)> input;
        const char* name;
        std::vector<String> points;
    };
    const Case cases[] = {
        {"the second row by keys, then Alt+O", [](TfrmManageSection&) {
             CtrlHome();
             // Down from the first row, ID 2, lands on ID 1, which is "甲".
             Input::KeyPress(VK_DOWN);
             AltKey('O');
         }, "甲", {"0|100", "20|101"}},
        {"a double click on the first row", [](TfrmManageSection& w) {
             const POINT p = GridRowPoint(w.cxGrid1DBTableView1, 0);
             Input::Click(TInputButton::Left, p);
             Input::DoubleClick(TInputButton::Left, p);
         }, "乙", {"0|90", "10|92.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manage(c.input);
        EXPECT_EQ(frmMain->labSectionName, c.name);
        EXPECT_EQ(Rows("SELECT Dist, H FROM GetPoint ORDER BY Dist"), c.points);
        // Loading fills GetPoint, yet must not count as a change to the section.
        EXPECT_FALSE(frmMain->OpenSection.Modified);
    }
}

TEST_F(SectionManagerWindow, DeleteAsksFirstAndAnEmptyListLeavesOnlyExit)
{
    // The section saved last is the one in use; each showing deletes the first row.
    struct Case {
        int answer;
        const char* question;
        std::vector<String> left;
        int current;
    };
    // The cases build on each other in one database: No keeps both rows, Yes removes ID 2 and sets
    // the current ID to -1, so ID 1 is no longer in use and gets the general question.
    const Case cases[] = {
        {IDNO, "该剖面数据文件正在使用中，确定要删除吗？", {"1", "2"}, 2},
        {IDYES, "该剖面数据文件正在使用中，确定要删除吗？", {"1"}, -1},
        {IDYES, "剖面数据删除后将不可恢复，确定要删除吗？", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        answers = {c.answer};
        boxes.clear();
        // The buttons as they stand right after the delete, in the same showing.
        bool deleteEnabled = true, openEnabled = true;
        std::vector<String> shown;
        Manage([&](TfrmManageSection& w) {
            CtrlHome();
            AltKey('D');
            // Input queued before a box is the box's: Exit comes after the answer.
            Then([&] {
                deleteEnabled = w.butDelete->GetEnabled();
                openEnabled = w.butOpen->GetEnabled();
                shown = ShownIDs(w);
                AltKey('E');
            });
        });
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{"提示", c.question, 0x124}}));
        std::vector<String> left = c.left;
        // The expected IDs ascend as in the query below, while the grid lists newest first: {"1",
        // "2"} becomes {"2", "1"}.
        std::reverse(left.begin(), left.end());
        EXPECT_EQ(shown, left);
        // Both buttons stay enabled while a row remains, so only the third case expects them
        // disabled.
        EXPECT_EQ(deleteEnabled, !c.left.empty());
        EXPECT_EQ(openEnabled, !c.left.empty());
        EXPECT_EQ(Rows("SELECT ID FROM SectionLine ORDER BY ID"), c.left);
        EXPECT_EQ(frmMain->OpenSection.ID, c.current);
    }
    // Nothing left: only Exit does anything.
    bool seen = false;
    Manage([&](TfrmManageSection& w) {
        seen = true;
        EXPECT_EQ(ShownIDs(w), std::vector<String>{});
        EXPECT_FALSE(w.butDelete->GetEnabled());
        EXPECT_FALSE(w.butOpen->GetEnabled());
        EXPECT_EQ(w.cxGrid1DBTableView1->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(0), "Σ 0");
        // Sent while both buttons are disabled, so neither key may act, and Alt+E must still reach
        // the window and close it.
        AltKey('O');
        AltKey('D');
        AltKey('E');
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(frmMain->labSectionName, "未知");
}

}  // namespace
}  // namespace apptest

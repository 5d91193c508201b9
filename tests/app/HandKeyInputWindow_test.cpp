// The manual entry window, opened by its command: rows typed into the entry
// grid through its new-item row, the bearing shown above it, the footer, a
// file saved, cleared and opened again by the tool bar, then the import.
#include "app/HandKeyInputWindow.h"
#include "platform/controls/ComCtrls.h"
#include "tests/app/WindowsFixture.h"
#include "tests/support/FullRepaint.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/extra/oldedit/dxDBEdit.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"

namespace apptest {
namespace {

class HandKeyInputWindow : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenProject("甲");
        HandKeyNextNumber = 1;
        HandKeyLastAzimuth = HandKeyLastElevation = 0;
        boxes.clear();
    }
    // Runs the entry command; Input runs in its window once it shows.
    void Enter(std::function<void(TfrmHandKeyInput&)> Input)
    {
        onWindow = [&](const TModalLoopInfo& info) {
            auto* window = dynamic_cast<TfrmHandKeyInput*>(TWinControl::FindControl(info.Window));
            if (!window) return;
            Input(*window);
        };
        frmMain->mnuInputSection.Execute();
        ProcessPendingMessages();
        onWindow = nullptr;
    }
    static void ClickTool(TToolButton* Button)
    {
        const TPoint p = Button->ClientToScreen(Point(Button->GetWidth() / 2, Button->GetHeight() / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
    }
    // One row typed: chainage, Enter, elevation, Enter, Enter past the bearing.
    static void TypeRow(const char* Dist, const char* H)
    {
        Input::Type(Dist);
        Input::KeyPress(VK_RETURN);
        Input::Type(H);
        Input::KeyPress(VK_RETURN);
        Input::KeyPress(VK_RETURN);
    }
};

TEST_F(HandKeyInputWindow, ARowTypedIntoTheNewItemRowIsImported)
{
    answers = {IDYES};
    Enter([&](TfrmHandKeyInput& w) {
        EXPECT_EQ(w.GetCaption(), "输入断面数据（平距高程模式）");
        EXPECT_TRUE(w.cxGrid1DBTableView1->GetOptionsView()->GetNewItemRow());
        std::vector<String> shown;
        for (int i = 0; i < w.cxGrid1DBTableView1->GetColumnCount(); ++i)
            if (w.cxGrid1DBTableView1->GetColumn(i)->GetVisible()) shown.push_back(w.cxGrid1DBTableView1->GetColumn(i)->GetCaption());
        EXPECT_EQ(shown, (std::vector<String>{"累距", "高程", "剖面方位角"}));
        // A row goes into the new-item row (above the first one) and is
        // posted by Enter past its last cell.
        Input::KeyPress(VK_UP);
        TypeRow("0", "100");
        Then([&] {
            EXPECT_EQ(Rows("SELECT ID, Dist, H, PointType FROM HandKeyInput ORDER BY ID"),
                      (std::vector<String>{"1|0|100|数据输入点"}));
            EXPECT_EQ(w.cxGrid1DBTableView1->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(0), "记录:1");
            EXPECT_EQ(w.edtSectionAngle->GetDataField(), "SectionAngle");
            ClickTool(w.tbutCLose);
        });
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "已输入有测量断面数据，现在就导入吗");
    EXPECT_EQ(Rows("SELECT Dist, Space, H, PointType FROM GetPoint ORDER BY Dist"),
              (std::vector<String>{"0|0|100|终点"}));   // the first and the last point
    EXPECT_TRUE(frmMain->OpenSection.Modified);
}

TEST_F(HandKeyInputWindow, TheToolBarSavesClearsAndOpensTheRows)
{
    Exec("INSERT INTO HandKeyInput (ID, Dist, H, SectionAngle, PointType) VALUES (1, 0, 50, 35, \"数据输入点\"), "
         "(2, 12, 51, 35, \"数据输入点\")");
    const String file = data + "段.bin";
    fileAnswers = {file, file};
    answers = {IDYES, IDNO};
    Enter([&](TfrmHandKeyInput& w) {
        ClickTool(w.tbutSave);
        Then([&] {
            EXPECT_TRUE(FileExists(file));
            ClickTool(w.tbutClear);   // asks first: Yes
            Then([&] {
                EXPECT_EQ(Rows("SELECT ID FROM HandKeyInput"), std::vector<String>{});
                ClickTool(w.tbutOpen);
                Then([&] {
                    EXPECT_EQ(Rows("SELECT ID, Dist, H FROM HandKeyInput ORDER BY ID"),
                              (std::vector<String>{"1|0|50", "2|12|51"}));
                    ClickTool(w.tbutCLose);
                });
            });
        });
    });
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[0].Caption, "保存二进制断面数据");
    EXPECT_EQ(fileDialogs[0].Proposed, "二进制断面.bin");
    EXPECT_EQ(fileDialogs[1].Caption, "打开二进制断面数据");
    // No import: the working section stays empty, the rows stay for next time.
    EXPECT_EQ(boxes.back().Text, "已输入有测量断面数据，现在就导入吗");
    EXPECT_EQ(Rows("SELECT ID FROM GetPoint"), std::vector<String>{});
    EXPECT_EQ(Rows("SELECT ID FROM HandKeyInput ORDER BY ID"), (std::vector<String>{"1", "2"}));
}

// A click on the new-item row ("单击此处添加新行", as it says) starts a row
// there: what is typed next goes into it, whichever cell had the focus.
TEST_F(HandKeyInputWindow, AClickOnTheNewItemRowStartsARow)
{
    Exec("INSERT INTO HandKeyInput (ID, Dist, H, SectionAngle, PointType) VALUES (1, 0, 50, 35, \"数据输入点\")");
    HandKeyNextNumber = 2;
    answers = {IDNO};
    Enter([&](TfrmHandKeyInput& w) {
        TcxGridDBTableView* view = w.cxGrid1DBTableView1;
        auto* layout = static_cast<TcxCustomGridTableViewInfo*>(view->GetViewInfo());
        const TRect r = static_cast<TcxGridRowsViewInfo*>(layout->GetRecordsViewInfo())->NewItemRowViewInfo->Bounds;
        const TPoint p = view->GetSite()->ClientToScreen(Point(r.left + 30, (r.top + r.bottom) / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        TypeRow("5", "101");
        Then([&] { ClickTool(w.tbutCLose); });
    });
    EXPECT_EQ(Rows("SELECT ID, Dist, H FROM HandKeyInput ORDER BY ID"), (std::vector<String>{"1|0|50", "2|5|101"}));
}

// Rows typed one after another through the new-item row: each post leaves
// the new-item row focused with its editor open and empty; moving down shows
// the row's own value in the open editor, Up from the top row returns to the
// new-item row, and Insert typed ahead on a data row starts a new row that
// keeps every character. The rows, in the order typed, import sorted.
TEST_F(HandKeyInputWindow, SeveralRowsTypedThroughTheNewItemRowAreImportedSorted)
{
    answers = {IDYES};
    Enter([&](TfrmHandKeyInput& w) {
        TcxGridDBTableView* view = w.cxGrid1DBTableView1;
        TcxGridEditingController* editing = view->GetTableController()->GetEditingController();
        // Where the focus is: -1 for the new-item row, else the data row;
        // and the text of the open editor.
        auto focus = [view] {
            TcxCustomDataController* data = view->GetDataController();
            return data->IsNewItemRowFocused() ? -1 : data->GetFocusedRowIndex();
        };
        auto editorText = [editing] {
            return editing->IsEditing() ? static_cast<TcxCustomTextEdit*>(editing->GetEdit())->GetText() : String("(none)");
        };
        Input::KeyPress(VK_UP);
        TypeRow("0", "100");
        Then([=] {
            EXPECT_EQ(focus(), -1);
            EXPECT_EQ(editorText(), "");
            TypeRow("25", "99");
        });
        Then([=] {
            EXPECT_EQ(focus(), -1);
            Input::KeyPress(VK_DOWN);
        });
        Then([=] {
            EXPECT_EQ(focus(), 0);
            EXPECT_EQ(editorText(), "0");   // the row's chainage, not the new-item row's empty text
            Input::KeyPress(VK_UP);
        });
        Then([=] {
            EXPECT_EQ(focus(), -1);
            EXPECT_EQ(editorText(), "");
            Input::KeyPress(VK_DOWN);
            Input::KeyPress(VK_DOWN);
        });
        Then([=, this, &w] {
            EXPECT_EQ(focus(), 1);
            EXPECT_EQ(editorText(), "25");
            Input::KeyPress(VK_INSERT);
            TypeRow("10", "102");
            Then([=, &w] {
                EXPECT_EQ(focus(), -1);
                EXPECT_EQ(w.cxGrid1DBTableView1->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(0),
                          "记录:3");
                ClickTool(w.tbutCLose);
            });
        });
    });
    EXPECT_EQ(Rows("SELECT ID, Dist, H, SectionAngle, PointType FROM HandKeyInput ORDER BY ID"),
              (std::vector<String>{"1|0|100|0|数据输入点", "2|25|99|0|数据输入点", "3|10|102|0|数据输入点"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "已输入有测量断面数据，现在就导入吗");
    EXPECT_EQ(Rows("SELECT Dist, Space, H, PointType FROM GetPoint ORDER BY Dist"),
              (std::vector<String>{"0|0|100|起点", "10|10|102|数据输入点", "25|15|99|终点"}));
}

// Esc twice in the entry grid, whose editor is always shown: the first undoes
// the cell typed last, the second takes back the whole row, a new one
// started in the new-item row as much as an existing one edited. What is
// left is what was posted before; closing the window posts nothing more.
TEST_F(HandKeyInputWindow, EscTwiceTakesBackTheRowBeingTyped)
{
    struct Case {
        const char* name;
        bool existingRow;
    } cases[] = {{"a new row", false}, {"an existing row", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM HandKeyInput");
        HandKeyNextNumber = 1;
        boxes.clear();
        answers = {IDNO};
        Enter([&](TfrmHandKeyInput& w) {
            TcxCustomDataController* data = w.cxGrid1DBTableView1->GetDataController();
            Input::KeyPress(VK_UP);
            TypeRow("0", "100");
            Then([&, data] {
                if (c.existingRow) Input::KeyPress(VK_DOWN);
                Input::Type("5");
                Input::KeyPress(VK_RETURN);
                Input::Type("7");
                Input::KeyPress(VK_ESCAPE);
                Then([&, data] {
                    EXPECT_TRUE(data->IsEditing());   // only the elevation was undone
                    Input::KeyPress(VK_ESCAPE);
                    Then([&, data] {
                        EXPECT_FALSE(data->IsEditing());
                        EXPECT_EQ(data->GetSummary()->GetFooterSummaryDisplayText(0), "记录:1");
                        ClickTool(w.tbutCLose);
                    });
                });
            });
        });
        EXPECT_EQ(Rows("SELECT ID, Dist, H FROM HandKeyInput ORDER BY ID"), (std::vector<String>{"1|0|100"}));
    }
}

// More rows than the grid shows, scrolled to the last, then 新建一个断面: the
// scroll bar goes, and its place shows what a full repaint shows there.
TEST_F(HandKeyInputWindow, NoPieceOfTheScrollBarStaysAfterANewSection)
{
    String rows;
    for (int i = 1; i <= 40; ++i)
        rows += (i > 1 ? ", (" : "(") + IntToStr(i) + ", " + IntToStr(3 * i) + ", 50, 35, \"数据输入点\")";
    Exec("INSERT INTO HandKeyInput (ID, Dist, H, SectionAngle, PointType) VALUES " + rows);
    answers = {IDYES, IDNO};
    bool barShown = true;
    Enter([&](TfrmHandKeyInput& w) {
        TcxGridSite* site = w.cxGrid1DBTableView1->GetSite();
        site->SetFocus();
        CtrlKey(VK_END);
        Then([&, site] {
            ASSERT_TRUE(site->GetVScrollBarVisible());
            EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(w.GetHandle(), "last row"));
            ClickTool(w.tbutClear);
            Then([&, site] {
                barShown = site->GetVScrollBarVisible();
                EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(w.GetHandle(), "new section"));
                ClickTool(w.tbutCLose);
            });
        });
    });
    EXPECT_FALSE(barShown);
    EXPECT_EQ(Rows("SELECT ID FROM HandKeyInput"), std::vector<String>{});
}
}  // namespace
}  // namespace apptest

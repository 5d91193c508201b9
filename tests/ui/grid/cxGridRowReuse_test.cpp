// A grid laid out again (a page down, a page up, a change of its data or
// its look) lays the rows of its last layout out for the records it shows
// now. Whatever the rows showed before must not show through: after each
// step the grid paints what it paints with every row made anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/support/FullRepaint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxScrollBar.h"
#include "ui/foundation/cxStyles.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridMasterRowViewInfo.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

constexpr int RowCount = 80;

// Three columns over eighty records, about eight rows to a page, the
// focus on the first record.
class GridRowReuseTest : public GridTableViewTest {
public:
    using GridTableViewTest::Data;
    using GridTableViewTest::Rows;
    using GridTableViewTest::View;

protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Form->SetBounds(0, 0, 460, 360);
        Grid->SetBounds(0, 0, 320, 220);
        Number = AddColumn("编号");
        Number->SetWidth(60);
        Name = AddColumn("名称");
        Name->SetWidth(110);
        Kind = AddColumn("类别");
        Kind->SetWidth(90);
        std::vector<std::vector<String>> rows;
        static const char* const kinds[] = {"地形点", "钻孔位置", "剖面交点"};
        for (int i = 0; i < RowCount; ++i)
            rows.push_back({std::to_string(i), "ZK" + std::to_string(i * 7) + (i % 4 == 0 ? " 陡坎" : ""), kinds[i % 3]});
        Fill(rows);
        View->GetSite()->SetFocus();
        Controller()->SetFocusedRecordIndex(0);
        // The mouse rests off the grid: a cell laid out under it would be hot.
        const POINT away = Form->ClientToScreen(TPoint{400, 300});
        SetCursorPos(away.x, away.y);
        Relayout();
    }

public:
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
        ProcessPendingMessages();
    }
    void Press(int AKey)
    {
        Input::KeyPress(AKey);
        ProcessPendingMessages();
    }
    int Top() const { return Controller()->GetTopRecordIndex(); }
    std::vector<TcxCustomGridRecordViewInfo*> ShownRows() const
    {
        std::vector<TcxCustomGridRecordViewInfo*> rows;
        for (auto& item : Layout()->GetRecordsViewInfo()->Items)
            if (item) rows.push_back(item.get());
        return rows;
    }
    TcxStyle* NewStyle()
    {
        if (!Repository) Repository = new TcxStyleRepository(Form);
        return static_cast<TcxStyle*>(Repository->NewStyle(ClassOf<TcxStyle>()));
    }
    TcxGridTableView* AddDetail(const String& ACaption, const String& AColumn)
    {
        TcxGridLevel* level = Level->Add(Grid->GetOwner());
        level->SetCaption(ACaption);
        TcxGridTableView* view = MakeTableView();
        level->SetGridView(view);
        AddColumn(AColumn, view)->SetWidth(60);
        return view;
    }

    // The rows area (the scroll bar left out) in the form's window pixels.
    RECT RowsArea() const
    {
        const TRect bounds = Layout()->GetRowsViewInfo()->Bounds;
        const POINT topLeft = View->GetSite()->ClientToScreen(TPoint{bounds.left, bounds.top});
        const POINT bottomRight = View->GetSite()->ClientToScreen(TPoint{bounds.right, bounds.bottom});
        RECT window{};
        GetWindowRect(Form->GetHandle(), &window);
        return RECT{topLeft.x - window.left, topLeft.y - window.top, bottomRight.x - window.left, bottomRight.y - window.top};
    }

    // A scroll bar as it stands (the vertical one unless AHorizontal): its
    // range, page and position, and where its thumb lies.
    std::string BarState(bool AHorizontal = false) const
    {
        TcxControlScrollBar* bar = AHorizontal ? View->GetSite()->GetHScrollBar() : View->GetSite()->GetVScrollBar();
        if (!bar->GetVisible()) return "hidden";
        const TRect thumb = bar->GetPartBounds(szThumb);
        return std::to_string(bar->GetMin()) + ".." + std::to_string(bar->GetMax()) + " page " +
               std::to_string(bar->GetPageSize()) + " at " + std::to_string(bar->GetPosition()) + ", thumb " +
               (AHorizontal ? std::to_string(thumb.left) + "-" + std::to_string(thumb.right)
                            : std::to_string(thumb.top) + "-" + std::to_string(thumb.bottom));
    }
    // Drags the vertical bar's thumb by ADY pixels and lets it go.
    void DragThumb(int ADY)
    {
        TcxControlScrollBar* bar = View->GetSite()->GetVScrollBar();
        const TRect thumb = bar->GetPartBounds(szThumb);
        const POINT from = bar->ClientToScreen(TPoint{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
        Input::MouseDown(TInputButton::Left, from);
        ProcessPendingMessages();
        Input::MouseMove(POINT{from.x, from.y + ADY / 2});
        ProcessPendingMessages();
        Input::MouseMove(POINT{from.x, from.y + ADY});
        ProcessPendingMessages();
        Input::MouseUp(TInputButton::Left, POINT{from.x, from.y + ADY});
        ProcessPendingMessages();
    }

    // What the screen shows now is what a full repaint of the same layout
    // shows, and its rows and scroll bar are what the grid shows laid out
    // with no row of a layout before it (every row and cell made for its
    // record).
    ::testing::AssertionResult PaintsAsRowsMadeAnew(const std::string& AStep)
    {
        const std::string bar = BarState();
        ::testing::AssertionResult repainted = testsupport::ShowsWhatAFullRepaintShows(Form->GetHandle(), AStep.c_str());
        if (!repainted) return repainted;
        const RECT area = RowsArea();
        const std::vector<uint32_t> kept = testsupport::WindowPixels(Form->GetHandle());
        const int top = Top();
        Layout()->RecreateViewInfos();
        Layout()->Recalculate();
        if (Top() != top) return ::testing::AssertionFailure() << AStep << ": the top row moved from " << top << " to " << Top();
        if (BarState() != bar)
            return ::testing::AssertionFailure() << AStep << ": the scroll bar stood " << bar << ", laid out afresh " << BarState();
        RedrawWindow(Form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ProcessPendingMessages();
        const std::vector<uint32_t> made = testsupport::WindowPixels(Form->GetHandle());
        if (kept.empty() || kept.size() != made.size()) return ::testing::AssertionFailure() << AStep << ": no pixels to compare";
        const int w = static_cast<int>(kept[0]);
        int n = 0, left = w, upper = 1 << 30, right = -1, bottom = -1;
        for (size_t i = 1; i < kept.size(); ++i) {
            if (kept[i] == made[i]) continue;
            const int x = static_cast<int>((i - 1) % w), y = static_cast<int>((i - 1) / w);
            if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) continue;
            ++n;
            left = std::min(left, x), right = std::max(right, x);
            upper = std::min(upper, y), bottom = std::max(bottom, y);
        }
        if (n == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << AStep << ": " << n << " pixels differ from rows made anew, within (" << left
                                             << "," << upper << ")-(" << right << "," << bottom << ")";
    }

    TcxGridColumn* Number = nullptr;
    TcxGridColumn* Name = nullptr;
    TcxGridColumn* Kind = nullptr;
    TcxStyleRepository* Repository = nullptr;
    std::unique_ptr<TcxCheckBoxProperties> CheckBox;
};

TEST_F(GridRowReuseTest, PageDownShowsTheNextRecordsInTheRowsItHad)
{
    const std::vector<TcxCustomGridRecordViewInfo*> before = ShownRows();
    ASSERT_GE(before.size(), 5u);
    const int oldTop = Top();
    std::vector<TcxCustomGridRecord*> oldRecords;
    for (TcxCustomGridRecordViewInfo* row : before) oldRecords.push_back(row->GridRecord);
    // Every cell painted belongs to the record its row shows now and shows
    // that record's text.
    std::vector<std::string> wrong;
    int painted = 0;
    View->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas*, TcxCustomGridCellViewInfo* ACell, bool&) {
        auto* cell = dynamic_cast<TcxGridDataCellViewInfo*>(ACell);
        if (!cell) return;
        ++painted;
        TcxCustomGridRecord* record = cell->GetGridRecord();
        const String expected = record->GetDisplayText(cell->Item->GetIndex());
        if (record->GetViewInfo() != cell->RecordViewInfo || cell->Text != expected)
            wrong.push_back(std::to_string(record->GetIndex()) + ":" + cell->Text + "/" + expected);
    };
    Press(VK_NEXT);
    Press(VK_NEXT);
    ASSERT_GT(Top(), oldTop);
    const std::vector<TcxCustomGridRecordViewInfo*> after = ShownRows();
    ASSERT_EQ(after.size(), before.size());
    const std::set<TcxCustomGridRecordViewInfo*> made(before.begin(), before.end());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made.count(after[i]), 1u) << "a row of the page before stands for a record of this one";
        EXPECT_EQ(after[i]->GridRecord->GetIndex(), Top() + static_cast<int>(i));
        EXPECT_EQ(after[i]->GridRecord->GetViewInfo(), after[i]);
        EXPECT_EQ(after[i]->RecordsViewInfo, Layout()->GetRecordsViewInfo());
    }
    // The records scrolled away no longer know a row.
    for (TcxCustomGridRecord* record : oldRecords)
        if (std::find_if(after.begin(), after.end(), [&](auto* row) { return row->GridRecord == record; }) == after.end())
            EXPECT_FALSE(record->HasViewInfo()) << record->GetIndex();
    EXPECT_GT(painted, 0);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    View->OnCustomDrawCell = nullptr;
    EXPECT_TRUE(PaintsAsRowsMadeAnew("page down"));
}

// A press on a cell whose row is laid out again for another record finds
// the cell gone, as it did when the rows were freed.
TEST_F(GridRowReuseTest, ACellLaidOutAgainIsNoLongerTheOnePressed)
{
    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(ShownRows().at(2));
    ASSERT_NE(row, nullptr);
    TcxGridDataCellViewInfo* cell = row->GetCell(1);
    Layout()->AddProcessingCell(cell);
    ASSERT_TRUE(Layout()->IsProcessingCell(cell));
    Press(VK_NEXT);
    Press(VK_NEXT);
    EXPECT_FALSE(Layout()->IsProcessingCell(cell));
}

// Columns wider than the grid scroll sideways by pixels as the focus moves
// across them by keys: the rows are shifted, not laid out, and the
// horizontal bar's thumb goes with them at once.
TEST_F(GridRowReuseTest, ASidewaysShiftMovesTheHorizontalThumbWithTheRows)
{
    Name->SetWidth(260);
    Kind->SetWidth(240);
    Relayout();
    ASSERT_EQ(BarState(true).rfind("0..", 0), 0u) << "the columns overhang: " << BarState(true);
    Number->SetFocused(true);
    ProcessPendingMessages();
    int farthest = 0;
    for (const char* step : {"right to the name", "right to the kind", "back to the name", "back to the number"}) {
        Press(step[0] == 'r' ? VK_RIGHT : VK_LEFT);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(Form->GetHandle(), step));
        const std::string bar = BarState(true), vertical = BarState();
        const int leftPos = Controller()->GetLeftPos();
        farthest = std::max(farthest, leftPos);
        Layout()->RecreateViewInfos();
        Layout()->Recalculate();
        ASSERT_EQ(Controller()->GetLeftPos(), leftPos) << step;
        EXPECT_EQ(bar, BarState(true)) << step << ": as shifted, then laid out afresh";
        EXPECT_EQ(vertical, BarState()) << step;
    }
    EXPECT_GT(farthest, 0) << "the rows never moved sideways";
    EXPECT_EQ(Controller()->GetLeftPos(), 0);
}

// The cell being searched in lies in a column shifted out of view, which
// frees it; a page down from the last row shown then takes the rows away
// before anything is laid out, and must not ask the freed cell which item
// it showed.
TEST_F(GridRowReuseTest, ASearchedCellShiftedOutOfViewIsNotReachedWhenItsRowLeaves)
{
    Name->SetWidth(260);
    Kind->SetWidth(240);
    View->GetTableOptionsBehavior()->SetIncSearch(true);
    Relayout();
    const int last = Controller()->GetLastVisibleRecordIndex();
    Controller()->SetFocusedRecordIndex(last);
    Number->SetFocused(true);
    ProcessPendingMessages();
    Input::Type(std::to_string(last));
    ProcessPendingMessages();
    ASSERT_TRUE(Controller()->IsIncSearching());
    ASSERT_EQ(Controller()->GetFocusedRecordIndex(), last);
    TcxGridTableDataCellViewInfo* searched = Layout()->GetRecordsViewInfo()->GetSearchCell();
    ASSERT_NE(searched, nullptr);
    ASSERT_EQ(searched->Item, Number);
    Controller()->SetLeftPos(200);
    ASSERT_GT(Controller()->GetLeftPos(), Number->GetWidth()) << "the number column is still in view";
    Press(VK_NEXT);
    EXPECT_GT(Top(), 0);
    EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(Form->GetHandle(), "searched, shifted and paged"));
}

// The cells of a column laid out in one pass draw their texts through one
// editor view data: each cell must come out as it does laid out alone, with
// a view data of its own. Rows as high as their texts measure each cell first
// (as a measure, not a drawing), and long names end in an ellipsis.
TEST_F(GridRowReuseTest, CellsLaidOutTogetherDrawAsCellsLaidOutAlone)
{
    View->GetOptionsView()->SetCellAutoHeight(true);
    View->GetOptionsView()->SetCellEndEllipsis(true);
    Name->SetWidth(48);
    Relayout();
    Press(VK_NEXT);
    Press(VK_NEXT);
    ASSERT_GT(Top(), 0);
    auto shown = [this] {
        std::vector<std::string> out;
        for (TcxCustomGridRecordViewInfo* row : ShownRows()) {
            auto* dataRow = dynamic_cast<TcxGridDataRowViewInfo*>(row);
            if (!dataRow) continue;
            for (auto& cell : dataRow->CellViewInfos) {
                auto* text = cell ? dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo.get()) : nullptr;
                if (!text) continue;
                const TRect r = text->TextRect;
                out.push_back(std::to_string(row->GridRecord->GetIndex()) + "/" + cell->Item->GetCaption() + ": " +
                              text->Text + " flags " + std::to_string(text->DrawTextFlags) + " options " +
                              std::to_string(text->PaintOptions) + " lines " + std::to_string(text->MaxLineCount) +
                              " text " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                              std::to_string(r.right) + "," + std::to_string(r.bottom) + " row " +
                              std::to_string(row->Bounds.Height()));
            }
        }
        return out;
    };
    const std::vector<std::string> together = shown();
    ASSERT_FALSE(together.empty());
    for (TcxCustomGridRecordViewInfo* row : ShownRows()) row->Recalculate();
    const std::vector<std::string> alone = shown();
    ASSERT_EQ(together.size(), alone.size());
    for (size_t i = 0; i < together.size(); ++i) EXPECT_EQ(together[i], alone[i]);
}

struct TReuseCase {
    const char* Name;
    std::function<void(GridRowReuseTest&)> Setup;   // before the first page down
    std::function<void(GridRowReuseTest&)> Act;     // on the page paged to
};

class GridRowReuseCaseTest : public GridRowReuseTest, public ::testing::WithParamInterface<TReuseCase> {};

// Each case pages, acts on the page and pages on and back: every layout
// takes the rows of the one before, and each shows what rows made anew show.
TEST_P(GridRowReuseCaseTest, PagesAsRowsMadeAnew)
{
    const TReuseCase& c = GetParam();
    if (c.Setup) {
        c.Setup(*this);
        Relayout();
        // A handler set tells the grid nothing: it is shown again whole.
        View->GetSite()->Invalidate();
        ProcessPendingMessages();
    }
    ASSERT_TRUE(PaintsAsRowsMadeAnew(std::string(c.Name) + ".start"));
    Press(VK_NEXT);
    Press(VK_NEXT);
    ASSERT_GT(Top(), 0);
    EXPECT_TRUE(PaintsAsRowsMadeAnew(std::string(c.Name) + ".paged"));
    if (c.Act) {
        c.Act(*this);
        ProcessPendingMessages();
        EXPECT_TRUE(PaintsAsRowsMadeAnew(std::string(c.Name) + ".acted"));
    }
    Press(VK_NEXT);
    EXPECT_TRUE(PaintsAsRowsMadeAnew(std::string(c.Name) + ".next"));
    Press(VK_PRIOR);
    Press(VK_PRIOR);
    EXPECT_TRUE(PaintsAsRowsMadeAnew(std::string(c.Name) + ".back"));
}

using T = GridRowReuseTest;

INSTANTIATE_TEST_SUITE_P(
    Changes, GridRowReuseCaseTest,
    ::testing::Values(
        TReuseCase{"ChangedValue", nullptr,
                   [](T& t) {
                       t.Data()->SetValue(t.Top() + 1, 1, Variant(String("改过的名称 ZK-999")));
                       t.Data()->SetValue(t.Top() + 2, 2, Variant(String()));
                   }},
        TReuseCase{"ColumnWidth", nullptr, [](T& t) { t.Name->SetWidth(40); }},
        TReuseCase{"HiddenColumn", nullptr, [](T& t) { t.Number->SetVisible(false); }},
        TReuseCase{"Font", nullptr,
                   [](T& t) {
                       TcxStyle* big = t.NewStyle();
                       auto font = std::make_unique<TFont>();
                       font->SetSize(14);
                       font->SetStyle(TFontStyles{fsBold});
                       big->SetFont(font.get());
                       t.View->GetTableStyles()->SetStyle(TcxCustomGridTableViewStyles::vsContent, big);
                   }},
        TReuseCase{"StyleByRecord",
                   [](T& t) {
                       TcxStyle* marked = t.NewStyle();
                       marked->SetColor(clYellow);
                       marked->SetTextColor(clRed);
                       t.View->GetTableStyles()->SetOnGetContentStyle(
                           [marked](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                    TcxStyle*& AStyle) {
                               if (ARecord && ARecord->GetIndex() % 3 == 0 && AItem != nullptr) AStyle = marked;
                           });
                   },
                   nullptr},
        TReuseCase{"FocusedAndSelected", [](T& t) { t.View->GetOptionsSelection()->SetMultiSelect(true); },
                   [](T& t) {
                       t.Controller()->SetFocusedRecordIndex(t.Top() + 2);
                       t.Rows()->GetRowRecord(t.Top() + 4)->SetSelected(true);
                       t.Kind->SetFocused(true);
                   }},
        TReuseCase{"Grouped",
                   [](T& t) {
                       t.Kind->SetGroupIndex(0);
                       t.Data()->GetGroups()->FullExpand();
                   },
                   [](T& t) { t.Rows()->GetRowRecord(t.Top() + 1)->SetExpanded(false); }},
        TReuseCase{"ExpandedDetail", [](T& t) { t.AddDetail("地层", "层号"); },
                   [](T& t) {
                       auto* master = dynamic_cast<TcxGridMasterDataRow*>(t.Rows()->GetRowRecord(t.Top() + 1));
                       ASSERT_NE(master, nullptr);
                       master->SetExpanded(true);
                       gridtest::FillTextRows(master->DetailGridViews(0)->GetDataController(), {{"1"}, {"2"}});
                   }},
        TReuseCase{"Preview", [](T& t) { t.View->GetPreview()->SetColumn(t.Kind); t.View->GetPreview()->SetVisible(true); },
                   [](T& t) { t.View->GetPreview()->SetVisible(false); }},
        // Every third record shows a check box in the number column: a row
        // kept from the page before keeps its box where the row moved to.
        TReuseCase{"CheckBoxForSomeRecords",
                   [](T& t) {
                       t.CheckBox = std::make_unique<TcxCheckBoxProperties>(nullptr);
                       t.CheckBox->SetValueChecked(Variant(String("1")));
                       t.Number->OnGetProperties = [&t](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord,
                                                        TcxCustomEditProperties*& AProperties) {
                           if (ARecord && ARecord->GetIndex() % 3 == 1) AProperties = t.CheckBox.get();
                       };
                   },
                   [](T& t) { t.Press(VK_NEXT); }},
        TReuseCase{"ThumbDragged", nullptr, [](T& t) { t.DragThumb(40); }},
        // Group footers under the last row of each group: a row laid out
        // without footers (none where none show) and then for a record that
        // closes a group takes its footer.
        TReuseCase{"GroupFooters",
                   [](T& t) {
                       t.Kind->SetGroupIndex(0);
                       t.Data()->GetGroups()->FullExpand();
                       t.View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
                   },
                   [](T& t) { t.View->GetOptionsView()->SetGroupFooters(gfInvisible); }},
        TReuseCase{"GroupFootersAlwaysShown",
                   [](T& t) {
                       t.Kind->SetGroupIndex(0);
                       t.Data()->GetGroups()->FullExpand();
                   },
                   [](T& t) {
                       t.View->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
                       t.Rows()->GetRowRecord(t.Top() + 1)->SetExpanded(false);
                   }},
        TReuseCase{"CtrlEnd", nullptr,
                   [](T& t) {
                       Input::HoldModifiers(false, true, false);
                       t.Press(VK_END);
                       Input::ReleaseModifiers();
                   }}),
    [](const ::testing::TestParamInfo<TReuseCase>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace

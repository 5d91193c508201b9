#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Messages.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

// Rows as high as their text under cell auto height: six one-line remarks,
// then six of four lines. Only the rows take room in the site.
class GridPagingTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        TcxGridColumn* remark = AddColumn("备注");
        remark->SetVisible(true);
        remark->SetWidth(150);
        View->GetOptionsView()->SetGroupByBox(false);
        View->GetOptionsView()->SetHeader(false);
        View->GetOptionsView()->SetCellAutoHeight(true);
        std::vector<std::vector<String>> rows;
        for (int i = 0; i < 6; ++i) rows.push_back({"短"});
        for (int i = 0; i < 6; ++i) rows.push_back({"第一行\n第二行\n第三行\n第四行"});
        Fill(rows);
        Relayout();
        Short = RowHeightOf(0);
        Tall = RowHeightOf(6);
        Area = Layout()->GetRowsViewInfo()->ContentBounds.Height();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    void Key(WORD AKey)
    {
        WORD key = AKey;
        Controller()->KeyDown(key, TShiftState{});
        Relayout();
    }
    int Focused() const { return Controller()->GetFocusedRecordIndex(); }
    int Top() const { return Controller()->GetTopRecordIndex(); }
    // The shown row of a record, or nil.
    TcxCustomGridRowViewInfo* ShownRow(int ARecordIndex) const
    {
        TcxGridRowsViewInfo* rows = Layout()->GetRowsViewInfo();
        const int i = ARecordIndex - Top();
        return i >= 0 && i < rows->MeasuredCount ? rows->GetRow(i) : nullptr;
    }
    int RowHeightOf(int ARecordIndex)
    {
        Controller()->SetTopRecordIndex(ARecordIndex);
        Relayout();
        return ShownRow(ARecordIndex)->Bounds.Height();
    }
    int HeightOf(int ARecordIndex) const { return ARecordIndex < 6 ? Short : Tall; }
    // The last record that shows whole when AFrom is at the top.
    int LastWholeFrom(int AFrom) const
    {
        int used = 0;
        int last = AFrom;
        for (int i = AFrom; i < 12 && used + HeightOf(i) <= Area; ++i) {
            used += HeightOf(i);
            last = i;
        }
        return last;
    }
    // How many records above AFrom, itself included, show whole in a page.
    int FitUpFrom(int AFrom) const
    {
        int used = 0;
        int count = 0;
        for (int i = AFrom; i >= 0 && used + HeightOf(i) <= Area; --i) {
            used += HeightOf(i);
            ++count;
        }
        return std::max(count, 1);
    }

    int Short = 0;
    int Tall = 0;
    int Area = 0;
};

TEST_F(GridPagingTest, ARowIsAsHighAsItsTallestCellAndItsCellsFillIt)
{
    EXPECT_EQ(Short, Layout()->GetRowsViewInfo()->RowHeight) << "one line needs no more than a default row";
    EXPECT_GT(Tall, 3 * Short);
    Controller()->SetTopRecordIndex(5);
    Relayout();
    auto* tall = dynamic_cast<TcxGridDataRowViewInfo*>(ShownRow(6));
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->Bounds.Height(), Tall);
    EXPECT_EQ(ShownRow(7)->Bounds.Height(), Tall) << "the same text, the same height";
    // The cell reaches to the row's bottom and wraps its text.
    TcxGridDataCellViewInfo* cell = tall->GetCell(0);
    EXPECT_EQ(cell->Bounds.top, tall->Bounds.top);
    EXPECT_EQ(cell->Bounds.bottom, tall->Bounds.bottom);
    EXPECT_TRUE(cell->MultiLine);
    // A fixed row height ends the rows' own heights.
    View->GetOptionsView()->SetDataRowHeight(Short);
    Relayout();
    EXPECT_EQ(ShownRow(6)->Bounds.Height(), Short);
}

TEST_F(GridPagingTest, PageDownOverTallerRowsReachesTheLastRowWithTheFocusInView)
{
    ASSERT_GT(Tall, 3 * Short) << "four lines of text make a taller row";
    ASSERT_LE(3 * Tall, Area);
    ASSERT_GT(4 * Tall, Area) << "a page holds three tall rows, not four";
    Controller()->SetTopRecordIndex(0);
    View->GetViewData()->GetRowRecord(0)->SetFocused(true);
    Relayout();

    // The first press goes to the last row shown whole.
    Key(VK_NEXT);
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(Focused(), LastWholeFrom(0));
    // Each further press brings the focused row up to the top and focuses
    // the last whole row below it, until the last row is reached.
    for (int press = 0; press < 12 && Focused() != 11; ++press) {
        const int from = Focused();
        Key(VK_NEXT);
        SCOPED_TRACE(from);
        TcxCustomGridRowViewInfo* row = ShownRow(Focused());
        ASSERT_NE(row, nullptr);
        EXPECT_LE(row->Bounds.bottom, Layout()->GetRowsViewInfo()->ContentBounds.bottom);
        EXPECT_GT(Focused(), from);
    }
    EXPECT_EQ(Focused(), 11);
    // At the end the page is full: three tall rows fit, a fourth would not.
    EXPECT_EQ(Top(), 12 - FitUpFrom(11));
    EXPECT_EQ(Top(), 9);
}

TEST_F(GridPagingTest, PageUpFromTheEndGoesBackAPageOfTheRowsThatFitAbove)
{
    Controller()->SetTopRecordIndex(9);
    View->GetViewData()->GetRowRecord(11)->SetFocused(true);
    Relayout();
    ASSERT_EQ(Top(), 9);
    // The first press focuses the top row, the next shows the rows that fit
    // above it with it at the bottom.
    Key(VK_PRIOR);
    EXPECT_EQ(Focused(), 9);
    Key(VK_PRIOR);
    EXPECT_EQ(Top(), 9 - FitUpFrom(9) + 1);
    EXPECT_EQ(Focused(), Top());
    // Focusing a record below the page brings it in at the bottom, whole.
    ASSERT_LT(Top() + Layout()->GetRowsViewInfo()->VisibleCount - 1, 10);
    View->GetViewData()->GetRowRecord(10)->SetFocused(true);
    Controller()->MakeFocusedRecordVisible();
    Relayout();
    TcxCustomGridRowViewInfo* row = ShownRow(10);
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->Bounds.bottom, Layout()->GetRowsViewInfo()->ContentBounds.bottom);
    EXPECT_EQ(Top(), 10 - FitUpFrom(10) + 1);
}

}  // namespace

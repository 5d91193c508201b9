#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/foundation/cxControl.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableLayout.h"

namespace {

// Three points of two types, grouped by type: 地形点 holds P1 (1.5) and P2
// (2.5), 水准点 holds P3 (4.0). The depth column sums its group in the
// group footers.
class GridGroupFooterTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Type = AddColumn("类型");
        Name = AddColumn("名称");
        Depth = AddColumn("深度");
        Depth->GetDataBinding()->SetValueType("Float");
        for (TcxGridColumn* column : {Type, Name, Depth}) {
            column->SetVisible(true);
            column->SetWidth(80);
        }
        Data()->BeginUpdate();
        Data()->SetRecordCount(3);
        const std::vector<std::vector<Variant>> rows = {
            {Variant("地形点"), Variant("P1"), Variant(1.5)},
            {Variant("地形点"), Variant("P2"), Variant(2.5)},
            {Variant("水准点"), Variant("P3"), Variant(4.0)}};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 3; ++i) Data()->SetValue(r, i, rows[static_cast<size_t>(r)][static_cast<size_t>(i)]);
        Data()->EndUpdate();
        Depth->GetSummary()->SetGroupFooterKind(skSum);
        Depth->GetSummary()->SetGroupFooterFormat("Σ 0.0");
        View->GetOptionsView()->SetGroupByBox(false);
        Type->SetGroupIndex(0);
        Data()->GetGroups()->FullExpand();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxCustomGridRowViewInfo* Row(int AIndex) const { return Layout()->GetRowsViewInfo()->GetRow(AIndex); }
    TcxLookAndFeelPainterClass LookAndFeel() const { return View->GetLookAndFeelPainter(); }
    // A footer band's height: its frame around one line of cells, each cell
    // a text line with 2 pixels above and below, its own frame and its indent.
    int FooterHeight()
    {
        TcxLookAndFeelPainterClass painter = LookAndFeel();
        const TcxBorders borders = painter->FooterBorders();
        const int frame = (borders.Contains(bTop) ? painter->FooterBorderWidth() : 0) +
                          (borders.Contains(bBottom) ? painter->FooterBorderWidth() : 0);
        TcxViewParams params;
        View->GetStyles()->GetFooterParams(nullptr, nullptr, -1, params);
        const int textHeight = Layout()->GetFontHeight(params.Font);
        return frame + textHeight + 4 + 2 * painter->FooterCellBorderWidth() + 2 * painter->FooterCellIndent();
    }

    TcxGridColumn* Type = nullptr;
    TcxGridColumn* Name = nullptr;
    TcxGridColumn* Depth = nullptr;
};

struct FooterCase {
    const char* name;
    TcxGridGroupFootersMode mode;
    bool collapseFirst;
    // Per shown row: each footer as (index, group level, depth text); the
    // rows read group, data, data, group, data (or group, group, data).
    std::vector<std::vector<std::tuple<int, int, String>>> footers;
};

TEST_F(GridGroupFooterTest, EachRowShowsTheFootersOfTheGroupsItCloses)
{
    const std::vector<FooterCase> cases = {
        {"invisible", gfInvisible, false, {{}, {}, {}, {}, {}}},
        {"when expanded", gfVisibleWhenExpanded, false, {{}, {}, {{0, 0, "Σ 4.0"}}, {}, {{0, 0, "Σ 4.0"}}}},
        {"always", gfAlwaysVisible, false, {{}, {}, {{1, 0, "Σ 4.0"}}, {}, {{1, 0, "Σ 4.0"}}}},
        // A collapsed group shows its own footer under its row only when
        // footers show always; the one below still closes its group.
        {"always, collapsed", gfAlwaysVisible, true, {{{0, 0, "Σ 4.0"}}, {}, {{1, 0, "Σ 4.0"}}}},
        {"when expanded, collapsed", gfVisibleWhenExpanded, true, {{}, {}, {{0, 0, "Σ 4.0"}}}},
    };
    for (const FooterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Data()->GetGroups()->FullExpand();
        if (c.collapseFirst) View->GetViewData()->GetRowRecord(0)->SetExpanded(false);
        View->GetOptionsView()->SetGroupFooters(c.mode);
        Relayout();
        ASSERT_EQ(Layout()->GetRowsViewInfo()->MeasuredCount, static_cast<int>(c.footers.size()));
        for (size_t r = 0; r < c.footers.size(); ++r) {
            SCOPED_TRACE(r);
            TcxGridRowFootersViewInfo* footers = Row(static_cast<int>(r))->GetFootersViewInfo();
            ASSERT_EQ(footers->Count(), static_cast<int>(c.footers[r].size()));
            for (size_t f = 0; f < c.footers[r].size(); ++f) {
                const auto& [index, level, text] = c.footers[r][f];
                TcxGridRowFooterViewInfo* footer = footers->GetItem(static_cast<int>(f));
                EXPECT_EQ(footer->Index, index);
                EXPECT_EQ(footer->GetGroupLevel(), level);
                EXPECT_FALSE(footer->GetItem(1)->GetVisible()) << "名称 has no group footer summary";
                ASSERT_TRUE(footer->GetItem(2)->GetVisible());
                EXPECT_EQ(footer->GetItem(2)->Text, text);
            }
        }
    }
}

TEST_F(GridGroupFooterTest, TheSecondGroupsFooterSumsOnlyItsOwnRows)
{
    Data()->SetValue(2, 2, Variant(7.25));
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Relayout();
    EXPECT_EQ(Row(2)->GetFootersViewInfo()->GetItem(0)->GetItem(2)->Text, "Σ 4.0");
    EXPECT_EQ(Row(4)->GetFootersViewInfo()->GetItem(0)->GetItem(2)->Text, "Σ 7.3");
}

TEST_F(GridGroupFooterTest, AFooterLiesUnderItsRowIndentedToItsGroup)
{
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Relayout();
    TcxGridTableViewInfo* layout = Layout();
    const int indent = LookAndFeel()->ExpandButtonExtent() + 6;
    ASSERT_EQ(layout->LevelIndent, indent);
    const int rowHeight = layout->GetRowsViewInfo()->RowHeight;
    const int footerHeight = FooterHeight();

    TcxCustomGridRowViewInfo* plain = Row(1);
    TcxCustomGridRowViewInfo* closing = Row(2);
    EXPECT_EQ(plain->Bounds.Height(), rowHeight);
    EXPECT_EQ(closing->Bounds.Height(), rowHeight + footerHeight);
    EXPECT_EQ(closing->Bounds.top, plain->Bounds.bottom);

    // Under the row's cells, right of the group's indent, as wide as the rows less it.
    TcxGridRowFooterViewInfo* footer = closing->GetFootersViewInfo()->GetItem(0);
    const TRect& row = closing->Bounds;
    EXPECT_EQ(footer->Bounds, (TRect{row.left + indent, row.top + rowHeight, row.left + 80 + indent + 80 + 80, row.bottom}));

    // The depth cell stands under the depth header, its frame inside the footer's.
    TcxGridColumnHeaderViewInfo* header = layout->GetHeaderViewInfo()->GetItem(2);
    const int cellIndent = LookAndFeel()->FooterCellIndent();
    const TRect& cell = footer->GetItem(2)->Bounds;
    EXPECT_EQ(cell.left, header->GetRealBounds().left + cellIndent);
    const int frameTop = LookAndFeel()->FooterBorders().Contains(bTop) ? LookAndFeel()->FooterBorderWidth() : 0;
    EXPECT_EQ(cell.top, footer->Bounds.top + frameTop + cellIndent);
    // The first cell loses the indent the header's first cell carries, so both end together.
    EXPECT_EQ(footer->GetItem(0)->Bounds.right, layout->GetHeaderViewInfo()->GetItem(0)->Bounds.right - cellIndent);

    // The outer indent runs beside the footer down to the row's bottom.
    TRect indentCell;
    closing->GetIndentBounds(0, indentCell);
    EXPECT_EQ(indentCell, (TRect{row.left, row.top, row.left + indent, row.bottom}));
}

TEST_F(GridGroupFooterTest, AnAlwaysShownFooterStartsAtItsGroupRowsIndentAndEndsTheIndentAboveIt)
{
    View->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
    Relayout();
    TcxCustomGridRowViewInfo* closing = Row(2);
    const TRect& row = closing->Bounds;
    TcxGridRowFooterViewInfo* footer = closing->GetFootersViewInfo()->GetItem(0);
    EXPECT_EQ(footer->Bounds.left, row.left);
    EXPECT_EQ(footer->Bounds.Width(), 80 + Layout()->LevelIndent + 80 + 80);
    TRect indentCell;
    closing->GetIndentBounds(0, indentCell);
    EXPECT_EQ(indentCell.bottom, footer->Bounds.top);

    // A collapsed group row: its caption keeps the row's own height, the footer lies beneath.
    View->GetViewData()->GetRowRecord(0)->SetExpanded(false);
    Relayout();
    auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
    ASSERT_NE(group, nullptr);
    const int own = group->Bounds.Height() - FooterHeight();
    EXPECT_EQ(group->CellViewInfo->Bounds.Height(), own);
    EXPECT_EQ(group->GetFootersViewInfo()->GetItem(0)->Bounds.top, group->Bounds.top + own);
}

TEST_F(GridGroupFooterTest, TheLastRowOfTwoGroupsStacksTheInnerFooterAboveTheOuter)
{
    Name->SetGroupIndex(1);
    Data()->GetGroups()->FullExpand();
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Relayout();
    // Rows: 地形点, P1 group, P1, P2 group, P2, ... P2 closes its name group and its type group.
    TcxCustomGridRowViewInfo* p2 = Row(4);
    ASSERT_EQ(p2->GetLevel(), 2);
    TcxGridRowFootersViewInfo* footers = p2->GetFootersViewInfo();
    ASSERT_EQ(footers->Count(), 2);
    TcxGridRowFooterViewInfo* inner = footers->GetItem(0);
    TcxGridRowFooterViewInfo* outer = footers->GetItem(1);
    EXPECT_EQ(inner->GetGroupLevel(), 1);
    EXPECT_EQ(inner->GetItem(2)->Text, "Σ 2.5");
    EXPECT_EQ(outer->GetGroupLevel(), 0);
    EXPECT_EQ(outer->GetItem(2)->Text, "Σ 4.0");
    const int indent = Layout()->LevelIndent;
    const TRect& row = p2->Bounds;
    EXPECT_EQ(inner->Bounds.left, row.left + 2 * indent);
    EXPECT_EQ(outer->Bounds.left, row.left + indent);
    EXPECT_EQ(inner->Bounds.top, row.top + Layout()->GetRowsViewInfo()->RowHeight);
    EXPECT_EQ(outer->Bounds.top, inner->Bounds.bottom);
    EXPECT_EQ(outer->Bounds.bottom, row.bottom);
    // Both footers end at the same right edge: the rows' right.
    EXPECT_EQ(inner->Bounds.right, outer->Bounds.right);
    // Indent 1 runs beside the inner footer and stops at the outer one,
    // which reaches under it; indent 0 runs beside both.
    TRect R;
    p2->GetIndentBounds(1, R);
    EXPECT_EQ(R.bottom, outer->Bounds.top);
    p2->GetIndentBounds(0, R);
    EXPECT_EQ(R.bottom, row.bottom);
    // P1 closes only its name group.
    ASSERT_EQ(Row(2)->GetFootersViewInfo()->Count(), 1);
    EXPECT_EQ(Row(2)->GetFootersViewInfo()->GetItem(0)->GetItem(2)->Text, "Σ 1.5");
}

TEST_F(GridGroupFooterTest, RowSeparatorsFollowTheGroupsTheRowsOpenAndClose)
{
    View->GetOptionsView()->SetRowSeparatorWidth(3);
    Relayout();
    const int indent = Layout()->LevelIndent;
    TRect R;
    Row(1)->GetSeparatorBounds(R);
    EXPECT_EQ(R, (TRect{Row(1)->Bounds.left + indent, Row(1)->Bounds.bottom - 3, Row(1)->Bounds.right, Row(1)->Bounds.bottom}));
    Row(2)->GetSeparatorBounds(R);
    EXPECT_EQ(R.left, Row(2)->Bounds.left);
    EXPECT_EQ(R.top, Row(2)->Bounds.bottom - 3);
    // An expanded group row's own separator starts right of its button;
    // the piece under the button belongs to the indent.
    auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
    ASSERT_NE(group, nullptr);
    const TRect& row = group->Bounds;
    group->GetSeparatorBounds(R);
    EXPECT_EQ(R, (TRect{row.left + indent, row.bottom - 3, row.right, row.bottom}));
    group->GetIndentSeparatorBounds(R);
    EXPECT_EQ(R, (TRect{row.left, row.bottom - 3, row.left + indent, row.bottom}));
    View->GetViewData()->GetRowRecord(0)->SetExpanded(false);
    Relayout();
    group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
    group->GetIndentSeparatorBounds(R);
    EXPECT_TRUE(IsRectEmpty(&R)) << "collapsed, the row's separator runs under its button";
}

TEST_F(GridGroupFooterTest, BestFitMakesRoomForTheGroupFootersSum)
{
    View->GetOptionsView()->SetHeader(false);
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Relayout();
    TcxViewParams params;
    Depth->GetColumnStyles()->GetFooterParams(nullptr, 0, params);
    TcxCanvas* canvas = Layout()->GetCanvas();
    canvas->SetFont(params.Font);
    const int text = canvas->TextWidth("Σ 4.0");
    TcxLookAndFeelPainterClass painter = LookAndFeel();
    // The cell's frame, the text with 2 pixels each side, the cell's indent each side.
    EXPECT_EQ(Layout()->GetColumnBestFitWidth(Depth),
              2 * painter->FooterCellBorderWidth() + text + 4 + 2 * painter->FooterCellIndent());
    EXPECT_EQ(Layout()->GetColumnBestFitWidth(Name), 0) << "no summary, no header: nothing to fit";
}

TEST_F(GridGroupFooterTest, AClickOnAGroupFooterFindsItsCellOrItsBand)
{
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Relayout();
    TcxGridRowFooterViewInfo* footer = Row(2)->GetFootersViewInfo()->GetItem(0);
    struct Click {
        const char* name;
        TPoint at;
        int code;
        TcxGridColumn* column;
    };
    const TRect& depth = footer->GetItem(2)->Bounds;
    const TRect& name = footer->GetItem(1)->Bounds;
    const std::vector<Click> clicks = {
        {"the depth cell", TPoint{depth.left + 3, depth.top + 3}, 208, Depth},
        {"the name cell without a summary", TPoint{name.left + 3, name.top + 3}, 208, Name},
        {"the band's frame", TPoint{footer->Bounds.right - 1, footer->Bounds.bottom - 1}, 207, nullptr},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        TcxCustomGridHitTest* hit = Layout()->GetHitTest(c.at);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetHitTestCode(), c.code);
        if (auto* cell = dynamic_cast<TcxCustomGridColumnHitTest*>(hit)) {
            EXPECT_EQ(cell->Column, c.column);
            EXPECT_EQ(cell->ColumnContainerKind, ccnFooter);
        }
    }
    // Just above the footer the row's cell answers.
    TcxCustomGridHitTest* above = Layout()->GetHitTest(TPoint{depth.left + 3, footer->Bounds.top - 2});
    ASSERT_NE(above, nullptr);
    EXPECT_NE(above->GetHitTestCode(), 208);
    EXPECT_NE(above->GetHitTestCode(), 207);
}

TEST_F(GridGroupFooterTest, AFooterPaintsItsSumBesideTheIndentAndUnderTheCells)
{
    View->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    ProcessPendingMessages();
    View->GetSite()->Invalidate();
    RedrawControlNow(Form);
    ProcessPendingMessages();
    TcxCustomGridRowViewInfo* closing = Row(2);
    TcxGridRowFooterViewInfo* footer = closing->GetFootersViewInfo()->GetItem(0);
    HDC dc = GetDC(View->GetSite()->GetHandle());
    auto pixel = [&](int X, int Y) { return GetPixel(dc, X, Y); };
    const COLORREF footerColour = ColorToRGB(LookAndFeel()->DefaultFooterColor());
    TcxViewParams group;
    View->GetStyles()->GetGroupParams(nullptr, 0, group);
    const TRect& name = footer->GetItem(1)->Bounds;
    const TRect& depth = footer->GetItem(2)->Bounds;
    // The cell without a summary shows the footer's background.
    EXPECT_EQ(pixel((name.left + name.right) / 2, (name.top + name.bottom) / 2), footerColour);
    // The sum is drawn in the depth cell: some pixel there is no background.
    bool text = false;
    for (int x = depth.left + 2; x < depth.right - 2 && !text; ++x)
        for (int y = depth.top + 2; y < depth.bottom - 2 && !text; ++y) text = pixel(x, y) != footerColour;
    EXPECT_TRUE(text);
    // Left of the footer the group's indent keeps the group colour, down to the row's bottom.
    EXPECT_EQ(pixel(closing->Bounds.left + 3, footer->Bounds.bottom - 3), ColorToRGB(group.Color));
    ReleaseDC(View->GetSite()->GetHandle(), dc);
}

TEST_F(GridGroupFooterTest, UnderAnExpandedGroupRowsButtonTheLineGivesWayToTheIndent)
{
    View->GetSite()->Invalidate();
    RedrawControlNow(Form);
    ProcessPendingMessages();
    auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
    ASSERT_NE(group, nullptr);
    const TRect& cell = group->CellViewInfo->Bounds;
    const int indent = Layout()->LevelIndent;
    TcxViewParams groupParams;
    View->GetStyles()->GetGroupParams(nullptr, 0, groupParams);
    const COLORREF line = ColorToRGB(Layout()->GetGridLineColor());
    HDC dc = GetDC(View->GetSite()->GetHandle());
    // The caption's bottom line: the group colour under the button, the line from the next indent on.
    EXPECT_EQ(GetPixel(dc, cell.left + 2, cell.bottom - 1), ColorToRGB(groupParams.Color));
    EXPECT_EQ(GetPixel(dc, cell.left + indent + 5, cell.bottom - 1), line);
    ReleaseDC(View->GetSite()->GetHandle(), dc);

    View->GetViewData()->GetRowRecord(0)->SetExpanded(false);
    ProcessPendingMessages();
    View->GetSite()->Invalidate();
    RedrawControlNow(Form);
    ProcessPendingMessages();
    group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
    dc = GetDC(View->GetSite()->GetHandle());
    EXPECT_EQ(GetPixel(dc, group->CellViewInfo->Bounds.left + 2, group->CellViewInfo->Bounds.bottom - 1), line)
        << "collapsed, the line runs under the button";
    ReleaseDC(View->GetSite()->GetHandle(), dc);
}

}  // namespace

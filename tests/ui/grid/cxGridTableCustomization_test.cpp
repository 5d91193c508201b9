/*
 * Drives a table grid with simulated mouse and keyboard input and checks what dragging, sizing,
 * grouping and the drop-down lists do to its columns and rows. The fixture builds the grid and
 * records the view's change events; its helpers turn points of the site into screen points, send
 * the input and pump the messages. Tests read cell bounds from the current layout, act on them,
 * then compare captions, widths and the recorded events. The order matters: a change needs a
 * Relayout before bounds are read again, and the event lists must be cleared after any preparation
 * that should not count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "platform/controls/StdCtrls.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableCustomization.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"
#include "ui/pages/cxPC.h"

namespace {

// Four columns A, B, C, D, 60 pixels wide, over four rows, the group-by box
// shown; every change of a column's place or width is counted.
class GridColumnCustomizationTest : public GridTableViewTest {
protected:
    // The handlers are attached after the columns have their widths, so SetWidth(60) above leaves
    // SizeChanges empty. The layout comes last because the tests read cell bounds straight away.
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        for (const char* caption : {"A", "B", "C", "D"}) {
            TcxGridColumn* column = AddColumn(caption);
            column->SetWidth(60);
            Columns.push_back(column);
        }
        Fill({{"a0", "b0", "c0", "d0"}, {"a1", "b1", "c1", "d1"}, {"a2", "b0", "c2", "d2"}, {"a3", "b1", "c3", "d3"}});
        View->GetOptionsView()->SetGroupByBox(true);
        View->OnColumnPosChanged = [this](TcxGridTableView*, TcxGridColumn* AColumn) { PosChanges.push_back(AColumn); };
        View->OnColumnSizeChanged = [this](TcxGridTableView*, TcxGridColumn* AColumn) { SizeChanges.push_back(AColumn); };
        Relayout();
    }
    // Pending messages go first, so that changes still waiting in the queue are part of the layout
    // calculated after them. Cells and header items found before this call should be looked up
    // again, since a layout can replace them.
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    TcxGridSite* Site() const { return View->GetSite(); }
    // The column needs a header cell in the current layout, because the result of FindItem is used
    // unchecked. Do not call it for a hidden column.
    TRect HeaderCell(TcxGridColumn* AColumn) const { return Layout()->GetHeaderViewInfo()->FindItem(AColumn)->Bounds; }
    // A header cell's width without the pixel it draws over its left neighbour.
    int HeaderWidth(TcxGridColumn* AColumn) const { return Layout()->GetHeaderViewInfo()->FindItem(AColumn)->GetWidth(); }
    // AIndex is the place in the box, which is the grouping level, not an index into Columns. With
    // D, A, B grouped, BoxCell(0) is the cell of D.
    TRect BoxCell(int AIndex) const { return Layout()->GetGroupByBoxViewInfo()->GetItem(AIndex)->Bounds; }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
    TPoint Screen(TPoint P) const { return View->GetSite()->ClientToScreen(P); }
    // Leaves the button down, so a test can look at the drag state or press Esc before it calls
    // Release.
    void Press(TPoint P)
    {
        // Never a double click with the press before.
        AdvanceClock(GetDoubleClickTime() + 1);
        Input::MouseDown(TInputButton::Left, Screen(P));
        ProcessPendingMessages();
    }
    void MoveTo(TPoint P)
    {
        Input::MouseMove(Screen(P));
        ProcessPendingMessages();
    }
    // Lays out after the drop, since it may have moved, hidden, grouped or sized a column. The
    // next HeaderCell or BoxCell then gives the new place.
    void Release(TPoint P)
    {
        Input::MouseUp(TInputButton::Left, Screen(P));
        ProcessPendingMessages();
        Relayout();
    }
    // Presses at AFrom, leaves the drag threshold, comes to ATo and lets go there.
    void Drag(TPoint AFrom, TPoint ATo)
    {
        Press(AFrom);
        // This step only starts the drag, so the next move is made by a drag already under way. A
        // sizing drag starts at the press, and there this is just one more position on the way.
        MoveTo(TPoint{AFrom.x + 10, AFrom.y + 10});
        MoveTo(ATo);
        Release(ATo);
    }
    // Captions from left to right as displayed, so one comparison covers both the order and which
    // columns are hidden.
    std::vector<String> Shown() const
    {
        std::vector<String> captions;
        for (int i = 0; i < View->GetVisibleColumnCount(); ++i) captions.push_back(View->GetVisibleColumn(i)->GetCaption());
        return captions;
    }
    // Captions by grouping level, outermost first, in the order GetGroupedColumns delivers them.
    std::vector<String> Grouped() const
    {
        std::vector<TcxGridColumn*> columns;
        View->GetGroupedColumns(columns);
        std::vector<String> captions;
        for (TcxGridColumn* column : columns) captions.push_back(column->GetCaption());
        return captions;
    }
    // A point of the header's drop slice AZone: left of the middle of cell
    // AZone, or right of the middle of the last cell for the slice after it.
    TPoint HeaderZone(int AZone) const
    {
        TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
        // Needs at least one header cell. With four cells, zone 4 gives a point 5 pixels inside
        // the right end of the last one, well past its middle.
        if (AZone >= header->Count()) {
            const TRect last = header->GetItem(header->Count() - 1)->Bounds;
            return TPoint{last.right - 5, Middle(last).y};
        }
        const TRect R = header->GetItem(AZone)->Bounds;
        // Three pixels inside the left side is far from the middle of a 60-pixel cell, so zone 1
        // means a drop between the first and second cells.
        return TPoint{R.left + 3, Middle(R).y};
    }
    // Works like HeaderZone for the group-by box, with two differences: an empty box gives its own
    // middle for any zone, and the slice after the last cell is 10 pixels to the right of that
    // cell.
    TPoint BoxZone(int AZone) const
    {
        TcxGridGroupByBoxViewInfo* box = Layout()->GetGroupByBoxViewInfo();
        if (AZone >= box->Count()) {
            if (box->Count() == 0) return Middle(box->Bounds);
            const TRect last = box->GetItem(box->Count() - 1)->Bounds;
            return TPoint{last.right + 10, Middle(last).y};
        }
        const TRect R = box->GetItem(AZone)->Bounds;
        return TPoint{R.left + 3, Middle(R).y};
    }
    // The numbers are indexes into Columns, and their order in the list gives the levels: {3}
    // groups by D at level 0. The layout follows because grouping changes the box and the indents.
    void GroupBy(std::initializer_list<int> AColumns)
    {
        int index = 0;
        for (int column : AColumns) Columns[static_cast<size_t>(column)]->GroupBy(index++);
        Relayout();
    }

    // In order of creation, whatever the grid shows: Columns[3] stays D after D has been dragged
    // to the front.
    std::vector<TcxGridColumn*> Columns;
    // One entry for each event, in the order they came, so the size of the list also reveals an
    // event fired twice.
    std::vector<TcxGridColumn*> PosChanges;
    std::vector<TcxGridColumn*> SizeChanges;
};

// ---- moving columns --------------------------------------------------------------------

TEST_F(GridColumnCustomizationTest, AHeaderDroppedInTheHeaderTakesThePlaceOfTheSlice)
{
    struct Case {
        const char* Name;
        int Column;
        int Zone;
        std::vector<String> Shown;
        bool Fires;
    };
    for (const Case& c : {
             Case{"third between first and second", 2, 1, {"A", "C", "B", "D"}, true},
             Case{"third on its own left half", 2, 2, {"A", "B", "C", "D"}, false},
             Case{"third just right of its middle", 2, 3, {"A", "B", "C", "D"}, false},
             Case{"second past the last middle", 1, 4, {"A", "C", "D", "B"}, true},
             Case{"last to the front", 3, 0, {"D", "A", "B", "C"}, true},
         }) {
        // Puts back the order A, B, C, D by filling the places from the left. After the first case
        // left A, C, B, D, setting B to 1 moves C back to 2. The list is cleared afterwards so
        // that nothing from this reset is counted.
        for (int i = 0; i < 4; ++i) Columns[static_cast<size_t>(i)]->SetIndex(i);
        Relayout();
        PosChanges.clear();
        TcxGridColumn* column = Columns[static_cast<size_t>(c.Column)];
        // Zones are counted with the dragged cell still in its place. C has index 2, so zones 2
        // and 3 are the two sides of C itself and change nothing, while zone 1 puts it before B. B
        // dropped in zone 4 goes behind D.
        Drag(Middle(HeaderCell(column)), HeaderZone(c.Zone));
        EXPECT_EQ(Shown(), c.Shown) << c.Name;
        EXPECT_EQ(PosChanges, c.Fires ? std::vector<TcxGridColumn*>{column} : std::vector<TcxGridColumn*>{}) << c.Name;
        EXPECT_EQ(Site()->GetDragAndDropState(), dndNone) << c.Name;
    }
}

TEST_F(GridColumnCustomizationTest, TheGroupByBoxGroupsReordersAndGivesColumnsBack)
{
    // Without this, grouping would take the column out of the header. Here the grouped columns
    // keep their header cells, so the last drop can still aim at the first cell of a full header.
    View->GetOptionsCustomize()->SetColumnHidingOnGrouping(false);
    // Into the empty box: grouped by it.
    Drag(Middle(HeaderCell(Columns[1])), BoxZone(0));
    EXPECT_EQ(Grouped(), (std::vector<String>{"B"}));
    ASSERT_EQ(PosChanges.size(), 1u);
    // Another header before it.
    Drag(Middle(HeaderCell(Columns[3])), BoxZone(0));
    EXPECT_EQ(Grouped(), (std::vector<String>{"D", "B"}));
    // A third one between the two.
    Drag(Middle(HeaderCell(Columns[0])), BoxZone(1));
    EXPECT_EQ(Grouped(), (std::vector<String>{"D", "A", "B"}));
    // D one place right (its own right neighbour slice): nothing.
    PosChanges.clear();
    // Slice 1 lies in front of A, counted with D still at 0, and that is where D already stands.
    Drag(Middle(BoxCell(0)), BoxZone(1));
    EXPECT_EQ(Grouped(), (std::vector<String>{"D", "A", "B"}));
    EXPECT_TRUE(PosChanges.empty());
    // Two places right: one level down.
    Drag(Middle(BoxCell(0)), BoxZone(2));
    EXPECT_EQ(Grouped(), (std::vector<String>{"A", "D", "B"}));
    // A moves up a level as D moves down, yet only the drop of D is reported.
    ASSERT_EQ(PosChanges.size(), 1u);
    // From the box onto the header: ungrouped, shown there.
    PosChanges.clear();
    // The levels are now A, D, B, so the cell at index 1 is D.
    Drag(Middle(BoxCell(1)), HeaderZone(0));
    EXPECT_EQ(Grouped(), (std::vector<String>{"A", "B"}));
    // D was the last header cell before. The one drop both ungroups it and moves it to the front,
    // and it is reported once.
    EXPECT_EQ(Shown().front(), "D");
    EXPECT_EQ(PosChanges, std::vector<TcxGridColumn*>{Columns[3]});
}

TEST_F(GridColumnCustomizationTest, AColumnThatCannotGroupIsRefusedByTheBox)
{
    // The drop below goes to the middle of an empty box, just like the one that groups by B in the
    // test before, so this option alone makes the difference.
    Columns[2]->GetOptions()->SetGrouping(false);
    Drag(Middle(HeaderCell(Columns[2])), BoxZone(0));
    EXPECT_TRUE(Grouped().empty());
    EXPECT_TRUE(PosChanges.empty());
}

TEST_F(GridColumnCustomizationTest, ReleasedOverNothingAHeaderHidesOnlyWhereHidingIsAllowed)
{
    const TRect records = View->GetController()->GetRecordsAreaBounds();
    // Five pixels above the bottom of the records area is neither over the header nor over the
    // group-by box, so no drop slice takes the column.
    const TPoint nowhere{Middle(records).x, records.bottom - 5};
    Drag(Middle(HeaderCell(Columns[1])), nowhere);
    EXPECT_EQ(Shown(), (std::vector<String>{"A", "B", "C", "D"})) << "hiding off: nothing";
    EXPECT_TRUE(PosChanges.empty());

    // The same drop is repeated with only this option changed. The first one reported nothing, so
    // the single event at the end belongs to the second.
    View->GetOptionsCustomize()->SetColumnHiding(true);
    Relayout();
    Drag(Middle(HeaderCell(Columns[1])), nowhere);
    EXPECT_EQ(Shown(), (std::vector<String>{"A", "C", "D"}));
    EXPECT_EQ(PosChanges, std::vector<TcxGridColumn*>{Columns[1]});
}

TEST_F(GridColumnCustomizationTest, AGroupedColumnDroppedOutsideWithTheFormOpenStaysHiddenIfGroupingHidIt)
{
    // Grouping from code hides B here because SetColumnHidingOnGrouping is left at its default.
    GroupBy({1});
    ASSERT_FALSE(Columns[1]->GetVisible()) << "grouping hides a movable column";
    Controller()->SetCustomization(true);
    ProcessPendingMessages();
    ASSERT_NE(Controller()->GetCustomizationForm(), nullptr);
    const TRect records = View->GetController()->GetRecordsAreaBounds();
    // Column hiding is not switched on in this test; the drop outside is made with the
    // customization form open instead.
    Drag(Middle(BoxCell(0)), TPoint{records.left + 5, records.bottom - 5});
    EXPECT_TRUE(Grouped().empty());
    EXPECT_FALSE(Columns[1]->GetVisible());
    // PosChanges has not been cleared since GroupBy, so this also shows that grouping from code
    // reports nothing and only the drop does.
    EXPECT_EQ(PosChanges, std::vector<TcxGridColumn*>{Columns[1]});
    Controller()->SetCustomization(false);
}

TEST_F(GridColumnCustomizationTest, EscDuringAMoveChangesNothing)
{
    // The press is on the middle of the header, where a press and release without a drag would be
    // a click that sorts.
    Press(Middle(HeaderCell(Columns[0])));
    MoveTo(HeaderZone(3));
    ASSERT_EQ(Site()->GetDragAndDropState(), dndDragging);
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(Site()->GetDragAndDropState(), dndNone);
    // The button is still down after Esc. Letting it go over another slice must neither finish the
    // move nor count as a click, which the checks below cover.
    Release(HeaderZone(3));
    EXPECT_EQ(Shown(), (std::vector<String>{"A", "B", "C", "D"}));
    EXPECT_TRUE(PosChanges.empty());
    EXPECT_EQ(Columns[0]->GetSortOrder(), soNone) << "a cancelled move is no header click";
}

// ---- sizing columns --------------------------------------------------------------------

TEST_F(GridColumnCustomizationTest, AHeaderEdgeSizesItsColumnWithinItsLimits)
{
    struct Case {
        const char* Name;
        int Delta;
        int Width;
        bool Fires;
    };
    for (const Case& c : {
             // Widths follow from the start width of 60: 60 + 30 = 90 and 60 - 25 = 35. 60 - 100
             // would be -40 and is held at the minimum of 20, and 60 + 0 is no change, so no
             // event.
             Case{"wider", 30, 90, true},
             Case{"narrower", -25, 35, true},
             Case{"below the minimum", -100, 20, true},
             Case{"back to the start", 0, 60, false},
         }) {
        // Every case starts from 60 again, and the list is cleared after the reset so that only
        // the drag is counted.
        Columns[1]->SetWidth(60);
        Relayout();
        SizeChanges.clear();
        const TRect R = HeaderCell(Columns[1]);
        // The right bound lies just outside the cell, so one pixel less is the last pixel of the
        // cell and grabs its edge.
        const TPoint edge{R.right - 1, Middle(R).y};
        Press(edge);
        ASSERT_EQ(Site()->GetDragAndDropState(), dndDragging) << "sizing starts at the press";
        EXPECT_EQ(Controller()->WidthSizingColumn, Columns[1]);
        // The step aside matters for the case with delta 0: the pointer leaves the start and comes
        // back to it, and the release must still report no change.
        MoveTo(TPoint{edge.x + 7, edge.y});
        MoveTo(TPoint{edge.x + c.Delta, edge.y});
        Release(TPoint{edge.x + c.Delta, edge.y});
        EXPECT_EQ(Controller()->WidthSizingColumn, nullptr) << c.Name;
        EXPECT_EQ(Columns[1]->GetWidth(), c.Width) << c.Name;
        EXPECT_EQ(SizeChanges, c.Fires ? std::vector<TcxGridColumn*>{Columns[1]} : std::vector<TcxGridColumn*>{})
            << c.Name;
    }
}

TEST_F(GridColumnCustomizationTest, ASizingMarkIsInvertedWhereTheReleaseWouldPutTheEdge)
{
    const TRect R = HeaderCell(Columns[1]);
    const TPoint edge{R.right - 1, Middle(R).y};
    // The pixels are read at the height of the records, because the mark runs down over the rows
    // and not only through the header.
    const int rowY = Middle(View->GetController()->GetRecordsAreaBounds()).y;
    // The cell's own part starts where the 60-pixel first column ends (its
    // bounds reach one pixel further left, over that column's right line);
    // the mark is the last pixel column of the width the cell would take
    // from there: 60 + 30 and 60 + 40 pixels.
    const int ownLeft = HeaderCell(Columns[0]).left + 60;
    ASSERT_EQ(R.left, ownLeft - 1);
    // If the first cell starts at 0, ownLeft is 60 and the edge is pressed at 119. The mark for
    // +30 is then at 60 + 90 - 1 = 149, which is 119 + 30, right under the pointer.
    const int mark30 = ownLeft + 90 - 1;
    const int mark40 = ownLeft + 100 - 1;
    Press(edge);
    HDC dc = GetDC(Site()->GetHandle());
    // Both colours are taken after the press but before any move, while neither place carries a
    // mark.
    const COLORREF before30 = GetPixel(dc, mark30, rowY);
    const COLORREF before40 = GetPixel(dc, mark40, rowY);
    MoveTo(TPoint{edge.x + 30, edge.y});
    // Exclusive or with 0xFFFFFF flips all the bits of the three colour parts, so white turns
    // black. Inverting the same pixels a second time restores them, which is how an old mark
    // disappears.
    EXPECT_EQ(GetPixel(dc, mark30, rowY), before30 ^ 0xFFFFFFu);
    MoveTo(TPoint{edge.x + 40, edge.y});
    EXPECT_EQ(GetPixel(dc, mark30, rowY), before30) << "the old mark is taken away";
    EXPECT_EQ(GetPixel(dc, mark40, rowY), before40 ^ 0xFFFFFFu);
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(GetPixel(dc, mark40, rowY), before40) << "and the last one at the end";
    ReleaseDC(Site()->GetHandle(), dc);
    // Esc left the button down, so this release ends the gesture for the input state. The width
    // must still be 60 afterwards, which also keeps the point in edge valid for the next drag.
    Release(TPoint{edge.x + 40, edge.y});
    EXPECT_EQ(Columns[1]->GetWidth(), 60);
    // Released at +30, the cell's right line stands where the mark stood.
    Drag(edge, TPoint{edge.x + 30, edge.y});
    EXPECT_EQ(Columns[1]->GetWidth(), 90);
    EXPECT_EQ(HeaderCell(Columns[1]).right - 1, mark30);
}

TEST_F(GridColumnCustomizationTest, TheFirstColumnsEdgeCountsTheGroupIndentsAndEscKeepsTheWidth)
{
    View->GetOptionsCustomize()->SetColumnHidingOnGrouping(false);
    // Grouping by D gives the rows one level of indent, while the option above keeps all four
    // headers in place.
    GroupBy({3});
    const int indent = Layout()->GetLevelIndentsWidth();
    ASSERT_GT(indent, 0);
    TRect R = HeaderCell(Columns[0]);
    ASSERT_EQ(R.Width(), 60 + indent) << "the first header holds the indents";
    // From right - 1 to right + 19 is 20 pixels, so the column goes from 60 to 80. The indent is
    // part of the header's width but must not end up in the column's own width.
    Drag(TPoint{R.right - 1, Middle(R).y}, TPoint{R.right + 19, Middle(R).y});
    EXPECT_EQ(Columns[0]->GetWidth(), 80);
    // Narrower than the minimum stops at the minimum plus the indents.
    R = HeaderCell(Columns[0]);
    // The pointer stops 2 pixels from the left side, which would leave a header of 3 pixels for
    // indents and column together. The column is therefore held at its minimum and the indent is
    // added on top.
    Drag(TPoint{R.right - 1, Middle(R).y}, TPoint{R.left + 2, Middle(R).y});
    EXPECT_EQ(Columns[0]->GetWidth(), Columns[0]->GetMinWidth());
    EXPECT_EQ(HeaderCell(Columns[0]).Width(), Columns[0]->GetMinWidth() + indent);
    // Esc gives the start width back.
    SizeChanges.clear();
    R = HeaderCell(Columns[1]);
    Press(TPoint{R.right - 1, Middle(R).y});
    MoveTo(TPoint{R.right + 40, Middle(R).y});
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    Release(TPoint{R.right + 40, Middle(R).y});
    EXPECT_EQ(Columns[1]->GetWidth(), 60);
    EXPECT_TRUE(SizeChanges.empty());
    EXPECT_EQ(Controller()->WidthSizingColumn, nullptr);
}

TEST_F(GridColumnCustomizationTest, UnderAutoWidthAColumnGrowsOnlyIntoWhatTheOthersLeaveAtTheirMinimum)
{
    // With auto width the columns share the client width, so one can only grow by what the columns
    // to its right give up.
    View->GetOptionsView()->SetColumnAutoWidth(true);
    Relayout();
    const int client = Layout()->GetClientBounds().Width();
    const TRect R = HeaderCell(Columns[1]);
    Drag(TPoint{R.right - 1, Middle(R).y}, TPoint{R.right + 1000, Middle(R).y});
    Relayout();
    // A keeps its width on the left; C and D go to their minimum.
    const int a = HeaderWidth(Columns[0]);
    // With a client width of 400, A at 100 and a minimum of 20, B gets 400 - 100 - 2 * 20 = 260.
    // The sum uses one minimum for both C and D, so it holds only while theirs are equal.
    // HeaderWidth is used because cell bounds overlap by a pixel and would not add up.
    EXPECT_EQ(HeaderWidth(Columns[1]), client - a - 2 * Columns[2]->GetMinWidth());
    EXPECT_EQ(HeaderWidth(Columns[2]), Columns[2]->GetMinWidth());
    EXPECT_EQ(HeaderWidth(Columns[3]), Columns[3]->GetMinWidth());
}

TEST_F(GridColumnCustomizationTest, DoubleClicksOnEitherSideOfAnEdgeFitTheColumnLeftOfIt)
{
    Columns[0]->SetWidth(21);
    Relayout();
    const int fitted = Columns[0]->CalculateBestFitWidth();
    // Makes sure that fitting has to widen the column; otherwise the checks in the loop could pass
    // without any sizing.
    ASSERT_GT(fitted, 21);
    // At -2 the click lands on the cell of A, at +2 on the cell of B. Both belong to the edge of
    // A, so B must keep its 60 pixels.
    for (int dx : {-2, 2}) {
        Columns[0]->SetWidth(21);
        Relayout();
        SizeChanges.clear();
        const TRect R = HeaderCell(Columns[0]);
        Input::DoubleClick(TInputButton::Left, Screen(TPoint{R.right + dx, Middle(R).y}));
        ProcessPendingMessages();
        Relayout();
        EXPECT_EQ(Columns[0]->GetWidth(), fitted) << dx;
        EXPECT_EQ(SizeChanges, std::vector<TcxGridColumn*>{Columns[0]}) << dx;
        EXPECT_EQ(Columns[1]->GetWidth(), 60) << dx;
    }
}

// ---- sizing rows -----------------------------------------------------------------------

TEST_F(GridColumnCustomizationTest, AnIndicatorEdgeSizesTheDataRowsDownToOnePixelThenTheirMinimum)
{
    View->GetOptionsView()->SetIndicator(true);
    View->GetOptionsCustomize()->SetDataRowSizing(true);
    Relayout();
    const int start = Layout()->GetRowsViewInfo()->RowHeight;
    const int smallest = Layout()->GetDataRowMinHeight();
    // Finds the edge anew at each call, because the first case makes the row 12 pixels higher and
    // so moves its bottom line.
    auto edgeOfRow0 = [&] {
        const TRect row = Layout()->GetRecordsViewInfo()->GetItem(0)->Bounds;
        return TPoint{Layout()->GetIndicatorViewInfo()->Bounds.left + 2, row.bottom - 1};
    };
    struct Case {
        int Delta;
        int Height;
    };
    // Both expected heights are fixed before the loop starts, and the second case goes on from the
    // row the first one enlarged. From a start of 20 that is 32, then 32 - 1000 = -968, which ends
    // at the smallest data row height.
    for (const Case& c : {Case{12, start + 12}, Case{-1000, smallest}}) {
        const TPoint edge = edgeOfRow0();
        Press(edge);
        ASSERT_EQ(Site()->GetDragAndDropState(), dndDragging);
        MoveTo(TPoint{edge.x, edge.y + c.Delta});
        Release(TPoint{edge.x, edge.y + c.Delta});
        EXPECT_EQ(Layout()->GetRowsViewInfo()->RowHeight, c.Height) << c.Delta;
    }
    // Sized to nothing or less the row asks for one pixel first.
    TcxCustomGridRowViewInfo* row = static_cast<TcxCustomGridRowViewInfo*>(Layout()->GetRecordsViewInfo()->GetItem(0));
    int height = -3;
    // The qualified name calls this class's own version even if the row's actual class overrides
    // it, so the result is the plain lower bound of 1 and not the minimum of a data row.
    row->TcxCustomGridRowViewInfo::CheckSizingHeight(height);
    EXPECT_EQ(height, 1);
}

// ---- the customization form and the columns' check list ----------------------------------

TEST_F(GridColumnCustomizationTest, TheFormsPageIsColumnsWithEntriesAsHighAsAHeader)
{
    // The form lists the columns that are not visible, so hiding C beforehand gives it exactly one
    // entry.
    Columns[2]->SetVisible(false);
    Controller()->SetCustomization(true);
    ProcessPendingMessages();
    auto* form = dynamic_cast<TcxGridTableCustomizationForm*>(Controller()->GetCustomizationForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetItemsPage()->GetCaption(), "列");
    TcxCustomGridItemsListBox* list = form->GetItemsListBox();
    ASSERT_EQ(list->GetItems()->GetCount(), 1);
    EXPECT_EQ(list->GetItems()->Get(0), "C");
    EXPECT_EQ(list->GetItemHeight(), HeaderCell(Columns[0]).Height());
    Controller()->SetCustomization(false);
}

TEST_F(GridColumnCustomizationTest, TheIndicatorsHeaderDropsTheColumnsListWhoseBoxesShowAndHide)
{
    View->GetOptionsCustomize()->SetColumnsQuickCustomization(true);
    Relayout();
    auto* popup = static_cast<TcxGridColumnsCustomizationPopup*>(Controller()->GetItemsCustomizationPopup());
    // Leaves the message handling to the test, so that the ProcessPendingMessages calls below
    // deliver the clicks and keys to the open list.
    popup->OwnMessageLoop = false;
    const TPoint item = Middle(Layout()->GetIndicatorViewInfo()->Items.front()->Bounds);
    // The pointer comes over the item of a focused grid first (it turns
    // hot), then clicks.
    Site()->SetFocus();
    Relayout();
    MoveTo(item);
    Input::Click(TInputButton::Left, Screen(item));
    ProcessPendingMessages();
    ASSERT_TRUE(popup->IsPopupShown());
    TcxCheckListBox* list = popup->GetCheckListBox();
    ASSERT_EQ(list->GetItems()->GetCount(), 4);
    // The list follows the order of the columns, so entry 2 is C. Space then clears its box as a
    // user would, and the column is hidden at once while the list stays open.
    list->SetItemIndex(2);
    Input::KeyPress(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_FALSE(Columns[2]->GetVisible());
    EXPECT_EQ(PosChanges, std::vector<TcxGridColumn*>{Columns[2]});
    // A layout while it is open hands it on to the new header item, still pressed.
    Relayout();
    EXPECT_TRUE(popup->IsPopupShown());
    // The item is fetched from the layout again instead of being kept from before, as the pressed
    // state has to be on the item that exists now.
    EXPECT_EQ(Layout()->GetIndicatorViewInfo()->Items.front()->State, gcsPressed);
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(Layout()->GetIndicatorViewInfo()->Items.front()->State, gcsNormal);
}

TEST_F(GridColumnCustomizationTest, AHeadersFilterButtonDropsItsColumnsValuesAsWideAsTheHeader)
{
    auto* popup = static_cast<TcxGridFilterPopup*>(Controller()->GetFilterPopup());
    popup->OwnMessageLoop = false;
    TcxGridColumnHeaderViewInfo* header = Layout()->GetHeaderViewInfo()->FindItem(Columns[1]);
    TcxGridColumnHeaderAreaViewInfo* button = nullptr;
    // A header can have several areas, so the filter button is found by its type. The base class
    // pointer is enough, as only its bounds are needed.
    for (int i = 0; i < header->AreaCount(); ++i)
        if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(header->GetArea(i))) button = header->GetArea(i);
    ASSERT_NE(button, nullptr);
    Input::Click(TInputButton::Left, Screen(Middle(button->Bounds)));
    ProcessPendingMessages();
    ASSERT_TRUE(popup->IsPopupShown());
    EXPECT_EQ(popup->GetItem(), Columns[1]);
    // Looked up again after the click, so that the owner bounds are compared with the header of
    // the current layout.
    header = Layout()->GetHeaderViewInfo()->FindItem(Columns[1]);
    TRect owner;
    popup->GetOwnerBounds(owner);
    EXPECT_EQ(owner.left, header->Bounds.left);
    EXPECT_EQ(owner.right, header->Bounds.right);
    // "b1" chosen by keys keeps its two rows and shows the filter box.
    const int entry = popup->GetTexts()->IndexOf("b1");
    // Found by its text, since the list may hold entries other than the column's values. The check
    // stops the test before a missing entry could be selected.
    ASSERT_GE(entry, 0);
    popup->GetListBox()->SetItemIndex(entry);
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    Relayout();
    EXPECT_FALSE(popup->IsPopupShown());
    // Column B holds "b1" in the second and fourth rows only.
    EXPECT_EQ(View->GetDataController()->GetRowCount(), 2);
    EXPECT_TRUE(Layout()->GetFilterViewInfo()->GetVisible());
}

TEST_F(GridColumnCustomizationTest, TheFirstClickOnAnUnfocusedGridsIndicatorHeaderDropsTheColumnsList)
{
    View->GetOptionsCustomize()->SetColumnsQuickCustomization(true);
    // A second control that can take the focus, so that the grid begins without it.
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(0, 210, 80, 21);
    Relayout();
    other->SetFocus();
    ProcessPendingMessages();
    ASSERT_FALSE(Site()->Focused());
    auto* popup = static_cast<TcxGridColumnsCustomizationPopup*>(Controller()->GetItemsCustomizationPopup());
    popup->OwnMessageLoop = false;
    const TPoint item = Middle(Layout()->GetIndicatorViewInfo()->Items.front()->Bounds);
    MoveTo(item);
    // The item turns hot under the pointer although the grid has no focus, so the click that
    // follows starts from the same state as on a focused grid.
    ASSERT_EQ(Layout()->GetIndicatorViewInfo()->Items.front()->State, gcsHot);
    // The press focuses the grid first; the list still drops at this one click.
    Input::Click(TInputButton::Left, Screen(item));
    ProcessPendingMessages();
    EXPECT_TRUE(popup->IsPopupShown());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(popup->IsPopupShown());
}

TEST_F(GridColumnCustomizationTest, AnOpenFilterListOutlivesALayoutAndClosesWithItsColumn)
{
    auto* popup = static_cast<TcxGridFilterPopup*>(Controller()->GetFilterPopup());
    popup->OwnMessageLoop = false;
    // Searches the current layout at each call, because a layout replaces the header cells and
    // their buttons. The result is null if the column has no header cell.
    auto filterButton = [&]() -> TcxGridColumnHeaderAreaViewInfo* {
        TcxGridColumnHeaderViewInfo* header = Layout()->GetHeaderViewInfo()->FindItem(Columns[1]);
        for (int i = 0; header && i < header->AreaCount(); ++i)
            if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(header->GetArea(i))) return header->GetArea(i);
        return nullptr;
    };
    ASSERT_NE(filterButton(), nullptr);
    Input::Click(TInputButton::Left, Screen(Middle(filterButton()->Bounds)));
    ProcessPendingMessages();
    ASSERT_TRUE(popup->IsPopupShown());
    // Laid out again while open: the new button of the same column holds the
    // list, pressed, and a choice still filters.
    Relayout();
    ASSERT_TRUE(popup->IsPopupShown());
    EXPECT_EQ(filterButton()->State, gcsPressed);
    EXPECT_NE(popup->GetPopupOwner(), nullptr);
    popup->GetListBox()->SetItemIndex(popup->GetTexts()->IndexOf("b1"));
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    Relayout();
    EXPECT_FALSE(popup->IsPopupShown());
    // The choice was made after the layout, so this shows that the list still filters by its
    // column and was not merely left on screen.
    EXPECT_EQ(View->GetDataController()->GetRowCount(), 2);
    EXPECT_EQ(filterButton()->State, gcsHot) << "the pointer still rests on it";
    // Open again, then the column goes: the list has no column to filter.
    Input::Click(TInputButton::Left, Screen(Middle(filterButton()->Bounds)));
    ProcessPendingMessages();
    ASSERT_TRUE(popup->IsPopupShown());
    // With its column hidden, the next layout has no button that could take over the list. The
    // list must close and let go of its owner instead of pointing at a cell that is gone.
    Columns[1]->SetVisible(false);
    Relayout();
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(popup->GetPopupOwner(), nullptr);
}

}  // namespace

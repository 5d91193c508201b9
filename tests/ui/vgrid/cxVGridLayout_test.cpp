// The grid's layout and scrolling, with rectangles worked out by hand from a
// 14-pixel font (rows 18 high), 1-pixel grid lines, a 1-pixel divider and
// 15-pixel indent cells (an 11-pixel expand button plus 4).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/ui/vgrid/VGridTestSupport.h"
#include "ui/foundation/cxGraphics.h"

using namespace vgridtest;

namespace {

// Lays out a live grid and compares the rectangles, lines, row order and scroll positions it
// reports with expected numbers. The layout tests change an option or a row, call Layout to force
// a fresh pass, then look up the row's view info through Drawn. The scrolling tests build on the
// same fixture with twenty rows in a client 100 pixels high, and move through them by scroll
// codes, keys or focus. View infos describe the last layout, so a change has to be followed by a
// layout before its geometry is read. Rectangles leave out their right and bottom edges, so
// neighbours share a coordinate.
bool SameRect(const TRect& A, const TRect& B)
{
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

// Prints the four edges on failure, where EXPECT_TRUE alone would say just "false". The message
// names Actual again for each edge, so the argument must be an expression that can be evaluated
// repeatedly.
#define EXPECT_RECT(Actual, L, T, R, B)                                                                   \
    EXPECT_TRUE(SameRect((Actual), TRect{L, T, R, B}))                                                    \
        << #Actual << " is (" << (Actual).left << ", " << (Actual).top << ", " << (Actual).right << ", " \
        << (Actual).bottom << ")"

class VGridLayoutTest : public VGridTest {
protected:
    // Forces a full layout and pumps the messages it may have queued before handing out the view
    // info.
    TcxvgCustomViewInfo* Layout()
    {
        Grid->LayoutChanged();
        ProcessPendingMessages();
        return Grid->GetVgViewInfo();
    }
    // A row that is not drawn counts as a failure but null still comes back, since gtest's ASSERT
    // macros cannot be used in a function that returns a value. Callers that go on to use the
    // result at length assert it themselves.
    TcxCustomRowViewInfo* Drawn(TcxCustomRow* Row)
    {
        TcxCustomRowViewInfo* R = Grid->GetVgViewInfo()->FindRowViewInfo(Row);
        EXPECT_NE(R, nullptr);
        return R;
    }
    TcxCategoryRow* AddCategoryUnder(TcxCustomRow* Parent, const String& Caption)
    {
        auto* Row = Grid->AddChild<TcxCategoryRow>(Parent);
        Row->GetProperties()->SetCaption(Caption);
        return Row;
    }
    // Looks for an exact match of all four edges; a longer line that covers R does not count.
    bool HasLine(const TLineInfoList& Lines, const TRect& R)
    {
        for (int I = 0; I < Lines.GetCount(); ++I)
            if (SameRect(Lines.GetItem(I).Rect, R)) return true;
        return false;
    }
};

// ---- widths, heights and rectangles -------------------------------------------------------------

TEST_F(VGridLayoutTest, RowsSplitIntoHeaderAndValuesInsideTheLines)
{
    struct Case {
        int ClientWidth, HeaderWidth;
        TcxvgGridLines Lines;
        TRect Row1, Header1, Values1;
        int Row2Top, ValueWidth, BandBottom;
    };
    // With both kinds of line, 300 pixels lose one at each side, 100 for the header and one for
    // the divider, which leaves 197 for the values. Two rows of 18 with a line after each, below
    // the top line, end at 1 + 19 + 19 = 39.
    const Case Cases[] = {
        // Both kinds of line: one pixel around every row, one for the divider.
        {300, 100, vglBoth, {1, 1, 299, 19}, {1, 1, 101, 19}, {102, 1, 299, 19}, 20, 197, 39},
        {400, 158, vglBoth, {1, 1, 399, 19}, {1, 1, 159, 19}, {160, 1, 399, 19}, 20, 239, 39},
        // Without lines header and values touch and rows follow each other.
        {300, 100, vglNone, {0, 0, 300, 18}, {0, 0, 100, 18}, {100, 0, 300, 18}, 18, 200, 36},
        // Horizontal lines only: no divider, rows one pixel apart.
        {300, 100, vglHorizontal, {0, 1, 300, 19}, {0, 1, 100, 19}, {100, 1, 300, 19}, 20, 200, 39},
    };
    TcxEditorRow* First = AddEditor("一");
    TcxEditorRow* Second = AddEditor("二");
    // The two rows stay the same throughout; just the bounds and view options change, so each case
    // also checks that nothing is left over from the one before.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.ClientWidth * 10 + C.Lines);
        Grid->SetBounds(0, 0, C.ClientWidth, 200);
        Grid->GetOptionsView()->SetGridLines(C.Lines);
        Grid->GetOptionsView()->SetRowHeaderWidth(C.HeaderWidth);
        TcxvgCustomViewInfo* V = Layout();
        EXPECT_EQ(V->ViewValueWidth, C.ValueWidth);
        TcxCustomRowViewInfo* R1 = Drawn(First);
        ASSERT_NE(R1, nullptr);
        EXPECT_RECT(R1->RowRect, C.Row1.left, C.Row1.top, C.Row1.right, C.Row1.bottom);
        EXPECT_RECT(R1->HeaderInfo->HeaderRect, C.Header1.left, C.Header1.top, C.Header1.right, C.Header1.bottom);
        EXPECT_RECT(R1->ValuesRect, C.Values1.left, C.Values1.top, C.Values1.right, C.Values1.bottom);
        // An ordinary editor row has a single value cell, which fills the whole values area.
        ASSERT_EQ(R1->ValuesInfo->GetCount(), 1);
        EXPECT_RECT(R1->ValuesInfo->GetItem(0)->DisplayRect, C.Values1.left, C.Values1.top, C.Values1.right,
                    C.Values1.bottom);
        ASSERT_NE(Drawn(Second), nullptr);
        EXPECT_EQ(Drawn(Second)->RowRect.top, C.Row2Top);
        ASSERT_EQ(V->ViewRects.BandRects.GetCount(), 1);
        // The band and the empty area meet at BandBottom and together cover the client from top to
        // bottom.
        EXPECT_RECT(V->ViewRects.BandRects.GetRect(0), 0, 0, C.ClientWidth, C.BandBottom);
        ASSERT_EQ(V->ViewRects.EmptyRects.GetCount(), 1);
        EXPECT_RECT(V->ViewRects.EmptyRects.GetRect(0), 0, C.BandBottom, C.ClientWidth, 200);
        if (C.Lines == vglNone) {
            EXPECT_EQ(V->LinesInfo.GetCount(), 0);
            EXPECT_EQ(R1->HeaderInfo->LinesInfo.GetCount(), 0);
        }
    }
}

TEST_F(VGridLayoutTest, AGridWithoutRowsIsOneEmptyAreaAndTheDivider)
{
    TcxvgCustomViewInfo* V = Layout();
    ASSERT_EQ(V->ViewRects.BandRects.GetCount(), 1);
    // The band is still there without rows, as wide as the client but with no height.
    EXPECT_RECT(V->ViewRects.BandRects.GetRect(0), 0, 0, 300, 0);
    ASSERT_EQ(V->ViewRects.EmptyRects.GetCount(), 1);
    EXPECT_RECT(V->ViewRects.EmptyRects.GetRect(0), 0, 0, 300, 200);
    ASSERT_EQ(V->LinesInfo.GetCount(), 1);
    // With no row, and so no outer line to its left, the divider stands at 100 instead of 101; it
    // also reaches one pixel below the client's 200.
    EXPECT_RECT(V->LinesInfo.GetItem(0).Rect, 100, 0, 101, 201);
    Grid->GetOptionsView()->SetShowHeaders(false);
    EXPECT_EQ(Layout()->LinesInfo.GetCount(), 0);
}

TEST_F(VGridLayoutTest, RowMinimumHeightFromFontRowHeightAndImages)
{
    TcxEditorRow* Row = AddEditor("一");
    TCustomImageList Tall(16, 24);
    struct Case {
        int RowHeight;
        TCustomImageList* Images;
        int MinHeight;
    };
    // The font needs 14 + 4 = 18 pixels, which also wins over a requested height of 10. A
    // requested 30 is larger and is taken. Pictures 24 high need two pixels more than their own
    // height, hence 26.
    for (const Case& C : {Case{30, nullptr, 30}, Case{-1, nullptr, 18}, Case{10, nullptr, 18}, Case{-1, &Tall, 26}}) {
        Grid->GetOptionsView()->SetRowHeight(C.RowHeight);
        Grid->SetImages(C.Images);
        TcxvgCustomViewInfo* V = Layout();
        EXPECT_EQ(V->RowMinHeight, C.MinHeight) << C.RowHeight;
        EXPECT_EQ(RectHeight(Drawn(Row)->RowRect), C.MinHeight) << C.RowHeight;
    }
    // The image list is a local variable, so the grid must let go of it before the test ends; the
    // font checks below also need rows free of its height.
    Grid->SetImages(nullptr);
    // A font changed after a layout sets the heights at the next one, the
    // category row's by the category font that follows it; and back again.
    TcxCategoryRow* Category = AddCategory("类");
    for (int FontHeight : {-22, -11}) {
        Grid->GetFont()->SetHeight(FontHeight);
        const int Measured = GetScreenCanvas()->FontHeight(Grid->GetFont()) + 4;
        // Makes sure the two sizes really lie on different sides of the default 18, or the checks
        // below could pass with a height that never changed.
        EXPECT_EQ(Measured > 18, FontHeight == -22);
        TcxvgCustomViewInfo* V = Layout();
        EXPECT_EQ(V->RowMinHeight, Measured) << FontHeight;
        EXPECT_EQ(RectHeight(Drawn(Row)->RowRect), Measured) << FontHeight;
        // The category is measured with its own font, so its height may differ from the editor
        // row's.
        EXPECT_EQ(RectHeight(Drawn(Category)->RowRect), GetScreenCanvas()->FontHeight(Grid->GetCategoryFont()) + 4)
            << FontHeight;
    }
}

TEST_F(VGridLayoutTest, DeepTreesWidenTheHeaderWhateverItsWidthSays)
{
    TcxCategoryRow* A = AddCategory("甲");
    TcxEditorRow* A1 = AddEditor("乙", "String", A);
    TcxEditorRow* A11 = AddEditor("丙", "String", A1);
    TcxvgCustomViewInfo* V = Layout();
    EXPECT_EQ(V->MaxVisibleLevel, 2);
    // Three levels, 0 to 2, each take a 15-pixel indent and one more pixel, plus one at the end:
    // 16 x 3 + 1 = 49.
    EXPECT_EQ(V->GetMinHeaderWidth(), (15 + 1) * 3 + 1);
    // A width below the minimum is raised to it: 20 is asked for, and both the option and the
    // drawn header give 49.
    Grid->GetOptionsView()->SetRowHeaderWidth(20);
    EXPECT_EQ(Grid->GetOptionsView()->GetRowHeaderWidth(), 49);
    EXPECT_EQ(RectWidth(Drawn(A11)->HeaderInfo->HeaderRect), 49);
    // Collapsed, the deep rows no longer count.
    A->SetExpanded(false);
    EXPECT_EQ(Layout()->GetMinHeaderWidth(), 16 + 1);
}

// ---- row headers ---------------------------------------------------------------------------------

TEST_F(VGridLayoutTest, IndentCellsPerLevelAndTheCategoryColourRunsDown)
{
    TcxCategoryRow* A = AddCategory("甲");
    TcxCategoryRow* B = AddCategoryUnder(A, "乙");
    TcxEditorRow* E = AddEditor("丙", "String", B);
    TcxEditorRow* T = AddEditor("丁");
    Layout();
    struct Indent {
        int Left, Right;
        bool Category;
    };
    struct Case {
        TcxCustomRow* Row;
        int Top;
        std::vector<Indent> Category, Rows;
        int IndentsRight;
    };
    // A category's indent is 16 wide, since it covers the line pixel beside it, while an editor
    // row's own indent is 15. For the row at level 2 that gives 1 to 17 and 17 to 33 in the
    // category colour, then 33 to 48 in its own. Tops are 19 apart.
    const Case Cases[] = {
        {A, 1, {{1, 17, true}}, {}, 17},
        {B, 20, {{1, 17, true}, {17, 33, true}}, {}, 33},
        {E, 39, {{1, 17, true}, {17, 33, true}}, {{33, 48, false}}, 48},
        {T, 58, {}, {{1, 16, false}}, 16},
    };
    // Category indents take the painter's header colour, and the indents of editor rows its
    // content colour.
    const TColor CategoryColour = Grid->GetLookAndFeel()->GetPainter()->DefaultHeaderColor();
    const TColor HeaderColour = Grid->GetLookAndFeel()->GetPainter()->DefaultContentColor();
    for (const Case& C : Cases) {
        TcxCustomRowHeaderInfo* H = Drawn(C.Row)->HeaderInfo.get();
        SCOPED_TRACE(static_cast<TcxCaptionRowProperties*>(C.Row->GetPropertiesObject())->GetCaption());
        // The counts are asserted first because the loop below indexes the list by the expected
        // size.
        ASSERT_EQ(H->CategoryIndents.GetCount(), static_cast<int>(C.Category.size()));
        for (size_t I = 0; I < C.Category.size(); ++I) {
            EXPECT_RECT(H->CategoryIndents.GetItem(static_cast<int>(I)).Rect, C.Category[I].Left, C.Top,
                        C.Category[I].Right, C.Top + 18);
            EXPECT_EQ(H->CategoryIndents.GetItem(static_cast<int>(I)).ViewParams.Color, CategoryColour);
        }
        ASSERT_EQ(H->RowIndents.GetCount(), static_cast<int>(C.Rows.size()));
        for (size_t I = 0; I < C.Rows.size(); ++I) {
            EXPECT_RECT(H->RowIndents.GetItem(static_cast<int>(I)).Rect, C.Rows[I].Left, C.Top, C.Rows[I].Right,
                        C.Top + 18);
            EXPECT_EQ(H->RowIndents.GetItem(static_cast<int>(I)).ViewParams.Color, HeaderColour);
        }
        EXPECT_EQ(H->IndentBounds.right, C.IndentsRight);
    }
    // The expand button sits centred in the last indent cell of a row with shown children.
    EXPECT_RECT(Drawn(A)->HeaderInfo->ButtonRect, 4, 4, 15, 15);
    // The button starts three pixels in from the left and top of its cell: 17 + 3 = 20 and 20 + 3
    // = 23, then 11 pixels each way.
    EXPECT_RECT(Drawn(B)->HeaderInfo->ButtonRect, 20, 23, 31, 34);
    EXPECT_TRUE(RectIsEmpty(Drawn(E)->HeaderInfo->ButtonRect));
    // Turning the buttons off empties the rectangle even for a row that has children.
    Grid->GetOptionsView()->SetShowButtons(false);
    Layout();
    EXPECT_TRUE(RectIsEmpty(Drawn(A)->HeaderInfo->ButtonRect));
}

TEST_F(VGridLayoutTest, CaptionTextSitsInsideItsOffsetsAndImagesTakeRoomOnlyWhenShown)
{
    TcxEditorRow* Row = AddEditor("钻孔编号");
    // Three pictures give the valid indexes 0 to 2, so index 5 below stands for a row whose image
    // does not exist.
    TCustomImageList Images(16, 16);
    for (int I = 0; I < 3; ++I) {
        TBitmap Picture;
        Picture.SetSize(16, 16);
        Images.Add(&Picture, nullptr);
    }
    struct Case {
        TCustomImageList* List;
        int ImageIndex;
        bool ShowEmpty;
        int Shown, ImageWidth, TextLeft;
    };
    // Header cells run from 16 to 101; the text starts one pixel right of the
    // image and keeps two more pixels on each side.
    for (const Case& C : {Case{nullptr, 1, false, -1, 0, 19}, Case{&Images, 1, false, 1, 16, 35},
                          Case{&Images, 5, false, -1, 0, 19}, Case{&Images, 5, true, -1, 16, 35}}) {
        Grid->SetImages(C.List);
        Grid->GetOptionsView()->SetShowEmptyRowImage(C.ShowEmpty);
        Row->GetProperties()->SetImageIndex(C.ImageIndex);
        Layout();
        TcxCustomRowHeaderInfo* H = Drawn(Row)->HeaderInfo.get();
        ASSERT_EQ(H->CaptionsInfo.size(), 1u);
        TcxRowCaptionInfo* Caption = H->CaptionsInfo[0].get();
        SCOPED_TRACE(C.ImageIndex * 10 + C.ShowEmpty);
        EXPECT_RECT(Caption->CaptionRect, 16, 1, 101, 19);
        EXPECT_EQ(Caption->ImageIndex, C.Shown);
        EXPECT_EQ(RectWidth(Caption->ImageRect), C.ImageWidth);
        EXPECT_RECT(Caption->CaptionTextRect, C.TextLeft, 3, 98, 17);
    }
    // Detaches the local image list before it is destroyed.
    Grid->SetImages(nullptr);
}

TEST_F(VGridLayoutTest, CaptionsHintThemselvesOnlyWhenCutAndAHintAlways)
{
    TcxEditorRow* Short = AddEditor("编号");
    TcxEditorRow* Long = AddEditor("一个很长很长很长很长很长的钻孔说明标题");
    TcxEditorRow* Hinted = AddEditor("孔深");
    // The caption itself is short enough to fit, so the hint can come just from this text.
    Hinted->GetProperties()->Hint = "钻孔的深度，以米计";
    Layout();
    struct Case {
        TcxEditorRow* Row;
        bool Shows;
        String Text;
    };
    for (const Case& C : {Case{Short, false, "编号"}, Case{Long, true, "一个很长很长很长很长很长的钻孔说明标题"},
                          Case{Hinted, true, "钻孔的深度，以米计"}}) {
        TcxRowCaptionInfo* Caption = Drawn(C.Row)->HeaderInfo->CaptionsInfo.at(0).get();
        bool Below = true, MultiLine = true;
        TRect HintRect{};
        String Text;
        // A point just inside the caption, as if the mouse rested there.
        const TPoint P{Caption->CaptionRect.left + 2, Caption->CaptionRect.top + 2};
        EXPECT_EQ(Caption->NeedShowHint(GetScreenCanvas(), P, Below, HintRect, MultiLine, Text), C.Shows) << C.Text;
        // For the caption that fits, the text is not compared; its entry in the table just labels
        // the failure message.
        if (C.Shows) {
            EXPECT_EQ(Text, C.Text);
        }
        TPoint At;
        // The hint belongs at the caption's top left corner, so that its text lies over the cut
        // one.
        Caption->GetHintPoint(At);
        EXPECT_EQ(At.x, Caption->CaptionRect.left);
        EXPECT_EQ(At.y, Caption->CaptionRect.top);
    }
}

// With cells as high as their text, a multi-editor row measures each of
// its editors' cells; one without editors has none to measure, and keeps
// the height of its header.
TEST_F(VGridLayoutTest, AMultiEditorRowWithoutEditorsIsMeasuredWithCellsAsHighAsTheirText)
{
    auto* Row = Grid->Add<TcxMultiEditorRow>();
    Layout();
    // Taken before the option is switched on, so that the comparison below isolates what measuring
    // by text changes.
    const int Before = RectHeight(Drawn(Row)->HeaderInfo->HeaderRect);
    Grid->GetOptionsView()->SetCellAutoHeight(true);
    Layout();
    TcxCustomRowViewInfo* R = Drawn(Row);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(RectHeight(R->HeaderInfo->HeaderRect), Before);
}

TEST_F(VGridLayoutTest, MultiEditorRowScalesItsEditorsAndDividesThem)
{
    auto* Row = Grid->Add<TcxMultiEditorRow>();
    TcxEditorPropertiesCollection* Editors = Row->GetProperties()->GetEditors();
    Editors->Add()->SetWidth(50);
    Editors->Add()->SetWidth(100);
    Editors->GetItem(0)->SetCaption("左");
    Editors->GetItem(1)->SetCaption("右");
    TcxvgCustomViewInfo* V = Layout();
    TcxCustomRowViewInfo* R = Drawn(Row);
    ASSERT_EQ(R->ValuesInfo->GetCount(), 2);
    TcxRowValueInfo* Cells[2] = {nullptr, nullptr};
    // Sorts the cells by their own index, so the test does not rest on the order of the list.
    for (int I = 0; I < 2; ++I) Cells[R->ValuesInfo->GetItem(I)->CellIndex] = R->ValuesInfo->GetItem(I);
    ASSERT_TRUE(Cells[0] && Cells[1]);
    const TRect A = Cells[0]->DisplayRect, B = Cells[1]->DisplayRect;
    // The values area (102 to 299) is shared 1 : 2 with the divider's pixel between.
    EXPECT_EQ(A.left, 102);
    EXPECT_EQ(B.right, 299);
    EXPECT_EQ(B.left, A.right + 1);
    // After the divider's pixel 196 of the 197 pixels remain, about 65 and 131; the tolerance of 2
    // allows for rounding.
    EXPECT_NEAR(RectWidth(B), 2 * RectWidth(A), 2);
    // The line between the editors runs to 20, one pixel past the row's bottom at 19, and so meets
    // the line below the row.
    EXPECT_TRUE(HasLine(V->LinesInfo, TRect{A.right, 1, A.right + 1, 20}));
    // The header gives each editor its caption across the header cells.
    ASSERT_EQ(R->HeaderInfo->CaptionsInfo.size(), 2u);
    EXPECT_EQ(R->HeaderInfo->CaptionsInfo[0]->Caption, "左");
    EXPECT_EQ(R->HeaderInfo->CaptionsInfo[1]->RowCellIndex, 1);
    // With fixed widths, 50 + 1 + 100 makes 151 of the 197 pixels. The spare 46 still go to the
    // editors, so their widths add up to 196.
    Row->GetProperties()->SetFixed(true);
    Layout();
    EXPECT_EQ(RectWidth(Drawn(Row)->ValuesInfo->GetItem(0)->DisplayRect) +
                  RectWidth(Drawn(Row)->ValuesInfo->GetItem(1)->DisplayRect),
              50 + 100 + (197 - 151));
}

TEST_F(VGridLayoutTest, EditButtonsOfFocusedOnlyShowOnTheFocusedCell)
{
    TcxEditorRow* First = AddEditor("一");
    TcxEditorRow* Second = AddEditor("二");
    Grid->GetOptionsView()->SetShowEditButtons(ecsbFocused);
    Layout();
    Grid->SetFocusedRow(First);
    Layout();
    // The view option asks for buttons on the focused cell, so the same setting gives two
    // different answers for the two rows.
    EXPECT_EQ(Drawn(First)->ValuesInfo->GetItem(0)->GetButtonTransparency(), ebtNone);
    EXPECT_EQ(Drawn(Second)->ValuesInfo->GetItem(0)->GetButtonTransparency(), ebtHideInactive);
    // The row's own option overrides the grid's, and is read here without a layout in between.
    Second->GetProperties()->GetOptions()->SetShowEditButtons(eisbAlways);
    EXPECT_EQ(Drawn(Second)->ValuesInfo->GetItem(0)->GetButtonTransparency(), ebtNone);
}

// ---- scrolling -------------------------------------------------------------------------------------

class VGridScrollTest : public VGridLayoutTest {
protected:
    // The size has to be set before the rows are laid out, as the page size and the last possible
    // top row follow from it.
    void SetUp() override
    {
        VGridLayoutTest::SetUp();
        Grid->SetBounds(0, 0, 300, 100);
        for (int I = 0; I < 20; ++I) Rows.push_back(AddEditor("行" + std::to_string(I)));
        Layout();
    }
    int Top() { return Grid->GetVgController()->GetScroller()->GetTopVisibleRowIndex(); }
    // The controller writes the position it settled on back into Pos, and that is what is
    // returned: tracking to 19 gives 15.
    int Scroll(TScrollCode Code, int Pos = 0)
    {
        Grid->GetController()->Scroll(sbVertical, Code, Pos);
        Layout();
        return Pos;
    }
    // The rows in the order they were added. These are plain pointers, so a test that frees a row
    // has to clear its entry.
    std::vector<TcxEditorRow*> Rows;
};

TEST_F(VGridScrollTest, TwentyRowsInAHundredPixels)
{
    // 1 + 5 x 19 = 96 fits, a sixth row does not.
    EXPECT_EQ(Grid->GetVgController()->GetScroller()->GetPageRowCount(), 5);
    TcxControlScrollBar* Bar = Grid->GetVScrollBar();
    EXPECT_TRUE(Grid->GetVScrollBarVisible());
    EXPECT_FALSE(Grid->GetHScrollBarVisible());
    // The bar counts rows from 0 to 19, with a page of 5, so its position can go no further than
    // 15.
    EXPECT_EQ(Bar->GetMax(), 19);
    EXPECT_EQ(Bar->GetPageSize(), 5);
    struct Step {
        TScrollCode Code;
        int Pos, Top;
    };
    // The steps follow on from one another. The top stops at 20 - 5 = 15, so a page down from 11
    // moves by four, not five. scPosition with 12 leaves the top at 3, since tracking has already
    // done the move, and positions outside the range are pulled back into it.
    const Step Steps[] = {{scLineDown, 0, 1},  {scPageDown, 0, 6},  {scPageDown, 0, 11}, {scPageDown, 0, 15},
                          {scLineDown, 0, 15}, {scLineUp, 0, 14},  {scPageUp, 0, 9},    {scTrack, 3, 3},
                          {scPosition, 12, 3}, {scTrack, 19, 15}, {scTrack, -4, 0}};
    for (const Step& S : Steps) {
        EXPECT_EQ(Scroll(S.Code, S.Pos), S.Top) << S.Code << " " << S.Pos;
        EXPECT_EQ(Top(), S.Top) << S.Code << " " << S.Pos;
        EXPECT_EQ(Grid->GetVgViewInfo()->RowsViewInfo.front()->Row, Rows[static_cast<size_t>(S.Top)]);
        EXPECT_EQ(Bar->GetPosition(), S.Top);
    }
}

TEST_F(VGridScrollTest, CollapsingAtTheBottomPullsTheRowsDown)
{
    TcxCategoryRow* Tail = AddCategory("尾");
    for (int I = 0; I < 4; ++I) AddEditor("尾" + std::to_string(I), "String", Tail);
    Layout();
    // A position far past the end is cut to the last full page: 20 rows, the category and its 4
    // children make 25, so the top is 20.
    Scroll(scTrack, 100);
    EXPECT_EQ(Top(), 25 - 5);
    // Four rows vanish and 21 remain. The old top of 20 would leave one row in view, so it has to
    // fall back to 16.
    Tail->SetExpanded(false);
    Layout();
    EXPECT_EQ(Top(), 21 - 5);
    const TcxCustomRowViewInfo* Last = Grid->GetVgViewInfo()->RowsViewInfo.back();
    EXPECT_EQ(Last->Row, Tail);
    // Five rows of 19 pixels start below the top line; the last ends one pixel earlier, before its
    // own line, at 95.
    EXPECT_EQ(Last->RowRect.bottom, 1 + 5 * 19 - 1);
}

TEST_F(VGridScrollTest, FocusingARowBelowScrollsItIntoViewAndPageKeysMoveByAPage)
{
    Grid->SetFocusedRow(Rows[12]);
    // The row comes in at the bottom of the page, the shortest move that shows it whole: rows 8 to
    // 12. No layout is asked for here.
    EXPECT_EQ(Top(), 12 - 5 + 1);
    // The key is set again before each call, so that nothing depends on what KeyDown leaves in the
    // variable.
    WORD Key = VK_NEXT;
    Grid->GetController()->KeyDown(Key, TShiftState());
    EXPECT_EQ(Grid->GetFocusedRow(), Rows[17]);
    Key = VK_NEXT;
    // With Ctrl the page keys go to the very end or start, whatever the page size.
    Grid->GetController()->KeyDown(Key, TShiftState{ssCtrl});
    EXPECT_EQ(Grid->GetFocusedRow(), Rows[19]);
    EXPECT_EQ(Top(), 15);
    Key = VK_PRIOR;
    Grid->GetController()->KeyDown(Key, TShiftState());
    EXPECT_EQ(Grid->GetFocusedRow(), Rows[14]);
    Key = VK_PRIOR;
    Grid->GetController()->KeyDown(Key, TShiftState{ssCtrl});
    EXPECT_EQ(Grid->GetFocusedRow(), Rows[0]);
    EXPECT_EQ(Top(), 0);
}

// Page keys with less than a page left before the end stop on the last or
// first row: the focus never falls off the rows. Twenty rows, five a page.
TEST_F(VGridScrollTest, PageKeysNearTheEndsStopOnTheLastOrFirstRow)
{
    struct Case {
        int from;
        WORD key;
        int to;
    } const cases[] = {
        {14, VK_NEXT, 19},   // exactly a page left
        {15, VK_NEXT, 19},   // less than a page left
        {18, VK_NEXT, 19},
        {19, VK_NEXT, 19},   // nothing left
        {5, VK_PRIOR, 0},    // exactly a page above
        {4, VK_PRIOR, 0},
        {1, VK_PRIOR, 0},
        {0, VK_PRIOR, 0},
    };
    std::vector<int> Tops;
    // Notes the top row as it stands when the event comes, so a notice sent before the scroll took
    // effect would show the old index.
    Grid->OnTopRowIndexChanged = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Grid);
        Tops.push_back(Top());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.key == VK_NEXT ? " down" : " up"));
        Grid->SetFocusedRow(Rows[static_cast<size_t>(c.from)]);
        const int Before = Top();
        // Focusing the starting row may itself scroll; what it told must not be counted with the
        // key's own notices.
        Tops.clear();
        WORD Key = c.key;
        Grid->GetController()->KeyDown(Key, TShiftState());
        ASSERT_EQ(Grid->GetFocusedRow(), Rows[static_cast<size_t>(c.to)]);
        // Right after the key the row is in view, and a scroll was told once.
        EXPECT_LE(Top(), c.to);
        EXPECT_GT(Top() + 5, c.to);
        // From 14 the top goes from 10 to 15, so one notice with 15 is expected. From 15 the last
        // row is already in view and no notice may come.
        EXPECT_EQ(Tops, Top() == Before ? std::vector<int>{} : std::vector<int>{Top()});
    }
}

// One record shows at a time: focusing the record just past it, or just
// before it, scrolls that record in at once and says so.
TEST_F(VGridScrollTest, FocusingAnotherRecordScrollsItInRightAway)
{
    Grid->GetDataController()->SetRecordCount(4);
    Layout();
    TcxvgScroller* Scroller = Grid->GetVgController()->GetScroller();
    ASSERT_EQ(Scroller->GetLeftVisibleRecord(), 0);
    std::vector<int> Told;
    // The left record is read inside the event and must already be the new one.
    Grid->OnLeftVisibleRecordIndexChanged = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Grid);
        Told.push_back(Scroller->GetLeftVisibleRecord());
    };
    struct Step {
        int Record, Left;
    } const Steps[] = {{1, 1}, {2, 2}, {3, 3}, {3, 3}, {2, 2}, {0, 0}, {3, 3}};
    // Holds the whole history, not just the last step. Focusing record 3 twice in a row adds
    // nothing, so the list ends as 1, 2, 3, 2, 0, 3.
    std::vector<int> Want;
    int Left = 0;
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Record);
        Grid->GetController()->SetFocusedRecordIndex(S.Record);
        EXPECT_EQ(Grid->GetDataController()->GetFocusedRecordIndex(), S.Record);
        EXPECT_EQ(Scroller->GetLeftVisibleRecord(), S.Left);
        if (S.Left != Left) Want.push_back(S.Left);
        Left = S.Left;
        EXPECT_EQ(Told, Want);
    }
}

// The shown rows are kept across scrolls; each change that alters them
// shows at the next layout after a scroll. 20 rows of 18 px: five drawn
// whole and the top of a sixth.
TEST_F(VGridScrollTest, EachChangeAfterAScrollShowsAtTheNextLayout)
{
    // Looks the row up when it is called, so the expected lists see the rows as the steps have
    // left them.
    auto R = [this](int I) -> TcxCustomRow* { return Rows[static_cast<size_t>(I)]; };
    // Filled by one step and read by its expected list, so it has to outlive the step; the lists
    // are built after the change, when it is set.
    TcxEditorRow* Child = nullptr;
    struct Step {
        const char* Name;
        std::function<void()> Change;
        std::function<std::vector<TcxCustomRow*>()> Drawn;
    };
    // Each step scrolls a line down first: the top row index is the step's number.
    const Step Steps[] = {
        {"a drawn row hidden", [&] { R(2)->SetVisible(false); },
         [&] { return std::vector<TcxCustomRow*>{R(1), R(3), R(4), R(5), R(6), R(7)}; }},
        {"a child added", [&] { Child = AddEditor("子", "String", R(4)); },
         [&] { return std::vector<TcxCustomRow*>{R(3), R(4), Child, R(5), R(6), R(7)}; }},
        {"its parent collapsed", [&] { R(4)->SetExpanded(false); },
         [&] { return std::vector<TcxCustomRow*>{R(4), R(5), R(6), R(7), R(8), R(9)}; }},
        {"a row moved to the front", [&] { R(6)->SetIndex(0); },
         [&] { return std::vector<TcxCustomRow*>{R(4), R(5), R(7), R(8), R(9), R(10)}; }},
        {"a drawn row freed",
         [&] {
             delete R(8);
             // The entry is cleared with the row, so no later lookup can give a freed pointer.
             Rows[8] = nullptr;
         },
         [&] { return std::vector<TcxCustomRow*>{R(5), R(7), R(9), R(10), R(11), R(12)}; }},
        {"a hidden row's state copied", [&] { R(10)->Assign(R(2)); },
         [&] { return std::vector<TcxCustomRow*>{R(7), R(9), R(11), R(12), R(13), R(14)}; }},
        {"a drawn row moved under the collapsed one", [&] { R(12)->SetParent(R(4)); },
         [&] { return std::vector<TcxCustomRow*>{R(9), R(11), R(13), R(14), R(15), R(16)}; }},
        {"the collapsed one expanded with its children", [&] { R(4)->Expand(true); },
         [&] { return std::vector<TcxCustomRow*>{R(7), R(9), R(11), R(13), R(14), R(15)}; }},
    };
    for (const Step& S : Steps) {
        // Scroll lays the grid out before the change, so the rows just kept are the ones the
        // change has to put out of date.
        Scroll(scLineDown);
        S.Change();
        std::vector<TcxCustomRow*> Drawn;
        for (const TcxCustomRowViewInfo* V : Layout()->RowsViewInfo) Drawn.push_back(V->Row);
        EXPECT_EQ(Drawn, S.Drawn()) << S.Name;
    }
}

// A scroll lays out what the window shows: the rows scrolled past keep
// their cells but are not asked for their text again.
TEST_F(VGridScrollTest, AScrollAsksOnlyTheDrawnRowsForTheirText)
{
    std::vector<TcxCustomRow*> Asked;
    for (TcxEditorRow* Row : Rows) {
        Row->GetProperties()->SetValue(Variant(String("值")));
        // A row may be asked more than once in a layout, so it is noted just the first time. Row
        // is captured by value because each handler needs its own.
        Row->GetProperties()->OnGetDisplayText = [&Asked, Row](TcxCustomEditorRowProperties*, int, String&) {
            if (std::find(Asked.begin(), Asked.end(), Row) == Asked.end()) Asked.push_back(Row);
        };
    }
    // Every row drawn once on the way down, then back at the top.
    for (int I = 0; I < 15; ++I) Scroll(scLineDown);
    Scroll(scTrack, 0);
    // Forgets what the way down and the jump back asked for, so that the single scroll below is
    // measured alone.
    Asked.clear();
    Scroll(scLineDown);
    std::vector<TcxCustomRow*> Drawn;
    for (const TcxCustomRowViewInfo* V : Grid->GetVgViewInfo()->RowsViewInfo) Drawn.push_back(V->Row);
    const std::vector<TcxCustomRow*> Expected{Rows[1], Rows[2], Rows[3], Rows[4], Rows[5], Rows[6]};
    EXPECT_EQ(Drawn, Expected);
    // The order of asking does not matter here, so the rows are put in grid order before the
    // comparison.
    std::sort(Asked.begin(), Asked.end(),
              [](TcxCustomRow* A, TcxCustomRow* B) { return A->VisibleIndex < B->VisibleIndex; });
    // Six rows, not five: the whole ones end at 96 and the sixth shows its top in the last pixels
    // of the 100.
    EXPECT_EQ(Asked, Expected);
}

TEST_F(VGridScrollTest, ARowHigherThanTheClientStillCountsAsOne)
{
    // At 150 pixels not one whole row fits into the client's 100, yet the page count must be 1 and
    // not 0, or paging would not move.
    Rows[0]->SetHeight(150);
    Layout();
    EXPECT_EQ(Grid->GetVgController()->GetScroller()->GetPageRowCount(), 1);
    EXPECT_EQ(Grid->GetVgViewInfo()->RowsViewInfo.size(), 1u);
}

}  // namespace

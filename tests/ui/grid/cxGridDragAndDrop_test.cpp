#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDragAndDrop.h"

using gridtest::TTestView;

namespace {

// The dragged cell: a navy block.
class TNavyCell : public TcxCustomGridCellViewInfo {
    LORVANE_CLASS(TNavyCell, TcxCustomGridCellViewInfo)
public:
    explicit TNavyCell(TcxCustomGridView* AView) : FView(AView) {}
    TcxCanvas* GetCanvas() override { return FView->GetViewInfo()->GetCanvas(); }
    TClass GetHitTestClass() override { return ClassOf<TcxGridViewNoneHitTest>(); }
    void GetViewParams(TcxViewParams& AParams) override { AParams.Color = clNavy; }

private:
    TcxCustomGridView* FView;
};

class TTestMovingObject : public TcxCustomGridMovingObject {
    LORVANE_CLASS(TTestMovingObject, TcxCustomGridMovingObject)
public:
    using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
    void GetArrowArea(TcxArrowPlace, TRect& R) override { R = ArrowArea; }
    TcxCustomGridCellViewInfo* GetSourceCell() override { return Source; }
    bool CanShowArrows() override { return ShowArrows; }
    bool CanRemove() override { return Removes; }

    TcxCustomGridCellViewInfo* Source = nullptr;
    TRect ArrowArea{};
    bool ShowArrows = false;
    bool Removes = false;
};

class GridMovingTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid(300, 200);
        Grid->SetBorderStyle(cxcbsNone);
        AddLevelWithView(Grid, &View);
        ProcessPendingMessages();
        Site = View->GetSite();
        Cell = std::make_unique<TNavyCell>(View);
        Cell->Calculate(MakeRect(20, 10, 60, 30));
        Moving = std::make_unique<TTestMovingObject>(Site);
        Moving->Source = Cell.get();
        RedrawControlNow(Form);
        Beneath = GetDesktopPixel(Screen(150, 100).x, Screen(150, 100).y);
    }
    void TearDown() override
    {
        Moving.reset();
        Cell.reset();
        GridTest::TearDown();
    }
    TPoint Screen(int X, int Y) { return Site->ClientToScreen(MakePoint(X, Y)); }
    COLORREF Desktop(int X, int Y)
    {
        const TPoint P = Screen(X, Y);
        return GetDesktopPixel(P.x, P.y);
    }
    // Pressed at AStart, moved past the threshold to AAt.
    void Drag(const TPoint& AStart, const TPoint& AAt, bool AAccepted = true)
    {
        Input::MouseMove(Screen(AStart.x, AStart.y));
        ProcessPendingMessages();
        Moving->Init(AStart, nullptr);
        Moving->DoBeginDragAndDrop();
        MoveTo(AAt, AAccepted);
    }

    void MoveTo(const TPoint& AAt, bool AAccepted = true)
    {
        bool accepted = AAccepted;
        Moving->DoDragAndDrop(AAt, accepted);
    }

    TcxGrid* Grid = nullptr;
    TTestView* View = nullptr;
    TcxGridSite* Site = nullptr;
    std::unique_ptr<TNavyCell> Cell;
    std::unique_ptr<TTestMovingObject> Moving;
    COLORREF Beneath = 0;
};

TEST_F(GridMovingTest, ThePictureFollowsTheMouseHeldWhereItWasPressed)
{
    Drag(MakePoint(30, 15), MakePoint(100, 80));
    // Pressed 10 right of and 5 below the cell's corner: held there.
    EXPECT_EQ(Moving->GetHotSpotPoint(), MakePoint(10, 5));
    ASSERT_NE(Moving->GetImageWindow(), nullptr);
    EXPECT_TRUE(Moving->GetImageWindow()->GetVisible());
    EXPECT_EQ(Moving->GetImageWindow()->GetPosition(), Screen(90, 75));
    EXPECT_EQ(Desktop(90, 75), ColorToRGB(clNavy));
    EXPECT_EQ(Desktop(129, 94), ColorToRGB(clNavy));
    EXPECT_EQ(Desktop(130, 95), Beneath);
    EXPECT_EQ(Desktop(89, 74), Beneath);
    // The site beneath keeps its own pixels.
    HDC dc = GetDC(Site->GetHandle());
    EXPECT_EQ(GetPixel(dc, 100, 80), Beneath);
    ReleaseDC(Site->GetHandle(), dc);

    // A few pixels on: nothing of the old place stays.
    MoveTo(MakePoint(103, 82));
    EXPECT_EQ(Desktop(90, 75), Beneath);
    EXPECT_EQ(Desktop(92, 76), Beneath);
    EXPECT_EQ(Desktop(93, 77), ColorToRGB(clNavy));
    EXPECT_EQ(Desktop(132, 96), ColorToRGB(clNavy));

    Moving->DoEndDragAndDrop(true);
    EXPECT_EQ(Desktop(100, 85), Beneath);
}

TEST_F(GridMovingTest, AnEmptySourceHasNoPictureAndTheCornerAsHotSpot)
{
    Cell->Calculate(MakeRect(20, 10, 20, 30));   // no width
    Drag(MakePoint(30, 15), MakePoint(100, 80));
    EXPECT_EQ(Moving->GetHotSpotPoint(), MakePoint(0, 0));
    EXPECT_TRUE(Moving->GetImageWindow() == nullptr || !Moving->GetImageWindow()->GetVisible());
    EXPECT_EQ(Desktop(100, 80), Beneath);
    Moving->DoEndDragAndDrop(false);
}

TEST_F(GridMovingTest, TheArrowsStandAtTheInsertionLineClampedIntoTheView)
{
    Moving->ShowArrows = true;
    struct Case {
        TRect Area;
        TRect Down, Up;   // site coordinates
    };
    // The site draws its own one-pixel border inside its 300 x 200, so the
    // view's client bounds, which the arrows are kept in, are (1, 1, 299, 199).
    ASSERT_EQ(View->GetViewInfo()->GetClientBounds(), MakeRect(1, 1, 299, 199));
    const Case cases[] = {
        {MakeRect(50, 20, 50, 40), MakeRect(45, 11, 56, 20), MakeRect(45, 40, 56, 49)},
        // Beyond the bottom: the line ends at the last row of the view, 198.
        {MakeRect(50, 150, 50, 900), MakeRect(45, 141, 56, 150), MakeRect(45, 198, 56, 207)},
        // Left of the view: the arrows stand at its first column, 1.
        {MakeRect(-30, 20, -30, 40), MakeRect(-4, 11, 7, 20), MakeRect(-4, 40, 7, 49)},
    };
    for (const Case& c : cases) {
        Moving->ArrowArea = c.Area;
        Drag(MakePoint(30, 15), MakePoint(250, 150));
        ASSERT_TRUE(Moving->GetArrowsVisible());
        TRect down, up;
        Moving->GetArrowBounds(1, down);
        Moving->GetArrowBounds(3, up);
        const TPoint origin = Screen(0, 0);
        EXPECT_EQ(down, RectOffset(c.Down, origin.x, origin.y));
        EXPECT_EQ(up, RectOffset(c.Up, origin.x, origin.y));
        EXPECT_EQ(Moving->GetArrowWindow(0)->GetPosition(), (TPoint{down.left, down.top}));
        EXPECT_EQ(Moving->GetArrowWindow(1)->GetPosition(), (TPoint{up.left, up.top}));
        Moving->DoEndDragAndDrop(false);
    }
}

TEST_F(GridMovingTest, TheArrowsAreLimeWithABlackEdgeAndCoverOnlyTheirShape)
{
    Moving->ShowArrows = true;
    Moving->ArrowArea = MakeRect(50, 60, 50, 90);
    Drag(MakePoint(30, 15), MakePoint(250, 150));
    // The down arrow in (45, 51) - (56, 60): its shaft from x 48 to 52, its
    // head from row 54 to its point at (50, 59).
    struct Spot {
        int X, Y;
        COLORREF Colour;
    };
    const Spot spots[] = {
        {50, 53, ColorToRGB(clLime)},  // in the shaft
        {50, 57, ColorToRGB(clLime)},  // in the head
        {48, 51, ColorToRGB(clBlack)}, // the shaft's top left corner
        {45, 51, Beneath},             // beside the shaft
        {55, 58, Beneath},             // beside the point
        {50, 93, ColorToRGB(clLime)},  // in the head of the up arrow, (45, 90) - (56, 99)
        {45, 98, Beneath},
    };
    for (const Spot& s : spots) EXPECT_EQ(Desktop(s.X, s.Y), s.Colour) << s.X << "," << s.Y;

    // Without a place to show them the arrows go and the picture stays.
    Moving->ShowArrows = false;
    MoveTo(MakePoint(251, 150));
    Moving->HideFeedback();
    Moving->ShowFeedback();
    EXPECT_FALSE(Moving->GetArrowsVisible());
    EXPECT_EQ(Desktop(50, 53), Beneath);
    EXPECT_TRUE(Moving->GetImageVisible());
    Moving->DoEndDragAndDrop(false);
    EXPECT_FALSE(Moving->GetImageVisible());
}

TEST_F(GridMovingTest, TheCursorSaysWhetherTheItemWouldBeMovedHiddenOrRefused)
{
    struct Case {
        bool Accepted, Removes;
        TCursor Cursor;
    };
    for (const Case& c : {Case{true, false, crArrow}, Case{true, true, crArrow}, Case{false, true, crGridRemove},
                          Case{false, false, crGridNoDrop}}) {
        Moving->Removes = c.Removes;
        EXPECT_EQ(Moving->GetDragCursor(c.Accepted), c.Cursor) << c.Accepted << c.Removes;
    }
    EXPECT_EQ(crGridRemove, 2108);
    EXPECT_EQ(crGridNoDrop, 2112);
}

}  // namespace

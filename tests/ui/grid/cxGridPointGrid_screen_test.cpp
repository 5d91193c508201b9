// The point grid on a desktop with a window manager: a column header dragged
// into the group-by box by the X server's own pointer. While it is dragged
// the screen shows the header's picture and the lime arrows over the box;
// once dropped the view is grouped and the screen shows the grid exactly as
// its headless surface holds it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/WindowManager.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/grid/GridPointTableTestSupport.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridDragAndDrop.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

// The rows pick a name by i % 13, so this array has to keep exactly 13 entries; the row count
// expected after grouping rests on the same number.
const char* const kScreenPointTypes[] = {"起点",   "转点",     "终点",       "地形点",   "特殊点",
                                         "内插点", "剖面交点", "陡崖或陡坎", "手动取点", "数据输入点",
                                         "钻孔位置", "触探位置", "探坑位置"};

class PointGridScreenTest : public GridTest {
protected:
    // The form goes first, then the messages its destruction leaves behind, while the X session is
    // still running. The pointer is cleared so that no later code finds the freed form.
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        ProcessPendingMessages();
        screen.Stop();
        GridTest::TearDown();
    }
    bool Until(const std::function<bool()>& ADone) { return screen.Until(ADone); }
    // P is in the client coordinates of the grid's site and counts for "mousemove" alone. Any
    // other action is passed on as a button action where the pointer already stands, and P is
    // ignored.
    void Pointer(const char* AAction, TPoint P = TPoint{})
    {
        if (std::string(AAction) == "mousemove") {
            const TPoint S = View->GetSite()->ClientToScreen(P);
            screen.MoveTo(POINT{S.x, S.y});
        } else {
            screen.Button(AAction);
        }
    }
    COLORREF ScreenPixel(int X, int Y) { return screen.ScreenPixel(X, Y); }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

    // Members are built in this order and destroyed in reverse. Hive and Project are both made
    // from Dir, so Dir has to stand above them.
    testsupport::TempDir Dir;
    testsupport::EnvScope Hive{"LORVANE_REGISTRY_DIR", Dir.File("registry")};
    gridtest::TPointTableProject Project{Dir};
    TcxGridDBTableView* View = nullptr;
    x11test::ScreenSession screen;
};

TEST_F(PointGridScreenTest, AHeaderDraggedIntoTheBoxByThePointerShowsItsArrowsAndGroups)
{
    std::string sql = "INSERT INTO GetPoint (ID, PointType, Dist, Memo) VALUES ";
    for (int i = 1; i <= 60; ++i) {
        if (i > 1) sql += ", ";
        // i = 1 gives (1, '转点', 5, 'm1') and i = 13 wraps round to '起点'. Sixty rows are four full
        // rounds of 13 and eight more, so each type occurs four or five times.
        sql += "(" + std::to_string(i) + ", '" + kScreenPointTypes[i % 13] + "', " + std::to_string(i * 5) + ", 'm" +
               std::to_string(i) + "')";
    }
    Project.Shell(sql);
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    ASSERT_TRUE(WindowManagerFramesWindows());
    Project.Open();

    Form = new TForm(Application);
    Form->SetBounds(100, 100, 480, 360);
    // WindowIdOf looks the window up by this caption further down, so the two strings have to stay
    // the same.
    Form->SetCaption("point grid on the screen");
    auto* grid = new TcxGrid(Form);
    grid->SetParent(Form);
    grid->SetAlign(alClient);
    TcxGridLevel* level = grid->GetRootLevel()->Add(grid->GetOwner());
    View = static_cast<TcxGridDBTableView*>(grid->CreateView(ClassOf<TcxGridDBTableView>()));
    level->SetGridView(View);
    View->GetDataController()->SetDataSource(&Project.Source);
    for (const char* field : {"ID", "PointType", "Dist", "Memo"}) {
        auto* column = static_cast<TcxGridDBColumn*>(View->CreateColumn());
        column->GetDataBinding()->SetFieldName(field);
        column->SetWidth(90);
    }
    View->GetOptionsView()->SetIndicator(true);
    View->GetOptionsView()->SetGroupByBox(true);
    Form->Show();
    ProcessPendingMessages();
    const std::string id = screen.WindowIdOf("point grid on the screen");
    ASSERT_FALSE(id.empty());
    // Pointer and ScreenPixel work in screen coordinates, so the test goes on only once the
    // window's place is confirmed.
    ASSERT_TRUE(screen.Placed(id, Form->GetHandle()));
    screen.Run({"xdotool", "windowfocus", "--sync", id});
    for (int i = 0; i < 5; ++i) ProcessPendingMessages();
    ASSERT_EQ(View->GetDataController()->GetRowCount(), 60);

    TcxGridColumn* types = View->GetColumn(1);
    const TPoint from = Middle(Layout()->GetHeaderViewInfo()->FindItem(types)->Bounds);
    const TPoint to = Middle(Layout()->GetGroupByBoxViewInfo()->Bounds);
    Pointer("mousemove", from);
    Pointer("mousedown");
    // The motion comes in two steps, 10 pixels off the press point and then the box, so the header
    // is already on the move when it gets there.
    Pointer("mousemove", TPoint{from.x + 10, from.y + 10});
    Pointer("mousemove", to);
    // The cast yields null both when no drag has begun and when the object is of another kind, so
    // the assert below catches either.
    auto* moving = dynamic_cast<TcxCustomGridMovingObject*>(View->GetSite()->GetDragAndDropObject());
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(Until([&] { return moving->GetArrowsVisible() && moving->GetImageVisible(); }));
    TRect down;
    moving->GetArrowBounds(1, down);
    // The down arrow's shaft and head, on the screen itself.
    EXPECT_TRUE(Until([&] { return ScreenPixel(down.left + 5, down.top + 2) == ColorToRGB(clLime); }));
    EXPECT_EQ(ScreenPixel(down.left + 5, down.top + 6), ColorToRGB(clLime));
    Pointer("mouseup");
    ASSERT_TRUE(Until([&] { return types->GetGroupIndex() == 0; }));
    // The 60 data rows have given way to one row for each of the 13 distinct point types.
    EXPECT_EQ(View->GetDataController()->GetRowCount(), 13);

    const HWND window = Form->GetHandle();
    // Anything still invalid is painted now, so that the surface and the screen are compared in
    // their final state.
    UpdateWindow(window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(window), 0);
}

}  // namespace

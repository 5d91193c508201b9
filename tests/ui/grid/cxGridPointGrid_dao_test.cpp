// The point grid end to end: a dataset table view over the point table of a
// copy of the program's database, rows written by the sqlite3 shell, driven
// by the mouse and the keyboard as a user would: sorting by a header click,
// grouping by a header dragged into the group-by box, filtering from a
// header's filter button, copying and deleting the selected rows.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "tests/ui/grid/GridPointTableTestSupport.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxControl.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridDragAndDrop.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

// The thirteen point types, in the order the rows take them (row ID i has
// type i mod 13).
const char* const kPointTypes[] = {"起点",     "转点",     "终点",     "地形点",   "特殊点",
                                   "内插点",   "剖面交点", "陡崖或陡坎", "手动取点", "数据输入点",
                                   "钻孔位置", "触探位置", "探坑位置"};

class PointGridEndToEnd : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Sixty points of every type; chainage 2.5 × (37 i mod 60), so the
        // rows come in no chainage order and no two share one.
        std::string sql = "INSERT INTO GetPoint (ID, PointType, X, Y, H, Dist, Memo) VALUES ";
        for (int i = 1; i <= 60; ++i) {
            if (i > 1) sql += ", ";
            sql += "(" + std::to_string(i) + ", '" + kPointTypes[i % 13] + "', " + std::to_string(i * 100) + ", " +
                   std::to_string(i * 10) + ", " + std::to_string(i) + ", " + Dist(i) + ", 'm" + std::to_string(i) + "')";
        }
        Shell(sql);
        Project.Open();

        Grid = MakeGrid(900, 420);
        // The form shows the whole grid.
        Form->SetBounds(0, 0, 960, 520);
        Grid->SetBorderStyle(cxcbsNone);
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TcxGridDBTableView*>(Grid->CreateView(ClassOf<TcxGridDBTableView>()));
        View->SetName("cxGrid1DBTableView1");
        level->SetGridView(View);
        View->GetDataController()->SetDataSource(&Project.Source);
        // The point grid's columns, widths and captions.
        struct ColumnSpec {
            const char* Field;
            const char* Caption;
            int Width;
            bool Visible;
        };
        for (const ColumnSpec& c : {
                 ColumnSpec{"ID", "点号", 47, true},         ColumnSpec{"PointType", "点类型", 89, true},
                 ColumnSpec{"X", "X坐标", 78, true},         ColumnSpec{"Y", "Y坐标", 78, true},
                 ColumnSpec{"H", "H高程", 88, true},         ColumnSpec{"SectionAngle", "方位角", 67, true},
                 ColumnSpec{"Angle", "剖面方向", 72, true},  ColumnSpec{"Dist", "累距", 71, true},
                 ColumnSpec{"Space", "间距", 64, false},     ColumnSpec{"Layer", "交线图层", 72, true},
                 ColumnSpec{"ObjectType", "交线类型", 64, false}, ColumnSpec{"Memo", "备注", 95, true},
             }) {
            auto* column = static_cast<TcxGridDBColumn*>(View->CreateColumn());
            column->GetDataBinding()->SetFieldName(c.Field);
            column->SetCaption(c.Caption);
            column->SetWidth(c.Width);
            column->SetVisible(c.Visible);
        }
        View->GetOptionsSelection()->SetMultiSelect(true);
        View->GetOptionsView()->SetIndicator(true);
        View->GetOptionsView()->SetGroupByBox(true);
        View->GetSite()->SetFocus();
        Relayout();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        delete Form;
        Form = nullptr;
        GridTest::TearDown();
    }
    static std::string Dist(int AID)
    {
        const int steps = AID * 37 % 60;   // of 2.5 m
        return std::to_string(steps * 5 / 2) + (steps % 2 ? ".5" : "");
    }
    std::string Shell(const std::string& Sql) const { return Project.Shell(Sql); }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    TcxCustomDataController* Data() const { return View->GetDataController(); }
    TcxGridColumn* ColumnOf(const String& AField) const
    {
        for (int i = 0; i < View->GetColumnCount(); ++i)
            if (static_cast<TcxGridDBColumn*>(View->GetColumn(i))->GetDataBinding()->GetFieldName() == AField)
                return View->GetColumn(i);
        return nullptr;
    }
    String Text(int ARow, const String& AField) const
    {
        return Data()->GetRowDisplayText(Data()->GetRowInfo(ARow), ColumnOf(AField)->GetIndex());
    }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
    TPoint HeaderOf(const String& AField) const
    {
        return Middle(Layout()->GetHeaderViewInfo()->FindItem(ColumnOf(AField))->Bounds);
    }
    TPoint Screen(TPoint P) const { return View->GetSite()->ClientToScreen(P); }
    void Settle()
    {
        ProcessPendingMessages();
        Relayout();
    }
    void MoveTo(TPoint P)
    {
        Input::MouseMove(Screen(P));
        Settle();
    }
    // The pointer comes to P, is pressed, and let go once the press is
    // handled; then the view is laid out unless a popup that a new layout
    // would close is expected open.
    void Click(TPoint P, bool ALayOut = true)
    {
        AdvanceClock(GetDoubleClickTime() + 1);
        MoveTo(P);
        Input::MouseDown(TInputButton::Left, Screen(P));
        ProcessPendingMessages();
        Input::MouseUp(TInputButton::Left, Screen(P));
        ProcessPendingMessages();
        if (ALayOut) Relayout();
    }
    void PopupKey(WORD AKey)
    {
        Input::KeyPress(AKey);
        ProcessPendingMessages();
    }
    void Drag(TPoint AFrom, TPoint ATo)
    {
        AdvanceClock(GetDoubleClickTime() + 1);
        MoveTo(AFrom);
        Input::MouseDown(TInputButton::Left, Screen(AFrom));
        ProcessPendingMessages();
        Input::MouseMove(Screen(TPoint{AFrom.x + 10, AFrom.y + 10}));
        ProcessPendingMessages();
        Input::MouseMove(Screen(ATo));
        ProcessPendingMessages();
        Input::MouseUp(TInputButton::Left, Screen(ATo));
        Settle();
    }
    // The colour the site shows at P, as painted.
    COLORREF Pixel(TPoint P)
    {
        Paint();
        HDC dc = GetDC(View->GetSite()->GetHandle());
        const COLORREF colour = GetPixel(dc, P.x, P.y);
        ReleaseDC(View->GetSite()->GetHandle(), dc);
        return colour;
    }
    void Paint()
    {
        ProcessPendingMessages();
        View->GetSite()->Invalidate();
        RedrawControlNow(Form);
        ProcessPendingMessages();
    }
    // The default look draws the sort mark as the outline of a 7 x 8
    // triangle centred in its area, every edge in the button shadow colour:
    // its base is the area's bottom row when ascending, its top row when not.
    TPoint SortMarkBase(const String& AField, bool AAscending) const
    {
        TcxGridColumnHeaderViewInfo* header = Layout()->GetHeaderViewInfo()->FindItem(ColumnOf(AField));
        for (int i = 0; i < header->AreaCount(); ++i)
            if (dynamic_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(header->GetArea(i))) {
                const TRect R = header->GetArea(i)->Bounds;
                const int left = R.left + (R.Width() - 7) / 2, top = R.top + (R.Height() - 8) / 2;
                return TPoint{left + 3, AAscending ? top + 7 : top};
            }
        return TPoint{-1, -1};
    }
    static COLORREF Rgb(TColor AColor) { return ColorToRGB(AColor); }
    void Key(WORD AKey)
    {
        Input::KeyPress(AKey);
        Settle();
    }
    void CtrlKey(WORD AKey)
    {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(AKey);
        Input::ReleaseModifiers();
        Settle();
    }

    testsupport::TempDir Dir;
    testsupport::EnvScope Hive{"LORVANE_REGISTRY_DIR", Dir.File("registry")};
    gridtest::TPointTableProject Project{Dir};
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
};

TEST_F(PointGridEndToEnd, SortGroupFilterCopyAndDeleteByMouseAndKeys)
{
    ASSERT_EQ(Data()->GetRowCount(), 60);

    // "累距" clicked twice: chainage ascending (ID 60 at 0 m), then
    // descending (37 × 47 mod 60 = 59: ID 47 at 147.5 m).
    Click(HeaderOf("Dist"));
    EXPECT_EQ(ColumnOf("Dist")->GetSortOrder(), soAscending);
    EXPECT_EQ(Text(0, "ID"), "60");
    EXPECT_EQ(Pixel(SortMarkBase("Dist", true)), Rgb(clBtnShadow)) << "the ascending mark's base";
    EXPECT_NE(Pixel(SortMarkBase("Dist", false)), Rgb(clBtnShadow)) << "beside its apex";
    Click(HeaderOf("Dist"));
    EXPECT_EQ(ColumnOf("Dist")->GetSortOrder(), soDescending);
    EXPECT_EQ(Text(0, "ID"), "47");
    EXPECT_EQ(Text(1, "ID"), "34");   // 37 × 34 mod 60 = 58
    EXPECT_EQ(Pixel(SortMarkBase("Dist", false)), Rgb(clBtnShadow)) << "the descending mark's base";
    // Grid lines in the button shadow colour at each cell's right and bottom.
    const TRect cell = dynamic_cast<TcxGridDataRowViewInfo*>(Layout()->GetRowsViewInfo()->GetRow(1))->GetCell(2)->Bounds;
    EXPECT_EQ(Pixel(TPoint{cell.right - 1, Middle(cell).y}), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(TPoint{cell.left + 2, cell.bottom - 1}), Rgb(clBtnShadow));

    // "点类型" dragged into the group-by box: one collapsed group row per
    // type. While it is dragged there the lime arrows show over the box.
    const TPoint typeHeader = HeaderOf("PointType"), box = Middle(Layout()->GetGroupByBoxViewInfo()->Bounds);
    AdvanceClock(GetDoubleClickTime() + 1);
    MoveTo(typeHeader);
    Input::MouseDown(TInputButton::Left, Screen(typeHeader));
    ProcessPendingMessages();
    Input::MouseMove(Screen(TPoint{typeHeader.x + 10, typeHeader.y + 10}));
    ProcessPendingMessages();
    Input::MouseMove(Screen(box));
    ProcessPendingMessages();
    auto* moving = dynamic_cast<TcxCustomGridMovingObject*>(View->GetSite()->GetDragAndDropObject());
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(moving->GetArrowsVisible());
    TRect down;
    moving->GetArrowBounds(1, down);
    // In the down arrow's shaft and head (screen coordinates).
    EXPECT_EQ(GetDesktopPixel(down.left + 5, down.top + 2), Rgb(clLime));
    EXPECT_EQ(GetDesktopPixel(down.left + 5, down.top + 6), Rgb(clLime));
    Input::MouseUp(TInputButton::Left, Screen(box));
    Settle();
    ASSERT_EQ(ColumnOf("PointType")->GetGroupIndex(), 0);
    ASSERT_EQ(Data()->GetRowCount(), 13);
    std::set<String> captions;
    for (int r = 0; r < 13; ++r) {
        auto* group = dynamic_cast<TcxGridGroupRow*>(View->GetViewData()->GetRecordAt(r));
        ASSERT_NE(group, nullptr) << r;
        String caption;
        group->GetDisplayCaption(caption);
        captions.insert(caption);
    }
    std::set<String> expected;
    for (const char* type : kPointTypes) expected.insert(String("点类型 : ") + type);
    EXPECT_EQ(captions, expected);
    // Right opens the focused group, Left closes it again.
    Controller()->SetFocusedRecordIndex(0);
    Settle();
    const String first = Data()->GetRowDisplayText(Data()->GetRowInfo(0), ColumnOf("PointType")->GetIndex());
    int members = 0;
    for (const char* type : kPointTypes) members += first == type ? 1 : 0;
    ASSERT_EQ(members, 1);
    // The group row: its expand button framed in the button shadow colour
    // with the cross in the button text colour at its centre, the row in
    // the group colour; the column's header stands in the box, which keeps
    // its own colour around it.
    auto* groupRow = dynamic_cast<TcxCustomGridRowViewInfo*>(Layout()->GetRowsViewInfo()->GetRow(0));
    ASSERT_NE(groupRow, nullptr);
    const TRect expand = groupRow->ExpandButtonBounds;
    ASSERT_GT(expand.Width(), 0);
    EXPECT_EQ(Pixel(TPoint{expand.left, Middle(expand).y}), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(Middle(expand)), Rgb(clBtnText));
    EXPECT_EQ(Pixel(TPoint{groupRow->Bounds.right - 3, groupRow->Bounds.top + 2}), Rgb(clBtnFace));
    const TRect boxed = Layout()->GetGroupByBoxViewInfo()->GetItem(0)->Bounds;
    EXPECT_EQ(Pixel(TPoint{boxed.left + 3, boxed.top + 2}), Rgb(clBtnFace)) << "the header in the box";
    EXPECT_EQ(Pixel(TPoint{boxed.right + 6, boxed.top + 3}), Rgb(clBtnShadow)) << "the box beside it";
    Key(VK_RIGHT);
    const int opened = Data()->GetRowCount();
    EXPECT_GE(opened, 13 + 4);
    EXPECT_LE(opened, 13 + 5);
    Key(VK_LEFT);
    EXPECT_EQ(Data()->GetRowCount(), 13);

    // Back onto the header after "点号": ungrouped and shown there again.
    const TRect idHeader = Layout()->GetHeaderViewInfo()->FindItem(ColumnOf("ID"))->Bounds;
    Drag(Middle(Layout()->GetGroupByBoxViewInfo()->GetItem(0)->Bounds), TPoint{idHeader.right + 3, Middle(idHeader).y});
    EXPECT_EQ(ColumnOf("PointType")->GetGroupIndex(), -1);
    ASSERT_TRUE(ColumnOf("PointType")->GetVisible());
    EXPECT_EQ(ColumnOf("PointType")->GetVisibleIndex(), 1);
    ASSERT_EQ(Data()->GetRowCount(), 60);

    // "钻孔位置" chosen in the type column's filter list by keys: its four
    // points (IDs 10, 23, 36 and 49) stay, and the filter box shows.
    auto* popup = static_cast<TcxGridFilterPopup*>(Controller()->GetFilterPopup());
    popup->OwnMessageLoop = false;
    TcxGridColumnHeaderViewInfo* header = Layout()->GetHeaderViewInfo()->FindItem(ColumnOf("PointType"));
    TRect button{};
    for (int i = 0; i < header->AreaCount(); ++i)
        if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(header->GetArea(i))) button = header->GetArea(i)->Bounds;
    ASSERT_GT(button.Width(), 0);
    Click(Middle(button), false);
    ASSERT_TRUE(popup->IsPopupShown());
    const int entry = popup->GetTexts()->IndexOf("钻孔位置");
    ASSERT_GE(entry, 0);
    const int from = popup->GetListBox()->GetItemIndex();
    for (int i = std::max(from, 0); i < entry; ++i) PopupKey(VK_DOWN);
    ASSERT_EQ(popup->GetListBox()->GetItemIndex(), entry);
    PopupKey(VK_RETURN);
    Relayout();
    EXPECT_FALSE(popup->IsPopupShown());
    ASSERT_EQ(Data()->GetRowCount(), 4);
    EXPECT_TRUE(Layout()->GetFilterViewInfo()->GetVisible());
    const TRect filterBox = Layout()->GetFilterViewInfo()->Bounds;
    EXPECT_EQ(Pixel(TPoint{filterBox.right - 3, filterBox.top + 2}), Rgb(clBtnShadow)) << "the filter box";

    // Ctrl+A, Ctrl+C: the captions, then the four rows by chainage downwards.
    View->GetSite()->SetFocus();
    Settle();
    CtrlKey('A');
    CtrlKey('C');
    EXPECT_EQ(Clipboard()->GetAsText(),
              "点号\t点类型\tX坐标\tY坐标\tH高程\t方位角\t剖面方向\t累距\t交线图层\t备注\r\n"
              "49\t钻孔位置\t4900\t490\t49\t\t\t32.5\t\tm49\r\n"
              "36\t钻孔位置\t3600\t360\t36\t\t\t30\t\tm36\r\n"
              "23\t钻孔位置\t2300\t230\t23\t\t\t27.5\t\tm23\r\n"
              "10\t钻孔位置\t1000\t100\t10\t\t\t25\t\tm10\r\n");

    // The first two rows picked by clicks and deleted with Delete and OK.
    std::vector<String> asked;
    SetModalHook([&](const TModalLoopInfo& Info) -> int {
        asked.push_back(Info.Text);
        return Info.Kind == "messagebox" ? IDOK : 0;
    });
    TcxCustomGridRecordsViewInfo* rows = Layout()->GetRecordsViewInfo();
    const TRect row0 = rows->GetItem(0)->Bounds;
    const TRect row1 = rows->GetItem(1)->Bounds;
    // By their indicator cells, which open no editor.
    const int indicatorX = Middle(Layout()->GetIndicatorViewInfo()->Bounds).x;
    Click(TPoint{indicatorX, Middle(row0).y});
    Input::HoldModifiers(true, false, false);
    Input::Click(TInputButton::Left, Screen(TPoint{indicatorX, Middle(row1).y}));
    Input::ReleaseModifiers();
    Settle();
    ASSERT_EQ(Controller()->GetSelectedRecordCount(), 2);
    // The first picked row, not focused, in the selection colour while the
    // grid has the focus; a cell of the third row in the content colour.
    auto cellOf = [&](int ARow) {
        return dynamic_cast<TcxGridDataRowViewInfo*>(Layout()->GetRecordsViewInfo()->GetItem(ARow))->GetCell(2)->Bounds;
    };
    const TRect picked = cellOf(0), other = cellOf(2);
    EXPECT_EQ(Pixel(TPoint{picked.right - 3, picked.top + 2}), Rgb(clHighlight));
    EXPECT_EQ(Pixel(TPoint{other.right - 3, other.top + 2}), Rgb(clWindow));
    Key(VK_DELETE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "删除所有选定的记录吗?");
    EXPECT_EQ(Shell("SELECT ID FROM GetPoint WHERE PointType = '钻孔位置' ORDER BY ID"), "10 23 ");
    EXPECT_EQ(Shell("SELECT COUNT(*) FROM GetPoint"), "58 ");
    EXPECT_EQ(Data()->GetRowCount(), 2);
}

}  // namespace

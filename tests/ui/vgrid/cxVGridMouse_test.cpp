// The grid under the mouse and the keys: hit codes at points worked out by
// hand (a category at rows 1..19 with its child at 20..38, a top-level row
// at 39..57, the divider at x = 101), sizing, row tracking, expanding, and
// moving rows by dragging them.

#include <gtest/gtest.h>

#include "platform/controls/HintWindowClass.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/CursorFile.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

class VGridMouseTest : public VGridTest {
protected:
    void SetUp() override
    {
        VGridTest::SetUp();
        Category = AddCategory("甲");
        Child = AddEditor("钻孔编号", "String", Category);
        Top = AddEditor("孔深");
        Grid->LayoutChanged();
        ProcessPendingMessages();
    }
    POINT At(int X, int Y)
    {
        const TPoint P = Grid->ClientToScreen(TPoint{X, Y});
        return POINT{P.x, P.y};
    }
    template <typename F>
    void Step(F Do)
    {
        Do();
        ProcessPendingMessages();
    }
    void Drag(TPoint From, std::initializer_list<TPoint> Through)
    {
        Step([&] { Input::MouseDown(TInputButton::Left, At(From.x, From.y)); });
        TPoint Last = From;
        for (const TPoint& P : Through) {
            Step([&] { Input::MouseMove(At(P.x, P.y)); });
            Last = P;
        }
        Step([&] { Input::MouseUp(TInputButton::Left, At(Last.x, Last.y)); });
    }
    TcxvgHitTest* HitAt(int X, int Y)
    {
        TcxvgHitTest* Hit = Grid->GetVgController()->GetVgHitTest();
        Hit->HitTestAt(X, Y, TShiftState());
        return Hit;
    }
    std::vector<int> Codes(TcxvgHitTest* Hit)
    {
        std::vector<int> Result;
        for (int Flag = vghcBandSizing; Flag <= vghcCustomizationForm; ++Flag)
            if (Hit->HasHitState(Flag)) Result.push_back(Flag);
        return Result;
    }
    TcxCategoryRow* Category = nullptr;
    TcxEditorRow* Child = nullptr;
    TcxEditorRow* Top = nullptr;
};

TEST_F(VGridMouseTest, HitCodesAtNamedPoints)
{
    struct Case {
        const char* What;
        int X, Y;
        bool RowSizing, HeaderSizing;
        std::vector<int> Codes;
        int Row;   // 0 none, 1 the category, 2 its child, 3 the top-level row
        int Cell;
    };
    const int CategoryRow = 1, ChildRow = 2, TopRow = 3;
    TcxCustomRow* const RowOf[] = {nullptr, Category, Child, Top};
    const Case Cases[] = {
        {"the category's expand button", 8, 8, false, true, {vghcButton}, CategoryRow, -1},
        {"the category's caption", 50, 10, false, true, {vghcCaption}, CategoryRow, 0},
        {"the child's category indent", 8, 28, false, true, {vghcIndent}, ChildRow, -1},
        {"the child's caption", 60, 28, false, true, {vghcCaption}, ChildRow, 0},
        {"the child's value", 200, 28, false, true, {vghcValue}, ChildRow, 0},
        {"the divider", 101, 28, false, true, {vghcHeaderSizing}, ChildRow, -1},
        {"the divider without header sizing", 101, 28, false, false, {}, ChildRow, -1},
        {"the divider below the rows", 101, 150, false, true, {vghcHeaderSizing, vghcEmpty}, 0, -1},
        {"below the rows", 150, 100, false, true, {vghcEmpty}, 0, -1},
        {"the child's last pixel row", 150, 37, true, true, {vghcRowSizing}, ChildRow, -1},
        {"the line under the child", 150, 38, true, true, {vghcRowSizing}, ChildRow, -1},
        {"the next row's first pixel row", 150, 39, true, true, {vghcValue}, TopRow, 0},
        {"the child's last pixel row, no row sizing", 150, 37, false, true, {vghcValue}, ChildRow, 0},
    };
    for (const Case& C : Cases) {
        Grid->GetOptionsBehavior()->RowSizing = C.RowSizing;
        Grid->GetOptionsBehavior()->HeaderSizing = C.HeaderSizing;
        TcxvgHitTest* Hit = HitAt(C.X, C.Y);
        EXPECT_EQ(Codes(Hit), C.Codes) << C.What;
        EXPECT_EQ(Hit->HitRow, RowOf[C.Row]) << C.What;
        EXPECT_EQ(Hit->HitCellIndex, C.Cell) << C.What;
    }
    Grid->GetOptionsBehavior()->RowSizing = true;
    EXPECT_EQ(Grid->GetVgController()->GetCursor(101, 28), crHSplit);
    EXPECT_EQ(Grid->GetVgController()->GetCursor(150, 37), crVSplit);
    EXPECT_EQ(Grid->GetVgController()->GetCursor(150, 28), crDefault);
}

TEST_F(VGridMouseTest, DraggingTheDividerAndARowsBottom)
{
    Drag({101, 150}, {{111, 150}, {131, 150}});
    EXPECT_EQ(Grid->GetOptionsView()->GetRowHeaderWidth(), 130);
    // The header leaves the values at least their minimum width.
    Drag({131, 150}, {{290, 150}});
    EXPECT_EQ(Grid->GetOptionsView()->GetRowHeaderWidth(), 300 - 40);

    Grid->GetOptionsBehavior()->RowSizing = true;
    Grid->GetOptionsView()->SetRowHeaderWidth(100);
    Grid->LayoutChanged();
    Drag({150, 37}, {{150, 43}, {150, 49}});
    EXPECT_EQ(Child->GetHeight(), 18 + 12);
    Grid->LayoutChanged();
    ProcessPendingMessages();
    // Never lower than the row's minimum height.
    Drag({150, 49}, {{150, 30}, {150, 10}});
    EXPECT_EQ(Child->GetHeight(), 18);
}

TEST_F(VGridMouseTest, HoldingTheButtonBelowTheGridMovesTheFocusEveryTick)
{
    Step([&] { Input::MouseDown(TInputButton::Left, At(50, 10)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
    // Over the rows the focus follows the mouse.
    Step([&] { Input::MouseMove(At(50, 45)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Top);
    Step([&] { Input::MouseMove(At(50, 5)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
    // Below the grid a timer moves it one row each tick until the last; the
    // window system runs no timer more often than every 10 ms.
    Step([&] { Input::MouseMove(At(50, 260)); });
    RunFor(10);
    EXPECT_EQ(Grid->GetFocusedRow(), Child);
    RunFor(10);
    EXPECT_EQ(Grid->GetFocusedRow(), Top);
    RunFor(30);
    EXPECT_EQ(Grid->GetFocusedRow(), Top);
    Step([&] { Input::MouseUp(TInputButton::Left, At(50, 260)); });
    EXPECT_EQ(Grid->GetVgController()->GetScrollTimer(), nullptr);
    EXPECT_FALSE(Grid->GetVgController()->IsTrackingEnabled());
}

// A hint placed below the cursor clears the cursor's lowest drawn row
// (counted from its hot spot); a standard cursor, drawn by the display,
// counts as the system's cursor height.
TEST_F(VGridMouseTest, AHintBelowTheCursorClearsItsLowestDrawnRow)
{
    TcxHotTrackController* HotTrack = Grid->GetController()->GetHotTrackController();
    const HCURSOR Before = GetCursor();
    auto Restore = guard::on_exit([Before] { SetCursor(Before); });
    SetProgramFolder(testsupport::ProgramDir());
    auto Back = guard::on_exit([] { SetProgramFolder(String()); });
    for (const char* Name : {"CX_DRAGCURSOR", "HSPLIT", "CXVG_NODRAG"}) {
        SCOPED_TRACE(Name);
        const TCursorPicture Picture = ReadCursorFile(CursorFileName(Name));
        int Lowest = -1;   // the lowest row with a black or white pixel
        for (int Y = 0; Y < Picture.Height; ++Y)
            for (int X = 0; X < Picture.Width; ++X) {
                const TCursorPixel P = Picture.At(X, Y);
                if (P == TCursorPixel::Black || P == TCursorPixel::White) Lowest = Y;
            }
        ASSERT_GE(Lowest, 0);
        SetCursor(LoadCursorByName(Name));
        EXPECT_EQ(HotTrack->CalcHintCursorHeight(), Lowest - Picture.HotSpot.y);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(HotTrack->CalcHintCursorHeight(), GetSystemMetrics(SM_CYCURSOR));
}

class TMarkedHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
};

// With cell hints on, a caption cut by the header shows itself in a hint at
// its top-left, a row with a Hint shows the Hint, a caption that fits shows
// nothing; each entry shows the hint once, in a window of the program's hint
// window class, until the hide pause ends it.
TEST_F(VGridMouseTest, CaptionHintsShowOncePerEntryInTheHintWindowClass)
{
    auto Restore = guard::on_exit([] { HintWindowClass = THintWindowClass::Of<THintWindow>(); });
    const String Long = "孔深孔深孔深孔深孔深孔深孔深孔深";   // far wider than the 100-pixel header
    Top->GetProperties()->SetCaption(Long);
    Child->GetProperties()->Hint = "钻孔的编号";
    Grid->GetOptionsBehavior()->SetCellHints(true);
    Grid->LayoutChanged();
    ProcessPendingMessages();
    TcxHotTrackController* HotTrack = Grid->GetController()->GetHotTrackController();
    auto Shown = [&] { return HotTrack->GetHintVisible() && HotTrack->GetHintWindow()->IsHintShowing(); };
    auto CaptionOf = [&](TcxCustomRow* Row) {
        return Grid->GetVgViewInfo()->FindRowViewInfo(Row)->HeaderInfo->CaptionsInfo.at(0)->CaptionRect;
    };

    struct Case {
        TPoint At;
        bool Shows;
        String Text;
        TcxCustomRow* Row;
    };
    const Case Cases[] = {
        {{50, 10}, false, "", Category},   // "甲" fits
        {{50, 45}, true, Long, Top},
        {{60, 46}, true, Long, Top},        // the same caption: the hint stays
        {{200, 45}, false, "", Top},        // the value shows its whole text
        {{50, 28}, true, "钻孔的编号", Child},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.At.x * 1000 + C.At.y);
        Step([&] { Input::MouseMove(At(C.At.x, C.At.y)); });
        ASSERT_EQ(Shown(), C.Shows);
        if (!C.Shows) continue;
        THintWindow* W = HotTrack->GetHintWindow();
        EXPECT_EQ(W->GetText(), C.Text);
        const TRect Caption = CaptionOf(C.Row);
        const TPoint Origin = Grid->ClientToScreen(TPoint{Caption.left, Caption.top});
        EXPECT_EQ(W->GetLeft(), Origin.x);
        EXPECT_EQ(W->GetTop(), Origin.y);
        // In the caption's font, with the window's frame of 6 by 4 around it.
        TBitmap Measure;
        Measure.GetCanvas()->SetFont(Grid->GetFont());
        const TSize Extent = Measure.GetCanvas()->TextExtent(C.Text);
        EXPECT_EQ(W->GetWidth(), Extent.cx + 6);
        EXPECT_EQ(W->GetHeight(), Extent.cy + 4);
    }

    // The hide pause ends the hint; staying on the caption does not bring it back.
    RunFor(static_cast<DWORD>(Application->HintHidePause) + 20);
    EXPECT_FALSE(Shown());
    Step([&] { Input::MouseMove(At(52, 29)); });
    EXPECT_FALSE(Shown());

    // Another hint window class takes over at the next hint.
    HintWindowClass = THintWindowClass::Of<TMarkedHintWindow>();
    Step([&] { Input::MouseMove(At(50, 45)); });
    ASSERT_TRUE(Shown());
    EXPECT_NE(dynamic_cast<TMarkedHintWindow*>(HotTrack->GetHintWindow()), nullptr);
    EXPECT_EQ(HotTrack->GetHintWindow()->GetText(), Long);
    // A press ends it.
    Step([&] { Input::MouseDown(TInputButton::Left, At(50, 45)); });
    EXPECT_FALSE(Shown());
    Step([&] { Input::MouseUp(TInputButton::Left, At(50, 45)); });
}

TEST_F(VGridMouseTest, AFrameFormsCaptionsShowHintsWhileAnotherWindowOfTheProgramIsActive)
{
    const String Long = "孔深孔深孔深孔深孔深孔深孔深孔深";
    Top->GetProperties()->SetCaption(Long);
    Grid->GetOptionsBehavior()->SetCellHints(true);
    TcxHotTrackController* HotTrack = Grid->GetController()->GetHotTrackController();
    struct Case {
        TFormStyle Style;
        bool Shows;
    } Cases[] = {{fsNormal, false}, {fsMDIForm, true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Style);
        Form->SetFormStyle(C.Style);
        Grid->LayoutChanged();
        ProcessPendingMessages();
        auto* Other = new TForm(Application);
        Other->SetBounds(700, 600, 100, 100);
        Other->Show();
        ProcessPendingMessages();
        ASSERT_FALSE(Form->GetActive());
        Step([&] { Input::MouseMove(At(50, 10)); });
        Step([&] { Input::MouseMove(At(50, 45)); });
        EXPECT_EQ(HotTrack->GetHintVisible() && HotTrack->GetHintWindow()->IsHintShowing(), C.Shows);
        Step([&] { Input::MouseMove(At(50, 10)); });
        delete Other;
        ProcessPendingMessages();
    }
}

TEST_F(VGridMouseTest, ButtonsAndDoubleClicksExpandAndCollapse)
{
    Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
    EXPECT_FALSE(Category->GetExpanded());
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
    EXPECT_FALSE(Grid->IsRowVisible(Child));
    Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
    EXPECT_TRUE(Category->GetExpanded());
    RunFor(static_cast<DWORD>(GetDblClickInterval()) + 10);
    Step([&] { Input::DoubleClick(TInputButton::Left, At(150, 10)); });
    EXPECT_FALSE(Category->GetExpanded());
}

TEST_F(VGridMouseTest, CollapsingTheFocusedRowsParentFocusesTheParent)
{
    Grid->SetFocusedRow(Child);
    Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
}

// A parent that cannot take the focus, collapsed over its focused child:
// the hidden child loses the focus and nothing takes it, however deep the
// child was.
TEST_F(VGridMouseTest, CollapsingAParentThatCannotTakeTheFocusLeavesNoRowFocused)
{
    TcxEditorRow* Deep = AddEditor("深", "String", Child);
    Category->GetOptions()->SetFocusing(false);
    Grid->LayoutChanged();
    for (TcxCustomRow* Focused : std::initializer_list<TcxCustomRow*>{Child, Deep}) {
        SCOPED_TRACE(Focused == Child ? "a child" : "a grandchild");
        Category->SetExpanded(true);
        Grid->LayoutChanged();
        ProcessPendingMessages();
        Grid->SetFocusedRow(Focused);
        ASSERT_EQ(Grid->GetFocusedRow(), Focused);
        Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
        EXPECT_FALSE(Category->GetExpanded());
        EXPECT_FALSE(Grid->IsRowVisible(Focused));
        EXPECT_EQ(Grid->GetFocusedRow(), nullptr);
    }
    // A parent that can: it takes the focus from its hidden child.
    Category->GetOptions()->SetFocusing(true);
    Category->SetExpanded(true);
    Grid->LayoutChanged();
    ProcessPendingMessages();
    Grid->SetFocusedRow(Deep);
    Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
}

TEST_F(VGridMouseTest, KeysExpandAndCollapse)
{
    TcxEditorRow* Deep = AddEditor("深", "String", Child);
    Child->SetExpanded(false);
    Category->SetExpanded(false);
    Grid->SetFocusedRow(Category);
    struct Case {
        WORD Key;
        bool CategoryExpanded, ChildExpanded;
    };
    for (const Case& C : {Case{VK_RIGHT, true, false}, Case{VK_LEFT, false, false}, Case{VK_ADD, true, false},
                          Case{VK_SUBTRACT, false, false}, Case{VK_MULTIPLY, true, true}}) {
        WORD Key = C.Key;
        Grid->GetController()->KeyDown(Key, TShiftState());
        EXPECT_EQ(Key, 0) << C.Key;
        EXPECT_EQ(Category->GetExpanded(), C.CategoryExpanded) << C.Key;
        EXPECT_EQ(Child->GetExpanded(), C.ChildExpanded) << C.Key;
    }
    EXPECT_TRUE(Grid->IsRowVisible(Deep));
}

// Handlers and owners that free what the grid is working on: the grid
// carries on with what is left.
TEST_F(VGridMouseTest, AnItemChangedHandlerFreeingTheClickedRow)
{
    Grid->SetFocusedRow(Top);
    Grid->OnItemChanged = [&](TObject*, TcxCustomRow*, int) {
        if (Grid->GetFocusedRow() == Category) delete Category;
    };
    // A press on the expand button focuses the category, whose handler frees
    // it with its child: the toggle that was to follow is dropped.
    Step([&] { Input::Click(TInputButton::Left, At(8, 8)); });
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{Top}));
    Grid->LayoutChanged();
    Step([&] { Input::Click(TInputButton::Left, At(50, 10)); });
    EXPECT_EQ(Grid->GetFocusedRow(), Top);
}

TEST_F(VGridMouseTest, AGridFreedWithAnEditorOpen)
{
    Step([&] { Input::Click(TInputButton::Left, At(200, 45)); });
    ASSERT_NE(Grid->GetController()->GetEditingController()->GetEdit(), nullptr);
    Step([&] { Input::Type("12"); });
    const POINT Value = At(200, 45);
    delete Grid;
    Grid = nullptr;
    // What the user does next reaches the form, not the freed grid.
    Step([&] { Input::Type("3"); });
    Step([&] { Input::Click(TInputButton::Left, Value); });
    EXPECT_EQ(Form->GetControlCount(), 0);
}

class VGridDragTest : public VGridMouseTest {
protected:
    void SetUp() override
    {
        VGridMouseTest::SetUp();
        Grid->SetDragMode(dmAutomatic);
    }
    // The press waits in a loop of its own for the mouse to leave the drag
    // threshold: the user's next moves come when that loop waits.
    void DragRow(TPoint From, std::initializer_list<TPoint> Through)
    {
        std::vector<std::function<void()>> Script;
        for (const TPoint& P : Through) Script.push_back([this, P] { Input::MouseMove(At(P.x, P.y)); });
        const TPoint Last = *(Through.end() - 1);
        Script.push_back([this, Last] { Input::MouseUp(TInputButton::Left, At(Last.x, Last.y)); });
        size_t Next = 0;
        SetIdleHandler([&] {
            if (Next >= Script.size()) return false;
            Script[Next++]();
            return true;
        });
        Step([&] { Input::MouseDown(TInputButton::Left, At(From.x, From.y)); });
        while (Next < Script.size()) Step([&] { Script[Next++](); });
        SetIdleHandler(nullptr);
    }
    std::vector<TcxCustomRow*> Order()
    {
        std::vector<TcxCustomRow*> Result;
        for (int I = 0; I < Grid->GetRows()->Count(); ++I) Result.push_back(Grid->GetRows()->Items(I));
        return Result;
    }
};

TEST_F(VGridDragTest, DropsOnCaptionsIndentsAndBelowTheRows)
{
    // Onto a caption: the row becomes a child of that row.
    DragRow({60, 47}, {{60, 40}, {60, 30}, {60, 28}});
    EXPECT_EQ(Top->GetParent(), Child);
    EXPECT_EQ(Order(), (std::vector<TcxCustomRow*>{Category, Child, Top}));
    Grid->LayoutChanged();
    ProcessPendingMessages();
    // Below the last row: the row ends the top level.
    DragRow({60, 28}, {{60, 60}, {60, 120}, {60, 130}});
    EXPECT_EQ(Child->GetParent(), nullptr);
    EXPECT_EQ(Order(), (std::vector<TcxCustomRow*>{Category, Child, Top}));
    EXPECT_EQ(Grid->GetRootRow()->GetRow(1), Child);
    Grid->LayoutChanged();
    ProcessPendingMessages();
    // Onto another part of a row's header: the row takes that row's place.
    DragRow({60, 47}, {{60, 40}, {20, 20}, {8, 10}});
    EXPECT_EQ(Top->GetParent(), nullptr);
    EXPECT_EQ(Grid->GetRootRow()->GetRow(0), Top);
    EXPECT_EQ(Order(), (std::vector<TcxCustomRow*>{Top, Category, Child}));
}

TEST_F(VGridDragTest, ARowIsNeverDroppedIntoItsOwnSubtree)
{
    // The category dragged by its caption onto its own child's caption.
    DragRow({50, 10}, {{50, 20}, {60, 26}, {60, 28}});
    EXPECT_EQ(Category->GetParent(), nullptr);
    EXPECT_EQ(Child->GetParent(), Category);
    EXPECT_EQ(Order(), (std::vector<TcxCustomRow*>{Category, Child, Top}));
    // Asked directly, the drop refuses as well.
    Grid->GetVgController()->DragRow = Category;
    Grid->GetVgController()->DragDrop(nullptr, 60, 28);
    Grid->GetVgController()->DragRow = nullptr;
    EXPECT_EQ(Category->GetParent(), nullptr);
    EXPECT_EQ(Child->GetParent(), Category);
}

// The dragged row's header follows the mouse in a window of its own, placed
// as the press was on the header; the grid under it is never drawn on, and
// once the row is dropped the desktop shows the grid's own pixels there.
TEST_F(VGridDragTest, TheDragPictureFollowsTheMouseAndLeavesNothingBehind)
{
    const TRect Header = Grid->GetVgViewInfo()->FindRowViewInfo(Top)->HeaderInfo->HeaderCellsRect;
    ASSERT_GT(Header.Width(), 10);
    HWND Picture = nullptr;
    POINT Shown{};
    COLORREF PictureColour = CLR_INVALID, HeaderColour = CLR_INVALID, DesktopColour = CLR_INVALID;
    std::vector<std::function<void()>> Script = {
        [&] { Input::MouseMove(At(60, 40)); },
        [&] { Input::MouseMove(At(60, 30)); },
        [&] {
            TcxDragImageHelper* Helper = Grid->GetDragImageHelper();
            TFeedbackWindow* Window = Helper ? Helper->GetImageWindow() : nullptr;
            if (!Window || !Window->GetVisible()) return;
            Picture = Window->GetHandle();
            Shown = Window->GetPosition();
            PictureColour = GetScreenPixel(Picture, 5, 5);
            HeaderColour = GetScreenPixel(Grid->GetHandle(), Header.left + 5, Header.top + 5);
            DesktopColour = GetDesktopPixel(Shown.x + 5, Shown.y + 5);
        },
        [&] { Input::MouseMove(At(60, 28)); },
        [&] { Input::MouseUp(TInputButton::Left, At(60, 28)); },
    };
    size_t Next = 0;
    SetIdleHandler([&] {
        if (Next >= Script.size()) return false;
        Script[Next++]();
        return true;
    });
    Step([&] { Input::MouseDown(TInputButton::Left, At(60, 47)); });
    while (Next < Script.size()) Step([&] { Script[Next++](); });
    SetIdleHandler(nullptr);

    ASSERT_NE(Picture, nullptr) << "no picture shown during the drag";
    // The press at (60, 47) was that far from the header's corner; the mouse is at (60, 30).
    const POINT Expected = At(60 + Header.left - 60, 30 + Header.top - 47);
    EXPECT_EQ(Shown.x, Expected.x);
    EXPECT_EQ(Shown.y, Expected.y);
    EXPECT_EQ(PictureColour, HeaderColour) << "the picture is the row's header";
    EXPECT_EQ(DesktopColour, PictureColour) << "the picture shows above the grid";
    EXPECT_EQ(Top->GetParent(), Child);
    EXPECT_EQ(Grid->GetDragImageHelper(), nullptr);
    EXPECT_FALSE(IsWindow(Picture) && IsWindowVisible(Picture));
    const TPoint Client = Grid->ScreenToClient(TPoint{Shown.x + 5, Shown.y + 5});
    EXPECT_EQ(GetDesktopPixel(Shown.x + 5, Shown.y + 5), GetScreenPixel(Grid->GetHandle(), Client.x, Client.y));
}

TEST_F(VGridDragTest, AGridFreedWhileARowIsDragged)
{
    const POINT From = At(60, 47), Over = At(60, 40), Further = At(60, 30), Drop = At(60, 28);
    std::vector<std::function<void()>> Script = {
        [&] { Input::MouseMove(Over); },
        [&] { Input::MouseMove(Further); },
        [this] {
            delete Grid;
            Grid = nullptr;
        },
        [&] { Input::MouseMove(Drop); },
        [&] { Input::MouseUp(TInputButton::Left, Drop); },
    };
    size_t Next = 0;
    SetIdleHandler([&] {
        if (Next >= Script.size()) return false;
        Script[Next++]();
        return true;
    });
    Step([&] { Input::MouseDown(TInputButton::Left, From); });
    while (Next < Script.size()) Step([&] { Script[Next++](); });
    SetIdleHandler(nullptr);
    EXPECT_EQ(Grid, nullptr);
    EXPECT_EQ(Form->GetControlCount(), 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

}  // namespace

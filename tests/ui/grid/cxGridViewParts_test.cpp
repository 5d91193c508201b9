// The view's input side (hit tests, controller, site) and its cells, on a
// small view whose view info holds cells a test lays out by hand.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/controls/Messages.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Timer.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDragAndDrop.h"

using gridtest::TTestView;
using gridtest::TTestViewInfo;

namespace {

// Answers code 990, which differs from the 0, 1 and 2 of the grid's own hit tests, and a cursor
// other than the site's normal one, so a test can tell that a cell and not the view answered.
class TCellHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TCellHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 990; }
    TCursor Cursor() const override { return crGridHorzSize; }
};

// A cell whose press may start a drag.
class TDragCellHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TDragCellHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 991; }
    // Only declared here: ClassOf needs TTestDrag to be complete, and that class comes further
    // down.
    TClass DragAndDropObjectClass() const override;
};

// Keeps the code of the hit test it was started with. An InitCode of -1 means that Init was not
// called or got no hit test.
class TTestDrag : public TcxCustomGridDragAndDropObject {
    LORVANE_CLASS(TTestDrag, TcxCustomGridDragAndDropObject)
public:
    using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override
    {
        TcxCustomGridDragAndDropObject::Init(P, AHitTest);
        // The code is copied at once instead of keeping AHitTest, because the pool holds one hit
        // test per class and the next request for that class overwrites it.
        InitCode = AHitTest ? AHitTest->GetHitTestCode() : -1;
    }
    int InitCode = -1;
};

TClass TDragCellHitTest::DragAndDropObjectClass() const { return ClassOf<TTestDrag>(); }

// A popup the tests open and close by hand.
class TTestPopup : public IcxCustomGridPopup {
public:
    bool IsPopupShown() override { return Shown; }
    IcxCustomGridPopupOwner* GetPopupOwner() override { return Owner; }
    void SetOwner(IcxCustomGridPopupOwner* Value) override { Owner = Value; }
    // Nothing in this class sets Shown back to false, so once opened the popup counts as open
    // until a test clears the field itself.
    void Popup() override
    {
        Shown = true;
        ++Popups;
    }
    bool Shown = false;
    int Popups = 0;
    IcxCustomGridPopupOwner* Owner = nullptr;
};

// A cell whose overrides answer from public fields. AddCell has already calculated the cell before
// a test can set them, so a change that affects colours, text or layout has to be followed by
// Recalculate, or by ResetParamsCalculated and a new calculation.
class TTestCell : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TTestCell, TcxCustomGridViewCellViewInfo)
public:
    using TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
    // Chosen anew on each call, so a test may turn Drags on after the cell has been added.
    TClass GetHitTestClass() override { return Drags ? ClassOf<TDragCellHitTest>() : ClassOf<TCellHitTest>(); }
    void GetText(String& AText) override { AText = CellText; }
    // The field can only add hot tracking, not switch it off: with false the base class still
    // decides. The drop-down test relies on that, as its cell turns hot without HotTrack being
    // set.
    bool GetHotTrack() override { return HotTrack || TcxCustomGridViewCellViewInfo::GetHotTrack(); }
    bool CaptureMouseOnPress() override { return Captures; }
    bool HasHint() override { return Hint; }
    IcxCustomGridPopup* GetDropDownWindow() override { return Popup; }
    void Click() override { ++Clicks; }
    TcxBorders GetBorders() override { return CellBorders; }
    // Indexed by the side itself, so a TcxBorder value must lie within 0 to 3.
    int GetBorderWidth(TcxBorder ABorder) override { return BorderWidths[ABorder]; }
    TColor GetBorderColor(TcxBorder) override { return clBlack; }
    TAlignment GetAlignmentHorz() override { return Horz; }
    TcxAlignmentVert GetAlignmentVert() override { return Vert; }
    bool GetMultiLine() override { return Multi; }
    bool GetShowEndEllipsis() override { return Ellipsis; }
    // A negative WantedWidth, the default, leaves the width to the base class. Zero counts as a
    // wanted width.
    int CalculateWidth() override { return WantedWidth >= 0 ? WantedWidth : TcxCustomGridViewCellViewInfo::CalculateWidth(); }
    int CalculateHeight() override { return WantedHeight >= 0 ? WantedHeight : TcxCustomGridViewCellViewInfo::CalculateHeight(); }
    // The hint tests that leave VisibleArea all zero still get their hint; only a rectangle set by
    // the test cuts the hint area down.
    void GetVisibleAreaBounds(TRect& R) override { R = VisibleArea; }
    void GetViewParams(TcxViewParams& AParams) override
    {
        AParams.Color = Colour;
        // The site's font is also the one the tests select on the canvas before measuring, so
        // their text widths agree with the cell's.
        AParams.Font = GridViewInfo->GetSite()->GetFont();
        AParams.TextColor = clBlack;
    }
    bool HasFocusRect() override { return Focus; }
    // Has to be asked before DoCustomDraw, which calls the handler unconditionally: calling an
    // empty std::function throws.
    bool HasCustomDraw() override { return static_cast<bool>(OnCustomDraw); }
    bool DoCustomDraw(TcxCanvas* ACanvas) override { return OnCustomDraw(this, ACanvas); }
    bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override
    {
        // Logged before the base class handles the release, so anything that handling sets off
        // appears after "up" in a shared log.
        if (Log) Log->push_back("up");
        return TcxCustomGridViewCellViewInfo::MouseUp(AHitTest, AButton, AShift);
    }
    void DoCalculateParams() override
    {
        // Counted before the possible throw, so a failed attempt counts as well.
        ++ParamsTaken;
        if (FailParams) throw Exception("no params");
        TcxCustomGridViewCellViewInfo::DoCalculateParams();
    }

    String CellText;
    bool HotTrack = false, Captures = false, Hint = false, Multi = false, Ellipsis = false, Drags = false;
    bool FailParams = false, Focus = false;
    int ParamsTaken = 0;
    // Not owned. The popup must outlive the cell's use of it, or the cells must be cleared first.
    TTestPopup* Popup = nullptr;
    int Clicks = 0;
    TcxBorders CellBorders;
    int BorderWidths[4] = {1, 1, 1, 1};
    TAlignment Horz = taLeftJustify;
    TcxAlignmentVert Vert = vaTop;
    TColor Colour = clWhite;
    int WantedWidth = -1, WantedHeight = -1;
    TRect VisibleArea{};
    // Returning false lets the cell go on painting itself with whatever the handler has changed on
    // the canvas.
    std::function<bool(TTestCell*, TcxCanvas*)> OnCustomDraw;
    // Not owned and may be null. A test can share one vector with a TPopupListener to see in which
    // order the two were called.
    std::vector<String>* Log = nullptr;
};

// The cells answer hit tests in their order and paint themselves.
class TCellsViewInfo : public TTestViewInfo {
    LORVANE_CLASS(TCellsViewInfo, TTestViewInfo)
public:
    using TTestViewInfo::TTestViewInfo;
    ~TCellsViewInfo() override
    {
        // Runs while the vector is still whole, so each cell can release what it holds before any
        // of them is destroyed.
        for (auto& cell : Cells) cell->BeforeDestruction();
    }
    TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override
    {
        // The first cell that answers wins, so where two cells overlap the one added earlier is
        // hit. The view's own answer is used only when no cell takes the point.
        for (auto& cell : Cells)
            if (TcxCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
        return TTestViewInfo::DoGetHitTest(P);
    }
    // As a view info frees its cells: each first lets go of what it holds.
    void ClearCells()
    {
        // Two passes on purpose: all cells let go first, and only then is the first one freed.
        // Pointers returned by AddCell are dead afterwards.
        for (auto& cell : Cells) cell->BeforeDestruction();
        Cells.clear();
    }
    // Adds a cell and calculates it at once with the default field values. The cell lives on the
    // heap, so the returned pointer survives later additions that make the vector grow; it ends
    // with ClearCells or with the view info.
    TTestCell* AddCell(const TRect& R)
    {
        Cells.push_back(std::make_unique<TTestCell>(this));
        Cells.back()->Calculate(R);
        return Cells.back().get();
    }
    std::vector<std::unique_ptr<TTestCell>> Cells;
};

class TCellsPainter : public TcxCustomGridPainter {
    LORVANE_CLASS(TCellsPainter, TcxCustomGridPainter)
public:
    using TcxCustomGridPainter::TcxCustomGridPainter;
    void PaintContent() override
    {
        // The cast holds because TCellsView names TCellsViewInfo as its view info class.
        for (auto& cell : static_cast<TCellsViewInfo*>(GetPaintedViewInfo())->Cells) {
            cell->Paint(GetCanvas());
            // Takes the cell's rectangle out of the area the background still has to fill; without
            // this the background would be painted over the finished cell.
            ExcludeFromBackground(cell->Bounds);
        }
    }
};

class TTestCustomizationForm;

class TCellsController : public TcxCustomGridController {
    LORVANE_CLASS(TCellsController, TcxCustomGridController)
public:
    using TcxCustomGridController::TcxCustomGridController;
    TcxGridCustomizationFormClass GetCustomizationFormClass() override;
    // Records the question whether or not it then takes the key, so a test can also see the
    // requests that were declined.
    bool ProcessDetailAccelerator(TcxCustomGridView* ADetail, char32_t AChar) override
    {
        AcceleratorsAsked.push_back({ADetail, AChar});
        return TakesAccelerators;
    }
    bool TakesAccelerators = false;
    std::vector<std::pair<TcxCustomGridView*, char32_t>> AcceleratorsAsked;
};

// Remembers each record's layout and counts how often it forgets it.
class TCountingCacheItem : public TcxCustomGridViewInfoCacheItem {
public:
    using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
    // With AsksAgain set, the item calls its cache back from inside the cache's own pass. Unless
    // the cache ignores that inner call the two would call each other without end, which is why
    // the test expects a count that rises by one per outer call.
    void UnassignValues(bool) override
    {
        ++Unassigned;
        if (AsksAgain) Owner->UnassignValues(false);
    }
    int Unassigned = 0;
    bool AsksAgain = false;
};

class TCountingCache : public TcxCustomGridViewInfoCache {
    LORVANE_CLASS(TCountingCache, TcxCustomGridViewInfoCache)
public:
    using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
    TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override { return new TCountingCacheItem(this, AIndex); }
    // Items makes the row if there is none yet, whereas GetItem returns null for a row never made.
    // A test that wants to leave a row unmade must therefore not use Row on it. The cast is sound
    // because CreateItem makes no other type.
    TCountingCacheItem* Row(int AIndex) { return static_cast<TCountingCacheItem*>(Items(AIndex)); }
};

// The form clears the request when it goes, as the grid's own does.
class TTestCustomizationForm : public TForm {
public:
    explicit TTestCustomizationForm(TcxCustomGridController* AController) : TForm(nullptr), Controller(AController)
    {
        SetBorderStyle(bsNone);
    }
    ~TTestCustomizationForm() override
    {
        // Marks the form as being destroyed before the controller is told, so that the controller
        // can see the form is already on its way out while SetCustomization runs inside this
        // destructor.
        Destroying();
        Controller->SetCustomization(false);
    }
    // Not owned, and used in the destructor, so the form has to go before its controller does.
    TcxCustomGridController* Controller;
};

TcxGridCustomizationFormClass TCellsController::GetCustomizationFormClass()
{
    // Defined down here because the lambda needs the complete form class. It captures nothing, as
    // the form gets its controller as an argument.
    return [](TcxCustomGridController* AController) -> TForm* { return new TTestCustomizationForm(AController); };
}

// Names the test classes the view is to build its parts from. The static_casts in Cells, in the
// painter and in the tests depend on these overrides.
class TCellsView : public TTestView {
    LORVANE_CLASS(TCellsView, TTestView)
public:
    using TTestView::TTestView;
    TCellsViewInfo* Cells() const { return static_cast<TCellsViewInfo*>(GetViewInfo()); }
    void SizeChanged() override
    {
        ++SizeChanges;
        TTestView::SizeChanged();
    }
    int SizeChanges = 0;

protected:
    TClass GetControllerClass() override { return ClassOf<TCellsController>(); }
    TClass GetPainterClass() override { return ClassOf<TCellsPainter>(); }
    TClass GetViewInfoClass() override { return ClassOf<TCellsViewInfo>(); }
    TClass GetViewInfoCacheClass() override { return ClassOf<TCountingCache>(); }
};

// Hears the grid's context-popup requests.
class TPopupListener : public TcxCustomGridNotification {
public:
    // Only kind 3 is asked for, so Notify does not look at the kind it is given.
    Set<int> NotificationKinds() override { return Set<int>{3}; }
    void Notify(int, TObject* AData, bool&) override
    {
        // The two sources are told apart by AData alone: an object comes with a request by key,
        // null with one by mouse.
        Log.push_back(AData ? "popup by keyboard" : "popup by mouse");
        // Repeats the entry in a log shared with a cell, where its place among the cell's entries
        // shows the order of the calls.
        if (Also) Also->push_back(Log.back());
    }
    std::vector<String> Log;
    std::vector<String>* Also = nullptr;
};

// Shows one TCellsView in a 300 x 200 grid and drives it with simulated input. Coordinates given
// to the mouse helpers are those of the site's client area; Screen converts them.
class GridViewPartsTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid(300, 200);
        // Without a border the site starts at the grid's own corner, so the tests can reckon with
        // the full 300 x 200.
        Grid->SetBorderStyle(cxcbsNone);
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TCellsView*>(Grid->CreateView(ClassOf<TCellsView>()));
        level->SetGridView(View);
        // The showing and sizing of the new site must be over before a test begins, or the
        // messages left from it would mix with the test's own.
        ProcessPendingMessages();
        Site = View->GetSite();
    }
    TCellsViewInfo* Cells() { return View->Cells(); }
    TcxCustomGridController* Controller() { return View->GetController(); }
    TPoint Screen(int X, int Y) { return Site->ClientToScreen(MakePoint(X, Y)); }
    void MouseTo(int X, int Y)
    {
        Input::MouseMove(Screen(X, Y));
        // The input only counts once its messages have been handled, so each mouse helper pumps
        // them before it returns and the caller can check the outcome at once.
        ProcessPendingMessages();
    }
    void Press(int X, int Y, TInputButton AButton = TInputButton::Left)
    {
        Input::MouseDown(AButton, Screen(X, Y));
        ProcessPendingMessages();
    }
    void Release(int X, int Y, TInputButton AButton = TInputButton::Left)
    {
        Input::MouseUp(AButton, Screen(X, Y));
        ProcessPendingMessages();
    }
    void Wait(DWORD AMs)
    {
        // The clock is moved first and the messages are handled afterwards, so a timer that has
        // become due has fired by the time this returns.
        AdvanceClock(AMs);
        ProcessPendingMessages();
    }
    // The view as master of three records, and the detail view shown for
    // record 1 (the caller frees it).
    TCellsView* MakeDetailOfRecord1()
    {
        // Detail rows hang on a master record, so record 1 has to exist: three records give the
        // indexes 0 to 2 and leave a neighbour on either side.
        View->GetDataController()->SetRecordCount(3);
        TcxGridLevel* detail = View->GetLevel()->Add(Form);
        detail->SetGridView(Grid->CreateView(ClassOf<TCellsView>()));
        return static_cast<TCellsView*>(detail->CreateDetailView(detail->GetDataRelation(), 1));
    }
    bool HintShown()
    {
        // There may be no hint window, or one without a handle, or a hidden one. Each of these
        // counts as no hint, and the order of the checks keeps the later ones from using what is
        // not there.
        THintWindow* hint = Controller()->GetHintWindow();
        return hint && hint->HandleAllocated() && IsWindowVisible(hint->GetHandle());
    }

    TcxGrid* Grid = nullptr;
    TCellsView* View = nullptr;
    TcxGridSite* Site = nullptr;
};

// ---- hit tests -----------------------------------------------------------------------

TEST_F(GridViewPartsTest, ThePoolKeepsOneInstancePerExactClassAndTheNextRequestOverwritesIt)
{
    auto* first = TcxCustomGridHitTest::Instance<TcxGridViewNoneHitTest>(MakePoint(1, 2));
    // Set only to show that a new request resets it: the second Instance call returns the same
    // object with Pos changed from (1, 2) to (7, 8) and GridView back to null. A hit test must
    // therefore be read before the next request for its class.
    first->GridView = View;
    auto* second = TcxCustomGridHitTest::Instance<TcxGridViewNoneHitTest>(MakePoint(7, 8));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Pos, MakePoint(7, 8));
    EXPECT_EQ(first->GridView, nullptr);
    // A class is found only as itself, never through a descendant.
    EXPECT_EQ(GridHitTests()->FindHitTest(ClassOf<TcxCustomGridViewHitTest>()), nullptr);
    EXPECT_EQ(GridHitTests()->FindHitTest(ClassOf<TcxGridViewNoneHitTest>()), first);

    struct Case {
        TClass Class;
        int Code;
    };
    for (const Case& c : {Case{ClassOf<TcxGridNoneHitTest>(), 0}, Case{ClassOf<TcxGridViewNoneHitTest>(), 0},
                          Case{ClassOf<TcxGridNavigatorHitTest>(), 1},
                          Case{ClassOf<TcxGridCustomizationFormHitTest>(), 2}})
        EXPECT_EQ(TcxCustomGridHitTest::Instance(c.Class, MakePoint(0, 0))->GetHitTestCode(), c.Code)
            << c.Class->ClassName();
}

TEST_F(GridViewPartsTest, AViewAnswersItsCellsHitTestsAndItsOwnElsewhere)
{
    // Covers x from 10 to 59 and y from 10 to 29, so (20, 20) is inside while (60, 20) and (20,
    // 30) are the first points beyond an edge.
    Cells()->AddCell(MakeRect(10, 10, 60, 30));
    TcxCustomGridHitTest* onCell = Cells()->GetHitTest(20, 20);
    EXPECT_EQ(onCell->GetHitTestCode(), 990);
    EXPECT_EQ(onCell->ViewInfo, Cells()->Cells[0].get());
    EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(onCell)->GridView, View);
    // The right and bottom edges lie outside the cell.
    for (const TPoint& P : {MakePoint(60, 20), MakePoint(20, 30), MakePoint(150, 100)}) {
        TcxCustomGridHitTest* elsewhere = Cells()->GetHitTest(P);
        EXPECT_EQ(elsewhere->ClassType(), ClassOf<TcxGridViewNoneHitTest>()) << P.x << "," << P.y;
        EXPECT_EQ(elsewhere->ViewInfo, nullptr);
        EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(elsewhere)->GridView, View);
    }
    // The cursor is the hit test's, unless the hit test is another view's.
    EXPECT_EQ(Site->GetCursorAt(20, 20), crGridHorzSize);
    EXPECT_EQ(Site->GetCursorAt(150, 100), Site->GetNormalCursor());
    TTestView* other = MakeView(Grid);
    // One hit test serves both checks and only its GridView changes in between, so it is the view,
    // not the class or the code, that decides whether it belongs.
    auto* foreign = TcxCustomGridHitTest::Instance<TCellHitTest>(MakePoint(0, 0));
    foreign->GridView = other;
    EXPECT_FALSE(Controller()->BelongsToView(foreign));
    foreign->GridView = View;
    EXPECT_TRUE(Controller()->BelongsToView(foreign));
}

// ---- customization form --------------------------------------------------------------

TEST_F(GridViewPartsTest, TheCustomizationFormOpensOnTheSitesCornerAndCoversTheCellsThere)
{
    // A view shown nowhere has no window: the request is ignored.
    auto* hidden = static_cast<TCellsView*>(Grid->CreateView(ClassOf<TCellsView>()));
    hidden->GetController()->SetCustomization(true);
    EXPECT_FALSE(hidden->GetController()->GetCustomization());
    EXPECT_EQ(hidden->GetController()->GetCustomizationForm(), nullptr);

    // Placed so that the form will cover part of it; the hit test at (250, 100) lies in both.
    Cells()->AddCell(MakeRect(200, 50, 290, 150));
    std::vector<TcxCustomGridView*> customized;
    View->OnCustomization = [&](TObject* Sender) { customized.push_back(static_cast<TcxCustomGridView*>(Sender)); };
    // The site covers the grid, whose client lies at (100, 100) - (400, 300)
    // on the screen: the form's bottom right is (400, 300).
    const TRect expected = MakeRect(220, 0, 400, 300);
    // Done twice, so that the second opening shows the position being worked out afresh. The
    // expected rectangle is 180 x 300 with its bottom right at (400, 300): 400 - 180 = 220 and 300
    // - 300 = 0.
    for (int opening = 0; opening < 2; ++opening) {
        Controller()->SetCustomization(true);
        TForm* form = Controller()->GetCustomizationForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetBoundsRect(), expected) << opening;
        // Site (250, 100) is (350, 200) on the screen: inside the form, over the cell.
        EXPECT_EQ(Cells()->GetHitTest(250, 100)->GetHitTestCode(), 2);
        // Site (110, 100) is (210, 200) on the screen, ten pixels left of the form and outside the
        // cell, so the view itself answers.
        EXPECT_EQ(Cells()->GetHitTest(110, 100)->GetHitTestCode(), 0);
        form->SetBounds(10, 10, 180, 300);   // the user moves it, then closes it
        // The form's destructor calls SetCustomization(false), so deleting the form is enough to
        // end customization.
        delete form;
        EXPECT_FALSE(Controller()->GetCustomization());
        EXPECT_EQ(Controller()->GetCustomizationForm(), nullptr);
        // The same point that gave 2 now reaches the cell again.
        EXPECT_EQ(Cells()->GetHitTest(250, 100)->GetHitTestCode(), 990);
    }
    // Two openings and two closings each raise the event once, which makes four entries, with the
    // view as sender in each.
    EXPECT_EQ(customized, (std::vector<TcxCustomGridView*>(4, View)));
}

TEST_F(GridViewPartsTest, AViewFreedWithItsCustomizationFormOpenClosesTheFormFirst)
{
    Controller()->SetCustomization(true);
    ASSERT_NE(Controller()->GetCustomizationForm(), nullptr);
    int customized = 0;
    // Set after the form was opened, so the one call expected below can only come from the
    // closing.
    View->OnCustomization = [&](TObject*) { ++customized; };
    // Written with the leading colons because the fixture's own Screen method hides the global
    // object of that name.
    const int forms = ::Screen->GetFormCount();
    delete View;
    // The fixture's pointer would otherwise go on pointing to the freed view.
    View = nullptr;
    EXPECT_EQ(::Screen->GetFormCount(), forms - 1);
    EXPECT_EQ(customized, 1);
}

// ---- keys and the context popup ------------------------------------------------------

TEST_F(GridViewPartsTest, OnlyTheApplicationKeyAndShiftF10AskForTheContextPopupByKeyboard)
{
    TPopupListener listener;
    Grid->AddListener(&listener);
    // Key input goes to the focused window, so without the focus none of the cases could reach the
    // site.
    Site->SetFocus();
    ProcessPendingMessages();
    ASSERT_TRUE(Site->Focused());
    struct Case {
        // Keys kept down while Key is pressed. They go down in this order and come up in reverse.
        std::vector<int> Held;
        int Key;
        bool Asks;
    };
    const Case cases[] = {
        {{}, VK_APPS, true},
        {{VK_SHIFT}, VK_F10, true},
        {{}, VK_F10, false},
        {{VK_CONTROL, VK_SHIFT}, VK_F10, false},
        {{VK_SHIFT}, VK_APPS, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a request left from the case before cannot satisfy this one.
        listener.Log.clear();
        for (int held : c.Held) Input::KeyDown(held);
        Input::KeyPress(c.Key);
        for (auto it = c.Held.rbegin(); it != c.Held.rend(); ++it) Input::KeyUp(*it);
        ProcessPendingMessages();
        EXPECT_EQ(listener.Log, c.Asks ? std::vector<String>{"popup by keyboard"} : std::vector<String>{})
            << c.Key << " with " << c.Held.size() << " held";
    }
    // The listener is a local of the test, so it has to leave the grid's list before it goes out
    // of scope.
    Grid->RemoveListener(&listener);
}

TEST_F(GridViewPartsTest, ARightButtonReleaseIsHandledBeforeItAsksForTheContextPopup)
{
    std::vector<String> log;
    TTestCell* cell = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    cell->Log = &log;
    TPopupListener listener;
    // Cell and listener now write to the same vector, so comparing it with the expected list
    // checks the order as well as the calls.
    listener.Also = &log;
    Grid->AddListener(&listener);
    Input::Click(TInputButton::Right, Screen(20, 20));
    ProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<String>{"up", "popup by mouse"}));
    // A left release asks for nothing.
    log.clear();
    Input::Click(TInputButton::Left, Screen(20, 20));
    ProcessPendingMessages();
    EXPECT_EQ(log, std::vector<String>{"up"});
    Grid->RemoveListener(&listener);
}

TEST_F(GridViewPartsTest, AnAltKeyOfADetailGoesToItsMasterAndOnlyAHandledOneIsSwallowed)
{
    std::unique_ptr<TCellsView> detail(MakeDetailOfRecord1());
    ASSERT_EQ(detail->GetMasterGridView(), View);
    auto* master = static_cast<TCellsController*>(Controller());
    // The refusal comes first: the message must then be unchanged. A key that is taken has its Msg
    // set to 0, while WParam stays as it was in both cases.
    for (bool takes : {false, true}) {
        master->TakesAccelerators = takes;
        TMessage message;
        message.Msg = CN_SYSCHAR;
        message.WParam = 'B';
        // WndProc is called directly because the test has to look at the message itself after it
        // was handled.
        detail->GetController()->WndProc(message);
        EXPECT_EQ(message.Msg, takes ? 0u : static_cast<UINT>(CN_SYSCHAR));
        EXPECT_EQ(message.WParam, static_cast<WPARAM>('B'));
    }
    using Asked = std::pair<TcxCustomGridView*, char32_t>;
    // The master was asked both times, also when it declined, and was told which detail the key
    // came from.
    EXPECT_EQ(master->AcceleratorsAsked, (std::vector<Asked>{{detail.get(), U'B'}, {detail.get(), U'B'}}));
    // A view without a master has nobody to ask and leaves the key alone.
    TMessage own;
    own.Msg = CN_SYSCHAR;
    own.WParam = 'B';
    Controller()->WndProc(own);
    EXPECT_EQ(own.Msg, static_cast<UINT>(CN_SYSCHAR));
    // Still two: the view's own key did not make it ask itself.
    EXPECT_EQ(master->AcceleratorsAsked.size(), 2u);
}

TEST_F(GridViewPartsTest, ADetailForgettingItsLayoutMakesItsMasterRowForgetOnceAndNoOtherRow)
{
    std::unique_ptr<TCellsView> detail(MakeDetailOfRecord1());
    // The detail belongs to record 1 of View, so row 1 of this cache is the master row that may be
    // told to forget.
    auto* masterCache = static_cast<TCountingCache*>(View->GetViewInfoCache());
    masterCache->SetCount(3);
    auto* cache = static_cast<TCountingCache*>(detail->GetViewInfoCache());
    cache->SetCount(2);
    TCountingCacheItem* own = cache->Row(0);
    own->AsksAgain = true;   // and its cache is asked again from inside
    // With true the detail's own rows forget but the master is left alone. The call the row makes
    // from inside, with false, must not get through either.
    cache->UnassignValues(true);
    EXPECT_EQ(own->Unassigned, 1);
    EXPECT_EQ(masterCache->GetItem(1), nullptr);   // the master row was never asked
    cache->UnassignValues(false);
    EXPECT_EQ(own->Unassigned, 2);
    EXPECT_EQ(cache->GetItem(1), nullptr);   // never made, nothing to forget
    EXPECT_EQ(masterCache->GetItem(0), nullptr);
    EXPECT_EQ(masterCache->GetItem(2), nullptr);
    // Made only now, so its count starts at 0 and the next call brings it to 1. A row made by an
    // earlier call would already have been counted.
    TCountingCacheItem* row1 = masterCache->Row(1);
    cache->UnassignValues(false);
    EXPECT_EQ(row1->Unassigned, 1);
    EXPECT_EQ(own->Unassigned, 3);
}

// ---- size changes --------------------------------------------------------------------

TEST_F(GridViewPartsTest, OnlyAResizeAfterTheFirstShowingLaysTheViewOutAgain)
{
    EXPECT_EQ(View->SizeChanges, 0);   // shown from 0 x 0
    EXPECT_EQ(Site->GetLastClientWidth(), 300);
    EXPECT_EQ(Site->GetLastClientHeight(), 200);
    // Resizes the site directly, behind the layout's back: 250 instead of 300 wide.
    Site->SetBounds(0, 0, 250, 200);
    EXPECT_EQ(View->SizeChanges, 1);
    // The view was laid out again at once: back to the grid's size, and that
    // change, made by the layout itself, asks for nothing more.
    EXPECT_EQ(Site->GetBoundsRect(), MakeRect(0, 0, 300, 200));
    EXPECT_EQ(View->SizeChanges, 1);
    Site->SetLeft(5);   // moved, same size
    EXPECT_EQ(View->SizeChanges, 1);
}

// ---- dragging ------------------------------------------------------------------------

TEST_F(GridViewPartsTest, APressOnACellThatDragsStartsItsDragPastTheThresholdFromThePressPoint)
{
    TTestCell* plain = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    TTestCell* dragged = Cells()->AddCell(MakeRect(10, 40, 60, 60));
    dragged->Drags = true;
    (void)plain;

    // The plain cell's hit test names no drag class, so the press leaves the state at none and
    // moving well away starts nothing.
    Press(20, 20);
    MouseTo(40, 80);
    EXPECT_EQ(Site->GetDragAndDropState(), dndNone);
    Release(40, 80);

    Press(20, 50);
    // The press alone only prepares the drag; the object is looked at once the mouse has gone far
    // enough.
    EXPECT_EQ(Site->GetDragAndDropState(), dndPending);
    MouseTo(21, 51);   // within the threshold
    EXPECT_EQ(Site->GetDragAndDropState(), dndPending);
    MouseTo(40, 90);
    ASSERT_EQ(Site->GetDragAndDropState(), dndDragging);
    auto* drag = dynamic_cast<TTestDrag*>(Site->GetDragAndDropObject());
    ASSERT_NE(drag, nullptr);
    // The drag remembers where the button went down, not (40, 90) where the threshold was passed.
    EXPECT_EQ(drag->StartPoint, MakePoint(20, 50));
    // Code 991 is that of the pressed cell. The mouse has by now left its rectangle (10, 40) -
    // (60, 60), so the hit test handed to Init is the one for the press point.
    EXPECT_EQ(drag->InitCode, 991);
    EXPECT_EQ(drag->GetGridView(), View);
    Release(40, 90);
    EXPECT_EQ(Site->GetDragAndDropState(), dndNone);
}

// ---- cell mouse states ---------------------------------------------------------------

TEST_F(GridViewPartsTest, AButtonIsHotUnderTheMousePressedByTheLeftButtonAndClickedOnlyWhenReleasedOnIt)
{
    TTestCell* button = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    button->HotTrack = true;
    // With capture the cell goes on hearing the mouse outside its bounds, which the steps with the
    // mouse dragged off depend on.
    button->Captures = true;
    MouseTo(20, 20);
    EXPECT_EQ(button->State, gcsHot);
    Press(20, 20, TInputButton::Right);
    EXPECT_EQ(button->State, gcsHot);   // the right button changes nothing
    Release(20, 20, TInputButton::Right);

    Press(20, 20);
    EXPECT_EQ(button->State, gcsPressed);
    EXPECT_TRUE(button->GetMouseCapture());
    MouseTo(100, 100);   // dragged off, still held
    // Hot and not normal: the cell still holds the mouse, and coming back with the button down
    // makes it pressed again.
    EXPECT_EQ(button->State, gcsHot);
    MouseTo(30, 20);
    EXPECT_EQ(button->State, gcsPressed);
    MouseTo(100, 100);
    Release(100, 100);
    EXPECT_EQ(button->State, gcsNormal);
    // The release at (100, 100) ends the capture but is no click, because it did not happen on the
    // cell.
    EXPECT_EQ(button->Clicks, 0);
    EXPECT_FALSE(button->GetMouseCapture());

    MouseTo(20, 20);
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(button->Clicks, 1);
    // Leaving the cell makes it normal once the tracking sees the mouse gone.
    MouseTo(100, 100);
    Wait(20);
    EXPECT_EQ(button->State, gcsNormal);
}

TEST_F(GridViewPartsTest, ACellWithADropDownStaysPressedWhileItsPopupIsOpenAndASecondPressMakesItHot)
{
    // A local, while the cells belong to the view and would outlive it. The cells are therefore
    // cleared before the test ends.
    TTestPopup popup;
    TTestCell* cell = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    cell->Popup = &popup;
    MouseTo(20, 20);
    EXPECT_EQ(cell->State, gcsHot);
    Press(20, 20);
    EXPECT_EQ(cell->State, gcsPressed);
    EXPECT_TRUE(popup.Shown);
    EXPECT_EQ(popup.Owner, static_cast<IcxCustomGridPopupOwner*>(cell));
    Release(20, 20);
    // Releasing the button would normally end the pressed state, but the popup still reports
    // itself as shown.
    EXPECT_EQ(cell->State, gcsPressed);
    MouseTo(100, 100);
    EXPECT_EQ(cell->State, gcsPressed);
    MouseTo(20, 20);
    Press(20, 20);
    // The second press leaves the pressed state and does not open the popup again, so Popups stays
    // at 1.
    EXPECT_EQ(cell->State, gcsHot);
    EXPECT_EQ(popup.Popups, 1);

    // A cell that goes lets go of the popup it owns.
    Cells()->ClearCells();
    // Letting go means calling SetOwner with null, so the popup is not left with a pointer to a
    // freed cell.
    EXPECT_EQ(popup.Owner, nullptr);
}

// ---- hints ---------------------------------------------------------------------------

class GridHintTest : public GridViewPartsTest {
protected:
    // A cell of AWidth for "钻孔位置 ZK-12".
    TTestCell* HintCell(int AWidth)
    {
        // At (10, 10) and 20 pixels high. AddCell calculates the cell while its text is still
        // empty, so the params are taken again once the text is set.
        TTestCell* cell = Cells()->AddCell(MakeRect(10, 10, 10 + AWidth, 30));
        cell->CellText = "钻孔位置 ZK-12";
        cell->Hint = true;
        cell->ResetParamsCalculated();
        cell->CalculateParams();
        return cell;
    }
    int TextWidth()
    {
        TcxCanvas* canvas = Cells()->GetCanvas();
        // The canvas may still hold another font, and the width must be measured with the one the
        // cell uses.
        canvas->SetFont(Site->GetFont());
        return canvas->TextWidth("钻孔位置 ZK-12");
    }
};

TEST_F(GridHintTest, TextThatFitsShowsNoHintAndOnePixelLessShowsItOverTheCellsText)
{
    // The text bounds lie 2 pixels in from each side of the cell.
    const int fits = TextWidth() + 4;
    TTestCell* cell = HintCell(fits);
    MouseTo(20, 20);
    EXPECT_FALSE(HintShown());

    Cells()->ClearCells();
    // One pixel less leaves the text bounds one pixel narrower than the text, which is enough for
    // a hint.
    cell = HintCell(fits - 1);
    MouseTo(21, 20);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Controller()->GetHintCellViewInfo(), cell);
    EXPECT_EQ(Controller()->GetHintWindow()->GetText(), "钻孔位置 ZK-12");
    // The text rectangle is the text bounds; the window grows around it by
    // its frame and 2 pixels, less 4 at the bottom.
    const TRect text = MakeRect(12, 12, 10 + fits - 1 - 2, 28);
    // The cell ends at x = 10 + fits - 1 and y = 30; two pixels in from each side give the right
    // edge used here and a bottom of 28.
    EXPECT_EQ(Controller()->GetHintTextRect(), text);
    THintWindow* hint = Controller()->GetHintWindow();
    const TRect measured = hint->CalcHintRect(107374182, "钻孔位置 ZK-12");
    const TPoint origin = Screen(text.left, text.top);
    // The distance from the window's left edge to its client area is its own border; the 2 pixels
    // of margin are added to it.
    const int frame = hint->ClientToScreen(MakePoint(0, 0)).x - hint->GetLeft() + 2;
    EXPECT_EQ(hint->GetBoundsRect(), MakeRect(origin.x - frame, origin.y - frame, origin.x + measured.Width() - 6 + frame,
                                              origin.y + measured.Height() - 2 + frame - 4));

    // The mouse leaves the hint area: gone within one tick.
    MouseTo(100, 100);
    Wait(100);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(Controller()->GetHintCellViewInfo(), nullptr);
    // The timed check stops together with the hint, so none is left running for a cell that is no
    // longer shown.
    EXPECT_FALSE(Controller()->IsHintCheckerRunning());
}

TEST_F(GridHintTest, NoHintOutsideTheVisibleAreaAndNoneOnceTheFormIsNoLongerActive)
{
    TTestCell* cell = HintCell(40);
    cell->VisibleArea = MakeRect(0, 0, 30, 200);
    // On the cell, which reaches to x = 50, but beyond the visible area, which ends at 30.
    MouseTo(35, 20);
    EXPECT_FALSE(HintShown());
    MouseTo(20, 20);
    ASSERT_TRUE(HintShown());
    // The text bounds of a 40 pixel wide cell at (10, 10) are (12, 12) - (48, 28). Cut by the
    // visible area (0, 0) - (30, 200), they end at x = 30.
    EXPECT_EQ(Controller()->GetHintAreaBounds(), MakeRect(12, 12, 30, 28));
    // Only the visible part of the text rectangle is handed on.
    EXPECT_EQ(Controller()->GetHintTextRect(), MakeRect(12, 12, 30, 28));

    auto* other = new TForm(Application);
    other->SetBounds(500, 500, 100, 100);
    other->Show();
    ProcessPendingMessages();
    // Showing the other form took the activation away, but the hint goes only when the timed check
    // next looks.
    Wait(100);
    EXPECT_FALSE(HintShown());
    delete other;
}

TEST_F(GridHintTest, OnAFrameFormTheHintStaysWhileAnotherWindowOfTheProgramIsActive)
{
    Form->SetFormStyle(fsMDIForm);
    ProcessPendingMessages();
    HintCell(40);
    MouseTo(20, 20);
    ASSERT_TRUE(HintShown());
    auto* other = new TForm(Application);
    other->SetBounds(500, 500, 100, 100);
    other->Show();
    ProcessPendingMessages();
    // These two conditions make the case: the grid's own form is inactive while the program as a
    // whole is still active.
    ASSERT_FALSE(Form->GetActive());
    ASSERT_TRUE(Application->GetActive());
    Wait(100);
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(Controller()->CanShowHint());
    // Another program active: no hint.
    SetActiveWindow(nullptr);
    ProcessPendingMessages();
    ASSERT_FALSE(Application->GetActive());
    // Asked directly, without waiting for the next tick.
    EXPECT_FALSE(Controller()->CanShowHint());
    delete other;
}

// ---- cell layout ---------------------------------------------------------------------

TEST_F(GridViewPartsTest, ACellTakesTheSizeItComputesAndAnInvertedRectangleGivesNothing)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(0, 0, 0, 0));
    cell->WantedWidth = 33;
    cell->WantedHeight = 17;
    cell->ResetParamsCalculated();
    // Given only a corner, the cell adds its own size: 5 + 33 = 38 and 6 + 17 = 23.
    cell->Calculate(5, 6);
    EXPECT_EQ(cell->Bounds, MakeRect(5, 6, 38, 23));
    cell->Calculate(MakeRect(40, 50, 30, 20));
    // The right and bottom edges are raised to the left and top ones, so the result is empty at
    // (40, 50) and has no negative size. The cell still counts as calculated.
    EXPECT_EQ(cell->Bounds, MakeRect(40, 50, 40, 50));
    EXPECT_TRUE(cell->Calculated);
}

TEST_F(GridViewPartsTest, ParamsAreTakenOncePerCalculationAndAFailureStillEndsTheGuard)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(0, 0, 10, 10));
    // AddCell has taken the params already, so the counts below are compared with this one.
    const int taken = cell->ParamsTaken;
    cell->Calculate(MakeRect(0, 0, 20, 20));
    cell->TextWidth();
    // New bounds and measuring the text both make do with the params already taken; only a reset
    // or Recalculate has them taken again.
    EXPECT_EQ(cell->ParamsTaken, taken);
    cell->Recalculate();
    EXPECT_EQ(cell->ParamsTaken, taken + 1);
    cell->FailParams = true;
    cell->ResetParamsCalculated();
    EXPECT_THROW(cell->CalculateParams(), Exception);
    // After a failure the params still count as calculated, so they must be reset before another
    // attempt does anything.
    EXPECT_TRUE(cell->ParamsCalculated);
    cell->FailParams = false;
    cell->ResetParamsCalculated();
    cell->CalculateParams();   // not left believing it is still inside
    // Three since the start: Recalculate, the attempt that failed, which was counted before it
    // threw, and this last one.
    EXPECT_EQ(cell->ParamsTaken, taken + 3);
}

TEST_F(GridViewPartsTest, SideBordersTakeTheCornersAndTopAndBottomOnesDoNot)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(0, 0, 0, 0));
    // Four different widths, so a strip measured with the wrong side's width cannot pass.
    cell->BorderWidths[bLeft] = 1;
    cell->BorderWidths[bTop] = 2;
    cell->BorderWidths[bRight] = 3;
    cell->BorderWidths[bBottom] = 4;
    // The left and right strips run the full height, 20 to 60. Top and bottom fill what is left
    // between them: with a left border of 1 the top one starts at 11, and with a right border of 3
    // the bottom one ends at 47. Without side borders the top one spans 10 to 50.
    struct Case {
        TcxBorders Borders;
        TcxBorder Side;
        TRect Strip;
    };
    // A cell at (10, 20) - (50, 60).
    const Case cases[] = {
        {{bLeft, bTop}, bLeft, MakeRect(10, 20, 11, 60)},
        {{bLeft, bTop}, bTop, MakeRect(11, 20, 50, 22)},
        {{bLeft}, bLeft, MakeRect(10, 20, 11, 60)},
        {{bLeft, bTop, bRight, bBottom}, bRight, MakeRect(47, 20, 50, 60)},
        {{bLeft, bTop, bRight, bBottom}, bBottom, MakeRect(11, 56, 47, 60)},
        {{bRight, bBottom}, bRight, MakeRect(47, 20, 50, 60)},
        {{bTop, bBottom}, bTop, MakeRect(10, 20, 50, 22)},
    };
    for (const Case& c : cases) {
        cell->CellBorders = c.Borders;
        cell->ResetParamsCalculated();
        cell->Calculate(MakeRect(10, 20, 50, 60));
        TRect strip;
        cell->GetBorderBounds(c.Side, strip);
        EXPECT_EQ(strip, c.Strip) << static_cast<int>(c.Side);
    }
}

TEST_F(GridViewPartsTest, TextAttributesFollowAlignmentLinesAndEllipsis)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(0, 0, 10, 10));
    struct Case {
        TAlignment Horz;
        TcxAlignmentVert Vert;
        bool Multi, Ellipsis;
        // Expected bit sums, given for both uses of the attributes. In the cases below 64 goes
        // with a single line, 1024 with several lines and 2048 with the ellipsis.
        int Measuring, Painting;
    };
    const Case cases[] = {
        {taLeftJustify, vaTop, false, false, 1 | 8 | 64, 1 | 8 | 64},
        {taRightJustify, vaBottom, false, true, 2 | 16 | 64 | 2048, 2 | 16 | 64 | 2048},
        {taCenter, vaCenter, true, false, 4 | 32 | 1024, 4 | 32 | 1024},
    };
    for (const Case& c : cases) {
        cell->Horz = c.Horz;
        cell->Vert = c.Vert;
        cell->Multi = c.Multi;
        cell->Ellipsis = c.Ellipsis;
        cell->ResetParamsCalculated();
        cell->CalculateParams();
        EXPECT_EQ(cell->GetTextAttributes(false), c.Measuring);
        EXPECT_EQ(cell->GetTextAttributes(true), c.Painting);
    }
    // Measured in lines but painted on one: each use says which it means.
    cell->Multi = true;
    cell->ResetParamsCalculated();
    cell->CalculateParams();
    // Changes only the painting side. Measuring still goes by the lines asked for in the params,
    // so the two calls now give different bits.
    cell->MultiLinePainting = false;
    EXPECT_EQ(cell->GetTextAttributes(false) & (64 | 1024), 1024);
    EXPECT_EQ(cell->GetTextAttributes(true) & (64 | 1024), 64);
}

TEST_F(GridViewPartsTest, TheTextRectangleIsPlacedAsAlignedAndCentredTowardZero)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(0, 0, 0, 0));
    cell->CellText = "ZK";
    TcxCanvas* canvas = Cells()->GetCanvas();
    canvas->SetFont(Site->GetFont());
    const int width = canvas->TextWidth("ZK");
    cell->ResetParamsCalculated();
    cell->Calculate(MakeRect(0, 0, 10, 10));
    // Asked for after the cell was calculated with its text, since the expected rectangles are
    // built from this height.
    const int height = cell->TextHeight();
    // Text bounds (12, 12) - (12 + 2 * width + 5, 12 + 2 * height + 3): odd
    // leftovers either way.
    const TRect cellRect = MakeRect(10, 10, 10 + 2 * width + 9, 10 + 2 * height + 7);
    struct Case {
        TAlignment Horz;
        TcxAlignmentVert Vert;
        int Left, Top;
    };
    // The text bounds, two pixels inside cellRect. With a width of 12 the right edge is 12 + 24 +
    // 5 = 41, and centring gives (12 + 41 - 12) / 2 = 20 after truncation, which leaves 8 pixels
    // on the left and 9 on the right.
    const int l = 12, t = 12, r = 12 + 2 * width + 5, b = 12 + 2 * height + 3;
    const Case cases[] = {
        {taLeftJustify, vaTop, l, t},
        {taRightJustify, vaBottom, r - width, b - height},
        {taCenter, vaCenter, (l + r - width) / 2, (t + b - height) / 2},
    };
    for (const Case& c : cases) {
        cell->Horz = c.Horz;
        cell->Vert = c.Vert;
        cell->ResetParamsCalculated();
        cell->Calculate(cellRect);
        TRect R;
        cell->CalculateTextRect(R);
        EXPECT_EQ(R, MakeRect(c.Left, c.Top, c.Left + width, c.Top + height)) << c.Horz;
    }
}

// ---- painting ------------------------------------------------------------------------

TEST_F(GridViewPartsTest, CellsPaintThemselvesAndTheBackgroundOnlyWhereNoCellIs)
{
    TTestCell* navy = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    navy->Colour = clNavy;
    navy->CellBorders = TcxBorders{bLeft};
    TTestCell* custom = Cells()->AddCell(MakeRect(100, 10, 150, 30));
    custom->Colour = clYellow;
    // A handler that repaints in another colour for this paint only.
    custom->OnCustomDraw = [](TTestCell*, TcxCanvas* ACanvas) {
        ACanvas->SetBrushColor(clRed);
        // False means the handler did not paint the cell itself: the cell still does, now with the
        // red brush.
        return false;
    };
    // Colour and borders were set after AddCell had calculated the cells, so both have to be
    // calculated again before painting.
    navy->Recalculate();
    custom->Recalculate();
    View->GetStyles()->SetBackground(nullptr);
    Site->Invalidate();
    // The repaint must have happened before pixels are read from the window.
    ProcessPendingMessages();
    HDC dc = GetDC(Site->GetHandle());
    struct Spot {
        int X, Y;
        COLORREF Colour;
    };
    const COLORREF background = ColorToRGB(Cells()->GetBackgroundColor());
    // Pixel (10, 20) is the one pixel wide border, (59, 29) the last pixel of the navy cell and
    // (60, 20) the first one past its edge.
    const Spot spots[] = {
        {10, 20, ColorToRGB(clBlack)},  // the left border
        {11, 20, ColorToRGB(clNavy)},
        {59, 29, ColorToRGB(clNavy)},
        {60, 20, background},
        {120, 20, ColorToRGB(clRed)},
        {200, 100, background},
    };
    for (const Spot& s : spots) EXPECT_EQ(GetPixel(dc, s.X, s.Y), s.Colour) << s.X << "," << s.Y;
    ReleaseDC(Site->GetHandle(), dc);
    // The handler's red was used on the canvas only; the cell's own params keep their colour for
    // the next paint.
    EXPECT_EQ(custom->Params.Color, clYellow);
}

TEST_F(GridViewPartsTest, WithoutTheFocusTheViewsFocusRectangleIsAnInvertedOutlineOrNothing)
{
    ASSERT_FALSE(Grid->HasFocusWithin());
    Site->Invalidate();
    ProcessPendingMessages();
    HDC dc = GetDC(Site->GetHandle());
    const COLORREF background = GetPixel(dc, 50, 50);
    // Flips each bit of the three colour bytes, as inverting a pixel on the screen does.
    const COLORREF inverted = background ^ 0xFFFFFF;
    // Without the focus, passing true draws nothing and passing false draws the outline. The
    // untouched pixel is checked in between, because the second call would hide a stray first one.
    View->GetPainter()->DrawFocusRect(MakeRect(20, 20, 40, 30), true);
    EXPECT_EQ(GetPixel(dc, 20, 20), background);
    View->GetPainter()->DrawFocusRect(MakeRect(20, 20, 40, 30), false);
    struct Spot {
        int X, Y;
        bool Inverted;
    };
    // Each outline pixel is inverted once, the corners too.
    const Spot spots[] = {{20, 20, true}, {39, 20, true}, {20, 29, true}, {39, 29, true}, {30, 20, true},
                          {20, 25, true}, {39, 25, true}, {30, 29, true}, {30, 25, false}, {40, 20, false},
                          {20, 30, false}, {19, 20, false}};
    // The rectangle's right and bottom edges are exclusive, so the outline ends at 39 and 29. A
    // corner drawn by two sides would be inverted twice and look like the background again.
    for (const Spot& s : spots)
        EXPECT_EQ(GetPixel(dc, s.X, s.Y), s.Inverted ? inverted : background) << s.X << "," << s.Y;
    ReleaseDC(Site->GetHandle(), dc);
}

TEST_F(GridViewPartsTest, ACellDrawsItsFocusRectangleOnlyOnItsOwnCanvas)
{
    TTestCell* cell = Cells()->AddCell(MakeRect(10, 10, 60, 30));
    cell->Colour = clNavy;
    cell->Focus = true;
    // The focus rectangle is then the only thing in the cell that is not navy: it has no text and
    // no borders.
    cell->Recalculate();
    // Pixels of the cell other than its colour.
    auto marked = [&](HDC ADC) {
        int count = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 60; ++x) count += GetPixel(ADC, x, y) != ColorToRGB(clNavy);
        return count;
    };
    Site->Invalidate();
    ProcessPendingMessages();
    HDC dc = GetDC(Site->GetHandle());
    // Only the presence of other pixels is checked, as their number depends on the pattern of the
    // focus rectangle.
    EXPECT_GT(marked(dc), 0);
    ReleaseDC(Site->GetHandle(), dc);

    TBitmap picture;
    // Large enough to hold the cell at its own coordinates, so the same loop can count on both
    // surfaces.
    picture.SetSize(100, 50);
    TcxCanvas canvas(picture.GetCanvas());
    cell->Paint(&canvas);
    // Zero also shows that the cell did paint here: pixels it had left alone would not be navy.
    EXPECT_EQ(marked(picture.GetCanvas()->GetHandle()), 0);
}

// ---- calculating the view ------------------------------------------------------------

TEST_F(GridViewPartsTest, ALayoutThatFailsStillEndsTheCalculation)
{
    Cells()->OnCalculate = [] { throw Exception("layout"); };
    EXPECT_THROW(Cells()->MainCalculate(MakeRect(0, 0, 200, 100)), Exception);
    // If the flag stayed set, the view would go on believing that it was inside a calculation.
    EXPECT_FALSE(Cells()->IsCalculating());
    EXPECT_EQ(Site->GetParent(), Grid);
    Cells()->OnCalculate = nullptr;
    // The same layout again without the failing handler, to show that nothing of the failure
    // lingers.
    Cells()->MainCalculate(MakeRect(0, 0, 200, 100));
    EXPECT_EQ(Cells()->GetClientBounds(), MakeRect(1, 1, 199, 99));
}

TEST_F(GridViewPartsTest, AParkedSiteKeepsTheLastMousePosition)
{
    MouseTo(40, 30);
    Cells()->Recalculate();
    EXPECT_EQ(Cells()->GetMousePos(), MakePoint(40, 30));
    // Far outside the grid, which is where the site counts as parked.
    Site->SetLeft(30000);
    MouseTo(5, 5);
    Cells()->BeforeCalculating();
    // The mouse did move after the parking, but the calculation keeps the position taken while the
    // site was still in place.
    EXPECT_EQ(Cells()->GetMousePos(), MakePoint(40, 30));
}

}  // namespace

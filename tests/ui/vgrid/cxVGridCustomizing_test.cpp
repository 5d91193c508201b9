// The customization window: where it opens, what it lists, rows dragged onto
// it and back, and new categories named through the small dialog.

#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/Bevel.h"
#include "platform/controls/ComCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/SysMenu.h"
#include "tests/ui/vgrid/VGridTestSupport.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGridCustomizing.h"

using namespace vgridtest;

namespace {

// A category with two rows, one of them holding a row that may not go to
// the window; a top-level row below.
class CustomizingTest : public VGridTest {
protected:
    void SetUp() override
    {
        VGridTest::SetUp();
        Grid->SetName("Grid1");
        Category = AddCategory("甲");
        First = AddEditor("钻孔编号", "String", Category);
        Pinned = AddEditor("孔口高程", "String", First);
        Pinned->GetOptions()->CanMovedToCustomizationForm = false;
        Second = AddEditor("孔深", "String", Category);
        Top = AddEditor("备注");
        Grid->LayoutChanged();
        ProcessPendingMessages();
        Customizing = Grid->GetCustomizing();
    }
    void TearDown() override
    {
        SetIdleHandler(nullptr);
        VGridTest::TearDown();
    }
    void Show()
    {
        Customizing->SetVisible(true);
        ProcessPendingMessages();
    }
    static POINT ScreenOf(TControl* C, int X, int Y)
    {
        const TPoint P = C->ClientToScreen(TPoint{X, Y});
        return POINT{P.x, P.y};
    }
    // Presses at From and moves through the points; the press waits in a
    // loop of its own for the mouse to leave the drag threshold, so the moves
    // come while that loop waits.
    void Drag(POINT From, std::initializer_list<POINT> Through)
    {
        std::vector<std::function<void()>> Script;
        for (const POINT& P : Through) Script.push_back([P] { Input::MouseMove(P); });
        const POINT Last = *(Through.end() - 1);
        Script.push_back([Last] { Input::MouseUp(TInputButton::Left, Last); });
        size_t Next = 0;
        SetIdleHandler([&] {
            if (Next >= Script.size()) return false;
            Script[Next++]();
            return true;
        });
        Input::MouseDown(TInputButton::Left, From);
        ProcessPendingMessages();
        while (Next < Script.size()) {
            Script[Next++]();
            ProcessPendingMessages();
        }
        SetIdleHandler(nullptr);
    }
    std::vector<TcxCustomRow*> Listed(TcxVerticalGridItemsCustomizeListBox* List)
    {
        std::vector<TcxCustomRow*> Rows;
        for (int I = 0; I < List->GetItems()->GetCount(); ++I) Rows.push_back(List->RowOfItem(I));
        return Rows;
    }
    TcxCategoryRow* Category = nullptr;
    TcxEditorRow* First = nullptr;
    TcxEditorRow* Pinned = nullptr;
    TcxEditorRow* Second = nullptr;
    TcxEditorRow* Top = nullptr;
    TcxVerticalGridCustomizing* Customizing = nullptr;
};

TEST_F(CustomizingTest, TheWindowOpensBesideTheGridInsideTheDesktopAndComesBackWhereItWasLeft)
{
    std::vector<bool> Told;
    Grid->OnCustomizationFormVisibleChanged = [&](TObject*) { Told.push_back(Customizing->GetVisible()); };
    Customizing->SetRowCount(1);
    EXPECT_EQ(Customizing->GetRowCount(), 2);
    Customizing->SetRowCount(10);
    Show();
    TForm* W = Customizing->GetForm();
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->GetCaption(), "自定义");
    EXPECT_EQ(W->GetBorderStyle(), bsSizeToolWin);
    EXPECT_EQ(W->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(Grid->GetDragMode(), dmAutomatic);
    // Thirty-one digits wide, eleven lines of "Wg" and four pixels high.
    EXPECT_EQ(W->GetClientWidth(), 31 * TextWidthWithFont(Grid->GetFont(), "0"));
    EXPECT_EQ(Customizing->GetLineHeight(), TextHeightWithFont(Grid->GetFont(), "Wg") + 4);
    EXPECT_EQ(W->GetClientHeight(), 11 * Customizing->GetLineHeight());
    EXPECT_EQ(W->GetConstraints()->GetMinWidth(), W->GetWidth());
    // Its window menu only moves, sizes and closes.
    HMENU Menu = GetSystemMenu(W->GetHandle(), false);
    ASSERT_NE(Menu, nullptr);
    std::vector<UINT> Commands;
    for (int I = 0; I < GetMenuItemCount(Menu); ++I) Commands.push_back(GetMenuItemID(Menu, I));
    EXPECT_EQ(Commands, (std::vector<UINT>{SC_MOVE, SC_SIZE, SC_CLOSE}));
    // The pages, rows first; the buttons on the categories page.
    TPageControl* Pages = Customizing->GetPageControl();
    ASSERT_EQ(Pages->GetPageCount(), 2);
    EXPECT_EQ(Pages->GetPage(0)->GetCaption(), "行");
    EXPECT_EQ(Pages->GetPage(1)->GetCaption(), "种类");
    EXPECT_EQ(Customizing->GetNewButton()->GetCaption(), "新建(&N)");
    EXPECT_EQ(Customizing->GetDeleteButton()->GetCaption(), "删除(&D)");
    EXPECT_FALSE(Customizing->GetDeleteButton()->GetEnabled());

    const TPoint Corner = Grid->ClientToScreen(TPoint{Grid->GetWidth(), 0});
    const TRect Desktop = Screen->GetDesktopRect();
    EXPECT_EQ(W->GetLeft(), std::min<int>(Corner.x, Desktop.right - W->GetWidth()));
    EXPECT_EQ(W->GetTop(), Corner.y);

    // Moved by the user, closed and opened again: where it was left.
    W->SetBounds(20, 30, W->GetWidth(), W->GetHeight());
    W->Close();
    ProcessPendingMessages();
    EXPECT_FALSE(Customizing->GetVisible());
    EXPECT_EQ(Customizing->GetForm(), nullptr);
    EXPECT_EQ(Grid->GetDragMode(), dmManual);
    Show();
    EXPECT_EQ(Customizing->GetForm()->GetLeft(), 20);
    EXPECT_EQ(Customizing->GetForm()->GetTop(), 30);
    EXPECT_EQ(Told, (std::vector<bool>{true, false, true}));

    // The grid at the desktop's right and bottom edge: the window is pulled
    // back in from both; nothing is shown for a grid without rows.
    Customizing->SetVisible(false);
    ProcessPendingMessages();
    auto* Other = new TcxVerticalGrid(Form);
    Other->SetParent(Form);
    Customizing = Other->GetCustomizing();
    Customizing->SetVisible(true);
    EXPECT_FALSE(Customizing->GetVisible());
    Other->Add<TcxEditorRow>();
    Form->SetBounds(Desktop.right - 100, Desktop.bottom - 50, 300, 200);
    Other->SetBounds(0, 0, 90, 40);
    Show();
    W = Customizing->GetForm();
    EXPECT_EQ(W->GetLeft(), Desktop.right - W->GetWidth());
    EXPECT_EQ(W->GetTop(), Desktop.bottom - W->GetHeight());
}

TEST_F(CustomizingTest, HiddenRowsAreListedByKindWhileTheyMayShowThere)
{
    auto* Hidden = Grid->Add<TcxCategoryRow>();
    Hidden->SetVisible(false);
    auto* Kept = Grid->Add<TcxCategoryRow>();
    Kept->SetVisible(false);
    Kept->GetOptions()->SetShowInCustomizationForm(false);
    Second->SetVisible(false);
    Top->SetVisible(false);
    Show();
    EXPECT_EQ(Listed(Customizing->GetRowList()), (std::vector<TcxCustomRow*>{Second, Top}));
    EXPECT_EQ(Listed(Customizing->GetCategoryList()), (std::vector<TcxCustomRow*>{Hidden}));
    // The first showing selects the first item of each list, and Delete
    // follows the category list's selection.
    EXPECT_EQ(Customizing->GetRowList()->GetItemIndex(), 0);
    EXPECT_EQ(Customizing->GetCategoryList()->GetItemIndex(), 0);
    EXPECT_TRUE(Customizing->GetDeleteButton()->GetEnabled());

    // Every layout change lists again.
    Top->GetOptions()->SetShowInCustomizationForm(false);
    Grid->LayoutChanged();
    EXPECT_EQ(Listed(Customizing->GetRowList()), (std::vector<TcxCustomRow*>{Second}));

    // Listing again loses the selection, and Delete waits for a click on a
    // category. Deleting frees it and lists again.
    EXPECT_FALSE(Customizing->GetDeleteButton()->GetEnabled());
    Customizing->GetPageControl()->SetActivePage(Customizing->GetCategoriesSheet());
    ProcessPendingMessages();
    Input::Click(TInputButton::Left, ScreenOf(Customizing->GetCategoryList(), 20, 5));
    ProcessPendingMessages();
    EXPECT_TRUE(Customizing->GetDeleteButton()->GetEnabled());
    const int Before = Grid->GetRows()->Count();
    Input::Click(TInputButton::Left, ScreenOf(Customizing->GetDeleteButton(), 10, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetRows()->Count(), Before - 1);
    EXPECT_TRUE(Listed(Customizing->GetCategoryList()).empty());
    EXPECT_FALSE(Customizing->GetDeleteButton()->GetEnabled());
    Customizing->DeleteCategoryClick(nullptr);   // nothing selected: nothing happens
    EXPECT_EQ(Grid->GetRows()->Count(), Before - 1);

    // Shown again later: nothing selected.
    Customizing->SetVisible(false);
    ProcessPendingMessages();
    Show();
    EXPECT_EQ(Customizing->GetRowList()->GetItemIndex(), -1);
}

TEST_F(CustomizingTest, RowsDraggedOntoTheWindowHideAndDraggedBackShowWhereTheyDrop)
{
    Show();
    TcxVerticalGridItemsCustomizeListBox* Rows = Customizing->GetRowList();
    // The first row's caption (rows of 18 pixels: the category at 0..17,
    // the first row at 18..35) onto the rows list.
    const POINT OnList = ScreenOf(Rows, 30, 30);
    Drag(ScreenOf(Grid, 60, 26), {ScreenOf(Grid, 60, 40), ScreenOf(Grid, 200, 40), OnList});
    // The row goes hidden to the top level; its child that may not go to
    // the window stays shown, one level up, under the category.
    EXPECT_FALSE(First->GetVisible());
    EXPECT_EQ(First->GetParent(), nullptr);
    EXPECT_TRUE(Pinned->GetVisible());
    EXPECT_EQ(Pinned->GetParent(), Category);
    EXPECT_EQ(Grid->GetFocusedRow(), nullptr);
    EXPECT_EQ(Listed(Rows), (std::vector<TcxCustomRow*>{First}));
    EXPECT_EQ(Customizing->GetPageControl()->GetActivePage(), Customizing->GetRowsSheet());

    // A row that may not go to the window is refused there. The rows now:
    // the category, the pinned row under it, the second row, the last one.
    Grid->LayoutChanged();
    ProcessPendingMessages();
    Drag(ScreenOf(Grid, 60, 26), {ScreenOf(Grid, 60, 40), ScreenOf(Grid, 200, 40), OnList});
    EXPECT_TRUE(Pinned->GetVisible());
    EXPECT_EQ(Pinned->GetParent(), Category);
    EXPECT_EQ(Listed(Rows), (std::vector<TcxCustomRow*>{First}));

    // Back from the list onto the caption of the last row: shown as its child.
    const TRect Item = Rows->ItemRect(0);
    Drag(ScreenOf(Rows, 20, Item.top + 3),
         {ScreenOf(Rows, 20, Item.top + 20), ScreenOf(Grid, 200, 80), ScreenOf(Grid, 60, 3 * 18 + 8)});
    EXPECT_EQ(First->GetParent(), Top);
    EXPECT_TRUE(First->GetVisible());
    EXPECT_TRUE(Listed(Rows).empty());
}

TEST_F(CustomizingTest, ANewCategoryIsNamedInTheDialogAndListedHidden)
{
    Show();
    Customizing->GetPageControl()->SetActivePage(Customizing->GetCategoriesSheet());
    ProcessPendingMessages();
    struct Case {
        const char* What;
        std::function<void(TfmCreateCategory*)> Answer;
        bool Made;
    };
    std::vector<String> Seen;
    const Case cases[] = {
        // Enter on an empty name does nothing; Esc cancels.
        {"empty, Enter, Esc",
         [&](TfmCreateCategory* D) {
             Seen.push_back(D->GetCaption());
             EXPECT_FALSE(D->btOK->GetEnabled());
             Input::KeyPress(VK_RETURN);
             Input::KeyPress(VK_ESCAPE);
         },
         false},
        {"named and confirmed",
         [&](TfmCreateCategory* D) {
             EXPECT_EQ(D->lbCaption->GetCaption(), "种类(&C):");
             EXPECT_EQ(D->Bevel->GetShape(), bsTopLine);
             Input::Type("岩性");
             Input::KeyPress(VK_RETURN);
         },
         true},
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(C.What);
        const int Before = Grid->GetRows()->Count();
        SetModalHook([&](const TModalLoopInfo& Info) -> int {
            auto* Dialog = dynamic_cast<TfmCreateCategory*>(TWinControl::FindControl(Info.Window));
            EXPECT_NE(Dialog, nullptr);
            if (Dialog) C.Answer(Dialog);
            return 0;
        });
        Input::Click(TInputButton::Left, ScreenOf(Customizing->GetNewButton(), 10, 10));
        ProcessPendingMessages();
        SetModalHook(nullptr);
        EXPECT_EQ(Grid->GetRows()->Count(), Before + (C.Made ? 1 : 0));
    }
    EXPECT_EQ(Seen, (std::vector<String>{"新种类"}));
    auto* Made = dynamic_cast<TcxCategoryRow*>(Grid->GetRows()->Items(Grid->GetRows()->Count() - 1));
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->GetProperties()->GetCaption(), "岩性");
    EXPECT_EQ(Made->GetName(), "Grid1RuntimeCreatedRow");
    EXPECT_FALSE(Made->GetVisible());
    EXPECT_EQ(Listed(Customizing->GetCategoryList()), (std::vector<TcxCustomRow*>{Made}));
}

// Freed with its window shown, or with a row of the window pressed, the grid
// takes the window along at once, before the rows the window lists.
TEST_F(CustomizingTest, AGridFreedWithTheWindowShownTakesTheWindowAlong)
{
    for (bool Pressed : {false, true}) {
        SCOPED_TRACE(Pressed ? "a row pressed in the window" : "the window shown");
        auto* G = new TcxVerticalGrid(Form);
        G->SetParent(Form);
        G->SetBounds(0, 0, 300, 200);
        G->Add<TcxEditorRow>()->SetVisible(false);
        G->Add<TcxEditorRow>();
        const int Forms = Screen->GetFormCount();
        G->GetCustomizing()->SetVisible(true);
        ProcessPendingMessages();
        EXPECT_EQ(Screen->GetFormCount(), Forms + 1);
        if (Pressed) {
            Input::MouseDown(TInputButton::Left, ScreenOf(G->GetCustomizing()->GetRowList(), 20, 5));
            ProcessPendingMessages();
        }
        delete G;
        ProcessPendingMessages();
        EXPECT_EQ(Screen->GetFormCount(), Forms);
        if (Pressed) Input::MouseUp(TInputButton::Left, POINT{0, 0});
        ProcessPendingMessages();
    }
}

TEST_F(CustomizingTest, TheDialogSitsCentredOverItsOwner)
{
    TForm* Owner = new TForm(nullptr);
    Owner->SetBounds(100, 80, 500, 300);
    Owner->GetFont()->SetName("Tahoma");
    String Caption = "土层";
    SetModalHook([&](const TModalLoopInfo& Info) -> int {
        auto* D = dynamic_cast<TfmCreateCategory*>(TWinControl::FindControl(Info.Window));
        EXPECT_NE(D, nullptr);
        if (!D) return mrCancel;
        EXPECT_EQ(D->GetClientWidth(), 279);
        EXPECT_EQ(D->GetClientHeight(), 87);
        EXPECT_EQ(D->GetLeft(), 100 + (500 - D->GetWidth()) / 2);
        EXPECT_EQ(D->GetTop(), 80 + (300 - D->GetHeight()) / 2);
        EXPECT_EQ(D->GetFont()->GetName(), "Tahoma");
        EXPECT_EQ(D->edCaption->GetText(), "土层");
        EXPECT_TRUE(D->btOK->GetEnabled());
        return mrOk;
    });
    EXPECT_TRUE(ShowCreateCategoryDialog(Owner, Caption, Grid->GetLookAndFeel()));
    EXPECT_EQ(Caption, "土层");
    // Left of the desktop's edge it stays at 0.
    Owner->SetBounds(-400, -300, 100, 50);
    SetModalHook([&](const TModalLoopInfo& Info) -> int {
        auto* D = static_cast<TfmCreateCategory*>(TWinControl::FindControl(Info.Window));
        EXPECT_EQ(D->GetLeft(), 0);
        EXPECT_EQ(D->GetTop(), 0);
        return mrCancel;
    });
    EXPECT_FALSE(ShowCreateCategoryDialog(Owner, Caption, nullptr));
    SetModalHook(nullptr);
    delete Owner;
}

// Where making the window is made to fail: while the window itself is
// sized (nothing of it made but the form), once its parts are made and
// before they are placed, or while it shows (everything made and placed).
enum class TBreakAt { Nowhere, Metrics, Placing, Showing };

class TBreakingCustomizing : public TcxVerticalGridCustomizing {
    LORVANE_CLASS(TBreakingCustomizing, TcxVerticalGridCustomizing)
public:
    explicit TBreakingCustomizing(TPersistent* AGrid) : TcxVerticalGridCustomizing(AGrid) {}
    void GetFormMetrics(int& WidthInDigits, int& LineSpacing) override
    {
        if (BreakAt == TBreakAt::Metrics) throw Exception("no metrics");
        TcxVerticalGridCustomizing::GetFormMetrics(WidthInDigits, LineSpacing);
    }
    void InitControls() override
    {
        if (BreakAt == TBreakAt::Placing) throw Exception("no room");
        TcxVerticalGridCustomizing::InitControls();
    }
    TBreakAt BreakAt = TBreakAt::Nowhere;
};

class TBreakingGrid : public TcxUnboundVerticalGrid {
public:
    explicit TBreakingGrid(TComponent* AOwner) : TcxUnboundVerticalGrid(AOwner) { Initialize(); }
    ~TBreakingGrid() override { BeforeDestruction(); }
    TClass GetCustomizingClass() const override { return ClassOf<TBreakingCustomizing>(); }
    TBreakingCustomizing* Breaking() const { return static_cast<TBreakingCustomizing*>(GetCustomizing()); }
};

// A window that cannot be made whole is not left half-made: the failure
// reaches the caller, what was made goes, closing it afterwards is harmless,
// and the grid works on and opens the window again.
TEST_F(CustomizingTest, AWindowThatFailsHalfMadeGoesAndTheGridWorksOn)
{
    struct Case {
        TBreakAt At;
        const char* Message;
    };
    for (const Case& C : {Case{TBreakAt::Metrics, "no metrics"}, Case{TBreakAt::Placing, "no room"},
                          Case{TBreakAt::Showing, "told of the window"}}) {
        SCOPED_TRACE(C.Message);
        auto* G = new TBreakingGrid(Form);
        G->SetParent(Form);
        G->SetBounds(0, 0, 300, 200);
        auto* Hidden = G->Add<TcxEditorRow>();
        Hidden->GetProperties()->SetCaption("孔深");
        Hidden->SetVisible(false);
        auto* Shown = G->Add<TcxEditorRow>();
        Shown->GetProperties()->SetCaption("备注");
        ProcessPendingMessages();
        TBreakingCustomizing* W = G->Breaking();
        W->BreakAt = C.At;
        int Told = 0;
        G->OnCustomizationFormVisibleChanged = [&](TObject*) {
            ++Told;
            if (W->BreakAt == TBreakAt::Showing) throw Exception("told of the window");
        };
        const int Forms = Screen->GetFormCount();
        try {
            W->SetVisible(true);
            ADD_FAILURE() << "the window opened";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message, C.Message);
        }
        // Straight after the failure: nothing of the window is left.
        EXPECT_FALSE(W->GetVisible());
        EXPECT_EQ(W->GetForm(), nullptr);
        EXPECT_EQ(W->GetPageControl(), nullptr);
        EXPECT_EQ(W->GetRowList(), nullptr);
        EXPECT_EQ(W->GetNewButton(), nullptr);
        EXPECT_EQ(G->GetDragMode(), dmManual);
        // Closing what did not open does nothing.
        W->SetVisible(false);
        ProcessPendingMessages();
        EXPECT_EQ(Screen->GetFormCount(), Forms);
        EXPECT_EQ(Told, C.At == TBreakAt::Showing ? 1 : 0);

        W->BreakAt = TBreakAt::Nowhere;
        W->SetVisible(true);
        ProcessPendingMessages();
        ASSERT_NE(W->GetForm(), nullptr);
        EXPECT_TRUE(W->GetVisible());
        EXPECT_EQ(G->GetDragMode(), dmAutomatic);
        EXPECT_EQ(Screen->GetFormCount(), Forms + 1);
        EXPECT_EQ(Listed(W->GetRowList()), (std::vector<TcxCustomRow*>{Hidden}));
        EXPECT_EQ(W->GetNewButton()->GetParent()->GetParent(), W->GetCategoriesSheet());
        W->SetVisible(false);
        ProcessPendingMessages();
        EXPECT_EQ(G->GetDragMode(), dmManual);
        EXPECT_EQ(Screen->GetFormCount(), Forms);
        delete G;
        ProcessPendingMessages();
    }
}

}  // namespace

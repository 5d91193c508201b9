/*
 * Exercises a grid through its options, row tree, data controller and editors, mostly by calling
 * setters and reading the result back, and once with mouse and key input. Rows form a tree under a
 * root row, and the flat list walks it in pre-order whether or not rows are shown. What is shown
 * is read from the view info, which tests bring up to date with LayoutChanged first. Editor values
 * are kept in the data controller under the item index of each edit container, so freeing a row
 * has to keep the two in step.
 */
#include "ui/vgrid/cxVGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

// Runs Do and gives the message of the grid error it raises. Other exceptions pass through and
// fail the test. The text for no error differs from the messages expected, so a missing error
// shows up in the comparison.
template <typename F>
String ErrorOf(F Do)
{
    try {
        Do();
    } catch (const EcxVerticalGridError& E) {
        return E.Message;
    }
    return "(nothing raised)";
}

// ---- the control and its options ---------------------------------------------------------------

TEST_F(VGridTest, NewGridDefaultsAndPaintStyleDerivedOptions)
{
    TcxVerticalGrid Fresh(nullptr);
    EXPECT_EQ(Fresh.GetWidth(), 200);
    EXPECT_EQ(Fresh.GetHeight(), 150);
    EXPECT_FALSE(Fresh.HasRows());
    EXPECT_EQ(Fresh.GetDataController()->GetRecordCount(), 1);
    TcxvgOptionsView* V = Fresh.GetOptionsView();
    EXPECT_EQ(V->GetRowHeaderWidth(), 100);
    EXPECT_EQ(V->GetValueWidth(), 100);
    EXPECT_EQ(V->GetGridLineColor(), clBtnFace);
    EXPECT_FALSE(Fresh.GetOptionsBehavior()->GetDerivedAlwaysShowEditor());
    EXPECT_TRUE(Fresh.GetOptionsBehavior()->GetCellHints());
    EXPECT_FALSE(Fresh.CanBandSizing());   // the single-record layout, whatever BandSizing says
    V->SetPaintStyle(psDelphi);
    EXPECT_EQ(V->GetGridLineColor(), clBtnShadow);
    EXPECT_TRUE(Fresh.GetOptionsBehavior()->GetDerivedAlwaysShowEditor());
    // Once written, both values stop following the paint style; otherwise the switch to psdotNet
    // and back would bring clBtnShadow and true again.
    V->SetGridLineColor(clRed);
    Fresh.GetOptionsBehavior()->SetDerivedAlwaysShowEditor(false);
    V->SetPaintStyle(psdotNet);
    V->SetPaintStyle(psDelphi);
    EXPECT_EQ(V->GetGridLineColor(), clRed);
    EXPECT_FALSE(Fresh.GetOptionsBehavior()->GetDerivedAlwaysShowEditor());
}

TEST_F(VGridTest, OptionClamps)
{
    TcxvgOptionsView* V = Grid->GetOptionsView();
    V->SetValueMinWidth(5);
    EXPECT_EQ(V->GetValueMinWidth(), 20);
    // Puts the floor back from 20 to 40, which is why the 10 below comes back as 40.
    V->SetValueMinWidth(40);
    V->SetValueWidth(10);
    EXPECT_EQ(V->GetValueWidth(), 40);
    V->SetBandsInterval(-3);
    EXPECT_EQ(V->GetBandsInterval(), 0);
    V->SetRowHeight(-5);
    EXPECT_EQ(V->GetRowHeight(), -1);
    V->SetRowHeaderMinWidth(-1);
    EXPECT_EQ(V->GetRowHeaderMinWidth(), 0);
    // A band 300 wide keeps at least the value's minimum width of 40.
    Grid->LayoutChanged();
    ASSERT_EQ(RectWidth(Grid->GetViewInfo()->ClientRect), 300);
    // The header gets what the value's minimum leaves: 300 - 40 = 260.
    V->SetRowHeaderWidth(290);
    EXPECT_EQ(V->GetRowHeaderWidth(), 260);
    // The minimum was brought to 0 above; it has to be 24 again for a width of 10 to meet the
    // lower limit.
    V->SetRowHeaderMinWidth(24);
    V->SetRowHeaderWidth(10);
    EXPECT_EQ(V->GetRowHeaderWidth(), 24);
}

TEST_F(VGridTest, RowsOfAnotherClassAreRefused)
{
    // Counted so that a refused Add is seen to leave no half-made component on the form.
    const int Before = Form->GetComponentCount();
    EXPECT_EQ(ErrorOf([&] { Grid->Add(nullptr); }), "不能创建行");
    EXPECT_EQ(ErrorOf([&] { Grid->Add(ClassOf<TcxEditRepositoryItem>()); }), "不能创建行");
    EXPECT_EQ(Form->GetComponentCount(), Before);
    EXPECT_FALSE(Grid->HasRows());
}

// ---- the row tree --------------------------------------------------------------------------------

class VGridTreeTest : public VGridTest {
protected:
    // Builds A with the children A1 and A2, then B beside A, so the flat order is A, A1, A2, B.
    // The base runs first, so that the grid is ready for the rows.
    void SetUp() override
    {
        VGridTest::SetUp();
        A = AddCategory("A");
        A1 = AddEditor("A1", "String", A);
        A2 = AddEditor("A2", "String", A);
        B = AddEditor("B");
    }
    TcxCustomRow *A = nullptr, *A1 = nullptr, *A2 = nullptr, *B = nullptr;
};

TEST_F(VGridTreeTest, FlatListIsPreOrderWhateverIsShown)
{
    A->SetExpanded(false);
    A1->SetVisible(false);
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{A, A1, A2, B}));
    EXPECT_EQ(A->Level(), 0);
    EXPECT_EQ(A1->Level(), 1);
    EXPECT_EQ(A1->GetParent(), A);
    // A top-level row reports no parent, although it sits under the grid's root row.
    EXPECT_EQ(A->GetParent(), nullptr);
    EXPECT_FALSE(Grid->IsRowVisible(A2));
    // With A collapsed, the next shown row after it is B. Null as the start makes PrevVisibleRow
    // begin from the end.
    EXPECT_EQ(Grid->NextVisibleRow(A), B);
    EXPECT_EQ(Grid->PrevVisibleRow(nullptr), B);
}

// The shown rows and their shown indexes as the layout gathers them, for a
// tree three levels deep: a row shows when it is visible and every ancestor
// is visible and expanded; a row after a deeper subtree is judged by its own
// ancestors, not by the subtree's.
TEST_F(VGridTreeTest, ShownRowsFollowVisibilityAndExpansionAtEveryDepth)
{
    TcxCustomRow* A11 = AddEditor("A11", "String", A1);
    TcxCustomRow* A111 = AddEditor("A111", "String", A11);
    TcxCustomRow* B1 = AddEditor("B1", "String", B);
    // The cases run in order on one tree, each building on the state the one before left. The
    // fourth expands A11 while A1 is hidden, which has no effect on the shown rows until the
    // seventh, where A111 appears. Moving or dropping a case changes what later ones should
    // expect.
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::vector<TcxCustomRow*> Shown;
        int MaxLevel;
    };
    const Case Cases[] = {
        {"all shown", [] {}, {A, A1, A11, A111, A2, B, B1}, 3},
        {"the deepest parent collapsed", [&] { A11->SetExpanded(false); }, {A, A1, A11, A2, B, B1}, 2},
        {"a middle row hidden hides what lies under it", [&] { A1->SetVisible(false); }, {A, A2, B, B1}, 1},
        {"expanding under a hidden row shows nothing more", [&] { A11->SetExpanded(true); }, {A, A2, B, B1}, 1},
        {"the top collapsed", [&] { A->SetExpanded(false); }, {A, B, B1}, 1},
        {"the middle row shown again under the collapsed top", [&] { A1->SetVisible(true); }, {A, B, B1}, 1},
        {"the top expanded again", [&] { A->SetExpanded(true); }, {A, A1, A11, A111, A2, B, B1}, 3},
        {"a hidden top-level row with its child", [&] { B->SetVisible(false); }, {A, A1, A11, A111, A2}, 3},
        {"the top-level row shown again", [&] { B->SetVisible(true); }, {A, A1, A11, A111, A2, B, B1}, 3},
        // One row opened or closed since the last layout: its rows come or go alone.
        {"the deepest parent closed, then the top",
         [&] {
             // LayoutChanged runs between the two closings, so the second starts from a layout in
             // which A11 is already closed.
             A11->SetExpanded(false);
             Grid->LayoutChanged();
             A->SetExpanded(false);
         },
         {A, B, B1}, 1},
        {"the top opened keeps the deeper parent closed", [&] { A->SetExpanded(true); }, {A, A1, A11, A2, B, B1}, 2},
        {"a row without children closed", [&] { B1->SetExpanded(false); }, {A, A1, A11, A2, B, B1}, 2},
        {"two rows turned before one layout", [&] {
             A11->SetExpanded(true);
             A->SetExpanded(false);
         },
         {A, B, B1}, 1},
        {"the last parent closed", [&] { B->SetExpanded(false); }, {A, B}, 0},
        {"the top opened with a deep subtree", [&] { A->SetExpanded(true); }, {A, A1, A11, A111, A2, B}, 3},
        {"a row with a hidden row under it closed and opened", [&] {
             // A11 stays expanded but its one child is hidden, so the deepest shown level is 2,
             // that of A11. Closing and reopening A1 must not bring A111 back.
             A111->SetVisible(false);
             Grid->LayoutChanged();
             A1->SetExpanded(false);
             Grid->LayoutChanged();
             A1->SetExpanded(true);
         },
         {A, A1, A11, A2, B}, 2},
    };
    for (const Case& C : Cases) {
        C.Change();
        Grid->LayoutChanged();
        TcxvgCustomViewInfo* V = Grid->GetVgViewInfo();
        std::vector<TcxCustomRow*> Shown;
        for (int I = 0; I < V->VisibleRowCount(); ++I) Shown.push_back(V->GetVisibleRow(I));
        EXPECT_EQ(Shown, C.Shown) << C.Name;
        EXPECT_EQ(V->MaxVisibleLevel, C.MaxLevel) << C.Name;
        for (TcxCustomRow* Row : FlatRows()) {
            const auto At = std::find(C.Shown.begin(), C.Shown.end(), Row);
            // The expected index is the row's place in Shown, or -1 when it is not there: for {A,
            // B, B1}, B has 1 and A1 has -1. Hidden rows are checked too, which catches an index
            // left over from an earlier layout.
            const int Expected = At == C.Shown.end() ? -1 : static_cast<int>(At - C.Shown.begin());
            EXPECT_EQ(Row->VisibleIndex, Expected) << C.Name;
            EXPECT_EQ(Grid->IsRowVisible(Row), Expected >= 0) << C.Name;
        }
    }
}

TEST_F(VGridTreeTest, IndexAndParentMoves)
{
    A2->SetIndex(0);
    EXPECT_EQ(A->GetRow(0), A2);
    EXPECT_EQ(A2->GetIndex(), 0);
    EXPECT_EQ(A1->GetIndex(), 1);
    // A has two children, so 5 is out of range; the call leaves the order alone and does not clamp
    // to the end.
    A2->SetIndex(5);
    EXPECT_EQ(A->GetRow(0), A2);
    // A null parent means the top level, where the row goes in at the end, after B.
    A1->SetParent(nullptr);
    EXPECT_EQ(A1->Level(), 0);
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{A, A2, B, A1}));
}

TEST_F(VGridTreeTest, RowNeverBecomesItsOwnDescendant)
{
    // A row placed under itself or its own child would form a loop cut off from the root, and
    // walks over it would not end. Such calls are ignored without an error.
    A->SetParent(A);
    A->SetParent(A1);
    A->SetParent(A2);
    EXPECT_EQ(A->GetParent(), nullptr);
    EXPECT_EQ(A1->GetParent(), A);
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{A, A1, A2, B}));
    EXPECT_EQ(A1->Level(), 1);
    EXPECT_TRUE(Grid->IsRowVisible(A1));
    Grid->LayoutChanged();   // the walks over the tree end
}

TEST_F(VGridTreeTest, TreeErrorsNameTheirFaultAndChangeNothing)
{
    // A has two children, so -1 and 2 lie just outside its range, as 4 does for the flat list of
    // four rows. Each call has to fail before it touches the tree, which the last line checks.
    EXPECT_EQ(ErrorOf([&] { A->Delete(-1); }), "索引错误");
    EXPECT_EQ(ErrorOf([&] { A->Delete(2); }), "索引错误");
    EXPECT_EQ(ErrorOf([&] { B->GetRow(0); }), "索引错误");
    EXPECT_EQ(ErrorOf([&] { A->Remove(B); }), "索引错误");
    EXPECT_EQ(ErrorOf([&] { Grid->GetRows()->Items(4); }), "索引错误");
    EXPECT_EQ(ErrorOf([&] { Grid->GetRows()->Assign(nullptr); }), "不能分配行");
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{A, A1, A2, B}));
}

TEST_F(VGridTreeTest, IdsFindRowsAndCopiesMoveTheCounterPastThem)
{
    EXPECT_EQ(Grid->GetRows()->FindRowByID(-1), Grid->GetRootRow());
    EXPECT_EQ(Grid->GetRows()->FindRowByID(B->GetID()), B);
    EXPECT_EQ(Grid->GetRows()->FindRowByID(1000), nullptr);

    auto* Other = new TcxVerticalGrid(Form);
    Other->AssignRows(Grid);
    std::vector<TcxCustomRow*> Copies;
    for (int I = 0; I < Other->GetRows()->Count(); ++I) Copies.push_back(Other->GetRows()->Items(I));
    ASSERT_EQ(Copies.size(), 4u);
    EXPECT_EQ(Copies[0]->ClassType(), ClassOf<TcxCategoryRow>());
    EXPECT_EQ(Copies[1]->GetParent(), Copies[0]);
    // The copies take over the IDs of their sources, so the counter of Other has to move beyond
    // them, or the next row could get an ID already in use.
    for (size_t I = 0; I < 4; ++I) EXPECT_EQ(Copies[I]->GetID(), FlatRows()[I]->GetID());
    EXPECT_EQ(static_cast<TcxEditorRow*>(Copies[3])->GetProperties()->GetCaption(), "B");
    // A row added afterwards takes an ID of its own.
    TcxCustomRow* Added = Other->Add<TcxEditorRow>();
    for (TcxCustomRow* Copy : Copies) EXPECT_NE(Added->GetID(), Copy->GetID());
    EXPECT_EQ(Other->GetRows()->FindRowByID(B->GetID()), Copies[3]);
}

TEST_F(VGridTreeTest, ExpandingADeepTreeChangesTheLayoutOnce)
{
    TcxCustomRow* A11 = AddEditor("A11", "String", A1);
    A11->SetExpanded(false);
    A1->SetExpanded(false);
    A->SetExpanded(false);
    int Layouts = 0;
    // Attached after the rows are closed, so that the count starts with Expand. Three rows open
    // for one layout, so Expand has to hold the layout back until the whole subtree is done.
    Grid->OnLayoutChanged = [&](TObject*) { ++Layouts; };
    A->Expand(true);
    EXPECT_TRUE(A->GetExpanded() && A1->GetExpanded() && A11->GetExpanded());
    EXPECT_EQ(Layouts, 1);
}

TEST_F(VGridTreeTest, RenamingTheGridRenamesItsRowsOnlyFromAName)
{
    A->SetName("Row1");
    B->SetName("Row2");
    Grid->SetName("vg1");
    EXPECT_EQ(A->GetName(), "Row1");
    EXPECT_EQ(B->GetName(), "Row2");
    // A1 now begins with the grid's name vg1, so renaming the grid to vg2 swaps that part and
    // keeps Depth. Row1 has no such beginning and stays.
    A1->SetName("vg1Depth");
    Grid->SetName("vg2");
    EXPECT_EQ(A1->GetName(), "vg2Depth");
    EXPECT_EQ(A->GetName(), "Row1");
}

TEST_F(VGridTreeTest, RealHeightIsNeverBelowTheDefault)
{
    const int Default = B->GetDefaultHeight();
    // The real height is the larger of the row's height and the default: 5 below the default
    // changes nothing, 9 above it counts in full.
    B->SetHeight(Default - 5);
    EXPECT_EQ(B->GetRealHeight(), Default);
    B->SetHeight(-7);
    EXPECT_EQ(B->GetHeight(), -1);
    B->SetHeight(Default + 9);
    EXPECT_EQ(B->GetRealHeight(), Default + 9);
}

// ---- values -------------------------------------------------------------------------------------

TEST_F(VGridTest, FloatValuesReadBackAsWritten)
{
    TcxEditorRow* Row = AddEditor("孔口高程", "Float");
    // Both numbers are exact in binary floating point, so EXPECT_EQ can compare the doubles
    // directly.
    Row->GetProperties()->SetValue(Variant(300.0));
    EXPECT_EQ(Row->GetProperties()->GetValue().AsDouble(), 300.0);
    Row->GetProperties()->SetValue(Variant(12.5));
    EXPECT_EQ(Row->GetProperties()->GetValue().AsDouble(), 12.5);
    EXPECT_EQ(Row->GetProperties()->GetDataBinding()->GetValueType(), "Float");
}

TEST_F(VGridTest, WriteWhileEditingGoesToTheEditValue)
{
    TcxEditorRow* Row = AddEditor("甲", "Float");
    Row->GetProperties()->SetValue(Variant(1.0));
    TcxCustomDataController* DC = Grid->GetDataController();
    DC->Edit();
    // Outside the edit state this test would not show the detour: the write has to land in the
    // edit value first and reach the record with Post.
    ASSERT_TRUE(DC->GetEditState().Contains(esEdit));
    Row->GetProperties()->SetValue(Variant(2.0));
    const int Item = Row->GetProperties()->GetEditContainer()->GetItemIndex();
    EXPECT_EQ(DC->GetEditValue(Item, evsValue).AsDouble(), 2.0);
    DC->Post();
    EXPECT_EQ(Row->GetProperties()->GetValue().AsDouble(), 2.0);
}

TEST_F(VGridTest, WritesWithNowhereToKeepThemAreIgnored)
{
    TcxEditorRow* Row = AddEditor("甲");
    // The grid starts with a single record, so this leaves no place to store a value. The loose
    // row below gets to the same end by having no grid.
    Grid->GetDataController()->DeleteRecord(0);
    ASSERT_EQ(Grid->GetDataController()->GetRowCount(), 0);
    EXPECT_NO_THROW(Row->GetProperties()->SetValue(Variant(String("x"))));
    EXPECT_TRUE(VarIsEmpty(Row->GetProperties()->GetValue()));

    TcxEditorRow Loose(nullptr);
    EXPECT_NO_THROW(Loose.GetProperties()->SetValue(Variant(String("y"))));
    EXPECT_TRUE(VarIsEmpty(Loose.GetProperties()->GetValue()));
}

TEST_F(VGridTest, MultiEditorRowKeepsOneValuePerEditor)
{
    auto* Row = Grid->Add<TcxMultiEditorRow>();
    TcxEditorPropertiesCollection* Editors = Row->GetProperties()->GetEditors();
    TcxEditorRowItemProperties* First = Editors->Add();
    TcxEditorRowItemProperties* Second = Editors->Add();
    First->SetValue(Variant(String("左")));
    Second->SetValue(Variant(String("右")));
    EXPECT_EQ(VarToStr(First->GetValue()), "左");
    EXPECT_EQ(VarToStr(Second->GetValue()), "右");
    EXPECT_EQ(Row->GetEditContainerCount(), 2);
    EXPECT_EQ(static_cast<TcxCellEdit*>(Row->GetEditContainer(1))->CellIndex, 1);
    First->SetWidth(5);
    EXPECT_EQ(First->GetWidth(), 20);
    EXPECT_TRUE(Row->CanFocus());
    First->GetOptions()->SetFocusing(false);
    Second->GetOptions()->SetFocusing(false);
    EXPECT_FALSE(Row->CanFocus());
}

// Freeing a row renumbers only what follows it: wherever it was, every row
// left keeps its place and reads its own value, and a row added afterwards
// takes a value of its own.
TEST_F(VGridTest, FreeingARowAnywhereLeavesTheOthersTheirValues)
{
    struct Case {
        const char* Name;
        int Freed;
    } Cases[] = {{"the first", 0}, {"one in the middle with a child", 2}, {"the last", 4}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TcxEditorRow*> Rows;
        for (int I = 0; I < 5; ++I) {
            Rows.push_back(AddEditor("行" + std::to_string(I)));
            Rows.back()->GetProperties()->SetValue(Variant(String("v") + std::to_string(I)));
        }
        TcxEditorRow* Child = AddEditor("子", "String", Rows[2]);
        Child->GetProperties()->SetValue(Variant(String("c")));
        delete Rows[static_cast<size_t>(C.Freed)];
        std::vector<String> Left;
        for (int I = 0; I < Grid->GetRootRow()->Count(); ++I) {
            auto* Row = static_cast<TcxEditorRow*>(Grid->GetRootRow()->GetRow(I));
            EXPECT_EQ(Row->GetIndex(), I);
            Left.push_back(VarToStr(Row->GetProperties()->GetValue()));
        }
        std::vector<String> Expected;
        for (int I = 0; I < 5; ++I)
            if (I != C.Freed) Expected.push_back("v" + std::to_string(I));
        EXPECT_EQ(Left, Expected);
        // Freeing row 2 frees its child with it; Child then points at a destroyed row and must not
        // be read.
        if (C.Freed != 2) EXPECT_EQ(VarToStr(Child->GetProperties()->GetValue()), "c");
        // Values are looked up by item index, so an index that differs from the container's
        // position would read another row's value.
        for (int I = 0; I < Grid->GetContainerCount(); ++I) EXPECT_EQ(Grid->GetContainer(I)->GetItemIndex(), I);
        TcxEditorRow* Added = AddEditor("新");
        Added->GetProperties()->SetValue(Variant(String("n")));
        EXPECT_EQ(VarToStr(Added->GetProperties()->GetValue()), "n");
        EXPECT_EQ(VarToStr(static_cast<TcxEditorRow*>(Grid->GetRootRow()->GetRow(0))->GetProperties()->GetValue()),
                  Expected.front());
        // Empties the grid for the next case, whose checks count from the first top-level row.
        Grid->GetRows()->Clear();
        EXPECT_EQ(Grid->GetContainerCount(), 0);
    }
}

TEST_F(VGridTest, LeavingAfterTypingIntoAnInsertedRecordKeepsTheValues)
{
    AddEditor("甲");
    TcxCustomDataController* DC = Grid->GetDataController();
    struct Case {
        bool Insert, Modify, Cancels;
    };
    // True is expected in one case alone: a record was inserted and nothing typed into it, so
    // leaving may drop it. With a typed value, or when an existing record is edited, leaving does
    // not cancel.
    for (const Case& C : {Case{true, false, true}, Case{true, true, false}, Case{false, true, false},
                          Case{false, false, false}}) {
        if (C.Insert)
            DC->Append();
        else
            DC->Edit();
        if (C.Modify) DC->SetEditValue(0, Variant(String("typed")), evsValue);
        EXPECT_EQ(Grid->GetController()->GetCancelEditingOnExit(), C.Cancels) << C.Insert << C.Modify;
        DC->Cancel();
    }
}

// ---- editing in the grid --------------------------------------------------------------------------

TEST_F(VGridTest, ClickOnAValueOpensItsEditorAndEnterStoresTheValue)
{
    AddCategory("必填信息");
    TcxEditorRow* Row = AddEditor("钻孔编号");
    // Each change of the value tells the editor's properties first, then the grid, once each.
    Row->GetProperties()->SetEditPropertiesClassName("TcxTextEditProperties");
    std::vector<std::string> Told;
    Row->GetProperties()->GetEditProperties()->OnEditValueChanged = [&](TObject*) { Told.push_back("properties"); };
    Grid->OnEditValueChanged = [&](TObject*, TcxCustomEditorRowProperties* P) {
        if (P == Row->GetProperties()) Told.push_back("grid");
    };
    // The layout and pending messages are dealt with before coordinates are read, so that
    // ValuesRect matches what is on screen.
    Grid->LayoutChanged();
    ProcessPendingMessages();
    const TcxCustomRowViewInfo* Place = Grid->GetVgViewInfo()->FindRowViewInfo(Row);
    ASSERT_NE(Place, nullptr);
    const TRect& V = Place->ValuesRect;
    // Aims at the middle of the value cell. The click is given in screen coordinates and the
    // rectangle in the grid's client coordinates, hence the conversion.
    const TPoint P = Grid->ClientToScreen(TPoint{(V.left + V.right) / 2, (V.top + V.bottom) / 2});
    Input::Click(TInputButton::Left, POINT{P.x, P.y});
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetFocusedRow(), Row);
    ASSERT_NE(Grid->GetController()->GetEditingController()->GetEdit(), nullptr);
    Input::Type("ZK1");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(VarToStr(Row->GetProperties()->GetValue()), "ZK1");
    ASSERT_FALSE(Told.empty());
    // The number of changes that typing and Enter make is left open. They are checked in pairs,
    // properties at the even places and grid at the odd ones, and an odd total would mean one side
    // was told alone.
    ASSERT_EQ(Told.size() % 2, 0u);
    for (size_t I = 0; I < Told.size(); I += 2) {
        EXPECT_EQ(Told[I], "properties") << I;
        EXPECT_EQ(Told[I + 1], "grid") << I;
    }
}

TEST_F(VGridTest, DownOverARowOfNoTabStopsEnds)
{
    TcxEditorRow* Top = AddEditor("上");
    auto* Multi = Grid->Add<TcxMultiEditorRow>();
    // Neither editor is a tab stop, so a search for one inside this row finds nothing. The key
    // handling has to end all the same, with the row focused and Key set to 0 as used.
    for (int I = 0; I < 2; ++I) Multi->GetProperties()->GetEditors()->Add()->GetOptions()->SetTabStop(false);
    Grid->LayoutChanged();
    Grid->SetFocusedRow(Top);
    ASSERT_EQ(Grid->GetFocusedRow(), Top);
    WORD Key = VK_DOWN;
    Grid->GetController()->GetNavigator()->KeyDown(Key, TShiftState());
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(Grid->GetFocusedRow(), Multi);
}

TEST_F(VGridTest, ItemChangedHandlerFreeingTheOldRow)
{
    TcxEditorRow* First = AddEditor("一");
    TcxEditorRow* Second = AddEditor("二");
    Grid->LayoutChanged();
    Grid->SetFocusedRow(First);
    TcxCustomRow* Freed = nullptr;
    Grid->OnItemChanged = [&](TObject*, TcxCustomRow* Old, int) {
        // The old row is freed while SetFocusedRow is still running, so the grid must not touch it
        // after the event. Freed limits this to one deletion, should the event come again.
        if (Old && !Freed) {
            Freed = Old;
            delete Old;
        }
    };
    Grid->SetFocusedRow(Second);
    EXPECT_EQ(Freed, First);
    EXPECT_EQ(Grid->GetFocusedRow(), Second);
    EXPECT_EQ(FlatRows(), (std::vector<TcxCustomRow*>{Second}));
}

}  // namespace

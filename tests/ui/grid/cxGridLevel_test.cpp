/*
 * These tests drive a grid's tree of levels through its public calls and check what follows: which
 * level is active, the order of siblings, the link between a level and its view, and the relations
 * that tie detail levels to a master view's data. Most build levels under the root, with views
 * where the test needs them, change one property and read the state back. The bevel test reads
 * screen pixels as well, and the drag test lets real waiting time pass, so both depend on messages
 * being processed between steps. Master and detail tests follow one chain: a level's view holds a
 * relation for a child level, and a detail view is created from that relation and a record index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/Controls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDetailsSite.h"

using gridtest::TTestView;

namespace {

// Gives each test a fresh grid with no levels beyond its root. The base set-up has to run first,
// because the grid and the levels are built on what it prepares.
class GridLevelTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid();
    }
    TcxGrid* Grid = nullptr;
};

TEST_F(GridLevelTest, TheRootHasNoFrameAndNoTabsWhileNewLevelsHaveAFrame)
{
    TcxGridLevel* root = Grid->GetRootLevel();
    EXPECT_EQ(root->GetOptions()->GetDetailFrameWidth(), 0);
    EXPECT_EQ(root->GetOptions()->GetDetailTabsPosition(), dtpNone);
    EXPECT_TRUE(root->IsRoot());
    TcxGridLevel* child = root->Add(Form);
    EXPECT_EQ(child->GetOptions()->GetDetailFrameWidth(), 1);
    EXPECT_EQ(child->GetOptions()->GetDetailTabsPosition(), dtpNone);
    EXPECT_TRUE(child->IsTop());
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(child->GetGrid(), Grid);
    // A negative width is stored as 0, not rejected and not kept as given.
    child->GetOptions()->SetDetailFrameWidth(-4);
    EXPECT_EQ(child->GetOptions()->GetDetailFrameWidth(), 0);
}

// The grid's bevels (none by default) frame it outside its own painting:
// the view's site fits in what they leave.
TEST_F(GridLevelTest, ABevelFramesTheGridAndTheViewFitsInside)
{
    TTestView* view = nullptr;
    AddLevelWithView(Grid, &view);
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetBevelKind(), bkNone);
    EXPECT_EQ(Grid->GetBevelInner(), bvRaised);
    EXPECT_EQ(Grid->GetBevelOuter(), bvLowered);
    EXPECT_EQ(Grid->GetBevelWidth(), 1);
    EXPECT_EQ(Grid->GetClientWidth(), 300);
    // Taken before the bevel appears, so the last check can prove that removing the bevel restores
    // the same pixel.
    const COLORREF before = GetScreenPixel(Form->GetHandle(), 0, 100);

    Grid->SetBevelKind(bkFlat);
    ProcessPendingMessages();
    // Each side loses the outer and the inner bevel, one pixel each: 300 - 2 * (1 + 1) = 296, and
    // the height shrinks by the same 4 pixels.
    EXPECT_EQ(Grid->GetClientWidth(), 296);
    EXPECT_EQ(Grid->GetClientHeight(), 196);
    EXPECT_LE(view->GetSite()->GetBoundsRect().right, 296);
    EXPECT_LE(view->GetSite()->GetBoundsRect().bottom, 196);
    // The flat bevel's outer ring is drawn in the shadow colour at the first and last pixel
    // columns, 0 and 299; the inner ring at column 1 has the button face colour.
    EXPECT_EQ(GetScreenPixel(Form->GetHandle(), 0, 100), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetScreenPixel(Form->GetHandle(), 299, 100), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetScreenPixel(Form->GetHandle(), 1, 100), GetSysColor(COLOR_BTNFACE));

    Grid->SetBevelKind(bkNone);
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetClientWidth(), 300);
    EXPECT_EQ(GetScreenPixel(Form->GetHandle(), 0, 100), before);
}

TEST_F(GridLevelTest, HidingTheActiveTopLevelActivatesTheFirstOtherVisibleOne)
{
    TcxGridLevel* a = AddLevelWithView(Grid);
    TcxGridLevel* b = AddLevelWithView(Grid);
    TcxGridLevel* c = AddLevelWithView(Grid);
    std::vector<TcxGridLevel*> tabs;
    // Records each level the event reports, so the order and number of activations can be compared
    // at the end.
    Grid->OnActiveTabChanged = [&](TcxCustomGrid*, TcxGridLevel* ALevel) { tabs.push_back(ALevel); };
    EXPECT_EQ(Grid->GetActiveLevel(), a);
    b->SetActive(true);
    a->SetVisible(false);   // not active: nothing moves
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    b->SetVisible(false);
    EXPECT_EQ(Grid->GetActiveLevel(), c);
    // With no visible level left there is neither an active level nor an active view.
    c->SetVisible(false);
    EXPECT_EQ(Grid->GetActiveLevel(), nullptr);
    EXPECT_EQ(Grid->GetActiveView(), nullptr);
    a->SetVisible(true);    // a visible level again becomes active
    EXPECT_EQ(Grid->GetActiveLevel(), a);
    // Four calls hid or showed a level after b was activated, yet three entries stand here: hiding
    // the inactive a reports nothing, and neither does losing the last active level.
    EXPECT_EQ(tabs, (std::vector<TcxGridLevel*>{b, c, a}));
}

TEST_F(GridLevelTest, MovingAChildClampsItsIndex)
{
    TcxGridLevel* a = Grid->GetRootLevel()->Add(Form);
    TcxGridLevel* b = Grid->GetRootLevel()->Add(Form);
    // With two children the highest index is 1, so 5 becomes 1; below, -3 becomes 0 and pushes b
    // back to place 1.
    a->SetIndex(5);
    EXPECT_EQ(Grid->GetRootLevel()->GetItem(1), a);
    EXPECT_EQ(a->GetIndex(), 1);
    a->SetIndex(-3);
    EXPECT_EQ(a->GetIndex(), 0);
    EXPECT_EQ(b->GetVisibleIndex(), 1);
}

// A form stream lists a grid's views before its top levels; a level read at
// a place of that list takes the place among its siblings that follows.
TEST_F(GridLevelTest, AStreamsChildOrderPlacesLevelsAfterTheViews)
{
    TTestView* first = nullptr;
    TcxGridLevel* a = AddLevelWithView(Grid, &first, "A");
    TcxGridLevel* b = AddLevelWithView(Grid, nullptr, "B");
    TcxGridLevel* c = Grid->GetRootLevel()->Add(Form);
    TcxGridLevel* x = a->Add(Form);
    TcxGridLevel* y = a->Add(Form);
    // The third level has no view, so two views come first in the stream's list and a top level's
    // place is its order less 2.
    ASSERT_EQ(Grid->GetViewCount(), 2);
    auto children = [](TcxGridLevel* ALevel) {
        std::vector<TcxGridLevel*> list;
        for (int i = 0; i < ALevel->GetCount(); ++i) list.push_back(ALevel->GetItem(i));
        return list;
    };
    using Levels = std::vector<TcxGridLevel*>;
    // One call to SetChildOrder and the order of the top levels expected after it.
    struct Case {
        TComponent* child;
        int order;
        Levels top;
    };
    // The cases build on one another, each starting from the order the previous one left. From a,
    // b, c, order 2 gives c place 2 - 2 = 0; order 4 then gives a place 2; order 9 would be place
    // 7 and is held to the last; order 1 would be -1 and is held to the first.
    const Case cases[] = {
        {c, 2, {c, a, b}},   // the first place after the two views
        {a, 4, {c, b, a}},
        {b, 9, {c, a, b}},   // past the end: last
        {first, 0, {c, a, b}},
        {x, 0, {c, a, b}},   // not a top level
        {b, 1, {b, c, a}},   // before the first place: first
    };
    for (const Case& k : cases) {
        Grid->SetChildOrder(k.child, k.order);
        EXPECT_EQ(children(Grid->GetRootLevel()), k.top) << k.order;
    }
    // Below the root no views are counted ahead of the children, so order 0 is directly the first
    // place.
    a->SetChildOrder(y, 0);
    EXPECT_EQ(children(a), (Levels{y, x}));
    // c is not a child of a, so the call changes neither a's children nor the top levels.
    a->SetChildOrder(c, 1);
    EXPECT_EQ(children(a), (Levels{y, x}));
    EXPECT_EQ(children(Grid->GetRootLevel()), (Levels{b, c, a}));
}

TEST_F(GridLevelTest, AViewMovedToAnotherLevelLeavesTheFirstWithout)
{
    TTestView* view = nullptr;
    TcxGridLevel* a = AddLevelWithView(Grid, &view);
    TcxGridLevel* b = Grid->GetRootLevel()->Add(Form);
    // A view belongs to one level at a time: giving it to b also clears a's reference.
    b->SetGridView(view);
    EXPECT_EQ(a->GetGridView(), nullptr);
    EXPECT_EQ(b->GetGridView(), view);
    EXPECT_EQ(view->GetLevel(), b);
    // Deleting the view must clear the level's pointer to it, or b would be left with a dangling
    // one.
    delete view;
    EXPECT_EQ(b->GetGridView(), nullptr);
}

TEST_F(GridLevelTest, DetailHeightsAreCappedOnlyByANonZeroMaximum)
{
    TcxGridLevel* level = Grid->GetRootLevel()->Add(Form);
    struct Case {
        int Max, Asked, Result;
    };
    // A maximum of 0 means no cap, so 500 stays 500, while 150 cuts it to 150 and leaves 100
    // alone. A negative height becomes 0 even without a cap. A maximum of -3 is stored as 0 and so
    // caps nothing.
    for (const Case& c : {Case{0, 500, 500}, Case{150, 500, 150}, Case{150, 100, 100}, Case{0, -5, 0},
                          Case{-3, 500, 500}}) {
        level->SetMaxDetailHeight(c.Max);
        int height = c.Asked;
        level->CheckHeight(height);
        EXPECT_EQ(height, c.Result) << c.Max << " " << c.Asked;
    }
    // Reads back the maximum of the last case, -3.
    EXPECT_EQ(level->GetMaxDetailHeight(), 0);
}

TEST_F(GridLevelTest, TheDisplayCaptionLosesItsAcceleratorMarks)
{
    TcxGridLevel* level = Grid->GetRootLevel()->Add(Form);
    struct Case {
        const char* Caption;
        const char* Shown;
    };
    // A single mark is dropped and a doubled one leaves one literal ampersand; the third case has
    // the mark after multibyte characters.
    for (const Case& c : {Case{"&Boreholes", "Boreholes"}, Case{"A&&B", "A&B"}, Case{"钻孔&L", "钻孔L"},
                          Case{"plain", "plain"}}) {
        level->SetCaption(c.Caption);
        String shown;
        level->GetDisplayCaption(shown);
        EXPECT_EQ(shown, c.Shown) << c.Caption;
    }
}

TEST_F(GridLevelTest, ADetailLevelThatGivesNoViewMakesNoDetailView)
{
    TTestView* master = nullptr;
    TcxGridLevel* top = AddLevelWithView(Grid, &master);
    TcxGridLevel* detail = top->Add(Form);
    TTestView* pattern = MakeView(Grid);
    detail->SetGridView(pattern);
    // Adding a level under one that has a view creates the relation, and a view placed on such a
    // detail level serves as a pattern for clones.
    ASSERT_NE(detail->GetDataRelation(), nullptr);
    EXPECT_TRUE(pattern->IsPattern());
    EXPECT_EQ(master->GetDataController()->GetRelations()->GetCount(), 1);
    // The handler may replace the view to be cloned; setting it to null means no detail is made,
    // and the pattern gains no clone.
    detail->OnGetGridView = [](TcxGridLevel*, TcxCustomGridRecord*, TcxCustomGridView*& AView) { AView = nullptr; };
    EXPECT_EQ(detail->CreateDetailView(detail->GetDataRelation(), 0), nullptr);
    EXPECT_EQ(pattern->GetCloneCount(), 0);
    // The handler is removed first, so that the level's invisibility alone accounts for the null
    // result.
    detail->OnGetGridView = nullptr;
    detail->SetVisible(false);
    EXPECT_EQ(detail->CreateDetailView(detail->GetDataRelation(), 0), nullptr);
}

TEST_F(GridLevelTest, TakingADetailLevelsViewAwayFreesItsChildrensRelations)
{
    TTestView* master = nullptr;
    TcxGridLevel* top = AddLevelWithView(Grid, &master);
    TcxGridLevel* first = top->Add(Form);
    TcxGridLevel* second = top->Add(Form);
    TcxCustomDataRelationList* relations = master->GetDataController()->GetRelations();
    ASSERT_EQ(relations->GetCount(), 2);
    EXPECT_EQ(relations->Relations(0)->GetDetailItem(), first);
    // Reordering the levels reorders the master's relations with them.
    second->SetIndex(0);
    EXPECT_EQ(relations->Relations(0)->GetDetailItem(), second);
    // The relations live in the master view's data controller but exist on behalf of the child
    // levels. Detaching the view empties the list and clears the children's pointers; the view
    // itself survives, so the list can still be read and is filled again when the view returns.
    top->SetGridView(nullptr);
    EXPECT_EQ(relations->GetCount(), 0);
    EXPECT_EQ(first->GetDataRelation(), nullptr);
    top->SetGridView(master);
    EXPECT_EQ(relations->GetCount(), 2);
}

TEST_F(GridLevelTest, RenamingTheGridRenamesItsViewsAndNamedLevels)
{
    Grid->SetName("cxGrid1");
    TTestView* view = nullptr;
    TcxGridLevel* top = AddLevelWithView(Grid, &view);
    TcxGridLevel* detail = top->Add(Form);
    TcxGridLevel* other = top->Add(Form);
    view->SetName("cxGrid1DBTableView1");
    top->SetName("cxGrid1Level1");
    detail->SetName("cxGrid1Level2");
    other->SetName("LayersLevel");
    // The old grid name is replaced where a component's name begins with it, as in cxGrid1Level1
    // to gridHoleLevel1; a name without that prefix is left alone.
    Grid->SetName("gridHole");
    EXPECT_EQ(view->GetName(), "gridHoleDBTableView1");
    EXPECT_EQ(top->GetName(), "gridHoleLevel1");
    EXPECT_EQ(detail->GetName(), "gridHoleLevel2");
    EXPECT_EQ(other->GetName(), "LayersLevel");
}

TEST_F(GridLevelTest, AWaitTimeBelowZeroReadsBackAsZero)
{
    EXPECT_TRUE(Grid->GetDragOpening());
    EXPECT_EQ(Grid->GetDragOpeningWaitTime(), 800);
    Grid->SetDragOpeningWaitTime(-5);
    EXPECT_EQ(Grid->GetDragOpeningWaitTime(), 0);
}

TEST_F(GridLevelTest, DraggingOverATabOpensItAfterTheWaitAndAnotherTabStartsTheWaitAgain)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TcxGridLevel* a = AddLevelWithView(Grid, nullptr, "Alpha");
    TcxGridLevel* b = AddLevelWithView(Grid, nullptr, "Beta");
    TcxGridLevel* c = AddLevelWithView(Grid, nullptr, "Gamma");
    ProcessPendingMessages();
    // The tabs are made anew at every layout of the grid.
    auto tabs = [this] { return Grid->GetViewInfo()->GetDetailsSiteViewInfo()->GetTabsViewInfo(); };
    ASSERT_NE(tabs(), nullptr);
    // Looks the tab up at each call, because a rectangle kept from an earlier layout could be out
    // of date.
    auto centre = [&](int AIndex) {
        const TRect& R = tabs()->GetTab(AIndex)->Bounds;
        return MakePoint((R.left + R.right) / 2, (R.top + R.bottom) / 2);
    };
    const TPoint overB = centre(1);
    TcxGridController* controller = Grid->GetController();
    bool accept = false;
    controller->DragOver(nullptr, overB.x, overB.y, dsDragMove, accept);
    TcxCustomGridDragOpenInfo* pending = controller->GetPendingDragOpenInfo();
    ASSERT_NE(pending, nullptr);
    RunFor(500);
    // Moving one pixel within the tab must keep the same pending object. The wait is 800 ms by
    // default, so 500 + 350 = 850 ms is enough to open the tab only if this move did not restart
    // it.
    controller->DragOver(nullptr, overB.x + 1, overB.y, dsDragMove, accept);
    EXPECT_EQ(controller->GetPendingDragOpenInfo(), pending);   // the same tab: the wait goes on
    RunFor(350);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    EXPECT_EQ(controller->GetPendingDragOpenInfo(), nullptr);

    // Another tab starts the wait anew; leaving stops it.
    controller->DragOver(nullptr, centre(0).x, centre(0).y, dsDragMove, accept);
    RunFor(500);
    controller->DragOver(nullptr, centre(2).x, centre(2).y, dsDragMove, accept);
    // The drag has now lasted 1000 ms, but only 500 of them over the third tab, so b stays active;
    // 350 more bring that tab to 850 and open it.
    RunFor(500);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    RunFor(350);
    EXPECT_EQ(Grid->GetActiveLevel(), c);
    controller->DragOver(nullptr, centre(0).x, centre(0).y, dsDragMove, accept);
    controller->DragOver(nullptr, centre(0).x, centre(0).y, dsDragLeave, accept);
    // Longer than the whole wait, which shows that leaving cancelled the pending opening.
    RunFor(1000);
    EXPECT_EQ(Grid->GetActiveLevel(), c);
    EXPECT_NE(a, nullptr);
}

TEST_F(GridLevelTest, ACloneForAMasterRecordCopiesThePatternAndIsBoundToThatRecord)
{
    TTestView* master = nullptr;
    TcxGridLevel* top = AddLevelWithView(Grid, &master);
    master->GetDataController()->SetRecordCount(3);
    TcxGridLevel* detail = top->Add(Form);
    TcxGridLevel* below = detail->Add(Form);
    TTestView* pattern = MakeView(Grid);
    detail->SetGridView(pattern);
    // The level below was added before its parent had a view, so assigning the pattern is what
    // creates this relation.
    ASSERT_EQ(pattern->GetDataController()->GetRelations()->GetCount(), 1);
    // Index 2 is the last of the three master records; the clone must report the same index as its
    // master record.
    auto* clone = static_cast<TTestView*>(detail->CreateDetailView(detail->GetDataRelation(), 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ClassType(), ClassOf<TTestView>());
    EXPECT_EQ(clone->GetOwner(), Grid);
    EXPECT_TRUE(pattern->IsClone(clone));
    EXPECT_EQ(clone->GetPatternGridView(), pattern);
    EXPECT_EQ(clone->Assignments, 1);
    EXPECT_EQ(clone->GetLevel(), detail);
    EXPECT_EQ(clone->GetDataController()->GetMasterRecordIndex(), 2);
    EXPECT_EQ(clone->GetMasterGridView(), master);
    EXPECT_FALSE(clone->IsPattern());
    // The clone is itself a master of the level below, as its pattern is.
    TcxCustomDataRelationList* relations = clone->GetDataController()->GetRelations();
    ASSERT_EQ(relations->GetCount(), 1);
    EXPECT_EQ(relations->Relations(0)->GetDetailItem(), below);
    // The clone's own changes were dropped: it is laid out when it is shown.
    EXPECT_EQ(Grid->GetChangeQueueCount(), 0);
    // The grid owns the clone, yet it may be deleted early: it then drops out of its pattern's
    // list of clones.
    delete clone;
    EXPECT_EQ(pattern->GetCloneCount(), 0);
}

}  // namespace

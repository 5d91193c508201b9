/*
 * Checks how a grid view works within its grid: stored properties, settings shared between a
 * pattern and its clones, changes held back and then run together, events, listener links and
 * focus. The fixture gives each test a new grid with one level, whose view is Pattern; clones are
 * added where needed. Results are read from counters and logs: Assignments tells how often a view
 * took over another's settings, and OnLayoutChanged tells which view was laid out. Tests that
 * expect clones to follow at once turn postponed synchronization off first, because a clone that
 * is not shown otherwise waits.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Messages.h"
#include "tests/ui/grid/GridTestSupport.h"

using gridtest::TTestDBView;
using gridtest::TTestView;

namespace {

class GridViewTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid();
        // The helper hands the new view back through the pointer's address, so Pattern is set from
        // here on.
        AddLevelWithView(Grid, &Pattern);
    }
    // A clone of the pattern, as a level makes one for a master row.
    TTestView* AddClone()
    {
        // The tests hold a clone by a plain pointer and do not delete it themselves.
        TTestView* clone = MakeView(Grid);
        Pattern->AddClone(clone);
        return clone;
    }

    TcxGrid* Grid = nullptr;
    TTestView* Pattern = nullptr;
};

TEST_F(GridViewTest, APlainViewStoresItsVersionBesideWhatItsHandlersAdd)
{
    TStringList names;
    Pattern->GetProperties(&names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names.Get(0), "Version");

    std::vector<String> asked, restored;
    // The view lists its own names before it asks the handler, which is why "Extra" comes at index
    // 1.
    Pattern->SetOnGetStoredProperties([](TcxCustomGridView*, TStrings* AProperties) { AProperties->Add("Extra"); });
    Pattern->SetOnGetStoredPropertyValue([&](TcxCustomGridView*, const String& AName, Variant&) { asked.push_back(AName); });
    Pattern->SetOnSetStoredPropertyValue(
        [&](TcxCustomGridView*, const String& AName, const Variant&) { restored.push_back(AName); });
    TStringList more;
    Pattern->GetProperties(&more);
    ASSERT_EQ(more.GetCount(), 2);
    EXPECT_EQ(more.Get(1), "Extra");

    Variant value;
    // The handler is asked even for a name the view answers itself. It leaves the value alone
    // here, so the view's own 1 stands.
    Pattern->GetPropertyValue("Version", value);
    EXPECT_EQ(value.AsInteger(), 1);
    Pattern->GetPropertyValue("version", value);   // the name is compared exactly
    // The version arrives as text and is converted, so "3" is stored as the number 3, and the
    // handler hears of it as well.
    Pattern->SetPropertyValue("Version", Variant(String("3")));
    EXPECT_EQ(Pattern->GetStoredVersion(), 3);
    EXPECT_EQ(asked, (std::vector<String>{"Version", "version"}));
    EXPECT_EQ(restored, std::vector<String>{"Version"});
    // Text that is no number throws before the field is changed, so the version is still 3
    // afterwards.
    EXPECT_THROW(Pattern->SetPropertyValue("Version", Variant(String("three"))), EVariantError);
    EXPECT_EQ(Pattern->GetStoredVersion(), 3);
}

TEST_F(GridViewTest, TheRegistryOffersPlainViewsBeforeDatasetViews)
{
    // A list of its own: the grid's holds the views the grid starts with.
    TcxGridRegisteredViews list;
    list.SetSorted(true);
    TcxGridRegisteredViews* views = &list;
    // The dataset view is registered first and its description comes first in the alphabet, so
    // neither the order of registration nor sorting by description would put "Table" at index 0.
    views->Register(ClassOf<TTestDBView>(), "DB Table");
    views->Register(ClassOf<TTestView>(), "Table");
    ASSERT_EQ(views->GetCount(), 2);
    EXPECT_EQ(views->GetDescription(0), "Table");
    EXPECT_EQ(views->GetDescription(1), "DB Table");
    EXPECT_EQ(FindClass("TTestDBView"), ClassOf<TTestDBView>());
    views->Unregister(ClassOf<TTestDBView>());
    views->Unregister(ClassOf<TTestView>());
}

TEST_F(GridViewTest, ASettingChangedInsideABracketReachesEachCloneOnceWhenTheLockDrops)
{
    // Without this the clones, which no master row shows, would only be marked as out of date and
    // the counts would stay at 0.
    Pattern->GetOptionsBehavior()->SetPostponedSynchronization(false);
    TTestView* first = AddClone();
    TTestView* second = AddClone();
    Pattern->BeginUpdate();
    Pattern->Changed(vcProperty);
    Pattern->Changed(vcLayout);
    // The lock holds both changes back; EndUpdate then makes one copy per clone, not two.
    EXPECT_EQ(first->Assignments, 0);
    Pattern->EndUpdate();
    EXPECT_EQ(first->Assignments, 1);
    EXPECT_EQ(second->Assignments, 1);
}

TEST_F(GridViewTest, AChangeOfACloneReachesThePatternAndTheOtherClonesButNotItself)
{
    Pattern->GetOptionsBehavior()->SetPostponedSynchronization(false);
    TTestView* first = AddClone();
    TTestView* second = AddClone();
    // The change starts at a clone and travels by way of the pattern. The count of 0 for the first
    // clone shows that the copying does not come back to where it began.
    first->Changed(vcProperty);
    EXPECT_EQ(Pattern->Assignments, 1);
    EXPECT_EQ(second->Assignments, 1);
    EXPECT_EQ(first->Assignments, 0);
}

TEST_F(GridViewTest, AHiddenCloneCatchesUpWhenItsRowShowsIt)
{
    TTestView* clone = AddClone();
    // The rest of the test rests on postponing being the default, so it stops here if that is not
    // so.
    ASSERT_TRUE(Pattern->GetOptionsBehavior()->GetPostponedSynchronization());
    Pattern->Changed(vcProperty);
    EXPECT_EQ(clone->Assignments, 0);
    EXPECT_TRUE(clone->IsSynchronizationPostponed());
    // Further changes do not pile up: the clone copies the pattern once.
    Pattern->Changed(vcProperty);
    EXPECT_EQ(clone->Assignments, 0);
    // The flag has to be set before the call, as a clone catches up only once its row shows it.
    // Two changes were made by then, yet one copy is enough.
    clone->ShownByMasterRow = true;
    clone->SynchronizeIfPostponed();
    EXPECT_EQ(clone->Assignments, 1);
    EXPECT_FALSE(clone->IsSynchronizationPostponed());
}

TEST_F(GridViewTest, SynchronizationIsThePatternsToDecide)
{
    TTestView* clone = AddClone();
    // Setting this on a clone has no effect: the getter answers with the pattern's value, which is
    // still true.
    clone->SetSynchronization(false);
    EXPECT_TRUE(clone->GetSynchronization());
    clone->GetOptionsBehavior()->SetPostponedSynchronization(false);
    EXPECT_TRUE(clone->GetOptionsBehavior()->GetPostponedSynchronization());
    Pattern->GetOptionsBehavior()->SetPostponedSynchronization(false);
    EXPECT_FALSE(clone->GetOptionsBehavior()->GetPostponedSynchronization());

    Pattern->SetSynchronization(false);
    EXPECT_FALSE(clone->GetSynchronization());
    // Postponing was turned off above, so the count of 0 comes from synchronization being off and
    // not from a copy that is still waiting.
    Pattern->Changed(vcProperty);
    EXPECT_EQ(clone->Assignments, 0);
}

TEST_F(GridViewTest, AChangeAskedWhileTheDataLoadsRunsOnceWithTheStrongestKindAfterwards)
{
    struct Case {
        std::vector<TcxGridViewChangeKind> Asked;
        std::vector<TcxCustomGridView*> LaidOut;   // nullptr: the whole grid
    };
    // A property change lays nothing out, a layout change lays out the view, and a size change
    // lays out the whole grid. The last row asks for the strongest kind first: the weaker ones
    // after it must neither weaken it nor add entries of their own.
    const std::vector<Case> cases = {
        {{vcProperty}, {}},
        {{vcLayout}, {Pattern}},
        {{vcLayout, vcSize}, {nullptr}},
        {{vcSize, vcLayout, vcProperty}, {nullptr}},
    };
    for (const Case& c : cases) {
        std::vector<TcxCustomGridView*> laidOut;
        Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { laidOut.push_back(AView); };
        TcxCustomDataProvider* provider = Pattern->GetDataController()->GetProvider();
        // Locks are counted: with two taken, the first unlock leaves one and nothing may run, and
        // the second releases the waiting change.
        provider->LockNotifications();
        provider->LockNotifications();
        for (TcxGridViewChangeKind kind : c.Asked) Pattern->Changed(kind);
        provider->UnlockNotifications();
        EXPECT_TRUE(laidOut.empty());
        provider->UnlockNotifications();
        EXPECT_EQ(laidOut, c.LaidOut);
        // The handler refers to laidOut, which ends with this pass of the loop, so it must not
        // stay on the grid.
        Grid->OnLayoutChanged = nullptr;
    }
}

// Properties set between Updating and Updated, as a form stream sets them,
// lay the view out once, when Updated closes the bracket.
TEST_F(GridViewTest, ChangesBetweenUpdatingAndUpdatedLayTheViewOutOnce)
{
    std::vector<TcxCustomGridView*> laidOut;
    Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { laidOut.push_back(AView); };
    Pattern->Updating();
    EXPECT_TRUE(Pattern->GetComponentState().Contains(csUpdating));
    Pattern->Changed(vcLayout);
    Pattern->Changed(vcLayout);
    EXPECT_TRUE(laidOut.empty());
    Pattern->Updated();
    EXPECT_FALSE(Pattern->GetComponentState().Contains(csUpdating));
    EXPECT_EQ(laidOut, std::vector<TcxCustomGridView*>{Pattern});
    // The bracket must give back the update lock it takes, or later layouts would stay held back.
    EXPECT_EQ(Grid->GetUpdateLockCount(), 0);
    Grid->OnLayoutChanged = nullptr;
}

// The mouse, key and drag events of a view are its site's: the site fires
// them, and one set on the pattern reaches its clones.
TEST_F(GridViewTest, TheSiteFiresTheViewsEventsAndClonesTakeThemOver)
{
    // With postponing off, each handler set on the pattern below is copied to the clone at once.
    Pattern->GetOptionsBehavior()->SetPostponedSynchronization(false);
    TTestView* clone = AddClone();
    std::vector<std::string> heard;
    // Makes a handler that notes its name. The inner lambda takes arguments of whatever number and
    // type, so one helper serves events of different signatures.
    auto note = [&heard](const char* AName) { return [&heard, AName](auto&&...) { heard.push_back(AName); }; };
    Pattern->SetOnDblClick(note("DblClick"));
    Pattern->SetOnDragDrop(note("DragDrop"));
    Pattern->SetOnDragOver(note("DragOver"));
    Pattern->SetOnEndDrag(note("EndDrag"));
    Pattern->SetOnKeyDown(note("KeyDown"));
    Pattern->SetOnKeyPress(note("KeyPress"));
    Pattern->SetOnKeyUp(note("KeyUp"));
    Pattern->SetOnMouseDown(note("MouseDown"));
    Pattern->SetOnMouseEnter(note("MouseEnter"));
    Pattern->SetOnMouseLeave(note("MouseLeave"));
    Pattern->SetOnMouseMove(note("MouseMove"));
    Pattern->SetOnMouseUp(note("MouseUp"));
    Pattern->SetOnMouseWheel(note("MouseWheel"));
    Pattern->SetOnMouseWheelDown(note("MouseWheelDown"));
    Pattern->SetOnMouseWheelUp(note("MouseWheelUp"));
    Pattern->SetOnStartDrag(note("StartDrag"));
    // Handlers cannot be compared with one another, so the check is only that the clone has one
    // for each event. The index in a failure message counts along these rows.
    const bool copied[] = {
        bool(clone->GetOnDblClick()),    bool(clone->GetOnDragDrop()),   bool(clone->GetOnDragOver()),
        bool(clone->GetOnEndDrag()),     bool(clone->GetOnKeyDown()),    bool(clone->GetOnKeyPress()),
        bool(clone->GetOnKeyUp()),       bool(clone->GetOnMouseDown()),  bool(clone->GetOnMouseEnter()),
        bool(clone->GetOnMouseLeave()),  bool(clone->GetOnMouseMove()),  bool(clone->GetOnMouseUp()),
        bool(clone->GetOnMouseWheel()),  bool(clone->GetOnMouseWheelDown()), bool(clone->GetOnMouseWheelUp()),
        bool(clone->GetOnStartDrag()),
    };
    for (size_t i = 0; i < std::size(copied); ++i) EXPECT_TRUE(copied[i]) << "event " << i;

    TcxGridSite* site = Pattern->GetSite();
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> heard;
    };
    // The wheel's turn is in the high word of wParam: -120 as unsigned is 0xFFFFFF88, and shifted
    // by 16 it gives 0xFF880000, whose high word reads as -120 again. One notch fires the general
    // event first and then the one for its direction.
    const Case cases[] = {
        {WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), {"MouseMove"}},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), {"MouseDown"}},
        {WM_LBUTTONUP, 0, MAKELPARAM(5, 5), {"MouseUp"}},
        {WM_KEYDOWN, VK_F5, 0, {"KeyDown"}},
        {WM_CHAR, 'x', 0, {"KeyPress"}},
        {WM_KEYUP, VK_F5, 0, {"KeyUp"}},
        {WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), MAKELPARAM(5, 5), {"MouseWheel", "MouseWheelDown"}},
        {WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), MAKELPARAM(5, 5), {"MouseWheel", "MouseWheelUp"}},
        {CM_MOUSEENTER, 0, 0, {"MouseEnter"}},
        {CM_MOUSELEAVE, 0, 0, {"MouseLeave"}},
    };
    for (const Case& c : cases) {
        // Cleared before each message, so a row also proves that none of the other noted handlers
        // fired.
        heard.clear();
        site->Perform(c.msg, c.wParam, c.lParam);
        EXPECT_EQ(heard, c.heard) << std::hex << c.msg;
    }
}

TEST_F(GridViewTest, AListenerLinkLearnsThatItsViewWasFreed)
{
    TTestView* view = MakeView(Grid);
    TcxGridListenerLink* link = view->AddListenerLink();
    TcxGridListenerLink* other = Pattern->AddListenerLink();
    // The link outlives its view: the view only clears the pointer in it, and the holder still has
    // to delete the link.
    delete view;
    EXPECT_EQ(link->GridView, nullptr);
    EXPECT_EQ(other->GridView, Pattern);
    delete link;
    // A link to a living view is given back through that view; the orphaned one above has no view
    // left to ask.
    Pattern->RemoveListenerLink(other);
}

TEST_F(GridViewTest, RequestsAreDroppedWhileTheViewIsLaidOut)
{
    // Earlier layouts may have been counted already, so the count starts anew here.
    Pattern->TestViewInfo()->Calculations = 0;
    std::vector<TcxCustomGridView*> laidOut;
    Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { laidOut.push_back(AView); };
    // Asks for a layout from inside the calculation. If the request were carried out, the
    // calculation would start itself again; the count of 1 shows that it was dropped.
    Pattern->TestViewInfo()->OnCalculate = [this] {
        Pattern->RequestLayoutChange();
        Pattern->RequestRepaint();
    };
    Pattern->RequestLayoutChange();
    EXPECT_EQ(Pattern->TestViewInfo()->Calculations, 1);
    EXPECT_EQ(laidOut, std::vector<TcxCustomGridView*>{Pattern});
    Pattern->TestViewInfo()->OnCalculate = nullptr;
}

TEST_F(GridViewTest, ViewsFollowTheFocusOfTheirLevels)
{
    TTestView* second = nullptr;
    TcxGridLevel* secondLevel = AddLevelWithView(Grid, &second);
    EXPECT_EQ(Grid->GetFocusedView(), Pattern);
    // A view whose level is hidden cannot take the focus.
    secondLevel->SetVisible(false);
    // The refusal is silent: nothing is thrown and the focus stays where it was.
    second->SetFocused(true);
    EXPECT_EQ(Grid->GetFocusedView(), Pattern);
    secondLevel->SetVisible(true);
    second->SetFocused(true);
    EXPECT_EQ(Grid->GetFocusedView(), second);
    // Focusing a view also makes its level the active one.
    EXPECT_EQ(Grid->GetActiveLevel(), secondLevel);
    // Hiding the focused view's level gives the focus to the active view.
    secondLevel->SetVisible(false);
    EXPECT_EQ(Grid->GetActiveView(), Pattern);
    EXPECT_EQ(Grid->GetFocusedView(), Pattern);
    // This was the last visible level, so there is no active level and no view to take the focus.
    Pattern->GetLevel()->SetVisible(false);
    EXPECT_EQ(Grid->GetActiveLevel(), nullptr);
    EXPECT_EQ(Grid->GetFocusedView(), nullptr);
}

TEST_F(GridViewTest, TheFocusedViewChangeIsReportedWithBothViews)
{
    TTestView* second = nullptr;
    AddLevelWithView(Grid, &second);
    std::vector<std::pair<TcxCustomGridView*, TcxCustomGridView*>> changes;
    Grid->OnFocusedViewChanged = [&](TcxCustomGrid*, TcxCustomGridView* APrev, TcxCustomGridView* ANew) {
        changes.emplace_back(APrev, ANew);
    };
    second->SetFocused(true);
    // Focusing the view that already has the focus is no change and must not be reported a second
    // time.
    second->SetFocused(true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, Pattern);
    EXPECT_EQ(changes[0].second, second);
}

}  // namespace

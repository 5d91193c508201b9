/*
 * Reads a table view's layout out as named properties and child objects, writes it back, and
 * checks that what comes out equals what went in. The first fixture works through the view itself:
 * the filter, the recent filters, children made by name, and places that wait between
 * BeforeRestoring and AfterRestoring. For columns, StoreColumns and RestoreColumns stand in for a
 * text store, with the column names cut free of the view's prefix so that two views can be
 * compared. GridSortingStoredTest builds on these and also compares the rows shown. Tests of
 * refused values take a snapshot first and compare it after each attempt.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridTableOptions.h"

namespace tablestoredtest {

// Two named columns, a filter on the first and two recent filters; the
// layout is read through the stored-object interface as a store would.
class GridTableFilterStoredTest : public GridTableViewTest {
protected:
    // ZK2 goes into the recent filters first and ZK1 last, so ZK1 is both the filter in use and
    // the newest recent one.
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        MakeColumns(View, "tv1");
        Fill({{"ZK1", "1.5"}, {"ZK2", "2.0"}, {"ZK1", "3.5"}});
        View->StoreFilter = true;
        // The list has to be on before the filters are added, since a view does not record recent
        // filters while it is off.
        View->GetFiltering()->SetMRUItemsList(true);
        SetFilter(View, "ZK2");
        View->GetFiltering()->AddFilterToMRUItems();
        SetFilter(View, "ZK1");
        View->GetFiltering()->AddFilterToMRUItems();
        // The round trip expects this flag to arrive in the other view, and the damaged values
        // must leave it on.
        View->GetDataController()->GetFilter()->SetActive(true);
    }
    // The prefix keeps the columns of two views apart by name, as tv1Hole and tv2Hole. Hole is
    // made first and Depth second, and the tests rely on these places 0 and 1.
    void MakeColumns(TcxGridTableView* AView, const String& APrefix)
    {
        AddColumn("孔号", AView)->SetName(APrefix + "Hole");
        AddColumn("深度", AView)->SetName(APrefix + "Depth");
    }
    // Leaves exactly one condition, that the first column equals AHole. SetUp calls it twice;
    // without Clear the second filter would hold the conditions for ZK2 and ZK1 together.
    static void SetFilter(TcxGridTableView* AView, const String& AHole)
    {
        TcxDataFilterCriteria* filter = AView->GetDataController()->GetFilter();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), AView->GetItem(0), ckEqual, Variant(AHole), AHole);
    }
    // Keeps the names in the order the view lists them, which the tests compare as well.
    static std::vector<String> Names(TcxCustomGridView* AView)
    {
        TStringList list;
        AView->GetProperties(&list);
        std::vector<String> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i));
        return names;
    }
    // Turns the whole criteria into the same text a stored value holds. Two criteria can thus be
    // compared in one step, and the text can also be handed to SetPropertyValue as a value.
    static String Bytes(TcxFilterCriteria* ACriteria)
    {
        TMemoryStream stream;
        ACriteria->SaveToStream(&stream);
        return StreamToHexText(&stream);
    }
    static String FilterBytes(TcxGridTableView* AView) { return Bytes(AView->GetDataController()->GetFilter()); }
    // Follows the list's own order, so entry 0 matches the property FilterMRUItem0.
    static std::vector<String> RecentBytes(TcxGridTableView* AView)
    {
        std::vector<String> bytes;
        TcxGridFilterMRUItems* items = AView->GetFiltering()->GetMRUItems();
        for (int i = 0; i < items->GetCount(); ++i) bytes.push_back(Bytes(items->GetItem(i)->GetFilter()));
        return bytes;
    }
};

// The names come in a fixed order, and the recent filters are listed with the higher number first.
// The next test writes them back in just this order and expects the list to come out unchanged.
TEST_F(GridTableFilterStoredTest, TheFilterAndTheRecentFiltersAreListedAfterTheBaseNames)
{
    const std::vector<String> base = {"Footer", "GroupByBox", "GroupFooters", "NewItemRow", "Version"};
    std::vector<String> withFilter = base;
    for (const char* name : {"FilterActive", "Filter", "FilterMRUItem1", "FilterMRUItem0"}) withFilter.push_back(name);
    EXPECT_EQ(Names(View), withFilter);
    View->GetFiltering()->SetMRUItemsList(false);
    // The last two names are the recent filters; FilterActive and Filter stay, as they hang on
    // StoreFilter and not on the list.
    EXPECT_EQ(Names(View), (std::vector<String>(withFilter.begin(), withFilter.end() - 2))) << "no recent filters without the list";
    View->StoreFilter = false;
    EXPECT_EQ(Names(View), base);
}

// Carries every listed property from one view to another and compares the criteria byte for byte,
// the recent filters by position as well.
TEST_F(GridTableFilterStoredTest, AStoredLayoutBringsBackTheFilterAndTheRecentFiltersInTheirOrder)
{
    // A vector and not a map, because the values are written back in the order in which the view
    // listed them.
    std::vector<std::pair<String, Variant>> stored;
    for (const String& name : Names(View)) {
        Variant value;
        View->GetPropertyValue(name, value);
        stored.emplace_back(name, value);
    }
    Variant first;
    View->GetPropertyValue("FilterMRUItem0", first);
    // Item 0 is the filter added last, the one on ZK1, and its stored text is the saved criteria
    // with nothing added.
    EXPECT_EQ(first.AsString(), RecentBytes(View)[0]);
    EXPECT_EQ(first.AsString().substr(0, 4), "Hex:");

    // Another view with the same columns takes the layout back.
    TcxGridTableView* other = MakeTableView();
    MakeColumns(other, "tv2");
    // The switch for the list is not among the stored names, so the receiving view has to turn it
    // on itself.
    other->GetFiltering()->SetMRUItemsList(true);
    for (const auto& [name, value] : stored) other->SetPropertyValue(name, value);
    // The bytes can match across views because a condition is stored with its item's ID, and both
    // views made their columns in the same order.
    EXPECT_EQ(FilterBytes(other), FilterBytes(View));
    EXPECT_TRUE(other->GetDataController()->GetFilter()->GetActive());
    EXPECT_EQ(RecentBytes(other), RecentBytes(View));
    ASSERT_EQ(RecentBytes(other).size(), 2u);
    // The restored condition must be linked to the column of the view that took the layout, not to
    // the one it was read from.
    EXPECT_NE(other->GetDataController()->GetFilter()->FindItemByItemLink(other->GetItem(0)), nullptr) << "its own column";
    delete other;
}

// A value a store gives back damaged is refused naming the property; the
// filter, whether it is on and the recent filters stay as they were.
TEST_F(GridTableFilterStoredTest, ADamagedValueIsRefusedAndNothingChanges)
{
    // A condition on an item ID the view never handed out.
    TcxGridTableView* foreign = MakeTableView();
    MakeColumns(foreign, "tv3");
    // Two columns and five more give the items 0 to 6. The condition below names the last one,
    // while View has made only two items.
    for (int i = 0; i < 5; ++i) AddColumn("x", foreign);
    TcxDataFilterCriteria* foreignFilter = foreign->GetDataController()->GetFilter();
    foreignFilter->AddItem(foreignFilter->GetRoot(), foreign->GetItem(6), ckEqual, Variant("ZK1"), "ZK1");
    // Kept as text, so the condition outlives the view it was made in, which is deleted before the
    // cases run.
    const String unknownItem = Bytes(foreignFilter);
    delete foreign;

    struct Case {
        const char* name;
        Variant value;
        const char* mentions;   // in the message besides the property
    };
    // The values fail at different depths: a character that is no hex digit, good hex that holds
    // no filter, a filter on an unknown item, a word that is no Boolean. In the last case the
    // value is good and the name is at fault, as X stands where the number belongs.
    const std::vector<Case> cases = {
        {"Filter", Variant("Hex:0G"), "G"},
        {"Filter", Variant("Hex:FFFF"), ""},
        {"Filter", Variant(unknownItem), ""},
        {"Filter", Variant(""), ""},
        {"FilterActive", Variant("maybe"), "maybe"},
        {"FilterMRUItem0", Variant("Hex:zz"), "z"},
        {"FilterMRUItemX", Variant(RecentBytes(View)[0]), ""},
    };
    // Taken once, before the loop. Every case is compared with this same state, so a change left
    // behind by one refused value would show at once and in the cases after it.
    const String filter = FilterBytes(View);
    const std::vector<String> recent = RecentBytes(View);
    for (const Case& c : cases) {
        try {
            View->SetPropertyValue(c.name, c.value);
            // ADD_FAILURE does not leave the test, so one run reports all the values that were
            // wrongly taken.
            ADD_FAILURE() << c.name << " = " << c.value.AsString() << " was taken";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(String("“") + c.name + "”"), String::npos) << e.Message;
            // An empty text is found in any message, so the cases without a mention check only
            // that the property is named.
            EXPECT_NE(e.Message.find(c.mentions), String::npos) << e.Message;
        }
        EXPECT_EQ(FilterBytes(View), filter) << c.name;
        EXPECT_TRUE(View->GetDataController()->GetFilter()->GetActive()) << c.name;
        EXPECT_EQ(RecentBytes(View), recent) << c.name;
    }
    // The hex error keeps its class.
    EXPECT_THROW(View->SetPropertyValue("Filter", Variant("Hex:0G")), EcxHexStringConvertError);
    // The same property takes a good text after the refusals, so maybe was refused for what it
    // says and not for being text.
    View->SetPropertyValue("FilterActive", Variant("false"));
    EXPECT_FALSE(View->GetDataController()->GetFilter()->GetActive());
}

// Children are listed as pairs of a name and the object itself. Columns go by their own names,
// while summary objects get names built from their kind and number.
TEST_F(GridTableFilterStoredTest, ItemsAndSummariesAreTheChildren)
{
    TcxDataSummary* summary = View->GetDataController()->GetSummary();
    TcxDataSummaryItem* footer = summary->GetFooterSummaryItems()->Add();
    TcxDataSummaryGroup* group = summary->GetSummaryGroups()->Add();
    TcxDataSummaryItem* groupItem = group->GetSummaryItems()->Add();
    TcxDataSummaryGroupItemLink* link = group->GetLinks()->Add();
    // Asks the view afresh on each call, so the same lambda serves before and after StoreSummaries
    // is switched.
    auto children = [this] {
        TStringList list;
        View->GetChildren(&list);
        std::vector<std::pair<String, TObject*>> result;
        for (int i = 0; i < list.GetCount(); ++i) result.emplace_back(list.Get(i), list.GetObject(i));
        return result;
    };
    using Children = std::vector<std::pair<String, TObject*>>;
    // The summary objects exist already but stay out of the list until StoreSummaries is on.
    EXPECT_EQ(children(), (Children{{"tv1Hole", View->GetItem(0)}, {"tv1Depth", View->GetItem(1)}}));
    View->StoreSummaries = true;
    // A group comes before its own item and link, and their names repeat its number. A restore
    // that follows this order has the group ready when CreateChild is asked for
    // SummaryGroup0_Item0.
    EXPECT_EQ(children(), (Children{{"tv1Hole", View->GetItem(0)},
                                    {"tv1Depth", View->GetItem(1)},
                                    {"FooterSummaryItem0", footer},
                                    {"SummaryGroup0", group},
                                    {"SummaryGroup0_Item0", groupItem},
                                    {"SummaryGroup0_Link0", link}}));
}

// CreateChild is what a store calls for a child it finds in the layout but not in the view. The
// column is asked for with its class, whereas the summary names are passed with TObject and still
// give their objects, so for them the name decides.
TEST_F(GridTableFilterStoredTest, ChildrenMissingNowAreMadeByTheirStoredNames)
{
    std::vector<TObject*> initialised;
    // Collects the objects the view announces while it makes children; the end of the test checks
    // their number and which came first.
    View->OnInitStoredObject = [&](TcxCustomGridTableView*, TObject* AObject) { initialised.push_back(AObject); };
    TcxDataSummary* summary = View->GetDataController()->GetSummary();

    TObject* column = View->CreateChild("tv1Remark", "TcxGridColumn");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(View->GetItemCount(), 3);
    EXPECT_EQ(View->FindItemByName("tv1Remark"), column);
    // With StoreSummaries off even a well-formed summary name gives null and no exception.
    EXPECT_EQ(View->CreateChild("FooterSummaryItem0", "TcxGridTableSummaryItem"), nullptr) << "summaries are not stored";

    View->StoreSummaries = true;
    struct Case {
        const char* name;
        bool made;
    };
    // Made in this order: a footer and a default group summary, a group
    // with an item and a link; then names of no group or no number.
    const std::vector<Case> cases = {
        {"FooterSummaryItem0", true},    {"DefaultGroupSummaryItem0", true}, {"SummaryGroup0", true},
        {"SummaryGroup0_Item0", true},   {"SummaryGroup0_Link0", true},      {"SummaryGroup5_Item0", false},
        {"SummaryGroup5_Link0", false},  {"SummaryGroupX", false},           {"Unknown0", false},
    };
    // The order of the cases matters: SummaryGroup0 must exist before its item and its link can be
    // made in it.
    for (const Case& c : cases) EXPECT_EQ(View->CreateChild(c.name, "TObject") != nullptr, c.made) << c.name;
    EXPECT_EQ(summary->GetFooterSummaryItems()->Count(), 1);
    EXPECT_EQ(summary->GetDefaultGroupSummaryItems()->Count(), 1);
    // Still one group, so the two names in SummaryGroup5 did not create the group they were
    // missing. It is an ASSERT because Items(0) is read next.
    ASSERT_EQ(summary->GetSummaryGroups()->Count(), 1);
    EXPECT_EQ(summary->GetSummaryGroups()->Items(0)->GetSummaryItems()->Count(), 1);
    EXPECT_EQ(summary->GetSummaryGroups()->Items(0)->GetLinks()->Count(), 1);
    // Footer, default group summary, group, group item and link make five, and the column makes
    // six. The name refused while summaries were off and the four refused in the loop announced
    // nothing.
    EXPECT_EQ(initialised.size(), 6u) << "the column and five summary objects";
    EXPECT_EQ(initialised.front(), column);
}

// A store gives the items their places one by one, some before the items
// after them exist: the places are taken when the restore ends, in place
// order, and group positions come out dense in the order read.
TEST_F(GridTableFilterStoredTest, StoredPlacesAreTakenWhenTheRestoreEnds)
{
    TcxCustomGridTableItem* hole = View->GetItem(0);
    TcxCustomGridTableItem* depth = View->GetItem(1);
    View->BeforeRestoring();
    // With two columns there is no place 2 yet. It can be taken only after tv1Remark has been
    // made.
    hole->SetPropertyValue("Index", Variant(2));
    depth->SetPropertyValue("Index", Variant(1));
    hole->SetPropertyValue("GroupIndex", Variant(5));
    depth->SetPropertyValue("GroupIndex", Variant(2));
    EXPECT_EQ(View->GetItem(0), hole) << "nothing moves yet";
    EXPECT_EQ(View->GetDataController()->GetGroups()->GetLevelCount(), 0) << "nothing is grouped yet";
    auto* remark = dynamic_cast<TcxCustomGridTableItem*>(View->CreateChild("tv1Remark", "TcxGridColumn"));
    ASSERT_NE(remark, nullptr);
    // This column is made and placed after the others were given theirs, and must still come first
    // when the restore ends.
    remark->SetPropertyValue("Index", Variant(0));
    View->AfterRestoring();
    EXPECT_EQ(View->GetItem(0), remark);
    EXPECT_EQ(View->GetItem(1), depth);
    EXPECT_EQ(View->GetItem(2), hole);
    // The stored positions 2 and 5 become the levels 0 and 1: the gaps close, and depth stays
    // ahead of hole although hole was written first.
    EXPECT_EQ(static_cast<TcxGridColumn*>(depth)->GetGroupIndex(), 0);
    EXPECT_EQ(static_cast<TcxGridColumn*>(hole)->GetGroupIndex(), 1);

    // Outside a restore a place is taken at once.
    hole->SetPropertyValue("Index", Variant(0));
    EXPECT_EQ(View->GetItem(0), hole);
}

// An item freed while its place waits leaves an empty place, not a dangling one.
TEST_F(GridTableFilterStoredTest, AnItemFreedDuringARestoreLeavesItsPlaceEmpty)
{
    TcxCustomGridTableItem* hole = View->GetItem(0);
    TcxCustomGridTableItem* depth = View->GetItem(1);
    View->BeforeRestoring();
    // Swaps the two columns, so both have a place waiting when one of them goes.
    depth->SetPropertyValue("Index", Variant(0));
    hole->SetPropertyValue("Index", Variant(1));
    // From here on hole points to a freed object and must not be used, neither by the test nor
    // through the place the view noted for it.
    View->DeleteChild("tv1Hole", hole);
    View->AfterRestoring();
    ASSERT_EQ(View->GetItemCount(), 1);
    EXPECT_EQ(View->GetItem(0), depth);
}

}  // namespace tablestoredtest

namespace tablestoredtest {

// The stored layout of a view's columns, as a text store keeps it: per
// column (by its name without the view's prefix) each stored property with
// its value as text, Booleans as TRUE or FALSE.
using TStoredColumns = std::vector<std::pair<String, std::vector<std::pair<String, String>>>>;

// Lists the columns in their current order, so the result records the order as well as the values.
// Names lose the prefix, tv1Hole becoming Hole, which makes the layouts of two views comparable
// with a plain ==. Each column's name has to start with APrefix, since its length is cut off
// without a look at the text.
TStoredColumns StoreColumns(TcxGridTableView* AView, const String& APrefix)
{
    TStoredColumns stored;
    for (int i = 0; i < AView->GetItemCount(); ++i) {
        TcxCustomGridTableItem* item = AView->GetItem(i);
        TStringList names;
        EXPECT_TRUE(item->GetProperties(&names));
        std::vector<std::pair<String, String>> values;
        for (int j = 0; j < names.GetCount(); ++j) {
            Variant value;
            item->GetPropertyValue(names.Get(j), value);
            // Booleans are spelled out here, so the stored text does not depend on how a Variant
            // writes them.
            const String text = VarType(value) == varBoolean ? String(value.AsBoolean() ? "TRUE" : "FALSE") : value.AsString();
            values.emplace_back(names.Get(j), text);
        }
        stored.emplace_back(item->GetObjectName().substr(APrefix.size()), values);
    }
    return stored;
}

// Writes every value as text, whatever type it was read as, so the column has to convert it back.
// The columns must exist already under APrefix and the stored name; none is made here. An empty
// AStored writes nothing and leaves the columns as they are. It returns nothing because ASSERT_NE
// can only be used in a void function.
void RestoreColumns(TcxGridTableView* AView, const String& APrefix, const TStoredColumns& AStored)
{
    // Outside a restore an Index is taken at once, and moving one column would shift others that
    // already had their place. Between these two calls the places wait until all are known.
    AView->BeforeRestoring();
    for (const auto& [name, values] : AStored) {
        TcxCustomGridTableItem* item = nullptr;
        // Looked up by name, because the stored order need not be the order in which the columns
        // were made. In the layout test Remark is stored first but made last.
        for (int i = 0; i < AView->GetItemCount(); ++i)
            if (AView->GetItem(i)->GetObjectName() == APrefix + name) item = AView->GetItem(i);
        ASSERT_NE(item, nullptr) << name;
        for (const auto& [property, text] : values) item->SetPropertyValue(property, Variant(text));
    }
    AView->AfterRestoring();
}

// Adds a third column, so that a column can be moved past two others and two can be grouped while
// one is left. GridSortingStoredTest inherits the columns and puts in rows of its own.
class GridColumnStoredTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        MakeColumns(View, "tv1");
        Fill({{"ZK1", "1.5", "a"}, {"ZK2", "2.0", "b"}, {"ZK1", "3.5", "c"}});
    }
    void MakeColumns(TcxGridTableView* AView, const String& APrefix)
    {
        AddColumn("孔号", AView)->SetName(APrefix + "Hole");
        AddColumn("深度", AView)->SetName(APrefix + "Depth");
        AddColumn("备注", AView)->SetName(APrefix + "Remark");
    }
    // The index is the current place in the view, not the order of making, so the same index can
    // give another column after a move or a restore.
    TcxGridColumn* Column(TcxGridTableView* AView, int AIndex) { return static_cast<TcxGridColumn*>(AView->GetItem(AIndex)); }
};

// A layout read from one view and written as text into another, as a store
// would, gives the second view the first one's order, sorting, widths,
// alignment and visibility, and its grouping.
TEST_F(GridColumnStoredTest, AColumnLayoutComesBackThroughItsTextForm)
{
    // Fetched before anything moves; the pointers stay with their columns when the indexes change.
    TcxGridColumn* hole = Column(View, 0);
    TcxGridColumn* depth = Column(View, 1);
    TcxGridColumn* remark = Column(View, 2);
    int copies = 0;
    // Reads View at the moment of the call, so a second call after more changes stores the new
    // layout into another new view. The counter gives each copy its own prefix, copy1 and then
    // copy2.
    auto restored = [&] {
        TcxGridLevel* other = Grid->GetRootLevel()->Add(Grid->GetOwner());
        TcxGridTableView* copy = MakeTableView();
        other->SetGridView(copy);
        const String prefix = "copy" + IntToStr(++copies);
        MakeColumns(copy, prefix);
        RestoreColumns(copy, prefix, StoreColumns(View, "tv1"));
        return std::make_pair(copy, prefix);
    };

    remark->SetIndex(0);
    remark->SetWidth(120);
    remark->SetPropertyValue("AlignmentHorz", Variant(static_cast<int>(taRightJustify)));
    // Sorting depth before hole gives depth sort index 0 and hole 1, the reverse of their order in
    // the view. A restore that sorted the columns by place would get this wrong.
    depth->SetSortOrder(soDescending);
    hole->SetSortOrder(soAscending);
    hole->SetVisible(false);
    auto [copy, prefix] = restored();
    EXPECT_EQ(StoreColumns(copy, prefix), StoreColumns(View, "tv1"));
    // The columns are also checked directly, since a property the view failed to list would be
    // absent from both sides of the comparison above.
    EXPECT_EQ(Column(copy, 0)->GetName(), prefix + "Remark");
    EXPECT_EQ(Column(copy, 0)->GetWidth(), 120);
    EXPECT_EQ(Column(copy, 0)->GetPropertiesValue()->GetAlignment()->GetHorz(), taRightJustify);
    EXPECT_EQ(Column(copy, 1)->GetName(), prefix + "Hole");
    EXPECT_FALSE(Column(copy, 1)->GetVisible());
    EXPECT_EQ(Column(copy, 1)->GetSortIndex(), 1);
    EXPECT_EQ(Column(copy, 2)->GetSortOrder(), soDescending);
    EXPECT_EQ(Column(copy, 2)->GetSortIndex(), 0);

    // Grouping: the grouped column keeps whether it was visible before.
    depth->SetSortOrder(soNone);
    hole->SetSortOrder(soNone);
    // Visible while it is grouped and hidden afterwards: the column then is not visible, yet its
    // flag for the time before grouping is true. The restore cannot derive one from the other and
    // must bring back both.
    hole->SetVisible(true);
    hole->SetGroupIndex(0);
    hole->SetVisible(false);
    TcxGridTableView* grouped = restored().first;
    // Remark still stands at place 0, so place 1 is Hole.
    EXPECT_EQ(Column(grouped, 1)->GetGroupIndex(), 0);
    EXPECT_FALSE(Column(grouped, 1)->GetVisible());
    EXPECT_TRUE(Column(grouped, 1)->GetWasVisibleBeforeGrouping());
}

// A stored value the column cannot take is refused with a message naming the
// property and the value, and the column's whole layout stays as it was.
TEST_F(GridColumnStoredTest, ADamagedStoredValueIsRefusedNamingItsProperty)
{
    TcxGridColumn* depth = Column(View, 1);
    // Gives the column a width and a sort order that a half-done refusal could disturb.
    depth->SetWidth(90);
    depth->SetSortOrder(soAscending);
    // Covers all the columns and not just depth, since a place or group position wrongly taken
    // could move the others too.
    const TStoredColumns before = StoreColumns(View, "tv1");
    struct Case {
        const char* property;
        Variant value;
        // The value as the message has to show it between quotation marks.
        const char* shown;
    };
    // Numbers just outside a range stand beside far too large ones and texts that are no whole
    // number. Alignment and sort order have three values each, 0 to 2, so 3 is the first too many.
    // For SortIndex and GroupIndex -1 means not sorted or not grouped, so -2 is the first too low.
    // 1e9 is a number, but not written as a whole one.
    const Case cases[] = {
        {"AlignmentHorz", Variant(3), "3"},
        {"AlignmentHorz", Variant(String("right")), "right"},
        {"Index", Variant(-1), "-1"},
        {"Index", Variant(2000000000), "2000000000"},
        {"Index", Variant(String("二")), "二"},
        {"Visible", Variant(String("maybe")), "maybe"},
        {"SortOrder", Variant(3), "3"},
        {"SortOrder", Variant(-1), "-1"},
        {"SortIndex", Variant(-2), "-2"},
        {"SortIndex", Variant(String("1e9")), "1e9"},
        {"WasVisibleBeforeGrouping", Variant(String("yes")), "yes"},
        {"GroupIndex", Variant(-2), "-2"},
        {"GroupIndex", Variant(70000), "70000"},
        {"Width", Variant(-5), "-5"},
        {"Width", Variant(1000000), "1000000"},
        {"Width", Variant(String("")), ""},
    };
    for (const Case& c : cases) {
        try {
            // An exception of another class is not caught here and fails the test, so the class is
            // checked along with the message.
            depth->SetPropertyValue(c.property, c.value);
            ADD_FAILURE() << c.property << " took " << c.shown;
        } catch (const EPropertyConvertError& e) {
            EXPECT_NE(e.Message.find(c.property), String::npos) << e.Message;
            EXPECT_NE(e.Message.find(String("“") + c.shown + "”"), String::npos) << e.Message;
        }
        EXPECT_EQ(StoreColumns(View, "tv1"), before) << c.property << " " << c.shown;
    }
    EXPECT_EQ(depth->GetOwnProperties(), nullptr) << "a refused alignment makes no editor of its own";
}

}  // namespace tablestoredtest

namespace tablestoredtest {

// What a restore must give back of grouping and sorting: per column its
// group index, sort index and sort order, and the rows the view shows, a
// group row as "+" per level and the grouped value, a data row as its depth,
// in the order the view's rows show them.
struct TSortState {
    // These three lists have one entry per column in view order, with -1 for a column that is not
    // grouped or not sorted.
    std::vector<int> GroupIndexes;
    std::vector<int> SortIndexes;
    std::vector<TcxDataSortOrder> SortOrders;
    std::vector<String> Rows;
    // Compares all four lists, so a view with the right indexes but rows in the wrong order is not
    // equal.
    bool operator==(const TSortState&) const = default;
};

// GoogleTest prints a state through this operator when a comparison fails. It finds the operator
// by its argument's type, so it has to stay in the namespace of TSortState.
std::ostream& operator<<(std::ostream& AStream, const TSortState& AState)
{
    // Takes any list type, as the state holds numbers, sort orders and texts.
    auto list = [&](const char* AName, const auto& AValues) {
        AStream << AName << " {";
        for (const auto& value : AValues) AStream << ' ' << value;
        AStream << " } ";
    };
    list("groups", AState.GroupIndexes);
    list("sorts", AState.SortIndexes);
    list("orders", AState.SortOrders);
    list("rows", AState.Rows);
    return AStream;
}

class GridSortingStoredTest : public GridColumnStoredTest {
protected:
    // The base makes the three columns and fills its own rows, which are then replaced. kRows is
    // set when the fixture is constructed, so it is ready here although it is declared last.
    void SetUp() override
    {
        GridColumnStoredTest::SetUp();
        // Depths as texts of one length compare as numbers do.
        Fill(kRows);
    }
    // Tells group rows from data rows by level. With Hole and Remark grouped there are two levels:
    // a row at level 0 gives +ZK1, one at level 1 gives ++c, and one at level 2 is data and gives
    // 3.5. Without grouping the level count is 0 and every row counts as data.
    static TSortState State(TcxGridTableView* AView)
    {
        TSortState state;
        for (int i = 0; i < AView->GetItemCount(); ++i) {
            auto* column = static_cast<TcxGridColumn*>(AView->GetItem(i));
            state.GroupIndexes.push_back(column->GetGroupIndex());
            state.SortIndexes.push_back(column->GetSortIndex());
            state.SortOrders.push_back(column->GetSortOrder());
        }
        TcxCustomDataController* data = AView->GetDataController();
        // Data rows under a collapsed group would be missing from the list. This changes the view
        // it is called on, not just the result.
        data->GetGroups()->FullExpand();
        TcxGridViewData* rows = AView->GetViewData();
        for (int row = 0; row < rows->RowRecordCount(); ++row) {
            const TcxRowInfo info = rows->GetRowRecord(row)->GetRowInfo();
            const int level = info.Level;
            if (level < data->GetGroups()->GetLevelCount()) {
                // Levels follow the grouping and not the column order, so the level has to be
                // turned into an item index before the value can be read.
                const int item = data->GetGroups()->GetGroupingItemIndex(level);
                state.Rows.push_back(String(static_cast<size_t>(level + 1), '+') +
                                     data->GetValue(info.RecordIndex, item).AsString());
            } else {
                // Item 1 is Depth. Its four values differ, so each text stands for exactly one
                // row.
                state.Rows.push_back(data->GetValue(info.RecordIndex, 1).AsString());
            }
        }
        return state;
    }
    // A new view with the same columns and rows takes the stored layout.
    std::pair<TcxGridTableView*, String> Restored(const TStoredColumns& AStored)
    {
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        TcxGridTableView* copy = MakeTableView();
        level->SetGridView(copy);
        const String prefix = "copy" + IntToStr(++FCopies);
        MakeColumns(copy, prefix);
        // The copy gets its rows unsorted and before the layout, so it has to group and sort them
        // itself.
        gridtest::FillTextRows(copy->GetDataController(), kRows);
        RestoreColumns(copy, prefix, AStored);
        return {copy, prefix};
    }
    // Counts over the whole test, so no two copies share a prefix: the reused view is copy1, and
    // each case takes two more numbers.
    int FCopies = 0;
    // In this order no column is sorted either way, so a layout that was not applied shows in the
    // rows. The remark a occurs under both holes, which tells grouping by Remark first from
    // grouping by Hole first.
    const std::vector<std::vector<String>> kRows = {
        {"ZK2", "2.0", "b"}, {"ZK1", "3.5", "c"}, {"ZK1", "1.5", "a"}, {"ZK2", "0.5", "a"}};
};

// Grouping and sorting come back as they were stored, a grouped column's
// place among the sorted columns included, and the view shows its rows in
// the same order.
TEST_F(GridSortingStoredTest, GroupingAndSortingComeBackAsStored)
{
    // The places in which MakeColumns put the columns; no case here moves them.
    enum { Hole, Depth, Remark };
    struct Case {
        const char* name;
        std::function<void(TcxGridColumn*, TcxGridColumn*, TcxGridColumn*)> arrange;
        TSortState expected;
    };
    const auto asc = soAscending, desc = soDescending, none = soNone;
    const std::vector<Case> cases = {
        {"one grouped column, sorted descending",
         [](TcxGridColumn* hole, TcxGridColumn*, TcxGridColumn*) {
             // Only the groups are ordered, ZK2 before ZK1. Inside a group the rows keep the order
             // of kRows, so ZK2 shows 2.0 before 0.5.
             hole->SetGroupIndex(0);
             hole->SetSortOrder(soDescending);
         },
         {{0, -1, -1}, {0, -1, -1}, {desc, none, none}, {"+ZK2", "2.0", "0.5", "+ZK1", "3.5", "1.5"}}},
        {"one grouped column, sorted ascending first",
         [](TcxGridColumn* hole, TcxGridColumn*, TcxGridColumn*) {
             hole->SetSortOrder(soAscending);
             hole->SetGroupIndex(0);
         },
         {{0, -1, -1}, {0, -1, -1}, {asc, none, none}, {"+ZK1", "3.5", "1.5", "+ZK2", "2.0", "0.5"}}},
        {"two grouped columns, both sorted",
         [](TcxGridColumn* hole, TcxGridColumn*, TcxGridColumn* remark) {
             // Sorting and grouping are numbered in opposite order: hole has group 0 and sort 1,
             // remark has group 1 and sort 0. The rows follow the group levels, so c and a stand
             // under ZK1.
             remark->SetSortOrder(soDescending);
             hole->SetSortOrder(soAscending);
             hole->SetGroupIndex(0);
             remark->SetGroupIndex(1);
         },
         {{0, -1, 1},
          {1, -1, 0},
          {asc, none, desc},
          {"+ZK1", "++c", "3.5", "++a", "1.5", "+ZK2", "++b", "2.0", "++a", "0.5"}}},
        {"grouped after a sorted column",
         [](TcxGridColumn* hole, TcxGridColumn* depth, TcxGridColumn*) {
             // depth keeps sort index 0 although hole groups the rows. It orders the rows inside
             // each group, so ZK2 shows 0.5 before 2.0.
             depth->SetSortOrder(soAscending);
             hole->SetSortOrder(soDescending);
             hole->SetGroupIndex(0);
         },
         {{0, -1, -1}, {1, 0, -1}, {desc, asc, none}, {"+ZK2", "0.5", "2.0", "+ZK1", "1.5", "3.5"}}},
        {"grouped before a sorted column",
         [](TcxGridColumn* hole, TcxGridColumn* depth, TcxGridColumn*) {
             hole->SetSortOrder(soAscending);
             depth->SetSortOrder(soDescending);
             hole->SetGroupIndex(0);
         },
         {{0, -1, -1}, {0, 1, -1}, {asc, desc, none}, {"+ZK1", "3.5", "1.5", "+ZK2", "2.0", "0.5"}}},
        {"grouped, stored unsorted, beside a sorted column",
         [](TcxGridColumn* hole, TcxGridColumn* depth, TcxGridColumn*) {
             // Grouping alone gives hole an ascending order but no place among the sorted columns,
             // so it reads asc with sort index -1. The restore has to keep that -1 and leave depth
             // at 0.
             depth->SetSortOrder(soDescending);
             hole->SetGroupIndex(0);
         },
         {{0, -1, -1}, {-1, 0, -1}, {asc, desc, none}, {"+ZK1", "3.5", "1.5", "+ZK2", "2.0", "0.5"}}},
        {"two grouped columns, stored unsorted",
         [](TcxGridColumn* hole, TcxGridColumn*, TcxGridColumn* remark) {
             // Neither column has a sort index, and the second column in the view's order is the
             // one left out. Remark is level 0, so a comes first, with ZK1 and ZK2 under it.
             remark->SetGroupIndex(0);
             hole->SetGroupIndex(1);
         },
         {{1, -1, 0},
          {-1, -1, -1},
          {asc, none, asc},
          {"+a", "++ZK1", "1.5", "++ZK2", "0.5", "+b", "++ZK2", "2.0", "+c", "++ZK1", "3.5"}}},
    };
    // Made once and kept through all the cases, so it meets each layout while still holding
    // another one.
    auto [reused, reusedPrefix] = Restored(StoreColumns(View, "tv1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcxDataController* data = Data();
        // Takes away the grouping and sorting of the case before, as the arrangements assume that
        // View starts with neither.
        data->BeginUpdate();
        data->GetGroups()->ClearGrouping();
        data->ClearSorting(false);
        data->EndUpdate();
        c.arrange(Column(View, Hole), Column(View, Depth), Column(View, Remark));
        // Stops the test if the source is not as the case describes, because the copies below
        // would then be compared with the wrong layout.
        ASSERT_EQ(State(View), c.expected) << "arranged as meant";
        const TStoredColumns stored = StoreColumns(View, "tv1");
        auto [copy, prefix] = Restored(stored);
        EXPECT_EQ(State(copy), c.expected) << "into a new view";
        EXPECT_EQ(StoreColumns(copy, prefix), stored);
        // A view that holds the layout of the case before takes it as well.
        RestoreColumns(reused, reusedPrefix, stored);
        EXPECT_EQ(State(reused), c.expected) << "over another layout";
        EXPECT_EQ(StoreColumns(reused, reusedPrefix), stored);
        // Copying the view takes the same way.
        auto [assigned, assignedPrefix] = Restored({});
        // This view was given an empty layout, so the grouping and sorting it shows can come only
        // from Assign.
        assigned->Assign(View);
        EXPECT_EQ(State(assigned), c.expected) << "copied";
    }
}

}  // namespace tablestoredtest

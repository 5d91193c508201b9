/*
 * Exercises the items of a grid table view: IDs, captions, widths, editors, stored properties,
 * grouping, sorting, focus and abilities. Tests add items to the view that the shared fixture
 * supplies, change them through setters and read the outcome back from the item, the view, or its
 * data or table controller. Several results depend on the order of the setters, so a test's steps
 * can't be freely rearranged. The abilities test steers its editor through a static mask, which
 * has to be set before an item is asked what it can do.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Strings.h"
#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/grid/cxGridCommon.h"

using gridtest::TTestItem;

namespace {

// Settings whose supported operations a test chooses.
class TOperationsProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(TOperationsProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
    uint16_t GetSupportedOperations() override { return Operations; }
    // Static because the item creates the properties object itself from the class; a test has no
    // instance to configure. The value outlives a test, so set it before each use.
    static inline uint16_t Operations = 0;
};

class GridTableItemTest : public GridTableTest {};

// An ID is reused only if it was the last one given out. Deleting C frees 2 for D; deleting B
// leaves a gap at 1, because D still holds 2, so E gets 3.
TEST_F(GridTableItemTest, IdsGoOutInOrderAndOnlyTheLastHandedOutComesBack)
{
    TTestItem* a = View->AddTestItem("A");
    TTestItem* b = View->AddTestItem("B");
    TTestItem* c = View->AddTestItem("C");
    EXPECT_EQ(a->GetID(), 0);
    EXPECT_EQ(b->GetID(), 1);
    EXPECT_EQ(c->GetID(), 2);
    delete c;
    TTestItem* d = View->AddTestItem("D");
    EXPECT_EQ(d->GetID(), 2);
    delete b;
    TTestItem* e = View->AddTestItem("E");
    EXPECT_EQ(e->GetID(), 3);

    // ID 1 went with b and 7 was never given out. Both lookups answer null.
    EXPECT_EQ(View->FindItemByID(1), nullptr);
    EXPECT_EQ(View->FindItemByID(7), nullptr);
    EXPECT_EQ(View->FindItemByID(2), d);
    EXPECT_EQ(View->FindItemByName("e"), nullptr);   // names compare exactly
    EXPECT_EQ(View->FindItemByName("E"), e);

    // Moving an item changes its index, not its ID. The order becomes E, A, D, and the loop checks
    // that the view and the data controller number the items alike after the move.
    e->SetIndex(0);
    EXPECT_EQ(e->GetID(), 3);
    EXPECT_EQ(View->FindItemByID(3), e);
    for (int i = 0; i < View->GetItemCount(); ++i) {
        EXPECT_EQ(View->GetItem(i)->GetIndex(), i);
        EXPECT_EQ(Data()->GetItemIndexByItem(View->GetItem(i)), i);
    }
}

TEST_F(GridTableItemTest, AMovedItemTakesItsValuesAlong)
{
    TTestItem* a = View->AddTestItem("A");
    TTestItem* b = View->AddTestItem("B");
    Fill({{"a0", "b0"}, {"a1", "b1"}});
    a->SetIndex(5);   // clamped to the last place
    EXPECT_EQ(a->GetIndex(), 1);
    EXPECT_EQ(b->GetIndex(), 0);
    EXPECT_EQ(View->GetVisibleItem(0), b);
    // Values are addressed by the item's current index: A's column is now 1 and B's is 0, yet each
    // still reads its own texts.
    EXPECT_EQ(Data()->GetValue(1, a->GetIndex()).AsString(), "a1");
    EXPECT_EQ(Data()->GetDisplayText(0, b->GetIndex()), "b0");
}

TEST_F(GridTableItemTest, ACaptionFollowsItsDefaultUntilAnotherTextIsSet)
{
    TTestItem* item = View->AddTestItem();
    item->DefaultCaption = "Depth";
    EXPECT_EQ(item->GetCaption(), "Depth");

    item->SetCaption("Depth");   // the text shown already
    EXPECT_FALSE(item->GetIsCaptionAssigned());
    // Changing the default exposes whether the equal text was kept: had "Depth" been stored as an
    // assigned caption, it would still show here.
    item->DefaultCaption = "Dist";
    EXPECT_EQ(item->GetCaption(), "Dist");
    EXPECT_FALSE(item->IsCaptionStored());

    item->SetCaption("Other");
    item->DefaultCaption = "Again";
    EXPECT_EQ(item->GetCaption(), "Other");
    EXPECT_TRUE(item->IsCaptionStored());
    // The extra flag is needed just for an empty caption. "Other" speaks for itself when stored,
    // while "" would look the same as no caption at all.
    EXPECT_FALSE(item->StoresIsCaptionAssigned());

    item->SetCaption("");
    EXPECT_EQ(item->GetCaption(), "");
    EXPECT_TRUE(item->StoresIsCaptionAssigned());

    // A reader of the extra gets the empty caption back, not the default.
    TTestItem* read = View->AddTestItem();
    read->DefaultCaption = "Again";
    read->SetIsCaptionAssigned(true);
    EXPECT_EQ(read->GetCaption(), "");

    // Drops the assigned empty caption, so the default set last, "Again", shows through.
    item->RestoreDefaults();
    EXPECT_EQ(item->GetCaption(), "Again");
}

// The effective minimum is 20 by default and 0 at the least. SetWidth raises a smaller width to
// it, and raising the minimum later pulls the width up too: 80 becomes 100 under a minimum of 100.
// Lowering it leaves the width alone.
TEST_F(GridTableItemTest, WidthsKeepToTheEffectiveMinimum)
{
    // Marks a setter to be skipped. It must stay apart from the real inputs, among them the
    // negative minimum -5.
    constexpr int leave = -1000;
    struct Case {
        const char* name;
        bool fixed;
        int minWidth;
        int width;
        int newMinWidth;
        int expectedWidth;
        int expectedMinWidth;
    } cases[] = {
        {"unassigned follows the default", false, leave, leave, leave, 64, 20},
        {"below the minimum", false, leave, 5, leave, 20, 20},
        {"a wider minimum widens", false, leave, 80, 100, 100, 100},
        {"a narrower minimum keeps the width", false, leave, 80, 30, 80, 30},
        {"a negative minimum is 0", false, leave, 3, -5, 20, 0},
        {"a width below a set minimum", false, 40, 10, leave, 40, 40},
        {"fixed: no minimum", true, leave, 5, leave, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestItem* item = View->AddTestItem();
        // Set before any width, since a fixed item takes its own width as its minimum: 5 stays 5
        // instead of rising to 20.
        item->FixedWidth = c.fixed;
        if (c.minWidth != leave) item->SetMinWidth(c.minWidth);
        if (c.width != leave) item->SetWidth(c.width);
        if (c.newMinWidth != leave) item->SetMinWidth(c.newMinWidth);
        EXPECT_EQ(item->GetWidth(), c.expectedWidth);
        EXPECT_EQ(item->GetMinWidth(), c.expectedMinWidth);
        delete item;
    }
}

// The editor is looked up in three steps: the repository item if one is set, then the item's own
// properties, then the default registered for the value type.
TEST_F(GridTableItemTest, TheEditorIsTheItemsOwnTheRepositoryItemOrTheDefaultOfItsValueType)
{
    TTestItem* item = View->AddTestItem();
    TcxEditRepositoryItem* textDefault = GetEditDataRegisteredRepositoryItems()->GetItem(
        cxValueTypeClass<TcxStringValueType>());
    ASSERT_NE(textDefault, nullptr);
    EXPECT_EQ(item->GetDefaultRepositoryItem(), textDefault);
    EXPECT_EQ(item->GetPropertiesValue(), textDefault->GetProperties());

    item->GetDataBinding()->SetValueType("Boolean");
    EXPECT_TRUE(dynamic_cast<TcxCheckBoxProperties*>(item->GetPropertiesValue()));
    item->GetDataBinding()->SetValueType("String");

    auto* spin = new TcxEditRepositorySpinItem(Form);
    item->SetRepositoryItem(spin);
    EXPECT_EQ(item->GetPropertiesValue(), spin->GetProperties());
    // With a repository item in place there is no default to offer, so this answers null instead
    // of the text default.
    EXPECT_EQ(item->GetDefaultRepositoryItem(), nullptr);

    // Own properties give way to a repository item while one is set.
    item->SetPropertiesClass(ClassOf<TcxCheckBoxProperties>());
    EXPECT_EQ(item->GetPropertiesValue(), spin->GetProperties());
    // Deleting the repository item also clears the item's reference to it. The check box
    // properties set meanwhile were kept and now take effect.
    delete spin;
    EXPECT_EQ(item->GetRepositoryItem(), nullptr);
    EXPECT_EQ(item->GetPropertiesValue(), item->GetOwnProperties());
    EXPECT_EQ(item->GetPropertiesClassName(), "TcxCheckBoxProperties");

    // A class name that can't be found clears the own properties instead of keeping the former
    // ones, so the value type's default returns.
    item->SetPropertiesClassName("TcxNoSuchProperties");
    EXPECT_EQ(item->GetOwnProperties(), nullptr);
    EXPECT_EQ(item->GetPropertiesValue(), textDefault->GetProperties());
}

TEST_F(GridTableItemTest, StoringAnAlignmentNeverChangesTheSharedDefaultEditor)
{
    TTestItem* item = View->AddTestItem();
    TcxCustomEditProperties* shared = item->GetPropertiesValue();
    ASSERT_NE(shared, nullptr);
    // The item has been using the shared default, so the write first gives it own properties of
    // the same class. Writing straight into the shared object would leave it right-aligned as
    // well, which the check on it rules out.
    item->SetPropertyValue("AlignmentHorz", Variant(static_cast<int>(taRightJustify)));
    ASSERT_NE(item->GetOwnProperties(), nullptr);
    EXPECT_EQ(item->GetOwnProperties()->ClassType(), shared->ClassType());
    EXPECT_EQ(item->GetPropertiesValue()->GetAlignment()->GetHorz(), taRightJustify);
    EXPECT_EQ(shared->GetAlignment()->GetHorz(), taLeftJustify);
    Variant stored;
    item->GetPropertyValue("AlignmentHorz", stored);
    EXPECT_EQ(stored.AsInteger(), static_cast<int>(taRightJustify));
}

TEST_F(GridTableItemTest, StoredPropertiesNameTheLayoutAndReadBooleanTexts)
{
    TTestItem* item = View->AddTestItem("Col");
    TStringList names;
    // The order of the names matters to a reader: SortOrder comes before SortIndex, as the
    // restoring test below relies on.
    EXPECT_TRUE(item->GetProperties(&names));
    ASSERT_EQ(names.GetCount(), 6);
    const char* expected[] = {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "WasVisibleBeforeGrouping"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(names.Get(i), expected[i]);
    EXPECT_EQ(item->GetObjectName(), "Col");

    // Text is accepted for a Boolean property, but a text that is neither true nor false throws
    // EPropertyConvertError.
    item->SetPropertyValue("Visible", Variant(String("false")));
    EXPECT_FALSE(item->GetVisible());
    EXPECT_EQ(item->GetVisibleIndex(), -1);
    EXPECT_THROW(item->SetPropertyValue("Visible", Variant(String("maybe"))), EPropertyConvertError);

    String asked;
    // A name outside the six built-in ones is passed on to this handler.
    item->OnGetStoredPropertyValue = [&](TcxCustomGridTableItem*, const String& AName, Variant&) { asked = AName; };
    Variant value;
    item->GetPropertyValue("Custom", value);
    EXPECT_EQ(asked, "Custom");
}

// Positions read between BeginItemsRestoring and EndItemsRestoring are only remembered, then
// ranked at the end. Group positions 5 and 2 become 1 and 0; sort positions 3 and 1 become 1 and
// 0.
TEST_F(GridTableItemTest, GroupAndSortPositionsReadWhileRestoringComeOutDenseAndInOrder)
{
    TTestItem* a = View->AddTestItem("A");
    View->AddTestItem("B");
    TTestItem* c = View->AddTestItem("C");
    TTestItem* d = View->AddTestItem("D");
    View->BeginItemsRestoring();
    a->SetGroupIndex(5);
    c->SetGroupIndex(2);
    d->SetSortOrder(soAscending);   // an order is read before its position
    d->SetSortIndex(3);
    a->SetSortOrder(soDescending);
    a->SetSortIndex(1);
    // Grouping has to wait for the end, while a sort order works at once, so d already stands
    // first.
    EXPECT_EQ(a->GetGroupIndex(), -1);
    EXPECT_EQ(d->GetSortIndex(), 0);   // sorted in the order the orders came
    View->EndItemsRestoring();
    EXPECT_EQ(c->GetGroupIndex(), 0);
    EXPECT_EQ(a->GetGroupIndex(), 1);
    EXPECT_EQ(View->GetDataController()->GetSortingItemCount(), 2);
    EXPECT_EQ(a->GetSortIndex(), 0);
    EXPECT_EQ(d->GetSortIndex(), 1);
    EXPECT_EQ(d->GetSortOrder(), soAscending);
    EXPECT_EQ(a->GetSortOrder(), soDescending);
}

TEST_F(GridTableItemTest, GroupingRemembersWhetherTheItemWasVisible)
{
    TTestItem* shown = View->AddTestItem();
    TTestItem* hidden = View->AddTestItem();
    hidden->SetVisible(false);
    shown->SetGroupIndex(0);
    hidden->SetGroupIndex(1);
    EXPECT_TRUE(shown->GetWasVisibleBeforeGrouping());
    EXPECT_FALSE(hidden->GetWasVisibleBeforeGrouping());
    // Hidden now, but the remembered value was taken when the item entered the grouping and must
    // survive the move from 0 to 1.
    shown->SetVisible(false);
    shown->SetGroupIndex(1);   // moving within the grouping is no new grouping
    EXPECT_TRUE(shown->GetWasVisibleBeforeGrouping());
}

TEST_F(GridTableItemTest, TheFocusMovesOnWhenItsItemStopsTakingIt)
{
    TTestItem* a = View->AddTestItem();
    TTestItem* b = View->AddTestItem();
    TTestItem* c = View->AddTestItem();
    TcxCustomGridTableController* controller = View->GetTableController();
    std::vector<std::pair<TcxCustomGridTableItem*, TcxCustomGridTableItem*>> changes;
    View->OnFocusedItemChanged = [&](TcxCustomGridTableView*, TcxCustomGridTableItem* APrev,
                                     TcxCustomGridTableItem* AItem) { changes.emplace_back(APrev, AItem); };
    EXPECT_EQ(controller->GetFocusedItem(), a);   // the first visible item takes it

    a->GetOptions()->SetFocusing(false);
    EXPECT_EQ(controller->GetFocusedItem(), b);
    b->SetVisible(false);
    EXPECT_EQ(controller->GetFocusedItem(), c);
    c->GetOptions()->SetFocusing(false);   // nothing left that may take it
    EXPECT_EQ(controller->GetFocusedItem(), nullptr);
    using P = std::pair<TcxCustomGridTableItem*, TcxCustomGridTableItem*>;
    // One event for each move, with the previous item first. The focus that a took at the start
    // isn't in the list.
    EXPECT_EQ(changes, (std::vector<P>{{a, b}, {b, c}, {c, nullptr}}));

    // With nothing focused, an item that becomes able to take the focus gets it. After b is
    // deleted, a and c both refuse it, so none is left.
    b->SetVisible(true);
    EXPECT_EQ(controller->GetFocusedItem(), b);
    delete b;
    EXPECT_EQ(controller->GetFocusedItem(), nullptr);
}

// In the mask, 0x0100 permits sorting and grouping, and 0x0008 permits filtering. An ability needs
// its bit and the item's option; the view's option is required too, except by CanFilter(false),
// which ignores it, as the last case shows.
TEST_F(GridTableItemTest, AbilitiesNeedTheEditorsOperationAndBothOptions)
{
    struct Case {
        const char* name;
        uint16_t operations;
        bool itemOption;
        bool viewOption;
        bool sort, group, filterQuietly, filterVisually;
    } cases[] = {
        {"everything", 0x0108, true, true, true, true, true, true},
        {"no sorting bit", 0x0008, true, true, false, false, true, true},
        {"no filtering bit", 0x0100, true, true, true, true, false, false},
        {"item options off", 0x0108, false, true, false, false, false, false},
        {"view options off", 0x0108, true, false, false, false, true, false},
    };
    TTestItem* item = View->AddTestItem();
    item->SetPropertiesClass(ClassOf<TOperationsProperties>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOperationsProperties::Operations = c.operations;
        TcxCustomGridTableItemOptions* options = item->GetOptions();
        options->SetSorting(c.itemOption);
        options->SetGrouping(c.itemOption);
        options->SetFiltering(c.itemOption);
        TcxCustomGridTableOptionsCustomize* customize = View->GetOptionsCustomize();
        customize->SetItemSorting(c.viewOption);
        customize->SetItemGrouping(c.viewOption);
        customize->SetItemFiltering(c.viewOption);
        EXPECT_EQ(item->CanSort(), c.sort);
        EXPECT_EQ(item->CanGroup(), c.group);
        EXPECT_EQ(item->CanFilter(false), c.filterQuietly);
        EXPECT_EQ(item->CanFilter(true), c.filterVisually);
        // The list is rebuilt on request, so refresh it after changing options. It follows
        // CanFilter(false): with the view's options off the item is still listed.
        View->RefreshFilterableItemsList();
        EXPECT_EQ(View->GetFilterableItems().size(), c.filterQuietly ? 1u : 0u);
    }
}

}  // namespace

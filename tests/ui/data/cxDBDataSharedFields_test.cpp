// Items bound to one dataset field: the second refers to the first, the
// values are kept once, and whatever the user does through either item, or
// to either item, both show the field as it is.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/db/Fields.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "ui/data/cxDBDataUtils.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdbtest::TBound;

// ---- the field and its list -----------------------------------------------------------------

struct SfItem : TObject {};

class SharedDefinition : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& item : Items) {
            DC.AddItem(&item);
            DC.ChangeValueTypeClass(DC.GetItemCount() - 1, cxValueTypeClass<TcxIntegerValueType>());
        }
        DC.SetRecordCount(3);
        for (int r = 0; r < 3; ++r) DC.SetValue(r, 0, Variant((r + 1) * 10));
    }
    TcxCustomDataField* Field(int AIndex) { return DC.GetItemField(AIndex); }
    std::string Values(int AItem)
    {
        std::string s;
        for (int r = 0; r < DC.GetRecordCount(); ++r) s += (s.empty() ? "" : " ") + VarToStr(DC.GetValue(r, AItem));
        return s;
    }
    SfItem Items[3];
    TcxDataController DC{nullptr};
};

TEST_F(SharedDefinition, ASharerUsesTheEndOfTheChainAndIgnoresTypeChanges)
{
    Field(1)->ShareDefinitionOf(Field(0));
    Field(2)->ShareDefinitionOf(Field(1));
    EXPECT_EQ(Field(2)->GetSharedFrom(), Field(0)) << "the chain is followed to its end";
    for (int i : {1, 2}) {
        EXPECT_EQ(Field(i)->GetDefinition(), Field(0)->GetDefinition()) << i;
        EXPECT_EQ(Values(i), "10 20 30") << i;
    }
    // Sharing its own definition, or the definition of a field that shares
    // from it, changes nothing.
    Field(0)->ShareDefinitionOf(Field(2));
    EXPECT_EQ(Field(0)->GetSharedFrom(), nullptr);

    TcxValueDef* def = Field(0)->GetDefinition();
    Field(1)->SetTypeClass(cxValueTypeClass<TcxStringValueType>());
    Field(1)->SetStoreText(true);
    Field(1)->BeginRebuild();
    Field(1)->EndRebuild();
    EXPECT_EQ(Field(0)->GetDefinition(), def);
    EXPECT_EQ(Field(1)->GetTypeClass(), cxValueTypeClass<TcxIntegerValueType>());
    EXPECT_FALSE(Field(1)->GetStoreText());
    EXPECT_EQ(Values(1), "10 20 30");

    // The owner's changes are the sharers' changes.
    Field(0)->SetStoreText(true);
    EXPECT_TRUE(Field(2)->GetStoreText());
    EXPECT_EQ(Field(2)->GetDefinition(), Field(0)->GetDefinition());
}

// Whichever of three fields on one definition goes, in whichever order, the
// others keep the values; the first sharer of a field that goes takes its
// definition and the other sharers follow it.
TEST_F(SharedDefinition, TheFieldsLeftKeepTheValuesInEveryOrderOfRemoval)
{
    const std::vector<std::vector<int>> orders = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 2}};
    for (const std::vector<int>& order : orders) {
        SfItem items[3];
        TcxDataController dc(nullptr);
        for (auto& item : items) {
            dc.AddItem(&item);
            dc.ChangeValueTypeClass(dc.GetItemCount() - 1, cxValueTypeClass<TcxIntegerValueType>());
        }
        dc.SetRecordCount(2);
        dc.SetValue(0, 0, 7);
        dc.SetValue(1, 0, 8);
        TcxCustomDataField* first = dc.GetItemField(0);
        dc.GetItemField(1)->ShareDefinitionOf(first);
        dc.GetItemField(2)->ShareDefinitionOf(first);
        std::string label;
        for (int i : order) {
            label += std::to_string(i);
            dc.RemoveItem(&items[i]);
        }
        ASSERT_GT(dc.GetItemCount(), 0) << label;
        TcxCustomDataField* owner = dc.GetItemField(0);
        EXPECT_EQ(owner->GetSharedFrom(), nullptr) << label;
        EXPECT_EQ(owner->GetDefinition()->GetLink(), owner) << label;
        for (int i = 0; i < dc.GetItemCount(); ++i) {
            EXPECT_EQ(dc.GetItemField(i)->GetDefinition(), owner->GetDefinition()) << label;
            EXPECT_EQ(VarToStr(dc.GetValue(0, i)) + " " + VarToStr(dc.GetValue(1, i)), "7 8") << label;
        }
        EXPECT_EQ(dc.GetStorage()->GetValueDefs()->DefCount(), 1) << label;
        // Freed with the controller: the survivors go without touching a
        // definition twice.
    }
}

// Each field answers its place and each item its field after every change
// of the list: what a walk through the fields finds.
TEST_F(SharedDefinition, PlacesAndItemsFollowEveryChangeOfTheList)
{
    TcxCustomDataFieldList* list = DC.GetFields();
    SfItem later, renamed;
    TcxCustomDataField* internal = nullptr;
    using TStep = std::function<void()>;
    const std::pair<const char*, TStep> steps[] = {
        {"as made", [] {}},
        {"an internal field", [&] { internal = DC.CreateInternalField(); }},
        {"an item after it", [&] { DC.AddItem(&later); }},
        {"the internal one made public", [&] { internal->SetInternal(false); }},
        {"the public order reversed",
         [&] {
             std::vector<TcxCustomDataField*> order;
             for (int i = list->PublicCount() - 1; i >= 0; --i) order.push_back(list->Fields(i));
             EXPECT_TRUE(list->SetPublicOrder(order));
         }},
        {"the internal one made internal again", [&] { internal->SetInternal(true); }},
        {"a middle item removed", [&] { DC.RemoveItem(&Items[1]); }},
        {"a listed field given another item", [&] { list->FieldOfItem(&Items[2])->SetItem(&renamed); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        for (int i = 0; i < list->Count(); ++i) {
            TcxCustomDataField* field = list->Fields(i);
            EXPECT_EQ(field->Index(), i) << name;
            if (field->GetItem()) {
                EXPECT_EQ(list->FieldOfItem(field->GetItem()), field) << name;
            }
        }
        // Fields without an item: the first of them.
        TcxCustomDataField* firstWithout = nullptr;
        for (int i = list->Count() - 1; i >= 0; --i)
            if (!list->Fields(i)->GetItem()) firstWithout = list->Fields(i);
        EXPECT_EQ(list->FieldOfItem(nullptr), firstWithout) << name;
    }
    EXPECT_EQ(list->FieldOfItem(&Items[1]), nullptr) << "a removed item has no field";
    EXPECT_EQ(list->FieldOfItem(&Items[2]), nullptr) << "an item given away has no field";
    EXPECT_EQ(DC.GetItemIndexByItem(&renamed), list->FieldOfItem(&renamed)->Index());
    // Freed fields are no longer found, however they went.
    TcxCustomDataField* gone = list->FieldOfItem(&later);
    DC.FreeField(gone);
    EXPECT_EQ(list->FieldOfItem(&later), nullptr);
    EXPECT_EQ(DC.GetItemIndexByItem(&later), -1);
}

TEST_F(SharedDefinition, AnInternalFieldIsDataOnlyWhileAnItemUsesItsDefinition)
{
    TcxCustomDataField* internal = DC.CreateInternalField();
    internal->SetTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    EXPECT_FALSE(DC.IsDataField(internal));
    EXPECT_TRUE(DC.IsDataField(Field(1)));
    Field(1)->ShareDefinitionOf(internal);
    EXPECT_TRUE(DC.IsDataField(internal));
    DC.SetValue(0, 1, 5);
    // The stream holds the item's column once, where the item stands.
    TMemoryStream stream;
    DC.SaveToStream(&stream);
    stream.SetPosition(0);
    SfItem items[3];
    TcxDataController copy(nullptr);
    for (auto& item : items) {
        copy.AddItem(&item);
        copy.ChangeValueTypeClass(copy.GetItemCount() - 1, cxValueTypeClass<TcxIntegerValueType>());
    }
    copy.LoadFromStream(&stream);
    ASSERT_EQ(copy.GetRecordCount(), 3);
    EXPECT_EQ(VarToStr(copy.GetValue(0, 1)), "5");
    EXPECT_EQ(VarToStr(copy.GetValue(2, 0)), "30");
    // Freed while the item still uses it: the item takes the definition.
    DC.FreeField(internal);
    EXPECT_EQ(Field(1)->GetSharedFrom(), nullptr);
    EXPECT_EQ(VarToStr(DC.GetValue(0, 1)), "5");
}

// ---- two items on one dataset field -------------------------------------------------------

// Value(i) for i = 1 .. 5: 2 4 1 3 0, so that sorting shows.
double SfShuffledValue(int i) { return (i * 7) % 5; }

class DBSharedField : public ::testing::Test {
protected:
    void SetUp() override
    {
        cxdbtest::MakeTable(DS, 5, SfShuffledValue);
        Source.SetDataSet(&DS);
    }
    // Items ID, Value, value, Name: the third refers to the second.
    std::unique_ptr<TBound> Bind(const String& AKeys = String())
    {
        return std::make_unique<TBound>(&Source, AKeys, std::vector<const char*>{"ID", "Value", "value", "Name"});
    }
    static std::string Column(TcxDBDataController& ADC, int AItem)
    {
        std::string s;
        for (int row = 0; row < ADC.GetRowCount(); ++row)
            s += (s.empty() ? "" : " ") + ADC.GetDisplayText(ADC.GetRowInfo(row).RecordIndex, AItem);
        return s;
    }
    // Value is text here: "b", "a".
    static void MakeTextValues(TClientDataSet& ADS)
    {
        ADS.GetFieldDefs()->Add("ID", ftInteger);
        ADS.GetFieldDefs()->Add("Name", ftString, 20);
        ADS.GetFieldDefs()->Add("Value", ftString, 10);
        ADS.CreateDataSet();
        for (const char* v : {"b", "a"}) ADS.AppendRecord({Variant(1), Variant("x"), Variant(v)});
        ADS.First();
    }
    static TcxDBDataField* DBField(TcxDBDataController& ADC, int AItem)
    {
        return static_cast<TcxDBDataField*>(ADC.GetItemField(AItem));
    }
    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
};

TEST_F(DBSharedField, TheSecondItemRefersToTheFirstAndShowsTheSameValues)
{
    auto b = Bind();
    TcxDBDataField* first = DBField(b->DC, 1);
    TcxDBDataField* second = DBField(b->DC, 2);
    EXPECT_EQ(second->ReferredField(), first);
    EXPECT_EQ(first->ReferredField(), nullptr);
    EXPECT_EQ(second->GetDefinition(), first->GetDefinition());
    EXPECT_EQ(b->DC.GetItemTField(2), DS.FieldByName("Value"));
    EXPECT_EQ(b->DC.GetItemValueTypeClass(2), cxValueTypeClass<TcxFloatValueType>());
    EXPECT_EQ(Column(b->DC, 1), "2 4 1 3 0");
    EXPECT_EQ(Column(b->DC, 2), "2 4 1 3 0");
    for (int r = 0; r < b->DC.GetRecordCount(); ++r)
        EXPECT_EQ(VarToStr(b->DC.GetValue(r, 2)), VarToStr(b->DC.GetValue(r, 1))) << r;
    // Read straight from the dataset's window in grid mode, through the field referred to.
    b->DC.GetDataModeController()->SetGridMode(true);
    ASSERT_TRUE(b->DC.IsGridMode());
    EXPECT_EQ(Column(b->DC, 2), "2 4 1 3 0");
    b->DC.GetDataModeController()->SetGridMode(false);
    // Unbound items have no name in common: each keeps its own values.
    SfItem a, c;
    b->DC.AddItem(&a);
    b->DC.AddItem(&c);
    for (int item : {4, 5}) b->DC.ChangeValueTypeClass(item, cxValueTypeClass<TcxIntegerValueType>());
    b->DC.SetValue(0, 4, 1);
    b->DC.SetValue(0, 5, 2);
    EXPECT_EQ(VarToStr(b->DC.GetValue(0, 4)) + VarToStr(b->DC.GetValue(0, 5)), "12");
}

// The field's texts are read once a record for both items: a handler that
// makes them runs no more often than with one item.
TEST_F(DBSharedField, TheFieldIsReadOnceForBothItems)
{
    int calls = 0;
    DS.FieldByName("Name")->OnGetText = [&](TField* Sender, String& Text, bool) {
        ++calls;
        Text = "<" + Sender->GetAsString() + ">";
    };
    for (const std::vector<const char*>& names : {std::vector<const char*>{"Name"}, {"Name", "NAME"}}) {
        calls = 0;
        TBound b(&Source, String(), names);
        EXPECT_EQ(calls, 5) << names.size() << " items";
        EXPECT_EQ(b.DC.GetDisplayText(1, static_cast<int>(names.size()) - 1), "<n2>");
        b.DC.SetDataSource(nullptr);
    }
    DS.FieldByName("Name")->OnGetText = nullptr;
}

// What the user sees through either item is the same.
TEST_F(DBSharedField, SortFilterGroupAndSummaryAreAlikeThroughEitherItem)
{
    struct TCase {
        const char* Name;
        std::function<std::string(TcxDBDataController&, TObject*, int)> Run;
        const char* Expected;
    };
    const TCase cases[] = {
        {"sorted ascending",
         [](TcxDBDataController& dc, TObject*, int item) {
             dc.ChangeSorting(item, soAscending);
             return Column(dc, 0);
         },
         "50 30 10 40 20"},
        {"sorted descending",
         [](TcxDBDataController& dc, TObject*, int item) {
             dc.ChangeSorting(item, soDescending);
             return Column(dc, 0);
         },
         "20 40 10 30 50"},
        {"filtered",
         [](TcxDBDataController& dc, TObject* column, int) {
             TcxDataFilterCriteria* filter = dc.GetFilter();
             filter->AddItem(filter->GetRoot(), column, ckGreater, 1.5, "1.5");
             filter->SetActive(true);
             return Column(dc, 0);
         },
         "10 20 40"},
        {"grouped",
         [](TcxDBDataController& dc, TObject*, int item) {
             dc.GetGroups()->ChangeGrouping(item, 0);
             return std::to_string(dc.GetRowCount()) + ": " + Column(dc, 1);
         },
         "5: 0 1 2 3 4"},
        {"summed",
         [](TcxDBDataController& dc, TObject* column, int) {
             TcxDataSummary* s = dc.GetSummary();
             TcxDataSummaryItem* sum = s->GetFooterSummaryItems()->Add();
             sum->SetKind(skSum);
             sum->SetItemLink(column);
             return VarToStr(s->GetFooterSummaryValue(0));
         },
         "10"},
    };
    for (const TCase& c : cases)
        for (int item : {1, 2}) {
            auto b = Bind();
            EXPECT_EQ(c.Run(b->DC, b->Columns[static_cast<size_t>(item)].get(), item), c.Expected)
                << c.Name << " through item " << item;
        }
}

// An edit through either item writes the one dataset field, and both show it.
TEST_F(DBSharedField, AnEditThroughEitherItemReachesTheFieldAndBothItems)
{
    for (bool smart : {false, true})
        for (int item : {1, 2}) {
            auto b = Bind("ID");
            b->DC.GetDataModeController()->SetSmartRefresh(smart);
            const int record = b->DC.FindRecordIndexByKey(30);
            ASSERT_GE(record, 0);
            b->DC.ChangeFocusedRecordIndex(record);
            ASSERT_TRUE(b->DC.SetEditValue(item, Variant(9.5), evsValue)) << item;
            b->DC.Post();
            ASSERT_TRUE(DS.Locate("ID", 30, TLocateOptions()));
            EXPECT_EQ(DS.FieldByName("Value")->GetAsFloat(), 9.5) << item;
            const int after = b->DC.FindRecordIndexByKey(30);
            EXPECT_EQ(VarToStr(b->DC.GetValue(after, 1)), "9.5") << item << " smart " << smart;
            EXPECT_EQ(VarToStr(b->DC.GetValue(after, 2)), "9.5") << item << " smart " << smart;
            // Put back for the next case.
            DS.Edit();
            DS.FieldByName("Value")->SetAsFloat(SfShuffledValue(3));
            DS.Post();
        }
}

// Removing either item, or both in either order: what is left shows the
// field, sorts by it, edits it and reads it again on a reload.
TEST_F(DBSharedField, RemovingEitherItemInEitherOrderLeavesTheOtherWhole)
{
    const std::vector<std::vector<int>> orders = {{1}, {2}, {1, 2}, {2, 1}};
    for (const std::vector<int>& order : orders) {
        auto b = Bind("ID");
        std::string label;
        for (int item : order) {
            label += std::to_string(item);
            b->DC.RemoveItem(b->Columns[static_cast<size_t>(item)].get());
        }
        const int left = b->DC.GetItemCount() == 3 ? 1 : -1;
        if (left < 0) {
            // Neither is left; the key and the name still read.
            EXPECT_EQ(Column(b->DC, 1), "n1 n2 n3 n4 n5") << label;
            continue;
        }
        TcxDBDataField* field = DBField(b->DC, left);
        EXPECT_FALSE(field->IsReferring()) << label;
        EXPECT_EQ(field->GetTField(), DS.FieldByName("Value")) << label;
        EXPECT_EQ(field->GetDefinition()->GetLink(), field) << label;
        EXPECT_EQ(Column(b->DC, left), "2 4 1 3 0") << label;
        b->DC.ChangeSorting(left, soAscending);
        EXPECT_EQ(Column(b->DC, 0), "50 30 10 40 20") << label;
        b->DC.ChangeFocusedRecordIndex(b->DC.FindRecordIndexByKey(50));
        ASSERT_TRUE(b->DC.SetEditValue(left, Variant(7), evsValue)) << label;
        b->DC.Post();
        ASSERT_TRUE(DS.Locate("ID", 50, TLocateOptions()));
        EXPECT_EQ(DS.FieldByName("Value")->GetAsFloat(), 7) << label;
        b->DC.SetDataSource(nullptr);
        b->DC.SetDataSource(&Source);
        EXPECT_EQ(Column(b->DC, left), "1 2 3 4 7") << label;
        DS.Edit();
        DS.FieldByName("Value")->SetAsFloat(0);
        DS.Post();
    }
}

// Moving an item to another field and back: the item left on the field
// keeps its values whichever of the two moved, and the one moved back refers
// to it again.
TEST_F(DBSharedField, MovingAnItemAwayAndBackKeepsBothRight)
{
    for (int moved : {1, 2}) {
        auto b = Bind();
        const int stayed = 3 - moved;
        // Rows sorted by the item follow its new field at once.
        b->DC.ChangeSorting(moved, soDescending);
        b->DC.ChangeFieldName(moved, "Name");
        EXPECT_EQ(Column(b->DC, 0), "50 40 30 20 10") << moved;
        EXPECT_EQ(Column(b->DC, moved), "n5 n4 n3 n2 n1") << moved;
        EXPECT_EQ(Column(b->DC, stayed), "0 3 1 4 2") << moved;
        EXPECT_FALSE(DBField(b->DC, stayed)->IsReferring()) << moved;
        EXPECT_EQ(b->DC.GetItemTField(stayed), DS.FieldByName("Value")) << moved;
        EXPECT_EQ(DBField(b->DC, moved)->ReferredField(), DBField(b->DC, 3)) << moved;
        b->DC.ChangeFieldName(moved, "VALUE");
        EXPECT_EQ(Column(b->DC, 0), "20 40 10 30 50") << moved;
        b->DC.ChangeSorting(moved, soNone);
        EXPECT_EQ(DBField(b->DC, moved)->ReferredField(), DBField(b->DC, stayed)) << moved;
        EXPECT_EQ(b->DC.GetItemTField(moved), DS.FieldByName("Value")) << moved;
        EXPECT_EQ(Column(b->DC, moved), "2 4 1 3 0") << moved;
        EXPECT_EQ(Column(b->DC, 3), "n1 n2 n3 n4 n5") << moved;
        // A field with no namesake binds on its own.
        b->DC.ChangeFieldName(moved, "ID");
        b->DC.ChangeFieldName(stayed, "Missing");
        EXPECT_EQ(b->DC.GetRowCount(), 5) << moved;
        EXPECT_EQ(Column(b->DC, moved), "10 20 30 40 50") << moved;
        for (int r = 0; r < b->DC.GetRecordCount(); ++r) EXPECT_TRUE(VarIsNull(b->DC.GetValue(r, stayed))) << moved;
        EXPECT_EQ(b->DC.GetItemTField(stayed), nullptr) << moved;
    }
}

// Another dataset, under the same data source or through another one: the
// field referred to binds to it, and the item referring to it follows, type
// and values.
TEST_F(DBSharedField, AnotherDataSetIsSeenThroughBothItems)
{
    TClientDataSet other(nullptr);
    MakeTextValues(other);
    TDataSource otherSource(nullptr);
    otherSource.SetDataSet(&other);
    // The source's dataset is swapped in one step (both open), or through
    // none, or the controller goes to another source.
    for (int way : {0, 1, 2}) {
        const bool sameSource = way < 2;
        auto b = Bind();
        if (sameSource) {
            if (way == 1) Source.SetDataSet(nullptr);
            Source.SetDataSet(&other);
        } else
            b->DC.SetDataSource(&otherSource);
        for (int item : {1, 2}) {
            EXPECT_EQ(b->DC.GetItemTField(item), other.FieldByName("Value")) << item << way;
            EXPECT_EQ(b->DC.GetItemValueTypeClass(item), cxValueTypeClass<TcxStringValueType>()) << item << way;
            EXPECT_EQ(Column(b->DC, item), "b a") << item << way;
        }
        b->DC.ChangeSorting(2, soAscending);
        EXPECT_EQ(Column(b->DC, 1), "a b") << way;
        // And back.
        if (sameSource) {
            if (way == 1) Source.SetDataSet(nullptr);
            Source.SetDataSet(&DS);
        } else
            b->DC.SetDataSource(&Source);
        EXPECT_EQ(b->DC.GetItemTField(2), DS.FieldByName("Value")) << way;
        EXPECT_EQ(Column(b->DC, 2), "0 1 2 3 4") << way;
        b->DC.SetDataSource(nullptr);
    }
}

// Items past the first are edited by key, as by a lookup editor.
class SfKeyEditController : public TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    TcxEditValueSource GetItemEditValueSource(int AItemIndex) override { return AItemIndex > 0 ? evsKey : evsText; }
};

struct SfLookupView {
    SfLookupView(TDataSource* ASource, const std::vector<const char*>& ANames)
    {
        for (const char* name : ANames) {
            Columns.push_back(std::make_unique<cxdbtest::TDBColumn>());
            DC.AddItem(Columns.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, name);
        }
        DC.SetKeyFieldNames("ID");
        DC.SetDataSource(ASource);
    }
    ~SfLookupView() { DC.SetDataSource(nullptr); }
    std::vector<std::unique_ptr<cxdbtest::TDBColumn>> Columns;
    SfKeyEditController DC{nullptr};
};

class SfTypeWatcher : public TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    void DoValueTypeClassChanged(int AItemIndex) override { Told += std::to_string(AItemIndex); }
    std::string Told;
};

// A view picks an item's editor by its value type: a change of the field's
// type is told for every item on the field, and a move to a field of
// another type for the item moved.
TEST_F(DBSharedField, ATypeChangeIsToldForEveryItemOnTheField)
{
    TClientDataSet other(nullptr);
    MakeTextValues(other);
    TDataSource otherSource(nullptr);
    otherSource.SetDataSet(&other);
    SfItem items[3];
    SfTypeWatcher dc(nullptr);
    for (const char* name : {"ID", "Value", "value"}) {
        dc.AddItem(&items[dc.GetItemCount()]);
        dc.ChangeFieldName(dc.GetItemCount() - 1, name);
    }
    dc.SetDataSource(&Source);
    dc.Told.clear();
    dc.SetDataSource(&otherSource);
    EXPECT_EQ(dc.Told, "12");
    dc.ChangeFieldName(2, "ID");
    EXPECT_EQ(dc.Told, "122");
    dc.ChangeFieldName(0, "Name");
    EXPECT_EQ(dc.Told, "1220") << "the item moved, and not the one that took its place";
    dc.SetDataSource(nullptr);
}

// A lookup column bound twice: both show the looked-up text, filter and
// edit by the key, also after either goes.
TEST_F(DBSharedField, ALookupFieldBoundTwiceWorksThroughEitherAndAfterEitherGoes)
{
    TClientDataSet soils(nullptr);
    TClientDataSet strata(nullptr);
    cxdbtest::MakeSoilLookup(soils, strata, 4);
    TDataSource source(nullptr);
    source.SetDataSet(&strata);

    for (int removed : {0, 1, 2}) {
        SfLookupView b(&source, {"ID", "Soil", "SOIL"});
        if (removed) b.DC.RemoveItem(b.Columns[static_cast<size_t>(removed)].get());
        const std::vector<int> items = removed == 0 ? std::vector<int>{1, 2} : std::vector<int>{1};
        for (int item : items) {
            const std::string label = "removed " + std::to_string(removed) + ", item " + std::to_string(item);
            EXPECT_EQ(Column(b.DC, item), "土1 土2 土1 土2") << label;
            TcxCustomDataField* field = b.DC.GetItemField(item);
            EXPECT_EQ(b.DC.GetFilterDataValue(1, field).AsInteger(), 2) << label;
            EXPECT_TRUE(field->CanModify(evsKey)) << label;
            EXPECT_FALSE(field->CanModify(evsValue)) << label;
            TcxDataFilterCriteria* filter = b.DC.GetFilter();
            filter->Clear();
            filter->AddItem(filter->GetRoot(), b.DC.GetItem(item), ckEqual, 2, "土2");
            filter->SetActive(true);
            EXPECT_EQ(Column(b.DC, 0), "2 4") << label;
            filter->SetActive(false);
            b.DC.ChangeFocusedRecordIndex(b.DC.FindRecordIndexByKey(3));
            ASSERT_TRUE(b.DC.SetEditValue(item, Variant(3), evsKey)) << label;
            b.DC.Post();
            ASSERT_TRUE(strata.Locate("ID", 3, TLocateOptions()));
            EXPECT_EQ(strata.FieldByName("SoilCode")->GetAsInteger(), 3) << label;
            for (int each : items) EXPECT_EQ(Column(b.DC, each), "土1 土2 土3 土2") << label;
            strata.Edit();
            strata.FieldByName("SoilCode")->SetAsInteger(1);
            strata.Post();
        }
    }
    // A lookup item of its own goes with its key fields, leaving nothing
    // behind that points at it.
    {
        SfLookupView b(&source, {"ID", "Soil"});
        b.DC.RemoveItem(b.Columns[1].get());
        strata.Refresh();
        EXPECT_EQ(b.DC.GetFields()->PublicCount(), 1);
        EXPECT_EQ(b.DC.GetFields()->Count(), 2) << "the item's key field went, the key's stayed";
    }
    source.SetDataSet(nullptr);
}

// Two items of the same several names: each has its own sub-fields, which
// refer to the other's; removing either keeps the other's values.
TEST_F(DBSharedField, ASeveralNamesItemBoundTwiceKeepsItsValuesWhenEitherGoes)
{
    for (int removed : {0, 1, 2}) {
        TBound b(&Source, String(), {"Name", "ID;Name", "id;name"});
        if (removed) b.DC.RemoveItem(b.Columns[static_cast<size_t>(removed)].get());
        const std::string label = "removed " + std::to_string(removed);
        const int last = removed ? 1 : 2;
        for (int item = 1; item <= last; ++item) {
            EXPECT_EQ(b.DC.GetDisplayText(1, item), "20;n2") << label;
            const Variant value = b.DC.GetValue(4, item);
            ASSERT_TRUE(VarIsArray(value)) << label;
            EXPECT_EQ(VarToStr(value[0]) + VarToStr(value[1]), "50n5") << label;
        }
        // Read again, after the next binding pass has freed what was left over.
        DS.Refresh();
        for (int item = 1; item <= last; ++item) EXPECT_EQ(b.DC.GetDisplayText(4, item), "50;n5") << label;
        b.DC.ChangeSorting(last, soDescending);
        EXPECT_EQ(Column(b.DC, 0), "n5 n4 n3 n2 n1") << label;
    }
}

// A key on a field an item shows: one value for both, and navigation by key
// still works when the item goes.
TEST_F(DBSharedField, AKeyOnAShownFieldSurvivesTheItemGoing)
{
    for (bool keyFirst : {false, true}) {
        std::unique_ptr<TBound> b;
        if (keyFirst) {
            b = std::make_unique<TBound>(&Source, "ID", std::vector<const char*>{});
            for (const char* name : {"ID", "Value"}) {
                b->Columns.push_back(std::make_unique<cxdbtest::TDBColumn>());
                b->DC.AddItem(b->Columns.back().get());
                b->DC.ChangeFieldName(b->DC.GetItemCount() - 1, name);
            }
        } else {
            b = std::make_unique<TBound>(&Source, "ID", std::vector<const char*>{"ID", "Value"});
        }
        EXPECT_TRUE(b->DC.IsDataField(b->DC.GetItemField(0)));
        ASSERT_TRUE(b->DC.LocateByKey(40)) << keyFirst;
        EXPECT_EQ(DS.FieldByName("ID")->GetAsInteger(), 40) << keyFirst;
        b->DC.RemoveItem(b->Columns[0].get());
        // The key's own field now: no item uses it, but it is bound to the dataset.
        TcxCustomDataFieldList* fields = b->DC.GetFields();
        TcxCustomDataField* key = fields->Fields(fields->Count() - 1);
        ASSERT_TRUE(key->GetInternal());
        EXPECT_FALSE(b->DC.TcxCustomDataController::IsDataField(key)) << keyFirst;
        EXPECT_TRUE(b->DC.IsDataField(key)) << keyFirst;
        EXPECT_EQ(b->DC.FindRecordIndexByKey(20), 1) << keyFirst;
        ASSERT_TRUE(b->DC.LocateByKey(20)) << keyFirst;
        EXPECT_EQ(DS.FieldByName("ID")->GetAsInteger(), 20) << keyFirst;
        EXPECT_EQ(VarToStr(b->DC.GetValue(b->DC.GetFocusedRecordIndex(), 0)), "4") << keyFirst;
        b->DC.SetDataSource(nullptr);
    }
}

// The stream holds a shared field's values once, and reads back.
TEST_F(DBSharedField, TheStreamHoldsASharedFieldOnce)
{
    auto b = Bind();
    TMemoryStream stream;
    b->DC.SaveToStream(&stream);
    stream.SetPosition(0);
    TcxReader reader(&stream);
    EXPECT_EQ(reader.GetText(), "DataController1");
    EXPECT_EQ(reader.GetInteger(), 3);
    for (const char* type : {"TcxIntegerValueType", "TcxFloatValueType", "TcxStringValueType"})
        EXPECT_EQ(reader.GetText(), type);
    stream.SetPosition(0);
    SfItem items[3];
    TcxDataController copy(nullptr);
    const TcxValueTypeClass types[] = {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>(),
                                       cxValueTypeClass<TcxStringValueType>()};
    for (int i = 0; i < 3; ++i) {
        copy.AddItem(&items[i]);
        copy.ChangeValueTypeClass(i, types[i]);
    }
    copy.LoadFromStream(&stream);
    ASSERT_EQ(copy.GetRecordCount(), 5);
    EXPECT_EQ(VarToStr(copy.GetValue(1, 1)), "4");
    EXPECT_EQ(VarToStr(copy.GetValue(1, 2)), "n2");
    // And back into the controller it came from.
    stream.SetPosition(0);
    b->DC.LoadFromStream(&stream);
    EXPECT_EQ(Column(b->DC, 2), "2 4 1 3 0");
}

// A damaged stream, or one written for the items unshared (a column per
// item), is refused before anything of the controller changes: the shared
// column keeps its values through both items.
TEST_F(DBSharedField, ADamagedOrUnsharedStreamLeavesTheSharedColumnAsItWas)
{
    auto saved = [](TcxCustomDataController& ADC) {
        TMemoryStream stream;
        ADC.SaveToStream(&stream);
        return std::string(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    };
    auto b = Bind();
    const std::string good = saved(b->DC);
    // The same records with a column for each of the four items.
    SfItem items[4];
    TcxDataController unshared(nullptr);
    const TcxValueTypeClass types[] = {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>(),
                                       cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxStringValueType>()};
    for (int i = 0; i < 4; ++i) {
        unshared.AddItem(&items[i]);
        unshared.ChangeValueTypeClass(i, types[i]);
    }
    unshared.SetRecordCount(5);
    std::vector<std::pair<std::string, std::string>> cases{{"a column per item", saved(unshared)}};
    for (size_t cut : {size_t{0}, size_t{10}, good.size() / 2, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    // The record count just after the three type names, claiming 2^31 - 1.
    std::string huge = good;
    const size_t count = 4 + 15 + 4 + (4 + 19) + (4 + 17) + (4 + 18);
    ASSERT_EQ(huge.substr(count, 4), std::string("\x05\0\0\0", 4));
    huge.replace(count, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    cases.emplace_back("a record count beyond the stream", huge);

    const std::string before = Column(b->DC, 1) + "|" + Column(b->DC, 2) + "|" + Column(b->DC, 3);
    for (const auto& [name, bytes] : cases) {
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        EXPECT_THROW(b->DC.LoadFromStream(&stream), Exception) << name;
        EXPECT_EQ(Column(b->DC, 1) + "|" + Column(b->DC, 2) + "|" + Column(b->DC, 3), before) << name;
        EXPECT_EQ(saved(b->DC), good) << name;
    }
}

// ---- many items, keys and summaries coming and going ------------------------------------------

// Steps drawn from a seed: items bound, renamed and removed, key and summary
// fields set, the dataset read again, grid mode and sorting switched. After
// each, every item shows the dataset's own text of its field, whichever
// field of the controller holds the definition.
TEST_F(DBSharedField, ItemsKeysAndSummariesOnSharedFieldsShowTheDataSetAfterEveryStep)
{
    const char* const names[] = {"ID", "id", "Value", "VALUE", "Name", "ID;Name", "name;id", "Missing", ""};
    const char* const keys[] = {"", "ID", "value", "Name;ID"};
    auto expected = [&](const String& AName, int ARecord) -> std::string {
        std::string text;
        const std::vector<String> parts = SplitFieldNameList(AName);
        DS.First();
        DS.MoveBy(ARecord);
        for (size_t i = 0; i < parts.size(); ++i) {
            TField* f = DS.FindField(parts[i]);
            text += (i ? ";" : "") + (f ? f->GetDisplayText() : std::string());
        }
        return text;
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        unsigned state = seed * 2654435761u;
        auto draw = [&](unsigned AOf) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % AOf;
        };
        std::vector<std::unique_ptr<SfItem>> items;
        std::vector<String> bound;
        auto dc = std::make_unique<TcxDBDataController>(nullptr);
        dc->SetDataSource(&Source);
        std::vector<TcxDBDataSummaryItem*> sums;
        std::string steps;
        for (int step = 0; step < 40; ++step) {
            const unsigned op = draw(9);
            steps += std::to_string(op);
            SCOPED_TRACE("steps " + steps);
            if (op <= 1 || items.empty()) {
                items.push_back(std::make_unique<SfItem>());
                dc->AddItem(items.back().get());
                bound.push_back(names[draw(std::size(names))]);
                dc->ChangeFieldName(dc->GetItemCount() - 1, bound.back());
            } else if (op == 2) {
                const size_t i = draw(static_cast<unsigned>(items.size()));
                dc->RemoveItem(items[i].get());
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                bound.erase(bound.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (op == 3) {
                const size_t i = draw(static_cast<unsigned>(items.size()));
                bound[i] = names[draw(std::size(names))];
                dc->ChangeFieldName(static_cast<int>(i), bound[i]);
            } else if (op == 4) {
                dc->SetKeyFieldNames(keys[draw(std::size(keys))]);
            } else if (op == 5) {
                TcxDataSummaryItems* footer = dc->GetSummary()->GetFooterSummaryItems();
                if (footer->Count() > 0 && draw(3) == 0) {
                    footer->Delete(static_cast<int>(draw(static_cast<unsigned>(footer->Count()))));
                } else {
                    auto* sum = footer->Count() > 0 && draw(2) ? footer->Items(static_cast<int>(draw(static_cast<unsigned>(footer->Count()))))
                                                              : footer->Add();
                    sum->SetKind(skCount);
                    static_cast<TcxDBDataSummaryItem*>(sum)->SetFieldName(names[draw(std::size(names))]);
                }
            } else if (op == 6) {
                if (draw(2)) {
                    DS.Refresh();
                } else {
                    dc->SetDataSource(nullptr);
                    dc->SetDataSource(&Source);
                }
            } else if (op == 7) {
                dc->GetDataModeController()->SetGridMode(!dc->GetDataModeController()->GetGridMode());
            } else {
                const int item = static_cast<int>(draw(static_cast<unsigned>(items.size())));
                dc->ChangeSorting(item, draw(2) ? soAscending : soNone);
            }
            if (dc->IsGridMode()) continue;
            ASSERT_EQ(dc->GetRecordCount(), 5);
            for (int item = 0; item < dc->GetItemCount(); ++item) {
                if (bound[static_cast<size_t>(item)].empty()) continue;
                // Unsorted or sorted, record r is the dataset's row r.
                for (int r = 0; r < 5; ++r)
                    ASSERT_EQ(dc->GetDisplayText(r, item), expected(bound[static_cast<size_t>(item)], r))
                        << "item " << item << " (" << bound[static_cast<size_t>(item)] << ") record " << r;
            }
        }
        dc->SetDataSource(nullptr);
    }
}

}  // namespace

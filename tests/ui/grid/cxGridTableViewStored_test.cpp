#include <gtest/gtest.h>

#include <memory>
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
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        MakeColumns(View, "tv1");
        Fill({{"ZK1", "1.5"}, {"ZK2", "2.0"}, {"ZK1", "3.5"}});
        View->StoreFilter = true;
        View->GetFiltering()->SetMRUItemsList(true);
        SetFilter(View, "ZK2");
        View->GetFiltering()->AddFilterToMRUItems();
        SetFilter(View, "ZK1");
        View->GetFiltering()->AddFilterToMRUItems();
        View->GetDataController()->GetFilter()->SetActive(true);
    }
    void MakeColumns(TcxGridTableView* AView, const String& APrefix)
    {
        AddColumn("孔号", AView)->SetName(APrefix + "Hole");
        AddColumn("深度", AView)->SetName(APrefix + "Depth");
    }
    static void SetFilter(TcxGridTableView* AView, const String& AHole)
    {
        TcxDataFilterCriteria* filter = AView->GetDataController()->GetFilter();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), AView->GetItem(0), ckEqual, Variant(AHole), AHole);
    }
    static std::vector<String> Names(TcxCustomGridView* AView)
    {
        TStringList list;
        AView->GetProperties(&list);
        std::vector<String> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i));
        return names;
    }
    static String Bytes(TcxFilterCriteria* ACriteria)
    {
        TMemoryStream stream;
        ACriteria->SaveToStream(&stream);
        return StreamToHexText(&stream);
    }
    static String FilterBytes(TcxGridTableView* AView) { return Bytes(AView->GetDataController()->GetFilter()); }
    static std::vector<String> RecentBytes(TcxGridTableView* AView)
    {
        std::vector<String> bytes;
        TcxGridFilterMRUItems* items = AView->GetFiltering()->GetMRUItems();
        for (int i = 0; i < items->GetCount(); ++i) bytes.push_back(Bytes(items->GetItem(i)->GetFilter()));
        return bytes;
    }
};

TEST_F(GridTableFilterStoredTest, TheFilterAndTheRecentFiltersAreListedAfterTheBaseNames)
{
    const std::vector<String> base = {"Footer", "GroupByBox", "GroupFooters", "NewItemRow", "Version"};
    std::vector<String> withFilter = base;
    for (const char* name : {"FilterActive", "Filter", "FilterMRUItem1", "FilterMRUItem0"}) withFilter.push_back(name);
    EXPECT_EQ(Names(View), withFilter);
    View->GetFiltering()->SetMRUItemsList(false);
    EXPECT_EQ(Names(View), (std::vector<String>(withFilter.begin(), withFilter.end() - 2))) << "no recent filters without the list";
    View->StoreFilter = false;
    EXPECT_EQ(Names(View), base);
}

TEST_F(GridTableFilterStoredTest, AStoredLayoutBringsBackTheFilterAndTheRecentFiltersInTheirOrder)
{
    std::vector<std::pair<String, Variant>> stored;
    for (const String& name : Names(View)) {
        Variant value;
        View->GetPropertyValue(name, value);
        stored.emplace_back(name, value);
    }
    Variant first;
    View->GetPropertyValue("FilterMRUItem0", first);
    EXPECT_EQ(first.AsString(), RecentBytes(View)[0]);
    EXPECT_EQ(first.AsString().substr(0, 4), "Hex:");

    // Another view with the same columns takes the layout back.
    TcxGridTableView* other = MakeTableView();
    MakeColumns(other, "tv2");
    other->GetFiltering()->SetMRUItemsList(true);
    for (const auto& [name, value] : stored) other->SetPropertyValue(name, value);
    EXPECT_EQ(FilterBytes(other), FilterBytes(View));
    EXPECT_TRUE(other->GetDataController()->GetFilter()->GetActive());
    EXPECT_EQ(RecentBytes(other), RecentBytes(View));
    ASSERT_EQ(RecentBytes(other).size(), 2u);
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
    for (int i = 0; i < 5; ++i) AddColumn("x", foreign);
    TcxDataFilterCriteria* foreignFilter = foreign->GetDataController()->GetFilter();
    foreignFilter->AddItem(foreignFilter->GetRoot(), foreign->GetItem(6), ckEqual, Variant("ZK1"), "ZK1");
    const String unknownItem = Bytes(foreignFilter);
    delete foreign;

    struct Case {
        const char* name;
        Variant value;
        const char* mentions;   // in the message besides the property
    };
    const std::vector<Case> cases = {
        {"Filter", Variant("Hex:0G"), "G"},
        {"Filter", Variant("Hex:FFFF"), ""},
        {"Filter", Variant(unknownItem), ""},
        {"Filter", Variant(""), ""},
        {"FilterActive", Variant("maybe"), "maybe"},
        {"FilterMRUItem0", Variant("Hex:zz"), "z"},
        {"FilterMRUItemX", Variant(RecentBytes(View)[0]), ""},
    };
    const String filter = FilterBytes(View);
    const std::vector<String> recent = RecentBytes(View);
    for (const Case& c : cases) {
        try {
            View->SetPropertyValue(c.name, c.value);
            ADD_FAILURE() << c.name << " = " << c.value.AsString() << " was taken";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(String("“") + c.name + "”"), String::npos) << e.Message;
            EXPECT_NE(e.Message.find(c.mentions), String::npos) << e.Message;
        }
        EXPECT_EQ(FilterBytes(View), filter) << c.name;
        EXPECT_TRUE(View->GetDataController()->GetFilter()->GetActive()) << c.name;
        EXPECT_EQ(RecentBytes(View), recent) << c.name;
    }
    // The hex error keeps its class.
    EXPECT_THROW(View->SetPropertyValue("Filter", Variant("Hex:0G")), EcxHexStringConvertError);
    View->SetPropertyValue("FilterActive", Variant("false"));
    EXPECT_FALSE(View->GetDataController()->GetFilter()->GetActive());
}

TEST_F(GridTableFilterStoredTest, ItemsAndSummariesAreTheChildren)
{
    TcxDataSummary* summary = View->GetDataController()->GetSummary();
    TcxDataSummaryItem* footer = summary->GetFooterSummaryItems()->Add();
    TcxDataSummaryGroup* group = summary->GetSummaryGroups()->Add();
    TcxDataSummaryItem* groupItem = group->GetSummaryItems()->Add();
    TcxDataSummaryGroupItemLink* link = group->GetLinks()->Add();
    auto children = [this] {
        TStringList list;
        View->GetChildren(&list);
        std::vector<std::pair<String, TObject*>> result;
        for (int i = 0; i < list.GetCount(); ++i) result.emplace_back(list.Get(i), list.GetObject(i));
        return result;
    };
    using Children = std::vector<std::pair<String, TObject*>>;
    EXPECT_EQ(children(), (Children{{"tv1Hole", View->GetItem(0)}, {"tv1Depth", View->GetItem(1)}}));
    View->StoreSummaries = true;
    EXPECT_EQ(children(), (Children{{"tv1Hole", View->GetItem(0)},
                                    {"tv1Depth", View->GetItem(1)},
                                    {"FooterSummaryItem0", footer},
                                    {"SummaryGroup0", group},
                                    {"SummaryGroup0_Item0", groupItem},
                                    {"SummaryGroup0_Link0", link}}));
}

TEST_F(GridTableFilterStoredTest, ChildrenMissingNowAreMadeByTheirStoredNames)
{
    std::vector<TObject*> initialised;
    View->OnInitStoredObject = [&](TcxCustomGridTableView*, TObject* AObject) { initialised.push_back(AObject); };
    TcxDataSummary* summary = View->GetDataController()->GetSummary();

    TObject* column = View->CreateChild("tv1Remark", "TcxGridColumn");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(View->GetItemCount(), 3);
    EXPECT_EQ(View->FindItemByName("tv1Remark"), column);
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
    for (const Case& c : cases) EXPECT_EQ(View->CreateChild(c.name, "TObject") != nullptr, c.made) << c.name;
    EXPECT_EQ(summary->GetFooterSummaryItems()->Count(), 1);
    EXPECT_EQ(summary->GetDefaultGroupSummaryItems()->Count(), 1);
    ASSERT_EQ(summary->GetSummaryGroups()->Count(), 1);
    EXPECT_EQ(summary->GetSummaryGroups()->Items(0)->GetSummaryItems()->Count(), 1);
    EXPECT_EQ(summary->GetSummaryGroups()->Items(0)->GetLinks()->Count(), 1);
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
    hole->SetPropertyValue("Index", Variant(2));
    depth->SetPropertyValue("Index", Variant(1));
    hole->SetPropertyValue("GroupIndex", Variant(5));
    depth->SetPropertyValue("GroupIndex", Variant(2));
    EXPECT_EQ(View->GetItem(0), hole) << "nothing moves yet";
    EXPECT_EQ(View->GetDataController()->GetGroups()->GetLevelCount(), 0) << "nothing is grouped yet";
    auto* remark = dynamic_cast<TcxCustomGridTableItem*>(View->CreateChild("tv1Remark", "TcxGridColumn"));
    ASSERT_NE(remark, nullptr);
    remark->SetPropertyValue("Index", Variant(0));
    View->AfterRestoring();
    EXPECT_EQ(View->GetItem(0), remark);
    EXPECT_EQ(View->GetItem(1), depth);
    EXPECT_EQ(View->GetItem(2), hole);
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
    depth->SetPropertyValue("Index", Variant(0));
    hole->SetPropertyValue("Index", Variant(1));
    View->DeleteChild("tv1Hole", hole);
    View->AfterRestoring();
    ASSERT_EQ(View->GetItemCount(), 1);
    EXPECT_EQ(View->GetItem(0), depth);
}

}  // namespace tablestoredtest

/*
 * Checks that a table view's summary items and group links keep their column as a stored "Column"
 * property holding its name, and find the column again from that name. Both tests take an object
 * made by the view's own data summary, read the property, then pass the object to a shared helper
 * that restores one name after another. A callback tells the helper which column the object holds
 * after each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridTableSummary.h"

namespace {

// Two named columns of a plain table view: 孔号 (ID 0) and 深度 (ID 1).
class GridTableSummaryTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Hole = AddColumn("孔号");
        Hole->SetName("colHole");
        Depth = AddColumn("深度");
        Depth->SetName("colDepth");
    }
    TcxDataSummary* Summary() const { return Data()->GetSummary(); }
    // Each stored name restored into AObject, and the column it then names.
    void ExpectRestores(IcxStoredObject* AObject, const std::function<TcxGridColumn*()>& AColumn)
    {
        struct Restore {
            const char* stored;
            TcxGridColumn* column;
        };
        // Besides the names, the text "1" finds Depth by its ID, while an unknown or empty name
        // leaves no column at all.
        const std::vector<Restore> restores = {
            {"colHole", Hole}, {"colDepth", Depth}, {"1", Depth}, {"nobody", nullptr}, {"", nullptr}};
        for (const Restore& r : restores) {
            SCOPED_TRACE(r.stored);
            // Each round starts from Hole, so a restore that did nothing would show: "1" would
            // still give Hole, and "nobody" would not give null.
            AObject->SetPropertyValue("Column", Variant(Hole->GetName()));
            AObject->SetPropertyValue("Column", Variant(String(r.stored)));
            EXPECT_EQ(AColumn(), r.column);
        }
        // Another name is no property of theirs: nothing changes.
        AObject->SetPropertyValue("Column", Variant(String("colDepth")));
        // The column is Depth at this point, so taking "colHole" in by mistake would turn it to
        // Hole.
        AObject->SetPropertyValue("Kind", Variant(String("colHole")));
        EXPECT_EQ(AColumn(), Depth);
    }

    TcxGridColumn* Hole = nullptr;
    TcxGridColumn* Depth = nullptr;
};

TEST_F(GridTableSummaryTest, AColumnsSummaryIsTheViewsOwnAndStoresItsColumnByName)
{
    // Setting the two kinds puts an item into the view's footer list and one into its default
    // group list, each at index 0 here.
    Depth->GetSummary()->SetFooterKind(skSum);
    Depth->GetSummary()->SetGroupKind(skMax);
    auto* footer = dynamic_cast<TcxGridTableSummaryItem*>(Summary()->GetFooterSummaryItems()->Items(0));
    auto* group = dynamic_cast<TcxGridTableSummaryItem*>(Summary()->GetDefaultGroupSummaryItems()->Items(0));
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(footer->GetColumn(), Depth);

    EXPECT_EQ(footer->GetObjectName(), "");
    std::unique_ptr<TStringList> names(new TStringList);
    EXPECT_TRUE(footer->GetProperties(names.get()));
    ASSERT_EQ(names->GetCount(), 1);
    EXPECT_EQ(names->Get(0), "Column");
    Variant value;
    footer->GetPropertyValue("Column", value);
    EXPECT_EQ(value.AsString(), "colDepth");
    ExpectRestores(footer, [&] { return footer->GetColumn(); });

    footer->SetColumn(nullptr);
    footer->GetPropertyValue("Column", value);
    EXPECT_EQ(value.AsString(), "") << "no column: an empty name";
}

TEST_F(GridTableSummaryTest, AGroupItemLinkOfTheViewNamesItsColumnTheSameWay)
{
    TcxDataSummaryGroup* summaryGroup = Summary()->GetSummaryGroups()->Add();
    auto* link = dynamic_cast<TcxGridTableSummaryGroupItemLink*>(summaryGroup->GetLinks()->Add(Hole));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetColumn(), Hole);
    Variant value;
    link->GetPropertyValue("Column", value);
    EXPECT_EQ(value.AsString(), "colHole");
    ExpectRestores(link, [&] { return link->GetColumn(); });
    // Restored to a column, the link binds the summary group to it.
    EXPECT_EQ(Summary()->GetSummaryGroups()->GroupOfItemLink(Depth), summaryGroup);
    // The helper leaves the link on Depth, so Hole, for which it was added, no longer has a group.
    EXPECT_EQ(Summary()->GetSummaryGroups()->GroupOfItemLink(Hole), nullptr);
}

}  // namespace

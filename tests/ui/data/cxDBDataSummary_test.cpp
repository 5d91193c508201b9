#include <gtest/gtest.h>

#include "platform/db/Fields.h"
#include "tests/ui/data/cxDBDataTestSupport.h"

namespace {

class DBSummaryField : public ::testing::Test {
protected:
    void SetUp() override
    {
        cxdbtest::MakeTable(DS, 4, [](int i) { return i * 1.5; });
        Source.SetDataSet(&DS);
    }
    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
};

// A footer item names a dataset field that no column shows; it follows the
// field's values, and forgetting the name frees its field.
TEST_F(DBSummaryField, AnItemSummarisesAFieldNoColumnShows)
{
    cxdbtest::TBound b(&Source);
    b.DC.RemoveItem(b.Columns[2].get());   // the Value column goes
    TcxDataSummary* s = b.DC.GetSummary();
    auto* item = dynamic_cast<TcxDBDataSummaryItem*>(s->GetFooterSummaryItems()->Add());
    ASSERT_NE(item, nullptr);
    item->SetKind(skSum);
    const int fields = b.DC.GetFields()->Count();
    item->SetFieldName("Value");
    EXPECT_EQ(b.DC.GetFields()->Count(), fields + 1);
    EXPECT_EQ(VarToStr(s->GetFooterSummaryValue(0)), "15");
    ASSERT_TRUE(DS.Locate("ID", 20, TLocateOptions()));
    DS.Edit();
    DS.FieldByName("Value")->SetAsFloat(10);
    DS.Post();
    EXPECT_EQ(VarToStr(s->GetFooterSummaryValue(0)), "22");
    item->SetFieldName("ID");
    EXPECT_EQ(b.DC.GetFields()->Count(), fields + 1);
    EXPECT_EQ(VarToStr(s->GetFooterSummaryValue(0)), "100");
    item->SetFieldName("");
    EXPECT_EQ(b.DC.GetFields()->Count(), fields);
    EXPECT_EQ(item->GetField(), nullptr);
    EXPECT_TRUE(VarIsEmpty(s->GetFooterSummaryValue(0)));
    // Items that still own a field go with the controller or on their own.
    item->SetFieldName("Value");
    s->GetFooterSummaryItems()->Add()->SetKind(skCount);
    auto* second = static_cast<TcxDBDataSummaryItem*>(s->GetFooterSummaryItems()->Items(1));
    second->SetFieldName("Name");
    s->GetFooterSummaryItems()->Delete(1);
    EXPECT_EQ(b.DC.GetFields()->Count(), fields + 1);
}

}  // namespace

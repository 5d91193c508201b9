#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

namespace {

class VGridStreamingTest : public vgridtest::VGridTest {
protected:
    // The grid written and read into a new grid on the same form.
    TcxVerticalGrid* ReadBack()
    {
        TMemoryStream stream;
        stream.WriteComponent(Grid);
        stream.SetPosition(0);
        auto* other = new TcxVerticalGrid(Form);
        other->SetParent(Form);
        stream.ReadComponent(other);
        return other;
    }
};

TEST_F(VGridStreamingTest, RowsAreReadBackInsideTheirParents)
{
    TcxCategoryRow* hole = AddCategory("钻孔");
    TcxEditorRow* name = AddEditor("孔号", "String", hole);
    name->SetHeight(30);
    TcxEditorRow* depth = AddEditor("深度", "Float", hole);
    depth->SetVisible(false);
    hole->SetExpanded(false);
    AddEditor("备注");

    TcxVerticalGrid* other = ReadBack();
    TcxCustomRow* root = other->GetRootRow();
    ASSERT_EQ(root->Count(), 2);
    auto* category = dynamic_cast<TcxCategoryRow*>(root->GetRow(0));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetProperties()->GetCaption(), "钻孔");
    EXPECT_FALSE(category->GetExpanded());
    EXPECT_EQ(category->GetParentComponent(), other);
    ASSERT_EQ(category->Count(), 2);
    auto* first = dynamic_cast<TcxEditorRow*>(category->GetRow(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetProperties()->GetCaption(), "孔号");
    EXPECT_EQ(first->GetHeight(), 30);
    EXPECT_EQ(first->GetParentComponent(), category);
    EXPECT_EQ(first->GetVerticalGrid(), other);
    EXPECT_FALSE(category->GetRow(1)->GetVisible());
    EXPECT_TRUE(category->GetRow(1)->GetExpanded());
    auto* last = dynamic_cast<TcxEditorRow*>(root->GetRow(1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetProperties()->GetCaption(), "备注");
    EXPECT_EQ(last->GetHeight(), -1);
    // The rows are the new grid's, not the first grid's.
    EXPECT_EQ(Grid->GetRootRow()->Count(), 2);
    EXPECT_EQ(last->GetOwner(), other);
}

TEST_F(VGridStreamingTest, ARowAtItsDefaultsStoresOnlyItsClassAndName)
{
    AddCategory("")->SetName("Row1");
    TMemoryStream stream;
    stream.WriteComponent(Grid->GetRootRow()->GetRow(0));
    const String bytes(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    EXPECT_EQ(bytes, String("LCS1\x0eTcxCategoryRow\x04Row1\x00\x00", 26));
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/classes/Filer.h"
#include "tests/ui/foundation/PublishedValues.h"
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

// The grid publishes what its forms hold, by name, and nothing more: a
// stream naming anything else is refused as naming a property the grid does
// not have.
TEST_F(VGridStreamingTest, TheGridPublishesExactlyWhatItsFormsHold)
{
    EXPECT_EQ(testsupport::PublishedNames(Grid), (std::set<String>{"Align",         "Anchors",     "BorderStyle", "Constraints", "DragCursor",
                                       "DragKind",      "DragMode",    "Enabled",     "Font",        "Height",
                                       "Images",        "LayoutStyle", "Left",        "LookAndFeel", "OptionsBehavior",
                                       "OptionsData",   "OptionsView", "ParentFont",  "PopupMenu",   "Styles",
                                       "TabOrder",      "TabStop",     "Top",         "Visible",     "Width"}));
}

// The border, the look and the drag cursor read back as written. The grid
// starts with the default cursor, so its drag cursor is stored whatever it
// is, the class library's drag cursor too; the border only when it is not
// the default one.
TEST_F(VGridStreamingTest, BorderLookAndDragCursorReadBackAsWritten)
{
    auto stored = [](TObject* AInstance, const char* APath) {
        const std::vector<String> paths = testsupport::StoredPaths(AInstance);
        return std::find(paths.begin(), paths.end(), APath) != paths.end();
    };
    EXPECT_EQ(Grid->DragCursor, crDefault);
    EXPECT_TRUE(stored(Grid, "DragCursor"));
    // The fixture's grid has no border.
    EXPECT_TRUE(stored(Grid, "BorderStyle"));
    EXPECT_FALSE(stored(Grid, "LookAndFeel.Kind"));
    const struct {
        TCursor Cursor;
        TcxControlBorderStyle Border;
        TcxLookAndFeelKind Kind;
    } cases[] = {{crDrag, cxcbsNone, lfFlat}, {crDefault, cxcbsDefault, lfStandard}, {crHandPoint, cxcbsNone, lfUltraFlat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cursor);
        Grid->DragCursor = c.Cursor;
        Grid->SetBorderStyle(c.Border);
        Grid->GetLookAndFeel()->SetKind(c.Kind);
        EXPECT_TRUE(stored(Grid, "DragCursor"));
        EXPECT_EQ(stored(Grid, "BorderStyle"), c.Border != cxcbsDefault);
        EXPECT_TRUE(stored(Grid, "LookAndFeel.Kind"));
        TcxVerticalGrid* other = ReadBack();
        EXPECT_EQ(other->DragCursor, c.Cursor);
        EXPECT_EQ(other->GetBorderStyle(), c.Border);
        EXPECT_EQ(other->GetLookAndFeel()->GetKind(), c.Kind);
        EXPECT_TRUE(other->GetLookAndFeel()->IsKindStored());
        delete other;
    }
}

}  // namespace

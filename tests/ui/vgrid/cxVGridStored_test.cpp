// The grid's stored layout: the paint style and widths by name, and the rows
// a stored layout may make.

#include <gtest/gtest.h>

#include "platform/classes/Strings.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

TEST_F(VGridTest, StoredPropertiesReadAndWriteThroughTheOptions)
{
    TStringList Names;
    EXPECT_TRUE(Grid->GetProperties(&Names));
    ASSERT_EQ(Names.GetCount(), 4);
    EXPECT_EQ(Names.Get(0), "PaintStyle");
    EXPECT_EQ(Names.Get(3), "NewLoad");
    // Lays the grid out first, because the limit on HeaderWidth below is taken from the width of
    // the band.
    Grid->LayoutChanged();
    struct Case {
        const char* Name;
        Variant Written;
        int Read;
    };
    // The header width goes through its setter: in a 300-pixel band it leaves
    // the values their minimum of 40.
    for (const Case& C : {Case{"PaintStyle", Variant(1), 1}, Case{"HeaderWidth", Variant(290), 260},
                          Case{"ValueWidth", Variant(10), 40}, Case{"PaintStyle", Variant(0), 0}}) {
        Grid->SetPropertyValue(C.Name, C.Written);
        Variant Value;
        Grid->GetPropertyValue(C.Name, Value);
        EXPECT_EQ(Value.AsInteger(), C.Read) << C.Name;
    }
    EXPECT_FALSE(Grid->GetNewLoad());
    // Writing NewLoad turns it on even when the value is 0: 0 goes in and 1 comes back.
    Grid->SetPropertyValue("NewLoad", Variant(0));
    EXPECT_TRUE(Grid->GetNewLoad());
    Variant Value;
    Grid->GetPropertyValue("NewLoad", Value);
    EXPECT_EQ(Value.AsInteger(), 1);
    // Value still holds the 1 from before, so finding it empty shows that an unknown name clears
    // it.
    Grid->GetPropertyValue("Unknown", Value);
    EXPECT_TRUE(VarIsEmpty(Value));
    EXPECT_NO_THROW(Grid->SetPropertyValue("Unknown", Variant(5)));
    EXPECT_EQ(Grid->GetObjectName(), Grid->GetName());
    Grid->StoredObjectName = "钻孔表";
    EXPECT_EQ(Grid->GetObjectName(), "钻孔表");
}

TEST_F(VGridTest, StoredLayoutsMakeOnlyCategoryRowsAndListRowsByName)
{
    Grid->SetName("Grid1");
    // The class name is matched without regard to letter case.
    auto* First = dynamic_cast<TcxCategoryRow*>(Grid->CreateChild("甲", "tcxcategoryrow"));
    auto* Second = dynamic_cast<TcxCategoryRow*>(Grid->CreateChild("乙", "TcxCategoryRow"));
    ASSERT_TRUE(First && Second);
    // The first argument does not become the name. Names are built from the grid's name, with a
    // number added once the plain one is taken.
    EXPECT_EQ(First->GetName(), "Grid1RuntimeCreatedRow");
    EXPECT_EQ(Second->GetName(), "Grid1RuntimeCreatedRow1");
    EXPECT_EQ(Grid->CreateChild("丙", "TcxEditorRow"), nullptr);
    EXPECT_EQ(Grid->GetRows()->Count(), 2);

    TStringList Children;
    Grid->GetChildren(&Children);
    ASSERT_EQ(Children.GetCount(), 2);
    EXPECT_EQ(Children.GetObject(1), Second);
    // Until NewLoad is set the rows are listed as objects with empty texts; afterwards the text is
    // the row's name.
    EXPECT_EQ(Children.Get(0), "");
    Grid->SetPropertyValue("NewLoad", Variant(1));
    Children.Clear();
    Grid->GetChildren(&Children);
    EXPECT_EQ(Children.Get(0), "Grid1RuntimeCreatedRow");
}

}  // namespace

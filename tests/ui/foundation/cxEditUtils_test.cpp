/*
 * Checks small helpers of the editors: character and input-state conversion, size and region
 * merging, the search for an owning component, and strict Variant comparison. Each test stands
 * alone and calls its helper directly, with no window or message loop.
 */
#include "ui/foundation/cxEditUtils.h"

#include <memory>

#include "platform/ole/Variant.h"
#include "platform/win/Gdi.h"
#include "ui/foundation/cxClasses.h"
#include <gtest/gtest.h>

namespace {

TEST(EditUtilsTest, BlankCharacters)
{
    // Covers all 256 codes; where char is signed, those from 128 up arrive as negative values and
    // must still count as not blank.
    for (int c = 0; c < 256; ++c) {
        const bool blank = c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
        EXPECT_EQ(IsBlankChar(static_cast<char>(c)), blank) << c;
    }
}

TEST(EditUtilsTest, MouseButtonsAndKeys)
{
    EXPECT_EQ(MouseButtonToShift(mbLeft), TShiftState{ssLeft});
    EXPECT_EQ(MouseButtonToShift(mbRight), TShiftState{ssRight});
    EXPECT_EQ(MouseButtonToShift(mbMiddle), TShiftState{ssMiddle});
    // The masks use the Windows MK_ bits: left 1, right 2, shift 4, control 8, middle 16. Ctrl
    // with the left button is 8 + 1 = 9; Alt and a double click have no bit and add nothing.
    struct Case {
        TShiftState shift;
        WORD keys;
    } cases[] = {
        {TShiftState{ssCtrl, ssLeft}, 9},
        {TShiftState{ssShift, ssRight, ssMiddle}, 4 | 2 | 16},
        {TShiftState{ssAlt, ssDouble}, 0},
        {TShiftState{}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShiftStateToMouseKeys(c.shift), c.keys);
}

TEST(EditUtilsTest, EnlargeSizeTakesTheLargerOfEach)
{
    TSize size{10, 40};
    EnlargeSize(size, TSize{25, 5});
    EXPECT_EQ(size.cx, 25);
    EXPECT_EQ(size.cy, 40);
}

TEST(EditUtilsTest, Regions)
{
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(20, 5, 30, 15);
    EXPECT_TRUE(IsRegionEmpty(empty));
    EXPECT_FALSE(IsRegionEmpty(a));
    // The union is stored in the first region, which grows with each call.
    UniteRegions(empty, a);
    UniteRegions(empty, b);
    RECT box{};
    GetRgnBox(empty, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 15);
    // The bounding box alone would also fit one big rectangle. This point lies in the gap between
    // x = 10 and x = 20, so it proves the shapes stayed separate.
    EXPECT_FALSE(PtInRegion(empty, 15, 5));
    EXPECT_TRUE(PtInRegion(empty, 25, 12));
    DeleteObject(empty);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(EditUtilsTest, OwnerComponentFollowsTheChain)
{
    auto component = std::make_unique<TComponent>(nullptr);
    TcxInterfacedPersistent first(component.get());
    TcxInterfacedPersistent second(&first);
    TcxInterfacedPersistent orphan(nullptr);
    // The search goes from second through first to the component; a chain that ends without a
    // component gives null.
    EXPECT_EQ(FindOwnerComponent(&second), component.get());
    EXPECT_EQ(FindOwnerComponent(component.get()), component.get());
    EXPECT_EQ(FindOwnerComponent(&orphan), nullptr);
    EXPECT_EQ(FindOwnerComponent(nullptr), nullptr);
}

TEST(EditUtilsTest, SameTypeEquality)
{
    EXPECT_TRUE(VarEqualsSameType(Variant(3), Variant(3)));
    // The types must match as well as the values: an integer 3 and a double 3.0 differ.
    EXPECT_FALSE(VarEqualsSameType(Variant(3), Variant(3.0)));
    EXPECT_FALSE(VarEqualsSameType(Variant("3"), Variant(3)));
    EXPECT_FALSE(VarEqualsSameType(Variant("a"), Variant("b")));
    EXPECT_TRUE(VarEqualsSameType(Null(), Null()));
}

}  // namespace

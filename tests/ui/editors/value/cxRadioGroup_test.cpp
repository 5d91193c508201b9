#include "ui/editors/value/cxRadioGroup.h"

#include <gtest/gtest.h>

namespace {

// The file layouts the data import dialog offers in its "数据格式" group.
const char* const kLayouts[] = {"方位角 累距 高程 备注", "方位角 间距 高程 备注", "坐标X 坐标Y 高程 备注"};

TEST(RadioGroupValue, ItemsWithoutValuesAreChosenByTheirCaptionInTheSameCase)
{
    TcxRadioGroupItems items(nullptr);
    for (const char* c : kLayouts) items.Add()->SetCaption(c);
    struct Case {
        Variant value;
        int index;
        String text;
    } cases[] = {
        {Variant("方位角 间距 高程 备注"), 1, "方位角 间距 高程 备注"},
        {Variant("坐标X 坐标Y 高程 备注"), 2, "坐标X 坐标Y 高程 备注"},
        {Variant("坐标x 坐标y 高程 备注"), -1, "无"},
        {Null(), -1, "无"},
        {Variant(1), -1, "无"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GetRadioGroupItemIndex(k.value, &items), k.index) << VarToStr(k.value);
        EXPECT_EQ(RadioGroupDisplayText(k.value, &items, "无"), k.text) << VarToStr(k.value);
    }
    // An index gives the caption back as the edit value.
    EXPECT_EQ(VarToStr(PrepareRadioGroupEditValue(2, &items, Null())), kLayouts[2]);
    EXPECT_TRUE(VarIsNull(PrepareRadioGroupEditValue(-1, &items, Null())));
}

TEST(RadioGroupValue, ItemsWithValuesAreChosenByEqualValuesTheFirstWinning)
{
    TcxRadioGroupItems items(nullptr);
    items.Add()->SetCaption("甲");
    TcxRadioGroupItem* b = items.Add();
    b->SetCaption("乙");
    b->SetValue(2);
    TcxRadioGroupItem* c = items.Add();
    c->SetCaption("丙");
    c->SetValue(2);
    items.Add()->SetCaption("3");
    struct Case {
        Variant value;
        int index;
    } cases[] = {
        {Variant("甲"), 0}, {Variant(2), 1}, {Variant(2.0), 1}, {Variant("乙"), -1}, {Variant(3), 3}, {Variant(5), -1},
    };
    for (const Case& k : cases) EXPECT_EQ(GetRadioGroupItemIndex(k.value, &items), k.index) << VarToStr(k.value);

    struct Prepared {
        int index;
        Variant value;
    } prepared[] = {{0, Variant("甲")}, {1, Variant(2)}, {-1, Variant("无")}, {9, Variant("无")}};
    for (const Prepared& k : prepared) {
        Variant v = PrepareRadioGroupEditValue(k.index, &items, Variant("无"));
        EXPECT_EQ(VarType(v), VarType(k.value)) << k.index;
        EXPECT_EQ(VarToStr(v), VarToStr(k.value)) << k.index;
    }
}

TEST(RadioGroupValue, IndexesAreClampedAndColumnsLimitedByTheItems)
{
    struct Clamp {
        int value, buttons, index;
    } clamps[] = {{5, 3, 2}, {-7, 3, -1}, {1, 3, 1}, {-1, 3, -1}, {0, 0, -1}};
    for (const Clamp& k : clamps) EXPECT_EQ(ClampRadioGroupItemIndex(k.value, k.buttons), k.index) << k.value;
    struct Columns {
        int asked, items, columns;
    } columns[] = {{3, 4, 3}, {3, 5, 3}, {1, 3, 1}, {3, 0, 1}, {5, 2, 2}};
    for (const Columns& k : columns) EXPECT_EQ(RadioGroupColumnCount(k.asked, k.items), k.columns) << k.asked;
}

TEST(RadioGroupValue, AnItemsValueChangesOnlyForAnotherTypeOrContentAndIsCopied)
{
    TcxRadioGroupItems items(nullptr);
    TcxRadioGroupItem* a = items.Add();
    a->SetCaption("甲");
    a->SetTag(4);
    a->SetValue(1);
    a->SetValue(1.0);
    EXPECT_EQ(VarType(a->GetValue()), varDouble);
    TcxRadioGroupItem* b = items.Add();
    EXPECT_TRUE(VarIsNull(b->GetValue()));   // Null when made
    b->Assign(a);
    EXPECT_EQ(VarType(b->GetValue()), varDouble);
    EXPECT_EQ(b->GetCaption(), "甲");
    EXPECT_EQ(b->GetTag(), 4);
}

}  // namespace

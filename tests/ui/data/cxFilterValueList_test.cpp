/*
 * Checks the list of entries offered for filtering a field: where each kind of entry lands, how
 * repeats and the count limit act, and which entry stands for a given condition. TFilled starts a
 * list with its two fixed entries, and Entries turns the result into one comma-joined string to
 * compare. The last test feeds the same values one at a time and all at once and expects equal
 * lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/data/cxFilterTestSupport.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/data/cxVariants.h"

namespace {

using cxfiltertest::TTestCriteria;

String Entries(const TcxFilterValueList& L)
{
    String s;
    for (int i = 0; i < L.GetCount(); ++i) {
        if (i) s += ",";
        const TcxFilterValueItem& item = L.GetItem(i);
        s += item.Kind == vekMRUSeparator ? String("|") : item.DisplayText;
    }
    return s;
}

struct TFilled {
    TTestCriteria Criteria;
    // Declared after Criteria, so the list is made from a finished criteria and destroyed before
    // it.
    std::unique_ptr<TcxFilterValueList> List{Criteria.CreateValueList()};
    TFilled()
    {
        List->Add(vekAll, Null(), "(全部显示)", false);
        List->Add(vekCustom, Null(), "(定制过滤...)", false);
    }
    void Values(std::initializer_list<int> V)
    {
        for (int v : V) List->Add(vekValue, Variant(v), std::to_string(v), false);
    }
};

TEST(cxFilterValueListTest, ValuesGoInOrderOnceEach)
{
    TFilled f;
    // The second 2 adds no entry. The blanks entry comes last but lands ahead of the values, which
    // moves the first value to index 3.
    f.Values({3, 1, 2, 2});
    f.List->Add(vekBlanks, Null(), "(空)", false);
    EXPECT_EQ(Entries(*f.List), "(全部显示),(定制过滤...),(空),1,2,3");
    EXPECT_EQ(f.List->FirstValueIndex(), 3);
    // With true as the last argument the value goes to the end and not to its sorted place, so 0
    // follows 3.
    f.List->Add(vekValue, Variant(0), "0", true);
    EXPECT_EQ(Entries(*f.List), "(全部显示),(定制过滤...),(空),1,2,3,0");
}

TEST(cxFilterValueListTest, AFullListTakesNoMoreValues)
{
    TFilled f;
    // The limit counts the two fixed entries too. That leaves room for one value, and the first to
    // arrive, 5, keeps it although 4 sorts lower.
    f.Criteria.MaxValueListCount = 3;
    f.Values({5, 4, 6});
    EXPECT_EQ(Entries(*f.List), "(全部显示),(定制过滤...),5");
}

TEST(cxFilterValueListTest, RecentFiltersStayOnTopInTheirOrder)
{
    TFilled f;
    f.Values({1, 2});
    EXPECT_EQ(f.List->MRUSeparatorIndex(), -1);
    // The first recent filter brings the separator with it, and the second goes between the two.
    // Three entries now stand on top, so the value 2 moves from index 3 to 6.
    f.List->Add(vekMRU, Variant(9), "A", false);
    f.List->Add(vekMRU, Variant(8), "B", false);
    EXPECT_EQ(Entries(*f.List), "A,B,|,(全部显示),(定制过滤...),1,2");
    EXPECT_EQ(f.List->MRUSeparatorIndex(), 2);
    int index = -1;
    EXPECT_TRUE(f.List->Find(Variant(8), "B", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(f.List->Find(Variant(2), "2", index));
    EXPECT_EQ(index, 6);
}

TEST(cxFilterValueListTest, TheEntryThatShowsACondition)
{
    TFilled f;
    f.List->Add(vekBlanks, Null(), "(空)", false);
    f.List->Add(vekNonBlanks, Null(), "(非空)", false);
    f.Values({1, 5, 9});
    TTestCriteria& c = f.Criteria;
    struct Case {
        const char* Name;
        // Each call adds one more condition to the same criteria and returns it; the earlier ones
        // stay, and the lookup gets just the new one. An equality at the root finds its value or
        // falls back to the entry for all, while another kind or a nested condition shows as
        // custom.
        std::function<TcxFilterCriteriaItem*()> Make;
        String Expected;
    } cases[] = {
        {"a listed value", [&] { return c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(5), "5"); }, "5"},
        {"a value not listed", [&] { return c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(6), "6"); }, "(全部显示)"},
        {"another kind", [&] { return c.GetRoot()->AddItem(c.F(0), ckGreater, Variant(5), "5"); }, "(定制过滤...)"},
        {"nested", [&] { return c.GetRoot()->AddItemList(jkOr)->AddItem(c.F(0), ckEqual, Variant(5), "5"); },
         "(定制过滤...)"},
        {"null", [&] { return c.GetRoot()->AddItem(c.F(0), ckEqual, Null(), ""); }, "(空)"},
        {"not null", [&] { return c.GetRoot()->AddItem(c.F(0), ckNotEqual, Null(), ""); }, "(非空)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        int index = f.List->GetItemIndexByCriteriaItem(k.Make());
        ASSERT_GE(index, 0);
        EXPECT_EQ(f.List->GetItem(index).DisplayText, k.Expected);
    }
    EXPECT_EQ(f.List->GetItemIndexByCriteriaItem(nullptr), -1);
    // With no entries left there is nothing to fall back to, so even a null condition gives -1.
    f.List->Clear();
    EXPECT_EQ(f.List->GetItemIndexByCriteriaItem(c.GetRoot()->AddItem(c.F(0), ckEqual, Null(), "")), -1);
}

TEST(cxFilterValueListTest, DisplayTextsCompareWithoutCaseWhenAsked)
{
    TTestCriteria criteria;
    criteria.SetOptions({fcoCaseInsensitive});
    std::unique_ptr<TcxFilterValueList> list(criteria.CreateValueList());
    // The text now decides both order and sameness. "B" repeats "b" although their values 2 and 1
    // differ, and the spelling that came first stays.
    list->SortByDisplayText = true;
    list->Add(vekValue, Variant(1), "b", false);
    list->Add(vekValue, Variant(2), "B", false);
    list->Add(vekValue, Variant(3), "a", false);
    EXPECT_EQ(Entries(*list), "a,b");
}

// Many values met in turn give the entries that adding each gives, whatever
// their order, repeats, kinds, case and the list's bound.
TEST(cxFilterValueListTest, ValuesAddedAtOnceEqualValuesAddedInTurn)
{
    struct Case {
        const char* name;
        std::vector<Variant> values;
        bool byText;
        bool caseless;
        int max;
        bool recentFirst;
    };
    std::vector<Variant> many;
    // 613 is prime and does not divide 7919, so the values run through all of 0 to 612 in
    // scattered order (0, 563, 513, ...) and each comes up three or four times.
    for (int i = 0; i < 2000; ++i) many.push_back(Variant((i * 7919) % 613));
    const std::vector<Variant> words{Variant("b"), Variant("B"), Variant("a"), Variant("粉土"), Variant("A"),
                                     Variant("粉土"), Variant("c")};
    const std::vector<Variant> mixed{Variant(3), Variant(2.5), Variant("x"), Variant(3), Variant(-1), Variant("x"),
                                     Variant(2.5), Variant(true)};
    const Case cases[] = {
        {"numbers, repeats", many, false, false, 0, false},
        {"numbers, bound", many, false, false, 40, false},
        {"texts", words, true, false, 0, false},
        {"texts without case", words, true, true, 0, false},
        {"texts without case, bound", words, true, true, 5, false},
        {"mixed kinds", mixed, false, false, 0, false},
        {"after a recent filter", mixed, false, false, 0, true},
        {"none", {}, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFilled inTurn, atOnce;
        for (TFilled* f : {&inTurn, &atOnce}) {
            f->Criteria.MaxValueListCount = c.max;
            if (c.caseless) f->Criteria.SetOptions({fcoCaseInsensitive});
            f->List->SortByDisplayText = c.byText;
            // The value "x" also occurs in mixed, so both ways of adding must treat a value
            // already held by a recent filter alike.
            if (c.recentFirst) f->List->Add(vekMRU, Variant("x"), "x", false);
        }
        for (const Variant& v : c.values) inTurn.List->Add(vekValue, v, VarToStr(v), false);
        size_t texts = 0;
        // The callback gets an index into the values passed in, and its calls are counted for the
        // check below.
        atOnce.List->AddValues(c.values, [&](size_t i) {
            ++texts;
            return VarToStr(c.values[i]);
        });
        ASSERT_EQ(atOnce.List->GetCount(), inTurn.List->GetCount());
        // Values compared as values get a text each only when listed.
        if (!c.byText && !c.recentFirst) {
            // Repeats and values past the bound must not cost a text. With the bound of 40, two
            // fixed entries leave 38 values and so 38 calls.
            EXPECT_EQ(texts, static_cast<size_t>(atOnce.List->GetCount() - atOnce.List->FirstValueIndex()));
        }
        for (int i = 0; i < inTurn.List->GetCount(); ++i) {
            EXPECT_EQ(atOnce.List->GetItem(i).Kind, inTurn.List->GetItem(i).Kind) << i;
            EXPECT_EQ(atOnce.List->GetItem(i).DisplayText, inTurn.List->GetItem(i).DisplayText) << i;
            EXPECT_TRUE(VariantsEqual(atOnce.List->GetItem(i).Value, inTurn.List->GetItem(i).Value)) << i;
        }
    }
}

}  // namespace

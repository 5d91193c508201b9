// Which filters the one-column custom filter dialog can show.
#include "ui/grid/filter/cxFilterDialog.h"

#include <functional>

#include "tests/ui/grid/filter/FilterTestSupport.h"

namespace {

using filtertest::TTestFieldCriteria;

struct ComplexityCase {
    const char* Name;
    std::function<void(TTestFieldCriteria&)> Build;
    bool TooComplex;
};

TEST(FilterComplexityTest, OnlyOneBasicConditionOrPairPerColumnUnderAnAndRoot)
{
    const Variant One(int32_t(1)), Five(int32_t(5));
    const ComplexityCase Cases[] = {
        {"empty", [](TTestFieldCriteria&) {}, false},
        {"empty under OR", [](TTestFieldCriteria& C) { C.GetRoot()->SetBoolOperatorKind(jkOr); }, true},
        {"one basic condition",
         [&](TTestFieldCriteria& C) { C.GetRoot()->AddItem(C.F(0), ckGreater, Five, "5"); }, false},
        {"four basic kinds, one column each",
         [&](TTestFieldCriteria& C) {
             TcxFilterConditionKind Kinds[] = {ckEqual, ckNotEqual, ckLess, ckLessEqual};
             for (int I = 0; I < 4; ++I) C.GetRoot()->AddItem(C.F(I), Kinds[I], One, "1");
         },
         false},
        {"like and not like",
         [&](TTestFieldCriteria& C) {
             C.GetRoot()->AddItem(C.F(0), ckLike, Variant(String("a%")), "a%");
             C.GetRoot()->AddItem(C.F(1), ckNotLike, Variant(String("b%")), "b%");
             C.GetRoot()->AddItem(C.F(2), ckGreaterEqual, One, "1");
         },
         false},
        {"between", [&](TTestFieldCriteria& C) { C.GetRoot()->AddItem(C.F(0), ckBetween, One, "1"); }, true},
        {"a relative date", [&](TTestFieldCriteria& C) { C.GetRoot()->AddItem(C.F(0), ckToday, Null(), ""); },
         true},
        {"two separate conditions on one column",
         [&](TTestFieldCriteria& C) {
             C.GetRoot()->AddItem(C.F(0), ckGreater, One, "1");
             C.GetRoot()->AddItem(C.F(0), ckLess, Five, "5");
         },
         true},
        {"an OR pair on one column beside another column",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckLess, One, "1");
             C.GetRoot()->AddItem(C.F(1), ckEqual, One, "1");
         },
         false},
        {"an AND pair", [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkAnd);
             Pair->AddItem(C.F(0), ckGreater, One, "1");
             Pair->AddItem(C.F(0), ckLess, Five, "5");
         },
         false},
        {"a pair and a condition on the same column",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckLess, One, "1");
             C.GetRoot()->AddItem(C.F(0), ckEqual, One, "1");
         },
         true},
        {"a NOT group",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkNotOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckLess, One, "1");
         },
         true},
        {"a pair over two columns",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(1), ckLess, One, "1");
         },
         true},
        {"a list of three",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* List = C.GetRoot()->AddItemList(jkOr);
             for (int I = 0; I < 3; ++I) List->AddItem(C.F(0), ckEqual, Variant(int32_t(I)), "");
         },
         true},
        {"a pair holding a list",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItemList(jkAnd)->AddItem(C.F(0), ckLess, One, "1");
         },
         true},
        {"a pair with a between",
         [&](TTestFieldCriteria& C) {
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckNotBetween, One, "1");
         },
         true},
    };
    for (const ComplexityCase& Case : Cases) {
        TTestFieldCriteria Criteria;
        Case.Build(Criteria);
        EXPECT_EQ(IsFilterTooComplex(&Criteria), Case.TooComplex) << Case.Name;
    }
}

}  // namespace

// Which filters the one-column custom filter dialog can show.
#include "ui/grid/filter/cxFilterDialog.h"

#include <functional>

#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/foundation/cxEdit.h"

namespace {

using filtertest::TTestFieldCriteria;

// One row of the table. Build receives a criteria object with nothing in it yet, and Name is
// printed when the row fails, because all rows share one expectation.
struct ComplexityCase {
    const char* Name;
    std::function<void(TTestFieldCriteria&)> Build;
    bool TooComplex;
};

// Accepted rows keep an AND root and give a column either one basic condition or one AND/OR list
// of two. Most refused rows differ from an accepted one in a single respect, so a failing row
// points at the rule that broke.
TEST(FilterComplexityTest, OnlyOneBasicConditionOrPairPerColumnUnderAnAndRoot)
{
    // The row lambdas capture these by reference, so both must be declared before the table and
    // live until the loop has run.
    const Variant One(int32_t(1)), Five(int32_t(5));
    const ComplexityCase Cases[] = {
        {"empty", [](TTestFieldCriteria&) {}, false},
        {"empty under OR", [](TTestFieldCriteria& C) { C.GetRoot()->SetBoolOperatorKind(jkOr); }, true},
        {"one basic condition",
         [&](TTestFieldCriteria& C) { C.GetRoot()->AddItem(C.F(0), ckGreater, Five, "5"); }, false},
        {"four basic kinds, one column each",
         [&](TTestFieldCriteria& C) {
             // Gives F0 = 1, F1 <> 1, F2 < 1 and F3 <= 1. The columns differ, so four conditions
             // still count as one each.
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
             // Means the same as the accepted AND pair below (above 1 and below 5), but the
             // conditions sit directly under the root instead of in a list of their own.
             C.GetRoot()->AddItem(C.F(0), ckGreater, One, "1");
             C.GetRoot()->AddItem(C.F(0), ckLess, Five, "5");
         },
         true},
        {"an OR pair on one column beside another column",
         [&](TTestFieldCriteria& C) {
             // The list as a whole is F0's single entry, and F1 = 1 belongs to another column, so
             // neither column exceeds its limit.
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
             // The pair alone already fills F0's place, so the extra F0 = 1 is what makes this too
             // complex.
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckLess, One, "1");
             C.GetRoot()->AddItem(C.F(0), ckEqual, One, "1");
         },
         true},
        {"a NOT group",
         [&](TTestFieldCriteria& C) {
             // Same two conditions as the accepted OR pair; the negated operator alone decides the
             // result.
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
             // Adds the values 0, 1 and 2 on one column, one more condition than a pair may hold.
             for (int I = 0; I < 3; ++I) List->AddItem(C.F(0), ckEqual, Variant(int32_t(I)), "");
         },
         true},
        {"a pair holding a list",
         [&](TTestFieldCriteria& C) {
             // This list also has two children, but the second is a list itself, so checking the
             // count is not enough.
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItemList(jkAnd)->AddItem(C.F(0), ckLess, One, "1");
         },
         true},
        {"a pair with a between",
         [&](TTestFieldCriteria& C) {
             // The limit on condition kinds holds inside a pair as well as directly under the
             // root.
             TcxFilterCriteriaItemList* Pair = C.GetRoot()->AddItemList(jkOr);
             Pair->AddItem(C.F(0), ckGreater, Five, "5");
             Pair->AddItem(C.F(0), ckNotBetween, One, "1");
         },
         true},
    };
    for (const ComplexityCase& Case : Cases) {
        // A new object per row keeps conditions and a changed root operator from reaching the next
        // row.
        TTestFieldCriteria Criteria;
        Case.Build(Criteria);
        EXPECT_EQ(IsFilterTooComplex(&Criteria), Case.TooComplex) << Case.Name;
    }
}

// ---- the custom filter dialog ------------------------------------------------------------

class FilterDialogTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        Text = std::make_unique<TcxTextEditProperties>(nullptr);
    }
    void TearDown() override
    {
        // Run leaves its hook installed, and that hook holds a callback that may refer to locals
        // of the finished test, so it has to go before another test starts.
        SetModalHook(nullptr);
        Text.reset();
        FilterHelpersTest::TearDown();
    }
    // The dialog as it opens for field AField of the criteria.
    std::unique_ptr<TcxFilterDialog> Opened(int AField, TcxValueTypeClass AType)
    {
        // Initialised but never shown, so a test can read the controls straight away. The dialog
        // is handed a plain pointer to Text and must be destroyed before TearDown resets it.
        auto Dialog = std::make_unique<TcxFilterDialog>(nullptr);
        Dialog->Init(&Criteria, Criteria.F(AField), Text.get(), cxFilterEditHelper<TcxFilterTextEditHelper>(), AType,
                     "列", nullptr, nullptr);
        return Dialog;
    }
    static String Selected(TcxComboBox* ABox)
    {
        // "(none)" keeps a box with no selection apart from one whose selected entry has an empty
        // caption, as the second operator box has.
        const int Index = ABox->GetItemIndex();
        return Index < 0 ? String("(none)") : ABox->GetProperties()->GetItems()->Get(Index);
    }
    static void Choose(TcxComboBox* ABox, const char* ACaption)
    {
        // The caption has to match an entry of that box exactly, since the index found goes
        // straight to SetItemIndex.
        ABox->SetItemIndex(ABox->GetProperties()->GetItems()->IndexOf(ACaption));
    }
    // Runs the dialog for field 0; AAnswer acts on it as the user would.
    bool Run(TcxValueTypeClass AType, std::function<int(TcxFilterDialog*)> AAnswer)
    {
        // Stands in for the user once the modal loop starts. The value returned becomes the
        // dialog's result, while 0 leaves the loop running until something else closes it. AAnswer
        // is copied because the hook outlives this call.
        SetModalHook([AAnswer](const TModalLoopInfo& Info) -> int {
            auto* Dialog = dynamic_cast<TcxFilterDialog*>(TWinControl::FindControl(Info.Window));
            EXPECT_NE(Dialog, nullptr);
            // Cancelling when the window is not the expected dialog lets the loop end, so the test
            // fails instead of hanging.
            return Dialog ? AAnswer(Dialog) : mrCancel;
        });
        return ShowFilterDialog(&Criteria, Criteria.F(0), Text.get(), nullptr, nullptr, AType, "列");
    }
    String Filter()
    {
        String Result;
        Criteria.GetFilterText(Result);
        return Result;
    }

    // Shared by Opened, Run and Filter, and kept between calls within one test.
    TTestFieldCriteria Criteria;
    std::unique_ptr<TcxTextEditProperties> Text;
};

TEST_F(FilterDialogTest, EmptyColumnOpensWithItsDefaultOperator)
{
    struct Case {
        TcxValueTypeClass Type;
        bool SupportedLike;
        const char* First;
        bool Hints;
        int Entries;
    };
    // The two extra entries, 10 against 8, need both a text column and a criteria that supports
    // like; with either missing, the list starts at "等于" and the hints stay hidden.
    const Case Cases[] = {
        {StringType(), true, "相似", true, 10},
        {IntegerType(), true, "等于", false, 8},
        {StringType(), false, "等于", false, 8},
    };
    for (const Case& C : Cases) {
        // Must be set before Opened, because the operator lists are filled while the dialog
        // initialises.
        Criteria.SupportedLike = C.SupportedLike;
        auto Dialog = Opened(0, C.Type);
        EXPECT_EQ(Selected(Dialog->cbOperator1), C.First);
        EXPECT_EQ(Dialog->cbOperator1->GetProperties()->GetItems()->GetCount(), C.Entries);
        // The second box has one entry more, the blank one meaning no second condition: 11 for the
        // first row, 9 for the others.
        EXPECT_EQ(Dialog->cbOperator2->GetProperties()->GetItems()->GetCount(), C.Entries + 1);
        EXPECT_EQ(Selected(Dialog->cbOperator2), "");
        EXPECT_TRUE(Dialog->rbAnd->GetChecked());
        EXPECT_EQ(Dialog->lblSingle->GetVisible(), C.Hints);
        EXPECT_EQ(Dialog->lblSeries->GetVisible(), C.Hints);
        EXPECT_EQ(Dialog->lblSingle->GetCaption(), "使用 _ 表示任何单个字符");
        EXPECT_EQ(Dialog->lblSeries->GetCaption(), "使用 % 表示任意字符");
        EXPECT_EQ(Dialog->GetCaption(), "定制过滤");
        // "相似" in the second box shows the hints too.
        Choose(Dialog->cbOperator1, "等于");
        // Neither box holds a like operator now: the first was just changed and the second is
        // still blank.
        EXPECT_FALSE(Dialog->lblSingle->GetVisible());
        // Limited to the row whose boxes contain "不相似"; the others have no such entry to choose.
        if (C.SupportedLike && C.Type == StringType()) {
            Choose(Dialog->cbOperator2, "不相似");
            EXPECT_TRUE(Dialog->lblSingle->GetVisible());
        }
    }
}

TEST_F(FilterDialogTest, NotEqualNullOpensAsNotBlank)
{
    // A null value turns "not equal" into its own entry, "不为空", rather than "不等于" with an empty
    // editor.
    Criteria.GetRoot()->AddItem(Criteria.F(0), ckNotEqual, Null(), "空");
    auto Dialog = Opened(0, IntegerType());
    EXPECT_EQ(Selected(Dialog->cbOperator1), "不为空");
    EXPECT_EQ(Selected(Dialog->cbOperator2), "");
}

TEST_F(FilterDialogTest, UntouchedPairIsWrittenBackUnderAnAndRoot)
{
    // Starts as F1 = 3 OR the pair. Pressing OK turns the root to AND even though nothing was
    // edited, so a record with F1 = 3 and F0 = 3 matched before and no longer does.
    Criteria.GetRoot()->SetBoolOperatorKind(jkOr);
    Criteria.GetRoot()->AddItem(Criteria.F(1), ckEqual, Variant(int32_t(3)), "3");
    TcxFilterCriteriaItemList* Pair = Criteria.GetRoot()->AddItemList(jkOr);
    Pair->AddItem(Criteria.F(0), ckGreater, Variant(int32_t(5)), "5");
    Pair->AddItem(Criteria.F(0), ckLess, Variant(int32_t(1)), "1");
    // Proves the callback ran; otherwise the expectations inside it could be skipped unnoticed.
    bool Seen = false;
    EXPECT_TRUE(Run(IntegerType(), [&](TcxFilterDialog* Dialog) {
        Seen = true;
        EXPECT_EQ(Selected(Dialog->cbOperator1), "大于");
        EXPECT_EQ(Selected(Dialog->cbOperator2), "小于");
        EXPECT_TRUE(Dialog->rbOr->GetChecked());
        EXPECT_FALSE(Dialog->rbAnd->GetChecked());
        return mrOk;
    }));
    EXPECT_TRUE(Seen);
    EXPECT_EQ(Criteria.GetRoot()->GetBoolOperatorKind(), jkAnd);
    EXPECT_EQ(Filter(), "(F1 = 3) AND ((F0 > 5) OR (F0 < 1))");
}

TEST_F(FilterDialogTest, BlankAndEmptyValuesWriteTheBlankText)
{
    struct Case {
        const char* Operator;
        Variant Typed;
        TcxFilterConditionKind Kind;
        bool Null;
        const char* Display;
    };
    // The blank operators store null whatever was typed, so "x" is dropped in the first row. An
    // empty string under "等于" stays a non-null value yet displays the same "空", which is why Null
    // and Display are checked separately.
    const Case Cases[] = {
        {"为空", Variant(String("x")), ckEqual, true, "空"},
        {"不为空", Null(), ckNotEqual, true, "空"},
        {"等于", Variant(String()), ckEqual, false, "空"},
        {"等于", Variant(String("ab")), ckEqual, false, "ab"},
    };
    for (const Case& C : Cases) {
        // Without this, the dialog would open on the condition written by the previous row.
        Criteria.Clear();
        EXPECT_TRUE(Run(StringType(), [&](TcxFilterDialog* Dialog) {
            Choose(Dialog->cbOperator1, C.Operator);
            Dialog->FirstValueEditor->SetEditValue(C.Typed);
            return mrOk;
        })) << C.Operator;
        // These two assertions stop the test before the cast below, which is valid only for a
        // single condition and not for a list.
        ASSERT_EQ(Criteria.GetRoot()->GetCount(), 1);
        ASSERT_FALSE(Criteria.GetRoot()->GetItem(0)->IsItemList());
        auto* Item = static_cast<TcxFilterCriteriaItem*>(Criteria.GetRoot()->GetItem(0));
        EXPECT_EQ(Item->GetOperatorKind(), C.Kind) << C.Operator;
        EXPECT_EQ(VarIsNull(Item->GetValue()), C.Null) << C.Operator;
        EXPECT_EQ(Item->DisplayValue, C.Display) << C.Operator;
    }
}

TEST_F(FilterDialogTest, InvalidSecondValueKeepsTheDialogOpenAndTheFilter)
{
    Criteria.GetRoot()->AddItem(Criteria.F(0), ckEqual, Variant(int32_t(2)), "2");
    const String Before = Filter();
    // The user reads the message, then gives up with Escape.
    Application->OnException = [this](TObject*, const Exception& E) {
        Reported.push_back(E.Message);
        // Escape is what ends the modal loop here, and so what makes Run return false.
        Input::KeyPress(VK_ESCAPE);
    };
    EXPECT_FALSE(Run(IntegerType(), [](TcxFilterDialog* Dialog) {
        // The second box left empty still checks what its editor holds.
        Dialog->SecondValueEditor->SetEditValue(Variant(String("abc")));
        // "abc" cannot become an integer, so OK reports an error through OnException instead of
        // closing the dialog.
        Dialog->btnOK->Click();
        // Returning mrOk would end the dialog despite the failed check; 0 keeps it open for the
        // Escape.
        return 0;
    }));
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], "输入值非法");
    EXPECT_EQ(Filter(), Before);
}

TEST_F(FilterDialogTest, EmptySecondEntryWritesOneConditionUnderTheRoot)
{
    TcxFilterCriteriaItemList* Pair = Criteria.GetRoot()->AddItemList(jkAnd);
    Pair->AddItem(Criteria.F(0), ckGreater, Variant(int32_t(1)), "1");
    Pair->AddItem(Criteria.F(0), ckLess, Variant(int32_t(9)), "9");
    EXPECT_TRUE(Run(IntegerType(), [](TcxFilterDialog* Dialog) {
        // Index 0 is the blank entry, so the F0 < 9 condition is dropped.
        Dialog->cbOperator2->SetItemIndex(0);
        return mrOk;
    }));
    // Single brackets show that the list is gone too; a pair left in its list would be written
    // with a second level around it.
    EXPECT_EQ(Filter(), "(F0 > 1)");
}

TEST_F(FilterDialogTest, ColumnWithoutHelperShowsNothing)
{
    // Image properties have no filter helper, so the call returns false before any dialog is
    // created.
    auto Image = std::make_unique<TcxImageProperties>(nullptr);
    // No hook: a dialog shown headless would fail the test.
    EXPECT_FALSE(ShowFilterDialog(&Criteria, Criteria.F(0), Image.get(), nullptr, nullptr, IntegerType(), "列"));
    // Here the column has a helper, and the missing criteria alone is the reason for refusing.
    EXPECT_FALSE(ShowFilterDialog(nullptr, Criteria.F(0), Text.get(), nullptr, nullptr, IntegerType(), "列"));
}

}  // namespace

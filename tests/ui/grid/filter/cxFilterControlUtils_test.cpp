// The filter helpers: operator captions and the operator/condition-kind
// table, the helper found for each settings class, the operators each kind
// offers, the check of typed values, and the value editors of the choice
// kinds.
#include "ui/grid/filter/cxFilterControlUtils.h"

#include <memory>
#include <typeinfo>

#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/foundation/cxEdit.h"

namespace {

// A program's own currency settings: found through the same parent.
class TOwnCurrencyProperties : public TcxCurrencyEditProperties {
    // The class lives only in this test file and is never registered, so FindHelper can reach the
    // currency helper for it only by way of its parent. The parent stated here therefore has to
    // stay the currency settings class, or the lookup test further down has no match to find.
    LORVANE_CLASS(TOwnCurrencyProperties, TcxCurrencyEditProperties)
public:
    explicit TOwnCurrencyProperties(TPersistent* AOwner) : TcxCurrencyEditProperties(AOwner) {}
};

using FilterOperatorTest = FilterHelpersTest;

// The operators are passed as bare numbers, which pins the order of the enumeration as well as the
// captions: 7 has to be the LIKE operator and 9 the blank test. The operator sets tested further
// down are bit masks over these same numbers, so inserting an operator in the middle shifts both.
TEST_F(FilterOperatorTest, CaptionsByNumberEmptyOutside)
{
    // 0 is "no operator" and has an empty caption like the numbers past the end, 27 being the
    // first of those and 200 one far outside. The twelve date periods take 15 to 26 without a gap.
    const std::vector<std::pair<int, const char*>> Cases = {
        {0, ""},         {1, "等于"},       {2, "不等于"},      {3, "小于"},     {4, "小于等于"},
        {5, "大于"},     {6, "大于等于"},   {7, "相似"},        {8, "不相似"},   {9, "为空"},
        {10, "不为空"},  {11, "在...之间"}, {12, "不在...之间"}, {13, "在...之中"}, {14, "不在...之中"},
        {15, "昨天"},    {16, "今天"},      {17, "明天"},       {18, "上一周"},  {19, "上一月"},
        {20, "上一年"},  {21, "本周"},      {22, "本月"},       {23, "本年"},    {24, "下一周"},
        {25, "下一月"},  {26, "下一年"},    {27, ""},           {200, ""},
    };
    for (const auto& [Number, Caption] : Cases) {
        // Starting from "old" shows that a number without a caption empties the text; a function
        // that simply returned for 0 or 27 would leave "old" behind and fail.
        String Text = "old";
        GetFilterOperatorCaption(static_cast<TcxConditionOperator>(Number), Text);
        EXPECT_EQ(Text, Caption) << Number;
    }
}

// The mapping is not one to one. Blank has no condition kind of its own when written: coBlank
// becomes ckEqual and coNotBlank becomes ckNotEqual, and only the null flag given on the way back
// tells them from a plain comparison. Each row therefore holds both directions, with the operator
// expected back kept apart from the one that went in.
TEST_F(FilterOperatorTest, OperatorsAndConditionKindsMapBothWays)
{
    struct Case {
        TcxConditionOperator Operator;
        TcxFilterConditionKind Kind;
        bool Null;                         // the value the kind is read back with
        TcxConditionOperator ReadBack;
    };
    // coNone shows why ReadBack is a separate field: it is written as ckEqual with no null value,
    // and that reads back as coEqual, so "no operator" does not survive the trip.
    const Case Cases[] = {
        {coNone, ckEqual, false, coEqual},
        {coEqual, ckEqual, false, coEqual},
        {coNotEqual, ckNotEqual, false, coNotEqual},
        {coLess, ckLess, false, coLess},
        {coLessEqual, ckLessEqual, false, coLessEqual},
        {coGreater, ckGreater, false, coGreater},
        {coGreaterEqual, ckGreaterEqual, false, coGreaterEqual},
        {coLike, ckLike, false, coLike},
        {coNotLike, ckNotLike, false, coNotLike},
        {coBlank, ckEqual, true, coBlank},
        {coNotBlank, ckNotEqual, true, coNotBlank},
        {coBetween, ckBetween, false, coBetween},
        {coNotBetween, ckNotBetween, false, coNotBetween},
        {coInList, ckInList, false, coInList},
        {coNotInList, ckNotInList, false, coNotInList},
        {coYesterday, ckYesterday, false, coYesterday},
        {coToday, ckToday, false, coToday},
        {coLastMonth, ckLastMonth, false, coLastMonth},
        {coThisWeek, ckThisWeek, false, coThisWeek},
        {coNextYear, ckNextYear, false, coNextYear},
        // Only equal and not equal read a null value as a blank test.
        {coLess, ckLess, true, coLess},
        {coLike, ckLike, true, coLike},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(OperatorToCriteriaKind(C.Operator), C.Kind) << int(C.Operator);
        EXPECT_EQ(CriteriaKindToOperator(C.Kind, C.Null), C.ReadBack) << int(C.Operator);
    }
    // These two kinds mean a null test by themselves, so they give the blank operators even with
    // the null flag false. They stand outside the table because no operator is written as either
    // of them: coBlank goes out as ckEqual.
    EXPECT_EQ(CriteriaKindToOperator(ckNull, false), coBlank);
    EXPECT_EQ(CriteriaKindToOperator(ckNotNull, false), coNotBlank);
}

// FindHelper has to prefer the class's own registration and climb only when there is none. Both
// halves are needed: the loop over the registrations catches a sibling's helper being returned,
// the table below catches a climb that stops too early or ends in a helper where there should be
// none.
TEST_F(FilterOperatorTest, HelperFoundThroughTheParentOfTheSettingsClass)
{
    TcxFilterEditsController* Controller = GetFilterEditsController();
    // Each editor kind finds the helper it was registered with, not one of a
    // kind registered beside it under the same parent.
    ASSERT_EQ(FilterHelperRegistrations().size(), 15u);
    // The expected helper comes from the registration itself, so a new pair is covered here as
    // soon as it is registered; only the count of 15 above, and the same count in the next test,
    // have to be raised by hand.
    for (const TcxFilterHelperRegistration& R : FilterHelperRegistrations())
        EXPECT_EQ(Controller->FindHelper(R.PropertiesClass), R.Helper) << R.PropertiesClass->ClassName();
    const std::vector<std::pair<TClass, TcxFilterEditHelperClass>> Cases = {
        // A descendant of a registered class's parent gets that helper.
        {ClassOf<TOwnCurrencyProperties>(), cxFilterEditHelper<TcxFilterCurrencyEditHelper>()},
        // Unregistered parents climb to the nearest registered ancestor.
        {ClassOf<TcxButtonEditProperties>(), cxFilterEditHelper<TcxFilterMaskEditHelper>()},
        {ClassOf<TcxBlobEditProperties>(), cxFilterEditHelper<TcxFilterMaskEditHelper>()},
        // A parent with no registered ancestor has no helper.
        {ClassOf<TcxCustomTextEditProperties>(), nullptr},
        {ClassOf<TcxImageProperties>(), nullptr},
    };
    for (const auto& [Class, Helper] : Cases)
        EXPECT_EQ(Controller->FindHelper(Class), Helper) << Class->ClassName();
}

// Stopping the helpers must take out each registered pair, and a lookup on the empty registry must
// answer null instead of failing. Text settings are used for that lookup because they do have a
// helper while the helpers are running.
TEST_F(FilterOperatorTest, UnregisteringEveryPairEmptiesTheRegistry)
{
    StopFilterHelpers();
    // The next call makes a new, empty controller.
    EXPECT_EQ(GetFilterEditsController()->GetCount(), 0);
    EXPECT_EQ(GetFilterEditsController()->FindHelper(ClassOf<TcxTextEditProperties>()), nullptr);
    // The helpers are started again before the test ends, so the fixture's teardown meets them
    // running as it would after any other test. The count of 15 also shows that a second start
    // registers each pair once, with nothing left over from the first.
    StartFilterHelpers();
    EXPECT_EQ(GetFilterEditsController()->GetCount(), 15);
}

// The set a helper offers depends on three things: the settings object, the value type and whether
// the extended operators are wanted. The text settings show all three at work, while the check box
// and lookup rows give the same small set whatever is asked.
TEST_F(FilterOperatorTest, OperatorSetsByKindTypeAndExtension)
{
    // The settings have no owner, so these pointers own them, and the table below holds only raw
    // pointers to them. They have to stay in scope until the loop over the table is done.
    auto Text = std::make_unique<TcxTextEditProperties>(nullptr);
    auto Masked = std::make_unique<TcxMaskEditProperties>(nullptr);
    // The mask is the only difference between Masked and Unmasked, and it is what takes LIKE and
    // NOT LIKE away on a string column: 2046 without the mask, 1662 with it.
    Masked->SetEditMask("999");
    auto Unmasked = std::make_unique<TcxMaskEditProperties>(nullptr);
    auto Memo = std::make_unique<TcxMemoProperties>(nullptr);
    auto Date = std::make_unique<TcxDateEditProperties>(nullptr);
    auto Lookup = std::make_unique<TcxLookupComboBoxProperties>(nullptr);
    auto Image = std::make_unique<TcxImageComboBoxProperties>(nullptr);
    auto Check = std::make_unique<TcxCheckBoxProperties>(nullptr);
    auto Radio = std::make_unique<TcxRadioGroupProperties>(nullptr);
    auto Calc = std::make_unique<TcxCalcEditProperties>(nullptr);
    auto Combo = std::make_unique<TcxComboBoxProperties>(nullptr);
    struct Case {
        TcxCustomEditProperties* Properties;
        TcxValueTypeClass Type;
        bool Extended;
        // Bit n stands for operator number n in the caption table. 2046 is bits 1 to 10, equal to
        // not blank; leaving out LIKE and NOT LIKE (128 + 256) gives 1662. Bits 11 to 14, the
        // between and list operators, raise these to 32766 and 32382.
        uint32_t Expected;
    };
    // The other sums read the same way. 1542 is 2 + 4 + 512 + 1024: equal, not equal, blank, not
    // blank. 26118 adds the two list operators, 8192 + 16384. 1920 is LIKE, NOT LIKE and the two
    // blank tests. 134217342 is bits 1 to 26 without 7 and 8, so extended dates get all the
    // periods.
    const Case Cases[] = {
        {Text.get(), StringType(), false, 2046},
        {Text.get(), StringType(), true, 32766},
        {Text.get(), IntegerType(), false, 1662},
        {Text.get(), IntegerType(), true, 32382},
        {Text.get(), nullptr, false, 1662},
        {Masked.get(), StringType(), false, 1662},
        {Masked.get(), StringType(), true, 32382},
        {Unmasked.get(), StringType(), false, 2046},
        {Unmasked.get(), StringType(), true, 32766},
        {Unmasked.get(), IntegerType(), false, 1662},
        {Combo.get(), StringType(), false, 2046},
        {Memo.get(), IntegerType(), false, 1920},
        {Memo.get(), StringType(), true, 1920},
        {Date.get(), nullptr, false, 1662},
        {Date.get(), nullptr, true, 134217342},
        {Lookup.get(), StringType(), false, 1542},
        {Lookup.get(), StringType(), true, 1542},
        {Image.get(), IntegerType(), false, 1542},
        {Image.get(), IntegerType(), true, 26118},
        {Check.get(), nullptr, true, 1542},
        {Radio.get(), nullptr, false, 1542},
        {Radio.get(), nullptr, true, 26118},
        {Calc.get(), nullptr, false, 1662},
        {Calc.get(), nullptr, true, 32382},
    };
    for (const Case& C : Cases) {
        // The helper is looked up from the settings' own class, not named in the table, so a wrong
        // registration shows here too. The check that follows has to stop the test, since the line
        // after it calls through the helper.
        TcxFilterEditHelperClass Helper = GetFilterEditsController()->FindHelper(C.Properties->ClassType());
        ASSERT_NE(Helper, nullptr) << C.Properties->ClassName();
        EXPECT_EQ(Helper->GetOperatorSet(C.Properties, C.Type, C.Extended).ToInt(), C.Expected)
            << C.Properties->ClassName() << " extended " << C.Extended;
    }
}

// ValidateFilterValue works on the variant in place: it may convert it, turn it into null, leave
// it or throw. What it does depends on the operator as well as the type, so the same "abc" on an
// integer column is refused for equal and passes for NOT LIKE.
TEST_F(FilterOperatorTest, TypedValuesAreCheckedAgainstTheValueType)
{
    TcxFilterEditHelperClass TextHelper = cxFilterEditHelper<TcxFilterTextEditHelper>();
    TcxFilterEditHelperClass LookupHelper = cxFilterEditHelper<TcxFilterLookupComboBoxHelper>();
    struct Case {
        TcxFilterEditHelperClass Helper;
        TcxValueTypeClass Type;
        Variant Value;
        TcxConditionOperator Operator;
        bool Refused;
        // For a refused row this field is not looked at, because the loop goes on to the next row
        // after the exception; an empty Variant fills the place.
        Variant After;
    };
    // An empty text shows how the type decides: on an integer column it becomes null, on a string
    // column it stays an empty string, and with no type it is left alone.
    const Case Cases[] = {
        {TextHelper, IntegerType(), Variant(String()), coEqual, false, Null()},
        {TextHelper, StringType(), Variant(String()), coEqual, false, Variant(String())},
        {TextHelper, IntegerType(), Variant(String("12")), coEqual, false, Variant(int32_t(12))},
        {TextHelper, IntegerType(), Variant(String("abc")), coEqual, true, Variant()},
        {TextHelper, IntegerType(), Variant(String("abc")), coGreater, true, Variant()},
        // Patterns are not values of the type.
        {TextHelper, IntegerType(), Variant(String("1%")), coLike, false, Variant(String("1%"))},
        {TextHelper, IntegerType(), Variant(String("abc")), coNotLike, false, Variant(String("abc"))},
        {TextHelper, IntegerType(), Null(), coEqual, false, Null()},
        // Without a type nothing is checked.
        {TextHelper, nullptr, Variant(String("abc")), coEqual, false, Variant(String("abc"))},
        {TextHelper, nullptr, Variant(String()), coEqual, false, Variant(String())},
        // A lookup takes any value as it is.
        {LookupHelper, IntegerType(), Variant(String("abc")), coEqual, false, Variant(String("abc"))},
    };
    for (const Case& C : Cases) {
        // A copy is checked because the call writes to its argument; the table is const, and
        // C.Value is still needed unchanged for the failure messages.
        Variant Value = C.Value;
        if (C.Refused) {
            // The catch is written out so that the message can be compared as well as the type. An
            // exception of an unrelated type is not caught here and fails the test.
            try {
                ValidateFilterValue(nullptr, Value, C.Operator, C.Helper, C.Type);
                ADD_FAILURE() << VarToStr(C.Value) << " passed";
            } catch (const EcxFilterControlError& E) {
                EXPECT_EQ(E.Message, "输入值非法");
            }
            continue;
        }
        ValidateFilterValue(nullptr, Value, C.Operator, C.Helper, C.Type);
        // The type is compared next to the text because the text alone cannot tell the converted
        // integer 12 from the string "12" that was typed.
        EXPECT_EQ(Value.VarType(), C.After.VarType()) << VarToStr(C.Value);
        EXPECT_EQ(VarToStr(Value), VarToStr(C.After));
    }
}

// Each kind types its values in its own editor; the choice kinds in a combo
// box. An in-place list hands every kind of the same editor the one editor.
TEST_F(FilterOperatorTest, ValueEditorOfEachKind)
{
    struct Case {
        TcxFilterEditHelperClass Helper;
        const std::type_info* Editor;
        TClass Properties;
    };
    // Memo and MRU share the plain text editor, and check box and radio group share the combo box.
    // These repeated editors are what gives the shared list below something to hand out twice.
    const Case Cases[] = {
        {cxFilterEditHelper<TcxFilterTextEditHelper>(), &typeid(TcxTextEdit), ClassOf<TcxTextEditProperties>()},
        {cxFilterEditHelper<TcxFilterMemoHelper>(), &typeid(TcxTextEdit), ClassOf<TcxTextEditProperties>()},
        {cxFilterEditHelper<TcxFilterMRUEditHelper>(), &typeid(TcxTextEdit), ClassOf<TcxTextEditProperties>()},
        {cxFilterEditHelper<TcxFilterMaskEditHelper>(), &typeid(TcxMaskEdit), ClassOf<TcxMaskEditProperties>()},
        {cxFilterEditHelper<TcxFilterComboBoxHelper>(), &typeid(TcxComboBox), ClassOf<TcxComboBoxProperties>()},
        {cxFilterEditHelper<TcxFilterImageComboBoxHelper>(), &typeid(TcxImageComboBox),
         ClassOf<TcxImageComboBoxProperties>()},
        {cxFilterEditHelper<TcxFilterLookupComboBoxHelper>(), &typeid(TcxLookupComboBox),
         ClassOf<TcxLookupComboBoxProperties>()},
        {cxFilterEditHelper<TcxFilterCalcEditHelper>(), &typeid(TcxCalcEdit), ClassOf<TcxCalcEditProperties>()},
        {cxFilterEditHelper<TcxFilterDateEditHelper>(), &typeid(TcxDateEdit), ClassOf<TcxDateEditProperties>()},
        {cxFilterEditHelper<TcxFilterSpinEditHelper>(), &typeid(TcxSpinEdit), ClassOf<TcxSpinEditProperties>()},
        {cxFilterEditHelper<TcxFilterTimeEditHelper>(), &typeid(TcxTimeEdit), ClassOf<TcxTimeEditProperties>()},
        {cxFilterEditHelper<TcxFilterCurrencyEditHelper>(), &typeid(TcxCurrencyEdit), ClassOf<TcxCurrencyEditProperties>()},
        {cxFilterEditHelper<TcxFilterHyperLinkEditHelper>(), &typeid(TcxHyperLinkEdit),
         ClassOf<TcxHyperLinkEditProperties>()},
        {cxFilterEditHelper<TcxFilterCheckBoxHelper>(), &typeid(TcxComboBox), ClassOf<TcxComboBoxProperties>()},
        {cxFilterEditHelper<TcxFilterRadioGroupHelper>(), &typeid(TcxComboBox), ClassOf<TcxComboBoxProperties>()},
    };
    // The column's settings are plain text ones for each row, so the editor that comes back can
    // only have been chosen by the helper.
    auto Column = std::make_unique<TcxTextEditProperties>(nullptr);
    // The list is declared outside the loop so that it lasts over the rows: the memo row has to
    // get the text editor which the text row put there.
    TcxInplaceEditList List;
    for (const Case& C : Cases) {
        const TcxFilterValueEditClass EditClass = C.Helper->GetValueEditClass();
        ASSERT_TRUE(static_cast<bool>(EditClass)) << C.Editor->name();
        EXPECT_EQ(EditClass.PropertiesClass, C.Properties) << C.Editor->name();
        // With no list the caller owns the editor, hence the unique_ptr. With a list, as for
        // Shared below, the pointer stays raw and the test does not delete it.
        std::unique_ptr<TcxCustomEdit> Own(AcquireValueEditor(C.Helper, Column.get(), nullptr));
        ASSERT_NE(Own, nullptr);
        const TcxCustomEdit& OwnEdit = *Own;
        // typeid on a reference to the base gives the class of the object itself, and == demands
        // exactly that class. A dynamic_cast would also accept a descendant of the expected
        // editor.
        EXPECT_TRUE(typeid(OwnEdit) == *C.Editor) << C.Editor->name();
        EXPECT_EQ(Own->GetProperties()->ClassType(), C.Properties) << C.Editor->name();
        TcxCustomEdit* Shared = AcquireValueEditor(C.Helper, Column.get(), &List);
        EXPECT_TRUE(typeid(*Shared) == *C.Editor) << C.Editor->name();
        // Asking the list by settings class has to give the very same pointer, so editors are
        // shared by settings class and not by helper.
        EXPECT_EQ(Shared, List.GetEditByPropertiesClass(C.Properties)) << C.Editor->name();
    }
    // The base kind has no editor of its own.
    EXPECT_FALSE(static_cast<bool>(cxFilterEditHelper<TcxCustomFilterEditHelper>()->GetValueEditClass()));
    // Without an editor class the answer is null rather than a default editor, so a caller has to
    // be ready for null when a helper names none.
    EXPECT_EQ(AcquireValueEditor(cxFilterEditHelper<TcxCustomFilterEditHelper>(), Column.get(), nullptr), nullptr);
}

// A check box column is filtered through a combo box holding its two display texts. The helper
// translates both ways between the list index and the column's checked and unchecked values, so
// the order of the two items is part of the contract: 0 is checked, 1 is unchecked.
TEST_F(FilterOperatorTest, CheckBoxValueEditorOffersCheckedThenUnchecked)
{
    auto Check = std::make_unique<TcxCheckBoxProperties>(nullptr);
    // Values and display texts are all different, so a mix-up between them shows: "Y" has to come
    // back as the value and "是" as its text.
    Check->SetValueChecked(Variant(String("Y")));
    Check->SetValueUnchecked(Variant(String("N")));
    Check->SetDisplayChecked("是");
    Check->SetDisplayUnchecked("否");
    TcxFilterEditHelperClass Helper = GetFilterEditsController()->FindHelper(Check->ClassType());
    std::unique_ptr<TcxCustomEdit> Editor(AcquireValueEditor(Helper, Check.get(), nullptr));
    auto* Combo = dynamic_cast<TcxComboBox*>(Editor.get());
    ASSERT_NE(Combo, nullptr);
    TStringList* Items = static_cast<TcxComboBoxProperties*>(Combo->GetActiveProperties())->GetItems();
    // This check ends the test if the list is short, before items 0 and 1 are read from it.
    ASSERT_EQ(Items->GetCount(), 2);
    EXPECT_EQ(Items->Get(0), "是");
    EXPECT_EQ(Items->Get(1), "否");

    struct Case {
        Variant Written;
        int Index;
        Variant ReadBack;
        const char* Text;
    };
    // The rows run in this order on one editor. When null is written the combo still stands on
    // index 1 from "N", so the expected -1 shows that writing null clears the earlier choice.
    const Case Cases[] = {
        {Variant(String("Y")), 0, Variant(String("Y")), "是"},
        {Variant(String("N")), 1, Variant(String("N")), "否"},
        {Null(), -1, Null(), ""},   // grayed: no choice, read back as no value
    };
    for (const Case& C : Cases) {
        Helper->WriteEditorValue(Editor.get(), Check.get(), C.Written);
        EXPECT_EQ(Combo->GetItemIndex(), C.Index) << VarToStr(C.Written);
        String Text = "old";
        Variant Value;
        // The column's settings go in along with the editor, as the combo itself holds only the
        // display texts. Text starts as "old", so the null row also shows that it is emptied.
        Helper->ReadEditorValue(Editor.get(), Check.get(), Text, Value);
        EXPECT_EQ(VarToStr(Value), VarToStr(C.ReadBack));
        // Null is checked apart from the text because a null and an empty string can both print as
        // nothing.
        EXPECT_EQ(VarIsNull(Value), VarIsNull(C.ReadBack));
        EXPECT_EQ(Text, C.Text);
    }
}

// A radio group column also gets a combo box, but "nothing chosen" is not null there: it reads as
// the default value and caption of the column. The default, 9 with "无", is deliberately none of
// the two items, so it cannot be mistaken for a choice.
TEST_F(FilterOperatorTest, RadioGroupWithoutChoiceReadsTheDefault)
{
    auto Radio = std::make_unique<TcxRadioGroupProperties>(nullptr);
    for (auto [Caption, Value] : {std::pair{"甲", 1}, std::pair{"乙", 2}}) {
        auto* Item = static_cast<TcxRadioGroupItem*>(Radio->GetItems()->Add());
        Item->SetCaption(Caption);
        Item->SetValue(Variant(int32_t(Value)));
    }
    Radio->SetDefaultValue(Variant(int32_t(9)));
    Radio->SetDefaultCaption("无");
    TcxFilterEditHelperClass Helper = GetFilterEditsController()->FindHelper(Radio->ClassType());
    std::unique_ptr<TcxCustomEdit> Editor(AcquireValueEditor(Helper, Radio.get(), nullptr));
    auto* Combo = dynamic_cast<TcxComboBox*>(Editor.get());
    ASSERT_NE(Combo, nullptr);
    // Two items, not three: the default is not offered in the list and can be reached only by
    // having no item chosen.
    EXPECT_EQ(static_cast<TcxComboBoxProperties*>(Combo->GetActiveProperties())->GetItems()->GetCount(), 2);

    String Text;
    Variant Value;
    Helper->WriteEditorValue(Editor.get(), Radio.get(), Variant(int32_t(2)));
    Helper->ReadEditorValue(Editor.get(), Radio.get(), Text, Value);
    EXPECT_EQ(Value.AsInteger(), 2);
    EXPECT_EQ(Text, "乙");

    // Value and Text still hold 2 and "乙" from the read before, so the results 9 and "无" show that
    // the read replaces both.
    Combo->SetItemIndex(-1);
    Helper->ReadEditorValue(Editor.get(), Radio.get(), Text, Value);
    EXPECT_EQ(Value.AsInteger(), 9);
    EXPECT_EQ(Text, "无");
}

// The editor gets settings of its own, made from the column's but without what would get in the
// way of typing a filter value: the range, the ban on empty values, read-only and the change
// handler. The column's settings have to come out unchanged.
TEST_F(FilterOperatorTest, ValueSettingsAreLooserThanTheColumns)
{
    auto Currency = std::make_unique<TcxCurrencyEditProperties>(nullptr);
    Currency->SetMinValue(10);
    Currency->SetMaxValue(20);
    Currency->SetNullable(false);
    Currency->SetReadOnly(true);
    bool Ran = false;
    // The handler captures Ran by reference and stands for code the program attached to its
    // column. It must neither be copied to the filter's editor nor be called while that editor is
    // made.
    Currency->OnEditValueChanged = [&Ran](TObject*) { Ran = true; };
    TcxFilterEditHelperClass Helper = GetFilterEditsController()->FindHelper(Currency->ClassType());
    std::unique_ptr<TcxCustomEdit> Editor(AcquireValueEditor(Helper, Currency.get(), nullptr));
    auto* Value = dynamic_cast<TcxCurrencyEditProperties*>(Editor->GetActiveProperties());
    ASSERT_NE(Value, nullptr);
    // The range of 10 to 20 reads as 0 and 0 in the copy, so a filter such as "greater than 5" can
    // be typed although the column itself would not hold 5.
    EXPECT_EQ(Value->GetMinValue(), 0);
    EXPECT_EQ(Value->GetMaxValue(), 0);
    EXPECT_TRUE(Value->GetNullable());
    EXPECT_FALSE(Value->GetReadOnly());
    EXPECT_TRUE(Value->ValidateOnEnter);
    EXPECT_FALSE(static_cast<bool>(Value->OnEditValueChanged));
    // The column keeps its own.
    EXPECT_EQ(Currency->GetMinValue(), 10);
    EXPECT_TRUE(static_cast<bool>(Currency->OnEditValueChanged));
    EXPECT_FALSE(Ran);
}

}  // namespace

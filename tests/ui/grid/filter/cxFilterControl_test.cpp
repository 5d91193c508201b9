// The filter control's model: a view's criteria shown as rows and the rows
// written back, applying to the view by item IDs, the tree operations, and
// filter files; refusals leave the filter and the file as they were.
#include "ui/grid/filter/cxFilterControl.h"

#include "platform/classes/Streams.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/data/cxVariants.h"

namespace {

using namespace cxFilterControlRows;
using filtertest::TTestView;

// Gives each test a shown control and a view with three columns, not yet linked: a test links them
// itself, so it can first shape the columns or the criteria. The rows are then driven through the
// control and compared as text with RowTexts, or the view's criteria are looked at directly.
class FilterControlTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        Form = ShowForm();
        // As long as the columns stand in the order added here, a column's place, its ID and its
        // field number are all the same. Tests that care about the difference have to rearrange
        // them first.
        View = std::make_unique<TTestView>();
        View->AddColumn("甲", 0, IntegerType());   // ID 0
        View->AddColumn("乙", 1, IntegerType());   // ID 1
        View->AddColumn("名称", 2, StringType());  // ID 2
        Control = new TcxFilterControl(Form);
        Control->SetParent(Form);
        Control->SetBounds(0, 0, 300, 200);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form goes first and takes the control it owns with it, so the control is gone before
        // the view it may be linked to. The base teardown comes last, the reverse of SetUp.
        delete Form;
        View.reset();
        FilterHelpersTest::TearDown();
    }

    // Row 0 is the root group, so conditions start at 1. The result is null when the row is a
    // group, and a test that uses it without a check relies on the rows being as expected.
    TcxConditionViewInfo* Condition(int Row) { return dynamic_cast<TcxConditionViewInfo*>(Control->GetRow(Row)); }
    TcxGroupViewInfo* Group(int Row) { return dynamic_cast<TcxGroupViewInfo*>(Control->GetRow(Row)); }
    String ViewText()
    {
        String Text;
        View->Criteria.GetFilterText(Text);
        return Text;
    }
    // The rows as "indent kind text" lines.
    std::vector<String> RowTexts()
    {
        // One line per row, e.g. "  乙 在...之间 [2|2] [5|5]": two spaces for level 2, the column, the
        // operator, then each value with its display text after the bar.
        std::vector<String> Lines;
        for (int I = 0; I < Control->GetRowCount(); ++I) {
            TcxCustomRowViewInfo* Row = Control->GetRow(I);
            String Line(static_cast<size_t>(Row->GetLevel()), ' ');
            if (Row->IsGroup()) {
                // The number is the join kind: 0 for AND, 1 for OR, 2 and 3 for their negations.
                // "group 1" is therefore an OR group.
                Line += "group " + std::to_string(static_cast<int>(static_cast<TcxGroupViewInfo*>(Row)->BoolOperator));
            } else {
                auto* C = static_cast<TcxConditionViewInfo*>(Row);
                Line += C->ItemText + " " + C->OperatorText;
                // HasValues is asked as well as the count, because a blank test still keeps one
                // null value in its list; without the check it would print as an empty pair of
                // brackets.
                for (int V = 0; C->HasValues() && V < C->GetValues()->GetCount(); ++V)
                    Line += " [" + VarToStr(C->GetValues()->GetValue(V)->Value) + "|" +
                            C->GetValues()->GetValue(V)->DisplayText + "]";
            }
            Lines.push_back(Line);
        }
        return Lines;
    }
    // Sets value I of a condition row as the editor would have.
    static void SetValue(TcxConditionViewInfo* C, int I, const Variant& V, const String& Text)
    {
        while (C->GetValues()->GetCount() <= I) C->GetValues()->AddValue();
        // Value and text are set apart from each other and nothing is checked or converted, so the
        // caller has to pass a variant of the column's type and the text that belongs to it.
        C->GetValues()->GetValue(I)->Value = V;
        C->GetValues()->GetValue(I)->DisplayText = Text;
    }
    // A condition row on column ID with an operator.
    TcxConditionViewInfo* AddCondition(int AColumn, TcxConditionOperator AOperator)
    {
        // AColumn is passed on as an item index, that is the place in the list, and equals the ID
        // only while the columns stand in the order they were added. The new row is taken from the
        // focus, which AddCondition moves to it.
        Control->AddCondition(Control->GetRoot());
        TcxConditionViewInfo* C = Control->GetFocusedCondition();
        C->SetItemIndex(AColumn);
        // The operator has to come after the column, since choosing a column can replace the
        // operator: moving to a string column sets LIKE. The value count is then fitted to the
        // operator.
        C->SetOperator(AOperator);
        C->AdjustValueCount(true);
        return C;
    }
    String TempFile(const char* Name) { return Temp.File(Name); }

    testsupport::TempDir Temp;
    TForm* Form = nullptr;
    // Held by pointer so that a test can free the view early, while the control is still linked to
    // it.
    std::unique_ptr<TTestView> View;
    TcxFilterControl* Control = nullptr;
};

// With no link there are no columns to filter on, so both ways of adding a row do nothing quietly,
// while loading a filter fails with a message. The root row is there regardless.
TEST_F(FilterControlTest, WithoutLinkOnlyTheRootAndNothingIsAdded)
{
    EXPECT_FALSE(Control->HasItems());
    Control->AddCondition(nullptr);
    Control->AddGroup();
    EXPECT_EQ(Control->GetRowCount(), 1);
    EXPECT_EQ(Control->GetRoot()->ButtonText, "过滤条件");
    EXPECT_EQ(Control->GetRoot()->Caption, "<根>");
    EXPECT_EQ(Control->GetRoot()->BoolOperator, jkAnd);
    TMemoryStream Empty;
    try {
        Control->LoadFromStream(&Empty);
        FAIL() << "loaded without a link";
    } catch (const EcxFilterControlError& E) {
        EXPECT_EQ(E.Message, "不能建立过滤");
    }
}

// Join kinds are passed as numbers, which fixes their order too; 4 is the first one outside. Text
// starts as "old" so that a kind without a caption has to empty it.
TEST_F(FilterControlTest, JoinCaptionsByKindEmptyOutside)
{
    const std::pair<int, const char*> Cases[] = {{0, "与"}, {1, "或"}, {2, "非(与)"}, {3, "非(或)"}, {4, ""}, {255, ""}};
    for (const auto& [Kind, Caption] : Cases) {
        String Text = "old";
        GetBoolOperatorCaption(static_cast<TcxFilterJoinKind>(Kind), Text);
        EXPECT_EQ(Text, Caption) << Kind;
    }
    // A group shows the caption of its join once laid out.
    View->Criteria.GetRoot()->SetBoolOperatorKind(jkNotOr);
    // The join was set on the view before the link is made, so the caption shows that linking
    // reads the view's criteria into the rows.
    Control->SetLinkComponent(View.get());
    EXPECT_EQ(Control->GetRoot()->BoolOperatorText, "非(或)");
}

// A control's descendant names its own criteria class: the rows are applied
// through criteria of that class.
class TOwnCriteria : public TcxFilterControlCriteria {
public:
    using TcxFilterControlCriteria::TcxFilterControlCriteria;
};

class TOwnCriteriaControl : public TcxFilterControl {
public:
    using TcxFilterControl::TcxFilterControl;
    // The criteria class is given as a function that makes the object. The lambda captures nothing
    // and gets the control as its argument, which is how the criteria come to know the control
    // they belong to.
    TcxFilterControlCriteriaClass GetCriteriaClass() const override
    {
        return [](TcxCustomFilterControl* AControl) -> TcxFilterControlCriteria* { return new TOwnCriteria(AControl); };
    }
};

// The criteria are made through the virtual GetCriteriaClass, and one object then serves the
// control: the pointer taken before ApplyFilter has to be the same afterwards, and has to hold the
// condition that was applied.
TEST_F(FilterControlTest, CriteriaOfTheClassADescendantNames)
{
    auto* Own = new TOwnCriteriaControl(Form);
    Own->SetParent(Form);
    ProcessPendingMessages();
    Own->SetLinkComponent(View.get());
    TcxFilterControlCriteria* Criteria = Own->GetCriteria();
    EXPECT_NE(dynamic_cast<TOwnCriteria*>(Criteria), nullptr);
    EXPECT_EQ(Criteria->GetControl(), Own);
    Own->AddCondition(Own->GetRoot());
    Own->GetFocusedCondition()->SetItemIndex(0);
    // A blank test needs no value, so the row is complete with just a column and an operator and
    // can be applied at once.
    Own->GetFocusedCondition()->SetOperator(coBlank);
    Own->ApplyFilter();
    EXPECT_EQ(Own->GetCriteria(), Criteria);   // made once
    EXPECT_EQ(Criteria->GetRoot()->GetCount(), 1);
    EXPECT_EQ(View->Criteria.GetRoot()->GetCount(), 1);
}

// Builds a nested criteria tree in the view and reads it as rows. Groups and conditions come out
// depth first, each level indented by one, and the values packed in one variant are taken apart
// again into separate row values.
TEST_F(FilterControlTest, ViewCriteriaBecomeRows)
{
    // 甲 = 1 OR (乙 BETWEEN 2 AND 5), 名称 null tests beside.
    TcxFilterCriteriaItemList* Root = View->Criteria.GetRoot();
    Root->SetBoolOperatorKind(jkOr);
    // Field and value type come from the view, the last argument is the display text. For a
    // between or list condition that text holds one part per value, joined by semicolons, and is
    // split the same way: "七;八;九" gives 七, 八 and 九 to 7, 8 and 9.
    Root->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(1)), "1");
    TcxFilterCriteriaItemList* Inner = Root->AddItemList(jkAnd);
    Inner->AddItem(View->Criteria.F(1), ckBetween, VarBetweenArrayCreate(Variant(int32_t(2)), Variant(int32_t(5))), "2;5");
    Root->AddItem(View->Criteria.F(2), ckEqual, Null(), "空");
    Root->AddItem(View->Criteria.F(2), ckNotEqual, Null(), "空");
    Root->AddItem(View->Criteria.F(0), ckInList, [] {
        Variant L = VarListArrayCreate(Variant(int32_t(7)));
        VarListArrayAdd(L, Variant(int32_t(8)));
        VarListArrayAdd(L, Variant(int32_t(9)));
        return L;
    }(), "七;八;九");
    // Linked only now that the tree is complete, since linking is what turns the criteria into
    // rows.
    Control->SetLinkComponent(View.get());

    const std::vector<String> Expected = {
        "group 1",
        " 甲 等于 [1|1]",
        " group 0",
        "  乙 在...之间 [2|2] [5|5]",
        " 名称 为空",
        " 名称 不为空",
        " 甲 在...之中 [7|七] [8|八] [9|九]",
    };
    EXPECT_EQ(RowTexts(), Expected);
    // Row 4 is "名称 为空": equal to null in the criteria has become the blank operator, which shows
    // no value although the item carried the text "空".
    EXPECT_FALSE(Condition(4)->HasValues());
}

// The way back: rows become items of the control's own criteria, then those become rows again.
// Between and list values are packed into one array variant with their texts joined by semicolons,
// and blank operators turn into equal or not equal with a null value.
TEST_F(FilterControlTest, RowsBecomeCriteriaItems)
{
    Control->SetLinkComponent(View.get());
    // A BETWEEN typed high to low is stored low to high, texts along.
    TcxConditionViewInfo* Between = AddCondition(0, coBetween);
    // 9 is entered before 3, so the stored range has to be swapped, and the texts with it: "三;九"
    // and not "九;三".
    SetValue(Between, 0, Variant(int32_t(9)), "九");
    SetValue(Between, 1, Variant(int32_t(3)), "三");
    TcxConditionViewInfo* In = AddCondition(2, coInList);
    SetValue(In, 0, Variant(String("a")), "A");
    SetValue(In, 1, Variant(String("b")), "B");
    SetValue(In, 2, Variant(String("c")), "C");
    AddCondition(1, coBlank);
    AddCondition(1, coNotBlank);
    // An empty text is blank for an ordering operator, a text for equality.
    SetValue(AddCondition(2, coLess), 0, Variant(String()), "");
    // The same empty text as in the line above, but equality keeps it as a real value with an
    // empty display text, whereas for "less" it becomes null and is shown as "空".
    SetValue(AddCondition(2, coEqual), 0, Variant(String()), "");
    Control->RowsToCriteria();

    TcxFilterCriteriaItemList* Root = Control->GetCriteria()->GetRoot();
    // Stops the test on a wrong count, because the loop below reads items 0 to 5 without asking
    // again.
    ASSERT_EQ(Root->GetCount(), 6);
    struct Expect {
        TcxFilterConditionKind Kind;
        const char* Display;
        int Elements;   // 0: not an array
    };
    const Expect Items[] = {
        {ckBetween, "三;九", 2}, {ckInList, "A;B;C", 3}, {ckEqual, "空", 0},
        {ckNotEqual, "空", 0},   {ckLess, "空", 0},        {ckEqual, "", 0},
    };
    for (int I = 0; I < 6; ++I) {
        auto* Item = static_cast<TcxFilterControlCriteriaItem*>(Root->GetItem(I));
        EXPECT_EQ(Item->GetOperatorKind(), Items[I].Kind) << I;
        EXPECT_EQ(Item->DisplayValue, Items[I].Display) << I;
        if (Items[I].Elements) {
            ASSERT_TRUE(VarIsArray(Item->GetValue())) << I;
            // The size is worked out from both bounds, so it holds whether the array starts at 0
            // or at 1.
            EXPECT_EQ(VarArrayHighBound(Item->GetValue(), 1) - VarArrayLowBound(Item->GetValue(), 1) + 1,
                      Items[I].Elements);
        }
    }
    const Variant& Range = static_cast<TcxFilterCriteriaItem*>(Root->GetItem(0))->GetValue();
    // The first element is read at the array's low bound and has to be 3, the smaller value,
    // though it was typed second.
    EXPECT_EQ(VarArrayGet(Range, {VarArrayLowBound(Range, 1)}).AsInteger(), 3);
    EXPECT_TRUE(VarIsNull(static_cast<TcxFilterCriteriaItem*>(Root->GetItem(2))->GetValue()));
    // The item keeps the column's ID, 2 for 名称. The ID is what ties the control's criteria to a
    // column of the view when the filter is applied.
    EXPECT_EQ(static_cast<TcxFilterControlCriteriaItem*>(Root->GetItem(1))->GetID(), 2);

    // Back to rows: the IN list's three values with their texts.
    Control->CriteriaToRows();
    const std::vector<String> Expected = {
        "group 0",
        " 甲 在...之间 [3|三] [9|九]",
        " 名称 在...之中 [a|A] [b|B] [c|C]",
        " 乙 为空",
        " 乙 不为空",
        " 名称 小于 [|空]",
        " 名称 等于 [|]",
    };
    // "小于 [|空]" and "等于 [|]" both print an empty value; the display text is what keeps the null
    // and the empty string apart in this list.
    EXPECT_EQ(RowTexts(), Expected);
}

// A column has a place in the view, an ID and a field, and the filter has to carry the ID from one
// side to the other. With the columns shuffled, using the place in place of the ID would pick the
// wrong field.
TEST_F(FilterControlTest, ApplyNamesColumnsByIDWhateverTheirPlaces)
{
    // The first column goes and the last moves to the front: IDs and
    // places no longer agree, nor places and fields.
    View->Columns.erase(View->Columns.begin());
    View->AddColumn("丙", 3, IntegerType());                          // ID 3, field 3
    // Rotating around the last element brings it to the front and keeps the rest in order. The
    // places 0, 1, 2 now hold the IDs 3, 1, 2, so place and ID agree for none but 乙.
    std::rotate(View->Columns.begin(), View->Columns.end() - 1, View->Columns.end());
    Control->SetLinkComponent(View.get());
    TcxConditionViewInfo* C = AddCondition(0, coGreater);   // 丙, at place 0
    SetValue(C, 0, Variant(int32_t(5)), "5");
    int Applied = 0;
    Control->OnApplyFilter = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Control);
        ++Applied;
    };
    Control->ApplyFilter();
    EXPECT_EQ(Applied, 1);
    ASSERT_EQ(View->Criteria.GetRoot()->GetCount(), 1);
    auto* Item = static_cast<filtertest::TTestCondition*>(View->Criteria.GetRoot()->GetItem(0));
    // Place 0 has to reach field 3. Had the place been taken for a field number, this would be
    // field 0, whose column was removed above.
    EXPECT_EQ(Item->Field(), View->Criteria.F(3));
    EXPECT_EQ(Item->GetOperatorKind(), ckGreater);

    // And back: a condition of the view on 乙 (field 1, ID 1) shows 乙.
    View->Criteria.GetRoot()->AddItem(View->Criteria.F(1), ckLess, Variant(int32_t(2)), "2");
    // Setting the same view again is not ignored: it reads the view's criteria anew, and this is
    // how the condition just added directly to the view becomes a row.
    Control->SetLinkComponent(View.get());
    const std::vector<String> Expected = {"group 0", " 丙 大于 [5|5]", " 乙 小于 [2|2]"};
    EXPECT_EQ(RowTexts(), Expected);
}

// The handler runs once the rows have been handed to the view and may change the view's criteria
// or throw. The exception reaches the caller, and the rows are read back from the view even so,
// giving 甲 = 1 and not the 乙 < 4 that was typed.
TEST_F(FilterControlTest, AFailingApplyHandlerLeavesRowsAsTheViewHoldsThem)
{
    Control->SetLinkComponent(View.get());
    TcxConditionViewInfo* C = AddCondition(1, coLess);
    SetValue(C, 0, Variant(int32_t(4)), "4");
    Control->OnApplyFilter = [this](TObject*) {
        View->Criteria.Clear();
        View->Criteria.GetRoot()->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(1)), "1");
        throw Exception("refused");
    };
    EXPECT_THROW(Control->ApplyFilter(), Exception);
    const std::vector<String> Expected = {"group 0", " 甲 等于 [1|1]"};
    EXPECT_EQ(RowTexts(), Expected);
}

// Completeness is checked before anything is written, so one bad row stops the whole apply or
// save. The message counts the rows from 1 with the root included: root, Good, Bad makes the bad
// one row 3.
TEST_F(FilterControlTest, IncompleteConditionRefusesApplyAndSaveNamingItsRow)
{
    // The empty caption makes a condition on this column count as one with no column chosen,
    // although it has an operator and a value.
    View->AddColumn("", 4, IntegerType());   // a column without caption: ID 3
    Control->SetLinkComponent(View.get());
    TcxConditionViewInfo* Good = AddCondition(0, coEqual);
    SetValue(Good, 0, Variant(int32_t(1)), "1");
    TcxConditionViewInfo* Bad = AddCondition(3, coEqual);
    SetValue(Bad, 0, Variant(int32_t(2)), "2");
    // The focus is put on the root so that finding it on the bad row later shows that the refusal
    // moved it there.
    Control->SetFocusedRow(Control->GetRoot());
    // Added straight to the view after linking, so the rows do not know of it. The view's text is
    // then neither empty nor equal to the rows, and even a partial apply would change it.
    View->Criteria.GetRoot()->AddItem(View->Criteria.F(1), ckEqual, Variant(int32_t(7)), "7");
    const String Before = ViewText();
    const String File = TempFile("incomplete.flt");

    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        try {
            if (Attempt == 0)
                Control->ApplyFilter();
            else
                Control->SaveToFile(File);
            ADD_FAILURE() << "an incomplete condition passed, attempt " << Attempt;
        } catch (const EcxFilterControlError& E) {
            EXPECT_EQ(E.Message, "第 3 行的条件不完整：请选择列和运算符");
        }
        EXPECT_EQ(Control->GetFocusedRow(), Bad);
        EXPECT_EQ(Control->GetFocusedInfo().Part, fcpItem);
        // Takes the focus off the bad row again, so the second attempt has to move it by itself.
        Control->SetFocusedRow(Control->GetRoot());
    }
    // The view still has its own condition and no file was made, not even an empty one: the
    // refusal comes before the file is created.
    EXPECT_EQ(ViewText(), Before);
    EXPECT_FALSE(FileExists(File));
}

// Saves a nested filter and loads it back, then tries two loads that must fail: against a view
// whose items have other IDs, and from a file cut in half. In both cases the rows shown before
// have to be there afterwards, so a load may replace them only once the whole file has been read.
TEST_F(FilterControlTest, FilesRoundTripAndRefuseOtherItemsLeavingTheFilter)
{
    Control->SetLinkComponent(View.get());
    TcxConditionViewInfo* C = AddCondition(2, coLike);
    SetValue(C, 0, Variant(String("A%")), "A%");
    Control->AddGroup();
    // A new group comes with a first condition that gets the focus, so this is the condition
    // inside the group. The tree now has four rows: root, C, the group and D.
    TcxConditionViewInfo* D = Control->GetFocusedCondition();
    D->SetItemIndex(1);
    D->SetOperator(coNotEqual);
    SetValue(D, 0, Variant(int32_t(3)), "3");
    const String File = TempFile("filter.flt");
    Control->SaveToFile(File);
    const std::vector<String> Saved = RowTexts();
    ASSERT_EQ(Saved.size(), 4u);

    Control->ClearFilter();
    EXPECT_EQ(Control->GetRowCount(), 1);
    Control->LoadFromFile(File);
    EXPECT_EQ(RowTexts(), Saved);

    // A view whose items have other IDs cannot take the file; nothing changes.
    TTestView Other;
    // IDs are counted from 10 here, while the file names the IDs 1 and 2. One caption is the same
    // in both views on purpose: matching names must not make the file fit.
    Other.NextID = 10;
    Other.AddColumn("甲", 0, IntegerType());
    Other.AddColumn("名称", 2, StringType());
    Control->SetLinkComponent(&Other);
    Other.Criteria.GetRoot()->AddItem(Other.Criteria.F(0), ckEqual, Variant(int32_t(4)), "4");
    // The second link to the same view picks up the condition added in the line above. Without it
    // only the root would be shown, and a load that cleared the rows would go unnoticed.
    Control->SetLinkComponent(&Other);
    const std::vector<String> Shown = RowTexts();
    try {
        Control->LoadFromFile(File);
        ADD_FAILURE() << "loaded against other IDs";
    } catch (const EcxFilterControlError& E) {
        EXPECT_EQ(E.Message, "不能建立过滤");
    }
    EXPECT_EQ(RowTexts(), Shown);

    // A damaged file: cut short after its first half.
    const std::string Bytes = testsupport::ReadFileBytes(File);
    Control->SetLinkComponent(View.get());
    const std::vector<String> Kept = RowTexts();
    TMemoryStream Cut;
    Cut.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size() / 2));
    // Writing leaves the position at the end; the stream is wound back so that the load meets half
    // a filter and not an empty stream.
    Cut.SetPosition(0);
    EXPECT_ANY_THROW(Control->LoadFromStream(&Cut));
    EXPECT_EQ(RowTexts(), Kept);
    Control->SetLinkComponent(nullptr);
}

// Saving first takes over a value still being edited, and that can fail. It has to happen before
// the file is opened for writing, or a refused value would cost the user the filter saved earlier.
TEST_F(FilterControlTest, SaveKeepsTheOldFileWhenAValueIsRefused)
{
    Control->SetLinkComponent(View.get());
    TcxConditionViewInfo* C = AddCondition(0, coEqual);
    SetValue(C, 0, Variant(int32_t(1)), "1");
    const String File = TempFile("kept.flt");
    Control->SaveToFile(File);
    const std::string Old = testsupport::ReadFileBytes(File);
    ASSERT_FALSE(Old.empty());

    // Editing a value to "abc" on an integer column: the save stops at the
    // value, the file stays whole.
    Control->SetFocusedRow(C);
    Control->SetFocusedPart(fcpValue, 0);
    Control->StartValueEditing(0, 0);
    ASSERT_NE(Control->GetValueEditor(), nullptr);
    // The text goes into the open editor only and is not yet the row's value, so it is first
    // checked when the save ends the edit.
    Control->GetValueEditor()->SetEditValue(Variant(String("abc")));
    try {
        Control->SaveToFile(File);
        ADD_FAILURE() << "saved a refused value";
    } catch (const EcxFilterControlError& E) {
        EXPECT_EQ(E.Message, "输入值非法");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(File), Old);
    EXPECT_TRUE(Control->GetValueCheckFailed());
    // The editor stays open after the refusal, so the text can still be corrected; the flag
    // records that the check failed. Editing is then ended here, before the form is deleted.
    EXPECT_NE(Control->GetValueEditor(), nullptr);
    Control->EndValueEditing(false);
}

// The control does not own its view and has to notice when it is freed. The link is dropped and
// the rows fall back to the bare root, though a condition had been added; the calls after that
// must not touch the freed object.
TEST_F(FilterControlTest, FreedViewClearsTheLink)
{
    Control->SetLinkComponent(View.get());
    AddCondition(0, coEqual);
    View.reset();
    EXPECT_EQ(Control->GetLinkComponent(), nullptr);
    EXPECT_FALSE(Control->HasItems());
    EXPECT_EQ(Control->GetRowCount(), 1);
    // Nothing of the view is asked again.
    Control->Refresh();
    Control->AddCondition(nullptr);
    String Text;
    Control->GetFilterText(Text);
    EXPECT_EQ(Text, "");
}

// A component that cannot be filtered does not replace the link and does not clear it either; only
// a null pointer or the view's end does that.
TEST_F(FilterControlTest, ComponentsWithoutTheLinkAreIgnored)
{
    Control->SetLinkComponent(View.get());
    TComponent Plain(nullptr);
    Control->SetLinkComponent(&Plain);
    EXPECT_EQ(Control->GetLinkComponent(), View.get());
}

// Walks one condition through adding, changing and deleting, each step starting from the state and
// the focus the last one left, so the steps cannot be reordered.
TEST_F(FilterControlTest, TreeOperations)
{
    Control->SetLinkComponent(View.get());
    // A new condition on a string column starts with LIKE, else the lowest.
    Control->AddCondition(nullptr);
    TcxConditionViewInfo* First = Control->GetFocusedCondition();
    EXPECT_EQ(First->ItemText, "甲");
    EXPECT_EQ(First->Operator, coEqual);
    // Choosing 名称 replaces the operator as well: coEqual from the integer column becomes coLike.
    // Whoever sets both has to set the column first.
    First->SetItemIndex(2);
    EXPECT_EQ(First->Operator, coLike);
    EXPECT_EQ(Control->GetFocusedInfo().Part, fcpItem);

    // A group holds a first condition; deleting it deletes the group.
    Control->AddGroup();
    EXPECT_EQ(Control->GetRowCount(), 4);
    EXPECT_EQ(Control->GetFocusedRow(), Control->GetRow(3));
    // The rows were root, First, group and its condition. Deleting that condition empties the
    // group, which goes too, so four rows become two and the focus moves to First.
    Control->DeleteRow();
    EXPECT_EQ(Control->GetRowCount(), 2);
    EXPECT_EQ(Control->GetFocusedRow(), First);

    // An IN list loses a focused value while it has more than one.
    First->SetOperator(coInList);
    // Fitting the count leaves one value for the list; the two added below make three, so index 2
    // focused next is the last. Deleting it leaves two, and the focus falls back to index 1.
    First->AdjustValueCount(true);
    First->GetValues()->AddValue();
    First->GetValues()->AddValue();
    Control->SetFocusedPart(fcpValue, 2);
    Control->DeleteFocused();
    EXPECT_EQ(First->GetValues()->GetCount(), 2);
    EXPECT_EQ(Control->GetFocusedInfo().ValueIndex, 1);
    // Switching it to blank leaves one null value and no add button.
    First->SetOperator(coBlank);
    First->AdjustValueCount(true);
    EXPECT_EQ(First->GetValues()->GetCount(), 1);
    EXPECT_FALSE(First->HasValues());

    // The last condition of the root leaves the root alone.
    Control->DeleteFocused();
    EXPECT_EQ(Control->GetRowCount(), 1);
    EXPECT_EQ(Control->GetFocusedRow(), Control->GetRoot());
}

// A new condition takes the first column of the list as shown. Unsorted that would be 甲, added
// first; sorted it is "Alpha", although that column was added last.
TEST_F(FilterControlTest, SortedItemsStartWithTheFirstCaption)
{
    View->AddColumn("阿", 3, IntegerType());
    View->AddColumn("Alpha", 4, IntegerType());
    Control->SetSortItems(true);
    Control->SetLinkComponent(View.get());
    Control->AddCondition(nullptr);
    EXPECT_EQ(Control->GetFocusedCondition()->ItemText, "Alpha");
}

// Before the control has a window nothing is measured and the row height is 0. Scrolling in either
// direction has to cope with that: the 5 asked for is not kept for later, both positions stay at
// 0.
TEST_F(FilterControlTest, TopRowBeforeTheFirstLayoutIsZero)
{
    auto* Hidden = new TcxFilterControl(Form);   // no window yet: no row height
    Hidden->SetLinkComponent(View.get());
    EXPECT_EQ(Hidden->GetViewInfo()->RowHeight, 0);
    Hidden->SetTopRowIndex(5);
    EXPECT_EQ(Hidden->GetTopRowIndex(), 0);
    Hidden->SetLeftPos(5);
    EXPECT_EQ(Hidden->GetLeftPos(), 0);
    delete Hidden;
}

}  // namespace

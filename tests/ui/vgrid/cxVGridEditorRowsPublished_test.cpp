// A vertical grid's editor rows as a form stream keeps them: each value's
// editor by class name with its own settings, or a repository item by name,
// its value type and the value itself; a multi-editor row's editors with
// their widths. Streams damaged or cut short are refused naming the row's
// class and the property, and the form read into keeps its grid as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/vgrid/VGridStreamSupport.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/editors/value/cxSpinEdit.h"

namespace {

using testsupport::Joined;
using testsupport::Values;
using testsupport::VariantText;

// What one value of a row holds: its editor and that editor's settings, its
// repository item, value type and value, and the published values beside.
String ValueState(TcxCustomEditorRowProperties* Properties)
{
    String state = Joined(Values(Properties));
    state += "|class=" + Properties->GetEditPropertiesClassName();
    if (TcxCustomEditProperties* own = Properties->GetEditProperties()) state += "|own:" + Joined(Values(own));
    TcxEditRepositoryItem* item = Properties->GetRepositoryItem();
    state += "|item=" + (item ? item->GetName() : String("nil"));
    state += "|type=" + Properties->GetDataBinding()->GetValueType();
    state += "|value=" + VariantText(Properties->GetValue());
    return state;
}

String RowState(TcxCustomRow* Row)
{
    String state = Row->ClassName() + " " + Row->GetName() + ": " + Joined(Values(Row));
    if (auto* editor = dynamic_cast<TcxEditorRow*>(Row)) state += "\n  " + ValueState(editor->GetProperties());
    if (auto* multi = dynamic_cast<TcxMultiEditorRow*>(Row)) {
        TcxEditorPropertiesCollection* editors = multi->GetProperties()->GetEditors();
        for (int i = 0; i < editors->GetCount(); ++i) {
            auto* item = static_cast<TcxCollectionItemEditorRowProperties*>(editors->TCollection::GetItem(i));
            state += "\n  [" + IntToStr(i) + "] " + ValueState(item);
        }
    }
    return state;
}

String GridState(TcxVerticalGrid* AGrid)
{
    String state;
    for (int i = 0; i < AGrid->GetRows()->Count(); ++i) state += RowState(AGrid->GetRows()->Items(i)) + "\n";
    return state;
}

class VGridEditorRowsStreamingTest : public vgridtest::VGridStreamTest {
protected:
    // A form built as the first one is: its grid, and a repository item
    // the rows may name.
    static void MakeForm(TForm* AForm)
    {
        MakeGrid(AForm);
        auto* item = new TcxEditRepositorySpinItem(AForm);
        item->SetName("riDepth");
    }
    // Rows of every kind of value: an editor named by class with settings
    // of its own, one taken from a repository item, a multi-editor row of
    // two values.
    void AddRows()
    {
        auto* item = new TcxEditRepositorySpinItem(Form);
        item->SetName("riDepth");
        item->GetProperties()->Increment = 0.5;

        TcxEditorRow* depth = AddEditor("深度", "Float");
        depth->SetName("rowDepth");
        depth->GetProperties()->SetEditPropertiesClassName("TcxSpinEditProperties");
        auto* spin = static_cast<TcxSpinEditProperties*>(depth->GetProperties()->GetEditProperties());
        spin->SetMaxValue(500);
        spin->Increment = 2.5;
        depth->GetProperties()->SetValue(Variant(300.0));

        TcxEditorRow* level = AddEditor("水位", "Integer");
        level->SetName("rowLevel");
        level->GetProperties()->SetRepositoryItem(item);
        level->GetProperties()->SetValue(Variant(-12));

        auto* multi = Grid->Add<TcxMultiEditorRow>();
        multi->SetName("rowSample");
        TcxEditorRowItemProperties* name = multi->GetProperties()->GetEditors()->Add();
        name->SetCaption("编号");
        name->SetWidth(80);
        name->SetEditPropertiesClassName("TcxTextEditProperties");
        static_cast<TcxTextEditProperties*>(name->GetEditProperties())->SetMaxLength(5);
        name->GetDataBinding()->SetValueType("String");
        name->SetValue(Variant(String("甲-1")));
        TcxEditorRowItemProperties* weight = multi->GetProperties()->GetEditors()->Add();
        weight->SetCaption("重量");
        weight->SetWidth(5);   // kept as 20
        weight->GetDataBinding()->SetValueType("Float");
        weight->SetValue(Variant(2.5));
        weight->GetOptions()->SetFocusing(false);
    }
};

TEST_F(VGridEditorRowsStreamingTest, EditorsValueTypesAndValuesReadBackAsSet)
{
    AddRows();
    const String state = GridState(Grid);
    TcxVerticalGrid* read = ReadBack(Written(), MakeForm);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GridState(read), state);

    // The value is the grid's record's, there once the form is read: it
    // reads back and takes a new one.
    auto* depth = dynamic_cast<TcxEditorRow*>(Other->FindComponent("rowDepth"));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetProperties()->GetValue().AsDouble(), 300.0);
    depth->GetProperties()->SetValue(Variant(12.5));
    EXPECT_EQ(depth->GetProperties()->GetValue().AsDouble(), 12.5);
    auto* level = dynamic_cast<TcxEditorRow*>(Other->FindComponent("rowLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetProperties()->GetRepositoryItem(), Other->FindComponent("riDepth"));
    auto* sample = dynamic_cast<TcxMultiEditorRow*>(Other->FindComponent("rowSample"));
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetProperties()->GetEditors()->GetCount(), 2);
    EXPECT_EQ(sample->GetProperties()->GetEditors()->GetItem(1)->GetWidth(), 20);
}

// A new editor row holds no value type of its own and writes "String"; one
// set to the string type writes none, nor does a new multi-editor row.
TEST_F(VGridEditorRowsStreamingTest, ANewEditorRowWritesOnlyItsStringValueType)
{
    auto stored = [](TcxCustomRow* ARow) {
        std::vector<String> paths;
        for (const String& path : testsupport::StoredPaths(ARow))
            if (path.rfind("Properties.", 0) == 0) paths.push_back(path);
        return paths;
    };
    auto* fresh = Grid->Add<TcxEditorRow>();
    EXPECT_EQ(stored(fresh), std::vector<String>{"Properties.DataBinding.ValueType"});
    fresh->GetProperties()->GetDataBinding()->SetValueType("Float");
    fresh->GetProperties()->GetDataBinding()->SetValueType("String");
    EXPECT_EQ(stored(fresh), std::vector<String>());
    auto* multi = Grid->Add<TcxMultiEditorRow>();
    EXPECT_EQ(stored(multi), std::vector<String>());
    const String bytes = Written();
    EXPECT_EQ(bytes.find("EditPropertiesClassName"), String::npos);
    EXPECT_EQ(bytes.find("Properties.Value"), String::npos);
    EXPECT_EQ(bytes.find("Editors"), String::npos);
}

// Values equal to what a new row or editor holds in one way, yet set.
TEST_F(VGridEditorRowsStreamingTest, AValueSetToWhatANewRowHoldsIsNotLost)
{
    TcxEditorRow* zero = AddEditor("零", "Integer");
    zero->SetName("rowZero");
    zero->GetProperties()->SetValue(Variant(0));
    TcxEditorRow* empty = AddEditor("空", "String");
    empty->SetName("rowEmpty");
    empty->GetProperties()->SetValue(Variant(String()));
    auto* multi = Grid->Add<TcxMultiEditorRow>();
    multi->SetName("rowMulti");
    TcxEditorRowItemProperties* first = multi->GetProperties()->GetEditors()->Add();
    first->SetWidth(50);
    first->GetDataBinding()->SetValueType("Integer");
    first->SetValue(Variant(0));
    const String state = GridState(Grid);
    TcxVerticalGrid* read = ReadBack(Written(), MakeForm);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GridState(read), state);
}

// ---- damage ------------------------------------------------------------------------------

String Named(const String& AName) { return String(1, char(AName.size())) + AName; }

TEST_F(VGridEditorRowsStreamingTest, DamageIsRefusedNamingTheRowAndProperty)
{
    AddRows();
    const String bytes = Written();
    struct {
        const char* why;
        String from, to;
        const char* named;
    } cases[] = {
        {"an editor class no editor has", Named("TcxSpinEditProperties"), Named("TcxSpinEditPropertiez"),
         "Properties.EditPropertiesClassName"},
        {"an editor setting the class does not have", Named("Properties.EditProperties.MaxValue"),
         Named("Properties.EditProperties.MaxValuf"), "Properties.EditProperties.MaxValuf"},
        {"a value type no value has", Named("Float"), Named("Flo@t"), "DataBinding.ValueType"},
        {"a repository item the form does not hold",
         Named("Properties.RepositoryItem") + char(vaIdent) + Named("riDepth"),
         Named("Properties.RepositoryItem") + char(vaIdent) + Named("riDeptx"), "Properties.RepositoryItem"},
        {"a list where the value belongs", Named("Properties.Value") + char(vaInt8) + char(-12),
         Named("Properties.Value") + char(vaList) + char(vaNull), "Properties.Value"},
        {"an editor's setting no editor has", Named("Width") + char(vaInt8) + char(80),
         Named("Widtx") + char(vaInt8) + char(80), "Widtx"},
        // The ten bytes of the float become the bytes of a binary value.
        {"an editor's value of no kind", Named("Value") + char(vaExtended),
         Named("Value") + char(vaBinary) + String("\x0A\x00\x00\x00", 4), "Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const String bad = testsupport::Replaced(bytes, c.from, c.to);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        MakeForm(other.get());
        auto* grid = static_cast<TcxVerticalGrid*>(other->FindComponent("vgMain"));
        const int components = other->GetComponentCount();
        const String before = GridState(grid);
        TStringStream in(bad);
        try {
            in.ReadComponent(other.get());
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("Row"), String::npos) << E.Message;
        }
        EXPECT_EQ(other->GetComponentCount(), components);
        EXPECT_EQ(GridState(grid), before);
        EXPECT_EQ(grid->GetRows()->Count(), 0);
    }
}

// Cut at any byte, a form stream with editor rows is refused and the form
// keeps no component of it.
TEST_F(VGridEditorRowsStreamingTest, AStreamCutShortLeavesNoRow)
{
    AddRows();
    testsupport::ExpectEveryCutRefused(Written(), {"TcxEditorRow", "TcxMultiEditorRow", "TcxVerticalGrid",
                                                   "TcxEditRepositorySpinItem", "TForm"});
}

}  // namespace

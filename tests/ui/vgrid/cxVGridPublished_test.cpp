// A vertical grid's option objects and style slots, and its rows' options,
// properties and styles, as a form stream keeps them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/vgrid/VGridStreamSupport.h"
#include "ui/foundation/cxStyles.h"
#include "ui/vgrid/cxVGridStyleSheet.h"

namespace {

using testsupport::ExpectDamageRefused;
using testsupport::DifferingValues;
using testsupport::SetAllAway;
using testsupport::StoredPaths;
using testsupport::Values;

// Written gives the stream's bytes and ReadBack turns them into a second set of components under
// Other. Rows are found there by name, so a row has to be named before it is written.
class VGridPublishedTest : public vgridtest::VGridStreamTest {
protected:
    // AFrom is the run of bytes to replace in ABytes, ATo what goes there instead, and ANamed the
    // property path the refusal has to mention.
    void ExpectRefused(const String& ABytes, const String& AFrom, const String& ATo, const String& ANamed,
                       const char* AWhat)
    {
        ExpectDamageRefused(ABytes, AFrom, ATo, ANamed, AWhat, MakeGrid);
    }
    // Null when Other has no component of that name, or has one that is not a row.
    TcxCustomRow* ReadRow(const String& AName) { return dynamic_cast<TcxCustomRow*>(Other->FindComponent(AName)); }
    static bool Holds(const String& ABytes, const String& AText) { return ABytes.find(AText) != String::npos; }
    // The stored paths that begin with one of APrefixes.
    static std::vector<String> StoredUnder(TObject* AInstance, const std::vector<String>& APrefixes)
    {
        std::vector<String> paths;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The order of StoredPaths is kept, and it counts, because the tests compare whole
        // vectors.
        for (const String& path : StoredPaths(AInstance))
            for (const String& prefix : APrefixes)
                if (path.rfind(prefix, 0) == 0) paths.push_back(path);
        return paths;
    }
};

// Checks the listed paths alone, in any order; other published values are passed over.
void ExpectValues(TObject* AInstance, const std::vector<std::pair<String, String>>& AExpected)
{
    const std::vector<std::pair<String, String>> list = Values(AInstance);
    const std::map<String, String> values(list.begin(), list.end());
    for (const auto& [path, value] : AExpected) {
        auto found = values.find(path);
        // A missing path ends this helper, since found must not be dereferenced then, but the
        // calling test goes on. A wrong value is noted and the remaining paths are still checked.
        ASSERT_NE(found, values.end()) << path << " is not published";
        EXPECT_EQ(found->second, value) << path;
    }
}

const std::vector<String> kOptionPaths = {"OptionsView.", "OptionsBehavior.", "OptionsData.", "LayoutStyle"};

TEST_F(VGridPublishedTest, TheGridAndItsRowsPublishTheValuesTheyStartWith)
{
    // Values are text: switches appear as 1 and 0, enumerations and colours as numbers, hence
    // IntToStr of the constants. GridLineColor and AlwaysShowEditor show what the starting
    // psdotNet paint style gives.
    ExpectValues(Grid, {
                           {"LayoutStyle", IntToStr(ulsSingleRecordView)},
                           {"OptionsView.AutoScaleBands", "1"},
                           {"OptionsView.BandsInterval", "2"},
                           {"OptionsView.CategoryExplorerStyle", "0"},
                           {"OptionsView.CellAutoHeight", "0"},
                           {"OptionsView.CellEndEllipsis", "0"},
                           {"OptionsView.CellTextMaxLineCount", "0"},
                           {"OptionsView.GridLineColor", IntToStr(clBtnFace)},
                           {"OptionsView.GridLines", IntToStr(vglBoth)},
                           {"OptionsView.PaintStyle", IntToStr(psdotNet)},
                           {"OptionsView.RowHeaderMinWidth", "24"},
                           {"OptionsView.RowHeaderWidth", "100"},
                           {"OptionsView.RowHeight", "-1"},
                           {"OptionsView.ScrollBars", IntToStr(ssBoth)},
                           {"OptionsView.ShowButtons", "1"},
                           {"OptionsView.ShowEditButtons", IntToStr(ecsbNever)},
                           {"OptionsView.ShowEmptyRowImage", "0"},
                           {"OptionsView.ShowHeaders", "1"},
                           {"OptionsView.ValueMinWidth", "40"},
                           {"OptionsView.ValueWidth", "100"},
                           {"OptionsBehavior.AlwaysShowEditor", "0"},
                           {"OptionsBehavior.BandSizing", "1"},
                           {"OptionsBehavior.CellHints", "1"},
                           {"OptionsBehavior.GoToNextCellOnEnter", "0"},
                           {"OptionsBehavior.GoToNextCellOnTab", "0"},
                           {"OptionsBehavior.HeaderSizing", "1"},
                           {"OptionsBehavior.ImmediateEditor", "1"},
                           {"OptionsBehavior.RowSizing", "0"},
                           {"OptionsBehavior.RowTracking", "1"},
                           {"OptionsData.CancelOnExit", "1"},
                           {"OptionsData.Editing", "1"},
                       });
    const std::vector<std::pair<String, String>> rowOptions = {
        {"Options.CanAutoHeight", "1"}, {"Options.CanMovedToCustomizationForm", "1"}, {"Options.CanResized", "1"},
        {"Options.Focusing", "1"},      {"Options.Moving", "1"},                      {"Options.ShowExpandButton", "1"},
        {"Options.ShowInCustomizationForm", "1"}, {"Options.TabStop", "1"},
        {"Properties.HeaderAlignmentHorz", IntToStr(taLeftJustify)},
        {"Properties.HeaderAlignmentVert", IntToStr(vaTop)}, {"Properties.Hint", ""}, {"Properties.ImageIndex", "-1"},
    };
    ExpectValues(AddCategory("钻孔"), rowOptions);
    TcxEditorRow* editor = AddEditor("孔号");
    ExpectValues(editor, rowOptions);
    ExpectValues(editor, {{"Properties.Options.Editing", "1"},
                          {"Properties.Options.Filtering", "1"},
                          {"Properties.Options.IncSearch", "1"},
                          {"Properties.Options.ShowEditButtons", IntToStr(eisbDefault)}});
    ExpectValues(Grid->Add<TcxMultiEditorRow>(), {{"Properties.Fixed", "0"},
                                                  {"Properties.SeparatorAlignmentVert", IntToStr(vaTop)},
                                                  {"Properties.SeparatorKind", IntToStr(skVertLine)},
                                                  {"Properties.SeparatorString", ""}});
}

TEST_F(VGridPublishedTest, AFreshGridAndFreshRowsStoreNoneOfTheirOptions)
{
    // The captions are empty on purpose: a caption belongs to a row's Properties, and one with
    // text would turn up among the stored paths.
    TcxCategoryRow* category = AddCategory("");
    TcxEditorRow* editor = AddEditor("");
    EXPECT_EQ(StoredUnder(Grid, kOptionPaths), std::vector<String>());
    // An editor row's binding that was never given a type of its own
    // writes "String", and nothing else of the row is stored.
    const std::vector<std::pair<TcxCustomRow*, std::vector<String>>> rows = {
        {category, {}}, {editor, {"Properties.DataBinding.ValueType"}}, {Grid->Add<TcxMultiEditorRow>(), {}}};
    for (const auto& [row, stored] : rows)
        EXPECT_EQ(StoredUnder(row, {"Options.", "Properties.", "Styles."}), stored) << row->ClassName();
}

// The values are moved off their defaults before writing, because a value left at its default may
// not be stored at all and would seem to read back right. The snapshots are taken after the last
// setter, so they hold what is written.
TEST_F(VGridPublishedTest, EveryValueSetAwayIsReadBack)
{
    TcxCategoryRow* category = AddCategory("钻孔");
    category->SetName("rowHole");
    TcxEditorRow* editor = AddEditor("孔号", "String", category);
    editor->SetName("rowName");
    auto* multi = Grid->Add<TcxMultiEditorRow>();
    multi->SetName("rowMulti");
    // The bound keeps the test from passing on a nearly untouched grid, where original and copy
    // would agree on defaults and prove little.
    ASSERT_GT(SetAllAway(Grid), 25);
    for (TcxCustomRow* row : std::vector<TcxCustomRow*>{category, editor, multi}) SetAllAway(row);
    // A value type it does not know leaves the binding without one; one it
    // knows is away from the default.
    editor->GetProperties()->GetDataBinding()->SetValueType("Float");
    const auto grid = Values(Grid), first = Values(category), second = Values(editor), third = Values(multi);

    TcxVerticalGrid* read = ReadBack(Written());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DifferingValues(Values(read), grid), std::vector<String>());
    EXPECT_EQ(DifferingValues(Values(ReadRow("rowHole")), first), std::vector<String>());
    EXPECT_EQ(DifferingValues(Values(ReadRow("rowName")), second), std::vector<String>());
    EXPECT_EQ(DifferingValues(Values(ReadRow("rowMulti")), third), std::vector<String>());
}

// The grid-line colour and the always-shown editor follow the paint style
// until they are written; one written is kept, even at the value the paint
// style would give.
TEST_F(VGridPublishedTest, ValuesThatFollowThePaintStyleAreStoredOnceWritten)
{
    struct Case {
        const char* what;
        std::function<void(TcxVerticalGrid*)> set;
        std::vector<String> stored;
        std::function<bool(TcxVerticalGrid*)> readBack;
    };
    const std::vector<Case> cases = {
        {"the Delphi paint style alone",
         [](TcxVerticalGrid* G) { G->GetOptionsView()->SetPaintStyle(psDelphi); },
         {"OptionsView.PaintStyle"},
         [](TcxVerticalGrid* G) {
             // Neither value was stored, so both follow the paint style that was read.
             // IsGridLineColorAssigned makes sure that reading did not mark the colour as written.
             return G->GetOptionsView()->GetGridLineColor() == clBtnShadow &&
                    G->GetOptionsBehavior()->GetDerivedAlwaysShowEditor() &&
                    !G->GetOptionsView()->IsGridLineColorAssigned();
         }},
        {"a colour written equal to the one the paint style gives",
         [](TcxVerticalGrid* G) { G->GetOptionsView()->SetGridLineColor(clBtnFace); },
         {"OptionsView.GridLineColor"},
         [](TcxVerticalGrid* G) {
             // clBtnFace is also what the starting paint style gives, so finding it straight after
             // reading would prove nothing. Under psDelphi an unwritten colour turns to
             // clBtnShadow, so clBtnFace here means that the written one was kept.
             G->GetOptionsView()->SetPaintStyle(psDelphi);
             return G->GetOptionsView()->GetGridLineColor() == clBtnFace;
         }},
        {"the editor not always shown under the Delphi paint style",
         [](TcxVerticalGrid* G) {
             // psDelphi by itself gives an always-shown editor, so the false read back has to come
             // from the stored AlwaysShowEditor.
             G->GetOptionsView()->SetPaintStyle(psDelphi);
             G->GetOptionsBehavior()->SetDerivedAlwaysShowEditor(false);
         },
         {"OptionsView.PaintStyle", "OptionsBehavior.AlwaysShowEditor"},
         [](TcxVerticalGrid* G) { return !G->GetOptionsBehavior()->GetDerivedAlwaysShowEditor(); }},
    };
    for (const Case& c : cases) {
        // A written colour or flag stays written when the paint style changes, so one case would
        // leak into the next on a shared grid. Each case gets a new one.
        delete Grid;
        Grid = new TcxVerticalGrid(Form);
        Grid->SetName("vgMain");
        Grid->SetParent(Form);
        c.set(Grid);
        EXPECT_EQ(StoredUnder(Grid, kOptionPaths), c.stored) << c.what;
        TcxVerticalGrid* read = ReadBack(Written());
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_TRUE(c.readBack(read)) << c.what;
    }
}

// Styles of a repository on the form, a sheet of vertical-grid styles, the
// grid's slots and its rows'.
TEST_F(VGridPublishedTest, StyleSlotsOfTheGridAndItsRowsNameTheirStyles)
{
    auto* repository = new TcxStyleRepository(Form);
    repository->SetName("Repo");
    // Form is passed as the owner, not the repository, so that after reading the style is found by
    // name among the form's components.
    auto style = [&](const char* AName, TColor AColor) {
        auto* s = static_cast<TcxStyle*>(repository->NewStyleOwned(ClassOf<TcxStyle>(), Form));
        s->SetName(AName);
        s->SetColor(AColor);
        return s;
    };
    TcxStyle* red = style("stRed", clRed);
    TcxStyle* blue = style("stBlue", clBlue);
    auto* sheet = static_cast<TcxVerticalGridStyleSheet*>(
        repository->NewStyleSheetOwned(ClassOf<TcxVerticalGridStyleSheet>(), Form));
    sheet->SetName("Sheet1");
    sheet->GetStyles()->SetStyleByIndex(4, blue);   // Category
    TcxVerticalGridStyles* styles = Grid->GetVgStyles();
    styles->SetStyleSheet(sheet);
    styles->SetHeader(red);
    TcxCategoryRow* category = AddCategory("钻孔");
    category->SetName("rowHole");
    category->GetStyles()->SetHeader(blue);
    TcxEditorRow* editor = AddEditor("孔号");
    editor->SetName("rowName");
    editor->GetStyles()->SetContent(red);

    const String bytes = Written();
    // The sheet's slot stays the sheet's: the sheet's stream holds it, the
    // grid's not.
    const size_t first = bytes.find("Styles.Category");
    ASSERT_NE(first, String::npos);
    EXPECT_EQ(bytes.find("Styles.Category", first + 1), String::npos);
    // The slot's name occurs once and comes after the sheet's name. A missing Sheet1 fails here
    // too, as find then gives npos, the largest size_t.
    EXPECT_GT(first, bytes.find("Sheet1"));
    TcxVerticalGrid* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    auto* readRed = dynamic_cast<TcxStyle*>(Other->FindComponent("stRed"));
    auto* readBlue = dynamic_cast<TcxStyle*>(Other->FindComponent("stBlue"));
    ASSERT_NE(readRed, nullptr);
    ASSERT_NE(readBlue, nullptr);
    TcxVerticalGridStyles* readStyles = read->GetVgStyles();
    EXPECT_EQ(readStyles->GetStyleSheet(), Other->FindComponent("Sheet1"));
    EXPECT_EQ(readStyles->GetHeader(), readRed);
    // The grid's own slot 4 is empty and GetCategory still answers with blue, so the style comes
    // through the sheet.
    EXPECT_EQ(readStyles->GetOwnStyle(4), nullptr);
    EXPECT_EQ(readStyles->GetCategory(), readBlue);
    EXPECT_EQ(static_cast<TcxCategoryRow*>(ReadRow("rowHole"))->GetStyles()->GetHeader(), readBlue);
    auto* readEditor = static_cast<TcxEditorRow*>(ReadRow("rowName"));
    EXPECT_EQ(readEditor->GetStyles()->GetContent(), readRed);
    // The grid's Header is red, yet this row's unset Header reads null: a row's slot does not
    // report the grid's style.
    EXPECT_EQ(readEditor->GetStyles()->GetHeader(), nullptr);

    // Builds one style reference as the stream holds it: a length byte, the path, vaIdent, a
    // length byte, the component's name. For Styles.Header and stRed the two lengths are 13 and 5.
    auto ref = [](const String& APath, const String& AName) {
        return String(1, char(APath.size())) + APath + char(vaIdent) + char(AName.size()) + AName;
    };
    // The style's name is part of the searched bytes because the category row stores a
    // Styles.Header too, with stBlue; stRed picks the grid's. The entry stays well formed, so the
    // refusal comes from the unknown name.
    ExpectRefused(bytes, ref("Styles.Header", "stRed"), ref("Styles.Header", "stRex"), "Styles.Header",
                        "a style the stream does not hold");
    ExpectRefused(bytes, ref("Styles.Content", "stRed"), ref("Styles.Content", "rowHo"), "Styles.Content",
                        "a row where a style belongs");
    // stBlue is in the stream, but it is a TcxStyle, so the refusal has to come from the
    // component's class and not from a missing name.
    ExpectRefused(bytes, ref("Styles.StyleSheet", "Sheet1"), ref("Styles.StyleSheet", "stBlue"),
                        "Styles.StyleSheet", "a style where a sheet belongs");
}

TEST_F(VGridPublishedTest, DamagedOptionsAreRefusedNamingThem)
{
    // Both options are moved off their starting values, since a default is not stored and would
    // leave no bytes to damage.
    Grid->GetOptionsView()->SetPaintStyle(psDelphi);
    Grid->GetOptionsBehavior()->RowSizing = true;
    const String bytes = Written();
    // The enumeration is stored by name behind a length byte, 8 for psDelphi. psDelphy has 8
    // letters too, so the name is wrong but the framing is not.
    ExpectRefused(bytes, "\x08psDelphi", "\x08psDelphy", "OptionsView.PaintStyle",
                        "a paint style the grid does not have");
    // vaTrue is a whole value in one byte, while vaInt8 is followed by its number, here 7. The
    // replacement is a complete value of the wrong kind, so the kind is what gets tested, not
    // truncated data.
    ExpectRefused(bytes, String("OptionsBehavior.RowSizing") + char(vaTrue),
                        String("OptionsBehavior.RowSizing") + char(vaInt8) + char(7), "OptionsBehavior.RowSizing",
                        "a number where a switch belongs");
}

}  // namespace

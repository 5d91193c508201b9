// A table view's option objects and style slots, and a column's, as a form
// stream keeps them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/Menus.h"
#include "tests/platform/graphics/StreamedPictures.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/grid/GridStreamingTestSupport.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/foundation/cxStyles.h"
#include "ui/grid/cxGridDataBinding.h"

namespace {

using testsupport::ExpectDamageRefused;
using testsupport::SetAllAway;
using testsupport::SetValues;
using testsupport::StoredPaths;
using testsupport::Values;

using TValues = std::vector<std::pair<String, String>>;

// Ties the two sides of each round trip together: View is the source the tests change, and
// ReadView gives its counterpart in the form that was read into.
class GridTablePublishedTest : public GridStreamingTest {
protected:
    // Looks the view up by its name on each call, so it is of use after ReadBack and gives null
    // when no such view was read. Tests that go on to use the result after a doubtful read assert
    // on it first.
    TcxGridTableView* ReadView() { return Find<TcxGridTableView>("View1"); }
    // A column as the view makes it, with no caption of its own.
    TcxGridColumn* BareColumn(const String& AName)
    {
        // The name matters more than it seems: after a round trip the tests find the column by it,
        // and a style reference in the stream can be pointed at it.
        TcxGridColumn* column = View->CreateColumn();
        column->SetName(AName);
        return column;
    }
};

// Gives lookup by path for the tests of starting values. Of two entries with the same path the map
// keeps the first and drops the second without a word, and it loses the order, so the round trips
// compare the TValues themselves instead.
std::map<String, String> AsMap(const TValues& AValues) { return {AValues.begin(), AValues.end()}; }

// Every option a new view and a new column start with, by path, as the
// stream leaves it out; enumerations by their numbers, colours as clDefault.
TEST_F(GridTablePublishedTest, TheViewAndTheColumnPublishTheirOptionsWithTheValuesTheyStartWith)
{
    // Values are compared as text, so the colour constant is turned into its number in text once
    // and used for the three colour options below.
    const String clDefaultText = IntToStr(clDefault);
    // This is a list of what must be there, not of all there is: a published path missing from it
    // goes unnoticed. A new option therefore needs its own line here to have its starting value
    // checked.
    const std::vector<std::pair<String, String>> viewDefaults = {
        {"OptionsBehavior.AlwaysShowEditor", "0"}, {"OptionsBehavior.BestFitMaxRecordCount", "0"},
        {"OptionsBehavior.CellHints", "0"}, {"OptionsBehavior.ColumnHeaderHints", "1"},
        {"OptionsBehavior.CopyCaptionsToClipboard", "1"}, {"OptionsBehavior.CopyPreviewToClipboard", "1"},
        {"OptionsBehavior.DragDropText", "0"}, {"OptionsBehavior.DragFocusing", "0"},
        {"OptionsBehavior.DragHighlighting", "1"}, {"OptionsBehavior.DragOpening", "1"},
        {"OptionsBehavior.DragScrolling", "1"}, {"OptionsBehavior.ExpandMasterRowOnDblClick", "1"},
        {"OptionsBehavior.FocusCellOnCycle", "0"}, {"OptionsBehavior.FocusCellOnTab", "0"},
        {"OptionsBehavior.FocusFirstCellOnNewRecord", "0"}, {"OptionsBehavior.GoToNextCellOnEnter", "0"},
        {"OptionsBehavior.ImmediateEditor", "1"}, {"OptionsBehavior.IncSearch", "0"},
        {"OptionsBehavior.NavigatorHints", "0"}, {"OptionsBehavior.PostponedSynchronization", "1"},
        {"OptionsBehavior.PullFocusing", "0"},
        {"OptionsCustomize.ColumnFiltering", "1"}, {"OptionsCustomize.ColumnGrouping", "1"},
        {"OptionsCustomize.ColumnHiding", "0"}, {"OptionsCustomize.ColumnHidingOnGrouping", "1"},
        {"OptionsCustomize.ColumnHorzSizing", "1"}, {"OptionsCustomize.ColumnMoving", "1"},
        {"OptionsCustomize.ColumnSorting", "1"}, {"OptionsCustomize.ColumnsQuickCustomization", "0"},
        {"OptionsCustomize.ColumnsQuickCustomizationMaxDropDownCount", "0"},
        {"OptionsCustomize.DataRowSizing", "0"}, {"OptionsCustomize.GroupBySorting", "0"},
        {"OptionsCustomize.GroupRowSizing", "0"},
        {"OptionsData.Appending", "0"}, {"OptionsData.CancelOnExit", "1"}, {"OptionsData.Deleting", "1"},
        {"OptionsData.DeletingConfirmation", "1"}, {"OptionsData.Editing", "1"}, {"OptionsData.Inserting", "1"},
        {"OptionsSelection.CellMultiSelect", "0"}, {"OptionsSelection.CellSelect", "1"},
        {"OptionsSelection.HideFocusRect", "1"}, {"OptionsSelection.HideFocusRectOnExit", "1"},
        {"OptionsSelection.HideSelection", "0"}, {"OptionsSelection.InvertSelect", "1"},
        {"OptionsSelection.MultiSelect", "0"}, {"OptionsSelection.UnselectFocusedRecordOnExit", "1"},
        {"OptionsView.CellAutoHeight", "0"}, {"OptionsView.CellEndEllipsis", "0"},
        {"OptionsView.CellTextMaxLineCount", "0"}, {"OptionsView.ColumnAutoWidth", "0"},
        {"OptionsView.DataRowHeight", "0"}, {"OptionsView.ExpandButtonsForEmptyDetails", "1"},
        {"OptionsView.FocusRect", "1"}, {"OptionsView.Footer", "0"}, {"OptionsView.FooterAutoHeight", "0"},
        {"OptionsView.GridLineColor", clDefaultText}, {"OptionsView.GridLines", "0"},
        {"OptionsView.GroupByBox", "1"}, {"OptionsView.GroupFooters", "0"}, {"OptionsView.GroupRowHeight", "0"},
        {"OptionsView.GroupRowStyle", "0"}, {"OptionsView.Header", "1"}, {"OptionsView.HeaderAutoHeight", "0"},
        {"OptionsView.HeaderEndEllipsis", "0"}, {"OptionsView.HeaderHeight", "0"}, {"OptionsView.Indicator", "0"},
        {"OptionsView.IndicatorWidth", "12"}, {"OptionsView.Navigator", "0"}, {"OptionsView.NavigatorOffset", "50"},
        {"OptionsView.NewItemRow", "0"}, {"OptionsView.NewItemRowInfoText", "单击此处添加新行"},
        {"OptionsView.NewItemRowSeparatorColor", clDefaultText}, {"OptionsView.NewItemRowSeparatorWidth", "6"},
        {"OptionsView.RowSeparatorColor", clDefaultText}, {"OptionsView.RowSeparatorWidth", "0"},
        {"OptionsView.ScrollBars", IntToStr(ssBoth)}, {"OptionsView.ShowEditButtons", "0"},
        {"Filtering.ColumnMRUItemsList", "1"}, {"Filtering.ColumnMRUItemsListCount", "5"},
        {"Filtering.CustomizeDialog", "1"}, {"Filtering.DropDownWidth", "0"}, {"Filtering.MaxDropDownCount", "15"},
        {"Filtering.MRUItemsList", "1"}, {"Filtering.MRUItemsListCount", "10"},
        {"Filtering.MRUItemsListDropDownCount", "0"}, {"Filtering.Position", IntToStr(fpBottom)},
        {"Filtering.Visible", IntToStr(fvNonEmpty)},
        {"Preview.AutoHeight", "1"}, {"Preview.LeftIndent", "20"}, {"Preview.MaxLineCount", "3"},
        {"Preview.Place", "0"}, {"Preview.RightIndent", "5"}, {"Preview.Visible", "0"},
    };
    // Taken before any setter has run on the view, so the texts are the starting values.
    const std::map<String, String> view = AsMap(Values(View));
    for (const auto& [path, value] : viewDefaults) {
        auto found = view.find(path);
        // Stops the test instead of going on, because the next line reads through the iterator and
        // the end iterator must not be read.
        ASSERT_NE(found, view.end()) << path << " is not published";
        EXPECT_EQ(found->second, value) << path;
    }
    // The footer's alignment is missing from this list on purpose of its rule: what it starts with
    // depends on the column's editor, so there is no one value to name.
    const std::vector<std::pair<String, String>> columnDefaults = {
        {"HeaderGlyphAlignmentHorz", IntToStr(taLeftJustify)}, {"HeaderGlyphAlignmentVert", IntToStr(vaCenter)},
        {"Options.CellMerging", "0"}, {"Options.Editing", "1"}, {"Options.Filtering", "1"},
        {"Options.FilteringMRUItemsList", "1"}, {"Options.Focusing", "1"}, {"Options.Grouping", "1"},
        {"Options.HorzSizing", "1"}, {"Options.IncSearch", "1"}, {"Options.Moving", "1"},
        {"Options.ShowEditButtons", "0"}, {"Options.SortByDisplayText", "0"}, {"Options.Sorting", "1"},
    };
    const std::map<String, String> column = AsMap(Values(BareColumn("ColA")));
    for (const auto& [path, value] : columnDefaults) {
        auto found = column.find(path);
        ASSERT_NE(found, column.end()) << path << " is not published";
        EXPECT_EQ(found->second, value) << path;
    }
    // Checked for being published, without a value; when it is stored is covered by the test of
    // options with rules of their own.
    EXPECT_NE(column.find("FooterAlignmentHorz"), column.end());
}

// A view and a column as they are made store nothing of their options.
TEST_F(GridTablePublishedTest, AFreshViewAndColumnStoreNone)
{
    TcxGridColumn* column = BareColumn("ColA");
    // Comparing with an empty list rather than testing a size makes a failure print the paths that
    // were stored.
    EXPECT_EQ(StoredPaths(View), std::vector<String>());
    EXPECT_EQ(StoredPaths(column), std::vector<String>());
}

// Every published value of the view and of two columns set away from what
// it starts with is read back into a new form as it was.
TEST_F(GridTablePublishedTest, EveryValueSetAwayIsReadBack)
{
    TcxGridColumn* a = BareColumn("ColA");
    TcxGridColumn* b = BareColumn("ColB");
    // Just this column gets an editor's properties, so the round trip covers a column with them
    // and one without. They are set before SetAllAway, so that the walk meets the column as it
    // will be written.
    b->SetPropertiesClass(ClassOf<TcxSpinEditProperties>());
    // A floor against an empty success: if the walk changed little or nothing, both sides would
    // hold starting values and the comparisons below would pass without showing anything. Exactly
    // 80 fails too.
    ASSERT_GT(SetAllAway(View), 80);
    SetAllAway(a);
    SetAllAway(b);
    // A text no value type answers to leaves none; a type it knows is away.
    a->GetDataBinding()->SetValueType("Float");
    // The two value types are set after SetAllAway, which would otherwise overwrite them, and
    // before the values are noted down on the next line.
    b->GetDataBinding()->SetValueType("Integer");
    // Noted after the last change and before reading. These are texts held by the test, so the
    // comparisons do not lean on the live objects staying as they are.
    const TValues view = Values(View), first = Values(a), second = Values(b);
    ReadBack(Written());
    // Values is handed this pointer next, so a view that was not read has to end the test here.
    ASSERT_NE(ReadView(), nullptr);
    EXPECT_EQ(Values(ReadView()), view);
    EXPECT_EQ(Values(Find<TcxGridColumn>("ColA")), first);
    EXPECT_EQ(Values(Find<TcxGridColumn>("ColB")), second);
}

// Values set away and then back to what they started with store nothing
// but the navigator buttons shown by choice, and the new form holds what the
// first one held.
TEST_F(GridTablePublishedTest, ValuesSetAwayAndBackAreReadBackAsTheyStand)
{
    TcxGridColumn* a = BareColumn("ColA");
    // The lists serve twice: as the input that SetValues puts back and as what the form read into
    // must show.
    const TValues view = Values(View), column = Values(a);
    SetAllAway(View);
    SetAllAway(a);
    SetValues(View, view);
    SetValues(a, column);
    // The return has to be complete before the stored paths mean anything. Otherwise a path found
    // in the stream could just be a value that failed to go back.
    ASSERT_EQ(Values(View), view);
    ASSERT_EQ(Values(a), column);
    // Builds paths such as NavigatorButtons.First.Visible. The comparison below is of whole lists,
    // so the order of the names here has to be the order in which the view stores its buttons.
    std::vector<String> shown;
    for (const char* button : {"First", "PriorPage", "Prior", "Next", "NextPage", "Last", "Insert", "Delete", "Edit",
                               "Post", "Cancel", "Refresh", "SaveBookmark", "GotoBookmark", "Filter"})
        shown.push_back(String("NavigatorButtons.") + button + ".Visible");
    // Setting a button's Visible marks it as chosen, and setting it back to the starting value
    // does not take the mark away. That is why these paths remain while the other values, now
    // equal to their defaults, leave nothing.
    EXPECT_EQ(StoredPaths(View), shown);
    ReadBack(Written());
    EXPECT_EQ(Values(ReadView()), view);
    EXPECT_EQ(Values(Find<TcxGridColumn>("ColA")), column);
}

// Options whose stored rule is not their value against one default.
TEST_F(GridTablePublishedTest, OptionsStoredByTheirOwnRulesAreReadBack)
{
    // One round trip: set changes the source objects, the two lists say what the bytes must and
    // must not hold, and readBack judges the new form's objects. Both functions get the view and
    // the column, and leave unnamed the one they do not use.
    struct Case {
        const char* what;
        std::function<void(TcxGridTableView*, TcxGridColumn*)> set;
        std::vector<String> stored;   // paths in the view's or the column's stream
        std::vector<String> notStored;
        std::function<bool(TcxGridTableView*, TcxGridColumn*)> readBack;
    };
    // The cases share one View and run in this order, so a case that changes another option of the
    // view also needs that option put back at the end of the loop below.
    const std::vector<Case> cases = {
        {"the new item row's text at the program's own",
         [](TcxGridTableView* V, TcxGridColumn*) { V->GetOptionsView()->SetNewItemRowInfoText("单击此处添加新行"); },
         {},
         {"NewItemRowInfoText"},
         [](TcxGridTableView* V, TcxGridColumn*) {
             // The text equals the starting one, so it is left out of the stream and the new view
             // has to supply it by itself.
             return V->GetOptionsView()->GetNewItemRowInfoText() == "单击此处添加新行";
         }},
        {"the new item row's text of the program's windows",
         [](TcxGridTableView* V, TcxGridColumn*) { V->GetOptionsView()->SetNewItemRowInfoText("点击这里添加新数据"); },
         {"OptionsView.NewItemRowInfoText"},
         {},
         [](TcxGridTableView* V, TcxGridColumn*) {
             // A text that differs from the starting one must be in the stream. The emptied text
             // in the next case follows the same rule: empty is a value of its own and must not
             // come back as the default.
             return V->GetOptionsView()->GetNewItemRowInfoText() == "点击这里添加新数据";
         }},
        {"the new item row's text emptied",
         [](TcxGridTableView* V, TcxGridColumn*) { V->GetOptionsView()->SetNewItemRowInfoText(""); },
         {"OptionsView.NewItemRowInfoText"},
         {},
         [](TcxGridTableView* V, TcxGridColumn*) { return V->GetOptionsView()->GetNewItemRowInfoText().empty(); }},
        {"cells selected by columns",
         [](TcxGridTableView* V, TcxGridColumn*) { V->GetOptionsSelection()->SetCellMultiSelect(true); },
         {"OptionsSelection.CellMultiSelect"},
         {"OptionsSelection.CellSelect", "OptionsSelection.InvertSelect", "OptionsSelection.MultiSelect"},
         [](TcxGridTableView* V, TcxGridColumn*) {
             // Of the four switches the stream holds CellMultiSelect alone. MultiSelect starts off
             // and InvertSelect starts on, yet here they must read as on and off, so reading the
             // one switch has to bring the other two along.
             auto* s = V->GetOptionsSelection();
             return s->GetCellMultiSelect() && s->GetCellSelect() && !s->GetInvertSelect() && s->GetMultiSelect();
         }},
        {"records selected several at once, not inverted",
         [](TcxGridTableView* V, TcxGridColumn*) {
             // With CellMultiSelect off, nothing implies these two, so each has to be stored for
             // itself, in contrast to the case before.
             V->GetOptionsSelection()->SetMultiSelect(true);
             V->GetOptionsSelection()->SetInvertSelect(false);
         },
         {"OptionsSelection.InvertSelect", "OptionsSelection.MultiSelect"},
         {"OptionsSelection.CellMultiSelect"},
         [](TcxGridTableView* V, TcxGridColumn*) {
             // CellMultiSelect must still be off: several records selected without inversion must
             // not be taken for cell selection.
             auto* s = V->GetOptionsSelection();
             return !s->GetCellMultiSelect() && s->GetMultiSelect() && !s->GetInvertSelect();
         }},
        {"the focus rectangle hidden on exit, under its name of now",
         [](TcxGridTableView* V, TcxGridColumn*) { V->GetOptionsSelection()->SetHideFocusRectOnExit(false); },
         {"OptionsSelection.HideFocusRectOnExit"},
         {"OptionsSelection.HideFocusRect" + String(1, char(vaFalse))},
         [](TcxGridTableView* V, TcxGridColumn*) { return !V->GetOptionsSelection()->GetHideFocusRectOnExit(); }},
        // A right-aligned editor's footer is right-aligned; left alignment
        // of the column's own is what the stream must keep.
        {"a footer left-aligned under a right-aligned editor",
         [](TcxGridTableView*, TcxGridColumn* C) {
             // The editor's alignment has to be right for this case to say anything, because the
             // footer's default is taken from it.
             C->SetPropertiesClass(ClassOf<TcxSpinEditProperties>());
             C->GetOwnProperties()->GetAlignment()->SetHorz(taRightJustify);
             // The next case makes the same call and stores nothing: without a right-aligned
             // editor, left is what the footer would take anyway. Here left differs from the
             // derived right, so it is stored. Comparing with a fixed default of left would lose
             // it.
             C->SetFooterAlignmentHorz(taLeftJustify);
         },
         {"FooterAlignmentHorz"},
         {},
         [](TcxGridTableView*, TcxGridColumn* C) { return C->GetFooterAlignmentHorz() == taLeftJustify; }},
        {"a footer aligned as its editor",
         [](TcxGridTableView*, TcxGridColumn* C) { C->SetFooterAlignmentHorz(taLeftJustify); },
         {},
         {"FooterAlignmentHorz"},
         [](TcxGridTableView*, TcxGridColumn* C) { return C->GetFooterAlignmentHorz() == taLeftJustify; }},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so an editor or alignment from one case cannot reach the next.
        TcxGridColumn* column = BareColumn("ColA");
        c.set(View, column);
        const String bytes = Written();
        for (const String& path : c.stored) EXPECT_TRUE(Holds(bytes, path)) << c.what << ": " << path;
        // The search finds a name anywhere in the bytes, even inside a longer one. This is why the
        // older switch is looked for with the vaFalse byte behind it: HideFocusRect by itself
        // would also match the start of HideFocusRectOnExit.
        for (const String& name : c.notStored) EXPECT_FALSE(Holds(bytes, name)) << c.what << ": " << name;
        ReadBack(bytes);
        EXPECT_TRUE(c.readBack(ReadView(), Find<TcxGridColumn>("ColA"))) << c.what;
        // The next pass makes another column called ColA in the same form, so this one and its
        // name have to be gone by then.
        delete column;
        // Puts the shared view back to its starting values, or the next case would find stored
        // paths it did not cause. CellMultiSelect goes off first because it carries the other two
        // with it; they are then set to their own starts, on and off.
        View->GetOptionsSelection()->SetCellMultiSelect(false);
        View->GetOptionsSelection()->SetInvertSelect(true);
        View->GetOptionsSelection()->SetMultiSelect(false);
        View->GetOptionsSelection()->SetHideFocusRectOnExit(true);
        View->GetOptionsView()->SetNewItemRowInfoText("单击此处添加新行");
    }
}

// An older form names the focus rectangle switch by its older name.
TEST_F(GridTablePublishedTest, TheOlderNameOfTheFocusRectangleSwitchIsRead)
{
    // The switch starts on and a value equal to its start is not written, so it must be off for
    // its name to be in the stream at all.
    View->GetOptionsSelection()->SetHideFocusRectOnExit(false);
    const String now = "OptionsSelection.HideFocusRectOnExit";
    const String older = "OptionsSelection.HideFocusRect";
    // A name stands behind a byte with its length, so both are replaced together: 36 becomes 30 as
    // the six letters of OnExit go. With the old length the reader would take the value and the
    // bytes after it as part of the name. The value byte is untouched, so off arrives under the
    // older name.
    ReadBack(testsupport::Replaced(Written(), char(now.size()) + now, char(older.size()) + older));
    EXPECT_FALSE(ReadView()->GetOptionsSelection()->GetHideFocusRectOnExit());
}

// Enumerations are stored by the names of their values.
TEST_F(GridTablePublishedTest, EnumerationsAreStoredByName)
{
    TcxGridColumn* column = BareColumn("ColA");
    // Each setting made here differs from what the view or the column starts with; one that
    // matched its start would be left out and could not be found in the bytes.
    View->GetOptionsView()->SetGridLines(glHorizontal);
    View->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
    View->GetOptionsView()->SetGroupRowStyle(grsOffice11);
    View->GetOptionsView()->SetScrollBars(ssVertical);
    View->GetOptionsView()->SetShowEditButtons(gsebForFocusedRecord);
    View->GetOptionsBehavior()->SetDragFocusing(dfDragDrop);
    View->GetFiltering()->SetPosition(fpTop);
    View->GetFiltering()->SetVisible(fvNever);
    View->GetPreview()->SetPlace(ppTop);
    column->SetFooterAlignmentHorz(taCenter);
    column->SetHeaderGlyphAlignmentHorz(taRightJustify);
    column->SetHeaderGlyphAlignmentVert(vaBottom);
    const String bytes = Written();
    const std::vector<std::pair<String, String>> stored = {
        {"OptionsView.GridLines", "glHorizontal"}, {"OptionsView.GroupFooters", "gfAlwaysVisible"},
        {"OptionsView.GroupRowStyle", "grsOffice11"}, {"OptionsView.ScrollBars", "ssVertical"},
        {"OptionsView.ShowEditButtons", "gsebForFocusedRecord"}, {"OptionsBehavior.DragFocusing", "dfDragDrop"},
        {"Filtering.Position", "fpTop"}, {"Filtering.Visible", "fvNever"}, {"Preview.Place", "ppTop"},
        {"FooterAlignmentHorz", "taCenter"}, {"HeaderGlyphAlignmentHorz", "taRightJustify"},
        {"HeaderGlyphAlignmentVert", "vaBottom"},
    };
    for (const auto& [path, ident] : stored) {
        // Spells out the whole entry: length, path, vaIdent, length, name. For Preview.Place that
        // is 13, the path, vaIdent, 5, ppTop. Searching for it in one piece shows that the name
        // belongs to this path and is not just somewhere in the stream. One byte holds each
        // length, which the short names here fit.
        const String value = String(1, char(path.size())) + path + char(vaIdent) + char(ident.size()) + ident;
        EXPECT_TRUE(Holds(bytes, value)) << path;
    }
    ReadBack(bytes);
    // A sample of the twelve, from the view's options, its preview and the column, shows that the
    // names are turned back into the right values.
    EXPECT_EQ(ReadView()->GetOptionsView()->GetGroupFooters(), gfAlwaysVisible);
    EXPECT_EQ(ReadView()->GetPreview()->GetPlace(), ppTop);
    EXPECT_EQ(Find<TcxGridColumn>("ColA")->GetHeaderGlyphAlignmentVert(), vaBottom);
}

// ---- styles ---------------------------------------------------------------------------

// Styles in a repository of the form, and a sheet of table-view styles.
class GridTableStylesStreamingTest : public GridTablePublishedTest {
protected:
    // Leaves three named styles, a repository and a sheet in the form that will be written; the
    // view refers to none of them until a test sets its slots.
    void SetUp() override
    {
        // Runs first because the lines below use what the base fixture prepares, Form above all.
        GridTablePublishedTest::SetUp();
        Repository = new TcxStyleRepository(Form);
        Repository->SetName("Repo");
        // The order counts: the styles are expected back in the repository in the order made here,
        // with Bold at index 0.
        for (const char* name : {"Bold", "Blue", "Grey"}) {
            // The repository makes the style but Form is its owner, which is what lets Style find
            // it through the form's FindComponent.
            auto* style = static_cast<TcxStyle*>(Repository->NewStyleOwned(ClassOf<TcxStyle>(), Form));
            style->SetName(name);
        }
        // Each style differs from a plain one in another attribute, a font style, a colour or a
        // text colour, so the styles can be told apart by content as well as by name.
        Style("Bold")->GetFont()->SetStyle(TFontStyles{fsBold});
        Style("Blue")->SetColor(clBlue);
        Style("Grey")->SetTextColor(clGray);
        Sheet = static_cast<TcxGridTableViewStyleSheet*>(
            Repository->NewStyleSheetOwned(ClassOf<TcxGridTableViewStyleSheet>(), Form));
        Sheet->SetName("Sheet1");
        Sheet->SetCaption("表格");
        // The sheet fills two slots. The test below leaves Selection to the sheet and gives the
        // view its own Header, so one shows the fallback and the other the override.
        Sheet->GetStyles()->SetStyleByIndex(TcxGridTableViewStyles::vsSelection, Style("Blue"));
        Sheet->GetStyles()->SetStyleByIndex(TcxGridTableViewStyles::vsHeader, Style("Grey"));
    }
    // The cast is not checked, so the name has to be that of a style; an unknown name gives null.
    // This looks in the form being written, ReadStyle in the one read into.
    TcxStyle* Style(const String& AName) const { return static_cast<TcxStyle*>(Form->FindComponent(AName)); }
    TcxStyle* ReadStyle(const String& AName) { return Find<TcxStyle>(AName); }

    // The fixture deletes neither of these, as both objects were created with Form as their owner.
    TcxStyleRepository* Repository = nullptr;
    TcxGridTableViewStyleSheet* Sheet = nullptr;
};

// Fills the view's slots in three ways, by its own style, by its own over the sheet's and by the
// sheet alone, and checks that each reads back in the same way, pointing at the new form's styles.
TEST_F(GridTableStylesStreamingTest, StyleSlotsNameTheirStylesAndTheSheetKeepsItsOwn)
{
    TcxGridColumn* column = BareColumn("ColA");
    TcxGridTableViewStyles* styles = View->GetStyles();
    styles->SetStyleSheet(Sheet);
    styles->SetContent(Style("Bold"));
    styles->SetHeader(Style("Blue"));   // its own over the sheet's
    styles->SetPreview(Style("Grey"));
    column->GetColumnStyles()->SetHeader(Style("Bold"));
    column->GetColumnStyles()->SetContent(Style("Grey"));
    // Selection was never set on the view, so the sheet must already answer for it before writing;
    // otherwise the checks after reading would prove nothing.
    ASSERT_EQ(styles->GetSelection(), Style("Blue"));   // the sheet's

    const String bytes = Written();
    EXPECT_TRUE(Holds(bytes, "Styles.StyleSheet"));
    EXPECT_TRUE(Holds(bytes, "Styles.Content"));
    // A slot that only the sheet fills is the sheet's: the sheet's stream
    // holds it, the view's not.
    const size_t first = bytes.find("Styles.Selection");
    // Has to stop the test: npos plus one wraps to 0, so the next search would start over from the
    // beginning. With a first hit known, finding no second one shows that the slot is stored just
    // once.
    ASSERT_NE(first, String::npos);
    EXPECT_EQ(bytes.find("Styles.Selection", first + 1), String::npos);
    EXPECT_GT(first, bytes.find("Sheet1"));

    ReadBack(bytes);
    TcxGridTableView* view = ReadView();
    auto* sheet = Find<TcxGridTableViewStyleSheet>("Sheet1");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetCaption(), "表格");
    EXPECT_TRUE(sheet->BuiltIn == false);
    auto* repository = Find<TcxStyleRepository>("Repo");
    ASSERT_NE(repository, nullptr);
    // Pointers are compared here and below, so a copy that looks the same would not pass: the
    // references must lead to the very objects found by name in the new form.
    EXPECT_EQ(sheet->GetRepository(), repository);
    // The count is asserted before the index is used. It also shows that the styles named in slots
    // were not added to the repository a second time.
    ASSERT_EQ(repository->StyleCount(), 3);
    EXPECT_EQ(repository->GetStyle(0), ReadStyle("Bold"));
    EXPECT_TRUE(ReadStyle("Bold")->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(ReadStyle("Blue")->GetColor(), clBlue);

    TcxGridTableViewStyles* read = view->GetStyles();
    EXPECT_EQ(read->GetStyleSheet(), sheet);
    EXPECT_EQ(read->GetContent(), ReadStyle("Bold"));
    EXPECT_EQ(read->GetHeader(), ReadStyle("Blue"));
    EXPECT_EQ(read->GetPreview(), ReadStyle("Grey"));
    // GetOwnStyle looks at the view's own slot and GetSelection at the style in effect. Null here
    // with Blue on the next line means that the view still leaves this slot to its sheet.
    EXPECT_EQ(read->GetOwnStyle(TcxGridTableViewStyles::vsSelection), nullptr);
    EXPECT_EQ(read->GetSelection(), ReadStyle("Blue"));
    // Still the sheet's: a change of the sheet shows through.
    sheet->GetStyles()->SetStyleByIndex(TcxGridTableViewStyles::vsSelection, ReadStyle("Grey"));
    // Had reading copied Blue into the view's own slot, that style would win over the sheet and
    // this would still give Blue.
    EXPECT_EQ(read->GetSelection(), ReadStyle("Grey"));
    auto* readColumn = Find<TcxGridColumn>("ColA");
    EXPECT_EQ(readColumn->GetColumnStyles()->GetHeader(), ReadStyle("Bold"));
    EXPECT_EQ(readColumn->GetColumnStyles()->GetContent(), ReadStyle("Grey"));
    // Neither the column, the view nor the sheet was given a footer style, so the slot stays null
    // instead of picking up a neighbour's.
    EXPECT_EQ(readColumn->GetColumnStyles()->GetFooter(), nullptr);
}

// A slot or a sheet that names nothing the stream holds, or a component of
// another kind, refuses the stream naming the property; the form read into
// keeps nothing.
TEST_F(GridTableStylesStreamingTest, AStyleReferenceToNothingOrToAnotherKindIsRefused)
{
    // The column is in the stream so that one case can name it: ColA is then a component that
    // exists but is of the wrong class, which is a different failure from a name that is not
    // found.
    BareColumn("ColA");
    View->GetStyles()->SetContent(Style("Bold"));
    View->GetStyles()->SetStyleSheet(Sheet);
    const String bytes = Written();
    struct Case {
        const char* what;
        String from, to;
        const char* named;
    };
    auto ref = [](const String& APath, const String& AName) {
        // Writes a reference as the stream does, with a length byte before the path and before the
        // name: 14, Styles.Content, vaIdent, 4, Bold. Since the second length is worked out anew,
        // putting Blue for Sheet1 turns 6 into 4 and the stream stays readable. The refusal then
        // comes from the reference and not from bytes out of step.
        return String(1, char(APath.size())) + APath + char(vaIdent) + char(AName.size()) + AName;
    };
    const std::vector<Case> cases = {
        {"a style the stream does not hold", ref("Styles.Content", "Bold"), ref("Styles.Content", "Bolx"),
         "TcxGridTableView.Styles.Content"},
        {"a column where a style belongs", ref("Styles.Content", "Bold"), ref("Styles.Content", "ColA"),
         "TcxGridTableView.Styles.Content"},
        {"a style where a sheet belongs", ref("Styles.StyleSheet", "Sheet1"), ref("Styles.StyleSheet", "Blue"),
         "TcxGridTableView.Styles.StyleSheet"},
        {"a sheet the stream does not hold", ref("Styles.StyleSheet", "Sheet1"), ref("Styles.StyleSheet", "Sheet2"),
         "TcxGridTableView.Styles.StyleSheet"},
    };
    // The expected text has the class before the path, so the message must say whose property
    // failed and not just which slot.
    for (const Case& c : cases) ExpectDamageRefused(bytes, c.from, c.to, c.named, c.what);
}

// Values of the wrong kind in the options or the navigator buttons refuse
// the stream naming the option, and the form keeps nothing; cut at every
// byte likewise.
TEST_F(GridTablePublishedTest, DamagedOptionsAreRefusedNamingThem)
{
    BareColumn("ColA");
    // Options at their starting values are not written, so each entry to be damaged below is first
    // set away from its start. Without that there would be nothing in the bytes to replace.
    View->GetOptionsView()->SetGridLines(glNone);
    View->GetOptionsView()->SetIndicator(true);
    View->GetOptionsView()->SetNewItemRowInfoText("点击这里添加新数据");
    View->GetNavigatorButtons()->GetFirst()->SetVisible(false);
    // The index 2 is small enough to be written as vaInt8 and one byte, which is the form the
    // damage below looks for.
    View->GetNavigatorButtons()->GetPost()->SetImageIndex(2);
    const String bytes = Written();
    auto value = [](const String& APath, const String& AValue) {
        // Puts the length byte before the path and leaves the value to the caller, who gives its
        // kind byte and whatever follows. Matching the kind byte as well makes sure that the value
        // is replaced where it stands.
        return String(1, char(APath.size())) + APath + AValue;
    };
    struct Case {
        const char* what;
        String from, to;
        const char* named;
    };
    // The text values are written in two pieces, the length and then the digit, because a
    // hexadecimal escape takes in every hex digit after it and would swallow the 1 or the 0. The
    // escape before glNone needs no split, as g is not a hex digit.
    const std::vector<Case> cases = {
        {"a value its enumeration does not have", value("OptionsView.GridLines", String(1, char(vaIdent)) + "\x06glNone"),
         value("OptionsView.GridLines", String(1, char(vaIdent)) + "\x06glNona"), "OptionsView.GridLines"},
        {"a text where a switch belongs", value("OptionsView.Indicator", String(1, char(vaTrue))),
         value("OptionsView.Indicator", String(1, char(vaString)) + "\x01" + "1"), "OptionsView.Indicator"},
        {"an option the view does not have", "OptionsView.Indicator", "OptionsView.Indicatox",
         "OptionsView.Indicatox"},
        {"a text where a button's switch belongs", value("NavigatorButtons.First.Visible", String(1, char(vaFalse))),
         value("NavigatorButtons.First.Visible", String(1, char(vaString)) + "\x01" "0"),
         "NavigatorButtons.First.Visible"},
        {"a switch where an image index belongs", value("NavigatorButtons.Post.ImageIndex", String(1, char(vaInt8))),
         value("NavigatorButtons.Post.ImageIndex", String(1, char(vaTrue))), "NavigatorButtons.Post.ImageIndex"},
        {"a button the navigator does not have", "NavigatorButtons.First.Visible", "NavigatorButtons.Fir5t.Visible",
         "NavigatorButtons.Fir5t.Visible"},
    };
    // The misspelt names, such as Indicatox and Fir5t, are as long as the right ones, so the
    // length byte before them still fits. In the image index case the old number byte is left
    // behind the new vaTrue, so the refusal has to come at the kind byte for the message to name
    // the right property.
    for (const Case& c : cases) ExpectDamageRefused(bytes, c.from, c.to, c.named, c.what);
}

// ---- pictures ----------------------------------------------------------------------------

// The view's background pictures by the names a stream keeps them under,
// with their indexes.
const std::vector<std::pair<String, int>> kBackgroundBitmaps = {
    {"Background", 0}, {"Content", 1},    {"FilterBox", 2}, {"Footer", 3},    {"Header", 4},
    {"Group", 5},      {"GroupByBox", 6}, {"Indicator", 7}, {"Preview", 8},
};

// A fresh view and column store no picture; the view's nine background
// pictures and the column's header glyph are read back with every pixel.
TEST_F(GridTablePublishedTest, BackgroundPicturesAndHeaderGlyphsReadBackWithEveryPixel)
{
    TcxGridColumn* a = BareColumn("ColA");
    // Written before anything is painted, as it is the picture of a fresh view and column. Looking
    // for the bare prefixes covers all nine background pictures at once.
    const String fresh = Written();
    EXPECT_FALSE(Holds(fresh, "BackgroundBitmaps")) << "a fresh view stores a picture";
    EXPECT_FALSE(Holds(fresh, "HeaderGlyph")) << "a fresh column stores a glyph";

    // The numbers grow with the index, from 3, 2, 0 for Background to 11, 2, 80 for Preview, so
    // two pictures that changed places would not compare equal.
    for (const auto& [name, index] : kBackgroundBitmaps)
        testsupport::PaintPattern(View->GetBackgroundBitmaps()->GetValue(index), 3 + index, 2, 10 * index);
    testsupport::PaintPattern(a->GetHeaderGlyph(), 6, 4, 77);
    const String bytes = Written();
    // A BMP file starts with the letters BM, so this shows that each block holds a whole bitmap
    // file under its own path, before the pixels are compared.
    for (const auto& [name, index] : kBackgroundBitmaps)
        EXPECT_EQ(testsupport::BinaryDataOf(bytes, "BackgroundBitmaps." + name + ".Data").substr(0, 2), "BM") << name;

    ReadBack(bytes);
    ASSERT_NE(ReadView(), nullptr);
    for (const auto& [name, index] : kBackgroundBitmaps) {
        SCOPED_TRACE(name);
        // The source view still holds its pictures after the read, so they serve directly as what
        // to expect. The trace above names the picture that differs.
        testsupport::ExpectSamePixels(ReadView()->GetBackgroundBitmaps()->GetValue(index),
                                      View->GetBackgroundBitmaps()->GetValue(index));
    }
    testsupport::ExpectSamePixels(Find<TcxGridColumn>("ColA")->GetHeaderGlyph(), a->GetHeaderGlyph());
}

// A picture that does not read refuses the form's stream naming the view or
// the column and the picture; the form read into keeps no component.
TEST_F(GridTablePublishedTest, ADamagedPictureIsRefusedNamingIt)
{
    TcxGridColumn* a = BareColumn("ColA");
    // Index 4 is Header in the table of names above, which is the path the first case damages; the
    // two have to be kept in step.
    testsupport::PaintPattern(View->GetBackgroundBitmaps()->GetValue(4), 5, 3, 1);
    testsupport::PaintPattern(a->GetHeaderGlyph(), 6, 4, 2);
    const String bytes = Written();
    const struct {
        const char* Path;
        const char* Class;
    } cases[] = {{"BackgroundBitmaps.Header.Data", "TcxGridTableView"}, {"HeaderGlyph.Data", "TcxGridColumn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const String bmp = testsupport::BinaryDataOf(bytes, c.Path);
        // Makes sure that the block found is the bitmap before its header is changed by position.
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        String huge = bmp;
        const uint32_t side = 50000;
        // In a BMP file the height stands at byte 22: 14 bytes of file header, then 4 for the info
        // header's size and 4 for the width. The picture now claims 50000 rows while its data
        // stays as short as before.
        std::memcpy(&huge[22], &side, 4);
        // Three ways to be unreadable: the last two bytes of the pixels missing, a height the data
        // cannot fill, and nothing after the two letters of the signature.
        for (const String& damage : {bmp.substr(0, bmp.size() - 2), huge, String("BM")}) {
            try {
                ReadBack(testsupport::WithBinaryBlock(bytes, c.Path, damage));
                // Reached just when the read succeeds, which is the failure here. It does not end
                // the loop, so the remaining kinds of damage are still tried.
                ADD_FAILURE() << "read";
            } catch (const EReadError& E) {
                EXPECT_NE(E.Message.find(c.Class), String::npos) << E.Message;
                EXPECT_NE(E.Message.find(c.Path), String::npos) << E.Message;
            }
            // The target form must outlive the refused read. Components and controls are counted
            // separately, since a view or column left in either list would be a half-read form.
            ASSERT_NE(Other, nullptr);
            EXPECT_EQ(Other->GetComponentCount(), 0);
            EXPECT_EQ(Other->GetControlCount(), 0);
        }
    }
}

}  // namespace

namespace {

// ---- what every view stores, and the navigator buttons ---------------------------------

// The drag mode and pop-up menu the view's site holds, the switch that
// passes its settings to its clones, and every navigator button's own
// settings come back in a new form; a button shown by choice keeps the
// choice though it is the one it starts with.
TEST_F(GridTablePublishedTest, TheViewsSiteSettingsAndNavigatorButtonsAreReadBack)
{
    TcxNavigatorControlButtons* buttons = View->GetNavigatorButtons();
    View->SetDragMode(dmAutomatic);
    View->SetSynchronization(false);
    // A view's buttons leave the confirmation to the view's options.
    ASSERT_FALSE(buttons->GetConfirmDelete());
    // The opposite of the value just asserted, so it has to be stored; setting it to false would
    // leave no trace in the stream.
    buttons->SetConfirmDelete(true);
    buttons->GetFirst()->SetVisible(false);
    buttons->GetCancel()->SetVisible(true);
    buttons->GetInsert()->SetHint("新增一行");
    buttons->GetDelete()->SetEnabled(false);
    // Zero is a real image index. The start is -1, so 0 must be stored and must not be mistaken
    // for having no image.
    buttons->GetPost()->SetImageIndex(0);
    const String bytes = Written();
    for (const char* path : {"DragMode", "Synchronization", "NavigatorButtons.ConfirmDelete",
                             "NavigatorButtons.First.Visible", "NavigatorButtons.Cancel.Visible",
                             "NavigatorButtons.Insert.Hint", "NavigatorButtons.Delete.Enabled",
                             "NavigatorButtons.Post.ImageIndex"})
        EXPECT_TRUE(Holds(bytes, path)) << path;
    // The dot after Next keeps the search from matching NextPage. First has a stored Visible, so
    // looking for its Enabled shows that settings are stored one by one and not a whole button at
    // a time.
    for (const char* path : {"NavigatorButtons.Next.", "NavigatorButtons.First.Enabled", "NavigatorButtons.Images"})
        EXPECT_FALSE(Holds(bytes, path)) << path;

    ReadBack(bytes);
    TcxGridTableView* view = ReadView();
    TcxNavigatorControlButtons* read = view->GetNavigatorButtons();
    EXPECT_EQ(view->GetDragMode(), dmAutomatic);
    EXPECT_FALSE(view->GetSynchronization());
    EXPECT_TRUE(read->GetConfirmDelete());
    EXPECT_FALSE(read->GetFirst()->GetVisible());
    EXPECT_TRUE(read->GetCancel()->GetVisible());
    // Being visible does not show whether it was chosen, as a button starts out visible. The
    // stored flag tells the two apart: Cancel was set by hand and Next was not touched.
    EXPECT_TRUE(read->GetCancel()->IsVisibleStored());
    EXPECT_FALSE(read->GetNext()->IsVisibleStored());
    EXPECT_EQ(read->GetInsert()->GetHint(), "新增一行");
    EXPECT_FALSE(read->GetDelete()->GetEnabled());
    EXPECT_EQ(read->GetPost()->GetImageIndex(), 0);
    // First had another of its settings stored, and its image index must still read as the start,
    // -1.
    EXPECT_EQ(read->GetFirst()->GetImageIndex(), -1);
}

// The pop-up menu is named and found once the whole form is read, among the
// components of the form read into; a name it does not hold refuses the
// stream naming the view's property, and the form keeps nothing.
TEST_F(GridTablePublishedTest, TheViewsPopupMenuIsKeptByName)
{
    // The menu has no owner, so it is not among the form's components and is not written with
    // them. The stream holds its name alone, and whoever reads it must supply a menu of that name.
    std::unique_ptr<TPopupMenu> menu(new TPopupMenu(nullptr));
    menu->SetName("GridMenu");
    View->SetPopupMenu(menu.get());
    ASSERT_EQ(View->GetPopupMenu(), menu.get());
    const String bytes = Written();
    EXPECT_TRUE(Holds(bytes, "PopupMenu"));

    // Takes the target form as an argument, unlike ReadBack, because here the form has to hold a
    // menu before the reading begins.
    auto readInto = [](const String& ABytes, TForm* AForm) {
        TStringStream stream(ABytes);
        stream.ReadComponent(AForm);
    };
    std::unique_ptr<TForm> other(new TForm(nullptr));
    // Has the same name as the first menu but is another object, owned by the target form. The
    // comparison after reading can thus tell a lookup by name in that form from a link back to the
    // old menu.
    auto* own = new TPopupMenu(other.get());
    own->SetName("GridMenu");
    readInto(bytes, other.get());
    auto* view = dynamic_cast<TcxGridTableView*>(other->FindComponent("View1"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPopupMenu(), own);

    std::unique_ptr<TForm> without(new TForm(nullptr));
    try {
        // The same bytes as in the read that succeeded, so the missing menu is the one difference
        // and must be the cause of the refusal.
        readInto(bytes, without.get());
        ADD_FAILURE() << "read without the menu";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("TcxGridTableView.PopupMenu"), String::npos) << E.Message;
    }
    // The name is looked up after the components have been read, so by the time it fails the view
    // has already been made and has to be taken out again.
    EXPECT_EQ(without->GetComponentCount(), 0);
    EXPECT_EQ(without->GetControlCount(), 0);
}

}  // namespace

// The lookup combo box over client datasets: locating by typed prefixes,
// filtering the open list, stepping through the rows, the settings a lookup
// field dictates, circular links, grid mode's cache of key texts and the
// validation of a text that names no row.

#include <gtest/gtest.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"

namespace {

// A dataset that counts the searches made in it.
class TCountingDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // Counts before searching, so a search that finds nothing is counted too. The result is passed
    // on unchanged.
    bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) override
    {
        ++Locates;
        return TClientDataSet::Locate(KeyFields, KeyValues, Options);
    }
    int Locates = 0;
};

// A dataset whose records follow a master source.
class TDetailDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // Reports Master as the source this dataset follows, which lets a check for circular links
    // climb from the detail to its master. It is null until a test sets it.
    TDataSource* GetDataSource() override { return Master; }
    TDataSource* Master = nullptr;
};

// Provides a list of five soils behind a data source and helpers that build an editor over it and
// type into it. Soils is declared before Source, so the source is destroyed while its dataset
// still exists.
class LookupComboBoxTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        Soils.GetFieldDefs()->Add("ID", ftInteger);
        Soils.GetFieldDefs()->Add("Name", ftString, 20);
        Soils.GetFieldDefs()->Add("Code", ftInteger);
        Soils.CreateDataSet();
        // The keys run 10, 20, 30, 40, 50 and Code alternates 1, 0, 1, 0, 1, since Id / 10 % 2 is
        // 1 for 10 and 0 for 20. The names mix upper and lower case, and two begin with "bet" in
        // either case, for the prefix tests.
        int Id = 10;
        for (const char* Name : {"Alpha", "beta", "Betula", "Gamma", "delta"})
            Soils.AppendRecord({Variant(Id), Variant(String(Name)), Variant(Id / 10 % 2)}), Id += 10;
        // Appending leaves the cursor on the last record, so it is put back to the start.
        Soils.First();
        Source.SetDataSet(&Soils);
    }
    // Builds an editor that stores ID and shows Name. The default style is the fixed list; tests
    // of free text pass lsEditList.
    TcxLookupComboBox* NewCombo(TcxEditDropDownListStyle Style = lsEditFixedList)
    {
        auto* E = NewValueEdit<TcxLookupComboBox>();
        TcxLookupComboBoxProperties* P = E->GetProperties();
        P->SetListSource(&Source);
        P->SetKeyFieldNames("ID");
        P->SetListFieldNames("Name");
        P->SetDropDownListStyle(Style);
        ProcessPendingMessages();
        return E;
    }
    // Lets the tests call Locate and Go on the list directly, without going through the keyboard.
    static TcxCustomLookupEditLookupData* Lookup(TcxLookupComboBox* E) { return E->LookupData(); }
    // Types Text into the editor, all of its text replaced.
    void TypeInto(TcxLookupComboBox* E, const String& Text)
    {
        E->SetFocus();
        ProcessPendingMessages();
        E->SelectAll();
        Input::Type(Text);
        ProcessPendingMessages();
    }
    // Counts the rows the grid shows at the moment, so a filter lowers it.
    static int RowCount(TcxLookupComboBox* E) { return E->GetProperties()->GetGrid()->GetRowCount(); }

    TCountingDataSet Soils{nullptr};
    TDataSource Source{nullptr};
};

TEST_F(LookupComboBoxTest, APrefixTakesTheListsCaseAndOffersTheRest)
{
    TcxLookupComboBox* E = NewCombo();
    struct Case {
        const char* Typed;
        bool Found;
        const char* Text;
        const char* Tail;
        int Key;
    };
    // "BET" stops at beta, the first match, and comes back as "bet" in the list's spelling; "betu"
    // is needed to reach Betula. "x" finds nothing, so the text stays as typed, the tail is empty
    // and the current key remains 40 from the case before. The order of the cases therefore
    // matters.
    const Case Cases[] = {
        {"al", true, "Al", "pha", 10},   {"BET", true, "bet", "a", 20}, {"betu", true, "Betu", "la", 30},
        {"gamma", true, "Gamma", "", 40}, {"x", false, "x", "", 40},
    };
    for (const Case& C : Cases) {
        // Text goes in as typed and comes back in the row's spelling, while Tail receives the part
        // that completes it.
        String Text = C.Typed, Tail;
        EXPECT_EQ(Lookup(E)->Locate(Text, Tail, false), C.Found) << C.Typed;
        EXPECT_EQ(Text, C.Text) << C.Typed;
        EXPECT_EQ(Tail, C.Tail) << C.Typed;
        EXPECT_EQ(VarToStr(Lookup(E)->GetCurrentKey()), IntToStr(C.Key)) << C.Typed;
    }
    // Typed into the editor: the row's text shows, the rest selected, its key taken.
    TypeInto(E, "de");
    EXPECT_EQ(E->GetText(), "delta");
    EXPECT_EQ(E->GetSelStart(), 2);
    EXPECT_EQ(E->GetSelLength(), 3);
    ASSERT_TRUE(E->ValidateEdit(false));
    EXPECT_EQ(VarToStr(E->GetEditValue()), "50");
    // The other direction: a key set from code brings up the text of its row.
    E->SetEditValue(Variant(int32_t(30)));
    EXPECT_EQ(E->GetText(), "Betula");
}

TEST_F(LookupComboBoxTest, TheOpenListFiltersAsTheTextGrows)
{
    struct Case {
        TcxEditDropDownListStyle Style;
        // Rows left after a text that matches none. The fixed list keeps the two rows of the last
        // matching prefix, "be"; the free list goes empty.
        int AfterMiss;
    };
    for (const Case& C : {Case{lsEditFixedList, 2}, Case{lsEditList, 0}}) {
        TcxLookupComboBox* E = NewCombo(C.Style);
        E->SetFocus();
        E->SetDroppedDown(true);
        ProcessPendingMessages();
        ASSERT_TRUE(E->GetDroppedDown());
        EXPECT_EQ(RowCount(E), 5);
        String Text = "be", Tail;
        EXPECT_TRUE(Lookup(E)->Locate(Text, Tail, false));
        EXPECT_EQ(RowCount(E), 2);
        Text = "bez";
        EXPECT_FALSE(Lookup(E)->Locate(Text, Tail, false));
        EXPECT_EQ(RowCount(E), C.AfterMiss) << C.Style;
        // An empty text counts as found and brings the five rows back.
        Text.clear();
        EXPECT_TRUE(Lookup(E)->Locate(Text, Tail, false));
        EXPECT_EQ(RowCount(E), 5);
        // Closing removes the filter for good.
        Text = "g";
        // This filter leaves Gamma as the one match, so the five rows counted after closing can't
        // be left over from the check above.
        Lookup(E)->Locate(Text, Tail, false);
        E->SetDroppedDown(false);
        ProcessPendingMessages();
        EXPECT_EQ(RowCount(E), 5);
        delete E;
    }
}

TEST_F(LookupComboBoxTest, GoStepsThroughTheRowsAndWrapsOnlyWhenCircular)
{
    TcxLookupComboBox* E = NewCombo();
    // Sets the page step too: three rows down from key 10 is key 40.
    E->GetProperties()->SetDropDownRows(3);
    struct Case {
        int Direction;
        bool Circular;
        int Key;
    };
    // Each case starts from the row where the one before it ended, so they can't be reordered.
    // From 40 a page down stops at the last row, 50, instead of going past the end; from 10 a
    // circular page up wraps to 50.
    const Case Cases[] = {
        {ldLast, false, 50},     {ldNext, false, 50},     {ldNext, true, 10},      {ldPrevious, true, 50},
        {ldFirst, false, 10},    {ldPageDown, false, 40}, {ldPageDown, false, 50}, {ldPageUp, false, 20},
        {ldPageUp, false, 10},   {ldPageUp, true, 50},    {ldPrevious, false, 40},
    };
    int Selected = 0;
    Lookup(E)->SetOnSelectItem([&](TObject*) { ++Selected; });
    for (const Case& C : Cases) {
        const int Before = Selected;
        Lookup(E)->Go(C.Direction, C.Circular);
        EXPECT_EQ(VarToStr(Lookup(E)->GetCurrentKey()), IntToStr(C.Key)) << C.Direction << C.Circular;
        // The event comes once per step even when the row does not change, as with ldNext on the
        // last row without wrapping.
        EXPECT_EQ(Selected, Before + 1);
    }
}

TEST_F(LookupComboBoxTest, TheDropDownIsAsHighAsItsRows)
{
    TcxLookupComboBox* E = NewCombo();
    TcxLookupDBGrid* Grid = E->GetProperties()->GetGrid();
    struct Case {
        int DropDownRows, Records, Rows;
    };
    // The height follows the smaller of the row limit and the record count, but not less than one
    // row: 8 and 5 give 5, 3 and 5 give 3, 8 and 0 give 1. The empty case must come last because
    // it removes the records for good.
    for (const Case& C : {Case{8, 5, 5}, Case{3, 5, 3}, Case{8, 0, 1}}) {
        E->GetProperties()->SetDropDownRows(C.DropDownRows);
        if (C.Records == 0) Soils.EmptyDataSet();
        ProcessPendingMessages();
        EXPECT_EQ(Lookup(E)->GetVisualAreaPreferredSize(0, 0).cy, Grid->GetPopupHeight(C.Rows)) << C.DropDownRows;
    }
}

TEST_F(LookupComboBoxTest, ListFieldsMakeColumnsAndBoundTheDisplayIndex)
{
    TcxLookupComboBox* E = NewCombo();
    TcxLookupComboBoxProperties* P = E->GetProperties();
    P->SetListFieldNames("Name;Code");
    ASSERT_EQ(P->GetListColumns()->GetCount(), 2);
    EXPECT_EQ(P->GetListFieldNames(), "Name;Code");
    // An index past the end is cut to the last column, here 1 of two columns. It is cut again, to
    // 0, when the list shrinks to one column below.
    P->SetListFieldIndex(5);
    EXPECT_EQ(P->GetListFieldIndex(), 1);
    P->SetListFieldNames("Code");
    EXPECT_EQ(P->GetListFieldNames(), "Code");
    EXPECT_EQ(P->GetListFieldIndex(), 0);
    // A column of a ten-character field is ten zeros wide unless its caption is wider.
    TcxLookupDBGrid* Grid = P->GetGrid();
    Soils.FieldByName("Code")->SetDisplayWidth(10);
    TcxCanvas* Canvas = Grid->GetActiveCanvas();
    // The canvas must carry the grid's font before measuring, or the zeros would be measured in a
    // different one from the columns.
    Canvas->SetFont(Grid->GetFont());
    const int Zeros = Canvas->TextWidth("0") * 10 + 4;
    EXPECT_EQ(P->GetListColumns()->GetColumn(0)->GetWidth(), Zeros);
    Soils.FieldByName("Code")->SetDisplayLabel("一个很长很长很长很长的标题");
    EXPECT_GT(P->GetListColumns()->GetColumn(0)->GetWidth(), Zeros);
    // With the header hidden the long caption no longer counts, and the width falls back to that
    // of the field.
    P->GetListOptions()->SetShowHeader(false);
    EXPECT_EQ(P->GetListColumns()->GetColumn(0)->GetWidth(), Zeros);
}

// Editing a lookup field, the field says where the list comes from.
TEST_F(LookupComboBoxTest, ALookupFieldDefinesTheListAndRefusesHandSettings)
{
    TClientDataSet Strata(nullptr);
    for (const char* Name : {"Layer", "SoilID"}) {
        auto* F = new TIntegerField(nullptr);
        F->SetFieldName(Name);
        F->SetDataSet(&Strata);
    }
    auto* Soil = new TStringField(nullptr);
    Soil->SetFieldName("Soil");
    Soil->FieldKind = fkLookup;
    Soil->KeyFields = "SoilID";
    Soil->SetLookupDataSet(&Soils);
    Soil->LookupKeyFields = "ID";
    Soil->LookupResultField = "Name";
    // The lookup settings are complete before the field joins the dataset, and the dataset is
    // created after that.
    Soil->SetDataSet(&Strata);
    Strata.CreateDataSet();
    TcxLookupComboBoxProperties P(nullptr);
    TcxCustomDBEditDefaultValuesProvider Provider(nullptr);
    Provider.SetField(Soil);
    P.SetDefaultValuesProvider(&Provider);
    // Called by hand once the provider is in place. The checks that follow expect the key, the
    // list field and the dataset to come from Soil, as none of them is set on P.
    P.Changed();
    EXPECT_TRUE(P.IsBoundToLookupField());
    EXPECT_EQ(P.GetKeyFieldNames(), "ID");
    EXPECT_EQ(P.GetListFieldNames(), "Name");
    // The list's dataset comes straight from the field, so there is no data source to report
    // although the data controller has Soils.
    EXPECT_EQ(P.GetListSource(), nullptr);
    EXPECT_EQ(P.GetDBDataController()->GetDataSet(), &Soils);
    EXPECT_EQ(P.GetDisplayText(Variant(int32_t(40))), "Gamma");
    TDataSource Other(nullptr);
    // Three settings that the field already decides. Even an index of 0, which would change
    // nothing, must be refused.
    const std::function<void()> Settings[] = {
        [&] { P.SetListSource(&Other); }, [&] { P.SetKeyFieldNames("Code"); }, [&] { P.SetListFieldIndex(0); }};
    for (const auto& Set : Settings) {
        try {
            Set();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(E.Message, "Property already defined by lookup field");
        }
    }
    // The refused settings must leave no trace: the key is still ID and not Code.
    EXPECT_EQ(P.GetKeyFieldNames(), "ID");
    EXPECT_EQ(P.GetDBDataController()->GetDataSet(), &Soils);
    // Provider is declared after P and so is destroyed first; P has to let go of it before that.
    P.SetDefaultValuesProvider(nullptr);
}

TEST_F(LookupComboBoxTest, AListOfTheEditedDataOrItsMasterIsRefused)
{
    TDetailDataSet Layers(nullptr);
    Layers.GetFieldDefs()->Add("SoilID", ftInteger);
    Layers.CreateDataSet();
    TDataSource LayerSource(nullptr);
    LayerSource.SetDataSet(&Layers);
    TClientDataSet Holes(nullptr);
    Holes.GetFieldDefs()->Add("ID", ftInteger);
    Holes.CreateDataSet();
    TDataSource HoleSource(nullptr);
    HoleSource.SetDataSet(&Holes);
    // Makes Layers the detail of Holes. The edited field is in Layers, so LayerSource is the
    // edited data itself and HoleSource is its master.
    Layers.Master = &HoleSource;

    TcxLookupComboBoxProperties P(nullptr);
    TcxCustomDBEditDefaultValuesProvider Provider(nullptr);
    Provider.SetField(Layers.FieldByName("SoilID"));
    P.SetDefaultValuesProvider(&Provider);
    // A list over either dataset would share its cursor with the record being edited, or with the
    // master that record depends on.
    for (TDataSource* Circular : {&LayerSource, &HoleSource}) {
        try {
            P.SetListSource(Circular);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(E.Message, "Circular datalinks are not allowed");
        }
        EXPECT_EQ(P.GetListSource(), nullptr);
    }
    // Soils has no link to the edited data, so the same properties accept it.
    P.SetListSource(&Source);
    EXPECT_EQ(P.GetListSource(), &Source);
    P.SetDefaultValuesProvider(nullptr);
}

TEST_F(LookupComboBoxTest, GridModeAsksTheDataSetOncePerKey)
{
    TcxLookupComboBox* E = NewCombo();
    TcxLookupComboBoxProperties* P = E->GetProperties();
    P->SetGridMode(true);
    // Grid mode switches off filtering by the typed text.
    EXPECT_FALSE(P->IsIncrementalFilteringActive());
    struct Case {
        int Key;
        const char* Text;
        int Locates;   // after the ask, since the start
    };
    // The count is a running total. The second ask for 30 adds nothing, and key 99, which has no
    // row, costs one search and is then remembered as an empty text. Asking for 10 again at the
    // end shows that the miss did not push out the earlier texts.
    const Case Cases[] = {{30, "Betula", 1}, {30, "Betula", 1}, {10, "Alpha", 2},
                          {99, "", 3},       {99, "", 3},       {10, "Alpha", 3}};
    // Searches made while the editor was being set up must not count.
    Soils.Locates = 0;
    for (const Case& C : Cases) {
        EXPECT_EQ(P->GetDisplayText(Variant(int32_t(C.Key))), C.Text) << C.Key;
        EXPECT_EQ(Soils.Locates, C.Locates) << C.Key;
    }
    // Any change of the settings forgets the texts.
    P->SetDropDownRows(4);
    EXPECT_EQ(P->GetDisplayText(Variant(int32_t(30))), "Betula");
    EXPECT_EQ(Soils.Locates, 4);
    P->SetGridMode(false);
    // The cache exists for grid mode and goes away with it.
    EXPECT_EQ(P->GetDisplayTextCache(), nullptr);
}

// A free text that names no row must not wipe the stored key.
TEST_F(LookupComboBoxTest, ATextNamingNoRowKeepsTheStoredKey)
{
    TcxLookupComboBox* E = NewCombo(lsEditList);
    E->SetEditValue(Variant(int32_t(20)));
    TypeInto(E, "未知土层");
    // The free style lets the text be typed, but validation fails as no row has it, and the key 20
    // stays.
    EXPECT_FALSE(E->ValidateEdit(false));
    EXPECT_EQ(VarToStr(E->GetEditValue()), "20");

    // The handler may make the text a row: then it is taken.
    E->GetProperties()->OnNewLookupDisplayText = [this](TObject*, const String& Text) {
        Soils.AppendRecord({Variant(int32_t(60)), Variant(Text), Variant(int32_t(0))});
    };
    EXPECT_TRUE(E->ValidateEdit(false));
    EXPECT_EQ(VarToStr(E->GetEditValue()), "60");

    // An emptied text still clears the value.
    E->GetProperties()->OnNewLookupDisplayText = nullptr;
    TypeInto(E, "x");
    E->SelectAll();
    Input::KeyPress(VK_DELETE);
    ProcessPendingMessages();
    EXPECT_EQ(E->GetText(), "");
    EXPECT_TRUE(E->ValidateEdit(false));
    EXPECT_TRUE(VarIsNull(E->GetEditValue()));
}

TEST_F(LookupComboBoxTest, TheKeyFieldAsListFieldStoresTheTypedText)
{
    TcxLookupComboBox* E = NewCombo(lsEditList);
    // Key and list field are now both Name, so the text is itself the value and "Zeta" is stored
    // although no row has it.
    E->GetProperties()->SetKeyFieldNames("Name");
    EXPECT_TRUE(E->GetProperties()->IsEditValueDisplayText());
    TypeInto(E, "Zeta");
    EXPECT_TRUE(E->ValidateEdit(false));
    EXPECT_EQ(VarToStr(E->GetEditValue()), "Zeta");
    E->GetProperties()->SetDropDownListStyle(lsEditFixedList);
    // A fixed list takes the text of existing rows, so there the text can't stand for the value.
    EXPECT_FALSE(E->GetProperties()->IsEditValueDisplayText());
}

// The display column's field decides which typed characters count: a
// number column refuses letters, a text column takes them.
TEST_F(LookupComboBoxTest, TheDisplayFieldDecidesWhichCharactersMayBeTyped)
{
    TcxLookupComboBox* E = NewCombo(lsEditList);
    TcxLookupComboBoxProperties* P = E->GetProperties();
    struct {
        const char* ListField;
        char32_t Char;
        bool Valid;
    } Cases[] = {{"ID", U'5', true}, {"ID", U'x', false}, {"ID", U'.', false},
                 {"Name", U'x', true}, {"Name", U'中', true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.ListField) + " " + std::to_string(static_cast<uint32_t>(C.Char)));
        // Changing the list field takes effect at once: the next question already goes to the new
        // column's field. ID is an integer field and refuses the point as well as letters.
        P->SetListFieldNames(C.ListField);
        EXPECT_EQ(P->IsValidChar(C.Char), C.Valid);
    }
    P->SetListFieldNames("ID");
    ProcessPendingMessages();
    TypeInto(E, "x");
    // The refusal holds for real typing too: the key press leaves the editor empty.
    EXPECT_EQ(E->GetText(), "");
}

TEST_F(LookupComboBoxTest, ACompositeKeyOfNoRowIsAnArrayOfNulls)
{
    TcxLookupComboBox* E = NewCombo();
    E->GetProperties()->SetKeyFieldNames("ID;Code");
    Variant Value;
    // The text names no row, so the value must still have the shape of the key: an array of two
    // nulls, one for ID and one for Code, and not a single null.
    E->DisplayValueToEditValue(Variant(String("无此行")), Value, true);
    ASSERT_TRUE(VarIsArray(Value));
    ASSERT_EQ(VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) + 1, 2);
    // The bounds are read from the array, so the check doesn't depend on where its index starts.
    for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
        EXPECT_TRUE(VarIsNull(Value[i]));
    // A row's text gives both key values.
    E->DisplayValueToEditValue(Variant(String("Gamma")), Value, true);
    ASSERT_TRUE(VarIsArray(Value));
    // Gamma has ID 40 and Code 0, in the order of the key field names.
    EXPECT_EQ(VarToStr(Value[VarArrayLowBound(Value, 1)]), "40");
    EXPECT_EQ(VarToStr(Value[VarArrayLowBound(Value, 1) + 1]), "0");
}

TEST_F(LookupComboBoxTest, LookupFieldsGetAPlainListOfListedValues)
{
    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxLookupComboBoxProperties>());
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "LookupComboBox");
    // The item class must also be found by its name.
    EXPECT_EQ(FindClass("TcxEditRepositoryLookupComboBoxItem"), ClassOf<TcxEditRepositoryLookupComboBoxItem>());
    // The field has no dataset and no lookup settings, so its lookup kind is enough to choose this
    // item.
    TStringField Field(nullptr);
    Field.FieldKind = fkLookup;
    auto* Item = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(GetEditDBRegisteredRepositoryItems()->GetItemByField(&Field));
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->GetProperties()->GetListOptions()->GetGridLines(), glNone);
    EXPECT_FALSE(Item->GetProperties()->GetListOptions()->GetShowHeader());
    EXPECT_EQ(Item->GetProperties()->GetDropDownListStyle(), lsEditFixedList);
}

}  // namespace

namespace {

// The list over a dataset read in a window of records: its scroll bar ranges
// over the dataset's records.
class TScrolledDBGrid : public TcxLookupDBGrid {
public:
    using TcxLookupDBGrid::TcxLookupDBGrid;
    using TcxCustomLookupDBGrid::Scroll;
};

TEST_F(LookupComboBoxTest, InGridModeTheThumbPicksTheDataSetsRecord)
{
    // Adds 35 rows to the five of the fixture, for 40 in all with keys up to 400.
    for (int i = 6; i <= 40; ++i)
        Soils.AppendRecord({Variant(int32_t(i * 10)), Variant("层" + std::to_string(i)), Variant(int32_t(0))});
    auto* Grid = new TScrolledDBGrid(Form);
    Grid->GetLookAndFeel()->SetNativeStyle(false);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 200, 120);
    // Grid mode is switched on before the data source arrives, so the records are not loaded in
    // full first.
    Grid->GetDataController()->GetDataModeController()->SetGridMode(true);
    Grid->SetKeyFieldNames("ID");
    Grid->SetDataSource(&Source);
    Grid->GetColumns()->Add()->SetFieldName("Name");
    ProcessPendingMessages();
    ASSERT_TRUE(Grid->GetDataController()->IsGridMode());
    // The positions go back as well as forward, so moving in either direction is covered.
    for (int Position : {17, 3, 30}) {
        // Scroll takes the position by reference and could change it, so it gets a copy to compare
        // with Position afterwards.
        int Pos = Position;
        Grid->Scroll(sbVertical, scTrack, Pos);
        ProcessPendingMessages();
        // The thumb counts from 0 and record numbers from 1: position 17 is record 18.
        EXPECT_EQ(Soils.GetRecNo(), Position + 1);
        EXPECT_EQ(Pos, Position);
        // Checked after the pending messages have run, so an update that followed the scroll must
        // not have moved the thumb elsewhere.
        EXPECT_EQ(Grid->GetVScrollBar()->GetPosition(), Position);
    }
    delete Grid;
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/grid/GridStreamingTestSupport.h"
#include "ui/data/cxCustomData.h"
#include "tests/support/FullRepaint.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableController.h"

namespace {

// The grid's bevels come back as they were written; a grid follows its
// form's reading order and stores none of its own.
TEST_F(GridStreamingTest, ReadingOrderAndBevelsAreReadBack)
{
    auto count = [](const String& Bytes, const String& Text) {
        int n = 0;
        for (size_t at = Bytes.find(Text); at != String::npos; at = Bytes.find(Text, at + 1)) ++n;
        return n;
    };
    const String bidiName = String("\x08") + "BiDiMode";
    Grid->SetBevelKind(bkFlat);
    Grid->SetBevelWidth(2);
    Grid->SetBevelEdges(TBevelEdges{beLeft, beTop});
    Form->SetBiDiMode(bdRightToLeft);
    ASSERT_TRUE(Grid->GetParentBiDiMode());
    String bytes = Written();
    EXPECT_EQ(count(bytes, bidiName), 1);   // the form's alone
    ReadBack(bytes);
    TcxGrid* grid = Find<TcxGrid>("Grid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Other->GetBiDiMode(), bdRightToLeft);
    EXPECT_EQ(grid->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(grid->GetParentBiDiMode());
    EXPECT_EQ(grid->GetBevelKind(), bkFlat);
    EXPECT_EQ(grid->GetBevelWidth(), 2);
    EXPECT_EQ(grid->GetBevelEdges(), (TBevelEdges{beLeft, beTop}));
    EXPECT_EQ(grid->GetBevelOuter(), bvLowered);

    // A grid keeps no reading order of its own: one set in code is not
    // stored, and the grid read back follows its form's. A control that
    // keeps one, a radio group, stores its own beside the form's and reads
    // it back, the parent's not followed.
    Grid->SetBiDiMode(bdRightToLeftReadingOnly);
    auto* group = new TcxRadioGroup(Form);
    group->SetName("Group1");
    group->SetParent(Form);
    group->SetBiDiMode(bdRightToLeftReadingOnly);
    bytes = Written();
    EXPECT_EQ(count(bytes, bidiName), 2);
    ReadBack(bytes);
    grid = Find<TcxGrid>("Grid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(grid->GetParentBiDiMode());
    auto* readGroup = Find<TcxRadioGroup>("Group1");
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->GetBiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_FALSE(readGroup->GetParentBiDiMode());
}

// The grid keeps its border width and drag cursor, each stored under its
// name once it is set one away from what a grid starts with and read back
// into the new form's grid; a grid shows no caption, so a stream giving it
// one is refused naming it, and the new form keeps nothing.
TEST_F(GridStreamingTest, TheGridKeepsItsBorderWidthAndDragCursorAndHasNoCaption)
{
    struct {
        const char* Name;
        std::function<void(TcxGrid*)> Set;
        std::function<bool(TcxGrid*)> Holds;
    } const cases[] = {
        {"BorderWidth", [](TcxGrid* G) { G->BorderWidth = 1; }, [](TcxGrid* G) { return G->BorderWidth == 1; }},
        {"BorderWidth", [](TcxGrid* G) { G->BorderWidth = 12; }, [](TcxGrid* G) { return G->BorderWidth == 12; }},
        {"DragCursor", [](TcxGrid* G) { G->DragCursor = crNoDrop; },
         [](TcxGrid* G) { return G->DragCursor == crNoDrop; }},
        {"DragCursor", [](TcxGrid* G) { G->DragCursor = crDefault; },
         [](TcxGrid* G) { return G->DragCursor == crDefault; }},
    };
    const String fresh = Written();
    EXPECT_FALSE(Holds(fresh, "\x0b" "BorderWidth"));
    EXPECT_FALSE(Holds(fresh, "\x0a" "DragCursor"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->BorderWidth = 0;
        Grid->DragCursor = crDrag;
        c.Set(Grid);
        const String bytes = Written();
        EXPECT_TRUE(Holds(bytes, String(1, char(strlen(c.Name))) + c.Name));
        ReadBack(bytes);
        TcxGrid* grid = Find<TcxGrid>("Grid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(c.Holds(grid));
    }
    Grid->BorderWidth = 1;
    const String bytes = Written();
    testsupport::ExpectDamageRefused(bytes, String("\x0b" "BorderWidth") + char(vaInt8) + char(1),
                                     String("\x07" "Caption") + char(vaString) + "\x02" "ab",
                                     "TcxGrid.Caption", "a caption for the grid");
}

// A dataset-bound column keeps the field it shows, a list of fields as it
// was given, and is bound to it straight after the read; a column without
// a field stores none. A name that is no text is refused naming it.
TEST_F(GridStreamingTest, ADatasetColumnKeepsTheFieldItShows)
{
    auto* view = static_cast<TcxGridDBTableView*>(Grid->CreateView(ClassOf<TcxGridDBTableView>()));
    view->SetName("DBView");
    TcxGridLevel* level = Grid->GetRootLevel()->Add(Form);
    level->SetName("DBLevel");
    level->SetGridView(view);
    const std::vector<std::pair<String, String>> columns = {
        {"DBColDepth", "Depth"}, {"DBColKeys", "ZKNumber;Depth"}, {"DBColNone", ""}};
    for (const auto& [name, field] : columns) {
        TcxGridDBColumn* column = view->CreateColumn();
        column->SetName(name);
        column->GetDataBinding()->SetFieldName(field);
    }
    const String bytes = Written();
    const String stored = String("\x15" "DataBinding.FieldName") + char(vaString);
    size_t count = 0;
    for (size_t at = bytes.find(stored); at != String::npos; at = bytes.find(stored, at + 1)) ++count;
    EXPECT_EQ(count, 2u);

    ReadBack(bytes);
    for (const auto& [name, field] : columns) {
        auto* column = Find<TcxGridDBColumn>(name);
        ASSERT_NE(column, nullptr) << name;
        EXPECT_EQ(column->GetDataBinding()->GetFieldName(), field) << name;
    }

    testsupport::ExpectDamageRefused(bytes, stored + "\x05" "Depth", String("\x15" "DataBinding.FieldName") + char(vaInt8) + char(5),
                                     "DataBinding.FieldName", "a number for the field's name");
}

TEST_F(GridStreamingTest, LevelsViewsAndColumnsAreReadBackAsTheChildrenOfTheirParents)
{
    Level->SetCaption("钻孔");
    TcxGridLevel* detail = Level->Add(Form);
    detail->SetName("Detail1");
    detail->SetCaption("土样");
    TcxGridLevel* second = Grid->GetRootLevel()->Add(Form);
    second->SetName("Level2");
    second->SetCaption("剖面");
    second->SetVisible(false);
    second->SetMaxDetailHeight(120);
    TcxGridTableView* view2 = MakeTableView();
    view2->SetName("View2");
    second->SetGridView(view2);
    TcxGridTableView* detailView = MakeTableView();
    detailView->SetName("DetailView");
    detail->SetGridView(detailView);
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    View->GetOptionsView()->SetFooter(true);
    View->GetOptionsData()->SetDeleting(false);

    TcxGridColumn* hole = Column("ColHole", "孔号");
    hole->SetWidth(80);
    TcxGridColumn* depth = Column("ColDepth", "深度");
    depth->SetPropertiesClass(ClassOf<TcxSpinEditProperties>());
    depth->SetHeaderAlignmentHorz(taRightJustify);
    TcxGridColumn* done = Column("ColDone", "完成");
    done->SetPropertiesClass(ClassOf<TcxCheckBoxProperties>());
    done->SetVisible(false);
    TcxGridColumn* note = Column("ColNote", "备注");
    note->SetMinWidth(40);
    note->GetOptions()->SetSorting(false);
    Column("ColName", "名称");
    Fill({{"ZK1", "1", "", "a"}, {"ZK2", "2", "", "b"}, {"ZK3", "3", "", "c"}});

    TForm* other = ReadBack(Written());

    auto* grid = Find<TcxGrid>("Grid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetParent(), other);
    EXPECT_EQ(grid->GetRootLevelOptions()->GetDetailTabsPosition(), dtpTop);
    // Views first, then the top levels, each added through its parent.
    ASSERT_EQ(grid->GetViewCount(), 3);
    EXPECT_EQ(grid->GetView(0)->GetName(), "View1");
    EXPECT_EQ(grid->GetView(1)->GetName(), "View2");
    EXPECT_EQ(grid->GetView(2)->GetName(), "DetailView");
    TcxGridLevel* root = grid->GetRootLevel();
    ASSERT_EQ(root->GetCount(), 2);
    EXPECT_EQ(root->GetItem(0)->GetName(), "Level1");
    EXPECT_EQ(root->GetItem(0)->GetCaption(), "钻孔");
    EXPECT_EQ(root->GetItem(0)->GetGridView(), grid->GetView(0));
    EXPECT_EQ(root->GetItem(1)->GetCaption(), "剖面");
    EXPECT_FALSE(root->GetItem(1)->GetVisible());
    EXPECT_EQ(root->GetItem(1)->GetMaxDetailHeight(), 120);
    EXPECT_EQ(root->GetItem(1)->GetGridView(), grid->GetView(1));
    ASSERT_EQ(root->GetItem(0)->GetCount(), 1);
    EXPECT_EQ(root->GetItem(0)->GetItem(0)->GetCaption(), "土样");
    EXPECT_EQ(root->GetItem(0)->GetItem(0)->GetGridView(), grid->GetView(2));
    EXPECT_EQ(grid->GetActiveLevel(), root->GetItem(0));

    auto* view = static_cast<TcxGridTableView*>(grid->GetView(0));
    EXPECT_TRUE(view->GetOptionsView()->GetFooter());
    EXPECT_FALSE(view->GetOptionsData()->GetDeleting());
    ASSERT_EQ(view->GetColumnCount(), 5);
    const std::vector<String> captions = {"孔号", "深度", "完成", "备注", "名称"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view->GetColumn(i)->GetCaption(), captions[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(view->GetColumn(i)->GetGridView(), view) << i;
        EXPECT_EQ(view->GetColumn(i)->GetOwner(), other) << i;
    }
    EXPECT_EQ(view->GetColumn(0)->GetWidth(), 80);
    EXPECT_TRUE(view->GetColumn(0)->GetIsWidthAssigned());
    EXPECT_FALSE(view->GetColumn(1)->GetIsWidthAssigned());
    EXPECT_EQ(view->GetColumn(1)->GetPropertiesClass(), ClassOf<TcxSpinEditProperties>());
    EXPECT_EQ(view->GetColumn(1)->GetHeaderAlignmentHorz(), taRightJustify);
    EXPECT_EQ(view->GetColumn(2)->GetPropertiesClass(), ClassOf<TcxCheckBoxProperties>());
    EXPECT_FALSE(view->GetColumn(2)->GetVisible());
    EXPECT_TRUE(view->GetColumn(3)->GetVisible());
    EXPECT_EQ(view->GetColumn(3)->GetMinWidth(), 40);
    EXPECT_FALSE(view->GetColumn(3)->GetOptions()->GetSorting());

    // The records came with the view's "Data", after its columns existed.
    TcxCustomDataController* data = view->GetDataController();
    ASSERT_EQ(data->GetRecordCount(), 3);
    EXPECT_EQ(VarToStr(data->GetValue(2, 0)), "ZK3");
    EXPECT_EQ(VarToStr(data->GetValue(1, 3)), "b");
    EXPECT_EQ(static_cast<TcxGridTableView*>(grid->GetView(1))->GetDataController()->GetRecordCount(), 0);
}

TEST_F(GridStreamingTest, DataIsWrittenOnlyWhenTheControllerHoldsARecord)
{
    Column("ColHole", "孔号");
    EXPECT_FALSE(Holds(Written(), "DataController.Data"));
    Fill({{"ZK1"}});
    const String bytes = Written();
    EXPECT_TRUE(Holds(bytes, "DataController.Data"));
    EXPECT_EQ(ReadBack(bytes), Other);
    EXPECT_EQ(Find<TcxGridTableView>("View1")->GetDataController()->GetRecordCount(), 1);
}

TEST_F(GridStreamingTest, IsCaptionAssignedIsStoredOnlyForAnAssignedEmptyCaption)
{
    struct Case {
        const char* what;
        bool assign;
        String caption;
        bool extra;
    };
    const std::vector<Case> cases = {
        {"never assigned", false, "", false},
        {"assigned a text", true, "孔号", false},
        {"assigned empty", true, "", true},
    };
    for (const Case& c : cases) {
        TcxGridColumn* column = Column("Col1", "");
        // A new column's caption is unassigned; the fixture's AddColumn
        // assigned an empty one.
        column->RestoreDefaults();
        if (c.assign) {
            column->SetCaption("x");
            column->SetCaption(c.caption);
        }
        ASSERT_EQ(column->GetIsCaptionAssigned(), c.assign) << c.what;
        const String bytes = Written();
        EXPECT_EQ(Holds(bytes, "IsCaptionAssigned"), c.extra) << c.what;
        ReadBack(bytes);
        auto* read = Find<TcxGridColumn>("Col1");
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(read->GetIsCaptionAssigned(), c.assign) << c.what;
        EXPECT_EQ(read->GetCaption(), c.caption) << c.what;
        delete column;
    }
}

TEST_F(GridStreamingTest, GroupAndSortPositionsTakeEffectOnceTheViewIsRead)
{
    TcxGridColumn* a = Column("ColA", "A");
    TcxGridColumn* b = Column("ColB", "B");
    TcxGridColumn* c = Column("ColC", "C");
    // Read in column order, A's position 1 comes before any position 0.
    b->SetGroupIndex(0);
    a->SetGroupIndex(1);
    c->SetSortOrder(soDescending);
    Fill({{"1", "x", "3"}, {"2", "y", "4"}});
    ASSERT_EQ(a->GetGroupIndex(), 1);

    ReadBack(Written());
    EXPECT_EQ(Find<TcxGridColumn>("ColA")->GetGroupIndex(), 1);
    EXPECT_EQ(Find<TcxGridColumn>("ColB")->GetGroupIndex(), 0);
    EXPECT_EQ(Find<TcxGridColumn>("ColC")->GetGroupIndex(), -1);
    EXPECT_EQ(Find<TcxGridColumn>("ColC")->GetSortOrder(), soDescending);
}

// A form read back into itself gives its view the grouping and the sorting
// the stream holds, both right after the read, and the application, which
// watches the view's data, hears of neither change; a change after the read
// is told once as ever.
TEST_F(GridStreamingTest, AReadGroupsAndSortsTheViewWithoutTellingTheApplication)
{
    TcxGridColumn* a = Column("ColA", "A");
    TcxGridColumn* b = Column("ColB", "B");
    TcxGridColumn* c = Column("ColC", "C");
    TcxGridColumn* d = Column("ColD", "D");
    Fill({{"1", "x", "3", "5"}, {"2", "y", "4", "6"}});
    // Read in column order, each position comes before the one it follows.
    b->SetGroupIndex(0);
    a->SetGroupIndex(1);
    d->SetSortOrder(soAscending);
    c->SetSortOrder(soDescending);
    ASSERT_EQ(d->GetSortIndex(), 0);
    const String bytes = Written();
    for (TcxGridColumn* column : {a, b, c, d}) {
        column->SetGroupIndex(-1);
        column->SetSortOrder(soNone);
    }
    std::string told;
    Data()->OnGroupingChanged = [&](TObject*) { told += "G"; };
    Data()->OnSortingChanged = [&](TObject*) { told += "S"; };

    TStringStream in(bytes);
    in.ReadComponent(Form);
    EXPECT_EQ(told, "");
    EXPECT_EQ(a->GetGroupIndex(), 1);
    EXPECT_EQ(b->GetGroupIndex(), 0);
    EXPECT_EQ(Data()->GetGroups()->GetLevelCount(), 2);
    EXPECT_EQ(c->GetSortOrder(), soDescending);
    EXPECT_EQ(c->GetSortIndex(), 1);
    EXPECT_EQ(d->GetSortIndex(), 0);

    a->SetGroupIndex(-1);
    EXPECT_EQ(told, "G");
    told.clear();
    c->SetSortOrder(soNone);
    EXPECT_EQ(told, "S");
}

TEST_F(GridStreamingTest, ReadingFocusesTheFirstColumnThatCanBeFocused)
{
    TcxGridColumn* first = Column("ColA", "A");
    first->GetOptions()->SetFocusing(false);
    Column("ColB", "B");
    Fill({{"1", "2"}});
    const String bytes = Written();
    ReadBack(bytes);
    auto* view = Find<TcxGridTableView>("View1");
    EXPECT_EQ(view->GetTableController()->GetFocusedItem(), Find<TcxGridColumn>("ColB"));
}

TEST_F(GridStreamingTest, TheFilterNamesColumnsReadAfterIt)
{
    TcxGridColumn* hole = Column("ColHole", "孔号");
    Column("ColDepth", "深度");
    Fill({{"ZK1", "1"}, {"ZK2", "2"}, {"ZK3", "3"}});
    TcxDataFilterCriteria* filter = View->GetDataController()->GetFilter();
    filter->AddItem(nullptr, hole, ckEqual, Variant("ZK2"), "ZK2");
    filter->SetActive(true);

    ReadBack(Written());
    auto* view = Find<TcxGridTableView>("View1");
    TcxDataFilterCriteria* read = view->GetDataController()->GetFilter();
    EXPECT_TRUE(read->GetActive());
    ASSERT_NE(read->FindItemByItemLink(Find<TcxGridColumn>("ColHole")), nullptr);
    EXPECT_EQ(view->GetDataController()->GetRowCount(), 1);
}

TEST_F(GridStreamingTest, AReferenceThatNamesNothingOrTheWrongClassIsRefusedNamingIt)
{
    Column("ColHole", "孔号");
    const String bytes = Written();
    // The level's view, by name, in the stream.
    const String ref = String("GridView") + char(vaIdent) + char(5) + "View1";
    const size_t at = bytes.find(ref);
    ASSERT_NE(at, String::npos);
    struct Case {
        const char* what;
        String name;
    };
    const std::vector<Case> cases = {{"unknown", "ViewX"}, {"a level, not a view", "Grid1"}};
    for (const Case& c : cases) {
        String damaged = bytes;
        damaged.replace(at + 10, 5, c.name);
        try {
            ReadBack(damaged);
            ADD_FAILURE() << c.what;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxGridLevel.GridView"), String::npos) << c.what << ": " << E.Message;
        }
        EXPECT_EQ(Other->GetComponentCount(), 0) << c.what;
        EXPECT_EQ(Other->GetControlCount(), 0) << c.what;
    }
}

TEST_F(GridStreamingTest, AReferenceToAComponentWithoutANameIsNotWritten)
{
    View->SetName("");
    TMemoryStream stream;
    EXPECT_THROW(stream.WriteComponent(Form), EWriteError);
}

TEST_F(GridStreamingTest, ADamagedGridStreamIsRefusedAndTheFormKeepsNothing)
{
    Column("ColHole", "孔号")->SetWidth(70);
    Fill({{"ZK1"}});
    const String bytes = Written();
    // Cut at every byte: each shorter stream is refused, the form untouched.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        try {
            ReadBack(bytes.substr(0, cut));
            ADD_FAILURE() << "cut at " << cut;
        } catch (const EReadError&) {
        }
        ASSERT_EQ(Other->GetComponentCount(), 0) << "cut at " << cut;
        ASSERT_EQ(Other->GetControlCount(), 0) << "cut at " << cut;
    }
    struct Case {
        const char* what;
        String from, to;
        const char* named;   // what the refusal names
    };
    const std::vector<Case> cases = {
        {"an unknown class", "\x0cTcxGridLevel", "\x0cTcxGridLevez", "TcxGridLevez"},
        {"a text where a number belongs", String("Width") + char(vaInt8) + char(70),
         String("Width") + char(vaString) + char(1), "TcxGridColumn.Width"},
        {"a count past the end", String("DataController.Data") + char(vaBinary),
         String("DataController.Data") + char(vaBinary) + "\xff\xff\xff\x7f", "DataController.Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadBack(testsupport::Replaced(bytes, c.from, c.to));
            ADD_FAILURE() << c.what;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.named), String::npos) << c.what << ": " << E.Message;
        }
        EXPECT_EQ(Other->GetComponentCount(), 0) << c.what;
    }
}

// ---- summaries ----------------------------------------------------------------------------

// How a summary item reads: kind, position, format and the name of its column.
struct TSummaryItemText {
    TcxSummaryKind Kind;
    TcxSummaryPosition Position;
    String Format;
    String Column;
    bool operator==(const TSummaryItemText&) const = default;
};

std::vector<TSummaryItemText> ItemTexts(TcxDataSummaryItems* AItems)
{
    std::vector<TSummaryItemText> out;
    for (int i = 0; i < AItems->Count(); ++i) {
        TcxDataSummaryItem* item = AItems->Items(i);
        auto* column = dynamic_cast<TComponent*>(item->GetItemLink());
        out.push_back({item->GetKind(), item->GetPosition(), item->GetFormat(), column ? column->GetName() : String()});
    }
    return out;
}

// Everything a summary holds, as text: its items, group texts, groups and links.
String SummaryText(TcxDataSummary* ASummary)
{
    auto items = [](TcxDataSummaryItems* AItems) {
        String out;
        for (const TSummaryItemText& t : ItemTexts(AItems))
            out += "{" + IntToStr(t.Kind) + "," + IntToStr(t.Position) + "," + t.Format + "," + t.Column + "}";
        if (auto* group = dynamic_cast<TcxDataGroupSummaryItems*>(AItems))
            out += "<" + group->GetBeginText() + "|" + group->GetEndText() + "|" + group->GetSeparator() + ">";
        return out;
    };
    String out = "F" + items(ASummary->GetFooterSummaryItems()) + " D" + items(ASummary->GetDefaultGroupSummaryItems());
    for (int g = 0; g < ASummary->GetSummaryGroups()->Count(); ++g) {
        TcxDataSummaryGroup* group = ASummary->GetSummaryGroups()->Items(g);
        out += " G" + items(group->GetSummaryItems()) + " L";
        for (int i = 0; i < group->GetLinks()->Count(); ++i) {
            auto* column = dynamic_cast<TComponent*>(group->GetLinks()->Items(i)->GetItemLink());
            out += "[" + (column ? column->GetName() : String()) + "]";
        }
    }
    return out + " O" + IntToStr(static_cast<int>(ASummary->GetOptions().ToInt()));
}

class GridSummaryStreamingTest : public GridStreamingTest {
protected:
    void SetUp() override
    {
        GridStreamingTest::SetUp();
        Type = Column("ColType", "类型");
        Depth = Column("ColDepth", "深度");
        Depth->GetDataBinding()->SetValueType("Float");
        Data()->BeginUpdate();
        Data()->SetRecordCount(3);
        const std::vector<std::vector<Variant>> rows = {
            {Variant("地形点"), Variant(1.5)}, {Variant("地形点"), Variant(2.5)}, {Variant("水准点"), Variant(4.0)}};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 2; ++i) Data()->SetValue(r, i, rows[static_cast<size_t>(r)][static_cast<size_t>(i)]);
        Data()->EndUpdate();
        View->GetOptionsView()->SetFooter(true);
    }
    TcxDataSummary* Summary() const { return Data()->GetSummary(); }
    // Each kind of summary object, one with no column among them.
    void AddSummaries()
    {
        Summary()->GetFooterSummaryItems()->Add(Depth, spFooter, skSum, "合计 0.0");
        Summary()->GetFooterSummaryItems()->Add(Type, spFooter, skCount);
        Summary()->GetDefaultGroupSummaryItems()->Add(Depth, spFooter, skMax, "0.00");
        Summary()->GetDefaultGroupSummaryItems()->Add(nullptr, spGroup, skCount);
        TcxDataSummaryGroup* group = Summary()->GetSummaryGroups()->Add();
        group->GetLinks()->Add(Type);
        group->GetSummaryItems()->Add(Depth, spGroup, skAverage, "均 0.0");
    }
    TcxDataSummary* ReadSummary() const { return Find<TcxGridTableView>("View1")->GetDataController()->GetSummary(); }
    // The bytes of one value of the stream: from just after the property
    // named Name (the first after From) to the next property's name.
    static std::pair<size_t, size_t> ValueOf(const String& ABytes, const String& AName, size_t AFrom = 0)
    {
        const String named = String(1, static_cast<char>(AName.size())) + AName;
        const size_t at = ABytes.find(named, AFrom);
        if (at == String::npos) return {String::npos, String::npos};
        const size_t start = at + named.size();
        return {start, start + SkippedValue(ABytes.substr(start))};
    }
    // How many bytes one value takes (the kinds a summary writes).
    static size_t SkippedValue(const String& AValue)
    {
        size_t at = 0;
        std::function<void()> skip = [&] {
            const auto tag = static_cast<TValueType>(static_cast<uint8_t>(AValue.at(at++)));
            switch (tag) {
            case vaIdent: at += 1 + static_cast<uint8_t>(AValue.at(at)); break;
            case vaString: at += 1 + static_cast<uint8_t>(AValue.at(at)); break;
            case vaTrue: case vaFalse: case vaNil: break;
            case vaInt8: at += 1; break;
            case vaSet: while (AValue.at(at) != 0) at += 1 + static_cast<uint8_t>(AValue.at(at)); ++at; break;
            case vaCollection:
                // Items up to vaNull: vaList, names and values, vaNull.
                while (AValue.at(at) != vaNull) {
                    ++at;   // vaList
                    while (AValue.at(at) != 0) {
                        at += 1 + static_cast<uint8_t>(AValue.at(at));
                        skip();
                    }
                    ++at;
                }
                ++at;
                break;
            default: throw std::runtime_error("a value kind the summary does not write");
            }
        };
        skip();
        return at;
    }

    TcxGridColumn* Type = nullptr;
    TcxGridColumn* Depth = nullptr;
};

TEST_F(GridSummaryStreamingTest, SummariesAreReadBackBoundToTheColumnsOfTheNewForm)
{
    AddSummaries();
    ReadBack(Written());
    TcxDataSummary* read = ReadSummary();
    EXPECT_EQ(ItemTexts(read->GetFooterSummaryItems()), ItemTexts(Summary()->GetFooterSummaryItems()));
    EXPECT_EQ(ItemTexts(read->GetDefaultGroupSummaryItems()), ItemTexts(Summary()->GetDefaultGroupSummaryItems()));
    ASSERT_EQ(read->GetSummaryGroups()->Count(), 1);
    TcxDataSummaryGroup* group = read->GetSummaryGroups()->Items(0);
    EXPECT_EQ(ItemTexts(group->GetSummaryItems()), ItemTexts(Summary()->GetSummaryGroups()->Items(0)->GetSummaryItems()));
    ASSERT_EQ(group->GetLinks()->Count(), 1);
    EXPECT_EQ(group->GetLinks()->Items(0)->GetItemLink(), Find<TcxGridColumn>("ColType"));
    // The view's own classes, so that each names its column.
    EXPECT_NE(dynamic_cast<TcxGridTableSummaryItem*>(read->GetFooterSummaryItems()->Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TcxGridTableSummaryItem*>(group->GetSummaryItems()->Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TcxGridTableSummaryGroupItemLink*>(group->GetLinks()->Items(0)), nullptr);
    EXPECT_EQ(SummaryText(read), SummaryText(Summary()));
    // Bound to the new form's columns, they sum its records at once.
    EXPECT_EQ(read->GetFooterSummaryItems()->Items(0)->GetItemLink(), Find<TcxGridColumn>("ColDepth"));
    EXPECT_EQ(read->GetFooterSummaryDisplayText(0), "合计 8.0");
    EXPECT_EQ(read->GetFooterSummaryDisplayText(1), Summary()->GetFooterSummaryDisplayText(1));
}

// The summary is stored as the collections it publishes: each item a list of
// its published properties with the column by name; a footer item's
// position goes without saying, a group item's only when it is the footer.
TEST_F(GridSummaryStreamingTest, TheSummaryIsStoredAsItsPublishedCollections)
{
    Summary()->GetFooterSummaryItems()->Add(Depth, spFooter, skSum, "0.0");
    Summary()->GetDefaultGroupSummaryItems()->Add(Depth, spFooter, skMax);
    Summary()->GetDefaultGroupSummaryItems()->Add(Type, spGroup, skCount);
    const String bytes = Written();
    auto name = [](const String& AName) { return String(1, static_cast<char>(AName.size())) + AName; };
    auto ident = [&](const String& AName) { return String(1, char(vaIdent)) + name(AName); };
    auto text = [&](const String& AText) { return String(1, char(vaString)) + name(AText); };
    const String footer = name("DataController.Summary.FooterSummaryItems") + char(vaCollection) + char(vaList) +
                          name("Format") + text("0.0") + name("Kind") + ident("skSum") + name("Column") +
                          ident("ColDepth") + char(0) + char(vaNull);
    EXPECT_TRUE(Holds(bytes, footer));
    const String groups = name("DataController.Summary.DefaultGroupSummaryItems") + char(vaCollection) +
                          char(vaList) + name("Kind") + ident("skMax") + name("Position") + ident("spFooter") +
                          name("Column") + ident("ColDepth") + char(0) + char(vaList) + name("Kind") +
                          ident("skCount") + name("Column") + ident("ColType") + char(0) + char(vaNull);
    EXPECT_TRUE(Holds(bytes, groups));
    EXPECT_FALSE(Holds(bytes, "BeginText"));
    EXPECT_FALSE(Holds(bytes, "SummaryGroups"));
}

TEST_F(GridSummaryStreamingTest, ASummaryWithoutItemsStoresNothing)
{
    const String bytes = Written();
    for (const char* name : {"FooterSummaryItems", "DefaultGroupSummaryItems", "SummaryGroups", "Summary."})
        EXPECT_FALSE(Holds(bytes, name)) << name;
    ReadBack(bytes);
    EXPECT_EQ(ReadSummary()->GetFooterSummaryItems()->Count(), 0);
    EXPECT_EQ(SummaryText(ReadSummary()), SummaryText(Summary()));
}

// The texts a group row puts around and between its summaries, of the
// default group items and of a summary group, each read back as written.
TEST_F(GridSummaryStreamingTest, GroupRowTextsAreReadBackWithTheirItems)
{
    AddSummaries();
    TcxDataGroupSummaryItems* defaults = Summary()->GetDefaultGroupSummaryItems();
    defaults->SetBeginText("【");
    defaults->SetEndText("】");
    defaults->SetSeparator("；");
    TcxDataGroupSummaryItems* grouped = Summary()->GetSummaryGroups()->Items(0)->GetSummaryItems();
    grouped->SetBeginText("");
    grouped->SetSeparator(" |");
    const String bytes = Written();
    // Only the texts that differ from the usual ones are stored.
    EXPECT_TRUE(Holds(bytes, "SummaryGroups"));
    EXPECT_FALSE(Holds(bytes, "EndText" + String(1, char(vaString)) + "\x01)"));
    ReadBack(bytes);
    TcxDataGroupSummaryItems* readDefaults = ReadSummary()->GetDefaultGroupSummaryItems();
    EXPECT_EQ(readDefaults->GetBeginText(), "【");
    EXPECT_EQ(readDefaults->GetEndText(), "】");
    EXPECT_EQ(readDefaults->GetSeparator(), "；");
    EXPECT_EQ(ItemTexts(readDefaults), ItemTexts(defaults));
    TcxDataGroupSummaryItems* readGrouped = ReadSummary()->GetSummaryGroups()->Items(0)->GetSummaryItems();
    EXPECT_EQ(readGrouped->GetBeginText(), "");
    EXPECT_EQ(readGrouped->GetEndText(), ")");
    EXPECT_EQ(readGrouped->GetSeparator(), " |");
    EXPECT_EQ(ItemTexts(readGrouped), ItemTexts(grouped));
}

// Texts of their own are kept even where there are no items to show them.
TEST_F(GridSummaryStreamingTest, DefaultGroupTextsWithoutItemsAreStored)
{
    Summary()->GetDefaultGroupSummaryItems()->SetSeparator("/");
    const String bytes = Written();
    EXPECT_TRUE(Holds(bytes, "DataController.Summary.DefaultGroupSummaryItems.Separator"));
    EXPECT_FALSE(Holds(bytes, "BeginText"));
    ReadBack(bytes);
    EXPECT_EQ(ReadSummary()->GetDefaultGroupSummaryItems()->GetSeparator(), "/");
    EXPECT_EQ(ReadSummary()->GetDefaultGroupSummaryItems()->GetBeginText(), "(");
    EXPECT_EQ(ReadSummary()->GetDefaultGroupSummaryItems()->Count(), 0);
}

// Read into the form that holds them, the summaries replace what the form's
// summary holds by then, every kind of summary object included; the view
// keeps its own objects.
TEST_F(GridSummaryStreamingTest, SummariesReadIntoTheFormThatHoldsThemReplaceItsOwn)
{
    AddSummaries();
    Summary()->GetSummaryGroups()->Items(0)->GetSummaryItems()->SetSeparator(";");
    const String written = SummaryText(Summary());
    const String bytes = Written();
    Summary()->GetFooterSummaryItems()->Clear();
    Summary()->GetFooterSummaryItems()->Add(Depth, spFooter, skMin);
    Summary()->GetSummaryGroups()->Add()->GetLinks()->Add(Depth);
    Summary()->GetDefaultGroupSummaryItems()->SetEndText("]");
    ASSERT_NE(SummaryText(Summary()), written);
    TcxDataSummary* before = Summary();
    TStringStream in(bytes);
    in.ReadComponent(Form);
    EXPECT_EQ(Summary(), before);
    // The end text the stream leaves at its default stays as it was set.
    Summary()->GetDefaultGroupSummaryItems()->SetEndText(")");
    EXPECT_EQ(SummaryText(Summary()), written);
    EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), "合计 8.0");
}

// A stream that holds a collection twice is read as the second says, and
// the references of the items the first made go with them.
TEST_F(GridSummaryStreamingTest, AListHeldTwiceIsReadAsTheSecondSays)
{
    AddSummaries();
    const String bytes = Written();
    for (const char* name : {"DataController.Summary.FooterSummaryItems", "DataController.Summary.SummaryGroups"}) {
        SCOPED_TRACE(name);
        const auto [start, end] = ValueOf(bytes, name);
        ASSERT_NE(start, String::npos);
        const size_t nameAt = start - strlen(name) - 1;
        String twice = bytes;
        twice.insert(end, bytes.substr(nameAt, end - nameAt));
        ReadBack(twice);
        EXPECT_EQ(SummaryText(ReadSummary()), SummaryText(Summary()));
    }
}

// Cut at every byte, a stream with every kind of summary object is refused
// each time and the new form keeps nothing; a cut inside a value of the
// summary names the view and the summary's property.
TEST_F(GridSummaryStreamingTest, AStreamWithSummariesCutAtEveryByteIsRefused)
{
    AddSummaries();
    Summary()->GetDefaultGroupSummaryItems()->SetEndText("]");
    const String bytes = Written();
    std::vector<std::pair<size_t, size_t>> values;
    for (const char* name :
         {"DataController.Summary.DefaultGroupSummaryItems.EndText", "DataController.Summary.DefaultGroupSummaryItems",
          "DataController.Summary.FooterSummaryItems", "DataController.Summary.SummaryGroups"}) {
        values.push_back(ValueOf(bytes, name));
        ASSERT_NE(values.back().first, String::npos) << name;
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        try {
            ReadBack(bytes.substr(0, cut));
            ADD_FAILURE() << "cut at " << cut;
        } catch (const EReadError& E) {
            // From the first byte of a value to the last, and a cut right
            // after it, where the next name would start.
            for (const auto& [start, end] : values)
                if (cut >= start && cut <= end)
                    EXPECT_NE(E.Message.find("TcxGridTableView.DataController.Summary."), String::npos)
                        << "cut at " << cut << ": " << E.Message;
        }
        ASSERT_EQ(Other->GetComponentCount(), 0) << "cut at " << cut;
        ASSERT_EQ(Other->GetControlCount(), 0) << "cut at " << cut;
    }
}

// A damaged summary is refused naming the item's property, whether read
// into a new form, which keeps nothing, or into the form that holds the
// summary, which keeps its summary as it was.
TEST_F(GridSummaryStreamingTest, ADamagedSummaryIsRefusedNamingItAndTheFormKeepsItsSummary)
{
    AddSummaries();
    const String bytes = Written();
    const size_t footerAt = ValueOf(bytes, "DataController.Summary.FooterSummaryItems").first;
    const size_t groupsAt = ValueOf(bytes, "DataController.Summary.SummaryGroups").first;
    ASSERT_NE(footerAt, String::npos);
    ASSERT_NE(groupsAt, String::npos);
    auto ident = [](const String& AName) { return String(1, char(vaIdent)) + char(AName.size()) + AName; };
    struct Case {
        const char* what;
        size_t after;      // where the bytes to replace are looked for from
        String from, to;
        const char* path;  // the property the refusal names
        const char* named; // and what it says of it
    };
    const std::vector<Case> cases = {
        {"a column the stream does not hold", footerAt, ident("ColDepth"), ident("ColDeptX"),
         "Summary.FooterSummaryItems[0].Column", "ColDeptX"},
        {"a component that is no column", footerAt, ident("ColDepth"), ident("Level1"),
         "Summary.FooterSummaryItems[0].Column", "TcxGridColumn"},
        {"an unknown kind", footerAt, ident("skSum"), ident("skSux"), "Summary.FooterSummaryItems[0].Kind", "skSux"},
        {"a text where a kind belongs", footerAt, ident("skSum"), String(1, char(vaString)) + "\x05skSum",
         "Summary.FooterSummaryItems[0].Kind", "Kind"},
        {"a list where the items belong", footerAt, String(1, char(vaCollection)) + char(vaList),
         String(1, char(vaList)) + char(vaList), "Summary.FooterSummaryItems", "FooterSummaryItems"},
        {"a property items do not have", footerAt, "\x04Kind", "\x04Kinx", "Summary.FooterSummaryItems[0].Kinx",
         "Kinx"},
        {"a field where the view has no dataset", footerAt, "\x06" "Column", "\x09" "FieldName",
         "Summary.FooterSummaryItems[0].FieldName", "FieldName"},
        {"a group's link naming no column", groupsAt, ident("ColType"), ident("ColTypX"),
         "Summary.SummaryGroups[0].Links[0].Column", "ColTypX"},
        {"a group's item of an unknown kind", groupsAt, ident("skAverage"), ident("skAveragX"),
         "Summary.SummaryGroups[0].SummaryItems[0].Kind", "skAveragX"},
    };
    const String kept = SummaryText(Summary());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String damaged = bytes;
        const size_t from = damaged.find(c.from, c.after);
        ASSERT_NE(from, String::npos);
        damaged.replace(from, c.from.size(), c.to);
        try {
            ReadBack(damaged);
            ADD_FAILURE() << "read into a new form";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(String("TcxGridTableView.DataController.") + c.path), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
        }
        EXPECT_EQ(Other->GetComponentCount(), 0);
        EXPECT_EQ(Other->GetControlCount(), 0);
        TStringStream in(damaged);
        EXPECT_THROW(in.ReadComponent(Form), EReadError);
        EXPECT_EQ(SummaryText(Summary()), kept);
    }
}

// The filter keeps its columns by their IDs. Once a column was removed or
// moved the IDs no longer follow the columns' order, and the read would
// hand them out afresh: they are stored, so that the filter names the
// columns it named, not the ones that took their places.
class GridColumnIDStreamingTest : public GridStreamingTest {
protected:
    // Three columns, changed by Change; the filter keeps the rows whose
    // column B holds "b2". Read into a new form, the filter names B still,
    // keeps the same row, and every column has the ID it had.
    void ExpectTheFilterKeepsItsColumn(const std::function<void()>& Change)
    {
        A = Column("ColA", "A");
        B = Column("ColB", "B");
        C = Column("ColC", "C");
        Change();
        // Each value names its column ("b2": column B, row 2), in the
        // data's item order.
        std::vector<std::vector<String>> rows;
        for (const char* r : {"1", "2", "3"}) {
            rows.emplace_back();
            for (int i = 0; i < Data()->GetItemCount(); ++i)
                rows.back().push_back(LowerCase(dynamic_cast<TcxGridColumn*>(Data()->GetItem(i))->GetCaption()) + r);
        }
        Fill(rows);
        TcxDataFilterCriteria* filter = View->GetDataController()->GetFilter();
        filter->AddItem(nullptr, B, ckEqual, Variant("b2"), "b2");
        filter->SetActive(true);
        ASSERT_EQ(View->GetDataController()->GetRowCount(), 1);

        ReadBack(Written());
        auto* view = Find<TcxGridTableView>("View1");
        TcxDataFilterCriteria* read = view->GetDataController()->GetFilter();
        EXPECT_NE(read->FindItemByItemLink(Find<TcxGridColumn>("ColB")), nullptr);
        EXPECT_EQ(read->FindItemByItemLink(Find<TcxGridColumn>("ColC")), nullptr);
        EXPECT_EQ(view->GetDataController()->GetRowCount(), 1);
        for (int i = 0; i < View->GetItemCount(); ++i)
            EXPECT_EQ(Find<TcxGridColumn>(View->GetItem(i)->GetName())->GetID(), View->GetItem(i)->GetID());
    }
    TcxGridColumn* A = nullptr;
    TcxGridColumn* B = nullptr;
    TcxGridColumn* C = nullptr;
};

// The filter keeps its columns by their IDs. Once a column was removed or
// moved the IDs no longer follow the columns' order, and the read would
// hand them out afresh: they are stored, so that the filter names the
// columns it named, not the ones that took their places.
TEST_F(GridColumnIDStreamingTest, TheFirstColumnRemoved)
{
    ExpectTheFilterKeepsItsColumn([this] { delete A; });
}

TEST_F(GridColumnIDStreamingTest, TheLastColumnMovedToTheFront)
{
    ExpectTheFilterKeepsItsColumn([this] { C->SetIndex(0); });
}

// B keeps the place it had, so its ID is its index again: stored all the
// same, or the read would give it the ID after those stored before it.
TEST_F(GridColumnIDStreamingTest, TheOrderTurnedRoundAroundTheMiddleColumn)
{
    ExpectTheFilterKeepsItsColumn([this] {
        C->SetIndex(0);
        A->SetIndex(2);
        ASSERT_EQ(B->GetIndex(), B->GetID());
    });
}

TEST_F(GridStreamingTest, ColumnIDsThatFollowTheOrderAreNotStored)
{
    Column("ColA", "A");
    Column("ColB", "B");
    EXPECT_FALSE(Holds(Written(), String("\x02ID", 3)));
}

// A stream whose IDs do not fit the filter or each other is refused within
// the read, naming the property, and the new form keeps nothing.
TEST_F(GridStreamingTest, ColumnIDsThatClashOrLeaveTheFilterWithoutItsColumnAreRefused)
{
    TcxGridColumn* gone = Column("ColGone", "旧");
    TcxGridColumn* hole = Column("ColHole", "孔号");
    Column("ColDepth", "深度");
    Fill({{"x", "ZK1", "1"}, {"y", "ZK2", "2"}});
    View->GetDataController()->GetFilter()->AddItem(nullptr, hole, ckEqual, Variant("ZK2"), "ZK2");
    delete gone;
    ASSERT_EQ(hole->GetID(), 1);
    const String bytes = Written();
    const String id = String("\x02ID", 3) + char(vaInt8);
    const size_t first = bytes.find(id);
    ASSERT_NE(first, String::npos);
    const size_t second = bytes.find(id, first + 1);
    ASSERT_NE(second, String::npos);
    struct Case {
        const char* what;
        size_t at;
        char to;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"the filter's column given another ID", first, 5, "DataController.Filter.Criteria"},
        {"two columns with one ID", second, 1, "TcxGridColumn.ID"},
        {"a negative ID", second, -1, "TcxGridColumn.ID"},
    };
    for (const Case& c : cases) {
        String damaged = bytes;
        damaged[c.at + id.size()] = c.to;
        try {
            ReadBack(damaged);
            ADD_FAILURE() << c.what;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.named), String::npos) << c.what << ": " << E.Message;
        }
        EXPECT_EQ(Other->GetComponentCount(), 0) << c.what;
        EXPECT_EQ(Other->GetControlCount(), 0) << c.what;
    }
}

// ---- the whole screen ---------------------------------------------------------------------

// A grid with two levels, a table view with five columns of different
// editors, a filter and a footer summary, read into a new form of the same
// size: the new form shows the same pixels and holds the same records.
TEST_F(GridStreamingTest, AGridReadIntoANewFormShowsTheSameScreenAndTheSameData)
{
    Level->SetCaption("钻孔");
    TcxGridLevel* second = Grid->GetRootLevel()->Add(Form);
    second->SetName("Level2");
    second->SetCaption("剖面");
    TcxGridTableView* view2 = MakeTableView();
    view2->SetName("View2");
    second->SetGridView(view2);
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);

    TcxGridColumn* hole = Column("ColHole", "孔号");
    TcxGridColumn* depth = Column("ColDepth", "深度");
    depth->SetPropertiesClass(ClassOf<TcxSpinEditProperties>());
    depth->GetDataBinding()->SetValueType("Float");
    TcxGridColumn* done = Column("ColDone", "完成");
    done->SetPropertiesClass(ClassOf<TcxCheckBoxProperties>());
    done->GetDataBinding()->SetValueType("Boolean");
    TcxGridColumn* date = Column("ColDate", "日期");
    date->SetPropertiesClass(ClassOf<TcxDateEditProperties>());
    date->GetDataBinding()->SetValueType("DateTime");
    TcxGridColumn* kind = Column("ColKind", "类别");
    kind->SetPropertiesClass(ClassOf<TcxComboBoxProperties>());
    for (TcxGridColumn* column : {hole, depth, done, date, kind}) column->SetWidth(56);
    View->GetOptionsView()->SetFooter(true);
    Data()->BeginUpdate();
    Data()->SetRecordCount(4);
    const std::vector<std::vector<Variant>> rows = {
        {Variant("ZK1"), Variant(1.5), Variant(true), VarFromDateTime(46000.0), Variant("黏土")},
        {Variant("ZK2"), Variant(0.5), Variant(false), VarFromDateTime(46001.0), Variant("砂土")},
        {Variant("ZK3"), Variant(4.25), Variant(true), VarFromDateTime(46002.0), Variant("碎石")},
        {Variant("ZK4"), Variant(2.0), Variant(false), VarFromDateTime(46003.0), Variant("黏土")}};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i) Data()->SetValue(r, i, rows[static_cast<size_t>(r)][static_cast<size_t>(i)]);
    Data()->EndUpdate();
    TcxDataFilterCriteria* filter = Data()->GetFilter();
    filter->AddItem(nullptr, depth, ckGreater, Variant(1.0), "1");
    filter->SetActive(true);
    Data()->GetSummary()->GetFooterSummaryItems()->Add(depth, spFooter, skSum, "0.00");
    Data()->GetSummary()->GetFooterSummaryItems()->Add(hole, spFooter, skCount);
    // Where a view read afresh has its focus: on the first column, on no
    // record. The focus is the user's, not the form's, and no stream keeps it.
    View->GetTableController()->SetFocusedRecordIndex(-1);
    hole->SetFocused(true);
    ProcessPendingMessages();
    ASSERT_EQ(Data()->GetRowCount(), 3);

    const String bytes = Written();
    // Each form is seen while it is the active one.
    const std::vector<uint32_t> was = testsupport::WindowPixels(Form->GetHandle());
    if (const char* png = std::getenv("LORVANE_REPAINT_PNG")) SaveWindowToPng(Form->GetHandle(), std::string(png) + "/written.png");
    delete Other;
    Other = new TForm(nullptr);
    Other->SetBorderStyle(bsNone);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    stream.ReadComponent(Other);
    Other->SetBounds(Form->GetLeft(), Form->GetTop(), Form->GetWidth(), Form->GetHeight());
    Other->Show();
    ProcessPendingMessages();

    auto* view = Find<TcxGridTableView>("View1");
    ASSERT_NE(view, nullptr);
    TcxCustomDataController* data = view->GetDataController();
    ASSERT_EQ(data->GetRecordCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i) {
            const Variant was = Data()->GetValue(r, i), is = data->GetValue(r, i);
            EXPECT_EQ(VarType(is), VarType(was)) << r << "," << i;
            EXPECT_EQ(VarToStr(is), VarToStr(was)) << r << "," << i;
        }
    EXPECT_EQ(data->GetRowCount(), 3);
    EXPECT_EQ(data->GetSummary()->GetFooterSummaryDisplayText(0), "7.75");
    EXPECT_EQ(data->GetSummary()->GetFooterSummaryDisplayText(1), "3");

    const std::vector<uint32_t> is = testsupport::WindowPixels(Other->GetHandle());
    ASSERT_FALSE(was.empty());
    ASSERT_EQ(was.size(), is.size());
    // Where they differ, as a rectangle of the form's pixels.
    const int width = static_cast<int>(was[0]);
    int left = width, top = INT32_MAX, right = -1, bottom = -1;
    for (size_t i = 1; i < was.size(); ++i) {
        if (was[i] == is[i]) continue;
        const int x = static_cast<int>((i - 1) % static_cast<size_t>(width)), y = static_cast<int>((i - 1) / static_cast<size_t>(width));
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    if (const char* png = std::getenv("LORVANE_REPAINT_PNG")) SaveWindowToPng(Other->GetHandle(), std::string(png) + "/read.png");
    EXPECT_EQ(right, -1) << "differing in (" << left << ", " << top << ") - (" << right << ", " << bottom << ")";
}

}  // namespace

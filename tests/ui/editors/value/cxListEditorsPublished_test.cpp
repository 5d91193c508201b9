// The lists the image combo box, the radio group, the recently-used edit and
// the lookup combo box keep in form streams: their items with each item's
// value as the variant it is, the lookup columns and the list source found
// again by name; streams cut short or holding what no item holds, refused
// with the settings and their lists as they were.
#include "ui/editors/value/cxListEditorsPublished.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/foundation/cxStyles.h"

namespace {

using testsupport::Joined;
using testsupport::Values;
using testsupport::VariantText;

class ListEditorsStreamingTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        StartTextEditors();
        StartValueEditors();
        // A form's data source is one of its children.
        RegisterClass(ClassOf<TDataSource>());
    }
    void TearDown() override
    {
        UnRegisterClass(ClassOf<TDataSource>());
        StopValueEditors();
        StopTextEditors();
        FoundationControlTest::TearDown();
    }
};

String Written(TComponent* Component)
{
    TStringStream out;
    out.WriteComponent(Component);
    return out.GetDataString();
}

void ReadInto(TComponent* Component, const String& Bytes)
{
    TStringStream in(Bytes);
    in.ReadComponent(Component);
}

// Every published value of the settings and of the items of their list.
String StateOf(TcxCustomEditProperties* Properties)
{
    String state = Joined(Values(Properties));
    if (auto* image = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties)) {
        for (int i = 0; i < image->GetItems()->GetCount(); ++i) {
            TcxImageComboBoxItem* item = image->GetItems()->GetItem(i);
            state += "\n" + Joined(Values(item)) + "Value=" + VariantText(item->GetValue());
        }
    }
    if (auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Properties)) {
        state += "\nDefaultValue=" + VariantText(radio->GetDefaultValue());
        for (int i = 0; i < radio->GetItems()->GetCount(); ++i) {
            TcxRadioGroupItem* item = radio->GetItems()->GetItem(i);
            state += "\n" + Joined(Values(item)) + "Value=" + VariantText(item->GetValue());
        }
    }
    if (auto* mru = dynamic_cast<TcxCustomMRUEditProperties*>(Properties))
        state += "\nLookupItems=" + mru->GetLookupItems()->GetText();
    if (auto* lookup = dynamic_cast<TcxLookupComboBoxProperties*>(Properties)) {
        state += "\nListSource=" + (lookup->GetListSource() ? lookup->GetListSource()->GetName() : String("nil"));
        for (int i = 0; i < lookup->GetListColumns()->GetCount(); ++i) {
            TcxLookupDBGridColumn* column = lookup->GetListColumns()->GetColumn(i);
            state += "\n" + Joined(Values(column)) + "CaptionAssigned=" + IntToStr(column->IsCaptionAssigned()) +
                     "WidthAssigned=" + IntToStr(column->IsWidthAssigned());
        }
    }
    return state;
}

// A form of the program: a data source and one repository item of the
// class under test, named "Item".
struct TFormCase {
    const char* Name;
    std::function<TcxEditRepositoryItem*(TComponent*)> Make;
    // Sets every list and setting of the class away from what it starts with.
    std::function<void(TcxCustomEditProperties*, TDataSource*)> Fill;
};

template <typename Item>
std::function<TcxEditRepositoryItem*(TComponent*)> Maker()
{
    return [](TComponent* Owner) { return new Item(Owner); };
}

template <typename P>
P* As(TcxCustomEditProperties* Properties)
{
    return static_cast<P*>(Properties);
}

const std::vector<TFormCase>& FormCases()
{
    static const std::vector<TFormCase> cases = {
        {"image combo box", Maker<TcxEditRepositoryImageComboBoxItem>(),
         [](TcxCustomEditProperties* AProperties, TDataSource*) {
             auto* p = As<TcxImageComboBoxProperties>(AProperties);
             p->SetDefaultDescription("未知");
             p->SetDefaultImageIndex(2);
             p->SetDropDownRows(12);
             p->SetImageAlign(iaRight);
             p->SetMultiLineText(true);
             p->SetShowDescriptions(false);
             p->Revertable = true;
             p->ImmediateDropDown = false;
             struct {
                 const char* description;
                 int image, tag;
                 Variant value;
             } items[] = {
                 {"粘土", 0, 0, Variant(String("粘土"))},
                 {"砂", 3, 7, Variant(12)},
                 {"", -1, -2, Variant(2.5)},
                 {"空", 1, 0, Unassigned()},
                 {"真", 4, 0, Variant(true)},
                 {"日期", 5, 0, VarFromDateTime(45000.5)},
                 {"一", 6, 0, Variant(1)},
                 {"一", 7, 0, Variant(String("1"))},
                 {"无值", 8, 0, Null()},
             };
             for (const auto& i : items) {
                 TcxImageComboBoxItem* item = p->GetItems()->Add();
                 item->SetDescription(i.description);
                 item->SetImageIndex(i.image);
                 item->SetTag(i.tag);
                 item->SetValue(i.value);
             }
         }},
        {"radio group", Maker<TcxEditRepositoryRadioGroupItem>(),
         [](TcxCustomEditProperties* AProperties, TDataSource*) {
             auto* p = As<TcxRadioGroupProperties>(AProperties);
             p->SetColumns(3);
             p->SetDefaultCaption("无");
             // Zero is a value of its own, not the Null a group starts with.
             p->SetDefaultValue(Variant(0));
             p->SetWordWrap(true);
             struct {
                 const char* caption;
                 Variant value;
                 int tag;
             } items[] = {{"方位角 累距 高程 备注", Null(), 0},
                          {"方位角 间距 高程 备注", Variant(String("间距")), 1},
                          {"坐标X 坐标Y 高程 备注", Variant(-40000), 5}};
             for (const auto& i : items) {
                 TcxRadioGroupItem* item = p->GetItems()->Add();
                 item->SetCaption(i.caption);
                 item->SetValue(i.value);
                 item->SetTag(i.tag);
             }
         }},
        {"recently-used edit", Maker<TcxEditRepositoryMRUItem>(),
         [](TcxCustomEditProperties* AProperties, TDataSource*) {
             auto* p = As<TcxMRUEditProperties>(AProperties);
             p->SetMaxItemCount(3);
             // A list kept by hand longer than the cap is read back whole.
             p->GetLookupItems()->SetText("甲\nb\n丙\nd\n");
             p->SetShowEllipsis(false);
             p->SetDropDownRows(5);
             p->SetDropDownWidth(300);
         }},
        {"lookup combo box", Maker<TcxEditRepositoryLookupComboBoxItem>(),
         [](TcxCustomEditProperties* AProperties, TDataSource* ASource) {
             auto* p = As<TcxLookupComboBoxProperties>(AProperties);
             p->SetListSource(ASource);
             p->SetKeyFieldNames("ID");
             TcxLookupDBGridColumn* name = p->GetListColumns()->Add();
             name->SetFieldName("Name");
             name->SetCaption("名称");
             name->SetMinWidth(30);
             name->SetWidth(120);
             TcxLookupDBGridColumn* code = p->GetListColumns()->Add();
             code->SetFieldName("Code");
             code->SetFixed(true);
             code->SetHeaderAlignment(taCenter);
             code->SetSorting(false);
             // An empty caption set is not the field's name.
             TcxLookupDBGridColumn* id = p->GetListColumns()->Add();
             id->SetFieldName("ID");
             id->SetCaption("");
             id->SetWidth(64);
             p->SetListFieldIndex(2);
             p->GetListOptions()->SetGridLines(glNone);
             p->GetListOptions()->SetRowSelect(false);
             p->GetListOptions()->SetCaseInsensitive(true);
             p->SetDropDownRows(4);
             p->SetDropDownListStyle(lsEditList);
             p->SetIncrementalFiltering(false);
             p->SetGridMode(true);
         }},
    };
    return cases;
}

// A form as the program builds it before a stream is read into it.
std::unique_ptr<TForm> NewForm(const TFormCase& Case, TcxEditRepositoryItem** Item = nullptr,
                               TDataSource** Source = nullptr)
{
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* source = new TDataSource(form.get());
    source->SetName("dsSoils");
    TcxEditRepositoryItem* item = Case.Make(form.get());
    item->SetName("Item");
    if (Item) *Item = item;
    if (Source) *Source = source;
    return form;
}

TEST_F(ListEditorsStreamingTest, EveryListAndSettingReadsBackAsSet)
{
    for (const TFormCase& c : FormCases()) {
        SCOPED_TRACE(c.Name);
        TcxEditRepositoryItem* item = nullptr;
        TDataSource* source = nullptr;
        std::unique_ptr<TForm> form = NewForm(c, &item, &source);
        c.Fill(item->GetProperties(), source);
        const String state = StateOf(item->GetProperties());

        TcxEditRepositoryItem* read = nullptr;
        std::unique_ptr<TForm> other = NewForm(c, &read);
        ReadInto(other.get(), Written(form.get()));
        EXPECT_EQ(StateOf(read->GetProperties()), state);
    }
}

TEST_F(ListEditorsStreamingTest, AFreshItemWritesOnlyItsClassAndName)
{
    for (const TFormCase& c : FormCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> item(c.Make(nullptr));
        const String className = item->ClassName();
        const String expected = String("LCS1") + char(className.size()) + className + char(0) + char(0) + char(0);
        EXPECT_EQ(Written(item.get()), expected);
    }
}

// An item's value the code page cannot hold keeps every character as a
// wide text, as a check box's value does: refused, it would leave the form
// unwritable.
TEST_F(ListEditorsStreamingTest, AnItemValueBeyondTheCodePageReadsBackWhole)
{
    for (const Variant& value : {Variant(String("是😀")), VarFromOleStr("宽😀")}) {
        TcxEditRepositoryImageComboBoxItem source(nullptr);
        source.SetName("Item");
        source.GetProperties()->GetItems()->Add()->SetValue(value);
        TcxEditRepositoryImageComboBoxItem read(nullptr);
        ReadInto(&read, Written(&source));
        ASSERT_EQ(read.GetProperties()->GetItems()->GetCount(), 1);
        const Variant got = read.GetProperties()->GetItems()->GetItem(0)->GetValue();
        EXPECT_EQ(VarType(got), varOleStr);
        EXPECT_EQ(VarToStr(got), VarToStr(value));
    }
}

// An image item publishes its value: stored unless it is Null, the value a
// new item holds, and read back of the kind it was, down to an empty text
// and a zero beside Null.
TEST_F(ListEditorsStreamingTest, AnImageItemsValueIsPublishedAndStoredUnlessNull)
{
    struct TCase {
        const char* Name;
        Variant Value;
        bool Stored;
    };
    const TCase cases[] = {
        {"Null", Null(), false},
        {"unassigned", Unassigned(), true},
        {"zero", Variant(0), true},
        {"empty text", Variant(String()), true},
        {"a number", Variant(2.5), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxEditRepositoryImageComboBoxItem source(nullptr);
        source.SetName("Item");
        TcxImageComboBoxItem* item = source.GetProperties()->GetItems()->Add();
        EXPECT_TRUE(VarIsNull(item->GetValue()));
        item->SetValue(c.Value);
        const TPropInfo* info = GetPropInfo(item, "Value");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Kind, TPropKind::Value);
        EXPECT_EQ(IsStoredProp(item, *info), c.Stored);
        TcxEditRepositoryImageComboBoxItem read(nullptr);
        ReadInto(&read, Written(&source));
        ASSERT_EQ(read.GetProperties()->GetItems()->GetCount(), 1);
        const Variant got = read.GetProperties()->GetItems()->GetItem(0)->GetValue();
        EXPECT_EQ(testsupport::VariantText(got), testsupport::VariantText(c.Value));
    }
}

// Lists read into settings that already hold items take the stream's in
// their place, none added to them.
TEST_F(ListEditorsStreamingTest, AListReadReplacesTheItemsThere)
{
    for (const TFormCase& c : FormCases()) {
        SCOPED_TRACE(c.Name);
        TcxEditRepositoryItem* item = nullptr;
        TDataSource* source = nullptr;
        std::unique_ptr<TForm> form = NewForm(c, &item, &source);
        c.Fill(item->GetProperties(), source);
        const String bytes = Written(form.get());
        const String state = StateOf(item->GetProperties());
        // Read into a form whose item holds the lists already.
        ReadInto(form.get(), bytes);
        EXPECT_EQ(StateOf(item->GetProperties()), state);
    }
}

// ---- damage ------------------------------------------------------------------------------

// Cut at any byte, a stream is refused and the item read into keeps its
// lists and settings.
TEST_F(ListEditorsStreamingTest, AStreamCutShortChangesNoList)
{
    for (const TFormCase& c : FormCases()) {
        SCOPED_TRACE(c.Name);
        TcxEditRepositoryItem* item = nullptr;
        TDataSource* source = nullptr;
        std::unique_ptr<TForm> form = NewForm(c, &item, &source);
        c.Fill(item->GetProperties(), source);
        const String bytes = Written(form.get());

        TcxEditRepositoryItem* target = nullptr;
        std::unique_ptr<TForm> other = NewForm(c, &target);
        const String before = StateOf(target->GetProperties());
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            TStringStream in(bytes.substr(0, cut));
            EXPECT_THROW(in.ReadComponent(other.get()), EReadError) << "cut at " << cut;
            ASSERT_EQ(StateOf(target->GetProperties()), before) << "cut at " << cut;
        }
    }
}

// The bytes of a one-byte integer property Name holding Value.
String IntProp(const String& Name, int8_t Value)
{
    return String(1, char(Name.size())) + Name + char(vaInt8) + char(Value);
}

// Values no item holds, each refused naming the class and the property;
// what an earlier item of the form read is put back.
TEST_F(ListEditorsStreamingTest, AValueNoItemHoldsIsRefusedAndNothingIsKept)
{
    // A form with a radio group whose default value reads first, then an
    // image combo box whose item value is damaged.
    auto make = [](TForm* AForm, TcxEditRepositoryRadioGroupItem** ARadio, TcxEditRepositoryImageComboBoxItem** AImage) {
        auto* radio = new TcxEditRepositoryRadioGroupItem(AForm);
        radio->SetName("Radio");
        auto* image = new TcxEditRepositoryImageComboBoxItem(AForm);
        image->SetName("Image");
        if (ARadio) *ARadio = radio;
        if (AImage) *AImage = image;
    };
    std::unique_ptr<TForm> form(new TForm(nullptr));
    TcxEditRepositoryRadioGroupItem* radio = nullptr;
    TcxEditRepositoryImageComboBoxItem* image = nullptr;
    make(form.get(), &radio, &image);
    radio->GetProperties()->SetDefaultValue(Variant(5));
    radio->GetProperties()->GetItems()->Add()->SetCaption("甲");
    TcxImageComboBoxItem* item = image->GetProperties()->GetItems()->Add();
    item->SetDescription("砂");
    item->SetValue(Variant(9));
    image->GetProperties()->SetImageAlign(iaRight);
    const String good = Written(form.get());

    struct {
        const char* why;
        String from, to;
        const char* named;
    } cases[] = {
        {"a list where a value belongs", IntProp("Value", 9), String("\x05Value\x01\x02\x01\x00", 10), "Value"},
        {"an eight-byte integer", IntProp("Value", 9), String("\x05Value\x13", 7) + String(8, '\x01'), "Value"},
        {"a set where a value belongs", IntProp("Value", 9), String("\x05Value\x0B\x01" "a\x00", 10), "Value"},
        {"a name where a value belongs", IntProp("Value", 9), String("\x05Value\x07\x01" "a", 9), "Value"},
        {"a text the code page cannot read", IntProp("Value", 9), String("\x05Value\x06\x01\xFF", 9), "Value"},
        {"a length beyond the stream", IntProp("Value", 9), String("\x05Value\x0C\xFF\xFF\xFF\x7F", 11), "Value"},
        {"an image alignment of no name", String("\x07iaRight", 8), String("\x07iaRigh!", 8), "ImageAlign"},
        {"an item property no item has", String("\x0B" "Description", 12), String("\x0B" "Descriptiox", 12),
         "Descriptiox"},
        {"a default value the group cannot hold", IntProp("Properties.DefaultValue", 5),
         String("\x17" "Properties.DefaultValue\x01\x00", 26), "Properties.DefaultValue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const String bad = testsupport::Replaced(good, c.from, c.to);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        TcxEditRepositoryRadioGroupItem* readRadio = nullptr;
        TcxEditRepositoryImageComboBoxItem* readImage = nullptr;
        make(other.get(), &readRadio, &readImage);
        readRadio->GetProperties()->SetDefaultValue(Variant(String("原来")));
        readImage->GetProperties()->GetItems()->Add()->SetDescription("原来");
        const String radioBefore = StateOf(readRadio->GetProperties());
        const String imageBefore = StateOf(readImage->GetProperties());
        try {
            ReadInto(other.get(), bad);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("TcxEditRepository"), String::npos) << E.Message;
        }
        EXPECT_EQ(StateOf(readRadio->GetProperties()), radioBefore);
        EXPECT_EQ(StateOf(readImage->GetProperties()), imageBefore);
    }
}

// A default value read into settings that were there is put back when a
// part of the form read after it is refused (a picture whose bytes do not
// read as one).
TEST_F(ListEditorsStreamingTest, ADefaultValueReadIsPutBackWhenALaterPartIsRefused)
{
    auto make = [](TForm* AForm) {
        auto* radio = new TcxEditRepositoryRadioGroupItem(AForm);
        radio->SetName("Radio");
        auto* style = new TcxStyle(AForm);
        style->SetName("stPicture");
        return std::make_pair(radio, style);
    };
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto [radio, style] = make(form.get());
    radio->GetProperties()->SetDefaultValue(Variant(5));
    style->GetBitmap()->SetSize(3, 2);
    String bytes = Written(form.get());
    const size_t picture = bytes.find("BM");
    ASSERT_NE(picture, String::npos);
    ASSERT_LT(bytes.find("DefaultValue"), picture);
    bytes[picture] = 'X';

    std::unique_ptr<TForm> other(new TForm(nullptr));
    auto [readRadio, readStyle] = make(other.get());
    readRadio->GetProperties()->SetDefaultValue(Variant(String("原来")));
    EXPECT_THROW(ReadInto(other.get(), bytes), EReadError);
    EXPECT_EQ(VariantText(readRadio->GetProperties()->GetDefaultValue()), VariantText(Variant(String("原来"))));
    EXPECT_EQ(readStyle->GetBitmap()->GetWidth(), 0);
}

// A list source is found again by its name; one the form does not hold, or
// a component that is no data source, refuses the stream.
TEST_F(ListEditorsStreamingTest, AListSourceIsFoundByNameOrRefused)
{
    const TFormCase& lookup = FormCases().back();
    TcxEditRepositoryItem* item = nullptr;
    TDataSource* source = nullptr;
    std::unique_ptr<TForm> form = NewForm(lookup, &item, &source);
    As<TcxLookupComboBoxProperties>(item->GetProperties())->SetListSource(source);
    const String bytes = Written(form.get());
    {
        TcxEditRepositoryItem* read = nullptr;
        TDataSource* readSource = nullptr;
        std::unique_ptr<TForm> other = NewForm(lookup, &read, &readSource);
        ReadInto(other.get(), bytes);
        EXPECT_EQ(As<TcxLookupComboBoxProperties>(read->GetProperties())->GetListSource(), readSource);
    }
    auto ref = [](const String& AName) {
        return String("\x15Properties.ListSource", 22) + char(vaIdent) + char(AName.size()) + AName;
    };
    struct {
        const char* why;
        String to;
    } cases[] = {{"a source the form does not hold", ref("dsRocks")}, {"an item that is no data source", ref("Item")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const String bad = testsupport::Replaced(bytes, ref("dsSoils"), c.to);
        TcxEditRepositoryItem* read = nullptr;
        std::unique_ptr<TForm> other = NewForm(lookup, &read);
        try {
            ReadInto(other.get(), bad);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("ListSource"), String::npos) << E.Message;
        }
        EXPECT_EQ(As<TcxLookupComboBoxProperties>(read->GetProperties())->GetListSource(), nullptr);
    }
}

// The import dialog's group of file layouts on its form, as the program
// fills it.
TcxRadioGroup* LayoutGroup(TForm* AForm)
{
    auto* group = new TcxRadioGroup(AForm);
    group->SetName("cxRadioKinds");
    group->SetParent(AForm);
    for (const char* caption : {"方位角 累距 高程 备注", "方位角 间距 高程 备注", "坐标X 坐标Y 高程 备注"})
        group->GetProperties()->GetItems()->Add()->SetCaption(caption);
    return group;
}

// The group the bytes of a form make on a new form, which the caller holds.
TcxRadioGroup* ReadGroup(std::unique_ptr<TForm>& AForm, const String& ABytes)
{
    AForm.reset(new TForm(nullptr));
    ReadInto(AForm.get(), ABytes);
    return dynamic_cast<TcxRadioGroup*>(AForm->FindComponent("cxRadioKinds"));
}

// The radio group keeps where its caption sits, its chosen item and its
// look: each set one away from where a group starts, or at its far edge
// (the last place, the last item), is stored under its name and holds
// straight after the read; a fresh group stores none of them.
TEST_F(ListEditorsStreamingTest, TheRadioGroupKeepsItsCaptionPlaceChosenItemAndLook)
{
    struct {
        const char* Name;
        std::function<void(TcxRadioGroup*)> Set;
        std::function<bool(TcxRadioGroup*)> Holds;
    } const cases[] = {
        {"Alignment", [](TcxRadioGroup* G) { G->SetAlignment(alTopCenter); },
         [](TcxRadioGroup* G) { return G->GetAlignment() == alTopCenter; }},
        {"Alignment", [](TcxRadioGroup* G) { G->SetAlignment(alCenterCenter); },
         [](TcxRadioGroup* G) { return G->GetAlignment() == alCenterCenter; }},
        {"ItemIndex", [](TcxRadioGroup* G) { G->SetItemIndex(0); },
         [](TcxRadioGroup* G) { return G->GetItemIndex() == 0; }},
        {"ItemIndex", [](TcxRadioGroup* G) { G->SetItemIndex(2); },
         [](TcxRadioGroup* G) { return G->GetItemIndex() == 2; }},
        // The group is transparent while its settings are.
        {"Transparent", [](TcxRadioGroup* G) { G->GetProperties()->SetTransparent(true); },
         [](TcxRadioGroup* G) { return G->GetTransparent() && G->IsTransparent(); }},
        {"Ctl3D", [](TcxRadioGroup* G) { G->Ctl3D = false; }, [](TcxRadioGroup* G) { return !G->Ctl3D; }},
        {"DragCursor", [](TcxRadioGroup* G) { G->DragCursor = crNoDrop; },
         [](TcxRadioGroup* G) { return G->DragCursor == crNoDrop; }},
    };
    {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        LayoutGroup(form.get());
        const String bytes = Written(form.get());
        for (const auto& c : cases) EXPECT_EQ(bytes.find(c.Name), String::npos) << c.Name;
        std::unique_ptr<TForm> other;
        TcxRadioGroup* read = ReadGroup(other, bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetItemIndex(), -1);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> form(new TForm(nullptr));
        TcxRadioGroup* group = LayoutGroup(form.get());
        c.Set(group);
        ASSERT_TRUE(c.Holds(group));
        const String bytes = Written(form.get());
        EXPECT_NE(bytes.find(String(1, char(strlen(c.Name))) + c.Name), String::npos);
        std::unique_ptr<TForm> other;
        TcxRadioGroup* read = ReadGroup(other, bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(c.Holds(read));
    }
}

// The chosen item read before the items it chooses among (a stream that
// holds it first) is the one chosen once the group is read; one past the
// last item is taken as the last, as the index is when set; a text in its
// place, or a caption place no group has, is refused naming the group and
// the property, and the new form keeps nothing.
TEST_F(ListEditorsStreamingTest, TheRadioGroupsChosenItemHoldsWhereverTheStreamPutsIt)
{
    std::unique_ptr<TForm> form(new TForm(nullptr));
    TcxRadioGroup* group = LayoutGroup(form.get());
    group->SetItemIndex(1);
    group->SetAlignment(alBottomLeft);
    const String bytes = Written(form.get());
    const String index = String("\x09" "ItemIndex") + char(vaInt8) + char(1);
    const size_t at = bytes.find(index);
    ASSERT_NE(at, String::npos);
    // The group's properties start after its class and its name.
    const String header = String("\x0d" "TcxRadioGroup") + "\x0c" "cxRadioKinds";
    const size_t start = bytes.find(header);
    ASSERT_NE(start, String::npos);
    ASSERT_LT(start + header.size(), at);
    {
        String first = bytes;
        first.erase(at, index.size());
        first.insert(start + header.size(), index);
        ASSERT_LT(first.find(index), first.find("Properties.Items"));
        std::unique_ptr<TForm> other;
        TcxRadioGroup* read = ReadGroup(other, first);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetProperties()->GetItems()->GetCount(), 3);
        EXPECT_EQ(read->GetItemIndex(), 1);
    }
    {
        const String past = testsupport::Replaced(bytes, index, String("\x09" "ItemIndex") + char(vaInt8) + char(3));
        std::unique_ptr<TForm> other;
        TcxRadioGroup* read = ReadGroup(other, past);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetItemIndex(), 2);
    }
    struct {
        const char* What;
        String From, To;
        const char* Named;
    } const cases[] = {
        {"a text for the index", index, String("\x09" "ItemIndex") + char(vaString) + "\x01" "1",
         "TcxRadioGroup.ItemIndex"},
        {"a caption place no group has", String("\x09" "Alignment") + char(vaIdent) + "\x0c" "alBottomLeft",
         String("\x09" "Alignment") + char(vaIdent) + "\x0c" "alBottomLeff", "TcxRadioGroup.Alignment"},
    };
    for (const auto& c : cases) testsupport::ExpectDamageRefused(bytes, c.From, c.To, c.Named, c.What);
}

}  // namespace

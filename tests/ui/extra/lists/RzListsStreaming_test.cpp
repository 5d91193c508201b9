// The check list and the frame controller in form streams, registered as
// the program starts them: what they keep, what they leave to the
// controller, the items' flags, and streams refused whole.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/startup/FormStreamingFixture.h"
#include "ui/extra/lists/RzChkLst.h"

namespace {

using testsupport::Written;

class ListsStreamingTest : public FormStreamingTest {
protected:
    // Three items: the first checked and disabled, the second grayed, the
    // third a group header left as it starts.
    TRzCheckList* PlaceList(TForm* Owner)
    {
        auto* list = Place<TRzCheckList>(Owner, "Fields");
        list->GetItems()->Add("累距\t米");
        list->GetItems()->Add("高程");
        list->GetItems()->Add("//分组");
        list->SetItemState(0, cbChecked);
        list->SetItemEnabled(0, false);
        list->SetItemState(1, cbGrayed);
        return list;
    }
    // The bytes of the stream property Name's value in Bytes put as Value.
    static String WithList(const String& Bytes, const String& Name, const String& Value)
    {
        const String named = String(1, static_cast<char>(Name.size())) + Name;
        const size_t at = Bytes.find(named);
        EXPECT_NE(at, String::npos) << Name;
        if (at == String::npos) return Bytes;
        const size_t start = at + named.size();
        size_t end = start + 1;   // past vaList
        while (Bytes[end] != vaNull) end += Bytes[end] == vaInt8 ? 2 : 1;   // Booleans and small integers
        String out = Bytes;
        out.replace(start, end + 1 - start, Value);
        return out;
    }
    static String List(std::initializer_list<String> Values)
    {
        String out(1, static_cast<char>(vaList));
        for (const String& v : Values) out += v;
        return out + String(1, '\0');
    }
    static String Int(int8_t V) { return String(1, static_cast<char>(vaInt8)) + static_cast<char>(V); }
    static String Bool(bool V) { return String(1, static_cast<char>(V ? vaTrue : vaFalse)); }
};

// A form holding a check list attached to a frame controller with its
// storage reads back as it was written: the items with their flags, the
// tab stops, the group font, the controller's settings, and the list's own
// colour where it takes none from the controller.
TEST_F(ListsStreamingTest, AFormWithACheckListAndAFrameControllerReadsBack)
{
    auto* storage = new TRzRegIniFile(Form);
    storage->SetName("Storage");
    storage->SetPathType(ptRegistry);
    storage->SetPath("Software\\Tarnwick\\Lorvane");
    auto* controller = new TRzFrameController(Form);
    controller->SetName("Frames");
    controller->SetRegIniFile(storage);
    controller->SetFrameColor(clRed);
    controller->SetFrameHotTrack(true);
    TRzCheckList* list = PlaceList(Form);
    list->GetTabStops()->Add(12);
    list->GetTabStops()->Add(-30);
    list->GetGroupFont()->SetSize(14);
    list->SetHighlightColor(clGreen);
    list->SetAllowGrayed(true);
    list->SetFrameControllerNotifications(fccAll & ~(1u << fcpColor));
    list->SetFrameController(controller);
    list->SetColor(clYellow);

    std::unique_ptr<TForm> other(new TForm(nullptr));
    TStringStream in(Written(Form));
    in.ReadComponent(other.get());

    auto* read = dynamic_cast<TRzCheckList*>(other->FindComponent("Fields"));
    auto* readController = dynamic_cast<TRzFrameController*>(other->FindComponent("Frames"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readController, nullptr);
    EXPECT_EQ(readController->GetRegIniFile(), other->FindComponent("Storage"));
    EXPECT_EQ(readController->GetRegIniFile()->GetPathType(), ptRegistry);
    EXPECT_EQ(readController->GetRegIniFile()->GetPath(), "Software\\Tarnwick\\Lorvane");
    EXPECT_EQ(readController->GetFrameColor(), clRed);
    EXPECT_EQ(read->GetFrameController(), readController);
    EXPECT_EQ(read->GetFrameColor(), clRed);
    EXPECT_TRUE(read->GetFrameHotTrack());
    EXPECT_TRUE(read->GetFrameVisible());
    EXPECT_EQ(read->GetColor(), clYellow);
    ASSERT_EQ(read->GetItems()->GetCount(), 3);
    EXPECT_EQ(read->GetItems()->Get(0), "累距\t米");
    EXPECT_EQ(read->GetItems()->Get(2), "//分组");
    const TCheckBoxState states[] = {cbChecked, cbGrayed, cbUnchecked};
    const bool enabled[] = {false, true, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetItemState(i), states[i]) << i;
        EXPECT_EQ(read->GetItemEnabled(i), enabled[i]) << i;
    }
    ASSERT_EQ(read->GetTabStops()->GetCount(), 2);
    EXPECT_EQ(read->GetTabStops()->GetItem(0), 12);
    EXPECT_EQ(read->GetTabStops()->GetItem(1), -30);
    EXPECT_EQ(read->GetGroupFont()->GetSize(), 14);
    EXPECT_TRUE(read->GetGroupFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(read->GetHighlightColor(), clGreen);
    EXPECT_TRUE(read->GetAllowGrayed());
    EXPECT_TRUE(read->GetGroupsEnabled());
}

// The flags are written one entry per item, and only while there are items.
TEST_F(ListsStreamingTest, TheFlagListsHoldOneEntryPerItemAndAnEmptyListWritesNeither)
{
    TRzCheckList* list = PlaceList(Form);
    const String bytes = Written(list);
    const String enabled = "\x11Items.ItemEnabled" + List({Bool(false), Bool(true), Bool(true)});
    const String states = "\x0FItems.ItemState" + List({Int(1), Int(2), Int(0)});
    EXPECT_NE(bytes.find(enabled), String::npos);
    EXPECT_NE(bytes.find(states), String::npos);

    list->GetItems()->Clear();
    const String empty = Written(list);
    EXPECT_EQ(empty.find("ItemEnabled"), String::npos);
    EXPECT_EQ(empty.find("ItemState"), String::npos);
    EXPECT_EQ(empty.find("Strings"), String::npos);
}

// A flag list of the wrong kind, naming one item more than there are, or a
// state that is none, is refused naming the list and the property; a list
// the stream finds on the form keeps its items and flags, the form its
// other components; one entry for each item and the last state are taken.
TEST_F(ListsStreamingTest, ADamagedFlagListIsRefusedAndTheListKeepsItsItems)
{
    PlaceList(Form);
    const String bytes = Written(Form);
    struct {
        const char* What;
        const char* Name;
        String Value;
        const char* Named;
    } const cases[] = {
        {"a state that is a text", "Items.ItemState", List({Int(1), "\x06\x01" "1", Int(0)}), "ItemState"},
        {"an enabled flag that is a number", "Items.ItemEnabled", List({Bool(true), Int(1), Bool(true)}), "ItemEnabled"},
        {"one state more than items", "Items.ItemState", List({Int(1), Int(2), Int(0), Int(1)}), "ItemState"},
        {"one flag more than items", "Items.ItemEnabled", List({Bool(true), Bool(true), Bool(true), Bool(true)}),
         "ItemEnabled"},
        {"a state past grayed", "Items.ItemState", List({Int(1), Int(3), Int(0)}), "ItemState"},
        {"a state below unchecked", "Items.ItemState", List({Int(-1), Int(0), Int(0)}), "ItemState"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        auto* kept = new TRzCheckList(other.get());
        kept->SetName("Fields");
        kept->GetItems()->Add("甲");
        kept->SetItemState(0, cbGrayed);
        kept->SetItemEnabled(0, false);
        auto* bystander = new TRzFrameController(other.get());
        bystander->SetName("Frames");
        testsupport::ExpectReadRefused(WithList(bytes, c.Name, c.Value), other.get(), {"TRzCheckList", c.Named});
        EXPECT_EQ(other->GetComponentCount(), 2);
        ASSERT_EQ(kept->GetItems()->GetCount(), 1);
        EXPECT_EQ(kept->GetItems()->Get(0), "甲");
        EXPECT_EQ(kept->GetItemState(0), cbGrayed);
        EXPECT_FALSE(kept->GetItemEnabled(0));
    }

    TRzCheckList read(nullptr);
    TStringStream in(WithList(Written(Form->FindComponent("Fields")), "Items.ItemState", List({Int(2), Int(2), Int(2)})));
    in.ReadComponent(&read);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read.GetItemState(i), cbGrayed) << i;
}

TEST_F(ListsStreamingTest, AFormStreamCutAtEveryByteIsRefused)
{
    auto* controller = new TRzFrameController(Form);
    controller->SetName("Frames");
    PlaceList(Form)->SetFrameController(controller);
    testsupport::ExpectEveryCutRefused(Written(Form), {"TRzFrameController", "TRzCheckList", "TForm"});
}

// What a list leaves out of its stream: settings an attached controller
// gives it (unless it takes that one from nowhere), its colour while it is
// disabled, a focus colour the same as its colour; a hidden frame is kept
// beside hot tracking, which shows it when read.
TEST_F(ListsStreamingTest, AListLeavesOutWhatItsControllerAndItsStateGiveIt)
{
    struct {
        const char* What;
        void (*Change)(TRzCheckList*, TRzFrameController*);
        const char* Name;
        bool Stored;
    } const cases[] = {
        {"a frame colour of its own", [](TRzCheckList* L, TRzFrameController*) { L->SetFrameColor(clRed); },
         "FrameColor", true},
        {"a frame colour from the controller",
         [](TRzCheckList* L, TRzFrameController* C) {
             C->SetFrameColor(clRed);
             L->SetFrameController(C);
         },
         "FrameColor", false},
        {"a frame colour the list does not take from its controller",
         [](TRzCheckList* L, TRzFrameController* C) {
             L->SetFrameControllerNotifications(fccAll & ~(1u << fcpFrameColor));
             L->SetFrameController(C);
             L->SetFrameColor(clRed);
         },
         "FrameColor", true},
        {"a colour of its own", [](TRzCheckList* L, TRzFrameController*) { L->SetColor(clYellow); }, "\x05" "Color",
         true},
        {"a colour while disabled",
         [](TRzCheckList* L, TRzFrameController*) {
             L->SetColor(clYellow);
             L->SetEnabled(false);
         },
         "\x05" "Color", false},
        {"a focus colour the same as the colour", [](TRzCheckList* L, TRzFrameController*) { L->SetColor(clYellow); },
         "FocusColor", false},
        {"a focus colour of its own", [](TRzCheckList* L, TRzFrameController*) { L->SetFocusColor(clAqua); },
         "FocusColor", true},
        {"a hidden frame beside hot tracking",
         [](TRzCheckList* L, TRzFrameController*) {
             L->SetFrameHotTrack(true);
             L->SetFrameVisible(false);
         },
         "FrameVisible", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TForm> owner(new TForm(nullptr));
        auto* controller = new TRzFrameController(owner.get());
        controller->SetName("Frames");
        auto* list = new TRzCheckList(owner.get());
        list->SetName("Fields");
        c.Change(list, controller);
        EXPECT_EQ(Written(list).find(c.Name) != String::npos, c.Stored);

        std::unique_ptr<TForm> other(new TForm(nullptr));
        TStringStream in(Written(owner.get()));
        in.ReadComponent(other.get());
        auto* read = static_cast<TRzCheckList*>(other->FindComponent("Fields"));
        EXPECT_EQ(read->GetFrameColor(), list->GetFrameColor());
        EXPECT_EQ(read->GetColor(), list->GetColor());
        EXPECT_EQ(read->GetFocusColor(), list->GetFocusColor());
        EXPECT_EQ(read->GetFrameVisible(), list->GetFrameVisible());
    }
}

}  // namespace

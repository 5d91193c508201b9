// Menus in a form stream: a main menu and a pop-up menu with their items
// as children of the menu and of their parent item, every value a person
// sets kept, nothing stored of what a new menu starts with, and a damaged
// stream refused whole.
#include <cstring>
#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using testsupport::Written;

TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const String& Caption)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

// Every value of an item and of its sub-items, one line an item.
String TreeOf(const TMenuItem* Item, const String& Indent = String())
{
    String out;
    for (int i = 0; i < Item->GetCount(); ++i) {
        const TMenuItem* c = Item->GetItem(i);
        out += Indent + c->GetCaption() + "|" + IntToStr(c->ShortCut) + "|" + IntToStr(c->GetChecked()) +
               IntToStr(c->GetEnabled()) + IntToStr(c->GetVisible()) + IntToStr(c->RadioItem) +
               IntToStr(c->AutoCheck) + IntToStr(c->Default) + "|" + IntToStr(c->GroupIndex) + "|" +
               IntToStr(c->ImageIndex) + "|" + c->Hint + "|" + c->GetName() + "\n";
        out += TreeOf(c, Indent + "  ");
    }
    return out;
}

class MenuStreamingTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("Source");
        // Kept outside the form, as no stream holds an image list: the read
        // form has one of that name made in code.
        Icons = std::make_unique<TCustomImageList>(nullptr);
        Icons->SetName("Icons");
    }
    void TearDown() override
    {
        Read.reset();
        Form.reset();
        Icons.reset();
        ControlsTest::TearDown();
    }
    // A fresh form with the image list a program makes in code, the stream
    // read into it.
    TForm* ReadBack(const String& Bytes)
    {
        Read = std::make_unique<TForm>(nullptr);
        auto* icons = new TCustomImageList(Read.get());
        icons->SetName("Icons");
        testsupport::ReadInto(Read.get(), Bytes);
        return Read.get();
    }
    template <typename T>
    T* Found(const String& AName)
    {
        return dynamic_cast<T*>(Read->FindComponent(AName));
    }

    // A main menu and a pop-up menu with every value set away from what a
    // new one holds, sub-items two deep.
    void FillMenus()
    {
        auto* main = new TMainMenu(Form.get());
        main->SetName("MainMenu1");
        main->SetImages(Icons.get());
        Form->SetMenu(main);
        TMenuItem* file = NewItem(Form.get(), main->GetItems(), "文件(&F)");
        file->SetName("FileMenu");
        TMenuItem* open = NewItem(Form.get(), file, "打开(&O)...");
        open->ShortCut = ShortCut('O', TShiftState{ssCtrl});
        open->ImageIndex = 2;
        open->Hint = "打开剖面|从文件读入剖面";
        NewItem(Form.get(), file, "-");
        TMenuItem* recent = NewItem(Form.get(), file, "最近(&R)");
        NewItem(Form.get(), recent, "甲.sec")->Default = true;
        NewItem(Form.get(), recent, "乙.sec")->SetEnabled(false);
        TMenuItem* view = NewItem(Form.get(), main->GetItems(), "视图(&V)");
        for (const char* caption : {"一比五百", "一比一千"}) {
            TMenuItem* scale = NewItem(Form.get(), view, caption);
            scale->RadioItem = true;
            scale->GroupIndex = 255;
            scale->AutoCheck = true;
        }
        view->GetItem(1)->SetChecked(true);
        NewItem(Form.get(), view, "隐藏")->SetVisible(false);

        auto* popup = new TPopupMenu(Form.get());
        popup->SetName("RowMenu");
        popup->Alignment = paCenter;
        popup->AutoPopup = false;
        popup->OwnerDraw = true;
        NewItem(Form.get(), popup->GetItems(), "删除行")->ShortCut = ShortCut(VK_DELETE, TShiftState{});
    }

    std::unique_ptr<TForm> Form;
    std::unique_ptr<TCustomImageList> Icons;
    std::unique_ptr<TForm> Read;
};

// Read into a fresh form, both menus hold the same items in the same tree
// with the same values, and the form shows the main menu it was given.
TEST_F(MenuStreamingTest, MenusReadBackWithEveryItemInItsPlace)
{
    FillMenus();
    auto* main = dynamic_cast<TMainMenu*>(Form->FindComponent("MainMenu1"));
    auto* popup = dynamic_cast<TPopupMenu*>(Form->FindComponent("RowMenu"));
    const String bytes = Written(Form.get());
    ReadBack(bytes);

    auto* readMain = Found<TMainMenu>("MainMenu1");
    auto* readPopup = Found<TPopupMenu>("RowMenu");
    ASSERT_NE(readMain, nullptr);
    ASSERT_NE(readPopup, nullptr);
    EXPECT_EQ(TreeOf(readMain->GetItems()), TreeOf(main->GetItems()));
    EXPECT_EQ(TreeOf(readPopup->GetItems()), TreeOf(popup->GetItems()));
    EXPECT_EQ(readMain->GetItems()->GetItem(1)->GetItem(1)->GetChecked(), true);
    EXPECT_EQ(readMain->GetItems()->GetItem(1)->GetItem(0)->GetChecked(), false);
    EXPECT_EQ(readMain->GetImages(), Found<TCustomImageList>("Icons"));
    EXPECT_EQ(Read->GetMenu(), readMain);
    EXPECT_EQ(readPopup->Alignment, paCenter);
    EXPECT_FALSE(readPopup->AutoPopup);
    EXPECT_TRUE(readPopup->OwnerDraw);
    // The named item is the one in the tree, found by its name.
    EXPECT_EQ(Found<TMenuItem>("FileMenu"), readMain->GetItems()->GetItem(0));
    EXPECT_EQ(readMain->GetItems()->GetItem(0)->GetParentComponent(), readMain);
    EXPECT_EQ(readMain->GetItems()->GetItem(0)->GetItem(2)->GetParentComponent(),
              readMain->GetItems()->GetItem(0));
    // Written again, each read menu gives the bytes of the first.
    EXPECT_EQ(Written(readMain), Written(main));
    EXPECT_EQ(Written(readPopup), Written(popup));
}

// A menu or an item as its constructor leaves it stores its class and name
// alone; values set away and back again are not stored, and a value read
// over one set away is the stream's.
TEST_F(MenuStreamingTest, WhatANewMenuHoldsIsNotStored)
{
    const std::vector<std::pair<const char*, std::function<TComponent*()>>> fresh = {
        {"TMainMenu", [] { return new TMainMenu(nullptr); }},
        {"TPopupMenu", [] { return new TPopupMenu(nullptr); }},
        {"TMenuItem", [] { return new TMenuItem(nullptr); }},
    };
    for (const auto& [name, make] : fresh) {
        SCOPED_TRACE(name);
        std::unique_ptr<TComponent> c(make());
        c->SetName("A");
        EXPECT_EQ(Written(c.get()), String("LCS1") + char(std::strlen(name)) + name + "\x01" "A" + String(2, '\0'));
    }

    TMenuItem item(nullptr);
    item.SetName("A");
    const String plain = Written(&item);
    item.SetCaption("甲");
    item.SetChecked(true);
    item.SetEnabled(false);
    item.ImageIndex = 0;
    item.ShortCut = scCtrl | 'S';
    item.SetCaption("");
    item.SetChecked(false);
    item.SetEnabled(true);
    item.ImageIndex = -1;
    item.ShortCut = 0;
    EXPECT_EQ(Written(&item), plain);

    // Read over an item set away, the stream's values (its defaults among
    // them, which it does not hold) are not the ones that win: reading sets
    // only what the stream holds.
    TMenuItem away(nullptr);
    away.SetName("A");
    away.SetCaption("乙");
    away.ImageIndex = 3;
    item.SetCaption("甲");
    TStringStream in(Written(&item));
    in.ReadComponent(&away);
    EXPECT_EQ(away.GetCaption(), "甲");
    EXPECT_EQ(away.ImageIndex, 3);
}

// Cut at every byte, a form stream with menus is refused and the form read
// into keeps only what it had; so is a value of the wrong kind, a number
// past what an item holds, or a class no program registers, each named.
TEST_F(MenuStreamingTest, ADamagedMenuStreamIsRefusedAndTheFormKeepsNothing)
{
    auto* popup = new TPopupMenu(Form.get());
    popup->SetName("RowMenu");
    TMenuItem* item = NewItem(Form.get(), popup->GetItems(), "Del");
    item->GroupIndex = 7;
    item->ShortCut = 0x1234;
    NewItem(Form.get(), item, "子");
    const String good = Written(Form.get());
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(ReadBack(good.substr(0, cut)), EReadError);
        ASSERT_EQ(Read->GetComponentCount(), 1) << "only the image list made in code";
        ASSERT_EQ(Read->GetName(), "");
    }

    const auto replaced = [&](const String& From, const String& To) {
        String bytes = good;
        const size_t at = bytes.find(From);
        EXPECT_NE(at, String::npos) << From;
        return at == String::npos ? bytes : bytes.replace(at, From.size(), To);
    };
    const String groupIndex = String("\x0AGroupIndex\x02\x07", 13);
    const String shortCut = String("\x08ShortCut\x03\x34\x12", 12);
    const struct {
        const char* What;
        String Bytes;
        const char* Named;
    } cases[] = {
        {"a caption that is a number", replaced("\x07" "Caption\x06\x03" "Del", "\x07" "Caption\x02\x03"),
         "TMenuItem.Caption"},
        {"a group past a byte", replaced(groupIndex, String("\x0AGroupIndex\x03\x2C\x01", 14)), "TMenuItem.GroupIndex"},
        {"a group below nought", replaced(groupIndex, String("\x0AGroupIndex\x02\xFF", 13)), "TMenuItem.GroupIndex"},
        {"a shortcut past a word", replaced(shortCut, String("\x08ShortCut\x04\x00\x00\x01\x00", 14)),
         "TMenuItem.ShortCut"},
        {"a class no program registers", replaced("\x09TMenuItem", "\x09TMenuItex"), "TMenuItex"},
        {"an alignment of no name", replaced("\x07RowMenu", "\x07RowMenu\x09" "Alignment\x07\x06paNone"),
         "TPopupMenu.Alignment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ReadBack(c.Bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.Named), String::npos) << E.Message;
        }
        EXPECT_EQ(Read->GetComponentCount(), 1);
    }
    // At the edges a byte and a word hold, the values are taken.
    ReadBack(replaced(groupIndex, String("\x0AGroupIndex\x03\xFF\x00", 14)));
    EXPECT_EQ(Found<TPopupMenu>("RowMenu")->GetItems()->GetItem(0)->GroupIndex, 255);
    ReadBack(replaced(shortCut, String("\x08ShortCut\x04\xFF\xFF\x00\x00", 14)));
    EXPECT_EQ(Found<TPopupMenu>("RowMenu")->GetItems()->GetItem(0)->ShortCut, 0xFFFF);
}

// An item a stream places under itself, or on the form outside any menu,
// stays where it is: a menu stays a tree.
TEST_F(MenuStreamingTest, AnItemIsNeverMadeItsOwnSubItem)
{
    TMenuItem root(nullptr);
    TMenuItem* a = NewItem(nullptr, &root, "甲");
    TMenuItem* b = NewItem(nullptr, a, "乙");
    a->SetParentComponent(b);
    a->SetParentComponent(a);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(b->GetParent(), a);
    b->SetParentComponent(Form.get());
    EXPECT_EQ(b->GetParent(), a);
    b->SetParentComponent(&root);
    EXPECT_EQ(b->GetParent(), &root);
    EXPECT_EQ(a->GetCount(), 0);
}

}  // namespace

// The skinned menus in a form stream: every look a person sets kept, none
// of what the menu's style gives it stored, items read drawing skinned, and
// a damaged stream refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/extra/skin/suiForm.h"
#include "ui/extra/skin/suiMenu.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

using testsupport::ReadInto;
using testsupport::Replaced;
using testsupport::Values;
using testsupport::Written;

class SkinMenuStreaming : public SkinTest {
protected:
    void TearDown() override
    {
        Read.reset();
        Source.reset();
        SkinTest::TearDown();
    }
    TMenuItem* AddItem(TMenu* Menu, const String& Caption)
    {
        auto* item = new TMenuItem(Menu->GetOwner());
        item->SetCaption(Caption);
        Menu->GetItems()->Add(item);
        return item;
    }
    // Every look of a skinned menu set away from what its style gives.
    static void SetLooksAway(TsuiMenuLook* Menu, TsuiUIStyle Style)
    {
        Menu->SetUIStyle(Style);
        Menu->SetMenuItemHeight(30);
        Menu->SetSeparatorHeight(7);
        Menu->BarColor = static_cast<TColor>(0x010203);
        Menu->BarWidth = 31;
        Menu->Color = static_cast<TColor>(0x040506);
        Menu->SeparatorColor = static_cast<TColor>(0x070809);
        Menu->SelectedBorderColor = static_cast<TColor>(0x0A0B0C);
        Menu->SelectedColor = static_cast<TColor>(0x0D0E0F);
        Menu->SelectedFontColor = static_cast<TColor>(0x101112);
        Menu->FontColor = static_cast<TColor>(0x131415);
        Menu->BorderColor = clRed;
        Menu->FlatMenu = true;
        Menu->FontName = "宋体";
        Menu->FontSize = 12;
        Menu->FontCharset = 134;
        Menu->SetUseSystemFont(false);
    }
    std::unique_ptr<TForm> Source = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> Read;
};

// Both menus of a form read back into a fresh one with every look and item,
// and the items read draw through the menu.
TEST_F(SkinMenuStreaming, EveryLookReadsBackAndTheItemsDrawSkinned)
{
    auto* popup = new TsuiPopupMenu(Source.get());
    popup->SetName("RowMenu");
    SetLooksAway(popup, Protein);
    AddItem(popup, "删除");
    auto* main = new TsuiMainMenu(Source.get());
    main->SetName("MainMenu1");
    SetLooksAway(main, WinXP);
    AddItem(main, "文件(&F)");
    AddItem(main, "视图(&V)");
    const String bytes = Written(Source.get());

    Read = std::make_unique<TForm>(nullptr);
    ReadInto(Read.get(), bytes);
    auto* readPopup = dynamic_cast<TsuiPopupMenu*>(Read->FindComponent("RowMenu"));
    auto* readMain = dynamic_cast<TsuiMainMenu*>(Read->FindComponent("MainMenu1"));
    ASSERT_NE(readPopup, nullptr);
    ASSERT_NE(readMain, nullptr);
    EXPECT_EQ(Values(readPopup), Values(popup));
    EXPECT_EQ(Values(readMain), Values(main));
    EXPECT_EQ(readPopup->GetMenuItemHeight(), 30);
    EXPECT_EQ(readMain->GetUIStyle(), WinXP);
    EXPECT_EQ(readMain->BarColor, static_cast<TColor>(0x010203));
    ASSERT_EQ(readPopup->GetItems()->GetCount(), 1);
    ASSERT_EQ(readMain->GetItems()->GetCount(), 2);
    // Hooked once the whole form is read, not only when the menu shows.
    for (TMenuItem* item : {readPopup->GetItems()->GetItem(0), readMain->GetItems()->GetItem(1)}) {
        EXPECT_TRUE(item->OnDrawItem) << item->GetCaption();
        EXPECT_TRUE(item->IsOwnerDrawn()) << item->GetCaption();
    }
    EXPECT_EQ(Written(readPopup), Written(popup));
    EXPECT_EQ(Written(readMain), Written(main));
}

// A menu as its constructor leaves it stores its class and name alone, on a
// form of any style: its looks are what its style gives.
TEST_F(SkinMenuStreaming, WhatTheStyleGivesIsNotStored)
{
    auto mac = std::make_unique<TForm>(nullptr);
    auto* frame = new TsuiForm(mac.get());
    frame->SetUIStyle(MacOS);
    for (TForm* owner : {static_cast<TForm*>(nullptr), mac.get()}) {
        SCOPED_TRACE(owner ? "MacOS frame" : "no owner");
        std::unique_ptr<TComponent> popup(new TsuiPopupMenu(owner));
        std::unique_ptr<TComponent> main(new TsuiMainMenu(owner));
        popup->SetName("P");
        main->SetName("Q");
        for (TComponent* menu : {popup.get(), main.get()}) {
            const String name = menu->ClassName();
            EXPECT_EQ(Written(menu),
                      String("LCS1") + char(name.size()) + name + "\x01" + menu->GetName() + String(2, '\0'));
        }
        EXPECT_EQ(dynamic_cast<TsuiMenuLook*>(popup.get())->GetUIStyle(), owner ? MacOS : DeepBlue);
    }
}

// A look set to what another style would give is kept: the style of the
// owner's frame, chosen away and back on a menu whose owner has another,
// and a colour of the default style under another one.
TEST_F(SkinMenuStreaming, ALookEqualToAnotherStylesIsKept)
{
    auto makeMac = [] {
        auto form = std::make_unique<TForm>(nullptr);
        (new TsuiForm(form.get()))->SetUIStyle(MacOS);
        return form;
    };
    auto macSource = makeMac(), macRead = makeMac();
    auto* menu = new TsuiMainMenu(macSource.get());
    ASSERT_EQ(menu->GetUIStyle(), MacOS);
    menu->SetUIStyle(DeepBlue);
    menu->SetMenuItemHeight(20);   // MacOS's height, not DeepBlue's
    auto* read = new TsuiMainMenu(macRead.get());
    ReadInto(read, Written(menu));
    EXPECT_EQ(read->GetUIStyle(), DeepBlue);
    EXPECT_EQ(read->GetMenuItemHeight(), 20);
    EXPECT_EQ(read->GetSeparatorHeight(), 5);
    EXPECT_EQ(read->SeparatorColor, static_cast<TColor>(0x848284));

    TsuiPopupMenu deepBlue(nullptr);
    TsuiPopupMenu protein(nullptr);
    protein.SetUIStyle(Protein);
    ASSERT_NE(protein.SelectedColor, deepBlue.SelectedColor);
    protein.SelectedColor = deepBlue.SelectedColor;
    protein.SeparatorColor = clBlack;   // MacOS's
    TsuiPopupMenu read2(nullptr);
    ReadInto(&read2, Written(&protein));
    EXPECT_EQ(read2.GetUIStyle(), Protein);
    EXPECT_EQ(read2.SelectedColor, deepBlue.SelectedColor);
    EXPECT_EQ(read2.SeparatorColor, clBlack);
}

// With a file theme, every colour comes back as it was: the theme, set on
// the read menu once the whole form is read, replaces none of them.
TEST_F(SkinMenuStreaming, AThemesMenuKeepsItsOwnColours)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("m.skn"),
                                skinfile::Write({{"MenuBackgroundColor", skinfile::Integer, skinfile::IntData(0x123456)}}));
    // Kept outside the forms, so that no stream holds it: the read form has
    // one of that name made in code.
    TsuiFileTheme theme(nullptr);
    theme.SetName("Theme1");
    theme.SetThemeFile(dir.File("m.skn"));
    auto* menu = new TsuiPopupMenu(Source.get());
    menu->SetName("RowMenu");
    menu->SetFileTheme(&theme);
    menu->SetUIStyle(FromThemeFile);
    ASSERT_EQ(menu->Color, static_cast<TColor>(0x123456));
    menu->FontColor = static_cast<TColor>(0x010203);

    Read = std::make_unique<TForm>(nullptr);
    auto* readTheme = new TsuiFileTheme(Read.get());
    readTheme->SetName("Theme1");
    readTheme->SetThemeFile(dir.File("m.skn"));
    ReadInto(Read.get(), Written(Source.get()));
    auto* read = dynamic_cast<TsuiPopupMenu*>(Read->FindComponent("RowMenu"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFileTheme(), readTheme);
    EXPECT_EQ(read->GetUIStyle(), FromThemeFile);
    EXPECT_EQ(read->Color, static_cast<TColor>(0x123456));
    EXPECT_EQ(read->FontColor, static_cast<TColor>(0x010203));
    EXPECT_EQ(Values(read), Values(menu));
}

// Cut at every byte, a skinned menu's stream is refused and the menu read
// into keeps its looks; so is a style of no name, a value of the wrong kind
// or a character set past a byte, each named.
TEST_F(SkinMenuStreaming, ADamagedSkinnedMenuIsRefusedAndChangesNothing)
{
    TsuiPopupMenu source(nullptr);
    source.SetName("M");
    source.SetUIStyle(WinXP);
    source.SetUseSystemFont(false);
    source.FontCharset = 134;
    const String good = Written(&source);
    const String style = "\x07UIStyle\x07\x05WinXP";
    const String charset = String("\x0B" "FontCharset\x03\x86\x00", 15);
    const struct {
        const char* What;
        String Bytes;
        const char* Named;
    } cases[] = {
        {"a style of no name", Replaced(good, style, "\x07UIStyle\x07\x05WinYP"), "TsuiPopupMenu.UIStyle"},
        {"a style as a number", Replaced(good, style, "\x07UIStyle\x02\x02"), "TsuiPopupMenu.UIStyle"},
        {"a character set past a byte", Replaced(good, charset, String("\x0B" "FontCharset\x03\x00\x01", 15)),
         "TsuiPopupMenu.FontCharset"},
        {"a system font switch as a text", Replaced(good, "\x0DUseSystemFont\x08", "\x0DUseSystemFont\x06\x01N"),
         "TsuiPopupMenu.UseSystemFont"},
    };
    std::vector<String> damaged;
    for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));
    for (const auto& c : cases) damaged.push_back(c.Bytes);
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        TsuiPopupMenu target(nullptr);
        target.SetUIStyle(BlueGlass);
        const auto before = Values(&target);
        try {
            ReadInto(&target, damaged[i]);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            if (i >= good.size())
                EXPECT_NE(E.Message.find(cases[i - good.size()].Named), String::npos) << E.Message;
        }
        EXPECT_EQ(Values(&target), before);
        EXPECT_EQ(target.GetName(), "");
    }
}

}  // namespace

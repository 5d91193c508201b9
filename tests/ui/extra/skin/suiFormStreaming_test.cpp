// The skinned form frame in form streams: each setting a person gives it
// read back into another form, nothing stored of what its style and skin
// file give it, its file theme and menu bound again, and damaged streams
// refused with the form read into as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/win/Window.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/extra/skin/suiForm.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

namespace sf = skinfile;
using testsupport::ReadInto;
using testsupport::Written;

class SkinFormStreaming : public SkinTest {
protected:
    void TearDown() override
    {
        Read.reset();
        Source.reset();
        SkinTest::TearDown();
    }
    static std::unique_ptr<TForm> NewForm(const char* Caption)
    {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetName("Section");
        form->SetBounds(40, 30, 400, 300);
        form->SetCaption(Caption);
        return form;
    }
    static TsuiForm* PlaceFrame(TForm* Form)
    {
        auto* frame = new TsuiForm(Form);
        frame->SetName("Frame");
        return frame;
    }
    static TsuiMainMenu* PlaceMenu(TForm* Form)
    {
        auto* menu = new TsuiMainMenu(Form);
        menu->SetName("MainMenu");
        for (const char* caption : {"文件(&F)", "帮助(&H)"}) {
            auto* item = new TMenuItem(Form);
            item->SetCaption(caption);
            menu->GetItems()->Add(item);
        }
        return menu;
    }
    TsuiForm* ReadFrame() { return dynamic_cast<TsuiForm*>(Read->FindComponent("Frame")); }
    // The frame's record in a form stream: class, name and what follows.
    static String Record(const String& Bytes)
    {
        const size_t at = Bytes.find("\x08TsuiForm\x05" "Frame");
        return at == String::npos ? String() : Bytes.substr(at + 15);
    }

    std::unique_ptr<TForm> Source = NewForm("剖面数据");
    std::unique_ptr<TForm> Read = NewForm("剖面数据");
};

// One setting at a time, away from what a new frame has: the stream holds
// it under its name, and the frame read into another form has it.
TEST_F(SkinFormStreaming, EachSettingReadsBackIntoAnotherForm)
{
    struct Case {
        const char* name;   // and the path the stream stores it under
        std::function<void(TsuiForm*, TForm*)> set;
        std::function<void(TsuiForm* Read, TsuiForm* Written, TForm* ReadForm)> check;
    };
    const Case cases[] = {
        {"TitleBarCustom", [](TsuiForm* F, TForm*) { F->SetTitleBarCustom(true); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_TRUE(R->GetTitleBarCustom()); }},
        {"UIStyle", [](TsuiForm* F, TForm*) { F->SetUIStyle(BlueGlass); },
         [](TsuiForm* R, TsuiForm* W, TForm*) {
             EXPECT_EQ(R->GetUIStyle(), BlueGlass);
             EXPECT_EQ(R->GetTitleBar()->GetUIStyle(), BlueGlass);
             EXPECT_EQ(R->GetColor(), W->GetColor());
             EXPECT_EQ(R->GetRoundCorner(), 11);
         }},
        {"UIStyleAutoUpdateSub", [](TsuiForm* F, TForm*) { F->SetUIStyleAutoUpdateSub(true); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_TRUE(R->GetUIStyleAutoUpdateSub()); }},
        {"BorderColor", [](TsuiForm* F, TForm*) { F->SetBorderColor(clRed); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetBorderColor(), clRed); }},
        {"BorderWidth", [](TsuiForm* F, TForm*) { F->SetBorderWidth(3); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetBorderWidth(), 3); }},
        {"TitleBarVisible", [](TsuiForm* F, TForm*) { F->SetTitleBarVisible(false); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_FALSE(R->GetTitleBarVisible()); }},
        {"BiDiMode", [](TsuiForm* F, TForm*) { F->SetBiDiMode(bdRightToLeft); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetBiDiMode(), bdRightToLeft); }},
        {"Color", [](TsuiForm* F, TForm*) { F->SetColor(static_cast<TColor>(0x123456)); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetColor(), static_cast<TColor>(0x123456)); }},
        // The caption the form's own stream holds is the form's: only one
        // of the frame's own is stored with the frame.
        {"Caption", [](TsuiForm* F, TForm*) { F->GetTitleBar()->SetCaption("钻孔 3"); },
         [](TsuiForm* R, TsuiForm*, TForm* Form) {
             EXPECT_EQ(R->GetCaption(), "钻孔 3");
             EXPECT_EQ(Form->GetCaption(), "钻孔 3");
         }},
        {"FormPanel",
         [](TsuiForm* F, TForm* Form) {
             auto* panel = new TsuiPanel(Form);
             panel->SetName("Content");
             panel->SetParent(F);
             F->SetFormPanel(panel);
         },
         [](TsuiForm* R, TsuiForm*, TForm* Form) {
             ASSERT_NE(Form->FindComponent("Content"), nullptr);
             EXPECT_EQ(R->GetFormPanel(), Form->FindComponent("Content"));
             EXPECT_EQ(R->GetFormPanel()->GetParent(), R);
             EXPECT_EQ(R->GetFormPanel()->GetAlign(), alClient);
         }},
        // A hidden button, and one of the owner's own: the standard ones
        // take their pictures from the style again.
        {"TitleBarButtons",
         [](TsuiForm* F, TForm*) {
             F->GetTitleBarButtons()->GetItem(3)->SetVisible(false);
             TsuiTitleBarButton* help = F->GetTitleBarButtons()->Add();
             help->SetButtonType(suiHelp);
             help->SetTop(7);
         },
         [](TsuiForm* R, TsuiForm* W, TForm*) {
             ASSERT_EQ(R->GetTitleBarButtons()->GetCount(), 5);
             for (int i = 0; i < 5; ++i) {
                 TsuiTitleBarButton *r = R->GetTitleBarButtons()->GetItem(i), *w = W->GetTitleBarButtons()->GetItem(i);
                 EXPECT_EQ(r->GetButtonType(), w->GetButtonType()) << i;
                 EXPECT_EQ(r->GetVisible(), i != 3) << i;
                 EXPECT_EQ(r->GetTop(), w->GetTop()) << i;
                 EXPECT_EQ(r->GetPicNormal()->GetWidth(), w->GetPicNormal()->GetWidth()) << i;
             }
             EXPECT_EQ(R->GetTitleBarButtons()->GetItem(4)->GetTop(), 7);
         }},
        // Sections of a custom bar are its own.
        {"TitleBarSections",
         [](TsuiForm* F, TForm*) {
             F->SetTitleBarCustom(true);
             F->GetTitleBarSections()->Clear();
             TsuiTitleBarSection* only = F->GetTitleBarSections()->Add();
             only->SetWidth(44);
             only->SetAlign(suiClient);
         },
         [](TsuiForm* R, TsuiForm*, TForm*) {
             ASSERT_EQ(R->GetTitleBarSections()->GetCount(), 1);
             EXPECT_EQ(R->GetTitleBarSections()->GetItem(0)->GetWidth(), 44);
             EXPECT_EQ(R->GetTitleBarSections()->GetItem(0)->GetAlign(), suiClient);
         }},
        {"TitleBarDrawAppIcon", [](TsuiForm* F, TForm*) { F->SetTitleBarDrawAppIcon(true); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_TRUE(R->GetTitleBarDrawAppIcon()); }},
        {"Font.Name", [](TsuiForm* F, TForm*) { F->GetTitleBar()->GetFont()->SetName("Arial"); },
         [](TsuiForm* R, TsuiForm*, TForm*) {
             EXPECT_EQ(R->GetTitleBar()->GetFont()->GetName(), "Arial");
             EXPECT_EQ(R->GetTitleBar()->GetFont()->GetStyle(), TFontStyles{fsBold});
         }},
        {"Menu", [](TsuiForm* F, TForm* Form) { F->SetMenu(PlaceMenu(Form)); },
         [](TsuiForm* R, TsuiForm*, TForm* Form) {
             auto* menu = dynamic_cast<TsuiMainMenu*>(Form->FindComponent("MainMenu"));
             ASSERT_NE(menu, nullptr);
             EXPECT_EQ(R->GetMenu(), menu);
             EXPECT_EQ(menu->GetForm(), R);
             ASSERT_NE(R->GetMenuBar(), nullptr);
             ASSERT_EQ(R->GetMenuBar()->GetButtonCount(), 2);
             EXPECT_EQ(R->GetMenuBar()->GetButton(1)->GetCaption(), "帮助(&H)");
         }},
        {"MenuBarColor",
         [](TsuiForm* F, TForm* Form) {
             F->SetMenu(PlaceMenu(Form));
             F->SetMenuBarColor(clYellow);
         },
         [](TsuiForm* R, TsuiForm*, TForm*) {
             EXPECT_EQ(R->GetMenuBarColor(), clYellow);
             ASSERT_NE(R->GetMenuBar(), nullptr);
             EXPECT_EQ(R->GetMenuBar()->GetColor(), clYellow);
         }},
        {"MenuBarHeight", [](TsuiForm* F, TForm*) { F->SetMenuBarHeight(30); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetMenuBarHeight(), 30); }},
        {"RoundCorner", [](TsuiForm* F, TForm*) { F->SetRoundCorner(7); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetRoundCorner(), 7); }},
        {"RoundCornerBottom", [](TsuiForm* F, TForm*) { F->SetRoundCornerBottom(5); },
         [](TsuiForm* R, TsuiForm*, TForm*) { EXPECT_EQ(R->GetRoundCornerBottom(), 5); }},
        {"PopupMenu",
         [](TsuiForm* F, TForm* Form) {
             auto* menu = new TPopupMenu(Form);
             menu->SetName("FrameMenu");
             F->SetPopupMenu(menu);
         },
         [](TsuiForm* R, TsuiForm*, TForm* Form) {
             ASSERT_NE(Form->FindComponent("FrameMenu"), nullptr);
             EXPECT_EQ(R->GetPopupMenu(), Form->FindComponent("FrameMenu"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source = NewForm("剖面数据");
        Read = NewForm("剖面数据");
        TsuiForm* frame = PlaceFrame(Source.get());
        c.set(frame, Source.get());
        const String record = Record(Written(Source.get()));
        ASSERT_FALSE(record.empty());
        EXPECT_NE(record.find(String(1, static_cast<char>(strlen(c.name))) + c.name), String::npos);

        ReadInto(Read.get(), Written(Source.get()));
        TsuiForm* read = ReadFrame();
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->GetTakenOver());
        EXPECT_EQ(read->GetParent(), Read.get());
        c.check(read, frame, Read.get());
        EXPECT_EQ(read->GetVersion(), "5.8");
    }
}

// Everything at once: the style read after the colours, borders and
// corners of the frame's own keeps them; the title bar hidden keeps its
// corners for when it is shown again.
TEST_F(SkinFormStreaming, EverySettingAtOnceReadsBack)
{
    TsuiForm* frame = PlaceFrame(Source.get());
    frame->SetTitleBarCustom(true);
    frame->SetUIStyle(MacOS);
    frame->SetMenu(PlaceMenu(Source.get()));
    frame->SetColor(static_cast<TColor>(0x010203));
    frame->SetBorderColor(static_cast<TColor>(0x040506));
    frame->SetBorderWidth(2);
    frame->SetMenuBarColor(static_cast<TColor>(0x070809));
    frame->SetMenuBarHeight(26);
    frame->SetRoundCorner(9);
    frame->SetRoundCornerBottom(4);
    frame->SetTitleBarVisible(false);
    frame->SetUIStyleAutoUpdateSub(true);
    frame->SetTitleBarDrawAppIcon(true);

    ReadInto(Read.get(), Written(Source.get()));
    TsuiForm* read = ReadFrame();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetUIStyle(), MacOS);
    EXPECT_TRUE(read->GetTitleBarCustom());
    EXPECT_EQ(read->GetColor(), static_cast<TColor>(0x010203));
    EXPECT_EQ(read->GetBorderColor(), static_cast<TColor>(0x040506));
    EXPECT_EQ(read->GetBorderWidth(), 2);
    EXPECT_EQ(read->GetMenuBarColor(), static_cast<TColor>(0x070809));
    ASSERT_NE(read->GetMenuBar(), nullptr);
    EXPECT_EQ(read->GetMenuBar()->GetColor(), static_cast<TColor>(0x070809));
    EXPECT_EQ(read->GetMenuBarHeight(), 26);
    EXPECT_FALSE(read->GetTitleBarVisible());
    EXPECT_EQ(read->GetRoundCorner(), 0);   // hidden
    EXPECT_TRUE(read->GetUIStyleAutoUpdateSub());
    EXPECT_TRUE(read->GetTitleBarDrawAppIcon());
    read->SetTitleBarVisible(true);
    EXPECT_EQ(read->GetRoundCorner(), 9);
    EXPECT_EQ(read->GetRoundCornerBottom(), 4);
}

// A new frame, and one given only a built-in style, store nothing but the
// style: colours, borders, corners, the title bar's sections and standard
// buttons, its font and the caption the form holds are the style's and
// the form's. A frame without a form to take over stores its place, as a
// plain panel does, and no look it started with.
TEST_F(SkinFormStreaming, WhatTheStyleAndTheFormGiveIsNotStored)
{
    {
        PlaceFrame(Source.get());
        EXPECT_EQ(Record(Written(Source.get())), String(3, '\0'));
    }
    for (TsuiUIStyle style : {MacOS, Protein, BlueGlass, WinXP}) {
        SCOPED_TRACE(kUIStyleNames[style]);
        Source = NewForm("剖面数据");
        TsuiForm* frame = PlaceFrame(Source.get());
        frame->SetUIStyle(style);
        const String stored = String("\x07UIStyle\x07") + static_cast<char>(kUIStyleNames[style].size()) +
                              kUIStyleNames[style];
        // The frame's properties end, it has no children, nor has the form.
        EXPECT_EQ(Record(Written(Source.get())), stored + String(3, '\0'));
    }
    // Buttons of the owner's choosing are stored, and the pictures of the
    // standard ones are the style's again when read: only a button of the
    // owner's own keeps its pictures. A bar that is not custom stores no
    // sections.
    {
        Source = NewForm("剖面数据");
        TsuiForm* frame = PlaceFrame(Source.get());
        frame->GetTitleBarButtons()->GetItem(1)->SetVisible(false);
        String record = Record(Written(Source.get()));
        EXPECT_NE(record.find("TitleBarButtons"), String::npos);
        EXPECT_EQ(record.find("Pic"), String::npos);
        EXPECT_EQ(record.find("TitleBarSections"), String::npos);
        TBitmap picture;
        picture.SetSize(9, 9);
        TsuiTitleBarButton* own = frame->GetTitleBarButtons()->Add();
        own->GetPicNormal()->SetBitmap(&picture);
        record = Record(Written(Source.get()));
        EXPECT_NE(record.find("PicNormal"), String::npos);
        EXPECT_EQ(record.find("PicNormal"), record.rfind("PicNormal"));
        ReadInto(Read.get(), Written(Source.get()));
        ASSERT_NE(ReadFrame(), nullptr);
        ASSERT_EQ(ReadFrame()->GetTitleBarButtons()->GetCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ReadFrame()->GetTitleBarButtons()->GetItem(i)->GetPicNormal()->GetWidth(),
                      frame->GetTitleBarButtons()->GetItem(i)->GetPicNormal()->GetWidth())
                << i;
    }
    TsuiForm alone(nullptr);
    alone.SetName("Frame");
    const String bytes = Written(&alone);
    for (const char* name : {"Left", "Top", "Width", "Height"}) EXPECT_NE(bytes.find(name), String::npos) << name;
    for (const char* name : {"Color", "Font.", "BorderWidth", "UIStyle", "Title"})
        EXPECT_EQ(bytes.find(name), String::npos) << name;
}

// The skin file's theme and the skinned menu named by the frame are bound
// again once the whole form is read: the frame, its title bar and its menu
// bar draw from the file, none of those colours stored.
TEST_F(SkinFormStreaming, TheFileThemeAndTheMenuAreBoundAgain)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("f.skn"),
                                sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(0x0000FF)},
                                           {"FormBorderWidthInt", sf::Integer, sf::IntData(2)},
                                           {"FormRoundCornerInt", sf::Integer, sf::IntData(6)},
                                           {"ControlFontColor", sf::Integer, sf::IntData(0x020000)}}));
    auto* theme = new TsuiFileTheme(Source.get());
    theme->SetName("Skin");
    theme->SetThemeFile(dir.File("f.skn"));
    TsuiForm* frame = PlaceFrame(Source.get());
    frame->SetMenu(PlaceMenu(Source.get()));
    frame->SetFileTheme(theme);
    frame->SetUIStyle(FromThemeFile);
    ASSERT_EQ(frame->GetMenuBarColor(), static_cast<TColor>(0xAC5B3B));
    const String bytes = Written(Source.get());
    const String record = Record(bytes);
    for (const char* name : {"BorderColor", "BorderWidth", "Color", "MenuBarColor", "RoundCorner", "TitleBarButtons"})
        EXPECT_EQ(record.find(String(1, static_cast<char>(strlen(name))) + name), String::npos) << name;

    ReadInto(Read.get(), bytes);
    TsuiForm* read = ReadFrame();
    auto* readTheme = dynamic_cast<TsuiFileTheme*>(Read->FindComponent("Skin"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readTheme, nullptr);
    EXPECT_EQ(read->GetFileTheme(), readTheme);
    EXPECT_EQ(read->GetUIStyle(), FromThemeFile);
    EXPECT_EQ(read->GetTitleBar()->GetFileTheme(), readTheme);
    auto* menu = dynamic_cast<TsuiMainMenu*>(Read->FindComponent("MainMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetFileTheme(), readTheme);
    EXPECT_EQ(read->GetBorderColor(), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(read->GetBorderWidth(), 2);
    EXPECT_EQ(read->GetRoundCorner(), 6);
    EXPECT_EQ(read->GetColor(), frame->GetColor());
    // The menu bar, made once the menu is bound, has the file's colour.
    ASSERT_NE(read->GetMenuBar(), nullptr);
    EXPECT_EQ(read->GetMenuBarColor(), static_cast<TColor>(0xAC5B3B));
    EXPECT_EQ(read->GetMenuBar()->GetColor(), static_cast<TColor>(0xAC5B3B));

    // The theme going leaves the frame in DeepBlue, as it would have.
    delete readTheme;
    EXPECT_EQ(read->GetFileTheme(), nullptr);
    EXPECT_EQ(read->GetUIStyle(), DeepBlue);
}

// A frame read without a form to take over stays a plain panel: what the
// stream gives its title bar is kept aside, and nothing of it shows.
TEST_F(SkinFormStreaming, AFrameReadWithoutAFormStaysAPlainPanel)
{
    TsuiForm* frame = PlaceFrame(Source.get());
    frame->GetTitleBarButtons()->GetItem(0)->SetVisible(false);
    frame->SetTitleBarCustom(true);
    const String bytes = Written(frame);

    std::unique_ptr<TComponent> read(TStringStream(bytes).ReadComponent(nullptr));
    auto* plain = dynamic_cast<TsuiForm*>(read.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->GetTakenOver());
    EXPECT_EQ(plain->GetTitleBar(), nullptr);
    EXPECT_EQ(plain->GetControlCount(), 0);
}

// Damage refused before anything is read: the stream cut at every byte, a
// value of the wrong kind, a reference naming no component (a theme, a
// menu) or one of the wrong kind, and a property the frame does not
// publish name the class and the property, and the form
// read into keeps its caption, its window's caption and its own size limits.
TEST_F(SkinFormStreaming, ADamagedStreamIsRefusedAndTheFormKeepsItsFrame)
{
    auto* theme = new TsuiFileTheme(Source.get());
    theme->SetName("Skin");
    TsuiForm* frame = PlaceFrame(Source.get());
    frame->SetFileTheme(theme);
    frame->SetMenu(PlaceMenu(Source.get()));
    frame->SetBorderWidth(4);
    frame->GetTitleBar()->SetCaption("钻孔");
    frame->SetTitleBarCustom(true);
    frame->GetTitleBarSections()->Clear();
    frame->GetTitleBarSections()->Add()->SetWidth(20);
    auto* content = new TsuiPanel(Source.get());
    content->SetName("Content");
    content->SetParent(frame);
    frame->SetFormPanel(content);
    const String bytes = Written(Source.get());
    testsupport::ExpectEveryCutRefused(bytes, {"TsuiForm", "TsuiFileTheme", "TsuiPanel", "TsuiMainMenu", "TMenuItem", "TForm"});

    const struct {
        const char* what;
        String from, to, named;
        bool walked;   // found before anything is read
    } cases[] = {
        {"a text for a number", String("\x0B" "BorderWidth\x02\x04", 14), String("\x0B" "BorderWidth\x06\x01" "4", 15),
         "BorderWidth", true},
        {"a theme no component is", "\x09" "FileTheme\x07\x04Skin", "\x09" "FileTheme\x07\x04Sken", "FileTheme", true},
        {"a menu no component is", "\x04Menu\x07\x08MainMenu", "\x04Menu\x07\x08MainMenx", "TsuiForm.Menu", true},
        {"a theme as the menu", "\x04Menu\x07\x08MainMenu", "\x04Menu\x07\x04Skin", "TsuiForm.Menu", true},
        {"a property it does not publish", "\x0ETitleBarCustom", "\x07Visible", "Visible", true},
        // Found once the frame is made: the form keeps the limits and the
        // frame making one gave it, nothing else.
        {"the frame its own content", "\x09" "FormPanel\x07\x07" "Content", "\x09" "FormPanel\x07\x05" "Frame",
         suiFormPanelSelfText, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const String damaged = testsupport::Replaced(bytes, c.from, c.to);
        std::unique_ptr<TForm> target = NewForm("原有");
        target->Show();
        const DWORD style = static_cast<DWORD>(GetWindowLong(target->GetHandle(), GWL_STYLE));
        try {
            ReadInto(target.get(), damaged);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TsuiForm"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
        }
        EXPECT_EQ(target->GetComponentCount(), 0);
        EXPECT_EQ(target->GetControlCount(), 0);
        EXPECT_EQ(target->GetCaption(), "原有");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(target->GetHandle(), GWL_STYLE)), style);
        if (!c.walked) continue;
        EXPECT_EQ(target->GetConstraints()->GetMinHeight(), 0);
        EXPECT_EQ(target->GetBorderStyle(), bsSizeable);
    }
}

}  // namespace

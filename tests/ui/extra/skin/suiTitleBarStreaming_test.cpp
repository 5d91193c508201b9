// The skinned title bar in form streams, registered as the program starts
// it: its sections and buttons, its own settings and font, a custom bar
// that keeps what its style would replace, and streams refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/startup/FormStreamingFixture.h"
#include "ui/extra/skin/suiTitleBar.h"

namespace {

using testsupport::Written;

class TitleBarStreamingTest : public FormStreamingTest {
protected:
    TsuiTitleBar* PlaceBar(TForm* Owner) { return Place<TsuiTitleBar>(Owner, "Caption"); }
};

// A form holding a bar with a help button, a custom one with its own menu,
// a hidden minimize button and settings of its own reads back as it was.
TEST_F(TitleBarStreamingTest, AFormWithATitleBarReadsBack)
{
    auto* menu = new TPopupMenu(Form);
    menu->SetName("BoxMenu");
    TsuiTitleBar* bar = PlaceBar(Form);
    bar->SetUIStyle(MacOS);
    bar->SetCaption("剖面 1");
    bar->SetButtonInterval(3);
    bar->SetFormActive(false);
    bar->SetDrawAppIcon(true);
    bar->SetRoundCorner(9);
    bar->GetButtons()->GetItem(3)->SetVisible(false);
    bar->GetButtons()->GetItem(0)->ControlBoxMenu = menu;
    TsuiTitleBarButton* help = bar->GetButtons()->Add();
    help->SetButtonType(suiHelp);
    help->SetTop(5);
    bar->GetFont()->SetName("Arial");

    std::unique_ptr<TForm> other(new TForm(nullptr));
    TStringStream in(Written(Form));
    in.ReadComponent(other.get());
    auto* read = dynamic_cast<TsuiTitleBar*>(other->FindComponent("Caption"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetUIStyle(), MacOS);
    EXPECT_EQ(read->GetCaption(), "剖面 1");
    EXPECT_EQ(read->GetButtonInterval(), 3);
    EXPECT_FALSE(read->GetFormActive());
    EXPECT_TRUE(read->GetDrawAppIcon());
    EXPECT_EQ(read->GetRoundCorner(), 9);
    EXPECT_EQ(read->GetLeftBtnXOffset(), bar->GetLeftBtnXOffset());
    EXPECT_EQ(read->GetHeight(), bar->GetHeight());
    EXPECT_EQ(read->GetFont()->GetName(), "Arial");
    EXPECT_EQ(read->GetFont()->GetColor(), clBlack);
    EXPECT_EQ(read->GetFont()->GetStyle(), TFontStyles{fsBold});
    ASSERT_EQ(read->GetSections()->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetSections()->GetItem(i)->GetAlign(), bar->GetSections()->GetItem(i)->GetAlign()) << i;
        EXPECT_EQ(read->GetSections()->GetItem(i)->GetWidth(), bar->GetSections()->GetItem(i)->GetWidth()) << i;
        EXPECT_EQ(read->GetSections()->GetItem(i)->GetPicture()->GetWidth(),
                  bar->GetSections()->GetItem(i)->GetPicture()->GetWidth())
            << i;
    }
    ASSERT_EQ(read->GetButtons()->GetCount(), 5);
    const TsuiTitleBarBtnType types[] = {suiControlBox, suiClose, suiMax, suiMin, suiHelp};
    for (int i = 0; i < 5; ++i) {
        TsuiTitleBarButton* b = read->GetButtons()->GetItem(i);
        EXPECT_EQ(b->GetButtonType(), types[i]) << i;
        EXPECT_EQ(b->GetVisible(), i != 3) << i;
        EXPECT_EQ(b->GetUIStyle(), bar->GetButtons()->GetItem(i)->GetUIStyle()) << i;
        EXPECT_EQ(b->GetPicNormal()->GetWidth(), bar->GetButtons()->GetItem(i)->GetPicNormal()->GetWidth()) << i;
    }
    EXPECT_EQ(read->GetButtons()->GetItem(0)->ControlBoxMenu, other->FindComponent("BoxMenu"));
    EXPECT_EQ(read->GetButtons()->GetItem(4)->GetTop(), 5);
}

// A custom bar keeps the one section of its own and the caption colour it
// was given when its style is read: the style does not rebuild it.
TEST_F(TitleBarStreamingTest, ACustomBarKeepsItsSectionsWhenItsStyleIsRead)
{
    TsuiTitleBar* bar = PlaceBar(Form);
    bar->SetCustom(true);
    bar->SetUIStyle(WinXP);
    bar->GetSections()->Clear();
    TsuiTitleBarSection* only = bar->GetSections()->Add();
    only->SetWidth(40);
    only->SetAlign(suiRight);
    bar->GetFont()->SetColor(clYellow);

    TsuiTitleBar read(nullptr);
    TStringStream in(Written(bar));
    in.ReadComponent(&read);
    EXPECT_TRUE(read.GetCustom());
    EXPECT_EQ(read.GetUIStyle(), WinXP);
    ASSERT_EQ(read.GetSections()->GetCount(), 1);
    EXPECT_EQ(read.GetSections()->GetItem(0)->GetWidth(), 40);
    EXPECT_EQ(read.GetSections()->GetItem(0)->GetAlign(), suiRight);
    EXPECT_EQ(read.GetFont()->GetColor(), clYellow);
}

// The font is kept only where it is not the bold Tahoma in the colour the
// style gives the caption; a plain one made so on purpose reads back plain.
TEST_F(TitleBarStreamingTest, TheFontIsKeptOnlyWhereItIsNotWhatTheStyleGivesIt)
{
    struct {
        const char* What;
        TsuiUIStyle Style;
        void (*Change)(TFont*);
        bool Stored;
    } const cases[] = {
        {"as the style gives it", DeepBlue, [](TFont*) {}, false},
        {"black under MacOS", MacOS, [](TFont*) {}, false},
        {"the name in other case", DeepBlue, [](TFont* F) { F->SetName("TAHOMA"); }, false},
        {"another colour", DeepBlue, [](TFont* F) { F->SetColor(clBlack); }, true},
        {"plain", DeepBlue, [](TFont* F) { F->SetStyle(TFontStyles{}); }, true},
        {"another height", MacOS, [](TFont* F) { F->SetHeight(-20); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TsuiTitleBar bar(nullptr);
        bar.SetUIStyle(c.Style);
        c.Change(bar.GetFont());
        const String bytes = Written(&bar);
        EXPECT_EQ(bytes.find("Font.") != String::npos, c.Stored);
        TsuiTitleBar read(nullptr);
        TStringStream in(bytes);
        in.ReadComponent(&read);
        EXPECT_EQ(read.GetFont()->GetColor(), bar.GetFont()->GetColor());
        EXPECT_EQ(read.GetFont()->GetStyle(), bar.GetFont()->GetStyle());
        EXPECT_EQ(read.GetFont()->GetHeight(), bar.GetFont()->GetHeight());
    }
}

// What the bar does not publish is refused in its stream, naming it.
TEST_F(TitleBarStreamingTest, AStreamNamingWhatTheBarDoesNotPublishIsRefused)
{
    TsuiTitleBar* bar = PlaceBar(Form);
    bar->SetButtonInterval(3);
    const String bytes = Written(Form);
    for (const char* name : {"Visible", "Align", "Color", "TabOrder"}) {
        SCOPED_TRACE(name);
        const String named = String(1, static_cast<char>(strlen(name))) + name;
        String from = "\x0E" "ButtonInterval";
        testsupport::ExpectDamageRefused(bytes, from, named, String("TsuiTitleBar.") + name, name);
    }
}

// Cut at every byte, a form with a bar of one section and one button of
// its own is refused each time, and the form read into keeps nothing.
TEST_F(TitleBarStreamingTest, AFormStreamCutAtEveryByteIsRefused)
{
    TsuiTitleBar* bar = PlaceBar(Form);
    bar->SetCustom(true);
    bar->GetSections()->Clear();
    bar->GetSections()->Add()->SetWidth(20);
    bar->GetButtons()->Clear();
    bar->GetButtons()->Add()->SetTop(4);
    bar->SetCaption("剖面");
    testsupport::ExpectEveryCutRefused(Written(Form), {"TsuiTitleBar", "TForm"});
}

}  // namespace

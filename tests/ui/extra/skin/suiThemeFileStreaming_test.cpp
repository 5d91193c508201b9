// The skin file component in form streams: registered as the skins start,
// read back with the controls that use it drawing from its file, and a
// stream whose skin file is damaged refused with the form as it was, even
// where another theme of the form had already taken a new file.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

namespace sf = skinfile;
using testsupport::ReadInto;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using testsupport::Written;

class SkinFileThemeStreaming : public SkinTest {
protected:
    // A skin whose panel strip is Strip pixels high, with its own panel
    // border colour; a dark text colour gives the caption black.
    static std::string Skin(int Strip, int32_t Border)
    {
        return sf::Write({{"SideChannelBarImage", sf::Image, sf::BitmapData(1, Strip, clGreen)},
                          {"ControlBorderColor", sf::Integer, sf::IntData(Border)},
                          {"ControlFontColor", sf::Integer, sf::IntData(0x7A5316)}});
    }
    // A skin whose chain of entries comes back to its first entry.
    static std::string Looping()
    {
        sf::Layout l;
        std::string bad = sf::Write({{"ControlBorderColor", sf::Integer, sf::IntData(0x123456)}}, &l);
        sf::PutInt(bad, l.entries[0] + 73, static_cast<int32_t>(l.entries[0]));
        return bad;
    }
    static TsuiFileTheme* PlaceTheme(TForm* Form, const char* Name)
    {
        auto* theme = new TsuiFileTheme(Form);
        theme->SetName(Name);
        return theme;
    }
    static TsuiPanel* PlacePanel(TForm* Form, TsuiFileTheme* Theme)
    {
        auto* panel = new TsuiPanel(Form);
        panel->SetName("Panel");
        panel->SetParent(Form);
        panel->SetFileTheme(Theme);
        panel->SetUIStyle(FromThemeFile);
        return panel;
    }
    TempDir dir;
    std::unique_ptr<TForm> Source = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> Read = std::make_unique<TForm>(nullptr);
};

TEST_F(SkinFileThemeStreaming, IsKnownByNameOnlyWhileTheSkinsAreStarted)
{
    EXPECT_EQ(GetClass("TsuiFileTheme"), ClassOf<TsuiFileTheme>());
    TsuiFileTheme theme(nullptr);
    theme.SetName("Skin");
    const String bytes = Written(&theme);
    StopSkins();
    EXPECT_EQ(GetClass("TsuiFileTheme"), nullptr);
    TStringStream in(bytes);
    try {
        in.ReadComponent(nullptr);
        ADD_FAILURE() << "read without the class registered";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("TsuiFileTheme"), String::npos) << E.Message;
    }
    StartSkins();
    TStringStream again(bytes);
    std::unique_ptr<TComponent> read(again.ReadComponent(nullptr));
    EXPECT_EQ(read->ClassType(), ClassOf<TsuiFileTheme>());
    EXPECT_EQ(read->GetName(), "Skin");
}

// The form read holds the theme with the file found, and the panel that
// used it draws from that file as soon as the read is done: its strip, its
// border and its caption colour are the file's, none of them stored.
TEST_F(SkinFileThemeStreaming, AFormWithASkinFileAndAPanelUsingItReadsBackDrawingFromTheFile)
{
    WriteFileBytes(dir.File("a.skn"), Skin(30, 0x0000FF));
    TsuiFileTheme* theme = PlaceTheme(Source.get(), "Skin");
    theme->SetThemeFile(dir.File("a.skn"));
    PlacePanel(Source.get(), theme);
    const String bytes = Written(Source.get());
    EXPECT_NE(bytes.find(dir.File("a.skn")), String::npos);
    EXPECT_EQ(bytes.find("BorderColor"), String::npos);
    EXPECT_EQ(bytes.find("CaptionFontColor"), String::npos);

    ReadInto(Read.get(), bytes);
    auto* readTheme = dynamic_cast<TsuiFileTheme*>(Read->FindComponent("Skin"));
    auto* panel = dynamic_cast<TsuiPanel*>(Read->FindComponent("Panel"));
    ASSERT_NE(readTheme, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(readTheme->GetThemeFile(), dir.File("a.skn"));
    EXPECT_TRUE(readTheme->CanUse());
    EXPECT_EQ(panel->GetFileTheme(), readTheme);
    EXPECT_EQ(panel->GetUIStyle(), FromThemeFile);
    EXPECT_EQ(panel->CaptionHeight(), 30);
    EXPECT_EQ(panel->GetBorderColor(), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(panel->GetCaptionFontColor(), clBlack);

    // Taking another file afterwards, the panel follows it.
    WriteFileBytes(dir.File("b.skn"), Skin(25, 0x00FF00));
    readTheme->SetThemeFile(dir.File("b.skn"));
    EXPECT_EQ(panel->CaptionHeight(), 25);
    EXPECT_EQ(panel->GetBorderColor(), static_cast<TColor>(0x00FF00));
}

// A skin file damaged (or no skin at all) by the time the form is read
// refuses the read, naming the theme's class, its property and, for a
// damaged one, the file; the form keeps what it had, a theme of its own
// with its file and the panel drawing from it included.
TEST_F(SkinFileThemeStreaming, ADamagedSkinFileRefusesTheReadAndLeavesTheFormAsItWas)
{
    WriteFileBytes(dir.File("mine.skn"), Skin(28, 0x0000FF));
    WriteFileBytes(dir.File("s.skn"), Skin(30, 0x00FF00));
    TsuiFileTheme* theme = PlaceTheme(Source.get(), "Skin");
    theme->SetThemeFile(dir.File("s.skn"));
    PlacePanel(Source.get(), theme);
    const String bytes = Written(Source.get());

    const struct {
        const char* what;
        std::string file;
        bool namesFile;
        bool themeInForm;
    } cases[] = {
        {"a damaged file into an empty form", Looping(), true, false},
        {"no skin into an empty form", std::string(40, 'x'), false, false},
        {"a damaged file over the form's own theme", Looping(), true, true},
        {"no skin over the form's own theme", std::string(40, 'x'), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir.File("s.skn"), c.file);
        std::unique_ptr<TForm> target(new TForm(nullptr));
        TsuiPanel* mine = nullptr;
        if (c.themeInForm) {
            TsuiFileTheme* own = PlaceTheme(target.get(), "Skin");
            own->SetThemeFile(dir.File("mine.skn"));
            mine = PlacePanel(target.get(), own);
        }
        const int components = target->GetComponentCount(), controls = target->GetControlCount();
        try {
            ReadInto(target.get(), bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TsuiFileTheme"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("ThemeFile"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("Invalid skin file for Velmora!"), String::npos) << E.Message;
            if (c.namesFile) EXPECT_NE(E.Message.find(dir.File("s.skn")), String::npos) << E.Message;
        }
        EXPECT_EQ(target->GetComponentCount(), components);
        EXPECT_EQ(target->GetControlCount(), controls);
        if (!c.themeInForm) continue;
        auto* own = dynamic_cast<TsuiFileTheme*>(target->FindComponent("Skin"));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetThemeFile(), dir.File("mine.skn"));
        EXPECT_TRUE(own->CanUse());
        EXPECT_EQ(mine->GetFileTheme(), own);
        EXPECT_EQ(mine->CaptionHeight(), 28);
        EXPECT_EQ(mine->GetBorderColor(), static_cast<TColor>(0x0000FF));
    }
}

// Two themes of a form read in turn: the first takes its new file, the
// second's file is damaged. The refused read gives the first back the file
// it had, or none, with the very bytes it had read, not the file as it now
// lies on disk; the panel using it draws from them again.
TEST_F(SkinFileThemeStreaming, ARefusedReadGivesBackTheFileAThemeTookBeforeTheDamage)
{
    WriteFileBytes(dir.File("new.skn"), Skin(30, 0x00FF00));
    WriteFileBytes(dir.File("bad.skn"), Skin(30, 0x00FF00));
    PlaceTheme(Source.get(), "First")->SetThemeFile(dir.File("new.skn"));
    PlaceTheme(Source.get(), "Second")->SetThemeFile(dir.File("bad.skn"));
    const String bytes = Written(Source.get());
    ASSERT_LT(bytes.find("First"), bytes.find("Second"));
    WriteFileBytes(dir.File("bad.skn"), Looping());

    TsuiPanel deepBlue(nullptr);
    for (const bool hadFile : {false, true}) {
        SCOPED_TRACE(hadFile ? "the first had a file" : "the first had none");
        WriteFileBytes(dir.File("old.skn"), Skin(28, 0x0000FF));
        std::unique_ptr<TForm> target(new TForm(nullptr));
        TsuiFileTheme* first = PlaceTheme(target.get(), "First");
        TsuiFileTheme* second = PlaceTheme(target.get(), "Second");
        if (hadFile) first->SetThemeFile(dir.File("old.skn"));
        TsuiPanel* panel = PlacePanel(target.get(), first);
        // What lies on disk now is not what the theme read.
        WriteFileBytes(dir.File("old.skn"), Skin(22, 0xFF0000));

        EXPECT_THROW(ReadInto(target.get(), bytes), EReadError);
        EXPECT_EQ(first->GetThemeFile(), hadFile ? dir.File("old.skn") : String());
        EXPECT_EQ(first->CanUse(), hadFile);
        EXPECT_EQ(first->GetColor(SUI_CONTROL_BORDER_COLOR),
                  hadFile ? static_cast<TColor>(0x0000FF) : deepBlue.GetBorderColor());
        EXPECT_FALSE(second->CanUse());
        EXPECT_EQ(panel->GetFileTheme(), first);
        EXPECT_EQ(panel->CaptionHeight(), hadFile ? 28 : deepBlue.CaptionHeight());
        EXPECT_EQ(panel->GetBorderColor(), hadFile ? static_cast<TColor>(0x0000FF) : deepBlue.GetBorderColor());

        // Read whole, the kept file is let go: a later file is taken as usual.
        WriteFileBytes(dir.File("bad.skn"), Skin(26, 0x00FF00));
        ReadInto(target.get(), bytes);
        EXPECT_EQ(first->GetThemeFile(), dir.File("new.skn"));
        EXPECT_EQ(panel->CaptionHeight(), 30);
        EXPECT_EQ(second->GetThemeFile(), dir.File("bad.skn"));
        WriteFileBytes(dir.File("bad.skn"), Looping());
    }
}

}  // namespace

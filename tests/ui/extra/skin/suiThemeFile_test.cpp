// Skin files: what loads, what is refused, and where the file is looked for.
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

namespace sf = skinfile;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// A good skin: a strip picture 2 x 17, the border colour twice (mixed case
// first), the text colour, a boolean, a text entry and an entry of a type
// that carries no value.
std::vector<sf::Entry> SkinGoodEntries()
{
    // The duplicate names carry different colours, so a reader that kept the later one would
    // answer white. The boolean byte is 2 rather than 1, which must still read as true. Elements
    // such as MenuBarColor are left out on purpose of the fallback checks further down.
    return {
        {"SideChannelBarImage", sf::Image, sf::BitmapData(2, 17, clRed)},
        {"FormBorderColor", sf::Integer, sf::IntData(0x00204060)},
        {"formbordercolor", sf::Integer, sf::IntData(0x00FFFFFF)},
        {"ControlBorderColor", sf::Integer, sf::IntData(0x00112233)},
        {"ControlFontColor", sf::Integer, sf::IntData(0x007A5316)},
        {"ButtonTransparentBool", sf::Bool, std::string(1, '\x02')},
        {"Author", sf::Text, "某人"},
        {"Nothing", 9, ""},
    };
}

TEST(SkinFileReader, ReadsEveryKindAndTheFirstOfTwoNames)
{
    // The reader works on bytes in memory; the second argument only names the file in error
    // messages. Names are looked up without regard to case, and a missing one gives -1 or false.
    TsuiThemeFileReader r(sf::Write(SkinGoodEntries()), "good.skn");
    EXPECT_EQ(r.GetInteger("FORMBORDERCOLOR"), 0x00204060);
    EXPECT_EQ(r.GetInteger("ControlFontColor"), 0x007A5316);
    EXPECT_EQ(r.GetInteger("Missing"), -1);
    EXPECT_TRUE(r.GetBool("buttontransparentbool"));
    EXPECT_FALSE(r.GetBool("Missing"));
    EXPECT_EQ(r.GetText("Author"), "某人");
    ASSERT_NE(r.GetImage("SideChannelBarImage").data(), nullptr);
    EXPECT_EQ(r.ImageCount(), 1);
    EXPECT_EQ(r.IntegerCount(), 3);   // the lower-case duplicate is not kept
}

TEST(SkinFileReader, TheTerminatorCarriesNoValue)
{
    // Three entries whose third is the terminator: two values.
    TsuiThemeFileReader two(sf::Write({{"A", sf::Integer, sf::IntData(1)}, {"B", sf::Integer, sf::IntData(2)}}), "two.skn");
    EXPECT_EQ(two.IntegerCount(), 2);
    TsuiThemeFileReader none(sf::Write({}), "none.skn");
    EXPECT_EQ(none.IntegerCount(), 0);
}

// One damaged file per way a chain can fail to hold together.
TEST(SkinFileReader, RefusesDamagedFilesNamingThePlace)
{
    sf::Layout l;
    // The layout receives the offset of each entry written, which lets the cases below aim at
    // single fields. Within an entry the data offset is at 65, the data size at 69 and the offset
    // of the next entry at 73.
    const std::string good = sf::Write({{"A", sf::Integer, sf::IntData(7)}, {"Pic", sf::Image, sf::BitmapData(1, 1, clBlack)}}, &l);
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        const char* mentions;
    };
    // Each case overwrites one 32-bit field. Data starting 2 bytes before the end cannot hold a
    // 4-byte integer, and an entry starting 10 bytes before the end cannot hold its own fields.
    // The image size 0x7FFFFFF0 would overflow a signed 32-bit sum once an offset of 16 or more is
    // added, so the bounds check must not wrap. The cycle points the second entry back at the
    // first, and a walk that did not notice would never end.
    const Case cases[] = {
        {"first entry past the end", 20, static_cast<int32_t>(good.size()), "lies outside the file"},
        {"first entry negative", 20, -5, "lies outside the file"},
        {"next entry past the end", l.entries[0] + 73, static_cast<int32_t>(good.size() - 10), "lies outside"},
        {"data past the end", l.entries[0] + 65, static_cast<int32_t>(good.size() - 2), "data of entry \"A\""},
        {"image larger than the file", l.entries[1] + 69, 0x7FFFFFF0, "data of entry \"Pic\""},
        {"header length 28", 12, 28, "header length 28"},
        {"a cycle", l.entries[1] + 73, static_cast<int32_t>(l.entries[0]), "returns to the entry at offset 24"},
        {"integer of 2 bytes", l.entries[0] + 69, 2, "data size of 2"},
        {"empty image", l.entries[1] + 69, 0, "data size of 0"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damage to one field, so the message can be tied to
        // it.
        std::string bad = good;
        sf::PutInt(bad, c.at, c.value);
        auto t = testsupport::WhatThrew([&] { TsuiThemeFileReader r(bad, "bad.skn"); });
        EXPECT_EQ(t.Class, testsupport::ClassOf<EsuiSkinFileError>()) << c.what;
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix: the fixed headline, a line break and the name given to the reader.
        EXPECT_EQ(t.Message.rfind("Invalid skin file for Velmora!\nbad.skn: ", 0), 0u) << c.what << ": " << t.Message;
        EXPECT_NE(t.Message.find(c.mentions), std::string::npos) << c.what << ": " << t.Message;
    }
    // A boolean is stored in one byte, as in SkinGoodEntries; four bytes are refused even though
    // the chain itself is whole.
    std::string boolOfFour = sf::Write({{"B", sf::Bool, sf::IntData(1)}});
    EXPECT_EQ(testsupport::WhatThrew([&] { TsuiThemeFileReader r(boolOfFour, "b.skn"); }).Class,
              testsupport::ClassOf<EsuiSkinFileError>());
}

// Damaged copies either load or are refused; what loads can be asked for
// every element. The sanitizers watch every read.
TEST(SkinFileReader, MutantsLoadOrAreRefusedCleanly)
{
    const std::string good = sf::Write(SkinGoodEntries());
    int refused = 0;
    // The last argument comes to 255: the 24 bytes before the first entry plus three times 77, the
    // size of an entry whose last field is four bytes at offset 73.
    for (const auto& m : testsupport::Mutations(good, 1301, 400, 24 + 77 * 3)) {
        try {
            TsuiThemeFileReader r(m.bytes, "mutant.skn");
            for (int n = 1; n <= suiElementCount; ++n) {
                const TsuiElement* e = SkinElement(n);
                (void)r.GetInteger(e->Key);
                (void)r.GetBool(e->Key);
                // A null data pointer means the skin has no such picture, which is different from
                // a picture that is present.
                if (const std::string_view img = r.GetImage(e->Key); img.data()) {
                    EXPECT_LE(img.size(), m.bytes.size()) << m.what;
                    TsuiFileThemeMgr probe;   // pictures load through the bitmap reader
                    TBitmap b;
                    TMemoryStream s;
                    s.Write(img.data(), static_cast<int>(img.size()));
                    s.SetPosition(0);
                    // A mutant can load with damaged picture bytes, so the bitmap reader may throw
                    // here without failing the test.
                    try {
                        b.LoadFromStream(&s);
                    } catch (const Exception&) {
                    }
                }
            }
        } catch (const EsuiSkinFileError&) {
            ++refused;
        }
    }
    // Without one refusal the loop would prove nothing about damaged input.
    EXPECT_GT(refused, 0);
}

class SkinFileTheme : public SkinTest {
protected:
    TempDir dir;
};

TEST_F(SkinFileTheme, LoadsAndFallsBackToDeepBlueForMissingValues)
{
    WriteFileBytes(dir.File("good.skn"), sf::Write(SkinGoodEntries()));
    TsuiFileTheme theme(nullptr);
    EXPECT_FALSE(theme.CanUse());
    theme.SetThemeFile(dir.File("good.skn"));
    EXPECT_TRUE(theme.CanUse());
    EXPECT_EQ(theme.GetThemeFile(), dir.File("good.skn"));
    EXPECT_EQ(theme.GetColor(16), 0x00204060);
    // The file has no MenuBarColor and no FormBorderWidthInt: DeepBlue's values.
    EXPECT_EQ(theme.GetColor(23), 0xCED3D6);
    // GetInt fills the gap with the DeepBlue width of 1, while FindInt reports only what the file
    // itself holds and so answers false for the same element.
    EXPECT_EQ(theme.GetInt(17), 1);
    int raw = 0;
    EXPECT_FALSE(theme.FindInt(17, raw));
    EXPECT_TRUE(theme.GetBool(2));
    TBitmap strip;
    theme.GetBitmap(42, &strip);
    EXPECT_EQ(strip.GetHeight(), 17);
    TBitmap frame;
    // Cutting frame 2 of 2 from the strip, which is 2 pixels wide, leaves one column.
    theme.GetBitmap(42, &frame, 2, 2);
    EXPECT_EQ(frame.GetWidth(), 1);
}

TEST_F(SkinFileTheme, ADamagedFileKeepsTheSkinLoadedBefore)
{
    WriteFileBytes(dir.File("good.skn"), sf::Write(SkinGoodEntries()));
    sf::Layout l;
    std::string bad = sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(0x123456)}}, &l);
    sf::PutInt(bad, l.entries[0] + 73, static_cast<int32_t>(l.entries[0]));   // a chain that loops
    WriteFileBytes(dir.File("bad.skn"), bad);
    // This file fails before any chain is followed, so it takes a different path from the looping
    // one.
    WriteFileBytes(dir.File("nomagic.skn"), std::string(40, 'x'));
    TsuiFileTheme theme(nullptr);
    theme.SetThemeFile(dir.File("good.skn"));
    for (const char* name : {"bad.skn", "nomagic.skn"}) {
        auto t = testsupport::WhatThrew([&] { theme.SetThemeFile(dir.File(name)); });
        EXPECT_EQ(t.Class, testsupport::ClassOf<EsuiSkinFileError>()) << name;
        EXPECT_EQ(t.Message.rfind("Invalid skin file for Velmora!", 0), 0u) << name;
        // The path, the usable state and the colours all stay those of the good file, so a refused
        // load must not touch the theme before the new file has been read whole.
        EXPECT_EQ(theme.GetThemeFile(), dir.File("good.skn")) << name;
        EXPECT_TRUE(theme.CanUse()) << name;
        EXPECT_EQ(theme.GetColor(16), 0x00204060) << name;
    }
    // A file that is no skin at all gets the headline alone, with neither name nor place after it.
    EXPECT_EQ(testsupport::WhatThrew([&] { theme.SetThemeFile(dir.File("nomagic.skn")); }).Message,
              "Invalid skin file for Velmora!");
}

TEST_F(SkinFileTheme, SearchesTheProgramWindowsAndSystemFolders)
{
    TempDir program, windows, system;
    testsupport::EnvScope w("LORVANE_WINDOWS_DIR", windows.Path());
    testsupport::EnvScope s("LORVANE_SYSTEM_DIR", system.Path());
    // The program folder is shared by the whole process, so it is put back at the end; a return
    // before that would leave later tests searching the temporary folder.
    const String oldProgram = ProgramFolder();
    SetProgramFolder(program.Path());
    // Each folder's file holds its own colour, 1, 2 or 3, so the colour read shows which file was
    // loaded.
    WriteFileBytes(program.File("p.skn"), sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(1)}}));
    WriteFileBytes(windows.File("w.skn"), sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(2)}}));
    WriteFileBytes(system.File("s.skn"), sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(3)}}));
    struct Case {
        const char* value;
        std::string found;
        int colour;
    };
    // The second value names a folder that is not searched: only its last part, w.skn, is looked
    // for. In each case the theme then reports the full path found, not the text it was given.
    const Case cases[] = {{"p.skn", program.File("p.skn"), 1},
                          {"C:\\Skins\\w.skn", windows.File("w.skn"), 2},
                          {"s.skn", system.File("s.skn"), 3}};
    TsuiFileTheme theme(nullptr);
    for (const Case& c : cases) {
        theme.SetThemeFile(c.value);
        EXPECT_EQ(theme.GetThemeFile(), c.found) << c.value;
        EXPECT_EQ(theme.GetColor(16), c.colour) << c.value;
    }
    // Found nowhere: silent, nothing changes.
    theme.SetThemeFile("nowhere.skn");
    EXPECT_EQ(theme.GetThemeFile(), system.File("s.skn"));
    // The same text again does not read the file again.
    WriteFileBytes(system.File("s.skn"), sf::Write({{"FormBorderColor", sf::Integer, sf::IntData(9)}}));
    theme.SetThemeFile(system.File("s.skn"));
    // The file on disk now holds 9, so 3 shows that setting the path already loaded was skipped.
    EXPECT_EQ(theme.GetColor(16), 3);
    SetProgramFolder(oldProgram);
}

TEST_F(SkinFileTheme, UsingFileThemeNeedsALoadedTheme)
{
    WriteFileBytes(dir.File("good.skn"), sf::Write(SkinGoodEntries()));
    TsuiFileTheme empty(nullptr), loaded(nullptr);
    loaded.SetThemeFile(dir.File("good.skn"));
    struct Case {
        TsuiFileTheme* theme;
        TsuiUIStyle style;
        bool uses;
        TsuiUIStyle effective;
    };
    // The file theme is used only when the style is FromThemeFile and the theme has a file loaded.
    // Without a usable theme that style becomes DeepBlue, and another style such as WinXP passes
    // through unchanged even beside a loaded theme.
    const Case cases[] = {{&loaded, FromThemeFile, true, FromThemeFile}, {&empty, FromThemeFile, false, DeepBlue},
                          {nullptr, FromThemeFile, false, DeepBlue}, {&loaded, WinXP, false, WinXP}};
    for (const Case& c : cases) {
        // No case expects MacOS, so a call that left the output unset would be caught.
        TsuiUIStyle effective = MacOS;
        EXPECT_EQ(UsingFileTheme(c.theme, c.style, effective), c.uses);
        EXPECT_EQ(effective, c.effective);
    }
}

}  // namespace

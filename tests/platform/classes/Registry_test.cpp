/*
 * Exercises TRegistry against a hive kept on disk, in a folder chosen by an environment variable,
 * so the tests touch no real settings. Most tests open a key with one object, write values, then
 * read them back through the same or another object to show what is shared and what is kept. Paths
 * and names match without regard to case, and a leading backslash makes a path start at the root
 * instead of the open key. The last test leaves the fixture aside, because it has to control the
 * environment itself and look at which folders gain files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/Registry.h"
#include "platform/classes/Strings.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using classestest::LinesOf;

using TEnvScope = testsupport::EnvScope;

// Each test gets a hive of its own.
class RegistryTest : public testing::Test {
protected:
    testsupport::TempDir hive;
    // Must stay below hive, since members are initialised in declaration order and this one takes
    // its value from hive.Path().
    TEnvScope env{"LORVANE_REGISTRY_DIR", hive.Path()};
};

const char* const OptionsKey = "Software\\Tarnwick\\Lorvane";

TEST_F(RegistryTest, ValuesSurviveTheRegistryObject)
{
    // The explicit length is needed because the data starts with a zero byte; without it the
    // string would be empty.
    const std::string bytes("\x00\x01\xAB\xFF", 4);
    {
        auto reg = std::make_unique<TRegistry>();
        reg->SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg->OpenKey(OptionsKey, true));
        EXPECT_EQ(reg->GetCurrentPath(), OptionsKey);
        reg->WriteString("SaveFileDir", "/home/工程师/剖面");
        reg->WriteString("Quoted \"name\"\\x", "two\r\nlines \"q\" \\");
        reg->WriteString("", "default value");
        reg->WriteExpandString("Path", "%HOME%/x");
        reg->WriteInteger("comboxXY", 3);
        reg->WriteInteger("Negative", -2147483647 - 1);
        reg->WriteFloat("FilterDist", 0.01);
        reg->WriteBool("OptionAutoFilter", true);
        reg->WriteDateTime("When", 45351.75);
        reg->WriteBinaryData("Blob", bytes.data(), 4);
        reg->CloseKey();
    }   // freed, as when the program ends

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The spelling differs from the one used for writing and creation is off, so this succeeds
    // only if the lookup ignores case and the key was really stored.
    ASSERT_TRUE(reg.OpenKey("software\\TARNWICK\\lorvane", false));
    EXPECT_EQ(reg.ReadString("savefiledir"), "/home/工程师/剖面");
    EXPECT_EQ(reg.ReadString("Quoted \"name\"\\x"), "two\r\nlines \"q\" \\");
    EXPECT_EQ(reg.ReadString(""), "default value");
    EXPECT_EQ(reg.ReadString("Path"), "%HOME%/x");
    EXPECT_EQ(reg.ReadInteger("comboxXY"), 3);
    EXPECT_EQ(reg.ReadInteger("Negative"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("FilterDist"), 0.01);
    EXPECT_TRUE(reg.ReadBool("OptionAutoFilter"));
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("When"), 45351.75);
    // The buffer is larger than the value, so the returned 4 has to be the stored size and not the
    // buffer's.
    char back[8] = {};
    EXPECT_EQ(reg.ReadBinaryData("Blob", back, sizeof back), 4);
    EXPECT_EQ(std::string(back, 4), bytes);

    struct TypeCase {
        const char* Name;
        TRegDataType Type;
        int Size;
    };
    // Text sizes count UTF-8 bytes plus a terminating zero: the folder is 6 + 9 + 1 + 6 = 22
    // bytes, so 23, and "%HOME%/x" is 8, so 9. A float is stored as 8 raw bytes and a bool as an
    // integer, while a missing value reports -1.
    const TypeCase types[] = {{"SaveFileDir", rdString, 23},   {"Path", rdExpandString, 9},
                              {"comboxXY", rdInteger, 4},      {"FilterDist", rdBinary, 8},
                              {"OptionAutoFilter", rdInteger, 4}, {"Missing", rdUnknown, -1}};
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(reg.GetDataType(c.Name), c.Type);
        EXPECT_EQ(reg.GetDataSize(c.Name), c.Size);
    }
}

TEST_F(RegistryTest, MissingOrMistypedValuesRaiseAndWritesNeedAnOpenWritableKey)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(OptionsKey, true));
    reg.WriteString("Text", "abc");
    reg.WriteInteger("Number", 5);

    // Text is the lenient case: a missing string reads as empty, while the missing integer, bool
    // and date below raise.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    struct ReadCase {
        const char* What;
        std::function<void()> Read;
        const char* Message;
    };
    const ReadCase reads[] = {
        {"missing integer", [&] { reg.ReadInteger("Missing"); }, "Invalid data type for 'Missing'"},
        {"text as integer", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {"integer as text", [&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
        {"integer as float", [&] { reg.ReadFloat("Number"); }, "Invalid data type for 'Number'"},
        {"missing bool", [&] { reg.ReadBool("Gone"); }, "Invalid data type for 'Gone'"},
        {"missing date", [&] { reg.ReadDateTime("Gone"); }, "Invalid data type for 'Gone'"},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(testsupport::WhatThrew(c.Read),
                  (testsupport::Thrown{testsupport::ClassOf<ERegistryException>(), c.Message}));
    }
    // A float takes 8 bytes, so a one-byte buffer must raise instead of receiving a cut value.
    char tiny[1];
    reg.WriteFloat("Float", 1.5);
    EXPECT_THROW(reg.ReadBinaryData("Float", tiny, 1), ERegistryException);

    // Read-only: reads work, writes and deletes do not.
    TRegistry reader;
    EXPECT_FALSE(reader.OpenKeyReadOnly("Software\\Nobody"));
    // A failed open on a fresh object leaves no key open, which shows as handle 0.
    EXPECT_EQ(reader.GetCurrentKey(), 0u);
    ASSERT_TRUE(reader.OpenKeyReadOnly(OptionsKey));
    EXPECT_EQ(reader.ReadInteger("Number"), 5);
    try {
        reader.WriteInteger("Number", 6);
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Failed to set data for 'Number'");
    }
    // Deleting through a read-only key reports false, whereas writing through it raises; the other
    // object then still reads 5.
    EXPECT_FALSE(reader.DeleteValue("Number"));
    EXPECT_EQ(reg.ReadInteger("Number"), 5);

    // With no key ever opened, a write raises but a query merely answers false.
    TRegistry closed;
    EXPECT_THROW(closed.WriteString("X", "y"), ERegistryException);
    EXPECT_FALSE(closed.ValueExists("X"));
}

TEST_F(RegistryTest, KeysPathsAndEnumeration)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Nothing exists in this hive yet, and without the create flag a missing key is refused and
    // not made.
    EXPECT_FALSE(reg.OpenKey("Software\\Tarnwick", false));
    EXPECT_EQ(reg.GetCurrentKey(), 0u);
    ASSERT_TRUE(reg.OpenKey("Software", true));
    ASSERT_TRUE(reg.OpenKey("Tarnwick", true));   // relative to the open key
    EXPECT_EQ(reg.GetCurrentPath(), "Software\\Tarnwick");
    EXPECT_TRUE(reg.CreateKey("Other"));
    // Creates the missing parent Lorvane on the way. CreateKey does not move the open key, so the
    // relative lookup below still starts at Software\Tarnwick.
    EXPECT_TRUE(reg.CreateKey("Lorvane\\Columns"));
    EXPECT_TRUE(reg.CreateKey("mid"));
    EXPECT_TRUE(reg.KeyExists("LORVANE\\columns"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Tarnwick\\Other"));
    // The leading backslash means the root, where only Software exists, although Tarnwick is the
    // key now open.
    EXPECT_FALSE(reg.KeyExists("\\Tarnwick"));
    EXPECT_TRUE(reg.HasSubKeys());
    TStringList names;
    reg.GetKeyNames(&names);
    EXPECT_EQ(LinesOf(names), (Lines{"Lorvane", "mid", "Other"}));   // alphabetical, without case

    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick\\Lorvane", false));   // from the root
    EXPECT_EQ(reg.GetCurrentPath(), "Software\\Tarnwick\\Lorvane");
    reg.WriteBool("VisibleMemo", false);
    reg.WriteString("ExportFileDir", "/tmp");
    reg.WriteInteger("visiblememo", 1);   // the same value, another spelling
    // Names come back in the order first written, not sorted as keys are, and keep their first
    // spelling. The write to "visiblememo" changed the existing value, so there are two names and
    // not three. The list filled earlier with key names is replaced, not extended.
    reg.GetValueNames(&names);
    EXPECT_EQ(LinesOf(names), (Lines{"VisibleMemo", "ExportFileDir"}));
    EXPECT_TRUE(reg.ValueExists("VISIBLEMEMO"));
    EXPECT_TRUE(reg.DeleteValue("exportfiledir"));
    EXPECT_FALSE(reg.DeleteValue("exportfiledir"));
    EXPECT_FALSE(reg.ValueExists("ExportFileDir"));

    // Roots are apart.
    TRegistry user;
    // No root was set here, so the default root is in use, and it does not show what was written
    // under HKEY_LOCAL_MACHINE.
    EXPECT_FALSE(user.KeyExists("\\Software\\Tarnwick"));

    // Takes the whole subtree, Lorvane\Columns included, but leaves the parent Software; a second
    // delete finds nothing and says false.
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Tarnwick"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Tarnwick"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Tarnwick\\Lorvane\\Columns"));
    EXPECT_TRUE(reg.KeyExists("\\Software"));
    // The open key went with it.
    EXPECT_THROW(reg.WriteInteger("X", 1), ERegistryException);
    // A control character in a key name is refused even when creation is asked for.
    EXPECT_FALSE(reg.OpenKey("\\Bad\x01Name", true));
}

TEST_F(RegistryTest, TwoObjectsSeeEachOthersWrites)
{
    TRegistry first, second;
    ASSERT_TRUE(first.OpenKey(OptionsKey, true));
    // Both objects hold the key open before any write, so the reads below show that neither works
    // from a private copy taken at opening.
    ASSERT_TRUE(second.OpenKey(OptionsKey, false));
    first.WriteInteger("comboxH", 2);
    EXPECT_EQ(second.ReadInteger("comboxH"), 2);
    second.WriteInteger("comboxAngle", 1);
    first.WriteInteger("comboxXY", 3);   // must not lose the other's value
    TRegistry third;
    ASSERT_TRUE(third.OpenKey(OptionsKey, false));
    EXPECT_EQ(third.ReadInteger("comboxAngle"), 1);
    EXPECT_EQ(third.ReadInteger("comboxXY"), 3);
}

TEST(RegistryPlaceTest, NothingIsWrittenOutsideTheHive)
{
    // Three separate folders let the counts tell exactly where a file landed.
    testsupport::TempDir home, config, hive;
    TEnvScope homeEnv("HOME", home.Path());
    TEnvScope configEnv("XDG_CONFIG_HOME", config.Path());
    {
        TEnvScope hiveEnv("LORVANE_REGISTRY_DIR", hive.Path());
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(OptionsKey, true));
        reg.WriteInteger("comboxXY", 4);
        // Changing the root drops the earlier path, so ".lvd" opens directly under the new root
        // and leads to a second hive file.
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey(".lvd", true));
        reg.WriteString("", "LorvaneFileType");
        EXPECT_EQ(classestest::EntriesIn(home.Path()), 0);
        EXPECT_EQ(classestest::EntriesIn(config.Path()), 0);
        EXPECT_EQ(classestest::EntriesIn(hive.Path()), 2);   // one file per root
    }
    // Without the variable the hive lives in the configuration folder.
    TEnvScope hiveEnv("LORVANE_REGISTRY_DIR", std::nullopt);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\X", true));
        reg.WriteInteger("N", 1);
    }
    EXPECT_TRUE(std::filesystem::is_directory(config.Path() + "/lorvane/registry"));
    EXPECT_EQ(classestest::EntriesIn(config.Path() + "/lorvane/registry"), 1);
    EXPECT_EQ(classestest::EntriesIn(home.Path()), 0);
    // With this variable gone too, the place falls back to .config under HOME. The key written a
    // moment ago is in the other folder, so it must not be found.
    TEnvScope noConfig("XDG_CONFIG_HOME", std::nullopt);
    TRegistry fromHome;
    EXPECT_FALSE(fromHome.KeyExists("\\Software\\X"));
    ASSERT_TRUE(fromHome.OpenKey("Software\\Y", true));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/.config/lorvane/registry"));
}

}  // namespace

/*
 * Checks two INI classes, TIniFile and TMemIniFile, against real files in a temporary directory.
 * Most tests start from the same GBK text, which the fixture writes anew for each, and compare
 * values read through the classes or the raw bytes on disk. TIniFile goes to the disk at each
 * access, while TMemIniFile loads when it is made or renamed and saves only on UpdateFile. The
 * tests of failures hold both to one rule: a refused read or write leaves the file, and the values
 * already loaded, as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using classestest::LinesOf;

// A config.ini as users keep it: comments, odd spacing, a repeated section.
const char* const ConfigText =
    "; names of soils and rocks\r\n"
    "[soil]\r\n"
    "count=2\r\n"
    "NAME1=砂土\r\n"
    "Name1=shadowed\r\n"
    "\r\n"
    "[SOIL]\r\n"
    "NAME2=hidden\r\n"
    "[Rock]\r\n"
    "  Count = 1  \r\n"
    "NAME1 = \"花岗岩\"\r\n";

class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        file = dir.File("config.ini");
        // The source text is UTF-8 while the classes expect the file in GBK, so it is converted
        // before it is written.
        testsupport::WriteFileBytes(file, Utf8ToGbk(ConfigText));
    }
    testsupport::TempDir dir;
    std::string file;
};

// The way the main window reads its soil and rock names.
Lines NamesOf(TCustomIniFile& ini, const String& section)
{
    Lines names;
    // A section or Count that is missing gives 0 and so an empty list. Count alone decides the
    // length: a missing key adds an empty name and the ones after it keep their places.
    int count = ini.ReadInteger(section, "Count", 0);
    for (int i = 1; i <= count; ++i) names.push_back(ini.ReadString(section, "NAME" + std::to_string(i), ""));
    return names;
}

TEST_F(IniFileTest, SectionsAndKeysWithoutCaseFirstOccurrenceWins)
{
    TIniFile ini(file);
    TMemIniFile mem(file);
    for (TCustomIniFile* each : {static_cast<TCustomIniFile*>(&ini), static_cast<TCustomIniFile*>(&mem)}) {
        SCOPED_TRACE(each->ClassName());
        // Count=2 with only NAME1: the second name is the default, empty.
        EXPECT_EQ(NamesOf(*each, "SOIL"), (Lines{"砂土", ""}));
        EXPECT_EQ(NamesOf(*each, "rock"), (Lines{"花岗岩"}));
        // NAME2 stands only in the second [SOIL] block. A repeated section is neither merged nor
        // searched, so the default comes back.
        EXPECT_EQ(each->ReadString("Soil", "name2", "none"), "none");

        TStringList list;
        each->ReadSections(&list);
        EXPECT_EQ(LinesOf(list), (Lines{"soil", "Rock"}));
        each->ReadSection("SOIL", &list);
        // Name1 repeats NAME1 in other case and is left out; the listed spelling is that of the
        // first occurrence.
        EXPECT_EQ(LinesOf(list), (Lines{"count", "NAME1"}));
        each->ReadSectionValues("ROCK", &list);
        // The file has spaces around both entries and quotes around the rock name; none of them
        // belongs to the value.
        EXPECT_EQ(LinesOf(list), (Lines{"Count=1", "NAME1=花岗岩"}));
        EXPECT_TRUE(each->SectionExists("rock"));
        EXPECT_FALSE(each->SectionExists("Water"));
        EXPECT_TRUE(each->ValueExists("rock", "name1"));
        EXPECT_FALSE(each->ValueExists("rock", "name2"));
    }
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFileAndGoToDiskInGbk)
{
    {
        TIniFile ini(file);
        ini.WriteString("SOIL", "NAME2", "黏土");
        ini.WriteInteger("Soil", "COUNT", 3);
        ini.DeleteKey("rock", "count");
        ini.EraseSection("ROCK");
        ini.WriteString("Water", "Level", "1.5");
    }
    // COUNT changes the existing line and keeps its spelling "count". NAME2 goes behind the last
    // key of the first [soil] block, before the blank line, and the later [SOIL] block is not
    // touched. Water is new and is added at the end after a blank line.
    EXPECT_EQ(testsupport::ReadFileBytes(file),
              Utf8ToGbk("; names of soils and rocks\r\n"
                        "[soil]\r\n"
                        "count=3\r\n"
                        "NAME1=砂土\r\n"
                        "Name1=shadowed\r\n"
                        "NAME2=黏土\r\n"
                        "\r\n"
                        "[SOIL]\r\n"
                        "NAME2=hidden\r\n"
                        "\r\n"
                        "[Water]\r\n"
                        "Level=1.5\r\n"));
    // 黏土 in GBK.
    EXPECT_NE(testsupport::ReadFileBytes(file).find("NAME2=\xF0\xA4\xCD\xC1\r\n"), std::string::npos);
    TMemIniFile back(file);
    EXPECT_EQ(NamesOf(back, "soil"), (Lines{"砂土", "黏土", ""}));
}

TEST_F(IniFileTest, ACharacterOutsideGbkIsRefusedAndTheFileStaysAsItWas)
{
    const std::string before = testsupport::ReadFileBytes(file);
    const String emoji = "\xF0\x9F\x98\x80";
    TIniFile ini(file);
    EXPECT_THROW(ini.WriteString("SOIL", "NAME2", emoji), EConvertError);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    EXPECT_EQ(ini.ReadString("SOIL", "NAME2", "none"), "none");

    TMemIniFile mem(file);
    mem.WriteString("SOIL", "NAME2", emoji);
    // The value is accepted in memory and fails only here, when the text is converted for the
    // disk. TIniFile above fails in WriteString itself.
    EXPECT_THROW(mem.UpdateFile(), EConvertError);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);

    // Texts that an INI line cannot hold are refused before anything is written.
    EXPECT_THROW(ini.WriteString("SOIL", "NAME2", "two\r\nlines"), EIniFileException);
    // Read back, "A=B=x" would be the key A with the value "B=x", and a ] inside a section name
    // would end the header too early.
    EXPECT_THROW(ini.WriteString("SOIL", "A=B", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("SO]IL", "A", "x"), EIniFileException);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    // Only config.ini may be in the directory, so a refused write must not leave a helper file
    // behind either.
    EXPECT_EQ(classestest::EntriesIn(dir.Path()), 1);
}

TEST_F(IniFileTest, TypedValues)
{
    TMemIniFile ini(file);
    struct IntCase {
        const char* Text;
        int Expected;
    };
    // -99 is the default passed to ReadInteger and marks texts that are no number. 0xFFFFFFFF
    // fills all 32 bits and comes out as -1; "0x" has no digits after the prefix.
    const IntCase ints[] = {{"12", 12}, {"-7", -7},       {"0x1F", 31}, {"0XfF", 255},
                            {"0xFFFFFFFF", -1}, {"0x", -99}, {"abc", -99}, {"", -99}, {"0x1G", -99}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.Text);
        ini.WriteString("T", "V", c.Text);
        EXPECT_EQ(ini.ReadInteger("T", "V", -99), c.Expected);
    }
    struct BoolCase {
        const char* Text;
        bool Default;
        bool Expected;
    };
    // Text other than "0" counts as true in these cases, even "yes". Empty text is no value, so
    // the default decides, which is why it is tried with both.
    const BoolCase bools[] = {{"0", true, false}, {"1", false, true},  {"-1", false, true},
                              {"yes", false, true}, {"", true, true},   {"", false, false}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.Text);
        ini.WriteString("T", "B", c.Text);
        EXPECT_EQ(ini.ReadBool("T", "B", c.Default), c.Expected);
    }
    EXPECT_TRUE(ini.ReadBool("T", "missing", true));

    ini.WriteBool("T", "On", true);
    ini.WriteBool("T", "Off", false);
    EXPECT_EQ(ini.ReadString("T", "On", ""), "1");
    EXPECT_EQ(ini.ReadString("T", "Off", ""), "0");
    ini.WriteFloat("T", "F", 0.01);
    EXPECT_EQ(ini.ReadString("T", "F", ""), "0.01");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "F", 0), 0.01);
    // The decimal sign in the file is a point, so "1,5" is not read as 1.5 or cut to 1; the
    // default 9 is returned.
    ini.WriteString("T", "F", "1,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "F", 9), 9);
    {
        // A locale with a decimal comma changes nothing in the file.
        TFormatSettings saved = FormatSettings();
        TFormatSettings comma = saved;
        comma.DecimalSeparator = ',';
        SetFormatSettings(comma);
        ini.WriteFloat("T", "F", -2.25);
        // The settings are shared by the whole process, so they are put back right after the write
        // and before the result is looked at.
        SetFormatSettings(saved);
    }
    EXPECT_EQ(ini.ReadString("T", "F", ""), "-2.25");

    const TDateTime day = EncodeDate(2024, 2, 29);
    ini.WriteDate("T", "D", day);
    EXPECT_DOUBLE_EQ(ini.ReadDate("T", "D", 0), day);
    ini.WriteString("T", "D", "not a date");
    EXPECT_DOUBLE_EQ(ini.ReadDate("T", "D", 1), 1);
}

TEST_F(IniFileTest, BinaryValuesAreUpperCaseHexAndRoundTrip)
{
    TIniFile ini(file);
    const std::string bytes("\x00\x01\xAB\xFF\x10", 5);
    TMemoryStream out;
    out.WriteBuffer(bytes.data(), 5);
    // Starting at position 1 leaves out the first byte, 00: the four bytes 01 AB FF 10 become the
    // text 01ABFF10. The position itself must not move.
    out.SetPosition(1);   // from the position to the end
    ini.WriteBinaryStream("SECTION", "DATA", &out);
    EXPECT_EQ(ini.ReadString("SECTION", "DATA", ""), "01ABFF10");
    EXPECT_EQ(out.GetPosition(), 1);

    TMemoryStream in;
    EXPECT_EQ(ini.ReadBinaryStream("section", "data", &in), 4);
    EXPECT_EQ(in.GetPosition(), 0);   // ready to be read
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.GetMemory()), 4), bytes.substr(1));

    TStringStream text;
    ini.WriteString("SECTION", "DATA", "e4b8ad");   // lower case reads too
    EXPECT_EQ(ini.ReadBinaryStream("SECTION", "DATA", &text), 3);
    EXPECT_EQ(text.GetDataString(), "中");
    EXPECT_EQ(ini.ReadBinaryStream("SECTION", "none", &text), 0);

    // "0G" has a character that is no hex digit, and "ABC" has an odd number of digits, so half a
    // byte is left. In both cases the target stream must stay empty.
    for (const char* bad : {"0G", "ABC"}) {
        SCOPED_TRACE(bad);
        ini.WriteString("SECTION", "DATA", bad);
        TMemoryStream untouched;
        EXPECT_THROW(ini.ReadBinaryStream("SECTION", "DATA", &untouched), EConvertError);
        EXPECT_EQ(untouched.GetSize(), 0);
    }
}

TEST(IniFileMissingTest, AMissingFileReadsAsEmptyAndIsMadeByTheFirstWrite)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("none.ini");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("SOIL", "Count", 0), 0);
    TStringList list;
    ini.ReadSections(&list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Made while the file is still missing, so this object holds nothing and does not notice the
    // [A] section written through ini below.
    TMemIniFile mem(file);
    EXPECT_FALSE(mem.SectionExists("SOIL"));

    ini.WriteString("A", "K", "V");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "[A]\r\nK=V\r\n");

    // The in-memory file writes only when told to, not when freed.
    mem.WriteString("B", "K", "W");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "[A]\r\nK=V\r\n");
    // Loads the file again and drops the unsaved section B. Without this step UpdateFile would
    // save contents that lack [A]; B is then written anew.
    mem.Rename(file, true);
    EXPECT_EQ(mem.ReadString("A", "K", ""), "V");
    mem.WriteString("B", "K", "W");
    mem.UpdateFile();
    // Another object on the same file sees it at its next read.
    EXPECT_EQ(ini.ReadString("b", "k", ""), "W");
    EXPECT_THROW(TIniFile(dir.File("no/folder.ini")).WriteString("A", "K", "V"), EFCreateError);
}

TEST_F(IniFileTest, AFileThatIsNotGbkIsRefusedByNameAndTheValuesKept)
{
    TMemIniFile mem(file);
    TIniFile ini(file);
    EXPECT_EQ(NamesOf(ini, "rock"), (Lines{"花岗岩"}));
    const std::string good = testsupport::ReadFileBytes(file);
    // A lead byte followed by a line break is no GBK character.
    testsupport::WriteFileBytes(file, "[Rock]\r\nCount=1\r\nNAME1=\x81\r\n");
    // Offset 23 is the place of the byte 0x81: "[Rock]" and its line break take 8 bytes, "Count=1"
    // and its break 9, and "NAME1=" 6.
    const std::string message = file + ": Cannot read text in the system code page GBK: the bytes 0x81 0x0D at "
                                       "offset 23 are not a GBK character";
    auto refused = [&](const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, message);
        }
    };
    refused([&] { mem.Rename(file, true); });
    EXPECT_EQ(NamesOf(mem, "rock"), (Lines{"花岗岩"}));   // the values read before stay
    // The file object reads the disk at every access: it refuses until the file is mended.
    refused([&] { ini.ReadString("Rock", "NAME1", ""); });
    refused([&] { ini.ReadString("Rock", "NAME1", ""); });
    testsupport::WriteFileBytes(file, good);
    EXPECT_EQ(NamesOf(ini, "rock"), (Lines{"花岗岩"}));
}

TEST(IniFileDamageTest, DamagedFilesAreRefusedCleanlyOrReadWhole)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("config.ini");
    const std::string good = Utf8ToGbk(ConfigText);
    int read = 0, refused = 0;
    for (const auto& m : testsupport::Mutations(good, 21, 300)) {
        // The good text goes to disk first, so that mem holds known values before Rename meets the
        // damaged bytes. A refusal can then be checked against the rock name loaded earlier.
        testsupport::WriteFileBytes(file, good);
        TMemIniFile mem(file);
        testsupport::WriteFileBytes(file, m.bytes);
        try {
            mem.Rename(file, true);
            ++read;
            // Read whole: every section and every value of it can be had.
            TStringList sections, values;
            mem.ReadSections(&sections);
            for (int i = 0; i < sections.GetCount(); ++i) mem.ReadSectionValues(sections.Get(i), &values);
        } catch (const EConvertError& e) {
            ++refused;
            // rfind with position 0 can match only at the very start, so this tests that the
            // message begins with the file name and the reason.
            EXPECT_EQ(e.Message.rfind(file + ": Cannot read text in the system code page GBK: ", 0), 0u) << m.what;
            EXPECT_EQ(NamesOf(mem, "rock"), (Lines{"花岗岩"})) << m.what;
        }
    }
    // Both outcomes must occur at least once; otherwise one of the two branches above would have
    // checked nothing.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace

/*
 * Checks how text resources are looked up in the program folder's strings.txt and what a malformed
 * table reports. The fixture points the program folder at a temporary directory and resets the
 * table before and after each test, because both are process-wide. The first LoadResString after a
 * reset reads the table, so a test must write its file before asking for a text; LoadStringTable
 * loads a named file at once.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ResStrings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

const TResStringRec sGreeting("sGreeting");
const TResStringRec sTwoLines("sTwoLines");
const TResStringRec sMissing("sMissing");

class ResStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetStringTable();
        SetProgramFolder(Dir.Path());
    }
    void TearDown() override
    {
        ResetStringTable();
        SetProgramFolder(String());
    }
    void Write(const std::string& name, const std::string& text) { testsupport::WriteFileBytes(Dir.File(name), text); }
    testsupport::TempDir Dir;
};

TEST_F(ResStringsTest, TextsComeFromTheProgramsTable)
{
    // Both line endings, a comment and an empty line are mixed on purpose; the doubled backslashes
    // reach the file as single ones, for the loader to decode.
    Write("strings.txt", "; comment\r\n\nsGreeting=你好, world\r\nsTwoLines=one\\ntwo\\t\\\\x\n");
    EXPECT_EQ(LoadResString(&sGreeting), "你好, world");
    EXPECT_EQ(LoadResString(&sTwoLines), "one\ntwo\t\\x");
    // An identifier absent from the table yields its own name, and a null record yields an empty
    // text.
    EXPECT_EQ(LoadResString(&sMissing), "sMissing");
    EXPECT_EQ(LoadResString(nullptr), "");
}

TEST_F(ResStringsTest, ADamagedTableIsRefusedWithItsPlaceAndTheOldOneStays)
{
    Write("strings.txt", "sGreeting=hello\n");
    ASSERT_EQ(LoadResString(&sGreeting), "hello");
    struct Case {
        const char* Content;
        const char* Problem;
    };
    const Case cases[] = {
        {"sGreeting=hi\nno equals sign\n", "line 2: an entry needs an identifier, '=' and its text"},
        {"2nd=x\n", "line 1: \"2nd\" is not an identifier"},
        {"=x\n", "line 1: \"\" is not an identifier"},
        {"sGreeting=a\nsGreeting=b\n", "line 2: \"sGreeting\" is given twice"},
        {"sGreeting=bad \\q escape\n", "line 1: unknown escape \\q"},
        {"sGreeting=ends\\\n", "line 1: the text ends inside an escape"},
        {"; fine\nsGreeting=\xC4\xE3\n", "line 2: the text is not UTF-8"},
    };
    for (const Case& c : cases) {
        Write("damaged.txt", c.Content);
        const String file = Dir.File("damaged.txt");
        EXPECT_EQ(testsupport::WhatThrew([&] { LoadStringTable(file); }),
                  (testsupport::Thrown{"EReadError", "The string table \"" + file + "\", " + c.Problem}));
        // Some damaged files begin with a valid sGreeting entry, so this also shows that nothing
        // is taken over from a partly read table.
        EXPECT_EQ(LoadResString(&sGreeting), "hello");
    }
    const String none = Dir.File("none.txt");
    EXPECT_EQ(testsupport::WhatThrew([&] { LoadStringTable(none); }),
              (testsupport::Thrown{"EReadError", "Cannot open the string table \"" + none + "\""}));
}

TEST_F(ResStringsTest, WithoutATableTheFirstTextReportsIt)
{
    const String file = IncludeTrailingPathDelimiter(Dir.Path()) + "strings.txt";
    EXPECT_EQ(testsupport::WhatThrew([&] { LoadResString(&sGreeting); }),
              (testsupport::Thrown{"EReadError", "Cannot open the string table \"" + file + "\""}));
}

}  // namespace

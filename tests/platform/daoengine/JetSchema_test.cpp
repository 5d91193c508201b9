// The schema text the template database is made from.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/daoengine/JetSchema.h"

namespace {

// Feeds small schema texts to the parser and compares the resulting tables, INSERT statements and
// error messages with exact expectations. Each test parses its own text, so none depends on
// another having run.
TEST(JetSchemaTest, PasswordScramblerIsItsOwnInverse)
{
    const std::string key = "qrwtz40817MKPXS25936hdfjv";
    // Only the round trip is checked, so the scrambled form itself may change without failing
    // here.
    EXPECT_EQ("Lv#Sect2006Geo!Prof9", jet::ScramblePassword(jet::ScramblePassword("Lv#Sect2006Geo!Prof9", key), key));
    EXPECT_THROW(jet::ParseSchema("table T\n  field A Nonsense\n"), std::runtime_error);
    // The outer quotes delimit the default and each doubled quote inside yields one, so """x"""
    // becomes the three characters "x". The minus after A marks that index field as descending.
    const jet::Schema s = jet::ParseSchema("table T\n  field A Text 5 required default=\"\"\"x\"\"\" # note\n  index I unique A-\n");
    // Fatal on mismatch, because the lines below index into tables[0].
    ASSERT_EQ(1u, s.tables.size());
    EXPECT_EQ("\"x\"", s.tables[0].fields[0].defaultValue);
    EXPECT_EQ(5, s.tables[0].fields[0].size);
    EXPECT_TRUE(s.tables[0].indexes[0].fields[0].descending);
}

TEST(JetSchemaTest, RowsBecomeInsertsWithTypedLiterals)
{
    const jet::Schema s = jet::ParseSchema(
        "table T\n  field ID Long autonumber\n  field Name Text 50\n  field N Long\n  field F YesNo\n"
        "  row Name=\"a \"\"b\"\"\" N=3 F=Yes\n  row N=-1 F=No\n");
    ASSERT_EQ(s.inserts.size(), 2u);
    // ID is absent because the row gives it no value; Yes turns into True, and quotes inside text
    // stay doubled in the SQL literal.
    EXPECT_EQ(s.inserts[0], "INSERT INTO [T] ([Name], [N], [F]) VALUES (\"a \"\"b\"\"\", 3, True)");
    EXPECT_EQ(s.inserts[1], "INSERT INTO [T] ([N], [F]) VALUES (-1, False)");
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers in the messages count from 1.
    const Case cases[] = {
        {"row A=1\n", "schema line 1: row outside a table"},
        {"table T\n  field A Long\n  row B=1\n", "schema line 3: row names no field B"},
        {"table T\n  field A YesNo\n  row A=1\n", "schema line 3: a Yes/No value is Yes or No"},
        {"table T\n  field A Long\n  row A\n", "schema line 3: row wants field=value"},
        {"table T\n  field A Long\n  row\n", "schema line 3: row wants values"},
    };
    for (const Case& c : cases) {
        try {
            jet::ParseSchema(c.text);
            // Reached only when parsing did not throw; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

}  // namespace

// The schema text the template database is made from.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/daoengine/JetSchema.h"

namespace {

TEST(JetSchemaTest, PasswordScramblerIsItsOwnInverse)
{
    const std::string key = "qrwtz40817MKPXS25936hdfjv";
    EXPECT_EQ("Lv#Sect2006Geo!Prof9", jet::ScramblePassword(jet::ScramblePassword("Lv#Sect2006Geo!Prof9", key), key));
    EXPECT_THROW(jet::ParseSchema("table T\n  field A Nonsense\n"), std::runtime_error);
    const jet::Schema s = jet::ParseSchema("table T\n  field A Text 5 required default=\"\"\"x\"\"\" # note\n  index I unique A-\n");
    ASSERT_EQ(1u, s.tables.size());
    EXPECT_EQ("\"x\"", s.tables[0].fields[0].defaultValue);
    EXPECT_EQ(5, s.tables[0].fields[0].size);
    EXPECT_TRUE(s.tables[0].indexes[0].fields[0].descending);
}

}  // namespace

// Parameters: the ":name" places of an SQL text and their values.

#include <gtest/gtest.h>

#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixtures.h"

using namespace dbtest;

namespace {
// One row of the parse test. The sql text goes into ParseSQL, whose return value must equal
// parsed, and the names it created must come back from GetParamNames as the joined list in names.
// The name field labels the row in the test output.
struct ParseCase {
    const char* name;
    const char* sql;
    const char* names;   // ';'-separated, as created
    const char* parsed;
};

// Names match without regard to case and keep their first spelling, yet each place gets its own
// mark: "a=:X or b=:x and c=:Y" gives three question marks but only the two parameters X and Y.
const ParseCase ParseCases[] = {
    {"One parameter", "Select * from dbBedinfo where ZKnumber=:ZKnumber", "ZKnumber",
     "Select * from dbBedinfo where ZKnumber=?"},
    {"Repeated names make one parameter", "a=:X or b=:x and c=:Y", "X;Y", "a=? or b=? and c=?"},
    {"Quoted texts are skipped", "a=':no' and b=\":no2\" and c=:yes", "yes", "a=':no' and b=\":no2\" and c=?"},
    {"Doubled quotes stay inside", "a='it''s :no' and b=:yes", "yes", "a='it''s :no' and b=?"},
    {"Bracketed names are skipped", "select [a:b] from t where c=:p", "p", "select [a:b] from t where c=?"},
    {"Times are no parameters", "d=#1/2/2003 10:30:00# and e=:e", "e", "d=#1/2/2003 10:30:00# and e=?"},
    {"Double colon stays", "a::b and c=:c", "c", "a::b and c=?"},
    {"Quoted parameter name", "a=:\"my name\"", "my name", "a=?"},
    {"Name ends at an operator", "a=:p1+:p2)", "p1;p2", "a=?+?)"},
    {"No parameters", "delete * from t", "", "delete * from t"},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ParseCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

TEST_P(ParseTest, FindsTheNames)
{
    const ParseCase& c = GetParam();
    TParams params;
    EXPECT_EQ(params.ParseSQL(c.sql, true), c.parsed);
    EXPECT_EQ(params.GetParamNames(), c.names);
}

INSTANTIATE_TEST_SUITE_P(Params, ParseTest, testing::ValuesIn(ParseCases), Named());

TEST(ParamValues, TypesFollowTheValues)
{
    TParams params;
    params.ParseSQL("a=:s and b=:i and c=:d and e=:n", true);
    // The lookup ignores case, since the SQL text says :s. Each setter also fixes DataType, which
    // the checks below read back.
    params.ParamByName("S")->SetAsString("ZK1");
    params.ParamByName("i")->SetValue(Variant(5));
    params.ParamByName("d")->SetAsDate(EncodeDate(2020, 12, 31));
    EXPECT_EQ(params.ParamByName("s")->DataType, ftString);
    EXPECT_EQ(params.ParamByName("i")->DataType, ftInteger);
    EXPECT_EQ(params.ParamByName("d")->DataType, ftDate);
    // Nothing was assigned to n, so it is null, and a null reads as empty text instead of
    // throwing.
    EXPECT_TRUE(params.ParamByName("n")->IsNull());
    EXPECT_EQ(params.ParamByName("n")->GetAsString(), "");
    EXPECT_EQ(WhatThrew([&] { params.ParamByName("zz"); }), DbError("Parameter 'zz' not found"));

    // Re-parsing keeps the values of names that stay.
    TParams next;
    next.ParseSQL("x=:i and y=:new", true);
    // Values are matched by name: i takes over its 5, new stays null, and s, d and n are not
    // added, so the count remains 2.
    next.AssignValues(params);
    EXPECT_EQ(next.ParamByName("i")->GetAsInteger(), 5);
    EXPECT_TRUE(next.ParamByName("new")->IsNull());
    EXPECT_EQ(next.Count(), 2);
}

TEST(ParamValues, TakesAFieldsValueAndType)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 2);
    // Moves to the second row, whose Name is r2 and whose ID is 2.
    ds.Next();
    TParam p(nullptr, "ZKNumber");
    // The parameter's name need not match the field's. With no type given at construction, p takes
    // the field's type.
    p.AssignField(ds.FieldByName("Name"));
    EXPECT_EQ(p.DataType, ftString);
    EXPECT_EQ(p.GetAsString(), "r2");
    TParam typed(nullptr, "n", ftFloat);
    typed.AssignField(ds.FieldByName("ID"));
    EXPECT_EQ(typed.DataType, ftFloat);   // a type of its own stays
    EXPECT_DOUBLE_EQ(typed.GetAsFloat(), 2.0);
}

// The Jet statements the program sends, run against the template database.

#include "tests/platform/daoengine/JetFixture.h"

#include <sqlite3.h>

#include "platform/daoengine/JetFunctions.h"
#include "platform/daoengine/JetSql.h"
#include "tests/support/SqlCorpus.h"

namespace {

using jettest::Engine;
using jettest::Thrown;
using jettest::WhatThrew;
using jettest::JetFixture;

// Runs Jet SQL text against the fixture's database and compares rows, row counts and errors with
// fixed expectations. Action statements go through Exec, and Scalar and Column read back what they
// left. WhatThrew and Refusal turn a thrown engine error into a value that can be compared, while
// Stored asks SQLite directly, so the type a value was really kept in shows. Most checks depend on
// the statements before them in the same test, so the order inside a test matters. Many also count
// on tables that start without rows. The last test needs no database and only splits a SELECT into
// its parts.
class JetSqlTest : public JetFixture {
protected:
    // Dist runs 0, 10, 20, 25 and Space holds the step from the point before: 10, 10, 5. Points 2
    // and 4 have H 0, which gives statements that look for H=0 something to find. Only the first
    // row sets Memo, to an empty text; the others leave it out.
    void SeedPoints()
    {
        Exec("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer, Memo) VALUES (1, \"起点\", 100, 0, 0, \"DGX\", \"\")");
        Exec("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (2, \"地形点\", 0, 10, 10, \"DGX\")");
        Exec("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (3, \"地形点\", 104, 20, 10, \"Road\")");
        Exec("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (4, \"终点\", 0, 25, 5, \"Road\")");
    }
    // The number is pasted between double quotes as it is, so it must not contain a double quote
    // itself. The test from 5 to 6 goes in before the one from 2 to 3, so insertion order differs
    // from depth order.
    void SeedBorehole(const std::string& number)
    {
        Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"" + number
             + "\", 300, 10.2, \"1:100\", \"91 10.2\", \"干孔\")");
        Exec("INSERT INTO dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) VALUES (\"" + number + "\", 5, 6, \"0.3\", \"压水试验\")");
        Exec("INSERT INTO dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) VALUES (\"" + number + "\", 2, 3, \"0.1\", \"压水试验\")");
    }
};

// Every statement the program runs, with its values filled in, is accepted.
TEST_F(JetSqlTest, CorpusRunsOnTheTemplate)
{
    // The statements are given rows to work on, so that updates, copies and deletes touch data and
    // do not merely parse.
    SeedPoints();
    SeedBorehole("ZK1");
    const auto& actions = testsupport::ProgramActionStatements();
    // All actions run in list order on one database, so each meets whatever the earlier ones left.
    // The statement is streamed into the message because the loop would otherwise not show which
    // one failed.
    for (const char* sql : actions) EXPECT_NO_THROW(Exec(sql)) << sql;

    // The actions may have changed or removed the first seed, so the queries get fresh rows. These
    // calls stand outside EXPECT_NO_THROW: the seed has to be accepted on top of whatever the
    // actions left.
    SeedPoints();
    SeedBorehole("ZK1");
    std::vector<const char*> selects = testsupport::ProgramQueries();
    // What the parameter expansion of a null value used to leave behind.
    selects.push_back("Select * from dbBedinfo where ZKnumber= IS NULL");
    for (const char* sql : selects) {
        // The search looks for the equals sign together with IS NULL, so a proper condition such
        // as "Memo IS NULL" does not match and must still open. A corpus query holding the broken
        // form is expected to be refused as well, not just the one added above.
        if (std::string(sql).find("= IS NULL") != std::string::npos) {
            // The parameter expansion of a null value leaves "= IS NULL", which the engine refuses.
            EXPECT_EQ(WhatThrew([&] { jet::Recordset::Open(db, sql, jet::dbOpenDynaset, 0, jet::dbOptimistic); }),
                      Engine("Syntax error (missing operator) in query expression 'near \"IS\": syntax error'.")) << sql;
            continue;
        }
        // Only opening is tested here. No row is read, and the returned recordset is dropped at
        // the end of the statement.
        EXPECT_NO_THROW(jet::Recordset::Open(db, sql, jet::dbOpenDynaset, 0, jet::dbOptimistic)) << sql;
    }
}

// Statements and the rows they leave.
TEST_F(JetSqlTest, StatementsLeaveTheRowsTheySay)
{
    // setup holds statements separated by semicolons and may be empty. expect is the first row of
    // query with its columns joined by "|", a Null giving an empty text.
    struct Case { const char* setup; const char* query; const char* expect; };
    // Worked values: Dist becomes 25-4=21, and the angle goes 300+180=480, then 480-360=120. The
    // deviation of 4 and 6 is the root of (1+1)/(2-1), about 1.414. In "A[*]*" the bracketed star
    // stands for itself, so "a*b" matches and "axb" does not. In "zk#?" the # takes one digit and
    // the ? one character, so "ZK12" matches and "ZKA" does not. The last case never sets
    // SectionName, so the text it reads is the column's default.
    const Case cases[] = {
        // INSERT ... SELECT * matches columns by name between different column orders.
        {"INSERT INTO HandKeyInput (ID, PointType, H, Dist, Memo, X) VALUES (7, \"数据输入点\", 99.5, 12, \"m\", 3);"
         "INSERT Into GetPoint SELECT * FROM HandKeyInput",
         "Select ID, PointType, H, Dist, Memo, X From GetPoint", "7|数据输入点|99.5|12|m|3"},
        // DELETE * with and without a condition.
        {"INSERT INTO GetPoint (ID, PointType) VALUES (1, \"地形点\");INSERT INTO GetPoint (ID, PointType) VALUES (2, \"起点\");"
         "DELETE * FROM GetPoint where PointType=\"地形点\"",
         "Select Count(*) From GetPoint", "1"},
        {"INSERT INTO GetPoint (ID) VALUES (1);INSERT INTO GetPoint (ID) VALUES (2);DELETE  * FROM GetPoint",
         "Select Count(*) From GetPoint", "0"},
        // UPDATE with arithmetic and the blank before the comma.
        {"INSERT INTO GetPoint (ID, H, Dist) VALUES (1, 0, 10);UPDATE GetPoint SET H=101.50 ,Memo=\"高程系自动计算\" WHERE ID=1",
         "Select H, Memo From GetPoint", "101.5|高程系自动计算"},
        {"INSERT INTO SectionDataPlot (ID, Dist, SectionAngle) VALUES (1, 4, 300);"
         "UPDATE SectionDataPlot SET Dist=25-Dist;UPDATE SectionDataPlot SET SectionAngle=SectionAngle+180;"
         "UPDATE SectionDataPlot SET SectionAngle=SectionAngle-360 WHERE SectionAngle>=360",
         "Select Dist, SectionAngle From SectionDataPlot", "21|120"},
        // Aggregates over no rows are Null; Count is 0.
        {"", "Select Max(H) as MaxH From GetPoint", ""},
        {"", "Select Count(H) From GetPoint WHERE H=0", "0"},
        {"", "Select Avg(caclN) as AvgCaclN From dbDongtanDataEdit", ""},
        // stdev: Null under two values, the sample deviation from two on.
        {"INSERT INTO dbDongtanDataEdit (DTNumber, Depth, caclN) VALUES (\"DT1\", 0.3, 4)",
         "Select stdev(caclN) as stdevCaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3", ""},
        {"INSERT INTO dbDongtanDataEdit (DTNumber, Depth, caclN) VALUES (\"DT1\", 0.3, 4);"
         "INSERT INTO dbDongtanDataEdit (DTNumber, Depth, caclN) VALUES (\"DT1\", 0.6, 6)",
         "Select stdev(caclN) as stdevCaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
         "1.4142135623730951"},
        // Text comparison with = ignores letter case; so does LIKE with the engine's wildcards.
        {"INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"ZK1\", 1, 1, \"1:100\", \"91 1\", \"\")",
         "Select ZKNumber From Histogram WHERE ZKNumber=\"zk1\"", "ZK1"},
        {"INSERT INTO GetPoint (ID, Memo) VALUES (1, \"a*b\");INSERT INTO GetPoint (ID, Memo) VALUES (2, \"axb\")",
         "Select ID From GetPoint WHERE Memo LIKE \"A[*]*\"", "1"},
        {"INSERT INTO GetPoint (ID, Memo) VALUES (1, \"ZK12\");INSERT INTO GetPoint (ID, Memo) VALUES (2, \"ZKA\")",
         "Select ID From GetPoint WHERE Memo LIKE LCASE(\"zk#?\")", "1"},
        // Dates as #m/d/yyyy#, True/False, IS NULL.
        {"INSERT INTO Dongtan (DTNumber, Altitude, Depth, Scale, TestDate) VALUES (\"D\", 1, 1, \"1:100\", #12/31/2020#)",
         "Select Count(*) From Dongtan WHERE TestDate=#12/31/2020# AND TestDate<#1/1/2021 13:05:00#", "1"},
        {"INSERT INTO CustomTable (Name, flagPlot) VALUES (\"a\", True);INSERT INTO CustomTable (Name, flagPlot) VALUES (\"b\", False)",
         "Select Name From CustomTable WHERE flagPlot=True", "a"},
        {"INSERT INTO GetPoint (ID) VALUES (1);INSERT INTO GetPoint (ID, Memo) VALUES (2, \"x\")",
         "Select ID From GetPoint WHERE Memo IS NULL", "1"},
        // Columns named like words of the language.
        {"INSERT INTO CustomTable ([Name], [Order], Hight) VALUES (\"n\", \"o\", 5)",
         "Select [Order], Name, Hight From CustomTable", "o|n|5"},
        {"INSERT INTO SectionLine (SectionNumber, Length, Type, Layer, Handle) VALUES (\"1\", 12.5, \"LINE\", \"0\", \"2F\")",
         "Select Length, Type, Layer, Handle, SectionName From SectionLine", "12.5|LINE|0|2F|工程地质剖面图"},
    };
    for (const Case& c : cases) {
        // These eight tables are the ones the cases write to, and rows left by one case would
        // change the counts and first rows of the next. A case that writes to another table needs
        // its own delete here.
        Exec("DELETE * FROM GetPoint");
        Exec("DELETE * FROM HandKeyInput");
        Exec("DELETE * FROM SectionDataPlot");
        Exec("DELETE * FROM dbDongtanDataEdit");
        Exec("DELETE * FROM Histogram");
        Exec("DELETE * FROM Dongtan");
        Exec("DELETE * FROM CustomTable");
        Exec("DELETE * FROM SectionLine");
        std::string setup = c.setup;
        size_t start = 0;
        // Cuts the setup at every semicolon, even one inside a quoted text, so no value in a setup
        // may contain one. After the last statement end is the size and start goes one past it,
        // which ends the loop. An empty setup runs nothing, and a trailing semicolon adds no empty
        // statement.
        while (start < setup.size()) {
            size_t end = setup.find(';', start);
            if (end == std::string::npos) end = setup.size();
            Exec(setup.substr(start, end - start));
            start = end + 1;
        }
        // Scalar reads the first row only, so a query that could return several rows has to be
        // narrowed by its condition or by the setup.
        EXPECT_EQ(c.expect, Scalar(c.query)) << c.setup << " | " << c.query;
    }
}

// The copied rows are read back without an ORDER BY, so what is checked is the order in which
// INSERT ... SELECT stored them.
TEST_F(JetSqlTest, InsertSelectKeepsTheOrderByForLaterScans)
{
    // Dist is neither rising nor falling with ID, so a copy that ignored the ORDER BY would give
    // 1, 2, 3 and fail both checks.
    Exec("INSERT INTO GetPoint (ID, Dist) VALUES (1, 30)");
    Exec("INSERT INTO GetPoint (ID, Dist) VALUES (2, 10)");
    Exec("INSERT INTO GetPoint (ID, Dist) VALUES (3, 20)");
    Exec("INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist DESC");
    // Descending Dist is 30, 20, 10, which belongs to IDs 1, 3, 2. Here Column gets a bare table
    // name, further down a Select; both must scan in stored order.
    EXPECT_EQ((std::vector<std::string>{"1", "3", "2"}), Column("SectionDataPlot"));
    Exec("DELETE * FROM SectionDataPlot");
    // The ascending copy goes into the emptied table, so none of the first copy's rows can mix in:
    // 10, 20, 30 gives IDs 2, 3, 1.
    Exec("INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist");
    EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), Column("Select ID From SectionDataPlot"));
}

TEST_F(JetSqlTest, TheTwoTableJoinWithQualifiedNames)
{
    // ZK2 is inserted before ZK1 in both tables, so the expected order can only come from the
    // ORDER BY.
    Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"ZK2\", 310, 9, \"1:100\", \"91 9\", \"3\")");
    Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"ZK1\", 300, 9, \"1:100\", \"91 9\", \"3\")");
    Exec("INSERT INTO dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) VALUES (\"ZK2\", 1, 2, \"a\", \"注水试验\")");
    // The lower-case number must still join to ZK1 and sort as its equal. Ordered by bytes, "zk1"
    // would come after "ZK2" and K would read c, a, b instead of c, b, a.
    Exec("INSERT INTO dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) VALUES (\"zk1\", 5, 6, \"b\", \"压水试验\")");
    Exec("INSERT INTO dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) VALUES (\"ZK1\", 2, 3, \"c\", \"压水试验\")");
    const std::string sql = "Select dbHydrology.ZKNumber,Altitude,BeginDepth,FinishDepth,K,dbHydrology.Kinds From Histogram,dbHydrology "
                            "where Histogram.ZKNumber=dbHydrology.ZKNumber Order BY dbHydrology.ZKNumber,dbHydrology.BeginDepth";
    // The second argument of Column is the zero-based position in the select list: 4 is K and 1 is
    // Altitude.
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), Column(sql, 4));
    EXPECT_EQ((std::vector<std::string>{"300", "300", "310"}), Column(sql, 1));
    auto rs = jet::Recordset::Open(db, sql, jet::dbOpenDynaset, 0, jet::dbOptimistic);
    // A row of a join comes from two tables, so the recordset reports itself read-only even though
    // it was opened as a dynaset with optimistic locking.
    EXPECT_FALSE(rs->Updatable());
    // A field can be looked up by the qualified name it was selected with, which tells it apart
    // from the ZKNumber of the other table.
    EXPECT_EQ(0, rs->FieldIndex("dbHydrology.ZKNumber"));
}

// A value with double quotes survives a Jet string literal unchanged.
TEST_F(JetSqlTest, QuotedValueRoundTrips)
{
    // The value holds two double quotes side by side. That is the hard case, since a doubled quote
    // inside a Jet literal stands for a single one, and a missing escape would lose one of them.
    const std::string value = "He said \"ZK\"\"1\" here";
    Exec("INSERT INTO GetPoint (ID, Memo) VALUES (1, " + jet::JetQuote(value) + ")");
    Exec("INSERT INTO GetPoint (ID, Memo) VALUES (2, \"other\")");
    EXPECT_EQ(value, Scalar("Select Memo From GetPoint Where ID=1"));
    // The same literal now serves as a condition. It has to pick row 1 alone, and the DELETE below
    // must then remove exactly one row and leave the "other" one.
    EXPECT_EQ("1", Scalar("Select ID From GetPoint Where Memo=" + jet::JetQuote(value)));
    EXPECT_EQ(1, Exec("DELETE * FROM GetPoint Where Memo=" + jet::JetQuote(value)));
    EXPECT_EQ("1", Scalar("Select Count(*) From GetPoint"));
}

TEST_F(JetSqlTest, RecordsAffectedCountsChangedRows)
{
    // Odd IDs get H 0 and even ones 5, so rows 1, 3 and 5 match H=0 and the update has to report 3
    // of the 5 rows.
    for (int i = 1; i <= 5; ++i) Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", " + (i % 2 ? "0" : "5") + ")");
    EXPECT_EQ(3, Exec("UPDATE GetPoint SET H=1 WHERE H=0"));
    // The count Exec returns and the one the database keeps must agree after each statement.
    EXPECT_EQ(3, db->RecordsAffected());
    // A delete that matches nothing is no error and reports 0 rather than the 3 of the update
    // before.
    EXPECT_EQ(0, Exec("DELETE * FROM GetPoint WHERE ID>100"));
    EXPECT_EQ(5, Exec("DELETE * FROM GetPoint"));
    EXPECT_EQ(5, db->RecordsAffected());
}

// Broken statements raise the engine's own errors and change nothing.
TEST_F(JetSqlTest, ErrorsHaveTheEnginesNumbers)
{
    // number is 0 for a statement that must succeed, and text is then empty. Otherwise text is the
    // bare message, which Engine turns into the expected thrown value.
    struct Case { const char* sql; int number; const char* text; };
    // An unknown column is taken for a parameter, hence the "Too few parameters" text. The
    // over-long Angle has 11 characters where the field takes 10. The last case is refused
    // although SectionLine has no rows, because the column names are matched before anything is
    // copied.
    const Case cases[] = {
        {"DELETE * FROM NoSuchTable", jet::errInputTableNotFound,
         "The Microsoft Jet database engine cannot find the input table or query 'NoSuchTable'. Make sure it exists and that its name is spelled correctly."},
        {"Select * From NoSuchTable", jet::errInputTableNotFound,
         "The Microsoft Jet database engine cannot find the input table or query 'NoSuchTable'. Make sure it exists and that its name is spelled correctly."},
        {"Select Nothing From GetPoint", jet::errTooFewParameters,
         "Too few parameters. Expected 1."},
        {"UPDATE GetPoint SET H= WHERE ID=1", jet::errSyntaxUpdate,
         "Syntax error in UPDATE statement."},
        {"INSERT INTO GetPoint (ID VALUES (1)", jet::errSyntaxInsert,
         "Syntax error in INSERT INTO statement."},
        {"Select * From GetPoint Where H=\"abc", jet::errSyntaxExpression,
         "Syntax error (missing operator) in query expression '\"abc'."},
        {"Select Foo(H) From GetPoint", jet::errUndefinedFunction,
         "Undefined function 'Foo' in expression."},
        {"CREATE TABLE x (a int)", jet::errInvalidSqlStatement,
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {"Select * From GetPoint; Select 1", jet::errCharactersAfterEnd,
         "Characters found after end of SQL statement."},
        {"INSERT INTO Histogram (ZKNumber) VALUES (\"ZK9\")", jet::errRequired,
         "The field 'Histogram.Altitude' cannot contain a Null value because the Required property for this field is set to True.  Enter a value in this field."},
        {"INSERT INTO GetPoint (ID, Angle) VALUES (1, \"12345678901\")", jet::errFieldTooSmall,
         "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."},
        {"INSERT INTO SectionLine (ID) VALUES (1);INSERT INTO SectionLine (ID) VALUES (1)", jet::errDuplicateKey,
         jettest::kDuplicateValues},
        {"INSERT INTO AutoInsert SELECT * FROM HandKeyInput", 0, ""},
        {"INSERT INTO GetPoint SELECT * FROM SectionLine", jet::errUnknownInsertField,
         "The INSERT INTO statement contains the following unknown field name: 'SectionName'. Make sure you have typed the name correctly, and try the operation again."},
    };
    for (const Case& c : cases) {
        // The duplicate-key case needs its first insert to succeed and only its second to fail, so
        // the table has to be empty each time.
        Exec("DELETE * FROM SectionLine");
        std::string sql = c.sql;
        int got = 0;
        Thrown thrown;
        size_t start = 0;
        // Stops at the first statement that fails. Cutting happens only at ";INSERT", so "Select *
        // From GetPoint; Select 1" reaches the engine in one piece and can raise the error about
        // characters after the end.
        while (start < sql.size() && !got) {
            size_t end = sql.find(";INSERT", start);
            if (end == std::string::npos) end = sql.size();
            const std::string one = sql.substr(start, end - start);
            // Made anew for each statement: one that throws nothing leaves the empty record's
            // number in it, which the loop and the case with number 0 take as no error.
            jet::EngineError caught{jet::ErrorRecord{}};
            thrown = WhatThrew([&] {
                // A query is opened as a recordset and everything else is executed, because the
                // two go through different calls of the engine.
                if (jet::LooksLikeSql(one) && (one[0] == 'S' || one[0] == 's'))
                    jet::Recordset::Open(db, one, jet::dbOpenDynaset, 0, jet::dbOptimistic);
                else
                    Exec(one);
            }, caught);
            got = caught.Number();
            // Steps over the semicolon only, so the next piece begins with INSERT.
            start = end + 1;
        }
        EXPECT_EQ(c.number, got) << c.sql;
        EXPECT_EQ(thrown, c.number ? Engine(c.text) : Thrown{}) << c.sql;
        if (got) {
            // The log must hold the latest failure alone, not a growing list, since earlier cases
            // in this loop have failed too. The help context is the error number plus 5000000, so
            // 3163 gives 5003163.
            ASSERT_EQ(1u, log.Errors().size());
            EXPECT_EQ(got, log.Errors()[0].Number);
            EXPECT_EQ(5000000 + got, log.Errors()[0].HelpContext);
            EXPECT_FALSE(log.Errors()[0].Description.empty());
        }
    }
    // Every insert into these two tables in the list was meant to fail, so a row here would mean a
    // refused statement kept part of its work.
    EXPECT_EQ("0", Scalar("Select Count(*) From Histogram"));
    EXPECT_EQ("0", Scalar("Select Count(*) From GetPoint"));
}

// Without the fail-on-error option the engine skips rows that break a rule;
// with it, the statement fails as a whole.
TEST_F(JetSqlTest, FailOnErrorMakesAStatementAllOrNothing)
{
    Exec("INSERT INTO dbBedInfoEdit (ZKNumber, FCdepth) VALUES (\"a\", 1)");
    Exec("INSERT INTO dbBedInfoEdit (ZKNumber, FCdepth) VALUES (\"b\", 2)");
    // Both rows break the Required rule, so the statement fails whichever of them is reached
    // first.
    EXPECT_EQ(WhatThrew([&] { Exec("UPDATE dbBedInfoEdit SET FCdepth=Null WHERE ZKNumber=\"b\" OR ZKNumber=\"a\""); }),
              Engine("The field 'dbBedInfoEdit.FCdepth' cannot contain a Null value because the Required property for this field is set to True.  Enter a value in this field."));
    EXPECT_EQ("1", Scalar("Select FCdepth From dbBedInfoEdit Where ZKNumber=\"a\""));
    // Options 0 leaves out fail-on-error: both rows are skipped, nothing is thrown and the count
    // is 0.
    EXPECT_EQ(0, db->Execute("UPDATE dbBedInfoEdit SET FCdepth=Null", 0));
    // Count of a column passes over Nulls, so 2 shows that both depths are still there, not merely
    // both rows.
    EXPECT_EQ("2", Scalar("Select Count(FCdepth) From dbBedInfoEdit"));
}

// A stored value as SQLite keeps it: "real:12.5", "text:abc", "null:".
std::string Stored(jet::Database& db, const std::string& sqliteSql)
{
    sqlite3_stmt* st = nullptr;
    // A failed prepare is reported but does not stop the helper. The statement pointer is then
    // null, stepping it gives no row, finalizing it does nothing, and the result is "<no row>".
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.Handle(), sqliteSql.c_str(), -1, &st, nullptr)) << sqliteSql;
    std::string out = "<no row>";
    if (sqlite3_step(st) == SQLITE_ROW) {
        // Indexed by SQLite's type codes, which run from 1 for integer to 5 for null, so entry 0
        // only fills the gap.
        static const char* const kinds[] = {"", "integer", "real", "text", "blob", "null"};
        // The pointer is null for a NULL value, which is why the text is tested before use and a
        // NULL comes out as "null:".
        const unsigned char* text = sqlite3_column_text(st, 0);
        out = std::string(kinds[sqlite3_column_type(st, 0)]) + ":" + (text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(st);
    return out;
}

// The error a call raises, as "number: description"; "" when it raises none.
template <typename F>
std::string Refusal(F&& f)
{
    // Only engine errors are caught. Any other exception leaves the helper and fails the test that
    // called it.
    try {
        f();
    } catch (const jet::EngineError& e) {
        return std::to_string(e.Number()) + ": " + e.what();
    }
    return std::string();
}

// Has the form Refusal returns, number first, so it can be compared whole.
const std::string kConversion = "3421: Data type conversion error.";

// Every write converts text to the column's type as a field would, or refuses
// the statement whole; nothing is stored as text in a number, date or Yes/No column.
TEST_F(JetSqlTest, WritesConvertTextToTheColumnsTypeOrAreRefused)
{
    SeedBorehole("ZK1");
    Exec("INSERT INTO GetPoint (ID, H) VALUES (1, 100)");
    // The Angle text cannot become a number. One copy below tries to put it into H and must fail,
    // another replaces it with "2.25" and must pass.
    Exec("INSERT INTO HandKeyInput (ID, H, Angle) VALUES (5, 1, \"abc\")");
    // The day number is whole and FormatNumber writes it without a fraction, while SQLite prints a
    // real with one; the cases therefore add ".0".
    const std::string date = jet::FormatNumber(jet::EncodeOleDate(2006, 3, 4));
    // error is empty for a statement that must pass. stored is what check finds afterwards, so for
    // a refused statement it is the earlier value.
    struct Case { const char* sql; const char* check; std::string stored; std::string error; };
    // The cases build on each other, so their order counts: Depth stays 12.5 through the refusals
    // after it is set. "12,5" shows a comma read as the decimal sign, and Yes is stored as -1. ID
    // "7.5" rounds to 8, and 8+3000000000 is beyond a 32-bit integer. With Altitude=1 and
    // Depth="x" in one statement, Altitude keeps 300. The last copy names its column Number yet
    // fills ID, because a column list is matched by position.
    const Case cases[] = {
        {"UPDATE Histogram SET Depth=\"12.5\"", "SELECT Depth FROM Histogram", "real:12.5", ""},
        {"UPDATE Histogram SET Depth=\"12,5\"", "SELECT Depth FROM Histogram", "real:12.5", ""},
        {"UPDATE Histogram SET Depth=\"abc\"", "SELECT Depth FROM Histogram", "real:12.5", kConversion},
        {"UPDATE Histogram SET Depth=\"1e400\"", "SELECT Depth FROM Histogram", "real:12.5", kConversion},
        {"UPDATE Histogram SET Altitude=1, Depth=\"x\" WHERE ZKNumber=\"ZK1\"", "SELECT Altitude FROM Histogram", "real:300.0", kConversion},
        {"UPDATE Histogram SET Histogram.HaveRock=\"Yes\"", "SELECT HaveRock FROM Histogram", "integer:-1", ""},
        {"UPDATE Histogram SET HaveRock=\"maybe\"", "SELECT HaveRock FROM Histogram", "integer:-1", kConversion},
        {"UPDATE Histogram SET BeginDate=\"2006-3-4\"", "SELECT BeginDate FROM Histogram", "real:" + date + ".0", ""},
        {"UPDATE Histogram SET BeginDate=\"someday\"", "SELECT BeginDate FROM Histogram", "real:" + date + ".0", kConversion},
        {"UPDATE GetPoint SET ID=\"7.5\"", "SELECT ID FROM GetPoint", "integer:8", ""},
        {"UPDATE GetPoint SET ID=ID+3000000000", "SELECT ID FROM GetPoint", "integer:8", kConversion},
        {"INSERT INTO GetPoint (ID, H) VALUES (2, \"abc\")", "SELECT count(*) FROM GetPoint", "integer:1", kConversion},
        {"INSERT INTO GetPoint (ID, H) VALUES (\"3\", \"1,5\")", "SELECT H FROM GetPoint WHERE ID = 3", "real:1.5", ""},
        {"INSERT INTO GetPoint (ID, H) SELECT ID, Angle FROM HandKeyInput", "SELECT count(*) FROM GetPoint", "integer:2", kConversion},
        {"INSERT INTO GetPoint (ID, H) SELECT ID AS Number, \"2.25\" FROM HandKeyInput", "SELECT H FROM GetPoint WHERE ID = 5", "real:2.25", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, Refusal([&] { Exec(c.sql); })) << c.sql;
        EXPECT_EQ(c.stored, Stored(*db, c.check)) << c.sql;
    }
    // Without the fail-on-error option a value that does not convert is refused all the same.
    EXPECT_EQ(kConversion, Refusal([&] { db->Execute("UPDATE Histogram SET Depth=\"abc\"", 0); }));
    EXPECT_EQ("real:12.5", Stored(*db, "SELECT Depth FROM Histogram")) << "kept from before";
}

// Copying rows into a table with shorter text fields cuts each text to the
// field's size in characters, as typing into the field does; a value that
// does not convert still refuses the copy.
TEST_F(JetSqlTest, CopiesCutOverLongTextToTheFieldsSize)
{
    // The Angle here is 12 characters long but 36 bytes in UTF-8. Ten characters must remain, so a
    // cut counted in bytes would show up at once.
    Exec("INSERT INTO HandKeyInput (ID, H, Angle, Memo) VALUES (1, 5, \"一二三四五六七八九十壹贰\", \"kept\")");
    Exec("INSERT INTO HandKeyInput (ID, H, Angle) VALUES (2, 6, \"12345678901234567890\")");
    EXPECT_EQ(2, Exec("INSERT Into GetPoint SELECT * FROM HandKeyInput"));
    EXPECT_EQ((std::vector<std::string>{"一二三四五六七八九十", "1234567890"}), Column("Select Angle From GetPoint Order By ID"));
    // Cutting one field must not disturb the others in the row.
    EXPECT_EQ("kept|5", Scalar("Select Memo, H From GetPoint Where ID=1"));
    Exec("DELETE * FROM GetPoint");
    // The same cut has to happen when the copy names its columns instead of using a star.
    EXPECT_EQ(2, Exec("INSERT INTO GetPoint (ID, Angle) SELECT ID, Angle FROM HandKeyInput"));
    EXPECT_EQ((std::vector<std::string>{"一二三四五六七八九十", "1234567890"}), Column("Select Angle From GetPoint Order By ID"));
    // Typed values are not cut: they are refused.
    EXPECT_EQ("3163: The field is too small to accept the amount of data you attempted to add. Try inserting or pasting "
              "less data.", Refusal([&] { Exec("UPDATE GetPoint SET Angle=\"12345678901\""); }));
    Exec("DELETE * FROM GetPoint");
    // A text another program left in a number column.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db->Handle(), "UPDATE HandKeyInput SET SectionAngle='abc' WHERE ID=2", nullptr, nullptr, nullptr));
    // Row 1 could be copied without trouble and only row 2 holds the text, so the count of 0 below
    // shows that the good row was not kept either.
    EXPECT_EQ(kConversion, Refusal([&] { Exec("INSERT Into GetPoint SELECT * FROM HandKeyInput"); }));
    EXPECT_EQ("0", Scalar("Select Count(*) From GetPoint"));
}

// Patterns of many stars against long texts end at once: a matcher that tried
// every way of sharing the text out among the stars would never finish these.
TEST_F(JetSqlTest, LikeWithManyStarsEnds)
{
    // With 240 letters and 13 stars, the ways to share the text among the stars are far too many
    // to try one by one.
    const std::string many(240, 'a');
    std::string pattern;
    for (int k = 0; k < 12; ++k) pattern += "*a";
    // The text has no b, so the match fails, but only after everything before the last letter has
    // fitted. This is the slowest case for a matcher that goes back and tries again.
    EXPECT_FALSE(jet::JetLike((pattern + "*b").c_str(), many.c_str()));
    EXPECT_TRUE(jet::JetLike((pattern + "*").c_str(), many.c_str()));
    EXPECT_TRUE(jet::JetLike((pattern + "*b").c_str(), (many + "b").c_str()));
    Exec("INSERT INTO GetPoint (ID, Memo) VALUES (1, \"" + many + "\")");
    Exec("INSERT INTO GetPoint (ID, Memo) VALUES (2, \"" + many + "b\")");
    // The same pattern is used through SQL, so the LIKE operator must reach an equally quick
    // matcher. Only row 2 ends in b.
    EXPECT_EQ("2", Scalar("Select ID From GetPoint Where Memo Like \"" + pattern + "*b\""));
}

TEST(JetSqlSplitTest, FilterAndSortRecompose)
{
    // The parts come back without their keywords, which are found in any letter case, and without
    // the closing semicolon.
    const jet::SelectParts p = jet::SplitSelect("Select * from dbBedinfo where ZKnumber=\"ZK1\" Order By FCdepth;");
    EXPECT_EQ("Select * from dbBedinfo", p.head);
    EXPECT_EQ("ZKnumber=\"ZK1\"", p.where);
    EXPECT_EQ("FCdepth", p.orderBy);
    // With no condition the whole statement is the head, its square brackets kept, and where is
    // empty.
    const jet::SelectParts q = jet::SplitSelect("SELECT * FROM [GetPoint]");
    EXPECT_EQ("SELECT * FROM [GetPoint]", q.head);
    EXPECT_TRUE(q.where.empty());
}

}  // namespace

// The SQL functions the engine adds to SQLite: how they are registered and
// how their failures reach the statement.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/daoengine/JetFunctions.h"

namespace {

static_assert(noexcept(jet::RegisterFunctions(nullptr)));
static_assert(noexcept(jet::JetLike("", "")));

struct Connection {
    Connection() { EXPECT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db)); }
    ~Connection() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

TEST(JetLikeTest, EngineWildcards)
{
    struct Case { const char* pattern; const char* text; bool match; };
    const Case cases[] = {
        {"zk*", "ZK12", true}, {"ZK?", "ZK1", true}, {"ZK?", "ZK12", false}, {"ZK#", "ZKa", false},
        {"*[*]*", "a*b", true}, {"*[*]*", "ab", false}, {"[a-c]x", "Bx", true}, {"[!a-c]x", "bx", false},
        {"钻孔*", "钻孔位置", true}, {"*", "", true}, {"?", "", false}, {"a[?]", "a?", true},
        // A star gives back what the rest of the pattern needs, however far it went.
        {"*ab", "aab", true}, {"*b*c", "abxbyc", true}, {"a*b*c", "aXbYbZ", false}, {"**a", "ba", true},
        {"*a*", "", false}, {"*[!a]", "aaa", false}, {"*#", "ab12", true}, {"*?孔", "钻孔钻孔", true},
        {"[", "[", true}, {"a[b", "a[b", true}, {"*[", "x[", true}, {"ZK*#", "ZK1a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, jet::JetLike(c.pattern, c.text)) << c.pattern << " ~ " << c.text;
}

// A registration SQLite refuses is reported, not ignored: functions cannot be
// replaced while a statement of the connection is running.
TEST(JetFunctionsTest, RegistrationFailuresAreReported)
{
    Connection c;
    ASSERT_EQ(SQLITE_OK, jet::RegisterFunctions(c.db));
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(c.db, "SELECT jet_left('abc', 2) UNION ALL SELECT 'x'", -1, &running, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(running));
    EXPECT_EQ(SQLITE_BUSY, jet::RegisterFunctions(c.db));
    sqlite3_finalize(running);
    EXPECT_EQ(SQLITE_OK, jet::RegisterFunctions(c.db));
}

// jet_store's answers, and its refusals as the statement's error message.
TEST(JetFunctionsTest, StoreConvertsOrFailsTheStatement)
{
    Connection c;
    ASSERT_EQ(SQLITE_OK, jet::RegisterFunctions(c.db));
    struct Case { const char* sql; std::string result; const char* error; };
    const Case cases[] = {
        {"SELECT jet_store('12,5', 7, 8, 0)", "real:12.5", nullptr},
        {"SELECT jet_store('On', 1, 1, 0)", "integer:-1", nullptr},
        {"SELECT jet_store(2.5, 4, 4, 0)", "integer:2", nullptr},
        {"SELECT jet_store(NULL, 7, 8, 0)", "null:", nullptr},
        {"SELECT jet_store('abcdef', 10, 3, 1)", "text:abc", nullptr},
        {"SELECT jet_store(1.5, 10, 50, 0)", "text:1.5", nullptr},
        {"SELECT jet_store('abc', 7, 8, 0)", "", jet::kTypeConversionMessage},
        {"SELECT jet_store('1e400', 7, 8, 0)", "", jet::kTypeConversionMessage},
        {"SELECT jet_store(x'00', 4, 4, 0)", "", jet::kTypeConversionMessage},
        {"SELECT jet_store('abcdef', 10, 3, 0)", "", jet::kFieldTooSmallMessage},
    };
    static const char* const kinds[] = {"", "integer", "real", "text", "blob", "null"};
    for (const Case& k : cases) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(c.db, k.sql, -1, &st, nullptr)) << k.sql;
        const int rc = sqlite3_step(st);
        if (k.error) {
            EXPECT_EQ(SQLITE_ERROR, rc) << k.sql;
            EXPECT_STREQ(k.error, sqlite3_errmsg(c.db)) << k.sql;
        } else {
            ASSERT_EQ(SQLITE_ROW, rc) << k.sql;
            const unsigned char* text = sqlite3_column_text(st, 0);
            EXPECT_EQ(k.result, std::string(kinds[sqlite3_column_type(st, 0)]) + ":"
                                    + (text ? reinterpret_cast<const char*>(text) : "")) << k.sql;
        }
        sqlite3_finalize(st);
    }
}

}  // namespace

// The engine's rounding: ROUND takes a half to the even neighbour, INT goes
// down to the next whole number (below zero too) and FIX towards zero.
TEST(JetFunctionsTest, RoundHalvesToEvenIntFloorsFixTruncates)
{
    Connection c;
    ASSERT_EQ(SQLITE_OK, jet::RegisterFunctions(c.db));
    struct Case { const char* sql; double result; };
    const Case cases[] = {
        {"SELECT jet_round(2.5)", 2},      {"SELECT jet_round(3.5)", 4},     {"SELECT jet_round(-2.5)", -2},
        {"SELECT jet_round(2.6)", 3},      {"SELECT jet_round(0.125, 2)", 0.12}, {"SELECT jet_round(0.375, 2)", 0.38},
        {"SELECT jet_int(-1.5)", -2},      {"SELECT jet_int(1.5)", 1},       {"SELECT jet_int(-2)", -2},
        {"SELECT jet_fix(-1.5)", -1},      {"SELECT jet_fix(1.5)", 1},
    };
    for (const Case& k : cases) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(c.db, k.sql, -1, &st, nullptr)) << k.sql;
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st)) << k.sql;
        EXPECT_EQ(k.result, sqlite3_column_double(st, 0)) << k.sql;
        sqlite3_finalize(st);
    }
}

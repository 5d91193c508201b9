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

}  // namespace

// The helpers the database and dataset components share.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "dao/DaoCommon.h"

namespace {

// What reaches the caller of IgnoreFailure when its body raises Raise.
String Escaping(const std::function<void()>& Raise)
{
    try {
        IgnoreFailure(Raise);
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    } catch (const std::logic_error&) {
        return "logic_error";
    } catch (...) {
        return "other";
    }
    return "nothing";
}

}  // namespace

// Failures the project reports are ignored on purpose; running out of memory
// and broken invariants are not failures of the call and reach the caller.
TEST(DaoCommonTest, IgnoreFailureSwallowsOnlyTheProjectsErrors)
{
    struct Case {
        const char* Name;
        std::function<void()> Raise;
        const char* Escapes;
    };
    const Case cases[] = {
        {"nothing raised", [] {}, "nothing"},
        {"database error", [] { throw EDatabaseError("gone"); }, "nothing"},
        {"conversion error", [] { throw EConvertError("abc"); }, "nothing"},
        {"abort", [] { throw EAbort(""); }, "nothing"},
        {"out of memory", [] { throw std::bad_alloc(); }, "bad_alloc"},
        {"broken invariant", [] { throw std::logic_error("bug"); }, "logic_error"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Escapes, Escaping(c.Raise)) << c.Name;
}

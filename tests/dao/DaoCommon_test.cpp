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

// A bookmark is read as the integer of its first four bytes, lowest first,
// whether it comes as a byte array (read in place) or as another array of
// values that convert to bytes; anything shorter or else reads as 0.
TEST(DaoCommonTest, BookmarksReadAsTheIntegerOfTheirBytes)
{
    struct TCase {
        const char* Name;
        Variant Bookmark;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"engine's form", DaoIntToBookmark(0x12345678), 0x12345678},
        {"negative", DaoIntToBookmark(-2), -2},
        {"five bytes", VarArrayFromBytes(String("\x01\x00\x00\x80\xFF", 5)), static_cast<int32_t>(0x80000001u)},
        {"array of numbers", VarArrayOf({1, 2, 0, 0}), 0x0201},
        {"array of high numbers", VarArrayOf({255, 255, 255, 127}), 0x7FFFFFFF},
        {"three numbers", VarArrayOf({1, 2, 3}), 0},
        {"three bytes", VarArrayFromBytes(String("\x01\x02\x03", 3)), 0},
        {"no bytes", VarArrayFromBytes(""), 0},
        {"two dimensions", VarArrayCreate({0, 1, 0, 1}, varByte), 0},
        {"a text among numbers", VarArrayOf({1, "x", 0, 0}), 0},
        {"a number", Variant(7), 0},
        {"null", Null(), 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Expected, DaoBookmarkToInt(c.Bookmark)) << c.Name;
        Variant copy = c.Bookmark;
        EXPECT_EQ(c.Expected, DaoBookmarkToInt(VarByRef(copy))) << c.Name << " by reference";
    }
}

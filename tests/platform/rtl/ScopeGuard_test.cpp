#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(ScopeGuard, OnFailureRunsOnlyWhenAnExceptionLeavesTheScope)
{
    std::vector<int> list{1};
    {
        list.push_back(2);
        auto undo = OnFailure([&] { list.pop_back(); });
    }
    EXPECT_EQ(list.size(), 2u);

    EXPECT_THROW({
        list.push_back(3);
        auto undo = OnFailure([&] { list.pop_back(); });
        throw std::runtime_error("grow failed");
    }, std::runtime_error);
    EXPECT_EQ(list.size(), 2u);
}

TEST(ScopeGuard, OnExitRunsEitherWayUnlessDismissed)
{
    int runs = 0;
    { auto g = OnExit([&] { ++runs; }); }
    try {
        auto g = OnExit([&] { ++runs; });
        throw 1;
    } catch (int) {}
    { auto g = OnExit([&] { ++runs; }); g.Dismiss(); }
    EXPECT_EQ(runs, 2);
}

// A guard made while another exception is already unwinding (in a destructor
// or a catch handler) judges failure by its own scope, not by the outer one.
TEST(ScopeGuard, CountsOnlyExceptionsRaisedInsideItsScope)
{
    int undone = 0;
    struct Cleanup {
        int* undone;
        ~Cleanup() { auto g = OnFailure([&] { ++*undone; }); }
    };
    try {
        Cleanup c{&undone};
        throw 1;
    } catch (int) {}
    EXPECT_EQ(undone, 0);
}

#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

TEST(ScopeGuard, OnFailureRunsOnlyWhenAnExceptionLeavesTheScope)
{
    std::vector<int> list{1};
    {
        list.push_back(2);
        auto undo = guard::on_failure([&] { list.pop_back(); });
    }
    EXPECT_EQ(list.size(), 2u);

    EXPECT_THROW({
        list.push_back(3);
        auto undo = guard::on_failure([&] { list.pop_back(); });
        throw std::runtime_error("grow failed");
    }, std::runtime_error);
    EXPECT_EQ(list.size(), 2u);
}

TEST(ScopeGuard, OnExitRunsEitherWayUnlessDismissed)
{
    int runs = 0;
    { auto g = guard::on_exit([&] { ++runs; }); }
    try {
        auto g = guard::on_exit([&] { ++runs; });
        throw 1;
    } catch (int) {}
    { auto g = guard::on_exit([&] { ++runs; }); g.Dismiss(); }
    EXPECT_EQ(runs, 2);
}

// A guard made while another exception is already unwinding (in a destructor
// or a catch handler) judges failure by its own scope, not by the outer one.
TEST(ScopeGuard, CountsOnlyExceptionsRaisedInsideItsScope)
{
    int undone = 0;
    struct Cleanup {
        int* undone;
        ~Cleanup() { auto g = guard::on_failure([&] { ++*undone; }); }
    };
    try {
        Cleanup c{&undone};
        throw 1;
    } catch (int) {}
    EXPECT_EQ(undone, 0);
}

// An undo step that fails while an error unwinds leaves the first error to
// reach the caller; on a normal exit its own error reaches the caller.
TEST(ScopeGuard, AFailingUndoStepKeepsTheFirstErrorAndReportsItsOwnOnANormalExit)
{
    for (bool onFailureOnly : {true, false}) {
        SCOPED_TRACE(onFailureOnly ? "OnFailure" : "OnExit");
        std::vector<int> undone;
        try {
            auto first = guard::on_exit([&] { undone.push_back(1); });
            auto failing = [&] { undone.push_back(2); throw std::logic_error("undo failed"); };
            if (onFailureOnly) {
                auto g = guard::on_failure(failing);
                throw std::runtime_error("work failed");
            } else {
                auto g = guard::on_exit(failing);
                throw std::runtime_error("work failed");
            }
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "work failed");
        }
        // The later undo steps still run after one failed.
        EXPECT_EQ(undone, (std::vector<int>{2, 1}));
    }
    std::string reported;
    try {
        auto g = guard::on_exit([] { throw std::logic_error("undo failed"); });
    } catch (const std::logic_error& e) {
        reported = e.what();
    }
    EXPECT_EQ(reported, "undo failed");
}

// A program running in another process is found through the resolver of its
// name, and only when nothing of that name is registered here.

#include <gtest/gtest.h>

#include "platform/ole/Automation.h"

namespace {

class TRunning : public TAutoClass<TRunning> {
public:
    explicit TRunning(int Id = 0) : Id(Id) {}
    static void DefineMembers(TDispatchMembers<TRunning> M) { M.Property("Id", [](TRunning& R) { return R.Id; }); }
    int Id;
};

// True needs both the code and the text to match. A lookup that finds an object falls through to
// false, and an exception of another type escapes and fails the calling test.
bool Unavailable(const char* Name)
{
    try {
        GetActiveOleObject(Name);
    } catch (const EOleException& e) {
        return e.ErrorCode == MK_E_UNAVAILABLE && e.Message == "Operation unavailable";
    }
    return false;
}

TEST(ActiveObjectResolver, AnswersOnlyWhenNothingIsRegisteredHere)
{
    int asked = 0;
    bool running = false;
    // The lambda refers to asked and running by reference, so the registration must be taken back
    // before this test returns.
    RegisterActiveObjectResolver("Test.Elsewhere", [&]() -> Variant {
        ++asked;
        // An empty Variant means that nothing was found, and the lookup then reports the name as
        // unavailable.
        return running ? Variant(std::make_shared<TRunning>(2)) : Variant();
    });
    EXPECT_TRUE(Unavailable("Test.Elsewhere"));   // nothing runs elsewhere either
    running = true;
    EXPECT_EQ(GetActiveOleObject("test.ELSEWHERE").Get("Id").AsInteger(), 2);

    RegisterActiveObject("Test.Elsewhere", std::make_shared<TRunning>(1));
    // The count so far is kept, so the check holds however often the two earlier lookups asked the
    // resolver.
    const int before = asked;
    EXPECT_EQ(GetActiveOleObject("Test.Elsewhere").Get("Id").AsInteger(), 1);
    EXPECT_EQ(asked, before);   // the one registered here wins, without asking
    RevokeActiveObject("Test.Elsewhere");

    // Passing nullptr removes the resolver, after which the name is unavailable again although
    // running is still true.
    RegisterActiveObjectResolver("Test.Elsewhere", nullptr);
    EXPECT_TRUE(Unavailable("Test.Elsewhere"));
}

TEST(ActiveObjectResolver, AResolverThatFailsPassesItsErrorOn)
{
    RegisterActiveObjectResolver("Test.Broken", []() -> Variant {
        throw EOleException("The socket belongs to another user.", E_FAIL);
    });
    try {
        GetActiveOleObject("Test.Broken");
        ADD_FAILURE() << "no error";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message, "The socket belongs to another user.");
    }
    RegisterActiveObjectResolver("Test.Broken", nullptr);
    EXPECT_TRUE(Unavailable("Test.Broken"));
}

}  // namespace

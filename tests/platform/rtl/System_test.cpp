/*
 * Exercises the set template, the run-time class name and the exception family in three tests that
 * share no state.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

namespace {

// The jump to 200 gives the sets a member that a single 64-bit mask could not hold.
enum TColorKind { ckRed, ckGreen, ckBlue, ckFar = 200 };
using TColorKinds = Set<TColorKind>;

class TStringList : public TObject {};

TEST(SetTest, AlgebraAndMembership)
{
    TColorKinds a{ckRed, ckGreen};
    TColorKinds b{ckGreen, ckFar};
    EXPECT_EQ(a + b, (TColorKinds{ckRed, ckGreen, ckFar}));
    EXPECT_EQ(a - b, TColorKinds{ckRed});
    EXPECT_EQ(a * b, TColorKinds{ckGreen});
    EXPECT_TRUE((a * b) <= a);
    EXPECT_FALSE(a <= b);
    EXPECT_TRUE(b.Contains(ckFar));
    EXPECT_FALSE(b.Contains(ckBlue));
    EXPECT_TRUE(TColorKinds().Empty());
}

TEST(ObjectTest, ClassNameIsTheBareClassName)
{
    TStringList list;
    TObject& asObject = list;
    // Asked through the base reference, so the answer must come from the object's dynamic type.
    EXPECT_EQ(asObject.ClassName(), "TStringList");
}

TEST(ExceptionTest, FamilyKeepsMessageAndClassName)
{
    try {
        throw EReadError("Stream read error");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
        EXPECT_EQ(e.ClassName(), "EReadError");
    }
    EXPECT_THROW(Abort(), EAbort);
}

}  // namespace

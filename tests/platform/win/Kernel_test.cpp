/*
 * Checks scaling arithmetic, the reported system version, and modules offered to the program by
 * registration. A test registers a name with a table of entry points, loads it to get a handle and
 * looks the entry points up through that handle. Withholding hides a module or an entry point
 * without unregistering it. Registrations outlast the calls that made them, so the module tests
 * undo theirs afterwards.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/win/Kernel.h"

namespace {

int Twice(int x) { return 2 * x; }
int Thrice(int x) { return 3 * x; }
using TIntFunc = int (*)(int);

TEST(KernelTest, MulDivRoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    struct Case {
        int a, b, c, result;
    };
    // Halves go away from zero: 5 * 3 / -2 is -7.5 and gives -8. INT_MAX * 2 / 2 fits again, so
    // the product must be formed in a wider type. Division by zero and an oversized result give
    // -1, which can also be a genuine result, as in -1 * 1 / 2.
    const Case cases[] = {
        {100, 2, 3, 67},   {100, 1, 3, 33},     {1, 1, 2, 1},        {-1, 1, 2, -1},
        {1, -1, 2, -1},    {-1, -1, 2, 1},      {5, 3, -2, -8},      {0, 7, 3, 0},
        {1, 1, 0, -1},     {INT_MAX, 2, 2, INT_MAX}, {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN},
        {96, 72, 96, 72},  {-12, 96, 72, -16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

TEST(KernelTest, TheSystemReportsVersionFiveOne)
{
    OSVERSIONINFO info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_FALSE(GetVersionEx(nullptr));
}

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterModule("Maths.dll", {{"Twice", reinterpret_cast<FARPROC>(&Twice)},
                                     {"Thrice", reinterpret_cast<FARPROC>(&Thrice)}});
    }
    void TearDown() override
    {
        // Withholding is lifted here as well, so that a test ending early cannot hide entry points
        // from the next one.
        WithholdNothing();
        UnregisterModule("Maths.dll");
    }
};

TEST_F(ModulesTest, EntryPointsAreFoundByExactNameInModulesFoundWithoutRegardToCase)
{
    HMODULE m = LoadLibrary("MATHS.DLL");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadLibrary("maths.dll"), m);
    auto twice = GetProc<TIntFunc>(m, "Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(GetProcAddress(m, "twice"), nullptr);
    EXPECT_EQ(GetProcAddress(m, "Half"), nullptr);
    EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);
    EXPECT_EQ(LoadLibrary("Other.dll"), nullptr);

    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_FALSE(FreeLibrary(m));   // loaded twice, freed twice
    EXPECT_FALSE(FreeLibrary(nullptr));

    // A module no longer offered cannot be loaded and its handle answers nothing.
    UnregisterModule("maths.dll");
    EXPECT_EQ(LoadLibrary("Maths.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(m, "Twice"), nullptr);
}

TEST_F(ModulesTest, AWithheldModuleOrEntryPointLooksAbsent)
{
    WithholdModule("maths.dll", true);
    EXPECT_EQ(LoadLibrary("Maths.dll"), nullptr);
    WithholdModule("maths.dll", false);
    HMODULE m = LoadLibrary("Maths.dll");
    ASSERT_NE(m, nullptr);

    WithholdProc("MATHS.dll", "Thrice", true);
    EXPECT_EQ(GetProcAddress(m, "Thrice"), nullptr);
    EXPECT_NE(GetProcAddress(m, "Twice"), nullptr);
    WithholdNothing();
    // The handle from before still works: withholding is judged at each lookup, not when the
    // module is loaded. Thrice(2) gives 6.
    EXPECT_EQ(GetProc<TIntFunc>(m, "Thrice")(2), 6);

    // Withholding before the module is offered holds once it is.
    WithholdProc("Late.dll", "Twice", true);
    RegisterModule("Late.dll", {{"Twice", reinterpret_cast<FARPROC>(&Twice)}});
    EXPECT_EQ(GetProcAddress(LoadLibrary("Late.dll"), "Twice"), nullptr);
    UnregisterModule("Late.dll");
    FreeLibrary(m);
}

}  // namespace

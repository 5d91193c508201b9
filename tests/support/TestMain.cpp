// The test programs' entry point. Every test program runs with a private,
// empty registry hive so that no test reads or writes the user's settings.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::TempDir hive;
    setenv("LORVANE_REGISTRY_DIR", hive.Path().c_str(), 1);
    return RUN_ALL_TESTS();
}

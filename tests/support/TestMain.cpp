// The test programs' entry point. Every test runs with a private, empty
// registry hive so that no test reads or writes the user's settings, nor
// sees what an earlier test of the same program wrote.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/TestSupport.h"

namespace {

// The program's own hive serves what runs outside a test (suite set-up,
// static destructors at exit); each test gets its own on top of it.
class FreshHive : public testing::EmptyTestEventListener {
public:
    explicit FreshHive(std::string programHive) : programHive(std::move(programHive)) {}

    void OnTestStart(const testing::TestInfo&) override
    {
        hive.emplace();
        setenv("LORVANE_REGISTRY_DIR", hive->Path().c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        setenv("LORVANE_REGISTRY_DIR", programHive.c_str(), 1);
        hive.reset();
    }

private:
    std::string programHive;
    std::optional<testsupport::TempDir> hive;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::TempDir programHive;
    setenv("LORVANE_REGISTRY_DIR", programHive.Path().c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHive(programHive.Path()));
    return RUN_ALL_TESTS();
}

// The program block's way in and back: a failure at any step of the start
// goes back the one way the loop's end does, each step taken undone last
// first, so that nothing is left started or allocated (the sanitizers watch
// every free); a damaged correction table is said in a box and the start
// goes on.
#include "app/ProgramBlock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/startup/UserInterface.h"

namespace {

class ProgramBlockTest : public ::testing::Test {
protected:
    ProgramBlockTest() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")), xdg("XDG_DATA_HOME", dir.File("userdata")) {}
    void SetUp() override
    {
        ResetWindowSystem();
        // A program folder of its own: what ships, with correction tables a test may damage.
        program = dir.Path() + "/program/";
        ForceDirectories(program + "Support");
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::ProgramDir())) {
            const String name = entry.path().filename().string();
            if (name != "Support") std::filesystem::create_symlink(entry.path(), program + name);
        }
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml"})
            CopyFile(testsupport::ProgramDir() + "/" + f, program + f, false);
        oldProgramFolder = ProgramFolder();
        SetProgramFolder(program);
        SetModalHook([this](const TModalLoopInfo& info) {
            boxes.push_back(info.Kind + ": " + info.Text);
            return info.Kind == "messagebox" ? int(IDOK) : int(mrCancel);
        });
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        ResetWindowSystem();
        SetProgramFolder(oldProgramFolder);
    }
    // Runs the block, failing at the step of that name; answers the failure's text.
    String RunFailingAt(const String& Failing)
    {
        try {
            RunProgramBlock([&](const char* Step) {
                steps.push_back(Step);
                if (Failing == Step) throw std::runtime_error(String("failed at ") + Step);
            });
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
    // Nothing of the run is left: no application, screen, main window or
    // started library (the correction tables go with the application).
    void ExpectNothingLeft()
    {
        EXPECT_EQ(Application, nullptr);
        EXPECT_EQ(Screen, nullptr);
        EXPECT_EQ(frmMain, nullptr);
        EXPECT_FALSE(IsUserInterfaceStarted());
    }

    testsupport::TempDir dir;
    testsupport::EnvScope hive;
    testsupport::EnvScope xdg;
    String program, oldProgramFolder;
    std::vector<String> boxes;
    std::vector<String> steps;
};

TEST_F(ProgramBlockTest, AFailureAtEveryStepGoesBackCleanly)
{
    const std::vector<String> order{"stand-ins", "library", "main window", "correction tables",
                                    "splash",    "dialogs", "splash hidden", "loop"};
    for (const String& step : order) {
        SCOPED_TRACE(step);
        steps.clear();
        EXPECT_EQ(RunFailingAt(step), "failed at " + step);
        ExpectNothingLeft();
        // The steps are taken in their order, up to the failing one.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), step);
        EXPECT_EQ(std::vector<String>(order.begin(), order.begin() + static_cast<long>(steps.size())), steps);
        ResetWindowSystem();
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// A table file cut short is said at start naming
// the file and the fault; the start goes on to the loop.
TEST_F(ProgramBlockTest, ADamagedCorrectionTableIsToldAndTheStartGoesOn)
{
    const std::string whole = testsupport::ReadFileBytes(program + "Support/CZX.xml");
    testsupport::WriteFileBytes(program + "Support/CZX.xml", whole.substr(0, whole.size() / 2));
    const String failure = RunFailingAt("loop");
    EXPECT_EQ(failure, "failed at loop");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("messagebox: 错误：动探修正系数表文件已损坏，校正计算将无法进行，直到文件修复为止！\r\r文件：" +
                                 program + "Support/CZX.xml\r描述：",
                             0),
              0u)
        << boxes[0];
    ExpectNothingLeft();
}

}  // namespace

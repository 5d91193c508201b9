// The whole user interface started and stopped as one: every folder's
// objects there while it runs, gone after, and windows left open freed
// before the styles they draw with.
#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/extra/shell/cxShellCommon.h"
#include "ui/grid/filter/cxFilterControlUtils.h"

namespace {

class StartedUserInterface : public UserInterfaceTest {};

// The registrations of the topmost folders, which only exist once every
// folder beneath them has started.
int FilterHelperCount() { return GetFilterEditsController()->GetCount(); }

TEST_F(StartedUserInterface, EveryFolderIsStartedOnceWhateverTheCalls)
{
    EXPECT_TRUE(IsUserInterfaceStarted());
    const int helpers = FilterHelperCount();
    EXPECT_GT(helpers, 0) << "the filter's helpers are registered over the value editors";
    EXPECT_NE(GetFilterEditsController()->FindHelper(ClassOf<TcxCheckBoxProperties>()), nullptr);
    EXPECT_NE(ShellDefaultIcons().Folder, ShellDefaultIcons().File) << "the shell's pictures are read";

    StartUserInterface();   // a second start does nothing
    EXPECT_EQ(FilterHelperCount(), helpers) << "nothing registered twice";
}

TEST_F(StartedUserInterface, StoppingFreesOpenWindowsFirstAndAllowsARestart)
{
    const int helpers = FilterHelperCount();
    // A window the program left open, with an editor that paints through
    // the foundation's painters and styles.
    TForm* form = ShowForm();
    auto* edit = new TcxTextEdit(form);
    edit->SetParent(form);
    edit->SetText("剖面");
    ProcessPendingMessages();

    StopUserInterface();
    EXPECT_FALSE(IsUserInterfaceStarted());
    EXPECT_EQ(Application->GetComponentCount(), 0) << "the open form went first";
    EXPECT_EQ(FilterHelperCount(), 0) << "the registrations are gone (a new, empty controller)";

    StartUserInterface();
    EXPECT_EQ(FilterHelperCount(), helpers);
    TForm* again = ShowForm();
    auto* check = new TcxCheckBox(again);
    check->SetParent(again);
    ProcessPendingMessages();
    delete again;
}

}  // namespace

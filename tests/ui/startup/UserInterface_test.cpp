// The whole user interface started and stopped as one: every folder's
// objects there while it runs, gone after, and windows left open freed
// before the styles they draw with.
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/extra/shell/cxShellCommon.h"
#include "ui/grid/filter/cxFilterControlUtils.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridStyleSheet.h"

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

// The vertical grid's five drag cursors are the program's own pictures
// while the interface runs, and leave the screen's list when it stops.
TEST_F(StartedUserInterface, TheVerticalGridsCursorsAreItsOwnPicturesWhileItRuns)
{
    SetProgramFolder(testsupport::ProgramDir());
    const TCursor Ids[] = {crcxInspectorInsert, crcxInspectorAddChild, crcxInspectorAdd, crcxInspectorHide,
                           crcxInspectorNoDrag};
    HCURSOR Held[5];
    for (int I = 0; I < 5; ++I) {
        SCOPED_TRACE(Ids[I]);
        Held[I] = Screen->GetCursors(Ids[I]);
        ICONINFO Info;
        ASSERT_TRUE(GetIconInfo(Held[I], &Info));
        EXPECT_LT(Info.xHotspot, 32u);
        EXPECT_LT(Info.yHotspot, 32u);
        DeleteObject(Info.hbmMask);
    }
    StopUserInterface();
    for (int I = 0; I < 5; ++I) EXPECT_NE(Screen->GetCursors(Ids[I]), Held[I]) << Ids[I];
    StartUserInterface();
    SetProgramFolder(String());
}

// The vertical grid's classes are known by name while the interface runs,
// its rows' properties among them, and forgotten when it stops.
TEST_F(StartedUserInterface, TheVerticalGridsClassesAreKnownByNameWhileItRuns)
{
    const std::pair<const char*, TClass> classes[] = {
        {"TcxVerticalGrid", ClassOf<TcxVerticalGrid>()},
        {"TcxVerticalGridStyleSheet", ClassOf<TcxVerticalGridStyleSheet>()},
        {"TcxCategoryRow", ClassOf<TcxCategoryRow>()},
        {"TcxEditorRow", ClassOf<TcxEditorRow>()},
        {"TcxMultiEditorRow", ClassOf<TcxMultiEditorRow>()},
        {"TcxCaptionRowProperties", ClassOf<TcxCaptionRowProperties>()},
        {"TcxEditorRowProperties", ClassOf<TcxEditorRowProperties>()},
        {"TcxMultiEditorRowProperties", ClassOf<TcxMultiEditorRowProperties>()},
    };
    for (const auto& [name, cls] : classes) EXPECT_EQ(GetClass(name), cls) << name;
    StopUserInterface();
    for (const auto& [name, cls] : classes) EXPECT_EQ(GetClass(name), nullptr) << name;
    StartUserInterface();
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

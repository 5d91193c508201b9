// The help menu: the tutorial shipped with the program, the maker's page, a
// mail to the maker, the about window; and the section preview beside them.
#include "app/ProgramWindows.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellOpen.h"

namespace {

const char* const kMakerPage = "https://lorvane.example/";
const char* const kMakerMail = "mailto:lorvane@lorvane.example";

}  // namespace

void TfrmMain::mnuHelpTutorialClick(TObject*)
{
    // The tutorial is a page in the program folder: it opens without a network.
    const String tutorial = ProgramInfo.Path + "Help/Lorvane.html";
    if (!FileExists(tutorial) || !ShellOpen(tutorial)) MsgBox("无法打开使用教程：" + tutorial, 'E');
}

// What the desktop could not open is told, not left on a terminal nobody reads.
void TfrmMain::mnuLinkMyWebSiteClick(TObject*)
{
    if (!ShellOpen(kMakerPage)) MsgBox(String("无法打开网页：") + kMakerPage, 'E');
}

void TfrmMain::mnuSendMailClick(TObject*)
{
    if (!ShellOpen(kMakerMail)) MsgBox(String("无法新建电子邮件：") + kMakerMail, 'E');
}

void TfrmMain::mnuHelpAboutClick(TObject*)
{
    auto* about = new TfrmAbout(Application);
    about->ShowModal();
}

void TfrmMain::chkPreviewSectionClick(TObject*)
{
    if (!suiPanelPlot) return;
    const bool show = !suiPanelPlot->GetVisible();
    suiPanelPlot->SetVisible(show);
    // Bound only while it shows: a hidden chart would read the whole point
    // table again after every change to it.
    DBChart1->Series(0)->SetDataSource(show ? dsPreview : nullptr);
    DBChart1->RefreshData();
}

/*
 * Builds two modal windows that each end in a folder path: one lists the project folders, the
 * other has a new one made. The chooser hands its caller's main window on to a new-project window
 * created for the occasion, and that window asks the main window to make the folder. In both, the
 * path waits in FFolder, and ModalResult becomes mrOk only once there is one. Each Execute clears
 * FFolder first and copies it to the caller's Folder only on mrOk, so a cancelled run leaves
 * Folder as it was.
 */
#include "app/ProjectDialogs.h"

#include "app/MainDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/extra/shell/cxShellListView.h"

namespace {

TcxComboBox* AddCombo(TForm* Form, const char* Name, int Left, int Top)
{
    auto* c = new TcxComboBox(Form);
    c->SetName(Name);
    c->SetParent(Form);
    c->SetBounds(Left, Top, 220, 21);
    return c;
}

}  // namespace

// ---- the new-project window --------------------------------------------------------------------

TfrmWorkInfo::TfrmWorkInfo(TComponent* AOwner) : TOKCancelDialog(AOwner, "frmWorkInfo", "确定工程信息", 330, 150)
{
    AddLabel(this, "工程名称", 12, 16);
    edtWorkName = new TEdit(this);
    edtWorkName->SetName("edtWorkName");
    edtWorkName->SetParent(this);
    edtWorkName->SetBounds(96, 12, 220, 21);
    edtWorkName->SetText("未知");
    AddLabel(this, "勘察单位", 12, 44);
    cmboxCompany = AddCombo(this, "cmboxCompany", 96, 40);
    cmboxCompany->SetText("未知");
    AddLabel(this, "勘察阶段", 12, 72);
    cmboxPhase = AddCombo(this, "cmboxPhase", 96, 68);
    for (const char* phase : {"详勘", "初勘", "可研", "初设", "技施"}) cmboxPhase->GetProperties()->GetItems()->Add(phase);
    cmboxPhase->SetText("详勘");
    AddButtons();
    butOK->SetCaption("确定[&O]");
    butCancel->SetCaption("取消[&C]");
    // OK makes the folder first: it closes the window only when that worked.
    TakeOKClick([this] { butOKClick(); });
    // Attached after the first text is set, so only later changes of the name run it. It uses
    // butOK, so AddButtons has to come before any change.
    edtWorkName->OnChange = [this](TObject*) {
        butOK->SetEnabled(TfrmMain::WorkInfoNameAccepted(edtWorkName->GetText()));
    };
}

int TfrmWorkInfo::Execute(TfrmMain& Main, String& Folder)
{
    FFolder.clear();
    // OK starts disabled on each run and the name's OnChange enables it, so the user has to edit
    // the name first.
    butOK->SetEnabled(false);
    SetActiveControl(edtWorkName);
    if (ShowWith(FMain, Main) != mrOk) return mrCancel;
    Folder = FFolder;
    return mrOk;
}

void TfrmWorkInfo::butOKClick()
{
    if (!FMain) return;
    String folder;
    if (FMain->CreateProjectFolder(edtWorkName->GetText(), folder)) {
        FFolder = folder;
        ModalResult = mrOk;
        return;
    }
    // What was typed stays, for the user to change.
    edtWorkName->SetFocus();
}

// ---- the project chooser -------------------------------------------------------------------------

TfrmSelectWork::TfrmSelectWork(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmSelectWork");
    SetUpDialog(this, "请先选择工程项目", 420, 300);
    cxShellListView1 = new TcxShellListView(this);
    cxShellListView1->SetName("cxShellListView1");
    cxShellListView1->SetParent(this);
    cxShellListView1->SetBounds(8, 8, 404, 244);
    cxShellListView1->SetViewStyle(vsReport);
    // The list shows no hover frame.
    cxShellListView1->GetStyle()->SetHotTrack(false);
    cxShellListView1->GetIconOptions()->SetWrapText(false);
    TcxShellListViewOptions* options = cxShellListView1->GetOptions();
    options->ShowNonFolders = false;
    options->ContextMenus = false;
    // A double click is meant to open the project through OnDblClick below, not to browse down
    // into its folder.
    options->AutoNavigate = false;
    cxShellListView1->GetDragDropSettings()->SetAllowDragObjects(false);
    // The projects are the folders under Data; the folder is made at the
    // first start, so it exists here.
    cxShellListView1->GetRoot()->SetBrowseFolder(bfCustomPath);
    // The trailing delimiter is dropped for the list's root; OpenSelected puts one back when it
    // joins the path.
    cxShellListView1->GetRoot()->SetCustomPath(ExcludeTrailingPathDelimiter(ProjectsFolder()));
    cxShellListView1->OnDblClick = [this](TObject*) { OpenSelected(); };
    butDelete = AddButton(this, "butDelete", "删除[&D]", 8, 264);
    butDelete->SetVisible(false);
    butNew = AddButton(this, "butNew", "新建...[&N]", 224, 264);
    butNew->OnClick = [this](TObject*) { NewProject(); };
    butOK = AddButton(this, "butOK", "确定[&O]", 322, 264);
    butOK->SetDefault(true);
    butOK->OnClick = [this](TObject*) { OpenSelected(); };
}

int TfrmSelectWork::Execute(TfrmMain& Main, String& Folder)
{
    FMain = &Main;
    FFolder.clear();
    SetActiveControl(cxShellListView1);
    const int result = ShowModal();
    // The main window is known only while the chooser shows; NewProject does nothing without it.
    FMain = nullptr;
    if (result != mrOk || FFolder.empty()) return mrCancel;
    Folder = FFolder;
    return mrOk;
}

void TfrmSelectWork::OpenSelected()
{
    // Only one chosen folder can be opened; without one nothing happens.
    if (cxShellListView1->GetSelectedCount() != 1) return;
    const String path = cxShellListView1->GetFolderPath();
    if (path.empty()) return;
    // Joins the listed folder and the selected caption: C:\Data and Bridge give C:\Data\Bridge.
    // The delimiter is added only where it is missing.
    FFolder = IncludeTrailingPathDelimiter(path) + cxShellListView1->GetSelectedCaption();
    ModalResult = mrOk;
}

void TfrmSelectWork::NewProject()
{
    if (!FMain) return;
    std::unique_ptr<TfrmWorkInfo> info(new TfrmWorkInfo(Application));
    String folder;
    // Cancelling the new-project window returns to the chooser, which stays open because its
    // ModalResult is not touched.
    if (info->Execute(*FMain, folder) != mrOk) return;
    FFolder = folder;
    ModalResult = mrOk;
}

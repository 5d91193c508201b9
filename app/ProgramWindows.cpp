#include "app/ProgramWindows.h"

#include "app/HandKeyInputWindow.h"
#include "app/InportDataWindow.h"
#include "app/MainDialogs.h"
#include "app/ProgramVersion.h"
#include "app/ProjectDialogs.h"
#include "app/SectionManagerWindow.h"
#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "section/SectionStore.h"

namespace {

constexpr int kPictureWidth = 460, kPictureHeight = 280;

TLabel* AddPictureLabel(TForm* Form, const char* Name, const String& Caption, int Left, int Top)
{
    auto* l = new TLabel(Form);
    l->SetName(Name);
    l->SetParent(Form);
    l->SetTransparent(true);
    l->SetAutoSize(true);
    l->GetFont()->SetColor(clWhite);
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetCaption(Caption);
    return l;
}

// A borderless window of the picture's size in the middle of the screen.
void SetUpPictureWindow(TForm* Form)
{
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poScreenCenter);
    Form->SetClientWidth(kPictureWidth);
    Form->SetClientHeight(kPictureHeight);
    Form->OnPaint = [Form](TObject*) { DrawProgramPicture(Form->GetCanvas(), Form->GetClientRect()); };
}

}  // namespace

void DrawProgramPicture(TCanvas* Canvas, const TRect& R)
{
    // A band from deep blue to teal, darker at the foot where the labels are.
    const int h = R.Height();
    for (int y = 0; y < h; ++y) {
        const int t = h > 1 ? y * 255 / (h - 1) : 0;
        const int red = 10 + t * 10 / 255, green = 40 + t * 90 / 255, blue = 90 + t * 40 / 255;
        Canvas->GetBrush()->SetColor(static_cast<TColor>(RGB(red, green, blue)));
        Canvas->FillRect(Rect(R.left, R.top + y, R.right, R.top + y + 1));
    }
    // Contour lines across the band: what the program reads its sections from.
    Canvas->GetPen()->SetColor(static_cast<TColor>(RGB(120, 190, 200)));
    for (int k = 0; k < 6; ++k) {
        const int base = R.top + 150 + k * 18;
        Canvas->MoveTo(R.left, base);
        for (int x = 0; x <= R.Width(); x += 20) {
            const int bump = ((x / 20 + k) % 5 - 2) * (3 + k);
            Canvas->LineTo(R.left + x, base - bump);
        }
    }
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetFont()->SetName("黑体");
    Canvas->GetFont()->SetSize(28);
    Canvas->GetFont()->SetColor(clWhite);
    Canvas->TextOut(R.left + 30, R.top + 30, "洛凡[Lorvane]");
    Canvas->GetFont()->SetSize(12);
    Canvas->TextOut(R.left + 34, R.top + 84, "工程地质剖面辅助设计");
}

// ---- splash, about ---------------------------------------------------------------------------

TfrmSPLASH::TfrmSPLASH(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmSPLASH");
    SetUpPictureWindow(this);
    labInfo = AddPictureLabel(this, "labInfo", "", 12, kPictureHeight - 24);
}

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner)
{
    // Each about command makes one more: none of them has a name to clash with.
    SetUpPictureWindow(this);
    labVersion = AddPictureLabel(this, "labVersion", kProgramVersion, kPictureWidth - 60, kPictureHeight - 24);
    // A click anywhere on it, on the picture or a label, closes it.
    OnClick = [this](TObject*) { Close(); };
    labVersion->OnClick = OnClick;
    // Without a mouse it closes as a box does: Esc or Enter (Alt+F4 too).
    KeyPreview = true;
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key != VK_ESCAPE && Key != VK_RETURN) return;
        Key = 0;
        Close();
    };
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
}

// ---- progress --------------------------------------------------------------------------------

TfrmProgress::TfrmProgress(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmProgress");
    SetBorderStyle(bsDialog);
    BorderIcons = {};
    SetPosition(poMainFormCenter);
    SetClientWidth(420);
    SetClientHeight(100);
    labTitleMain = new TLabel(this);
    labTitleMain->SetName("labTitleMain");
    labTitleMain->SetParent(this);
    labTitleMain->SetBounds(12, 10, 396, 16);
    labTitleMain->GetFont()->SetColor(clRed);
    labTitle = new TLabel(this);
    labTitle->SetName("labTitle");
    labTitle->SetParent(this);
    labTitle->SetBounds(12, 36, 396, 16);
    progress = new TProgressBar(this);
    progress->SetName("progress");
    progress->SetParent(this);
    progress->SetBounds(12, 64, 396, 18);
    progress->BarColor = clTeal;
    ProgressWindow.Finished = false;
    progress->SetPosition(0);
    OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = ProgressWindow.Finished; };
}

void TfrmProgress::ShowState(const TProgressState& State)
{
    SetCaption(State.Caption);
    labTitleMain->SetCaption(State.labTitleMain);
    labTitle->SetCaption(State.labTitle);
    progress->SetRange(0, State.Max);
    progress->SetPosition(State.Position);
    // Painted at once, the command giving the loop no time: only what
    // changed, mostly a strip of the bar or nothing at all. A command shows
    // every record while the bar moves a pixel every few hundred of them:
    // with nothing to paint the walk through the window's tree is left out.
    if (!GetVisible() || !HandleAllocated()) return;
    const bool sameTexts = FShownTexts && State.Caption == FShown.Caption &&
                           State.labTitleMain == FShown.labTitleMain && State.labTitle == FShown.labTitle;
    if (!sameTexts) {
        FShown = State;
        FShownTexts = true;
    }
    if (sameTexts && !GetUpdateRect(GetHandle(), nullptr, false) &&
        !(progress->HandleAllocated() && GetUpdateRect(progress->GetHandle(), nullptr, false)))
        return;
    RedrawWindow(GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- the dialogs -----------------------------------------------------------------------------

TWindowDialogs::TWindowDialogs(TComponent* Owner) : FOwner(Owner)
{
    frmInputSectionName = new TfrmInputSectionName(Owner);
    frmSetplotLayer = new TfrmSetplotLayer(Owner);
    frmAddPoint = new TfrmAddPoint(Owner);
    frmAddCliff = new TfrmAddCliff(Owner);
    frmProgress = new TfrmProgress(Owner);
    frmExportSet = new TfrmExportSet(Owner);
    frmAbout = new TfrmAbout(Owner);
    frmInportData = new TfrmInportData(Owner);
    // What the windows' creation reads into the main window's records.
    if (frmMain) {
        frmMain->frmExportSet.FormCreate();
        frmMain->InportDataFormCreate();
        frmInportData->OpenDialog1->InitialDir = frmMain->InportDataInitialDir;
    }
}

int TWindowDialogs::SelectWork(TfrmMain& Main, String& Folder)
{
    // A fresh chooser each time: it lists the folders as they are now.
    std::unique_ptr<TfrmSelectWork> window(new TfrmSelectWork(FOwner));
    return window->Execute(Main, Folder);
}

int TWindowDialogs::InputSectionName(TfrmMain& Main)
{
    return frmInputSectionName->Execute(*Main.Store);
}

int TWindowDialogs::SetJD(TfrmMain&, TSetJDValues& Values)
{
    // A fresh window each time: what was cancelled is gone with it.
    std::unique_ptr<TfrmSetJD> window(new TfrmSetJD(FOwner));
    return window->Execute(Values);
}

int TWindowDialogs::AddPoint(TfrmMain& Main)
{
    return frmAddPoint->Execute(Main);
}

int TWindowDialogs::AddCliff(TfrmMain& Main)
{
    return frmAddCliff->Execute(Main);
}

int TWindowDialogs::SetplotLayer(TfrmMain& Main)
{
    return frmSetplotLayer->Execute(Main.frmSetplotLayer);
}

int TWindowDialogs::ExportSet(TfrmMain& Main)
{
    return frmExportSet->Execute(Main.frmExportSet);
}

int TWindowDialogs::InportData(TfrmMain& Main)
{
    return frmInportData->Execute(Main);
}

int TWindowDialogs::SetPlot(TfrmMain& Main)
{
    if (!Main.frmSetPlot) return mrCancel;
    // The wizard's values are its state: a window made for each showing
    // shows them as the last one left them.
    std::unique_ptr<TfrmSetPlot> window(new TfrmSetPlot(FOwner, Main.dbMd->GridTableViewStyleSheetQuarnel));
    return window->Execute(*Main.frmSetPlot);
}

int TWindowDialogs::ManageSection(TfrmMain& Main)
{
    // Made for each use: it shows the stored sections as they are now.
    std::unique_ptr<TfrmManageSection> window(new TfrmManageSection(FOwner, Main.dbMd->GridTableViewStyleSheetQuarnel));
    return window->Execute(*Main.Store);
}

int TWindowDialogs::HandKeyInput(TfrmMain& Main, THandKeyInput& Entry)
{
    std::unique_ptr<TfrmHandKeyInput> window(new TfrmHandKeyInput(FOwner, Main.dbMd->GridTableViewStyleSheetQuarnel));
    return window->Execute(Entry);
}

void TWindowDialogs::ProgressShow(const TProgressState& State)
{
    frmProgress->ShowState(State);
    frmProgress->Show();
    frmProgress->Repaint();
}

void TWindowDialogs::ProgressRepaint(const TProgressState& State)
{
    frmProgress->ShowState(State);
}

void TWindowDialogs::ProgressClose(const TProgressState&)
{
    frmProgress->Close();
}

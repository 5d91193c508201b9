// The main window's handlers for the link, capture and plot commands, each
// running the command of the same name on the object that does that work;
// and what the window offers those objects of itself.
#include "app/ProgramDialogs.h"
#include "app/SetPlot.h"
#include "app/UnitMain.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "platform/win/Input.h"

void TfrmMain::mnuLinkCADClick(TObject* Sender) { Link->mnuLinkCADClick(Sender); }
void TfrmMain::AcadDocument1BeginClose(TObject* Sender) { Link->AcadDocument1BeginClose(Sender); }
void TfrmMain::mnuSetMapClick(TObject* Sender) { Link->mnuSetMapClick(Sender); }
void TfrmMain::N26Click(TObject* Sender) { Link->N26Click(Sender); }
void TfrmMain::mnuSelectPlineClick(TObject* Sender) { Capture->mnuSelectPlineClick(Sender); }
void TfrmMain::mnuAutoGetClick(TObject* Sender) { Capture->mnuAutoGetClick(Sender); }
void TfrmMain::mnuHandGetClick(TObject* Sender) { Capture->mnuHandGetClick(Sender); }
void TfrmMain::mnuPupLookupCadClick(TObject* Sender) { Capture->mnuPupLookupCadClick(Sender); }
void TfrmMain::mnuPlotClick(TObject* Sender) { Plotter->mnuPlotClick(Sender); }

// ---- what the section's objects need of the window ----------------------------------------

void TfrmMain::ActivateMain()
{
    if (!HandleAllocated()) return;   // the logic alone, without its window
    SetForegroundWindow(GetHandle());
    Repaint();
}

TSectionTexts TfrmMain::Texts()
{
    return {labSectionNumber, labSectionName, labHandle, labLayer, labType,
            labElevation,     labLength,      suiPanel1Caption,  StatusText[0]};
}

TProcessingOptions TfrmMain::ProcessingOptions() const
{
    return {mnuOptionAutoInsert.GetChecked(), mnuOptionAutoFilter.GetChecked(), mnuOptionAutoCalcH.GetChecked(),
            mnuOptionAutoAddText.GetChecked(), frmSetJD.spainFilterDist};
}

void TfrmMain::ShowMapLayers()
{
    frmSetplotLayer.FormActivate();
    ProgramDialogs().SetplotLayer(*this);
    frmSetplotLayer.FormClose();
}

bool TfrmMain::EnsureSectionNamed()
{
    return !((labSectionName == "未知" || labSectionNumber == "未知") && InputSectionName() != mrOk);
}

bool TfrmMain::ConfirmPlotSettings()
{
    if (!frmSetPlot || frmSetPlot->Values.chkCloseGuide) return true;
    frmSetPlot->VarToDcl();
    return ProgramDialogs().SetPlot(*this) == mrOk;
}

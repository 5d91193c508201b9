#pragma once
// The plot wizard's logic: its controls' values (a record the window shows),
// the custom bottom-table rows it edits in place, and the copies between the
// controls and the current plot settings SetPlotInfo.

#include <memory>

#include "app/Settings.h"

class TComponent;
class TDaoDatabase;
class TDaoTable;

class TSetPlotWizard {
public:
    // Opens CustomTable on Database and takes the first settings from the
    // controls' initial values.
    TSetPlotWizard(TComponent* Owner, TDaoDatabase* Database);
    ~TSetPlotWizard();
    TSetPlotWizard(const TSetPlotWizard&) = delete;
    TSetPlotWizard& operator=(const TSetPlotWizard&) = delete;

    TSetPlotValues Values;
    TDaoTable* tabCustomTable = nullptr;

    // Controls -> SetPlotInfo (all but PlotDT and the attitude), then the
    // bottom-table rows as the one image of CustomTableStream.
    void DclToVar();
    // SetPlotInfo -> controls; the attitude text stays.
    void VarToDcl();
    // Parses "dip direction/dip" into SetPlotInfo; nothing changes unless the
    // whole text is valid.
    bool CheckStratumAttitude(const String& Text);
    // OK: answers whether the wizard may close (after a warning box when not).
    bool butOKClick();
    void comboxScaleXClick();
    void chkPlotStakeClick();

private:
    // CustomTableStream holds the current rows only.
    void WriteCustomTableImage();
};

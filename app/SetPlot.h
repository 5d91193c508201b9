#pragma once
// The plot wizard's logic: its controls' values (a record the window shows),
// the custom bottom-table rows it edits in place, and the copies between the
// controls and the open section's plot settings.

#include <memory>

#include "app/Settings.h"

class TComponent;
class TDaoDatabase;
class TDaoTable;

class TSetPlotWizard {
public:
    // Opens CustomTable on Database and takes the first settings from the
    // controls' initial values into Settings, which it edits from then on.
    TSetPlotWizard(TComponent* Owner, TDaoDatabase* Database, TPlotSettings& Settings);
    ~TSetPlotWizard();
    TSetPlotWizard(const TSetPlotWizard&) = delete;
    TSetPlotWizard& operator=(const TSetPlotWizard&) = delete;

    TSetPlotValues Values;
    TDaoTable* tabCustomTable = nullptr;
    TPlotSettings& Settings;

    // Controls -> settings (all but PlotDT and the attitude), then the
    // bottom-table rows as the settings' one custom-table image.
    void DclToVar();
    // Settings -> controls; the attitude text stays.
    void VarToDcl();
    // Parses "dip direction/dip" into the settings; nothing changes unless the
    // whole text is valid.
    bool CheckStratumAttitude(const String& Text);
    // OK: answers whether the wizard may close (after a warning box when not).
    bool butOKClick();
    void comboxScaleXClick();
    void chkPlotStakeClick();

private:
    // The custom-table image holds the current rows only.
    void WriteCustomTableImage();
};

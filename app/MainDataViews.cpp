// The main window's three views (sections, boreholes, test holes): which
// page shows and which menus and navigation groups go with it. And the
// window's handlers for the borehole and test-hole commands, each running
// the command of the same name on the object that does that work.
#include "app/UnitMain.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/DptCommands.h"
#include "ui/pages/cxPC.h"

void TfrmMain::BuildDataViews()
{
    // The window only hands out the sheets: each object builds its own view on the one it is
    // given, and the handlers below switch between those views by index, 1 for boreholes and 2 for
    // test holes.
    Boreholes->BuildView(this, cxTabSheet2);
    TestHoles->BuildView(this, cxTabSheet3);
}

// The three view handlers share one rule: each sets the visibility of all three navigation groups
// and the enabled state of all four menus, because it does not know which view was showing before.
// A group or menu added for one view therefore has to be switched in all three handlers.
void TfrmMain::mnuViewSectionClick(TObject*)
{
    SetActiveView(0);
    bgSection.SetVisible(true);
    SetCommandsEnabled({&mnuData, &mnuSection}, true);
    SetCommandsVisible({&TestHoles->bgDongTan, &Boreholes->bgHistogram}, false);
    SetCommandsEnabled({&TestHoles->mnuDongTan, &Boreholes->mnuHistogram}, false);
}

void TfrmMain::mnuViewHistogramClick(TObject*)
{
    SetActiveView(1);
    // The view is opened once its page is showing and before its commands are updated at the end,
    // so that update finds the view already open.
    Boreholes->OpenView();
    bgSection.SetVisible(false);
    SetCommandsEnabled({&mnuData, &mnuSection}, false);
    Boreholes->bgHistogram.SetVisible(true);
    Boreholes->mnuHistogram.SetEnabled(true);
    TestHoles->bgDongTan.SetVisible(false);
    TestHoles->mnuDongTan.SetEnabled(false);
    // Comes last: the menu has just been enabled as a whole, and the borehole object then settles
    // its own commands.
    Boreholes->UpdateBoreholeCommands();
}

void TfrmMain::mnuViewDongtanClick(TObject*)
{
    SetActiveView(2);
    // Same order as for the boreholes: page, open view, groups and menus, then the commands'
    // state.
    TestHoles->OpenView();
    SetCommandsVisible({&Boreholes->bgHistogram, &bgSection}, false);
    SetCommandsEnabled({&Boreholes->mnuHistogram, &mnuData, &mnuSection}, false);
    TestHoles->bgDongTan.SetVisible(true);
    TestHoles->mnuDongTan.SetEnabled(true);
    TestHoles->UpdateDptCommands();
}

// ---- boreholes -------------------------------------------------------------------------------

void TfrmMain::mnuHistogramClearAllClick(TObject* Sender) { Boreholes->mnuHistogramClearAllClick(Sender); }
void TfrmMain::mnuHistogramCalcClick(TObject* Sender) { Boreholes->mnuHistogramCalcClick(Sender); }
void TfrmMain::mnuHistogramPlotClick(TObject* Sender) { Boreholes->mnuHistogramPlotClick(Sender); }
void TfrmMain::mnuHistogramAddClick(TObject* Sender) { Boreholes->mnuHistogramAddClick(Sender); }
void TfrmMain::mnuHistogramEditClick(TObject* Sender) { Boreholes->mnuHistogramEditClick(Sender); }
void TfrmMain::mnuHistogramDelClick(TObject* Sender) { Boreholes->mnuHistogramDelClick(Sender); }
void TfrmMain::mnuHistogramExportClick(TObject* Sender) { Boreholes->mnuHistogramExportClick(Sender); }
void TfrmMain::mnuHistogramInportClick(TObject* Sender) { Boreholes->mnuHistogramInportClick(Sender); }
void TfrmMain::mnuHistogramExportTestClick(TObject* Sender) { Boreholes->mnuHistogramExportTestClick(Sender); }
// Unlike the handlers around it, this passes on the section's point table instead of a Sender, so
// tableData must exist when it is called.
void TfrmMain::PickBoreholeForPoint() { Boreholes->PickBoreholeForPoint(*tableData); }

// ---- test holes ------------------------------------------------------------------------------

void TfrmMain::mnuDongtanAddClick(TObject* Sender) { TestHoles->mnuDongtanAddClick(Sender); }
void TfrmMain::mnuDongtanEditClick(TObject* Sender) { TestHoles->mnuDongtanEditClick(Sender); }
void TfrmMain::mnuDongtanDelClick(TObject* Sender) { TestHoles->mnuDongtanDelClick(Sender); }
void TfrmMain::mnuDongtanClearClick(TObject* Sender) { TestHoles->mnuDongtanClearClick(Sender); }
void TfrmMain::mnuDPTExportClick(TObject* Sender) { TestHoles->mnuDPTExportClick(Sender); }
void TfrmMain::mnuDPTInportClick(TObject* Sender) { TestHoles->mnuDPTInportClick(Sender); }

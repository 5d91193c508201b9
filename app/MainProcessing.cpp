// The main window's handlers for the processing commands, each running the
// command of the same name on the object that does that work.
#include "app/UnitMain.h"
#include "section/PointProcessing.h"

void TfrmMain::SortData() { Processing->SortData(); }
bool TfrmMain::InterpolateContourPoints() { return Processing->InterpolateContourPoints(); }
void TfrmMain::FilterPoints() { Processing->mnuAutoFilterClick(this); }
void TfrmMain::CalcMissingElevations() { Processing->CalcMissingElevations(); }
bool TfrmMain::ClassifyPointsByLayer() { return Processing->ClassifyPointsByLayer(); }
void TfrmMain::mnuDataSortClick(TObject* Sender) { Processing->mnuDataSortClick(Sender); }
void TfrmMain::mnuSectionAutoInsertClick(TObject* Sender) { Processing->mnuSectionAutoInsertClick(Sender); }
void TfrmMain::mnuPupAutoInsertClick(TObject* Sender) { Processing->mnuPupAutoInsertClick(Sender); }
void TfrmMain::mnuAutoFilterClick(TObject* Sender) { Processing->mnuAutoFilterClick(Sender); }
void TfrmMain::mnuAutoCalcHClick(TObject* Sender) { Processing->mnuAutoCalcHClick(Sender); }

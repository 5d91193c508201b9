// The main window's handlers for the section store's commands, each running
// the command of the same name on the object that does that work; and the
// dialogs the window shows for it.
#include "app/ProgramDialogs.h"
#include "app/UnitMain.h"
#include "section/SectionStore.h"

void TfrmMain::mnuSaveClick(TObject* Sender) { Store->mnuSaveClick(Sender); }
void TfrmMain::mnuSaveAsClick(TObject* Sender) { Store->mnuSaveAsClick(Sender); }
void TfrmMain::mnuNewClick(TObject* Sender) { Store->mnuNewClick(Sender); }
void TfrmMain::mnuManageSectionClick(TObject* Sender) { Store->mnuManageSectionClick(Sender); }
int TfrmMain::InputSectionName() { return ProgramDialogs().InputSectionName(*this); }
int TfrmMain::ManageSection() { return ProgramDialogs().ManageSection(*this); }
String TfrmMain::SectionTitleName() const { return Store->edtSectionName; }
String TfrmMain::SectionTitleNumber() const { return Store->edtSectionNumber; }

// The working point table GetPoint: numbering of new rows, what deleting and
// editing rows mean to the section, and emptying it.
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "section/PointTable.h"
#include "section/SectionPoint.h"

void TfrmMain::tableDataNewRecord(TDataSet* DataSet)
{
    ++OpenSection.PointCounter;
    TSectionPoint numbered;
    numbered.ID = OpenSection.PointCounter;
    TPointFields(*DataSet, {pcID}).Write(numbered);
}

void TfrmMain::tableDataAfterDelete(TDataSet*)
{
    OpenSection.Modified = true;
    UpdateCommandState();
}

void TfrmMain::cxGrid1DBTableView1EditValueChanged()
{
    OpenSection.Modified = true;
    UpdateCommandState();
}

void TfrmMain::cxGrid1DBTableView1SelectionChanged()
{
    SetCommandsEnabled({&mnupupDeleteSelect, &mnuDeleteSelect}, !SelectedPointIDs.empty());
}

bool TfrmMain::ClearSectionPoints()
{
    bool emptied = false;
    try {
        tableData->Close();
        dbQuery->ExecSQL("Delete * From GetPoint");
        emptied = true;
    } catch (const Exception&) {
    }
    // The table is open again whatever happened, so that the window never
    // shows a closed point table.
    try {
        dbQuery->Close();
        OpenPoints(*tableData);
    } catch (const Exception&) {
        emptied = false;
    }
    return emptied;
}

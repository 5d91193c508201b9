#pragma once
// The penetration-test statistics window and the two correction-table
// windows, each showing its in-memory table in a read-only grid.

#include <vector>

#include "boreholes/DptCorrection.h"
#include "platform/controls/Forms.h"

class TClientDataSet;
class TDataSource;
class TcxGridDBTableView;

// The result of the layer statistics, one row per layer.
class TfrmTJDT : public TForm {
public:
    explicit TfrmTJDT(TComponent* AOwner);

    TClientDataSet* clientDs = nullptr;
    TDataSource* dsResult = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    // Replaces the rows by these layers'.
    void ShowStatistics(const std::vector<TDptLayerStatistics>& Rows);
};

// A correction table: its rows in clData, loaded from the program folder's
// support file when that exists.
class TfrmCorrectionTable : public TForm {
public:
    ~TfrmCorrectionTable() override;
    TClientDataSet* clData = nullptr;
    TDataSource* dsData = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    String FileName;
    // The table as the lookups read it; empty (naming FileName) without rows.
    TDptCorrectionTable Table();

protected:
    TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount,
                        const String& Heading);
    // Captions and formats of the loaded fields, then the grid over them.
    void ShowTable(const String& LengthLabel, const std::vector<String>& FactorLabels);

private:
    int FFirstFactorField, FColumnCount;
};

class TfrmCZXXZB : public TfrmCorrectionTable {
public:
    TfrmCZXXZB(TComponent* AOwner, const String& ProgramFolder);
};

class TfrmZXXZB : public TfrmCorrectionTable {
public:
    TfrmZXXZB(TComponent* AOwner, const String& ProgramFolder);
};

// The two tables the program block makes at start; every test-hole window
// reads them. Nil until made, and again once freed.
extern TfrmCZXXZB* frmCZXXZB;
extern TfrmZXXZB* frmZXXZB;
// Makes those of the two that are missing, owned by Owner.
void MakeCorrectionTables(TComponent* Owner, const String& ProgramFolder);

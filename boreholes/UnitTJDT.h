#pragma once
// The penetration-test statistics window and the two correction-table
// windows. Their grids come with the windows; here are the forms with their
// datasets and the state their handlers keep.

#include <vector>

#include "boreholes/DptCorrection.h"
#include "platform/controls/Forms.h"

class TClientDataSet;

// The result of the layer statistics, one row per layer.
class TfrmTJDT : public TForm {
public:
    explicit TfrmTJDT(TComponent* AOwner);

    TClientDataSet* clientDs = nullptr;
    // Replaces the rows by these layers'.
    void ShowStatistics(const std::vector<TDptLayerStatistics>& Rows);
};

// A correction table: its rows in clData, loaded from the program folder's
// support file when that exists.
class TfrmCorrectionTable : public TForm {
public:
    TClientDataSet* clData = nullptr;
    String FileName;
    // The table as the lookups read it; empty (naming FileName) without rows.
    TDptCorrectionTable Table();

protected:
    TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount);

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

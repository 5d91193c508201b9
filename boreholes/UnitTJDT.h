#pragma once
// The penetration-test statistics window and the two correction-table
// windows, each showing its in-memory table in a read-only grid.

#include <vector>

#include "boreholes/DptCorrection.h"
#include "platform/controls/Forms.h"

class TClientDataSet;
class TDataSource;
class TcxGridDBTableView;
class TcxGridTableViewStyleSheet;

// The result of the layer statistics, one row per layer, its grid in the
// looks of Sheet (the data module's).
class TfrmTJDT : public TForm {
public:
    TfrmTJDT(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet);

    TClientDataSet* clientDs = nullptr;
    TDataSource* dsResult = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    // Replaces the rows by these layers'.
    void ShowStatistics(const std::vector<TDptLayerStatistics>& Rows);
};

// A correction table: its rows in clData, loaded from the program folder's
// support file when that exists. The file is one a person may replace: a
// damaged one (not a table, lengths not ascending, a factor that is no number
// or outside 0 to 1) loads no rows and its fault is kept to be said; a
// missing or damaged file is read again when the table is next asked for, so
// that a mended file serves without a new start.
class TfrmCorrectionTable : public TForm {
public:
    ~TfrmCorrectionTable() override;
    TClientDataSet* clData = nullptr;
    TDataSource* dsData = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    String FileName;
    // The table as the lookups read it. A missing or damaged file raises
    // EDptCorrection naming the file (and what is wrong with it).
    TDptCorrectionTable Table();
    // What is wrong with the file as last read; empty when it served or was missing.
    const String& GetDamage() const { return FDamage; }
    // The box said at start for a damaged file.
    String DamageNotice() const;

protected:
    TfrmCorrectionTable(TComponent* AOwner, const String& File, int FirstFactorField, int ColumnCount,
                        const String& Heading);
    // Captions and formats of the loaded fields, then the grid over them in
    // the looks of Sheet.
    void ShowTable(const String& LengthLabel, const std::vector<String>& FactorLabels,
                   TcxGridTableViewStyleSheet* Sheet);

private:
    // Reads the file into clData when it is there; a damaged one leaves
    // clData closed and says why in FDamage.
    void Load();
    void LabelFields();
    int FFirstFactorField, FColumnCount;
    bool FLoaded = false;   // the file was read and checked whole
    String FDamage;
    String FLengthLabel;
    std::vector<String> FFactorLabels;
};

class TfrmCZXXZB : public TfrmCorrectionTable {
public:
    TfrmCZXXZB(TComponent* AOwner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet);
};

class TfrmZXXZB : public TfrmCorrectionTable {
public:
    TfrmZXXZB(TComponent* AOwner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet);
};

// The two tables the program block makes at start; every test-hole window
// reads them. Nil until made, and again once freed.
extern TfrmCZXXZB* frmCZXXZB;
extern TfrmZXXZB* frmZXXZB;
// Makes those of the two that are missing, owned by Owner, their grids in
// the looks of Sheet.
void MakeCorrectionTables(TComponent* Owner, const String& ProgramFolder, TcxGridTableViewStyleSheet* Sheet);

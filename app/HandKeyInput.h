#pragma once
// Manual point entry: rows of chainage and elevation typed into the table
// HandKeyInput, saved to and opened from ".bin" files (its table stream),
// numbered and preset from the row posted last.

#include "app/Settings.h"
#include "platform/rtl/System.h"

class TComponent;
class TDaoDatabase;
class TDaoTable;
class TDataSet;

class THandKeyInput {
public:
    // Opens the table on its last row and finds the next number. The rows'
    // bearings are written in Precision's angle format.
    THandKeyInput(TComponent* Owner, TDaoDatabase* Database, const TPointPrecision& Precision);
    ~THandKeyInput();
    THandKeyInput(const THandKeyInput&) = delete;
    THandKeyInput& operator=(const THandKeyInput&) = delete;

    TDaoTable* DaoTable1 = nullptr;
    const TPointPrecision Precision;
    bool GridEnabled = true;

    // Empties the table after asking (when it has rows); numbering starts again.
    void tbutClearClick();
    // Writes the table stream to FileName; false after a warning when it cannot.
    bool SaveToFile(const String& FileName);
    // Replaces the rows by those of FileName; false after a warning when it cannot.
    bool OpenFromFile(const String& FileName);

    void DaoTable1NewRecord(TDataSet* DataSet);
    void DaoTable1AfterInsert(TDataSet* DataSet);
    void DaoTable1BeforePost(TDataSet* DataSet);
    void DaoTable1AfterPost(TDataSet* DataSet);
    void DaoTable1AfterDelete(TDataSet* DataSet);
    // A row that cannot be posted is reported and stays in editing.
    void DaoTable1PostError(TDataSet* DataSet, const String& Message);

private:
    // Max(ID) + 1 of the table; 1 when it is empty.
    int NextFree();
};

// The entry window's state, one set per run.
extern int HandKeyNextNumber;
extern double HandKeyLastAzimuth, HandKeyLastElevation;

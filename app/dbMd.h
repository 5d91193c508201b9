#pragma once
// The project data module: the project database component and the borehole
// tables, with the cascade that takes a borehole's detail rows along when its
// header row is deleted.

#include "platform/classes/Classes.h"

class TDaoDatabase;
class TDaoTable;
class TDataSet;
class TDataSource;
class TcxGridTableViewStyleSheet;
class TcxStyleRepository;
class TcxVerticalGridStyleSheet;

class TdbMd : public TComponent {
public:
    explicit TdbMd(TComponent* AOwner);

    TDaoDatabase* DB = nullptr;
    TDaoTable* dbBasic = nullptr;        // Histogram
    TDataSource* dsBasic = nullptr;      // the master of the detail tables
    TDaoTable* dbBedInfo = nullptr;
    TDaoTable* dbRQD = nullptr;
    TDaoTable* dbSPT = nullptr;
    TDaoTable* dbSample = nullptr;
    TDaoTable* dbHydrology = nullptr;
    TDaoTable* QueryBedInfo = nullptr;   // every stratum of every borehole
    TDaoTable* dbQuery = nullptr;        // scratch query for statements

    // The built-in "Quarnel" sheets every grid of the program shares.
    TcxStyleRepository* cxStyleRepository1 = nullptr;
    TcxGridTableViewStyleSheet* GridTableViewStyleSheetQuarnel = nullptr;
    TcxVerticalGridStyleSheet* cxVerticalGridStyleSheetQuarnel = nullptr;

    // A borehole's header row is deleted together with its detail rows, in
    // one transaction: the detail rows of no other borehole are touched, and
    // a failure leaves the borehole whole.
    void dbBasicBeforeDelete(TDataSet* DataSet);
    void dbBasicAfterDelete(TDataSet* DataSet);

    // The number of the borehole being deleted.
    String DeletingNumber;

private:
    bool FCascadeOpen = false;
};

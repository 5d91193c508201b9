#pragma once
// A borehole as the drawings read it: its header row and its detail rows.

#include "boreholes/LogScript.h"

class TDataSet;
class TDaoDatabase;

// The header of the borehole at the current row of a dataset over Histogram.
TBoreholeHeader ReadBoreholeHeader(TDataSet& Row);
// The detail rows of Log.Header.ZKNumber: strata by bottom depth, core runs
// and penetration tests by depth, samples and hydrological tests as stored.
void ReadBoreholeDetails(TDaoDatabase* Db, TBoreholeLog& Log);

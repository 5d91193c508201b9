#pragma once
// A borehole as the drawings read it: its header row and its detail rows.

#include "boreholes/LogScript.h"

class TDataSet;
class TDaoDatabase;

// The header of the borehole at the current row of a dataset over Histogram.
TBoreholeHeader ReadBoreholeHeader(TDataSet& Row);
// The detail rows of Log.Header.ZKNumber, from the top down: strata by bottom
// depth, core runs, penetration tests and samples by depth, hydrological tests
// by their top (the log numbers the samples and staggers the tests' labels in
// this order, whatever order an imported file stored them in).
void ReadBoreholeDetails(TDaoDatabase* Db, TBoreholeLog& Log);

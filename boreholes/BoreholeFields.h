#pragma once
// What the borehole and test-hole tables' fields show in every grid: their
// captions and number formats. The scratch tables and the all-strata query
// show their table's fields the same way.

#include "platform/rtl/SysUtils.h"

class TDataSet;

// Gives the open dataset's fields of Table ("Histogram", "dbBedInfo", ...,
// "Dongtan", "dbDongtanData") their captions and formats; fields the list
// does not name keep theirs.
void ApplyFieldLooks(TDataSet& DataSet, const String& Table);
// The same every time DataSet opens.
void KeepFieldLooks(TDataSet& DataSet, const String& Table);
// Opens DataSet so that the grids over it hear of it once, open and with
// its fields' looks in place, and load its rows once.
void OpenWithLooks(TDataSet& DataSet);

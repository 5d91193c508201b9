#pragma once
// What the row engine keeps to move one changed record alone: whether its
// rows and footer are exactly what a full pass makes of the values, and the
// one record written since, with its footer values from before. A post of
// one row then costs a binary search and a few comparisons instead of
// filtering, sorting and summing every record again.

#include <vector>

#include "platform/ole/Variant.h"

struct TcxDataRecordChange {
    // The rows (filtered and in order) are what a full pass makes of the
    // current values, but for Record; the footer was summed over those rows.
    bool Settled = false;
    bool FooterCurrent = false;
    // The one record written since the last pass (-1: none), whether its
    // change was reported, and the footer items' values it had before.
    int Record = -1;
    bool Reported = false;
    std::vector<Variant> OldFooterValues;
    // Something else changed the rows' makings meanwhile (another record,
    // the sorting, the filter, the summary items): the full pass runs.
    bool Spoiled = false;
    // A row change was asked for while the rows were being made.
    bool ChangedWhileUpdating = false;
    // The edited record and the neighbours that held its place when the
    // rows were last made: the full pass keeps it there, and lets it go once
    // the edit ends.
    int Edited = 0;
    int PrevRow = 0;
    int NextRow = 0;

    // Ends the period that a pass closes.
    void Forget()
    {
        Record = -1;
        Reported = false;
        OldFooterValues.clear();
        Spoiled = false;
        ChangedWhileUpdating = false;
    }
};

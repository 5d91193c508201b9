#pragma once
// What the test hole's statistics window shows, read row by row.

#include <vector>

#include "boreholes/UnitTJDT.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"

namespace boretest {

// The statistics window's rows as their cells show, joined by '|'.
inline std::vector<String> StatisticsRows(TfrmTJDT& Window)
{
    std::vector<String> rows;
    TClientDataSet& d = *Window.clientDs;
    for (d.First(); !d.GetEOF(); d.Next()) {
        String row;
        for (int i = 0; i < d.GetFieldCount(); ++i) row += (i ? "|" : "") + d.Fields(i)->GetDisplayText();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace boretest

#pragma once
// The section drawing command: the current section drawn into a new drawing
// made from the program's template, with the state of the menu and
// navigation items that run it. The main window builds it over the link,
// binds its items to the command and offers it the section's title and the
// plot settings' dialogs through TSectionHost.

#include <vector>

#include "app/CommandItem.h"
#include "app/SectionTypes.h"

class TCadLink;
class TObject;
class TSectionHost;

class TSectionPlotter {
public:
    TSectionPlotter(TSectionHost& Host, TCadLink& Link);
    TSectionPlotter(const TSectionPlotter&) = delete;
    TSectionPlotter& operator=(const TSectionPlotter&) = delete;

    TSectionHost& Host;
    TCadLink& Link;

    TCommandItem mnuPlot, nbSectionPlotCAD;

    void mnuPlotClick(TObject* Sender);
    // Drawing units per metre along and across the drawn section, from the plot scales.
    double PlotFactorH = 10, PlotFactorV = 10;
    void ParsePlotScales();
    // The drawn section's own segment table, from the plot copy of the points;
    // the section line's table stays as the captures need it.
    std::vector<TSectionInfo> PlotSegments;
    bool LoadPlotSegments();
};

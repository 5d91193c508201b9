#pragma once
// The processing of the section's points in GetPoint: the sort by chainage
// that numbers them again, the contour interpolation, the filter of contour
// points that lie on another point, the fill of missing elevations and the
// typing of points by their map layer; with the state of the menu items
// that run them. The main window builds it over the link and capture, binds
// its items to these commands and offers it the point table through
// TSectionHost.

#include <vector>

#include "app/CommandItem.h"

class TCadLink;
class TComponent;
class TDaoTable;
class TObject;
class TSectionCapture;
class TSectionHost;

class TPointProcessing {
public:
    // The staging table of the interpolation belongs to Owner (the main window).
    TPointProcessing(TComponent* Owner, TSectionHost& Host, TCadLink& Link, TSectionCapture& Capture);
    TPointProcessing(const TPointProcessing&) = delete;
    TPointProcessing& operator=(const TPointProcessing&) = delete;

    TSectionHost& Host;
    // A sort numbers the points in the linked drawing; an interpolated point
    // belongs to the line the points were captured along.
    TCadLink& Link;
    TSectionCapture& Capture;

    TCommandItem mnuDataSort, mnuSectionAutoInsert, mnuAutoFilter, mnuAutoCalcH;
    // AutoInsert, where the interpolated points wait until they join GetPoint.
    TDaoTable* tableAutoInsert = nullptr;

    void SortData();
    // Inserts half-interval points between equal neighbours; false (after
    // saying why) when it could not.
    bool InterpolateContourPoints();
    void CalcMissingElevations();
    // The statements that fill the zero elevations, in the order they run.
    std::vector<String> MissingElevationStatements();
    bool ClassifyPointsByLayer();
    void mnuDataSortClick(TObject* Sender);
    void mnuSectionAutoInsertClick(TObject* Sender);
    void mnuPupAutoInsertClick(TObject* Sender);
    void mnuAutoFilterClick(TObject* Sender);
    void mnuAutoCalcHClick(TObject* Sender);
};

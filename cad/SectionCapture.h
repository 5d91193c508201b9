#pragma once
// Capture along the section line: picking the line in the linked drawing
// (its segment table and the vertex points it writes into GetPoint), points
// picked by hand with typed elevations, the automatic capture of the
// terrain profile, and locating a point of the table in the drawing; with
// the state of the menu, navigation and popup items that run them. The main
// window builds it over the link, binds its items to these commands and
// offers it the point table and the processing through TSectionHost.

#include <array>
#include <functional>
#include <vector>

#include "app/CommandItem.h"
#include "app/SectionTypes.h"
#include "section/SectionPoint.h"

class TCadLink;
class TObject;
class TSectionHost;
class Variant;

class TSectionCapture {
public:
    TSectionCapture(TSectionHost& Host, TCadLink& Link);
    TSectionCapture(const TSectionCapture&) = delete;
    TSectionCapture& operator=(const TSectionCapture&) = delete;

    TSectionHost& Host;
    TCadLink& Link;

    TCommandItem mnuSelectPline, nbSectionSelectLine;
    TCommandItem mnuAutoGet, nbSectionAutoGetPoint, mnuHandGet, nbSectionHandGetPoint;
    TCommandItem mnuPupLookupCad;
    // The commands that capture along the line, on the menus and on the
    // navigation bar: enabled once a line is picked, gone with the link.
    void SetCaptureEnabled(bool Value);

    // The handle of the section line the points were captured along ("" while
    // there are none): a line picked again keeps them, another replaces them.
    String CurrentSectionHandle;
    // The section line picked in the drawing: one entry per segment, in order.
    std::vector<TSectionInfo> SectionSegments;
    std::vector<double> SectionVertices;            // x, y pairs
    std::array<double, 3> SectionBoxMin{}, SectionBoxMax{};
    double SectionElevation = 0;
    int SectionLineKind = 0;                        // 0 line, 1 polyline, 2 2D polyline, 3 arc
    void mnuSelectPlineClick(TObject* Sender);
    // Writes the line's vertex points into GetPoint; false when that failed.
    bool InitSectionVertices(double Elevation);
    // Appends one row to GetPoint, of the line the points are captured along
    // (its point number from the table, no memo); raises (the half-made row
    // dropped) when it cannot.
    void AppendSectionPoint(const TSectionPoint& Data);

    void mnuAutoGetClick(TObject* Sender);
    // Told when an automatic capture has written and processed its points.
    std::function<void()> OnCaptured;
    // The crossings of one segment with the contours of the linked drawing,
    // in the order the drawing program answers them.
    std::vector<TSectionPoint> CaptureSegment(int Index, const Variant& ModelSpace, const Variant& SelectionSets);
    void mnuHandGetClick(TObject* Sender);
    void mnuPupLookupCadClick(TObject* Sender);
    // The first segment a pick at (X, Y) lies on, with its chainage; -1 when none.
    int MatchSectionSegment(double X, double Y, double& Chainage) const;
};

// Reading a borehole's rows from the project database.
#include "boreholes/BoreholeRecord.h"

#include <memory>

#include "app/Shared.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"

namespace {

double FieldFloat(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsFloat(); }
String FieldText(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsString(); }

// Runs Sql in a dataset of its own and calls Row once for each record, in the query's order. Row
// gets the dataset itself, standing on the record, so it should copy what it needs and leave the
// position alone. The dataset has no owner; the unique_ptr destroys it, also when Open or Row
// throws.
template <typename F>
void EachDetailRow(TDaoDatabase* Db, const String& Sql, F Row)
{
    std::unique_ptr<TDaoTable> q(new TDaoTable(nullptr));
    q->SetDatabase(Db);
    q->SetSQLText(Sql);
    q->Open();
    for (q->First(); !q->GetEOF(); q->Next()) Row(*q);
}

}  // namespace

// Reads the current row only and does not move b, so the caller picks the borehole. Dates come
// over as plain numbers, like the depths.
TBoreholeHeader ReadBoreholeHeader(TDataSet& b)
{
    TBoreholeHeader h;
    h.ZKNumber = FieldText(b, "ZKNumber");
    h.Altitude = FieldFloat(b, "Altitude");
    h.Depth = FieldFloat(b, "Depth");
    h.Scale = FieldText(b, "Scale");
    h.PlotNumber = FieldText(b, "PlotNumber");
    h.BeginDate = FieldFloat(b, "BeginDate");
    h.FinishDate = FieldFloat(b, "FinishDate");
    h.Structure = FieldText(b, "Structure");
    h.Location = FieldText(b, "Location");
    h.Coordinate = FieldText(b, "Coordinate");
    h.Kinds = FieldText(b, "Kinds");
    h.Angle = FieldText(b, "Angle");
    h.Groundwater = FieldText(b, "Groundwater");
    h.ObservationDate = FieldFloat(b, "ObservationDate");
    h.HaveRock = b.FieldByName("HaveRock")->GetAsBoolean();
    h.Bedrock = FieldFloat(b, "Bedrock");
    h.XXX = FieldFloat(b, "XXX");
    h.XX = FieldFloat(b, "XX");
    h.X = FieldFloat(b, "X");
    return h;
}

// Log.Header.ZKNumber must be filled in first, as it selects the rows. The lists are appended to,
// not cleared: a log passed in twice would hold its rows twice.
void ReadBoreholeDetails(TDaoDatabase* Db, TBoreholeLog& log)
{
    // The spaces at the front here and before "Order By" keep the joined parts of all five
    // statements apart.
    const String where = " where ZKnumber=" + SqlText(log.Header.ZKNumber);
    EachDetailRow(Db, "Select * from dbBedinfo" + where + " Order By FCdepth", [&](TDataSet& t) {
        // The values go in by position. FCdepth and DepthSpace are both numbers, so swapping them
        // would still compile and mix up the depths.
        log.Strata.push_back({FieldText(t, "DHinfo"), FieldFloat(t, "FCdepth"), FieldText(t, "FCName"),
                              FieldFloat(t, "DepthSpace"), FieldText(t, "Text")});
    });
    EachDetailRow(Db, "Select * from dbRQD" + where + " Order By Depth", [&](TDataSet& t) {
        log.CoreRuns.push_back({FieldFloat(t, "Depth"), FieldFloat(t, "DrillCoreLength"), FieldFloat(t, "RQDLength")});
    });
    EachDetailRow(Db, "Select * from dbSPT" + where + " Order By Depth", [&](TDataSet& t) {
        log.Spt.push_back({FieldFloat(t, "Depth"), t.FieldByName("N635")->GetAsInteger()});
    });
    EachDetailRow(Db, "Select * from dbSample" + where + " Order By Depth",
                  [&](TDataSet& t) { log.Samples.push_back({FieldFloat(t, "Depth"), FieldText(t, "Kinds")}); });
    EachDetailRow(Db, "Select * from dbHydrology" + where + " Order By BeginDepth", [&](TDataSet& t) {
        log.Hydrology.push_back(
            {FieldFloat(t, "BeginDepth"), FieldFloat(t, "FinishDepth"), FieldText(t, "K"), FieldText(t, "Kinds")});
    });
}

#pragma once
// One point of a section as the point tables hold it, and the one mapping
// between it and their columns. GetPoint, AutoInsert, SectionDataPlot and
// HandKeyInput share the columns by name, each table in an order of its own;
// capture, the processing, the plot and the export read and write their rows
// through TPointFields, so that a column is named in one place only.

#include <array>

#include "platform/rtl/System.h"

class TDataSet;
class TField;

// The point tables' columns.
enum TPointTableColumn {
    pcID, pcCurrentSection, pcHandle, pcLayer, pcObjectType, pcPointType, pcX, pcY, pcH, pcAngle,
    pcSectionAngle, pcSpace, pcMemo, pcDist
};
using TPointTableColumns = Set<TPointTableColumn>;
constexpr int PointColumnCount = pcDist + 1;

// Every column of a point table.
TPointTableColumns AllPointColumns();
// The column's name in the tables and their statements.
const char* PointColumnName(TPointTableColumn Column);

struct TSectionPoint {
    int ID = 0;                 // point number
    String CurrentSection;      // handle of the section line the point was captured along
    String Handle, Layer, ObjectType;   // the entity the section line crosses there
    String PointType;
    double X = 0, Y = 0;        // drawing coordinates
    double H = 0;               // elevation; 0 when not known
    String Angle;               // bearing text of SectionAngle
    double SectionAngle = 0;    // azimuth of the section there, degrees
    double Space = 0;           // from the previous point along the section
    String Memo;
    double Dist = 0;            // chainage from the section's start, metres
    // The columns read that held no value: they read as 0 or "", and are not
    // written, so that a point copied into a new row leaves them empty there.
    TPointTableColumns Null;
};

// The point columns of a dataset, looked up once: a row is read into a point
// and a point written into the row the dataset is on (inserting or editing)
// without naming a column again. Only the columns given are read or written:
// a statement may select a few, and a new row keeps what its other columns
// are given by the table (the point number its new-row handler gives).
class TPointFields {
public:
    // Raises, naming the column, when the dataset lacks one of Columns.
    TPointFields(TDataSet& Rows, TPointTableColumns Columns);

    TPointTableColumns Columns() const { return FColumns; }
    // The current row's values of the columns; the others keep what Point holds.
    void Read(TSectionPoint& Point) const;
    TSectionPoint Read() const;
    // Writes the columns into the current row, but those Point holds as null.
    void Write(const TSectionPoint& Point) const;

private:
    TPointTableColumns FColumns;
    std::array<TField*, PointColumnCount> FFields{};
};

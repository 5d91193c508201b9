// The mapping between a section point and the point tables' columns.
#include "section/SectionPoint.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

namespace {

// Each column with the one member that holds it: a number, a text or a
// floating-point value.
struct TPointColumnMap {
    // Exactly one of the three member pointers in a row is set. Read and Write test Integer, then
    // Text, and take Number without a test, so a row with none set would go through a null member
    // pointer.
    const char* Name;
    int TSectionPoint::*Integer;
    String TSectionPoint::*Text;
    double TSectionPoint::*Number;
};

// The rows stand in the order of TPointTableColumn, because the enum value is the index: pcH is 8,
// and row 8, counted from 0, is "H". A column added to the enum needs its row at the same place
// here.
constexpr TPointColumnMap PointColumnTable[PointColumnCount] = {
    {"ID", &TSectionPoint::ID, nullptr, nullptr},
    {"CurrentSection", nullptr, &TSectionPoint::CurrentSection, nullptr},
    {"Handle", nullptr, &TSectionPoint::Handle, nullptr},
    {"Layer", nullptr, &TSectionPoint::Layer, nullptr},
    {"ObjectType", nullptr, &TSectionPoint::ObjectType, nullptr},
    {"PointType", nullptr, &TSectionPoint::PointType, nullptr},
    {"X", nullptr, nullptr, &TSectionPoint::X},
    {"Y", nullptr, nullptr, &TSectionPoint::Y},
    {"H", nullptr, nullptr, &TSectionPoint::H},
    {"Angle", nullptr, &TSectionPoint::Angle, nullptr},
    {"SectionAngle", nullptr, nullptr, &TSectionPoint::SectionAngle},
    {"Space", nullptr, nullptr, &TSectionPoint::Space},
    {"Memo", nullptr, &TSectionPoint::Memo, nullptr},
    {"Dist", nullptr, nullptr, &TSectionPoint::Dist},
};

}  // namespace

TPointTableColumns AllPointColumns()
{
    TPointTableColumns all;
    for (int c = 0; c < PointColumnCount; ++c) all.Include(TPointTableColumn(c));
    return all;
}

const char* PointColumnName(TPointTableColumn Column)
{
    return PointColumnTable[Column].Name;
}

TPointFields::TPointFields(TDataSet& Rows, TPointTableColumns Columns) : FColumns(Columns)
{
    // A column that was not asked for keeps the null pointer FFields starts with, and that null is
    // what makes Read and Write pass over it. FColumns only reports the choice.
    for (int c = 0; c < PointColumnCount; ++c)
        if (Columns.Contains(TPointTableColumn(c))) FFields[c] = Rows.FieldByName(PointColumnTable[c].Name);
}

void TPointFields::Read(TSectionPoint& Point) const
{
    for (int c = 0; c < PointColumnCount; ++c) {
        TField* f = FFields[c];
        if (!f) continue;
        const TPointColumnMap& m = PointColumnTable[c];
        if (m.Integer) Point.*m.Integer = f->GetAsInteger();
        else if (m.Text) Point.*m.Text = f->GetAsString();
        else Point.*m.Number = f->GetAsFloat();
        // The flag is set or cleared on each read, so a point reused for row after row does not
        // carry an empty column over from the row before.
        if (f->IsNull()) Point.Null.Include(TPointTableColumn(c));
        else Point.Null.Exclude(TPointTableColumn(c));
    }
}

TSectionPoint TPointFields::Read() const
{
    TSectionPoint p;
    Read(p);
    return p;
}

void TPointFields::Write(const TSectionPoint& Point) const
{
    for (int c = 0; c < PointColumnCount; ++c) {
        TField* f = FFields[c];
        // Skipping leaves the field as it is and does not clear it: a new row stays empty there,
        // while a row being edited keeps its former value.
        if (!f || Point.Null.Contains(TPointTableColumn(c))) continue;
        const TPointColumnMap& m = PointColumnTable[c];
        if (m.Integer) f->SetAsInteger(Point.*m.Integer);
        else if (m.Text) f->SetAsString(Point.*m.Text);
        else f->SetAsFloat(Point.*m.Number);
    }
}

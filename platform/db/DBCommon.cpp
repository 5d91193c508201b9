/*
 * Names field types, raises database errors, converts between date values, stamps and millisecond
 * counts, and splits field-name lists. The functions share no state beyond the constants DateDelta
 * and MSecsPerDay, which both directions of each time conversion use, so one direction cannot
 * change without the other.
 */
#include <cmath>

#include "platform/classes/Classes.h"
#include "platform/db/DB.h"
#include "platform/rtl/IntCast.h"
#include "platform/rtl/SysUtils.h"

String FieldTypeName(TFieldType Type)
{
    static const char* const Names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
        "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
        "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor", "FixedChar",
        "WideString", "LargeInt", "ADT", "Array", "Reference", "DataSet", "HugeBlob", "HugeClob",
        "Variant", "Interface", "Dispatch", "Guid", "SQLTimeStamp", "FMTBcdField"};
    auto i = static_cast<std::size_t>(Type);
    // The names are indexed by the enumerator's number and must keep its order; a number past the
    // table gives "Unknown".
    return i < sizeof(Names) / sizeof(Names[0]) ? String(Names[i]) : String("Unknown");
}

void DatabaseError(const String& Message, TComponent* Component)
{
    if (Component && !Component->GetName().empty())
        throw EDatabaseError(Component->GetName() + ": " + Message);
    throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const String& Message, const std::vector<TVarRec>& Args, TComponent* Component)
{
    DatabaseError(Format(Message, Args), Component);
}

TTimeStamp DateTimeToTimeStamp(TDateTime Value)
{
    // The day part counts whole days towards zero; the time part is the
    // fraction's distance from midnight, whatever the sign of the date.
    double days = std::trunc(Value);
    // -1.25 gives days -1 and 21600000 ms, so Date 693593 and Time 21600000, six in the morning.
    double ms = std::round(std::fabs(Value - days) * MSecsPerDay);
    TTimeStamp ts;
    if (ms >= MSecsPerDay) {   // a fraction that rounds up to the next midnight
        ms = 0;
        days += Value < 0 ? -1 : 1;
    }
    ts.Date = TruncToInt32(days) + DateDelta;
    ts.Time = TruncToInt32(ms);
    return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& Value)
{
    double days = static_cast<double>(Value.Date - DateDelta);
    double frac = Value.Time / MSecsPerDay;
    // Below day zero the time is taken away, matching the stamp's layout: Date 693593 with Time
    // 21600000 gives -1 - 0.25 = -1.25.
    return days < 0 ? days - frac : days + frac;
}

double TimeStampToMSecs(const TTimeStamp& Value)
{
    return static_cast<double>(Value.Date) * MSecsPerDay + Value.Time;
}

TTimeStamp MSecsToTimeStamp(double MSecs)
{
    TTimeStamp ts;
    double days = std::floor(MSecs / MSecsPerDay);
    ts.Date = static_cast<int32_t>(days);
    ts.Time = static_cast<int32_t>(std::llround(MSecs - days * MSecsPerDay));
    // 86399999.7 ms rounds to 86400000, which is the next day's midnight and not a valid Time.
    if (ts.Time >= MSecsPerDay) {
        ts.Time = 0;
        ++ts.Date;
    }
    return ts;
}

std::vector<String> SplitFieldNames(const String& FieldNames)
{
    std::vector<String> names;
    std::size_t pos = 0;
    while (pos < FieldNames.size()) {
        std::size_t semi = FieldNames.find(';', pos);
        if (semi == String::npos) semi = FieldNames.size();
        names.push_back(Trim(FieldNames.substr(pos, semi - pos)));
        // After a final ';' pos equals the size, so the loop ends without adding an empty name.
        pos = semi + 1;
    }
    return names;
}

/*
 * Converts between a TDateTime and separate calendar and clock fields, and wraps either in a
 * variant. The variant keeps the moment as one double, not as fields, so both the creating and the
 * reading side pass through TDateTime.
 */
#include "platform/ole/SqlTimSt.h"

#include <cmath>

#include "platform/ole/VariantData.h"
#include "platform/rtl/SysUtils.h"

using VA = TVariantAccess;

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(Value, y, mo, d);
    DecodeTime(Value, h, mi, s, ms);
    TSQLTimeStamp t;
    t.Year = static_cast<int16_t>(y);
    t.Month = static_cast<uint16_t>(mo);
    t.Day = static_cast<uint16_t>(d);
    t.Hour = static_cast<uint16_t>(h);
    t.Minute = static_cast<uint16_t>(mi);
    t.Second = static_cast<uint16_t>(s);
    t.Fractions = static_cast<uint32_t>(ms);
    return t;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& Value)
{
    TDateTime date = 0, time = 0;
    // The date and the time are checked on their own, and either failing raises, so
    // ComposeDateTime sees encoded parts only.
    if (!TryEncodeDate(Value.Year, Value.Month, Value.Day, date) ||
        !TryEncodeTime(Value.Hour, Value.Minute, Value.Second, static_cast<int>(Value.Fractions), time))
        throw EConvertError("Invalid argument to time encode");
    return ComposeDateTime(date, time);
}

Variant VarSQLTimeStampCreate(TDateTime Value) { return VA::MakeDouble(varSQLTimeStamp, Value); }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value)
{
    return VarSQLTimeStampCreate(SQLTimeStampToDateTime(Value));
}
bool VarIsSQLTimeStamp(const Variant& V) { return V.Target().VarType() == varSQLTimeStamp; }
TSQLTimeStamp VarToSQLTimeStamp(const Variant& V)
{
    // VarAsType comes first: it raises for a value that will not convert, and its result holds the
    // double read here.
    return DateTimeToSQLTimeStamp(VA::Double(VarAsType(V, varSQLTimeStamp)));
}

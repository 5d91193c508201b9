#pragma once
// SQL time stamps: the date and time as separate fields, as databases
// deliver them, and the variant type that carries one. Fractions are
// milliseconds.

#include <cstdint>

#include "platform/ole/Variant.h"

constexpr TVarType varSQLTimeStamp = 0x0111;

struct TSQLTimeStamp {
    int16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Second = 0;
    uint32_t Fractions = 0;
    bool operator==(const TSQLTimeStamp&) const = default;
};

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value);
// EConvertError when a field is out of range.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& Value);

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value);
Variant VarSQLTimeStampCreate(TDateTime Value);
bool VarIsSQLTimeStamp(const Variant& V);
// V converted to a time stamp; EVariantError when it cannot be.
TSQLTimeStamp VarToSQLTimeStamp(const Variant& V);

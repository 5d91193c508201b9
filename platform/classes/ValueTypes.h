#pragma once
// The value kinds of a component stream: the tag byte in front of every
// value (ComponentStreams.md). The variant encoding of the data controller
// writes its values with the same tags, so that one encoded variant reads like
// a single value of a component stream; both take them from here.
//
// Floats are kept in the 10-byte extended layout whatever the machine's long
// double is.

#include <cstdint>

enum TValueType : uint8_t {
    vaNull = 0,         // ends a property list, a child list, a list or a collection
    vaList = 1,         // values up to vaNull
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,     // 10-byte extended float
    vaString = 6,       // 1-byte length, bytes in the system code page
    vaIdent = 7,        // 1-byte length, an identifier (enumeration value, component name)
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,      // 4-byte length, bytes
    vaSet = 11,         // member names (1-byte length each) up to an empty name
    vaLString = 12,     // 4-byte length, bytes in the system code page
    vaNil = 13,
    vaCollection = 14,  // items up to vaNull
    vaSingle = 15,
    vaCurrency = 16,    // 8-byte integer, 1/10000 units
    vaDate = 17,        // 8-byte double
    vaWString = 18,     // 4-byte count, UTF-16 code units
    vaInt64 = 19,
    vaUTF8String = 20,  // 4-byte length, UTF-8 bytes
};

// The highest tag a stream may hold.
constexpr uint8_t kLastValueType = vaUTF8String;

// A double widens exactly; narrowing rounds to the nearest double, halves to
// even, and keeps infinities and NaNs.
struct TExtended80 {
    uint8_t Bytes[10] = {};
};
TExtended80 DoubleToExtended80(double Value);
double Extended80ToDouble(const TExtended80& Value);

#pragma once
// Binary-coded decimal numbers: exact decimals of up to 64 digits, as
// database fields of decimal type deliver them, and the variant type that
// carries one.

#include <cstdint>

#include "platform/ole/Variant.h"

constexpr TVarType varFMTBcd = 0x0110;

// Precision digits, packed two a byte (high nibble first); the low six bits
// of SignSpecialPlaces count the digits after the point, bit 7 is the sign.
struct TBcd {
    uint8_t Precision = 0;
    uint8_t SignSpecialPlaces = 0;
    uint8_t Fraction[32] = {};
};

// A decimal text ("-12.50", " 3 ", "1.5E-3") as a BCD; EConvertError
// "'<text>' is not a valid BCD value" for anything else or beyond 64 digits.
TBcd StrToBcd(const String& S);
bool TryStrToBcd(const String& S, TBcd& Value);
// The shortest text of the value: no trailing zeros after the point, '.' as
// the separator, no digit limit.
String BcdToStr(const TBcd& Value);
// -1, 0 or 1 by value (trailing zeros and the sign of zero do not count).
int BcdCompare(const TBcd& A, const TBcd& B);
double BcdToDouble(const TBcd& Value);
TBcd DoubleToBcd(double Value);

Variant VarFMTBcdCreate(const TBcd& Value);
Variant VarFMTBcdCreate(const String& Text);
bool VarIsFMTBcd(const Variant& V);
// V converted to BCD; EVariantError when it cannot be.
TBcd VarToBcd(const Variant& V);

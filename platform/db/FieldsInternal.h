#pragma once
// Helpers the field classes share; not for use outside platform/db.

#include "platform/ole/Variant.h"
#include "platform/rtl/System.h"

// Bytes as a variant array of varByte [0..n-1], and back (a non-array is
// taken as text).
Variant BytesToVariant(const String& Bytes);
String VariantToBytes(const Variant& Value);

#pragma once
// Reads of a variant's own value without a conversion or a copy, for loops
// that look at millions of values one after the other (a filter over a data
// source's values). A reference argument is not followed: its type code is
// answered as VarType answers it, and the caller takes its general path.

#include "platform/ole/Variant.h"

// VarType of V; for the whole-number types, varSingle, varDouble and varDate
// also the number V holds, as AsDouble gives it (a 64-bit whole number
// rounded to the nearest double), else 0. Answered in registers, not through
// memory: the caller's test waits on the number.
struct TVarNumberPeek {
    TVarType Type;
    double Number;
};
TVarNumberPeek VarPeekNumber(const Variant& V);

// The text of a varString value where the variant keeps it, valid while V
// lives unchanged; nullptr for every other type, varOleStr included.
const String* VarPeekString(const Variant& V);

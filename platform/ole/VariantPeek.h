#pragma once
// Reads of a variant's own value without a conversion or a copy, for loops
// that look at millions of values one after the other (a filter over a data
// source's values). A reference argument is not followed: its type code is
// answered as VarType answers it, and the caller takes its general path.
// Inline: a call per value would cost about as much as the read itself.

#include <cmath>
#include <cstdint>

#include "platform/ole/Variant.h"
#include "platform/ole/VariantData.h"

// VarType of V; for the whole-number types, varSingle, varDouble and varDate
// also the number V holds, as AsDouble gives it (a 64-bit whole number
// rounded to the nearest double), else 0. Answered in registers, not through
// memory: the caller's test waits on the number.
struct TVarNumberPeek {
    TVarType Type;
    double Number;
};

inline TVarNumberPeek VarPeekNumber(const Variant& V)
{
    const TVarType type = TVariantAccess::Type(V);
    switch (type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
        return {type, static_cast<double>(TVariantAccess::Int(V))};
    case varSingle: case varDouble: case varDate:
        return {type, TVariantAccess::Double(V)};
    default:
        // An array keeps its element type apart.
        return {type == varArray ? V.VarType() : type, 0.0};
    }
}

// True for the numbers a double holds exactly and that order as plain
// numbers: whole numbers of at most 32 bits and finite doubles; ANumber is
// then the value (as VarPeekNumber gives it), else left unspecified. One
// test of the type code a value, for loops over values that are mostly such
// numbers.
inline bool VarPeekPlainNumber(const Variant& V, double& ANumber)
{
    const TVarType type = TVariantAccess::Type(V);
    if (type == varDouble) {
        ANumber = TVariantAccess::Double(V);
        return std::isfinite(ANumber);
    }
    constexpr uint32_t wholeTypes = 1u << varSmallint | 1u << varInteger | 1u << varShortInt | 1u << varByte |
                                    1u << varWord | 1u << varLongWord;
    if (type >= 32 || !(wholeTypes >> type & 1u)) return false;
    ANumber = static_cast<double>(TVariantAccess::Int(V));
    return true;
}

// The text of a varString value where the variant keeps it, valid while V
// lives unchanged; nullptr for every other type, varOleStr included.
inline const String* VarPeekString(const Variant& V)
{
    return TVariantAccess::Type(V) == varString ? &TVariantAccess::Str(V) : nullptr;
}

// The object a varDispatch value holds where the variant keeps it, valid
// while V lives unchanged; nullptr for every other value, a reference
// argument included.
inline IDispatchObject* VarPeekDispatch(const Variant& V)
{
    return TVariantAccess::Type(V) == varDispatch ? TVariantAccess::Dispatch(V).get() : nullptr;
}

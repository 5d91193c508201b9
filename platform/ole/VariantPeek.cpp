/*
 * Gives a variant's type code with its number, or a pointer to its text, by one switch or test on
 * that code. Types outside the listed numeric ones get 0.0, so callers must check Type before
 * trusting Number.
 */
#include "platform/ole/VariantPeek.h"

#include "platform/ole/VariantData.h"

TVarNumberPeek VarPeekNumber(const Variant& V)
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

const String* VarPeekString(const Variant& V)
{
    return TVariantAccess::Type(V) == varString ? &TVariantAccess::Str(V) : nullptr;
}

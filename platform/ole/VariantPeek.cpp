#include "platform/ole/VariantPeek.h"

#include "platform/ole/VariantData.h"

TVarType VarPeekNumber(const Variant& V, double& ANumber)
{
    const TVarType type = TVariantAccess::Type(V);
    switch (type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
        ANumber = static_cast<double>(TVariantAccess::Int(V));
        return type;
    case varSingle: case varDouble: case varDate:
        ANumber = TVariantAccess::Double(V);
        return type;
    default:
        // An array keeps its element type apart.
        return type == varArray ? V.VarType() : type;
    }
}

const String* VarPeekString(const Variant& V)
{
    return TVariantAccess::Type(V) == varString ? &TVariantAccess::Str(V) : nullptr;
}

/*
 * Converts between automation Variants and the drawing's points and numbers, refusing unsuitable
 * arguments with E_INVALIDARG. Points are read through DoublesFromVariant, so they pass the same
 * array and finiteness checks as plain lists.
 */
#include "platform/cadhost/CadAutoInternal.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

[[noreturn]] void RaiseNotFinite() { throw EOleException("Invalid argument: a number must be finite.", E_INVALIDARG); }

}   // namespace

TCadPoint PointFromVariant(const Variant& V)
{
    const std::vector<double> d = DoublesFromVariant(V);
    // An empty array converts without error, so this size check is what refuses it as a point.
    if (d.size() < 2 || d.size() > 3) throw EOleException("Invalid argument: a point is two or three numbers.", E_INVALIDARG);
    return {d[0], d[1], d.size() == 3 ? d[2] : 0.0};
}

Variant VariantFromPoint(const TCadPoint& P)
{
    const double xyz[3] = {P.x, P.y, P.z};
    return VarArrayOfDoubles(xyz, 3);
}

std::vector<double> DoublesFromVariant(const Variant& V)
{
    const Variant& a = V.Target();
    if (!VarIsArray(a) || VarArrayDimCount(a) != 1)
        throw EOleException("Invalid argument: an array of numbers was expected.", E_INVALIDARG);
    const int low = VarArrayLowBound(a, 1), high = VarArrayHighBound(a, 1);
    std::vector<double> out;
    // Bounds 0..-1 reserve -1 - 0 + 1 = 0 elements, and the loop then never runs.
    out.reserve(static_cast<size_t>(high - low + 1));
    // Elements are read where they lie; only a byte array's are made one by one.
    const bool bytes = (a.VarType() & varTypeMask) == varByte;
    for (int i = low; i <= high; ++i) {
        // VarArrayElementRef takes an offset from the low bound, a[i] the index itself: with
        // bounds 1..3, i = 1 gives offset 0.
        const double d = bytes ? a[i].AsDouble() : VarArrayElementRef(a, static_cast<size_t>(i - low)).AsDouble();
        if (!std::isfinite(d)) RaiseNotFinite();
        out.push_back(d);
    }
    return out;
}

double FiniteFromVariant(const Variant& V)
{
    const double d = V.AsDouble();
    // Refuses NaN as well as both infinities.
    if (!std::isfinite(d)) RaiseNotFinite();
    return d;
}

Variant VariantFromDoubles(const std::vector<double>& Values) { return VarArrayOfDoubles(Values.data(), Values.size()); }

void RaiseKeyNotFound(const String& Name) { throw EOleException("Key not found: " + Name, E_INVALIDARG); }

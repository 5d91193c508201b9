#include "platform/cadhost/CadAutoInternal.h"

#include "platform/rtl/Exceptions.h"

TCadPoint PointFromVariant(const Variant& V)
{
    const std::vector<double> d = DoublesFromVariant(V);
    if (d.size() < 2 || d.size() > 3) throw EOleException("Invalid argument: a point is two or three numbers.", E_INVALIDARG);
    return {d[0], d[1], d.size() == 3 ? d[2] : 0.0};
}

Variant VariantFromPoint(const TCadPoint& P) { return VariantFromDoubles({P.x, P.y, P.z}); }

std::vector<double> DoublesFromVariant(const Variant& V)
{
    const Variant& a = V.Target();
    if (!VarIsArray(a) || VarArrayDimCount(a) != 1)
        throw EOleException("Invalid argument: an array of numbers was expected.", E_INVALIDARG);
    std::vector<double> out;
    for (int i = VarArrayLowBound(a, 1), hi = VarArrayHighBound(a, 1); i <= hi; ++i) out.push_back(a[i].AsDouble());
    return out;
}

Variant VariantFromDoubles(const std::vector<double>& Values)
{
    Variant a = VarArrayCreate({0, static_cast<int>(Values.size()) - 1}, varDouble);
    for (size_t i = 0; i < Values.size(); ++i) a.PutElement(static_cast<int>(i), Values[i]);
    return a;
}

void RaiseKeyNotFound(const String& Name) { throw EOleException("Key not found: " + Name, E_INVALIDARG); }

// Comparison of variants. Null equals Null and sorts before everything else;
// an unassigned value meets the other side as its zero (0, "", False); a text
// meeting a number, date or Boolean is read as one (and raises EVariantError
// when it cannot be); Booleans count as the automation numbers True = -1 and
// False = 0. Two texts compare in the locale's order with regard to case.
// Arrays have no order.

#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/ole/VariantData.h"
#include "platform/rtl/SysUtils.h"

using VA = TVariantAccess;

namespace {

template <typename T>
TVariantRelationship Order(T A, T B)
{
    if (A < B) return vrLessThan;
    if (B < A) return vrGreaterThan;
    if (A == B) return vrEqual;
    return vrNotEqual;   // NaN
}

bool IsObject(TVarType T) { return T == varDispatch || T == varUnknown; }
bool IsExactInteger(TVarType T) { return IsIntegerVarType(T) || T == varBoolean; }

TVariantRelationship CompareNumbers(const Variant& A, const Variant& B)
{
    TVarType ta = A.VarType(), tb = B.VarType();
    if (IsExactInteger(ta) && IsExactInteger(tb)) return Order(VA::Int(A), VA::Int(B));
    if (ta == varCurrency && tb == varCurrency) return Order(VA::Int(A), VA::Int(B));
    if (ta == varFMTBcd && tb == varFMTBcd) return Order(BcdCompare(VarToBcd(A), VarToBcd(B)), 0);
    return Order(A.AsDouble(), B.AsDouble());
}

// The text side read as the kind of the other side; an integer text meeting an
// integer compares exactly, beyond the 53 bits of a double.
Variant TextAs(const Variant& Text, TVarType Other)
{
    if (Other == varBoolean || Other == varDate || Other == varFMTBcd) return VarAsType(Text, Other);
    if (Other == varSQLTimeStamp) return VarAsType(Text, varDate);
    int64_t exact = 0;
    if (IsExactInteger(Other) && TryStrToInt64(VA::Str(Text), exact)) return Variant(exact);
    return VarAsType(Text, varDouble);
}

}  // namespace

TVariantRelationship VarCompareValue(const Variant& AV, const Variant& BV)
{
    const Variant& a = AV.Target();
    const Variant& b = BV.Target();
    TVarType ta = a.VarType(), tb = b.VarType();
    if ((ta & varArray) || (tb & varArray)) RaiseVarInvalidOp();
    if (ta == varNull || tb == varNull) {
        if (ta == tb) return vrEqual;
        return ta == varNull ? vrLessThan : vrGreaterThan;
    }
    if (IsObject(ta) || IsObject(tb)) {
        if ((!IsObject(ta) && ta != varEmpty) || (!IsObject(tb) && tb != varEmpty)) RaiseVarInvalidOp();
        IDispatchObject* pa = ta == varEmpty ? nullptr : VA::Dispatch(a).get();
        IDispatchObject* pb = tb == varEmpty ? nullptr : VA::Dispatch(b).get();
        return pa == pb ? vrEqual : vrNotEqual;
    }
    if (ta == varError || tb == varError) {
        if (ta != tb) RaiseVarInvalidOp();
        return VA::Int(a) == VA::Int(b) ? vrEqual : vrNotEqual;
    }
    if (ta == varEmpty && tb == varEmpty) return vrEqual;
    if (ta == varEmpty) return VarCompareValue(VarAsType(a, tb), b);
    if (tb == varEmpty) return VarCompareValue(a, VarAsType(b, ta));
    if (IsTextVarType(ta) && IsTextVarType(tb)) return Order(AnsiCompareStr(VA::Str(a), VA::Str(b)), 0);
    if (IsTextVarType(ta)) return CompareNumbers(TextAs(a, tb), b);
    if (IsTextVarType(tb)) return CompareNumbers(a, TextAs(b, ta));
    return CompareNumbers(a, b);
}

bool operator==(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrEqual; }
bool operator<(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrLessThan; }

// Arithmetic on variants, as sums and averages over data columns need it:
// Null in, Null out; an unassigned value counts as zero (or as "" beside a
// text); two texts added are joined, a text beside a number is read as one;
// integers stay integers until they no longer fit; a date moved by a number
// stays a date; division always gives a floating-point result.

#include <limits>

#include "platform/ole/VariantData.h"

using VA = TVariantAccess;

namespace {

enum class TArithOp { Add, Sub, Mul, Div };

bool IsWideInteger(TVarType T) { return T == varInt64 || T == varLongWord; }

Variant DoubleResult(TArithOp Op, double A, double B, TVarType Type)
{
    double r = 0;
    switch (Op) {
    case TArithOp::Add: r = A + B; break;
    case TArithOp::Sub: r = A - B; break;
    case TArithOp::Mul: r = A * B; break;
    case TArithOp::Div:
        if (B == 0) throw EZeroDivide("Floating point division by zero");
        r = A / B;
        break;
    }
    return VA::MakeDouble(Type, r);
}

// Integers (and Booleans as -1/0): 32-bit while both sides and the result
// fit, 64-bit beyond, floating point when even that overflows.
Variant IntegerResult(TArithOp Op, const Variant& A, const Variant& B)
{
    int64_t a = VA::Int(A), b = VA::Int(B), r = 0;
    bool overflow = false;
    switch (Op) {
    case TArithOp::Add: overflow = __builtin_add_overflow(a, b, &r); break;
    case TArithOp::Sub: overflow = __builtin_sub_overflow(a, b, &r); break;
    case TArithOp::Mul: overflow = __builtin_mul_overflow(a, b, &r); break;
    case TArithOp::Div: break;   // never here
    }
    if (overflow) return DoubleResult(Op, static_cast<double>(a), static_cast<double>(b), varDouble);
    bool wide = IsWideInteger(A.VarType()) || IsWideInteger(B.VarType()) ||
                r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max();
    return VA::MakeInt(wide ? varInt64 : varInteger, r);
}

Variant CurrencyResult(TArithOp Op, const Variant& A, const Variant& B)
{
    Currency a = A.AsCurrency(), b = B.AsCurrency();
    int64_t r = 0;
    bool overflow = false;
    switch (Op) {
    case TArithOp::Add: overflow = __builtin_add_overflow(a.Scaled, b.Scaled, &r); break;
    case TArithOp::Sub: overflow = __builtin_sub_overflow(a.Scaled, b.Scaled, &r); break;
    default: return Variant(Currency::FromDouble(DoubleResult(Op, a.ToDouble(), b.ToDouble(), varDouble).AsDouble()));
    }
    if (overflow) throw EVariantError("Arithmetic overflow converting variant of type (Currency) into type (Currency)");
    return Variant(Currency::FromScaled(r));
}

Variant Arith(TArithOp Op, const Variant& AV, const Variant& BV)
{
    Variant a = AV.Target(), b = BV.Target();
    TVarType ta = a.VarType(), tb = b.VarType();
    auto scalar = [](TVarType t) {
        return !(t & varArray) && t != varDispatch && t != varUnknown && t != varError;
    };
    if (!scalar(ta) || !scalar(tb)) RaiseVarInvalidOp();
    if (ta == varNull || tb == varNull) return Null();
    if (ta == varEmpty) {
        a = VarAsType(a, IsTextVarType(tb) ? tb : varInteger);
        ta = a.VarType();
    }
    if (tb == varEmpty) {
        b = VarAsType(b, IsTextVarType(ta) ? ta : varInteger);
        tb = b.VarType();
    }
    if (IsTextVarType(ta) && IsTextVarType(tb)) {
        if (Op != TArithOp::Add) return DoubleResult(Op, a.AsDouble(), b.AsDouble(), varDouble);
        return VA::MakeString(ta == varOleStr && tb == varOleStr ? varOleStr : varString, VA::Str(a) + VA::Str(b));
    }
    // A text beside a number is read as a number.
    if (IsTextVarType(ta)) {
        a = VarAsType(a, varDouble);
        ta = varDouble;
    }
    if (IsTextVarType(tb)) {
        b = VarAsType(b, varDouble);
        tb = varDouble;
    }

    if (Op == TArithOp::Div) return DoubleResult(Op, a.AsDouble(), b.AsDouble(), varDouble);
    if (ta == varDate || tb == varDate) {
        // A date moved by a number is a date; the distance between two dates is a number.
        bool date = (Op == TArithOp::Add) || (Op == TArithOp::Sub && tb != varDate);
        return DoubleResult(Op, a.AsDouble(), b.AsDouble(), date ? varDate : varDouble);
    }
    if (ta == varSingle || ta == varDouble || tb == varSingle || tb == varDouble)
        return DoubleResult(Op, a.AsDouble(), b.AsDouble(), varDouble);
    if (ta == varCurrency || tb == varCurrency) return CurrencyResult(Op, a, b);
    return IntegerResult(Op, a, b);
}

}  // namespace

Variant operator+(const Variant& A, const Variant& B) { return Arith(TArithOp::Add, A, B); }
Variant operator-(const Variant& A, const Variant& B) { return Arith(TArithOp::Sub, A, B); }
Variant operator*(const Variant& A, const Variant& B) { return Arith(TArithOp::Mul, A, B); }
Variant operator/(const Variant& A, const Variant& B) { return Arith(TArithOp::Div, A, B); }

// Conversions between the variant types. Numbers are read and written with
// the run-time library's routines, so a variant prints exactly as the same
// number typed into the program would.

#include <cmath>
#include <limits>

#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/ole/VariantData.h"
#include "platform/rtl/SysUtils.h"

using VA = TVariantAccess;

namespace {

[[noreturn]] void RaiseOverflow(TVarType From, TVarType To)
{
    throw EVariantError("Arithmetic overflow converting variant of type (" + VarTypeAsText(From) +
                        ") into type (" + VarTypeAsText(To) + ")");
}

// To serves the error text alone; the result is a double whatever it names. Null, arrays and
// objects have no case here and end in the cast error.
double ToDouble(const Variant& V, TVarType To)
{
    TVarType t = V.VarType();
    if (IsIntegerVarType(t) || t == varBoolean) return static_cast<double>(VA::Int(V));
    switch (t) {
    case varEmpty: return 0.0;
    case varSingle: case varDouble: case varDate: case varSQLTimeStamp: return VA::Double(V);
    // Currency sits in the integer field as ten-thousandths, so 12345 comes out as 1.2345.
    case varCurrency: return Currency::FromScaled(VA::Int(V)).ToDouble();
    // A BCD keeps its value as text, so it is parsed like the two string types.
    case varString: case varOleStr: case varFMTBcd: {
        double d = 0;
        if (TryStrToFloat(VA::Str(V), d)) return d;
        break;
    }
    default: break;
    }
    RaiseVarCast(t, To);
}

// Halves go to the even neighbour, as in every rounding here, so that sums of
// rounded amounts do not drift.
int64_t RoundCurrency(int64_t Scaled)
{
    // Division truncates toward zero and the remainder takes the sign of Scaled, hence one test
    // for each sign. 25000 gives q = 2, r = 5000 and stays 2; 35000 gives q = 3, which is odd, and
    // becomes 4; -35000 becomes -4.
    int64_t q = Scaled / 10000, r = Scaled % 10000;
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

// Finds a 64-bit value first, by the most exact route the source type allows, and then holds it
// against Min and Max, the inclusive range of To. The narrower integer types thus share one path
// and differ in their limits alone.
int64_t ToInteger(const Variant& V, TVarType To, int64_t Min, int64_t Max)
{
    TVarType t = V.VarType();
    int64_t result = 0;
    if (IsIntegerVarType(t) || t == varBoolean) {
        result = VA::Int(V);
    } else if (t == varCurrency) {
        result = RoundCurrency(VA::Int(V));
    } else if ((t == varString || t == varOleStr || t == varFMTBcd) && TryStrToInt64(VA::Str(V), result)) {
        // an integer text converts exactly, beyond the 53 bits a double holds
    } else {
        // Fractional values and texts such as "2.5" arrive here; under the default rounding mode
        // halves go to even, so 2.5 gives 2 and 3.5 gives 4.
        double d = std::nearbyint(ToDouble(V, To));
        // Must come before the cast, which is undefined for a value outside int64_t. The negated
        // form also catches NaN, and the upper bound is exclusive because 2^63 itself does not
        // fit.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) RaiseOverflow(t, To);
        result = static_cast<int64_t>(d);
    }
    if (result < Min || result > Max) RaiseOverflow(t, To);
    return result;
}

bool ToBoolean(const Variant& V)
{
    TVarType t = V.VarType();
    if (t == varString || t == varOleStr) {
        const String& s = VA::Str(V);
        if (SameText(s, "True")) return true;
        if (SameText(s, "False")) return false;
        double d = 0;
        if (TryStrToFloat(s, d)) return d != 0;
        RaiseVarCast(t, varBoolean);
    }
    return ToDouble(V, varBoolean) != 0;
}

// A text has to parse as a date and is not retried as a plain number. Other types give their
// number unchanged as the date value.
TDateTime ToDateTime(const Variant& V)
{
    TVarType t = V.VarType();
    if (t == varString || t == varOleStr) {
        TDateTime d = 0;
        if (TryStrToDateTime(VA::Str(V), d)) return d;
        RaiseVarCast(t, varDate);
    }
    return ToDouble(V, varDate);
}

Currency ToCurrency(const Variant& V)
{
    TVarType t = V.VarType();
    if (t == varCurrency) return Currency::FromScaled(VA::Int(V));
    if (IsIntegerVarType(t) || t == varBoolean) {
        int64_t v = VA::Int(V);
        // Tested before the multiplication, since signed overflow is undefined. The largest whole
        // amount let through is 922337203685477, which still fits once multiplied by 10000.
        if (v > std::numeric_limits<int64_t>::max() / 10000 || v < std::numeric_limits<int64_t>::min() / 10000)
            RaiseOverflow(t, varCurrency);
        return Currency::FromScaled(v * 10000);
    }
    double d = ToDouble(V, varCurrency);
    // NaN and infinity are refused along with large amounts, so what reaches FromDouble still fits
    // 64 bits when scaled by 10000.
    if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.0) RaiseOverflow(t, varCurrency);
    return Currency::FromDouble(d);
}

// Null has no text here and raises; VarToStr and VarToStrDef test for it beforehand.
String ToString(const Variant& V)
{
    TVarType t = V.VarType();
    if (IsIntegerVarType(t)) return IntToStr(VA::Int(V));
    switch (t) {
    case varEmpty: return String();
    case varBoolean: return VA::Int(V) ? "True" : "False";
    // A single holds about seven digits; more would print the binary noise of its widening.
    case varSingle: return FloatToStrF(VA::Double(V), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(VA::Double(V));
    case varCurrency: return CurrToStr(Currency::FromScaled(VA::Int(V)).ToDouble());
    case varDate: case varSQLTimeStamp: return DateTimeToStr(VA::Double(V));
    case varString: case varOleStr: case varFMTBcd: return VA::Str(V);
    default: break;
    }
    RaiseVarCast(t, varString);
}

// A number as the exact decimal text a BCD is made from.
Variant ToFMTBcd(const Variant& V)
{
    TVarType t = V.VarType();
    TBcd bcd;
    if (t == varString || t == varOleStr) {
        if (!TryStrToBcd(VA::Str(V), bcd)) RaiseVarCast(t, varFMTBcd);
        return VarFMTBcdCreate(bcd);
    }
    if (IsIntegerVarType(t) || t == varBoolean) return VarFMTBcdCreate(IntToStr(VA::Int(V)));
    if (t == varCurrency) {
        int64_t scaled = VA::Int(V);
        // Negated as unsigned, because the lowest int64_t has no positive counterpart.
        uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
        String digits = std::to_string(magnitude);
        // Padding to five digits leaves at least one in front of the point: -50 becomes "00050",
        // then "0.0050", and finally "-0.0050".
        if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
        digits.insert(digits.size() - 4, ".");
        return VarFMTBcdCreate((scaled < 0 ? "-" : "") + digits);
    }
    // The double passes through its printed text, so the BCD takes the decimal digits FloatToStr
    // shows, not the full binary expansion.
    double d = ToDouble(V, varFMTBcd);
    if (!std::isfinite(d) || !TryStrToBcd(FloatToStr(d), bcd)) RaiseVarCast(t, varFMTBcd);
    return VarFMTBcdCreate(bcd);
}

struct TIntRange {
    int64_t Min, Max;
};

// False means that T is not an integer type and leaves Range untouched; ScalarAsType uses the
// answer to choose between ToInteger and its other conversions.
bool IntegerRange(TVarType T, TIntRange& Range)
{
    switch (T) {
    case varShortInt: Range = {-128, 127}; return true;
    case varByte: Range = {0, 255}; return true;
    case varSmallint: Range = {-32768, 32767}; return true;
    case varWord: Range = {0, 65535}; return true;
    case varInteger: Range = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}; return true;
    case varLongWord: Range = {0, std::numeric_limits<uint32_t>::max()}; return true;
    case varInt64: Range = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}; return true;
    default: return false;
    }
}

// The order of the tests matters: arrays are turned away before any scalar conversion, a value
// already of type T is returned as it is, and Null is settled before the converters, which would
// raise for it. Null can become Empty but no number, text or date.
Variant ScalarAsType(const Variant& V, TVarType T)
{
    TVarType from = V.VarType();
    if (from & varArray) {
        if (T == varVariant) return V;
        RaiseVarCast(from, T);
    }
    if (from == T || T == varVariant) return V;
    if (from == varNull) {
        if (T == varEmpty) return Variant();
        RaiseVarCast(from, T);
    }
    TIntRange range;
    if (IntegerRange(T, range)) return VA::MakeInt(T, ToInteger(V, T, range.Min, range.Max));
    switch (T) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSingle: {
        double d = ToDouble(V, T);
        // Infinity and NaN pass, since a float can hold both; a finite value beyond the float
        // range raises.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) RaiseOverflow(from, T);
        // Narrowing to float drops the extra precision, although the variant stores the result as
        // a double again.
        return VA::MakeDouble(T, static_cast<float>(d));
    }
    case varDouble: return VA::MakeDouble(T, ToDouble(V, T));
    case varDate: return VA::MakeDouble(T, ToDateTime(V));
    case varCurrency: return Variant(ToCurrency(V));
    case varBoolean: return Variant(ToBoolean(V));
    case varString: case varOleStr: return VA::MakeString(T, ToString(V));
    case varFMTBcd: return ToFMTBcd(V);
    case varSQLTimeStamp: return VA::MakeDouble(T, ToDateTime(V));
    default: break;
    }
    RaiseVarCast(from, T);
}

}  // namespace

// The value already of the type asked for is answered at once: a walk reads
// a flag or a number from every row.
bool Variant::AsBoolean() const
{
    const Variant& v = Target();
    if (v.FType == varBoolean) return v.FInt != 0;
    return ToBoolean(v);
}

int Variant::AsInteger() const
{
    // The cast loses nothing: ToInteger has already raised for a value outside 32 bits, such as
    // 3000000000.
    return static_cast<int>(ToInteger(Target(), varInteger, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
}

int64_t Variant::AsInt64() const
{
    return ToInteger(Target(), varInt64, std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::max());
}

double Variant::AsDouble() const
{
    const Variant& v = Target();
    if (v.FType == varDouble) return v.FDouble;
    return ToDouble(v, varDouble);
}
Currency Variant::AsCurrency() const { return ToCurrency(Target()); }
TDateTime Variant::AsDateTime() const { return ToDateTime(Target()); }
String Variant::AsString() const { return ToString(Target()); }

String VarToStr(const Variant& V) { return VarIsNull(V) ? String() : V.AsString(); }

// Default replaces Null alone; an unassigned value still gives the empty text.
String VarToStrDef(const Variant& V, const String& Default)
{
    return VarIsNull(V) ? Default : V.AsString();
}

// An array type converts element by element into a new array with the same bounds, leaving the
// source as it was. One element that cannot be converted raises, and the partly filled result is
// dropped.
Variant VarAsType(const Variant& V, TVarType AVarType)
{
    const Variant& v = V.Target();
    if (!(AVarType & varArray)) return ScalarAsType(v, AVarType);
    TVarType element = AVarType & varTypeMask;
    // A single value is not wrapped into an array of one element.
    if (!VarIsArray(v)) RaiseVarCast(v.VarType(), AVarType);
    const TVarArrayData& from = *VA::Array(v);
    // VarArrayCreate takes a low and a high bound for each dimension in turn: 0..2 by 1..4 becomes
    // 0, 2, 1, 4.
    std::vector<int> bounds;
    for (size_t d = 0; d < from.Low.size(); ++d) {
        bounds.push_back(from.Low[d]);
        bounds.push_back(from.High[d]);
    }
    Variant result = VarArrayCreate(bounds, element);
    TVarArrayData& to = *VA::Array(result);
    // Equal bounds mean equal layout, so one flat index serves both arrays for any number of
    // dimensions. Set expects the element type already, hence the conversion first.
    for (size_t i = 0; i < from.Count(); ++i)
        to.Set(i, element == varVariant ? from.At(i) : ScalarAsType(from.At(i), element));
    return result;
}

/*
 * Implements the out-of-line part of the variant: copies and moves of values with texts or
 * objects, special values, type tests and names, and arrays. An array is a shared block of
 * elements with bounds per dimension, stored with the first dimension varying fastest. Reads and
 * writes by index first follow a reference to its target, then check the bounds and turn the
 * indices into one offset. A write also converts the value and gives the variant its own block if
 * others share it. Whole-array builders fill a block directly instead of writing element by
 * element.
 */
#include "platform/ole/Variant.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/ole/VariantData.h"

using VA = TVariantAccess;

// ---- errors shared by the implementation -----------------------------------

void RaiseVarCast(TVarType From, TVarType To)
{
    // Null has no value to convert: it is reported apart from a value that
    // does not fit.
    if ((From & varTypeMask) == varNull && !(From & varArray))
        throw EVariantError("Invalid variant type conversion");
    throw EVariantError("Could not convert variant of type (" + VarTypeAsText(From) + ") into type (" +
                        VarTypeAsText(To) + ")");
}

void RaiseVarInvalidOp()
{
    throw EVariantError("Invalid variant operation");
}

bool IsIntegerVarType(TVarType T)
{
    switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

bool IsFloatVarType(TVarType T)
{
    // Currency counts as a float here although it is stored as a scaled integer, so a true answer
    // does not mean that FDouble holds the value.
    return T == varSingle || T == varDouble || T == varCurrency;
}

// ---- Currency ----------------------------------------------------------------

Currency Currency::FromDouble(double Value)
{
    // A scaled value of 2.5 becomes 2 and 3.5 becomes 4.
    double scaled = std::nearbyint(Value * 10000.0);   // the default rounding: halves to even
    // The test is written as a negation so that NaN, which fails both comparisons, raises too. The
    // upper bound is exclusive because 2^63 itself does not fit in an int64_t, and casting it
    // would be undefined.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw EVariantError("Arithmetic overflow converting variant of type (Double) into type (Currency)");
    return FromScaled(static_cast<int64_t>(scaled));
}

// ---- life cycle --------------------------------------------------------------
// The plain kinds are made, copied, moved and dropped in the header; what
// follows is for values that carry a text or an object.

// The members that the inline copy leaves empty; out of line, so that the
// copy stays small enough to be laid out wherever a variant is copied.
void Variant::CopyObjects(const Variant& Other)
{
    // Only the pointers are copied: both variants now share the object and the array block, and
    // PutElementOf separates the blocks at the first write.
    FDispatch = Other.FDispatch;
    FArray = Other.FArray;
}

void Variant::CopyText(const Variant& Other) { FStr = Other.FStr; }

void Variant::AssignFrom(const Variant& Other)
{
    // The copy is made before anything is dropped: Other may live inside the
    // value being replaced (an element of its own array).
    Variant copy(Other);
    // This drops the old text and objects as it replaces them, and leaves the local copy empty.
    TakeFrom(copy);
}

void Variant::TakeFrom(Variant& Other) noexcept
{
    FType = Other.FType;
    // FInt spans the whole union, so this carries a double or a reference as well as an integer.
    FInt = Other.FInt;
    FStr = std::move(Other.FStr);
    FDispatch = std::move(Other.FDispatch);
    FArray = std::move(Other.FArray);
    // A moved-from string is not guaranteed to be empty, and IsBare looks at its size, so the
    // source is cleared explicitly.
    Other.Clear();
}

// The destructor declares it unreachable that an object member still owns something after this
// call. Both members must therefore be reset here; leaving one out would make every such drop
// undefined behaviour.
void Variant::ReleaseObjects() noexcept
{
    // In the order the members' own destructors would go.
    FArray.reset();
    FDispatch.reset();
}

void Variant::Clear() noexcept
{
    FType = varEmpty;
    FInt = 0;
    FStr.clear();
    FDispatch.reset();
    FArray.reset();
}

Variant::Variant(unsigned long Value) : Variant(static_cast<unsigned long long>(Value)) {}

Variant::Variant(unsigned long long Value) : FType(varInt64)
{
    // The comparison is made unsigned, before the cast: 9223372036854775808 raises here instead of
    // turning into a negative Int64.
    if (Value > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()))
        throw EVariantError("Arithmetic overflow converting variant of type (UInt64) into type (Int64)");
    FInt = static_cast<int64_t>(Value);
}

// A null pointer is accepted and still gives a varDispatch value, which VarIsEmpty reports as
// empty.
Variant::Variant(std::shared_ptr<IDispatchObject> Value) : FType(varDispatch), FDispatch(std::move(Value)) {}

// Needs a non-null FArray; VarType calls it only when FType is varArray. An array of doubles
// answers 0x2000 | 0x0005 = 0x2005.
TVarType Variant::ArrayVarType() const { return varArray | FArray->ElementType; }

// ---- special values -----------------------------------------------------------

const Variant& EmptyParam()
{
    static const Variant value = VarFromError(DISP_E_PARAMNOTFOUND);
    return value;
}

Variant VarFromOleStr(const String& Value) { return VA::MakeString(varOleStr, Value); }
Variant VarFromError(int32_t Code) { return VA::MakeInt(varError, Code); }

Variant VarByRef(Variant& Target)
{
    // The result holds a bare pointer and does not keep the target alive, so the target must
    // outlive it.
    Variant v = VA::Make(varByRef | varVariant);
    // A reference to a reference points at the final variant, so that the
    // object always writes into the caller's own value.
    VA::Ref(v) = &Target.Target();
    return v;
}

int32_t Variant::ErrorCode() const
{
    const Variant& v = Target();
    // The test reads the stored code, while the message gets VarType(), which for an array also
    // names the element type.
    if (v.FType != varError) RaiseVarCast(v.VarType(), varError);
    return static_cast<int32_t>(v.FInt);
}

std::shared_ptr<IDispatchObject> Variant::AsDispatch() const
{
    const Variant& v = Target();
    // Only the exact dispatch code passes, so varUnknown raises. A dispatch value without an
    // object passes and gives a null pointer.
    if (v.FType != varDispatch) RaiseVarCast(v.VarType(), varDispatch);
    return v.FDispatch;
}

// ---- tests --------------------------------------------------------------------

bool VarIsNumeric(const Variant& V)
{
    TVarType t = V.Target().VarType();
    // An array of numbers is not numeric: its code carries the varArray bit and matches none of
    // these.
    return IsIntegerVarType(t) || IsFloatVarType(t) || t == varBoolean;
}

bool VarIsDate(const Variant& V)
{
    TVarType t = V.Target().VarType();
    return t == varDate || t == varSQLTimeStamp;
}

String VarTypeAsText(TVarType AVarType)
{
    String name;
    // The flags are masked off to find the base name and come back as prefixes below, so 0x6003
    // reads "ByRef Array Integer".
    switch (AVarType & varTypeMask) {
    case varEmpty: name = "Empty"; break;
    case varNull: name = "Null"; break;
    case varSmallint: name = "Smallint"; break;
    case varInteger: name = "Integer"; break;
    case varSingle: name = "Single"; break;
    case varDouble: name = "Double"; break;
    case varCurrency: name = "Currency"; break;
    case varDate: name = "Date"; break;
    case varOleStr: name = "OleStr"; break;
    case varDispatch: name = "Dispatch"; break;
    case varError: name = "Error"; break;
    case varBoolean: name = "Boolean"; break;
    case varVariant: name = "Variant"; break;
    case varUnknown: name = "Unknown"; break;
    case varShortInt: name = "ShortInt"; break;
    case varByte: name = "Byte"; break;
    case varWord: name = "Word"; break;
    case varLongWord: name = "LongWord"; break;
    case varInt64: name = "Int64"; break;
    case varStrArg: name = "StrArg"; break;
    case varString: name = "String"; break;
    case varFMTBcd: name = "FMTBcd"; break;
    case varSQLTimeStamp: name = "SQLTimeStamp"; break;
    default: {
        static const char digits[] = "0123456789ABCDEF";
        unsigned code = AVarType & varTypeMask;
        name = "$";
        for (int shift = 12; shift >= 0; shift -= 4) {
            // Leading zeros are dropped, but the last two digits stay: code 0x00E gives "$0E" and
            // 0x20F gives "$20F".
            if (shift >= 8 && (code >> shift) == 0) continue;
            name += digits[(code >> shift) & 0xF];
        }
    }
    }
    if (AVarType & varArray) name = "Array " + name;
    if (AVarType & varByRef) name = "ByRef " + name;
    return name;
}

// ---- arrays -------------------------------------------------------------------

namespace {

const TVarArrayData& ArrayOf(const Variant& V)
{
    const Variant& v = V.Target();
    // The stored code of an array is plain varArray; the element type lives in the block, so this
    // equality holds for arrays of every element type.
    if (VA::Type(v) != varArray) throw EVariantError("Variant is not an array");
    return *VA::Array(v);
}

[[noreturn]] void RaiseBounds()
{
    throw EVariantError("Variant or safe array index out of bounds");
}

// Turns one index per dimension into a position in the flat storage. With bounds 0..2 and 0..3,
// indices {1, 2} give 1 + 2 * 3 = 7. The number of indices must match the number of dimensions,
// and an empty dimension refuses every index because its high bound lies below its low one.
size_t Offset(const TVarArrayData& A, const int* Indices, size_t Count)
{
    if (Count != A.Low.size()) RaiseBounds();
    size_t offset = 0;
    size_t stride = 1;
    for (size_t d = 0; d < Count; ++d) {
        if (Indices[d] < A.Low[d] || Indices[d] > A.High[d]) RaiseBounds();
        offset += static_cast<size_t>(Indices[d] - A.Low[d]) * stride;
        stride *= static_cast<size_t>(A.High[d] - A.Low[d] + 1);
    }
    return offset;
}

// Empty, Null, StrArg and the FMTBcd and SQLTimeStamp codes are refused as element types; such
// values can still sit in an array of varVariant.
bool IsValidElementType(TVarType T)
{
    switch (T) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varDate: case varOleStr: case varDispatch: case varError: case varBoolean:
    case varVariant: case varUnknown: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varString:
        return true;
    default:
        return false;
    }
}

// The value a fresh element of the type holds: zero, False, the empty text.
Variant ZeroOf(TVarType T)
{
    switch (T) {
    case varVariant: return Variant();
    case varOleStr: case varString: return VA::Make(T);
    case varDispatch: case varUnknown: return VA::Make(T);   // no object yet
    case varSingle: case varDouble: case varDate: return VA::MakeDouble(T, 0.0);
    default: return VA::MakeInt(T, 0);
    }
}

}  // namespace

void TVarArrayData::Set(size_t I, Variant Value)
{
    // Byte arrays keep their elements packed in Bytes and leave Elements unused. Nothing is
    // converted or bounds-checked here: the caller passes a value already of the element type and
    // a valid offset.
    if (ElementType == varByte)
        Bytes[I] = static_cast<char>(VA::Int(Value));
    else
        Elements[I] = std::move(Value);
}

namespace {

// An array of Count / 2 dimensions, bounds as pairs {low, high}.
Variant CreateArray(const int* Bounds, size_t Count, TVarType ElementType)
{
    if (Count == 0 || Count % 2 != 0)
        throw EVariantError("Variant array bounds must come as pairs of low and high bound");
    if (!IsValidElementType(ElementType)) throw EVariantError("Invalid variant type");
    auto data = std::make_shared<TVarArrayData>();
    data->ElementType = ElementType;
    // The product of the dimension lengths: bounds {1, 3, 0, 1} give 3 * 2 = 6, and one empty
    // dimension makes the whole array empty. The lengths are worked out in 64 bits because high -
    // low + 1 can exceed an int.
    size_t count = 1;
    for (size_t i = 0; i < Count; i += 2) {
        int lo = Bounds[i], hi = Bounds[i + 1];
        // high = low - 1 is the empty dimension (an empty array reads as 0..-1).
        if (static_cast<int64_t>(hi) < static_cast<int64_t>(lo) - 1) RaiseBounds();
        data->Low.push_back(lo);
        data->High.push_back(hi);
        count *= static_cast<size_t>(static_cast<int64_t>(hi) - lo + 1);
    }
    if (ElementType == varByte)
        data->Bytes.assign(count, '\0');
    else
        data->Elements.assign(count, ZeroOf(ElementType));
    Variant v = VA::Make(varArray);
    VA::Array(v) = std::move(data);
    return v;
}

Variant ElementOf(const Variant& A, const int* Indices, size_t Count)
{
    const TVarArrayData& d = ArrayOf(A);
    return d.At(Offset(d, Indices, Count));
}

void PutElementOf(Variant& A, const Variant& Value, const int* Indices, size_t Count)
{
    Variant& target = A.Target();
    const TVarArrayData& shared = ArrayOf(target);
    // A bad index raises here, before any conversion or copying of the block.
    size_t at = Offset(shared, Indices, Count);
    // Convert first: a value the element type refuses leaves the array as it was.
    Variant element = shared.ElementType == varVariant ? Value.Target() : VarAsType(Value, shared.ElementType);
    // Taken by reference, so that a fresh block made below lands in the target variant itself.
    std::shared_ptr<TVarArrayData>& data = VA::Array(target);
    // This is where array copies part: if another variant holds the block, the write goes to a
    // private duplicate and the other keeps its values.
    if (data.use_count() > 1) data = std::make_shared<TVarArrayData>(*data);
    data->Set(at, std::move(element));
}

}  // namespace

Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType)
{
    return CreateArray(Bounds.begin(), Bounds.size(), ElementType);
}

Variant VarArrayCreate(const std::vector<int>& Bounds, TVarType ElementType)
{
    return CreateArray(Bounds.data(), Bounds.size(), ElementType);
}

Variant VarArrayOf(const std::vector<Variant>& Values, TVarType ElementType)
{
    // No values give the bounds 0..-1, an empty array. Each PutElement then converts its value to
    // ElementType, so one that does not convert raises and no array is returned.
    Variant a = VarArrayCreate({0, static_cast<int>(Values.size()) - 1}, ElementType);
    for (size_t i = 0; i < Values.size(); ++i) a.PutElement(static_cast<int>(i), Values[i]);
    return a;
}

Variant VarArrayOfDoubles(const double* Values, size_t Count)
{
    // The high bound is kept as an int, so a larger count could not be described by the bounds. A
    // count of 0 gives 0..-1.
    if (Count > static_cast<size_t>(std::numeric_limits<int>::max())) RaiseBounds();
    auto data = std::make_shared<TVarArrayData>();
    data->ElementType = varDouble;
    data->Low.push_back(0);
    data->High.push_back(static_cast<int>(Count) - 1);
    data->Elements.reserve(Count);
    // Each element is built directly as a varDouble, with no zero fill and no conversion.
    for (size_t i = 0; i < Count; ++i) data->Elements.emplace_back(Values[i]);
    Variant a = VA::Make(varArray);
    VA::Array(a) = std::move(data);
    return a;
}

Variant VarArrayOfColumns(std::vector<Variant>&& Elements, int Columns)
{
    // No columns hold no rows.
    if (Columns <= 0) return VarArrayCreate({0, -1, 0, -1}, varVariant);
    assert(Elements.size() % static_cast<size_t>(Columns) == 0);
    // Eight elements in 4 columns make 2 rows, with bounds 0..3 and 0..1; element 5 is then column
    // 1 of row 1, since 1 + 1 * 4 = 5.
    const int rows = static_cast<int>(Elements.size() / static_cast<size_t>(Columns));
    // The elements are taken over as they are: the array is never filled
    // with empty values first (a run of rows holds many thousands).
    auto data = std::make_shared<TVarArrayData>();
    data->ElementType = varVariant;
    data->Low.push_back(0);
    data->Low.push_back(0);
    data->High.push_back(Columns - 1);
    data->High.push_back(rows - 1);
    data->Elements = std::move(Elements);
    Variant a = VA::Make(varArray);
    VA::Array(a) = std::move(data);
    return a;
}

const Variant& VarArrayElementRef(const Variant& A, size_t I)
{
    const TVarArrayData& d = ArrayOf(A);
    // A byte array has no Variant per element that a reference could point at, so it is refused
    // like an index past the end.
    if (d.ElementType == varByte || I >= d.Elements.size()) RaiseBounds();
    return d.Elements[I];
}

int VarArrayDimCount(const Variant& A)
{
    // Tested first because ArrayOf would raise for a non-array, where this answers 0.
    if (!VarIsArray(A)) return 0;
    return static_cast<int>(ArrayOf(A).Low.size());
}

int VarArrayLowBound(const Variant& A, int Dim)
{
    const TVarArrayData& d = ArrayOf(A);
    if (Dim < 1 || Dim > static_cast<int>(d.Low.size())) RaiseBounds();
    // Dimensions count from 1 for callers but from 0 in the vectors.
    return d.Low[Dim - 1];
}

int VarArrayHighBound(const Variant& A, int Dim)
{
    const TVarArrayData& d = ArrayOf(A);
    if (Dim < 1 || Dim > static_cast<int>(d.High.size())) RaiseBounds();
    // For an empty dimension this is the low bound minus 1, so a loop from low to high runs no
    // times.
    return d.High[Dim - 1];
}

Variant VarArrayGet(const Variant& A, const std::vector<int>& Indices)
{
    return ElementOf(A, Indices.data(), Indices.size());
}

void VarArrayPut(Variant& A, const Variant& Value, const std::vector<int>& Indices)
{
    PutElementOf(A, Value, Indices.data(), Indices.size());
}

// The single index is passed as a list of one, so an array with more dimensions raises the bounds
// error.
Variant Variant::operator[](int Index) const { return ElementOf(*this, &Index, 1); }

void Variant::PutElement(int Index, const Variant& Value) { PutElementOf(*this, Value, &Index, 1); }

Variant VarArrayFromBytes(const String& Bytes)
{
    Variant a = VarArrayCreate({0, -1}, varByte);
    TVarArrayData& data = *VA::Array(a);
    // The block is new and unshared, so it may be written directly. Bound and bytes are set
    // together, because the index check trusts the bound to match the length.
    data.High[0] = static_cast<int>(Bytes.size()) - 1;
    data.Bytes = Bytes;
    return a;
}

void VarArraySetBytes(Variant& A, const String& Bytes)
{
    std::shared_ptr<TVarArrayData>& data = VA::Array(A);
    // Only a holder that alone keeps the bytes may change them: a copy handed
    // out earlier and still held keeps its own value.
    if (A.VarType() == (varArray | varByte) && data.use_count() == 1 && data->Low.size() == 1 &&
        data->Low[0] == 0 && data->Bytes.size() == Bytes.size()) {
        // The length is unchanged, so the bounds stay right and no new block is needed.
        data->Bytes.assign(Bytes);
        return;
    }
    // The new array is complete before A lets go of its old block, so Bytes may refer to the bytes
    // A holds.
    A = VarArrayFromBytes(Bytes);
}

const String* VarArrayBytesRef(const Variant& A)
{
    const Variant& v = A.Target();
    if (VA::Type(v) != varArray) return nullptr;
    const TVarArrayData& d = *VA::Array(v);
    // The low bound is not looked at: the first byte belongs to the lowest index, whatever that
    // is.
    return d.ElementType == varByte && d.Low.size() == 1 ? &d.Bytes : nullptr;
}

String VarArrayToBytes(const Variant& A)
{
    const TVarArrayData& d = ArrayOf(A);
    if (d.Low.size() != 1) throw EVariantError("Variant array has more than one dimension");
    // Bytes are already packed and are returned whole; other element types are converted one by
    // one below, and one that does not convert raises.
    if (d.ElementType == varByte) return d.Bytes;
    String bytes;
    bytes.reserve(d.Count());
    for (size_t i = 0; i < d.Count(); ++i) bytes += static_cast<char>(VarAsType(d.At(i), varByte).AsInteger());
    return bytes;
}

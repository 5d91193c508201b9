#pragma once
// Variant: the tagged value that the program passes to and from automation
// objects, data fields and editors. The type codes and their numbers are the
// automation ones, so that streams and callers that test a code see the
// values they expect.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class IDispatchObject;
class TDispatchName;
class TDispatchConstArgs;
struct TVarArrayData;

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varStrArg = 0x0048;
constexpr TVarType varString = 0x0100;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// The error code an omitted optional argument carries (see EmptyParam).
constexpr int32_t DISP_E_PARAMNOTFOUND = static_cast<int32_t>(0x80020004u);

// A fixed-point amount with four decimals, kept as the scaled 64-bit integer
// so that sums of money never pick up binary fractions.
struct Currency {
    int64_t Scaled = 0;   // amount x 10,000

    constexpr Currency() = default;
    static constexpr Currency FromScaled(int64_t Value) { Currency c; c.Scaled = Value; return c; }
    // Rounds to the nearest ten-thousandth, halves to even; raises EVariantError
    // when the amount does not fit.
    static Currency FromDouble(double Value);
    double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

class Variant {
public:
    // A data source answers one variant a value and its caller drops it at
    // once, millions of times in a filter or a walk of rows: making, copying,
    // moving and dropping a variant of a plain kind is inline, and only texts,
    // objects and arrays go out of line. The copy, the assignments and the
    // destructor are always laid out in place: the compiler weighs the
    // object members' code, which a plain variant never runs, and would
    // often call them instead.
    constexpr Variant() noexcept {}   // unassigned (varEmpty)
    // Most variants carry no text: a copy or a move leaves the empty string alone.
    [[gnu::always_inline]] Variant(const Variant& Other) : FType(Other.FType)
    {
        FInt = Other.FInt;   // the widest member carries every scalar and the reference
        if (Holds(Other.FDispatch) || Holds(Other.FArray)) [[unlikely]] CopyObjects(Other);
        if (!Other.FStr.empty()) [[unlikely]] CopyText(Other);
    }
    Variant(Variant&& Other) noexcept
        : FType(Other.FType), FDispatch(std::move(Other.FDispatch)), FArray(std::move(Other.FArray))
    {
        FInt = Other.FInt;
        if (!Other.FStr.empty()) [[unlikely]] FStr.swap(Other.FStr);
        Other.FType = varEmpty;
        Other.FInt = 0;
    }
    [[gnu::always_inline]] Variant& operator=(const Variant& Other)
    {
        if (this != &Other) {
            if (IsBare() && Other.IsBare()) [[likely]] {
                FType = Other.FType;
                FInt = Other.FInt;
            } else {
                AssignFrom(Other);
            }
        }
        return *this;
    }
    [[gnu::always_inline]] Variant& operator=(Variant&& Other) noexcept
    {
        if (this != &Other) {
            if (IsBare() && Other.IsBare()) [[likely]] {
                FType = Other.FType;
                FInt = Other.FInt;
                Other.FType = varEmpty;
                Other.FInt = 0;
            } else {
                TakeFrom(Other);
            }
        }
        return *this;
    }
    [[gnu::always_inline]] ~Variant()
    {
        if (HoldsObject()) [[unlikely]] ReleaseObjects();
        // Both object members are empty now: their own destructors have
        // nothing left to do, and need not be laid out at every drop.
        if (HoldsObject()) __builtin_unreachable();
    }

    // From the C++ types: each lands in the type code of the same width.
    Variant(bool Value) : FType(varBoolean) { FInt = Value ? -1 : 0; }
    Variant(signed char Value) : FType(varShortInt) { FInt = Value; }
    Variant(unsigned char Value) : FType(varByte) { FInt = Value; }
    Variant(short Value) : FType(varSmallint) { FInt = Value; }
    Variant(unsigned short Value) : FType(varWord) { FInt = Value; }
    Variant(int Value) : FType(varInteger) { FInt = Value; }
    Variant(unsigned int Value) : FType(varLongWord) { FInt = Value; }
    Variant(long Value) : FType(varInt64) { FInt = Value; }
    Variant(unsigned long Value);                        // varInt64 (range-checked)
    Variant(long long Value) : FType(varInt64) { FInt = Value; }
    Variant(unsigned long long Value);                   // varInt64 (range-checked)
    Variant(float Value) : FType(varSingle) { FDouble = Value; }
    Variant(double Value) : FType(varDouble) { FDouble = Value; }   // a date: VarFromDateTime
    Variant(Currency Value) : FType(varCurrency) { FInt = Value.Scaled; }
    Variant(const char* Value) : FType(varString), FStr(Value ? Value : "") {}
    Variant(const String& Value) : FType(varString), FStr(Value) {}
    Variant(String&& Value) : FType(varString), FStr(std::move(Value)) {}
    Variant(std::shared_ptr<IDispatchObject> Value);     // varDispatch
    template <typename T>
        requires(!std::is_same_v<T, IDispatchObject>)
    Variant(std::shared_ptr<T> Value) : Variant(std::shared_ptr<IDispatchObject>(std::move(Value))) {}
    // A character is neither a number nor a text here; say which one is meant.
    Variant(char) = delete;
    // A pointer would silently become a Boolean.
    template <typename T>
    Variant(T*) = delete;
    Variant(std::nullptr_t) = delete;

    // The type code: the base type, with varArray for arrays (element type in
    // the low bits) and varByRef for a reference argument.
    TVarType VarType() const { return FType == varArray ? ArrayVarType() : FType; }

    // Conversions ('.' as decimal separator,
    // True is -1 as a number and "True" as text, Null refuses). A value that
    // cannot be converted raises EVariantError.
    bool AsBoolean() const;
    int AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    String AsString() const;
    std::shared_ptr<IDispatchObject> AsDispatch() const;   // raises unless a dispatch value
    // The error code of a varError value (EmptyParam carries DISP_E_PARAMNOTFOUND).
    int32_t ErrorCode() const;

    // ---- late-bound automation on a dispatch value -----------------------
    // Property read: doc.Get("ModelSpace"); indexed: layers.Get("Item", {0}).
    Variant Get(const String& Name) const;
    Variant Get(const String& Name, std::initializer_list<Variant> Args) const;
    Variant Get(const String& Name, const std::vector<Variant>& Args) const;
    Variant Get(const String& Name, std::vector<Variant>&& Args) const;
    // Property write: ent.Put("Layer", "x"); indexed: cells.Put("Item", {1, 2}, v).
    void Put(const String& Name, const Variant& Value) const;
    void Put(const String& Name, std::initializer_list<Variant> Args, const Variant& Value) const;
    void Put(const String& Name, const std::vector<Variant>& Args, const Variant& Value) const;
    void Put(const String& Name, std::vector<Variant>&& Args, const Variant& Value) const;
    // Method call: ms.Call("AddLine", {p1, p2}). Pass VarByRef(x) for an
    // argument the object fills in.
    Variant Call(const String& Name) const;
    Variant Call(const String& Name, std::initializer_list<Variant> Args) const;
    Variant Call(const String& Name, const std::vector<Variant>& Args) const;
    Variant Call(const String& Name, std::vector<Variant>&& Args) const;
    // The same calls by a name the caller keeps (platform/ole/Dispatch.h):
    // for the members a caller asks for again and again, at every row of a walk.
    Variant Get(const TDispatchName& Name) const;
    Variant Get(const TDispatchName& Name, std::initializer_list<Variant> Args) const;
    void Put(const TDispatchName& Name, const Variant& Value) const;
    Variant Call(const TDispatchName& Name) const;
    Variant Call(const TDispatchName& Name, std::initializer_list<Variant> Args) const;
    Variant Call(const TDispatchName& Name, const std::vector<Variant>& Args) const;
    // Constants the caller keeps for a call it makes again and again.
    Variant Call(const TDispatchName& Name, const TDispatchConstArgs& Args) const;
    // A call whose answer the caller does not want (an engine's Idle, a
    // MoveNext): it does and raises what Call does.
    void Perform(const TDispatchName& Name) const;
    void Perform(const TDispatchName& Name, const TDispatchConstArgs& Args) const;
    // The object is handed its own copy of the arguments (a vector passed as
    // an rvalue is taken over), so only VarByRef arguments carry values back;
    // a member that only reads them may read the caller's in place.

    // ---- variant arrays ---------------------------------------------------
    // One-dimensional element read: pt[0]. Multi-dimensional: VarArrayGet.
    Variant operator[](int Index) const;
    // One-dimensional element write; the value is converted to the element type.
    void PutElement(int Index, const Variant& Value);

    // ---- by-reference arguments -----------------------------------------
    bool IsByRef() const { return FType == (varByRef | varVariant); }
    // The variant a reference argument points at (itself when not a reference).
    Variant& Target() { return IsByRef() ? *FRef : *this; }
    const Variant& Target() const { return IsByRef() ? *FRef : *this; }

    // Comparison: Null equals Null and sorts
    // before every other value; a text meeting a number is read as a number;
    // two texts compare in the locale's order (AnsiCompareStr).
    friend bool operator==(const Variant& A, const Variant& B);
    friend bool operator<(const Variant& A, const Variant& B);
    friend bool operator>(const Variant& A, const Variant& B) { return B < A; }
    friend bool operator<=(const Variant& A, const Variant& B) { return !(B < A); }
    friend bool operator>=(const Variant& A, const Variant& B) { return !(A < B); }

private:
    // The implementation files reach the representation through this.
    friend struct TVariantAccess;
    friend Variant Null();
    friend Variant VarFromDateTime(TDateTime Value);
    friend bool VarIsEmpty(const Variant& V);

    void Clear() noexcept;
    TVarType ArrayVarType() const;   // varArray with the element type

    // An object member that holds anything, a control block or a pointer.
    template <typename T>
    static bool Holds(const std::shared_ptr<T>& P) noexcept
    {
        return P.get() != nullptr || std::shared_ptr<T>().owner_before(P);
    }
    // Something to release: an object member that owns its object.
    bool HoldsObject() const noexcept
    {
        return std::shared_ptr<IDispatchObject>().owner_before(FDispatch) ||
               std::shared_ptr<TVarArrayData>().owner_before(FArray);
    }
    // Nothing beyond the type code and the scalar: no text, no object. One
    // test of all the members, not a branch for each.
    bool IsBare() const noexcept
    {
        return (FStr.size() | reinterpret_cast<uintptr_t>(FDispatch.get()) |
                reinterpret_cast<uintptr_t>(FArray.get())) == 0 &&
               !(static_cast<int>(std::shared_ptr<IDispatchObject>().owner_before(FDispatch)) |
                 static_cast<int>(std::shared_ptr<TVarArrayData>().owner_before(FArray)));
    }
    // The general copy and assignments, for values that carry a text or an object.
    void CopyObjects(const Variant& Other);
    void CopyText(const Variant& Other);
    void AssignFrom(const Variant& Other);
    void TakeFrom(Variant& Other) noexcept;
    void ReleaseObjects() noexcept;

    TVarType FType = varEmpty;   // base code, or varArray|element code, or varByRef|varVariant
    union {
        int64_t FInt = 0;            // integer types, boolean (0 / -1), currency (scaled), error code
        double FDouble;          // varSingle (widened), varDouble, varDate
        Variant* FRef;           // by-reference argument
    };
    String FStr;                 // varString, varOleStr
    std::shared_ptr<IDispatchObject> FDispatch;
    // Arrays are values: a copy shares the elements until one side writes.
    std::shared_ptr<TVarArrayData> FArray;
};

// ---- constructors of the special values ----------------------------------
inline Variant Null()
{
    Variant v;
    v.FType = varNull;
    return v;
}
inline Variant Unassigned() { return Variant(); }
// An omitted optional argument of an automation call.
const Variant& EmptyParam();
// A date read from a column is made once a value, as a number is.
inline Variant VarFromDateTime(TDateTime Value)
{
    Variant v;
    v.FType = varDate;
    v.FDouble = Value;
    return v;
}
Variant VarFromOleStr(const String& Value);   // a wide (varOleStr) string
Variant VarFromError(int32_t Code);
// A reference to Target, passed as an automation argument that the object may fill.
Variant VarByRef(Variant& Target);

// ---- tests and conversions -------------------------------------------------
inline TVarType VarType(const Variant& V) { return V.VarType(); }
inline bool VarIsNull(const Variant& V) { return V.Target().VarType() == varNull; }
// True for an unassigned variant and for a dispatch variant that holds no object.
inline bool VarIsEmpty(const Variant& V)
{
    const Variant& v = V.Target();
    return v.FType == varEmpty || (v.FType == varDispatch && !v.FDispatch);
}
inline bool VarIsArray(const Variant& V) { return (V.Target().VarType() & varArray) != 0; }
// Integer, floating-point, currency and boolean values.
bool VarIsNumeric(const Variant& V);
inline bool VarIsStr(const Variant& V)
{
    const TVarType t = V.Target().VarType();
    return t == varString || t == varOleStr;
}
// A date, or an SQL time stamp (a date by its fields).
bool VarIsDate(const Variant& V);
String VarToStr(const Variant& V);   // Null gives ""
String VarToStrDef(const Variant& V, const String& Default);
// V converted to the type code AVarType (varArray with an element type converts
// every element); EVariantError when it cannot be.
Variant VarAsType(const Variant& V, TVarType AVarType);
// "Integer", "String", "Array Double", ... as the error messages name types.
String VarTypeAsText(TVarType AVarType);

// Three-way comparison; vrNotEqual for two different
// objects, which have no order.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);

// Arithmetic for sums and averages: Null in gives Null out; an unassigned value
// is zero (or "" beside a text); two texts added are joined, a text beside a
// number is read as one; integers widen to 64 bits and then to floating point
// rather than overflow; a date plus or minus a number stays a date; division
// gives a double (EZeroDivide for a zero divisor). Arrays and objects raise
// EVariantError.
Variant operator+(const Variant& A, const Variant& B);
Variant operator-(const Variant& A, const Variant& B);
Variant operator*(const Variant& A, const Variant& B);
Variant operator/(const Variant& A, const Variant& B);

// ---- variant arrays --------------------------------------------------------
// Bounds are pairs {low1, high1, low2, high2, ...}; {0, -1} makes an empty array.
Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType);
Variant VarArrayCreate(const std::vector<int>& Bounds, TVarType ElementType);
// A one-dimensional array [0..n-1] of the values, of element type varVariant
// unless another is given.
Variant VarArrayOf(const std::vector<Variant>& Values, TVarType ElementType = varVariant);
// A one-dimensional array [0..Count-1] of Doubles, as points and coordinate
// lists travel: made in one piece, not element by element.
Variant VarArrayOfDoubles(const double* Values, size_t Count);
// A two-dimensional array of variants [0..Columns-1, 0..Rows-1] holding
// Elements (a whole number of rows, the first dimension varying fastest), as
// a recordset's GetRows answers it; the elements are taken, not copied.
Variant VarArrayOfColumns(std::vector<Variant>&& Elements, int Columns);
// Element I of an array of variants counted with the first dimension varying
// fastest, without a copy; valid while the array is held and not changed.
const Variant& VarArrayElementRef(const Variant& A, size_t I);
int VarArrayDimCount(const Variant& A);          // 0 for a non-array
int VarArrayLowBound(const Variant& A, int Dim);   // Dim from 1
int VarArrayHighBound(const Variant& A, int Dim);
Variant VarArrayGet(const Variant& A, const std::vector<int>& Indices);
// Blobs and bookmarks travel as one-dimensional byte arrays; these move their
// bytes in one piece. VarArrayToBytes takes any one-dimensional array whose
// elements convert to bytes.
Variant VarArrayFromBytes(const String& Bytes);   // varArray|varByte, [0..n-1]
// A's bytes made Bytes: in place when A is a byte array of that length that no
// other variant shares, else A becomes a new array (VarArrayFromBytes).
void VarArraySetBytes(Variant& A, const String& Bytes);
String VarArrayToBytes(const Variant& A);
// The bytes of a one-dimensional byte array in place, without a copy; null for
// any other value. Valid while A is held and not changed.
const String* VarArrayBytesRef(const Variant& A);
void VarArrayPut(Variant& A, const Variant& Value, const std::vector<int>& Indices);

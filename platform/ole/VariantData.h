#pragma once
// The representation of a Variant, shared by the files that implement it.
// Not for use outside platform/ole.

#include <vector>

#include "platform/ole/Variant.h"

// One bound of every dimension. Arrays of one or two dimensions (points,
// blobs, bookmarks: nearly all) keep them inline, so that making one
// allocates nothing for its bounds.
class TDimBounds {
public:
    size_t size() const { return FCount; }
    int& operator[](size_t D) { return D < kInline ? FInline[D] : FMore[D - kInline]; }
    int operator[](size_t D) const { return D < kInline ? FInline[D] : FMore[D - kInline]; }
    void push_back(int Bound)
    {
        if (FCount < kInline)
            FInline[FCount] = Bound;
        else
            FMore.push_back(Bound);
        ++FCount;
    }

private:
    static constexpr size_t kInline = 2;
    int FInline[kInline] = {};
    std::vector<int> FMore;
    size_t FCount = 0;
};

// Elements are kept with the first dimension varying fastest. Byte arrays
// (blobs, bookmarks) are kept packed, one byte an element.
struct TVarArrayData {
    TVarType ElementType = varVariant;
    TDimBounds Low;    // per dimension
    TDimBounds High;
    std::vector<Variant> Elements;   // every element type but varByte
    String Bytes;                    // varByte

    size_t Count() const { return ElementType == varByte ? Bytes.size() : Elements.size(); }
    Variant At(size_t I) const
    {
        return ElementType == varByte ? Variant(static_cast<unsigned char>(Bytes[I])) : Elements[I];
    }
    // Value must already be of the element type.
    void Set(size_t I, Variant Value);
};

struct TVariantAccess {
    static TVarType& Type(Variant& V) { return V.FType; }
    static TVarType Type(const Variant& V) { return V.FType; }
    static int64_t& Int(Variant& V) { return V.FInt; }
    static int64_t Int(const Variant& V) { return V.FInt; }
    static double& Double(Variant& V) { return V.FDouble; }
    static double Double(const Variant& V) { return V.FDouble; }
    static String& Str(Variant& V) { return V.FStr; }
    static const String& Str(const Variant& V) { return V.FStr; }
    static std::shared_ptr<IDispatchObject>& Dispatch(Variant& V) { return V.FDispatch; }
    static const std::shared_ptr<IDispatchObject>& Dispatch(const Variant& V) { return V.FDispatch; }
    static std::shared_ptr<TVarArrayData>& Array(Variant& V) { return V.FArray; }
    static const std::shared_ptr<TVarArrayData>& Array(const Variant& V) { return V.FArray; }
    static Variant*& Ref(Variant& V) { return V.FRef; }

    static Variant Make(TVarType Type)
    {
        Variant v;
        v.FType = Type;
        return v;
    }
    static Variant MakeInt(TVarType Type, int64_t Value)
    {
        Variant v = Make(Type);
        v.FInt = Value;
        return v;
    }
    static Variant MakeDouble(TVarType Type, double Value)
    {
        Variant v = Make(Type);
        v.FDouble = Value;
        return v;
    }
    static Variant MakeString(TVarType Type, String Value)
    {
        Variant v = Make(Type);
        v.FStr = std::move(Value);
        return v;
    }
};

// Shared by the conversion and comparison code.
[[noreturn]] void RaiseVarCast(TVarType From, TVarType To);
[[noreturn]] void RaiseVarInvalidOp();
bool IsIntegerVarType(TVarType T);   // the ordinal types without Boolean
inline bool IsTextVarType(TVarType T) { return T == varString || T == varOleStr; }
bool IsFloatVarType(TVarType T);     // single, double, currency

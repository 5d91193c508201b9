/*
 * Turns Variants into the bytes of a message and back. A value is a 16-bit type code followed by
 * its content; an array adds its dimension count and bounds, then its elements, each written as a
 * value of its own by recursion. Objects cross as ids, translated by the callbacks that the caller
 * passes in. TWriter and TReader mirror each other field by field, so a change to one needs the
 * same change in the other. The writer refuses what cannot travel with EOleException, while the
 * reader checks lengths, counts and type codes as it goes and throws ERemoteMalformed.
 */
#include "platform/cadhost/RemoteWire.h"

#include <cstring>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace remotewire {

namespace {

// Being noreturn, it lets the reader's switch end in a call to it without a return after it.
[[noreturn]] void Malformed(const String& What) { throw ERemoteMalformed("Malformed message: " + What); }

// Numbers travel least significant byte first, whatever the processor's order;
// each is appended or taken in one step.
template <typename T>
void AppendLittleEndian(String& Bytes, T V)
{
    char b[sizeof V];
    // The lowest byte goes first: 0x0102 in 16 bits becomes 02 01.
    for (size_t i = 0; i < sizeof V; ++i) b[i] = static_cast<char>(static_cast<uint64_t>(V) >> (8 * i));
    Bytes.append(b, sizeof V);
}

template <typename T>
T LittleEndian(const char* Bytes)
{
    T v = 0;
    // The cast to uint8_t comes first because char may be signed: a byte of 0x80 would otherwise
    // spread ones over the higher bits.
    for (size_t i = 0; i < sizeof v; ++i) v |= static_cast<T>(static_cast<uint8_t>(Bytes[i])) << (8 * i);
    return v;
}

// The shape of an array: bounds per dimension and the element count.
struct TShape {
    std::vector<int> Bounds;   // low1, high1, low2, high2, ...
    size_t Count = 1;
};

// Dimensions are numbered from 1 here, and Count is the product of their lengths: bounds 0..2 and
// 1..2 give 3 * 2 = 6.
TShape ShapeOf(const Variant& A)
{
    TShape s;
    const int dims = VarArrayDimCount(A);
    for (int d = 1; d <= dims; ++d) {
        const int lo = VarArrayLowBound(A, d), hi = VarArrayHighBound(A, d);
        s.Bounds.push_back(lo);
        s.Bounds.push_back(hi);
        // Widened before subtracting, as the length of a wide range does not fit an int. An empty
        // dimension has hi = lo - 1 and makes Count 0.
        s.Count *= static_cast<size_t>(static_cast<int64_t>(hi) - lo + 1);
    }
    return s;
}

// Steps Index through every element, the first dimension fastest.
void NextIndex(std::vector<int>& Index, const std::vector<int>& Bounds)
{
    // Works like an odometer: with bounds 0..1 and 0..2 the order is (0,0), (1,0), (0,1), (1,1),
    // (0,2), (1,2). After the last element it wraps to the first, so callers count the elements
    // instead of looking for an end.
    for (size_t d = 0; d < Index.size(); ++d) {
        if (Index[d] < Bounds[2 * d + 1]) {
            ++Index[d];
            return;
        }
        Index[d] = Bounds[2 * d];
    }
}

std::vector<int> FirstIndex(const std::vector<int>& Bounds)
{
    std::vector<int> index;
    for (size_t d = 0; d < Bounds.size(); d += 2) index.push_back(Bounds[d]);
    return index;
}

// The element types an array that travels may have (a one-dimensional byte
// array travels as one text instead).
bool IsElementType(TVarType T)
{
    // varVariant is accepted only as an element type, never as the type of a single value.
    // varEmpty, varNull and varError are the reverse: they are no element types, but single values
    // may have them.
    switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varWord: case varLongWord: case varInt64:
    case varByte: case varBoolean: case varSingle: case varDouble: case varDate: case varCurrency:
    case varString: case varOleStr: case varDispatch: case varVariant:
        return true;
    default:
        return false;
    }
}

// An integer of the given type code, refused when it does not fit the type.
Variant IntegerOf(TVarType T, int64_t V)
{
    // Integers of every type travel in 64 bits, so the range is checked before narrowing: 256 sent
    // as a varByte is refused instead of turning into 0.
    auto fits = [V](int64_t Lo, int64_t Hi) {
        if (V < Lo || V > Hi) Malformed("an integer out of the range of its type");
    };
    switch (T) {
    case varSmallint: fits(INT16_MIN, INT16_MAX); return Variant(static_cast<short>(V));
    case varInteger: fits(INT32_MIN, INT32_MAX); return Variant(static_cast<int>(V));
    case varShortInt: fits(INT8_MIN, INT8_MAX); return Variant(static_cast<signed char>(V));
    case varByte: fits(0, UINT8_MAX); return Variant(static_cast<unsigned char>(V));
    case varWord: fits(0, UINT16_MAX); return Variant(static_cast<unsigned short>(V));
    case varLongWord: fits(0, UINT32_MAX); return Variant(static_cast<unsigned int>(V));
    default: return Variant(static_cast<long long>(V));
    }
}

}  // namespace

// ---- writing ----------------------------------------------------------------------

void TWriter::U16(uint16_t V) { AppendLittleEndian(FBytes, V); }

void TWriter::U32(uint32_t V) { AppendLittleEndian(FBytes, V); }

void TWriter::U64(uint64_t V) { AppendLittleEndian(FBytes, V); }

void TWriter::F64(double V)
{
    uint64_t bits;
    // Copies the bit pattern, so the double arrives exactly, NaN and negative zero included.
    std::memcpy(&bits, &V, sizeof bits);
    U64(bits);
}

void TWriter::Text(const String& V)
{
    // Tested before the cast below, which would drop the high bits of a huge size and write a
    // wrong length.
    if (V.size() > kMaxFrame) throw EOleException("A text is too large to pass to another program.", E_INVALIDARG);
    U32(static_cast<uint32_t>(V.size()));
    FBytes += V;
}

void TWriter::Value(const Variant& V, const TObjectToId& Ids) { Value(V, Ids, 0); }

void TWriter::Value(const Variant& Value0, const TObjectToId& Ids, int Depth)
{
    const Variant& v = Value0.Target();
    // The reader applies the same limit, so what passes here is not refused there for its depth.
    if (Depth > kMaxDepth) throw EOleException("A value is nested too deeply to pass to another program.", E_INVALIDARG);
    const TVarType t = v.VarType();
    if (t & varArray) {
        const TVarType element = t & varTypeMask;
        const TShape shape = ShapeOf(v);
        U16(t);
        // Bounds holds two numbers per dimension, hence the half.
        U8(static_cast<uint8_t>(shape.Bounds.size() / 2));
        for (int b : shape.Bounds) I32(b);
        // One length and the raw bytes replace a type code and a 64-bit number for each element.
        if (element == varByte && shape.Bounds.size() == 2) {
            Text(VarArrayToBytes(v));
            return;
        }
        if (shape.Bounds.size() == 2) {
            for (int i = shape.Bounds[0]; i <= shape.Bounds[1]; ++i) Value(v[i], Ids, Depth + 1);
            return;
        }
        std::vector<int> index = FirstIndex(shape.Bounds);
        // Elements go out with the first dimension fastest; the reader fills its array in the same
        // order, and no index is sent.
        for (size_t n = 0; n < shape.Count; ++n, NextIndex(index, shape.Bounds))
            Value(VarArrayGet(v, index), Ids, Depth + 1);
        return;
    }
    // A value that cannot travel throws: the half-written frame is never sent.
    U16(t);
    switch (t) {
    case varEmpty: case varNull: return;
    case varBoolean: U8(v.AsBoolean() ? 1 : 0); return;
    // A single widens to a double without loss, and the reader narrows it back to the same value.
    case varSingle: case varDouble: F64(v.AsDouble()); return;
    case varDate: F64(v.AsDateTime()); return;
    case varCurrency: I64(v.AsCurrency().Scaled); return;
    case varError: I32(v.ErrorCode()); return;
    case varString: case varOleStr: Text(v.AsString()); return;
    case varDispatch: {
        std::shared_ptr<IDispatchObject> obj = v.AsDispatch();
        // Id 0 stands for an empty object pointer, so Ids must not give 0 to a real object: the
        // reader would turn it into an empty one.
        U64(obj ? Ids(obj) : 0);
        return;
    }
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        I64(v.AsInt64());
        return;
    default:
        throw EOleException("A value of type " + VarTypeAsText(t) + " cannot be passed to another program.",
                            DISP_E_TYPEMISMATCH);
    }
}

// The size is tested before Out is touched, so frames already gathered there stay whole when this
// one throws.
void TWriter::AppendFrameTo(String& Out) const
{
    // The other side would refuse it and could not follow the stream after it.
    if (FBytes.size() > kMaxFrame)
        throw EOleException("The values are too large to pass to another program (" + IntToStr(FBytes.size()) +
                                " bytes).",
                            E_INVALIDARG);
    Out.reserve(Out.size() + 4 + FBytes.size());
    // The length leaves out its own four bytes: a payload of 10 makes a frame of 14.
    AppendLittleEndian(Out, static_cast<uint32_t>(FBytes.size()));
    Out += FBytes;
}

String TWriter::Frame() const
{
    String frame;
    AppendFrameTo(frame);
    return frame;
}

// ---- reading ----------------------------------------------------------------------

void TReader::Need(size_t Count) const
{
    // Nothing is added to Count, so a very large length cannot wrap around and pass.
    if (Count > Remaining()) Malformed("it ends too early");
}

uint8_t TReader::U8()
{
    Need(1);
    return static_cast<uint8_t>(FData[FPos++]);
}

uint16_t TReader::U16()
{
    Need(2);
    FPos += 2;
    return LittleEndian<uint16_t>(FData.data() + FPos - 2);
}

uint32_t TReader::U32()
{
    Need(4);
    FPos += 4;
    return LittleEndian<uint32_t>(FData.data() + FPos - 4);
}

uint64_t TReader::U64()
{
    Need(8);
    FPos += 8;
    return LittleEndian<uint64_t>(FData.data() + FPos - 8);
}

double TReader::F64()
{
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

String TReader::Text()
{
    const uint32_t n = U32();
    // Has to precede substr, which would quietly return a shorter text when fewer than n bytes are
    // left.
    Need(n);
    String s = FData.substr(FPos, n);
    FPos += n;
    return s;
}

void TReader::ExpectEnd() const
{
    if (!AtEnd()) Malformed("bytes left over after its end");
}

Variant TReader::Value(const TIdToObject& Objects) { return Value(Objects, 0); }

Variant TReader::Value(const TIdToObject& Objects, int Depth)
{
    if (Depth > kMaxDepth) Malformed("values nested too deeply");
    const TVarType t = U16();
    if (t & varArray) {
        const TVarType element = t & varTypeMask;
        if (t & ~(varArray | varTypeMask)) Malformed("an unknown array type");
        const int dims = U8();
        if (dims < 1 || dims > kMaxDims) Malformed("an array with " + IntToStr(dims) + " dimensions");
        std::vector<int> bounds;
        uint64_t count = 1;
        for (int d = 0; d < dims; ++d) {
            const int lo = I32(), hi = I32();
            // High may be one below low, which is an empty dimension: 0..-1 passes and 0..-2 does
            // not. The 64-bit sum keeps lo - 1 from overflowing at the lowest int.
            if (static_cast<int64_t>(hi) < static_cast<int64_t>(lo) - 1) Malformed("array bounds out of order");
            bounds.push_back(lo);
            bounds.push_back(hi);
            // Checked after each dimension rather than at the end: a count held below 2^32 by the
            // message size, times a length of at most 2^32, still fits 64 bits.
            count *= static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
            // Every element takes two bytes at least: a count beyond that is a lie.
            if (count > Remaining()) Malformed("an array larger than the message");
        }
        const bool bytes = element == varByte && dims == 1;
        if (!bytes && count > kMaxElements) Malformed("an array of more than " + IntToStr(kMaxElements) + " elements");
        if (bytes) {
            const String data = Text();
            // The length is sent twice, in the bounds and in the text, and the two must agree:
            // bounds 1..3 need exactly three bytes.
            if (data.size() != count) Malformed("a byte array of the wrong length");
            if (bounds[0] == 0) return VarArrayFromBytes(data);
            // Reached when the low bound is not 0; the bytes are placed one by one from that bound
            // on, so 1..3 keeps its indexes.
            Variant a = VarArrayCreate(bounds, varByte);
            for (size_t i = 0; i < data.size(); ++i)
                a.PutElement(bounds[0] + static_cast<int>(i), static_cast<unsigned char>(data[i]));
            return a;
        }
        // Stands before VarArrayCreate, so no array is made for a type code outside the list.
        if (!IsElementType(element)) Malformed("an array of an unknown element type");
        Variant a = VarArrayCreate(bounds, element);
        if (dims == 1) {
            for (int i = bounds[0]; i <= bounds[1]; ++i) a.PutElement(i, Value(Objects, Depth + 1));
            return a;
        }
        std::vector<int> index = FirstIndex(bounds);
        for (uint64_t n = 0; n < count; ++n, NextIndex(index, bounds)) VarArrayPut(a, Value(Objects, Depth + 1), index);
        return a;
    }
    switch (t) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varBoolean: {
        const uint8_t b = U8();
        if (b > 1) Malformed("a boolean that is neither true nor false");
        return Variant(b != 0);
    }
    case varSingle: return Variant(static_cast<float>(F64()));
    case varDouble: return Variant(F64());
    case varDate: return VarFromDateTime(F64());
    case varCurrency: return Variant(Currency::FromScaled(I64()));
    case varError: return VarFromError(I32());
    case varString: return Variant(Text());
    case varOleStr: return VarFromOleStr(Text());
    case varDispatch: {
        const uint64_t id = U64();
        // Answered without asking Objects, and still typed as a dispatch value, unlike the empty
        // Variant of varEmpty.
        if (id == 0) return Variant(std::shared_ptr<IDispatchObject>());
        return Variant(Objects(id));
    }
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return IntegerOf(t, I64());
    default:
        Malformed("an unknown value type " + IntToStr(t));
    }
}

// Answers the payload's length without the header's four bytes; comparing it with kMaxFrame is
// left to the caller.
uint32_t FrameLength(const char Header[4]) { return LittleEndian<uint32_t>(Header); }

}  // namespace remotewire

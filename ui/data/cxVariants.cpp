/*
 * Orders and compares variants, and moves them to and from streams as tagged binary values.
 * Comparison starts in CompareVariants, which sends arrays to an element-by-element walk and
 * scalars to the runtime's comparison, with a fallback order by kind. The stream half is layered:
 * ReadRaw and WriteRaw fix the byte order, the StreamRead and StreamWrite functions add counted
 * texts, and WriteVariant and ReadVariant put a tag byte before each payload. Property values pass
 * through the same encoding but refuse arrays and Null. Reader and writer must change together,
 * since a payload can be understood only from its tag and the fixed order of its fields.
 */
#include "ui/data/cxVariants.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "ui/data/cxDataConsts.h"

// ---- comparison ----------------------------------------------------------------

namespace {

// The order of kinds for values that cannot be converted into each other
// (a text that is no number meeting a number, an object meeting a text):
// such pairs still get one answer, the same read from either side.
int KindRank(TVarType T)
{
    switch (T) {
    case varEmpty: return 0;
    case varBoolean: return 1;
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return 2;
    case varString: case varOleStr: return 4;
    default:
        if (IsDateVarType(T)) return 3;
        if (IsFixedPointVarType(T)) return 2;
        return 5;
    }
}

// Reduces a difference to -1, 0 or 1, so callers get the same three results however far apart two
// ranks or type codes are.
int Sign(int V) { return (V > 0) - (V < 0); }

// The type is tested first, so AsDouble is called only on a floating value and a text is never
// converted just to ask this question.
bool IsNaNVariant(const Variant& V)
{
    const TVarType t = V.Target().VarType();
    return (t == varDouble || t == varSingle) && std::isnan(V.AsDouble());
}

}  // namespace

int CompareScalarVariants(const Variant& A, const Variant& B)
{
    // A NaN is neither less nor greater than any number, which would make it
    // equal to all of them and leave a sort without one order. It orders
    // after every number (as the sort keys place it) and equal to another NaN.
    const bool nanA = IsNaNVariant(A), nanB = IsNaNVariant(B);
    if (nanA && nanB) return 0;
    if (nanA || nanB) {
        // Infinity stands in for the NaN, so the other side is compared as it would be with a very
        // large number, including the fallback by kind for texts. The recursion goes one level
        // only, because infinity is not a NaN. NaN against 5 gives 1 from the inner call; NaN
        // against infinity gives 0 there, and the last line then puts the NaN after it.
        const Variant infinity(HUGE_VAL);
        const int r = CompareScalarVariants(nanA ? infinity : A, nanB ? infinity : B);
        return r != 0 ? r : (nanA ? 1 : -1);
    }
    TVariantRelationship rel;
    try {
        rel = VarCompareValue(A, B);
    } catch (const EVariantError&) {
        TVarType ta = A.Target().VarType(), tb = B.Target().VarType();
        // Reached when the runtime cannot convert one side to the other. Comparing the text "abc"
        // with the integer 5 gives 4 - 2 = 2, so the text sorts after the number, and swapping the
        // arguments gives -1. Kinds of equal rank are told apart by their type codes, and two
        // values of the same type come out as equal.
        int byRank = KindRank(ta) - KindRank(tb);
        if (byRank != 0) return Sign(byRank);
        return Sign(static_cast<int>(ta) - static_cast<int>(tb));
    }
    if (rel == vrEqual) return 0;
    // An unequal pair with a Null in it has no useful less or greater, so Null is placed before
    // the other value here. This has to come before rel is read as an order, because the last line
    // would turn a plain "not equal" into 1 from both sides.
    if (VarIsNull(A)) return -1;
    if (VarIsNull(B)) return 1;
    return rel == vrLessThan ? -1 : 1;
}

// An array sorts after a scalar, and a shorter array before a longer one whatever they hold: {9}
// against {1, 2} gives 0 - 1 = -1. Elements are looked at only when the lengths match, and the
// first difference decides. They go back through CompareVariants, so nested arrays work too. Only
// the sign of the result has meaning, since a length difference is returned as it is.
int CompareVariantArrays(const Variant& A, const Variant& B)
{
    bool arrayA = VarIsArray(A), arrayB = VarIsArray(B);
    if (arrayA && !arrayB) return 1;
    if (!arrayA && arrayB) return -1;
    int highA = VarArrayHighBound(A, 1), highB = VarArrayHighBound(B, 1);
    if (highA != highB) return highA - highB;
    for (int i = 0; i <= highA; ++i) {
        int r = CompareVariants(A[i], B[i]);
        if (r != 0) return r;
    }
    return 0;
}

int CompareVariants(const Variant& A, const Variant& B)
{
    if (VarIsArray(A) || VarIsArray(B)) return CompareVariantArrays(A, B);
    return CompareScalarVariants(A, B);
}

bool SameVariants(const Variant& A, const Variant& B) { return CompareVariants(A, B) == 0; }

// Differs from SameVariants when a Boolean is involved and neither side is Null: both values are
// then turned into text and the texts compared, so a Boolean matches a number only if the two are
// written alike. A value that cannot become text counts as unequal instead of raising.
bool VariantsEqual(const Variant& A, const Variant& B)
{
    bool boolA = A.Target().VarType() == varBoolean, boolB = B.Target().VarType() == varBoolean;
    if (VarIsNull(A) || VarIsNull(B) || (!boolA && !boolB)) return SameVariants(A, B);
    try {
        return VarAsType(A, varString) == VarAsType(B, varString);
    } catch (const EVariantError&) {
        return false;
    }
}

bool IsDateVarType(TVarType AVarType) { return AVarType == varDate || AVarType == varSQLTimeStamp; }

// VarIsNumeric is widened by the fixed-point kinds, so a varFMTBcd value counts as a number here
// as it does in KindRank.
bool VarIsNumber(const Variant& V) { return VarIsNumeric(V) || IsFixedPointVarType(V.Target().VarType()); }

bool IsFixedPointVarType(TVarType AVarType) { return AVarType == varCurrency || AVarType == varFMTBcd; }

// Empty refers to a text of no characters; a text holding only blanks is not empty.
bool VarIsNullOrEmpty(const Variant& V)
{
    if (VarIsNull(V)) return true;
    return VarIsStr(V) && V.Target().AsString().empty();
}

// ---- BETWEEN and IN values ------------------------------------------------------

Variant VarBetweenArrayCreate(const Variant& ALow, const Variant& AHigh)
{
    // The low bound sits at index 0 and the high bound at index 1. They are stored as given,
    // without being checked or swapped.
    Variant result = VarArrayCreate({0, 1}, varVariant);
    result.PutElement(0, ALow);
    result.PutElement(1, AHigh);
    return result;
}

Variant VarListArrayCreate(const Variant& AValue)
{
    Variant result = VarArrayCreate({0, 0}, varVariant);
    result.PutElement(0, AValue);
    return result;
}

// The array is rebuilt one element longer and then replaces the caller's. Adding 9 to {7, 8} gives
// count 2, a new array with bounds 0 to 2, and 9 at index 2. Each call copies the whole list, so
// building a long one this way costs quadratic time.
void VarListArrayAdd(Variant& AArray, const Variant& AValue)
{
    int low = VarArrayLowBound(AArray, 1), high = VarArrayHighBound(AArray, 1);
    int count = high - low + 1;
    Variant result = VarArrayCreate({0, count}, varVariant);
    for (int i = low; i <= high; ++i) result.PutElement(i, AArray[i]);
    result.PutElement(count, AValue);
    AArray = std::move(result);
}

// ---- fixed-width primitives ------------------------------------------------------

namespace {

// The unsigned integer of T's width, through which T's bytes are ordered.
template <typename T>
using UIntOf = std::conditional_t<sizeof(T) == 8, uint64_t,
               std::conditional_t<sizeof(T) == 4, uint32_t,
               std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;

// The stream holds the lowest byte first on every platform. The value is built from the last byte
// down, so the bytes 34 12 (hex) become 1234 hex whatever the machine's own byte order. The memcpy
// carries the bit pattern into T, which lets floating types share this path without a numeric
// conversion.
template <typename T>
T ReadRaw(TStream* AStream)
{
    uint8_t bytes[sizeof(T)];
    AStream->ReadBuffer(bytes, sizeof(T));
    UIntOf<T> u = 0;
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) u = static_cast<UIntOf<T>>((u << 8) | bytes[i]);
    T value;
    std::memcpy(&value, &u, sizeof(T));
    return value;
}

// The mirror of ReadRaw: byte i holds bits 8 * i and up, so 1234 hex goes out as 34 12.
template <typename T>
void WriteRaw(TStream* AStream, T AValue)
{
    UIntOf<T> u;
    std::memcpy(&u, &AValue, sizeof(T));
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
    AStream->WriteBuffer(bytes, sizeof(T));
}

// The buffer is allocated before anything is read, so Count must already be checked as not
// negative and no larger than what the stream still holds.
String ReadBytes(TStream* AStream, int32_t Count)
{
    String bytes(static_cast<size_t>(Count), '\0');
    if (Count > 0) AStream->ReadBuffer(bytes.data(), Count);
    return bytes;
}

// Bytes that are not valid GBK are reported as a read error, so damaged text fails in the same way
// as a damaged count or tag.
String GbkBytesToText(const String& Bytes)
{
    try {
        return GbkToUtf8(Bytes);
    } catch (const EConvertError&) {
        cxDataRaiseReadError();
    }
}

// A character GBK cannot express raises a write error here; nothing is replaced or dropped.
// WritePropertyValue tests for this beforehand and picks wide text instead.
std::string TextToGbkBytes(const String& Text)
{
    try {
        return Utf8ToGbk(Text);
    } catch (const EConvertError&) {
        cxDataRaiseWriteError();
    }
}

std::u16string Utf8ToUtf16(const String& S) { return rtl_utf8::ToUtf16(S); }
String Utf16ToUtf8(const std::u16string& S) { return rtl_utf8::FromUtf16(S); }

}  // namespace

uint8_t StreamReadByte(TStream* AStream) { return ReadRaw<uint8_t>(AStream); }
// Any byte other than zero reads as true, although the writer puts only 0 or 1.
bool StreamReadBoolean(TStream* AStream) { return ReadRaw<uint8_t>(AStream) != 0; }
int16_t StreamReadInt16(TStream* AStream) { return ReadRaw<int16_t>(AStream); }
uint16_t StreamReadUInt16(TStream* AStream) { return ReadRaw<uint16_t>(AStream); }
int32_t StreamReadInt32(TStream* AStream) { return ReadRaw<int32_t>(AStream); }
int64_t StreamReadInt64(TStream* AStream) { return ReadRaw<int64_t>(AStream); }
// The scaled 64-bit integer is stored, not a floating value, so an amount comes back exactly.
Currency StreamReadCurrency(TStream* AStream) { return Currency::FromScaled(ReadRaw<int64_t>(AStream)); }
TDateTime StreamReadDateTime(TStream* AStream) { return ReadRaw<double>(AStream); }
float StreamReadSingle(TStream* AStream) { return ReadRaw<float>(AStream); }

// Ten bytes of extended precision are read and narrowed to double, so digits beyond a double's
// precision are lost when the value did not start as a double.
double StreamReadExtended(TStream* AStream)
{
    TExtended80 e;
    AStream->ReadBuffer(e.Bytes, 10);
    return Extended80ToDouble(e);
}

// A position beyond the end gives 0 instead of a negative number, so the bounds checks built on
// this refuse any further data.
int64_t StreamBytesLeft(TStream* AStream)
{
    int64_t left = AStream->GetSize() - AStream->GetPosition();
    return left > 0 ? left : 0;
}

// Reads a count of units and refuses it unless that many units still fit in the stream, before a
// caller allocates memory for them. With UnitSize 2, a count of 6 needs 12 bytes after the count
// itself. The product is taken in 64 bits because a large damaged count would overflow 32 bits and
// could pass the test.
int32_t StreamReadCount(TStream* AStream, int UnitSize)
{
    int32_t count = StreamReadInt32(AStream);
    if (count < 0 || static_cast<int64_t>(count) * UnitSize > StreamBytesLeft(AStream)) cxDataRaiseReadError();
    return count;
}

// The count is in GBK bytes, not characters, hence a unit size of 1.
String StreamReadText(TStream* AStream)
{
    return GbkBytesToText(ReadBytes(AStream, StreamReadCount(AStream, 1)));
}

namespace {

// Count is in 16-bit units, so a character outside the basic plane takes two. The caller must have
// bounded it already.
String ReadUtf16Units(TStream* AStream, int32_t Count)
{
    String bytes = ReadBytes(AStream, Count * 2);
    std::u16string units(static_cast<size_t>(Count), u'\0');
    // Each byte is made unsigned before the two are joined. Where char is signed, a low byte of FF
    // hex would otherwise widen to all ones and overwrite the high byte.
    for (int32_t i = 0; i < Count; ++i)
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                         (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return Utf16ToUtf8(units);
}

// Writes the units alone, low byte first; the count that ReadUtf16Units needs is the caller's to
// write.
void WriteUtf16Units(TStream* AStream, const std::u16string& Units)
{
    String bytes(Units.size() * 2, '\0');
    for (size_t i = 0; i < Units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(Units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(Units[i] >> 8);
    }
    if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

String StreamReadWideText(TStream* AStream) { return ReadUtf16Units(AStream, StreamReadCount(AStream, 2)); }

void StreamWriteByte(TStream* AStream, uint8_t AValue) { WriteRaw(AStream, AValue); }
void StreamWriteBoolean(TStream* AStream, bool AValue) { WriteRaw<uint8_t>(AStream, AValue ? 1 : 0); }
void StreamWriteInt16(TStream* AStream, int16_t AValue) { WriteRaw(AStream, AValue); }
void StreamWriteUInt16(TStream* AStream, uint16_t AValue) { WriteRaw(AStream, AValue); }
void StreamWriteInt32(TStream* AStream, int32_t AValue) { WriteRaw(AStream, AValue); }
void StreamWriteInt64(TStream* AStream, int64_t AValue) { WriteRaw(AStream, AValue); }
void StreamWriteCurrency(TStream* AStream, Currency AValue) { WriteRaw(AStream, AValue.Scaled); }
void StreamWriteDateTime(TStream* AStream, TDateTime AValue) { WriteRaw(AStream, AValue); }
void StreamWriteSingle(TStream* AStream, float AValue) { WriteRaw(AStream, AValue); }

void StreamWriteExtended(TStream* AStream, double AValue)
{
    TExtended80 e = DoubleToExtended80(AValue);
    AStream->WriteBuffer(e.Bytes, 10);
}

void StreamWriteText(TStream* AStream, const String& AText)
{
    // The text is converted before its length is written, because the length is that of the GBK
    // bytes, and so that a failed conversion leaves no stray count in the stream.
    std::string bytes = TextToGbkBytes(AText);
    StreamWriteInt32(AStream, static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void StreamWriteWideText(TStream* AStream, const String& AText)
{
    std::u16string units = Utf8ToUtf16(AText);
    StreamWriteInt32(AStream, static_cast<int32_t>(units.size()));
    WriteUtf16Units(AStream, units);
}

// ---- the variant encoding ----------------------------------------------------

namespace {

// No writer nests arrays deeper than a few levels; a stream that claims more
// is damaged, and following it would only exhaust the stack.
constexpr int kMaxVariantNesting = 64;

// Picks the narrowest signed form: 100 takes vaInt8, 200 is past 127 and takes vaInt16, 40000
// takes vaInt32. The original integer type is not recorded, so an integer variant can come back as
// a narrower kind with the same value.
void WriteInteger(TStream* AStream, int32_t V)
{
    if (V >= -128 && V <= 127) {
        StreamWriteByte(AStream, vaInt8);
        WriteRaw<int8_t>(AStream, static_cast<int8_t>(V));
    } else if (V >= -32768 && V <= 32767) {
        StreamWriteByte(AStream, vaInt16);
        StreamWriteInt16(AStream, static_cast<int16_t>(V));
    } else {
        StreamWriteByte(AStream, vaInt32);
        StreamWriteInt32(AStream, V);
    }
}

// The caller has already consumed the tag, and only the payload is read here. The signed reads
// keep negative values negative when widened.
int32_t ReadIntegerPayload(TStream* AStream, uint8_t Tag)
{
    if (Tag == vaInt8) return ReadRaw<int8_t>(AStream);
    if (Tag == vaInt16) return StreamReadInt16(AStream);
    return StreamReadInt32(AStream);
}

// The length that decides is in GBK bytes: 255 bytes still fit the one-byte length of vaString,
// while 256 need vaLString and a four-byte length. A text of 200 Chinese characters is 400 bytes
// and so takes the long form.
void WriteString(TStream* AStream, const String& Text)
{
    std::string bytes = TextToGbkBytes(Text);
    if (bytes.size() <= 255) {
        StreamWriteByte(AStream, vaString);
        StreamWriteByte(AStream, static_cast<uint8_t>(bytes.size()));
    } else {
        StreamWriteByte(AStream, vaLString);
        StreamWriteInt32(AStream, static_cast<int32_t>(bytes.size()));
    }
    if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void WriteVariant(TStream* AStream, const Variant& AValue)
{
    const Variant& v = AValue.Target();
    if (VarIsArray(v)) {
        // The encoding has one count per list and no place for further dimensions. An array whose
        // elements are arrays is accepted, since each element is written as a value of its own.
        if (VarArrayDimCount(v) != 1) cxDataRaiseWriteError();
        int low = VarArrayLowBound(v, 1), high = VarArrayHighBound(v, 1);
        StreamWriteByte(AStream, vaList);
        // The count is itself a tagged integer, and the bounds are not stored: an array read back
        // starts at 0 whatever its low bound was.
        WriteInteger(AStream, high - low + 1);
        for (int i = low; i <= high; ++i) WriteVariant(AStream, v[i]);
        return;
    }
    TVarType type = v.VarType();
    switch (type) {
    case varEmpty: StreamWriteByte(AStream, vaNil); return;
    case varNull: StreamWriteByte(AStream, vaNull); return;
    case varSmallint: case varInteger: case varShortInt: case varByte:
        WriteInteger(AStream, v.AsInteger());
        return;
    case varSingle:
        StreamWriteByte(AStream, vaSingle);
        StreamWriteSingle(AStream, static_cast<float>(v.AsDouble()));
        return;
    case varDouble:
        StreamWriteByte(AStream, vaExtended);
        StreamWriteExtended(AStream, v.AsDouble());
        return;
    case varCurrency:
        StreamWriteByte(AStream, vaCurrency);
        StreamWriteCurrency(AStream, v.AsCurrency());
        return;
    case varDate:
        StreamWriteByte(AStream, vaDate);
        StreamWriteDateTime(AStream, v.AsDateTime());
        return;
    case varOleStr:
        StreamWriteByte(AStream, vaWString);
        StreamWriteWideText(AStream, v.AsString());
        return;
    case varBoolean: StreamWriteByte(AStream, v.AsBoolean() ? vaTrue : vaFalse); return;
    case varString: WriteString(AStream, v.AsString()); return;
    default: break;
    }
    // varDate was handled above, so this takes varSQLTimeStamp. It shares the vaDate form and
    // comes back as a plain date value.
    if (IsDateVarType(type)) {
        StreamWriteByte(AStream, vaDate);
        StreamWriteDateTime(AStream, v.AsDateTime());
        return;
    }
    // Kinds without a case above, such as varInt64, varWord, varLongWord and varFMTBcd, are stored
    // as their text and come back as strings. A kind that has no text form is a write error.
    String text;
    try {
        text = v.AsString();
    } catch (const EVariantError&) {
        cxDataRaiseWriteError();
    }
    WriteString(AStream, text);
}

// Depth is the number of lists around this value. The tag alone decides what follows, and an
// unknown tag is refused because the length of its payload cannot be known.
Variant ReadVariant(TStream* AStream, int Depth)
{
    uint8_t tag = StreamReadByte(AStream);
    switch (tag) {
    case vaNull: return Null();
    case vaList: {
        // The outermost list is at depth 0, so 64 nested lists are accepted and a 65th is refused.
        if (Depth >= kMaxVariantNesting) cxDataRaiseReadError();
        int32_t count = ReadIntegerPayload(AStream, StreamReadByte(AStream));
        // Every element takes at least its tag byte.
        if (count < 0 || count > StreamBytesLeft(AStream)) cxDataRaiseReadError();
        // A count of 0 gives the bounds 0 to -1, which is an empty array and not an error.
        Variant result = VarArrayCreate({0, count - 1}, varVariant);
        for (int32_t i = 0; i < count; ++i) result.PutElement(i, ReadVariant(AStream, Depth + 1));
        return result;
    }
    case vaInt8: return Variant(ReadRaw<int8_t>(AStream));
    case vaInt16: return Variant(StreamReadInt16(AStream));
    case vaInt32: return Variant(StreamReadInt32(AStream));
    case vaExtended: return Variant(StreamReadExtended(AStream));
    case vaString: {
        // This length is a single byte, so StreamReadCount, which reads four, cannot be used and
        // the check against the remaining bytes is made here. vaLString has exactly the layout of
        // StreamReadText and uses it directly.
        int32_t length = StreamReadByte(AStream);
        if (length > StreamBytesLeft(AStream)) cxDataRaiseReadError();
        return Variant(GbkBytesToText(ReadBytes(AStream, length)));
    }
    case vaFalse: return Variant(false);
    case vaTrue: return Variant(true);
    case vaLString: return Variant(StreamReadText(AStream));
    case vaNil: return Unassigned();
    case vaSingle: return Variant(StreamReadSingle(AStream));
    case vaCurrency: return Variant(StreamReadCurrency(AStream));
    case vaDate: return VarFromDateTime(StreamReadDateTime(AStream));
    case vaWString: return VarFromOleStr(StreamReadWideText(AStream));
    default: cxDataRaiseReadError();
    }
}

}  // namespace

void StreamWriteVariant(TStream* AStream, const Variant& V) { WriteVariant(AStream, V); }

Variant StreamReadVariant(TStream* AStream) { return ReadVariant(AStream, 0); }

namespace {

// The one writer of a variant property's value, published or defined.
void WritePropertyValue(TStream* AStream, const Variant& AValue)
{
    const Variant& v = AValue.Target();
    // The reader refuses the tags of lists and Null in a property, so such a value is stopped
    // here, before a byte of it is written.
    if (VarIsArray(v) || VarIsNull(v)) cxDataRaiseWriteError();
    if (v.VarType() == varString && !IsGbkEncodable(v.AsString())) {
        // Refusing it would leave the form it belongs to unwritable; as a
        // wide text it keeps every character.
        StreamWriteByte(AStream, vaWString);
        StreamWriteWideText(AStream, v.AsString());
        return;
    }
    WriteVariant(AStream, v);
}

// The one reader: Next is the tag the value starts with.
Variant ReadPropertyValue(TStream* AStream, TValueType Next)
{
    // A component stream's list is not the encoding's, and its Null ends
    // lists rather than standing for a value.
    if (Next == vaList || Next == vaNull) cxDataRaiseReadError();
    // Next was only looked at, not consumed: ReadVariant reads the tag again, so the stream must
    // still stand on it.
    return ReadVariant(AStream, 0);
}

}  // namespace

void WriteVariantProperty(TWriter* AWriter, const Variant& AValue) { WritePropertyValue(AWriter->GetStream(), AValue); }

Variant ReadVariantProperty(TReader* AReader)
{
    // The reader has bounded the value by the bytes that remain before it
    // hands it over.
    return ReadPropertyValue(AReader->GetStream(), AReader->NextValue());
}

// Null is not passed to WritePropertyValue, which would raise; it becomes a single vaNull byte.
// PropertyValueToVariant refuses that byte, so this form can be compared or shown but not read
// back.
String VariantToPropertyValue(const Variant& AValue)
{
    if (VarIsNull(AValue.Target())) return String(1, static_cast<char>(vaNull));
    TStringStream out;
    WritePropertyValue(&out, AValue);
    return out.GetDataString();
}

Variant PropertyValueToVariant(const String& ABytes)
{
    TStringStream in(ABytes);
    // Must come before ABytes[0] is used as the tag, since an empty text holds no value at all.
    if (ABytes.empty()) cxDataRaiseReadError();
    const Variant v = ReadPropertyValue(&in, static_cast<TValueType>(static_cast<uint8_t>(ABytes[0])));
    // The bytes must hold exactly one value. A vaInt8 tag followed by two bytes is refused,
    // because one byte is left over after the payload.
    if (in.GetPosition() != in.GetSize()) cxDataRaiseReadError();
    return v;
}

void DefineVariantProperty(TFiler* AFiler, const String& AName, std::function<Variant()> AGet,
                           std::function<void(const Variant&)> ASet, bool AHasData, std::weak_ptr<void> AAlive)
{
    // The walk before the read reads the value too, so that a value of no
    // kind a variant holds refuses the stream before anything is set.
    AFiler->DefineTriedProperty(
        AName,
        [AGet, ASet, AAlive](TReader* Reader) {
            // The value is read on the trying pass as well: this checks it and moves the reader
            // past it. Only the assignment is skipped.
            const Variant value = ReadVariantProperty(Reader);
            if (Reader->Trying()) return;
            // The old value is fetched and the undo registered before ASet runs; afterwards AGet
            // would return the new value and there would be nothing to go back to. Without a live
            // token no undo is registered, but the value is still set.
            if (AAlive.lock()) {
                // The object may be freed before a later refusal puts the
                // value back (its holder given another class): the token
                // tells.
                Reader->OnRefused([ASet, AAlive, before = AGet()] {
                    if (AAlive.lock()) ASet(before);
                });
            }
            ASet(value);
        },
        [AGet](TWriter* Writer) { WriteVariantProperty(Writer, AGet()); }, AHasData);
}

// ---- filers ---------------------------------------------------------------------

int TcxReader::GetInteger() { return StreamReadInt32(GetStream()); }
// Texts and integers go through here without tags, so the reading code must ask for them in the
// order and kinds in which they were written.
String TcxReader::GetText() { return StreamReadText(GetStream()); }
void TcxWriter::PutInteger(int AValue) { StreamWriteInt32(GetStream(), AValue); }
void TcxWriter::PutText(const String& AText) { StreamWriteText(GetStream(), AText); }

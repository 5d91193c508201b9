#pragma once
// The data layer's one order of variants, its equality for editors, the
// BETWEEN and IN arrays, and the binary encoding of a single variant shared
// by stored values, filter files and the controller stream.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/classes/ValueTypes.h"
#include "platform/ole/Variant.h"

class TFiler;
class TReader;
class TStream;
class TWriter;

// ---- comparison and tests ---------------------------------------------------
// Nulls first, arrays after scalars. compare(A, B) is always -compare(B, A)
// for values that convert into each other or not at all.
int CompareVariants(const Variant& A, const Variant& B);
int CompareScalarVariants(const Variant& A, const Variant& B);
// Arrays after non-arrays; two arrays by their high bounds (the difference),
// then element by element.
int CompareVariantArrays(const Variant& A, const Variant& B);
bool SameVariants(const Variant& A, const Variant& B);
// Whether an editor's value changed: Booleans meeting a non-null value compare
// as texts; a conversion error answers False.
bool VariantsEqual(const Variant& A, const Variant& B);
bool IsDateVarType(TVarType AVarType);
// Numeric, or a BCD number.
bool VarIsNumber(const Variant& V);
bool IsFixedPointVarType(TVarType AVarType);
// Null, or a text equal to "" (an unassigned variant is not).
bool VarIsNullOrEmpty(const Variant& V);

// ---- BETWEEN and IN values ----------------------------------------------------
Variant VarBetweenArrayCreate(const Variant& ALow, const Variant& AHigh);
Variant VarListArrayCreate(const Variant& AValue);
void VarListArrayAdd(Variant& AArray, const Variant& AValue);

// ---- the 10-byte extended float ---------------------------------------------
// TExtended80, DoubleToExtended80 and Extended80ToDouble come with the value
// kinds of the class library (platform/classes/ValueTypes.h).

// ---- fixed-width stream primitives (little-endian, no tags) ---------------
// A short read raises the stream read error.
uint8_t StreamReadByte(TStream* AStream);
bool StreamReadBoolean(TStream* AStream);
int16_t StreamReadInt16(TStream* AStream);
uint16_t StreamReadUInt16(TStream* AStream);
int32_t StreamReadInt32(TStream* AStream);
int64_t StreamReadInt64(TStream* AStream);
Currency StreamReadCurrency(TStream* AStream);
TDateTime StreamReadDateTime(TStream* AStream);
double StreamReadExtended(TStream* AStream);
float StreamReadSingle(TStream* AStream);
// A byte count, then the text in the system code page.
String StreamReadText(TStream* AStream);
// A character count, then UTF-16 code units.
String StreamReadWideText(TStream* AStream);

void StreamWriteByte(TStream* AStream, uint8_t AValue);
void StreamWriteBoolean(TStream* AStream, bool AValue);
void StreamWriteInt16(TStream* AStream, int16_t AValue);
void StreamWriteUInt16(TStream* AStream, uint16_t AValue);
void StreamWriteInt32(TStream* AStream, int32_t AValue);
void StreamWriteInt64(TStream* AStream, int64_t AValue);
void StreamWriteCurrency(TStream* AStream, Currency AValue);
void StreamWriteDateTime(TStream* AStream, TDateTime AValue);
void StreamWriteExtended(TStream* AStream, double AValue);
void StreamWriteSingle(TStream* AStream, float AValue);
// A text the system code page cannot hold raises the stream write error.
void StreamWriteText(TStream* AStream, const String& AText);
void StreamWriteWideText(TStream* AStream, const String& AText);

// The bytes left between the position and the end: what a count read from
// the stream is bounded by before anything is allocated for it.
int64_t StreamBytesLeft(TStream* AStream);
// Reads a length or count and refuses one that is negative or that the rest
// of the stream cannot hold at UnitSize bytes a unit.
int32_t StreamReadCount(TStream* AStream, int UnitSize);

// ---- the variant encoding -------------------------------------------------
void StreamWriteVariant(TStream* AStream, const Variant& V);
// Damage (an unknown tag, a length or count beyond the stream, text the code
// page cannot read, nesting deeper than any writer makes) raises the stream
// read error before anything is allocated for it.
Variant StreamReadVariant(TStream* AStream);

// ---- a variant as one value of a component stream ---------------------------
// A variant property's value in a component stream, whether published or a
// stream property of its own: one value in the variant encoding, whose tags
// are the stream's own, except that a text the code page cannot hold is
// kept as a wide text (as every text of a component stream is) rather than
// refused. A component stream leaves out a Null value (its tag ends lists
// there) and has no arrays: writing either raises the stream write error.
// Reading refuses a list, a Null and any tag that is not a value of its own
// with the stream read error; the reader names the property.
void WriteVariantProperty(TWriter* AWriter, const Variant& AValue);
Variant ReadVariantProperty(TReader* AReader);
// The same value as the bytes a published variant property hands the filer
// (TPropKind::Value). A Null is the lone vaNull tag here, so that a Null
// value can be compared and shown; the filer refuses to store it.
String VariantToPropertyValue(const Variant& AValue);
// Refuses bytes cut short or left over as well.
Variant PropertyValueToVariant(const String& ABytes);
// Defines the variant property AName of an object on AFiler: written when
// AHasData, read through ASet. With AAlive (a token the object holds for
// its life) a refused stream puts the value back while the object lives;
// without it nothing is put back (an item of a collection the stream reads,
// which is new).
void DefineVariantProperty(TFiler* AFiler, const String& AName, std::function<Variant()> AGet,
                           std::function<void(const Variant&)> ASet, bool AHasData,
                           std::weak_ptr<void> AAlive = {});

// ---- filers -----------------------------------------------------------------
class TcxFiler : public TObject {
public:
    explicit TcxFiler(TStream* AStream) : FStream(AStream) {}
    TStream* GetStream() const { return FStream; }

private:
    TStream* FStream;   // not owned
};

class TcxReader : public TcxFiler {
public:
    using TcxFiler::TcxFiler;
    int GetInteger();
    String GetText();
};

class TcxWriter : public TcxFiler {
public:
    using TcxFiler::TcxFiler;
    void PutInteger(int AValue);
    void PutText(const String& AText);
};

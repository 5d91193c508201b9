#pragma once
// Helpers the field classes share; not for use outside platform/db.

#include <type_traits>

#include "platform/ole/Variant.h"
#include "platform/rtl/System.h"

// Bytes as a variant array of varByte [0..n-1], and back (a non-array is
// taken as text).
Variant BytesToVariant(const String& Bytes);
String VariantToBytes(const Variant& Value);

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/ValueBuffer.h"

// Value converted by Convert for a number field; a text that is no number is
// refused with the field's own message (its caption and what it takes), not
// with the conversion's.
template <typename TConvert>
auto NumberOfVariant(TField& Field, const Variant& Value, const char* Refusal, TConvert Convert)
{
    try {
        return Convert();
    } catch (const EVariantError&) {
        if (!VarIsStr(Value)) throw;
        DatabaseErrorFmt(Refusal, {Value.AsString(), Field.GetDisplayName()});
    }
}

// Inline: every read of every field of a walk comes this way, and a call
// for each step costs as much as the step.
inline bool TField::PeekValue(TFieldValueRef& Value)
{
    return !FValidating && !FValidatingNull && FDataSet && FDataSet->PeekFieldValue(this, Value);
}

template <typename T>
bool TNumericField::ReadScalar(int Kind, T& Value)
{
    // The value the dataset hands over is taken here; the native buffer's
    // way lies out of line, so that this stays small enough to inline.
    TFieldValueRef peek;
    if (PeekValue(peek) && (peek.Kind == Kind || peek.Kind == TFieldValueRef::fvNull)) {
        if (peek.Kind == TFieldValueRef::fvNull) return false;
        if constexpr (std::is_floating_point_v<T>)
            Value = static_cast<T>(peek.Float);
        else
            Value = static_cast<T>(peek.Integer);
        return true;
    }
    return ReadStoredScalar(Value);
}

template <typename T>
bool TNumericField::ReadStoredScalar(T& Value)
{
    TValueBuffer b;
    if (!GetData(b)) return false;
    Value = ValueBufferAs<T>(b);
    return true;
}

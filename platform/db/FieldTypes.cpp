/*
 * Converts the current value of a dataset column between its stored bytes and the forms callers
 * ask for: text, whole number, float, date, Boolean or Variant. Reads go through GetData or a Read
 * helper that answers false for a null, which a getter typically turns into an empty text, 0 or
 * False. Writes narrow down to one typed setter per class, which converts the value, packs it into
 * a TValueBuffer and hands it to SetData. In the integer and date classes the data type set by the
 * constructor picks the storage layout, so reader, writer and GetDataSize must agree on it.
 * DefaultFieldFactory maps a column type to the function that creates its field.
 */
#include <cmath>
#include <limits>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/ValueBuffer.h"
#include "platform/db/FieldsInternal.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

// ---- TStringField ------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    // Default length in characters. GetDataSize reserves four bytes for each plus one, so 20 gives
    // 81.
    SetSize(20);
}

String TStringField::IntToStrValue(int Value) { return IntToStr(Value); }

String TStringField::GetAsString()
{
    // A dataset that hands its texts over keeps them unchanged by Translate.
    TFieldValueRef peek;
    // Tries the dataset's own storage first, which avoids filling a buffer. A value offered as any
    // kind other than text or null falls through to the buffer read.
    if (PeekValue(peek)) {
        if (peek.Kind == TFieldValueRef::fvText) return String(peek.Text);
        if (peek.Kind == TFieldValueRef::fvNull) return String();
    }
    return ReadStoredString();
}

String TStringField::ReadStoredString()
{
    TValueBuffer b;
    if (!GetData(b)) return String();
    String text = ValueBufferText(b);
    // The last argument of Translate is false when reading and true in SetAsString, so the two
    // calls have to stay paired. Without a dataset the text passes unchanged.
    if (Transliterate && GetDataSet()) {
        String out;
        GetDataSet()->Translate(text, out, false);
        return out;
    }
    return text;
}

void TStringField::SetAsString(const String& Value)
{
    // The size counts characters: a longer text is cut at the last whole one.
    String text = GetSize() > 0 && Length(Value) > GetSize() ? Copy(Value, 1, GetSize()) : Value;
    // The cut comes before the translation, so Size limits the text as the caller gave it and not
    // its translated form.
    if (Transliterate && GetDataSet()) {
        String out;
        GetDataSet()->Translate(text, out, true);
        text = out;
    }
    TValueBuffer b = ValueBufferOf(text);
    SetData(&b);
}

// The parsing getters work on whatever GetAsString answers, so a null reaches the parser as an
// empty text instead of becoming 0 as it does in the numeric fields.
int TStringField::GetAsInteger() { return StrToInt(GetAsString()); }
double TStringField::GetAsFloat() { return StrToFloat(GetAsString()); }
TDateTime TStringField::GetAsDateTime() { return StrToDateTime(GetAsString()); }

bool TStringField::GetAsBoolean()
{
    String s = GetAsString();
    // Only the first character decides: "Yes", "true" and "T" are True, while "1", an empty text
    // and a null are False.
    return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

void TStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }
void TStringField::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }
// Writes the letters GetAsBoolean recognises, so a stored Boolean reads back as the same value.
void TStringField::SetAsBoolean(bool Value) { SetAsString(Value ? "T" : "F"); }

// The base constructor has already set ftString and size 20; the type is replaced here and the
// size stays.
TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftGuid);
    // A GUID written with braces has 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces.
    SetSize(38);
}

// ---- TNumericField -------------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

// Accepts what a whole number is written with. It judges single characters only, so a sign in the
// wrong place is caught later, when the text is parsed.
bool TNumericField::IsValidChar(char32_t InputChar)
{
    return (InputChar >= U'0' && InputChar <= U'9') || InputChar == U'+' || InputChar == U'-';
}

String TNumericField::TextFormat(bool DisplayText) const
{
    // The condition groups as (DisplayText or no edit format), so an edit text also uses the
    // display format when no edit format is set. An empty result tells the caller to use its own
    // default conversion.
    return DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

void TNumericField::SetFloatText(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    double v = 0;
    // DatabaseErrorFmt raises, so SetAsFloat below is reached only with a parsed number. That call
    // is virtual, which leaves range checks and storage to the concrete field class.
    if (!TryStrToFloat(Value, v)) DatabaseErrorFmt(SInvalidFloatValue, {Value, GetDisplayName()});
    SetAsFloat(v);
}

void TNumericField::SetDisplayFormat(const String& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value)
{
    FEditFormat = Value;
    PropertyChanged(false);
}

// ---- TIntegerField -------------------------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner)
    : TNumericField(AOwner), FMinRange(std::numeric_limits<int32_t>::min()),
      FMaxRange(std::numeric_limits<int32_t>::max())
{
    SetDataType(ftInteger);
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftSmallint);
    // Replaces the 32-bit limits set by the base constructor with those of a signed 16-bit number,
    // so CheckRange refuses a value before SetAsInteger narrows it.
    FMinRange = -32768;
    FMaxRange = 32767;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftWord);
    FMinRange = 0;
    FMaxRange = 65535;
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

// Must match the widths SetAsInteger packs and ReadStoredInteger unpacks: two bytes for small and
// word fields, four for the others.
int TIntegerField::GetDataSize() const
{
    return GetDataType() == ftSmallint || GetDataType() == ftWord ? 2 : 4;
}

int TIntegerField::GetDefaultWidth() const
{
    // Room for the longest value of the type: "-32768" takes 6 characters, "65535" takes 5 and
    // "-2147483648" takes 11.
    switch (GetDataType()) {
    case ftSmallint: return 6;
    case ftWord: return 5;
    default: return 11;
    }
}

// Answers from the dataset's storage when it offers an integer or a null there, and otherwise from
// the record buffer. Value is left untouched for a null, so callers test the result or preset
// Value.
inline bool TIntegerField::ReadInteger(int64_t& Value)
{
    TFieldValueRef peek;
    if (PeekValue(peek)) {
        if (peek.Kind == TFieldValueRef::fvInteger) {
            Value = peek.Integer;
            return true;
        }
        if (peek.Kind == TFieldValueRef::fvNull) return false;
    }
    return ReadStoredInteger(Value);
}

bool TIntegerField::ReadStoredInteger(int64_t& Value)
{
    TValueBuffer b;
    if (!GetData(b)) return false;
    switch (GetDataType()) {
    case ftSmallint: Value = ValueBufferAs<int16_t>(b); break;
    // The unsigned type matters: the bytes FF FF are 65535 in a word field but would read as -1
    // through int16_t.
    case ftWord: Value = ValueBufferAs<uint16_t>(b); break;
    default: Value = ValueBufferAs<int32_t>(b); break;
    }
    return true;
}

// Raises unless Value lies within the limits, both ends included. The user's MinValue and MaxValue
// can only narrow the type's range: 0 and 100000 on a small integer field give 0 to 32767. Once
// either is non-zero both count, so -5 with a MaxValue of 0 allows -5 to 0.
void TIntegerField::CheckRange(int64_t Value)
{
    int64_t lo = FMinRange, hi = FMaxRange;
    if (MinValue != 0 || MaxValue != 0) {
        lo = std::max(lo, MinValue);
        hi = std::min(hi, MaxValue);
    }
    if (Value < lo || Value > hi)
        DatabaseErrorFmt(SFieldRangeError, {IntToStr(Value), GetDisplayName(), IntToStr(lo), IntToStr(hi)});
}

int TIntegerField::GetAsInteger()
{
    int64_t v = 0;
    return ReadInteger(v) ? static_cast<int>(v) : 0;
}

double TIntegerField::GetAsFloat() { return GetAsInteger(); }

String TIntegerField::GetAsString()
{
    int64_t v = 0;
    return ReadInteger(v) ? IntToStr(v) : String();
}

void TIntegerField::SetAsInteger(int Value)
{
    // Has to come before the casts below, which would otherwise drop high bits: 65536 in a word
    // field would be stored as 0.
    CheckRange(Value);
    TValueBuffer b;
    switch (GetDataType()) {
    case ftSmallint: b = ValueBufferOf(static_cast<int16_t>(Value)); break;
    case ftWord: b = ValueBufferOf(static_cast<uint16_t>(Value)); break;
    default: b = ValueBufferOf(static_cast<int32_t>(Value)); break;
    }
    SetData(&b);
}

void TIntegerField::SetAsFloat(double Value)
{
    // Tested before Round because a double outside the 64-bit range has no valid int64_t result.
    // The limit 9.2e18 lies just under 2^63, about 9.223e18. NaN needs the isfinite test, since
    // its comparisons are false.
    if (!std::isfinite(Value) || Value < -9.2e18 || Value > 9.2e18)
        DatabaseErrorFmt(SFieldRangeError, {FloatToStr(Value), GetDisplayName(), IntToStr(FMinRange), IntToStr(FMaxRange)});
    int64_t v = Round(Value);
    // Checks the full 64-bit value although SetAsInteger checks again, because the cast to int
    // comes in between: 4294967297 would turn into 1 and pass the second check. SetAsString and
    // SetVariantValue keep the same order for the same reason.
    CheckRange(v);
    SetAsInteger(static_cast<int>(v));
}

void TIntegerField::SetAsString(const String& Value)
{
    // An empty text means null, not 0.
    if (Value.empty()) {
        Clear();
        return;
    }
    int64_t v = 0;
    if (!TryStrToInt64(Value, v)) DatabaseErrorFmt(SInvalidIntegerValue, {Value, GetDisplayName()});
    CheckRange(v);
    SetAsInteger(static_cast<int>(v));
}

void TIntegerField::GetFieldText(String& Text, bool DisplayText)
{
    int64_t v = 0;
    if (!ReadInteger(v)) {
        Text.clear();
        return;
    }
    // IntToStr writes the number when no format applies. FormatFloat takes a double, which holds
    // any 32-bit value exactly.
    const String fmt = TextFormat(DisplayText);
    Text = fmt.empty() ? IntToStr(v) : FormatFloat(fmt, static_cast<double>(v));
}

Variant TIntegerField::GetVariantValue() { return Variant(GetAsInteger()); }

void TIntegerField::SetVariantValue(const Variant& Value)
{
    // Takes the number as 64 bits, so that CheckRange sees its full size before the cast to int.
    int64_t v = NumberOfVariant(*this, Value, SInvalidIntegerValue, [&] { return Value.AsInt64(); });
    CheckRange(v);
    SetAsInteger(static_cast<int>(v));
}

// ---- TLargeintField --------------------------------------------------------------

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

bool TLargeintField::ReadLargeInt(int64_t& Value) { return ReadScalar(TFieldValueRef::fvInteger, Value); }

void TLargeintField::CheckRange(int64_t Value)
{
    // Both limits at 0 switch the check off. As soon as one is set, the other counts even when it
    // is 0, and both ends are allowed values.
    if ((MinValue != 0 || MaxValue != 0) && (Value < MinValue || Value > MaxValue))
        DatabaseErrorFmt(SFieldRangeError, {IntToStr(Value), GetDisplayName(), IntToStr(MinValue), IntToStr(MaxValue)});
}

int64_t TLargeintField::GetAsLargeInt()
{
    int64_t v = 0;
    return ReadLargeInt(v) ? v : 0;
}

void TLargeintField::SetAsLargeInt(int64_t Value)
{
    // Texts, floats and Variants also end up in this setter, so this one check covers every way of
    // writing a value in this class.
    CheckRange(Value);
    TValueBuffer b = ValueBufferOf(Value);
    SetData(&b);
}

String TLargeintField::GetAsString()
{
    int64_t v = 0;
    return ReadLargeInt(v) ? IntToStr(v) : String();
}

void TLargeintField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    int64_t v = 0;
    if (!TryStrToInt64(Value, v)) DatabaseErrorFmt(SInvalidIntegerValue, {Value, GetDisplayName()});
    SetAsLargeInt(v);
}

int TLargeintField::GetAsInteger()
{
    const int64_t v = GetAsLargeInt();
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Checked on the 64-bit value, because after the cast an overflow could no longer be seen:
    // 4294967296 would come out as 0.
    if (v < lo || v > hi) DatabaseErrorFmt(SFieldRangeError, {IntToStr(v), GetDisplayName(), IntToStr(lo), IntToStr(hi)});
    return static_cast<int>(v);
}

double TLargeintField::GetAsFloat() { return static_cast<double>(GetAsLargeInt()); }

// The limits must be tested before Round converts. They are lopsided on purpose of the type's
// range: -2^63 is a valid int64_t and an exact double, so it is let in, while the upper bound
// itself is shut out. Comparing with INT64_MAX would not do, as it becomes 2^63 when converted to
// double.
void TLargeintField::SetAsFloat(double Value)
{
    // 2^63 itself is the first double beyond the type.
    if (!std::isfinite(Value) || Value < -9223372036854775808.0 || Value >= 9223372036854775808.0)
        DatabaseErrorFmt(SFieldRangeError, {FloatToStr(Value), GetDisplayName(), IntToStr(INT64_MIN), IntToStr(INT64_MAX)});
    SetAsLargeInt(Round(Value));
}

void TLargeintField::GetFieldText(String& Text, bool DisplayText)
{
    int64_t v = 0;
    if (!ReadLargeInt(v)) {
        Text.clear();
        return;
    }
    // The value is turned into a double only when a format asks for it; without one, IntToStr
    // writes every digit of the 64-bit number.
    const String fmt = TextFormat(DisplayText);
    Text = fmt.empty() ? IntToStr(v) : FormatFloat(fmt, static_cast<double>(v));
}

Variant TLargeintField::GetVariantValue() { return Variant(static_cast<long long>(GetAsLargeInt())); }
void TLargeintField::SetVariantValue(const Variant& Value)
{
    SetAsLargeInt(NumberOfVariant(*this, Value, SInvalidIntegerValue, [&] { return Value.AsInt64(); }));
}

// ---- TFloatField ---------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

// Adds the decimal separator of the current format settings, so a comma is accepted where the
// settings use one, and both cases of the exponent letter.
bool TFloatField::IsValidChar(char32_t InputChar)
{
    return TNumericField::IsValidChar(InputChar) ||
           InputChar == static_cast<char32_t>(FormatSettings().DecimalSeparator) || InputChar == U'E' ||
           InputChar == U'e';
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner)
{
    SetDataType(ftCurrency);
    SetCurrency(true);
}

void TFloatField::SetCurrency(bool Value)
{
    FCurrency = Value;
    PropertyChanged(false);
}

void TFloatField::SetPrecision(int Value)
{
    // Keeps the digits between 2 and 15, so 0 becomes 2 and 20 becomes 15. A double carries 15
    // decimal digits reliably.
    if (Value < 2) Value = 2;
    if (Value > 15) Value = 15;
    FPrecision = Value;
    PropertyChanged(false);
}

inline bool TFloatField::ReadFloat(double& Value) { return ReadScalar(TFieldValueRef::fvFloat, Value); }

double TFloatField::GetAsFloat()
{
    double v = 0;
    return ReadFloat(v) ? v : 0.0;
}

int TFloatField::GetAsInteger() { return static_cast<int>(Round(GetAsFloat())); }

String TFloatField::GetAsString()
{
    double v = 0;
    return ReadFloat(v) ? FloatToStr(v) : String();
}

void TFloatField::SetAsFloat(double Value)
{
    // NaN needs its own test: its comparisons are false, so the range check below would let it
    // through.
    if (std::isnan(Value)) DatabaseErrorFmt(SInvalidFloatValue, {FloatToStr(Value), GetDisplayName()});
    if ((MinValue != 0 || MaxValue != 0) && (Value < MinValue || Value > MaxValue))
        DatabaseErrorFmt(SFieldRangeError,
                         {FloatToStr(Value), GetDisplayName(), FloatToStr(MinValue), FloatToStr(MaxValue)});
    TValueBuffer b = ValueBufferOf(Value);
    SetData(&b);
}

void TFloatField::SetAsString(const String& Value) { SetFloatText(Value); }

void TFloatField::GetFieldText(String& Text, bool DisplayText)
{
    double v = 0;
    if (!ReadFloat(v)) {
        Text.clear();
        return;
    }
    // An explicit format wins over the currency setting. Without one, a currency field shows its
    // amount in currency style but offers a plain fixed number for editing, which SetFloatText can
    // parse again: with two currency decimals, 1234.5 is edited as 1234.50. Other fields use
    // general notation with FPrecision digits.
    const String fmt = TextFormat(DisplayText);
    if (!fmt.empty()) Text = FormatFloat(fmt, v);
    else if (FCurrency)
        Text = DisplayText ? FloatToStrF(v, ffCurrency, FPrecision, FormatSettings().CurrencyDecimals)
                           : FloatToStrF(v, ffFixed, FPrecision, FormatSettings().CurrencyDecimals);
    else Text = FloatToStrF(v, ffGeneral, FPrecision, 0);
}

Variant TFloatField::GetVariantValue() { return Variant(GetAsFloat()); }
void TFloatField::SetVariantValue(const Variant& Value)
{
    SetAsFloat(NumberOfVariant(*this, Value, SInvalidFloatValue, [&] { return Value.AsDouble(); }));
}

// ---- TBooleanField --------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

// Splits at the first semicolon: "Yes;No" gives "Yes" and "No", and "a;b;c" gives "a" and "b;c".
// Without a semicolon the whole text stands for True and False has an empty text.
void TBooleanField::SetDisplayValues(const String& Value)
{
    FDisplayValues = Value;
    auto semi = Value.find(';');
    if (semi == String::npos) {
        FTrueText = Value;
        FFalseText.clear();
    } else {
        FTrueText = Value.substr(0, semi);
        FFalseText = Value.substr(semi + 1);
    }
    // Must follow the split, which has just emptied both words. An empty setting brings back
    // "True" and "False", while FDisplayValues itself stays empty.
    if (FDisplayValues.empty()) {
        FTrueText = "True";
        FFalseText = "False";
    }
    // The default width is the length of the longer word, so new words can change the layout; the
    // number and date formats pass false here.
    PropertyChanged(true);
}

int TBooleanField::GetDefaultWidth() const { return std::max(Length(FTrueText), Length(FFalseText)); }

bool TBooleanField::GetAsBoolean()
{
    TValueBuffer b;
    // Any non-zero 16-bit value counts as True, and a null reads as False.
    return GetData(b) && ValueBufferAs<int16_t>(b) != 0;
}

void TBooleanField::SetAsBoolean(bool Value)
{
    // True is stored as -1, all 16 bits set, the same value as OLE's VARIANT_TRUE.
    TValueBuffer b = ValueBufferOf(static_cast<int16_t>(Value ? -1 : 0));
    SetData(&b);
}

String TBooleanField::GetAsString()
{
    TValueBuffer b;
    if (!GetData(b)) return String();
    return ValueBufferAs<int16_t>(b) != 0 ? FTrueText : FFalseText;
}

// Case is ignored and the False word is tried first, so a beginning shared by both words means
// False: with "On;Off", "O" stores False and "On" stores True. A text longer than a word does not
// match it.
void TBooleanField::SetAsString(const String& Value)
{
    int len = Length(Value);
    // Has to be handled before the comparisons: a prefix of length 0 equals the empty text, so
    // clearing the field would store False instead.
    if (len == 0) {
        Clear();
        return;
    }
    // A leading part of either word is enough ("T", "Fa", "yes" for "Yes;No").
    if (AnsiSameText(Value, Copy(FFalseText, 1, len))) SetAsBoolean(false);
    else if (AnsiSameText(Value, Copy(FTrueText, 1, len))) SetAsBoolean(true);
    else DatabaseErrorFmt(SInvalidBoolValue, {Value, GetDisplayName()});
}

Variant TBooleanField::GetVariantValue() { return Variant(GetAsBoolean()); }
void TBooleanField::SetVariantValue(const Variant& Value) { SetAsBoolean(Value.AsBoolean()); }

// ---- TDateTimeField --------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }
// The base constructor sets ftDateTime first. The type put in its place is what switches the
// inherited methods to date-only storage and texts.
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

// A date or a time alone is one 32-bit number; both together are a double.
int TDateTimeField::GetDataSize() const { return GetDataType() == ftDateTime ? 8 : 4; }

int TDateTimeField::GetDefaultWidth() const { return GetDataType() == ftDateTime ? 18 : 10; }

void TDateTimeField::SetDisplayFormat(const String& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

// Rebuilds a time stamp from the stored form, then converts it. A date field holds a day number, a
// time field the milliseconds since midnight, and a full date and time a single count of
// milliseconds.
bool TDateTimeField::ReadDateTime(TDateTime& Value)
{
    TValueBuffer b;
    if (!GetData(b)) return false;
    TTimeStamp ts;
    switch (GetDataType()) {
    case ftDate:
        ts.Date = ValueBufferAs<int32_t>(b);
        ts.Time = 0;
        break;
    case ftTime:
        // DateDelta is the day number of TDateTime's day zero, so the result has no date part:
        // 43200000 milliseconds come out as 0.5, noon.
        ts.Date = DateDelta;
        ts.Time = ValueBufferAs<int32_t>(b);
        break;
    default:
        ts = MSecsToTimeStamp(ValueBufferAs<double>(b));
        break;
    }
    Value = TimeStampToDateTime(ts);
    return true;
}

TDateTime TDateTimeField::GetAsDateTime()
{
    TDateTime v = 0;
    return ReadDateTime(v) ? v : 0.0;
}

void TDateTimeField::SetAsDateTime(TDateTime Value)
{
    TTimeStamp ts = DateTimeToTimeStamp(Value);
    TValueBuffer b;
    // Keeps just the part the type stores. For 1.5, a date field reads back 1.0 and a time field
    // 0.5. The packed types must stay the ones ReadDateTime unpacks.
    switch (GetDataType()) {
    case ftDate: b = ValueBufferOf(ts.Date); break;
    case ftTime: b = ValueBufferOf(ts.Time); break;
    default: b = ValueBufferOf(TimeStampToMSecs(ts)); break;
    }
    SetData(&b);
}

String TDateTimeField::GetAsString()
{
    String text;
    // False asks for the edit text, so the display format never affects AsString and the text
    // stays in the form SetAsString parses.
    GetFieldText(text, false);
    return text;
}

void TDateTimeField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    // Each type has its own parser, the counterpart of the one that writes its text in
    // GetFieldText.
    switch (GetDataType()) {
    case ftDate: SetAsDateTime(StrToDate(Value)); break;
    case ftTime: SetAsDateTime(StrToTime(Value)); break;
    default: SetAsDateTime(StrToDateTime(Value)); break;
    }
}

void TDateTimeField::GetFieldText(String& Text, bool DisplayText)
{
    TDateTime v = 0;
    if (!ReadDateTime(v)) {
        Text.clear();
        return;
    }
    // The format serves shown texts only. An edit text uses the standard conversion, since one
    // such as a bare weekday could not be parsed back.
    if (DisplayText && !FDisplayFormat.empty()) {
        Text = FormatDateTime(FDisplayFormat, v);
        return;
    }
    switch (GetDataType()) {
    case ftDate: Text = DateToStr(v); break;
    case ftTime: Text = TimeToStr(v); break;
    default: Text = DateTimeToStr(v); break;
    }
}

Variant TDateTimeField::GetVariantValue() { return VarFromDateTime(GetAsDateTime()); }
void TDateTimeField::SetVariantValue(const Variant& Value) { SetAsDateTime(Value.AsDateTime()); }

// ---- TSQLTimeStampField ------------------------------------------------------------

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftTimeStamp); }

void TSQLTimeStampField::SetDisplayFormat(const String& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

bool TSQLTimeStampField::ReadTimeStamp(TDateTime& Value)
{
    TValueBuffer b;
    if (!GetData(b)) return false;
    // Stored like a full TDateTimeField value: one double counting milliseconds.
    Value = TimeStampToDateTime(MSecsToTimeStamp(ValueBufferAs<double>(b)));
    return true;
}

TDateTime TSQLTimeStampField::GetAsDateTime()
{
    TDateTime v = 0;
    return ReadTimeStamp(v) ? v : 0.0;
}

void TSQLTimeStampField::SetAsDateTime(TDateTime Value)
{
    TValueBuffer b = ValueBufferOf(TimeStampToMSecs(DateTimeToTimeStamp(Value)));
    SetData(&b);
}

TSQLTimeStamp TSQLTimeStampField::GetAsSQLTimeStamp()
{
    TDateTime v = 0;
    // A null gives a default-constructed time stamp; callers that must tell it from a real value
    // have to ask IsNull.
    return ReadTimeStamp(v) ? DateTimeToSQLTimeStamp(v) : TSQLTimeStamp();
}

// Goes by way of TDateTime, so that SetAsDateTime remains the only place that writes the stored
// form.
void TSQLTimeStampField::SetAsSQLTimeStamp(const TSQLTimeStamp& Value) { SetAsDateTime(SQLTimeStampToDateTime(Value)); }

String TSQLTimeStampField::GetAsString()
{
    String text;
    GetFieldText(text, false);
    return text;
}

void TSQLTimeStampField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    SetAsDateTime(StrToDateTime(Value));
}

void TSQLTimeStampField::GetFieldText(String& Text, bool DisplayText)
{
    TDateTime v = 0;
    if (!ReadTimeStamp(v)) {
        Text.clear();
        return;
    }
    // The condition covers both tests, so an edit text or a missing format falls back to
    // DateTimeToStr.
    Text = DisplayText && !FDisplayFormat.empty() ? FormatDateTime(FDisplayFormat, v) : DateTimeToStr(v);
}

Variant TSQLTimeStampField::GetVariantValue() { return VarSQLTimeStampCreate(GetAsSQLTimeStamp()); }
void TSQLTimeStampField::SetVariantValue(const Variant& Value) { SetAsSQLTimeStamp(VarToSQLTimeStamp(Value)); }

// ---- binary fields ---------------------------------------------------------------

Variant BytesToVariant(const String& Bytes)
{
    // The bounds are inclusive, hence the minus one: three bytes give 0 to 2, and an empty string
    // gives 0 to -1, for which the loop does not run.
    Variant v = VarArrayCreate({0, static_cast<int>(Bytes.size()) - 1}, varByte);
    for (std::size_t i = 0; i < Bytes.size(); ++i)
        v.PutElement(static_cast<int>(i), Variant(static_cast<unsigned char>(Bytes[i])));
    return v;
}

String VariantToBytes(const Variant& Value)
{
    // A Variant that is not an array is taken as text, whose characters become the bytes.
    if (!VarIsArray(Value)) return Value.AsString();
    String bytes;
    // The bounds are asked for because a Variant array need not start at 0; one running from 1 to
    // 3 yields three bytes.
    int lo = VarArrayLowBound(Value, 1), hi = VarArrayHighBound(Value, 1);
    for (int i = lo; i <= hi; ++i) bytes.push_back(static_cast<char>(Value[i].AsInteger()));
    return bytes;
}

// Sets no data type; the derived classes do that in their own constructors.
TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner) {}

String TBinaryField::GetAsString()
{
    // The bytes are handed over as they are, without the Translate step of the text fields. An
    // empty string can mean a null or an empty value.
    TValueBuffer b;
    return GetData(b) ? ValueBufferText(b) : String();
}

void TBinaryField::SetAsString(const String& Value)
{
    TValueBuffer b = ValueBufferOf(Value);
    SetData(&b);
}

// Shows the type's name in brackets instead of the content, for display and edit texts alike and
// for a null too.
void TBinaryField::GetFieldText(String& Text, bool) { Text = "(" + FieldTypeName(GetDataType()) + ")"; }

Variant TBinaryField::GetVariantValue() { return BytesToVariant(GetAsString()); }
void TBinaryField::SetVariantValue(const Variant& Value) { SetAsString(VariantToBytes(Value)); }

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner)
{
    SetDataType(ftBytes);
    // Default length in bytes, which GetDataSize returns directly. TVarBytesField inherits it and
    // replaces only the type.
    SetSize(16);
}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner) { SetDataType(ftVarBytes); }

// ---- factory ---------------------------------------------------------------------

namespace {
// Gives every field class a plain function of the same signature, whose address fits
// TFieldFactory; a constructor's address cannot be taken.
template <typename T>
TField* Make(TComponent* Owner)
{
    return new T(Owner);
}
}  // namespace

// Returns the creating function without calling it, so the caller chooses the owner and must test
// for nullptr first. Related types can share a class: a field made for ftFixedChar starts out with
// ftString, because that is what the TStringField constructor sets.
TFieldFactory DefaultFieldFactory(TFieldType Type)
{
    switch (Type) {
    case ftString: case ftFixedChar: return &Make<TStringField>;
    case ftWideString: return &Make<TWideStringField>;
    case ftSmallint: return &Make<TSmallintField>;
    case ftInteger: return &Make<TIntegerField>;
    case ftWord: return &Make<TWordField>;
    case ftAutoInc: return &Make<TAutoIncField>;
    case ftBoolean: return &Make<TBooleanField>;
    case ftFloat: return &Make<TFloatField>;
    case ftCurrency: return &Make<TCurrencyField>;
    case ftDate: return &Make<TDateField>;
    case ftTime: return &Make<TTimeField>;
    case ftDateTime: return &Make<TDateTimeField>;
    case ftBytes: return &Make<TBytesField>;
    case ftVarBytes: return &Make<TVarBytesField>;
    case ftBlob: return &Make<TBlobField>;
    case ftMemo: case ftFmtMemo: return &Make<TMemoField>;
    case ftGraphic: return &Make<TGraphicField>;
    case ftGuid: return &Make<TGuidField>;
    case ftLargeint: return &Make<TLargeintField>;
    case ftBCD: return &Make<TBCDField>;
    case ftFMTBcd: return &Make<TFMTBCDField>;
    case ftTimeStamp: return &Make<TSQLTimeStampField>;
    default: return nullptr;
    }
}

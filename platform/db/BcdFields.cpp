// Exact decimal fields: currency amounts (four places) and decimals of up to
// 64 digits.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsInternal.h"
#include "platform/db/ValueBuffer.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

namespace {

// Checks single characters, not their position, and allows no exponent letter.
bool IsDecimalChar(char32_t InputChar)
{
    return (InputChar >= U'0' && InputChar <= U'9') || InputChar == U'+' || InputChar == U'-' ||
           InputChar == static_cast<char32_t>(FormatSettings().DecimalSeparator);
}

// The text of a value with the format the field asks for, shared by both
// decimal kinds: a format string, the money format, else APlain.
String DecimalFieldText(const String& AFormat, bool ACurrency, bool ADisplayText, double AValue, const String& APlain)
{
    // A format string wins over the currency flag.
    if (!AFormat.empty()) return FormatFloat(AFormat, AValue);
    if (ACurrency)
        return FloatToStrF(AValue, ADisplayText ? ffCurrency : ffFixed, 15, FormatSettings().CurrencyDecimals);
    return APlain;
}

// The locale's decimal separator written as '.', and back.
String PointText(const String& Text)
{
    // Works on a copy; where the locale's separator is already a point, nothing changes.
    String out = Text;
    const char sep = FormatSettings().DecimalSeparator;
    for (char& c : out)
        if (c == sep) c = '.';
    return out;
}

String LocaleText(const String& Text)
{
    String out = Text;
    for (char& c : out)
        if (c == '.') c = FormatSettings().DecimalSeparator;
    return out;
}

// A plain decimal text ("-12.345", no exponent) rounded half away from zero
// to APlaces digits after the point.
String RoundDecimalText(const String& Text, int APlaces)
{
    // The sign is set aside so that rounding acts on the magnitude: "-2.345" to two places becomes
    // "-2.35".
    const bool negative = !Text.empty() && Text[0] == '-';
    String digits = negative ? Text.substr(1) : Text;
    const size_t point = digits.find('.');
    // Texts with few enough places are returned as they are, not padded with zeros.
    if (point == String::npos || static_cast<int>(digits.size() - point - 1) <= APlaces) return Text;
    const bool up = digits[point + 1 + static_cast<size_t>(APlaces)] >= '5';
    digits.resize(point + 1 + static_cast<size_t>(APlaces));
    // With no places kept, the resize leaves the bare point at the end, as in "12.", and this
    // removes it.
    if (APlaces == 0) digits.pop_back();
    // Carries to the left across nines and over the point. "9.96" to one place is cut to "9.9",
    // turns into "0.0" and gets a leading 1: "10.0".
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '.') continue;
            if (digits[static_cast<size_t>(i)] != '9') {
                ++digits[static_cast<size_t>(i)];
                break;
            }
            digits[static_cast<size_t>(i)] = '0';
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    return (negative ? "-" : "") + digits;
}

// Digits before the point of a plain decimal text, leading zeros not counted.
int IntegralDigits(const String& Text)
{
    // "-012.5" counts 2 and "0.75" counts 0, so a lone zero before the point uses up no precision.
    int count = 0;
    bool leading = true;
    for (char c : Text) {
        if (c == '.') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++count;
    }
    return count;
}

}  // namespace

// ---- TBCDField -----------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftBCD);
    SetSize(4);
}

bool TBCDField::IsValidChar(char32_t InputChar) { return IsDecimalChar(InputChar); }

void TBCDField::SetCurrency(bool Value)
{
    FCurrency = Value;
    PropertyChanged(false);
}

void TBCDField::SetPrecision(int Value)
{
    FPrecision = std::clamp(Value, 0, 32);
    PropertyChanged(false);
}

// Returns false and leaves Value alone when the field has no value, which lets callers tell null
// from zero.
bool TBCDField::ReadAmount(Currency& Value)
{
    double amount = 0;
    if (!ReadScalar(TFieldValueRef::fvFloat, amount)) return false;
    Value = Currency::FromDouble(amount);
    return true;
}

// Null reads as zero here; GetAsString and GetFieldText give an empty text instead.
Currency TBCDField::GetAsBCDCurrency()
{
    Currency v;
    return ReadAmount(v) ? v : Currency();
}

void TBCDField::SetAsBCDCurrency(Currency Value)
{
    // Two zero limits mean no check. Setting just one leaves the other at zero in force: with a
    // maximum of 100 and the minimum at 0, -1 is refused. The comparison uses scaled integers, so
    // it is exact.
    if ((MinValue.Scaled != 0 || MaxValue.Scaled != 0) &&
        (Value.Scaled < MinValue.Scaled || Value.Scaled > MaxValue.Scaled))
        DatabaseErrorFmt(SFieldRangeError, {FloatToStr(Value.ToDouble()), GetDisplayName(),
                                            FloatToStr(MinValue.ToDouble()), FloatToStr(MaxValue.ToDouble())});
    TValueBuffer b = ValueBufferOf(Value.ToDouble());
    SetData(&b);
}

double TBCDField::GetAsFloat() { return GetAsBCDCurrency().ToDouble(); }

void TBCDField::SetAsFloat(double Value)
{
    if (std::isnan(Value)) DatabaseErrorFmt(SInvalidFloatValue, {FloatToStr(Value), GetDisplayName()});
    // The amounts a currency holds: 2^63 ten-thousandths either way.
    constexpr double limit = 922337203685477.0;
    // Must run before FromDouble, as a larger amount would not fit the scaled 64-bit integer. The
    // negated comparison refuses infinities too.
    if (!(std::fabs(Value) < limit))
        DatabaseErrorFmt(SFieldRangeError, {FloatToStr(Value), GetDisplayName(), "-922337203685477.5808",
                                            "922337203685477.5807"});
    SetAsBCDCurrency(Currency::FromDouble(Value));
}

int TBCDField::GetAsInteger()
{
    // Rounds into 64 bits first, so that an amount beyond int is reported instead of wrapping.
    const int64_t v = Round(GetAsFloat());
    if (v < INT32_MIN || v > INT32_MAX)
        DatabaseErrorFmt(SFieldRangeError, {IntToStr(v), GetDisplayName(), IntToStr(INT32_MIN), IntToStr(INT32_MAX)});
    return static_cast<int>(v);
}

// Widened before multiplying: 300000 times 10000 is 3000000000, too large for a 32-bit int.
void TBCDField::SetAsInteger(int Value) { SetAsBCDCurrency(Currency::FromScaled(static_cast<int64_t>(Value) * 10000)); }

String TBCDField::GetAsString()
{
    Currency v;
    return ReadAmount(v) ? FloatToStr(v.ToDouble()) : String();
}

void TBCDField::SetAsString(const String& Value) { SetFloatText(Value); }

void TBCDField::GetFieldText(String& Text, bool DisplayText)
{
    Currency v;
    if (!ReadAmount(v)) {
        Text.clear();
        return;
    }
    // A Precision of 0 means the default of 15 digits.
    Text = DecimalFieldText(TextFormat(DisplayText), FCurrency, DisplayText, v.ToDouble(),
                            FloatToStrF(v.ToDouble(), ffGeneral, FPrecision > 0 ? FPrecision : 15, 0));
}

Variant TBCDField::GetVariantValue() { return Variant(GetAsBCDCurrency()); }
void TBCDField::SetVariantValue(const Variant& Value) { SetAsBCDCurrency(Value.AsCurrency()); }

// ---- TFMTBCDField ------------------------------------------------------------------------

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftFMTBcd);
    SetSize(8);
}

bool TFMTBCDField::IsValidChar(char32_t InputChar) { return IsDecimalChar(InputChar); }

void TFMTBCDField::SetCurrency(bool Value)
{
    FCurrency = Value;
    PropertyChanged(false);
}

void TFMTBCDField::SetPrecision(int Value)
{
    FPrecision = std::clamp(Value, 0, 64);
    PropertyChanged(false);
}

// Returns false for a field without data and leaves Value untouched.
bool TFMTBCDField::ReadBcd(TBcd& Value)
{
    TValueBuffer b;
    if (!GetData(b)) return false;
    Value = ValueBufferAs<TBcd>(b);
    return true;
}

TBcd TFMTBCDField::GetAsBCD()
{
    TBcd v;
    if (!ReadBcd(v)) v = StrToBcd("0");
    return v;
}

// The setters for text, floating point, integers and variants end here, so rounding and the
// precision check apply to them as well.
void TFMTBCDField::SetAsBCD(const TBcd& Value)
{
    // Places beyond the field's are rounded; digits before the point beyond
    // what Precision leaves are refused, never cut.
    const String text = RoundDecimalText(BcdToStr(Value), GetSize());
    // Counted after rounding, since a carry can add a digit. With Precision 10 and Size 4 six
    // whole digits are allowed: 999999.99995 rounds to 1000000.0000 and is refused. Precision 0
    // turns the check off.
    if (FPrecision > 0 && IntegralDigits(text) > FPrecision - GetSize()) {
        // Builds the limits for the message: 999999.9999 for Precision 10 and Size 4, or 0.9999
        // when both are 4 and no whole digits remain.
        const int whole = std::max(FPrecision - GetSize(), 0);
        const String nines = (whole > 0 ? String(static_cast<size_t>(whole), '9') : String("0")) +
                             (GetSize() > 0 ? "." + String(static_cast<size_t>(GetSize()), '9') : String());
        DatabaseErrorFmt(SFieldRangeError, {LocaleText(text), GetDisplayName(), LocaleText("-" + nines),
                                            LocaleText(nines)});
    }
    TValueBuffer b = ValueBufferOf(StrToBcd(text));
    SetData(&b);
}

String TFMTBCDField::GetAsString()
{
    TBcd v;
    return ReadBcd(v) ? LocaleText(BcdToStr(v)) : String();
}

void TFMTBCDField::SetAsString(const String& Value)
{
    // An empty text makes the field null; it does not store zero.
    if (Value.empty()) {
        Clear();
        return;
    }
    TBcd v;
    if (!TryStrToBcd(PointText(Value), v)) DatabaseErrorFmt(SInvalidFloatValue, {Value, GetDisplayName()});
    SetAsBCD(v);
}

double TFMTBCDField::GetAsFloat()
{
    TBcd v;
    return ReadBcd(v) ? BcdToDouble(v) : 0.0;
}

void TFMTBCDField::SetAsFloat(double Value)
{
    // NaN and infinity have no decimal form, so they are stopped before DoubleToBcd.
    if (!std::isfinite(Value)) DatabaseErrorFmt(SInvalidFloatValue, {FloatToStr(Value), GetDisplayName()});
    SetAsBCD(DoubleToBcd(Value));
}

int TFMTBCDField::GetAsInteger()
{
    const double v = GetAsFloat();
    // Tested before the cast to int. The bounds lie half a unit outside int's range, so
    // 2147483647.4 still rounds to 2147483647. Written as a negation, the test would also catch
    // NaN.
    if (!(v > -2147483648.5 && v < 2147483647.5))
        DatabaseErrorFmt(SFieldRangeError, {FloatToStr(v), GetDisplayName(), IntToStr(INT32_MIN), IntToStr(INT32_MAX)});
    return static_cast<int>(Round(v));
}

void TFMTBCDField::SetAsInteger(int Value) { SetAsBCD(StrToBcd(IntToStr(Value))); }

void TFMTBCDField::GetFieldText(String& Text, bool DisplayText)
{
    TBcd v;
    if (!ReadBcd(v)) {
        Text.clear();
        return;
    }
    // A format string or the currency flag works on a double and shows no more than its precision;
    // the plain text keeps all stored digits.
    Text = DecimalFieldText(TextFormat(DisplayText), FCurrency, DisplayText, BcdToDouble(v), LocaleText(BcdToStr(v)));
}

// Reads through GetAsBCD, so a null field gives a zero decimal.
Variant TFMTBCDField::GetVariantValue() { return VarFMTBcdCreate(GetAsBCD()); }
void TFMTBCDField::SetVariantValue(const Variant& Value) { SetAsBCD(VarToBcd(Value)); }

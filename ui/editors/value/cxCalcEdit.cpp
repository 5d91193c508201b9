#include "ui/editors/value/cxCalcEdit.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxNumberText.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// The mantissa of an exponent text without the zeros that add nothing.
String TrimMantissa(const String& Text)
{
    String Mantissa = Text, Exponent;
    ExtractExponent(Mantissa, Exponent);
    if (Mantissa.find(FormatSettings().DecimalSeparator) != String::npos) {
        while (!Mantissa.empty() && Mantissa.back() == '0') Mantissa.pop_back();
        if (!Mantissa.empty() && Mantissa.back() == FormatSettings().DecimalSeparator) Mantissa.pop_back();
    }
    return Mantissa + Exponent;
}

double NumberOf(const Variant& EditValue)
{
    if (VarIsStr(EditValue)) {
        double Value = 0;
        if (!TextToFloat(VarToStr(EditValue), Value)) throw EConvertError(GetLocalizedString("不能转换为数字"));
        return Value;
    }
    if (!VarIsNumber(EditValue) || VarType(EditValue) == varBoolean)
        throw EConvertError(GetLocalizedString("不能转换为数字"));
    return EditValue.AsDouble();
}

}  // namespace

String CalcEditValueToText(const Variant& EditValue, bool Focused, const TcxCalcEditTextSettings& Settings)
{
    if (VarIsNullOrEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty())) return String();
    const double Value = NumberOf(EditValue);
    if (!Focused && !Settings.DisplayFormat.empty()) return FormatFloat(Settings.DisplayFormat, Value);
    String Text = FloatToStrF(Value, Settings.ScientificFormat ? ffExponent : ffGeneral, Settings.Precision, 0);
    if (Settings.ScientificFormat) return TrimMantissa(Text);
    if (Settings.UseThousandSeparator) InsertThousandSeparators(Text);
    return Text;
}

Variant CalcTextToEditValue(const String& Text, const TcxCalcEditTextSettings& Settings)
{
    String Digits = Text;
    if (Settings.UseThousandSeparator && !Settings.ScientificFormat) RemoveThousandSeparators(Digits);
    if (Trim(Digits).empty()) return Null();
    double Value = 0;
    if (!TextToFloat(Digits, Value)) return Null();
    return Variant(Value);
}

bool CalcEditAcceptsChar(char32_t Key, const String& Text, int SelStart, int SelLength)
{
    if (!IsNumericChar(Key, 2)) return false;
    const std::u32string Chars = ToCodePoints(Text);
    const int Start = std::clamp(SelStart, 0, static_cast<int>(Chars.size()));
    const int Length = std::clamp(SelLength, 0, static_cast<int>(Chars.size()) - Start);
    const std::u32string Before = Chars.substr(0, Start), After = Chars.substr(Start + Length);
    if (Key == U'-' && Before.empty() && After.empty()) return true;
    double Value = 0;
    return TextToStorableNumber(FromCodePoints(Before + Key + After), Value);
}

#include "ui/editors/value/cxCalcEdit.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Input.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxCustomEditPopupWindow.h"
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

// ---- the drop-down calculator -------------------------------------------------------------------

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { IsPopup = true; }

TcxLookAndFeelPainterClass TcxPopupCalculator::GetCalcPainter() const
{
    if (!Edit) return TcxCustomCalculator::GetCalcPainter();
    return Edit->GetStyle()->GetLookAndFeel()->GetPainterForThemeClass(thcButton);
}

String TcxPopupCalculator::GetDisplayText() { return Edit ? Edit->GetText() : String(); }

void TcxPopupCalculator::SetDisplayText(const String& Text)
{
    if (!Edit || !Edit->DoEditing()) return;
    if (IcxCustomInnerEdit* Inner = Edit->GetInnerEdit()) Inner->SetEditValue(Variant(Text));
    Edit->SetModifiedAfterEnter(true);
}

void TcxPopupCalculator::RememberEditValue()
{
    if (!Edit) return;
    FSavedValue = Edit->GetEditValue();
    FSavedModifiedAfterEnter = Edit->GetModifiedAfterEnter();
    FSavedEditModified = Edit->GetEditModified();
}

bool TcxPopupCalculator::RestoreAfterError()
{
    if (!Edit || Edit->GetText() != GetLocalizedString("错误")) return false;
    Edit->InternalSetEditValue(FSavedValue, false);
    Edit->SetEditModified(FSavedEditModified);
    Edit->SetModifiedAfterEnter(FSavedModifiedAfterEnter);
    return true;
}

void TcxPopupCalculator::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxCustomCalculator::KeyDown(Key, Shift);
    const bool AltOnly = Shift == TShiftState{ssAlt};
    switch (Key) {
    case VK_TAB:
        if (Edit) Edit->DoEditKeyDown(Key, Shift);
        break;
    case VK_RETURN:
        HidePopup(this, pcrAccept);
        break;
    case VK_ESCAPE:
        HidePopup(this, pcrCancel);
        break;
    case VK_UP:
    case VK_DOWN:
        if (AltOnly) HidePopup(this, pcrToggle);
        break;
    case VK_F4:
        if (!Shift.Contains(ssAlt)) HidePopup(this, pcrToggle);
        break;
    case VK_INSERT:
        if (Shift == TShiftState{ssShift})
            PasteFromClipboard();
        else if (Shift == TShiftState{ssCtrl})
            CopyToClipboard();
        break;
    default:
        break;
    }
}

void TcxPopupCalculator::KeyPress(char32_t& Key)
{
    TcxCustomCalculator::KeyPress(Key);
    if (Key == U'=' && QuickClose) HidePopup(this, pcrAccept);
}

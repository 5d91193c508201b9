#pragma once
// The numeric editor with a drop-down calculator: the rules of its text. A
// value shows as the plain number while the editor is focused (or when no
// display format is set) and through the display format otherwise; typing
// keeps the text a number the stored fields take.

#include "platform/ole/Variant.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/value/cxCalc.h"

class TcxCustomTextEdit;

struct TcxCalcEditTextSettings {
    bool ScientificFormat = false;
    bool UseThousandSeparator = false;
    int Precision = 15;
    String DisplayFormat;   // empty for none
    String EditFormat;      // the text while focused, when the program gives one; empty for none
};

// The text of an edit value: empty for Null; the number to Precision digits
// (in exponent form with the mantissa's trailing zeros cut, or grouped by
// thousands) when focused or without a display format; else the display
// format applied. Focused, an edit format the program gave is applied
// instead. EConvertError for a value that is no number.
String CalcEditValueToText(const Variant& EditValue, bool Focused, const TcxCalcEditTextSettings& Settings);
// The edit value of a text: Null for an empty or unreadable text.
Variant CalcTextToEditValue(const String& Text, const TcxCalcEditTextSettings& Settings);
// Whether Key typed over the selection of Text (code points) leaves a number
// the editor takes; a lone minus sign may open a number.
bool CalcEditAcceptsChar(char32_t Key, const String& Text, int SelStart, int SelLength);

// The calculator of a calc edit's drop-down: the edit's text is its display,
// written only while the edit may be edited, as the user's own change.
class TcxPopupCalculator : public TcxCustomCalculator {
public:
    explicit TcxPopupCalculator(TComponent* AOwner);

    void ResetKeyButton() { ForgetKeyButton(); }
    // The edit's value and whether it was changed, as the drop-down opens.
    void RememberEditValue();
    // Closing on the error text puts back the value remembered and leaves the
    // edit as changed as it was then, so that the error never becomes a value
    // that is posted. Answers whether it did.
    bool RestoreAfterError();
    TcxLookAndFeelPainterClass GetCalcPainter() const override;
    String GetDisplayText() override;
    void SetDisplayText(const String& Text) override;

    // Not owned: the edit owns its calculator.
    TcxCustomTextEdit* Edit = nullptr;
    // "=" also closes the drop-down.
    bool QuickClose = false;

private:
    Variant FSavedValue;
    bool FSavedModifiedAfterEnter = false;
    bool FSavedEditModified = false;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
};

// ---- the calc edit -------------------------------------------------------------------------------

// Which of the settings were set explicitly: the text settings' and the
// precision.
class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
    LORVANE_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    void Assign(TPersistent* Source) override;
    void RestoreDefaults() override;
    bool GetPrecision() const { return FPrecision; }
    void SetPrecision(bool Value) { SetFlag(FPrecision, Value); }

private:
    bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
    LORVANE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
    explicit TcxCustomCalcEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    // The precision in force: the one set, else the bound field's, else 15;
    // never above 15.
    int GetPrecision();
    void SetPrecision(int Value);
    bool IsPrecisionAssigned() const { return CalcValues()->GetPrecision(); }
    bool GetQuickClose() const { return FQuickClose; }
    void SetQuickClose(bool Value);
    bool GetScientificFormat() const { return FScientificFormat; }
    void SetScientificFormat(bool Value);
    bool GetUseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool Value);
    TcxCalcEditTextSettings GetTextSettings();

    TcxCustomEditClass GetEditClass() const override;
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                              IcxEditValidation* Edit) override;
    bool CanUseDataDisplayText(int Flag) override;
    bool IsThousandSeparatorUsed(bool) override { return FUseThousandSeparator && !FScientificFormat; }
    bool IsDisplayValueValid(Variant&, bool) override { return true; }
    bool PostsOnCloseUp() override { return true; }
    bool PopupShrinksToFit() override { return false; }
    TClass GetAssignedValuesClass() const override { return ClassOf<TcxCalcEditPropertiesValues>(); }

private:
    TcxCalcEditPropertiesValues* CalcValues() const
    {
        return static_cast<TcxCalcEditPropertiesValues*>(GetAssignedValues());
    }
    int FPrecision = 15;
    bool FQuickClose = false;
    bool FScientificFormat = false;
    bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
    LORVANE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
    explicit TcxCalcEditProperties(TPersistent* AOwner);
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
    LORVANE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
    ~TcxCustomCalcEdit() override;
    TcxCustomCalcEditProperties* ActiveCalcProperties()
    {
        return static_cast<TcxCustomCalcEditProperties*>(GetActiveProperties());
    }
    TcxPopupCalculator* GetCalculator() const { return FCalculator; }

    // 0 for Null and an empty text.
    double GetValue();
    void SetValue(double Value);

    void KeyPress(char32_t& Key) override;
    bool AcceptsChar(char32_t Key) override;
    void PasteFromClipboard() override;
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void ResynchronizeDisplay() override;
    bool CanDropDown() override;
    void DoInitPopup() override;
    void SetupPopupWindow() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomPopupEdit::PropertiesChanged;

protected:
    TcxCustomCalcEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void DoEnter() override;
    void DoExit() override;
    void PopupWindowClosed(TObject* Sender) override;
    void PopupWindowShowed(TObject* Sender) override;

private:
    TcxPopupCalculator* FCalculator = nullptr;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
    LORVANE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
    explicit TcxCalcEdit(TComponent* AOwner);
    TcxCalcEditProperties* GetProperties() const
    {
        return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::GetProperties());
    }
};

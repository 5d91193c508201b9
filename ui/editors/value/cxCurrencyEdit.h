#pragma once
// The money editor: numeric typing only, at most DecimalPlaces digits after
// the decimal separator, ',' and '.' typed as the locale's separator, an empty
// value shown as NullString, and the locale's currency format unless a
// display format is set.

#include "ui/editors/text/cxTextEdit.h"

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
    LORVANE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
    explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    // The number a typed amount stands for (TextToStorableNumber).
    static bool CurrencyTextToValue(const String& Text, double& Value);

    void GetDefaultDisplayFormat(String& Format) override;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 3; }
    bool IsThousandSeparatorUsed(bool Flag) override { return !Flag && FUseThousandSeparator; }
    bool IsEditValueNumeric() override { return true; }
    bool CanUseDataDisplayText(int Flag) override;
    TcxCustomEditClass GetEditClass() const override;
    bool IsDisplayValueValid(Variant& DisplayValue, bool EditFocused) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                              IcxEditValidation* Edit) override;

    int GetDecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int Value) { FDecimalPlaces = Value; }
    bool GetNullable() const { return FNullable; }
    void SetNullable(bool Value);
    const String& GetNullString() const { return FNullString; }
    void SetNullString(const String& Value);
    bool GetUseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool Value);

private:
    int FDecimalPlaces = 2;
    bool FNullable = true;
    String FNullString;
    bool FUseThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
    LORVANE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
    explicit TcxCurrencyEditProperties(TPersistent* AOwner);
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
    LORVANE_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
    TcxCustomCurrencyEditProperties* ActiveCurrencyProperties()
    {
        return static_cast<TcxCustomCurrencyEditProperties*>(GetActiveProperties());
    }

    // 0 for Null and for a text that is no amount.
    double GetValue();
    // Kept inside the bounds in force.
    void SetValue(double Value);
    // The decimals typed (up to an exponent) are within DecimalPlaces and the
    // text is an amount.
    bool CheckText(const String& Text);

    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    bool AcceptsChar(char32_t Key) override;
    void KeyPress(char32_t& Key) override;
    void PasteFromClipboard() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomTextEdit::PropertiesChanged;

protected:
    TcxCustomCurrencyEdit(TComponent* AOwner, const TcxEditClasses& Classes);
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
    LORVANE_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
    explicit TcxCurrencyEdit(TComponent* AOwner);
    TcxCurrencyEditProperties* GetProperties() const
    {
        return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::GetProperties());
    }
};

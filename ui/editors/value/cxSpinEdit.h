#pragma once
// The spin edit: a numeric mask editor whose buttons (and arrow keys, page
// keys and the wheel) step its value by an increment, inside MinValue..
// MaxValue or wrapped around once, on 64-bit integers or on doubles, and
// whose typed text is checked as a number.

#include <memory>

#include "ui/editors/text/cxMaskEdit.h"

class TcxTimer;

enum TcxSpinEditButtonsPosition { sbpHorzLeftRight = 0, sbpHorzRight = 1, sbpVert = 2 };
enum TcxSpinEditValueType { vtInt = 0, vtFloat = 1 };
// How a step past a bound ends: refused, clamped to the bound, or wrapped
// around to the other bound once.
enum TcxSpinOverflowMode { somRefuse = 0, somClamp = 1, somWrap = 2 };

// Spin buttons by index: down, up, fast down, fast up.
constexpr int cxSpinDownButton = 0, cxSpinUpButton = 1, cxSpinFastDownButton = 2, cxSpinFastUpButton = 3;

using TcxSpinEditGetValueEvent =
    std::function<void(TObject* Sender, const String& AText, Variant& AValue, String& ErrorText, bool& Error)>;

class TcxCustomSpinEditProperties;

class TcxSpinEditButtons : public TPersistent {
    LORVANE_CLASS(TcxSpinEditButtons, TPersistent)
public:
    explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    TcxSpinEditButtonsPosition GetPosition() const { return FPosition; }
    void SetPosition(TcxSpinEditButtonsPosition Value);
    bool GetShowFastButtons() const { return FShowFastButtons; }
    void SetShowFastButtons(bool Value);

private:
    TcxCustomSpinEditProperties* FOwner;
    TcxSpinEditButtonsPosition FPosition = sbpVert;
    bool FShowFastButtons = false;
};

// Which of the settings were set explicitly: the text settings' and the
// value type.
class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
    LORVANE_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    void Assign(TPersistent* Source) override;
    void RestoreDefaults() override;
    bool GetValueType() const { return FValueType; }
    void SetValueType(bool Value) { SetFlag(FValueType, Value); }

private:
    bool FValueType = false;
};

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
    LORVANE_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
    explicit TcxCustomSpinEditProperties(TPersistent* AOwner);
    ~TcxCustomSpinEditProperties() override;
    void Assign(TPersistent* Source) override;
    TClass GetAssignedValuesClass() const override { return ClassOf<TcxSpinEditPropertiesValues>(); }

    TcxCustomEditClass GetEditClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;
    TClass GetViewInfoClass() const override;
    void Changed() override;
    bool IsEditValueNumeric() override { return true; }
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    bool IsDisplayValueValid(Variant& DisplayValue, bool EditFocused) override;
    void GetDefaultDisplayValue(Variant& DisplayValue) override;
    bool CanUseDataDisplayText(int) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;

    virtual bool ClampsToBounds() { return true; }
    virtual TcxSpinOverflowMode GetSpinOverflowMode();
    // The bounds as values of the value type: a bound not in force is the
    // value type's extreme.
    virtual void GetSpinMaxValue(Variant& V);
    virtual void GetSpinMinValue(Variant& V);
    virtual bool ParsesDisplayValue() { return true; }
    // Null or empty is 0; then the value type.
    virtual void PrepareValue(const Variant& V, Variant& Result);
    virtual bool KeepsSelectionOnSpin() { return false; }

    // The value a step of a button (signed increment Inc) gives from Value;
    // false when there is no step.
    bool ComputeSpinValue(const Variant& Value, int Button, double Inc, Variant& Result);
    // A number below an assigned minimum is the minimum, above an assigned
    // maximum the maximum.
    void ClampValue(const Variant& V, Variant& Result);
    bool ParseSpinValue(const String& Text, Variant& V);
    Variant ToValueType(const Variant& V);
    // Numbers in the value type, anything else as it is.
    Variant ConvertNumberToValueType(const Variant& V);
    // 0 kept inside the bounds.
    Variant ClampedZero();

    // The type set, else the bound data's (float without data).
    TcxSpinEditValueType GetValueType();
    void SetValueType(TcxSpinEditValueType Value);
    bool IsValueTypeAssigned() const { return SpinValues()->GetValueType(); }
    TcxSpinEditButtons* GetSpinButtons() const { return FSpinButtons.get(); }
    bool GetCircular() const { return FCircular; }
    void SetCircular(bool Value);

    bool CanEdit = true;
    double Increment = 1;
    double LargeIncrement = 10;
    bool ExceptionOnInvalidInput = false;
    bool UseCtrlIncrement = false;
    TcxSpinEditGetValueEvent OnGetValue;

private:
    bool AddIncrementInRange(Variant& V, const Variant& Inc, const Variant& Min, const Variant& Max,
                             TcxSpinOverflowMode Mode);
    std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
    bool FCircular = false;
    TcxSpinEditPropertiesValues* SpinValues() const
    {
        return static_cast<TcxSpinEditPropertiesValues*>(GetAssignedValues());
    }
    TcxSpinEditValueType FValueType = vtFloat;
    bool FChanging = false;
};

// Where the spin buttons lie: up over down in one column at the right
// (sbpVert), or side by side, down left of up, each as wide as its arrow
// asks; the fast buttons outside them.
class TcxSpinEditViewData : public TcxCustomTextEditViewData {
    LORVANE_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    void CalculateButtonBounds(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, TRect& R) override;
    bool IsButtonDrawnPressed(TcxCustomEditViewInfo*, int Index) override { return SpinState == Index + 1; }

    // The button held from the keyboard, plus 1; 0 for none.
    int SpinState = 0;

private:
    // The places of the buttons, by index, laid out when the last is asked for.
    TRect FPlaces[4];
    bool FLeftAligned[4] = {};
};

// Each spin button shows an arrow: up and down in the column, left for the
// down buttons and right for the up ones side by side.
class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
    LORVANE_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxSpinEditViewInfo() = default;
    void Assign(TObject* Source) override;
    void DrawButtonContent(TcxCanvas* Canvas, int Index, const TRect& ButtonRect, const TRect& ContentRect,
                           TColor ContentColor, TColor BkColor) override;

    TcxSpinEditButtonsPosition Position = sbpVert;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
    LORVANE_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
    explicit TcxSpinEditProperties(TPersistent* AOwner);
};

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
    LORVANE_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
    explicit TcxCustomSpinEdit(TComponent* AOwner);
    ~TcxCustomSpinEdit() override;

    TcxCustomSpinEditProperties* ActiveProperties()
    {
        return static_cast<TcxCustomSpinEditProperties*>(GetActiveProperties());
    }

    virtual double GetIncrement(int Button);
    virtual void GetValue(Variant& V);
    virtual void ValueToDisplayText(const Variant& V, String& Text);
    virtual void SetValue(const Variant& V);
    // One step of the button; answers whether the text changed.
    virtual bool DoSpin(int Button);

    Variant GetValue()
    {
        Variant V;
        GetValue(V);
        return V;
    }
    // Typed text as a value: false when it is no number.
    bool TextToValue(const String& Text, bool RaiseOnError, String& ErrorText, Variant& Value);
    virtual bool IsValidChar(char32_t Key);
    // The button held from the keyboard, plus 1; 0 for none.
    int GetSpinState() const { return FSpinState; }
    void StopSpin();

    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void DoEditKeyPress(char32_t& Key) override;
    void DoEditKeyUp(WORD& Key, TShiftState Shift) override;
    void DoButtonDown(int ButtonIndex) override;
    void InnerEditChanged(TObject* Sender) override;
    void SynchronizeDisplayValue() override;
    void SynchronizeEditValue() override;
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void CheckEditorValueBounds() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomMaskEdit::PropertiesChanged;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    bool RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                          bool IsMouseEvent) override;
    // The popup border is the one style value a spin edit has no use for.
    TcxContainerStyleValues GetHiddenStyleValues() const override { return TcxContainerStyleValues{svPopupBorderStyle}; }
    // The last accepted value, of the value type.
    const Variant& GetStoredSpinValue() const { return FStoredValue; }
    bool IsTextChangedByUser() const { return FTextChangedByUser; }

    // The mask edit's classes, with the view info that draws the spin buttons.
    static TcxEditClasses SpinEditClasses(TClass PropertiesClass);

protected:
    TcxCustomSpinEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    TcxCustomEditViewData* CreateViewData() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void FocusChanged() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    friend class TcxCustomSpinEditProperties;
    void InitializeSpinEdit();
    void RepeatTick(TObject* Sender);

    Variant FStoredValue;
    bool FTextChangedByUser = false;
    bool FKeyTyped = false;
    int FSpinState = 0;
    std::unique_ptr<TcxTimer> FRepeatTimer;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
    LORVANE_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
    explicit TcxSpinEdit(TComponent* AOwner);
    TcxSpinEditProperties* GetProperties() const
    {
        return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::GetProperties());
    }
};

void RegisterSpinEditProperties();

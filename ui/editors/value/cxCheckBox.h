#pragma once
// The check states of a list of items and the one value that holds them all
// (four text and number forms, both ways), the drawing of one check glyph:
// themed, as the system's check button, flat with the check-mark mask, or cut
// from a user bitmap; and the check box editor built on them.

#include <memory>
#include <vector>

#include "platform/controls/ActnList.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxEditStyle.h"
#include "platform/ole/Variant.h"

class TBitmap;

enum TcxCheckBoxState { cbsUnchecked = 0, cbsChecked = 1, cbsGrayed = 2 };
using TcxCheckStates = std::vector<TcxCheckBoxState>;
enum TcxCheckStatesValueFormat { cvfCaptions = 0, cvfIndices = 1, cvfInteger = 2, cvfStatesString = 3 };
enum TcxCheckBoxNullValueShowingStyle { nssUnchecked = 0, nssInactive = 1, nssGrayedChecked = 2 };
// The mouse state of one check.
enum TcxEditCheckState { ecsNormal = 0, ecsHot = 1, ecsPressed = 2, ecsDisabled = 3 };

// The captions of a list of check items, by index.
class IcxCheckItems {
public:
    virtual ~IcxCheckItems() = default;
    virtual String GetCaption(int Index) = 0;
    virtual int GetCount() = 0;
};

// EditValue becomes Null, then the value of the states in Format.
void CheckStatesToEditValue(const TcxCheckStates& CheckStates, IcxCheckItems* Items,
                            TcxCheckStatesValueFormat Format, Variant& EditValue);
// CheckStates gets one state per item, read from EditValue in Format. A value
// that cannot be read leaves every item unchecked and answers False.
bool EditValueToCheckStates(const Variant& EditValue, IcxCheckItems* Items, TcxCheckStatesValueFormat Format,
                            TcxCheckStates& CheckStates);

// The cell of a user glyph that shows State in ButtonState.
int GetCheckGlyphIndex(TcxCheckBoxState State, TcxEditCheckState ButtonState, int GlyphCount,
                       bool AlwaysThreeColumns);
void DrawCheck(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
               TBitmap* Glyph, int GlyphCount, TcxEditBorderStyle BorderStyle, bool NativeStyle, TColor BorderColor,
               TColor BackgroundColor, bool Opaque, bool Designing, bool Focused, bool AlwaysThreeColumns,
               TcxCheckBoxNullValueShowingStyle NullStyle);
// The check mark of the mask in Color, its cell placed two pixels up and left
// of R and cut to R.
void DrawCheckMark(TcxCanvas* Canvas, const TRect& R, TColor Color);
void GetCheckSize(TcxCanvas* Canvas, bool NativeStyle, TBitmap* Glyph, TSize& Size, int GlyphCount);
int GetCheckBorderWidth(TcxEditBorderStyle BorderStyle, bool NativeStyle, bool UserGlyph);
int GetCheckBorderWidthOfKind(TcxLookAndFeelKind Kind, bool NativeStyle, bool UserGlyph);

// The check mark: white where the system's empty and checked check boxes
// agree, black where they differ. Made at start-up, freed at shut-down;
// nullptr outside that time.
TBitmap* CheckMarkMask();
void InitCheckMarkMask();
void FreeCheckMarkMask();

// ---- the check box editor ---------------------------------------------------------------------


// The three edit values a check box maps its states to, its captions and look.
class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
    explicit TcxCustomCheckBoxProperties(TPersistent* AOwner);
    ~TcxCustomCheckBoxProperties() override;
    void Assign(TPersistent* Source) override;

    // Checked for ValueChecked, unchecked for ValueUnchecked, grayed for
    // anything else (Null and unknown values included).
    TcxCheckBoxState EditValueToState(const Variant& Value);
    Variant StateToEditValue(TcxCheckBoxState State) const;
    String StateToDisplayText(TcxCheckBoxState State) const;

    virtual TBitmap* GetGlyph();
    virtual bool IsCaptionShownInplace() { return false; }

    bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2) override;
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    bool IsActivationChar(char32_t Key) override { return Key == U' '; }
    uint8_t GetSpecialFeatures() override { return TcxCustomEditProperties::GetSpecialFeatures() | 4; }
    uint16_t GetSupportedOperations() override { return 0x05AD; }
    bool CanCompareEditValue() override { return true; }
    bool FiresOwnChangeEvent() override { return true; }
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void FormatDisplayText(const Variant& EditValue, String& Text) override;
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);
    TAlignment GetCheckAlignment() const { return FAlignment; }
    void SetCheckAlignment(TAlignment Value);
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool IsCaptionAssigned() const { return FCaptionAssigned; }
    void ClearCaptionAssigned() { FCaptionAssigned = false; }
    const String& GetDisplayChecked() const { return FDisplayChecked; }
    void SetDisplayChecked(const String& Value);
    const String& GetDisplayGrayed() const { return FDisplayGrayed; }
    void SetDisplayGrayed(const String& Value);
    const String& GetDisplayUnchecked() const { return FDisplayUnchecked; }
    void SetDisplayUnchecked(const String& Value);
    bool GetFullFocusRect() const { return FFullFocusRect; }
    void SetFullFocusRect(bool Value);
    void SetGlyph(TBitmap* Value);
    bool HasGlyph() const { return FGlyph != nullptr; }
    int GetGlyphCount() const { return FGlyphCount; }
    void SetGlyphCount(int Value);
    bool GetMultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TcxCheckBoxNullValueShowingStyle GetNullStyle() const { return FNullStyle; }
    void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value);
    bool GetUseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
    void SetUseAlignmentWhenInplace(bool Value);
    const Variant& GetValueChecked() const { return FValueChecked; }
    // Refused (kept as it was): Null, or a value equal to one of the three.
    void SetValueChecked(const Variant& Value);
    const Variant& GetValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const Variant& Value);
    const Variant& GetValueGrayed() const { return FValueGrayed; }
    // Refused when equal to one of the three; Null is allowed.
    void SetValueGrayed(const Variant& Value);

private:
    bool EqualsOneOfTheValues(const Variant& Value) const;
    bool TakesValue(const Variant& Value);
    template <typename T>
    void Store(T& Field, const T& Value);
    bool FAllowGrayed = false;
    TAlignment FAlignment = taLeftJustify;
    String FCaption;
    bool FCaptionAssigned = false;
    String FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
    bool FFullFocusRect = false;
    std::unique_ptr<TBitmap> FGlyph;
    int FGlyphCount = 6;
    bool FMultiLine = false;
    TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
    bool FUseAlignmentWhenInplace = false;
    Variant FValueChecked, FValueGrayed, FValueUnchecked;
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
    LORVANE_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
    explicit TcxCheckBoxProperties(TPersistent* AOwner);
};

// A check box has no frame of its own.
class TcxCheckBoxStyle : public TcxEditStyle {
    LORVANE_CLASS(TcxCheckBoxStyle, TcxEditStyle)
public:
    using TcxEditStyle::TcxEditStyle;
    bool HasBorder() const override { return false; }
};

// Where the check and its caption are, and how they show.
class TcxCustomCheckBoxViewInfo : public TcxCustomEditViewInfo {
    LORVANE_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomEditViewInfo)
public:
    void InternalPaint(TcxCanvas* ACanvas) override;
    void Assign(TObject* Source) override;
    bool InvalidateChanges(TWinControl* Control, const TRect& InnerEditRect, TcxCustomEditViewInfo* Prev) override;
    bool IsHotTrackPoint(const TPoint& P) const override;
    void ShiftBy(int DX, int DY) override;

    int Alignment = 0;   // 0 left, 1 right, 2 centred
    TRect CheckRect{}, TextRect{}, FocusRect{};
    TcxEditCheckState CheckButtonState = ecsNormal;
    TcxCheckBoxState CheckState = cbsUnchecked;
    TcxEditBorderStyle CheckBorderStyle = ebsFlat;
    TBitmap* Glyph = nullptr;
    int GlyphCount = 6;
    TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
    String Caption;
    bool MultiLine = false;
    bool Native = false;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
    LORVANE_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    void GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue, const TcxEditSizeProperties& SizeProperties,
                            TSize& Size) override;

private:
    TcxCustomCheckBoxProperties* CheckProperties() const
    {
        return static_cast<TcxCustomCheckBoxProperties*>(GetProperties());
    }
    String CaptionShown() const;
};

class TcxCustomCheckBox : public TcxCustomEdit {
    LORVANE_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
    TcxCustomCheckBoxProperties* ActiveCheckProperties()
    {
        return static_cast<TcxCustomCheckBoxProperties*>(GetActiveProperties());
    }
    TcxCustomCheckBoxViewInfo* CheckViewInfo() const
    {
        return static_cast<TcxCustomCheckBoxViewInfo*>(GetViewInfo());
    }

    TcxCheckBoxState GetState();
    void SetState(TcxCheckBoxState Value);
    bool GetChecked() { return GetState() == cbsChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
    void Clear() override { SetState(cbsUnchecked); }
    // The user's toggle: unchecked, (grayed,) checked, unchecked again.
    virtual void Toggle();
    bool IsSpacePressed() const { return FSpacePressed; }
    // The left button went down on the control and has not come up.
    bool IsPressedOnControl() const { return FPressedOnControl; }

    void InternalSetEditValue(const Variant& Value, bool ValidateEditValue) override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomEdit::PropertiesChanged;
    void ProcessViewInfoChanges(TcxCustomEditViewInfo* OldViewInfo, bool IsMouseEvent) override;
    bool CanClickWhileLoading() override { return IsDataBound(); }
    // A check box draws no frame: its style's edges are neither used nor kept.
    TcxContainerStyleValues GetHiddenStyleValues() const override
    {
        TcxContainerStyleValues Values = TcxCustomEdit::GetHiddenStyleValues();
        Values.Include(csvEdges);
        return Values;
    }
    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void DoEditKeyPress(char32_t& Key) override;
    void DoEditKeyUp(WORD& Key, TShiftState Shift) override;
    // Whether a form would have to keep the state: only what the action
    // (if any) does not already say.
    bool IsStateStored();
    // Sets the state as the program does, not as a click: neither the change
    // events nor the click (which would run the action again) fire.
    void SetStateQuietly(TcxCheckBoxState Value);

protected:
    friend class TcxCheckBoxActionLink;
    TcxCustomCheckBox(TComponent* AOwner, const TcxEditClasses& Classes);
    TControlActionLink* CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    void Loading() override;
    void Loaded() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMDialogChar(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;

private:
    void SetCheckButtonState(TcxEditCheckState Value);
    void InvalidateCheck();
    bool FSpacePressed = false;
    bool FPressedOnControl = false;
    bool FStateSetWhileLoading = false;
    bool FQuiet = false;   // inside SetStateQuietly
    TcxCheckBoxState FLoadedState = cbsUnchecked;
};

// A check box's link to its action: the action's Checked is shown as the
// box's state, as long as the box showed the action's state before.
class TcxCheckBoxActionLink : public TControlActionLink {
public:
    explicit TcxCheckBoxActionLink(TcxCustomCheckBox* AClient) : TControlActionLink(AClient), FClient(AClient) {}
    void SetChecked(bool Value) override;

protected:
    // A grayed box, or one the user set apart from the action, keeps its
    // own state. WasChecked is the action's state before the change.
    bool IsCheckedLinked(bool WasChecked) const;

private:
    TcxCustomCheckBox* FClient;
};

class TcxCheckBox : public TcxCustomCheckBox {
    LORVANE_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
    explicit TcxCheckBox(TComponent* AOwner);
    TcxCheckBoxProperties* GetProperties() const
    {
        return static_cast<TcxCheckBoxProperties*>(TcxCustomEdit::GetProperties());
    }
};

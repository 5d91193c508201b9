#pragma once
// The date editor: a popup editor whose value is a date or a date and time,
// and whose drop-down is the month calendar. It keeps the time of day of a
// date-only value while the user picks or types another day.

#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/value/cxCalendar.h"
#include "ui/foundation/cxDateUtils.h"

class TcxCustomDateEdit;

enum TDateOnError { deNoChange = 0, deToday = 1, deNull = 2 };
enum TcxInputKind { ikStandard = 0, ikMask = 1, ikRegExpr = 2 };

// The calendar as the date editor drops it down: it closes the popup with a
// reason and follows the editor's keys.
class TcxPopupCalendar : public TcxCustomCalendar {
public:
    explicit TcxPopupCalendar(TcxCustomDateEdit* AEdit);

    TcxCustomDateEdit* GetEdit() const { return FEdit; }
    std::function<void(TObject* Sender, PopupCloseReason Reason)> OnHidePopup;

    void CheckHotTrack() override;
    void HidePopup(TObject* Sender, int Reason) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;

protected:
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    TcxCustomDateEdit* FEdit;
};

// Sends the calendar the keys that close it while one of its buttons has the focus.
class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
public:
    explicit TcxDateEditPopupWindow(TWinControl* AOwnerControl);
    virtual bool IsCalendarKey(WORD Key, TShiftState Shift);

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
};

// Which of the settings were set explicitly: the text settings', the
// buttons, the input kind and the two bounds.
class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
    LORVANE_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    void Assign(TPersistent* Source) override;
    void RestoreDefaults() override;
    bool GetDateButtons() const { return FDateButtons; }
    void SetDateButtons(bool Value) { SetFlag(FDateButtons, Value); }
    bool GetInputKind() const { return FInputKind; }
    void SetInputKind(bool Value) { SetFlag(FInputKind, Value); }
    bool GetMaxDate() const { return FMaxDate; }
    void SetMaxDate(bool Value) { SetFlag(FMaxDate, Value); }
    bool GetMinDate() const { return FMinDate; }
    void SetMinDate(bool Value) { SetFlag(FMinDate, Value); }

private:
    bool FDateButtons = false, FInputKind = false, FMaxDate = false, FMinDate = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
    LORVANE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
    explicit TcxCustomDateEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    TcxCustomEditClass GetEditClass() const override;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 3; }
    bool PostsOnCloseUp() override { return true; }
    bool PopupShrinksToFit() override { return false; }
    TcxEditPopupWindowClass GetPopupWindowClass() const override
    {
        return &NewEditPopupWindowOf<TcxDateEditPopupWindow>;
    }
    bool CanValidate() override { return true; }
    bool CanCompareEditValue() override { return true; }
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    // A date text is read once, where checking it and showing it read it twice.
    bool TryEditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;

    bool GetArrowsForYear() const { return FArrowsForYear; }
    void SetArrowsForYear(bool Value);
    // The buttons set, or those of the kind until some were set.
    TDateButtons GetDateButtons() const;
    void SetDateButtons(TDateButtons Value);
    bool IsDateButtonsAssigned() const { return DateValues()->GetDateButtons(); }
    TDateOnError GetDateOnError() const { return FDateOnError; }
    void SetDateOnError(TDateOnError Value);
    // The input kind set, or that of the kind until one was set.
    TcxInputKind GetInputKind() const;
    void SetInputKind(TcxInputKind Value);
    bool IsInputKindAssigned() const { return DateValues()->GetInputKind(); }
    TcxCalendarKind GetKind() const { return FKind; }
    void SetKind(TcxCalendarKind Value);
    bool GetSaveTime() const { return FSaveTime; }
    void SetSaveTime(bool Value);
    bool GetShowTime() const { return FShowTime; }
    void SetShowTime(bool Value);
    bool GetYearsInMonthList() const { return FYearsInMonthList; }
    void SetYearsInMonthList(bool Value);
    // 0 sets no bound; a bound that was never set, or whose assigned flag
    // was cleared, is 0.
    TDateTime GetMinDate() const { return DateValues()->GetMinDate() ? FMinDate : 0; }
    void SetMinDate(TDateTime Value);
    TDateTime GetMaxDate() const { return DateValues()->GetMaxDate() ? FMaxDate : 0; }
    void SetMaxDate(TDateTime Value);
    bool IsMaxDateAssigned() const { return DateValues()->GetMaxDate(); }
    bool IsMinDateAssigned() const { return DateValues()->GetMinDate(); }
    TClass GetAssignedValuesClass() const override { return ClassOf<TcxDateEditPropertiesValues>(); }

    // A bound counts when it is not 0; two bounds count only when the
    // upper lies above the lower, else neither does.
    bool IsValueBoundDefined(bool Upper) const;
    bool IsValueBoundsDefined() const { return IsValueBoundDefined(false) || IsValueBoundDefined(true); }
    // The text of an empty editor.
    String GetEmptyDateText(bool Focused) const;
    // The date of a text: Null for the empty text, else the date read, else
    // (with DateOnError deToday) today or now, else Null.
    void TextToDate(const String& Text, Variant& Value) const;
    bool ShowsTime(bool Focused, TDateTime Date) const;
    // EConvertError "不能转换为日期" for a value that is no date, number or date text.
    String EditValueToDateText(const Variant& EditValue, bool Focused) const;
    // The text of a date as the editor shows it, focused or not.
    String DateToText(TDateTime Date, bool Focused) const;

private:
    TcxDateEditPropertiesValues* DateValues() const
    {
        return static_cast<TcxDateEditPropertiesValues*>(GetAssignedValues());
    }
    bool FArrowsForYear = true;
    TDateButtons FDateButtons;
    TDateOnError FDateOnError = deNoChange;
    TcxInputKind FInputKind = ikRegExpr;
    TcxCalendarKind FKind = ckDate;
    bool FSaveTime = true;
    bool FShowTime = true;
    bool FYearsInMonthList = true;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
    LORVANE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
    explicit TcxDateEditProperties(TPersistent* AOwner);
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
    LORVANE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
    ~TcxCustomDateEdit() override;
    TcxCustomDateEditProperties* GetActiveProperties();
    TcxCustomDateEditProperties* GetDateProperties() const;

    // The null date for no date.
    TDateTime GetDate();
    // Clamped to the bounds in force; a date-only editor that keeps its
    // time adds the time it keeps to a value without one.
    void SetDate(TDateTime Value);
    void Clear() override;
    TcxPopupCalendar* GetCalendar() const { return FCalendar; }
    TDateTime GetDroppedDownDate() const { return FDroppedDownDate; }
    // The time of day a date-only editor keeps.
    TDateTime GetSavedTime() const { return FSavedTime; }
    void SetSavedTime(TDateTime Value) { FSavedTime = Value; }
    // The text the editor shows for its value, focused or not.
    String GetDisplayText();
    void CheckEditorValueBounds();

    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void InternalSetEditValue(const Variant& Value, bool ValidateEditValue) override;
    void SetValidatedDisplayValue(const Variant& Value) override;
    void FormatDisplayText(String& Text) override { Text = GetDisplayText(); }
    void DropDown() override;
    // The calendar's popup runs no message loop of its own.
    void CreatePopupWindow() override;
    void SetupPopupWindow() override;

protected:
    TcxCustomDateEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void PopupWindowShowed(TObject* Sender) override;
    void PopupWindowClosed(TObject* Sender) override;

private:
    friend class TcxPopupCalendar;
    void DateChanged(TObject* Sender);
    TDateTime GetDateForPopup();
    String DateToDisplayText(TDateTime Date);
    void UpdateSavedTime(const Variant& Value);

    TcxPopupCalendar* FCalendar = nullptr;
    TDateTime FDroppedDownDate = cxNullDate;
    TDateTime FSavedTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
    LORVANE_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
    explicit TcxDateEdit(TComponent* AOwner);
    TcxDateEditProperties* GetProperties() const;
};

void RegisterDateEditProperties();

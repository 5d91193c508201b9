/*
 * Lets a date, with or without a time of day, be typed as text or picked from a drop-down
 * calendar, and keeps it as the edit value. Typed text goes through ValidateDisplayValue, which
 * parses it, applies the fallback for unreadable text and checks the bounds, and then through
 * SetValidatedDisplayValue into InternalSetEditValue. A pick goes from the calendar to DateChanged
 * and ends in the same InternalSetEditValue. In the date-only kind the time of day lives beside
 * the text in FSavedTime, so it must be up to date before a day is turned into a value. Settings
 * that have an "assigned" flag fall back to the kind's own choice until they are set.
 */
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxDateUtils.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxMessageWindow.h"

namespace {

// The time of day as a positive fraction on either side of day 0: 45000.25 and -2.25 both give
// 0.25, which is the form WithTime expects back.
TDateTime TimeOf(TDateTime Value)
{
    return std::fabs(Value - std::trunc(Value));
}

// Day plus time of day, counted backwards before 30 December 1899.
TDateTime WithTime(TDateTime Day, TDateTime Time)
{
    // Truncating first drops a time the day already carries, so the new time replaces it: 45000.75
    // with 0.25 gives 45000.25. Before day 0 the fraction is subtracted, so day -2 with 0.25 gives
    // -2.25, not -1.75, which would fall on another day.
    return std::trunc(Day) + DateSign(Day) * Time;
}

// The null date is an ordinary number to the compiler, so it has to become Null here or it would
// be stored as a real date.
Variant DateValue(TDateTime Date)
{
    return Date == cxNullDate ? Null() : VarFromDateTime(Date);
}

}  // namespace

// ---- the popup calendar -----------------------------------------------------------------------

TcxPopupCalendar::TcxPopupCalendar(TcxCustomDateEdit* AEdit) : TcxCustomCalendar(AEdit), FEdit(AEdit) {}

// Hot tracking runs only while the editor is dropped down. Otherwise the hot area is cleared, so
// that no part stays highlighted for the next opening.
void TcxPopupCalendar::CheckHotTrack()
{
    if (FEdit->GetDroppedDown())
        TcxCustomCalendar::CheckHotTrack();
    else
        SetHotArea(0);
}

void TcxPopupCalendar::HidePopup(TObject* Sender, int Reason)
{
    // The inherited part runs before the handler, which the editor's constructor binds to
    // PostCloseUp with the same reason.
    TcxCustomCalendar::HidePopup(Sender, Reason);
    if (OnHidePopup) OnHidePopup(Sender, static_cast<PopupCloseReason>(Reason));
}

void TcxPopupCalendar::KeyDown(WORD& Key, TShiftState Shift)
{
    // Key is passed by reference, so the switch below sees whatever the inherited handler left in
    // it; a key set to 0 there matches no case.
    TcxCustomCalendar::KeyDown(Key, Shift);
    const bool Alt = Shift.Contains(ssAlt);
    switch (Key) {
    case VK_TAB:
        // With a time of day to edit, Tab does not close the popup.
        if (GetKind() != ckDate) break;
        // The pick is reported before the popup closes, and only if the properties ask for it;
        // otherwise Tab leaves the editor's date as it was.
        if (FEdit->GetActiveProperties()->PostPopupValueOnTab) DoDateTimeChanged();
        // The focus is in the popup, not in the editor: the calendar closes
        // itself for the Tab, and the editor then takes the key as its own.
        HidePopup(this, pcrTab);
        static_cast<TcxCustomEdit*>(FEdit)->DoEditKeyDown(Key, Shift);
        break;
    case VK_RETURN:
        // While the month list is open, Enter neither closes the calendar nor reports a date.
        if (IsMonthListShowing()) break;
        HidePopup(this, pcrAccept);
        DoDateTimeChanged();
        break;
    case VK_ESCAPE:
        // Escape backs out one level at a time: an open month list is closed first and the
        // calendar stays. In years mode the whole popup is cancelled at once.
        if (!IsMonthListShowing() || GetMonthList()->IsYearsMode())
            HidePopup(this, pcrCancel);
        else
            GetMonthList()->ClosePopup();
        break;
    case VK_UP:
    case VK_DOWN:
        // Alt with an arrow toggles the popup; a plain arrow has no further effect here.
        if (Alt) HidePopup(this, pcrToggle);
        break;
    case VK_F4:
        // Alt+F4 is left alone, since Windows uses it to close a window.
        if (!Alt) HidePopup(this, pcrToggle);
        break;
    default: break;
    }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomCalendar::MouseMove(Shift, X, Y);
    // Dragged out of the calendar, the selection goes back to the editor's date.
    const TRect Client = GetClientRect();
    const TPoint P = Point(X, Y);
    // The selection returns only while the left button is held outside the client area. A running
    // arrow timer holds this back, so the selection is not reset while it ticks.
    if (Shift.Contains(ssLeft) && !PtInRect(&Client, P) && !GetArrowTimer()->GetEnabled()) {
        InternalSetSelectDate(false, DateTimeTrunc(FEdit->GetDate()));
        Invalidate();
    }
}

// ---- the popup window -------------------------------------------------------------------------

TcxDateEditPopupWindow::TcxDateEditPopupWindow(TWinControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl)
{
    // The form must see keys before its focused control does, or KeyDown below would miss those
    // pressed while a calendar button has the focus.
    KeyPreview = true;
}

// Tells which keys the window passes on to the calendar when another control has the focus. An
// owner that is not a date editor gets none, and KeyDown relies on that for its unchecked cast.
bool TcxDateEditPopupWindow::IsCalendarKey(WORD Key, TShiftState Shift)
{
    auto* Edit = dynamic_cast<TcxCustomDateEdit*>(GetOwnerControl());
    if (!Edit) return false;
    TcxPopupCalendar* Calendar = Edit->GetCalendar();
    switch (Key) {
    case VK_ESCAPE: {
        TWinControl* Active = GetActiveControl();
        // Escape is passed on only from one of the calendar's four buttons; with the focus
        // anywhere else it is not.
        for (TCalendarButton B : {btnClear, btnNow, btnToday, btnOk})
            if (Active == Calendar->GetButton(B)) return true;
        return false;
    }
    case VK_UP:
    // The comparison is exact, so Alt+Down is passed on but Ctrl+Alt+Down is not, although the
    // calendar itself only asks whether Alt is among the keys held.
    case VK_DOWN: return Shift == TShiftState{ssAlt};
    case VK_F4: return !Shift.Contains(ssAlt);
    default: return false;
    }
}

void TcxDateEditPopupWindow::KeyDown(WORD& Key, TShiftState Shift)
{
    // The inherited window goes first, and a key it has set to 0 is taken as used up.
    TcxPopupEditPopupWindow::KeyDown(Key, Shift);
    if (Key == 0 || !IsCalendarKey(Key, Shift)) return;
    // The calendar answers the key itself when it has the focus.
    auto* Edit = static_cast<TcxCustomDateEdit*>(GetOwnerControl());
    if (GetActiveControl() == Edit->GetCalendar()) return;
    Edit->GetCalendar()->KeyDown(Key, Shift);
    // Zeroing the key marks it as handled, so the focused button does not act on it as well.
    Key = 0;
}

// ---- the properties ---------------------------------------------------------------------------

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner)
{
    RecreateAssignedValues();
    ImmediateDropDown = false;
    SetPopupSizeable(false);
}

// Copies which date settings count as set, not their values. A source of another class changes
// only the inherited flags. The guard ends the update even if a step throws.
void TcxDateEditPropertiesValues::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::Assign(Source);
    if (auto* Other = dynamic_cast<TcxDateEditPropertiesValues*>(Source)) {
        SetDateButtons(Other->FDateButtons);
        SetInputKind(Other->FInputKind);
        SetMaxDate(Other->FMaxDate);
        SetMinDate(Other->FMinDate);
    }
}

// With the flags cleared, GetDateButtons and GetInputKind follow the kind again. The values in the
// properties' fields stay but are no longer used for those two.
void TcxDateEditPropertiesValues::RestoreDefaults()
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::RestoreDefaults();
    SetDateButtons(false);
    SetInputKind(false);
    SetMaxDate(false);
    SetMinDate(false);
}

TcxDateEditProperties::TcxDateEditProperties(TPersistent* AOwner) : TcxCustomDateEditProperties(AOwner)
{
    // The initializer of a function-local static runs once, at the first construction, so the
    // properties are registered a single time for the class however many objects are made.
    static const bool published = [] {
        using D = TcxDateEditProperties;
        // The kind first: the buttons and the input kind not set follow it.
        static const TEnumNames kinds = {"ckDate", "ckDateTime"};
        PublishEnum<D>("Kind", &D::GetKind, &D::SetKind, ckDate, kinds);
        PublishBool<D>("ArrowsForYear", &D::GetArrowsForYear, &D::SetArrowsForYear, true);
        // The buttons and the input kind are stored whenever they were set,
        // the kind's own included: the kind's would stand in for them.
        static const TEnumNames buttons = {"btnClear", "btnNow", "btnToday", "btnOk"};
        TPropInfo& dateButtons =
            PublishSet<D>("DateButtons", &D::GetDateButtons, &D::SetDateButtons, TDateButtons{}, buttons);
        // No default is compared when storing; only the assigned flag decides. The same holds for
        // InputKind below.
        dateButtons.HasDefault = false;
        dateButtons.Stored = [](TObject& O) { return static_cast<D&>(O).IsDateButtonsAssigned(); };
        using DV = TcxDateEditPropertiesValues;
        // The flags themselves are published on the values class under the same names as the
        // settings they stand for.
        PublishBool<DV>("DateButtons", &DV::GetDateButtons, &DV::SetDateButtons, false);
        PublishBool<DV>("InputKind", &DV::GetInputKind, &DV::SetInputKind, false);
        PublishBool<DV>("MaxDate", &DV::GetMaxDate, &DV::SetMaxDate, false);
        PublishBool<DV>("MinDate", &DV::GetMinDate, &DV::SetMinDate, false);
        static const TEnumNames onError = {"deNoChange", "deToday", "deNull"};
        PublishEnum<D>("DateOnError", &D::GetDateOnError, &D::SetDateOnError, deNoChange, onError);
        static const TEnumNames inputKinds = {"ikStandard", "ikMask", "ikRegExpr"};
        TPropInfo& inputKind = PublishEnum<D>("InputKind", &D::GetInputKind, &D::SetInputKind, ikRegExpr, inputKinds);
        inputKind.HasDefault = false;
        inputKind.Stored = [](TObject& O) { return static_cast<D&>(O).IsInputKindAssigned(); };
        // A bound is stored whenever it was set, 0 included.
        PublishFloat<D>("MaxDate", &D::GetMaxDate, &D::SetMaxDate, 0).Stored = [](TObject& O) {
            return static_cast<D&>(O).IsMaxDateAssigned();
        };
        PublishFloat<D>("MinDate", &D::GetMinDate, &D::SetMinDate, 0).Stored = [](TObject& O) {
            return static_cast<D&>(O).IsMinDateAssigned();
        };
        PublishBool<D>("SaveTime", &D::GetSaveTime, &D::SetSaveTime, true);
        PublishBool<D>("ShowTime", &D::GetShowTime, &D::SetShowTime, true);
        PublishBool<D>("YearsInMonthList", &D::GetYearsInMonthList, &D::SetYearsInMonthList, true);
        UnpublishSettings<D>({"ClearKey", "ClickKey", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

// Copies the fields directly, not through the setters, because a setter would mark its setting as
// assigned. Settings the source left to its kind therefore stay unassigned here too. A source that
// is not a date editor's properties gives only the inherited part.
void TcxCustomDateEditProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomPopupEditProperties::Assign(Source);
    auto* Src = dynamic_cast<TcxCustomDateEditProperties*>(Source);
    if (!Src) return;
    FArrowsForYear = Src->FArrowsForYear;
    DateValues()->SetDateButtons(Src->IsDateButtonsAssigned());
    FDateButtons = Src->FDateButtons;
    DateValues()->SetInputKind(Src->IsInputKindAssigned());
    FInputKind = Src->FInputKind;
    FDateOnError = Src->FDateOnError;
    FKind = Src->FKind;
    FSaveTime = Src->FSaveTime;
    FShowTime = Src->FShowTime;
    FYearsInMonthList = Src->FYearsInMonthList;
    // The flag travels with the bound, so a bound explicitly set to 0 remains different from one
    // never set.
    DateValues()->SetMinDate(Src->DateValues()->GetMinDate());
    FMinDate = Src->FMinDate;
    DateValues()->SetMaxDate(Src->DateValues()->GetMaxDate());
    FMaxDate = Src->FMaxDate;
}

TcxCustomEditClass TcxCustomDateEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxDateEdit>;
}

// For settings without an assigned flag: an equal value is ignored, so Changed is called only for
// a real change.
template <typename T>
static void SetAndTell(TcxCustomDateEditProperties* P, T& Field, T Value)
{
    if (Field == Value) return;
    Field = Value;
    P->Changed();
}

void TcxCustomDateEditProperties::SetArrowsForYear(bool Value) { SetAndTell(this, FArrowsForYear, Value); }
void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) { SetAndTell(this, FDateOnError, Value); }
void TcxCustomDateEditProperties::SetKind(TcxCalendarKind Value) { SetAndTell(this, FKind, Value); }
void TcxCustomDateEditProperties::SetSaveTime(bool Value) { SetAndTell(this, FSaveTime, Value); }
void TcxCustomDateEditProperties::SetShowTime(bool Value) { SetAndTell(this, FShowTime, Value); }
void TcxCustomDateEditProperties::SetYearsInMonthList(bool Value) { SetAndTell(this, FYearsInMonthList, Value); }
// A bound set is assigned, 0 included, so that a stream keeps it.
void TcxCustomDateEditProperties::SetMinDate(TDateTime Value)
{
    // The flag is part of the test: setting 0 on fresh properties changes no number but must still
    // mark the bound as assigned. Only a repeated set of the same value is skipped.
    if (DateValues()->GetMinDate() && FMinDate == Value) return;
    FMinDate = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    // The flag and the notice belong to one update, and the field already holds the new bound when
    // Changed is called.
    DateValues()->SetMinDate(true);
    Changed();
}

void TcxCustomDateEditProperties::SetMaxDate(TDateTime Value)
{
    if (DateValues()->GetMaxDate() && FMaxDate == Value) return;
    FMaxDate = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    DateValues()->SetMaxDate(true);
    Changed();
}

// Until buttons are set, the kind chooses them: Clear and Now with a time of day, Clear and Today
// without. A later change of kind then changes the buttons too.
TDateButtons TcxCustomDateEditProperties::GetDateButtons() const
{
    if (IsDateButtonsAssigned()) return FDateButtons;
    return FKind == ckDateTime ? TDateButtons{btnClear, btnNow} : TDateButtons{btnClear, btnToday};
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value)
{
    // An unassigned setting goes on even if the value matches the field, so that choosing the
    // kind's own buttons explicitly pins them.
    if (IsDateButtonsAssigned() && FDateButtons == Value) return;
    FDateButtons = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    DateValues()->SetDateButtons(true);
    Changed();
}

// Until set, the date-time kind uses a mask and the date kind a regular expression. Callers use
// this getter, since the field may hold a value that is not in force.
TcxInputKind TcxCustomDateEditProperties::GetInputKind() const
{
    if (IsInputKindAssigned()) return FInputKind;
    return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value)
{
    if (IsInputKindAssigned() && FInputKind == Value) return;
    FInputKind = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    DateValues()->SetInputKind(true);
    Changed();
}

// A bound of 0 means no bound. When both are set they count only if the upper is greater than the
// lower: with 45000 and 44000 neither is applied, while 45000 and 0 leaves just the lower one.
bool TcxCustomDateEditProperties::IsValueBoundDefined(bool Upper) const
{
    const TDateTime low = GetMinDate(), high = GetMaxDate();
    if (low != 0 && high != 0) return high > low;
    return (Upper ? high : low) != 0;
}

String TcxCustomDateEditProperties::GetEmptyDateText(bool) const
{
    // No edit mask lays out the text of this editor: its empty text is empty.
    return String();
}

// Turns text into a date or Null. Empty text is Null whatever the fallback setting. Unreadable
// text becomes today, or now in the date-time kind, under deToday; under deNoChange and deNull it
// is Null.
void TcxCustomDateEditProperties::TextToDate(const String& Text, Variant& Value) const
{
    Value = Null();
    if (Text == GetEmptyDateText(false) || Text == GetEmptyDateText(true)) return;
    // Failure is recognised by Date still being the null date, not by the call's result.
    TDateTime Date = cxNullDate;
    TryTextToDateTime(Text, !GetFormatController()->UseSystemDateTimeFormats, Date);
    if (Date != cxNullDate)
        Value = VarFromDateTime(Date);
    else if (FDateOnError == deToday)
        Value = VarFromDateTime(FKind == ckDateTime ? Now() : ::Date());
}

// Decides whether DateToText keeps the time. For 45000.25 in the date kind with ShowTime on and
// the regular expression input, the focused text drops the time and the unfocused text keeps it.
bool TcxCustomDateEditProperties::ShowsTime(bool Focused, TDateTime Date) const
{
    const bool HasTime = DateTimeFrac(Date) != 0;
    // A mask has fixed places for the time, so midnight is kept there too; other input kinds leave
    // midnight out.
    if (Focused && FKind == ckDateTime) return HasTime || GetInputKind() == ikMask;
    if (Focused) return FShowTime && HasTime && GetInputKind() == ikStandard;
    return !(FKind == ckDate && !FShowTime);
}

// Null, empty, an empty string and the null date all give the empty text. A string that TextToDate
// turns into Null, or a value of some other type, raises EConvertError, so callers that must not
// fail use TryEditValueToDisplayValue.
String TcxCustomDateEditProperties::EditValueToDateText(const Variant& EditValue, bool Focused) const
{
    if (VarIsNull(EditValue) || VarIsEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty()) ||
        IsVarNullDate(EditValue))
        return GetEmptyDateText(Focused);
    TDateTime Date = cxNullDate;
    if (VarIsStr(EditValue)) {
        Variant Value;
        TextToDate(VarToStr(EditValue), Value);
        if (VarIsNull(Value)) throw EConvertError(GetLocalizedString("不能转换为日期"));
        Date = Value.AsDouble();
    } else if (VarIsDate(EditValue) || VarIsNumeric(EditValue)) {
        Date = EditValue.AsDouble();
    } else {
        throw EConvertError(GetLocalizedString("不能转换为日期"));
    }
    return DateToText(Date, Focused);
}

String TcxCustomDateEditProperties::DateToText(TDateTime Date, bool Focused) const
{
    // The time is cut from the value before formatting, so a hidden time cannot reach the text.
    if (!ShowsTime(Focused, Date)) Date = DateTimeTrunc(Date);
    String Text;
    if (Focused)
        DateTimeToTextEx(GetInputKind() == ikMask, FKind == ckDateTime, false, Text, Date);
    else
        DateTimeToTextLocale(false, Text, Date);
    return TrimRight(Text);
}

void TcxCustomDateEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                          bool EditFocused)
{
    DisplayValue = Variant(EditValueToDateText(EditValue, EditFocused));
}

// Checks only the type, or for a string that a date can be read from it; the bounds are not looked
// at. Under deToday an unreadable string passes, because TextToDate supplies a date for it.
bool TcxCustomDateEditProperties::IsEditValueValid(Variant& EditValue, bool)
{
    if (!VarIsStr(EditValue))
        return VarIsNull(EditValue) || VarIsEmpty(EditValue) || VarIsDate(EditValue) || VarIsNumeric(EditValue);
    try {
        Variant Value;
        TextToDate(VarToStr(EditValue), Value);
        return !VarIsNull(Value) && !IsVarNullDate(Value);
    } catch (const Exception&) {
        return false;
    }
}

// A string is parsed once for both the check and the text. On false, DisplayValue is left
// untouched on this path.
bool TcxCustomDateEditProperties::TryEditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                             bool EditFocused)
{
    if (!VarIsStr(EditValue))
        return TcxCustomPopupEditProperties::TryEditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
    // What IsEditValueValid asks of a text, and the date EditValueToDateText
    // would read from it again.
    Variant Value;
    try {
        TextToDate(VarToStr(EditValue), Value);
    } catch (const Exception&) {
        return false;
    }
    if (VarIsNull(Value) || IsVarNullDate(Value)) return false;
    DisplayValue = Variant(DateToText(Value.AsDouble(), EditFocused));
    return true;
}

// Replaces the typed text with the value to store: a date, or the empty text for no date. On error
// it puts back the editor's current text and sets ErrorText. It also updates the editor's saved
// time, so SetValidatedDisplayValue can follow with the result.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    auto* DateEdit = dynamic_cast<TcxCustomDateEdit*>(Edit);
    const String Empty = GetEmptyDateText(true);
    auto ShowCurrentText = [&] { DisplayValue = Variant(Edit ? Edit->GetValidationDisplayText() : String()); };
    TDateTime Result = 0;
    bool DisplayValueChanged = false;
    ErrorText = GetLocalizedString("非法日期");
    Error = false;
    try {
        const String Text = VarToStr(DisplayValue);
        // Empty text is no error. Result then stays 0, which is a real day, so the later steps
        // test the text as well as Result.
        if (Text != Empty) Error = !TextToDateEx(Text, Result);
        if (Edit && Edit->HasValidateHandler()) {
            if (Text != Empty && !Error) {
                String Shown;
                // The handler is given the date in the editor's own format, not as typed;
                // unreadable text reaches it unchanged with Error set.
                DateTimeToTextEx(GetInputKind() == ikMask, FKind == ckDateTime, false, Shown, Result);
                DisplayValue = Variant(TrimRight(Shown));
            }
            DoValidate(DisplayValue, ErrorText, Error, Edit, DisplayValueChanged);
            // The handler may have put another text: that one is the date.
            if (!Error && VarToStr(DisplayValue) != Empty) Error = !TextToDateEx(VarToStr(DisplayValue), Result);
        } else if (Error && FDateOnError != deNoChange) {
            // The fallback applies only without a validate handler, which otherwise has the last
            // word on the error. Under deNull the null date leads to the empty text below.
            Result = FDateOnError == deToday ? (FKind == ckDateTime ? Now() : ::Date()) : cxNullDate;
            Error = false;
        }
    } catch (const Exception&) {
        Error = true;
    }
    if (Error) {
        // A text the handler has put in is kept; otherwise the rejected text gives way to the
        // editor's current one.
        if (!DisplayValueChanged) ShowCurrentText();
        return;
    }
    try {
        if (Result != cxNullDate && VarToStr(DisplayValue) != Empty) {
            // A fallback date is checked as well, so today is refused if it lies outside the
            // bounds.
            if ((IsValueBoundDefined(false) && Result < GetMinDate()) || (IsValueBoundDefined(true) && Result > GetMaxDate())) {
                Error = true;
                ErrorText = GetLocalizedString("值超出范围");
                ShowCurrentText();
                return;
            }
            if (FKind == ckDate && DateEdit) {
                // A typed time wins and is remembered. A day alone gets the remembered time if
                // SaveTime is on: 45000 with 0.75 saved becomes 45000.75. With SaveTime off the
                // remembered time is cleared.
                if (DateTimeFrac(Result) != 0)
                    DateEdit->SetSavedTime(TimeOf(Result));
                else if (FSaveTime)
                    Result = WithTime(Result, DateEdit->GetSavedTime());
                else
                    DateEdit->SetSavedTime(0);
            }
            DisplayValue = VarFromDateTime(Result);
        } else {
            // An emptied text, or a date given up: no date at all, and no
            // time of day kept for the next one.
            if (DateEdit) DateEdit->SetSavedTime(0);
            // A string, not Null: SetValidatedDisplayValue sends strings through
            // DisplayValueToEditValue, which turns the empty text into Null.
            DisplayValue = Variant(Empty);
        }
    } catch (const Exception&) {
        Error = true;
        ShowCurrentText();
    }
}

void RegisterDateEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxDateEditProperties>(),
                                             "DateEdit|Represents an edit control with a dropdown calendar");
}

// ---- the editor -------------------------------------------------------------------------------

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomPopupEdit(AOwner, Classes)
{
    // With csSetCaption the control's name would be put in as its text, and a name is not a date.
    ControlStyle -= csSetCaption;
    FCalendar = new TcxPopupCalendar(this);
    // Each way the calendar closes itself reaches the editor here, with the reason that tells
    // accept, cancel, toggle and Tab apart.
    FCalendar->OnHidePopup = [this](TObject* Sender, PopupCloseReason Reason) { PostCloseUp(Sender, Reason); };
    for (TCalendarButton B : {btnClear, btnNow, btnToday, btnOk})
        FCalendar->GetButton(B)->GetLookAndFeel()->SetMasterLookAndFeel(GetPopupLookAndFeel());
    GetDateProperties()->SetPopupControl(FCalendar);
    // Covers a popup window that already exists; CreatePopupWindow does the same for one made
    // later.
    if (GetPopupWindow()) GetPopupWindow()->OwnMessageLoop = false;
}

TcxCustomDateEdit::~TcxCustomDateEdit()
{
    // Undoes the link made in the constructor, so the buttons no longer refer to the popup's look
    // and feel while the editor is torn down.
    for (TCalendarButton B : {btnClear, btnNow, btnToday, btnOk})
        FCalendar->GetButton(B)->GetLookAndFeel()->SetMasterLookAndFeel(nullptr);
}

TcxCustomDateEditProperties* TcxCustomDateEdit::GetActiveProperties()
{
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomPopupEdit::GetActiveProperties());
}

TcxCustomDateEditProperties* TcxCustomDateEdit::GetDateProperties() const
{
    return static_cast<TcxCustomDateEditProperties*>(GetProperties());
}

String TcxCustomDateEdit::GetDisplayText()
{
    Variant Shown;
    PrepareDisplayValue(GetEditValue(), Shown, Focused());
    return VarToStr(Shown);
}

// Gives the null date for Null or an unsupported type. A string value is converted as typed text
// would be, with the fallback and the saved time applied, so the result need not be exactly what
// the string says.
TDateTime TcxCustomDateEdit::GetDate()
{
    const Variant Value = GetEditValue();
    if (VarIsNull(Value)) return cxNullDate;
    if (VarIsDate(Value) || VarIsNumeric(Value)) return Value.AsDouble();
    if (VarIsStr(Value)) {
        Variant Converted;
        DisplayValueToEditValue(Value, Converted, Focused());
        return VarIsNull(Converted) ? cxNullDate : Converted.AsDouble();
    }
    return cxNullDate;
}

void TcxCustomDateEdit::SetDate(TDateTime Value)
{
    if (Value == cxNullDate) {
        InternalSetEditValue(Null(), true);
        return;
    }
    TcxCustomDateEditProperties* P = GetActiveProperties();
    // A day without a time takes over the saved one: with 0.75 saved, setting 45000 stores
    // 45000.75. This must come before storing, because InternalSetEditValue takes the saved time
    // anew from the value it is given.
    if (P->GetKind() == ckDate && DateTimeFrac(Value) == 0)
        Value = P->GetSaveTime() ? WithTime(Value, FSavedTime) : std::trunc(Value);
    InternalSetEditValue(VarFromDateTime(Value), true);
    CheckEditorValueBounds();
}

void TcxCustomDateEdit::Clear()
{
    SetDate(cxNullDate);
}

// Moves a date outside the bounds onto the nearer one, time included: with a lower bound of
// 45000.5, 45000.25 becomes 45000.5. No date at all is left alone.
void TcxCustomDateEdit::CheckEditorValueBounds()
{
    const TDateTime Current = GetDate();
    if (Current == cxNullDate) return;
    TcxCustomDateEditProperties* P = GetActiveProperties();
    // The bound itself is stored, whatever time of day the editor keeps.
    if (P->IsValueBoundDefined(false) && Current < P->GetMinDate())
        InternalSetEditValue(VarFromDateTime(P->GetMinDate()), true);
    else if (P->IsValueBoundDefined(true) && Current > P->GetMaxDate())
        InternalSetEditValue(VarFromDateTime(P->GetMaxDate()), true);
}

void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    TcxCustomDateEditProperties* P = GetActiveProperties();
    P->TextToDate(VarToStr(DisplayValue), EditValue);
    if (VarIsNull(EditValue)) return;
    TDateTime Date = EditValue.AsDouble();
    // The saved time replaces any time in the text. That loses nothing for validated text or a
    // stored string, since ValidateDisplayValue and UpdateSavedTime have recorded their time
    // beforehand.
    if (Date != cxNullDate && P->GetKind() == ckDate && P->GetSaveTime()) Date = WithTime(Date, FSavedTime);
    EditValue = GetFormatController()->UseSystemDateTimeFormats ? Variant(Date) : VarFromDateTime(Date);
}

void TcxCustomDateEdit::UpdateSavedTime(const Variant& Value)
{
    // Starting from 0 means that Null, an unreadable string or SaveTime being off forgets the
    // earlier time instead of carrying it to the next date.
    FSavedTime = 0;
    if (!GetActiveProperties()->GetSaveTime()) return;
    if (VarIsStr(Value)) {
        TDateTime Date = cxNullDate;
        if (TryTextToDateTime(VarToStr(Value), !GetFormatController()->UseSystemDateTimeFormats, Date))
            FSavedTime = TimeOf(Date);
    } else if (VarIsDate(Value) || VarIsNumeric(Value)) {
        FSavedTime = TimeOf(Value.AsDouble());
    }
}

void TcxCustomDateEdit::InternalSetEditValue(const Variant& Value, bool ValidateEditValue)
{
    if (IsBeingDestroyed()) return;
    // The time is taken before the value is stored, so a conversion made during the store already
    // finds the time that belongs to it. The date-time kind carries its time in the value and
    // needs none saved.
    if (GetActiveProperties()->GetKind() == ckDate) UpdateSavedTime(Value);
    TcxCustomPopupEdit::InternalSetEditValue(Value, ValidateEditValue);
}

void TcxCustomDateEdit::SetValidatedDisplayValue(const Variant& Value)
{
    if (VarIsStr(Value)) {
        Variant EditValue;
        DisplayValueToEditValue(Value, EditValue, Focused());
        InternalSetEditValue(EditValue, false);
        return;
    }
    // Storing an already validated date is not a new edit, so the modified state is put back
    // afterwards, also when the store throws.
    SaveModified();
    auto Restore = guard::on_exit([this] { RestoreModified(); });
    InternalSetEditValue(Value, false);
}

void TcxCustomDateEdit::CreatePopupWindow()
{
    TcxCustomPopupEdit::CreatePopupWindow();
    GetPopupWindow()->OwnMessageLoop = false;
}

void TcxCustomDateEdit::DropDown()
{
    // The active properties can be another object than the editor's own, which the constructor set
    // up, so the calendar is handed over at each opening.
    GetActiveProperties()->SetPopupControl(FCalendar);
    TcxCustomPopupEdit::DropDown();
}

TDateTime TcxCustomDateEdit::GetDateForPopup()
{
    return GetDate();
}

// Loads the calendar from the active properties and the current date. The day goes to the calendar
// and the time, in the date-time kind, to its clock.
void TcxCustomDateEdit::SetupPopupWindow()
{
    TcxCustomPopupEdit::SetupPopupWindow();
    TcxCustomDateEditProperties* P = GetActiveProperties();
    FCalendar->HandleNeeded();
    FCalendar->SetColor(GetActiveStyle()->GetColor());
    FCalendar->SetFlat(GetPopupLookAndFeel()->GetKind() != lfStandard);
    FCalendar->SetDateButtons(P->GetDateButtons());
    // Disconnected while the calendar is being filled, so that setting its dates is not taken for
    // a pick by the user; the last line connects it again.
    FCalendar->OnDateTimeChanged = nullptr;
    // Kept apart from Base: with no date the calendar opens on today, but DateChanged must still
    // know that there was no time to carry over.
    FDroppedDownDate = GetDateForPopup();
    const TDateTime Base = FDroppedDownDate == cxNullDate ? ::Date() : FDroppedDownDate;
    // No time editor stands under the clock: the clock holds the time picked with a day.
    if (P->GetKind() == ckDateTime) FCalendar->GetClock()->SetTime(TimeOf(Base));
    FCalendar->SetArrowsForYear(P->GetArrowsForYear());
    FCalendar->SetKind(P->GetKind());
    FCalendar->SetYearsInMonthList(P->GetYearsInMonthList());
    FCalendar->SetFirstDate(std::trunc(Base));
    FCalendar->SetSelectDate(std::trunc(Base));
    FCalendar->GetFont()->Assign(GetActiveStyle()->GetVisibleFont());
    FCalendar->GetFont()->SetColor(clBtnText);
    FCalendar->FullRefresh();
    FCalendar->OnDateTimeChanged = [this](TObject* Sender) { DateChanged(Sender); };
}

void TcxCustomDateEdit::PopupWindowShowed(TObject* Sender)
{
    TcxCustomPopupEdit::PopupWindowShowed(Sender);
    FCalendar->FullRefresh();
    FCalendar->CheckHotTrack();
}

void TcxCustomDateEdit::PopupWindowClosed(TObject* Sender)
{
    TcxCustomPopupEdit::PopupWindowClosed(Sender);
    // Once GetDroppedDown answers false, this clears the hot area.
    FCalendar->CheckHotTrack();
}

String TcxCustomDateEdit::DateToDisplayText(TDateTime Date)
{
    TcxCustomDateEditProperties* P = GetActiveProperties();
    String Text = P->EditValueToDateText(DateValue(Date), true);
    if (P->GetInputKind() != ikStandard || Date == cxNullDate) return Text;
    // A two-digit year that would read back as another century is written whole.
    TDateTime Back = cxNullDate;
    // Only the days are compared, since the text may leave out the time. For example, a 1925 date
    // shown with the year 25 may read back as 2025; the days differ and the text is written again
    // with the full year.
    if (TryTextToDateTime(Text, !GetFormatController()->UseSystemDateTimeFormats, Back) &&
        std::trunc(Back) == std::trunc(Date))
        return Text;
    // The rewritten text follows the same rule on showing the time as the first one.
    const TDateTime Shown = P->ShowsTime(true, Date) ? Date : std::trunc(Date);
    DateTimeToTextEx(false, P->GetKind() == ckDateTime, true, Text, Shown);
    return TrimRight(Text);
}

// Takes over the calendar's pick. The value and the text are both set here, under one lock, and
// the editor is then marked as modified.
void TcxCustomDateEdit::DateChanged(TObject*)
{
    TcxCustomDateEditProperties* P = GetActiveProperties();
    TDateTime Picked = FCalendar->GetSelectDate();
    if (Picked != cxNullDate) {
        // The date-time kind takes the time from the clock. The date kind with SaveTime keeps the
        // time the popup opened with: opened on 45000.75, picking 45010 gives 45010.75; opened
        // without a date, it gives midnight.
        if (P->GetKind() == ckDateTime)
            Picked = WithTime(Picked, FCalendar->GetClock()->GetTime());
        else if (P->GetSaveTime())
            Picked = WithTime(Picked, FDroppedDownDate == cxNullDate ? 0 : TimeOf(FDroppedDownDate));
    }
    const String Text = DateToDisplayText(Picked);
    // The text is compared too, because the user may have typed something not yet validated;
    // picking the unchanged date must then still replace that text.
    if (GetDate() == Picked && GetDisplayText() == Text) return;
    // If editing is refused, neither the value nor the text has been touched yet.
    if (!DoEditing()) return;
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false); });
    // The value goes in before the text, and a cleared pick is stored as Null.
    InternalSetEditValue(DateValue(Picked), true);
    SetInnerEditDisplayValue(Variant(Text));
    // Showing the text counts as the program's own change; the pick is the user's.
    SetModifiedAfterEnter(true);
    SelectAll();
}

TcxDateEdit::TcxDateEdit(TComponent* AOwner)
    : TcxCustomDateEdit(AOwner, DropDownEditClasses(ClassOf<TcxDateEditProperties>()))
{
    // No date is the null date, which a stream leaves out.
    using D = TcxDateEdit;
    static const bool published =
        (AppliedWhenLoaded(PublishFloat<D>("Date", &D::GetDate, &D::SetDate, cxNullDate)),
         PublishEditValues<D>({pevBeepOnEnter, pevEditValue, pevImeMode, pevImeName}), UnpublishWindowExtras<D>(), true);
    (void)published;
}

TcxDateEditProperties* TcxDateEdit::GetProperties() const
{
    // The cast holds because the constructor names TcxDateEditProperties as the properties class.
    return static_cast<TcxDateEditProperties*>(TcxCustomDateEdit::GetProperties());
}

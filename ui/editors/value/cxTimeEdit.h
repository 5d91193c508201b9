#pragma once
// The time editor: a spin editor whose text is a time of day shown through a
// fixed mask, whose buttons and arrow keys step the section under the caret,
// and whose typed characters are corrected section by section. Beside it, its
// rules: the formats and masks of the three time formats on a 24- or 12-hour
// clock (the 12-hour masks follow the locale's designators), the section
// under a position, the value range of a section, and the character check
// that the date editor uses for the time part of its text as well.

#include <string>

#include "platform/ole/Variant.h"
#include "ui/editors/value/cxSpinEdit.h"

enum TcxTimeEditTimeFormat { tfHourMinSec = 0, tfHourMin = 1, tfHour = 2 };

// Sections of a time text.
enum TcxTimeSection { tsHour = 0, tsMin = 1, tsSec = 2, tsAMPM = 3 };

// Seconds one step of a section adds.
constexpr int cxTimeSectionIncrements[] = {3600, 60, 1, 43200};

// The format ("hh:nn:ss", "hh:nn ampm", ...) and the mask of a time format.
String GetTimeEditFormat(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat);
String GetTimeEditMask(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat);
// Rebuilds the 12-hour masks from the locale's designator: each of its
// characters becomes 'c', each blank a blank.
void BuildTimeEditMasks();

// The designators of a style: 0 "A"/"P", 1 "AM"/"PM", 2 the locale's.
void GetAMPMStrings(int Style, String& AM, String& PM);

struct TcxTimeEditPartInfo {
    TcxTimeSection Section = tsHour;
    int Start = 1;    // 1-based
    int Length = 2;
    int AMPMStyle = 2;
    bool Use24HourFormat = true;
};

// The section at the 1-based position Pos of a time text (limited to
// MaxLength when that is above 0), with its start and length.
TcxTimeEditPartInfo GetTimePartInfo(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat, int MaxLength, int Pos);
// The values a digit section takes: minutes and seconds 0..59, hours 0..23 on
// a 24-hour clock and 1..12 on a 12-hour one.
void GetTimeSectionValueRange(TcxTimeSection Section, bool Use24HourFormat, int& Min, int& Max);

// Judges Key typed at the 1-based position Pos of Text (code points), the
// caret at Caret (0-based). Answers whether the key is taken. A key taken as
// it is stays in Key, to be put at Pos (which may have moved on); a key the
// rule wrote into Text itself is 0 on return. Text and Caret hold the
// corrections made to the section.
bool ValidateTimeChar(std::u32string& Text, int& Caret, char32_t& Key, int& Pos, const TcxTimeEditPartInfo& Info);

// What decides how a time shows.
struct TcxTimeEditTextSettings {
    TcxTimeEditTimeFormat TimeFormat = tfHourMinSec;
    bool Use24HourFormat = true;
    bool ShowDate = false;
    bool UseTimeFormatWhenUnfocused = true;
};

// The text of a time value: focused in the format in force; unfocused the
// whole date and time when ShowDate and the value has a date, else the format
// in force (or the locale's long time format). Trailing blanks are cut.
String FormatTimeValue(TDateTime Value, bool Focused, const TcxTimeEditTextSettings& Settings);
// The text of an edit value: for Null the format applied to 0 when focused
// and nothing unfocused; a text that is no time shows as it is, so that a
// stored value the editor cannot read is neither replaced nor shown as some
// other time. EConvertError "不能转换为时间" for a value of another kind.
String TimeEditValueToText(const Variant& EditValue, bool Focused, const TcxTimeEditTextSettings& Settings);
// The time of day a shown text stands for (a lone hour reads as that hour;
// on a 12-hour clock the designator decides the half of the day). False for a
// text that is no time.
bool TimeTextToTime(const String& Text, const TcxTimeEditTextSettings& Settings, TDateTime& Time);

// The time of day of a shown text in whole seconds, read section by section
// (the hour taken modulo 12 on a 12-hour clock, plus half a day when the text
// ends with the locale's PM designator).
int TimeTextToSeconds(const String& Text, const TcxTimeEditTextSettings& Settings);
// The seconds one press of a spin button adds in Section (Button 0 back, 1
// forward, 2 fast back, 3 fast forward): minutes and seconds ten at a time
// for the fast ones; the AM/PM section turns to the other half of the day
// either way.
int TimeSectionIncrement(TcxTimeSection Section, int Button, int Seconds);
// The text after one spin step of the section at the 0-based caret position.
// A step past midnight is refused (Stepped false, Text unchanged) unless
// Circular, which wraps around the day.
String StepTimeText(const String& Text, int Caret, int Button, bool Circular,
                    const TcxTimeEditTextSettings& Settings, bool& Stepped);

// The masks follow the locale from start-up to shut-down.
void StartTimeEditFormats();
void StopTimeEditFormats();

// A cleared digit shows '0'; the designator is never blanked.
class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
public:
    using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
    char32_t GetBlankChar(int APos) override;
};

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
    LORVANE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
    explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    // The section at the 1-based position Pos of the text.
    virtual TcxTimeEditPartInfo GetTimePartInfo(int Pos);
    virtual int GetSectionLength() { return 2; }
    virtual int GetSectionStart(TcxTimeSection Section);
    virtual int GetAMPMStyle() { return 2; }

    TcxCustomEditClass GetEditClass() const override;
    TcxMaskEditModeClass GetModeClass(TcxEditMaskKind Kind) override;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 3; }
    bool IsEditValueNumeric() override { return false; }
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    bool IsDisplayValueValid(Variant& DisplayValue, bool EditFocused) override;
    void GetDefaultDisplayValue(Variant& DisplayValue) override;
    bool CanUseDataDisplayText(int) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;
    void FormatChanged() override;

    // A step past midnight is refused unless Circular, which wraps.
    bool ClampsToBounds() override { return false; }
    bool ParsesDisplayValue() override { return false; }
    void PrepareValue(const Variant&, Variant& Result) override { Result = Variant(0); }
    bool KeepsSelectionOnSpin() override { return true; }

    TcxTimeEditTextSettings GetTextSettings() const;
    // The format and mask in force.
    String GetFormat() const { return GetTimeEditFormat(FTimeFormat, FUse24HourFormat); }
    void UpdateEditMask();

    bool GetAutoCorrectHours() const { return FAutoCorrectHours; }
    void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
    bool GetShowDate() const { return FShowDate; }
    void SetShowDate(bool Value);
    TcxTimeEditTimeFormat GetTimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TcxTimeEditTimeFormat Value);
    bool GetUse24HourFormat() const { return FUse24HourFormat; }
    void SetUse24HourFormat(bool Value);
    bool GetUseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
    void SetUseTimeFormatWhenUnfocused(bool Value);

private:
    bool FAutoCorrectHours = true;
    bool FShowDate = false;
    TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
    bool FUse24HourFormat = true;
    bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
    LORVANE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
    explicit TcxTimeEditProperties(TPersistent* AOwner);
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
    LORVANE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
    TcxCustomTimeEditProperties* ActiveProperties()
    {
        return static_cast<TcxCustomTimeEditProperties*>(GetActiveProperties());
    }

    // The time of day of the value, or of the text while focused.
    TDateTime GetTime();
    // Keeps the date part of the value.
    void SetTime(TDateTime Value);
    void Clear() override { SetTime(0); }
    // The date part the value keeps.
    TDateTime GetDatePart() const { return FDatePart; }

    // The spin value: the time of day of the text in whole seconds.
    double GetIncrement(int Button) override;
    void GetValue(Variant& V) override;
    using TcxCustomSpinEdit::GetValue;
    void ValueToDisplayText(const Variant& V, String& Text) override;
    void SetValue(const Variant& V) override;
    bool DoSpin(int Button) override;
    bool IsValidChar(char32_t) override { return true; }
    bool IsCharValidAtPos(char32_t& Key, int Pos) override;

    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void InternalSetEditValue(const Variant& Value, bool ValidateEditValue) override;
    void InternalSetDisplayValue(const Variant& Value) override;
    void InternalGetText(String& Text) override { Text = TcxCustomTextEdit::GetDisplayText(); }
    bool InternalSetText(const String& Text) override { return TrySetDisplayText(Text); }
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomSpinEdit::PropertiesChanged;

protected:
    TcxCustomTimeEdit(TComponent* AOwner, const TcxEditClasses& Classes);

private:
    // The position (0-based) a step of Button selects, and its length.
    void GetSpinSelection(int Button, int& Start, int& Length);

    TDateTime FDatePart = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
    LORVANE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
    explicit TcxTimeEdit(TComponent* AOwner);
    TcxTimeEditProperties* GetProperties() const
    {
        return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::GetProperties());
    }
};

void RegisterTimeEditProperties();

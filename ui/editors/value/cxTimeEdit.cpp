/*
 * Shows, edits and steps a time of day as a text of two-digit sections, followed on a 12-hour
 * clock by an AM/PM designator. The free functions hold the text rules and know no editor: they
 * supply formats and masks, find the section under a position, correct a typed key, and turn text
 * into a time or seconds and back. The properties class feeds them its settings, and the editor
 * feeds them its display text. Edit values are date-times in days, spin values whole seconds; the
 * editor keeps the date in FDatePart and rejoins it when a time is written. The 12-hour masks sit
 * in one shared table that follows the locale between StartTimeEditFormats and
 * StopTimeEditFormats.
 */
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/controls/ControlProperties.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxStandardMask.h"
#include "ui/editors/value/cxCalendar.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxFormatController.h"

namespace {

// These tables are indexed by TcxTimeEditTimeFormat, so their order must match the enum. Each
// entry drops one section, three characters, from the one before; hence the digits take 8 - 3 *
// TimeFormat characters: 8, 5 or 2.
const char* const Formats12[] = {"hh:nn:ss ampm", "hh:nn ampm", "hh ampm"};
const char* const Formats24[] = {"hh:nn:ss", "hh:nn", "hh"};
const char* const Masks24[] = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};
// In force until BuildTimeEditMasks first runs, and again after StopTimeEditFormats.
const char* const Masks12Initial[] = {"00:00:00 LL;1;0", "00:00 LL;1;0", "00 LL;1;0"};

String* Masks12()
{
    // A function-local static is built on first use, so the table exists even for a call made
    // during static initialization. Callers write through the returned pointer.
    static String Masks[] = {Masks12Initial[0], Masks12Initial[1], Masks12Initial[2]};
    return Masks;
}

// Rebuilds the masks whenever the locale's formats change.
class TimeEditFormatListener final : public IcxFormatControllerListener {
public:
    TimeEditFormatListener()
    {
        GetFormatController()->AttachListener(this);
        // Attaching reports later changes; the locale already in force needs this first build.
        BuildTimeEditMasks();
    }
    ~TimeEditFormatListener() { GetFormatController()->DetachListener(this); }
    TimeEditFormatListener(const TimeEditFormatListener&) = delete;
    TimeEditFormatListener& operator=(const TimeEditFormatListener&) = delete;
    void FormatChanged() override { BuildTimeEditMasks(); }
};

std::unique_ptr<TimeEditFormatListener>& Listener()
{
    static std::unique_ptr<TimeEditFormatListener> L;
    return L;
}

char32_t UpperOf(char32_t C)
{
    // Goes through AnsiUpperCase so that letters outside ASCII fold too. If the upper-case form
    // has several code points, the first stands for it.
    const std::u32string Upper = ToCodePoints(AnsiUpperCase(FromCodePoints(std::u32string(1, C))));
    return Upper.empty() ? C : Upper[0];
}

bool SameLetter(char32_t A, char32_t B) { return UpperOf(A) == UpperOf(B); }

bool IsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }

}  // namespace

String GetTimeEditFormat(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat)
{
    return Use24HourFormat ? Formats24[TimeFormat] : Formats12[TimeFormat];
}

String GetTimeEditMask(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat)
{
    return Use24HourFormat ? String(Masks24[TimeFormat]) : Masks12()[TimeFormat];
}

void BuildTimeEditMasks()
{
    // 1.5 is noon, so the sample ends with the PM designator, as in "12:00:00 PM".
    const std::u32string Sample = ToCodePoints(FormatDateTime("hh:mm:ss AMPM", 1.5));
    String Suffix;
    // The first 8 characters are the clock digits; what follows becomes the suffix, so " PM" gives
    // " cc". With an empty designator the blanks are trimmed and the mask has digits alone.
    for (size_t i = 8; i < Sample.size(); ++i) Suffix += Sample[i] == U' ' ? ' ' : 'c';
    while (!Suffix.empty() && Suffix.back() == ' ') Suffix.pop_back();
    // Cuts the 24-hour mask to 8, 5 and 2 characters before adding the suffix: "00:00:00 cc;1;0",
    // "00:00 cc;1;0", "00 cc;1;0".
    for (int i = 0; i < 3; ++i) Masks12()[i] = String(Masks24[0]).substr(0, 8 - 3 * i) + Suffix + ";1;0";
}

void GetAMPMStrings(int Style, String& AM, String& PM)
{
    switch (Style) {
    case 0:
        AM = "A";
        PM = "P";
        break;
    case 1:
        AM = "AM";
        PM = "PM";
        break;
    default:
        AM = FormatSettings().TimeAMString;
        PM = FormatSettings().TimePMString;
    }
}

TcxTimeEditPartInfo GetTimePartInfo(TcxTimeEditTimeFormat TimeFormat, bool Use24HourFormat, int MaxLength, int Pos)
{
    if (MaxLength > 0) Pos = std::min(Pos, MaxLength);
    TcxTimeEditPartInfo Info;
    Info.Use24HourFormat = Use24HourFormat;
    // A position past the digits belongs to the designator, the blank before it included. For
    // tfHourMin the digits end at 5, so position 6 answers tsAMPM with Start 7.
    if (!Use24HourFormat && Pos > 8 - 3 * TimeFormat) {
        Info.Section = tsAMPM;
        Info.Start = 10 - 3 * TimeFormat;
        return Info;
    }
    const String Format = UpperCase(GetTimeEditFormat(TimeFormat, Use24HourFormat));
    const int Length = static_cast<int>(Format.size());
    int At = std::clamp(Pos, 1, Length);
    const char C0 = Format[At - 1];
    // A separator counts with the section behind it: position 3 of "HH:NN:SS" moves to 4 and
    // answers tsMin.
    if (C0 != 'H' && C0 != 'N' && C0 != 'S') At = std::min(At + 1, Length);
    const char C = Format[At - 1];
    Info.Section = C == 'H' ? tsHour : C == 'N' ? tsMin : tsSec;
    // Relies on the enum values 0, 1 and 2 of the digit sections, giving starts 1, 4 and 7.
    Info.Start = 3 * Info.Section + 1;
    return Info;
}

void GetTimeSectionValueRange(TcxTimeSection Section, bool Use24HourFormat, int& Min, int& Max)
{
    if (Section == tsHour) {
        Min = Use24HourFormat ? 0 : 1;
        Max = Use24HourFormat ? 23 : 12;
    } else {
        Min = 0;
        Max = 59;
    }
}

// A digit section is first tried with the key in place; if that gives no value in range, the other
// digit is changed to make one. A designator is chosen by the letter at which AM and PM differ.
// When the result is true and Key is not 0, the caller still has to put Key at Pos.
bool ValidateTimeChar(std::u32string& Text, int& Caret, char32_t& Key, int& Pos, const TcxTimeEditPartInfo& Info)
{
    const int S = Info.Start;   // 1-based
    // Pads a short text so that both characters of the section can be read and written below.
    if (static_cast<int>(Text.size()) < S + 1) Text.resize(S + 1, U' ');
    if (Info.Section != tsAMPM) {
        int Min = 0, Max = 0;
        GetTimeSectionValueRange(Info.Section, Info.Use24HourFormat, Min, Max);
        std::u32string Section = Text.substr(S - 1, 2);
        Section[Pos - S] = Key;
        if (IsDigit(Section[0]) && IsDigit(Section[1])) {
            const int N = (Section[0] - U'0') * 10 + (Section[1] - U'0');
            // The key fits beside the digit already there: 2 typed on the first digit of 13 gives
            // 23, and Text stays untouched.
            if (N >= Min && N <= Max) return true;
        }
        if (!IsDigit(Key)) return false;
        if (Pos == S) {
            // The highest possible first digit: 2 for hours up to 23, 1 for hours up to 12, 5 for
            // minutes and seconds.
            const char32_t Highest = U'0' + Max / 10;
            if (Key == U'0') {
                // 0 first: the digit shown first moves to the second place.
                Text[S] = Text[S - 1];
                // On a 12-hour clock, 0 typed on the first digit of 10 would give 00, so the 1
                // moves over and the section reads 01.
                Text[S - 1] = U'0';
                // Pos is 1-based and Caret 0-based, so the same number places the caret just
                // behind the typed digit.
                Caret = Pos;
                Key = 0;
            } else if (Key > Highest) {
                // A digit that cannot start the section is its second digit.
                Text[S - 1] = U'0';
                Caret = Pos;
                // Key is kept and moves on to the second place: 7 typed on the first digit of the
                // hour 15 ends as 07.
                ++Pos;
            } else {
                Text[S - 1] = Key;
                // The old second digit no longer fits: on a 24-hour clock, 2 typed on the first
                // digit of 15 would give 25, so the section becomes 20.
                Text[S] = U'0';
                Caret = Pos;
                Key = 0;
            }
            return true;
        }
        // Zeroing the first digit cannot help a 0: on a 12-hour clock 00 is no hour, so the key is
        // refused.
        if (Key == U'0') return false;
        // The typed second digit wins over the first: 7 typed behind the 2 of 20 would give 27, so
        // the hour becomes 07 once the caller has placed the key.
        Text[S - 1] = U'0';
        return true;
    }
    String AMText, PMText;
    GetAMPMStrings(Info.AMPMStyle, AMText, PMText);
    const std::u32string AM = ToCodePoints(AMText), PM = ToCodePoints(PMText);
    // A key typed on the blank before the designator counts as its first letter.
    if (Pos < S) Pos = S;
    // For AM and PM this is 0, since the first letters differ; for 午前 and 午後 it is 1, and the
    // second character decides.
    size_t N = 0;   // 0-based place where the designators part
    while (N < AM.size() && N < PM.size() && SameLetter(AM[N], PM[N])) ++N;
    const size_t At = static_cast<size_t>(Pos - S);
    if (At < N) {
        if (!SameLetter(Key, AM[At])) return false;
        // The key takes the designator's own spelling, so a lower-case letter is accepted but
        // shown as the locale writes it.
        Key = AM[At];
        return true;
    }
    // Behind the deciding letter the designator is settled, so a key is accepted there just when
    // it repeats the character shown.
    if (At > N) {
        const char32_t Shown = static_cast<size_t>(Pos - 1) < Text.size() ? Text[Pos - 1] : 0;
        if (!SameLetter(Key, Shown)) return false;
        Key = Shown;
        return true;
    }
    const std::u32string* Designator = nullptr;
    if (N < AM.size() && SameLetter(Key, AM[N]))
        Designator = &AM;
    else if (N < PM.size() && SameLetter(Key, PM[N]))
        Designator = &PM;
    if (!Designator) return false;
    // Replaces everything from the section start on, so a longer old designator leaves no tail
    // behind.
    Text = Text.substr(0, S - 1) + *Designator;
    // Two characters into the designator: with Start 10 the caret is 11, the end of "12:00:00 PM".
    Caret = S + 1;
    Key = 0;
    return true;
}

String FormatTimeValue(TDateTime Value, bool Focused, const TcxTimeEditTextSettings& Settings)
{
    const String Format = GetTimeEditFormat(Settings.TimeFormat, Settings.Use24HourFormat);
    String Text;
    // The focused branch comes first because the text being edited has to fit the mask, which has
    // no place for a date.
    if (Focused)
        Text = FormatDateTime(Format, Value);
    else if (Value != 0 && Settings.ShowDate && Int(Value) != 0)
        Text = DateTimeToStr(Value);
    else if (Settings.UseTimeFormatWhenUnfocused)
        Text = FormatDateTime(Format, Value);
    else
        Text = TimeToStr(Value);
    // The 12-hour formats have a blank before the designator, which would be left at the end if
    // the locale's designator is empty.
    return TrimRight(Text);
}

String TimeEditValueToText(const Variant& EditValue, bool Focused, const TcxTimeEditTextSettings& Settings)
{
    if (VarIsNullOrEmpty(EditValue)) return Focused ? FormatTimeValue(0, true, Settings) : String();
    if (VarIsStr(EditValue)) {
        const String Text = VarToStr(EditValue);
        TDateTime Value = 0;
        if (!TryStrToDateTime(Text, Value)) return Text;
        return FormatTimeValue(Value, Focused, Settings);
    }
    // A Boolean is refused even if it counts as a number.
    if (!VarIsDate(EditValue) && (!VarIsNumber(EditValue) || VarType(EditValue) == varBoolean))
        throw EConvertError(GetLocalizedString("不能转换为时间"));
    try {
        return FormatTimeValue(EditValue.AsDouble(), Focused, Settings);
    } catch (const Exception&) {
        // A number beyond every date shows as the number it is.
        return VarToStr(EditValue);
    }
}

bool TimeTextToTime(const String& Text, const TcxTimeEditTextSettings& Settings, TDateTime& Time)
{
    const std::u32string Shown = ToCodePoints(Text);
    std::u32string Digits = Shown;
    const int TimeLength = 8 - 3 * Settings.TimeFormat;
    // The digits and the designator are handled apart: "03 PM" with tfHour gives "03", is filled
    // up to "03:00" and is read as "03:00 PM".
    if (!Settings.Use24HourFormat) Digits = Digits.substr(0, TimeLength);
    if (Digits.size() == 2) Digits += U":00";
    String Clock = FromCodePoints(Digits);
    if (!Settings.Use24HourFormat) {
        const String Rest = FromCodePoints(Shown.substr(std::min<size_t>(TimeLength, Shown.size())));
        const String& AM = FormatSettings().TimeAMString;
        // The text is PM unless the locale's AM designator is found behind the digits; the search
        // is case-sensitive, and an empty AM designator never matches.
        Clock += " " + (!AM.empty() && Rest.find(AM) != String::npos ? AM : FormatSettings().TimePMString);
    }
    Time = 0;
    return TryStrToTime(Clock, Time);
}

int TimeTextToSeconds(const String& Text, const TcxTimeEditTextSettings& Settings)
{
    const std::u32string Chars = ToCodePoints(Text);
    auto Pair = [&](size_t At) {
        int N = 0;
        // Characters that are no digits are skipped and missing ones add nothing, so a half-filled
        // or short section still gives a number.
        for (size_t i = At; i < At + 2 && i < Chars.size(); ++i)
            if (IsDigit(Chars[i])) N = N * 10 + (Chars[i] - U'0');
        return N;
    };
    int Hours = Pair(0);
    // 12 is the first hour of each half of the day: "12:30:00 AM" gives 1800 seconds, and with PM
    // 43200 more.
    if (!Settings.Use24HourFormat) Hours %= 12;
    int Seconds = Hours * 3600;
    if (Settings.TimeFormat != tfHour) Seconds += Pair(3) * 60;
    if (Settings.TimeFormat == tfHourMinSec) Seconds += Pair(6);
    const String& PM = FormatSettings().TimePMString;
    if (!Settings.Use24HourFormat && !PM.empty() && Text.size() >= PM.size() &&
        Text.compare(Text.size() - PM.size(), PM.size(), PM) == 0)
        Seconds += 43200;
    return Seconds;
}

int TimeSectionIncrement(TcxTimeSection Section, int Button, int Seconds)
{
    // From either half the result stays within 0..86399, so an AM/PM step does not cross midnight.
    if (Section == tsAMPM) return Seconds < 43200 ? 43200 : -43200;
    int Step = cxTimeSectionIncrements[Section];
    // Hours step by one for the fast buttons too; a fast step of minutes is 600 seconds.
    if (Button >= 2 && Section != tsHour) Step *= 10;
    // The even buttons, 0 and 2, step back.
    return Button % 2 == 0 ? -Step : Step;
}

String StepTimeText(const String& Text, int Caret, int Button, bool Circular,
                    const TcxTimeEditTextSettings& Settings, bool& Stepped)
{
    const TcxTimeSection Section =
        GetTimePartInfo(Settings.TimeFormat, Settings.Use24HourFormat, 0, Caret + 1).Section;
    const int Seconds = TimeTextToSeconds(Text, Settings);
    int Next = Seconds + TimeSectionIncrement(Section, Button, Seconds);
    Stepped = true;
    if (Next < 0 || Next > 86399) {
        if (!Circular) {
            Stepped = false;
            return Text;
        }
        // The remainder of a negative number is negative in C++, hence the added day: -1 becomes
        // 86399, or 23:59:59. Upward, 23:30 plus an hour is 88200 and becomes 1800, or 00:30.
        Next = (Next % 86400 + 86400) % 86400;
    }
    return FormatTimeValue(Next / 86400.0, true, Settings);
}

void StartTimeEditFormats() { Listener() = std::make_unique<TimeEditFormatListener>(); }

void StopTimeEditFormats()
{
    // The listener goes first, so that no locale change can rebuild the masks once the initial
    // ones are back.
    Listener().reset();
    for (int i = 0; i < 3; ++i) Masks12()[i] = Masks12Initial[i];
}

// ---- the mask mode --------------------------------------------------------------------------------

char32_t TcxTimeEditMaskMode::GetBlankChar(int APos)
{
    TcxStandardMask* Mask = GetStandardMask();
    // APos is 1-based while the mask items count from 0. Positions outside the mask answer 0, as
    // do separators and designator letters.
    if (APos < 1 || APos > Mask->GetItemCount()) return 0;
    return dynamic_cast<const TcxStandardMaskNumericItem*>(Mask->GetItem(APos - 1)) ? U'0' : 0;
}

// ---- the settings ---------------------------------------------------------------------------------

namespace {

// A time text as the editor reads it: a date-time text, or one of its own
// time texts (a lone hour, a 12-hour designator).
bool TeReadTimeText(const String& Text, const TcxTimeEditTextSettings& Settings, TDateTime& Value)
{
    // The full date-time reading comes first, so a date in the text reaches Value; the second
    // reading gives a time of day alone.
    return TryStrToDateTime(Text, Value) || TimeTextToTime(Text, Settings, Value);
}

}  // namespace

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner)
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(false); });
    SetValueType(vtFloat);
    Increment = 1;
    SetMinValue(0);
    // The spin value counts seconds of the day, so the last one is 24 * 3600 - 1.
    SetMaxValue(86399);
    SetIgnoreMaskBlank(true);
    SetAlwaysShowBlanksAndLiterals(true);
    UpdateEditMask();
}

TcxTimeEditProperties::TcxTimeEditProperties(TPersistent* AOwner) : TcxCustomTimeEditProperties(AOwner)
{
    // Published once, when the first instance is built. The defaults given for this class's own
    // settings repeat the field initializers in the header and must change together with them.
    static const bool published = [] {
        using T = TcxTimeEditProperties;
        PublishBool<T>("AutoCorrectHours", &T::GetAutoCorrectHours, &T::SetAutoCorrectHours, true);
        PublishBool<T>("Circular", &T::GetCircular, &T::SetCircular, false);
        PublishTextSettings<T>({"HideSelection"});
        PublishBool<T>("ShowDate", &T::GetShowDate, &T::SetShowDate, false);
        // The names stand in the order of the enum values.
        static const TEnumNames formats = {"tfHourMinSec", "tfHourMin", "tfHour"};
        PublishEnum<T>("TimeFormat", &T::GetTimeFormat, &T::SetTimeFormat, tfHourMinSec, formats);
        PublishBool<T>("Use24HourFormat", &T::GetUse24HourFormat, &T::SetUse24HourFormat, true);
        PublishField<T>("UseCtrlIncrement", &T::UseCtrlIncrement, false);
        PublishBool<T>("UseTimeFormatWhenUnfocused", &T::GetUseTimeFormatWhenUnfocused,
                       &T::SetUseTimeFormatWhenUnfocused, true);
        UnpublishSettings<T>({"AssignedValues", "ClearKey", "ClickKey", "Transparent", "UseLeftAlignmentOnEditing",
                              "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

void TcxCustomTimeEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
    if (!Other) {
        TcxCustomSpinEditProperties::Assign(Source);
        return;
    }
    // The fields are copied directly, past their setters, so the mask is built once, after both
    // settings it depends on are in place. The guard ends the update even if something throws.
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomSpinEditProperties::Assign(Source);
    FAutoCorrectHours = Other->FAutoCorrectHours;
    FShowDate = Other->FShowDate;
    FTimeFormat = Other->FTimeFormat;
    FUse24HourFormat = Other->FUse24HourFormat;
    FUseTimeFormatWhenUnfocused = Other->FUseTimeFormatWhenUnfocused;
    UpdateEditMask();
    Changed();
}

TcxCustomEditClass TcxCustomTimeEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxTimeEdit>;
}

TcxMaskEditModeClass TcxCustomTimeEditProperties::GetModeClass(TcxEditMaskKind Kind)
{
    // The time masks need their own mode so that a cleared digit becomes '0'.
    return Kind == emkStandard ? &NewMaskModeOf<TcxTimeEditMaskMode> : TcxCustomSpinEditProperties::GetModeClass(Kind);
}

TcxTimeEditPartInfo TcxCustomTimeEditProperties::GetTimePartInfo(int Pos)
{
    // The leading :: picks the free function, which this member hides. Start, length and style are
    // then taken from the virtual methods, so a descendant can move or resize the sections.
    TcxTimeEditPartInfo Info = ::GetTimePartInfo(FTimeFormat, FUse24HourFormat, GetMaxLength(), Pos);
    Info.Start = GetSectionStart(Info.Section);
    Info.Length = GetSectionLength();
    Info.AMPMStyle = GetAMPMStyle();
    return Info;
}

int TcxCustomTimeEditProperties::GetSectionStart(TcxTimeSection Section)
{
    // Must give the same starts as the free GetTimePartInfo: 1, 4 and 7 for digits, and 10, 7 or 4
    // for the designator.
    return Section == tsAMPM ? 10 - 3 * FTimeFormat : 3 * Section + 1;
}

TcxTimeEditTextSettings TcxCustomTimeEditProperties::GetTextSettings() const
{
    TcxTimeEditTextSettings Settings;
    Settings.TimeFormat = FTimeFormat;
    Settings.Use24HourFormat = FUse24HourFormat;
    Settings.ShowDate = FShowDate;
    Settings.UseTimeFormatWhenUnfocused = FUseTimeFormatWhenUnfocused;
    return Settings;
}

void TcxCustomTimeEditProperties::UpdateEditMask()
{
    SetEditMask(GetTimeEditMask(FTimeFormat, FUse24HourFormat));
}

void TcxCustomTimeEditProperties::FormatChanged()
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomSpinEditProperties::FormatChanged();
    // The 12-hour mask depends on the locale's designators, so it is fetched again.
    UpdateEditMask();
}

void TcxCustomTimeEditProperties::SetShowDate(bool Value)
{
    if (FShowDate == Value) return;
    FShowDate = Value;
    Changed();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value)
{
    if (FTimeFormat == Value) return;
    FTimeFormat = Value;
    // The mask is replaced before Changed, so whoever is notified finds mask and format in
    // agreement.
    UpdateEditMask();
    Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value)
{
    if (FUse24HourFormat == Value) return;
    FUse24HourFormat = Value;
    UpdateEditMask();
    Changed();
}

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool Value)
{
    if (FUseTimeFormatWhenUnfocused == Value) return;
    FUseTimeFormatWhenUnfocused = Value;
    Changed();
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& EditValue, bool)
{
    // Every stored text can be shown: as a time when it reads as one, else
    // as it stands, so that a value the editor cannot read is neither hidden
    // behind a default time nor replaced.
    if (VarIsNullOrEmpty(EditValue) || VarIsDate(EditValue) || VarIsStr(EditValue)) return true;
    return VarIsNumber(EditValue) && VarType(EditValue) != varBoolean;
}

bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool)
{
    TDateTime Value = 0;
    if (!TeReadTimeText(Trim(VarToStr(DisplayValue)), GetTextSettings(), Value)) return false;
    // Rewrites an accepted text in the format in force: "7:5" becomes "07:05:00" on a 24-hour
    // clock with seconds. A refused text is left as it was.
    DisplayValue = Variant(TrimRight(FormatDateTime(GetFormat(), Value)));
    return true;
}

void TcxCustomTimeEditProperties::GetDefaultDisplayValue(Variant& DisplayValue)
{
    DisplayValue = Variant(TrimRight(FormatDateTime(GetFormat(), 0)));
}

bool TcxCustomTimeEditProperties::CanUseDataDisplayText(int Flags)
{
    // Calls the mask editor's version directly, past the spin editor's properties class.
    return TcxCustomMaskEditProperties::CanUseDataDisplayText(Flags);
}

void TcxCustomTimeEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                         bool EditFocused)
{
    DisplayValue = Variant(TimeEditValueToText(EditValue, EditFocused, GetTextSettings()));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    // A text that is no time is refused: it is never taken as midnight or as now.
    TDateTime Value = 0;
    if (!TeReadTimeText(Trim(VarToStr(DisplayValue)), GetTextSettings(), Value)) Error = true;
    // A message supplied by the caller is kept. DoValidate below runs even when Error is already
    // set.
    if (Error && ErrorText.empty()) ErrorText = GetLocalizedString("不能转换为时间");
    bool Changed = false;
    DoValidate(DisplayValue, ErrorText, Error, Edit, Changed);
}

// ---- the editor -----------------------------------------------------------------------------------

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomSpinEdit(AOwner, Classes)
{
    // With csSetCaption a VCL control takes its component name as its text, and a name is no time.
    ControlStyle -= csSetCaption;
}

TcxTimeEdit::TcxTimeEdit(TComponent* AOwner)
    : TcxCustomTimeEdit(AOwner, SpinEditClasses(ClassOf<TcxTimeEditProperties>()))
{
    using T = TcxTimeEdit;
    static const bool published = (PublishEditValues<T>({pevBeepOnEnter, pevImeMode, pevImeName}),
                                   AppliedWhenLoaded(PublishFloat<T>("Time", &T::GetTime, &T::SetTime, 0)),
                                   UnpublishWindowExtras<T>(), true);
    (void)published;
}

TDateTime TcxCustomTimeEdit::GetTime()
{
    TDateTime Value = 0;
    if (Focused()) {
        Variant EditValue;
        // While focused, the typed text may be ahead of the stored edit value, so the time is read
        // from the display text.
        DisplayValueToEditValue(Variant(TcxCustomTextEdit::GetDisplayText()), EditValue, true);
        if (VarIsNullOrEmpty(EditValue)) return 0;
        if (VarIsStr(EditValue))
            Value = StrToDateTime(VarToStr(EditValue));
        else
            Value = EditValue.AsDouble();
    } else {
        const Variant EditValue = GetEditValue();
        if (VarIsNullOrEmpty(EditValue)) return 0;
        if (VarIsStr(EditValue)) {
            // A stored text that is no time has no time of day to answer.
            if (!TeReadTimeText(VarToStr(EditValue), ActiveProperties()->GetTextSettings(), Value))
                throw EConvertError(GetLocalizedString("不能转换为时间"));
        } else {
            Value = EditValue.AsDouble();
        }
    }
    // In a TDateTime the fraction counts away from zero even before day 0: -1.25 is 06:00, so the
    // sign is dropped.
    return std::fabs(Frac(Value));
}

void TcxCustomTimeEdit::SetTime(TDateTime Value)
{
    // The date in Value is ignored: with FDatePart 2, a Value of 5.25 gives 2.25. DateSign makes
    // the time count in the direction of the date, which dates before day 0 need.
    ChangeEditValue(VarFromDateTime(FDatePart + DateSign(FDatePart) * std::fabs(Frac(Value))));
}

void TcxCustomTimeEdit::GetValue(Variant& V)
{
    TcxCustomTimeEditProperties* P = ActiveProperties();
    int Seconds = 0;
    if (Focused()) {
        Seconds = TimeTextToSeconds(TcxCustomTextEdit::GetDisplayText(), P->GetTextSettings());
    } else {
        try {
            // A time held as a binary fraction can fall just short of a whole second, so it is
            // rounded. Rounding up at the end of the day gives 86400, which the remainder turns
            // into 0.
            Seconds = static_cast<int>(std::lround(GetTime() * 86400)) % 86400;
        } catch (const EConvertError&) {
            // A stored text that cannot be read as a time spins from midnight instead of raising
            // an error.
            Seconds = 0;
        }
    }
    V = P->ToValueType(Variant(Seconds));
}

void TcxCustomTimeEdit::ValueToDisplayText(const Variant& V, String& Text)
{
    // The spin value is in seconds and the text is built from days, hence the division.
    TcxCustomSpinEdit::ValueToDisplayText(VarFromDateTime(V.AsDouble() / 86400), Text);
}

void TcxCustomTimeEdit::SetValue(const Variant& V)
{
    if (VarIsNumber(V)) SetTime(V.AsDouble() / 86400);
}

double TcxCustomTimeEdit::GetIncrement(int Button)
{
    // The selection start is 0-based, section positions are 1-based.
    const TcxTimeSection Section = ActiveProperties()->GetTimePartInfo(TcxCustomTextEdit::GetSelStart() + 1).Section;
    return TimeSectionIncrement(Section, Button, static_cast<int>(GetValue().AsDouble()));
}

void TcxCustomTimeEdit::GetSpinSelection(int, int& Start, int& Length)
{
    TcxCustomTimeEditProperties* P = ActiveProperties();
    const TcxTimeEditPartInfo Info = P->GetTimePartInfo(TcxCustomTextEdit::GetSelStart() + 1);
    if (Info.Section != tsAMPM) {
        // The second digit of the section.
        Start = Info.Start;
        Length = 1;
        return;
    }
    // The designator the step will show: the other half of the day.
    const bool PM = GetValue().AsDouble() >= 43200;
    // Measured for the designator after the step, since AM and PM may differ in length in some
    // locales.
    Length = static_cast<int>(ToCodePoints(PM ? FormatSettings().TimeAMString : FormatSettings().TimePMString).size());
    const std::u32string Text = ToCodePoints(TcxCustomTextEdit::GetDisplayText());
    // The 0-based place behind the digits and one blank: 9, 6 or 3. Further blanks are skipped.
    Start = 9 - 3 * P->GetTimeFormat();
    while (Start < static_cast<int>(Text.size()) && Text[Start] == U' ') ++Start;
}

bool TcxCustomTimeEdit::DoSpin(int Button)
{
    int Start = 0, Length = 0;
    // Taken before the step, because the section comes from the caret and the AM/PM half from the
    // current value, and the step may change both.
    GetSpinSelection(Button, Start, Length);
    const bool Changed = TcxCustomSpinEdit::DoSpin(Button);
    TcxCustomTextEdit::SetSelection(Start, Length);
    return Changed;
}

bool TcxCustomTimeEdit::IsCharValidAtPos(char32_t& Key, int Pos)
{
    const TcxTimeEditPartInfo Info = ActiveProperties()->GetTimePartInfo(Pos);
    const std::u32string Shown = ToCodePoints(TcxCustomTextEdit::GetDisplayText());
    std::u32string Text = Shown;
    int Caret = Pos - 1, At = Pos;
    if (!ValidateTimeChar(Text, Caret, Key, At, Info)) {
        // The caller tells the outcomes apart by both results: true with Key 0 is a refusal, true
        // with a key leaves the input to the mask, and false means the text was written here.
        Key = 0;   // refused, with the error signal
        return true;
    }
    if (Key != 0 && At == Pos && Text == Shown) return true;   // the mask puts it in place
    // The rule corrected the section or moved the key on: the text is written here.
    if (Key != 0) {
        Text[At - 1] = Key;
        Caret = At;
    }
    TcxCustomMaskEdit::SetInnerEditDisplayValue(FromCodePoints(Text));
    if (Key != 0 && GetMode()) {
        // Past the key, and past the separator after it.
        TcxCustomMaskEdit::SetSelStart(At - 1);
        SetShiftFlag(false);
        GetMode()->PressRight();
    } else {
        TcxCustomMaskEdit::SetSelStart(Caret);
    }
    // The key is already in the text; left set, it could be entered a second time.
    Key = 0;
    return false;
}

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    TDateTime Time = 0;
    if (!TimeTextToTime(VarToStr(DisplayValue), ActiveProperties()->GetTextSettings(), Time)) {
        // A text that is no time changes nothing: validation reports it.
        EditValue = GetEditValue();
        return;
    }
    const double Value = FDatePart + DateSign(FDatePart) * Time;
    // Midnight without a date is stored as the plain number 0, not as a date variant.
    EditValue = Value != 0 ? VarFromDateTime(Value) : Variant(Value);
}

void TcxCustomTimeEdit::InternalSetEditValue(const Variant& Value, bool ValidateEditValue)
{
    // IsEditValueValid takes its argument by reference, so it gets a copy and the base class
    // receives the value as passed.
    Variant Checked = Value;
    const bool Valid = !ValidateEditValue || ActiveProperties()->IsEditValueValid(Checked, IsFocusedForDisplay());
    TDateTime Date = 0;
    if (VarIsNullOrEmpty(Value) || !Valid)
        FDatePart = 0;
    else if (VarIsStr(Value))
        FDatePart = TryStrToDateTime(VarToStr(Value), Date) ? Int(Date) : 0;
    else if (VarIsDate(Value) || (VarIsNumber(Value) && VarType(Value) != varBoolean))
        FDatePart = Int(Value.AsDouble());
    else
        FDatePart = 0;
    TcxCustomSpinEdit::InternalSetEditValue(Value, ValidateEditValue);
}

void TcxCustomTimeEdit::InternalSetDisplayValue(const Variant& Value)
{
    // Only a time goes through the mask: an empty 12-hour text, the text of
    // an editor without the focus (a date may show with it) and a stored
    // text that is no time are shown as they are.
    const String Text = VarIsNullOrEmpty(Value) ? String() : VarToStr(Value);
    TcxCustomTimeEditProperties* P = ActiveProperties();
    TDateTime Time = 0;
    if (!Focused() || (Text.empty() && !P->GetUse24HourFormat()) || !TimeTextToTime(Text, P->GetTextSettings(), Time))
        TcxCustomTextEdit::InternalSetDisplayValue(Value);
    else
        TcxCustomSpinEdit::InternalSetDisplayValue(Value);
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender)
{
    TcxCustomSpinEdit::PropertiesChanged(Sender);
    if (IsDestroying()) return;
    // While focused, the text may hold unfinished typing, so it is not rebuilt from the stored
    // value.
    if (!Focused()) GetDataBinding()->UpdateDisplayValue();
    // Positions count code points, not the units of String, so the length is taken after
    // conversion.
    TcxCustomTextEdit::SetSelStart(static_cast<int>(ToCodePoints(TcxCustomTextEdit::GetDisplayText()).size()));
}

// ---- registration ---------------------------------------------------------------------------------

void RegisterTimeEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxTimeEditProperties>(),
                                             "TimeEdit|Represents an editor displaying time values");
}

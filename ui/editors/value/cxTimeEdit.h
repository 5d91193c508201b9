#pragma once
// The time editor's sections and typing rules: the formats and masks of the
// three time formats on a 24- or 12-hour clock (the 12-hour masks follow the
// locale's designators), the section under a position, the value range of a
// section, and the check that corrects a typed character section by section.
// The date editor checks the time part of its text with the same rule.

#include <string>

#include "platform/ole/Variant.h"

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

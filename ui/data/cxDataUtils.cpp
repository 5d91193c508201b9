#include "ui/data/cxDataUtils.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"

TcxCustomDataBinding::TcxCustomDataBinding(TComponent* AOwner, TComponent* ADataComponent)
    : FOwner(AOwner), FDataComponent(ADataComponent)
{
}

void TcxCustomDataBinding::SetVisualControl(TComponent* AControl)
{
    if (AControl == FVisualControl) return;
    FVisualControl = AControl;
    VisualControlChanged();
}

bool TcxCustomDataBinding::ExecuteAction(TBasicAction*) { return false; }
bool TcxCustomDataBinding::UpdateAction(TBasicAction*) { return false; }
void TcxCustomDataBinding::GetStoredValue(int, bool, Variant& AValue) { AValue = Null(); }
void TcxCustomDataBinding::SetStoredValue(int, const Variant&) {}

void TcxCustomDataBinding::NotifyDataChange()
{
    if (OnDataChange) OnDataChange();
}

void TcxCustomDataBinding::NotifyDataSetChange()
{
    if (OnDataSetChange) OnDataSetChange();
}

void TcxCustomDataBinding::NotifyUpdateData()
{
    if (OnUpdateData) OnUpdateData();
}

bool DataCompareText(const String& AText, const String& ASearchText, bool APartial)
{
    // Upper-casing maps character to character, so only an empty text is
    // empty in upper case: looking for nothing converts no text.
    if (ASearchText.empty()) return AText.empty();
    // A search runs one text against many: its upper case is kept for the
    // next call.
    thread_local String lastSearch, lastUpper;
    if (ASearchText != lastSearch) {
        lastUpper = AnsiUpperCase(ASearchText);
        lastSearch = ASearchText;
    }
    const String& search = lastUpper;
    if (!APartial) return AnsiUpperCase(AText) == search;
    // Only the text's first characters can meet the search text, and the
    // upper case of a text starts with that of its first characters: as
    // many bytes as the search text has are converted alone, and the whole
    // text only when their upper case falls short (a character's upper case
    // may take fewer bytes). The cut falls before a byte that starts a
    // character, so that no character is split.
    size_t cut = std::min(AText.size(), search.size());
    while (cut < AText.size() && (static_cast<unsigned char>(AText[cut]) & 0xC0) == 0x80) ++cut;
    String text = AnsiUpperCase(cut < AText.size() ? AText.substr(0, cut) : AText);
    if (text.size() < search.size() && cut < AText.size()) text = AnsiUpperCase(AText);
    // Upper-casing keeps whole code points, so a byte prefix of whole
    // characters is a prefix of code points.
    return text.size() >= search.size() && text.compare(0, search.size(), search) == 0;
}

String CurrencyDisplayFormat()
{
    const TFormatSettings& fs = FormatSettings();
    String number = ",0." + String(fs.CurrencyDecimals, '0');
    String symbol;
    for (char c : fs.CurrencyString) {
        if (c == ',' || c == '.')
            symbol += String("'") + c + "'";
        else
            symbol += c;
    }
    if (symbol.empty()) return number;
    switch (fs.CurrencyFormat) {
    case 0: return symbol + number;
    case 1: return number + symbol;
    case 2: return symbol + " " + number;
    case 3: return number + " " + symbol;
    default: return number;
    }
}

double TruncDate(TDateTime ADateTime) { return std::trunc(ADateTime); }
double TimePart(TDateTime ADateTime) { return ADateTime - std::trunc(ADateTime); }

int LocaleFirstDayOfWeek()
{
    // The process locale already counts from Sunday.
    int day = FormatSettings().FirstDayOfWeek;
    return day >= 0 && day <= 6 ? day : 0;
}

TDateTime WeekStart(TDateTime ADate)
{
    int first = LocaleFirstDayOfWeek();
    int day = DayOfWeek(ADate) - 1;
    if (first > day) return TruncDate(ADate) - 7 + (first - day);
    return TruncDate(ADate) - (day - first);
}

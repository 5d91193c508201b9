// Locale formats and masks for the editors.

#include "ui/foundation/cxFormatController.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

#include "platform/controls/Forms.h"
#include "platform/controls/UtilWindow.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxDateUtils.h"

namespace {

// Splits ASCII from the rest, so ideographs and accented letters count as wide.
bool IsWide(char32_t C)
{
    return C >= 0x80;
}

// Folds ASCII letters only; any other code point comes back unchanged.
char32_t Upper(char32_t C)
{
    return (C >= U'a' && C <= U'z') ? C - 32 : C;
}

// Compares the text at Index with Pattern, ignoring the case of ASCII letters.
bool MatchesAt(const std::u32string& S, size_t Index, const char* Pattern)
{
    // Only the text is upper-cased, so Pattern must be given in capitals. Index must not exceed
    // S.size(), because the subtraction below is unsigned and would wrap round.
    const size_t n = std::strlen(Pattern);
    if (S.size() - Index < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Upper(S[Index + i]) != static_cast<char32_t>(Pattern[i])) return false;
    return true;
}

// Scans a format from left to right and appends the items it finds to the caller's Info. Letters
// that stand for a locale format call Parse again on the same object, so the parts, the kinds
// already seen and the AM/PM flag carry through every level of nesting.
class TFormatParser {
public:
    explicit TFormatParser(TcxDateTimeFormatInfo& AInfo) : Info(AInfo) {}

    bool Parse(const String& Format, int Depth);

    bool HourSeen = false;
    // Read once the whole format is done, because the AM/PM marker usually comes after the hour
    // letters whose clock it decides.
    bool AMPMSeen = false;

private:
    void AddLiteral(const String& Text)
    {
        // Neighbouring literals join into one item, so plain text read character by character ends
        // up as a single part with a single start and length.
        if (!Info.Parts.empty() && Info.Parts.back().Kind == dpkLiteral)
            Info.Parts.back().Text += Text;
        else
            Info.Parts.push_back({dpkLiteral, Text});
    }
    // Every kind but literals and separators counts only where it first occurs.
    void AddItem(uint8_t Kind, const String& Text)
    {
        // Separators may repeat, as in "h:mm:ss", so they bypass the check below and leave
        // KindsPresent unset.
        if (Kind == dpkDateSeparator || Kind == dpkTimeSeparator) {
            Info.Parts.push_back({Kind, Text});
            return;
        }
        // In "dddd, d MMMM" the weekday takes the day kind and the later "d" is dropped, while the
        // literals around it stay.
        if (Info.KindsPresent[Kind]) return;
        Info.KindsPresent[Kind] = true;
        Info.Parts.push_back({Kind, Text});
    }

    TcxDateTimeFormatInfo& Info;
};

// Returns false as soon as a G is met here or in a nested format; Info may then hold a partial
// result, which ParseDateTimeFormat clears. The variable previous is local to each call, so a
// nested format starts with no letter before it.
bool TFormatParser::Parse(const String& Format, int Depth)
{
    // Formats that name other formats stop expanding two levels down.
    if (Depth >= 2) return true;
    // An empty locale format also turns into "C" when it is reached by nesting; the depth limit is
    // what ends that recursion.
    const std::u32string s = ToCodePoints(Format.empty() ? String("C") : Format);
    const TFormatSettings& fs = FormatSettings();
    char32_t previous = 0;
    size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == U'"' || c == U'\'') {
            // A quoted run may be closed only by the same quote character, so the other kind can
            // appear inside it. Without a closing quote, the rest of the format is literal.
            size_t close = s.find(c, i + 1);
            if (close == std::u32string::npos) close = s.size();
            AddLiteral(FromCodePoints(s.substr(i + 1, close - i - 1)));
            i = std::min(close + 1, s.size());
            continue;
        }
        // Separators leave previous alone, which is how the M in "h:mm" still sees the H before
        // the colon.
        if (c == U'/') {
            AddItem(dpkDateSeparator, "/");
            ++i;
            continue;
        }
        if (c == U':') {
            AddItem(dpkTimeSeparator, ":");
            ++i;
            continue;
        }
        const char32_t letter = Upper(c);
        if (letter == U'A') {
            size_t len = 0;
            // The fixed markers and the locale's AMPM are tried before the weekday forms. The
            // marker keeps the spelling it had in the format, so later tests on it ignore case.
            if (MatchesAt(s, i, "AM/PM")) len = 5;
            else if (MatchesAt(s, i, "A/P")) len = 3;
            else if (MatchesAt(s, i, "AMPM")) len = 4;
            if (len != 0) {
                AddItem(dpkAMPM, FromCodePoints(s.substr(i, len)));
                AMPMSeen = true;
                i += len;
            } else if (MatchesAt(s, i, "AAAA")) {
                AddItem(dpkDay, "DDDD");
                i += 4;
            } else if (MatchesAt(s, i, "AAA")) {
                AddItem(dpkDay, "DDD");
                i += 3;
            } else {
                AddLiteral("A");
                ++i;
            }
            previous = letter;
            continue;
        }
        if (std::strchr("CDEYGHMNSTZ", static_cast<int>(letter)) == nullptr || letter == 0) {
            AddLiteral(CodePointToString(c));
            // An ASCII literal keeps previous, so "h.mm" still gives minutes; a wide character
            // clears it, and an M that follows is a month.
            if (IsWide(c)) previous = 0;
            ++i;
            continue;
        }
        // A run is made of identical characters, so a change of case starts a new one: "Mm" is two
        // runs of one, not one run of two.
        size_t run = 1;
        while (i + run < s.size() && s[i + run] == c) ++run;
        // The run is consumed before the switch, so each case may ignore its text and use only the
        // count.
        i += run;
        const int n = static_cast<int>(run);
        bool ok = true;
        switch (letter) {
        case U'C':
            // The short date and the long time are expanded one level deeper with a space between
            // them. The time is not tried if the date fails.
            ok = Parse(fs.ShortDateFormat, Depth + 1);
            if (ok) {
                AddLiteral(" ");
                ok = Parse(fs.LongTimeFormat, Depth + 1);
            }
            break;
        case U'D':
            // One to four letters are a day item, five name the short date format and six or more
            // the long one.
            if (n <= 4) AddItem(dpkDay, String(n, 'D'));
            else if (n == 5) ok = Parse(fs.ShortDateFormat, Depth + 1);
            else ok = Parse(fs.LongDateFormat, Depth + 1);
            break;
        case U'E':
        case U'Y':
            // One or two letters give a two-digit year, three or more a four-digit one.
            AddItem(dpkYear, n > 2 ? "YYYY" : "YY");
            break;
        case U'G':
            ok = false;
            break;
        case U'H':
            AddItem(dpkHour, String(std::min(n, 2), 'H'));
            HourSeen = true;
            break;
        case U'M':
            // M means minutes straight after an hour and months elsewhere. Minutes are stored as
            // N, so "h:mm" gives H, a separator and NN, and later code need not look at the
            // context again.
            if (previous == U'H') AddItem(dpkMinute, String(std::min(n, 2), 'N'));
            else AddItem(dpkMonth, String(std::min(n, 4), 'M'));
            break;
        case U'N':
            AddItem(dpkMinute, String(std::min(n, 2), 'N'));
            break;
        case U'S':
            AddItem(dpkSecond, String(std::min(n, 2), 'S'));
            break;
        case U'T':
            // A single T takes the short time format, a longer run the long one.
            ok = Parse(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, Depth + 1);
            break;
        case U'Z':
            AddItem(dpkMillisecond, String(std::min(n, 3), 'Z'));
            break;
        }
        if (!ok) return false;
        previous = letter;
    }
    return true;
}

bool IsAP(const String& Text)
{
    return SameText(Text, "A/P");
}

bool IsAMPM(const String& Text)
{
    return SameText(Text, "AM/PM");
}

// The longer of the two strings sets the width, so either one fits in the field. It is zero when
// the locale has neither.
int LocaleAMPMLength()
{
    const TFormatSettings& fs = FormatSettings();
    return std::max(Length(fs.TimeAMString), Length(fs.TimePMString));
}

String Quoted(const String& Text)
{
    return "'" + Text + "'";
}

// The backslash makes the separator stand for itself; a bare "." in an expression would match any
// character. A space is quoted instead.
String SeparatorExpression(char Separator)
{
    if (Separator == ' ') return "' '";
    return String("\\") + Separator;
}

// Joins the twelve names as quoted alternatives, January first, with no bar at either end. The
// caller supplies the enclosing brackets.
String MonthNamesExpression(bool Long)
{
    const TFormatSettings& fs = FormatSettings();
    String result;
    for (int i = 0; i < 12; ++i) {
        if (i > 0) result += "|";
        result += Quoted(Long ? fs.LongMonthNames[i] : fs.ShortMonthNames[i]);
    }
    return result;
}

// Time items give an empty string here, so a mixed format yields only its date side and its
// literals.
String DateItemExpression(const TcxDateTimeFormatItem& Item)
{
    switch (Item.Kind) {
    case dpkLiteral:
        return Quoted(Item.Text);
    case dpkYear:
        return Item.Text == "YY" ? "\\d\\d" : "\\d\\d\\d\\d";
    case dpkMonth:
        // A month may be typed as 1 to 12, with or without a leading zero, or as a name. Full
        // names are offered only for "MMMM"; shorter patterns offer the short names.
        return "((0?[1-9]|1[012])|(" + MonthNamesExpression(Item.Text == "MMMM") + "))";
    case dpkDay:
        // The first branch takes 1 to 9 with an optional leading 0, 1 or 2, the second takes 10,
        // 20 and 30, and the last 31. Thus "07" and "29" match but "00" and "32" do not.
        return "([012]?[1-9]|[123]0|31)";
    case dpkDateSeparator:
        return SeparatorExpression(FormatSettings().DateSeparator);
    default:
        return "";
    }
}

// The counterpart for times: date items, date separators and milliseconds give an empty string.
String TimeItemExpression(const TcxDateTimeFormatItem& Item)
{
    const TFormatSettings& fs = FormatSettings();
    switch (Item.Kind) {
    case dpkLiteral:
        return Quoted(Item.Text);
    case dpkHour:
        // Relies on the "12" or "24" that ParseDateTimeFormat puts before the hour letters; the
        // first form takes 1 to 12, the second 0 to 23.
        return Item.Text.starts_with("12") ? "(0?[1-9]|1[012])" : "([01]?\\d|2[0-3])";
    case dpkMinute:
    case dpkSecond:
        return "[0-5]?\\d";
    case dpkAMPM:
        if (IsAP(Item.Text)) return "(A|P)?";
        if (IsAMPM(Item.Text)) return "(AM|PM)?";
        // The locale's marker stays optional. An empty string is left out of the choice, so no
        // empty quoted alternative is written.
        if (fs.TimeAMString.empty() && fs.TimePMString.empty()) return "";
        if (fs.TimeAMString.empty()) return "(" + Quoted(fs.TimePMString) + ")?";
        if (fs.TimePMString.empty()) return "(" + Quoted(fs.TimeAMString) + ")?";
        return "(" + Quoted(fs.TimeAMString) + "|" + Quoted(fs.TimePMString) + ")?";
    case dpkTimeSeparator:
        return SeparatorExpression(fs.TimeSeparator);
    default:
        return "";
    }
}

// Set by the first controller constructed and cleared by that controller's destructor.
TcxFormatController* FController = nullptr;

}  // namespace

bool ParseDateTimeFormat(const String& Format, TcxDateTimeFormatInfo& Info)
{
    // Starts from an empty result, so a reused Info keeps no parts or flags from an earlier
    // format.
    Info = TcxDateTimeFormatInfo();
    TFormatParser parser(Info);
    if (!parser.Parse(Format, 0)) {
        // Parsing may have stopped halfway; callers take an empty Parts to mean that there is no
        // usable format.
        Info = TcxDateTimeFormatInfo();
        return false;
    }
    // The clock is written into the hour's text once the marker is known: "h:mm AM/PM" gives "12H"
    // and "HH:mm" gives "24HH".
    if (Info.KindsPresent[dpkHour]) {
        for (TcxDateTimeFormatItem& item : Info.Parts)
            if (item.Kind == dpkHour) item.Text = (parser.AMPMSeen ? "12" : "24") + item.Text;
    } else if (Info.KindsPresent[dpkAMPM]) {
        // An AM/PM part means nothing without an hour to qualify.
        std::erase_if(Info.Parts, [](const TcxDateTimeFormatItem& I) { return I.Kind == dpkAMPM; });
        // The flag is cleared with the items, so that KindsPresent still agrees with Parts.
        Info.KindsPresent[dpkAMPM] = false;
    }
    return true;
}

// Widths are those of the masked text, not of the pattern: "H" still takes two places and "MMMM"
// three, as in BuildMaskedDisplayFormat. Milliseconds have no place in that text and count zero.
int GetItemTextLength(const TcxDateTimeFormatItem& Item)
{
    switch (Item.Kind) {
    case dpkLiteral:
        return Length(Item.Text);
    case dpkYear:
        return Item.Text == "YY" ? 2 : 4;
    case dpkMonth:
    case dpkDay:
        return Length(Item.Text) > 2 ? 3 : 2;
    case dpkHour:
    case dpkMinute:
    case dpkSecond:
        return 2;
    case dpkAMPM:
        if (IsAP(Item.Text)) return 1;
        if (IsAMPM(Item.Text)) return 2;
        return LocaleAMPMLength();
    case dpkDateSeparator:
    case dpkTimeSeparator:
        return 1;
    default:
        return 0;
    }
}

// Joins the items' expressions in format order. With ":" as the separator, the time side of "H:mm"
// becomes ([01]?\d|2[0-3])\:[0-5]?\d.
String BuildRegExprMask(const TcxDateTimeFormatInfo& Info, bool ADate)
{
    String result;
    for (const TcxDateTimeFormatItem& item : Info.Parts)
        result += ADate ? DateItemExpression(item) : TimeItemExpression(item);
    return result;
}

// Builds a mask with its two trailing fields. For "M/d/yyyy", mode 0 gives "!99/99/9999;1; ". Only
// mode 1 differs from the others: no "!", "00" for hours, minutes and seconds, and "0" in the last
// field.
String BuildStandardMask(const TcxDateTimeFormatInfo& Info, int Mode)
{
    // Without this test, a format that failed to parse would give a mask made of the prefix and
    // trailing fields alone.
    if (Info.Parts.empty()) return "";
    String result = Mode == 1 ? "" : "!";
    const String digits = Mode == 1 ? "00" : "99";
    for (const TcxDateTimeFormatItem& item : Info.Parts) {
        switch (item.Kind) {
        case dpkLiteral:
            // Each literal character is escaped on its own, so one that is also a mask code, such
            // as "9", stays plain text.
            for (char32_t c : ToCodePoints(item.Text)) result += "\\" + CodePointToString(c);
            break;
        case dpkYear:
            result += item.Text == "YY" ? "99" : "9999";
            break;
        case dpkMonth:
        case dpkDay:
            result += Length(item.Text) > 2 ? "lll" : "99";
            break;
        case dpkHour:
        case dpkMinute:
        case dpkSecond:
            result += digits;
            break;
        case dpkAMPM:
            // One "c" for each place GetItemTextLength reserves, which keeps the mask as wide as
            // the positions GetDateTimeItemAt reckons with.
            result += String(static_cast<size_t>(GetItemTextLength(item)), 'c');
            break;
        case dpkDateSeparator:
            result += "/";
            break;
        case dpkTimeSeparator:
            result += ":";
            break;
        default:
            break;
        }
    }
    return result + (Mode == 1 ? ";1;0" : ";1; ");
}

// Writes every item at the fixed width GetItemTextLength gives it: "M/d/yyyy" becomes
// "mm/dd/yyyy". The hour's "12" or "24" prefix is dropped, and "MMMM" shrinks to "mmm".
String BuildMaskedDisplayFormat(const TcxDateTimeFormatInfo& Info)
{
    String result;
    for (const TcxDateTimeFormatItem& item : Info.Parts) {
        switch (item.Kind) {
        case dpkLiteral: result += Quoted(item.Text); break;
        case dpkYear: result += LowerCase(item.Text); break;
        case dpkMonth: result += Length(item.Text) > 2 ? "mmm" : "mm"; break;
        case dpkDay: result += Length(item.Text) > 2 ? "ddd" : "dd"; break;
        case dpkHour: result += "hh"; break;
        case dpkMinute: result += "nn"; break;
        case dpkSecond: result += "ss"; break;
        case dpkAMPM: result += LowerCase(item.Text); break;
        case dpkDateSeparator: result += "/"; break;
        case dpkTimeSeparator: result += ":"; break;
        default: break;
        }
    }
    return result;
}

String BuildCurrencyDisplayFormat()
{
    const TFormatSettings& fs = FormatSettings();
    const String n = ",0." + String(fs.CurrencyDecimals, '0');
    String s;
    // A comma or point inside the symbol is quoted, or the display format would read it as a
    // thousands or decimal mark: "Kr." becomes "Kr'.'".
    for (char c : fs.CurrencyString) s += (c == ',' || c == '.') ? Quoted(String(1, c)) : String(1, c);
    String positive;
    if (!s.empty()) {
        // The four layouts are symbol first or last, without and then with a space. With "$" and
        // two decimals, layout 0 gives "$,0.00" and layout 3 ",0.00 $".
        switch (fs.CurrencyFormat) {
        case 0: positive = s + n; break;
        case 1: positive = n + s; break;
        case 2: positive = s + " " + n; break;
        default: positive = n + " " + s; break;
        }
    }
    return positive + ";" + NegativeCurrencyText(fs.NegCurrFormat, n, s);
}

String BuildDateInputFormat(const String& ShortDateFormat)
{
    String result;
    const size_t size = ShortDateFormat.size();
    for (size_t i = 0; i < size; ++i) {
        const char c = ShortDateFormat[i];
        result += c;
        if (c != 'd' && c != 'M') continue;
        // A letter is alone when neither neighbour is the same letter. So "d/M/yyyy" becomes
        // "dd/MM/yyyy", while "dd" and "MMM" pass unchanged. The test is case-sensitive.
        const bool alone = (i == 0 || ShortDateFormat[i - 1] != c) && (i + 1 == size || ShortDateFormat[i + 1] != c);
        if (alone) result += c;
    }
    return result;
}

String LimitMonthRunToThree(const String& Format)
{
    for (size_t i = 0; i < Format.size();) {
        if (Format[i] != 'M') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < Format.size() && Format[j] == 'M') ++j;
        // Returns at the first long run, so "d MMMM yyyy" becomes "d MMM yyyy" and anything after
        // that run is copied as it stands. Shorter runs before it are skipped.
        if (j - i > 3) return Format.substr(0, i) + "MMM" + Format.substr(j);
        i = j;
    }
    return Format;
}

// ---- the controller ---------------------------------------------------------

TcxFormatController::TcxFormatController()
{
    // The first instance registers itself here, and GetFormatController depends on that; later
    // instances leave the pointer alone.
    if (FController == nullptr) FController = this;
    RefreshFormats();
}

TcxFormatController::~TcxFormatController()
{
    // The window's callback holds a pointer to this object, so the window must not outlive it,
    // even if listeners are still attached.
    if (FWindow != nullptr) DeallocateHWnd(FWindow);
    if (FController == this) FController = nullptr;
}

// Pos counts from 1. In a "dd/MM/yyyy" text the day covers 1 and 2, the separator 3 and the month
// 4 and 5, so Pos 5 reports a start of 4 and a length of 2. Items of zero width are never found,
// and ItemInfo is left untouched when the result is false.
bool TcxFormatController::GetDateTimeItemAt(const TcxDateTimeFormatInfo& FormatInfo, int Pos,
                                            TcxDateTimeFormatItemInfo& ItemInfo)
{
    if (Pos <= 0 || FormatInfo.Parts.empty()) return false;
    int start = 1;
    for (const TcxDateTimeFormatItem& item : FormatInfo.Parts) {
        const int length = GetItemTextLength(item);
        if (Pos >= start && Pos < start + length) {
            ItemInfo.Kind = item.Kind;
            ItemInfo.ItemStart = start;
            ItemInfo.ItemLength = length;
            ItemInfo.TimeSuffixKind = 0;
            if (item.Kind == dpkAMPM) ItemInfo.TimeSuffixKind = IsAP(item.Text) ? 0 : IsAMPM(item.Text) ? 1 : 2;
            return true;
        }
        start += length;
    }
    return false;
}

int TcxFormatController::GetDateTimeTextLength(const TcxDateTimeFormatInfo& FormatInfo)
{
    int result = 0;
    for (const TcxDateTimeFormatItem& item : FormatInfo.Parts) result += GetItemTextLength(item);
    return result;
}

// Rebuilds every derived string from the current settings. The three part lists must be parsed
// first, because the masks and display formats below are made from them.
void TcxFormatController::RefreshFormats()
{
    const TFormatSettings& fs = FormatSettings();
    CurrencyDisplayFormat = BuildCurrencyDisplayFormat();
    // The locale counts from 0 for Monday to 6 for Sunday, while FirstWeekDay starts at Sunday.
    // Monday thus gives 0 + 1 = 1, and Sunday 6 + 1 = 7, which wraps to 0.
    int first = StrToIntDef(GetLocaleStr(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, "0"), 0) + 1;
    FirstWeekDay = first == 7 ? 0 : first;

    // The results can be ignored because a failed parse leaves the parts empty, and the builders
    // turn those into empty strings.
    ParseDateTimeFormat(fs.ShortDateFormat, DateFormatParts);
    ParseDateTimeFormat(fs.LongTimeFormat, TimeFormatParts);
    ParseDateTimeFormat(fs.ShortDateFormat + " " + fs.LongTimeFormat, DateTimeFormatParts);

    StandardDateMask = BuildStandardMask(DateFormatParts, 0);
    RegExprDateMask = BuildRegExprMask(DateFormatParts, true);
    // A format that could not be parsed gives no mask at all, not one of words only.
    if (!RegExprDateMask.empty()) AddSmartDateWords(RegExprDateMask, false);
    RegExprDateTimeMask.clear();
    if (!DateFormatParts.Parts.empty()) {
        // The time and its leading part form an optional group after a quoted space, so the time
        // itself may be left out.
        RegExprDateTimeMask = BuildRegExprMask(DateFormatParts, true) + "' '(" +
                              BuildRegExprMask(TimeFormatParts, false) + ")?";
        AddSmartDateWords(RegExprDateTimeMask, true);
    }
    StandardDateTimeMask = BuildStandardMask(DateTimeFormatParts, 2);
    MaskedDateDisplayFormat = BuildMaskedDisplayFormat(DateFormatParts);
    MaskedDateTimeDisplayFormat = BuildMaskedDisplayFormat(DateTimeFormatParts);
    DateInputFormat = BuildDateInputFormat(fs.ShortDateFormat);
}

void TcxFormatController::NotifyFormatListeners()
{
    // A listener may detach itself while told.
    const std::vector<IcxFormatControllerListener*> listeners = FListeners;
    for (IcxFormatControllerListener* listener : listeners)
        if (FListed.count(listener)) listener->FormatChanged();
}

void TcxFormatController::FormatControllerWndProc(TMessage& Message)
{
    // Only a change to the international settings counts. LParam is tested for zero before it is
    // read as the section name.
    if (Message.Msg == WM_WININICHANGE && Message.WParam == 0 && Message.LParam != 0 &&
        SameText(reinterpret_cast<const char*>(Message.LParam), "intl")) {
        // The process locale is the settings themselves: nothing to re-read.
        RefreshFormats();
        // Comes after the refresh, so listeners that read the controller's fields see the new
        // formats.
        NotifyFormatListeners();
        Message.Result = 0;
        return;
    }
    if (Message.Msg == WM_TIMECHANGE) {
        const std::vector<IcxFormatControllerListener*> listeners = FListeners;
        for (IcxFormatControllerListener* listener : listeners)
            if (auto* timeListener = dynamic_cast<IcxFormatControllerListener2*>(listener))
                timeListener->TimeChanged();
        Message.Result = 0;
        return;
    }
    Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TcxFormatController::AttachListener(IcxFormatControllerListener* Listener)
{
    if (Listener == nullptr) return;
    if (FListed.count(Listener)) return;
    if (FListeners.empty()) {
        // The first listener brings the window into being. Exceptions from the handler go to the
        // application when there is one, and are rethrown otherwise.
        FWindow = AllocateHWnd([this](TMessage& Message) {
            try {
                FormatControllerWndProc(Message);
            } catch (...) {
                if (Application != nullptr) Application->HandleException(this);
                else throw;
            }
        });
    }
    // The vector keeps the order of notification and the set answers membership; both must change
    // together.
    FListeners.push_back(Listener);
    FListed.insert(Listener);
    assert(FListed.size() == FListeners.size());
}

void TcxFormatController::DetachListener(IcxFormatControllerListener* Listener)
{
    // A listener that is not listed, null included, ends here, so detaching twice does no harm.
    if (!FListed.erase(Listener)) return;
    // From the end: editors mostly go newest first.
    auto it = std::find(FListeners.rbegin(), FListeners.rend(), Listener);
    // The base of a reverse iterator points one past the element it refers to, so stepping back
    // once gives the entry to erase.
    FListeners.erase(std::prev(it.base()));
    assert(FListed.size() == FListeners.size());
    // The last listener to leave takes the window with it; clearing the handle keeps the
    // destructor from releasing it again.
    if (FListeners.empty() && FWindow != nullptr) {
        DeallocateHWnd(FWindow);
        FWindow = nullptr;
    }
}

TcxFormatController* GetFormatController()
{
    // The result of new is not kept here, because the constructor stores the object in
    // FController.
    if (FController == nullptr) new TcxFormatController();
    return FController;
}

void FreeFormatController()
{
    // Harmless when no controller was made, since deleting null does nothing. A later
    // GetFormatController call would make a new one, without the old listeners.
    delete FController;
    FController = nullptr;
}

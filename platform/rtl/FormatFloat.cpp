// FormatFloat: the picture language for numbers.
//
//   0  a digit, always shown        #  a digit, shown when significant
//   .  the decimal point            ,  thousands grouping (anywhere in the section)
//   E+ E- e+ e-  scientific form, the zeros after them the exponent's least digits
//   'x' "x"  literal text           ;  separates positive;negative;zero sections
// Any other character, a '+' not after E or an E not followed by a sign
// included, is copied as it stands.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/SysUtils.h"

namespace {

using rtl_float::Decimal;

std::vector<String> SplitSections(const String& Pattern)
{
    std::vector<String> sections(1);
    char quote = 0;
    for (char c : Pattern) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            if (sections.size() == 3) break;
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

struct Layout {
    int DigitCount = 0;     // placeholders in all
    int DecimalIndex = -1;  // placeholders before the decimal point
    int FirstZero = -1;     // index among placeholders of the first '0' before the point
    int LastZero = 0;       // placeholders after the point up to the last '0'
    bool Thousands = false;
    bool Scientific = false;
};

bool IsExponentAt(const String& S, std::size_t i)
{
    return (S[i] == 'E' || S[i] == 'e') && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-');
}

Layout Scan(const String& S)
{
    Layout l;
    for (std::size_t i = 0; i < S.size(); ++i) {
        char c = S[i];
        if (c == '\'' || c == '"') {
            std::size_t close = S.find(c, i + 1);
            i = close == String::npos ? S.size() : close;
        } else if (c == '0' || c == '#') {
            if (c == '0') {
                if (l.DecimalIndex < 0) {
                    if (l.FirstZero < 0) l.FirstZero = l.DigitCount;
                } else {
                    l.LastZero = l.DigitCount + 1 - l.DecimalIndex;
                }
            }
            ++l.DigitCount;
        } else if (c == '.') {
            if (l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
        } else if (c == ',') {
            l.Thousands = true;
        } else if (!l.Scientific && IsExponentAt(S, i)) {
            l.Scientific = true;
            // The exponent's zeros are not digit placeholders.
            i += 1;
            while (i + 1 < S.size() && S[i + 1] == '0') ++i;
        }
    }
    if (l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
    return l;
}

class Writer {
public:
    Writer(const String& Section, const Layout& L, const Decimal& D, bool Negative)
        : s_(Section), l_(L), d_(D)
    {
        const TFormatSettings& fs = FormatSettings();
        dec_ = fs.DecimalSeparator;
        sep_ = L.Thousands ? fs.ThousandSeparator : 0;
        if (Negative) out_ += '-';
        Prepare();
    }

    String Run()
    {
        int placeholder = 0;
        for (std::size_t i = 0; i < s_.size(); ++i) {
            char c = s_[i];
            if (c == '\'' || c == '"') {
                std::size_t close = s_.find(c, i + 1);
                std::size_t end = close == String::npos ? s_.size() : close;
                out_.append(s_, i + 1, end - i - 1);
                i = end;
            } else if (c == '0' || c == '#') {
                Placeholder(placeholder++);
            } else if (c == '.' || c == ',') {
                // The point is written before the first decimal shown; groups by place.
            } else if (IsExponentAt(s_, i) && !exponentDone_ && l_.Scientific) {
                exponentDone_ = true;
                bool always = s_[i + 1] == '+';
                out_ += c;
                i += 1;
                int zeros = 0;
                while (i + 1 < s_.size() && s_[i + 1] == '0') ++i, ++zeros;
                if (zeros > 4) zeros = 4;
                int e = exponent_;
                if (e < 0) out_ += '-';
                else if (always) out_ += '+';
                String n = std::to_string(e < 0 ? -e : e);
                if (static_cast<int>(n.size()) < zeros) n.insert(0, static_cast<std::size_t>(zeros) - n.size(), '0');
                out_ += n;
            } else {
                out_ += c;
            }
        }
        return out_;
    }

private:
    void Prepare()
    {
        const int n = l_.DecimalIndex;
        const auto& digits = d_.Digits;
        int intCount;   // how many digits stand before the point
        if (l_.Scientific) {
            intCount = n;
            exponent_ = digits.empty() ? 0 : d_.Exponent - n;
        } else {
            intCount = digits.empty() ? 0 : (d_.Exponent > 0 ? d_.Exponent : 0);
        }
        for (int k = 0; k < intCount; ++k)
            int_ += k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
        if (!l_.Scientific) {
            int required = l_.FirstZero < 0 ? 0 : n - l_.FirstZero;
            if (static_cast<int>(int_.size()) < required)
                int_.insert(0, static_cast<std::size_t>(required) - int_.size(), '0');
            // Leading zeros of the number itself vanish where the picture does not ask for them.
        }
        // Decimals: the digits after the integer ones, then trailing zeros dropped.
        int start = l_.Scientific ? n : d_.Exponent;
        for (int k = start; k < static_cast<int>(digits.size()); ++k)
            frac_ += k < 0 ? '0' : digits[static_cast<std::size_t>(k)];
        while (!frac_.empty() && frac_.back() == '0') frac_.pop_back();
        fracShown_ = std::max<int>(l_.LastZero, static_cast<int>(frac_.size()));
    }

    void Placeholder(int Index)
    {
        const int n = l_.DecimalIndex;
        if (Index < n) {
            int place = n - Index;   // n for the first placeholder, 1 just before the point
            int len = static_cast<int>(int_.size());
            if (Index == 0) {
                // The first placeholder takes every digit the picture has no room for.
                for (int q = len; q > n; --q) Digit(int_[static_cast<std::size_t>(len - q)], q);
            }
            if (place <= len) Digit(int_[static_cast<std::size_t>(len - place)], place);
            return;
        }
        int j = Index - n + 1;   // 1 for the first decimal
        if (j > fracShown_) return;
        if (!pointDone_) out_ += dec_;
        pointDone_ = true;
        out_ += j <= static_cast<int>(frac_.size()) ? frac_[static_cast<std::size_t>(j - 1)] : '0';
    }

    void Digit(char C, int Place)
    {
        out_ += C;
        if (sep_ && Place > 1 && (Place - 1) % 3 == 0) out_ += sep_;
    }

    const String& s_;
    const Layout& l_;
    const Decimal& d_;
    char dec_ = '.';
    char sep_ = 0;
    String out_;
    String int_;
    String frac_;
    int fracShown_ = 0;
    int exponent_ = 0;
    bool pointDone_ = false;
    bool exponentDone_ = false;
};

// A picture of zeros with at most one point followed by zeros ("0",
// "0.00"), the one numbers are shown with most: a grid formats it for every
// row it loads. Answers the zeros before and after the point.
bool PlainPicture(const String& Pattern, int& IntZeros, int& Decimals)
{
    const std::size_t n = Pattern.size();
    std::size_t i = 0;
    while (i < n && Pattern[i] == '0') ++i;
    if (i == 0) return false;
    IntZeros = static_cast<int>(i);
    Decimals = 0;
    if (i == n) return true;
    if (Pattern[i] != '.') return false;
    const std::size_t point = i++;
    while (i < n && Pattern[i] == '0') ++i;
    Decimals = static_cast<int>(i - point - 1);
    return i == n && Decimals > 0;
}

// What the writer below makes of a plain picture, made at once: the digits
// the picture has no room for before the point, zeros where the number has
// none, and every decimal place the picture holds.
String PlainFixed(double Value, int IntZeros, int Decimals)
{
    Decimal d = rtl_float::ToDecimal(Value, 15, Decimals);
    if (d.Exponent > 18) return FloatToStr(Value);
    const std::string& digits = d.Digits;
    const int count = static_cast<int>(digits.size());
    const int intCount = digits.empty() ? 0 : std::max(d.Exponent, 0);
    String out;
    out.reserve(static_cast<std::size_t>(std::max(intCount, IntZeros) + Decimals + 2));
    // A value that rounds to nothing shows as zero, without its sign.
    if (Value < 0 && !digits.empty()) out += '-';
    if (intCount < IntZeros) out.append(static_cast<std::size_t>(IntZeros - intCount), '0');
    for (int k = 0; k < intCount; ++k) out += k < count ? digits[static_cast<std::size_t>(k)] : '0';
    if (Decimals > 0) {
        out += FormatSettings().DecimalSeparator;
        for (int j = 0; j < Decimals; ++j) {
            const int k = d.Exponent + j;
            out += k >= 0 && k < count ? digits[static_cast<std::size_t>(k)] : '0';
        }
    }
    return out;
}

}  // namespace

String FormatFloat(const String& Pattern, double Value)
{
    if (!std::isfinite(Value)) return FloatToStr(Value);
    int intZeros = 0, decimals = 0;
    if (PlainPicture(Pattern, intZeros, decimals)) return PlainFixed(Value, intZeros, decimals);
    return rtl_float::FormatFloatPictured(Pattern, Value);
}

String rtl_float::FormatFloatPictured(const String& Pattern, double Value)
{
    if (!std::isfinite(Value)) return FloatToStr(Value);
    if (Pattern.empty()) return FloatToStr(Value);
    std::vector<String> sections = SplitSections(Pattern);
    auto usable = [&](std::size_t k) { return k < sections.size() && !sections[k].empty(); };

    std::size_t index = 0;
    if (Value < 0 && usable(1)) index = 1;
    else if (Value == 0 && usable(2)) index = 2;
    if (sections[index].empty()) return FloatToStr(Value);

    Layout layout = Scan(sections[index]);
    auto decimalFor = [&](const Layout& l) {
        if (l.Scientific) {
            int precision = l.DigitCount < 1 ? 1 : (l.DigitCount > 15 ? 15 : l.DigitCount);
            return rtl_float::ToDecimal(Value, precision, 9999);
        }
        return rtl_float::ToDecimal(Value, 15, l.DigitCount - l.DecimalIndex);
    };
    Decimal d = decimalFor(layout);

    // A value that rounds to nothing shows as zero: the zero section when there is one.
    if (d.Digits.empty() && Value != 0) {
        if (usable(2)) index = 2;
        layout = Scan(sections[index]);
        d = decimalFor(layout);
        d.Digits.clear();
    }
    if (!layout.Scientific && d.Exponent > 18) return FloatToStr(Value);

    // The '-' is ours only when the value is shown through the positive section.
    bool minus = Value < 0 && index == 0 && !d.Digits.empty();
    return Writer(sections[index], layout, d, minus).Run();
}

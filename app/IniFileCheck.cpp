/*
 * Checks an ini file in two stages and throws EReadError, naming the file, the place and the
 * reason, at the first damage found; a plain return means nothing was found. The line check works
 * on the raw bytes and needs no ini object, so it can run before one is loaded. The layout check
 * works on a loaded ini object and compares its sections, keys and values with a table of rules.
 * Both report through the same function, which does not return, and the code after each report
 * relies on that.
 */
#include "app/IniFileCheck.h"

#include <cmath>

#include "app/Shared.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"

void FileDamage(const String& FileName, const String& Where, const String& Why)
{
    throw EReadError("文件 " + FileName + " 已损坏，" + Where + "：" + Why);
}

String QuotedValue(const String& Text) { return "“" + Excerpt(Text) + "”"; }

// LongKey is the one key whose line may exceed the length limit. Bytes are tested first, then the
// text decoded from GBK, then the structure of sections and keys.
void CheckIniLines(const String& FileName, const String& LongKey)
{
    std::string bytes;
    {
        // Other programs may read meanwhile but not write, so size and content belong together.
        // The block closes the file before any damage is reported.
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        bytes.resize(static_cast<size_t>(file.GetSize()));
        if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (bytes.empty()) FileDamage(FileName, "第 1 行", "文件是空的");
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        FileDamage(FileName, "第 1 行", "文件以 UTF-8 字节顺序标记开头；这种文件是 GBK 文本，请以 GBK（ANSI）编码保存");
    // Keys hold numbers, dates and short texts; a line of more than this
    // that is no image is no line of such a file.
    constexpr size_t kMaxKeyLine = 4096;
    // Names met so far, kept to find repeats.
    std::vector<String> sections;
    std::vector<String> keys;   // of the section being read
    int line = 1;
    // The body moves at past the line before any continue, so skipped lines still advance; line
    // counts from 1 for the messages.
    for (size_t at = 0; at < bytes.size(); ++line) {
        const String where = "第 " + IntToStr(line) + " 行";
        const size_t end = bytes.find('\n', at);
        // The last line needs its line feed too; without one the file counts as cut off.
        if (end == std::string::npos) FileDamage(FileName, where, "文件在这一行的行尾之前结束，文件不完整");
        // For "A=1\r\n" at offset 0, end is 4 and the length is 3. The test end > at keeps an
        // empty line from looking at a byte of the line before.
        const size_t length = end - at - (end > at && bytes[end - 1] == '\r' ? 1 : 0);
        const std::string raw = bytes.substr(at, length);
        at = end + 1;
        if (raw.find('\0') != std::string::npos) FileDamage(FileName, where, "含有空字符（NUL）");
        // The carriage return before the line feed is already left out, so one found here stands
        // alone.
        if (raw.find('\r') != std::string::npos) FileDamage(FileName, where, "含有单独的回车符");
        // Exactly 4096 bytes still pass. A longer line must begin, after blanks, with LongKey and
        // "=" directly behind it, in either case of letters.
        if (length > kMaxKeyLine) {
            const size_t start = raw.find_first_not_of(" \t");
            const String prefix = UpperCase(LongKey) + "=";
            if (start == std::string::npos || raw.size() - start < prefix.size() ||
                UpperCase(raw.substr(start, prefix.size())) != prefix)
                FileDamage(FileName, where, "这一行有 " + IntToStr(int64_t(length)) + " 个字节，比这种文件的任何一行都长");
        }
        String text;
        try {
            text = Trim(GbkToUtf8(raw));
        } catch (const EConvertError&) {
            FileDamage(FileName, where, "不是 GBK 文本");
        }
        // Tested before the section check, so blank lines and comments may stand ahead of the
        // first section.
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '[') {
            const size_t close = text.find(']');
            const String name = close == String::npos ? String() : Trim(text.substr(1, close - 1));
            // The first "]" must be the last character: "[A" and "[A]x" are damage, and so is "[
            // ]", whose name is empty.
            if (close != text.size() - 1 || name.empty()) FileDamage(FileName, where, "节名“" + Excerpt(text) + "”已损坏");
            for (const String& seen : sections)
                if (SameText(seen, name)) FileDamage(FileName, where, "节 [" + name + "] 出现了两次");
            sections.push_back(name);
            // A key may come back in another section, just not twice in the same one.
            keys.clear();
            continue;
        }
        if (sections.empty()) FileDamage(FileName, where, "这一行不在任何节之内");
        // Split at the first "=", so a value may contain more of them. "A=" passes with an empty
        // value; "=5" has no key and is damage.
        const size_t equals = text.find('=');
        const String key = equals == String::npos ? String() : Trim(text.substr(0, equals));
        if (key.empty()) FileDamage(FileName, where, "“" + Excerpt(text) + "”不是“键=值”的一行");
        for (const String& seen : keys)
            if (SameText(seen, key)) FileDamage(FileName, where, "键 " + key + " 在 [" + sections.back() + "] 中出现了两次");
        keys.push_back(key);
    }
}

bool IniHasSection(TCustomIniFile& Ini, const String& Section)
{
    TStringList names;
    Ini.ReadSections(&names);
    for (int i = 0; i < names.GetCount(); ++i)
        if (SameText(names.Get(i), Section)) return true;
    return false;
}

namespace {

// Depths, altitudes and counts of a borehole: beyond this a number is no
// measure of one, whatever it parses to.
constexpr double kLargestMeasure = 1e9;

// Why the text is not of the kind; empty when it is.
String IniValueFault(TIniKind Kind, const String& Text)
{
    const String t = Trim(Text);
    double number = 0;
    int whole = 0;
    TDateTime date = 0;
    switch (Kind) {
    case TIniKind::Number:
        // Text that parses to infinity or to no number is refused too, as the range test alone
        // would let the latter through.
        if (!TryStrToFloat(t, number) || !std::isfinite(number)) return QuotedValue(Text) + "不是数字";
        if (std::fabs(number) > kLargestMeasure) return QuotedValue(Text) + "超出了可用的数值范围";
        return {};
    case TIniKind::Integer:
    // A flag may be any integer here, not just 0 or 1.
    case TIniKind::Flag:
        return TryStrToInt(t, whole) ? String() : QuotedValue(Text) + "不是整数";
    case TIniKind::Date:
        return TryStrToDate(Text, date) ? String() : QuotedValue(Text) + "不是日期";
    case TIniKind::DateTime:
        return TryStrToDateTime(Text, date) ? String() : QuotedValue(Text) + "不是日期";
    // Only the presence of data is tested; the image itself is not decoded.
    case TIniKind::Image:
        return t.empty() ? String("数据为空") : String();
    case TIniKind::Numbers:
        // Splits at blanks and skips empty pieces, so "1  2.5" is tested as 1 and 2.5. The last
        // item runs to the end of the text, and an empty list passes.
        for (size_t at = 0; at < Text.size();) {
            size_t blank = Text.find(' ', at);
            if (blank == String::npos) blank = Text.size();
            const String item = Text.substr(at, blank - at);
            at = blank + 1;
            if (item.empty()) continue;
            const String why = IniValueFault(TIniKind::Number, item);
            if (!why.empty()) return "其中的" + why;
        }
        return {};
    case TIniKind::Text:
    case TIniKind::Loose:
        return {};
    }
    return {};
}

// The result points into Layout and is good only as long as it is; null means no rule has this
// name.
const TIniSectionRule* FindSectionRule(const TIniLayout& Layout, const String& Name)
{
    for (const TIniSectionRule& s : Layout.Sections)
        if (SameText(s.Name, Name)) return &s;
    return nullptr;
}

// n of a numbered key Prefix + n (1 or more, in decimal without leading
// zeros); 0 when the key is not one.
int64_t NumberedKeyIndex(const String& Key, const char* Prefix)
{
    const String prefix = Prefix;
    if (Key.size() <= prefix.size() || !SameText(Key.substr(0, prefix.size()), prefix)) return 0;
    const String digits = Key.substr(prefix.size());
    // The length test above leaves at least one digit place, so digits[0] exists, and at most nine
    // digits keep stoll from overflowing. With prefix "Item", "Item12" gives 12, while "Item012"
    // and "Item0" give 0.
    if (digits.size() > 9 || digits[0] == '0') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    return std::stoll(digits);
}

// Holds only references, so the ini object and the layout must outlive it.
class TIniLayoutCheck {
public:
    TIniLayoutCheck(TCustomIniFile& Ini, const TIniLayout& Layout) : FIni(Ini), FLayout(Layout) {}

    // Unknown sections are reported before missing ones, and contents are looked at last, so a
    // wrong kind of file is named as such first.
    void Run()
    {
        TStringList names;
        FIni.ReadSections(&names);
        for (int i = 0; i < names.GetCount(); ++i)
            if (!FindSectionRule(FLayout, names.Get(i)))
                Damage("[" + names.Get(i) + "]", "这种文件没有这一节（节名已损坏，或不是这种文件）");
        for (const char* name : FLayout.Required)
            if (!IniHasSection(FIni, name)) Damage("[" + String(name) + "]", "缺少这一节，文件不完整");
        for (const TIniSectionRule& s : FLayout.Sections)
            if (IniHasSection(FIni, s.Name)) Section(s);
    }

private:
    [[noreturn]] void Damage(const String& Where, const String& Why) { FileDamage(FIni.GetFileName(), Where, Why); }

    // The number of entries a counted section claims, bounded by the keys
    // that its section holds.
    int64_t Count(const TIniSectionRule& Rule)
    {
        const String section = Rule.CountSection;
        // No count section means no entries: any numbered key is then beyond the count.
        if (!IniHasSection(FIni, section)) return 0;
        const String where = "[" + section + "] Count";
        if (!FIni.ValueExists(section, "Count")) Damage(where, "缺少条目数，文件不完整");
        const String text = Trim(FIni.ReadString(section, "Count", ""));
        int count = 0;
        if (!TryStrToInt(text, count) || count < 0) Damage(where, QuotedValue(text) + "不是条目数");
        TStringList keys;
        FIni.ReadSection(section, &keys);
        // The keys include Count itself, so this is a coarse limit: it keeps a damaged huge count
        // from driving the loop in Section, which then finds the exact gaps.
        if (count > keys.GetCount())
            Damage(where, "声称有 " + IntToStr(count) + " 个条目，但这一节只有 " + IntToStr(keys.GetCount()) + " 个键");
        return count;
    }

    void Value(const String& Section, const String& Key, TIniKind Kind)
    {
        const String text = FIni.ReadString(Section, Key, "");
        // Where the layout allows it, an empty value passes for every kind, images included.
        if (text.empty() && FLayout.EmptyIsDefault) return;
        const String why = IniValueFault(Kind, text);
        if (!why.empty()) Damage("[" + Section + "] " + Key, why);
    }

    // Works in both directions: each key present must have a rule, and each required key must be
    // present.
    void Section(const TIniSectionRule& Rule)
    {
        const String section = Rule.Name;
        const int64_t count = Rule.CountSection ? Count(Rule) : 0;
        TStringList keys;
        FIni.ReadSection(section, &keys);
        for (int i = 0; i < keys.GetCount(); ++i) {
            const String key = keys.Get(i);
            const TIniKeyRule* rule = nullptr;
            for (const TIniKeyRule& k : Rule.Keys)
                if (SameText(k.Name, key)) rule = &k;
            // Numbered rules are tried only when no fixed name matched. With a count of 2, "Item3"
            // under prefix "Item" is damage rather than an extra entry.
            for (const TIniKeyRule& k : Rule.Numbered) {
                if (rule) break;
                const int64_t n = NumberedKeyIndex(key, k.Name);
                if (n == 0) continue;
                if (n > count)
                    Damage("[" + section + "] " + key,
                           "第 " + IntToStr(n) + " 个条目超出了条目数 " + IntToStr(count) + "（条目数或键名已损坏）");
                rule = &k;
            }
            if (!rule) Damage("[" + section + "] " + key, "这一节没有这个键（键名已损坏，或不是这种文件）");
            // Damage does not return, so rule is not null here.
            Value(section, key, rule->Kind);
        }
        for (const TIniKeyRule& k : Rule.Keys)
            if (k.Required && !FIni.ValueExists(section, k.Name))
                Damage("[" + section + "] " + k.Name, "缺少这个键，文件不完整");
        // With a count of 2, each required prefix needs its keys 1 and 2; a count of 0 asks for
        // none.
        for (int64_t n = 1; n <= count; ++n)
            for (const TIniKeyRule& k : Rule.Numbered)
                if (k.Required && !FIni.ValueExists(section, k.Name + IntToStr(n)))
                    Damage("[" + section + "] " + k.Name + IntToStr(n), "缺少这个键，文件不完整");
    }

    TCustomIniFile& FIni;
    const TIniLayout& FLayout;
};

}  // namespace

void CheckIniLayout(TCustomIniFile& Ini, const TIniLayout& Layout) { TIniLayoutCheck(Ini, Layout).Run(); }

/*
 * Parses an edit mask into a row of items and carries text through that row in both directions.
 * AssignMask builds the items and sets BlankChar and KeepLiterals, which the other methods then
 * read, so it has to run before they give a useful answer. One item stands for one code point of
 * display text, so an index into the display is also an index into FItems. DistributeText turns
 * loose text into display text, and GetValueText turns display text into the value.
 */
#include "ui/editors/text/cxStandardMask.h"

#include "platform/rtl/SysUtils.h"

namespace {

bool IsAsciiLetter(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char32_t C) { return C >= '0' && C <= '9'; }
// The cast through unsigned char keeps a separator byte above 127 from being sign-extended into a
// huge code point.
char32_t Sep(char C) { return static_cast<unsigned char>(C); }

}  // namespace

bool TcxStandardMaskManyItem::Accepts(char32_t& Ch) const
{
    // The class is tested on the character as typed, while the caller's copy may change case even
    // when the answer is false. Callers that need the original must save it first.
    char32_t typed = Ch;
    // Only ASCII letters change case in a mask.
    if (Case == smcUpper && Ch >= 'a' && Ch <= 'z') Ch -= 32;
    if (Case == smcLower && Ch >= 'A' && Ch <= 'Z') Ch += 32;
    return IsInClass(typed);
}

bool TcxStandardMaskAlphaItem::IsInClass(char32_t Ch) const { return IsAsciiLetter(Ch); }
bool TcxStandardMaskAlphaNumericItem::IsInClass(char32_t Ch) const { return IsAsciiLetter(Ch) || IsDigit(Ch); }
bool TcxStandardMaskNumericItem::IsInClass(char32_t Ch) const { return IsDigit(Ch); }
bool TcxStandardMaskNumericSymbolItem::IsInClass(char32_t Ch) const { return IsDigit(Ch) || Ch == '+' || Ch == '-'; }

TcxStandardMask::TcxStandardMask() = default;
TcxStandardMask::~TcxStandardMask() = default;

bool TcxStandardMask::IsEntry(const TcxStandardMaskCustomItem* Item)
{
    return dynamic_cast<const TcxStandardMaskManyItem*>(Item) != nullptr;
}

void TcxStandardMask::AssignMask(const String& Mask)
{
    FItems.clear();
    // Defaults come back first, because a mask without a tail, or with the short one, leaves
    // BlankChar or both settings untouched.
    BlankChar = '_';
    KeepLiterals = true;
    FMask = Mask;
    std::u32string m = ToCodePoints(Mask);
    size_t i = 0;
    if (!m.empty() && m[0] == '!') i = 1;   // says nothing more here
    // Applies to the entry positions that follow until another case mark replaces it; literals
    // ignore it.
    TcxStandardMaskCase caseControl = smcNone;
    auto entry = [&](auto* item) { FItems.emplace_back(item); };
    auto literal = [&](char32_t c) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
    for (; i < m.size(); ++i) {
        char32_t c = m[i];
        // Characters left after c; the lookaheads below test it before indexing past i.
        size_t rest = m.size() - i - 1;
        switch (c) {
        case 'L': case 'l': entry(new TcxStandardMaskAlphaItem(caseControl, c == 'l')); break;
        case 'A': case 'a': entry(new TcxStandardMaskAlphaNumericItem(caseControl, c == 'a')); break;
        case 'C': case 'c': entry(new TcxStandardMaskASCIIItem(caseControl, c == 'c')); break;
        case '0': case '9': entry(new TcxStandardMaskNumericItem(caseControl, c == '9')); break;
        case '#': entry(new TcxStandardMaskNumericSymbolItem(caseControl, true)); break;
        case ':': literal(Sep(FormatSettings().TimeSeparator)); break;
        case '/': literal(Sep(FormatSettings().DateSeparator)); break;
        case '\\':
            // The escaped character skips the switch, so a backslash before 0 gives a literal 0. A
            // backslash at the very end adds nothing.
            if (rest > 0) literal(m[++i]);
            break;
        case '>': caseControl = smcUpper; break;
        case '<':
            if (rest > 0 && m[i + 1] == '>') {
                caseControl = smcNone;
                ++i;
            } else {
                caseControl = smcLower;
            }
            break;
        case ';':
            // Only at the very end: ";X;B" or ";X", X saying whether the
            // value keeps the literals and B the blank.
            if (rest == 3 && (m[i + 1] == '0' || m[i + 1] == '1') && m[i + 2] == ';') {
                KeepLiterals = m[i + 1] == '1';
                BlankChar = m[i + 3];
                return;
            }
            if (rest == 1 && (m[i + 1] == '0' || m[i + 1] == '1')) {
                KeepLiterals = m[i + 1] == '1';
                return;
            }
            literal(c);
            break;
        default: literal(c); break;
        }
    }
}

void TcxStandardMask::GetEmptyDisplayText(String& Text) const
{
    std::u32string out;
    // The cast holds because AssignMask adds nothing but entry and literal items.
    for (const auto& item : FItems)
        out += IsEntry(item.get()) ? BlankChar : static_cast<TcxStandardMaskLiteralItem*>(item.get())->Literal;
    Text = FromCodePoints(out);
}

void TcxStandardMask::GetEmptyValueText(String& Text) const
{
    std::u32string out;
    for (const auto& item : FItems) {
        if (IsEntry(item.get())) out += U' ';
        else if (KeepLiterals) out += static_cast<TcxStandardMaskLiteralItem*>(item.get())->Literal;
    }
    Text = FromCodePoints(out);
}

void TcxStandardMask::DistributeText(String& Text, bool UseConvertedCase, bool TextHasLiterals) const
{
    String empty;
    GetEmptyDisplayText(empty);
    std::u32string result = ToCodePoints(empty);
    // First position still open; it only moves forward, so a later character can't overwrite an
    // earlier one.
    size_t fill = 0;
    for (char32_t c : ToCodePoints(Text)) {
        for (size_t i = fill; i < FItems.size(); ++i) {
            const TcxStandardMaskCustomItem* item = FItems[i].get();
            bool entry = IsEntry(item);
            // With mask "00-00", "1-2" gives "1_-2_" when literals take part, since '-' jumps to
            // its own position. When they don't, '-' is dropped and the result is "12-__".
            if (!KeepLiterals && !TextHasLiterals && !entry) continue;
            // A fresh copy for each position, since a refusing one may already have changed its
            // case.
            char32_t converted = c;
            if (item->Accepts(converted)) {
                result[i] = UseConvertedCase ? converted : c;
                fill = i + 1;
                break;
            }
            if ((c == BlankChar || c == ' ') && entry) {
                fill = i + 1;   // the position stays blank
                break;
            }
        }
    }
    Text = FromCodePoints(result);
}

void TcxStandardMask::GetValueText(String& Text) const
{
    std::u32string t = ToCodePoints(Text), out;
    // Shorter text yields a shorter value, and characters beyond the last position are ignored.
    size_t n = std::min(t.size(), FItems.size());
    for (size_t i = 0; i < n; ++i) {
        bool entry = IsEntry(FItems[i].get());
        if (!entry && !KeepLiterals) continue;
        // A literal equal to the blank character stays as it is; only entry positions turn it into
        // a space.
        out += entry && t[i] == BlankChar ? U' ' : t[i];
    }
    Text = FromCodePoints(out);
}

bool TcxStandardMask::IsTextValid(String& Text) const
{
    std::u32string t = ToCodePoints(Text);
    // A length mismatch returns before Text is touched.
    if (t.size() != FItems.size()) return false;
    bool valid = true;
    for (size_t i = 0; i < t.size() && valid; ++i) {
        const TcxStandardMaskCustomItem* item = FItems[i].get();
        // Saved before Accepts can change its case, so that a blank that is a letter still
        // compares equal below.
        char32_t typed = t[i];
        if (item->Accepts(t[i])) continue;
        auto* entry = dynamic_cast<const TcxStandardMaskManyItem*>(item);
        // A refused character passes only as a blank or space in an optional entry position; the
        // first failure ends the loop, leaving the later characters unconverted.
        valid = entry && entry->Optional && (typed == BlankChar || typed == ' ');
    }
    Text = FromCodePoints(t);
    return valid;
}

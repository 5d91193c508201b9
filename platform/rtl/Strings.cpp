// Text by code point: counting, cutting, searching, case and trimming.

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

using rtl_utf8::ByteOffset;
using rtl_utf8::CountTo;

// Case mapping of every letter comes from the UTF-8 C locale's tables, so
// that it does not depend on the locale the user happens to run in.
locale_t Utf8Locale()
{
    // Built on the first call and kept for the life of the process. It stays null when neither
    // locale name can be opened, and the case functions then use their built-in ranges.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
        return l;
    }();
    return loc;
}

char32_t UpperCp(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (locale_t l = Utf8Locale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), l));
    // Without the locale only the Latin-1 letters are mapped: U+00E9 becomes U+00C9. U+00F7 is the
    // division sign inside that range and has no upper-case form.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    return c;
}

char32_t LowerCp(char32_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (locale_t l = Utf8Locale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l));
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

// Maps every well-formed code point through F; malformed bytes pass unchanged.
template <typename F>
String MapCodePoints(const String& S, F f)
{
    String out;
    out.reserve(S.size());
    std::size_t i = 0;
    while (i < S.size()) {
        // Next would decode a malformed byte as U+FFFD and Append would write three bytes for it,
        // so such a byte is copied before any decoding.
        if (!rtl_utf8::WellFormedAt(S, i)) {
            out += S[i++];
            continue;
        }
        rtl_utf8::Append(out, f(rtl_utf8::Next(S, i)));
    }
    return out;
}

int SignOf(int v) { return (v > 0) - (v < 0); }

// Compares two code point sequences after F.
template <typename F>
int CompareMapped(const String& A, const String& B, F f)
{
    std::size_t i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        char32_t a = f(rtl_utf8::Next(A, i));
        char32_t b = f(rtl_utf8::Next(B, j));
        if (a != b) return a < b ? -1 : 1;
    }
    // Equal so far: the text with characters left over sorts after its own prefix.
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

}  // namespace

int Length(const String& S)
{
    return static_cast<int>(CountTo(S, S.size()));
}

String Copy(const String& S, int Index, int Count)
{
    // A start before the text is moved to 1 without shortening Count: Copy("abc", -1, 2) is "ab".
    if (Index < 1) Index = 1;
    if (Count <= 0) return String();
    std::size_t from = ByteOffset(S, static_cast<std::size_t>(Index - 1));
    if (from >= S.size()) return String();
    std::size_t to = from;
    for (int k = 0; k < Count && to < S.size(); ++k) to += rtl_utf8::SequenceLength(S, to);
    return S.substr(from, to - from);
}

int PosEx(const String& SubStr, const String& S, int Offset)
{
    if (SubStr.empty() || Offset < 1) return 0;
    // Offset only sets where the search begins; the result still counts from the start of S.
    std::size_t from = ByteOffset(S, static_cast<std::size_t>(Offset - 1));
    if (from >= S.size()) return 0;
    std::size_t at = S.find(SubStr, from);
    // A match must start on a code point boundary: step over hits inside a character.
    while (at != String::npos) {
        // Walks the boundaries from the start of S up to the hit. Searching the lone byte A9 in
        // "é" (C3 A9) hits at 1, but b steps from 0 to 2, so the hit is passed over.
        std::size_t b = 0;
        while (b < at) b += rtl_utf8::SequenceLength(S, b);
        if (b == at) return static_cast<int>(CountTo(S, at)) + 1;
        at = S.find(SubStr, at + 1);
    }
    return 0;
}

int Pos(const String& SubStr, const String& S)
{
    return PosEx(SubStr, S, 1);
}

String Delete(const String& S, int Index, int Count)
{
    // Unlike Copy, an Index below 1 is not moved to 1: the text comes back unchanged.
    if (Index < 1 || Count <= 0) return S;
    std::size_t from = ByteOffset(S, static_cast<std::size_t>(Index - 1));
    if (from >= S.size()) return S;
    std::size_t to = from;
    for (int k = 0; k < Count && to < S.size(); ++k) to += rtl_utf8::SequenceLength(S, to);
    return S.substr(0, from) + S.substr(to);
}

String Insert(const String& Source, const String& S, int Index)
{
    if (Index < 1) Index = 1;
    // An Index past the end gives S.size(), so Source is appended.
    std::size_t at = ByteOffset(S, static_cast<std::size_t>(Index - 1));
    return S.substr(0, at) + Source + S.substr(at);
}

// Malformed bytes become U+FFFD here, so FromCodePoints does not bring the original bytes back.
std::u32string ToCodePoints(const String& S)
{
    std::u32string out;
    out.reserve(S.size());
    std::size_t i = 0;
    while (i < S.size()) out += rtl_utf8::Next(S, i);
    return out;
}

String FromCodePoints(const std::u32string& S)
{
    String out;
    out.reserve(S.size());
    for (char32_t c : S) rtl_utf8::Append(out, c);
    return out;
}

String CodePointToString(char32_t C)
{
    String out;
    rtl_utf8::Append(out, C);
    return out;
}

String UpperCase(const String& S)
{
    String out = S;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

String LowerCase(const String& S)
{
    String out = S;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

String AnsiUpperCase(const String& S)
{
    return MapCodePoints(S, UpperCp);
}

String AnsiLowerCase(const String& S)
{
    return MapCodePoints(S, LowerCp);
}

int CompareStr(const String& A, const String& B)
{
    // Bytes compare as unsigned values, which for well-formed UTF-8 is also code point order.
    return SignOf(A.compare(B));
}

int CompareText(const String& A, const String& B)
{
    // Letters compare as their upper-case forms, byte by byte.
    std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto a = static_cast<unsigned char>(A[i]);
        auto b = static_cast<unsigned char>(B[i]);
        // Folding upwards decides where the signs between the two cases fall: '_' (5F) sorts after
        // 'B' (42), so "ab" comes before "a_".
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(const String& A, const String& B)
{
    // ASCII folding keeps the length, so texts of different size cannot match and need no
    // comparison.
    return A.size() == B.size() && CompareText(A, B) == 0;
}

int AnsiCompareText(const String& A, const String& B)
{
    // Going up and then down joins lower-case letters that share one capital: with the locale
    // tables, final sigma and ordinary sigma both pass through the capital and meet.
    return CompareMapped(A, B, [](char32_t c) { return LowerCp(UpperCp(c)); });
}

int AnsiCompareStr(const String& A, const String& B)
{
    // Linguistic order: letters first without regard to case, then the
    // lower-case form before the upper-case one.
    int r = AnsiCompareText(A, B);
    if (r != 0) return r;
    // Reached only when the texts differ in nothing but case. Adding 0x110000 lifts capitals above
    // every code point, so 'a' (0x61) sorts before 'A' (0x110041).
    return CompareMapped(A, B, [](char32_t c) { return LowerCp(c) == c ? c : c + 0x110000; });
}

bool AnsiSameText(const String& A, const String& B)
{
    return AnsiCompareText(A, B) == 0;
}

String Excerpt(const String& S, int MaxChars)
{
    // n counts characters while at counts bytes: Excerpt("héllo", 2) stops at byte 3 and gives
    // "hé…". The ellipsis comes on top of MaxChars.
    size_t at = 0;
    for (int n = 0; n < MaxChars && at < S.size(); ++n) {
        ++at;
        while (at < S.size() && (static_cast<unsigned char>(S[at]) & 0xC0) == 0x80) ++at;
    }
    return at >= S.size() ? S : S.substr(0, at) + "…";
}

String Trim(const String& S)
{
    // Removes control characters as well as spaces. The unsigned cast matters: where char is
    // signed, bytes of multi-byte characters would be negative and be trimmed too.
    std::size_t b = 0, e = S.size();
    while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
    return S.substr(b, e - b);
}

String TrimLeft(const String& S)
{
    std::size_t b = 0;
    while (b < S.size() && static_cast<unsigned char>(S[b]) <= ' ') ++b;
    return S.substr(b);
}

String TrimRight(const String& S)
{
    std::size_t e = S.size();
    while (e > 0 && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
    return S.substr(0, e);
}

String AnsiQuotedStr(const String& S, char Quote)
{
    String out(1, Quote);
    for (char c : S) {
        out += c;
        // A quote inside the text is doubled, which AnsiDequotedStr reverses: it's becomes
        // 'it''s'.
        if (c == Quote) out += c;
    }
    out += Quote;
    return out;
}

String QuotedStr(const String& S)
{
    return AnsiQuotedStr(S, '\'');
}

// Gives either the fully unquoted text or S untouched, never a partial result: 'a''b' yields a'b,
// while 'a'b comes back as it stands.
String AnsiDequotedStr(const String& S, char Quote)
{
    if (S.size() < 2 || S.front() != Quote) return S;
    String out;
    std::size_t i = 1;
    while (i < S.size()) {
        if (S[i] == Quote) {
            if (i + 1 < S.size() && S[i + 1] == Quote) {
                out += Quote;
                i += 2;
                continue;
            }
            // The closing quote: anything after it means S was not one quoted text.
            return i + 1 == S.size() ? out : S;
        }
        out += S[i++];
    }
    return S;   // no closing quote
}

String StringOfChar(char C, int Count)
{
    // Tested before the cast, which would turn a negative Count into a huge size.
    return Count > 0 ? String(static_cast<std::size_t>(Count), C) : String();
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags)
{
    // An empty pattern would match everywhere without moving forward, so the loops below would not
    // end.
    if (OldPattern.empty()) return S;
    const bool all = Flags.Contains(rfReplaceAll);
    if (!Flags.Contains(rfIgnoreCase)) {
        String out;
        std::size_t from = 0;
        for (;;) {
            std::size_t at = S.find(OldPattern, from);
            if (at == String::npos) break;
            out.append(S, from, at - from);
            out += NewPattern;
            // The search goes on behind the match in S, so inserted text is not searched again:
            // "a" to "aa" turns "aba" into "aabaa".
            from = at + OldPattern.size();
            if (!all) break;
        }
        out.append(S, from, String::npos);
        return out;
    }
    // Without case: compare code point by code point, copy the original bytes.
    auto fold = [](char32_t c) { return LowerCp(UpperCp(c)); };
    std::u32string pat = ToCodePoints(OldPattern);
    for (char32_t& c : pat) c = fold(c);
    String out;
    std::size_t i = 0;
    bool done = false;
    while (i < S.size()) {
        if (!done) {
            // j runs ahead through S while i holds the start of the attempt. The match ends where
            // j stops, since letters that fold alike may differ in byte length.
            std::size_t j = i;
            std::size_t k = 0;
            while (k < pat.size() && j < S.size() && fold(rtl_utf8::Next(S, j)) == pat[k]) ++k;
            if (k == pat.size()) {
                out += NewPattern;
                i = j;
                // After a single replacement the remaining characters are only copied.
                if (!all) done = true;
                continue;
            }
        }
        // Copying by sequence length keeps the original case and passes malformed bytes through
        // unchanged.
        std::size_t n = rtl_utf8::SequenceLength(S, i);
        out.append(S, i, n);
        i += n;
    }
    return out;
}

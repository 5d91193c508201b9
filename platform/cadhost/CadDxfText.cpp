#include "platform/cadhost/CadDxfText.h"

#include <cstdio>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

bool IsAscii(const std::string& S)
{
    for (unsigned char c : S)
        if (c >= 0x80) return false;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code unit of a \U+XXXX escape at S[i], or -1 when none stands there.
long EscapeAt(const String& S, size_t i)
{
    if (i + 7 > S.size() || S[i] != '\\' || (S[i + 1] != 'U' && S[i + 1] != 'u') || S[i + 2] != '+') return -1;
    long v = 0;
    for (size_t k = i + 3; k < i + 7; ++k) {
        const int d = HexDigit(S[k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// \U+4E2D and the like: the escapes DXF files write for characters their code
// page lacks; a character beyond U+FFFF is a pair of UTF-16 surrogates.
String ResolveEscapes(const String& S)
{
    if (S.find("\\U+") == String::npos && S.find("\\u+") == String::npos) return S;
    String out;
    for (size_t i = 0; i < S.size(); ++i) {
        long v = EscapeAt(S, i);
        if (v < 0) {
            out += S[i];
            continue;
        }
        i += 6;
        if (v >= 0xD800 && v <= 0xDBFF) {
            const long low = EscapeAt(S, i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                i += 7;
            }
        }
        if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;   // half a pair is no character
        out += CodePointToString(static_cast<char32_t>(v));
    }
    return out;
}

void AppendEscape(std::string& Out, unsigned Unit)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\U+%04X", Unit);
    Out += buf;
}

// A line break, a tab or a NUL in a text would end or break its line of the
// file, and every group after it would be read out of step: such
// characters are written as escapes and read back as themselves.
bool HasControl(const String& S)
{
    for (unsigned char c : S)
        if (c < 0x20) return true;
    return false;
}

// A backslash that would be read as the start of an escape is written as
// one itself, so that a text typed as "\U+4E2D" stays that text.
bool StartsEscape(const String& S, size_t i) { return EscapeAt(S, i) >= 0; }

// The system code page puts the euro sign on the single byte 0x80, which GBK
// itself leaves empty: a strict GBK reader stops there. Only characters that
// GBK proper holds (two bytes each) are written as code page bytes.
bool HasLoneHighByte(const std::string& Gbk)
{
    for (size_t i = 0; i < Gbk.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Gbk[i]);
        if (c == 0x80) return true;
        if (c > 0x80) ++i;   // a lead byte and its trail byte
    }
    return false;
}

bool InStrictGbk(const String& Ch, std::string& Bytes)
{
    if (!IsGbkEncodable(Ch)) return false;
    Bytes = Utf8ToGbk(Ch);
    return !HasLoneHighByte(Bytes);
}

}  // namespace

std::string EncodeDxfText(const String& Text)
{
    const bool plain = Text.find('\\') == String::npos && !HasControl(Text);
    if (plain && IsAscii(Text)) return Text;
    if (plain && IsGbkEncodable(Text)) {
        std::string bytes = Utf8ToGbk(Text);
        if (!HasLoneHighByte(bytes)) return bytes;
    }
    std::string out;
    std::string bytes;
    const std::u32string points = ToCodePoints(Text);
    size_t at = 0;   // byte offset of the current character in Text
    for (char32_t c : points) {
        const String ch = CodePointToString(c);
        if (c == '\\' && StartsEscape(Text, at)) {
            AppendEscape(out, '\\');
        } else if (c < 0x20) {
            AppendEscape(out, static_cast<unsigned>(c));
        } else if (c < 0x80) {
            out += ch;
        } else if (c <= 0xFFFF && InStrictGbk(ch, bytes)) {
            out += bytes;
        } else if (c <= 0xFFFF) {
            AppendEscape(out, static_cast<unsigned>(c));
        } else {
            const unsigned v = static_cast<unsigned>(c) - 0x10000;
            AppendEscape(out, 0xD800 + (v >> 10));
            AppendEscape(out, 0xDC00 + (v & 0x3FF));
        }
        at += ch.size();
    }
    return out;
}

String DecodeDxfText(const std::string& Bytes, TDxfCodePage CodePage)
{
    if (IsAscii(Bytes)) return ResolveEscapes(Bytes);
    String text;
    switch (CodePage) {
    case TDxfCodePage::Utf8:
        text = Bytes;
        break;
    case TDxfCodePage::Gbk:
        try {
            text = GbkToUtf8(Bytes);
        } catch (const EConvertError&) {
            // Some writers put UTF-8 into old files whatever the header says.
            if (!rtl_utf8::WellFormed(Bytes)) throw;
            text = Bytes;
        }
        break;
    case TDxfCodePage::Latin1:
        if (rtl_utf8::WellFormed(Bytes)) {
            text = Bytes;
        } else {
            for (unsigned char c : Bytes) text += CodePointToString(c);
        }
        break;
    }
    return ResolveEscapes(text);
}

TDxfCodePage DxfCodePageFromName(const String& Name)
{
    const String n = UpperCase(Trim(Name));
    if (n == "ANSI_936" || n == "GBK" || n == "GB2312") return TDxfCodePage::Gbk;
    if (n == "UTF-8" || n == "UTF8") return TDxfCodePage::Utf8;
    return TDxfCodePage::Latin1;
}

std::vector<String> MTextLines(const String& Text)
{
    std::vector<String> lines(1);
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '{' || c == '}') continue;   // groups of formatting
        if (c != '\\' || i + 1 == Text.size()) {
            lines.back() += c;
            continue;
        }
        const char code = Text[++i];
        switch (code) {
        case 'P': lines.emplace_back(); break;          // a new paragraph
        case '~': lines.back() += ' '; break;           // a space that does not break
        case '\\': case '{': case '}': lines.back() += code; break;
        case 'S': {
            // Stacked text ("1^2", "1/2", "1#2") reads as a fraction.
            const size_t end = Text.find(';', i);
            String stack = Text.substr(i + 1, end == String::npos ? String::npos : end - i - 1);
            for (char& s : stack)
                if (s == '^' || s == '#') s = '/';
            lines.back() += stack;
            i = end == String::npos ? Text.size() : end;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q': case 'T': case 't':
        case 'W': case 'w': case 'p': {
            // A setting up to its semicolon: alignment, colour, font, height, slant, spacing, width, paragraph.
            const size_t end = Text.find(';', i);
            i = end == String::npos ? Text.size() : end;
            break;
        }
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N': break;   // lines over, under, through; columns
        default: lines.back() += '\\'; lines.back() += code; break;
        }
    }
    return lines;
}

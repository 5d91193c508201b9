#include "platform/cadhost/CadDxfText.h"

#include <cstdio>

#include "platform/rtl/SysUtils.h"

namespace {

bool IsAscii(const std::string& S)
{
    for (unsigned char c : S)
        if (c >= 0x80) return false;
    return true;
}

bool IsUtf8(const std::string& S)
{
    for (size_t i = 0; i < S.size();) {
        const unsigned char c = S[i];
        const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + n >= S.size()) return false;
        for (int k = 1; k <= n; ++k)
            if (i + k >= S.size() || (static_cast<unsigned char>(S[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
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

// A backslash that would be read as the start of an escape is written as
// one itself, so that a text typed as "\U+4E2D" stays that text.
bool StartsEscape(const String& S, size_t i) { return EscapeAt(S, i) >= 0; }

}  // namespace

std::string EncodeDxfText(const String& Text)
{
    const bool plain = Text.find('\\') == String::npos;
    if (plain && IsAscii(Text)) return Text;
    if (plain && IsGbkEncodable(Text)) return Utf8ToGbk(Text);
    std::string out;
    const std::u32string points = ToCodePoints(Text);
    size_t at = 0;   // byte offset of the current character in Text
    for (char32_t c : points) {
        const String ch = CodePointToString(c);
        if (c == '\\' && StartsEscape(Text, at)) {
            AppendEscape(out, '\\');
        } else if (c < 0x80) {
            out += ch;
        } else if (c <= 0xFFFF && IsGbkEncodable(ch)) {
            out += Utf8ToGbk(ch);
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
            if (!IsUtf8(Bytes)) throw;
            text = Bytes;
        }
        break;
    case TDxfCodePage::Latin1:
        if (IsUtf8(Bytes)) {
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

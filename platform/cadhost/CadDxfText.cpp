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

// \U+4E2D and the like, as the drawing program writes characters its code page lacks.
String ResolveEscapes(const String& S)
{
    if (S.find("\\U+") == String::npos && S.find("\\u+") == String::npos) return S;
    String out;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '\\' && i + 6 < S.size() && (S[i + 1] == 'U' || S[i + 1] == 'u') && S[i + 2] == '+') {
            unsigned v = 0;
            int used = 0;
            if (std::sscanf(S.c_str() + i + 3, "%4x%n", &v, &used) == 1 && used == 4) {
                out += CodePointToString(static_cast<char32_t>(v));
                i += 6;
                continue;
            }
        }
        out += S[i];
    }
    return out;
}

}  // namespace

std::string EncodeDxfText(const String& Text)
{
    if (IsAscii(Text)) return Text;
    if (IsGbkEncodable(Text)) return Utf8ToGbk(Text);
    std::string out;
    for (char32_t c : ToCodePoints(Text)) {
        const String ch = CodePointToString(c);
        if (c < 0x80 || IsGbkEncodable(ch)) {
            out += c < 0x80 ? ch : Utf8ToGbk(ch);
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(c & 0xFFFF));
            out += buf;
        }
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

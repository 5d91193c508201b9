#include "ui/data/cxTextOrder.h"

#include <algorithm>

namespace {

bool txoIsAscii(const String& AText)
{
    unsigned char any = 0;
    for (char c : AText) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

unsigned char txoLower(char C)
{
    const auto c = static_cast<unsigned char>(C);
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// AnsiCompareStr of two ASCII texts: their letters without case first, then
// at the first letter that differs only in case the lower-case one first.
int txoCompareAscii(const String& A, const String& B, bool ACaseless)
{
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char a = txoLower(A[i]), b = txoLower(B[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    if (ACaseless) return 0;
    for (size_t i = 0; i < n; ++i)
        if (A[i] != B[i]) return txoLower(A[i]) == static_cast<unsigned char>(A[i]) ? -1 : 1;
    return 0;
}

}  // namespace

TcxTextOrderKey cxTextOrderKeyOf(const String& AText)
{
    TcxTextOrderKey key;
    key.Ascii = txoIsAscii(AText);
    if (!key.Ascii) return key;
    const size_t n = std::min<size_t>(AText.size(), 8);
    for (size_t i = 0; i < 8; ++i) key.Lead = key.Lead << 8 | (i < n ? txoLower(AText[i]) : 0u);
    return key;
}

int cxCompareTextsByKey(const String& A, const TcxTextOrderKey& AKey, const String& B, const TcxTextOrderKey& BKey,
                        bool ACaseless)
{
    if (!AKey.Ascii || !BKey.Ascii) return ACaseless ? AnsiCompareText(A, B) : AnsiCompareStr(A, B);
    // Leads that differ differ in the caseless order: a zero pads only past
    // a text's end, and a shorter text goes first.
    if (AKey.Lead != BKey.Lead) return AKey.Lead < BKey.Lead ? -1 : 1;
    return txoCompareAscii(A, B, ACaseless);
}

void cxAnsiUpperCaseIn(String& AText)
{
    if (!txoIsAscii(AText)) {
        AText = AnsiUpperCase(AText);
        return;
    }
    for (char& c : AText)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

String cxAnsiUpperCaseOf(const String& AText)
{
    String upper = AText;
    cxAnsiUpperCaseIn(upper);
    return upper;
}

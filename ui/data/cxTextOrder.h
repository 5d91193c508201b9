#pragma once
// Texts in the order AnsiCompareStr and AnsiCompareText give, with keys made
// once per text so that a sort decides most pairs without decoding either:
// texts of plain ASCII compare by their bytes with letters folded.

#include <cstdint>

#include "platform/rtl/SysUtils.h"

// A text's place in that order, made once: for a text of plain ASCII, its
// first eight bytes with letters in lower case, as a number of their order
// (shorter texts padded with zeros). Most pairs of texts differ there.
struct TcxTextOrderKey {
    uint64_t Lead = 0;
    bool Ascii = false;
};
TcxTextOrderKey cxTextOrderKeyOf(const String& AText);
// AnsiCompareStr (ACaseless: AnsiCompareText) of A and B, whose keys are
// AKey and BKey: the same answer, without decoding a text of plain ASCII.
int cxCompareTextsByKey(const String& A, const TcxTextOrderKey& AKey, const String& B, const TcxTextOrderKey& BKey,
                        bool ACaseless);
// AnsiUpperCase, without decoding a text of plain ASCII.
String cxAnsiUpperCaseOf(const String& AText);
void cxAnsiUpperCaseIn(String& AText);

#pragma once
// Text of a DXF file: the code page of the file and the \U+XXXX escapes of
// characters the code page lacks.

#include <vector>

#include "platform/rtl/System.h"

enum class TDxfCodePage { Utf8, Gbk, Latin1 };

// The longest line a DXF file of ours holds: dxflib, and the readers made
// like it, read a line into 1024 bytes with its line end, and a longer one
// ends their parse silently in the middle of the file. Our reader refuses
// such a line and our writer never writes one.
constexpr size_t kDxfMaxLine = 1022;

// A UTF-8 text as GBK bytes, escaping what GBK cannot hold.
std::string EncodeDxfText(const String& Text);
// Bytes of a file in the given code page as UTF-8, escapes resolved.
String DecodeDxfText(const std::string& Bytes, TDxfCodePage CodePage);
// The code page named by a file's $DWGCODEPAGE ("ANSI_936", ...).
TDxfCodePage DxfCodePageFromName(const String& Name);
// The lines of a multiline text as plain text: paragraphs (\P) become
// lines, formatting codes (fonts, heights, colours, under- and overlines,
// groups in braces) are removed, stacked text reads as a fraction.
std::vector<String> MTextLines(const String& Text);

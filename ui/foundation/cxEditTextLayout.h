#pragma once
// The editors' own text layout: a text split into rows for a rectangle,
// justified or distributed, whole rows only, an end ellipsis, a selection
// drawn in its own colours, and the rows' count and height reported. Counts
// and positions are in characters (code points) of the UTF-8 text.

#include <vector>

#include "platform/graphics/Graphics.h"

class TcxCanvas;

using TcxEditTextFlags = uint32_t;

constexpr TcxEditTextFlags etfHorzLeft = 0, etfHorzCenter = 1, etfHorzRight = 2, etfHorzJustify = 3,
                           etfHorzDistribute = 4, etfVertTop = 0, etfVertCenter = 0x10, etfVertBottom = 0x20,
                           etfVertDistribute = 0x30, etfKeepLeftInside = 0x40, etfKeepTopInside = 0x80,
                           etfWordBreak = 0x100, etfSingleLine = 0x200, etfExpandTabs = 0x400,
                           etfEndEllipsis = 0x800, etfExternalLeading = 0x2000, etfWholeRowsOnly = 0x4000,
                           etfNoClip = 0x8000, etfReserved16 = 0x10000, etfCharBreak = 0x20000,
                           etfCalcRect = 0x100000, etfReturnRowCount = 0x200000;

// The flags decoded for one device context and font.
struct TcxEditTextParams {
    int TextHeight = 0;
    int LeadingHeight = 0;
    int RowHeight = 0;
    int EllipsisWidth = 0;
    char32_t BreakChar = ' ';
    int HorzAlign = 0;
    int VertAlign = 0;
    bool WordBreak = false;
    bool SingleLine = false;
    bool ExpandTabs = false;
    bool EndEllipsis = false;
    bool UseExternalLeading = false;
    bool WholeRowsOnly = false;
    bool NoClip = false;
    bool Reserved16 = false;
    bool KeepLeftInside = false;
    bool KeepTopInside = false;
    bool CharBreak = false;
    bool ReturnRowCount = false;
    bool CalcRect = false;
    int MaxCharWidth = 0;
    // The default tab step of the font (eight average characters).
    int TabStep = 0;
};

struct TcxEditTextRow {
    const char* Start = nullptr;   // the row's first character in the text
    int CharCount = 0;
    int Width = 0;
    int Height = 0;
    int SpaceCount = 0;            // break characters and tabs in the row
    int Left = 0;
    int Top = 0;
    int TextOffset = 0;            // characters of the text before the row
    int ByteCount = 0;             // the row's length in bytes of the text
};
using TcxTextRows = std::vector<TcxEditTextRow>;

void PrepareTextParamsDC(HDC DC, TcxEditTextFlags Flags, TcxEditTextParams& Params);
void PrepareTextParams(TcxCanvas* Canvas, TcxEditTextFlags Flags, TcxEditTextParams& Params);
// True when the whole text was laid out; False when MaxLineCount cut it short.
// Rows point into Text, which must outlive them.
bool MakeTextRowsDC(HDC DC, const String& Text, const TRect& R, const TcxEditTextParams& Params, TcxTextRows& Rows,
                    int& RowCount, int MaxLineCount = 0);
bool MakeTextRows(TcxCanvas* Canvas, const String& Text, const TRect& R, const TcxEditTextParams& Params,
                  TcxTextRows& Rows, int& RowCount, int MaxLineCount = 0);
void PlaceTextRows(HDC DC, const TRect& R, const TcxEditTextParams& Params, TcxTextRows& Rows, int RowCount);
void DrawTextRows(HDC DC, const TRect& R, const TcxEditTextParams& Params, const TcxTextRows& Rows, int RowCount,
                  int SelStart, int SelLength, TColor SelBkColor, TColor SelTextColor, bool ForceEllipsis);
int GetTextRowsMaxWidth(const TcxTextRows& Rows, int Count);
void IndentTextRect(const TRect& R, int LeftIndent, int RightIndent, TRect& R2);
void OutdentTextRect(const TRect& R, int LeftIndent, int RightIndent, TRect& R2);

// Lays out and draws Text in R (or, with etfCalcRect, makes R just hold it).
// Answers the height of the rows, or their count with etfReturnRowCount.
int EditTextOutDC(HDC DC, const String& Text, TRect& R, TcxEditTextFlags Flags, int SelStart, int SelLength,
                  TColor SelBkColor, TColor SelTextColor, int MaxLineCount = 0, int LeftIndent = 0,
                  int RightIndent = 0);
int EditTextOutCanvas(TcxCanvas* Canvas, const String& Text, TRect& R, TcxEditTextFlags Flags, int SelStart,
                      int SelLength, TColor SelBkColor, TColor SelTextColor, int MaxLineCount = 0,
                      int LeftIndent = 0, int RightIndent = 0);
int EditTextOut(TcxCanvas* Canvas, const String& Text, TRect& R, TcxEditTextFlags Flags, int MaxLineCount = 0,
                int LeftIndent = 0, int RightIndent = 0);

UINT EditTextFlagsToDrawTextFlags(TcxEditTextFlags Flags);
TcxEditTextFlags DrawTextFlagsToEditTextFlags(UINT Flags);

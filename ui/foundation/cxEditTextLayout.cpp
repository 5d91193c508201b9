/*
 * Lays out, measures and draws UTF-8 text in rows on a device context. EditTextOutDC shows the
 * order: PrepareTextParamsDC turns the flags and the current font into parameters, MakeTextRowsDC
 * cuts the text into rows, PlaceTextRows gives them positions, and then either the rectangle is
 * fitted to the rows or DrawTextRows paints them. Rows point into the caller's text, which must
 * stay alive and unchanged until they are drawn. The same font must stay selected throughout, as
 * heights and widths come from it. Positions and selections count code points, while output calls
 * take bytes.
 */
#include "ui/foundation/cxEditTextLayout.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/Region.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxCanvas.h"

namespace {

constexpr char32_t Tab = 9, LineFeed = 10, CarriageReturn = 13;

int NextTabStop(int X, int Step)
{
    // Guards the division below against a zero or negative step.
    if (Step <= 0) Step = 1;
    // Moves on even from a position that is already a stop: with a step of 40, 50 goes to 80 and
    // 80 goes to 120.
    return (X / Step + 1) * Step;
}

// The extent of each character in one font, measured once. A row's width is
// the sum of its characters' extents, so walking a row costs one look-up a
// character and never a measurement of the row so far.
class TCharWidths {
public:
    // -1 marks a character not measured yet; 0 would not do, as a character may have no width.
    TCharWidths() { std::fill(std::begin(FAscii), std::end(FAscii), -1); }
    int Width(HDC DC, char32_t C)
    {
        // The common characters take an array look-up, the others a hash look-up.
        if (C < 128) {
            if (FAscii[C] < 0) FAscii[C] = Measure(DC, C);
            return FAscii[C];
        }
        auto It = FOthers.find(C);
        if (It != FOthers.end()) return It->second;
        return FOthers.emplace(C, Measure(DC, C)).first->second;
    }

private:
    static int Measure(HDC DC, char32_t C)
    {
        String Text;
        rtl_utf8::Append(Text, C);
        SIZE Size;
        GetTextExtentPoint32(DC, Text, &Size);
        return Size.cx;
    }
    int FAscii[128];
    std::unordered_map<char32_t, int> FOthers;
};

// What tells one font's widths from another's.
struct TFontKey {
    String Face;
    LONG Height, Width, Escapement, Weight;
    int Italic, Quality;
    auto operator<=>(const TFontKey&) const = default;
};

// The widths of the DC's current font. Asked for every row laid out, nearly
// always in the font asked for last: that one is found without a search.
TCharWidths& CharWidthsOf(HDC DC)
{
    static std::map<TFontKey, TCharWidths> Fonts;
    // These point into the map's nodes, which keep their addresses when other fonts are added.
    static const TFontKey* LastKey = nullptr;
    static TCharWidths* LastWidths = nullptr;
    LOGFONT LF;
    GetObject(GetCurrentObject(DC, OBJ_FONT), sizeof LF, &LF);
    TFontKey Key{LF.lfFaceName,  LF.lfHeight, LF.lfWidth, LF.lfEscapement, LF.lfWeight, static_cast<int>(LF.lfItalic),
                 static_cast<int>(LF.lfQuality)};
    if (LastKey && *LastKey == Key) return *LastWidths;
    auto It = Fonts.find(Key);
    if (It == Fonts.end()) {
        // Clearing leaves LastKey and LastWidths, and any reference given out earlier, pointing at
        // freed nodes. The two statics are set again below before they are next read; a caller
        // must not hold its reference while asking for another font.
        if (Fonts.size() > 64) Fonts.clear();   // a simple bound
        It = Fonts.try_emplace(std::move(Key)).first;
    }
    LastKey = &It->first;
    LastWidths = &It->second;
    return It->second;
}

// Walks a row's characters, adding their widths; tabs go to the default stops
// from the row's left when the flags expand them.
class TRowWidth {
public:
    // Params and the width table are held by reference, so the object must not outlive the
    // parameters or a change of font.
    TRowWidth(HDC DC, const TcxEditTextParams& Params) : FDC(DC), FWidths(CharWidthsOf(DC)), FParams(Params) {}
    void Add(char32_t C)
    {
        if (C == Tab && FParams.ExpandTabs) {
            // A tab has no width of its own: it depends on the width so far, which is why
            // characters have to be added in row order.
            FWidth = NextTabStop(FWidth, FParams.TabStep);
        } else {
            FWidth += FWidths.Width(FDC, C);
        }
    }
    int Get() const { return FWidth; }

private:
    HDC FDC;
    TCharWidths& FWidths;
    const TcxEditTextParams& FParams;
    int FWidth = 0;
};

// The width of the Count characters from byte position Pos.
int MeasuredWidth(HDC DC, const String& Text, size_t Pos, int Count, const TcxEditTextParams& Params)
{
    TRowWidth Width(DC, Params);
    for (int K = 0; K < Count && Pos < Text.size(); ++K) Width.Add(rtl_utf8::Next(Text, Pos));
    return Width.Get();
}

// Lays out one row from byte position Pos (character CharPos); answers the
// byte position and the character position after it.
void MakeTextRow(HDC DC, const String& Text, size_t& Pos, int& CharPos, int W, bool IsLastRow,
                 const TcxEditTextParams& Params, TcxEditTextRow& Row)
{
    Row = TcxEditTextRow();
    Row.Start = Text.data() + Pos;
    Row.TextOffset = CharPos;
    if (Pos >= Text.size()) return;
    // Alignments 3 and 4 both spread a row over the full width. They differ at the end of a
    // paragraph, handled at the end of this function.
    const bool Justify = Params.HorzAlign == 3 || Params.HorzAlign == 4;
    const bool Wrapping = !Params.SingleLine && (Params.WordBreak || Justify);
    const bool CharWrapping = Wrapping && Params.CharBreak;
    // The row that will end in an ellipsis is not wrapped: it runs on until it is too wide, so
    // that DrawTextRows can see that it needs cutting.
    const bool EllipsisRow = Params.EndEllipsis && IsLastRow && !Params.WholeRowsOnly && !Params.NoClip && !Justify;
    // In an ellipsis row or single-line text, carriage returns and line feeds count as ordinary
    // characters.
    const bool LineBreaksEndRows = !EllipsisRow && !Params.SingleLine;
    // Without a width limit to watch, the loop only looks for line breaks and saves the look-ups.
    const bool Measuring = Wrapping || EllipsisRow || Params.SingleLine;

    size_t i = Pos;
    int Count = 0, Spaces = 0;
    // A place to go back to when a later character does not fit; -1 means the row has had no break
    // character yet.
    int BreakCount = -1, BreakSpaces = 0;   // the row up to and with its last break character
    size_t BreakEnd = 0;
    size_t RowEnd = Pos;
    bool EndedAtLineBreak = false;
    TRowWidth SoFar(DC, Params);
    while (i < Text.size()) {
        size_t Next = i;
        char32_t C = rtl_utf8::Next(Text, Next);
        if ((C == CarriageReturn || C == LineFeed) && LineBreaksEndRows) {
            EndedAtLineBreak = C == CarriageReturn;
            break;
        }
        ++Count;
        RowEnd = Next;
        if (C == Params.BreakChar || C == Tab) {
            ++Spaces;
            BreakCount = Count;
            BreakSpaces = Spaces;
            BreakEnd = Next;
        }
        i = Next;
        if (!Measuring) continue;
        SoFar.Add(C);
        // With characters 10 wide and W at 50, "aaa bbb" reaches 60 at its sixth character. The
        // row goes back to BreakCount, 4, and ends after the space; "bbb" starts the next one. A
        // break character that itself passes the limit stays in the row, which may then be wider
        // than W.
        if (SoFar.Get() <= W) continue;
        // The character that went over stays in the row, so its width exceeds the rectangle's and
        // shows that the text was cut.
        if (EllipsisRow || Params.SingleLine) break;
        if (BreakCount < 0) {
            // At least one character stays in a row, even when it alone is wider than W; otherwise
            // the layout would not move forward.
            if (CharWrapping && Count > 1) {
                // The character that does not fit starts the next row.
                --Count;
                RowEnd = Pos;
                for (int n = 0; n < Count; ++n) rtl_utf8::Next(Text, RowEnd);
                break;
            }
            continue;   // a word longer than the row stays whole
        }
        Count = BreakCount;
        Spaces = BreakSpaces;
        RowEnd = BreakEnd;
        break;
    }
    if (Justify) {
        // Break characters and tabs at the row's end take no part in spreading.
        while (Count > 0) {
            size_t Last = RowEnd;
            // Steps back over UTF-8 continuation bytes, those of the form 10xxxxxx, to the first
            // byte of the last character.
            do --Last;
            while (Last > Pos && (static_cast<unsigned char>(Text[Last]) & 0xC0) == 0x80);
            size_t Probe = Last;
            char32_t C = rtl_utf8::Next(Text, Probe);
            if (C != Params.BreakChar && C != Tab) break;
            RowEnd = Last;
            --Count;
            // Every break character and tab was counted in Spaces, so each one dropped is taken
            // off again. A row of nothing else ends up with no characters.
            --Spaces;
        }
    }
    Row.CharCount = Count;
    Row.ByteCount = static_cast<int>(RowEnd - Pos);
    Row.SpaceCount = Spaces;
    // Measured afresh, because the running width may include characters that were given back
    // above.
    Row.Width = MeasuredWidth(DC, Text, Pos, Count, Params);
    Row.Height = Params.TextHeight;

    // Past the row, the break characters after it, then one tab, one carriage
    // return and one line feed.
    i = Pos;
    int Consumed = 0;
    while (i < RowEnd) {
        // Counted from the bytes up to RowEnd, so that the character position stays in step with
        // the byte position.
        rtl_utf8::Next(Text, i);
        ++Consumed;
    }
    auto SkipOne = [&](char32_t Wanted) {
        if (i >= Text.size()) return false;
        size_t Next = i;
        if (rtl_utf8::Next(Text, Next) != Wanted) return false;
        i = Next;
        ++Consumed;
        return true;
    };
    // Break characters after the row are swallowed, so the next row does not start with the blanks
    // of the wrap. They still count in CharPos, which keeps selection positions true to the whole
    // text.
    while (SkipOne(Params.BreakChar)) {}
    SkipOne(Tab);
    // A carriage return and line feed pair ends one row. Two carriage returns in a row are taken
    // one at a time, so the second makes an empty row.
    SkipOne(CarriageReturn);
    SkipOne(LineFeed);
    // A count of zero tells DrawTextRows not to spread the row. Alignment 3 thus leaves the last
    // row of a paragraph ended by a carriage return, and of the text, at its natural width;
    // alignment 4 spreads those too.
    if (Params.HorzAlign == 3 && (EndedAtLineBreak || i >= Text.size())) Row.SpaceCount = 0;
    Pos = i;
    CharPos += Consumed;
}

void GrowRows(TcxTextRows& Rows, int Count)
{
    // Adds four rows at a time, which is enough because the caller raises the count by one per
    // call. The surplus is cut off once the layout is done.
    if (static_cast<int>(Rows.size()) < Count) Rows.resize(Rows.size() + 4);
}

}  // namespace

void PrepareTextParamsDC(HDC DC, TcxEditTextFlags Flags, TcxEditTextParams& Params)
{
    // Starts from defaults, so nothing is left over from an earlier use of Params. The font to be
    // used has to be selected in the DC already.
    Params = TcxEditTextParams();
    TEXTMETRIC TM;
    GetTextMetrics(DC, &TM);
    Params.UseExternalLeading = Flags & etfExternalLeading;
    Params.TextHeight = TM.tmHeight;
    Params.LeadingHeight = Params.UseExternalLeading ? TM.tmExternalLeading : 0;
    Params.RowHeight = Params.TextHeight + Params.LeadingHeight;
    Params.EndEllipsis = Flags & etfEndEllipsis;
    if (Params.EndEllipsis) {
        SIZE Size;
        GetTextExtentPoint32(DC, "...", 3, &Size);
        Params.EllipsisWidth = Size.cx;
    }
    Params.BreakChar = TM.tmBreakChar;
    // The alignments are numbers packed into the flags, not single bits. Flags of 0x21 give a
    // horizontal alignment of 1, centred, and a vertical one of 2, at the bottom.
    Params.HorzAlign = static_cast<int>(Flags & 7);
    Params.VertAlign = static_cast<int>((Flags >> 4) & 3);
    Params.WordBreak = Flags & etfWordBreak;
    Params.SingleLine = Flags & etfSingleLine;
    Params.ExpandTabs = Flags & etfExpandTabs;
    Params.WholeRowsOnly = Flags & etfWholeRowsOnly;
    Params.NoClip = Flags & etfNoClip;
    Params.Reserved16 = Flags & etfReserved16;
    Params.KeepLeftInside = Flags & etfKeepLeftInside;
    Params.KeepTopInside = Flags & etfKeepTopInside;
    // In a Far East locale words may be broken between characters whether or not the flag asks for
    // it.
    Params.CharBreak = (Flags & etfCharBreak) || SysLocale.FarEast;
    Params.ReturnRowCount = Flags & etfReturnRowCount;
    Params.CalcRect = Flags & etfCalcRect;
    Params.MaxCharWidth = TM.tmMaxCharWidth;
    // Eight average widths is the default tab distance of TabbedTextOut, which WriteRow uses, so
    // measured and drawn tabs agree.
    Params.TabStep = 8 * TM.tmAveCharWidth;
}

void PrepareTextParams(TcxCanvas* Canvas, TcxEditTextFlags Flags, TcxEditTextParams& Params)
{
    PrepareTextParamsDC(Canvas->GetHandle(), Flags, Params);
}

// Fills Rows with RowCount rows that have sizes but no positions yet. False means that exactly
// MaxLineCount rows were laid out and text is left over; a single line or a mere calculation
// answers true.
bool MakeTextRowsDC(HDC DC, const String& Text, const TRect& R, const TcxEditTextParams& Params, TcxTextRows& Rows,
                    int& RowCount, int MaxLineCount)
{
    Rows.clear();
    RowCount = 0;
    if (Text.empty()) return true;
    // When only the size of a single line is wanted, the whole text is one row, however narrow R
    // is.
    if (Params.CalcRect && Params.SingleLine) {
        TcxEditTextRow Row;
        Row.Start = Text.data();
        Row.ByteCount = static_cast<int>(Text.size());
        for (size_t i = 0; i < Text.size();) {
            rtl_utf8::Next(Text, i);
            ++Row.CharCount;
        }
        Row.Width = MeasuredWidth(DC, Text, 0, Row.CharCount, Params);
        Row.Height = Params.TextHeight;
        Rows.push_back(Row);
        RowCount = 1;
        return true;
    }
    size_t Pos = 0;
    int CharPos = 0, Height = 0;
    const int W = R.Width(), H = R.Height();
    while (Pos < Text.size()) {
        ++RowCount;
        GrowRows(Rows, RowCount);
        Height += Params.RowHeight;
        bool IsLastRow;
        // For text from the top, the height decides the last row. With H at 50 and rows of 20, the
        // third row is the last, shown in part; with whole rows only it is the second, as a third
        // would need 60. Other vertical alignments and calculations depend on MaxLineCount alone,
        // because the rows are not placed from the top or the height is still unknown.
        if (Params.SingleLine)
            IsLastRow = true;
        else if (Params.VertAlign != 0 || Params.CalcRect)
            IsLastRow = MaxLineCount > 0 && RowCount == MaxLineCount;
        else if (Params.WholeRowsOnly && !Params.NoClip)
            IsLastRow = H < Height + Params.RowHeight;
        else
            IsLastRow = H < Height;
        const size_t Before = Pos;
        MakeTextRow(DC, Text, Pos, CharPos, W, IsLastRow, Params, Rows[RowCount - 1]);
        // Keeps the loop from running forever should a row take up no text.
        if (Pos == Before) break;   // nothing more can be laid out
        if (IsLastRow) break;
    }
    // Drops the spare rows that GrowRows added.
    Rows.resize(static_cast<size_t>(RowCount));
    return !(!Params.SingleLine && !Params.CalcRect && MaxLineCount >= 1 && RowCount == MaxLineCount &&
             Pos < Text.size());
}

bool MakeTextRows(TcxCanvas* Canvas, const String& Text, const TRect& R, const TcxEditTextParams& Params,
                  TcxTextRows& Rows, int& RowCount, int MaxLineCount)
{
    Rows.clear();
    return MakeTextRowsDC(Canvas->GetHandle(), Text, R, Params, Rows, RowCount, MaxLineCount);
}

void PlaceTextRows(HDC, const TRect& R, const TcxEditTextParams& Params, TcxTextRows& Rows, int RowCount)
{
    if (RowCount <= 0) return;
    int Step = Params.RowHeight, Extra = 0;
    const int H = R.Height();
    // Spreads the rows so that the first touches the top and the last the bottom, unless they
    // would then touch or overlap. For H of 102, text of 16 and four rows, 86 pixels over three
    // gaps give 28 with 2 left. The first two gaps take one more each, so the tops are 0, 29, 58
    // and 86, and the last row ends at 102.
    if (Params.VertAlign == 3 && RowCount > 1) {
        const double S = static_cast<double>(H - Params.TextHeight) / (RowCount - 1);
        if (Params.TextHeight < S) {
            Step = (H - Params.TextHeight) / (RowCount - 1);
            Extra = (H - Params.TextHeight) % (RowCount - 1);
        }
    }
    // In 64 bits: a text of many rows must not overflow the first row's place.
    int64_t Top;
    // The difference is negative when the rows are taller than R, and the first row then starts
    // above it unless KeepTopInside holds it down. At the bottom the leading is added back, so
    // that the last row's text, not the gap under it, meets the edge.
    if (Params.VertAlign == 1)
        Top = R.top + (static_cast<int64_t>(H) - static_cast<int64_t>(RowCount) * Step) / 2;
    else if (Params.VertAlign == 2)
        Top = static_cast<int64_t>(R.bottom) - static_cast<int64_t>(RowCount) * Step + Params.LeadingHeight;
    else
        Top = R.top;
    if (Params.KeepTopInside) Top = std::max<int64_t>(Top, R.top);
    for (int i = 0; i < RowCount; ++i) {
        TcxEditTextRow& Row = Rows[i];
        int Left;
        // Justified rows start at the left like the default; DrawTextRows widens their spaces.
        if (Params.HorzAlign == 1)
            Left = R.left + (R.Width() - Row.Width) / 2;
        else if (Params.HorzAlign == 2)
            Left = R.right - Row.Width;
        else
            Left = R.left;
        if (Params.KeepLeftInside) Left = std::max<int>(Left, R.left);
        Row.Left = Left;
        // Held to half the range of an int, so that adding a row height later does not overflow.
        Row.Top = static_cast<int>(std::clamp<int64_t>(Top, INT32_MIN / 2, INT32_MAX / 2));
        Top += Step;
        if (Extra > 0) {
            ++Top;
            --Extra;
        }
    }
}

namespace {

// Writes Count bytes of Text at (X, Y), tabs to the default stops from X when
// the flags expand them.
void WriteRow(HDC DC, int X, int Y, const char* Text, int Count, const TcxEditTextParams& Params)
{
    // The last argument makes X the origin of the tab stops, just as TRowWidth counts them from
    // the row's left.
    if (Params.ExpandTabs)
        TabbedTextOut(DC, X, Y, Text, Count, 0, nullptr, X);
    else
        TextOut(DC, X, Y, Text, Count);
}

// Output clipped to R for as long as it lives; the clip before is put back.
class TClipScope {
public:
    // GetClipRgn copies into a region that exists already, hence the empty one made here.
    TClipScope(HDC DC, const TRect& R) : FDC(DC), FSaved(CreateRectRgn(0, 0, 0, 0))
    {
        // A result of 1 means there was a clip region; without one, FSaved holds nothing worth
        // restoring.
        FHadClip = GetClipRgn(DC, FSaved) == 1;
        IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    }
    ~TClipScope()
    {
        // Null takes the clipping off altogether. SelectClipRgn works on a copy, so the saved
        // region can be deleted right after.
        SelectClipRgn(FDC, FHadClip ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    // A copy would restore the clip and delete the region a second time.
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    HDC FDC;
    HRGN FSaved;
    bool FHadClip = false;
};

}  // namespace

void DrawTextRows(HDC DC, const TRect& R, const TcxEditTextParams& Params, const TcxTextRows& Rows, int RowCount,
                  int SelStart, int SelLength, TColor SelBkColor, TColor SelTextColor, bool ForceEllipsis)
{
    // Rows are written without a background, so they do not wipe out what the caller has painted
    // or the selection's fill.
    const int OldMode = SetBkMode(DC, TRANSPARENT);
    HBRUSH SelBrush = SelLength > 0 ? CreateSolidBrush(ColorToRGB(SelBkColor)) : nullptr;
    // Puts the DC back as it was and frees the brush on every way out.
    auto Restore = guard::on_exit([&] {
        SetBkMode(DC, OldMode);
        if (SelBrush) DeleteObject(SelBrush);
    });
    for (int RowIndex = 0; RowIndex < RowCount; ++RowIndex) {
        const TcxEditTextRow& Row = Rows[RowIndex];
        const bool Last = RowIndex == RowCount - 1;
        const TRect Band{R.left, Row.Top, R.right, Row.Top + Params.RowHeight};
        // An empty row has nothing to write, but a forced ellipsis still has to show that more
        // text follows.
        if (Row.CharCount == 0) {
            if (Last && ForceEllipsis && Params.EndEllipsis) {
                std::unique_ptr<TClipScope> Clip;
                if (!Params.NoClip && Params.EllipsisWidth > R.Width()) {
                    TRect Cut;
                    IntersectRect(&Cut, &Band, &R);
                    Clip = std::make_unique<TClipScope>(DC, Cut);
                }
                TextOut(DC, Band.left, Row.Top, "...", 3);
            }
            continue;
        }
        // The ellipsis goes on the last row only, either because the row is too wide or because
        // rows after it were left out.
        const bool EllipsisHere = Params.EndEllipsis && Last && (ForceEllipsis || Row.Width > R.Width());
        const bool Justified = (Params.HorzAlign == 3 || Params.HorzAlign == 4) && !EllipsisHere;
        const int Spare = R.Width() - Row.Width;
        const bool Spread = Justified && Spare > 0 && Row.SpaceCount > 0;
        // GDI shares Spare out among the row's break characters: 30 spare pixels over 5 spaces
        // widen each by 6. This is state of the DC, so EndSpread has to clear it before the next
        // row is written.
        if (Spread) SetTextJustification(DC, Spare, Row.SpaceCount);
        auto EndSpread = guard::on_exit([&] {
            if (Spread) SetTextJustification(DC, 0, 0);
        });
        std::unique_ptr<TClipScope> Clip;
        // Clipping costs several calls, so it is set only for a row that sticks out of R.
        if (!Params.NoClip && (Row.Width > R.Width() || Band.top < R.top || Band.bottom > R.bottom)) {
            TRect Cut;
            IntersectRect(&Cut, &Band, &R);
            Clip = std::make_unique<TClipScope>(DC, Cut);
        }
        int Bytes = Row.ByteCount, Chars = Row.CharCount, Width = Row.Width;
        const bool Selected = SelLength > 0 && SelStart < Row.TextOffset + Chars && SelStart + SelLength > Row.TextOffset;
        std::vector<int> Ends;
        if (EllipsisHere || Selected) {
            Ends.assign(static_cast<size_t>(Row.CharCount), -1);
            SIZE Size;
            int Fit = 0;
            GetTextExtentExPoint(DC, Row.Start, Row.ByteCount, 0, &Fit, Ends.data(), &Size);
            int LastEnd = 0;
            for (int& E : Ends) {
                // A character without an extent takes that of the one before. This keeps the list
                // in rising order, which the binary search below needs.
                if (E < 0) E = LastEnd;
                LastEnd = E;
            }
        }
        if (EllipsisHere) {
            const int Avail = std::max(0, R.Width() - Params.EllipsisWidth);
            // Counts the characters that end within the room left of the ellipsis. With ends at
            // 10, 20, 30 and 40, a width of 36 and an ellipsis of 12, 24 pixels remain and two
            // characters are kept.
            int Keep = static_cast<int>(std::upper_bound(Ends.begin(), Ends.end(), Avail) - Ends.begin());
            // The first character is shown even when there is no room for it beside the ellipsis.
            Keep = std::clamp(Keep, 1, Chars);
            const String RowText(Row.Start, static_cast<size_t>(Row.ByteCount));
            size_t Cut = 0;
            // Turns the character count into bytes, so that a character of several bytes is not
            // split.
            for (int n = 0; n < Keep; ++n) rtl_utf8::Next(RowText, Cut);
            Bytes = static_cast<int>(Cut);
            Chars = Keep;
            SIZE Kept;
            GetTextExtentPoint32(DC, Row.Start, Bytes, &Kept);
            Width = Kept.cx;
        }
        WriteRow(DC, Row.Left, Row.Top, Row.Start, Bytes, Params);

        // The part of the selection within this row. For a row of 8 characters from position 10, a
        // selection of 10 from position 14 gives 14 to 18, the row's last four.
        const int SelFrom = std::max(SelStart, Row.TextOffset);
        const int SelTo = std::min(SelStart + SelLength, Row.TextOffset + Chars);
        if (SelLength > 0 && SelFrom < SelTo) {
            // The right edge of the first K characters. Ends is filled whenever this is reached,
            // as a selection that overlaps the kept characters overlaps the whole row too.
            auto ExtentOf = [&](int K) { return K <= 0 ? 0 : Ends[std::min(K, Row.CharCount) - 1]; };
            const int X1 = Row.Left + ExtentOf(SelFrom - Row.TextOffset);
            const int X2 = Row.Left + ExtentOf(SelTo - Row.TextOffset);
            const TRect Sel{X1, Band.top, X2, Band.bottom};
            FillRect(DC, &Sel, SelBrush);
            const COLORREF OldColor = SetTextColor(DC, ColorToRGB(SelTextColor));
            {
                TClipScope SelClip(DC, Sel);
                // The whole row is written again and clipped to the selection, rather than the
                // selected characters alone, so that each lands exactly where it was first drawn.
                WriteRow(DC, Row.Left, Row.Top, Row.Start, Bytes, Params);
            }
            SetTextColor(DC, OldColor);
        }
        if (EllipsisHere) {
            const int X = Band.left + Width;
            if (X < Band.right) {
                std::unique_ptr<TClipScope> EllipsisClip;
                if (X + Params.EllipsisWidth > Band.right && !Params.NoClip) {
                    TRect Cut;
                    IntersectRect(&Cut, &Band, &R);
                    EllipsisClip = std::make_unique<TClipScope>(DC, Cut);
                }
                TextOut(DC, X, Row.Top, "...", 3);
            }
        }
    }
}

int GetTextRowsMaxWidth(const TcxTextRows& Rows, int Count)
{
    Count = std::min(Count, static_cast<int>(Rows.size()));
    int Result = 0;
    for (int i = 0; i < Count; ++i) Result = std::max(Result, Rows[i].Width);
    return Result;
}

void IndentTextRect(const TRect& R, int LeftIndent, int RightIndent, TRect& R2)
{
    R2 = R;
    R2.left += LeftIndent;
    R2.right -= RightIndent;
}

// Undoes IndentTextRect, so a calculated rectangle goes back to the caller with its indents around
// it.
void OutdentTextRect(const TRect& R, int LeftIndent, int RightIndent, TRect& R2)
{
    R2 = R;
    R2.left -= LeftIndent;
    R2.right += RightIndent;
}

int EditTextOutDC(HDC DC, const String& Text, TRect& R, TcxEditTextFlags Flags, int SelStart, int SelLength,
                  TColor SelBkColor, TColor SelTextColor, int MaxLineCount, int LeftIndent, int RightIndent)
{
    if (Text.empty()) return 0;
    TcxEditTextParams Params;
    PrepareTextParamsDC(DC, Flags, Params);
    TRect R2;
    IndentTextRect(R, LeftIndent, RightIndent, R2);
    // A calculation needs only a width, since the height is its result.
    if (Params.CalcRect ? R2.Width() <= 0 : (R2.Width() <= 0 || R2.Height() <= 0)) return 0;
    TcxTextRows Rows;
    int RowCount = 0;
    const bool Truncated = !MakeTextRowsDC(DC, Text, R2, Params, Rows, RowCount, MaxLineCount);
    if (RowCount == 0) return 0;
    if (Params.CalcRect) {
        // Only the rows that count towards the result may set its width.
        if (MaxLineCount > 0) RowCount = std::min(RowCount, MaxLineCount);
        R2.right = R2.left + GetTextRowsMaxWidth(Rows, RowCount);
        if (!Params.SingleLine) {
            // A word wider than R2 stays whole and widens it, so the rows can break differently
            // now. With characters 10 wide and a width of 50, "aaa bbb cccccccc" makes three rows
            // and a new width of 80, at which the first two words share a row.
            MakeTextRowsDC(DC, Text, R2, Params, Rows, RowCount, MaxLineCount);
            if (MaxLineCount > 0) RowCount = std::min(RowCount, MaxLineCount);
        }
        PlaceTextRows(DC, R2, Params, Rows, RowCount);
        R2.bottom = Rows[RowCount - 1].Top + Params.TextHeight;
        OutdentTextRect(R2, LeftIndent, RightIndent, R);
    } else {
        bool ForceEllipsis = false;
        if (MaxLineCount > 0 && RowCount >= MaxLineCount) {
            // Cut before placing, so that centred or bottom text is aligned by the rows shown.
            RowCount = MaxLineCount;
            ForceEllipsis = Truncated && Params.EndEllipsis && Params.WholeRowsOnly && !Params.SingleLine;
        }
        PlaceTextRows(DC, R2, Params, Rows, RowCount);
        int TextLength = 0;
        // Counts code points, the unit of SelStart and of each row's TextOffset; the byte length
        // would let a selection run past the end.
        for (size_t i = 0; i < Text.size();) {
            rtl_utf8::Next(Text, i);
            ++TextLength;
        }
        if (SelStart < 0 || SelStart > TextLength) SelLength = 0;
        // A selection of 99 from position 7 in a text of 10 is cut to 3, and a negative length
        // becomes 0.
        SelLength = std::clamp(SelLength, 0, std::max(0, TextLength - SelStart));
        DrawTextRows(DC, R2, Params, Rows, RowCount, SelStart, SelLength, SelBkColor, SelTextColor, ForceEllipsis);
    }
    // Measured from the top of the indented rectangle, so the offset of centred or bottom text is
    // included, but not the leading under the last row.
    const int Height = Rows[RowCount - 1].Top + Params.TextHeight - R2.top;
    return Params.ReturnRowCount ? RowCount : Height;
}

int EditTextOutCanvas(TcxCanvas* Canvas, const String& Text, TRect& R, TcxEditTextFlags Flags, int SelStart,
                      int SelLength, TColor SelBkColor, TColor SelTextColor, int MaxLineCount, int LeftIndent,
                      int RightIndent)
{
    return EditTextOutDC(Canvas->GetHandle(), Text, R, Flags, SelStart, SelLength, SelBkColor, SelTextColor,
                         MaxLineCount, LeftIndent, RightIndent);
}

int EditTextOut(TcxCanvas* Canvas, const String& Text, TRect& R, TcxEditTextFlags Flags, int MaxLineCount,
                int LeftIndent, int RightIndent)
{
    // With a selection length of 0 neither colour is used, so clNone is never turned into a real
    // colour.
    return EditTextOutCanvas(Canvas, Text, R, Flags, 0, 0, clNone, clNone, MaxLineCount, LeftIndent, RightIndent);
}

namespace {

// Each entry: the value of a field of the editor flags (Mask selects the
// field) and the drawing flag that stands for it.
struct TFlagPair {
    // An alignment is compared as a whole field, because its values can share bits; for a simple
    // flag the mask is the flag itself.
    TcxEditTextFlags Value, Mask;
    UINT DrawTextFlag;
};
constexpr TFlagPair FlagPairs[] = {
    {etfHorzCenter, 7, DT_CENTER},           {etfHorzRight, 7, DT_RIGHT},
    {etfVertCenter, 0x30, DT_VCENTER},       {etfVertBottom, 0x30, DT_BOTTOM},
    {etfWordBreak, etfWordBreak, DT_WORDBREAK}, {etfSingleLine, etfSingleLine, DT_SINGLELINE},
    {etfExpandTabs, etfExpandTabs, DT_EXPANDTABS}, {etfEndEllipsis, etfEndEllipsis, DT_END_ELLIPSIS},
    {etfExternalLeading, etfExternalLeading, DT_EXTERNALLEADING}, {etfNoClip, etfNoClip, DT_NOCLIP},
    {etfCalcRect, etfCalcRect, DT_CALCRECT},
};

}  // namespace

UINT EditTextFlagsToDrawTextFlags(TcxEditTextFlags Flags)
{
    UINT Result = 0;
    // Alignments without an entry, such as the justified ones, add nothing to the result.
    for (const TFlagPair& P : FlagPairs)
        if ((Flags & P.Mask) == P.Value) Result |= P.DrawTextFlag;
    return Result;
}

TcxEditTextFlags DrawTextFlagsToEditTextFlags(UINT Flags)
{
    TcxEditTextFlags Result = 0;
    // Clears the field before writing it, so values of one field do not mix. When both DT_CENTER
    // and DT_RIGHT are given, the later entry, right, wins.
    for (const TFlagPair& P : FlagPairs)
        if (Flags & P.DrawTextFlag) Result = (Result & ~P.Mask) | P.Value;
    return Result;
}

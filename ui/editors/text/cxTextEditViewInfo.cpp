// Text editors drawn without their window: the display text made ready for
// drawing, the text rectangle and flags, the content size measured from text
// rows, the text laid out once per calculation and drawn with a selection, the
// frame and the focus rectangle, and the hint for a truncated text.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxTextEdit.h"
#include "platform/win/Region.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Falls back to the screen canvas, so the size and wrapping calculations can measure text when the
// caller passes no canvas.
TcxCanvas* CanvasOr(TcxCanvas* Canvas)
{
    return Canvas ? Canvas : GetScreenCanvas();
}

// By holds four edge insets, not a rectangle: left 10 and right 30 with insets of 1 and 3 become
// 11 and 27. Nothing is clamped, so insets larger than R give an inverted rectangle.
TRect Deflated(const TRect& R, const TRect& By)
{
    return TRect{R.left + By.left, R.top + By.top, R.right - By.right, R.bottom - By.bottom};
}

bool IsListOrNoEdit(TcxTextEditingMode Mode)
{
    return Mode == temListOnly || Mode == temNoEdit;
}

}  // namespace

// R receives insets for the four edges. A standalone editor keeps 3 pixels at the bottom instead
// of 1, so a client 20 high leaves 16 for the text.
void GetTextEditContentOffsets(bool IsInplace, TRect& R)
{
    R = IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

// ---- view data ------------------------------------------------------------------------------------

TcxCustomTextEditViewData::TcxCustomTextEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                                     bool AInPlaceMode)
    : TcxCustomEditViewData(AProperties, AStyle, AInPlaceMode)
{
    // Read here as well as in PrepareData, so that EditValueToDisplayText has a defined value to
    // test before the first PrepareData.
    UsesProviderFormatting = AProperties->UseProviderDisplayFormat();
}

TcxCustomTextEditProperties* TcxCustomTextEditViewData::TextProperties() const
{
    return static_cast<TcxCustomTextEditProperties*>(GetProperties());
}

void TcxCustomTextEditViewData::PrepareData()
{
    TcxCustomEditViewData::PrepareData();
    UsesProviderFormatting = GetProperties()->UseProviderDisplayFormat();
}

// The cast gives null both for a missing editor and for one of another class, so view data that
// serves a bare cell answers false.
bool TcxCustomTextEditViewData::InnerEditShowsText()
{
    auto* TextEdit = dynamic_cast<TcxCustomTextEdit*>(Edit);
    return TextEdit && TextEdit->IsInnerEditShown();
}

int TcxCustomTextEditViewData::GetDrawTextFlags()
{
    // Left and top alignment have no flag of their own: they are what remains when neither switch
    // adds one.
    int Flags = etfSingleLine | etfKeepTopInside | etfKeepLeftInside;
    switch (HorzAlignment) {
    case taRightJustify: Flags |= etfHorzRight; break;
    case taCenter: Flags |= etfHorzCenter; break;
    default: break;
    }
    switch (VertAlignment) {
    case taBottomJustify: Flags |= etfVertBottom; break;
    case taVCenter: Flags |= etfVertCenter; break;
    default: break;
    }
    return Flags;
}

// Starts from the general text offsets. In place, the cell's own margins may replace them;
// standalone, the list-only and no-edit modes get extra pixels. The two adjustments never combine,
// because the second is left out for in-place editing.
void TcxCustomTextEditViewData::GetTextIndents(TRect& Indents)
{
    GetTextOffsets(Indents);
    // A cell that gives its own content offset places the text by it (a
    // grid's preview band indents its text that way).
    const TRect& Offset = ContentParams.ContentMargins;
    // The OR is zero only when all four sides are zero, so one set side replaces the whole set:
    // margins of 8, 0, 0, 0 indent the left by 8 and drop the default insets on the other sides.
    if (GetInPlace() && (Offset.left | Offset.top | Offset.right | Offset.bottom) != 0) Indents = Offset;
    if (GetInPlace() || !IsListOrNoEdit(TextProperties()->GetTextEditingMode())) return;
    if (VertAlignment == taTopJustify) {
        ++Indents.top;
        ++Indents.bottom;
    }
    // The extra pixel goes to the side the text leans on; centred text counts as left here.
    if (HorzAlignment == taRightJustify)
        ++Indents.right;
    else
        ++Indents.left;
}

void TcxCustomTextEditViewData::GetClientExtent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, TRect& R)
{
    TcxCustomEditViewData::GetClientExtent(Canvas, ViewInfo, R);
    // CalculateTextEditContentSize tests the same standalone, combo frame and native style
    // combination when it decides on its own extra pixel, so keep the two conditions in step.
    if (!GetInPlace() && HasComboBoxFrame() && NativeStyle) ++R.right;
}

// The first rule that applies wins: an explicit background, then an explicit text colour, then the
// style's own colour, then the system highlight pair. Unset is clNone for the background but
// clDefault for the text.
void TcxCustomTextEditViewData::SetSelectionColors(TcxCustomTextEditViewInfo* ViewInfo)
{
    if (SelBkColor != clNone) {
        ViewInfo->SelBkColor = SelBkColor;
        // The missing colour is the inverse of the given one, so a white background 0xFFFFFF gets
        // black text 0. ColorToRGB comes first because a system colour constant is an index, and
        // inverting that would not give a real colour.
        ViewInfo->SelTextColor = SelTextColor == clDefault ? TColor(ColorToRGB(SelBkColor) ^ 0xFFFFFF) : SelTextColor;
    } else if (SelTextColor != clDefault) {
        ViewInfo->SelTextColor = SelTextColor;
        ViewInfo->SelBkColor = TColor(ColorToRGB(SelTextColor) ^ 0xFFFFFF);
    } else if (GetStyle() && GetStyle()->GetColor() == clHighlight) {
        // Highlighted text on a highlighted background would not show.
        ViewInfo->SelBkColor = clBlack;
        ViewInfo->SelTextColor = clWhite;
    } else {
        ViewInfo->SelBkColor = clHighlight;
        ViewInfo->SelTextColor = clHighlightText;
    }
    // The range is copied unchecked; DrawText clips it to the text when it lays out the rows.
    ViewInfo->SelStart = SelStart;
    ViewInfo->SelLength = SelLength;
}

// The inherited calculation runs first, since the text rectangle is cut from InnerControlRect. The
// flags come last because PrepareDrawTextFlags measures against the finished TextRect. ViewInfo
// must really be a TcxCustomTextEditViewInfo, as the cast is not checked.
void TcxCustomTextEditViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                          TcxContainerMouseButton Button, TShiftState Shift,
                                          TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    TcxCustomEditViewData::Calculate(Canvas, ABounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* V = static_cast<TcxCustomTextEditViewInfo*>(ViewInfo);
    // Cleared on each calculation, so a caller that wants the selected look has to set it
    // afterwards.
    V->IsSelected = false;
    V->EditingMode = TextProperties()->GetTextEditingMode();
    V->InnerEditShowsText = InnerEditShowsText();
    auto* TextEdit = dynamic_cast<TcxCustomTextEdit*>(Edit);
    V->HasPopupWindow = TextEdit && TextEdit->HasPopupWindow();
    TRect Indents;
    GetTextIndents(Indents);
    const TRect Client = V->InnerControlRect;
    V->TextRect = Deflated(Client, Indents);
    if (!GetInPlace() && GetStyle()) {
        TcxCanvas* C = CanvasOr(Canvas);
        C->SetFont(GetStyle()->GetVisibleFont());
        const int Height = C->TextHeight("Zg");
        // Insets may leave less than one line, so the rectangle grows downwards, though not past
        // the client area. With a client from 0 to 17 and insets of 1 and 3 the text gets 1 to 14;
        // a line height of 15 moves the bottom to 16.
        if (V->TextRect.Height() < Height) V->TextRect.bottom = std::min<LONG>(V->TextRect.top + Height, Client.bottom);
    }
    // Zero stands for no limit in the view info, and DrawText tests for it that way.
    V->MaxLineCount = GetMaxLineCount() >= cxEditUnboundedExtent ? 0 : GetMaxLineCount();
    V->InvalidateLayout();
    SetSelectionColors(V);
    PrepareDrawTextFlags(Canvas, V);
}

// Text and TextRect must be set before this runs: with an empty text the wrapping test is skipped
// and the flags stay single-line.
void TcxCustomTextEditViewData::PrepareDrawTextFlags(TcxCanvas* Canvas, TcxCustomTextEditViewInfo* ViewInfo)
{
    ViewInfo->DrawTextFlags = GetDrawTextFlags();
    TcxCustomTextEditProperties* P = TextProperties();
    if (!P->IsMultiLine() && (P->GetSupportedOperations() & 2) && (ViewInfo->PaintOptions & 2) && GetStyle() &&
        !ViewInfo->Text.empty()) {
        // A cell that may show several lines wraps a text too wide for one.
        TcxCanvas* C = CanvasOr(Canvas);
        C->SetFont(GetStyle()->GetVisibleFont());
        TRect Indents;
        GetTextIndents(Indents);
        TSize Extra;
        GetTextExtraSize(Extra);
        // Undoes the indents already taken from TextRect and subtracts the extra size instead, so
        // the trial width is built from the same allowance the content size uses.
        int Width = ViewInfo->TextRect.Width() + Indents.left + Indents.right - Extra.cx;
        if (HorzAlignment == taRightJustify) ++Width;
        const TcxEditTextFlags Flags =
            (ViewInfo->DrawTextFlags & ~etfSingleLine) | etfWholeRowsOnly | etfWordBreak | etfReturnRowCount;
        TcxEditTextParams Params;
        PrepareTextParams(C, Flags, Params);
        TcxTextRows Rows;
        int RowCount = 0;
        // The height is unbounded so that the row count reflects the text and not the cell; the
        // width is kept at 1 or more.
        MakeTextRows(C, ViewInfo->Text, TRect{0, 0, std::max(Width, 1), cxEditUnboundedExtent}, Params, Rows,
                     RowCount);
        if (RowCount > 1) {
            ViewInfo->DrawTextFlags = (ViewInfo->DrawTextFlags & ~etfSingleLine) | etfWholeRowsOnly | etfWordBreak;
            // Rows taller than the cell cannot be spread over it: 3 rows of 13 need 39 and lose
            // vertical distribution in a rectangle 30 high.
            if (RowCount * C->TextHeight("Zg") > ViewInfo->TextRect.Height())
                ViewInfo->DrawTextFlags &= ~(etfVertDistribute | etfSingleLine);
        }
    }
    if (ViewInfo->PaintOptions & 8) ViewInfo->DrawTextFlags |= etfEndEllipsis;
    ViewInfo->ComboFrame = HasComboBoxFrame();
}

// For a value that is already in display form, so only the final preparation of the text is
// applied. The cached rows belong to the old text and must be dropped.
void TcxCustomTextEditViewData::DisplayValueToDrawValue(const Variant& DisplayValue,
                                                        TcxCustomTextEditViewInfo* ViewInfo)
{
    ViewInfo->Text = VarToStr(DisplayValue);
    TextProperties()->PrepareDisplayText(ViewInfo->Text);
    ViewInfo->InvalidateLayout();
}

void TcxCustomTextEditViewData::EditValueToDisplayText(const Variant& EditValue, String& Text)
{
    Text.clear();
    TcxCustomTextEditProperties* P = TextProperties();
    // Runs on both ways out, the early return included, and works on Text by reference, so it sees
    // the final string.
    auto Prepare = guard::on_exit([&] { P->PrepareDisplayText(Text); });
    if (UsesProviderFormatting) {
        Text = VarToStr(EditValue);
        return;
    }
    Variant Display;
    P->EditValueToDisplayValueOrText(EditValue, IsEditFocusedForDisplay(), Display);
    Text = VarToStr(Display);
}

// Replaces the text and refreshes the selection, but leaves TextRect and DrawTextFlags as the last
// Calculate set them.
void TcxCustomTextEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& EditValue,
                                                     TcxCustomEditViewInfo* ViewInfo)
{
    auto* V = static_cast<TcxCustomTextEditViewInfo*>(ViewInfo);
    FormatDisplayText(EditValue, V->Text);
    V->InvalidateLayout();
    SetSelectionColors(V);
}

// The inherited size acts as a minimum in each direction, so a short or empty text does not shrink
// the editor below it.
void TcxCustomTextEditViewData::GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue,
                                                   const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    TSize Base{0, 0};
    TcxCustomEditViewData::GetEditContentSize(Canvas, EditValue, SizeProperties, Base);
    String Text;
    FormatDisplayText(EditValue, Text);
    CalculateTextEditContentSize(Canvas, this, Text, GetDrawTextFlags(), SizeProperties, 0, true, Size);
    Size.cx = std::max(Size.cx, Base.cx);
    Size.cy = std::max(Size.cy, Base.cy);
}

// Works in three ways. A negative width asks for the natural size of the text; a given width with
// a LineCount fixes the height without measuring the text; a given width alone wraps the text and
// counts rows. Extra.cy is added to the height in each case, Extra.cx only to a natural width and
// only on request.
void CalculateTextEditContentSize(TcxCanvas* Canvas, TcxCustomTextEditViewData* ViewData, const String& Text,
                                  int Flags, const TcxEditSizeProperties& SizeProperties, int LineCount,
                                  bool AddExtraWidth, TSize& Size)
{
    TcxCanvas* C = CanvasOr(Canvas);
    if (ViewData->GetStyle()) C->SetFont(ViewData->GetStyle()->GetVisibleFont());
    const int LineHeight = C->TextHeight("Zg");
    TSize Extra;
    ViewData->GetTextExtraSize(Extra);
    const bool Standalone = !ViewData->GetInPlace();
    const TcxTextEditingMode Mode = ViewData->TextProperties()->GetTextEditingMode();
    const bool AlignmentMatters =
        IsListOrNoEdit(Mode) && (!Standalone || !ViewData->HasComboBoxFrame() || !ViewData->NativeStyle);
    auto LayOut = [&](int Width, TcxEditTextFlags LayoutFlags, int MaxRows, TcxTextRows& Rows) {
        TcxEditTextParams Params;
        PrepareTextParams(C, LayoutFlags, Params);
        int RowCount = 0;
        MakeTextRows(C, Text, TRect{0, 0, Width, cxEditUnboundedExtent}, Params, Rows, RowCount, MaxRows);
        // Trims the array to the rows reported, with a negative count treated as none, so
        // GetTextRowsMaxWidth sees no leftover entries.
        Rows.resize(std::max(0, RowCount));
        return RowCount;
    };
    int Width = 0, Height = 0;
    if (SizeProperties.Width < 0) {
        if (Flags & etfSingleLine) {
            Height = LineHeight;
            Width = Text.empty() ? 0 : C->TextWidth(Text);
        } else {
            TcxTextRows Rows;
            // The caller's LineCount takes precedence over the limit in SizeProperties; 0 means no
            // limit.
            int MaxRows = LineCount > 0 ? LineCount : SizeProperties.MaxLineCount > 0 ? SizeProperties.MaxLineCount : 0;
            const int Count = LayOut(cxEditUnboundedExtent, (Flags & ~(etfVertDistribute)) | etfCalcRect, MaxRows, Rows);
            Width = GetTextRowsMaxWidth(Rows, Count);
            // The height follows LineCount and not the rows found, so without one it is a single
            // line.
            Height = LineHeight * (LineCount > 0 ? LineCount : 1);
        }
        if (AlignmentMatters) ++Width;
        if (AddExtraWidth) Width += Extra.cx;
        if (Height > 0) Height += Extra.cy;
    } else if (LineCount > 0) {
        Width = SizeProperties.Width;
        Height = LineHeight * LineCount + Extra.cy;
    } else {
        // For a width of 100, a standalone editor in an ordinary editing mode wraps at 100 - 3 + 2
        // + 1 = 100, an in-place list-only one at 100 - 3 = 97.
        const int Available = SizeProperties.Width - 3 + (Standalone ? 2 : 0) + (AlignmentMatters ? 0 : 1);
        if (Available > 0) {
            Width = SizeProperties.Width;
            if (!Text.empty()) {
                TcxTextRows Rows;
                const TcxEditTextFlags Wrap =
                    (Flags & ~(etfSingleLine | etfVertDistribute)) | etfWholeRowsOnly | etfWordBreak | etfReturnRowCount;
                int Count = LayOut(Available, Wrap, std::max(0, SizeProperties.MaxLineCount), Rows);
                // The rows are laid out unbounded below: the limit is the caller's.
                if (SizeProperties.MaxLineCount > 0) Count = std::min(Count, SizeProperties.MaxLineCount);
                // With a line height of 13, five rows under a limit of 3 give 39, before Extra.cy
                // is added.
                Height = LineHeight * std::max(1, Count);
            } else {
                Height = LineHeight;
            }
        } else {
            // No room for text: the width stays 0 and one line of height is reported.
            Height = LineHeight;
        }
        if (Height > 0) Height += Extra.cy;
    }
    Size = TSize{Width, Height};
}

// ---- view info ------------------------------------------------------------------------------------

void TcxCustomTextEditViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    // A selected editor skips the normal fill because the highlight is painted over R further
    // down.
    const bool Fill = !Transparent && !IsSelected;
    const int FrameKind = ComboFrame ? (IsListOrNoEdit(EditingMode) ? 2 : 1) : 0;
    DrawEditBackground(ACanvas, this, Fill, FrameKind);
    TRect R = InnerControlRect;
    // The one-pixel frame in the fill colour separates the content from the border. R then shrinks
    // by that pixel, so the highlight, a custom drawer and the focus rectangle all stay inside it.
    if (!InPlace && !Transparent && EditingMode != temNoEdit && (!UseTheme || IsSelected)) {
        ACanvas->FrameRect(R, FillColor);
        R = TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
    }
    // A custom drawer replaces both the highlight and the text, but the focus rectangle below is
    // still drawn over its result.
    if (CustomDrawText) {
        CustomDrawText(ACanvas, R);
    } else {
        if (IsSelected) {
            ACanvas->SetBrushColor(clHighlight);
            ACanvas->FillRect(R);
        }
        // Skipped while the inner edit shows the text itself, otherwise it would be painted twice.
        if (!(InnerEditVisible && InnerEditShowsText)) DrawText(ACanvas);
    }
    if (!InnerEditShowsText && Focused && !InPlace && !HasPopupWindow) {
        ACanvas->GetFont()->SetColor(IsSelected ? clHighlightText : clBtnText);
        ACanvas->SetBrushColor(IsSelected ? clHighlight : FillColor);
        ACanvas->DrawFocusRect(R);
    }
}

// Lays the text out on the first call after InvalidateLayout and reuses the rows until the next
// one. Anything that affects the rows, the selection or its colours therefore shows only after the
// layout is invalidated.
void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* Canvas)
{
    if (Text.empty()) return;
    if (Font) Canvas->SetFont(Font);
    Canvas->GetFont()->SetColor(IsSelected ? clHighlightText : TextColor);
    PrepareTextFont(Canvas->GetCanvas());
    HDC DC = Canvas->GetHandle();
    if (!FLayoutValid) {
        FRowCount = 0;
        FRows.clear();
        PrepareTextParamsDC(DC, static_cast<TcxEditTextFlags>(DrawTextFlags), FTextParams);
        FLayoutRect = TextRect;
        // Leaves FLayoutValid false, so the next call tries again; the same holds when no row
        // results.
        if (IsRectEmpty(&FLayoutRect)) return;
        const bool All = MakeTextRowsDC(DC, Text, FLayoutRect, FTextParams, FRows, FRowCount, MaxLineCount);
        if (FRowCount <= 0) return;
        FEndEllipsis = false;
        if (MaxLineCount > 0 && FRowCount >= MaxLineCount) {
            FRowCount = MaxLineCount;
            // The ellipsis is for wrapped text cut by the line limit: five rows' worth of text
            // with a MaxLineCount of 3 keeps 3 rows and marks the last cut.
            FEndEllipsis = !All && (DrawTextFlags & etfEndEllipsis) && (DrawTextFlags & etfWordBreak) &&
                           !(DrawTextFlags & etfSingleLine);
        }
        PlaceTextRows(DC, FLayoutRect, FTextParams, FRows, FRowCount);
        // Selection positions count code points, not bytes, so the length has to be taken the same
        // way.
        const int Length = static_cast<int>(ToCodePoints(Text).size());
        FCachedSelStart = SelStart;
        FCachedSelLength = SelLength;
        // For a length of 10, a start of 7 with 8 selected is cut to 3, and a start of 10 selects
        // nothing.
        if (SelStart < 0 || SelStart > Length - 1)
            FCachedSelLength = 0;
        else
            FCachedSelLength = std::min(SelLength, Length - SelStart);
        FCachedSelBkColor = SelBkColor;
        FCachedSelTextColor = SelTextColor;
        FLayoutValid = true;
    }
    SetBkMode(DC, TRANSPARENT);
    DrawTextRows(DC, FLayoutRect, FTextParams, FRows, FRowCount, FCachedSelStart, FCachedSelLength, FCachedSelBkColor,
                 FCachedSelTextColor, FEndEllipsis);
}

void TcxCustomTextEditViewInfo::ShiftBy(int DX, int DY)
{
    TcxCustomEditViewInfo::ShiftBy(DX, DY);
    TextRect = TRect{TextRect.left + DX, TextRect.top + DY, TextRect.right + DX, TextRect.bottom + DY};
    // Without a valid layout there are no rows to move; the next DrawText lays them out from the
    // shifted TextRect.
    if (!FLayoutValid) return;
    // The rows move with the rest; laying them out again would give the same.
    FLayoutRect = TRect{FLayoutRect.left + DX, FLayoutRect.top + DY, FLayoutRect.right + DX, FLayoutRect.bottom + DY};
    for (TcxEditTextRow& Row : FRows) {
        Row.Left += DX;
        Row.Top += DY;
    }
}

// P, VisibleBounds and HintRect are relative to the control's corner, while TextRect is not, hence
// the shifts by Origin. HintText is cleared in any case; IsMultiLine and HintRect are written only
// when the result is true.
bool TcxCustomTextEditViewInfo::NeedShowHintEx(TcxCanvas* Canvas, const TPoint& P, const TRect& VisibleBounds,
                                               String& HintText, bool& IsMultiLine, TRect& HintRect)
{
    HintText.clear();
    const TPoint Origin{ControlBounds.left, ControlBounds.top};
    TRect Area = TextRect;
    // An empty VisibleBounds means no clipping, so the whole text rectangle counts as visible.
    if (!IsRectEmpty(&VisibleBounds)) {
        const TRect V{VisibleBounds.left + Origin.x, VisibleBounds.top + Origin.y, VisibleBounds.right + Origin.x,
                      VisibleBounds.bottom + Origin.y};
        Area = TRect{std::max(Area.left, V.left), std::max(Area.top, V.top), std::min(Area.right, V.right),
                     std::min(Area.bottom, V.bottom)};
    }
    const TPoint Q{P.x + Origin.x, P.y + Origin.y};
    if (IsRectEmpty(&Area) || Q.x < Area.left || Q.x >= Area.right || Q.y < Area.top || Q.y >= Area.bottom) return false;
    if (Text.empty()) return false;
    if (Font) Canvas->SetFont(Font);
    const bool Wraps = (DrawTextFlags & etfWordBreak) && !(DrawTextFlags & etfSingleLine);
    const TcxEditTextFlags Flags = (DrawTextFlags & ~etfVertDistribute) | etfReturnRowCount;
    TcxEditTextParams Params;
    PrepareTextParams(Canvas, Flags, Params);
    // Unwrapped text is laid out without a right limit, so its full width can be compared with the
    // rectangle below.
    TRect Layout{TextRect.left, TextRect.top, Wraps ? TextRect.right : cxEditUnboundedExtent, cxEditUnboundedExtent};
    TcxTextRows Rows;
    int RowCount = 0;
    // A false result means that not all of the text fitted into the rows allowed, which already
    // counts as truncated.
    bool Truncated = !MakeTextRows(Canvas, Text, Layout, Params, Rows, RowCount, MaxLineCount);
    const int LineHeight = Canvas->TextHeight("Zg");
    int Bottom = TextRect.top;
    for (int i = 0; i < RowCount && !Truncated; ++i) {
        const TcxEditTextRow& Row = Rows[i];
        String RowText(Row.Start, static_cast<size_t>(Row.ByteCount));
        RowText = TrimRight(RowText);
        const int Width = std::max(Row.Width, RowText.empty() ? 0 : Canvas->TextWidth(RowText));
        // A blank row still takes up one line of height.
        Bottom += RowText.empty() ? LineHeight : std::max(Row.Height, LineHeight);
        // A row may fit its rectangle and still be clipped: in a rectangle from 10 to 110, a row
        // 75 wide ends at 85 and is cut if the visible area stops at 80.
        if (Width > TextRect.Width() || TextRect.left + Width > Area.right) Truncated = true;
    }
    if (!Truncated && Bottom > Area.bottom) Truncated = true;
    if (!Truncated) return false;
    IsMultiLine = (DrawTextFlags & etfWordBreak) && !(DrawTextFlags & etfSingleLine);
    HintText = Text;
    HintRect = TRect{TextRect.left - Origin.x, TextRect.top - Origin.y, TextRect.right - Origin.x,
                     TextRect.bottom - Origin.y};
    return true;
}

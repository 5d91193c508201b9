// The grid's styles and its two paint styles: where the colours and fonts
// of headers, categories and values come from, and the widths, colours and
// extra lines that the flat and the three-dimensional look add to a layout.

#include <cassert>

#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/vgrid/cxVGridScroller.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- row styles ----------------------------------------------------------------------------------

void TcxvgCustomRowStyles::Changed(int)
{
    // An owner that is not a row is passed over. Styles that are being destroyed tell the row
    // nothing, since the row that owns them may be going away at the same time.
    if (auto* Row = dynamic_cast<TcxCustomRow*>(GetOwner()))
        if (!IsDestroying()) Row->Changed(false);
}

void TcxCategoryRowStyles::Assign(TPersistent* Source)
{
    // The header is taken only from a source that has one; the base is given the source in either
    // case and decides for itself what it can take.
    if (auto* S = dynamic_cast<TcxCategoryRowStyles*>(Source)) SetHeader(S->GetHeader());
    TcxvgCustomRowStyles::Assign(Source);
}

void TcxEditorRowStyles::Assign(TPersistent* Source)
{
    // Each level copies its own style and passes the source on. Another editor row's styles give
    // content and header; a plain category's styles give the header and leave the content as it
    // was.
    if (auto* S = dynamic_cast<TcxEditorRowStyles*>(Source)) SetContent(S->GetContent());
    TcxCategoryRowStyles::Assign(Source);
}

// ---- the grid's styles ---------------------------------------------------------------------------

void TcxVerticalGridStyles::Assign(TPersistent* Source)
{
    // The base copies first, then the three styles handled here follow if the source is of this
    // class. Another kind of source gives no more than the base takes from it.
    TcxCustomControlStyles::Assign(Source);
    if (auto* S = dynamic_cast<TcxVerticalGridStyles*>(Source)) {
        SetCategory(S->GetCategory());
        SetHeader(S->GetHeader());
        SetIncSearch(S->GetIncSearch());
    }
}

void TcxVerticalGridStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    // The order matters: the grid's answer is laid over the base's. Where the grid sets no colour
    // for an index, the base's colour stays, and for a control that is not a vertical grid the
    // base's answer stands whole.
    TcxCustomControlStyles::GetDefaultViewParams(Index, AData, AParams);
    if (auto* Grid = dynamic_cast<TcxCustomVerticalGrid*>(GetControl()))
        Grid->GetDefaultViewParams(Index, AData, AParams);
}

TcxStyle* TcxVerticalGridStyles::GetItemEventStyle(const TcxvgOnGetItemStyleEvent& Event, TcxCustomRow* Row)
{
    // The handler gets Style by reference and may leave it alone, so null means both no handler
    // and no choice made.
    TcxStyle* Style = nullptr;
    if (Event) Event(GetControl(), Row, Style);
    return Style;
}

namespace {

// Accepts a null row and a row without styles, returning null for both, so the callers can put the
// result straight into their list of candidates. They use index 0 for the header or category style
// and 1 for the content style.
TcxCustomStyle* RowStyle(TcxCustomRow* Row, int Index)
{
    TcxvgCustomRowStyles* Styles = Row ? Row->GetStyles() : nullptr;
    return Styles ? Styles->GetStyleByIndex(Index) : nullptr;
}

}  // namespace

void TcxVerticalGridStyles::GetCategoryParams(TcxCustomRow* Row, TcxViewParams& Params)
{
    // The candidates go from the narrowest to the widest: the event's style for this row, the
    // row's own, then the grid's. Entries may be null. Index 4 is the category case of
    // GetDefaultViewParams.
    ResolveViewParams(this, 4, nullptr, Params,
                      {GetItemEventStyle(OnGetCategoryStyle, Row), RowStyle(Row, 0), GetCategory()});
}

void TcxVerticalGridStyles::GetHeaderParams(TcxCustomRow* Row, TcxViewParams& Params)
{
    // A row's style 0 serves here as it does for categories; what differs is the event, the grid's
    // own style and the default, index 5.
    ResolveViewParams(this, 5, nullptr, Params, {GetItemEventStyle(OnGetHeaderStyle, Row), RowStyle(Row, 0), GetHeader()});
}

void TcxVerticalGridStyles::GetContentParams(TcxCustomEditorRowProperties* Properties, bool Focused, int RecordIndex,
                                             TcxViewParams& Params)
{
    // The event is asked with the properties and the record, not with the row, so cells of one row
    // can get different styles.
    TcxStyle* EventStyle = nullptr;
    if (OnGetContentStyle) OnGetContentStyle(GetControl(), Properties, Focused, RecordIndex, EventStyle);
    // The focus flag travels inside the data pointer: false becomes null and true becomes the
    // address 1. GetDefaultViewParams only compares it with null, and it must never be
    // dereferenced.
    ResolveViewParams(this, 0, reinterpret_cast<void*>(static_cast<intptr_t>(Focused)), Params,
                      {EventStyle, RowStyle(Properties ? Properties->GetRow() : nullptr, 1), GetContent()});
}

void TcxVerticalGridStyles::GetIncSearchParams(TcxViewParams& Params)
{
    ResolveViewParams(this, 6, nullptr, Params, {GetIncSearch()});
}

void TcxVerticalGridStyles::GetSelectedHeaderParams(TcxCustomRow* Row, TcxViewParams& Params)
{
    // The selection's values come first and the header event's style is laid over them. The row's
    // own style and the grid's header style are not consulted, so a selected header keeps the
    // selection look unless the event changes it.
    GetSelectionParams(Params);
    ApplyStyleValues(GetItemEventStyle(OnGetHeaderStyle, Row), TcxStyleValues(), Params);
}

void TcxCustomVerticalGrid::GetDefaultViewParams(int Index, void* Data, TcxViewParams& Params)
{
    // Font, text colour and bitmap are set for every index before the cases below, so a case
    // states only what differs. Color has no such start: it keeps what the caller passed in unless
    // a case sets it.
    Params.Font = GetFont();
    Params.TextColor = GetFont()->GetColor();
    Params.Bitmap = nullptr;
    TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo();
    // The helper is missing while the view info is still being constructed. A request made then
    // gets the font, its colour and no bitmap.
    TcxvgCustomPaintStyleCalcHelper* Calc = ViewInfo ? ViewInfo->CalcHelper.get() : nullptr;
    if (!Calc) return;
    switch (Index) {
    case 0:
        // Data is the packed focus flag from GetContentParams. The three-dimensional look gives
        // the focused value another colour; the flat look ignores the flag.
        Params.Color = Calc->GetContentColor(Data != nullptr);
        Params.TextColor = Calc->GetContentTextColor();
        break;
    case 1: {
        Params.Color = Calc->GetContentColor(false);
        // An empty bitmap counts as none, so the plain colour is used. The text colour stays the
        // one of the grid's font.
        TBitmap* Bitmap = GetStyles()->GetBitmap(1);
        if (Bitmap && !Bitmap->GetEmpty()) Params.Bitmap = Bitmap;
        break;
    }
    case 4:
        Params.Color = Calc->GetCategoryColor();
        Params.TextColor = Calc->GetCategoryTextColor();
        // The grid keeps ownership of the category font; the parameters only borrow the pointer.
        Params.Font = FCategoryFont.get();
        break;
    case 5:
        Params.Color = Calc->GetHeaderColor();
        Params.TextColor = Calc->GetHeaderTextColor();
        break;
    case 6:
        Params.Color = clDefault;
        Params.TextColor = clDefault;
        break;
    default: break;
    }
}

// ---- paint styles --------------------------------------------------------------------------------

TcxvgCustomPaintStyleCalcHelper::TcxvgCustomPaintStyleCalcHelper(TObject* AViewInfo)
    : FViewInfo(static_cast<TcxvgCustomViewInfo*>(AViewInfo)), FGrid(FViewInfo->GetGrid())
{
}

// The painter is asked for at each use and not stored, so a changed look and feel shows at the
// next layout or paint.
TcxLookAndFeelPainterClass TcxvgCustomPaintStyleCalcHelper::LF()
{
    return FGrid->GetLookAndFeel()->GetPainter();
}

TBrush* TcxvgCustomPaintStyleCalcHelper::CreateHorzLineBrush()
{
    // The caller owns the brush: the view info puts it in a smart pointer and makes a new one with
    // each layout, which is how a changed line colour takes effect.
    auto* Brush = new TBrush;
    Brush->SetColor(FGrid->GetOptionsView()->GetGridLineColor());
    return Brush;
}

TBrush* TcxvgCustomPaintStyleCalcHelper::CreateVertLineBrush()
{
    // This makes a second brush and does not share the first. The view info frees the horizontal
    // and the vertical brush separately, so one object for both would be freed twice.
    return CreateHorzLineBrush();
}

TColor TcxvgCustomPaintStyleCalcHelper::GetBandBorderColor()
{
    return FGrid->GetOptionsView()->GetGridLineColor();
}

int TcxvgCustomPaintStyleCalcHelper::GetIndentWidth()
{
    // The expand button plus 4 pixels of room. A button of 9 gives an indent of 13, from which the
    // smallest header width is then worked out.
    return LF()->ExpandButtonExtent() + 4;
}

void TcxvgCustomPaintStyleCalcHelper::AddDividerLine(TLineInfoList& List, const TRect& R, bool, TColor)
{
    if (FViewInfo->DividerWidth <= 0) return;
    // The line stands just right of the header and reaches down over the horizontal line below, so
    // the dividers of neighbouring rows join. With both line widths 1, a header from (0, 20) to
    // (100, 38) gets a line from (100, 20) to (101, 39).
    List.AddBrushLine(TRect{R.right, R.top, R.right + FViewInfo->VertLineWidth, R.bottom + FViewInfo->HorzLineWidth},
                      FViewInfo->VertLineBrush.get());
}

TColor TcxvgCustomPaintStyleCalcHelper::GetCategoryColor()
{
    return LF()->DefaultHeaderColor();
}

// ---- the flat look ----

void TcxvgDotNetStyleCalcHelper::AddHeaderBottomLines(TcxCustomRowHeaderInfo* Header)
{
    const TRect& H = Header->HeaderRect;
    // Starts right of the indents, because AddIndentLines decides separately what is drawn under
    // each indent.
    Header->AddBottomLine(TRect{Header->IndentBounds.right, H.top, H.right, H.bottom});
}

void TcxvgDotNetStyleCalcHelper::AddIndentLines(TcxCustomRowHeaderInfo* Header, const TRect& R, bool NotLast,
                                                bool NextNotDeeper, bool, const TcxViewParams& Params)
{
    const int V = FViewInfo->VertLineWidth, H = FViewInfo->HorzLineWidth;
    // The vertical line takes the last V pixels inside the indent and also covers the gap below.
    // For an indent from 0 to 13 with V 1 it lies at 12, and the strip under the indent is then 12
    // wide, so the two do not overlap.
    if (NotLast && V > 0)
        Header->LinesInfo.AddBrushLine(TRect{R.right - V, R.top, R.right, R.bottom + H}, FViewInfo->VertLineBrush.get());
    if (H <= 0) return;
    const int L = RectWidth(R) - (NotLast ? V : 0);
    const TRect Under{R.left, R.bottom, R.left + L, R.bottom + H};
    // When the next row is not deeper, the indent ends here and gets a grid line. Otherwise the
    // gap is filled with the indent's own bitmap or colour, so that the indent runs unbroken into
    // the row below.
    if (NextNotDeeper)
        Header->LinesInfo.AddBrushLine(Under, FViewInfo->HorzLineBrush.get());
    else if (Params.Bitmap && !Params.Bitmap->GetEmpty())
        Header->RowIndents.Add(Under, Params);
    else
        Header->LinesInfo.AddColorLine(Under, Params.Color);
}

void TcxvgDotNetStyleCalcHelper::CalcRowsUpdateRect(TcxCustomRow* Row1, TcxCustomRow* Row2, TRect& R)
{
    R = TRect{};
    for (TcxCustomRow* Row : {Row1, Row2}) {
        TcxCustomRowViewInfo* RowViewInfo = Row ? FViewInfo->FindRowViewInfo(Row) : nullptr;
        if (!RowViewInfo) continue;
        R = RectIsEmpty(R) ? RowViewInfo->RowRect : RectUnion(R, RowViewInfo->RowRect);
        // Kept before the row is calculated again, since Calc replaces the indent colour that is
        // compared below.
        const TColor Before = RowViewInfo->HeaderInfo->IndentViewParams.Color;
        RowViewInfo->Calc(RowViewInfo->RowRect, FViewInfo, FViewInfo->GetVisibleRow(Row->VisibleIndex + 1));
        // A category's colour shows in the indents of the rows below it.
        if (!Row->IsCategory() || (Before == RowViewInfo->HeaderInfo->IndentViewParams.Color && Row != Row1)) continue;
        // Reached for a category that is Row1, or for one whose indent colour has just changed. Of
        // the rows below it, those drawn get a new header only; their value cells are neither
        // calculated again nor added to R.
        for (TcxCustomRowViewInfo* Below : FViewInfo->RowsViewInfo) {
            if (!Row->IsParentOf(Below->Row)) continue;
            Below->HeaderInfo->Calc(Below->HeaderInfo->HeaderRect, FViewInfo, true,
                                    FViewInfo->GetVisibleRow(Below->Row->VisibleIndex + 1));
            R = RectIsEmpty(R) ? Below->HeaderInfo->HeaderRect : RectUnion(R, Below->HeaderInfo->HeaderRect);
        }
    }
}

TRect TcxvgDotNetStyleCalcHelper::GetCategoryFocusRect(TcxCustomRowHeaderInfo* Header)
{
    // An empty rectangle is the answer for a header without focus or without a caption text.
    if (!Header->Focused || Header->CaptionsInfo.empty() || Header->CaptionsInfo[0]->Caption.empty()) return TRect{};
    TcxRowCaptionInfo* Caption = Header->CaptionsInfo[0].get();
    // The cast is unchecked: call this only for rows whose properties are caption properties.
    auto* Properties = static_cast<TcxCaptionRowProperties*>(Header->Row->GetPropertiesObject());
    TFont* Font = Header->ViewParams.Font ? Header->ViewParams.Font : FGrid->GetFont();
    const int W = TextWidthWithFont(Font, Caption->Caption), Ht = TextHeightWithFont(Font, Caption->Caption);
    TRect T = Caption->CaptionTextRect;
    // The caption's rectangle is shrunk to the measured text on the side the text is aligned to.
    // For a rectangle from 10 to 110 and a text 40 wide, centring gives 40 to 80.
    switch (Properties->GetHeaderAlignmentHorz()) {
    case taLeftJustify: T.right = T.left + W; break;
    case taRightJustify: T.left = T.right - W; break;
    case taCenter: T.left += (RectWidth(T) - W) / 2, T.right = T.left + W; break;
    }
    switch (Properties->GetHeaderAlignmentVert()) {
    case vaTop: T.bottom = T.top + Ht; break;
    case vaBottom: T.top = T.bottom - Ht; break;
    case vaCenter: T.top += (RectHeight(T) - Ht) / 2, T.bottom = T.top + Ht; break;
    }
    TRect Result;
    // One pixel of air is added around the text, and the result is cut to the header, so a caption
    // longer than its place cannot push the focus rectangle over the values.
    IntersectRects(Result, RectInflate(T, 1, 1), Header->HeaderRect);
    return Result;
}

TColor TcxvgDotNetStyleCalcHelper::GetContentColor(bool)
{
    return LF()->DefaultContentColor();
}

TColor TcxvgDotNetStyleCalcHelper::GetContentTextColor()
{
    return LF()->DefaultContentTextColor();
}

TColor TcxvgDotNetStyleCalcHelper::GetHeaderColor()
{
    // Headers share the content colour in this look, so lines alone part them from the values; the
    // three-dimensional look uses the painter's header colour.
    return LF()->DefaultContentColor();
}

TColor TcxvgDotNetStyleCalcHelper::GetHeaderTextColor()
{
    return LF()->DefaultContentTextColor();
}

void TcxvgDotNetStyleCalcHelper::GetIndentViewParams(TcxCustomRow* Row, TcxCustomRow* LevelRow, TcxViewParams& Params)
{
    auto* Styles = static_cast<TcxVerticalGridStyles*>(FGrid->GetStyles());
    // The row's own level and every ancestor show the header colour of their
    // own row: a category's colour runs down the indents of its rows.
    TcxCustomRow* Source = LevelRow ? LevelRow : Row;
    if (Source->IsCategory())
        Styles->GetCategoryParams(Source, Params);
    else
        Styles->GetHeaderParams(Source, Params);
}

// ---- the three-dimensional look ----

TBrush* TcxvgStyle3DCalcHelper::CreateHorzLineBrush()
{
    return CreatePatternBrush(FGrid->GetOptionsView()->GetGridLineColor(), clBtnFace);
}

TBrush* TcxvgStyle3DCalcHelper::CreateVertLineBrush()
{
    return CreateHorzLineBrush();
}

void TcxvgStyle3DCalcHelper::AddHeaderBottomLines(TcxCustomRowHeaderInfo* Header)
{
    // Without horizontal lines there is no gap below the header to fill. The line here runs from
    // the header's left edge, under the indents as well.
    if (FViewInfo->HorzLineWidth <= 0) return;
    const TRect& H = Header->HeaderRect;
    Header->LinesInfo.AddColorLine(TRect{H.left, H.bottom, H.right, H.bottom + FViewInfo->HorzLineWidth},
                                   FViewInfo->BandBorderColor);
}

void TcxvgStyle3DCalcHelper::AddDividerLine(TLineInfoList& List, const TRect& R, bool Marked, TColor Color)
{
    if (FViewInfo->DividerWidth <= 0) return;
    const int H = FViewInfo->HorzLineWidth;
    // An unmarked divider is a groove: a dark column and a light one beside it, each one pixel
    // wide, reaching over the line below the row.
    if (!Marked) {
        List.AddColorLineXY(R.right, R.top, 1, RectHeight(R) + H, clBtnShadow);
        List.AddColorLineXY(R.right + 1, R.top, 1, RectHeight(R) + H, clBtnHighlight);
        return;
    }
    // A marked divider has a 2 by 2 square at each end, with the groove between. For a row from 0
    // to 18 and a line height of 1, the groove starts at 2 and is 14 high, ending at 16 where the
    // lower square begins.
    List.AddColorLineXY(R.right, R.top, 2, 2, Color);
    List.AddColorLineXY(R.right, R.bottom - 2, 2, 2, Color);
    List.AddColorLineXY(R.right, R.top + 2, 1, RectHeight(R) + H - 5, clBtnShadow);
    List.AddColorLineXY(R.right + 1, R.top + 2, 1, RectHeight(R) + H - 5, clBtnHighlight);
}

void TcxvgStyle3DCalcHelper::AddRowFocusLines(TcxCustomRowViewInfo* RowViewInfo, TcxCustomRow* NextRow)
{
    TcxCustomRow* Focused = FGrid->GetFocusedRow();
    if (!Focused) return;
    TLineInfoList& Lines = FViewInfo->FocusLinesInfo;
    const TRect& R = RowViewInfo->RowRect;
    const int L = R.left, T = R.top, W = RectWidth(R), B = R.bottom;
    // The upper edge of the focused row is drawn by the row above it. That holds only within one
    // band: the first row of a band has its predecessor at the bottom of another one.
    TcxCustomRowViewInfo* Next = NextRow == Focused ? NextRow->GetViewInfoIfAny() : nullptr;
    if (Next && Next->BandIndex == RowViewInfo->BandIndex) {
        Lines.AddColorLineXY(L, B - 1, W, 1, cl3DDkShadow);
        Lines.AddColorLineXY(L + 1, B, W - 1, 1, clBtnShadow);
    }
    // The focused row itself draws its light lower edge and its dark left edge. For a row from 20
    // to 38 the outer column covers 19 to 37 and the inner one 20 to 36, which leaves the corners
    // to the horizontal lines.
    if (RowViewInfo->Row == Focused) {
        Lines.AddColorLineXY(L, B - 1, W, 1, clBtnFace);
        Lines.AddColorLineXY(L, B, W, 1, clBtnHighlight);
        Lines.AddColorLineXY(L, T - 1, 1, B - T + 1, cl3DDkShadow);
        Lines.AddColorLineXY(L + 1, T, 1, B - T - 1, clBtnShadow);
    }
}

void TcxvgStyle3DCalcHelper::CalcRowsUpdateRect(TcxCustomRow* Row1, TcxCustomRow* Row2, TRect& R)
{
    R = TRect{};
    const bool Was = FViewInfo->FocusLinesInfo.Locked;
    // InvalidateRows locks both line lists before calling this. The focus lines move with the
    // focus, so they are emptied and unlocked to be built anew by the Calc calls below, while the
    // ordinary lines stay locked.
    FViewInfo->FocusLinesInfo.Clear();
    FViewInfo->FocusLinesInfo.Locked = false;
    for (TcxCustomRow* Row : {Row1, Row2}) {
        TcxCustomRowViewInfo* RowViewInfo = Row ? FViewInfo->FindRowViewInfo(Row) : nullptr;
        if (!RowViewInfo) continue;
        R = RectIsEmpty(R) ? RowViewInfo->RowRect : RectUnion(R, RowViewInfo->RowRect);
        RowViewInfo->Calc(RowViewInfo->RowRect, FViewInfo, FViewInfo->GetVisibleRow(Row->VisibleIndex + 1));
        TcxCustomRow* Before = FViewInfo->GetVisibleRow(Row->VisibleIndex - 1);
        if (TcxCustomRowViewInfo* Prev = Before ? FViewInfo->FindRowViewInfo(Before) : nullptr) {
            // The row above holds the upper edge of the focus frame, so it has to be calculated
            // and repainted too, with this row as its next one.
            Prev->Calc(Prev->RowRect, FViewInfo, Row);
            R = RectIsEmpty(R) ? Prev->RowRect : RectUnion(R, Prev->RowRect);
        }
    }
    FViewInfo->FocusLinesInfo.Locked = Was;
    // The focus lines also use the pixel just below the row. With horizontal lines InvalidateRows
    // adds that pixel itself; without them it is added here.
    if (FViewInfo->HorzLineWidth == 0) R.bottom += 1;
}

TColor TcxvgStyle3DCalcHelper::GetCategoryTextColor()
{
    return LF()->DefaultHeaderTextColor();
}

TColor TcxvgStyle3DCalcHelper::GetContentColor(bool Focused)
{
    // The focused value stands out by the content colour, and the others take on the header's.
    return Focused ? LF()->DefaultContentColor() : LF()->DefaultHeaderColor();
}

TColor TcxvgStyle3DCalcHelper::GetHeaderColor()
{
    return LF()->DefaultHeaderColor();
}

TColor TcxvgStyle3DCalcHelper::GetHeaderTextColor()
{
    return LF()->DefaultHeaderTextColor();
}

void TcxvgStyle3DCalcHelper::GetIndentViewParams(TcxCustomRow* Row, TcxCustomRow*, TcxViewParams& Params)
{
    auto* Styles = static_cast<TcxVerticalGridStyles*>(FGrid->GetStyles());
    // The level's row is ignored: the indents of a row have one colour, its own, so the flat
    // look's extra pass over the rows below a category is not needed.
    if (Row->IsCategory())
        Styles->GetCategoryParams(Row, Params);
    else
        Styles->GetHeaderParams(Row, Params);
}

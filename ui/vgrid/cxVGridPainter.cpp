// Painting the grid: it draws only what the layout computed, in the order
// background, rows (headers, then values), grid lines, focus lines; custom
// drawing handlers may take over the background, a header or a value.

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxEditTextLayout.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// Turns the rectangles, captions and view parameters held by the view info into drawing calls on
// FCanvas. DoPaint leads: it refreshes a stale layout and passes the visible rows to DrawRow,
// which takes one path for category rows and another for editor rows. Background, headers and
// values are first offered to the grid's handlers, and the default drawing runs only when these
// return false. The canvas's brush, font and clip region are shared by all steps, so the order of
// fills, text and lines matters.
TcxvgPainter::TcxvgPainter(TObject* AControl) : TcxCustomControlPainter(AControl)
{
    FBuffered = true;
    FBitmap = std::make_unique<TBitmap>();
    // Wraps the bitmap's own canvas, so the bitmap has to be created first.
    FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->GetCanvas());
}

TcxvgCustomViewInfo* TcxvgPainter::VgViewInfo()
{
    return static_cast<TcxvgCustomViewInfo*>(GetViewInfo());
}

// A missing or empty bitmap gives a plain colour fill. The brush colour stays changed afterwards,
// so callers that need the earlier colour must read it before this call.
void TcxvgPainter::FillRectWithBitmap(const TRect& R, const TcxViewParams& Params)
{
    FCanvas->SetBrushColor(Params.Color);
    FCanvas->FillRect(R, Params.Bitmap && !Params.Bitmap->GetEmpty() ? Params.Bitmap : nullptr);
}

void TcxvgPainter::DoPaint()
{
    TcxvgCustomViewInfo* ViewInfo = VgViewInfo();
    // A row left the tree since the last layout: lay out before drawing.
    if (ViewInfo->IsStale()) ViewInfo->Calculate();
    DrawBackground();
    for (TcxCustomRowViewInfo* Row : ViewInfo->RowsViewInfo)
        if (FCanvas->RectVisible(Row->RowRect)) DrawRow(Row);
    // Drawn after the rows, whose fills would otherwise cover the lines.
    DrawLines(ViewInfo->LinesInfo, ViewInfo->ClientRect);
    DrawFocusLines();
}

void TcxvgPainter::DrawBackground()
{
    TcxvgCustomViewInfo* ViewInfo = VgViewInfo();
    auto* Grid = ViewInfo->GetGrid();
    TcxViewParams Params;
    Grid->GetStyles()->GetBackgroundParams(Params);
    for (int I = 0; I < ViewInfo->ViewRects.EmptyRects.GetCount(); ++I) {
        const TRect R = ViewInfo->ViewRects.EmptyRects.GetRect(I);
        if (!Grid->DoDrawBackground(R, Params)) FillRectWithBitmap(R, Params);
    }
}

void TcxvgPainter::DrawLines(const TLineInfoList& List, const TRect&)
{
    // A pattern brush of the lines must not stay on the canvas for the fills that follow.
    TBrush Saved;
    Saved.Assign(FCanvas->GetBrush());
    // Saved is declared before the guard, so it is still alive when the guard hands it back to the
    // canvas.
    auto Restore = guard::on_exit([&] { FCanvas->SetBrush(&Saved); });
    for (int I = 0; I < List.GetCount(); ++I) {
        const TLineInfo& Line = List.GetItem(I);
        if (Line.IsBrush) {
            FCanvas->SetBrush(Line.Brush);
        } else {
            FCanvas->SetBrushColor(Line.Color);
        }
        FCanvas->FillRect(Line.Rect);
    }
}

void TcxvgPainter::DrawRow(TcxCustomRowViewInfo* RowViewInfo)
{
    auto* Grid = VgViewInfo()->GetGrid();
    TcxCustomRowHeaderInfo* Header = RowViewInfo->HeaderInfo.get();
    if (RowViewInfo->Row->IsCategory()) {
        if (!Grid->DoDrawRowHeader(Header)) DrawCategoryRowHeader(Header);
        // Drawn even when a handler has painted the header, so custom drawing does not remove the
        // lines. A category row ends here, without separators or values.
        DrawLines(Header->LinesInfo, Header->HeaderRect);
        return;
    }
    if (!Grid->DoDrawRowHeader(Header)) DrawRowHeader(Header);
    if (dynamic_cast<TcxCustomMultiEditorRow*>(RowViewInfo->Row)) {
        DrawHeaderSeparators(Header);
        DrawValueSeparators(RowViewInfo);
    }
    if (RowViewInfo->ValuesInfo)
        for (int I = 0; I < RowViewInfo->ValuesInfo->GetCount(); ++I) {
            TcxRowValueInfo* Value = RowViewInfo->ValuesInfo->GetItem(I);
            BeforeCustomDraw(Value);
            // Runs at the end of each pass, also on the continue below, so every BeforeCustomDraw
            // gets its AfterCustomDraw.
            auto After = guard::on_exit([this, Value] { AfterCustomDraw(Value); });
            if (Grid->DoDrawValue(Value)) continue;
            if (Value->EditViewInfo) {
                // The editor takes the font and brush colours the canvas holds now, including
                // those set by a handler that returned false. This must come before DrawValue,
                // whose fill changes the brush colour.
                Value->EditViewInfo->TextColor = FCanvas->GetFont()->GetColor();
                Value->EditViewInfo->SetFillColor(FCanvas->GetBrush()->GetColor());
            }
            DrawValue(Value);
        }
    DrawLines(Header->LinesInfo, Header->HeaderRect);
}

void TcxvgPainter::DrawRowHeader(TcxCustomRowHeaderInfo* Header)
{
    DrawIndents(Header);
    for (auto& Caption : Header->CaptionsInfo) DrawCaption(Caption.get(), Header->Transparent);
    // Comes last, as the caption fills would paint over it.
    if (!RectIsEmpty(Header->FocusRect)) FCanvas->DrawFocusRect(Header->FocusRect);
}

// Indent fills can overlap the expand button, so its turn depends on FBuffered. Buffered, the
// button is painted over the finished indents; unbuffered, it is painted first and cut out of the
// clip region, so that the fills pass around it. A transparent header gets neither indents nor
// button.
void TcxvgPainter::DrawIndents(TcxCustomRowHeaderInfo* Header)
{
    if (Header->Transparent) return;
    if (!FBuffered) DrawExpandButton(Header);
    for (const TIndentInfoList* List : {&Header->CategoryIndents, &Header->RowIndents})
        for (int I = 0; I < List->GetCount(); ++I) {
            const TIndentInfo& Indent = List->GetItem(I);
            FillRectWithBitmap(Indent.Rect, Indent.ViewParams);
        }
    if (FBuffered) DrawExpandButton(Header);
}

void TcxvgPainter::DrawExpandButton(TcxCustomRowHeaderInfo* Header)
{
    if (RectIsEmpty(Header->ButtonRect)) return;
    GetLFPainter()->PaintExpandButton(FCanvas, Header->ButtonRect, Header->Row->GetExpanded(), Header->ButtonColor);
    if (!FBuffered) FCanvas->ExcludeClipRect(Header->ButtonRect);
}

void TcxvgPainter::DrawCaption(TcxRowCaptionInfo* Caption, bool Transparent)
{
    ApplyViewParams(FCanvas, Caption->ViewParams);
    if (!Transparent) FillRectWithBitmap(Caption->CaptionRect, Caption->ViewParams);
    // The clear brush lets the text sit on the fill, or on what lies below a transparent header;
    // the solid style is set again for later fills.
    FCanvas->GetBrush()->SetStyle(bsClear);
    // A copy, so the text output cannot alter the rectangle kept in the layout.
    TRect R = Caption->CaptionTextRect;
    EditTextOut(FCanvas, Caption->Caption, R, Caption->TextFlags);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    DrawImage(Caption);
}

void TcxvgPainter::DrawImage(TcxRowCaptionInfo* Caption)
{
    if (Caption->ImageIndex == -1 || !Caption->Images) return;
    TRect Clip;
    // Only the part of the image inside the caption is drawn: with an image from 92 to 108 and a
    // caption ending at 100, the columns from 92 up to 100 remain. Without an overlap nothing is
    // drawn and the clip region is not touched.
    if (!IntersectRects(Clip, Caption->ImageRect, Caption->CaptionRect)) return;
    std::unique_ptr<TcxRegion> Saved(FCanvas->CurrentClipRegion());
    // release() gives the saved region over to the canvas, so the unique_ptr does not delete it as
    // well.
    auto Restore = guard::on_exit([&] { FCanvas->SetClipRegion(Saved.release(), rcmSet); });
    FCanvas->IntersectClipRect(Clip);
    FCanvas->PaintImage(Caption->Images, Caption->ImageRect.left, Caption->ImageRect.top, Caption->ImageIndex);
}

void TcxvgPainter::DrawValue(TcxRowValueInfo* ValueInfo)
{
    if (RectIsEmpty(ValueInfo->DisplayRect) || !ValueInfo->Visible) return;
    // The whole cell is filled, its bitmap tiled or its colour: the edit view
    // info paints only inside the cell's one-pixel margin, and the focus
    // rectangle is drawn by inverting, so a margin left from the last paint
    // of the off-screen bitmap would keep an old focus rectangle or lose a
    // new one.
    FillRectWithBitmap(ValueInfo->DisplayRect, ValueInfo->ViewParams);
    if (ValueInfo->EditViewInfo) PaintEditViewInfoAtOrigin(ValueInfo->EditViewInfo.get(), FCanvas);
    // Inverts finished pixels, so it must follow both the fill and the editor's painting.
    if (VgViewInfo()->CalcHelper->ShowValueFocusRect() && ValueInfo->IsFocused() && !RectIsEmpty(ValueInfo->FocusRect))
        FCanvas->DrawFocusRect(ValueInfo->FocusRect);
}

void TcxvgPainter::DrawExplorerIndents(TcxCustomRowHeaderInfo* Header)
{
    // Leaves out the last category indent: of three, only the first two are filled, and with one
    // or none the loop does not run.
    for (int I = 0; I + 1 < Header->CategoryIndents.GetCount(); ++I)
        FillRectWithBitmap(Header->CategoryIndents.GetItem(I).Rect, Header->CategoryIndents.GetItem(I).ViewParams);
    for (int I = 0; I < Header->RowIndents.GetCount(); ++I)
        FillRectWithBitmap(Header->RowIndents.GetItem(I).Rect, Header->RowIndents.GetItem(I).ViewParams);
}

void TcxvgPainter::DrawCategoryRowHeader(TcxCustomRowHeaderInfo* Header)
{
    TcxvgCustomViewInfo* ViewInfo = VgViewInfo();
    HTHEME Theme = ViewInfo->UseCategoryExplorerStyle ? OpenThemeClass(thcExplorerBar) : nullptr;
    // The plain header serves both when the explorer style is off and when no theme could be
    // opened.
    if (!Theme) {
        DrawRowHeader(Header);
        return;
    }
    DrawExplorerIndents(Header);
    TRect R = Header->HeaderRect;
    // Here the band starts inside the indents instead of at the header's left edge: with the
    // indents ending at 40, an indent width of 16 and a line width of 1, it starts at 40 - 16 - 1
    // = 23.
    if (Header->Row->Level() > 0 && ViewInfo->GetGrid()->GetOptionsView()->GetPaintStyle() == psdotNet)
        R.left = Header->IndentBounds.right - ViewInfo->RowIndentWidth - ViewInfo->VertLineWidth;
    // The colour goes under the theme's background and shows wherever that leaves pixels
    // unpainted.
    FCanvas->SetBrushColor(Header->ViewParams.Color);
    FCanvas->FillRect(R);
    DrawThemeBackground(Theme, FCanvas->GetHandle(), 8, 0, R, nullptr);
    // A button that starts left of the band is not drawn.
    if (!RectIsEmpty(Header->ButtonRect) && Header->ButtonRect.left >= R.left)
        DrawThemeBackground(Theme, FCanvas->GetHandle(), Header->Row->GetExpanded() ? 6 : 7, 1, Header->ButtonRect,
                            nullptr);
    // Only the first caption is shown, and it gets no fill of its own, which would hide the themed
    // band.
    if (!Header->CaptionsInfo.empty()) {
        TcxRowCaptionInfo* Caption = Header->CaptionsInfo[0].get();
        ApplyViewParams(FCanvas, Caption->ViewParams);
        FCanvas->GetBrush()->SetStyle(bsClear);
        TRect T = Caption->CaptionTextRect;
        EditTextOut(FCanvas, Caption->Caption, T, Caption->TextFlags);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        DrawImage(Caption);
    }
    if (!RectIsEmpty(Header->FocusRect)) FCanvas->DrawFocusRect(Header->FocusRect);
}

void TcxvgPainter::DrawSeparatorText(const TRect& R, const TSeparatorInfo& Info)
{
    TRect Offsets;
    GetTextEditContentOffsets(true, Offsets);
    // Insets the text by the text editor's content offsets and one more pixel on each side: with a
    // left offset of 2, a rectangle starting at 50 has its text at 53. The font must already be
    // set by the caller.
    TRect T{R.left + Offsets.left + 1, R.top + Offsets.top + 1, R.right - Offsets.right - 1, R.bottom - Offsets.bottom - 1};
    FCanvas->GetBrush()->SetStyle(bsClear);
    EditTextOut(FCanvas, Info.Caption, T, Info.TextFlags);
    FCanvas->GetBrush()->SetStyle(bsSolid);
}

void TcxvgPainter::DrawHeaderSeparators(TcxCustomRowHeaderInfo* Header)
{
    auto* Multi = dynamic_cast<TcxMultiEditorRowHeaderInfo*>(Header);
    if (!Multi) return;
    // One call serves the whole loop, since all separators of a header share the same parameters.
    ApplyViewParams(FCanvas, Multi->SeparatorInfo.ViewParams);
    for (int I = 0; I < Multi->SeparatorRects.GetCount(); ++I) {
        const TRect R = Multi->SeparatorRects.GetRect(I);
        if (RectIsEmpty(R)) continue;
        if (!Header->Transparent) FillRectWithBitmap(R, Multi->SeparatorInfo.ViewParams);
        DrawSeparatorText(R, Multi->SeparatorInfo);
    }
}

void TcxvgPainter::DrawValueSeparators(TcxCustomRowViewInfo* RowViewInfo)
{
    auto* Multi = dynamic_cast<TcxMultiEditorRowViewInfo*>(RowViewInfo);
    auto* Header = dynamic_cast<TcxMultiEditorRowHeaderInfo*>(RowViewInfo->HeaderInfo.get());
    if (!Multi || !Header || !RowViewInfo->ValuesInfo || RowViewInfo->ValuesInfo->GetCount() == 0) return;
    auto* Styles = static_cast<TcxVerticalGridStyles*>(VgViewInfo()->GetGrid()->GetStyles());
    // The number of separators per record, one fewer than the editors. At least 1, so that a row
    // with a single editor does not cause a division by zero below.
    const int Editors = std::max(1, RowViewInfo->Row->GetEditContainerCount() - 1);
    for (int I = 0; I < Multi->SeparatorRects.GetCount(); ++I) {
        // Reset for each separator, so a style chosen for one record does not carry over to the
        // next.
        TcxStyle* EventStyle = nullptr;
        if (Styles->OnGetContentStyle)
            Styles->OnGetContentStyle(VgViewInfo()->GetGrid(), nullptr, false,
                                      VgViewInfo()->GetFirstRecordIndex() + I / Editors, EventStyle);
        TcxViewParams Params;
        ResolveViewParams(Styles, 0, nullptr, Params, {EventStyle, Styles->GetContent()});
        ApplyViewParams(FCanvas, Params);
        const TRect R = Multi->SeparatorRects.GetRect(I);
        FillRectWithBitmap(R, Params);
        // Caption and text flags come from the header's separator, while font and colours are
        // those of the content style applied above.
        DrawSeparatorText(R, Header->SeparatorInfo);
    }
}

// Draws a header without its indents and expand button. Captions are filled even if the header is
// transparent, and the frame comes last, starting where the indents end, so that no fill covers
// it.
void TcxvgPainter::DrawRowHeaderImage(TcxCustomRowHeaderInfo* Header)
{
    for (auto& Caption : Header->CaptionsInfo) DrawCaption(Caption.get(), false);
    if (dynamic_cast<TcxMultiEditorRowHeaderInfo*>(Header)) {
        DrawLines(Header->LinesInfo, Header->HeaderRect);
        DrawHeaderSeparators(Header);
    }
    const TRect R{Header->IndentBounds.right, Header->HeaderRect.top, Header->HeaderRect.right, Header->HeaderRect.bottom};
    FCanvas->FrameRect(R, VgViewInfo()->BandBorderColor);
}

void TcxStyle3DPainter::DrawFocusLines()
{
    // Focus lines are laid out like grid lines, so they take the same path and the brush is
    // restored afterwards.
    DrawLines(VgViewInfo()->FocusLinesInfo, VgViewInfo()->ClientRect);
}

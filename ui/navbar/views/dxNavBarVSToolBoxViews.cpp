/*
 * Places the toolbox view's scroll buttons, sets its default styles and shows a link's hint as a
 * wider copy of the link itself. For a hint, the view info supplies the text and a screen
 * rectangle measured from the stored text, and the painter then draws background, selection, image
 * and caption. The link's selection rectangle ties these steps together: the hint's rectangle
 * starts from it, and the drawing takes its corner as the origin.
 */
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"

#include "platform/win/Text.h"
#include "ui/navbar/dxNavBarGraphics.h"

TRect TdxNavBarVSToolBoxLinkViewInfo::GetSelectionRect()
{
    TRect r = Rect;
    InflateRect(&r, -1, -1);
    return r;
}

namespace {
// The square of a caption's height, two pixels right of the caption.
TRect SquareBeside(const TRect& ACaption)
{
    // The caption's own right-hand square is moved by its width plus 2: for a caption from x 10 to
    // 110 that is 20 high, 90..110 becomes 112..132. That strip past the caption has to be left
    // free for the button.
    const int h = ACaption.Height();
    TRect r = ACaption;
    r.left = r.right - h;
    OffsetRect(&r, h + 2, 0);
    return r;
}
}  // namespace

TRect TdxNavBarVSToolBoxViewInfo::GetTopScrollButtonRect()
{
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    if (GroupCount() == 0 || !active) return TRect{};
    return SquareBeside(active->CaptionRect);
}

TRect TdxNavBarVSToolBoxViewInfo::GetBottomScrollButtonRect()
{
    TdxNavBarGroupViewInfo* active = ActiveGroupViewInfo();
    if (GroupCount() == 0 || !active) return TRect{};
    // The loop stops before the last group, which has no next caption to sit beside and is handled
    // below.
    for (int i = 0; i + 1 < GroupCount(); ++i)
        if (Groups(i) == active) return SquareBeside(Groups(i + 1)->CaptionRect);
    // With the last group active the button drops by the height of its items: a caption from y 0
    // to 20 over 200 pixels of items puts it at 200 to 220.
    TRect r = SquareBeside(active->CaptionRect);
    OffsetRect(&r, 0, active->ItemsRect.Height());
    return r;
}

String TdxNavBarVSToolBoxViewInfo::GetLinkHintText(TdxNavBarItemLink* ALink)
{
    String text = TdxNavBarBaseViewInfo::GetLinkHintText(ALink);
    // Every link has a hint: its caption, whole, when it has none of its own.
    if (text.empty() && ALink->GetItem()) text = ALink->GetItem()->GetCaption();
    return text;
}

TRect TdxNavBarVSToolBoxViewInfo::GetLinkHintRect(TdxNavBarItemLink* ALink)
{
    TdxNavBarLinkViewInfo* info = GetLinkViewInfoByLink(ALink);
    if (!info) return TdxNavBarBaseViewInfo::GetLinkHintRect(ALink);
    TRect r = info->GetSelectionRect();
    TRect measured = r;
    TMeasureCanvas canvas(GetHintFont());
    // DT_CALCRECT only measures and draws nothing. The text comes from FHintText, not from ALink,
    // so the field must already hold this link's text.
    DrawText(canvas.GetHandle(), FHintText, &measured, info->GetCaptionDrawFlags() | DT_CALCRECT);
    // Only a clipped caption moves the right edge: with the caption at x 30, 60 wide, and a text
    // of 100, it goes to 30 + 100 + 4 = 134.
    if (measured.Width() > info->CaptionRect.Width())
        r.right = info->CaptionRect.left + measured.Width() + 4;
    // The hint is placed on the screen, while the link's rectangles are in the bar's client
    // coordinates.
    const TPoint origin = GetNavBar()->ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clBtnFace, clBtnFace);
    AStyle->GetFont()->SetColor(clBtnText);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clBtnText);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    // Takes the default Item style as its source, so it depends on that style; clBtnShadow is what
    // sets disabled links apart.
    dxNavBarDeriveStyle(AStyle, DefaultStyle(TdxNavBarDefaultStyles::Item), clBtnShadow);
}

TdxNavBarLinkViewInfo* TdxNavBarVSToolBoxPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                                     TdxNavBarItemLink* ALink, bool ACaptionVisible,
                                                                     bool AImageVisible)
{
    return new TdxNavBarVSToolBoxLinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

TdxBaseButtonPainterClass TdxNavBarVSToolBoxPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarVSToolBoxButtonPainter>();
}

TdxBaseSelectionPainterClass TdxNavBarVSToolBoxPainter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxNavBarVSToolBoxSelectionPainter>();
}

void TdxNavBarVSToolBoxPainter::DrawLinkHintWindow()
{
    TdxNavBarItemLink* link = GetNavBar()->GetHotTrackedLink();
    TdxNavBarLinkViewInfo* info = link ? GetViewInfo()->GetLinkViewInfoByLink(link) : nullptr;
    if (!info) return;
    TdxNavBarGroupViewInfo* group = info->GetGroupViewInfo();
    TCanvas* canvas = GetHintCanvas();
    const TRect selection = info->GetSelectionRect();
    // Moves the selection's top left corner to 0, 0 of the hint canvas; background, selection,
    // image and caption all shift by the same amount and so keep their places relative to each
    // other.
    const int dx = -selection.left, dy = -selection.top;
    // The hint repeats the link over itself, as wide as its whole caption needs.
    TRect frame = selection;
    OffsetRect(&frame, dx, dy);
    const TRect& hint = GetViewInfo()->GetHintRectValue();
    // Only the hint's width is used, as its position is on the screen. The frame grows to that
    // width but never gets narrower than the selection.
    if (hint.Width() > selection.Width()) frame.right += hint.Width() - selection.Width();
    GetBackgroundPainterClass()->DrawBackground(canvas, frame, group->GetBgImage(), false, clBtnFace,
                                                group->GetBgBackColor(), group->GetBgBackColor2(),
                                                group->GetBgAlphaBlending(), group->GetBgAlphaBlending2(),
                                                group->GetBgGradientMode());
    GetSelectionPainterClass()->DrawSelection(canvas, frame, group->GetBgBackColor(),
                                              TdxNavBarObjectStates{osHotTracked});
    TRect image = info->ImageRect;
    OffsetRect(&image, dx, dy);
    GetImagePainterClass()->DrawImage(canvas, info->GetImageList(), info->GetImageIndex(), image);
    TRect caption = info->CaptionRect;
    OffsetRect(&caption, dx, dy);
    caption.right = caption.left + hint.Width();
    canvas->SetFont(info->GetFont());
    // A clear brush keeps the text from painting a box over the selection drawn before it.
    canvas->GetBrush()->SetStyle(bsClear);
    DrawText(canvas, GetViewInfo()->GetHintText(), caption, info->GetCaptionDrawFlags());
}

/*
 * Turns the state of a navigation bar into pixels: change notices set flags, Paint runs the layout
 * and drawing steps those flags ask for, and the finished bitmap is copied to the target canvas.
 * Layout objects supply rectangles, colours and states, while the sub-painters returned by the
 * virtual getters do the actual drawing. Create must run before painting, because the constructor
 * leaves the view info null. Drawing steps share the bitmap's canvas and its clip region, so their
 * order matters. Hints take a separate path onto the hint window's canvas and do not touch the
 * flags.
 */
#include "ui/navbar/dxNavBarPainter.h"

#include "platform/win/Gdi.h"
#include "platform/win/Text.h"
#include "ui/navbar/dxNavBarGraphics.h"

// Stores the bar without taking ownership of it. FViewInfo stays null until Create runs, and Paint
// dereferences it without a test.
TdxNavBarPainter::TdxNavBarPainter(TdxCustomNavBar* ANavBar) : FNavBar(ANavBar) {}

void TdxNavBarPainter::Create()
{
    // The virtual call picks the view's own layout class, and the unique_ptr takes ownership of
    // the raw pointer it returns.
    FViewInfo.reset(CreateViewInfo());
    FViewInfo->Create();
    // With all three flags set, the first Paint builds the layout, measures it and draws, whatever
    // state the bitmap was in.
    NeedRecreateViewInfo = NeedRecalculateViewInfo = NeedRedrawCanvas = true;
    if (FNavBar->GetScrollBar()) FNavBar->GetScrollBar()->SetVisible(false);
    FNavBar->ClearSelectedLinks();
}

// FViewInfo is null here if Create never ran, hence the test. The member itself is destroyed after
// this body, so the release still works on a live object.
TdxNavBarPainter::~TdxNavBarPainter()
{
    // A view info releases what its view shares before it goes; its own
    // destructor can no longer reach the view's release.
    if (FViewInfo) FViewInfo->ReleaseColors();
}

// Canvas of the off-screen bitmap, not of the screen: what is drawn here becomes visible when
// Paint copies it.
TCanvas* TdxNavBarPainter::GetCanvas() const
{
    return FNavBar->GetCanvasBitmap()->GetCanvas();
}

TCanvas* TdxNavBarPainter::GetHintCanvas() const
{
    return FNavBar->GetHintWindow()->GetCanvas();
}

// The flags cascade from costly to cheap: doRecreate sets all three, doRecalc sets recalculation
// and redraw, and any other value sets redraw alone. Paint tests each flag separately, so this
// cascade is what makes rebuilt layout objects get measured and drawn too. Flags are only ever
// raised here, so a small change cannot cancel a larger one still waiting.
void TdxNavBarPainter::InvalidateViewInfo(TdxNavBarChangeType AType)
{
    if (AType == doRecreate) NeedRecreateViewInfo = true;
    if (AType == doRecreate || AType == doRecalc) NeedRecalculateViewInfo = true;
    NeedRedrawCanvas = true;
}

// Brings the bitmap up to date, then copies it. With no flag set it merely copies, so uncovering
// the window costs no layout or drawing work.
void TdxNavBarPainter::Paint(TCanvas* ACanvas)
{
    TBitmap* bitmap = FNavBar->GetCanvasBitmap();
    const TRect client = FNavBar->GetClientRect();
    // Only a dimension of 0 is filled in from the client rectangle; a size already set is kept.
    if (bitmap->GetWidth() == 0) bitmap->SetWidth(client.Width());
    if (bitmap->GetHeight() == 0) bitmap->SetHeight(client.Height());
    // Creation, measuring and drawing must run in this order, since each step reads the results of
    // the one before.
    if (NeedRecreateViewInfo) FViewInfo->CreateInfo();
    if (NeedRecalculateViewInfo) FViewInfo->CalculateBounds();
    if (NeedRedrawCanvas) DrawNavBarControl();
    ACanvas->CopyRect(client, bitmap->GetCanvas(), client);
    // Drops the exclusions the scroll buttons leave on the bitmap's canvas. Without this, the next
    // redraw would start with those areas clipped out, and its background could not reach them.
    SelectClipRgn(bitmap->GetCanvas()->GetHandle(), nullptr);
    // Cleared last, so an invalidation raised by a custom-draw handler during this pass is cleared
    // along with the rest.
    NeedRecreateViewInfo = NeedRecalculateViewInfo = NeedRedrawCanvas = false;
}

// ---- classes of the view ------------------------------------------------------------------

TdxNavBarViewInfo* TdxNavBarPainter::CreateViewInfo()
{
    // Returns a new object that Create takes over; a view with its own layout class overrides
    // this.
    return new TdxNavBarViewInfo(this);
}

TdxNavBarGroupViewInfo* TdxNavBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                              bool ACaptionVisible, bool AItemsVisible)
{
    return new TdxNavBarGroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                            TdxNavBarItemLink* ALink, bool ACaptionVisible,
                                                            bool AImageVisible)
{
    return new TdxNavBarLinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

// This getter and those after it each name the sub-painter for one kind of element. The drawing
// methods ask for it at every use, so a derived view changes the look of an element by overriding
// its getter, without touching the drawing order.
TdxBaseBackgroundPainterClass TdxNavBarPainter::GetBackgroundPainterClass()
{
    return SubPainterClass<TdxBaseBackgroundPainter>();
}
TdxBaseButtonPainterClass TdxNavBarPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxBaseButtonPainter>();
}
TdxBaseDropTargetGroupPainterClass TdxNavBarPainter::GetDropTargetGroupPainterClass()
{
    return SubPainterClass<TdxBaseDropTargetGroupPainter>();
}
TdxBaseDropTargetLinkPainterClass TdxNavBarPainter::GetDropTargetLinkPainterClass()
{
    return SubPainterClass<TdxBaseDropTargetLinkPainter>();
}
TdxBaseGroupBackgroundPainterClass TdxNavBarPainter::GetGroupBackgroundPainterClass()
{
    return SubPainterClass<TdxBaseGroupBackgroundPainter>();
}
TdxBaseGroupBorderPainterClass TdxNavBarPainter::GetGroupBorderPainterClass()
{
    return SubPainterClass<TdxBaseGroupBorderPainter>();
}
TdxBaseImagePainterClass TdxNavBarPainter::GetImagePainterClass()
{
    return SubPainterClass<TdxBaseImagePainter>();
}
TdxBaseScrollButtonsPainterClass TdxNavBarPainter::GetScrollButtonsPainterClass()
{
    return SubPainterClass<TdxBaseScrollButtonsPainter>();
}
TdxBaseSelectionPainterClass TdxNavBarPainter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxBaseSelectionPainter>();
}
TdxBaseSignPainterClass TdxNavBarPainter::GetSignPainterClass()
{
    return SubPainterClass<TdxBaseSignPainter>();
}

// ---- drawing ------------------------------------------------------------------------------

void TdxNavBarPainter::DrawText(TCanvas* ACanvas, const String& AText, TRect R, UINT AFlags)
{
    ::DrawText(ACanvas->GetHandle(), AText, &R, AFlags);
}

// Paints from back to front. Scroll buttons must follow the groups, because DrawGroupItems resets
// the clip region and would lose the buttons' exclusions. The drop marks come last, so they lie
// over the groups but stay off buttons that have excluded themselves.
void TdxNavBarPainter::DrawNavBarControl()
{
    // Stays false when no handler is assigned, so the built-in drawing runs; a handler sets it to
    // true to replace that drawing.
    bool handled = false;
    if (FNavBar->OnCustomDrawBackground) FNavBar->OnCustomDrawBackground(FNavBar, GetCanvas(), FViewInfo.get(), handled);
    if (!handled) DrawBackground();
    for (int i = 0; i < FViewInfo->GroupCount(); ++i) DrawGroup(FViewInfo->Groups(i));
    DrawScrollButtons();
    DrawDropTargetGroupSelection();
    DrawDropTargetLinkSelection();
}

void TdxNavBarPainter::DrawBackground()
{
    TdxNavBarViewInfo* v = FViewInfo.get();
    GetBackgroundPainterClass()->DrawBackground(GetCanvas(), FNavBar->GetClientRect(), v->GetBgImage(), true,
                                                FNavBar->GetColor(), v->GetBgBackColor(), v->GetBgBackColor2(),
                                                v->GetBgAlphaBlending(), v->GetBgAlphaBlending2(),
                                                v->GetBgGradientMode());
}

// Draws the client area first and the caption last, so the caption wins where they overlap. Each
// of the three events gets a freshly cleared flag, so handling one does not suppress the built-in
// drawing of the next.
void TdxNavBarPainter::DrawGroup(TdxNavBarGroupViewInfo* AGroupViewInfo)
{
    bool handled = false;
    if (FNavBar->OnCustomDrawGroupClientBackground)
        FNavBar->OnCustomDrawGroupClientBackground(FNavBar, GetCanvas(), AGroupViewInfo, handled);
    // One event covers both background and border: a handler that claims it replaces the two
    // together.
    if (!handled) {
        DrawGroupBackground(AGroupViewInfo);
        DrawGroupBorder(AGroupViewInfo);
    }
    // A group showing a control gets neither its links drawn nor the foreground event raised.
    if (!AGroupViewInfo->ShownControl()) {
        handled = false;
        if (FNavBar->OnCustomDrawGroupClientForeground)
            FNavBar->OnCustomDrawGroupClientForeground(FNavBar, GetCanvas(), AGroupViewInfo, handled);
        if (!handled) DrawGroupItems(AGroupViewInfo);
    }
    if (AGroupViewInfo->IsCaptionVisible()) {
        handled = false;
        if (FNavBar->OnCustomDrawGroupCaption)
            FNavBar->OnCustomDrawGroupCaption(FNavBar, GetCanvas(), AGroupViewInfo, handled);
        if (!handled) DrawGroupCaption(AGroupViewInfo);
    }
}

void TdxNavBarPainter::DrawGroupBackground(TdxNavBarGroupViewInfo* G)
{
    GetGroupBackgroundPainterClass()->DrawGroupBackground(GetCanvas(), G->ItemsRect, G->GetBgImage(),
                                                          G->GetBgBackColor(), G->GetBgBackColor2(),
                                                          G->GetBgAlphaBlending(), G->GetBgAlphaBlending2(),
                                                          G->GetBgGradientMode());
}

// A closed group gets no border. The caption's visibility is passed on so that the border painter
// can take it into account.
void TdxNavBarPainter::DrawGroupBorder(TdxNavBarGroupViewInfo* G)
{
    if (!FViewInfo->IsGroupOpen(G->GetGroup())) return;
    GetGroupBorderPainterClass()->DrawBorder(GetCanvas(), G->ItemsRect, G->GetBorderColor(), G->IsCaptionVisible());
}

// Button first, as it is the surface under text, image and sign. Image and sign are left out whole
// when they do not fit, rather than clipped.
void TdxNavBarPainter::DrawGroupCaption(TdxNavBarGroupViewInfo* G)
{
    DrawGroupCaptionButton(G);
    DrawGroupCaptionText(G);
    const TRect& caption = G->CaptionRect;
    if (FViewInfo->AllowsGroupCaptionImage()) {
        const TRect& image = G->CaptionImageRect;
        bool inside = image.left >= caption.left && image.right <= caption.right;
        // The image must end strictly before the sign. With a caption from 0 to 150 and a sign at
        // 130, an image at 4 to 20 is drawn, but one at 114 to 130 is not, as 130 < 130 fails. The
        // test applies even if the group hides its expand button, which is checked later in
        // DrawGroupCaptionSign.
        if (FViewInfo->AllowsGroupCaptionSign()) inside = inside && image.right < G->CaptionSignRect.left;
        if (inside) DrawGroupCaptionImage(G);
    }
    if (FViewInfo->AllowsGroupCaptionSign() && G->CaptionSignRect.left >= caption.left &&
        G->CaptionSignRect.right <= caption.right)
        DrawGroupCaptionSign(G);
}

void TdxNavBarPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G)
{
    GetButtonPainterClass()->DrawButton(GetCanvas(), G->CaptionRect, G->GetCaptionImage(), G->GetCaptionBackColor(),
                                        G->GetCaptionBackColor2(), G->GetCaptionAlphaBlending(),
                                        G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
                                        G->GetCaptionBorderColor(), G->State());
}

void TdxNavBarPainter::DrawGroupCaptionText(TdxNavBarGroupViewInfo* G)
{
    TCanvas* canvas = GetCanvas();
    // A clear brush keeps the text from painting a box over the button beneath it.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(G->GetCaptionFont());
    // Set after the font, because the colour goes onto the font the canvas now holds.
    canvas->GetFont()->SetColor(G->GetCaptionFontColor());
    DrawText(canvas, G->GetGroup()->GetCaption(), G->CaptionTextRect, G->GetCaptionDrawFlags());
}

void TdxNavBarPainter::DrawGroupCaptionImage(TdxNavBarGroupViewInfo* G)
{
    GetImagePainterClass()->DrawImage(GetCanvas(), G->GetImageList(), G->GetImageIndex(), G->CaptionImageRect);
}

void TdxNavBarPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo* G)
{
    // The view allows signs in general; this is the group's own switch.
    if (!G->GetGroup()->GetShowExpandButton()) return;
    GetSignPainterClass()->DrawSign(GetCanvas(), G->CaptionSignRect, G->GetCaptionSignColor(),
                                    G->GetCaptionBackColor(), G->GetCaptionBackColor2(), G->State());
}

// Draws on the canvas and rectangle given by the caller instead of the bitmap, using the group's
// control style with the same sub-painter as ordinary group backgrounds.
void TdxNavBarPainter::DrawGroupControl(TCanvas* ACanvas, const TRect& R, TdxNavBarGroupViewInfo* G)
{
    GetGroupBackgroundPainterClass()->DrawGroupBackground(ACanvas, R, G->GetControlImage(), G->GetControlBackColor(),
                                                          G->GetControlBackColor2(), G->GetControlAlphaBlending(),
                                                          G->GetControlAlphaBlending2(),
                                                          G->GetControlGradientMode());
}

// Walks the links in order and draws those whose top lies within the items area. A link starting
// above the area, as after scrolling, is skipped whole, while one running past the bottom is cut.
void TdxNavBarPainter::DrawGroupItems(TdxNavBarGroupViewInfo* G)
{
    HDC dc = GetCanvas()->GetHandle();
    for (int i = 0; i < G->LinkCount(); ++i) {
        TdxNavBarLinkViewInfo* link = G->Links(i);
        if (link->Rect.top < G->ItemsRect.top || link->Rect.top > G->ItemsRect.bottom) continue;
        // A link cut by the bottom of its group shows only its upper part.
        if (link->Rect.bottom > G->ItemsRect.bottom)
            ExcludeClipRect(dc, link->Rect.left, G->ItemsRect.bottom, link->Rect.right, link->Rect.bottom);
        DrawItem(link);
        // Removes the whole clip region, so that one link's exclusion does not affect the next.
        // Any clipping set on this canvas earlier is lost as well.
        SelectClipRgn(dc, nullptr);
    }
}

// A handler that claims the link replaces selection, image and caption together. Otherwise the
// selection goes first, to lie beneath the other two.
void TdxNavBarPainter::DrawItem(TdxNavBarLinkViewInfo* L)
{
    bool handled = false;
    if (FNavBar->OnCustomDrawLink) FNavBar->OnCustomDrawLink(FNavBar, GetCanvas(), L, handled);
    if (handled) return;
    DrawItemSelection(L);
    TCustomImageList* images = L->GetImageList();
    const int index = L->GetImageIndex();
    // The index must name an existing image, and the image must lie strictly inside the link
    // horizontally: in a link from 0 to 100, an image at 1 to 33 is drawn, one at 0 to 32 is not.
    // The caption is drawn either way.
    if (images && index >= 0 && index < images->GetCount() && L->GetImageVisible() &&
        L->ImageRect.left > L->Rect.left && L->ImageRect.right < L->Rect.right)
        DrawItemImage(L);
    DrawItemCaption(L);
}

// Captions beside small images may always end in an ellipsis. Otherwise a caption that overhangs
// its link is narrowed to the link's width: in a link from 10 to 90, a caption rectangle from 0 to
// 100 becomes 10 to 90 and gains the ellipsis flag.
void TdxNavBarPainter::DrawItemCaption(TdxNavBarLinkViewInfo* L)
{
    TRect r = L->CaptionRect;
    UINT flags = L->GetCaptionDrawFlags();
    if (L->GetGroupViewInfo()->LinksUseSmallImages())
        flags |= DT_END_ELLIPSIS;
    else if (r.left < L->Rect.left || r.right > L->Rect.right) {
        r.left = L->Rect.left;
        r.right = L->Rect.right;
        flags |= DT_END_ELLIPSIS;
    }
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(L->GetFont());
    canvas->GetFont()->SetColor(L->GetFontColor());
    DrawText(canvas, L->GetItem()->GetCaption(), r, flags);
}

// Does not check the image list or index itself; DrawItem has done so before calling.
void TdxNavBarPainter::DrawItemImage(TdxNavBarLinkViewInfo* L)
{
    GetImagePainterClass()->DrawImage(GetCanvas(), L->GetImageList(), L->GetImageIndex(), L->ImageRect);
}

// A disabled item gets no selection, whatever state its link is in.
void TdxNavBarPainter::DrawItemSelection(TdxNavBarLinkViewInfo* L)
{
    if (!L->GetItem()->GetEnabled()) return;
    GetSelectionPainterClass()->DrawSelection(GetCanvas(), L->GetSelectionRect(),
                                              L->GetGroupViewInfo()->GetBgBackColor(), L->State());
}

// A handler that claims a button also bypasses the clip exclusion, which is made inside the two
// built-in methods.
void TdxNavBarPainter::DrawScrollButtons()
{
    bool handled = false;
    if (FViewInfo->IsTopScrollButtonVisible()) {
        if (FNavBar->OnCustomDrawTopScrollButton)
            FNavBar->OnCustomDrawTopScrollButton(FNavBar, GetCanvas(), FViewInfo.get(), handled);
        if (!handled) DrawTopScrollButton();
    }
    if (FViewInfo->IsBottomScrollButtonVisible()) {
        handled = false;
        if (FNavBar->OnCustomDrawBottomScrollButton)
            FNavBar->OnCustomDrawBottomScrollButton(FNavBar, GetCanvas(), FViewInfo.get(), handled);
        if (!handled) DrawBottomScrollButton();
    }
}

void TdxNavBarPainter::DrawTopScrollButton()
{
    TdxNavBarViewInfo* v = FViewInfo.get();
    const TRect r = v->GetTopScrollButtonRectValue();
    // The view's button painter is handed over as an argument, so scroll buttons can share the
    // look of the group captions.
    GetScrollButtonsPainterClass()->DrawTopButton(
        GetCanvas(), r, GetButtonPainterClass(), v->GetTopScrollButtonBackColor(), v->GetTopScrollButtonBackColor2(),
        v->GetTopScrollButtonAlphaBlending(), v->GetTopScrollButtonAlphaBlending2(),
        v->GetTopScrollButtonGradientMode(), v->GetScrollButtonsBorderColor(), v->GetTopScrollButtonState());
    // Later drawing leaves the button as it is.
    ExcludeClipRect(GetCanvas()->GetHandle(), r.left, r.top, r.right, r.bottom);
}

void TdxNavBarPainter::DrawBottomScrollButton()
{
    TdxNavBarViewInfo* v = FViewInfo.get();
    const TRect r = v->GetBottomScrollButtonRectValue();
    GetScrollButtonsPainterClass()->DrawBottomButton(
        GetCanvas(), r, GetButtonPainterClass(), v->GetBottomScrollButtonBackColor(),
        v->GetBottomScrollButtonBackColor2(), v->GetBottomScrollButtonAlphaBlending(),
        v->GetBottomScrollButtonAlphaBlending2(), v->GetBottomScrollButtonGradientMode(),
        v->GetScrollButtonsBorderColor(), v->GetBottomScrollButtonState());
    // The exclusion lasts through the drop marks, until Paint resets the clip region after
    // copying.
    ExcludeClipRect(GetCanvas()->GetHandle(), r.left, r.top, r.right, r.bottom);
}

// Marks the group under the mouse while another group is dragged. A hit on either caption or items
// counts, but the caption is what gets marked.
void TdxNavBarPainter::DrawDropTargetGroupSelection()
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!FNavBar->IsDragging() || !drag || !drag->GetGroup() || !FNavBar->DragDropFlags.Contains(fAllowDropGroup))
        return;
    TdxNavBarGroupViewInfo* target = FViewInfo->GetGroupViewInfoAtCaptionPos(FNavBar->MousePos);
    if (!target) target = FViewInfo->GetGroupViewInfoAtItemsPos(FNavBar->MousePos);
    // Dropping a group on itself would change nothing, so it gets no mark.
    if (!target || target->GetGroup() == drag->GetGroup()) return;
    TdxNavBarViewInfo* v = FViewInfo.get();
    GetDropTargetGroupPainterClass()->DrawTargetGroup(
        GetCanvas(), target->CaptionRect, v->GetDropTargetGroupBackColor(), v->GetDropTargetGroupBackColor2(),
        v->GetDropTargetGroupAlphaBlending(), v->GetDropTargetGroupAlphaBlending2(),
        v->GetDropTargetGroupGradientMode());
}

// Draws an insertion mark between the two links around the mouse. It needs a drag of a link or an
// item, permission to drop links, and at least one neighbouring link in the group.
void TdxNavBarPainter::DrawDropTargetLinkSelection()
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!FNavBar->IsDragging() || !drag || (!drag->GetLink() && !drag->GetItem()) ||
        !FNavBar->DragDropFlags.Contains(fAllowDropLink))
        return;
    TdxNavBarGroupViewInfo* group = nullptr;
    TdxNavBarLinkViewInfo* before = nullptr;
    TdxNavBarLinkViewInfo* after = nullptr;
    FViewInfo->GetLinksAtDragPosition(FNavBar->MousePos, group, before, after);
    // A dragged link next to the gap would land where it already is, so no mark appears. A drag
    // that carries an item skips this test.
    if (!drag->GetItem() && drag->GetLink() &&
        ((before && before->GetLink() == drag->GetLink()) || (after && after->GetLink() == drag->GetLink())))
        return;
    if (!group || (!before && !after)) return;
    const bool iconView = group->IsIconView();
    TPoint p1, p2;
    // The mark sits on the edge facing the gap. After a link, that is its right edge in icon view
    // and its bottom edge in a list; with no link before, it is the left or top edge of the
    // following one.
    if (before) {
        p1 = iconView ? TPoint{before->Rect.right, before->Rect.top} : TPoint{before->Rect.left, before->Rect.bottom};
        p2 = TPoint{before->Rect.right, before->Rect.bottom};
    } else {
        p1 = TPoint{after->Rect.left, after->Rect.top};
        p2 = iconView ? TPoint{after->Rect.left, after->Rect.bottom} : TPoint{after->Rect.right, after->Rect.top};
    }
    // Both ends must lie in the items area. PtInRect counts the left and top edges as inside but
    // the right and bottom edges as outside, so a mark exactly on the bottom edge is not drawn.
    if (!PtInRect(&group->ItemsRect, p1) || !PtInRect(&group->ItemsRect, p2)) return;
    const TColor color = FViewInfo->GetDropTargetLinkColor();
    // Icon view passes each end three times, which reduces the arrowheads to points and leaves a
    // plain vertical line.
    if (iconView) {
        GetDropTargetLinkPainterClass()->DrawTargetLink(GetCanvas(), p1, p1, p1, p2, p2, p2, color);
        return;
    }
    const int x = p1.x, y = p1.y, w = group->Rect.Width();
    const int d = FViewInfo->GetDropTargetLineIndent(), s = FViewInfo->GetDropTargetArrowSize() / 2;
    // An arrowhead spreads only towards a side that has a link. With y at 50 and an arrow size of
    // 8, s is 4: between two links the points are 46 and 54, after the last link 46 and 50, before
    // the first 50 and 54.
    const int up = before ? y - s : y, down = after ? y + s : y;
    GetDropTargetLinkPainterClass()->DrawTargetLink(GetCanvas(), TPoint{x + d, y}, TPoint{x, up}, TPoint{x, down},
                                                    TPoint{x + w - d - 1, y}, TPoint{x + w - 1, up},
                                                    TPoint{x + w - 1, down}, color);
}

// A hot group takes precedence over a hot link; with neither, nothing is drawn.
void TdxNavBarPainter::DrawHintWindow()
{
    if (FNavBar->GetHotTrackedGroup())
        DrawGroupHintWindow();
    else if (FNavBar->GetHotTrackedLink())
        DrawLinkHintWindow();
}

// Shared by the group and link hints, so both look alike unless a handler takes over.
void TdxNavBarPainter::DrawHintBody(const String& AHint, const TRect& R)
{
    TdxNavBarViewInfo* v = FViewInfo.get();
    SubPainterClass<TdxNavBarHintPainter>()->DrawHint(GetHintCanvas(), R, AHint, v->GetHintImage(),
                                                      v->GetHintBackColor(), v->GetHintBackColor2(),
                                                      v->GetHintAlphaBlending(), v->GetHintAlphaBlending2(),
                                                      v->GetHintGradientMode(), v->GetHintFont());
}

// Offers the hint to the group event first, passing the same text and rectangle that DrawHintBody
// would use.
void TdxNavBarPainter::DrawGroupHintWindow()
{
    TdxNavBarHintWindow* window = FNavBar->GetHintWindow();
    bool handled = false;
    if (FNavBar->OnCustomDrawGroupHint)
        FNavBar->OnCustomDrawGroupHint(FNavBar, GetHintCanvas(), FNavBar->GetHotTrackedGroup(),
                                       window->GetHintText(), window->GetClientRect(), handled);
    if (!handled) DrawHintBody(window->GetHintText(), window->GetClientRect());
}

// Works like the group version, but raises the link event with the hot link.
void TdxNavBarPainter::DrawLinkHintWindow()
{
    TdxNavBarHintWindow* window = FNavBar->GetHintWindow();
    bool handled = false;
    if (FNavBar->OnCustomDrawLinkHint)
        FNavBar->OnCustomDrawLinkHint(FNavBar, GetHintCanvas(), FNavBar->GetHotTrackedLink(), window->GetHintText(),
                                      window->GetClientRect(), handled);
    if (!handled) DrawHintBody(window->GetHintText(), window->GetClientRect());
}

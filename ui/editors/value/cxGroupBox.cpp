/*
 * Draws a group box with a caption set into its frame, and a group of buttons laid out in columns
 * inside such a box. The view data classes turn style, properties and mouse state into a view
 * info, which then paints itself and answers hit tests without asking the control. The control
 * keeps a caption font and caption text of its own, remade by UpdateCaption when text, font, style
 * or alignment changes. In a button group the items decide how many child windows exist, and the
 * rectangles in the view info decide where they stand, so the items are matched to windows first
 * and the windows placed after each recalculation.
 */
#include "ui/editors/value/cxGroupBox.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/dxThemeManager.h"

// Relies on the order of the enum: the left and right values must form one unbroken run.
bool IsVerticalCaption(TcxCaptionAlignment Alignment) { return Alignment >= alLeftTop && Alignment <= alRightBottom; }

// Places the caption in a box of Width by Height, measured from 0,0. Text is the size of the
// upright text, so for side captions cx runs down the side and cy across it. A shadow takes 3
// pixels off the usable width or height for the alignments that subtract s. With Width 185, a text
// 40 wide and a shadow, alTopRight gives 185 - 8 - 3 - 40 = 134 to 174, and alTopCenter gives (185
// - 3 - 40) / 2 = 71 to 111.
TRect GroupBoxCaptionRect(TcxCaptionAlignment Alignment, int Width, int Height, TSize Text, bool Shadow)
{
    // No text gives an empty rectangle, which the painting code takes as no caption: nothing is
    // cut out of the frame.
    if (Text.cx == 0 && Text.cy == 0) return TRect();
    const int W = Width, H = Height, w = Text.cx, h = Text.cy, s = Shadow ? 3 : 0;
    switch (Alignment) {
    case alTopLeft: return TRect(8, 0, 8 + w, h);
    case alTopCenter: return TRect((W - s - w) / 2, 0, (W - s - w) / 2 + w, h);
    case alTopRight: return TRect(W - 8 - s - w, 0, W - 8 - s, h);
    case alBottomLeft: return TRect(8, H - h - 2, 8 + w, H - 2);
    case alBottomCenter: return TRect((W - s - w) / 2, H - h - 2, (W - s - w) / 2 + w, H - 2);
    case alBottomRight: return TRect(W - 8 - s - w, H - h - 2, W - 8 - s, H - 2);
    // Turned captions: the text's width runs down the side.
    case alLeftTop: return TRect(-1, 8, h - 1, 8 + w);
    // Worked out from the bottom because this text is written upward from there. With H 106, a
    // shadow and w 40, bottom is 103 - 31 = 72 and top 32, so the odd pixel is left above the
    // text.
    case alLeftCenter: {
        int bottom = (H - s) - (H - s - w) / 2;
        return TRect(-1, bottom - w, h - 1, bottom);
    }
    case alLeftBottom: return TRect(-1, H - s - 8 - w, h - 1, H - s - 8);
    case alRightTop: return TRect(W - h + 1, 8, W + 1, 8 + w);
    case alRightCenter: return TRect(W - h + 1, (H - w) / 2, W + 1, (H - w) / 2 + w);
    case alRightBottom: return TRect(W - h + 1, H - 8 - w, W + 1, H - 8);
    case alCenterCenter:
        return TRect((W - s - w) / 2, (H - s - h) / 2, (W - s - w) / 2 + w, (H - s - h) / 2 + h);
    }
    return TRect();
}

// ---- items -----------------------------------------------------------------------------

TcxButtonGroupItem::TcxButtonGroupItem(TCollection* Collection) : TCollectionItem(Collection) {}

// The fields are set directly rather than through the setters, so that copying an item reports one
// change and not three. A source of another class is left to the base class.
void TcxButtonGroupItem::Assign(TPersistent* Source)
{
    auto* item = dynamic_cast<TcxButtonGroupItem*>(Source);
    if (!item) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = item->FCaption;
    FEnabled = item->FEnabled;
    FTag = item->FTag;
    Changed(false);
}

// Setting the same value again reports nothing, which spares the owner a rebuild of its buttons.
void TcxButtonGroupItem::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(false);
}

void TcxButtonGroupItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed(false);
}

void TcxButtonGroupItem::SetTag(int Value)
{
    if (FTag == Value) return;
    FTag = Value;
    Changed(false);
}

// Passes a change in the items on to the properties that own them, and from there to the editors.
// A collection with any other owner, or none, changes silently.
void TcxButtonGroupItems::Update(TCollectionItem*)
{
    if (auto* owner = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) owner->Changed();
}

// ---- layout ----------------------------------------------------------------------------

int ButtonGroupColumnCount(int Columns, int ItemCount)
{
    // Buttons fill column by column, so a requested column can end up with nothing in it. The rows
    // are worked out for the requested columns first, and then the columns those rows really fill.
    // With 4 columns asked for and 5 items, rows is (5 + 3) / 4 = 2, and two rows need only (5 +
    // 1) / 2 = 3 columns. The result is at least 1, so callers can divide by it.
    int c = std::max(1, std::min(Columns, ItemCount));
    if (ItemCount <= 0) return 1;
    int rows = (ItemCount + c - 1) / c;
    return (ItemCount + rows - 1) / rows;
}

// Divides rounding up: 7 items in 3 columns need 3 rows. No items or no columns gives 0, which
// callers must not divide by.
int ButtonGroupRowCount(int ItemCount, int ColumnCount)
{
    if (ItemCount <= 0 || ColumnCount <= 0) return 0;
    return (ItemCount + ColumnCount - 1) / ColumnCount;
}

// Returns one rectangle for each item, in item order, going down a column before starting the
// next, or an empty list when there are no rows. Extent is the room kept free on each side of
// Bounds. LeftMargin moves the buttons right without making them narrower.
std::vector<TRect> ButtonGroupLayout(const TRect& Bounds, const TRect& Extent, const TcxButtonGroupMetrics& Metrics,
                                     int ItemCount, int ColumnCount)
{
    std::vector<TRect> out;
    int rows = ButtonGroupRowCount(ItemCount, ColumnCount);
    if (rows == 0) return out;
    int c = ColumnCount;
    int columnWidth = (Bounds.right + Metrics.ClientWidthCorrection - Bounds.left - Extent.left - Extent.right -
                       (c - 1) * Metrics.ColumnSpacing) / c;
    int available = Bounds.bottom - Bounds.top - Extent.top - Extent.bottom;
    int rowHeight = available / rows;
    // Height that does not divide evenly is split above and below the rows. With 80 pixels for 3
    // rows each row gets 26, and of the 2 left over 1 goes above the first row.
    int firstTop = Bounds.top + Extent.top + (available % rows) / 2;
    for (int i = 0; i < ItemCount; ++i) {
        int column = i / rows, row = i % rows;
        int left = Bounds.left + Extent.left + (columnWidth + Metrics.ColumnSpacing) * column + Metrics.LeftMargin;
        int top = firstTop + rowHeight * row;
        out.push_back(TRect(left, top, left + columnWidth, top + rowHeight));
    }
    return out;
}

// Finds the button an arrow key leads to, or -1 when the key is no arrow or there is no button
// that way; it does not wrap round. Rows must be the count used for the layout. With 5 buttons in
// 2 rows the columns hold 0 1, 2 3 and 4. Right from 1 goes to 3, right from 3 would be 5 and
// gives -1, and down from 4 gives -1 because its column holds one button.
int ButtonGroupArrowTarget(int Index, WORD Key, int Count, int Rows)
{
    if (Index < 0 || Index >= Count || Rows <= 0) return -1;
    int column = Index / Rows, row = Index % Rows;
    // The last column may hold fewer buttons than the others.
    int inColumn = Index + Rows - row - 1 >= Count ? Count - (Index - row) : Rows;
    switch (Key) {
    case VK_LEFT: return column > 0 ? Index - Rows : -1;
    case VK_UP: return row > 0 ? Index - 1 : -1;
    case VK_RIGHT: return Index + Rows < Count ? Index + Rows : -1;
    case VK_DOWN: return row < inColumn - 1 ? Index + 1 : -1;
    default: return -1;
    }
}

// ---- the group box window ----------------------------------------------------------------------

namespace {

// These four tests rely on the enum running top, bottom, left, right and then alCenterCenter,
// which none of them accepts. A new alignment must be put within its own run.
bool gbIsTop(TcxCaptionAlignment A) { return A <= alTopRight; }
bool gbIsBottom(TcxCaptionAlignment A) { return A >= alBottomLeft && A <= alBottomRight; }
bool gbIsLeft(TcxCaptionAlignment A) { return A >= alLeftTop && A <= alLeftBottom; }
bool gbIsRight(TcxCaptionAlignment A) { return A >= alRightTop && A <= alRightBottom; }

// Turned text needs an outline face; a bitmap face is replaced.
constexpr BYTE gbTrueTypePitch = 0x04;

}  // namespace

// The second entry stays null, and the container style is made by the shared factory. Group boxes
// and button groups differ here just in their properties and view info classes.
TcxEditClasses GroupBoxClasses(TClass PropertiesClass, TClass ViewInfoClass)
{
    return TcxEditClasses{PropertiesClass, nullptr, ClassOf<TcxEditDataBinding>(), &NewContainerStyleOf<TcxEditStyle>,
                          ViewInfoClass};
}

TcxCustomEditClass TcxCustomGroupBoxProperties::GetEditClass() const { return &NewEditOf<TcxGroupBox>; }

TClass TcxCustomGroupBoxProperties::GetViewInfoClass() const { return ClassOf<TcxGroupBoxViewInfo>(); }

TcxCustomEditViewData* TcxCustomGroupBoxProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool)
{
    return new TcxGroupBoxViewData(this, Style, InPlaceMode);
}

// ---- view info ----

void TcxGroupBoxViewInfo::Assign(TObject* Source)
{
    // The caption font is copied as a pointer to the group's own font object, so a copied view
    // info must not outlive the group it came from.
    TcxCustomEditViewInfo::Assign(Source);
    if (auto* src = dynamic_cast<TcxGroupBoxViewInfo*>(Source)) {
        Alignment = src->Alignment;
        Caption = src->Caption;
        CaptionRect = src->CaptionRect;
        CaptionFont = src->CaptionFont;
        CaptionFlags = src->CaptionFlags;
        CaptionMiddle = src->CaptionMiddle;
        GlyphSide = src->GlyphSide;
    }
}

// CaptionMiddle is a distance and not a position, so it stays as it is.
void TcxGroupBoxViewInfo::ShiftBy(int DX, int DY)
{
    TcxCustomEditViewInfo::ShiftBy(DX, DY);
    CaptionRect = RectOffset(CaptionRect, DX, DY);
}

void TcxGroupBoxViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    HDC dc = ACanvas->GetHandle();
    {
        // The caption's area is cut out of the clip region for the fill and the frame alone. The
        // region must be restored before PaintCaption runs, or the caption itself would be clipped
        // away. A centred caption lies inside the frame and needs no cut.
        const int saved = SaveDC(dc);
        auto restore = guard::on_exit([&] { RestoreDC(dc, saved); });
        // The frame runs behind the caption, never through it.
        if (!RectIsEmpty(CaptionRect) && Alignment != alCenterCenter)
            ExcludeClipRect(dc, CaptionRect.left, CaptionRect.top, CaptionRect.right, CaptionRect.bottom);
        if (!Transparent) {
            ACanvas->SetBrushColor(FillColor);
            ACanvas->FillRect(ControlBounds);
        }
        PaintFrame(ACanvas);
    }
    PaintCaption(ACanvas);
}

// A themed frame is preferred. Without a theme, or with a frame style of cbsNone, the plain
// drawing below is used, where cbsNone draws no lines.
void TcxGroupBoxViewInfo::PaintFrame(TcxCanvas* ACanvas)
{
    if (UseTheme) {
        if (HTHEME theme = OpenThemeClass(thcButton); theme && FrameStyle != cbsNone) {
            // The frame's edge on the caption's side is drawn in by half the text height, so that
            // the line meets the middle of the caption. Text 13 high moves a top edge down by 6.
            TRect r = ControlBounds;
            if (gbIsTop(Alignment)) r.top += CaptionMiddle;
            else if (gbIsBottom(Alignment)) r.bottom -= CaptionMiddle;
            else if (gbIsLeft(Alignment)) r.left += CaptionMiddle;
            else if (gbIsRight(Alignment)) r.right -= CaptionMiddle;
            DrawThemeBackground(theme, ACanvas->GetHandle(), 4, Enabled ? 1 : 2, r, nullptr);
            return;
        }
    }
    // Growing the inner rectangle by the frame's width gives the outer edge of the frame. The
    // shadow goes down first so that the lines lie over it.
    TRect r = FrameInnerRect;
    InflateRect(&r, FrameWidth, FrameWidth);
    if (ShowShadow) PaintContainerShadow(ACanvas, r);
    switch (FrameStyle) {
    case cbsSingle: ACanvas->FrameRect(r, FrameColor, 1); break;
    case cbsThick: ACanvas->FrameRect(r, FrameColor, 2); break;
    case cbsFlat:
        // A dark line outside and a light one a pixel further in.
        ACanvas->FrameRect(r, clBtnShadow, 1);
        InflateRect(&r, -1, -1);
        ACanvas->FrameRect(r, clBtnHighlight, 1);
        break;
    case cbs3D: {
        // Etched: a light line one pixel right of and below a dark one.
        ACanvas->FrameRect(TRect{r.left + 1, r.top + 1, r.right, r.bottom}, clBtnHighlight, 1);
        // The dark line is drawn last and so wins at the pixels where the two cross.
        ACanvas->FrameRect(TRect{r.left, r.top, r.right - 1, r.bottom - 1}, clBtnShadow, 1);
        break;
    }
    default: break;
    }
}

// Draws the text prepared by UpdateCaption into the rectangle worked out by Calculate. Side
// captions go through ExtTextOut because DrawText does not handle turned fonts.
void TcxGroupBoxViewInfo::PaintCaption(TcxCanvas* ACanvas)
{
    if (Caption.empty() || RectIsEmpty(CaptionRect)) return;
    TCanvas* canvas = ACanvas->GetCanvas();
    if (CaptionFont) canvas->SetFont(CaptionFont);
    // Set after the font is selected, so that the font's own colour does not replace it.
    canvas->GetFont()->SetColor(Enabled ? TextColor : clBtnShadow);
    HDC dc = ACanvas->GetHandle();
    // The fill in InternalPaint left this rectangle out, so the caption has to paint its own
    // background.
    if (!Transparent) {
        ACanvas->SetBrushColor(FillColor);
        ACanvas->FillRect(CaptionRect);
    }
    SetBkMode(dc, TRANSPARENT);
    RECT r = CaptionRect;
    if (gbIsLeft(Alignment)) {
        // Written upward from the caption's bottom.
        ExtTextOut(dc, CaptionRect.left, CaptionRect.bottom - 1, ETO_CLIPPED, &r, Caption);
    } else if (gbIsRight(Alignment)) {
        // Written downward from the caption's top.
        ExtTextOut(dc, CaptionRect.right, CaptionRect.top + 1, ETO_CLIPPED, &r, Caption);
    } else {
        ::DrawText(dc, Caption, &r, CaptionFlags);
    }
}

// ---- view data ----

TcxCustomGroupBox* TcxGroupBoxViewData::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

// Gives 0 when the view data serves no group box, which also makes CaptionMiddle 0.
int TcxGroupBoxViewData::CaptionTextHeight() const
{
    TcxCustomGroupBox* group = GroupBox();
    return group ? group->GetCaptionTextHeight() : 0;
}

// The base class works out colours, frame and state first, and the caption is then added from the
// group. ViewInfo must be a TcxGroupBoxViewInfo, since the cast is unchecked. Without a group the
// caption is empty and counts as top left.
void TcxGroupBoxViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                    TcxContainerMouseButton Button, TShiftState Shift,
                                    TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    TcxCustomEditViewData::Calculate(Canvas, ABounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* v = static_cast<TcxGroupBoxViewInfo*>(ViewInfo);
    TcxCustomGroupBox* group = GroupBox();
    v->Alignment = group ? group->GetAlignment() : alTopLeft;
    v->Caption = group ? group->GetCaptionText() : String();
    v->CaptionFont = group ? group->GetCaptionFont() : nullptr;
    // A horizontal caption reads as the group does.
    v->CaptionFlags = IsVerticalCaption(v->Alignment) ? DT_SINGLELINE | DT_NOPREFIX
                      : group                         ? group->DrawTextBiDiModeFlags(DT_SINGLELINE)
                                                      : DT_SINGLELINE;
    v->CaptionMiddle = CaptionTextHeight() / 2;
    // Stays empty for a box used in place, so no caption is drawn there and the frame is not cut.
    v->CaptionRect = TRect();
    if (group && !GetInPlace())
        v->CaptionRect = GroupBoxCaptionRect(v->Alignment, ABounds.Width(), ABounds.Height(), group->MeasureCaption(),
                                             GetStyle() && GetStyle()->GetShadow());
}

// Used for where the frame runs, while GetClientExtent tells where the contents may begin. Text 13
// high gives a top border of 6 + 1 = 7.
void TcxGroupBoxViewData::GetBorderExtent(TRect& R)
{
    TcxCustomEditViewData::GetBorderExtent(R);
    TcxCustomGroupBox* group = GroupBox();
    if (!group || GetInPlace() || group->GetAlignment() == alCenterCenter) return;
    // The caption's side of the frame runs through the caption's middle.
    const int half = CaptionTextHeight() / 2;
    const TcxCaptionAlignment a = group->GetAlignment();
    if (gbIsTop(a)) R.top = half + 1;
    else if (gbIsBottom(a)) R.bottom = half + 1;
    else if (gbIsLeft(a)) R.left = half;
    else R.right = half;
}

// Keeps the plain border on three sides and on the caption's side the whole text height plus 3, so
// text 13 high keeps 16 pixels free. The height comes from the font, so the room is kept even when
// the caption is empty.
void TcxGroupBoxViewData::GetClientExtent(TcxCanvas*, TcxCustomEditViewInfo*, TRect& R)
{
    TcxCustomEditViewData::GetBorderExtent(R);
    TcxCustomGroupBox* group = GroupBox();
    if (!group || GetInPlace() || group->GetAlignment() == alCenterCenter) return;
    // Children keep clear of the caption.
    const int t = CaptionTextHeight() + 3;
    const TcxCaptionAlignment a = group->GetAlignment();
    if (gbIsTop(a)) R.top = t;
    else if (gbIsBottom(a)) R.bottom = t;
    else if (gbIsLeft(a)) R.left = t;
    else R.right = t;
}

// A caption at the bottom or on the right rules out a shadow, whatever the style asks for.
bool TcxGroupBoxViewData::HasShadow()
{
    TcxCustomGroupBox* group = GroupBox();
    if (group && (gbIsBottom(group->GetAlignment()) || gbIsRight(group->GetAlignment()))) return false;
    return TcxCustomEditViewData::HasShadow();
}

// The mouse is ignored on purpose of the result: a group box is either normal or disabled, and
// does not light up when the pointer crosses it.
TcxContainerStateFlags TcxGroupBoxViewData::GetContainerState(const TRect&, const TPoint&, TcxContainerMouseButton,
                                                              TShiftState, bool)
{
    return TcxContainerStateFlags{Enabled ? csfNormal : csfDisabled};
}

// ---- the control ----

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes), FCaptionFont(std::make_unique<TFont>())
{
    // A group box shows its parent's colour unless told otherwise.
    static const bool published = [] {
        // Runs once, when the first group box is made. The defaults declared here match what the
        // constructors set: ParentColor true, AutoSize false, and TabStop false for the box but
        // true for a button group. Change both places together.
        PublishControlDefault<TcxCustomGroupBox>("ParentColor", true);
        // Nor does it size itself to what it shows.
        RedeclareProp<TcxCustomGroupBox>(ClassOf<TcxCustomEdit>(), "AutoSize").OrdDefault = 0;
        // A plain group box is passed over by Tab; a group of buttons is not.
        PublishTabStop<TcxCustomGroupBox>(false);
        PublishTabStop<TcxCustomButtonGroup>(true);
        // Where the caption sits, kept by the plain box and the groups of
        // buttons alike.
        static const TEnumNames alignments = {
            "alTopLeft",    "alTopCenter", "alTopRight",    "alBottomLeft",  "alBottomCenter", "alBottomRight",
            "alLeftTop",    "alLeftCenter", "alLeftBottom", "alRightTop",    "alRightCenter",  "alRightBottom",
            "alCenterCenter"};
        // The names are matched to the enum by position, so the list must keep the enum's order.
        PublishEnum<TcxCustomGroupBox>("Alignment", &TcxCustomGroupBox::GetAlignment, &TcxCustomGroupBox::SetAlignment,
                                       alTopLeft, alignments);
        return true;
    }();
    (void)published;
    ControlStyle += csAcceptsControls;
    ControlStyle += csCaptureMouse;
    ControlStyle += csClickEvents;
    SetAutoSize(false);
    SetBounds(GetLeft(), GetTop(), 185, 105);
    SetParentColor(true);
    SetTabStop(false);
    // Comes last so that the caption is built from the settings made above.
    UpdateCaption();
}

// Remakes the caption font and text from the style, the control's text and the alignment.
// Measuring and painting both read the result, so it must run after a change to any of these and
// before the next recalculation.
void TcxCustomGroupBox::UpdateCaption()
{
    // Copying the style's font also undoes an earlier change of face or angle, so it has to come
    // before the steps below. In place the present font is kept.
    if (!InPlaceMode()) FCaptionFont->Assign(GetStyle()->GetVisibleFont());
    if (IsVerticalCaption(FAlignment)) {
        TcxScreenCanvas canvas;
        canvas.SetFont(FCaptionFont.get());
        TEXTMETRIC tm;
        if (GetTextMetrics(canvas.GetHandle(), &tm) && !(tm.tmPitchAndFamily & gbTrueTypePitch))
            FCaptionFont->SetName("Arial");
        // Angles are in tenths of a degree, anticlockwise: 900 makes the text read upward on the
        // left side, 2700 downward on the right.
        const int angle = gbIsLeft(FAlignment) ? 900 : 2700;
        if (FCaptionFont->GetOrientation() != angle) FCaptionFont->SetOrientation(angle);
        // ExtTextOut would draw the accelerator marks as plain characters, so a side caption loses
        // them. An upright caption keeps them for DrawText to turn into an underline.
        FCaptionText = StripAccelerators(GetText());
    } else {
        // Needed in place, where the font is not copied afresh and could still be turned from an
        // earlier side alignment.
        if (FCaptionFont->GetOrientation() != 0) FCaptionFont->SetOrientation(0);
        FCaptionText = GetText();
    }
}

void TcxCustomGroupBox::SelectUprightCaptionFont(TcxCanvas* Canvas, TFont* Upright) const
{
    // A side caption is measured along its text, as if it stood upright.
    Upright->Assign(FCaptionFont.get());
    Upright->SetOrientation(0);
    Canvas->SetFont(Upright);
}

// Measures a fixed sample with a capital and a descender, so the height depends on the font alone
// and the frame does not move when the caption's text changes.
int TcxCustomGroupBox::GetCaptionTextHeight() const
{
    TcxScreenCanvas canvas;
    TFont upright;
    SelectUprightCaptionFont(&canvas, &upright);
    return canvas.TextHeight("Qq");
}

// The size is that of the upright text, as GroupBoxCaptionRect expects, and 0 by 0 for an empty
// caption.
TSize TcxCustomGroupBox::MeasureCaption() const
{
    if (FCaptionText.empty()) return TSize{0, 0};
    TcxScreenCanvas canvas;
    TFont upright;
    SelectUprightCaptionFont(&canvas, &upright);
    // DrawText moves the right edge to the end of the text, and the starting offset of 8 cancels
    // out: text 40 wide ends at 48, and 48 - 8 = 40. An upright caption is measured with its
    // accelerator marks left out, just as it is drawn.
    RECT r{8, 0, 0, canvas.TextHeight("Qq")};
    ::DrawText(canvas.GetHandle(), FCaptionText, &r,
               DT_CALCRECT | DT_SINGLELINE | (IsVerticalCaption(FAlignment) ? DT_NOPREFIX : 0));
    return TSize{r.right - r.left, r.bottom - r.top};
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    // The font must be turned and the text remade before the steps that measure and draw them.
    // Realign follows because the room kept for the caption has moved to another side.
    UpdateCaption();
    RefreshStateAtCursor(false);
    Realign();
    Invalidate();
}

void TcxCustomGroupBox::GetWindowShapeBounds(TRect& R)
{
    TcxCustomEdit::GetWindowShapeBounds(R);
    // The caption stands out of the frame up to the control's edge.
    if (gbIsTop(FAlignment)) R.top = 0;
    else if (gbIsBottom(FAlignment)) R.bottom = GetHeight();
    else if (gbIsLeft(FAlignment)) R.left = 0;
    else if (gbIsRight(FAlignment)) R.right = GetWidth();
}

void TcxCustomGroupBox::ContainerStyleChanged(TObject* Sender)
{
    // Done before the base class reacts, so that what it recalculates already finds the new
    // caption font.
    UpdateCaption();
    TcxCustomEdit::ContainerStyleChanged(Sender);
}

// Answers the caption's accelerator by moving the focus to the first control inside the group, and
// marks the message as handled so that it goes no further.
void TcxCustomGroupBox::CMDialogChar(TMessage& Message)
{
    char32_t key = static_cast<char32_t>(Message.WParam);
    // Folds the letters a to z to capitals for the comparison with GetHotkey; other characters are
    // compared as they come. The hotkey is read from the full text, because FCaptionText has lost
    // its marks when the caption stands on a side.
    if (key >= 'a' && key <= 'z') key -= 32;
    if (key != 0 && GetHotkey(GetText()) == key && CanFocus()) {
        FSelectingFirst = true;
        // The flag holds just while SelectFirst runs, and is cleared even if that throws.
        auto done = guard::on_exit([this] { FSelectingFirst = false; });
        SelectFirst();
        Message.Result = 1;
        return;
    }
    // A group's view info lists its check and radio buttons, not edit
    // buttons: the edit's own hotkey search would index buttons it has not.
    TcxContainer::CMDialogChar(Message);
}

void TcxCustomGroupBox::CMFontChanged(TMessage& Message)
{
    // The base class takes in the new font first, as UpdateCaption copies it from the style. A new
    // font can change the caption's height, so the children are aligned again.
    TcxCustomEdit::CMFontChanged(Message);
    UpdateCaption();
    Realign();
}

void TcxCustomGroupBox::CMTextChanged(TMessage& Message)
{
    TcxCustomEdit::CMTextChanged(Message);
    // No Realign here: the caption's height depends on the font, so new text leaves the room for
    // the children unchanged.
    UpdateCaption();
    RefreshStateAtCursor(false);
    Invalidate();
}

TcxGroupBox::TcxGroupBox(TComponent* AOwner)
    : TcxCustomGroupBox(AOwner, GroupBoxClasses(ClassOf<TcxCustomGroupBoxProperties>(), ClassOf<TcxGroupBoxViewInfo>()))
{
}

// ---- the button group window -------------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner, nullptr)
{
}

// Takes ownership of Items when given, which lets a derived class bring a collection of its own
// item class; null makes a plain one. Such a collection should have these properties as its owner,
// or its changes will not be reported.
TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner, TcxButtonGroupItems* Items)
    : TcxCustomGroupBoxProperties(AOwner),
      FItems(Items ? Items : new TcxButtonGroupItems(this, ItemClassOf<TcxButtonGroupItem>()))
{
}

// The update bracket gathers the separate changes, and the guard closes it on the early return for
// another class as well.
void TcxCustomButtonGroupProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomGroupBoxProperties::Assign(Source);
    auto* src = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
    if (!src) return;
    SetColumns(src->FColumns);
    SetItems(src->FItems.get());
    SetWordWrap(src->FWordWrap);
}

TcxCustomEditViewData* TcxCustomButtonGroupProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                      bool)
{
    return new TcxButtonGroupViewData(this, Style, InPlaceMode);
}

// FColumns keeps the number asked for, and this gives the number in use. A group set to 4 columns
// with 5 items shows 3, and goes to 4 once there are 7 items.
int TcxCustomButtonGroupProperties::GetColumnCount() { return ButtonGroupColumnCount(FColumns, FItems->GetCount()); }

void TcxCustomButtonGroupProperties::SetColumns(int Value)
{
    // Anything below 1 counts as 1.
    Value = std::max(1, Value);
    if (FColumns == Value) return;
    FColumns = Value;
    Changed();
}

// Copies the contents and keeps its own collection, so the caller still owns Value. Copying the
// collection onto itself is skipped.
void TcxCustomButtonGroupProperties::SetItems(TcxButtonGroupItems* Value)
{
    if (Value != FItems.get()) FItems->Assign(Value);
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    Changed();
}

void TcxGroupBoxButtonViewInfo::Assign(TPersistent* Source)
{
    TcxEditButtonViewInfo::Assign(Source);
    if (auto* src = dynamic_cast<TcxGroupBoxButtonViewInfo*>(Source)) {
        Column = src->Column;
        Row = src->Row;
        GlyphRect = src->GlyphRect;
        TextRect = src->TextRect;
    }
}

void TcxButtonGroupViewInfo::ShiftBy(int DX, int DY)
{
    // ButtonRects is a list apart from the buttons' own records and must move with them, since
    // ButtonAt and ArrangeButtons read it.
    TcxGroupBoxViewInfo::ShiftBy(DX, DY);
    for (TRect& r : ButtonRects) r = RectOffset(r, DX, DY);
    for (int i = 0; i < GetButtonCount(); ++i) {
        TcxGroupBoxButtonViewInfo* b = GroupButton(i);
        b->GlyphRect = RectOffset(b->GlyphRect, DX, DY);
        b->TextRect = RectOffset(b->TextRect, DX, DY);
    }
}

void TcxButtonGroupViewInfo::Assign(TObject* Source)
{
    TcxGroupBoxViewInfo::Assign(Source);
    if (auto* src = dynamic_cast<TcxButtonGroupViewInfo*>(Source)) {
        ButtonRects = src->ButtonRects;
        ItemIndex = src->ItemIndex;
        WordWrap = src->WordWrap;
    }
}

// Gives -1 for a point outside the buttons, including the gaps between columns. Right and bottom
// edges do not belong to a button.
int TcxButtonGroupViewInfo::ButtonAt(const TPoint& P) const
{
    for (int i = 0; i < static_cast<int>(ButtonRects.size()); ++i)
        if (PtInRect(&ButtonRects[static_cast<size_t>(i)], P)) return i;
    return -1;
}

void TcxButtonGroupViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    // The group comes first because its background fill covers the whole control and would wipe
    // out the buttons.
    TcxGroupBoxViewInfo::InternalPaint(ACanvas);
    for (int i = 0; i < GetButtonCount(); ++i) InternalDrawButton(ACanvas, i);
}

void TcxButtonGroupViewInfo::InternalDrawButton(TcxCanvas* Canvas, int Index)
{
    TcxGroupBoxButtonViewInfo* b = GroupButton(Index);
    HDC dc = Canvas->GetHandle();
    // Each button gets its own clip region, restored before the next one is drawn; otherwise the
    // regions would shrink to their common part, which is empty for separate buttons.
    const int saved = SaveDC(dc);
    auto restore = guard::on_exit([&] { RestoreDC(dc, saved); });
    // Nothing of a button leaves its bounds.
    IntersectClipRect(dc, b->Bounds.left, b->Bounds.top, b->Bounds.right, b->Bounds.bottom);
    if (!b->Transparent && !IsButtonGlyphTransparent(Index)) {
        Canvas->SetBrushColor(b->BackgroundColor);
        Canvas->FillRect(b->Bounds);
    }
    DrawButtonGlyph(Canvas, Index);
    DrawButtonCaption(Canvas, Index);
}

// The theme is opened last, and only if the look and feel exists and asks for native drawing.
bool TcxButtonGroupViewData::ButtonsUseNativeStyle(TcxLookAndFeel* LookAndFeel)
{
    return LookAndFeel && LookAndFeel->GetNativeStyle() && OpenThemeClass(thcButton) != nullptr;
}

// In place the look and feel decides, as the cell has no border of its own to follow; elsewhere
// the buttons match the border style. Whatever is not listed becomes bts3D.
TcxEditButtonStyle TcxButtonGroupViewData::ButtonPainterKind()
{
    if (GetInPlace()) {
        switch (GetStyle()->GetLookAndFeel()->GetKind()) {
        case lfFlat: return btsFlat;
        case lfUltraFlat: return btsUltraFlat;
        case lfOffice11: return btsOffice11;
        case lfStandard: break;
        }
        return bts3D;
    }
    switch (GetStyle()->GetEditBorderStyle()) {
    case ebsUltraFlat: return btsUltraFlat;
    case ebsOffice11: return btsOffice11;
    case ebsSingle: case ebsThick: case ebsFlat: return btsFlat;
    default: return bts3D;
    }
}

void TcxButtonGroupViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                       TcxContainerMouseButton Button, TShiftState Shift,
                                       TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    // The order matters: the base class sets the colours and transparency that the buttons take
    // over, and the positions must be known before the mouse is tested against them.
    TcxGroupBoxViewData::Calculate(Canvas, ABounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* v = static_cast<TcxButtonGroupViewInfo*>(ViewInfo);
    CalculateButtonPositions(Canvas, ABounds, v);
    CalculateButtonViewInfos(MousePos, Button, v);
}

// Lays out the buttons inside the room left by GetClientExtent. GetColumnCount is at least 1, so
// there is a rectangle for each item.
void TcxButtonGroupViewData::CalculateButtonPositions(TcxCanvas* Canvas, const TRect& ABounds,
                                                      TcxButtonGroupViewInfo* ViewInfo)
{
    auto* p = static_cast<TcxCustomButtonGroupProperties*>(GetProperties());
    TRect extent;
    GetClientExtent(Canvas, ViewInfo, extent);
    const int count = p->GetItems()->GetCount();
    ViewInfo->ButtonRects = ButtonGroupLayout(ABounds, extent, GetButtonMetrics(), count, p->GetColumnCount());
    // The list must have its new length before the loop below reaches into it.
    ViewInfo->ResizeButtonList(count);
    const int rows = std::max(1, p->GetRowCount());
    for (int i = 0; i < count; ++i) {
        TcxGroupBoxButtonViewInfo* b = ViewInfo->GroupButton(i);
        b->Bounds = ViewInfo->ButtonRects[static_cast<size_t>(i)];
        b->VisibleBounds = b->Bounds;
        // Follows the fill order of ButtonGroupLayout: with 3 rows, button 4 stands in column 1,
        // row 1.
        b->Column = i / rows;
        b->Row = i % rows;
    }
}

void TcxButtonGroupViewData::CalculateButtonViewInfos(const TPoint& MousePos, TcxContainerMouseButton Button,
                                                      TcxButtonGroupViewInfo* ViewInfo)
{
    auto* p = static_cast<TcxCustomButtonGroupProperties*>(GetProperties());
    const bool native = ButtonsUseNativeStyle(GetStyle()->GetLookAndFeel());
    const TcxEditButtonStyle kind = ButtonPainterKind();
    ViewInfo->WordWrap = p->GetWordWrap();
    // Cleared on each pass, so that a button the mouse has left does not stay hot or pressed.
    ViewInfo->HotButton = ViewInfo->PressedButton = -1;
    for (int i = 0; i < ViewInfo->GetButtonCount(); ++i) {
        TcxGroupBoxButtonViewInfo* b = ViewInfo->GroupButton(i);
        TcxButtonGroupItem* item = p->GetItems()->GetItem(i);
        b->ButtonIndex = i;
        b->Caption = b->VisibleCaption = item->GetCaption();
        b->Native = native;
        b->ButtonStyle = kind;
        b->InPlace = GetInPlace();
        b->Transparent = ViewInfo->Transparent;
        b->BackgroundColor = ViewInfo->FillColor;
        b->TextColor = ViewInfo->TextColor;
        b->State = ebsNormal;
        // A disabled group or item wins over the mouse. Otherwise the button under the pointer is
        // pressed while the left button is down, and hot in other cases.
        if (!Enabled || !item->GetEnabled()) {
            b->State = ebsDisabled;
        } else if (PtInRect(&b->Bounds, MousePos)) {
            b->State = Button == cmbLeft ? ebsPressed : ebsHot;
            (b->State == ebsPressed ? ViewInfo->PressedButton : ViewInfo->HotButton) = i;
        }
        CalculateButtonNativeState(ViewInfo, i);
    }
}

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomGroupBox(AOwner, Classes)
{
    // Undoes the false set by the base constructor, which has already run.
    SetTabStop(true);
}

TcxCustomButtonGroup::~TcxCustomButtonGroup()
{
    // The buttons go first: they call back into the group while they go.
    SynchronizeButtonCount(0);
}

// Gives -1 when the focus is on the group itself or elsewhere.
int TcxCustomButtonGroup::GetFocusedButtonIndex() const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (FButtons[i]->Focused()) return i;
    return -1;
}

HDC TcxCustomButtonGroup::GetButtonDC(int) { return nullptr; }

// Activates the editor by a click and passes that click on to the button under it, so that one
// click both opens the editor and works the button.
void TcxCustomButtonGroup::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData)
{
    Activate(EditData);
    TPoint P{X, Y};
    // The point comes in the parent's coordinates, while the button rectangles are in the group's
    // own.
    if (GetParent()) P = ScreenToClient(GetParent()->ClientToScreen(P));
    auto* v = dynamic_cast<TcxButtonGroupViewInfo*>(GetViewInfo());
    const int index = v ? v->ButtonAt(P) : -1;
    if (index < 0 || index >= GetButtonCount()) return;
    TWinControl* button = GetButton(index);
    // The message is aimed at the button's middle, so it lands inside the button whatever the
    // exact point was. A button of 90 by 29 gets 45, 14.
    const LPARAM centre = MAKELPARAM(button->GetWidth() / 2, button->GetHeight() / 2);
    if (Shift.Contains(ssLeft)) {
        SendMessage(button->GetHandle(), WM_LBUTTONDOWN, ShiftStateToMouseKeys(Shift), centre);
        // A press made by the program holds no capture once the mouse is up.
        if (GetCapture() == button->GetHandle() && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
    } else {
        // The left button is already up by now, so just the release is sent.
        SendMessage(button->GetHandle(), WM_LBUTTONUP, ShiftStateToMouseKeys(Shift), centre);
    }
}

void TcxCustomButtonGroup::InitializeButton(TWinControl* Button)
{
    Button->SetParentShowHint(false);
    Button->SetParent(this);
}

// Adds or removes windows at the end and leaves the others alone. Buttons belong to items by
// position, so removing the first item still deletes the last window.
void TcxCustomButtonGroup::SynchronizeButtonCount(int Count)
{
    while (GetButtonCount() > Count) {
        TWinControl* last = FButtons.back();
        // Taken off the list before it is deleted, so that calls back into the group do not meet a
        // button that is half gone.
        FButtons.pop_back();
        delete last;
    }
    while (GetButtonCount() < Count) {
        TWinControl* button = CreateButton();
        // Put on the list before it gets its parent, so that the group already knows it as a
        // button when it becomes a child.
        FButtons.push_back(button);
        InitializeButton(button);
    }
}

// Brings the windows in line with the items in number, enabled state and cursor. A call that
// arrives while one is running returns at once, so that it cannot add or delete buttons under the
// loop.
void TcxCustomButtonGroup::SynchronizeButtons()
{
    if (FSynchronizing) return;
    FSynchronizing = true;
    auto done = guard::on_exit([this] { FSynchronizing = false; });
    TcxButtonGroupItems* items = GetActiveProperties()->GetItems();
    SynchronizeButtonCount(items->GetCount());
    for (int i = 0; i < GetButtonCount(); ++i) {
        // A button works only if both the group and its item are enabled.
        FButtons[i]->SetEnabled(GetEnabled() && items->GetItem(i)->GetEnabled());
        FButtons[i]->SetCursor(GetCursor());
    }
    RefreshStateAtCursor(false);
}

void TcxCustomButtonGroup::UpdateButtonsStyle()
{
    TcxCustomEditStyle* style = GetActiveStyle();
    for (TWinControl* button : FButtons) {
        button->SetColor(style->GetColor());
        button->GetFont()->Assign(style->GetVisibleFont());
        // Has to follow Assign, which brings the colour of the copied font with it.
        button->GetFont()->SetColor(style->GetTextColor());
    }
}

void TcxCustomButtonGroup::ArrangeButtons()
{
    auto* v = dynamic_cast<TcxButtonGroupViewInfo*>(GetViewInfo());
    if (!v) return;
    // Bounded by both lists, because the items may have changed since the view info or the windows
    // were last brought up to date.
    for (int i = 0; i < GetButtonCount() && i < static_cast<int>(v->ButtonRects.size()); ++i) {
        const TRect& r = v->ButtonRects[i];
        FButtons[i]->SetBounds(r.left, r.top, r.Width(), r.Height());
    }
}

bool TcxCustomButtonGroup::RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                            bool IsMouseEvent)
{
    // The base class recalculates the view info first, and the windows are then moved to the new
    // rectangles.
    const bool result = TcxCustomGroupBox::RefreshContainer(P, Button, Shift, IsMouseEvent);
    ArrangeButtons();
    UpdateButtonsStyle();
    return result;
}

// The focus usually sits in one of the button windows, and the group must count as focused then
// too.
bool TcxCustomButtonGroup::IsContainerFocused()
{
    return TcxCustomGroupBox::IsContainerFocused() || GetFocusedButtonIndex() >= 0;
}

// Moves the focus between buttons with the arrow keys. With 5 buttons in 2 rows, Right takes it
// from button 1 to button 3. At an edge the key goes on to the base class.
void TcxCustomButtonGroup::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    const int focused = GetFocusedButtonIndex();
    if (focused >= 0) {
        const int target =
            ButtonGroupArrowTarget(focused, Key, GetButtonCount(), GetActiveProperties()->GetRowCount());
        if (target >= 0) {
            if (FButtons[target]->CanFocus()) FButtons[target]->SetFocus();
            // The key is used up even when the target cannot take the focus, in which case the
            // focus stays where it is.
            Key = 0;
            return;
        }
    }
    TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender)
{
    TcxCustomGroupBox::PropertiesChanged(Sender);
    // While a form is being read the items are still arriving, so the work is left to Loaded,
    // which does it once.
    if (!GetComponentState().Contains(csReading)) SynchronizeButtons();
}

void TcxCustomButtonGroup::ContainerStyleChanged(TObject* Sender)
{
    TcxCustomGroupBox::ContainerStyleChanged(Sender);
    SynchronizeButtons();
}

void TcxCustomButtonGroup::EnabledChanged()
{
    TcxCustomGroupBox::EnabledChanged();
    SynchronizeButtons();
}

void TcxCustomButtonGroup::CreateHandle()
{
    TcxCustomGroupBox::CreateHandle();
    // The buttons must exist before the value is shown on them.
    SynchronizeButtons();
    SynchronizeDisplayValue();
}

void TcxCustomButtonGroup::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // The buttons are made from the items whenever the group is; written as
    // the root, the group owns them, and a stream holding them could not be
    // read back.
    TcxCustomGroupBox::GetChildren([&](TComponent* Child) {
        if (std::find(FButtons.begin(), FButtons.end(), Child) == FButtons.end()) Proc(Child);
    }, Root);
}

void TcxCustomButtonGroup::Loaded()
{
    TcxCustomGroupBox::Loaded();
    // Makes up for the changes that PropertiesChanged passed over during reading.
    SynchronizeButtons();
}

// The painter contract's shared behaviour, the parent-info accessors, the
// drawing routines every style uses and the painters factory.

#include "ui/pages/cxPCPainter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Region.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/pages/cxPCConsts.h"

// ---- free routines -----------------------------------------------------------------------------

TRect ExtendRect(const TRect& R, const TRect& Offsets)
{
    // Each offset is added to its own side, so equal offsets shift the rectangle rather than grow
    // it: {10,10,50,50} with {2,2,2,2} gives {12,12,52,52}. Growing by 2 all round takes
    // {-2,-2,2,2}.
    return TRect{R.left + Offsets.left, R.top + Offsets.top, R.right + Offsets.right, R.bottom + Offsets.bottom};
}

TRect NormalizeRect(const TRect& R)
{
    // Margins wider than the control leave the edges crossed. Swapping them gives a rectangle with
    // left <= right and top <= bottom: left 8 and right 4 become 4 and 8.
    TRect result = R;
    if (result.right < result.left) std::swap(result.left, result.right);
    if (result.bottom < result.top) std::swap(result.top, result.bottom);
    return result;
}

TRect GetControlBounds(TcxCustomTabControl* Control) { return TRect{0, 0, Control->GetWidth(), Control->GetHeight()}; }

// Margins are written as if the tabs were on top, with top as the tab side, and are turned here to
// the real side. {1,2,3,4} becomes {3,4,1,2} for tpBottom, {2,3,4,1} for tpLeft and {4,1,2,3} for
// tpRight, so the 2 ends up on the side that has the tabs.
TRect RotateRectByTabPosition(const TRect& M, TcxTabPosition Position)
{
    switch (Position) {
    case tpBottom: return TRect{M.right, M.bottom, M.left, M.top};
    case tpLeft: return TRect{M.top, M.right, M.bottom, M.left};
    case tpRight: return TRect{M.bottom, M.left, M.top, M.right};
    default: return M;
    }
}

// Unlike ExtendRect, positive margins move all four sides inwards here. Nothing stops opposite
// sides from crossing when the margins exceed the bounds, so callers that need an ordered
// rectangle pass the result through NormalizeRect.
TRect DeflateByRotatedMargins(const TRect& Bounds, const TRect& Margins, TcxTabPosition Position)
{
    TRect m = RotateRectByTabPosition(Margins, Position);
    return TRect{Bounds.left + m.left, Bounds.top + m.top, Bounds.right - m.right, Bounds.bottom - m.bottom};
}

int GetPointCoordinate(const TPoint& P, bool IsY) { return IsY ? P.y : P.x; }

// The conditional yields the member itself, not a copy of its value, so the assignment reaches the
// caller's point. SetRectSide works in the same way.
void SetPointCoordinate(TPoint& P, bool IsY, int Value) { (IsY ? P.y : P.x) = Value; }

void SetRectSide(TRect& R, bool IsLeftTop, bool IsY, int Value)
{
    if (IsLeftTop)
        (IsY ? R.top : R.left) = Value;
    else
        (IsY ? R.bottom : R.right) = Value;
}

int GetRectSide(const TRect& R, bool IsLeftTop, bool IsY)
{
    if (IsLeftTop) return IsY ? R.top : R.left;
    return IsY ? R.bottom : R.right;
}

bool IsButtonOneOf(TcxPCNavigatorButton Button1, TcxPCNavigatorButton Button2, TcxPCNavigatorButton Button)
{
    return Button1 == Button || Button2 == Button;
}

// A missing list counts as one without images, so callers need no null check of their own.
bool ImageListHasImages(TCustomImageList* Images) { return Images && Images->GetCount() > 0; }

bool IsHorizontalTabPosition(TcxTabPosition Position) { return Position == tpTop || Position == tpBottom; }

namespace {
// Created at the first measurement and kept until FreePainterScreenCanvas; captions are measured
// on it rather than on a control's canvas.
TcxScreenCanvas* GPainterScreenCanvas = nullptr;

// Captions are measured again at every layout and paint; shaping text is the
// dearest part of that, so the extents are kept by font and text. A layout
// measures every caption in the same font, so the font is looked for once
// per caption by its fields and the text by itself.
struct FontExtents {
    String Name;
    int Height = 0, Orientation = 0;
    uint64_t Style = 0;
    // Keyed by the caption as it was passed in, ampersands included.
    std::unordered_map<std::string, TSize> Texts;
    // The numbers are compared first, so the name's string comparison runs only for fonts that
    // already agree in the rest. Colour is left out because it does not change a text's extent.
    bool Matches(TFont* Font) const
    {
        return Height == Font->GetHeight() && Style == Font->GetStyle().ToInt() &&
               Orientation == Font->GetOrientation() && Name == Font->GetName();
    }
};
// Entries are held by pointer so that reordering and inserting move only the pointers, and an
// entry stays at its address until the list is cleared.
std::vector<std::unique_ptr<FontExtents>>* GTextExtents = nullptr;

// Finds the font's entry by a linear search and moves it to the front, or makes an empty one
// there. The returned reference may dangle after a later call, since adding a font to a full list
// destroys the old entries.
FontExtents& ExtentsOf(TFont* Font)
{
    if (!GTextExtents) GTextExtents = new std::vector<std::unique_ptr<FontExtents>>;
    auto& fonts = *GTextExtents;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i]->Matches(Font)) {
            if (i != 0) std::swap(fonts[i], fonts[0]);   // the font in use is found first
            return *fonts[0];
        }
    // The list is bounded by dropping it whole: the 65th distinct font finds 64 entries, clears
    // them and starts again. The cost is only that captions are measured anew.
    if (fonts.size() >= 64) fonts.clear();
    auto entry = std::make_unique<FontExtents>();
    entry->Name = Font->GetName();
    entry->Height = Font->GetHeight();
    entry->Style = Font->GetStyle().ToInt();
    entry->Orientation = Font->GetOrientation();
    fonts.insert(fonts.begin(), std::move(entry));
    return *fonts[0];
}
}  // namespace

TcxCanvas* PainterScreenCanvas()
{
    if (!GPainterScreenCanvas) GPainterScreenCanvas = new TcxScreenCanvas();
    return GPainterScreenCanvas;
}

// Both pointers are cleared after the delete, so a later measurement simply builds the canvas and
// the cache again.
void FreePainterScreenCanvas()
{
    delete GPainterScreenCanvas;
    GPainterScreenCanvas = nullptr;
    delete GTextExtents;
    GTextExtents = nullptr;
}

// Returns the cached extent when there is one; otherwise measures on the screen canvas and stores
// the result. It must be given the font the caption will be drawn in, or layout and drawing will
// disagree.
TSize MeasureCaption(TFont* Font, const String& Text)
{
    auto& texts = ExtentsOf(Font).Texts;
    auto found = texts.find(Text);
    if (found != texts.end()) return found->second;
    TcxCanvas* screen = PainterScreenCanvas();
    // DT_CALCRECT measures with the font of the device context, so the font has to be assigned
    // before the text is measured.
    screen->GetFont()->Assign(Font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only sizes r. Without DT_NOPREFIX an ampersand is taken as the
    // underline prefix, so "&File" measures as wide as "File".
    DrawText(screen->GetHandle(), Text, &r, DT_SINGLELINE | DT_CALCRECT);
    TSize size{r.right - r.left, r.bottom - r.top};
    // Cleared whole at the limit, as the font list is. The extent is already in a local copy, so
    // the clearing cannot affect what is returned.
    if (texts.size() >= 8192) texts.clear();
    texts.emplace(Text, size);
    return size;
}

// Takes only the font from Canvas; the measuring itself goes through the shared screen canvas and
// its cache.
TSize GetTextSize(const String& Text, TcxCanvas* Canvas) { return MeasureCaption(Canvas->GetFont(), Text); }

// Sizes the bitmap, gives it the canvas's font, pen and brush, and fills it with Color. The font
// has to come along because callers draw text into the bitmap straight afterwards.
void FillBitmap(TBitmap* Bitmap, TcxCanvas* Canvas, const TSize& Size, TColor Color)
{
    Bitmap->SetSize(Size.cx, Size.cy);
    TCanvas* target = Bitmap->GetCanvas();
    target->GetFont()->Assign(Canvas->GetFont());
    target->GetPen()->Assign(Canvas->GetPen());
    target->GetBrush()->Assign(Canvas->GetBrush());
    TColor saved = target->GetBrush()->GetColor();
    target->GetBrush()->SetStyle(bsSolid);
    target->GetBrush()->SetColor(Color);
    target->FillRect(TRect{0, 0, Size.cx, Size.cy});
    // The brush gets the canvas's colour back, but its style stays solid, so text drawing that
    // needs a clear background sets bsClear itself.
    target->GetBrush()->SetColor(saved);
}

// ---- parent info -----------------------------------------------------------------------------------

TcxCanvas* TcxPCPainterParentInfo::GetCanvas() const { return FControl->GetCxCanvas(); }
TColor TcxPCPainterParentInfo::GetColor() const { return FControl->GetColor(); }
TFont* TcxPCPainterParentInfo::GetFont() const { return FControl->GetFont(); }
TColor TcxPCPainterParentInfo::GetFontColor() const { return FControl->GetFont()->GetColor(); }
int TcxPCPainterParentInfo::GetWidth() const { return FControl->GetWidth(); }
int TcxPCPainterParentInfo::GetHeight() const { return FControl->GetHeight(); }
bool TcxPCPainterParentInfo::GetHideTabs() const { return FControl->GetHideTabs(); }
int TcxPCPainterParentInfo::GetImageBorder() const { return FControl->GetImageBorder(); }
int TcxPCPainterParentInfo::GetMainTabVisibleIndex() const { return FControl->GetMainTabVisibleIndex(); }
bool TcxPCPainterParentInfo::GetMultiLine() const { return FControl->GetMultiLine(); }
TcxPCNavigatorButtons TcxPCPainterParentInfo::GetNavigatorButtons() const { return FControl->GetNavigatorButtons(); }
TcxPCNavigatorButtonState TcxPCPainterParentInfo::GetNavigatorButtonState(TcxPCNavigatorButton Button) const
{
    return FControl->GetNavigatorButtonState(Button);
}
TcxPCNavigatorPosition TcxPCPainterParentInfo::GetNavigatorPosition() const
{
    return FControl->GetNavigatorPosition();
}
TcxPCOptions TcxPCPainterParentInfo::GetOptions() const { return FControl->GetOptions(); }
bool TcxPCPainterParentInfo::GetRaggedRight() const { return FControl->GetRaggedRight(); }
bool TcxPCPainterParentInfo::GetRotate() const { return FControl->GetRotate(); }
int TcxPCPainterParentInfo::GetRowCount() const { return FControl->GetRowCount(); }
int TcxPCPainterParentInfo::GetTopLeftRowCount() const { return FControl->GetTopLeftRowCount(); }
bool TcxPCPainterParentInfo::GetScrollOpposite() const { return FControl->GetScrollOpposite(); }
bool TcxPCPainterParentInfo::GetShowFrame() const { return FControl->GetShowFrame(); }
int TcxPCPainterParentInfo::GetTabHeight() const { return FControl->GetTabHeight(); }
int TcxPCPainterParentInfo::GetTabWidth() const { return FControl->GetTabWidth(); }
TcxTabPosition TcxPCPainterParentInfo::GetTabPosition() const { return FControl->GetTabPosition(); }
TcxTabSlants* TcxPCPainterParentInfo::GetTabSlants() const { return FControl->GetTabSlants(); }
TcxTab* TcxPCPainterParentInfo::GetTab(int VisibleIndex) const
{
    // VisibleIndex counts visible tabs only and differs from the tab's own index as soon as a tab
    // before it is hidden.
    return FControl->GetVisibleTabs()->GetTab(VisibleIndex);
}
TRect TcxPCPainterParentInfo::GetTopLeftRowsArea() const { return FControl->GetTopLeftRowsArea(); }
TRect TcxPCPainterParentInfo::GetBottomRightRowsArea() const { return FControl->GetBottomRightRowsArea(); }
TWinControl* TcxPCPainterParentInfo::GetActivePageControl() const { return FControl->GetActivePageControl(); }

TColor TcxPCPainterParentInfo::GetTabPageColor(int VisibleIndex) const
{
    // Pages are looked up by the tab's own index, so the visible index is translated first. A tab
    // without a page takes the control's colour.
    TWinControl* page = FControl->GetTabPage(GetTab(VisibleIndex)->GetIndex());
    return page ? page->GetColor() : FControl->GetColor();
}

// Rows lie either in the top-left area or in the bottom-right one. With tabs at the top or left,
// the opposite rows are those not counted as top-left: 3 rows with 2 top-left ones means one is
// opposite. With tabs at the bottom or right, each top-left row is an opposite one.
bool TcxPCPainterParentInfo::HasOppositeRows() const
{
    if (FControl->GetTabPosition() == tpTop || FControl->GetTabPosition() == tpLeft)
        return FControl->GetTopLeftRowCount() != FControl->GetRowCount();
    return FControl->GetTopLeftRowCount() != 0;
}

// The system's hot-light colour in every case.
TColor TcxPCPainterParentInfo::HotTrackColor() const { return clHotLight; }

// ---- the painter ---------------------------------------------------------------------------------

TcxPCCustomPainter::TcxPCCustomPainter(TcxCustomTabControl* AParent)
    : FInfo(std::make_unique<TcxPCPainterParentInfo>(AParent)), FTabControl(AParent)
{
}

// Regions that were saved but not restored still belong to the stack and are freed here. A null
// entry stands for "no clipping" and has no handle to free.
TcxPCCustomPainter::~TcxPCCustomPainter()
{
    for (HRGN rgn : FClipRegionStack)
        if (rgn) DeleteObject(rgn);
}

TcxCanvas* TcxPCCustomPainter::GetCanvas() const { return FTabControl->GetCxCanvas(); }

void TcxPCCustomPainter::GetTabExpansion(int, TRect& R) { R = TRect{}; }

TColor TcxPCCustomPainter::GetPageColor()
{
    // -1 means there is no main tab to show, and the control's own colour is used.
    int main = FInfo->GetMainTabVisibleIndex();
    return main != -1 ? FInfo->GetTabPageColor(main) : FInfo->GetColor();
}

// The result is a set of margins, not a rectangle in the control: top is the depth of the rows on
// the tab side, bottom that of the opposite rows, left and right stay 0. DeflateByRotatedMargins
// turns them to the real sides.
void TcxPCCustomPainter::GetPageFrameRect(TRect& R)
{
    R = TRect{};
    TcxCustomTabControl* c = FTabControl;
    // Without tabs all margins stay zero, so the page takes the whole control.
    if (c->GetHideTabs() || c->GetRowCount() == 0) return;
    const TRect& tl = c->GetTopLeftRowsArea();
    const TRect& br = c->GetBottomRightRowsArea();
    const bool opposite = FInfo->HasOppositeRows();
    switch (c->GetTabPosition()) {
    case tpTop:
        R.top = tl.bottom;
        if (opposite) R.bottom = c->GetHeight() - br.top;
        break;
    case tpBottom:
        // Measured from the far edge: with a height of 200 and the rows starting at 180 the margin
        // is 20. It goes into top although the tabs are at the bottom, because the rotation comes
        // later.
        R.top = c->GetHeight() - br.top;
        if (opposite) R.bottom = tl.bottom;
        break;
    case tpLeft:
        R.top = tl.right;
        if (opposite) R.bottom = c->GetWidth() - br.left;
        break;
    case tpRight:
        R.top = c->GetWidth() - br.left;
        if (opposite) R.bottom = tl.right;
        break;
    }
}

// The frame's width is added to all four margins, which is right only because R holds distances
// from the edges. On a true rectangle it would be a shift.
void TcxPCCustomPainter::GetPageClientRect(TRect& R)
{
    GetPageFrameRect(R);
    if (HasFrame()) {
        int w = GetFrameWidth();
        R = TRect{R.left + w, R.top + w, R.right + w, R.bottom + w};
    }
}

bool TcxPCCustomPainter::HasFrame() { return FInfo->GetShowFrame(); }

// Turns the margins into control coordinates. For a 300 by 200 control with tabs at the bottom and
// a tab margin of 20, the result is {0,0,300,180}. Normalizing keeps the rectangle ordered when
// the control is smaller than its margins.
TRect TcxPCCustomPainter::GetPageFrameRectInControl()
{
    TRect m;
    GetPageFrameRect(m);
    return NormalizeRect(DeflateByRotatedMargins(GetControlBounds(FTabControl), m, FTabControl->GetTabPosition()));
}

TRect TcxPCCustomPainter::GetPageClientRectInControl()
{
    TRect m;
    GetPageClientRect(m);
    return NormalizeRect(DeflateByRotatedMargins(GetControlBounds(FTabControl), m, FTabControl->GetTabPosition()));
}

// Returns a new region that passes to the caller.
TcxRegion* TcxPCCustomPainter::GetTabClipRegion(int VisibleIndex)
{
    return new TcxRegion(FInfo->GetTab(VisibleIndex)->GetVisibleRect());
}

// The page comes last because PaintPage ends by taking its area out of the clip region.
void TcxPCCustomPainter::PaintContent()
{
    if (!FInfo->GetHideTabs()) {
        PaintNavigatorButtons();
        PaintTabs();
    }
    PaintPage();
}

void TcxPCCustomPainter::PaintPage()
{
    if (HasFrame()) PaintFrame();
    PaintPageClientArea();
    // Must follow the frame and the client area: from here on, drawing on this canvas cannot touch
    // the page, and done earlier it would clip away the page's own painting.
    GetCanvas()->ExcludeClipRect(GetPageFrameRectInControl());
}

void TcxPCCustomPainter::PaintPageClientArea()
{
    TcxCanvas* canvas = GetCanvas();
    canvas->SetBrushColor(GetPageColor());
    canvas->FillRect(GetPageClientRectInControl());
}

// ---- clip stack --------------------------------------------------------------------------------------

void TcxPCCustomPainter::SaveClipRegion()
{
    HDC dc = GetCanvas()->GetHandle();
    // GetClipRgn copies into an existing region, so an empty one has to be created first.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // 1 means a clip region was copied; 0 means none is set and -1 an error. Both of the latter
    // are pushed as null, so each save still leaves one entry for its restore.
    if (GetClipRgn(dc, rgn) != 1) {
        DeleteObject(rgn);
        rgn = nullptr;
    }
    FClipRegionStack.push_back(rgn);
}

void TcxPCCustomPainter::RestoreClipRegion()
{
    // A restore without a matching save does nothing.
    if (FClipRegionStack.empty()) return;
    HRGN rgn = FClipRegionStack.back();
    FClipRegionStack.pop_back();
    // SelectClipRgn works on a copy, so the saved handle is still ours to delete. A null region
    // removes the clipping, which is the state a null entry recorded.
    SelectClipRgn(GetCanvas()->GetHandle(), rgn);
    if (rgn) DeleteObject(rgn);
}

// Returns true only when the old clipping was pushed and the new one set. The caller must call
// RestoreClipRegion after true and must not after false, or the stack goes out of step.
bool TcxPCCustomPainter::SetClipRect(const TRect& R, bool Intersect)
{
    if (RectIsEmpty(R)) return false;
    TcxCanvas* canvas = GetCanvas();
    // Visibility matters only when intersecting; a replacing clip does not depend on the current
    // one.
    if (Intersect && !canvas->RectVisible(R)) return false;
    // Saved before either change below, since afterwards the former clipping could no longer be
    // read from the device context.
    SaveClipRegion();
    if (Intersect)
        canvas->IntersectClipRect(R);
    else
        canvas->SetClipRegion(new TcxRegion(R), rcmSet);
    return true;
}

// ---- invalidation ------------------------------------------------------------------------------------

void TcxPCCustomPainter::InvalidateRect(const TRect& R)
{
    // Before the window handle exists there is nothing on the screen to repaint.
    if (FTabControl->HandleAllocated()) FTabControl->InvalidateRect(R, false);
}

void TcxPCCustomPainter::InvalidateTab(int VisibleIndex) { InvalidateRect(FInfo->GetTab(VisibleIndex)->GetVisibleRect()); }

TRect TcxPCCustomPainter::GetTabRowArea(int VisibleIndex)
{
    // Display rows are numbered with the top-left ones first. With 3 rows of which 2 are top-left,
    // rows 0 and 1 lie in the top-left area and row 2 in the bottom-right one.
    return FInfo->GetTab(VisibleIndex)->DisplayRow < FTabControl->GetTopLeftRowCount()
               ? FTabControl->GetTopLeftRowsArea()
               : FTabControl->GetBottomRightRowsArea();
}

void TcxPCCustomPainter::InvalidateTabRowArea(int VisibleIndex) { InvalidateRect(GetTabRowArea(VisibleIndex)); }

// ---- shapes --------------------------------------------------------------------------------------------

TPoint TcxPCCustomPainter::TransformPoint(const TRect& R, const TPoint& P, TcxTabPosition Position)
{
    // Points are given as for tabs on top and their depth counts back from R.bottom, the edge
    // towards the page. For R {0,0,20,60} the point (5,40) becomes (0,54) for tpLeft and (19,54)
    // for tpRight, while (5,59) becomes (19,54) and (0,54). tpBottom only mirrors top and bottom,
    // and any other position leaves the point as it is.
    switch (Position) {
    case tpBottom: return TPoint{P.x, (R.bottom - 1) - (P.y - R.top)};
    case tpLeft: return TPoint{R.right - R.bottom + P.y, R.bottom - 1 - (P.x - R.left)};
    case tpRight: return TPoint{R.left + R.bottom - 1 - P.y, R.bottom - 1 - (P.x - R.left)};
    default: return P;
    }
}

void TcxPCCustomPainter::TransformPoints(const TRect& R, std::vector<TPoint>& Points, TcxTabPosition Position)
{
    for (TPoint& p : Points) p = TransformPoint(R, p, Position);
}

void TcxPCCustomPainter::DrawPolyline(const std::vector<TPoint>& Points, TColor Color)
{
    // Needed because back() below requires at least one point.
    if (Points.empty()) return;
    TcxCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(Color);
    canvas->Polyline(Points.data(), static_cast<int>(Points.size()));
    // The last pixel of a polyline is not set; one more segment sets it.
    TPoint last = Points.back();
    // The extra segment's own end is left unset too, so from (10,5) to (11,6) only (10,5) is
    // added.
    TPoint end[2] = {last, TPoint{last.x + 1, last.y + 1}};
    canvas->Polyline(end, 2);
}

// Points is taken by value because it is transformed in place; the caller's list stays as it was.
void TcxPCCustomPainter::DrawPolylineForPosition(const TRect& R, std::vector<TPoint> Points, TColor Color,
                                                 TcxTabPosition Position)
{
    TransformPoints(R, Points, Position);
    DrawPolyline(Points, Color);
}

// ---- content --------------------------------------------------------------------------------------------

int TcxPCCustomPainter::GetTextOrientation() { return FTabControl->GetTextOrientation(); }

// With native painting the caption is laid out upright in the tab's picture, so for layout and
// drawing it counts as horizontal whatever the control says.
int TcxPCCustomPainter::GetEffectiveTextOrientation() { return IsNativePainting() ? 0 : GetTextOrientation(); }

// Asks the control's orientation, not the effective one: a natively painted vertical tab must
// still report true here, as the layout swaps its width and height on that answer.
bool TcxPCCustomPainter::IsTabTextVertical() { return GetTextOrientation() != 0; }

// Both ends are inclusive and an empty range has Last below First: 0 and -1 for a multi-line
// control without tabs, -1 and -2 when a single line shows none. A loop from First to Last then
// does not run.
void TcxPCCustomPainter::GetDisplayedRange(int& First, int& Last)
{
    if (FTabControl->GetMultiLine()) {
        First = 0;
        Last = FTabControl->GetVisibleTabs()->GetCount() - 1;
        return;
    }
    First = FTabControl->GetFirstVisibleTab();
    Last = First == -1 ? -2 : FTabControl->GetLastVisibleTab();
}

std::vector<std::pair<int, int>> TcxPCCustomPainter::GetRowsTabRanges()
{
    // One entry per row, with {-1,-1} for a row without tabs. The max guards against a negative
    // count, which would turn into a huge unsigned size.
    std::vector<std::pair<int, int>> ranges(std::max(FTabControl->GetRowCount(), 0), {-1, -1});
    int first, last;
    GetDisplayedRange(first, last);
    for (int i = first; i <= last; ++i) {
        int row = FInfo->GetTab(i)->DisplayRow;
        // A tab whose row does not fit the current row count is skipped rather than written
        // outside the list.
        if (row < 0 || row >= static_cast<int>(ranges.size())) continue;
        // Indexes rise through the loop, so the first hit sets the start and each later one moves
        // the end. Tabs in rows 0,0,1,1,1 give {0,1} and {2,4}.
        if (ranges[row].first == -1) ranges[row].first = i;
        ranges[row].second = i;
    }
    return ranges;
}

TBitmap* TcxPCCustomPainter::GetCaptionBitmap(int VisibleIndex) { return FInfo->GetTab(VisibleIndex)->GetCaptionBitmap(); }

// Also checks that a handler is set. DoCustomDrawTab calls OnDrawTab without testing it, so this
// has to be true first.
bool TcxPCCustomPainter::IsOwnerDrawn() { return FTabControl->GetOwnerDraw() && FTabControl->OnDrawTab; }

bool TcxPCCustomPainter::DoCustomDrawTab(int VisibleIndex)
{
    // Starts as true, so a handler that leaves it alone gets the default painting. The result is
    // true when the handler cleared it, meaning the tab needs no further drawing.
    bool defaultDraw = true;
    FTabControl->OnDrawTab(FTabControl, FInfo->GetTab(VisibleIndex), defaultDraw);
    return !defaultDraw;
}

void TcxPCCustomPainter::DoDrawTabEx(int VisibleIndex, TFont* Font)
{
    if (FTabControl->OnDrawTabEx) FTabControl->OnDrawTabEx(FTabControl, FInfo->GetTab(VisibleIndex), Font);
}

TSize TcxPCCustomPainter::GetImageSize() { return FTabControl->FImageList->GetImageSize(); }

TSize TcxPCCustomPainter::GetRotatedImageSize() { return FTabControl->FImageList->GetRotatedImageSize(); }

bool TcxPCCustomPainter::HasTabImage(int VisibleIndex)
{
    return GetImageSize().cx >= 1 && FInfo->GetTab(VisibleIndex)->GetImageIndex() >= 0;
}

// Without native painting this is the system's highlight text colour. Otherwise the theme is asked
// for the text colour of the tab's part and state, and when it has none the canvas font's present
// colour is used.
TColor TcxPCCustomPainter::GetHighlightedTextColor(int VisibleIndex)
{
    if (!IsNativePainting()) return clHighlightText;
    int part, state;
    GetTabNativePartAndState(VisibleIndex, part, state);
    COLORREF color = 0;
    if (GetThemeColor(OpenThemeClass(thcTab), part, state, TMT_TEXTCOLOR, color) == S_OK)
        return static_cast<TColor>(color);
    return GetCanvas()->GetFont()->GetColor();
}

void TcxPCCustomPainter::CombineClipRegion(TcxRegion* Region, TcxRegionCombineMode Mode)
{
    TcxCanvas* canvas = GetCanvas();
    if (Mode == rcmSet) {
        canvas->SetClipRegion(Region, rcmSet, true, false);
        return;
    }
    // Indexed by the enum's value, so the order here has to follow TcxRegionCombineMode.
    static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
    const TPoint origin = canvas->GetDeviceOrigin();
    // GDI takes clip regions in device coordinates, so the region is moved by the canvas's origin
    // for the call and moved back afterwards, leaving the caller's region unchanged.
    Region->Shift(origin.x, origin.y);
    ExtSelectClipRgn(canvas->GetHandle(), Region->GetHandle(), modes[Mode]);
    Region->Shift(-origin.x, -origin.y);
}

// Takes the drawn image and caption out of the clip region, so that later drawing of the tab does
// not paint over them. With native painting both go into the tab's picture, and there is nothing
// to protect on the canvas.
void TcxPCCustomPainter::ExcludeTabImageAndText(int VisibleIndex)
{
    if (IsNativePainting()) return;
    // The union is the bounding rectangle, so the gap between image and text is excluded along
    // with them.
    std::unique_ptr<TcxRegion> content(new TcxRegion(RectUnion(DrawnTextRect, DrawnImageRect)));
    if (RectIsEmpty(DrawnTextRect)) content.reset(new TcxRegion(DrawnImageRect));
    std::unique_ptr<TcxRegion> tab(GetTabClipRegion(VisibleIndex));
    // Cut to the tab's own region so that the exclusion does not reach its neighbours. release()
    // gives the region up to CombineWith, while content stays owned here.
    content->CombineWith(tab.release(), rcmIntersect);
    CombineClipRegion(content.get(), rcmSubtract);
}

namespace {

// The caption cut with "..." to fit Width: the text itself when it fits.
String ShortenedCaption(TFont* Font, const String& Text, int Width, int& TextWidth)
{
    auto measure = [&](const String& S) { return static_cast<int>(MeasureCaption(Font, S).cx); };
    TextWidth = measure(Text);
    if (TextWidth <= Width) return Text;
    // Byte offsets at which UTF-8 characters begin. Continuation bytes have the form 10xxxxxx and
    // are passed over, so a cut never splits a character: the bytes 61 C3 A9 give offsets 0 and 1.
    std::vector<size_t> starts;
    for (size_t i = 0; i < Text.size(); ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) starts.push_back(i);
    // Goes from the longest cut to the shortest: "Tabs" is tried as "Tab...", "Ta...", "T..." and
    // "...". The test comes before the decrement, so the unsigned counter ends cleanly after 0.
    for (size_t n = starts.size(); n-- > 0;) {
        String candidate = Text.substr(0, starts[n]) + "...";
        TextWidth = measure(candidate);
        if (TextWidth <= Width) return candidate;
    }
    // Reached when even the dots are too wide. TextWidth then exceeds Width, which is how the
    // caller learns that nothing fits.
    TextWidth = measure("...");
    return "...";
}

// How a caption's text is laid into its rectangle.
constexpr UINT CaptionFormat = DT_SINGLELINE | DT_END_ELLIPSIS | DT_LEFT | DT_TOP;

// Places a box of w by h with offset o and indents T, B in R for an orientation.
TRect PlaceBox(const TRect& R, int Orientation, int W, int H, int O, int T, int B)
{
    // W and O run along the text, H across it, and the box is centred across between the indents.
    // With R {0,0,100,20}, W 30, H 10, O 5, T 2 and B 0 the result is {5,6,35,16}.
    TRect result;
    switch (Orientation) {
    case 0:
        result.left = R.left + O;
        result.top = (R.top + T + R.bottom - B - H) / 2;
        result.right = result.left + W;
        result.bottom = result.top + H;
        break;
    // The text runs upwards, so the offset counts from the bottom edge and the caption's top faces
    // left. The same box in R {0,0,20,100} lands at {6,65,16,95}.
    case 1:
        result.bottom = R.bottom - O;
        result.top = result.bottom - W;
        result.left = (R.left + T + R.right - B - H) / 2;
        result.right = result.left + H;
        break;
    // The text runs downwards and the caption's top faces right, so T is taken from the right
    // edge. The same box in {0,0,20,100} lands at {4,5,14,35}.
    default:
        result.top = R.top + O;
        result.bottom = result.top + W;
        result.right = (R.left + B + R.right - T + H) / 2;
        result.left = result.right - H;
        break;
    }
    return result;
}

}  // namespace

// Works in lengths along and across the caption: it finds the free length, decides whether the
// caption must be cut, then places image and text one after the other. Only PlaceBox turns those
// lengths back into a rectangle for the orientation.
void TcxPCCustomPainter::CalculateTabImageAndTextRects(int VisibleIndex)
{
    TcxTab* tab = FInfo->GetTab(VisibleIndex);
    const bool native = IsNativePainting();
    const int orientation = GetEffectiveTextOrientation();
    const bool vertical = orientation != 0;
    TRect content = tab->GetFullRect();
    if (native) {
        // Laid out along and across the caption, in the tab's upright picture.
        int w = RectWidth(content), h = RectHeight(content);
        if (IsTabTextVertical()) std::swap(w, h);
        content = TRect{0, 0, w, h};
    }
    int available = vertical ? RectHeight(content) : RectWidth(content);
    const int across = vertical ? RectWidth(content) : RectHeight(content);
    const bool hasImage = HasTabImage(VisibleIndex);
    const String caption = tab->GetCaption();
    const int imageBorder = FInfo->GetImageBorder();
    int imageBlock = 0;
    if (hasImage) {
        imageBlock = GetImageSize().cx + 2 * imageBorder;
        // The gap counts only when a text follows. A 16 pixel image with a border of 2 and a
        // distance of 4 takes 24 with a caption and 20 without.
        if (!caption.empty()) imageBlock += GetImageTextDistance();
    }
    const int drawKind = tab->GetDrawKind();
    // The point is a pair of lengths: x is the padding before the content, y the one after it.
    // Both one-pixel steps for the pressed look add to one and take from the other, so the content
    // moves while the free length stays the same.
    auto adjustPadding = [&](TPoint& P) {
        if (native && (drawKind == 2 || drawKind == 9 || drawKind == 12)) std::swap(P.x, P.y);
        if (HasPressedLook()) {
            if (hasImage && GetTextOrientation() == 1) {
                P.x += 1;
                P.y -= 1;
            }
            if (IsTabPressed(VisibleIndex)) {
                P.x -= 1;
                P.y += 1;
            }
        }
    };
    TPoint padding;
    GetTabContentPadding(VisibleIndex, padding);
    adjustPadding(padding);
    int a = available - padding.x - padding.y;
    TcxCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(FTabControl->GetFont());
    TSize textSize = GetTextSize(caption, canvas);
    // With 80 available and 6 of padding on either side, a is 68. An image block of 24 leaves 44,
    // so a caption of 50 is truncated and one of 44 is not.
    const bool truncated = a - imageBlock < textSize.cx;
    if (truncated) {
        // Truncated captions have their own padding. It replaces the first pair, so the
        // adjustments have to be applied again and the free length recomputed.
        GetTruncatedTabContentPadding(VisibleIndex, padding);
        adjustPadding(padding);
        a = available - padding.x - padding.y;
    }
    int textWidth = 0, textHeight = textSize.cy;
    {
        // Only the width of the shortened text is used. The caption is later drawn in full and
        // DT_END_ELLIPSIS cuts it to the rectangle, so that rectangle should end where the dots
        // end.
        String shortened = ShortenedCaption(canvas->GetFont(), caption, std::max(a - imageBlock, 0), textWidth);
        // The text is dropped when even the dots do not fit, or when only the prefix sign is left
        // before them and no letter shows.
        if (textWidth > a - imageBlock || shortened == "&...") textWidth = 0;
        // A height of 0 makes the text rectangle empty, and the painting skips it.
        if (textHeight > across) textHeight = 0;
        if (caption.empty()) textWidth = 0;
    }
    TRect imageIndents, textIndents;
    GetTabImageIndents(VisibleIndex, imageIndents);
    GetTabTextIndents(VisibleIndex, textIndents);
    if (HasPressedLook()) {
        // Raising top and lowering bottom by one moves the centred box by exactly one pixel. For
        // orientation 2 that step goes left, so it is applied while the tab is not pressed; this
        // way pressing moves the content right there too, as for orientation 1, and down for
        // horizontal text.
        if (IsTabPressed(VisibleIndex) != (GetEffectiveTextOrientation() == 2)) {
            imageIndents.top += 1;
            imageIndents.bottom -= 1;
            textIndents.top += 1;
            textIndents.bottom -= 1;
        }
    } else if (FTabControl->GetRotate()) {
        // With equal indents PlaceBox centres the content exactly across the tab.
        imageIndents.top = imageIndents.bottom = 0;
        textIndents.top = textIndents.bottom = 0;
    }
    if (MirrorsTabIndents() && (drawKind == 5 || drawKind == 7 || drawKind == 10)) {
        std::swap(imageIndents.top, imageIndents.bottom);
        std::swap(textIndents.top, textIndents.bottom);
    }
    const bool rotate = FTabControl->GetRotate();
    int position = padding.x;
    // Spare length is split evenly: a of 68, an image block of 24 and a text of 30 leave 14, so
    // the content starts 7 after the padding. A truncated caption starts right at the padding, and
    // a rotated tab's image stays there too.
    if (!truncated && !(hasImage && rotate)) position += (a - (imageBlock + textWidth)) / 2;
    TRect imageRect{}, textRect{};
    if (hasImage) {
        TSize image = GetImageSize();
        imageRect = PlaceBox(content, orientation, image.cx, image.cy, position + imageBorder, imageIndents.top,
                             imageIndents.bottom);
        position += GetImageTextDistance() + 2 * imageBorder + image.cx;
    }
    if (textWidth > 0) {
        // On a rotated tab only the text is centred, in what remains behind the image. With 80
        // available, position 30, a trailing padding of 6 and a text of 30, it moves on by 7 to
        // 37.
        if (!truncated && hasImage && rotate) position += (available - position - padding.y - textWidth) / 2;
        textRect = PlaceBox(content, orientation, textWidth, textHeight, position, textIndents.top,
                            textIndents.bottom);
    }
    // An absent image or caption is passed on as an empty rectangle.
    SetTabImageAndTextRects(VisibleIndex, imageRect, textRect);
}

void TcxPCCustomPainter::DrawCaption(TcxCanvas* ACanvas, TBitmap* Bitmap, TRect R, const String& Caption,
                                     TColor Background, bool Enabled, bool Native)
{
    if (Native) {
        // Straight into the tab's picture, in the canvas font.
        Bitmap->GetCanvas()->GetFont()->Assign(ACanvas->GetFont());
    } else {
        // The bitmap covers just the caption, so R is moved to the origin after the fill. In the
        // native case R keeps its place within the tab's picture.
        FillBitmap(Bitmap, ACanvas, TSize{RectWidth(R), RectHeight(R)}, Background);
        R = TRect{0, 0, RectWidth(R), RectHeight(R)};
    }
    // Runs after the fill and before the text, so that whatever it puts into the bitmap lies
    // beneath the caption. It uses the drawn tab's rectangle and index, which must be set by then.
    PrepareTabBitmap(Bitmap, DrawnTextRect, DrawnTabIndex);
    TCanvas* target = Bitmap->GetCanvas();
    // A clear brush keeps the text's background from covering what is already in the bitmap.
    target->GetBrush()->SetStyle(bsClear);
    const UINT flags = CaptionFormat;
    // Only an enabled caption is drawn by the theme; a disabled one in a native picture goes on to
    // the embossed drawing below.
    if (Native && Enabled) {
        int part, state;
        GetTabNativePartAndState(DrawnTabIndex, part, state);
        DrawThemeTextAnsi(OpenThemeClass(thcTab), target->GetHandle(), part, state, Caption, -1, flags, 0,
                          RECT{R.left, R.top, R.right, R.bottom});
        return;
    }
    if (!Enabled) {
        // Embossed: a light copy one pixel right and down, the shadow in place.
        RECT light{R.left + 1, R.top + 1, R.right + 1, R.bottom + 1};
        target->GetFont()->SetColor(clBtnHighlight);
        ::DrawText(target->GetHandle(), Caption, &light, flags);
        target->GetFont()->SetColor(clBtnShadow);
    }
    RECT r{R.left, R.top, R.right, R.bottom};
    ::DrawText(target->GetHandle(), Caption, &r, flags);
}

void TcxPCCustomPainter::DrawCaptionInPlace(TcxCanvas* ACanvas, const TRect& R, const String& Caption,
                                            TColor Background)
{
    // The caption's rectangle in the tab's colour, then the text clipped to
    // it: the pixels a picture of the caption copied there would give.
    TBrush* brush = ACanvas->GetBrush();
    // The canvas is shared with the rest of the painting, so the brush's style and colour are kept
    // here and put back at the end.
    const TBrushStyle style = brush->GetStyle();
    const TColor color = brush->GetColor();
    brush->SetStyle(bsSolid);
    brush->SetColor(Background);
    ACanvas->FillRect(R);
    brush->SetStyle(bsClear);
    RECT r{R.left, R.top, R.right, R.bottom};
    ::DrawText(ACanvas->GetHandle(), Caption, &r, CaptionFormat);
    brush->SetColor(color);
    brush->SetStyle(style);
}

void TcxPCCustomPainter::PaintTabImageAndText(int VisibleIndex)
{
    TcxTab* tab = FInfo->GetTab(VisibleIndex);
    TcxCanvas* canvas = GetCanvas();
    // Set before any drawing, because DrawCaption finds the tab's theme part and state through it.
    DrawnTabIndex = VisibleIndex;
    canvas->GetFont()->Assign(FTabControl->GetFont());
    if (tab->GetHighlighted())
        canvas->GetFont()->SetColor(GetHighlightedTextColor(VisibleIndex));
    else if (tab->IsHot())
        canvas->GetFont()->SetColor(FInfo->HotTrackColor());
    else
        canvas->GetFont()->SetColor(clBtnText);
    DoDrawTabEx(VisibleIndex, canvas->GetFont());
    // The rectangles tested and drawn into below come from this layout, so it has to run first.
    CalculateTabImageAndTextRects(VisibleIndex);
    const TColor background = GetTabColor(VisibleIndex);
    const bool enabled = tab->IsEnabled();
    // A themed tab's image and caption go into its picture.
    TBitmap* picture = IsNativePainting() ? tab->GetNativeBitmap() : nullptr;
    std::unique_ptr<TcxCanvas> pictureCanvas(picture ? new TcxCanvas(picture->GetCanvas()) : nullptr);
    if (tab->GetImageIndex() != -1 && !RectIsEmpty(DrawnImageRect))
        FTabControl->FImageList->Draw(picture ? pictureCanvas.get() : canvas, DrawnImageRect.left,
                                      DrawnImageRect.top, tab->GetImageIndex(), enabled, background);
    const String caption = tab->GetCaption();
    if (!caption.empty() && !RectIsEmpty(DrawnTextRect)) {
        const int orientation = GetEffectiveTextOrientation();
        if (picture) {
            DrawCaption(canvas, picture, DrawnTextRect, caption, background, enabled, true);
        } else if (orientation != 0) {
            TBitmap* bitmap = tab->GetCaptionBitmap();
            // The rotated caption is drawn once and then reused for as long as the tab keeps the
            // bitmap. Text, colours and size stay as they were at that moment, so a change to them
            // shows only after the tab has dropped it.
            if (!bitmap) {
                bitmap = tab->CreateCaptionBitmap();
                // Width and height are exchanged because the text is drawn upright and rotated
                // afterwards: a place 12 wide and 60 high needs a bitmap 60 wide and 12 high.
                TRect r{0, 0, RectHeight(DrawnTextRect), RectWidth(DrawnTextRect)};
                DrawCaption(canvas, bitmap, r, caption, background, enabled);
                canvas->RotateBitmap(bitmap, orientation == 1 ? 1 : 2);
            }
            canvas->Draw(DrawnTextRect.left, DrawnTextRect.top, bitmap);
        } else if (enabled && !PreparesTabBitmap()) {
            // The short way without a bitmap. It neither embosses nor calls PrepareTabBitmap,
            // hence both conditions.
            DrawCaptionInPlace(canvas, DrawnTextRect, caption, background);
        } else {
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf32bit);
            DrawCaption(canvas, &bitmap, DrawnTextRect, caption, background, enabled);
            canvas->Draw(DrawnTextRect.left, DrawnTextRect.top, &bitmap);
        }
    }
    // Has to come after the image and caption are drawn, or they would be clipped away themselves.
    ExcludeTabImageAndText(VisibleIndex);
    canvas->GetFont()->Assign(FTabControl->GetFont());
}

// ---- the painters factory ---------------------------------------------------------------------------

namespace {

// A registered class with one painter of it made without a control. Whatever is asked of that
// painter must not reach for its tab control, which is null.
struct FactoryEntry {
    TClass Class;
    std::unique_ptr<TcxPCCustomPainter> Answers;   // answers the class-level questions
};

// Kept in order of registration, which decides between classes that would answer alike.
struct Factory {
    std::vector<FactoryEntry> Classes;
};

// Null before the first registration and again once the last class is removed.
Factory* GFactory = nullptr;

TcxPainterStyleCode TabPainterStyle(TcxLookAndFeel* LookAndFeel)
{
    return LookAndFeel->GetPainterForThemeClass(thcTab)->PainterStyle();
}

}  // namespace

void TcxPCPaintersFactory::AddPainterClass(TClass AClass)
{
    if (!GFactory) GFactory = new Factory;
    // Registering a class twice has no effect; it keeps its first place in the order.
    for (const FactoryEntry& e : GFactory->Classes)
        if (e.Class == AClass) return;
    std::unique_ptr<TcxPCCustomPainter> answers(CreateAs<TcxPCCustomPainter>(AClass, nullptr));
    GFactory->Classes.push_back(FactoryEntry{AClass, std::move(answers)});
}

void TcxPCPaintersFactory::RemovePainterClass(TClass AClass)
{
    if (!GFactory) return;
    auto& list = GFactory->Classes;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const FactoryEntry& e) { return e.Class == AClass; }),
               list.end());
    if (list.empty()) {
        delete GFactory;
        GFactory = nullptr;
    }
}

bool TcxPCPaintersFactory::Exists() { return GFactory != nullptr; }

int TcxPCPaintersFactory::Count() { return GFactory ? static_cast<int>(GFactory->Classes.size()) : 0; }

// The factory must exist and Index lie between 0 and Count() - 1; at() throws std::out_of_range
// beyond that.
TClass TcxPCPaintersFactory::GetItem(int Index) { return GFactory->Classes.at(Index).Class; }

// The painter belongs to its entry, so the pointer holds until the class is removed. Adding
// classes moves only the owning pointers and does not disturb it.
const TcxPCCustomPainter* TcxPCPaintersFactory::ClassAnswers(TClass AClass)
{
    if (!GFactory) return nullptr;
    for (const FactoryEntry& e : GFactory->Classes)
        if (e.Class == AClass) return e.Answers.get();
    return nullptr;
}

// Searches in order of registration, so of two classes with the same style ID the earlier one is
// found. An unknown ID gives null, which GetPainterInstance answers with an exception.
TClass TcxPCPaintersFactory::GetPainterClass(TcxPCStyleID StyleID)
{
    if (!GFactory) return nullptr;
    for (const FactoryEntry& e : GFactory->Classes)
        if (e.Answers->GetStyleID() == StyleID) return e.Class;
    return nullptr;
}

TcxPCStyleID TcxPCPaintersFactory::FindDefaultStyleID(TcxLookAndFeel* LookAndFeel)
{
    if (!GFactory) return -1;
    // Searched backwards, so a class registered later takes precedence over earlier ones. -1 means
    // that none claims this look-and-feel.
    for (auto it = GFactory->Classes.rbegin(); it != GFactory->Classes.rend(); ++it)
        if (it->Answers->IsDefaultForLookAndFeel(LookAndFeel)) return it->Answers->GetStyleID();
    return -1;
}

TcxPCStyleID TcxPCPaintersFactory::GetDefaultStyleID(TcxLookAndFeel* LookAndFeel)
{
    if (!GFactory || GFactory->Classes.empty())
        throw Exception("TcxPCPaintersFactory.GetDefaultStyleID: " + GetLocalizedResString(&scxPCNoRegisteredStyles));
    // Asks which class accepts the look-and-feel, again the latest first, and falls back on the
    // first one registered. With A, B and C registered, B is chosen if only A and B accept, and A
    // if none does.
    for (auto it = GFactory->Classes.rbegin(); it != GFactory->Classes.rend(); ++it)
        if (it->Answers->AcceptsLookAndFeel(LookAndFeel)) return it->Answers->GetStyleID();
    return GFactory->Classes.front().Answers->GetStyleID();
}

TcxPCCustomPainter* TcxPCPaintersFactory::GetPainterInstance(TClass AClass, TcxCustomTabControl* Control)
{
    if (!AClass)
        throw Exception("TcxPCPaintersFactory.GetPainterInstance: " + GetLocalizedResString(&scxPCPainterClassIsNil));
    // The new painter belongs to the caller, just as AddPainterClass takes over the one it
    // creates.
    return CreateAs<TcxPCCustomPainter>(AClass, Control);
}

// The look-and-feel's painter code for tabs, for the painters' class-level answers.
TcxPainterStyleCode TabLookAndFeelStyle(TcxLookAndFeel* LookAndFeel) { return TabPainterStyle(LookAndFeel); }

/*
 * Carries a grid drag from the press to the drop and keeps its floating picture and arrows in step
 * with it. Init stores the press point; BeginDragAndDrop then paints the source cell into a bitmap
 * and works out from both where the picture is held, so Init has to run first. Mouse moves shift
 * the picture's window, while changes of the dirty flag hide or show picture and arrows together.
 * Derived classes supply the source cell and the drop area; without a cell the picture stays empty
 * and is not shown.
 */
#include "ui/grid/cxGridDragAndDrop.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "platform/win/Region.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/grid/cxGrid.h"

// ---- the base ------------------------------------------------------------------------

TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}

// Null when the control is not a grid site; the view, controller and view info getters below pass
// that null on.
TcxGridSite* TcxCustomGridDragAndDropObject::GetSite() const { return dynamic_cast<TcxGridSite*>(GetControl()); }

TcxCustomGridView* TcxCustomGridDragAndDropObject::GetGridView() const
{
    TcxGridSite* site = GetSite();
    return site ? site->GetGridView() : nullptr;
}

TcxCustomGridController* TcxCustomGridDragAndDropObject::GetController() const
{
    TcxCustomGridView* view = GetGridView();
    return view ? view->GetController() : nullptr;
}

TcxCustomGridViewInfo* TcxCustomGridDragAndDropObject::GetViewInfo() const
{
    TcxCustomGridView* view = GetGridView();
    return view ? view->GetViewInfo() : nullptr;
}

void TcxCustomGridDragAndDropObject::Init(const TPoint& P, TcxCustomGridHitTest*) { StartPoint = P; }

void TcxCustomGridDragAndDropObject::EndDragAndDrop(bool Accepted)
{
    // The inherited end runs first, so the designer hears of the change after it; a refused drag
    // reports nothing.
    TcxDragAndDropObject::EndDragAndDrop(Accepted);
    if (Accepted)
        if (TcxCustomGrid* grid = GetGridView() ? GetGridView()->GetGrid() : nullptr) grid->DesignerModified();
}

// ---- moving an item ------------------------------------------------------------------

namespace {

// The colour no arrow pixel has: what is left of it is cut out of the shape.
constexpr COLORREF kArrowKey = RGB(255, 0, 255);

// The pixels of a bitmap that are not AKey, as a region of the bitmap.
HRGN ShapeOfPixels(HDC ADC, int AWidth, int AHeight, COLORREF AKey)
{
    // Starts as an empty region, so a bitmap made of the key colour alone gives an empty shape.
    // The caller owns the result and deletes it.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth;) {
            if (GetPixel(ADC, x, y) == AKey) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < AWidth && GetPixel(ADC, x, y) != AKey) ++x;
            // One rectangle covers a whole run of pixels, with right and bottom exclusive: in row
            // 4, pixels 2 to 4 give (2, 4, 5, 5).
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(shape, shape, run, RGN_OR);
            DeleteObject(run);
        }
    return shape;
}

// A bitmap is drawn on through the one device context its canvas holds it
// in, and no other context can take it meanwhile: the window gets a copy
// that no canvas holds.
void ShowPictureIn(TFeedbackWindow& AWindow, TBitmap* APicture, HRGN AShape = nullptr)
{
    TBitmap free;
    free.Assign(APicture);
    AWindow.SetPicture(free.GetHandle(), AShape);
}

}  // namespace

TcxCustomGridMovingObject::TcxCustomGridMovingObject(TcxControl* AControl) : TcxCustomGridDragAndDropObject(AControl) {}

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() = default;

void TcxCustomGridMovingObject::GetHotSpot(TPoint& P)
{
    TRect source;
    GetSourceBounds(source);
    // An empty source has no picture to hold: the hot spot is its corner.
    if (source.Width() <= 0 || source.Height() <= 0 || !FDragImage) {
        P = TPoint{0, 0};
        return;
    }
    // Scales the press from the source's size to the picture's: 50 into a source 200 wide is 25 in
    // a picture 100 wide. With equal sizes it is the plain offset.
    P.x = MulDiv(StartPoint.x - source.left, FDragImage->GetWidth(), source.Width());
    P.y = MulDiv(StartPoint.y - source.top, FDragImage->GetHeight(), source.Height());
}

void TcxCustomGridMovingObject::GetArrowPoints(TcxArrowPlace AKind, const TRect& R, TPoint (&P)[7])
{
    // Right and bottom are exclusive, so the last pixels drawn are Rt - 1 and B - 1. The fixed
    // offsets fit the sizes GetArrowBounds makes: 9 by 11 for sideways arrows, 11 by 9 for upright
    // ones. Kind 1 in an 11 by 9 rectangle has its tip at (5, 8).
    const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
    switch (AKind) {
    case 0:
        P[0] = {L + 3, T}, P[1] = {L + 3, T + 3}, P[2] = {L, T + 3}, P[3] = {L, B - 4}, P[4] = {L + 3, B - 4},
        P[5] = {L + 3, B - 1}, P[6] = {Rt - 1, T + 5};
        break;
    case 1:
        P[0] = {L + 3, T}, P[1] = {Rt - 4, T}, P[2] = {Rt - 4, T + 3}, P[3] = {Rt - 1, T + 3}, P[4] = {L + 5, B - 1},
        P[5] = {L, T + 3}, P[6] = {L + 3, T + 3};
        break;
    case 2:
        P[0] = {Rt - 4, T}, P[1] = {Rt - 4, T + 3}, P[2] = {Rt - 1, T + 3}, P[3] = {Rt - 1, B - 4}, P[4] = {Rt - 4, B - 4},
        P[5] = {Rt - 4, B - 1}, P[6] = {L, T + 5};
        break;
    default:
        P[0] = {L + 3, B - 1}, P[1] = {Rt - 4, B - 1}, P[2] = {Rt - 4, B - 4}, P[3] = {Rt - 1, B - 4}, P[4] = {L + 5, T},
        P[5] = {L, B - 4}, P[6] = {L + 3, B - 4};
        break;
    }
}

void TcxCustomGridMovingObject::GetArrowBounds(TcxArrowPlace AKind, TRect& R)
{
    // R first holds the drop area in client coordinates and is replaced at the end by the arrow's
    // rectangle on the screen.
    GetArrowArea(AKind, R);
    TRect clip;
    GetArrowsClipBounds(clip);
    // Arrows of a place beyond the view stand at its edge.
    R.left = std::clamp<LONG>(R.left, clip.left, clip.right - 1);
    R.right = std::clamp<LONG>(R.right, clip.left, clip.right - 1);
    R.top = std::clamp<LONG>(R.top, clip.top, clip.bottom - 1);
    R.bottom = std::clamp<LONG>(R.bottom, clip.top, clip.bottom - 1);
    TRect arrow;
    switch (AKind) {
    case 1:
        // The arrow stands above the area with its tip over the left edge: for left 200 and top 50
        // it takes x 195 to 205 and y 41 to 49, and the tip is at (200, 49).
        arrow = MakeRect(R.left - 5, R.top - 9, R.left + 6, R.top);
        break;
    case 3:
        arrow = MakeRect(R.left - 5, R.bottom, R.left + 6, R.bottom + 9);
        break;
    case 0:
        // Sideways arrows are centred on the area's top edge, not on its middle: the tip lies 5
        // pixels down, at R.top.
        arrow = MakeRect(R.left - 9, R.top - 5, R.left, R.top + 6);
        break;
    default:
        arrow = MakeRect(R.right, R.top - 5, R.right + 9, R.top + 6);
        break;
    }
    const TPoint origin = GetControl()->ClientToScreen(TPoint{0, 0});
    R = RectOffset(arrow, origin.x, origin.y);
}

void TcxCustomGridMovingObject::GetArrowsClipBounds(TRect& R) { R = GetViewInfo()->GetClientBounds(); }

void TcxCustomGridMovingObject::GetImageBounds(const TPoint& P, TRect& R)
{
    const TPoint screen = GetControl()->ClientToScreen(P);
    const int width = FDragImage ? FDragImage->GetWidth() : 0;
    const int height = FDragImage ? FDragImage->GetHeight() : 0;
    // Taking off the hot spot keeps the pressed point of the picture under the mouse.
    R = MakeBounds(screen.x - FHotSpot.x, screen.y - FHotSpot.y, width, height);
}

void TcxCustomGridMovingObject::GetSourceBounds(TRect& R)
{
    if (TcxCustomGridCellViewInfo* cell = GetSourceCell()) R = cell->Bounds;
    else R = TRect{};
}

void TcxCustomGridMovingObject::InitDragImage()
{
    TRect source;
    GetSourceBounds(source);
    // Sizes below zero become 0, which leaves the bitmap empty and ends the painting here.
    FDragImage->SetWidth(std::max<int>(0, source.Width()));
    FDragImage->SetHeight(std::max<int>(0, source.Height()));
    if (FDragImage->GetEmpty()) return;
    TcxCustomGridCellViewInfo* cell = GetSourceCell();
    if (!cell) return;
    // The cell paints at its own place: the bitmap's origin moves there.
    HDC dc = FDragImage->GetCanvas()->GetHandle();
    POINT old{};
    // Maps the source's top left corner to pixel (0, 0): a cell at (120, 30) fills the bitmap from
    // its corner. The old origin is put back after painting.
    SetWindowOrgEx(dc, source.left, source.top, &old);
    cell->Paint(FDragImageCanvas.get());
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

void TcxCustomGridMovingObject::BeginDragAndDrop()
{
    FDragImage = std::make_unique<TBitmap>();
    FDragImageCanvas = std::make_unique<TcxCanvas>(FDragImage->GetCanvas());
    InitDragImage();
    // Needs the finished picture, since the hot spot is scaled to its size.
    GetHotSpot(FHotSpot);
    if (TcxGridSite* site = GetSite()) RedrawControlNow(site);
    TcxCustomGridDragAndDropObject::BeginDragAndDrop();
}

void TcxCustomGridMovingObject::DirtyChanged()
{
    TcxCustomGridDragAndDropObject::DirtyChanged();
    // Both go while the drop place is worked out, and come back after it.
    if (GetDirty()) HideImage();
    if (GetDirty()) HideArrows();
    else ShowArrows();
    if (!GetDirty()) ShowImage();
}

void TcxCustomGridMovingObject::DragAndDrop(const TPoint& P, bool& Accepted)
{
    // A picture already showing moves to P; a hidden one is shown at CurMousePos instead.
    TcxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
    if (FImageVisible) MoveImage(P);
    else ShowImage();
}

TCursor TcxCustomGridMovingObject::GetDragCursor(bool Accepted)
{
    if (Accepted) return crArrow;
    return CanRemove() ? crGridRemove : crGridNoDrop;
}

void TcxCustomGridMovingObject::SuspendFeedback()
{
    // Hides the windows without touching the dirty flag, unlike HideFeedback, so ResumeFeedback
    // can bring them back directly.
    HideImage();
    HideArrows();
}

void TcxCustomGridMovingObject::ResumeFeedback()
{
    ShowArrows();
    ShowImage();
}

void TcxCustomGridMovingObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxCustomGridDragAndDropObject::BeforeEndDragAndDrop(Accepted);
    FImageWindow.reset();
    // The canvas wrapper goes before the bitmap whose canvas it wraps.
    FDragImageCanvas.reset();
    FDragImage.reset();
}

void TcxCustomGridMovingObject::ShowArrows()
{
    if (!CanShowArrows()) {
        HideArrows();
        return;
    }
    for (int index = 0; index < 2; ++index) {
        // Upright arrows take kinds 1 and 3, sideways ones 0 and 2, so the two of a pair point at
        // each other.
        const TcxArrowPlace kind = ArrowKind(index);
        TRect bounds;
        GetArrowBounds(kind, bounds);
        TBitmap picture;
        picture.SetWidth(bounds.Width());
        picture.SetHeight(bounds.Height());
        TCanvas* canvas = picture.GetCanvas();
        // Whatever the polygon leaves in this colour is cut from the window's shape.
        canvas->GetBrush()->SetColor(static_cast<TColor>(kArrowKey));
        canvas->FillRect(MakeRect(0, 0, bounds.Width(), bounds.Height()));
        TPoint points[7];
        GetArrowPoints(kind, MakeRect(0, 0, bounds.Width(), bounds.Height()), points);
        canvas->GetBrush()->SetColor(clLime);
        canvas->GetPen()->SetColor(clBlack);
        canvas->Polygon(points, 7);
        HRGN shape = ShapeOfPixels(canvas->GetHandle(), bounds.Width(), bounds.Height(), kArrowKey);
        auto& window = FArrowWindows[index];
        if (!window) window = std::make_unique<TFeedbackWindow>();
        ShowPictureIn(*window, &picture, shape);
        DeleteObject(shape);
        window->ShowAt(TPoint{bounds.left, bounds.top});
    }
    FArrowsVisible = true;
}

void TcxCustomGridMovingObject::HideArrows()
{
    if (!FArrowsVisible) return;
    for (auto& window : FArrowWindows)
        if (window) window->Hide();
    FArrowsVisible = false;
}

void TcxCustomGridMovingObject::ShowImage()
{
    if (!FDragImage || FDragImage->GetEmpty()) return;   // an empty source shows nothing
    FImagePos = CurMousePos;
    TRect bounds;
    GetImageBounds(FImagePos, bounds);
    // The picture is handed over once, when the window is made; later calls only place the window.
    if (!FImageWindow) {
        FImageWindow = std::make_unique<TFeedbackWindow>();
        ShowPictureIn(*FImageWindow, FDragImage.get());
    }
    FImageWindow->ShowAt(TPoint{bounds.left, bounds.top});
    FImageVisible = true;
}

void TcxCustomGridMovingObject::HideImage()
{
    if (!FImageVisible) return;
    if (FImageWindow) FImageWindow->Hide();
    FImageVisible = false;
}

void TcxCustomGridMovingObject::MoveImage(const TPoint& P)
{
    // Skips moves to the same point. Otherwise the window must exist, as it does once ShowImage
    // has set FImageVisible.
    if (P == FImagePos) return;
    FImagePos = P;
    TRect bounds;
    GetImageBounds(P, bounds);
    FImageWindow->ShowAt(TPoint{bounds.left, bounds.top});
}

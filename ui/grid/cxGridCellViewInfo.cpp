// Cells: layout, params, mouse states, hints and painting of any cell of a
// grid, and of a cell that belongs to a view.

#include <algorithm>
#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridViewParts.h"

// ---- any cell ------------------------------------------------------------------------

TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo()
{
    // In this destructor virtual calls no longer reach derived overrides such as GetControl. A
    // derived class that needs them for the cleanup must call BeforeDestruction from its own
    // destructor, as the view cell does; the call here then returns at once.
    BeforeDestruction();
    EndMouseTracking(this);
}

void TcxCustomGridCellViewInfo::BeforeDestruction()
{
    // The flag makes the cleanup run once, however many destructors in the chain ask for it. It is
    // set before the links are released, so code reached from there already sees a dying cell.
    if (FIsDestroying) return;
    FIsDestroying = true;
    ReleaseOutsideLinks();
}

// Cuts the references by which the popup, the control and the mouse tracking can reach this cell.
// Both destruction and LeaveLayout use it, so it must leave the cell usable.
void TcxCustomGridCellViewInfo::ReleaseOutsideLinks()
{
    // Nothing that outlives the cell's place in the layout may keep reaching it.
    if (DropDownWindowExists())
        if (IcxCustomGridPopup* popup = GetDropDownWindow(); popup && popup->GetPopupOwner() == this)
            popup->SetOwner(nullptr);
    // Capture is dropped only if this cell holds it; another object's capture stays untouched.
    if (TcxControl* control = GetControl(); control && control->GetMouseCaptureObject() == this)
        control->SetMouseCaptureObject(nullptr);
    // The state is assigned directly, not through SetState, so no state hooks or repaint run for a
    // cell on its way out. StateChanged would have ended the mouse tracking, hence the explicit
    // call below.
    State = gcsNormal;
    EndMouseTracking(this);
}

// Puts the layout fields back to their defaults so that the cell can be laid out afresh. It
// releases no popup, capture or tracking, which is the work of ReleaseOutsideLinks and has to come
// first.
void TcxCustomGridCellViewInfo::ResetLayoutState()
{
    assert(!FIsDestroying && !FIsCalculatingParams);
    Calculated = false;
    AlignmentHorz = taLeftJustify;
    AlignmentVert = vaTop;
    Borders = TcxBorders{};
    // With this flag cleared, the next CalculateParams runs DoCalculateParams again instead of
    // keeping the old text, font and borders.
    ParamsCalculated = false;
    State = gcsNormal;
    Text.clear();
    CellVisible = true;
    Bounds = TRect{};
    MultiLine = MultiLinePainting = false;
    Params = TcxViewParams{};
    FContentBounds = FTextAreaBounds = TRect{};
    // The two rectangles count only while their flags are set; clearing the flags makes
    // GetContentBounds and GetTextAreaBounds derive them from the new Bounds.
    FContentBoundsSet = FTextAreaBoundsSet = false;
}

void TcxCustomGridCellViewInfo::MouseLeave()
{
    // While the cell holds the capture, MouseMove decides between hot and pressed, so leaving the
    // cell must not end the press.
    if (GetMouseCapture()) return;
    // A pressed cell with a drop-down window keeps its state, because the mouse leaves the cell on
    // its way to the popup.
    if (State == gcsHot || (State == gcsPressed && !HasDropDownWindow())) SetState(gcsNormal);
}

// Reads the canvas settings back into Params, which is how a handler's font or colour change
// reaches the default drawing. DoPaint undoes the change afterwards.
void TcxCustomGridCellViewInfo::AfterCustomDraw(TcxCanvas* ACanvas) { ACanvas->GetParams(Params); }

void TcxCustomGridCellViewInfo::BeforeCustomDraw(TcxCanvas* ACanvas) { ACanvas->SetParams(Params); }

void TcxCustomGridCellViewInfo::CalculateContentBounds(TRect& R)
{
    R = Bounds;
    if (Borders.Contains(bLeft)) R.left += GetBorderWidth(bLeft);
    if (Borders.Contains(bTop)) R.top += GetBorderWidth(bTop);
    if (Borders.Contains(bRight)) R.right -= GetBorderWidth(bRight);
    if (Borders.Contains(bBottom)) R.bottom -= GetBorderWidth(bBottom);
}

// The order matters: the width comes last, so that a CalculateWidth that measures text finds
// Params, Borders and Text filled. A nested CalculateParams returns at once during this call and
// would not fill them.
void TcxCustomGridCellViewInfo::DoCalculateParams()
{
    AlignmentHorz = GetAlignmentHorz();
    AlignmentVert = GetAlignmentVert();
    GetViewParams(Params);
    Borders = GetBorders();
    GetText(Text);
    MultiLine = GetMultiLine();
    MultiLinePainting = GetMultiLinePainting();
    SetWidth(CalculateWidth());
}

void TcxCustomGridCellViewInfo::DoInvalidate()
{
    if (TcxControl* control = GetControl()) control->InvalidateRect(Bounds, false);
}

bool TcxCustomGridCellViewInfo::RunCustomDraw(TcxCanvas* ACanvas, bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*))
{
    // The handler draws with the canvas set from the params and leaves its
    // changes there for the default drawing that follows.
    BeforeCustomDraw(ACanvas);
    // A true result means the handler has drawn everything itself; the params are then not read
    // back, as no default drawing follows.
    const bool done = (this->*ADraw)(ACanvas);
    if (!done) AfterCustomDraw(ACanvas);
    return done;
}

bool TcxCustomGridCellViewInfo::CustomDraw(TcxCanvas* ACanvas)
{
    return HasCustomDraw() && RunCustomDraw(ACanvas, &TcxCustomGridCellViewInfo::DoCustomDraw);
}

bool TcxCustomGridCellViewInfo::CustomDrawBackground(TcxCanvas* ACanvas)
{
    return HasCustomDrawBackground() && RunCustomDraw(ACanvas, &TcxCustomGridCellViewInfo::DoCustomDrawBackground);
}

void TcxCustomGridCellViewInfo::CalculateParams()
{
    // The second test stops recursion: TextWidth and TextHeight call CalculateParams themselves
    // and may be reached from within DoCalculateParams.
    if (ParamsCalculated || FIsCalculatingParams) return;
    FIsCalculatingParams = true;
    // Runs on an exception too, so the cell never stays marked as calculating; it then counts as
    // calculated with whatever was filled in so far.
    auto done = guard::on_exit([this] {
        FIsCalculatingParams = false;
        ParamsCalculated = true;
    });
    DoCalculateParams();
}

// Builds the strip outward from the content bounds. With Bounds 0,0,100,20 and four borders of
// width 1, the content is 1,1,99,19. The top strip becomes 1,0,99,1 and the left one, stretched
// over the corners, 0,0,1,20, so no two strips overlap.
void TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ABorder, TRect& R)
{
    R = GetContentBounds();
    const int width = GetBorderWidth(ABorder);
    switch (ABorder) {
    case bLeft:
        R.right = R.left;
        R.left -= width;
        break;
    case bTop:
        R.bottom = R.top;
        R.top -= width;
        break;
    case bRight:
        R.left = R.right;
        R.right += width;
        break;
    case bBottom:
        R.top = R.bottom;
        R.bottom += width;
        break;
    }
    // The side strips take the corners.
    if (ABorder == bLeft || ABorder == bRight) {
        if (Borders.Contains(bTop)) R.top -= GetBorderWidth(bTop);
        if (Borders.Contains(bBottom)) R.bottom += GetBorderWidth(bBottom);
    }
}

bool TcxCustomGridCellViewInfo::GetMouseCapture()
{
    TcxControl* control = GetControl();
    return control && control->GetMouseCaptureObject() == this;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridCellPainter>(ACanvas, this);
}

// Keeps 2 pixels free on each side: a text area of 0,0,100,20 gives text bounds of 2,2,98,18.
// Measuring, painting and the hint test all start from this rectangle.
void TcxCustomGridCellViewInfo::GetTextBounds(TRect& R) { R = RectInflate(GetTextAreaBounds(), -2, -2); }

int TcxCustomGridCellViewInfo::GetTextAttributes(bool AForPainting)
{
    static const int kHorz[] = {1, 2, 4};   // left, right, centre
    static const int kVert[] = {8, 16, 32}; // top, bottom, centre
    // The alignment values index the tables directly, so the order of the enums must match the
    // order of the entries. Left, top and a single line without ellipsis give 1 | 8 | 64 = 73.
    int flags = kHorz[AlignmentHorz] | kVert[AlignmentVert];
    // Layout and painting may differ in line breaking, so the caller has to say which of the two
    // it measures or draws for.
    const bool wordBreak = AForPainting ? MultiLinePainting : MultiLine;
    flags |= wordBreak ? 1024 : 64;
    if (GetShowEndEllipsis()) flags |= 2048;
    return flags;
}

int TcxCustomGridCellViewInfo::GetCellHeightFor(TcxCustomGridViewInfo* AViewInfo, TcxLookAndFeelPainterClass APainter)
{
    CalculateParams();
    // A single line takes its height from the font alone, so it doesn't depend on the text; only
    // multi-line text has to be measured.
    const int textHeight = MultiLine ? TextHeight(false) : AViewInfo->GetFontHeight(Params.Font);
    return GetCellHeight(textHeight, APainter);
}

bool TcxCustomGridCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest)
{
    // Only the class is compared, so a hit on another cell of the same kind passes as well.
    // MouseMove therefore also checks ViewInfo.
    return AHitTest && AHitTest->ClassType()->InheritsFrom(GetHitTestClass());
}

void TcxCustomGridCellViewInfo::DoOffset(int DX, int DY)
{
    Bounds = RectOffset(Bounds, DX, DY);
    // Only cached rectangles are moved. One not yet cached will be derived from the shifted
    // Bounds, and moving it here as well would serve no purpose.
    if (FContentBoundsSet) FContentBounds = RectOffset(FContentBounds, DX, DY);
    if (FTextAreaBoundsSet) FTextAreaBounds = RectOffset(FTextAreaBounds, DX, DY);
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool Value)
{
    TcxControl* control = GetControl();
    // Since the request must differ from the current holding, false releases the capture only when
    // this very cell has it.
    if (!control || Value == GetMouseCapture()) return;
    control->SetMouseCaptureObject(Value ? this : nullptr);
}

void TcxCustomGridCellViewInfo::StateChanged()
{
    if (InvalidateOnStateChange()) Invalidate();
    if (State == gcsNormal) {
        EndMouseTracking(this);
    } else if (State == gcsHot) {
        // The control's window watches the mouse leave the cell.
        if (auto* control = GetControl()) BeginMouseTracking(control, Bounds, this);
    }
    // Capture is taken before the popup opens. A press without a drop-down window ends here, and
    // MouseUp completes it.
    if (State == gcsPressed && CaptureMouseOnPress()) SetMouseCapture(true);
    if (State == gcsPressed && GetDropDownWindow()) DropDown();
}

void TcxCustomGridCellViewInfo::DropDown()
{
    IcxCustomGridPopup* popup = GetDropDownWindow();
    if (!popup || popup->IsPopupShown()) return;
    // The owner is set before the popup is shown; ReleaseOutsideLinks later compares this owner to
    // decide whether the popup must let go of the cell.
    popup->SetOwner(this);
    popup->Popup();
}

void TcxCustomGridCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Params come first because the measured width and height may depend on the font, text and
    // borders.
    CalculateParams();
    // A value of -1 asks the cell to measure itself; any other value is taken as given.
    if (AWidth == -1) AWidth = CalculateWidth();
    if (AHeight == -1) AHeight = CalculateHeight();
    Bounds = MakeBounds(ALeft, ATop, AWidth, AHeight);
    AfterCalculateBounds(Bounds);
    Calculated = true;
}

void TcxCustomGridCellViewInfo::Calculate(const TRect& R)
{
    // Negative sizes are clamped to 0 so that they can't be mistaken for the -1 request: a
    // rectangle from 10 to 9 has width -1 and is laid out with width 0.
    Calculate(R.left, R.top, std::max<int>(0, R.Width()), std::max<int>(0, R.Height()));
}

int TcxCustomGridCellViewInfo::GetBestFitWidth()
{
    return GetBorderWidthIfSet(bLeft) + TextWidthWithOffset() + GetBorderWidthIfSet(bRight);
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& P)
{
    if (!GetVisibleForHitTest() || !HasHitTestPoint(P)) return nullptr;
    TClass hitTestClass = GetHitTestClass();
    if (!hitTestClass) return nullptr;
    TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance(hitTestClass, P);
    InitHitTest(hitTest);
    return hitTest;
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState)
{
    if (AButton != mbLeft || !GetHotTrack() || !IsOwnHitTest(AHitTest)) return false;
    // A second press on an open drop-down closes it back to hot.
    if (!HasDropDownWindow() || State == gcsHot) SetState(gcsPressed);
    else if (State == gcsPressed) SetState(gcsHot);
    return true;
}

bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState)
{
    if (!GetHotTrack()) return false;
    const bool own = IsOwnHitTest(AHitTest) && AHitTest->ViewInfo == this;
    if (HasDropDownWindow()) {
        // While its popup is open the cell stays pressed.
        if (State != gcsPressed) SetState(own ? gcsHot : gcsNormal);
    } else if (own) {
        // Under capture the state tells whether the mouse is still over the pressed cell: dragging
        // off turns it hot, dragging back turns it pressed again. MouseUp relies on this to drop a
        // click released elsewhere.
        SetState(GetMouseCapture() ? gcsPressed : gcsHot);
    } else {
        SetState(GetMouseCapture() ? gcsHot : gcsNormal);
    }
    return true;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest*, TMouseButton AButton, TShiftState)
{
    if (AButton != mbLeft || HasDropDownWindow()) return false;
    // Must be read before SetState overwrites it. Click comes after the return to normal, so its
    // handler sees the cell unpressed.
    const bool wasPressed = State == gcsPressed;
    SetState(gcsNormal);
    if (!wasPressed) return false;
    Click();
    return true;
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* ACanvas)
{
    if (FIsDestroying) return;
    // A null canvas means the cell's own one. On any other canvas the painter leaves out the focus
    // rectangle.
    CreatePainter(ACanvas ? ACanvas : GetCanvas())->MainPaint();
}

// Computed on first use and then kept, so a change to Bounds or Borders shows up only once the
// flag is cleared; DoOffset shifts the kept value instead.
const TRect& TcxCustomGridCellViewInfo::GetContentBounds()
{
    if (!FContentBoundsSet) {
        CalculateContentBounds(FContentBounds);
        FContentBoundsSet = true;
    }
    return FContentBounds;
}

const TRect& TcxCustomGridCellViewInfo::GetTextAreaBounds()
{
    if (!FTextAreaBoundsSet) {
        CalculateTextAreaBounds(FTextAreaBounds);
        FTextAreaBoundsSet = true;
    }
    return FTextAreaBounds;
}

int TcxCustomGridCellViewInfo::TextWidth(int AAngle)
{
    CalculateParams();
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(Params.Font);
    if (AAngle == 0) return canvas->TextWidth(Text);
    canvas->SetFontAngle(AAngle);
    // Sets the canvas font angle back to 0 even if measuring throws, since the canvas is used for
    // other text too.
    auto upright = guard::on_exit([canvas] { canvas->SetFontAngle(0); });
    return canvas->TextWidth(Text);
}

int TcxCustomGridCellViewInfo::TextHeight(bool AForPainting)
{
    CalculateParams();
    TRect R;
    GetTextBounds(R);
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(Params.Font);
    // Vertical alignment is replaced by top for measuring: ~48 clears the bottom and centre bits
    // and 8 sets top. Left, centred, single-line flags of 1 | 32 | 64 = 97 become 65 and then 73.
    // The rectangle passed in supplies the width for line breaking and returns the height.
    canvas->CalcTextRect(Text, R, static_cast<unsigned>((GetTextAttributes(AForPainting) & ~48) | 8));
    return R.Height();
}

int TcxCustomGridCellViewInfo::TextWidthWithOffset()
{
    int width = TextWidth();
    AddCellTextMargin(width);
    return width;
}

int TcxCustomGridCellViewInfo::TextHeightWithOffset()
{
    int height = TextHeight();
    AddCellTextMargin(height);
    return height;
}

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState Value)
{
    // Setting the same state again does nothing, so repeated mouse moves cause no repaint and
    // don't reopen a popup. BeforeStateChange still sees the old state, StateChanged the new one.
    if (State == Value) return;
    BeforeStateChange();
    State = Value;
    StateChanged();
}

namespace {

// Places a span of ASize within [AStart, AEnd) at the start, the end or the
// middle (rounded toward zero).
void PlaceSpan(LONG& AStart, LONG& AEnd, int ASize, int APlace)
{
    switch (APlace) {
    case 0:
        AEnd = AStart + ASize;
        break;
    case 1:
        AStart = AEnd - ASize;
        break;
    default:
        // A span of 20 within 10 to 50 starts at (10 + 50 - 20) / 2 = 20 and ends at 40. One of 60
        // starts at 0 and ends at 60, overhanging both sides equally; NeedsHint detects such an
        // overhang.
        AStart = (AStart + AEnd - ASize) / 2;
        AEnd = AStart + ASize;
        break;
    }
}

}  // namespace

// Gives the rectangle the text really occupies, as opposed to GetTextBounds, which gives the room
// available to it. The result may be larger than that room.
void TcxCustomGridCellViewInfo::CalculateTextRect(TRect& R)
{
    GetTextBounds(R);
    const int width = TextWidth();
    // Broken into lines over its whole width: there is no narrower text.
    if (MultiLinePainting && R.Width() < width) return;
    static const int kHorzPlace[] = {0, 1, 2};  // left, right, centre
    static const int kVertPlace[] = {0, 1, 2};  // top, bottom, centre
    PlaceSpan(R.left, R.right, width, kHorzPlace[AlignmentHorz]);
    PlaceSpan(R.top, R.bottom, TextHeight(), kVertPlace[AlignmentVert]);
}

void TcxCustomGridCellViewInfo::Recalculate()
{
    BeforeRecalculation();
    Calculate(Bounds);
}

void TcxCustomGridCellViewInfo::Offset(int DX, int DY)
{
    DoOffset(DX, DY);
    State = gcsNormal;
    MouseLeave();
}

// ---- a cell of a view ----------------------------------------------------------------

TcxCustomGridViewCellViewInfo::~TcxCustomGridViewCellViewInfo()
{
    // Called here, while this class's GetControl still works, so that capture and popup can be
    // released. GridViewInfo is used as well and must therefore outlive the cell.
    BeforeDestruction();
    GridViewInfo->RemoveProcessingCell(this, true);
    if (TcxCustomGridController* controller = GetController(); controller && controller->GetHintCellViewInfo() == this)
        controller->HideHint();
}

// Does the cleanup of the destructor without marking the cell as being destroyed, so
// ResetLayoutState may follow and the cell may be laid out again.
void TcxCustomGridViewCellViewInfo::LeaveLayout()
{
    ReleaseOutsideLinks();
    GridViewInfo->RemoveProcessingCell(this, true);
    if (TcxCustomGridController* controller = GetController(); controller && controller->GetHintCellViewInfo() == this)
        controller->HideHint();
}

TcxCanvas* TcxCustomGridViewCellViewInfo::GetCanvas() { return GridViewInfo->GetCanvas(); }

TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return GridViewInfo->GetSite(); }

void TcxCustomGridViewCellViewInfo::DoInvalidate() { GetGridView()->RequestRepaint(Bounds); }

bool TcxCustomGridViewCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest)
{
    if (!TcxCustomGridCellViewInfo::IsOwnHitTest(AHitTest)) return false;
    auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
    // Cells of different views can share a hit-test class, so the view that InitHitTest stored has
    // to match too.
    return viewHitTest && viewHitTest->GridView == GetGridView();
}

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
    if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest)) viewHitTest->GridView = GetGridView();
}

void TcxCustomGridViewCellViewInfo::Invalidate()
{
    if (IsDestroying()) return;
    CalculateParams();
    TcxCustomGridCellViewInfo::Invalidate();
}

void TcxCustomGridViewCellViewInfo::AfterCalculateBounds(TRect& ABounds)
{
    TcxCustomGridCellViewInfo::AfterCalculateBounds(ABounds);
    if (!HotTrackOnCalculate() || !GetHotTrack()) return;
    TcxGridSite* site = GridViewInfo->GetSite();
    const TPoint mouse = GridViewInfo->GetMousePos();
    // Bounds are already set at this point, but Calculated is not yet true. The mouse test comes
    // last, after the checks that the site has a window and that this is a real calculation.
    if (!site || !site->HandleAllocated() || !GridViewInfo->IsRealCalculation() || !PtInRect(&Bounds, mouse)) return;
    // Laid out under a resting mouse, the cell is hot at once.
    if (TcxCustomGridHitTest* hitTest = GetHitTest(mouse)) MouseMove(hitTest, TShiftState{});
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    const bool reacted = TcxCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
    // The hint is checked after the state change and also when the cell doesn't hot-track. The
    // base method accepts a null hit test, but a visible cell with a hint reads its position here.
    if (GetVisible() && HasHint()) CheckHint(AHitTest->Pos);
    return reacted;
}

void TcxCustomGridViewCellViewInfo::GetLimitedHintAreaBounds(TRect& R)
{
    GetHintAreaBounds(R);
    TRect visible;
    GetVisibleAreaBounds(visible);
    // An empty visible area means no limit. Without any overlap IntersectRect empties R, and
    // HasHintPoint is then false for every point.
    if (!IsRectEmpty(&visible)) IntersectRect(&R, &R, &visible);
}

bool TcxCustomGridViewCellViewInfo::HasHintPoint(const TPoint& P)
{
    TRect area;
    GetLimitedHintAreaBounds(area);
    return PtInRect(&area, P);
}

void TcxCustomGridViewCellViewInfo::GetHintInfo(const TPoint& AMousePos, String& AText, TRect& ATextRect,
                                                bool& AIsMultiLine)
{
    GetHintText(AText);
    AIsMultiLine = IsHintMultiLine();
    GetHintTextRect(AMousePos, ATextRect);
}

// Decides whether a hint is due and fills the output arguments only when it returns true. A hint
// that isn't for the cell's text needs just a non-empty text and the mouse inside the area.
bool TcxCustomGridViewCellViewInfo::NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextRect,
                                              bool& AIsMultiLine)
{
    String text;
    GetHintText(text);
    if (text.empty() || !HasHintPoint(AMousePos)) return false;
    if (IsHintForText()) {
        TRect area;
        GetLimitedHintAreaBounds(area);
        TRect bounds;
        GetTextBounds(bounds);
        // Text painted in several lines wraps, so only its height can be too large; a single line
        // can also be too wide.
        bool clipped = bounds.Height() < TextHeight() || (!MultiLinePainting && bounds.Width() < TextWidth());
        if (!clipped) {
            TRect textRect;
            CalculateTextRect(textRect);
            TRect inside;
            IntersectRect(&inside, &textRect, &area);
            // Text that fits its bounds may still be partly scrolled out of view. Text from 10 to
            // 60 in an area from 0 to 50 intersects to 10 to 50, which differs from the full
            // rectangle, so the hint is shown.
            clipped = !EqualRect(&inside, &textRect);
        }
        if (!clipped) return false;
    }
    GetHintInfo(AMousePos, AText, ATextRect, AIsMultiLine);
    return true;
}

void TcxCustomGridViewCellViewInfo::CheckHint(const TPoint& AMousePos)
{
    TcxCustomGridController* controller = GetController();
    String text;
    TRect textRect;
    bool multiLine = false;
    if (!NeedsHint(AMousePos, text, textRect, multiLine)) {
        controller->HideHint();
        return;
    }
    TRect visible;
    GetVisibleAreaBounds(visible);
    TRect shown;
    // The text rectangle is trimmed to the visible part: 80 to 140 in a view from 0 to 100 becomes
    // 80 to 100. If the two don't overlap, it stays as it is.
    if (!IsRectEmpty(&visible) && IntersectRect(&shown, &visible, &textRect)) textRect = shown;
    TRect area;
    GetLimitedHintAreaBounds(area);
    controller->ShowHint(area, textRect, this, Params.Font, multiLine, text);
}

// ---- cell painter --------------------------------------------------------------------

void TcxCustomGridCellPainter::DrawFocusRect()
{
    if (CanDrawFocusRect()) PaintFocusRect(FCanvas, FViewInfo);
}

void TcxCustomGridCellPainter::ExcludeFromClipRect() { FCanvas->ExcludeClipRect(FViewInfo->Bounds); }

void TcxCustomGridCellPainter::DrawBackground() { DrawBackgroundRect(FViewInfo->GetContentBounds()); }

void TcxCustomGridCellPainter::DrawBackgroundRect(const TRect& R)
{
    // A non-empty bitmap replaces the colour fill altogether; a missing or empty one falls back to
    // Params.Color.
    if (DrawBitmapBackground(FCanvas, R)) return;
    FCanvas->SetBrushColor(FViewInfo->Params.Color);
    FCanvas->FillRect(R);
}

bool TcxCustomGridCellPainter::DrawBitmapBackground(TcxCanvas* ACanvas, const TRect& R)
{
    TBitmap* bitmap = FViewInfo->GetBackgroundBitmap();
    if (!bitmap || bitmap->GetEmpty()) return false;
    ACanvas->FillRect(R, bitmap);
    return true;
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ABorder)
{
    TRect R;
    FViewInfo->GetBorderBounds(ABorder, R);
    FCanvas->SetBrushColor(FViewInfo->GetBorderColor(ABorder));
    FCanvas->FillRect(R);
}

void TcxCustomGridCellPainter::DrawBorders()
{
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
        if (FViewInfo->Borders.Contains(side)) DrawBorder(side);
}

void TcxCustomGridCellPainter::DrawContent()
{
    // A handler that returns false may have changed Params, and both DrawBackground and DrawText
    // then use the changed values.
    if (FViewInfo->HasBackground() && !FViewInfo->CustomDrawBackground(FCanvas)) DrawBackground();
    DrawText();
}

void TcxCustomGridCellPainter::DrawFocusRectFrame(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
{
    TRect R;
    AViewInfo->GetFocusRect(R);
    // Draws nested frames, each one pixel further in. A width of 2 on 0,0,50,20 draws that
    // rectangle and then 1,1,49,19; a width of 0 draws nothing.
    for (int i = AViewInfo->GetFocusRectWidth(); i > 0; --i) {
        ACanvas->DrawFocusRect(R);
        R = RectInflate(R, -1, -1);
    }
}

void TcxCustomGridCellPainter::DrawText()
{
    TcxCustomGridCellViewInfo* vi = FViewInfo;
    String text;
    vi->GetTextForPainting(text);
    if (text.empty()) return;
    TRect R;
    vi->GetTextBounds(R);
    FCanvas->SetFont(vi->Params.Font);
    // The colour is set after SetFont, on the font the canvas now has; the other order would let
    // SetFont replace it.
    FCanvas->GetFont()->SetColor(vi->Params.TextColor);
    // A clear brush keeps the text output from covering the background just drawn. It is set back
    // to solid below for the fills that follow, such as the borders.
    FCanvas->GetBrush()->SetStyle(bsClear);
    BeforeDrawText();
    FCanvas->DrawText(text, R, static_cast<unsigned>(vi->GetTextAttributes(true)), true);
    AfterDrawText();
    FCanvas->GetBrush()->SetStyle(bsSolid);
}

bool TcxCustomGridCellPainter::NeedsPainting()
{
    TRect R;
    FViewInfo->GetBoundsForPainting(R);
    return FCanvas->RectVisible(R);
}

void TcxCustomGridCellPainter::DoPaint()
{
    TcxViewParams saved;
    FViewInfo->SaveParams(saved);
    {
        // What a custom-draw handler did to the params lasts this paint only.
        auto restore = guard::on_exit([this, &saved] { FViewInfo->RestoreParams(saved); });
        if (!FViewInfo->CustomDraw(FCanvas)) DrawContent();
    }
    DrawBorders();
}

void TcxCustomGridCellPainter::PaintFocusRect(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
{
    if (AViewInfo->HasFocusRect() && IsViewInfoCanvas(ACanvas, AViewInfo)) DrawFocusRectFrame(ACanvas, AViewInfo);
}

void TcxCustomGridCellPainter::MainPaint()
{
    if (!NeedsPainting()) return;
    BeforePaint();
    DoPaint();
    DrawFocusRect();
    // Excluding the cell must come last, or its own focus rectangle would be clipped away.
    // Whatever is painted later on this canvas then leaves the cell's area alone.
    if (NeedsExcludeFromClipRect()) ExcludeFromClipRect();
}

bool TcxCustomGridCellPainter::IsViewInfoCanvas(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
{
    return ACanvas == AViewInfo->GetCanvas();
}

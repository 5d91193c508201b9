/*
 * Runs a message-queue timer and the drawing, layout and mouse handling of several simple
 * controls. Setters store a value and then restart the timer, lay the children out again or ask
 * for a repaint; the painting methods later draw from the stored fields. The containers give up
 * room in AdjustClientRect for the edges that Paint draws, so those two must change together. The
 * splitter carries its drag state from MouseDown through MouseMove to MouseUp. The progress bar
 * works out its filled end in one place for both painting and invalidating, so the two agree to
 * the pixel.
 */
#include "platform/controls/ExtCtrls.h"

#include <algorithm>
#include <set>

#include "platform/controls/ControlsInternal.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"

// ---- TTimer -------------------------------------------------------------------------

namespace {
// The timers that may fire: a time-out for one that is gone finds it missing.
std::set<TTimer*>& LiveTimers()
{
    // Built on the first call, so a timer constructed during static initialisation can already
    // enter itself.
    static std::set<TTimer*> timers;
    return timers;
}
}  // namespace

// No system timer starts here: the handler is still empty, and SetOnTimer brings the first call of
// UpdateTimer.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { LiveTimers().insert(this); }

TTimer::~TTimer()
{
    LiveTimers().erase(this);
    if (FTimerId) KillTimer(nullptr, FTimerId);
}

void TTimer::UpdateTimer()
{
    // The old system timer goes first, so one object has at most one running. A change made 900 ms
    // into a period of 1000 starts a full period again.
    if (FTimerId) KillTimer(nullptr, FTimerId);
    FTimerId = 0;
    // Leaves FTimerId at 0, which here means that no system timer exists.
    if (!FEnabled || FInterval == 0 || !FOnTimer) return;
    TTimer* self = this;
    FTimerId = SetTimer(nullptr, 0, FInterval, [self](HWND, UINT, UINT_PTR id, DWORD) {
        // The set is asked before anything is read through self, which may point to a freed timer.
        // The id then drops a time-out left from before a restart, or one meant for an earlier
        // timer at the same address.
        if (!LiveTimers().count(self) || self->FTimerId != id) return;
        // A handler that fails is reported like a window's, and the timer goes on.
        try {
            self->Timer();
        } catch (...) {
            // With no reporter installed the exception goes on to whoever called the callback.
            if (!controlsimpl::HandleException) throw;
            controlsimpl::HandleException(self);
        }
    });
}

void TTimer::SetEnabled(bool Value)
{
    // Setting the same value must not restart the period that is running.
    if (FEnabled == Value) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT Value)
{
    if (FInterval == Value) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    // Handlers are not compared, so even setting the same one starts a new period; an empty one
    // stops the timer.
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer()
{
    // A time-out gets here with both conditions met already; the test serves a derived class that
    // calls this directly.
    if (FEnabled && FOnTimer) FOnTimer(this);
}

// ---- TCustomPanel ---------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle += csAcceptsControls;
    // Holds because Paint fills the whole client rectangle first.
    ControlStyle += csOpaque;
    SetInitialBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    // A panel made a dock site tiles what docks on it.
    SetUseDockManager(true);
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    // The bevel takes room from the aligned children, so they are laid out again as well as the
    // panel repainted.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value)
{
    // A width of 0 or less becomes 1; a bevel is taken away with bvNone, not with its width.
    FBevelWidth = std::max(1, Value);
    Realign();
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // With both bevels, a width of 2 and a single border, each side gives up 2 + 2 + 1 = 5 pixels.
    // A bvSpace bevel counts like a visible one.
    int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    if (BorderStyle == bsSingle) bevel += 1;
    Rect.left += bevel;
    Rect.top += bevel;
    Rect.right -= bevel;
    Rect.bottom -= bevel;
}

void TCustomPanel::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    // Draws one bevel as FBevelWidth nested rings and shrinks the shared r with each, so the next
    // bevel and the caption begin inside it.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        // The rings take the panel's own colour: the room is kept but no edge shows.
        if (cut == bvSpace) topLeft = bottomRight = GetColor();
        for (int i = 0; i < FBevelWidth; ++i) {
            c->GetPen()->SetColor(topLeft);
            // LineTo leaves out its end point. For a 10 by 10 rectangle the first colour runs from
            // (0,9) up to (0,0) and stops short of (9,0); the second starts on (9,0), goes down to
            // (9,9) and back to (-1,9), so it covers both the top right and the bottom left
            // corner.
            c->MoveTo(r.left, r.bottom - 1);
            c->LineTo(r.left, r.top);
            c->LineTo(r.right - 1, r.top);
            c->GetPen()->SetColor(bottomRight);
            c->LineTo(r.right - 1, r.bottom - 1);
            c->LineTo(r.left - 1, r.bottom - 1);
            r = Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        }
    };
    if (BorderStyle == bsSingle) {
        c->GetBrush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        r = Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    bevel(FBevelOuter);
    bevel(FBevelInner);
    if (!GetText().empty()) {
        c->SetFont(GetFont());
        // A clear brush keeps the text from painting a background box over the panel.
        c->GetBrush()->SetStyle(bsClear);
        UINT align = Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        // A copy of what the border and bevels left, so the caption is aligned within them.
        RECT tr = r;
        ::DrawText(c->GetHandle(), GetText(), &tr, DrawTextBiDiModeFlags(align | DT_VCENTER | DT_SINGLELINE));
    }
}

// ---- TGroupBox ----------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle += csAcceptsControls;
    ControlStyle += csOpaque;
    SetInitialBounds(0, 0, 185, 105);
}

int TCustomGroupBox::CaptionHeight()
{
    TCanvas* c = GetCanvas();
    // Paint relies on this call to put the control's font on the canvas; it does not set the font
    // itself.
    c->SetFont(GetFont());
    // Measured on a fixed character, so a box with an empty caption keeps the same layout.
    return c->TextHeight("0");
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Rect.left += 2;
    // The children start below the whole caption line, although the frame's top edge is drawn at
    // half that height.
    Rect.top += CaptionHeight();
    Rect.right -= 2;
    Rect.bottom -= 2;
}

void TCustomGroupBox::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    const int h = CaptionHeight();
    // The frame runs through the middle of the caption's line.
    RECT frame = Rect(r.left, r.top + h / 2, r.right, r.bottom);
    // The etched edge is two pixels thick, which matches the 2 taken off the sides and bottom in
    // AdjustClientRect.
    DrawEdge(c->GetHandle(), &frame, EDGE_ETCHED, BF_RECT);
    if (!GetText().empty()) {
        const UINT flags = DrawTextBiDiModeFlags(DT_SINGLELINE);
        // DT_CALCRECT draws nothing and shrinks this rectangle to the text. Right to left, in a
        // box 185 wide, a text measured at 8..48 moves by 185 - 8 - 48 = 129 to 137..177.
        RECT tr = Rect(8, 0, r.right - 8, h);
        ::DrawText(c->GetHandle(), GetText(), &tr, flags | DT_CALCRECT);
        // A caption aligned to the right stands 8 pixels in from the right edge.
        if (UseRightToLeftAlignment()) OffsetRect(&tr, r.right - 8 - tr.right, 0);
        // Wipes the frame line behind the caption, with one pixel to spare on either side, before
        // the text is drawn transparently.
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(Rect(tr.left - 1, tr.top, tr.right + 1, tr.bottom));
        c->GetBrush()->SetStyle(bsClear);
        ::DrawText(c->GetHandle(), GetText(), &tr, flags);
    }
}

void TCustomGroupBox::Dispatch(TMessage& Message)
{
    // The base class handles the message first, so the new layout is measured after it has dealt
    // with the change.
    TCustomControl::Dispatch(Message);
    // The caption is part of the frame: a new one or a new font repaints it
    // and moves the controls inside.
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
        Realign();
        Invalidate();
    }
}

// ---- TImage -------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    SetInitialBounds(0, 0, 105, 105);
    // Neither SetPicture nor GetPicture asks for a repaint, so the control learns of a new picture
    // through this event.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

// The picture is destroyed after this body has run; by then it must not call back into an image
// that is half gone.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::PictureChanged()
{
    AdjustSize();
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight)
{
    // Without a picture the control keeps its size instead of collapsing to nothing.
    if (!FPicture->GetGraphic() || FPicture->GetGraphic()->GetEmpty()) return false;
    NewWidth = FPicture->GetWidth();
    NewHeight = FPicture->GetHeight();
    return true;
}

void TImage::Paint()
{
    TGraphic* g = FPicture->GetGraphic();
    if (!g || g->GetEmpty()) return;
    int w = g->GetWidth(), h = g->GetHeight();
    TRect r = Bounds(0, 0, w, h);
    if (FStretch) {
        r = GetClientRect();
        if (Proportional && w > 0 && h > 0) {
            // The smaller factor fits both sides, and it may enlarge as well. A 200 by 50 picture
            // in a 100 by 100 control gets min(0.5, 2) = 0.5 and is drawn 100 by 25.
            double k = std::min(static_cast<double>(GetWidth()) / w, static_cast<double>(GetHeight()) / h);
            r = Bounds(0, 0, static_cast<int>(w * k), static_cast<int>(h * k));
        }
    }
    // The 100 by 25 result above lands at top (100 - 25) / 2 = 37. A picture larger than the
    // control gets a negative offset, so its middle shows.
    if (FCenter) r = Bounds((GetWidth() - r.Width()) / 2, (GetHeight() - r.Height()) / 2, r.Width(), r.Height());
    GetCanvas()->StretchDraw(r, g);
}

// ---- TSplitter -------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetInitialBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

TControl* TSplitter::FindControl() const
{
    // The control of the same alignment whose edge touches ours.
    if (!GetParent()) return nullptr;
    for (TControl* c : GetParent()->GetControls()) {
        if (c == this || !c->GetVisible() || c->GetAlign() != GetAlign()) continue;
        TRect b = c->GetBoundsRect();
        // The edges must meet exactly. An alLeft splitter at Left 120 finds the control whose
        // right edge is 120; an alRight one at Left 200, 3 wide, finds the one that starts at 203.
        if ((GetAlign() == alLeft && b.right == GetLeft()) || (GetAlign() == alRight && b.left == GetLeft() + GetWidth()) ||
            (GetAlign() == alTop && b.bottom == GetTop()) || (GetAlign() == alBottom && b.top == GetTop() + GetHeight()))
            return c;
    }
    return nullptr;
}

void TSplitter::Paint()
{
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    TControl* c = FindControl();
    if (Button != mbLeft || !c) return;
    FDragging = true;
    // Kept in screen coordinates: the splitter moves as its neighbour grows, so its own
    // coordinates shift under the mouse.
    FDownPos = ClientToScreen(Point(X, Y));
    // Each move computes the size from this value and the whole distance, so clamped steps do not
    // add up to a drift.
    FStartSize = (GetAlign() == alLeft || GetAlign() == alRight) ? c->GetWidth() : c->GetHeight();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    // Looked up again on each move, so a neighbour hidden or removed during the drag is left
    // alone.
    TControl* c = FDragging ? FindControl() : nullptr;
    if (!c) return;
    TPoint p = ClientToScreen(Point(X, Y));
    int delta = (GetAlign() == alLeft || GetAlign() == alRight) ? p.x - FDownPos.x : p.y - FDownPos.y;
    // On these sides the control grows as the mouse moves left or up.
    if (GetAlign() == alRight || GetAlign() == alBottom) delta = -delta;
    // The other side keeps MinSize too: the client area after the aligned controls.
    TRect client = GetParent()->GetClientRect();
    // Adds up the other controls aligned along the same axis, the splitter itself included.
    int used = 0;
    for (TControl* o : GetParent()->GetControls())
        if (o->GetVisible() && o->GetAlign() != alClient && o->GetAlign() != alNone && o != c)
            used += (GetAlign() == alLeft || GetAlign() == alRight) ? (o->GetAlign() == alLeft || o->GetAlign() == alRight ? o->GetWidth() : 0)
                                                             : (o->GetAlign() == alTop || o->GetAlign() == alBottom ? o->GetHeight() : 0);
    int total = (GetAlign() == alLeft || GetAlign() == alRight) ? client.Width() : client.Height();
    // With total 400, used 50 and MinSize 30 the size ends at 320, which leaves 30 free. In a
    // cramped parent the inner max keeps the upper bound from falling below MinSize, which
    // std::clamp requires.
    int size = std::clamp(FStartSize + delta, MinSize, std::max(MinSize, total - used - MinSize));
    if (GetAlign() == alLeft || GetAlign() == alRight) c->SetWidth(size);
    else c->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The drag is ended before the base class and OnMoved run. OnMoved follows any press that
    // began a drag, even if the size stayed the same.
    bool moved = FDragging;
    FDragging = false;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (moved && OnMoved) OnMoved(this);
}

// ---- TProgressBar ------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetInitialBounds(0, 0, 150, 16);
}

void TProgressBar::SetPosition(int Value)
{
    // StepIt and StepBy come through here, so a step of 10 from 95 stops at 100. The clamp needs
    // FMin <= FMax, which SetRange keeps.
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    // The old values are saved because InvalidateFilledChange compares them with the fields, which
    // must hold the new ones by then.
    const int min = FMin, max = FMax, position = FPosition;
    FPosition = Value;
    InvalidateFilledChange(min, max, position);
}

void TProgressBar::SetRange(int AMin, int AMax)
{
    if (AMax < AMin) std::swap(AMin, AMax);
    if (AMin == FMin && AMax == FMax) return;
    const int min = FMin, max = FMax, position = FPosition;
    FMin = AMin;
    FMax = AMax;
    // A position of 80 becomes 50 when the range shrinks to 0..50.
    FPosition = std::clamp(FPosition, FMin, FMax);
    InvalidateFilledChange(min, max, position);
}

RECT TProgressBar::FilledRect()
{
    // Inside the sunken edge.
    RECT r = GetClientRect();
    InflateRect(&r, -1, -1);
    r.right = FilledEnd(r, FMin, FMax, FPosition);
    return r;
}

LONG TProgressBar::FilledEnd(const RECT& AInside, int AMin, int AMax, int APosition)
{
    // An empty range fills nothing, and the division below is spared a zero.
    if (IsRectEmpty(&AInside) || AMax <= AMin) return AInside.left;
    // Multiplies before dividing to keep the fraction, in 64 bits because pixels times a large
    // position can pass 32. An inside 148 wide at 50 of 0..100 gives 74.
    return AInside.left +
           static_cast<LONG>(static_cast<long long>(AInside.right - AInside.left) * (APosition - AMin) / (AMax - AMin));
}

// A command that steps the bar once per record steps it thousands of times
// within one pixel: only the strip between the old and the new end paints,
// and a step that moves the end by no pixel measures the bar once.
void TProgressBar::InvalidateFilledChange(int AMin, int AMax, int APosition)
{
    if (!HandleAllocated()) return;
    RECT inside = GetClientRect();
    InflateRect(&inside, -1, -1);
    // With 148 pixels for 0..10000, going from 5000 to 5050 leaves both ends at 74, and nothing is
    // repainted.
    const LONG before = FilledEnd(inside, AMin, AMax, APosition), after = FilledEnd(inside, FMin, FMax, FPosition);
    if (after == before) return;
    // The bar may shrink as well as grow, so the ends are put in order.
    const RECT strip{std::min(after, before), inside.top, std::max(after, before), inside.bottom};
    // No background erase is asked for, since WMPaint fills the face itself.
    InvalidateRect(GetHandle(), &strip, false);
}

void TProgressBar::WMPaint(TMessage& Message)
{
    PAINTSTRUCT ps;
    // A device context passed in WParam belongs to the sender: it is drawn on without BeginPaint,
    // and so without EndPaint below.
    HDC dc = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : BeginPaint(GetHandle(), &ps);
    RECT r = GetClientRect();
    HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
    FillRect(dc, &r, face);
    DeleteObject(face);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    const RECT bar = FilledRect();
    if (!IsRectEmpty(&bar)) {
        HBRUSH hb = CreateSolidBrush(ColorToRGB(BarColor));
        FillRect(dc, &bar, hb);
        DeleteObject(hb);
    }
    if (!Message.WParam) EndPaint(GetHandle(), &ps);
}

// ---- TStatusBar ------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The width can start at 0 because the bottom alignment sets it; the height of 19 is what
    // counts.
    SetInitialBounds(0, 0, 0, 19);
    SetAlign(alBottom);
    SetColor(clBtnFace);
}

TStatusPanel* TStatusBar::AddPanel()
{
    FPanels.push_back(std::make_unique<TStatusPanel>());
    Invalidate();
    // The bar keeps ownership. The pointer stays good while more panels are added, since the
    // vector moves only the owning pointers, and ends with ClearPanels.
    return FPanels.back().get();
}

void TStatusBar::ClearPanels()
{
    FPanels.clear();
    Invalidate();
}

TRect TStatusBar::PanelRect(int Index)
{
    TRect client = GetClientRect();
    int x = 0;
    for (int i = 0; i < Index; ++i) x += FPanels.at(i)->Width;
    // Three panels of 50 in a client 200 wide give 0..48, 50..98 and 100..198: the last ignores
    // its own width, and 2 pixels stay free after each. An index past the last throws from at().
    int right = Index == PanelCount() - 1 ? client.right : x + FPanels.at(Index)->Width;
    return Rect(x, 2, right - 2, client.bottom);
}

void TStatusBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    HDC dc = c->GetHandle();
    if (SimplePanel || FPanels.empty()) {
        RECT r = GetClientRect();
        r.left += 2;
        ::DrawText(dc, SimpleText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i) {
        RECT r = PanelRect(i);
        // BF_ADJUST shrinks r to the inside of the edge, so the text does not run over it.
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        const TStatusPanel& p = *FPanels[i];
        UINT align = p.Alignment == taCenter ? DT_CENTER : p.Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        r.left += 2;
        ::DrawText(dc, p.Text, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

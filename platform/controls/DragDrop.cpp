// The class library's drag and drop: a control starts a drag, the mouse
// carries it over targets that accept or refuse it, and the drop (or the
// cancel) ends it.
#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"

// Runs one drag at a time, for plain drops as well as docking, with its state in gDrag. Start lets
// the source supply a drag object and captures the mouse, MoveTo activates the drag past the
// threshold and asks the targets, and Finish delivers the drop or the cancel. Docking drags branch
// off to DockMove and DockFinish. Forget removes a control that is going away from the running
// drag. Handlers called on the way may end the drag themselves, so the move code checks after its
// calls to targets that the same object is still being dragged.
TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? GetControl()->DragCursor : crNoDrop;
}

namespace {
// The drag that runs now.
struct TDragRun {
    // Null means no drag is running; the other fields count only while this is set.
    TDragObject* Object = nullptr;
    TControl* Source = nullptr;
    // Mouse position in screen coordinates at the start, from which the threshold is measured.
    TPoint Start;
    int Threshold = 0;
    // Stays false until the mouse has moved far enough. A drag that ends before that drops nothing
    // and sends its target no leave.
    bool Active = false;
    // The control asked last. In a docking drag it is always a TWinControl, which the casts in
    // DockMove and DockFinish depend on.
    TControl* Target = nullptr;
    // The latest answer of Target; Finish goes by it without asking again.
    bool Accepted = false;
    TCursor SavedCursor = crDefault;
};
TDragRun gDrag;
// Set by CancelDrag while a control's start-drag handler runs: the drag
// being started is given up before it captures the mouse.
bool gStartCancelled = false;
}  // namespace

namespace controlsimpl {

// Runs the drag; the one friend of the controls' drag handlers.
struct DragDriver {
    static void Start(TControl* Control, bool Immediate, int Threshold);
    static void MoveTo(const TPoint& Screen);
    static void Finish(bool Drop);
    static void Forget(TControl* Control);
    static void DockMove(TDragDockObject* Dock, const TPoint& Screen);
    static TControl* DockFinish(TDragDockObject* Dock, const TDragRun& D, bool Drop);

    static TObject* SourceOf(TDragObject* o)
    {
        // Targets see the dragged control, not the object that carries it.
        if (auto* c = dynamic_cast<TBaseDragControlObject*>(o)) return c->GetControl();
        return o;
    }

    // Asks in the target's own client coordinates. Needs a running drag, since the source is taken
    // from gDrag.
    static void AskTarget(TControl* target, const TPoint& screen, TDragState state, bool& accept)
    {
        TPoint p = target->ScreenToClient(screen);
        target->DragOver(SourceOf(gDrag.Object), p.x, p.y, state, accept);
    }
};

}  // namespace controlsimpl

TDragObject* CurrentDragObject() { return gDrag.Object; }

// With no drag running, the request is only noted for a Start that is inside its handler. Start
// clears the note before calling the handler, so an earlier stray call has no effect on it.
void CancelDrag()
{
    if (gDrag.Object) controlsimpl::DragFinish(false);
    else gStartCancelled = true;
}

// True from Start on, even before the threshold is passed.
bool TControl::Dragging() const { return gDrag.Object && gDrag.Source == this; }

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    // A second drag is ignored while one runs, so gDrag is not overwritten and its object not
    // lost.
    if (gDrag.Object) return;
    controlsimpl::DragStart(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop)
{
    if (Dragging()) controlsimpl::DragFinish(Drop);
}

// The handler may supply its own drag object; if it leaves the pointer null, Start makes a default
// one.
void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // A control without a handler refuses. With one, the answer starts as yes and the handler only
    // has to clear it to refuse.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

TControl* FindVCLWindow(const TPoint& Pos) { return FindDragTarget(Pos, false); }

// Climbs from the window under the point to the nearest one that belongs to a control, then looks
// for a child control at that spot. If there is none, the window's own control is the target;
// outside the program's windows the result is null.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    HWND h = WindowFromPoint(Pos);
    TWinControl* w = nullptr;
    while (h && !(w = TWinControl::FindControl(h))) h = GetParent(h);
    if (!w) return nullptr;
    // A copy, because ScreenToClient converts the point in place.
    POINT p = Pos;
    ::ScreenToClient(w->GetHandle(), &p);
    TControl* c = w->ControlAtPos(p, AllowDisabled);
    return c ? c : w;
}

namespace controlsimpl {

void DragStart(TControl* Control, bool Immediate, int Threshold) { DragDriver::Start(Control, Immediate, Threshold); }
void DragMoveTo(const TPoint& Screen) { DragDriver::MoveTo(Screen); }
void DragFinish(bool Drop) { DragDriver::Finish(Drop); }
void DragForget(TControl* Control) { DragDriver::Forget(Control); }

void DragDriver::Start(TControl* Control, bool Immediate, int Threshold)
{
    TDragObject* obj = nullptr;
    // Must come before the handlers, which may set it through CancelDrag.
    gStartCancelled = false;
    bool docking = Control->DragKind == dkDock;
    if (docking) {
        TDragDockObject* dock = nullptr;
        Control->DoStartDock(dock);
        obj = dock;
    } else {
        Control->DoStartDrag(obj);
    }
    if (gStartCancelled) {
        gStartCancelled = false;
        // An object without AutoRelease stays with whoever made it, here and at the end of a drag.
        if (obj && obj->AutoRelease) delete obj;
        return;
    }
    if (!obj) {
        obj = docking ? static_cast<TDragObject*>(new TDragDockObject(Control)) : new TDragControlObject(Control);
        // The default object is known to nobody else, so the end of the drag has to delete it.
        obj->AutoRelease = true;
    }
    gDrag = TDragRun();
    gDrag.Object = obj;
    gDrag.Source = Control;
    GetCursorPos(&gDrag.Start);
    // Tests the object itself, not DragKind, just as MoveTo and Finish choose their docking path.
    if (auto* dock = dynamic_cast<TDragDockObject*>(obj)) {
        // The control keeps its place under the mouse while it floats.
        TPoint origin = Control->ClientToScreen(Point(0, 0));
        // With the control's corner at 100, 50 and the mouse at 130, 60 the offset is 30, 10.
        dock->SetGrabOffset(Point(gDrag.Start.x - origin.x, gDrag.Start.y - origin.y));
        dock->SetDockRect(Bounds(origin.x, origin.y, Control->GetWidth(), Control->GetHeight()));
    }
    gDrag.Threshold = Threshold < 0 ? DragThreshold() : Threshold;
    // Saved before the first MoveTo can change the cursor; Finish and Forget put it back.
    gDrag.SavedCursor = ScreenCursor();
    SetCaptureControl(Control);
    if (Immediate) MoveTo(gDrag.Start);
}

void DragDriver::MoveTo(const TPoint& Screen)
{
    if (!gDrag.Object) return;
    bool starting = false;
    if (!gDrag.Active) {
        // Reaching the threshold on one axis is enough: with 5, a move of 5 across and 0 down
        // starts the drag, while 4 and 4 does not. A threshold of 0 starts it on the first call.
        if (std::abs(Screen.x - gDrag.Start.x) < gDrag.Threshold &&
            std::abs(Screen.y - gDrag.Start.y) < gDrag.Threshold && !(Screen == gDrag.Start && gDrag.Threshold == 0))
            return;
        gDrag.Active = true;
        starting = true;
    }
    if (auto* dock = dynamic_cast<TDragDockObject*>(gDrag.Object)) {
        DockMove(dock, Screen);
        return;
    }
    // A target's handler may end the drag (CancelDrag) while it is asked:
    // nothing more of this move belongs to that drag.
    TDragObject* const running = gDrag.Object;
    TControl* target = FindDragTarget(Screen, false);
    if (target != gDrag.Target) {
        bool ignored = false;
        // The old target hears that the drag left before the new one hears that it entered. The
        // answer to a leave is not used.
        if (gDrag.Target) AskTarget(gDrag.Target, Screen, dsDragLeave, ignored);
        if (gDrag.Object != running) return;
        gDrag.Target = target;
        // Cleared so that the old target's consent cannot carry over to the new one.
        gDrag.Accepted = false;
        if (target) AskTarget(target, Screen, dsDragEnter, gDrag.Accepted);
        if (gDrag.Object != running) return;
    }
    // Sent on every move, also right after an enter, so the target can change its answer from
    // point to point.
    if (target) AskTarget(target, Screen, dsDragMove, gDrag.Accepted);
    if (gDrag.Object != running) return;
    // The source's drag image follows the mouse over every window.
    if (TDragImageList* images = gDrag.Source->GetDragImages()) {
        // The image drag begins on the move that activates the drag, which is why Finish ends it
        // only for an active one.
        if (starting) images->BeginDrag(GetDesktopWindow(), Screen.x, Screen.y);
        else images->DragMove(Screen.x, Screen.y);
    }
    // Finish uses this position for the drop instead of reading the mouse again.
    gDrag.Object->FDragPos = Screen;
    gDrag.Object->FDragTarget = target;
    if (target) gDrag.Object->FDragTargetPos = target->ScreenToClient(Screen);
    TPoint p = target ? target->ScreenToClient(Screen) : Screen;
    TCursor c = gDrag.Object->GetDragCursor(gDrag.Accepted && target, p.x, p.y);
    SetScreenCursor(c);
    ShowCursor(c);
}

void DragDriver::Finish(bool Drop)
{
    if (!gDrag.Object) return;
    TDragRun d = gDrag;
    // Cleared before any handler runs: a CancelDrag or EndDrag from one of them finds no drag and
    // cannot finish this one twice. From here on only the copy d is used.
    gDrag = TDragRun();
    // Deletes the object on both ways out, after the last call that uses it.
    auto release = guard::on_exit([&] {
        if (d.Object->AutoRelease) delete d.Object;
    });
    if (d.Active)
        if (TDragImageList* images = d.Source->GetDragImages()) images->EndDrag();
    // Released only if the source still holds the capture; another control may have taken it
    // since.
    if (GetCaptureControl() == d.Source) SetCaptureControl(nullptr);
    SetScreenCursor(d.SavedCursor);
    if (auto* dock = dynamic_cast<TDragDockObject*>(d.Object)) {
        TControl* target = DockFinish(dock, d, Drop);
        TPoint pos = dock->FDragPos;
        TPoint tp = target ? target->ScreenToClient(pos) : pos;
        d.Object->Finished(target, tp.x, tp.y, target != nullptr);
        return;
    }
    // A drop needs all four: asked for, past the threshold, over a target, and accepted by it.
    bool dropped = Drop && d.Active && d.Target && d.Accepted;
    TPoint pos = d.Object->FDragPos;
    TPoint tp = d.Target ? d.Target->ScreenToClient(pos) : pos;
    d.Object->FDropped = dropped;
    d.Object->FCancelling = !Drop;
    if (d.Target && d.Active) {
        bool ignored = false;
        // A target that does not get the drop is told that the drag left, so it can undo any
        // highlighting.
        if (!dropped) AskTarget(d.Target, pos, dsDragLeave, ignored);
    }
    if (dropped) d.Target->DragDrop(SourceOf(d.Object), tp.x, tp.y);
    if (!Drop) d.Source->DragCanceled();
    // Comes after the target's DragDrop, so the source can act on a completed drop. A null target
    // tells it that nothing was dropped.
    d.Source->DoEndDrag(dropped ? d.Target : nullptr, tp.x, tp.y);
    d.Object->Finished(dropped ? d.Target : nullptr, tp.x, tp.y, dropped);
}

void DragDriver::DockMove(TDragDockObject* Dock, const TPoint& Screen)
{
    TDragObject* const running = gDrag.Object;
    Dock->FDragPos = Screen;
    TControl* client = Dock->GetControl();
    TWinControl* site = FindDockSite(client, Screen);
    auto ask = [&](TWinControl* s, TDragState state, bool& accept) {
        TPoint p = s->ScreenToClient(Screen);
        s->DockOver(Dock, p.x, p.y, state, accept);
    };
    if (site != gDrag.Target) {
        bool ignored = true;
        if (auto* old = static_cast<TWinControl*>(gDrag.Target)) ask(old, dsDragLeave, ignored);
        if (gDrag.Object != running) return;
        gDrag.Target = site;
        // Starts as yes, unlike in a plain drag: the site accepts unless DockOver clears it.
        gDrag.Accepted = true;
        if (site) ask(site, dsDragEnter, gDrag.Accepted);
        if (gDrag.Object != running) return;
    }
    if (site) {
        // Set again for each move, so a refusal at one point does not last when the mouse moves on
        // within the site.
        gDrag.Accepted = true;
        ask(site, dsDragMove, gDrag.Accepted);
        if (gDrag.Object != running) return;
    }
    Dock->FDragTarget = site;
    if (site) Dock->FDragTargetPos = site->ScreenToClient(Screen);
    bool docks = site && gDrag.Accepted;
    Dock->SetFloating(!docks);
    if (!docks) {
        // Nowhere to dock: the control would float under the mouse at its floating size.
        TPoint grab = Dock->GetGrabOffset();
        // Subtracting the grab offset keeps the same spot under the mouse: at 500, 400 with an
        // offset of 30, 10 the corner lies at 470, 390.
        Dock->SetDockRect(Bounds(Screen.x - grab.x, Screen.y - grab.y, client->GetUndockWidth(),
                                 client->GetUndockHeight()));
    }
    // Drawn last, once the floating state and rectangle for this move are settled.
    Dock->DrawDragDockImage();
    TCursor c = Dock->GetDragCursor(docks, Screen.x, Screen.y);
    SetScreenCursor(c);
    ShowCursor(c);
}

// Returns the site only if the control really docked there. Null covers floating, a refused
// docking and a cancel alike.
TControl* DragDriver::DockFinish(TDragDockObject* Dock, const TDragRun& D, bool Drop)
{
    // The image goes first, before docking or floating moves windows about.
    Dock->EraseDragDockImage();
    TControl* client = Dock->GetControl();
    TPoint pos = Dock->FDragPos;
    auto* site = static_cast<TWinControl*>(D.Target);
    TControl* target = nullptr;
    if (Drop && D.Active) {
        if (site && D.Accepted) {
            if (DockInto(Dock, site, site->ScreenToClient(pos), true)) target = site;
        } else {
            // Dropped where no site accepts, the control floats at the rectangle DockMove set
            // last.
            client->ManualFloat(Dock->GetDockRect());
        }
    } else if (site && D.Active) {
        bool ignored = true;
        TPoint p = site->ScreenToClient(pos);
        // A cancelled drag still takes leave of the site it was over.
        site->DockOver(Dock, p.x, p.y, dsDragLeave, ignored);
    }
    Dock->FDropped = target != nullptr;
    Dock->FCancelling = !Drop;
    if (!Drop) client->DragCanceled();
    TPoint tp = target ? target->ScreenToClient(pos) : pos;
    client->DoEndDock(target, tp.x, tp.y);
    return target;
}

// Keeps gDrag from pointing at a control that is going away, whether it is the target, the source
// or both.
void DragDriver::Forget(TControl* Control)
{
    if (!gDrag.Object) return;
    if (Control == gDrag.Target) {
        // The drag goes on over whatever lies under the mouse next.
        gDrag.Target = nullptr;
        // The consent goes with the target. The control itself gets no leave message, as it is on
        // its way out.
        gDrag.Accepted = false;
        gDrag.Object->FDragTarget = nullptr;
    }
    if (Control != gDrag.Source) return;
    // The dragged control is going: the drag ends as cancelled, and nobody
    // is told about the control any more.
    TDragRun d = gDrag;
    // Unlike Finish, this calls none of DragCanceled, DoEndDrag and Finished, as they would run
    // handlers for a control being torn down.
    gDrag = TDragRun();
    SetScreenCursor(d.SavedCursor);
    if (auto* dock = dynamic_cast<TDragDockObject*>(d.Object)) dock->EraseDragDockImage();
    d.Object->FDropped = false;
    d.Object->FCancelling = true;
    // An object without AutoRelease outlives the drag, so it must not keep a target and has to
    // read as cancelled.
    d.Object->FDragTarget = nullptr;
    if (d.Object->AutoRelease) delete d.Object;
}

}  // namespace controlsimpl

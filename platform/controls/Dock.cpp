// Docking: controls dragged (or moved by code) onto dock sites, floating in a
// host window of their own when no site holds them.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/DockTree.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/Region.h"

namespace {

// The bounds of a control without a parent are taken as screen coordinates already; others are
// converted through the parent's client area.
TRect ScreenRectOf(TControl* C)
{
    if (!C->GetParent()) return C->GetBoundsRect();
    TPoint o = C->GetParent()->ClientToScreen(Point(C->GetLeft(), C->GetTop()));
    return Bounds(o.x, o.y, C->GetWidth(), C->GetHeight());
}

// Prefers the real window, frame included. It does not create one: without a handle, or if the
// call fails, the control's own bounds are used.
TRect WindowRectOf(TWinControl* W)
{
    RECT r{};
    if (W->HandleAllocated() && ::GetWindowRect(W->GetHandle(), &r)) return r;
    return ScreenRectOf(W);
}

bool IsFloatingHost(const TWinControl* W) { return dynamic_cast<const TCustomDockForm*>(W) != nullptr; }

// The offset from a form's window to its client area.
TPoint ClientOffset(TWinControl* W)
{
    TPoint c = W->ClientToScreen(Point(0, 0));
    TRect r = WindowRectOf(W);
    return Point(c.x - r.left, c.y - r.top);
}

// Moves a floating host so that its client area lies at R's top left.
void PlaceHost(TWinControl* Host, const TRect& R)
{
    // The frame can be measured once the window exists.
    Host->HandleNeeded();
    TPoint off = ClientOffset(Host);
    // If the client area starts 8 right of and 30 below the window's corner, R at (100, 100) puts
    // the window at (92, 70). The size is kept; only R's top left counts.
    Host->SetBounds(R.left - off.x, R.top - off.y, Host->GetWidth(), Host->GetHeight());
}

}  // namespace

// ---- the drag object -----------------------------------------------------------------

TDragDockObject::TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}

TDragDockObject::~TDragDockObject() = default;

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TDragDockObject::DrawDragDockImage()
{
    TRect r = FDockRect;
    if (r.Width() <= 0 || r.Height() <= 0) {
        EraseDragDockImage();
        return;
    }
    if (!FFrame) FFrame = std::make_unique<TFeedbackWindow>();
    // The picture depends on the size alone, so a plain move skips the rebuilding and goes on to
    // ShowAt.
    if (r.Width() != FShownRect.Width() || r.Height() != FShownRect.Height() || !FFrame->GetVisible()) {
        // Only the rectangle's edge shows: what lies beneath stays visible.
        constexpr int edge = 3;
        HBITMAP picture = CreateSolidBitmap(r.Width(), r.Height(), RGB(64, 64, 64));
        HRGN outer = CreateRectRgn(0, 0, r.Width(), r.Height());
        // The limits keep the inner rectangle from turning inside out. At a width of 4 it would
        // run from 3 to 1, which still describes an area and would cut a hole; limited, it runs
        // from 3 to 3, is empty, and the whole rectangle shows.
        HRGN inner = CreateRectRgn(edge, edge, std::max<LONG>(edge, r.Width() - edge),
                                   std::max<LONG>(edge, r.Height() - edge));
        CombineRgn(outer, outer, inner, RGN_DIFF);
        FFrame->SetPicture(picture, outer);
        DeleteObject(inner);
        DeleteObject(outer);
        DeleteObject(picture);
    }
    FFrame->ShowAt(POINT{r.left, r.top});
    FShownRect = r;
}

void TDragDockObject::EraseDragDockImage()
{
    if (FFrame) FFrame->Hide();
    FShownRect = TRect{};
}

TRect TDragDockObject::GetShownDockRect() const
{
    // Read from the frame window itself, so it tells what is on the screen and is empty while the
    // frame is hidden.
    if (!FFrame || !FFrame->GetVisible()) return TRect{};
    POINT p = FFrame->GetPosition();
    SIZE s = FFrame->GetSize();
    return Bounds(p.x, p.y, s.cx, s.cy);
}

// ---- the control's side ----------------------------------------------------------------

bool TControl::GetFloating() const
{
    // A docked control floats if its site is a floating host; an undocked one does if it is a form
    // without a parent.
    if (FHostDockSite) return IsFloatingHost(FHostDockSite);
    return !FParent && dynamic_cast<const TCustomForm*>(this) != nullptr;
}

void TControl::DoStartDock(TDragDockObject*& DragObject)
{
    if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y)
{
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

TWinControl* TControl::CreateFloatingDockSite(const TRect& Bounds)
{
    // A form can float as its own window. The null result makes ManualFloat undock it without a
    // host.
    if (dynamic_cast<TCustomForm*>(this)) return nullptr;
    auto* host = new TCustomDockForm(Application);
    host->SetCaption(GetCaption());
    // The client size is set before placing, because PlaceHost keeps the size it finds.
    host->SetClientWidth(Bounds.Width());
    host->SetClientHeight(Bounds.Height());
    PlaceHost(host, Bounds);
    return host;
}

// ARect is a reference: an override may change it, and Dock passes the changed rectangle on to the
// new site.
void TControl::DoDock(TWinControl*, TRect& ARect) { SetBounds(ARect.left, ARect.top, ARect.Width(), ARect.Height()); }

void TControl::SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!FHostDockSite) return;
    // The wrapped message lives on the stack, so a handler must not keep the pointer after Perform
    // returns.
    TMessage what{Msg, WParam, LParam, 0};
    FHostDockSite->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&what));
}

// Moves the control from its present site to NewDockSite, or to none when that is null. It joins
// the new site before it leaves the old one, so the old site's clean-up runs when the control
// already has its new parent.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect)
{
    TWinControl* old = FHostDockSite;
    // The size to float at again is the size the control had while it floated.
    if (NewDockSite && !IsFloatingHost(NewDockSite) && (!old || IsFloatingHost(old)) && NewDockSite != old) {
        // Taken before DoDock changes the size. A move from one fixed site to another skips this
        // and keeps the size saved earlier: a panel 200 wide that is tiled to 80 still floats at
        // 200.
        FUndockWidth = GetWidth();
        FUndockHeight = GetHeight();
    }
    TRect r = ARect;
    DoDock(NewDockSite, r);
    // Docked again on its own site, the control takes new bounds and nothing else; the client list
    // must not hold it twice.
    if (old == NewDockSite) return;
    FHostDockSite = NewDockSite;
    if (NewDockSite) {
        NewDockSite->FDockClients.push_back(this);
        NewDockSite->DoAddDockClient(this, r);
    } else if (FParent) {
        SetParent(nullptr);
    }
    if (old) {
        // The site learns of the departure once the control has left it: what
        // the site frees then (a page, a floating host) no longer holds it.
        std::erase(old->FDockClients, this);
        if (old->FDockManager) old->FDockManager->RemoveControl(this);
        old->DoRemoveDockClient(this);
    }
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide)
{
    if (!NewDockSite) {
        TRect now = ScreenRectOf(this);
        // Without a site the control floats where it is now, at the size saved when it was docked.
        return ManualFloat(Bounds(now.left, now.top, GetUndockWidth(), GetUndockHeight()));
    }
    auto* self = dynamic_cast<TWinControl*>(this);
    // Docking a control into itself or into something it contains would make it its own ancestor.
    if (self && (self == NewDockSite || self->ContainsControl(NewDockSite))) return false;
    TDragDockObject obj(this);
    obj.DropAlign = ControlSide;
    obj.DropOnControl = DropControl;
    obj.SetDockRect(NewDockSite->DockRectFor(this, DropControl, ControlSide));
    TRect r = obj.GetDockRect();
    // No mouse is involved, so the middle of the target rectangle stands in for it: (100,
    // 100)-(300, 200) gives (200, 150), then converted to the site's coordinates.
    TPoint centre = NewDockSite->ScreenToClient(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return controlsimpl::DockInto(&obj, NewDockSite, centre, false);
}

bool TControl::ManualFloat(const TRect& ScreenPos)
{
    TWinControl* old = FHostDockSite;
    if (old && IsFloatingHost(old)) {
        // Already floating, the control stays in its host. The host moves to the new corner and
        // keeps its size, and no site is asked.
        PlaceHost(old, ScreenPos);
        return true;
    }
    // The old site can refuse to let the control go; nothing has changed at that point.
    if (old && !old->DoUnDock(nullptr, this)) return false;
    TWinControl* host = CreateFloatingDockSite(ScreenPos);
    if (host) {
        Dock(host, Bounds(0, 0, ScreenPos.Width(), ScreenPos.Height()));
    } else {
        Dock(nullptr, ScreenPos);
    }
    // A hidden control does not bring up an empty host window.
    if (host && GetVisible()) static_cast<TCustomForm*>(host)->Show();
    return true;
}

namespace controlsimpl {

bool DockInto(TDragDockObject* Source, TWinControl* Site, const TPoint& MousePos, bool Drop)
{
    TControl* c = Source->GetControl();
    TWinControl* old = c->GetHostDockSite();
    // A control docked again onto its own site is not leaving it.
    if (old && old != Site && !old->DoUnDock(Site, c)) return false;
    if (Drop) {
        Site->DockDrop(Source, MousePos.x, MousePos.y);
        // DockDrop returns nothing, so success is read from where the control ended up.
        return c->GetHostDockSite() == Site;
    }
    TDockClientInfo info{Source, MousePos};
    // A negative result means refusal. This way does not fire OnDockDrop, which belongs to a real
    // drop.
    return Site->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&info)) >= 0;
}

TWinControl* FindDockSite(TControl* Client, const TPoint& Screen)
{
    HWND h = WindowFromPoint(Screen);
    TWinControl* w = nullptr;
    while (h && !(w = TWinControl::FindControl(h))) h = GetParent(h);
    auto* self = dynamic_cast<TWinControl*>(Client);
    for (; w; w = w->GetParent()) {
        if (!w->GetDockSite()) continue;
        // A site inside the dragged control, or the control itself, is passed over and the search
        // goes on with the parents.
        if (self && (w == self || self->ContainsControl(w))) continue;
        // Over its own floating host the control moves with it, it does not dock.
        if (w == Client->GetHostDockSite() && IsFloatingHost(w)) continue;
        TRect influence{};
        bool canDock = true;
        // The site gives the area it reacts to and can veto through canDock. A refusal does not
        // end the search either: an outer site may still accept.
        w->GetSiteInfo(Client, influence, Screen, canDock);
        if (canDock && PtInRect(&influence, Screen)) return w;
    }
    return nullptr;
}

}  // namespace controlsimpl

// ---- the site's side -----------------------------------------------------------------------

void TWinControl::SetDockSite(bool Value)
{
    if (FDockSite == Value) return;
    FDockSite = Value;
    UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool Value)
{
    if (FUseDockManager == Value) return;
    FUseDockManager = Value;
    UpdateDockManager();
}

// Keeps a manager exactly while both flags are set. An existing one is kept, so its layout
// survives a repeated call.
void TWinControl::UpdateDockManager()
{
    if (FDockSite && FUseDockManager) {
        if (FDockManager) return;
        FDockManager = CreateDockManager();
        // Clients docked before the manager came join its tree in their order.
        if (FDockManager)
            for (TControl* c : FDockClients) FDockManager->InsertControl(c, alNone, nullptr);
    } else {
        // The layout goes, but FDockClients still lists the docked controls, from which a later
        // manager is filled again.
        FDockManager.reset();
    }
}

std::unique_ptr<TDockTree> TWinControl::CreateDockManager() { return std::make_unique<TDockTree>(this); }

TRect TWinControl::DockRectFor(TControl* Client, TControl* DropCtl, TAlign Side)
{
    if (FDockManager) {
        TRect r{};
        FDockManager->PositionDockRect(Client, DropCtl, Side, r);
        return r;
    }
    return WindowRectOf(this);
}

void TWinControl::PositionDockRect(TDragDockObject* DragDockObject)
{
    if (FDockManager) {
        TAlign side = alClient;
        TControl* on = FDockManager->ControlAtPos(ScreenToClient(DragDockObject->GetDragPos()), side);
        // Target and side are stored in the drag object, where CMDockClient reads them, so the
        // drop lands where the preview showed it.
        DragDockObject->DropOnControl = on;
        DragDockObject->DropAlign = side;
    }
    DragDockObject->SetDockRect(DockRectFor(DragDockObject->GetControl(), DragDockObject->DropOnControl,
                                            DragDockObject->DropAlign));
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // Computed before the event, so a handler finds the proposed rectangle and can replace it.
    PositionDockRect(Source);
    if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y)
{
    TDockClientInfo info{Source, Point(X, Y)};
    // The event follows a successful docking; when the message is refused it is not fired.
    if (Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&info)) >= 0 && OnDockDrop) OnDockDrop(this, Source, X, Y);
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)
{
    InfluenceRect = WindowRectOf(this);
    // The site reacts up to 10 pixels outside its window unless the handler sets another area.
    InflateRect(&InfluenceRect, 10, 10);
    if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    bool allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
    // Both have to agree. If the handler says no, the message is not sent; a result other than 0
    // counts as refusal.
    return allow && Perform(CM_UNDOCKCLIENT, reinterpret_cast<WPARAM>(NewTarget), reinterpret_cast<LPARAM>(Client)) == 0;
}

void TWinControl::CMDockClient(TMessage& Message)
{
    auto* info = reinterpret_cast<TDockClientInfo*>(Message.LParam);
    TDragDockObject* source = info->DockSource;
    TControl* c = source->GetControl();
    TRect r = source->GetDockRect();
    TPoint o = ClientToScreen(Point(0, 0));
    // From screen to client coordinates: with the client area at (50, 80), a left top of (60, 100)
    // becomes (10, 20).
    r = TRect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    if (FDockManager && FDockManager->ContainsControl(c)) {
        // Moved within the site: it leaves its zone for the new one.
        if (source->DropOnControl == c || !source->DropOnControl) {
            Message.Result = 0;
            return;
        }
        // Dock returns early when the site stays the same and does not take the control out of the
        // manager, so its old zone is removed here; otherwise the insertion below would add it a
        // second time.
        FDockManager->RemoveControl(c);
    }
    c->Dock(this, r);
    // Inserted after Dock, when the control is already a child of this site.
    if (FDockManager) FDockManager->InsertControl(c, source->DropAlign, source->DropOnControl);
    Message.Result = 0;
}

// The rectangle is not needed: DoDock has set the bounds before this is called.
void TWinControl::DoAddDockClient(TControl* Client, const TRect&) { Client->SetParent(this); }

void TWinControl::DoRemoveDockClient(TControl*) {}

// ---- form streams -------------------------------------------------------------------------

namespace {

const TEnumNames kDragKindNames = {"dkDrag", "dkDock"};
const TEnumNames kDragModeNames = {"dmManual", "dmAutomatic"};

}  // namespace

void controlsimpl::PublishDockProperties()
{
    using C = TControl;
    // DragKind is a plain field without accessors, so its type and names are filled in by hand.
    // Names holds a pointer, which the table at namespace scope outlives.
    TPropInfo& kind = PublishField<C>("DragKind", &C::DragKind, dkDrag);
    kind.OrdType = TOrdType::Enumeration;
    kind.Names = &kDragKindNames;
    PublishEnum<C>("DragMode", &C::GetDragMode, &C::SetDragMode, dmManual, kDragModeNames);
    using W = TWinControl;
    PublishBool<W>("DockSite", &W::GetDockSite, &W::SetDockSite, false);
    PublishBool<W>("UseDockManager", &W::GetUseDockManager, &W::SetUseDockManager, false);
    // A panel tiles what docks on it unless told otherwise.
    PublishBool<TCustomPanel>("UseDockManager", &W::GetUseDockManager, &W::SetUseDockManager, true);
}

// ---- the floating host -------------------------------------------------------------------

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner)
{
    SetDockSite(true);
    SetBorderStyle(bsSizeToolWin);
}

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    // The base gives the client its parent first; the alignment then fills this host's client
    // area.
    TCustomForm::DoAddDockClient(Client, ARect);
    Client->SetAlign(alClient);
    SetCaption(Client->GetCaption());
}

void TCustomDockForm::DoRemoveDockClient(TControl* Client)
{
    TCustomForm::DoRemoveDockClient(Client);
    Client->SetAlign(alNone);
    // Dock has already taken the client off the list, so 0 means that the last one has left.
    // Release puts off the destruction, since this host's own method is still running.
    if (GetDockClientCount() == 0) {
        Hide();
        Release();
    }
}

void TCustomDockForm::CMDockNotification(TMessage& Message)
{
    auto* client = reinterpret_cast<TControl*>(Message.WParam);
    auto* what = reinterpret_cast<TMessage*>(Message.LParam);
    // The host follows its client: a new caption becomes the window's title, and showing or hiding
    // the client does the same to the window, with the new state in WParam.
    if (what->Msg == CM_TEXTCHANGED) SetCaption(client->GetCaption());
    else if (what->Msg == CM_VISIBLECHANGED) SetVisible(what->WParam != 0);
    Message.Result = 0;
}

void TCustomDockForm::DoClose(TCloseAction& Action)
{
    // Closing the window hides what floats in it; docking it again shows it.
    for (int i = 0; i < GetDockClientCount(); ++i) GetDockClients(i)->SetVisible(false);
    // Set before the base call, which receives it by reference and can still change it. Hiding
    // keeps the host and its clients for later use.
    Action = caHide;
    TCustomForm::DoClose(Action);
}

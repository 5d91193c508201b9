// Painted controls, the control canvas, mouse capture, cursors and the class
// library's drag and drop.
#include <map>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"

// ---- TCustomControl / TGraphicControl ------------------------------------------------

namespace {
// Paints through the control's canvas on the context WM_PAINT gives; the
// canvas lets the context go afterwards, whatever Paint does.
template <typename Paint>
void PaintOn(TCanvas* Canvas, HDC DC, Paint paint)
{
    auto* canvas = static_cast<TControlCanvas*>(Canvas);
    canvas->FreeHandle();
    canvas->Lock();
    canvas->SetHandle(DC);
    try {
        paint();
    } catch (...) {
        canvas->SetHandle(nullptr);
        canvas->Unlock();
        throw;
    }
    canvas->SetHandle(nullptr);
    canvas->Unlock();
}
}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* canvas = new TControlCanvas;
    canvas->SetControl(this);
    FCanvas.reset(canvas);
}

TCustomControl::~TCustomControl()
{
    // The window goes first, while the canvas can still let its context go.
    Destroying();
    if (FHandle) DestroyHandle();
}

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC DC)
{
    PaintOn(FCanvas.get(), DC, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
    auto* canvas = new TControlCanvas;
    canvas->SetControl(this);
    FCanvas.reset(canvas);
}

TGraphicControl::~TGraphicControl()
{
    static_cast<TControlCanvas*>(FCanvas.get())->FreeHandle();
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT && Message.WParam) {
        PaintOn(FCanvas.get(), reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
        return;
    }
    TControl::Dispatch(Message);
}

// ---- TControlCanvas -----------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value)
{
    if (FControl == Value) return;
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::CreateHandle()
{
    if (!FControl) return;
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle()
{
    if (!FDeviceContext) return;
    HDC dc = FDeviceContext;
    FDeviceContext = nullptr;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, dc);
    FWindowHandle = nullptr;
}


TMeasureCanvas::TMeasureCanvas(TFont* Font)
{
    SetHandle(CreateCompatibleDC(nullptr));
    if (Font) SetFont(Font);
}

TMeasureCanvas::~TMeasureCanvas()
{
    HDC dc = CurrentHandle();
    SetHandle(nullptr);
    DeleteDC(dc);
}

// ---- capture -----------------------------------------------------------------------

namespace {
TControl* gCaptureControl = nullptr;

HWND WindowOf(TControl* c)
{
    while (c) {
        if (auto* w = dynamic_cast<TWinControl*>(c)) return w->GetHandle();
        c = c->GetParent();
    }
    return nullptr;
}
}  // namespace

TControl* GetCaptureControl()
{
    if (gCaptureControl && !GetCapture()) gCaptureControl = nullptr;
    return gCaptureControl;
}

void SetCaptureControl(TControl* Control)
{
    gCaptureControl = nullptr;
    if (!Control) {
        ReleaseCapture();
        return;
    }
    HWND h = WindowOf(Control);
    if (!h) return;
    SetCapture(h);
    gCaptureControl = Control;
}

// ---- cursors ----------------------------------------------------------------------

namespace controlsimpl {
std::function<void(TObject*)> HandleException;

namespace {
TCursor gScreenCursor = crDefault;
std::map<int, HCURSOR>& CustomCursors()
{
    static std::map<int, HCURSOR> cursors;
    return cursors;
}
}  // namespace

TCursor ScreenCursor() { return gScreenCursor; }
void SetScreenCursor(TCursor Cursor) { gScreenCursor = Cursor; }

HCURSOR CursorHandle(int Cursor)
{
    auto it = CustomCursors().find(Cursor);
    if (it != CustomCursors().end()) return it->second;
    struct Std {
        TCursor id;
        int idc;
        const char* name;
    };
    // The class library's own cursors (drag, splits) are the program's
    // named cursors; the rest are the system's.
    static const Std table[] = {
        {crArrow, IDC_ARROW, nullptr},       {crCross, IDC_CROSS, nullptr},       {crIBeam, IDC_IBEAM, nullptr},
        {crSizeNESW, IDC_SIZENESW, nullptr}, {crSizeNS, IDC_SIZENS, nullptr},     {crSizeNWSE, IDC_SIZENWSE, nullptr},
        {crSizeWE, IDC_SIZEWE, nullptr},     {crUpArrow, IDC_UPARROW, nullptr},   {crHourGlass, IDC_WAIT, nullptr},
        {crNo, IDC_NO, nullptr},             {crAppStart, IDC_APPSTARTING, nullptr}, {crHelp, IDC_HELP, nullptr},
        {crHandPoint, IDC_HAND, nullptr},    {crSizeAll, IDC_SIZEALL, nullptr},   {crDrag, 0, "DRAG"},
        {crNoDrop, 0, "NODROP"},             {crHSplit, 0, "HSPLIT"},             {crVSplit, 0, "VSPLIT"},
        {crMultiDrag, 0, "MULTIDRAG"},       {crSQLWait, 0, "SQLWAIT"},
    };
    for (const Std& s : table)
        if (s.id == Cursor) return s.name ? LoadCursorByName(s.name) : LoadCursor(nullptr, s.idc);
    if (Cursor == crNone) return nullptr;
    return LoadCursor(nullptr, IDC_ARROW);
}

void SetCursorHandle(int Cursor, HCURSOR Handle)
{
    if (Handle) CustomCursors()[Cursor] = Handle;
    else CustomCursors().erase(Cursor);
}

void ShowCursor(TCursor Cursor) { ::SetCursor(CursorHandle(Cursor)); }

}  // namespace controlsimpl

// ---- drag and drop --------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? GetControl()->DragCursor : crNoDrop;
}

struct TDragState_ {
    TDragObject* Object = nullptr;
    TControl* Source = nullptr;
    TPoint Start;
    int Threshold = 0;
    bool Active = false;
    TControl* Target = nullptr;
    bool Accepted = false;
    TCursor SavedCursor = crDefault;
};

namespace {
TDragState_ gDrag;

TObject* SourceOf(TDragObject* o)
{
    // Targets see the dragged control, not the object that carries it.
    if (auto* c = dynamic_cast<TBaseDragControlObject*>(o)) return c->GetControl();
    return o;
}

void AskTarget(TControl* target, const TPoint& screen, TDragState state, bool& accept)
{
    TPoint p = target->ScreenToClient(screen);
    TControlAccess::DragOver(target, SourceOf(gDrag.Object), p.x, p.y, state, accept);
}
}  // namespace

TDragObject* CurrentDragObject() { return gDrag.Object; }

bool TControl::Dragging() const { return gDrag.Object && gDrag.Source == this; }

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    if (gDrag.Object) return;
    controlsimpl::DragStart(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop)
{
    if (Dragging()) controlsimpl::DragFinish(Drop);
}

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
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

TControl* FindVCLWindow(const TPoint& Pos) { return FindDragTarget(Pos, false); }

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    HWND h = WindowFromPoint(Pos);
    TWinControl* w = nullptr;
    while (h && !(w = TWinControl::FindControl(h))) h = GetParent(h);
    if (!w) return nullptr;
    POINT p = Pos;
    ::ScreenToClient(w->GetHandle(), &p);
    TControl* c = w->ControlAtPos(p, AllowDisabled);
    return c ? c : w;
}

namespace controlsimpl {

void DragStart(TControl* Control, bool Immediate, int Threshold)
{
    TDragObject* obj = nullptr;
    TControlAccess::DoStartDrag(Control, obj);
    if (!obj) {
        obj = new TDragControlObject(Control);
        obj->AutoRelease = true;
    }
    gDrag = TDragState_();
    gDrag.Object = obj;
    gDrag.Source = Control;
    GetCursorPos(&gDrag.Start);
    gDrag.Threshold = Threshold < 0 ? DragThreshold() : Threshold;
    gDrag.SavedCursor = ScreenCursor();
    SetCaptureControl(Control);
    if (Immediate) DragMoveTo(gDrag.Start);
}

void DragMoveTo(const TPoint& Screen)
{
    if (!gDrag.Object) return;
    if (!gDrag.Active) {
        if (std::abs(Screen.x - gDrag.Start.x) < gDrag.Threshold &&
            std::abs(Screen.y - gDrag.Start.y) < gDrag.Threshold && !(Screen == gDrag.Start && gDrag.Threshold == 0))
            return;
        gDrag.Active = true;
    }
    TControl* target = FindDragTarget(Screen, false);
    if (target != gDrag.Target) {
        bool ignored = false;
        if (gDrag.Target) AskTarget(gDrag.Target, Screen, dsDragLeave, ignored);
        gDrag.Target = target;
        gDrag.Accepted = false;
        if (target) AskTarget(target, Screen, dsDragEnter, gDrag.Accepted);
    }
    if (target) AskTarget(target, Screen, dsDragMove, gDrag.Accepted);
    gDrag.Object->FDragPos = Screen;
    gDrag.Object->FDragTarget = target;
    if (target) gDrag.Object->FDragTargetPos = target->ScreenToClient(Screen);
    TPoint p = target ? target->ScreenToClient(Screen) : Screen;
    TCursor c = gDrag.Object->GetDragCursor(gDrag.Accepted && target, p.x, p.y);
    SetScreenCursor(c);
    ShowCursor(c);
}

void DragFinish(bool Drop)
{
    if (!gDrag.Object) return;
    TDragState_ d = gDrag;
    gDrag = TDragState_();
    if (GetCaptureControl() == d.Source) SetCaptureControl(nullptr);
    SetScreenCursor(d.SavedCursor);
    bool dropped = Drop && d.Active && d.Target && d.Accepted;
    TPoint pos = d.Object->FDragPos;
    TPoint tp = d.Target ? d.Target->ScreenToClient(pos) : pos;
    d.Object->FDropped = dropped;
    d.Object->FCancelling = !Drop;
    if (d.Target && d.Active) {
        bool ignored = false;
        if (!dropped) AskTarget(d.Target, pos, dsDragLeave, ignored);
    }
    try {
        if (dropped) TControlAccess::DragDrop(d.Target, SourceOf(d.Object), tp.x, tp.y);
        TControlAccess::DoEndDrag(d.Source, dropped ? d.Target : nullptr, tp.x, tp.y);
        d.Object->Finished(dropped ? d.Target : nullptr, tp.x, tp.y, dropped);
    } catch (...) {
        if (d.Object->AutoRelease) delete d.Object;
        throw;
    }
    if (d.Object->AutoRelease) delete d.Object;
}

}  // namespace controlsimpl

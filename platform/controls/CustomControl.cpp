// Painted controls and the canvases over a control's area.
#include "platform/controls/Controls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Paint.h"

// ---- TCustomControl / TGraphicControl ------------------------------------------------

namespace {
// Paints through the control's canvas on the context WM_PAINT gives; the
// canvas lets the context go afterwards, whatever Paint does.
template <typename Paint>
void PaintOn(TCanvas* Canvas, HDC DC, Paint paint)
{
    auto* canvas = static_cast<TControlCanvas*>(Canvas);
    // Gives back a context the canvas had fetched for itself; replacing the handle without this
    // would leave that one without its ReleaseDC.
    canvas->FreeHandle();
    canvas->Lock();
    canvas->SetHandle(DC);
    // Detaching is enough: the context passed in was never stored in FDeviceContext, so FreeHandle
    // will not release it and it stays the caller's.
    auto release = guard::on_exit([canvas] {
        canvas->SetHandle(nullptr);
        canvas->Unlock();
    });
    paint();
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
    DestroyHandle();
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
    // The context travels in WParam. A WM_PAINT with a zero WParam goes on to the base class like
    // other messages.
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
    // The context was fetched through the old control, so it goes back before FControl changes.
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::CreateHandle()
{
    if (!FControl) return;
    // The call also fills in FWindowHandle, which ReleaseDC needs later. A non-null FDeviceContext
    // marks the context as fetched here, unlike one handed in through SetHandle.
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle()
{
    if (!FDeviceContext) return;
    HDC dc = FDeviceContext;
    // The canvas forgets the context before ReleaseDC runs, so it does not keep a handle already
    // given back.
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
    // Read first, because SetHandle(nullptr) drops it. The context was created, not borrowed from
    // a window, hence DeleteDC.
    HDC dc = CurrentHandle();
    SetHandle(nullptr);
    DeleteDC(dc);
}

// Following the element under the mouse: telling elements that light up
// where the mouse is, and showing once per entry the full text of a cell
// whose text is cut off.

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

TcxHotTrackController::TcxHotTrackController(TObject* AControl)
    : FControl(static_cast<TcxEditingControl*>(static_cast<TComponent*>(AControl)))
{
    CreateHintWindow();
    FHintTimer = std::make_unique<TcxTimer>(nullptr);
    FHintTimer->SetEnabled(false);
    FHintTimer->SetInterval(static_cast<UINT>(std::max(1, Application->HintPause)));
}

TcxHotTrackController::~TcxHotTrackController()
{
    FHintTimer.reset();
    delete FHintWindow;
}

void TcxHotTrackController::CreateHintWindow()
{
    delete FHintWindow;
    FHintWindow = nullptr;
    FHintWindow = HintWindowClass.Create(nullptr);
    FHintWindow->SetColor(Application->HintColor);
}

void TcxHotTrackController::Reset()
{
    FPrevPoint = Point(-1, -1);
    FPrevElement = nullptr;
}

void TcxHotTrackController::SetHotElement(TObject* Element, const TPoint& P)
{
    if (FControl->IsLocked()) {
        Reset();
        return;
    }
    if (Element != FPrevElement) {
        FHintElement = FPrevElement;
        if (auto* Prev = dynamic_cast<IcxHotTrackHintElement*>(FPrevElement)) Prev->UpdateHotTrackState(Point(-1, -1));
        if (auto* Next = dynamic_cast<IcxHotTrackHintElement*>(Element)) Next->UpdateHotTrackState(P);
    } else if (!(P == FPrevPoint)) {
        if (auto* Same = dynamic_cast<IcxHotTrackHintElement*>(Element)) Same->UpdateHotTrackState(P);
    }
    FPrevPoint = P;
    FPrevElement = Element;
    if (Element != FHintElement) CancelHint();
    if (PrepareHint()) ShowHint();
}

bool TcxHotTrackController::CanShowHint(TObject* Element)
{
    if (!ShowHintFlag) return false;
    TcxCustomControlController* C = FControl->GetController();
    if (C && C->IsMousePressed) return false;
    TCustomForm* Form = FControl->GetParentForm();
    const bool Active = Form && (Form->GetActive() || (Form->GetFormStyle() == fsMDIForm && Application->GetActive()));
    if (!Active) return false;
    if (FControl->IsDesigning() || FControl->Dragging() || FControl->GetDragAndDropState() != dndNone) return false;
    return !(C && C->IsEditing() && Element == C->GetEditingCellViewInfo());
}

bool TcxHotTrackController::PrepareHint()
{
    auto* Element = dynamic_cast<IcxHotTrackHintElement*>(FPrevElement);
    if (!Element || !CanShowHint(FPrevElement)) return false;
    // The program may have chosen another kind of hint window meanwhile.
    if (!HintWindowClass.IsClassOf(FHintWindow)) CreateHintWindow();
    bool PlaceBelowCursor = false;
    FHintText.clear();
    TRect HintRect{};
    if (!Element->NeedShowHint(GetScreenCanvas(), FPrevPoint, PlaceBelowCursor, HintRect, FIsMultiLine, FHintText))
        return false;
    TPoint Origin;
    Element->GetHintPoint(Origin);
    Origin = FControl->ClientToScreen(Origin);
    if (PlaceBelowCursor) Origin.y += CalcHintCursorHeight();
    if (dynamic_cast<TcxEditCellViewInfo*>(FPrevElement)) {
        Origin.x -= 1;
        Origin.y -= 1;
    }
    // The element measured its text in the screen canvas's font: the window
    // shows it in the same one.
    FHintWindow->GetFont()->Assign(GetScreenCanvas()->GetFont());
    FHintRect = RectOffsetByPoint(FHintWindow->CalcHintRect(Screen->GetWidth(), FHintText), Origin);
    return true;
}

void TcxHotTrackController::ShowHint(TObject*)
{
    if (FHintVisible || FHintElement == FPrevElement) return;
    BeforeShowHint();
    FHintElement = FPrevElement;
    FHintVisible = true;
    FHintWindow->ActivateHint(FHintRect, FHintText);
    FHintTimer->SetInterval(static_cast<UINT>(std::max(1, Application->HintHidePause)));
    FHintTimer->SetOnTimer([this](TObject*) { HideHint(); });
    FHintTimer->SetEnabled(Application->HintHidePause > 0);
}

void TcxHotTrackController::HideHint()
{
    if (!FHintVisible) return;
    auto Reset = guard::on_exit([this] {
        FHintVisible = false;
        FHintWindow->ReleaseHandle();
        FHintTimer->SetEnabled(false);
        FHintTimer->SetInterval(static_cast<UINT>(std::max(1, Application->HintPause)));
        FHintTimer->SetOnTimer([this](TObject* Sender) { ShowHint(Sender); });
        FHintTimer->SetEnabled(false);
    });
    BeforeHideHint();
}

// How far the current cursor reaches below its hot spot: the lowest row of
// its mask that shows a pixel. The standard cursors are the display's and
// have no mask to read; the system's cursor height stands for them.
int TcxHotTrackController::CalcHintCursorHeight()
{
    int Result = GetSystemMetrics(SM_CYCURSOR);
    ICONINFO Info;
    if (!GetIconInfo(GetCursor(), &Info)) return Result;
    auto Free = guard::on_exit([&Info] {
        if (Info.hbmMask) DeleteObject(Info.hbmMask);
        if (Info.hbmColor) DeleteObject(Info.hbmColor);
    });
    BITMAPINFO Dib{};
    if (!GetDIBits(nullptr, Info.hbmMask, 0, 0, nullptr, &Dib, DIB_RGB_COLORS) || Dib.bmiHeader.biBitCount != 1)
        return Result;
    const int Width = Dib.bmiHeader.biWidth, Height = std::abs(Dib.bmiHeader.biHeight);
    const size_t Stride = static_cast<size_t>((Width + 31) / 32) * 4;
    const size_t Part = static_cast<size_t>(Width) * Stride;   // one mask is as high as the cursor is wide
    std::vector<BYTE> Bits(Stride * static_cast<size_t>(Height));
    Dib.bmiHeader.biHeight = Height;   // bottom-up: the AND mask, the picture's top half, comes last
    if (Part == 0 || Part > Bits.size() ||
        GetDIBits(nullptr, Info.hbmMask, 0, static_cast<UINT>(Height), Bits.data(), &Dib, DIB_RGB_COLORS) != Height)
        return Result;
    // The bytes after the first one that shows something, in a part read
    // from the bottom row up, count the rows above it.
    auto BytesAfterFirst = [&](const BYTE* First, BYTE Empty) -> std::optional<size_t> {
        for (size_t I = 0; I < Part; ++I)
            if (First[I] != Empty) return Part - I - 1;
        return std::nullopt;
    };
    const BYTE* AndPart = Bits.data() + Bits.size() - Part;
    std::optional<size_t> After = BytesAfterFirst(AndPart, 0xFF);
    if (!After && Height >= 2 * Width) After = BytesAfterFirst(AndPart - Part, 0);
    return static_cast<int>(After.value_or(0) / Stride) - static_cast<int>(Info.yHotspot);
}

void TcxHotTrackController::ItemDestroying(TObject* Item)
{
    if (Item == FPrevElement) FPrevElement = nullptr;
    if (Item == FHintElement) {
        CancelHint();
        FHintElement = nullptr;
    }
    SetHotElement(nullptr, Point(-1, -1));
}

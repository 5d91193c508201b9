// Following the element under the mouse: telling elements that light up
// where the mouse is, and showing once per entry the full text of a cell
// whose text is cut off.

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/rtl/ScopeGuard.h"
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

int TcxHotTrackController::CalcHintCursorHeight()
{
    // The cursors here carry no readable mask; the system's height stands.
    return GetSystemMetrics(SM_CYCURSOR);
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

// The navigator buttons beside a single scrolling row (their states, press,
// auto-repeat and actions), hot tracking, the go-to-tab menu and the tab
// image list.

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCConsts.h"
#include "ui/pages/cxPCPainter.h"

namespace {

constexpr TcxPCNavigatorButton AllButtons[] = {nbTopLeft, nbBottomRight, nbGoDialog, nbClose};

// The menu's sort key: every "&" dropped and the character after it kept,
// so "&&" leaves one "&".
String MenuKey(const String& Caption)
{
    String result;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            // The character after the mark is copied without being examined, so "&Cut && &Paste"
            // gives "Cut & Paste"; a single "&" at the end disappears.
            if (i + 1 < Caption.size()) result += Caption[++i];
            continue;
        }
        result += Caption[i];
    }
    return result;
}

}  // namespace

// ---- states -------------------------------------------------------------------------------------

bool TcxCustomTabControl::IsNavigatorButtonEnabled(TcxPCNavigatorButton Button) const
{
    // In far-end order the two scroll buttons swap roles, so the forward one, leading to higher
    // indexes, is worked out first.
    const bool farEnd = IsFarEndOrder();
    const TcxPCNavigatorButton forward = farEnd ? nbTopLeft : nbBottomRight;
    const int count = FVisibleTabs->GetCount();
    switch (Button) {
    case nbGoDialog: return true;
    case nbClose: return FMainTabVisibleIndex >= 0;
    default: break;
    }
    // Forward ends once the last tab is fully visible, or once it is the only tab shown: a tab
    // longer than the line never fits, and scrolling on would not help.
    if (Button == forward)
        return !(FLastVisibleTab == count - 1 && (FLastTabFullyVisible || FLastVisibleTab == FFirstVisibleTab));
    return FFirstVisibleTab > 0;
}

// The painter gets the old state along with the button; without a painter only the state changes.
void TcxCustomTabControl::SetNavigatorButtonState(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState State)
{
    TcxPCNavigatorButtonState old = FNavigatorButtonStates[Button];
    if (old == State) return;
    FNavigatorButtonStates[Button] = State;
    if (FPainter) FPainter->InvalidateNavigatorButton(Button, old);
}

// Switches only between disabled and enabled, so a hot or pressed button that stays enabled keeps
// its look. Buttons that are not shown are left alone.
void TcxCustomTabControl::UpdateNavigatorButtonState(TcxPCNavigatorButton Button)
{
    if (!FNavigatorButtons.Contains(Button)) return;
    TcxPCNavigatorButtonState state = FNavigatorButtonStates[Button];
    TcxPCNavigatorButtonState newState = state;
    if (!IsNavigatorButtonEnabled(Button))
        newState = nbsDisabled;
    else if (state == nbsDisabled)
        newState = nbsNormal;
    if (newState == state) return;
    // Emptying the pressed set is also what ends auto-repeat: ScrollTimerTick and
    // PressNavigatorButton test it after each step.
    if (newState == nbsDisabled) {
        FHotNavigatorButtons = TcxPCNavigatorButtons{};
        FPressedNavigatorButtons = TcxPCNavigatorButtons{};
    }
    SetNavigatorButtonState(Button, newState);
    UpdateHotState(GetShiftState());
}

// The go-to-tab button is left out because it is enabled in every case.
void TcxCustomTabControl::UpdateNavigatorButtonStates()
{
    for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbClose}) UpdateNavigatorButtonState(b);
}

// Forgets the hot and pressed marks of buttons the latest layout no longer shows, so they do not
// reappear highlighted.
void TcxCustomTabControl::CleanNavigatorStates()
{
    for (TcxPCNavigatorButton b : AllButtons) {
        if (FNavigatorButtons.Contains(b)) continue;
        if (FHotNavigatorButtons.Contains(b) || FPressedNavigatorButtons.Contains(b)) {
            FHotNavigatorButtons = FHotNavigatorButtons - TcxPCNavigatorButtons{b};
            FPressedNavigatorButtons = FPressedNavigatorButtons - TcxPCNavigatorButtons{b};
            FNavigatorButtonStates[b] = nbsNormal;
        }
    }
}

// ---- hot tracking -------------------------------------------------------------------------------

void TcxCustomTabControl::SetHotNavigatorButton(TcxPCNavigatorButtons Buttons)
{
    if (FHotNavigatorButtons == Buttons) return;
    // Only a button still in the hot state goes back to normal; one that has since been pressed or
    // disabled keeps its state.
    for (TcxPCNavigatorButton b : AllButtons)
        if (FHotNavigatorButtons.Contains(b) && FNavigatorButtonStates[b] == nbsHot) SetNavigatorButtonState(b, nbsNormal);
    FHotNavigatorButtons = Buttons;
    for (TcxPCNavigatorButton b : AllButtons)
        if (Buttons.Contains(b)) SetNavigatorButtonState(b, nbsHot);
}

// Works out from the cursor position whether a button or a tab is hot. Each path clears the other
// kind, so the two are not highlighted together. While the go-to-tab menu is open the current
// state is frozen.
void TcxCustomTabControl::UpdateHotState(TShiftState Shift)
{
    if (IsLoading() || IsBeingDestroyed() || IsDesigning() || !HandleAllocated() || FGoDialogShown || !FPainter)
        return;
    const bool tracking = FHotTrack || FPainter->IsNativePainting();
    if (!tracking || !GetEnabled()) {
        SetHotNavigatorButton(TcxPCNavigatorButtons{});
        FTabs->SetHotTab(-1);
        return;
    }
    POINT screen;
    GetCursorPos(&screen);
    TPoint p = ScreenToClient(TPoint{screen.x, screen.y});
    TcxPCNavigatorButton button;
    // With the left button held no navigator button turns hot, and a pressed or disabled one does
    // not either.
    if (!Shift.Contains(ssLeft) && FPainter->GetNavigatorButtonAt(p.x, p.y, button) &&
        FNavigatorButtons.Contains(button) &&
        (FNavigatorButtonStates[button] == nbsNormal || FNavigatorButtonStates[button] == nbsHot)) {
        SetHotNavigatorButton(TcxPCNavigatorButtons{button});
        FTabs->SetHotTab(-1);
        return;
    }
    SetHotNavigatorButton(TcxPCNavigatorButtons{});
    int hot = -1;
    // Painters with a pressed look show no hot tab while the left button is down.
    if (!(Shift.Contains(ssLeft) && FPainter->HasPressedLook())) {
        TRect bounds = GetClientRect();
        if (RectContainsPoint(bounds, p)) hot = GetTabAtPoint(p.x, p.y);
        if (hot != -1 && !FVisibleTabs->GetTab(hot)->GetEnabled()) hot = -1;
    }
    FTabs->SetHotTab(hot);
}

// ---- press and release ---------------------------------------------------------------------------

void TcxCustomTabControl::StopScrollTimer()
{
    // The timer object is kept for the next press.
    if (FScrollTimer) FScrollTimer->SetEnabled(false);
}

// Scroll buttons act at once and then repeat; the go-to-tab and close buttons act on release.
void TcxCustomTabControl::PressNavigatorButton(TcxPCNavigatorButton Button)
{
    TcxPCNavigatorButtonState old = FNavigatorButtonStates[Button];
    if (old == nbsPressed || old == nbsDisabled) return;
    FNavigatorButtonStates[Button] = nbsPressed;
    FPressedNavigatorButtons = TcxPCNavigatorButtons{Button};
    FPainter->InvalidateNavigatorButton(Button, old);
    if (Button != nbTopLeft && Button != nbBottomRight) return;
    ScrollStep(Button);
    // The step may have reached the end and disabled the button, which empties the pressed set;
    // the timer must not start then.
    if (!FPressedNavigatorButtons.Contains(Button)) return;
    if (!FScrollTimer) {
        FScrollTimer = new TcxTimer(this);
        FScrollTimer->SetEnabled(false);
    }
    // The first repeat waits 300; ScrollTimerTick shortens the interval to 150 for the following
    // ones.
    FScrollTimer->SetInterval(300);
    FScrollTimer->SetOnTimer([this](TObject* Sender) { ScrollTimerTick(Sender); });
    FScrollTimer->SetEnabled(true);
}

void TcxCustomTabControl::ScrollTimerTick(TObject*)
{
    FScrollTimer->SetInterval(150);
    for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight})
        if (FPressedNavigatorButtons.Contains(b)) {
            ScrollStep(b);
            // Still pressed means there is more to scroll, so the timer keeps running; otherwise
            // control falls through and switches it off.
            if (FPressedNavigatorButtons.Contains(b)) return;
        }
    FScrollTimer->SetEnabled(false);
}

// The timer is stopped before the state is tested, because scrolling may have disabled the button
// while it was held.
void TcxCustomTabControl::ReleaseNavigatorButton(TcxPCNavigatorButton Button)
{
    StopScrollTimer();
    TcxPCNavigatorButtonState old = FNavigatorButtonStates[Button];
    if (old == nbsDisabled) return;
    // Read before the pressed set is cleared below: the action runs only if the press began on
    // this same button.
    const bool wasPressed = FPressedNavigatorButtons.Contains(Button);
    if (!IsDesigning() && Button == nbGoDialog && wasPressed) {
        ShowGoDialog();   // the button stays pressed until the menu closes
        return;
    }
    if (old == nbsPressed) FPressedNavigatorButtons = TcxPCNavigatorButtons{};
    FNavigatorButtonStates[Button] = nbsNormal;
    FPainter->InvalidateNavigatorButton(Button, old);
    UpdateHotState(TShiftState{});
    // Closing comes last, after the button has been reset and the hot state updated.
    if (!IsDesigning() && Button == nbClose && wasPressed && CanClose()) CloseActive();
}

// ---- the go-to-tab menu ------------------------------------------------------------------------

void TcxCustomTabControl::ShowGoDialog()
{
    // If the menu ends without a choice, or Show throws, the guard reports -1. GoDialogClosed
    // clears the flag, so a choice already handled is not followed by a second call.
    if (!FGoDialog) return;
    FGoDialogShown = true;
    auto closed = guard::on_exit([this] {
        if (FGoDialogShown) GoDialogClosed(-1);
    });
    FGoDialog->Show(FOptions.Contains(pcoSort));
}

// The flag has to be cleared first, since UpdateHotState returns at once while it is set. A
// TabIndex of -1 leaves the current tab unchanged.
void TcxCustomTabControl::GoDialogClosed(int TabIndex)
{
    FGoDialogShown = false;
    FNavigatorButtonStates[nbGoDialog] = nbsNormal;
    FPressedNavigatorButtons = TcxPCNavigatorButtons{};
    FPainter->InvalidateNavigatorButton(nbGoDialog, nbsPressed);
    if (TabIndex != -1) SetTabIndex(TabIndex);
    UpdateHotState(GetShiftState());
}

TcxPCGoDialog::TcxPCGoDialog(TcxCustomTabControl* AOwner) : TPopupMenu(AOwner), FControl(AOwner) {}

// Rebuilds the menu on each call from the enabled visible tabs and opens it at the lower left
// corner of its button. Sorting uses the MenuKey text, while the items show the original captions.
void TcxPCGoDialog::Show(bool Sort)
{
    TStringList list;
    TcxVisibleTabList* visible = FControl->GetVisibleTabs();
    for (int i = 0; i < visible->GetCount(); ++i) {
        TcxTab* tab = visible->GetTab(i);
        if (tab->IsEnabled()) list.AddObject(MenuKey(tab->GetCaption()), tab);
    }
    if (Sort) list.Sort();
    GetItems()->Clear();
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* tab = static_cast<TcxTab*>(list.GetObject(i));
        auto* item = new TMenuItem(this);
        item->SetCaption(tab->GetCaption());
        // The tab's own index is stored, so neither sorting nor skipped tabs affect which tab
        // ItemClick reports.
        item->Tag = tab->GetIndex();
        item->OnClick = [this](TObject* Sender) { ItemClick(Sender); };
        GetItems()->Add(item);
    }
    TRect bounds;
    FControl->GetTabPainter()->GetGoDialogButtonBounds(bounds);
    TPoint p = FControl->ClientToScreen(TPoint{bounds.left, bounds.bottom});
    Popup(p.x, p.y);
}

void TcxPCGoDialog::ItemClick(TObject* Sender)
{
    auto* item = static_cast<TMenuItem*>(Sender);
    if (OnSelect) OnSelect(static_cast<int>(item->Tag));
}

// ---- the tab image list ----------------------------------------------------------------------------

TcxPCImageList::TcxPCImageList(TcxCustomTabControl* ATabControl)
    : FTabControl(ATabControl), FChangeLink(std::make_unique<TChangeLink>()),
      FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr))
{
    FChangeLink->OnChange = [this](TObject*) { BaseImagesChanged(); };
    // The image list is not owned and may be destroyed first; the pointer is then dropped and the
    // control told through Rebuild.
    FFreeNotificator->OnFreeNotification = [this](TComponent* Sender) {
        if (Sender != FBaseImages) return;
        FBaseImages = nullptr;
        Rebuild();
    };
}

// Detaches from the image list while the link and the notificator still exist, so that it keeps no
// pointer to either.
TcxPCImageList::~TcxPCImageList()
{
    if (FBaseImages) {
        FBaseImages->UnRegisterChanges(FChangeLink.get());
        FFreeNotificator->RemoveSender(FBaseImages);
    }
    FFreeNotificator.reset();
    FChangeLink.reset();
}

// The old list is detached before the pointer changes, since both registrations are undone through
// it. Null is accepted and leaves no images.
void TcxPCImageList::SetBaseImages(TCustomImageList* Value)
{
    if (FBaseImages == Value) return;
    if (FBaseImages) {
        FBaseImages->UnRegisterChanges(FChangeLink.get());
        FFreeNotificator->RemoveSender(FBaseImages);
    }
    FBaseImages = Value;
    if (FBaseImages) {
        FBaseImages->RegisterChanges(FChangeLink.get());
        FFreeNotificator->AddSender(FBaseImages);
    }
    Rebuild();
}

void TcxPCImageList::SetRotationAngle(int Value)
{
    if (FRotationAngle == Value) return;
    FRotationAngle = Value;
    Rebuild();
}

void TcxPCImageList::BaseImagesChanged() { Rebuild(); }

// Prepares one blank 32-bit bitmap per image when turning is needed; Draw paints them on each use.
// The control is notified in every case, as image sizes may have changed.
void TcxPCImageList::Rebuild()
{
    if (FRotationAngle != 0 && ImageListHasImages(FBaseImages)) {
        FRotatedImages.clear();
        for (int i = 0; i < FBaseImages->GetCount(); ++i) {
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->SetPixelFormat(pf32bit);
            FRotatedImages.push_back(std::move(bitmap));
        }
    }
    FTabControl->ImageListChanged();
}

TSize TcxPCImageList::GetImageSize() const
{
    if (FBaseImages && FBaseImages->GetWidth() > 0 && FBaseImages->GetHeight() > 0)
        return TSize{FBaseImages->GetWidth(), FBaseImages->GetHeight()};
    return TSize{0, 0};
}

// Any nonzero angle swaps the sides, which suits quarter turns: 16 by 24 becomes 24 by 16.
TSize TcxPCImageList::GetRotatedImageSize() const
{
    TSize size = GetImageSize();
    if (FRotationAngle != 0) std::swap(size.cx, size.cy);
    return size;
}

// Turned images go through their stored bitmap, natively painted ones straight to the canvas, and
// the rest through a temporary bitmap. Index must lie from 0 to the image count minus 1; an empty
// list or another index throws.
void TcxPCImageList::Draw(TcxCanvas* Canvas, int X, int Y, int Index, bool Enabled, TColor BackgroundColor)
{
    if (!FBaseImages || FBaseImages->GetCount() == 0)
        throw Exception("TcxPCImageList.Draw: " + GetLocalizedResString(&scxPCImageListIsNil));
    if (Index < 0 || Index >= FBaseImages->GetCount())
        throw Exception("TcxPCImageList.Draw: " + Format(GetLocalizedResString(&scxPCImageListIndexError),
                                                         {Index, FBaseImages->GetCount() - 1}));
    TcxPCCustomPainter* painter = FTabControl->GetTabPainter();
    const TSize size = GetImageSize();
    auto prepare = [&](TBitmap* Bitmap) {
        // The painter's DrawnImageRect and DrawnTabIndex are read here, so they must describe the
        // tab being drawn before Draw is called.
        painter->PrepareTabBitmap(Bitmap, painter->DrawnImageRect, painter->DrawnTabIndex);
        FBaseImages->Draw(Bitmap->GetCanvas(), 0, 0, Index, Enabled);
    };
    if (FRotationAngle != 0 && Index < static_cast<int>(FRotatedImages.size())) {
        TBitmap* bitmap = FRotatedImages[Index].get();
        // The bitmap still holds the turned picture of the previous call, so it is filled again at
        // the unturned size before the image is drawn and rotated.
        FillBitmap(bitmap, Canvas, size, BackgroundColor);
        if (painter->IsNativePainting()) bitmap->SetTransparent(true);
        prepare(bitmap);
        TcxCanvas(bitmap->GetCanvas()).RotateBitmap(bitmap, FRotationAngle);
        Canvas->Draw(X, Y, bitmap);
        return;
    }
    if (painter->IsNativePainting()) {
        FBaseImages->Draw(Canvas->GetCanvas(), X, Y, Index, Enabled);
        return;
    }
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    FillBitmap(&bitmap, Canvas, size, BackgroundColor);
    prepare(&bitmap);
    Canvas->Draw(X, Y, &bitmap);
}

// The tool bar and its buttons.
#include <algorithm>
#include <cassert>

#include "platform/controls/ActnList.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/MenuWindow.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Text.h"

namespace {

// Room around a caption and between an image and the caption under it.
constexpr int kCaptionMargin = 6, kImageGap = 2, kSeparatorWidth = 8, kBarMargin = 2;

// A tool button's link: down follows checked, the image follows the action's.
class TToolButtonActionLink : public TControlActionLink {
public:
    // The pointer is kept a second time with its own type, because the setters below call members
    // of TToolButton.
    explicit TToolButtonActionLink(TToolButton* AClient) : TControlActionLink(AClient), FButton(AClient) {}
    // Goes through SetDown, so checking an action also releases the grouped neighbours of its
    // button, and a separator ignores it.
    void SetChecked(bool Value) override { FButton->SetDown(Value); }
    void SetImageIndex(int Value) override { FButton->SetImageIndex(Value); }

private:
    TToolButton* FButton;
};

bool IsSpacer(const TToolButton* B)
{
    return B->GetStyle() == tbsSeparator || B->GetStyle() == tbsDivider;
}

}  // namespace

// ---- TToolButton ----------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetInitialBounds(0, 0, 23, 22);
    SetShowHint(true);
}

TToolButton::~TToolButton()
{
    // The bar keeps plain pointers to its buttons. The base destructor has not run yet, so the
    // parent is still known here and the bar can drop its pointer in time.
    if (TToolBar* bar = GetToolBar()) bar->RemoveButton(this);
}

TToolBar* TToolButton::GetToolBar() const
{
    return dynamic_cast<TToolBar*>(GetParent());
}

void TToolButton::SetParent(TWinControl* AParent)
{
    // Setting the same parent again must end here: InsertButton asserts that a button is not in
    // the list twice.
    if (AParent == GetParent()) return;
    // The bar is found through the current parent, so the old one is told before the base call
    // changes the parent and the new one after it.
    if (TToolBar* old = GetToolBar()) old->RemoveButton(this);
    TGraphicControl::SetParent(AParent);
    if (TToolBar* bar = GetToolBar()) bar->InsertButton(this);
}

void TToolButton::Relayout()
{
    if (TToolBar* bar = GetToolBar()) bar->LayoutButtons();
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    // FDown is cleared directly, because FStyle has already changed and SetDown refuses to do
    // anything for a spacer.
    if (IsSpacer(this)) FDown = false;
    Relayout();
    Invalidate();
}

void TToolButton::SetDown(bool Value)
{
    // Spacers have no down state, so whatever calls this, an action included, leaves them up.
    if (FDown == Value || IsSpacer(this)) return;
    FDown = Value;
    // One of a group at most: its neighbours with Grouped set go up.
    if (Value && Grouped && FStyle == tbsCheck)
        if (TToolBar* bar = GetToolBar()) {
            auto& all = bar->FButtons;
            // The walk starts at this button's place and goes outwards both ways. With grouped
            // check buttons at 1, 2 and 3 and an ungrouped one at 4, pressing 2 releases 1 and 3;
            // place 4 ends the walk to the right without being touched.
            const auto self = std::find(all.begin(), all.end(), this) - all.begin();
            for (int step : {-1, 1})
                for (auto i = self + step; i >= 0 && i < static_cast<long>(all.size()); i += step) {
                    TToolButton* b = all[i];
                    // Whatever is not a grouped check button ends the group, so a separator
                    // between two runs of grouped buttons makes them independent.
                    if (!b->Grouped || b->FStyle != tbsCheck) break;
                    if (b->FDown) {
                        b->FDown = false;
                        b->Invalidate();
                    }
                }
        }
    Invalidate();
}

void TToolButton::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Invalidate();
}

void TToolButton::SetAutoSize(bool Value)
{
    if (GetAutoSize() == Value) return;
    TGraphicControl::SetAutoSize(Value);
    // ButtonExtent gives an auto-sized button another width, and that moves the buttons after it.
    Relayout();
}

void TToolButton::SetMenuItem(TMenuItem* Value)
{
    if (FMenuItem == Value) return;
    // The notification is moved from the old item to the new one, so that Notification hears when
    // the current item goes away.
    if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
    FMenuItem = Value;
    if (FMenuItem) {
        FMenuItem->FreeNotification(this);
        // Caption and enabled state are copied once, at the assignment. Setting null leaves both
        // as the last item gave them.
        SetCaption(FMenuItem->GetCaption());
        SetEnabled(FMenuItem->GetEnabled());
    }
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Without this, Click would go on using an item that has been destroyed.
    if (Operation == opRemove && AComponent == FMenuItem) FMenuItem = nullptr;
}

void TToolButton::Click()
{
    // A separator is room between buttons, not a button.
    if (IsSpacer(this)) return;
    // A button with a menu item is finished inside this block, so its check style does not toggle
    // it.
    if (FMenuItem) {
        // The local keeps both steps on the same item even when the button's own click handler
        // assigns another one.
        TMenuItem* item = FMenuItem;
        if (controlsimpl::VisibleItemsOf(item).empty()) {
            TGraphicControl::Click();
            item->Click();
            return;
        }
        // The item's own items drop down below the button, the button down meanwhile.
        const TPoint below = ClientToScreen(Point(0, GetHeight()));
        // Set directly rather than through SetDown, which would push up the grouped neighbours of
        // a check button just because a menu is open.
        FDown = true;
        Repaint();
        controlsimpl::DropDownMenuItem(item, below.x, below.y);
        FDown = false;
        if (!GetComponentState().Contains(csDestroying)) Invalidate();
        return;
    }
    // A tool button takes no focus: an edit pending in the window is posted first.
    PostPendingEdits(GetParentForm());
    // The state changes before the base click, so a click handler sees the new one. For a grouped
    // button that is already down, with AllowAllUp off, the state stays but the click still goes
    // through.
    if (FStyle == tbsCheck) {
        // A grouped button that is down stays down unless the group may be all up.
        if (!FDown) SetDown(true);
        else if (!Grouped || AllowAllUp) SetDown(false);
    }
    TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && GetEnabled() && !IsSpacer(this)) {
        // FHeld says that a press began here and the left button is still down; FPressed says
        // whether the button looks pressed now. MouseMove needs both to switch the look off and on
        // again as the mouse leaves and returns.
        FPressed = FHeld = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Pressed looks pressed only while the mouse is over it.
    if (FHeld && GetEnabled()) {
        // The right and bottom edges are outside: a button 23 wide counts X from 0 to 22.
        const bool inside = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight();
        if (inside != FPressed) {
            FPressed = inside;
            Invalidate();
        }
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) FHeld = false;
    if (FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnter(TMessage& Message)
{
    TGraphicControl::CMMouseEnter(Message);
    if (!FHot && GetEnabled()) {
        FHot = true;
        Invalidate();
    }
}

void TToolButton::CMMouseLeave(TMessage& Message)
{
    TGraphicControl::CMMouseLeave(Message);
    if (FHot) {
        FHot = false;
        Invalidate();
    }
}

void TToolButton::CMTextChanged(TMessage& Message)
{
    TGraphicControl::CMTextChanged(Message);
    Relayout();
    Invalidate();
}

void TToolButton::CMEnabledChanged(TMessage& Message)
{
    TGraphicControl::CMEnabledChanged(Message);
    // A button disabled in the middle of a press must not stay drawn pressed or hot. MouseMove,
    // MouseDown and CMMouseEnter test for enabled themselves, so the flags stay clear until it is
    // enabled again.
    if (!GetEnabled()) FHot = FPressed = FHeld = false;
    Invalidate();
}

void TToolButton::CMVisibleChanged(TMessage& Message)
{
    TGraphicControl::CMVisibleChanged(Message);
    // Hidden buttons take no room in the layout, so the others move up or make place.
    Relayout();
}

TControlActionLink* TToolButton::CreateActionLink()
{
    return new TToolButtonActionLink(this);
}

void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
        // With CheckDefaults set, the action only fills in what the button still has at its
        // default: down when it is up, the image when its index is negative. Without it, the
        // action's values replace both.
        if (!CheckDefaults || !FDown) SetDown(action->GetChecked());
        if (!CheckDefaults || FImageIndex < 0) SetImageIndex(action->GetImageIndex());
    }
}

void TToolButton::Paint()
{
    TCanvas* c = GetCanvas();
    RECT r = GetClientRect();
    HDC dc = c->GetHandle();
    if (IsSpacer(this)) {
        if (FStyle == tbsDivider) {
            // In a spacer 8 wide the line's rectangle runs from 3 to 5. Only its left edge is
            // drawn, which puts the etched line in the middle.
            RECT line = {r.right / 2 - 1, r.top, r.right / 2 + 1, r.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    // The button may sit on a parent that is not a tool bar. It is then drawn flat, without an
    // image and with its caption.
    TToolBar* bar = GetToolBar();
    if (bar && bar->OnCustomDrawButton) {
        TCustomDrawState state;
        if (FPressed) state.Include(cdsSelected);
        if (FDown) state.Include(cdsChecked);
        if (FHot) state.Include(cdsHot);
        if (!GetEnabled()) state.Include(cdsDisabled);
        bool defaultDraw = true;
        // The handler draws before anything else of the button. Setting defaultDraw to false
        // leaves the whole button to it, edges included.
        bar->OnCustomDrawButton(bar, this, c, state, defaultDraw);
        if (!defaultDraw) return;
    }
    const bool flat = !bar || bar->GetFlat();
    const bool sunken = FPressed || FDown;
    // A flat button shows an edge only while it is down, pressed or under the mouse; on a bar that
    // is not flat a raised edge is there at rest too.
    if (sunken) {
        DrawEdge(dc, &r, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!flat) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    } else if (FHot && GetEnabled()) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    const int shift = sunken ? 1 : 0;
    TCustomImageList* images = bar ? bar->GetImages() : nullptr;
    const bool captions = bar && bar->GetShowCaptions();
    int textTop = r.top;
    if (images && FImageIndex >= 0 && FImageIndex < images->GetCount()) {
        const int iw = images->GetWidth(), ih = images->GetHeight();
        const int x = (r.right - iw) / 2 + shift;
        // With captions shown the image is fixed near the top to leave room below; otherwise it is
        // centred, so an image 16 high in a button 22 high starts at 3.
        const int y = (captions ? kBarMargin + 1 : (r.bottom - ih) / 2) + shift;
        images->Draw(c, x, y, FImageIndex, GetEnabled());
        // The shift is taken out again because the text rectangle adds it itself. With captions
        // and an image 16 high, textTop is 3 + 16 + 2 = 21 at rest and 4 + 16 + 2 - 1 = 21 when
        // sunken; the text then moves down by one, like the image.
        textTop = y + ih + kImageGap - shift;
    }
    // Without an image list the caption is drawn even when captions are switched off, or the
    // button would be blank.
    if (captions || !images) {
        c->SetFont(GetFont());
        TRect tr = Rect(r.left + shift, textTop + shift, r.right + shift, r.bottom + shift);
        const UINT vertical = images ? DT_TOP : DT_VCENTER;
        controlsimpl::DrawCaption(c, GetText(), tr, DT_CENTER | DT_SINGLELINE | vertical, GetEnabled());
    }
}

// ---- TToolBar ---------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner), FImageChangeLink(std::make_unique<TChangeLink>())
{
    ControlStyle += csAcceptsControls;
    FImageChangeLink->OnChange = [this](TObject*) {
        LayoutButtons();
        Invalidate();
    };
    SetInitialBounds(0, 0, 150, FButtonHeight + 2 * kBarMargin);
    SetAlign(alTop);
    SetColor(clBtnFace);
    SetShowHint(true);
}

TToolBar::~TToolBar()
{
    // The image list holds a plain pointer to the link, which this bar owns, so it has to be taken
    // back before the link is destroyed.
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    // The buttons still on the bar leave without placing the rest again.
    FLayingOut = true;
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // The list is going away by itself, so the link is not unregistered from it; the layout is
        // made again because the buttons may need no image height now.
        FImages = nullptr;
        LayoutButtons();
    }
}

void TToolBar::SetImages(TCustomImageList* Value)
{
    if (FImages == Value) return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink.get());
        FImages->FreeNotification(this);
    }
    LayoutButtons();
    Invalidate();
}

void TToolBar::SetShowCaptions(bool Value)
{
    if (FShowCaptions == Value) return;
    FShowCaptions = Value;
    LayoutButtons();
    Invalidate();
}

void TToolBar::SetButtonWidth(int Value)
{
    FButtonWidth = std::max(0, Value);
    LayoutButtons();
}

void TToolBar::SetButtonHeight(int Value)
{
    FButtonHeight = std::max(0, Value);
    LayoutButtons();
}

void TToolBar::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TToolBar::InsertButton(TToolButton* Button)
{
    assert(std::find(FButtons.begin(), FButtons.end(), Button) == FButtons.end());
    FButtons.push_back(Button);
    LayoutButtons();
}

void TToolBar::RemoveButton(TToolButton* Button)
{
    // A button that is not in the list is simply not found.
    std::erase(FButtons, Button);
    LayoutButtons();
}

// Width of one button, for LayoutButtons. With FButtonWidth 23, a caption 40 wide needs 40 + 2 * 6
// = 52. A caption 10 wide needs 22, which an auto-sized button takes as it is, while others are
// kept at 23.
int TToolBar::ButtonExtent(TToolButton* Button)
{
    if (IsSpacer(Button)) return kSeparatorWidth;
    // Without captions the width is fixed. The exception is an auto-sized button on a bar without
    // images, since Paint draws its caption anyway.
    if (!FShowCaptions && !(Button->GetAutoSize() && !FImages)) return FButtonWidth;
    TMeasureCanvas canvas(Button->GetFont());
    RECT r = Rect(0, 0, 0x3FFF, 0);
    ::DrawText(canvas.GetHandle(), Button->GetText(), &r, DT_SINGLELINE | DT_CALCRECT);
    const int text = r.right + 2 * kCaptionMargin;
    return Button->GetAutoSize() ? text : std::max(FButtonWidth, text);
}

void TToolBar::LayoutButtons()
{
    // Changing the bar's height below can come back here through Resize; the flag ends that second
    // call at once.
    if (FLayingOut || GetComponentState().Contains(csDestroying)) return;
    FLayingOut = true;
    // A caption goes under the image: the buttons grow to hold both.
    int height = FButtonHeight;
    if (FShowCaptions) {
        // One sample in the bar's font stands for every caption, so that the buttons share one
        // height. With text 13 high and images 16 high that is 3 + 18 + 13 + 3 = 37, which
        // replaces a button height of 22.
        TMeasureCanvas canvas(GetFont());
        RECT r = Rect(0, 0, 0x3FFF, 0);
        ::DrawText(canvas.GetHandle(), "Ag", &r, DT_SINGLELINE | DT_CALCRECT);
        const int image = FImages ? FImages->GetHeight() + kImageGap : 0;
        height = std::max(height, kBarMargin + 1 + image + static_cast<int>(r.bottom) + kBarMargin + 1);
    }
    const int limit = GetClientWidth();
    int x = 0, y = kBarMargin;
    for (TToolButton* b : FButtons) {
        if (!b->GetVisible()) continue;
        const int w = ButtonExtent(b);
        // With a limit of 100 and three buttons 40 wide, the third would end at 120 and starts a
        // new row. The test for x > 0 keeps a button wider than the bar from leaving an empty row
        // before it.
        if (Wrapable && x > 0 && x + w > limit) {
            x = 0;
            y += height;
        }
        b->SetBounds(x, y, w, height);
        x += w;
    }
    const int wanted = y + height + kBarMargin;
    // At the left, right or client alignment the parent rules the height, so the bar only sets its
    // own in the other cases. One row of 22 gives 2 + 22 + 2 = 26.
    if (GetAlign() == alTop || GetAlign() == alBottom || GetAlign() == alNone)
        if (GetHeight() != wanted) SetHeight(wanted);
    FLayingOut = false;
}

void TToolBar::Resize()
{
    TCustomControl::Resize();
    // Without wrapping, the bar's width has no influence on where the buttons go.
    if (Wrapable) LayoutButtons();
}

void TToolBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
    if (OnCustomDraw) {
        bool defaultDraw = true;
        OnCustomDraw(this, GetClientRect(), defaultDraw);
    }
}

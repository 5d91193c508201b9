// The skinned panel: applying a style, painting the strip and the button,
// and the timed fold and unfold.
#include "ui/extra/skin/suiPanel.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Input.h"
#include "platform/win/Text.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

// Skin files whose control text is one of these dark-on-light values get a
// black caption; every other value reads on the strip in white.
constexpr TColor kDarkCaptionFontColors[] = {0x020000, 0x030000, 0x040000, 0x050000, 0x7A5316, 0x22630F};

// The button picture: four 13 x 12 frames (expanded, expanded hot, folded, folded hot).
constexpr char kPanelButton[] = "PANEL_BUTTON";
constexpr int kPanelButtonFrames = 4;
// Room the strip and the border leave to the controls inside.
constexpr int kInnerMargin = 3;
// A strip without a picture still leaves this much when folded.
constexpr int kFoldedWithoutStrip = 20;
constexpr int kCaptionLeft = 10;
constexpr int kButtonRightGap = 4;

}  // namespace

TsuiPanel::TsuiPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FCaptionBitmap(std::make_unique<TBitmap>()), FTimer(std::make_unique<TTimer>(nullptr))
{
    static const bool published = [] {
        // The panel paints its own strip and frame, shows no hints, follows
        // no reading order but its own, and is neither dragged nor docked.
        UnpublishControlProps<TsuiPanel>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth",
                                          "Constraints", "DockSite", "DragKind", "DragMode", "Enabled", "Hint",
                                          "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "ShowHint",
                                          "UseDockManager"});
        using P = TsuiPanel;
        // Every style it takes starts it white. Its colours are read
        // through the panel, so that the style, read before or after them,
        // keeps them.
        TPropInfo& color = RedeclareProp<P>(ClassOf<TControl>(), "Color");
        color.OrdDefault = clWhite;
        color.SetOrd = [](TObject& O, int64_t Value) { static_cast<P&>(O).SetPanelColor(static_cast<TColor>(Value)); };
        PublishReference<P, TsuiFileTheme>("FileTheme", &P::GetFileTheme, &P::SetFileTheme);
        // Its style where it is not the one the panel's form frame gives a
        // new panel, its frame and caption colours where they are not the
        // style's.
        TPropInfo& style = PublishEnum<P>("UIStyle", &P::GetUIStyle, &P::SetUIStyle, DeepBlue, suiUIStyleNames());
        style.HasDefault = false;
        style.Stored = [](TObject& O) {
            auto& panel = static_cast<P&>(O);
            return panel.GetUIStyle() != GetOwnerFrameStyle(panel.GetOwner());
        };
        TPropInfo& border = PublishOrd<P>("BorderColor", &P::GetBorderColor, &P::SetBorderColor);
        border.Stored = [](TObject& O) {
            auto& panel = static_cast<P&>(O);
            TColor styleBorder, styleCaption;
            panel.StyleLook(styleBorder, styleCaption, nullptr);
            return panel.GetBorderColor() != styleBorder;
        };
        // The height it unfolds to, in place of the height it shows: a
        // panel written folded is read back folding out to its full height.
        PublishBool<P>("ShowButton", &P::GetShowButton, &P::SetShowButton, true);
        PublishOrd<P>("Height", &P::GetHeight, &P::SetHeight);
        TPropInfo& caption = PublishOrd<P>("CaptionFontColor", &P::GetCaptionFontColor, &P::SetCaptionFontColor);
        caption.Stored = [](TObject& O) {
            auto& panel = static_cast<P&>(O);
            TColor styleBorder, styleCaption;
            panel.StyleLook(styleBorder, styleCaption, nullptr);
            return panel.GetCaptionFontColor() != styleCaption;
        };
        PublishTabStop<P>(false);
        return true;
    }();
    (void)published;
    FTimer->SetEnabled(false);
    FTimer->SetInterval(AnimationInterval);
    FTimer->SetOnTimer([this](TObject*) { AnimationTick(); });
    SetWidth(100);
    FHeight = 100;
    TCustomPanel::SetHeight(100);
    SetUIStyle(GetOwnerFrameStyle(AOwner));
}

TsuiPanel::~TsuiPanel()
{
    // A fold still running stops with the panel: its timer never ticks again.
    FTimer->SetEnabled(false);
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
}

bool TsuiPanel::ButtonAllowed() const
{
    const TAlign a = GetAlign();
    return FShowButton && a != alLeft && a != alRight && a != alClient;
}

void TsuiPanel::StyleLook(TColor& Border, TColor& CaptionFont, TBitmap* Bitmap) const
{
    TsuiUIStyle effective = FUIStyle;
    if (UsingFileTheme(FFileTheme, FUIStyle, effective)) {
        if (Bitmap) FFileTheme->GetBitmap(SUI_SIDECHANNEL_BAR_IMAGE, Bitmap);
        Border = FFileTheme->GetColor(SUI_CONTROL_BORDER_COLOR);
        const TColor text = FFileTheme->GetColor(SUI_CONTROL_FONT_COLOR);
        const bool dark = std::find(std::begin(kDarkCaptionFontColors), std::end(kDarkCaptionFontColors), text) !=
                          std::end(kDarkCaptionFontColors);
        CaptionFont = dark ? clBlack : clWhite;
    } else {
        if (Bitmap) GetBuiltinBitmap(effective, SUI_SIDECHANNEL_BAR_IMAGE, Bitmap);
        Border = GetBuiltinColor(effective, SUI_CONTROL_BORDER_COLOR);
        CaptionFont = effective == MacOS ? clBlack : GetBuiltinColor(effective, SUI_MENU_SELECTED_FONT_COLOR);
    }
}

void TsuiPanel::SetUIStyle(TsuiUIStyle Value)
{
    FUIStyle = Value;
    if (FApplyingTheme && Value != FromThemeFile) return;
    if (!KeepsReadColor(rcColor)) SetColor(clWhite);
    TColor border, captionFont;
    StyleLook(border, captionFont, FCaptionBitmap.get());
    if (!KeepsReadColor(rcBorder)) FBorderColor = border;
    if (!KeepsReadColor(rcCaptionFont)) FCaptionFontColor = captionFont;
    // The strip's height moves the children: lay them out again.
    Realign();
    Repaint();
}

void TsuiPanel::SetFileTheme(TsuiFileTheme* Value)
{
    if (FFileTheme != Value) {
        // Watched, so that a theme freed elsewhere leaves no stale pointer here.
        if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
        FFileTheme = Value;
        if (FFileTheme) FFileTheme->FreeNotification(this);
    }
    FApplyingTheme = true;
    try {
        SetUIStyle(FUIStyle);
    } catch (...) {
        FApplyingTheme = false;
        throw;
    }
    FApplyingTheme = false;
}

void TsuiPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == FFileTheme) {
        FFileTheme = nullptr;
        ApplyThemeToChildren(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
}

void TsuiPanel::Loading()
{
    TCustomPanel::Loading();
    FReadColors = Set<TReadColor>();
}

void TsuiPanel::Loaded()
{
    TCustomPanel::Loaded();
    FReadColors = Set<TReadColor>();
}

void TsuiPanel::ColorRead(TReadColor Which)
{
    if (GetComponentState().Contains(csLoading)) FReadColors.Include(Which);
}

bool TsuiPanel::KeepsReadColor(TReadColor Which) const
{
    // A read refused half way leaves the panel loading no more, and what it
    // had read counts for nothing after it.
    return GetComponentState().Contains(csLoading) && FReadColors.Contains(Which);
}

void TsuiPanel::SetPanelColor(TColor Value)
{
    ColorRead(rcColor);
    SetColor(Value);
}

void TsuiPanel::SetBorderColor(TColor Value)
{
    ColorRead(rcBorder);
    FBorderColor = Value;
    Repaint();
}

void TsuiPanel::SetCaptionFontColor(TColor Value)
{
    ColorRead(rcCaptionFont);
    FCaptionFontColor = Value;
    Repaint();
}

void TsuiPanel::SetShowButton(bool Value)
{
    FShowButton = Value;
    Repaint();
}

void TsuiPanel::SetActualHeight(int Value) { TCustomPanel::SetHeight(Value); }

void TsuiPanel::SetHeight(int Value)
{
    FHeight = Value;
    if (FExpanded || GetComponentState().Contains(csDesigning)) SetActualHeight(Value);
}

void TsuiPanel::Resize()
{
    TCustomPanel::Resize();
    if (!FAnimating && FExpanded) FHeight = TCustomPanel::GetHeight();
}

void TsuiPanel::AdjustClientRect(TRect& Rect)
{
    TCustomPanel::AdjustClientRect(Rect);
    Rect.left += kInnerMargin;
    Rect.right -= kInnerMargin;
    Rect.bottom -= kInnerMargin;
    Rect.top = CaptionHeight() + kInnerMargin;
}

void TsuiPanel::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TsuiPanel::Paint()
{
    const int w = GetWidth(), h = std::max(FHeight, TCustomPanel::GetHeight());
    const int strip = CaptionHeight();
    TBitmap buffer;
    buffer.SetSize(w, h);
    TCanvas* c = buffer.GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->GetPen()->SetColor(FBorderColor);
    c->GetPen()->SetWidth(1);
    c->Rectangle(GetClientRect());
    if (!FCaptionBitmap->GetEmpty()) c->StretchDraw(Rect(1, 0, w - 1, strip), FCaptionBitmap.get());

    c->SetFont(GetFont());
    c->GetFont()->SetColor(FCaptionFontColor);
    c->GetBrush()->SetStyle(bsClear);
    RECT text = Rect(kCaptionLeft, 0, w, strip);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (UseRightToLeftAlignment()) {
        // From the right: as far in from the right edge, and clear of the button.
        text = Rect(0, 0, w - kCaptionLeft - (ButtonAllowed() ? kCaptionLeft : 0), strip);
        flags |= DT_RIGHT | DT_RTLREADING;
    }
    DrawText(c->GetHandle(), GetCaption(), &text, flags);
    c->GetBrush()->SetStyle(bsSolid);
    if (ButtonAllowed()) PaintButton(c);
    GetCanvas()->Draw(0, 0, &buffer);
}

TRect TsuiPanel::ButtonHitRect(int ButtonWidth, int ButtonHeight) const
{
    const int left = GetWidth() - 1 - ButtonWidth - kButtonRightGap;
    const int top = (CaptionHeight() - ButtonHeight) / 2;
    return Rect(left, top, left + ButtonWidth, top + ButtonHeight);
}

void TsuiPanel::PaintButton(TCanvas* Canvas)
{
    if (!FButtonStrip) {
        auto strip = std::make_unique<TBitmap>();
        LoadBitmapFromResourceName(strip.get(), kPanelButton);
        FButtonStrip = std::move(strip);
    }
    TBitmap& strip = *FButtonStrip;
    const int w = strip.GetWidth() / kPanelButtonFrames, h = strip.GetHeight();
    POINT screen{};
    GetCursorPos(&screen);
    const TPoint p = HandleAllocated() ? ScreenToClient(screen) : Point(-1, -1);
    FButtonHot = InRect(p, ButtonHitRect(w, h));
    const int frame = FExpanded ? (FButtonHot ? 2 : 1) : (FButtonHot ? 4 : 3);
    TBitmap picture;
    CutSubImage(&strip, &picture, kPanelButtonFrames, frame);
    Canvas->Draw(GetWidth() - w - kButtonRightGap, (CaptionHeight() - h) / 2 / 2 + 2, &picture);
}

void TsuiPanel::DrawButton()
{
    if (!ButtonAllowed() || !HandleAllocated()) return;
    PaintButton(GetCanvas());
}

void TsuiPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    if (FShowButton && Y <= CaptionHeight()) DrawButton();
}

void TsuiPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || FAnimating) return;
    if (FButtonHot && ButtonAllowed()) {
        if (FExpanded)
            Push();
        else
            Pop();
    }
    Repaint();
}

void TsuiPanel::Push()
{
    const TAlign a = GetAlign();
    if (a == alLeft || a == alRight || a == alClient)
        throw Exception("Can't push when Align is alClient, alLeft or alRight.");
    if (FAnimating) return;
    FTarget = CaptionHeight() != 0 ? CaptionHeight() : kFoldedWithoutStrip;
    StartAnimation(true);
}

void TsuiPanel::Pop()
{
    if (FAnimating) return;
    FTarget = FHeight;
    StartAnimation(false);
}

// The steps run on a timer rather than in a loop that pumps messages: no
// other event can run inside a step, and freeing the panel stops the timer.
void TsuiPanel::StartAnimation(bool Folding)
{
    FAnimating = true;
    FFolding = Folding;
    FTimer->SetEnabled(true);
}

void TsuiPanel::AnimationTick()
{
    const int h = TCustomPanel::GetHeight();
    if (FFolding ? FTarget < h - AnimationStep : h + AnimationStep < FTarget) {
        SetActualHeight(FFolding ? h - AnimationStep : h + AnimationStep);
        Repaint();
        return;
    }
    FTimer->SetEnabled(false);
    SetActualHeight(FTarget);
    Repaint();
    FAnimating = false;
    FExpanded = !FFolding;
    Repaint();
    if (FFolding) {
        if (OnPush) OnPush(this);
    } else if (OnPop) {
        OnPop(this);
    }
}

// The skinned form frame: taking the form over, its messages, the frame's
// drawing and region, and the menu bar.
#include "ui/extra/skin/suiForm.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/AppEvnts.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiArc.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "ui/extra/skin/suiThemeFile.h"

const char* const suiFormPanelSelfText = "Sorry, you can't select the Form assign to FormPanel property";

namespace {

// These numbers are keys, not measures. StyleLook and SetUIStyle hand them to the theme's or the
// built-in style's lookup, so 17 asks for a border width and does not mean one of 17 pixels. They
// have to agree with the numbers the theme data uses.
constexpr int SUI_FORM_BORDER_WIDTH = 17;
constexpr int SUI_FORM_ROUND_CORNER_N = 14;
constexpr int SUI_FORM_LEFT_BORDER_IMAGE = 45;
constexpr int SUI_FORM_BOTTOM_BORDER_IMAGE = 46;
constexpr int SUI_FORM_BOTTOM_ROUND_CORNER_N = 47;
constexpr int SUI_MENU_MENUBAR_COLOR = 48;

// The ring between the frame's border and what it holds.
constexpr int kRing = 3;
constexpr TColor kDisabledButtonText = static_cast<TColor>(0x808080);
// The answer to a size calculation that asks to keep the valid rectangles.
constexpr LRESULT kKeepValidRects = 0x0400;

bool IsStyle(TsuiUIStyle Style, TsuiUIStyle Which) { return Style == Which; }

// Takes window coordinates and adds O, so the same drawing code serves the window's own surface
// and the panel's canvas. Right and bottom are exclusive. An empty or inverted rectangle draws
// nothing, and DrawFrameOn relies on that where a title, menu or ring has no extent.
void Fill(TCanvas* C, TPoint O, int L, int T, int R, int B, TColor Colour)
{
    if (R <= L || B <= T) return;
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(Colour);
    C->FillRect(Rect(L + O.x, T + O.y, R + O.x, B + O.y));
}

// Columns [SrcLeft, SrcLeft + Columns) of the picture at full height to
// (X, Y); a picture narrower than that is squeezed into the columns whole.
void CopyColumns(TCanvas* C, TPoint O, TBitmap* Picture, int SrcLeft, int Columns, int X, int Y)
{
    if (Columns <= 0 || Picture->GetEmpty()) return;
    const int w = Picture->GetWidth(), h = Picture->GetHeight();
    TRect src = Rect(SrcLeft, 0, SrcLeft + Columns, h);
    if (w < Columns) src = Rect(0, 0, w, h);
    // Keeps the source within the picture after a range that runs past its edge. For a picture 100
    // wide, SrcLeft 95 and Columns 10, the source becomes 95 to 100, and those five columns are
    // stretched over the ten asked for.
    src.left = std::max(0, std::min<int>(src.left, w));
    src.right = std::max<int>(src.left, std::min<int>(src.right, w));
    if (src.right <= src.left) return;
    // The columns are first copied into a bitmap of exactly the target size, which is then drawn
    // without scaling. Any stretching happens in that one CopyRect, and the height stays the
    // picture's own.
    TBitmap piece;
    piece.SetSize(Columns, h);
    piece.GetCanvas()->CopyRect(Rect(0, 0, Columns, h), Picture->GetCanvas(), src);
    C->Draw(X + O.x, Y + O.y, &piece);
}

void StretchResource(TCanvas* C, const TRect& R, const char* Name)
{
    // The picture is loaded anew on each call and freed at the end of it. If it comes out empty,
    // the canvas keeps what it had.
    TBitmap picture;
    LoadBitmapFromResourceName(&picture, Name);
    if (!picture.GetEmpty()) C->StretchDraw(R, &picture);
}

}  // namespace

// What a form stream keeps of a frame. The frame fills its form and draws its
// own border: its alignment, bevels and hints are none of a stream's
// business. What its style and file theme give it (its colours, border and
// corners, the title bar's sections and buttons) is left out where it is
// that, so that a form read back takes it from the style and the theme
// again, and the skin's pictures are never written twice.
void PublishSkinnedFormFrame()
{
    using F = TsuiForm;
    UnpublishControlProps<F>({"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth",
                              "Constraints", "DockSite", "DragKind", "DragMode", "Enabled", "Hint", "ParentBiDiMode",
                              "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "UseDockManager",
                              "Visible"});
    // A frame that took its form over lies where its form puts it.
    for (const char* bound : {"Left", "Top", "Width", "Height"})
        RedeclareProp<F>(ClassOf<TControl>(), bound).Stored = [](TObject& O) {
            // A frame with a form is aligned to the client area, so its bounds follow from the
            // form. A frame that stayed a plain panel has nothing else to give it a place, so its
            // bounds are written.
            return !static_cast<F&>(O).GetTakenOver();
        };
    // The value that need not be written depends on the style, so no fixed default can stand for
    // it. Stored compares with StoredLook instead: a frame still in its style's colour writes
    // none, and a later change of style data reaches it when it is read back.
    TPropInfo& color = RedeclareProp<F>(ClassOf<TControl>(), "Color");
    color.HasDefault = false;
    color.Stored = [](TObject& O) {
        auto& f = static_cast<F&>(O);
        return f.GetColor() != f.StoredLook().Color;
    };
    // Reading goes through SetFrameColor, not SetColor, so that the colour is marked as read.
    // Without the mark, a style or theme applied later in the same load would paint over it.
    color.SetOrd = [](TObject& O, int64_t Value) { static_cast<F&>(O).SetFrameColor(static_cast<TColor>(Value)); };
    // The caption is the form's too: within the form's own stream it is
    // kept only where the two differ.
    TPropInfo& caption = PublishStr<F>("Caption", &F::GetCaption, &F::SetCaption);
    caption.HasDefault = false;
    caption.Stored = [](TObject& O) {
        auto& f = static_cast<F&>(O);
        // While the form writes itself, its own caption goes into the same stream, so the frame's
        // is written only where it differs. When the frame is written without its form being
        // written, any caption that is not empty is kept.
        TCustomForm* host = f.GetHostForm();
        if (host && host->GetComponentState().Contains(csWriting)) return f.GetCaption() != host->GetCaption();
        return !f.GetCaption().empty();
    };
    // The title bar's font, kept where it is not the one the style gives.
    PublishObject<F>("Font", &F::StreamedFont).Stored = [](TObject& O) {
        // The title bar knows whether its font still comes from the style. A plain panel has no
        // title bar, so there the question is whether it follows its parent's font.
        auto& f = static_cast<F&>(O);
        return f.GetTitleBar() ? f.GetTitleBar()->IsFontStored() : !f.GetParentFont();
    };

    // Custom first: a custom title bar keeps its sections when the style is read.
    PublishBool<F>("TitleBarCustom", &F::GetTitleBarCustom, &F::SetTitleBarCustom, false);
    PublishReference<F, TsuiFileTheme>("FileTheme", &F::GetFileTheme, &F::SetFileTheme);
    PublishEnum<F>("UIStyle", &F::GetUIStyle, &F::SetUIStyle, DeepBlue, kUIStyleNames);
    PublishBool<F>("UIStyleAutoUpdateSub", &F::GetUIStyleAutoUpdateSub, &F::SetUIStyleAutoUpdateSub, false);
    // Publishes a property whose usual value comes from the style. It is written only where it
    // differs from that value: with a style border of 3, a width of 3 is left out and 5 is
    // written. Both sides are cast to int64_t, so colours and plain numbers compare the same way.
    const auto look = [](const char* Name, auto Get, F::TReadLook Which, auto Set, auto Styled) {
        TPropInfo& info = PublishOrd<F>(Name, Get, Set);
        info.Stored = [Get, Styled](TObject& O) {
            auto& f = static_cast<F&>(O);
            return static_cast<int64_t>((f.*Get)()) != static_cast<int64_t>(Styled(f.StoredLook()));
        };
        info.SetOrd = [Set, Which](TObject& O, int64_t Value) {
            auto& f = static_cast<F&>(O);
            // Marks the value as read, so that SetUIStyle leaves it alone for the rest of the
            // load. The order in which the style, the theme and this value arrive then makes no
            // difference.
            f.LookRead(Which);
            using V = typename TypInfoDetail::SetterArg<decltype(Set)>::type;
            (f.*Set)(static_cast<V>(Value));
        };
    };
    look("BorderColor", &F::GetBorderColor, F::rlBorderColor, &F::SetBorderColor,
         [](const F::TStyleLook& L) { return L.BorderColor; });
    look("BorderWidth", &F::GetBorderWidth, F::rlBorderWidth, &F::SetBorderWidth,
         [](const F::TStyleLook& L) { return L.BorderWidth; });
    PublishBool<F>("TitleBarVisible", &F::GetTitleBarVisible, &F::SetTitleBarVisible, true).Stored = [](TObject& O) {
        return static_cast<F&>(O).GetTitleBar() != nullptr;
    };
    // A stream naming the frame itself is damaged: refused, not answered
    // with the box a person choosing it gets.
    PublishReference<F, TCustomPanel>("FormPanel", &F::GetFormPanel, &F::SetFormPanel).SetObject =
        [](TObject& O, TObject* Value) {
            // A null Value passes both checks and clears the panel. An object of another type and
            // the frame itself raise an exception, so SetFormPanel, with its message box, is never
            // reached with the frame as its own panel from here.
            auto* panel = dynamic_cast<TCustomPanel*>(Value);
            if (Value && !panel) throw EPropertyError("Invalid property value: FormPanel");
            if (Value == &O) throw Exception(suiFormPanelSelfText);
            static_cast<F&>(O).SetFormPanel(panel);
        };
    // A bar that is not custom gets its sections from every style and theme
    // it is given: only a custom bar's are its own.
    PublishObject<F>("TitleBarButtons", &F::StreamedButtons).Stored = [](TObject& O) {
        // A frame without a title bar writes the spare collection that StreamedButtons hands out.
        // With a title bar the buttons are left out as long as they match the set
        // TitleBarButtonsAsNew describes.
        auto& f = static_cast<F&>(O);
        return !f.GetTitleBar() || !f.TitleBarButtonsAsNew();
    };
    PublishObject<F>("TitleBarSections", &F::StreamedSections).Stored = [](TObject& O) {
        auto& f = static_cast<F&>(O);
        return !f.GetTitleBar() || f.GetTitleBarCustom();
    };
    PublishBool<F>("TitleBarDrawAppIcon", &F::GetTitleBarDrawAppIcon, &F::SetTitleBarDrawAppIcon, false);
    PublishReference<F, TMainMenu>("Menu", &F::GetMenu, &F::SetMenu);
    look("MenuBarColor", &F::GetMenuBarColor, F::rlMenuBarColor, &F::SetMenuBarColor,
         [](const F::TStyleLook& L) { return L.MenuBarColor; });
    // The default has to equal the height the constructor sets. A height that is left out of the
    // stream is whatever the new frame starts with, so changing one without the other would alter
    // forms that are read back.
    PublishOrd<F>("MenuBarHeight", &F::GetMenuBarHeight, &F::SetMenuBarHeight, 22);
    // The corners the title bar holds, also while it is hidden (when the
    // frame answers 0 for them): shown again, it has them back.
    const auto corner = [](const char* Name, int (TsuiTitleBar::*Get)() const, F::TReadLook Which,
                           void (F::*Set)(int), int F::TStyleLook::*Styled) {
        // The property is put together by hand because its two ends lie on different objects: it
        // is read from the title bar, but set through the frame, whose setter also renews the
        // window's region.
        TPropInfo info = TypInfoDetail::Start<F>(Name, TPropKind::Ord);
        info.GetOrd = [Get](TObject& O) -> int64_t {
            TsuiTitleBar* bar = static_cast<F&>(O).GetTitleBar();
            return bar ? (bar->*Get)() : 0;
        };
        info.SetOrd = [Set, Which](TObject& O, int64_t Value) {
            auto& f = static_cast<F&>(O);
            f.LookRead(Which);
            (f.*Set)(static_cast<int>(Value));
        };
        info.Stored = [Get, Styled](TObject& O) {
            auto& f = static_cast<F&>(O);
            // StyleLook will do here in place of StoredLook, because the title bar is tested first
            // and the constructor makes one only for a frame that took a form over.
            return f.GetTitleBar() && (f.GetTitleBar()->*Get)() != f.StyleLook().*Styled;
        };
        PublishProp(std::move(info));
    };
    corner("RoundCorner", &TsuiTitleBar::GetRoundCorner, F::rlRoundCorner, &F::SetRoundCorner, &F::TStyleLook::RoundCorner);
    corner("RoundCornerBottom", &TsuiTitleBar::GetRoundCornerBottom, F::rlRoundCornerBottom, &F::SetRoundCornerBottom,
           &F::TStyleLook::RoundCornerBottom);
    // Read and ignored: the frame answers its own.
    PublishStr<F>("Version", &F::GetVersion, &F::SetVersion, "5.8");
}

// ---- TsuiMenuBar -----------------------------------------------------------------------------

TsuiMenuBar::TsuiMenuBar(TComponent* AOwner, TsuiForm* Frame) : TToolBar(AOwner), FFrame(Frame) {}

// ---- TsuiForm: taking the form over and giving it back ----------------------------------------

TsuiForm::TsuiForm(TComponent* AOwner) : TCustomPanel(AOwner)
{
    // The initialiser of the static runs once, when the first frame is made, so the properties are
    // registered a single time however many frames follow.
    static const bool published = (PublishSkinnedFormFrame(), true);
    (void)published;
    auto* form = dynamic_cast<TCustomForm*>(AOwner);
    if (!form) return;
    // Only a frame with FHost set counts as the form's frame. One that stayed a plain panel does
    // not stop a later one from taking the form over.
    for (int i = 0; i < form->GetComponentCount(); ++i)
        if (auto* other = dynamic_cast<TsuiForm*>(form->GetComponent(i)); other && other != this && other->FHost)
            return;   // the form has its frame already: this one stays a plain panel
    FHost = form;
    form->GetConstraints()->SetMinHeight(50);
    form->GetConstraints()->SetMinWidth(125);
    GetConstraints()->SetMinHeight(50);
    GetConstraints()->SetMinWidth(125);
    FSavedBounds = form->GetBoundsRect();
    // FormSized uses this flag once: when a form that began maximized first leaves that state, it
    // is given FSavedBounds. SetUIStyle renews those bounds each time it runs on a frame with a
    // form.
    FStartedMaximized = form->GetWindowState() == wsMaximized;

    FTitleBar = new TsuiTitleBar(this);
    FTitleBar->SetParent(this);
    FTitleBar->SetAlign(alTop);
    FMenuBarColor = GetColor();
    FMenuBarHeight = 22;

    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    BorderStyle = bsNone;
    SetAlign(alClient);
    SetParent(form);
    FTitleBar->SetCaption(form->GetCaption());
    // The base class is named on purpose. This class's own SetCaption passes the text to the title
    // bar and the form, so the blank would wipe the caption just copied from the form.
    TCustomPanel::SetCaption(" ");

    // The earlier style is kept because the next lines may replace it. AfterFormMessage still
    // needs to know that a document form was bsSingle, so that it can refuse sizing by the edges.
    FEarlierBorderStyle = form->GetBorderStyle();
    if (FEarlierBorderStyle == bsNone || FEarlierBorderStyle == bsSingle || FEarlierBorderStyle == bsToolWindow)
        form->SetBorderStyle(bsDialog);

    FOldWndProc = form->WindowProc;
    // The window procedure holds this shared pointer and not the frame itself. The destructor sets
    // what it points to to null, so a copy of the procedure that outlives the frame passes
    // messages on to the old one instead of calling into freed memory.
    FSelf = std::make_shared<TsuiForm*>(this);
    form->WindowProc = [self = FSelf, old = FOldWndProc](TMessage& M) {
        if (*self) (*self)->FormWndProc(M);
        else if (old) old(M);
    };
    FAppEvents = new TApplicationEvents(this);
    FAppEvents->OnMessage = [this](MSG& Msg, bool& Handled) { AppMessage(Msg, Handled); };
    // Comes after the form, the title bar and the hook are in place, since applying a style
    // touches all three. The caption is removed after that, and the last call has the window's
    // client area worked out anew.
    SetUIStyle(DeepBlue);
    RemoveCaption();
    AnnounceFrameChange();
}

TsuiForm::~TsuiForm()
{
    // The order matters. FDisabled first turns off message handling and painting, then the hook
    // lets go of the frame, then the menu and the theme forget it. Release comes last because it
    // still needs FHost to give the form its own procedure and caption back.
    FDisabled = true;
    if (FSelf) *FSelf = nullptr;
    delete FAppEvents;
    FAppEvents = nullptr;
    if (auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu)) menu->SetForm(nullptr);
    if (FMenu) FMenu->RemoveFreeNotification(this);
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
    Release();
}

// The form gets its own window procedure and caption back. A form that is
// going itself needs neither: what it is made of is partly gone already.
void TsuiForm::Release()
{
    TCustomForm* host = FHost;
    if (!host) return;
    // Cleared before anything else is undone. Methods that ask for a form then do nothing, and a
    // second call to Release returns at once.
    FHost = nullptr;
    if (host->GetComponentState().Contains(csDestroying)) return;
    // The old procedure goes back before the window is touched, because the calls below send
    // messages to it and those should reach the form's own code.
    host->WindowProc = FOldWndProc;
    if (host->HandleAllocated()) {
        HWND h = host->GetHandle();
        // FRemovedStyle holds just the bits RemoveCaption took away, so a window that never had a
        // caption does not gain one. Setting a null region afterwards makes the window rectangular
        // again.
        if (FRemovedStyle) SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | static_cast<LONG>(FRemovedStyle));
        SetWindowRgn(h, nullptr, true);
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void TsuiForm::RemoveCaption()
{
    // Beside a window manager the form keeps the manager's frame; the skinned
    // one is drawn within the window.
    if (!FHost || !FHost->HandleAllocated() || WindowManagerFramesWindows()) return;
    HWND h = FHost->GetHandle();
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    if (!(style & WS_CAPTION)) return;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and a window may carry one of them. Only
    // those found are recorded, and they are added to earlier ones because the method runs again
    // on WM_CREATE and WM_SHOWWINDOW: a second run finds nothing to remove and must not forget the
    // first.
    FRemovedStyle |= style & WS_CAPTION;
    SetWindowLong(h, GWL_STYLE, static_cast<LONG>(style & ~WS_CAPTION));
    AnnounceFrameChange();
}

void TsuiForm::AnnounceFrameChange()
{
    // Nothing is moved, sized, raised or activated. SWP_FRAMECHANGED makes Windows send
    // WM_NCCALCSIZE, which brings CalcFrameSize into play with the current pictures and border
    // width.
    if (FHost && FHost->HandleAllocated())
        SetWindowPos(FHost->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TsuiForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    // These components are being freed by someone else, so the pointers are cleared and nothing is
    // deleted. Code that runs later tests them for null.
    if (AComponent == FTitleBar) FTitleBar = nullptr;
    if (AComponent == FMenuBar) FMenuBar = nullptr;
    if (AComponent == FAppEvents) FAppEvents = nullptr;
    if (AComponent == FFormPanel) FFormPanel = nullptr;
    if (AComponent == FMenu) {
        // The pointer goes first, so that nothing run while the menu bar is taken down can reach
        // the menu that is going.
        FMenu = nullptr;
        RemoveMenuBar();
    }
    if (AComponent == FFileTheme) {
        // The theme is forgotten before the restyle. SetUIStyle and StyleLook read colours and
        // pictures through FFileTheme, so with the pointer still set they would ask a theme that
        // is being destroyed. The frame and its children fall back to DeepBlue.
        FFileTheme = nullptr;
        ApplyThemeToChildren(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
}

// ---- the form's messages -----------------------------------------------------------------------

void TsuiForm::FormWndProc(TMessage& Message)
{
    // A document's window goes while its form is being freed: the frame
    // and its client hear of it all the same.
    if (Message.Msg == WM_DESTROY && !FDisabled && FHost && FHost->GetFormStyle() == fsMDIChild) {
        if (FOldWndProc) FOldWndProc(Message);
        DocumentGoing();
        return;
    }
    // A frame on its way out passes everything on, so the form keeps working.
    if (FDisabled || !FHost || FHost->GetComponentState().Contains(csDestroying) ||
        GetComponentState().Contains(csDestroying)) {
        if (FOldWndProc) FOldWndProc(Message);
        return;
    }
    // The messages that make up the frame are answered here, and a minimized form paints itself.
    // Everything else goes to the form first, and AfterFormMessage then adds to or changes the
    // form's answer. The test after that call is needed because the form's handler may have taken
    // the frame out of use.
    switch (Message.Msg) {
    case WM_NCCALCSIZE: CalcFrameSize(Message); return;
    // Answers 0 for a style without side pictures, which is also how the frame's own code tells
    // the two kinds of frame apart.
    case SUIM_FRAMEBORDERQUERY: Message.Result = SideImageWidth(); return;
    case WM_NCPAINT:
        if (FHost->GetWindowState() == wsMinimized) FOldWndProc(Message);
        else PaintFrame();
        return;
    default: break;
    }
    FOldWndProc(Message);
    if (!FDisabled && FHost) AfterFormMessage(Message);
}

void TsuiForm::AfterFormMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CREATE:
    case WM_SHOWWINDOW:
        // The menu lives on the menu bar, never as the form's own.
        if (Message.Msg == WM_SHOWWINDOW && FHost->GetMenu()) FHost->SetMenu(nullptr);
        RemoveCaption();
        break;
    case WM_KEYDOWN: Message.Result = IsMenuShortCut(Message) ? 1 : 0; break;
    case WM_ACTIVATE:
        // The low word holds the kind of activation. The high word tells whether the window is
        // minimized and would spoil the comparison if it were left in.
        if (FTitleBar) FTitleBar->SetFormActive(LOWORD(Message.WParam) != WA_INACTIVE);
        break;
    // Both the document losing activation and the one gaining it get this message, and LParam
    // names the one gaining it. Comparing it with the form's own handle therefore serves both
    // cases.
    case WM_MDIACTIVATE: {
        // A document's title bar shows whether it is its frame's active one.
        const bool activated = reinterpret_cast<HWND>(Message.LParam) == FHost->GetHandle();
        if (activated) SendMessage(::GetParent(FHost->GetHandle()), WM_MDIREFRESHMENU, 0, 0);
        if (FTitleBar) FTitleBar->SetFormActive(activated);
        break;
    }
    case WM_SIZE: FormSized(); break;
    case WM_NCHITTEST:
        // A child that was not to be sized keeps its size.
        if (FHost->GetFormStyle() == fsMDIChild && FEarlierBorderStyle == bsSingle) switch (Message.Result) {
            case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT:
            case HTBOTTOMRIGHT: Message.Result = HTBORDER; break;
            default: break;
            }
        break;
    default: break;
    }
}

// The client area is the window less the side pictures (or, without them,
// less the bottom border); the frame's ring and title band lie within it.
void TsuiForm::CalcFrameSize(TMessage& Message)
{
    // With WParam set, LParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
    // window. Otherwise it points to a bare rectangle. Either way the rectangle holds the window
    // on entry and must hold the client area on return.
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    // Copied before the form's procedure runs, since that procedure overwrites the same rectangle
    // with its own idea of the client area. The result is worked out from this copy alone.
    const RECT window = r ? *r : RECT{};
    FOldWndProc(Message);
    if (!r) return;
    const int x = window.left, y = window.top, cx = window.right - window.left, cy = window.bottom - window.top;
    const int w = SideImageWidth();
    RECT c;
    c.top = y;
    // The client area reaches two pixels under each side picture. With a window from 0 to 400 and
    // pictures 8 wide, it runs from 6 to 394. Without pictures it takes the full width.
    c.left = w ? x + w - 2 : x;
    c.right = w ? x + cx - w + 2 : x + cx;
    // The bottom follows the same two-pixel overlap. For a window 300 high, a picture of 10 gives
    // 292 and a border of 5 gives 297. A border of 3 takes the full 300, and a border of 1 would
    // give 301, which the clamp below brings back to 300.
    if (FBottomImageHeight) c.bottom = y + cy - FBottomImageHeight + 2;
    else if (FBorderWidth == 3) c.bottom = y + cy;
    else c.bottom = y + cy - FBorderWidth + 2;
    // Never outside the window, whatever the skin says.
    c.left = std::clamp<LONG>(c.left, window.left, window.right);
    // The right edge is clamped against the left one already settled, so pictures wider than the
    // window give an empty client area and not one turned inside out.
    c.right = std::clamp<LONG>(c.right, c.left, window.right);
    c.bottom = std::clamp<LONG>(c.bottom, c.top, window.bottom);
    *r = c;
    Message.Result = Message.WParam ? kKeepValidRects : 0;
}

void TsuiForm::FormSized()
{
    const bool maximized = FHost->GetWindowState() == wsMaximized;
    if (FStartedMaximized && !maximized) {
        // Cleared before the bounds are applied, because sizing the form brings another WM_SIZE
        // and so this method again. The saved bounds must not be applied a second time.
        FStartedMaximized = false;
        ApplyBoundsRect(FHost, FSavedBounds);
    }
    // Beside a window manager the manager decides how large a maximized window is.
    if (maximized && FHost->GetFormStyle() != fsMDIChild && !WindowManagerFramesWindows()) {
        const TRect work = GetWorkAreaRect();
        // For a work area of 0, 0, 1920, 1040 the form gets -2, -2, 1922, 1039. The comparison
        // below ends the repetition: applying the bounds sends WM_SIZE, and the next pass finds
        // them already as wanted.
        const TRect wanted = Rect(work.left - 2, work.top - 2, work.right + 2, work.bottom - 1);
        if (FHost->GetBoundsRect() != wanted) ApplyBoundsRect(FHost, wanted);
    }
    PaintFrame();
    if (FTitleBar)
        for (int i = 0; i < FTitleBar->GetButtons()->GetCount(); ++i)
            FTitleBar->GetButtons()->GetItem(i)->UpdateMaxImages();
    if (FHost->GetFormStyle() == fsMDIChild) FollowMaximizedDocument(maximized);
    // Comes after the document has been followed. Hiding the title bar makes the frame report
    // corners of 0, so the region has to be cut once that has happened.
    UpdateRegion();
}

void TsuiForm::FollowMaximizedDocument(bool Maximized)
{
    // FTitleTakenAway is both the state and the amount: zero means the title bar was not hidden by
    // this method. If it already matches the wanted state there is nothing to do, so repeated size
    // messages do not scroll the contents again.
    if (!FTitleBar || Maximized == (FTitleTakenAway != 0)) return;
    const HWND client = ::GetParent(FHost->GetHandle());
    if (Maximized) {
        if (!FTitleBar->GetVisible()) return;   // hidden by its owner: nothing to give back later
        // The frame's top band of three pixels stays above the contents.
        FTitleTakenAway = std::max(1, FTitleBar->GetHeight());
        SetTitleBarVisible(false);
        // A title bar 28 high leaves the three-pixel band, so the contents move up by 25. The way
        // back uses the remembered 28 and moves them down by the same 25, even if the bar's height
        // has changed in between.
        ScrollContents(3 - FTitleTakenAway);
        SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(FHost->GetHandle()), 0);
    } else {
        const int taken = FTitleTakenAway;
        // The amount is cleared before the bar is shown and the contents are moved, so a size
        // message arriving during those steps sees the document as already restored.
        FTitleTakenAway = 0;
        SetTitleBarVisible(true);
        ScrollContents(taken - 3);
        SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(FHost->GetHandle()), 0);
    }
}

void TsuiForm::ScrollContents(int DeltaY)
{
    // The frame and what is aligned keep the places their alignment gives them.
    for (int i = 0; i < FHost->GetControlCount(); ++i) {
        TControl* c = FHost->GetControl(i);
        if (c == this || c->GetAlign() != alNone) continue;
        c->SetBounds(c->GetLeft(), c->GetTop() + DeltaY, c->GetWidth(), c->GetHeight());
    }
}

void TsuiForm::DocumentGoing()
{
    if (!FHost->HandleAllocated()) return;
    const HWND h = FHost->GetHandle(), client = ::GetParent(h);
    // The main form may still count the document that is going, so a count of one also means none
    // are left if that one is this form. The menu is refreshed only if the main form owns the same
    // client window.
    TCustomForm* main = Application ? Application->GetMainForm() : nullptr;
    // The last document: the frame's menu shows none any more.
    if (main && main->GetFormStyle() == fsMDIForm && main->GetClientHandle() == client &&
        (main->GetMDIChildCount() == 0 || (main->GetMDIChildCount() == 1 && main->GetMDIChildren(0) == FHost)))
        SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
    if (IsZoomed(h)) SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(h), 0);
}

void TsuiForm::AppMessage(MSG& Msg, bool& Handled)
{
    if (FDisabled || !FHost || !FHost->HandleAllocated()) return;
    // Only what is meant for this frame's own form, and only while it is the active one.
    if (!Msg.hwnd || GetAncestor(Msg.hwnd, GA_ROOT) != FHost->GetHandle()) return;
    if (!IsFormActive(FHost) || !FHost->GetActive()) return;
    // Alt+Space would open the system's own menu. Marking the message as handled stops that, and
    // the title bar's menu opens at the form's left edge, just below the title bar or at the top
    // edge while it is hidden.
    if (Msg.message == WM_SYSKEYDOWN && Msg.wParam == VK_SPACE && FTitleBar) {
        const TRect b = FHost->GetBoundsRect();
        Handled = true;
        FTitleBar->OpenSystemMenuAt(b.left, b.top + (FTitleBar->GetVisible() ? FTitleBar->GetHeight() : 0));
        return;
    }
    if (Msg.message == WM_KEYDOWN) {
        TMessage m{Msg.message, Msg.wParam, Msg.lParam, 0};
        if (IsMenuShortCut(m)) Handled = true;
    }
}

// Reached from two sides: AppMessage asks before a key is dispatched, and AfterFormMessage asks
// after the form has seen it. In both cases the form must be the active one and a menu must be
// set.
bool TsuiForm::IsMenuShortCut(TMessage& Message)
{
    return FHost && IsFormActive(FHost) && FHost->GetActive() && FMenu && FMenu->IsShortCut(Message);
}

// ---- looks -------------------------------------------------------------------------------------

TsuiForm::TStyleLook TsuiForm::StoredLook() const
{
    // A frame that took no form over never took a style: it keeps what it
    // started with unless told otherwise.
    return FHost ? StyleLook() : TStyleLook();
}

// Works out what the current style or theme gives without changing the frame. SetUIStyle applies
// the result, and the Stored checks compare against it, so a value added here has to be handled in
// both places.
TsuiForm::TStyleLook TsuiForm::StyleLook() const
{
    TStyleLook look;
    TsuiUIStyle effective = FUIStyle;
    if (UsingFileTheme(FFileTheme, FUIStyle, effective)) {
        TsuiFileTheme* t = FFileTheme;
        look.BorderColor = t->GetColor(SUI_FORM_BORDER_COLOR);
        look.BorderWidth = t->GetInt(SUI_FORM_BORDER_WIDTH);
        look.Color = t->GetColor(SUI_FORM_BACKGROUND_COLOR);
        int own = -1;
        // A theme may name its own menu bar colour, with -1 counting as none. Without one, the
        // control font colour decides: the values 0x020000 and 0x030000 each select a fixed
        // colour, and any other falls back to the form's background.
        if (t->FindInt(SUI_MENU_MENUBAR_COLOR, own) && own != -1) {
            look.MenuBarColor = static_cast<TColor>(own);
        } else {
            const TColor text = t->GetColor(SUI_CONTROL_FONT_COLOR);
            look.MenuBarColor = text == 0x020000   ? static_cast<TColor>(0xAC5B3B)
                                : text == 0x030000 ? static_cast<TColor>(0x996733)
                                                   : look.Color;
        }
        look.RoundCorner = t->GetInt(SUI_FORM_ROUND_CORNER_N);
        look.RoundCornerBottom = t->GetInt(SUI_FORM_BOTTOM_ROUND_CORNER_N);
    } else {
        look.BorderColor = GetBuiltinColor(effective, SUI_FORM_BORDER_COLOR);
        look.BorderWidth = GetBuiltinInt(effective, SUI_FORM_BORDER_WIDTH);
        look.Color = GetBuiltinColor(effective, SUI_FORM_BACKGROUND_COLOR);
        look.MenuBarColor = look.Color;
        look.RoundCorner = GetBuiltinInt(effective, SUI_FORM_ROUND_CORNER_N);
        look.RoundCornerBottom = 0;
    }
    return look;
}

void TsuiForm::SetUIStyle(TsuiUIStyle Value)
{
    // Taken before any of the changes below. A document form is put back to these bounds near the
    // end, so what the restyle does to its size does not last.
    if (FHost) FSavedBounds = FHost->GetBoundsRect();
    FUIStyle = Value;
    TsuiUIStyle effective = Value;
    // The old pictures go first, so a style that has none leaves none behind. SideImageWidth then
    // answers 0 and DrawFrameOn draws the plain border.
    FSideImage.reset();
    FLeftImage.reset();
    FBottomImage.reset();
    FBottomImageHeight = 0;
    const TStyleLook look = StyleLook();
    // A value read from the stream during the present load stays, and anything else is replaced.
    // Outside a load the marks do not count, so choosing a style then overwrites colours and
    // widths set by hand.
    if (!KeepsReadLook(rlBorderColor)) FBorderColor = look.BorderColor;
    if (!KeepsReadLook(rlBorderWidth)) FBorderWidth = look.BorderWidth;
    if (!KeepsReadLook(rlColor)) SetColor(look.Color);
    if (UsingFileTheme(FFileTheme, Value, effective)) {
        TsuiFileTheme* t = FFileTheme;
        // Under a file theme the colour is taken only if a menu bar exists. During a load the bar
        // may be made after this point, and Loaded sets the colour for that case.
        if (FMenuBar && !KeepsReadLook(rlMenuBarColor)) FMenuBarColor = look.MenuBarColor;
        auto left = std::make_unique<TBitmap>();
        t->GetBitmap(SUI_FORM_LEFT_BORDER_IMAGE, left.get());
        if (!left->GetEmpty()) {
            FSideImage = std::make_unique<TBitmap>();
            FSideImage->Assign(left.get());
            // The theme supplies the left border only. The right one is the same picture turned by
            // 180 degrees, so the two are present or absent together, and their common width
            // stands for both sides.
            RotateBitmap180(FSideImage.get());
            FLeftImage = std::move(left);
        }
        auto bottom = std::make_unique<TBitmap>();
        t->GetBitmap(SUI_FORM_BOTTOM_BORDER_IMAGE, bottom.get());
        if (!bottom->GetEmpty()) {
            // The height is kept apart from the picture because both the client area and the
            // drawing need it. It has to be read before the picture is handed over on the next
            // line.
            FBottomImageHeight = bottom->GetHeight();
            FBottomImage = std::move(bottom);
        }
    } else if (!KeepsReadLook(rlMenuBarColor)) {
        FMenuBarColor = look.MenuBarColor;
    }
    if (FMenuBar) FMenuBar->SetColor(FMenuBarColor);
    if (FTitleBar) {
        // The title bar's own SetUIStyle may change its corners, so they are noted first. Corners
        // read from the stream are then put back, and otherwise the style's are set.
        const int corner = FTitleBar->GetRoundCorner(), bottom = FTitleBar->GetRoundCornerBottom();
        FTitleBar->SetFileTheme(FFileTheme);
        FTitleBar->SetUIStyle(Value);
        // The frame's corners are the style's, a custom title bar's too.
        FTitleBar->SetRoundCorner(KeepsReadLook(rlRoundCorner) ? corner : look.RoundCorner);
        FTitleBar->SetRoundCornerBottom(KeepsReadLook(rlRoundCornerBottom) ? bottom : look.RoundCornerBottom);
    }
    if (auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu)) {
        menu->SetFileTheme(FFileTheme);
        menu->SetUIStyle(Value);
    }
    if (FUIStyleAutoUpdateSub) ApplyThemeToChildren(this, Value, FFileTheme);
    if (FHost && FHost->GetFormStyle() == fsMDIChild) ApplyBoundsRect(FHost, FSavedBounds);
    // First the client area is worked out for the new picture sizes, then the panel and the
    // window's frame are redrawn, and last the region is cut to the new corners.
    AnnounceFrameChange();
    Invalidate();
    PaintFrame();
    UpdateRegion();
}

// ---- form streams ------------------------------------------------------------------------------

void TsuiForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TCustomPanel::GetChildren(
        [this, &Proc](TComponent* Child) {
            // The title bar and the menu bar are made by the frame itself. If they were written as
            // children, reading the form would create them a second time beside the frame's own.
            if (Child != FTitleBar && Child != FMenuBar) Proc(Child);
        },
        Root);
}

void TsuiForm::Loading()
{
    TCustomPanel::Loading();
    FReadLooks = Set<TReadLook>();
}

void TsuiForm::Loaded()
{
    // The menu bar is made once the menu is bound, after the file theme
    // applied the style: it takes the theme's colour now, as it had it when
    // the form was written.
    TsuiUIStyle effective = FUIStyle;
    // The marks are still needed here: a menu bar colour that was read wins over the theme's. That
    // is why this comes before the base class is told and before the marks are cleared.
    if (FHost && UsingFileTheme(FFileTheme, FUIStyle, effective) && !KeepsReadLook(rlMenuBarColor))
        SetMenuBarColor(StyleLook().MenuBarColor);
    TCustomPanel::Loaded();
    FReadLooks = Set<TReadLook>();
}

void TsuiForm::LookRead(TReadLook Which)
{
    // Marks count during a load and no other time. A border width set by a running program is not
    // marked, so the next style replaces it.
    if (GetComponentState().Contains(csLoading)) FReadLooks.Include(Which);
}

bool TsuiForm::KeepsReadLook(TReadLook Which) const
{
    // A read refused half way leaves the frame loading no more: what it had
    // read counts for nothing after it.
    return GetComponentState().Contains(csLoading) && FReadLooks.Contains(Which);
}

void TsuiForm::SetFrameColor(TColor Value)
{
    LookRead(rlColor);
    SetColor(Value);
}

TsuiTitleBarButtons* TsuiForm::StreamedButtons() const
{
    if (FTitleBar) return FTitleBar->GetButtons();
    // A plain panel has no title bar to hold buttons, yet a stream may carry them. This spare
    // collection is made on first use, takes what is read, and is written out again by the Stored
    // rule for the property.
    if (!FAsideButtons) FAsideButtons = std::make_unique<TsuiTitleBarButtons>(nullptr);
    return FAsideButtons.get();
}

TsuiTitleBarSections* TsuiForm::StreamedSections() const
{
    if (FTitleBar) return FTitleBar->GetSections();
    if (!FAsideSections) FAsideSections = std::make_unique<TsuiTitleBarSections>(nullptr);
    return FAsideSections.get();
}

TFont* TsuiForm::StreamedFont() const { return FTitleBar ? FTitleBar->GetFont() : GetFont(); }

// Tells whether the buttons need writing at all. They do not if there are exactly four, in this
// order, all visible, without a menu of their own, and each still as the bar's style loads it. One
// difference is enough to have the whole set written.
bool TsuiForm::TitleBarButtonsAsNew() const
{
    if (!FTitleBar) return false;
    static constexpr TsuiTitleBarBtnType kNew[] = {suiControlBox, suiClose, suiMax, suiMin};
    TsuiTitleBarButtons* buttons = FTitleBar->GetButtons();
    if (buttons->GetCount() != 4) return false;
    TsuiUIStyle effective = FTitleBar->GetUIStyle();
    // The result is not needed, only the style it leaves in effective. A file theme may stand for
    // another style than the one set, and the buttons are compared with that one.
    UsingFileTheme(FTitleBar->GetFileTheme(), FTitleBar->GetUIStyle(), effective);
    for (int i = 0; i < 4; ++i) {
        const TsuiTitleBarButton* b = buttons->GetItem(i);
        if (b->GetButtonType() != kNew[i] || !b->GetVisible() || b->ControlBoxMenu || b->GetUIStyle() != effective ||
            !b->AsItsStyleLoadsIt())
            return false;
    }
    return true;
}

void TsuiForm::SetFileTheme(TsuiFileTheme* Value)
{
    if (FFileTheme == Value) {
        // A theme that loaded a new file re-applies through here.
        if (Value) SetUIStyle(FUIStyle);
        return;
    }
    // The frame asks to hear of the theme's end and withdraws that request from the old theme.
    // Notification depends on it to drop the pointer in time.
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
    FFileTheme = Value;
    if (FFileTheme) FFileTheme->FreeNotification(this);
    SetUIStyle(FUIStyle);
}

void TsuiForm::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    // Two redraws, because the border lies on two surfaces: Invalidate has the panel paint the
    // pieces that reach over it, and PaintFrame draws those around it on the window itself.
    Invalidate();
    PaintFrame();
}

void TsuiForm::SetBorderWidth(int Value)
{
    FBorderWidth = Value;
    Invalidate();
    PaintFrame();
}

void TsuiForm::SetMenuBarColor(TColor Value)
{
    FMenuBarColor = Value;
    if (FMenuBar) {
        FMenuBar->SetColor(Value);
        FMenuBar->Invalidate();
    }
}

void TsuiForm::SetMenuBarHeight(int Value)
{
    FMenuBarHeight = Value;
    if (FMenuBar) {
        FMenuBar->SetButtonHeight(Value);
        FMenuBar->SetHeight(Value);
    }
}

void TsuiForm::SetFormPanel(TCustomPanel* Value)
{
    // A frame aligned within itself makes no sense, so the choice is refused with a message and
    // the earlier panel stays. A null Value is allowed and simply lets go of the earlier panel.
    if (Value == this) {
        if (Application) Application->MessageBox(suiFormPanelSelfText, Application->Title, MB_OK | MB_ICONERROR);
        return;
    }
    if (FFormPanel) FFormPanel->RemoveFreeNotification(this);
    FFormPanel = Value;
    if (!FFormPanel) return;
    FFormPanel->FreeNotification(this);
    FFormPanel->SetAlign(alClient);
    if (auto* plain = dynamic_cast<TPanel*>(FFormPanel)) {
        plain->SetBevelOuter(bvNone);
        plain->SetBevelInner(bvNone);
        plain->BorderStyle = bsNone;
        plain->SetCaption("");
    }
}

// ---- what the title bar holds ------------------------------------------------------------------

String TsuiForm::GetCaption() const { return FTitleBar ? FTitleBar->GetCaption() : String(); }

void TsuiForm::SetCaption(const String& Value)
{
    // The title bar draws the caption and the form keeps it as its window text, so both are set to
    // stay equal. On a plain panel neither exists and the text is dropped.
    if (FTitleBar) FTitleBar->SetCaption(Value);
    if (FHost) FHost->SetCaption(Value);
}

bool TsuiForm::GetTitleBarVisible() const { return FTitleBar && FTitleBar->GetVisible(); }

void TsuiForm::SetTitleBarVisible(bool Value)
{
    if (!FTitleBar) return;
    FTitleBar->SetVisible(Value);
    // Controls aligned to the top are stacked by their Top. Setting it to 0 before Realign brings
    // a title bar that is shown again back above the menu bar.
    FTitleBar->SetTop(0);
    Realign();
    Invalidate();
    PaintFrame();
}

bool TsuiForm::GetTitleBarCustom() const { return FTitleBar && FTitleBar->GetCustom(); }
void TsuiForm::SetTitleBarCustom(bool Value)
{
    if (FTitleBar) FTitleBar->SetCustom(Value);
}
bool TsuiForm::GetTitleBarDrawAppIcon() const { return FTitleBar && FTitleBar->GetDrawAppIcon(); }
void TsuiForm::SetTitleBarDrawAppIcon(bool Value)
{
    if (FTitleBar) FTitleBar->SetDrawAppIcon(Value);
}
TsuiTitleBarButtons* TsuiForm::GetTitleBarButtons() const { return FTitleBar ? FTitleBar->GetButtons() : nullptr; }
TsuiTitleBarSections* TsuiForm::GetTitleBarSections() const { return FTitleBar ? FTitleBar->GetSections() : nullptr; }

// Answers 0 while the title bar is hidden, which makes UpdateRegion cut square corners. The bar
// keeps its value, and the stream reads it from there.
int TsuiForm::GetRoundCorner() const { return GetTitleBarVisible() ? FTitleBar->GetRoundCorner() : 0; }

void TsuiForm::SetRoundCorner(int Value)
{
    if (!FTitleBar) return;
    FTitleBar->SetRoundCorner(Value);
    UpdateRegion();
}

int TsuiForm::GetRoundCornerBottom() const { return GetTitleBarVisible() ? FTitleBar->GetRoundCornerBottom() : 0; }

void TsuiForm::SetRoundCornerBottom(int Value)
{
    if (!FTitleBar) return;
    FTitleBar->SetRoundCornerBottom(Value);
    UpdateRegion();
}

TsuiTitleBarButtonClickEvent TsuiForm::GetOnTitleBarCustomBtnsClick() const
{
    return FTitleBar ? FTitleBar->OnCustomBtnsClick : nullptr;
}
void TsuiForm::SetOnTitleBarCustomBtnsClick(TsuiTitleBarButtonClickEvent Value)
{
    if (FTitleBar) FTitleBar->OnCustomBtnsClick = std::move(Value);
}
TsuiTitleBarButtonClickEvent TsuiForm::GetOnTitleBarHelpBtnClick() const
{
    return FTitleBar ? FTitleBar->OnHelpBtnClick : nullptr;
}
void TsuiForm::SetOnTitleBarHelpBtnClick(TsuiTitleBarButtonClickEvent Value)
{
    if (FTitleBar) FTitleBar->OnHelpBtnClick = std::move(Value);
}

// ---- region and painting -----------------------------------------------------------------------

void TsuiForm::UpdateRegion()
{
    if (!FHost || FDisabled || !FHost->HandleAllocated()) return;
    // Negative corners count as none. The window is cut from two rounded rectangles because top
    // and bottom may differ: for a height of 301, rows 0 to 149 come from the upper shape and 150
    // to 300 from the lower. Both halves use h / 2, so no row is lost or doubled.
    const int r = std::max(GetRoundCorner(), 0), b = std::max(GetRoundCornerBottom(), 0);
    RECT wr;
    GetWindowRect(FHost->GetHandle(), &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    HRGN upper = CreateRoundRectRgn(0, 0, w + 1, h + 1, r, r);
    HRGN upperHalf = CreateRectRgn(0, 0, w, h / 2);
    CombineRgn(upper, upper, upperHalf, RGN_AND);
    HRGN lower = CreateRoundRectRgn(0, 0, w + 1, h + 1, b, b);
    HRGN lowerHalf = CreateRectRgn(0, h / 2, w, h);
    CombineRgn(lower, lower, lowerHalf, RGN_AND);
    CombineRgn(upper, upper, lower, RGN_OR);
    DeleteObject(upperHalf);
    DeleteObject(lower);
    DeleteObject(lowerHalf);
    // Windows takes ownership of the region once it is set, so this one must not be deleted or
    // used afterwards. The three helper regions remain the frame's and are freed above.
    SetWindowRgn(FHost->GetHandle(), upper, true);
}

int TsuiForm::SideImageWidth() const { return FSideImage ? FSideImage->GetWidth() : 0; }

void TsuiForm::AdjustClientRect(TRect& Rect)
{
    TCustomPanel::AdjustClientRect(Rect);
    if (!FHost) return;
    // Keeps aligned controls off the three-pixel ring that DrawFrameOn paints. A plain panel has
    // no ring and keeps the whole area.
    Rect.left += kRing;
    Rect.top += kRing;
    Rect.right -= kRing;
    Rect.bottom -= kRing;
}

// Tells Windows that the background is done. Paint fills the whole client area itself, so erasing
// it first would only make it flicker.
void TsuiForm::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TsuiForm::Resize()
{
    TCustomPanel::Resize();
    if (FTitleBar) FTitleBar->SetTop(0);
}

void TsuiForm::Paint()
{
    if (FDisabled) return;
    TCanvas* c = GetCanvas();
    const TRect all = GetClientRect();
    // These two styles tile a background picture. The tiles are put together in a buffer and reach
    // the screen in one step. The picture's size is the step of the loops, so an empty one must
    // not enter them.
    if (FHost && (FUIStyle == MacOS || FUIStyle == Protein)) {
        TBitmap tile;
        LoadBitmapFromResourceName(&tile, FUIStyle == MacOS ? "MACOS_FORM_BACKGROUND" : "PROTEIN_FORM_BACKGROUND");
        TBitmap buffer;
        buffer.SetSize(all.Width(), all.Height());
        if (!tile.GetEmpty())
            for (int y = 0; y < all.Height(); y += tile.GetHeight())
                for (int x = 0; x < all.Width(); x += tile.GetWidth()) buffer.GetCanvas()->Draw(x, y, &tile);
        c->Draw(0, 0, &buffer);
    } else {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(GetColor());
        c->FillRect(all);
    }
    if (!FHost || !FHost->HandleAllocated() || !HandleAllocated()) return;
    // The frame's pieces that lie over the panel: the panel starts where the
    // form's client area does.
    POINT origin{0, 0};
    ::ClientToScreen(GetHandle(), &origin);
    RECT wr;
    GetWindowRect(FHost->GetHandle(), &wr);
    // The offset turns window coordinates into the panel's. With the window at 96, 100 on the
    // screen and the panel at 100, 130 it is -4, -30, so only the pieces of the frame that reach
    // into the panel show.
    DrawFrameOn(c, Point(wr.left - origin.x, wr.top - origin.y));
}

void TsuiForm::PaintFrame()
{
    if (FDisabled || !FHost || !FHost->HandleAllocated()) return;
    if (FHost->GetWindowState() == wsMinimized) return;
    HWND h = FHost->GetHandle();
    // This surface covers the whole window, borders included, so the frame is drawn with no
    // offset. It must be given back with ReleaseDC.
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        DrawFrameOn(&canvas, Point(0, 0));
        // The canvas does not own the handle. It lets go here, and the inner block ends its life
        // before the handle is released below.
        canvas.SetHandle(nullptr);
    }
    ReleaseDC(h, dc);
}

// Draws the frame in window coordinates shifted by O, from Paint and from PaintFrame alike. A
// style with side pictures is drawn in the first part, which returns; the rest draws a border of
// plain lines. Hidden title and menu bars count as height 0.
void TsuiForm::DrawFrameOn(TCanvas* C, TPoint O)
{
    RECT wr;
    GetWindowRect(FHost->GetHandle(), &wr);
    const int W = wr.right - wr.left, H = wr.bottom - wr.top;
    const bool titleShown = FTitleBar && FTitleBar->GetVisible();
    const int t = titleShown ? FTitleBar->GetHeight() : 0;
    const bool menuShown = FMenuBar && FMenuBar->GetVisible();
    const int m = menuShown ? FMenuBar->GetHeight() : 0;
    const TColor colour = GetColor();
    // The title's pictures are used only if its first three sections all have one: the first at
    // the left, the second at the right, and the third stretched between them. If one is missing,
    // all three pointers stay null and must not be used.
    bool pictured = titleShown && FTitleBar->GetSections()->GetCount() >= 3;
    for (int i = 0; pictured && i < 3; ++i)
        if (FTitleBar->GetSections()->GetItem(i)->GetPicture()->GetWidth() == 0) pictured = false;
    TBitmap* s0 = pictured ? FTitleBar->GetSections()->GetItem(0)->GetPicture()->GetBitmap() : nullptr;
    TBitmap* s1 = pictured ? FTitleBar->GetSections()->GetItem(1)->GetPicture()->GetBitmap() : nullptr;
    TBitmap* s2 = pictured ? FTitleBar->GetSections()->GetItem(2)->GetPicture()->GetBitmap() : nullptr;
    // The top three rows of the title pictures, laid out over the window's width.
    auto band = [&](int From, int To, int Section0X) {
        // Lays the strip out over the full width and copies only the part asked for, so the
        // pictures line up with the title bar. With 400 pixels and pictures 50 and 60 wide, the
        // middle one covers 50 to 340. It keeps its own height, and the strip's three rows cut off
        // the rest.
        TBitmap strip;
        strip.SetSize(W, 3);
        TCanvas* sc = strip.GetCanvas();
        sc->Draw(Section0X, 0, s0);
        sc->Draw(W - s1->GetWidth(), 0, s1);
        sc->StretchDraw(Rect(s0->GetWidth(), 0, W - s1->GetWidth(), s2->GetHeight()), s2);
        if (To > From) C->CopyRect(Rect(From + O.x, O.y, To + O.x, 3 + O.y), sc, Rect(From, 0, To, 3));
    };

    if (const int a = SideImageWidth()) {
        const int hb = FBottomImageHeight;
        // The bottom picture spans the full width, and the side pictures fill the height between
        // the title and it. One-pixel lines in the form's colour then close the gap towards the
        // contents; beside a menu bar they are redrawn in the bar's colour.
        if (FBottomImage) DrawThreeSliceBitmap(FBottomImage.get(), C, Rect(O.x, H - hb + O.y, W + O.x, H + O.y), true, true);
        if (FLeftImage) C->StretchDraw(Rect(O.x, t + O.y, a + O.x, H - hb + O.y), FLeftImage.get());
        C->StretchDraw(Rect(W - a + O.x, t + O.y, W + O.x, H - hb + O.y), FSideImage.get());
        Fill(C, O, a, t, a + 1, H - hb, colour);
        Fill(C, O, a + 1, H - hb - 1, W - a - 1, H - hb, colour);
        Fill(C, O, W - a - 1, t, W - a, H - hb, colour);
        if (menuShown) {
            Fill(C, O, a, t, a + 1, t + m + 3, FMenuBarColor);
            Fill(C, O, W - a - 1, t + 3, W - a, t + m + 3, FMenuBarColor);
        }
        if (pictured) {
            // Two columns more than the side picture is wide, matching the overlap CalcFrameSize
            // leaves. With a picture 8 wide, the title's first 10 columns go to the left edge and
            // its last 10 to the right.
            CopyColumns(C, O, s0, 0, a + 2, 0, 0);
            CopyColumns(C, O, s1, s1->GetWidth() - (a + 2), a + 2, W - a - 2, 0);
            band(a, W - a, 1);
        } else {
            Fill(C, O, a, 0, W - a, 3, menuShown ? FMenuBarColor : colour);
        }
        return;
    }

    const int b = std::max(FBorderWidth, 0);
    Fill(C, O, 0, 0, b, H, FBorderColor);
    Fill(C, O, 0, H - b, W, H, FBorderColor);
    Fill(C, O, W - b, 0, W, H, FBorderColor);
    if (!titleShown) {
        Fill(C, O, 0, 0, W, 1, FBorderColor);
        Fill(C, O, b, 1, W - b, 3, colour);
    }
    // From a width of 4 on, the border covers the three-pixel ring and nothing is left to draw
    // inside it. With a width of 1 the ring is two pixels on each side, and with 3 the fills below
    // are empty and draw nothing.
    if (b >= 4) return;
    Fill(C, O, b, t, kRing, H - b, colour);
    Fill(C, O, b, H - kRing, W - b, H - b, colour);
    Fill(C, O, W - kRing, t, W - b, H - b, colour);
    if (menuShown) {
        Fill(C, O, b, t + kRing, kRing, t + kRing + m, FMenuBarColor);
        Fill(C, O, W - kRing, t + kRing, W - b, t + kRing + m, FMenuBarColor);
    }
    if (!pictured) return;
    // With a border of 1 these are two columns, drawn at 1 on the left and at W - 3 on the right.
    // The border's own column stays visible beside them.
    CopyColumns(C, O, s0, 0, kRing - b, b, 0);
    CopyColumns(C, O, s1, s1->GetWidth() - 2, kRing - b, W - kRing, 0);
    band(2, W - kRing, 0);
    const int r = FTitleBar->GetRoundCorner();
    if (b == 1 && r == 11 && !GetComponentState().Contains(csDesigning)) {
        HDC dc = C->GetHandle();
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(FBorderColor));
        HGDIOBJ old = SelectObject(dc, pen);
        const int direction = SetArcDirection(dc, AD_COUNTERCLOCKWISE);
        // For a corner of 11 the circle's box runs from -1 to 21. Drawn counterclockwise, the left
        // arc goes from the top at 10, -1 to the side at -1, 10; the right one mirrors it from the
        // side to the top. With the other direction the remaining three quarters would be drawn.
        Arc(dc, -1 + O.x, -1 + O.y, 2 * r - 1 + O.x, 2 * r - 1 + O.y, r - 1 + O.x, -1 + O.y, -1 + O.x, r - 1 + O.y);
        Arc(dc, W - 2 * r + 1 + O.x, -1 + O.y, W + 1 + O.x, 2 * r - 1 + O.y, W + 1 + O.x, r - 1 + O.y, W - r + 1 + O.x,
            -1 + O.y);
        if (direction) SetArcDirection(dc, direction);
        // The drawing surface belongs to the caller, so its direction and pen are put back. The
        // new pen can be deleted only once it is no longer selected.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// ---- the menu bar ------------------------------------------------------------------------------

void TsuiForm::SetMenu(TMainMenu* Value)
{
    // The old menu is told to forget the frame, and its notice of going is withdrawn, before the
    // pointer moves on. Afterwards neither can reach the other.
    if (auto* old = dynamic_cast<TsuiMainMenu*>(FMenu)) old->SetForm(nullptr);
    if (FMenu) FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    if (FMenu) FMenu->FreeNotification(this);
    if (auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu)) menu->SetForm(this);
    if (FMenu) {
        // A bar that exists is kept and refilled. For a document form CreateMenuBar makes none,
        // and RebuildMenuBar then returns without doing anything.
        if (!FMenuBar) CreateMenuBar();
        RebuildMenuBar();
    } else {
        RemoveMenuBar();
    }
}

void TsuiForm::MenuGone(TMainMenu* Menu)
{
    // A menu that has been replaced already must not take down the bar of its successor.
    if (Menu != FMenu) return;
    FMenu->RemoveFreeNotification(this);
    FMenu = nullptr;
    RemoveMenuBar();
}

void TsuiForm::CreateMenuBar()
{
    if (FMenuBar || !FHost || FHost->GetFormStyle() == fsMDIChild) return;
    FMenuBar = new TsuiMenuBar(this, this);
    FMenuBar->SetFlat(true);
    FMenuBar->SetShowCaptions(true);
    FMenuBar->Wrapable = true;
    FMenuBar->SetButtonHeight(FMenuBarHeight);
    FMenuBar->SetColor(FMenuBarColor);
    FMenuBar->SetAlign(alTop);
    // Placed at the title bar's lower edge before it gets its parent, so that alignment to the top
    // stacks it beneath the title and not above it.
    FMenuBar->SetTop(FTitleBar ? FTitleBar->GetTop() + FTitleBar->GetHeight() : 0);
    FMenuBar->SetParent(this);
    FMenuBar->OnCustomDrawButton = [this](TToolBar* Bar, TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                                          bool& DefaultDraw) { DrawMenuButton(Bar, Button, Canvas, State, DefaultDraw); };
    FMenuBar->OnCustomDraw = [this](TToolBar* Bar, const TRect& R, bool&) { DrawMenuBarBack(Bar, R); };
    if (FTitleBar) FTitleBar->SetTop(0);
}

void TsuiForm::RemoveMenuBar()
{
    TsuiMenuBar* bar = FMenuBar;
    // The member is cleared before the bar is deleted, so code that runs during the deletion finds
    // no bar instead of one half gone.
    FMenuBar = nullptr;
    delete bar;
}

void TsuiForm::RebuildMenuBar()
{
    if (!FMenu) {
        RemoveMenuBar();
        return;
    }
    if (!FMenuBar) return;
    if (auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu)) menu->TsuiMenuLook::HookItems();
    // Alignment is held back while the buttons are exchanged, so the bar is laid out once at the
    // end. The old buttons are deleted from the last one down, since each deletion shortens the
    // list.
    FMenuBar->DisableAlign();
    while (FMenuBar->GetButtonCount() > 0) delete FMenuBar->GetButton(FMenuBar->GetButtonCount() - 1);
    TMenuItem* root = FMenu->GetItems();
    for (int i = 0; i < root->GetCount(); ++i) {
        auto* button = new TToolButton(FMenuBar);
        button->Grouped = true;
        button->SetAutoSize(true);
        button->SetParent(FMenuBar);
        button->SetMenuItem(root->GetItem(i));
        button->SetVisible(root->GetItem(i)->GetVisible());
    }
    UpdateMenuBarFont();
    FMenuBar->EnableAlign();
    FMenuBar->LayoutButtons();
}

void TsuiForm::SyncMenuBar()
{
    if (!FMenuBar || !FMenu) return;
    TMenuItem* root = FMenu->GetItems();
    // Each top item has a button, hidden ones included, so the counts and the items can be
    // compared by position. If they still match, only caption, enabled and visible are copied
    // over; an item added, removed or moved brings a full rebuild.
    if (root->GetCount() != FMenuBar->GetButtonCount()) {
        RebuildMenuBar();
        return;
    }
    for (int i = 0; i < FMenuBar->GetButtonCount(); ++i) {
        TToolButton* button = FMenuBar->GetButton(i);
        TMenuItem* item = root->GetItem(i);
        if (button->GetMenuItem() != item) {
            RebuildMenuBar();
            return;
        }
        button->SetCaption(item->GetCaption());
        button->SetEnabled(item->GetEnabled());
        button->SetVisible(item->GetVisible());
    }
}

void TsuiForm::UpdateMenuBarFont()
{
    if (!FMenuBar) return;
    TFont* font = FMenuBar->GetFont();
    auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu);
    // The system's menu font is used for an ordinary menu and for a skinned one that asks for it.
    // Without a Screen object a skinned menu falls back to its own font settings, and with an
    // ordinary one the font stays as it is.
    if ((!menu || menu->GetUseSystemFont()) && Screen) {
        font->Assign(Screen->GetMenuFont());
    } else if (menu) {
        font->SetName(menu->FontName);
        font->SetSize(menu->FontSize);
        font->SetCharset(menu->FontCharset);
    }
    // Each button gets the font too, since DrawMenuButton starts from the button's font and not
    // the bar's. The layout follows because the captions may now need other widths.
    for (int i = 0; i < FMenuBar->GetButtonCount(); ++i) FMenuBar->GetButton(i)->GetFont()->Assign(font);
    FMenuBar->LayoutButtons();
    FMenuBar->Invalidate();
}

TsuiUIStyle TsuiForm::MenuStyle(TsuiFileTheme*& Theme) const
{
    // A skinned menu brings its own style and theme, and these go before the frame's. The theme
    // comes back through the parameter and may be null.
    if (auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu)) {
        Theme = menu->GetFileTheme();
        return menu->GetUIStyle();
    }
    Theme = FFileTheme;
    return FUIStyle;
}

void TsuiForm::DrawMenuButton(TToolBar*, TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                              bool& DefaultDraw)
{
    DefaultDraw = false;
    TsuiFileTheme* theme = nullptr;
    const TsuiUIStyle style = MenuStyle(theme);
    TsuiUIStyle effective = style;
    const bool file = UsingFileTheme(theme, style, effective);
    auto colour = [&](int n) { return file ? theme->GetColor(n) : GetBuiltinColor(effective, n); };

    Canvas->SetFont(Button->GetFont());
    auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu);
    if (menu && !menu->GetUseSystemFont()) {
        Canvas->GetFont()->SetName(menu->FontName);
        Canvas->GetFont()->SetSize(menu->FontSize);
        Canvas->GetFont()->SetCharset(menu->FontCharset);
    }
    const TRect all = Rect(0, 0, Button->GetWidth(), Button->GetHeight());
    const bool pressed = State.Contains(cdsSelected) || State.Contains(cdsChecked);
    const bool hot = State.Contains(cdsHot);
    TRect text = all;
    TColor textColour;
    if (hot || pressed) {
        if (IsStyle(effective, MacOS)) {
            StretchResource(Canvas, all, "MACOS_MENU_SELECT");
        } else {
            TRect face = all;
            // A pressed button's face is two pixels narrower and its text moves two to the right.
            // For a button 60 wide the face covers 0 to 58, and the text is centred between 2 and
            // 62.
            if (pressed) face.right -= 2;
            Canvas->GetBrush()->SetStyle(bsSolid);
            Canvas->GetBrush()->SetColor(colour(SUI_MENU_SELECTED_BACKGROUND_COLOR));
            Canvas->FillRect(face);
            Canvas->GetBrush()->SetColor(colour(SUI_MENU_SELECTED_BORDER_COLOR));
            Canvas->FrameRect(face);
            text = Rect(all.left + (pressed ? 2 : 0), all.top + 2, all.right + (pressed ? 2 : 0), all.bottom + 2);
        }
        textColour = colour(SUI_MENU_SELECTED_FONT_COLOR);
    } else {
        text = Rect(all.left, all.top + 2, all.right, all.bottom + 2);
        textColour = colour(SUI_MENU_FONT_COLOR);
        // The control font colour 0x030000 serves as a marker here, as it does in StyleLook, and
        // calls for white text. The test for a disabled button comes after it, so grey wins.
        if (file && theme->GetColor(SUI_CONTROL_FONT_COLOR) == 0x030000) textColour = clWhite;
        if (!Button->GetEnabled()) textColour = kDisabledButtonText;
    }
    Canvas->GetFont()->SetColor(textColour);
    // A clear brush lets the text stand on what was drawn before, without a filled box behind it.
    // The solid brush is put back for whoever uses the canvas next.
    Canvas->GetBrush()->SetStyle(bsClear);
    RECT r = text;
    DrawText(Canvas->GetHandle(), Button->GetCaption(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TsuiForm::DrawMenuBarBack(TToolBar* Bar, const TRect& R)
{
    TsuiFileTheme* theme = nullptr;
    // Other styles leave the bar's background to the colour set on the bar itself.
    if (MenuStyle(theme) == MacOS) StretchResource(Bar->GetCanvas(), R, "MACOS_MENU_BAR");
}

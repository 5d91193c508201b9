// The skinned title bar: its sections and buttons, their pictures from a
// style or a skin file, the layout of buttons and caption, and the mouse.
#include "ui/extra/skin/suiTitleBar.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "platform/win/WindowManager.h"
#include "ui/extra/skin/suiThemeFile.h"

// Draws a form's title bar from a style's or skin file's pictures and turns mouse input into form
// commands. SetUIStyle is the hub: it fills the sections, offsets and corners from a built-in
// style or the file theme, then hands the style on to the buttons and the system menu. Layout
// places the buttons and caption for a given pointer position, and painting, pressing, releasing
// and double-clicking all ask it afresh, so what is drawn and what is hit agree. Buttons load
// three consecutive frames of one strip, and their clicks come back to the bar, which acts on the
// form. PublishTitleBar declares what a form stream keeps, in an order that matters when it is
// read back.
const char* const suiOneControlBoxText = "Sorry, only one button's ButtonType property can be \"suiControlBox\"";
const char* const suiOneClientSectionText = "Sorry, only one section's Align property can be \"suiClient\"";

namespace {

// Element numbers, passed alike to the built-in styles and to the file theme. They are keys into
// stored data, so changing one makes the bar ask for another element.
constexpr int SUI_TITLEBAR_BUTTON_LEFT_OFFSET = 7;
constexpr int SUI_TITLEBAR_BUTTON_RIGHT_OFFSET = 8;
constexpr int SUI_TITLEBAR_BUTTON_TOP = 9;
constexpr int SUI_TITLEBAR_LEFT_IMAGE = 10;
constexpr int SUI_TITLEBAR_CLIENT_IMAGE = 11;
constexpr int SUI_TITLEBAR_RIGHT_IMAGE = 12;
constexpr int SUI_FORM_ROUND_CORNER = 14;
constexpr int SUI_TITLEBAR_FONT_COLOR = 44;
constexpr int SUI_FORM_BOTTOM_ROUND_CORNER = 47;

// The title-button strip: 18 frames, three (normal, hot, pressed) per button.
constexpr int kTitleButtonFrames = 18;
// A skinned frame's title bar sits this much into the frame's top edge.
constexpr int kFrameInset = 3;
// Pixels of this colour are left out when a transparent button or the program's icon is drawn. Red
// and blue are equal in it, so it reads the same in either byte order.
constexpr TColor kTransparentKey = static_cast<TColor>(0xFF00FF);
// The program's own picture, shown in place of the control box on request.
constexpr char kApplicationIcon[] = "MAINICON";
constexpr char kEllipsis[] = "...";

// Skin files whose control text is one of these get a black caption when
// they name no caption colour of their own.
constexpr TColor kDarkTitleFontColors[] = {0x010000, 0x030000, 0x040000, 0x050000};

// Frames count from 1 and each state set takes three, so suiClose covers 16, 17 and 18, the end of
// the strip. Frames 10 to 12 belong to no type here: UpdateMaxImages picks them for a maximized
// form. The 0 for other types is not loaded, as LoadImages returns before that for suiCustom.
int FirstFrameOf(TsuiTitleBarBtnType Type)
{
    switch (Type) {
    case suiControlBox: return 1;
    case suiHelp: return 4;
    case suiMax: return 7;
    case suiMin: return 13;
    case suiClose: return 16;
    default: return 0;
    }
}

// A missing form counts as not maximized, so callers may pass what GetForm returns unchecked.
bool Maximized(TCustomForm* Form)
{
    return Form && Form->GetWindowState() == wsMaximized;
}

// Without an Application object no box appears; the setters that call this drop the new value
// either way.
void RefuseWithBox(const char* Text)
{
    if (Application) Application->MessageBox(Text, Application->Title, MB_OK | MB_ICONERROR);
}

TBitmap* PictureBitmap(TPicture* Picture) { return Picture->GetBitmap(); }

}  // namespace

// ---- TsuiTitleBarSection ---------------------------------------------------------------------

TsuiTitleBarSection::TsuiTitleBarSection(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<TPicture>())
{
}

TsuiTitleBarSection::~TsuiTitleBarSection() = default;

// Null when the item is in no collection or in one of another class, which is why callers test the
// result before they invalidate.
TsuiTitleBar* TsuiTitleBarSection::Bar() const
{
    auto* sections = dynamic_cast<TsuiTitleBarSections*>(GetCollection());
    return sections ? sections->GetBar() : nullptr;
}

void TsuiTitleBarSection::Repaint()
{
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

// Writes the fields straight instead of going through the setters, so the source's width is kept
// as it is and the bar is invalidated once, at the end. Sources of another class go to the base
// class.
void TsuiTitleBarSection::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TsuiTitleBarSection*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    FWidth = s->FWidth;
    FAlign = s->FAlign;
    FPicture->Assign(s->FPicture.get());
    FStretch = s->FStretch;
    FAutoSize = s->FAutoSize;
    Repaint();
}

void TsuiTitleBarSection::SetWidth(int Value)
{
    FWidth = Value;
    Repaint();
}

// At most one section may become suiClient through this setter. A section that already is one
// returns early, since the search below would otherwise find the section itself and refuse it. A
// refusal shows a box and leaves the old alignment; the other alignments need no search.
void TsuiTitleBarSection::SetAlign(TsuiTitleBarAlign Value)
{
    if (Value == suiClient) {
        if (FAlign == suiClient) return;
        auto* sections = static_cast<TCollection*>(GetCollection());
        for (int i = 0; sections && i < sections->GetCount(); ++i)
            if (static_cast<TsuiTitleBarSection*>(sections->GetItem(i))->FAlign == suiClient) {
                RefuseWithBox(suiOneClientSectionText);
                return;
            }
    }
    FAlign = Value;
    Repaint();
}

void TsuiTitleBarSection::SetPicture(TPicture* Value)
{
    FPicture->Assign(Value);
    // With AutoSize on, the width follows each new picture; with it off, the width set before
    // stays.
    if (FAutoSize) FWidth = FPicture->GetWidth();
    Repaint();
}

void TsuiTitleBarSection::SetStretch(bool Value)
{
    FStretch = Value;
    Repaint();
}

void TsuiTitleBarSection::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (FAutoSize) FWidth = FPicture->GetWidth();
    Repaint();
}

// ---- TsuiTitleBarButton ----------------------------------------------------------------------

TsuiTitleBarButton::TsuiTitleBarButton(TCollection* Collection)
    : TCollectionItem(Collection), FPicNormal(std::make_unique<TPicture>()),
      FPicMouseOn(std::make_unique<TPicture>()), FPicMouseDown(std::make_unique<TPicture>())
{
}

TsuiTitleBarButton::~TsuiTitleBarButton() = default;

TsuiTitleBar* TsuiTitleBarButton::Bar() const
{
    auto* buttons = dynamic_cast<TsuiTitleBarButtons*>(GetCollection());
    return buttons ? buttons->GetBar() : nullptr;
}

// Takes over the source's pictures, place and style as they are. Calling SetUIStyle or
// SetButtonType here would run LoadImages and replace copied values with those of the style.
void TsuiTitleBarButton::Assign(TPersistent* Source)
{
    auto* b = dynamic_cast<TsuiTitleBarButton*>(Source);
    if (!b) {
        TCollectionItem::Assign(Source);
        return;
    }
    FVisible = b->FVisible;
    FButtonType = b->FButtonType;
    FTransparent = b->FTransparent;
    FTop = b->FTop;
    FUIStyle = b->FUIStyle;
    FPicNormal->Assign(b->FPicNormal.get());
    FPicMouseOn->Assign(b->FPicMouseOn.get());
    FPicMouseDown->Assign(b->FPicMouseDown.get());
    ControlBoxMenu = b->ControlBoxMenu;
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

void TsuiTitleBarButton::SetVisible(bool Value)
{
    FVisible = Value;
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

// Keeps to one control box per bar in the way SetAlign keeps to one client section: a button that
// already is the control box returns early so that it does not find itself. An accepted type loads
// its pictures at once, so the type must be set before any picture that is meant to differ from
// the style's.
void TsuiTitleBarButton::SetButtonType(TsuiTitleBarBtnType Value)
{
    if (Value == suiControlBox) {
        if (FButtonType == suiControlBox) return;
        auto* buttons = static_cast<TCollection*>(GetCollection());
        for (int i = 0; buttons && i < buttons->GetCount(); ++i)
            if (static_cast<TsuiTitleBarButton*>(buttons->GetItem(i))->FButtonType == suiControlBox) {
                RefuseWithBox(suiOneControlBoxText);
                return;
            }
    }
    FButtonType = Value;
    LoadImages();
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

void TsuiTitleBarButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

void TsuiTitleBarButton::SetTop(int Value)
{
    FTop = Value;
    if (TsuiTitleBar* bar = Bar()) bar->Invalidate();
}

void TsuiTitleBarButton::SetUIStyle(TsuiUIStyle Value)
{
    FUIStyle = Value;
    LoadImages();
}

// Fills the normal, hot and pressed pictures from frames First, First + 1 and First + 2; First = 4
// gives frames 4, 5 and 6. A skin file is read only when the button's style is FromThemeFile and
// the theme is loaded, which also means that theme is not null where it is used. In the other
// cases the effective style decides, DeepBlue standing in for a theme that is not loaded.
void TsuiTitleBarButton::LoadFrames(int First)
{
    TsuiTitleBar* bar = Bar();
    TsuiFileTheme* theme = bar ? bar->GetFileTheme() : nullptr;
    TsuiUIStyle effective = FUIStyle;
    const bool file = UsingFileTheme(theme, FUIStyle, effective);
    TPicture* pictures[] = {FPicNormal.get(), FPicMouseOn.get(), FPicMouseDown.get()};
    for (int i = 0; i < 3; ++i) {
        TBitmap frame;
        if (file)
            theme->GetBitmap(SUI_TITLEBAR_BUTTON_IMAGE, &frame, First + i, kTitleButtonFrames);
        else
            GetBuiltinBitmap(effective, SUI_TITLEBAR_BUTTON_IMAGE, &frame, First + i, kTitleButtonFrames);
        pictures[i]->SetBitmap(&frame);
    }
}

// Works out what the style would set without touching the button, so that LoadImages can apply the
// values and AsItsStyleLoadsIt can compare against them.
void TsuiTitleBarButton::StyleLoads(bool& Transparent, int& Top) const
{
    TsuiTitleBar* bar = Bar();
    TsuiFileTheme* theme = bar ? bar->GetFileTheme() : nullptr;
    TsuiUIStyle effective = FUIStyle;
    const bool file = UsingFileTheme(theme, FUIStyle, effective);
    Transparent = file ? theme->GetBool(SUI_TITLEBAR_BUTTON_TRANSPARENT)
                       : GetBuiltinBool(effective, SUI_TITLEBAR_BUTTON_TRANSPARENT);
    Top = file ? theme->GetInt(SUI_TITLEBAR_BUTTON_TOP) : GetBuiltinInt(effective, SUI_TITLEBAR_BUTTON_TOP);
}

void TsuiTitleBarButton::LoadImages()
{
    int top = FTop;
    // Transparency is written straight into the field, for custom buttons too, while the top goes
    // into a local and reaches FTop only for standard buttons.
    StyleLoads(FTransparent, top);
    if (FButtonType == suiCustom) return;   // its own pictures and place
    LoadFrames(FirstFrameOf(FButtonType));
    FTop = top;
    // LoadFrames has just put in the maximize pictures, frames 7 to 9; on a form that is already
    // maximized they must give way to the restore pictures.
    if (FButtonType == suiMax) UpdateMaxImages();
}

// True when a fresh load would change neither transparency nor place. A custom button's top is not
// compared, because LoadImages leaves it alone.
bool TsuiTitleBarButton::AsItsStyleLoadsIt() const
{
    bool transparent = false;
    int top = 0;
    StyleLoads(transparent, top);
    return FTransparent == transparent && (FButtonType == suiCustom || FTop == top);
}

// Shows frames 10 to 12 on a maximized form and 7 to 9 otherwise. A custom bar keeps the pictures
// it was given. MaximizeOrRestoreForm calls this on every button after the state has changed, so
// other types must return untouched.
void TsuiTitleBarButton::UpdateMaxImages()
{
    TsuiTitleBar* bar = Bar();
    if (FButtonType != suiMax || (bar && bar->GetCustom())) return;
    LoadFrames(Maximized(bar ? bar->GetForm() : nullptr) ? 10 : 7);
    if (bar) bar->Invalidate();
}

// Does the standard work of a button and nothing for suiHelp and suiCustom, whose events MouseUp
// raises after this returns. The maximize item of the system menu and a double click on the bar
// come through here as well.
void TsuiTitleBarButton::Click()
{
    TsuiTitleBar* bar = Bar();
    if (!bar) return;
    switch (FButtonType) {
    case suiMax: bar->MaximizeOrRestoreForm(); break;
    case suiMin: bar->MinimizeForm(); break;
    case suiClose: bar->CloseForm(); break;
    case suiControlBox:
        if (ControlBoxMenu) {
            // The menu opens under the bar's lower left corner. A form partly off the left of the
            // screen would give a negative x, which is raised to 0.
            POINT p = bar->ClientToScreen(Point(0, bar->GetHeight()));
            ControlBoxMenu->Popup(std::max<int>(p.x, 0), p.y);
        }
        break;
    default: break;
    }
}

// ---- collections -----------------------------------------------------------------------------

TsuiTitleBarSections::TsuiTitleBarSections(TsuiTitleBar* Bar)
    : TOwnedCollection(Bar, ItemClassOf<TsuiTitleBarSection>()), FBar(Bar)
{
}

// The item passed in is ignored: a change to one section can move what is drawn beside it, so the
// whole bar is redrawn.
void TsuiTitleBarSections::Update(TCollectionItem*)
{
    if (FBar) FBar->Invalidate();
}

TsuiTitleBarButtons::TsuiTitleBarButtons(TsuiTitleBar* Bar)
    : TOwnedCollection(Bar, ItemClassOf<TsuiTitleBarButton>()), FBar(Bar)
{
}

void TsuiTitleBarButtons::Update(TCollectionItem*)
{
    if (FBar) FBar->Invalidate();
}

// ---- TsuiTitleBarPopupMenu -------------------------------------------------------------------

TsuiTitleBarPopupMenu::TsuiTitleBarPopupMenu(TComponent* AOwner, TsuiTitleBar* Bar)
    : TsuiPopupMenu(AOwner), FBar(Bar)
{
    auto add = [this](const String& Caption, std::function<void()> Action) {
        // The menu owns its items, so they are freed with it. The separator passes no action and
        // gets no handler.
        auto* item = new TMenuItem(this);
        item->SetCaption(Caption);
        if (Action) item->OnClick = [Action](TObject*) { Action(); };
        GetItems()->Add(item);
        return item;
    };
    FMinimize = add("最小化(&N)", [this] { FBar->MinimizeForm(); });
    // Goes through the button's Click instead of calling the bar, so a hidden maximize button
    // makes this entry do nothing, in step with its disabled state in Popup.
    FMaximize = add("最大化/还原(&X)", [this] {
        TsuiTitleBarButtons* buttons = FBar->GetButtons();
        for (int i = 0; i < buttons->GetCount(); ++i)
            if (buttons->GetItem(i)->GetVisible() && buttons->GetItem(i)->GetButtonType() == suiMax)
                buttons->GetItem(i)->Click();
    });
    add("-", nullptr);
    FClose = add("关闭(&C)", [this] { FBar->CloseForm(); });
}

void TsuiTitleBarPopupMenu::Popup(int X, int Y)
{
    // The entries are enabled anew at each opening, because buttons can be hidden or change type
    // in between. An entry is enabled when at least one visible button of its type exists: a bar
    // whose only minimize button is hidden shows Minimize greyed.
    bool min = false, max = false, close = false;
    TsuiTitleBarButtons* buttons = FBar->GetButtons();
    for (int i = 0; i < buttons->GetCount(); ++i) {
        TsuiTitleBarButton* b = buttons->GetItem(i);
        if (!b->GetVisible()) continue;
        min = min || b->GetButtonType() == suiMin;
        max = max || b->GetButtonType() == suiMax;
        close = close || b->GetButtonType() == suiClose;
    }
    FMinimize->SetEnabled(min);
    FMaximize->SetEnabled(max);
    FClose->SetEnabled(close);
    // Read from the right, the menu opens under the bar's right-hand part.
    if (FBar->UseRightToLeftReading()) X += 176;
    TsuiPopupMenu::Popup(X, Y);
}

// ---- TsuiTitleBar ----------------------------------------------------------------------------

namespace {

// What a form stream keeps of a title bar, its sections and its buttons.
void PublishTitleBar()
{
    using S = TsuiTitleBarSection;
    static const TEnumNames aligns = {"suiLeft", "suiRight", "suiClient"};
    PublishOrd<S>("Width", &S::GetWidth, &S::SetWidth, 10);
    PublishEnum<S>("Align", &S::GetAlign, &S::SetAlign, suiLeft, aligns);
    PublishObject<S>("Picture", &S::GetPicture).Stored = [](TObject& O) {
        // A picture that is missing or empty is left out of the stream.
        TGraphic* graphic = static_cast<S&>(O).GetPicture()->GetGraphic();
        return graphic && !graphic->GetEmpty();
    };
    PublishBool<S>("Stretch", &S::GetStretch, &S::SetStretch, false);
    PublishBool<S>("AutoSize", &S::GetAutoSize, &S::SetAutoSize, false);

    using B = TsuiTitleBarButton;
    static const TEnumNames types = {"suiMax", "suiMin", "suiClose", "suiHelp", "suiControlBox", "suiCustom"};
    // A standard button of a bar that is not custom shows what its style
    // loads, and loads it again as its style is read: its pictures are the
    // skin's, not the stream's.
    const auto picture = [](const char* Name, TPicture* (B::*Get)() const) {
        PublishObject<B>(Name, Get).Stored = [Get](TObject& O) {
            auto& button = static_cast<B&>(O);
            TGraphic* graphic = (button.*Get)()->GetGraphic();
            // An empty picture is not kept whatever the button is. Past this test, a custom
            // button, a button without a bar and a button on a custom bar keep theirs, since no
            // style would bring them back.
            if (!graphic || graphic->GetEmpty()) return false;
            auto* buttons = dynamic_cast<TsuiTitleBarButtons*>(button.GetCollection());
            TsuiTitleBar* bar = buttons ? buttons->GetBar() : nullptr;
            return button.GetButtonType() == suiCustom || !bar || bar->GetCustom();
        };
    };
    PublishBool<B>("Visible", &B::GetVisible, &B::SetVisible, true);
    PublishEnum<B>("ButtonType", &B::GetButtonType, &B::SetButtonType, suiCustom, types);
    // A style loads the button's pictures, place and transparency afresh:
    // it is read before them, so that they stay as they were kept.
    PublishEnum<B>("UIStyle", &B::GetUIStyle, &B::SetUIStyle, DeepBlue, kUIStyleNames);
    PublishBool<B>("Transparent", &B::GetTransparent, &B::SetTransparent, false);
    PublishOrd<B>("Top", &B::GetTop, &B::SetTop, 2);
    picture("PicNormal", &B::GetPicNormal);
    picture("PicMouseOn", &B::GetPicMouseOn);
    picture("PicMouseDown", &B::GetPicMouseDown);
    {
        // Put together by hand because ControlBoxMenu is a plain member with no getter and setter
        // to pass. It is marked as a reference: the menu is a component of its own, not a part of
        // the button.
        TPropInfo menu = TypInfoDetail::Start<B>("ControlBoxMenu", TPropKind::Object);
        menu.Reference = true;
        menu.RefClass = ClassOf<TPopupMenu>();
        menu.GetObject = [](TObject& O) -> TObject* { return static_cast<B&>(O).ControlBoxMenu; };
        menu.SetObject = [](TObject& O, TObject* Value) {
            auto* typed = dynamic_cast<TPopupMenu*>(Value);
            // Null passes and clears the menu; an object of another class is refused before the
            // member changes.
            if (Value && !typed) throw EPropertyError("Invalid property value: ControlBoxMenu");
            static_cast<B&>(O).ControlBoxMenu = typed;
        };
        PublishProp(std::move(menu));
    }

    using T = TsuiTitleBar;
    // The bar draws its own caption strip where its form frame puts it.
    UnpublishControlProps<T>({"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth",
                              "Color", "Constraints", "DockSite", "DragKind", "DragMode", "Enabled", "Hint",
                              "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                              "TabOrder", "UseDockManager", "Visible"});
    // Custom first: a custom bar keeps its sections and pictures when its
    // style is read.
    PublishBool<T>("Custom", &T::GetCustom, &T::SetCustom, false);
    PublishReference<T, TsuiFileTheme>("FileTheme", &T::GetFileTheme, &T::SetFileTheme);
    TPropInfo& style = PublishEnum<T>("UIStyle", &T::GetUIStyle, &T::SetUIStyle, DeepBlue, kUIStyleNames);
    // A new bar starts with the style of its owner's frame, so the style is kept only when it
    // differs from that. With a fixed default of DeepBlue, a DeepBlue bar on a frame of another
    // style would not be written and would come back in the frame's style.
    style.HasDefault = false;
    style.Stored = [](TObject& O) {
        auto& bar = static_cast<T&>(O);
        return bar.GetUIStyle() != GetOwnerFrameStyle(bar.GetOwner());
    };
    // Has to follow UIStyle: SetUIStyle ends by turning AutoSize on, which would undo a False read
    // before it.
    PublishBool<T>("AutoSize", &T::GetAutoSize, &T::SetAutoSize, true);
    PublishObject<T>("Sections", &T::GetSections);
    PublishObject<T>("Buttons", &T::GetButtons);
    PublishOrd<T>("ButtonInterval", &T::GetButtonInterval, &T::SetButtonInterval, 0);
    PublishStr<T>("Caption", &T::GetCaption, &T::SetCaption);
    RedeclareProp<T>(ClassOf<TControl>(), "Font").Stored = [](TObject& O) {
        return static_cast<T&>(O).IsFontStored();
    };
    PublishBool<T>("FormActive", &T::GetFormActive, &T::SetFormActive, true);
    // The style sets the offsets and corners: they are kept whatever they are.
    PublishOrd<T>("LeftBtnXOffset", &T::GetLeftBtnXOffset, &T::SetLeftBtnXOffset);
    PublishOrd<T>("RightBtnXOffset", &T::GetRightBtnXOffset, &T::SetRightBtnXOffset);
    PublishBool<T>("DrawAppIcon", &T::GetDrawAppIcon, &T::SetDrawAppIcon, false);
    PublishOrd<T>("RoundCorner", &T::GetRoundCorner, &T::SetRoundCorner);
    PublishOrd<T>("RoundCornerBottom", &T::GetRoundCornerBottom, &T::SetRoundCornerBottom);
}

}  // namespace

// Compares the font with what the constructor and the style set: Tahoma, bold, the style's caption
// colour and otherwise a plain font. A colour that came from the style is thus not taken for the
// user's; the black caption of MacOS alone does not make the font stored.
bool TsuiTitleBar::IsFontStored() const
{
    TFont* font = GetFont();
    const TFont plain;
    return !SameText(font->GetName(), "Tahoma") || font->GetStyle() != TFontStyles{fsBold} ||
           font->GetColor() != FStyleFontColor || font->GetHeight() != plain.GetHeight() ||
           font->GetCharset() != plain.GetCharset() || font->GetPitch() != plain.GetPitch();
}

TsuiTitleBar::TsuiTitleBar(TComponent* AOwner)
    : TCustomPanel(AOwner), FSections(std::make_unique<TsuiTitleBarSections>(this)),
      FButtons(std::make_unique<TsuiTitleBarButtons>(this))
{
    // The comma expression publishes the properties once, when the first bar is made; later bars
    // find the static already set.
    static const bool published = (PublishTitleBar(), true);
    (void)published;
    ControlStyle -= csAcceptsControls;
    SetBevelOuter(bvNone);
    GetFont()->SetColor(clWhite);
    GetFont()->SetName("Tahoma");
    GetFont()->SetStyle(TFontStyles{fsBold});
    FSystemMenu = new TsuiTitleBarPopupMenu(this, this);
    // Keeps the menu from opening by itself on a right click; it is opened through
    // OpenSystemMenuAt or from the control box.
    FSystemMenu->AutoPopup = false;
    // The order decides the places. Layout runs from the right edge leftwards, so close ends up
    // outermost with maximize and minimize to its left, while the control box is set apart for the
    // left side.
    for (TsuiTitleBarBtnType type : {suiControlBox, suiClose, suiMax, suiMin}) {
        TsuiTitleBarButton* b = FButtons->Add();
        b->SetButtonType(type);
    }
    // Comes last because it passes the style to the buttons and the system menu, which must exist
    // by then.
    SetUIStyle(GetOwnerFrameStyle(AOwner));
}

TsuiTitleBar::~TsuiTitleBar()
{
    // Without this the theme would still hold the bar in its list and notify it after it is gone.
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
}

// A bar that has no parent yet, as during construction, falls back to its owner. The result is
// null when neither leads to a form.
TCustomForm* TsuiTitleBar::GetForm() const
{
    if (TCustomForm* form = GetParentForm()) return form;
    return dynamic_cast<TCustomForm*>(const_cast<TsuiTitleBar*>(this)->GetOwner());
}

bool TsuiTitleBar::InFormFrame() const { return dynamic_cast<IsuiFormFrame*>(GetParent()) != nullptr; }

// Asks the form's window for its border width by message. Without a form or a window handle the
// answer is 0, and no window is created just to ask.
int TsuiTitleBar::FrameBorder() const
{
    TCustomForm* form = GetForm();
    if (!form || !form->HandleAllocated()) return 0;
    return static_cast<int>(SendMessage(form->GetHandle(), SUIM_FRAMEBORDERQUERY, 0, 0));
}

void TsuiTitleBar::AddSection(TBitmap* Picture, bool AutoSize, TsuiTitleBarAlign Align)
{
    // The picture goes in before AutoSize is switched on, since SetAutoSize takes the width from
    // the picture the section holds at that moment.
    TsuiTitleBarSection* s = FSections->Add();
    TPicture picture;
    picture.SetBitmap(Picture);
    s->SetPicture(&picture);
    if (AutoSize) s->SetAutoSize(true);
    if (Align != suiLeft) s->SetAlign(Align);
}

void TsuiTitleBar::ApplyBuiltinElements(TsuiUIStyle Style)
{
    // The order fixes the indexes: left is section 0, right is 1 and client is 2. DrawSections
    // picks the sections by these indexes and SetAutoSize takes the bar's height from section 0,
    // so it must not change.
    for (int n : {SUI_TITLEBAR_LEFT_IMAGE, SUI_TITLEBAR_RIGHT_IMAGE, SUI_TITLEBAR_CLIENT_IMAGE}) {
        TBitmap picture;
        GetBuiltinBitmap(Style, n, &picture);
        AddSection(&picture, n != SUI_TITLEBAR_CLIENT_IMAGE,
                   n == SUI_TITLEBAR_RIGHT_IMAGE ? suiRight : n == SUI_TITLEBAR_CLIENT_IMAGE ? suiClient : suiLeft);
    }
    FLeftBtnXOffset = GetBuiltinInt(Style, SUI_TITLEBAR_BUTTON_LEFT_OFFSET);
    FRightBtnXOffset = GetBuiltinInt(Style, SUI_TITLEBAR_BUTTON_RIGHT_OFFSET);
    FBorderColor = GetBuiltinColor(Style, SUI_FORM_BORDER_COLOR);
    TBitmap strip;
    GetBuiltinBitmap(Style, SUI_TITLEBAR_BUTTON_IMAGE, &strip);
    FButtonImageHeight = strip.GetHeight();
    // Inside a form frame the bar's pictures are drawn 3 pixels higher, and the buttons move with
    // them: a style top of 8 becomes 5.
    FButtonTop = GetBuiltinInt(Style, SUI_TITLEBAR_BUTTON_TOP) - (InFormFrame() ? kFrameInset : 0);
    if (TCustomForm* form = GetForm())
        form->GetConstraints()->SetMinWidth(GetBuiltinInt(Style, SUI_FORM_MIN_WIDTH));
    FRoundCorner = GetBuiltinInt(Style, SUI_FORM_ROUND_CORNER);
    // The bottom corner is cleared so that one left by a skin file does not outlast the change to
    // a built-in style.
    FRoundCornerBottom = 0;
}

void TsuiTitleBar::ApplyFileElements()
{
    // Called only after UsingFileTheme has said yes, so the theme is there and loaded. Its numbers
    // fall back to DeepBlue's where the file lacks them, and the sections are added in the same
    // order as for a built-in style.
    TsuiFileTheme* t = FFileTheme;
    for (int n : {SUI_TITLEBAR_LEFT_IMAGE, SUI_TITLEBAR_RIGHT_IMAGE, SUI_TITLEBAR_CLIENT_IMAGE}) {
        TBitmap picture;
        t->GetBitmap(n, &picture);
        AddSection(&picture, n != SUI_TITLEBAR_CLIENT_IMAGE,
                   n == SUI_TITLEBAR_RIGHT_IMAGE ? suiRight : n == SUI_TITLEBAR_CLIENT_IMAGE ? suiClient : suiLeft);
    }
    FLeftBtnXOffset = t->GetInt(SUI_TITLEBAR_BUTTON_LEFT_OFFSET);
    FRightBtnXOffset = t->GetInt(SUI_TITLEBAR_BUTTON_RIGHT_OFFSET);
    FBorderColor = t->GetColor(SUI_FORM_BORDER_COLOR);
    TBitmap strip;
    t->GetBitmap(SUI_TITLEBAR_BUTTON_IMAGE, &strip);
    FButtonImageHeight = strip.GetHeight();
    FButtonTop = t->GetInt(SUI_TITLEBAR_BUTTON_TOP) - (InFormFrame() ? kFrameInset : 0);
    if (TCustomForm* form = GetForm()) form->GetConstraints()->SetMinWidth(t->GetInt(SUI_FORM_MIN_WIDTH));
    FRoundCorner = t->GetInt(SUI_FORM_ROUND_CORNER);
    FRoundCornerBottom = t->GetInt(SUI_FORM_BOTTOM_ROUND_CORNER);
}

void TsuiTitleBar::SetUIStyle(TsuiUIStyle Value)
{
    FUIStyle = Value;
    // A custom bar remembers the style but keeps its sections, buttons, offsets and font as they
    // are.
    if (FCustom) return;
    // The elements are added, not replaced: without clearing, the old sections would stay at
    // indexes 0 to 2 and go on being drawn.
    FSections->Clear();
    TsuiUIStyle effective = Value;
    const bool file = UsingFileTheme(FFileTheme, Value, effective);
    if (file)
        ApplyFileElements();
    else
        ApplyBuiltinElements(effective);
    for (int i = 0; i < FButtons->GetCount(); ++i) FButtons->GetItem(i)->SetUIStyle(effective);
    // The theme goes to the menu before the style, so that a FromThemeFile style finds the file it
    // is to read.
    FSystemMenu->SetFileTheme(FFileTheme);
    FSystemMenu->SetUIStyle(effective);
    // Skipped while SetFileTheme runs, so a change of theme leaves the caption colour alone.
    // Otherwise a file's own caption colour wins, with -1 counting as none. After that the file's
    // control text decides: 0x010000 is in the dark list and gives black, while plain 0x000000 is
    // not and gives white.
    if (!FApplyingTheme) {
        TColor colour = Value == MacOS ? clBlack : clWhite;
        if (file) {
            int own = -1;
            if (FFileTheme->FindInt(SUI_TITLEBAR_FONT_COLOR, own) && own != -1) {
                colour = static_cast<TColor>(own);
            } else {
                const TColor text = FFileTheme->GetColor(SUI_CONTROL_FONT_COLOR);
                const bool dark = std::find(std::begin(kDarkTitleFontColors), std::end(kDarkTitleFontColors), text) !=
                                  std::end(kDarkTitleFontColors);
                colour = dark ? clBlack : clWhite;
            }
        }
        // Remembered so that IsFontStored can tell the style's colour from one set by hand.
        FStyleFontColor = colour;
        GetFont()->SetColor(colour);
    }
    SetAutoSize(true);
    Invalidate();
}

void TsuiTitleBar::SetFileTheme(TsuiFileTheme* Value)
{
    if (FFileTheme != Value) {
        // Watched, so that a theme freed on another form leaves nothing stale here.
        if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
        FFileTheme = Value;
        if (FFileTheme) FFileTheme->FreeNotification(this);
    }
    // The style is applied again even when the theme is the same object, because the theme may
    // have loaded another file meanwhile. The flag must be cleared on both ways out: left set
    // after an exception, it would keep later style changes from setting the caption colour.
    FApplyingTheme = true;
    try {
        SetUIStyle(FUIStyle);
    } catch (...) {
        FApplyingTheme = false;
        throw;
    }
    FApplyingTheme = false;
}

void TsuiTitleBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    if (AComponent == FFileTheme) {
        // Cleared before the style changes, so that SetUIStyle does not read from a theme that is
        // being destroyed.
        FFileTheme = nullptr;
        SetUIStyle(DeepBlue);
    }
    if (AComponent == FSystemMenu) FSystemMenu = nullptr;
    for (int i = 0; i < FButtons->GetCount(); ++i)
        if (FButtons->GetItem(i)->ControlBoxMenu == AComponent) FButtons->GetItem(i)->ControlBoxMenu = nullptr;
}

// Takes effect only when there is a section to measure; an empty bar stores False and keeps its
// height. Inside a form frame the 3 pixels drawn above the bar are taken off, so a left picture 30
// pixels high gives a bar of 27.
void TsuiTitleBar::SetAutoSize(bool Value)
{
    FAutoSize = Value && FSections->GetCount() > 0;
    if (!FAutoSize) return;
    const int h = FSections->GetItem(0)->GetPicture()->GetHeight() - (InFormFrame() ? kFrameInset : 0);
    SetHeight(h);
}

void TsuiTitleBar::SetButtonInterval(int Value)
{
    FButtonInterval = Value;
    Invalidate();
}

void TsuiTitleBar::SetCaption(const String& Value)
{
    FCaption = Value;
    Invalidate();
}

void TsuiTitleBar::SetFormActive(bool Value)
{
    FFormActive = Value;
    Invalidate();
}

void TsuiTitleBar::SetLeftBtnXOffset(int Value)
{
    FLeftBtnXOffset = Value;
    Invalidate();
}

void TsuiTitleBar::SetRightBtnXOffset(int Value)
{
    FRightBtnXOffset = Value;
    Invalidate();
}

void TsuiTitleBar::SetDrawAppIcon(bool Value)
{
    FDrawAppIcon = Value;
    Invalidate();
}

void TsuiTitleBar::CMFontChanged(TMessage& Message)
{
    TCustomPanel::CMFontChanged(Message);
    Invalidate();
}

// A result of 1 tells Windows the background is dealt with. Paint copies a finished picture over
// the bar, and erasing first would make it flicker.
void TsuiTitleBar::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

TPoint TsuiTitleBar::PointerInBar()
{
    // Without a window there is nothing to convert the position against, so a point far outside is
    // returned and no button counts as hot.
    if (!HandleAllocated()) return Point(-10000, -10000);
    POINT screen{};
    GetCursorPos(&screen);
    return ScreenToClient(screen);
}

// ---- layout and painting ---------------------------------------------------------------------

// Characters leave the caption's end until what is left and "..." fit; when
// not even "..." fits, nothing is shown.
String TsuiTitleBar::FitCaption(TCanvas* Canvas, int Room) const
{
    // When Room is negative no text fits, not even an empty one, and the last line then gives an
    // empty string.
    if (Canvas->TextWidth(FCaption) <= Room) return FCaption;
    std::vector<size_t> starts;
    // Collects the byte offset at which each UTF-8 character begins, so that a cut never falls
    // inside a character.
    for (size_t i = 0; i < FCaption.size(); i += rtl_utf8::SequenceLength(FCaption, i)) starts.push_back(i);
    while (!starts.empty()) {
        // Cutting at the start of the last character drops that character: "Report" is tried as
        // "Repor...", then "Repo...", and at offset 0 as "..." alone.
        const String shown = FCaption.substr(0, starts.back()) + kEllipsis;
        starts.pop_back();
        if (Canvas->TextWidth(shown) <= Room) return shown;
    }
    return Canvas->TextWidth(kEllipsis) <= Room ? String(kEllipsis) : String();
}

TsuiTitleBar::TLayout TsuiTitleBar::Layout() { return Layout(PointerInBar()); }

// Places everything for one pointer position and draws nothing. Mouse handlers pass the point of
// their event; painting passes the pointer's present place. Hidden buttons keep an empty
// rectangle, so the list still matches the buttons index by index.
TsuiTitleBar::TLayout TsuiTitleBar::Layout(TPoint Pointer)
{
    TLayout l;
    const int width = GetWidth();
    const int b = FrameBorder();
    int x = width + FRightBtnXOffset + b;
    const TPoint pointer = Pointer;
    l.Buttons.assign(static_cast<size_t>(FButtons->GetCount()), TRect{});
    int controlBox = -1;
    for (int i = 0; i < FButtons->GetCount(); ++i) {
        TsuiTitleBarButton* button = FButtons->GetItem(i);
        if (!button->GetVisible()) continue;
        if (button->GetButtonType() == suiControlBox) {
            controlBox = i;
            continue;
        }
        const int w = button->GetPicNormal()->GetWidth(), h = button->GetPicNormal()->GetHeight();
        // Walks leftwards from the right edge. With a bar 200 wide, an offset of -5, no border, no
        // interval and buttons 20 wide, the first starts at 195 - 21 = 174 and the second at 153,
        // one pixel apart.
        x -= w + FButtonInterval + 1;
        // A button that would reach past the bar is pulled back in, one pixel short of the edge:
        // on a bar 200 wide, a button 20 wide goes to 179. Later buttons count on from there.
        if (x + w + 1 > width) x = width - w - 1;
        l.Buttons[i] = Rect(x, FButtonTop, x + w, FButtonTop + h);
        if (InRect(pointer, l.Buttons[i])) l.HotButton = i;
    }
    // The frame's border already shifts the bar, so it is taken off the offset: 5 with a border of
    // 4 leaves 2. With no border, one is added instead, giving 6. It does not go below 0.
    int left = std::max(FLeftBtnXOffset - (b - 1), 0);
    if (controlBox >= 0) {
        TsuiTitleBarButton* box = FButtons->GetItem(controlBox);
        const int w = FDrawAppIcon ? 16 : box->GetPicNormal()->GetWidth();
        const int h = FDrawAppIcon ? 16 : box->GetPicNormal()->GetHeight();
        l.Buttons[controlBox] = Rect(left, FButtonTop, left + w, FButtonTop + h);
        if (InRect(pointer, l.Buttons[controlBox])) l.HotButton = controlBox;
        // Leaves 5 pixels between the control box and the caption in both cases, 21 being the
        // icon's 16 plus 5.
        left += FDrawAppIcon ? 21 : w + 5;
    }
    // Without a control box and offset the caption would touch the edge, so it starts at 6.
    if (left == 0) left = 6;
    l.CaptionLeft = left;
    // The caption may run up to the leftmost button placed from the right, or up to the starting
    // edge when there is none. If the buttons reach past CaptionLeft the room turns negative and
    // FitCaption shows nothing.
    l.CaptionRight = x;
    TBitmap measure;
    measure.GetCanvas()->SetFont(GetFont());
    l.Caption = FitCaption(measure.GetCanvas(), x - left);
    return l;
}

void TsuiTitleBar::DrawSections(TBitmap* Buffer)
{
    int x0 = 0, y0 = 0;
    // In a form frame the pictures begin above and to the left of the bar, so that their outer
    // edge falls outside what is shown. The frame's border gives the sideways shift; where it is
    // 0, the inset of 3 serves.
    if (InFormFrame()) {
        const int b = FrameBorder();
        x0 = b != 0 ? -b : -kFrameInset;
        y0 = -kFrameInset;
    }
    TCanvas* c = Buffer->GetCanvas();
    const int n = FSections->GetCount();
    if (n < 1) return;
    TPicture* left = FSections->GetItem(0)->GetPicture();
    c->Draw(x0, y0, PictureBitmap(left));
    const int leftEdge = x0 + left->GetWidth();
    if (n < 2) return;
    TPicture* right = FSections->GetItem(1)->GetPicture();
    // Subtracting a negative x0 pushes the right picture out by as much as the left one. With a
    // bar 200 wide, a border of 4 and a picture 30 wide, it starts at 174 and its last 4 columns
    // are cut off.
    const int rightX = Buffer->GetWidth() - right->GetWidth() - x0;
    c->Draw(rightX, y0, PictureBitmap(right));
    if (n < 3) return;
    TPicture* middle = FSections->GetItem(2)->GetPicture();
    if (middle->GetWidth() > 0)
        c->StretchDraw(Rect(leftEdge, y0, rightX, y0 + middle->GetHeight()), PictureBitmap(middle));
}

// The program's icon at 16 x 16, its magenta showing what lies beneath; a
// program without one shows nothing there.
void TsuiTitleBar::DrawApplicationIcon(TCanvas* Canvas, int X, int Y)
{
    TBitmap icon;
    try {
        LoadBitmapFromResourceName(&icon, kApplicationIcon);
    } catch (const EResNotFound&) {
        return;
    }
    icon.SetTransparentColor(kTransparentKey);
    icon.SetTransparent(true);
    Canvas->StretchDraw(Rect(X, Y, X + 16, Y + 16), &icon);
}

void TsuiTitleBar::DrawButtonsAndCaption(TBitmap* Buffer)
{
    // Looks up the pointer at the moment of painting, so a repaint is enough to bring the hot
    // button up to date.
    const TLayout l = Layout();
    FHotButton = l.HotButton;
    TCanvas* c = Buffer->GetCanvas();
    for (int i = 0; i < FButtons->GetCount(); ++i) {
        TsuiTitleBarButton* button = FButtons->GetItem(i);
        // The control box is passed over when the program's icon takes its place; the icon is
        // drawn after the other buttons.
        if (!button->GetVisible() || (button->GetButtonType() == suiControlBox && FDrawAppIcon)) continue;
        TPicture* state = i != FHotButton ? button->GetPicNormal()
                          : FPressed      ? button->GetPicMouseDown()
                                          : button->GetPicMouseOn();
        if (state->GetWidth() == 0) continue;
        TBitmap picture;
        // Sized by the normal picture, the one Layout used for the button's place, so a larger hot
        // or pressed picture is cut to that place.
        picture.SetSize(button->GetPicNormal()->GetWidth(), button->GetPicNormal()->GetHeight());
        picture.GetCanvas()->Draw(0, 0, PictureBitmap(state));
        if (button->GetTransparent()) {
            picture.SetTransparentColor(kTransparentKey);
            picture.SetTransparent(true);
        }
        const TRect& r = l.Buttons[i];
        // The control box's picture sits a pixel higher than its place.
        c->Draw(r.left, button->GetButtonType() == suiControlBox ? r.top - 1 : r.top, &picture);
    }
    if (FDrawAppIcon)
        for (int i = 0; i < FButtons->GetCount(); ++i)
            if (FButtons->GetItem(i)->GetVisible() && FButtons->GetItem(i)->GetButtonType() == suiControlBox)
                DrawApplicationIcon(c, l.Buttons[i].left + 3, l.Buttons[i].top);
    c->SetFont(GetFont());
    if (!FFormActive) c->GetFont()->SetColor(clInactiveCaption);
    // Text is drawn without a background so that the section pictures show behind it; the solid
    // brush is put back at the end.
    c->GetBrush()->SetStyle(bsClear);
    // Centres the line on the height of the button strip: a strip of 21 and text of 13 start 4
    // pixels below the button top. Measuring "Ag" instead of the caption keeps the line at one
    // height whatever letters the caption has.
    const int y = (FButtonImageHeight - c->TextHeight("Ag")) / 2 + FButtonTop;
    if (!l.Caption.empty()) {
        if (UseRightToLeftReading()) {
            // Read from the right: the caption ends 10 pixels short of the first button.
            ::ExtTextOut(c->GetHandle(), l.CaptionRight - c->TextWidth(l.Caption) - 10, y, ETO_RTLREADING, nullptr,
                         l.Caption);
        } else {
            c->TextOut(l.CaptionLeft, y, l.Caption);
        }
    }
    c->GetBrush()->SetStyle(bsSolid);
}

// Draws sections first, then buttons and caption over them, into a bitmap that reaches the screen
// in one step. The frequent repaints on mouse moves would otherwise show the layers being built
// up.
void TsuiTitleBar::Paint()
{
    TBitmap buffer;
    buffer.SetSize(GetWidth(), GetHeight());
    buffer.GetCanvas()->GetBrush()->SetStyle(bsClear);
    buffer.GetCanvas()->SetFont(GetFont());
    DrawSections(&buffer);
    DrawButtonsAndCaption(&buffer);
    GetCanvas()->Draw(0, 0, &buffer);
}

// ---- what the form does ------------------------------------------------------------------------

void TsuiTitleBar::MaximizeOrRestoreForm()
{
    TCustomForm* form = GetForm();
    if (!form) return;
    if (form->GetWindowState() == wsMaximized) {
        form->SetWindowState(wsNormal);
    } else {
        form->SetWindowState(wsMaximized);
        // Beside a window manager, it decides how large a maximized window is.
        if (!InFormFrame() && !WindowManagerFramesWindows()) {
            const TRect work = GetWorkAreaRect();
            // Outside a form frame, and with no window manager to decide, the window is laid over
            // the work area and slightly beyond it. A work area of 0, 0, 1920, 1040 gives -2, -2,
            // 1922, 1041.
            ApplyBoundsRect(form, Rect(work.left - 2, work.top - 2, work.right + 2, work.bottom - 1));
        }
    }
    // Runs after the state has changed, since UpdateMaxImages reads it from the form to choose
    // between maximize and restore pictures.
    for (int i = 0; i < FButtons->GetCount(); ++i) FButtons->GetItem(i)->UpdateMaxImages();
}

// The main form is minimized through the system command, as from its window's own menu; other
// forms, or a main form without a window, have their state set directly.
void TsuiTitleBar::MinimizeForm()
{
    TCustomForm* form = GetForm();
    if (!form) return;
    if (Application && form == Application->GetMainForm() && form->HandleAllocated())
        SendMessage(form->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else
        form->SetWindowState(wsMinimized);
}

void TsuiTitleBar::CloseForm()
{
    if (TCustomForm* form = GetForm()) form->Close();
}

void TsuiTitleBar::OpenSystemMenuAt(int X, int Y)
{
    if (FSystemMenu) FSystemMenu->Popup(X, Y);
}

void TsuiTitleBar::OpenSystemMenu()
{
    // Just under the bar's lower left corner, in the screen coordinates a popup menu expects.
    const TPoint p = ClientToScreen(Point(0, GetHeight()));
    OpenSystemMenuAt(p.x, p.y);
}

// ---- mouse -------------------------------------------------------------------------------------

void TsuiTitleBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // Kept for DblClick, which is given no position of its own.
    FLastDown = Point(X, Y);
    // Painting reads the pointer afresh; the press is where it happened.
    const int hot = Layout(FLastDown).HotButton;
    // Set before repainting so that the button under the pointer is drawn with its pressed
    // picture.
    FPressed = true;
    Repaint();
    TCustomForm* form = GetForm();
    // A press beside the buttons starts moving the form. A maximized form is not dragged, and
    // without a window there is nothing to send to.
    if (hot == -1 && form && form->HandleAllocated() && !Maximized(form)) {
        // The form moves as its caption would: the window manager (or the
        // window system) drags it while the button is held.
        ReleaseCapture();
        const TPoint screen = ClientToScreen(FLastDown);
        // Reset before the message is sent: the drag takes over the mouse and may swallow the
        // release, so MouseUp cannot be counted on to clear it.
        FPressed = false;
        SendMessage(form->GetHandle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
}

void TsuiTitleBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    // The hot button is found during painting, so each move repaints to let the highlight follow
    // the pointer.
    Repaint();
}

void TsuiTitleBar::CMMouseLeave(TMessage& Message)
{
    TCustomPanel::CMMouseLeave(Message);
    // With the pointer gone, the next painting finds no hot button and the normal pictures return.
    Invalidate();
}

void TsuiTitleBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const bool pressed = FPressed;
    // Cleared before the click is carried out, because a click can open a menu or change the form,
    // and a repaint during that should not show the button held down.
    FPressed = false;
    const int hot = Layout(Point(X, Y)).HotButton;
    if (pressed && hot >= 0) {
        TsuiTitleBarButton* button = FButtons->GetItem(hot);
        // A control box without a menu of its own opens the bar's system menu; with one, Click
        // opens that menu instead.
        if (button->GetButtonType() == suiControlBox && !button->ControlBoxMenu) {
            OpenSystemMenu();
        } else {
            // The type is read before the click, so the choice of event below does not depend on
            // what the click does to the buttons. The events receive the button's index in the
            // collection, hidden buttons counted.
            const TsuiTitleBarBtnType type = button->GetButtonType();
            button->Click();
            if (type == suiCustom && OnCustomBtnsClick) OnCustomBtnsClick(this, hot);
            if (type == suiHelp && OnHelpBtnClick) OnHelpBtnClick(this, hot);
        }
    }
    // The click may have closed the form, and a bar that is being destroyed is not to be redrawn.
    if (!GetComponentState().Contains(csDestroying)) Invalidate();
}

// Beside the buttons, this works the first visible maximize button and does nothing when there is
// none, so a bar without one cannot be maximized this way. On the control box it closes the form,
// and on the other buttons it adds nothing to their clicks.
void TsuiTitleBar::DblClick()
{
    TCustomPanel::DblClick();
    const int hot = Layout(FLastDown).HotButton;
    if (hot == -1) {
        for (int i = 0; i < FButtons->GetCount(); ++i) {
            TsuiTitleBarButton* b = FButtons->GetItem(i);
            if (b->GetVisible() && b->GetButtonType() == suiMax) {
                b->Click();
                break;
            }
        }
    } else if (FButtons->GetItem(hot)->GetButtonType() == suiControlBox) {
        CloseForm();
    }
}

void TsuiTitleBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
        // What reaches the bar's frame belongs to the form's.
        if (TCustomForm* form = GetForm(); form && form->HandleAllocated()) {
            // The form's answer is returned as the bar's own and the base class does not see the
            // message. Without a form window the message takes the usual path below.
            Message.Result = SendMessage(form->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        break;
    default: break;
    }
    TCustomPanel::Dispatch(Message);
}

// The skinned menus: their looks from a style, and how an item measures and
// draws itself.
#include "ui/extra/skin/suiMenu.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/DCWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/extra/skin/suiForm.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"
#include "ui/extra/skin/suiTitleBar.h"

namespace {

// Gives popup and main menus their skinned look and draws their rows. A constructor takes the
// owner's frame style, and SetUIStyle turns a style, or a file theme serving it, into heights and
// colours that can then be changed one by one. HookItems ties the menu's items to MeasureItem and
// DrawItem, which read those values whenever a row is measured or painted, so items must be hooked
// before the menu shows. Popup menus share one check mark list that lives from StartSkins to
// StopSkins, while a main menu owns its list and also keeps the frame's bar in step.
constexpr char kMenuChecked[] = "MENU_CHECKED";
constexpr char kMacMenuBar[] = "MACOS_MENU_BAR";
constexpr char kMacMenuSelect[] = "MACOS_MENU_SELECT";
constexpr TColor kDisabledText = static_cast<TColor>(0x808080);
// MacOS draws its rows from pictures of these heights.
constexpr int kMacItemHeight = 20, kMacSeparatorHeight = 12;
constexpr int kItemHeight = 21, kSeparatorHeight = 5;
constexpr TColor kSeparatorColor = static_cast<TColor>(0x848284);

// The list takes the picture's own size before the picture goes in, so the whole bitmap becomes
// one image at index 0. White is the mask colour, so white pixels come out transparent.
std::unique_ptr<TCustomImageList> NewCheckImages()
{
    auto list = std::make_unique<TCustomImageList>(16, 16);
    TBitmap mark;
    LoadBitmapFromResourceName(&mark, kMenuChecked);
    list->SetWidth(mark.GetWidth());
    list->SetHeight(mark.GetHeight());
    list->AddMasked(&mark, clWhite);
    return list;
}

// Hands out the pointer by reference so that StartSkins can fill it and StopSkins can empty it. It
// is null outside that span, which DrawItem checks for.
std::unique_ptr<TCustomImageList>& SharedCheckImages()
{
    static std::unique_ptr<TCustomImageList> list;
    return list;
}

// A MacOS row: its picture stretched over the rectangle, as high as the picture is drawn.
void StretchPicture(TCanvas* Canvas, const TRect& R, const char* Name, int Height)
{
    TBitmap picture;
    LoadBitmapFromResourceName(&picture, Name);
    // Without a picture the row is left as the canvas had it.
    if (picture.GetEmpty()) return;
    picture.SetHeight(Height);
    Canvas->StretchDraw(R, &picture);
}

// Leaves the brush solid and in Colour; the selection frame in DrawItem builds on that solid
// style.
void Fill(TCanvas* Canvas, const TRect& R, TColor Colour)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Colour);
    Canvas->FillRect(R);
}

// What a form stream keeps of a skinned menu: each value only where it is
// not what the menu's style gives it. A colour is kept whenever a file theme
// is set, as the theme is set on the read menu only once every colour is.
template <typename T>
void PublishSkinnedMenu()
{
    // Field and Element are captured by value because the Stored test is called long after this
    // function has returned.
    const auto styleColor = [](const char* Name, TColor TsuiMenuLook::*Field, int Element) {
        PublishField<T>(Name, Field, TColor(0)).Stored = [Field, Element](TObject& O) {
            const T& menu = static_cast<T&>(O);
            return menu.GetFileTheme() || menu.*Field != menu.StyleColor(Element);
        };
    };
    const auto isMac = [](TObject& O) { return static_cast<T&>(O).GetUIStyle() == MacOS; };
    TPropInfo& style = PublishEnum<T>("UIStyle", &T::GetUIStyle, &T::SetUIStyle, DeepBlue, suiUIStyleNames());
    // The value to compare with is the owner's frame style, not a fixed one. With DeepBlue as a
    // fixed default, a DeepBlue menu on a MacOS form would be left out and read back as MacOS.
    // UIStyle is published ahead of the heights and colours because SetUIStyle overwrites them
    // all.
    style.HasDefault = false;
    style.Stored = [](TObject& O) {
        T& menu = static_cast<T&>(O);
        return menu.GetUIStyle() != GetOwnerFrameStyle(menu.GetOwner());
    };
    TPropInfo& itemHeight = PublishOrd<T>("MenuItemHeight", &T::GetMenuItemHeight, &T::SetMenuItemHeight);
    itemHeight.Stored = [isMac](TObject& O) {
        return static_cast<T&>(O).GetMenuItemHeight() != (isMac(O) ? kMacItemHeight : kItemHeight);
    };
    TPropInfo& separatorHeight = PublishOrd<T>("SeparatorHeight", &T::GetSeparatorHeight, &T::SetSeparatorHeight);
    // Under MacOS this is never stored: SetUIStyle sets 12 and SetSeparatorHeight then refuses
    // changes.
    separatorHeight.Stored = [isMac](TObject& O) {
        return static_cast<T&>(O).GetSeparatorHeight() != (isMac(O) ? kMacSeparatorHeight : kSeparatorHeight);
    };
    styleColor("BarColor", &TsuiMenuLook::BarColor, SUI_MENUBAR_COLOR);
    PublishField<T>("BarWidth", &TsuiMenuLook::BarWidth, 26);
    styleColor("Color", &TsuiMenuLook::Color, SUI_MENU_BACKGROUND_COLOR);
    TPropInfo& separatorColor = PublishField<T>("SeparatorColor", &TsuiMenuLook::SeparatorColor, kSeparatorColor);
    // The usual colour depends on the style, black for MacOS and kSeparatorColor otherwise, so one
    // fixed default would drop a value that matters under the other style.
    separatorColor.HasDefault = false;
    separatorColor.Stored = [isMac](TObject& O) {
        return static_cast<T&>(O).SeparatorColor != (isMac(O) ? TColor(clBlack) : kSeparatorColor);
    };
    styleColor("SelectedBorderColor", &TsuiMenuLook::SelectedBorderColor, SUI_MENU_SELECTED_BORDER_COLOR);
    styleColor("SelectedColor", &TsuiMenuLook::SelectedColor, SUI_MENU_SELECTED_BACKGROUND_COLOR);
    styleColor("SelectedFontColor", &TsuiMenuLook::SelectedFontColor, SUI_MENU_SELECTED_FONT_COLOR);
    styleColor("FontColor", &TsuiMenuLook::FontColor, SUI_MENU_FONT_COLOR);
    PublishField<T>("BorderColor", &TsuiMenuLook::BorderColor, TColor(clBlack));
    PublishField<T>("FlatMenu", &TsuiMenuLook::FlatMenu, false);
    PublishField<T>("FontName", &TsuiMenuLook::FontName, String("MS Sans Serif"));
    PublishField<T>("FontSize", &TsuiMenuLook::FontSize, 8);
    // The range is checked before the value is narrowed to a byte; otherwise 256 would quietly
    // become 0.
    PublishField<T>("FontCharset", &TsuiMenuLook::FontCharset, uint8_t(1)).SetOrd = [](TObject& O, int64_t Value) {
        if (Value < 0 || Value > 0xFF) throw EPropertyError("FontCharset " + IntToStr(Value) + " is not a byte");
        static_cast<T&>(O).FontCharset = static_cast<uint8_t>(Value);
    };
    PublishBool<T>("UseSystemFont", &T::GetUseSystemFont, &T::SetUseSystemFont, true);
    PublishReference<T, TsuiFileTheme>("FileTheme", &T::GetFileTheme, &T::SetFileTheme);
    // Always drawn by the menu: True is all it ever reads, and all a stream
    // could tell it is ignored.
    PublishBool<T>("OwnerDraw", &T::GetOwnerDraw, &T::SetOwnerDraw, true);
}

// The static is separate for each T, so the first menu of a class publishes its properties and
// later ones of that class skip it.
template <typename T>
void PublishSkinnedMenuOnce()
{
    static const bool published = (PublishSkinnedMenu<T>(), true);
    (void)published;
}

}  // namespace

void StartSkins()
{
    SharedCheckImages() = NewCheckImages();
    RegisterClasses({ClassOf<TsuiFileTheme>(), ClassOf<TsuiPopupMenu>(), ClassOf<TsuiMainMenu>(), ClassOf<TsuiPanel>(),
                     ClassOf<TsuiTitleBar>(), ClassOf<TsuiForm>()});
}

// Unregisters in the reverse order of StartSkins. A popup menu still alive afterwards gets a null
// list from CheckImages and draws its checked items without the mark.
void StopSkins()
{
    UnRegisterClass(ClassOf<TsuiForm>());
    UnRegisterClass(ClassOf<TsuiTitleBar>());
    UnRegisterClass(ClassOf<TsuiPanel>());
    UnRegisterClass(ClassOf<TsuiMainMenu>());
    UnRegisterClass(ClassOf<TsuiPopupMenu>());
    UnRegisterClass(ClassOf<TsuiFileTheme>());
    SharedCheckImages().reset();
}

// ---- TsuiMenuLook ------------------------------------------------------------------------

TsuiMenuLook::TsuiMenuLook(TMenu* Menu, TComponent* Owner) : FMenu(Menu)
{
    // Menu is the object under construction. Its TMenu part is already built, because both menu
    // classes name that base ahead of TsuiMenuLook; swapping the bases would make this write touch
    // an unbuilt object.
    FMenu->OwnerDraw = true;
    // Only the style is noted here; the derived constructors call SetUIStyle to fill in the
    // colours and heights.
    FUIStyle = GetOwnerFrameStyle(Owner);
}

// Discards colours, heights and bar width set by hand, even when Value is the style already in
// use. Font settings, FlatMenu and BorderColor stay as they are.
void TsuiMenuLook::SetUIStyle(TsuiUIStyle Value)
{
    // Comes first because StyleColor below looks the colours up by FUIStyle.
    FUIStyle = Value;
    BarWidth = 26;
    if (Value == MacOS) {
        // Written to the fields directly: under MacOS the popup menu's item height setter and the
        // separator height setter ignore changes.
        FMenuItemHeight = kMacItemHeight;
        FSeparatorHeight = kMacSeparatorHeight;
        SeparatorColor = clBlack;
    } else {
        FMenuItemHeight = kItemHeight;
        FSeparatorHeight = kSeparatorHeight;
        SeparatorColor = kSeparatorColor;
    }
    BarColor = StyleColor(SUI_MENUBAR_COLOR);
    Color = StyleColor(SUI_MENU_BACKGROUND_COLOR);
    FontColor = StyleColor(SUI_MENU_FONT_COLOR);
    SelectedBorderColor = StyleColor(SUI_MENU_SELECTED_BORDER_COLOR);
    SelectedColor = StyleColor(SUI_MENU_SELECTED_BACKGROUND_COLOR);
    SelectedFontColor = StyleColor(SUI_MENU_SELECTED_FONT_COLOR);
}

TColor TsuiMenuLook::StyleColor(int Element) const
{
    // Starts as the menu's own style and goes through UsingFileTheme; when no theme serves it, the
    // built-in lookup uses what the variable then holds.
    TsuiUIStyle effective = FUIStyle;
    if (UsingFileTheme(FFileTheme, FUIStyle, effective)) return FFileTheme->GetColor(Element);
    return GetBuiltinColor(effective, Element);
}

// Over the window the menu shows in (the one the item's canvas draws on): a
// black frame with a white one inside, and the form background's colour along
// the top and bottom rows and the right column. Nothing for a canvas that
// draws on no window.
void TsuiMenuLook::DrawFlatMenuBorder(TCanvas* ACanvas) const
{
    HWND menu = WindowFromDC(ACanvas->GetHandle());
    if (!menu) return;
    RECT bounds;
    GetWindowRect(menu, &bounds);
    // Only the size matters, as a window DC counts from the window's own top left corner, frame
    // included.
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    HDC dc = GetWindowDC(menu);
    auto frame = [dc](RECT r, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
    };
    // FrameRect and FillRect leave out the right and bottom edges. In a window of 100 by 60 the
    // black frame covers columns 0 to 98 and rows 1 to 58, the white one columns 1 to 97 and rows
    // 2 to 57. That leaves row 0, row 59 and column 99 for the edge colour.
    frame(RECT{0, 1, w - 1, h - 1}, RGB(0, 0, 0));
    frame(RECT{1, 2, w - 2, h - 2}, RGB(255, 255, 255));
    HBRUSH edge = CreateSolidBrush(ColorToRGB(StyleColor(SUI_FORM_BACKGROUND_COLOR)));
    for (const RECT& line : {RECT{0, h - 1, w, h}, RECT{w - 1, 0, w, h}, RECT{0, 0, w, 1}}) FillRect(dc, &line, edge);
    // This runs again for every row drawn with FlatMenu set, so a brush or DC not given back here
    // would pile up quickly.
    DeleteObject(edge);
    ReleaseDC(menu, dc);
}

// The theme is not owned. FreeNotification makes its removal reach the menu's Notification, which
// passes it to ThemeRemoved, and the menu destructors end the watch. Null is allowed and means no
// theme.
void TsuiMenuLook::SetFileTheme(TsuiFileTheme* Value)
{
    if (FFileTheme != Value) {
        // Watched, so that a theme freed on another form leaves nothing stale here.
        if (FFileTheme) FFileTheme->RemoveFreeNotification(FMenu);
        FFileTheme = Value;
        if (FFileTheme) FFileTheme->FreeNotification(FMenu);
    }
    // A menu being read has its colours from the stream, which holds every
    // one of them once a theme is set: the theme must not replace them.
    if (FMenu->GetComponentState().Contains(csLoading)) return;
    // Takes the colours anew from the theme or the built-in style, so outside loading even setting
    // the same theme again undoes colours changed by hand.
    SetUIStyle(FUIStyle);
}

void TsuiMenuLook::ThemeRemoved(TComponent* AComponent)
{
    // The null test matters: with no theme set, a null component would otherwise match FFileTheme.
    if (!AComponent || AComponent != FFileTheme) return;
    // Cleared before SetUIStyle, which would otherwise ask the departing theme for colours.
    FFileTheme = nullptr;
    SetUIStyle(DeepBlue);
}

void TsuiMenuLook::SetMenuItemHeight(int Value) { FMenuItemHeight = Value; }

void TsuiMenuLook::SetSeparatorHeight(int Value)
{
    if (FUIStyle != MacOS) FSeparatorHeight = Value;
}

// Replaces both handlers of the item, so hooking it again is harmless. The handlers hold a plain
// pointer to this object, so a hooked item must not be measured or drawn after the menu is gone.
void TsuiMenuLook::HookMenuItemDrawing(TMenuItem* Item)
{
    if (!Item) return;
    Item->OnMeasureItem = [this](TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
        MeasureItem(static_cast<TMenuItem*>(Sender), ACanvas, Width, Height);
    };
    Item->OnDrawItem = [this](TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected) {
        DrawItem(static_cast<TMenuItem*>(Sender), ACanvas, ARect, Selected);
    };
    for (int i = 0; i < Item->GetCount(); ++i) HookMenuItemDrawing(Item->GetItem(i));
}

// The root item only holds the others and has no row of its own, so hooking starts with its
// children.
void TsuiMenuLook::HookItems()
{
    TMenuItem* root = FMenu->GetItems();
    for (int i = 0; i < root->GetCount(); ++i) HookMenuItemDrawing(root->GetItem(i));
}

void TsuiMenuLook::MeasureItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height)
{
    if (Item->IsLine()) {
        Height = FSeparatorHeight;
    } else {
        Height = FMenuItemHeight;
    }
    const String shortcut = Item->ShortCut ? ShortCutToText(Item->ShortCut) : String();
    // The 40 covers the gaps DrawItem leaves: 4 before the caption, 16 beyond the shortcut and 20
    // between them. A caption of 60 and a shortcut of 40 with a bar of 26 give 166: the caption
    // spans 30 to 90 and the shortcut 110 to 150. The hotkey marker is stripped because it takes
    // no room when drawn.
    Width = ACanvas->TextWidth(StripHotkey(Item->GetCaption())) + ACanvas->TextWidth(shortcut) + BarWidth + 40;
}

void TsuiMenuLook::ApplyItemFont(TMenuItem* Item, TCanvas* ACanvas) const
{
    TFont* font = ACanvas->GetFont();
    if (FUseSystemFont && Screen) {
        font->Assign(Screen->GetMenuFont());
        font->SetColor(clMenuText);
    } else {
        font->SetName(FontName);
        font->SetSize(FontSize);
        font->SetCharset(FontCharset);
    }
    // Bold is switched both ways, since the named font branch leaves the style alone and bold from
    // a default item could carry over to the next one. Other styles are kept.
    TFontStyles styles = font->GetStyle();
    if (Item->Default) styles.Include(fsBold);
    else styles.Exclude(fsBold);
    font->SetStyle(styles);
}

void TsuiMenuLook::DrawItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, bool Selected)
{
    const TRect& r = ARect;
    const bool enabled = Item->GetEnabled();
    // Read from the right, the side bar, glyph and caption start at the right edge.
    const bool rtl = FMenu->IsRightToLeft();
    // For a row from 0 to 200 and a bar of 26, the bar is 0 to 26 and the rest 26 to 200; read
    // from the right, the bar is 174 to 200 and the rest 0 to 174.
    const TRect bar = rtl ? Rect(r.right - BarWidth, r.top, r.right, r.bottom) : Rect(r.left, r.top, r.left + BarWidth, r.bottom);
    const TRect rest = rtl ? Rect(r.left, r.top, r.right - BarWidth, r.bottom) : Rect(r.left + BarWidth, r.top, r.right, r.bottom);
    if (FlatMenu) DrawFlatMenuBorder(ACanvas);
    if (Item->IsLine()) {
        if (FUIStyle == MacOS) {
            StretchPicture(ACanvas, r, kMacMenuBar, kMacSeparatorHeight);
            return;
        }
        Fill(ACanvas, bar, BarColor);
        Fill(ACanvas, rest, Color);
        ACanvas->GetPen()->SetColor(SeparatorColor);
        // In that 200 wide row the line runs from 30 to 198, or from 2 to 170 read from the right,
        // so it never enters the bar. Two pixels down is the middle of the usual height of 5.
        ACanvas->MoveTo(rtl ? r.left + 2 : r.left + BarWidth + 4, r.top + 2);
        ACanvas->LineTo(rtl ? r.right - BarWidth - 4 : r.right - 2, r.top + 2);
        return;
    }
    // A disabled item under the cursor falls through to the plain row, so it never looks
    // selectable.
    if (Selected && enabled) {
        if (FUIStyle == MacOS) {
            StretchPicture(ACanvas, r, kMacMenuSelect, kMacItemHeight);
        } else {
            Fill(ACanvas, r, SelectedColor);
            ACanvas->GetBrush()->SetColor(SelectedBorderColor);
            ACanvas->FrameRect(r);
        }
    } else if (FUIStyle == MacOS) {
        StretchPicture(ACanvas, r, kMacMenuBar, kMacItemHeight);
    } else {
        if (BarWidth > 0) Fill(ACanvas, bar, BarColor);
        Fill(ACanvas, rest, Color);
    }

    // Must precede the colour below, as the system font branch sets a text colour of its own.
    ApplyItemFont(Item, ACanvas);
    ACanvas->GetFont()->SetColor(!enabled ? kDisabledText : Selected ? SelectedFontColor : FontColor);
    // A clear brush keeps the text from painting a box over the row's background; it is made solid
    // again once the text is out.
    ACanvas->GetBrush()->SetStyle(bsClear);
    RECT text = rtl ? Rect(r.left, r.top + 4, r.right - BarWidth - 4, r.bottom)
                    : Rect(r.left + BarWidth + 4, r.top + 4, r.right, r.bottom);
    // Without DT_NOPREFIX, an ampersand in the caption underlines the next letter instead of being
    // printed.
    DrawText(ACanvas->GetHandle(), Item->GetCaption(), &text,
             rtl ? DT_SINGLELINE | DT_RIGHT | DT_RTLREADING : DT_SINGLELINE | DT_LEFT);
    if (Item->ShortCut) {
        const String shortcut = ShortCutToText(Item->ShortCut);
        // The shortcut sits at the side opposite the bar, 16 pixels in from the edge.
        ACanvas->TextOut(rtl ? r.left + 16 : r.right - ACanvas->TextWidth(shortcut) - 16, r.top + 4, shortcut);
    }
    ACanvas->GetBrush()->SetStyle(bsSolid);

    // Leaves 4 pixels between a 16 wide glyph and the row's edge on either side.
    const int x = rtl ? r.right - 20 : r.left + 4;
    TCustomImageList* images = FMenu->Images;
    // An index of -1, or one past the end of the list, counts as no image.
    const bool hasImage = images && Item->ImageIndex >= 0 && Item->ImageIndex < images->GetCount();
    if (Item->GetChecked()) {
        if (hasImage) {
            // A checked item with an image gets a box instead of the mark. With x at 4, black
            // spans 2 to 21 and the selection colour 3 to 20, leaving a black line one pixel wide
            // around it.
            Fill(ACanvas, Rect(x - 2, r.top + 1, x + 17, r.top + 20), clBlack);
            Fill(ACanvas, Rect(x - 1, r.top + 2, x + 16, r.top + 19), SelectedColor);
        } else if (TCustomImageList* check = CheckImages(); check && check->GetCount() > 0) {
            check->Draw(ACanvas, x, r.top + 3, 0, enabled);
        }
    }
    // Drawn last so that the image lies on top of the checked box.
    if (hasImage) images->Draw(ACanvas, x, r.top + 3, Item->ImageIndex, enabled);
}

// ---- TsuiPopupMenu -------------------------------------------------------------------------

TsuiPopupMenu::TsuiPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), TsuiMenuLook(this, AOwner)
{
    // Properties are published from the constructor, so they exist once the first menu of the
    // class does.
    PublishSkinnedMenuOnce<TsuiPopupMenu>();
    SetUIStyle(FUIStyle);
}

TsuiPopupMenu::~TsuiPopupMenu()
{
    // Otherwise the theme would go on holding this menu in its list of components to notify.
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
}

void TsuiPopupMenu::SetMenuItemHeight(int Value)
{
    // SetUIStyle bypasses this by writing the field, so switching to MacOS still sets the
    // picture's height.
    if (FUIStyle != MacOS) TsuiMenuLook::SetMenuItemHeight(Value);
}

void TsuiPopupMenu::Popup(int X, int Y)
{
    // Hooked before the base call, because the rows are measured and drawn as the menu shows.
    HookItems();
    TPopupMenu::Popup(X, Y);
}

void TsuiPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation == opRemove) ThemeRemoved(AComponent);
}

// Looked up at each drawing rather than kept, so a popup menu made before StartSkins still finds
// the mark later.
TCustomImageList* TsuiPopupMenu::CheckImages() const { return SharedCheckImages().get(); }

void TsuiPopupMenu::Loaded()
{
    TPopupMenu::Loaded();
    HookItems();
}

// ---- TsuiMainMenu --------------------------------------------------------------------------

TsuiMainMenu::TsuiMainMenu(TComponent* AOwner)
    : TMainMenu(AOwner), TsuiMenuLook(this, AOwner), FCheckImages(NewCheckImages())
{
    PublishSkinnedMenuOnce<TsuiMainMenu>();
    SetUIStyle(FUIStyle);
    // The menu shows on the skinned frame's bar, never as the form's own.
    if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) form->SetMenu(nullptr);
    // Calls the base HookItems by name: the override would rebuild the frame's bar, while a change
    // here only syncs it.
    OnChange = [this](TObject*) {
        TsuiMenuLook::HookItems();
        if (FForm) FForm->SyncMenuBar();
    };
}

TsuiMainMenu::~TsuiMainMenu()
{
    if (FFileTheme) FFileTheme->RemoveFreeNotification(this);
    if (FForm) FForm->MenuGone(this);
}

void TsuiMainMenu::SetUseSystemFont(bool Value)
{
    // The flag is stored first, so that the frame finds the new value if it looks while updating
    // its font.
    TsuiMenuLook::SetUseSystemFont(Value);
    if (FForm) FForm->UpdateMenuBarFont();
}

void TsuiMainMenu::Loaded()
{
    TMainMenu::Loaded();
    // Goes through the override, so the frame's bar is rebuilt from the items just read.
    HookItems();
}

void TsuiMainMenu::HookItems()
{
    // Items are hooked before the bar is rebuilt; with no frame set, hooking is all that happens.
    TsuiMenuLook::HookItems();
    if (FForm) FForm->RebuildMenuBar();
}

void TsuiMainMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMainMenu::Notification(AComponent, Operation);
    if (Operation == opRemove) ThemeRemoved(AComponent);
}

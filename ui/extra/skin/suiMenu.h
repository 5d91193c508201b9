#pragma once
// Popup and main menus whose items draw themselves in the colours of a skin
// style: a side bar, a background, a framed selection, separator lines,
// check marks and item images.

#include <memory>

#include "platform/controls/Menus.h"
#include "ui/extra/skin/suiStyle.h"

class TsuiForm;

// What both skinned menus share: the looks they take from a style, how an
// item measures and draws, and the hooking of every item to that drawing.
class TsuiMenuLook : public IsuiSkinnable {
public:
    TsuiUIStyle GetUIStyle() const override { return FUIStyle; }
    void SetUIStyle(TsuiUIStyle Value) override;
    TsuiFileTheme* GetFileTheme() const override { return FFileTheme; }
    void SetFileTheme(TsuiFileTheme* Value) override;

    int GetMenuItemHeight() const { return FMenuItemHeight; }
    virtual void SetMenuItemHeight(int Value);
    int GetSeparatorHeight() const { return FSeparatorHeight; }
    // MacOS keeps the height of its separator picture.
    void SetSeparatorHeight(int Value);
    bool GetUseSystemFont() const { return FUseSystemFont; }
    virtual void SetUseSystemFont(bool Value) { FUseSystemFont = Value; }
    // Always owner-drawn; assignments change nothing.
    bool GetOwnerDraw() const { return true; }
    void SetOwnerDraw(bool) {}

    TColor BarColor = 0;
    int BarWidth = 26;
    TColor Color = 0;
    TColor SeparatorColor = static_cast<TColor>(0x848284);
    TColor SelectedBorderColor = 0;
    TColor SelectedColor = 0;
    TColor SelectedFontColor = 0;
    TColor FontColor = 0;
    TColor BorderColor = clBlack;   // kept for the form layout; nothing draws it
    bool FlatMenu = false;
    String FontName = "MS Sans Serif";
    int FontSize = 8;
    uint8_t FontCharset = 1;

    // Item (and all its sub-items) measure and draw through this menu.
    void HookMenuItemDrawing(TMenuItem* Item);
    // Hooks every item of the menu.
    virtual void HookItems();

    void MeasureItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height);
    void DrawItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, bool Selected);

    // An element's colour from the file theme when it serves the style, else
    // from the built-in style.
    TColor StyleColor(int Element) const;

protected:
    TsuiMenuLook(TMenu* Menu, TComponent* Owner);
    // The check mark's picture list (index 0), nullptr when there is none.
    virtual TCustomImageList* CheckImages() const = 0;
    // The theme left: back to DeepBlue.
    void ThemeRemoved(TComponent* AComponent);
    // Sets the item's font on ACanvas as the menu draws it.
    void ApplyItemFont(TMenuItem* Item, TCanvas* ACanvas) const;
    void DrawFlatMenuBorder(TCanvas* ACanvas) const;

    TMenu* FMenu;
    TsuiUIStyle FUIStyle = DeepBlue;
    TsuiFileTheme* FFileTheme = nullptr;
    int FMenuItemHeight = 21;
    int FSeparatorHeight = 5;
    bool FUseSystemFont = true;
};

class TsuiPopupMenu : public TPopupMenu, public TsuiMenuLook {
    LORVANE_CLASS(TsuiPopupMenu, TPopupMenu)
public:
    explicit TsuiPopupMenu(TComponent* AOwner);
    ~TsuiPopupMenu() override;
    // MacOS keeps the height of its pictures.
    void SetMenuItemHeight(int Value) override;
    // Items added since the last showing draw skinned as well.
    void Popup(int X, int Y) override;

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The items read draw skinned.
    void Loaded() override;
    TCustomImageList* CheckImages() const override;
};

class TsuiMainMenu : public TMainMenu, public TsuiMenuLook {
    LORVANE_CLASS(TsuiMainMenu, TMainMenu)
public:
    explicit TsuiMainMenu(TComponent* AOwner);
    ~TsuiMainMenu() override;

    // The menu's own item images; nullptr while only the check mark's list is there.
    TCustomImageList* GetImages() const { return Images; }
    void SetImages(TCustomImageList* Value) { Images = Value; }
    void SetUseSystemFont(bool Value) override;
    // The skinned frame showing this menu on its bar, or none.
    TsuiForm* GetForm() const { return FForm; }
    void SetForm(TsuiForm* Value) { FForm = Value; }
    void HookItems() override;

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The items read draw skinned, and the frame's bar shows them.
    void Loaded() override;
    TCustomImageList* CheckImages() const override { return FCheckImages.get(); }

private:
    std::unique_ptr<TCustomImageList> FCheckImages;
    TsuiForm* FForm = nullptr;
};

// The check mark's list every skinned popup menu shares, made at start-up;
// the skinned menus, panel, title bar, form frame and skin file registered
// for form streams meanwhile.
void StartSkins();
void StopSkins();

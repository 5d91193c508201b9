#pragma once
// Menus: items with captions ("&" marks the accelerator), shortcuts, checks
// and sub-items; the main menu of a form answers its shortcuts; a popup menu
// shows at a screen point as a window we draw, and runs a modal loop until an
// item is chosen or the menu is dismissed (the modal hook sees it as kind
// "menu" and may answer with the Command of the item to choose).

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/graphics/ImgList.h"

using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(WORD Key, TShiftState Shift);
// "Ctrl+S", "Shift+F5", "Del" ...; TextToShortCut answers 0 for unknown text.
String ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const String& Text);
// The shortcut a key message makes with the modifiers held now.
TShortCut ShortCutFromMessage(const TMessage& Message);
// The "&x" accelerator character of a caption, upper-cased (0 for none).
char32_t GetHotkey(const String& Caption);
String StripHotkey(const String& Caption);

class TMenu;
class TBasicAction;
class TMenuActionLink;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    TShortCut ShortCut = 0;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool RadioItem = false;
    BYTE GroupIndex = 0;
    bool Default = false;
    int ImageIndex = -1;
    String Hint;
    // A number unique among the program's items, as menu commands carry.
    UINT GetCommand() const { return FCommand; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TMenuItem* GetItem(int Index) const { return FItems.at(Index); }
    TMenuItem* GetParent() const { return FParent; }
    int GetMenuIndex() const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Delete(int Index);
    void Remove(TMenuItem* Item);
    void Clear();
    int IndexOf(TMenuItem* Item) const;
    TMenuItem* Find(const String& ACaption) const;
    bool IsLine() const { return FCaption == "-"; }

    // Runs the item's action when it has one, else OnClick; nothing while disabled.
    virtual void Click();
    TNotifyEvent OnClick;

    // The command the item shows and runs (all its state follows the
    // action's); nullptr unlinks it and the item keeps what it shows.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TMenuActionLink* GetActionLink() const { return FActionLink; }
    void InitiateAction();

protected:
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

private:
    friend class TMenu;
    // Tells the menu this item belongs to that what it shows changed.
    void MenuChanged();
    TMenuActionLink* FActionLink = nullptr;   // owned
    TMenu* FMenu = nullptr;                    // set on the menu's root item
    String FCaption;
    bool FEnabled = true, FVisible = true, FChecked = false;
    UINT FCommand;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* GetItems() const { return FItems.get(); }
    TCustomImageList* Images = nullptr;
    // Runs the item whose shortcut the key message makes; true when one ran.
    bool IsShortCut(TMessage& Message);
    TMenuItem* FindItem(UINT Value) const;
    // Told when an item's caption, state or list changed.
    TNotifyEvent OnChange;

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    bool AutoPopup = true;
    TComponent* PopupComponent = nullptr;
    TPopupAlignment Alignment = paLeft;
    TNotifyEvent OnPopup;
    // Shows the menu with its top-left at the screen point and waits for the
    // user's choice; the chosen item's Click runs after the menu is gone.
    virtual void Popup(int X, int Y);
    // The menu window while it is shown (for tests and drawing), else 0.
    HWND GetPopupWindow() const { return FWindow; }

private:
    HWND FWindow = nullptr;
};

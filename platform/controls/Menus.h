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
#include "platform/controls/OwnerDrawState.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/Menu.h"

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
// Whether the typed character Key is the accelerator of Caption, without
// regard to letter case; any character, a Chinese one too, may be one.
bool IsAccel(char32_t Key, const String& Caption);

class TMenu;
class TBasicAction;
class TMenuActionLink;

// An owner-drawn item's size (the whole row; Width and Height come preset
// with the menu's own measure) and its drawing in ARect of the menu window.
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected)>;
// The same with the item's whole state: odSelected while highlighted,
// odChecked, odGrayed and odDisabled.
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
    LORVANE_CLASS(TMenuItem, TComponent)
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
    // A click turns the check on or off before OnClick runs (an item linked
    // to an action leaves that to the action).
    bool AutoCheck = false;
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

    // Whether the item draws itself: it has OnDrawItem or OnAdvancedDrawItem
    // and its menu (if it is in one) is OwnerDraw.
    bool IsOwnerDrawn() const;
    // Fire OnMeasureItem and OnAdvancedDrawItem, else OnDrawItem; the menu
    // window calls them for an owner-drawn item.
    virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
    virtual void DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);
    virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State);
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

    // The command the item shows and runs (all its state follows the
    // action's); nullptr unlinks it and the item keeps what it shows.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TMenuActionLink* GetActionLink() const { return FActionLink; }
    void InitiateAction();

    // A form stream holds an item under its menu or parent item, its
    // sub-items under it, and reads it back into the same place.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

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
    LORVANE_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // Its items are its children in a form stream.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    TMenuItem* GetItems() const { return FItems.get(); }
    TCustomImageList* Images = nullptr;
    TCustomImageList* GetImages() const { return Images; }
    void SetImages(TCustomImageList* Value) { Images = Value; }
    // Items with OnDrawItem draw themselves.
    bool OwnerDraw = false;
    // Runs the item whose shortcut the key message makes; true when one ran.
    bool IsShortCut(TMessage& Message);
    TMenuItem* FindItem(UINT Value) const;
    // Told when an item's caption, state or list changed.
    TNotifyEvent OnChange;

    // The reading order: the owning control's while ParentBiDiMode holds
    // (the default), else the menu's own; setting it stops following.
    // Taking the owner's again (ParentBiDiMode set) reads its mode at once.
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    // Whether the menu reads from the right, on a system that lays out such text.
    bool IsRightToLeft() const;
    // The control the menu follows changed its reading order (a control
    // tells the menus it owns): a menu that follows takes the control's.
    void ParentBiDiModeChanged(TObject* AControl);

protected:
    // The reading order changed: whoever shows the menu hears it through
    // OnChange and lays the menu out again.
    virtual void BiDiModeChanged();

private:
    friend class TMenuItem;
    void TakeBiDiMode(TBiDiMode Value);
    std::unique_ptr<TMenuItem> FItems;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
};

class TMainMenu : public TMenu {
    LORVANE_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    LORVANE_CLASS(TPopupMenu, TMenu)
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

protected:
    void BiDiModeChanged() override;

private:
    HWND FWindow = nullptr;
};

// ---- menus by handle ---------------------------------------------------------------------

constexpr UINT TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
               TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
               TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100;

// Shows the menu at the screen point (its top left, or as TPM_*ALIGN say)
// for the owner window and waits for the user's choice, as a popup menu does
// (either mouse button chooses). The owner hears WM_INITMENUPOPUP first,
// while it may still fill the menu, and measures and draws the owner-drawn
// items (WM_MEASUREITEM, WM_DRAWITEM with ODT_MENU; hwndItem is the menu).
// With TPM_RETURNCMD it answers the chosen item's command, 0 when none was
// chosen, and posts nothing; otherwise it posts WM_COMMAND with the command
// to the owner and answers 1 (0 when nothing was chosen). TPM_NONOTIFY sends
// the owner neither WM_INITMENUPOPUP nor WM_COMMAND. A submenu shows as an
// item with an arrow and cannot be chosen.
int TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner, const RECT* Rect);

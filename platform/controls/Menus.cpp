/*
 * Builds menu trees, translates shortcuts to and from text, and shows popup menus in a modal loop.
 * A menu owns a hidden root item, and changes to the items directly below it reach OnChange
 * through that root. A key message runs an item by searching the tree for its shortcut; popups and
 * drop-downs collect the visible items, hand them to TrackMenuItems and click the chosen one once
 * the window is gone. TrackPopupMenu copies a menu handle into temporary items and shows them the
 * same way, but answers or posts a command instead of clicking.
 */
#include "platform/controls/Menus.h"

#include "platform/controls/ActnList.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/MenuWindow.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Text.h"

// ---- shortcuts -----------------------------------------------------------------------

namespace {
struct KeyName {
    WORD key;
    const char* name;
};
// These spellings serve both directions, since ShortCutToText prints them and TextToShortCut
// compares against them through KeyText. Changing one also changes which texts can be read back.
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},     {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

// Digits and letters have their own character as key code, and function keys are counted from
// VK_F1: VK_F5 is 0x74, so 0x74 - 0x70 + 1 gives "F5". An empty result means the key has no name,
// and both text conversions rely on that.
String KeyText(WORD key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return String();
}

// Counting starts at 1 because a command of 0 means "nothing chosen" wherever a menu is tracked.
UINT gNextCommand = 1;
}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift)
{
    // The modifier bits live in the high byte, so a key that already has bits there would be
    // mistaken for one with modifiers. Ctrl with S is 0x4000 | 0x53 = 0x4053.
    if (Key & 0xFF00) return 0;
    TShortCut s = Key;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

// The modifiers come out in a fixed order, whatever order they were typed in: 0x6053 gives
// "Shift+Ctrl+S". A key without a name gives an empty string, even with modifiers set.
String ShortCutToText(TShortCut ShortCut)
{
    String name = KeyText(ShortCut & 0xFF);
    if (name.empty()) return String();
    String prefix;
    if (ShortCut & scShift) prefix += "Shift+";
    if (ShortCut & scCtrl) prefix += "Ctrl+";
    if (ShortCut & scAlt) prefix += "Alt+";
    return prefix + name;
}

// Strips modifier words from the front in any order and letter case, then looks the remainder up
// as a key name. "ctrl+shift+f5" loses "ctrl+" in the first pass and "shift+" in the second,
// leaving "f5" and the result 0x6074.
TShortCut TextToShortCut(const String& Text)
{
    String rest = Text;
    TShortCut mods = 0;
    for (bool more = true; more;) {
        more = false;
        for (auto [word, bit] : {std::pair<const char*, TShortCut>{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}) {
            size_t n = std::strlen(word);
            // The text must be longer than the word, so a modifier with no key after it stays in
            // rest, matches no key name and ends as 0.
            if (rest.size() > n && SameText(rest.substr(0, n), word)) {
                mods |= bit;
                rest.erase(0, n);
                more = true;
            }
        }
    }
    // Trying the codes through KeyText keeps this the exact inverse of ShortCutToText, with no
    // second table to maintain.
    for (WORD key = 1; key < 0xFF; ++key)
        if (String name = KeyText(key); !name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | mods);
    return 0;
}

TShortCut ShortCutFromMessage(const TMessage& Message)
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift += ssCtrl;
    if ((Message.LParam & KF_ALTDOWN_BIT) || GetKeyState(VK_MENU) < 0) shift += ssAlt;
    // The mask keeps the key within one byte, so ShortCut does not turn it away.
    return ShortCut(static_cast<WORD>(Message.WParam & 0xFF), shift);
}

// Works on code points, so a character that takes several bytes is returned whole. In "R&&D
// &tools" the doubled "&" is skipped as a literal one and the answer is 'T'. A lone "&" at the end
// marks nothing, because the loop stops before the last character.
char32_t GetHotkey(const String& Caption)
{
    std::u32string s = ToCodePoints(Caption);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        char32_t c = s[i + 1];
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    }
    return 0;
}

bool IsAccel(char32_t Key, const String& Caption)
{
    const char32_t hotkey = GetHotkey(Caption);
    // Both zero tests are needed: a caption without an accelerator has hotkey 0, and a Key of 0
    // would otherwise compare equal to it.
    return Key != 0 && hotkey != 0 && AnsiSameText(CodePointToString(Key), CodePointToString(hotkey));
}

// A doubled "&" becomes one and a single "&" is dropped, also at the end of the caption: "R&&D
// &Tools" becomes "R&D Tools".
String StripHotkey(const String& Caption)
{
    String out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += Caption[i];
    }
    return out;
}

// ---- TMenuItem ---------------------------------------------------------------------------

namespace {

// What a form stream keeps of a menu and its items: what a person sets on
// them, each left out while it is what a new one starts with.
void PublishMenuProperties()
{
    using I = TMenuItem;
    PublishField<I>("AutoCheck", &I::AutoCheck, false);
    PublishStr<I>("Caption", &I::GetCaption, &I::SetCaption);
    PublishBool<I>("Checked", &I::GetChecked, &I::SetChecked, false);
    PublishField<I>("Default", &I::Default, false);
    PublishBool<I>("Enabled", &I::GetEnabled, &I::SetEnabled, true);
    // A group number and a shortcut are a byte and a word: a stream that
    // claims more is refused rather than cut down to another value.
    TPropInfo& group = PublishField<I>("GroupIndex", &I::GroupIndex, BYTE(0));
    group.SetOrd = [](TObject& O, int64_t Value) {
        if (Value < 0 || Value > 0xFF) throw EPropertyError("GroupIndex " + IntToStr(Value) + " is not a byte");
        static_cast<I&>(O).GroupIndex = static_cast<BYTE>(Value);
    };
    PublishField<I>("Hint", &I::Hint, String());
    PublishField<I>("ImageIndex", &I::ImageIndex, -1);
    PublishField<I>("RadioItem", &I::RadioItem, false);
    TPropInfo& shortCut = PublishField<I>("ShortCut", &I::ShortCut, TShortCut(0));
    shortCut.SetOrd = [](TObject& O, int64_t Value) {
        if (Value < 0 || Value > 0xFFFF) throw EPropertyError("ShortCut " + IntToStr(Value) + " is no shortcut");
        static_cast<I&>(O).ShortCut = static_cast<TShortCut>(Value);
    };
    PublishBool<I>("Visible", &I::GetVisible, &I::SetVisible, true);
    using M = TMenu;
    PublishReference<M, TCustomImageList>("Images", &M::GetImages, &M::SetImages);
    PublishField<M>("OwnerDraw", &M::OwnerDraw, false);
    using P = TPopupMenu;
    // The names must stand in the order of TPopupAlignment, whose values index them. The list is
    // static because the property keeps a pointer to it.
    static const TEnumNames alignments = {"paLeft", "paRight", "paCenter"};
    TPropInfo& alignment = PublishField<P>("Alignment", &P::Alignment, paLeft);
    alignment.OrdType = TOrdType::Enumeration;
    alignment.Names = &alignments;
    PublishField<P>("AutoPopup", &P::AutoPopup, true);
}

void PublishMenusOnce()
{
    // A local static is initialized once, on the first call, so the constructors of items and
    // menus can all call this without publishing twice.
    static const bool published = (PublishMenuProperties(), true);
    (void)published;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(gNextCommand++) { PublishMenusOnce(); }

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    // An item without an owner is made while the program runs and belongs
    // to no form (the list of open documents an MDI frame keeps under its
    // window menu): written, it would come back as an item of the form.
    for (TMenuItem* item : FItems)
        if (item->GetOwner()) Proc(item);
}

TComponent* TMenuItem::GetParentComponent()
{
    // The items of a menu hang on its root item, which no stream holds.
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// Moves the item from its old parent to the end of the new one's list.
void TMenuItem::SetParentComponent(TComponent* Value)
{
    // Under anything but a menu or an item (a stream that holds an item on
    // the form itself) the item stays where it is; under itself or one of
    // its own sub-items (a stream naming it there) too: a menu is a tree.
    auto* item = dynamic_cast<TMenuItem*>(Value);
    // Climbs from the proposed parent to the top; meeting this item on the way means the move
    // would close a loop. Such a loop would make the recursive searches endless.
    for (const TMenuItem* up = item; up; up = up->FParent)
        if (up == this) return;
    auto* menu = dynamic_cast<TMenu*>(Value);
    if (!menu && !item) return;
    // Insert throws for an item that still has a parent, so the old link must go first.
    if (FParent) FParent->Remove(this);
    if (menu)
        menu->GetItems()->Add(this);
    else
        item->Add(this);
}

// Destroys the sub-items along with the item and takes it out of its parent's list, so no dangling
// pointer stays there. When the parent's Clear is what deletes it, FParent is already null and the
// list is left alone.
TMenuItem::~TMenuItem()
{
    delete FActionLink;
    Clear();
    if (FParent) FParent->Remove(this);
}

void TMenuItem::MenuChanged()
{
    // Only the items of the bar itself show before a menu drops down; the
    // others are measured and drawn anew each time they show.
    const TMenuItem* root = FParent;
    // An item with no parent is in no menu, and a parent that has a parent itself is not the root,
    // so the item is not on the bar.
    if (!root || root->FParent) return;
    if (root->FMenu && root->FMenu->OnChange) root->FMenu->OnChange(root->FMenu);
}

void TMenuItem::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    MenuChanged();
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    MenuChanged();
}

// Unchecking a radio item leaves its siblings alone, so a group may end up with none checked.
// GroupIndex counts only among radio items under the same parent.
void TMenuItem::SetChecked(bool Value)
{
    FChecked = Value;
    // Radio items of one group: checking one unchecks the others.
    if (Value && RadioItem && FParent)
        for (TMenuItem* i : FParent->FItems)
            if (i != this && i->RadioItem && i->GroupIndex == GroupIndex) i->FChecked = false;
}

int TMenuItem::GetMenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

// An Index equal to the count appends. The item must be free of any parent, which keeps each item
// in one list at a time.
void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
    if (Index < 0 || Index > GetCount()) throw EListError("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // This comes after FParent is set, because MenuChanged finds the menu through it.
    Item->MenuChanged();
}

// Only unlinks the item; destroying it is left to the caller, unlike Clear.
void TMenuItem::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount()) throw EListError("Menu index out of range");
    TMenuItem* item = FItems[Index];
    // The change must be told while the item is still linked, since MenuChanged has no way to the
    // menu once FParent is null.
    item->MenuChanged();
    item->FParent = nullptr;
    FItems.erase(FItems.begin() + Index);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    int i = IndexOf(Item);
    if (i < 0) throw EListError("Menu item not found");
    Delete(i);
}

// Deletes the sub-items, last one first, without telling the menu.
void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* i = FItems.back();
        FItems.pop_back();
        // With the parent link cut, the item's destructor does not call Remove, which would throw
        // because the item has already left the list.
        i->FParent = nullptr;
        delete i;
    }
}

int TMenuItem::IndexOf(TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Compares captions without their "&" marks and without regard to case, so "open" finds "&Open".
// Only direct sub-items are searched, and the first match wins.
TMenuItem* TMenuItem::Find(const String& ACaption) const
{
    String want = StripHotkey(ACaption);
    for (TMenuItem* i : FItems)
        if (AnsiSameText(StripHotkey(i->FCaption), want)) return i;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!FEnabled) return;
    // A linked action takes over the whole click: neither AutoCheck nor OnClick of the item is
    // used then.
    if (FActionLink && FActionLink->GetAction()) {
        FActionLink->Execute(this);
        return;
    }
    if (OnClick) PostPendingEdits();
    if (AutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

TBasicAction* TMenuItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// An existing link is kept and pointed at the new action. Passing false to ActionChange makes the
// item take over the action's state even where it had values of its own.
void TMenuItem::SetAction(TBasicAction* Value)
{
    if (!Value) {
        delete FActionLink;
        // The pointer must be cleared, because GetAction, Click and the destructor all go by it.
        FActionLink = nullptr;
        return;
    }
    if (!FActionLink) FActionLink = new TMenuActionLink(this);
    FActionLink->SetAction(Value);
    ActionChange(Value, false);
}

void TMenuItem::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

// With CheckDefaults set, a property is taken only while the item still has its starting value. An
// item captioned "Save" with ShortCut 0 keeps its caption but takes the action's shortcut. A
// sender that is not a TCustomAction changes nothing.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    if (!CheckDefaults || FCaption.empty()) SetCaption(action->GetCaption());
    if (!CheckDefaults || FEnabled) SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FVisible) SetVisible(action->GetVisible());
    if (!CheckDefaults || !FChecked) SetChecked(action->GetChecked());
    if (!CheckDefaults || Hint.empty()) Hint = action->GetHint();
    if (!CheckDefaults || ImageIndex < 0) ImageIndex = action->GetImageIndex();
    if (!CheckDefaults || ShortCut == 0) ShortCut = action->GetShortCut();
}

// ---- TMenu ---------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    PublishMenusOnce();
    // The root is the one item that knows its menu; the others reach the menu by climbing to it.
    FItems->FMenu = this;
    // A new menu follows its owner, so it starts with the owner's reading order. The field is set
    // directly, since nobody can be listening yet. An owner that is no control leaves it left to
    // right.
    if (auto* owner = dynamic_cast<TControl*>(AOwner)) FBiDiMode = owner->GetBiDiMode();
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

TMenu::~TMenu()
{
    // Whoever listened may be going too: the items leave without telling.
    OnChange = nullptr;
    // The items are destroyed after this body, when OnChange is already gone because members die
    // in reverse order of declaration. The root must not lead back to the menu by then.
    FItems->FMenu = nullptr;
}

// The common path for a mode set directly and one taken from a control; an unchanged mode raises
// no event, which spares a needless new layout.
void TMenu::TakeBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value) return;
    FBiDiMode = Value;
    BiDiModeChanged();
}

void TMenu::SetBiDiMode(TBiDiMode Value)
{
    // Following stops even when the mode stays the same, so a later change of the owner no longer
    // reaches this menu.
    FParentBiDiMode = false;
    TakeBiDiMode(Value);
}

// Turning this off keeps the current mode. Turning it on needs the flag set first, because
// ParentBiDiModeChanged ignores a menu that does not follow.
void TMenu::SetParentBiDiMode(bool Value)
{
    if (FParentBiDiMode == Value) return;
    FParentBiDiMode = Value;
    if (Value) ParentBiDiModeChanged(GetOwner());
}

void TMenu::ParentBiDiModeChanged(TObject* AControl)
{
    if (!FParentBiDiMode) return;
    if (auto* control = dynamic_cast<TControl*>(AControl)) TakeBiDiMode(control->GetBiDiMode());
}

void TMenu::BiDiModeChanged()
{
    if (OnChange) OnChange(this);
}

bool TMenu::IsRightToLeft() const { return SysLocale.MiddleEast && GetBiDiMode() != bdLeftToRight; }

namespace {
// Searches depth first and answers the first match. A disabled item hides everything below it, and
// an item with sub-items does not match itself, though its sub-items may.
TMenuItem* FindShortCut(TMenuItem* root, TShortCut sc)
{
    for (int i = 0; i < root->GetCount(); ++i) {
        TMenuItem* item = root->GetItem(i);
        if (!item->GetEnabled()) continue;
        if (item->ShortCut == sc && item->GetCount() == 0) return item;
        if (TMenuItem* sub = FindShortCut(item, sc)) return sub;
    }
    return nullptr;
}

// Unlike FindShortCut, this also finds disabled items and items that have sub-items.
TMenuItem* FindCommand(TMenuItem* root, UINT command)
{
    for (int i = 0; i < root->GetCount(); ++i) {
        TMenuItem* item = root->GetItem(i);
        if (item->GetCommand() == command) return item;
        if (TMenuItem* sub = FindCommand(item, command)) return sub;
    }
    return nullptr;
}
}  // namespace

bool TMenu::IsShortCut(TMessage& Message)
{
    TShortCut sc = ShortCutFromMessage(Message);
    // A shortcut of 0 would match the first enabled item without one, as 0 is what an item starts
    // with, and that item would run.
    if ((sc & 0xFF) == 0) return false;
    TMenuItem* item = FindShortCut(FItems.get(), sc);
    if (!item) return false;
    item->Click();
    return true;
}

TMenuItem* TMenu::FindItem(UINT Value) const { return FindCommand(FItems.get(), Value); }

// ---- the popup window -----------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

bool TMenuItem::IsOwnerDrawn() const
{
    if (!OnDrawItem && !OnAdvancedDrawItem) return false;
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    // A tree whose root has no menu, such as the one TTrackedMenu builds, has no OwnerDraw switch
    // to consult, so the handlers alone decide.
    return !root->FMenu || root->FMenu->OwnerDraw;
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected)
{
    if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, Selected);
}

// Without the advanced handler the state shrinks to the selected flag, which is all OnDrawItem is
// given.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)
{
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(this, ACanvas, ARect, State);
    else
        DrawItem(ACanvas, ARect, State.Contains(odSelected));
}

namespace {

// Which part of the menu window lies at the given Y.
enum class TVerticalPlace { Top, Center, Bottom };

// Shows a menu window of the items at the screen point (its top left, or as
// the alignments say) and waits for the user's choice; the chosen item, or
// nullptr. windowSlot holds the window while it is shown. The modal hook
// sees a "menu" loop and may answer with the command (commandOf) to choose.
TMenuItem* TrackMenuItems(const std::vector<TMenuItem*>& items, int X, int Y, TPopupAlignment align,
                          TVerticalPlace vertical, HWND& windowSlot, const std::function<UINT(TMenuItem*)>& commandOf)
{
    // The window lives only while the menu is shown: it is gone before the
    // chosen item runs, and nothing that remembered it outlives it.
    auto window = std::make_unique<controlsimpl::TMenuWindow>(items);
    // The size must be known before placing the window, since the alignments subtract it. With X =
    // 500 and a width of 200, paRight puts the left edge at 300 and paCenter at 400.
    window->Measure();
    int x = align == paRight ? X - window->GetWidth() : align == paCenter ? X - window->GetWidth() / 2 : X;
    int y = vertical == TVerticalPlace::Bottom   ? Y - window->GetHeight()
            : vertical == TVerticalPlace::Center ? Y - window->GetHeight() / 2
                                                 : Y;
    window->SetBounds(x, y, window->GetWidth(), window->GetHeight());
    window->Show();
    window->ShowNow();
    windowSlot = window->GetHandle();
    const HWND shownWindow = windowSlot;
    // Remembered so that whoever held the mouse gets it back when the menu closes.
    HWND previousCapture = GetCapture();
    SetCapture(shownWindow);
    // Keys go to the menu while it is shown, whatever window has the focus.
    HHOOK hook = nullptr;
    // The lambda holds hook by reference and reads it only when called, so hook has to be declared
    // before this assignment. Changing hwnd in the fetched message redirects the key before it is
    // dispatched.
    hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR ||
                                  msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN))
            msg->hwnd = shownWindow;
        return CallNextHookEx(hook, code, wParam, lParam);
    });
    // Runs however the function is left, by an exception too. Capture is released only if the menu
    // still has it, and given back only to a window that still exists, as either may have changed
    // during the loop.
    auto finish = guard::on_exit([&] {
        UnhookWindowsHookEx(hook);
        if (GetCapture() == shownWindow) ReleaseCapture();
        if (previousCapture && IsWindow(previousCapture)) SetCapture(previousCapture);
        windowSlot = nullptr;
        window.reset();
    });
    TModalLoopInfo info;
    info.Kind = "menu";
    info.Window = shownWindow;
    for (TMenuItem* i : items)
        if (!i->IsLine()) info.Text += (info.Text.empty() ? "" : "\n") + StripHotkey(i->GetCaption());
    int answer = AnnounceModalLoop(info);
    if (answer != 0) {
        // An answer that fits no item still sets Done below, so the menu ends without waiting for
        // the user.
        for (size_t k = 0; k < items.size(); ++k)
            if (commandOf(items[k]) == static_cast<UINT>(answer)) window->Choose(static_cast<int>(k));
        window->Done = true;
    }
    controlsimpl::TMenuWindow* shown = window.get();
    if (!shown->Done) RunModalLoop([shown] { return shown->Done; });
    // The result is read before the guard destroys the window. The items belong to the caller, so
    // the pointer stays valid afterwards.
    return shown->Chosen;
}

}  // namespace

namespace controlsimpl {

// Shows the visible sub-items of Parent with the top left at the point. The slot is local because
// nobody asks for this window's handle.
void DropDownMenuItem(TMenuItem* Parent, int X, int Y)
{
    std::vector<TMenuItem*> items = VisibleItemsOf(Parent);
    if (items.empty()) return;
    HWND slot = nullptr;
    TMenuItem* chosen = TrackMenuItems(items, X, Y, paLeft, TVerticalPlace::Top, slot,
                                       [](TMenuItem* i) { return i->GetCommand(); });
    if (chosen) chosen->Click();
}

}  // namespace controlsimpl

void TPopupMenu::BiDiModeChanged()
{
    TMenu::BiDiModeChanged();
    // A menu on the screen shows its rows from the other side at once.
    if (FWindow) InvalidateRect(FWindow, nullptr, TRUE);
}

void TPopupMenu::Popup(int X, int Y)
{
    // FWindow is set while the menu is up, so a second call from within the modal loop does
    // nothing.
    if (FWindow) return;
    // The handler runs before the items are collected, so what it adds, hides or shows counts for
    // this popup.
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> items;
    for (int i = 0; i < GetItems()->GetCount(); ++i)
        if (GetItems()->GetItem(i)->GetVisible()) items.push_back(GetItems()->GetItem(i));
    if (items.empty()) return;
    TMenuItem* chosen = TrackMenuItems(items, X, Y, Alignment, TVerticalPlace::Top, FWindow,
                                       [](TMenuItem* i) { return i->GetCommand(); });
    // FWindow is null again here, so a click handler may pop up the same menu once more.
    if (chosen) chosen->Click();
}

// ---- menus by handle ---------------------------------------------------------------------

namespace {

// The items a menu handle shows, as menu items that the menu window draws;
// owner-drawn ones ask the owner window to measure and draw them.
struct TTrackedMenu {
    // The items made in Fill have no owner; the root deletes them all when this object goes.
    TMenuItem Root{nullptr};
    std::map<const TMenuItem*, UINT> Ids;   // the command of each item that has one

    // Copies the entries under parent and calls itself for submenus, so the items mirror the whole
    // tree behind the handle.
    void Fill(TMenuItem* parent, HMENU menu, HWND owner)
    {
        for (const TMenuEntry& e : GetMenuEntries(menu)) {
            auto* item = new TMenuItem(nullptr);
            parent->Add(item);
            if (e.Flags & MF_SEPARATOR) {
                item->SetCaption("-");
                continue;
            }
            // A tab starts the shortcut's text.
            const size_t tab = e.Text.find('\t');
            // Without a tab the search gives npos and substr keeps the whole text. "Save\tCtrl+S"
            // gives the caption "Save" and the shortcut 0x4053.
            item->SetCaption(e.Text.substr(0, tab));
            if (tab != String::npos) item->ShortCut = TextToShortCut(e.Text.substr(tab + 1));
            item->SetEnabled(!(e.Flags & (MF_GRAYED | MF_DISABLED)));
            item->SetChecked(e.Flags & MF_CHECKED);
            item->Default = e.Flags & MF_DEFAULT;
            // An item with a submenu gets no entry in Ids, and that absence is how TrackPopupMenu
            // tells it from a command.
            if (e.SubMenu) Fill(item, e.SubMenu, owner);
            else Ids[item] = e.Id;
            if (e.Flags & MF_OWNERDRAW) AskOwner(item, menu, e, owner);
        }
    }

    // The handlers copy the id and data instead of keeping the entry, which is gone once Fill
    // returns, while they run later as the menu is measured and drawn.
    static void AskOwner(TMenuItem* item, HMENU menu, const TMenuEntry& e, HWND owner)
    {
        const UINT id = e.Id;
        const uintptr_t data = e.ItemData;
        item->OnMeasureItem = [owner, id, data](TObject*, TCanvas*, int& Width, int& Height) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = id;
            // A negative size must be raised to 0 first: -1 as a UINT would be 4294967295.
            mis.itemWidth = static_cast<UINT>(std::max(Width, 0));
            mis.itemHeight = static_cast<UINT>(std::max(Height, 0));
            mis.itemData = data;
            // SendMessage returns only after the owner has answered, so the structure can live on
            // the stack and its sizes be read back right after.
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            Width = static_cast<int>(mis.itemWidth);
            Height = static_cast<int>(mis.itemHeight);
        };
        item->OnDrawItem = [owner, menu, id, data](TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected) {
            auto* self = static_cast<TMenuItem*>(Sender);
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (Selected ? ODS_SELECTED : 0) | (self->GetEnabled() ? 0 : ODS_GRAYED | ODS_DISABLED) |
                            (self->GetChecked() ? ODS_CHECKED : 0) | (self->Default ? ODS_DEFAULT : 0);
            dis.hwndItem = reinterpret_cast<HWND>(menu);
            dis.hDC = ACanvas->GetHandle();
            dis.rcItem = ARect;
            dis.itemData = data;
            SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        };
    }
};

}  // namespace

int TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const RECT*)
{
    if (!IsMenu(Menu) || !IsWindow(Owner)) return 0;
    // The owner may still fill or change the menu now.
    if (!(Flags & TPM_NONOTIFY)) SendMessage(Owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Menu), 0);
    // The owner's handler may have destroyed the menu or its own window, so both are tested again.
    if (!IsMenu(Menu) || !IsWindow(Owner)) return 0;
    TTrackedMenu tracked;
    tracked.Fill(&tracked.Root, Menu, Owner);
    std::vector<TMenuItem*> items = controlsimpl::VisibleItemsOf(&tracked.Root);
    if (items.empty()) return 0;
    // Left and top alignment are 0 and cannot be tested for, so they are what remains. If both
    // flags of a direction are set, right wins over center and bottom over vertical center.
    const TPopupAlignment align = (Flags & TPM_RIGHTALIGN) ? paRight : (Flags & TPM_CENTERALIGN) ? paCenter : paLeft;
    const TVerticalPlace vertical = (Flags & TPM_BOTTOMALIGN)    ? TVerticalPlace::Bottom
                                    : (Flags & TPM_VCENTERALIGN) ? TVerticalPlace::Center
                                                                 : TVerticalPlace::Top;
    HWND shown = nullptr;
    // Answers 0 for separators and submenus, which have no command.
    auto commandOf = [&tracked](TMenuItem* i) {
        auto it = tracked.Ids.find(i);
        return it == tracked.Ids.end() ? 0u : it->second;
    };
    TMenuItem* chosen = TrackMenuItems(items, X, Y, align, vertical, shown, commandOf);
    const UINT id = chosen ? commandOf(chosen) : 0;
    if (Flags & TPM_RETURNCMD) return static_cast<int>(id);
    if (!chosen || !tracked.Ids.count(chosen)) return 0;
    // The owner may have gone while the menu was up. Only the low word carries the command, so
    // 0x12345 is posted as 0x2345, and the high word stays 0 as it does for a menu.
    if (!(Flags & TPM_NONOTIFY) && IsWindow(Owner)) PostMessage(Owner, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
    return 1;
}

#include "platform/controls/Menus.h"

#include "platform/controls/ActnList.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/MenuWindow.h"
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
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},     {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

String KeyText(WORD key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return String();
}

UINT gNextCommand = 1;
}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift)
{
    if (Key & 0xFF00) return 0;
    TShortCut s = Key;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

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

TShortCut TextToShortCut(const String& Text)
{
    String rest = Text;
    TShortCut mods = 0;
    for (bool more = true; more;) {
        more = false;
        for (auto [word, bit] : {std::pair<const char*, TShortCut>{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}) {
            size_t n = std::strlen(word);
            if (rest.size() > n && SameText(rest.substr(0, n), word)) {
                mods |= bit;
                rest.erase(0, n);
                more = true;
            }
        }
    }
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
    return ShortCut(static_cast<WORD>(Message.WParam & 0xFF), shift);
}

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

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(gNextCommand++) {}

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

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
    if (Index < 0 || Index > GetCount()) throw EListError("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Item->MenuChanged();
}

void TMenuItem::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount()) throw EListError("Menu index out of range");
    TMenuItem* item = FItems[Index];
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

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* i = FItems.back();
        FItems.pop_back();
        i->FParent = nullptr;
        delete i;
    }
}

int TMenuItem::IndexOf(TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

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
    if (FActionLink && FActionLink->GetAction()) FActionLink->Execute(this);
    else if (OnClick) OnClick(this);
}

TBasicAction* TMenuItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TMenuItem::SetAction(TBasicAction* Value)
{
    if (!Value) {
        delete FActionLink;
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
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Whoever listened may be going too: the items leave without telling.
    OnChange = nullptr;
    FItems->FMenu = nullptr;
}

namespace {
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
    if ((sc & 0xFF) == 0) return false;
    TMenuItem* item = FindShortCut(FItems.get(), sc);
    if (!item) return false;
    item->Click();
    return true;
}

TMenuItem* TMenu::FindItem(UINT Value) const { return FindCommand(FItems.get(), Value); }

// ---- the popup window -----------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(int X, int Y)
{
    if (FWindow) return;
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> items;
    for (int i = 0; i < GetItems()->GetCount(); ++i)
        if (GetItems()->GetItem(i)->GetVisible()) items.push_back(GetItems()->GetItem(i));
    if (items.empty()) return;

    // The window lives only while the menu is shown: it is gone before the
    // chosen item runs, and nothing that remembered it outlives it.
    auto window = std::make_unique<controlsimpl::TMenuWindow>(items);
    window->Measure();
    int x = Alignment == paRight ? X - window->GetWidth() : Alignment == paCenter ? X - window->GetWidth() / 2 : X;
    window->SetBounds(x, Y, window->GetWidth(), window->GetHeight());
    window->Show();
    window->ShowNow();
    FWindow = window->GetHandle();
    HWND previousCapture = GetCapture();
    SetCapture(FWindow);
    // Keys go to the menu while it is shown, whatever window has the focus.
    HHOOK hook = nullptr;
    hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR ||
                                  msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN))
            msg->hwnd = FWindow;
        return CallNextHookEx(hook, code, wParam, lParam);
    });
    TMenuItem* chosen = nullptr;
    {
        auto finish = guard::on_exit([&] {
            UnhookWindowsHookEx(hook);
            if (GetCapture() == FWindow) ReleaseCapture();
            if (previousCapture && IsWindow(previousCapture)) SetCapture(previousCapture);
            FWindow = nullptr;
            window.reset();
        });
        TModalLoopInfo info;
        info.Kind = "menu";
        info.Window = FWindow;
        for (TMenuItem* i : items)
            if (!i->IsLine()) info.Text += (info.Text.empty() ? "" : "\n") + StripHotkey(i->GetCaption());
        int answer = AnnounceModalLoop(info);
        if (answer != 0) {
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k]->GetCommand() == static_cast<UINT>(answer)) window->Choose(static_cast<int>(k));
            window->Done = true;
        }
        controlsimpl::TMenuWindow* shown = window.get();
        if (!shown->Done) RunModalLoop([shown] { return shown->Done; });
        chosen = shown->Chosen;
    }
    if (chosen) chosen->Click();
}

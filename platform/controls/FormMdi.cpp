// Frames and their documents: the frame's client window, activation among
// the documents, the frame's caption, merged menu bar and window list.
#include <algorithm>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/MenuWindow.h"
#include "platform/win/Input.h"
#include "platform/win/Mdi.h"
#include "platform/win/MessageQueue.h"

// A frame form holds an MDICLIENT window whose children are the document forms, and questions
// about documents are answered afresh from that window or from Screen's form list. Caption changes
// and activation lead to MDIChildrenChanged on the frame, which recomputes the title and then
// calls UpdateWindowMenu. That method rebuilds its entries from scratch, using FWindowMenuItems to
// tell them from the menu's own items. MenuBarItemsOf works out the merged bar on request and
// leaves both menus unchanged.
void TCustomForm::CreateWnd()
{
    // The frame's handle has to exist first: it is the parent of the client window and supplies
    // its initial size.
    TCustomControl::CreateWnd();
    if (FFormStyle != fsMDIForm) return;
    // Placed by AlignControls in what the aligned controls leave.
    FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, GetClientWidth(),
                                   GetClientHeight(), GetHandle());
    if (!FClientHandle) throw EOutOfResources("Error creating window");
    // Below the frame's own controls, which never lie over it.
    SetWindowPos(FClientHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Earlier calls return at once while the frame has no handle, so the title and window list
    // catch up here.
    MDIChildrenChanged();
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect)
{
    TCustomControl::AlignControls(AControl, Rect);
    // Alignment may run before there is a client window. Sizes are clamped because aligned
    // controls can overlap in a small frame: left 120 and right 100 would give a width of -20,
    // which becomes 0.
    if (FClientHandle && IsWindow(FClientHandle))
        SetWindowPos(FClientHandle, nullptr, Rect.left, Rect.top, std::max<int>(0, Rect.Width()),
                     std::max<int>(0, Rect.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::CMTextChanged(TMessage& Message)
{
    TCustomControl::CMTextChanged(Message);
    if (FFormStyle == fsMDIForm) MDIChildrenChanged();
    // A document's caption also appears in the frame's window list, and in its title while
    // maximized.
    if (FFormStyle == fsMDIChild)
        if (TCustomForm* frame = MDIFrame()) frame->MDIChildrenChanged();
}

TCustomForm* TCustomForm::MDIFrame() const
{
    TCustomForm* main = Application ? Application->GetMainForm() : nullptr;
    return main && main != this && main->FFormStyle == fsMDIForm ? main : nullptr;
}

TCustomForm* TCustomForm::GetActiveMDIChild() const
{
    if (!FClientHandle || !IsWindow(FClientHandle)) return nullptr;
    auto active = reinterpret_cast<HWND>(SendMessage(FClientHandle, WM_MDIGETACTIVE, 0, 0));
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(active));
    // A document being destroyed counts as no active document, which keeps its caption and menu
    // out of the frame.
    return form && !form->GetComponentState().Contains(csDestroying) ? form : nullptr;
}

std::vector<TCustomForm*> TCustomForm::MDIChildList() const
{
    // The two passes below cannot list a document twice: the first finds it by its window, the
    // second accepts it only without a handle.
    std::vector<TCustomForm*> list;
    if (FFormStyle != fsMDIForm) return list;
    auto usable = [](TCustomForm* f) {
        return f && f->FFormStyle == fsMDIChild && !f->GetComponentState().Contains(csDestroying);
    };
    // The windows in z-order: the active one on top, then as they were last used.
    if (FClientHandle && IsWindow(FClientHandle))
        for (HWND h : GetChildWindows(FClientHandle))
            if (auto* f = dynamic_cast<TCustomForm*>(TWinControl::FindControl(h)); usable(f)) list.push_back(f);
    // Documents that have not shown yet have no window to be found by.
    if (Screen)
        for (int i = 0; i < Screen->GetFormCount(); ++i)
            if (TCustomForm* f = Screen->GetForm(i); usable(f) && !f->HandleAllocated()) list.push_back(f);
    return list;
}

void TCustomForm::WMMDIActivate(TMessage& Message)
{
    DefaultHandler(Message);
    if (FFormStyle != fsMDIChild || !HandleAllocated()) return;
    // The document losing activation and the one gaining it both receive this message, with the
    // gaining window in LParam, so one sets false and the other true.
    SetActive(reinterpret_cast<HWND>(Message.LParam) == GetHandle());
    if (TCustomForm* frame = MDIFrame()) frame->MDIChildrenChanged();
}

void TCustomForm::Cascade()
{
    if (FClientHandle) SendMessage(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile()
{
    if (FClientHandle)
        SendMessage(FClientHandle, WM_MDITILE, TileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::ArrangeIcons()
{
    if (FClientHandle) SendMessage(FClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Next()
{
    // A null WParam means starting from the active document; LParam 0 steps forward and a nonzero
    // value, as in Previous, steps back.
    if (FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous()
{
    if (FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 1);
}

void TCustomForm::SetWindowMenu(TMenuItem* Value)
{
    if (FWindowMenu == Value) return;
    // The old entries must go before FWindowMenu changes, because UpdateWindowMenu looks for them
    // only in the current menu and would leave them behind in the old one.
    if (FWindowMenu) {
        for (TMenuItem* item : FWindowMenuItems)
            if (FWindowMenu->IndexOf(item) >= 0) delete item;
        FWindowMenuItems.clear();
        FWindowMenu->RemoveFreeNotification(this);
    }
    FWindowMenu = Value;
    if (Value) Value->FreeNotification(this);
    UpdateWindowMenu();
}

void TCustomForm::MDIChildrenChanged()
{
    if (FFormStyle != fsMDIForm || GetComponentState().Contains(csDestroying) || !HandleAllocated()) return;
    TCustomForm* active = GetActiveMDIChild();
    String text = GetCaption();
    // With the frame captioned "Editor" and a maximized document "a.txt", the title reads "Editor
    // - [a.txt]"; otherwise it is just "Editor".
    if (active && active->HandleAllocated() && IsZoomed(active->GetHandle()))
        text += " - [" + active->GetCaption() + "]";
    if (GetWindowText(GetHandle()) != text) SetWindowText(GetHandle(), text);
    UpdateWindowMenu();
    // The bar shows the active document's menu merged in.
    if (FMenu) SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
}

std::vector<TCustomForm*> TCustomForm::ListedDocuments() const
{
    // The documents in the order they were made.
    std::vector<TCustomForm*> documents;
    // Unlike MDIChildList, this ignores z-order, so switching documents does not reshuffle the
    // list, and hidden documents are left out.
    if (Screen)
        for (int i = 0; i < Screen->GetFormCount(); ++i)
            if (TCustomForm* f = Screen->GetForm(i); f->FFormStyle == fsMDIChild && f->GetVisible() &&
                                                     !f->GetComponentState().Contains(csDestroying))
                documents.push_back(f);
    return documents;
}

namespace {

void BringBack(TCustomForm* Document)
{
    // Only a minimized document changes state; a maximized one stays maximized.
    if (Document->GetWindowState() == wsMinimized) Document->SetWindowState(wsNormal);
    Document->Show();
}

}  // namespace

void TCustomForm::UpdateWindowMenu()
{
    if (!FWindowMenu) return;
    // Removal comes before the early returns, so closing the last document also clears its entry
    // and the separator. An entry no longer in the menu is forgotten, not deleted.
    for (TMenuItem* item : FWindowMenuItems)
        if (FWindowMenu->IndexOf(item) >= 0) delete item;
    FWindowMenuItems.clear();
    if (GetComponentState().Contains(csDestroying)) return;
    std::vector<TCustomForm*> documents = ListedDocuments();
    if (documents.empty()) return;
    TCustomForm* active = GetActiveMDIChild();
    auto add = [this](TMenuItem* item) {
        FWindowMenu->Add(item);
        FWindowMenuItems.push_back(item);
    };
    // The separator is added only below existing items, so the list never opens with a line.
    if (FWindowMenu->GetCount() > 0) {
        auto* line = new TMenuItem(nullptr);
        line->SetCaption("-");
        add(line);
    }
    // As many as the keyboard can reach by number; the active document is
    // always among them, in the last place when it comes later.
    constexpr size_t numbered = 9;
    const size_t shown = std::min(documents.size(), numbered);
    auto at = std::find(documents.begin(), documents.end(), active);
    // With 12 documents and the active one at index 10, it swaps with index 8 and is shown as
    // number 9, while the displaced one stays reachable through the chooser. Without an active
    // document, find returns end and nothing moves.
    if (at != documents.end() && static_cast<size_t>(at - documents.begin()) >= numbered)
        std::iter_swap(documents.begin() + (numbered - 1), at);
    for (size_t i = 0; i < shown; ++i) {
        TCustomForm* document = documents[i];
        auto* item = new TMenuItem(nullptr);
        // The ampersand makes the digit the access key: the third document, "Notes", becomes "&3
        // Notes".
        item->SetCaption("&" + std::to_string(i + 1) + " " + document->GetCaption());
        item->SetChecked(document == active);
        item->RadioItem = true;
        item->OnClick = [document](TObject*) { BringBack(document); };
        add(item);
    }
    // Nine documents fit without the extra item; the tenth brings it in.
    if (documents.size() <= numbered) return;
    // The rest are chosen from a list of them all.
    auto* more = new TMenuItem(nullptr);
    more->SetCaption("其他窗口(&M)...");
    more->OnClick = [this](TObject*) {
        // The list is fetched at the click, so it reflects documents opened or closed since the
        // menu was built and is free of the swap above.
        TCustomForm* chosen = controlsimpl::ChooseMdiDocument(ListedDocuments(), GetActiveMDIChild());
        // A document that went while the list was open is not brought back.
        std::vector<TCustomForm*> now = ListedDocuments();
        // Until it is found in the fresh list, the pointer is only compared, never dereferenced.
        if (chosen && std::find(now.begin(), now.end(), chosen) != now.end()) BringBack(chosen);
    };
    add(more);
}

namespace controlsimpl {

std::vector<TMenuItem*> MenuBarItemsOf(TCustomForm* Form, TMainMenu* Menu)
{
    // Menu must not be null. Without an active document that has a menu, these items are returned
    // in their existing order, unsorted.
    std::vector<TMenuItem*> items = VisibleItemsOf(Menu->GetItems());
    TCustomForm* document = Form->GetFormStyle() == fsMDIForm ? Form->GetActiveMDIChild() : nullptr;
    TMainMenu* own = document ? document->GetMenu() : nullptr;
    if (!own) return items;
    std::vector<TMenuItem*> theirs = VisibleItemsOf(own->GetItems());
    // A document's group takes the place of the frame's group of the same number.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](TMenuItem* i) {
                                   // Only visible document items count, so a hidden one does not
                                   // displace a frame group. Frame groups 0, 1, 9 and document
                                   // groups 1, 2 give 0, 1, 2, 9, with 1 taken from the document.
                                   return std::any_of(theirs.begin(), theirs.end(),
                                                      [i](TMenuItem* t) { return t->GroupIndex == i->GroupIndex; });
                               }),
                items.end());
    items.insert(items.end(), theirs.begin(), theirs.end());
    // The sort must be stable so that items sharing a group number keep their menu order.
    std::stable_sort(items.begin(), items.end(),
                     [](TMenuItem* a, TMenuItem* b) { return a->GroupIndex < b->GroupIndex; });
    return items;
}

}  // namespace controlsimpl

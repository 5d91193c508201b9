/*
 * Keeps an ordered list of pages with one of them active, and draws and hit-tests the row of tabs
 * above them. Sheets join and leave through SetPageControl, which keeps the list and each sheet's
 * back link in step. Clicks, Ctrl+Tab and calls from code all end in ChangeActivePage, which swaps
 * the visible sheet and raises the change events for user actions only. Tab positions are not
 * stored: TabRect measures them from the captions, and painting and hit testing both rely on it.
 */
#include <algorithm>

#include "platform/controls/ComCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Text.h"

// ---- TTabSheet ----------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetAlign(alClient);
    // A sheet stays hidden until ChangeActivePage shows it.
    SetVisible(false);
    ControlStyle += csAcceptsControls;
}

TTabSheet::~TTabSheet()
{
    // Takes the sheet off the list, which would otherwise keep a pointer to a destroyed page.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (FPageControl == Value) return;
    // The old control lets go first, because RemovePage clears the back link that InsertPage then
    // sets for the new one.
    if (FPageControl) FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

// Counts pages with hidden tabs too, so the index fits FPages but not always the position among
// the tabs seen. Without a page control it is -1.
int TTabSheet::GetPageIndex() const
{
    if (!FPageControl) return -1;
    auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    if (FPageControl) FPageControl->Invalidate();
}

// ---- TPageControl --------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetInitialBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
    ControlStyle += csAcceptsControls;
}

TPageControl::~TPageControl()
{
    // With the link cleared, a sheet destroyed later does not call RemovePage on a control that is
    // gone.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    if (!FActivePage) ChangeActivePage(Page, false);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    int index = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (FActivePage == Page) {
        // Cleared first, so that ChangeActivePage has no old page to hide and does not touch the
        // leaving sheet.
        FActivePage = nullptr;
        // After the erase the same index is the following page. Of A, B, C, removing an active B
        // (1) activates C; removing an active C (2) gives min(2, 1) = 1, which is B.
        if (!FPages.empty()) ChangeActivePage(FPages[std::min(index, GetPageCount() - 1)], false);
    }
    Invalidate();
}

int TPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value)
{
    // An index out of range leaves no page active.
    SetActivePage(Value >= 0 && Value < GetPageCount() ? FPages[Value] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value && Value->FPageControl != this) return;
    ChangeActivePage(Value, false);
}

void TPageControl::ShowControl(TControl* AControl)
{
    if (auto* page = dynamic_cast<TTabSheet*>(AControl); page && page->FPageControl == this) SetActivePage(page);
    TCustomControl::ShowControl(AControl);
}

// Returns true only if the page changed. OnChanging can veto a user's change before anything is
// altered; OnChange runs when the new page is already active.
bool TPageControl::ChangeActivePage(TTabSheet* Page, bool ByUser)
{
    if (Page == FActivePage) return false;
    if (ByUser && OnChanging) {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow) return false;
    }
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    if (Page) {
        // The new page is shown in front before the old one is hidden, so the page area is not
        // left bare in between.
        Page->SetVisible(true);
        Page->BringToFront();
    }
    if (old) old->SetVisible(false);
    Invalidate();
    if (ByUser && OnChange) OnChange(this);
    return true;
}

int TPageControl::TabHeight() { return TMeasureCanvas(GetFont()).TextHeight("Qg") + 6; }

// Walks the tabs from x = 2, each as wide as its caption plus 12. Captions of 30 and 20 pixels
// give tabs from 2 to 44 and from 44 to 76. A hidden tab takes no room and, like an index out of
// range, gives an empty rectangle.
TRect TPageControl::TabRect(int Index)
{
    TMeasureCanvas canvas(GetFont());
    int x = 2;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (!FPages[i]->FTabVisible) {
            if (i == Index) return TRect();
            continue;
        }
        int w = canvas.TextWidth(FPages[i]->GetCaption()) + 12;
        if (i == Index) return Rect(x, 2, x + w, 2 + TabHeight());
        x += w;
    }
    return TRect();
}

int TPageControl::IndexOfTabAt(int X, int Y)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        TRect r = TabRect(i);
        // Right and bottom edges are excluded, so a shared edge belongs to the tab on its right,
        // and a hidden tab's empty rectangle matches nothing.
        if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return i;
    }
    return -1;
}

void TPageControl::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // The body starts at TabHeight() + 2 in Paint; the further 2 here and on the other sides keep
    // pages off its raised edge.
    Rect.top += TabHeight() + 2 + 2;
    Rect.left += 2;
    Rect.right -= 2;
    Rect.bottom -= 2;
}

void TPageControl::SelectNextPage(bool GoForward)
{
    int n = GetPageCount();
    if (n == 0) return;
    int i = GetActivePageIndex();
    for (int k = 0; k < n; ++k) {
        // Wraps at both ends: of three pages, forward from 2 gives 0 and back from 0 gives 2.
        // Pages with hidden tabs are skipped, and n steps at most end the search.
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        if (FPages[i]->FTabVisible) {
            ChangeActivePage(FPages[i], true);
            return;
        }
    }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        int i = IndexOfTabAt(X, Y);
        if (i >= 0) {
            if (CanFocus() && !Focused()) SetFocus();
            ChangeActivePage(FPages[i], true);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::CMDialogKey(TMessage& Message)
{
    if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && FActivePage &&
        (Focused() || ContainsControl(TWinControl::FindControl(GetFocus())))) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogKey(Message);
}

void TPageControl::Paint()
{
    TCanvas* c = GetCanvas();
    RECT client = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(client);
    int th = TabHeight();
    RECT body = Rect(0, th + 2, client.right, client.bottom);
    DrawEdge(c->GetHandle(), &body, EDGE_RAISED, BF_RECT);
    c->SetFont(GetFont());
    for (int i = 0; i < GetPageCount(); ++i) {
        if (!FPages[i]->FTabVisible) continue;
        RECT r = TabRect(i);
        bool active = FPages[i] == FActivePage;
        // The active tab is enlarged and reaches one row into the body, painting over its top edge
        // so that tab and page look joined. With a tab height of 19 the body starts at row 21 and
        // the tab fills through row 21.
        if (active) r = Rect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 1);
        c->GetBrush()->SetColor(GetColor());
        c->FillRect(r);
        DrawEdge(c->GetHandle(), &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        c->GetBrush()->SetStyle(bsClear);
        ::DrawText(c->GetHandle(), FPages[i]->GetCaption(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (active && Focused()) {
            RECT fr = Rect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 2);
            ::DrawFocusRect(c->GetHandle(), &fr);
        }
    }
}

void TPageControl::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // The focus rectangle is drawn only while focused, so gaining or losing focus needs a repaint.
    Invalidate();
}

void TPageControl::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    Invalidate();
}

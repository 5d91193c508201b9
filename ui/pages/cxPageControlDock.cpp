// The page control as a dock site: every control docked onto it gets a page
// of its own, named after it, and leaves with that page.

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/pages/cxPC.h"

namespace {

// A caption as a tab shows it: up to the first line break.
String FirstLine(const String& Text)
{
    // Either character ends the line, so "Report\r\nDraft" gives "Report"; a text that starts with
    // a break gives an empty string.
    size_t end = Text.find_first_of("\r\n");
    return end == String::npos ? Text : Text.substr(0, end);
}

}  // namespace

// Looks only at the first control of each page: a control further down on a page is not found, and
// neither is null.
TcxTabSheet* TcxPageControl::PageOfDockClient(TControl* Client) const
{
    if (!Client) return nullptr;
    for (TcxTabSheet* page : FPages)
        if (page->GetControlCount() > 0 && page->GetControl(0) == Client) return page;
    return nullptr;
}

void TcxPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)
{
    // A control that already has a page here is refused as a new client.
    CanDock = PageOfDockClient(Client) == nullptr;
    TcxCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TcxPageControl::PositionDockRect(TDragDockObject* DragDockObject)
{
    RECT r{};
    ::GetWindowRect(GetHandle(), &r);
    DragDockObject->SetDockRect(r);
}

// Gives a new client its own page. A client that already has one is not docked again; its page
// just moves to the last position.
int TcxPageControl::DockClient(TDragDockObject* DragDockObject, TPoint)
{
    TControl* client = DragDockObject->GetControl();
    if (TcxTabSheet* page = PageOfDockClient(client)) {
        page->SetPageIndex(GetPageCount() - 1);
        return 0;
    }
    auto* sheet = new TcxTabSheet(this);
    // While this is set, DoAddDockClient parents the client to the new page. The guard clears it
    // on every way out, exceptions included, so a later docking cannot land on this page.
    FNewDockSheet = sheet;
    auto done = guard::on_exit([this] { FNewDockSheet = nullptr; });
    try {
        if (dynamic_cast<TCustomForm*>(client)) sheet->SetCaption(client->GetCaption());
        sheet->SetPageControl(this);
        TRect r = DragDockObject->GetDockRect();
        // The dock rectangle is in screen coordinates, the client wants ours: with our origin at x
        // 480, a left edge of 500 becomes 20.
        TPoint o = ClientToScreen(Point(0, 0));
        client->Dock(this, TRect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y});
    } catch (...) {
        delete sheet;
        throw;
    }
    // Pages may have been freed by other ways than undocking. Their old pointers are only compared
    // here, not followed, and dropped before the new page joins the list.
    std::erase_if(FDockSheets, [this](TcxTabSheet* p) { return std::find(FPages.begin(), FPages.end(), p) == FPages.end(); });
    FDockSheets.push_back(sheet);
    sheet->SetTabVisible(client->GetVisible());
    if (client->GetVisible()) SetActivePage(sheet);
    client->SetAlign(alClient);
    return 0;
}

void TcxPageControl::CMDockClient(TMessage& Message)
{
    auto* info = reinterpret_cast<TDockClientInfo*>(Message.LParam);
    Message.Result = DockClient(info->DockSource, info->MousePos);
}

void TcxPageControl::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    if (FNewDockSheet) Client->SetParent(FNewDockSheet);
    else TcxCustomTabControl::DoAddDockClient(Client, ARect);
}

bool TcxPageControl::UndockClient(TWinControl*, TControl* Client)
{
    // Noted while the client is still the first control of its page; DoRemoveDockClient deletes
    // that page later, when a search by client could fail.
    FUndockingSheet = PageOfDockClient(Client);
    Client->SetAlign(alNone);
    return true;
}

void TcxPageControl::CMUnDockClient(TMessage& Message)
{
    bool allowed = UndockClient(reinterpret_cast<TWinControl*>(Message.WParam),
                                reinterpret_cast<TControl*>(Message.LParam));
    // A result of 0 lets the client go, 1 keeps it.
    Message.Result = allowed ? 0 : 1;
}

void TcxPageControl::DoRemoveDockClient(TControl* Client)
{
    TcxCustomTabControl::DoRemoveDockClient(Client);
    TcxTabSheet* page = FUndockingSheet;
    if (!page && !IsGoing()) {
        // A client freed while docked has left its page already: the empty
        // page made for it goes too.
        for (TcxTabSheet* p : FPages)
            if (p->GetControlCount() == 0 && std::find(FDockSheets.begin(), FDockSheets.end(), p) != FDockSheets.end()) {
                page = p;
                break;
            }
    }
    // During teardown no page is deleted from here.
    if (!page || IsGoing()) return;
    std::erase(FDockSheets, page);
    // The page goes with its client; the next one shows when it was shown.
    if (page == FActivePage) SelectNextPage(true);
    // Cleared before the delete, so that it does not outlive the page.
    FUndockingSheet = nullptr;
    delete page;
}

void TcxPageControl::CMDockNotification(TMessage& Message)
{
    auto* client = reinterpret_cast<TControl*>(Message.WParam);
    auto* what = reinterpret_cast<TMessage*>(Message.LParam);
    Message.Result = 0;
    TcxTabSheet* page = PageOfDockClient(client);
    if (!page) return;
    // The page follows its client: a new caption renames the tab, showing or hiding the client
    // shows or hides it.
    if (what->Msg == CM_TEXTCHANGED) page->SetCaption(FirstLine(client->GetCaption()));
    else if (what->Msg == CM_VISIBLECHANGED) page->SetTabVisible(what->WParam != 0);
}

void TcxPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomTabControl::MouseDown(Button, Shift, X, Y);
    // Handlers run by the base class may have cost the control its window, so this is tested after
    // the call.
    if (Button != mbLeft || !HandleAllocated() || IsBeingDestroyed()) return;
    int visible = GetTabAtPoint(X, Y);
    if (visible == -1) return;
    // Hidden pages have no tab: with page 1 of three hidden, visible tab 1 is page 2.
    int index = GetVisibleTabs()->GetItem(visible);
    if (index < 0 || index >= GetPageCount()) return;
    TcxTabSheet* page = FPages[index];
    TControl* client = page->GetControlCount() > 0 ? page->GetControl(0) : nullptr;
    // An ordinary control placed first on a page is not docked here and must not be dragged off.
    if (!client || client->GetHostDockSite() != this) return;
    // A double click floats the client. A single press only arms the drag, which starts once the
    // mouse has moved, so a plain click still just selects the tab.
    if (Shift.Contains(ssDouble)) client->ManualDock(nullptr);
    else client->BeginDrag(false);
}

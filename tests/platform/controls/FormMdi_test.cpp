// A frame with three documents: activation, maximising, arranging, the
// caption, the merged menu bar, the window list and closing in any order.
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Mdi.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using FormMdiTest = ControlsTest;

struct TDocument {
    TForm* Form;
    TEdit* Edit;
};

// The frame (the main form, a tool panel on top) and documents A, B and C
// shown in that order; every activation and deactivation is logged as
// "A+" / "A-".
struct TScene {
    TForm* Frame = nullptr;
    TPanel* Tools = nullptr;
    std::vector<TDocument> Docs;
    // Shared with the handlers, which may outlive the scene while the forms go.
    std::shared_ptr<std::vector<String>> Log = std::make_shared<std::vector<String>>();

    TForm* A() const { return Docs[0].Form; }
    TForm* B() const { return Docs[1].Form; }
    TForm* C() const { return Docs[2].Form; }
    TForm* J() const { return Docs.at(9).Form; }
    HWND Client() const { return Frame->GetClientHandle(); }
    HWND ActiveHandle() const { return reinterpret_cast<HWND>(SendMessage(Client(), WM_MDIGETACTIVE, 0, 0)); }

    TForm* AddDocument(const String& Name, int X, int Y)
    {
        auto* form = new TForm(Application);
        form->SetFormStyle(fsMDIChild);
        form->SetCaption(Name);
        form->SetBounds(X, Y, 220, 160);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 100, 22);
        form->OnActivate = [log = Log, Name](TObject*) { log->push_back(Name + "+"); };
        form->OnDeactivate = [log = Log, Name](TObject*) { log->push_back(Name + "-"); };
        form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
        form->Show();
        ProcessPendingMessages();
        Docs.push_back({form, edit});
        return form;
    }
};

void Build(TScene& s)
{
    Application->CreateForm(s.Frame);
    s.Frame->SetFormStyle(fsMDIForm);
    s.Frame->SetCaption("Frame");
    s.Frame->SetBounds(50, 40, 800, 600);
    s.Tools = new TPanel(s.Frame);
    s.Tools->SetParent(s.Frame);
    s.Tools->SetAlign(alTop);
    s.Tools->SetHeight(30);
    s.Frame->Show();
    ProcessPendingMessages();
    s.AddDocument("A", 10, 10);
    s.AddDocument("B", 40, 40);
    s.AddDocument("C", 70, 70);
}

// Where a window lies in its parent's client area.
TRect PlaceOf(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), &r);
    return r;
}

TRect ClientArea(HWND client)
{
    RECT r;
    GetClientRect(client, &r);
    return r;
}

TPoint CaptionPoint(TForm* f)
{
    RECT r;
    GetWindowRect(f->GetHandle(), &r);
    return Point(r.left + 40, r.top + GetSystemMetrics(SM_CYSIZEFRAME) + 5);
}

TEST_F(FormMdiTest, DocumentsLiveInTheFramesClientAndTheLastShownIsActive)
{
    TScene s;
    Build(s);
    ASSERT_NE(s.Client(), nullptr);
    EXPECT_EQ(GetParent(s.Client()), s.Frame->GetHandle());
    // The client takes what the tool panel leaves.
    const TRect fc = s.Frame->GetClientRect();
    EXPECT_EQ(PlaceOf(s.Client()), Rect(0, 30, fc.right, fc.bottom));
    for (auto& d : s.Docs) {
        EXPECT_EQ(GetParent(d.Form->GetHandle()), s.Client());
        EXPECT_TRUE(GetWindowLong(d.Form->GetHandle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    }
    // The bounds of a document are its place in the client.
    EXPECT_EQ(PlaceOf(s.B()->GetHandle()), Rect(40, 40, 260, 200));
    EXPECT_EQ(s.B()->GetBoundsRect(), Rect(40, 40, 260, 200));

    EXPECT_EQ(*s.Log, (std::vector<String>{"A+", "A-", "B+", "B-", "C+"}));
    EXPECT_EQ(s.ActiveHandle(), s.C()->GetHandle());
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.C());
    EXPECT_TRUE(s.C()->GetActive());
    EXPECT_FALSE(s.A()->GetActive());
    EXPECT_FALSE(s.B()->GetActive());
    EXPECT_EQ(GetFocus(), s.Docs[2].Edit->GetHandle());
    EXPECT_EQ(Screen->GetActiveForm(), s.C());
    ASSERT_EQ(s.Frame->GetMDIChildCount(), 3);
    EXPECT_EQ(s.Frame->GetMDIChildren(0), s.C());
    EXPECT_EQ(s.Frame->GetMDIChildren(1), s.B());
    EXPECT_EQ(s.Frame->GetMDIChildren(2), s.A());
    // Nothing of it is the frame's caption while no document is maximised.
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame");
}

TEST_F(FormMdiTest, AClickTheKeyboardAndTheNextCommandMoveTheActivation)
{
    TScene s;
    Build(s);
    s.Log->clear();

    // A press on A's caption (A lies partly under B and C).
    Input::Click(TInputButton::Left, CaptionPoint(s.A()));
    ProcessPendingMessages();
    EXPECT_EQ(*s.Log, (std::vector<String>{"C-", "A+"}));
    EXPECT_EQ(s.ActiveHandle(), s.A()->GetHandle());
    EXPECT_EQ(s.Frame->GetMDIChildren(0), s.A());
    EXPECT_EQ(GetFocus(), s.Docs[0].Edit->GetHandle());
    EXPECT_EQ(Screen->GetActiveForm(), s.A());

    // The keyboard going into B makes B the active one, the focus staying where it went.
    s.Log->clear();
    s.Docs[1].Edit->SetFocus();
    EXPECT_EQ(*s.Log, (std::vector<String>{"A-", "B+"}));
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.B());
    EXPECT_EQ(GetFocus(), s.Docs[1].Edit->GetHandle());

    // Next visits every document before coming back; Previous goes back.
    std::vector<TCustomForm*> seen;
    for (int i = 0; i < 3; ++i) {
        s.Frame->Next();
        seen.push_back(s.Frame->GetActiveMDIChild());
    }
    EXPECT_EQ(seen, (std::vector<TCustomForm*>{s.A(), s.C(), s.B()}));
    s.Frame->Previous();
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.C());

    // Ctrl+F6 from inside a document does the same.
    Input::HoldModifiers(false, true, false);
    Key(VK_F6);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_NE(s.Frame->GetActiveMDIChild(), s.C());
}

TEST_F(FormMdiTest, MaximisingShowsTheDocumentInTheFramesCaptionAndPassesOn)
{
    TScene s;
    Build(s);
    const TRect area = ClientArea(s.Client());
    const TRect cBounds = s.C()->GetBoundsRect();

    s.C()->SetWindowState(wsMaximized);
    EXPECT_TRUE(IsZoomed(s.C()->GetHandle()));
    EXPECT_EQ(s.C()->GetWindowState(), wsMaximized);
    // Its client area is the client's; its frame and caption lie outside.
    RECT inClient{0, 0, 0, 0};
    GetClientRect(s.C()->GetHandle(), &inClient);
    EXPECT_EQ(TRect(inClient), area);
    POINT origin{0, 0};
    MapWindowPoints(s.C()->GetHandle(), s.Client(), &origin, 1);
    EXPECT_EQ(origin, (POINT{0, 0}));
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame - [C]");
    EXPECT_EQ(s.Frame->GetCaption(), "Frame");
    BOOL maximized = false;
    SendMessage(s.Client(), WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_TRUE(maximized);

    // The document's caption follows into the frame's.
    s.C()->SetCaption("C2");
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame - [C2]");

    // Another document activated takes the maximised state over.
    s.Frame->Next();
    TForm* now = dynamic_cast<TForm*>(s.Frame->GetActiveMDIChild());
    ASSERT_EQ(now, s.B());
    EXPECT_TRUE(IsZoomed(s.B()->GetHandle()));
    EXPECT_FALSE(IsZoomed(s.C()->GetHandle()));
    EXPECT_EQ(s.C()->GetWindowState(), wsNormal);
    EXPECT_EQ(s.C()->GetBoundsRect(), cBounds);
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame - [B]");

    // The frame grown, the maximised document grows with it.
    s.Frame->SetBounds(50, 40, 900, 650);
    GetClientRect(s.B()->GetHandle(), &inClient);
    EXPECT_EQ(TRect(inClient), ClientArea(s.Client()));

    s.B()->SetWindowState(wsNormal);
    EXPECT_EQ(s.B()->GetBoundsRect(), Rect(40, 40, 260, 200));
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame");
}

TEST_F(FormMdiTest, TheBarShowsTheFramesMenuMergedWithTheActiveDocuments)
{
    TScene s;
    auto* menu = new TMainMenu(nullptr);
    auto item = [](TMenu* m, const String& caption, BYTE group) {
        auto* i = new TMenuItem(m);
        i->SetCaption(caption);
        i->GroupIndex = group;
        m->GetItems()->Add(i);
        return i;
    };
    TMenuItem* file = item(menu, "&File", 0);
    TMenuItem* window = item(menu, "&Window", 9);
    Build(s);
    s.Frame->SetMenu(menu);
    auto* cMenu = new TMainMenu(s.C());
    TMenuItem* edit = item(cMenu, "&Edit", 1);
    TMenuItem* document = item(cMenu, "&Document", 0);
    const int heightBefore = s.C()->GetClientHeight();
    s.C()->SetMenu(cMenu);
    // A document's menu makes no bar in the document.
    EXPECT_EQ(s.C()->GetClientHeight(), heightBefore);

    using Items = std::vector<TMenuItem*>;
    EXPECT_EQ(controlsimpl::MenuBarItemsOf(s.Frame, menu), (Items{document, edit, window}));
    s.Frame->Next();   // B has no menu: the frame's own
    EXPECT_EQ(controlsimpl::MenuBarItemsOf(s.Frame, menu), (Items{file, window}));

    // The keys of both menus work from inside the document.
    std::vector<String> ran;
    edit->ShortCut = ShortCut('E', TShiftState{ssCtrl});
    edit->OnClick = [&](TObject*) { ran.push_back("edit"); };
    file->ShortCut = ShortCut('O', TShiftState{ssCtrl});
    file->OnClick = [&](TObject*) { ran.push_back("file"); };
    s.C()->Show();
    ASSERT_EQ(s.Frame->GetActiveMDIChild(), s.C());
    ASSERT_EQ(GetFocus(), s.Docs[2].Edit->GetHandle());
    Input::HoldModifiers(false, true, false);
    Key('E');
    Key('O');
    Input::ReleaseModifiers();
    EXPECT_EQ(ran, (std::vector<String>{"edit", "file"}));
    s.Frame->SetMenu(nullptr);
    delete menu;
}

TEST_F(FormMdiTest, CascadeTileAndArrangeIconsPlaceTheDocumentsExactly)
{
    TScene s;
    Build(s);
    const TRect area = ClientArea(s.Client());
    const int cw = area.Width(), ch = area.Height();
    // z-order: C (active), B, A.
    s.Frame->Tile();   // horizontal by default: one above the other, the active on top
    EXPECT_EQ(s.C()->GetBoundsRect(), Rect(0, 0, cw, ch / 3));
    EXPECT_EQ(s.B()->GetBoundsRect(), Rect(0, ch / 3, cw, 2 * (ch / 3)));
    EXPECT_EQ(s.A()->GetBoundsRect(), Rect(0, 2 * (ch / 3), cw, ch));
    s.Frame->TileMode = tbVertical;
    s.Frame->Tile();
    EXPECT_EQ(s.C()->GetBoundsRect(), Rect(0, 0, cw / 3, ch));
    EXPECT_EQ(s.B()->GetBoundsRect(), Rect(cw / 3, 0, 2 * (cw / 3), ch));
    EXPECT_EQ(s.A()->GetBoundsRect(), Rect(2 * (cw / 3), 0, cw, ch));
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.C());

    // Cascade: from the bottom of the z-order up, one caption step apart.
    s.C()->SetWindowState(wsMaximized);
    s.Frame->Cascade();
    EXPECT_FALSE(IsZoomed(s.C()->GetHandle()));
    const int d = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    const int w = cw * 3 / 4, h = ch * 3 / 4;
    EXPECT_EQ(s.A()->GetBoundsRect(), Bounds(0, 0, w, h));
    EXPECT_EQ(s.B()->GetBoundsRect(), Bounds(d, d, w, h));
    EXPECT_EQ(s.C()->GetBoundsRect(), Bounds(2 * d, 2 * d, w, h));
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame");

    // Minimised documents lie along the bottom, left to right; the active
    // one minimised hands the activation on.
    const int iw = GetSystemMetrics(SM_CXMIN), ih = GetSystemMetrics(SM_CYMIN);
    s.A()->SetWindowState(wsMinimized);
    s.C()->SetWindowState(wsMinimized);
    EXPECT_EQ(s.A()->GetBoundsRect(), Bounds(0, ch - ih, iw, ih));
    EXPECT_EQ(s.C()->GetBoundsRect(), Bounds(iw, ch - ih, iw, ih));
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.B());
    // Tiling leaves their row free.
    s.Frame->Tile();
    EXPECT_EQ(s.B()->GetBoundsRect(), Rect(0, 0, cw, ch - ih));
    // A restored, its slot is free; arranging closes the gap.
    s.A()->SetWindowState(wsNormal);
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.A());
    s.Frame->ArrangeIcons();
    EXPECT_EQ(s.C()->GetBoundsRect(), Bounds(0, ch - ih, iw, ih));
}

// A Window menu given to the frame.
TMenuItem* WindowMenuOf(TForm* Frame)
{
    auto* menu = new TMenuItem(Frame);
    menu->SetCaption("&Window");
    Frame->SetWindowMenu(menu);
    return menu;
}

// The entries of a menu as it shows them, the checked one marked "*".
std::vector<String> Entries(TMenuItem* Menu)
{
    std::vector<String> out;
    for (int i = 0; i < Menu->GetCount(); ++i)
        out.push_back(Menu->GetItem(i)->GetCaption() + (Menu->GetItem(i)->GetChecked() ? "*" : ""));
    return out;
}

TEST_F(FormMdiTest, ClosingInAnyOrderActivatesTheNextAndTheFrameFollows)
{
    TScene s;
    Build(s);
    TMenuItem* windowMenu = WindowMenuOf(s.Frame);
    auto captions = [windowMenu] { return Entries(windowMenu); };
    EXPECT_EQ(captions(), (std::vector<String>{"&1 A", "&2 B", "&3 C*"}));
    // Chosen from the list, a document becomes the active one.
    windowMenu->GetItem(0)->Click();
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.A());
    EXPECT_EQ(captions(), (std::vector<String>{"&1 A*", "&2 B", "&3 C"}));
    // z-order now: A, C, B.

    // B, not the active one, goes: A stays active.
    s.Log->clear();
    s.B()->Close();
    ProcessPendingMessages();
    EXPECT_EQ(s.Frame->GetMDIChildCount(), 2);
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.A());
    EXPECT_TRUE(s.Log->empty());
    EXPECT_EQ(captions(), (std::vector<String>{"&1 A*", "&2 C"}));

    // The active one, maximised, goes: the next one takes over maximised.
    s.A()->SetWindowState(wsMaximized);
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame - [A]");
    s.A()->Close();
    ProcessPendingMessages();
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.C());
    EXPECT_EQ(*s.Log, (std::vector<String>{"C+"}));
    EXPECT_TRUE(IsZoomed(s.C()->GetHandle()));
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame - [C]");
    EXPECT_EQ(GetFocus(), s.Docs[2].Edit->GetHandle());
    EXPECT_EQ(captions(), (std::vector<String>{"&1 C*"}));

    // Ctrl+F4 closes the last.
    Input::HoldModifiers(false, true, false);
    Key(VK_F4);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(s.Frame->GetMDIChildCount(), 0);
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), nullptr);
    EXPECT_EQ(s.ActiveHandle(), nullptr);
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), "Frame");
    EXPECT_TRUE(captions().empty());
    EXPECT_TRUE(s.Frame->GetActive());
}

// Past nine documents the window list numbers nine (the active one among
// them) and offers the rest in a list of every document; the one chosen
// there with the keys comes back and becomes the active one.
TEST_F(FormMdiTest, PastNineDocumentsTheListOffersTheRestInADialog)
{
    TScene s;
    Build(s);
    TMenuItem* windowMenu = WindowMenuOf(s.Frame);
    auto captions = [windowMenu] { return Entries(windowMenu); };
    for (char c = 'D'; c <= 'I'; ++c) s.AddDocument(String(1, c), 10, 10);
    // Nine: every one numbered, nothing more.
    EXPECT_EQ(captions(), (std::vector<String>{"&1 A", "&2 B", "&3 C", "&4 D", "&5 E", "&6 F", "&7 G", "&8 H",
                                               "&9 I*"}));
    // Ten: the tenth, active, takes the ninth place, and the rest come through the list.
    s.AddDocument("J", 10, 10);
    const std::vector<String> ten{"&1 A", "&2 B", "&3 C", "&4 D", "&5 E", "&6 F", "&7 G", "&8 H", "&9 J*",
                                  "其他窗口(&M)..."};
    EXPECT_EQ(captions(), ten);
    s.A()->Show();
    EXPECT_EQ(captions().at(8), "&9 I");

    // The list names all ten, the active one selected; Esc leaves everything as it was.
    std::vector<String> shown;
    auto answer = [&](std::vector<int> Keys) {
        SetModalHook([&shown, Keys](const TModalLoopInfo& info) {
            shown.push_back(info.Caption);
            auto* dialog = dynamic_cast<TForm*>(TWinControl::FindControl(info.Window));
            TListBox* list = nullptr;
            for (int i = 0; dialog && i < dialog->GetControlCount(); ++i)
                if (auto* l = dynamic_cast<TListBox*>(dialog->GetControl(i))) list = l;
            if (!list) return static_cast<int>(mrCancel);
            for (int i = 0; i < list->GetItems()->GetCount(); ++i) shown.push_back(list->GetItems()->Get(i));
            shown.push_back("selected " + std::to_string(list->GetItemIndex()));
            for (int vk : Keys) Input::KeyPress(vk);
            return 0;
        });
    };
    s.J()->SetWindowState(wsMinimized);
    s.A()->Show();
    answer({VK_ESCAPE});
    windowMenu->GetItem(9)->Click();
    EXPECT_EQ(shown, (std::vector<String>{"选择窗口", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "selected 0"}));
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.A());
    EXPECT_EQ(s.J()->GetWindowState(), wsMinimized);

    // Down to the last and Enter: the minimised tenth comes back, active.
    shown.clear();
    answer({VK_END, VK_RETURN});
    windowMenu->GetItem(9)->Click();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(s.Frame->GetActiveMDIChild(), s.J());
    EXPECT_EQ(s.J()->GetWindowState(), wsNormal);
    EXPECT_EQ(captions(), ten);
}

// Documents lying outside the client give it scroll bars that reach to
// them, exactly from the first pixel outside; scrolling moves the documents
// and the bars go once everything lies inside again or one is maximised.
TEST_F(FormMdiTest, TheClientScrollsToDocumentsOutsideIt)
{
    TScene s;
    Build(s);
    const HWND client = s.Client();
    auto bars = [&] {
        ProcessPendingMessages();
        const LONG style = GetWindowLong(client, GWL_STYLE);
        return String((style & WS_HSCROLL) ? "H" : "-") + ((style & WS_VSCROLL) ? "V" : "-");
    };
    auto info = [&](int bar) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(client, bar, &si);
        return std::vector<int>{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
    };
    EXPECT_EQ(bars(), "--");
    const TRect area = ClientArea(client);
    // Right at the edge: nothing outside. One pixel further: a bar over that pixel.
    s.C()->SetBounds(area.right - 220, 70, 220, 160);
    EXPECT_EQ(bars(), "--");
    s.C()->SetBounds(area.right - 219, 70, 220, 160);
    EXPECT_EQ(bars(), "H-");
    EXPECT_EQ(info(SB_HORZ), (std::vector<int>{0, area.right, area.Width(), 0}));
    // A page to the right moves every document that one pixel; nothing lies outside now.
    SendMessage(client, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(s.A()->GetLeft(), 9);
    EXPECT_EQ(s.C()->GetBoundsRect().right, area.right);
    EXPECT_EQ(bars(), "--");

    // Above the top: the vertical bar starts there (C moved in, so that the
    // bar's room leaves nothing outside sideways); to its top brings B in.
    s.C()->SetLeft(100);
    s.B()->SetTop(-50);
    EXPECT_EQ(bars(), "-V");
    EXPECT_EQ(info(SB_VERT), (std::vector<int>{-50, area.bottom - 1, area.Height(), 0}));
    SendMessage(client, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(s.B()->GetTop(), 0);
    EXPECT_EQ(s.A()->GetTop(), 60);
    EXPECT_EQ(bars(), "--");

    // Both ways out; a maximised document hides the bars while it is so.
    s.C()->SetBounds(area.right + 100, area.bottom + 40, 220, 160);
    EXPECT_EQ(bars(), "HV");
    s.A()->SetWindowState(wsMaximized);
    EXPECT_EQ(bars(), "--");
    EXPECT_EQ(TRect(ClientArea(client)), area);
    s.A()->SetWindowState(wsNormal);
    EXPECT_EQ(bars(), "HV");

    // The mouse on the bar's right arrow scrolls one caption's height.
    SCROLLBARINFO sb;
    ASSERT_TRUE(GetScrollBarInfo(client, OBJID_HSCROLL, &sb));
    const int left = s.A()->GetLeft();
    const TPoint arrow(sb.rcScrollBar.right - sb.dxyLineButton / 2, (sb.rcScrollBar.top + sb.rcScrollBar.bottom) / 2);
    Input::MouseDown(TInputButton::Left, arrow);
    Input::MouseUp(TInputButton::Left, arrow);
    ProcessPendingMessages();
    EXPECT_EQ(s.A()->GetLeft(), left - GetSystemMetrics(SM_CYCAPTION));
}

// Screen points on the frame's bar, along its middle, of each document
// button found there (minimise, restore, close), from the right end.
std::vector<POINT> DocumentButtonPoints(TForm* Frame)
{
    POINT o{0, 0};
    ClientToScreen(Frame->GetHandle(), &o);
    RECT c;
    GetClientRect(Frame->GetHandle(), &c);
    const int y = o.y - GetSystemMetrics(SM_CYMENU) / 2;
    std::vector<POINT> at(3, POINT{-1, -1});
    for (int x = o.x + c.right - 1; x >= o.x + c.right - 80; --x) {
        const int k = controlsimpl::MenuBarDocumentButtonAt(Frame, Frame->GetMenu(), POINT{x, y});
        if (k >= 0 && at[k].x < 0) at[k] = POINT{x - 5, y};
    }
    return at;
}

void Press(POINT at)
{
    Input::MouseDown(TInputButton::Left, Point(at.x, at.y));
    ProcessPendingMessages();
}

void Release(POINT at)
{
    Input::MouseUp(TInputButton::Left, Point(at.x, at.y));
    ProcessPendingMessages();
}

// The scene with a menu of one item on the frame's bar.
struct TMenuScene : TScene {
    std::unique_ptr<TMainMenu> Menu = std::make_unique<TMainMenu>(nullptr);
    TMenuScene()
    {
        auto* file = new TMenuItem(Menu.get());
        file->SetCaption("&File");
        Menu->GetItems()->Add(file);
        Build(*this);
        Frame->SetMenu(Menu.get());
    }
    ~TMenuScene() { Frame->SetMenu(nullptr); }
};

// A maximised document has no caption to be restored by: the frame's bar
// carries its buttons, and each does its command when let go over it.
struct TButtonCase {
    const char* Name;
    int Button;
    TWindowState After;
    int DocumentsAfter;
};

class FormMdiButtons : public ControlsTest, public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(FormMdiButtons, TheBarCarriesTheMaximisedDocumentsButtons)
{
    const TButtonCase& t = GetParam();
    TMenuScene s;
    // Not maximised: the bar has none of them.
    for (POINT p : DocumentButtonPoints(s.Frame)) EXPECT_EQ(p.x, -1);
    s.C()->SetWindowState(wsMaximized);
    const std::vector<POINT> at = DocumentButtonPoints(s.Frame);
    ASSERT_GT(at[0].x, 0);
    ASSERT_LT(at[0].x, at[1].x);
    ASSERT_LT(at[1].x, at[2].x);
    // The menu's own item is where it was.
    POINT first{5, 0};
    ClientToScreen(s.Frame->GetHandle(), &first);
    EXPECT_EQ(controlsimpl::MenuBarItemAt(s.Frame, s.Menu.get(), POINT{first.x, at[0].y}), 0);

    // Pressed and moved off, nothing happens when let go elsewhere.
    const POINT away{at[t.Button].x, at[t.Button].y + 30};
    Press(at[t.Button]);
    EXPECT_EQ(GetCapture(), s.Frame->GetHandle());
    Input::MouseMove(Point(away.x, away.y));
    Release(away);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsZoomed(s.C()->GetHandle()));
    EXPECT_EQ(s.Frame->GetMDIChildCount(), 3);

    // Pressed, nothing yet; let go on it, its command is done.
    Press(at[t.Button]);
    EXPECT_TRUE(IsZoomed(s.C()->GetHandle()));
    Release(at[t.Button]);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(s.Frame->GetMDIChildCount(), t.DocumentsAfter);
    if (t.DocumentsAfter == 3) EXPECT_EQ(s.C()->GetWindowState(), t.After);
    // The buttons and the frame's caption follow the document shown now.
    TCustomForm* active = s.Frame->GetActiveMDIChild();
    ASSERT_NE(active, nullptr);
    const bool zoomed = IsZoomed(active->GetHandle());
    EXPECT_EQ(DocumentButtonPoints(s.Frame)[1].x > 0, zoomed);
    EXPECT_EQ(GetWindowText(s.Frame->GetHandle()), zoomed ? "Frame - [" + active->GetCaption() + "]" : String("Frame"));
}

INSTANTIATE_TEST_SUITE_P(EachButton, FormMdiButtons,
                         ::testing::Values(TButtonCase{"minimise", 0, wsMinimized, 3},
                                           TButtonCase{"restore", 1, wsNormal, 3},
                                           TButtonCase{"close", 2, wsNormal, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A document that cannot be minimised shows that button disabled: a press
// on it does nothing.
TEST_F(FormMdiTest, ADisabledDocumentButtonDoesNothing)
{
    TMenuScene s;
    s.C()->BorderIcons = TBorderIcons{biSystemMenu, biMaximize};
    s.C()->RecreateWnd();
    s.C()->SetWindowState(wsMaximized);
    ASSERT_TRUE(IsZoomed(s.C()->GetHandle()));
    const std::vector<POINT> at = DocumentButtonPoints(s.Frame);
    ASSERT_GT(at[0].x, 0);
    Press(at[0]);
    EXPECT_EQ(GetCapture(), nullptr);
    Release(at[0]);
    EXPECT_EQ(s.C()->GetWindowState(), wsMaximized);
}

TEST_F(FormMdiTest, ADocumentClosedWithoutAnAnswerIsMinimised)
{
    TScene s;
    Build(s);
    s.B()->OnClose = nullptr;
    s.B()->Close();
    ProcessPendingMessages();
    EXPECT_EQ(s.B()->GetWindowState(), wsMinimized);
    EXPECT_TRUE(IsIconic(s.B()->GetHandle()));
    EXPECT_EQ(s.Frame->GetMDIChildCount(), 3);
}

TEST_F(FormMdiTest, ADocumentNeedsAFrame)
{
    TForm* plain = nullptr;
    Application->CreateForm(plain);
    auto* doc = new TForm(Application);
    doc->SetFormStyle(fsMDIChild);
    try {
        doc->Show();
        FAIL() << "shown without a frame";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message, "Cannot create form. No MDI forms are currently active");
    }
    EXPECT_FALSE(doc->HandleAllocated());
}

// A frame's main menu (items three deep) and its Window menu, an item of
// that menu, in a form stream: read into a fresh form, both name the menu
// and item read from the same stream, and the Window menu holds its own
// items only, not the list of the documents the written frame had open.
// A stream naming no component, or one of the wrong kind, for either is
// refused naming the form and the property, as is one cut at any byte, and
// the form read into keeps its menus and components.
TEST_F(FormMdiTest, AFramesMenusReadBackBoundWithoutItsListOfDocuments)
{
    TScene s;
    Build(s);
    delete s.Tools;
    s.Tools = nullptr;
    s.Frame->SetName("Frame");
    auto* main = new TMainMenu(s.Frame);
    main->SetName("MainMenu1");
    const auto add = [&s](TMenuItem* Parent, const String& Name, const String& Caption) {
        auto* item = new TMenuItem(s.Frame);
        item->SetName(Name);
        item->SetCaption(Caption);
        Parent->Add(item);
        return item;
    };
    TMenuItem* file = add(main->GetItems(), "FileItem", "文件(&F)");
    add(file, "OpenItem", "打开(&O)");
    TMenuItem* recent = add(file, "RecentItem", "最近(&R)");
    add(recent, "FirstRecent", "甲.sec")->SetChecked(true);
    TMenuItem* window = add(main->GetItems(), "WindowItem", "窗口(&W)");
    add(window, "TileItem", "平铺(&T)");
    add(window, "CascadeItem", "层叠(&C)");
    s.Frame->SetMenu(main);
    s.Frame->SetWindowMenu(window);
    const std::vector<String> own = {"平铺(&T)", "层叠(&C)"};
    ASSERT_EQ(Entries(window), (std::vector<String>{"平铺(&T)", "层叠(&C)", "-", "&1 A", "&2 B", "&3 C*"}));
    const String bytes = testsupport::Written(s.Frame);
    EXPECT_EQ(bytes.find("&1 A"), String::npos);
    // The documents go, so that the frame read, a second one, has none to list.
    for (const TDocument& d : s.Docs) delete d.Form;
    s.Docs.clear();
    ProcessPendingMessages();
    EXPECT_EQ(Entries(window), own);

    {
        std::unique_ptr<TForm> read(new TForm(nullptr));
        testsupport::ReadInto(read.get(), bytes);
        auto* readMain = dynamic_cast<TMainMenu*>(read->FindComponent("MainMenu1"));
        auto* readWindow = dynamic_cast<TMenuItem*>(read->FindComponent("WindowItem"));
        ASSERT_NE(readMain, nullptr);
        ASSERT_NE(readWindow, nullptr);
        EXPECT_EQ(read->GetMenu(), readMain);
        EXPECT_EQ(read->GetWindowMenu(), readWindow);
        EXPECT_EQ(readWindow->GetParent(), readMain->GetItems());
        EXPECT_EQ(Entries(readWindow), own);
        EXPECT_EQ(Entries(readMain->GetItems()), (std::vector<String>{"文件(&F)", "窗口(&W)"}));
        TMenuItem* readFile = readMain->GetItems()->GetItem(0);
        EXPECT_EQ(Entries(readFile), (std::vector<String>{"打开(&O)", "最近(&R)"}));
        EXPECT_EQ(Entries(readFile->GetItem(1)), (std::vector<String>{"甲.sec*"}));
        EXPECT_EQ(read->FindComponent("FirstRecent"), readFile->GetItem(1)->GetItem(0));
        // Written again, the menu read gives what the first one did.
        EXPECT_EQ(testsupport::Written(readMain), testsupport::Written(main));
    }

    // A form with menus of its own, which a refused read leaves in place.
    const auto refused = [&](const String& Bytes, const String& Named, const char* What) {
        SCOPED_TRACE(What);
        std::unique_ptr<TForm> read(new TForm(nullptr));
        auto* oldMenu = new TMainMenu(read.get());
        oldMenu->SetName("OldMenu");
        auto* oldWindow = new TMenuItem(read.get());
        oldWindow->SetName("OldWindow");
        oldMenu->GetItems()->Add(oldWindow);
        read->SetMenu(oldMenu);
        read->SetWindowMenu(oldWindow);
        try {
            testsupport::ReadInto(read.get(), Bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            if (!Named.empty()) EXPECT_NE(E.Message.find(Named), String::npos) << E.Message;
        }
        EXPECT_EQ(read->GetMenu(), oldMenu);
        EXPECT_EQ(read->GetWindowMenu(), oldWindow);
        EXPECT_EQ(read->GetComponentCount(), 2);
        EXPECT_EQ(oldMenu->GetItems()->GetCount(), 1);
        EXPECT_EQ(read->GetFormStyle(), fsNormal);
        EXPECT_EQ(read->GetName(), "");
    };
    const auto replaced = [&bytes](const String& From, const String& To) {
        String out = bytes;
        const size_t at = out.find(From);
        EXPECT_NE(at, String::npos) << From;
        return at == String::npos ? out : out.replace(at, From.size(), To);
    };
    const String menuRef = String("\x04" "Menu\x07\x09" "MainMenu1");
    const String windowRef = String("\x0A" "WindowMenu\x07\x0A" "WindowItem");
    refused(replaced(menuRef, String("\x04" "Menu\x07\x07" "NoMenu1")), "TForm.Menu", "a menu of no name");
    refused(replaced(windowRef, String("\x0A" "WindowMenu\x07\x07" "NoItem1")), "TForm.WindowMenu",
            "a window menu of no name");
    refused(replaced(menuRef, String("\x04" "Menu\x07\x0A" "WindowItem")), "TForm.Menu", "an item as the menu");
    refused(replaced(windowRef, String("\x0A" "WindowMenu\x07\x09" "MainMenu1")), "TForm.WindowMenu",
            "a menu as the window menu");
    refused(replaced(windowRef, String("\x0A" "WindowMenu\x06\x0A" "WindowItem")), "TForm.WindowMenu",
            "a text for the window menu");
    for (size_t cut = 0; cut < bytes.size(); ++cut) refused(bytes.substr(0, cut), String(), "cut");
}

}  // namespace

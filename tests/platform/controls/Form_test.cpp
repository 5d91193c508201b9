// Modal forms, how forms close, and a captioned form drawn whole.
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMenu.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "platform/win/Hook.h"

#include "tests/platform/win/WakeUps.h"

namespace {


using FormBase = ControlsTest;

// A form whose window menu lost its size commands obeys them no more, from
// the menu or from anywhere else; the menu taken back restores them.
TEST_F(FormBase, SizeCommandsTakenOutOfTheWindowMenuAreRefused)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsSizeToolWin);
    form->BorderIcons = TBorderIcons{biSystemMenu};
    form->Show();
    HWND h = form->GetHandle();
    HMENU menu = GetSystemMenu(h, false);
    ASSERT_NE(menu, nullptr);
    // Asking again without a reset gives the same handle, so the deletions below change the menu
    // the window goes by, not a throwaway copy.
    EXPECT_EQ(GetSystemMenu(h, false), menu);
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    // Seven items sit at positions 0 to 6, so position 7 is one past the end: the call reports
    // failure and removes nothing.
    EXPECT_FALSE(DeleteMenu(menu, 7, MF_BYPOSITION));
    // The separator goes by position, so it has to go while all seven items are in place; at most
    // one item follows it, so deleting the three commands first would move it up from 5.
    EXPECT_TRUE(DeleteMenu(menu, 5, MF_BYPOSITION));   // the separator
    for (UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE}) EXPECT_TRUE(DeleteMenu(menu, command, MF_BYCOMMAND));
    std::vector<UINT> left;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) left.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(left, (std::vector<UINT>{SC_MOVE, SC_SIZE, SC_CLOSE}));

    // The commands are sent straight to the window with no menu open, so the refusal must come
    // from handling the command, not from a missing entry to pick.
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    EXPECT_FALSE(IsIconic(h));

    // Passing true puts the standard menu back and returns null instead of a handle; the handle in
    // menu must not be used after this.
    EXPECT_EQ(GetSystemMenu(h, true), nullptr);
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(form->GetWindowState(), wsMaximized);

    // Closing is still on the menu.
    GetSystemMenu(h, false);
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Running the queue first makes the check hold whether the form closes at once or through a
    // posted message.
    ProcessPendingMessages();
    EXPECT_FALSE(form->GetVisible());

    // A window without a menu in its frame has none to give.
    TForm* bare = new TForm(Application);
    bare->SetBorderStyle(bsNone);
    bare->Show();
    EXPECT_EQ(GetSystemMenu(bare->GetHandle(), false), nullptr);
    delete bare;
    delete form;
}

// A maximised form minimised (by its menu or the desktop) and restored is
// maximised again, over the work area; restored once more it takes its
// own bounds.
TEST_F(FormBase, AMaximisedFormMinimisedComesBackMaximised)
{
    TForm* form = new TForm(Application);
    form->SetBounds(50, 60, 400, 300);
    // Maximising before the first Show must not lose the bounds set above, as the second restore
    // has to find them again.
    form->SetWindowState(wsMaximized);
    form->Show();
    const HWND h = form->GetHandle();
    RECT work, r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_EQ(form->GetWindowState(), wsMinimized);
    ASSERT_TRUE(IsIconic(h));
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, work);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    GetWindowRect(h, &r);
    // SetBounds takes width and height while RECT holds edges: 50 + 400 gives the right edge 450,
    // and 60 + 300 the bottom edge 360.
    EXPECT_EQ(r, (RECT{50, 60, 450, 360}));
    delete form;
}

// The hook runs when the modal loop starts, and its nonzero return becomes the form's answer. The
// form still closes in the usual order, query and then close, before ShowModal returns.
TEST_F(FormBase, ShowModalAnsweredByTheHook)
{
    TForm* form = new TForm(Application);
    form->SetCaption("Settings");
    std::vector<String> events;
    // The handler leaves its bool alone, so the value it arrives with lets the form close.
    form->OnCloseQuery = [&](TObject*, bool&) { events.push_back("query"); };
    form->OnClose = [&](TObject*, TCloseAction& a) {
        events.push_back("close");
        // Hiding is the action proposed to the handler. It is left as it is, which is why the form
        // can still be read after ShowModal.
        EXPECT_EQ(a, caHide);
    };
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "form");
        EXPECT_EQ(info.Caption, "Settings");
        return mrOk;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->GetVisible());
    EXPECT_EQ(events, (std::vector<String>{"query", "close"}));
    EXPECT_FALSE(form->FormState.Contains(fsModal));
}

// The hook returns 0, so the loop goes on and takes real keys. Escape presses the Cancel button
// and the first query refuses that answer; Enter then presses the default button, the second query
// agrees, and ShowModal returns mrOk, not the earlier mrCancel.
TEST_F(FormBase, ShowModalRunsUntilAButtonAnswers)
{
    TForm* main = new TForm(Application);
    main->Show();
    TForm* form = new TForm(Application);
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->ModalResult = mrOk;
    ok->SetDefault(true);
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetTop(30);
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    // The first close is refused; the user then presses Enter.
    int queries = 0;
    form->OnCloseQuery = [&](TObject*, bool& canClose) {
        // The count rises before it is compared: the first query sees 1 > 1 and refuses, the
        // second sees 2 > 1 and agrees.
        canClose = ++queries > 1;
        // The key has to be queued here, since the hook has already returned; without it nothing
        // would be left to answer the loop.
        if (!canClose) Input::KeyPress(VK_RETURN);
    };
    SetModalHook([&](const TModalLoopInfo&) {
        EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));   // the rest of the program waits
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
    // A form that is already visible cannot be shown modally. The inner parentheses keep the macro
    // from reading the comma as one between its own arguments.
    EXPECT_THROW((form->Show(), form->ShowModal()), EInvalidOperation);
}

TEST_F(FormBase, AModalFormThatFreesItselfGoesAfterItsAnswer)
{
    TForm* form = new TForm(Application);
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    bool gone = false;
    // The flag is a local because the form's own fields cannot be read once it is freed.
    form->OnDestroy = [&](TObject*) { gone = true; };
    SetModalHook([&](const TModalLoopInfo&) {
        // The hook itself gives no answer, so the mrCancel that ShowModal returns comes from
        // Close.
        form->Close();
        return 0;
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_FALSE(gone);   // the caller may still read it
    ProcessPendingMessages();
    EXPECT_TRUE(gone);
}

// This test sets no hook and queues no input, so nothing can end the loop. ShowModal then throws
// instead of waiting forever, and has to hide the form and take fsModal off on that way out too.
TEST_F(FormBase, AModalLoopNobodyAnswersFailsAndCleansUp)
{
    TForm* form = new TForm(Application);
    EXPECT_THROW(form->ShowModal(), EModalLoopUnanswered);
    EXPECT_FALSE(form->GetVisible());
    EXPECT_FALSE(form->FormState.Contains(fsModal));
}

TEST_F(FormBase, CloseActions)
{
    TForm* main = nullptr;
    // The first form made through CreateForm becomes the application's main form, which the end of
    // this test relies on; the other form is made with plain new and so does not.
    Application->CreateForm(main);
    main->Show();
    TForm* other = new TForm(Application);
    other->Show();
    bool destroyed = false;
    other->OnDestroy = [&](TObject*) { destroyed = true; };
    TCloseAction action = caNone;
    // The handler holds action by reference, so assigning the variable between calls chooses what
    // the next Close does.
    other->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
    other->Close();
    EXPECT_TRUE(other->GetVisible());   // caNone keeps it
    action = caMinimize;
    other->Close();
    EXPECT_EQ(other->GetWindowState(), wsMinimized);
    action = caFree;
    other->Close();
    EXPECT_FALSE(destroyed);            // freed once the queued messages are handled
    ProcessPendingMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->GetFormCount(), 1);

    // Closing the main form ends the application's loop.
    EXPECT_FALSE(Application->GetTerminated());
    // The message is posted, not sent, so it waits in the queue until Run starts its loop. Run
    // returns because handling it closes the main form.
    PostMessage(main->GetHandle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_FALSE(main->GetVisible());
}

// A form whose window is marked never to activate, as drop-downs are.
class TNeverActiveForm : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        // The base class fills in Params first; the bit is then added with an or, which keeps the
        // extended styles already chosen.
        TForm::CreateParams(Params);
        Params.ExStyle |= WS_EX_NOACTIVATE;
    }
};

TEST_F(FormBase, AFormMarkedNeverToActivateIsShownAndRaisedButLeavesTheActiveForm)
{
    struct TCase {
        const char* Name;
        std::function<void(TForm*)> ShowIt;
    };
    const TCase cases[] = {
        {"Show", [](TForm* f) { f->Show(); }},
        {"Visible", [](TForm* f) { f->SetVisible(true); }},
    };
    // Both ways of showing get their own pair of forms and their own counter, so nothing carries
    // over from one case to the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* main = new TForm(Application);
        main->SetBounds(0, 0, 300, 200);
        main->Show();
        // Without this precondition the later check that the main form is still active would prove
        // nothing.
        ASSERT_EQ(GetActiveWindow(), main->GetHandle());
        int activations = 0;
        TForm* popup = new TNeverActiveForm(Application);
        // The popup covers x 20 to 120 and y 20 to 100, wholly inside the main form's 300 by 200.
        // The point 50, 50 is thus over both, and the window found there is the upper one.
        popup->SetBounds(20, 20, 100, 80);
        popup->OnActivate = [&](TObject*) { ++activations; };
        c.ShowIt(popup);
        ProcessPendingMessages();
        EXPECT_TRUE(IsWindowVisible(popup->GetHandle()));
        EXPECT_EQ(GetActiveWindow(), main->GetHandle());
        EXPECT_EQ(activations, 0);
        // It lies above the form that stays active.
        EXPECT_EQ(WindowFromPoint(POINT{50, 50}), popup->GetHandle());
        delete popup;
        delete main;
    }
}

using FormIdle = ControlsTest;

TEST_F(FormIdle, AShownFormThatNobodyUsesMakesNoWakeUps)
{
    TForm* form = new TForm(Application);
    form->SetBounds(10, 10, 300, 200);
    form->SetCaption("idle");
    TButton* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption("OK");
    TLabel* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("nothing happens");
    label->SetTop(40);
    form->Show();
    // Showing the form queues work of its own; it is handled before the count starts, so that it
    // is not taken for a wake-up of the idle form.
    ProcessPendingMessages();
    EXPECT_EQ(WakeUpsOver(5000), 0);
}

// A captioned form with a main menu, a page control and a status bar, and a
// message box over it, drawn headless and checked at named pixels.
TEST_F(FormBase, ACaptionedFormShowsItsMenuBarPagesStatusBarAndAMessageBox)
{
    TForm* form = new TForm(Application);
    form->SetCaption("剖面图");
    form->SetBounds(40, 40, 640, 480);
    auto* menu = new TMainMenu(form);
    for (const char* caption : {"文件(&F)", "编辑(&E)"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        menu->GetItems()->Add(item);
    }
    form->SetMenu(menu);
    auto* status = new TStatusBar(form);
    status->SetParent(form);
    status->SimpleText = "就绪";
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetAlign(alClient);
    for (const char* caption : {"剖面", "钻孔"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
    }
    form->Show();
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    RECT client;
    GetClientRect(h, &client);
    // Pixels are named in client coordinates, whose row 0 lies just under the menu bar. The menu
    // bar therefore takes rows -menuH to -1, and the middle of the caption is at -menuH - captionH
    // / 2.
    const int menuH = GetSystemMetrics(SM_CYMENU), captionH = GetSystemMetrics(SM_CYCAPTION);

    // The layout: the status bar whole at the bottom of the client area, the
    // pages above it.
    EXPECT_EQ(status->GetBoundsRect(), Rect(0, client.bottom - 19, client.right, client.bottom));
    // The pages end at client.bottom - 19, the row where the status bar begins, so the two neither
    // overlap nor leave a gap.
    EXPECT_EQ(pages->GetBoundsRect(), Rect(0, 0, client.right, client.bottom - 19));

    // Looks for one pixel that differs from the ground, with the right and bottom edges left out.
    // It shows that something is drawn there, not which text it is.
    auto inkIn = [h](const TRect& r, COLORREF ground) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetScreenPixel(h, x, y) != ground) return true;
        return false;
    };
    struct Pixel {
        const char* name;
        int x, y;
        COLORREF colour;
    };
    // These points lie near the right edge, away from the texts at the left, so plain background
    // is expected at them.
    const Pixel pixels[] = {
        {"caption bar", client.right - 60, -menuH - captionH / 2, GetSysColor(COLOR_ACTIVECAPTION)},
        {"menu bar beyond its items", client.right - 4, -menuH / 2, GetSysColor(COLOR_MENU)},
        {"menu bar's last row", client.right - 4, -1, GetSysColor(COLOR_MENU)},
        {"status bar face", client.right - 20, client.bottom - 10, GetSysColor(COLOR_BTNFACE)},
        {"status bar's last row", client.right - 20, client.bottom - 1, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(GetScreenPixel(h, p.x, p.y), p.colour) << p.name;
    // Text: the menu bar's first item, the status text, the first tab's caption.
    EXPECT_TRUE(inkIn(Rect(0, -menuH, 40, 0), GetSysColor(COLOR_MENU))) << "menu bar item";
    EXPECT_TRUE(inkIn(Rect(2, client.bottom - 19, 40, client.bottom), GetSysColor(COLOR_BTNFACE))) << "status text";
    TRect tab = pages->TabRect(0);
    // The rectangle is drawn in from the tab's sides, so that the tab's own edge lines do not
    // count as ink.
    EXPECT_TRUE(inkIn(Rect(tab.left + 3, tab.top + 3, tab.right - 3, tab.bottom - 2), GetSysColor(COLOR_BTNFACE)))
        << "first tab";

    // A message box over the form: each button whole inside the box, its
    // dark lower edge drawn and the face below it.
    bool looked = false;
    SetModalHook([&](const TModalLoopInfo& info) {
        auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(info.Window));
        EXPECT_NE(box, nullptr);
        // EXPECT_NE does not stop the lambda, and a fatal assertion cannot be used where a value
        // is returned, so null is caught here. The IDCANCEL then also fails the IDNO check on the
        // message box.
        if (!box) return IDCANCEL;
        ProcessPendingMessages();   // the box paints
        for (TControl* c : box->GetControls()) {
            if (!dynamic_cast<TButton*>(c)) continue;
            TRect b = c->GetBoundsRect();
            int x = (b.left + b.right) / 2;
            // The bottom of a rectangle is exclusive: b.bottom - 1 is the button's last row, and
            // b.bottom is the first row of the box below it.
            COLORREF edge = GetScreenPixel(info.Window, x, b.bottom - 1);
            EXPECT_TRUE(edge == GetSysColor(COLOR_3DDKSHADOW) || edge == GetSysColor(COLOR_WINDOWFRAME))
                << c->GetCaption();
            EXPECT_EQ(GetScreenPixel(info.Window, x, b.bottom), GetSysColor(COLOR_BTNFACE)) << c->GetCaption();
            // Without this flag the test would pass if the box had no buttons, as the loop would
            // then check nothing.
            looked = true;
        }
        return IDNO;
    });
    EXPECT_EQ(Application->MessageBox("保存修改吗？", "剖面图", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(looked);
}

TEST_F(ControlsTest, DraggingTheCaptionMovesTheFormAndEscapePutsItBack)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    ProcessPendingMessages();
    RECT window;
    GetWindowRect(form->GetHandle(), &window);
    POINT client{0, 0};
    ClientToScreen(form->GetHandle(), &client);
    // The point is halfway between the window's top and the top of its client area, which is
    // inside the caption as this form has no menu bar. The hit test below confirms it before the
    // mouse is used.
    const POINT caption{window.left + 120, (window.top + client.y) / 2 + 1};
    ASSERT_EQ(SendMessage(form->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    Input::MouseDown(TInputButton::Left, caption);
    Input::MouseMove(POINT{caption.x + 25, caption.y + 10});
    Input::MouseMove(POINT{caption.x + 35, caption.y - 5});
    Input::MouseUp(TInputButton::Left, POINT{caption.x + 35, caption.y - 5});
    ProcessPendingMessages();
    // The form follows the pointer's offset from where it was pressed, not the sum of the moves:
    // 100 + 35 and 100 - 5 give 135, 95, and the size stays 300 by 200.
    EXPECT_EQ(form->GetBoundsRect(), Rect(135, 95, 435, 295));

    // The form moved by the same 35, -5, so this is the same spot on its caption.
    const POINT again{caption.x + 35, caption.y - 5};
    Input::MouseDown(TInputButton::Left, again);
    Input::MouseMove(POINT{again.x + 50, again.y + 50});
    // Escape comes while the button is still down. It ends the drag, so the release after it must
    // not put the form at 185, 145.
    Input::KeyPress(VK_ESCAPE);
    Input::MouseUp(TInputButton::Left, POINT{again.x + 50, again.y + 50});
    ProcessPendingMessages();
    EXPECT_EQ(form->GetBoundsRect(), Rect(135, 95, 435, 295));
}

}  // namespace

// Modal forms and how forms close.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "platform/win/Hook.h"

namespace {

// Idle means no wake-ups: the messages the queue hands out while the
// virtual clock runs on, each of them a time an idle program would have woken.
int WakeUpsOver(DWORD ms)
{
    int taken = 0;
    HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int, WPARAM w, LPARAM) -> LRESULT {
        if (w == PM_REMOVE) ++taken;
        return 0;
    });
    RunFor(ms);
    UnhookWindowsHookEx(hook);
    return taken;
}

using FormBase = ControlsTest;

TEST_F(FormBase, ShowModalAnsweredByTheHook)
{
    TForm* form = new TForm(Application);
    form->SetCaption("Settings");
    std::vector<String> events;
    form->OnCloseQuery = [&](TObject*, bool&) { events.push_back("query"); };
    form->OnClose = [&](TObject*, TCloseAction& a) {
        events.push_back("close");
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
        canClose = ++queries > 1;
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
    EXPECT_THROW((form->Show(), form->ShowModal()), EInvalidOperation);
}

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
    Application->CreateForm(main);
    main->Show();
    TForm* other = new TForm(Application);
    other->Show();
    bool destroyed = false;
    other->OnDestroy = [&](TObject*) { destroyed = true; };
    TCloseAction action = caNone;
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
    PostMessage(main->GetHandle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_FALSE(main->GetVisible());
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
    ProcessPendingMessages();
    EXPECT_EQ(WakeUpsOver(5000), 0);
}

}  // namespace

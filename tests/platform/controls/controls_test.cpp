/*
 * Drives forms and controls through their public interface and checks what follows: notifications,
 * inherited colours and fonts, layout, focus, keys, modal loops, menus, mouse clicks, closing and
 * exceptions. Input is simulated or posted, and ProcessPendingMessages lets the queued messages
 * take effect before results are read. Modal loops are answered through SetModalHook, which must
 * be set before the call that starts the loop. A nonzero return from the hook becomes the loop's
 * answer, while zero leaves the decision to the input that the hook queued.
 */
#include <vector>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

// A windowed control that remembers the CM_ notifications it receives.
class TRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Grows with every recorded message, so a test clears it before the change it wants to
    // observe.
    std::vector<UINT> Seen;
    bool Saw(UINT msg) const { return std::find(Seen.begin(), Seen.end(), msg) != Seen.end(); }

protected:
    void Dispatch(TMessage& M) override
    {
        // The range includes CM_BASE and stops short of CN_BASE, which keeps ordinary window
        // messages out of the record.
        if (M.Msg >= CM_BASE && M.Msg < CN_BASE) Seen.push_back(M.Msg);
        // Passing the message on keeps the control's normal behaviour; without it the
        // notifications would be recorded but have no effect.
        TCustomControl::Dispatch(M);
    }
};

using ControlsBase = ControlsTest;

TEST_F(ControlsBase, SettersSendTheirNotifications)
{
    TForm* form = new TForm(Application);
    auto* r = new TRecorder(form);
    r->SetParent(form);
    struct Case {
        const char* what;
        std::function<void()> change;
        UINT msg;
    };
    // The cases run in order on the same control and build on each other. By the time the parent's
    // colour and font change, the control has a colour and font of its own, yet it must still be
    // told.
    const Case cases[] = {
        {"color", [&] { r->SetColor(clRed); }, CM_COLORCHANGED},
        {"enabled", [&] { r->SetEnabled(false); }, CM_ENABLEDCHANGED},
        {"visible", [&] { r->SetVisible(false); }, CM_VISIBLECHANGED},
        {"text", [&] { r->SetText("x"); }, CM_TEXTCHANGED},
        {"cursor", [&] { r->SetCursor(crHandPoint); }, CM_CURSORCHANGED},
        {"font", [&] { r->GetFont()->SetSize(14); }, CM_FONTCHANGED},
        {"parent colour", [&] { form->SetColor(clYellow); }, CM_PARENTCOLORCHANGED},
        {"parent font", [&] { form->GetFont()->SetName("宋体"); }, CM_PARENTFONTCHANGED},
        {"show hint", [&] { form->SetShowHint(true); }, CM_PARENTSHOWHINTCHANGED},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a notification left over from an earlier change cannot satisfy
        // this one.
        r->Seen.clear();
        c.change();
        EXPECT_TRUE(r->Saw(c.msg)) << c.what;
    }
    // Setting the same value again says nothing.
    r->Seen.clear();
    // Red and "x" are the values set by the first and fourth cases. The check also relies on the
    // parent's later change to yellow not having replaced the red.
    r->SetColor(clRed);
    r->SetText("x");
    EXPECT_TRUE(r->Seen.empty());
}

TEST_F(ControlsBase, ParentColourAndFontFlowDownUntilAChildChoosesItsOwn)
{
    TForm* form = new TForm(Application);
    auto* a = new TRecorder(form);
    auto* b = new TRecorder(form);
    a->SetParent(form);
    b->SetParent(a);
    form->SetColor(clAqua);
    EXPECT_EQ(a->GetColor(), clAqua);
    // The colour passes through two levels: b takes it from a, which took it from the form.
    EXPECT_EQ(b->GetColor(), clAqua);
    a->SetColor(clLime);
    // Choosing a colour switches off the link to the parent, with no separate call needed.
    EXPECT_FALSE(a->GetParentColor());
    EXPECT_EQ(b->GetColor(), clLime);
    form->SetColor(clRed);
    // The form's red stops at a, which keeps its lime.
    EXPECT_EQ(a->GetColor(), clLime);

    form->GetFont()->SetSize(12);
    EXPECT_EQ(b->GetFont()->GetSize(), 12);
    EXPECT_TRUE(b->GetParentFont());
    // Changing one property of the font is enough to cut the link. The size of 12 inherited so far
    // stays as the child's own.
    b->GetFont()->SetStyle({fsBold});
    EXPECT_FALSE(b->GetParentFont());
    form->GetFont()->SetSize(20);
    EXPECT_EQ(a->GetFont()->GetSize(), 20);
    // The new size reaches a, which is still linked, but not b below it.
    EXPECT_EQ(b->GetFont()->GetSize(), 12);
    b->SetParentFont(true);
    // Restoring the link takes over the parent's present font at once, without waiting for its
    // next change.
    EXPECT_EQ(b->GetFont()->GetSize(), 20);
}

TEST_F(ControlsBase, AlignLayout)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);   // no window yet: the client is the whole form
    struct Case {
        TAlign align;
        TRect initial;
        TRect expected;
    };
    // Working inwards from 400x300: the top panels fill rows 0..50, the bottom one rows 275..300,
    // and the left and right ones columns 0..40 and 340..400 between them. What remains, 40..340
    // by 50..275, goes to alClient.
    const Case cases[] = {
        {alTop, Bounds(0, 0, 10, 30), Rect(0, 0, 400, 30)},
        {alTop, Bounds(0, 50, 10, 20), Rect(0, 30, 400, 50)},
        {alBottom, Bounds(0, 0, 10, 25), Rect(0, 275, 400, 300)},
        {alLeft, Bounds(0, 0, 40, 10), Rect(0, 50, 40, 275)},
        {alRight, Bounds(0, 0, 60, 10), Rect(340, 50, 400, 275)},
        {alClient, Bounds(0, 0, 1, 1), Rect(40, 50, 340, 275)},
        {alNone, Bounds(5, 6, 7, 8), Bounds(5, 6, 7, 8)},
    };
    std::vector<TControl*> made;
    form->DisableAlign();
    for (const Case& c : cases) {
        auto* p = new TRecorder(form);
        p->SetBoundsRect(c.initial);
        p->SetAlign(c.align);
        p->SetParent(form);
        made.push_back(p);
    }
    // Ends the pause begun by DisableAlign and lays the controls out before it returns, since the
    // bounds are read right after it.
    form->EnableAlign();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->GetBoundsRect(), cases[i].expected) << i;

    // Hiding a top panel gives its room to the others.
    made[0]->SetVisible(false);
    // With 30 rows given back, the remaining top panel covers 0..20 and the alClient control
    // stretches up to meet it.
    EXPECT_EQ(made[1]->GetBoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(made[5]->GetBoundsRect(), Rect(40, 20, 340, 275));
}

TEST_F(ControlsBase, AnchorsAndConstraints)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    auto* right = new TRecorder(form);
    right->SetBounds(150, 10, 40, 20);
    right->SetParent(form);
    right->SetAnchors({akTop, akRight});
    auto* stretch = new TRecorder(form);
    stretch->SetBounds(10, 40, 180, 20);
    stretch->SetParent(form);
    // Opposite anchors together make the control stretch; a single one of a pair makes it keep its
    // distance to that side.
    stretch->SetAnchors({akLeft, akTop, akRight, akBottom});

    form->SetBounds(0, 0, 300, 150);
    // Growing the form by 100 columns shifts the left edge from 150 to 250. The 50 extra rows
    // change nothing, because the control is not anchored to the bottom.
    EXPECT_EQ(right->GetBoundsRect(), Bounds(250, 10, 40, 20));
    // Both distances are kept in each direction, so the size takes up the growth: 280 by 70.
    EXPECT_EQ(stretch->GetBoundsRect(), Bounds(10, 40, 280, 70));

    stretch->GetConstraints()->SetMaxWidth(100);
    // The limit acts on the existing width of 280, not only on later changes.
    EXPECT_EQ(stretch->GetWidth(), 100);
    stretch->SetWidth(5);
    // The width is 5 at this point, so the new minimum has to raise it to 50.
    stretch->GetConstraints()->SetMinWidth(50);
    EXPECT_EQ(stretch->GetWidth(), 50);
}

// Shared by the focus tests: three buttons in creation order B0, B1, B2, with their enter and exit
// events written to one log. The form is created but not shown.
class FocusTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 200);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TButton(form);
            b->SetName("B" + std::to_string(i));
            // The tops are 10, 40 and 70; at 25 high the buttons do not overlap.
            b->SetBounds(10, 10 + 30 * i, 75, 25);
            b->SetParent(form);
            b->OnEnter = [this, b](TObject*) { log.push_back("enter " + b->GetName()); };
            b->OnExit = [this, b](TObject*) { log.push_back("exit " + b->GetName()); };
            buttons.push_back(b);
        }
    }
    TForm* form = nullptr;
    std::vector<TButton*> buttons;
    std::vector<String> log;
};

TEST_F(FocusTest, TabOrderMovesTheFocus)
{
    form->Show();
    ProcessPendingMessages();
    EXPECT_TRUE(buttons[0]->Focused());
    EXPECT_EQ(form->GetActiveControl(), buttons[0]);
    EXPECT_EQ(Screen->GetActiveForm(), form);

    // Forgets the events caused by showing the form.
    log.clear();
    Key(VK_TAB);
    EXPECT_TRUE(buttons[1]->Focused());
    // The old control is told to exit before the new one is told to enter.
    EXPECT_EQ(log, (std::vector<String>{"exit B0", "enter B1"}));

    // A disabled control is passed over; the order wraps around.
    buttons[2]->SetEnabled(false);
    Key(VK_TAB);
    // From B1 the next in order is B2, which is disabled, so the focus wraps to B0.
    EXPECT_TRUE(buttons[0]->Focused());

    // Shift is held, so Tab goes backwards from B0, past the disabled B2, to B1.
    Input::HoldModifiers(true, false, false);
    Key(VK_TAB);
    // Releasing Shift again keeps it from affecting later keys.
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_TRUE(buttons[1]->Focused());

    // A new tab order changes the way round.
    buttons[2]->SetEnabled(true);
    // Moving B2 to the front pushes the others back, giving B2, B0, B1.
    buttons[2]->SetTabOrder(0);
    EXPECT_EQ(buttons[2]->GetTabOrder(), 0);
    EXPECT_EQ(form->FindNextControl(buttons[1], true, true, false), buttons[2]);
    EXPECT_EQ(form->FindNextControl(buttons[2], true, true, false), buttons[0]);
    buttons[0]->SetTabStop(false);
    // Losing the tab stop takes B0 out of the search, so B1 follows B2.
    EXPECT_EQ(form->FindNextControl(buttons[2], true, true, false), buttons[1]);
}

TEST_F(FocusTest, FocusingAnUnfocusableControlIsRefused)
{
    form->Show();
    ProcessPendingMessages();
    buttons[1]->SetVisible(false);
    EXPECT_THROW(buttons[1]->SetFocus(), EInvalidOperation);
    buttons[2]->SetFocus();
    EXPECT_TRUE(buttons[2]->Focused());
    // Hiding the focused control takes the focus from it.
    buttons[2]->SetVisible(false);
    // The form is left with no active control; B0 does not take over.
    EXPECT_EQ(form->GetActiveControl(), nullptr);
}

TEST_F(ControlsBase, KeyPreviewSeesKeysFirst)
{
    TForm* form = new TForm(Application);
    auto* b = new TButton(form);
    b->SetParent(form);
    std::vector<String> order;
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        order.push_back("form");
        // Setting the key to zero stops it before the focused button sees it, so F2 adds "form"
        // but no "button".
        if (key == VK_F2) key = 0;
    };
    b->OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back("button"); };
    form->Show();
    ProcessPendingMessages();
    Key(VK_F3);
    Key(VK_F2);
    EXPECT_EQ(order, (std::vector<String>{"form", "button", "form"}));
}

TEST_F(ControlsBase, ShowModalAnsweredByTheHook)
{
    TForm* form = new TForm(Application);
    form->SetCaption("Settings");
    std::vector<String> events;
    form->OnCloseQuery = [&](TObject*, bool&) { events.push_back("query"); };
    form->OnClose = [&](TObject*, TCloseAction& a) {
        events.push_back("close");
        // The action arrives preset to hiding, which is why the form is only invisible afterwards
        // and can still be examined.
        EXPECT_EQ(a, caHide);
    };
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "form");
        EXPECT_EQ(info.Caption, "Settings");
        // The value returned by the hook becomes the result of ShowModal, with no button involved.
        return mrOk;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->GetVisible());
    // Even when the hook answers, the form is closed the usual way: first the query, then the
    // close event.
    EXPECT_EQ(events, (std::vector<String>{"query", "close"}));
    EXPECT_FALSE(form->FormState.Contains(fsModal));
}

TEST_F(ControlsBase, ShowModalRunsUntilAButtonAnswers)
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
        // The first query is refused and later ones are accepted. Escape picks the Cancel button
        // and is refused here, then Enter picks the default button and passes, so the result is
        // mrOk and not mrCancel.
        canClose = ++queries > 1;
        // Queued from inside the refusal, since the loop goes on and needs another answer to end.
        if (!canClose) Input::KeyPress(VK_RETURN);
    };
    SetModalHook([&](const TModalLoopInfo&) {
        EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));   // the rest of the program waits
        Input::KeyPress(VK_ESCAPE);
        // Zero gives no answer, so the loop goes on to handle the Escape key queued above.
        return 0;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    // The main form, disabled during the loop, must be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
    // A form that is already visible cannot be shown modally. The extra parentheses keep the comma
    // from splitting the macro's arguments.
    EXPECT_THROW((form->Show(), form->ShowModal()), EInvalidOperation);
}

TEST_F(ControlsBase, AModalLoopNobodyAnswersFailsAndCleansUp)
{
    TForm* form = new TForm(Application);
    // No hook is set and no input is queued here, so the loop has nothing to end it and must fail
    // with an exception instead of hanging.
    EXPECT_THROW(form->ShowModal(), EModalLoopUnanswered);
    EXPECT_FALSE(form->GetVisible());
    // The modal state has to be undone on the exception path as well as after a normal answer.
    EXPECT_FALSE(form->FormState.Contains(fsModal));
}

TEST_F(ControlsBase, MessageBoxesAreAnswered)
{
    SetModalHook([](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "messagebox");
        EXPECT_EQ(info.Caption, "提示");
        EXPECT_EQ(info.Text, "要保存文件吗？");
        return IDNO;
    });
    EXPECT_EQ(Application->MessageBox("要保存文件吗？", "提示", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);

    struct Case {
        UINT flags;
        std::function<void()> user;
        int answer;
    };
    // Escape means Cancel where there is such a button, and OK in a box with only that one. Enter
    // takes the default button: Yes at first, No with MB_DEFBUTTON2. A letter picks the button
    // with that access key.
    const Case cases[] = {
        {MB_OKCANCEL, [] { Input::KeyPress(VK_ESCAPE); }, IDCANCEL},
        {MB_OK, [] { Input::KeyPress(VK_ESCAPE); }, IDOK},
        {MB_YESNO, [] { Input::KeyPress(VK_RETURN); }, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, [] { Input::KeyPress(VK_RETURN); }, IDNO},
        {MB_YESNO, [] { Input::Type("n"); }, IDNO},
        {MB_ABORTRETRYIGNORE, [] { Input::Type("i"); }, IDIGNORE},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the hook refers to the loop's current case.
        SetModalHook([&](const TModalLoopInfo&) {
            c.user();
            return 0;
        });
        // The Windows call itself is used here, so the hook must also catch boxes that do not come
        // from Application.
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.flags), c.answer) << c.flags;
    }
}

TEST_F(ControlsBase, MenuShortcutsAndPopupMenus)
{
    TForm* form = new TForm(Application);
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(menu);
    file->SetCaption("&File");
    menu->GetItems()->Add(file);
    auto* save = new TMenuItem(menu);
    save->SetCaption("&Save");
    save->ShortCut = TextToShortCut("Ctrl+S");
    int saves = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    file->Add(save);
    form->SetMenu(menu);
    auto* b = new TButton(form);
    b->SetParent(form);
    form->Show();
    ProcessPendingMessages();

    EXPECT_EQ(save->ShortCut, scCtrl | 'S');
    EXPECT_EQ(ShortCutToText(save->ShortCut), "Ctrl+S");
    // The second flag is Ctrl.
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(saves, 1);
    Key('S');   // without Ctrl it is just a key
    EXPECT_EQ(saves, 1);
    // The shortcut of a disabled item must not fire, so the count stays at 1.
    save->SetEnabled(false);
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    EXPECT_EQ(saves, 1);

    auto* popup = new TPopupMenu(form);
    std::vector<String> clicked;
    // A caption of "-" makes a separator. It still takes a place in the list, so Paste has index
    // 2.
    for (const char* caption : {"&Copy", "-", "&Paste"}) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(caption);
        // The item is captured by value because the loop variable changes; the list of clicks is
        // shared by reference.
        item->OnClick = [&clicked, item](TObject*) { clicked.push_back(StripHotkey(item->GetCaption())); };
        popup->GetItems()->Add(item);
    }
    // The hook chooses by command.
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "menu");
        // The hook sees the choices without the separator and without the & marks.
        EXPECT_EQ(info.Text, "Copy\nPaste");
        // Returning an item's command chooses that item, just as a button's result answers a
        // dialog.
        return static_cast<int>(popup->GetItems()->GetItem(2)->GetCommand());
    });
    popup->Popup(150, 150);
    // The user chooses with the keyboard: the separator is skipped.
    SetModalHook([](const TModalLoopInfo&) {
        // The first Down selects Copy, the second jumps over the separator to Paste, and Return
        // chooses it.
        Input::KeyPress(VK_DOWN);
        Input::KeyPress(VK_DOWN);
        Input::KeyPress(VK_RETURN);
        return 0;
    });
    popup->Popup(150, 150);
    SetModalHook([](const TModalLoopInfo&) {
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    popup->Popup(150, 150);
    // One Paste comes from the hook and one from the keyboard; the menu closed with Escape adds
    // nothing.
    EXPECT_EQ(clicked, (std::vector<String>{"Paste", "Paste"}));
    EXPECT_EQ(popup->GetPopupWindow(), nullptr);
}

TEST_F(ControlsBase, MouseClicksAndCapture)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("Name");
    label->SetBounds(10, 10, 50, 20);
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(100, 10, 75, 25);
    int labelClicks = 0, buttonClicks = 0;
    label->OnClick = [&](TObject*) { ++labelClicks; };
    b->OnClick = [&](TObject*) { ++buttonClicks; };
    std::vector<TPoint> downs;
    label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back(Point(x, y)); };
    form->Show();
    ProcessPendingMessages();
    ClickAt(label, 3, 4);
    ClickAt(b, 5, 5);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(buttonClicks, 1);
    // Only one press is expected, as the click on the button must not reach the label's handler.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], Point(3, 4));   // in the label's own coordinates
    EXPECT_TRUE(b->Focused());
    // Released outside: no click.
    PostMessage(b->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(b->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    ProcessPendingMessages();
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(ControlsBase, CloseActions)
{
    TForm* main = nullptr;
    // The first form made by CreateForm becomes the main form, whose closing ends the
    // application's loop below.
    Application->CreateForm(main);
    main->Show();
    TForm* other = new TForm(Application);
    other->Show();
    bool destroyed = false;
    other->OnDestroy = [&](TObject*) { destroyed = true; };
    TCloseAction action = caNone;
    // The handler reads the shared variable at each close, so the test picks the outcome by
    // changing it beforehand.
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
    // Only the main form is left in the screen's list.
    EXPECT_EQ(Screen->GetFormCount(), 1);

    // Closing the main form ends the application's loop.
    EXPECT_FALSE(Application->GetTerminated());
    // Queued before Run is entered, so that the loop finds the message that ends it; otherwise Run
    // would not return.
    PostMessage(main->GetHandle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_FALSE(main->GetVisible());
}

TEST_F(ControlsBase, ExceptionsInHandlersGoToTheApplication)
{
    TForm* form = new TForm(Application);
    auto* b = new TButton(form);
    b->SetParent(form);
    b->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid number"); };
    form->Show();
    ProcessPendingMessages();
    std::vector<String> seen;
    Application->OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message); };
    ClickAt(b, 5, 5);
    // The next line reads the first entry, so the test must stop if there is none.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "'x' is not a valid number");
    // An abort is silent.
    b->OnClick = [](TObject*) { throw EAbort("quiet"); };
    ClickAt(b, 5, 5);
    // The count is still 1, so EAbort never reached the handler.
    EXPECT_EQ(seen.size(), 1u);
    // Without a handler the user is shown the message in a message box.
    Application->OnException = nullptr;
    b->OnClick = [](TObject*) { throw Exception("Disk full"); };
    String shown;
    SetModalHook([&](const TModalLoopInfo& info) {
        shown = info.Text;
        return IDOK;
    });
    ClickAt(b, 5, 5);
    // The text shown is the exception's message with a full stop added.
    EXPECT_EQ(shown, "Disk full.");
}

}  // namespace

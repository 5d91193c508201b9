// Alignment, anchors, focus and tab order, keys, and exceptions in window procedures.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using WinControlBase = ControlsTest;

TEST_F(WinControlBase, AlignLayout)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);       // no frame: the client is the whole form
    form->SetBounds(0, 0, 400, 300);
    struct Case {
        TAlign align;
        TRect initial;
        TRect expected;
    };
    // The top panels use 30 and 20 rows, so the side panels start at 50; the bottom panel uses 25,
    // so they end at 275. The left 40 and right 60 columns leave 40..340 for alClient. Each
    // aligned control keeps only the size across its edge, and alNone keeps its bounds.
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
    // Alignment is held back while the controls are added, so the expected rectangles describe the
    // layout with all seven present.
    form->DisableAlign();
    for (const Case& c : cases) {
        auto* p = new TRecorder(form);
        p->SetBoundsRect(c.initial);
        p->SetAlign(c.align);
        p->SetParent(form);
        made.push_back(p);
    }
    form->EnableAlign();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->GetBoundsRect(), cases[i].expected) << i;

    // Hiding a top panel gives its room to the others.
    made[0]->SetVisible(false);
    // The second panel moves from 30..50 up to 0..20, and the alClient control now starts at 20
    // instead of 50.
    EXPECT_EQ(made[1]->GetBoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(made[5]->GetBoundsRect(), Rect(40, 20, 340, 275));
}

// The client area a form will have is known before its window exists, so
// that the first layout is the one the window shows; making the window and
// every later size change lay the controls out again.
TEST_F(WinControlBase, TheClientAreaBeforeTheWindowIsTheOneAfter)
{
    struct Case {
        TBorderStyle border;
        bool menu;
    };
    const Case cases[] = {
        {bsNone, false}, {bsSingle, false}, {bsSizeable, false}, {bsDialog, false},
        {bsToolWindow, false}, {bsSizeToolWin, false}, {bsSizeable, true}, {bsDialog, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << c.border << " menu " << c.menu);
        TForm* form = new TForm(Application);
        auto* menu = new TMainMenu(form);
        form->SetBorderStyle(c.border);
        if (c.menu) form->SetMenu(menu);
        form->SetBounds(10, 10, 640, 480);
        auto* status = new TRecorder(form);
        status->SetHeight(19);
        status->SetAlign(alBottom);
        status->SetParent(form);
        auto* body = new TRecorder(form);
        body->SetAlign(alClient);
        body->SetParent(form);
        TRect before = form->GetClientRect();
        // Without border and menu the client may be the full 480 high, hence the limit of 481. Any
        // frame or menu must take at least one row.
        EXPECT_LT(before.Height(), c.border == bsNone && !c.menu ? 481 : 480);
        // Taken before Show, so that the comparison below fails if making the window moves the
        // status control.
        TRect laidOut = status->GetBoundsRect();
        form->Show();
        ProcessPendingMessages();
        TRect after = form->GetClientRect();
        EXPECT_EQ(before, after);
        EXPECT_EQ(status->GetBoundsRect(), laidOut);
        EXPECT_EQ(status->GetBoundsRect(), Rect(0, after.bottom - 19, after.right, after.bottom));
        EXPECT_EQ(body->GetBoundsRect(), Rect(0, 0, after.right, after.bottom - 19));

        // Sizes set through the client area.
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        EXPECT_EQ(form->GetClientRect(), Rect(0, 0, 300, 200));
        // The status control keeps its 19 rows at the bottom: 200 - 19 = 181.
        EXPECT_EQ(status->GetBoundsRect(), Rect(0, 181, 300, 200));

        // A size given to the window from outside reaches the form and its layout.
        RECT wr;
        GetWindowRect(form->GetHandle(), &wr);
        // Going through the Windows call bypasses the form's own setters, so the form can learn
        // the new size only from the messages its window gets. The frame stays the same, so the
        // client grows from 300x200 to 340x230 and the status control sits at 211..230.
        SetWindowPos(form->GetHandle(), nullptr, 0, 0, wr.Width() + 40, wr.Height() + 30,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ProcessPendingMessages();
        EXPECT_EQ(form->GetWidth(), wr.Width() + 40);
        EXPECT_EQ(form->GetHeight(), wr.Height() + 30);
        EXPECT_EQ(status->GetBoundsRect(), Rect(0, 211, 340, 230));
        delete form;
    }
}

TEST_F(WinControlBase, AnchorsAndConstraints)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    auto* right = new TRecorder(form);
    right->SetBounds(150, 10, 40, 20);
    right->SetParent(form);
    // Anchors are set after the bounds and the parent, so the distances to keep are those of the
    // 200x100 form.
    right->SetAnchors({akTop, akRight});
    auto* stretch = new TRecorder(form);
    stretch->SetBounds(10, 40, 180, 20);
    stretch->SetParent(form);
    stretch->SetAnchors({akLeft, akTop, akRight, akBottom});

    form->SetBounds(0, 0, 300, 150);
    // The form grows by 100 across and 50 down. With akRight but no akLeft the control moves from
    // 150 to 250 at the same width, and akTop keeps its top at 10.
    EXPECT_EQ(right->GetBoundsRect(), Bounds(250, 10, 40, 20));
    // Anchored on all four sides, it stretches instead: 180 + 100 = 280 wide and 20 + 50 = 70
    // high.
    EXPECT_EQ(stretch->GetBoundsRect(), Bounds(10, 40, 280, 70));

    stretch->GetConstraints()->SetMaxWidth(100);
    // A new maximum is applied to the present width at once, cutting 280 to 100.
    EXPECT_EQ(stretch->GetWidth(), 100);
    stretch->SetWidth(5);
    stretch->GetConstraints()->SetMinWidth(50);
    // The width of 5 was allowed while no minimum was set; setting one raises it to 50 without
    // another SetWidth.
    EXPECT_EQ(stretch->GetWidth(), 50);
}

// Gives each test a form with three buttons that log their enter and exit events. The form is left
// hidden, so a test must show it before focus can be checked.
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
            b->SetBounds(10, 10 + 30 * i, 75, 25);
            b->SetParent(form);
            // The button pointer is captured by value because the loop variable is gone when the
            // event fires.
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

    // Drops what showing the form logged, so that only the events of the Tab key are compared.
    log.clear();
    Key(VK_TAB);
    EXPECT_TRUE(buttons[1]->Focused());
    EXPECT_EQ(log, (std::vector<String>{"exit B0", "enter B1"}));

    // A disabled control is passed over; the order wraps around.
    buttons[2]->SetEnabled(false);
    Key(VK_TAB);
    EXPECT_TRUE(buttons[0]->Focused());

    // The first flag is Shift, which turns Tab backwards: from B0 the order wraps to B2, which is
    // disabled, and so ends at B1.
    Input::HoldModifiers(true, false, false);
    Key(VK_TAB);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_TRUE(buttons[1]->Focused());

    // A new tab order changes the way round.
    buttons[2]->SetEnabled(true);
    buttons[2]->SetTabOrder(0);
    EXPECT_EQ(buttons[2]->GetTabOrder(), 0);
    // With B2 moved to the front the order is B2, B0, B1, so the step forward from B1 wraps to B2.
    EXPECT_EQ(form->FindNextControl(buttons[1], true, true, false), buttons[2]);
    EXPECT_EQ(form->FindNextControl(buttons[2], true, true, false), buttons[0]);
    buttons[0]->SetTabStop(false);
    // B0 is still enabled and visible, but without a tab stop the search passes it and goes on to
    // B1.
    EXPECT_EQ(form->FindNextControl(buttons[2], true, true, false), buttons[1]);
}

TEST_F(FocusTest, FocusingAnUnfocusableControlIsRefused)
{
    form->Show();
    ProcessPendingMessages();
    buttons[1]->SetVisible(false);
    // A hidden control must raise an error, not ignore the request.
    EXPECT_THROW(buttons[1]->SetFocus(), EInvalidOperation);
    buttons[2]->SetFocus();
    EXPECT_TRUE(buttons[2]->Focused());
    // Hiding the focused control takes the focus from it.
    buttons[2]->SetVisible(false);
    // The focus is not handed to B0, although that button is still visible and enabled.
    EXPECT_EQ(form->GetActiveControl(), nullptr);
}

TEST_F(WinControlBase, KeyPreviewSeesKeysFirst)
{
    TForm* form = new TForm(Application);
    auto* b = new TButton(form);
    b->SetParent(form);
    std::vector<String> order;
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        order.push_back("form");
        // The key is passed by reference, and zeroing it here uses it up. F3 reaches both handlers
        // but F2 only the form's, which gives three entries and not four.
        if (key == VK_F2) key = 0;
    };
    b->OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back("button"); };
    form->Show();
    ProcessPendingMessages();
    Key(VK_F3);
    Key(VK_F2);
    EXPECT_EQ(order, (std::vector<String>{"form", "button", "form"}));
}

TEST_F(WinControlBase, ExceptionsInHandlersGoToTheApplication)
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
    // Stops the test here if nothing was reported, since seen[0] would then read past the end.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "'x' is not a valid number");
    // An abort is silent.
    b->OnClick = [](TObject*) { throw EAbort("quiet"); };
    ClickAt(b, 5, 5);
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
    // The box adds a full stop that the exception's own message lacks.
    EXPECT_EQ(shown, "Disk full.");
}

}  // namespace

namespace {

TEST_F(WinControlBase, ScaleByScalesTheChildrenAndTheirOwnFontsNotTheContainer)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    auto* panel = new TCustomControl(form);
    panel->SetParent(form);
    panel->SetBounds(10, 20, 100, 50);
    auto* inner = new TCustomControl(form);
    inner->SetParent(panel);
    inner->SetBounds(3, 5, 10, 10);
    // Cuts the link to the parent's font, so that the size of 10 belongs to this control and must
    // be scaled with it.
    inner->SetParentFont(false);
    inner->GetFont()->SetSize(10);
    const int formFont = form->GetFont()->GetSize();

    form->ScaleBy(3, 2);
    EXPECT_EQ(form->GetBoundsRect(), Rect(0, 0, 400, 300));
    // Each edge is multiplied by 3/2: left 10 to 15, top 20 to 30, right 110 to 165, bottom 70 to
    // 105.
    EXPECT_EQ(panel->GetBoundsRect(), Rect(15, 30, 165, 105));
    // Edges scale, so 3..13 becomes 5..20 (rounded), not 5 + 15.
    EXPECT_EQ(inner->GetBoundsRect(), Rect(5, 8, 20, 23));
    // The control's own font goes from 10 to 15, while the form, as the container being scaled,
    // keeps its font and bounds.
    EXPECT_EQ(inner->GetFont()->GetSize(), 15);
    EXPECT_EQ(form->GetFont()->GetSize(), formFont);

    form->ScaleBy(1, 0);   // nothing to divide by: nothing changes
    EXPECT_EQ(panel->GetBoundsRect(), Rect(15, 30, 165, 105));
}

}  // namespace

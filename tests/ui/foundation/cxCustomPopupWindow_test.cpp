/*
 * Simulated clicks, keys and window messages are sent to popups, and the tests check which popups
 * stay open, in what order the others close and whether the input still reaches the control
 * beneath. SetUp builds one form with an owner container and an edit, each counting its presses.
 * NewPopup makes the popups, which Popup(nullptr) then shows. Queued input and posted messages
 * take effect only when the queue is pumped, so ProcessPendingMessages stands between an action
 * and its check. One test hands that pumping to the popup's own loop instead.
 */
#include "ui/foundation/cxCustomPopupWindow.h"

#include <memory>
#include <vector>

#include "platform/win/Window.h"
#include "tests/ui/foundation/ContainerFixture.h"

namespace {

class CustomPopupTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        Form = ShowForm();
        // The form's client area starts at (100, 100) on the screen, so this owner covers (110,
        // 120) to (230, 160). The screen points clicked in the tests are worked out from that.
        Owner = NewContainer(Form, 120, 40);   // at (110, 120) on the screen
        Owner->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++OwnerPresses; };
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(150, 150, 100, 20);   // at (250, 250) on the screen
        Other->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++OtherPresses; };
    }
    void TearDown() override
    {
        // The popups go before the base fixture is taken down, because their owner controls live
        // on the form made through it.
        Popups.clear();
        ContainerTest::TearDown();
    }
    // A popup below its owner control, 100 x 60, that runs no loop of its own.
    TcxCustomPopupWindow* NewPopup(TWinControl* AOwner, bool CaptureFocus = false)
    {
        auto* P = new TcxCustomPopupWindow(AOwner);
        // The vector owns the popup, so a test can drop it early with Popups.clear(). Deleting the
        // owner control does not delete the popup.
        Popups.emplace_back(P);
        P->SetCaptureFocus(CaptureFocus);
        // With a loop of its own, Popup would not return until the popup closed, and the checks
        // that follow a call could not see it open.
        P->OwnMessageLoop = false;
        P->SetBounds(0, 0, 100, 60);
        // These are the owner's bounds within its parent, not on the screen. For Owner they are
        // (10, 20) to (130, 60); the lower left corner plus the form's origin (100, 100) puts the
        // popup at (110, 160).
        P->AnchorBounds = AOwner->GetBoundsRect();
        // Closed keeps the order of closing. A test that sets its own OnClosed replaces this
        // handler, and Closed then stays empty for that popup.
        P->OnClosed = [this](TObject* Sender) { Closed.push_back(static_cast<TcxCustomPopupWindow*>(Sender)); };
        return P;
    }
    // Takes screen coordinates. The click is only queued by Input::Click; pumping delivers it and
    // lets any closing it causes finish before the caller checks.
    static void ClickAt(const TPoint& P)
    {
        Input::Click(TInputButton::Left, P);
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
    TestContainer* Owner = nullptr;
    TEdit* Other = nullptr;
    int OwnerPresses = 0, OtherPresses = 0;
    std::vector<std::unique_ptr<TcxCustomPopupWindow>> Popups;
    std::vector<TcxCustomPopupWindow*> Closed;
};

TEST_F(CustomPopupTest, ShowingListsThePopupBelowItsOwnerAndClosingUnlistsIt)
{
    TcxCustomPopupWindow* P = NewPopup(Owner);
    std::vector<String> Events;
    P->OnShowing = [&](TObject*) { Events.push_back("showing"); };
    P->OnShowed = [&](TObject*) { Events.push_back("showed"); };
    P->OnClosing = [&](TObject*) { Events.push_back("closing"); };
    P->Popup(nullptr);
    ProcessPendingMessages();
    EXPECT_TRUE(P->IsVisible());
    EXPECT_EQ(GetVisiblePopupCount(), 1);
    EXPECT_EQ(P->GetBoundsRect(), Rect(110, 160, 210, 220));
    P->Popup(nullptr);   // already shown: nothing
    EXPECT_EQ(GetVisiblePopupCount(), 1);

    // The close is posted, not carried out here, so the popup goes only once the queue is pumped.
    PostClosePopupMessage(P);
    ProcessPendingMessages();
    EXPECT_FALSE(P->IsVisible());
    EXPECT_FALSE(P->GetVisible());
    // A single "showing" and "showed" also prove that the second Popup call ran no events.
    EXPECT_EQ(Events, (std::vector<String>{"showing", "showed", "closing"}));
    EXPECT_EQ(Closed.size(), 1u);

    // A hidden owner shows no popup.
    Owner->Hide();
    P->Popup(nullptr);
    EXPECT_FALSE(P->IsVisible());
}

TEST_F(CustomPopupTest, ClicksInsideNestedPopupsKeepThemAndClicksElsewhereCloseThemAndArrive)
{
    TcxCustomPopupWindow* Outer = NewPopup(Owner);
    auto* Inside = new TEdit(Outer);
    Inside->SetParent(Outer);
    Inside->SetBounds(5, 5, 80, 20);
    Outer->SizeAdjustable = false;
    Outer->Popup(nullptr);
    ProcessPendingMessages();
    // Nested hangs on Inside, which is a child of Outer, and through that chain a click in Nested
    // counts as a click within Outer.
    TcxCustomPopupWindow* Nested = NewPopup(Inside);
    Nested->Popup(nullptr);
    ProcessPendingMessages();
    ASSERT_EQ(GetVisiblePopupCount(), 2);
    TRect N = Nested->GetBoundsRect();

    ClickAt(Point(N.left + 10, N.top + 10));
    EXPECT_EQ(GetVisiblePopupCount(), 2);
    // The last argument decides whether popups opened from within Outer count as its windows.
    // Nested is a window of its own, so without it the answer is no.
    EXPECT_TRUE(IsWindowOfControl(Outer, Nested->GetHandle(), true));
    EXPECT_FALSE(IsWindowOfControl(Outer, Nested->GetHandle(), false));

    // The point is (10, 5) inside Other, which starts at (250, 250). One click has to close both
    // popups and still arrive as a normal press.
    ClickAt(Point(260, 255));   // the other edit on the owner's form
    EXPECT_EQ(GetVisiblePopupCount(), 0);
    EXPECT_EQ(OtherPresses, 1);
    EXPECT_EQ(OwnerPresses, 0);
}

TEST_F(CustomPopupTest, AClickOnTheOwnerClosesThePopupAndReachesTheOwnerUnlessItWent)
{
    struct Case {
        const char* Name;
        int Gone;   // 0 stays, 1 hidden, 2 freed when the popup closes
        int Presses;
    } Cases[] = {{"stays", 0, 1}, {"hidden", 1, 0}, {"freed", 2, 0}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TestContainer* Target = NewContainer(Form, 120, 40);
        // The move clears Owner, which ends at x = 230. The target now spans (260, 120) to (380,
        // 160), so the click at (300, 135) lands on it.
        Target->SetLeft(160);   // at (260, 120) on the screen
        int Presses = 0;
        Target->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Presses; };
        TcxCustomPopupWindow* P = NewPopup(Target);
        // Target goes away while the click that closed the popup is still being handled, so the
        // popup must look at its owner again before passing the press on. Target is captured by
        // value because the handler deletes through it.
        P->OnClosed = [&, Target](TObject*) {
            if (C.Gone == 1) Target->Hide();
            if (C.Gone == 2) delete Target;
        };
        P->Popup(nullptr);
        ProcessPendingMessages();
        ClickAt(Point(300, 135));
        EXPECT_FALSE(P->IsVisible());
        EXPECT_EQ(Presses, C.Presses);
        // The popup outlives a freed owner and must then report none instead of a dangling
        // pointer.
        EXPECT_EQ(P->GetOwnerControl() == nullptr, C.Gone == 2);
        // The freed target is already gone, and the hidden one stays on the form, where it takes
        // no clicks from the next case's target.
        if (C.Gone == 0) delete Target;
        Popups.clear();
    }
}

TEST_F(CustomPopupTest, HidingTheOwnersWindowClosesItsPopupAndThoseShownAfterIt)
{
    TcxCustomPopupWindow* Before = NewPopup(Other);
    TcxCustomPopupWindow* Own = NewPopup(Owner);
    auto* Third = new TEdit(Form);
    Third->SetParent(Form);
    Third->SetBounds(10, 120, 50, 20);
    TcxCustomPopupWindow* After = NewPopup(Third);
    for (TcxCustomPopupWindow* P : {Before, Own, After}) P->Popup(nullptr);
    ProcessPendingMessages();
    ASSERT_EQ(GetVisiblePopupCount(), 3);

    // Calling the system directly really hides the window, which is a different path from Hide()
    // below.
    ShowWindow(Owner->GetHandle(), SW_HIDE);
    ProcessPendingMessages();
    EXPECT_TRUE(Before->IsVisible());
    EXPECT_FALSE(Own->IsVisible());
    EXPECT_FALSE(After->IsVisible());
    // Closing runs from the newest popup back to the owner's own: After was shown last and goes
    // first, then Own. Before was shown earlier and stays.
    EXPECT_EQ(Closed, (std::vector<TcxCustomPopupWindow*>{After, Own}));

    // Hidden by the class library, a window moves out of sight: only its
    // own popup closes.
    ShowWindow(Owner->GetHandle(), SW_SHOWNA);
    Own->Popup(nullptr);
    After->Popup(nullptr);
    // Drops the first round's entries, so that the next comparison sees only what Hide() closes.
    Closed.clear();
    Owner->Hide();
    ProcessPendingMessages();
    EXPECT_EQ(Closed, (std::vector<TcxCustomPopupWindow*>{Own}));
    EXPECT_TRUE(After->IsVisible());
}

TEST_F(CustomPopupTest, AltWithALetterIsSwallowedWhileNavigationKeysPass)
{
    std::vector<WORD> Keys;
    Other->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { Keys.push_back(Key); };
    Other->SetFocus();
    TcxCustomPopupWindow* P = NewPopup(Owner);
    P->Popup(nullptr);
    ProcessPendingMessages();
    // The popup did not take the focus, so the keys below are aimed at Other and its OnKeyDown
    // shows which ones got through.
    ASSERT_EQ(GetFocus(), Other->GetHandle());

    Input::KeyDown(VK_MENU);
    Input::KeyPress('X');
    Input::KeyPress(VK_DOWN);
    Input::KeyPress(VK_PRIOR);
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    // The Alt press itself is missing here as well as the letter.
    EXPECT_EQ(Keys, (std::vector<WORD>{VK_DOWN, VK_PRIOR}));
    EXPECT_TRUE(P->IsVisible());

    // The same keys with no popup open: Alt and the letter now arrive, which shows that the popup
    // was what held them back.
    P->ClosePopup();
    Keys.clear();
    Input::KeyDown(VK_MENU);
    Input::KeyPress('X');
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    EXPECT_EQ(Keys, (std::vector<WORD>{VK_MENU, 'X'}));
}

TEST_F(CustomPopupTest, SwitchingToAnotherProgramClosesPopupsThatDoNotHoldTheFocus)
{
    TcxCustomPopupWindow* P = NewPopup(Owner);
    P->Popup(nullptr);
    ProcessPendingMessages();
    std::vector<WPARAM> NCActivations;
    // The hook sees the form's messages before the old procedure does. It refers to locals of this
    // test, so the old procedure is put back before they go.
    auto Old = Form->WindowProc;
    Form->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_NCACTIVATE) NCActivations.push_back(M.WParam);
        Old(M);
    };
    // A zero WParam means the program is being deactivated. The message is sent, not posted, so
    // the popup must be closed by the time the call returns.
    SendMessage(Form->GetHandle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(P->IsVisible());
    ProcessPendingMessages();
    Form->WindowProc = Old;
    // The form gets exactly one WM_NCACTIVATE, with 0, which draws its caption as inactive. The
    // list is read after pumping, so a posted message counts too.
    EXPECT_EQ(NCActivations, (std::vector<WPARAM>{0}));
}

TEST_F(CustomPopupTest, TheOwnersCaptionStaysActiveWhileAPopupIsOpen)
{
    TcxCustomPopupWindow* P = NewPopup(Owner);
    P->Popup(nullptr);
    int Reached = 0;
    auto Old = Form->WindowProc;
    Form->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_NCACTIVATE) ++Reached;
        Old(M);
    };
    // The answer 1 lets the change of activation go on, while the form never sees the message and
    // keeps its caption drawn as active.
    EXPECT_EQ(SendMessage(Form->GetHandle(), WM_NCACTIVATE, 0, 0), 1);
    EXPECT_EQ(Reached, 0);   // swallowed once
    SendMessage(Form->GetHandle(), WM_NCACTIVATE, 1, 0);
    Form->WindowProc = Old;
    EXPECT_EQ(Reached, 1);
}

TEST_F(CustomPopupTest, AFocusCapturingPopupRunsItsOwnLoopUntilAClickElsewhere)
{
    TcxCustomPopupWindow* P = NewPopup(Owner, true);
    auto* Inside = new TEdit(P);
    Inside->SetParent(P);
    Inside->SetBounds(5, 5, 80, 20);
    P->OwnMessageLoop = true;
    bool FocusedInside = false;
    // Popup does not return while its loop runs, so the next user action has to be queued from
    // this event.
    P->OnShowed = [&](TObject*) {
        FocusedInside = GetFocus() == Inside->GetHandle();
        // What the user does next, handled by the popup's own loop.
        Input::Click(TInputButton::Left, Point(260, 255));
    };
    P->Popup(nullptr);
    EXPECT_TRUE(FocusedInside);
    EXPECT_FALSE(P->IsVisible());
    ProcessPendingMessages();
    EXPECT_EQ(OtherPresses, 1);
}

TEST_F(CustomPopupTest, EscOnlyReleasesTheMouseWhileThePopupHoldsIt)
{
    TcxCustomPopupWindow* P = NewPopup(Owner, true);
    P->Popup(nullptr);
    ProcessPendingMessages();
    // While the popup holds the mouse, Esc is spent on releasing it. The popup captures the focus
    // and so receives the key.
    SetCapture(P->GetHandle());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(P->IsVisible());
}

TEST_F(CustomPopupTest, OwningContainersReportTheirPopups)
{
    EXPECT_FALSE(HasVisiblePopup(Owner));
    // No popup is shown in this test. The answer comes from the container's own flag, and a plain
    // edit is no container and reports nothing.
    Owner->Owns = true;
    EXPECT_TRUE(HasVisiblePopup(Owner));
    EXPECT_FALSE(HasVisiblePopup(Other));
    EXPECT_EQ(GetOwningContainer(Owner), Owner);
    EXPECT_EQ(GetOwningContainer(Other), nullptr);
}

// A popup that may be shrunk to fit the work area.
class ShrinkingPopup : public TcxCustomPopupWindow {
public:
    using TcxCustomPopupWindow::TcxCustomPopupWindow;
    bool Shrinks = true;
    bool CanShrinkToFit() override { return Shrinks; }
};

TEST_F(CustomPopupTest, APopupOutsideTheWorkAreaIsMovedAndShrunkOnlyWhenItMayBe)
{
    // The work area ends at 1040, not at the screen's 1080. At (-20, 1000) a 100 x 100 popup loses
    // 20 on the left and 60 at the bottom, which leaves 80 x 40 at (0, 1000). The part outside is
    // cut off; the popup is not pushed inward at full size.
    SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)}});
    struct Case {
        const char* Name;
        bool Shrinks;
        TPoint At;
        TPoint Placed;
        int Width, Height;
    } Cases[] = {
        {"left of and below the area", true, Point(-20, 1000), Point(0, 1000), 80, 40},
        {"above the area", true, Point(100, -30), Point(100, 0), 100, 70},
        {"inside", true, Point(100, 100), Point(100, 100), 100, 100},
        {"not allowed", false, Point(-20, 1000), Point(-20, 1000), 100, 100},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        // A fresh popup for each case, since fitting changes its size.
        ShrinkingPopup P(Owner);
        P.Shrinks = K.Shrinks;
        P.SetBounds(0, 0, 100, 100);
        TPoint At = K.At;
        // The position is passed in and corrected in place, while the size is changed on the popup
        // itself.
        P.FitIntoWorkArea(At);
        EXPECT_EQ(At, K.Placed);
        EXPECT_EQ(P.GetWidth(), K.Width);
        EXPECT_EQ(P.GetHeight(), K.Height);
    }
}

TEST_F(CustomPopupTest, AControlIsUnderTheMouseOnlyWhereTheMouseIs)
{
    // Owner covers (110, 120) to (230, 160) and Other (250, 250) to (350, 270), so each point lies
    // in exactly one of them.
    MoveMouse(150, 135);
    EXPECT_TRUE(IsControlUnderMouse(Owner));
    EXPECT_FALSE(IsControlUnderMouse(Other));
    MoveMouse(260, 255);
    EXPECT_FALSE(IsControlUnderMouse(Owner));
    EXPECT_TRUE(IsControlUnderMouse(Other));
}

}  // namespace

// Timers, panels, hints and the class library's drag and drop.
#include "platform/controls/ExtCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using Extras = ControlsTest;

// A tick needs a handler, an enabled timer and an interval above zero. Each phase takes one of
// these away and checks that the count stays where it was.
TEST_F(Extras, TimerFiresAsTheClockMovesAndNeverAfterItStops)
{
    auto* timer = new TTimer(Application);
    int ticks = 0;
    timer->SetInterval(100);
    RunFor(250);
    EXPECT_EQ(ticks, 0);   // no handler, no timer
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    RunFor(250);
    // Two whole periods of 100 fit into 250, at 100 and 200; the remaining 50 makes no tick.
    EXPECT_EQ(ticks, 2);
    timer->SetEnabled(false);
    RunFor(500);
    EXPECT_EQ(ticks, 2);
    timer->SetEnabled(true);
    timer->SetInterval(0);
    RunFor(500);
    EXPECT_EQ(ticks, 2);
    // Freed with a time-out due: nothing calls into it.
    timer->SetInterval(100);
    // The clock passes the 100 mark here, but messages are processed after the delete, so the
    // time-out is still due when the timer goes. A late call would raise the count to 3.
    AdvanceClock(150);
    delete timer;
    ProcessPendingMessages();
    EXPECT_EQ(ticks, 2);
}

TEST_F(Extras, PanelBevelsTakeRoomFromAlignedChildren)
{
    TForm* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 50);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    panel->BorderWidth = 1;
    auto* inner = new TPanel(form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    // The inset of 5 is the border of 1 plus two bevels of 2. The test sets just the inner bevel,
    // so the outer one counts by default. That leaves 100 - 5 = 95 and 50 - 5 = 45.
    EXPECT_EQ(inner->GetBoundsRect(), Rect(5, 5, 95, 45));
}

TEST_F(Extras, HintsShowAfterThePauseAndHideOnLeave)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(10, 10, 75, 25);
    b->Hint = "Saves the section";
    b->SetShowHint(true);
    String shown;
    b->OnMouseEnter = [&](TObject*) { shown += "enter;"; };
    b->OnMouseLeave = [&](TObject*) { shown += "leave;"; };
    form->Show();
    ProcessPendingMessages();
    TPoint inside = b->ClientToScreen(Point(5, 5));
    SetCursorPos(inside.x, inside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;");
    // The two runs straddle the pause: this one ends 50 before it, the next 50 after it.
    RunFor(Application->HintPause - 50);
    // Before the first hint there may be no hint window at all, so both no window and a hidden one
    // pass.
    EXPECT_TRUE(!Application->GetHintWindow() || !Application->GetHintWindow()->IsHintShowing());
    RunFor(100);
    ASSERT_NE(Application->GetHintWindow(), nullptr);
    EXPECT_TRUE(Application->GetHintWindow()->IsHintShowing());
    EXPECT_EQ(Application->GetHintWindow()->GetText(), "Saves the section");
    EXPECT_EQ(Application->Hint, "Saves the section");
    // The button covers 10 to 85 across and 10 to 35 down, so this point is on the bare form.
    TPoint outside = form->ClientToScreen(Point(200, 150));
    SetCursorPos(outside.x, outside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;leave;");
    EXPECT_FALSE(Application->GetHintWindow()->IsHintShowing());
}

TEST_F(Extras, DragAndDropBetweenControls)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* source = new TPanel(form);
    source->SetParent(form);
    source->SetBounds(10, 10, 80, 40);
    source->SetDragMode(dmAutomatic);
    auto* target = new TPanel(form);
    target->SetParent(form);
    target->SetBounds(150, 10, 80, 40);
    std::vector<TDragState> states;
    TObject* droppedSource = nullptr;
    // This marker is neither null nor a real object, and it is compared but not dereferenced. It
    // keeps an OnEndDrag that did not run apart from one that reported null.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    target->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState st, bool& accept) {
        states.push_back(st);
        accept = src == source;
    };
    target->OnDragDrop = [&](TObject*, TObject* src, int, int) { droppedSource = src; };
    source->OnEndDrag = [&](TObject*, TObject* t, int, int) { endTarget = t; };
    form->Show();
    ProcessPendingMessages();

    TPoint from = source->ClientToScreen(Point(10, 10));
    TPoint to = target->ClientToScreen(Point(20, 20));
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    // With dmAutomatic the press alone starts the drag; the target hears of it once the mouse
    // passes the threshold.
    EXPECT_TRUE(source->Dragging());
    Input::MouseMove(Point(from.x + 1, from.y));   // within the threshold: nothing yet
    ProcessPendingMessages();
    EXPECT_TRUE(states.empty());
    Input::MouseMove(to);
    ProcessPendingMessages();
    EXPECT_EQ(Screen->GetCursor(), crDrag);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(droppedSource, source);
    EXPECT_EQ(endTarget, target);
    // Asserted because the next lines index the first two states. More may follow, so the count is
    // a lower bound.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], dsDragEnter);
    EXPECT_EQ(states[1], dsDragMove);
    EXPECT_EQ(Screen->GetCursor(), crDefault);

    // Dropped on nothing that accepts: the drag ends without a target.
    droppedSource = nullptr;
    // The whole gesture is queued before messages are processed. Its end point lies below both
    // panels, on the form, which has no drag handler.
    Input::MouseDown(TInputButton::Left, from);
    Input::MouseMove(form->ClientToScreen(Point(100, 150)));
    Input::MouseUp(TInputButton::Left, form->ClientToScreen(Point(100, 150)));
    ProcessPendingMessages();
    EXPECT_EQ(droppedSource, nullptr);
    // The first drag left the target here, so null shows that OnEndDrag ran again.
    EXPECT_EQ(endTarget, nullptr);
}

}  // namespace

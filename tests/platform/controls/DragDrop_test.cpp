// The class library's drag and drop.
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using DragDropBase = ControlsTest;

TEST_F(DragDropBase, DragAndDropBetweenControls)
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
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], dsDragEnter);
    EXPECT_EQ(states[1], dsDragMove);
    EXPECT_EQ(Screen->GetCursor(), crDefault);

    // Dropped on nothing that accepts: the drag ends without a target.
    droppedSource = nullptr;
    Input::MouseDown(TInputButton::Left, from);
    Input::MouseMove(form->ClientToScreen(Point(100, 150)));
    Input::MouseUp(TInputButton::Left, form->ClientToScreen(Point(100, 150)));
    ProcessPendingMessages();
    EXPECT_EQ(droppedSource, nullptr);
    EXPECT_EQ(endTarget, nullptr);
}

}  // namespace

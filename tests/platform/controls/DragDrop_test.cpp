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

// The dragged control or the control under the drag freed in the middle of
// it: the drag forgets it (a freed source ends the drag as cancelled) and
// the next moves of the mouse reach nothing that is gone.
TEST_F(DragDropBase, AControlFreedDuringADragIsForgotten)
{
    for (bool freeSource : {true, false}) {
        SCOPED_TRACE(freeSource ? "source freed" : "target freed");
        TForm* form = new TForm(Application);
        form->SetBounds(100, 100, 300, 200);
        auto* source = new TPanel(form);
        source->SetParent(form);
        source->SetBounds(10, 10, 80, 40);
        source->SetDragMode(dmAutomatic);
        auto* target = new TPanel(form);
        target->SetParent(form);
        target->SetBounds(150, 10, 80, 40);
        target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
        form->Show();
        ProcessPendingMessages();
        TPoint from = source->ClientToScreen(Point(10, 10));
        TPoint to = target->ClientToScreen(Point(20, 20));
        Input::MouseMove(from);
        Input::MouseDown(TInputButton::Left, from);
        ProcessPendingMessages();
        Input::MouseMove(to);
        ProcessPendingMessages();
        ASSERT_TRUE(source->Dragging());
        ASSERT_EQ(CurrentDragObject()->GetDragTarget(), target);
        if (freeSource) {
            delete source;
            EXPECT_EQ(CurrentDragObject(), nullptr);
            EXPECT_EQ(Screen->GetCursor(), crDefault);
        } else {
            delete target;
            ASSERT_NE(CurrentDragObject(), nullptr);
            EXPECT_EQ(CurrentDragObject()->GetDragTarget(), nullptr);
        }
        Input::MouseMove(Point(to.x + 5, to.y + 5));
        Input::MouseUp(TInputButton::Left, Point(to.x + 5, to.y + 5));
        ProcessPendingMessages();
        EXPECT_EQ(CurrentDragObject(), nullptr);
        delete form;
    }
}

}  // namespace

namespace {

class TCancelWatcher : public TPanel {
public:
    using TPanel::TPanel;
    int Canceled = 0;

protected:
    void DragCanceled() override { ++Canceled; }
};

TEST_F(DragDropBase, OnlyADragEndedWithoutADropIsCanceled)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* source = new TCancelWatcher(form);
    source->SetParent(form);
    source->SetBounds(10, 10, 80, 40);
    form->Show();
    ProcessPendingMessages();
    EXPECT_EQ(source->GetDragImages(), nullptr);
    source->BeginDrag(true);
    source->EndDrag(true);
    EXPECT_EQ(source->Canceled, 0);
    source->BeginDrag(true);
    source->EndDrag(false);
    EXPECT_EQ(source->Canceled, 1);
}

}  // namespace

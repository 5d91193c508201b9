// The class library's drag and drop.
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using DragDropBase = ControlsTest;

// A form with a control to drag (of class S) and a panel to drop on.
template <typename S>
struct TDragScene {
    // The form belongs to Application and both panels belong to the form, so these are plain
    // pointers that nobody frees through the struct.
    TForm* Form;
    S* Source;
    TPanel* Target;
};
// The form comes back unshown, so a test can attach its handlers before calling Show. With
// dmAutomatic a press on Source starts the drag without a call to BeginDrag. Target has no
// OnDragOver yet, so each test supplies one to decide what is accepted.
template <typename S>
TDragScene<S> MakeDragScene()
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* source = new S(form);
    source->SetParent(form);
    source->SetBounds(10, 10, 80, 40);
    source->SetDragMode(dmAutomatic);
    auto* target = new TPanel(form);
    target->SetParent(form);
    target->SetBounds(150, 10, 80, 40);
    return {form, source, target};
}

TEST_F(DragDropBase, DragAndDropBetweenControls)
{
    auto [form, source, target] = MakeDragScene<TPanel>();
    std::vector<TDragState> states;
    TObject* droppedSource = nullptr;
    // A marker that is never dereferenced. It equals neither null nor a control, so a handler that
    // did not run cannot pass for one that reported no target.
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
    // The drag counts as running from the press itself; the threshold only holds back the
    // OnDragOver calls.
    EXPECT_TRUE(source->Dragging());
    Input::MouseMove(Point(from.x + 1, from.y));   // within the threshold: nothing yet
    ProcessPendingMessages();
    EXPECT_TRUE(states.empty());
    Input::MouseMove(to);
    ProcessPendingMessages();
    // Checked while the button is still down, because the drop puts the cursor back to crDefault.
    EXPECT_EQ(Screen->GetCursor(), crDrag);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(droppedSource, source);
    EXPECT_EQ(endTarget, target);
    // A single long move must give both an enter and a move. This stops the test before the
    // indexing below could read past the end; further moves are allowed.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], dsDragEnter);
    EXPECT_EQ(states[1], dsDragMove);
    EXPECT_EQ(Screen->GetCursor(), crDefault);

    // Dropped on nothing that accepts: the drag ends without a target.
    droppedSource = nullptr;
    // The point (100, 150) lies below both panels, which end at y = 50, so only the form is under
    // the mouse. endTarget still holds target from the first drag, so finding null afterwards
    // proves OnEndDrag ran again.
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
    // Each pass builds its own form and deletes it at the end, so the second pass does not find
    // the first one's windows at the same place on the screen.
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
        // The drag must already hold target before either control is freed, or the checks below
        // would prove nothing about forgetting it.
        ASSERT_EQ(CurrentDragObject()->GetDragTarget(), target);
        // No messages are processed between the delete and the checks, so the destructor itself
        // has to update the drag. Freeing the source ends it and resets the cursor; freeing the
        // target keeps it running with no target.
        if (freeSource) {
            delete source;
            EXPECT_EQ(CurrentDragObject(), nullptr);
            EXPECT_EQ(Screen->GetCursor(), crDefault);
        } else {
            delete target;
            ASSERT_NE(CurrentDragObject(), nullptr);
            EXPECT_EQ(CurrentDragObject()->GetDragTarget(), nullptr);
        }
        // Five pixels further on is (25, 25) within the 80 x 40 target, so the mouse moves over
        // the very place where the freed target stood.
        Input::MouseMove(Point(to.x + 5, to.y + 5));
        Input::MouseUp(TInputButton::Left, Point(to.x + 5, to.y + 5));
        ProcessPendingMessages();
        EXPECT_EQ(CurrentDragObject(), nullptr);
        delete form;
    }
}

}  // namespace

namespace {

// Counts the calls to DragCanceled and does not pass them on to TPanel.
class TCancelWatcher : public TPanel {
public:
    using TPanel::TPanel;
    int Canceled = 0;

protected:
    void DragCanceled() override { ++Canceled; }
};

// Drives the drag from code, with no mouse input. The counter is never reset, so a total of 1
// after the second drag also shows that EndDrag(true) added nothing.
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

namespace {

// A source whose drag carries a 6 x 4 red picture held by its middle.
class TImageSource : public TPanel {
public:
    // FImages is declared further down but is already built when this body runs, since members are
    // initialised before it. The bitmap is local and is gone once the constructor returns.
    explicit TImageSource(TComponent* AOwner) : TPanel(AOwner)
    {
        TBitmap picture;
        picture.SetSize(6, 4);
        picture.GetCanvas()->GetBrush()->SetColor(clRed);
        picture.GetCanvas()->FillRect(Rect(0, 0, 6, 4));
        FImages.Add(&picture, nullptr);
        // The held point is (3, 2) in image 0, so with the mouse at x, y the picture covers x - 3
        // to x + 2 and y - 2 to y + 1.
        FImages.SetDragImage(0, 3, 2);
    }
    // The list is a member of the panel, so the pointer is good only while the source lives and
    // must not be deleted by the caller.
    TDragImageList* GetDragImages() override { return &FImages; }

private:
    TDragImageList FImages{6, 4};
};

// The drag image follows the mouse on the screen, yet the target found under
// the mouse is the control beneath the image; it goes with the drop.
TEST_F(DragDropBase, TheDragImageFollowsTheMouseOverTheTargets)
{
    auto [form, source, target] = MakeDragScene<TImageSource>();
    int overTarget = 0;
    target->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
        ++overTarget;
        accept = true;
    };
    bool dropped = false;
    target->OnDragDrop = [&](TObject*, TObject*, int, int) { dropped = true; };
    form->Show();
    ProcessPendingMessages();

    const TPoint from = source->ClientToScreen(Point(10, 10));
    const TPoint to = target->ClientToScreen(Point(20, 20));
    const COLORREF under = GetDesktopPixel(to.x, to.y);
    // If the target were red already, the pixel checks below could not tell the image from the
    // background.
    ASSERT_NE(under, RGB(255, 0, 0));
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    Input::MouseMove(to);
    ProcessPendingMessages();
    // These are the picture's top left and bottom right pixels. The third check is one pixel
    // further out on the diagonal and must still show the target.
    EXPECT_EQ(GetDesktopPixel(to.x - 3, to.y - 2), RGB(255, 0, 0));
    EXPECT_EQ(GetDesktopPixel(to.x + 2, to.y + 1), RGB(255, 0, 0));
    EXPECT_EQ(GetDesktopPixel(to.x + 3, to.y + 2), under);
    EXPECT_GT(overTarget, 0);
    Input::MouseMove(Point(to.x + 1, to.y));
    Input::MouseUp(TInputButton::Left, Point(to.x + 1, to.y));
    ProcessPendingMessages();
    EXPECT_TRUE(dropped);
    // This spot was under the picture both before and after the last one-pixel move, so getting
    // the old colour back shows the image was taken away.
    EXPECT_EQ(GetDesktopPixel(to.x, to.y), under);
    EXPECT_FALSE(source->GetDragImages()->GetDragging());
    // Showing the image must not take the activation from the form.
    EXPECT_EQ(GetActiveWindow(), form->GetHandle());
}

// A target that cancels the drag while it is asked ends the drag there; the
// rest of the move touches nothing of the drag that went.
TEST_F(DragDropBase, ATargetMayCancelTheDragWhileItIsAsked)
{
    auto [form, source, target] = MakeDragScene<TImageSource>();
    // The cancel happens inside the drag's own call to this handler, so the code that asked must
    // not use the drag object once the handler returns.
    target->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool&) { CancelDrag(); };
    form->Show();
    ProcessPendingMessages();
    const TPoint to = target->ClientToScreen(Point(20, 20));
    const COLORREF under = GetDesktopPixel(to.x, to.y);
    Input::MouseDown(TInputButton::Left, source->ClientToScreen(Point(10, 10)));
    ProcessPendingMessages();
    Input::MouseMove(to);
    ProcessPendingMessages();
    // The drag is gone after the move alone, with the button still held. The release further down
    // then arrives with no drag running.
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetDesktopPixel(to.x, to.y), under);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
}

}  // namespace

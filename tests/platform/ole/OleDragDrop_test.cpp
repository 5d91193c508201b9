// Drag and drop between the program's windows: which windows take drops,
// and a drag carried by the mouse over targets that take or refuse it, to a
// drop, a refusal or Esc.
#include "platform/ole/OleDragDrop.h"

#include <gtest/gtest.h>

#include "platform/win/ModalHook.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

String PointText(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Writes what it hears into a shared log and takes the effects it accepts.
class LoggingTarget : public IDropTarget {
public:
    LoggingTarget(String Name, DWORD Accepts, std::vector<String>& Log) : name_(std::move(Name)), accepts_(Accepts), log_(Log) {}
    // Effect arrives holding what the source offers and leaves holding what is also accepted here:
    // copy and move offered to a target that accepts move leaves move, and a target that accepts
    // none leaves zero. DragOver and Drop narrow it the same way.
    HRESULT DragEnter(IDataObject* Data, DWORD Keys, POINT P, DWORD* Effect) override
    {
        log_.push_back(name_ + " enter " + PointText(P) + " keys " + std::to_string(Keys) + " " +
                       (Data ? Data->Paths().at(0) : String("-")));
        *Effect &= accepts_;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINT P, DWORD* Effect) override
    {
        log_.push_back(name_ + " over " + PointText(P));
        *Effect &= accepts_;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        log_.push_back(name_ + " leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD Keys, POINT P, DWORD* Effect) override
    {
        log_.push_back(name_ + " drop " + PointText(P) + " keys " + std::to_string(Keys));
        *Effect &= accepts_;
        return S_OK;
    }

private:
    String name_;
    DWORD accepts_;
    // Held by reference so that several targets write into one log and the order of calls between
    // them shows. The log must outlive the target.
    std::vector<String>& log_;
};

// The usual source: Esc cancels, letting the buttons go drops.
class ButtonSource : public IDropSource {
public:
    HRESULT QueryContinueDrag(BOOL Escape, DWORD Keys) override
    {
        // Esc is tested before the buttons, so it cancels even while a button is held. The drop
        // answer needs both the left and the right button up.
        if (Escape) return DRAGDROP_S_CANCEL;
        if (!(Keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT GiveFeedback(DWORD Effect) override
    {
        // One entry is kept for each call, so the tests can check how often feedback was given as
        // well as which effects it showed.
        feedback.push_back(Effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> feedback;
};

class OnePath : public IDataObject {
public:
    std::vector<String> Paths() const override { return {"/data/一号工程"}; }
};

class OleDragDropTest : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        a = TopLevel(RECT{100, 100, 300, 300});
        aChild = Child(a, RECT{0, 0, 50, 50});
        b = TopLevel(RECT{400, 100, 600, 300});
        c = TopLevel(RECT{700, 100, 800, 300});
        // Only a and b get targets. aChild is left without one to show the fallback to its parent,
        // and c to show a window that takes no drops.
        ASSERT_EQ(RegisterDragDrop(a, &takesMove), S_OK);
        ASSERT_EQ(RegisterDragDrop(b, &refuses), S_OK);
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so the hook goes before anything
        // else can start a modal loop. The registrations are then revoked because they point at
        // targets that die with this fixture.
        SetModalHook(nullptr);
        RevokeDragDrop(a);
        RevokeDragDrop(b);
        WinTest::TearDown();
    }
    // Declared before the two targets that refer to it, so it is built first and destroyed last.
    std::vector<String> log;
    LoggingTarget takesMove{"A", DROPEFFECT_MOVE, log};
    LoggingTarget refuses{"B", DROPEFFECT_NONE, log};
    HWND a = nullptr, aChild = nullptr, b = nullptr, c = nullptr;
};

TEST_F(OleDragDropTest, TargetsAreRegisteredOncePerWindowAndServeItsChildren)
{
    LoggingTarget other{"X", DROPEFFECT_COPY, log};
    EXPECT_EQ(RegisterDragDrop(a, &other), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(c, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), &other), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RevokeDragDrop(c), DRAGDROP_E_NOTREGISTERED);
    // The refused second registration has left the first target in place.
    EXPECT_EQ(DropTargetOfWindow(a), &takesMove);
    EXPECT_EQ(DropTargetOfWindow(aChild), &takesMove);   // a child without its own: the parent's
    EXPECT_EQ(DropTargetOfWindow(c), nullptr);
    ASSERT_EQ(RegisterDragDrop(aChild, &other), S_OK);
    EXPECT_EQ(DropTargetOfWindow(aChild), &other);
    // Besides showing the fallback to the parent, this removes the registration of a local target
    // before it goes out of scope.
    EXPECT_EQ(RevokeDragDrop(aChild), S_OK);
    EXPECT_EQ(DropTargetOfWindow(aChild), &takesMove);
}

// Each drag starts with the left button down at (150, 150) over A, which
// takes moves; B refuses every drop; C has no target.
TEST_F(OleDragDropTest, TheDragFollowsTheMouseToADropARefusalOrEsc)
{
    struct Case {
        const char* what;
        // The input of the case, queued from inside the modal hook once the drag has begun.
        std::function<void()> user;
        HRESULT answer;
        DWORD effect;
        std::vector<String> log;
        std::vector<DWORD> feedback;
    };
    const POINT inA{160, 160}, inB{450, 150}, inC{750, 150}, inAChild{120, 120}, dropA{170, 170};
    const Case cases[] = {
        {"over B and C and back to A through its child, dropped on A",
         [&] {
             // Entering a window sends DragEnter alone, and DragOver follows only for a further
             // move within the same target. The release at a new point gives an over at 170,170
             // before the drop, whose keys are 0 because the button is already up. Over C there is
             // no target to call, yet the source still hears DROPEFFECT_NONE.
             Input::MouseMove(inA);
             Input::MouseMove(inB);
             Input::MouseMove(inC);
             Input::MouseMove(inAChild);
             Input::MouseUp(TInputButton::Left, dropA);
         },
         DRAGDROP_S_DROP, DROPEFFECT_MOVE,
         {"A enter 150,150 keys 1 /data/一号工程", "A over 160,160", "A leave", "B enter 450,150 keys 1 /data/一号工程",
          "B leave", "A enter 120,120 keys 1 /data/一号工程", "A over 170,170", "A drop 170,170 keys 0"},
         {DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_NONE, DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_MOVE}},
        {"let go over B, which refuses",
         [&] {
             // The source answers drop here, but the effect over B is none, so B gets DragLeave in
             // place of Drop and the drag ends as cancelled. The release is at the point of the
             // move and adds neither an over nor feedback.
             Input::MouseMove(inB);
             Input::MouseUp(TInputButton::Left, inB);
         },
         DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
         {"A enter 150,150 keys 1 /data/一号工程", "A leave", "B enter 450,150 keys 1 /data/一号工程", "B leave"},
         {DROPEFFECT_MOVE, DROPEFFECT_NONE}},
        {"let go where no window takes drops",
         [&] { Input::MouseUp(TInputButton::Left, inC); },
         DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
         {"A enter 150,150 keys 1 /data/一号工程", "A leave"},
         {DROPEFFECT_MOVE, DROPEFFECT_NONE}},
        {"Esc over A",
         [&] {
             Input::MouseMove(inA);
             Input::KeyPress(VK_ESCAPE);
             // Esc has ended the drag by now, so this release reaches no target; it lets the
             // button go before the next case presses it.
             Input::MouseUp(TInputButton::Left, inA);
         },
         DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
         {"A enter 150,150 keys 1 /data/一号工程", "A over 160,160", "A leave"},
         {DROPEFFECT_MOVE, DROPEFFECT_MOVE}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.clear();
        ButtonSource source;
        OnePath data;
        std::vector<String> kinds;
        // DoDragDrop returns only when the drag is over, so the mouse input has to be queued from
        // within its loop. Returning 0 lets the loop go on. The captured locals belong to this
        // pass, and the next pass installs a new hook before its own drag.
        SetModalHook([&](const TModalLoopInfo& info) {
            kinds.push_back(info.Kind);
            k.user();
            return 0;
        });
        // The press on A begins the drag, as a window's handler would.
        DWORD effect = 0xFF;
        // Neither E_FAIL nor the 0xFF above is an expected result, so a press that never reaches
        // the handler fails the checks below.
        HRESULT answer = E_FAIL;
        rec.handlers[WM_LBUTTONDOWN] = [&](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> {
            answer = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
            return 0;
        };
        Input::MouseDown(TInputButton::Left, POINT{150, 150});
        // The whole drag runs nested inside this call, from the press through the handler into the
        // drag loop, so answer and effect are final when it returns.
        ProcessPendingMessages();
        // The handler refers to locals of this pass and must not outlive them.
        rec.handlers.erase(WM_LBUTTONDOWN);
        EXPECT_EQ(answer, k.answer);
        EXPECT_EQ(effect, k.effect);
        EXPECT_EQ(log, k.log);
        EXPECT_EQ(source.feedback, k.feedback);
        EXPECT_EQ(kinds, std::vector<String>{"dragdrop"});
        EXPECT_EQ(GetCapture(), nullptr);
        // Clears what the drag left in the queue, such as the release that follows Esc, before the
        // next case starts.
        ProcessPendingMessages();
        RunFor(GetDoubleClickTime() + 10);   // the next press is no double click
    }
}

TEST_F(OleDragDropTest, OtherMessagesRunDuringTheDragAndTheCaptureComesBack)
{
    // The button has to be down before the drag starts, since the source would otherwise answer
    // drop at once.
    Input::MouseDown(TInputButton::Left, POINT{150, 150});
    ProcessPendingMessages();
    SetCapture(aChild);
    // Forgets the messages of the press, so what is recorded from here on comes from the drag.
    rec.Clear();
    ButtonSource source;
    OnePath data;
    SetModalHook([&](const TModalLoopInfo&) {
        PostMessage(b, WM_USER + 7, 0, 0);
        Input::MouseMove(POINT{160, 160});
        Input::MouseUp(TInputButton::Left, POINT{160, 160});
        return 0;
    });
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    // No messages are pumped between the drag and this check, so the posted message must have been
    // dispatched by the drag's own loop.
    EXPECT_EQ(rec.Of(WM_USER + 7).size(), 1u);
    // The mouse went to the drag, not to the windows under it.
    EXPECT_TRUE(rec.Of(WM_MOUSEMOVE).empty());
    EXPECT_TRUE(rec.Of(WM_LBUTTONUP).empty());
    // The drag takes the capture for itself and gives it back to the window that held it before.
    EXPECT_EQ(GetCapture(), aChild);
    ReleaseCapture();

    // A hook that answers the loop cancels the drag before anyone hears of it.
    log.clear();
    SetModalHook([](const TModalLoopInfo&) { return 1; });
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
    // The effect is written on a cancelled drag too, so a caller does not read one left from an
    // earlier drag.
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(log.empty());
    // The hook that cancels is still installed, so this answer shows that a missing data object is
    // refused before the hook has a say.
    EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_MOVE, &effect), E_INVALIDARG);
}

}  // namespace

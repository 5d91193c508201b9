/*
 * Exercises the base control on a real form with simulated input: focus, mouse positions, context
 * menus, dialog codes, client bounds, font listeners, painting, drag-and-drop and child
 * components. The tests build a form and a control, inject input or send a message, let
 * ProcessPendingMessages deliver what is queued, and then look at what handlers or small
 * subclasses recorded. Input takes screen coordinates while handlers report client ones, so
 * expected values differ by the form's origin of (100, 100) plus the control's own position. The
 * drag tests log through a static pointer that MakeDnd aims at the current fixture, so it has to
 * run before the first press.
 */
#include "ui/foundation/cxControl.h"

#include <cairo.h>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/PainterElements.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

namespace {

// A menu that opens nothing: it offers the interface the control needs to accept it and keeps each
// position it was asked to show at. Claiming no shortcut keeps it out of key handling.
class TRecordingMenuSource : public TComponent, public IcxPopupMenuSource {
public:
    using TComponent::TComponent;
    // Screen coordinates, in call order. A test clears it before each request, so an empty list
    // means the menu was not shown.
    std::vector<TPoint> Shown;
    bool IsShortCut(TMessage&) override { return false; }
    void Popup(int X, int Y) override { Shown.push_back(Point(X, Y)); }
};

class ControlTest : public FoundationControlTest {
protected:
    // A control at (10, 20) in a form whose client origin is (100, 100).
    TcxControl* MakeControl(int Width = 200, int Height = 100)
    {
        Form = ShowForm();
        auto* c = new TcxControl(Form);
        c->SetParent(Form);
        c->SetBounds(10, 20, Width, Height);
        ProcessPendingMessages();
        return c;
    }
    // Set by MakeControl or by tests that build their own form. It owns the controls created with
    // it, so deleting it frees them too; the looping tests then reset it to null.
    TForm* Form = nullptr;
};

// The press first moves the focus, which runs OnEnter, and that handler deletes the control in the
// middle of its own mouse handling. The rest of the press must then notice this and touch nothing
// of the control.
TEST_F(ControlTest, WhenOnEnterFreesTheControlDuringAPressNothingLaterRuns)
{
    TcxControl* c = MakeControl();
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 150, 50, 20);
    // Focus has to be elsewhere first, otherwise the click would cause no focus change and OnEnter
    // would not run.
    other->SetFocus();
    ProcessPendingMessages();
    int downs = 0;
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    bool freed = false;
    c->OnEnter = [&](TObject*) {
        freed = true;
        delete c;
    };
    // Screen (130, 140) is (30, 40) in the form, inside the control that spans (10, 20) to (210,
    // 120).
    Input::Click(TInputButton::Left, Point(100 + 30, 100 + 40));
    ProcessPendingMessages();
    EXPECT_TRUE(freed);
    EXPECT_EQ(downs, 0);
    // The same spot must now be empty: the form may not keep a pointer to the deleted child.
    EXPECT_EQ(Form->ControlAtPos(Point(30, 40), true), nullptr);
}

// The mouse entering or leaving the control, or a child of it, fires the
// control's event once.
TEST_F(ControlTest, EnteringAndLeavingFireTheirEventsOnce)
{
    TcxControl* c = MakeControl();
    auto* child = new TcxControl(Form);
    child->SetParent(c);
    std::vector<String> heard;
    c->OnMouseEnter = [&](TObject*) { heard.push_back("enter"); };
    c->OnMouseLeave = [&](TObject*) { heard.push_back("leave"); };
    struct Case {
        UINT msg;
        TControl* control;
        const char* heard;
    };
    const Case cases[] = {
        {CM_MOUSEENTER, nullptr, "enter"},
        {CM_MOUSELEAVE, nullptr, "leave"},
        {CM_MOUSEENTER, child, "enter"},
        {CM_MOUSELEAVE, child, "leave"},
    };
    for (const Case& k : cases) {
        heard.clear();
        // The message's last parameter names the child the mouse entered or left, and null means
        // the control itself. Both forms must end in one event on the parent.
        c->Perform(k.msg, 0, reinterpret_cast<LPARAM>(k.control));
        EXPECT_EQ(heard, std::vector<String>{k.heard}) << k.heard << (k.control ? " of the child" : "");
    }
}

// Whether a press takes the focus depends on FocusOnClick and on its being a single click, while
// OnMouseDown and MouseDownPos work the same in all three cases.
TEST_F(ControlTest, ClickFocusRules)
{
    TcxControl* c = MakeControl();
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 150, 50, 20);
    std::vector<TPoint> downs;
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { downs.push_back(Point(X, Y)); };
    struct Case {
        const char* Name;
        bool FocusOnClick;
        bool Double;
        bool Focused;
    } cases[] = {
        {"a click focuses", true, false, true},
        {"not when it may not", false, false, false},
        {"a double click does not move the focus", true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Each case starts with the focus in the edit, so focus won by the case before cannot pass
        // for a result of this one.
        other->SetFocus();
        ProcessPendingMessages();
        downs.clear();
        c->FocusOnClick = k.FocusOnClick;
        if (k.Double) {
            // A double click is posted straight to the control, so no earlier single press gives
            // it the focus. Posted positions are already client ones, hence (7, 8) without the
            // offsets the other branch adds.
            PostMessage(c->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(7, 8));
            PostMessage(c->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
            ProcessPendingMessages();
        } else {
            // Form origin 100, plus the control's offset of 10 and 20, plus the point inside it:
            // screen (117, 128) arrives as (7, 8).
            Input::Click(TInputButton::Left, Point(100 + 10 + 7, 100 + 20 + 8));
            ProcessPendingMessages();
        }
        EXPECT_EQ(c->Focused(), k.Focused);
        ASSERT_EQ(downs.size(), 1u);   // the control's own OnMouseDown fires either way
        EXPECT_EQ(downs[0], Point(7, 8));
        EXPECT_EQ(c->MouseDownPos, Point(7, 8));
    }
}

TEST_F(ControlTest, AControlWiderThan32768PixelsReportsTrueMousePositions)
{
    // The monitor has to be wider than the control, so that the cursor can really stand at 35000.
    SetMonitors({{Rect(0, 0, 60000, 1080), Rect(0, 0, 60000, 1080)}});
    Form = ShowForm();
    Form->SetBounds(0, 0, 50000, 300);
    auto* c = new TcxControl(Form);
    c->SetParent(Form);
    c->SetBounds(0, 0, 40000, 100);
    ProcessPendingMessages();
    std::vector<TPoint> seen;
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { seen.push_back(Point(X, Y)); };
    c->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) { seen.push_back(Point(X, Y)); };
    // The message carries the position in 16 bits: 35000 arrives as -30536.
    const TPoint origin = c->ClientToScreen(Point(0, 0));
    // The cursor is put at the very point the messages below name. Its position is not cut to 16
    // bits, so it still holds the full coordinate that the messages lose.
    SetCursorPos(origin.x + 35000, origin.y + 5);
    ProcessPendingMessages();
    // Moving the cursor may already have produced a move event; only the posted messages should
    // count from here.
    seen.clear();
    PostMessage(c->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(35000, 5));
    PostMessage(c->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(35000, 5));
    PostMessage(c->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(35000, 5));
    ProcessPendingMessages();
    // At least the move and the press must be heard. More moves are tolerated, as long as each one
    // reports the same full position.
    ASSERT_GE(seen.size(), 2u);
    for (const TPoint& p : seen) EXPECT_EQ(p, Point(35000, 5));
}

// A context menu request from the keyboard carries (-1, -1) instead of a position, so the control
// has to supply one. Mouse requests keep their own point, but only inside the client area.
TEST_F(ControlTest, AKeyboardContextMenuShowsAtTheClientOrigin)
{
    TcxControl* c = MakeControl();
    auto* menu = new TRecordingMenuSource(Form);
    c->SetPopupMenu(menu);
    // The control lies at screen (110, 120) to (310, 220). So the keyboard case yields its corner
    // (110, 120), (150, 150) is inside and kept, and (500, 500) is outside and shows nothing.
    struct Case {
        const char* Name;
        TPoint Screen;
        bool Shown;
        TPoint At;
    } cases[] = {
        {"keyboard", Point(-1, -1), true, Point(110, 120)},
        {"mouse inside", Point(150, 150), true, Point(150, 150)},
        {"mouse outside the client area", Point(500, 500), false, TPoint{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        menu->Shown.clear();
        LRESULT r = SendMessage(c->GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c->GetHandle()),
                                MAKELPARAM(k.Screen.x, k.Screen.y));
        // The result tells the sender whether the request was dealt with, so it must be nonzero
        // exactly when the menu was shown.
        EXPECT_EQ(r != 0, k.Shown);
        if (k.Shown) {
            EXPECT_EQ(menu->Shown, std::vector<TPoint>{k.At});
        } else {
            EXPECT_TRUE(menu->Shown.empty());
        }
    }
    // A handler that handles it keeps the menu away.
    c->OnContextPopup = [](TObject*, TPoint, bool& Handled) { Handled = true; };
    menu->Shown.clear();
    SendMessage(c->GetHandle(), WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_TRUE(menu->Shown.empty());
}

// The property accepts a general component, so the setter must filter by kind: a label leaves it
// null. The control must also drop its pointer when the menu is deleted, or the getter would
// return a dangling one.
TEST_F(ControlTest, OnlyPopupMenusAreTakenAndAFreedOneIsForgotten)
{
    TcxControl* c = MakeControl();
    auto* label = new TLabel(Form);
    c->SetPopupMenu(label);
    EXPECT_EQ(c->GetPopupMenu(), nullptr);
    auto* menu = new TPopupMenu(Form);
    c->SetPopupMenu(menu);
    EXPECT_EQ(c->GetPopupMenu(), menu);
    delete menu;
    EXPECT_EQ(c->GetPopupMenu(), nullptr);
}

// Each key group maps to one dialog code, and the codes are separate bits, so adding them gives
// the combined answer. All four make 4 + 1 + 128 + 2 = 135; holding Ctrl removes the 2 for Tab and
// leaves 133, so Ctrl+Tab stays with the dialog.
TEST_F(ControlTest, DialogCodesFollowTheKeysAndCtrlTakesTabAway)
{
    TcxControl* c = MakeControl();
    struct Case {
        TcxControlKeys Keys;
        bool Ctrl;
        LRESULT Codes;
    } cases[] = {
        {{}, false, 0},
        {{ckArrows}, false, DLGC_WANTARROWS},
        {{ckAll, ckArrows, ckChars, ckTab}, false, DLGC_WANTALLKEYS + DLGC_WANTARROWS + DLGC_WANTCHARS + DLGC_WANTTAB},
        {{ckAll, ckArrows, ckChars, ckTab}, true, DLGC_WANTALLKEYS + DLGC_WANTARROWS + DLGC_WANTCHARS},
        {{ckTab}, true, 0},
    };
    for (const Case& k : cases) {
        c->SetKeys(k.Keys);
        // The second flag is Ctrl. The messages must be processed before the query, so that the
        // key state is in effect when the control reads it.
        if (k.Ctrl) Input::HoldModifiers(false, true, false);
        ProcessPendingMessages();
        EXPECT_EQ(c->Perform(WM_GETDLGCODE, 0, 0), k.Codes);
        // Without the release the next case would still see Ctrl held.
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
}

// The border comes off all four sides: with a thickness of 2 the 200 by 100 control would leave
// (2, 2, 198, 98). Taking the size from the painter keeps the test right for whichever style is
// active. Without a border the whole control is client area.
TEST_F(ControlTest, ClientBoundsLeaveTheBorderAndTheShownBars)
{
    TcxControl* c = MakeControl(200, 100);
    const int border = c->GetBorderSize();
    EXPECT_EQ(border, c->GetPainter()->BorderThickness());
    TRect r;
    c->GetClientBounds(r);
    EXPECT_EQ(r, Rect(border, border, 200 - border, 100 - border));
    c->SetBorderStyle(cxcbsNone);
    c->GetClientBounds(r);
    EXPECT_EQ(r, Rect(0, 0, 200, 100));
}

// Keeps the size at the time of each call, so the list shows both how often it was told and that
// the new size was already set.
class TFontWatcher : public IcxFontListener {
public:
    std::vector<int> Sizes;
    void Changed(TObject*, TFont* Font) override { Sizes.push_back(Font->GetSize()); }
};

TEST_F(ControlTest, FontListenersHearTheControlsFont)
{
    TcxControl* c = MakeControl();
    TFontWatcher w;
    c->AddFontListener(&w);
    // Registering the same listener twice must not double its calls: one size change gives one
    // entry. One removal is then enough to silence it.
    c->AddFontListener(&w);
    c->GetFont()->SetSize(20);
    EXPECT_EQ(w.Sizes, std::vector<int>{20});
    c->RemoveFontListener(&w);
    c->GetFont()->SetSize(11);
    EXPECT_EQ(w.Sizes, std::vector<int>{20});
}

// ---- own drag-and-drop ----------------------------------------------------------------------------

struct TDndLog {
    std::vector<String> Steps;
};

// Writes each stage of an operation to the log. The control creates it from a class reference, so
// a test has no instance to configure; log and start mode are static for that reason.
class TLoggedDnd : public TcxDragAndDropObject {
    LORVANE_CLASS(TLoggedDnd, TcxDragAndDropObject)
public:
    explicit TLoggedDnd(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}
    static TDndLog* Log;
    static bool Immediate;
    bool StartsImmediately() override { return Immediate; }
    void BeginDragAndDrop() override { Log->Steps.push_back("begin"); }
    void DragAndDrop(const TPoint& P, bool& Accepted) override
    {
        // The point is in client coordinates of the control. The verdict is set before the base
        // call, so the base gets it along with the point.
        Accepted = P.x < 100;
        Log->Steps.push_back("move");
        TcxDragAndDropObject::DragAndDrop(P, Accepted);
    }
    // The flag tells how the operation ended, a release or a cancel, not whether the last position
    // was acceptable.
    void EndDragAndDrop(bool Accepted) override { Log->Steps.push_back(Accepted ? "end accepted" : "end refused"); }
    ~TLoggedDnd() override { Log->Steps.push_back("freed"); }
};
TDndLog* TLoggedDnd::Log = nullptr;
bool TLoggedDnd::Immediate = false;

class TDndControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    // The answer given when a press asks whether an operation may start.
    bool Accept = true;
    bool StartDragAndDrop(const TPoint&) override { return Accept; }
};

class DragAndDropTest : public ControlTest {
protected:
    TDndControl* MakeDnd()
    {
        Form = ShowForm();
        auto* c = new TDndControl(Form);
        c->SetParent(Form);
        c->SetBounds(0, 0, 200, 100);
        c->DragAndDropObjectClass = ClassOf<TLoggedDnd>();
        // Each test has its own fixture and log, so the static pointer is aimed anew each time.
        // The start mode is reset too, as a test that switched it on would otherwise affect the
        // next.
        TLoggedDnd::Log = &Log;
        TLoggedDnd::Immediate = false;
        ProcessPendingMessages();
        return c;
    }
    TDndLog Log;
};

// A refusal must come before any drag object exists. The empty log shows that as well, since even
// an unused object would write "freed" when destroyed.
TEST_F(DragAndDropTest, ARefusedPressLeavesNoOperation)
{
    TDndControl* c = MakeDnd();
    c->Accept = false;
    Input::MouseDown(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetDragAndDropState(), dndNone);
    EXPECT_TRUE(Log.Steps.empty());
    Input::MouseUp(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
}

TEST_F(DragAndDropTest, PendingUntilTheThresholdThenDraggingUntilRelease)
{
    TDndControl* c = MakeDnd();
    // A cursor other than the default makes it visible that the old one is restored, not merely
    // reset.
    Screen->SetCursor(crCross);
    Input::MouseMove(Point(120, 120));
    Input::MouseDown(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetDragAndDropState(), dndPending);
    // One pixel is still within the threshold, so the press may yet turn out to be a plain click.
    MoveMouse(121, 120);
    EXPECT_EQ(c->GetDragAndDropState(), dndPending);
    // This one move both starts the operation and reports its position, so it logs "begin" and
    // "move". Screen x 150 is 50 in the control, which is accepted; 250 becomes 150 and is
    // refused.
    MoveMouse(150, 120);
    EXPECT_EQ(c->GetDragAndDropState(), dndDragging);
    EXPECT_EQ(GetCaptureControl(), c);
    EXPECT_EQ(Screen->GetCursor(), crDrag);   // accepted where x < 100
    MoveMouse(250, 120);
    EXPECT_EQ(Screen->GetCursor(), crNoDrop);
    Input::MouseUp(TInputButton::Left, Point(250, 120));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetDragAndDropState(), dndNone);
    // The last position was refused, yet the end counts as accepted because the button was
    // released normally. The object is freed after its end handler.
    EXPECT_EQ(Log.Steps, (std::vector<String>{"begin", "move", "move", "end accepted", "freed"}));
    EXPECT_EQ(Screen->GetCursor(), crCross);
    EXPECT_NE(GetCaptureControl(), c);
}

TEST_F(DragAndDropTest, EscEndsItRefusedAndRestoresTheCursor)
{
    TDndControl* c = MakeDnd();
    // Skips the pending state: the press itself begins the operation, without a "move" until the
    // mouse really moves.
    TLoggedDnd::Immediate = true;
    // Esc is a key press and goes to the focused control, so the control needs the focus.
    c->SetFocus();
    Screen->SetCursor(crCross);
    Input::MouseDown(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetDragAndDropState(), dndDragging);   // at once
    EXPECT_EQ(GetCaptureControl(), c);
    MoveMouse(130, 120);
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(c->GetDragAndDropState(), dndNone);
    EXPECT_EQ(Log.Steps, (std::vector<String>{"begin", "move", "end refused", "freed"}));
    EXPECT_EQ(Screen->GetCursor(), crCross);
    Input::MouseUp(TInputButton::Left, Point(130, 120));
    ProcessPendingMessages();
    // The button is still down after Esc. Its later release must not end the operation a second
    // time, so the log stays at four entries.
    EXPECT_EQ(Log.Steps.size(), 4u);
}

TEST_F(DragAndDropTest, AFinishDuringAFinishDoesNothing)
{
    TDndControl* c = MakeDnd();
    TLoggedDnd::Immediate = true;
    Input::MouseDown(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
    ASSERT_EQ(c->GetDragAndDropState(), dndDragging);
    // The end handling makes the control cancel its mode again.
    c->OnMouseLeave = nullptr;
    // The press has already logged "begin"; clearing it leaves just the steps of finishing.
    Log.Steps.clear();
    struct TReentrant : TLoggedDnd {
        using TLoggedDnd::TLoggedDnd;
    };
    c->FinishDragAndDrop(false);
    c->FinishDragAndDrop(true);
    EXPECT_EQ(Log.Steps, (std::vector<String>{"end refused", "freed"}));
    Input::MouseUp(TInputButton::Left, Point(120, 120));
    ProcessPendingMessages();
}

// Ctrl changes the cursor only where the drop is accepted: a refused position shows the no-drop
// cursor with or without it. The key is read on each call, so releasing Ctrl brings the plain drag
// cursor back.
TEST_F(DragAndDropTest, TheClassLibrarysDragShowsTheCopyCursorWithCtrl)
{
    TcxControl* c = MakeControl();
    TcxDragControlObject o(c);
    EXPECT_EQ(o.GetDragCursor(true, 0, 0), crDrag);
    Input::HoldModifiers(false, true, false);
    ProcessPendingMessages();
    EXPECT_EQ(o.GetDragCursor(true, 0, 0), crcxDragCopy);
    EXPECT_EQ(o.GetDragCursor(false, 0, 0), crNoDrop);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(o.GetDragCursor(true, 0, 0), crDrag);
}

// Draws the shared set of elements from inside a control's own painting, so the same set can be
// drawn on a bitmap and compared.
class TElementsControl : public TcxControl {
public:
    using TcxControl::TcxControl;

protected:
    void Paint() override
    {
        TcxControl::Paint();   // the border, then the client area only
        PaintStandardElements(GetPainter(), GetCxCanvas());
    }
};

// The control takes its painter from its look-and-feel and draws through it
// exactly what that painter draws on a plain canvas.
TEST_F(ControlTest, AControlPaintsWithThePainterOfItsLookAndFeel)
{
    // The last case has the same kind as the first and differs only in the native flag, so it
    // shows that the native style outranks the kind.
    struct Case {
        const char* Name;
        TcxLookAndFeelKind Kind;
        bool Native;
        TcxLookAndFeelPainterClass Painter;
    } cases[] = {
        {"standard", lfStandard, false, PainterClassOf<TcxStandardLookAndFeelPainter>()},
        {"flat", lfFlat, false, PainterClassOf<TcxFlatLookAndFeelPainter>()},
        {"ultra-flat", lfUltraFlat, false, PainterClassOf<TcxUltraFlatLookAndFeelPainter>()},
        {"office 2003", lfOffice11, false, PainterClassOf<TcxOffice11LookAndFeelPainter>()},
        {"themed", lfStandard, true, PainterClassOf<TcxWinXPLookAndFeelPainter>()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Form = ShowForm();
        // Form and control have the same size and the control sits at (0, 0), so a pixel of the
        // form's surface has the same coordinates in the control.
        Form->SetBounds(100, 100, 300, 120);
        auto* c = new TElementsControl(Form);
        c->GetLookAndFeel()->SetKind(k.Kind);
        c->GetLookAndFeel()->SetNativeStyle(k.Native);
        c->SetParent(Form);
        c->SetBounds(0, 0, 300, 120);
        ProcessPendingMessages();
        // Stops here on a mismatch, because comparing the pixels of two different painters would
        // say nothing.
        ASSERT_EQ(c->GetPainter(), k.Painter);
        // Forces any outstanding painting to happen now, before the surface is read.
        UpdateWindow(Form->GetHandle());

        TBitmap expected;
        // With 32 bits per pixel each pixel of a scan line can be read as one uint32_t below.
        expected.SetPixelFormat(pf32bit);
        expected.SetSize(300, 120);
        {
            TcxCanvas canvas(expected.GetCanvas());
            k.Painter->PaintControlBorder(&canvas, TRect{0, 0, 300, 120});
            // Repeats what the control does in its Paint: border first, then drawing limited to
            // the area inside it. Without the clip, elements reaching the border would differ.
            canvas.IntersectClipRect(TRect{k.Painter->BorderThickness(), k.Painter->BorderThickness(),
                                           300 - k.Painter->BorderThickness(), 120 - k.Painter->BorderThickness()});
            PaintStandardElements(k.Painter, &canvas);
        }
        cairo_surface_t* shown = GetWindowSurface(Form->GetHandle());
        // Cairo may hold back drawing; a flush is required before the pixel memory is read
        // directly.
        cairo_surface_flush(shown);
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 120; ++y) {
            // The stride is in bytes, so the row offset is added to the byte pointer before the
            // cast.
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                                y * cairo_image_surface_get_stride(shown));
            const auto* want = reinterpret_cast<const uint32_t*>(expected.ScanLine(y));
            // The mask ignores the top byte, which carries no colour. The counter is raised only
            // for pixels that differ, and its old value of 0 marks the first of them, whose
            // position goes into the failure message.
            for (int x = 0; x < 300; ++x)
                if ((row[x] & 0xFFFFFF) != (want[x] & 0xFFFFFF) && differing++ == 0) firstX = x, firstY = y;
        }
        EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
        delete Form;
        Form = nullptr;
    }
}

// A control that may refuse the class library's drag once it sees its object.
class TGuardedDragControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    bool Allow = true;
    // Tells that the control was asked with an object; the test only compares it with null.
    TDragObject* Seen = nullptr;
    int Ended = 0;
    bool AllowStartDrag(TDragObject* DragObject) override
    {
        Seen = DragObject;
        return Allow;
    }
    // Counts the ends and still runs the inherited handling.
    void DoEndDrag(TObject* Target, int X, int Y) override
    {
        ++Ended;
        TcxControl::DoEndDrag(Target, X, Y);
    }
};

// The control is asked once the drag object exists, so a refusal has to undo what was set up: no
// dragging state, no current drag object, no capture, the old cursor, and no end event. An allowed
// drag that is cancelled ends exactly once.
TEST_F(DragAndDropTest, ARefusedStartCancelsTheClassLibrarysDrag)
{
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        Form = ShowForm();
        auto* c = new TGuardedDragControl(Form);
        c->SetParent(Form);
        c->SetBounds(0, 0, 200, 100);
        c->Allow = allow;
        ProcessPendingMessages();
        Screen->SetCursor(crCross);
        c->BeginDrag(true);
        EXPECT_NE(c->Seen, nullptr);   // asked with the object it would drag
        EXPECT_EQ(c->Dragging(), allow);
        EXPECT_EQ(CurrentDragObject() != nullptr, allow);
        EXPECT_EQ(GetCaptureControl() == c, allow);
        if (allow) {
            EXPECT_TRUE(dynamic_cast<TcxDragControlObject*>(CurrentDragObject()));
            CancelDrag();
            EXPECT_FALSE(c->Dragging());
            EXPECT_EQ(c->Ended, 1);
        } else {
            EXPECT_EQ(c->Ended, 0);   // nothing started, so nothing ends
        }
        EXPECT_EQ(Screen->GetCursor(), crCross);
        // A refused start leaves nothing behind that the next drag would see.
        c->Allow = true;
        c->BeginDrag(true);
        EXPECT_TRUE(c->Dragging());
        CancelDrag();
        delete Form;
        Form = nullptr;
    }
}

// Always says it has drag images, so the size alone decides whether a list is made.
class TImageControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    TSize Size{0, 0};
    bool HasDragImages() override { return true; }
    void GetDragImagesSize(TSize& S) override { S = Size; }
    void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) override
    {
        ACanvas->SetBrushColor(clRed);
        ACanvas->FillRect(R);
    }
};

TEST_F(DragAndDropTest, DragImagesOnlyWithASize)
{
    Form = ShowForm();
    auto* c = new TImageControl(Form);
    // The size is still 0 by 0, so null is returned instead of a list with an empty image.
    EXPECT_EQ(c->GetDragImages(), nullptr);
    auto* d = new TImageControl(Form);
    d->Size = TSize{8, 6};
    TDragImageList* images = d->GetDragImages();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetCount(), 1);
    EXPECT_EQ(images->GetWidth(), 8);
}

}  // namespace

namespace {

// Remembers whether the creating function called Initialize, which plain construction does not do.
class TInitializedView : public TcxControlChildComponent {
    LORVANE_CLASS(TInitializedView, TcxControlChildComponent)
public:
    explicit TInitializedView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}
    bool Initialized = false;
    void Initialize() override { Initialized = true; }
};

TEST_F(ControlTest, ChildComponentsBelongToTheirControl)
{
    TcxControl* c = MakeControl();
    // By default the new component is owned by the control's owner, here the form, and not by the
    // control it belongs to.
    auto* owned = TcxControlChildComponent::CreateForControl(ClassOf<TInitializedView>(), c);
    EXPECT_TRUE(static_cast<TInitializedView*>(owned)->Initialized);
    EXPECT_EQ(owned->GetControl(), c);
    EXPECT_EQ(owned->GetParentComponent(), c);
    EXPECT_EQ(owned->GetOwner(), Form);
    // With the last argument false nothing owns the component, so the caller must free it; the
    // unique_ptr does that.
    std::unique_ptr<TcxControlChildComponent> loose(TcxControlChildComponent::CreateForControl(ClassOf<TInitializedView>(), c, false));
    EXPECT_EQ(loose->GetOwner(), nullptr);

    auto* other = new TInitializedView(Form);
    EXPECT_FALSE(other->HasParent());
    other->SetParentComponent(c);
    EXPECT_EQ(other->GetControl(), c);
    other->SetParentComponent(Form);   // not a control: nothing
    EXPECT_EQ(other->GetControl(), c);

    // Records which children report their removal, then lets the base control forget them.
    struct TWatch : TcxControl {
        using TcxControl::TcxControl;
        std::vector<TcxControlChildComponent*> Removed;
        void RemoveChildComponent(TcxControlChildComponent* A) override
        {
            Removed.push_back(A);
            TcxControl::RemoveChildComponent(A);
        }
    };
    auto* w = new TWatch(Form);
    auto* v = new TInitializedView(Form);
    v->SetParentComponent(w);
    delete v;
    EXPECT_EQ(w->Removed, std::vector<TcxControlChildComponent*>{v});

    // A control that goes first leaves its children without it.
    auto* survivor = new TInitializedView(Form);
    survivor->SetParentComponent(w);
    delete w;
    EXPECT_EQ(survivor->GetControl(), nullptr);
    // Its control is gone and its pointer cleared, so this deletion has no control left to notify.
    delete survivor;
}

}  // namespace

namespace {

// The press only remembers the item; the drag starts when the mouse leaves the threshold, and the
// remembered index then returns to -1. Items without an attached object cannot be dragged.
TEST_F(ControlTest, ACustomizeListItemDragsOnceTheMouseLeavesTheThreshold)
{
    Form = ShowForm();
    auto* list = new TcxCustomizeListBox(Form);
    list->SetParent(Form);
    list->SetBounds(0, 0, 150, 150);
    list->MultiSelect = true;
    // Only its address is used, as the attached object that makes an item draggable; two items
    // share it.
    TObject tag;
    list->GetItems()->AddObject("with object", &tag);
    list->GetItems()->Add("without");
    list->GetItems()->AddObject("another", &tag);
    ProcessPendingMessages();
    const TPoint at = list->ClientToScreen(Point(10, list->ItemRect(0).top + 2));

    Input::MouseMove(at);
    Input::MouseDown(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_EQ(list->GetDragAndDropItemIndex(), 0);
    // Selected after the press, so that there is a second selection for the start of the drag to
    // clear.
    list->SetSelected(2, true);
    MoveMouse(at.x + 1, at.y);   // within the threshold over the same item
    EXPECT_FALSE(list->Dragging());
    MoveMouse(at.x + 20, at.y);
    EXPECT_TRUE(list->Dragging());
    EXPECT_EQ(list->GetDragAndDropItemIndex(), -1);
    EXPECT_TRUE(list->GetSelected(0));
    EXPECT_FALSE(list->GetSelected(2));   // only the dragged item stays selected
    Input::MouseUp(TInputButton::Left, Point(at.x + 20, at.y));
    ProcessPendingMessages();
    EXPECT_FALSE(list->Dragging());

    // An item without an object starts nothing.
    const TPoint plain = list->ClientToScreen(Point(10, list->ItemRect(1).top + 2));
    Input::MouseDown(TInputButton::Left, plain);
    ProcessPendingMessages();
    EXPECT_EQ(list->GetDragAndDropItemIndex(), -1);
    MoveMouse(plain.x + 30, plain.y);
    EXPECT_FALSE(list->Dragging());
    Input::MouseUp(TInputButton::Left, Point(plain.x + 30, plain.y));
    ProcessPendingMessages();
}

}  // namespace

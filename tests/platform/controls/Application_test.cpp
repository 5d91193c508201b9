// The application's hints and its active state.
#include <functional>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using ApplicationBase = ControlsTest;

// A form with a button whose hint shows.
std::pair<TForm*, TButton*> FormWithHintedButton()
{
    // The form is returned unshown, so a test can attach its handlers before the first mouse
    // message arrives.
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(10, 10, 75, 25);
    b->Hint = "Saves the section";
    b->SetShowHint(true);
    return {form, b};
}

// A hint window of the program's own class, which tells what it showed.
class TTaggedHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
    void ActivateHint(const TRect& Rect, const String& AHint) override
    {
        // The brackets go into the window's own text, so GetText later tells which class displayed
        // the hint.
        THintWindow::ActivateHint(Rect, "[" + AHint + "]");
    }
};

// Hints show in a window of the chosen class; choosing another class
// replaces the window made of the old one at the next hint.
TEST_F(ApplicationBase, HintsShowInAWindowOfTheHintWindowClass)
{
    // HintWindowClass is global, so the guard puts the default class back even when an ASSERT
    // leaves the test early.
    auto restore = guard::on_exit([] { HintWindowClass = THintWindowClass::Of<THintWindow>(); });
    auto [form, b] = FormWithHintedButton();
    form->Show();
    ProcessPendingMessages();
    // Taken after Show, when the form has its place on the screen. The button covers 10 to 85
    // across and 10 to 35 down, so (5, 5) in its own coordinates is inside it and (200, 150) in
    // the form's is clear of it.
    const TPoint inside = b->ClientToScreen(Point(5, 5)), outside = form->ClientToScreen(Point(200, 150));
    // Shows the hint once and then moves away and waits, so the next call starts with no hint up
    // and the mouse off the button. The window is returned after its hint has been left, and the
    // callers still read its class and text.
    auto hintOnce = [&] {
        SetCursorPos(inside.x, inside.y);
        ProcessPendingMessages();
        RunFor(Application->HintPause + 50);
        THintWindow* w = Application->GetHintWindow();
        EXPECT_TRUE(w && w->IsHintShowing());
        SetCursorPos(outside.x, outside.y);
        ProcessPendingMessages();
        RunFor(Application->HintPause + 50);
        return w;
    };
    EXPECT_TRUE(HintWindowClass == THintWindowClass::Of<THintWindow>());
    struct Case {
        THintWindowClass Class;
        const char* Shown;
    };
    // The last row goes back to the first class, so replacement is checked in both directions.
    const Case cases[] = {
        {THintWindowClass::Of<THintWindow>(), "Saves the section"},
        {THintWindowClass::Of<TTaggedHintWindow>(), "[Saves the section]"},
        {THintWindowClass::Of<THintWindow>(), "Saves the section"},
    };
    for (const Case& c : cases) {
        HintWindowClass = c.Class;
        THintWindow* w = hintOnce();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(c.Class.IsClassOf(w)) << c.Shown;
        EXPECT_EQ(w->GetText(), c.Shown);
    }
    // The same class keeps its window.
    THintWindow* kept = Application->GetHintWindow();
    // The class has not changed since the last row, so a second hint must come from the very same
    // object.
    EXPECT_EQ(hintOnce(), kept);
    EXPECT_FALSE(THintWindowClass::Of<TTaggedHintWindow>().IsClassOf(kept));
}

TEST_F(ApplicationBase, HintsShowAfterThePauseAndHideOnLeave)
{
    auto [form, b] = FormWithHintedButton();
    // Collects both events in one string, so their order and any repeat show up in a single
    // comparison.
    String shown;
    b->OnMouseEnter = [&](TObject*) { shown += "enter;"; };
    b->OnMouseLeave = [&](TObject*) { shown += "leave;"; };
    form->Show();
    ProcessPendingMessages();
    TPoint inside = b->ClientToScreen(Point(5, 5));
    SetCursorPos(inside.x, inside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;");
    // Stops 50 ms short of the pause; the 100 ms that follow carry the time to 50 ms past it, so
    // the hint has to appear between the two checks.
    RunFor(Application->HintPause - 50);
    // The hint window may not have been made yet, so having none counts as not showing.
    EXPECT_TRUE(!Application->GetHintWindow() || !Application->GetHintWindow()->IsHintShowing());
    RunFor(100);
    ASSERT_NE(Application->GetHintWindow(), nullptr);
    EXPECT_TRUE(Application->GetHintWindow()->IsHintShowing());
    EXPECT_EQ(Application->GetHintWindow()->GetText(), "Saves the section");
    EXPECT_EQ(Application->Hint, "Saves the section");
    TPoint outside = form->ClientToScreen(Point(200, 150));
    SetCursorPos(outside.x, outside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;leave;");
    // Leaving hides the window but keeps the object, which is why it can still be asked here.
    EXPECT_FALSE(Application->GetHintWindow()->IsHintShowing());
}

// The centre of a control, on the screen.
POINT CentreOf(TControl* c)
{
    // Halves are cut to whole pixels: a button of 75 by 25 gives the offset (37, 12).
    TPoint p = c->ClientToScreen(Point(c->GetWidth() / 2, c->GetHeight() / 2));
    return POINT{p.x, p.y};
}

// The first button of the form whose window a modal loop shows.
TButton* FirstButtonOf(HWND window)
{
    // The cast gives null both when no control belongs to the window and when the control is not a
    // form. Only direct children of the form are searched, so callers have to be ready for null.
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(window));
    if (!form) return nullptr;
    for (TControl* c : form->GetControls())
        if (auto* b = dynamic_cast<TButton*>(c)) return b;
    return nullptr;
}

// A window that closes while the mouse rests on it (a message box, a popup
// menu) and a control freed under the mouse: the application must not keep
// the control, and the next move of the mouse must not reach it.
TEST_F(ApplicationBase, NothingKeepsAControlThatWentFromUnderTheMouse)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    ProcessPendingMessages();
    // Lies 200 below the form's top, while the buttons made below end 35 down its client area, so
    // moving here takes the mouse off them.
    POINT elsewhere{form->GetLeft() + 20, form->GetTop() + 200};

    struct Case {
        const char* what;
        std::function<void()> closeUnderMouse;
    };
    const Case cases[] = {
        {"message box answered by a click on OK",
         [] {
             // MessageBox does not return until it is answered, so the input has to come from a
             // hook set beforehand that runs inside its modal loop. The hook returns 0 after the
             // click, so the expected IDOK comes from the button; IDCANCEL is its way out when no
             // button is found.
             SetModalHook([](const TModalLoopInfo& info) {
                 TButton* ok = FirstButtonOf(info.Window);
                 EXPECT_NE(ok, nullptr);
                 if (!ok) return IDCANCEL;
                 Input::MouseMove(CentreOf(ok));
                 Input::MouseDown(TInputButton::Left, CentreOf(ok));
                 Input::MouseUp(TInputButton::Left, CentreOf(ok));
                 return 0;
             });
             EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
         }},
        {"message box left with Esc while the mouse rests on it",
         [] {
             SetModalHook([](const TModalLoopInfo& info) {
                 TButton* ok = FirstButtonOf(info.Window);
                 // The way out below gives the same IDCANCEL that the test expects from Esc, so
                 // this check is what tells a missing button from a pass.
                 EXPECT_NE(ok, nullptr);
                 if (!ok) return IDCANCEL;
                 Input::MouseMove(CentreOf(ok));
                 Input::KeyPress(VK_ESCAPE);
                 return 0;
             });
             EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
         }},
        {"popup menu item chosen with the mouse",
         [form] {
             auto* popup = new TPopupMenu(form);
             int clicks = 0;
             auto* item = new TMenuItem(popup);
             item->SetCaption("&Copy");
             item->OnClick = [&clicks](TObject*) { ++clicks; };
             popup->GetItems()->Add(item);
             // The popup's window exists only while the menu is up, so its rectangle is read
             // inside the hook and not before the call to Popup.
             SetModalHook([popup](const TModalLoopInfo&) {
                 RECT r;
                 GetWindowRect(popup->GetPopupWindow(), &r);
                 POINT p{r.left + 10, r.top + 8};
                 Input::MouseMove(p);
                 Input::MouseDown(TInputButton::Left, p);
                 Input::MouseUp(TInputButton::Left, p);
                 return 0;
             });
             // Returns once the menu has closed, with the click already counted, so the local
             // counter outlives its use in OnClick.
             popup->Popup(form->GetLeft() + 50, form->GetTop() + 50);
             EXPECT_EQ(clicks, 1);
             delete popup;
         }},
        {"button freed under the mouse",
         [form] {
             auto* b = new TButton(form);
             b->SetParent(form);
             b->SetBounds(10, 10, 75, 25);
             ProcessPendingMessages();
             Input::MouseMove(CentreOf(b));
             // The move must be handled before the delete, so that the button really is the
             // control under the mouse when it goes.
             ProcessPendingMessages();
             delete b;
         }},
        {"button freed while its hint waits",
         [form] {
             auto* b = new TButton(form);
             b->SetParent(form);
             b->SetBounds(10, 10, 75, 25);
             b->Hint = "Saves the section";
             b->SetShowHint(true);
             ProcessPendingMessages();
             Input::MouseMove(CentreOf(b));
             ProcessPendingMessages();
             delete b;
             RunFor(Application->HintPause + 100);   // the hint timer fires for nobody
         }},
        {"button freed while its hint shows",
         [form] {
             auto* b = new TButton(form);
             b->SetParent(form);
             b->SetBounds(10, 10, 75, 25);
             b->Hint = "Saves the section";
             b->SetShowHint(true);
             ProcessPendingMessages();
             Input::MouseMove(CentreOf(b));
             ProcessPendingMessages();
             // Waits past the pause so that the hint is up when its control is freed.
             RunFor(Application->HintPause + 100);
             EXPECT_TRUE(Application->GetHintWindow() && Application->GetHintWindow()->IsHintShowing());
             delete b;
             // Also runs past the time at which a showing hint would be hidden, so that a timer
             // left over from the freed button would fire within this case.
             RunFor(Application->HintHidePause + 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.closeUnderMouse();
        // A hook must not reach into the next case: the popup's hook holds a pointer to a menu
        // that has been deleted by now.
        SetModalHook(nullptr);
        // Under the sanitizers a move that reaches a freed control stops the test here.
        Input::MouseMove(elsewhere);
        ProcessPendingMessages();
        // The second move goes to a different point, so the application also handles a move that
        // starts from the form and not from the vanished control.
        Input::MouseMove(POINT{elsewhere.x + 5, elsewhere.y});
        ProcessPendingMessages();
        // Finding the form at this point shows that no closed box or menu is still taken for the
        // window there.
        EXPECT_EQ(FindVCLWindow(TPoint{elsewhere.x, elsewhere.y}), form);
    }
}

// The application is active while one of its windows is: the user turning
// to another program (no window of ours active) makes it inactive, coming
// back to any of its windows active again.
TEST_F(ApplicationBase, IsActiveWhileOneOfItsWindowsIs)
{
    EXPECT_FALSE(Application->GetActive());
    TForm* first = new TForm(Application);
    TForm* second = new TForm(Application);
    first->SetBounds(0, 0, 200, 100);
    second->SetBounds(50, 50, 200, 100);
    // The steps build on each other: every row starts from the window state the row before it
    // left, so their order matters. In the fourth, one form loses activation to another, and the
    // application must still count as active.
    const struct {
        const char* step;
        std::function<void()> act;
        bool active;
    } steps[] = {
        {"a form is shown", [&] { first->Show(); }, true},
        {"the user turns to another program", [] { SetActiveWindow(nullptr); }, false},
        {"and comes back to a form", [&] { SetActiveWindow(first->GetHandle()); }, true},
        {"a second form takes over", [&] { second->Show(); }, true},
        {"the user turns away again", [] { SetActiveWindow(nullptr); }, false},
        {"and comes back to the second", [&] { SetActiveWindow(second->GetHandle()); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        // The state is read only after the pending messages have run, so a change from one form to
        // the other is judged by its end result.
        ProcessPendingMessages();
        EXPECT_EQ(Application->GetActive(), s.active);
    }
    delete second;
    delete first;
}

}  // namespace

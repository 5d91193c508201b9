// Setters and their notifications, parent colour and font, mouse clicks and capture.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using ControlBase = ControlsTest;

// One recorder serves all the cases, so they build on each other: by the time the form's own
// changes are tried, the recorder has a colour and a font of its own and is disabled and hidden,
// and the parent's messages must still reach it.
TEST_F(ControlBase, SettersSendTheirNotifications)
{
    TForm* form = new TForm(Application);
    auto* r = new TRecorder(form);
    r->SetParent(form);
    struct Case {
        const char* what;
        std::function<void()> change;
        UINT msg;
    };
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
        // Emptied before each change, so a message left by SetParent or by an earlier case cannot
        // pass for this one's.
        r->Seen.clear();
        c.change();
        EXPECT_TRUE(r->Saw(c.msg)) << c.what;
    }
    // Setting the same value again says nothing.
    r->Seen.clear();
    // Red and "x" are still in place from the first and fourth cases: the form turning yellow
    // since then did not touch a colour the recorder chose itself.
    r->SetColor(clRed);
    r->SetText("x");
    EXPECT_TRUE(r->Seen.empty());
}

// The form, a and b make a chain of three, so a choice made in the middle shows both that it shuts
// out what comes from above and that it is handed on below.
TEST_F(ControlBase, ParentColourAndFontFlowDownUntilAChildChoosesItsOwn)
{
    TForm* form = new TForm(Application);
    auto* a = new TRecorder(form);
    auto* b = new TRecorder(form);
    a->SetParent(form);
    b->SetParent(a);
    form->SetColor(clAqua);
    EXPECT_EQ(a->GetColor(), clAqua);
    EXPECT_EQ(b->GetColor(), clAqua);
    a->SetColor(clLime);
    EXPECT_FALSE(a->GetParentColor());
    EXPECT_EQ(b->GetColor(), clLime);
    form->SetColor(clRed);
    EXPECT_EQ(a->GetColor(), clLime);

    form->GetFont()->SetSize(12);
    EXPECT_EQ(b->GetFont()->GetSize(), 12);
    EXPECT_TRUE(b->GetParentFont());
    // Changing one attribute makes the whole font b's own: only the style is set here, yet the
    // size stays at 12 when the form goes to 20, while a follows to 20.
    b->GetFont()->SetStyle({fsBold});
    EXPECT_FALSE(b->GetParentFont());
    form->GetFont()->SetSize(20);
    EXPECT_EQ(a->GetFont()->GetSize(), 20);
    EXPECT_EQ(b->GetFont()->GetSize(), 12);
    b->SetParentFont(true);
    EXPECT_EQ(b->GetFont()->GetSize(), 20);
}

// The window is shown and its messages handled before any click, and the clicks are counted per
// control, so one landing on the wrong control would show.
TEST_F(ControlBase, MouseClicksAndCapture)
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
    // Stops the test here if nothing was recorded, as downs[0] would then read past the end of an
    // empty vector.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], Point(3, 4));   // in the label's own coordinates
    EXPECT_TRUE(b->Focused());
    // Released outside: no click.
    PostMessage(b->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Posted straight to the button's window in its client coordinates: x = 500 is far beyond its
    // width of 75.
    PostMessage(b->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    ProcessPendingMessages();
    EXPECT_EQ(buttonClicks, 1);
}

// A graphic control moved in a window asks that window, and no other, to
// paint its old place again: the windows already on the screen keep what
// they painted while a window not yet made lays out its controls.
TEST_F(ControlBase, AGraphicControlMovedRepaintsItsOwnWindowOnly)
{
    TForm* shown = new TForm(Application);
    shown->SetBounds(0, 0, 200, 100);
    auto* child = new TRecorder(shown);
    child->SetParent(shown);
    child->SetBounds(100, 10, 80, 60);
    auto* near = new TLabel(shown);
    near->SetParent(shown);
    near->SetBounds(10, 10, 50, 20);
    shown->Show();
    ProcessPendingMessages();
    // GetUpdateRect answers nonzero while an area waits to be painted; it leaves that area
    // waiting, so the same window can be asked again.
    const auto pending = [](TWinControl* W) {
        RECT r;
        return GetUpdateRect(W->GetHandle(), &r, false);
    };
    ASSERT_FALSE(pending(shown));
    ASSERT_FALSE(pending(child));

    TForm* later = new TForm(Application);
    auto* label = new TLabel(later);
    label->SetParent(later);
    label->SetBounds(10, 10, 50, 20);
    // The case depends on there being no window yet: in Win32, InvalidateRect given a null handle
    // invalidates every window, which the next two checks would notice.
    ASSERT_FALSE(later->HandleAllocated());
    EXPECT_FALSE(pending(shown)) << "a label laid out in a window not yet made repainted another window";
    EXPECT_FALSE(pending(child));

    // Its own window, once made, repaints where the label was and is.
    near->SetBounds(10, 40, 50, 20);
    RECT r;
    // The label went from rows 10 to 30 down to rows 40 to 60, so the rectangle around both places
    // must span at least 10 to 60.
    ASSERT_TRUE(GetUpdateRect(shown->GetHandle(), &r, false));
    EXPECT_LE(r.top, 10);
    EXPECT_GE(r.bottom, 60);
}

}  // namespace

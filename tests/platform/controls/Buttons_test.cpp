// Push buttons, check boxes and radio buttons driven by keys.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using ButtonsTest = ControlsTest;

// A group of radio buttons is one stop of the Tab key (its checked button);
// the arrow keys move through the group and check as they go.
TEST_F(ButtonsTest, RadioButtonsAreOneTabStopWalkedWithTheArrows)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* before = new TEdit(form);
    before->SetParent(form);
    before->SetBounds(10, 10, 100, 21);
    std::vector<TRadioButton*> radios;
    // The radios sit between the two edits in creation order, and the Tab checks below rely on
    // that order: before, the group, after. Their tops are 40, 60 and 80.
    for (int i = 0; i < 3; ++i) {
        auto* r = new TRadioButton(form);
        r->SetParent(form);
        r->SetCaption("Option " + std::to_string(i + 1));
        r->SetBounds(10, 40 + 20 * i, 100, 17);
        radios.push_back(r);
    }
    auto* after = new TEdit(form);
    after->SetParent(form);
    after->SetBounds(10, 110, 100, 21);
    form->Show();
    ProcessPendingMessages();

    // None checked: each is a stop.
    for (TRadioButton* r : radios) EXPECT_TRUE(r->GetTabStop());
    // Checking the middle button, not the first, tells the checked button apart from one that is a
    // stop merely by coming first or last in the group.
    radios[1]->SetChecked(true);
    EXPECT_FALSE(radios[0]->GetTabStop());
    EXPECT_TRUE(radios[1]->GetTabStop());
    EXPECT_FALSE(radios[2]->GetTabStop());

    // Tab from before must pass over radios[0] to the checked radios[1], and the next Tab must
    // pass over radios[2] to after.
    before->SetFocus();
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), radios[1]->GetHandle());
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), after->GetHandle());
    // With the modifier held Tab walks backwards, so it enters the group from after and must still
    // land on radios[1], not on the nearer radios[2]. The release has to come before the arrow
    // keys, which are meant to arrive unmodified.
    Input::HoldModifiers(true, false, false);
    Key(VK_TAB);
    Input::ReleaseModifiers();
    EXPECT_EQ(GetFocus(), radios[1]->GetHandle());

    struct Step {
        int vk;
        int focused;   // and checked
    };
    // The walk starts on radios[1], where the backward Tab left the focus. Down goes from 1 to 2,
    // Down again wraps to 0, Up wraps back to 2, Left goes to 1 and Right to 2. Reordering the
    // steps changes the expected indices, since each starts where the last one ended.
    const Step steps[] = {{VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2}, {VK_LEFT, 1}, {VK_RIGHT, 2}};
    for (const Step& s : steps) {
        Key(s.vk);
        EXPECT_EQ(GetFocus(), radios[s.focused]->GetHandle()) << s.vk;
        // Looking at all three buttons after each key shows that the old one lost both its check
        // and its tab stop, not just that the new one gained them.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(radios[i]->GetChecked(), i == s.focused) << s.vk << " " << i;
            EXPECT_EQ(radios[i]->GetTabStop(), i == s.focused) << s.vk << " " << i;
        }
    }
}

// A push button's accelerator clicks it and leaves the focus in the text
// being edited; a check box's accelerator takes the focus as it toggles.
TEST_F(ButtonsTest, AcceleratorsClickWithoutTakingTheFocusFromAnEdit)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 21);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption("&Apply");
    button->SetBounds(10, 40, 75, 25);
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    check->SetCaption("&Wrap");
    check->SetBounds(10, 80, 100, 17);
    form->Show();
    ProcessPendingMessages();
    // The edit needs the focus before the first accelerator, otherwise the check that the button
    // leaves it there would show nothing.
    edit->SetFocus();
    ProcessPendingMessages();

    // VK_MENU is the Alt key; it is held down around the letter so that the letter arrives as an
    // accelerator and not as typing.
    Input::KeyDown(VK_MENU);
    Input::KeyPress('A');
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetFocus(), edit->GetHandle());
    // The letter went to the button alone: had it also been handled as typing, the edit would now
    // hold it.
    EXPECT_EQ(edit->GetText(), "");

    Input::KeyDown(VK_MENU);
    Input::KeyPress('W');
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(GetFocus(), check->GetHandle());

    // A label's accelerator, with Alt, gives the focus to its control.
    auto* label = new TLabel(form);
    // The label joins the form after it is shown. The focus is still on the check box from the
    // step before, so its move to the edit can be seen.
    label->SetParent(form);
    label->SetCaption("&Name:");
    label->SetBounds(120, 10, 40, 17);
    label->FocusControl = edit;
    Input::KeyDown(VK_MENU);
    Input::KeyPress('N');
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    EXPECT_EQ(GetFocus(), edit->GetHandle());
}

// The focus rectangle of a check box goes round its caption and never over
// a letter of it: focusing changes no pixel of the caption's ink.
TEST_F(ButtonsTest, TheCheckBoxFocusRectangleLeavesTheCaptionWhole)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 200, 60);
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    // Latin letters, one with a descender, stand beside Chinese characters, so the rectangle is
    // tried against the ink of both scripts.
    check->SetCaption("Wg剖面");
    check->SetBounds(10, 10, 150, 17);
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 35, 100, 21);
    form->Show();
    // The focus starts on the other control, so the first snapshot shows the check box without its
    // focus rectangle.
    other->SetFocus();
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    // The control's colour may be a system colour; it is turned into plain RGB to be comparable
    // with the pixels read from the screen.
    COLORREF face = ColorToRGB(check->GetColor());
    std::vector<COLORREF> before;
    // The snapshot covers the check box's bounds row by row, 17 rows of 150 pixels, so pixel (x,
    // y) is stored at (y - 10) * 150 + (x - 10).
    for (int y = 10; y < 27; ++y)
        for (int x = 10; x < 160; ++x) before.push_back(GetScreenPixel(h, x, y));
    check->SetFocus();
    ProcessPendingMessages();
    int changed = 0, overInk = 0;
    // The index i runs on across rows in the order of the snapshot, so before[i] is the same pixel
    // as now. The first 13 columns hold the box itself and do not count as caption, which is taken
    // to start at x = 23.
    for (int y = 10, i = 0; y < 27; ++y)
        for (int x = 10; x < 160; ++x, ++i) {
            COLORREF now = GetScreenPixel(h, x, y);
            if (now == before[i]) continue;
            ++changed;
            // Ink is what differs from the face in the caption's part of the box.
            if (x >= 10 + 13 && before[i] != face) ++overInk;
        }
    // Without this check the next one would also pass if no focus rectangle were drawn at all.
    EXPECT_GT(changed, 0);   // the focus shows
    EXPECT_EQ(overInk, 0);
}

}  // namespace

namespace {

// A button its owner draws, and one that logs when it becomes the active default.
class TOwnedButton : public TButton {
public:
    using TButton::TButton;
    std::vector<UINT> States;   // itemState of each CN_DRAWITEM
    // The size that each CN_MEASUREITEM arrived with; the handler leaves it as it was.
    std::vector<SIZE> Measured;
    std::vector<bool> Styles;   // SetButtonStyle's argument, in order
    // CreateParams reads this, so it has to be set before the window is created.
    bool OwnerDraw = true;
    bool ActiveDefault() const { return IsActiveDefault(); }

protected:
    // The base fills Params first, and the owner-draw style is then added to what it chose.
    void CreateParams(TCreateParams& Params) override
    {
        TButton::CreateParams(Params);
        if (OwnerDraw) Params.Style |= BS_OWNERDRAW;
    }
    void SetButtonStyle(bool ADefault) override
    {
        Styles.push_back(ADefault);
        TButton::SetButtonStyle(ADefault);
    }
    // The draw and measure requests are logged and answered here without reaching TButton; other
    // messages go on to it. For these two, LParam carries a pointer to the request's structure.
    void Dispatch(TMessage& M) override
    {
        if (M.Msg == CN_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
            EXPECT_EQ(dis->CtlType, ODT_BUTTON);
            EXPECT_EQ(dis->hwndItem, GetHandle());
            States.push_back(dis->itemState);
            // The flat green is what the test looks for on screen to know that this handler did
            // the painting. The brush is a GDI object and is deleted once used.
            HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
            M.Result = 1;
            return;
        }
        if (M.Msg == CN_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
            Measured.push_back(SIZE{static_cast<LONG>(mis->itemWidth), static_cast<LONG>(mis->itemHeight)});
            M.Result = 1;
            return;
        }
        TButton::Dispatch(M);
    }
};

// The fixture puts an edit, an owner-drawn button and an ordinary one on a shown form. Both
// buttons are of the logging class, so the ordinary one can prove that it gets no draw or measure
// requests.
class ButtonDrawing : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 200);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 100, 21);
        owned = new TOwnedButton(form);
        owned->SetParent(form);
        owned->SetBounds(10, 50, 80, 30);
        plain = new TOwnedButton(form);
        // This comes before the form is shown, so that the window is made without the owner-draw
        // style.
        plain->OwnerDraw = false;
        plain->SetParent(form);
        plain->SetBounds(100, 50, 80, 30);
        form->Show();
        ProcessPendingMessages();
    }
    // Pending messages run first, so a repaint caused by the last step is already logged. The
    // value 0xFFFF means nothing was drawn and equals none of the states the tests expect.
    UINT LastState()
    {
        ProcessPendingMessages();
        return owned->States.empty() ? 0xFFFF : owned->States.back();
    }
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TOwnedButton* owned = nullptr;
    TOwnedButton* plain = nullptr;
};

TEST_F(ButtonDrawing, TheOwnerDrawsTheButtonInItsStates)
{
    ASSERT_FALSE(owned->States.empty());
    // One measure request comes for the button, carrying the size from its bounds, 80 by 30.
    ASSERT_EQ(owned->Measured.size(), 1u);
    EXPECT_EQ(owned->Measured[0].cx, 80);
    EXPECT_EQ(owned->Measured[0].cy, 30);
    EXPECT_TRUE(plain->States.empty());
    EXPECT_TRUE(plain->Measured.empty());
    // The point is the button's centre: 10 + 80 / 2 = 50 and 50 + 30 / 2 = 65.
    EXPECT_EQ(GetScreenPixel(form->GetHandle(), 50, 65), RGB(0, 128, 0));

    EXPECT_EQ(LastState(), 0u);
    owned->SetFocus();
    EXPECT_EQ(LastState(), ODS_FOCUS);
    // The press is posted, not sent, and takes effect when LastState runs the queue. The position
    // is relative to the button.
    PostMessage(owned->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(LastState(), ODS_FOCUS | ODS_SELECTED);
    PostMessage(owned->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(LastState(), ODS_FOCUS);
    // The focus moves away first, so that the disabled state is expected alone, without the focus
    // bit.
    edit->SetFocus();
    owned->SetEnabled(false);
    EXPECT_EQ(LastState(), ODS_DISABLED);
}

// The active default is the focused button, or the Default one while the
// focus is elsewhere; each change reaches the button through SetButtonStyle.
TEST_F(ButtonDrawing, TheActiveDefaultFollowsTheFocus)
{
    owned->SetDefault(true);
    EXPECT_TRUE(owned->ActiveDefault());
    struct Step {
        TWinControl* focus;
        // Whether each button is the active default once the focus has moved.
        bool ownedActive, plainActive;
    };
    const Step steps[] = {
        {plain, false, true},
        {edit, true, false},
        {owned, true, false},
        {plain, false, true},
    };
    for (const Step& s : steps) {
        s.focus->SetFocus();
        ProcessPendingMessages();
        EXPECT_EQ(owned->ActiveDefault(), s.ownedActive);
        EXPECT_EQ(plain->ActiveDefault(), s.plainActive);
    }
    // Only changes are logged. SetDefault gives owned its first true; focusing plain gives owned
    // false and plain true; the edit turns both round; focusing owned adds nothing, as it is
    // already active; plain again gives false and true. The lists are compared before the focus
    // moves once more below, which would add to them.
    EXPECT_EQ(owned->Styles, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(plain->Styles, (std::vector<bool>{true, false, true}));
    // Enter still presses the Default button while the focus is in the edit.
    int clicks = 0;
    owned->OnClick = [&](TObject*) { ++clicks; };
    edit->SetFocus();
    Key(VK_RETURN);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// A radio button its owner draws; it logs what it is asked to draw and the
// notifications that come back to it, and may refuse clicks.
class TOwnedRadio : public TRadioButton {
public:
    using TRadioButton::TRadioButton;
    std::vector<UINT> States;
    // Notification codes, taken from the high word of WParam in the order they arrive.
    std::vector<WORD> Commands;
    int Measured = 0;
    // When set, notifications are still logged but are kept from TRadioButton.
    bool RefuseClicks = false;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TRadioButton::CreateParams(Params);
        Params.Style |= BS_OWNERDRAW;
    }
    void Dispatch(TMessage& M) override
    {
        if (M.Msg == CN_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
            States.push_back(dis->itemState);
            // The expected item states carry no bit for the check, so the painter asks the button
            // itself and shows the answer as green for checked or dark red for unchecked.
            bool checked = Perform(BM_GETCHECK, 0, 0) == BST_CHECKED;
            HBRUSH b = CreateSolidBrush(checked ? RGB(0, 128, 0) : RGB(128, 0, 0));
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
            return;
        }
        if (M.Msg == CN_MEASUREITEM) {
            ++Measured;
            return;
        }
        if (M.Msg == CN_COMMAND) {
            Commands.push_back(HIWORD(M.WParam));
            // Returning here keeps the notification from the base class, so the button is neither
            // checked nor its OnClick called.
            if (RefuseClicks) return;
        }
        TRadioButton::Dispatch(M);
    }
};

// The fixture shows two owner-drawn radio buttons in one group, with separate counts of the clicks
// and double clicks that reach their events.
class RadioDrawing : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 200);
        for (int i = 0; i < 2; ++i) {
            // The counters are cleared here because one test calls SetUp again on the same fixture
            // object; otherwise counts would carry over from case to case.
            clicks[i] = doubleClicks[i] = 0;
            radios[i] = new TOwnedRadio(form);
            radios[i]->SetParent(form);
            radios[i]->SetBounds(10, 10 + 30 * i, 100, 20);
            // The index is captured by value, so each handler keeps its own counter after the loop
            // has moved on.
            radios[i]->OnClick = [this, i](TObject*) { ++clicks[i]; };
            radios[i]->OnDblClick = [this, i](TObject*) { ++doubleClicks[i]; };
        }
        form->Show();
        ProcessPendingMessages();
    }
    // A button-up carries no MK_LBUTTON, as the button is no longer down. The queue is run after
    // each message, so one step is finished before the next begins.
    void Post(TOwnedRadio* r, UINT msg, int x, int y)
    {
        PostMessage(r->GetHandle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TOwnedRadio* radios[2] = {};
    int clicks[2] = {}, doubleClicks[2] = {};
};

TEST_F(RadioDrawing, TheOwnerDrawsItAndTheCheckIsAskedOfTheButton)
{
    TOwnedRadio* r = radios[0];
    EXPECT_EQ(r->Measured, 1);
    ASSERT_FALSE(r->States.empty());
    EXPECT_EQ(GetScreenPixel(form->GetHandle(), 50, 20), RGB(128, 0, 0));
    // Pressing also takes the focus, so both bits are expected; the release drops the pressed bit
    // and checks the button, which turns it from red to green.
    Post(r, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(r->States.back(), ODS_SELECTED | ODS_FOCUS);
    Post(r, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(r->States.back(), ODS_FOCUS);
    EXPECT_EQ(GetScreenPixel(form->GetHandle(), 50, 20), RGB(0, 128, 0));
    // The button still has the focus here, and disabling it must clear the focus bit as well.
    r->SetEnabled(false);
    ProcessPendingMessages();
    EXPECT_EQ(r->States.back(), ODS_DISABLED);
}

TEST_F(RadioDrawing, ClicksComeBackAsNotificationsThatCheckTheButton)
{
    struct Step {
        UINT msg;
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool refuse;
        // The notifications expected, in order. In the double click the first press and release
        // give BN_CLICKED, the second press gives BN_DOUBLECLICKED, and the last release adds
        // nothing. A release at x = 150 lies outside the 100 pixel wide button and gives none.
        std::vector<WORD> commands;
        bool checked;
        int clicks, doubleClicks;
    } cases[] = {
        {"a click", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 5, 5}}, false, {BN_CLICKED}, true, 1, 0},
        {"released outside", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 150, 5}}, false, {}, false, 0, 0},
        {"a double click",
         {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 5, 5}, {WM_LBUTTONDBLCLK, 5, 5}, {WM_LBUTTONUP, 5, 5}},
         false,
         {BN_CLICKED, BN_DOUBLECLICKED},
         true,
         1,
         1},
        {"a click its class refuses", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 5, 5}}, true, {BN_CLICKED}, false, 0, 0},
    };
    for (const Case& k : cases) {
        // The first case uses the form the framework has already set up; the comparison of
        // addresses recognises it as the first array element.
        if (&k != cases) {   // each case on a form of its own
            TearDown();
            SetUp();
        }
        TOwnedRadio* r = radios[1];
        // The neighbour starts checked, so a click that works has something to uncheck, and one
        // that is refused or abandoned must leave that check in place.
        radios[0]->Perform(BM_SETCHECK, BST_CHECKED, 0);
        r->RefuseClicks = k.refuse;
        for (const Step& s : k.steps) Post(r, s.msg, s.x, s.y);
        EXPECT_EQ(r->Commands, k.commands) << k.name;
        EXPECT_EQ(r->GetChecked(), k.checked) << k.name;
        EXPECT_EQ(radios[0]->GetChecked(), !k.checked) << k.name;   // checking one unchecks the other
        EXPECT_EQ(clicks[1], k.clicks) << k.name;
        EXPECT_EQ(doubleClicks[1], k.doubleClicks) << k.name;
    }
}

TEST_F(RadioDrawing, TheProgramSetsTheCheckWithoutAClickAndSpaceNotifies)
{
    TOwnedRadio* r = radios[0];
    // The message sets the check directly: the state changes, but no notification is logged and
    // OnClick does not run.
    r->Perform(BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(r->Perform(BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_TRUE(r->GetChecked());
    EXPECT_EQ(clicks[0], 0);
    EXPECT_TRUE(r->Commands.empty());
    radios[1]->Perform(BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(r->GetChecked());   // the program's check leaves the neighbours alone
    // Both buttons were checked at this point. Clearing this one lets the space key below be what
    // checks it.
    radios[1]->Perform(BM_SETCHECK, BST_UNCHECKED, 0);

    radios[1]->SetFocus();
    // Space takes the same way as a mouse click, through BN_CLICKED, and so unchecks the
    // neighbour, which BM_SETCHECK did not.
    Key(VK_SPACE);
    EXPECT_EQ(radios[1]->Commands, std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(radios[1]->GetChecked());
    EXPECT_FALSE(r->GetChecked());
}

}  // namespace

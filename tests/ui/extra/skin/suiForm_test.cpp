// The skinned form frame: taking a form over and giving it back, the frame's
// pixels and corners, its keys, and the menu bar of a skinned main menu.
#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Region.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiForm.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

// Checks what a skinned frame does to a plain form, by asking the frame and form for their state
// and by reading pixels back from the form's window. SetUp makes a 320 by 240 form without showing
// it, so a test can still change it before a frame is attached. Frame() then attaches a frame,
// shows the form and drains the messages, after which pixels can be read. Menus and message boxes
// run modal loops, so tests that open one first install a modal hook, which records what was shown
// and returns the answer. Input goes in at screen coordinates and takes effect once the messages
// are processed.
class SkinForm : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(60, 50, 320, 240);
        form->SetCaption("剖面数据");
    }
    // The hook goes first: the tests' hooks capture local variables by reference, and those are
    // gone by now, so a modal loop started while the form is deleted must not reach one.
    void TearDown() override
    {
        SetModalHook(nullptr);
        delete form;
        SkinTest::TearDown();
    }
    // The style is set before the form is shown, so the first paint already has it. The messages
    // are drained because Pixel() reads what has been painted, not what is still queued.
    TsuiForm* Frame(TsuiUIStyle Style)
    {
        auto* frame = new TsuiForm(form);
        frame->SetUIStyle(Style);
        form->Show();
        ProcessPendingMessages();
        return frame;
    }
    // The cast makes the style unsigned, to compare with masks such as WS_CAPTION without a signed
    // mismatch. GetHandle() needs the form to exist, so this is called after Show.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLong(form->GetHandle(), GWL_STYLE)); }
    // Coordinates count from the corner of the form's window. With a frame attached the client
    // area is the whole window, so 0, 0 is the outermost corner and 319, 239 the opposite one.
    COLORREF Pixel(int x, int y) { return GetScreenPixel(form->GetHandle(), x, y); }
    // Deleted in TearDown, so a test may delete its frame but not this form.
    TForm* form = nullptr;
};

TEST_F(SkinForm, TakesTheFormOverOnceAndGivesItBack)
{
    TsuiForm* frame = Frame(DeepBlue);
    ASSERT_TRUE(frame->GetTakenOver());
    EXPECT_EQ(frame->GetCaption(), "剖面数据");
    EXPECT_EQ(frame->GetAlign(), alClient);
    EXPECT_EQ(form->GetConstraints()->GetMinHeight(), 50);
    EXPECT_EQ(form->GetBorderStyle(), bsSizeable);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with 0 asks that both are gone;
    // the comparison with the full mask after the frame is deleted asks that both are back.
    EXPECT_EQ(Style() & WS_CAPTION, 0u);
    // The client area is the whole window: the frame draws within it.
    RECT client, window;
    GetClientRect(form->GetHandle(), &client);
    GetWindowRect(form->GetHandle(), &window);
    EXPECT_EQ(client.Width(), window.Width());
    EXPECT_EQ(client.Height(), window.Height());
    EXPECT_EQ(SendMessage(form->GetHandle(), SUIM_FRAMEBORDERQUERY, 0, 0), 0);

    // A form takes one frame at a time. The second one stays passive, and it is deleted before the
    // first so that the restoring checked below is the work of the frame that holds the form.
    auto* second = new TsuiForm(form);
    EXPECT_FALSE(second->GetTakenOver());
    delete second;

    delete frame;
    // The form has its caption, its frame and its own messages again.
    EXPECT_EQ(Style() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    // Only the client rectangle is read again; the window rectangle is still the one from before.
    // The two heights were equal then, so a smaller client height now means the caption and border
    // take up room again.
    GetClientRect(form->GetHandle(), &client);
    EXPECT_LT(client.Height(), window.Height());
    // Nothing is asserted here: the queued messages and a full repaint simply have to run with the
    // frame gone, which would fail if the form still called into it.
    ProcessPendingMessages();
    form->Repaint();
}

TEST_F(SkinForm, AFrameGoneBeforeTheFormHasAWindowLeavesItWhole)
{
    auto* frame = new TsuiForm(form);
    frame->SetUIStyle(BlueGlass);
    // Guards the premise: if attaching the frame or setting its style had created the window, this
    // would only repeat the previous test.
    ASSERT_FALSE(form->HandleAllocated());
    delete frame;
    form->Show();
    ProcessPendingMessages();
    EXPECT_EQ(Style() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    RECT client;
    GetClientRect(form->GetHandle(), &client);
    EXPECT_LT(client.Height(), 240);
}

TEST_F(SkinForm, ASingleBorderBecomesADialogFrame)
{
    // Has to come before the frame is made, since the constructor is what changes the border
    // style: the next check runs with no Show and no messages in between.
    form->SetBorderStyle(bsSingle);
    auto* frame = new TsuiForm(form);
    EXPECT_EQ(form->GetBorderStyle(), bsDialog);
    delete frame;
}

TEST_F(SkinForm, BlueGlassDrawsItsBorderRingAndRoundCorners)
{
    TsuiForm* frame = Frame(BlueGlass);
    EXPECT_EQ(frame->GetBorderWidth(), 1);
    EXPECT_EQ(frame->GetBorderColor(), clBlack);
    EXPECT_EQ(frame->GetColor(), static_cast<TColor>(0xE7E7E7));
    EXPECT_EQ(frame->GetRoundCorner(), 11);
    // The title bar sits in the ring: 3 in, its pictures 3 rows shorter.
    TsuiTitleBar* bar = frame->GetTitleBar();
    // Counted from the left: column 0 is the border, 1 and 2 are the ring, and the bar starts at
    // 3. On the right, 319 is the border, 317 and 318 are the ring, and 317 is the bar's exclusive
    // edge, which leaves it 314 wide.
    EXPECT_EQ(bar->GetBoundsRect(), Rect(3, 3, 317, 3 + 30));
    EXPECT_EQ(bar->GetButtonTop(), 3);

    const COLORREF title = RGB(104, 156, 220), ring = 0xE7E7E7;
    struct Named {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    // Rows are chosen against the bar, which ends at 33: row 150 shows the ring at the sides,
    // while row 20 shows the title colour carried over the ring.
    const Named pixels[] = {
        {"left border", 0, 150, RGB(0, 0, 0)},
        {"right border", 319, 150, RGB(0, 0, 0)},
        {"bottom border", 160, 239, RGB(0, 0, 0)},
        {"ring left", 1, 150, ring},
        {"ring left, inner", 2, 150, ring},
        {"ring bottom", 160, 237, ring},
        {"ring right", 317, 150, ring},
        {"title band above the bar", 160, 1, title},
        {"title, continued left of the bar", 2, 20, title},
        {"title, continued right of the bar", 317, 20, title},
        {"the right picture's last column", 318, 20, RGB(64, 116, 180)},
        {"title bar", 160, 20, title},
        {"frame inside", 160, 120, ring},
        // The quarter arc of the 11-pixel corner: on the ellipse (-1, -1, 21, 21).
        {"upper-left arc", 2, 2, RGB(0, 0, 0)},
        {"upper-right arc", 317, 2, RGB(0, 0, 0)},
    };
    for (const Named& p : pixels) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what;

    // GetWindowRgn copies into a region that must already exist, hence the empty one; the copy
    // belongs to the test, which deletes it. A return of 0 means the window has no region at all.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(form->GetHandle(), rgn), 0);
    struct Inside {
        int x, y;
        bool in;
    };
    // Only the top corners are cut: 1, 1 lies outside, while 10, 0 and 0, 10 are already in. Both
    // bottom corners belong to the window, so they are square.
    for (const Inside& p : {Inside{0, 0, false}, Inside{1, 1, false}, Inside{319, 0, false}, Inside{10, 0, true},
                            Inside{0, 10, true}, Inside{160, 120, true}, Inside{0, 239, true}, Inside{319, 239, true}})
        EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != 0, p.in) << p.x << "," << p.y;
    DeleteObject(rgn);

    // With the title bar hidden the corners are square and a line closes the top.
    frame->SetTitleBarVisible(false);
    EXPECT_EQ(frame->GetRoundCorner(), 0);
    frame->UpdateRegion();
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(160, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(160, 2), ring);
}

TEST_F(SkinForm, WinXPsThreePixelBorderHasNoRing)
{
    TsuiForm* frame = Frame(WinXP);
    EXPECT_EQ(frame->GetBorderWidth(), 3);
    // A COLORREF holds blue in the high byte and red in the low one, so C82C00 is red 0, green 44,
    // blue 200. At width 3 the border covers columns 0 to 2, and 237 is its first row at the
    // bottom (240 - 3).
    const COLORREF border = 0xC82C00;
    EXPECT_EQ(Pixel(0, 150), border);
    EXPECT_EQ(Pixel(2, 150), border);
    EXPECT_EQ(Pixel(160, 237), border);
    EXPECT_EQ(Pixel(3, 150), static_cast<COLORREF>(0xDEEBEF));
}

TEST_F(SkinForm, MacOSAndProteinTileTheirBackground)
{
    struct Case {
        TsuiUIStyle style;
        COLORREF even, odd;   // rows of the 8 x 8 tile at column 0
    };
    // MacOS: pin stripes on the odd rows; Protein: a 4 x 4 check.
    for (const Case& c : {Case{MacOS, 0xECECEC, 0xE2E2E2}, Case{Protein, 0xF1F1F1, 0xF1F1F1}}) {
        TsuiForm* frame = Frame(c.style);
        frame->Repaint();
        // 160 and 120 are multiples of 8, so this is column 0, row 0 of the tile and the next
        // check is row 1. Protein has the same colour in both, since rows 0 and 1 fall in the same
        // 4-pixel square.
        EXPECT_EQ(Pixel(160, 120), c.even) << static_cast<int>(c.style);
        EXPECT_EQ(Pixel(160, 121), c.odd) << static_cast<int>(c.style);
        // The next style needs the form free: a second frame on a form that has one does not take
        // it over.
        delete frame;
    }
}

TEST_F(SkinForm, AltSpaceOpensTheWindowMenuOfItsOwnActiveFormAtThatForm)
{
    TsuiForm* frame = Frame(DeepBlue);
    auto* other = new TForm(Application);
    other->SetBounds(400, 300, 200, 150);
    new TsuiForm(other);
    other->Show();
    ProcessPendingMessages();
    // Both forms have a frame that could answer the key, so the test means something only if the
    // second form is the active one.
    ASSERT_TRUE(other->GetActive());
    std::vector<POINT> shownAt;
    // The menu's position is read inside the hook, while its loop is running.
    SetModalHook([&](const TModalLoopInfo& info) {
        if (info.Kind == "menu") {
            RECT r;
            GetWindowRect(info.Window, &r);
            shownAt.push_back(POINT{r.left, r.top});
        }
        return -1;
    });
    // The third switch is Alt; the second, used for the shortcut in the menu bar test, is Ctrl.
    // Held keys must be released again or they would colour later input.
    Input::HoldModifiers(false, false, true);
    Input::KeyPress(VK_SPACE);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    // One entry shows that the first form's frame did not answer as well. The menu stands at 400,
    // 329; the first form's left edge is at 60.
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(shownAt[0].x, 400);
    EXPECT_EQ(shownAt[0].y, 300 + 32 - 3);   // below the other form's title bar
    (void)frame;
    // TearDown deletes only the fixture's form, so this one has to go here.
    delete other;
}

TEST_F(SkinForm, ASkinFileGivesTheFrameAndItsMenuBarTheirColours)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("f.skn"),
                                skinfile::Write({{"FormBorderColor", skinfile::Integer, skinfile::IntData(0x0000FF)},
                                                 {"FormBorderWidthInt", skinfile::Integer, skinfile::IntData(2)},
                                                 {"ControlFontColor", skinfile::Integer, skinfile::IntData(0x020000)}}));
    TsuiForm* frame = Frame(DeepBlue);
    auto* menu = new TsuiMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption("文件(&F)");
    menu->GetItems()->Add(file);
    frame->SetMenu(menu);
    auto* theme = new TsuiFileTheme(form);
    theme->SetThemeFile(dir.File("f.skn"));
    // The theme is assigned before the style that reads from it, so the file's values are there
    // when the style is chosen.
    frame->SetFileTheme(theme);
    frame->SetUIStyle(FromThemeFile);
    EXPECT_EQ(frame->GetBorderColor(), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(frame->GetBorderWidth(), 2);
    // No menu-bar colour of its own, and control text 020000.
    EXPECT_EQ(frame->GetMenuBarColor(), static_cast<TColor>(0xAC5B3B));
    // What the file lacks is DeepBlue's, never -1.
    EXPECT_EQ(frame->GetColor(), static_cast<TColor>(0xE8E8E8));
    // Choosing the style on the frame passes it on to the title bar and the attached menu; neither
    // was set here directly.
    EXPECT_EQ(frame->GetTitleBar()->GetUIStyle(), FromThemeFile);
    EXPECT_EQ(menu->GetUIStyle(), FromThemeFile);
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(0, 150), static_cast<COLORREF>(0x0000FF));
    EXPECT_EQ(Pixel(1, 150), static_cast<COLORREF>(0x0000FF));

    // Deleting a theme in use must not leave the frame pointing at it: the frame drops the
    // reference and falls back to DeepBlue, so the border goes from the file's 2 back to 1.
    delete theme;
    EXPECT_EQ(frame->GetFileTheme(), nullptr);
    EXPECT_EQ(frame->GetUIStyle(), DeepBlue);
    EXPECT_EQ(frame->GetBorderWidth(), 1);
}

TEST_F(SkinForm, TheMenuBarShowsTheMenusItemsAndDropsThemDown)
{
    TsuiForm* frame = Frame(BlueGlass);
    auto* menu = new TsuiMainMenu(form);
    auto add = [&](TMenuItem* Parent, const String& Caption) {
        auto* item = new TMenuItem(form);
        item->SetCaption(Caption);
        Parent->Add(item);
        return item;
    };
    TMenuItem* file = add(menu->GetItems(), "文件(&F)");
    add(file, "打开(&O)");
    TMenuItem* save = add(file, "保存(&S)");
    TMenuItem* help = add(menu->GetItems(), "帮助(&H)");
    int helped = 0;
    help->OnClick = [&](TObject*) { ++helped; };
    frame->SetMenu(menu);
    ProcessPendingMessages();
    TsuiMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetButtonCount(), 2);
    EXPECT_EQ(bar->GetButton(0)->GetCaption(), "文件(&F)");
    EXPECT_EQ(bar->GetTop(), frame->GetTitleBar()->GetTop() + frame->GetTitleBar()->GetHeight());
    EXPECT_EQ(bar->GetColor(), static_cast<TColor>(0xE7E7E7));
    // The frame's own bar shows the menu; the form must not have it too.
    EXPECT_EQ(form->GetMenu(), nullptr);

    // A change of the menu reaches the bar.
    help->SetCaption("说明(&H)");
    help->SetEnabled(false);
    // Read without processing messages, so the bar has to follow a change of the menu at once.
    EXPECT_EQ(bar->GetButton(1)->GetCaption(), "说明(&H)");
    EXPECT_FALSE(bar->GetButton(1)->GetEnabled());
    // Enabled again because the click on this button further down has to run OnClick.
    help->SetEnabled(true);

    // Under the pointer a button shows the selection's colours (BlueGlass: EC5E5E).
    TToolButton* first = bar->GetButton(0);
    POINT over{first->GetLeft() + 4, first->GetTop() + 4};
    ClientToScreen(bar->GetHandle(), &over);
    // Taken before the pointer moves, as the resting colour to compare with; the same pixel
    // changes from E7E7E7 to EC5E5E.
    EXPECT_EQ(GetScreenPixel(bar->GetHandle(), first->GetLeft() + 1, first->GetTop() + 1),
              static_cast<COLORREF>(0xE7E7E7));
    Input::MouseMove(over);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(bar->GetHandle(), first->GetLeft() + 1, first->GetTop() + 1),
              static_cast<COLORREF>(0xEC5E5E));
    EXPECT_EQ(GetScreenPixel(bar->GetHandle(), first->GetLeft(), first->GetTop()), static_cast<COLORREF>(0xEC5E5E));

    String dropped;
    // Stands in for the person choosing from the dropped menu: the text lists its items, one to a
    // line, and returning the command of an item picks it, which is why saved becomes 1.
    SetModalHook([&](const TModalLoopInfo& info) {
        dropped = info.Text;
        return static_cast<int>(save->GetCommand());
    });
    int saved = 0;
    save->OnClick = [&](TObject*) { ++saved; };
    POINT at{bar->GetButton(0)->GetLeft() + 5, bar->GetButton(0)->GetTop() + 5};
    ClientToScreen(bar->GetHandle(), &at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_EQ(dropped, "打开(O)\n保存(S)");
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(save->IsOwnerDrawn());

    POINT helpAt{bar->GetButton(1)->GetLeft() + 5, bar->GetButton(1)->GetTop() + 5};
    ClientToScreen(bar->GetHandle(), &helpAt);
    // This item has no items below it, so a click on its button runs OnClick directly.
    Input::Click(TInputButton::Left, helpAt);
    ProcessPendingMessages();
    EXPECT_EQ(helped, 1);

    // A shortcut of the menu runs while the form is active.
    save->ShortCut = ShortCut('S', TShiftState{ssCtrl});
    Input::HoldModifiers(false, true, false);
    Input::KeyPress('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(saved, 2);

    // The menu is deleted while attached: the frame must forget it and remove the bar, so the bar
    // pointer from above is not used after this.
    delete menu;
    EXPECT_EQ(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMenuBar(), nullptr);
}

TEST_F(SkinForm, TheFrameItselfCannotBeItsFormPanel)
{
    TsuiForm* frame = Frame(DeepBlue);
    std::vector<String> boxes;
    // Answers the message box, which would otherwise wait for a person, and keeps its text;
    // comparing the whole list also shows that exactly one box appeared.
    SetModalHook([&](const TModalLoopInfo& info) {
        boxes.push_back(info.Text);
        return IDOK;
    });
    frame->SetFormPanel(frame);
    EXPECT_EQ(frame->GetFormPanel(), nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"Sorry, you can't select the Form assign to FormPanel property"});
    auto* panel = new TPanel(form);
    panel->SetParent(frame);
    // Set only so that the assignment below has a caption to clear. Becoming the form panel also
    // aligns the panel to the client area and removes its outer bevel.
    panel->SetCaption("内容");
    frame->SetFormPanel(panel);
    EXPECT_EQ(panel->GetAlign(), alClient);
    EXPECT_EQ(panel->GetBevelOuter(), bvNone);
    EXPECT_EQ(panel->GetCaption(), "");
    EXPECT_EQ(frame->GetVersion(), "5.8");
}

}  // namespace

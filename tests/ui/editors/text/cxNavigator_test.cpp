// The navigator buttons in a host window: which buttons the data lets work,
// the layout, clicks and where they go, the held-down repeat on the virtual
// clock, hints and the glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// A window that shows a navigator over its whole client area and plays the
// data: it records every action asked of it.
class TNavigatorTestHost : public TCustomControl, public IcxNavigatorOwner, public IcxNavigator {
public:
    // Supplied, like the other flags, is a plain member read at the time of the call, so a test
    // can change the data side without wiring anything again.
    explicit TNavigatorTestHost(TComponent* AOwner)
        : TCustomControl(AOwner), LookAndFeel(nullptr), Buttons(this), ViewInfo(this, false)
    {
        // Native drawing off and a flat kind fix the border widths that the layout test counts
        // pixel by pixel.
        LookAndFeel.SetNativeStyle(false);
        LookAndFeel.SetKind(lfUltraFlat);
        // The buttons ask for their data through this event. Handing back null stands for a
        // navigator with no data side at all.
        Buttons.OnGetNavigator = [this](IcxNavigator*& N) { N = Supplied ? this : nullptr; };
    }

    // The data.
    bool Supplied = true, Active = true, Bof = false, Eof = false, Inserts = true, Deletes = true, Edits = true,
         Editing = false, Bookmark = false;
    // The index of each button whose click reached the data, in order. Tests clear it between
    // cases.
    std::vector<int> Actions;
    // Counts the calls of RefreshNavigatorButtons, whether a test makes them or a click does.
    int Refreshes = 0;
    bool CanDelete() override { return Deletes; }
    bool CanEdit() override { return Edits; }
    bool CanInsert() override { return Inserts; }
    bool IsActive() override { return Active; }
    bool IsBof() override { return Bof; }
    bool IsBookmarkAvailable() override { return Bookmark; }
    bool IsEditing() override { return Editing; }
    bool IsEof() override { return Eof; }
    void ClearBookmark() override { Bookmark = false; }
    // The action is only recorded. Bof and Eof stay as they are, so a held Next can go on
    // repeating without ever running out of rows.
    void DoAction(int ButtonIndex) override { Actions.push_back(ButtonIndex); }
    // With no notifier, a changed flag announces itself to nobody; a test that changes one calls
    // RefreshNavigatorButtons afterwards.
    TcxNavigatorControlNotifier* GetNotifier() override { return nullptr; }
    bool IsActionSupported() override { return true; }

    // The host.
    TcxLookAndFeel LookAndFeel;
    // Declared before ViewInfo and so destroyed after it: the button infos kept there point at
    // these buttons.
    TcxNavigatorControlButtons Buttons;
    TcxNavigatorViewInfo ViewInfo;
    TCanvas* PaintCanvas = nullptr;   // where Paint draws; the window's canvas when unset
    // The kinds of change the buttons reported, in order.
    std::vector<int> Changes;
    void NavigatorChanged(int ChangeKind) override { Changes.push_back(ChangeKind); }
    // Client coordinates starting at 0, 0, which lets Middle turn a button's bounds into a screen
    // point by adding the form's corner alone.
    void GetNavigatorBounds(TRect& R) override { R = TRect{0, 0, GetWidth(), GetHeight()}; }
    TcxCustomNavigatorButtons* GetNavigatorButtons() override { return &Buttons; }
    TCanvas* GetNavigatorCanvas() override { return PaintCanvas ? PaintCanvas : GetCanvas(); }
    TWinControl* GetNavigatorControl() override { return this; }
    bool GetNavigatorFocused() override { return false; }
    TcxLookAndFeel* GetNavigatorLookAndFeel() override { return &LookAndFeel; }
    TComponent* GetNavigatorOwner() override { return this; }
    // The hint test expects hint windows, so the owner says that hints are wanted.
    bool GetNavigatorShowHint() override { return true; }
    bool GetNavigatorTabStop() override { return false; }
    // Works out again which buttons are enabled. It is done at once, so a test may read the
    // Enabled flags right after the call.
    void RefreshNavigatorButtons() override
    {
        ++Refreshes;
        ViewInfo.RefreshButtons();
    }
    // Only marks the layout as out of date and asks for a repaint. A test that needs the new
    // bounds before the next paint calls UpdateButtonsInfo itself.
    void RecalculateNavigator() override
    {
        ViewInfo.MakeDirty();
        Invalidate();
    }

protected:
    void Paint() override { ViewInfo.Paint(); }
    // The inherited handler runs first in all three mouse methods, then the view info is told.
    // Other mouse buttons than the left never reach it as a press or a release.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft) ViewInfo.MouseDown(X, Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override
    {
        TCustomControl::MouseMove(Shift, X, Y);
        ViewInfo.MouseMove(X, Y);
    }
    // ViewInfo.MouseUp takes no position, so the point of the release is not handed on. The tests
    // therefore move the pointer to where they let go before they release.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        if (Button == mbLeft) ViewInfo.MouseUp();
    }
};

// Each test gets a fresh window system, a borderless form at 100, 100 and a host of 400 x 20
// pixels in its top left corner. Input goes in as screen points and comes back to the host as
// messages.
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        // The repeat and hint tests advance this clock with RunFor, so that 399 ms and 400 ms can
        // be told apart exactly.
        InstallVirtualClock(45000.5);
        StartControls();
        // Cleared before the theme provider starts, so that a value set in the shell running the
        // tests cannot reach it.
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
        SetProgramFolder(testsupport::ProgramDir());
        StartFoundation();
        StartTextEditors();
        Form = new TForm(Application);
        // Without a border the client area begins at the form's own corner; Middle and the points
        // below the host rely on that.
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 500, 100);
        Form->Show();
        // The form owns the host, so deleting the form in TearDown frees it too.
        Host = new TNavigatorTestHost(Form);
        Host->SetParent(Form);
        Host->SetBounds(0, 0, 400, 20);
        ProcessPendingMessages();
        // Lays the buttons out now, because Middle reads their bounds and a test may ask before
        // anything else has updated them.
        Host->ViewInfo.UpdateButtonsInfo();
    }
    void TearDown() override
    {
        // The form goes first, while everything its controls use is still running. The rest is
        // stopped in the reverse order of SetUp.
        delete Form;
        StopTextEditors();
        StopFoundation();
        SetProgramFolder(String());
        StopThemeProvider();
        StopControls();
        ResetWindowSystem();
    }
    // The screen point at the middle of the visible button at Position.
    POINT Middle(int Position)
    {
        // Position counts the visible buttons from the left and is not an NBDI index. With a
        // single button filling the host, the bounds are 0, 0, 400, 20 and the result is 300, 110.
        const TRect& R = Host->ViewInfo.GetButtonInfo(Position)->Bounds;
        return POINT{100 + (R.left + R.right) / 2, 100 + (R.top + R.bottom) / 2};
    }
    // Input is queued, so the messages are processed before returning; the caller can check the
    // outcome on its next line.
    static void Do(void (*Act)(TInputButton, POINT), POINT P)
    {
        Act(TInputButton::Left, P);
        ProcessPendingMessages();
    }
    static void MoveTo(POINT P)
    {
        Input::MouseMove(P);
        ProcessPendingMessages();
    }
    void ShowOnly(std::initializer_list<int> Indexes)
    {
        // All are hidden first, so that no button shown by an earlier case is left in the row.
        for (int i = 0; i < NavigatorButtonCount; ++i) Host->Buttons.GetButton(i)->SetVisible(false);
        for (int i : Indexes) Host->Buttons.GetButton(i)->SetVisible(true);
        Host->ViewInfo.UpdateButtonsInfo();
    }

    TForm* Form = nullptr;
    TNavigatorTestHost* Host = nullptr;
};

TEST_F(NavigatorTest, TheDataDecidesWhichButtonsWork)
{
    struct Case {
        const char* what;
        bool supplied, active, bof, eof, inserts, deletes, edits, editing, bookmark, hostEnabled;
        // First .. Filter, '1' where the button works.
        const char* enabled;
    };
    // Counted from 0, Bof clears 0 to 2 and Eof 3 to 5. Read-only data clears 6 to 8; editing
    // turns 8 off and 9 and 10 on; a kept bookmark turns 13 on. Filter, 14, works even on inactive
    // data, but not without a data side or on a disabled host.
    const Case cases[] = {
        {"no data side", false, true, false, false, true, true, true, false, false, true, "000000000000000"},
        {"inactive data", true, false, false, false, true, true, true, false, false, true, "000000000000001"},
        {"in the middle", true, true, false, false, true, true, true, false, false, true, "111111111001101"},
        {"at the first row", true, true, true, false, true, true, true, false, false, true, "000111111001101"},
        {"at the last row", true, true, false, true, true, true, true, false, false, true, "111000111001101"},
        {"empty data", true, true, true, true, true, true, true, false, false, true, "000000111001101"},
        {"editing", true, true, false, false, true, true, true, true, false, true, "111111110111101"},
        {"read only", true, true, false, false, false, false, false, false, false, true, "111111000001101"},
        {"a bookmark kept", true, true, false, false, true, true, true, false, true, true, "111111111001111"},
        {"host disabled", true, true, false, false, true, true, true, false, false, false, "000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host->Supplied = c.supplied;
        Host->Active = c.active;
        Host->Bof = c.bof;
        Host->Eof = c.eof;
        Host->Inserts = c.inserts;
        Host->Deletes = c.deletes;
        Host->Edits = c.edits;
        Host->Editing = c.editing;
        Host->Bookmark = c.bookmark;
        Host->SetEnabled(c.hostEnabled);
        Host->RefreshNavigatorButtons();
        // No button is hidden in this test, so the position among the infos is also the button's
        // index and the string has fifteen characters.
        String got;
        for (int i = 0; i < Host->ViewInfo.ButtonInfoCount(); ++i)
            got += Host->ViewInfo.GetButtonInfo(i)->Enabled ? '1' : '0';
        EXPECT_EQ(got, c.enabled);
    }
    // A button switched off stays off whatever the data says.
    Host->SetEnabled(true);
    // The last case left the data in the middle of its rows, so nothing but this switch holds Next
    // back. Prior shows that the other buttons are untouched.
    Host->Buttons.GetNext()->SetEnabled(false);
    EXPECT_FALSE(Host->Buttons.GetNext()->GetInternalEnabled());
    EXPECT_TRUE(Host->Buttons.GetPrior()->GetInternalEnabled());
}

TEST_F(NavigatorTest, SpareWidthIsSharedEquallyAndTheRemainderStaysRight)
{
    // The flat buttons have a one-pixel border, two at the ends of the row:
    // 12 + 2 + 1 + 1 = 16 pixels at the ends, 15 between.
    struct Case {
        std::initializer_list<int> shown;
        int width;
        std::vector<int> rights;
        int total;
    };
    // Four buttons need 16 + 15 + 15 + 16 = 62 pixels. At 100 they become 25, 24, 24 and 25, and
    // the 2 pixels that cannot be shared are given up. A button alone has both ends, 17 pixels,
    // and takes all 33 spare ones. Two need 32, so at 35 each gets 1 more and 1 is left.
    const Case cases[] = {
        {{NBDI_INSERT, NBDI_DELETE, NBDI_POST, NBDI_CANCEL}, 100, {25, 49, 73, 98}, 98},   // 38 spare: 9 each
        {{NBDI_INSERT, NBDI_DELETE, NBDI_POST, NBDI_CANCEL}, 62, {16, 31, 46, 62}, 62},
        {{NBDI_INSERT, NBDI_DELETE, NBDI_POST, NBDI_CANCEL}, 40, {16, 31, 46, 62}, 62},    // too narrow: no share
        {{NBDI_FILTER}, 50, {50}, 50},
        {{NBDI_FIRST, NBDI_LAST}, 35, {17, 34}, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ShowOnly(c.shown);
        // Both go in as the room offered and come back as the room taken. The width can shrink,
        // 100 to 98, or grow when the buttons do not fit, 40 to 62.
        int width = c.width, height = 7;
        Host->ViewInfo.CalculateBounds(width, height);
        EXPECT_EQ(width, c.total);
        EXPECT_EQ(height, 7);   // the host's height is taller than the buttons' 2 + 2 + 1
        std::vector<int> rights;
        for (int i = 0; i < Host->ViewInfo.ButtonInfoCount(); ++i) {
            const TRect& R = Host->ViewInfo.GetButtonInfo(i)->Bounds;
            rights.push_back(R.right);
            // The buttons touch: each begins where the one before it ends, with no gap for the
            // spare pixels.
            EXPECT_EQ(R.left, i == 0 ? 0 : rights[i - 1]);
            EXPECT_EQ(R.Height(), 7);
        }
        EXPECT_EQ(rights, c.rights);
    }
    // All fifteen in the host's 400 pixels: 227 needed, 173 spare, 11 each.
    ShowOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    EXPECT_EQ(Host->ViewInfo.ButtonInfoCount(), 15);
    // The 227 are 16 + 13 x 15 + 16. With 11 more for each button the row ends at 392, and 8
    // pixels stay free on the right.
    EXPECT_EQ(Host->ViewInfo.GetButtonInfo(14)->Bounds.right, 227 + 15 * 11);
    EXPECT_EQ(Host->ViewInfo.GetButtonInfo(14)->Button, Host->Buttons.GetFilter());
}

TEST_F(NavigatorTest, AReleaseClicksOnlyOverThePressedButton)
{
    ShowOnly({NBDI_NEXT, NBDI_INSERT, NBDI_DELETE});
    // The last point lies at 60 in the form's client area: under the 20 pixels of the host, yet
    // still inside the form.
    const POINT next = Middle(0), insert = Middle(1), remove = Middle(2), below{insert.x, 100 + 60};
    struct Case {
        const char* what;
        POINT press;
        std::vector<POINT> moves;
        std::vector<int> actions;
    };
    // The clock stands still during these cases, so the held Next cannot repeat, and an action can
    // only come from the release.
    const Case cases[] = {
        {"released where pressed", insert, {}, {NBDI_INSERT}},
        {"moved within the button", insert, {POINT{insert.x + 3, insert.y}}, {NBDI_INSERT}},
        {"released over another button", insert, {remove}, {}},
        {"released outside the navigator", insert, {below}, {}},
        {"taken away and brought back", insert, {remove, below, insert}, {NBDI_INSERT}},
        {"a repeating button released elsewhere", next, {below}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host->Actions.clear();
        MoveTo(c.press);
        Do(Input::MouseDown, c.press);
        for (POINT p : c.moves) MoveTo(p);
        // The button is let go where the last move ended, or at the press point when there was no
        // move.
        const POINT up = c.moves.empty() ? c.press : c.moves.back();
        Do(Input::MouseUp, up);
        EXPECT_EQ(Host->Actions, c.actions);
        // The press is forgotten however the release ends; otherwise the next case would start
        // with a button still held.
        EXPECT_EQ(Host->ViewInfo.GetPressedButton(), nullptr);
    }
}

TEST_F(NavigatorTest, HeldPriorAndNextRepeatOnTheClockOthersClickAtRelease)
{
    ShowOnly({NBDI_PRIOR, NBDI_NEXT, NBDI_NEXTPAGE});
    struct Case {
        int position;
        int index;
        // Clicks seen after 399 ms, 400, 500, 700 and at the release.
        std::vector<size_t> counts;
    };
    // The first repeat comes at 400 ms and the next ones every 100 ms: 1 at 400, 2 at 500, 4 at
    // 700. The release then clicks once more, which makes 5. Next page does nothing while held and
    // clicks once at the release.
    const Case cases[] = {
        {0, NBDI_PRIOR, {0, 1, 2, 4, 5}},
        {1, NBDI_NEXT, {0, 1, 2, 4, 5}},
        {2, NBDI_NEXTPAGE, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Host->Actions.clear();
        const POINT p = Middle(c.position);
        MoveTo(p);
        Do(Input::MouseDown, p);
        std::vector<size_t> counts;
        // The steps add up to 399, 400, 500 and 700 ms after the press.
        for (DWORD step : {399u, 1u, 100u, 200u}) {
            RunFor(step);
            counts.push_back(Host->Actions.size());
        }
        Do(Input::MouseUp, p);
        counts.push_back(Host->Actions.size());
        EXPECT_EQ(counts, c.counts);
        for (int a : Host->Actions) EXPECT_EQ(a, c.index);
        // Released, nothing repeats any more.
        RunFor(1000);
        EXPECT_EQ(Host->Actions.size(), c.counts.back());
    }
    // Held but moved off the button, Next waits; back on it, it goes on.
    Host->Actions.clear();
    Do(Input::MouseDown, Middle(1));
    MoveTo(POINT{Middle(1).x, 100 + 60});
    RunFor(1000);
    EXPECT_TRUE(Host->Actions.empty());
    MoveTo(Middle(1));
    // One click within 100 ms of coming back shows that the first wait of 400 ms is not asked for
    // again.
    RunFor(100);
    EXPECT_EQ(Host->Actions.size(), 1u);
    Do(Input::MouseUp, Middle(1));
    // The release over the button adds its own click to the repeated one.
    EXPECT_EQ(Host->Actions.size(), 2u);
}

TEST_F(NavigatorTest, ClicksGoToTheButtonTheEventOrTheData)
{
    ShowOnly({NBDI_INSERT});
    // The handlers below hold this by reference and stay set after the test body ends, so nothing
    // may click the buttons during TearDown.
    std::vector<String> heard;
    const POINT p = Middle(0);
    // A whole click through the input queue, so hit testing and the enabled check take part, which
    // calling DoClick would not show.
    auto click = [&] {
        MoveTo(p);
        Do(Input::MouseDown, p);
        Do(Input::MouseUp, p);
    };
    // The data acts, then the buttons are looked at again.
    click();
    EXPECT_EQ(Host->Actions, std::vector<int>{NBDI_INSERT});
    // ShowOnly updates the layout without calling RefreshNavigatorButtons, so the one refresh
    // counted here came from the click.
    EXPECT_EQ(Host->Refreshes, 1);
    // An OnButtonClick that says it is done keeps the data out.
    Host->Buttons.SetOnButtonClick([&](TObject* Sender, int Index, bool& Done) {
        EXPECT_EQ(Sender, &Host->Buttons);
        heard.push_back("buttons " + IntToStr(Index));
        Done = true;
    });
    click();
    EXPECT_EQ(Host->Actions.size(), 1u);
    // One that leaves it to the data passes it on.
    Host->Buttons.SetOnButtonClick([&](TObject*, int Index, bool&) { heard.push_back("buttons " + IntToStr(Index)); });
    click();
    EXPECT_EQ(Host->Actions.size(), 2u);
    // The button's own OnClick replaces both.
    Host->Buttons.GetInsert()->SetOnClick([&](TObject* Sender) {
        EXPECT_EQ(Sender, Host->Buttons.GetInsert());
        heard.push_back("button");
    });
    click();
    EXPECT_EQ(Host->Actions.size(), 2u);
    // The third click adds no "buttons 6": with its own OnClick set, the button does not raise the
    // event of the whole row. The 6 is NBDI_INSERT.
    EXPECT_EQ(heard, (std::vector<String>{"buttons 6", "buttons 6", "button"}));
    // A disabled button neither presses nor clicks.
    Host->Buttons.GetInsert()->SetOnClick(nullptr);
    // The button's own handler has just been removed, so a click that got through would end in the
    // data and raise the count. The refresh is what carries the changed flag to the button.
    Host->Inserts = false;
    Host->RefreshNavigatorButtons();
    click();
    EXPECT_EQ(Host->Actions.size(), 2u);
}

TEST_F(NavigatorTest, SettingsTellTheHostWhatChanged)
{
    TcxNavigatorButton* insert = Host->Buttons.GetInsert();
    struct Case {
        const char* what;
        void (*change)(TcxNavigatorButton*);
        std::vector<int> changes;
    };
    // The cases run in order on one button and build on each other, so they cannot be reordered.
    // "Same hint" and "hidden again" set a value that is already there, and the host hears
    // nothing.
    const Case cases[] = {
        {"hint", [](TcxNavigatorButton* b) { b->SetHint("增加新的分层数据"); }, {nctProperties}},
        {"same hint", [](TcxNavigatorButton* b) { b->SetHint("增加新的分层数据"); }, {}},
        {"image", [](TcxNavigatorButton* b) { b->SetImageIndex(0); }, {nctSize}},
        {"hidden", [](TcxNavigatorButton* b) { b->SetVisible(false); }, {nctLayout}},
        {"hidden again", [](TcxNavigatorButton* b) { b->SetVisible(false); }, {}},
        {"disabled", [](TcxNavigatorButton* b) { b->SetEnabled(false); }, {nctSize}},
    };
    // A button still at its default visibility has nothing to store; once it has been hidden, the
    // setting must be written.
    EXPECT_FALSE(insert->IsVisibleStored());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host->Changes.clear();
        c.change(insert);
        EXPECT_EQ(Host->Changes, c.changes);
    }
    EXPECT_TRUE(insert->IsVisibleStored());
    // Copying a button copies its settings and its handler.
    TcxNavigatorButton* other = Host->Buttons.GetDelete();
    int clicked = 0;
    insert->SetOnClick([&](TObject*) { ++clicked; });
    other->Assign(insert);
    EXPECT_EQ(other->GetHint(), "增加新的分层数据");
    EXPECT_FALSE(other->GetVisible());
    EXPECT_FALSE(other->GetEnabled());
    EXPECT_EQ(other->GetImageIndex(), 0);
    // The copy is hidden and disabled by now, yet its handler runs: DoClick called from code asks
    // for neither.
    other->DoClick();
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(Host->Buttons.GetConfirmDelete());
}

TEST_F(NavigatorTest, AHintShowsItsShortPartAfterHalfASecond)
{
    ShowOnly({NBDI_NEXT, NBDI_INSERT});
    // The part before the bar is what the hint window shows. Next is given no hint of its own and
    // falls back on "Next record".
    Host->Buttons.GetInsert()->SetHint("增加新的分层数据|在当前记录之后插入");
    Host->ViewInfo.UpdateButtonsInfo();
    struct Case {
        int position;
        const char* shown;
    };
    const Case cases[] = {{1, "增加新的分层数据"}, {0, "Next record"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case must start with no hint showing, as moving from button to button under a
        // visible hint skips the wait. The 1000 ms that follow show that none comes up while the
        // mouse is away.
        Host->ViewInfo.MouseMove(-1, -1);   // the host tells it the mouse left
        RunFor(1000);
        EXPECT_EQ(Host->ViewInfo.GetHintWindow(), nullptr);
        MoveTo(Middle(c.position));
        // One millisecond short of the delay there is still no window; the next one brings it.
        RunFor(499);
        EXPECT_EQ(Host->ViewInfo.GetHintWindow(), nullptr);
        RunFor(1);
        ASSERT_NE(Host->ViewInfo.GetHintWindow(), nullptr);
        EXPECT_TRUE(Host->ViewInfo.GetHintWindow()->IsHintShowing());
        EXPECT_EQ(Host->ViewInfo.GetHintWindow()->GetText(), c.shown);
    }
    // Moving on to another button while a hint shows changes it at once.
    MoveTo(Middle(1));
    ASSERT_NE(Host->ViewInfo.GetHintWindow(), nullptr);
    EXPECT_EQ(Host->ViewInfo.GetHintWindow()->GetText(), "增加新的分层数据");
    // Leaving the buttons takes the hint away.
    Host->ViewInfo.MouseMove(-1, -1);
    EXPECT_EQ(Host->ViewInfo.GetHintWindow(), nullptr);
}

TEST_F(NavigatorTest, GlyphsComeFromTheProgramsStripWithOliveSeeThrough)
{
    TCustomImageList* images = NavigatorImages();
    EXPECT_EQ(images->GetCount(), 21);
    EXPECT_EQ(images->GetWidth(), 12);
    EXPECT_EQ(images->GetHeight(), 11);
    EXPECT_EQ(NavigatorImages(), images);   // made once

    // The Insert glyph drawn in the first of four flat buttons: a black cross
    // centred in the 25 x 20 button, the face showing around it.
    ShowOnly({NBDI_INSERT, NBDI_DELETE, NBDI_POST, NBDI_CANCEL});
    // A host of 100 pixels gives the first of the four buttons its width of 25, as in the layout
    // test.
    Host->SetBounds(0, 0, 100, 20);
    Host->ViewInfo.UpdateButtonsInfo();
    struct Case {
        bool inserts;
        COLORREF middle;
    };
    // The image sits at ((25 - 12) / 2, (20 - 11) / 2) = (6, 4); the cross's
    // middle is 5 pixels in. Disabled, the glyph is drawn in the shadow colour.
    for (const Case& c : {Case{true, RGB(0, 0, 0)}, Case{false, ColorToRGB(clBtnShadow)}}) {
        SCOPED_TRACE(c.inserts);
        Host->Inserts = c.inserts;
        // The enabled state is worked out here and not while painting, so without this call the
        // second case would still draw the black glyph.
        Host->RefreshNavigatorButtons();
        TBitmap surface;
        surface.SetPixelFormat(pf32bit);
        surface.SetSize(100, 20);
        // Painting into a bitmap lets the pixels be read back directly, without a paint message or
        // the window's canvas.
        Host->PaintCanvas = surface.GetCanvas();
        Host->ViewInfo.Paint();
        auto at = [&](int x, int y) {
            // A 32-bit pixel takes four bytes, stored as blue, green, red and one more, so the
            // order is turned round for RGB.
            const uint8_t* p = surface.ScanLine(y) + 4 * x;
            return RGB(p[2], p[1], p[0]);
        };
        // The pixel read is 11, 9: the image's corner plus 5 each way.
        EXPECT_EQ(at(6 + 5, 4 + 5), c.middle);
        EXPECT_EQ(at(6, 4), ColorToRGB(clBtnFace));   // olive shows the face
        // The bitmap dies at the end of this pass. Left set, the pointer would send the host's
        // next paint to a canvas that no longer exists.
        Host->PaintCanvas = nullptr;
    }
}

}  // namespace

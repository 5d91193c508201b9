// Timers, panels, group boxes, images, progress and status bars, splitters.
#include "platform/controls/Bevel.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using Extras = ControlsTest;

// Follows one timer through the conditions that keep it silent: no handler, disabled, a zero
// interval and destruction. The tick count is carried through the whole test, so each later check
// also proves that the stage before it added nothing.
TEST_F(Extras, TimerFiresAsTheClockMovesAndNeverAfterItStops)
{
    auto* timer = new TTimer(Application);
    int ticks = 0;
    timer->SetInterval(100);
    RunFor(250);
    EXPECT_EQ(ticks, 0);   // no handler, no timer
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    RunFor(250);
    // The 250 ms that passed without a handler are not made up for. Counting from the handler's
    // assignment, ticks fall at 100 and 200 ms, and the next would be at 300.
    EXPECT_EQ(ticks, 2);
    timer->SetEnabled(false);
    RunFor(500);
    EXPECT_EQ(ticks, 2);
    timer->SetEnabled(true);
    // Enabled alone is not enough: an interval of 0 keeps the timer silent even with a handler
    // set.
    timer->SetInterval(0);
    RunFor(500);
    EXPECT_EQ(ticks, 2);
    // Freed with a time-out due: nothing calls into it.
    timer->SetInterval(100);
    // Moving the clock 150 ms takes it past the 100 ms interval before any message is processed,
    // so the timer is deleted with its tick still undelivered.
    AdvanceClock(150);
    delete timer;
    ProcessPendingMessages();
    EXPECT_EQ(ticks, 2);
}

TEST_F(Extras, ATimerThatFailsIsReportedAndKeepsTicking)
{
    std::vector<String> reported;
    Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message); };
    auto* timer = new TTimer(Application);
    int ticks = 0;
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject*) {
        // The count goes up before the throw, so the failing tick is included: ticks at 100 and
        // 200 ms make 2, while only the first one reports a message.
        if (++ticks == 1) throw Exception("第一次失败");
    });
    RunFor(250);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(reported, std::vector<String>{"第一次失败"});
    delete timer;
}

TEST_F(Extras, PanelBevelsTakeRoomFromAlignedChildren)
{
    TForm* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 50);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    panel->BorderWidth = 1;
    auto* inner = new TPanel(form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    // The inset on each side is 2 for the inner bevel, 2 for the outer bevel the panel has without
    // being asked, and 1 for the border width. That is 5, so the child spans 5 to 100 - 5 = 95
    // across and 5 to 50 - 5 = 45 down.
    EXPECT_EQ(inner->GetBoundsRect(), Rect(5, 5, 95, 45));
}

TEST_F(Extras, AGroupBoxKeepsItsControlsBelowItsCaption)
{
    TForm* form = new TForm(Application);
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 120, 60);
    auto* inner = new TPanel(form);
    inner->SetParent(box);
    inner->SetAlign(alClient);
    const TRect before = inner->GetBoundsRect();
    EXPECT_EQ(before.left, 2);
    EXPECT_EQ(before.right, 118);
    EXPECT_EQ(before.bottom, 58);
    EXPECT_GT(before.top, 2);   // the caption's line
    // A larger caption font moves them down.
    box->SetCaption("Database");
    // Nothing asks for a new layout here; the change of font alone must realign the child. The
    // check compares tops because the exact height depends on the font.
    box->GetFont()->SetSize(box->GetFont()->GetSize() * 2);
    EXPECT_GT(inner->GetBoundsRect().top, before.top);
}

TEST_F(Extras, ImageProgressAndStatusBarsPaint)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    TBitmap bmp;
    bmp.SetSize(4, 3);
    bmp.GetCanvas()->GetBrush()->SetColor(clPurple);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 4, 3));
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetLeft(10);
    image->SetTop(10);
    image->SetAutoSize(true);
    // AutoSize is already on, so assigning the graphic is what gives the image its 4 x 3 size.
    image->GetPicture()->SetGraphic(&bmp);
    EXPECT_EQ(image->GetBoundsRect(), Bounds(10, 10, 4, 3));

    auto* bar = new TProgressBar(form);
    bar->SetParent(form);
    bar->SetBounds(10, 50, 102, 12);
    bar->SetPosition(50);
    // No range was set, so the position is held at the default maximum of 100 rather than refused.
    bar->SetPosition(500);
    EXPECT_EQ(bar->GetPosition(), 100);
    bar->SetPosition(50);

    auto* status = new TStatusBar(form);
    status->SetParent(form);
    status->AddPanel()->Width = 80;
    status->AddPanel()->Text = "就绪";
    form->Show();
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    EXPECT_EQ(GetScreenPixel(h, 12, 11), RGB(128, 0, 128));
    // The image covers x 10 to 13 and y 10 to 12, so (14, 13) is the first pixel diagonally
    // outside it.
    EXPECT_EQ(GetScreenPixel(h, 14, 13), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetScreenPixel(h, 30, 56), GetSysColor(COLOR_HIGHLIGHT));   // filled half
    EXPECT_EQ(GetScreenPixel(h, 90, 56), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(status->GetBoundsRect(), Rect(0, 181, 300, 200));
    // The second panel starts where the first one's width of 80 ends and, being the last,
    // stretches to 2 pixels short of the bar's right edge.
    EXPECT_EQ(status->PanelRect(1), Rect(80, 2, 298, 19));
}

// A command steps its bar once per record, hundreds of times per pixel:
// only the strip between the old and the new end of the filled part is
// painted again, and a step within a pixel paints nothing.
TEST_F(Extras, AProgressBarPaintsOnlyTheStripItsEndMoved)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 60);
    auto* bar = new TProgressBar(form);
    bar->SetParent(form);
    // 100 pixels inside the edge, x 1 to 100 of the bar, rows 1 to 10.
    bar->SetBounds(10, 10, 102, 12);
    bar->SetRange(0, 1000);
    form->Show();
    ProcessPendingMessages();
    // The steps depend on their order: each strip runs from the End of the step before to its own.
    // Strips are in the bar's client coordinates, with right and bottom exclusive.
    const struct {
        int Min, Max, Position;
        RECT Strip;   // empty: nothing to paint
        int End;      // the first unfilled pixel
    } steps[] = {
        {0, 1000, 9, {}, 1},                 // 100 x 9 / 1000 is no pixel yet
        {0, 1000, 10, {1, 1, 2, 11}, 2},     // the first pixel
        {0, 1000, 19, {}, 2},                // within it
        {0, 1000, 505, {2, 1, 51, 11}, 51},  // 1 + 100 x 505 / 1000
        {0, 1000, 200, {21, 1, 51, 11}, 21}, // back
        {0, 1000, 200, {}, 21},              // the same range again
        {0, 500, 200, {21, 1, 41, 11}, 41},  // a smaller range: 1 + 100 x 200 / 500
    };
    for (const auto& s : steps) {
        // In the last step the position stays 200, so it is the range change alone that moves the
        // end from 21 to 41.
        bar->SetRange(s.Min, s.Max);
        bar->SetPosition(s.Position);
        RECT strip{};
        // The update region has to be read before messages are processed, since painting empties
        // it. That same painting gives the next step a clean start.
        const bool pending = GetUpdateRect(bar->GetHandle(), &strip, false);
        EXPECT_EQ(pending, !IsRectEmpty(&s.Strip)) << s.Position;
        if (pending) EXPECT_EQ(strip, s.Strip) << s.Position;
        ProcessPendingMessages();
        // An End of 1 means nothing is filled, and the pixel before it would be the bar's edge.
        if (s.End > 1)
            EXPECT_EQ(GetScreenPixel(form->GetHandle(), 10 + s.End - 1, 16), GetSysColor(COLOR_HIGHLIGHT)) << s.Position;
        EXPECT_EQ(GetScreenPixel(form->GetHandle(), 10 + s.End, 16), GetSysColor(COLOR_BTNFACE)) << s.Position;
    }
}

// Each shape draws its dark and light edges where a sunken (or raised) edge
// catches the light: the dark one above and to the left.
TEST_F(Extras, BevelShapesDrawTheirEdges)
{
    struct Case {
        TBevelShape Shape;
        TBevelStyle Style;
        TPoint Dark, Light, Inside;
    };
    // A bevel of 40 x 20 at (10, 10).
    const Case cases[] = {
        {bsTopLine, bsLowered, {30, 10}, {30, 11}, {30, 15}},
        {bsTopLine, bsRaised, {30, 11}, {30, 10}, {30, 15}},
        {bsBottomLine, bsLowered, {30, 28}, {30, 29}, {30, 15}},
        {bsLeftLine, bsLowered, {10, 20}, {11, 20}, {30, 20}},
        {bsRightLine, bsLowered, {48, 20}, {49, 20}, {30, 20}},
        {bsBox, bsLowered, {10, 20}, {49, 20}, {30, 20}},
        {bsBox, bsLowered, {30, 10}, {30, 29}, {30, 20}},
        {bsFrame, bsLowered, {10, 20}, {11, 20}, {30, 20}},
    };
    // The bevel covers x 10 to 49 and y 10 to 29, so a bottom line lies on rows 28 and 29 and a
    // right line on columns 48 and 49.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << c.Shape << " style " << c.Style);
        TForm* form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 100, 60);
        auto* bevel = new TBevel(form);
        bevel->SetParent(form);
        bevel->SetBounds(10, 10, 40, 20);
        bevel->SetShape(c.Shape);
        bevel->SetStyle(c.Style);
        form->Show();
        ProcessPendingMessages();
        HWND h = form->GetHandle();
        EXPECT_EQ(GetScreenPixel(h, c.Dark.x, c.Dark.y), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(GetScreenPixel(h, c.Light.x, c.Light.y), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(GetScreenPixel(h, c.Inside.x, c.Inside.y), GetSysColor(COLOR_BTNFACE));
        delete form;
    }
}

TEST_F(Extras, SplitterResizesItsNeighbour)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    auto* left = new TPanel(form);
    left->SetParent(form);
    left->SetWidth(100);
    left->SetAlign(alLeft);
    auto* splitter = new TSplitter(form);
    splitter->SetParent(form);
    // The left panel takes 0 to 100, and starting at 100 places the splitter after it when both
    // align left.
    splitter->SetLeft(100);
    splitter->SetAlign(alLeft);
    auto* rest = new TPanel(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    form->Show();
    ProcessPendingMessages();
    EXPECT_EQ(splitter->GetLeft(), 100);
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    TPoint grip = splitter->ClientToScreen(Point(1, 50));
    Input::MouseDown(TInputButton::Left, grip);
    Input::MouseMove(Point(grip.x + 40, grip.y));
    Input::MouseUp(TInputButton::Left, Point(grip.x + 40, grip.y));
    ProcessPendingMessages();
    EXPECT_EQ(left->GetWidth(), 140);
    EXPECT_EQ(splitter->GetLeft(), 140);
    // The splitter's new left of 140 plus its width of 3.
    EXPECT_EQ(rest->GetLeft(), 143);
    // The whole drag reports one move, however many mouse events it took.
    EXPECT_EQ(moved, 1);
    // Never smaller than MinSize.
    grip = splitter->ClientToScreen(Point(1, 50));
    Input::MouseDown(TInputButton::Left, grip);
    // Unlimited, this drag would leave the panel 140 - 500 = -360 wide.
    Input::MouseMove(Point(grip.x - 500, grip.y));
    Input::MouseUp(TInputButton::Left, Point(grip.x - 500, grip.y));
    ProcessPendingMessages();
    EXPECT_EQ(left->GetWidth(), splitter->MinSize);
}

}  // namespace

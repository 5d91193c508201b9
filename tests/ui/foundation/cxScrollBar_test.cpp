/*
 * Exercises TcxScrollBar through simulated mouse input, direct setters and form streams. The mouse
 * tests build a bar at a fixed place, press, move and release in bar coordinates, and read the
 * position, the pressed part and the recorded OnScroll calls. The layout tests compare part
 * rectangles with values worked out from track, page and range. The stream tests hand-build the
 * bytes of a bar, so that its range values can arrive in any order or be impossible, and check
 * that a read either takes the whole range or leaves the bar as it was.
 */
#include "ui/foundation/cxScrollBar.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"

namespace {

// One OnScroll call, holding the position as it was handed to the handler. The defaulted
// comparison lets std::count and vector equality work on the records.
struct TScrollRecord {
    TScrollCode Code;
    int Pos;
    bool operator==(const TScrollRecord&) const = default;
};

class ScrollBarTest : public FoundationControlTest {
protected:
    // A horizontal bar 200 x 16 at the form's client origin (100, 100):
    // arrows 16 wide, a 168-pixel track from 16 to 184.
    TcxScrollBar* MakeBar()
    {
        // The form owns the bar, so the tests never delete it.
        TForm* form = ShowForm();
        auto* bar = new TcxScrollBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 0, 200, 16);
        bar->OnScroll = [this](TObject*, TScrollCode Code, int& Pos) { Scrolls.push_back({Code, Pos}); };
        ProcessPendingMessages();
        return bar;
    }
    // Takes bar coordinates and adds the client origin of (100, 100) to get screen ones; pending
    // messages are handled before it returns, so a test can read the result at once.
    static void Press(int x, int y)
    {
        Input::MouseDown(TInputButton::Left, Point(100 + x, 100 + y));
        ProcessPendingMessages();
    }
    static void Release(int x, int y)
    {
        Input::MouseUp(TInputButton::Left, Point(100 + x, 100 + y));
        ProcessPendingMessages();
    }
    static void Move(int x, int y) { MoveMouse(100 + x, 100 + y); }

    std::vector<TScrollRecord> Scrolls;
};

TEST_F(ScrollBarTest, AHeldArrowScrollsAtThePressAfter400msThenEvery60msWhileOnTheArrow)
{
    TcxScrollBar* bar = MakeBar();
    Move(190, 8);
    Press(190, 8);
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_EQ(bar->GetPressedPart(), szLineDown);
    struct Step {
        const char* What;
        int X;        // where the mouse goes first (0: stays)
        DWORD Wait;
        // Times run on from the press: 399 ms is still quiet, 400 gives the first repeat, 460 and
        // 520 the next two. The 300 ms spent off the arrow span five repeat periods that are
        // dropped and not made up later, since the first 60 ms back on it bring a single step.
        int Position;
    } steps[] = {
        {"just before the first repeat", 0, 399, 1},
        {"the first repeat", 0, 1, 2},
        {"then every 60 ms", 0, 60, 3},
        {"again", 0, 60, 4},
        {"off the arrow: paused", 100, 300, 4},
        {"back on the arrow: resumes", 190, 60, 5},
        {"and goes on", 0, 60, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        if (s.X) Move(s.X, 8);
        RunFor(s.Wait);
        EXPECT_EQ(bar->GetPosition(), s.Position);
    }
    Release(190, 8);
    RunFor(500);
    EXPECT_EQ(bar->GetPosition(), 6);
    EXPECT_EQ(bar->GetPressedPart(), szNone);
    ASSERT_FALSE(Scrolls.empty());
    // The release reports the end of the scroll with the final position, and the 500 ms after it
    // add nothing more.
    EXPECT_EQ(Scrolls.back(), (TScrollRecord{scEndScroll, 6}));
    // The step to 6 was reported only once, so neither the release nor the wait repeated it.
    EXPECT_EQ(std::count(Scrolls.begin(), Scrolls.end(), TScrollRecord{scLineDown, 6}), 1);
}

TEST_F(ScrollBarTest, APageClickScrollsByLargeChangeAndAScrollHandlerHasTheLastWord)
{
    TcxScrollBar* bar = MakeBar();
    bar->SetPageSize(10);
    bar->LargeChange = 10;
    Press(150, 8);   // page-down area
    EXPECT_EQ(bar->GetPosition(), 10);
    Release(150, 8);
    bar->OnScroll = [](TObject*, TScrollCode Code, int& Pos) {
        // The handler gets the position by reference, and what it leaves there is used. The clamp
        // is to Max, 100, and not to 91, where the last page starts.
        if (Code == scPageDown) Pos = 1000;   // clamped into the range again
    };
    Press(150, 8);
    EXPECT_EQ(bar->GetPosition(), 100);
    Release(150, 8);
}

TEST_F(ScrollBarTest, TheDraggedThumbSnapsBackBeyond136PixelsAndFollowsAgainWithin)
{
    TcxScrollBar* bar = MakeBar();
    bar->SetPageSize(10);   // thumb 17 long at 16; range 91 over 151 pixels
    // The page of 10 among 101 values on 168 pixels gives 16.6, rounded to 17. That leaves 168 -
    // 17 = 151 pixels of travel for 100 - 10 + 1 = 91.
    ASSERT_EQ(bar->GetPartBounds(szThumb), Rect(16, 0, 33, 16));
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    Move(20, 8);
    Press(20, 8);
    EXPECT_EQ(bar->GetPressedPart(), szThumb);
    Move(70, 8);
    EXPECT_EQ(bar->GetPosition(), 30);              // 91 * 50 / 151
    // The thumb has moved by the same 50 pixels as the mouse, from 16 to 66.
    EXPECT_EQ(bar->GetPartBounds(szThumb).left, 66);
    EXPECT_EQ(changes, 0);                          // tracking stores the position directly
    // The distance counts from the bar's bottom edge at 16: 140 below it is past the limit of 136
    // and brings back the position from before the drag, while 130 below is within it and takes up
    // the drag again.
    Move(70, 16 + 140);
    EXPECT_EQ(bar->GetPosition(), 0);
    Move(70, 16 + 130);
    EXPECT_EQ(bar->GetPosition(), 30);
    // Drops the tracking records, so that the comparison below sees only what the release reports,
    // in order.
    Scrolls.clear();
    Release(70, 16 + 130);
    EXPECT_EQ(Scrolls, (std::vector<TScrollRecord>{{scPosition, 30}, {scEndScroll, 30}}));
    EXPECT_EQ(bar->GetPosition(), 30);
}

TEST_F(ScrollBarTest, APageCoveringTheWholeRangeGivesAFullThumbThatDoesNotDrag)
{
    TcxScrollBar* bar = MakeBar();
    struct Case {
        // The pages equal or exceed the number of values: 10 to 19 holds 10, 50 to 60 holds 11
        // against a page of 20, and 1 to 1000 holds 1000. No other position is left to drag to.
        int Min, Max, Page;
    } cases[] = {{10, 19, 10}, {50, 60, 20}, {1, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Min);
        // The order is min, max, position, page, unlike the order of the fields in the case.
        bar->SetScrollParams(c.Min, c.Max, c.Min, c.Page);
        EXPECT_EQ(bar->GetPartBounds(szThumb), Rect(16, 0, 184, 16));
        // The part before the thumb is empty but still starts at the track, so left and right are
        // both 16.
        EXPECT_EQ(bar->GetPartBounds(szPageUp), Rect(16, 0, 16, 16));
        bar->Repaint();
        Move(100, 8);
        Press(100, 8);
        Move(150, 8);
        EXPECT_EQ(bar->GetPosition(), c.Min);
        Release(150, 8);
        EXPECT_EQ(bar->GetPosition(), c.Min);
    }
}

TEST_F(ScrollBarTest, RangeErrorsChangeNothingAndPositionIsClamped)
{
    TcxScrollBar* bar = MakeBar();
    bar->SetScrollParams(0, 50, 20, 5);
    struct Case {
        // The first breaks the rule that Max may not be below Min, the second the rule that Max
        // may not be below the page size.
        int Min, Max, Page;
    } bad[] = {{10, 5, 0}, {0, 5, 10}};
    for (const Case& c : bad) {
        try {
            bar->SetScrollParams(c.Min, c.Max, 0, c.Page);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message, "Scrollbar property out of range");
        }
        // All four values are checked, since a call that fails must not leave part of the new
        // range behind.
        EXPECT_EQ(bar->GetMin(), 0);
        EXPECT_EQ(bar->GetMax(), 50);
        EXPECT_EQ(bar->GetPosition(), 20);
        EXPECT_EQ(bar->GetPageSize(), 5);
    }
    // A Max of 2 would fall below the page of 5 still in force, so the single setter refuses it
    // too.
    EXPECT_THROW(bar->SetMax(2), EInvalidOperation);
    bar->SetPosition(500);
    // SetPosition clamps to Max itself; the page of 5 does not lower the limit to 46.
    EXPECT_EQ(bar->GetPosition(), 50);
    bar->SetPosition(-3);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(ScrollBarTest, ThumbLayout)
{
    TForm* form = ShowForm();
    auto* bar = new TcxScrollBar(form);
    bar->SetParent(form);
    struct Case {
        const char* Name;
        TScrollBarKind Kind;
        int Length, Min, Max, Page, Pos;
        bool Enabled;
        // A length of 132 less two arrows of 16 leaves a track of 100. A page of 10 out of 100 is
        // 10 pixels, and position 90 puts the thumb at 16 + 90 = 106. A page of 1 is raised to the
        // minimum of 8. Without a page the thumb is 16 long, so position 50 of 100 lies at 16 + 84
        // / 2 = 58. A length of 38 leaves a track of 6, too short for the minimum, so there is no
        // thumb.
        TRect Thumb;
    } cases[] = {
        {"page 10 of 100 on a 100-pixel track", sbHorizontal, 132, 0, 99, 10, 0, true, Rect(16, 0, 26, 16)},
        {"at the end", sbHorizontal, 132, 0, 99, 10, 90, true, Rect(106, 0, 116, 16)},
        {"a tiny page: the minimum", sbHorizontal, 132, 0, 99, 1, 0, true, Rect(16, 0, 24, 16)},
        {"no page: the system thumb", sbHorizontal, 132, 0, 100, 0, 50, true, Rect(58, 0, 74, 16)},
        {"vertical", sbVertical, 132, 0, 99, 10, 45, true, Rect(0, 61, 16, 71)},
        {"no range: no thumb", sbHorizontal, 132, 5, 5, 1, 5, true, TRect{}},
        {"no range, no page: the system thumb at the start", sbHorizontal, 132, 5, 5, 0, 5, true, Rect(16, 0, 32, 16)},
        {"disabled: no thumb", sbHorizontal, 132, 0, 99, 10, 0, false, TRect{}},
        {"track shorter than the minimum", sbHorizontal, 38, 0, 99, 10, 0, true, TRect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bar->SetEnabled(true);
        // The kind is set before the bounds because changing it swaps width and height; the other
        // way round the case's length would end up on the wrong side.
        bar->SetKind(c.Kind);
        if (c.Kind == sbHorizontal) bar->SetBounds(0, 0, c.Length, 16);
        else bar->SetBounds(0, 0, 16, c.Length);
        bar->SetScrollParams(c.Min, c.Max, c.Pos, c.Page);
        // Set after the range, so that the thumb is measured in the state the case names; the bar
        // is enabled again at the top of the next pass.
        bar->SetEnabled(c.Enabled);
        EXPECT_EQ(bar->GetPartBounds(szThumb), c.Thumb);
        bar->Repaint();   // every part, the disabled ones too, through the painter
    }
}

TEST_F(ScrollBarTest, TheKindSwapsWidthAndHeight)
{
    TForm* form = ShowForm();
    auto* bar = new TcxScrollBar(form);
    EXPECT_EQ(bar->GetWidth(), 121);
    EXPECT_EQ(bar->GetHeight(), 16);
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->GetWidth(), 16);
    EXPECT_EQ(bar->GetHeight(), 121);
    // The arrow takes the last 16 of the new height: 121 - 16 = 105.
    EXPECT_EQ(bar->GetPartBounds(szLineDown), Rect(0, 105, 16, 121));
}

TEST_F(ScrollBarTest, CancelModeAndDisablingEndThePress)
{
    TcxScrollBar* bar = MakeBar();
    Press(190, 8);
    ASSERT_EQ(bar->GetPressedPart(), szLineDown);
    bar->Perform(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(bar->GetPressedPart(), szNone);
    // Long enough for many repeats, so a position still at 1 shows that the repeating ended with
    // the press.
    RunFor(1000);
    EXPECT_EQ(bar->GetPosition(), 1);
    // Lets the simulated button up again, so that the next press starts from a released one.
    Release(190, 8);

    Press(190, 8);
    bar->SetEnabled(false);
    EXPECT_EQ(bar->GetPressedPart(), szNone);
    // A disabled bar shows no thumb, which gives an empty rectangle.
    EXPECT_EQ(bar->GetPartBounds(szThumb), TRect{});
    Release(190, 8);
}

// ---- form streams ----------------------------------------------------------------------

// The stream of one bar named Bar holding the integer values given, in the
// order given: what a writer that keeps another order would leave.
String BarStream(const std::vector<std::pair<String, int64_t>>& Values)
{
    String bytes(kComponentSignature, sizeof kComponentSignature);
    // Names are stored as one length byte and then the characters, so a name must be shorter than
    // 256.
    auto name = [&bytes](const String& Name) { bytes += static_cast<char>(Name.size()) + Name; };
    name("TcxScrollBar");
    name("Bar");
    for (const auto& [prop, value] : Values) {
        name(prop);
        bytes += static_cast<char>(vaInt32);
        // Four bytes, lowest first; a negative value keeps its two's complement form, so -1
        // becomes four bytes of 0xFF.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    }
    // The first zero byte ends the list of properties, the second the list of child components.
    return bytes + String(2, '\0');
}

// A valid range reads back as it was written, whichever of its four values
// the stream holds first: each setter alone would refuse or clamp against
// the range the bar starts with (0..100). The thumb straight after the read
// is the one the range gives a bar set up in code.
TEST_F(ScrollBarTest, AValidRangeReadsBackInAnyOrderOfItsValues)
{
    struct Case {
        const char* Name;
        // Positions at the last page follow Max - PageSize + 1: 100 - 10 + 1 = 91 and 20 - 20 + 1
        // = 1. Read singly, a Min of 200 would be refused against a Max of 100, and a position of
        // 900 cut to 100.
        int Min, Max, PageSize, Position;
    } cases[] = {
        {"min above the max a bar starts with", 200, 300, 0, 250},
        {"position past the max a bar starts with", 0, 1000, 0, 900},
        {"position at the start of the last page", 0, 100, 10, 91},
        {"min equal to max", 50, 50, 0, 50},
        {"negative min", -50, 10, 0, -20},
        {"negative min with a page, at the last page", -100, 20, 20, 1},
        {"negative min with a page, at the first", -100, 20, 20, -100},
        {"a page as large as max", 0, 20, 20, 1},
    };
    TcxScrollBar reference(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        reference.SetScrollParams(c.Min, c.Max, c.Position, c.PageSize);
        const std::array<std::pair<String, int64_t>, 4> values = {
            {{"Min", c.Min}, {"Max", c.Max}, {"PageSize", c.PageSize}, {"Position", c.Position}}};
        // Starts sorted because std::next_permutation goes on from the current order and stops
        // after the last; only from here does it reach all 24.
        std::array<int, 4> order = {0, 1, 2, 3};
        do {
            std::vector<std::pair<String, int64_t>> stream;
            String orderText;
            for (int i : order) {
                stream.push_back(values[static_cast<size_t>(i)]);
                orderText += values[static_cast<size_t>(i)].first + " ";
            }
            // Adds the order to the case name in a failure message, as many orders share one case.
            SCOPED_TRACE(orderText);
            // Made by the reader (tried out on a copy first) and read into
            // a bar that is there.
            TStringStream made(BarStream(stream));
            // With no component given the reader creates the bar, and the caller has to free it;
            // the existing bar below is a local and is only filled.
            std::unique_ptr<TComponent> read(made.ReadComponent(nullptr));
            TcxScrollBar existing(nullptr);
            TStringStream into(BarStream(stream));
            into.ReadComponent(&existing);
            for (auto* bar : {dynamic_cast<TcxScrollBar*>(read.get()), &existing}) {
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->GetMin(), c.Min);
                EXPECT_EQ(bar->GetMax(), c.Max);
                EXPECT_EQ(bar->GetPageSize(), c.PageSize);
                EXPECT_EQ(bar->GetPosition(), c.Position);
                // Compared without any further call on the bar, so the layout must already be
                // right when the read returns.
                EXPECT_EQ(bar->GetPartBounds(szThumb), reference.GetPartBounds(szThumb));
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// A bar on a form keeps its kind without its bounds swapped, its steps, and
// its Enabled: the position it reads is no scroll that would enable it.
TEST_F(ScrollBarTest, ABarOnAFormReadsBackWithItsKindStepsAndEnabled)
{
    TForm* form = ShowForm();
    auto* bar = new TcxScrollBar(form);
    bar->SetName("Bar");
    bar->SetParent(form);
    // Comes before SetBounds, which would otherwise have its width and height swapped by the
    // change of kind.
    bar->SetKind(sbVertical);
    bar->SetBounds(10, 5, 18, 150);
    // 291 is the start of the last page, 300 - 10 + 1, and lies outside the range of 0 to 100 that
    // a new bar has.
    bar->SetScrollParams(200, 300, 291, 10);
    // The two steps take the largest and the smallest value that 16 bits hold, the ends of what a
    // stream may carry.
    bar->SmallChange = 32767;
    bar->LargeChange = -32768;
    bar->UnlimitedTracking = true;
    bar->ParentCtl3D = false;
    bar->SetEnabled(false);

    TMemoryStream stream;
    stream.WriteComponent(form);
    // Writing leaves the position at the end, so the stream is wound back before it is read.
    stream.SetPosition(0);
    std::unique_ptr<TForm> other(new TForm(nullptr));
    stream.ReadComponent(other.get());
    auto* read = dynamic_cast<TcxScrollBar*>(other->FindComponent("Bar"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetParent(), other.get());
    EXPECT_EQ(read->GetKind(), sbVertical);
    // The rectangle is 18 wide and 150 high as set, so reading the vertical kind has not swapped
    // the sides.
    EXPECT_EQ(read->GetBoundsRect(), Rect(10, 5, 28, 155));
    EXPECT_EQ(read->GetMin(), 200);
    EXPECT_EQ(read->GetMax(), 300);
    EXPECT_EQ(read->GetPageSize(), 10);
    EXPECT_EQ(read->GetPosition(), 291);
    EXPECT_EQ(read->SmallChange, 32767);
    EXPECT_EQ(read->LargeChange, -32768);
    EXPECT_TRUE(read->UnlimitedTracking);
    EXPECT_FALSE(read->ParentCtl3D);
    EXPECT_FALSE(read->GetEnabled());
    // The thumb is empty because the bar came back disabled, although its range would give it one.
    EXPECT_EQ(read->GetPartBounds(szThumb), TRect{});
    EXPECT_EQ(read->GetPartBounds(szLineDown), bar->GetPartBounds(szLineDown));
}

// A range no bar can have, or a step beyond 16 bits, refuses the stream
// naming the class; a bar read into keeps its values, and a reader makes
// no bar.
TEST_F(ScrollBarTest, ARangeNoBarCanHaveOrAStepBeyond16BitsIsRefused)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<String, int64_t>> Values;
        const char* Says;
    } cases[] = {
        {"max below min", {{"Min", 10}, {"Max", 5}}, "Scrollbar property out of range"},
        {"max below min, max first", {{"Max", 5}, {"Min", 10}}, "Scrollbar property out of range"},
        {"max one below the page", {{"Max", 5}, {"PageSize", 6}}, "Scrollbar property out of range"},
        {"negative max below the page of 0", {{"Min", -50}, {"Max", -1}}, "Scrollbar property out of range"},
        {"min above the max it keeps", {{"Min", 101}}, "Scrollbar property out of range"},
        {"small change one above 16 bits", {{"SmallChange", 32768}}, "SmallChange"},
        {"large change one below 16 bits", {{"LargeChange", -32769}}, "LargeChange"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxScrollBar existing(nullptr);
        // The page and position differ from those of a new bar, so values that were reset instead
        // of kept would show.
        existing.SetScrollParams(0, 100, 40, 10);
        const TRect thumb = existing.GetPartBounds(szThumb);
        TStringStream into(BarStream(c.Values));
        try {
            into.ReadComponent(&existing);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxScrollBar"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(c.Says), String::npos) << E.Message;
        }
        EXPECT_EQ(existing.GetMin(), 0);
        EXPECT_EQ(existing.GetMax(), 100);
        EXPECT_EQ(existing.GetPageSize(), 10);
        EXPECT_EQ(existing.GetPosition(), 40);
        EXPECT_EQ(existing.SmallChange, 1);
        EXPECT_EQ(existing.LargeChange, 1);
        EXPECT_EQ(existing.GetPartBounds(szThumb), thumb);
        // A read that fails must still end the loading state, or the bar would go on behaving as
        // if it were being read.
        EXPECT_FALSE(existing.GetComponentState().Contains(csLoading));

        // A second stream over the same bytes, because the first one has already been read from.
        TStringStream made(BarStream(c.Values));
        EXPECT_THROW(made.ReadComponent(nullptr), EReadError);
    }
    // A refused read leaves nothing for the next one: a stream holding only
    // a position takes the range the bar has.
    TcxScrollBar bar(nullptr);
    TStringStream bad(BarStream({{"Min", 10}, {"Max", 5}}));
    EXPECT_THROW(bad.ReadComponent(&bar), EReadError);
    // If the refused Min of 10 and Max of 5 were still waiting, this stream would be refused too;
    // against 0 to 100 its position fits exactly.
    TStringStream good(BarStream({{"Position", 100}}));
    good.ReadComponent(&bar);
    EXPECT_EQ(bar.GetMin(), 0);
    EXPECT_EQ(bar.GetMax(), 100);
    EXPECT_EQ(bar.GetPosition(), 100);
}

}  // namespace

/*
 * Tests how a grid queues, merges and runs its pending changes. Most tests open an update bracket,
 * add changes whose Execute only logs a letter and a view number, close the bracket and compare
 * the log with the expected order. The fixture lends its log and view list to the change classes
 * through globals, which it sets before a test and clears after it. A second, plain model of the
 * merging rules predicts the log for random batches. The closing tests use the grid's real layout
 * and size changes and watch what they do to the view.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/ui/grid/GridTestSupport.h"

using gridtest::TTestView;

namespace {

// What ran, in order: a letter for the kind and the view's number (0 for
// the grid as a whole).
struct TRun {
    // 'L' layout, 'S' size, 'R' repaint of a view, 'C' repaint of a record, 'D' data, 'F' failing.
    // For 'C' the number beside it is the record's Index, not a view number.
    char Kind;
    int View;
    bool operator==(const TRun&) const = default;
};
// Points at the running test's log and is null between tests, so the Execute methods below need
// the fixture to be set up.
std::vector<TRun>* gRuns = nullptr;
// Raised in the constructors and lowered in the destructors that touch it, so it is zero once the
// queue has deleted each such change, run or not.
int gLiving = 0;

// Numbers are one-based so that 0 is left for a null view; a view missing from the list also gives
// 0.
int ViewNumber(TcxCustomGridView* AView, const std::vector<TcxCustomGridView*>& AViews)
{
    for (size_t i = 0; i < AViews.size(); ++i)
        if (AViews[i] == AView) return static_cast<int>(i) + 1;
    return 0;
}

std::vector<TcxCustomGridView*>* gViews = nullptr;

// The grid's own change classes, with Execute only noting that it ran: the
// queue's decisions are the classes' own.
class TLogLayoutChange : public TcxGridLayoutChange {
    LORVANE_CLASS(TLogLayoutChange, TcxGridLayoutChange)
public:
    explicit TLogLayoutChange(TcxCustomGridView* AView) : TcxGridLayoutChange(AView) { ++gLiving; }
    ~TLogLayoutChange() override { --gLiving; }
    void Execute() override { gRuns->push_back({'L', ViewNumber(GridView, *gViews)}); }
};

class TLogSizeChange : public TcxGridSizeChange {
    LORVANE_CLASS(TLogSizeChange, TcxGridSizeChange)
public:
    TLogSizeChange(TcxCustomGridView* AView, bool AKeep, bool AViewOnly) : TcxGridSizeChange(AView, AKeep, AViewOnly)
    {
        ++gLiving;
    }
    ~TLogSizeChange() override { --gLiving; }
    void Execute() override { gRuns->push_back({'S', ViewNumber(GridView, *gViews)}); }
};

class TLogViewChange : public TcxGridViewChange {
    LORVANE_CLASS(TLogViewChange, TcxGridViewChange)
public:
    TLogViewChange(TcxCustomGridView* AView, const TRect& R) : TcxGridViewChange(AView, R) { ++gLiving; }
    ~TLogViewChange() override { --gLiving; }
    void Execute() override { gRuns->push_back({'R', ViewNumber(GridView, *gViews)}); }
};

// A change that raises when it runs.
class TFailingChange : public TcxCustomGridChange {
    LORVANE_CLASS(TFailingChange, TcxCustomGridChange)
public:
    explicit TFailingChange(String AMessage) : FMessage(std::move(AMessage)) { ++gLiving; }
    ~TFailingChange() override { --gLiving; }
    // Keeps each failing change in the batch, as the test with two of them expects both to run.
    bool MayDropDuplicate() override { return false; }
    void Execute() override
    {
        // Logged before the throw, so the run shows up even though Execute never returns normally.
        gRuns->push_back({'F', 0});
        throw Exception(FMessage);
    }

private:
    String FMessage;
};

// A record of a view's records, as the view data keeps them.
struct TTestRecord {
    int Index;
};

// A change that repaints one record: it reaches into the record when it runs.
class TTestRecordChange : public TcxCustomGridViewChange {
    LORVANE_CLASS(TTestRecordChange, TcxCustomGridViewChange)
public:
    // The record is borrowed: it must live until this change has run or been freed.
    TTestRecordChange(TcxCustomGridView* AView, TTestRecord* ARecord) : TcxCustomGridViewChange(AView), FRecord(ARecord)
    {
        ++gLiving;
    }
    ~TTestRecordChange() override { --gLiving; }
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override
    {
        // Null for a change that belongs to no view, which then absorbs nothing. A layout, size or
        // data change of another view leaves this repaint queued too.
        auto* other = dynamic_cast<TcxCustomGridViewChange*>(AChange);
        return other && other->GridView == GridView &&
               (dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange) ||
                dynamic_cast<TcxGridDataChange*>(AChange));
    }
    void Execute() override { gRuns->push_back({'C', FRecord->Index}); }

private:
    TTestRecord* FRecord;
};

// The data change of a view that frees every record object of it.
class TTestDataChange : public TcxGridDataChange {
    LORVANE_CLASS(TTestDataChange, TcxGridDataChange)
public:
    TTestDataChange(TcxCustomGridView* AView, std::vector<std::unique_ptr<TTestRecord>>* ARecords)
        : TcxGridDataChange(AView), FRecords(ARecords)
    {
    }
    void Execute() override
    {
        gRuns->push_back({'D', ViewNumber(GridView, *gViews)});
        // Destroys the records, so a TTestRecordChange still pointing at one of them must have
        // left the queue by now.
        FRecords->clear();
    }

private:
    std::vector<std::unique_ptr<TTestRecord>>* FRecords;
};

class GridChangeQueueTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        gRuns = &Runs;
        gViews = &Views;
        // Starts each test from zero, so a change leaked by one test is not reported again by the
        // next.
        gLiving = 0;
        Grid = MakeGrid();
        for (int i = 0; i < 2; ++i) {
            TTestView* view = nullptr;
            AddLevelWithView(Grid, &view);
            Views.push_back(view);
        }
    }
    void TearDown() override
    {
        // Checked while the grid still exists, so a change left sitting in its queue counts as not
        // freed.
        EXPECT_EQ(gLiving, 0) << "a change was not freed";
        gRuns = nullptr;
        gViews = nullptr;
        GridTest::TearDown();
    }
    // View(0) is null and stands for the whole grid; View(1) is Views[0]. There is no range check,
    // so only 0 to 2 may be passed.
    TcxCustomGridView* View(int ANumber) { return ANumber == 0 ? nullptr : Views[static_cast<size_t>(ANumber - 1)]; }

    TcxGrid* Grid = nullptr;
    std::vector<TcxCustomGridView*> Views;
    std::vector<TRun> Runs;
};

// The third change duplicates the first, and the first is absorbed by the layout of view 1. Of
// view 2's three repaints the second repeats the first, while the one starting at (1, 1) differs
// and stays.
TEST_F(GridChangeQueueTest, ARepaintGoesWhenTheSameViewIsLaidOutAndIdenticalRepaintsCollapse)
{
    Grid->BeginUpdate();
    Grid->AddChange(new TLogViewChange(View(1), TRect{}));
    Grid->AddChange(new TLogLayoutChange(View(1)));
    Grid->AddChange(new TLogViewChange(View(1), TRect{}));
    Grid->AddChange(new TLogViewChange(View(2), MakeRect(0, 0, 5, 5)));
    Grid->AddChange(new TLogViewChange(View(2), MakeRect(0, 0, 5, 5)));
    Grid->AddChange(new TLogViewChange(View(2), MakeRect(1, 1, 5, 5)));
    EXPECT_TRUE(Runs.empty());
    Grid->EndUpdate();
    EXPECT_EQ(Runs, (std::vector<TRun>{{'L', 1}, {'R', 2}, {'R', 2}}));
}

TEST_F(GridChangeQueueTest, ChangesWaitForTheOuterBracketAndCancelFreesThemUnrun)
{
    Grid->BeginUpdate();
    Grid->BeginUpdate();
    Grid->AddChange(new TLogLayoutChange(View(1)));
    Grid->EndUpdate();
    EXPECT_TRUE(Runs.empty());
    // The inner EndUpdate only lowers the lock count; the change stays queued until the outer one.
    EXPECT_EQ(Grid->GetChangeQueueCount(), 1);
    Grid->EndUpdate();
    EXPECT_EQ(Runs, (std::vector<TRun>{{'L', 1}}));

    Runs.clear();
    Grid->BeginUpdate();
    Grid->BeginUpdate();
    Grid->AddChange(new TLogLayoutChange(View(2)));
    Grid->EndUpdate();
    Grid->CancelUpdate();
    EXPECT_TRUE(Runs.empty());
    EXPECT_EQ(Grid->GetChangeQueueCount(), 0);
    // Closing brackets that are not open does nothing.
    Grid->EndUpdate();
    Grid->CancelUpdate();
    EXPECT_EQ(Grid->GetUpdateLockCount(), 0);
}

TEST_F(GridChangeQueueTest, AViewBracketDefersTheGridsChangesToo)
{
    // A view's bracket locks the whole grid, so even a change of the other view waits, and closing
    // the view's bracket runs the grid's queue.
    Views[0]->BeginUpdate();
    Grid->AddChange(new TLogLayoutChange(View(2)));
    EXPECT_TRUE(Runs.empty());
    Views[0]->EndUpdate();
    EXPECT_EQ(Runs, (std::vector<TRun>{{'L', 2}}));
}

TEST_F(GridChangeQueueTest, ADataChangeRunsAtOnceInsideABracket)
{
    std::vector<std::unique_ptr<TTestRecord>> records;
    Grid->BeginUpdate();
    Grid->AddChange(new TTestDataChange(View(1), &records));
    // Checked before EndUpdate: the data change must not wait for the bracket to close.
    EXPECT_EQ(Runs, (std::vector<TRun>{{'D', 1}}));
    Grid->EndUpdate();
}

TEST_F(GridChangeQueueTest, ADataChangeFreesItsViewsQueuedRecordAndSizeChangesFirst)
{
    // Under AddressSanitizer, a record change left in the queue would read
    // its record after the data change freed it.
    std::vector<std::unique_ptr<TTestRecord>> records;
    records.push_back(std::make_unique<TTestRecord>(TTestRecord{7}));
    std::vector<std::unique_ptr<TTestRecord>> otherRecords;
    otherRecords.push_back(std::make_unique<TTestRecord>(TTestRecord{9}));
    Grid->BeginUpdate();
    Grid->AddChange(new TTestRecordChange(View(1), records[0].get()));
    Grid->AddChange(new TLogSizeChange(View(1), false, true));
    Grid->AddChange(new TTestRecordChange(View(2), otherRecords[0].get()));
    Grid->AddChange(new TLogLayoutChange(View(1)));
    Grid->AddChange(new TTestDataChange(View(1), &records));
    // The data change ran at once and took view 1's record and size changes with it. The record
    // change of view 2 and the layout of view 1 remain, so record 7 is never read and record 9 is
    // logged later.
    EXPECT_EQ(Grid->GetChangeQueueCount(), 2);
    Grid->EndUpdate();
    EXPECT_EQ(Runs, (std::vector<TRun>{{'D', 1}, {'C', 9}, {'L', 1}}));
}

TEST_F(GridChangeQueueTest, AFailingChangeLeavesTheRestOfTheBatchToRunAndPassesTheFirstError)
{
    Grid->BeginUpdate();
    Grid->AddChange(new TLogLayoutChange(View(1)));
    Grid->AddChange(new TFailingChange("first"));
    Grid->AddChange(new TLogLayoutChange(View(2)));
    Grid->AddChange(new TFailingChange("second"));
    Grid->AddChange(new TLogViewChange(View(0), MakeRect(0, 0, 1, 1)));
    try {
        Grid->EndUpdate();
        ADD_FAILURE() << "the error was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "first");
    }
    // Both failures ran and the changes behind them still got their turn; only the first message
    // reaches the caller. The lock count and the queue must be back at zero despite the exception.
    EXPECT_EQ(Runs, (std::vector<TRun>{{'L', 1}, {'F', 0}, {'L', 2}, {'F', 0}, {'R', 0}}));
    EXPECT_EQ(Grid->GetUpdateLockCount(), 0);
    EXPECT_EQ(Grid->GetChangeQueueCount(), 0);
}

TEST_F(GridChangeQueueTest, AFailingChangeOutsideABracketIsFreedAndRaises)
{
    // With no bracket open the change runs inside AddChange, so the exception comes out of that
    // call. TearDown's count of living changes shows that it was freed.
    EXPECT_THROW(Grid->AddChange(new TFailingChange("now")), Exception);
}

TEST_F(GridChangeQueueTest, AViewLeavingTheGridTakesItsQueuedChangesUnrun)
{
    Grid->BeginUpdate();
    Grid->AddChange(new TLogLayoutChange(View(1)));
    Grid->AddChange(new TLogLayoutChange(View(2)));
    // Detaching view 2 inside the bracket drops its queued layout, while view 1's layout still
    // runs.
    Views[1]->SetControl(nullptr);
    Grid->EndUpdate();
    EXPECT_EQ(Runs, (std::vector<TRun>{{'L', 1}}));
    Views[1]->SetControl(Grid);
}

// ---- the queue against a literal reading of its three passes ----------------------------

struct TModelChange {
    char Kind;    // 'L' layout, 'S' size, 'R' repaint
    int View;     // 0: the grid as a whole
    bool Keep = false, ViewOnly = false;
    int Rect = 0;  // which of a few rectangles a repaint names
};

// Compares just the fields that matter to the kind. The random test fills in all of them, so
// comparing Rect on two layouts, say, would tell equal changes apart.
bool ModelSame(const TModelChange& A, const TModelChange& B)
{
    if (A.Kind != B.Kind || A.View != B.View) return false;
    if (A.Kind == 'S') return A.Keep == B.Keep && A.ViewOnly == B.ViewOnly;
    if (A.Kind == 'R') return A.Rect == B.Rect;
    return true;
}

// The absorbing rules as the grid states them, for views without masters.
bool ModelAbsorbed(const TModelChange& P, const TModelChange& Q)
{
    switch (P.Kind) {
    case 'L':
        // Two layouts of the same view never get this far, as the duplicate pass has already
        // merged them.
        if (Q.Kind == 'L') return Q.View == 0;
        if (Q.Kind == 'S') return Q.View == 0 || Q.View == P.View;
        return false;
    case 'S':
        // The view-only size change gives way to the wider one of the same view and Keep, never
        // the reverse.
        return Q.Kind == 'S' && P.ViewOnly && Q.View == P.View && Q.Keep == P.Keep;
    default:
        // Only a change of the very same view absorbs a repaint; a layout of the whole grid (view
        // 0) does not.
        return (Q.Kind == 'L' || Q.Kind == 'S') && Q.View == P.View;
    }
}

std::vector<TRun> ModelRun(const std::vector<TModelChange>& AQueue)
{
    std::vector<TModelChange> w;
    for (const TModelChange& c : AQueue) {
        bool dup = false;
        // The earliest of equal changes keeps its place in the order.
        for (const TModelChange& k : w) dup = dup || ModelSame(k, c);
        if (!dup) w.push_back(c);
    }
    // Each change looks at those behind it. In R1, L1, S0 the repaint falls to L1 before L1 falls
    // to S0, leaving only S0, though S0 alone would not absorb R1. After an erase the index stays,
    // since the next change has moved into it.
    for (size_t i = 0; i < w.size();) {
        bool gone = false;
        for (size_t j = i + 1; j < w.size() && !gone; ++j) gone = ModelAbsorbed(w[i], w[j]);
        if (gone) w.erase(w.begin() + static_cast<ptrdiff_t>(i));
        else ++i;
    }
    // Now each change looks at those before it, starting from the end, so S0, L1, R1 also shrinks
    // to S0. Going from the front would remove L1 first and leave R1 behind. Testing before
    // decrementing keeps the unsigned index from wrapping below zero.
    for (size_t i = w.size(); i-- > 0;) {
        bool gone = false;
        for (size_t j = i; j-- > 0 && !gone;) gone = ModelAbsorbed(w[i], w[j]);
        if (gone) w.erase(w.begin() + static_cast<ptrdiff_t>(i));
    }
    std::vector<TRun> runs;
    for (const TModelChange& c : w) runs.push_back({c.Kind, c.View});
    return runs;
}

TEST_F(GridChangeQueueTest, RandomBatchesLeaveTheSurvivorsOfTheThreePassesInOrder)
{
    // The fixed seed gives the same batches on each run, so a reported batch number can be
    // reproduced.
    std::mt19937 random(20261214);
    // The model compares indexes where the grid compares rectangles, so these three must differ
    // from each other.
    const TRect rects[] = {MakeRect(0, 0, 4, 4), MakeRect(2, 2, 9, 9), TRect{}};
    for (int batch = 0; batch < 300; ++batch) {
        std::vector<TModelChange> queue;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            TModelChange c;
            c.Kind = "LSR"[random() % 3];
            c.View = static_cast<int>(random() % 3);
            if (c.Kind == 'R' && c.View == 0) c.View = 1;   // a repaint is of a view
            c.Keep = random() % 2;
            c.ViewOnly = random() % 2;
            c.Rect = static_cast<int>(random() % 3);
            queue.push_back(c);
        }
        Runs.clear();
        Grid->BeginUpdate();
        for (const TModelChange& c : queue) {
            if (c.Kind == 'L') Grid->AddChange(new TLogLayoutChange(View(c.View)));
            else if (c.Kind == 'S') Grid->AddChange(new TLogSizeChange(View(c.View), c.Keep, c.ViewOnly));
            else Grid->AddChange(new TLogViewChange(View(c.View), rects[c.Rect]));
        }
        Grid->EndUpdate();
        ASSERT_EQ(Runs, ModelRun(queue)) << "batch " << batch;
    }
}

// A repaint of one rectangle that counts how often the queue compares it.
class TCountedViewChange : public TLogViewChange {
    LORVANE_CLASS(TCountedViewChange, TLogViewChange)
public:
    using TLogViewChange::TLogViewChange;
    bool IsSameAs(TcxCustomGridChange* AChange) override
    {
        ++Comparisons;
        return TLogViewChange::IsSameAs(AChange);
    }
    bool IsAbsorbedBy(TcxCustomGridChange* AChange) override
    {
        ++Comparisons;
        return TLogViewChange::IsAbsorbedBy(AChange);
    }
    // Shared by all instances, so the test has to reset it before queueing.
    static inline int Comparisons = 0;
};

// A bracket over every record of a large view queues a repaint for each:
// the queue must not compare every pair of them.
TEST_F(GridChangeQueueTest, ABatchOfDistinctRepaintsIsNotComparedPairwise)
{
    constexpr int Count = 5000;
    TCountedViewChange::Comparisons = 0;
    Grid->BeginUpdate();
    // Strips one unit high, no two alike: the strip for i runs from i to i + 1.
    for (int i = 0; i < Count; ++i) Grid->AddChange(new TCountedViewChange(View(1), MakeRect(0, i, 10, i + 1)));
    Grid->AddChange(new TCountedViewChange(View(1), MakeRect(0, 7, 10, 8)));   // a duplicate
    Grid->AddChange(new TLogLayoutChange(View(2)));
    Grid->EndUpdate();
    // 5002 changes go in and 5001 run, since only the repeated strip 7 is dropped; the layout of
    // view 2 does not absorb repaints of view 1.
    ASSERT_EQ(Runs.size(), static_cast<size_t>(Count + 1));
    EXPECT_EQ(Runs.back(), (TRun{'L', 2}));
    // Each repaint meets its own rectangle's duplicates and the one layout
    // change, forward and backward; a pairwise queue needs Count squared.
    EXPECT_LE(TCountedViewChange::Comparisons, 3 * Count + 10);
}

// ---- what the grid's changes do --------------------------------------------------------

TEST_F(GridChangeQueueTest, ASizeChangeWithoutActiveLevelLaysTheGridOut)
{
    TcxGrid* empty = MakeGrid();
    std::vector<TcxCustomGridView*> laidOut;
    empty->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { laidOut.push_back(AView); };
    ASSERT_EQ(empty->GetActiveLevel(), nullptr);
    empty->AddChange(new TcxGridSizeChange(nullptr));
    // Exactly one notification, with a null view meaning the grid as a whole.
    EXPECT_EQ(laidOut, std::vector<TcxCustomGridView*>{nullptr});
}

TEST_F(GridChangeQueueTest, ALayoutChangeOfAViewLaysItOutOnItsSite)
{
    auto* view = static_cast<TTestView*>(Views[0]);
    // Setting up the grid may already have calculated the view, so only the increase is checked.
    const int before = view->TestViewInfo()->Calculations;
    std::vector<TcxCustomGridView*> laidOut;
    Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { laidOut.push_back(AView); };
    Grid->AddChange(new TcxGridLayoutChange(view));
    EXPECT_EQ(view->TestViewInfo()->Calculations, before + 1);
    EXPECT_EQ(laidOut, std::vector<TcxCustomGridView*>{view});
}

}  // namespace

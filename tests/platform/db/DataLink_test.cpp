// Navigation through the buffer ring as links see it: the window of records a
// grid shows, scroll distances, the notifications and their suppression.

#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "tests/platform/db/DbFixtures.h"

using namespace dbtest;

namespace {

// Each notification that reaches the link is written down as one word in arrival order, so a test
// can compare a whole conversation with one vector. Scroll distances go to a list of their own
// because the log keeps only the fact of a scroll.
class GridLink : public TDataLink {
public:
    std::vector<std::string> log;
    std::vector<int> scrolls;

    // The IDs the link's rows show, read as a grid reads them.
    std::vector<int> Rows()
    {
        // Fields read whichever row the link has active, so the loop makes each window row active
        // in turn and then puts the old one back. Without the restore, later checks of the active
        // row or of the current record would see the last row read. An empty window gives an empty
        // list.
        std::vector<int> ids;
        int saved = GetActiveRecord();
        for (int i = 0; i < GetRecordCount(); ++i) {
            SetActiveRecord(i);
            ids.push_back(GetDataSet()->FieldByName("ID")->GetAsInteger());
        }
        SetActiveRecord(saved);
        return ids;
    }

protected:
    void ActiveChanged() override { log.push_back(GetActive() ? "active" : "inactive"); }
    void DataSetChanged() override { log.push_back("changed"); }
    void DataSetScrolled(int Distance) override
    {
        scrolls.push_back(Distance);
        log.push_back("scrolled");
    }
    // A null Field stands for a change of the whole record. Otherwise the entry names the single
    // field that changed.
    void RecordChanged(TField* Field) override { log.push_back(Field ? "field " + Field->GetFieldName() : "record"); }
    void EditingChanged() override { log.push_back(GetEditing() ? "editing" : "not editing"); }
    void UpdateData() override { log.push_back("update"); }
};

// The members are destroyed in reverse order, so the link goes first, then the source, then the
// dataset they both stand on.
struct LinkedSet {
    TClientDataSet ds{nullptr};
    TDataSource source{nullptr};
    GridLink link;
    explicit LinkedSet(int records, int rows)
    {
        MakePeople(ds, records);
        source.SetDataSet(&ds);
        // The window size is set before the link is attached, so the first window already has that
        // many rows.
        link.SetBufferCount(rows);
        link.SetDataSource(&source);
        // Attaching to an open dataset produces notices of its own. Dropping them here lets each
        // test start from an empty log.
        link.log.clear();
    }
    int Current() { return ds.FieldByName("ID")->GetAsInteger(); }
};

}  // namespace

// Ten records seen through three rows. The window stays where it is while the current record lies
// inside it, and otherwise shifts only as far as needed to bring that record in at the nearer
// edge.
TEST(DataLinkWindow, FollowsTheCurrentRecordThroughTheRing)
{
    LinkedSet s(10, 3);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.link.GetActiveRecord(), 0);
    // Moving inside the window moves the active row only.
    s.ds.Next();
    s.ds.Next();
    EXPECT_EQ(s.link.GetActiveRecord(), 2);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 3}));
    // Past its end the window scrolls by one row at a time.
    s.ds.Next();
    EXPECT_EQ(s.Current(), 4);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(s.link.GetActiveRecord(), 2);
    // The scroll distance counts rows the window moved, not records the cursor moved: three Next
    // calls so far, but only the last one shifted the window, by 1.
    EXPECT_EQ(s.link.scrolls.back(), 1);
    // A long jump, then back up beyond the window's top.
    s.ds.MoveBy(5);
    EXPECT_EQ(s.Current(), 9);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{7, 8, 9}));
    // From 9 in row 2, the first two steps back only reach row 0 (record 7). The other two pull
    // the top from 7 to 5, which leaves the current record in the top row.
    s.ds.MoveBy(-4);
    EXPECT_EQ(s.Current(), 5);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(s.link.GetActiveRecord(), 0);
    // Last fills the window from the end.
    s.ds.Last();
    // Last sets EOF at once, while stepping onto the last record with Next does not.
    EXPECT_TRUE(s.ds.GetEOF());
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(s.link.GetActiveRecord(), 2);
    EXPECT_EQ(s.ds.MoveBy(3), 0);   // nothing beyond the last record
    EXPECT_EQ(s.Current(), 10);
    s.ds.First();
    EXPECT_TRUE(s.ds.GetBOF());
    // MoveBy returns how far it really moved, so 0 means the cursor was already at that end.
    EXPECT_EQ(s.ds.MoveBy(-1), 0);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 3}));
}

// Opening sets BOF. EOF needs one more Next after the last record is reached: with three records,
// two calls arrive on 3 and the third one fails to move and raises the flag. Loops that run until
// EOF depend on this, or they would skip the last record.
TEST(DataLinkWindow, BofAndEofAreSetOnlyByTryingToPassTheEnds)
{
    LinkedSet s(3, 1);
    EXPECT_TRUE(s.ds.GetBOF());
    EXPECT_FALSE(s.ds.GetEOF());
    s.ds.Next();
    EXPECT_FALSE(s.ds.GetBOF());
    s.ds.Next();
    EXPECT_EQ(s.Current(), 3);
    EXPECT_FALSE(s.ds.GetEOF());
    s.ds.Next();
    EXPECT_TRUE(s.ds.GetEOF());
    EXPECT_EQ(s.Current(), 3);
    // Moving back clears EOF and goes to 2, because the failed Next had left the cursor on 3 and
    // not behind it.
    s.ds.Prior();
    EXPECT_FALSE(s.ds.GetEOF());
    EXPECT_EQ(s.Current(), 2);
}

TEST(DataLinkWindow, WindowKeepsItsRecordsAcrossEditsInsertsAndDeletes)
{
    LinkedSet s(6, 4);
    s.ds.MoveBy(2);   // on 3
    // The new record takes row 2, where 3 stood, and pushes 3 down. The count stays at 4 because
    // the window was already full, so 4 drops out of view.
    s.ds.Insert();
    EXPECT_EQ(s.link.GetRecordCount(), 4);
    EXPECT_EQ(s.link.GetActiveRecord(), 2);
    s.ds.FieldByName("ID")->SetAsInteger(30);
    s.ds.Post();
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 30, 3}));
    s.ds.Delete();   // 30 goes, 3 moves up
    EXPECT_EQ(s.Current(), 3);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 3, 4}));
    // The cursor goes to 6. Deleting the last record makes the one before it current, so two
    // deletes end on 4, and the four records left exactly fill the four rows.
    s.ds.Last();
    s.ds.Delete();
    s.ds.Delete();
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.Current(), 4);
}

// Resizing the window must not move the dataset. Five records on from 1 is 6, and 6 has to stay
// current while the window grows to five rows and shrinks to one.
TEST(DataLinkWindow, BufferCountChangesKeepTheCurrentRecord)
{
    LinkedSet s(10, 2);
    s.ds.MoveBy(5);
    s.link.SetBufferCount(5);
    EXPECT_EQ(s.link.GetRecordCount(), 5);
    EXPECT_EQ(s.Current(), 6);
    std::vector<int> rows = s.link.Rows();
    // Which row 6 lands in after growing is left open. Only its presence in the window is
    // required.
    EXPECT_NE(std::find(rows.begin(), rows.end(), 6), rows.end());
    // With a single row there is no choice left: the window has to be the current record itself.
    s.link.SetBufferCount(1);
    EXPECT_EQ(s.link.Rows(), (std::vector<int>{6}));
    EXPECT_EQ(s.Current(), 6);
    s.ds.Next();
    EXPECT_EQ(s.Current(), 7);
}

TEST(DataLinkNotices, StateChangesReachLinksAndSource)
{
    LinkedSet s(2, 1);
    std::vector<TDataSetState> states;
    // The handler reads the state from the source and not from the dataset, so this also checks
    // that the source has the new state by the time it reports it.
    s.source.OnStateChange = [&](TObject*) { states.push_back(s.source.GetState()); };
    int dataChanges = 0;
    s.source.OnDataChange = [&](TObject*, TField*) { ++dataChanges; };
    s.ds.Edit();
    s.ds.FieldByName("Name")->SetAsString("x");
    s.ds.Post();
    s.ds.Close();
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsEdit, dsBrowse, dsInactive}));
    // Edit gives "editing" and "record", the assignment gives "field Name", and Post first asks
    // for pending data with "update", then gives "not editing" and "changed". Close adds
    // "inactive". The place of "update" matters: a control must hand in its text before the record
    // is stored.
    EXPECT_EQ(s.link.log, (std::vector<std::string>{"editing", "record", "field Name", "update", "not editing",
                                                    "changed", "inactive"}));
    EXPECT_GT(dataChanges, 0);
    EXPECT_FALSE(s.link.GetActive());
    // The link stayed attached to the source through the close, so opening the dataset again is
    // enough to make it active.
    s.ds.CreateDataSet();
    EXPECT_TRUE(s.link.GetActive());
}

// Disabling is counted, so two calls need two EnableControls calls. The first one still leaves the
// links deaf, and the second sends a single "changed" in place of the notices from five edits,
// posts and moves.
TEST(DataLinkNotices, DisabledControlsHearOneChangeAtTheEnd)
{
    LinkedSet s(5, 1);
    s.ds.DisableControls();
    s.ds.DisableControls();
    EXPECT_TRUE(s.ds.ControlsDisabled());
    while (!s.ds.GetEOF()) {
        s.ds.Edit();
        s.ds.FieldByName("Amount")->SetAsFloat(0);
        s.ds.Post();
        s.ds.Next();
    }
    s.ds.EnableControls();
    EXPECT_TRUE(s.link.log.empty());
    s.ds.EnableControls();
    EXPECT_FALSE(s.ds.ControlsDisabled());
    EXPECT_EQ(s.link.log, (std::vector<std::string>{"changed"}));
}

// Edit on a link reports whether editing really began. It is refused when the source has AutoEdit
// off, and also when the link is read-only, even with AutoEdit on again.
TEST(DataLinkNotices, LinkEditStartsAnEditThroughTheSource)
{
    LinkedSet s(1, 1);
    EXPECT_TRUE(s.link.Edit());
    EXPECT_EQ(s.ds.GetState(), dsEdit);
    s.ds.Cancel();
    s.source.AutoEdit = false;
    EXPECT_FALSE(s.link.Edit());
    EXPECT_EQ(s.ds.GetState(), dsBrowse);
    s.link.SetReadOnly(true);
    s.source.AutoEdit = true;
    EXPECT_FALSE(s.link.Edit());
}

TEST(DataLinkNotices, SourceAndDatasetMayGoInEitherOrder)
{
    // The dataset is held by pointer so that it can be destroyed while the source and the link
    // still exist.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    MakePeople(*ds, 1);
    TDataSource source(nullptr);
    GridLink link;
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    EXPECT_TRUE(link.GetActive());
    // The dying dataset must take itself out of the source. A pointer left behind would dangle,
    // and the link would still count as active.
    ds.reset();
    EXPECT_EQ(source.GetDataSet(), nullptr);
    EXPECT_FALSE(link.GetActive());
    EXPECT_EQ(source.GetState(), dsInactive);
}

// Which dataset a link stood on each time it heard that it opened or closed.
class SeenLink : public TDataLink {
public:
    std::vector<std::pair<bool, TDataSet*>> seen;

protected:
    // The dataset is noted at the moment of the call, because the order is the point: during the
    // closing notice the link must still stand on the old dataset, and during the opening notice
    // already on the new one.
    void ActiveChanged() override { seen.emplace_back(GetActive(), GetDataSet()); }
};

TEST(DataLinkNotices, ALinkMovedToAnotherDatasetClosesOnTheOldAndOpensOnTheNew)
{
    using Seen = std::vector<std::pair<bool, TDataSet*>>;
    struct Case {
        const char* name;
        bool firstOpen, secondOpen;
        bool moveLink;        // the link goes to a second source; else the source changes dataset
        bool sameDataSet;     // the second source stands on the first dataset
    };
    const Case cases[] = {
        {"source: open to open", true, true, false, false},
        {"source: open to closed", true, false, false, false},
        {"source: closed to open", false, true, false, false},
        {"link: open to open", true, true, true, false},
        {"link: open to closed", true, false, true, false},
        {"link: to a source over the same dataset", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet a(nullptr), b(nullptr);
        MakePeople(a, 3);
        MakePeople(b, 5);
        // MakePeople leaves its dataset open, so the closed cases are made by closing it
        // afterwards.
        if (!c.firstOpen) a.Close();
        if (!c.secondOpen) b.Close();
        TDataSource first(nullptr), second(nullptr);
        first.SetDataSet(&a);
        second.SetDataSet(c.sameDataSet ? &a : &b);
        SeenLink link;
        // Ten rows are more than either dataset holds (3 and 5), so the link's record count can be
        // compared directly with the dataset's further down.
        link.SetBufferCount(10);
        link.SetDataSource(&first);
        link.seen.clear();
        if (c.moveLink)
            link.SetDataSource(&second);
        else
            first.SetDataSet(&b);
        TDataSet* now = c.sameDataSet ? &a : &b;
        // A close is expected only if the old dataset was open, and an open only if the new one
        // is. So "open to closed" gives the single pair (false, a), and a move to another source
        // over the same dataset gives nothing at all.
        Seen expected;
        if (!c.sameDataSet) {
            if (c.firstOpen) expected.emplace_back(false, &a);
            if (c.secondOpen) expected.emplace_back(true, &b);
        }
        EXPECT_EQ(link.seen, expected);
        EXPECT_EQ(link.GetDataSet(), now);
        EXPECT_EQ(link.GetActive(), now->GetActive());
        if (link.GetActive()) {
            EXPECT_EQ(link.GetRecordCount(), now->GetRecordCount());
        }
    }
}

TEST(DataLinkNotices, CircularMasterLinksAreRefused)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    // The link belongs to ds as the detail, and the source would make ds its master too, so a
    // dataset would follow itself. The refusal comes as an exception at the moment of linking.
    TMasterDataLink link(&ds);
    EXPECT_EQ(WhatThrew([&] { link.SetDataSource(&source); }), DbError("Circular datalinks are not allowed"));
}

TEST(MasterDataLink, TellsTheDetailWhenTheMasterMovesOrItsKeyChanges)
{
    TClientDataSet master(nullptr), detail(nullptr);
    MakePeople(master, 3);
    MakePeople(detail, 1);
    TDataSource source(nullptr);
    source.SetDataSet(&master);
    TMasterDataLink link(&detail);
    std::vector<int> seen;
    int disabled = 0;
    // Reading the first field without a check requires that a change notice comes only when the
    // key fields have been found. Losing the master goes to the disable handler instead.
    link.OnMasterChange = [&](TObject*) { seen.push_back(link.GetFields()[0]->GetAsInteger()); };
    link.OnMasterDisable = [&](TObject*) { ++disabled; };
    // The names are given while no master is there, so they are only stored and the detail is told
    // that it has none. They are looked up when the link becomes active.
    link.SetFieldNames("ID");
    link.SetDataSource(&source);
    ASSERT_EQ(link.GetFields().size(), 1u);
    master.Next();
    master.Edit();
    master.FieldByName("Name")->SetAsString("x");   // not a key field: no notice
    master.FieldByName("ID")->SetAsInteger(20);     // a key field: notice
    master.Cancel();
    // Entering edit state is a record change too.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 20, 2}));
    EXPECT_EQ(disabled, 1);   // from setting the names while the master was not linked
    master.Close();
    EXPECT_EQ(disabled, 2);
    EXPECT_TRUE(link.GetFields().empty());
    EXPECT_EQ(WhatThrew([&] { link.SetFieldNames("Nope"); }), Thrown{});   // inactive: nothing looked up yet
    // Opening the master makes the link look up its stored names, so the bad one surfaces here,
    // from the call that opens the dataset and not from the one that set the name.
    EXPECT_EQ(WhatThrew([&] { master.CreateDataSet(); }), DbError("cds: Field 'Nope' not found"));
}

TEST(FieldDataLink, ControlFollowsItsFieldAndWritesBack)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 2);
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    TFieldDataLink link;
    std::string shown, typed;
    // The handler may be called when the link has no field, for example with no open dataset, so
    // the pointer is tested before use.
    link.OnDataChange = [&](TObject*) { shown = link.GetField() ? link.GetField()->GetDisplayText() : ""; };
    link.OnUpdateData = [&](TObject*) { link.GetField()->SetText(typed); };
    link.SetFieldName("Name");
    link.SetDataSource(&source);
    EXPECT_EQ(shown, "r1");
    ds.Next();
    EXPECT_EQ(shown, "r2");
    ASSERT_TRUE(link.Edit());
    typed = "typed";
    // Modified tells the link that the control holds text the field has not received yet. Post
    // then calls OnUpdateData, which copies "typed" into the field before the record is stored.
    link.Modified();
    ds.Post();   // the pending text is written before the post
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "typed");
    EXPECT_EQ(shown, "typed");
    ds.Close();
    // The field goes with the closed dataset, so the link must drop its pointer.
    EXPECT_EQ(link.GetField(), nullptr);
}

// Random walks against a plain model of the records: after every step the
// current record, the dataset's order and the link's window must agree with it.
class RingWalk : public testing::TestWithParam<int> {};

TEST_P(RingWalk, AgreesWithAModel)
{
    const int rows = GetParam();
    LinkedSet s(12, rows);
    std::vector<int> model;
    for (int i = 1; i <= 12; ++i) model.push_back(i);
    int pos = 0;
    int nextId = 100;
    // The seed is fixed for each window size, so a failing walk can be repeated exactly, while the
    // sizes still take different walks.
    uint32_t seed = 12345u + static_cast<uint32_t>(rows);
    auto random = [&](int n) {
        // The unsigned arithmetic wraps by definition. The low bits of such a generator repeat
        // after short periods, so the lowest eight are shifted away before the remainder is taken.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int step = 0; step < 1500; ++step) {
        // This is the number of records before the step. The cases use it to stop the model's
        // position at the ends, just as the dataset stops its cursor.
        int n = static_cast<int>(model.size());
        int op = random(10);
        std::string what;
        switch (op) {
        case 0: s.ds.Next(); if (pos < n - 1) ++pos; what = "Next"; break;
        case 1: s.ds.Prior(); if (pos > 0) --pos; what = "Prior"; break;
        case 2: {
            int k = random(11) - 5;
            s.ds.MoveBy(k);
            // A move past an end stops there: with 12 records, position 10 and k = 5 the model
            // ends at 11.
            pos = std::clamp(pos + k, 0, std::max(0, n - 1));
            what = "MoveBy " + std::to_string(k);
            break;
        }
        case 3: s.ds.First(); pos = 0; what = "First"; break;
        case 4: s.ds.Last(); pos = std::max(0, n - 1); what = "Last"; break;
        case 5: {
            // New IDs start at 100, so they cannot collide with the first twelve, and a record out
            // of place shows up by its ID.
            int id = nextId++;
            s.ds.Insert();
            s.ds.FieldByName("ID")->SetAsInteger(id);
            s.ds.Post();
            // Insert puts the new record before the current one and makes it current. The position
            // therefore stays the same and now names the new record.
            model.insert(model.begin() + (n ? pos : 0), id);
            what = "Insert";
            break;
        }
        case 6: {
            int id = nextId++;
            s.ds.AppendRecord({Variant(id)});
            model.push_back(id);
            pos = static_cast<int>(model.size()) - 1;
            what = "Append";
            break;
        }
        case 7:
            // Nothing is deleted below four records, so at least three remain. That keeps the
            // model from running empty, which the lookups by position after each step depend on.
            if (n == 0 || n < 4) break;
            s.ds.Delete();
            model.erase(model.begin() + pos);
            // After deleting the last record the one before it becomes current. Anywhere else the
            // next record moves up into the same position.
            if (pos >= static_cast<int>(model.size())) pos = static_cast<int>(model.size()) - 1;
            what = "Delete";
            break;
        case 8: {
            TBookmark b = s.ds.GetBookmark();
            int saved = pos;
            // The cursor strays by up to three records and the bookmark brings it back. The window
            // may end up shifted, so only the current record is taken as unchanged.
            s.ds.MoveBy(random(7) - 3);
            s.ds.GotoBookmark(b);
            pos = saved;
            what = "Bookmark";
            break;
        }
        // Only 9 arrives here. The window gets one to six rows in the middle of the walk, and the
        // model's position does not change.
        default: {
            int count = 1 + random(6);
            s.link.SetBufferCount(count);
            what = "Buffers " + std::to_string(count);
            break;
        }
        }
        ASSERT_EQ(s.Current(), model[static_cast<std::size_t>(pos)]) << "step " << step << " " << what;
        std::vector<int> window = s.link.Rows();
        int active = s.link.GetActiveRecord();
        ASSERT_TRUE(active >= 0 && active < static_cast<int>(window.size())) << "step " << step << " " << what;
        // The window has to be full whenever there are enough records: five rows over three
        // records show three, five rows over twelve show five.
        ASSERT_EQ(static_cast<int>(window.size()), std::min(s.link.GetBufferCount(), static_cast<int>(model.size())))
            << "step " << step << " " << what;
        // The current record sits in the active row, so this difference is the model index of the
        // window's top row. With pos 8 and active row 2 the window must start at index 6 and run
        // on from there without gaps.
        int first = pos - active;
        ASSERT_GE(first, 0) << "step " << step << " " << what;
        for (std::size_t i = 0; i < window.size(); ++i)
            ASSERT_EQ(window[i], model[static_cast<std::size_t>(first) + i]) << "step " << step << " " << what;
        // Record numbers count from 1, the model's positions from 0.
        ASSERT_EQ(s.ds.GetRecNo(), pos + 1) << "step " << step << " " << what;
    }
    // The steps compared only what the window showed. This compares every record and its order at
    // the end.
    EXPECT_EQ(Ids(s.ds), model);
}

// The parameter sets the window size at the start and the seed. Seven rows is more than the walk
// itself ever asks for.
INSTANTIATE_TEST_SUITE_P(DataLinkWindow, RingWalk, testing::Values(1, 3, 7));

TEST(DataLinkNotices, ClosingReachesLinksEvenWhileControlsAreDisabled)
{
    // The fields the dataset made go with the close: no link may keep them.
    LinkedSet s(3, 1);
    TFieldDataLink fieldLink;
    fieldLink.SetFieldName("Name");
    fieldLink.SetDataSource(&s.source);
    ASSERT_NE(fieldLink.GetField(), nullptr);
    // Edit and Cancel go unheard from here on, but Close must get through at once, since links
    // would otherwise hold pointers to fields that no longer exist. The log therefore has just
    // "inactive", and enabling the controls afterwards adds nothing.
    s.ds.DisableControls();
    s.ds.Edit();
    s.ds.Cancel();
    s.ds.Close();
    EXPECT_FALSE(s.link.GetActive());
    EXPECT_EQ(fieldLink.GetField(), nullptr);
    s.ds.EnableControls();
    EXPECT_EQ(s.link.log, (std::vector<std::string>{"inactive"}));
}

TEST(DataLinkNotices, AReopenWhileControlsAreDisabledLeavesLinksActive)
{
    // A query reopened with other parameters behind disabled controls: its
    // links heard of the close at once and must hear of the open at the end.
    LinkedSet s(3, 1);
    s.ds.DisableControls();
    s.ds.Close();
    s.ds.CreateDataSet();
    // The dataset is open again, but the links have not been told yet. They hear of the open when
    // the controls are enabled.
    EXPECT_FALSE(s.link.GetActive());
    s.ds.EnableControls();
    EXPECT_TRUE(s.link.GetActive());
    EXPECT_EQ(s.source.GetState(), dsBrowse);
    // Then the change of layout a close leaves behind (the fields may be new).
    EXPECT_EQ(s.link.log, (std::vector<std::string>{"inactive", "active", "changed"}));
    // A close that stays closed still ends inactive, with nothing more said.
    s.link.log.clear();
    s.ds.DisableControls();
    s.ds.Close();
    s.ds.EnableControls();
    EXPECT_FALSE(s.link.GetActive());
    EXPECT_EQ(s.link.log, (std::vector<std::string>{"inactive"}));
}

// A grid told of the open reads the records with controls disabled and
// enabled again (deaf to its own reading): what it hears at the end of the
// period it was told in is that period's, not its own reading's.
TEST(DataLinkNotices, ALinkReadingWhenToldOfTheOpenHearsThePeriodOnce)
{
    struct ReadingLink : GridLink {
        void ActiveChanged() override
        {
            // The log gets its "active" before the reading starts, so the order of the entries is
            // that of the notices.
            GridLink::ActiveChanged();
            if (!GetActive()) return;
            TDataSet* ds = GetDataSet();
            // The flag is raised before the controls are disabled and lowered only after they are
            // enabled, because enabling them can bring a "changed" caused by this link's own
            // reading.
            reading = true;
            ds->DisableControls();
            for (ds->First(); !ds->GetEOF(); ds->Next()) ++read;
            ds->EnableControls();
            reading = false;
        }
        void DataSetChanged() override
        {
            if (!reading) GridLink::DataSetChanged();
        }
        int read = 0;
        bool reading = false;
    };
    const struct {
        const char* Name;
        bool ClosedFirst;   // else closed and opened again while held back
        std::vector<std::string> Heard;
    } cases[] = {
        {"opened while held back", true, {"inactive", "active"}},
        {"reopened while held back", false, {"inactive", "active", "changed"}},
    };
    for (const auto& c : cases) {
        TClientDataSet ds(nullptr);
        MakePeople(ds, 4);
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        ReadingLink link;
        link.SetDataSource(&source);
        // Attaching to the open dataset has already logged an "active" and read its four records.
        // Both are reset so that only the held back period counts.
        link.log.clear();
        link.read = 0;
        // Where the close falls decides what is heard. Before the disabling, the period contains
        // only an open. Inside it, the period contains a close and an open, and a "changed"
        // follows.
        if (c.ClosedFirst) ds.Close();
        ds.DisableControls();
        if (!c.ClosedFirst) ds.Close();
        // Its records live while it is open: made again, three of them.
        ds.CreateDataSet();
        for (int i = 1; i <= 3; ++i) ds.AppendRecord({Variant(i), Variant("n"), Variant(1.0)});
        ds.EnableControls();
        EXPECT_EQ(link.log, c.Heard) << c.Name;
        // Three shows that the reading took place once, at the end: at the time of CreateDataSet
        // there were no records yet, and a second notice would have made it six.
        EXPECT_EQ(link.read, 3) << c.Name;
        link.SetDataSource(nullptr);
    }
}

// ---- records handed over without moving -----------------------------------------------------

TEST(DataSetHandOver, RecordsAreHandedOverWhereTheCursorStands)
{
    const struct {
        const char* Name;
        bool Filtered;
        int RecNo;   // 0: past the last record
        std::vector<std::string> Seen;
    } cases[] = {
        {"cursor in the middle", false, 5, {"1", "2", "3", "4", "5*", "6", "7", "8"}},
        {"cursor on the first", false, 1, {"1*", "2", "3", "4", "5", "6", "7", "8"}},
        {"past the last record", false, 0, {"1", "2", "3", "4", "5", "6", "7", "8*"}},
        {"filtered", true, 2, {"2", "4*", "6", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LinkedSet s(8, 3);
        if (c.Filtered) {
            // With only even IDs let through, record number 2 is ID 4, which is why 4 carries the
            // star in the filtered case.
            s.ds.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->GetAsInteger() % 2 == 0; });
            s.ds.SetFilteredProp(true);
        }
        if (c.RecNo > 0) {
            s.ds.SetRecNo(c.RecNo);
        } else {
            s.ds.Last();
            // Being past the end does not leave the cursor without a record: 8 stays current with
            // EOF set, so it is still handed over as the current one.
            s.ds.Next();
        }
        // Everything the hand-over could disturb is noted first: current record, EOF, window and
        // active row. The log is emptied last, because only notices from the hand-over itself may
        // count.
        const int current = s.Current();
        const bool eof = s.ds.GetEOF();
        const std::vector<int> window = s.link.Rows();
        const int active = s.link.GetActiveRecord();
        s.link.log.clear();
        std::vector<std::string> seen;
        const bool handed = s.ds.ForEachRecord([&](bool IsCurrent) {
            // During the hand-over the dataset is in dsFilter, not dsBrowse, and it must be back
            // in dsBrowse afterwards.
            const TDataSetState state = s.ds.GetState();
            EXPECT_EQ(state, dsFilter);
            seen.push_back(s.ds.FieldByName("ID")->GetAsString() + (IsCurrent ? "*" : ""));
            // The amount is read from the record handed over.
            EXPECT_DOUBLE_EQ(s.ds.FieldByName("Amount")->GetAsFloat(), s.ds.FieldByName("ID")->GetAsInteger() * 1.5);
        });
        EXPECT_TRUE(handed);
        EXPECT_EQ(seen, c.Seen);
        // Nothing moved, and the links heard nothing.
        EXPECT_EQ(s.ds.GetState(), dsBrowse);
        EXPECT_EQ(s.Current(), current);
        EXPECT_EQ(s.ds.GetEOF(), eof);
        EXPECT_EQ(s.link.Rows(), window);
        EXPECT_EQ(s.link.GetActiveRecord(), active);
        EXPECT_TRUE(s.link.log.empty());
    }
}

TEST(DataSetHandOver, AHandedOverRecordCannotBeChanged)
{
    LinkedSet s(3, 3);
    int refused = 0;
    EXPECT_TRUE(s.ds.ForEachRecord([&](bool) {
        // The error is caught inside the callback, so the walk goes on and each of the three
        // records gets its own attempt.
        if (WhatThrew([&] { s.ds.FieldByName("Name")->SetAsString("changed"); }) ==
            DbError("cds: Dataset not in edit or insert mode"))
            ++refused;
    }));
    EXPECT_EQ(refused, 3);
    std::vector<std::string> names;
    for (s.ds.First(); !s.ds.GetEOF(); s.ds.Next()) names.push_back(s.ds.FieldByName("Name")->GetAsString());
    EXPECT_EQ(names, (std::vector<std::string>{"r1", "r2", "r3"}));
}

TEST(DataSetHandOver, NothingIsHandedOverWhileEditingOrWhenEmpty)
{
    LinkedSet s(3, 3);
    int calls = 0;
    s.ds.Edit();
    // False means that the hand-over did not take place, here because a record is being edited. An
    // empty dataset gives true, since handing over no records is still a complete pass. The
    // callback is not run in either case.
    EXPECT_FALSE(s.ds.ForEachRecord([&](bool) { ++calls; }));
    s.ds.Cancel();
    s.ds.EmptyDataSet();
    EXPECT_TRUE(s.ds.ForEachRecord([&](bool) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

// Deleting at a bookmark leaves what GotoBookmark and Delete leave: the same
// records, current record, window, events and links told, from any place
// of the table and with the controls disabled or not.
TEST(DataLinkWindow, DeleteAtABookmarkEndsAsGoingThereAndDeletingDoes)
{
    struct Case {
        int From;      // current record before
        int Target;    // the record deleted
        bool Disabled; // controls disabled around the delete
    };
    // With seven rows, 15 lies far outside the window around 1. The other cases delete the first
    // record, the last one, and neighbours of the current record at the end of the table.
    const Case cases[] = {{1, 15, true}, {1, 15, false}, {20, 2, true}, {3, 1, true},
                          {5, 30, true}, {29, 30, false}, {30, 29, true}};
    for (const Case& c : cases) {
        struct Outcome {
            std::vector<int> ids, rows;
            int current, activeRow, recNo;
            std::vector<std::string> events, told;
        };
        auto run = [&](bool AtBookmark) {
            LinkedSet s(30, 7);
            // The target is visited first to take its bookmark, then the cursor goes to its
            // starting place. Both moves come before the handlers are set, so they leave no
            // entries among the events.
            s.ds.Locate("ID", Variant(c.Target), TLocateOptions());
            const TBookmark mark = s.ds.GetBookmark();
            s.ds.Locate("ID", Variant(c.From), TLocateOptions());
            std::vector<std::string> events;
            s.ds.BeforeScroll = [&](TDataSet*) { events.push_back("before scroll"); };
            s.ds.AfterScroll = [&](TDataSet*) { events.push_back("after scroll " + std::to_string(s.Current())); };
            s.ds.BeforeDelete = [&](TDataSet*) { events.push_back("before delete " + std::to_string(s.Current())); };
            s.ds.AfterDelete = [&](TDataSet*) { events.push_back("after delete"); };
            s.link.log.clear();
            if (c.Disabled) s.ds.DisableControls();
            if (AtBookmark) {
                s.ds.DeleteRecordAt(mark);
            } else {
                s.ds.GotoBookmark(mark);
                s.ds.Delete();
            }
            if (c.Disabled) s.ds.EnableControls();
            // The braces are evaluated from left to right and the log is copied. The IDs are
            // filled in afterwards, so that reading the whole dataset cannot disturb the window,
            // the record number or the log already taken.
            Outcome o{{}, s.link.Rows(), s.Current(), s.link.GetActiveRecord(), s.ds.GetRecNo(), events, s.link.log};
            o.ids = Ids(s.ds);
            return o;
        };
        const Outcome plain = run(false), at = run(true);
        const std::string name = std::to_string(c.From) + " -> " + std::to_string(c.Target) + (c.Disabled ? " disabled" : "");
        EXPECT_EQ(at.ids, plain.ids) << name;
        // Comparing the two runs alone would also pass if neither had deleted anything. One of
        // thirty records must be gone.
        EXPECT_EQ(at.ids.size(), 29u) << name;
        EXPECT_EQ(at.current, plain.current) << name;
        EXPECT_EQ(at.rows, plain.rows) << name;
        EXPECT_EQ(at.activeRow, plain.activeRow) << name;
        EXPECT_EQ(at.recNo, plain.recNo) << name;
        EXPECT_EQ(at.events, plain.events) << name;
        if (c.Disabled) EXPECT_EQ(at.told, plain.told) << name;
    }
}

// A move that fails on its way tells the links where it got to, as far as
// it got, and the caller hears the move's own error, whichever way it went.
TEST(DataLinkWindow, AMoveThatFailsOnItsWayTellsTheLinksWhereItGot)
{
    struct Case {
        int From, Distance;
        std::vector<int> Rows;   // the window after the failure
        int Current;
        int Scroll;              // the distance the link was told
    };
    // Forward from 1, the window {1, 2, 3} takes in 4 and 5 before 6 fails, so it has moved by 2.
    // Backward from 10, {8, 9, 10} takes in only 7 before 6 fails, so it has moved by -1. In both
    // cases the cursor stops on the last record that could be read.
    const Case cases[] = {{1, 8, {3, 4, 5}, 5, 2}, {10, -8, {7, 8, 9}, 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " by " + std::to_string(c.Distance));
        LinkedSet s(10, 3);
        bool failing = false;
        // The filter lets every record through and serves only to raise an error when record 6 is
        // read, and only while the flag is set.
        s.ds.SetOnFilterRecord([&](TDataSet* D, bool& Accept) {
            Accept = true;
            if (failing && D->FieldByName("ID")->GetAsInteger() == 6) DatabaseError("record 6 is unreadable");
        });
        s.ds.SetFilteredProp(true);
        s.ds.Locate("ID", Variant(c.From), TLocateOptions());
        s.link.scrolls.clear();
        failing = true;
        EXPECT_EQ(WhatThrew([&] { s.ds.MoveBy(c.Distance); }), DbError("record 6 is unreadable"));
        // The failure is switched off before the checks, so that nothing they read can raise it
        // again.
        failing = false;
        EXPECT_EQ(s.Current(), c.Current);
        EXPECT_EQ(s.link.Rows(), c.Rows);
        // The whole list is compared, so the links must have heard exactly one scroll, with the
        // distance really covered and not the one asked for.
        EXPECT_EQ(s.link.scrolls, std::vector<int>{c.Scroll});
    }
}

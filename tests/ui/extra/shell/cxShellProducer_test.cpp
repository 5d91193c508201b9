// The producer and the gatherer's worker: the request queue, clearing while
// the worker fetches, one fetch per item whatever the threads, and the
// redraw of an item asked for while the worker held it.
#include "ui/extra/shell/cxShellProducer.h"

#include <chrono>
#include <future>
#include <thread>

#include "tests/ui/extra/shell/ShellFixture.h"

namespace {

using namespace std::chrono_literals;

class TestProducer : public TcxCustomItemProducer {
public:
    TestProducer() : TcxCustomItemProducer(nullptr), gatherer(nullptr) {}
    ~TestProducer() override { ClearItems(); }
    TcxShellItemsInfoGatherer gatherer;
    std::mutex doneLock;
    std::vector<int> redrawn;   // indexes of priority requests done
    bool UsesBackgroundFetch() override { return true; }
    SHCONTF GetEnumFlags() override { return SHCONTF_FOLDERS | SHCONTF_NONFOLDERS; }
    TcxShellItemsInfoGatherer* GetGatherer() override { return &gatherer; }
    bool GetShowInfoTips() override { return true; }
    void BuildColumns(IShellFolder*, int) override {}
    void RequestDone(const TcxRequestItem& Request) override
    {
        if (!Request.Priority) return;
        std::lock_guard<std::mutex> hold(doneLock);
        redrawn.push_back(Request.ItemIndex);
    }
    std::vector<int> Redrawn()
    {
        std::lock_guard<std::mutex> hold(doneLock);
        return redrawn;
    }
};

std::vector<String> Numbered(int n)
{
    std::vector<String> names;
    for (int i = 0; i < n; ++i) names.push_back("项" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return names;
}

// Waits (really) until the condition holds, at most two seconds.
template <typename F>
bool Eventually(F f)
{
    for (int i = 0; i < 400; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return f();
}

class ProducerTest : public ShellTestBase {};

TEST_F(ProducerTest, TheRequestQueueAsPrioritiesSay)
{
    TestProducer p;   // no items: a processed request is dropped
    TcxShellItemsInfoGatherer& g = p.gatherer;
    g.PauseWorker();   // nothing is taken from the queue while the cases run
    struct Step {
        int index;
        bool priority;
        std::vector<std::pair<int, bool>> queue;   // (index, priority) from the front
    } steps[] = {
        {1, false, {{1, false}}},
        {2, false, {{1, false}, {2, false}}},
        {3, true, {{3, true}, {1, false}, {2, false}}},
        {2, false, {{3, true}, {1, false}, {2, false}}},    // already waiting: no second request
        {2, true, {{2, true}, {3, true}, {1, false}}},      // jumps the queue and is marked
        {1, true, {{1, true}, {2, true}, {3, true}}},
    };
    for (const Step& s : steps) {
        g.AddRequest(&p, s.index, s.priority);
        std::vector<std::pair<int, bool>> got;
        for (const TcxRequestItem& r : g.QueuedRequests()) got.emplace_back(r.ItemIndex, r.Priority);
        EXPECT_EQ(got, s.queue) << "after " << s.index << (s.priority ? " with priority" : "");
    }
    g.ResumeWorker();
    EXPECT_TRUE(Eventually([&] { return g.QueuedRequests().empty(); }));
    // Another producer's requests stay when one purges its own.
    TestProducer other;
    g.PauseWorker();
    g.AddRequest(&p, 5, false);
    g.AddRequest(&other, 5, false);
    p.PurgeRequests();
    ASSERT_EQ(g.QueuedRequests().size(), 1u);
    EXPECT_EQ(g.QueuedRequests()[0].Producer, &other);
    // The other producer's request was put in this gatherer by hand: its own
    // purge, when it goes, reaches only its own gatherer.
    g.PurgeProducer(&other);
    g.ResumeWorker();
}

TEST_F(ProducerTest, FoldersFirstThenTheFoldersOrderAndSmallFoldersPreloadWhole)
{
    auto folder = std::make_shared<FakeFolder>(std::vector<String>{"b", "D", "a", "c", ""});
    folder->folders = {"c", "D"};
    TestProducer p;
    TPidlHolder root(ShellListOfPath("/fake"));
    p.FillFromFolder(folder, root.get(), 10);
    std::vector<String> names;
    for (int i = 0; i < p.GetItemCount(); ++i) names.push_back(p.GetItem(i)->Name);
    EXPECT_EQ(names, (std::vector<String>{"D", "c", "a", "b"}));   // the unnamed item is not listed
    for (int i = 0; i < p.GetItemCount(); ++i) EXPECT_TRUE(p.GetItem(i)->InfoFetched) << i;
    EXPECT_TRUE(p.gatherer.QueuedRequests().empty());
}

TEST_F(ProducerTest, AnItemWhoseFirstQueryFailsIsAFileThatTakesDropsAndRenames)
{
    auto folder = std::make_shared<FakeFolder>(std::vector<String>{"坏"});
    folder->failing = "坏";
    TPidlHolder item(ShellListOfPath("/坏")), root(ShellListOfPath("/fake"));
    TcxShellItemInfo info(folder.get(), item.get(), root.get());
    EXPECT_FALSE(info.IsFolder);
    EXPECT_TRUE(info.IsDropTarget);
    EXPECT_TRUE(info.CanRename);
    EXPECT_EQ(info.Name, "坏");
}

// Clearing waits for the request the worker is on: the items go only after
// its fetch returned.
TEST_F(ProducerTest, ClearingWaitsForTheFetchTheWorkerHolds)
{
    auto folder = std::make_shared<FakeFolder>(Numbered(20));
    Gate gate;
    folder->gate = &gate;
    folder->gated = "项10";   // the first item the worker fetches (10 preloaded)
    TestProducer p;
    TPidlHolder root(ShellListOfPath("/fake"));
    p.FillFromFolder(folder, root.get(), 10);
    gate.WaitArrived();
    auto opener = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(50ms);
        gate.Open();
    });
    p.ClearItems();
    // InitBasics on this thread, then the worker's three queries, all done.
    EXPECT_EQ(folder->CallsFor("项10"), 4);
    EXPECT_EQ(p.GetItemCount(), 0);
    opener.get();
}

// Two threads asking for one item's information: one fetches, once.
TEST_F(ProducerTest, OneFetchPerItemWhateverTheThreads)
{
    auto folder = std::make_shared<FakeFolder>(Numbered(1));
    TPidlHolder item(ShellListOfPath("/项00")), root(ShellListOfPath("/fake"));
    for (int round = 0; round < 20; ++round) {
        TcxShellItemInfo info(folder.get(), item.get(), root.get());
        std::atomic<int> fetched{0};
        std::promise<void> go;
        std::shared_future<void> start = go.get_future().share();
        auto fetch = [&] {
            start.wait();
            if (info.FetchInfo(folder.get(), root.get())) ++fetched;
        };
        std::thread a(fetch), b(fetch);
        go.set_value();
        a.join();
        b.join();
        EXPECT_EQ(fetched, 1);
        EXPECT_TRUE(info.InfoFetched);
        EXPECT_FALSE(info.Fetching);
    }
    EXPECT_EQ(folder->CallsFor("项00"), 20 * (1 + 3));
}

// The list asks for an item the worker is fetching: its fetch returns at
// once without the information, and the item is asked for again with
// priority, so that it is redrawn when the worker is done.
TEST_F(ProducerTest, AnItemAskedForWhileTheWorkerHoldsItIsRedrawn)
{
    auto folder = std::make_shared<FakeFolder>(Numbered(20));
    Gate gate;
    folder->gate = &gate;
    folder->gated = "项12";
    folder->names.erase(folder->names.begin() + 10, folder->names.begin() + 12);   // 项12 comes first to the worker
    TestProducer p;
    TPidlHolder root(ShellListOfPath("/fake"));
    p.FillFromFolder(folder, root.get(), 10);
    gate.WaitArrived();
    const int index = 10;
    ASSERT_EQ(p.GetItem(index)->Name, "项12");
    p.BeginReadItems();
    EXPECT_FALSE(p.GetItem(index)->FetchInfo(folder.get(), root.get()));   // the worker has it
    auto opener = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(30ms);
        gate.Open();
    });
    p.QueueItem(index, true);
    p.EndReadItems();
    opener.get();
    EXPECT_TRUE(Eventually([&] { return !p.Redrawn().empty(); }));
    EXPECT_EQ(p.Redrawn(), (std::vector<int>{index}));
    EXPECT_TRUE(p.GetItem(index)->InfoFetched);
}

// A worker without requests sleeps: it wakes for a request, not on a clock.
TEST_F(ProducerTest, AnIdleWorkerWakesForARequest)
{
    auto folder = std::make_shared<FakeFolder>(Numbered(12));
    TestProducer p;
    TPidlHolder root(ShellListOfPath("/fake"));
    p.FillFromFolder(folder, root.get(), 10);
    EXPECT_TRUE(Eventually([&] { return p.GetItem(11)->InfoFetched.load(); }));
    EXPECT_TRUE(p.gatherer.QueuedRequests().empty());
    // A request long after the queue ran dry is still served.
    std::this_thread::sleep_for(50ms);
    p.BeginReadItems();
    p.GetItem(11)->InfoFetched = false;
    p.EndReadItems();
    p.QueueItem(11, true);
    EXPECT_TRUE(Eventually([&] { return p.Redrawn() == std::vector<int>{11}; }));
}

}  // namespace

namespace {

// An item's tip is its full path, cut to the buffer on a code point.
TEST_F(ProducerTest, TipsAreCutOnACodePoint)
{
    ASSERT_EQ(mkdir(dir.File("一号工程").c_str(), 0755), 0);
    IShellFolderPtr desktop = GetDesktopFolder(), folder;
    TPidlHolder root(ShellListOfPath(dir.Path()));
    IUnknownPtr bound;
    ASSERT_EQ(desktop->BindToObject(root.get(), nullptr, TShellIID::IShellFolder, &bound), S_OK);
    folder = std::dynamic_pointer_cast<IShellFolder>(bound);
    TestProducer p;
    p.FillFromFolder(folder, root.get(), 10);
    ASSERT_EQ(p.GetItemCount(), 1);
    const int base = static_cast<int>(dir.Path().size()) + 1;   // the folder and its '/'
    struct Case {
        int room;   // bytes for text, the terminator besides
        String tip;
    } cases[] = {
        {base + 9, dir.File("一号工")},     // 一号工程: 12 bytes, of which 9 fit
        {base + 12, dir.File("一号工程")},
        {base + 2, dir.Path() + "/"},       // two bytes of 一 are no character
        {base + 4, dir.Path() + "/一"},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(static_cast<size_t>(c.room + 1), 'x');
        p.GetItemInfoTip(nullptr, 0, c.room + 1, buffer.data());
        EXPECT_EQ(String(buffer.data()), c.tip) << c.room;
    }
}

}  // namespace

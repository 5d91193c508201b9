/*
 * Exercises assignment between persistent objects and the ownership, naming, news and state flags
 * of components. Most component tests build a small tree of owners and compare what TProbe objects
 * wrote to a shared log, in exact order. The log is declared before the components, because a
 * probe may still write to it while it is being destroyed. Building a tree makes news as well, so
 * tests clear the log before the action they judge.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"

namespace {

// ---- assignment ---------------------------------------------------------------

class TApple : public TPersistent {
public:
    int Weight = 0;
    // Copies from another apple and leaves anything else to the base class, which lets the source
    // try through AssignTo and throws if that fails too. A null source fails the cast and takes
    // the same way.
    void Assign(TPersistent* Source) override
    {
        if (auto* apple = dynamic_cast<TApple*>(Source)) {
            Weight = apple->Weight;
            return;
        }
        TPersistent::Assign(Source);
    }
};

// Overrides neither Assign nor AssignTo, so neither side knows how to copy it into an apple.
class TPear : public TPersistent {};

// Knows how to put itself into an apple, though the apple does not know it.
class TApplePie : public TPersistent {
protected:
    // Reached from the fallback in TApple::Assign, with the apple as Dest. Another destination
    // goes on to the base class, which refuses.
    void AssignTo(TPersistent* Dest) override
    {
        if (auto* apple = dynamic_cast<TApple*>(Dest)) {
            apple->Weight = 7;
            return;
        }
        TPersistent::AssignTo(Dest);
    }
};

TEST(PersistentTest, AssignCopiesOrAsksTheSourceOrRefuses)
{
    TApple a, b;
    b.Weight = 3;
    a.Assign(&b);
    EXPECT_EQ(a.Weight, 3);

    TApplePie pie;
    a.Assign(&pie);
    EXPECT_EQ(a.Weight, 7);

    TPear pear;
    try {
        a.Assign(&pear);
        FAIL() << "a pear went into an apple";
    } catch (const EConvertError& e) {
        // The source is named first, then the destination.
        EXPECT_EQ(e.Message, "Cannot assign a TPear to a TApple");
    }
    try {
        a.Assign(nullptr);
        FAIL() << "nothing went into an apple";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a nil to a TApple");
    }
    // Still the 7 from the pie: neither refused assignment touched the apple.
    EXPECT_EQ(a.Weight, 7);
    EXPECT_EQ(pear.GetOwner(), nullptr);
}

// ---- components ---------------------------------------------------------------

// Records what it hears and, when it goes, what it saw of itself.
class TProbe : public TComponent {
public:
    // The base constructor joins the owner before the name is set in the body, so siblings that
    // hear of this insertion see an empty name. A test that wants the name in the log inserts a
    // finished probe with InsertComponent instead.
    TProbe(TComponent* AOwner, std::vector<std::string>* ALog, const String& AName = String())
        : TComponent(AOwner), Log(ALog)
    {
        SetName(AName);
    }
    ~TProbe() override
    {
        if (Log) {
            // Read here because the base part is still whole. The flag is already set when the
            // owner is tearing down its components; a probe deleted on its own logs just "free
            // Inner", without the suffix.
            bool destroying = GetComponentState().Contains(csDestroying);
            Log->push_back("free " + GetName() + (destroying ? " destroying" : ""));
        }
    }
    // Belongs with the Notification override below; the two must be kept or dropped together.
    bool OverridesNotification() const override { return true; }
    // Forgets Watched when that component is removed, so that no pointer to a freed object stays
    // behind, and logs lines such as "Grid +Source". News about the probe itself is not logged.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
        if (Log && AComponent != this)
            Log->push_back(GetName() + (Operation == opInsert ? " +" : " -") + AComponent->GetName());
    }
    // The base class takes off the loading flags; the counter shows that the override was reached.
    void Loaded() override
    {
        TComponent::Loaded();
        LoadedCalls++;
    }

    // Not owned. Null means that nothing is recorded; otherwise it must outlive the probe, whose
    // destructor writes to it.
    std::vector<std::string>* Log;
    TComponent* Watched = nullptr;
    int LoadedCalls = 0;
};

TEST(ComponentTest, OwnerFreesItsComponentsLastFirstAndThemMarkedDestroying)
{
    std::vector<std::string> log;
    auto* owner = new TComponent(nullptr);
    auto* a = new TProbe(owner, nullptr, "A");
    new TProbe(owner, &log, "B");
    new TProbe(owner, &log, "C");
    a->Log = &log;
    // Drops what B heard when C was inserted, leaving just the lines of the teardown.
    log.clear();
    ASSERT_EQ(owner->GetComponentCount(), 3);
    EXPECT_EQ(owner->GetComponent(1)->GetName(), "B");
    EXPECT_EQ(a->GetOwner(), owner);
    EXPECT_EQ(a->GetComponentIndex(), 0);
    delete owner;
    // The reverse of the order of insertion. The comparison is exact, so it also shows that B,
    // which has a log, hears no removal of C while their owner is going.
    EXPECT_EQ(log, (std::vector<std::string>{"free C destroying", "free B destroying", "free A destroying"}));
}

TEST(ComponentTest, NamesAreIdentifiersUniqueWithoutCaseInTheirOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("btnOK");

    struct Case {
        const char* Name;
        bool Valid;
    };
    // A name may be empty; otherwise it starts with a letter or underscore and goes on with
    // letters, digits or underscores. Spaces, hyphens and Chinese characters are refused.
    const Case cases[] = {
        {"", true},   {"Button1", true}, {"_x9", true},  {"1abc", false},
        {"a b", false}, {"a-b", false},   {"按钮", false}, {"BTNOK", false},  // clash with a, other case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts a known valid name back first, so that a refused one can be seen to leave it
        // unchanged.
        b->SetName("Before");
        if (c.Valid) {
            b->SetName(c.Name);
            EXPECT_EQ(b->GetName(), c.Name);
        } else {
            EXPECT_THROW(b->SetName(c.Name), EComponentError);
            EXPECT_EQ(b->GetName(), "Before");
        }
    }
    try {
        b->SetName("btnok");
        FAIL();
    } catch (const EComponentError& e) {
        // The message quotes the name as it was asked for, not the spelling btnOK that is already
        // there.
        EXPECT_EQ(e.Message, "A component named btnok already exists");
    }
    try {
        b->SetName("9");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message, "'9' is not a valid component name");
    }
    // The search for a clash has to pass over the component being renamed, or it would refuse this
    // change of case.
    a->SetName("BTNOK");   // its own name in another case
    EXPECT_EQ(owner.FindComponent("btnok"), a);
    EXPECT_EQ(owner.FindComponent("nothing"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    // The same name under another owner is fine; moving it in is not.
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    c->SetName("btnOK");
    // The clash must be found before c leaves its old owner, or the failed move would leave it
    // with none.
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->GetOwner(), &other);
}

TEST(ComponentTest, FreeNotificationClearsReferencesWhicheverGoesFirst)
{
    std::vector<std::string> log;
    // The watcher outlives the watched one.
    {
        TProbe watcher(nullptr, &log, "W");
        auto* watched = new TProbe(nullptr, nullptr, "X");
        watcher.Watched = watched;
        // The watched component is asked to tell the watcher when it goes. The two have no owner
        // in common, so this request is the sole reason for the news.
        watched->FreeNotification(&watcher);
        EXPECT_TRUE(watched->GetComponentState().Contains(csFreeNotification));
        delete watched;
        EXPECT_EQ(watcher.Watched, nullptr);
        // The link is held on both sides: the end of the watched one also takes the flag off the
        // watcher.
        EXPECT_FALSE(watcher.GetComponentState().Contains(csFreeNotification));
    }
    // The watcher goes first: the watched one must not tell a freed object.
    {
        TProbe watched(nullptr, nullptr, "X");
        auto* watcher = new TProbe(nullptr, nullptr, "W");
        watched.FreeNotification(watcher);
        delete watcher;
        EXPECT_FALSE(watched.GetComponentState().Contains(csFreeNotification));
    }
    // Asked and then withdrawn: no news.
    {
        TProbe watcher(nullptr, nullptr, "W");
        auto* watched = new TProbe(nullptr, nullptr, "X");
        watcher.Watched = watched;
        watched->FreeNotification(&watcher);
        watched->RemoveFreeNotification(&watcher);
        delete watched;
        // No news came, so the pointer keeps its old value. It is compared with null and must not
        // be followed.
        EXPECT_NE(watcher.Watched, nullptr);
    }
}

TEST(ComponentTest, OwnerForwardsInsertAndRemoveToWhatItOwns)
{
    std::vector<std::string> log;
    TComponent form(nullptr);
    auto* grid = new TProbe(&form, &log, "Grid");
    auto* source = new TProbe(nullptr, nullptr, "Source");
    form.InsertComponent(source);
    grid->Watched = source;
    EXPECT_EQ(log, std::vector<std::string>{"Grid +Source"});
    log.clear();
    // The news goes out while the dying component still has its name, since the grid writes that
    // name to the log.
    delete source;
    EXPECT_EQ(log, std::vector<std::string>{"Grid -Source"});
    EXPECT_EQ(grid->Watched, nullptr);
    EXPECT_EQ(form.GetComponentCount(), 1);
}

// A form of many components, most of which do nothing with the news of the
// list: the ones that do still hear it, last first, as their places change
// and as plain components come to own or watch something.
TEST(ComponentTest, NewsReachesWhoeverCanUseItInListOrder)
{
    std::vector<std::string> log;
    TComponent form(nullptr);
    // Adds twenty components without names. The form then holds A at 0, plain ones at 1 to 20, the
    // holder at 21, B at 22 and plain ones at 23 to 42.
    auto plain = [&] {
        for (int i = 0; i < 20; ++i) new TComponent(&form);
    };
    auto* a = new TProbe(&form, &log, "A");
    plain();
    auto* holder = new TComponent(&form);
    auto* b = new TProbe(&form, &log, "B");
    plain();
    auto* inner = new TProbe(holder, &log, "Inner");   // the holder passes news on now
    // Place 3 lies in the first plain batch, so this is not a probe.
    auto* watcher = form.GetComponent(3);
    TComponent* nested = nullptr;

    struct Step {
        const char* What;
        std::function<void()> Do;
        std::vector<std::string> Heard;
    };
    // X and Y have no log of their own, so the expected lines come from A, B and Inner.
    auto* x = new TProbe(nullptr, nullptr, "X");
    auto* y = new TProbe(nullptr, nullptr, "Y");
    // The steps build on each other and must stay in this order. News runs from the last place to
    // the first: at the start B at 22, then the holder at 21 passing it to Inner, then A at 0.
    // Once B has moved to place 0 it hears last, after A at 1.
    const Step steps[] = {
        {"insert", [&] { form.InsertComponent(x); }, {"B +X", "Inner +X", "A +X"}},
        {"B moved first", [&] { b->SetComponentIndex(0); }, {}},
        {"insert after the move", [&] { form.InsertComponent(y); }, {"Inner +Y", "A +Y", "B +Y"}},
        {"the holder empties", [&] { delete inner; }, {"free Inner"}},
        {"a plain one inside the holder", [&] { nested = new TComponent(holder); }, {}},
        {"no one inside to tell", [&] { form.RemoveComponent(y); }, {"A -Y", "B -Y"}},
        {"insert again", [&] { form.InsertComponent(y); }, {"A +Y", "B +Y"}},
        // Plain components that come to watch X, one of them inside the
        // holder, drop the watch when X leaves the form, as every owned
        // component does.
        {"a plain one watches", [&] { watcher->FreeNotification(x); }, {}},
        {"the one inside watches", [&] { nested->FreeNotification(x); }, {}},
        {"X leaves the form", [&] { form.RemoveComponent(x); }, {"A -X", "B -X"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        log.clear();
        step.Do();
        EXPECT_EQ(log, step.Heard);
    }
    EXPECT_EQ(form.GetComponent(0)->GetName(), "B");
    EXPECT_EQ(a->GetComponentIndex(), 1);
    EXPECT_FALSE(watcher->GetComponentState().Contains(csFreeNotification));
    EXPECT_FALSE(nested->GetComponentState().Contains(csFreeNotification));
    EXPECT_FALSE(x->GetComponentState().Contains(csFreeNotification));
    // X left the form in the last step, so nothing else frees it; Y is still owned by the form.
    delete x;
}

#if !defined(NDEBUG) && defined(__GNUC__) && defined(__x86_64__)
// A class that hears its owner's news but does not say so would be left out
// of it and keep pointers to components already freed: debug builds stop.
class TForgetful : public TComponent {
public:
    using TComponent::TComponent;
    // Just passes the call on: overriding the method is enough to be caught, whatever the body
    // does.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
    }
};

TEST(ComponentDeathTest, AClassThatHearsNewsWithoutSayingSoStopsDebugBuilds)
{
    // The statement runs in a child process, so its abort does not end the test program.
    // TForgetful cannot be judged during its own insertion, because inside the base constructor
    // virtual calls still resolve to TComponent.
    EXPECT_DEATH(
        {
            TComponent form(nullptr);
            new TForgetful(&form);
            new TComponent(&form);   // the first news after its own judges it
        },
        "overrides Notification without OverridesNotification");
}
#endif

TEST(ComponentTest, InsertAndRemoveMoveOwnership)
{
    TComponent first(nullptr), second(nullptr);
    auto* c = new TComponent(&first);
    // Inserting takes the component from its former owner; no removal is needed first.
    second.InsertComponent(c);
    EXPECT_EQ(c->GetOwner(), &second);
    EXPECT_EQ(first.GetComponentCount(), 0);
    ASSERT_EQ(second.GetComponentCount(), 1);
    second.RemoveComponent(c);
    EXPECT_EQ(c->GetOwner(), nullptr);
    EXPECT_EQ(second.GetComponentCount(), 0);
    // After RemoveComponent nobody owns it, so the test must free it.
    delete c;

    auto* d = new TComponent(&first);
    auto* e = new TComponent(&first);
    e->SetComponentIndex(0);
    EXPECT_EQ(first.GetComponent(0), e);
    EXPECT_EQ(d->GetComponentIndex(), 1);
    EXPECT_THROW(first.GetComponent(2), EListError);
    // Frees d and e, whose pointers must not be used from here on.
    first.DestroyComponents();
    EXPECT_EQ(first.GetComponentCount(), 0);
}

TEST(ComponentTest, LoadingAndDesigningStates)
{
    TComponent form(nullptr);
    auto* probe = new TProbe(&form, nullptr, "P");
    // Sets both the loading and the reading flag, and Loaded takes both off.
    probe->Loading();
    EXPECT_TRUE(probe->GetComponentState().Contains(csLoading));
    EXPECT_TRUE(probe->GetComponentState().Contains(csReading));
    probe->Loaded();
    EXPECT_FALSE(probe->GetComponentState().Contains(csLoading));
    EXPECT_FALSE(probe->GetComponentState().Contains(csReading));
    EXPECT_EQ(probe->LoadedCalls, 1);

    // The flag spreads to components already owned, and one made later takes it over from its
    // owner. Switching it off reaches the late one too.
    form.SetDesigning(true);
    EXPECT_TRUE(probe->GetComponentState().Contains(csDesigning));
    auto* late = new TComponent(&form);
    EXPECT_TRUE(late->GetComponentState().Contains(csDesigning));
    form.SetDesigning(false);
    EXPECT_FALSE(late->GetComponentState().Contains(csDesigning));
}

}  // namespace

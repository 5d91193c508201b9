// Actions: the state an action keeps reaches every client at once, a click on
// any client runs it, and either side may go first.
#include "platform/controls/ActnList.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

class ActionsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        menu = new TMainMenu(form);
        file = new TMenuItem(menu);
        file->SetCaption("&File");
        menu->GetItems()->Add(file);
        item = new TMenuItem(menu);
        file->Add(item);
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(10, 10, 75, 25);
        action = new TAction(form);
        action->SetCaption("&Save");
        action->SetShortCut(TextToShortCut("Ctrl+S"));
        action->OnExecute = [this](TObject* Sender) {
            ran.push_back(static_cast<TBasicAction*>(Sender)->ActionComponent);
        };
        item->SetAction(action);
        button->SetAction(action);
        form->SetMenu(menu);
        form->Show();
        ProcessPendingMessages();
    }

    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TMenuItem* item = nullptr;
    TButton* button = nullptr;
    TAction* action = nullptr;
    std::vector<TComponent*> ran;
};

TEST_F(ActionsTest, LinkingTakesTheActionsStateWhole)
{
    EXPECT_EQ(item->GetCaption(), "&Save");
    EXPECT_EQ(item->ShortCut, scCtrl | 'S');
    EXPECT_EQ(button->GetCaption(), "&Save");
    EXPECT_EQ(action->GetClientCount(), 2);

    // An item linked to a disabled, hidden, checked action shows it so.
    auto* other = new TAction(form);
    other->SetEnabled(false);
    other->SetVisible(false);
    other->SetChecked(true);
    other->SetHint("h");
    other->SetImageIndex(3);
    auto* fresh = new TMenuItem(menu);
    fresh->SetCaption("kept?");
    fresh->SetAction(other);
    EXPECT_FALSE(fresh->GetEnabled());
    EXPECT_FALSE(fresh->GetVisible());
    EXPECT_TRUE(fresh->GetChecked());
    EXPECT_EQ(fresh->Hint, "h");
    EXPECT_EQ(fresh->ImageIndex, 3);
    EXPECT_EQ(fresh->GetCaption(), "");
    delete fresh;
}

TEST_F(ActionsTest, EverySetterReachesEveryClientAtOnce)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> itemShows, buttonShows;
    };
    const Case cases[] = {
        {"disabled", [&] { action->SetEnabled(false); }, [&] { return !item->GetEnabled(); },
         [&] { return !button->GetEnabled(); }},
        {"enabled again", [&] { action->SetEnabled(true); }, [&] { return item->GetEnabled(); },
         [&] { return button->GetEnabled(); }},
        {"hidden", [&] { action->SetVisible(false); }, [&] { return !item->GetVisible(); },
         [&] { return !button->GetVisible(); }},
        {"shown", [&] { action->SetVisible(true); }, [&] { return item->GetVisible(); },
         [&] { return button->GetVisible(); }},
        {"checked", [&] { action->SetChecked(true); }, [&] { return item->GetChecked(); }, [] { return true; }},
        {"renamed", [&] { action->SetCaption("另存[&A]"); }, [&] { return item->GetCaption() == "另存[&A]"; },
         [&] { return button->GetCaption() == "另存[&A]"; }},
        {"hint", [&] { action->SetHint("保存剖面"); }, [&] { return item->Hint == "保存剖面"; },
         [&] { return button->Hint == "保存剖面"; }},
        {"shortcut", [&] { action->SetShortCut(TextToShortCut("F2")); }, [&] { return item->ShortCut == VK_F2; },
         [] { return true; }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(c.itemShows()) << c.what;
        EXPECT_TRUE(c.buttonShows()) << c.what;
    }
}

TEST_F(ActionsTest, ClicksShortcutsAndMenusRunTheActionWithTheirClient)
{
    ClickAt(button, 20, 10);
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], button);
    EXPECT_EQ(ran[1], item);
    EXPECT_EQ(action->ActionComponent, nullptr);

    // Disabled: neither the control, the shortcut nor a direct Click runs it.
    action->SetEnabled(false);
    ClickAt(button, 20, 10);
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    item->Click();
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(ActionsTest, UpdateDecidesTheStateAClickActsOn)
{
    bool allowed = false;
    action->OnUpdate = [&](TObject*) { action->SetEnabled(allowed); };
    button->InitiateAction();
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_FALSE(item->GetEnabled());
    allowed = true;
    item->InitiateAction();
    EXPECT_TRUE(button->GetEnabled());
    // Execute asks Update first: the command cannot run in a state it no longer allows.
    allowed = false;
    EXPECT_FALSE(action->Execute());
    EXPECT_TRUE(ran.empty());
}

TEST_F(ActionsTest, AutoCheckAndGroupsToggleBeforeTheHandler)
{
    std::vector<bool> seen;
    action->AutoCheck = true;
    action->OnExecute = [&](TObject*) { seen.push_back(action->GetChecked()); };
    item->Click();
    item->Click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(item->GetChecked());

    // In a group a checked action stays checked, and checking one unchecks the rest.
    auto* other = new TAction(form);
    for (TAction* a : {action, other}) a->SetGroupIndex(1);
    auto* otherItem = new TMenuItem(menu);
    file->Add(otherItem);
    otherItem->SetAction(other);
    other->AutoCheck = true;
    action->Execute();
    EXPECT_TRUE(item->GetChecked());
    action->Execute();
    EXPECT_TRUE(item->GetChecked());
    otherItem->Click();
    EXPECT_TRUE(otherItem->GetChecked());
    EXPECT_FALSE(item->GetChecked());
    EXPECT_FALSE(action->GetChecked());
}

TEST_F(ActionsTest, EitherSideMayGoFirst)
{
    // The client goes: the action forgets its link.
    delete button;
    EXPECT_EQ(action->GetClientCount(), 1);
    action->SetEnabled(false);
    EXPECT_FALSE(item->GetEnabled());

    // The action goes: the item keeps what it showed and runs nothing.
    delete action;
    EXPECT_EQ(item->GetAction(), nullptr);
    EXPECT_FALSE(item->GetEnabled());
    item->SetEnabled(true);
    item->Click();
    EXPECT_TRUE(ran.empty());

    // Unlinking leaves the client as it was and free to follow its OnClick.
    auto* again = new TAction(form);
    again->SetCaption("x");
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    item->SetAction(again);
    item->SetAction(nullptr);
    EXPECT_EQ(again->GetClientCount(), 0);
    EXPECT_EQ(item->GetCaption(), "x");
    item->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ActionsTest, OnlyBarItemsTellTheFormTheBarChanged)
{
    int changes = 0;
    TNotifyEvent formHandler = menu->OnChange;
    menu->OnChange = [&](TObject* S) {
        ++changes;
        formHandler(S);
    };
    action->SetEnabled(false);          // a drop-down item: drawn when it drops
    EXPECT_EQ(changes, 0);
    auto* barAction = new TAction(form);
    barAction->SetCaption("&File");
    file->SetAction(barAction);         // same caption, nothing new to draw
    EXPECT_EQ(changes, 0);
    barAction->SetEnabled(false);
    barAction->SetEnabled(false);       // no change, no news
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(file->GetEnabled());
    barAction->SetVisible(false);
    EXPECT_EQ(changes, 2);
    // The form stops listening when it lets the menu go.
    form->SetMenu(nullptr);
    EXPECT_FALSE(menu->OnChange);
}

}  // namespace

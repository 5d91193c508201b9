#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/navbar/dxNavBarStyles.h"

namespace {

class NavBarStreamingTest : public NavBarFormTest {
protected:
    TdxNavBarItem* Item(const char* AName, const char* ACaption)
    {
        TdxNavBarItem* item = Bar->GetItems()->Add();
        item->SetName(AName);
        item->SetCaption(ACaption);
        return item;
    }
    // A bar with two items, two groups linking them (one hidden and
    // collapsed) and a style item, on the form.
    void BuildBar()
    {
        ShowForm();
        Bar = new TdxNavBar(Form);
        Bar->SetName("nbMain");
        Bar->SetParent(Form);
        TdxNavBarItem* dir = Item("nbWorkDir", "工程目录");
        dir->SetSmallImageIndex(3);
        TdxNavBarItem* info = Item("nbWorkInfo", "工程信息");
        info->SetEnabled(false);
        TdxNavBarGroup* work = Bar->GetGroups()->Add();
        work->SetName("bgWork");
        work->SetCaption("工程管理");
        work->CreateLink(info);
        work->CreateLink(dir);
        TdxNavBarGroup* section = Bar->GetGroups()->Add();
        section->SetName("bgSection");
        section->SetCaption("剖面视图");
        section->SetVisible(false);
        section->SetExpanded(false);
        section->CreateLink(info);
        Bar->GetStyles()->Add()->SetName("stStyle0");
    }
    String Written()
    {
        TStringStream stream;
        stream.WriteComponent(Form);
        return stream.GetDataString();
    }
    // The bar the bytes give Into (a new form when none), after Prepare.
    TdxNavBar* ReadBack(const String& ABytes, const std::function<void(TForm*)>& Prepare = nullptr)
    {
        Other.reset(new TForm(nullptr));
        if (Prepare) Prepare(Other.get());
        TStringStream stream(ABytes);
        stream.ReadComponent(Other.get());
        return dynamic_cast<TdxNavBar*>(Other->FindComponent("nbMain"));
    }
    // The work group's panel, made by the group as a user switching it on.
    TdxNavBarGroupControl* WorkPanel()
    {
        TdxNavBarGroup* work = Bar->GetGroups()->Items(0);
        work->SetUseControl(true);
        return work->GetControl();
    }
    static bool Holds(const String& ABytes, const String& AText) { return ABytes.find(AText) != String::npos; }
    void TearDown() override
    {
        Other.reset();
        NavBarFormTest::TearDown();
    }
    std::unique_ptr<TForm> Other;
};

String IdentValue(const String& APath, const String& AIdent)
{
    return String(1, char(APath.size())) + APath + char(vaIdent) + char(AIdent.size()) + AIdent;
}

TEST_F(NavBarStreamingTest, GroupsItemsAndLinksAreReadBackIntoTheirLists)
{
    BuildBar();
    TdxNavBarItem* info = Bar->GetItems()->Items(1);
    TStringStream stream(Written());
    std::unique_ptr<TForm> other(new TForm(nullptr));
    stream.ReadComponent(other.get());

    auto* bar = dynamic_cast<TdxNavBar*>(other->FindComponent("nbMain"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), other.get());
    ASSERT_EQ(bar->GetItems()->Count(), 2);
    TdxNavBarItem* readDir = bar->GetItems()->Items(0);
    TdxNavBarItem* readInfo = bar->GetItems()->Items(1);
    EXPECT_EQ(readDir->GetName(), "nbWorkDir");
    EXPECT_EQ(readDir->GetSmallImageIndex(), 3);
    EXPECT_EQ(readDir->GetLargeImageIndex(), -1);
    EXPECT_EQ(readInfo->GetCaption(), "工程信息");
    EXPECT_FALSE(readInfo->GetEnabled());
    EXPECT_EQ(readInfo->GetNavBar(), bar);
    ASSERT_EQ(bar->GetGroups()->Count(), 2);
    TdxNavBarGroup* readWork = bar->GetGroups()->Items(0);
    EXPECT_EQ(readWork->GetCaption(), "工程管理");
    EXPECT_EQ(readWork->GetParentComponent(), bar);
    // The links name the new bar's items, in their order.
    ASSERT_EQ(readWork->LinkCount(), 2);
    EXPECT_EQ(readWork->Links(0)->GetItem(), readInfo);
    EXPECT_EQ(readWork->Links(1)->GetItem(), readDir);
    TdxNavBarGroup* readSection = bar->GetGroups()->Items(1);
    EXPECT_FALSE(readSection->GetVisible());
    EXPECT_FALSE(readSection->GetExpanded());
    ASSERT_EQ(readSection->LinkCount(), 1);
    EXPECT_EQ(readSection->Links(0)->GetItem(), readInfo);
    ASSERT_EQ(bar->GetStyles()->Count(), 1);
    EXPECT_EQ(bar->GetStyles()->Items(0)->GetName(), "stStyle0");
    // The first bar keeps its own.
    EXPECT_EQ(Bar->GetGroups()->Items(0)->Links(0)->GetItem(), info);
}

// Cut at every byte, the bar's stream is refused each time, naming the class
// it was reading (the bar's, or the form's at the form's own end), and the
// new form keeps no group, item or control.
TEST_F(NavBarStreamingTest, ABarStreamCutAtEveryByteIsRefused)
{
    BuildBar();
    testsupport::ExpectEveryCutRefused(Written(), {"TdxNavBar", "TForm"});
}

// Every style property of a group and of an item names a style item of the
// bar, and the read group or item names the read bar's style item of that
// name; a style property that names none is not stored at all.
TEST_F(NavBarStreamingTest, StylePropertiesOfGroupsAndItemsNameTheReadStyleItems)
{
    BuildBar();
    Bar->GetStyles()->Add()->SetName("stStyle1");
    EXPECT_FALSE(Holds(Written(), "StyleHeader")) << "a group without styles stores one";
    TdxNavBarGroup* work = Bar->GetGroups()->Items(0);
    TdxNavBarItem* dir = Bar->GetItems()->Items(0);
    using G = TdxNavBarGroup;
    using I = TdxNavBarItem;
    const char* const groupNames[] = {"StyleBackground",          "StyleControl",
                                      "StyleHeader",              "StyleHeaderActive",
                                      "StyleHeaderActiveHotTracked", "StyleHeaderActivePressed",
                                      "StyleHeaderHotTracked",    "StyleHeaderPressed"};
    const G::TStyleIndex groupStyles[] = {G::sBackground,           G::sControl,           G::sHeader,
                                          G::sHeaderActive,         G::sHeaderActiveHotTracked,
                                          G::sHeaderActivePressed,  G::sHeaderHotTracked,   G::sHeaderPressed};
    const std::pair<const char*, I::TStyleIndex> itemStyles[] = {
        {"Style", I::sStyle}, {"StyleDisabled", I::sDisabled}, {"StyleHotTracked", I::sHotTracked},
        {"StylePressed", I::sPressed}};
    // Neighbours name different style items, so that a property read into
    // the wrong place shows.
    for (int i = 0; i < G::StyleCount; ++i) work->SetStyle(groupStyles[i], Bar->GetStyles()->Items(i % 2));
    for (int i = 0; i < I::StyleCount; ++i) dir->SetStyle(itemStyles[i].second, Bar->GetStyles()->Items((i + 1) % 2));
    const String bytes = Written();
    for (int i = 0; i < G::StyleCount; ++i)
        EXPECT_TRUE(Holds(bytes, IdentValue(groupNames[i], i % 2 ? "stStyle1" : "stStyle0"))) << groupNames[i];

    TdxNavBar* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetStyles()->Count(), 2);
    TdxNavBarGroup* readWork = read->GetGroups()->Items(0);
    for (int i = 0; i < G::StyleCount; ++i)
        EXPECT_EQ(readWork->GetStyle(groupStyles[i]), read->GetStyles()->Items(i % 2)) << groupNames[i];
    TdxNavBarItem* readDir = read->GetItems()->Items(0);
    for (int i = 0; i < I::StyleCount; ++i)
        EXPECT_EQ(readDir->GetStyle(itemStyles[i].second), read->GetStyles()->Items((i + 1) % 2))
            << itemStyles[i].first;
    // The other group and item name none.
    for (G::TStyleIndex style : groupStyles) EXPECT_EQ(read->GetGroups()->Items(1)->GetStyle(style), nullptr);
    for (const auto& [name, style] : itemStyles) EXPECT_EQ(read->GetItems()->Items(1)->GetStyle(style), nullptr) << name;
}

// An item shows what its action shows while the two agree: those values are
// not stored, and the read item takes them from the action again once the
// form is read. A value of the item's own is stored and kept.
TEST_F(NavBarStreamingTest, AnItemStoresOnlyTheValuesItsActionDoesNotGiveIt)
{
    BuildBar();
    auto action = [](TComponent* AOwner) {
        auto* a = new TAction(AOwner);
        a->SetName("actOpen");
        a->SetCaption("打开工程");
        a->SetHint("打开一个工程");
        a->SetImageIndex(4);
        a->SetEnabled(false);
        a->SetVisible(true);
        return a;
    };
    // Not the form's: a form stream holds no actions, it names one the form
    // read into already has.
    std::unique_ptr<TAction> source(action(nullptr));
    TdxNavBarItem* dir = Bar->GetItems()->Items(0);
    dir->SetAction(source.get());
    ASSERT_EQ(dir->GetCaption(), "打开工程");
    const struct {
        const char* What;
        std::function<void(TdxNavBarItem*)> Own;   // nullptr: all taken from the action
        std::vector<const char*> Stored;
        std::function<void(TdxNavBarItem*)> Check;
    } cases[] = {
        {"everything from the action", nullptr, {},
         [](TdxNavBarItem* I) {
             EXPECT_EQ(I->GetCaption(), "打开工程");
             EXPECT_EQ(I->GetHint(), "打开一个工程");
             EXPECT_EQ(I->GetLargeImageIndex(), 4);
             EXPECT_EQ(I->GetSmallImageIndex(), 4);
             EXPECT_FALSE(I->GetEnabled());
         }},
        {"a caption of its own", [](TdxNavBarItem* I) { I->SetCaption("工程目录"); }, {"Caption"},
         [](TdxNavBarItem* I) { EXPECT_EQ(I->GetCaption(), "工程目录"); }},
        {"a hint of its own", [](TdxNavBarItem* I) { I->SetHint("别的"); }, {"Hint"},
         [](TdxNavBarItem* I) { EXPECT_EQ(I->GetHint(), "别的"); }},
        // One image of its own unlinks both: both are stored.
        {"an image of its own", [](TdxNavBarItem* I) { I->SetSmallImageIndex(5); },
         {"LargeImageIndex", "SmallImageIndex"},
         [](TdxNavBarItem* I) {
             EXPECT_EQ(I->GetSmallImageIndex(), 5);
             EXPECT_EQ(I->GetLargeImageIndex(), 4);
         }},
        {"hidden on its own", [](TdxNavBarItem* I) { I->SetVisible(false); }, {"Visible"},
         [](TdxNavBarItem* I) { EXPECT_FALSE(I->GetVisible()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        dir->SetAction(nullptr);
        dir->SetVisible(true);
        dir->SetAction(source.get());
        if (c.Own) c.Own(dir);
        const String bytes = Written();
        EXPECT_TRUE(Holds(bytes, IdentValue("Action", "actOpen")));
        for (const char* name : {"Caption", "Hint", "LargeImageIndex", "SmallImageIndex", "Enabled", "Visible"}) {
            // Only the dir item's own section is looked at (the groups'
            // links name it before it).
            const String header = "\x0DTdxNavBarItem";
            const size_t at = bytes.find(header + "\x09nbWorkDir"), next = bytes.find(header, at + 1);
            ASSERT_NE(at, String::npos);
            const String section = bytes.substr(at, next - at);
            const bool own = std::find_if(c.Stored.begin(), c.Stored.end(), [name](const char* N) {
                                 return String(N) == name;
                             }) != c.Stored.end();
            EXPECT_EQ(Holds(section, String(1, char(strlen(name))) + name), own) << name;
        }
        TdxNavBar* read = ReadBack(bytes, [&action](TForm* F) { action(F); });
        ASSERT_NE(read, nullptr);
        TdxNavBarItem* readDir = read->GetItems()->Items(0);
        EXPECT_EQ(readDir->GetAction(), Other->FindComponent("actOpen"));
        c.Check(readDir);
    }
}

// A group's panel is written after the groups with the index of its group
// and the height it was given, and read back it is that group's panel again.
TEST_F(NavBarStreamingTest, AGroupPanelIsReadBackAsItsGroupsPanel)
{
    BuildBar();
    TdxNavBarGroupControl* panel = WorkPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetName(), "bgWorkControl");
    panel->SetUseStyle(true);
    panel->SetAlignment(taLeftJustify);
    panel->SetOriginalHeight(120);
    const String bytes = Written();
    EXPECT_LT(bytes.find("bgSection"), bytes.find("bgWorkControl")) << "the panel is written before the groups";
    EXPECT_TRUE(Holds(bytes, String("\x0AGroupIndex") + char(vaInt8) + '\0'));
    EXPECT_TRUE(Holds(bytes, String("\x0EOriginalHeight") + char(vaInt8) + char(120)));

    TdxNavBar* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    auto* readPanel = dynamic_cast<TdxNavBarGroupControl*>(Other->FindComponent("bgWorkControl"));
    ASSERT_NE(readPanel, nullptr);
    TdxNavBarGroup* readWork = read->GetGroups()->Items(0);
    EXPECT_EQ(readPanel->GetParent(), read);
    EXPECT_EQ(readPanel->GetGroup(), readWork);
    EXPECT_EQ(readWork->GetControl(), readPanel);
    EXPECT_TRUE(readWork->GetUseControl());
    EXPECT_TRUE(readWork->GetShowControl());
    EXPECT_EQ(read->GetGroups()->Items(1)->GetControl(), nullptr);
    EXPECT_TRUE(readPanel->GetUseStyle());
    EXPECT_EQ(readPanel->GetAlignment(), taLeftJustify);
    EXPECT_EQ(readPanel->GetOriginalHeight(), 120);
}

// A panel whose group index names no group of the bar is refused with the panel's message; so is every cut of
// the stream. The form read into keeps nothing.
TEST_F(NavBarStreamingTest, APanelNamingNoFreeGroupIsRefused)
{
    BuildBar();
    WorkPanel();
    const String bytes = Written();
    const String message = "非法的TdxNavBarGroupControl 父或组。";
    const String index = String("\x0AGroupIndex");
    const size_t at = bytes.find(index);
    ASSERT_NE(at, String::npos);
    // The value as written: an 8-bit integer 0.
    const String written = bytes.substr(at, index.size() + 2);
    ASSERT_EQ(written, index + char(vaInt8) + '\0');
    for (int value : {-1, 2, 1000}) {
        SCOPED_TRACE(value);
        testsupport::ExpectDamageRefused(bytes, written, index + testsupport::IntegerValue(value, 4), message,
                                         "a group index outside the groups");
    }
    testsupport::ExpectEveryCutRefused(bytes, {"TdxNavBar", "TForm", "TdxNavBarGroupControl"});
}

// A panel that moved to another group in a read that is refused later (by
// a second panel naming no group) is its first group's panel again.
TEST_F(NavBarStreamingTest, ARefusedReadLeavesEachPanelWithTheGroupItHad)
{
    BuildBar();
    WorkPanel();
    Bar->GetGroups()->Items(1)->SetUseControl(true);
    const String bytes = Written();
    auto indexAt = [&bytes](size_t AFrom) { return bytes.find("\x0AGroupIndex", AFrom); };
    const size_t first = indexAt(0), second = indexAt(first + 1);
    ASSERT_NE(second, String::npos);
    ASSERT_LT(bytes.find("bgWorkControl"), first) << "the work group's panel is written first";
    String damaged = bytes;
    damaged[second + 12] = 7;   // the section panel names no group
    damaged[first + 12] = 1;    // the work panel moves to the section group

    ReadBack(bytes);
    delete Other->FindComponent("bgSectionControl");
    auto* bar = dynamic_cast<TdxNavBar*>(Other->FindComponent("nbMain"));
    auto* panel = dynamic_cast<TdxNavBarGroupControl*>(Other->FindComponent("bgWorkControl"));
    ASSERT_NE(panel, nullptr);
    TdxNavBarGroup* work = bar->GetGroups()->Items(0);
    TdxNavBarGroup* section = bar->GetGroups()->Items(1);
    ASSERT_EQ(section->GetControl(), nullptr);
    const int components = Other->GetComponentCount();
    testsupport::ExpectReadRefused(damaged, Other.get(), {"非法的TdxNavBarGroupControl 父或组。"});
    EXPECT_EQ(Other->GetComponentCount(), components);
    EXPECT_EQ(panel->GetGroup(), work);
    EXPECT_EQ(work->GetControl(), panel);
    EXPECT_EQ(section->GetControl(), nullptr);
    EXPECT_TRUE(work->GetUseControl());
    EXPECT_FALSE(section->GetUseControl());
    EXPECT_FALSE(section->GetShowControl());
}

}  // namespace

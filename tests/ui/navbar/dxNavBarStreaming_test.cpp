#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Filer.h"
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
};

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

}  // namespace

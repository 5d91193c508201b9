// The frame controller: what reaches the attached list boxes, filtered by
// each one's notification set, and how attaching, copying and freeing go.
#include <gtest/gtest.h>

#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzFrameController.h"
#include "ui/extra/lists/RzListBox.h"

namespace {

class TCountingController : public TRzFrameController {
public:
    using TRzFrameController::TRzFrameController;
    std::vector<TRzFrameControllerProperty> applied;
    void ApplyProperty(TControl* Control, TRzFrameControllerProperty Property) override
    {
        applied.push_back(Property);
        TRzFrameController::ApplyProperty(Control, Property);
    }
};

class RzFrameControllerTest : public ListControlsTest {
protected:
    void SetUp() override
    {
        ListControlsTest::SetUp();
        form = new TForm(Application);
        a = new TRzCustomListBox(form);
        b = new TRzCustomListBox(form);
        for (auto* l : {a, b}) l->SetParent(form);
    }
    void TearDown() override
    {
        delete form;
        ListControlsTest::TearDown();
    }
    TForm* form = nullptr;
    TRzCustomListBox* a = nullptr;
    TRzCustomListBox* b = nullptr;
};

TEST_F(RzFrameControllerTest, SettingsReachEveryControlThatAcceptsThem)
{
    auto* c = new TRzFrameController(form);
    c->SetFrameColor(clRed);
    c->SetColor(clInfoBk);
    b->SetFrameControllerNotifications(fccAll & ~(1u << fcpColor));
    a->SetFrameController(c);
    b->SetFrameController(c);
    EXPECT_EQ(a->GetFrameColor(), clRed);
    EXPECT_EQ(b->GetFrameColor(), clRed);
    EXPECT_EQ(a->GetColor(), clInfoBk);
    EXPECT_EQ(b->GetColor(), clWindow);   // no fcpColor: keeps its own
    c->SetFrameStyle(fsLowered);
    c->SetColor(clYellow);
    EXPECT_EQ(a->GetFrameStyle(), fsLowered);
    EXPECT_EQ(b->GetFrameStyle(), fsLowered);
    EXPECT_EQ(a->GetColor(), clYellow);
    EXPECT_EQ(b->GetColor(), clWindow);
    c->SetFrameSides(TSides{sdLeft, sdBottom});
    EXPECT_EQ(a->GetFrameSides(), (TSides{sdLeft, sdBottom}));
    // Hot tracking makes the frame visible, on the controller and the controls.
    c->SetFrameHotTrack(true);
    EXPECT_TRUE(c->GetFrameVisible());
    EXPECT_TRUE(a->GetFrameVisible());
    EXPECT_TRUE(a->GetFrameHotTrack());
    EXPECT_EQ(a->GetFrameSides(), AllSides());
}

TEST_F(RzFrameControllerTest, ColourTakesTheFocusColourAlongOnlyWhileEqual)
{
    TRzFrameController c(nullptr);
    c.SetColor(clInfoBk);
    EXPECT_EQ(c.GetFocusColor(), clInfoBk);
    c.SetFocusColor(clYellow);
    c.SetColor(clWhite);
    EXPECT_EQ(c.GetFocusColor(), clYellow);
    c.SetParentColor(true);
    c.SetColor(clAqua);
    EXPECT_FALSE(c.GetParentColor());
}

TEST_F(RzFrameControllerTest, AttachOnceAssignPushesOnceAndFreeingDetaches)
{
    auto* c = new TCountingController(form);
    a->SetFrameController(c);
    c->Attach(a);
    EXPECT_EQ(c->ControlCount(), 1);
    EXPECT_EQ(c->applied, (std::vector<TRzFrameControllerProperty>{fcpAll}));
    b->SetFrameController(c);
    c->applied.clear();
    TRzFrameController source(nullptr);
    source.SetFrameColor(clRed);
    source.SetFrameStyle(fsRaised);
    source.SetDisabledColor(clSilver);
    c->Assign(&source);
    EXPECT_EQ(c->applied, (std::vector<TRzFrameControllerProperty>{fcpAll, fcpAll}));
    EXPECT_EQ(b->GetFrameStyle(), fsRaised);
    EXPECT_EQ(b->GetDisabledColor(), clSilver);

    delete b;   // a freed control leaves the controller's list
    b = nullptr;
    EXPECT_EQ(c->ControlCount(), 1);
    delete c;   // a freed controller leaves no reference behind
    EXPECT_EQ(a->GetFrameController(), nullptr);
}

// The storage component starts as an INI file under the current user's key
// with every access; any change has it opened anew. The controller lets a
// storage freed elsewhere go.
TEST_F(RzFrameControllerTest, TheStorageReferenceIsDroppedWhenTheStorageGoes)
{
    auto* storage = new TRzRegIniFile(form);
    EXPECT_EQ(storage->GetPathType(), ptIniFile);
    EXPECT_EQ(storage->GetRegKey(), hkeyCurrentUser);
    EXPECT_EQ(storage->GetRegAccess(), TRzRegAccess{keyAllAccess});
    storage->SetPath("");
    storage->SetRegKey(hkeyCurrentUser);
    EXPECT_FALSE(storage->GetReopenNeeded());   // nothing changed
    storage->SetPath("/tmp/工程设置.ini");
    EXPECT_TRUE(storage->GetReopenNeeded());
    auto* c = new TRzFrameController(form);
    c->SetRegIniFile(storage);
    EXPECT_EQ(c->GetRegIniFile(), storage);
    delete storage;
    EXPECT_EQ(c->GetRegIniFile(), nullptr);
    // A controller gone first leaves the storage nothing to tell.
    auto* other = new TRzRegIniFile(form);
    c->SetRegIniFile(other);
    delete c;
    delete other;
}

}  // namespace

// What a form and a dock site store in a form stream: the values set away
// from their defaults come back in a fresh component, and a fresh one
// stores none of them.
#include <algorithm>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using FormProperties = ControlsTest;

const std::vector<String> kFormNames = {"FormStyle", "BorderStyle", "BorderIcons", "Position",     "WindowState",
                                        "TileMode",  "KeyPreview",  "Menu",        "WindowMenu",   "DragKind",
                                        "DragMode",  "DockSite",    "UseDockManager"};

std::vector<String> StoredOf(TObject* O, const std::vector<String>& Among)
{
    std::vector<String> out;
    for (const TPropInfo* info : GetPropList(O))
        if (std::find(Among.begin(), Among.end(), info->Name) != Among.end() && IsStoredProp(O, *info))
            out.push_back(info->Name);
    return out;
}

// Written and read into a fresh one of another owner (a name is unique only
// among one owner's components).
template <typename T>
T* ReadBack(T* Source, TComponent* Owner)
{
    TMemoryStream stream;
    stream.WriteComponent(Source);
    stream.SetPosition(0);
    auto* read = new T(Owner);
    stream.ReadComponent(read);
    return read;
}

TEST_F(FormProperties, AFormKeepsItsStyleBorderPlaceAndStateThroughAStream)
{
    auto* source = new TForm(Application);
    source->SetName("Frame");
    EXPECT_EQ(StoredOf(source, kFormNames), std::vector<String>{});
    source->SetFormStyle(fsMDIForm);
    source->SetBorderStyle(bsDialog);
    source->BorderIcons = TBorderIcons{biSystemMenu, biHelp};
    source->SetPosition(poScreenCenter);
    source->SetWindowState(wsMaximized);
    source->TileMode = tbVertical;
    source->KeyPreview = true;
    source->DragKind = dkDock;
    source->SetDragMode(dmAutomatic);
    source->SetDockSite(true);
    source->SetUseDockManager(true);
    EXPECT_EQ(StoredOf(source, kFormNames),
              (std::vector<String>{"DragKind", "DragMode", "DockSite", "UseDockManager", "FormStyle", "BorderStyle",
                                   "BorderIcons", "Position", "WindowState", "TileMode", "KeyPreview"}));

    auto* other = new TForm(Application);
    TForm* read = ReadBack(source, other);
    EXPECT_EQ(read->GetFormStyle(), fsMDIForm);
    EXPECT_EQ(read->GetBorderStyle(), bsDialog);
    EXPECT_EQ(read->BorderIcons, (TBorderIcons{biSystemMenu, biHelp}));
    EXPECT_EQ(read->GetPosition(), poScreenCenter);
    EXPECT_EQ(read->GetWindowState(), wsMaximized);
    EXPECT_EQ(read->TileMode, tbVertical);
    EXPECT_TRUE(read->KeyPreview);
    EXPECT_EQ(read->DragKind, dkDock);
    EXPECT_EQ(read->GetDragMode(), dmAutomatic);
    EXPECT_TRUE(read->GetDockSite());
    EXPECT_NE(read->GetDockManager(), nullptr);
    // Read, the frame makes its client window once it has one.
    read->Show();
    EXPECT_NE(read->GetClientHandle(), nullptr);

    // The menus are named components: only a menu of the right kind is taken.
    auto* panel = new TPanel(read);
    const TPropInfo* menu = GetPropInfo(read, "Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Reference);
    EXPECT_THROW(menu->SetObject(*read, panel), EPropertyError);
    EXPECT_EQ(read->GetMenu(), nullptr);
}

// A panel tiles what docks on it unless told not to: only that is stored.
TEST_F(FormProperties, APanelStoresItsDockManagerOnlyWhenItHasNone)
{
    auto* form = new TForm(Application);
    auto* source = new TPanel(form);
    source->SetName("Site");
    EXPECT_EQ(StoredOf(source, kFormNames), std::vector<String>{});
    source->SetDockSite(true);
    source->SetUseDockManager(false);
    EXPECT_EQ(StoredOf(source, kFormNames), (std::vector<String>{"DockSite", "UseDockManager"}));
    TPanel* read = ReadBack(source, Application);
    EXPECT_TRUE(read->GetDockSite());
    EXPECT_FALSE(read->GetUseDockManager());
    EXPECT_EQ(read->GetDockManager(), nullptr);
}

}  // namespace

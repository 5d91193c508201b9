// Which of the look properties every control can publish (font, colour,
// hints, anchors, constraints, pop-up menu, tab order) each of the library's
// controls publishes, that a fresh one stores none of them, and that a
// stream naming one a control does not publish is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxListBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/filter/cxFilterControl.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

using PublishedControlLook = UserInterfaceTest;

const std::vector<String> kLook = {"Anchors",    "Color",          "Constraints", "Font",     "Hint",    "ParentColor",
                                   "ParentFont", "ParentShowHint", "PopupMenu",   "ShowHint", "TabOrder"};

struct Row {
    const char* what;
    std::function<TControl*()> make;
    std::vector<String> unpublished;  // the rest of kLook is published
};

TEST_F(PublishedControlLook, EachControlPublishesWhatItsClassDoesAndAFreshOneStoresNone)
{
    const std::vector<String> gridLess = {"Color", "Hint", "ParentColor", "ParentShowHint", "ShowHint"};
    const std::vector<String> styled = {"Color", "Font", "Hint"};
    const std::vector<Row> rows = {
        {"grid", [] { return new TcxGrid(nullptr); }, gridLess},
        {"vertical grid", [] { return new TcxVerticalGrid(nullptr); }, gridLess},
        {"page control", [] { return new TcxPageControl(nullptr); }, {"Color", "Hint", "ParentColor"}},
        {"page", [] { return new TcxTabSheet(nullptr); }, {"Anchors", "Hint", "TabOrder"}},
        {"navigation bar",
         [] { return new TdxNavBar(nullptr); },
         {"Hint", "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder"}},
        {"text edit", [] { return new TcxTextEdit(nullptr); }, styled},
        {"combo box", [] { return new TcxComboBox(nullptr); }, styled},
        {"memo", [] { return new TcxMemo(nullptr); }, styled},
        {"radio group", [] { return new TcxRadioGroup(nullptr); }, styled},
        {"list box", [] { return new TcxListBox(nullptr); }, styled},
        {"check list box", [] { return new TcxCheckListBox(nullptr); }, styled},
        {"image", [] { return new TcxImage(nullptr); }, {"Color", "Font", "Hint", "ParentFont", "ShowHint"}},
        {"skinned panel",
         [] { return new TsuiPanel(nullptr); },
         {"Constraints", "Hint", "ParentColor", "ParentFont", "ParentShowHint", "ShowHint"}},
        {"button", [] { return new TcxButton(nullptr); }, {}},
        {"filter control", [] { return new TcxFilterControl(nullptr); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TControl> control(row.make());
        for (const String& name : kLook) {
            const bool unpublished =
                std::find(row.unpublished.begin(), row.unpublished.end(), name) != row.unpublished.end();
            const TPropInfo* info = GetPropInfo(control.get(), name);
            EXPECT_EQ(info == nullptr, unpublished) << name;
            EXPECT_EQ(IsPublishedProp(control.get(), name), !unpublished) << name;
            if (info)
                EXPECT_FALSE(testsupport::StoresAnything(control.get(), *info)) << name << " is stored by a fresh one";
        }
    }
}

// A grid's stream that names a colour, which a grid does not publish, is
// refused naming the grid's class and the property.
TEST_F(PublishedControlLook, AStreamNamingAnUnpublishedOneIsRefused)
{
    std::unique_ptr<TcxGrid> grid(new TcxGrid(nullptr));
    grid->SetName("Grid1");
    grid->GetFont()->SetHeight(-20);
    TStringStream out;
    out.WriteComponent(grid.get());
    String bytes = out.GetDataString();
    const String height =
        "\x0B"
        "Font.Height";
    const size_t at = bytes.find(height);
    ASSERT_NE(at, String::npos);
    bytes.replace(at, height.size(),
                  "\x05"
                  "Color");
    std::unique_ptr<TcxGrid> read(new TcxGrid(nullptr));
    TStringStream in(bytes);
    try {
        in.ReadComponent(read.get());
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("TcxGrid.Color"), String::npos) << E.Message;
    }
    EXPECT_NE(read->GetFont()->GetHeight(), -20);
}

}  // namespace

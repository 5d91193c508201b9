// Which of the look properties every control can publish (font, colour,
// hints, anchors, constraints, pop-up menu, tab order) each of the library's
// controls publishes, that a fresh one stores none of them, and that a
// stream naming one a control does not publish is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxListBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxGroupBox.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/extra/lists/RzChkLst.h"
#include "ui/extra/oldedit/dxDBEdit.h"
#include "ui/extra/shell/cxShellListView.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiTitleBar.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/filter/cxFilterControl.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

using PublishedControlLook = UserInterfaceTest;

// The first test walks this list and looks each name up in a row's own list, so a name misspelt in
// a row is passed over there and shows up as a property wrongly expected to be published. A name
// added here is expected of each row's control unless that row lists it as unpublished.
const std::vector<String> kLook = {"Anchors",    "Color",          "Constraints", "Font",     "Hint",    "ParentColor",
                                   "ParentFont", "ParentShowHint", "PopupMenu",   "ShowHint", "TabOrder"};

// One control under test. The makers pass no owner, so whoever calls make must free the result;
// the test puts it straight into a unique_ptr.
struct Row {
    const char* what;
    std::function<TControl*()> make;
    std::vector<String> unpublished;  // the rest of kLook is published
};

// Each row's control is built fresh and asked about all of kLook, so both directions are checked:
// a property that disappears from a class fails, and so does one that is newly published. An empty
// list in a row means the control publishes everything in kLook.
TEST_F(PublishedControlLook, EachControlPublishesWhatItsClassDoesAndAFreshOneStoresNone)
{
    // Shared by the two grids. A class that begins to differ from the others using one of these
    // lists needs a list of its own in its row, since a change here moves the expectation for them
    // all.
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
        {"check list", [] { return new TRzCheckList(nullptr); }, {}},
        {"data-aware older edit", [] { return new TdxDBEdit(nullptr); }, {"Hint"}},
        {"shell list view", [] { return new TcxShellListView(nullptr); }, styled},
        {"skinned title bar",
         [] { return new TsuiTitleBar(nullptr); },
         {"Anchors", "Color", "Constraints", "Hint", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu",
          "ShowHint", "TabOrder"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TControl> control(row.make());
        for (const String& name : kLook) {
            // True when the row names the property as one its control lacks. For the text edit,
            // "Color" gives true and "Anchors" gives false, so the first must have no property
            // info and the second must have it.
            const bool unpublished =
                std::find(row.unpublished.begin(), row.unpublished.end(), name) != row.unpublished.end();
            // The lookup gives null for a property the class does not publish. That is an expected
            // answer here, so the storage check further down runs under a test for null.
            // IsPublishedProp is asked as well, because the two ways of asking have to agree.
            const TPropInfo* info = GetPropInfo(control.get(), name);
            EXPECT_EQ(info == nullptr, unpublished) << name;
            EXPECT_EQ(IsPublishedProp(control.get(), name), !unpublished) << name;
            if (info)
                EXPECT_FALSE(testsupport::StoresAnything(control.get(), *info)) << name << " is stored by a fresh one";
        }
    }
}

// The frame, docking, reading-order and caption properties every windowed
// control could publish, and which of them each registered windowed control
// keeps: the rest it does not publish, and a stream giving it one of them is
// refused naming the class and the property, the control keeping its name.
// A control registered later must say what it keeps.
TEST_F(PublishedControlLook, EachWindowedControlKeepsOnlyTheFrameDockingAndCaptionItsFormsHold)
{
    // The properties tried on each settled class. UseDockManager stands in no list below, so every
    // class with a list must refuse it. A name added here is at once expected to be refused by all
    // those classes, until it is added to the lists of those that keep it.
    const std::vector<String> extras = {"BevelEdges", "BevelInner", "BevelKind",      "BevelOuter",
                                        "BevelWidth", "BiDiMode",   "Caption",        "DockSite",
                                        "DragKind",   "ParentBiDiMode", "UseDockManager"};
    // The three lists that several classes share. Changing one changes what is expected of all the
    // classes that use it in the table.
    const std::vector<String> editor = {"DragKind"};
    const std::vector<String> reading = {"BiDiMode", "DragKind", "ParentBiDiMode"};
    const std::vector<String> skinned = {"BiDiMode", "Caption"};
    // No value: what the class publishes beside its own is the base's, not
    // settled class by class.
    const std::map<String, std::optional<std::vector<String>>> keeps = {
        {"TButton", std::nullopt},
        {"TcxButton", std::nullopt},
        {"TcxGroupBox", std::nullopt},
        {"TcxCheckListBox", std::nullopt},
        {"TRzCheckList", std::nullopt},
        {"TcxScrollBar", editor},
        {"TcxPageControl", std::vector<String>{"BiDiMode", "DockSite", "DragKind", "ParentBiDiMode"}},
        {"TcxTabSheet", std::vector<String>{"Caption"}},
        {"TcxTextEdit", editor},
        {"TcxMaskEdit", editor},
        {"TcxComboBox", editor},
        {"TcxPopupEdit", editor},
        {"TcxListBox", reading},
        {"TcxButtonEdit", editor},
        {"TcxSpinEdit", editor},
        {"TcxTimeEdit", editor},
        {"TcxCalcEdit", editor},
        {"TcxDateEdit", editor},
        {"TcxCurrencyEdit", editor},
        {"TcxMemo", editor},
        {"TcxBlobEdit", reading},
        {"TcxCheckBox", std::vector<String>{"Caption", "DragKind"}},
        {"TcxImage", editor},
        {"TcxImageComboBox", editor},
        {"TcxHyperLinkEdit", editor},
        {"TcxMRUEdit", editor},
        {"TcxLookupComboBox", editor},
        {"TcxRadioGroup", std::vector<String>{"BiDiMode", "Caption", "DragKind", "ParentBiDiMode"}},
        {"TcxGrid",
         std::vector<String>{"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "DragKind"}},
        {"TcxFilterControl", editor},
        {"TcxShellListView", std::vector<String>{}},
        {"TsuiPanel", skinned},
        {"TsuiTitleBar", skinned},
        {"TsuiForm", skinned},
        {"TdxDBEdit", editor},
        {"TcxVerticalGrid", editor},
        {"TdxNavBar", std::vector<String>{}},
        {"TdxNavBarGroupControl", std::vector<String>{"BiDiMode", "Caption", "ParentBiDiMode"}},
    };
    // Owner of the controls made in the loop. It is declared before them and so outlives them:
    // each control is deleted by its unique_ptr at the end of its own turn, while the form still
    // exists.
    TForm form(nullptr);
    // Collects the table's classes met among the registered ones, for the check in the other
    // direction after the loop.
    std::set<String> seen;
    for (TClass cls : GetRegisteredClasses()) {
        // Classes that are no components or cannot be created are passed over before anything is
        // made, since the next step creates an instance.
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) continue;
        // Some windowed controls are registered by a class that names no
        // windowed ancestor: the control made says what it is.
        std::unique_ptr<TComponent> control(CreateAs<TComponent>(cls, &form));
        // Creation through a class reference is followed by this call before the control is asked
        // anything, so its properties are examined on a completely made control.
        control->AfterCreate();
        if (!dynamic_cast<TWinControl*>(control.get())) continue;
        const String name = cls->ClassName();
        SCOPED_TRACE(name);
        const auto entry = keeps.find(name);
        // This ends the whole test at the first unknown class, because the entry is dereferenced
        // below. Classes registered after it are not examined until the table has a row for it.
        ASSERT_NE(entry, keeps.end()) << "a registered windowed control the table does not know";
        // Noted before the classes without a list are skipped, so that they too count as
        // registered in the last check.
        seen.insert(name);
        // No value and an empty list mean different things. TButton has no value and is left alone
        // from here on; TcxShellListView has an empty list, so it must publish none of the extras
        // and refuse all eleven.
        if (!entry->second) continue;
        const std::vector<String>& kept = *entry->second;
        // The streams below carry the name "Subject". Giving the control another name first makes
        // it visible if a refused read has renamed it.
        control->SetName("Kept");
        const std::set<String> names = testsupport::PublishedNames(control.get());
        for (const String& extra : extras) {
            // Inside this loop the name hides the table of the same name. The table is still
            // reached through entry, and is visible again after the loop.
            const bool keeps = std::find(kept.begin(), kept.end(), extra) != kept.end();
            EXPECT_EQ(names.count(extra) == 1, keeps) << extra;
            if (keeps) continue;
            // A smallest stream by hand: the signature, the class name and the component name each
            // behind a length byte, one property with a one-byte integer, and two zero bytes that
            // close the property list and the list of children. For TcxGrid and Caption that is 4
            // + 8 + 8 + 8 + 2 + 2 = 32 bytes. Each length is a single byte, so longer names than
            // 255 characters would not fit.
            const String bytes = String("LCS1") + char(name.size()) + name + "\x07" "Subject" + char(extra.size()) +
                                 extra + char(vaInt8) + char(1) + String(2, '\0');
            TStringStream in(bytes);
            try {
                in.ReadComponent(control.get());
                // Reached only when nothing was thrown. The failure is recorded without leaving
                // the loop, so the remaining extras are still tried.
                ADD_FAILURE() << extra << " read";
            } catch (const EReadError& E) {
                // The message must hold class and property joined by a dot, such as
                // "TcxGrid.Caption".
                EXPECT_NE(E.Message.find(name + "." + extra), String::npos) << E.Message;
            }
            EXPECT_EQ(control->GetName(), "Kept") << extra;
        }
    }
    // The loop above finds registered classes the table lacks; this finds rows whose class was not
    // met. Together they keep the table and the registered windowed controls the same set.
    for (const auto& [name, kept] : keeps) EXPECT_EQ(seen.count(name), 1u) << name << " is not registered";
}

// A grid's stream that names a colour, which a grid does not publish, is
// refused naming the grid's class and the property.
TEST_F(PublishedControlLook, AStreamNamingAnUnpublishedOneIsRefused)
{
    std::unique_ptr<TcxGrid> grid(new TcxGrid(nullptr));
    grid->SetName("Grid1");
    // Gives the stream a Font.Height entry, which the replacement below needs to find.
    grid->GetFont()->SetHeight(-20);
    TStringStream out;
    out.WriteComponent(grid.get());
    // The length byte is exchanged along with the name, 11 for "Font.Height" and 5 for "Color", so
    // the reader stays in step and the height's value now follows "Color". The literals are split
    // because F and C are hexadecimal digits: written in one piece, they would be taken into the
    // escape.
    const String bytes = testsupport::Replaced(out.GetDataString(), "\x0B" "Font.Height", "\x05" "Color");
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

// TabStop as each control that publishes it starts: not stored then, and
// stored, read back into a fresh control, once turned the other way. A
// control that starts as a tab stop stores only "TabStop = False".
TEST_F(PublishedControlLook, TabStopIsStoredOnlyWhereItIsNotWhatTheControlStartsWith)
{
    // The starting value decides the rest of a row: the test turns TabStop to its opposite and
    // expects that opposite in the stream. The maker is called three times a row, for the control
    // written, the one read into and the target of the damaged stream.
    struct TabRow {
        const char* what;
        std::function<TWinControl*()> make;
        bool starts;
    };
    const std::vector<TabRow> rows = {
        {"text edit", [] { return new TcxTextEdit(nullptr); }, true},
        {"combo box", [] { return new TcxComboBox(nullptr); }, true},
        {"memo", [] { return new TcxMemo(nullptr); }, true},
        {"list box", [] { return new TcxListBox(nullptr); }, true},
        {"check list box", [] { return new TcxCheckListBox(nullptr); }, true},
        {"image", [] { return new TcxImage(nullptr); }, true},
        {"group box", [] { return new TcxGroupBox(nullptr); }, false},
        {"radio group", [] { return new TcxRadioGroup(nullptr); }, true},
        {"button", [] { return new TcxButton(nullptr); }, true},
        {"grid", [] { return new TcxGrid(nullptr); }, true},
        {"vertical grid", [] { return new TcxVerticalGrid(nullptr); }, true},
        {"filter control", [] { return new TcxFilterControl(nullptr); }, true},
        {"skinned panel", [] { return new TsuiPanel(nullptr); }, false},
        {"navigation bar group control", [] { return new TdxNavBarGroupControl(nullptr); }, false},
    };
    for (const TabRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TWinControl> control(row.make());
        const TPropInfo* info = GetPropInfo(control.get(), "TabStop");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(GetOrdProp(control.get(), "TabStop") != 0, row.starts);
        // Checked before the value is touched, as the line below makes it differ from the start.
        EXPECT_FALSE(IsStoredProp(control.get(), *info));

        SetOrdProp(control.get(), "TabStop", !row.starts);
        EXPECT_TRUE(IsStoredProp(control.get(), *info));
        TStringStream out;
        out.WriteComponent(control.get());
        // A flag is stored as its tag alone, with no value byte after it. For a text edit, which
        // starts as a tab stop, this is the length 7, "TabStop" and vaFalse, nine bytes in all, so
        // finding them proves both the name and the value.
        const String stored = String("\x07TabStop") + char(row.starts ? vaFalse : vaTrue);
        EXPECT_NE(out.GetDataString().find(stored), String::npos);
        std::unique_ptr<TWinControl> read(row.make());
        TStringStream in(out.GetDataString());
        in.ReadComponent(read.get());
        // The fresh control began with the starting value, so the opposite can only have come from
        // the stream.
        EXPECT_EQ(GetOrdProp(read.get(), "TabStop") != 0, !row.starts);

        // A number where the flag belongs is refused, naming it.
        String damaged = out.GetDataString();
        // The tag is the last of the nine bytes, eight past the start of the match. It gives way
        // to two bytes, an integer's tag and its value 1, so the stream grows by one byte and what
        // follows is still in its place for a reader that takes the number whole.
        damaged.replace(damaged.find(stored) + stored.size() - 1, 1, String("\x02\x01", 2));
        std::unique_ptr<TWinControl> target(row.make());
        TStringStream bad(damaged);
        try {
            bad.ReadComponent(target.get());
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TabStop"), String::npos) << E.Message;
        }
        // The refused number must not have reached the property: the target still has the value it
        // was made with.
        EXPECT_EQ(GetOrdProp(target.get(), "TabStop") != 0, row.starts);
    }
}

}  // namespace

// What each editor's settings class offers to form streams: the names it
// publishes, values that must survive a stream although they equal what a
// fresh object holds, and streams cut short or holding a value of no kind
// the class knows, refused with the settings as they were.
#include "ui/editors/text/cxEditPublished.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/platform/graphics/StreamedPictures.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// Writes editor settings, and some controls, to a byte stream and reads them back, checking which
// properties are published, which are stored, and what a damaged stream leaves behind. Tables pair
// a maker of fresh objects with expected names, values or pictures; a test makes a source, changes
// it, takes its bytes with Written, and feeds them, whole or altered, through ReadInto to another
// fresh object. Values flattens the published properties into path and text pairs, so that two
// settings objects can be compared whole. The refusal tests give the target content of its own
// first, catch EReadError, and then check that this content is still there. Each test runs between
// the start and the stop of the text and value editors.
class EditorSettingsStreamingTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        // The text editors start before the value editors, after the fixture's own set-up;
        // TearDown goes back in the opposite order, so what was started last is stopped first.
        StartTextEditors();
        StartValueEditors();
    }
    void TearDown() override
    {
        // Stops in the reverse of SetUp, with the base fixture last, since both groups of editors
        // were started on top of it.
        StopValueEditors();
        StopTextEditors();
        FoundationControlTest::TearDown();
    }
};

// Answers the component's stream as raw bytes. Tests search these bytes for a property's path,
// such as "Properties.AutoSelect", to learn whether it was stored, or replace a piece of them to
// make a damaged stream.
String Written(TComponent* Component)
{
    TStringStream out;
    out.WriteComponent(Component);
    return out.GetDataString();
}

// Reads into a component that exists already, so whatever the stream leaves out keeps the value
// the component had. An EReadError passes through to the caller, and the refusal tests rely on
// that to look at its message.
void ReadInto(TComponent* Component, const String& Bytes)
{
    TStringStream in(Bytes);
    in.ReadComponent(Component);
}

// Keeps the order GetPropList gives. The check of the assigned flags needs this, as it expects
// "ReadOnly" to come first; the other callers only search the names.
std::vector<String> PublishedNames(TObject* Instance)
{
    std::vector<String> names;
    for (const TPropInfo* info : GetPropList(Instance)) names.push_back(info->Name);
    return names;
}

// Every published value of Instance and of the objects it holds, by path.
void CollectValues(TObject* Instance, const String& Prefix, std::vector<std::pair<String, String>>& Values)
{
    // Each property becomes one pair of path and text, and an object held becomes the pairs of its
    // own properties under "path.", so a flag inside the assigned values appears as
    // "AssignedValues.MaxLength". Two objects of one class can then be compared pair by pair, and
    // a mismatch prints the path at fault.
    for (const TPropInfo* info : GetPropList(Instance)) {
        const String path = Prefix + info->Name;
        switch (info->Kind) {
        case TPropKind::Str: Values.emplace_back(path, info->GetStr(*Instance)); break;
        case TPropKind::Ord: Values.emplace_back(path, IntToStr(info->GetOrd(*Instance))); break;
        case TPropKind::Set: Values.emplace_back(path, IntToStr(static_cast<int64_t>(info->GetSet(*Instance)))); break;
        case TPropKind::Float: Values.emplace_back(path, FloatToStr(info->GetFloat(*Instance))); break;
        case TPropKind::Value: Values.emplace_back(path, info->GetValue(*Instance)); break;
        case TPropKind::Object:
            // A reference points to an object that belongs elsewhere, such as another component,
            // so neither it nor its properties count among these values. A list of strings is
            // taken as its whole text, a collection is passed over, and any other object is walked
            // into; a null object adds nothing. A change inside a collection or in a reference is
            // therefore not seen by a comparison of Values and needs a check of its own.
            if (info->Reference) break;
            if (auto* strings = dynamic_cast<TStrings*>(info->GetObject(*Instance)))
                Values.emplace_back(path, strings->GetText());
            else if (TObject* sub = info->GetObject(*Instance); sub && !dynamic_cast<TCollection*>(sub))
                CollectValues(sub, path + ".", Values);
            break;
        }
    }
}

// Starts the walk with an empty prefix, so the paths begin at Instance itself: "AutoSelect", not
// "Properties.AutoSelect" as in the bytes of an item that holds the settings.
std::vector<std::pair<String, String>> Values(TObject* Instance)
{
    std::vector<std::pair<String, String>> values;
    CollectValues(Instance, String(), values);
    return values;
}

// ---- the lists ---------------------------------------------------------------------------

struct TListCase {
    const char* Name;
    // Makes a fresh item on each call, without an owner; the caller must delete it, which the
    // tests do through a unique_ptr. Several tests call it twice for one case, for a source and
    // for the item read into.
    std::function<TcxEditRepositoryItem*()> Make;
    // What the class publishes beside the settings every editor offers
    // (the alignment, the assigned values, read-only and the others),
    // events left aside.
    std::vector<String> Own;
    // The assigned flags its assigned values publish beside ReadOnly.
    std::vector<String> Flags;
};

// Wraps the construction of Item in a function, so that the tables can hold makers of different
// classes under one type. The item is made when the function is called, not when the table is
// built.
template <typename Item>
std::function<TcxEditRepositoryItem*()> Maker()
{
    return [] { return new Item(nullptr); };
}

const std::vector<TListCase>& ListCases()
{
    // Built at the first call and kept for the later ones, so the makers are not set up before a
    // test asks for them. Callers get a const reference; a test that needs a further case takes a
    // copy. The case names are also keys into the table of base shares, so a case added or renamed
    // here needs its entry there.
    static const std::vector<TListCase> cases = {
        {"text",
         Maker<TcxEditRepositoryTextItem>(),
         {"CharCase", "EchoMode", "HideSelection", "ImeMode", "ImeName", "IncrementalSearch", "LookupItems",
          "LookupItemsSorted", "MaxLength", "OEMConvert", "PasswordChar"},
         {"MaxLength"}},
        {"mask",
         Maker<TcxEditRepositoryMaskItem>(),
         {"AlwaysShowBlanksAndLiterals", "CaseInsensitive", "CharCase", "EchoMode", "EditMask", "HideSelection",
          "IgnoreMaskBlank", "ImeMode", "ImeName", "IncrementalSearch", "LookupItems", "LookupItemsSorted",
          "MaskKind", "MaxLength", "OEMConvert", "PasswordChar"},
         {"MaxLength"}},
        {"button",
         Maker<TcxEditRepositoryButtonItem>(),
         {"Buttons", "CaseInsensitive", "CharCase", "EchoMode", "EditMask", "HideCursor", "HideSelection",
          "IgnoreMaskBlank", "ImeMode", "ImeName", "IncrementalSearch", "LookupItems", "LookupItemsSorted",
          "MaskKind", "MaxLength", "OEMConvert", "PasswordChar", "ViewStyle"},
         {"MaxLength"}},
        {"combo box",
         Maker<TcxEditRepositoryComboBoxItem>(),
         {"ButtonGlyph", "CaseInsensitive", "CharCase", "DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable",
          "DropDownWidth", "EditMask", "HideSelection", "IgnoreMaskBlank", "ImeMode", "ImeName", "ImmediateDropDown",
          "ImmediateUpdateText", "IncrementalSearch", "ItemHeight", "Items", "MaskKind", "MaxLength", "OEMConvert",
          "PopupAlignment", "PostPopupValueOnTab", "Revertable", "Sorted"},
         {"MaxLength"}},
        {"popup",
         Maker<TcxEditRepositoryPopupItem>(),
         {"ButtonGlyph", "CaseInsensitive", "CharCase", "EchoMode", "EditMask", "HideSelection", "IgnoreMaskBlank",
          "ImeMode", "ImeName", "ImmediateDropDown", "ImmediatePopup", "IncrementalSearch", "LookupItems", "LookupItemsSorted",
          "MaskKind", "MaxLength", "OEMConvert", "PasswordChar", "PopupAlignment", "PopupAutoSize",
          "PopupClientEdge", "PopupControl", "PopupHeight", "PopupMinHeight", "PopupMinWidth", "PopupSizeable",
          "PopupSysPanelStyle", "PopupWidth"},
         {"MaxLength"}},
        {"memo",
         Maker<TcxEditRepositoryMemoItem>(),
         {"CharCase", "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert", "ScrollBars",
          "VisibleLineCount", "WantReturns", "WantTabs", "WordWrap"},
         {"MaxLength"}},
        {"calc",
         Maker<TcxEditRepositoryCalcItem>(),
         {"ButtonGlyph", "DisplayFormat", "ImeMode", "ImeName", "Precision", "QuickClose", "ScientificFormat",
          "UseThousandSeparator"},
         {"DisplayFormat", "Precision"}},
        {"spin",
         Maker<TcxEditRepositorySpinItem>(),
         {"CanEdit", "DisplayFormat", "EchoMode", "EditFormat", "ExceptionOnInvalidInput", "HideSelection", "ImeMode",
          "ImeName", "Increment", "LargeIncrement", "MaxValue", "MinValue", "PasswordChar", "SpinButtons",
          "UseCtrlIncrement", "UseDisplayFormatWhenEditing", "ValueType"},
         {"DisplayFormat", "EditFormat", "MaxValue", "MinValue", "ValueType"}},
        {"time",
         Maker<TcxEditRepositoryTimeItem>(),
         {"AutoCorrectHours", "Circular", "HideSelection", "ShowDate", "TimeFormat", "Use24HourFormat",
          "UseCtrlIncrement", "UseTimeFormatWhenUnfocused"},
         {}},
        {"date",
         Maker<TcxEditRepositoryDateItem>(),
         {"ArrowsForYear", "DateButtons", "DateOnError", "InputKind", "Kind", "MaxDate", "MinDate", "SaveTime",
          "ShowTime", "YearsInMonthList"},
         {"DateButtons", "InputKind", "MaxDate", "MinDate"}},
        {"check box",
         Maker<TcxEditRepositoryCheckBoxItem>(),
         {"AllowGrayed", "Caption", "DisplayChecked", "DisplayGrayed", "DisplayUnchecked", "FullFocusRect", "Glyph",
          "GlyphCount", "MultiLine", "NullStyle", "UseAlignmentWhenInplace", "ValueChecked", "ValueGrayed",
          "ValueUnchecked"},
         {}},
        {"currency",
         Maker<TcxEditRepositoryCurrencyItem>(),
         {"DecimalPlaces", "DisplayFormat", "EchoMode", "EditFormat", "HideSelection", "ImeMode", "ImeName",
          "MaxValue", "MinValue", "Nullable", "NullString", "PasswordChar", "UseDisplayFormatWhenEditing",
          "UseThousandSeparator"},
         {"DisplayFormat", "EditFormat", "MaxValue", "MinValue"}},
        {"hyperlink",
         Maker<TcxEditRepositoryHyperLinkItem>(),
         {"AutoComplete", "IncrementalSearch", "LookupItems", "LookupItemsSorted", "LinkColor", "Prefix",
          "SingleClick", "StartKey"},
         {}},
        {"blob",
         Maker<TcxEditRepositoryBlobItem>(),
         {"AlwaysSaveData", "BlobEditKind", "BlobPaintStyle", "ImeMode", "ImeName", "ImmediatePopup",
          "MemoAutoReplace", "MemoCharCase", "MemoMaxLength", "MemoOEMConvert", "MemoScrollBars", "MemoWantReturns",
          "MemoWantTabs", "MemoWordWrap", "PictureAutoSize", "PictureFilter", "PictureTransparency", "PopupHeight",
          "PopupWidth", "ShowExPopupItems", "ShowPicturePopup"},
         {}},
        {"image",
         Maker<TcxEditRepositoryImageItem>(),
         {"Caption", "Center", "CustomFilter", "GraphicTransparency", "PopupMenuLayout", "ShowFocusRect", "Stretch"},
         {}},
    };
    return cases;
}

// Every setting the class offers is published by its name, letter by
// letter; settings its own class holds but does not offer are not.
TEST_F(EditorSettingsStreamingTest, EachSettingsClassPublishesItsOwnList)
{
    // Held by every text editor's settings, published only where named.
    const std::vector<String> offeredSomewhere = {
        "CaseInsensitive", "CharCase",          "DisplayFormat",    "EchoMode",          "EditFormat",
        "EditMask",        "HideCursor",        "HideSelection",    "IgnoreMaskBlank",   "ImeMode",
        "ImeName",         "ImmediateUpdateText", "IncrementalSearch", "LookupItems",     "LookupItemsSorted",
        "MaskKind",        "MaxLength",         "MaxValue",         "MinValue",          "OEMConvert",
        "PasswordChar",    "UseDisplayFormatWhenEditing", "ViewStyle"};
    for (const TListCase& c : ListCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> item(c.Make());
        TcxCustomEditProperties* properties = item->GetProperties();
        const std::vector<String> names = PublishedNames(properties);
        // Names are checked in both directions. Each name in Own must be published, and each name
        // in offeredSomewhere that Own lacks must not be: "HideCursor" stands in the button's list
        // alone, so finding it on the text settings fails. A published name in neither list passes
        // without notice here; the base settings have their own test below.
        for (const String& own : c.Own)
            EXPECT_NE(std::find(names.begin(), names.end(), own), names.end()) << own << " is not published";
        for (const String& held : offeredSomewhere)
            if (std::find(c.Own.begin(), c.Own.end(), held) == c.Own.end())
                EXPECT_EQ(std::find(names.begin(), names.end(), held), names.end()) << held << " is published";

        // The flags are published by the assigned values object, not by the settings. "ReadOnly"
        // must come first and is taken off; the rest is sorted on both sides, so the order in the
        // table does not matter, but a flag too many fails as well as one too few.
        std::vector<String> flags = PublishedNames(properties->GetAssignedValues());
        EXPECT_EQ(flags.front(), "ReadOnly");
        flags.erase(flags.begin());
        std::sort(flags.begin(), flags.end());
        std::vector<String> expected = c.Flags;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(flags, expected);
    }
}

// Every editor's settings hold the same base settings; each class offers
// its own share of them, and one it does not offer is neither published nor
// written, however far from its start it is set.
TEST_F(EditorSettingsStreamingTest, EachSettingsClassOffersItsShareOfTheBaseSettings)
{
    const std::vector<String> base = {"Alignment",   "AssignedValues", "AutoSelect",  "BeepOnError",
                                      "ClearKey",    "ClickKey",       "ImmediatePost", "ReadOnly",
                                      "Transparent", "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"};
    // The larger shares are built from this one: the button's adds "ClickKey", and the one for
    // combo box, calc, spin and date adds "ImmediatePost". A name added here therefore reaches all
    // the cases that use any of the three. "ClearKey", "Transparent" and "UseMouseWheel" are in no
    // share, so they must be neither published nor stored for any case.
    const std::vector<String> textShare = {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "ReadOnly",
                                           "UseLeftAlignmentOnEditing", "ValidateOnEnter"};
    std::vector<String> buttonShare = textShare;
    buttonShare.push_back("ClickKey");
    std::vector<String> numberShare = textShare;
    numberShare.push_back("ImmediatePost");
    const std::map<String, std::vector<String>> shares = {
        {"text", textShare},
        {"mask", textShare},
        {"button", buttonShare},
        {"combo box", numberShare},
        {"popup", textShare},
        {"memo", {"Alignment", "AssignedValues", "AutoSelect", "ReadOnly"}},
        {"calc", numberShare},
        {"spin", numberShare},
        {"time", {"Alignment", "AutoSelect", "BeepOnError", "ImmediatePost", "ReadOnly", "ValidateOnEnter"}},
        {"date", numberShare},
        {"check box", {"Alignment", "ImmediatePost", "ReadOnly"}},
        {"currency", {"Alignment", "AssignedValues", "AutoSelect", "ReadOnly", "UseLeftAlignmentOnEditing",
                      "ValidateOnEnter"}},
        {"hyperlink", {"Alignment", "AssignedValues", "AutoSelect", "ReadOnly", "UseLeftAlignmentOnEditing"}},
        {"blob", {"AssignedValues", "ImmediatePost", "ReadOnly"}},
        {"image", {"AssignedValues", "ImmediatePost", "ReadOnly"}},
        {"image combo", {"Alignment", "AssignedValues", "ImmediatePost", "ReadOnly", "ValidateOnEnter"}},
    };
    std::vector<TListCase> cases = ListCases();
    // Added to a copy, as the shared table must stay as it is for the other tests. Its two lists
    // are empty because this test reads neither of them; in the shared table an empty list would
    // be taken as the claim that the class offers none of those settings.
    cases.push_back({"image combo", Maker<TcxEditRepositoryImageComboBoxItem>(), {}, {}});
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto share = shares.find(c.Name);
        // A case without a share stops the test here, before the missing entry is used. This is
        // what catches a case added to the list without saying what it offers of the base
        // settings.
        ASSERT_NE(share, shares.end());
        std::unique_ptr<TcxEditRepositoryItem> item(c.Make());
        item->SetName("Item");
        TcxCustomEditProperties* properties = item->GetProperties();
        const std::vector<String> names = PublishedNames(properties);
        for (const String& name : base) {
            const bool offered = std::find(share->second.begin(), share->second.end(), name) != share->second.end();
            EXPECT_EQ(std::find(names.begin(), names.end(), name) != names.end(), offered) << name;
        }
        // The Boolean settings are turned round rather than set to a fixed value, since classes
        // may start from different ones; whatever the start, the new value differs from it. That
        // matters below, where an offered setting must appear in the bytes and would be left out
        // if it still held its usual value.
        properties->SetAutoSelect(!properties->GetAutoSelect());
        properties->BeepOnError = !properties->BeepOnError;
        properties->ClearKey = 16430;
        properties->ClickKey = 0;
        properties->ImmediatePost = !properties->ImmediatePost;
        properties->SetTransparent(true);
        properties->SetUseLeftAlignmentOnEditing(!properties->GetUseLeftAlignmentOnEditing());
        properties->UseMouseWheel = !properties->UseMouseWheel;
        properties->ValidateOnEnter = !properties->ValidateOnEnter;
        const String bytes = Written(item.get());
        for (const String& name : base) {
            // These three were not changed above, so nothing can be expected of them in the bytes;
            // whether they are published has been checked already.
            if (name == "Alignment" || name == "AssignedValues" || name == "ReadOnly") continue;
            const bool offered = std::find(share->second.begin(), share->second.end(), name) != share->second.end();
            // Checks both sides with one comparison: an offered setting must be found in the
            // bytes, and one not offered must be missing although its value was changed just now.
            EXPECT_EQ(bytes.find("Properties." + name) != String::npos, offered) << name;
        }
    }
}

// A memo offers only the horizontal part of its alignment, under the
// alignment's own name: stored once assigned, the usual left included.
TEST_F(EditorSettingsStreamingTest, AMemoKeepsTheHorizontalAlignmentUnderItsName)
{
    TcxEditRepositoryMemoItem fresh(nullptr);
    EXPECT_EQ(Written(&fresh).find("Alignment"), String::npos);
    // Left comes first in the list and is the value a memo has anyway, so that round shows that it
    // is the assignment, not the difference from the usual value, that gets the alignment stored.
    for (TAlignment horz : {taLeftJustify, taRightJustify, taCenter}) {
        SCOPED_TRACE(static_cast<int>(horz));
        TcxEditRepositoryMemoItem source(nullptr);
        source.GetProperties()->GetAlignment()->SetHorz(horz);
        const String bytes = Written(&source);
        // The byte that marks an identifier must follow the name at once. So the alignment is
        // stored as one enumeration value under its own name, and the next check makes sure that
        // no nested "Alignment.Horz" is written beside or instead of it.
        EXPECT_NE(bytes.find("Properties.Alignment" + String(1, char(vaIdent))), String::npos);
        EXPECT_EQ(bytes.find("Alignment.Horz"), String::npos);
        TcxEditRepositoryMemoItem read(nullptr);
        ReadInto(&read, bytes);
        EXPECT_EQ(read.GetProperties()->GetAlignment()->GetHorz(), horz);
        // The value alone would not prove the reading for left, which a fresh memo answers too;
        // the assigned flag does. The vertical part, which a memo does not offer, must stay at the
        // top.
        EXPECT_TRUE(read.GetProperties()->GetAlignment()->IsHorzAssigned());
        EXPECT_EQ(read.GetProperties()->GetAlignment()->GetVert(), taTopJustify);
    }
}

// Every value a class offers is written when set away from the value its
// class starts with, and read back into a fresh item.
TEST_F(EditorSettingsStreamingTest, EachSettingSetAwayReadsBackAsSet)
{
    for (const TListCase& c : ListCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> source(c.Make());
        source->SetName("Item");
        TcxCustomEditProperties* properties = source->GetProperties();
        // A mask set last: a masked editor's length is the mask's.
        std::vector<String> order = c.Own;
        // Moves "EditMask" to the end and leaves the others in their order. In the button's list
        // it stands fifth, before "HideCursor"; afterwards it follows "ViewStyle". Set in the
        // table's order, the mask would be followed by a change of "MaxLength", and the length
        // would no longer be the one that goes with the mask.
        std::stable_partition(order.begin(), order.end(), [](const String& Name) { return Name != "EditMask"; });
        for (const String& own : order) {
            const TPropInfo* info = GetPropInfo(properties, own);
            ASSERT_NE(info, nullptr) << own;
            // Each kind is moved away from whatever value the class starts with, so the table
            // needs no values of its own. Texts contain the name of their property, so a value
            // read into the wrong property shows in the comparison.
            switch (info->Kind) {
            case TPropKind::Str: info->SetStr(*properties, own == "EditMask" ? "999" : "甲" + own); break;
            case TPropKind::Ord:
                // A Boolean is turned round, and an enumeration goes to its next name, wrapping at
                // the end: with three names, 0 becomes 1 and 2 becomes 0. Other ordinals grow by
                // 7. An enumeration must have two names or more for its value to change.
                if (info->OrdType == TOrdType::Boolean)
                    info->SetOrd(*properties, info->GetOrd(*properties) ? 0 : 1);
                else if (info->OrdType == TOrdType::Enumeration)
                    info->SetOrd(*properties,
                                 (info->GetOrd(*properties) + 1) % static_cast<int64_t>(info->Names->size()));
                else
                    info->SetOrd(*properties, info->GetOrd(*properties) + 7);
                break;
            // Turns round the set's element with ordinal 1: it is taken out if it was there and
            // put in if it was not. Either way the set differs from the one before.
            case TPropKind::Set: info->SetSet(*properties, info->GetSet(*properties) ^ 2u); break;
            case TPropKind::Float: info->SetFloat(*properties, info->GetFloat(*properties) + 2.5); break;
            case TPropKind::Value: info->SetValue(*properties, VariantToPropertyValue(Variant("甲" + own))); break;
            case TPropKind::Object:
                // Only lists of strings are filled. Buttons, glyphs and a popup's control keep
                // their fresh state here and are covered by the tests of pictures and of the popup
                // control.
                if (auto* strings = dynamic_cast<TStrings*>(info->GetObject(*properties))) strings->SetText("乙\nb\n");
                break;
            }
            // An object is excused because its parts are stored, not the object as a value.
            // "Prefix" is excused from this question too, but its text still has to come back in
            // the comparison at the end.
            EXPECT_TRUE(IsStoredProp(properties, *info) || info->Kind == TPropKind::Object || own == "Prefix")
                << own << " is not stored once set";
        }
        const String bytes = Written(source.get());
        std::unique_ptr<TcxEditRepositoryItem> read(c.Make());
        ReadInto(read.get(), bytes);
        // Compares all the values the walk finds, not just those set above, so a setting changed
        // as a side effect of setting another must read back as well.
        EXPECT_EQ(Values(read->GetProperties()), Values(properties));
    }
}

// ---- values equal to what a fresh object holds, yet set -----------------------------------

struct TKeptCase {
    const char* Name;
    std::function<TcxEditRepositoryItem*()> Make;
    // Set gives the settings the value in question and Kept tells whether they hold it as set. For
    // the test to mean anything, Kept must be false for a fresh item; where the value itself looks
    // the same, it has to ask for the assigned flag.
    std::function<void(TcxCustomEditProperties*)> Set;
    std::function<bool(TcxCustomEditProperties*)> Kept;
};

// An unchecked cast: P must be the settings class of the item that the same case makes. With the
// maker of one class and the cast to another, the behaviour is undefined rather than a failed
// test.
template <typename P>
P* As(TcxCustomEditProperties* Properties)
{
    return static_cast<P*>(Properties);
}

TEST_F(EditorSettingsStreamingTest, AValueSetToWhatTheClassStartsWithIsNotLost)
{
    // The cases are of two sorts. For some, the flag is the only trace that the value was set,
    // such as a precision of 15 or a date bound of 0. For others, an empty value replaces one that
    // a fresh object has, such as the checked text or the link prefix, and a reader that took
    // "empty" for "not stored" would bring the old one back.
    const TKeptCase cases[] = {
        {"a length limit of none, set", Maker<TcxEditRepositoryTextItem>(),
         [](TcxCustomEditProperties* P) { As<TcxTextEditProperties>(P)->SetMaxLength(0); },
         [](TcxCustomEditProperties* P) { return As<TcxTextEditProperties>(P)->GetTextAssignedValues()->GetMaxLength(); }},
        {"an empty display format in place of the currency's", Maker<TcxEditRepositoryCurrencyItem>(),
         [](TcxCustomEditProperties* P) { As<TcxCurrencyEditProperties>(P)->SetDisplayFormat(""); },
         [](TcxCustomEditProperties* P) {
             auto* currency = As<TcxCurrencyEditProperties>(P);
             // Both parts are needed: the flag says that a format was set, and the empty text says
             // that it is the one set here and not the currency's own.
             return currency->GetTextAssignedValues()->GetDisplayFormat() && currency->GetDisplayFormat().empty();
         }},
        {"a zero upper bound", Maker<TcxEditRepositorySpinItem>(),
         [](TcxCustomEditProperties* P) { As<TcxSpinEditProperties>(P)->SetMaxValue(0); },
         [](TcxCustomEditProperties* P) { return As<TcxSpinEditProperties>(P)->GetTextAssignedValues()->GetMaxValue(); }},
        {"a precision of 15, set", Maker<TcxEditRepositoryCalcItem>(),
         [](TcxCustomEditProperties* P) { As<TcxCalcEditProperties>(P)->SetPrecision(15); },
         [](TcxCustomEditProperties* P) { return As<TcxCalcEditProperties>(P)->IsPrecisionAssigned(); }},
        {"a value type of float, set", Maker<TcxEditRepositorySpinItem>(),
         [](TcxCustomEditProperties* P) { As<TcxSpinEditProperties>(P)->SetValueType(vtFloat); },
         [](TcxCustomEditProperties* P) { return As<TcxSpinEditProperties>(P)->IsValueTypeAssigned(); }},
        {"the date kind's own buttons, set", Maker<TcxEditRepositoryDateItem>(),
         [](TcxCustomEditProperties* P) {
             auto* date = As<TcxDateEditProperties>(P);
             // Sets the buttons to what they are already, and the next line does the same for the
             // input kind. The values cannot differ afterwards, so only the assigned flags can
             // show that something was set.
             date->SetDateButtons(date->GetDateButtons());
             date->SetInputKind(date->GetInputKind());
         },
         [](TcxCustomEditProperties* P) {
             auto* date = As<TcxDateEditProperties>(P);
             return date->IsDateButtonsAssigned() && date->IsInputKindAssigned();
         }},
        {"a lower date bound of none, set", Maker<TcxEditRepositoryDateItem>(),
         [](TcxCustomEditProperties* P) { As<TcxDateEditProperties>(P)->SetMinDate(0); },
         [](TcxCustomEditProperties* P) { return As<TcxDateEditProperties>(P)->IsMinDateAssigned(); }},
        {"an upper date bound of none, set", Maker<TcxEditRepositoryDateItem>(),
         [](TcxCustomEditProperties* P) { As<TcxDateEditProperties>(P)->SetMaxDate(0); },
         [](TcxCustomEditProperties* P) { return As<TcxDateEditProperties>(P)->IsMaxDateAssigned(); }},
        {"an unassigned grayed value", Maker<TcxEditRepositoryCheckBoxItem>(),
         [](TcxCustomEditProperties* P) { As<TcxCheckBoxProperties>(P)->SetValueGrayed(Unassigned()); },
         [](TcxCustomEditProperties* P) { return VarIsEmpty(As<TcxCheckBoxProperties>(P)->GetValueGrayed()); }},
        {"an empty checked text", Maker<TcxEditRepositoryCheckBoxItem>(),
         [](TcxCustomEditProperties* P) { As<TcxCheckBoxProperties>(P)->SetDisplayChecked(""); },
         [](TcxCustomEditProperties* P) { return As<TcxCheckBoxProperties>(P)->GetDisplayChecked().empty(); }},
        {"no picture class for a blob", Maker<TcxEditRepositoryBlobItem>(),
         [](TcxCustomEditProperties* P) { As<TcxBlobEditProperties>(P)->SetPictureGraphicClassName(""); },
         [](TcxCustomEditProperties* P) { return As<TcxBlobEditProperties>(P)->GetPictureGraphicClass() == nullptr; }},
        {"no picture class for an image", Maker<TcxEditRepositoryImageItem>(),
         [](TcxCustomEditProperties* P) { As<TcxImageProperties>(P)->SetGraphicClassName(""); },
         [](TcxCustomEditProperties* P) { return As<TcxImageProperties>(P)->GetGraphicClassValue() == nullptr; }},
        {"an empty link prefix", Maker<TcxEditRepositoryHyperLinkItem>(),
         [](TcxCustomEditProperties* P) { As<TcxHyperLinkEditProperties>(P)->Prefix = ""; },
         [](TcxCustomEditProperties* P) { return As<TcxHyperLinkEditProperties>(P)->Prefix.empty(); }},
    };
    for (const TKeptCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> source(c.Make());
        c.Set(source->GetProperties());
        // The two ASSERTs frame the case: the source must hold the value before it is written, and
        // a fresh item must not. Without the second, a stream that stored nothing at all would
        // pass the last check.
        ASSERT_TRUE(c.Kept(source->GetProperties()));
        std::unique_ptr<TcxEditRepositoryItem> read(c.Make());
        ASSERT_FALSE(c.Kept(read->GetProperties())) << "a fresh item holds it already";
        ReadInto(read.get(), Written(source.get()));
        EXPECT_TRUE(c.Kept(read->GetProperties()));
    }
}

// The check box's state texts start in the user's language; the stream
// leaves them out while they read so, and keeps an English "True" once
// the language is another.
TEST_F(EditorSettingsStreamingTest, CheckTextsAreComparedWithTheUsersLanguage)
{
    TcxEditRepositoryCheckBoxItem fresh(nullptr);
    EXPECT_EQ(Written(&fresh).find("DisplayChecked"), String::npos);
    const TPropInfo* info = GetPropInfo(fresh.GetProperties(), "DisplayChecked");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(IsStoredProp(fresh.GetProperties(), *info));
    // The expected text is asked of the localizer, so the test does not depend on the language it
    // runs in. One character more makes the text different and therefore stored; setting the
    // localized text again makes it the usual one and no longer stored. What counts is the
    // comparison, not whether the setter was called.
    fresh.GetProperties()->SetDisplayChecked(GetLocalizedString("True") + "!");
    EXPECT_TRUE(IsStoredProp(fresh.GetProperties(), *info));
    fresh.GetProperties()->SetDisplayChecked(GetLocalizedString("True"));
    EXPECT_FALSE(IsStoredProp(fresh.GetProperties(), *info));
}

// Text settings keep their flags in the one object a stream, Assign and
// RestoreDefaults see.
TEST_F(EditorSettingsStreamingTest, RestoringDefaultsClearsTheFormatAndLengthFlags)
{
    TcxEditRepositoryCurrencyItem item(nullptr);
    TcxCurrencyEditProperties* properties = item.GetProperties();
    properties->SetDisplayFormat("0.0");
    properties->SetMaxLength(4);
    // Compares pointers, not contents: the base settings and the text settings must answer the
    // same object. With two objects, a flag could be set in one and cleared in the other, and
    // RestoreDefaults would seem to work while the stream still wrote the flag.
    EXPECT_EQ(properties->GetAssignedValues(), properties->GetTextAssignedValues());
    properties->RestoreDefaults();
    EXPECT_FALSE(properties->GetTextAssignedValues()->GetDisplayFormat());
    EXPECT_FALSE(properties->GetTextAssignedValues()->GetMaxLength());
    // Asks only that the format set above is gone, without fixing what the currency editor uses in
    // its place.
    EXPECT_NE(properties->GetDisplayFormat(), "0.0");
}

// ---- pictures ----------------------------------------------------------------------------

struct TPictureCase {
    const char* Name;
    std::function<TcxEditRepositoryItem*()> Make;
    const char* Path;   // of the picture's block in the stream
    // The picture, made when Make is true.
    std::function<TBitmap*(TcxCustomEditProperties*, bool Make)> Picture;
};

// Leaves the flag aside: the same call serves to get a picture to paint on and to look at the one
// read back.
TBitmap* DropDownGlyph(TcxCustomEditProperties* P, bool)
{
    return static_cast<TcxCustomDropDownEditProperties*>(P)->GetButtonGlyph();
}

// Asks the settings which button carries the glyph, because it is not the same for all: the editor
// of recent texts shows it on its ellipsis button while that is visible. The casts are unchecked,
// so only settings of a drop-down kind may be passed.
TcxEditButton* DropDownButton(TcxCustomEditProperties* P)
{
    auto* dropDown = static_cast<TcxCustomDropDownEditProperties*>(P);
    return static_cast<TcxEditButton*>(P->GetButtons()->GetItem(dropDown->GetDropDownGlyphButtonIndex()));
}

const std::vector<TPictureCase>& PictureCases()
{
    static const std::vector<TPictureCase> cases = {
        {"combo box", Maker<TcxEditRepositoryComboBoxItem>(), "Properties.ButtonGlyph.Data", DropDownGlyph},
        {"popup", Maker<TcxEditRepositoryPopupItem>(), "Properties.ButtonGlyph.Data", DropDownGlyph},
        {"calc", Maker<TcxEditRepositoryCalcItem>(), "Properties.ButtonGlyph.Data", DropDownGlyph},
        {"image combo box", Maker<TcxEditRepositoryImageComboBoxItem>(), "Properties.ButtonGlyph.Data",
         DropDownGlyph},
        {"lookup combo box", Maker<TcxEditRepositoryLookupComboBoxItem>(), "Properties.ButtonGlyph.Data",
         DropDownGlyph},
        // The ellipsis button carries the glyph while it is shown, the
        // drop-down button otherwise.
        {"recent texts", Maker<TcxEditRepositoryMRUItem>(), "Properties.ButtonGlyph.Data", DropDownGlyph},
        {"recent texts without ellipsis",
         [] {
             auto* item = new TcxEditRepositoryMRUItem(nullptr);
             // Hiding the ellipsis leaves the drop-down button to carry the glyph, so this case
             // goes through the other answer of GetDropDownGlyphButtonIndex. The function returns
             // the base class, which is why the item is configured here before it is handed out.
             static_cast<TcxMRUEditProperties*>(item->GetProperties())->SetShowEllipsis(false);
             return item;
         },
         "Properties.ButtonGlyph.Data", DropDownGlyph},
        {"check box", Maker<TcxEditRepositoryCheckBoxItem>(), "Properties.Glyph.Data",
         [](TcxCustomEditProperties* P, bool Make) -> TBitmap* {
             auto* check = static_cast<TcxCheckBoxProperties*>(P);
             // HasGlyph is asked before GetGlyph when nothing is to be made, so a check box
             // without a glyph answers nullptr. Otherwise the look after reading could be met by a
             // picture that GetGlyph itself supplied.
             return Make || check->HasGlyph() ? check->GetGlyph() : nullptr;
         }},
        {"a button of a button edit", Maker<TcxEditRepositoryButtonItem>(), "Glyph.Data",
         [](TcxCustomEditProperties* P, bool Make) -> TBitmap* {
             // Takes the first button, so the item must have one from the start. GlyphOrNil is the
             // look that makes nothing; GetGlyph is for the caller that wants to paint.
             auto* button = static_cast<TcxEditButton*>(P->GetButtons()->GetItem(0));
             return Make ? button->GetGlyph() : button->GlyphOrNil();
         }},
    };
    return cases;
}

// A fresh component stores no picture at Path; one it was given is read
// back into a fresh component with every pixel. Picture answers the
// component's picture, made (as a bitmap) when asked to, nullptr when it
// holds none; its bitmap's bytes start BitmapAt bytes into the block.
// Answers the component read.
template <typename T>
std::unique_ptr<T> ExpectPictureReadBack(const std::function<T*()>& Make, const String& Path, size_t BitmapAt,
                                         const std::function<TBitmap*(T*, bool Make)>& Picture)
{
    std::unique_ptr<T> source(Make());
    source->SetName("Shown");
    // Must come before Picture is called with true, because that call gives the source a picture
    // and it would no longer be fresh.
    EXPECT_EQ(Written(source.get()).find(Path), String::npos) << "a fresh one stores a picture";

    testsupport::PaintPattern(Picture(source.get(), true), 7, 5, 31);
    const String bytes = Written(source.get());
    // A bitmap's bytes begin with "BM", so this shows that the block holds a bitmap at the place
    // expected. For most cases that is the start of the block; for the image control it is byte 8,
    // after one byte of length and the seven letters of "TBitmap".
    EXPECT_EQ(testsupport::BinaryDataOf(bytes, Path).substr(BitmapAt, 2), "BM");

    std::unique_ptr<T> read(Make());
    ReadInto(read.get(), bytes);
    EXPECT_EQ(read->GetName(), "Shown");
    TBitmap* picture = Picture(read.get(), false);
    // EXPECT is used rather than ASSERT since ASSERT can only leave a function that returns void,
    // and this one answers the component. The test for null then guards the pixel comparison.
    EXPECT_NE(picture, nullptr);
    if (picture) testsupport::ExpectSamePixels(picture, Picture(source.get(), false));
    return read;
}

// A fresh editor stores no picture; one it was given is read back with
// every pixel, and a drop-down button shows it in place of its arrow.
TEST_F(EditorSettingsStreamingTest, EachEditorPictureReadsBackWithEveryPixel)
{
    for (const TPictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> fresh(c.Make());
        EXPECT_EQ(Written(fresh.get()).find("Glyph"), String::npos) << "a fresh editor stores a picture";
        const auto picture = c.Picture;
        std::unique_ptr<TcxEditRepositoryItem> read = ExpectPictureReadBack<TcxEditRepositoryItem>(
            c.Make, c.Path, 0,
            [picture](TcxEditRepositoryItem* I, bool Make) { return picture(I->GetProperties(), Make); });
        // Only these cases have drop-down settings; the check box and the button edit have other
        // paths, and DropDownButton's cast would not fit them.
        if (String(c.Path) == "Properties.ButtonGlyph.Data") EXPECT_EQ(DropDownButton(read->GetProperties())->GetKind(), bkGlyph);
    }
}

// A picture that does not read is refused naming the item and the
// property, and the item read into keeps the picture and the button it had.
TEST_F(EditorSettingsStreamingTest, ADamagedEditorPictureReplacesNothing)
{
    for (const TPictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxEditRepositoryItem> source(c.Make());
        source->SetName("Item");
        testsupport::PaintPattern(c.Picture(source->GetProperties(), true), 7, 5, 31);
        const String good = Written(source.get());
        String bmp = testsupport::BinaryDataOf(good, c.Path);
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        String huge = bmp;
        const uint32_t side = 40000;
        // In a bitmap file a header of 14 bytes and a size field of 4 come before the width, so
        // the width starts at byte 18. The picture painted is 7 by 5, and the header now claims a
        // width of 40000 over the same few bytes of pixels. Copying the number as it lies in
        // memory fits the file's little-endian order on a little-endian machine.
        std::memcpy(&huge[18], &side, 4);
        // One byte missing, one byte too many, a width the pixels cannot fill, and bytes that
        // begin like another picture format. The second matters because a reader that stops once
        // it has enough would accept it.
        const String damages[] = {bmp.substr(0, bmp.size() - 1), bmp + "?", huge, "GIF89a"};
        for (const String& damage : damages) {
            std::unique_ptr<TcxEditRepositoryItem> target(c.Make());
            // The target gets a picture of another size and pattern than the one in the stream, so
            // a picture replaced even in part would be noticed afterwards.
            testsupport::PaintPattern(c.Picture(target->GetProperties(), true), 2, 3, 8);
            TBitmap before;
            // A copy, since the target's own picture is what the read might change; comparing it
            // with itself would prove nothing.
            before.Assign(c.Picture(target->GetProperties(), false));
            TcxEditButtons* buttons = target->GetProperties()->GetButtons();
            std::vector<TcxEditButtonKind> kinds;
            // The kinds are noted before the read because giving a drop-down button a glyph
            // changes its kind to bkGlyph. A refused read must not leave a button with a changed
            // kind.
            for (int i = 0; i < buttons->GetCount(); ++i)
                kinds.push_back(static_cast<TcxEditButton*>(buttons->GetItem(i))->GetKind());
            try {
                ReadInto(target.get(), testsupport::WithBinaryBlock(good, c.Path, damage));
                ADD_FAILURE() << "read";
            } catch (const EReadError& E) {
                // The message is what is being checked, so the exception is caught by hand instead
                // of with EXPECT_THROW. The source's class name serves for the target as both come
                // from the same maker.
                EXPECT_NE(E.Message.find(source->ClassName()), String::npos) << E.Message;
                EXPECT_NE(E.Message.find(c.Path), String::npos) << E.Message;
            }
            // The stream carries the name "Item" and the target has none. A name found here would
            // mean that the read had begun to change the target before it came to the damaged
            // block.
            EXPECT_EQ(target->GetName(), "");
            // Stops if the count has changed, since the loop below uses the same index for the
            // buttons and for the kinds noted earlier.
            ASSERT_EQ(buttons->GetCount(), static_cast<int>(kinds.size()));
            for (int i = 0; i < buttons->GetCount(); ++i)
                EXPECT_EQ(static_cast<TcxEditButton*>(buttons->GetItem(i))->GetKind(), kinds[static_cast<size_t>(i)]);
            testsupport::ExpectSamePixels(c.Picture(target->GetProperties(), false), &before);
        }
    }
}

// ---- the pictures of controls ------------------------------------------------------------

struct TControlPictureCase {
    const char* Name;
    std::function<TControl*()> Make;
    const char* Path;     // of the picture's block in the stream
    size_t BitmapAt;      // where the bitmap's bytes start in the block
    // The picture, made (as a bitmap) when Make is true; nullptr when the
    // control holds none.
    std::function<TBitmap*(TControl*, bool Make)> Picture;
};

const std::vector<TControlPictureCase>& ControlPictureCases()
{
    static const std::vector<TControlPictureCase> cases = {
        // A picture's block names its graphic's class before the bytes.
        {"image", [] { return new TcxImage(nullptr); }, "Picture.Data", 8,
         [](TControl* C, bool Make) -> TBitmap* {
             TPicture* picture = static_cast<TcxImage*>(C)->GetPicture();
             // GetBitmap is for painting. For looking, the graphic is cast with a check, so an
             // image that holds no graphic, or one of another class, answers nullptr instead of
             // being taken for a bitmap.
             return Make ? picture->GetBitmap() : dynamic_cast<TBitmap*>(picture->GetGraphic());
         }},
        {"button", [] { return new TcxButton(nullptr); }, "Glyph.Data", 0,
         [](TControl* C, bool) -> TBitmap* { return static_cast<TcxButton*>(C)->GetGlyph(); }},
        {"check list box", [] { return new TcxCheckListBox(nullptr); }, "Glyph.Data", 0,
         [](TControl* C, bool Make) -> TBitmap* {
             auto* list = static_cast<TcxCheckListBox*>(C);
             return Make || list->HasGlyph() ? list->GetGlyph() : nullptr;
         }},
    };
    return cases;
}

// A fresh control stores no picture; one it was given is read back into a
// fresh control with every pixel.
TEST_F(EditorSettingsStreamingTest, EachControlPictureReadsBackWithEveryPixel)
{
    for (const TControlPictureCase& c : ControlPictureCases()) {
        SCOPED_TRACE(c.Name);
        // The control read is not needed further, so the answer is dropped; the helper has already
        // compared the name and the pixels.
        ExpectPictureReadBack<TControl>(c.Make, c.Path, c.BitmapAt, c.Picture);
    }
}

// A glyph of several cells keeps the number of cells the button was given,
// not the one its proportions suggest.
TEST_F(EditorSettingsStreamingTest, AButtonGlyphKeepsItsNumberOfCells)
{
    for (int cells : {1, 2, 4}) {
        SCOPED_TRACE(cells);
        TcxButton source(nullptr);
        TBitmap strip;
        // The strip is 16 wide and 8 high, which makes two square cells, and the ASSERT below
        // confirms that the button counts 2 by itself. The values 1 and 4 thus contradict the
        // proportions, while 2 agrees with them.
        testsupport::PaintPattern(&strip, 8 * 2, 8, 3);   // two square cells
        source.SetGlyph(&strip);
        ASSERT_EQ(source.GetNumGlyphs(), 2);
        // Set after the glyph, because giving the button a glyph is what makes it count the cells.
        // Reading meets the same question: the number stored must win over the one derived from
        // the picture, whichever of the two is read first.
        source.SetNumGlyphs(cells);
        TcxButton read(nullptr);
        ReadInto(&read, Written(&source));
        EXPECT_EQ(read.GetNumGlyphs(), cells);
        testsupport::ExpectSamePixels(read.GetGlyph(), &strip);
    }
    // The check list box is given a count but no glyph, so the number must be stored and read back
    // by itself.
    TcxCheckListBox list(nullptr), other(nullptr);
    list.SetGlyphCount(3);
    ReadInto(&other, Written(&list));
    EXPECT_EQ(other.GetGlyphCount(), 3);
}

// A picture editor starts without sizing itself: a fresh one says nothing
// of it, one that sizes itself keeps that.
TEST_F(EditorSettingsStreamingTest, APictureEditorStoresItsSizingOnlyWhenItSizesItself)
{
    TcxImage fresh(nullptr);
    ASSERT_FALSE(fresh.GetAutoSize());
    EXPECT_EQ(Written(&fresh).find("AutoSize"), String::npos);
    TcxImage sized(nullptr), read(nullptr);
    sized.SetAutoSize(true);
    ReadInto(&read, Written(&sized));
    EXPECT_TRUE(read.GetAutoSize());
}

// A picture that does not read (cut short, with bytes to spare, of a class
// no picture has, claiming more pixels than it holds) is refused naming the
// control's class and the property; the control keeps its picture and name.
TEST_F(EditorSettingsStreamingTest, ADamagedControlPictureReplacesNothing)
{
    for (const TControlPictureCase& c : ControlPictureCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TControl> source(c.Make());
        source->SetName("Shown");
        testsupport::PaintPattern(c.Picture(source.get(), true), 9, 4, 57);
        const String good = Written(source.get());
        const String block = testsupport::BinaryDataOf(good, c.Path);
        ASSERT_EQ(block.substr(c.BitmapAt, 2), "BM");
        String huge = block;
        const uint32_t side = 60000;
        // The width lies 18 bytes into the bitmap, and the bitmap starts BitmapAt bytes into the
        // block: byte 26 for the image control and byte 18 for the other two.
        std::memcpy(&huge[c.BitmapAt + 18], &side, 4);
        String unknown = block;
        // Byte 0 is the length of the class name and stays as it is. "TBogus_" has seven letters
        // like "TBitmap", so the block keeps its length and its layout and only the class is one
        // that no picture has. Without a class name in front, the bitmap's own first two letters
        // are changed instead.
        if (c.BitmapAt > 0) unknown.replace(1, 7, "TBogus_");   // the graphic's class
        else unknown.replace(0, 2, "GI");
        const String damages[] = {block.substr(0, block.size() - 1), block + "?", huge, unknown};
        for (const String& damage : damages) {
            std::unique_ptr<TControl> target(c.Make());
            target->SetName("Kept");
            testsupport::PaintPattern(c.Picture(target.get(), true), 3, 2, 8);
            TBitmap before;
            before.Assign(c.Picture(target.get(), false));
            try {
                ReadInto(target.get(), testsupport::WithBinaryBlock(good, c.Path, damage));
                ADD_FAILURE() << "read";
            } catch (const EReadError& E) {
                EXPECT_NE(E.Message.find(source->ClassName()), String::npos) << E.Message;
                EXPECT_NE(E.Message.find(c.Path), String::npos) << E.Message;
            }
            EXPECT_EQ(target->GetName(), "Kept");
            // The look answers nullptr when a control has lost its picture, so this has to be
            // settled before the pixels are compared.
            ASSERT_NE(c.Picture(target.get(), false), nullptr);
            testsupport::ExpectSamePixels(c.Picture(target.get(), false), &before);
        }
    }
}

// The flags of the settings a calc, spin or date editor keeps beside the
// text settings' live in the one object a stream, Assign and
// RestoreDefaults see: restored, every one is cleared and nothing of them
// is stored.
TEST_F(EditorSettingsStreamingTest, RestoringDefaultsClearsTheFlagsOfEachEditor)
{
    TcxEditRepositoryCalcItem calc(nullptr);
    // Each editor is given flags of its own kind: the precision for calc, the value type for spin,
    // and the buttons, the input kind and both bounds for the date. Together they cover the flags
    // that these classes add to those of the text settings.
    calc.GetProperties()->SetPrecision(15);
    TcxEditRepositorySpinItem spin(nullptr);
    spin.GetProperties()->SetValueType(vtFloat);
    TcxEditRepositoryDateItem date(nullptr);
    TcxDateEditProperties* d = date.GetProperties();
    d->SetDateButtons(TDateButtons{btnOk});
    d->SetInputKind(ikStandard);
    d->SetMinDate(40000);
    d->SetMaxDate(50000);
    ASSERT_TRUE(d->IsValueBoundDefined(true));
    // The element type is written out because the three items are of different classes, and a
    // plain braced list of their addresses would have no common type to deduce.
    for (TcxEditRepositoryItem* item : std::initializer_list<TcxEditRepositoryItem*>{&calc, &spin, &date}) {
        SCOPED_TRACE(item->ClassName());
        item->SetName("Item");
        EXPECT_EQ(item->GetProperties()->GetAssignedValues(),
                  static_cast<TcxCustomTextEditProperties*>(item->GetProperties())->GetTextAssignedValues());
        // Finding any flag under "AssignedValues." is enough. Each of the three items had one set
        // above, so the check after RestoreDefaults cannot pass merely because nothing was stored
        // in the first place.
        EXPECT_NE(Written(item).find("AssignedValues."), String::npos) << "a flag set is stored";
        item->GetProperties()->RestoreDefaults();
        EXPECT_EQ(Written(item).find("AssignedValues."), String::npos) << "a flag cleared is stored";
    }
    EXPECT_FALSE(calc.GetProperties()->IsPrecisionAssigned());
    EXPECT_FALSE(spin.GetProperties()->IsValueTypeAssigned());
    EXPECT_FALSE(d->IsDateButtonsAssigned());
    EXPECT_FALSE(d->IsInputKindAssigned());
    EXPECT_EQ(d->GetDateButtons(), (TDateButtons{btnClear, btnToday}));
    EXPECT_EQ(d->GetMinDate(), 0);
    EXPECT_EQ(d->GetMaxDate(), 0);
    EXPECT_FALSE(d->IsValueBoundDefined(true));

    // Assign copies the flags with the values.
    TcxEditRepositoryDateItem other(nullptr);
    // Sets a bound of none on settings just restored: the value stays 0 and only the flag changes.
    // A copy that took the values alone would leave the other item's upper bound unassigned, and
    // the lower bound, not set again, shows that flags are not simply all turned on.
    d->SetMaxDate(0);
    other.GetProperties()->Assign(d);
    EXPECT_TRUE(other.GetProperties()->IsMaxDateAssigned());
    EXPECT_FALSE(other.GetProperties()->IsMinDateAssigned());
}

// ---- the check box's values ---------------------------------------------------------------

struct TCheckValues {
    const char* Name;
    Variant Checked, Grayed, Unchecked;
    // The values a stream stores, in the order stored.
    std::vector<String> Stored;
    // The kinds read back (checked, grayed, unchecked): an integer comes
    // back in the smallest kind that holds it, a 64-bit one as its text, a
    // text the code page cannot hold as a wide text.
    std::vector<TVarType> Read;
};

// Each of the three values is stored only when it is not exactly the value
// a check box starts with, as one value of its own kind, and read back
// with its value, whatever the values it replaces on the way.
TEST_F(EditorSettingsStreamingTest, TheCheckBoxValuesReadBackAsTheyWereSet)
{
    // Longer than 255 characters, so its length does not fit in the single byte that precedes a
    // short text such as "Y" in the stream.
    const String longText(300, 'x');
    // Each case gives the checked, grayed and unchecked value, then the names stored and the kinds
    // read. The number 1 comes back as a varShortInt, 70000 needs a varInteger, and 5000000000,
    // past 32 bits, comes back as a text. The number -1 must be stored although a Boolean True may
    // be counted as equal to it, and an unassigned grayed value must be stored as it is not Null.
    const TCheckValues cases[] = {
        {"as a check box starts", true, Null(), false, {}, {varBoolean, varNull, varBoolean}},
        {"Y and N", "Y", Null(), "N", {"ValueChecked", "ValueUnchecked"}, {varString, varNull, varString}},
        {"checked False and unchecked True", false, Null(), true, {"ValueChecked", "ValueUnchecked"},
         {varBoolean, varNull, varBoolean}},
        {"grayed True, checked and unchecked numbers", 1, true, 0, {"ValueChecked", "ValueGrayed", "ValueUnchecked"},
         {varShortInt, varBoolean, varShortInt}},
        {"an integer -1 is not True", -1, Null(), false, {"ValueChecked"}, {varShortInt, varNull, varBoolean}},
        {"unassigned is not Null", true, Unassigned(), false, {"ValueGrayed"}, {varBoolean, varEmpty, varBoolean}},
        {"wide numbers and a float", 70000, 5000000000LL, 2.5, {"ValueChecked", "ValueGrayed", "ValueUnchecked"},
         {varInteger, varString, varDouble}},
        {"money and a date", Variant(Currency::FromScaled(12345)), VarFromDateTime(45000.5), "否",
         {"ValueChecked", "ValueGrayed", "ValueUnchecked"}, {varCurrency, varDate, varString}},
        {"texts past the code page and long", "是😀", VarFromOleStr("宽"), longText,
         {"ValueChecked", "ValueGrayed", "ValueUnchecked"}, {varOleStr, varOleStr, varString}},
    };
    for (const TCheckValues& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxEditRepositoryCheckBoxItem source(nullptr);
        source.SetName("Item");
        TcxCheckBoxProperties* p = source.GetProperties();
        // Set so that no value is ever another's on the way.
        p->SetValueGrayed(VarFromOleStr("临时"));
        p->SetValueChecked("临时1");
        // With the grayed and checked values parked on texts that no case uses, the unchecked
        // value can be set first, then the two others. In the case of checked False and unchecked
        // True, setting checked to False at once would have met the unchecked False that a fresh
        // check box holds.
        p->SetValueUnchecked(c.Unchecked);
        p->SetValueChecked(c.Checked);
        p->SetValueGrayed(c.Grayed);
        // Makes sure the setters kept each value's kind. If one had been converted here, the
        // comparison of kinds after reading would judge the setter and not the stream.
        ASSERT_EQ(p->GetValueChecked().VarType(), c.Checked.VarType());
        ASSERT_EQ(p->GetValueGrayed().VarType(), c.Grayed.VarType());
        ASSERT_EQ(p->GetValueUnchecked().VarType(), c.Unchecked.VarType());
        const String bytes = Written(&source);
        std::vector<String> stored;
        // The names are looked up in a fixed order, the same as in the table, so the two lists can
        // be compared directly.
        for (const char* name : {"ValueChecked", "ValueGrayed", "ValueUnchecked"})
            if (bytes.find(String("Properties.") + name) != String::npos) stored.push_back(name);
        EXPECT_EQ(stored, c.Stored);

        TcxEditRepositoryCheckBoxItem read(nullptr);
        ReadInto(&read, bytes);
        TcxCheckBoxProperties* r = read.GetProperties();
        const Variant* got[] = {&r->GetValueChecked(), &r->GetValueGrayed(), &r->GetValueUnchecked()};
        const Variant* want[] = {&c.Checked, &c.Grayed, &c.Unchecked};
        for (size_t i = 0; i < 3; ++i) {
            // The kind is compared with the one expected after reading, which may differ from the
            // kind set; the value is then compared across kinds, so 5000000000 as a number and as
            // a text count as equal.
            EXPECT_EQ(got[i]->VarType(), c.Read[i]) << i;
            EXPECT_TRUE(VariantsEqual(*got[i], *want[i])) << i;
            // Null and unassigned have no text worth comparing; for them the kind checked above
            // tells them apart.
            if (!VarIsNull(*want[i]) && !VarIsEmpty(*want[i])) EXPECT_EQ(VarToStr(*got[i]), VarToStr(*want[i])) << i;
        }
        // Written again, the values read give the same bytes.
        EXPECT_EQ(Written(&read), bytes);
    }
}

// A value no stream holds (an array) is refused when written, naming the
// value, rather than written as something that reads back otherwise.
TEST_F(EditorSettingsStreamingTest, ACheckBoxValueNoStreamHoldsIsNotWritten)
{
    TcxEditRepositoryCheckBoxItem source(nullptr);
    source.SetName("Item");
    source.GetProperties()->SetValueChecked(VarArrayOf({Variant(1), Variant(2)}));
    // The setter takes the array without complaint, so the refusal expected below must come from
    // the writing.
    ASSERT_TRUE(VarIsArray(source.GetProperties()->GetValueChecked()));
    try {
        Written(&source);
        ADD_FAILURE() << "written";
    } catch (const EWriteError& E) {
        EXPECT_NE(E.Message.find("ValueChecked"), String::npos) << E.Message;
    }
}

// A value of a kind no variant takes, cut short, or of text the code page
// cannot read is refused naming the item and the value; the check box read
// into keeps its values.
TEST_F(EditorSettingsStreamingTest, ADamagedCheckBoxValueIsRefused)
{
    TcxEditRepositoryCheckBoxItem source(nullptr);
    source.SetName("Item");
    source.GetProperties()->SetValueChecked("Y");
    const String good = Written(&source);
    // The leading byte is the length of the name: 0x17 is 23, ten letters of "Properties", the
    // dot, and twelve of "ValueChecked". Searching with it finds the name as a complete entry, and
    // the value starts right after it.
    const String named = "\x17Properties.ValueChecked";
    const size_t at = good.find(named);
    ASSERT_NE(at, String::npos);
    const size_t value = at + named.size();
    // The value "Y" takes three bytes: its kind, the length 1 and the letter. The lambda below
    // cuts out exactly these three, so the cases depend on this layout; if it changes, the test
    // stops here.
    ASSERT_EQ(good.substr(value, 3), String("\x06\x01Y"));
    auto with = [&](const String& Value) { return good.substr(0, value) + Value + good.substr(value + 3); };
    const struct {
        const char* Why;
        // The whole stream with only the value replaced. Where a value contains a zero byte, the
        // length is given explicitly, as a literal would end at the first zero. In the nested list
        // the literal is split before "a", which is a hex digit and would otherwise be read as
        // part of the escape before it. The oversized text gives its length in four bytes, lowest
        // first: FF FF FF 7F is 2147483647.
        String Bytes;
    } cases[] = {
        {"an identifier", with(String("\x07\x03Yes"))},
        {"a set", with(String("\x0B\x03Yes\0", 6))},
        {"a binary block", with(String("\x0A\x01\0\0\0Y", 6))},
        {"a collection", with(String("\x0E\0", 2))},
        {"a text the code page cannot read", with(String("\x06\x02\xFF\xFF"))},
        {"a text claiming more than the stream holds", with(String("\x14\xFF\xFF\xFF\x7F"))},
        {"a list holding an identifier", with(String("\x01\x02\x05\x07\x01" "a\0", 7))},
        {"lists nested past any writer", with(String(70, '\x01') + "\x02\x05" + String(70, '\0'))},
        {"a kind of no name", with(String("\x63"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TcxEditRepositoryCheckBoxItem target(nullptr);
        // Both values differ from what a check box starts with and from what the stream holds. The
        // target therefore shows whether a refused read overwrote a value and also whether it
        // reset one to its default.
        target.GetProperties()->SetValueChecked("是");
        target.GetProperties()->SetValueUnchecked(0);
        try {
            ReadInto(&target, c.Bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxEditRepositoryCheckBoxItem"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("ValueChecked"), String::npos) << E.Message;
        }
        EXPECT_EQ(VarToStr(target.GetProperties()->GetValueChecked()), "是");
        // The kind is checked, not just the value: a zero put back from a stream would be a
        // varShortInt.
        EXPECT_EQ(target.GetProperties()->GetValueUnchecked().VarType(), varInteger);
        EXPECT_EQ(target.GetName(), "");
    }
    // Cuts at every length from nothing up to one byte short of the whole. ASSERT is used for the
    // value, so the first cut that changes it ends the test instead of being followed by many like
    // it.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        TcxEditRepositoryCheckBoxItem target(nullptr);
        target.GetProperties()->SetValueChecked("是");
        TStringStream in(good.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(&target), EReadError) << "cut at " << cut;
        ASSERT_EQ(VarToStr(target.GetProperties()->GetValueChecked()), "是") << "cut at " << cut;
    }
}

// ---- damage ------------------------------------------------------------------------------

// A settings stream cut at any byte is refused, and the item read into
// keeps every value it held.
TEST_F(EditorSettingsStreamingTest, AStreamCutShortChangesNoSetting)
{
    TcxEditRepositoryMaskItem source(nullptr);
    source.SetName("Item");
    TcxMaskEditProperties* p = source.GetProperties();
    p->SetMaskKind(emkRegExpr);
    p->SetEditMask("\\d+");
    p->SetCharCase(ecUpperCase);
    p->SetImeName("输入法");
    p->GetLookupItems()->SetText("甲\n乙\n");
    // Sets a limit of none, which leaves a trace only in the assigned flag; the flag is checked at
    // the end, after the whole stream has been read.
    p->SetMaxLength(0);
    p->SetPasswordChar(U'*');
    const String bytes = Written(&source);

    TcxEditRepositoryMaskItem target(nullptr);
    target.SetName("Target");
    target.GetProperties()->SetImeName("原来");
    target.GetProperties()->GetLookupItems()->SetText("丙\n");
    // The values before any read, with an input method name and a lookup list that differ from the
    // source's, so that taking over either of them would show.
    const auto before = Values(target.GetProperties());
    // The same target takes all the cuts one after another, so a change left behind by one refused
    // read would be caught in the same round and could not be hidden by a fresh object.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TStringStream in(bytes.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(&target), EReadError) << "cut at " << cut;
        ASSERT_EQ(Values(target.GetProperties()), before) << "cut at " << cut;
        ASSERT_EQ(target.GetName(), "Target") << "cut at " << cut;
    }
    // After all the refusals the target still has to read the whole stream. The lookup list must
    // then hold the source's two lines alone: "丙" is replaced, not added to.
    ReadInto(&target, bytes);
    EXPECT_EQ(Values(target.GetProperties()), Values(p));
    TcxMaskEditProperties* read = target.GetProperties();
    EXPECT_EQ(read->GetMaskKind(), emkRegExpr);
    EXPECT_EQ(read->GetEditMask(), "\\d+");
    EXPECT_EQ(read->GetCharCase(), ecUpperCase);
    EXPECT_EQ(read->GetImeName(), "输入法");
    EXPECT_EQ(read->GetLookupItems()->GetCount(), 2);
    EXPECT_TRUE(read->GetTextAssignedValues()->GetMaxLength());
    EXPECT_EQ(read->GetPasswordChar(), U'*');
}

// A value of a name the enumeration does not have, or of another kind, is
// refused naming the class and the property; nothing is set.
TEST_F(EditorSettingsStreamingTest, AValueOfNoKnownKindIsRefusedNamingTheProperty)
{
    TcxEditRepositoryMemoItem source(nullptr);
    source.SetName("Item");
    source.GetProperties()->SetWordWrap(false);
    source.GetProperties()->SetScrollBars(ssVertical);
    source.GetProperties()->SetVisibleLineCount(3);
    const String good = Written(&source);
    {
        TcxEditRepositoryMemoItem target(nullptr);
        // The unaltered stream is read first, so the refusals that follow can only come from the
        // piece replaced in it.
        ReadInto(&target, good);
        EXPECT_FALSE(target.GetProperties()->GetWordWrap());
        EXPECT_EQ(target.GetProperties()->GetScrollBars(), ssVertical);
        EXPECT_EQ(target.GetProperties()->GetVisibleLineCount(), 3);
    }
    struct {
        const char* Why;
        // The pieces begin with enough of the entry to be found, and their lengths are given
        // explicitly. "ssDiagonal" has ten letters like "ssVertical", so the length byte 0x0A
        // still fits and only the name is unknown. The byte 0x08 after "WordWrap" is its whole
        // value, replaced by a one-byte number. The literal with "3" is split because the digit
        // would otherwise be read as part of the escape before it.
        String From, To;
        const char* Named;
    } cases[] = {
        {"an unknown scroll bar style", String("\x07\x0AssVertical", 12), String("\x07\x0AssDiagonal", 12),
         "Properties.ScrollBars"},
        {"a number for a Boolean", String("WordWrap\x08", 9), String("WordWrap\x02\x01", 10), "Properties.WordWrap"},
        {"a text for a number", String("VisibleLineCount\x02\x03", 18), String("VisibleLineCount\x06\x01" "3", 19),
         "Properties.VisibleLineCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const String bad = testsupport::Replaced(good, c.From, c.To);
        TcxEditRepositoryMemoItem target(nullptr);
        // The values of a fresh memo. The stream carries other settings that are valid, and none
        // of them may be taken over when one is refused.
        const auto before = Values(target.GetProperties());
        try {
            ReadInto(&target, bad);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxEditRepositoryMemoItem"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(c.Named), String::npos) << E.Message;
        }
        EXPECT_EQ(Values(target.GetProperties()), before);
    }
}

// A control a popup edit may show.
class TChoicesBox : public TCustomControl {
    LORVANE_CLASS(TChoicesBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

// A popup edit's control is stored by its name and found again among the
// components of the form read.
TEST_F(EditorSettingsStreamingTest, APopupControlIsFoundAgainByItsName)
{
    // Reading the form has to create the panel from the class name in the stream, and the class
    // must be registered for that. The guard takes the registration back when the test ends, also
    // when an ASSERT leaves it early.
    RegisterClass(ClassOf<TChoicesBox>());
    auto unregister = guard::on_exit([] { UnRegisterClass(ClassOf<TChoicesBox>()); });
    std::unique_ptr<TForm> form(new TForm(nullptr));
    // The panel and the item are both owned by the form, which deletes them and through which they
    // are written. The names are essential: the popup control is stored as "Choices", and the item
    // is looked up as "Picker" after reading.
    auto* panel = new TChoicesBox(form.get());
    panel->SetName("Choices");
    panel->SetParent(form.get());
    auto* item = new TcxEditRepositoryPopupItem(form.get());
    item->SetName("Picker");
    item->GetProperties()->SetPopupControl(panel);
    const String bytes = Written(form.get());

    std::unique_ptr<TForm> other(new TForm(nullptr));
    ReadInto(other.get(), bytes);
    // A name not found gives nullptr, and so does a component of another class, so the ASSERT
    // below covers both before the item is used.
    auto* readItem = dynamic_cast<TcxEditRepositoryPopupItem*>(other->FindComponent("Picker"));
    ASSERT_NE(readItem, nullptr);
    // Compares with the panel of the form just read. The first form is still alive with its own
    // "Choices", so a reference that led back to the old panel would be noticed.
    EXPECT_EQ(readItem->GetProperties()->GetPopupControl(), other->FindComponent("Choices"));
}

}  // namespace

// The data-aware older edit and its style controllers in form streams, as
// the program starts them: what they keep, the height kept only while the
// edit does not size itself, the flags of what was set on purpose, and
// streams refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/db/DataSource.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/startup/FormStreamingFixture.h"
#include "ui/extra/oldedit/dxDBEdit.h"

namespace {

using testsupport::WithValue;
using testsupport::Written;

String Integer(int64_t Value) { return testsupport::IntegerValue(Value, 8); }

class OldEditStreamingTest : public FormStreamingTest {
protected:
    TdxDBEdit* PlaceEdit(TForm* Owner) { return Place<TdxDBEdit>(Owner, "Hole"); }
};

// A form holding an edit bound to a data source, following a style
// controller, with a style and settings of its own, reads back as it was.
TEST_F(OldEditStreamingTest, AFormWithADataAwareEditAndItsControllerReadsBack)
{
    auto* source = new TDataSource(Form);
    source->SetName("dsHoles");
    auto* controller = new TdxEditStyleController(Form);
    controller->SetName("Looks");
    controller->SetBorderStyle(xbsSingle);
    controller->SetHotTrack(true);
    auto* checks = new TdxCheckEditStyleController(Form);
    checks->SetName("Checks");
    TdxDBEdit* edit = PlaceEdit(Form);
    edit->SetDataSource(source);
    edit->SetDataField("HoleNo");
    edit->SetStyleController(controller);
    edit->GetStyle()->SetShadow(true);
    edit->SetCharCase(ecUpperCase);
    edit->SetPasswordChar('*');
    edit->SetMaxLength(12);
    edit->AutoSelect = false;

    std::unique_ptr<TForm> other(new TForm(nullptr));
    TStringStream in(Written(Form));
    in.ReadComponent(other.get());
    auto* read = dynamic_cast<TdxDBEdit*>(other->FindComponent("Hole"));
    auto* readController = dynamic_cast<TdxEditStyleController*>(other->FindComponent("Looks"));
    auto* readChecks = dynamic_cast<TdxCheckEditStyleController*>(other->FindComponent("Checks"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readController, nullptr);
    ASSERT_NE(readChecks, nullptr);
    EXPECT_EQ(readChecks->GetBorderStyle(), xbsNone);
    EXPECT_EQ(readChecks->GetButtonStyle(), TdxEditButtonViewStyle::bts3D);
    EXPECT_EQ(readController->GetBorderStyle(), xbsSingle);
    EXPECT_TRUE(readController->GetHotTrack());
    EXPECT_EQ(read->GetDataSource(), other->FindComponent("dsHoles"));
    EXPECT_EQ(read->GetDataField(), "HoleNo");
    EXPECT_EQ(read->GetStyleController(), readController);
    EXPECT_EQ(read->GetStyle()->GetBorderStyle(), xbsSingle);
    EXPECT_TRUE(read->GetStyle()->GetShadow());
    EXPECT_EQ(read->GetStyle()->GetAssignedValues(), TdxEditStyleValues{TdxEditStyleValue::svShadow});
    EXPECT_EQ(read->GetCharCase(), ecUpperCase);
    EXPECT_EQ(read->GetPasswordChar(), U'*');
    EXPECT_EQ(read->GetMaxLength(), 12);
    EXPECT_EQ(read->GetStoredValues(), dxStoredMaxLength);
    EXPECT_FALSE(read->AutoSelect);
    EXPECT_EQ(read->GetHeight(), edit->GetHeight());
}

// A style keeps only the looks it was given, not those its controller
// lends it; a controller keeps what differs from how it starts.
TEST_F(OldEditStreamingTest, AStyleKeepsOnlyItsOwnLooks)
{
    auto* controller = new TdxEditStyleController(Form);
    controller->SetName("Looks");
    controller->SetBorderColor(clRed);
    TdxDBEdit* edit = PlaceEdit(Form);
    edit->SetStyleController(controller);
    const String lent = Written(edit);
    EXPECT_EQ(lent.find("Style.BorderColor"), String::npos);
    EXPECT_EQ(lent.find("Style.AssignedValues"), String::npos);
    edit->GetStyle()->SetEdges(TdxEditEdges{edgLeft});
    const String own = Written(edit);
    EXPECT_NE(own.find("Style.Edges"), String::npos);
    EXPECT_NE(own.find("Style.AssignedValues"), String::npos);
    EXPECT_EQ(own.find("Style.BorderColor"), String::npos);
}

// The height is kept only while the edit does not size itself to its font,
// and read back into its height; the flags of what was set on purpose are
// kept when any is set, and a property set on purpose stays so when read.
TEST_F(OldEditStreamingTest, HeightOnlyWithoutAutoSizeAndTheOnPurposeFlags)
{
    TdxDBEdit* edit = PlaceEdit(Form);
    const String sized = Written(edit);
    EXPECT_EQ(sized.find("Height"), String::npos);
    EXPECT_EQ(sized.find("StoredValues"), String::npos);
    EXPECT_EQ(sized.find("Alignment"), String::npos);
    EXPECT_EQ(sized.find("ReadOnly"), String::npos);

    edit->SetAutoSize(false);
    edit->SetHeight(47);
    edit->SetAlignment(taLeftJustify);   // as it was, but now on purpose
    edit->SetReadOnly(false);
    const String fixed = Written(edit);
    EXPECT_NE(fixed.find("\x06" "Height"), String::npos);
    EXPECT_NE(fixed.find("StoredValues"), String::npos);
    EXPECT_NE(fixed.find("Alignment"), String::npos);
    EXPECT_NE(fixed.find("ReadOnly"), String::npos);

    TdxDBEdit read(nullptr);
    TStringStream in(fixed);
    in.ReadComponent(&read);
    EXPECT_FALSE(read.GetAutoSize());
    EXPECT_EQ(read.GetHeight(), 47);
    EXPECT_EQ(read.GetStoredValues(), dxStoredAlignment | dxStoredReadOnly);
    EXPECT_EQ(read.GetAlignment(), taLeftJustify);
    EXPECT_FALSE(read.GetReadOnly());
}

// A height or flags of the wrong kind, a height wider than 32 bits or flags
// wider than a byte are refused naming the edit and the property before
// anything is set: the edit read into keeps its height, flags and maximum
// length. The widest values that fit are taken.
TEST_F(OldEditStreamingTest, ADamagedHeightOrFlagsIsRefusedAndTheEditKeepsItsOwn)
{
    TdxDBEdit* edit = PlaceEdit(Form);
    edit->SetAutoSize(false);
    edit->SetHeight(40);
    edit->SetMaxLength(5);
    const String bytes = Written(edit);
    struct {
        const char* What;
        const char* Name;
        String Value;
    } const cases[] = {
        {"a height that is a text", "Height", String("\x06\x02") + "40"},
        {"flags that are a Boolean", "StoredValues", String(1, static_cast<char>(vaTrue))},
        {"a height one past the largest", "Height", Integer(int64_t{INT32_MAX} + 1)},
        {"a height one below the smallest", "Height", Integer(int64_t{INT32_MIN} - 1)},
        {"flags one past a byte", "StoredValues", Integer(0x100)},
        {"flags below nothing", "StoredValues", Integer(-1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        auto* kept = PlaceEdit(other.get());
        kept->SetAutoSize(false);
        kept->SetHeight(33);
        kept->SetReadOnly(true);
        testsupport::ExpectReadRefused(WithValue(bytes, c.Name, c.Value), kept, {"TdxDBEdit", c.Name});
        EXPECT_EQ(other->GetComponentCount(), 1);
        EXPECT_EQ(kept->GetHeight(), 33);
        EXPECT_EQ(kept->GetStoredValues(), dxStoredReadOnly);
        EXPECT_EQ(kept->GetMaxLength(), 0);
    }

    TdxDBEdit read(nullptr);
    TStringStream in(WithValue(Written(edit), "StoredValues", Integer(0xFF)));
    in.ReadComponent(&read);
    EXPECT_EQ(read.GetStoredValues(), 0xFF);
}

TEST_F(OldEditStreamingTest, AFormStreamCutAtEveryByteIsRefused)
{
    auto* controller = new TdxEditStyleController(Form);
    controller->SetName("Looks");
    TdxDBEdit* edit = PlaceEdit(Form);
    edit->SetStyleController(controller);
    edit->SetAutoSize(false);
    edit->SetReadOnly(true);
    testsupport::ExpectEveryCutRefused(Written(Form), {"TdxEditStyleController", "TdxDBEdit", "TForm"});
}

// The edit publishes what its forms hold, by name, and nothing more: the
// drag cursor, the input method and the tab stop among them, each stored
// only away from what a new edit has and read back as written.
TEST_F(OldEditStreamingTest, TheEditPublishesExactlyWhatItsFormsHold)
{
    TdxDBEdit* edit = PlaceEdit(Form);
    EXPECT_EQ(testsupport::PublishedNames(edit), (std::set<String>{"Alignment",   "Anchors",    "AutoSelect",  "AutoSize",       "CharCase",
                                       "Color",       "Constraints", "DataField",  "DataSource",     "DragCursor",
                                       "DragKind",    "DragMode",   "Enabled",     "Font",           "HideSelection",
                                       "ImeMode",     "ImeName",    "Left",        "MaxLength",      "ParentColor",
                                       "ParentFont",  "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly",
                                       "ShowHint",    "Style",      "StyleController", "TabOrder",   "TabStop",
                                       "Top",         "Visible",    "Width"}));
    const String fresh = Written(edit);
    for (const char* name : {"DragCursor", "ImeMode", "ImeName", "TabStop"})
        EXPECT_EQ(fresh.find(String(1, char(strlen(name))) + name), String::npos) << name << " stored by a new edit";

    edit->DragCursor = crDrag + 1;
    edit->SetImeMode(imChinese);
    edit->ImeName = "微软拼音";
    edit->SetTabStop(false);
    TdxDBEdit read(nullptr);
    TStringStream in(Written(edit));
    in.ReadComponent(&read);
    EXPECT_EQ(read.DragCursor, crDrag + 1);
    EXPECT_EQ(read.GetImeMode(), imChinese);
    EXPECT_EQ(read.ImeName, "微软拼音");
    EXPECT_FALSE(read.GetTabStop());
}

}  // namespace

// What the editor controls publish of their own beside their settings: the
// Enter beep, the input method the control holds and the text. Each reads
// back as written, whatever the order of the settings around it; a default
// editor stores none of them; a damaged stream changes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxListBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxBlobEdit.h"

namespace edit_controls_published_test {

using testsupport::ReadInto;
using testsupport::Written;

class EditControlsPublishedTest : public ValueEditTest {
protected:
    // A fresh editor of the class registered under Name, on the form.
    TcxCustomTextEdit* Make(const String& Name, const String& ComponentName = "Subject")
    {
        TClass cls = GetClass(Name);
        EXPECT_NE(cls, nullptr) << Name;
        if (!cls) return nullptr;
        auto* E = CreateAs<TcxCustomTextEdit>(cls, Form);
        E->AfterCreate();
        E->SetName(ComponentName);
        E->SetParent(Form);
        E->SetBounds(10, 10, 120, 21);
        ProcessPendingMessages();
        return E;
    }
};

TcxCustomTextEditProperties* SettingsOf(TcxCustomTextEdit* E)
{
    return static_cast<TcxCustomTextEditProperties*>(E->GetProperties());
}

// The editors and which of their own values each publishes. A blob edit
// takes a text only as a memo.
struct TEditorRow {
    const char* Class;
    std::vector<String> Own;
    std::function<void(TcxCustomTextEdit*)> Prepare = nullptr;
};

const String kAll[] = {"BeepOnEnter", "ImeMode", "ImeName", "Text"};

std::vector<TEditorRow> EditorRows()
{
    auto blobMemo = [](TcxCustomTextEdit* E) {
        static_cast<TcxBlobEdit*>(E)->GetProperties()->SetBlobEditKind(bekMemo);
    };
    return {
        {"TcxTextEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxMaskEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxComboBox", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxPopupEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxButtonEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxBlobEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}, blobMemo},
        {"TcxMRUEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxHyperLinkEdit", {"BeepOnEnter", "ImeMode", "ImeName", "Text"}},
        {"TcxImageComboBox", {"BeepOnEnter", "ImeMode", "ImeName"}},
        {"TcxSpinEdit", {"BeepOnEnter", "ImeMode", "ImeName"}},
        {"TcxCurrencyEdit", {"BeepOnEnter", "ImeMode", "ImeName"}},
        {"TcxDateEdit", {"BeepOnEnter", "ImeMode", "ImeName"}},
        {"TcxTimeEdit", {"BeepOnEnter", "ImeMode", "ImeName"}},
        {"TcxCalcEdit", {"BeepOnEnter"}},
        {"TcxLookupComboBox", {"BeepOnEnter"}},
        {"TcxMemo", {}},
    };
}

bool Has(const std::vector<String>& Names, const String& Name)
{
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// Each editor publishes the values its class offers and none other; each set
// away alone is stored under its own name, and read into a fresh editor of
// the class it is there right after the read, the others at their defaults.
// The control's input method is set on the control alone: the settings'
// push at load must not undo it.
TEST_F(EditControlsPublishedTest, EachEditorsOwnValueReadsBackAsSet)
{
    struct TChange {
        const char* What;
        std::function<void(TcxCustomTextEdit*)> Set;
        std::function<void(TcxCustomTextEdit*)> Check;
    };
    const TChange changes[] = {
        {"BeepOnEnter", [](TcxCustomTextEdit* E) { E->BeepOnEnter = false; },
         [](TcxCustomTextEdit* E) { EXPECT_FALSE(E->BeepOnEnter); }},
        {"ImeMode", [](TcxCustomTextEdit* E) { E->SetImeMode(imClose); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(E->GetImeMode(), imClose);
             EXPECT_EQ(SettingsOf(E)->GetImeMode(), imDontCare);
         }},
        {"ImeName", [](TcxCustomTextEdit* E) { E->ImeName = "五笔"; },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(E->ImeName, "五笔");
             EXPECT_EQ(SettingsOf(E)->GetImeName(), "");
         }},
        {"Text", [](TcxCustomTextEdit* E) { E->SetText("粉质黏土"); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(E->GetText(), "粉质黏土"); }},
    };
    for (const TEditorRow& row : EditorRows()) {
        SCOPED_TRACE(row.Class);
        {
            std::unique_ptr<TcxCustomTextEdit> probe(Make(row.Class));
            ASSERT_NE(probe, nullptr);
            std::vector<String> names;
            for (const TPropInfo* info : GetPropList(probe.get())) names.push_back(info->Name);
            for (const String& name : kAll) EXPECT_EQ(Has(names, name), Has(row.Own, name)) << name;
        }
        for (const TChange& c : changes) {
            if (!Has(row.Own, c.What)) continue;
            SCOPED_TRACE(c.What);
            std::unique_ptr<TcxCustomTextEdit> source(Make(row.Class));
            if (row.Prepare) row.Prepare(source.get());
            c.Set(source.get());
            c.Check(source.get());
            const String bytes = Written(source.get());
            const String named = String(1, static_cast<char>(strlen(c.What))) + c.What;
            EXPECT_NE(bytes.find(named), String::npos);
            source.reset();

            std::unique_ptr<TcxCustomTextEdit> read(Make(row.Class, "Other"));
            ReadInto(read.get(), bytes);
            EXPECT_EQ(read->GetName(), "Subject");
            c.Check(read.get());
            for (const TChange& other : changes) {
                const TPropInfo* info = GetPropInfo(read.get(), other.What);
                if (info && String(other.What) != c.What)
                    EXPECT_FALSE(IsStoredProp(read.get(), *info)) << other.What << " left its default";
            }
        }
    }
}

// The input method the settings push to the control is stored on both and
// read back on both, the window edit inside given it as well.
TEST_F(EditControlsPublishedTest, TheSettingsInputMethodReachesTheControlAndItsWindowEdit)
{
    for (const char* cls : {"TcxTextEdit", "TcxMaskEdit", "TcxComboBox", "TcxSpinEdit"}) {
        SCOPED_TRACE(cls);
        std::unique_ptr<TcxCustomTextEdit> source(Make(cls));
        SettingsOf(source.get())->SetImeMode(imChinese);
        SettingsOf(source.get())->SetImeName("拼音");
        ASSERT_EQ(source->GetImeMode(), imChinese);
        ASSERT_EQ(source->ImeName, "拼音");
        const String bytes = Written(source.get());
        source.reset();

        std::unique_ptr<TcxCustomTextEdit> read(Make(cls, "Other"));
        ReadInto(read.get(), bytes);
        EXPECT_EQ(SettingsOf(read.get())->GetImeMode(), imChinese);
        EXPECT_EQ(read->GetImeMode(), imChinese);
        EXPECT_EQ(read->ImeName, "拼音");
        auto* window = dynamic_cast<TWinControl*>(read->GetInnerEdit()->GetControl());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetImeMode(), imChinese);
        EXPECT_EQ(window->ImeName, "拼音");
    }
}

// An editor as made stores none of its own values, nor its settings' input
// method, pushed to the control or not.
TEST_F(EditControlsPublishedTest, AnEditorAtItsDefaultsStoresNoneOfItsOwnValues)
{
    for (const TEditorRow& row : EditorRows()) {
        SCOPED_TRACE(row.Class);
        std::unique_ptr<TComponent> fresh(CreateAs<TComponent>(GetClass(row.Class), nullptr));
        fresh->AfterCreate();
        fresh->SetName("Subject");
        const std::vector<String> stored = testsupport::StoredPaths(fresh.get());
        const String bytes = Written(fresh.get());
        for (const String& name : kAll) {
            EXPECT_FALSE(Has(stored, name)) << name;
            EXPECT_EQ(bytes.find(String(1, static_cast<char>(name.size())) + name), String::npos) << name;
        }
        EXPECT_EQ(bytes.find("Properties.Ime"), String::npos);
    }
}

// The stream's text moved in front of the settings: the text that goes
// through a mask, a fixed list whose items come later, a blob whose kind
// comes later. Read either way, the editor shows the written text and holds
// its value right after the read, and no change is told.
TEST_F(EditControlsPublishedTest, TextReadBeforeOrAfterTheSettingsGivesTheEditorWritten)
{
    struct Case {
        const char* What;
        const char* Class;
        std::function<void(TcxCustomTextEdit*)> Prepare;
        const char* Text;
        Variant Value;   // the edit value right after the read
    };
    const Case cases[] = {
        {"a mask", "TcxMaskEdit",
         [](TcxCustomTextEdit* E) {
             auto* P = static_cast<TcxMaskEdit*>(E)->GetProperties();
             P->SetEditMask("(000)000");
         },
         "(123)456", Variant(String("(123)456"))},
        {"a fixed list", "TcxComboBox",
         [](TcxCustomTextEdit* E) {
             auto* P = static_cast<TcxComboBox*>(E)->GetProperties();
             P->GetItems()->SetText("粉土\n黏土\n");
             P->SetDropDownListStyle(lsFixedList);
         },
         "黏土", Variant(String("黏土"))},
        {"a blob as memo", "TcxBlobEdit",
         [](TcxCustomTextEdit* E) { static_cast<TcxBlobEdit*>(E)->GetProperties()->SetBlobEditKind(bekMemo); },
         "孔口\r\n标高", Variant(String("孔口\r\n标高"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TcxCustomTextEdit> source(Make(c.Class));
        c.Prepare(source.get());
        source->SetText(c.Text);
        ASSERT_EQ(source->GetText(), c.Text);
        const String written = Written(source.get());
        source.reset();

        // Moved: "Text", a short string, right after the class and name.
        const String named = String("\x04") + "Text" + "\x06";
        const size_t at = written.find(named);
        ASSERT_NE(at, String::npos);
        const size_t length = named.size() + 1 + static_cast<unsigned char>(written[at + named.size()]);
        const size_t head = 4 + 1 + strlen(c.Class) + 1 + strlen("Subject");
        String moved = written;
        const String text = moved.substr(at, length);
        moved.erase(at, length);
        moved.insert(head, text);
        ASSERT_LT(moved.find(named), moved.find("Properties"));

        for (bool textFirst : {false, true}) {
            SCOPED_TRACE(textFirst ? "text first" : "as written");
            const String& bytes = textFirst ? moved : written;
            std::unique_ptr<TcxCustomTextEdit> read(Make(c.Class, "Other"));
            int changes = 0;
            read->GetProperties()->OnChange = [&](TObject*) { ++changes; };
            read->GetProperties()->OnEditValueChanged = [&](TObject*) { ++changes; };
            ReadInto(read.get(), bytes);
            EXPECT_EQ(read->GetText(), c.Text);
            EXPECT_EQ(VarToStr(read->GetEditValue()), VarToStr(c.Value));
            EXPECT_EQ(changes, 0);
            if (String(c.Class) == "TcxComboBox") EXPECT_EQ(read->GetItemIndex(), 1);
            if (String(c.Class) == "TcxMaskEdit") EXPECT_EQ(read->GetInnerEdit()->GetControl()->GetText(), c.Text);
        }
    }
}

// Enter in an editor read back with BeepOnEnter off goes no further than the
// editor: no beep, right after the read into the form it was written from.
// Let through again, the same Enter beeps.
TEST_F(EditControlsPublishedTest, EnterInAnEditorReadBackWithoutTheBeepIsSwallowed)
{
    for (const char* cls : {"TcxTextEdit", "TcxMaskEdit", "TcxComboBox"}) {
        SCOPED_TRACE(cls);
        TcxCustomTextEdit* E = Make(cls, "Depth");
        E->BeepOnEnter = false;
        const String bytes = Written(Form);
        E->BeepOnEnter = true;
        ReadInto(Form, bytes);
        ASSERT_EQ(Form->FindComponent("Depth"), E);
        EXPECT_FALSE(E->BeepOnEnter);
        Focus(E);
        int before = GetBeepCount();
        Press(VK_RETURN);
        EXPECT_EQ(GetBeepCount() - before, 0);

        E->BeepOnEnter = true;
        before = GetBeepCount();
        Press(VK_RETURN);
        EXPECT_EQ(GetBeepCount() - before, 1);
        delete E;
    }
}

// Cut short anywhere, or holding a value of the wrong kind for one of the
// editor's own values, a stream is refused naming the class and the
// property, and the editor keeps every value it had.
TEST_F(EditControlsPublishedTest, ADamagedStreamChangesNoneOfTheEditorsValues)
{
    std::unique_ptr<TcxCustomTextEdit> source(Make("TcxTextEdit"));
    source->BeepOnEnter = false;
    source->SetImeMode(imClose);
    source->ImeName = "五笔";
    source->SetText("粉土");
    const String good = Written(source.get());
    source.reset();

    std::unique_ptr<TcxCustomTextEdit> target(Make("TcxTextEdit", "Target"));
    target->SetImeMode(imOpen);
    target->ImeName = "拼音";
    target->SetText("原来");
    const auto before = testsupport::Values(target.get());
    auto unchanged = [&] {
        EXPECT_EQ(testsupport::Values(target.get()), before);
        EXPECT_EQ(target->GetName(), "Target");
        EXPECT_TRUE(target->BeepOnEnter);
        EXPECT_EQ(target->GetText(), "原来");
    };
    for (size_t cut = 0; cut < good.size(); ++cut) {
        TStringStream in(good.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(target.get()), EReadError) << "cut at " << cut;
        ASSERT_EQ(testsupport::Values(target.get()), before) << "cut at " << cut;
    }
    unchanged();

    struct {
        const char* Why;
        String From, To;
        const char* Named;
    } cases[] = {
        {"a text for a Boolean", String("BeepOnEnter\x08", 12), String("BeepOnEnter\x06\x02no", 15), "BeepOnEnter"},
        {"a number for a Boolean", String("BeepOnEnter\x08", 12), String("BeepOnEnter\x02\x00", 13), "BeepOnEnter"},
        {"an input mode of no name", String("ImeMode\x07\x07imClose", 16), String("ImeMode\x07\x07imShout", 16),
         "ImeMode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        testsupport::ExpectRefusedWith(target.get(), good, c.From, c.To, "TcxTextEdit", c.Named);
        unchanged();
    }

}

// A list box's input method is its list's: stored from there, read back
// there, and nothing of it stored while the list holds the defaults.
TEST_F(EditControlsPublishedTest, AListBoxKeepsTheInputMethodOfItsList)
{
    std::unique_ptr<TcxListBox> fresh(new TcxListBox(Form));
    fresh->SetName("Subject");
    const String bare = Written(fresh.get());
    EXPECT_EQ(bare.find("\x07ImeMode"), String::npos);
    EXPECT_EQ(bare.find("\x07ImeName"), String::npos);
    fresh->GetInnerListBox()->SetImeMode(imClose);
    fresh->GetInnerListBox()->ImeName = "五笔";
    const String bytes = Written(fresh.get());
    fresh.reset();

    std::unique_ptr<TcxListBox> read(new TcxListBox(Form));
    ReadInto(read.get(), bytes);
    EXPECT_EQ(read->GetInnerListBox()->GetImeMode(), imClose);
    EXPECT_EQ(read->GetInnerListBox()->ImeName, "五笔");
}

}  // namespace edit_controls_published_test

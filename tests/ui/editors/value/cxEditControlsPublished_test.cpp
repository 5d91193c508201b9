// What the editor controls publish of their own beside their settings: the
// Enter beep, the input method the control holds and the text. Each reads
// back as written, whatever the order of the settings around it; a default
// editor stores none of them; a damaged stream changes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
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
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"

namespace edit_controls_published_test {

using testsupport::ReadInto;
using testsupport::VariantText;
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

// The Length bytes at At of the stream of an editor of class Class named
// "Subject", moved right after its class and name.
String MovedAfterName(const String& Bytes, size_t At, size_t Length, const char* Class)
{
    const size_t head = 4 + 1 + strlen(Class) + 1 + strlen("Subject");
    String moved = Bytes;
    const String entries = moved.substr(At, Length);
    moved.erase(At, Length);
    moved.insert(head, entries);
    return moved;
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
        const String moved = MovedAfterName(written, at, length, c.Class);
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

// A sound stream damaged: the first From in it replaced by To, which names
// the property Named.
struct TDamage {
    const char* Why;
    String From, To;
    const char* Named;
};

// Good cut short at every byte, and each of Damages, read into Target: each
// read refused (the damaged ones naming Class and the property), and Target
// as Unchanged checks it right after each refusal.
void ExpectEveryDamageRefused(TComponent* Target, const String& Good, const char* Class,
                              const std::vector<TDamage>& Damages, const std::function<void()>& Unchanged)
{
    for (size_t cut = 0; cut < Good.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        TStringStream in(Good.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(Target), EReadError);
        Unchanged();
        if (::testing::Test::HasFailure()) return;   // one cut tells; the rest would repeat it
    }
    for (const TDamage& d : Damages) {
        SCOPED_TRACE(d.Why);
        testsupport::ExpectRefusedWith(Target, Good, d.From, d.To, Class, d.Named);
        Unchanged();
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
    ExpectEveryDamageRefused(
        target.get(), good, "TcxTextEdit",
        {
            {"a text for a Boolean", String("BeepOnEnter\x08", 12), String("BeepOnEnter\x06\x02no", 15),
             "BeepOnEnter"},
            {"a number for a Boolean", String("BeepOnEnter\x08", 12), String("BeepOnEnter\x02\x00", 13),
             "BeepOnEnter"},
            {"an input mode of no name", String("ImeMode\x07\x07imClose", 16),
             String("ImeMode\x07\x07imShout", 16), "ImeMode"},
        },
        [&] {
            EXPECT_EQ(testsupport::Values(target.get()), before);
            EXPECT_EQ(target->GetName(), "Target");
            EXPECT_TRUE(target->BeepOnEnter);
            EXPECT_EQ(target->GetText(), "原来");
        });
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

// The editors' own values beside their text: each class, its settings made
// as the value needs them, the value set, and what must hold of the editor
// after a read. First names the value stored first; the values that go with
// it (an edit value beside a date, a text beside an item) come right after.
struct TValueRow {
    const char* What;
    const char* Class;
    const char* First;
    std::function<void(TcxCustomTextEdit*)> Prepare;
    std::function<void(TcxCustomTextEdit*)> Set;
    std::function<void(TcxCustomTextEdit*)> Check;
};

std::vector<TValueRow> ValueRows()
{
    auto soils = [](TcxCustomTextEdit* E) {
        static_cast<TcxComboBox*>(E)->GetProperties()->GetItems()->SetText("粉土\n黏土\n砂\n");
    };
    auto layers = [](TcxCustomTextEdit* E) {
        auto* items = static_cast<TcxImageComboBox*>(E)->GetProperties()->GetItems();
        for (int i = 0; i < 3; ++i) {
            TcxImageComboBoxItem* item = items->Add();
            item->SetValue(Variant(int32_t(10 + i)));
            item->SetDescription(String("层") + std::to_string(i));
        }
    };
    return {
        {"the first item", "TcxComboBox", "ItemIndex", soils, [](TcxCustomTextEdit* E) { E->SetItemIndex(0); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(E->GetItemIndex(), 0);
             EXPECT_EQ(E->GetText(), "粉土");
         }},
        {"the last item", "TcxComboBox", "ItemIndex", soils, [](TcxCustomTextEdit* E) { E->SetItemIndex(2); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(E->GetItemIndex(), 2);
             EXPECT_EQ(E->GetText(), "砂");
         }},
        {"an image item", "TcxImageComboBox", "EditValue", layers,
         [](TcxCustomTextEdit* E) { E->SetEditValue(Variant(int32_t(12))); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(VarToStr(E->GetEditValue()), "12");
             EXPECT_EQ(E->GetText(), "层2");
         }},
        // What the editor shows is made from the value; the value read must
        // not be made again from what it shows.
        {"a value no item holds", "TcxImageComboBox", "EditValue", layers,
         [](TcxCustomTextEdit* E) { E->SetEditValue(Variant(int32_t(13))); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(VariantText(E->GetEditValue()), "integer:13");
             EXPECT_EQ(E->GetText(), "");
         }},
        {"a sum", "TcxCalcEdit", "EditValue", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxCalcEdit*>(E)->SetValue(-12.5); },
         [](TcxCustomTextEdit* E) {
             EXPECT_EQ(static_cast<TcxCalcEdit*>(E)->GetValue(), -12.5);
             EXPECT_EQ(VarToStr(E->GetEditValue()), "-12.5");
         }},
        {"a third, more digits than shown", "TcxCalcEdit", "EditValue", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxCalcEdit*>(E)->SetValue(1.0 / 3); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(static_cast<TcxCalcEdit*>(E)->GetValue(), 1.0 / 3); }},
        {"an amount", "TcxCurrencyEdit", "EditValue", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxCurrencyEdit*>(E)->SetValue(1234.5); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(static_cast<TcxCurrencyEdit*>(E)->GetValue(), 1234.5); }},
        // Read before its settings, a fraction would be rounded to the
        // whole numbers the editor starts with.
        {"a fraction", "TcxSpinEdit", "Value",
         [](TcxCustomTextEdit* E) { static_cast<TcxSpinEdit*>(E)->GetProperties()->SetValueType(vtFloat); },
         [](TcxCustomTextEdit* E) { static_cast<TcxSpinEdit*>(E)->SetValue(Variant(2.5)); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(static_cast<TcxSpinEdit*>(E)->GetValue().AsDouble(), 2.5); }},
        {"a whole number", "TcxSpinEdit", "Value", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxSpinEdit*>(E)->SetValue(Variant(int32_t(-1))); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(static_cast<TcxSpinEdit*>(E)->GetValue().AsInt64(), -1); }},
        {"a date", "TcxDateEdit", "Date", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxDateEdit*>(E)->SetDate(46373); },
         [](TcxCustomTextEdit* E) { EXPECT_EQ(static_cast<TcxDateEdit*>(E)->GetDate(), 46373); }},
        {"a time", "TcxTimeEdit", "Time", nullptr,
         [](TcxCustomTextEdit* E) { static_cast<TcxTimeEdit*>(E)->SetTime(0.75); },
         [](TcxCustomTextEdit* E) { EXPECT_DOUBLE_EQ(static_cast<TcxTimeEdit*>(E)->GetTime(), 0.75); }},
    };
}

// Each value is written, and read into a fresh editor of its class it is
// there right after the read, whether the stream holds it after the settings
// it goes through, as written, or in front of them; the read tells no change.
TEST_F(EditControlsPublishedTest, EachEditorsValueReadsBackBeforeOrAfterItsSettings)
{
    for (const TValueRow& row : ValueRows()) {
        SCOPED_TRACE(row.What);
        std::unique_ptr<TcxCustomTextEdit> source(Make(row.Class));
        if (row.Prepare) row.Prepare(source.get());
        const String without = Written(source.get());
        row.Set(source.get());
        row.Check(source.get());
        const String written = Written(source.get());
        source.reset();

        // The value's entries are what the two streams differ by; moved
        // right after the class and name, in front of the settings.
        const String key = String(1, static_cast<char>(strlen(row.First))) + row.First;
        const size_t at = written.find(key);
        ASSERT_NE(at, String::npos);
        ASSERT_GT(written.size(), without.size());
        const size_t length = written.size() - without.size();
        ASSERT_EQ(written.substr(0, at), without.substr(0, at));
        ASSERT_EQ(written.substr(at + length), without.substr(at));
        const String moved = MovedAfterName(written, at, length, row.Class);
        ASSERT_LT(moved.find(key), moved.find("Properties"));

        for (bool valueFirst : {false, true}) {
            SCOPED_TRACE(valueFirst ? "value first" : "as written");
            std::unique_ptr<TcxCustomTextEdit> read(Make(row.Class, "Other"));
            int changes = 0;
            read->GetProperties()->OnChange = [&](TObject*) { ++changes; };
            read->GetProperties()->OnEditValueChanged = [&](TObject*) { ++changes; };
            ReadInto(read.get(), valueFirst ? moved : written);
            EXPECT_EQ(read->GetName(), "Subject");
            row.Check(read.get());
            EXPECT_EQ(changes, 0);
        }
    }
}

// An editor as made stores none of its own values: no item picked, no edit
// value, a zero number, no date, midnight.
TEST_F(EditControlsPublishedTest, AnEditorAtItsDefaultsStoresNoValueOfItsOwn)
{
    for (const char* cls : {"TcxComboBox", "TcxImageComboBox", "TcxCalcEdit", "TcxCurrencyEdit", "TcxSpinEdit",
                            "TcxDateEdit", "TcxTimeEdit", "TcxLookupComboBox"}) {
        SCOPED_TRACE(cls);
        std::unique_ptr<TComponent> fresh(CreateAs<TComponent>(GetClass(cls), nullptr));
        fresh->AfterCreate();
        fresh->SetName("Subject");
        const String bytes = Written(fresh.get());
        for (const String name : {"ItemIndex", "EditValue", "Value", "Date", "Time"})
            EXPECT_EQ(bytes.find(String(1, static_cast<char>(name.size())) + name), String::npos) << name;
    }
}

// A value of the wrong kind, or a stream cut anywhere, is refused naming the
// class and the value, and the editor keeps the value it had.
TEST_F(EditControlsPublishedTest, ADamagedStreamChangesNoEditorsValue)
{
    struct Case {
        const char* Class;
        std::function<void(TcxCustomTextEdit*)> Set;
        std::function<void(TcxCustomTextEdit*)> Keep;
        std::function<String(TcxCustomTextEdit*)> Held;
        std::vector<TDamage> Damages;
    };
    auto soils = [](TcxCustomTextEdit* E) {
        static_cast<TcxComboBox*>(E)->GetProperties()->GetItems()->SetText("粉土\n黏土\n砂\n");
    };
    auto spin = [](TcxCustomTextEdit* E, int32_t V) {
        static_cast<TcxSpinEdit*>(E)->GetProperties()->SetValueType(vtInt);
        static_cast<TcxSpinEdit*>(E)->SetValue(Variant(V));
    };
    const Case cases[] = {
        {"TcxComboBox",
         [&](TcxCustomTextEdit* E) {
             soils(E);
             E->SetItemIndex(2);
         },
         [&](TcxCustomTextEdit* E) {
             soils(E);
             E->SetItemIndex(1);
         },
         [](TcxCustomTextEdit* E) { return std::to_string(E->GetItemIndex()) + E->GetText(); },
         {{"a text for an index", String("ItemIndex\x02\x02", 11), String("ItemIndex\x06\x01\x02", 12),
           "ItemIndex"}}},
        {"TcxDateEdit", [](TcxCustomTextEdit* E) { static_cast<TcxDateEdit*>(E)->SetDate(46373); },
         [](TcxCustomTextEdit* E) { static_cast<TcxDateEdit*>(E)->SetDate(40000); },
         [](TcxCustomTextEdit* E) { return VarToStr(E->GetEditValue()); },
         {{"a text for a date", String("\x04" "Date\x05", 6), String("\x04" "Date\x06\x0a" "0123456789", 17),
           "Date"}}},
        // A whole number is stored as its text; a text that spells none is
        // no spin value.
        {"TcxSpinEdit", [&](TcxCustomTextEdit* E) { spin(E, -1); }, [&](TcxCustomTextEdit* E) { spin(E, 7); },
         [](TcxCustomTextEdit* E) { return VarToStr(static_cast<TcxSpinEdit*>(E)->GetValue()); },
         {{"a text of no number", "\x05Value\x06\x02-1", "\x05Value\x06\x02-x", "Value"},
          {"a fraction's text", "\x05Value\x06\x02-1", "\x05Value\x06\x03-.5", "Value"},
          {"a Boolean", "\x05Value\x06\x02-1", "\x05Value\x09", "Value"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        std::unique_ptr<TcxCustomTextEdit> source(Make(c.Class));
        c.Set(source.get());
        const String good = Written(source.get());
        source.reset();

        std::unique_ptr<TcxCustomTextEdit> target(Make(c.Class, "Target"));
        c.Keep(target.get());
        const String held = c.Held(target.get());
        const auto before = testsupport::Values(target.get());
        ExpectEveryDamageRefused(target.get(), good, c.Class, c.Damages, [&] {
            EXPECT_EQ(c.Held(target.get()), held);
            EXPECT_EQ(testsupport::Values(target.get()), before);
            EXPECT_EQ(target->GetName(), "Target");
        });
        // The same editor reads the sound stream after all that.
        ReadInto(target.get(), good);
        EXPECT_NE(c.Held(target.get()), held);
    }
}

// A spin edit of whole numbers holds 64-bit integers, which a stream keeps
// as their text. Each reads back the same whole number right after the
// read: 0 (not stored), one either side of it, the ends of the 32-bit
// integers and one past each, and the ends of the 64-bit ones.
TEST_F(EditControlsPublishedTest, ASpinEditsWholeNumberReadsBackAtEachEdge)
{
    constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(), kMax32 = std::numeric_limits<int32_t>::max();
    for (int64_t whole : {int64_t(0), int64_t(1), int64_t(-1), kMin32, kMax32, kMin32 - 1, kMax32 + 1,
                          std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(whole);
        std::unique_ptr<TcxCustomTextEdit> source(Make("TcxSpinEdit"));
        auto* spin = static_cast<TcxSpinEdit*>(source.get());
        spin->GetProperties()->SetValueType(vtInt);
        spin->SetValue(Variant(static_cast<long long>(whole)));
        ASSERT_EQ(spin->GetValue().AsInt64(), whole);
        const String bytes = Written(source.get());
        EXPECT_EQ(bytes.find("\x05Value") == String::npos, whole == 0);
        source.reset();

        std::unique_ptr<TcxCustomTextEdit> read(Make("TcxSpinEdit", "Other"));
        ReadInto(read.get(), bytes);
        const Variant value = static_cast<TcxSpinEdit*>(read.get())->GetValue();
        EXPECT_EQ(VarType(value), varInt64);
        EXPECT_EQ(value.AsInt64(), whole);
        EXPECT_EQ(read->GetText(), std::to_string(whole));
    }
}

// Whether a stream holds a value under Name (a list's items as its strings).
bool StoresName(const String& Bytes, const String& Name)
{
    const String key = Name == "Items" ? Name + ".Strings" : Name;
    return Bytes.find(String(1, static_cast<char>(key.size())) + key) != String::npos;
}

// The list of items a stream holds, from its name to the end of the list.
String ItemsList(const String& Bytes)
{
    const String name = "Items.Strings\x01";
    const size_t at = Bytes.find(name);
    const size_t end = Bytes.find('\0', at == String::npos ? 0 : at);
    EXPECT_NE(at, String::npos);
    EXPECT_NE(end, String::npos);
    return at == String::npos || end == String::npos ? name : Bytes.substr(at, end + 1 - at);
}

// A list box as a form keeps it: each value set away from its default, alone
// or with the one it goes with, is stored under its name and is there in a
// fresh list box right after the read; the others stay at their defaults.
TEST_F(EditControlsPublishedTest, EachListBoxValueReadsBackAsSet)
{
    struct Case {
        const char* What;
        std::vector<const char*> Stored;
        std::function<void(TcxListBox*)> Set;
        std::function<void(TcxListBox*)> Check;
    };
    const Case cases[] = {
        {"no completion", {"AutoComplete"}, [](TcxListBox* L) { L->SetAutoComplete(false); },
         [](TcxListBox* L) { EXPECT_FALSE(L->GetInnerListBox()->AutoComplete); }},
        {"completion at once", {"AutoCompleteDelay"}, [](TcxListBox* L) { L->SetAutoCompleteDelay(0); },
         [](TcxListBox* L) { EXPECT_EQ(L->GetInnerListBox()->AutoCompleteDelay, 0); }},
        {"completion a tick slower", {"AutoCompleteDelay"}, [](TcxListBox* L) { L->SetAutoCompleteDelay(501); },
         [](TcxListBox* L) { EXPECT_EQ(L->GetInnerListBox()->AutoCompleteDelay, 501); }},
        {"one column", {"Columns"}, [](TcxListBox* L) { L->SetColumns(1); },
         [](TcxListBox* L) { EXPECT_EQ(L->GetInnerListBox()->GetColumns(), 1); }},
        {"plain selection", {"ExtendedSelect"}, [](TcxListBox* L) { L->SetExtendedSelect(false); },
         [](TcxListBox* L) { EXPECT_FALSE(L->GetInnerListBox()->ExtendedSelect); }},
        {"whole rows", {"IntegralHeight"}, [](TcxListBox* L) { L->SetIntegralHeight(true); },
         [](TcxListBox* L) { EXPECT_TRUE(L->GetIntegralHeight()); }},
        {"owner-drawn rows", {"ListStyle", "ItemHeight"},
         [](TcxListBox* L) {
             L->SetListStyle(lbOwnerDrawFixed);
             L->SetItemHeight(31);
         },
         [](TcxListBox* L) {
             EXPECT_EQ(L->GetInnerListBox()->GetStyle(), lbOwnerDrawFixed);
             EXPECT_EQ(L->GetInnerListBox()->GetItemHeight(), 31);
         }},
        {"rows of their own heights", {"ListStyle", "ItemHeight"},
         [](TcxListBox* L) {
             L->SetListStyle(lbVirtualOwnerDraw);
             L->SetItemHeight(1);
         },
         [](TcxListBox* L) {
             EXPECT_EQ(L->GetListStyle(), lbVirtualOwnerDraw);
             EXPECT_EQ(L->GetItemHeight(), 1);
         }},
        {"items", {"Items"}, [](TcxListBox* L) { L->GetItems()->SetText("黏土\n粉土\n\n砂\n"); },
         [](TcxListBox* L) {
             ASSERT_EQ(L->GetInnerListBox()->GetItems()->GetCount(), 4);
             EXPECT_EQ(L->GetItems()->GetText(), "黏土\r\n粉土\r\n\r\n砂\r\n");
             EXPECT_EQ(L->GetCount(), 4);
         }},
        {"many selected", {"MultiSelect"}, [](TcxListBox* L) { L->SetMultiSelect(true); },
         [](TcxListBox* L) { EXPECT_TRUE(L->GetInnerListBox()->MultiSelect); }},
        {"read only", {"ReadOnly"}, [](TcxListBox* L) { L->SetReadOnly(true); },
         [](TcxListBox* L) { EXPECT_TRUE(L->GetDataBinding()->GetReadOnly()); }},
        {"wide rows", {"ScrollWidth"}, [](TcxListBox* L) { L->SetScrollWidth(1); },
         [](TcxListBox* L) { EXPECT_EQ(L->GetScrollWidth(), 1); }},
        {"sorted items", {"Items", "Sorted"},
         [](TcxListBox* L) {
             L->GetItems()->SetText("砂\n黏土\n粉土\n");
             L->SetSorted(true);
         },
         [](TcxListBox* L) {
             EXPECT_TRUE(L->GetInnerListBox()->Sorted);
             EXPECT_EQ(L->GetItems()->GetText(), "砂\r\n粉土\r\n黏土\r\n");
             // Sorted, not only in sorted order: an item added goes in its place.
             auto* items = dynamic_cast<TStringList*>(L->GetItems());
             ASSERT_NE(items, nullptr);
             EXPECT_TRUE(items->GetSorted());
         }},
        {"tab stops", {"TabWidth"}, [](TcxListBox* L) { L->SetTabWidth(1); },
         [](TcxListBox* L) { EXPECT_EQ(L->GetInnerListBox()->GetTabWidth(), 1); }},
    };
    const char* own[] = {"AutoComplete", "AutoCompleteDelay", "Columns", "ExtendedSelect", "IntegralHeight",
                         "ItemHeight",   "Items",             "ListStyle", "MultiSelect",  "ReadOnly",
                         "ScrollWidth",  "Sorted",            "TabWidth"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TcxListBox> source(new TcxListBox(Form));
        source->SetName("Subject");
        source->SetParent(Form);
        c.Set(source.get());
        c.Check(source.get());
        const String bytes = Written(source.get());
        for (const char* name : own) {
            const bool expected = std::find_if(c.Stored.begin(), c.Stored.end(),
                                               [&](const char* n) { return String(n) == name; }) != c.Stored.end();
            EXPECT_EQ(StoresName(bytes, name), expected) << name;
        }
        source.reset();

        std::unique_ptr<TcxListBox> read(new TcxListBox(Form));
        read->SetParent(Form);
        ReadInto(read.get(), bytes);
        EXPECT_EQ(read->GetName(), "Subject");
        c.Check(read.get());
    }
}

// A list box read with whole rows while it has no window to measure them in
// (as a form's children are read before they are placed) reads as written
// and takes whole rows once placed.
TEST_F(EditControlsPublishedTest, AListBoxWithWholeRowsReadsBeforeItIsPlaced)
{
    std::unique_ptr<TcxListBox> source(new TcxListBox(Form));
    source->SetName("Subject");
    source->SetParent(Form);
    source->GetItems()->SetText("粉土\n黏土\n砂\n");
    source->SetIntegralHeight(true);
    const int placed = source->GetHeight();
    const String bytes = Written(source.get());
    source.reset();

    std::unique_ptr<TcxListBox> read(new TcxListBox(nullptr));
    ReadInto(read.get(), bytes);
    EXPECT_TRUE(read->GetIntegralHeight());
    EXPECT_EQ(read->GetHeight(), placed);
    read->SetParent(Form);
    read->SetHeight(placed + 5);
    EXPECT_EQ(read->GetHeight(), placed);
}

// A list box as made stores none of its list's values. Its rows' height
// follows the font in the standard styles and is measured again when its
// window is made: a standard list stores none, whatever it holds now.
TEST_F(EditControlsPublishedTest, AListBoxAtItsDefaultsStoresNoneOfItsListsValues)
{
    for (TListBoxStyle style : {lbStandard, lbVirtual}) {
        SCOPED_TRACE(style);
        std::unique_ptr<TcxListBox> fresh(new TcxListBox(nullptr));
        fresh->SetName("Subject");
        fresh->SetListStyle(style);
        fresh->SetItemHeight(fresh->GetItemHeight() + 7);
        const String bytes = Written(fresh.get());
        for (const char* name : {"AutoComplete", "AutoCompleteDelay", "Columns", "ExtendedSelect", "IntegralHeight",
                                 "ItemHeight", "Items", "MultiSelect", "ReadOnly", "ScrollWidth", "Sorted",
                                 "TabWidth"})
            EXPECT_FALSE(StoresName(bytes, name)) << name;
        EXPECT_EQ(StoresName(bytes, "ListStyle"), style != lbStandard);
    }
}

// Sorting takes the items in hand at once: a list told to sort shows them in
// order straight away, not at the next change of its items; told to stop,
// an item added goes at the end.
TEST_F(EditControlsPublishedTest, AListBoxToldToSortSortsItsItemsAtOnce)
{
    std::unique_ptr<TcxListBox> list(new TcxListBox(Form));
    list->SetParent(Form);
    list->GetItems()->SetText("c\na\nb\n");
    list->SetSorted(true);
    EXPECT_EQ(list->GetItems()->GetText(), "a\r\nb\r\nc\r\n");
    list->SetSorted(false);
    list->GetItems()->Add("0");
    EXPECT_EQ(list->GetItems()->GetText(), "a\r\nb\r\nc\r\n0\r\n");
}

// Cut short anywhere, or holding a value of the wrong kind for one of its
// list's values, a stream is refused naming the class and the property, and
// the list box keeps every value and item it had.
TEST_F(EditControlsPublishedTest, ADamagedStreamChangesNoneOfTheListBoxsValues)
{
    std::unique_ptr<TcxListBox> source(new TcxListBox(Form));
    source->SetName("Subject");
    source->SetColumns(2);
    source->SetListStyle(lbOwnerDrawFixed);
    source->SetItemHeight(30);
    source->GetItems()->SetText("粉土\n黏土\n");
    source->SetMultiSelect(true);
    const String good = Written(source.get());
    source.reset();

    std::unique_ptr<TcxListBox> target(new TcxListBox(Form));
    target->SetName("Target");
    target->GetItems()->SetText("原来\n");
    target->SetTabWidth(4);
    const auto before = testsupport::Values(target.get());
    ExpectEveryDamageRefused(
        target.get(), good, "TcxListBox",
        {
            {"a text for a number", String("Columns\x02\x02", 9), String("Columns\x06\x01x", 10), "Columns"},
            {"a style of no name", String("ListStyle\x07\x10lbOwnerDrawFixed", 27),
             String("ListStyle\x07\x10lbOwnerDrawFancy", 27), "ListStyle"},
            {"a number for a Boolean", String("MultiSelect\x09", 12), String("MultiSelect\x02\x01", 13),
             "MultiSelect"},
            {"a text for the items", ItemsList(good), String("Items.Strings\x06\x02" "ab", 17), "Items"},
        },
        [&] {
            EXPECT_EQ(testsupport::Values(target.get()), before);
            EXPECT_EQ(target->GetName(), "Target");
            EXPECT_EQ(target->GetItems()->GetText(), "原来\r\n");
            EXPECT_EQ(target->GetListStyle(), lbStandard);
            EXPECT_FALSE(target->GetMultiSelect());
        });
}

}  // namespace edit_controls_published_test

// Every component class the started user interface registers for form
// streams, round trip: its published values set away from what it starts
// with, written, and read into a fresh component of the class, which then
// answers every published value as the first does. Whatever the registry
// holds is taken, so properties other folders publish are tried as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Menus.h"
#include "platform/db/DataSource.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxEditRepository.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/startup/UserInterfaceFixture.h"

namespace {

using testsupport::DifferingValues;
using testsupport::IsValue;
using testsupport::SetAllAway;
using testsupport::ValueText;
using testsupport::Values;

class RegisteredClassesStreaming : public UserInterfaceTest {
protected:
    void SetUp() override
    {
        UserInterfaceTest::SetUp();
        Form = new TForm(nullptr);
        Other = new TForm(nullptr);
    }
    void TearDown() override
    {
        delete Other;
        delete Form;
        UserInterfaceTest::TearDown();
    }
    TForm* Form = nullptr;
    TForm* Other = nullptr;
};

// The published values of a component that its stream keeps: all but the
// style values a container does not use, which none of its four styles
// stores even when set.
std::vector<std::pair<String, String>> KeptValues(TComponent* Component)
{
    std::vector<std::pair<String, String>> values = Values(Component);
    auto* container = dynamic_cast<TcxContainer*>(Component);
    if (!container) return values;
    std::vector<String> hidden;
    const TcxContainerStyleValues hiddenValues = container->GetHiddenStyleValues();
    for (int i = 0; i < container->GetStyle()->GetValueCount(); ++i) {
        String name;
        if (!hiddenValues.Contains(static_cast<TcxContainerStyleValue>(i)) ||
            !container->GetStyle()->GetValueName(i, name))
            continue;
        for (const char* style : {"Style.", "StyleDisabled.", "StyleFocused.", "StyleHot."})
            hidden.push_back(style + name);
    }
    std::erase_if(values, [&hidden](const std::pair<String, String>& Value) {
        return std::find(hidden.begin(), hidden.end(), Value.first) != hidden.end();
    });
    return values;
}

// Runs Body on a fresh component of every registered component class that
// stands by itself. A component that lives inside a parent component (a
// column, a level, a row) is written and read with it, and made by itself
// is not what its parent makes of it; the tests of its parent take it. One
// that places itself on the form it is made on (a form's skinned frame)
// stands by itself all the same.
template <typename TBody>
int ForEachStandalone(TComponent* Owner, TBody Body)
{
    int tried = 0;
    for (TClass cls : GetRegisteredClasses()) {
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) continue;
        SCOPED_TRACE(cls->ClassName());
        std::unique_ptr<TComponent> fresh(CreateAs<TComponent>(cls, Owner));
        fresh->AfterCreate();
        if (fresh->HasParent() && fresh->GetParentComponent() != Owner) continue;
        ++tried;
        Body(cls, fresh.get());
    }
    return tried;
}

TEST_F(RegisteredClassesStreaming, EveryRegisteredComponentReadsBackAsItWasWritten)
{
    const int tried = ForEachStandalone(Form, [this](TClass cls, TComponent* source) {
        source->SetName("Subject");
        const int changed = SetAllAway(source);

        TMemoryStream stream;
        stream.WriteComponent(source);
        stream.SetPosition(0);
        std::unique_ptr<TComponent> read(CreateAs<TComponent>(cls, Other));
        read->AfterCreate();
        stream.ReadComponent(read.get());
        EXPECT_EQ(read->GetName(), "Subject");
        EXPECT_EQ(KeptValues(read.get()), KeptValues(source)) << changed << " set away";
    });
    EXPECT_GT(tried, 0);
}

// A component as its constructor leaves it holds every published value at
// the default the class declares for it, so that its stream holds no value
// the reader would set to what it already is.
TEST_F(RegisteredClassesStreaming, AFreshComponentHoldsTheDefaultsItsClassDeclares)
{
    ForEachStandalone(Form, [](TClass, TComponent* fresh) {
        for (const TPropInfo* info : GetPropList(fresh))
            if (IsValue(*info) && info->HasDefault)
                EXPECT_FALSE(IsStoredProp(fresh, *info)) << info->Name << " = " << ValueText(fresh, *info);
    });
}

// The top-level property paths of a component stream's root, in the order
// they are stored, and whether it has children: a reading of the layout
// written down beside the filer, kept apart from the filer's own reader.
struct TStoredNames {
    std::vector<String> Paths;
    bool Children = false;
};

class TLayoutWalk {
public:
    explicit TLayoutWalk(const String& Bytes) : FBytes(Bytes) {}

    TStoredNames Root()
    {
        EXPECT_EQ(Take(4), String(kComponentSignature, sizeof kComponentSignature));
        Name();   // class
        Name();   // component
        TStoredNames names;
        for (String path = Name(); !path.empty(); path = Name()) {
            names.Paths.push_back(path);
            Value();
        }
        names.Children = Byte() != 0;
        return names;
    }

private:
    uint8_t Byte() { return static_cast<uint8_t>(Take(1)[0]); }
    uint32_t Length()
    {
        const String b = Take(4);
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return n;
    }
    String Name() { return Take(Byte()); }
    String Take(size_t Count)
    {
        if (FAt + Count > FBytes.size()) throw Exception("the stream ends inside a value");
        String part = FBytes.substr(FAt, Count);
        FAt += Count;
        return part;
    }
    void Properties()
    {
        for (String path = Name(); !path.empty(); path = Name()) Value();
    }
    void Value()
    {
        switch (const uint8_t tag = Byte()) {
        case vaNull: case vaFalse: case vaTrue: case vaNil: return;
        case vaList:
            while (FBytes.at(FAt) != vaNull) Value();
            ++FAt;
            return;
        case vaInt8: Take(1); return;
        case vaInt16: Take(2); return;
        case vaInt32: case vaSingle: Take(4); return;
        case vaInt64: case vaCurrency: case vaDate: Take(8); return;
        case vaExtended: Take(10); return;
        case vaString: case vaIdent: Take(Byte()); return;
        case vaBinary: case vaLString: case vaUTF8String: Take(Length()); return;
        case vaWString: Take(2 * static_cast<size_t>(Length())); return;
        case vaSet:
            while (!Name().empty()) {}
            return;
        case vaCollection:
            while (Byte() == vaList) Properties();
            return;
        default: throw Exception("unknown value tag " + IntToStr(tag));
        }
    }

    const String& FBytes;
    size_t FAt = 0;
};

// The published property a path names, nullptr when it names none (a
// stream property).
const TPropInfo* FindPath(TObject* Instance, const String& Path)
{
    const size_t dot = Path.find('.');
    const TPropInfo* info = GetPropInfo(Instance, Path.substr(0, dot));
    if (!info || dot == String::npos) return info;
    if (info->Kind != TPropKind::Object || info->Reference) return nullptr;
    TObject* sub = info->GetObject(*Instance);
    return sub ? FindPath(sub, Path.substr(dot + 1)) : nullptr;
}

// Stream properties that are written whatever their value: the data they
// keep has no value that could stand for "nothing set".
const std::vector<std::pair<String, String>> kAlwaysWritten = {
    {"TdxNavBarGroup", "Links"},
    {"TdxNavBarGroupControl", "OriginalHeight"},
    {"TcxGridTableViewStyleSheet", "BuiltIn"},
    {"TcxVerticalGridStyleSheet", "BuiltIn"},
    // The page rectangle: its right and top edges always, its bottom edge
    // when not 0.
    {"TcxPageControl", "ClientRectBottom"},
    {"TcxPageControl", "ClientRectRight"},
    {"TcxPageControl", "ClientRectTop"},
};

// Values a component writes whatever they hold: an editor that does not
// size itself keeps its width or height, as every control keeps its place,
// in stream properties of those names; a blob editor's kind, once its data
// has told it, is kept as its own.
bool WrittenWhateverItHolds(TComponent* Component, const String& Path)
{
    if (dynamic_cast<TcxCustomEdit*>(Component) && (Path == "Width" || Path == "Height")) return true;
    return dynamic_cast<TcxBlobEdit*>(Component) && Path == "Properties.BlobEditKind";
}

// A component read from a stream that holds only its class and name, with
// every property at the default its class declares, writes that stream
// again: a value it stores beside them is one whose declared default is not
// the one its constructor sets, or whose stored rule keeps what it should
// leave out. Only the properties whose class stores them always (no
// default) stand beside the name.
TEST_F(RegisteredClassesStreaming, AComponentAtItsDefaultsWritesOnlyItsClassAndName)
{
    ForEachStandalone(Form, [](TClass cls, TComponent* fresh) {
        String bare(kComponentSignature, sizeof kComponentSignature);
        bare += static_cast<char>(cls->ClassName().size()) + cls->ClassName();
        bare += String(1, '\7') + "Subject" + String(2, '\0');
        TStringStream in(bare);
        in.ReadComponent(fresh);
        ASSERT_EQ(fresh->GetName(), "Subject");

        TStringStream out;
        out.WriteComponent(fresh);
        TStoredNames stored = TLayoutWalk(out.GetDataString()).Root();
        EXPECT_FALSE(stored.Children);
        for (const String& path : stored.Paths) {
            if (WrittenWhateverItHolds(fresh, path)) continue;
            const TPropInfo* info = FindPath(fresh, path);
            const bool always = std::find(kAlwaysWritten.begin(), kAlwaysWritten.end(),
                                          std::make_pair(cls->ClassName(), path)) != kAlwaysWritten.end();
            if (info)
                EXPECT_TRUE(!info->HasDefault && !info->Stored) << path << " is stored at its default";
            else
                EXPECT_TRUE(always) << path << " is stored by a component that holds nothing";
        }
    });
}

// The non-visual components a form holds and its editors name, read back
// as the program starts them, not only where a test registers them: a
// data source a lookup lists from, a repository and its item, the menus.
TEST_F(RegisteredClassesStreaming, AFormsDataSourceRepositoryAndMenusReadBackInTheProgram)
{
    for (const char* name : {"TDataSource", "TcxEditRepository", "TMainMenu", "TPopupMenu", "TMenuItem",
                             "TsuiMainMenu", "TsuiPopupMenu"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    auto* source = new TDataSource(Form);
    source->SetName("dsHoles");
    auto* repository = new TcxEditRepository(Form);
    repository->SetName("Repository");
    auto* lookup = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        repository->CreateItemEx(ClassOf<TcxEditRepositoryLookupComboBoxItem>(), Form));
    lookup->SetName("HoleLookup");
    lookup->GetProperties()->SetListSource(source);
    auto* menu = new TPopupMenu(Form);
    menu->SetName("RowMenu");
    auto* item = new TMenuItem(Form);
    item->SetCaption("删除");
    menu->GetItems()->Add(item);

    TMemoryStream stream;
    stream.WriteComponent(Form);
    stream.SetPosition(0);
    stream.ReadComponent(Other);
    auto* readSource = dynamic_cast<TDataSource*>(Other->FindComponent("dsHoles"));
    auto* readLookup = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(Other->FindComponent("HoleLookup"));
    auto* readRepository = dynamic_cast<TcxEditRepository*>(Other->FindComponent("Repository"));
    auto* readMenu = dynamic_cast<TPopupMenu*>(Other->FindComponent("RowMenu"));
    ASSERT_NE(readSource, nullptr);
    ASSERT_NE(readLookup, nullptr);
    ASSERT_NE(readRepository, nullptr);
    ASSERT_NE(readMenu, nullptr);
    EXPECT_EQ(readLookup->GetProperties()->GetListSource(), readSource);
    EXPECT_EQ(readLookup->GetRepository(), readRepository);
    ASSERT_EQ(readMenu->GetItems()->GetCount(), 1);
    EXPECT_EQ(readMenu->GetItems()->GetItem(0)->GetCaption(), "删除");
}

// An editor bound to a repository item names it in the form's stream and
// is bound to the item read with it, though the item comes after it; one
// naming an item it cannot use is refused whole, naming the property.
TEST_F(RegisteredClassesStreaming, AnEditorReadsBackBoundToItsRepositoryItem)
{
    auto* edit = new TcxMRUEdit(Form);
    edit->SetName("HoleNumber");
    edit->SetParent(Form);
    auto* repository = new TcxEditRepository(Form);
    repository->SetName("Repository");
    auto* item = static_cast<TcxEditRepositoryMRUItem*>(
        repository->CreateItemEx(ClassOf<TcxEditRepositoryMRUItem>(), Form));
    item->SetName("RecentHoles");
    item->GetProperties()->SetMaxItemCount(7);
    auto* radio = repository->CreateItemEx(ClassOf<TcxEditRepositoryRadioGroupItem>(), Form);
    radio->SetName("Layers");
    edit->SetRepositoryItem(item);

    TMemoryStream stream;
    stream.WriteComponent(Form);
    const String bytes(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    stream.SetPosition(0);
    stream.ReadComponent(Other);
    auto* readEdit = dynamic_cast<TcxMRUEdit*>(Other->FindComponent("HoleNumber"));
    auto* readItem = dynamic_cast<TcxEditRepositoryMRUItem*>(Other->FindComponent("RecentHoles"));
    ASSERT_NE(readEdit, nullptr);
    ASSERT_NE(readItem, nullptr);
    EXPECT_EQ(readEdit->GetRepositoryItem(), readItem);
    EXPECT_EQ(readEdit->GetActiveProperties(), readItem->GetProperties());
    EXPECT_EQ(readItem->GetProperties()->GetMaxItemCount(), 7);

    // The same length of name, so that the stream stays whole otherwise.
    const String wrongKind = testsupport::Replaced(bytes, String(1, char(vaIdent)) + char(11) + "RecentHoles",
                                                   String(1, char(vaIdent)) + char(6) + "Layers");
    std::unique_ptr<TForm> target(new TForm(nullptr));
    TStringStream in(wrongKind);
    try {
        in.ReadComponent(target.get());
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("RepositoryItem"), String::npos) << E.Message;
    }
    EXPECT_EQ(target->GetComponentCount(), 0);
}

// The editors, the library's button and the class library's button as a
// form holds them: children of the form, one inside a group box, each with
// its published values set away, read back into another form in their
// places and with those values, made by the classes the program registers.
TEST_F(RegisteredClassesStreaming, AFormHoldingEveryEditorAndButtonReadsBackEqual)
{
    const std::vector<const char*> names = {
        "TcxTextEdit",     "TcxMaskEdit",     "TcxButtonEdit", "TcxComboBox",       "TcxPopupEdit",
        "TcxSpinEdit",     "TcxTimeEdit",     "TcxCalcEdit",   "TcxDateEdit",       "TcxCurrencyEdit",
        "TcxMemo",         "TcxBlobEdit",     "TcxCheckBox",   "TcxImage",          "TcxImageComboBox",
        "TcxHyperLinkEdit", "TcxMRUEdit",     "TcxLookupComboBox", "TcxRadioGroup", "TcxCheckListBox",
        "TcxListBox",      "TcxButton",       "TButton",       "TsuiPanel",         "TcxGroupBox"};
    std::vector<TControl*> written;
    TWinControl* box = nullptr;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TClass cls = GetClass(name);
        ASSERT_NE(cls, nullptr) << "not registered";
        auto* control = CreateAs<TControl>(cls, Form);
        control->AfterCreate();
        control->SetName(String("The") + (name + 1));
        control->SetParent(box ? box : Form);
        SetAllAway(control);
        control->SetVisible(true);
        if (String(name) == "TcxGroupBox") box = static_cast<TWinControl*>(control);
        written.push_back(control);
    }
    // One more inside the group box: a child's children are read into it.
    auto* inner = new TcxTextEdit(Form);
    inner->SetName("Inner");
    inner->SetParent(box);
    SetAllAway(inner);
    written.push_back(inner);

    TMemoryStream stream;
    stream.WriteComponent(Form);
    stream.SetPosition(0);
    stream.ReadComponent(Other);
    for (TControl* source : written) {
        SCOPED_TRACE(source->GetName());
        auto* read = dynamic_cast<TControl*>(Other->FindComponent(source->GetName()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ClassName(), source->ClassName());
        ASSERT_NE(read->GetParent(), nullptr);
        EXPECT_EQ(read->GetParent()->GetName(), source->GetParent()->GetName());
        EXPECT_EQ(DifferingValues(KeptValues(read), KeptValues(source)), std::vector<String>{});
    }

    // Cut inside a child, or naming a class no one registered, the stream
    // is refused and the form it was read into gets none of the children.
    String whole(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    const size_t memo = whole.find("TcxMemo");
    ASSERT_NE(memo, String::npos);
    String unknown = whole;
    unknown.replace(memo, 7, "TcxMamo");
    for (const String& damaged : {whole.substr(0, memo + 40), unknown}) {
        std::unique_ptr<TForm> target(new TForm(nullptr));
        TStringStream in(damaged);
        EXPECT_THROW(in.ReadComponent(target.get()), EReadError);
        EXPECT_EQ(target->GetComponentCount(), 0);
        EXPECT_EQ(target->GetControlCount(), 0);
    }
}

}  // namespace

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
#include "tests/ui/startup/UserInterfaceFixture.h"

namespace {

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

bool IsValue(const TPropInfo& Info)
{
    return Info.Streamed && !Info.Reference && Info.Kind != TPropKind::Object;
}

// The object a published object property holds for the life of its owner
// and whose own properties are stored under its path (a font, the options,
// an editor's properties); nullptr for a reference or a collection, whose
// tests are their own.
TPersistent* SubObject(TObject* Instance, const TPropInfo& Info)
{
    if (!Info.Streamed || Info.Reference || Info.Kind != TPropKind::Object) return nullptr;
    TObject* sub = Info.GetObject(*Instance);
    if (dynamic_cast<TCollection*>(sub)) return nullptr;
    return dynamic_cast<TPersistent*>(sub);
}

// The value as text, whatever its kind, for comparing and for messages.
String ValueText(TObject* Instance, const TPropInfo& Info)
{
    switch (Info.Kind) {
    case TPropKind::Str: return Info.GetStr(*Instance);
    case TPropKind::Ord: return IntToStr(Info.GetOrd(*Instance));
    case TPropKind::Set: return IntToStr(static_cast<int64_t>(Info.GetSet(*Instance)));
    case TPropKind::Float: return FloatToStr(Info.GetFloat(*Instance));
    case TPropKind::Object: break;
    }
    return String();
}

// Sets the property to a value other than the one it holds, when the
// component takes one; answers whether it did.
bool SetAway(TObject* Instance, const TPropInfo& Info)
{
    const String before = ValueText(Instance, Info);
    try {
        switch (Info.Kind) {
        case TPropKind::Str:
            if (!Info.SetStr) return false;
            Info.SetStr(*Instance, Info.GetStr(*Instance) + "甲x");
            break;
        case TPropKind::Ord: {
            if (!Info.SetOrd) return false;
            const int64_t now = Info.GetOrd(*Instance);
            int64_t next = now + 3;
            if (Info.OrdType == TOrdType::Boolean) next = now ? 0 : 1;
            if (Info.OrdType == TOrdType::Enumeration && Info.Names && !Info.Names->empty())
                next = (now + 1) % static_cast<int64_t>(Info.Names->size());
            Info.SetOrd(*Instance, next);
            break;
        }
        case TPropKind::Set:
            if (!Info.SetSet) return false;
            Info.SetSet(*Instance, Info.GetSet(*Instance) ^ 1u);
            break;
        case TPropKind::Float:
            if (!Info.SetFloat) return false;
            Info.SetFloat(*Instance, Info.GetFloat(*Instance) + 1.5);
            break;
        case TPropKind::Object: return false;
        }
    } catch (const Exception&) {
        return false;   // a value this component refuses in this state
    }
    return ValueText(Instance, Info) != before;
}

// The published values in the order they are set away. A "ParentX" switch
// makes X follow the parent, and setting X turns it off; so the switch goes
// first, as a user unticks it before choosing X, and X then holds a value of
// the component's own that its stream keeps.
std::vector<const TPropInfo*> SettingOrder(TObject* Instance)
{
    std::vector<const TPropInfo*> order = GetPropList(Instance);
    auto follows = [&order](const TPropInfo* Info) {
        const String& name = Info->Name;
        if (name.rfind("Parent", 0) != 0) return false;
        for (const TPropInfo* other : order)
            if (other->Name == name.substr(6)) return true;
        return false;
    };
    std::stable_partition(order.begin(), order.end(), follows);
    return order;
}

// Runs Body on a fresh component of every registered component class that
// stands by itself. A component that lives inside a parent component (a
// column, a level, a row) is written and read with it, and made by itself
// is not what its parent makes of it; the tests of its parent take it.
template <typename TBody>
int ForEachStandalone(TComponent* Owner, TBody Body)
{
    int tried = 0;
    for (TClass cls : GetRegisteredClasses()) {
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) continue;
        SCOPED_TRACE(cls->ClassName());
        std::unique_ptr<TComponent> fresh(CreateAs<TComponent>(cls, Owner));
        fresh->AfterCreate();
        if (fresh->HasParent()) continue;
        ++tried;
        Body(cls, fresh.get());
    }
    return tried;
}

// Sets every published value of Instance and of the objects it holds away
// from what it holds; answers how many took the new value.
int SetAllAway(TObject* Instance, int Depth = 0)
{
    int changed = 0;
    for (const TPropInfo* info : SettingOrder(Instance)) {
        if (IsValue(*info) && SetAway(Instance, *info)) ++changed;
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4) changed += SetAllAway(sub, Depth + 1);
    }
    return changed;
}

// Every published value of Instance and of the objects it holds, by path.
void CollectValues(TObject* Instance, const String& Prefix, std::vector<std::pair<String, String>>& Values,
                   int Depth = 0)
{
    for (const TPropInfo* info : GetPropList(Instance)) {
        if (IsValue(*info)) Values.emplace_back(Prefix + info->Name, ValueText(Instance, *info));
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4)
            CollectValues(sub, Prefix + info->Name + ".", Values, Depth + 1);
    }
}

std::vector<std::pair<String, String>> Values(TObject* Instance)
{
    std::vector<std::pair<String, String>> values;
    CollectValues(Instance, String(), values);
    return values;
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
        EXPECT_EQ(Values(read.get()), Values(source)) << changed << " set away";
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
};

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

}  // namespace

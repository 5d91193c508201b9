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

TEST_F(RegisteredClassesStreaming, EveryRegisteredComponentReadsBackAsItWasWritten)
{
    int tried = 0;
    for (TClass cls : GetRegisteredClasses()) {
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) continue;
        SCOPED_TRACE(cls->ClassName());
        std::unique_ptr<TComponent> source(CreateAs<TComponent>(cls, Form));
        source->AfterCreate();
        // A component that lives inside a parent component (a column, a
        // level, a row) is written and read with it; the tests of its
        // parent take it.
        if (source->HasParent()) continue;
        source->SetName("Subject");
        ++tried;
        int changed = 0;
        for (const TPropInfo* info : SettingOrder(source.get()))
            if (IsValue(*info) && SetAway(source.get(), *info)) ++changed;

        TMemoryStream stream;
        stream.WriteComponent(source.get());
        stream.SetPosition(0);
        std::unique_ptr<TComponent> read(CreateAs<TComponent>(cls, Other));
        read->AfterCreate();
        stream.ReadComponent(read.get());
        EXPECT_EQ(read->GetName(), "Subject");
        for (const TPropInfo* info : GetPropList(source.get())) {
            if (!IsValue(*info)) continue;
            EXPECT_EQ(ValueText(read.get(), *info), ValueText(source.get(), *info)) << info->Name << " (" << changed
                                                                                    << " set away)";
        }
    }
    EXPECT_GT(tried, 0);
}

// A component as its constructor leaves it holds every published value at
// the default the class declares for it, so that its stream holds no value
// the reader would set to what it already is.
TEST_F(RegisteredClassesStreaming, AFreshComponentHoldsTheDefaultsItsClassDeclares)
{
    for (TClass cls : GetRegisteredClasses()) {
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) continue;
        SCOPED_TRACE(cls->ClassName());
        std::unique_ptr<TComponent> fresh(CreateAs<TComponent>(cls, Form));
        fresh->AfterCreate();
        // Made by itself, a component that lives inside a parent component
        // is not what its parent makes of it.
        if (fresh->HasParent()) continue;
        for (const TPropInfo* info : GetPropList(fresh.get()))
            if (IsValue(*info) && info->HasDefault)
                EXPECT_FALSE(IsStoredProp(fresh.get(), *info)) << info->Name << " = " << ValueText(fresh.get(), *info);
    }
}

}  // namespace

#include "platform/classes/TypInfo.h"

#include <deque>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

struct TStrProp {
    String Name;
    TClassTest IsInstance;
    TStrPropGetter Get;
    TStrPropSetter Set;
    TObjectPropGetter GetObject;   // set for an object-valued property only
};

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

// A deque: what Find hands out stays where it is when more are registered.
std::deque<TStrProp>& Props()
{
    static std::deque<TStrProp> props;
    return props;
}

// The newest registration that fits wins, so a derived class can publish a
// property of the same name over its base's.
const TStrProp* Find(const TObject* Instance, const String& Name)
{
    if (!Instance) return nullptr;
    std::lock_guard<std::mutex> guard(Lock());
    const std::deque<TStrProp>& props = Props();
    for (auto it = props.rbegin(); it != props.rend(); ++it)
        if (SameText(it->Name, Name) && it->IsInstance(*Instance)) return &*it;
    return nullptr;
}

const TStrProp& Require(const TObject* Instance, const String& Name)
{
    const TStrProp* p = Find(Instance, Name);
    if (!p) throw EPropertyError("Unknown property: '" + Name + "'");
    return *p;
}

}  // namespace

void RegisterStrProp(const String& Name, TClassTest IsInstance, TStrPropGetter Get, TStrPropSetter Set)
{
    std::lock_guard<std::mutex> guard(Lock());
    Props().push_back({Name, std::move(IsInstance), std::move(Get), std::move(Set), nullptr});
}

void RegisterObjectProp(const String& Name, TClassTest IsInstance, TObjectPropGetter Get)
{
    std::lock_guard<std::mutex> guard(Lock());
    Props().push_back({Name, std::move(IsInstance), nullptr, nullptr, std::move(Get)});
}

bool IsPublishedProp(const TObject* Instance, const String& PropName) { return Find(Instance, PropName) != nullptr; }

String GetStrProp(TObject* Instance, const String& PropName)
{
    const TStrProp& p = Require(Instance, PropName);
    if (p.GetObject) throw EPropertyError("Invalid property type: " + PropName);
    if (!p.Get) throw EPropertyError("Property " + PropName + " is write-only");
    return p.Get(*Instance);
}

void SetStrProp(TObject* Instance, const String& PropName, const String& Value)
{
    const TStrProp& p = Require(Instance, PropName);
    if (p.GetObject) throw EPropertyError("Invalid property type: " + PropName);
    if (!p.Set) throw EPropertyError("Property is read-only");
    p.Set(*Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, const String& PropName)
{
    const TStrProp& p = Require(Instance, PropName);
    if (!p.GetObject) throw EPropertyError("Invalid property type: " + PropName);
    return p.GetObject(*Instance);
}

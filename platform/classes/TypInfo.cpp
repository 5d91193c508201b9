/*
 * Keeps one program-wide registry of property descriptions and reads or writes an object's
 * properties by name through the accessors stored in them. Access by name searches the newest
 * entry first, checks the kind, and calls the accessor after the registry lock is released.
 * Component streams instead get lists that Collect builds from the oldest entry on. Both orders
 * let a later entry override an earlier one, so a base class must register before its descendants.
 */
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

using TProp = TPropInfo;

std::mutex& Lock()
{
    // Function-local statics are built on first use, so registrations made by static initialisers
    // elsewhere find the mutex and the deque ready.
    static std::mutex m;
    return m;
}

// A deque: what Find hands out stays where it is when more are registered.
std::deque<TProp>& Props()
{
    static std::deque<TProp> props;
    return props;
}

// The newest registration that fits wins, so a derived class can publish a
// property of the same name over its base's.
const TProp* Find(const TObject* Instance, const String& Name)
{
    if (!Instance) return nullptr;
    std::lock_guard<std::mutex> guard(Lock());
    const std::deque<TProp>& props = Props();
    // A hidden match ends the search with nullptr instead of falling through to the ancestor's
    // older entry. IsInstance runs with the mutex held, and std::mutex is not recursive, so a
    // class test must not register or look up properties.
    for (auto it = props.rbegin(); it != props.rend(); ++it)
        if (SameText(it->Name, Name) && it->IsInstance(*Instance)) return it->Hidden ? nullptr : &*it;
    return nullptr;
}

const TProp& Require(const TObject* Instance, const String& Name)
{
    const TProp* p = Find(Instance, Name);
    if (!p) throw EPropertyError("Unknown property: '" + Name + "'");
    return *p;
}

// The kind is checked on the newest fitting entry alone: if a derived class registers Key as Ord
// over its base's Str, asking for a Str raises and the base's entry is not tried.
const TProp& RequireKind(const TObject* Instance, const String& Name, TPropKind Kind)
{
    const TProp& p = Require(Instance, Name);
    if (p.Kind != Kind) throw EPropertyError("Invalid property type: " + Name);
    return p;
}

TProp Make(const String& Name, TPropKind Kind, TClassTest IsInstance)
{
    TProp p;
    p.Name = Name;
    p.Kind = Kind;
    p.IsInstance = std::move(IsInstance);
    return p;
}

// The reference outlives the lock, since push_back leaves a deque's elements in place. A caller
// that completes the entry through it does so unlocked, and so must finish before other threads
// use the property.
TProp& Add(TProp Prop)
{
    assert(Prop.IsInstance);
    std::lock_guard<std::mutex> guard(Lock());
    Props().push_back(std::move(Prop));
    return Props().back();
}

[[noreturn]] void ReadOnly() { throw EPropertyError("Property is read-only"); }

}  // namespace

void RegisterStrProp(const String& Name, TClassTest IsInstance, TStrPropGetter Get, TStrPropSetter Set)
{
    // Streamed stays false here, so GetStrProp finds the property but GetPropList and GetPropInfo
    // leave it out.
    TProp p = Make(Name, TPropKind::Str, std::move(IsInstance));
    p.GetStr = std::move(Get);
    p.SetStr = std::move(Set);
    Add(std::move(p));
}

void RegisterObjectProp(const String& Name, TClassTest IsInstance, TObjectPropGetter Get, TObjectPropSetter Set)
{
    TProp p = Make(Name, TPropKind::Object, std::move(IsInstance));
    p.GetObject = std::move(Get);
    p.SetObject = std::move(Set);
    Add(std::move(p));
}

void RegisterOrdProp(const String& Name, TClassTest IsInstance, TOrdPropGetter Get, TOrdPropSetter Set)
{
    TProp p = Make(Name, TPropKind::Ord, std::move(IsInstance));
    p.GetOrd = std::move(Get);
    p.SetOrd = std::move(Set);
    Add(std::move(p));
}

void RegisterSetProp(const String& Name, TClassTest IsInstance, TSetPropGetter Get, TSetPropSetter Set)
{
    TProp p = Make(Name, TPropKind::Set, std::move(IsInstance));
    p.GetSet = std::move(Get);
    p.SetSet = std::move(Set);
    Add(std::move(p));
}

bool IsPublishedProp(const TObject* Instance, const String& PropName) { return Find(Instance, PropName) != nullptr; }

TPropKind PropKind(const TObject* Instance, const String& PropName) { return Require(Instance, PropName).Kind; }

String GetStrProp(TObject* Instance, const String& PropName)
{
    const TProp& p = RequireKind(Instance, PropName, TPropKind::Str);
    if (!p.GetStr) throw EPropertyError("Property " + PropName + " is write-only");
    return p.GetStr(*Instance);
}

namespace {

// Every kind writes the same way: find the property of that kind, refuse a
// read-only one, hand the value to its setter.
template <typename TSetter, typename TValue>
void Write(TObject* Instance, const String& PropName, TPropKind Kind, TSetter TProp::*Setter, const TValue& Value)
{
    const TProp& p = RequireKind(Instance, PropName, Kind);
    if (!(p.*Setter)) ReadOnly();
    (p.*Setter)(*Instance, Value);
}

}  // namespace

void SetStrProp(TObject* Instance, const String& PropName, const String& Value)
{
    Write(Instance, PropName, TPropKind::Str, &TProp::SetStr, Value);
}

TObject* GetObjectProp(TObject* Instance, const String& PropName)
{
    return RequireKind(Instance, PropName, TPropKind::Object).GetObject(*Instance);
}

void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value)
{
    Write(Instance, PropName, TPropKind::Object, &TProp::SetObject, Value);
}

int64_t GetOrdProp(TObject* Instance, const String& PropName)
{
    return RequireKind(Instance, PropName, TPropKind::Ord).GetOrd(*Instance);
}

void SetOrdProp(TObject* Instance, const String& PropName, int64_t Value)
{
    Write(Instance, PropName, TPropKind::Ord, &TProp::SetOrd, Value);
}

uint32_t GetSetProp(TObject* Instance, const String& PropName)
{
    return RequireKind(Instance, PropName, TPropKind::Set).GetSet(*Instance);
}

void SetSetProp(TObject* Instance, const String& PropName, uint32_t Value)
{
    Write(Instance, PropName, TPropKind::Set, &TProp::SetSet, Value);
}

double GetFloatProp(TObject* Instance, const String& PropName)
{
    return RequireKind(Instance, PropName, TPropKind::Float).GetFloat(*Instance);
}

void SetFloatProp(TObject* Instance, const String& PropName, double Value)
{
    Write(Instance, PropName, TPropKind::Float, &TProp::SetFloat, Value);
}

// ---- full descriptions ---------------------------------------------------------

TPropInfo& PublishProp(TPropInfo Info)
{
    assert(Info.Streamed && "a full description is seen by component streams");
    assert((Info.Kind != TPropKind::Set || Info.Names) && "a stored set names its members");
    assert((Info.OrdType != TOrdType::Enumeration || Info.Names) && "a stored enumeration names its values");
    return Add(std::move(Info));
}

namespace {

// The descriptions that Fits accepts, in the order they were published,
// each name once: a later description of a name replaces the earlier one in
// its place.
template <typename TFits>
std::vector<const TPropInfo*> Collect(TFits Fits)
{
    std::vector<const TPropInfo*> list;
    std::lock_guard<std::mutex> guard(Lock());
    for (const TProp& p : Props()) {
        if (!p.Streamed || !Fits(p)) continue;
        // Say a base publishes Color then Width, and a descendant publishes Color again: the
        // descendant's list is its own Color, then the base's Width.
        auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo* P) { return SameText(P->Name, p.Name); });
        if (same != list.end())
            *same = &p;
        else
            list.push_back(&p);
    }
    // Hidden entries go last because each must first take the slot of the ancestor's description;
    // skipping them in the loop would leave the ancestor's entry listed. A still later publication
    // overwrites the hidden one and keeps the slot.
    std::erase_if(list, [](const TPropInfo* P) { return P->Hidden; });
    return list;
}

}  // namespace

std::vector<const TPropInfo*> GetPropList(TClass AClass)
{
    // A description without Owner matches no class reference, so the list for an instance can hold
    // entries that the list for its class lacks. A null AClass gives an empty list.
    return Collect([AClass](const TProp& P) { return AClass && P.Owner && AClass->InheritsFrom(P.Owner); });
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance)
{
    return Collect([Instance](const TProp& P) { return Instance && P.IsInstance(*Instance); });
}

const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName)
{
    // The vector is a temporary, but its pointers lead into the registry, so the answer outlives
    // it.
    for (const TPropInfo* p : GetPropList(Instance))
        if (SameText(p->Name, PropName)) return p;
    return nullptr;
}

const TPropInfo* GetPropInfo(TClass AClass, const String& PropName)
{
    for (const TPropInfo* p : GetPropList(AClass))
        if (SameText(p->Name, PropName)) return p;
    return nullptr;
}

bool IsStoredProp(TObject* Instance, const TPropInfo& Info)
{
    if (Info.Stored && !Info.Stored(*Instance)) return false;
    switch (Info.Kind) {
    case TPropKind::Str:
        if (!Info.HasDefault && !Info.StrDefaultOf) return true;
        // StrDefaultOf, when set, wins over StrDefault even if HasDefault is false.
        return Info.GetStr(*Instance) != (Info.StrDefaultOf ? Info.StrDefaultOf(*Instance) : Info.StrDefault);
    case TPropKind::Ord: return !Info.HasDefault || Info.GetOrd(*Instance) != Info.OrdDefault;
    case TPropKind::Set:
        // The default mask is kept in the int64_t OrdDefault and cut back to 32 bits to compare.
        // With default 5 (members 0 and 2), a mask of 5 is left out and 4 is stored.
        return !Info.HasDefault || Info.GetSet(*Instance) != static_cast<uint32_t>(Info.OrdDefault);
    case TPropKind::Float: return !Info.HasDefault || Info.GetFloat(*Instance) != Info.FloatDefault;
    case TPropKind::Value: return !Info.HasDefault || !Info.AtDefault(*Instance);
    // HasDefault plays no part for an object: one that is held is stored, and nullptr is left out.
    case TPropKind::Object: return Info.GetObject(*Instance) != nullptr;
    }
    return true;
}

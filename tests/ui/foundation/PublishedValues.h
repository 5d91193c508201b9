#pragma once
// The published values of a component and of the objects it holds, reached
// through the property descriptions alone: set away from what they hold,
// and collected by path for comparing one component with another.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/TypInfo.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"

namespace testsupport {

inline bool IsValue(const TPropInfo& Info)
{
    return Info.Streamed && !Info.Reference && Info.Kind != TPropKind::Object;
}

// The object a published object property holds for the life of its owner
// and whose own properties are stored under its path (a font, the options,
// an editor's properties); nullptr for a reference or a collection, whose
// tests are their own.
inline TPersistent* SubObject(TObject* Instance, const TPropInfo& Info)
{
    if (!Info.Streamed || Info.Reference || Info.Kind != TPropKind::Object) return nullptr;
    TObject* sub = Info.GetObject(*Instance);
    if (dynamic_cast<TCollection*>(sub)) return nullptr;
    return dynamic_cast<TPersistent*>(sub);
}

// The value as text, whatever its kind, for comparing and for messages.
inline String ValueText(TObject* Instance, const TPropInfo& Info)
{
    switch (Info.Kind) {
    case TPropKind::Str: return Info.GetStr(*Instance);
    case TPropKind::Ord: return IntToStr(Info.GetOrd(*Instance));
    case TPropKind::Set: return IntToStr(static_cast<int64_t>(Info.GetSet(*Instance)));
    case TPropKind::Float: return FloatToStr(Info.GetFloat(*Instance));
    case TPropKind::Value: return Info.GetValue(*Instance);
    case TPropKind::Object: break;
    }
    return String();
}

// Sets the property to a value other than the one it holds, when the
// component takes one; answers whether it did.
inline bool SetAway(TObject* Instance, const TPropInfo& Info)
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
        case TPropKind::Value: {
            // A 32-bit integer the value is not.
            if (!Info.SetValue) return false;
            const String now = Info.GetValue(*Instance);
            const String away = String(1, '\x04') + (now == String("\x04\x39\x30\0\0", 5) ? String("\x3A\x30\0\0", 4)
                                                                                           : String("\x39\x30\0\0", 4));
            Info.SetValue(*Instance, away);
            break;
        }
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
inline std::vector<const TPropInfo*> SettingOrder(TObject* Instance)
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

// Sets every published value of Instance and of the objects it holds away
// from what it holds; answers how many took the new value.
inline int SetAllAway(TObject* Instance, int Depth = 0)
{
    int changed = 0;
    for (const TPropInfo* info : SettingOrder(Instance)) {
        if (IsValue(*info) && SetAway(Instance, *info)) ++changed;
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4) changed += SetAllAway(sub, Depth + 1);
    }
    return changed;
}

// Every published value of Instance and of the objects it holds, by path.
inline void CollectValues(TObject* Instance, const String& Prefix, std::vector<std::pair<String, String>>& Values,
                          int Depth = 0)
{
    for (const TPropInfo* info : GetPropList(Instance)) {
        if (IsValue(*info)) Values.emplace_back(Prefix + info->Name, ValueText(Instance, *info));
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4)
            CollectValues(sub, Prefix + info->Name + ".", Values, Depth + 1);
    }
}

inline std::vector<std::pair<String, String>> Values(TObject* Instance)
{
    std::vector<std::pair<String, String>> values;
    CollectValues(Instance, String(), values);
    return values;
}

// The paths of the published values of Instance and of the objects it
// holds that a writer would store.
inline void CollectStored(TObject* Instance, const String& Prefix, std::vector<String>& Paths, int Depth = 0)
{
    for (const TPropInfo* info : GetPropList(Instance)) {
        if (IsValue(*info) && IsStoredProp(Instance, *info)) Paths.push_back(Prefix + info->Name);
        // An object left out is left out whole, as the writer leaves it.
        if (info->Stored && !info->Stored(*Instance)) continue;
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4)
            CollectStored(sub, Prefix + info->Name + ".", Paths, Depth + 1);
    }
}

inline std::vector<String> StoredPaths(TObject* Instance)
{
    std::vector<String> paths;
    CollectStored(Instance, String(), paths);
    return paths;
}

}  // namespace testsupport

namespace testsupport {

// Sets the published values of Instance and of the objects it holds back to
// Values (as Values() answered them), in the order they are listed.
inline void SetValues(TObject* Instance, const std::vector<std::pair<String, String>>& Values, size_t& At,
                      int Depth = 0)
{
    for (const TPropInfo* info : GetPropList(Instance)) {
        if (IsValue(*info)) {
            const String& text = Values.at(At++).second;
            switch (info->Kind) {
            case TPropKind::Str:
                if (info->SetStr) info->SetStr(*Instance, text);
                break;
            case TPropKind::Ord:
                if (info->SetOrd) info->SetOrd(*Instance, StrToInt64(text));
                break;
            case TPropKind::Set:
                if (info->SetSet) info->SetSet(*Instance, static_cast<uint32_t>(StrToInt64(text)));
                break;
            case TPropKind::Value:
                if (info->SetValue) info->SetValue(*Instance, text);
                break;
            case TPropKind::Float:
            case TPropKind::Object: break;
            }
        }
        if (TPersistent* sub = SubObject(Instance, *info); sub && Depth < 4) SetValues(sub, Values, At, Depth + 1);
    }
}

inline void SetValues(TObject* Instance, const std::vector<std::pair<String, String>>& Values)
{
    size_t at = 0;
    SetValues(Instance, Values, at);
}

// The value at Path among Values, empty when it has none.
inline String ValueAt(const std::vector<std::pair<String, String>>& Values, const String& Path)
{
    for (const auto& [path, value] : Values)
        if (path == Path) return value;
    return String();
}

}  // namespace testsupport

namespace testsupport {

// Each published value that differs between two lists of Values(), by path.
inline std::vector<String> DifferingValues(const std::vector<std::pair<String, String>>& A,
                                           const std::vector<std::pair<String, String>>& B)
{
    std::vector<String> differing;
    for (size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
        if (i < A.size() && i < B.size() && A[i] == B[i]) continue;
        const String path = i < A.size() ? A[i].first : B[i].first;
        differing.push_back(path + ": " + (i < A.size() ? A[i].second : String("-")) + " / " +
                            (i < B.size() ? B[i].second : String("-")));
    }
    return differing;
}

}  // namespace testsupport

namespace testsupport {

// A variant with its kind: 1 and "1" differ, so do Null and Unassigned. A
// stream keeps an integer in its smallest form, as the class library does,
// and reads it back as an integer of that width: the widths are one kind.
inline String VariantText(const Variant& Value)
{
    if (VarIsNull(Value)) return "Null";
    if (VarIsEmpty(Value)) return "Unassigned";
    switch (VarType(Value)) {
    case varShortInt: case varSmallint: case varInteger: case varByte: return "integer:" + VarToStr(Value);
    default: return IntToStr(VarType(Value)) + ":" + VarToStr(Value);
    }
}

// Values() as one text, path=value; a pair.
inline String Joined(const std::vector<std::pair<String, String>>& List)
{
    String text;
    for (const auto& [path, value] : List) text += path + "=" + value + ";";
    return text;
}

}  // namespace testsupport

namespace testsupport {

// The names of the properties Instance publishes, its ancestors' included.
inline std::set<String> PublishedNames(TObject* Instance)
{
    std::set<String> names;
    for (const TPropInfo* info : GetPropList(Instance)) names.insert(info->Name);
    return names;
}

}  // namespace testsupport

namespace testsupport {

// Bytes with the first From in them put as To: a stream damaged in one
// place. Bytes that hold no From fail the test and come back as they were.
inline String Replaced(const String& Bytes, const String& From, const String& To)
{
    const size_t at = Bytes.find(From);
    EXPECT_NE(at, String::npos) << "the stream holds no " << testing::PrintToString(From);
    if (at == String::npos) return Bytes;
    String replaced = Bytes;
    replaced.replace(at, From.size(), To);
    return replaced;
}

}  // namespace testsupport

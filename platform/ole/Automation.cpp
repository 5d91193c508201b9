#include "platform/ole/Automation.h"

#include <algorithm>
#include <map>

namespace {

// Registry keys compare without case; ProgIDs are ASCII.
struct TNoCaseLess {
    bool operator()(const String& A, const String& B) const
    {
        return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
            auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            return fold(x) < fold(y);
        });
    }
};

std::map<String, TOleClassFactory, TNoCaseLess>& Classes()
{
    static std::map<String, TOleClassFactory, TNoCaseLess> classes;
    return classes;
}

std::map<String, std::shared_ptr<IDispatchObject>, TNoCaseLess>& RunningObjects()
{
    static std::map<String, std::shared_ptr<IDispatchObject>, TNoCaseLess> running;
    return running;
}

// The class library raises a failed system call as EOleSysError; callers that
// look at the code find it on the EOleException it is raised as.
[[noreturn]] void RaiseSysError(const String& Message, int32_t Code)
{
    throw EOleException(Message, Code);
}

}  // namespace

void RegisterOleClass(const String& ProgID, TOleClassFactory Factory)
{
    Classes()[ProgID] = std::move(Factory);
}

void UnregisterOleClass(const String& ProgID) { Classes().erase(ProgID); }

bool IsOleClassRegistered(const String& ProgID) { return Classes().count(ProgID) != 0; }

Variant CreateOleObject(const String& ClassName)
{
    auto it = Classes().find(ClassName);
    if (it == Classes().end() || !it->second) RaiseSysError("Invalid class string", CO_E_CLASSSTRING);
    // Copy the factory: it may register or revoke classes while it runs.
    TOleClassFactory factory = it->second;
    std::shared_ptr<IDispatchObject> obj = factory();
    if (!obj) RaiseSysError("Invalid class string", CO_E_CLASSSTRING);
    return Variant(std::move(obj));
}

void RegisterActiveObject(const String& ProgID, std::shared_ptr<IDispatchObject> Obj)
{
    if (!Obj) {
        RevokeActiveObject(ProgID);
        return;
    }
    RunningObjects()[ProgID] = std::move(Obj);
}

void RevokeActiveObject(const String& ProgID)
{
    // Release outside the table: the object's destructor may touch the table.
    std::shared_ptr<IDispatchObject> released;
    auto it = RunningObjects().find(ProgID);
    if (it == RunningObjects().end()) return;
    released = std::move(it->second);
    RunningObjects().erase(it);
}

Variant GetActiveOleObject(const String& ClassName)
{
    auto it = RunningObjects().find(ClassName);
    if (it == RunningObjects().end()) RaiseSysError("Operation unavailable", MK_E_UNAVAILABLE);
    return Variant(it->second);
}
